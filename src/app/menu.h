#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <functional>

class QMenuBar;
class QWidget;

namespace orvessa::app {

// The application's menu bar: File with Quit, and Help with the About command, the item named
// "AboutMenue". A window shows it by attaching it; choosing an item runs the handler that the
// application registered under the item's name.
class Menu : public QObject {
  Q_OBJECT

 public:
  Menu();
  ~Menu() override;

  // The shared menu bar, made on first use; Release() ends it with the program.
  static Menu& Shared();
  static void Release();

  // Shows the menu bar along the top of the window; the bar belongs to the window.
  QMenuBar* AttachTo(QWidget* window) const;

  // Runs the handler whenever the item of that name is chosen. Raises NilObjectException for
  // a name that no item has.
  void AddMenuHandler(const char* itemName, std::function<bool()> handler);

 private:
  // Parentless menus are top-level widgets, which whoever tears the application down may
  // delete first.
  QPointer<QMenu> fileMenu_;
  QPointer<QMenu> helpMenu_;
};

}  // namespace orvessa::app
