/*
 * Checks that a built SampleWindow takes its stored title, size, flags and attributes, and places
 * each control with its text and initial state. It also checks that page controls appear only on
 * their tab page, that controls are found by name and type, and that edge-locked controls move
 * when the height changes. Each test makes its own window. TearDown closes it and then runs
 * deferred deletes, because the window deletes itself on close.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTabBar>
#include <functional>

#include "framework/window/tab_panel.h"
#include "support/framework/window_test_window.h"
#include "support/modal.h"

namespace orvessa::test {
namespace {

// Maps the control's origin into window coordinates, so controls nested inside tab pages compare
// against the same coordinates as top-level ones.
QRect PlaceInWindow(const QWidget& window, const QWidget& control) {
  return QRect(control.mapTo(&window, QPoint(0, 0)), control.size());
}

class WindowBuildTest : public ::testing::Test {
 protected:
  void TearDown() override {
    window->Close();
    ProcessDeferredDeletes();
  }
  // Never deleted directly, because Close and the deferred deletion in TearDown free it.
  SampleWindow* window = new SampleWindow;
};

TEST_F(WindowBuildTest, AppliesTheStoredWindowValues) {
  EXPECT_EQ(window->Title(), "Sample");
  EXPECT_EQ(window->size(), QSize(300, 200));
  // A fixed size is shown by equal minimum and maximum sizes.
  EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "a window that is not resizeable";
  EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
}

TEST_F(WindowBuildTest, PlacesEachControlWithItsTextAndFirstState) {
  // Visibility is only meaningful once the window is shown.
  window->Show();
  struct Expected {
    QWidget* control;
    QRect place;
    QString text;
    bool enabled;
    bool visible;
  };
  const Expected rows[] = {
      {window->TabPanel1(), {10, 60, 280, 100}, "", true, true},
      {window->NameText(), {20, 100, 80, 20}, window->NameText()->text(), true, true},
      {window->NameField(), {10, 10, 150, 20}, window->NameField()->text(), true, true},
      {window->SizeCB(), {10, 35, 80, 20}, window->SizeCB()->text(), true, true},
      {window->FormatMenue(), {170, 10, 100, 20}, "", true, false},
      {window->OkBtn(), {190, 170, 100, 20}, window->OkBtn()->text(), true, true},
  };
  // SCOPED_TRACE names the control, so a failing row can be told apart from the others.
  for (const Expected& row : rows) {
    SCOPED_TRACE(row.control->objectName().toStdString());
    EXPECT_EQ(PlaceInWindow(*window, *row.control), row.place);
    EXPECT_EQ(row.control->isEnabled(), row.enabled);
    // isVisibleTo asks whether the control would show with the window, so FormatMenue can be
    // expected hidden while its window is shown.
    EXPECT_EQ(row.control->isVisibleTo(window), row.visible);
  }
  EXPECT_EQ(window->NameText()->text(), "Name:");
  EXPECT_EQ(window->NameText()->font().pointSize(), 8) << "11 pixels at 72 to the inch";
  EXPECT_EQ(window->NameField()->text(), "1024");
  EXPECT_EQ(window->SizeCB()->text(), "Set Size:");
  EXPECT_TRUE(window->SizeCB()->isChecked());
  EXPECT_EQ(window->OkBtn()->text(), "OK");
  EXPECT_TRUE(window->OkBtn()->isDefault());
  EXPECT_FALSE(window->TickTimer()->isActive()) << "mode 0 leaves a timer off";
}

TEST_F(WindowBuildTest, ShowsAPageControlOnlyWhileItsPageIsSelected) {
  window->Show();
  framework::TabPanel* panel = window->TabPanel1();
  EXPECT_EQ(panel->TabBar()->tabText(0), "First");
  EXPECT_EQ(panel->TabBar()->tabText(1), "Second");
  EXPECT_EQ(panel->Value(), 0);
  EXPECT_TRUE(window->NameText()->isVisible());
  // BatchBtn sits on the second page, so it stays hidden while page 0 is selected.
  EXPECT_FALSE(window->BatchBtn()->isVisible());

  // Selecting page 1 must hide the first page's controls and show the second page's controls.
  panel->SetValue(1);
  EXPECT_FALSE(window->NameText()->isVisible());
  EXPECT_TRUE(window->BatchBtn()->isVisible());
  EXPECT_FALSE(window->BatchBtn()->isEnabled());
  EXPECT_EQ(PlaceInWindow(*window, *window->BatchBtn()), QRect(150, 120, 100, 20));
}

TEST_F(WindowBuildTest, FindsControlsByNameAndKindOnly) {
  EXPECT_EQ(window->Control<QPushButton>("OkBtn"), window->OkBtn());
  // A control on a tab page is still found by its name from the window.
  EXPECT_EQ(window->Control<QLabel>("NameText"), window->NameText()) << "found on its page";
  EXPECT_THROW(window->Control<QPushButton>("NoSuchBtn"), framework::NilObjectException);
  // A control with the right name but the wrong type throws just as a missing name does.
  EXPECT_THROW(window->Control<QCheckBox>("OkBtn"), framework::NilObjectException);
}

TEST_F(WindowBuildTest, FindsTheControlThatNowBearsTheNameAfterAnEarlierLookup) {
  // The lookup must reflect both ways a name can stop applying to a control: deletion and
  // renaming.
  const std::function<void(QLabel&)> changes[] = {
      [](QLabel& label) { delete &label; },
      [](QLabel& label) { label.setObjectName("OtherText"); },
  };
  for (const auto& change : changes) {
    auto* first = new QLabel(window);
    first->setObjectName("ExtraText");
    // This first lookup comes before the change, so a later lookup must not keep returning this
    // label.
    ASSERT_EQ(window->Control<QLabel>("ExtraText"), first);
    change(*first);
    EXPECT_THROW(window->Control<QLabel>("ExtraText"), framework::NilObjectException);
    auto* second = new QLabel(window);
    second->setObjectName("ExtraText");
    EXPECT_EQ(window->Control<QLabel>("ExtraText"), second);
    // Deleting the second label leaves no "ExtraText" for the next pass; in the rename pass, the
    // first label lives on as "OtherText" until the window is deleted.
    delete second;
  }
}

TEST_F(WindowBuildTest, KeepsLockedControlsAtTheirEdgesWhenTheHeightChanges) {
  // The window grows by 60 from 200, so OkBtn moves from y 170 to 230 and stays 10 pixels above
  // the bottom (260 - 230 - 20). NameField keeps its top position.
  window->SetHeight(260);
  EXPECT_EQ(window->Height(), 260);
  EXPECT_EQ(window->OkBtn()->geometry(), QRect(190, 230, 100, 20));
  EXPECT_EQ(window->NameField()->geometry(), QRect(10, 10, 150, 20));
  // Changing the height in code must leave the window fixed in size.
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
}

}  // namespace
}  // namespace orvessa::test
