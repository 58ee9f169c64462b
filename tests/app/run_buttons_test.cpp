#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QMap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "app/quit.h"
#include "dialogs/text_result_window.h"
#include "framework/background_task.h"
#include "support/app/main_window_test_support.h"
#include "support/modal.h"
#include "support/temp_folder.h"

namespace orvessa::app {
namespace {

using test::ChooseInNextFileDialog;
using test::MainWindowTest;
using test::MessageRecorder;
using test::MessageText;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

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

  // A source folder of files without an extension, which the walk steps over at once, chosen
  // with an empty target folder.
  void ChooseManyTinyFiles(int count) {
    for (int i = 0; i < count; ++i) temp_.WriteFile("many/file" + std::to_string(i), "x");
    fs::create_directories(temp_ / "out");
    ChooseFolders(temp_ / "many", temp_ / "out");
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

// A count of nothing: "0 of 0", and a bar that stands still and empty rather than Qt's busy one.
TEST_F(RunButtonsTest, AnEmptySourceLeavesAStillEmptyBar) {
  MainWindow& window = Window();
  fs::create_directories(temp_ / "empty");
  fs::create_directories(temp_ / "out");
  ChooseFolders(temp_ / "empty", temp_ / "out");
  window.TabPanel1()->SetValue(1);
  MessageRecorder messages;
  Click(window.ConvertBatchBtn());
  EXPECT_EQ(messages.Texts(), QStringList{"Conversion done successfull."});
  EXPECT_EQ(window.StatusText()->text(), "0 of 0");
  EXPECT_EQ(window.StatusBar()->maximum(), 0);

  QProgressBar* bar = window.StatusBar();
  const QImage first = bar->grab().toImage();
  test::WaitUntil([] { return false; }, 200ms);
  EXPECT_EQ(bar->grab().toImage(), first) << "still";
  bar->setMaximum(1);
  EXPECT_EQ(bar->grab().toImage(), first) << "as empty as nothing done of one";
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

// A control changed while a run goes on applies from the next file on.
TEST_F(RunButtonsTest, OptionsChangedDuringTheRunApplyFromTheNextFile) {
  MainWindow& window = Window();
  WritePicture("two/a.jpg", 8, 6);
  WritePicture("two/b.jpg", 8, 6);
  fs::create_directories(temp_ / "out");
  ChooseFolders(temp_ / "two", temp_ / "out");
  std::string first;
  QObject::connect(window.StatusBar(), &QProgressBar::valueChanged, &window, [&](int value) {
    if (value != 1) return;
    first = window.Engine().CurrentFileName;
    window.FormatMenue()->setCurrentIndex(window.FormatMenue()->findText("BMP"));
    window.SizeCB()->setChecked(true);
    window.SizeField()->setText("4");
    window.DiscardColorCB()->setChecked(true);
  });
  MessageRecorder messages;
  Click(window.ConvertBatchBtn());
  EXPECT_EQ(messages.Texts(), QStringList{"Conversion done successfull."});
  ASSERT_TRUE(first == "a." || first == "b.") << first;  // the base name keeps its dot
  const std::string second = first == "a." ? "b." : "a.";
  const auto written = [&](const std::string& name) {
    return QImage(QString::fromStdString((temp_ / "out/two_conv" / name).string()));
  };
  EXPECT_EQ(written(first + "png").size(), QSize(8, 6));
  EXPECT_FALSE(written(first + "png").isGrayscale());
  EXPECT_FALSE(fs::exists(temp_ / "out/two_conv" / (second + "png")));
  const QImage changed = written(second + "bmp");
  EXPECT_EQ(changed.size(), QSize(4, 3));
  EXPECT_TRUE(changed.isGrayscale());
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

TEST_F(RunDuringItsYieldsTest, AClickOnEitherRunButtonDuringTheRunStartsNoSecondRun) {
  MainWindow& window = Window();
  WritePicture("single/pic.jpg", 5, 3);
  ChooseInNextFileDialog(temp_ / "single/pic.jpg");
  Click(window.SourceFileSelectBtn());
  for (QPushButton* second : {window.ConvertBatchBtn(), window.ConvertSingleBtn()}) {
    SCOPED_TRACE(second->objectName().toStdString());
    int clicks = 0;
    DuringTheRun([&] {
      second->click();
      ++clicks;
    });
    MessageRecorder messages;
    Click(window.ConvertBatchBtn());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(messages.Texts(), QStringList{"Conversion done successfull."});
    EXPECT_EQ(window.StatusText()->text(), "5 of 5 (hit esc to stop)");
    EXPECT_FALSE(fs::exists(temp_ / "single/pic.png"));
  }
}

// Many entries that take no time each: the window still handles its events during the run, so
// an Escape that comes in the middle of it stops the walk long before its end.
TEST_F(RunButtonsTest, EscapeInTheMiddleOfManyTinyFilesStopsTheWalk) {
  MainWindow& window = Window();
  constexpr int kFiles = 1500;
  ChooseManyTinyFiles(kFiles);
  int pressedAt = 0;
  QObject::connect(window.StatusBar(), &QProgressBar::valueChanged, &window, [&](int value) {
    if (value != 100) return;
    QTimer::singleShot(0, &window, [&] {
      pressedAt = window.StatusBar()->value();
      QTest::keyPress(&window, Qt::Key_Escape);
    });
  });
  MessageRecorder messages;
  Click(window.ConvertBatchBtn());
  QTest::keyRelease(&window, Qt::Key_Escape);
  EXPECT_EQ(messages.Texts(), QStringList{"Conversion done successfull."});
  ASSERT_GE(pressedAt, 100) << "the timer fired during the run";
  EXPECT_EQ(window.StatusBar()->value(), pressedAt) << "the next entry saw Escape";
  EXPECT_LT(pressedAt, kFiles / 2);
}

// `stamp`: the window system's time of the event in milliseconds, 0 for none.
void SendEscape(QWidget& to, QEvent::Type type, bool autoRepeat, ulong stamp = 0) {
  QKeyEvent event(type, Qt::Key_Escape, Qt::NoModifier, QString(), autoRepeat);
  event.setTimestamp(stamp);
  QApplication::sendEvent(to.focusWidget() != nullptr ? to.focusWidget() : &to, &event);
}

// The status line asks the user to hold Escape; the key's repeats must not take the outcome
// away before it is seen, whether Qt marks them or they come as the X server sends them, a
// release and a press stamped alike.
TEST_F(RunDuringItsYieldsTest, HoldingEscapeStopsTheRunAndTheClosingMessageStays) {
  MainWindow& window = Window();
  for (const bool marked : {true, false}) {
    SCOPED_TRACE(marked ? "marked repeats" : "stamped pairs");
    DuringTheRun([&] { SendEscape(window, QEvent::KeyPress, false, 1000); });
    QString message;
    bool stayedThroughRepeats = false;
    test::AnswerNextModal([&](QWidget& modal) {
      for (ulong repeat = 0; repeat < 5; ++repeat) {
        SendEscape(modal, QEvent::KeyRelease, marked, 1660 + 40 * repeat);
        SendEscape(modal, QEvent::KeyPress, marked, 1660 + 40 * repeat);
      }
      stayedThroughRepeats = modal.isVisible();
      message = MessageText(modal);
      SendEscape(modal, QEvent::KeyRelease, false);
      test::PressKey(modal, Qt::Key_Escape);
    });
    Click(window.ConvertBatchBtn());
    EXPECT_TRUE(stayedThroughRepeats);
    EXPECT_EQ(message, "Conversion done successfull.");
    EXPECT_EQ(window.StatusText()->text(), "0 of 5");
  }
}

// A press let go before the parent folder's next check ends only the folder in progress, even
// when its release is still waiting for the event loop at that check, or came in the same turn
// of the loop as the press. A press made before the walk began is not seen by it.
TEST_F(RunButtonsTest, AShortPressEndsOnlyTheFolderInProgress) {
  MainWindow& window = Window();
  temp_.WriteFile("in/a", "x");
  for (int i = 1; i <= 6; ++i) temp_.WriteFile("in/b/" + std::to_string(i), "x");
  temp_.WriteFile("in/c", "x");
  fs::create_directories(temp_ / "out");
  ChooseFolders(temp_ / "in", temp_ / "out");
  const auto postRelease = [&] {
    QWidget* to = window.focusWidget() != nullptr ? window.focusWidget() : &window;
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, {}));
  };
  const struct {
    const char* what;
    bool pressSent;  // else posted with its release: both come in one turn of the event loop
    bool beforeTheRun;
    const char* line;
  } rows[] = {
      {"held at the subfolder's check, let go before its parent's", true, false,
       "3 of 8 (hit esc to stop)"},
      {"pressed and let go within one step", false, false, "3 of 8 (hit esc to stop)"},
      {"pressed and let go before the run", true, true, "8 of 8 (hit esc to stop)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const auto press = [&] {
      if (row.pressSent) {
        SendEscape(window, QEvent::KeyPress, false);
      } else {
        QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, {}));
        // The rest of this little walk takes less than the yield's pause: the yield after this
        // step turns the event loop, as it does after a step that took longer.
        framework::ResetBackgroundTaskPacing();
      }
      postRelease();
    };
    if (row.beforeTheRun) press();
    // The first file of the subfolder: a, then b/1.
    const QMetaObject::Connection connection =
        QObject::connect(window.StatusBar(), &QProgressBar::valueChanged, &window, [&](int value) {
          if (value == 2 && !row.beforeTheRun) press();
        });
    MessageRecorder messages;
    Click(window.ConvertBatchBtn());
    QObject::disconnect(connection);
    EXPECT_EQ(messages.Texts(), QStringList{"Conversion done successfull."});
    EXPECT_EQ(window.StatusText()->text(), row.line);
  }
}

// Escape that cancels a chooser opened during the run is the chooser's, not a stop.
TEST_F(RunDuringItsYieldsTest, EscapeThatCancelsAChooserDuringTheRunDoesNotStopIt) {
  MainWindow& window = Window();
  DuringTheRun([&] {
    test::AnswerNextModal([](QWidget& chooser) {
      ASSERT_NE(qobject_cast<QFileDialog*>(&chooser), nullptr);
      SendEscape(chooser, QEvent::KeyPress, false);
    });
    window.SourceDirSelectBtn()->click();
  });
  MessageRecorder messages;
  Click(window.ConvertBatchBtn());
  SendEscape(window, QEvent::KeyRelease, false);
  EXPECT_EQ(messages.Texts(), QStringList{"Conversion done successfull."});
  EXPECT_EQ(window.StatusText()->text(), "5 of 5 (hit esc to stop)");
  EXPECT_EQ(window.SourceFolder.Path(), temp_ / "in") << "the cancelled choice changed nothing";
}

// Counts the paintings of a control until a modal window comes up.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* control) { control->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && QApplication::activeModalWidget() == nullptr) ++paints;
    return false;
  }
};

