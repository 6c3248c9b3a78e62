// Planned pages: new documents from a plan, the preparation every planned
// page operation starts with, template furniture, page mounts, single cells,
// plan notes and the removal of plan content.
#include "logic/placement/dtpFlatPlanHandler.h"

#include "logic/core/dtpDataFolders.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpPlatformServices.h"
#include "logic/data/dtpLayerVersionTable.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpCachedDoc.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentFiles.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemHelper.h"
#include "logic/model/events/dtpTOVALogicEvent.h"
#include "logic/place/dtpPagePlaceData.h"
#include "logic/model/dtpPageTemplateStructure.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/placement/dtpFlatPlanHandlerGalley.h"
#include "logic/placement/dtpPagePickupPlaceHandler.h"
#include "logic/placement/dtpPlaceHandler.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/server/dtpPerformance.h"
#include "logic/server/dtpVersionInterface.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemIterator.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <sstream>

namespace {

const char* const kFlatPlanCategory = "dtpFlatPlanHandler";
// The limit itself is excluded: an edge at 10.4 matches one at 10.0, an edge at 10.5 does not.
constexpr double kCellMatch = 0.5;  // millimetres

std::wstring translated(const char* key) { return dtpPlatformServices::current().getTranslatedString(key); }

// The list keeps ownership, so the pointers are good only as long as it lives.
std::vector<dtpPageItem*> pointersOf(const dtpPageItemList& items) {
    std::vector<dtpPageItem*> out;
    for (const auto& item : items)
        out.push_back(item.get());
    return out;
}

// Template frames without a frame type become furniture.
void markAsFurniture(const std::vector<dtpPageItem*>& items) {
    for (dtpPageItem* item : items) {
        if (!item || item->getTOVAPageItemData().fFrameType != dtpFlatPlanHandler::kFrameNone)
            continue;
        // The data is copied, changed in one field and set as a whole, so the item's other values
        // survive.
        dtpTOVAPageItemDataHolder data = item->getTOVAPageItemData();
        data.fFrameType = dtpFlatPlanHandler::kFurniture;
        item->setTOVAPageItemData(data);
    }
}

// The publication template's spread and side for a page number: odd pages
// are right pages.
std::pair<std::int32_t, bool> spreadFor(const dtpPagePlan& plan, std::int32_t pageNumber) {
    // The second value answers "is it the left page", the reverse of right: 7 gives the right
    // spread index and false, 8 the left one and true.
    const bool right = pageNumber % 2 != 0;
    return {right ? plan.fRightPageSpreadIndex : plan.fLeftPageSpreadIndex, !right};
}

}  // namespace

// A null document is accepted and leaves the helper null too, which the mounting and unmounting
// methods check before they work. The handler listens to the process-wide event object from here
// until its destructor, which must unregister it so that no notification reaches a dead handler.
dtpFlatPlanHandler::dtpFlatPlanHandler(dtpDocument* document)
    : fDocument(document), fDocumentHelper(document ? document->getDocumentHelper() : nullptr),
      fAppData(&getTOVAAppDataHolder()) {
    observe(&dtpTOVALogicEvent::instance());
}

dtpFlatPlanHandler::~dtpFlatPlanHandler() { stopObserving(&dtpTOVALogicEvent::instance()); }

// Reacts to one case only: an item pickup whose "pickupItemState" is "1". The first pickup of an
// item records its ID in fPickedUpItems. For an ID already there the state is set to "0" in the
// event object, which is how the sender can learn that the item is a repeat.
void dtpFlatPlanHandler::update(Subject* subject) {
    dtpTOVALogicEvent& events = dtpTOVALogicEvent::instance();
    if (subject != &events || events.fEventKind != dtpTOVALogicEvent::kNotifyItemPickup || !events.getPageItem() ||
        events.getValue(L"pickupItemState") != L"1")
        return;
    const dtpPageItemIDData id = events.getPageItem()->getPageItemIDData();
    const std::wstring uid = id.toString();
    if (fPickedUpItems.count(id)) {
        logMessageInCategory(DTP_POS, kLogDebug, kFlatPlanCategory, "pageIDData %ls already exists\n", uid.c_str());
        events.setValue(L"pickupItemState", L"0");
        return;
    }
    logMessageInCategory(DTP_POS, kLogDebug, kFlatPlanCategory, "adding pageIDData %ls\n", uid.c_str());
    fPickedUpItems.insert(id);
}

// Reads the number at the start of the page name: "12" and "12A" both give 12. An empty name gives
// -1; a name that does not start with a number, or one too large for 32 bits, gives 0.
// MountPagePrep() refuses everything below 1.
std::int32_t dtpFlatPlanHandler::getPlannedPageNumber(const dtpObjectDetail& plannedPage) {
    if (plannedPage.fName.empty())
        return -1;
    std::int32_t number = 0;
    std::wistringstream stream(plannedPage.fName);
    if (!(stream >> number))
        return 0;
    return number;
}

// Builds the file name and settles whether it may be used. An empty result means that the document
// is open or the user declined to overwrite it; the user has been told or asked by then, so
// callers can stop without a further message.
std::wstring dtpFlatPlanHandler::getDocName(const dtpObjectDetail& plannedPage, const std::wstring& suffix) {
    std::wstring name = makeValidFileName(plannedPage.fDocumentPrefix);
    if (!name.empty())
        name += L" - ";
    name += makeValidFileName(plannedPage.fName);
    if (name.empty() || name == L"-")
        name = L"Untitled";
    name += suffix;
    // The name is final before the existence check: asking about another
    // name would let the save replace an existing document unasked.
    if (!plannedPage.fDocumentPrefix.empty()) {
        // With prefix "Spring", page "12" and suffix ".indd" the name "Spring - 12.indd" becomes
        // "Spring_12.indd". The suffix is already attached and goes through the same replacement.
        // Without a prefix the name stays as built.
        std::replace(name.begin(), name.end(), L'-', L'_');
        name.erase(std::remove_if(name.begin(), name.end(), [](wchar_t c) { return c == L' ' || c == L';'; }),
                   name.end());
    }
    // A server session has nobody to answer a question, so the name is returned without looking
    // for an existing file.
    if (dtpPlatformServices::current().isServerSession())
        return name;
    bool open = false;
    if (!dtpDocumentFiles::instance().documentFileExists(name, &open))
        return name;
    // An open document cannot be replaced, so this is an error and not a question; a closed one
    // may be overwritten after confirmation.
    if (open) {
        alertErrorTranslated(DTP_POS, "0xa7a00kTOVADocumentIsOpenKey", false);
        return {};
    }
    if (!askOkCancelWithText(DTP_POS, "0xa7a00kTOVAOverwriteExistingDocumentKey", name))
        return {};
    return name;
}

