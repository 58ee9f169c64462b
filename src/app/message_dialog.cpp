/*
 * Shows a message through the shared warning window, with the caption as given.
 */
#include "app/message_dialog.h"

#include "dialogs/warn_window.h"
#include "framework/window/shared_window.h"

namespace orvessa::app {

void ShowMessageDialog(const QString& message, const QString& caption) {
  framework::SharedWindow<dialogs::WarnWindow>()->InitWindow(1, message, caption, "", "");
}

}  // namespace orvessa::app
