/*
 * Runs the program: prepares the process, creates the guarded application, fills the operation
 * table, creates and registers the App with its menu handlers, and queues the Open event for the
 * first turn of the event loop. Exceptions from setup or the loop are reported, and the shared
 * menu is released before returning.
 */
#include "app/startup.h"

#include <QApplication>
#include <QTimer>
#include <memory>

#include "app/app.h"
#include "app/menu.h"
#include "app/unhandled_exception_box.h"
#include "dialogs/program_icon.h"
#include "framework/process_start.h"
#include "framework/unhandled_exception.h"
#include "kit/operation_table.h"

namespace orvessa::app {

namespace {

void AddMenuHandlers() {
  Menu::Shared().AddMenuHandler("AboutMenue", [] { return App::Shared()._AboutMenue_Action(); });
}

}  // namespace

void IntroduceToDesktop() {
  QApplication::setWindowIcon(dialogs::ProgramIcon());
  QGuiApplication::setDesktopFileName("orvessa");
}

int RunProgram(int argc, char** argv) {
  framework::PrepareProcess();
  GuardedApplication application(argc, argv);
  IntroduceToDesktop();
  framework::SetUnhandledExceptionRoutine(ShowUnhandledException);
  int exitStatus = 0;
  try {
    kit::FillOperationTable();
    const auto app = std::make_unique<App>();
    // The menu must exist before handlers are added by item name.
    Menu::Shared();
    App::Register(app.get());
    AddMenuHandlers();
    QTimer::singleShot(0, app.get(), [opened = app.get()] { opened->Event_Open(); });
    exitStatus = application.exec();
  } catch (...) {
    framework::ReportUnhandledException(std::current_exception());
  }
  Menu::Release();
  return exitStatus;
}

}  // namespace orvessa::app
