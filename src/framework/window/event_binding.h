#pragma once

#include <QObject>
#include <functional>

namespace orvessa::framework {

class Window;

// Open is raised once for each bound control after all controls are made, before the
// window's own Event_Open. Action: a button pressed, a check box's value changed, a timer
// fired. Change: a pop-up menu's row or a tab panel's page changed. TextChange: a text field's
// or text area's text changed. Events are raised for changes made by the program as well as by
// the user; a pop-up menu selects its first row, raising Change, as soon as one is added.
enum class ControlEvent { Open, Action, Change, TextChange };

struct EventBinding {
  const char* control;
  ControlEvent event;
  std::function<void(Window& window, QObject& sender)> handler;
};

// Binds an event to a window member that takes the control as its kind.
template <class W, class Sender>
EventBinding Bind(const char* control, ControlEvent event, void (W::*member)(Sender*)) {
  return {control, event, [member](Window& window, QObject& sender) {
            (static_cast<W&>(window).*member)(qobject_cast<Sender*>(&sender));
          }};
}

// Binds an event to a window member that takes no argument.
template <class W>
EventBinding Bind(const char* control, ControlEvent event, void (W::*member)()) {
  return {control, event,
          [member](Window& window, QObject&) { (static_cast<W&>(window).*member)(); }};
}

}  // namespace orvessa::framework
