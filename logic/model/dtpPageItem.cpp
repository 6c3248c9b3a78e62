/*
 * Gives page items their common behaviour on top of an owned helper, through which frame data,
 * bounds and place records are read and written. Where the helper is missing, the forwarding
 * methods do nothing or return an empty or neutral value. Item data is read by const reference, so
 * a change is made on a copy that is then set back. Before queries and updates are built, the
 * stored mount context and workspace are brought in line with the version. Several hooks have no
 * work to do here and just return a neutral result.
 */
#include "logic/model/dtpPageItem.h"

#include "logic/core/dtpLog.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/tags/dtpQueryHolder.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/tags/dtpPageItemTextHelpers.h"
#include "logic/model/dtpSectionScanners.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpVersionInterface.h"

#include <algorithm>

namespace {

// Data is handed out by reference, so an item without a helper needs an object that outlives the
// call; all such items share this one.
const dtpTOVAPageItemDataHolder& emptyPageItemData() {
    static const dtpTOVAPageItemDataHolder empty;
    return empty;
}

// A is empty when its source reference names nothing.
bool pageItemHasSourceRef(const dtpTOVAPageItemDataHolder& data) {
    return !data.fAttribID.fSourceRef.fID.empty();
}

}  // namespace

// The tags reach page items only through the table model; wherever page
// items can be made, it is there.
[[maybe_unused]] const bool gTagTableModelInstalled = (installTagTableModel(), true);

// An item without a helper has no identity to count, so it is passed over just like a null
// pointer.
void addUpdatedItem(dtpUpdateCounts& counts, dtpPageItem* item) {
    if (item && item->getPageItemHelper())
        counts.addUpdatedItemID(item->getPageItemIDData());
}

dtpPageItem::dtpPageItem(std::unique_ptr<dtpPageItemHelper> helper) : fPageItemHelper(std::move(helper)) {}

dtpPageItem::~dtpPageItem() = default;

// Each child object lives only until the action returns, so the action must not keep a pointer to
// it.
void dtpPageItem::forEachChildItem(const dtpPageItemIteratorOptions& options,
                                   const std::function<void(dtpPageItem&)>& action) {
    std::unique_ptr<dtpPageItemIterator> children = createChildItemIterator(options, *this);
    if (!children)
        return;
    while (children->next())
        if (std::unique_ptr<dtpPageItem> child = children->getPageItem())
            action(*child);
}

dtpPageItemIDData dtpPageItem::getPageItemIDData() const {
    return fPageItemHelper ? fPageItemHelper->getItemIDData() : dtpPageItemIDData();
}

const dtpTOVAPageItemDataHolder& dtpPageItem::getTOVAPageItemData() const {
    return fPageItemHelper ? fPageItemHelper->getTOVAPageItemData() : emptyPageItemData();
}

void dtpPageItem::setTOVAPageItemData(const dtpTOVAPageItemDataHolder& data) {
    if (fPageItemHelper)
        fPageItemHelper->setTOVAPageItemData(data);
}

// Lets the helper take over the caller's data; the default takeTOVAPageItemData still copies it
// through the setter.
void dtpPageItem::setTOVAPageItemData(dtpTOVAPageItemDataHolder&& data) {
    if (fPageItemHelper)
        fPageItemHelper->takeTOVAPageItemData(std::move(data));
}

bool dtpPageItem::isSameItem(const dtpPageItem* other) const {
    return other && isSameItemAs(*other);
}

bool dtpPageItem::isSameItemAs(const dtpPageItem& other) const {
    return fPageItemHelper && other.fPageItemHelper && fPageItemHelper->isSameFrame(other.fPageItemHelper.get());
}

// This is not the negation of isSameItemAs: an item without a helper answers false to both.
bool dtpPageItem::isNotSameFrame(const dtpPageItem& other) const {
    return fPageItemHelper && !fPageItemHelper->isSameFrame(other.fPageItemHelper.get());
}

bool dtpPageItem::isInItemBox(double x, double y) const {
    return fPageItemHelper && fPageItemHelper->isInItemBox(x, y);
}

bool dtpPageItem::isGroupItem() const {
    return fPageItemHelper && fPageItemHelper->isGroupItem(false);
}

// Kept as a plain pointer that this item does not own, so it must stay valid while listed.
// Duplicates are not filtered out, and removeItem takes out only the first match.
void dtpPageItem::addItem(dtpPageItem* item) {
    if (item)
        fMountedItems.push_back(item);
}

