/*
 * Covers ShowModal, which blocks until the window is closed and returns at once for an already
 * closed window, and SharedWindow, which hands back one open instance until it closes and then
 * makes a new one. A QPointer is used throughout so the tests can tell when a closed window has
 * deleted itself.
 */
#include <gtest/gtest.h>

#include <QPointer>

#include "framework/window/shared_window.h"
#include "support/framework/window_test_window.h"
#include "support/modal.h"

namespace orvessa::test {
namespace {

TEST(WindowShowTest, ShowModalReturnsOnceTheWindowHasClosed) {
  QPointer<SampleWindow> window = new SampleWindow;
  bool wasModal = false;
  // The callback runs inside ShowModal's wait. Without the Close, ShowModal would not return.
  AnswerNextModal([&](QWidget& modal) {
    wasModal = &modal == window;
    ClickButton(modal, "OK");  // the button's handler does not close; the user closes it then
    window->Close();
  });
  window->ShowModal();
  EXPECT_TRUE(wasModal);
  ASSERT_FALSE(window.isNull());
  EXPECT_TRUE(window->IsClosed());
  EXPECT_TRUE(window->events.contains("OkBtn_Action OK"));
  ProcessDeferredDeletes();
  EXPECT_TRUE(window.isNull()) << "a closed window deletes itself";
}

TEST(WindowShowTest, ShowModalOfAClosedWindowReturnsAtOnce) {
  QPointer<SampleWindow> window = new SampleWindow;
  window->Close();
  // Without the early return this call would wait for a close that can never come.
  window->ShowModal();
  EXPECT_TRUE(window->IsClosed());
  ProcessDeferredDeletes();
}

TEST(WindowShowTest, SharedWindowIsReusedWhileOpenAndMadeAnewAfterClose) {
  SampleWindow* first = framework::SharedWindow<SampleWindow>();
  first->Show();
  EXPECT_EQ(framework::SharedWindow<SampleWindow>(), first);
  first->Close();
  SampleWindow* second = framework::SharedWindow<SampleWindow>();
  // A new window is made as soon as the first is closed, before its deferred deletion has run.
  EXPECT_NE(second, first);
  EXPECT_FALSE(second->IsClosed());
  ProcessDeferredDeletes();
  // Running the deferred deletion of the first window must not reset the shared instance to it.
  EXPECT_EQ(framework::SharedWindow<SampleWindow>(), second);
  second->Close();
  ProcessDeferredDeletes();
}

}  // namespace
}  // namespace orvessa::test
