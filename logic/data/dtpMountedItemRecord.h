// One value mounted into a table cell: what kind of entry it is, the text
// range it fills, the attribute and object it shows and its assets.
#pragma once

#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/data/dtpAssetDetail.h"
#include "logic/data/dtpAttribID.h"

#include <cstdint>
#include <string>
#include <vector>

class dtpMountedItemRecord {
public:
    dtpMountedItemRecord() = default;
    dtpMountedItemRecord(const dtpTOVAObjectRef& objectRef, const dtpAttribID& attribID, std::int32_t start,
                         std::int32_t end, std::int32_t kind, const std::wstring& cat, const std::wstring& cao)
        : fKind(kind), fStart(start), fEnd(end), fAttribID(attribID), fObjectRef(objectRef), fCAO(cao), fCAT(cat) {}

    bool operator==(const dtpMountedItemRecord& other) const {
        if (fKind != other.fKind || fStart != other.fStart || fEnd != other.fEnd) return false;
        if (fAttribID.compareAttribID(other.fAttribID) != 0 || fObjectRef != other.fObjectRef) return false;
        if (fAssetRefs.size() != other.fAssetRefs.size()) return false;
        for (std::size_t i = 0; i < fAssetRefs.size(); ++i)
            if (!sameAsset(fAssetRefs[i], other.fAssetRefs[i])) return false;
        return fCAO == other.fCAO && fCAT == other.fCAT;
    }
    bool operator!=(const dtpMountedItemRecord& other) const { return !(*this == other); }

    std::int32_t fKind = 0;   // 0 frames and text ranges; 1 and 2 name their object through the first asset
    std::int32_t fStart = 0;  // text range of a text entry
    std::int32_t fEnd = 0;
    dtpAttribID fAttribID;
    dtpTOVAObjectRef fObjectRef;
    std::vector<dtpAssetDetail> fAssetRefs;
    std::wstring fCAO;  // composite attribute object
    std::wstring fCAT;  // composite attribute type

private:
    static bool sameAsset(const dtpAssetDetail& a, const dtpAssetDetail& b) {
        return a.fName == b.fName && a.fReferenceType.compareAttribID(b.fReferenceType) == 0 &&
               a.fContent == b.fContent && a.fRefObject == b.fRefObject && a.fRefObjectVersion == b.fRefObjectVersion &&
               a.fRelativePath == b.fRelativePath && a.fLinkFilePresent == b.fLinkFilePresent &&
               a.fLinkName == b.fLinkName && a.fWidth == b.fWidth && a.fHeight == b.fHeight &&
               a.fTransformation == b.fTransformation;
    }
};
