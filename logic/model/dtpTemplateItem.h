// The template item tree: one node per page item of a template being
// mounted (a frame, group, table or anchored frame), nested as the page items
// nest. The tree keeps each item's stored position, the anchors and
// keep-with-next links among siblings, applies the page items to the
// template and splits an item when its content moves on. Coordinates are
// points, pasteboard space, y downwards.
#pragma once

#include "logic/data/dtpPageItemIDData.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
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

// The saved form of one item: identities only, so that a tree can be built
// again after its page items were released. An empty ID: an empty item.
class dtpTemplateItemState {
public:
    dtpPageItemIDData fID;
    double fVerticalDistance = 0.0;
    double fHorizontalDistance = 0.0;
    std::int32_t fVerticalAnchorKind = 0;
    std::int32_t fHorizontalAnchorKind = 0;
    std::set<dtpPageItemIDData> fAnchorIDs;
    dtpPageItemIDData fHorizontalAnchorID;
    std::vector<dtpTemplateItemState> fChildren;
    std::vector<dtpPageItemIDData> fMountedItemIDs;
    // Read back only by the modular resplit (rebuildItemsFromSplitRecord,
    // through addKeepItemsFromNode): the items it rebuilds must stay with
    // the same items as before.
    std::vector<dtpPageItemIDData> fKeepItemIDs;
};

// Identity to the item rebuilt for it; resolves the IDs of saved records.
using TemplateItemTable = std::map<dtpPageItemIDData, dtpTemplateItem*>;

class dtpTemplateItem {
public:
    enum VerticalAnchorKind : std::int32_t { kNoAnchor = 0, kTopToTop = 1, kTopToBottom = 2 };
    enum HorizontalAnchorKind : std::int32_t { kNoHorizontal = 0, kLeftNeighbour = 1, kRightEdge = 2 };

    // An empty item: no page item, no children.
    dtpTemplateItem();
    // Takes the page item and reads its bounds; with buildChildren the
    // members of a container and the frames anchored in a text become child
    // items. Anchors are located separately.
    dtpTemplateItem(std::unique_ptr<dtpPageItem> pageItem, dtpTemplateItem* parent, bool buildChildren = true);
    // Rebuilds an item and its children from a saved record and enters it in
    // the table; anchors come back with restoreAnchors.
    dtpTemplateItem(const dtpTemplateItemState& state, TemplateItemTable& table, dtpTemplateItem* parent);
    virtual ~dtpTemplateItem();
    dtpTemplateItem(const dtpTemplateItem&) = delete;
    dtpTemplateItem& operator=(const dtpTemplateItem&) = delete;

    // Tree and saved form.
    dtpTemplateItemState saveState() const;
    // Resolves the record's anchors (and those of its child records).
    void restoreAnchors(const dtpTemplateItemState& state, const TemplateItemTable& table);
    // Adds the items of the table that the record names as keep items.
    void addKeepItemsFromNode(const dtpTemplateItemState& state, const TemplateItemTable& table);
    // Attaches a page item that moves with this item; false (and the page
    // item released) for null or for a host item attached already.
    bool associateItem(std::unique_ptr<dtpPageItem> pageItem);
    // The page items that move with this item.
    void collectPageItems(std::set<dtpPageItem*>& items) const;
    // Extents over the page item and the attached items (section-aware);
    // without page item the stored edge minus the offset (left and right
    // follow the horizontal anchor when there is one).
    double getTopWithAttachedItems(double offset) const;
    double getBottomWithAttachedItems(double offset) const;
    double getLeftWithAttachedItems(double offset) const;
    double getRightWithAttachedItems(double offset) const;
    // Releases the page item; the item stays in the tree, empty.
    void releasePageItem();
    // Reads the stored bounds from the page item (plain bounds).
    void readStoredBounds();
    // The item that takes the module's room and moves: the frame holding
    // the table the page item stands for (a text frame's item becomes its
    // table when the table is placed anew), else the page item itself (none
    // without one). A table has no area while wholly overset, and the host
    // moves frames, not tables.
    dtpPageItem* getRoomItem() const;

    // Orders the items to keep together by top, left and layer with
    // tolerances, else by their place in the candidate list.
    class CandidateOrder {
    public:
        explicit CandidateOrder(const std::vector<dtpTemplateItem*>& candidates);
        bool operator()(const dtpTemplateItem* a, const dtpTemplateItem* b) const;
        // Sorts the list with this order. The order is not a strict weak
        // one (tops within the tolerance can each come first), so the sort
        // must be one that stays inside the list whatever it answers.
        void sort(std::vector<dtpTemplateItem*>& items) const;

