// Placing and re-placing server objects, marking and copying placed items,
// plan cells on pages and unique frame IDs.

#include "logic/core/dtpLog.h"
#include "logic/core/dtpPlatformServices.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/data/dtpLayerVersionTable.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/model/dtpPageItemHelper.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/model/dtpPlacementSeam.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/server/dtpVersionInterface.h"

#include <map>

namespace {

// Every kind of item on the page, inside groups and tables, without the
// master spreads, all of a story's inline items or whole groups.
const dtpPageItemIteratorOptions kFrameIDOptions(true, true, true, true, true, true, true, false, false, false);
// Text and graphic frames, descending into groups, anchored tables only.
const dtpPageItemIteratorOptions kCellOptions(true, true, false, false, true, false, true, false, false, false);

}  // namespace

// Takes the objects' last placement away and dispatches a new one from the data it leaves in
// placeData. The steps in between set version, options and mount source, which dispatchPlace
// reads, so it has to come last. The check for a missing template stands before the unplacing:
// after it, returning false would leave the objects unplaced with nothing dispatched.
bool dtpDocument::replace(const std::vector<dtpTOVAObjectRef>& objects, const std::wstring& mountSource,
                          bool placeInGalley, bool useFreeSpace) {
    dtpPlaceData placeData;
    // Without a template to place from, the frames stay as they are.
    if (getTOVAAppDataHolder().fPresentationSource == dtpTOVAAppDataHolder::USE_LOCAL && mountSource.empty())
        return false;
    if (!fDocumentHelper || !fDocumentHelper->unplaceLastPlacement(objects, placeInGalley, placeData))
        return false;
    // Frames whose layer the layer map does not name are marked with this
    // version: left empty, they get no context and their tags stay
    // unresolved. The placement's own versions decide, as for a plan's mount.
    if (!placeData.fVersionIDs.empty()) {
        const std::vector<dtpVersionDetail> versions =
            dtpVersionInterface::instance().getMapping(placeData.fVersionIDs);
        // With several versions the first one decides; an empty result leaves fVersion as
        // unplaceLastPlacement left it.
        if (!versions.empty())
            placeData.fVersion = versions.front();
    }
    placeData.setPlaceOptions(false, placeInGalley, useFreeSpace, 0.0);
    placeData.fMountSource = mountSource;
    placeData.fMountType = 1;
    return dtpPlacementEngine::instance().dispatchPlace(*this, placeData, L"");
}

// Runs the same unplacing as replace() but dispatches nothing. The result tells whether
// fCurrentItem still points at an entry of fPlaceItems: index 0 with two entries gives true, index
// 0 with none gives false.
bool dtpDocument::unplace(const std::vector<dtpTOVAObjectRef>& objects, bool placeInGalley) {
    dtpPlaceData placeData;
    if (fDocumentHelper)
        fDocumentHelper->unplaceLastPlacement(objects, placeInGalley, placeData);
    return placeData.fCurrentItem < placeData.fPlaceItems.size();
}

bool dtpDocument::place(const dtpTOVAObjectRef& object, bool placeInGalley, bool replace,
                        const std::wstring& versionID, const std::wstring& mountSource, std::int32_t mountType) {
    // Only a replacement places anything: without it the object's placement
    // is left alone.
    if (!fDocumentHelper || !replace)
        return false;
    dtpPlaceData placeData;
    placeData.fPlaceInGalley = placeInGalley;
    // The object and the galley choice must be in placeData before takeOverPlacement sees it.
    // Version and mount source follow after it and so win over what it filled in.
    placeData.addObjectPlace(object);
    if (!fDocumentHelper->takeOverPlacement(placeData))
        return false;
    const dtpVersionDetail detail = dtpVersionInterface::instance().getVersionDetail(versionID);
    // Four fields are copied instead of the whole detail, so any other member of fVersion keeps
    // what it held after takeOverPlacement.
    placeData.fVersion.fVersionID = detail.fVersionID;
    placeData.fVersion.fContextID = detail.fContextID;
    placeData.fVersion.fWorkspaceID = detail.fWorkspaceID;
    placeData.fVersion.fMappings = detail.fMappings;
    placeData.addVersionID(versionID);
    // With an empty mount source both source and type stay as takeOverPlacement left them, and
    // mountType is ignored.
    if (!mountSource.empty()) {
        placeData.fMountSource = mountSource;
        placeData.fMountType = mountType;
    }
    return dtpPlacementEngine::instance().dispatchPlace(*this, placeData, L"");
}

