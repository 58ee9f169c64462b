// Faults from outside the program during a batch on the real codecs: whatever happens to the
// target or the source, the run neither crashes nor leaves anything half-written, every visible
// file is either converted or named in the log, and the run ends with errors when one failed.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/conversion_engine.h"
#include "engine/headless_host.h"
#include "support/engine/stand_in_kit.h"
#include "support/file_size_limit.h"
#include "support/folder_tree.h"
#include "support/temp_folder.h"
#include "support/test_paths.h"
#include "support/unprivileged.h"

namespace orvessa::engine {
namespace {

namespace fs = std::filesystem;
using framework::FolderItem;

class FaultInjectionTest : public testing::Test {
 protected:
  FaultInjectionTest() {
    kit::FillOperationTable();
    host.Settings.FormatMenue = "JPG";
    fs::create_directories(target);
  }

  void Photo(const std::string& relative) {
    fs::create_directories((source / relative).parent_path());
    fs::copy_file(orvessa::test::PublicTestData("jpeg/testorig.jpg"), source / relative);
    visibleFiles.push_back(relative);
  }

  void Count() {
    sourcesBefore = test::FileContents(source);
    engine.TargetFolder = FolderItem(target);
    engine.p_CountItems(FolderItem(source));
  }

  void Walk() { engine.p_Convert(FolderItem(source), FolderItem(target), true); }

  // The walk as a user without root's rights, for whom permissions hold even in CI where the
  // tests run as root; the child hands its log back.
  void WalkAsOrdinaryUser() {
    ::chmod(folder.Path().c_str(), 0755);
    ::chmod(target.c_str(), 0777);
    engine.Protokoll = test::RunUnprivileged([&] {
      Walk();
      return engine.Protokoll;
    });
  }

  std::string Everything() const {
    std::string all = engine.Protokoll;
    for (const auto& text : host.Messages) all += text + "\n";
    for (const auto& text : host.Reports) all += text + "\n";
    return all;
  }

  // The output of a source file, by the name a JPEG target gives it.
  fs::path OutputOf(const std::string& relative) const {
    const fs::path path(relative);
    return target / "photos_conv" / path.parent_path() / (path.stem().native() + ".jpg");
  }

  bool NamedInTheLog(const std::string& relative) const {
    const std::string log = Everything();
    // Reading failures name the whole file, writing failures its base name with the ".".
    const fs::path path(relative);
    for (const std::string& name : {path.filename().native(), path.stem().native() + ".\n"}) {
      if (log.find(name) != std::string::npos) return true;
    }
    // A folder that could not be made is named once for everything below it.
    for (fs::path folder = OutputOf(relative).parent_path(); folder != target;
         folder = folder.parent_path()) {
      if (log.find(folder.native()) != std::string::npos) return true;
    }
    return false;
  }

  // What every fault must leave: each visible file converted (a whole picture) or named, no
  // stray file in the output tree, an untouched source, and a log that is not empty when
  // anything failed. Returns how many files were converted.
  int ExpectNothingLostOrHalfWritten() {
    int converted = 0;
    for (const std::string& relative : visibleFiles) {
      if (fs::exists(OutputOf(relative))) {
        ++converted;
      } else {
        EXPECT_TRUE(NamedInTheLog(relative)) << relative << " neither converted nor named in\n"
                                             << Everything();
      }
    }
    if (converted < static_cast<int>(visibleFiles.size())) {
      EXPECT_FALSE(engine.Protokoll.empty());
    }
    if (fs::exists(target / "photos_conv")) {
      for (const auto& entry : fs::recursive_directory_iterator(target / "photos_conv")) {
        if (entry.is_directory()) continue;
        EXPECT_EQ(entry.path().extension(), ".jpg") << "stray file " << entry.path();
        EXPECT_FALSE(kit::Operations().OpenAsJPEGMBS(FolderItem(entry.path())).IsNull())
            << "partial picture " << entry.path();
      }
    }
    for (const auto& [relative, bytes] : test::FileContents(source)) {
      const auto before = sourcesBefore.find(relative);
      EXPECT_TRUE(before != sourcesBefore.end() && bytes == before->second)
          << "source new or changed: " << relative;
    }
    return converted;
  }

  test::StandInKit restoresTheTable;
  orvessa::test::TempFolder folder;
  fs::path source = folder / "photos";
  fs::path target = folder / "target";
  HeadlessHost host;
  ConversionEngine engine{host};
  std::vector<std::string> visibleFiles;
  std::map<std::string, std::string> sourcesBefore;
};

TEST_F(FaultInjectionTest, AFileWhereAnOutputFolderMustGoSkipsOnlyThatFolder) {
  Photo("a.jpg");
  Photo("sub/b.jpg");
  Photo("sub/deeper/c.jpg");
  Photo("z.jpg");
  Count();
  folder.WriteFile("target/photos_conv/sub", "in the way");
  Walk();
  EXPECT_EQ(orvessa::test::ReadFileBytes(target / "photos_conv/sub"), "in the way");
  EXPECT_TRUE(fs::exists(OutputOf("a.jpg")));
  EXPECT_TRUE(fs::exists(OutputOf("z.jpg")));
  EXPECT_NE(engine.Protokoll.find((target / "photos_conv/sub").native()), std::string::npos);
  fs::remove(target / "photos_conv/sub");
  EXPECT_EQ(ExpectNothingLostOrHalfWritten(), 2);
}

TEST_F(FaultInjectionTest, ATargetThatBecomesReadOnlyDuringTheWalk) {
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "sub/d.jpg"}) Photo(name);
  Count();
  host.OnYield = [&](HeadlessHost& h) {
    if (h.Steps == 1) ::chmod((target / "photos_conv").c_str(), 0555);
  };
  WalkAsOrdinaryUser();
  ::chmod((target / "photos_conv").c_str(), 0755);
  EXPECT_EQ(ExpectNothingLostOrHalfWritten(), 1);
  for (const std::string& line : std::vector<std::string>{
           "Error saving image as jpeg: b.\n", "Error saving image as jpeg: c.\n",
           "Error creating folder: " + (target / "photos_conv/sub").native() + "\n"}) {
    EXPECT_NE(engine.Protokoll.find(line), std::string::npos) << line << engine.Protokoll;
  }
}

