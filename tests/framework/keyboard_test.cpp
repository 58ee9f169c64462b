#include "framework/keyboard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

namespace orvessa::framework {
namespace {

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Keyboard::Watch();
    Keyboard::Watch();
    field_ = new QLineEdit(&window_);
    window_.show();
    field_->setFocus();
    Send(QEvent::KeyRelease, Qt::Key_Escape);
  }

  void TearDown() override { Send(QEvent::KeyRelease, Qt::Key_Escape); }

  // `stamp` is the window system's time of the event in milliseconds; Qt's own synthetic
  // events carry none (0).
  void Send(QEvent::Type type, int key, bool autoRepeat = false, ulong stamp = 0) {
    SendTo(field_, type, key, autoRepeat, stamp);
  }

  static void SendTo(QWidget* to, QEvent::Type type, int key, bool autoRepeat, ulong stamp) {
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    event.setTimestamp(stamp);
    QApplication::sendEvent(to, &event);
  }

  static bool EscapeDown() { return Keyboard::AsyncKeyDown(kEscapeKeyCode); }

  QWidget window_;
  QLineEdit* field_ = nullptr;
};

TEST_F(KeyboardTest, EscapeIsDownFromItsPressUntilItsRealRelease) {
  EXPECT_FALSE(EscapeDown());
  Send(QEvent::KeyPress, Qt::Key_Escape);
  EXPECT_TRUE(EscapeDown());
  Send(QEvent::KeyRelease, Qt::Key_Escape, /*autoRepeat=*/true);
  Send(QEvent::KeyPress, Qt::Key_Escape, /*autoRepeat=*/true);
  EXPECT_TRUE(EscapeDown()) << "auto-repeat while the key is held";
  Send(QEvent::KeyRelease, Qt::Key_Escape);
  EXPECT_FALSE(EscapeDown());
}

TEST_F(KeyboardTest, OtherKeysNeitherCountNorReleaseEscape) {
  Send(QEvent::KeyPress, Qt::Key_A);
  EXPECT_FALSE(EscapeDown());
  EXPECT_FALSE(Keyboard::AsyncKeyDown(0)) << "key code 0 is A on the platform; it is not followed";
  Send(QEvent::KeyPress, Qt::Key_Escape);
  Send(QEvent::KeyRelease, Qt::Key_A);
  EXPECT_TRUE(EscapeDown());
  EXPECT_FALSE(Keyboard::AsyncKeyDown(kEscapeKeyCode + 1));
}

TEST_F(KeyboardTest, LosingTheKeyboardToAnotherProgramReleasesEscape) {
  Send(QEvent::KeyPress, Qt::Key_Escape);
  QEvent deactivate(QEvent::ApplicationDeactivate);
  QApplication::sendEvent(qApp, &deactivate);
  EXPECT_FALSE(EscapeDown());
}

TEST_F(KeyboardTest, CountsEachPressOnceWhenItBegins) {
  const unsigned before = Keyboard::EscapePresses();
  Send(QEvent::KeyPress, Qt::Key_Escape, /*autoRepeat=*/true);
  EXPECT_EQ(Keyboard::EscapePresses(), before) << "a repeat of a press never seen";
  Send(QEvent::KeyPress, Qt::Key_Escape);
  Send(QEvent::KeyPress, Qt::Key_Escape, /*autoRepeat=*/true);
  Send(QEvent::KeyPress, Qt::Key_Escape);
  EXPECT_EQ(Keyboard::EscapePresses(), before + 1) << "one press, still held";
  Send(QEvent::KeyRelease, Qt::Key_Escape);
  Send(QEvent::KeyPress, Qt::Key_Escape);
  EXPECT_EQ(Keyboard::EscapePresses(), before + 2);
}

// Counts the presses of Escape that reach a widget.
class PressCounter : public QObject {
 public:
  explicit PressCounter(QObject* watched) { watched->installEventFilter(this); }
  int presses = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      ++presses;
    }
    return false;
  }
};

