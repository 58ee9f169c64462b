/*
 * Builds the About window: a fixed-size dialog with no title-bar buttons, showing the about()
 * picture as its backdrop. Build binds the CloseTimer control's Action to CloseTimer_Action, which
 * closes the window when the timer fires, and a mouse press anywhere in the window closes it as
 * well.
 */
#include "dialogs/about_window.h"

#include "dialogs/project_pictures.h"

namespace orvessa::dialogs {

using framework::Bind;
using framework::ControlEvent;
using framework::ControlKind;

namespace {

const framework::WindowSettings kSettings{.width = 498,
                                          .height = 166,
                                          .minWidth = 64,
                                          .minHeight = 64,
                                          .title = "About Orvessa",
                                          .closeButton = false,
                                          .minimizeButton = false,
                                          .maximizeButton = false,
                                          .resizeable = false,
                                          .dialog = true};

const framework::ControlSpec kControls[] = {
    {.kind = ControlKind::Timer, .name = "CloseTimer", .value = 1, .maximum = 3000},
};

}  // namespace

AboutWindow::AboutWindow() {
  SetBackdrop(about());
  Build(kSettings, kControls,
        {Bind("CloseTimer", ControlEvent::Action, &AboutWindow::CloseTimer_Action)});
}

void AboutWindow::CloseTimer_Action(QTimer* sender) {
  // The timer is stopped before closing, so it cannot fire again on a window that is already
  // closed.
  sender->stop();
  Close();
}

bool AboutWindow::Event_MouseDown(int, int) {
  Close();
  return false;
}

}  // namespace orvessa::dialogs
