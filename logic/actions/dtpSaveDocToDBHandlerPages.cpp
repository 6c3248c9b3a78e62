// The page records of a page-data save: one per page and version shown on
// it, with the version's frames and placed objects, the page's notes and
// planned page, and a preview that shows only the version's layers.
#include "logic/actions/dtpSaveDocToDBHandler.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/data/dtpAttribID.h"
#include "logic/data/dtpLayerVersionTable.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/events/dtpTOVALogicEvent.h"
#include "logic/place/dtpPageDetailsWriter.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/server/dtpVersionInterface.h"
#include "logic/tags/dtpPageItemIterator.h"

#include <algorithm>

namespace {

constexpr const char* kSavePagesCategory = "dtpSaveDocToDBHandler";

// Every attribute set here carries exactly one value, although fValues is a list.
dtpObjectWriteDetail::Attrib savePagesAttribute(const dtpAttribID& id, const std::wstring& value)
{
    dtpObjectWriteDetail::Attrib attrib;
    attrib.fAttribID = id;
    attrib.fValues.push_back(value);
    return attrib;
}

// Frames, placed objects, notes and page records are gathered for these two choices only. Every
// step that builds such data asks here, so a new page-data choice has to be added in this one
// place.
bool isPageDataChoice(std::int32_t choice) { return choice == 2 || choice == 3; }

// The IDs come from map keys, so they are sorted and without duplicates. The empty ID is passed on
// too when the map holds an entry for items without version.
std::vector<std::wstring> versionIDs(const dtpSaveDocToDBHandler::LayerSets& versionLayers)
{
    std::vector<std::wstring> ids;
    for (const auto& [version, layers] : versionLayers)
        ids.push_back(version);
    return ids;
}

}  // namespace

// Each call starts from a fresh context, so versions, frames and preview layers of one page cannot
// leak into the next. The finished records are appended to fWriteDetail, behind those of pages
// added earlier.
void dtpSaveDocToDBHandler::addPageDetails(std::int32_t pageIndex, const PagePlanMap& pagePlans,
                                           std::int32_t zoomPercent)
{
    PageContext page;
    page.fDataChoice = fDataChoice;
    page.fDocumentHelper = fDocumentHelper;
    page.fPageIndex = pageIndex;
    getDetails(page, pagePlans, *fDocument, fWriteDetail, zoomPercent);
}

// Builds one record for each version on the page. The versions are collected first, because their
// number decides how many records there are; then each version gets a copy of the page information
// with its own frames, and its layers are made visible before the preview is taken. For other
// choices the method stops before it adds a record. The helper in the context must not be null, as
// it is dereferenced at once.
void dtpSaveDocToDBHandler::getDetails(PageContext& page, const PagePlanMap& pagePlans, dtpDocument& document,
                                       dtpObjectWriteDetail& record, std::int32_t zoomPercent)
{
    dtpDocumentHelper& helper = *page.fDocumentHelper;
    const std::int32_t index = page.fPageIndex;
    logMessageInCategory(DTP_POS, kLogDebug, kSavePagesCategory, "getting page details for page index %d\n", index);
    dtpPageInfo info;
    const std::int32_t pageNumber = helper.getPageNumber(index);
    std::vector<dtpNoteChange> notes;
    if (isPageDataChoice(page.fDataChoice))
        notes = helper.noteChanges(index);
    const std::wstring plannedPageID = getPlannedPageID(page, pagePlans, pageNumber);
    logMessageInCategory(DTP_POS, kLogDebug, kSavePagesCategory, "getting version page details (page index %d)\n", index);
    helper.getPageInfo(info, index);
    collectPageVersions(page);
    // A page on which no version was found still needs a record, so it gets one entry under the
    // empty ID with the layers the helper lists. Without this entry the loop below would add
    // nothing and the page would be missing from the save.
    if (page.fVersionLayers.empty())
        page.fVersionLayers[std::wstring()] = helper.getLayers(false);
    logMessageInCategory(DTP_POS, kLogDebug, kSavePagesCategory, "setting version page details (page index %d)\n", index);
    record.fPages.reserve(record.fPages.size() + page.fVersionLayers.size());
    if (!isPageDataChoice(page.fDataChoice))
        return;

    // Notes belong to the page and not to a version, so the list is built once and copied into
    // each version's record.
    std::vector<dtpObjectWriteDetail::NoteSetting> noteSettings;
    for (const dtpNoteChange& note : notes) {
        dtpObjectWriteDetail::NoteSetting setting;
        setting.fLeft = note.fLeft;
        setting.fTop = note.fTop;
        setting.fRight = note.fRight;
        setting.fBottom = note.fBottom;
        setting.fNoteID = note.fNoteID;
        setting.fStatus = note.fDeleted;
        setting.fNewText = note.fText;
        noteSettings.push_back(setting);
    }
    // With versions DE and FR on the page this runs twice and adds two records that share page
    // number, planned page and notes but differ in frames, placed objects and preview. An entry
    // with the empty ID sorts first.
    for (const auto& [version, layers] : page.fVersionLayers) {
        dtpObjectWriteDetail::PageDetail detail;
        if (const auto placed = page.fVersionPlacedItems.find(version); placed != page.fVersionPlacedItems.end())
            detail.fPlacedItems = placed->second;
        // A copy is taken because the frame list is replaced for each version; changing info
        // itself would hand one version's frames to the next. A version without collected frames
        // keeps the frames that getPageInfo delivered.
        dtpPageInfo versionInfo = info;
        if (const auto frames = page.fVersionFrames.find(version); frames != page.fVersionFrames.end())
            versionInfo.fFrames = frames->second;
        detail.fPlannedPageObjectID = plannedPageID;
        detail.fAttributes.push_back(
            savePagesAttribute(dtpAttribID::pageSpaceDataAttribID(), dtpPageDetailsWriter::write(versionInfo)));
        detail.fAttributes.push_back(
            savePagesAttribute(dtpAttribID::pageNumberPrefixAttribID(), helper.getPageNumberPrefix(index)));
        detail.fAttributes.push_back(savePagesAttribute(dtpAttribID::pageNumberAttribID(), std::to_wstring(pageNumber)));
        detail.fNoteSettings = noteSettings;
        // The visible layers must be set before getPagePreview, or the preview would show the
        // layers of the version handled before.
        showVersionLayers(page, document, layers, plannedPageID, version, record.fContextID);
        // The event fires once for each version of each page, not once for a save. At this point
        // the record holds the pages finished so far; the detail being built is appended only
        // after the preview is taken.
        dtpTOVALogicEvent::instance().fireBeforeDocumentWrite(&document, &record);
        const dtpByteVector preview = helper.getPagePreview(index, false, zoomPercent);
        detail.fPageContent.assign(preview.begin(), preview.end());
        if (!version.empty())
            detail.fVersionObjectID = version;
        record.fPages.push_back(std::move(detail));
    }
}

