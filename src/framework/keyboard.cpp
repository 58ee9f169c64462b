#include "framework/keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QObject>

namespace orvessa::framework {

namespace {

bool escapeDown = false;

// One key event passes the filter once for every object on its way (window, focus widget,
// parents), so only changes of the state count, never the number of events. Auto-repeated
// releases come while the key is still held and are passed over.
class EscapeFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
        if (IsEscape(event)) escapeDown = true;
        break;
      case QEvent::KeyRelease:
        if (IsEscape(event) && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
          escapeDown = false;
        }
        break;
      case QEvent::ApplicationDeactivate:
        // A release while another program has the keyboard never reaches us.
        escapeDown = false;
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  static bool IsEscape(QEvent* event) {
    return static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
  }
};

}  // namespace

void Keyboard::Watch() {
  static bool watching = false;
  if (watching) return;
  qApp->installEventFilter(new EscapeFilter(qApp));
  watching = true;
}

bool Keyboard::AsyncKeyDown(int keyCode) {
  return keyCode == kEscapeKeyCode && escapeDown;
}

}  // namespace orvessa::framework
