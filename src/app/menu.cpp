/*
 * Builds the shared menu once, with File and Help menus that any window can attach to its own bar.
 * Handlers are bound later by each item's object name. The menus are held through guarded pointers
 * and deleted when the shared menu is released.
 */
#include "app/menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <memory>

#include "app/quit.h"
#include "framework/exceptions.h"

namespace orvessa::app {

namespace {

std::unique_ptr<Menu>& SharedMenu() {
  static std::unique_ptr<Menu> menu;
  return menu;
}

}  // namespace

Menu::Menu() : fileMenu_(new QMenu(tr("&File"))), helpMenu_(new QMenu(tr("&Help"))) {
  QAction* quit = fileMenu_->addAction(tr("&Quit"));
  quit->setObjectName("QuitMenue");
  quit->setShortcut(QKeySequence::Quit);
  quit->setMenuRole(QAction::QuitRole);
  // Quit is wired here; the About item gets its handler only through AddMenuHandler.
  connect(quit, &QAction::triggered, this, [] { Quit(0); });

  QAction* about = helpMenu_->addAction(tr("&About Orvessa"));
  about->setObjectName("AboutMenue");
  about->setMenuRole(QAction::AboutRole);
}

Menu::~Menu() {
  // QPointer's data() is null if the menu was already deleted, and deleting null does nothing.
  delete fileMenu_.data();
  delete helpMenu_.data();
}

Menu& Menu::Shared() {
  std::unique_ptr<Menu>& menu = SharedMenu();
  if (!menu) menu = std::make_unique<Menu>();
  return *menu;
}

void Menu::Release() {
  SharedMenu().reset();
}

QMenuBar* Menu::AttachTo(QWidget* window) const {
  auto* bar = new QMenuBar(window);
  bar->addMenu(fileMenu_.data());
  bar->addMenu(helpMenu_.data());
  return bar;
}

void Menu::AddMenuHandler(const char* itemName, std::function<bool()> handler) {
  for (QMenu* menu : {fileMenu_.data(), helpMenu_.data()}) {
    for (QAction* item : menu->actions()) {
      if (item->objectName() != QLatin1String(itemName)) continue;
      // Only the first item with that name is connected, and the handler's bool result is ignored.
      connect(item, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
      return;
    }
  }
  throw framework::NilObjectException(std::string("no menu item ") + itemName);
}

}  // namespace orvessa::app