// Returns the planned page ID for the page, or an empty string when the page has no plan or merely
// continues the plan of an earlier page. With plans A, A, B on three successive pages the results
// are A, empty and B.
std::wstring dtpSaveDocToDBHandler::getPlannedPageID(PageContext& page, const PagePlanMap& pagePlans,
                                                     std::int32_t pageNumber)
{
    // The map is keyed by page number and not by index, so each index has to go through
    // getPageNumber before the lookup.
    const auto planOf = [&](std::int32_t number) {
        const auto found = pagePlans.find(number);
        return found == pagePlans.end() ? std::wstring() : found->second;
    };
    std::wstring planID = planOf(pageNumber);
    // A page without plan has nothing to clear: looking back (each page
    // number a walk of the page list) would make a save grow with the square
    // of its pages.
    if (planID.empty())
        return planID;
    // A plan over several pages is named on its first page only.
    for (std::int32_t earlier = page.fPageIndex - 1; earlier >= 0; --earlier) {
        // Pages without plan are passed over, and the nearest earlier page that has one decides.
        // With A, none, A the third page is cleared as well; with A, B, A it keeps its A, because
        // the search ends at B.
        const std::wstring earlierID = planOf(page.fDocumentHelper->getPageNumber(earlier));
        if (earlierID.empty())
            continue;
        if (earlierID == planID)
            planID.clear();
        break;
    }
    return planID;
}