    private:
        std::map<const dtpTemplateItem*, std::size_t> fIndex;
    };

    // Anchors, keep-with-next and adjusting. Siblings: the item's own list
    // (it may be in it), in top-to-bottom order.
    void locateAnchors(const std::vector<dtpTemplateItem*>& siblings = {});
    void locateTopAnchorItem(const std::vector<dtpTemplateItem*>& siblings);
    void locateHorizontalAnchorItem(const std::vector<dtpTemplateItem*>& siblings);
    // Drops keep links that lead back to this item.
    void checkKeepNextItems();
    // Moves the subtree so that its relations hold again; limit: the lowest
    // top a TOP-TO-BOTTOM relation may push an item to. True when anything
    // changed.
    bool adjust(double limit);
    bool adjustForAnchors(double limit);
    bool moveBackToStoredLeft();
    // Re-reads the stored bounds after a move and drops anchors and keep
    // links to items that no longer stand in the root list's trees.
    void storeBounds(const std::vector<dtpTemplateItem*>& roots);
    void fixDeletedAnchor();
    // Deletes the host item of the page item from the tree and the document.
    bool destroyItem(dtpPageItem* pageItem);

    // Application and splitting.
    void collectItemIDs(TemplateItemIDMap& map) const;
    // 0 failed, 1 applied, 2 deleted (the item is now empty).
    std::int32_t applyToTemplate(dtpPlaceData& placeData, bool topLevel, TemplateItemIDMap* map);
    void replaceItems(TemplateItemIDMap& map);
    // The split-part item standing for the part that stays (owned by this
    // item), or none; done is cleared when the page item declined.
    dtpTemplateItem* split(bool& done, double splitPoint);
    bool canSplit(bool strict, double* splitPoint, bool fromLast);

    std::unique_ptr<dtpPageItem> fPageItem;
    dtpTemplateItem* fParent = nullptr;
    std::vector<std::unique_ptr<dtpTemplateItem>> fChildren;
    std::vector<std::unique_ptr<dtpTemplateItem>> fSplitParts;
    std::vector<std::unique_ptr<dtpPageItem>> fAttachedItems;
    double fLeft = 0.0;
    double fTop = 0.0;
    double fRight = 0.0;
    double fBottom = 0.0;
    bool fMountsChildItems = false;
    std::set<dtpTemplateItem*> fAnchors;  // siblings, not owned
    dtpTemplateItem* fHorizontalAnchor = nullptr;
    double fVerticalDistance = 0.0;
    double fHorizontalDistance = 0.0;
    std::int32_t fVerticalAnchorKind = kNoAnchor;
    std::int32_t fHorizontalAnchorKind = kNoHorizontal;
    std::vector<dtpTemplateItem*> fKeepItems;  // siblings below, not owned

private:
    void buildChildren();
    // The frame holding the page item's table; none for other items.
    dtpPageItem* getTableFrame() const;
    // getTableFrame's answer, for the page item and identity it was made for.
    mutable std::unique_ptr<dtpPageItem> fTableFrame;
    mutable const dtpPageItem* fTableFrameFor = nullptr;
    mutable dtpPageItemIDData fTableFrameID;
    // Whether the source reference of the page item's data is set.
    bool mountsFromSource() const;
    // Points the map's entries at the subtree's current page items.
    void refreshEntries(TemplateItemIDMap& map) const;
    void storeBounds(const std::set<const dtpTemplateItem*>& live);
};

// Top, then left, then layer name; exact. An item without page item has an
// empty layer name.
bool topLeftCompare(const dtpTemplateItem& a, const dtpTemplateItem& b);
// The group form of application: each child in order; 2 only when every
// child was deleted.
std::int32_t applyTemplateItemsToTemplate(dtpTemplateItem& item, dtpPlaceData& placeData, TemplateItemIDMap* map);
// Deletes the children, last first.
void releaseTemplateItems(dtpTemplateItem& item);
// Appends a child (null: nothing); its parent is left as it is.
void addTemplateItem(dtpTemplateItem& parent, std::unique_ptr<dtpTemplateItem> child);
// The item when it has a page item, then the keep chains of its keep items.
void collectItemsWithPageItem(dtpTemplateItem& item, std::vector<dtpTemplateItem*>& items);
