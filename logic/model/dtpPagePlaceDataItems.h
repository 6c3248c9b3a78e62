// The column fill state's reads of page items: each item's bounds go in as
// a box, and items whose bounds cannot be read are left out.
#pragma once

#include "logic/place/dtpPagePlaceData.h"

#include <cstddef>
#include <vector>

class dtpPageItem;

namespace dtpPagePlaceDataItems {

// The bounds as placed (with an existence check); none: nothing is marked.
void addItemUsage(dtpPagePlaceData& data, const dtpPageItem* item);
// A group's bounds take its section option.
std::vector<dtpPagePlaceData::Span> collectColumnSpans(const dtpPagePlaceData& data,
                                                       const std::vector<const dtpPageItem*>& items);
void addUsedSpace(dtpPagePlaceData& data, const std::vector<const dtpPageItem*>& items);
// False for an item whose bounds cannot be read on a page of two or more columns.
bool isItemInColumn(const dtpPagePlaceData& data, const dtpPageItem* item, std::size_t column);

}  // namespace dtpPagePlaceDataItems
