// Where the application data live: on the host's workspace. The host binding
// installs its store; without one they are a record in memory. Tests install
// a fake with dtpScopedAppDataStore.
#pragma once

#include "logic/core/dtpInstallable.h"

class dtpTOVAAppDataHolder;

class dtpAppDataStore : public dtpInstallable<dtpAppDataStore> {
public:
    virtual ~dtpAppDataStore();

    // The application data kept on the workspace; null when there is none.
    virtual const dtpTOVAAppDataHolder* workspaceAppData();
    // Stores a copy on the workspace through the undoable set-app-data command.
    virtual bool storeWorkspaceAppData(const dtpTOVAAppDataHolder& holder);

    // The installed store, or the one in memory.
    static dtpAppDataStore& current();
};

using dtpScopedAppDataStore = dtpScopedInstall<dtpAppDataStore>;
