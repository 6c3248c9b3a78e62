#include "logic/core/dtpPagePlan.h"

int dtpPageCell::kindFromMode(int mode)
{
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
