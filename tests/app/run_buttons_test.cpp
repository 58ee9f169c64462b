#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "app/quit.h"
#include "dialogs/text_result_window.h"
#include "main_window_test_support.h"
#include "support/modal.h"
#include "support/temp_folder.h"

namespace orvessa::app {
namespace {

namespace fs = std::filesystem;

class RunButtonsTest : public MainWindowTest {
 protected:
  void WritePicture(const std::string& relative, int width, int height) {
    fs::create_directories((temp_ / relative).parent_path());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 30));
    ASSERT_TRUE(image.save(QString::fromStdString((temp_ / relative).string()), "JPG"));
  }

  void ChooseFolders(const fs::path& source, const fs::path& target) {
    ChooseInNextFileDialog(source);
    Click(Window().SourceDirSelectBtn());
    ChooseInNextFileDialog(target);
    Click(Window().TargetDirSelectBtn());
  }

  static std::vector<dialogs::TextResultWindow*> LogWindows() {
    std::vector<dialogs::TextResultWindow*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* log = dynamic_cast<dialogs::TextResultWindow*>(widget);
      if (log != nullptr && log->isVisible()) windows.push_back(log);
    }
    return windows;
  }

  static QString LogText(dialogs::TextResultWindow* log) {
    return log->findChild<QPlainTextEdit*>()->toPlainText();
  }

  test::TempFolder temp_;
};

TEST_F(RunButtonsTest, BatchConvertsTheTreeShowsProgressAndEndsSuccessfully) {
  MainWindow& window = Window();
  WritePicture("photos/a.jpg", 8, 6);
  WritePicture("photos/trip/b.jpg", 4, 9);
  fs::create_directories(temp_ / "photos/empty");
  fs::create_directories(temp_ / "out");
  ChooseFolders(temp_ / "photos", temp_ / "out");
  window.TabPanel1()->SetValue(1);

  MessageRecorder messages;
  Click(window.ConvertBatchBtn());
  EXPECT_EQ(messages.Texts(), QStringList{"Conversion done successfull."});
  EXPECT_EQ(window.StatusText()->text(), "2 of 2 (hit esc to stop)");
  EXPECT_EQ(window.StatusBar()->value(), 2);
  EXPECT_EQ(window.StatusBar()->maximum(), 2);
  EXPECT_EQ(QImage(QString::fromStdString((temp_ / "out/photos_conv/a.png").string())).size(),
            QSize(8, 6));
  EXPECT_EQ(QImage(QString::fromStdString((temp_ / "out/photos_conv/trip/b.png").string())).size(),
            QSize(4, 9));
  EXPECT_TRUE(fs::is_directory(temp_ / "out/photos_conv/empty"));
  EXPECT_TRUE(LogWindows().empty());
}

TEST_F(RunButtonsTest, BatchWithUnreadableFilesOpensALogWindowPerRun) {
  MainWindow& window = Window();
  temp_.WriteFile("in/broken.jpg", "not a picture");
  temp_.WriteFile("in/notes.gif", "GIF89a");
  temp_.WriteFile("in/README", "no extension: counted, skipped");
  fs::create_directories(temp_ / "out");
  ChooseFolders(temp_ / "in", temp_ / "out");

  for (int run = 1; run <= 2; ++run) {
    MessageRecorder messages;
    Click(window.ConvertBatchBtn());
    EXPECT_EQ(messages.Texts(), QStringList{"Conversion done with errors."});
    ASSERT_EQ(LogWindows().size(), static_cast<size_t>(run));
  }
  EXPECT_EQ(window.StatusText()->text(), "1 of 3 (hit esc to stop)") << "README reached the step";
  const QString log = LogText(LogWindows().front());
  EXPECT_TRUE(log.contains("Error loading file: broken.jpg"));
  EXPECT_TRUE(log.contains("unsupported file extension: notes.gif\nError loading file: notes.gif"));
  EXPECT_EQ(LogText(LogWindows().back()), log);
  for (auto* log : LogWindows()) log->Close();
}

TEST_F(RunButtonsTest, SingleConversionWritesBesideItsSourceAndLeavesTheBatchLine) {
  MainWindow& window = Window();
  WritePicture("one/pic.jpg", 5, 3);
  ChooseInNextFileDialog(temp_ / "one/pic.jpg");
  Click(window.SourceFileSelectBtn());
  MessageRecorder messages;
  Click(window.ConvertSingleBtn());
  EXPECT_EQ(messages.Texts(), QStringList{"Conversion done successfull."});
  EXPECT_EQ(QImage(QString::fromStdString((temp_ / "one/pic.png").string())).size(), QSize(5, 3));
  EXPECT_EQ(window.StatusText()->text(), "-");
  EXPECT_EQ(window.StatusBar()->maximum(), 100);
}

