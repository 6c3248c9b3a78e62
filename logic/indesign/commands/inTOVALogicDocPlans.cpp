// The plan and variant operations of the document command facade.
#include "logic/indesign/commands/inTOVALogicDocCmd.h"

#include "host/ui/Drawing.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpPagePlan.h"
#include "logic/data/dtpLayerVersionTable.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/document/inTOVABaseCommandSequence.h"
#include "logic/indesign/commands/inTOVALogicSeams.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpDocumentPlans.h"
#include "logic/model/dtpPageItem.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemIterator.h"

#include <map>
#include <set>

namespace {

// Mounts, unmounts and remounts planned pages, cells and variants, and answers which of them the
// document holds. Changes mostly go from a command sequence through the wrapped document to
// inTOVALogicSeams, and a failed page or variant operation ends in one shared alert. The questions
// about versions rest on walking the page items and comparing the versions in their data with the
// variant names of a plan. Remounting runs in two stages: items are first reduced to one per cell
// and grouped by planned page, then each group is unmounted and mounted again from a freshly
// fetched plan.
const char* const kMountPlanCmd = "0xa7a00kTOVALogicMountPlanCmdKey";
const char* const kUnmountPlanCmd = "0xa7a00kTOVALogicUnmountPlanCmdKey";
const char* const kMountError = "0xa7a00kTOVAMountPageErrorStringKey";

void alertMountError() { alertErrorTranslated(DTP_POS, kMountError, false); }

// A plan is a variant plan when its page plan has variants: the server's
// record carries no flag of its own.
bool isVariantPlan(const dtpObjectDetail& plan) { return !plan.fPagePlan.fPlanVariants.empty(); }

// The versions placed in the document from the plan; also the layer each
// mounted version shows on.
std::set<std::wstring> placedVersions(dtpDocument& document, const dtpObjectDetail& plan,
                                      dtpLayerVersionMap* layers = nullptr)
{
    // A set, because several items usually carry the same version and callers only ask whether a
    // name is present.
    std::set<std::wstring> versions;
    inTOVAForEachItem(document, [&](dtpPageItem& item) {
        // Collected before the plan filter below, so the layer map covers items of other plans and
        // unplanned items too; callers must narrow it down by version themselves.
        if (layers)
            item.getMountedLayerVersionData(*layers);
        if (item.getPlannedPageID() != plan.fObjectRef.fObjectID)
            return;
        // One item can hold several versions, so its whole set is merged in.
        const auto& placed = item.getTOVAPageItemData().fVersions;
        versions.insert(placed.begin(), placed.end());
    });
    return versions;
}

// Runs the operation for each variant in order; the first failure is alerted
// once, the rest go on.
template <class Operation>
bool forEachVariant(const std::vector<dtpPlanVariant>& variants, Operation operation)
{
    bool alerted = false;
    // Starts as true so that an empty variant list counts as success.
    bool last = true;
    for (const dtpPlanVariant& variant : variants) {
        last = operation(variant);
        if (!last && !alerted) {
            alertMountError();
            alerted = true;
        }
    }
    // One failure decides the result even when later variants succeed: outcomes true, false, true
    // run all three operations, alert once after the second and return false.
    return !alerted && last;
}

// The variant operations: a wait cursor, one plain sequence that keeps what
// was done, and the operation for each variant of the document.
template <class Wrap, class Operation>
bool inVariantSequence(Wrap wrap, const std::vector<dtpPlanVariant>& variants, Operation operation)
{
    host::AcquireWaitCursor cursor;
    // Opened before the document is wrapped, and locals are destroyed in reverse order, so the
    // model document is released while the sequence is still open.
    inTOVACommandSequence sequence(host::PMString(kMountPlanCmd), false);
    std::unique_ptr<dtpDocument> document = wrap();
    // One model document serves all variants, so a later variant works on what the earlier ones
    // left behind. With no document the result is false and the mount alert is not shown.
    return document && forEachVariant(variants, [&](const dtpPlanVariant& variant) {
               return operation(*document, variant.fName);
           });
}

}  // namespace

// The item passed to the action is owned by this loop and destroyed right after the call; an
// action may copy data out of it but must not keep a reference or pointer to it.
void inTOVAForEachItem(dtpDocument& document, const std::function<void(dtpPageItem&)>& action)
{
    // Every kind of item, members of groups included.
    static const dtpPageItemIteratorOptions options;
    std::unique_ptr<dtpPageItemIterator> iterator = createDocumentItemIterator(options, document);
    // A missing iterator means no calls at all, and a position that yields no page item is skipped
    // without ending the walk.
    while (iterator && iterator->next())
        if (std::unique_ptr<dtpPageItem> item = iterator->getPageItem())
            action(*item);
}

