#include "logic/model/dtpPageItem.h"

#include <algorithm>

dtpPageItem::~dtpPageItem() = default;

bool dtpPageItem::getBounds(double&, double&, double&, double&, bool, bool) const {
    return false;
}

void dtpPageItem::addItem(dtpPageItem* item) {
    fMountedItems.push_back(item);
}

bool dtpPageItem::removeItem(const dtpPageItem* item) {
    auto it = std::find(fMountedItems.begin(), fMountedItems.end(), item);
    if (it == fMountedItems.end())
        return false;
    fMountedItems.erase(it);
    return true;
}

void dtpPageItem::collectMountedItems(std::set<dtpPageItem*>& items) const {
    items.insert(fMountedItems.begin(), fMountedItems.end());
}
