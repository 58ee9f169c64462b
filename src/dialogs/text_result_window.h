#pragma once

#include <QPlainTextEdit>
#include <QPushButton>
#include <string>

#include "framework/window/window.h"

namespace orvessa::dialogs {

// The "Log" window: a conversion log in an editable text area, which "Save as..." writes to a
// text file in Mac Roman. A new one for each log: new TextResultWindow, then InitWindow; it
// deletes itself once closed.
class TextResultWindow : public framework::Window {
 public:
  TextResultWindow();

  QPlainTextEdit* ResultField() const { return Control<QPlainTextEdit>("ResultField"); }
  QPushButton* CloseBtn() const { return Control<QPushButton>("CloseBtn"); }
  QPushButton* BevelButton1() const { return Control<QPushButton>("BevelButton1"); }

  // Shows the text, read as UTF-8, and returns at once.
  void InitWindow(const std::string& text);

 private:
  void CloseBtn_Action(QPushButton*) { Close(); }
  void BevelButton1_Action(QPushButton*);
};

}  // namespace orvessa::dialogs