// Fills prep and finds the page's position in the destination. A failed check sets fPageNumber to
// -1, which is the sign callers test for. A bad page number does not end the method: the layer
// versions are still compared, so one call can raise several alerts. prep keeps pointers to
// plannedPage and location, so both must outlive it.
void dtpFlatPlanHandler::MountPagePrep(PagePrep& prep, dtpDocument& destination, const dtpObjectDetail& plannedPage,
                                       Location& location) {
    prep.fDocHelper = destination.getDocumentHelper();
    prep.fPlannedPage = &plannedPage;
    prep.fLocation = &location;
    prep.fPageNumber = getPlannedPageNumber(plannedPage);
    dtpDocumentHelper* helper = prep.fDocHelper;
    if (!helper) {
        logSoftwareAssert(DTP_POS, "docHelper");
        prep.fPageNumber = -1;
        return;
    }
    const std::int32_t pages = helper->getNumPages();
    // A document without pages is treated as if its first and last page were both number 1.
    const std::int32_t first = pages > 0 ? helper->getPageNumber(0) : 1;
    const std::int32_t last = pages > 0 ? helper->getPageNumber(pages - 1) : 1;
    bool found = false;
    for (std::int32_t index = 0; index < pages && !found; ++index)
        found = helper->getPageNumber(index) == prep.fPageNumber;

    const std::int32_t number = prep.fPageNumber;
    // With pages 10 to 14 in the document, 8 is refused as too early, and 12 is refused if no page
    // bears that number. 16 lies after the end and passes as long as the count from the first
    // page, here 7, stays within kMaxPageNumber. The difference is taken in 64 bits so that a huge
    // number cannot overflow before it is compared.
    if (number < 1) {
        alertError(DTP_POS, "Invalid source page number [%d], page is < 1", number);
        prep.fPageNumber = -1;
    } else if (number < first) {
        alertError(DTP_POS, "Source page [%d] occurs before the first target page [%d]", number, first);
        prep.fPageNumber = -1;
    } else if (!found && (number < last || static_cast<std::int64_t>(number) - first + 1 > kMaxPageNumber)) {
        // A server number past the page limit would add pages up to it first.
        alertError(DTP_POS, "Source page [%d] does not occur in the target document", number);
        prep.fPageNumber = -1;
    } else if (!helper->getPageNCoordinates(number, location.first, location.second)) {
        logMessage(DTP_POS, kLogError, "Failed find mount location in document\n");
        prep.fPageNumber = -1;
    }

    // One version per layer.
    const dtpLayerVersionMap mounted = destination.getMountedLayerVersionData();
    // With no version mounted on a layer yet there is nothing to conflict with.
    if (mounted.empty())
        return;
    const std::vector<dtpVersionDetail> versions =
        dtpVersionInterface::instance().getMapping(plannedPage.fPagePlan.fVersionObjectIDs);
    for (const auto& [layer, entry] : mounted) {
        if (entry.fVersionID.empty())
            continue;
        // Looks for the version the plan would put on this layer. A mapping counts only when the
        // version owns it itself; a mapping owned by another version is passed over. The first hit
        // stays.
        const dtpVersionDetail* planVersion = nullptr;
        for (const dtpVersionDetail& version : versions)
            for (const auto& [templateLayer, mapping] : version.fMappings)
                if (!planVersion && mapping.fOwnerVersionID == version.fVersionID && mapping.fDocumentLayer == layer)
                    planVersion = &version;
        // A plan with a single version and no mappings at all is taken to cover the layer,
        // whichever it is. If that version is "A" and the layer already holds "B", the page is
        // refused.
        if (!planVersion && versions.size() == 1 && versions.front().fMappings.empty())
            planVersion = &versions.front();
        // A layer the plan does not use, or one that already holds the same version, is no
        // conflict.
        if (!planVersion || planVersion->fVersionID == entry.fVersionID)
            continue;
        const std::wstring text = translated("0xa7a00kTOVADifferentVersionOnLayer1Key") + L" " +
                                  planVersion->fVersionID + L" " +
                                  translated("0xa7a00kTOVADifferentVersionOnLayer2Key") + L" " + layer + L" " +
                                  translated("0xa7a00kTOVADifferentVersionOnLayer3Key") + L" " + entry.fVersionID +
                                  L" " + translated("0xa7a00kTOVADifferentVersionOnLayer4EKey");
        alertError(DTP_POS, "%ls", text.c_str());
        prep.fPageNumber = -1;
    }
}

