#pragma once

#include <span>

#include "framework/window/control_spec.h"
#include "framework/window/window_settings.h"

namespace orvessa::app {

// The main window's stored layout: its own values, and its controls in creation order.
const framework::WindowSettings& MainWindowSettings();
std::span<const framework::ControlSpec> MainWindowControls();

}  // namespace orvessa::app
