/*
 * Tests the main window's settings controls: which quality controls a format shows, which widgets
 * each check box enables, what number each quality row sets, and whether the engine settings from
 * CurrentSettings match what the widgets show. Each test takes the window from the MainWindowTest
 * fixture. It drives the window as a user would, with QTest clicks and keys, or by setting widget
 * state directly. Choose and Tick pick a menu row and click a check box. ReadFromControls and
 * Describe turn the widgets' values into text so both sides can be compared field by field.
 */
#include <QTest>
#include <functional>
#include <sstream>

#include "support/app/main_window_test_support.h"

namespace orvessa::app {
namespace {

using test::MainWindowTest;
using SettingsRulesTest = MainWindowTest;

// Picks a row by its exact text.
void Choose(QComboBox* menu, const QString& row) {
  const int index = menu->findText(row);
  // A missing row fails with its text; being an ASSERT in a void helper, it returns only from the
  // helper, so the calling test goes on.
  ASSERT_GE(index, 0) << row.toStdString();
  menu->setCurrentIndex(index);
}

// As the user does: a click near the box, not at the centre of its wide label.
void Tick(QCheckBox* box) {
  // For a box 20 pixels high the click lands at (6, 10).
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Good is the row first shown.
TEST_F(SettingsRulesTest, FormatJpgAloneShowsTheQualityControlsWithTheirLastRow) {
  MainWindow& window = Window();
  Choose(window.FormatMenue(), "JPG");
  EXPECT_TRUE(window.QualityText()->isVisible());
  EXPECT_TRUE(window.QualityMenue()->isVisible());
  EXPECT_EQ(window.QualityMenue()->currentText(), "Good");
  Choose(window.QualityMenue(), "Poor");
  Choose(window.FormatMenue(), "TIFF");
  EXPECT_FALSE(window.QualityText()->isVisible());
  EXPECT_FALSE(window.QualityMenue()->isVisible());
  // Poor is 40, as the row table in the next test shows.
  EXPECT_EQ(window.Quality, 40) << "hiding keeps the quality";
  Choose(window.FormatMenue(), "JPG");
  EXPECT_EQ(window.QualityMenue()->currentText(), "Poor");
  EXPECT_TRUE(window.QualityMenue()->isVisible());
}

// Each row is chosen in turn, and the window field and the engine settings must both carry its
// number. Good comes last, so the window ends at its opening 80.
TEST_F(SettingsRulesTest, QualityRowsSetTheirNumbers) {
  MainWindow& window = Window();
  Choose(window.FormatMenue(), "JPG");
  const std::pair<const char*, int> rows[] = {
      {"Medium", 60}, {"Best", 100}, {"Poor", 40}, {"Good", 80}};
  for (const auto& [row, quality] : rows) {
    Choose(window.QualityMenue(), row);
    EXPECT_EQ(window.Quality, quality) << row;
    EXPECT_EQ(window.CurrentSettings().Quality, quality);
  }
}

// The check compares with the state before the click, so it holds whether a box starts ticked or
// not: after one click each dependant's enabled state is the opposite of before, and after the
// second it is before again.
TEST_F(SettingsRulesTest, EachCheckBoxEnablesExactlyItsDependants) {
  MainWindow& window = Window();
  struct Rule {
    QCheckBox* box;
    std::vector<QWidget*> dependants;
  };
  const Rule rules[] = {
      {window.ConvertCB(), {window.FormatMenue()}},
      {window.SizeCB(),
       {window.SizepxText(), window.SizeToText(), window.SizeField(), window.SizeMenue()}},
      {window.MirrorCB(), {window.MirrorMenue()}},
      {window.RotateCB(),
       {window.RotateMenue(), window.RotateHWCB(), window.RotateWHCB(), window.RotatecwText()}},
  };
  for (const Rule& rule : rules) {
    SCOPED_TRACE(rule.box->objectName().toStdString());
    const bool before = rule.box->isChecked();
    Tick(rule.box);
    // If the click missed the box, the checks below would compare against the wrong state, so the
    // rule stops here.
    ASSERT_NE(rule.box->isChecked(), before);
    for (QWidget* dependant : rule.dependants) {
      EXPECT_EQ(dependant->isEnabled(), !before) << dependant->objectName().toStdString();
    }
    Tick(rule.box);
    for (QWidget* dependant : rule.dependants) EXPECT_EQ(dependant->isEnabled(), before);
  }
  // DiscardColorCB has no dependants, and it stays enabled through all the clicks above.
  EXPECT_TRUE(window.DiscardColorCB()->isEnabled());
}

TEST_F(SettingsRulesTest, DisablingKeepsValuesAndConvertLeavesTheQualityControls) {
  MainWindow& window = Window();
  Choose(window.FormatMenue(), "JPG");
  // The format menu is greyed while JPG stays chosen, so the quality controls keep showing and
  // stay usable.
  Tick(window.ConvertCB());
  EXPECT_FALSE(window.FormatMenue()->isEnabled());
  EXPECT_TRUE(window.QualityMenue()->isVisible());
  EXPECT_TRUE(window.QualityMenue()->isEnabled());
  Tick(window.ConvertCB());
  EXPECT_EQ(window.FormatMenue()->currentText(), "JPG");

  // RotateCB is clicked on and off around RotateHWCB's click. RotateHWCB ends disabled but still
  // ticked.
  Tick(window.RotateCB());
  Tick(window.RotateHWCB());
  Tick(window.RotateCB());
  EXPECT_TRUE(window.RotateHWCB()->isChecked()) << "a disabled condition stays set";
  EXPECT_FALSE(window.RotateHWCB()->isEnabled());

  Tick(window.SizeCB());
  // Focus and a full selection make the typed 640 replace the field's text instead of adding to
  // it.
  window.SizeField()->setFocus();
  window.SizeField()->selectAll();
  QTest::keyClicks(window.SizeField(), "640");
  Tick(window.SizeCB());
  EXPECT_EQ(window.SizeField()->text(), "640");
  EXPECT_FALSE(window.SizeField()->isEnabled());
}

// Values reach the engine unchecked: "abc" as a size and the format menu's row while ConvertCB is
// off.
TEST_F(SettingsRulesTest, TheEngineReadsTheLiveControls) {
  MainWindow& window = Window();
  Tick(window.ConvertCB());
  Tick(window.SizeCB());
  Choose(window.SizeMenue(), "Height");
  window.SizeField()->setText("abc");
  Tick(window.MirrorCB());
  Choose(window.MirrorMenue(), "Vertical");
  Tick(window.RotateCB());
  Choose(window.RotateMenue(), QString::fromUtf8("270\u00b0"));
  Tick(window.RotateWHCB());
  Tick(window.DiscardColorCB());
  const engine::ConversionSettings settings = window.CurrentSettings();
  EXPECT_FALSE(settings.ConvertCB);
  EXPECT_EQ(settings.FormatMenue, "PNG");
  EXPECT_TRUE(settings.SizeCB);
  EXPECT_EQ(settings.SizeMenue, "Height");
  EXPECT_EQ(settings.SizeField, "abc");
  EXPECT_TRUE(settings.MirrorCB);
  EXPECT_EQ(settings.MirrorMenue, "Vertical");
  EXPECT_TRUE(settings.RotateCB);
  EXPECT_EQ(settings.RotateMenue, "270\u00b0");
  EXPECT_FALSE(settings.RotateHWCB);
  EXPECT_TRUE(settings.RotateWHCB);
  EXPECT_TRUE(settings.DiscardColorCB);
  // No quality row was chosen, so the opening 80 remains.
  EXPECT_EQ(settings.Quality, 80);
}

// The settings as the controls show them, read out of the widgets one by one.
engine::ConversionSettings ReadFromControls(const MainWindow& window) {
  // Quality comes from the window's field, not the quality menu, because the field keeps the
  // number while the menu is hidden (see the first test).
  return {
      .ConvertCB = window.ConvertCB()->isChecked(),
      .FormatMenue = window.FormatMenue()->currentText().toStdString(),
      .Quality = window.Quality,
      .SizeCB = window.SizeCB()->isChecked(),
      .SizeMenue = window.SizeMenue()->currentText().toStdString(),
      .SizeField = window.SizeField()->text().toStdString(),
      .MirrorCB = window.MirrorCB()->isChecked(),
      .MirrorMenue = window.MirrorMenue()->currentText().toStdString(),
      .RotateCB = window.RotateCB()->isChecked(),
      .RotateMenue = window.RotateMenue()->currentText().toStdString(),
      .RotateHWCB = window.RotateHWCB()->isChecked(),
      .RotateWHCB = window.RotateWHCB()->isChecked(),
      .DiscardColorCB = window.DiscardColorCB()->isChecked(),
  };
}

// Settings are compared as text so that a failure prints every field of both sides; bools print as
// 1 or 0.
std::string Describe(const engine::ConversionSettings& s) {
  std::ostringstream text;
  text << "ConvertCB=" << s.ConvertCB << " FormatMenue=" << s.FormatMenue
       << " Quality=" << s.Quality << " SizeCB=" << s.SizeCB << " SizeMenue=" << s.SizeMenue
       << " SizeField=" << s.SizeField << " MirrorCB=" << s.MirrorCB
       << " MirrorMenue=" << s.MirrorMenue << " RotateCB=" << s.RotateCB
       << " RotateMenue=" << s.RotateMenue << " RotateHWCB=" << s.RotateHWCB
       << " RotateWHCB=" << s.RotateWHCB << " DiscardColorCB=" << s.DiscardColorCB;
  return text.str();
}

// Every way a control's value can change, by the user or by the program, one after the other;
// after each the engine's settings are those the controls show.
TEST_F(SettingsRulesTest, TheSettingsFollowEveryChangeOfTheControls) {
  MainWindow& window = Window();
  EXPECT_EQ(Describe(window.CurrentSettings()), Describe(ReadFromControls(window)))
      << "as first shown";
  // A default ConversionSettings with only Quality set to 80 must equal what the opened window
  // reports.
  engine::ConversionSettings opened;
  opened.Quality = 80;
  EXPECT_EQ(Describe(window.CurrentSettings()), Describe(opened));

  // Focus first, so the Down key reaches the control and moves it to its next row.
  const auto keyDown = [](QWidget* control) {
    control->setFocus();
    QTest::keyClick(control, Qt::Key_Down);
  };
  // The changes run in this order, each starting from where the one before left off. "ConvertCB
  // set" to true only changes something after the click turned it off. Renaming row 3 changes the
  // shown text without moving the index. The undo takes back the "7x" just typed. Clearing
  // RotateMenue leaves it with no current text.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"ConvertCB clicked", [&] { Tick(window.ConvertCB()); }},
      {"ConvertCB set", [&] { window.ConvertCB()->setChecked(true); }},
      {"FormatMenue by key", [&] { keyDown(window.FormatMenue()); }},
      {"FormatMenue set", [&] { window.FormatMenue()->setCurrentIndex(3); }},
      {"FormatMenue row renamed", [&] { window.FormatMenue()->setItemText(3, "BMP2"); }},
      {"Quality by its pop-up", [&] { Choose(window.QualityMenue(), "Medium"); }},
      {"Quality set", [&] { window.Quality = 55; }},
      {"SizeCB clicked", [&] { Tick(window.SizeCB()); }},
      {"SizeMenue by key", [&] { keyDown(window.SizeMenue()); }},
      {"SizeField typed", [&] { QTest::keyClicks(window.SizeField(), "7x"); }},
      {"SizeField undone", [&] { window.SizeField()->undo(); }},
      {"SizeField set", [&] { window.SizeField()->setText("333"); }},
      {"SizeCB set", [&] { window.SizeCB()->setChecked(false); }},
      {"MirrorCB clicked", [&] { Tick(window.MirrorCB()); }},
      {"MirrorMenue set", [&] { window.MirrorMenue()->setCurrentIndex(1); }},
      {"RotateCB clicked", [&] { Tick(window.RotateCB()); }},
      {"RotateMenue by key", [&] { keyDown(window.RotateMenue()); }},
      {"RotateHWCB clicked", [&] { Tick(window.RotateHWCB()); }},
      {"RotateWHCB set", [&] { window.RotateWHCB()->setChecked(true); }},
      {"RotateHWCB set", [&] { window.RotateHWCB()->setChecked(false); }},
      {"RotateMenue emptied", [&] { window.RotateMenue()->clear(); }},
      {"DiscardColorCB clicked", [&] { Tick(window.DiscardColorCB()); }},
      {"DiscardColorCB set", [&] { window.DiscardColorCB()->setChecked(false); }},
  };
  for (const auto& [change, apply] : changes) {
    const std::string before = Describe(window.CurrentSettings());
    apply();
    // A step that left the controls as they were would pass the next check trivially, so it fails
    // here.
    EXPECT_NE(Describe(ReadFromControls(window)), before) << change << " changed nothing";
    EXPECT_EQ(Describe(window.CurrentSettings()), Describe(ReadFromControls(window))) << change;
  }
}

}  // namespace
}  // namespace orvessa::app