void dtpDocument::markPlacedItems(const dtpPlaceData& placeData, const std::vector<dtpPageItem*>& items,
                                  const std::vector<dtpVersionDetail>& versions) {
    if (fDocumentHelper)
        fDocumentHelper->markPlacedItemsDefault(placeData, items, buildLayerMap(versions, items));
}

// Differs from markPlacedItems() only in handing x and y on to the helper; the layer map is built
// from the same versions and items.
void dtpDocument::markPlacedItemsAt(const dtpPlaceData& placeData, const std::vector<dtpPageItem*>& items,
                                    const std::vector<dtpVersionDetail>& versions, double x, double y) {
    if (fDocumentHelper)
        fDocumentHelper->markPlacedItemsAt(placeData, items, buildLayerMap(versions, items), x, y);
}

// Versions are searched in the given order and the first mapping for the layer wins, so a layer
// mapped by two versions goes to the earlier one. The result names the owner stored in the
// mapping, which can be another version than the one whose mappings were searched.
dtpVersionDetail findVersionDetailWithMapping(const std::vector<dtpVersionDetail>& versions,
                                              const std::wstring& layerName) {
    for (const dtpVersionDetail& detail : versions) {
        for (const auto& [templateLayer, mapping] : detail.fMappings) {
            if (templateLayer != layerName)
                continue;
            // Just the three owner IDs are filled; callers must not count on fMappings in a detail
            // found this way.
            dtpVersionDetail found;
            found.fVersionID = mapping.fOwnerVersionID;
            found.fContextID = mapping.fOwnerContextID;
            found.fWorkspaceID = mapping.fOwnerWorkspaceID;
            return found;
        }
    }
    // A single version without mappings stands for every layer. With two such versions the layer
    // cannot be assigned, and the default detail below is returned.
    if (versions.size() == 1 && versions.front().fMappings.empty())
        return versions.front();
    return dtpVersionDetail();
}

namespace {

std::wstring translated(const char* key) { return dtpPlatformServices::current().getTranslatedString(key); }

// Whether copies mounted from that version on that layer are kept under the
// placement's version.
bool askApplyLayerVersion(const std::wstring& mountedVersion, const std::wstring& layerName,
                          const std::wstring& versionID) {
    const std::wstring text = translated("0xa7a00kTOVADifferentVersionOnLayer1Key") + L" " + mountedVersion + L" " +
                              translated("0xa7a00kTOVADifferentVersionOnLayer2Key") + L" " + layerName + L" " +
                              translated("0xa7a00kTOVADifferentVersionOnLayer3Key") + L" " + versionID + L" " +
                              translated("0xa7a00kTOVADifferentVersionOnLayer4DKey");
    // A refusal returns before the log call, so only accepted mismatches are logged.
    if (!askOkCancelWithText(DTP_POS, "", text))
        return false;
    logMessageInCategory(DTP_POS, kLogError, "layerAction",
                         "Found layer version mismatch on layer(%ls) mapping to version(%ls)", layerName.c_str(),
                         versionID.c_str());
    return true;
}

}  // namespace