// The bar and the line follow every file, but only they are painted, and no more often than the
// screen shows frames: besides one painting a frame, the run's start, its first and its last step.
TEST_F(RunButtonsTest, ABatchPaintsOnlyItsProgressAndAtMostOncePerFrame) {
  MainWindow& window = Window();
  constexpr int kFiles = 400;
  ChooseManyTinyFiles(kFiles);
  window.TabPanel1()->SetValue(1);
  test::WaitUntil([] { return false; }, 50ms);

  PaintCounter bar(window.StatusBar());
  PaintCounter line(window.StatusText());
  PaintCounter quit(window.QuitBtn());
  PaintCounter format(window.FormatMenue());
  QList<int> values;
  QObject::connect(window.StatusBar(), &QProgressBar::valueChanged,
                   [&](int value) { values << value; });
  MessageRecorder messages;
  QElapsedTimer clock;
  clock.start();
  Click(window.ConvertBatchBtn());
  const double frames = clock.elapsed() * window.screen()->refreshRate() / 1000;

  QList<int> expected;
  for (int i = 1; i <= kFiles; ++i) expected << i;
  EXPECT_EQ(values, expected) << "one step per file";
  EXPECT_EQ(window.StatusText()->text(), QString("%1 of %1 (hit esc to stop)").arg(kFiles));
  EXPECT_EQ(quit.paints, 0);
  EXPECT_EQ(format.paints, 0);
  EXPECT_GE(bar.paints, 2) << "the first and the last step";
  EXPECT_GE(line.paints, 2) << "the first and the last step";
  EXPECT_LE(bar.paints, frames + 3) << "in " << frames << " frames";
  EXPECT_LE(line.paints, frames + 3) << "in " << frames << " frames";
}

