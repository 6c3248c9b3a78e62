// The rest of the models' door to the front document, the choose dialogs
// and the application data (the first share is declared with the hooks).
#pragma once

#include "ui/models/dtpUIHooks.h"

#include <vector>

class dtpPagePlanState;
class dtpPlaceData;
class dtpPlanVariant;

namespace indtpUIDTPAdaptor {
bool choosePlan(const dtpTOVAObjectRef& publication, dtpPagePlanState& planState);
void choosePublication(dtpObjectDetail* below);
bool chooseForPlaceData(dtpPlaceData& placeData, const std::vector<dtpIntPath>& preselected);
// The variants a drop at that pasteboard point goes into: untouched when the
// page holds no variant plan or none of its variants, the only one, or the
// user's choice. False when the drop is to be abandoned.
bool openChooseMountVariantDialog(double x, double y, std::vector<dtpPlanVariant>& variants);
bool openDBDocument(const dtpTOVAObjectRef& document);
void importNotes();
}  // namespace indtpUIDTPAdaptor

bool isShiftKeyPressed();

// What a choose dialog works on while it is open: the opener fills it, the
// dialog reads and fills it and sets `fChosen` when the user confirmed.
struct inTOVAUIChooseState {
    dtpPlaceData* fPlaceData = nullptr;
    std::vector<dtpIntPath> fPreselected;
    dtpPagePlanState* fPlanState = nullptr;
    dtpObjectDetail* fPublication = nullptr;
    const dtpTOVAObjectRef* fBelow = nullptr;
    bool fChosen = false;

    static inTOVAUIChooseState& current();
};
