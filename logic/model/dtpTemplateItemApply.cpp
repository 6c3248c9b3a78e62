// Applying a template item tree to the object being placed, keeping the tree
// and the map of applied items in step with what the page items report, and
// splitting an item when its content continues elsewhere.

#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/events/dtpTOVALogicEvent.h"
#include "logic/place/dtpDiagnosticInfo.h"
#include "logic/model/dtpTemplateItem.h"
#include "logic/server/dtpPerformance.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace {

// The identities of a template item's subtree, in tree order. Most trees are
// an item with a child or two: those identities are held in place, without
// a block of their own, where a map took a node for each.
class SubtreeIDs {
public:
    explicit SubtreeIDs(const dtpTemplateItem& root) {
        collect(root);
        std::sort(fRest.begin(), fRest.end());
    }
    void eraseFrom(TemplateItemIDMap& map) const {
        for (std::size_t i = 0; i < fInPlace; ++i)
            map.erase(fFirst[i]);
        for (const dtpPageItemIDData& id : fRest)
            map.erase(id);
    }
    // Erases the identities held here that after lacks.
    void eraseGoneFrom(TemplateItemIDMap& map, const SubtreeIDs& after) const {
        for (std::size_t i = 0; i < fInPlace; ++i)
            if (!after.contains(fFirst[i]))
                map.erase(fFirst[i]);
        for (const dtpPageItemIDData& id : fRest)
            if (!after.contains(id))
                map.erase(id);
    }

private:
    // Equal as the map's order has it.
    bool contains(const dtpPageItemIDData& id) const {
        for (std::size_t i = 0; i < fInPlace; ++i)
            if (!(fFirst[i] < id) && !(id < fFirst[i]))
                return true;
        return std::binary_search(fRest.begin(), fRest.end(), id);
    }
    void collect(const dtpTemplateItem& item) {
        if (!item.fPageItem)
            return;
        if (fInPlace < fFirst.size())
            fFirst[fInPlace++] = item.fPageItem->getPageItemIDData();
        else
            fRest.push_back(item.fPageItem->getPageItemIDData());
        for (const auto& child : item.fChildren)
            collect(*child);
    }

    std::array<dtpPageItemIDData, 4> fFirst;
    std::size_t fInPlace = 0;
    std::vector<dtpPageItemIDData> fRest;  // sorted
};

// The page item goes and with it its entry: the map must not keep a pointer
// to a released page item.
void releaseWithEntry(dtpTemplateItem& item, TemplateItemIDMap* map) {
    if (map && item.fPageItem)
        map->erase(item.fPageItem->getPageItemIDData());
    item.releasePageItem();
}

// Takes the replacement in place of the page item.
void replacePageItem(dtpTemplateItem& item, std::unique_ptr<dtpPageItem> replacement) {
    if (replacement)
        item.fPageItem = std::move(replacement);
}

}  // namespace

void dtpTemplateItem::collectItemIDs(TemplateItemIDMap& map) const {
    if (!fPageItem)
        return;
    TemplateItemIDEntry& entry = map[fPageItem->getPageItemIDData()];
    entry = TemplateItemIDEntry();
    entry.fPending = true;
    entry.fPageItem = fPageItem.get();
    for (const auto& child : fChildren)
        child->collectItemIDs(map);
}

void dtpTemplateItem::refreshEntries(TemplateItemIDMap& map) const {
    if (!fPageItem)
        return;
    const auto entry = map.find(fPageItem->getPageItemIDData());
    if (entry != map.end())
        entry->second.fPageItem = fPageItem.get();
    for (const auto& child : fChildren)
        child->refreshEntries(map);
}