// Copies the items, then sorts the copies: those without mounted versions go straight to output,
// the others are re-mounted under the version found for their layer, or destroyed when the user
// declines. Ownership of each kept copy moves to output, which can therefore gain fewer items than
// sources holds.
void dtpDocument::copyToDestination(dtpDocument& destination, std::int32_t pageIndex, const dtpPageItemSet& sources,
                                    const std::vector<dtpVersionDetail>& versions,
                                    const dtpLayerMapping& layerMapping, double verticalOffset,
                                    double horizontalOffset, dtpPageItemList& output) {
    if (!fDocumentHelper || !destination.fDocumentHelper)
        return;
    dtpPageItemList copies;
    fDocumentHelper->copyToDestination(pageIndex, sources, *destination.fDocumentHelper, layerMapping, copies,
                                       verticalOffset, horizontalOffset);
    // Each copy's mounted versions as copied, before any copy is re-mounted.
    std::vector<dtpLayerVersionMap> mounted(copies.size());
    for (std::size_t i = 0; i < copies.size(); ++i)
        if (copies[i])
            copies[i]->getMountedLayerVersionData(mounted[i]);
    std::map<std::wstring, bool> decisions;  // per mounted version, for this call
    for (std::size_t i = 0; i < copies.size(); ++i) {
        std::unique_ptr<dtpPageItem>& copy = copies[i];
        if (!copy)
            continue;
        if (mounted[i].empty()) {
            output.push_back(std::move(copy));
            continue;
        }
        // Only the first mounted entry is looked at. Both names refer into mounted[i], so they
        // have to be read before an entry is reset below.
        const auto& [layerName, version] = *mounted[i].begin();
        const dtpVersionDetail found = findVersionDetailWithMapping(versions, layerName);
        // The answer is remembered by mounted version alone, not by layer. Copies mounted from A,
        // A and B raise two questions, and the answer for the first A also decides the second,
        // even on another layer.
        auto decision = decisions.find(version.fVersionID);
        if (decision == decisions.end())
            decision = decisions.emplace(version.fVersionID,
                                         askApplyLayerVersion(version.fVersionID, layerName, found.fVersionID))
                           .first;
        if (!decision->second) {
            // The copy already exists in the destination, so declining has to destroy it there; it
            // does not reach output.
            copy->destroy();
            continue;
        }
        // The entry belongs to the copy's own layer and is emptied first, so that nothing of the
        // old version survives beside the three new IDs.
        dtpLayerVersionMap::Entry& entry = mounted[i][copy->getLayerName()];
        entry = dtpLayerVersionMap::Entry();
        entry.fVersionID = found.fVersionID;
        entry.fContextID = found.fContextID;
        entry.fWorkspaceID = found.fWorkspaceID;
        copy->layerAction(mounted[i], false, false, 1, false);
        output.push_back(std::move(copy));
    }
}