// Opens the plan's page template and chooses the template page for the planned page. prep must
// have been filled by MountPagePrep(), since the planned page and its number come from there. Null
// means that the plan names no template, that it did not open, or that its side does not fit;
// structure is then left as it was.
std::unique_ptr<dtpCachedDoc> dtpFlatPlanHandler::openPageTemplate(
    PagePrep& prep, std::unique_ptr<dtpPageTemplateStructure>& structure) {
    const dtpObjectDetail& plan = *prep.fPlannedPage;
    if (plan.fPagePlan.fPageTemplate.isEmpty())
        return nullptr;
    std::unique_ptr<dtpCachedDoc> document = dtpCachedDoc::open(plan.fContextID, plan.fPagePlan.fPageTemplate, 0);
    dtpDocumentHelper* helper = document ? document->getDocumentHelper() : nullptr;
    if (!helper) {
        logMessage(DTP_POS, kLogError, "Failed to open page template\n");
        return nullptr;
    }
    prep.fTemplatePageIndex = 0;
    const std::int32_t pages = helper->getNumPages();
    // Planned page 7 is refused when the plan's document has two or more pages and the template's
    // one page has an even number: left page furniture would land on a right page.
    if (prep.fPageNumber % 2 != 0 && plan.fPagePlan.fDocumentPageCount >= 2 && pages <= 1 &&
        helper->getPageNumber(0) % 2 == 0) {
        alertError(DTP_POS, "This is a right page but the template doc only contains a single left page");
        return nullptr;
    }
    // With two or more template pages, even page numbers take index 0 and odd ones index 1: page 8
    // uses the first, page 7 the second. A single page serves both sides.
    prep.fTemplatePageIndex = pages < 2 ? 0 : prep.fPageNumber % 2;
    structure = std::make_unique<dtpPageTemplateStructure>(*helper, prep.fTemplatePageIndex);
    return document;
}

// The map owns its items through raw pointers, so the caller must hand it to releasePageItemMap()
// when done. Without an iterator the map is empty.
std::map<dtpPageItemIDData, dtpPageItem*> dtpFlatPlanHandler::getItemsOnPage(dtpDocumentHelper& helper,
                                                                             std::int32_t pageIndex) {
    static const dtpPageItemIteratorOptions options(true, true, true, false, false, false, true, false, false, false);
    std::map<dtpPageItemIDData, dtpPageItem*> items;
    std::unique_ptr<dtpPageItemIterator> iterator = helper.createPageItemIteratorForNthPage(options, pageIndex);
    if (!iterator) {
        logMessage(DTP_POS, kLogError, "Problem with iterator creation.\n");
        return items;
    }
    while (iterator->next())
        if (std::unique_ptr<dtpPageItem> item = iterator->getPageItem()) {
            const dtpPageItemIDData id = item->getPageItemIDData();
            // Ownership is given up only for a new ID. An item met twice stays with its unique_ptr
            // and is freed here.
            if (!items.count(id))
                items[id] = item.release();
        }
    return items;
}

// Ties copied template items to the planned page: the page's reference is the asset they are
// marked with, and section and versions are applied to the same items afterwards. Without a helper
// or items nothing happens.
void dtpFlatPlanHandler::markTemplateItemsForPlan(dtpDocument& destination, const std::vector<dtpPageItem*>& items,
                                                  const dtpTOVAObjectRef& plannedPage,
                                                  const dtpTOVAObjectRef& section,
                                                  const std::vector<dtpVersionDetail>& versions) {
    dtpDocumentHelper* helper = destination.getDocumentHelper();
    if (!helper || items.empty())
        return;
    dtpPlaceData placeData;
    placeData.fAssetRef = plannedPage;
    helper->markPlacedItemsDefault(placeData, items, dtpDocument::buildLayerMap(versions, items));
    applyPlaceDataToTemplateItems(dtpPageItemSet(items.begin(), items.end()), placeData, section, versions);
}

// Copies the publication template's page that suits the planned page, left or right, onto the
// destination page, then marks the copies as furniture and as placed from the plan. A missing
// document or template is logged and leaves the destination unchanged.
void dtpFlatPlanHandler::applyPubTemplate(PagePrep& prep, dtpDocument& destination, dtpDocument* pubTemplate,
                                          const std::vector<dtpVersionDetail>& versions,
                                          std::int32_t destPageIndex) {
    dtpDocumentHelper* dest = destination.getDocumentHelper();
    if (!dest) {
        logSoftwareAssert(DTP_POS, "pDestDoc.getDocumentHelper()");
        return;
    }
    if (!pubTemplate) {
        logSoftwareAssert(DTP_POS, "pPubTemplate.get()");
        return;
    }
    dtpDocumentHelper* source = pubTemplate->getDocumentHelper();
    if (!source) {
        logSoftwareAssert(DTP_POS, "pPubTemplate->getDocumentHelper()");
        return;
    }
    const dtpObjectDetail& plan = *prep.fPlannedPage;
    const auto [spread, leftPage] = spreadFor(plan.fPagePlan, prep.fPageNumber);
    // The spread and side give a page index in the template; the index gives the page number that
    // the coordinate lookup below needs.
    const std::int32_t templatePage = source->getPageIndex(spread, leftPage, true);
    std::map<dtpPageItemIDData, dtpPageItem*> items = getItemsOnPage(*source, templatePage);
    double destX = 0, destY = 0, sourceX = 0, sourceY = 0;
    dest->getPageNCoordinates(prep.fPageNumber, destX, destY);
    source->getPageNCoordinates(source->getPageNumber(templatePage), sourceX, sourceY);
    dtpPageItemSet sources;
    for (const auto& entry : items)
        sources.insert(entry.second);
    const dtpLayerMapping layers = buildVersionMappingSets(versions, source->getLayers(false));
    dtpPageItemList copies;
    // The copies are shifted by the distance between the two page origins: from a template page at
    // x 0 to a destination page at x 595 by 595.
    pubTemplate->copyToDestination(destination, destPageIndex, sources, versions, layers, 0.0, destX - sourceX,
                                   copies);
    // sources holds the same pointers as the map, so the items may be released only after copying.
    releasePageItemMap(items);
    const std::vector<dtpPageItem*> copied = pointersOf(copies);
    markAsFurniture(copied);
    if (dtpPlaceHandler::PlaceAdaptor* adaptor = dtpPlaceHandler::getPlaceAdaptor())
        adaptor->markPlacedItems(&destination, copied);
    markTemplateItemsForPlan(destination, copied, plan.fObjectRef, plan.fPagePlan.fPubSection, versions);
}

