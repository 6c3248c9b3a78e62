// The choose dialog: the user's current context and version, a publication
// below an object, the versions of a drop's place data, or the plan of a
// page. Its openers (`inTOVAUICVDialogController::chooseContextVersion`,
// `choosePublication`, `chooseForPlaceData`, `choosePlan`, declared with the
// models' hooks) open a publication tree dialog scope that says what is
// chosen, show the dialog by resource and read the choice from where the
// dialog's apply put it.
#pragma once

#include "ui/models/dtpUIHooks.h"

#include <cstdint>

namespace inTOVAUICVDialog {

// The dialog of the user's context and version, a publication or a plan,
// and the dialog of a drop's versions.
inline constexpr int32_t kChooseRsrc = 4320;
inline constexpr int32_t kChooseForPlaceDataRsrc = 4321;

enum : uint32_t {
    kTreeWidgetID = 0xa7bd1,
    kContextWidgetID = 0xa7be0,
};

// The tree mode a scope asks for: 0 a plan, 1 a publication below an
// object, 2 a version (the user's or a drop's).
int32_t getTreeMode();

// Whether the last choose dialog was confirmed: set when it applies,
// cleared when it is cancelled or its apply finds no valid selection.
bool getChosenFlag();
void setChosenFlag(bool chosen);

}  // namespace inTOVAUICVDialog
