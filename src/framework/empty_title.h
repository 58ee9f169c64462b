#pragma once

class QWidget;

namespace orvessa::framework {

// Keeps the title bar of a window whose title is empty blank. On X11, Qt names such a window
// after the program in the property the window manager shows (_NET_WM_NAME); this empties it
// again. Call it after the window's native window exists and before it is shown; elsewhere it
// does nothing.
void ShowEmptyTitle(QWidget& window);

}  // namespace orvessa::framework
