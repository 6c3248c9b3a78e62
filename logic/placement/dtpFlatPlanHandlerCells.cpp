// The cells of a planned page: objects through a place handler, assets in
// frames of the cell's size, text markers and plan notes.
#include "logic/placement/dtpFlatPlanHandler.h"

#include "logic/core/dtpLog.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpCachedDoc.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemAssetNew.h"
#include "logic/model/dtpPageItemHelper.h"
#include "logic/model/dtpPageItemTextNew.h"
#include "logic/model/events/dtpTOVALogicEvent.h"
#include "logic/place/dtpPagePlaceData.h"
#include "logic/model/dtpPageTemplateStructure.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/placement/dtpLayoutPlaceHandler.h"
#include "logic/placement/dtpModularPlaceHandler.h"
#include "logic/placement/dtpPagePickupPlaceHandler.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/server/dtpVersionInterface.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemTextHelpers.h"

#include <algorithm>

namespace {

// Side length of the square frame a note starts with. A note placed at (100, 200) first reaches to
// (250, 350), before it is adjusted.
constexpr double kNoteSize = 150.0;  // points

bool contains(const std::vector<std::wstring>& list, const std::wstring& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The item data without the versions the place data places, then the text.
bool insertCellText(dtpPageItem& frame, const std::wstring& text, const dtpPlaceData& placeData) {
    // The item data is edited in a local holder and has to be written back to take effect. The
    // write is left out when the erase returns false.
    dtpTOVAPageItemDataHolder data = frame.getTOVAPageItemData();
    if (dtpPageItem::eraseRefEntriesFromItemData(data, {placeData.fVersionIDs.begin(), placeData.fVersionIDs.end()}))
        frame.setTOVAPageItemData(data);
    // A frame without a text helper counts as a failed insertion. The text goes in at the start of
    // the frame's own range, ahead of anything the frame already holds.
    dtpPageItemTextHelper* textHelper = frame.getPageItemTextHelper();
    return textHelper && textHelper->insertText(text, textHelper->getTextRange().fFrameStart, true);
}

}  // namespace

// A version's mappings can include layers owned by another version, so only an entry whose owner
// is the version itself counts. If version A is mapped to layer Base owned by B and to layer Text
// owned by A, the result is Text. An empty string means that the version owns none of its layers.
std::wstring dtpFlatPlanHandler::getVersionOwnLayer(const dtpVersionDetail& version) {
    for (const auto& [layer, mapping] : version.fMappings)
        if (mapping.fOwnerVersionID == version.fVersionID)
            return layer;
    return {};
}

// The list is all or nothing: entry i belongs to version i, and a single version without a layer
// of its own empties the whole result. Three versions of which two have layers give no entries,
// not two. An empty input gives an empty list as well, so a caller has to look at the version
// count to tell the cases apart.
std::vector<std::wstring> dtpFlatPlanHandler::getVersionOwnLayers(const std::vector<dtpVersionDetail>& versions) {
    std::vector<std::wstring> layers;
    for (const dtpVersionDetail& version : versions) {
        std::wstring layer = getVersionOwnLayer(version);
        if (layer.empty())
            return {};
        layers.push_back(std::move(layer));
    }
    return layers;
}

// Finds a template frame of either type that overlaps the planned cell. The first match in the
// structure's order wins, whatever the size of the overlap, and only top-level frames are looked
// at, not members of groups. The pointer leads into fPageStructure, so it must not be kept beyond
// that structure.
const dtpPageTemplateNode* dtpFlatPlanHandler::findFrameOverCell(const dtpPlaceData& placeData, std::int32_t typeA,
                                                                 std::int32_t typeB) const {
    if (!fPageStructure)
        return nullptr;
    const dtpPlaceData::ColumnRect& cell = placeData.fPlacedColumn;
    for (const dtpPageTemplateNode& node : fPageStructure->fChildren) {
        if (node.fKind != dtpPageTemplateNode::kFrame || (node.fFrameType != typeA && node.fFrameType != typeB))
            continue;
        // The comparisons are inclusive and both axes must agree. A frame with fX 10 and fWidth 50
        // therefore still matches a cell whose fLeft is 60, where the edges merely touch.
        if (node.fX <= cell.fRight && cell.fLeft <= node.fX + node.fWidth && node.fY <= cell.fBottom &&
            cell.fTop <= node.fY + node.fHeight)
            return &node;
    }
    return nullptr;
}

// Creates an empty asset or text frame as large as the planned cell. The cell gives only the size;
// the position comes from fPlaceX and fPlaceY. The result is null when the document, its helper or
// the creation fails, so callers must test it.
std::unique_ptr<dtpPageItem> dtpFlatPlanHandler::createCellFrame(const dtpPlaceData& placeData, bool graphic,
                                                                 const std::wstring& layer) {
    if (!fDocument || !fDocumentHelper)
        return nullptr;
    const dtpPlaceData::ColumnRect& cell = placeData.fPlacedColumn;
    // The cell is measured in millimetres and the page in points, so the extent is converted: a
    // cell from 10 to 60 is 50 mm wide, about 141.7 points.
    const double width = fDocumentHelper->convertMillimetresToPoints(cell.fRight - cell.fLeft);
    const double height = fDocumentHelper->convertMillimetresToPoints(cell.fBottom - cell.fTop);
    const dtpBounds box(placeData.fPlaceX, placeData.fPlaceY, placeData.fPlaceX + width, placeData.fPlaceY + height);
    if (graphic) {
        std::unique_ptr<dtpPageItem> item = createPageItemAssetNew();
        auto* frame = dynamic_cast<dtpPageItemAssetNew*>(item.get());
        if (!frame)
            return nullptr;
        // Location, layer and document have to be set before create, which takes no arguments and
        // can only work from what the item already knows.
        frame->setLocation(box);
        if (!layer.empty())
            frame->setLayer(layer, true);
        frame->setDocument(*fDocument);
        return frame->create() ? std::move(item) : nullptr;
    }
    std::unique_ptr<dtpPageItem> item = createPageItemTextNew();
    auto* frame = dynamic_cast<dtpPageItemTextNew*>(item.get());
    if (!frame)
        return nullptr;
    frame->setLocation(box.fLeft, box.fTop, box.fRight, box.fBottom);
    if (!layer.empty())
        frame->setLayer(layer, true);
    frame->setDocument(*fDocument);
    return frame->create() ? std::move(item) : nullptr;
}

// Mounts the first mount of a cell. Having nothing to do counts as success: an index out of range,
// a cell without mounts, no document, or a mount filtered out by version. False is left for a
// mount that was tried and did not work. The caller's placeData is changed on the way, as the
// price template, mount source and mount type are written into it.
bool dtpFlatPlanHandler::mountObjectCell(const dtpObjectDetail& plannedPage, std::int64_t cellIndex,
                                         dtpPlaceData& placeData) {
    const dtpPagePlan& plan = plannedPage.fPagePlan;
    if (cellIndex < 0 || static_cast<std::size_t>(cellIndex) >= plan.fCells.size())
        return true;
    const dtpPageCell& cell = plan.fCells[static_cast<std::size_t>(cellIndex)];
    if (cell.fMounts.empty() || !fDocument)
        return true;
    const dtpCellMount& mount = cell.fMounts.front();
    // One shared version is enough to pass the filter: a mount limited to A and B goes ahead on a
    // plan with B and C. An empty filter lets the mount through on every plan.
    if (!mount.fFilterVersionObjectIDs.empty() &&
        std::none_of(mount.fFilterVersionObjectIDs.begin(), mount.fFilterVersionObjectIDs.end(),
                     [&](const std::wstring& id) { return contains(plan.fVersionObjectIDs, id); }))
        return true;
    placeData.fPriceTemplate = mount.fPriceTemplate;
    dtpTOVALogicEvent& events = dtpTOVALogicEvent::instance();

    // A pickup page takes precedence over the mount's own place object when the cell is flagged
    // for it.
    if (!plan.fPickupPage.isEmpty() && cell.fCellPickup) {
        events.fireBeforeMount(&placeData, fDocument);
        const dtpVersionDetail version = dtpVersionInterface::instance().getVersionDetail(plan.fPubPageVersionID);
        const auto paths = dtpObjectRetrievalInterface::instance().getPathsToObject(
            dtpObjectDetailRequest(version, plan.fPickupPage));
        if (paths.empty() || paths.front().size() < 2)
            return false;
        // The document to open belongs to the second to last object on the first path, which is
        // why a path needs at least two entries. On a path of three entries, index 1 is taken.
        const dtpObjectDetail& source = paths.front()[paths.front().size() - 2];
        std::unique_ptr<dtpCachedDoc> document = dtpCachedDoc::open(version.fContextID, source.fObjectRef, 0);
        if (!document || !document->getDocumentHelper())
            return false;
        placeData.fMountSource = source.fObjectRef.fObjectID;
        placeData.fMountType = 3;
        const std::int32_t pageNumber = getPlannedPageNumber(plannedPage);
        Location location{0.0, 0.0};
        if (fDocumentHelper)
            fDocumentHelper->getPageNCoordinates(pageNumber, location.first, location.second);
        bool result = false;
        {
            // The handler takes over the source document. The block ends both before the
            // after-mount event fires.
            dtpPagePickupPlaceHandler handler(std::move(document), fDocument, &placeData, pageNumber);
            result = handler.placePage(this, plannedPage, location);
        }
        events.fireAfterMount(&placeData, fDocument, nullptr);
        return result;
    }

    // The document is declared ahead of the handler because the handler gets only a plain pointer
    // to it. Locals are destroyed in reverse order, so the document outlives the handler.
    std::unique_ptr<dtpCachedDoc> templateDoc;
    std::unique_ptr<dtpPlaceHandler> handler;
    if (mount.fIsTemplate) {
        // Source and type are filled in before the event so that listeners can see them. Without a
        // place object, the document is looked up through placeData once the event has run.
        placeData.fMountSource = mount.fPlaceObject.fObjectID;
        placeData.fMountType = 2;
        events.fireBeforeMount(&placeData, fDocument);
        if (!mount.fPlaceObject.isEmpty())
            templateDoc = dtpCachedDoc::open(plannedPage.fContextID, mount.fPlaceObject, 0);
        else
            openDocFromCache(placeData, templateDoc, *fDocument);
        if (templateDoc)
            handler = std::make_unique<dtpModularPlaceHandler>(templateDoc.get(), fDocument, &placeData);
    } else {
        events.fireBeforeMount(&placeData, fDocument);
        if (!mount.fPlaceObject.isEmpty())
            templateDoc = dtpCachedDoc::open(plannedPage.fContextID, mount.fPlaceObject, 0);
        placeData.fMountSource = mount.fPlaceObject.fObjectID;
        placeData.fMountType = 3;
        // With version objects A and B in the plan, a page version C gives true, while B or an
        // empty ID gives false.
        const bool otherPageVersion =
            !plan.fPubPageVersionID.empty() && !contains(plan.fVersionObjectIDs, plan.fPubPageVersionID);
        if (templateDoc)
            handler =
                std::make_unique<dtpLayoutPlaceHandler>(templateDoc.get(), fDocument, &placeData, otherPageVersion);
    }
    // If no document could be opened there is no handler: the mount fails, yet the event still
    // fires, with a null handler. Because the event receives the handler, it is destroyed only
    // afterwards.
    const bool result = handler && handler->place();
    events.fireAfterMount(&placeData, fDocument, handler.get());
    handler.reset();
    return result;
}

// Places one asset frame on each chosen layer. The versions' own layers are used if each version
// has one. Otherwise a single version takes the layer of the template frame over the cell, and
// failing that the first layer of the document. Several versions without a full set of layers are
// refused, since no single layer could stand for all of them.
bool dtpFlatPlanHandler::mountAssetCell(const std::vector<dtpVersionDetail>& versions, dtpPlaceData& placeData) {
    if (!fDocument || !fDocumentHelper)
        return false;
    std::vector<std::wstring> layers = getVersionOwnLayers(versions);
    if (layers.empty()) {
        if (versions.size() > 1)
            return false;
        if (versions.size() == 1) {
            if (const dtpPageTemplateNode* node = findFrameOverCell(placeData, kAsset, kObject))
                if (std::unique_ptr<dtpPageItem> item = createPageItemFromIDData(node->fPageItem, -1))
                    layers.push_back(item->getLayerName());
        }
        // An empty name from the template frame is dropped here too, so the list ends up with one
        // usable entry or none. The first layer is the first in the set's sort order, not in
        // stacking order.
        if (layers.empty() || layers.front().empty()) {
            layers.clear();
            const std::set<std::wstring> all = fDocumentHelper->getLayers(false);
            if (!all.empty())
                layers.push_back(*all.begin());
        }
    }
    if (layers.empty())
        return false;
    bool result = true;
    dtpPageItemList frames;
    for (const std::wstring& layer : layers) {
        // The same placeData serves every layer, so version, context and workspace are set again
        // on each round. A version with an empty context leaves the context that was there before.
        const dtpVersionDetail version = findVersionDetailWithMapping(versions, layer);
        placeData.fVersion = version;
        placeData.fContextID = version.fContextID.isEmpty() ? placeData.fContextID : version.fContextID;
        placeData.fWorkspaceID = version.fWorkspaceID;
        std::unique_ptr<dtpPageItem> frame = createCellFrame(placeData, true, layer);
        if (!frame) {
            result = false;
            continue;
        }
        dtpTOVAPageItemDataHolder data = frame->getTOVAPageItemData();
        data.setAssetSize(4, nullptr);
        frame->setTOVAPageItemData(data);
        if (!frame->applyPlaceData(placeData)) {
            result = false;
            continue;
        }
        frames.push_back(std::move(frame));
    }
    // Marking is all or nothing: if one of two layers fails, the other frame has still been
    // created but neither is marked. The list passed on holds plain pointers, while frames keeps
    // the ownership.
    if (result) {
        std::vector<dtpPageItem*> placed;
        for (const auto& frame : frames)
            placed.push_back(frame.get());
        fDocument->markPlacedItems(placeData, placed, versions);
    }
    return result;
}

// Sets the text in one of two ways. With an open page template, the text or object frame over the
// cell is copied to the page; without one, a plain frame is created for each version. A template
// without a matching frame is a failure and does not lead to the plain frames.
bool dtpFlatPlanHandler::mountTextMarker(const std::wstring& text, const std::vector<dtpVersionDetail>& versions,
                                         dtpPlaceData& placeData) {
    if (!fDocument || !fDocumentHelper)
        return false;
    dtpDocumentHelper* templateHelper = fPageTemplate ? fPageTemplate->getDocumentHelper() : nullptr;
    if (templateHelper) {
        const dtpPageTemplateNode* node = findFrameOverCell(placeData, kText, kObject);
        if (!node)
            return false;
        std::unique_ptr<dtpPageItem> frame = createPageItemFromIDData(node->fPageItem, -1);
        if (!frame || !frame->getPageItemHelper())
            return false;
        const std::vector<dtpVersionDetail> mapping =
            dtpVersionInterface::instance().getMapping(placeData.fVersionIDs);
        const dtpLayerMapping layers = buildVersionMappingSets(mapping, {});
        dtpPagePlaceData column;
        fDocument->getColumnData(column, placeData.fPlaceX, placeData.fPlaceY, false);
        double templateLeft = 0, templateTop = 0;
        templateHelper->getPageNCoordinates(templateHelper->getPageNumber(frame->getPageItemHelper()->getPageIndex()),
                                            templateLeft, templateTop);
        dtpPageItemList copies;
        // The copies keep their height and move sideways by the distance between the two page
        // edges. A template page starting at 0 and a target page starting at 600 give a shift of
        // 600.
        templateHelper->copyToDestination(static_cast<std::int32_t>(column.fPageIndex), {frame.get()},
                                          *fDocumentHelper, layers, copies, 0.0, column.fPageLeft - templateLeft);
        if (copies.empty())
            return false;
        placeData.addAttribPlace(createCellTextObjectRef(text), dtpAttribID(), 5);
        bool result = true;
        std::vector<dtpPageItem*> placed;
        for (const auto& copy : copies) {
            placed.push_back(copy.get());
            // After a failed insertion the remaining copies get no text, but they are still marked
            // because they are already on the page. A copy without a text helper is passed over
            // and does not count as a failure.
            if (result && copy->getPageItemTextHelper())
                result = insertCellText(*copy, text, placeData);
        }
        fDocument->markPlacedItems(placeData, placed, versions);
        return result;
    }

    placeData.addAttribPlace(createCellTextObjectRef(text), dtpAttribID(), 5);
    bool result = false;
    for (const dtpVersionDetail& version : versions) {
        std::wstring layer = getVersionOwnLayer(version);
        // Only a single version may fall back on the document's first layer. Among several, one
        // without its own layer is logged and skipped, and the others go on.
        if (layer.empty() && versions.size() == 1) {
            const std::set<std::wstring> all = fDocumentHelper->getLayers(false);
            if (!all.empty())
                layer = *all.begin();
        }
        if (layer.empty() || !fDocument->canCreateOnLayer(layer, true)) {
            logMessage(DTP_POS, kLogWarning, "Cannot add text marker for version %ls, on layer %ls\n",
                       version.fVersionID.c_str(), layer.c_str());
            continue;
        }
        std::unique_ptr<dtpPageItem> frame = createCellFrame(placeData, false, layer);
        if (!frame)
            continue;
        result = insertCellText(*frame, text, placeData);
        fDocument->markPlacedItems(placeData, {frame.get()}, versions);
    }
    return result;
}

// Creates a note frame at the place position. Nothing is returned, so a layer that refuses new
// items or a failed creation simply leaves the page without the note.
void dtpFlatPlanHandler::mountNote(const std::wstring& text, const dtpTOVAObjectRef& note, dtpPlaceData& placeData,
                                   const std::vector<dtpVersionDetail>& versions, const std::wstring& layer,
                                   std::int32_t kind, const std::wstring& noteID) {
    if (!fDocument || !fDocument->canCreateOnLayer(layer, true))
        return;
    std::unique_ptr<dtpPageItem> item = createPageItemTextNew();
    auto* frame = dynamic_cast<dtpPageItemTextNew*>(item.get());
    if (!frame)
        return;
    frame->setLocation(placeData.fPlaceX, placeData.fPlaceY, placeData.fPlaceX + kNoteSize,
                       placeData.fPlaceY + kNoteSize);
    if (!layer.empty())
        frame->setLayer(layer, true);
    frame->setDocument(*fDocument);
    if (!frame->create())
        return;
    if (dtpPageItemTextHelper* textHelper = frame->getPageItemTextHelper())
        textHelper->insertText(text, textHelper->getTextRange().fFrameStart, true);
    // A closed note gets the notes colour at 50, every other kind at 100. Without application data
    // the fill is left as it is.
    if (dtpPageItemHelper* helper = frame->getPageItemHelper(); helper && fAppData)
        helper->setFillSwatch(fAppData->fNotesColor, kind == kClosedNote ? 50.0 : 100.0);

    // The note is marked as placed for itself, not for the cell's object.
    dtpPlaceData noteData = placeData;
    // The clearing is done on a copy because the caller's placeData still has to name the cell's
    // object.
    noteData.clearPlaceItems();
    noteData.addObjectPlace(note);
    fDocument->markPlacedItems(noteData, {frame}, versions);
    // The item data is read only after marking, so that writing it back keeps whatever marking
    // stored there. State and ID are recorded for open and closed notes alone.
    dtpTOVAPageItemDataHolder data = frame->getTOVAPageItemData();
    data.fFitHeight = true;
    if (kind == kOpenNote || kind == kClosedNote) {
        data.fNoteState = kind;
        data.fNoteID = noteID;
    }
    frame->setTOVAPageItemData(data);
    // A note stays readable over whatever text wrap lies beneath it.
    if (dtpPageItemTextHelper* textHelper = frame->getPageItemTextHelper())
        textHelper->setIgnoreTextWrap();

    dtpPagePlaceData column;
    // The page bottom is needed for the adjustment. When no column is found at the position, the
    // note stays unadjusted and the failure is logged.
    if (fDocument->getColumnData(column, placeData.fPlaceX, placeData.fPlaceY, false))
        frame->adjust(nullptr, 0.0, 0.0, 0.0, 0.0, column.fPageBottom);
    else
        logMessage(DTP_POS, kLogError, "Failed to get page info for note location");
}