bool dtpPageItem::removeItem(const dtpPageItem* item) {
    auto it = std::find(fMountedItems.begin(), fMountedItems.end(), item);
    if (it == fMountedItems.end())
        return false;
    fMountedItems.erase(it);
    return true;
}

// Adds to what the set already holds; an item mounted twice appears once.
void dtpPageItem::collectMountedItems(std::set<dtpPageItem*>& items) const {
    items.insert(fMountedItems.begin(), fMountedItems.end());
}

// The erase stands left of the ||, so the remaining entries are still erased after one has been
// found.
bool dtpPageItem::eraseRefEntriesFromItemData(dtpTOVAPageItemDataHolder& data, const std::set<std::wstring>& entries) {
    bool removed = false;
    for (const std::wstring& entry : entries)
        removed = data.fVersions.erase(entry) != 0 || removed;
    return removed;
}

namespace {

// Whose content a layer shows under one version: the version's own IDs, or
// those of the mapping's owner; no version when the version does not map it.
struct LayerOwner {
    // These point into the version detail they were taken from and are valid only while it lives
    // and stays unchanged.
    const std::wstring* version = nullptr;
    const dtpContextID* context = nullptr;
    const dtpWorkspaceID* workspace = nullptr;
};

LayerOwner layerOwner(const dtpVersionDetail& version, const std::wstring& layerName) {
    // The entry buildLayerMap({version}, {item on layerName}) holds for the
    // layer, found without building the map: one version maps each template
    // layer to its mapping's owner, or, without mappings, every layer to itself.
    if (version.fMappings.empty())
        return {&version.fVersionID, &version.fContextID, &version.fWorkspaceID};
    // The template layer key wins over the document layer. With an entry keyed A whose document
    // layer is B, an item on A is found by key and one on B by the scan, unless B is a key itself.
    auto found = version.fMappings.find(layerName);
    // The map is keyed by template layer; an item already copied onto
    // the document layer of a mapping is found through that mapping.
    if (found == version.fMappings.end())
        found = std::find_if(version.fMappings.begin(), version.fMappings.end(),
                             [&](const auto& entry) { return entry.second.fDocumentLayer == layerName; });
    // The version has mappings but none names this layer; the null pointers tell that apart from
    // an owner with empty IDs.
    if (found == version.fMappings.end())
        return {};
    const dtpVersionDetail::Mapping& mapping = found->second;
    return {&mapping.fOwnerVersionID, &mapping.fOwnerContextID, &mapping.fOwnerWorkspaceID};
}

// The set as {value}; a set that already is keeps its node.
void setOnly(std::set<std::wstring>& set, const std::wstring& value) {
    if (set.size() == 1 && *set.begin() == value)
        return;
    set.clear();
    set.insert(value);
}

}  // namespace

bool dtpPageItem::appliedVersionOnLayer(const dtpVersionDetail& version, const std::wstring& layerName,
                                        dtpAppliedVersion& applied) {
    const LayerOwner owner = layerOwner(version, layerName);
    if (!owner.version)
        return false;
    // The three IDs are the owner's, while the set names the version that was asked about, so
    // under a mapping the two can differ. When false is returned, applied is left as it was.
    applied = {*owner.version, *owner.context, *owner.workspace, {version.fVersionID}};
    return true;
}

