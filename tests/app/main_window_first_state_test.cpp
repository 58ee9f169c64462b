/*
 * Checks the main window as it first opens. This covers its fixed size and title bar buttons, and
 * each control's class, place, caption, enabled state, page and visibility taken from the table
 * kRows. It also covers the popups' rows and first choices, the empty run state, parts of the
 * focus chain, and the shared accessor. Places are measured from the top of the content area below
 * the menu bar. One-line labels may be wider than stored where the desktop font needs it. Every
 * other control must match its stored rectangle exactly.
 */
#include <QCheckBox>
#include <QLabel>
#include <QMenuBar>
#include <QTabBar>

#include "support/app/main_window_test_support.h"

namespace orvessa::app {
namespace {

using test::MainWindowTest;

// One expected control, found by object name. `kind` is a class name as QObject::inherits takes
// it. `place` is relative to the content area below the menu bar. `page` is 0 off the tab panel, 1
// for the first page and 2 for the second. `visible` means visible when its page is shown.
struct ControlRow {
  const char* name;
  const char* kind;
  QRect place;
  QString text;
  int page;
  bool enabled;
  bool visible;
};

// Rows whose `visible` is false, QualityMenue and QualityText, must stay hidden even on the page
// that is shown. Page 2 rows are hidden at first because page 1 is the one shown.
const ControlRow kRows[] = {
    {"TabPanel1", "orvessa::framework::TabPanel", {12, 193, 428, 202}, "", 0, true, true},
    {"StaticText1", "QLabel", {22, 233, 111, 20}, "Source Directory:", 2, true, true},
    {"SourceDirectoryField", "QLineEdit", {22, 255, 317, 20}, "", 2, true, true},
    {"SourceDirSelectBtn", "QPushButton", {344, 254, 86, 22}, "Select...", 2, true, true},
    {"StaticText2", "QLabel", {22, 279, 111, 20}, "Target Directory:", 2, true, true},
    {"TargetDirectoryField", "QLineEdit", {22, 301, 317, 20}, "", 2, true, true},
    {"TargetDirSelectBtn", "QPushButton", {344, 300, 86, 22}, "Select...", 2, false, true},
    {"StatusBar", "QProgressBar", {22, 328, 408, 16}, "", 2, true, true},
    {"StaticText3", "QLabel", {22, 233, 111, 20}, "Source File:", 1, true, true},
    {"SourceFileField", "QLineEdit", {22, 257, 317, 20}, "", 1, true, true},
    {"SourceFileSelectBtn", "QPushButton", {344, 256, 86, 22}, "Select...", 1, true, true},
    {"StatusText", "QLabel", {22, 341, 408, 20}, "-", 2, true, true},
    {"ConvertSingleBtn", "QPushButton", {279, 324, 151, 20}, "Convert", 1, false, true},
    {"ConvertBatchBtn", "QPushButton", {279, 365, 151, 20}, "Batch Convert", 2, false, true},
    {"StaticText4",
     "QLabel",
     {22, 284, 408, 20},
     "The converted file will be created in the same directory as the source file.",
     1,
     true,
     true},
    {"QuitBtn", "QPushButton", {344, 444, 96, 20}, "Quit", 0, true, true},
    {"AboutBtn", "QPushButton", {12, 443, 69, 22}, "About", 0, true, true},
    {"FormatMenue", "QComboBox", {150, 35, 104, 20}, "PNG", 0, true, true},
    {"StaticText311",
     "QLabel",
     {19, 5, 229, 20},
     "Files without extension will be skipped.",
     0,
     true,
     true},
    {"QualityMenue", "QComboBox", {317, 35, 96, 20}, "Good", 0, true, false},
    {"QualityText", "QLabel", {268, 35, 45, 20}, "Quality:", 0, true, false},
    {"SizeMenue", "QComboBox", {90, 69, 104, 20}, "Width", 0, false, true},
    {"SizeCB", "QCheckBox", {16, 69, 66, 20}, "Set Size:", 0, true, true},
    {"SizeField", "QLineEdit", {235, 69, 66, 20}, "1024", 0, false, true},
    {"SizepxText", "QLabel", {310, 69, 120, 20}, "px. (maintain prop.)", 0, false, true},
    {"SizeToText", "QLabel", {201, 69, 20, 20}, "to:", 0, false, true},
    {"MirrorCB", "QCheckBox", {16, 101, 66, 20}, "Mirror:", 0, true, true},
    {"MirrorMenue", "QComboBox", {90, 101, 148, 20}, "Horizontal", 0, false, true},
    {"RotateCB", "QCheckBox", {16, 133, 66, 20}, "Rotate:", 0, true, true},
    {"RotateMenue", "QComboBox", {90, 133, 148, 20}, QString::fromUtf8("90\u00b0"), 0, false, true},
    {"RotateHWCB",
     "QCheckBox",
     {291, 133, 67, 20},
     QString::fromUtf8("if h\u2265w"),
     0,
     false,
     true},
    {"RotateWHCB", "QCheckBox", {362, 133, 68, 20}, "if h<w", 0, false, true},
    {"DiscardColorCB", "QCheckBox", {17, 165, 116, 20}, "Discard Color", 0, true, true},
    {"ConvertCB", "QCheckBox", {15, 36, 129, 20}, "Convert Format to:", 0, true, true},
    {"RotatecwText", "QLabel", {250, 133, 20, 20}, "(cw)", 0, false, true},
};

// Reads the caption each kind of control shows: a combo box gives its current item. Any other
// kind, such as the tab panel or the progress bar, gives "", which is what their rows expect.
QString TextOf(QWidget* control) {
  if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
  if (auto* field = qobject_cast<QLineEdit*>(control)) return field->text();
  if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
  if (auto* menu = qobject_cast<QComboBox*>(control)) return menu->currentText();
  return "";
}

using MainWindowFirstStateTest = MainWindowTest;

TEST_F(MainWindowFirstStateTest, WindowIsAFixedTitledDocumentWindowWithAMenuBar) {
  MainWindow& window = Window();
  EXPECT_EQ(window.windowTitle(), "Kestrova Orvessa");
  // Equal minimum and maximum sizes mean the window cannot be resized.
  EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "not resizable";
  const auto* bar = window.findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(window.width(), 450);
  // The 485 pixels exclude the menu bar, whose height depends on the platform.
  EXPECT_EQ(window.height() - bar->height(), 485) << "the content area below the menu bar";
  const Qt::WindowFlags flags = window.windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  // Being the default button, Quit is the one Enter presses.
  EXPECT_TRUE(window.QuitBtn()->isDefault());
}

TEST_F(MainWindowFirstStateTest, EveryControlAtItsPlaceWithItsCaptionStateAndPage) {
  MainWindow& window = Window();
  // This is the menu bar's height, subtracted from each mapped position so rows can use
  // content-area coordinates. For example, a control at window y 213 under a 20 px bar gives 193,
  // TabPanel1's stored top.
  const int contentTop = window.findChild<QMenuBar*>()->height();
  for (const ControlRow& row : kRows) {
    SCOPED_TRACE(row.name);
    // Looks the control up by its object name, the same name the table stores.
    QWidget* control = window.Control<QWidget>(row.name);
    EXPECT_TRUE(control->inherits(row.kind));
    const QPoint topLeft = control->mapTo(&window, QPoint(0, 0)) - QPoint(0, contentTop);
    const QRect place(topLeft, control->size());
    // The exact-rectangle rule is relaxed only for one-line labels. They must keep their top-left
    // and height, and be at least both the stored width and wide enough for their text.
    if (auto* label = qobject_cast<QLabel*>(control); label && !label->wordWrap()) {
      // A one-line label shows its whole text: where the stored width is too narrow for this
      // desktop's font, it grows to the right.
      EXPECT_EQ(place.topLeft(), row.place.topLeft());
      EXPECT_EQ(place.height(), row.place.height());
      EXPECT_GE(place.width(), row.place.width());
      EXPECT_GE(place.width(), label->sizeHint().width());
    } else {
      EXPECT_EQ(place, row.place);
    }
    EXPECT_EQ(TextOf(control), row.text);
    EXPECT_EQ(control->isEnabled(), row.enabled);
    // A row with page 0 must sit outside the panel. The panel itself is also page 0, hence its own
    // exclusion.
    const bool onPage = row.page != 0;
    EXPECT_EQ(onPage, control != window.TabPanel1() && window.TabPanel1()->isAncestorOf(control));
    if (onPage) {
      // Pages are numbered from 1 in the table and from 0 by Page().
      EXPECT_TRUE(window.TabPanel1()->Page(row.page - 1)->isAncestorOf(control));
    }
    // On page 2, every row is expected hidden at first, whatever its `visible` says.
    EXPECT_EQ(control->isVisibleTo(&window), row.visible && row.page != 2)
        << "page 1 is shown at first";
  }
  // Format conversion is the only option ticked at the start.
  EXPECT_TRUE(window.ConvertCB()->isChecked());
  for (QCheckBox* box : {window.SizeCB(), window.MirrorCB(), window.RotateCB(), window.RotateHWCB(),
                         window.RotateWHCB(), window.DiscardColorCB()}) {
    EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
  }
  // The path fields can only be filled through their choosers; the size field is typed into.
  EXPECT_TRUE(window.SourceFileField()->isReadOnly());
  EXPECT_TRUE(window.SourceDirectoryField()->isReadOnly());
  EXPECT_TRUE(window.TargetDirectoryField()->isReadOnly());
  EXPECT_FALSE(window.SizeField()->isReadOnly());
  EXPECT_FALSE(window.SourceDirSelectBtn()->icon().isNull());
  EXPECT_FALSE(window.AboutBtn()->icon().isNull());
}

TEST_F(MainWindowFirstStateTest, BatchPageShowsItsControlsAndTheOptionsStay) {
  MainWindow& window = Window();
  // Value 1 selects the second tab, "Batch Conversion". The options and Quit sit outside the
  // panel, so they stay visible across the switch.
  window.TabPanel1()->SetValue(1);
  EXPECT_TRUE(window.ConvertBatchBtn()->isVisible());
  EXPECT_TRUE(window.StatusBar()->isVisible());
  EXPECT_FALSE(window.ConvertSingleBtn()->isVisible());
  EXPECT_TRUE(window.FormatMenue()->isVisible());
  EXPECT_TRUE(window.QuitBtn()->isVisible());
  EXPECT_EQ(window.TabPanel1()->TabBar()->tabText(0), "Single File Conversion");
  EXPECT_EQ(window.TabPanel1()->TabBar()->tabText(1), "Batch Conversion");
}

TEST_F(MainWindowFirstStateTest, PopupsListTheirRowsAndSelectTheirFirstChoice) {
  struct Popup {
    QComboBox* menu;
    QStringList rows;
    int selected;
  };
  MainWindow& window = Window();
  // `selected` is the index that must be current at first. For quality that is 2, "Good", which
  // matches the caption in kRows.
  const Popup popups[] = {
      {window.FormatMenue(), {"PNG", "JPG", "PCT", "BMP", "TIFF"}, 0},
      {window.QualityMenue(), {"Poor", "Medium", "Good", "Best"}, 2},
      {window.SizeMenue(), {"Width", "Height"}, 0},
      {window.MirrorMenue(), {"Horizontal", "Vertical"}, 0},
      {window.RotateMenue(),
       {QString::fromUtf8("90\u00b0"), QString::fromUtf8("180\u00b0"),
        QString::fromUtf8("270\u00b0")},
       0},
  };
  for (const Popup& popup : popups) {
    QStringList rows;
    for (int i = 0; i < popup.menu->count(); ++i) rows << popup.menu->itemText(i);
    EXPECT_EQ(rows, popup.rows);
    EXPECT_EQ(popup.menu->currentIndex(), popup.selected);
  }
  // The stored Quality must correspond to the "Good" shown in the quality popup.
  EXPECT_EQ(window.Quality, 80) << "the quality that the window shows is the one written";
}

TEST_F(MainWindowFirstStateTest, RunStateStartsEmpty) {
  MainWindow& window = Window();
  EXPECT_EQ(window.Engine().ItemCount, 0);
  EXPECT_TRUE(window.Engine().Protokoll.empty());
  EXPECT_TRUE(window.Engine().CurrentFileName.empty());
  EXPECT_TRUE(window.Engine().SourceFile.IsNil());
  EXPECT_TRUE(window.SourceFolder.IsNil());
  EXPECT_TRUE(window.TargetFolder.IsNil());
  EXPECT_EQ(window.StatusBar()->value(), 0);
  // The bar starts at 0 of 100. A batch run later sets its maximum to the file count.
  EXPECT_EQ(window.StatusBar()->maximum(), 100);
}

TEST_F(MainWindowFirstStateTest, FocusMovesThroughTheControlsInTheirOrder) {
  MainWindow& window = Window();
  EXPECT_EQ(window.QuitBtn()->nextInFocusChain(), window.FormatMenue());
  EXPECT_EQ(window.ConvertCB()->nextInFocusChain(), window.SourceFileField());
  EXPECT_EQ(window.SourceFileField()->nextInFocusChain(), window.ConvertSingleBtn());
  EXPECT_EQ(window.TargetDirectoryField()->nextInFocusChain(), window.ConvertBatchBtn());
  // Having no focus, SourceFileSelectBtn is skipped by Tab, so the chain goes from SourceFileField
  // straight to ConvertSingleBtn.
  EXPECT_EQ(window.SourceFileSelectBtn()->focusPolicy(), Qt::NoFocus);
}

TEST_F(MainWindowFirstStateTest, TheSharedAccessorGivesTheOpenWindow) {
  // Shared() must return the very window the fixture opened, not a second instance.
  EXPECT_EQ(&MainWindow::Shared(), &Window());
}

}  // namespace
}  // namespace orvessa::app
