// A node of the template item tree: one item of a template being mounted.
// Only what template sections and replaced contents need is here so far:
// the tree of owned items, the map of applied items, application and the
// reflow of a frame's mounted copies on adjusting.
#pragma once

#include "logic/data/dtpPageItemIDData.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class dtpPageItem;
class dtpPlaceData;
class dtpTemplateItem;

// One applied page item of a template tree.
struct TemplateItemIDEntry {
    bool fPending = false;
    std::int32_t fResult = 0;
    dtpPageItem* fPageItem = nullptr;  // not owned
};
// The page items of the trees being applied, by identity.
class dtpTemplateResult : public std::map<dtpPageItemIDData, TemplateItemIDEntry> {};
using TemplateItemIDMap = dtpTemplateResult;

class dtpTemplateItem {
public:
    dtpTemplateItem() = default;
    // Takes the page item; with buildChildren the members of a group and
    // the frames anchored in a text become child items.
    dtpTemplateItem(std::unique_ptr<dtpPageItem> pageItem, dtpTemplateItem* parent, bool buildChildren = true);
    virtual ~dtpTemplateItem();
    dtpTemplateItem(const dtpTemplateItem&) = delete;
    dtpTemplateItem& operator=(const dtpTemplateItem&) = delete;

    // The anchors found among the item's siblings; none are located yet.
    std::vector<dtpTemplateItem*> locateAnchors();
    // Enters the tree's page items as pending.
    void collectItemIDs(dtpTemplateResult& result) const;
    // Applies the item's page item and then its children: 0 failed,
    // 1 applied, 2 the page item was deleted.
    std::int32_t applyToTemplate(dtpPlaceData& placeData, bool topLevel, dtpTemplateResult* result);
    // Reflows mounted copies against the limit after content changed.
    bool adjust(double limit);
    // Releases the page item (the frame stays).
    void releasePageItem();

    dtpPageItem* fPageItem = nullptr;  // owned when the item was built from one
    dtpTemplateItem* fParent = nullptr;
    std::vector<std::unique_ptr<dtpTemplateItem>> fChildren;
    bool fMountsChildItems = false;

private:
    std::unique_ptr<dtpPageItem> fOwnedPageItem;
};

// The group form: each child in order; 2 only when every child was deleted.
std::int32_t applyTemplateItemsToTemplate(dtpTemplateItem& item, dtpPlaceData& placeData, dtpTemplateResult* result);
// Deletes the children, last first.
void releaseTemplateItems(dtpTemplateItem& item);
// Appends a child (null: nothing).
void addTemplateItem(dtpTemplateItem& parent, std::unique_ptr<dtpTemplateItem> child);