bool inTOVALogicDocCmd::mountPlannedPage(const dtpObjectDetail& plannedPage)
{
    host::AcquireWaitCursor cursor;
    inTOVACommandSequence sequence(host::PMString(kMountPlanCmd), false);
    std::unique_ptr<dtpDocument> document = wrapDocument();
    if (!document)
        return false;
    // The result is kept in a variable because it is needed twice: to decide on the alert and as
    // the answer to the caller.
    const bool mounted = inTOVALogicSeams::instance().mountPlannedPage(*document, plannedPage);
    if (!mounted)
        alertMountError();
    return mounted;
}

void inTOVALogicDocCmd::unmountPlannedPage(const dtpObjectDetail& plannedPage)
{
    host::AcquireWaitCursor cursor;
    inTOVACommandSequence sequence(host::PMString(kUnmountPlanCmd), false);
    std::unique_ptr<dtpDocument> document = wrapDocument();
    // The alert belongs to a failed unmount only; when there is no document the condition stops at
    // its first half and nothing is shown here.
    if (document && !inTOVALogicSeams::instance().unmountPlannedPage(*document, plannedPage))
        alertMountError();
}

void inTOVALogicDocCmd::unmountPlanFromPage(std::int32_t pageIndex)
{
    host::AcquireWaitCursor cursor;
    inTOVACommandSequence sequence(host::PMString(kUnmountPlanCmd), false);
    std::unique_ptr<dtpDocument> document = wrapDocument();
    // Works from the page index alone, so the caller needs no plan details, unlike
    // unmountPlannedPage.
    if (document && !inTOVALogicSeams::instance().unmountPlanFromPage(*document, pageIndex))
        alertMountError();
}

bool inTOVALogicDocCmd::applyCellToPage(std::int32_t pageIndex, const IinTOVAPlanCellRecord& cell)
{
    std::unique_ptr<dtpDocument> document = wrapDocument();
    return document && document->applyCellToPage(pageIndex, cell.fCellID, cell.fObject, cell.fArgument);
}

dtpPagePlanCounts inTOVALogicDocCmd::getDocumentToPlanMap()
{
    std::unique_ptr<dtpDocument> document = wrapDocument();
    return document ? document->collectPlacedObjectsByPage() : dtpPagePlanCounts();
}

dtpDocument::PagePlanMap inTOVALogicDocCmd::getPageToPlanMap()
{
    std::unique_ptr<dtpDocument> document = wrapDocument();
    return document ? document->getPlacedObjectsByPage() : dtpDocument::PagePlanMap();
}

// The model counts at a page position: the page's own origin stands for it.
dtpDocument::PagePlanMap inTOVALogicDocCmd::countPlacedObjectsOnPage(std::int32_t pageIndex)
{
    std::unique_ptr<dtpDocument> document = wrapDocument();
    dtpDocumentHelper* helper = document ? document->getDocumentHelper() : nullptr;
    double x = 0, y = 0;
    // The index is first converted to a page number, because the coordinates are looked up by
    // number. x and y are valid only after this lookup succeeds, hence the early return with an
    // empty map.
    if (!helper || !helper->getPageNCoordinates(helper->getPageNumber(pageIndex), x, y))
        return {};
    return document->countPlacedObjectsOnPage(x, y);
}

std::vector<ObjectPath> inTOVALogicDocCmd::getItemsMountedFromPlan(const std::wstring& planID)
{
    std::unique_ptr<dtpDocument> document = wrapDocument();
    return document && document->getDocumentHelper() ? document->getDocumentHelper()->getItemsMountedFromPlan(planID, 0)
                                                     : std::vector<ObjectPath>();
}

dtpDocument::MountedPlans inTOVALogicDocCmd::getMountedPlans(const std::wstring& planID)
{
    std::unique_ptr<dtpDocument> document = wrapDocument();
    return document ? document->getMountedPlans(planID) : dtpDocument::MountedPlans();
}

void inTOVALogicDocCmd::refreshPageItemData(const PageItemDataMap& items)
{
    // Setting an item's data to what it already holds changes no value; the point is the set call
    // itself. Entries whose item cannot be created are skipped.
    for (const auto& entry : items)
        if (std::unique_ptr<dtpPageItem> item = createPageItemFromIDData(entry.first))
            item->setTOVAPageItemData(item->getTOVAPageItemData());
}

