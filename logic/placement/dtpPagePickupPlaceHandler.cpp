/*
 * Copies the items of an existing page onto a planned page and marks each copied item with the
 * object it carries. The factory resolves the planned page's pickup page to a page number and an
 * opened document, which the handler then owns. placePage works out the shift between the two
 * pages, publishes the plan handler, planned page and location through member pointers, and runs
 * the base class placement. buildItemsToCopy chooses the source items, and markPlacedItems needs
 * those member pointers, so it does its work only while placePage is running.
 */
#include "logic/placement/dtpPagePickupPlaceHandler.h"

#include "logic/core/dtpLog.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpCachedDoc.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/events/dtpTOVALogicEvent.h"
#include "logic/place/dtpBounds.h"
#include "logic/place/dtpPageInfo.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemIterator.h"

#include <sstream>

namespace {

// Text, graphic and group items of the page, no tables, groups whole, all layers.
const dtpPageItemIteratorOptions kPageOptions(true, true, true, false, false, false, true, false, false, false);
// A group's members that may carry its object: text and tables, all the way down.
const dtpPageItemIteratorOptions kMemberOptions(true, false, false, true, true, false, true, false, false, false);

// Finds the object an item stands for. An item with an attribute source and a parent object yields
// the parent, since the attribute belongs to it. A group without an object of its own borrows the
// first one found among its members. The result can have an empty ID, so callers must test it.
dtpTOVAObjectRef objectOf(dtpPageItem& item) {
    const dtpTOVAPageItemDataHolder& data = item.getTOVAPageItemData();
    if (!data.fAttribID.fSourceRef.fID.empty() && !data.fParentObject.fObjectID.empty())
        return data.fParentObject;
    if (!item.isGroupItem() || !data.fObject.fObjectID.empty())
        return data.fObject;
    std::unique_ptr<dtpPageItemIterator> members = createChildItemIterator(kMemberOptions, item);
    while (members && members->next())
        if (std::unique_ptr<dtpPageItem> member = members->getPageItem())
            if (!member->getTOVAPageItemData().fObject.fObjectID.empty())
                return member->getTOVAPageItemData().fObject;
    return data.fObject;
}

}  // namespace

// Returns null whenever the page number, the owning document or the opened file can't be obtained,
// so callers must check the result before placing.
std::unique_ptr<dtpPagePickupPlaceHandler> dtpPagePickupPlaceHandler::createForPlannedPage(
    dtpDocument* destination, dtpPlaceData* placeData, const dtpObjectDetail& plannedPage) {
    const dtpObjectDetailRequest request(placeData->fVersion, plannedPage.fPagePlan.fPickupPage);
    dtpObjectRetrievalInterface& retrieval = dtpObjectRetrievalInterface::instance();
    const dtpObjectDetail page = retrieval.getSingleObjectDetail(request, 1);
    std::int32_t pageNumber = -1;
    // The page's name is its number. "12" gives 12 and "12a" also gives 12, while "A3" fails to
    // parse and gives 0. An empty name leaves -1. Anything not above zero is rejected below.
    if (!page.fName.empty()) {
        pageNumber = 0;
        std::wistringstream(page.fName) >> pageNumber;
    }
    if (pageNumber <= 0)
        return nullptr;
    const std::vector<std::vector<dtpObjectDetail>> paths = retrieval.getPathsToObject(request);
    // The document is read from the entry just before the last one of the first path, so a path
    // needs at least two entries. With three entries, index 1 is used.
    if (paths.empty() || paths.front().size() < 2)
        return nullptr;
    const dtpObjectDetail& document = paths.front()[paths.front().size() - 2];
    std::unique_ptr<dtpCachedDoc> opened = dtpCachedDoc::open(plannedPage.fContextID, document.fObjectRef, 0);
    if (!opened)
        return nullptr;
    return std::make_unique<dtpPagePickupPlaceHandler>(std::move(opened), destination, placeData, pageNumber);
}

// The base is initialised first, so it gets the raw pointer before the move empties the parameter.
// The member keeps the document alive for the base, but is destroyed before the base destructor
// runs.
dtpPagePickupPlaceHandler::dtpPagePickupPlaceHandler(std::unique_ptr<dtpDocument> pickupDocument,
                                                     dtpDocument* destination, dtpPlaceData* placeData,
                                                     std::int32_t pageNumber)
    : dtpLayoutPlaceHandler(pickupDocument.get(), destination, placeData, false), fPickupPageNumber(pageNumber),
      fPickupDocument(std::move(pickupDocument)) {}

dtpPagePickupPlaceHandler::~dtpPagePickupPlaceHandler() = default;

bool dtpPagePickupPlaceHandler::placePage(dtpFlatPlanHandler* flatPlanHandler, const dtpObjectDetail& plannedPage,
                                          const std::pair<double, double>& location) {
    dtpDocumentHelper* source = fPickupDocument ? fPickupDocument->getDocumentHelper() : nullptr;
    if (!source || !fDestDocHelper)
        return false;
    // These pointers are borrowed from the caller's arguments and are cleared again before
    // returning, so nothing may keep them beyond this call.
    fFlatPlanHandler = flatPlanHandler;
    fPlannedPage = &plannedPage;
    fPlannedLocation = &location;

    dtpPageInfo from;
    dtpPageInfo to;
    source->getPageInfo(from, source->getRelativePageNumber(fPickupPageNumber));
    fDestDocHelper->getPageInfo(to, static_cast<std::int32_t>(fPagePlaceData.fPageIndex));
    // The shift lines up the left and top margins of the two pages. Vertically this equals
    // comparing each top margin's distance from its page's middle, hence the half height
    // difference. With margins 40 and 50 below the page tops and heights 800 and 1000, dy is 10 +
    // (800 - 1000) / 2 = -90.
    const double dx = to.fMarginArea.fLeft - from.fMarginArea.fLeft;
    const double dy = (to.fMarginArea.fTop - to.fLocation.fTop) - (from.fMarginArea.fTop - from.fLocation.fTop) +
                      ((from.fLocation.fBottom - from.fLocation.fTop) - (to.fLocation.fBottom - to.fLocation.fTop)) / 2;

    dtpTOVALogicEvent& events = dtpTOVALogicEvent::instance();
    events.fireBeforePagePickup(fDestDoc, fPlaceData, this);
    performPlaceOfPlaceData(true, dx, dy);
    events.fireAfterPagePickup(fDestDoc, fPlaceData);

    fFlatPlanHandler = nullptr;
    fPlannedPage = nullptr;
    fPlannedLocation = nullptr;
    return true;
}

