#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <new>
#include <stdexcept>

#include "engine/conversion_engine.h"
#include "engine/headless_host.h"
#include "support/engine/stand_in_kit.h"
#include "support/folder_tree.h"
#include "support/temp_folder.h"

namespace orvessa::engine {
namespace {

using framework::FolderItem;
using framework::Picture;

// A TIFF writer whose Create and WriteRGB give what the test asks, writing "tiff" on success.
class StandInTiffWriter : public kit::TiffPictureWriter {
 public:
  // creates is what Create returns and writes decides whether WriteRGB may succeed; Create records
  // the file even when it reports failure.
  StandInTiffWriter(bool creates, bool writes) : creates_(creates), writes_(writes) {}
  bool Create(const FolderItem& file) override {
    file_ = file;
    return creates_;
  }
  void Pict(const Picture& picture) override { picture_ = picture; }
  // Fails when told to, or when Pict never received a non-null picture, so a save that skips Pict
  // shows as a failure; otherwise it writes the four bytes "tiff" to the file Create recorded.
  bool WriteRGB() override {
    if (!writes_ || picture_.IsNull()) return false;
    std::ofstream(file_.Path()) << "tiff";
    return true;
  }

 private:
  bool creates_, writes_;
  FolderItem file_;
  Picture picture_;
};

// One kit, temp folder with an empty "out" subfolder, JPG host and engine for the whole test; host
// counters and Protokoll add up across the loop iterations of a test.
class FileConversionTest : public testing::Test {
 protected:
  FileConversionTest() {
    host.Settings.FormatMenue = "JPG";
    output = folder / "out";
    std::filesystem::create_directory(output);
  }

  FolderItem Source(const std::string& name, const std::string& bytes = "picture") {
    return FolderItem(folder.WriteFile(name, bytes));
  }

