/*
 * Picks up the items of a layout document that belong to the current object and copies them to the
 * destination page. Collecting comes first: linked items set the area, and unlinked ones that
 * overlap it join them. The copies are then offset to the place position, marked, renumbered and,
 * if their versions differ from the placement's, relinked. Only after that are they updated from
 * prefetched data and handed to the event listeners. The place position and page data are shared
 * by these steps, and the relink flag set while collecting steers the later ones.
 */
#include "logic/placement/dtpLayoutPlaceHandler.h"

#include "logic/core/dtpLog.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemHelper.h"
#include "logic/model/dtpPageItemText.h"
#include "logic/model/events/dtpTOVALogicEvent.h"
#include "logic/place/dtpBounds.h"
#include "logic/place/dtpPageInfo.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/place/dtpPlaceDataBalance.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/model/dtpTemplateItem.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/tags/dtpPageItemTextHelpers.h"
#include "logic/tags/dtpQueryHolder.h"

#include <algorithm>

namespace {

constexpr const char* kLayoutPlaceCategory = "dtpLayoutPlaceHander";

// Text, asset and group items of the template, tables left out, groups whole.
const dtpPageItemIteratorOptions kPickupOptions(true, true, true, false, false, true, true, false, false, false);
// What a copied item's own members are relinked through.
const dtpPageItemIteratorOptions kChildOptions(true, true, true, true, false, true, true, false, false, false);

bool itemBounds(const dtpPageItem& item, dtpBounds& bounds) {
    return item.getBounds(bounds.fLeft, bounds.fTop, bounds.fRight, bounds.fBottom, false, false);
}

// Such an item shows an attribute of a parent object. This decides whether the parent counts in
// getItemState, whether an item gets a new section instance ID, and whether a group's members are
// listed separately.
bool hasSourceReference(const dtpTOVAPageItemDataHolder& data) { return !data.fAttribID.fSourceRef.fID.empty(); }

// Gives the vertical centre of a page, for instance 500 for a page from 100 to 900. Without a
// helper or page information it is 0, so the offset sum simply loses that term.
double pageMiddle(dtpDocumentHelper* helper, std::int32_t pageIndex) {
    dtpPageInfo info;
    if (!helper || !helper->getPageInfo(info, pageIndex))
        return 0.0;
    return info.fLocation.fTop + (info.fLocation.fBottom - info.fLocation.fTop) / 2;
}

}  // namespace

// The version details must be read first, since both the pickup tables and fPickupAllLayers are
// derived from them. An adaptor, where there is one, fills the tables in place of
// buildPickupTables. All layers are picked up only for exactly one version without mappings; two
// such versions leave the flag false.
dtpLayoutPlaceHandler::dtpLayoutPlaceHandler(dtpDocument* templateDoc, dtpDocument* destDoc, dtpPlaceData* placeData,
                                             bool flag)
    : dtpPlaceHandler(templateDoc, destDoc, placeData), fConstructionFlag(flag),
      fAppData(&getTOVAAppDataHolder()) {
    fVersionDetails = getVersionMapping();
    if (fDestDoc)
        fDestDoc->getColumnData(fPagePlaceData, fPlacePosition[0], fPlacePosition[1], false);
    if (PlaceAdaptor* adaptor = getPlaceAdaptor())
        adaptor->buildLayoutPickupTables(fPickupLayers, fLayerMappings, fLayerVersions, fLayerVersionIDs);
    else
        buildPickupTables();
    fPickupAllLayers = fVersionDetails.size() == 1 && fVersionDetails.front().fMappings.empty();
}

dtpLayoutPlaceHandler::~dtpLayoutPlaceHandler() = default;

// Each layer maps to itself, so copies stay on the layer they came from. Versions sharing a layer
// add up in fLayerVersionIDs, while fLayerVersions keeps one owner per layer. If V1 and V2 both
// use "Text" and V1 owns it, the IDs are {V1, V2} and the relink target is V1, with the owner's
// context and workspace.
void dtpLayoutPlaceHandler::buildPickupTables() {
    for (const dtpVersionDetail& version : fVersionDetails)
        for (const auto& [layer, mapping] : version.fMappings) {
            fPickupLayers.insert(layer);
            fLayerMappings[layer] = {layer};
            dtpVersionDetail owner;
            owner.fVersionID = mapping.fOwnerVersionID;
            owner.fContextID = mapping.fOwnerContextID;
            owner.fWorkspaceID = mapping.fOwnerWorkspaceID;
            fLayerVersions[layer] = owner;
            fLayerVersionIDs[layer].insert(version.fVersionID);
        }
}

