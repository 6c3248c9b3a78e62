// The page item reads of the column fill state, defined beside the page item
// model that answers them.
#include "logic/model/dtpPageItem.h"
#include "logic/place/dtpPagePlaceData.h"

bool dtpPagePlaceData::itemBounds(const dtpPageItem* item, bool sectionOption, bool existenceCheck, ItemBox& box) {
    return item && item->getBounds(box.left, box.top, box.right, box.bottom, sectionOption, existenceCheck);
}

bool dtpPagePlaceData::itemHasChildren(const dtpPageItem* item) {
    return item && item->hasChildItems();
}
