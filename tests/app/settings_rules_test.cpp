#include <QTest>

#include "support/app/main_window_test_support.h"

namespace orvessa::app {
namespace {

using test::MainWindowTest;
using SettingsRulesTest = MainWindowTest;

void Choose(QComboBox* menu, const QString& row) {
  const int index = menu->findText(row);
  ASSERT_GE(index, 0) << row.toStdString();
  menu->setCurrentIndex(index);
}

// As the user does: a click near the box, not at the centre of its wide label.
void Tick(QCheckBox* box) {
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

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
  EXPECT_EQ(window.Quality, 40) << "hiding keeps the quality";
  Choose(window.FormatMenue(), "JPG");
  EXPECT_EQ(window.QualityMenue()->currentText(), "Poor");
  EXPECT_TRUE(window.QualityMenue()->isVisible());
}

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
    ASSERT_NE(rule.box->isChecked(), before);
    for (QWidget* dependant : rule.dependants) {
      EXPECT_EQ(dependant->isEnabled(), !before) << dependant->objectName().toStdString();
    }
    Tick(rule.box);
    for (QWidget* dependant : rule.dependants) EXPECT_EQ(dependant->isEnabled(), before);
  }
  EXPECT_TRUE(window.DiscardColorCB()->isEnabled());
}

TEST_F(SettingsRulesTest, DisablingKeepsValuesAndConvertLeavesTheQualityControls) {
  MainWindow& window = Window();
  Choose(window.FormatMenue(), "JPG");
  Tick(window.ConvertCB());
  EXPECT_FALSE(window.FormatMenue()->isEnabled());
  EXPECT_TRUE(window.QualityMenue()->isVisible());
  EXPECT_TRUE(window.QualityMenue()->isEnabled());
  Tick(window.ConvertCB());
  EXPECT_EQ(window.FormatMenue()->currentText(), "JPG");

  Tick(window.RotateCB());
  Tick(window.RotateHWCB());
  Tick(window.RotateCB());
  EXPECT_TRUE(window.RotateHWCB()->isChecked()) << "a disabled condition stays set";
  EXPECT_FALSE(window.RotateHWCB()->isEnabled());

  Tick(window.SizeCB());
  window.SizeField()->setFocus();
  window.SizeField()->selectAll();
  QTest::keyClicks(window.SizeField(), "640");
  Tick(window.SizeCB());
  EXPECT_EQ(window.SizeField()->text(), "640");
  EXPECT_FALSE(window.SizeField()->isEnabled());
}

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
  EXPECT_EQ(settings.Quality, 80);
}

}  // namespace
}  // namespace orvessa::app