// What the screen shows of the bar and the line: the window's backing store, where a painting
// that was skipped or covered only a strip stays visible, unlike a fresh rendering.
QImage OnScreen(QWidget& window, const QRect& place) {
  return window.screen()
      ->grabWindow(window.winId(), place.x(), place.y(), place.width(), place.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// A fresh painting of the window as it stands.
QImage Fresh(QWidget& window, const QRect& place) {
  return window.grab(place).toImage().convertToFormat(QImage::Format_RGB32);
}

// The pixels in which two pictures differ. The bar's gradient may come out a level apart between
// a painting of the whole window and one of the bar alone; an empty groove and the fill differ
// by a hundred levels and more.
int Differing(const QImage& shown, const QImage& fresh) {
  if (shown.size() != fresh.size()) return shown.width() * shown.height();
  const auto apart = [](QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))}) > 8;
  };
  int differing = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x)
      differing += apart(shown.pixel(x, y), fresh.pixel(x, y));
  }
  return differing;
}

// At every moment of a run the screen shows the bar, filled to its value, and the line, at most
// a frame of steps behind: during a run of quick files, during a slow file that follows them,
// and once the run has ended. The step before each check comes a frame after the last painting,
// as a step after a frame of work does; the window as it stands after that step is painted
// afresh at the yield that follows. The check is made as the next file steps the bar: the screen
// then still shows what it showed while that file was converted, and must show that painting.
TEST_F(RunButtonsTest, TheScreenShowsEachStepOfTheRunWhole) {
  MainWindow& window = Window();
  constexpr int kQuick = 200;
  for (int i = 0; i < kQuick; ++i) temp_.WriteFile("in/f" + std::to_string(1000 + i), "x");
  fs::create_directories(temp_ / "out");
  QImage slow(2400, 2400, QImage::Format_RGB32);
  slow.fill(QColor(20, 90, 160));
  ASSERT_TRUE(slow.save(QString::fromStdString((temp_ / "in/z.jpg").string()), "JPG"));
  ChooseFolders(temp_ / "in", temp_ / "out");
  window.TabPanel1()->SetValue(1);
  test::WaitUntil([] { return false; }, 50ms);

  const QRect progress = window.StatusBar()->geometry().united(window.StatusText()->geometry());
  const QRect place(window.StatusBar()->parentWidget()->mapTo(&window, progress.topLeft()),
                    progress.size());
  const QList<int> checked = {50, 100, 150, kQuick + 1};
  QMap<int, QImage> fresh;
  QMap<int, int> differing;
  QObject::connect(window.StatusBar(), &QProgressBar::valueChanged, &window, [&](int value) {
    if (checked.contains(value + 1)) {
      QTest::qSleep(1000 / window.screen()->refreshRate() + 2);
      framework::ResetBackgroundTaskPacing();
      QTimer::singleShot(0, &window, [&, value] { fresh[value + 1] = Fresh(window, place); });
    }
    if (checked.contains(value))
      differing[value] = Differing(OnScreen(window, place), fresh[value]);
  });
  MessageRecorder messages;
  Click(window.ConvertBatchBtn());
  ASSERT_EQ(window.StatusText()->text(), "201 of 201 (hit esc to stop)");
  for (int value : checked) {
    ASSERT_FALSE(fresh[value].isNull()) << "no yield before the step of file " << value;
    EXPECT_EQ(differing.value(value, -1), 0) << "at the step of file " << value;
  }
  test::WaitUntil([] { return false; }, 50ms);
  EXPECT_EQ(Differing(OnScreen(window, place), Fresh(window, place)), 0) << "after the run";
}