// All changes are collected in a copy, so the frame is written at most once, and not at all when
// the copy still equals the stored data.
void dtpPageItem::storePlaceInfo(const dtpPlaceData& placeData) {
    dtpTOVAPageItemDataHolder data = getTOVAPageItemData();
    // Only fills a gap: a context the item already has is not replaced.
    if (!placeData.fContextID.isEmpty() && data.fContextID.isEmpty())
        data.fContextID = placeData.fContextID;
    // Without a version in the place data, the stored mount IDs, workspace and version set stay as
    // they are.
    if (!placeData.fVersion.fVersionID.empty()) {
        const std::wstring layerName = getLayerName();
        // The owner's IDs are assigned where they are kept: the copy's
        // strings take them in their own storage.
        const LayerOwner owner = layerOwner(placeData.fVersion, layerName);
        // A workspace set in the place data goes before that of the mapping's owner or of the
        // version, in both branches below.
        const bool overridden = !placeData.fWorkspaceID.isEmpty();
        if (owner.version) {
            data.fMountVersion = *owner.version;
            data.fMountContextID = *owner.context;
            data.fWorkspaceID = overridden ? placeData.fWorkspaceID : *owner.workspace;
            setOnly(data.fVersions, placeData.fVersion.fVersionID);
        } else {
            // The layer map of this one version has an entry per mapping.
            logMessage(DTP_POS, kLogError, "Layer %ls isn't mapped but mounted?, %d", layerName.c_str(),
                       static_cast<int>(placeData.fVersion.fMappings.size()));
            data.fMountVersion = placeData.fVersion.fVersionID;
            // The version's own context when the place data sets none: an
            // empty one leaves the item unreadable (an asset dropped onto a
            // layer the version does not map placed nothing).
            data.fMountContextID = placeData.fContextID.isEmpty() ? placeData.fVersion.fContextID : placeData.fContextID;
            data.fWorkspaceID = overridden ? placeData.fWorkspaceID : placeData.fVersion.fWorkspaceID;
            // Unlike the mapped case, which stores just the one version, this takes over the place
            // data's whole list of version IDs.
            data.fVersions = std::set<std::wstring>(placeData.fVersionIDs.begin(), placeData.fVersionIDs.end());
        }
    }
    // The index can stand at or past the end, as with an empty list; the item then keeps its
    // object.
    if (placeData.fCurrentItem < placeData.fPlaceItems.size()) {
        const dtpTOVAObjectRef& object = placeData.getCurrentPlaceItem().fObject;
        if (object != data.fObject)
            data.fObject = object;
    }
    if (data != getTOVAPageItemData())
        setTOVAPageItemData(std::move(data));
}

bool dtpPageItem::getBounds(double& left, double& top, double& right, double& bottom, bool wholeSection,
                            bool checkExists) const {
    if (!fPageItemHelper)
        return false;
    if (checkExists && !fPageItemHelper->itemExists())
        return false;
    // Only an item with a section instance ID can answer for a whole section; others fall through
    // to their own frame. The calculator takes a non-const item, hence the cast.
    if (wholeSection && getTOVAPageItemData().fSectionInstanceID != 0)
        return PageItemLocationCalculator(const_cast<dtpPageItem*>(this))
            .getSectionBounds(left, top, right, bottom);
    return fPageItemHelper->getBounds(left, top, right, bottom);
}

// With a null splitY this only answers whether a split is allowed. Otherwise splitY is moved to a
// fitting position, but only if the split is allowed; on refusal it stays untouched.
bool dtpPageItem::canSplit(bool strict, double* splitY, bool fromLast) {
    const dtpTOVAPageItemDataHolder& data = getTOVAPageItemData();
    if (!pageItemHasSourceRef(data))
        return false;
    const int mode = data.getEffectiveCSBO();
    // Mode 1 allows each split, mode 2 only one that is not strict, and other modes none. So mode
    // 2 gives true for strict false and false for strict true.
    const bool allowed = mode == 1 || (mode == 2 && !strict);
    if (!splitY || !allowed)
        return allowed;
    const double old = *splitY;
    // The adjustment works on a copy so that the log can show the old and the new position.
    double p = old;
    PageItemLocationCalculator(this).adjustSplitPosition(strict, p, fromLast, false);
    logMessageInCategory(DTP_POS, kLogDebug, "dtpPageItem", "Adjusting split point from %f to %f\n", old, p);
    *splitY = p;
    return true;
}

bool dtpPageItem::canSplitFrame(bool, double*, bool) { return false; }

void dtpPageItem::setPageItemIDData(const dtpPageItemIDData& item) {
    if (fPageItemHelper)
        fPageItemHelper->setPageItemIDData(item);
}

void dtpPageItem::addUpdateQueries(dtpQueryHolder&, const dtpUpdateOptions&, std::int32_t) {}

bool dtpPageItem::applyPlaceData(dtpPlaceData&) { return true; }

bool dtpPageItem::isUnconditional() const { return true; }

void dtpPageItem::applyVersion(dtpQueryHolder&, const dtpLayerVersionMap::Entry&, std::uint8_t) {}

std::int32_t dtpPageItem::layerActionOnObject(const dtpTOVAObjectRef&, const dtpLayerVersionMap& layers, bool first,
                                              std::int32_t mode, bool repeatArea) {
    // The qualified name picks this class's layerAction, whatever a derived type may offer. The
    // object itself plays no part here.
    dtpPageItem::layerAction(layers, first, false, mode, repeatArea);
    return 1;
}