void inTOVALogicDocCmd::remountPlanCells(const PageItemDataMap& items)
{
    // Must come before begin() is dereferenced below, which is undefined on an empty map.
    if (items.empty())
        return;
    std::unique_ptr<dtpPageItem> first = createPageItemFromIDData(items.begin()->first);
    if (!first)
        return;
    const dtpPlacedPosition position = first->getPlaceData();
    // A reference into the first item, so that item has to stay alive until the request has been
    // built.
    const dtpTOVAPageItemDataHolder& data = first->getTOVAPageItemData();
    // Context and version come from the first item and stand for the whole batch; the context
    // fills both context arguments of the request.
    const dtpObjectDetailRequest request(dtpDBInterface::getDefaultWorkspaceID(), data.getContextID(),
                                         dtpTOVAObjectRef(position.fPlannedPageID, L"Planned Page"),
                                         data.getContextID(), data.getVersionID(), L"");
    dtpObjectDetail plannedPage = dtpObjectRetrievalInterface::instance().getSingleObjectDetail(request, 1);
    // Leaving here keeps the existing cells mounted: nothing is unmounted until a usable plan has
    // arrived.
    if (!dtpDBInterface::isStatusOK(plannedPage))
        return;
    std::unique_ptr<dtpDocument> document = wrapDocument();
    if (!document)
        return;
    // Refers into plannedPage, which stays valid below because the loop assigns only the workspace
    // of that object and leaves its cell list alone.
    const std::vector<dtpPageCell>& cells = plannedPage.fPagePlan.fCells;
    for (const auto& entry : items) {
        std::unique_ptr<dtpPageItem> item = createPageItemFromIDData(entry.first);
        if (!item)
            continue;
        // Read anew for each item, since the items of one planned page sit in different cells.
        const dtpPlacedPosition placed = item->getPlaceData();
        // Searches by identifier but keeps the position, because mounting takes an index into the
        // cell list. With cells A, B, C and an item in B, the loop skips index 0 and mounts index
        // 1. An item whose cell is no longer in the plan matches nothing and stays as it is.
        for (std::size_t index = 0; index < cells.size(); ++index) {
            if (cells[index].fCellID != placed.fCell.fColumnID)
                continue;
            // The workspace is the one plan field that follows the single item, so it is
            // overwritten before each mount; otherwise the value of the previous item would be
            // used.
            plannedPage.fWorkspaceID = item->getTOVAPageItemData().getWorkspaceID();
            ObjectPath path;
            placed.makeObjectPath(path);
            // The old cell goes first, found by the path built from the item's present placement;
            // the mount then fills the cell from the fetched plan.
            inTOVALogicSeams::instance().unmountPlanCell(*document, path);
            inTOVALogicSeams::instance().mountPlanCell(*document, plannedPage, static_cast<std::int32_t>(index));
            // The first match ends the search, so an item is remounted at most once per call.
            break;
        }
    }
}

namespace {

// The page item a reference names when it lies in the document.
std::unique_ptr<dtpPageItem> itemIn(const host::UIDRef& document, const dtpPageItemIDData& reference)
{
    // Existence is tested first, so a stale reference is never resolved to a UIDRef. Comparing
    // databases is what ties the item to this document, as a UID has meaning only within its own
    // database.
    if (!pageItemExists(reference) || toUIDRef(reference).GetDataBase() != document.GetDataBase())
        return nullptr;
    return createPageItemFromIDData(reference);
}

}  // namespace

void inTOVALogicDocCmd::unlockItems(const std::set<dtpPageItemIDData>& items)
{
    const host::UIDRef document = getDocumentUIDRef(static_cast<const host::IPMUnknown*>(this));
    for (const dtpPageItemIDData& reference : items)
        if (std::unique_ptr<dtpPageItem> item = itemIn(document, reference))
            item->setILFlag(false);
}