TEST_F(RunButtonsTest, UnreadableSingleFileShowsNothing) {
  MainWindow& window = Window();
  const fs::path file = temp_.WriteFile("bad.jpg", "garbage");
  ChooseInNextFileDialog(file);
  Click(window.SourceFileSelectBtn());
  MessageRecorder messages;
  Click(window.ConvertSingleBtn());
  EXPECT_TRUE(messages.Texts().isEmpty());
  EXPECT_TRUE(LogWindows().empty());
  EXPECT_FALSE(window.Engine().Protokoll.empty()) << "kept until the next run";
}

// Files without extension need no codec: each one reaches the file step.
class RunDuringItsYieldsTest : public RunButtonsTest {
 protected:
  void SetUp() override {
    RunButtonsTest::SetUp();
    for (const char* name : {"a", "b", "c", "sub/d", "sub/e"}) {
      temp_.WriteFile(std::string("in/") + name, "x");
    }
    fs::create_directories(temp_ / "out");
    ChooseFolders(temp_ / "in", temp_ / "out");
  }

  // Runs `during` once the run has begun, from inside its first yield.
  static void DuringTheRun(std::function<void()> during) {
    QTimer::singleShot(0, qApp, std::move(during));
  }
};

TEST_F(RunDuringItsYieldsTest, EscapeHeldStopsTheWalk) {
  MainWindow& window = Window();
  DuringTheRun([&] { QTest::keyPress(&window, Qt::Key_Escape); });
  MessageRecorder messages;
  Click(window.ConvertBatchBtn());
  QTest::keyRelease(&window, Qt::Key_Escape);
  EXPECT_EQ(messages.Texts(), QStringList{"Conversion done successfull."});
  EXPECT_EQ(window.StatusText()->text(), "0 of 5");
  EXPECT_TRUE(fs::is_directory(temp_ / "out/in_conv"));
  EXPECT_FALSE(fs::exists(temp_ / "out/in_conv/sub"));
}

TEST_F(RunDuringItsYieldsTest, ASecondClickDuringTheRunStartsNoSecondRun) {
  MainWindow& window = Window();
  int clicks = 0;
  DuringTheRun([&] {
    window.ConvertBatchBtn()->click();
    ++clicks;
  });
  MessageRecorder messages;
  Click(window.ConvertBatchBtn());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(messages.Texts(), QStringList{"Conversion done successfull."});
  EXPECT_EQ(window.StatusText()->text(), "5 of 5 (hit esc to stop)");
}

// The quit of an event loop outlives it; a run of the application's own loop clears it, so the
// tests that follow can show modal windows again.
void ClearQuit() {
  QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
}

class QuitDuringTheRunTest : public RunDuringItsYieldsTest,
                             public ::testing::WithParamInterface<void (*)(MainWindow&)> {};

TEST_P(QuitDuringTheRunTest, EndsTheRunAtItsNextEntryThenQuits) {
  MainWindow& window = Window();
  MessageRecorder messages;
  QEventLoop loop;
  QTimer::singleShot(0, &window, [&] {
    DuringTheRun([&] { GetParam()(window); });
    window.ConvertBatchBtn()->click();
  });
  EXPECT_EQ(loop.exec(), 0) << "the program quits with code 0";
  ClearQuit();
  EXPECT_TRUE(messages.Texts().isEmpty()) << "no closing message once quitting";
  EXPECT_EQ(window.StatusText()->text(), "0 of 5");
  EXPECT_TRUE(window.isVisible()) << "the window stays until the run has ended";
  QEventLoop after;
  QTimer::singleShot(0, &after, [&] { after.exit(7); });
  EXPECT_EQ(after.exec(), 7);
}

std::string QuitterName(const ::testing::TestParamInfo<void (*)(MainWindow&)>& info) {
  static const char* const kNames[] = {"QuitButton", "QuitCommand", "ClosingTheWindow"};
  return kNames[info.index];
}

INSTANTIATE_TEST_SUITE_P(QuitButtonCommandAndClosing, QuitDuringTheRunTest,
                         ::testing::Values([](MainWindow& w) { w.QuitBtn()->click(); },
                                           [](MainWindow&) { Quit(0); },
                                           [](MainWindow& w) { w.close(); }),
                         QuitterName);

}  // namespace
}  // namespace orvessa::app
