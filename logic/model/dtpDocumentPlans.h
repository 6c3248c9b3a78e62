// What the plan questions of a document answer: which versions, layers,
// objects and frames a page uses, and the plan cells mounted in it.
#pragma once

#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/place/dtpPageInfo.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// What one version is used for on a page.
struct dtpVersionUsage {
    std::set<std::wstring> fLayers;
    std::set<dtpTOVAObjectRef> fObjects;
    std::vector<dtpPageInfo::FrameRecord> fFrames;
};

// One object mounted in a plan cell.
struct dtpPlanMountRecord {
    dtpTOVAObjectRef fObject;
    dtpTOVAObjectRef fAsset;  // the asset reference made of the object's ID
    std::wstring fText;
    bool fMounted = true;  // clear when the placement's MT is 3
    std::set<std::wstring> fVersions;
    dtpTOVAObjectRef fSecond;
};

// A plan cell and what the document shows in it.
struct dtpMountedPlanCell {
    enum Kind : std::int32_t { kObject = 0, kCellText = 1, kPlanNote = 2, kFrameCell = 3 };
    double fLeft = 0.0;
    double fTop = 0.0;
    double fRight = 0.0;
    double fBottom = 0.0;
    std::wstring fCellID;
    std::int32_t fKind = kObject;
    std::wstring fText;
    std::vector<dtpPlanMountRecord> fRecords;
};