// Both document helpers must exist, or nothing is fired and nothing is placed. Once the before
// event has been fired, the after event follows even when the placement fails, so listeners can
// rely on the pair.
bool dtpLayoutPlaceHandler::place() {
    if (!fTemplateDoc || !fTemplateDoc->getDocumentHelper() || !fDestDocHelper)
        return false;
    dtpTOVALogicEvent& events = dtpTOVALogicEvent::instance();
    events.fireBeforeLayoutPickup(fDestDoc, fPlaceData, this);
    const bool ok = performPlaceOfPlaceData(false, 0.0, 0.0);
    events.fireAfterLayoutPickup(fDestDoc, fPlaceData);
    return ok;
}

// Owns the pointers in copied until they are wrapped in template items. On failure they are
// released here, and an empty list is reported as nothing mounted. The version change option
// depends on fRelinkVersions, which is set while the items are collected, so the options can be
// built only after placeItemsToCopy.
bool dtpLayoutPlaceHandler::performPlaceOfPlaceData(bool useGivenOffsets, double givenDX, double givenDY) {
    std::vector<dtpPageItem*> copied;
    if (!placeItemsToCopy(copied, useGivenOffsets, givenDX, givenDY)) {
        releasePageItems(copied);
        alertErrorTranslated(DTP_POS, "0xa7a00kTOVALayerMismatchKey", false);
        return false;
    }
    if (copied.empty()) {
        alertErrorTranslated(DTP_POS, "0xa7a00kTOVANoDataMountedKey", false);
        return false;
    }
    dtpUpdateOptions options(true, true, true);
    options.fTryTableContent = true;
    options.fVersionChange = fRelinkVersions ? 1 : 0;
    fPlaceData->fForceUpdate = options.fForced;

    {
        // The queries of all copies are gathered and fetched together, so the updates below can
        // work from prefetched data instead of asking item by item. fAllTable is switched off only
        // after the queries have been collected, so it affects the updates alone.
        dtpQueryHolder queries;
        for (dtpPageItem* item : copied)
            item->addUpdateQueries(queries, options, 0);
        options.fAllTable = false;
        dtpObjectRetrievalInterface::instance().prefetchData(queries.takeRequests(), true);
    }

    double y = fPlacePosition[1];
    dtpTOVALogicEvent::MountItems templateItems;
    // Group members stand behind their groups in copied, so walking from the back updates members
    // before the item that contains them. Each slot is cleared as the item passes to its template
    // item, which keeps a single owner. Bounds are read after the update because new content can
    // change the size.
    for (auto it = copied.rbegin(); it != copied.rend(); ++it) {
        dtpPageItem* item = *it;
        *it = nullptr;
        item->setILFlag(false);
        item->update(options);
        dtpBounds bounds;
        itemBounds(*item, bounds);
        templateItems.push_back(new dtpTemplateItem(std::unique_ptr<dtpPageItem>(item), nullptr));
        y = std::max(y, bounds.fBottom);
    }
    copied.clear();
    // The next placement starts below the lowest updated item. As y began at the old position, it
    // can only move down: from 200 with bottoms at 350 and 320 it becomes 350.
    fPlacePosition[1] = y;

    dtpObjectRetrievalInterface::instance().clearCaches(false);
    dtpTOVALogicEvent::instance().fireCompletedMountItems(&templateItems, this);
    // The list was filled in reverse, so deleting from its back destroys the items in the order of
    // copied, groups before their members. Listeners must not keep these pointers after the event.
    for (auto it = templateItems.rbegin(); it != templateItems.rend(); ++it)
        delete *it;
    return true;
}

