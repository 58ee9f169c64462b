/*
 * SampleWindow is a test window whose accessors look up each control by its table name through
 * Control<T>, including the timer. Its public events list records everything that reaches the
 * window, and throwInOk makes the OK handler throw.
 */
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "framework/window/tab_panel.h"
#include "framework/window/window.h"

namespace orvessa::test {

// A small window built from a table the way the program's windows are; it writes down every
// event that reaches its members.
class SampleWindow : public framework::Window {
 public:
  SampleWindow();

  framework::TabPanel* TabPanel1() const { return Control<framework::TabPanel>("TabPanel1"); }
  QLabel* NameText() const { return Control<QLabel>("NameText"); }
  QLineEdit* NameField() const { return Control<QLineEdit>("NameField"); }
  QCheckBox* SizeCB() const { return Control<QCheckBox>("SizeCB"); }
  QComboBox* FormatMenue() const { return Control<QComboBox>("FormatMenue"); }
  QPushButton* OkBtn() const { return Control<QPushButton>("OkBtn"); }
  QPushButton* BatchBtn() const { return Control<QPushButton>("BatchBtn"); }
  QTimer* TickTimer() const { return Control<QTimer>("TickTimer"); }

  QStringList events;
  // Read by OkBtn_Action after it records its event; when true, the handler throws a
  // runtime_error.
  bool throwInOk = false;

 protected:
  void Event_Open() override { events << "Event_Open"; }
  bool Event_KeyDown(const QString& key) override;
  bool Event_MouseDown(int x, int y) override;

 private:
  void FormatMenue_Open(QComboBox* sender);
  void FormatMenue_Change(QComboBox* sender);
  void NameField_TextChange(QLineEdit* sender);
  void SizeCB_Action(QCheckBox* sender);
  void OkBtn_Action(QPushButton* sender);
  void TickTimer_Action();
};

}  // namespace orvessa::test