namespace {

// Makes the document of a new plan: a saved copy of the publication template
// cut to the planned page's template page. True when it closed the document.
bool createDocFromPubTemplate(dtpDocument& out, dtpCachedDoc* pubTemplate, const std::wstring& name,
                              const dtpLayerMapping& layers, const std::vector<dtpVersionDetail>& versions,
                              const dtpObjectDetail& plannedPage) {
    // True has one meaning: the document was made, failed the template check and has been closed.
    // The other failures also answer false and leave out without a helper, which
    // createDocFromPlan() checks for afterwards.
    if (out.getDocumentHelper())
        return false;
    if (!pubTemplate) {
        logSoftwareAssert(DTP_POS, "pPublicationTemplate.get()");
        return false;
    }
    out = dtpDocument(*pubTemplate);
    dtpDocumentHelper* helper = out.getDocumentHelper();
    if (!helper) {
        logSoftwareAssert(DTP_POS, "docHelper");
        return false;
    }
    const std::int32_t pageNumber = dtpFlatPlanHandler::getPlannedPageNumber(plannedPage);
    const auto [spread, leftPage] = spreadFor(plannedPage.fPagePlan, pageNumber);
    // Saved under the new name before anything is changed, so that the cut to one page happens in
    // the new document and not under the template's name.
    helper->saveDocumentAs(name, true);
    helper->makeSinglePage(spread, leftPage, layers, true);
    // The remaining page gets the planned number. MountPagePrep() later searches the document for
    // this number and would otherwise not find the page.
    helper->setSectionStart(pageNumber);
    if (!checkPublicationTemplate(out, versions)) {
        out.closeDocument(true);
        return true;
    }
    // After the cut the document's single page has index 0.
    std::map<dtpPageItemIDData, dtpPageItem*> items = dtpFlatPlanHandler::getItemsOnPage(*helper, 0);
    std::vector<dtpPageItem*> onPage;
    for (const auto& entry : items)
        onPage.push_back(entry.second);
    markAsFurniture(onPage);
    dtpFlatPlanHandler::markTemplateItemsForPlan(out, onPage, plannedPage.fObjectRef,
                                                 plannedPage.fPagePlan.fPubSection, versions);
    releasePageItemMap(items);
    if (!dtpPlatformServices::current().isServerSession())
        helper->openLayoutWindow();
    return false;
}

}  // namespace

// Makes a new document for the planned page and mounts the page's content into it. Null means that
// no document came about. The steps go from cheap to costly: the template reference and the file
// name are settled before the template is opened, so a cancelled question opens nothing.
std::unique_ptr<dtpDocumentHelper> dtpFlatPlanHandler::createDocFromPlan(const dtpObjectDetail& plannedPage,
                                                                         const dtpContextID& context,
                                                                         const dtpWorkspaceID& workspace,
                                                                         const std::wstring& suffix) {
    dtpLog& log = dtpLog::getInstance();
    // While messages are recorded, and not played back, the call and its parameters are written to
    // the log and the planned page is requested once more. The reply is not used here; the request
    // serves the recording.
    if (log.isLevelEnabled(kLogMsgRecord, "commsState") && !log.isPlayback()) {
        dtpDBInterface::instance().notify();
        log.logActionInstruction(0);
        log.logActionParameters(context.fID + L"\n" + workspace.fID + L"\n" + plannedPage.fObjectRef.fObjectID +
                                L"\n" + plannedPage.fObjectRef.fObjectType + L"\n");
        dtpObjectRetrievalInterface::instance().getSingleObjectDetail(
            dtpObjectDetailRequest(workspace, context, plannedPage.fObjectRef, dtpContextID(), L"", L""), 1);
    }
    const dtpPagePlan& plan = plannedPage.fPagePlan;
    if (plan.fPublicationTemplate.isEmpty()) {
        alertErrorTranslated(DTP_POS, "0xa7a00kTOVANoPublicationTemplateStringKey", false);
        return nullptr;
    }
    const std::wstring name = getDocName(plannedPage, suffix);
    // getDocName() has already dealt with the user, so this ends without an alert.
    if (name.empty())
        return nullptr;
    std::unique_ptr<dtpCachedDoc> pubTemplate = dtpCachedDoc::open(context, plan.fPublicationTemplate, 0);
    if (!pubTemplate || !pubTemplate->getDocumentHelper()) {
        alertError(DTP_POS, "dtpFlatPlanHandler::createDocFromPlan Failed to open publication template");
        return nullptr;
    }
    const std::vector<dtpVersionDetail> versions =
        dtpPlaceHandler::getVersionMappingForIDs(plan.fVersionObjectIDs, pubTemplate.get());
    const dtpLayerMapping layers =
        buildVersionMappingSets(versions, pubTemplate->getDocumentHelper()->getLayers(false));
    dtpDocument document;
    // The document is closed already. A failure that answered false is caught by the helper check
    // further down.
    if (createDocFromPubTemplate(document, pubTemplate.get(), name, layers, versions, plannedPage))
        return nullptr;
    if (dtpPlaceHandler::PlaceAdaptor* adaptor = dtpPlaceHandler::getPlaceAdaptor())
        adaptor->markDocumentPlacedItems(&document);
    if (!document.getDocumentHelper()) {
        alertError(DTP_POS, "dtpFlatPlanHandler::createDocFromPlan Failed to open copy of publication template");
        return nullptr;
    }
    {
        // The block ends the handler, and with it its listening to events, while the document it
        // points to still exists.
        dtpFlatPlanHandler handler(&document);
        // False for the last argument, because the document was made from the publication template
        // and already has its items. The result is not looked at: the document is returned even if
        // a cell could not be mounted.
        handler.mountPlannedPage(plannedPage, pubTemplate.get(), versions, false);
    }
    // The local document ends with this method, so the caller gets a helper of its own.
    return document.getDocumentHelper()->clone();
}

