// The window manager's view of the program's dialogs, read from a real X server with xprop:
// whom each dialog belongs to (WM_TRANSIENT_FOR), its kind (_NET_WM_WINDOW_TYPE), the title it
// shows (_NET_WM_NAME) and where it opens. Runs under tests/x11/with-x-server.
#include <gtest/gtest.h>

#include <QProcess>
#include <QWindow>
#include <filesystem>
#include <string>

#include "dialogs/error_reporter.h"
#include "support/app/main_window_test_support.h"
#include "support/modal.h"
#include "support/temp_folder.h"

namespace orvessa::test {
namespace {

// The lines that xprop prints for the window's properties, in the order asked.
std::string XProperties(const QWidget& window) {
  QProcess xprop;
  xprop.start("xprop", {"-id", QString::number(window.winId()), "WM_TRANSIENT_FOR",
                        "_NET_WM_WINDOW_TYPE", "_NET_WM_NAME"});
  if (!xprop.waitForFinished(10000)) return "xprop did not answer";
  return xprop.readAllStandardOutput().toStdString();
}

std::string TransientFor(const QWidget& window) {
  return QString("WM_TRANSIENT_FOR(WINDOW): window id # 0x%1")
      .arg(window.winId(), 0, 16)
      .toStdString();
}

const std::string kDialogType = "_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG";

bool Has(const std::string& lines, const std::string& line) {
  return lines.find(line) != std::string::npos;
}

// What a dialog looked like to the window manager once it was on screen.
struct Seen {
  std::string properties;
  bool overTheWindow = false;
};

class DialogHintsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Away from the screen's centre, where a dialog that belongs to no window opens.
    Window().move(540, 200);
    ASSERT_TRUE(WaitUntil([&] { return Window().geometry().left() >= 540; }));
  }

  // Looks at the next modal window once it is on screen, then closes it with Escape.
  void LookAtNextModal(Seen* seen) {
    AnswerNextModal([this, seen](QWidget& modal) {
      WaitUntil([&] { return modal.windowHandle()->isExposed(); });
      seen->properties = XProperties(modal);
      seen->overTheWindow = Window().geometry().contains(modal.geometry().center());
      PressKey(modal, Qt::Key_Escape);
    });
  }

  TempFolder temp_;
};

TEST_F(DialogHintsTest, ChoosersAndTheirMessagesAreDialogsOfTheMainWindowOverIt) {
  app::MainWindow& window = Window();
  std::filesystem::create_directories(temp_ / "in");
  ChooseInNextFileDialog(temp_ / "in");
  Click(window.SourceDirSelectBtn());
  for (QPushButton* button :
       {window.SourceFileSelectBtn(), window.SourceDirSelectBtn(), window.TargetDirSelectBtn()}) {
    Seen chooser;
    LookAtNextModal(&chooser);
    Click(button);
    const std::string name = button->objectName().toStdString();
    EXPECT_TRUE(Has(chooser.properties, TransientFor(window))) << name << "\n"
                                                               << chooser.properties;
    EXPECT_TRUE(Has(chooser.properties, kDialogType)) << name << "\n" << chooser.properties;
    EXPECT_TRUE(chooser.overTheWindow) << name;
  }

  Seen message;
  ChooseInNextFileDialog("/proc/1", [&] { LookAtNextModal(&message); });
  Click(window.TargetDirSelectBtn());
  EXPECT_TRUE(Has(message.properties, TransientFor(window))) << message.properties;
  EXPECT_TRUE(Has(message.properties, kDialogType)) << message.properties;
  EXPECT_TRUE(Has(message.properties, "_NET_WM_NAME(UTF8_STRING) = \"Orvessa v."))
      << message.properties;
  EXPECT_TRUE(message.overTheWindow);
}

TEST_F(DialogHintsTest, TheErrorBoxIsADialogOfTheMainWindowWithAnEmptyTitle) {
  Seen box;
  LookAtNextModal(&box);
  dialogs::UpdateProtocoll("Exception in SetTargetFolderButton");
  EXPECT_TRUE(Has(box.properties, TransientFor(Window()))) << box.properties;
  EXPECT_TRUE(Has(box.properties, kDialogType)) << box.properties;
  EXPECT_TRUE(Has(box.properties, "_NET_WM_NAME(UTF8_STRING) = \n")) << box.properties;
  EXPECT_TRUE(box.overTheWindow);
}

}  // namespace
}  // namespace orvessa::test
