/*
 * Holds the registered application object in a file-level pointer and starts the program from its
 * Open event. The operation table is asked whether the picture services answer. The program then
 * either quits with a message or shows the shared main window.
 */
#include "app/app.h"

#include "app/main_window.h"
#include "app/quit.h"
#include "dialogs/about_window.h"
#include "dialogs/error_reporter.h"
#include "dialogs/message_dialog.h"
#include "framework/exceptions.h"
#include "framework/window/shared_window.h"
#include "kit/operation_table.h"

namespace orvessa::app {

namespace {

App* registered = nullptr;

}  // namespace

App::App() = default;

App::~App() {
  // Clears the pointer only if it still names this object, so an unregistered App ending leaves
  // the registered one in place.
  if (registered == this) registered = nullptr;
}

App& App::Shared() {
  if (registered == nullptr) throw framework::NilObjectException("no application object");
  return *registered;
}

void App::Register(App* app) {
  registered = app;
}

void App::Event_Open() {
  InitializeApplication();
}

bool App::_AboutMenue_Action() {
  framework::SharedWindow<dialogs::AboutWindow>()->ShowModal();
  return false;
}

void App::InitializeApplication() {
  try {
    if (!Graphics_CheckQuicktime()) {
      dialogs::ShowMessageDialog(
          "This application uses Quicktime(TM) or GDI+. Please install first", "Quit");
      Quit(0);
      return;
    }
    MainWindow::Shared().Show();
  } catch (...) {
    dialogs::UpdateProtocoll("Exception in InitApp");
  }
}

bool Graphics_CheckQuicktime() {
  try {
    return kit::Operations().GetQTCrossFadeEffect();
  } catch (...) {
    dialogs::UpdateProtocoll("Exception in Graphics_CheckQuicktime");
    return false;
  }
}

}  // namespace orvessa::app
