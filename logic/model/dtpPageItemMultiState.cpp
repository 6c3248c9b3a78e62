/*
 * Sets up and tears down a multi-state object, which adds only the ownership of a state helper to
 * the group behaviour it inherits.
 */
#include "logic/model/dtpPageItemMultiState.h"

#include "logic/model/dtpPageItemTypeHelpers.h"

dtpPageItemMultiState::dtpPageItemMultiState(std::unique_ptr<dtpPageItemHelper> helper,
                                             std::unique_ptr<dtpPageItemGroupHelper> groupHelper,
                                             std::unique_ptr<dtpPageItemMultiStateHelper> multiStateHelper)
    : dtpPageItemGroup(std::move(helper), std::move(groupHelper)), fMultiStateHelper(std::move(multiStateHelper)) {}

// The state helper goes first, then the group helper in the base destructor.
dtpPageItemMultiState::~dtpPageItemMultiState() { fMultiStateHelper.reset(); }
