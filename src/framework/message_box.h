#pragma once

#include <QString>

namespace orvessa::framework {

// The plain modal message box: the message, one OK button and the given title. Returns once
// the user has dismissed it. Raises IOException when no box can be shown.
void MsgBox(const QString& message, const QString& title);

// The system beep.
void Beep();

}  // namespace orvessa::framework