// The X server sends each repeat of a held key as a release and a press stamped alike; Qt marks
// only some of those pairs. A pair is a repeat however it is marked, and no window sees its
// press; a press that comes later than a hand could let go and press again is a new one.
TEST_F(KeyboardTest, AReleaseAndAPressStampedAlikeAreARepeat) {
  const struct {
    const char* what;
    ulong release, press;
    bool marked;
    bool repeat;
  } rows[] = {
      {"stamped alike, unmarked", 2660, 2660, false, true},
      {"stamped alike, marked", 2700, 2700, true, true},
      {"a millisecond apart", 2740, 2741, false, true},
      {"a new press 90 ms after the release", 3000, 3090, false, false},
      {"unstamped synthetic events", 0, 0, false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Send(QEvent::KeyPress, Qt::Key_Escape, false, 1000);
    const unsigned presses = Keyboard::EscapePresses();
    PressCounter seen(field_);
    Send(QEvent::KeyRelease, Qt::Key_Escape, row.marked, row.release);
    Send(QEvent::KeyPress, Qt::Key_Escape, row.marked, row.press);
    EXPECT_TRUE(EscapeDown());
    EXPECT_EQ(Keyboard::EscapePresses(), presses + (row.repeat ? 0 : 1));
    EXPECT_EQ(seen.presses, row.repeat ? 0 : 1);
    Send(QEvent::KeyRelease, Qt::Key_Escape, false, row.press + 500);
    EXPECT_FALSE(EscapeDown());
  }
}

// A platform message box closes on any Escape press it gets: an error box that opens while the
// user holds Escape to stop a batch must stay through the key's repeats.
TEST_F(KeyboardTest, AMessageBoxOpenedWhileEscapeIsHeldStaysThroughItsRepeats) {
  Send(QEvent::KeyPress, Qt::Key_Escape, false, 5000);
  QMessageBox box;
  box.setStandardButtons(QMessageBox::Ok);
  bool stayed = false;
  QTimer::singleShot(0, &box, [&] {
    QWidget* to = box.focusWidget() != nullptr ? box.focusWidget() : &box;
    for (ulong stamp = 5660; stamp < 6000; stamp += 40) {
      SendTo(to, QEvent::KeyRelease, Qt::Key_Escape, false, stamp);
      SendTo(to, QEvent::KeyPress, Qt::Key_Escape, false, stamp);
    }
    stayed = box.isVisible();
    SendTo(to, QEvent::KeyRelease, Qt::Key_Escape, false, 6010);
    SendTo(to, QEvent::KeyPress, Qt::Key_Escape, false, 6200);
    if (box.isVisible()) box.done(0);
  });
  EXPECT_EQ(box.exec(), QMessageBox::Ok) << "closed by the new press as by its button";
  EXPECT_TRUE(stayed);
}

// A chooser or a message in front takes Escape for itself; the windows beneath must not see
// the key held, not even while it stays down after the modal window closed.
TEST_F(KeyboardTest, APressThatBeganInAModalWindowIsNotHeldForTheWindowsBeneath) {
  QDialog modal;
  bool heldWhileModal = true;
  QTimer::singleShot(0, &modal, [&] {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&modal, &press);
    heldWhileModal = EscapeDown();
  });
  modal.exec();
  EXPECT_FALSE(heldWhileModal);
  Send(QEvent::KeyPress, Qt::Key_Escape, /*autoRepeat=*/true);
  EXPECT_FALSE(EscapeDown()) << "the same press, repeating after the modal window closed";
  Send(QEvent::KeyRelease, Qt::Key_Escape);
  Send(QEvent::KeyPress, Qt::Key_Escape);
  EXPECT_TRUE(EscapeDown()) << "a new press beneath no modal window";
}

}  // namespace
}  // namespace orvessa::framework