// Each cell once, through one of its items, grouped by planned page: the
// cell remount fetches the planned page of the first item it is given and
// matches the others' cells by their identifiers alone, so cells of two
// planned pages in one call would take the first page's cells.
void inTOVALogicDocCmd::remountItems(const dtpMountedItemMap& items)
{
    const host::UIDRef document = getDocumentUIDRef(static_cast<const host::IPMUnknown*>(this));
    // The key is the planned page identifier; each value is a batch that meets the one-page
    // precondition of remountPlanCells.
    std::map<std::wstring, PageItemDataMap> byPlannedPage;
    std::set<std::pair<std::wstring, std::wstring>> cells;  // a cell once, however many entries show it
    for (const auto& [key, entry] : items) {
        for (const dtpPageItemIDData& reference : entry.fItems) {
            std::unique_ptr<dtpPageItem> item = itemIn(document, reference);
            if (!item)
                continue;
            const dtpPlacedPosition placed = item->getPlaceData();
            // The pair is needed because a cell identifier is compared within its planned page
            // only: cell c1 of pages P1 and P2 gives two batches, while two entries that both show
            // c1 of P1 give one item in one batch.
            if (cells.emplace(placed.fPlannedPageID, placed.fCell.fColumnID).second)
                byPlannedPage[placed.fPlannedPageID].emplace(reference, item->getTOVAPageItemData());
            // The first item found in this document represents the entry. The continue above moves
            // on to the next reference when one is gone or lies elsewhere, so an entry drops out
            // only if none of its items can be used.
            break;
        }
    }
    // Runs after all placements have been read, so no remount can disturb the grouping. Each batch
    // costs one fetch of its planned page.
    for (const auto& [plannedPage, cells] : byPlannedPage)
        remountPlanCells(cells);
}

std::vector<dtpPlanVariant> inTOVALogicDocCmd::getUnmountedVariants(const dtpObjectDetail& plan)
{
    std::unique_ptr<dtpDocument> document = wrapDocument();
    if (!document)
        return plan.fPagePlan.fPlanVariants;
    const std::set<std::wstring> placed = placedVersions(*document, plan);
    std::vector<dtpPlanVariant> unmounted;
    // Keeps the order of the plan, so the result can be handed to mountPlanVariants and is mounted
    // in that order.
    for (const dtpPlanVariant& variant : plan.fPagePlan.fPlanVariants)
        if (!placed.count(variant.fName))
            unmounted.push_back(variant);
    return unmounted;
}

std::vector<dtpPlanVariant> inTOVALogicDocCmd::getMountedVariants(const dtpObjectDetail& plan)
{
    std::unique_ptr<dtpDocument> document = wrapDocument();
    if (!document)
        return {};
    // Filled by the same walk that finds the placed versions, which spares a second pass over the
    // items.
    dtpLayerVersionMap layers;
    const std::set<std::wstring> placed = placedVersions(*document, plan, &layers);
    inTOVALogicSeams& seams = inTOVALogicSeams::instance();
    std::vector<dtpPlanVariant> mounted;
    for (const dtpPlanVariant& variant : plan.fPagePlan.fPlanVariants) {
        if (!placed.count(variant.fName))
            continue;
        // The plan is const and its layer names are generic to it, so the document's own names go
        // into a copy.
        dtpPlanVariant copy = variant;
        // Only the first mount layer is translated to its name for this variant; further ones stay
        // as the plan gives them. The check guards front(), which is undefined on an empty list.
        if (!copy.fMountLayers.empty())
            copy.fMountLayers.front() =
                seams.getVariantLayerName(*document, copy.fMountLayers.front(), variant.fVersionObjectID,
                                          seams.getMappedVariantName(plan, variant.fName));
        // Adds the layers on which the document shows this version. A plan entry with mount layer
        // L, found on layer M, comes back as the translated name of L followed by M.
        for (const auto& [layer, entry] : layers)
            if (entry.fVersionID == variant.fName)
                copy.fMountLayers.push_back(layer);
        mounted.push_back(std::move(copy));
    }
    return mounted;
}

bool inTOVALogicDocCmd::mountPlanVariants(const dtpObjectDetail& plan, const std::vector<dtpPlanVariant>& variants)
{
    return inVariantSequence([this] { return wrapDocument(); }, variants,
                             [&](dtpDocument& document, const std::wstring& variant) {
                                 return inTOVALogicSeams::instance().mountPlanVariant(document, plan, variant);
                             });
}

