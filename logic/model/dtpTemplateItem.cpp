/*
 * Turns page items into owned tree nodes in two ways: a live page item is iterated recursively and
 * its children sorted, while a saved record recreates page items from identities and enters the
 * nodes in a shared table. That table must be filled before restoreAnchors and
 * addKeepItemsFromNode run, since a link may name a node built later. Nodes own their children,
 * split parts, attached items and page item; parent, anchors and keep items are plain pointers.
 * The edges read at construction drive the sorting and remain as a fallback once a page item is
 * released.
 */
#include "logic/model/dtpTemplateItem.h"
// The tree itself: building from page items and from saved records, the two
// orders, extents with attached items and attaching. Anchors are in
// dtpTemplateItemAnchors.cpp, application and splitting in
// dtpTemplateItemApply.cpp.

#include "logic/core/dtpLog.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemIterator.h"

#include <algorithm>
#include <cmath>

namespace {

// Direct members of a container (a multi-state object's as a group's) and
// the frames anchored in a text outside tag elements, one entry per table
// but no tables. Static: an iterator keeps a reference to its options.
const dtpPageItemIteratorOptions kChildOptions(/*text*/ true, /*graphic*/ true, /*containers*/ true,
                                               /*tables*/ false, /*members*/ false, /*layer test*/ false,
                                               /*one per table*/ true, /*masters*/ false, /*in tags*/ false,
                                               /*multi-state as group*/ true);

// An item without page item gets the empty name, which sorts before every other name.
std::wstring layerNameOf(const dtpTemplateItem& item) {
    return item.fPageItem ? item.fPageItem->getLayerName() : std::wstring();
}

// The values serve as indices into the array that attachedExtent fills through getBounds, so their
// order must stay left, top, right, bottom.
enum class Edge { kLeft, kTop, kRight, kBottom };

// The smallest (left, top) or largest (right, bottom) edge over the page
// item and the attached items, section-aware; false when none answers.
bool attachedExtent(const dtpTemplateItem& item, Edge edge, double& value) {
    bool found = false;
    auto take = [&](const dtpPageItem& pageItem) {
        double b[4] = {0, 0, 0, 0};
        // An item that gives no bounds is skipped; otherwise its zeros would pull a left or top
        // edge to 0.
        if (!pageItem.getBounds(b[0], b[1], b[2], b[3], true, false))
            return;
        const double v = b[static_cast<int>(edge)];
        const bool smallest = edge == Edge::kLeft || edge == Edge::kTop;
        // The first answer is taken whatever value held before. After that tops of 120 and 90 give
        // 90, and bottoms of 200 and 260 give 260.
        if (!found || (smallest ? v < value : v > value))
            value = v;
        found = true;
    };
    // The caller has checked fPageItem, and getRoomItem falls back to it, so the pointer is not
    // null here.
    take(*item.getRoomItem());
    for (const auto& attached : item.fAttachedItems)
        if (attached)
            take(*attached);
    return found;
}

double storedEdge(const dtpTemplateItem& item, Edge edge) {
    switch (edge) {
    case Edge::kLeft:
        return item.fLeft;
    case Edge::kTop:
        return item.fTop;
    case Edge::kRight:
        return item.fRight;
    case Edge::kBottom:
        break;
    }
    return item.fBottom;
}

// Left and right of an item without page item follow its horizontal anchor.
// Two siblings with equal right edges can anchor each other, so the chain
// is walked with a guard instead of recursively.
double extentWithAttachedItems(const dtpTemplateItem& start, Edge edge, double offset) {
    // Top and bottom have no such detour: without a page item they come from the item's own stored
    // edge.
    const bool followsAnchor = edge == Edge::kLeft || edge == Edge::kRight;
    std::set<const dtpTemplateItem*> seen;
    const dtpTemplateItem* item = &start;
    for (;;) {
        double value = 0.0;
        // A measured extent is returned as it is; the offset applies to stored edges only, which
        // do not know of a later move.
        if (item->fPageItem && attachedExtent(*item, edge, value))
            return value;
        // Example: A and B have no page items and anchor each other. From A the walk goes to B,
        // finds A already seen and stops with B's stored edge; a right edge of 300 with offset 20
        // gives 280. An item whose page item gives no bounds also ends here, with its own edge.
        if (item->fPageItem || !followsAnchor || !item->fHorizontalAnchor || !seen.insert(item).second ||
            seen.count(item->fHorizontalAnchor))
            return storedEdge(*item, edge) - offset;
        item = item->fHorizontalAnchor;
    }
}

bool differs(double x, double y) { return std::fabs(x - y) > 0.001; }

}  // namespace

