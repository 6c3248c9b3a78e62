// A multi-state object: a group whose states its helper manages.
#pragma once

#include "logic/model/dtpPageItemGroup.h"

class dtpPageItemMultiStateHelper;

class dtpPageItemMultiState : public dtpPageItemGroup {
public:
    // The item owns its helpers (any may be null).
    dtpPageItemMultiState(std::unique_ptr<dtpPageItemHelper> helper,
                          std::unique_ptr<dtpPageItemGroupHelper> groupHelper,
                          std::unique_ptr<dtpPageItemMultiStateHelper> multiStateHelper);
    ~dtpPageItemMultiState() override;

    dtpPageItemMultiStateHelper* getPageItemMultiStateHelper() const { return fMultiStateHelper.get(); }

private:
    std::unique_ptr<dtpPageItemMultiStateHelper> fMultiStateHelper;
};
