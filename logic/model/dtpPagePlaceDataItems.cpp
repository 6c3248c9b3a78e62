/*
 * Reads the bounds of page items into plain boxes and passes these to the column fill state, which
 * therefore never handles an item itself. Null items and items without readable bounds drop out on
 * the way.
 */
#include "logic/model/dtpPagePlaceDataItems.h"

#include "logic/model/dtpPageItem.h"

namespace {

using PagePlaceDataItemsBox = dtpPagePlaceData::ItemBox;

bool boundsOf(const dtpPageItem* item, bool sectionOption, bool existenceCheck, PagePlaceDataItemsBox& box) {
    return item && item->getBounds(box.left, box.top, box.right, box.bottom, sectionOption, existenceCheck);
}

bool hasChildren(const dtpPageItem* item) { return item && item->hasChildItems(); }

// The result can be shorter than the input, so a box's index does not identify its item. Items
// with children are measured with the section option.
std::vector<PagePlaceDataItemsBox> boxesOf(const std::vector<const dtpPageItem*>& items) {
    std::vector<PagePlaceDataItemsBox> boxes;
    boxes.reserve(items.size());
    for (const dtpPageItem* item : items) {
        PagePlaceDataItemsBox box;
        if (boundsOf(item, hasChildren(item), false, box))
            boxes.push_back(box);
    }
    return boxes;
}

}  // namespace

void dtpPagePlaceDataItems::addItemUsage(dtpPagePlaceData& data, const dtpPageItem* item) {
    if (!item || data.fColumns.empty())
        return;
    PagePlaceDataItemsBox box;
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
    // With fewer than two columns the answer is true before the item is looked at, even for a null
    // item.
    if (data.fColumns.size() < 2)
        return true;
    PagePlaceDataItemsBox box;
    // The box is tested only once the bounds have filled it.
    return boundsOf(item, true, false, box) && data.isBoxInColumn(box, column);
}
