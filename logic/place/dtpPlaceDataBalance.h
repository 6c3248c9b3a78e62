#pragma once

#include "logic/data/dtpPageItemIDData.h"
#include "logic/place/dtpPlaceData.h"

#include <set>

// One placed position on a balance page. The measures and flags belong to
// the placement engine; the record only holds them.
struct dtpPlaceData::PositionData {
    double fX = 0.0;
    double fY = 0.0;
    double fExtent = 0.0;
    double fLimit = 0.0;
    std::set<dtpPageItemIDData> fItems;
    int32_t fPartCount = 0;
    bool fSplit = false;      // the object is being split
    bool fContinued = false;  // the record continues a split object
    std::wstring fSection;
    dtpTOVAObjectRef fObject;
    dtpTOVAObjectRef fAutopageMountObject;
    std::wstring fMountSource;
};

// A page from the first balance page on: its column state and the positions
// placed on it, in the order they were added.
struct dtpPlaceData::BalancePage {
    dtpPagePlaceData fPagePlaceData;
    std::vector<PositionData> fPositions;
};
