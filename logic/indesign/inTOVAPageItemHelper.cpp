/*
 * Answers questions about one host page item and moves or deletes it. The helper holds only the
 * item's reference and asks the host anew at each call, so results follow the document's current
 * state. The kind tests compare the item's host class, and itemExists guards the geometry, page
 * and command methods against deleted items. Changes go through layout commands, whose error codes
 * chkSuccess turns into a bool.
 */
#include "logic/indesign/inTOVAPageItemHelper.h"

#include "host/Database.h"
#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "host/text/Text.h"
#include "logic/core/dtpLog.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/IinTOVAPageItemData.h"
#include "logic/indesign/inTOVALogicUtils.h"
#include "logic/model/dtpPageItem.h"

namespace {

// A table frame of the host's tables, and the table itself.
constexpr host::ClassID kTableFrameBoss{46673};
constexpr host::ClassID kTableModelBoss{46600};

// A reference without a database gives the default class ID, so the kind tests can be asked of a
// null item too.
host::ClassID classOf(const host::UIDRef& item) {
    return item.GetDataBase() ? item.GetDataBase()->GetClass(item.GetUID()) : host::ClassID();
}

// A frame without the plug-in's data answers the empty record.
const dtpTOVAPageItemDataHolder& storedPageItemData(const host::UIDRef& item) {
    // Static, because callers receive a reference that must outlive this call.
    static const dtpTOVAPageItemDataHolder kEmpty;
    host::IDataBase* db = item.GetDataBase();
    if (!db) return kEmpty;
    host::InterfacePtr<IinTOVAPageItemData> data(db, item.GetUID());
    // Lives with the page item, beyond the interface pointer.
    return data ? data->getHolder() : kEmpty;
}

}  // namespace

inTOVAPageItemHelper::inTOVAPageItemHelper(const host::UIDRef& item) : fItem(item) {}

// Text and asset frames share one host class; what tells them apart is the multi-column text frame
// that a text frame holds.
bool inTOVAPageItemHelper::isTextItem() const {
    return classOf(fItem) == host::kSplineItemBoss && host::TextUtils::GetMultiColumnOf(fItem).IsValid();
}

// A spline item without text counts as an asset frame, even if nothing has been placed in it.
bool inTOVAPageItemHelper::isAssetItem() const {
    return classOf(fItem) == host::kSplineItemBoss && !isTextItem();
}

// Both the frame around a table and the table model itself count.
bool inTOVAPageItemHelper::isTableItem() const {
    return classOf(fItem) == kTableFrameBoss || classOf(fItem) == kTableModelBoss;
}

// A real group passes at once, whatever it contains. In the loose mode an item also passes when
// each child passes the same loose test, so the search can go down several levels. An item holding
// two groups is a group; one holding a group and a childless frame is not.
bool inTOVAPageItemHelper::isGroupItem(bool strict) const {
    if (classOf(fItem) == host::kGroupItemBoss)
        return true;
    if (strict || isTableItem())
        return false;
    host::InterfacePtr<host::IHierarchy> hierarchy(fItem);
    // Without this test an item with no children would pass, as the loop below would find nothing
    // to reject.
    if (!hierarchy || hierarchy->GetChildCount() == 0)
        return false;
    for (host::UID child : hierarchy->GetChildren())
        if (!inTOVAPageItemHelper(host::UIDRef(fItem.GetDataBase(), child)).isGroupItem(false))
            return false;
    return true;
}

bool inTOVAPageItemHelper::isMultiStateObject() const { return classOf(fItem) == host::kMultiStateObjectBoss; }

bool inTOVAPageItemHelper::isButton() const { return classOf(fItem) == host::kButtonBoss; }

// The cast gives null for a null pointer and for a helper of another type, so both answer false.
// Two helpers are the same frame when their references are equal, even if they are separate
// objects.
bool inTOVAPageItemHelper::isSameFrame(const dtpPageItemHelper* other) const {
    const auto* host = dynamic_cast<const inTOVAPageItemHelper*>(other);
    return host && host->fItem == fItem;
}

// The point must be in pasteboard coordinates, like the bounds. An item that no longer exists
// contains no point.
bool inTOVAPageItemHelper::isInItemBox(double x, double y) {
    double left = 0, top = 0, right = 0, bottom = 0;
    if (!getBounds(left, top, right, bottom))
        return false;
    // The small tolerance keeps points on the edge inside despite rounding.
    return host::PMRect{left, top, right, bottom}.Contains(host::PMPoint{x, y}, 1e-8);
}

// Points this helper at another item; the host's items are not changed.
void inTOVAPageItemHelper::setPageItemIDData(const dtpPageItemIDData& item) { fItem = item.toUIDRef(); }

std::wstring inTOVAPageItemHelper::getLayerName() const {
    host::InterfacePtr<host::IDocumentLayer> layer(fItem.GetDataBase(), host::LayoutUtils::GetDocLayerOf(fItem));
    return layer ? layer->GetName().GetWString() : std::wstring();
}

