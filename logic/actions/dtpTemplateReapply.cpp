/*
 * Replaces the template frames of an open document with fresh copies from the publication template
 * of its first version. A first pass over the document gathers its versions and the section of
 * each page; only when the template has opened does a second pass delete the old frames, after
 * which each page receives the items of the matching left or right template page. The gathered
 * versions and sections are kept in the handler between these steps and are refilled on each run,
 * so the passes must come before the steps that read them, and two runs must not overlap.
 */
#include "logic/actions/dtpTemplateReapply.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpCachedDoc.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/place/dtpMount.h"
#include "logic/placement/dtpPlaceHandler.h"
#include "logic/server/dtpVersionInterface.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemIterator.h"

namespace {

// Text frames, graphics, groups, tables, descending, one entry per table.
const dtpPageItemIteratorOptions kTemplateReapplyWalkOptions(true, true, true, true, true, false, true, false, false, false);

// Both ends belong to the range: 8 and 11 are note frames, 7 and 12 are not.
bool isNoteFrame(std::int32_t frameType) { return frameType >= 8 && frameType <= 11; }

}  // namespace

dtpReapplyPubTemplateHandler& dtpReapplyPubTemplateHandler::instance()
{
    static dtpReapplyPubTemplateHandler handler;
    return handler;
}

// The string is static, so the returned reference stays valid after the call.
const std::wstring& dtpReapplyPubTemplateHandler::getName()
{
    static const std::wstring name = L"reapplyPublicationTemplate";
    return name;
}

// Returns "OK" after all pages are done, otherwise a message. Each of the messages is returned
// before the deleting pass, so the document still has its old template frames then.
std::wstring dtpReapplyPubTemplateHandler::perform(dtpDocument& document)
{
    dtpDocumentHelper* destination = document.getDocumentHelper();
    if (!destination)
        return L"Destination document not setup correctly";
    // Nothing is deleted until the new template is known to open.
    prepareDocument(document, false);
    fVersionDetails = dtpVersionInterface::instance().getMapping(
        std::vector<std::wstring>(fVersionIDs.begin(), fVersionIDs.end()));
    if (fVersionDetails.empty())
        return L"No version found in the document";
    // Only the first version returned picks the template and its spreads, even when the document
    // holds several; the layer mapping and the place data use them all.
    const dtpVersionDetail version = fVersionDetails.front();
    setVersion(version);
    std::unique_ptr<dtpCachedDoc> publicationTemplate =
        dtpCachedDoc::openPublicationTemplateFromVersion(version.fContextID, createVersionObjectRef(version.fVersionID));
    // Not "OK": nothing was re-applied (the old template frames stay), and
    // a script would take "OK" for a re-applied template.
    if (!publicationTemplate)
        return L"Publication Template not found for version " + version.fVersionID;
    dtpDocumentHelper* templateHelper = publicationTemplate->getDocumentHelper();
    if (!templateHelper)
        return L"Error opening Publication Template";
    // The second pass also rebuilds the page sections. It reads the placements before it destroys
    // frames, so the sections are the same as after the first pass.
    prepareDocument(document, true);

    const auto [leftSpread, rightSpread] = getPubTemplateSpreads(version, *templateHelper);
    const LayerMapping layerMapping = buildLayerMapping(*templateHelper, fVersionDetails);
    for (std::int32_t page = 0; page < destination->getNumPages(); ++page) {
        // The page number decides and not the index: a first page numbered 1 is odd and takes the
        // right spread, one numbered 2 takes the left.
        const bool even = destination->getPageNumber(page) % 2 == 0;
        const std::int32_t templatePage = even ? templateHelper->getPageIndex(leftSpread, true, false)
                                               : templateHelper->getPageIndex(rightSpread, false, false);
        ItemMap items = getItemsOnPage(*templateHelper, templatePage);
        // Passing false only drops the notes from the list to copy; the template itself keeps
        // them.
        removeNoteItems(items, false);
        dtpPageItemSet sources;
        for (const std::unique_ptr<dtpPageItem>& item : items)
            sources.insert(item.get());
        dtpPageItemList copies;
        templateHelper->copyToDestination(page, sources, *destination, layerMapping, copies, 0.0, 0.0);
        // The source set holds bare pointers into this list, so it may be cleared only after the
        // copy is done.
        items.clear();
        dtpPageItemSet created;
        for (const std::unique_ptr<dtpPageItem>& copy : copies) {
            if (!copy)
                continue;
            dtpTOVAPageItemDataHolder data = copy->getTOVAPageItemData();
            // Copies without a frame type are marked as template frames. The next run deletes only
            // frames of type 1, so unmarked copies would stay and pile up under the new ones.
            if (data.fFrameType == 0) {
                data.fFrameType = 1;
                copy->setTOVAPageItemData(data);
            }
            created.insert(copy.get());
        }
        // The page count is read anew in each round while the section list has the size of the
        // last pass, hence the bounds check. A page without section passes an empty ID.
        const std::wstring section =
            page < static_cast<std::int32_t>(fPageSections.size()) ? fPageSections[page].fSectionID : std::wstring();
        applyPlaceDataToTemplateItems(created, *this, createPublicationSectionObjectRef(section), fVersionDetails);
    }
    return L"OK";
}