// Finds the source page by its plan, takes the shift from the coordinates of the two pages, then
// copies and marks record by record, so that the copies get the cell and mount source of their own
// record. The early returns all come before the first copy and leave this document as it was.
void dtpDocument::copyMountedPagesFrom(dtpDocument& source, const std::wstring& planID,
                                       const std::vector<std::wstring>& versionIDs, const dtpObjectDetail& plan,
                                       std::int32_t destinationPageIndex) {
    if (!fDocumentHelper || !source.fDocumentHelper ||
        destinationPageIndex >= fDocumentHelper->getNumPages())
        return;
    dtpVersionInterface& versionService = dtpVersionInterface::instance();
    // The copies stay on layers of their own names.
    dtpLayerMapping layerMapping;
    for (const dtpVersionDetail& detail : versionService.getMapping(versionIDs))
        for (const auto& entry : detail.fMappings)
            layerMapping[entry.second.fDocumentLayer] = {entry.second.fDocumentLayer};

    std::int32_t sourcePage = -1;
    // The map names one plan per page, the one with the most items, so a page where planID is
    // outnumbered is not found. Of several matching pages the first in the map's order is taken.
    for (const auto& [pageNumber, pagePlan] : source.getPlacedObjectsByPage()) {
        if (pagePlan == planID) {
            sourcePage = pageNumber;
            break;
        }
    }
    if (sourcePage == -1)
        return;
    double sourceX = 0.0, sourceY = 0.0, pageX = 0.0, pageY = 0.0;
    // The destination comes in as a page index, while getPageNCoordinates is asked by page number,
    // as it is for sourcePage.
    const std::int32_t destinationPage = fDocumentHelper->getPageNumber(destinationPageIndex);
    if (!source.fDocumentHelper->getPageNCoordinates(sourcePage, sourceX, sourceY) ||
        !fDocumentHelper->getPageNCoordinates(destinationPage, pageX, pageY))
        return;
    // Only x is shifted: a source page at x 0 and a destination page at x 600 move each copy by
    // 600. The vertical offset passed below is 0.0.
    const double horizontalOffset = pageX - sourceX;
    const std::vector<ObjectPath> records = source.fDocumentHelper->getItemsMountedFromPlan(planID, horizontalOffset);
    const std::vector<dtpVersionDetail> planVersions = versionService.getMapping(plan.fPagePlan.fVersionObjectIDs);

    for (const ObjectPath& record : records) {
        dtpPlaceData placeData;
        for (const dtpTOVAObjectRef& object : record.fObjects)
            placeData.addObjectPlace(object);
        // The cell is in millimetres and relative to the page, the page coordinates are in points.
        // With pageX 600 and a left edge that converts to 72 points, the position is x 672.
        placeData.setPlacePosition(pageX + fDocumentHelper->convertMillimetresToPoints(record.fCell.fLeft),
                                   pageY + fDocumentHelper->convertMillimetresToPoints(record.fCell.fTop));
        placeData.fPlacedColumn = record.fCell;
        placeData.fAssetRef = plan.fObjectRef;  // the plan: PL of the marked copies
        placeData.fMountSource = record.fMountSource;
        placeData.fMountType = record.fMountType;

        // gathered owns the items, sources only holds bare pointers to them, so gathered has to
        // live until copyToDestination has returned.
        dtpPageItemList gathered;
        dtpPageItemSet sources;
        for (const dtpTOVAObjectRef& object : record.fObjects) {
            for (std::unique_ptr<dtpPageItem>& item : source.fDocumentHelper->collectMountedItems(object)) {
                sources.insert(item.get());
                gathered.push_back(std::move(item));
            }
        }
        dtpPageItemList copies;
        source.fDocumentHelper->copyToDestination(destinationPageIndex, sources, *fDocumentHelper, layerMapping,
                                                  copies, 0.0, horizontalOffset);
        // Slots in copies can be null, so the marking gets a list of the real ones. copies keeps
        // owning them meanwhile.
        std::vector<dtpPageItem*> copied;
        for (const std::unique_ptr<dtpPageItem>& copy : copies)
            if (copy)
                copied.push_back(copy.get());
        fDocumentHelper->markPlacedItemsDefault(placeData, copied, buildLayerMap(planVersions, copied));
    }
}

bool dtpDocument::applyCellToPage(std::int32_t pageNumber, const std::wstring& cellID, const dtpTOVAObjectRef& object,
                                  const std::wstring& argument) {
    if (!fDocumentHelper)
        return true;
    // The iterator reports page indices, the caller and the page markings use page numbers; both
    // forms are needed below.
    const std::int32_t pageIndex = fDocumentHelper->getRelativePageNumber(pageNumber);
    std::unique_ptr<dtpPageItemIterator> iterator = createDocumentItemIterator(kCellOptions, *this);
    const std::wstring sectionType = createPublicationSectionObjectRef(L"").fObjectType;
    while (iterator && iterator->next()) {
        if (iterator->getPageIndex() != pageIndex)
            continue;
        std::unique_ptr<dtpPageItem> item = iterator->getPageItem();
        if (!item || !item->getPageItemHelper())
            continue;
        dtpPlacedPosition record = item->getPlaceData();
        // Only items already on a plan get the new ID. Given to the rest, it would make
        // countPlacedItems() count items that came from no plan. record is a copy, so the change
        // takes effect through setPlaceData.
        if (!record.fPlannedPageID.empty()) {
            record.fPlannedPageID = cellID;
            item->setPlaceData(record);
        }
        if (item->getTOVAPageItemData().fObject.fObjectType == sectionType) {
            dtpPlaceData placeData;
            placeData.addObjectPlace(object);
            dtpPlacementEngine::instance().applyPlaceDataToTemplateItems({item.get()}, placeData, argument, {});
        }
    }
    // A marked page follows its items: left on the plan it was taken from,
    // the page would count that plan and be reported again at every check.
    dtpPagePlanCounts markings;
    // The map starts empty and so holds page markings alone, no item counts. A page without a
    // marking does not get one here.
    fDocumentHelper->addPageMarkings(markings);
    const auto marked = markings.find(pageNumber);
    if (marked != markings.end() && !marked->second.empty())
        fDocumentHelper->updatePlanMarking(pageIndex, cellID);
    return true;
}