// Returns false only for a layer mismatch; finding no items gives true with copied unchanged, and
// the caller tells the two apart. The template items in the set are owned here and deleted at the
// end, while the copies appended to copied belong to the caller.
bool dtpLayoutPlaceHandler::placeItemsToCopy(std::vector<dtpPageItem*>& copied, bool useGivenOffsets,
                                             double givenDX, double givenDY) {
    if (checkLayerVersionMatch(fVersionDetails))
        return false;
    dtpPageItemSet items;
    dtpBounds bounds;
    std::int32_t firstPageIndex = 0;
    double recordDX = 0.0;
    double recordDY = 0.0;
    buildItemsToCopy(items, bounds, firstPageIndex, recordDX, recordDY);
    if (items.empty())
        return true;
    // Must run before the offsets are worked out, because they read the place position and page
    // index, and any move to another column has to be included.
    validatePlaceLocation(bounds);

    double dx = givenDX;
    double dy = givenDY;
    // The horizontal offset moves the left edge of the bounds to the place position: 300 for a
    // left edge at 50 and a position of 350. The vertical one also adds the difference between the
    // page middles. With both middles at 400, a top at 100 and a position of 250, it is 150.
    if (!useGivenOffsets) {
        dx = fPlacePosition[0] - bounds.fLeft;
        dy = pageMiddle(fTemplateDoc->getDocumentHelper(), firstPageIndex) + (fPlacePosition[1] - bounds.fTop) -
             pageMiddle(fDestDocHelper, static_cast<std::int32_t>(fPagePlaceData.fPageIndex));
    }
    dtpPageItemList copies;
    if (fTemplateDoc->getDocumentHelper() && fDestDocHelper)
        fTemplateDoc->getDocumentHelper()->copyToDestination(static_cast<std::int32_t>(fPagePlaceData.fPageIndex),
                                                             items, *fDestDocHelper, fLayerMappings, copies, dy,
                                                             dx);
    // The caller's list may already hold items. Remembering its size limits the marking,
    // renumbering and relinking below to the copies made by this call.
    const size_t firstCopy = copied.size();
    for (auto& copy : copies)
        copied.push_back(copy.release());
    std::vector<dtpPageItem*> newItems(copied.begin() + static_cast<std::ptrdiff_t>(firstCopy), copied.end());
    markPlacedItems(newItems, recordDX, recordDY);

    if (fDestDocHelper) {
        // One document record and one ID map serve all the copies. Items that shared a section
        // instance in the template therefore still share one afterwards, and the counter runs on
        // from item to item.
        dtpTOVADocDataHolder docData = fDestDocHelper->getTOVADocData();
        std::map<std::int64_t, std::int64_t> sids;
        for (dtpPageItem* item : newItems)
            renumberItemSIDs(docData, sids, *item);
    }

    std::vector<dtpPageItem*> children;
    for (dtpPageItem* item : newItems) {
        relinkVersion(*item);
        // Members are relinked in either case. They join the list for separate updating only if
        // their group shows no parent attribute itself; otherwise the child objects are dropped
        // after relinking and the group is updated as a whole.
        const bool sourceGroup = item->isGroupItem() && hasSourceReference(item->getTOVAPageItemData());
        std::unique_ptr<dtpPageItemIterator> members = createChildItemIterator(kChildOptions, *item);
        while (members && members->next()) {
            std::unique_ptr<dtpPageItem> child = members->getPageItem();
            if (!child)
                continue;
            relinkVersion(*child);
            // A group that shows a parent's attribute is placed as one.
            if (!sourceGroup)
                children.push_back(child.release());
        }
    }
    // Appended only after the loop over newItems, so members follow every top-level copy, which is
    // the order the update loop depends on.
    copied.insert(copied.end(), children.begin(), children.end());
    for (dtpPageItem* item : items)
        delete item;
    return true;
}

// Receives the offsets recorded with the template items, not the distance the copies were moved.
void dtpLayoutPlaceHandler::markPlacedItems(const std::vector<dtpPageItem*>& items, double dx, double dy) {
    if (fDestDoc)
        fDestDoc->markPlacedItemsAt(*fPlaceData, items, fVersionDetails, dx, dy);
}