void dtpPagePickupPlaceHandler::buildItemsToCopy(dtpPageItemSet& items, dtpBounds&, std::int32_t& firstPageIndex,
                                                 double&, double&) {
    dtpDocumentHelper* source = fPickupDocument ? fPickupDocument->getDocumentHelper() : nullptr;
    if (!source)
        return;
    firstPageIndex = source->getRelativePageNumber(fPickupPageNumber);
    const std::wstring notesLayer = fAppData ? fAppData->getNotesLayer() : std::wstring();
    std::unique_ptr<dtpPageItemIterator> iterator = source->createPageItemIteratorForNthPage(kPageOptions, firstPageIndex);
    while (iterator && iterator->next()) {
        std::unique_ptr<dtpPageItem> item = iterator->getPageItem();
        if (!item)
            continue;
        const std::wstring layer = item->getLayerName();
        // Items on unselected layers are skipped before the event below, so listeners don't hear
        // of them.
        if (!fPickupAllLayers && !fPickupLayers.count(layer))
            continue;
        const dtpTOVAPageItemDataHolder& data = item->getTOVAPageItemData();
        // Frame type 1 is left out without a log message, and markPlacedItems skips the same type.
        bool take = data.fFrameType != 1;
        if (take && !data.fNoteID.empty()) {
            logMessage(DTP_POS, kLogInfo, "Note page item excluded from pickup list");
            take = false;
        } else if (take && layer == notesLayer) {
            logMessage(DTP_POS, kLogWarning,
                       "Page item is on plan-note layer but not a note.  Excluded from pickup list");
            take = false;
        }
        // Fired for rejected items as well as accepted ones, with the decision passed along.
        dtpTOVALogicEvent::instance().fireNotifyItemPickup(this, item.get(), take);
        if (!take)
            continue;
        updateRelinkFlag(*item);
        // The set takes over the raw pointer, so the item outlives this loop and whoever consumes
        // the set must dispose of it.
        items.insert(item.release());
    }
}

// Handles items one at a time because each may carry a different object. Every round that gets
// past the object check overwrites the shared place data, so its earlier content is gone
// afterwards.
void dtpPagePickupPlaceHandler::markPlacedItems(const std::vector<dtpPageItem*>& items, double dx, double dy) {
    if (!fFlatPlanHandler || !fPlannedPage || !fPlannedLocation) {
        logMessage(DTP_POS, kLogError, "markPlacedItems called before place.  Marking of items failed.");
        return;
    }
    const dtpTOVAObjectRef& pickupPage = fPlannedPage->fPagePlan.fPickupPage;
    dtpPlanCellPlaceData* cells = dtpPlanCellPlaceData::installed();
    for (dtpPageItem* item : items) {
        if (!item)
            continue;
        const dtpTOVAObjectRef object = objectOf(*item);
        if (item->getTOVAPageItemData().fFrameType == 1 || object.fObjectID.empty())
            continue;
        *fPlaceData = cells ? cells->buildPlaceDataForObject(fFlatPlanHandler, object, *fPlannedPage, *fPlannedLocation)
                            : dtpPlaceData();
        // A current index at or past the end means there is nothing to place: an empty list with
        // index 0 qualifies, one entry with index 0 doesn't. In that case, and only if the planned
        // page names a pickup page, place data is built here from the planned page and location.
        if (fPlaceData->fCurrentItem >= fPlaceData->fPlaceItems.size() && !pickupPage.fObjectID.empty()) {
            dtpPlaceData own;
            own.resetForContext(dtpContextID());
            own.setPlaceOptions(false, false, false, 0.0);
            own.fAssetRef = fPlannedPage->fObjectRef;
            own.setPlacePosition(fPlannedLocation->first, fPlannedLocation->second);
            // An object of type code 2 is added as an attribute place with an empty attribute ID,
            // any other as a plain object place.
            if (dtpDBInterface::getObjectTypeCode(object) == 2)
                own.addAttribPlace(object, dtpAttribID(), 2);
            else
                own.addObjectPlace(object);
            for (const std::wstring& id : fPlannedPage->fPagePlan.fVersionObjectIDs)
                own.addVersionID(id);
            *fPlaceData = own;
        }
        // Still nothing to place, as when no cell data was built and there is no pickup page, so
        // the item stays unmarked.
        if (fPlaceData->fCurrentItem >= fPlaceData->fPlaceItems.size())
            continue;
        // Set after either way of building the place data, because the assignments above replace
        // the whole structure.
        fPlaceData->fMountSource = pickupPage.fObjectID;
        fPlaceData->fMountType = 3;
        if (fDestDoc)
            fDestDoc->markPlacedItemsAt(*fPlaceData, {item}, fVersionDetails, dx, dy);
    }
}
