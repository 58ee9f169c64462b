#pragma once

class QWidget;

namespace orvessa::framework {

// The window that the program's dialogs, message boxes and choosers belong to: the window
// manager keeps them in front of it, and they open over it. Null while none is set, and while
// the one set is not shown, as before the program's main window opens.
QWidget* DialogOwner();
void SetDialogOwner(QWidget* window);

}  // namespace orvessa::framework
