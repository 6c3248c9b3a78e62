#pragma once

#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/data/dtpAssetDetail.h"
#include "logic/data/dtpAttribID.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/place/dtpAssetDetailOrder.h"
#include "logic/place/dtpBounds.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

// One page's geometry and, for the page details sent to the server, what its
// frames show.
class dtpPageInfo {
public:
    // A use of space inside a frame: which object and attribute show where.
    struct UsageRecord {
        UsageRecord() = default;
        UsageRecord(int32_t kind, std::vector<dtpBounds> rects, std::wstring text)
            : fKind(kind), fRects(std::move(rects)), fText(std::move(text)) {}

        int32_t fKind = 0;
        dtpTOVAObjectRef fObject;
        dtpAttribID fAttribID;
        std::vector<dtpBounds> fRects;
        std::wstring fText;
        std::set<dtpAssetDetail, dtpAssetDetailOrder> fAssets;
    };

    struct OversetRecord {
        int32_t fKind = 0;
        dtpTOVAObjectRef fObject;
        dtpAttribID fAttribID;
        std::wstring fText;
    };

    struct FrameRecord {
        int32_t fFrameType = 0;
        dtpBounds fBounds;
        std::vector<UsageRecord> fUsages;
        std::vector<OversetRecord> fOversets;
        dtpPlacedPosition fPlacedPosition;
        std::wstring fLayerName;
    };

    dtpPageInfo() = default;

    int32_t fPageNumber = -1;
    dtpBounds fLocation;
    dtpBounds fMarginArea;
    std::vector<dtpBounds> fColumns;
    std::vector<FrameRecord> fFrames;
};