// True when every plan placed in the document has all its variants mounted.
bool inTOVALogicDocCmd::allVariantsMounted()
{
    std::unique_ptr<dtpDocument> document = wrapDocument();
    if (!document)
        return true;
    // Versions are gathered per planned page, so equal variant names in two plans are not mixed
    // up.
    std::map<std::wstring, std::set<std::wstring>> placedByPlan;
    inTOVAForEachItem(*document, [&](dtpPageItem& item) {
        if (!item.getPageItemHelper())
            return;
        const auto& versions = item.getTOVAPageItemData().fVersions;
        placedByPlan[item.getPlannedPageID()].insert(versions.begin(), versions.end());
    });
    // Items outside any planned page were collected under the empty identifier; without this erase
    // they would cause a request for a plan with no ID.
    placedByPlan.erase(std::wstring());
    std::vector<dtpObjectDetailRequest> requests;
    for (const auto& entry : placedByPlan)
        requests.emplace_back(dtpDBInterface::getDefaultWorkspaceID(), dtpContextID(),
                              dtpTOVAObjectRef(entry.first, L"Planned Page"), dtpContextID(), L"", L"");
    // Spares the server call when no item comes from a planned page.
    if (requests.empty())
        return true;
    // The details of all plans are fetched in one call, then matched by object ID rather than by
    // position in the answer.
    for (const dtpObjectDetail& plan : dtpObjectRetrievalInterface::instance().getObjectDetails(requests)) {
        // A planned page without variants has nothing to mount; the others
        // are still checked.
        if (!isVariantPlan(plan))
            continue;
        const auto placed = placedByPlan.find(plan.fObjectRef.fObjectID);
        // A quick exit on the count: two placed versions cannot cover three variants. Enough
        // versions prove nothing yet, since A, B, X against A, B, C passes here and fails on C in
        // the loop below.
        if (placed == placedByPlan.end() || placed->second.size() < plan.fPagePlan.fPlanVariants.size())
            return false;
        for (const dtpPlanVariant& variant : plan.fPagePlan.fPlanVariants)
            if (!placed->second.count(variant.fName))
                return false;
    }
    return true;
}

void inTOVALogicDocCmd::showVersionLayers(const std::wstring& version)
{
    std::unique_ptr<dtpDocument> document = wrapDocument();
    dtpDocumentHelper* helper = document ? document->getDocumentHelper() : nullptr;
    if (!helper)
        return;
    // Handled before the walk, because no item would be expected to list an empty version and the
    // filter would leave no layer to show.
    if (version.empty()) {
        helper->setVisibleLayers(helper->getLayers(false));
        return;
    }
    // Collects layer names in a set, as many items may share a layer. If no item holds the
    // version, the set reaches the helper empty.
    std::set<std::wstring> layers;
    inTOVAForEachItem(*document, [&](dtpPageItem& item) {
        if (item.getTOVAPageItemData().fVersions.count(version))
            layers.insert(item.getLayerName());
    });
    helper->setVisibleLayers(layers);
}

void inTOVALogicDocCmd::processVariantContent(const dtpObjectDetail& plan, const std::vector<dtpPlanVariant>& variants,
                                              std::int32_t action)
{
    // The result is dropped because the method returns nothing; a failed variant still reaches the
    // user through the alert in forEachVariant.
    inVariantSequence([this] { return wrapDocument(); }, variants,
                      [&](dtpDocument& document, const std::wstring& variant) {
                          return inTOVALogicSeams::instance().processVariantContent(document, plan, variant, action);
                      });
}

void inTOVALogicDocCmd::processCopySiblingVariantContent(const dtpObjectDetail& plan, const std::wstring& sibling,
                                                         const std::vector<dtpPlanVariant>& variants,
                                                         std::int32_t action)
{
    inVariantSequence([this] { return wrapDocument(); }, variants,
                      [&](dtpDocument& document, const std::wstring& variant) {
                          // Mind the order: the seam takes the variant before the sibling, while
                          // this method takes the sibling first. Both are wide strings, so the
                          // compiler would accept them swapped.
                          return inTOVALogicSeams::instance().processCopySiblingVariantContent(document, plan, variant,
                                                                                              sibling, action);
                      });
}

bool inTOVALogicDocCmd::cellAction(const dtpObjectDetail& plan, const std::vector<dtpPageCell>& cells,
                                   const dtpObjectDetail& page, const std::wstring& text)
{
    host::AcquireWaitCursor cursor;
    inTOVACommandSequence sequence(host::PMString(kMountPlanCmd), false);
    std::unique_ptr<dtpDocument> document = wrapDocument();
    // All cells go to the seam in a single call, and its result is returned without the mount
    // alert, so telling the user about a failure is not done at this level.
    return document && inTOVALogicSeams::instance().cellAction(*document, plan, cells, page, text);
}