// Tells whether the ID is free on the item's own page; the same ID on another page does not
// matter. It walks with the same options as ensureUniqueFrameIDs(), so both look at the same kinds
// of items.
bool dtpDocument::canSetFrameID(dtpPageItem* item, const std::wstring& frameID) {
    if (!item || !fDocumentHelper || !item->getPageItemHelper()) {
        alertError(DTP_POS, "Document problem for canSetFrameID");
        return false;
    }
    if (frameID.empty())
        return false;
    std::unique_ptr<dtpPageItemIterator> iterator = fDocumentHelper->createPageItemIteratorForNthPage(
        kFrameIDOptions, item->getPageItemHelper()->getPageIndex());
    if (!iterator) {
        alertError(DTP_POS, "iterator problem for canSetFrameID");
        return false;
    }
    while (iterator->next()) {
        std::unique_ptr<dtpPageItem> other = iterator->getPageItem();
        // The walk also meets the item itself; without the isSameFrame test its own current ID
        // would count as taken.
        if (!other || !other->getPageItemHelper() ||
            other->getPageItemHelper()->isSameFrame(item->getPageItemHelper()))
            continue;
        if (other->getTOVAPageItemData().fFrameID == frameID)
            return false;
    }
    return true;
}

// Walks each page twice: the first walk notes who holds which frame ID, the second renames the
// other holders and gives an ID to items without one. owners starts anew on each page, so IDs are
// unique per page, not per document. True means that a duplicate was replaced; filling in missing
// IDs alone returns false.
bool dtpDocument::ensureUniqueFrameIDs() {
    if (!fDocumentHelper) {
        alertError(DTP_POS, "Document problem for ensureUniqueFrameIDs");
        return false;
    }
    const std::int32_t pages = fDocumentHelper->getNumPages();
    auto walk = [this](std::int32_t page) {
        std::unique_ptr<dtpPageItemIterator> iterator =
            fDocumentHelper->createPageItemIteratorForNthPage(kFrameIDOptions, page);
        if (!iterator)
            alertError(DTP_POS, "iterator problem for ensureUniqueFrameIDs");
        return iterator;
    };
    bool replaced = false;
    for (std::int32_t page = 0; page < pages; ++page) {
        std::map<std::wstring, std::wstring> owners;  // FID to the UID text of its owner
        std::unique_ptr<dtpPageItemIterator> first = walk(page);
        if (!first)
            return false;
        while (first->next()) {
            std::unique_ptr<dtpPageItem> item = first->getPageItem();
            if (!item)
                continue;
            const std::wstring& frameID = item->getTOVAPageItemData().fFrameID;
            // emplace keeps the first entry, so the item met first stays the owner. All IDs are
            // collected before one is changed, which keeps the second walk from handing out an ID
            // that a later item already holds.
            if (!frameID.empty())
                owners.emplace(frameID, item->getPageItemIDData().toString());
        }
        std::unique_ptr<dtpPageItemIterator> second = walk(page);
        if (!second)
            return false;
        while (second->next()) {
            std::unique_ptr<dtpPageItem> item = second->getPageItem();
            if (!item || !item->getPageItemHelper())
                continue;
            const std::wstring uid = item->getPageItemIDData().toString();
            dtpTOVAPageItemDataHolder data = item->getTOVAPageItemData();
            std::wstring base = data.fFrameID;
            if (!base.empty()) {
                const auto owner = owners.find(base);
                if (owner == owners.end()) {
                    alertError(DTP_POS, "Should not be possible - item not found in map");
                    continue;
                }
                if (owner->second == uid)
                    continue;
                replaced = true;
            } else {
                base = uid;
            }
            // Counts up until the ID is free. With A and A-1 on the page, a second A tries A, then
            // A-1, and becomes A-2.
            std::wstring candidate = base;
            for (int n = 1; owners.count(candidate) != 0; ++n)
                candidate = base + L"-" + std::to_wstring(n);
            data.fFrameID = candidate;
            item->getPageItemHelper()->setTOVAPageItemData(data);
            // Recorded at once, so that a third A on the page goes past A-2 to A-3.
            owners.emplace(candidate, uid);
        }
    }
    return replaced;
}