// Fills the version maps of the context in three steps: items that name versions are entered
// directly, items without version are assigned through their layer, and finally layers that no
// version has claimed yet are assigned through the version mappings. The last step matters for
// layers without items on this page, which the walk cannot see.
void dtpSaveDocToDBHandler::collectPageVersions(PageContext& page)
{
    dtpDocumentHelper& helper = *page.fDocumentHelper;
    const dtpPageItemIteratorOptions options = getDefaultIteratorOptions();
    if (std::unique_ptr<dtpPageItemIterator> iterator =
            helper.createPageItemIteratorForNthPage(options, page.fPageIndex)) {
        const std::wstring notesLayer = getTOVAAppDataHolder().getNotesLayer();
        LayerSets layerVersions;
        FrameLists layerFrames;
        PlacedLists layerPlaced;
        bool unversioned = false;
        while (iterator->next()) {
            std::unique_ptr<dtpPageItem> item = iterator->getPageItem();
            if (!item)
                continue;
            const std::wstring layer = item->getLayerName();
            const dtpTOVAPageItemDataHolder data = item->getTOVAPageItemData();
            // Note items must not reach the frames or placed objects; the page's notes travel
            // separately as note settings.
            if (layer == notesLayer || layer == L"ActualNotes")
                continue;
            // The version set takes precedence; the single version ID counts only when the set is
            // empty.
            std::set<std::wstring> versions = data.fVersions;
            if (versions.empty() && !data.getVersionID().empty())
                versions.insert(data.getVersionID());
            // An item that belongs to several versions is entered under each of them, so its frame
            // and objects appear in several page records.
            for (const std::wstring& version : versions) {
                layerVersions[layer].insert(version);
                page.fVersionLayers[version].insert(layer);
                addFrameDetails(page, page.fVersionFrames, version, *item);
                addPlacedObjects(page, page.fVersionPlacedItems, version, *item);
            }
            // Which versions use a layer is known only when all items have been seen, so items
            // without version wait here under their layer's name until the walk is over.
            if (versions.empty()) {
                addFrameDetails(page, layerFrames, layer, *item);
                addPlacedObjects(page, layerPlaced, layer, *item);
                unversioned = true;
            }
        }
        if (unversioned)
            distributeUnversionedItems(page, layerFrames, layerVersions, layerPlaced);
    }

    std::set<std::wstring> layersLeft = helper.getLayers(false);
    for (const auto& [version, layers] : page.fVersionLayers)
        for (const std::wstring& layer : layers)
            layersLeft.erase(layer);
    // The IDs are taken after the distribution above, since that step may have added versions or
    // the empty ID. Without any version the method leaves the map empty, which getDetails turns
    // into its single entry without version.
    const std::vector<std::wstring> ids = versionIDs(page.fVersionLayers);
    if (layersLeft.empty() || ids.empty())
        return;
    const std::vector<dtpVersionDetail> details = dtpVersionInterface::instance().getMapping(ids);
    for (const dtpVersionDetail& detail : details)
        for (const auto& [templateLayer, mapping] : detail.fMappings)
            if (layersLeft.count(mapping.fDocumentLayer))
                page.fVersionLayers[detail.fVersionID].insert(mapping.fDocumentLayer);
    // A lone version without mappings has no rival for the remaining layers and takes all of them.
    // With two or more versions, layers that no mapping names stay unassigned.
    if (details.size() == 1 && details.front().fMappings.empty())
        page.fVersionLayers[details.front().fVersionID].insert(layersLeft.begin(), layersLeft.end());
}

// The key is a version ID or a layer name, depending on which list the caller fills. Frames are
// appended in the order of the walk, without a check for duplicates, since each item is its own
// frame.
void dtpSaveDocToDBHandler::addFrameDetails(PageContext& page, FrameLists& frames, const std::wstring& key,
                                            dtpPageItem& item)
{
    if (!isPageDataChoice(page.fDataChoice))
        return;
    dtpPageInfo::FrameRecord record;
    item.getFrameDetails(record);
    frames[key].push_back(std::move(record));
}

// Keeps one entry for each object under a key, however many items show it, and gathers the
// sections in that entry. An object shown by two items in section S at index 0 and 1 ends up as
// one entry with two sections; a third item at index 1 adds nothing.
void dtpSaveDocToDBHandler::addPlacedObjects(PageContext& page, PlacedLists& placed, const std::wstring& key,
                                             dtpPageItem& item)
{
    if (!isPageDataChoice(page.fDataChoice))
        return;
    std::vector<dtpObjectWriteDetail::PlacedObjectDetail>& list = placed[key];
    const dtpPlacedPosition position = item.getPlaceData();
    const dtpObjectWriteDetail::AutopageSection section{position.fSectionID,
                                                        static_cast<std::int32_t>(position.fSectionIndex)};
    std::set<dtpTOVAObjectRef> objects;
    item.collectObjectRefs(objects);
    for (const dtpTOVAObjectRef& object : objects) {
        const auto entry = std::find_if(list.begin(), list.end(), [&](const auto& detail) {
            return detail.fItem.compare(object) == 0;
        });
        if (entry == list.end()) {
            dtpObjectWriteDetail::PlacedObjectDetail detail;
            detail.fItem = object;
            // An item placed outside any section still records its object, only with an empty
            // section list.
            if (!section.fSectionID.empty())
                detail.fAutopageSections.push_back(section);
            list.push_back(std::move(detail));
            continue;
        }
        if (section.fSectionID.empty())
            continue;
        const bool known = std::any_of(entry->fAutopageSections.begin(), entry->fAutopageSections.end(),
                                       [&](const auto& s) {
                                           return s.fSectionID == section.fSectionID &&
                                                  s.fNthInSection == section.fNthInSection;
                                       });
        if (!known)
            entry->fAutopageSections.push_back(section);
    }
}

