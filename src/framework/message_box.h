#pragma once

#include <QString>

namespace orvessa::framework {

// The plain modal message box: the message, one OK button and the given title. Returns once
// the user has dismissed it. Raises IOException when no box can be shown.
void MsgBox(const QString& message, const QString& title);

// The plain box with an empty title or, when no box can be shown, the system beep instead.
// Raises nothing.
void MsgBoxElseBeep(const QString& message);

// The system beep. Without a graphical application, the terminal's bell on standard error.
void Beep();

}  // namespace orvessa::framework
