#pragma once

#include <vector>

class dtpAssetDetail;
class dtpAttribID;

// The asset details of a result that belong to an asset attribute, in the
// result's order: all of them with takeAll; else those of the attribute, and
// with a price number only the detail at that 1-based position, if it is one
// of the attribute's.
std::vector<dtpAssetDetail> selectAssetDetails(const std::vector<dtpAssetDetail>& result,
                                               const dtpAttribID& attribute, bool takeAll);
