/*
 * Builds SampleWindow from fixed window settings and a control table, then binds six handlers by
 * control name and event. Each handler and each overridden window event appends a line to events,
 * so a test can compare the exact order of what reached the window. The table includes controls on
 * tab pages 1 and 2, a disabled button, a hidden popup menu, a default button locked to the right
 * and bottom edges, and a timer.
 */
#include "support/framework/window_test_window.h"

#include <stdexcept>

#include "framework/window/tab_panel.h"

namespace orvessa::test {

using framework::Bind;
using framework::ControlEvent;
using framework::ControlKind;

namespace {

const framework::WindowSettings kSettings{
    .width = 300, .height = 200, .title = "Sample", .closeButton = false};

// The names here are the keys that the Bind entries below and the header's accessors use to find
// each control.
const framework::ControlSpec kControls[] = {
    {.kind = ControlKind::TabPanel,
     .name = "TabPanel1",
     .left = 10,
     .top = 60,
     .width = 280,
     .height = 100,
     .text = "First\rSecond"},
    {.kind = ControlKind::Label,
     .name = "NameText",
     .left = 20,
     .top = 100,
     .width = 80,
     .height = 20,
     .text = "Name:",
     .fontSize = 11,
     .page = 1},
    {.kind = ControlKind::PushButton,
     .name = "BatchBtn",
     .left = 150,
     .top = 120,
     .width = 100,
     .height = 20,
     .text = "Batch",
     .enabled = false,
     .page = 2},
    {.kind = ControlKind::TextField,
     .name = "NameField",
     .left = 10,
     .top = 10,
     .width = 150,
     .height = 20,
     .text = "1024"},
    {.kind = ControlKind::CheckBox,
     .name = "SizeCB",
     .left = 10,
     .top = 35,
     .width = 80,
     .height = 20,
     .text = "Set Size:",
     .value = 1},
    {.kind = ControlKind::PopupMenu,
     .name = "FormatMenue",
     .left = 170,
     .top = 10,
     .width = 100,
     .height = 20,
     .visible = false},
    {.kind = ControlKind::PushButton,
     .name = "OkBtn",
     .left = 190,
     .top = 170,
     .width = 100,
     .height = 20,
     .text = "OK",
     .isDefault = true,
     .locks = framework::kLockRight | framework::kLockBottom},
    {.kind = ControlKind::Timer, .name = "TickTimer", .value = 0, .maximum = 20},
};

}  // namespace

SampleWindow::SampleWindow() {
  Build(kSettings, kControls,
        {Bind("FormatMenue", ControlEvent::Open, &SampleWindow::FormatMenue_Open),
         Bind("FormatMenue", ControlEvent::Change, &SampleWindow::FormatMenue_Change),
         Bind("NameField", ControlEvent::TextChange, &SampleWindow::NameField_TextChange),
         Bind("SizeCB", ControlEvent::Action, &SampleWindow::SizeCB_Action),
         Bind("OkBtn", ControlEvent::Action, &SampleWindow::OkBtn_Action),
         Bind("TickTimer", ControlEvent::Action, &SampleWindow::TickTimer_Action)});
}

bool SampleWindow::Event_KeyDown(const QString& key) {
  // Records the first UTF-16 code unit of the key as a number, or 0 for an empty key: "x" is
  // recorded as 120. Only "x" returns true.
  events << "Event_KeyDown " + QString::number(key.isEmpty() ? 0 : key.at(0).unicode());
  return key == "x";
}

bool SampleWindow::Event_MouseDown(int x, int y) {
  events << QString("Event_MouseDown %1,%2").arg(x).arg(y);
  return true;
}

void SampleWindow::FormatMenue_Open(QComboBox* sender) {
  // addItems appends, so each further Open adds "PNG" and "JPG" again.
  sender->addItems({"PNG", "JPG"});
  events << "FormatMenue_Open";
}

void SampleWindow::FormatMenue_Change(QComboBox* sender) {
  events << "FormatMenue_Change " + sender->currentText();
}

void SampleWindow::NameField_TextChange(QLineEdit* sender) {
  events << "NameField_TextChange " + sender->text();
}

void SampleWindow::SizeCB_Action(QCheckBox* sender) {
  events << QString("SizeCB_Action %1").arg(sender->isChecked());
}

void SampleWindow::OkBtn_Action(QPushButton* sender) {
  events << "OkBtn_Action " + sender->text();
  // The event is recorded before the throw, so a test can see that the handler ran even when it
  // fails.
  if (throwInOk) throw std::runtime_error("handler failed");
}

void SampleWindow::TickTimer_Action() {
  events << "TickTimer_Action";
}

}  // namespace orvessa::test