dtpTemplateItem::dtpTemplateItem() = default;

dtpTemplateItem::dtpTemplateItem(std::unique_ptr<dtpPageItem> pageItem, dtpTemplateItem* parent, bool build)
    : fPageItem(std::move(pageItem)), fParent(parent) {
    if (!fPageItem)
        return;
    readStoredBounds();
    if (build)
        buildChildren();
}

dtpTemplateItem::dtpTemplateItem(const dtpTemplateItemState& state, TemplateItemTable& table,
                                 dtpTemplateItem* parent) {
    if (!state.fID.isSet())
        return;
    // The page item may be null. The node is still entered in the table with its children, so
    // links to it resolve, but its edges stay 0.
    fPageItem = createPageItemFromIDData(state.fID);
    if (fPageItem)
        readStoredBounds();
    fParent = parent;
    fVerticalDistance = state.fVerticalDistance;
    fHorizontalDistance = state.fHorizontalDistance;
    fVerticalAnchorKind = state.fVerticalAnchorKind;
    fHorizontalAnchorKind = state.fHorizontalAnchorKind;
    // The table holds a plain pointer, so it must not be used after the tree is deleted. If an
    // identity occurs twice, the later node replaces the earlier one.
    table[state.fID] = this;
    for (const dtpTemplateItemState& child : state.fChildren)
        if (child.fID.isSet())
            fChildren.push_back(std::make_unique<dtpTemplateItem>(child, table, this));
    // This follows the children because a mounted item may be one of them, and only nodes already
    // in the table are found.
    if (fPageItem)
        for (const dtpPageItemIDData& id : state.fMountedItemIDs) {
            const auto found = id.isSet() ? table.find(id) : table.end();
            if (found != table.end() && found->second->fPageItem)
                fPageItem->addItem(found->second->fPageItem.get());
        }
    if (mountsFromSource())
        fMountsChildItems = !fChildren.empty();
}

// Children go first, while this item's page item still exists, and the page item goes last.
// pop_back fixes the order within each list as last to first, which a vector's own destructor does
// not promise.
dtpTemplateItem::~dtpTemplateItem() {
    releaseTemplateItems(*this);
    while (!fSplitParts.empty())
        fSplitParts.pop_back();
    while (!fAttachedItems.empty())
        fAttachedItems.pop_back();
    fKeepItems.clear();
    fAnchors.clear();
    fPageItem.reset();
}

// Reading through getRoomItem gives a table the bounds of its frame. Without any page item the
// earlier edges are kept.
void dtpTemplateItem::readStoredBounds() {
    if (const dtpPageItem* item = getRoomItem())
        item->getBounds(fLeft, fTop, fRight, fBottom, false, false);
}

// The stored edges, anchors and attached items stay. A cached table frame is dropped by the next
// getTableFrame call, which then finds no helper.
void dtpTemplateItem::releasePageItem() { fPageItem.reset(); }

dtpPageItem* dtpTemplateItem::getTableFrame() const {
    const dtpPageItemHelper* helper = fPageItem ? fPageItem->getPageItemHelper() : nullptr;
    if (!helper) {
        fTableFrame.reset();
        fTableFrameFor = nullptr;
        return nullptr;
    }
    const dtpPageItemIDData self = helper->getItemIDData();
    // Both the page item's address and its identity must match, since the same object can take on
    // a new identity. A null answer is cached too, so an item without a table frame is not looked
    // up again.
    if (fTableFrameFor == fPageItem.get() && fTableFrameID == self)
        return fTableFrame.get();
    fTableFrameFor = fPageItem.get();
    fTableFrameID = self;
    fTableFrame = createTableFrameItem(*helper);
    return fTableFrame.get();
}

