/*
 * Turns the server's cell mode into a cell kind and compares two plan variants in depth.
 */
#include "logic/core/dtpPagePlan.h"

int dtpPageCell::kindFromMode(int mode)
{
    // A plain cast would swap two kinds: mode 2 becomes kGalley (3), mode 3 becomes kNote (2).
    switch (mode) {
    case 1:
        return kTextMarker;
    case 2:
        return kGalley;
    case 3:
        return kNote;
    default:
        return kObjects;
    }
}

bool dtpPlanVariant::differs(const dtpPlanVariant& a, const dtpPlanVariant& b)
{
    if (a.fVersionObjectID != b.fVersionObjectID || a.fName != b.fName || a.fContextID.compare(b.fContextID) != 0 ||
        a.fIsDefault != b.fIsDefault || a.fMountLayers != b.fMountLayers || a.fInfo != b.fInfo ||
        a.fPriceVariants.size() != b.fPriceVariants.size())
        return true;
    // Sizes are equal here, so the index is valid in both lists; price variants are paired by
    // position.
    for (size_t i = 0; i < a.fPriceVariants.size(); ++i) {
        if (differs(a.fPriceVariants[i], b.fPriceVariants[i]))
            return true;
    }
    return false;
}
