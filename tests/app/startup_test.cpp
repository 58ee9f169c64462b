/*
 * Tests the application's start-up and its menu. Whether the main window opens depends on the kit
 * operation GetQTCrossFadeEffect, which each test replaces. A failure in that check, or while
 * opening the main window, is reported in a message box. The fixture fills the operation table,
 * keeps a copy that TearDown restores, and registers its own App for App::Shared().
 * OpenApplication runs Event_Open inside a local event loop, so modal boxes and quits behave as
 * they do at run time.
 */
#include <QApplication>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <stdexcept>

#include "app/app.h"
#include "app/menu.h"
#include "app/unhandled_exception_box.h"
#include "dialogs/about_window.h"
#include "kit/operation_table.h"
#include "support/app/main_window_test_support.h"
#include "support/modal.h"

namespace orvessa::app {
namespace {

using test::AnswerNextMessage;
using test::FailingShow;
using test::MessageRecorder;
using test::MessageText;

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Filling comes before saving, so TearDown undoes only what a test replaced.
    kit::FillOperationTable();
    saved_ = kit::Operations();
    App::Register(&app_);
  }
  void TearDown() override { kit::Operations() = saved_; }

  // A main window that exists but is hidden does not count as open.
  static bool MainWindowOpen() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (dynamic_cast<MainWindow*>(widget) != nullptr && widget->isVisible()) return true;
    }
    return false;
  }

  // Opens the application inside an event loop; the loop's result is the quit's exit code, or
  // 99 when the program goes on.
  int OpenApplication() {
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
      App::Shared().Event_Open();
      // After a quit the loop no longer counts as running, so 99 is queued only when Event_Open
      // left the program going.
      if (loop.isRunning()) QTimer::singleShot(0, &loop, [&] { loop.exit(99); });
    });
    const int code = loop.exec();
    // The application's own loop then runs until this queued exit, which delivers events still
    // pending before the test checks.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    return code;
  }

  App app_;
  kit::OperationTable saved_;
};

TEST_F(StartupTest, WithoutPictureServicesTheUserIsAskedToInstallAndTheProgramQuits) {
  kit::Operations().GetQTCrossFadeEffect = [] { return false; };
  QString message;
  QStringList buttons;
  test::AnswerNextModal([&](QWidget& modal) {
    message = MessageText(modal);
    for (QPushButton* button : modal.findChildren<QPushButton*>()) {
      if (button->isVisible()) buttons << button->text();
    }
    test::ClickButton(modal, "Quit");
  });
  // 0 comes from the quit that follows the Quit button.
  EXPECT_EQ(OpenApplication(), 0);
  EXPECT_EQ(message, "This application uses Quicktime(TM) or GDI+. Please install first");
  EXPECT_EQ(buttons, QStringList{"Quit"});
  EXPECT_FALSE(MainWindowOpen());
}

TEST_F(StartupTest, AFailingCheckReportsItselfFirst) {
  // The check throws, so its exception is reported first and the install message follows.
  kit::Operations().GetQTCrossFadeEffect = []() -> bool { throw std::runtime_error("gone"); };
  MessageRecorder messages;
  EXPECT_EQ(OpenApplication(), 0);
  ASSERT_EQ(messages.Texts().size(), 2);
  EXPECT_EQ(messages.Texts()[0], "Exception in Graphics_CheckQuicktime");
  EXPECT_TRUE(messages.Texts()[1].startsWith(
      "This application uses Quicktime(TM) or GDI+. Please install first"));
  EXPECT_FALSE(MainWindowOpen());
}

TEST_F(StartupTest, WithPictureServicesTheMainWindowOpens) {
  kit::Operations().GetQTCrossFadeEffect = [] { return true; };
  // 99 means nothing quit the program.
  EXPECT_EQ(OpenApplication(), 99);
  EXPECT_TRUE(MainWindowOpen());
  MainWindow::Shared().Close();
}

TEST_F(StartupTest, AFailureWhileOpeningTheMainWindowIsReported) {
  kit::Operations().GetQTCrossFadeEffect = [] { return true; };
  // Closes the window left by earlier tests, and processes its deferred deletion before the
  // opening under test.
  MainWindow::Shared().Close();
  test::ProcessDeferredDeletes();
  MessageRecorder messages;
  {
    const FailingShow<MainWindow> failing;
    EXPECT_EQ(OpenApplication(), 99) << "the program goes on";
  }
  EXPECT_EQ(messages.Texts(), QStringList{"Exception in InitApp"});
  MainWindow::Shared().Close();
  test::ProcessDeferredDeletes();
}

TEST_F(StartupTest, TheAboutCommandShowsTheAboutWindowModallyAndAnswersFalse) {
  bool wasModal = false;
  test::AnswerNextModal([&](QWidget& modal) {
    wasModal = dynamic_cast<dialogs::AboutWindow*>(&modal) != nullptr;
    modal.close();
  });
  // The About command answers false after its modal window is closed.
  EXPECT_FALSE(App::Shared()._AboutMenue_Action());
  EXPECT_TRUE(wasModal);
}

TEST_F(StartupTest, MenuItemsRunTheirHandlersAndUnknownNamesRaise) {
  int chosen = 0;
  Menu menu;
  menu.AddMenuHandler("AboutMenue", [&] {
    ++chosen;
    return false;
  });
  QWidget window;
  QAction* about = nullptr;
  QAction* quit = nullptr;
  for (QAction* title : menu.AttachTo(&window)->actions()) {
    for (QAction* item : title->menu()->actions()) {
      if (item->objectName() == "AboutMenue") about = item;
      if (item->objectName() == "QuitMenue") quit = item;
    }
  }
  // A handler for a name with no menu item throws NilObjectException.
  EXPECT_THROW(menu.AddMenuHandler("PreferencesMenue", [] { return false; }),
               framework::NilObjectException);
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->menuRole(), QAction::AboutRole);
  about->trigger();
  EXPECT_EQ(chosen, 1);
  ASSERT_NE(quit, nullptr);
  EXPECT_EQ(quit->shortcut(), QKeySequence(QKeySequence::Quit));
}

TEST(UnhandledExceptionTest, TheLastHandlerShowsTheExceptionInAPlainBox) {
  QString text;
  AnswerNextMessage(&text);
  // The box shows "Unhandled exception: " followed by the exception's what() text.
  ShowUnhandledException(std::make_exception_ptr(std::runtime_error("disk vanished")));
  EXPECT_EQ(text, "Unhandled exception: disk vanished");
}

}  // namespace
}  // namespace orvessa::app