// Mounts into the handler's existing document. Unlike createDocFromPlan() it asks for the
// publication template's items to be copied, since the page does not have them yet.
bool dtpFlatPlanHandler::mountPlannedPage(const dtpObjectDetail& plannedPage) {
    const dtpPagePlan& plan = plannedPage.fPagePlan;
    if (plan.fPublicationTemplate.isEmpty()) {
        alertErrorTranslated(DTP_POS, "0xa7a00kTOVANoPublicationTemplateStringKey", false);
        return false;
    }
    std::unique_ptr<dtpCachedDoc> pubTemplate =
        dtpCachedDoc::open(plannedPage.fContextID, plan.fPublicationTemplate, 0);
    if (!pubTemplate || !pubTemplate->getDocumentHelper()) {
        alertError(DTP_POS, "dtpFlatPlanHandler::mountPlannedPage Failed to open publication template");
        return false;
    }
    const std::vector<dtpVersionDetail> versions =
        dtpPlaceHandler::getVersionMappingForIDs(plan.fVersionObjectIDs, pubTemplate.get());
    return mountPlannedPage(plannedPage, pubTemplate.get(), versions, true);
}

// The background comes first, from the page template and then, if asked for, from the publication
// template; after that the cells or the picked-up page are mounted. False can mean that nothing
// was mounted or that single cells failed while the others are in place.
bool dtpFlatPlanHandler::mountPlannedPage(const dtpObjectDetail& plannedPage, dtpDocument* pubTemplate,
                                          const std::vector<dtpVersionDetail>& versions, bool applyPubTemplate) {
    Location location{0.0, 0.0};
    PagePrep prep;
    if (!fDocumentHelper || preparePage(plannedPage, prep, location) < 0)
        return false;
    // Kept in members because later steps use both: orderCells() compares the cells with the
    // structure, and galley cells receive the structure and the template document.
    fPageTemplate = openPageTemplate(prep, fPageStructure);
    if (fPageTemplate && fPageStructure)
        copyPageTemplateFurniture(plannedPage, location, prep.fTemplatePageIndex);
    if (!checkPublicationTemplate(*fDocument, versions))
        return false;
    if (applyPubTemplate) {
        dtpPagePlaceData column;
        fDocument->getColumnData(column, location.first, location.second, false);
        // The bool parameter hides the method of the same name, hence the class name in front of
        // the call.
        dtpFlatPlanHandler::applyPubTemplate(prep, *fDocument, pubTemplate, versions,
                                             static_cast<std::int32_t>(column.fPageIndex));
    }
    dtpTOVALogicEvent& events = dtpTOVALogicEvent::instance();
    // From here to the event after the mount there is no return, so listeners get both events even
    // when cells fail.
    events.fireBeforeMountPlan(fDocument, plannedPage);

    // Looks for the first version that has no layer mapping of its own. With two or more versions
    // this raises one alert; a single version needs no layer of its own. Mounting goes on in both
    // cases.
    for (const dtpVersionDetail& version : versions) {
        bool ownLayer = false;
        for (const auto& entry : version.fMappings)
            ownLayer = ownLayer || entry.second.fOwnerVersionID == version.fVersionID;
        if (ownLayer)
            continue;
        if (versions.size() >= 2)
            alertErrorTranslated(DTP_POS, "0xa7a00kTOVALogicVersionWithoutLayerStringKey", false);
        break;
    }

    const dtpPagePlan& plan = plannedPage.fPagePlan;
    bool result = true;
    // Index -1 stands for no cell: the data describes the page as a whole and is used below to
    // mark the page.
    dtpPlaceData pageData = buildCellPlaceData(plannedPage, -1, location);
    if (plan.fPickupPage.isEmpty()) {
        // Passed through the cells by reference, so the layer state one cell ends with is where
        // the next one starts. A failed cell lowers the result but does not stop the others.
        std::int32_t layerCheck = 0;
        for (std::size_t index : orderCells(plannedPage))
            if (!mountCell(plannedPage, static_cast<std::int64_t>(index), location, versions, layerCheck))
                result = false;
    } else {
        // The pickup works on a copy, so whatever it changes does not reach the data the page is
        // marked with.
        dtpPlaceData pickupData = pageData;
        std::unique_ptr<dtpPagePickupPlaceHandler> pickup =
            dtpPagePickupPlaceHandler::createForPlannedPage(fDocument, &pickupData, plannedPage);
        result = pickup && pickup->placePage(this, plannedPage, location);
        pickup.reset();
        // The cells are not mounted one by one on this path, so the plan's notes need a call of
        // their own.
        mountPlanNotes(plannedPage, fAppData ? fAppData->getNotesLayer() : std::wstring());
    }
    fDocumentHelper->markPage(prep.fPageNumber, pageData);
    events.fireAfterMountPlan(fDocument, plannedPage);
    return result;
}

// Copies the template's furniture frames to the planned page and marks the copies for the plan. It
// needs the template and its structure in the members, so openPageTemplate() must have succeeded
// before.
void dtpFlatPlanHandler::copyPageTemplateFurniture(const dtpObjectDetail& plannedPage, const Location& location,
                                                   std::int32_t templatePageIndex) {
    dtpDocumentHelper* source = fPageTemplate ? fPageTemplate->getDocumentHelper() : nullptr;
    if (!source || !fPageStructure)
        return;
    // Keyed by frame order, and the map is walked in ascending order: frames of order 1 are copied
    // before those of order 2. Frames for which no page item can be made are left out.
    std::map<std::int32_t, std::vector<std::unique_ptr<dtpPageItem>>> groups;
    for (const dtpPageTemplateNode& node : fPageStructure->fChildren)
        if (node.fFrameType == kFurniture)
            if (std::unique_ptr<dtpPageItem> item = createPageItemFromIDData(node.fPageItem, -1))
                groups[node.fFrameOrder].push_back(std::move(item));
    if (groups.empty())
        return;
    const std::vector<dtpVersionDetail> versions =
        dtpVersionInterface::instance().getMapping(plannedPage.fPagePlan.fVersionObjectIDs);
    const dtpLayerMapping layers = buildVersionMappingSets(versions, source->getLayers(false));
    dtpPagePlaceData column;
    fDocument->getColumnData(column, location.first, location.second, false);
    double templateLeft = 0, templateTop = 0;
    source->getPageNCoordinates(source->getPageNumber(templatePageIndex), templateLeft, templateTop);
    dtpPageItemList copies;
    for (auto& [order, items] : groups) {
        dtpPageItemSet set;
        for (const auto& item : items)
            set.insert(item.get());
        // As with the publication template, the copies move by the distance between the left edges
        // of the two pages.
        source->copyToDestination(static_cast<std::int32_t>(column.fPageIndex), set, *fDocumentHelper, layers, copies,
                                  0.0, location.first - templateLeft);
        items.clear();
    }
    const std::vector<dtpPageItem*> copied = pointersOf(copies);
    markAsFurniture(copied);
    markTemplateItemsForPlan(*fDocument, copied, plannedPage.fObjectRef, plannedPage.fPagePlan.fPubSection,
                             versions);
}

