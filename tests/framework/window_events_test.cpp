/*
 * Drives a shown SampleWindow through simulated clicks, keys, value changes, a handler that throws
 * and a running timer. Each case reads the window's events log, a list of strings that its
 * handlers append in the order they fire. Tests that check order clear the log first, so the open
 * events from SetUp are not counted.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <exception>

#include "framework/unhandled_exception.h"
#include "support/framework/window_test_window.h"
#include "support/modal.h"

namespace orvessa::test {
namespace {

class WindowEventsTest : public ::testing::Test {
 protected:
  void SetUp() override { window->Show(); }
  void TearDown() override {
    // The routine set in one test captures that test's locals by reference, so it is cleared
    // before those locals go out of scope.
    framework::SetUnhandledExceptionRoutine(nullptr);
    window->Close();
    ProcessDeferredDeletes();
  }
  SampleWindow* window = new SampleWindow;
};

TEST_F(WindowEventsTest, RaisesControlOpenEventsBeforeTheWindowsOwn) {
  // Takes the log up to and including Event_Open, so that only opening events are compared.
  const QStringList opening = window->events.mid(0, window->events.indexOf("Event_Open") + 1);
  EXPECT_TRUE(opening.contains("FormatMenue_Open"));
  EXPECT_LT(opening.indexOf("FormatMenue_Open"), opening.indexOf("Event_Open"));
  EXPECT_EQ(window->FormatMenue()->count(), 2);
}

TEST_F(WindowEventsTest, HandsEachBoundEventToItsMemberWithTheControl) {
  window->events.clear();
  QTest::mouseClick(window->OkBtn(), Qt::LeftButton);
  // SizeCB starts checked, so one click on it logs the unchecked value 0.
  QTest::mouseClick(window->SizeCB(), Qt::LeftButton, {}, QPoint(4, 10));
  window->FormatMenue()->setCurrentIndex(1);
  window->NameField()->setText("800");
  EXPECT_EQ(window->events, QStringList({"OkBtn_Action OK", "SizeCB_Action 0",
                                         "FormatMenue_Change JPG", "NameField_TextChange 800"}));
}

TEST_F(WindowEventsTest, GivesTheWindowItsKeysAndPressesTheDefaultButtonOnReturn) {
  window->events.clear();
  PressKey(*window, Qt::Key_Escape);
  PressKey(*window, Qt::Key_Return);
  // Escape reaches the window's own key handler first, logged with key code 27.
  EXPECT_EQ(window->events.value(0), "Event_KeyDown 27");
  EXPECT_TRUE(window->events.contains("OkBtn_Action OK"));
}

TEST_F(WindowEventsTest, GivesTheWindowTheClicksOnItsBackground) {
  window->events.clear();
  // Point (150,45) lies right of SizeCB and above TabPanel1, so no control takes the click.
  QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(150, 45));
  EXPECT_EQ(window->events, QStringList({"Event_MouseDown 150,45"}));
}

TEST_F(WindowEventsTest, PassesAHandlersExceptionToTheUnhandledExceptionRoutine) {
  QString caught;
  framework::SetUnhandledExceptionRoutine([&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& error) {
      caught = error.what();
    }
  });
  // The flag makes the OK handler throw. The exception must reach the routine set above rather
  // than escape the event loop.
  window->throwInOk = true;
  QTest::mouseClick(window->OkBtn(), Qt::LeftButton);
  EXPECT_EQ(caught, "handler failed");
}

TEST_F(WindowEventsTest, FiresATimerControlUntilTheWindowCloses) {
  window->TickTimer()->start();
  ASSERT_TRUE(WaitUntil([&] { return window->events.contains("TickTimer_Action"); }));
  // The pointer is taken before Close. It stays valid here because the window is only deleted by
  // the deferred deletes in TearDown.
  QTimer* timer = window->TickTimer();
  window->Close();
  EXPECT_FALSE(timer->isActive());
}

}  // namespace
}  // namespace orvessa::test
