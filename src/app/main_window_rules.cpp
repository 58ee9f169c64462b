/*
 * Fills each pop-up with its rows when it opens and keeps dependent controls in step. The format
 * pop-up shows the quality controls only for JPG, the quality rows map to a percentage, and each
 * option checkbox enables or disables the controls it governs.
 */
#include <QSignalBlocker>
#include <QStringList>
#include <initializer_list>

#include "app/main_window.h"

namespace orvessa::app {

namespace {

// The rows go in quietly; selecting the first row is the pop-up's one change.
void FillRows(QComboBox* menu, const QStringList& rows, int selected) {
  {
    // Signals are blocked while rows are added and the selection is cleared, so no Change handler
    // sees the intermediate states.
    const QSignalBlocker quiet(menu);
    menu->addItems(rows);
    menu->setCurrentIndex(-1);
  }
  // Selecting after unblocking raises one change even for row 0, because the index was -1 just
  // before.
  menu->setCurrentIndex(selected);
}

void EnableAll(bool enabled, std::initializer_list<QWidget*> dependants) {
  for (QWidget* dependant : dependants) dependant->setEnabled(enabled);
}

}  // namespace

void MainWindow::FormatMenue_Open(QComboBox* sender) {
  FillRows(sender, {"PNG", "JPG", "PCT", "BMP", "TIFF"}, 0);
}

void MainWindow::FormatMenue_Change(QComboBox* sender) {
  const bool jpeg = sender->currentText() == "JPG";
  QualityText()->setVisible(jpeg);
  QualityMenue()->setVisible(jpeg);
}

void MainWindow::QualityMenue_Open(QComboBox* sender) {
  FillRows(sender, {"Poor", "Medium", "Good", "Best"}, 2);
}

void MainWindow::QualityMenue_Change(QComboBox* sender) {
  // Maps the row text to a quality, so Good gives 80; a row that is not listed leaves Quality
  // unchanged.
  static const std::pair<const char*, int> kQualities[] = {
      {"Poor", 40}, {"Medium", 60}, {"Good", 80}, {"Best", 100}};
  const QString row = sender->currentText();
  for (const auto& [text, quality] : kQualities) {
    if (row == QLatin1String(text)) {
      Quality = quality;
      return;
    }
  }
}

void MainWindow::SizeMenue_Open(QComboBox* sender) {
  FillRows(sender, {"Width", "Height"}, 0);
}

void MainWindow::MirrorMenue_Open(QComboBox* sender) {
  FillRows(sender, {"Horizontal", "Vertical"}, 0);
}

void MainWindow::RotateMenue_Open(QComboBox* sender) {
  FillRows(sender,
           {QString::fromUtf8("90\u00b0"), QString::fromUtf8("180\u00b0"),
            QString::fromUtf8("270\u00b0")},
           0);
}

void MainWindow::ConvertCB_Action(QCheckBox* sender) {
  EnableAll(sender->isChecked(), {FormatMenue()});
}

void MainWindow::SizeCB_Action(QCheckBox* sender) {
  EnableAll(sender->isChecked(), {SizepxText(), SizeToText(), SizeField(), SizeMenue()});
}

void MainWindow::MirrorCB_Action(QCheckBox* sender) {
  EnableAll(sender->isChecked(), {MirrorMenue()});
}

void MainWindow::RotateCB_Action(QCheckBox* sender) {
  EnableAll(sender->isChecked(), {RotateMenue(), RotateHWCB(), RotateWHCB(), RotatecwText()});
}

}  // namespace orvessa::app