// Works in two passes. The first takes items linked to the current object and sets aside those
// without any link; the second adds the set-aside ones that overlap the area found. Items linked
// to another object are proposed as ignored. Taken items are released into the set, which then
// owns them, and the rest are freed with their holders.
void dtpLayoutPlaceHandler::buildItemsToCopy(dtpPageItemSet& items, dtpBounds& bounds, std::int32_t& firstPageIndex,
                                             double& dx, double& dy) {
    bounds = dtpBounds();
    firstPageIndex = 0;
    dx = 0.0;
    dy = 0.0;
    const dtpTOVAObjectRef& object = fPlaceData->getCurrentPlaceItem().fObject;
    logMessageInCategory(DTP_POS, kLogDebug, kLayoutPlaceCategory, "Looking for %ls\n", object.fObjectID.c_str());

    std::vector<std::unique_ptr<dtpPageItem>> unlinked;
    std::int32_t spread = 0;
    bool spreadAlerted = false;
    const dtpPlacedPosition noRecord;
    const dtpPlacedPosition* firstRecord = nullptr;
    dtpPlacedPosition firstRecordValue;
    bool recordsAgree = true;

    std::unique_ptr<dtpPageItemIterator> iterator =
        fTemplateDoc ? createDocumentItemIterator(kPickupOptions, *fTemplateDoc) : nullptr;
    while (iterator && iterator->next()) {
        std::unique_ptr<dtpPageItem> item = iterator->getPageItem();
        const std::int32_t pageIndex = iterator->getPageIndex();
        if (!isItemToProcess(item.get(), pageIndex))
            continue;
        const std::int32_t state = getItemState(*item, kPickupOptions);
        if (state == kNotLinked) {
            logMessageInCategory(DTP_POS, kLogDebug, kLayoutPlaceCategory, "Not a tova item\n");
            unlinked.push_back(std::move(item));
            continue;
        }
        // The first item taken fixes the spread. Later items of the same object on another spread
        // are left out, as one copy operation works with a single set of offsets, and the user is
        // told just once.
        if (state == kThisObject && !items.empty() && item->getSpreadNumber() != spread) {
            if (!spreadAlerted)
                alertErrorTranslated(DTP_POS, "0xa7a00kinTOVALogicLayoutOneSpreadStringKey", false);
            spreadAlerted = true;
            continue;
        }
        bool add = state == kThisObject;
        logMessageInCategory(DTP_POS, kLogDebug, kLayoutPlaceCategory, "layout handler thinks %s\n", add ? "add" : "ignore");
        // The handler's own verdict goes into the event, and add is tested only afterwards, so a
        // listener that changes it has the last word.
        dtpTOVALogicEvent::instance().fireNotifyItemPickup(this, item.get(), add);
        logMessageInCategory(DTP_POS, kLogDebug, kLayoutPlaceCategory, "after event %s\n", add ? "add" : "ignore");
        if (!add)
            continue;
        const dtpPlacedPosition record = item->getPlaceData();
        dtpBounds box;
        itemBounds(*item, box);
        if (items.empty()) {
            bounds = box;
            firstPageIndex = pageIndex;
            spread = item->getSpreadNumber();
        } else {
            bounds.include(box.fLeft, box.fTop, box.fRight, box.fBottom);
            firstPageIndex = std::min(firstPageIndex, pageIndex);
        }
        // Items without a record are passed over and do not break the agreement. If two records
        // differ, no offset can stand for the whole pickup, and the adjustment at the end is
        // skipped.
        if (record != noRecord) {
            if (!firstRecord) {
                firstRecordValue = record;
                firstRecord = &firstRecordValue;
            } else if (record != *firstRecord) {
                recordsAgree = false;
            }
        }
        updateRelinkFlag(*item);
        items.insert(item.release());
    }

    logMessageInCategory(DTP_POS, kLogDebug, kLayoutPlaceCategory, "Checking %d non-tova items for overlap (found %d)\n",
                         static_cast<int>(unlinked.size()), static_cast<int>(items.size()));
    // The area is frozen before the second pass, so an unlinked item must touch the linked ones
    // and cannot get in by touching another unlinked item. If nothing linked was taken, every
    // unlinked item is proposed, whatever its spread, and the first accepted one starts the
    // bounds.
    const bool anyTaken = !items.empty();
    const dtpBounds taken = bounds;
    dtpBounds all = bounds;
    bool finalSet = anyTaken;
    for (std::unique_ptr<dtpPageItem>& candidate : unlinked) {
        if (anyTaken && candidate->getSpreadNumber() != spread)
            continue;  // released with the list
        dtpBounds box;
        itemBounds(*candidate, box);
        bool add = !anyTaken || box.intersects(taken);
        logMessageInCategory(DTP_POS, kLogDebug, kLayoutPlaceCategory, "Non tova layout handler thinks %s\n",
                             add ? "add" : "ignore");
        dtpTOVALogicEvent::instance().fireNotifyItemPickup(this, candidate.get(), add);
        logMessageInCategory(DTP_POS, kLogDebug, kLayoutPlaceCategory, "Non tova event thinks %s\n", add ? "add" : "ignore");
        if (!add)
            continue;
        if (finalSet) {
            all.include(box.fLeft, box.fTop, box.fRight, box.fBottom);
        } else {
            all = box;
            finalSet = true;
        }
        items.insert(candidate.release());
    }

    // Restores the position the items had relative to the place point. With a recorded offset of
    // 30, linked items starting at 100 and all items at 90, dx is 30 - (100 - 90) = 20 and the
    // left bound becomes 90 - 20 = 70. Placed at 350, everything moves by 280, so the linked item
    // lands at 380, again 30 from the place point. Without agreeing records the plain bounds are
    // used and dx and dy stay 0.
    if (firstRecord && recordsAgree) {
        dx = firstRecord->fOffsetX - (taken.fLeft - all.fLeft);
        dy = firstRecord->fOffsetY - (taken.fTop - all.fTop);
        bounds = dtpBounds(all.fLeft - dx, all.fTop - dy, all.fRight, all.fBottom);
    } else {
        bounds = all;
    }
}

