/*
 * Picks asset details by attribute or by position and returns copies, leaving the given result
 * untouched; no match gives an empty list.
 */
#include "logic/model/dtpAssetSelection.h"

#include "logic/data/dtpAssetDetail.h"

std::vector<dtpAssetDetail> selectAssetDetails(const std::vector<dtpAssetDetail>& result,
                                               const dtpAttribID& attribute, bool takeAll) {
    if (takeAll)
        return result;
    std::vector<dtpAssetDetail> picked;
    // The position is checked before the read: of three details, number 2 reads result[1], while 4
    // or -1 picks nothing.
    if (attribute.fPriceNumber != 0) {
        const auto position = static_cast<std::size_t>(attribute.fPriceNumber);
        if (attribute.fPriceNumber > 0 && position <= result.size() &&
            result[position - 1].fReferenceType.fID == attribute.fID)
            picked.push_back(result[position - 1]);
        return picked;
    }
    for (const dtpAssetDetail& detail : result)
        if (detail.fReferenceType.fID == attribute.fID)
            picked.push_back(detail);
    return picked;
}
