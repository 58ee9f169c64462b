/*
 * Shows a message in the one shared WarnWindow, with a single button labelled by the caption,
 * which is also the default button.
 */
#include "dialogs/message_dialog.h"

#include "dialogs/warn_window.h"
#include "framework/window/shared_window.h"

namespace orvessa::dialogs {

void ShowMessageDialog(const QString& message, const QString& caption) {
  framework::SharedWindow<WarnWindow>()->InitWindow(1, message, caption, "", "");
}

}  // namespace orvessa::dialogs
