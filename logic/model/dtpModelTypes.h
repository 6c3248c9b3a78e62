// Value types that the document and page item model passes to and from its
// host helpers. Host types never cross the helper interfaces.
#pragma once

#include "logic/core/dtpDB_ID.h"
#include "logic/data/dtpPageItemIDData.h"
#include "logic/place/dtpBounds.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class dtpPageItem;

// Page items handed in: ordered by object identity, not owned.
using dtpPageItemSet = std::set<dtpPageItem*>;
// Page items handed out: new objects owned by the caller.
using dtpPageItemList = std::vector<std::unique_ptr<dtpPageItem>>;

using dtpByteVector = std::vector<unsigned char>;
// Old ID to new ID: versions, or the PL and S values of place records.
using dtpRelinkMap = std::map<std::wstring, std::wstring>;
// Template layer name to the document layers that receive it.
using dtpLayerMapping = std::map<std::wstring, std::set<std::wstring>>;
// Page number to plan name to the number of marked pages.
using dtpPagePlanCounts = std::map<std::int32_t, std::map<std::wstring, std::int32_t>>;

// The versions a placement applies to one layer (written to MO, MC, W, VERS).
struct dtpAppliedVersion {
    std::wstring fVersionID;
    dtpContextID fContextID;
    dtpWorkspaceID fWorkspaceID;
    std::set<std::wstring> fVersionIDs;
};
// Layer name to the versions applied to it.
using dtpLayerMap = std::map<std::wstring, dtpAppliedVersion>;

// A plan note frame that changed on a page.
struct dtpNoteChange {
    double fLeft = 0.0;
    double fTop = 0.0;
    double fBottom = 0.0;
    double fRight = 0.0;
    std::wstring fNoteID;
    bool fDeleted = false;  // SR 4; SR 3 is a change
    std::wstring fText;
};

// A plan cell: its bounds compared exactly, then its ID.
struct dtpCellKey {
    dtpBounds fCell;
    std::wstring fCellID;
    bool operator<(const dtpCellKey& other) const;
};
// What is mounted in one plan cell.
struct dtpMountedItemEntry {
    std::wstring fObjectID;
    std::wstring fMountSource;
    bool fIL = false;
    std::set<dtpPageItemIDData> fItems;
};
using dtpMountedItemMap = std::map<dtpCellKey, dtpMountedItemEntry>;
