/*
 * Tests ConversionEngine's batch run against a HeadlessHost that records status text, progress,
 * steps, yields and reports. With StandInKit in place, a JPEG output holds "jpeg" and its quality.
 * A run first counts items with p_CountItems and then walks the tree with p_Convert, mirroring the
 * source into "<name>_conv" under the target. Tests use the host's OnYield hook at chosen yields
 * to hold Escape, change settings or delete folders. They then check the output tree, the counts
 * and the log in Protokoll for unreadable files, folders that cannot be made or read, and links
 * that loop or lead elsewhere.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "engine/conversion_engine.h"
#include "engine/headless_host.h"
#include "support/engine/stand_in_kit.h"
#include "support/folder_tree.h"
#include "support/temp_folder.h"
#include "support/unprivileged.h"

namespace orvessa::engine {
namespace {

namespace fs = std::filesystem;
using framework::FolderItem;

class BatchWalkTest : public testing::Test {
 protected:
  BatchWalkTest() {
    // Every test converts to JPG unless it says otherwise, and the target folder must exist before
    // a run.
    host.Settings.FormatMenue = "JPG";
    fs::create_directories(target);
  }

  void Picture(const std::string& relative) { folder.WriteFile(relative, "picture"); }

  // A batch run as the batch button starts it; every source file must come out unchanged.
  void RunBatch(const fs::path& source, const fs::path& into) {
    // Snapshot of every source file's bytes before the run, compared with the files after it.
    const auto before = test::FileContents(source);
    engine.RunBatch(FolderItem(source), FolderItem(into));
    for (const auto& [name, bytes] : before) {
      EXPECT_EQ(orvessa::test::ReadFileBytes(source / name), bytes) << name;
    }
  }

  test::StandInKit kit;
  orvessa::test::TempFolder folder;
  // The dot in "a.b" shows that the output folder takes the whole name, as a.b_conv.
  fs::path source = folder / "a.b";
  fs::path target = folder / "target";
  HeadlessHost host;
  ConversionEngine engine{host};
};

TEST_F(BatchWalkTest, MirrorsEveryVisibleFolderAndConvertsEveryVisibleFile) {
  Picture("a.b/one.jpg");
  Picture("a.b/sub/two.JPEG");
  Picture("a.b/.hidden.jpg");
  Picture("a.b/.git/three.jpg");
  Picture("a.b/README");
  fs::create_directories(source / "empty");
  fs::create_directories(source / "sub/deeper");
  RunBatch(source, target);
  // Three visible files are counted: one.jpg, two.JPEG and README. README has no extension; it is
  // stepped over with no output and no log line. two.JPEG comes out as two.jpg.
  EXPECT_EQ(engine.ItemCount, 3);
  EXPECT_EQ(host.Steps, 3);
  EXPECT_EQ(host.StatusText, "3 of 3 (hit esc to stop)");
  EXPECT_EQ(
      test::TreeEntries(target),
      (std::vector<std::string>{"a.b_conv/", "a.b_conv/empty/", "a.b_conv/one.jpg", "a.b_conv/sub/",
                                "a.b_conv/sub/deeper/", "a.b_conv/sub/two.jpg"}));
  EXPECT_TRUE(engine.Protokoll.empty());
  // One yield per entry of each visible folder, in the count and again in the walk.
  EXPECT_EQ(host.Yields, 2 * (6 + 2));
}

TEST_F(BatchWalkTest, UnreadableFilesLeaveTheBarShortOfTheTotal) {
  for (int i = 0; i < 7; ++i) Picture("a.b/good" + std::to_string(i) + ".jpg");
  folder.WriteFile("a.b/broken.jpg", "garbage");
  folder.WriteFile("a.b/notes.txt", "text");
  folder.WriteFile("a.b/photo.", "picture");
  RunBatch(source, target);
  // All ten files are counted, but only the seven good ones advance the bar. notes.txt and photo.
  // each get two lines in Protokoll.
  EXPECT_EQ(engine.ItemCount, 10);
  EXPECT_EQ(host.StatusText, "7 of 10 (hit esc to stop)");
  EXPECT_EQ(engine.Protokoll,
            "Error loading file: broken.jpg\n"
            "unsupported file extension: notes.txt\nError loading file: notes.txt\n"
            "unsupported file extension: photo.\nError loading file: photo.\n");
}

TEST_F(BatchWalkTest, EscapeHeldStopsTheRunAndAShortPressOnlyItsFolder) {
  Picture("a.b/a.jpg");
  Picture("a.b/sub/1.jpg");
  Picture("a.b/sub/2.jpg");
  Picture("a.b/sub/3.jpg");
  Picture("a.b/z.jpg");
  struct Case {
    const char* What;
    int PressAt, ReleaseAt;  // yields of the walk, counted from its start
    std::vector<std::string> Written;
  };
  // PressAt and ReleaseAt are walk yields, counted after the count's own yields. With Escape held
  // from the start nothing is written. A short press in sub stops only sub after its first file.
  // Holding the key from sub onwards also stops the rest of a.b.
  const Case cases[] = {
      {"held from the start", 0, 99, {}},
      {"pressed in the subfolder", 2, 3, {"a.jpg", "sub/1.jpg", "z.jpg"}},
      {"held from the subfolder on", 2, 99, {"a.jpg", "sub/1.jpg"}},
      {"pressed during the count",
       -3,
       -2,
       {"a.jpg", "sub/1.jpg", "sub/2.jpg", "sub/3.jpg", "z.jpg"}},
  };
  for (const Case& c : cases) {
    orvessa::test::TempFolder into;
    HeadlessHost host;
    host.Settings.FormatMenue = "JPG";
    ConversionEngine engine(host);
    engine.p_CountItems(FolderItem(source));
    const int countYields = host.Yields;
    // Sets the key state for the start of the walk. It is down only if pressed at or before the
    // start and released after it, so the case (0, 99) starts down and (-3, -2) starts up.
    host.EscapeDown = c.PressAt <= 0 && c.ReleaseAt > 0;
    host.OnYield = [&](HeadlessHost& h) {
      const int walkYield = h.Yields - countYields;
      if (walkYield == c.PressAt) h.EscapeDown = true;
      if (walkYield == c.ReleaseAt) h.EscapeDown = false;
    };
    engine.p_Convert(FolderItem(source), FolderItem(into.Path()), true);
    std::vector<std::string> written;
    for (const auto& [name, bytes] : test::FileContents(into / "a.b_conv")) written.push_back(name);
    EXPECT_EQ(written, c.Written) << c.What;
    EXPECT_TRUE(fs::is_directory(into / "a.b_conv")) << c.What;
    EXPECT_EQ(host.Steps, int(c.Written.size())) << c.What;
    EXPECT_TRUE(engine.Protokoll.empty()) << "folders left for Escape are not lost: " << c.What;
  }
}

TEST_F(BatchWalkTest, SettingsAreReadAnewForEveryFile) {
  Picture("a.b/1.jpg");
  Picture("a.b/2.jpg");
  // Quality is set to 40 at every yield. The first file still comes out at 100 and the second at
  // 40, so settings are read for each file rather than once per run.
  host.OnYield = [](HeadlessHost& h) { h.Settings.Quality = 40; };
  engine.p_Convert(FolderItem(source), FolderItem(target), true);
  EXPECT_EQ(orvessa::test::ReadFileBytes(target / "a.b_conv/1.jpg"), "jpeg 100");
  EXPECT_EQ(orvessa::test::ReadFileBytes(target / "a.b_conv/2.jpg"), "jpeg 40");
}

// What the bar shows at each stage of a run's start: during the count it stands at 0 beside the
// last run's line, and the start line takes the new count only once the count is done.
TEST_F(BatchWalkTest, ARunResetsTheBarBeforeTheCountAndShowsTheStartLineAfterIt) {
  Picture("a.b/1.jpg");
  Picture("a.b/sub/2.jpg");
  RunBatch(source, target);
  ASSERT_EQ(host.StatusText, "2 of 2 (hit esc to stop)");
  Picture("a.b/3.jpg");
  // Leftovers of an earlier run, which the new run must clear.
  engine.Protokoll = "a line of the last run\n";
  engine.CurrentFileName = "2.";
  struct Seen {
    int Value, Maximum;
    std::string Line;
  };
  std::vector<Seen> duringCount;
  // Records the bar at the first yield only, which falls in the count. Setting EscapeDown then
  // stops the walk before it converts anything, so Steps keeps the first run's 2.
  host.OnYield = [&](HeadlessHost& h) {
    if (duringCount.empty())
      duringCount.push_back({h.ProgressValue, h.ProgressMaximum, h.StatusText});
    h.EscapeDown = true;  // the count never polls it; the walk stops before its first entry
  };
  RunBatch(source, target);
  ASSERT_EQ(duringCount.size(), 1u);
  EXPECT_EQ(duringCount[0].Value, 0);
  EXPECT_EQ(duringCount[0].Maximum, 2);
  EXPECT_EQ(duringCount[0].Line, "2 of 2 (hit esc to stop)");
  // After the count, the maximum and the line take the new total of 3, and Protokoll and
  // CurrentFileName are emptied, although this run converted nothing.
  EXPECT_EQ(engine.ItemCount, 3);
  EXPECT_EQ(host.ProgressMaximum, 3);
  EXPECT_EQ(host.StatusText, "0 of 3");
  EXPECT_EQ(host.Steps, 2);
  EXPECT_EQ(engine.Protokoll, "");
  EXPECT_EQ(engine.CurrentFileName, "");
}

TEST_F(BatchWalkTest, ASecondRunWritesIntoTheExistingTree) {
  Picture("a.b/1.jpg");
  RunBatch(source, target);
  // Seeded into the existing output: 1.jpg must be overwritten and other left as it is.
  folder.WriteFile("target/a.b_conv/1.jpg", "old");
  folder.WriteFile("target/a.b_conv/other", "kept");
  RunBatch(source, target);
  EXPECT_EQ(orvessa::test::ReadFileBytes(target / "a.b_conv/1.jpg"), "jpeg 100");
  EXPECT_EQ(orvessa::test::ReadFileBytes(target / "a.b_conv/other"), "kept");
}

TEST_F(BatchWalkTest, AnOutputFolderThatCannotBeMadeIsLoggedAndItsSubtreeSkipped) {
  Picture("a.b/1.jpg");
  Picture("a.b/sub/2.jpg");
  Picture("a.b/sub/3.jpg");
  // A plain file where the output folder sub belongs makes that folder impossible to create. Its
  // two files are skipped, so only 1.jpg is stepped, while ItemCount stays 3.
  folder.WriteFile("target/a.b_conv/sub", "a file where the folder belongs");
  RunBatch(source, target);
  EXPECT_EQ(engine.ItemCount, 3);
  EXPECT_EQ(host.Steps, 1);
  EXPECT_EQ(engine.Protokoll,
            "Error creating folder: " + (target / "a.b_conv/sub").native() + "\n");

  // The same happens for the top output folder. host is not reset, so Steps of 1 is still the
  // first run's count, and the second run stepped nothing.
  folder.WriteFile("other/a.b_conv", "a file where the top folder belongs");
  engine.Protokoll.clear();
  RunBatch(source, folder / "other");
  EXPECT_EQ(engine.Protokoll,
            "Error creating folder: " + (folder / "other/a.b_conv").native() + "\n");
  EXPECT_EQ(host.Steps, 1);
}

// Folders the run may not read, with the rights the test's user lacks; the count and the walk
// run as a user without root's rights, for whom such permissions hold.
TEST_F(BatchWalkTest, AFolderThatCannotBeReadIsLoggedAndTheRestConverted) {
  Picture("a.b/1.jpg");
  Picture("a.b/sub/2.jpg");
  Picture("a.b/z.jpg");
  ::chmod(folder.Path().c_str(), 0755);
  ::chmod(target.c_str(), 0777);
  // Mode 0311 lets a folder be entered but not listed, and 0444 lets it be listed but not its
  // entries looked at. In every case the unreadable folder is logged once, and the rest of the
  // tree is converted.
  const struct {
    const char* What;
    fs::path Unreadable;
    mode_t Mode;
    std::string Counted;
    std::vector<std::string> Tree;
  } cases[] = {
      {"a subfolder that cannot be listed",
       source / "sub",
       0311,
       "counted 2, stepped 2",
       {"a.b_conv/", "a.b_conv/1.jpg", "a.b_conv/sub/", "a.b_conv/z.jpg"}},
      {"a subfolder whose entries cannot be looked at",
       source / "sub",
       0444,
       "counted 2, stepped 2",
       {"a.b_conv/", "a.b_conv/1.jpg", "a.b_conv/sub/", "a.b_conv/z.jpg"}},
      {"a source folder that cannot be listed",
       source,
       0311,
       "counted 0, stepped 0",
       {"a.b_conv/"}},
  };
  for (const auto& c : cases) {
    fs::remove_all(target / "a.b_conv");
    ::chmod(c.Unreadable.c_str(), c.Mode);
    // The count and the walk run inside RunUnprivileged, which returns the lambda's string. The
    // checks compare that string, not the engine's state afterwards.
    const std::string run = test::RunUnprivileged([&] {
      engine.ItemCount = 0;
      engine.p_CountItems(FolderItem(source));
      engine.p_Convert(FolderItem(source), FolderItem(target), true);
      return "counted " + std::to_string(engine.ItemCount) + ", stepped " +
             std::to_string(host.Steps) + "\n" + engine.Protokoll;
    });
    ::chmod(c.Unreadable.c_str(), 0755);
    EXPECT_EQ(run, c.Counted + "\nError reading folder: " + c.Unreadable.native() + "\n") << c.What;
    EXPECT_EQ(test::TreeEntries(target), c.Tree) << c.What;
  }
}

TEST_F(BatchWalkTest, ASourceFolderDeletedAfterItWasChosenIsLogged) {
  const struct {
    const char* What;
    int DeletedAtYield;  // of the walk; 0 before it starts
    int Steps;
  } cases[] = {
      {"before the walk", 0, 0},
      {"during the walk", 1, 1},
  };
  // Deleting the source before the walk logs one read error and steps nothing. Deleting it at the
  // first walk yield lets one file through. ItemCount keeps the count's 3 in both cases.
  for (const auto& c : cases) {
    Picture("a.b/1.jpg");
    Picture("a.b/2.jpg");
    Picture("a.b/sub/3.jpg");
    HeadlessHost host;
    host.Settings.FormatMenue = "JPG";
    ConversionEngine engine(host);
    engine.p_CountItems(FolderItem(source));
    const int countYields = host.Yields;
    host.OnYield = [&](HeadlessHost& h) {
      if (h.Yields - countYields == c.DeletedAtYield) fs::remove_all(source);
    };
    // No walk yield is numbered 0, so that case deletes the source before p_Convert instead.
    if (c.DeletedAtYield == 0) fs::remove_all(source);
    engine.p_Convert(FolderItem(source), FolderItem(target), true);
    EXPECT_EQ(engine.Protokoll, "Error reading folder: " + source.native() + "\n") << c.What;
    EXPECT_EQ(host.Steps, c.Steps) << c.What;
    EXPECT_EQ(engine.ItemCount, 3) << c.What;
  }
}

// The target is the source itself or its sub folder. Each case runs twice with fresh engines, and
// each run counts only 2, so the earlier output is neither counted nor converted, and the output
// does not nest inside itself. Steps of 4 is 2 runs times 2 files.
TEST(BatchOutputInsideSourceTest, ARunNeverDescendsIntoItsOwnOutput) {
  struct Case {
    const char* Target;
    std::vector<std::string> Tree;
  };
  const Case cases[] = {
      {"",
       {"1.jpg", "a.b_conv/", "a.b_conv/1.jpg", "a.b_conv/sub/", "a.b_conv/sub/2.jpg", "sub/",
        "sub/2.jpg"}},
      {"sub",
       {"1.jpg", "sub/", "sub/2.jpg", "sub/a.b_conv/", "sub/a.b_conv/1.jpg", "sub/a.b_conv/sub/",
        "sub/a.b_conv/sub/2.jpg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Target);
    const test::StandInKit kit;
    orvessa::test::TempFolder folder;
    // WriteFile returns the path of the file it wrote, so parent_path is the a.b folder.
    const fs::path source = folder.WriteFile("a.b/1.jpg", "picture").parent_path();
    folder.WriteFile("a.b/sub/2.jpg", "picture");
    HeadlessHost host;
    host.Settings.FormatMenue = "JPG";
    // An engine of its own for each run, as after a restart: the second finds the first's
    // output in place before it has ever been told the target.
    for (int run = 0; run < 2; ++run) {
      ConversionEngine engine(host);
      engine.RunBatch(FolderItem(source), FolderItem(source / c.Target));
      EXPECT_EQ(engine.ItemCount, 2);
      EXPECT_TRUE(engine.Protokoll.empty());
    }
    EXPECT_EQ(host.Steps, 4);
    EXPECT_EQ(test::TreeEntries(source), c.Tree);
  }
}

TEST_F(BatchWalkTest, LinksToFoldersAreWalkedUnlessTheyLeadIntoALoop) {
  Picture("a.b/1.jpg");
  Picture("elsewhere/2.jpg");
  fs::create_directories(source / "sub");
  // sub/loop leads back to a.b and is not followed, so the output has an empty sub. linked leads
  // outside and is walked, so its 2.jpg is counted.
  fs::create_directory_symlink(source, source / "sub/loop");
  fs::create_directory_symlink(folder / "elsewhere", source / "linked");
  RunBatch(source, target);
  EXPECT_EQ(engine.ItemCount, 2);
  EXPECT_EQ(test::TreeEntries(target),
            (std::vector<std::string>{"a.b_conv/", "a.b_conv/1.jpg", "a.b_conv/linked/",
                                      "a.b_conv/linked/2.jpg", "a.b_conv/sub/"}));
}

// Links in the target tree, as a second user may plant them in a shared folder.
TEST_F(BatchWalkTest, ALinkWhereAnOutputGoesIsReplacedAndWhatItNamesStays) {
  Picture("a.b/pic.jpg");
  Picture("a.b/other.jpg");
  folder.WriteFile("home/.profile", "the user's own");
  fs::create_directories(target / "a.b_conv");
  // A relative link to a source picture and an absolute one to a file outside the tree, placed
  // where the BMP outputs go. Each link is replaced by a file starting with "BM", and the files
  // they named keep their bytes.
  fs::create_symlink("../../a.b/pic.jpg", target / "a.b_conv/pic.bmp");
  fs::create_symlink(folder / "home/.profile", target / "a.b_conv/other.bmp");
  host.Settings.FormatMenue = "BMP";
  RunBatch(source, target);
  EXPECT_EQ(orvessa::test::ReadFileBytes(folder / "home/.profile"), "the user's own");
  for (const char* output : {"a.b_conv/pic.bmp", "a.b_conv/other.bmp"}) {
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(target / output))) << output;
    EXPECT_TRUE(orvessa::test::ReadFileBytes(target / output).starts_with("BM")) << output;
  }
  EXPECT_EQ(host.Steps, 2);
  EXPECT_TRUE(engine.Protokoll.empty());
}

// An output folder that a link makes the source folder itself: each output would be its source.
TEST_F(BatchWalkTest, AnOutputFolderLinkedToTheSourceWritesNoFileOverItself) {
  Picture("a.b/1.jpg");
  Picture("a.b/sub/2.JPG");
  // a.b_conv is a link to a.b itself, so each output folder is also its source folder. The outputs
  // land beside the sources as 1_conv.jpg and sub/2.jpg, and RunBatch's snapshot confirms that no
  // source changed.
  fs::create_directory_symlink("../a.b", target / "a.b_conv");
  host.Settings.ConvertCB = false;
  RunBatch(source, target);
  EXPECT_EQ(test::FileContents(source),
            (std::map<std::string, std::string>{{"1.jpg", "picture"},
                                                {"1_conv.jpg", "jpeg 100"},
                                                {"sub/2.JPG", "picture"},
                                                {"sub/2.jpg", "jpeg 100"}}));
  EXPECT_EQ(host.Steps, 2);
}

// Two links to each folder of a chain: each level would double the folders walked.
TEST_F(BatchWalkTest, AFolderReachedByManyLinksIsCountedAndWalkedOnce) {
  Picture("chain/level0/1.jpg");
  Picture("a.b/direct/2.jpg");
  // Levels 1 and 2 under chain, and level 3 as a.b itself, each hold links p and q to the level
  // below. That makes 2 × 2 × 2 = 8 paths from a.b to level0, yet 1.jpg is counted and written
  // once, under p/p/p. z links to direct, which is likewise walked only once, under direct.
  for (int level = 1; level <= 3; ++level) {
    const fs::path links = level == 3 ? source : folder / ("chain/level" + std::to_string(level));
    fs::create_directories(links);
    for (const char* link : {"p", "q"}) {
      fs::create_directory_symlink(folder / ("chain/level" + std::to_string(level - 1)),
                                   links / link);
    }
  }
  fs::create_directory_symlink(source / "direct", source / "z");
  RunBatch(source, target);
  EXPECT_EQ(engine.ItemCount, 2);
  EXPECT_EQ(host.StatusText, "2 of 2 (hit esc to stop)");
  EXPECT_EQ(test::TreeEntries(target),
            (std::vector<std::string>{"a.b_conv/", "a.b_conv/direct/", "a.b_conv/direct/2.jpg",
                                      "a.b_conv/p/", "a.b_conv/p/p/", "a.b_conv/p/p/p/",
                                      "a.b_conv/p/p/p/1.jpg"}));
  EXPECT_TRUE(engine.Protokoll.empty());
}

TEST_F(BatchWalkTest, ASubfolderGoneBetweenTheCountAndTheWalkIsLogged) {
  const struct {
    const char* What;
    const char* Gone;
    int GoneAtYield;  // of the walk; 0 before it starts
  } cases[] = {
      {"before the walk", "sub", 0},
      {"after its folder was listed", "sub", 1},
      {"deeper down", "sub/deeper", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // Each case rebuilds the files and clears the output. The folder that is gone is logged by its
    // own path, and ItemCount keeps the count's 4.
    Picture("a.b/a.jpg");
    for (const char* name : {"1.jpg", "2.jpg", "deeper/3.jpg"})
      Picture("a.b/sub/" + std::string(name));
    fs::remove_all(target / "a.b_conv");
    HeadlessHost host;
    host.Settings.FormatMenue = "JPG";
    ConversionEngine engine(host);
    engine.p_CountItems(FolderItem(source));
    const int countYields = host.Yields;
    host.OnYield = [&](HeadlessHost& h) {
      if (h.Yields - countYields == c.GoneAtYield) fs::remove_all(source / c.Gone);
    };
    if (c.GoneAtYield == 0) fs::remove_all(source / c.Gone);
    engine.p_Convert(FolderItem(source), FolderItem(target), true);
    EXPECT_EQ(engine.ItemCount, 4);
    EXPECT_EQ(engine.Protokoll, "Error reading folder: " + (source / c.Gone).native() + "\n");
  }
}

TEST_F(BatchWalkTest, ExceptionsOfTheCountAndTheWalkAreReported) {
  // A default FolderItem makes both calls fail. Each failure reaches the host as one report, and
  // the walk's report is named p_RenameItems.
  engine.p_CountItems(FolderItem());
  engine.p_Convert(FolderItem(), FolderItem(target), true);
  EXPECT_EQ(host.Reports,
            (std::vector<std::string>{"Exception p_CountItems", "Exception p_RenameItems"}));
}

TEST_F(BatchWalkTest, AnEmptySourceGivesAnEmptyOutputFolder) {
  // With nothing in the source there is no entry to yield on, yet the top output folder is still
  // made.
  fs::create_directories(source);
  RunBatch(source, target);
  EXPECT_EQ(engine.ItemCount, 0);
  EXPECT_EQ(test::TreeEntries(target), std::vector<std::string>{"a.b_conv/"});
  EXPECT_EQ(host.Yields, 0);
}

}  // namespace
}  // namespace orvessa::engine