std::int32_t dtpPageItem::applyToTemplate(dtpPlaceData& placeData, bool, dtpTemplateResult*, std::int64_t* count,
                                          dtpTemplateItem*) {
    // Nothing is counted as placed here: the item only takes over the version, context and object
    // from the place data.
    if (count)
        *count = 0;
    storePlaceInfo(placeData);
    return 1;
}

void dtpPageItem::copyInto(dtpPageItem&, double, double) {}

// Measures the frame before and after the split marker is updated and reports whether its bottom
// moved. A bottom going from 100 to 112 gives 112 in newBottom and counts as a change; a shift
// within the tolerance still reaches newBottom but is not reported.
bool dtpPageItem::adjust(double* newBottom, double, double, double, double, double) {
    if (!fPageItemHelper)
        return false;
    double left = 0, top = 0, right = 0, oldBottom = 0;
    fPageItemHelper->getBounds(left, top, right, oldBottom);
    fPageItemHelper->updateSplitMarker();
    // Starts from the old value, so a second reading that fails without writing anything counts as
    // no change.
    double bottom = oldBottom;
    fPageItemHelper->getBounds(left, top, right, bottom);
    if (newBottom)
        *newBottom = bottom;
    return differsWithTolerance(bottom, oldBottom);
}

void dtpPageItem::move(double dx, double dy) {
    if (!fPageItemHelper)
        return;
    // A refused move is logged and dropped; as nothing is returned, a caller that must know has to
    // ask canMove itself.
    if (!canMove()) {
        logMessage(DTP_POS, kLogError, "dtpPageItem::move ignored - frame cannot move");
        return;
    }
    fPageItemHelper->move(dx, dy);
}

void dtpPageItem::updateConditionState(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}

void dtpPageItem::destroy() {
    if (fPageItemHelper)
        fPageItemHelper->destroy();
}

std::int32_t dtpPageItem::getOversetState() { return 0; }

std::int32_t dtpPageItem::placeTextFrom(dtpPageItem&, dtpPlaceData&, std::int32_t, std::int32_t, std::int32_t) {
    return 0;
}

bool dtpPageItem::copyTextFrom(dtpPageItem&, const dtpUpdateOptions&, std::int32_t, std::int32_t) { return false; }

// Divides the mounted items between this item and a new one, which the caller owns. If the new
// item cannot be made, null is returned before the mounted items are touched, with done already
// set.
std::unique_ptr<dtpPageItem> dtpPageItem::split(bool& done, double splitY) {
    done = true;
    // The new item starts with this item's own identity and may get another one further down.
    std::unique_ptr<dtpPageItem> created = createPageItemFromIDData(getPageItemIDData(), -1);
    if (!created) {
        logMessage(DTP_POS, kLogError, "Split - no page item for %ls", getPageItemIDData().toString().c_str());
        return nullptr;
    }
    double smallestTop = splitY;
    bool measured = false;
    // The index advances only when a part stays: after an erase the next part has moved into the
    // same slot.
    for (std::size_t index = 0; index < fMountedItems.size();) {
        dtpPageItem* part = fMountedItems[index];
        double left = 0, top = 0, right = 0, bottom = 0;
        const bool has = part->getBounds(left, top, right, bottom, false, false);
        // The first measured part replaces the splitY default, and later ones count only if they
        // start higher. Parts that move to the new item are included.
        if (has && (!measured || top < smallestTop)) {
            smallestTop = top;
            measured = true;
        }
        // Whatever ends below the split moves as a whole. With splitY 200, a part from 100 to 200
        // stays, while parts from 150 to 250 and from 200 to 300 move. The margin keeps a part
        // ending at the split from moving through rounding. A part without bounds stays.
        if (has && bottom > splitY + 1e-5) {
            // An item may be listed among its own parts; the new item then lists itself, not the
            // old one.
            created->fMountedItems.push_back(part == this ? created.get() : part);
            fMountedItems.erase(fMountedItems.begin() + static_cast<std::ptrdiff_t>(index));
        } else {
            ++index;
        }
    }
    // The new item takes over the identity of the first part that moved, unless that part is the
    // new item itself, which already has its identity.
    if (!created->fMountedItems.empty()) {
        dtpPageItem* first = created->fMountedItems.front();
        if (first != created.get())
            created->setPageItemIDData(first->getPageItemIDData());
    }
    // The height used up above the split is added to this item's own offset, so it grows over
    // repeated splits: splitY 200, smallest top 50 and offset 10 give 160. If no part could be
    // measured, the difference is 0 and the offset is passed on as it is.
    created->fExtentOffset =
        getTOVAPageItemData().fMultipleAssetsAcross ? 0.0 : (splitY - smallestTop) + fExtentOffset;
    logMessageInCategory(DTP_POS, kLogDebug, "dtpPageItem", "Split - new item mounted items is %d, old kept %d\n",
                         static_cast<int>(created->fMountedItems.size()), static_cast<int>(fMountedItems.size()));
    return created;
}

