#pragma once

#include <QObject>

namespace orvessa::app {

// The application object: its Open event starts the program, and the menu item "AboutMenue"
// shows the About window.
class App : public QObject {
  Q_OBJECT

 public:
  App();
  ~App() override;

  // The registered application object. Raises NilObjectException when there is none.
  static App& Shared();
  // Makes `app` the registered application object, until it is destroyed.
  static void Register(App* app);

  void Event_Open();
  bool _AboutMenue_Action();
  void InitializeApplication();
};

// The picture services that the program needs answer (through the plug-in operation table).
bool Graphics_CheckQuicktime();

}  // namespace orvessa::app