std::int32_t dtpTemplateItem::applyToTemplate(dtpPlaceData& placeData, bool topLevel, TemplateItemIDMap* map) {
    // Only the map's upkeep reads the identities from before.
    std::optional<SubtreeIDs> before;
    if (map)
        before.emplace(*this);
    if (!fPageItem)
        return 0;
    const std::wstring typeName = [&] {
        const std::string narrow = fPageItem->getTypeName();
        return std::wstring(narrow.begin(), narrow.end());
    }();
    dtpDiagnosticInfo block;
    block.addMessage(L"Calling applyToTemplate (%ls) Top: %6.2f, Left: %6.2f, Bottom: %6.2f, Right: %6.2f %ls",
                     typeName.c_str(), fTop, fLeft, fBottom, fRight, fPageItem->getLayerName().c_str());
    std::int64_t count = 0;
    const std::int32_t applied = fPageItem->applyToTemplate(placeData, topLevel, map, &count, this);
    if (std::unique_ptr<dtpPageItem> replacement = fPageItem->getReplacementItem(nullptr)) {
        if (map)
            map->erase(fPageItem->getPageItemIDData());
        replacePageItem(*this, std::move(replacement));
    }
    if (applied == 2) {
        releasePageItem();
        releaseTemplateItems(*this);
        block.addMessage(L"Page Item Deleted Top: %6.2f, Left: %6.2f, Bottom: %6.2f, Right: %6.2f", fTop, fLeft,
                         fBottom, fRight);
        if (map)
            before->eraseFrom(*map);
        return 2;
    }
    if (applied != 1)
        return applied;
    if (mountsFromSource()) {
        fMountsChildItems = !fChildren.empty();
        if (fMountsChildItems)
            return 1;
    }
    if (fPageItem->getTypeName() == "TEXT") {
        // Applying the text may have changed its inline frames and tables.
        // The entries of the old children point at page items released
        // here: those still in the text follow the new objects, the others
        // leave the map.
        releaseTemplateItems(*this);
        buildChildren();
        if (map) {
            before->eraseGoneFrom(*map, SubtreeIDs(*this));
            refreshEntries(*map);
        }
    }
    return applyTemplateItemsToTemplate(*this, placeData, map);
}

std::int32_t applyTemplateItemsToTemplate(dtpTemplateItem& item, dtpPlaceData& placeData, TemplateItemIDMap* map) {
    std::size_t deleted = 0;
    for (const auto& child : item.fChildren) {
        const std::int32_t applied = child->applyToTemplate(placeData, false, map);
        if (applied == 0)
            return 0;
        deleted += applied == 2;
    }
    if (deleted == 0 || deleted < item.fChildren.size())
        return 1;
    releaseWithEntry(item, map);
    return 2;
}

void dtpTemplateItem::replaceItems(TemplateItemIDMap& map) {
    if (!fPageItem)
        return;
    std::optional<SubtreeIDs> before;
    if (!map.empty())
        before.emplace(*this);
    for (const auto& child : fChildren) {
        TemplateItemIDMap own;
        child->replaceItems(own);
    }
    dtpPageItem* firstChild = fChildren.empty() ? nullptr : fChildren.front()->fPageItem.get();
    replacePageItem(*this, fPageItem->getReplacementItem(firstChild));
    // The children's own maps leave this one as it was.
    if (!before)
        return;
    before->eraseGoneFrom(map, SubtreeIDs(*this));
    // A replacement under the same identity is a new object.
    refreshEntries(map);
}

dtpTemplateItem* dtpTemplateItem::split(bool& done, double splitPoint) {
    done = true;
    dtpDiagnosticInfo block(L"Split item");
    block.addMessage(L"Page Item Split Top: %6.2f, Left: %6.2f, Bottom: %6.2f, Right: %6.2f, Split point: %6.2f", fTop,
                     fLeft, fBottom, fRight, splitPoint);
    if (!fPageItem)
        return nullptr;
    std::unique_ptr<dtpPageItem> remainder = fPageItem->split(done, splitPoint);
    if (!done || !remainder)
        return nullptr;
    std::unique_ptr<dtpPageItem> mounted = std::move(fPageItem);
    dtpTOVALogicEvent& events = dtpTOVALogicEvent::instance();
    events.fireSplitMountedItem(mounted.get());
    events.fireSplitRemainderItem(remainder.get());
    fPageItem = std::move(remainder);
    for (std::size_t index = 0; index < fAttachedItems.size();) {
        double left = 0, top = 0, right = 0, bottom = 0;
        const dtpPageItem* attached = fAttachedItems[index].get();
        if (attached && attached->getBounds(left, top, right, bottom, true, false) && bottom < splitPoint)
            fAttachedItems.erase(fAttachedItems.begin() + static_cast<std::ptrdiff_t>(index));
        else
            ++index;
    }
    fSplitParts.push_back(std::make_unique<dtpTemplateItem>(std::move(mounted), fParent, false));
    fAnchors.clear();
    return fSplitParts.back().get();
}

bool dtpTemplateItem::canSplit(bool strict, double* splitPoint, bool fromLast) {
    dtpPerformance::Item timing(1, "canSplit");
    return fPageItem && fPageItem->canSplit(strict, splitPoint, fromLast);
}
