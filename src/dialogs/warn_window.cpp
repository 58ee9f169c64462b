/*
 * Builds the warning dialog from a bold label and four hidden buttons, each of which closes the
 * window, and fills it on each call through InitWindow. InitWindow sizes the window to the message
 * using p_GetTextHeight, shows a button for each caption that is not empty, sets the default
 * button, beeps, and runs the dialog modally. The title is set when the window opens, from the
 * executable's display name and version. Pressing Escape closes the dialog as well.
 */
#include "dialogs/warn_window.h"

#include <cmath>

#include "dialogs/error_reporter.h"
#include "framework/application_info.h"
#include "framework/background_task.h"
#include "framework/exceptions.h"
#include "framework/message_box.h"
#include "framework/text/end_of_line.h"
#include "framework/text/fields.h"

namespace orvessa::dialogs {

using framework::Bind;
using framework::ControlEvent;
using framework::ControlKind;
using framework::kLockBottom;
using framework::kLockRight;

namespace {

const framework::WindowSettings kSettings{
    .width = 365,
    .height = 135,
    .minWidth = 310,
    .minHeight = 104,
    .title = "Attention!",
    .closeButton = false,
    .minimizeButton = true,
    .maximizeButton = false,
    .resizeable = false,
    .placement = framework::Placement::CentredOverOwner,
    .dialog = true,
};

// Locking the buttons to the right and bottom edges keeps them in the lower right corner when
// InitWindow changes the window's height.
constexpr unsigned kButtonLocks = kLockRight | kLockBottom;

const framework::ControlSpec kControls[] = {
    {.kind = ControlKind::Label,
     .name = "DoText",
     .left = 13,
     .top = 7,
     .width = 339,
     .height = 84,
     .text = "-",
     .fontSize = 12,
     .bold = true,
     .multiline = true,
     .locks = framework::kLockAll},
    {.kind = ControlKind::PushButton,
     .name = "Do1Btn",
     .left = 252,
     .top = 103,
     .width = 100,
     .height = 20,
     .text = "Do1",
     .fontSize = 11,
     .visible = false,
     .locks = kButtonLocks},
    {.kind = ControlKind::PushButton,
     .name = "Do2Btn",
     .left = 146,
     .top = 103,
     .width = 100,
     .height = 20,
     .text = "Do2",
     .fontSize = 11,
     .visible = false,
     .locks = kButtonLocks},
    {.kind = ControlKind::PushButton,
     .name = "Do3Btn",
     .left = 38,
     .top = 103,
     .width = 100,
     .height = 20,
     .text = "Do3",
     .fontSize = 11,
     .visible = false,
     .locks = kButtonLocks},
    {.kind = ControlKind::PushButton,
     .name = "Do4Btn",
     .left = -70,
     .top = 103,
     .width = 100,
     .height = 20,
     .text = "Do4",
     .fontSize = 11,
     .visible = false,
     .locks = kButtonLocks},
};

}  // namespace

WarnWindow::WarnWindow() {
  Build(kSettings, kControls,
        {Bind("Do1Btn", ControlEvent::Action, &WarnWindow::Do1Btn_Action),
         Bind("Do2Btn", ControlEvent::Action, &WarnWindow::Do2Btn_Action),
         Bind("Do3Btn", ControlEvent::Action, &WarnWindow::Do3Btn_Action),
         Bind("Do4Btn", ControlEvent::Action, &WarnWindow::Do4Btn_Action)});
}

QString WarningTitle(const QString& displayName, const QString& shortVersion) {
  // Only the display name up to its first '.' is kept. A name of "Orvessa.app" gives "Orvessa v.",
  // then the version, then " - Warning".
  return framework::NthField(displayName, ".", 1) + " v." + shortVersion + " - Warning";
}

void WarnWindow::Event_Open() {
  SetTitle(WarningTitle(framework::ExecutableDisplayName(), framework::ShortVersion()));
}

bool WarnWindow::Event_KeyDown(const QString& key) {
  // Character 27 is the Escape key; any other key goes unhandled.
  if (key == QChar(27)) Close();
  return false;
}

void WarnWindow::InitWindow(int defaultButton, const QString& message, const QString& caption1,
                            const QString& caption2, const QString& caption3) {
  try {
    // Each 45 characters of a line count as 18 pixels, plus 45 pixels for the buttons. A
    // 100-character line gives 3*18 + 45 = 99, which is below the 104 minimum, so the height is
    // 104. A 200-character line gives 5*18 + 45 = 135.
    const int needed = p_GetTextHeight(message, 18, 45) + 45;
    SetHeight(MinHeight() < needed ? needed : MinHeight());
    DoText()->setText(message);
    QPushButton* const buttons[] = {Do1Btn(), Do2Btn(), Do3Btn()};
    const QString* const captions[] = {&caption1, &caption2, &caption3};
    for (int k = 0; k < 3; ++k) {
      // A button whose caption is empty is skipped, so this call does not make it visible.
      if (captions[k]->isEmpty()) continue;
      buttons[k]->setText(*captions[k]);
      buttons[k]->setVisible(true);
    }
    // A defaultButton outside 1 to 3 sets no default button.
    if (defaultButton >= 1 && defaultButton <= 3) buttons[defaultButton - 1]->setDefault(true);
    framework::Beep();
    // ShowModal does not return until the dialog has closed.
    ShowModal();
  } catch (...) {
    UpdateProtocoll("Exception in WarnWin: InitWindow");
  }
}

int WarnWindow::p_GetTextHeight(const QString& text, int lineHeight, int charsPerLine) {
  try {
    // The throw is caught below and the method returns 0, so InitWindow then falls back to the
    // minimum height.
    if (charsPerLine < 1) throw framework::OutOfBoundsException("no characters per line");
    const QString eol = QString::fromLatin1(framework::kEndOfLine);
    const int lines = framework::CountFields(text, eol);
    int sum = 0;
    for (int i = 1; i <= lines; ++i) {
      const QString line = framework::NthField(text, eol, i);
      const auto wrapped =
          static_cast<int>(std::ceil(static_cast<double>(framework::Len(line)) / charsPerLine));
      sum += wrapped * lineHeight;
      // Runs the framework's background task once per line, so a long message does not stall it.
      framework::RuntimeBackgroundTask();
    }
    return sum;
  } catch (...) {
    // Any failure yields a height of 0 after the report, rather than passing the exception up to
    // InitWindow.
    UpdateProtocoll("EXception in String_GetTextHeight");
    return 0;
  }
}

}  // namespace orvessa::dialogs