// Mounts a small tmpfs on a folder for as long as it lives, where the system lets a test do so.
class SmallFileSystem {
 public:
  SmallFileSystem(const fs::path& at, const char* size) : at_(at) {
    const std::string options = std::string("size=") + size;
    mounted_ = ::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  bool Mounted() const { return mounted_; }

 private:
  fs::path at_;
  bool mounted_ = false;
};

TEST_F(FaultInjectionTest, AFileSystemThatRunsFull) {
  const SmallFileSystem small(target, "40k");
  if (!small.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  for (int i = 0; i < 12; ++i) Photo("p" + std::to_string(i) + ".jpg");
  Count();
  Walk();
  const int converted = ExpectNothingLostOrHalfWritten();
  EXPECT_GT(converted, 0);
  EXPECT_LT(converted, 12);
}

TEST_F(FaultInjectionTest, WritesCutOffPartWayLeaveNoPartialFile) {
  Photo("a.jpg");
  Photo("sub/b.jpg");
  for (const char* format : {"JPG", "PNG", "BMP", "PCT", "TIFF"}) {
    SCOPED_TRACE(format);
    host.Settings.FormatMenue = format;
    engine.Protokoll.clear();
    Count();
    {
      const test::FileSizeLimit limit(2048);
      Walk();
    }
    EXPECT_FALSE(engine.Protokoll.empty());
    for (const auto& entry : fs::recursive_directory_iterator(target)) {
      EXPECT_TRUE(entry.is_directory()) << "partial or temporary file " << entry.path();
    }
  }
}

TEST_F(FaultInjectionTest, SourcesThatVanishOrCannotBeReadBetweenTheCountAndTheWalk) {
  for (const char* name : {"a.jpg", "gone.jpg", "locked.jpg", "pipe.jpg", "z.jpg"}) Photo(name);
  Count();
  fs::remove(source / "gone.jpg");
  fs::remove(source / "pipe.jpg");
  ASSERT_EQ(::mkfifo((source / "pipe.jpg").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", source / "zero.tif");
  fs::permissions(source / "locked.jpg", fs::perms::none);
  WalkAsOrdinaryUser();
  fs::permissions(source / "locked.jpg", fs::perms::owner_read);
  EXPECT_EQ(engine.ItemCount, 5);
  for (const char* line : {"Error loading file: pipe.jpg\n", "Error loading file: zero.tif\n",
                           "Error loading file: locked.jpg\n"}) {
    EXPECT_NE(engine.Protokoll.find(line), std::string::npos) << line;
  }
  std::erase(visibleFiles, "gone.jpg");
  std::erase(visibleFiles, "pipe.jpg");
  const int converted = ExpectNothingLostOrHalfWritten();
  EXPECT_EQ(converted, 2);
}

TEST_F(FaultInjectionTest, AFolderRemovedDuringTheWalk) {
  Photo("a.jpg");
  Photo("m/b.jpg");
  Photo("m/c.jpg");
  Photo("n/d.jpg");
  Photo("z.jpg");
  Count();
  // After the first file, wherever the walk is then: the folder n and the file m/c.jpg vanish.
  bool removed = false;
  host.OnYield = [&](HeadlessHost& h) {
    if (h.Steps == 1 && !removed) {
      removed = true;
      fs::remove_all(source / "n");
      fs::remove(source / "m/c.jpg");
    }
  };
  Walk();
  ASSERT_TRUE(removed);
  std::erase(visibleFiles, "n/d.jpg");
  std::erase(visibleFiles, "m/c.jpg");
  EXPECT_GE(ExpectNothingLostOrHalfWritten(), 3);
  EXPECT_NE(engine.Protokoll.find("Error reading folder: " + (source / "n").native() + "\n"),
            std::string::npos);
  EXPECT_TRUE(host.Reports.empty());
}

TEST_F(FaultInjectionTest, NamesOfTheLongestLengthAndNamesThatAreNoUtf8) {
  const std::string longest = std::string(251, 'n') + ".jpg";
  ASSERT_EQ(longest.size(), 255u);
  Photo(longest);
  Photo("caf\xe9.JPG");
  Photo("\xff\xfe/\x80\xc3(.jpeg");
  Count();
  Walk();
  EXPECT_EQ(ExpectNothingLostOrHalfWritten(), 3);
  EXPECT_TRUE(engine.Protokoll.empty()) << engine.Protokoll;

  // A TIFF name is one byte longer than the longest a name may have: logged, not written.
  host.Settings.FormatMenue = "TIFF";
  Walk();
  EXPECT_EQ(engine.Protokoll, "Error saving image as tiff: " + std::string(251, 'n') + ".\n");
  EXPECT_TRUE(fs::exists(target / "photos_conv/caf\xe9.tiff"));
}

}  // namespace
}  // namespace orvessa::engine