std::unique_ptr<dtpPageItem> dtpPageItem::splitFrame(bool& done, double) {
    done = true;
    return nullptr;
}

std::unique_ptr<dtpPageItemIterator> dtpPageItem::createItemIterator() { return nullptr; }

bool dtpPageItem::buildTagText(std::int32_t, std::int32_t, std::int32_t, const dtpPlaceData&) { return false; }

// Collecting the query can write to the frame, since outdated mount IDs are refreshed and stored
// on the way. An item without a source reference adds nothing.
void dtpPageItem::addPageItemDataQuery(dtpQueryHolder& queries) {
    std::optional<dtpTOVAPageItemDataHolder> changed;
    const dtpTOVAPageItemDataHolder& data = versionedPageItemData(changed);
    if (pageItemHasSourceRef(data))
        queries.addPageItemData(data, getPlannedPageID());
}

void dtpPageItem::addDBQueryTo(dtpQueryHolder&, const std::vector<dtpVersionDetail>&, const dtpTOVAObjectRef&,
                               std::int32_t, std::int32_t) {}

// Only the context and version are handed to the collector and no record is added here, though the
// stored IDs may be refreshed as a side effect.
dtpFrameUpdateData dtpPageItem::getUpdateData(dtpQueryHolder&, bool) {
    std::optional<dtpTOVAPageItemDataHolder> changed;
    const dtpTOVAPageItemDataHolder& data = versionedPageItemData(changed);
    dtpFrameUpdateDataManipulator collector(data.getContextID(), data.getVersionID());
    return collector.takeData();
}

// An item with nothing to update gets no entry. An entry already present for the same identity is
// replaced, not merged.
void dtpPageItem::addFrameUpdateData(dtpFrameUpdateDataMap& frames, dtpQueryHolder& queries, bool flag) {
    dtpFrameUpdateData data = getUpdateData(queries, flag);
    if (data.updateLists.empty())
        return;
    frames[getPageItemIDData()] = std::move(data);
}

// False stands for "differs", so the frame update comparison keeps the record unless it is a
// composite one being written back.
bool dtpPageItem::compareFrameUpdateDataWithDB(dtpFrameUpdateData&, dtpAttributeUpdateData&, const dtpFrameUpdateKey&,
                                               bool) {
    return false;
}

void dtpPageItem::leaveQueryLevel(dtpQueryHolder& queries) {
    queries.leave(getTOVAPageItemData());
}

void dtpPageItem::applyContextAndWorkspace(std::int32_t, std::int32_t, dtpTOVAPageItemDataHolder&) {}

bool dtpPageItem::containsTextRange(std::int64_t, std::int64_t) { return true; }

bool dtpPageItem::locateTableCell(std::int64_t, std::int64_t, std::unique_ptr<dtpPageItemHelper>&,
                                  std::unique_ptr<dtpPageItemTextHelper>&) {
    return true;
}

void dtpPageItem::setTableCellData(const dtpTable&, std::int32_t, std::int32_t) {}

void dtpPageItem::collectObjectRefs(std::set<dtpTOVAObjectRef>&) {}

double dtpPageItem::getMinimumHeight() { return 0.5; }

void dtpPageItem::getMountedLayerVersionData(dtpLayerVersionMap&) {}

std::wstring dtpPageItem::getLayerName() const {
    return fPageItemHelper ? fPageItemHelper->getLayerName() : std::wstring();
}