dtpPageItem* dtpTemplateItem::getRoomItem() const {
    dtpPageItem* frame = getTableFrame();
    return frame ? frame : fPageItem.get();
}

bool dtpTemplateItem::mountsFromSource() const {
    return fPageItem && !fPageItem->getTOVAPageItemData().fAttribID.fSourceRef.fID.empty();
}

void dtpTemplateItem::buildChildren() {
    std::unique_ptr<dtpPageItemIterator> children = createChildItemIterator(kChildOptions, *fPageItem);
    if (!children)
        return;
    while (children->next())
        if (std::unique_ptr<dtpPageItem> child = children->getPageItem())
            fChildren.push_back(std::make_unique<dtpTemplateItem>(std::move(child), this, true));
    // The anchor search expects siblings from top to bottom. Being stable, the sort leaves items
    // that compare equal in iterator order.
    std::stable_sort(fChildren.begin(), fChildren.end(),
                     [](const auto& a, const auto& b) { return topLeftCompare(*a, *b); });
}

dtpTemplateItemState dtpTemplateItem::saveState() const {
    dtpTemplateItemState state;
    if (!fPageItem)
        return state;
    state.fID = fPageItem->getPageItemIDData();
    state.fVerticalDistance = fVerticalDistance;
    state.fHorizontalDistance = fHorizontalDistance;
    state.fVerticalAnchorKind = fVerticalAnchorKind;
    state.fHorizontalAnchorKind = fHorizontalAnchorKind;
    // Links are saved as identities, so an anchor whose page item was released cannot be recorded
    // and is left out.
    for (const dtpTemplateItem* anchor : fAnchors)
        if (anchor && anchor->fPageItem)
            state.fAnchorIDs.insert(anchor->fPageItem->getPageItemIDData());
    if (fHorizontalAnchor && fHorizontalAnchor->fPageItem)
        state.fHorizontalAnchorID = fHorizontalAnchor->fPageItem->getPageItemIDData();
    // A child without page item is skipped together with its whole subtree.
    for (const auto& child : fChildren)
        if (child->fPageItem)
            state.fChildren.push_back(child->saveState());
    for (const dtpPageItem* mounted : fPageItem->getMountedItems())
        state.fMountedItemIDs.push_back(mounted->getPageItemIDData());
    for (const dtpTemplateItem* keep : fKeepItems)
        if (keep && keep->fPageItem)
            state.fKeepItemIDs.push_back(keep->fPageItem->getPageItemIDData());
    return state;
}

// Adds to the existing keep items in the record's order, leaving out this item itself, repeats and
// identities the table does not know.
void dtpTemplateItem::addKeepItemsFromNode(const dtpTemplateItemState& state, const TemplateItemTable& table) {
    for (const dtpPageItemIDData& id : state.fKeepItemIDs) {
        const auto found = id.isSet() ? table.find(id) : table.end();
        if (found != table.end() && found->second != this &&
            std::find(fKeepItems.begin(), fKeepItems.end(), found->second) == fKeepItems.end())
            fKeepItems.push_back(found->second);
    }
}

// Call this on the root once the whole tree is built. Unknown identities are skipped, and a
// horizontal anchor that is not found leaves the present one in place.
void dtpTemplateItem::restoreAnchors(const dtpTemplateItemState& state, const TemplateItemTable& table) {
    auto lookUp = [&](const dtpPageItemIDData& id) -> dtpTemplateItem* {
        const auto found = id.isSet() ? table.find(id) : table.end();
        return found == table.end() ? nullptr : found->second;
    };
    for (const dtpPageItemIDData& id : state.fAnchorIDs)
        if (dtpTemplateItem* anchor = lookUp(id))
            fAnchors.insert(anchor);
    if (dtpTemplateItem* anchor = lookUp(state.fHorizontalAnchorID))
        fHorizontalAnchor = anchor;
    for (const dtpTemplateItemState& child : state.fChildren)
        if (dtpTemplateItem* item = lookUp(child.fID))
            item->restoreAnchors(child, table);
}