  test::StandInKit kit;
  orvessa::test::TempFolder folder;
  std::filesystem::path output;
  HeadlessHost host;
  ConversionEngine engine{host};
};

// Each row gives the expected log, whether the host was stepped, and the only file expected in
// "out". Steps before the save log their own line plus "Error converting image" and never step. A
// failed mirror still writes and steps. A failed save steps without a file. A name with no
// extension such as README steps with an empty log.
TEST(FileConversionLogTest, EachFailureLeavesItsLinesAndOnlyAWriteReachesTheStep) {
  struct Case {
    const char* Name;
    const char* Bytes;
    const char* Setup;
    const char* Log;
    bool Stepped;
    const char* Written;
  };
  const Case cases[] = {
      {"x.gif", "picture", "", "unsupported file extension: x.gif\nError loading file: x.gif\n",
       false, ""},
      {"photo.", "picture", "", "unsupported file extension: photo.\nError loading file: photo.\n",
       false, ""},
      {"bad.jpg", "garbage", "", "Error loading file: bad.jpg\n", false, ""},
      {"a.jpg", "picture", "size 0",
       "Error setting image size: a.\nError converting image: a.jpg\n", false, ""},
      {"a.jpg", "picture", "turn fails",
       "Error rotating image: a.\nError converting image: a.jpg\n", false, ""},
      {"a.jpg", "picture", "grey fails",
       "Error discarding color: a.\nError converting image: a.jpg\n", false, ""},
      {"a.jpg", "picture", "mirror fails", "Error mirroring image horizontal: a.\n", true, "a.jpg"},
      {"a.jpg", "picture", "write fails", "Error saving image as jpeg: a.\n", true, ""},
      {"README", "picture", "", "", true, ""},
      {"a.b.jpg", "picture", "", "", true, "a.b.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + " " + c.Setup);
    const std::string setup = c.Setup;
    const test::StandInKit kit;
    HeadlessHost host;
    host.Settings.FormatMenue = "JPG";
    // SizeField is always "0", but only the "size 0" case switches SizeCB on, so only it reaches
    // the failing size step.
    host.Settings.SizeCB = setup == "size 0";
    host.Settings.SizeField = "0";
    host.Settings.RotateCB = setup == "turn fails";
    host.Settings.RotateHWCB = host.Settings.RotateWHCB = true;
    host.Settings.DiscardColorCB = setup == "grey fails";
    host.Settings.MirrorCB = setup == "mirror fails";
    kit::OperationTable& table = kit::Operations();
    // The failing operations are installed in every case; only the setting flags decide whether
    // one is reached, so cases that leave a flag off also show the step is skipped.
    table.Rotate270MBS = [](const Picture&) { return Picture(); };
    table.GrayScaleMBS = [](const Picture&, int) { return Picture(); };
    table.HMirrorPictureMBS = [](Picture&) { return false; };
    if (setup == "write fails") table.SaveAsJPEGMBS = [](auto&, auto&, int) { return false; };
    orvessa::test::TempFolder scratch;
    std::filesystem::create_directory(scratch / "out");
    ConversionEngine engine(host);
    engine.p_ConvertFile(FolderItem(scratch.WriteFile(c.Name, c.Bytes)),
                         FolderItem(scratch.Path()).Child("out"));
    EXPECT_EQ(engine.Protokoll, c.Log);
    EXPECT_EQ(host.Steps, c.Stepped ? 1 : 0);
    EXPECT_TRUE(host.Messages.empty());
    // An empty Written means nothing may appear under "out".
    const std::vector<std::string> written =
        *c.Written ? std::vector<std::string>{c.Written} : std::vector<std::string>{};
    EXPECT_EQ(test::TreeEntries(scratch / "out"), written);
  }
}

// A TIFF writer object whose write runs out of memory.
class ExhaustedTiffWriter : public kit::TiffPictureWriter {
 public:
  // Create and Pict succeed, so the bad_alloc from WriteRGB is the first thing that reaches
  // p_PictureSave's handling.
  bool Create(const FolderItem&) override { return true; }
  void Pict(const Picture&) override {}
  bool WriteRGB() override { throw std::bad_alloc(); }
};

// Every replaced operation throws, and the flags pick which one is reached first. A bad_alloc adds
// a log line naming the file to the message box. The runtime_error case gets the message box
// alone, and no case leaves a file in "out".
TEST(FileConversionLogTest, MemoryRunningOutInAStepOrAWriterNamesTheFileInTheLog) {
  struct Case {
    const char* Setup;
    const char* Format;
    const char* Message;
    const char* Log;
  };
  const Case cases[] = {
      {"grey runs out", "JPG", "application error in p_PictureConvert",
       "Error converting image: a.jpg\n"},
      {"turn runs out", "JPG", "application error in p_PictureConvert",
       "Error converting image: a.jpg\n"},
      {"jpeg writer runs out", "JPG", "application error in p_PictureSave",
       "Error saving image as jpeg: a.\n"},
      {"tiff writer runs out", "TIFF", "application error in p_PictureSave",
       "Error saving image as tiff: a.\n"},
      // Any other exception keeps to the message box alone.
      {"jpeg writer breaks", "JPG", "application error in p_PictureSave", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Setup);
    const std::string setup = c.Setup;
    const test::StandInKit kit;
    HeadlessHost host;
    host.Settings.FormatMenue = c.Format;
    host.Settings.DiscardColorCB = setup == "grey runs out";
    host.Settings.RotateCB = setup == "turn runs out";
    host.Settings.RotateHWCB = host.Settings.RotateWHCB = true;
    // With RotateCB on, this menu value sends rotation to Rotate270MBS, whose entry throws below.
    host.Settings.RotateMenue = "270\u00b0";
    kit::OperationTable& table = kit::Operations();
    table.GrayScaleMBS = [](const Picture&, int) -> Picture { throw std::bad_alloc(); };
    table.Rotate270MBS = [](const Picture&) -> Picture { throw std::bad_alloc(); };
    table.SaveAsJPEGMBS = [&setup](auto&, auto&, int) -> bool {
      if (setup == "jpeg writer breaks") throw std::runtime_error("writer broke");
      throw std::bad_alloc();
    };
    table.NewTiffPictureMBS = [] { return std::make_unique<ExhaustedTiffWriter>(); };
    orvessa::test::TempFolder scratch;
    std::filesystem::create_directory(scratch / "out");
    ConversionEngine engine(host);
    engine.p_ConvertFile(FolderItem(scratch.WriteFile("a.jpg", "picture")),
                         FolderItem(scratch.Path()).Child("out"));
    EXPECT_EQ(host.Messages, std::vector<std::string>{c.Message});
    EXPECT_EQ(engine.Protokoll, c.Log);
    EXPECT_TRUE(test::TreeEntries(scratch / "out").empty());
  }
}

// ConvertCB on writes the menu's format; off keeps the source's format with its extension
// normalised (x.JPEG gives x.jpg, x.tif gives x.tiff). BaseName is everything up to and including
// the last dot, so "a.b.jpg" gives "a.b.".
TEST_F(FileConversionTest, OutputNamesFollowTheFormatSettings) {
  struct Case {
    const char* Name;
    bool Convert;
    const char* Format;
    const char* Output;
    const char* BaseName;
  };
  const Case cases[] = {{"a.b.jpg", true, "TIFF", "a.b.tiff", "a.b."},
                        {"a.b.jpg", false, "TIFF", "a.b.jpg", "a.b."},
                        {"x.JPEG", false, "TIFF", "x.jpg", "x."},
                        {"x.tif", false, "JPG", "x.tiff", "x."},
                        {"x.TIFF", true, "JPG", "x.jpg", "x."},
                        {"sp ace.jpeg", false, "JPG", "sp ace.jpg", "sp ace."},
                        {"by\xfete.jpg", true, "TIFF", "by\xfete.tiff", "by\xfete."}};
  kit.Table().OpenAsTiffMBS = [&](const FolderItem& file, bool) {
    return kit.Table().OpenAsJPEGMBS(file);
  };
  kit.Table().NewTiffPictureMBS = [] { return std::make_unique<StandInTiffWriter>(true, true); };
  for (const Case& c : cases) {
    host.Settings.ConvertCB = c.Convert;
    host.Settings.FormatMenue = c.Format;
    engine.p_ConvertFile(Source(c.Name), FolderItem(output));
    EXPECT_TRUE(std::filesystem::exists(output / c.Output)) << c.Name << " to " << c.Output;
    EXPECT_EQ(engine.CurrentFileName, c.BaseName);
  }
  EXPECT_TRUE(engine.Protokoll.empty());
  // Six names from seven cases, because x.JPEG kept as JPEG and x.TIFF converted to JPG both give
  // x.jpg; the second write replaces the first without a log line.
  EXPECT_EQ(test::TreeEntries(output),
            (std::vector<std::string>{"a.b.jpg", "a.b.tiff", "by\xfete.tiff", "sp ace.jpg", "x.jpg",
                                      "x.tiff"}));
}

// Each reader records its arguments and returns null, so every load fails and only the order of
// calls is compared.
TEST_F(FileConversionTest, ReadersAreChosenByTheExtensionAlone) {
  std::vector<std::string> readers;
  auto& table = kit.Table();
  table.OpenAsJPEGMBS = [&](const FolderItem&) { return readers.push_back("jpeg"), Picture(); };
  table.OpenAsPNGMBS = [&](const FolderItem&, float gamma, bool allowDamaged) {
    readers.push_back("png " + std::to_string(gamma) + " " + std::to_string(allowDamaged));
    return Picture();
  };
  table.OpenAsTiffMBS = [&](const FolderItem&, bool headerOnly) {
    return readers.push_back("tiff " + std::to_string(headerOnly)), Picture();
  };
  const FolderItem jpegBytes = Source("photo.jpg");
  for (const char* extension : {"jpg", "jpeg", "JPEG", "JPG", "png", "PNG", "tiff", "tif", "TIF",
                                "TIFF", "bmp", "PCT", "pict"}) {
    // The extension argument, not the file's own name, picks the reader: the same photo.jpg goes
    // to every reader.
    EXPECT_TRUE(engine.p_PictureLoad(jpegBytes, extension).IsNull());
  }
  // PNG is opened with gamma 0 and allowDamaged false, and TIFF with headerOnly false; bmp, PCT
  // and pict reach none of the three recorded readers yet add no log line.
  EXPECT_EQ(readers,
            (std::vector<std::string>{"jpeg", "jpeg", "jpeg", "jpeg", "png 0.000000 0",
                                      "png 0.000000 0", "tiff 0", "tiff 0", "tiff 0", "tiff 0"}));
  EXPECT_TRUE(engine.Protokoll.empty());
  EXPECT_TRUE(engine.p_PictureLoad(jpegBytes, "gif").IsNull());
  // The line names the file, photo.jpg, not the rejected extension "gif".
  EXPECT_EQ(engine.Protokoll, "unsupported file extension: photo.jpg\n");
  EXPECT_TRUE(host.Messages.empty());
}

// Each routine reports "application error in" plus its own name once to the host, with no log line
// and no step.
TEST_F(FileConversionTest, ExceptionsEndEachRoutineWithItsMessage) {
  kit.Table().OpenAsPNGMBS = [](const FolderItem&, float, bool) -> Picture {
    throw std::runtime_error("reader broke");
  };
  EXPECT_TRUE(engine.p_PictureLoad(Source("a.png"), "png").IsNull());
  EXPECT_TRUE(engine.p_PictureLoad(FolderItem(), "jpg").IsNull());
  // A null picture makes the save throw.
  EXPECT_TRUE(engine.p_PictureSave(FolderItem(output / "a.png"), Picture(), "png").IsNil());
  engine.p_ConvertFile(Source("b.jpg"), FolderItem());
  // Only p_ConvertFile's message appears for a null source, so it fails before reaching
  // p_PictureLoad, which would report its own message as above.
  engine.p_ConvertFile(FolderItem(), FolderItem(output));
  EXPECT_TRUE(engine.p_ConvertSingleFile(Source("c.jpg")).IsNil());  // no SourceFile
  EXPECT_EQ(host.Messages,
            (std::vector<std::string>{
                "application error in p_PictureLoad", "application error in p_PictureLoad",
                "application error in p_PictureSave", "application error in p_ConvertFile",
                "application error in p_ConvertFile", "application error in p_ConvertSingleFile"}));
  EXPECT_EQ(host.Steps, 0);
  EXPECT_TRUE(engine.Protokoll.empty());
}

// p_PictureSave names the file in its log by CurrentFileName, so it is set by hand; the missing
// folder makes every writer fail, and "pct" is logged as pict.
TEST_F(FileConversionTest, WritesThatFailAreLoggedAndGiveNull) {
  engine.CurrentFileName = "a.";
  const Picture picture(5, 4);
  const FolderItem missingFolder(folder / "no such folder");
  for (const auto& [target, line] : {std::pair{"png", "Error saving image as png: a.\n"},
                                     std::pair{"bmp", "Error saving image as bmp: a.\n"},
                                     std::pair{"pct", "Error saving image as pict: a.\n"},
                                     std::pair{"jpg", "Error saving image as jpeg: a.\n"}}) {
    engine.Protokoll.clear();
    EXPECT_TRUE(
        engine.p_PictureSave(missingFolder.Child(std::string("a.") + target), picture, target)
            .IsNil());
    EXPECT_EQ(engine.Protokoll, line);
  }
  // false fails in Create and true fails in WriteRGB; both give the same single line.
  for (const bool creates : {false, true}) {
    kit.Table().NewTiffPictureMBS = [creates] {
      return std::make_unique<StandInTiffWriter>(creates, false);
    };
    engine.Protokoll.clear();
    EXPECT_TRUE(engine.p_PictureSave(FolderItem(output / "a.tiff"), picture, "tiff").IsNil());
    EXPECT_EQ(engine.Protokoll, "Error saving image as tiff: a.\n");
  }
  EXPECT_TRUE(host.Messages.empty());
}

// A null file gives Nil, while an unknown format ("jpeg", "", "gif") hands the file back without
// writing it, so only q.jpg appears.
TEST_F(FileConversionTest, WritesHandBackTheFileOrNothingForNoFile) {
  const Picture picture(5, 4);
  EXPECT_TRUE(engine.p_PictureSave(FolderItem(), picture, "jpg").IsNil());
  for (const char* unknown : {"jpeg", "", "gif"}) {
    const FolderItem file(output / "a.x");
    EXPECT_EQ(engine.p_PictureSave(file, picture, unknown), file);
  }
  host.Settings.Quality = 40;
  EXPECT_FALSE(engine.p_PictureSave(FolderItem(output / "q.jpg"), picture, "jpg").IsNil());
  EXPECT_EQ(orvessa::test::ReadFileBytes(output / "q.jpg"), "jpeg 40");
  EXPECT_EQ(test::TreeEntries(output), std::vector<std::string>{"q.jpg"});
  EXPECT_TRUE(engine.Protokoll.empty());
  EXPECT_TRUE(host.Messages.empty());
}

// Output goes next to the source. A name equal to the source's gains "_conv" (photo.jpg gives
// photo_conv.jpg), while x.JPEG and y.JPG differ by case and keep x.jpg and y.jpg. "jpeg 100"
// shows the default quality.
TEST_F(FileConversionTest, ASingleConversionNeverWritesOverItsSource) {
  struct Case {
    const char* Name;
    bool Convert;
    const char* Output;
  };
  const Case cases[] = {{"photo.jpg", true, "photo_conv.jpg"},
                        {"keep.jpg", false, "keep_conv.jpg"},
                        {"a.b.jpg", true, "a.b_conv.jpg"},
                        {"x.JPEG", false, "x.jpg"},
                        {"y.JPG", true, "y.jpg"}};
  for (const Case& c : cases) {
    host.Settings.ConvertCB = c.Convert;
    engine.SourceFile = Source(c.Name);
    const FolderItem written = engine.p_ConvertSingleFile(engine.SourceFile);
    ASSERT_FALSE(written.IsNil()) << c.Name;
    EXPECT_EQ(written.Name(), c.Output);
    EXPECT_EQ(orvessa::test::ReadFileBytes(written.Path()), "jpeg 100");
    EXPECT_EQ(orvessa::test::ReadFileBytes(engine.SourceFile.Path()), "picture") << c.Name;
  }
  EXPECT_TRUE(engine.Protokoll.empty());
  EXPECT_EQ(host.Steps, 0);
}

// The output name leads to the source itself without being the name the source was given.
TEST_F(FileConversionTest, ASourceReachedUnderAnotherNameIsNeverWrittenOver) {
  namespace fs = std::filesystem;
  const fs::path workingFolder = fs::current_path();
  // The relative names below, such as rel.jpg, resolve in the temp folder only while it is the
  // working folder.
  fs::current_path(folder.Path());
  const struct {
    const char* What;
    const char* Source;     // the file or link the conversion is given
    const char* OtherName;  // the source's other name; one of the two is the output name
    void (*Link)(const fs::path& source, const fs::path& other);
    const char* Output;
  } cases[] = {
      {"a relative spelling", "rel.jpg", nullptr, nullptr, "rel_conv.jpg"},
      {"a hard link", "hard.JPG", "hard.jpg",
       [](const fs::path& s, const fs::path& o) { fs::create_hard_link(s, o); }, "hard_conv.jpg"},
      {"a symbolic link", "soft.JPG", "soft.jpg",
       [](const fs::path& s, const fs::path& o) {
         // The real file moves to the lower-case name and the original name becomes a relative
         // link to it, so the output name soft.jpg is the source itself.
         fs::rename(s, o);
         fs::create_symlink(o.filename(), s);
       },
       "soft_conv.jpg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Source(c.Source);
    if (c.Link) c.Link(folder / c.Source, folder / c.OtherName);
    engine.SourceFile = FolderItem(c.Source);
    const FolderItem written = engine.p_ConvertSingleFile(engine.SourceFile);
    ASSERT_FALSE(written.IsNil());
    EXPECT_EQ(written.Name(), c.Output);
    EXPECT_EQ(orvessa::test::ReadFileBytes(folder / c.Output), "jpeg 100");
    EXPECT_EQ(orvessa::test::ReadFileBytes(folder / c.Source), "picture");
    if (c.OtherName) {
      // The output must not replace either name with a new file; both names must still reach one
      // file.
      EXPECT_TRUE(fs::equivalent(folder / c.Source, folder / c.OtherName)) << "still one file";
    }
  }
  fs::current_path(workingFolder);
  EXPECT_TRUE(engine.Protokoll.empty());
}

// No extension gives Nil silently; unreadable bytes and a failing save give Nil with a line each,
// and the log is never cleared, so the lines accumulate.
TEST_F(FileConversionTest, ASingleConversionThatWritesNothingGivesNull) {
  engine.SourceFile = Source("README");
  EXPECT_TRUE(engine.p_ConvertSingleFile(engine.SourceFile).IsNil());
  EXPECT_TRUE(engine.Protokoll.empty());
  engine.SourceFile = Source("bad.jpg", "garbage");
  EXPECT_TRUE(engine.p_ConvertSingleFile(engine.SourceFile).IsNil());
  EXPECT_EQ(engine.Protokoll, "Error loading file: bad.jpg\n");
  kit.Table().SaveAsJPEGMBS = [](auto&, auto&, int) { return false; };
  engine.SourceFile = Source("good.jpg");
  EXPECT_TRUE(engine.p_ConvertSingleFile(engine.SourceFile).IsNil());
  EXPECT_EQ(engine.Protokoll, "Error loading file: bad.jpg\nError saving image as jpeg: good.\n");
  EXPECT_TRUE(host.Messages.empty());
}

}  // namespace
}  // namespace orvessa::engine