// Furniture, notes and anything on the notes layer are refused before layers or an adaptor are
// considered, so an adaptor cannot bring them back. The test also applies to group members in
// getItemState.
bool dtpLayoutPlaceHandler::isItemToProcess(const dtpPageItem* item, std::int32_t pageIndex) {
    if (!item) {
        logMessage(DTP_POS, kLogError, "Bad page item in isItemToProcess - 0");
        return false;
    }
    if (pageIndex < 0) {
        logMessage(DTP_POS, kLogError, "Page item returns invalid page index %d, not copied", pageIndex);
        return false;
    }
    const dtpTOVAPageItemDataHolder& data = item->getTOVAPageItemData();
    if (data.fFrameType == 1) {
        logMessage(DTP_POS, kLogInfo, "Furniture page item excluded from pickup list");
        return false;
    }
    if (!data.fNoteID.empty()) {
        logMessage(DTP_POS, kLogInfo, "Note page item excluded from pickup list");
        return false;
    }
    const std::wstring layer = item->getLayerName();
    if (fAppData && layer == fAppData->getNotesLayer()) {
        logMessage(DTP_POS, kLogWarning, "Page item is on plan-note layer but not a note.  Excluded from pickup list");
        return false;
    }
    // With an adaptor its answer is final, and neither fPickupAllLayers nor the layer table is
    // looked at.
    if (PlaceAdaptor* adaptor = getPlaceAdaptor())
        return adaptor->includeItemInLayoutPickup(const_cast<dtpPageItem*>(item));
    if (fPickupAllLayers || fPickupLayers.count(layer))
        return true;
    logMessage(DTP_POS, kLogInfo, "Page item not included in pickup layers (on layer %ls\n", layer.c_str());
    return false;
}

// Compares the wanted object with the item's place record, its parent object and its own object.
// One match is enough for kThisObject, even if another reference names a different object. The
// parent counts only for items with a source reference. If references exist but none match, the
// result is kOtherObject; with no reference at all it is kNotLinked.
std::int32_t dtpLayoutPlaceHandler::getItemState(dtpPageItem& item, const dtpPageItemIteratorOptions& options) {
    const dtpPlacedPosition record = item.getPlaceData();
    const dtpTOVAPageItemDataHolder data = item.getTOVAPageItemData();
    logMessageInCategory(DTP_POS, kLogDebug, kLayoutPlaceCategory, "found object Place Data=%ls, Page Item Data=%ls",
                         record.fObject.fObjectID.c_str(), data.fObject.fObjectID.c_str());
    const dtpTOVAObjectRef& wanted = fPlaceData->getCurrentPlaceItem().fObject;
    std::int32_t state = kNotLinked;
    for (const dtpTOVAObjectRef* candidate :
         {&record.fObject, hasSourceReference(data) ? &data.fParentObject : nullptr, &data.fObject}) {
        if (!candidate || candidate->fObjectID.empty())
            continue;
        if (*candidate == wanted)
            return kThisObject;
        state = kOtherObject;
    }
    // A group without links of its own takes the state of its first linked member, nested groups
    // included. Members that would not be picked up themselves are passed over, so a note inside a
    // group cannot decide for it.
    if (state != kNotLinked || !item.isGroupItem())
        return state;
    logMessageInCategory(DTP_POS, kLogDebug, kLayoutPlaceCategory, "scanning group children\n");
    std::unique_ptr<dtpPageItemIterator> members = createChildItemIterator(options, item);
    while (members && members->next()) {
        std::unique_ptr<dtpPageItem> member = members->getPageItem();
        if (!member || !isItemToProcess(member.get(), members->getPageIndex()))
            continue;
        state = getItemState(*member, options);
        if (state != kNotLinked)
            break;
    }
    logMessageInCategory(DTP_POS, kLogDebug, kLayoutPlaceCategory, "done with group children\n");
    return state;
}