bool dtpTemplateItem::associateItem(std::unique_ptr<dtpPageItem> pageItem) {
    if (!pageItem)
        return false;
    for (const auto& attached : fAttachedItems)
        if (attached && attached->isSameItemAs(*pageItem))
            return false;
    fAttachedItems.push_back(std::move(pageItem));
    return true;
}

void dtpTemplateItem::collectPageItems(std::set<dtpPageItem*>& items) const {
    if (!fPageItem)
        return;
    // When the children are mounted into this item, only the mounted items are collected, not its
    // own frame or the attached items.
    if (fMountsChildItems) {
        fPageItem->collectMountedItems(items);
        return;
    }
    items.insert(getRoomItem());
    for (const auto& attached : fAttachedItems)
        if (attached)
            items.insert(attached.get());
}

double dtpTemplateItem::getTopWithAttachedItems(double offset) const {
    return extentWithAttachedItems(*this, Edge::kTop, offset);
}

double dtpTemplateItem::getBottomWithAttachedItems(double offset) const {
    return extentWithAttachedItems(*this, Edge::kBottom, offset);
}

double dtpTemplateItem::getLeftWithAttachedItems(double offset) const {
    return extentWithAttachedItems(*this, Edge::kLeft, offset);
}

double dtpTemplateItem::getRightWithAttachedItems(double offset) const {
    return extentWithAttachedItems(*this, Edge::kRight, offset);
}

// Compares exactly, without tolerance, so that it is a consistent order for sorting. Layer names
// are fetched only when top and left are equal.
bool topLeftCompare(const dtpTemplateItem& a, const dtpTemplateItem& b) {
    if (a.fTop != b.fTop)
        return a.fTop < b.fTop;
    if (a.fLeft != b.fLeft)
        return a.fLeft < b.fLeft;
    return layerNameOf(a) < layerNameOf(b);
}

dtpTemplateItem::CandidateOrder::CandidateOrder(const std::vector<dtpTemplateItem*>& candidates) {
    for (std::size_t index = 0; index < candidates.size(); ++index)
        fIndex[candidates[index]] = index;
}

bool dtpTemplateItem::CandidateOrder::operator()(const dtpTemplateItem* a, const dtpTemplateItem* b) const {
    if (dtpPageItem::isGreaterWithTolerance(b->fTop, a->fTop))
        return true;
    // Tops more than 0.001 apart settle the answer here, so left edges and layers count only for
    // practically equal tops.
    if (differs(b->fTop, a->fTop))
        return false;
    if (dtpPageItem::isGreaterWithTolerance(b->fLeft, a->fLeft))
        return true;
    if (!differs(b->fLeft, a->fLeft) && layerNameOf(*a) < layerNameOf(*b))
        return true;
    // Both items must be in the candidate list for their places to decide: with equal top, left
    // and layer, index 2 comes before index 5.
    const auto indexA = fIndex.find(a);
    const auto indexB = fIndex.find(b);
    if (indexA != fIndex.end() && indexB != fIndex.end())
        return indexA->second < indexB->second;
    logMessageInCategory(DTP_POS, kLogDebug, "dtpTemplateItem",
                         "Could not determine order from candidate list. Sorting based on topLeftCompare.");
    return topLeftCompare(*a, *b);
}

void dtpTemplateItem::CandidateOrder::sort(std::vector<dtpTemplateItem*>& items) const {
    // A merge sort only ever compares elements inside the list; an
    // introsort given an order that is not strict weak may run past it.
    std::stable_sort(items.begin(), items.end(), *this);
}

void releaseTemplateItems(dtpTemplateItem& item) {
    while (!item.fChildren.empty())
        item.fChildren.pop_back();
}

void addTemplateItem(dtpTemplateItem& parent, std::unique_ptr<dtpTemplateItem> child) {
    if (child)
        parent.fChildren.push_back(std::move(child));
}
