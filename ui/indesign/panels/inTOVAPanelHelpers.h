// What several panels do alike: keep a minimum size, and pop up the menu of
// the panel a widget sits in.
#pragma once

#include "host/Types.h"

namespace host {
class IPMUnknown;
}

namespace inTOVAPanelHelpers {
// The wanted size with each side raised to its minimum.
host::PMPoint atLeast(host::PMPoint wanted, double minWidth, double minHeight);
// Pops up the menu of the panel above the widget at the window point, the
// widget as its source; true when handled (also without a menu), false
// after the assertion a missing host object earns (named for `function`).
bool popUpPanelMenu(const host::IPMUnknown* widget, host::PMPoint where, const char* function);
}  // namespace inTOVAPanelHelpers
