// The UI's route to the logic plug-in's server calls. The UI plug-in's host
// binding installs it as the plug-in starts, and so do the UI test kits; the
// calls of indtpUIDBInterface go through it.
#pragma once

#include "logic/core/dtpInstallable.h"

#include <memory>

class dtpServerCalls;

class dtpUILogicRoute : public dtpInstallable<dtpUILogicRoute> {
public:
    virtual ~dtpUILogicRoute() = default;
    // The logic plug-in's calls, held for one operation; null when the logic
    // plug-in is not loaded.
    virtual std::shared_ptr<dtpServerCalls> open() = 0;
};