// Answers the indexes of the plan's cells in the order to mount them: by the frame order of the
// template frame with the same rectangle. All four edges must match within kCellMatch, and the
// first matching frame counts. Cells without a frame come last. Keys {none, 2, 1} for cells 0, 1
// and 2 give the order 2, 1, 0.
std::vector<std::size_t> dtpFlatPlanHandler::orderCells(const dtpObjectDetail& plannedPage) const {
    const std::vector<dtpPageCell>& cells = plannedPage.fPagePlan.fCells;
    std::vector<std::pair<std::int32_t, std::size_t>> keyed;
    for (std::size_t index = 0; index < cells.size(); ++index) {
        const dtpPageCell& cell = cells[index];
        std::int32_t key = INT_MAX;
        if (fPageStructure)
            for (const dtpPageTemplateNode& node : fPageStructure->fChildren)
                if (std::fabs(node.fX - cell.fLeft) < kCellMatch && std::fabs(node.fY - cell.fTop) < kCellMatch &&
                    std::fabs(node.fX + node.fWidth - cell.fRight) < kCellMatch &&
                    std::fabs(node.fY + node.fHeight - cell.fBottom) < kCellMatch) {
                    key = node.fFrameOrder;
                    break;
                }
        keyed.emplace_back(key, index);
    }
    // The stable sort keeps cells with equal keys in plan order; without a template structure that
    // is the whole plan.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::size_t> order;
    for (const auto& entry : keyed)
        order.push_back(entry.second);
    return order;
}

// Builds the place data for one cell, or for the whole page when the index is outside the plan's
// cells, as with -1. Page data has neither a column nor place items.
dtpPlaceData dtpFlatPlanHandler::buildCellPlaceData(const dtpObjectDetail& plannedPage, std::int64_t cellIndex,
                                                    const Location& location) {
    const dtpPagePlan& plan = plannedPage.fPagePlan;
    dtpPlaceData placeData;
    placeData.resetForContext(plannedPage.fContextID);
    placeData.setPlaceOptions(false, false, false, 0.0);
    placeData.fFixedLocation = true;
    placeData.fAssetRef = plannedPage.fObjectRef;
    placeData.fContextID = plannedPage.fContextID;
    const bool oneCell = cellIndex >= 0 && static_cast<std::size_t>(cellIndex) < plan.fCells.size();
    double x = location.first, y = location.second;
    if (oneCell) {
        const dtpPageCell& cell = plan.fCells[static_cast<std::size_t>(cellIndex)];
        // The column keeps the cell's own millimetres, while the place position is in points: with
        // the page at x 100 and the cell 25.4 mm from its left edge, x becomes 172.
        placeData.fPlacedColumn = dtpPlaceData::ColumnRect{cell.fLeft, cell.fTop, cell.fRight, cell.fBottom,
                                                           cell.fCellID};
        if (fDocumentHelper) {
            x += fDocumentHelper->convertMillimetresToPoints(cell.fLeft);
            y += fDocumentHelper->convertMillimetresToPoints(cell.fTop);
        }
        for (const dtpCellMount& mount : cell.fMounts) {
            // mountCell() tests the same type code to choose between mountAssetCell() and
            // mountObjectCell(), so the two places must agree. Among the other mounts, those with
            // an empty object are skipped.
            if (dtpDBInterface::getObjectTypeCode(mount.fObject) == 2)
                placeData.addAttribPlace(mount.fObject, dtpAttribID(), 2);
            else if (!mount.fObject.isEmpty())
                placeData.addObjectPlace(mount.fObject);
        }
    }
    placeData.setPlacePosition(x, y);
    // With markets a version is placed only where a mount asks for it.
    auto wanted = [&](const std::wstring& version) {
        if (!plan.fUseMarkets)
            return true;
        // A mount without a filter asks for every version. If a cell's only mount filters for
        // version A, a plan with A and B yields A alone; a cell without mounts yields none. For
        // page data one asking cell is enough.
        auto mountWants = [&](const dtpPageCell& cell) {
            for (const dtpCellMount& mount : cell.fMounts)
                if (mount.fFilterVersionObjectIDs.empty() ||
                    std::count(mount.fFilterVersionObjectIDs.begin(), mount.fFilterVersionObjectIDs.end(), version))
                    return true;
            return false;
        };
        if (oneCell)
            return mountWants(plan.fCells[static_cast<std::size_t>(cellIndex)]);
        return std::any_of(plan.fCells.begin(), plan.fCells.end(), mountWants);
    };
    for (const std::wstring& version : plan.fVersionObjectIDs)
        if (wanted(version))
            placeData.addVersionID(version);
    // Mappings are fetched for the versions that passed the filter, and the first of them becomes
    // the current one. Both checks keep an empty list from being asked for or read.
    if (!placeData.fVersionIDs.empty())
        placeData.fLayerVersions = dtpVersionInterface::instance().getMapping(placeData.fVersionIDs);
    if (!placeData.fLayerVersions.empty())
        placeData.fVersion = placeData.fLayerVersions.front();
    return placeData;
}