// Returns data of its own, which later writes to the item do not affect.
dtpTOVAPageItemDataHolder dtpPageItem::getVersionedPageItemData() {
    std::optional<dtpTOVAPageItemDataHolder> changed;
    const dtpTOVAPageItemDataHolder& data = versionedPageItemData(changed);
    return changed ? std::move(*changed) : data;
}

// The result refers either to the stored data or to the caller's optional, which therefore has to
// outlive its use. The optional is filled only if an ID was out of date.
const dtpTOVAPageItemDataHolder& dtpPageItem::versionedPageItemData(
    std::optional<dtpTOVAPageItemDataHolder>& changed) {
    const dtpTOVAPageItemDataHolder& stored = getTOVAPageItemData();
    // Only the IDs below change: the version's text stays where it is.
    const std::wstring& version = stored.getVersionID();
    if (version.empty())
        return stored;
    // Only the version's two IDs are read: its layer mappings stay uncopied.
    dtpContextID context;
    dtpWorkspaceID workspace;
    // A version the server does not know must not wipe the stored IDs.
    if (!dtpVersionInterface::instance().getVersionIDs(version, context, workspace))
        return stored;
    // The two IDs are checked separately, so one that still matches is left alone when the other
    // is replaced.
    const bool newContext = stored.fMountContextID.compare(context) != 0;
    const bool newWorkspace = !stored.hasWorkspaceID(workspace);
    // Most records are current: they are read where they are kept.
    if (!newContext && !newWorkspace)
        return stored;
    changed.emplace(stored);
    if (newContext)
        changed->fMountContextID = std::move(context);
    if (newWorkspace)
        changed->fWorkspaceID = std::move(workspace);
    // Passed as an lvalue, so the copying setter runs and the optional still holds the data
    // returned below.
    setTOVAPageItemData(*changed);
    return *changed;
}

void dtpPageItem::getFrameDetails(dtpPageInfo::FrameRecord& record) {
    dtpBounds& box = record.fBounds;
    // A box with neither width nor height counts as not filled in yet; bounds the caller has
    // already set are kept.
    if (box.fLeft == box.fRight && box.fTop == box.fBottom)
        getBounds(box.fLeft, box.fTop, box.fRight, box.fBottom, false, false);
    if (!fPageItemHelper)
        return;
    // Likewise, only a default position is replaced. If the item's place record is default too, at
    // least the object is taken from the item data.
    if (record.fPlacedPosition == dtpPlacedPosition()) {
        record.fPlacedPosition = getPlaceData();
        if (record.fPlacedPosition == dtpPlacedPosition())
            record.fPlacedPosition.fObject = getTOVAPageItemData().fObject;
    }
    // Unlike bounds and position, these two are overwritten whatever the record held before.
    record.fFrameType = getTOVAPageItemData().fFrameType;
    record.fLayerName = getLayerName();
}

std::unique_ptr<dtpPageItemTextHelper> dtpPageItem::createTextHelper() { return nullptr; }

dtpPageItemTextHelper* dtpPageItem::getPageItemTextHelper() { return nullptr; }

dtpPlacedPosition dtpPageItem::getPlaceData() const {
    return fPageItemHelper ? fPageItemHelper->getPlaceDataHolder() : dtpPlacedPosition();
}

// Fallback for helpers with no way of their own to take data over: a named rvalue reference is an
// lvalue, so the plain setter gets it.
void dtpPageItemHelper::takeTOVAPageItemData(dtpTOVAPageItemDataHolder&& data) { setTOVAPageItemData(data); }

std::wstring dtpPageItemHelper::getPlannedPageID() const { return getPlaceDataHolder().fPlannedPageID; }

// Fetches the whole place record for these two values; the section ID is moved out of the local
// copy.
void dtpPageItemHelper::getPlaceSection(std::wstring& sectionID, std::int64_t& sectionIndex) const {
    dtpPlacedPosition record = getPlaceDataHolder();
    sectionID = std::move(record.fSectionID);
    sectionIndex = record.fSectionIndex;
}

std::wstring dtpPageItem::getPlannedPageID() const {
    return fPageItemHelper ? fPageItemHelper->getPlannedPageID() : std::wstring();
}

void dtpPageItem::setPlaceData(const dtpPlacedPosition& record) {
    if (fPageItemHelper)
        fPageItemHelper->setPlaceDataHolder(record);
}

dtpPlaceData dtpPageItem::buildPlaceData(std::int32_t, std::int32_t, std::int32_t*) { return dtpPlaceData(); }

