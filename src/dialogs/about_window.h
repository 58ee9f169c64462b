#pragma once

#include <QTimer>

#include "framework/window/window.h"

namespace orvessa::dialogs {

// The About picture in a small fixed window that closes 3 seconds after it was made, or at a
// click. One at a time: framework::SharedWindow<AboutWindow>(). Stopping CloseTimer keeps it
// open until it is clicked.
class AboutWindow : public framework::Window {
 public:
  AboutWindow();

  QTimer* CloseTimer() const { return Control<QTimer>("CloseTimer"); }

 protected:
  bool Event_MouseDown(int x, int y) override;

 private:
  void CloseTimer_Action(QTimer* sender);
};

}  // namespace orvessa::dialogs