// On false the four outputs keep the values the caller gave them, which getLocation relies on.
bool inTOVAPageItemHelper::getBounds(double& left, double& top, double& right, double& bottom) const {
    if (!itemExists())
        return false;
    const host::PMRect bounds = host::Geometry::GetBoundsInPasteboard(fItem);
    left = bounds.left;
    top = bounds.top;
    right = bounds.right;
    bottom = bounds.bottom;
    return true;
}

// The result of getBounds is not needed here: for a missing item the fresh bounds keep their
// initial values.
dtpBounds inTOVAPageItemHelper::getLocation() const {
    dtpBounds bounds;
    getBounds(bounds.fLeft, bounds.fTop, bounds.fRight, bounds.fBottom);
    return bounds;
}

const dtpTOVAPageItemDataHolder& inTOVAPageItemHelper::getTOVAPageItemData() const {
    return storedPageItemData(fItem);
}

bool inTOVAPageItemHelper::move(double dx, double dy) {
    return itemExists() && chkSuccess(host::LayoutCmds::MoveItems(host::UIDList(fItem), dx, dy), "MoveItems %d\n");
}

// The reference is cleared only after a successful delete, so a failed one leaves the helper
// usable. After success itemExists answers false, and a second call does nothing.
void inTOVAPageItemHelper::destroy() {
    if (itemExists() && chkSuccess(host::LayoutCmds::DeleteItems(host::UIDList(fItem)), "DeleteItems %d\n"))
        fItem = host::UIDRef::gNull;
}

bool inTOVAPageItemHelper::itemExists() const {
    return fItem.GetDataBase() && fItem.GetDataBase()->Exists(fItem.GetUID());
}

// Copies the helper, not the item: both then refer to the same frame.
std::unique_ptr<dtpPageItemHelper> inTOVAPageItemHelper::clone() const {
    return std::make_unique<inTOVAPageItemHelper>(fItem);
}

// An item for which no layer is found counts as unlocked.
bool inTOVAPageItemHelper::canModify() const {
    host::InterfacePtr<host::IDocumentLayer> layer(fItem.GetDataBase(), host::LayoutUtils::GetDocLayerOf(fItem));
    return itemExists() && !(layer && layer->IsLocked());
}

bool inTOVAPageItemHelper::canMove() const {
    if (!itemExists())
        return false;
    // Walks from the item up through its parents, since a locked group also holds its members in
    // place. The walk ends at the first parent that is no page item or at an invalid UID. An item
    // without a lock interface does not block the move.
    for (host::UID uid = fItem.GetUID(); uid.IsValid() && host::LayoutUtils::IsPageItem({fItem.GetDataBase(), uid});) {
        host::InterfacePtr<host::ILockPosition> lock(fItem.GetDataBase(), uid);
        if (lock && lock->IsLocked())
            return false;
        host::InterfacePtr<host::IHierarchy> hierarchy(fItem.GetDataBase(), uid);
        // Without a hierarchy there is no parent to follow, and the invalid UID ends the loop.
        uid = hierarchy ? hierarchy->GetParentUID() : host::kInvalidUID;
    }
    return true;
}

// The answer -1 covers a missing item, an item that lies on no page and a document without a page
// list.
std::int32_t inTOVAPageItemHelper::getPageIndex() const {
    if (!itemExists())
        return -1;
    const host::UID page = host::LayoutUtils::GetPageOf(fItem);
    host::InterfacePtr<host::IPageList> pages(getDocumentUIDRef(fItem.GetDataBase()));
    return page.IsValid() && pages ? pages->GetPageIndex(page) : -1;
}

// Works like getPageIndex, with the spread that holds the item; -1 again means that none was
// found.
std::int32_t inTOVAPageItemHelper::getSpreadNumber() const {
    if (!itemExists())
        return -1;
    const host::UID spread = host::LayoutUtils::GetSpreadOf(fItem);
    host::InterfacePtr<host::ISpreadList> spreads(getDocumentUIDRef(fItem.GetDataBase()));
    return spread.IsValid() && spreads ? spreads->GetIndex(spread) : -1;
}

dtpPageItemIDData inTOVAPageItemHelper::getFrameUIDRef() const { return dtpPageItemIDData(fItem); }

void inTOVAPageItemHelper::setTOVAPageItemData(const dtpTOVAPageItemDataHolder&) {}
dtpVersionedRef* inTOVAPageItemHelper::getVersionedRef() { return nullptr; }
double inTOVAPageItemHelper::setBottom(double) { return 0; }
double inTOVAPageItemHelper::setTop(double) { return 0; }
void inTOVAPageItemHelper::updateSplitMarker() {}
std::unique_ptr<dtpPageItem> inTOVAPageItemHelper::duplicate() { return nullptr; }
bool inTOVAPageItemHelper::isRectangularBox() const { return false; }
dtpPlacedPosition inTOVAPageItemHelper::getPlaceDataHolder() const { return {}; }
bool inTOVAPageItemHelper::setPlaceDataHolder(const dtpPlacedPosition&) { return false; }
void inTOVAPageItemHelper::setFillSwatch(const std::wstring&, double) {}
