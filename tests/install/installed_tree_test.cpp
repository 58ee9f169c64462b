/*
 * Installs the build with CMake into a fresh temporary prefix for each test, then checks the
 * installed tree. It checks the program and its pictures, the desktop entry's keys and the files
 * those keys point to, the external validator's verdict, and the icon theme at each size. RunToEnd
 * runs an external program and collects its result; SetUp uses it for the install and one test
 * uses it for validation. DesktopEntry parses the installed entry into a key map.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <filesystem>
#include <map>
#include <string>

#include "dialogs/program_icon.h"
#include "support/dialogs/resources_fixture.h"
#include "support/temp_folder.h"

namespace orvessa::test {
namespace {

namespace fs = std::filesystem;

// Converts a std::filesystem path to the QString that Qt calls take.
QString Q(const fs::path& path) {
  return QString::fromStdString(path.string());
}

struct ProcessResult {
  bool finished = false;
  int exitCode = -1;
  std::string output;
};

// Merged channels put standard error into output, so a failure message shows both streams.
ProcessResult RunToEnd(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  ProcessResult result;
  // A crash or a run past 120 seconds counts as not finished. A program that fails to start also
  // fails the wait.
  result.finished =
      process.waitForFinished(120'000) && process.exitStatus() == QProcess::NormalExit;
  result.exitCode = process.exitCode();
  result.output = process.readAll().toStdString();
  return result;
}

// The build, installed into a prefix of the test's own.
class InstalledTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ProcessResult install = RunToEnd(
        ORVESSA_CMAKE_COMMAND, {"--install", ORVESSA_BUILD_DIR, "--prefix", Q(prefix_.Path())});
    // An assert in SetUp skips the test body, so no test runs against a partial install.
    ASSERT_TRUE(install.finished && install.exitCode == 0) << install.output;
  }

  fs::path Installed(const std::string& relative) const { return prefix_ / relative; }

  // The keys of the desktop entry's main group.
  std::map<std::string, std::string> DesktopEntry() const {
    std::map<std::string, std::string> keys;
    QFile file(Q(Installed("share/applications/orvessa.desktop")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << "no desktop entry";
    bool inMainGroup = false;
    while (!file.atEnd()) {
      const QString line = QString::fromUtf8(file.readLine()).trimmed();
      // A group header switches the state for the lines that follow. Only lines after "[Desktop
      // Entry]" and before the next header are kept.
      if (line.startsWith('[')) inMainGroup = line == "[Desktop Entry]";
      const qsizetype equals = line.indexOf('=');
      // The test equals > 0 skips lines with no '=' (indexOf gives -1) and lines that start with
      // one. For example, "Name = Orvessa" becomes key "Name" and value "Orvessa", and a repeated
      // key keeps its last value.
      if (inMainGroup && equals > 0) {
        keys[line.left(equals).trimmed().toStdString()] =
            line.mid(equals + 1).trimmed().toStdString();
      }
    }
    return keys;
  }

  TempFolder prefix_;
};

TEST_F(InstalledTreeTest, HoldsTheProgramAndItsPictures) {
  const fs::path program = Installed("bin/orvessa");
  ASSERT_TRUE(fs::is_regular_file(program));
  // The owner execute bit must be set for the installed program to run.
  EXPECT_NE(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::none);
  for (const char* picture : {"Ordner.PNG", "TrafficCone.PNG", "about.png"}) {
    const fs::path installed = Installed("share/orvessa/resources") / picture;
    ASSERT_TRUE(fs::is_regular_file(installed)) << picture;
    // Installed pictures must match the committed ones byte for byte.
    EXPECT_EQ(ReadFileBytes(installed), ReadFileBytes(CommittedResources() / picture)) << picture;
  }
}

TEST_F(InstalledTreeTest, TheDesktopEntryStartsTheInstalledProgramUnderItsIcon) {
  const std::map<std::string, std::string> entry = DesktopEntry();
  const std::pair<const char*, const char*> expected[] = {
      {"Type", "Application"},
      {"Name", "Orvessa"},
      {"GenericName", "Picture Converter"},
      {"Exec", "orvessa"},
      {"Icon", "orvessa"},
      {"Terminal", "false"},
      {"Categories", "Graphics;RasterGraphics;"},
  };
  for (const auto& [key, value] : expected) {
    const auto found = entry.find(key);
    ASSERT_NE(found, entry.end()) << key;
    EXPECT_EQ(found->second, value) << key;
  }
  // Comment must be present and not empty, though its wording is not fixed.
  EXPECT_FALSE(entry.count("Comment") == 0 || entry.at("Comment").empty());
  EXPECT_EQ(entry.count("MimeType"), 0u) << "the program opens no file handed to it";
  // The entry's Exec and Icon values must name files that were really installed.
  EXPECT_TRUE(fs::is_regular_file(Installed("bin") / entry.at("Exec")));
  EXPECT_TRUE(fs::is_regular_file(Installed("share/icons/hicolor/48x48/apps") /
                                  (entry.at("Icon") + ".png")));
}

TEST_F(InstalledTreeTest, TheDesktopEntryValidates) {
  const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
  if (validator.isEmpty()) {
    GTEST_SKIP() << "desktop-file-validate is not installed (scripts/install-deps.sh installs it)";
  }
  const ProcessResult validation =
      RunToEnd(validator, {Q(Installed("share/applications/orvessa.desktop"))});
  // Only a finished run counts. A missing validator was skipped above.
  ASSERT_TRUE(validation.finished);
  EXPECT_EQ(validation.exitCode, 0) << validation.output;
  // Hints are suggestions; errors and warnings are faults of the entry.
  EXPECT_EQ(validation.output.find("error:"), std::string::npos) << validation.output;
  EXPECT_EQ(validation.output.find("warning:"), std::string::npos) << validation.output;
}

TEST_F(InstalledTreeTest, TheIconThemeHoldsTheWindowsIconAtEverySize) {
  const fs::path theme = Installed("share/icons/hicolor");
  for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(side);
    const std::string size = std::to_string(side) + "x" + std::to_string(side);
    // Each size is read from its own WxH folder, e.g. 48x48/apps/orvessa.png.
    const QImage icon(Q(theme / size / "apps" / "orvessa.png"), "PNG");
    ASSERT_EQ(icon.size(), QSize(side, side));
    // The loaded PNG is converted to premultiplied ARGB32 before it is compared with the icon
    // drawn in code.
    EXPECT_EQ(icon.convertToFormat(QImage::Format_ARGB32_Premultiplied),
              dialogs::ProgramIconImage(side));
  }
  const fs::path scalable = theme / "scalable" / "apps" / "orvessa.svg";
  ASSERT_TRUE(fs::is_regular_file(scalable));
  // The installed SVG must equal the SVG text in the program byte for byte.
  EXPECT_EQ(ReadFileBytes(scalable), dialogs::ProgramIconSvg().toStdString());
}

}  // namespace
}  // namespace orvessa::test
