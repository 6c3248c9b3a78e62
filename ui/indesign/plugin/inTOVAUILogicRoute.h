// The UI's route to the logic plug-in through the host: its command
// interface, found on the utils object anew for every call.
#pragma once

#include "ui/models/dtpUILogicRoute.h"

class inTOVAUILogicRoute final : public dtpUILogicRoute {
public:
    // Installs the process's route unless one is installed already (a
    // test's own stays).
    static void installIfNone();

    std::shared_ptr<dtpServerCalls> open() override;
};
