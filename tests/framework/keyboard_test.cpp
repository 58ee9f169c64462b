#include "framework/keyboard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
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

  void Send(QEvent::Type type, int key, bool autoRepeat = false) {
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(field_, &event);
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
