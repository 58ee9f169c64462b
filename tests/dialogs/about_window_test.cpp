#include "dialogs/about_window.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

#include "dialogs/project_pictures.h"
#include "framework/dialog_owner.h"
#include "framework/window/shared_window.h"
#include "support/dialogs/resources_fixture.h"
#include "support/modal.h"

namespace orvessa::test {
namespace {

using dialogs::AboutWindow;
using framework::SharedWindow;

class AboutWindowTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (!window.isNull()) window->Close();
    ProcessDeferredDeletes();
  }
  ResourcesFolderFor resources{CommittedResources()};
  QPointer<AboutWindow> window = SharedWindow<AboutWindow>();
};

TEST_F(AboutWindowTest, IsTheAboutPictureInAFixedWindowWithARunningTimer) {
  EXPECT_EQ(window->Title(), "About Orvessa");
  EXPECT_EQ(window->size(), QSize(498, 166));
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  EXPECT_FALSE(window->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                                        Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(window->CloseTimer()->isActive());
  EXPECT_TRUE(window->CloseTimer()->isSingleShot());
  EXPECT_EQ(window->CloseTimer()->interval(), 3000);

  window->Show();
  const QImage shown = window->grab().toImage();
  EXPECT_EQ(shown.pixel(10, 10), dialogs::about().Image().pixel(10, 10));
  EXPECT_EQ(shown.pixel(300, 90), dialogs::about().Image().pixel(300, 90));
}

TEST_F(AboutWindowTest, ShownModallyItClosesOnItsTimerAndTheCallReturns) {
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    ADD_FAILURE() << "the timer did not close the window";
    window->Close();
  });
  watchdog.start(15000);
  window->ShowModal();
  EXPECT_TRUE(watchdog.isActive());
  EXPECT_TRUE(window->IsClosed());
}

TEST_F(AboutWindowTest, AClickAnywhereClosesItAndItsTimerGoesWithIt) {
  window->Show();
  QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(480, 150));
  EXPECT_TRUE(window->IsClosed());
  EXPECT_FALSE(window->CloseTimer()->isActive());
}

TEST_F(AboutWindowTest, WithItsTimerStoppedOnlyAClickClosesIt) {
  window->Show();
  window->CloseTimer()->setInterval(20);
  SharedWindow<AboutWindow>()->CloseTimer()->stop();
  EXPECT_FALSE(WaitUntil([&] { return window->IsClosed(); }, 300ms));
  QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(window->IsClosed());
}

TEST_F(AboutWindowTest, OneAtATimeAndANewOneWithARunningTimerAfterClose) {
  window->Show();
  window->CloseTimer()->stop();
  EXPECT_EQ(SharedWindow<AboutWindow>(), window.data());
  EXPECT_FALSE(SharedWindow<AboutWindow>()->CloseTimer()->isActive());

  window->Close();
  AboutWindow* next = SharedWindow<AboutWindow>();
  EXPECT_NE(next, window.data());
  EXPECT_TRUE(next->CloseTimer()->isActive());
  next->Close();
}

// Shown modally or not, the window is a dialog of the dialog owner.
TEST_F(AboutWindowTest, BelongsToTheDialogOwner) {
  QWidget owner;
  owner.show();
  framework::SetDialogOwner(&owner);
  window->Show();
  EXPECT_EQ(window->windowType(), Qt::Dialog);
  EXPECT_EQ(window->windowHandle()->transientParent(), owner.windowHandle());
  framework::SetDialogOwner(nullptr);
}

// Exits 0 when an About window made without its picture has its full size, a running timer and
// nothing but its own background; otherwise names what it saw and exits 1.
[[noreturn]] void ShowWithoutThePictureAndExit() {
  ResourcesFolderFor nowhere("/nonexistent/orvessa/resources");
  auto* window = new AboutWindow;
  window->Show();
  const QImage shown = window->grab().toImage();
  const QRgb background = window->palette().color(QPalette::Window).rgb();
  int pictured = 0;
  for (int y = 0; y < shown.height(); y += 3) {
    for (int x = 0; x < shown.width(); x += 3) pictured += shown.pixel(x, y) != background;
  }
  const bool fullSize = window->size() == QSize(498, 166);
  const bool timing = window->CloseTimer()->isActive();
  std::fprintf(stderr, "%dx%d, timer %s, %d sampled pixels not the background\n", window->width(),
               window->height(), timing ? "running" : "stopped", pictured);
  std::_Exit(fullSize && timing && pictured == 0 ? 0 : 1);
}

// A picture once loaded is kept for the rest of the run, so the window without its picture is
// seen in a program that never loaded it: the threadsafe style starts this test program anew,
// and runs only this test in it.
TEST(AboutWindowWithoutPictureTest, OpensEmptyAtItsFullSize) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ShowWithoutThePictureAndExit(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace orvessa::test
