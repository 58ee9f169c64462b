#pragma once

#include <QString>

namespace orvessa::dialogs {

// The shared message dialog with its one default button, modal; returns once it has closed.
void ShowMessageDialog(const QString& message, const QString& caption = "OK");

}  // namespace orvessa::dialogs