// Hands the frames and objects collected by layer to the versions that use the layer. A layer
// shared by DE and FR gives its items to both, so each version's record shows the complete page.
void dtpSaveDocToDBHandler::distributeUnversionedItems(PageContext& page, const FrameLists& layerFrames,
                                                       const LayerSets& layerVersions, const PlacedLists& layerPlaced)
{
    // The version IDs are read before the loops add entries to the map, and one lookup serves both
    // loops, so frames and objects of a layer go to the same versions.
    const std::vector<dtpVersionDetail> details = dtpVersionInterface::instance().getMapping(versionIDs(page.fVersionLayers));
    for (const auto& [layer, frames] : layerFrames)
        for (const std::wstring& version : getLayerVersions(layer, layerVersions, details)) {
            page.fVersionLayers[version].insert(layer);
            auto& target = page.fVersionFrames[version];
            target.insert(target.end(), frames.begin(), frames.end());
        }
    for (const auto& [layer, placed] : layerPlaced)
        for (const std::wstring& version : getLayerVersions(layer, layerVersions, details)) {
            page.fVersionLayers[version].insert(layer);
            auto& target = page.fVersionPlacedItems[version];
            // A version holds each object once, so an object already entered by one of its own
            // items or by another layer is not added again.
            for (const auto& detail : placed) {
                const bool known = std::any_of(target.begin(), target.end(),
                                               [&](const auto& held) { return held.fItem == detail.fItem; });
                if (!known)
                    target.push_back(detail);
            }
        }
}

// Finds the versions of a layer in falling order of evidence: versions named by items on the
// layer, versions whose mapping leads to it, a lone version without mappings, and at last the
// empty ID. The result is therefore never empty and no item gets lost. If DE and FR map to their
// own text layers and a background layer is in neither mapping, its items go to the empty ID and
// the page gets a third record.
std::set<std::wstring> dtpSaveDocToDBHandler::getLayerVersions(const std::wstring& layerName,
                                                                const LayerSets& layerVersions,
                                                                const std::vector<dtpVersionDetail>& versions)
{
    if (const auto found = layerVersions.find(layerName); found != layerVersions.end() && !found->second.empty())
        return found->second;
    std::set<std::wstring> result;
    for (const dtpVersionDetail& version : versions)
        for (const auto& [templateLayer, mapping] : version.fMappings)
            if (mapping.fDocumentLayer == layerName)
                result.insert(version.fVersionID);
    if (result.empty() && versions.size() == 1 && versions.front().fMappings.empty())
        result.insert(versions.front().fVersionID);
    if (result.empty())
        result.insert(std::wstring());
    return result;
}

// Shows the layers for one version's preview. Price variants found in the planned page replace the
// given layers; a version that is not among them is shown with the layers passed in.
void dtpSaveDocToDBHandler::showVersionLayers(PageContext& page, dtpDocument& document,
                                              const std::set<std::wstring>& layers, const std::wstring& plannedPageID,
                                              const std::wstring& versionID, const dtpContextID& context)
{
    // The planned page is fetched once and reused for the other versions of the page. The ID is
    // stored before the fetch, so a failed fetch is not repeated for each version. An empty ID
    // equals the initial value of a fresh context and causes no fetch.
    if (plannedPageID != page.fPreviewPlanID) {
        page.fPreviewLayers.clear();
        page.fPreviewPlanID = plannedPageID;
        const dtpObjectDetail planned = dtpObjectRetrievalInterface::instance().getSingleObjectDetail(
            dtpObjectDetailRequest(dtpDBInterface::getDefaultWorkspaceID(), context,
                                   createPlannedPageObjectRef(plannedPageID), context, L"", L""),
            1);
        if (dtpDBInterface::isStatusOK(planned) && !planned.fPagePlan.fPlanVariants.empty()) {
            LayerSets versionLayers;
            for (const auto& [layer, entry] : document.getMountedLayerVersionData())
                versionLayers[entry.fVersionID].insert(layer);
            for (const dtpPlanVariant& variant : planned.fPagePlan.fPlanVariants) {
                const auto variantLayers = versionLayers.find(variant.fVersionObjectID);
                if (variantLayers == versionLayers.end())
                    continue;
                // A price variant is shown with its own layers and those of the variant above it.
                // If variant V has the layer Text and its price variant P has the layer Price, the
                // preview for P shows both; a price variant without layers of its own shows just
                // Text.
                for (const dtpPlanVariant& price : variant.fPriceVariants) {
                    std::set<std::wstring>& shown = page.fPreviewLayers[price.fVersionObjectID];
                    if (const auto own = versionLayers.find(price.fVersionObjectID); own != versionLayers.end())
                        shown.insert(own->second.begin(), own->second.end());
                    shown.insert(variantLayers->second.begin(), variantLayers->second.end());
                }
            }
        }
    }
    const auto preview = page.fPreviewLayers.find(versionID);
    page.fDocumentHelper->setVisibleLayers(preview != page.fPreviewLayers.end() ? preview->second : layers);
}
