#include "framework/keyboard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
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

}  // namespace
}  // namespace orvessa::framework
