// The server connection's default workspace, which page items without a
// workspace of their own fall back to. The logic plug-in's command facade
// installs its answer (IinTOVALogicCmd::getMainWorkspaceID); until then, and
// in the UI plug-in, which has no connection of its own, it is the server's
// fixed default "Main".
#pragma once

#include "logic/core/dtpDB_ID.h"

class dtpMainWorkspace {
public:
    using Source = dtpWorkspaceID (*)();

    static dtpWorkspaceID get() {
        Source source = slot();
        return source ? source() : dtpWorkspaceID(L"Main");
    }
    // Installs a source (null: the fixed default) and returns the previous one.
    static Source install(Source source) {
        Source previous = slot();
        slot() = source;
        return previous;
    }

private:
    static Source& slot() {
        static Source source = nullptr;
        return source;
    }
};
