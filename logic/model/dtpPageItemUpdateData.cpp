/*
 * Gives a page item's plain answers for frame updates: empty item data and position, a comparison
 * that answers false, and a collector that files the result of getUpdateData under the frame's
 * identity.
 */
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpPlacedPosition.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpPageItem.h"

dtpTOVAPageItemDataHolder dtpPageItem::getPageItemData() const {
    return dtpTOVAPageItemDataHolder();
}

dtpFrameUpdateData dtpPageItem::getUpdateData(dtpQueryHolder&, bool) {
    const dtpTOVAPageItemDataHolder data = getPageItemData();
    return dtpFrameUpdateData(data.getContextID(), data.getVersionID());
}

void dtpPageItem::collectFrameUpdateData(dtpFrameUpdateDataMap& frames, dtpQueryHolder& queries, bool writeBack) {
    dtpFrameUpdateData data = getUpdateData(queries, writeBack);
    // Without update lists the map gets no entry, not even an empty one.
    if (data.updateLists.empty())
        return;
    // Items without a helper share the default identity, so a later one overwrites the entry of an
    // earlier one.
    const dtpPageItemIDData identity = fPageItemHelper ? fPageItemHelper->getPageItemIDData() : dtpPageItemIDData();
    dtpFrameUpdateData& entry = frames[identity];
    entry.updateLists = std::move(data.updateLists);
    entry.context = data.context;
    entry.version = data.version;
}

bool dtpPageItem::compareFrameUpdateDataWithDB(dtpFrameUpdateData&, dtpAttributeUpdateData&, const dtpFrameUpdateKey&,
                                               bool) {
    return false;
}

dtpPlacedPosition dtpPageItem::getPlaceDataHolder() const {
    return dtpPlacedPosition();
}