// A run stopped within a frame of its last painting shows where it stopped by the time its
// closing message opens.
TEST_F(RunButtonsTest, AStoppedRunShowsWhereItStoppedWhenItsMessageOpens) {
  MainWindow& window = Window();
  ChooseManyTinyFiles(300);
  window.TabPanel1()->SetValue(1);
  test::WaitUntil([] { return false; }, 50ms);
  const QRect progress = window.StatusBar()->geometry().united(window.StatusText()->geometry());
  const QRect place(window.StatusBar()->parentWidget()->mapTo(&window, progress.topLeft()),
                    progress.size());
  QObject::connect(window.StatusBar(), &QProgressBar::valueChanged, &window, [&](int value) {
    // Step 99 is painted; step 100 follows within the frame, and Escape is down from then on.
    if (value == 99) QTest::qSleep(1000 / window.screen()->refreshRate() + 2);
    if (value == 100) SendEscape(window, QEvent::KeyPress, false);
  });
  QString line;
  int differing = -1;
  test::AnswerNextModal([&](QWidget& modal) {
    line = window.StatusText()->text();
    differing = Differing(OnScreen(window, place), Fresh(window, place));
    SendEscape(modal, QEvent::KeyRelease, false);
    test::PressKey(modal, Qt::Key_Escape);
  });
  Click(window.ConvertBatchBtn());
  EXPECT_EQ(line, "100 of 300 (hit esc to stop)");
  EXPECT_EQ(differing, 0);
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
