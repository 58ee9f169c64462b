#include "framework/keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QObject>

namespace orvessa::framework {

namespace {

struct EscapeState {
  bool down = false;
  bool heldBeneathModal = false;
  unsigned presses = 0;
};

EscapeState escape;

// One key event passes the filter once for every object on its way (window, focus widget,
// parents), so only changes of the state count, never the number of events. Auto-repeated
// presses and releases come while the key is still held and change nothing.
class EscapeFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
        if (IsEscape(event) && !escape.down && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
          escape.down = true;
          ++escape.presses;
          escape.heldBeneathModal = QApplication::activeModalWidget() == nullptr;
        }
        break;
      case QEvent::KeyRelease:
        if (IsEscape(event) && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) Release();
        break;
      case QEvent::ApplicationDeactivate:
        // A release while another program has the keyboard never reaches us.
        Release();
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
  static void Release() {
    escape.down = false;
    escape.heldBeneathModal = false;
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
  return keyCode == kEscapeKeyCode && escape.heldBeneathModal;
}

unsigned Keyboard::EscapePresses() {
  return escape.presses;
}

}  // namespace orvessa::framework
