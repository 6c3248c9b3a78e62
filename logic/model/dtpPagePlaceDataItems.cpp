#include "logic/model/dtpPagePlaceDataItems.h"

#include "logic/model/dtpPageItem.h"

namespace {

using Box = dtpPagePlaceData::ItemBox;

bool boundsOf(const dtpPageItem* item, bool sectionOption, bool existenceCheck, Box& box) {
    return item && item->getBounds(box.left, box.top, box.right, box.bottom, sectionOption, existenceCheck);
}

bool hasChildren(const dtpPageItem* item) { return item && item->hasChildItems(); }

std::vector<Box> boxesOf(const std::vector<const dtpPageItem*>& items) {
    std::vector<Box> boxes;
    boxes.reserve(items.size());
    for (const dtpPageItem* item : items) {
        Box box;
        if (boundsOf(item, hasChildren(item), false, box))
            boxes.push_back(box);
    }
    return boxes;
}

}  // namespace

void dtpPagePlaceDataItems::addItemUsage(dtpPagePlaceData& data, const dtpPageItem* item) {
    if (!item || data.fColumns.empty())
        return;
    Box box;
    if (!boundsOf(item, false, true, box))
        return;
    data.addBoxUsage(box.left, box.top, box.right, box.bottom);
}

std::vector<dtpPagePlaceData::Span> dtpPagePlaceDataItems::collectColumnSpans(
    const dtpPagePlaceData& data, const std::vector<const dtpPageItem*>& items) {
    return data.collectColumnSpans(boxesOf(items));
}

void dtpPagePlaceDataItems::addUsedSpace(dtpPagePlaceData& data, const std::vector<const dtpPageItem*>& items) {
    data.addUsedSpace(boxesOf(items));
}

bool dtpPagePlaceDataItems::isItemInColumn(const dtpPagePlaceData& data, const dtpPageItem* item,
                                           std::size_t column) {
    if (data.fColumns.size() < 2)
        return true;
    Box box;
    return boundsOf(item, true, false, box) && data.isBoxInColumn(box, column);
}
