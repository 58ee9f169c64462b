#include "framework/keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QObject>

namespace orvessa::framework {

namespace {

// The X server stamps both halves of a repeat with the same time; no hand lets go of a key and
// presses it again within this many milliseconds.
constexpr unsigned long kRepeatPairMs = 2;

struct EscapeState {
  bool down = false;
  bool heldBeneathModal = false;
  unsigned presses = 0;
  unsigned unmodalPresses = 0;
  // The last release that the window system stamped (0: none since the last press) and the
  // state it ended: a press that turns out to be its repeat brings that state back.
  unsigned long releaseStamp = 0;
  bool heldBeneathModalBeforeRelease = false;
};

EscapeState escape;

// One key event passes the filter once for every object on its way (window, focus widget,
// parents), so only changes of the state count, never the number of events.
class EscapeFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
        if (IsEscape(event)) return Press(*static_cast<QKeyEvent*>(event));
        break;
      case QEvent::KeyRelease:
        if (IsEscape(event)) return Release(*static_cast<QKeyEvent*>(event));
        break;
      case QEvent::ApplicationDeactivate:
        // A release while another program has the keyboard never reaches us.
        Forget();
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

  static bool RepeatsTheLastRelease(const QKeyEvent& press) {
    return escape.releaseStamp != 0 && press.timestamp() >= escape.releaseStamp &&
           press.timestamp() - escape.releaseStamp <= kRepeatPairMs;
  }

  // True when the press is a repeat: it changes nothing and no window sees it.
  static bool Press(const QKeyEvent& press) {
    if (press.isAutoRepeat()) return true;
    if (RepeatsTheLastRelease(press)) {
      escape.down = true;
      escape.heldBeneathModal = escape.heldBeneathModalBeforeRelease;
      escape.releaseStamp = 0;
      return true;
    }
    if (!escape.down) {
      escape.down = true;
      escape.heldBeneathModal = QApplication::activeModalWidget() == nullptr;
      escape.releaseStamp = 0;
      ++escape.presses;
      if (escape.heldBeneathModal) ++escape.unmodalPresses;
    }
    return false;
  }

  // A marked release is half of a marked repeat and goes no further; any other release lets
  // the key go, until a press shows it to have been half of a repeat after all.
  static bool Release(const QKeyEvent& release) {
    if (release.isAutoRepeat()) return true;
    if (escape.down) {
      escape.heldBeneathModalBeforeRelease = escape.heldBeneathModal;
      escape.releaseStamp = release.timestamp();
    }
    escape.down = false;
    escape.heldBeneathModal = false;
    return false;
  }

  static void Forget() {
    escape.down = false;
    escape.heldBeneathModal = false;
    escape.releaseStamp = 0;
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

unsigned Keyboard::UnmodalEscapePresses() {
  return escape.unmodalPresses;
}

}  // namespace orvessa::framework