void dtpPageItem::placeText(std::int32_t, std::int32_t, const dtpPlaceData&) {}

std::vector<dtpPageItemIDData> dtpPageItem::getPageItemDataList() {
    return {getPageItemIDData()};
}

dtpUsageDetails dtpPageItem::getUsageDetails() { return dtpUsageDetails(); }

void dtpPageItem::updateTableCell(const dtpTable::Cell&, const dtpTableRef&, const dtpTable&, dtpPageItemTableHelper*,
                                  const dtpUpdateOptions&) {}

bool dtpPageItem::canModify() const {
    return fPageItemHelper && fPageItemHelper->canModify();
}

bool dtpPageItem::canMove() const {
    return fPageItemHelper && fPageItemHelper->canMove();
}

// The result is a bit mask: 1 for a cleared delete-when-empty flag, 2 for a removed source
// reference, and 3 for both. With doIt false nothing is examined or changed and the result is 0.
std::int32_t dtpPageItem::removeSourceReference(bool doIt) {
    if (!doIt)
        return 0;
    dtpTOVAPageItemDataHolder data = getTOVAPageItemData();
    std::int32_t result = 0;
    if (data.fDeleteWhenEmpty) {
        data.fDeleteWhenEmpty = false;
        result |= 1;
    }
    // With no source reference to remove, the data is written back only if the flag was cleared
    // above.
    if (!pageItemHasSourceRef(data)) {
        if (result & 1)
            setTOVAPageItemData(data);
        return result;
    }
    data.fAttribID = data.fAttribID.withoutSourceRef();
    result |= 2;
    setTOVAPageItemData(data);
    return result;
}

// Without a helper the answer is -1, as 0 could be taken for a spread.
std::int32_t dtpPageItem::getSpreadNumber() const {
    return fPageItemHelper ? fPageItemHelper->getSpreadNumber() : -1;
}

std::string dtpPageItem::getTypeName() const { return std::string(); }

void dtpPageItem::collectTransformations(std::set<std::pair<std::wstring, std::wstring>>&) {}

bool dtpPageItem::removeTagAttributes(const std::set<std::pair<std::wstring, std::wstring>>&) { return true; }

void dtpPageItem::setILFlag(bool flag) {
    dtpTOVAPageItemDataHolder data = getTOVAPageItemData();
    data.setIL(flag);
    setTOVAPageItemData(data);
}

bool dtpPageItem::getILFlag() const { return getTOVAPageItemData().getIL(); }

// Returns 1 or 0, so callers can add the results up to a count of changed items. The data is
// written back only if there was something to clear.
std::int32_t dtpPageItem::eraseVersionInformation() {
    dtpTOVAPageItemDataHolder data = getTOVAPageItemData();
    if (!data.clearMountVersion())
        return 0;
    logMessage(DTP_POS, kLogInfo, "Version info removed from item ID %ls\n", getPageItemIDData().toString().c_str());
    setTOVAPageItemData(data);
    return 1;
}

void dtpPageItem::dump(dtpDumpDocumentHandler&) {}

void dtpPageItem::convertToTemplate(const dtpObjectDetail&, const std::wstring&, std::int32_t&, std::int32_t&) {}

// Forwards to the form with two counters and leaves the last counter untouched.
void dtpPageItem::convertToTemplate(const dtpObjectDetail& object, const std::wstring& fillName,
                                    std::int32_t& created, std::int32_t& noContent, std::int32_t&) {
    convertToTemplate(object, fillName, created, noContent);
}

// Returns 1 as applyToTemplate does, but stores nothing from the place data.
std::int32_t dtpPageItem::applyToTemplateSection(dtpTemplateItem&, dtpPlaceData&, dtpTemplateResult*) { return 1; }

bool dtpPageItem::updateChildItems(const dtpUpdateOptions&) { return true; }

// The caller owns the copy; an item without a helper gives null.
std::unique_ptr<dtpPageItem> dtpPageItem::duplicate() {
    return fPageItemHelper ? fPageItemHelper->duplicate() : nullptr;
}

std::unique_ptr<dtpPageItem> dtpPageItem::getReplacementItem(dtpPageItem*) { return nullptr; }

bool dtpPageItem::allowsSameItemChildAdjust() const { return true; }

void dtpPageItem::updateAfterMove() {}

std::int32_t dtpPageItem::checkPageItemData(bool) { return 0; }