// Once one item needs relinking the flag stays set, and the whole pickup is relinked. When all
// layers are picked up, the item's versions must equal the placement's: {V1, V2} against V1, V2
// needs nothing, while {V1, V2} against V1, V3 sets the flag. An item on a layer missing from the
// tables leaves it unchanged.
void dtpLayoutPlaceHandler::updateRelinkFlag(const dtpPageItem& item) {
    if (fRelinkVersions)
        return;
    const std::set<std::wstring>& versions = item.getTOVAPageItemData().fVersions;
    const std::vector<std::wstring>& placeVersions = fPlaceData->fVersionIDs;
    auto missing = [&versions](const auto& ids) {
        return std::any_of(ids.begin(), ids.end(), [&versions](const std::wstring& id) { return !versions.count(id); });
    };
    if (fPickupAllLayers) {
        fRelinkVersions = versions.size() != placeVersions.size() || missing(placeVersions);
        return;
    }
    const std::wstring layer = item.getLayerName();
    auto ids = fLayerVersionIDs.find(layer);
    if (!fLayerVersions.count(layer) || ids == fLayerVersionIDs.end())
        return;
    fRelinkVersions = versions.size() != placeVersions.size() || missing(ids->second);
}

// Gives copied items section instance IDs that are new in the destination, so they do not share
// one with items placed earlier. Members are handled before their group. Items without a source
// reference keep their value.
void dtpLayoutPlaceHandler::renumberItemSIDs(dtpTOVADocDataHolder& docData, std::map<std::int64_t, std::int64_t>& sids,
                                             dtpPageItem& item) {
    if (item.isGroupItem()) {
        std::unique_ptr<dtpPageItemIterator> members = createChildItemIterator(kChildOptions, item);
        while (members && members->next())
            if (std::unique_ptr<dtpPageItem> member = members->getPageItem())
                renumberItemSIDs(docData, sids, *member);
    }
    dtpTOVAPageItemDataHolder data = item.getTOVAPageItemData();
    if (!hasSourceReference(data))
        return;
    // The map goes from old ID to new. If the counter stands at 7, the first item with ID 3 gets
    // 8, another with 3 also gets 8, and one with 5 gets 9. The document record is stored each
    // time the counter moves, so the numbers are not handed out again.
    auto found = sids.find(data.fSectionInstanceID);
    if (found != sids.end()) {
        data.fSectionInstanceID = found->second;
    } else {
        ++docData.fSI;
        sids[data.fSectionInstanceID] = docData.fSI;
        if (fDestDocHelper)
            fDestDocHelper->setTOVADocData(docData);
        data.fSectionInstanceID = docData.fSI;
    }
    item.setTOVAPageItemData(data);
}

// Does nothing unless collecting set the relink flag. The item's version set is replaced by the
// placement's versions or by those of its layer, and its content is then relinked to the matching
// version detail. An item whose layer is in neither table is logged and keeps its links.
void dtpLayoutPlaceHandler::relinkVersion(dtpPageItem& item) {
    if (!fRelinkVersions)
        return;
    const dtpUpdateOptions options = [] {
        dtpUpdateOptions empty = dtpUpdateOptions::emptyOptions();
        empty.fVersionChange = 1;
        return empty;
    }();
    dtpTOVAPageItemDataHolder data = item.getTOVAPageItemData();
    dtpRelinkDetails versions;
    if (fPickupAllLayers) {
        if (fVersionDetails.size() != 1) {
            logMessage(DTP_POS, kLogError, "Version detail list wrong size %d", static_cast<int>(fVersionDetails.size()));
        } else {
            // The old version ID has to be read before fVersions is replaced, because it is the
            // key under which the relink map finds the new version.
            const std::wstring key = data.getVersionID();
            data.fVersions = std::set<std::wstring>(fPlaceData->fVersionIDs.begin(), fPlaceData->fVersionIDs.end());
            item.setTOVAPageItemData(data);
            versions[key] = fVersionDetails.front();
            item.relinkDocument(dtpRelinkMap(), versions, options);
        }
    } else {
        const std::wstring layer = item.getLayerName();
        auto version = fLayerVersions.find(layer);
        auto ids = fLayerVersionIDs.find(layer);
        if (version == fLayerVersions.end() || ids == fLayerVersionIDs.end()) {
            logMessage(DTP_POS, kLogError, "Item layer not found %ls", layer.c_str());
        } else {
            const std::wstring key = data.getVersionID();
            data.fVersions = ids->second;
            item.setTOVAPageItemData(data);
            versions[key] = version->second;
            item.relinkDocument(dtpRelinkMap(), versions, options);
        }
    }
    if (auto* text = dynamic_cast<dtpPageItemText*>(&item))
        text->fProcessToIndex = 0;
}

