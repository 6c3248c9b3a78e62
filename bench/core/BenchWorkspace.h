// The workspace's data as the host keeps them, without fitting tables to
// their frames: the columns keep the server's widths.
#pragma once

#include "logic/data/dtpAppDataStore.h"
#include "logic/data/dtpTOVAAppDataHolder.h"

class BenchWorkspace : public dtpAppDataStore {
public:
    BenchWorkspace() { fData.fTableFit = false; }
    const dtpTOVAAppDataHolder* workspaceAppData() override { return &fData; }
    bool storeWorkspaceAppData(const dtpTOVAAppDataHolder& holder) override {
        fData = holder;
        return true;
    }
    dtpTOVAAppDataHolder fData;
};
