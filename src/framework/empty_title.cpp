/*
 * Empties a titleless window's _NET_WM_NAME on X11. It interns the property and UTF8_STRING atoms
 * over Qt's own xcb connection, then replaces the property with a zero-length value. On any other
 * platform, or when the connection or an atom is missing, it returns without changing anything.
 */
#include "framework/empty_title.h"

#include <QGuiApplication>
#include <QWidget>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace orvessa::framework {

#if QT_CONFIG(xcb)
namespace {

// Waits for the server's reply, which xcb allocates with malloc and which is freed here;
// XCB_ATOM_NONE stands for a failed request.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (reply == nullptr) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

}  // namespace
#endif

void ShowEmptyTitle(QWidget& window) {
  if (!window.windowTitle().isEmpty()) return;
#if QT_CONFIG(xcb)
  // Other platforms may speak to an X server too (offscreen does, for OpenGL), but their
  // windows are not X windows.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return;
  const xcb_atom_t name = Atom(connection, "_NET_WM_NAME");
  const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");
  if (name == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE) return;
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                      name, utf8, 8, 0, nullptr);
  xcb_flush(connection);
#endif
}

}  // namespace orvessa::framework