// Moves the placement on when the items would run past the bottom of the first column. In a column
// from 50 to 500, a height of 150 at y 400 would reach 550 and triggers the move. At the column
// top nothing is moved, so items taller than the column stay where they are. A fixed location is
// never changed.
void dtpLayoutPlaceHandler::validatePlaceLocation(const dtpBounds& bounds) {
    if (fPagePlaceData.fColumns.empty()) {
        logMessage(DTP_POS, kLogError,
                   "dtpLayoutPlaceHandler::validatePlaceLocation Page Place Data is empty - should never happen\n");
        return;
    }
    if (fPlaceData->fFixedLocation)
        return;
    const dtpPagePlaceData::ColumnData& first = fPagePlaceData.fColumns.front();
    const double height = bounds.fBottom - bounds.fTop;
    const double y = fPlacePosition[1];
    if (y > first.fTop && y + height > first.fBottom) {
        dtpTOVALogicEvent::MountItems none;
        // The relocation events enclose the column change and carry an empty list, since no copies
        // exist yet at this point.
        dtpTOVALogicEvent::instance().fireBeforeRelocateMountItems(&none, this);
        getNextActiveColumnData(false, true, y + height, -1.0);
        dtpTOVALogicEvent::instance().fireAfterRelocateMountItems(&none, this);
    }
    if (!fDestDocHelper)
        return;
    const std::int32_t pageIndex = static_cast<std::int32_t>(fPagePlaceData.fPageIndex);
    const std::int32_t pageNumber = fDestDocHelper->getPageNumber(pageIndex);
    if (fPlacePosition[0] + (bounds.fRight - bounds.fLeft) > fPagePlaceData.fPageRight && pageNumber % 2 == 0 &&
        pageIndex + 1 == fDestDocHelper->getNumPages()) {
        double x = 0.0;
        double top = 0.0;
        fDestDocHelper->getPageNCoordinates(pageNumber + 1, x, top);
    }
}

// Appends a position entry for each item that still has a page item and places nothing itself. The
// extent is the item's width. The object comes from the item's own data, but the mount source from
// its place record.
void dtpLayoutPlaceHandler::recordRemainingItems(dtpPlaceData& placeData, const dtpTemplateItemList& items) {
    for (const dtpTemplateItem* item : items) {
        if (!item || !item->fPageItem)
            continue;
        dtpPlaceData::PositionData position;
        dtpBounds box;
        itemBounds(*item->fPageItem, box);
        position.fX = box.fLeft;
        position.fY = box.fTop;
        position.fExtent = box.fRight - box.fLeft;
        position.fLimit = 0.0;
        // The count is unsigned, so zero must be tested first; otherwise count - 1 would wrap
        // round to a huge index.
        const std::uint32_t count = placeData.getLastPlacedPositionDataSize();
        if (count == 0 || placeData.getLastPlacedPositionDataIndexVal(count - 1).fContinued)
            position.fPartCount = 0;
        else
            position.fPartCount = placeData.getLastPlacedPositionDataIndexVal(count - 1).fPartCount + 1;
        position.fContinued = true;
        position.fSplit = true;
        position.fSection = placeData.fSectionObjectID;
        position.fObject = item->fPageItem->getTOVAPageItemData().fObject;
        position.fAutopageMountObject = placeData.fAutopageMountObject;
        position.fMountSource = item->fPageItem->getPlaceData().fMountSource;
        placeData.pushLastPlacedPositionData(position);
    }
}
