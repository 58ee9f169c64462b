/*
 * Checks the About button with and without an About window already open. Clicking it must leave
 * the shared About window visible, modeless and with its close timer stopped. If one was open, it
 * must be that same window. Closing it and running deferred deletes must destroy it, so the next
 * row starts with none.
 */
#include <QPointer>

#include "dialogs/about_window.h"
#include "framework/window/shared_window.h"
#include "support/app/main_window_test_support.h"
#include "support/modal.h"

namespace orvessa::app {
namespace {

using dialogs::AboutWindow;
using framework::SharedWindow;
using test::MainWindowTest;

using MainWindowButtonsTest = MainWindowTest;

// Opened from the button, the About window stays until it is clicked: its timer is stopped,
// whatever About window there was before.
TEST_F(MainWindowButtonsTest, AboutShowsTheAboutWindowWithItsTimerStopped) {
  const struct {
    const char* what;
    bool openBefore;
  } rows[] = {
      {"no About window yet", false},
      {"one open with its timer running", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    QPointer<AboutWindow> before;
    if (row.openBefore) {
      // Shown this way, the window starts its close timer; the assertion confirms the timer runs
      // before the click.
      before = SharedWindow<AboutWindow>();
      before->Show();
      ASSERT_TRUE(before->CloseTimer()->isActive());
    }
    Click(Window().AboutBtn());
    QPointer<AboutWindow> about = SharedWindow<AboutWindow>();
    EXPECT_TRUE(about->isVisible());
    EXPECT_FALSE(about->isModal());
    EXPECT_FALSE(about->CloseTimer()->isActive());
    if (row.openBefore) {
      EXPECT_EQ(about, before) << "the same window, brought forward";
    }
    about->Close();
    // Close only schedules deletion. Running deferred deletes destroys the window so the QPointer
    // clears, and the next row finds no About window.
    test::ProcessDeferredDeletes();
    EXPECT_TRUE(about.isNull());
  }
}

}  // namespace
}  // namespace orvessa::app
