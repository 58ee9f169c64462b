/*
 * Checks that the program shows one icon to the desktop. After IntroduceToDesktop the desktop file
 * name must be "orvessa", and both the main window and a message dialog must carry an icon that
 * matches ProgramIconImage pixel for pixel at each tested size.
 */
#include <QGuiApplication>
#include <QIcon>

#include "app/startup.h"
#include "dialogs/message_dialog.h"
#include "dialogs/program_icon.h"
#include "support/app/main_window_test_support.h"
#include "support/modal.h"

namespace orvessa::app {
namespace {

using test::MainWindowTest;
using DesktopIdentityTest = MainWindowTest;

void ExpectProgramIcon(const char* window, const QIcon& icon) {
  SCOPED_TRACE(window);
  ASSERT_FALSE(icon.isNull());
  // QIcon::pixmap may return a pixmap smaller than asked, so the size check requires each listed
  // side to be available at full size.
  for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
    const QImage image = icon.pixmap(QSize(side, side)).toImage();
    ASSERT_EQ(image.size(), QSize(side, side));
    EXPECT_EQ(image.convertToFormat(QImage::Format_ARGB32_Premultiplied),
              dialogs::ProgramIconImage(side))
        << side << " pixels";
  }
}

TEST_F(DesktopIdentityTest, TheMainWindowAndItsDialogsCarryTheProgramIcon) {
  IntroduceToDesktop();
  EXPECT_EQ(QGuiApplication::desktopFileName(), "orvessa");
  ExpectProgramIcon("main window", Window().windowIcon());

  QIcon dialogIcon;
  // The handler is set before the dialog opens. It records the dialog's icon, then closes it with
  // OK so ShowMessageDialog can return.
  test::AnswerNextModal([&](QWidget& modal) {
    dialogIcon = modal.windowIcon();
    test::ClickButton(modal, "OK");
  });
  dialogs::ShowMessageDialog("Done");
  ExpectProgramIcon("message dialog", dialogIcon);
}

}  // namespace
}  // namespace orvessa::app