// Starts from empty lists, so nothing from an earlier run or document remains. The section list
// gets one entry for each page, with an empty section ID where nothing is placed; a negative page
// count is taken as 0, as it would otherwise turn into a huge size.
void dtpReapplyPubTemplateHandler::prepareDocument(dtpDocument& document, bool deleteTemplateFrames)
{
    const std::int32_t pages = document.getDocumentHelper()->getNumPages();
    fVersionIDs.clear();
    fPageSections.assign(static_cast<std::size_t>(std::max(pages, 0)), dtpPlacedPosition());
    std::vector<std::unique_ptr<dtpPageItem>> templateFrames;
    std::unique_ptr<dtpPageItemIterator> iterator = createDocumentItemIterator(kTemplateReapplyWalkOptions, document);
    while (iterator && iterator->next()) {
        std::unique_ptr<dtpPageItem> item = iterator->getPageItem();
        if (!item)
            continue;
        const dtpPlacedPosition position = item->getPlaceData();
        const std::int32_t page = iterator->getPageIndex();
        // Placements at x 50, y 10, at x 20, y 10 and at x 5, y 30 leave the second one: it shares
        // the smallest y and lies further left.
        if (!position.fSectionID.empty() && page >= 0 && page < pages) {
            dtpPlacedPosition& held = fPageSections[page];
            // The top-most, then left-most placement names the page's section.
            if (held.fSectionID.empty() || position.fY < held.fY || (position.fY == held.fY && position.fX < held.fX))
                held = position;
        }
        const dtpTOVAPageItemDataHolder& data = item->getTOVAPageItemData();
        fVersionIDs.insert(data.fVersions.begin(), data.fVersions.end());
        if (deleteTemplateFrames && data.fFrameType == 1)
            templateFrames.push_back(std::move(item));
    }
    // Frames are destroyed only after the walk has ended and the iterator is gone, so that the
    // walk never stands on a deleted item.
    iterator.reset();
    for (const std::unique_ptr<dtpPageItem>& frame : templateFrames)
        frame->destroy();
}

// Asks for the mount settings with the placement of the first page only; the two spreads found
// then serve the whole document. A document without pages asks with an empty placement.
std::pair<std::int32_t, std::int32_t>
dtpReapplyPubTemplateHandler::getPubTemplateSpreads(const dtpVersionDetail& version, dtpDocumentHelper& templateHelper)
{
    const dtpPlacedPosition first = fPageSections.empty() ? dtpPlacedPosition() : fPageSections.front();
    dtpMount::Request request;
    request.fObject = first.fObject;
    request.fVersion = version;
    request.fSectionID = first.fSectionID;
    request.fNthInSection = static_cast<std::int32_t>(first.fSectionIndex);
    dtpMount::Response response;
    dtpCachedDoc::getMountSettingsWithDocuments(request, version.fContextID, response);
    logMessageInCategory(DTP_POS, kLogDebug, "dtpReapplyPubTemplateHandler", "dtpMount %ls,\n         %ls\n",
                         request.toString().c_str(), response.toString().c_str());
    const std::int32_t spreads = templateHelper.getNumSpreads();
    // A spread out of range falls back to the first and not to the nearest: with 3 spreads, 0 and
    // 4 both become 1, while 2 stays.
    const auto clamp = [spreads](std::int32_t spread) { return spread < 1 || spread > spreads ? 1 : spread; };
    return {clamp(response.fLeftSpread), clamp(response.fRightSpread)};
}

// The list owns the items. When no iterator can be made it comes back empty, and the page then
// gets no template frames while the run goes on.
dtpReapplyPubTemplateHandler::ItemMap dtpReapplyPubTemplateHandler::getItemsOnPage(dtpDocumentHelper& templateHelper,
                                                                                   std::int32_t pageIndex)
{
    ItemMap items;
    std::unique_ptr<dtpPageItemIterator> iterator =
        templateHelper.createPageItemIteratorForNthPage(kTemplateReapplyWalkOptions, pageIndex);
    if (!iterator) {
        logMessage(DTP_POS, kLogError, "Problem with iterator creation.\n");
        return items;
    }
    while (iterator->next())
        if (std::unique_ptr<dtpPageItem> item = iterator->getPageItem())
            items.push_back(std::move(item));
    return items;
}

// With destroy set, the item is also removed from its document before its entry is dropped;
// otherwise only the entry goes.
void dtpReapplyPubTemplateHandler::removeNoteItems(ItemMap& items, bool destroy)
{
    std::erase_if(items, [destroy](const std::unique_ptr<dtpPageItem>& item) {
        if (!isNoteFrame(item->getTOVAPageItemData().fFrameType))
            return false;
        if (destroy)
            item->destroy();
        return true;
    });
}

dtpReapplyPubTemplateHandler::LayerMapping
dtpReapplyPubTemplateHandler::buildLayerMapping(dtpDocumentHelper& templateHelper,
                                                const std::vector<dtpVersionDetail>& versions)
{
    const std::set<std::wstring> layers = templateHelper.getLayers(false);
    LayerMapping mapping = buildVersionMappingSets(versions, layers);
    // A template layer that already bears the name of a target layer must also map to itself. If
    // Text maps to Text_DE and the template has a layer Text_DE too, that layer gets itself as
    // target. Layers that are neither mapped nor a target get no entry here.
    std::set<std::wstring> targets;
    for (const auto& [layer, documentLayers] : mapping)
        targets.insert(documentLayers.begin(), documentLayers.end());
    for (const std::wstring& layer : layers)
        if (targets.count(layer))
            mapping[layer].insert(layer);
    return mapping;
}
