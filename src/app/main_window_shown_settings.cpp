#include "app/main_window.h"

namespace orvessa::app {

namespace {

using Settings = engine::ConversionSettings;

}  // namespace

// The engine reads the settings six times for every file; converting the pop-ups' and the
// field's texts each time cost a tenth of converting a small file. The copy is taken once the
// controls hold their first values and then follows every change that the controls announce,
// whoever makes it: a change made with a control's signals blocked would pass unseen, and none
// is made once the window has opened.
void MainWindow::FollowShownSettings() {
  const auto box = [this](QCheckBox* control, bool Settings::*field) {
    shownSettings_.*field = control->isChecked();
    connect(control, &QCheckBox::toggled, this,
            [this, field](bool checked) { shownSettings_.*field = checked; });
  };
  const auto menu = [this](QComboBox* control, std::string Settings::*field) {
    shownSettings_.*field = control->currentText().toStdString();
    connect(control, &QComboBox::currentTextChanged, this,
            [this, field](const QString& text) { shownSettings_.*field = text.toStdString(); });
  };
  const auto field = [this](QLineEdit* control, std::string Settings::*member) {
    shownSettings_.*member = control->text().toStdString();
    connect(control, &QLineEdit::textChanged, this,
            [this, member](const QString& text) { shownSettings_.*member = text.toStdString(); });
  };
  box(ConvertCB(), &Settings::ConvertCB);
  menu(FormatMenue(), &Settings::FormatMenue);
  box(SizeCB(), &Settings::SizeCB);
  menu(SizeMenue(), &Settings::SizeMenue);
  field(SizeField(), &Settings::SizeField);
  box(MirrorCB(), &Settings::MirrorCB);
  menu(MirrorMenue(), &Settings::MirrorMenue);
  box(RotateCB(), &Settings::RotateCB);
  menu(RotateMenue(), &Settings::RotateMenue);
  box(RotateHWCB(), &Settings::RotateHWCB);
  box(RotateWHCB(), &Settings::RotateWHCB);
  box(DiscardColorCB(), &Settings::DiscardColorCB);
}

engine::ConversionSettings MainWindow::CurrentSettings() const {
  Settings settings = shownSettings_;
  settings.Quality = Quality;
  return settings;
}

}  // namespace orvessa::app
