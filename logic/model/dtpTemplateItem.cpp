#include "logic/place/dtpTemplateItem.h"
// Defined in the model: the tree reaches its page items through the model's
// page item base and factory, which the place records sit below.

#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/model/dtpPageItemIterator.h"

#include <algorithm>

namespace {

// Direct members of a container and the frames anchored in a text, not its
// tables. Static: an iterator keeps a reference to its options.
const dtpPageItemIteratorOptions kChildOptions(true, true, true, false, false, false, false, false, false, false);

// Top, then left, then layer name; exact.
bool topLeftCompare(const std::unique_ptr<dtpTemplateItem>& a, const std::unique_ptr<dtpTemplateItem>& b) {
    double al = 0, at = 0, ar = 0, ab = 0, bl = 0, bt = 0, br = 0, bb = 0;
    a->fPageItem->getBounds(al, at, ar, ab, false, false);
    b->fPageItem->getBounds(bl, bt, br, bb, false, false);
    if (at != bt)
        return at < bt;
    if (al != bl)
        return al < bl;
    return a->fPageItem->getLayerName() < b->fPageItem->getLayerName();
}

}  // namespace

dtpTemplateItem::dtpTemplateItem(std::unique_ptr<dtpPageItem> pageItem, dtpTemplateItem* parent, bool buildChildren)
    : fPageItem(pageItem.get()), fParent(parent), fOwnedPageItem(std::move(pageItem)) {
    if (!buildChildren || !fPageItem)
        return;
    std::unique_ptr<dtpPageItemIterator> children = createChildItemIterator(kChildOptions, *fPageItem);
    if (!children)
        return;
    while (children->next())
        if (std::unique_ptr<dtpPageItem> child = children->getPageItem())
            fChildren.push_back(std::make_unique<dtpTemplateItem>(std::move(child), this, true));
    std::sort(fChildren.begin(), fChildren.end(), topLeftCompare);
}

dtpTemplateItem::~dtpTemplateItem() { releaseTemplateItems(*this); }

std::vector<dtpTemplateItem*> dtpTemplateItem::locateAnchors() { return {}; }

void dtpTemplateItem::collectItemIDs(dtpTemplateResult& result) const {
    if (!fPageItem)
        return;
    TemplateItemIDEntry& entry = result[fPageItem->getPageItemIDData()];
    entry = TemplateItemIDEntry();
    entry.fPending = true;
    entry.fPageItem = fPageItem;
    for (const auto& child : fChildren)
        child->collectItemIDs(result);
}

void dtpTemplateItem::releasePageItem() {
    fOwnedPageItem.reset();
    fPageItem = nullptr;
}

std::int32_t dtpTemplateItem::applyToTemplate(dtpPlaceData& placeData, bool topLevel, dtpTemplateResult* result) {
    dtpTemplateResult before;
    collectItemIDs(before);
    if (!fPageItem)
        return 0;
    const std::int32_t applied = fPageItem->applyToTemplate(placeData, topLevel, result, nullptr, this);
    if (applied == 2) {
        releasePageItem();
        releaseTemplateItems(*this);
        if (result)
            for (const auto& [id, entry] : before)
                result->erase(id);
        return 2;
    }
    if (applied != 1)
        return applied;
    if (!fPageItem->getTOVAPageItemData().fAttribID.fSourceRef.fID.empty()) {
        fMountsChildItems = !fChildren.empty();
        if (fMountsChildItems)
            return 1;
    }
    return applyTemplateItemsToTemplate(*this, placeData, result);
}

bool dtpTemplateItem::adjust(double limit) {
    bool changed = false;
    for (const auto& child : fChildren)
        changed = child->adjust(limit) || changed;
    if (fPageItem && fPageItem->hasChildItems())
        changed = fPageItem->reflowChildItems(limit) || changed;
    return changed;
}

std::int32_t applyTemplateItemsToTemplate(dtpTemplateItem& item, dtpPlaceData& placeData, dtpTemplateResult* result) {
    std::size_t deleted = 0;
    for (const auto& child : item.fChildren) {
        const std::int32_t applied = child->applyToTemplate(placeData, false, result);
        if (applied == 0)
            return 0;
        deleted += applied == 2;
    }
    if (deleted == 0 || deleted < item.fChildren.size())
        return 1;
    item.releasePageItem();
    return 2;
}

void releaseTemplateItems(dtpTemplateItem& item) {
    while (!item.fChildren.empty())
        item.fChildren.pop_back();
}

void addTemplateItem(dtpTemplateItem& parent, std::unique_ptr<dtpTemplateItem> child) {
    if (child)
        parent.fChildren.push_back(std::move(child));
}