// Mounts one cell according to its kind and answers whether that worked. layerCheck goes in and
// out: 0 means no state yet, 1 is kept, and any other value is passed on as 2. On return it holds
// the state the cell's place data ended with.
bool dtpFlatPlanHandler::mountCell(const dtpObjectDetail& plannedPage, std::int64_t cellIndex,
                                   const Location& location, const std::vector<dtpVersionDetail>& versions,
                                   std::int32_t& layerCheck) {
    dtpPerformance::Item record(dtpPerformance::kFunctionState, "mountCell", std::to_wstring(cellIndex));
    dtpPlaceData placeData = buildCellPlaceData(plannedPage, cellIndex, location);
    if (layerCheck != 0)
        placeData.fLayerVersionState = layerCheck == 1 ? 1 : 2;
    dtpTOVALogicEvent& events = dtpTOVALogicEvent::instance();
    events.fireBeforeMountPlanCell(fDocument, plannedPage);

    const std::vector<dtpPageCell>& cells = plannedPage.fPagePlan.fCells;
    // An index outside the plan leaves cell null and takes the path for objects with the page's
    // place data, so later uses of cell must check it.
    const bool inRange = cellIndex >= 0 && static_cast<std::size_t>(cellIndex) < cells.size();
    const dtpPageCell* cell = inRange ? &cells[static_cast<std::size_t>(cellIndex)] : nullptr;
    const std::wstring notesLayer = fAppData ? fAppData->getNotesLayer() : std::wstring();
    bool result = false;
    switch (cell ? cell->fKind : dtpPageCell::kObjects) {
    case dtpPageCell::kGalley: {
        // The structure is sorted in place while the page's cells are being mounted. That does not
        // disturb the running order, because the caller works through indexes computed once before
        // its loop.
        placeData.clearPlaceItems();
        if (fPageStructure)
            dtpPageTemplateStructure::sort(*fPageStructure);
        GalleyCellMount galley(fDocument, fPageStructure.get(), fPageTemplate.get(), plannedPage,
                               static_cast<std::size_t>(cellIndex), placeData);
        result = galley.mount();
        break;
    }
    // A note whose status is set is left out when the application data excludes marked notes.
    // Leaving it out still counts as success, or the whole page would be reported as failed.
    case dtpPageCell::kNote:
        if (!cell->fNoteStatus || !fAppData || !fAppData->fExcludeMarkedNotes)
            mountNote(cell->fText, createPlanNoteObjectRef(cell->fText), placeData, versions, notesLayer,
                      cell->fNoteStatus ? kClosedNote : kOpenNote, cell->fCellID);
        result = true;
        break;
    case dtpPageCell::kTextMarker:
        result = mountTextMarker(cell->fText, versions, placeData);
        break;
    default:
        // The item's type code may be read only after the range check, since a cell without mounts
        // has no place items.
        if (placeData.fCurrentItem < placeData.fPlaceItems.size() &&
            dtpDBInterface::getObjectTypeCode(placeData.getCurrentPlaceItem().fObject) == 2)
            result = mountAssetCell(versions, placeData);
        else
            result = mountObjectCell(plannedPage, cellIndex, placeData);
        break;
    }
    // The offer text is an additional note and follows a successful mount of whatever kind the
    // cell has. It is mounted with an empty cell ID.
    if (result && cell && !cell->fOffer.empty())
        mountNote(cell->fOffer, createCellOfferObjectRef(cell->fOffer), placeData, versions, notesLayer, kOfferNote,
                  std::wstring());
    layerCheck = placeData.fLayerVersionState;
    events.fireAfterMountPlanCell(fDocument, plannedPage);
    return result;
}

// Answers the page number, or -1 when there is no document or a check in MountPagePrep() failed.
// Since numbers below 1 are refused there, success is always positive.
std::int32_t dtpFlatPlanHandler::preparePage(const dtpObjectDetail& plannedPage, PagePrep& prep,
                                             Location& location) {
    if (!fDocument)
        return -1;
    MountPagePrep(prep, *fDocument, plannedPage, location);
    return prep.fPageNumber;
}

// Mounts a single cell into a page without the page's furniture or the plan events. The page is
// checked as for a full mount, and the layer state starts at 0, since no other cell precedes this
// one.
bool dtpFlatPlanHandler::mountPlanCell(const dtpObjectDetail& plannedPage, std::int64_t cellIndex) {
    Location location{0.0, 0.0};
    PagePrep prep;
    if (preparePage(plannedPage, prep, location) <= 0)
        return false;
    const std::vector<dtpVersionDetail> versions =
        dtpVersionInterface::instance().getMapping(plannedPage.fPagePlan.fVersionObjectIDs);
    std::int32_t layerCheck = 0;
    return mountCell(plannedPage, cellIndex, location, versions, layerCheck);
}

// Mounts the plan's notes and no other cells. False means that the page could not be prepared; a
// plan without notes answers true. The notes get an empty version list and the layer the caller
// names.
bool dtpFlatPlanHandler::mountPlanNotes(const dtpObjectDetail& plannedPage, const std::wstring& notesLayer) {
    Location location{0.0, 0.0};
    PagePrep prep;
    if (preparePage(plannedPage, prep, location) < 0)
        return false;
    // The template document is dropped at once; what remains is the structure in the member. A
    // template that does not open does not stop the notes.
    openPageTemplate(prep, fPageStructure);
    const std::vector<dtpPageCell>& cells = plannedPage.fPagePlan.fCells;
    for (std::size_t index = 0; index < cells.size(); ++index) {
        const dtpPageCell& cell = cells[index];
        if (cell.fKind != dtpPageCell::kNote)
            continue;
        dtpPlaceData placeData = buildCellPlaceData(plannedPage, static_cast<std::int64_t>(index), location);
        if (cell.fNoteStatus && fAppData && fAppData->fExcludeMarkedNotes)
            continue;
        mountNote(cell.fText, createPlanNoteObjectRef(cell.fText), placeData, {}, notesLayer,
                  cell.fNoteStatus ? kClosedNote : kOpenNote, cell.fCellID);
    }
    return true;
}

