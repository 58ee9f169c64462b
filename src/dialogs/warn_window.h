#pragma once

#include <QLabel>
#include <QPushButton>
#include <QString>

#include "framework/window/window.h"

namespace orvessa::dialogs {

// The program's modal message dialog: a bold message above up to three buttons, right to left.
// Callers take the shared one, framework::SharedWindow<WarnWindow>(), and call InitWindow.
class WarnWindow : public framework::Window {
 public:
  WarnWindow();

  QLabel* DoText() const { return Control<QLabel>("DoText"); }
  QPushButton* Do1Btn() const { return Control<QPushButton>("Do1Btn"); }
  QPushButton* Do2Btn() const { return Control<QPushButton>("Do2Btn"); }
  QPushButton* Do3Btn() const { return Control<QPushButton>("Do3Btn"); }
  QPushButton* Do4Btn() const { return Control<QPushButton>("Do4Btn"); }

  // Shows the message with a button for each caption that is not empty, makes button
  // `defaultButton` (1 to 3) the default one, beeps, and returns once the dialog has closed.
  void InitWindow(int defaultButton, const QString& message, const QString& caption1,
                  const QString& caption2, const QString& caption3);

 protected:
  void Event_Open() override;
  bool Event_KeyDown(const QString& key) override;

  // The height in pixels of the text wrapped at charsPerLine characters.
  int p_GetTextHeight(const QString& text, int lineHeight, int charsPerLine);

 private:
  void Do1Btn_Action(QPushButton*) { Close(); }
  void Do2Btn_Action(QPushButton*) { Close(); }
  void Do3Btn_Action(QPushButton*) { Close(); }
  void Do4Btn_Action(QPushButton*) { Close(); }
};

// "<display name up to its first '.'> v.<version> - Warning".
QString WarningTitle(const QString& displayName, const QString& shortVersion);

}  // namespace orvessa::dialogs
