#pragma once

#include <QString>

namespace orvessa::dialogs {

// Shows the text in a plain modal message box with one OK button and an empty title, and
// returns once the user has dismissed it. When no box can be shown, the system beep sounds.
void UpdateProtocoll(const QString& message);

}  // namespace orvessa::dialogs