// Removes the placements that came from this planned page. True says that the search was made, not
// that something was found.
bool dtpFlatPlanHandler::unmountPlannedPage(const dtpObjectDetail& plannedPage) {
    if (!fDocumentHelper)
        return false;
    for (const ObjectPath& record : fDocumentHelper->getItemsMountedFromPlan(plannedPage.fObjectRef.fObjectID, 0.0))
        fDocumentHelper->unplacePathPlacements(record);
    return true;
}

bool dtpFlatPlanHandler::unmountPlanFromPage(std::int32_t pageNumber) {
    if (!fDocument || !fDocumentHelper)
        return false;
    // Held in a local because found points into it. The page number leads to the plan's ID, and
    // the items are then fetched by that ID and not by page.
    const dtpDocument::PagePlanMap plans = fDocument->getPlacedObjectsByPage();
    const auto found = plans.find(pageNumber);
    if (found == plans.end())
        return false;
    for (const ObjectPath& record : fDocumentHelper->getItemsMountedFromPlan(found->second, 0.0))
        fDocumentHelper->unplacePathPlacements(record);
    return true;
}

// Removes a cell's content in three steps: matching items and their placements are collected, the
// items destroyed, then the placements removed from the document. A record without objects stands
// for the whole cell. True means that an item was destroyed or a placement removed.
bool dtpFlatPlanHandler::unmountPlanCell(const ObjectPath& record) {
    // Without a plan the record would name hand placements of the objects;
    // without objects it names every item of the cell, so it needs one.
    const bool wholeCell = record.fObjects.empty();
    if (!fDocument || !fDocumentHelper || record.fPlannedPageID.empty() ||
        (wholeCell && record.fCell.fColumnID.empty()))
        return false;
    static const dtpPageItemIteratorOptions options;
    std::vector<std::unique_ptr<dtpPageItem>> doomed;
    std::vector<dtpPlacedPosition> placements;
    std::unique_ptr<dtpPageItemIterator> iterator = createDocumentItemIterator(options, *fDocument);
    while (iterator && iterator->next()) {
        std::unique_ptr<dtpPageItem> item = iterator->getPageItem();
        dtpPageItemHelper* helper = item ? item->getPageItemHelper() : nullptr;
        if (!helper)
            continue;
        // Copied here, because the placements are still needed after the items are destroyed.
        const dtpPlacedPosition placed = helper->getPlaceDataHolder();
        // Plan and cell ID must both be equal. A record for plan P, cell C and object A leaves an
        // item of the same cell that holds object B; without objects in the record both items go.
        if (placed.fPlannedPageID != record.fPlannedPageID || placed.fCell.fColumnID != record.fCell.fColumnID ||
            (!wholeCell &&
             std::find(record.fObjects.begin(), record.fObjects.end(), placed.fObject) == record.fObjects.end()))
            continue;
        // One placement can span several frames, so it is noted once and not once per frame.
        if (std::none_of(placements.begin(), placements.end(),
                         [&placed](const dtpPlacedPosition& known) { return known.isSamePlacement(placed); }))
            placements.push_back(placed);
        doomed.push_back(std::move(item));
    }
    // The iterator goes before the first item is destroyed, so it never stands on an item that no
    // longer exists.
    iterator.reset();
    // Members of a doomed group go with it: destroy from the last found.
    bool destroyed = false;
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        if ((*it)->getPageItemHelper()->itemExists()) {
            (*it)->destroy();
            destroyed = true;
        }
    // The placements of the destroyed items, and the record's own when it
    // names the cell's place too (its frames may be gone already); a record
    // of objects and cell ID alone would match other cells' placements.
    const dtpPlanCell& cell = record.fCell;
    bool unplaced = (cell.fRight > cell.fLeft || cell.fBottom > cell.fTop) &&
                    fDocumentHelper->unplacePathPlacements(record);
    for (const dtpPlacedPosition& placement : placements) {
        ObjectPath path;
        placement.makeObjectPath(path);
        // The call stands before the "or", so that it runs for each placement even when an earlier
        // one has already succeeded.
        unplaced = fDocumentHelper->unplacePathPlacements(path) || unplaced;
    }
    return destroyed || unplaced;
}

// Searches the cells in plan order and uses the first mount of the object; an object mounted in
// two cells gets the data of the earlier one. The data is that of the whole cell, including its
// other mounts. An object the plan does not mount gets default place data.
dtpPlaceData dtpFlatPlanHandler::buildPlaceDataForObject(const dtpTOVAObjectRef& object,
                                                         const dtpObjectDetail& plannedPage,
                                                         const Location& location) {
    const std::vector<dtpPageCell>& cells = plannedPage.fPagePlan.fCells;
    for (std::size_t index = 0; index < cells.size(); ++index)
        for (const dtpCellMount& mount : cells[index].fMounts) {
            if (!(mount.fObject == object))
                continue;
            dtpPlaceData placeData = buildCellPlaceData(plannedPage, static_cast<std::int64_t>(index), location);
            // A mount with a place object of its own passes that object's ID on as the mount
            // source.
            if (!mount.fPlaceObject.fObjectID.empty()) {
                placeData.fMountSource = mount.fPlaceObject.fObjectID;
                placeData.fMountType = 2;
            }
            return placeData;
        }
    return {};
}

namespace {

// Lets code that knows only the dtpPlanCellPlaceData interface reach the handler's own method.
// Without a handler it answers default place data.
class FlatPlanCellPlaceData : public dtpPlanCellPlaceData {
public:
    dtpPlaceData buildPlaceDataForObject(dtpFlatPlanHandler* handler, const dtpTOVAObjectRef& object,
                                         const dtpObjectDetail& plannedPage,
                                         const std::pair<double, double>& location) override {
        return handler ? handler->buildPlaceDataForObject(object, plannedPage, location) : dtpPlaceData();
    }
};

}  // namespace

void installFlatPlanCellPlaceData() {
    // Static, so the installed pointer stays valid after this function returns; a second call
    // installs the same object again.
    static FlatPlanCellPlaceData cells;
    dtpPlanCellPlaceData::install(&cells);
}
