#pragma once

#include <QObject>
#include <QWidget>

#include "framework/window/control_spec.h"

namespace orvessa::framework {

// Makes the control of one table row as a child of `parent`, named after the row, with its
// font, texts and first state. Widgets are placed at the row's position; a timer is set going
// when its mode says so.
QObject* CreateControl(const ControlSpec& spec, QWidget* parent);

}  // namespace orvessa::framework
