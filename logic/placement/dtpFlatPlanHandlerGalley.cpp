/*
 * Fills one cell of a planned page with a run of objects whose text flows one after another
 * through a galley frame. The cell mount walks the cell's mounts in order, opens the source
 * document for each and hands it to a handler, which either places a template or picks up an
 * existing layout. The first handler also copies the empty galley frame to the page and sets the
 * place position to its far corner, where text is then added. Key letter groups from the page
 * template are sorted once and dealt out one by one to the mounts that need them. The place data,
 * the open source document and the group cursor are shared across all mounts of the cell, so the
 * order of the calls matters.
 */
#include "logic/placement/dtpFlatPlanHandlerGalley.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpTOVATextIterator.h"
#include "logic/data/dtpAttribID.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpCachedDoc.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemHelper.h"
#include "logic/model/events/dtpTOVALogicEvent.h"
#include "logic/place/dtpBounds.h"
#include "logic/model/dtpPageTemplateStructure.h"
#include "logic/model/dtpTemplateItem.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/server/dtpVersionInterface.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/tags/dtpPageItemTextHelpers.h"
#include "logic/tags/dtpQueryHolder.h"

#include <algorithm>
#include <climits>
#include <functional>

namespace {

void forEachMember(dtpPageItem& group, const std::function<void(dtpPageItem&)>& action);

const char* const kGalleyCategory = "dtpFlatPlanHandler";
// Every item of a document, groups whole.
const dtpPageItemIteratorOptions kAllItems(true, true, true, false, false, false, true, false, false, false);
// A group's members, all the way down.
const dtpPageItemIteratorOptions kMembers(true, true, false, false, true, false, true, false, false, false);

std::wstring wholeText(dtpPageItemTextHelper& text) {
    const dtpTextRange range = text.getTextRange();
    return text.getText(range.fFrameStart, range.fFrameEnd, false, nullptr);
}

void clearText(dtpPageItem& item) {
    if (dtpPageItemTextHelper* text = item.getPageItemTextHelper()) {
        const dtpTextRange range = text->getTextRange();
        // An empty range is left alone, so there is never a deletion of zero length.
        if (range.fFrameEnd > range.fFrameStart)
            text->deleteText(range.fFrameStart, range.fFrameEnd);
    }
}

// The far corner of the frame: where the next text goes.
void placeAtFarCorner(dtpPageItem& item, dtpPlaceData& placeData) {
    dtpBounds box;
    // If the bounds cannot be read, the place position stays where it was.
    if (item.getBounds(box.fLeft, box.fTop, box.fRight, box.fBottom, false, false))
        placeData.setPlacePosition(box.fRight, box.fBottom);
}

// The iterator options already reach into nested groups, so the action need not descend by itself.
// Each member object is destroyed right after its call: an action that wants to keep an item must
// create its own from the item's ID.
void forEachMember(dtpPageItem& group, const std::function<void(dtpPageItem&)>& action) {
    std::unique_ptr<dtpPageItemIterator> members = createChildItemIterator(kMembers, group);
    while (members && members->next())
        if (std::unique_ptr<dtpPageItem> member = members->getPageItem())
            action(*member);
}

}  // namespace

using CellMount = dtpFlatPlanHandler::GalleyCellMount;

// Works out once what every copy for this cell needs: the column at the place position, the
// version mappings, and the layer sets built from them. Later changes to the place data do not
// update these values.
CellMount::GalleyCellMount(dtpDocument* destination, dtpPageTemplateStructure* structure, dtpCachedDoc* pageTemplate,
                           const dtpObjectDetail& plannedPage, std::size_t cellIndex,
                           const dtpPlaceData& cellPlaceData)
    : fStructure(structure), fDestination(destination), fPageTemplate(pageTemplate), fPlannedPage(plannedPage),
      fCellPlaceData(cellPlaceData), fCellIndex(cellIndex) {
    if (fDestination)
        fDestination->getColumnData(fColumn, cellPlaceData.fPlaceX, cellPlaceData.fPlaceY, false);
    fVersions = dtpVersionInterface::instance().getMapping(cellPlaceData.fVersionIDs);
    fLayers = buildVersionMappingSets(fVersions, {});
}

CellMount::~GalleyCellMount() = default;

// Adds the group that directly holds a key letter, not the outer group around it. If group A
// contains group B and B contains the key letter, B is listed. The search stops at the first hit,
// so one call adds at most one group even when several key letters lie inside.
bool CellMount::collectKeyLetterGroups(const dtpPageTemplateNode& group,
                                       std::vector<const dtpPageTemplateNode*>& list) {
    for (const dtpPageTemplateNode& child : group.fChildren) {
        if (child.fFrameType == dtpFlatPlanHandler::kKeyLetter) {
            list.push_back(&group);
            return true;
        }
        if (child.fKind == dtpPageTemplateNode::kGroup && collectKeyLetterGroups(child, list))
            return true;
    }
    return false;
}

// Searches depth first and reports the first key letter found. When there is none, order is left
// untouched, and the comparison below relies on that for its default.
bool CellMount::findKeyLetterOrder(const dtpPageTemplateNode& node, std::int32_t& order) {
    if (node.fFrameType == dtpFlatPlanHandler::kKeyLetter) {
        order = node.fFrameOrder;
        return true;
    }
    if (node.fKind == dtpPageTemplateNode::kGroup)
        for (const dtpPageTemplateNode& child : node.fChildren)
            if (findKeyLetterOrder(child, order))
                return true;
    return false;
}

// Both orders start at INT_MAX, so a node without a key letter sorts behind those with ordinary
// orders. Orders 2 and 5 give true, 5 and 2 give false, and equal orders give false both ways, as
// the sort requires.
bool CellMount::KeyLetterOrderLess(const dtpPageTemplateNode* a, const dtpPageTemplateNode* b) {
    std::int32_t orderA = INT_MAX, orderB = INT_MAX;
    findKeyLetterOrder(*a, orderA);
    findKeyLetterOrder(*b, orderB);
    const bool less = orderA < orderB;
    // The level is tested first because the XML for both nodes would otherwise be built on every
    // comparison of the sort.
    if (dtpLog::getInstance().isLevelEnabled(kLogDebug, kGalleyCategory))
        logMessageInCategory(DTP_POS, kLogDebug, kGalleyCategory, "compare - %ls %d %ls %d %d\n",
                             dtpPageTemplateStructure::toXML(*a).c_str(), orderA,
                             dtpPageTemplateStructure::toXML(*b).c_str(), orderB, less ? 1 : 0);
    return less;
}

// Copies template items to the page that holds the cell. If a helper is missing or the set is
// empty, copies is left unchanged, and callers notice a failure only by looking at that list.
void CellMount::copyToDestination(const dtpPageItemSet& items, dtpPageItemList& copies) {
    dtpDocumentHelper* source = fPageTemplate ? fPageTemplate->getDocumentHelper() : nullptr;
    dtpDocumentHelper* destination = fDestination ? fDestination->getDocumentHelper() : nullptr;
    if (!source || !destination || items.empty())
        return;
    // The shift is worked out from the page of the first item alone and applied to the whole set,
    // so the items should come from one template page. If that page starts at 0 and the target
    // page at 600, everything moves 600 to the right.
    dtpPageItem* first = *items.begin();
    const std::int32_t page = first->getPageItemHelper() ? first->getPageItemHelper()->getPageIndex() : 0;
    double left = 0, top = 0;
    source->getPageNCoordinates(source->getPageNumber(page), left, top);
    source->copyToDestination(static_cast<std::int32_t>(fColumn.fPageIndex), items, *destination, fLayers, copies, 0.0,
                              fColumn.fPageLeft - left);
}

// Copies one template node, marks each copy as placed and applies the place data to it. The result
// only says whether anything was copied.
bool CellMount::copyPageItemToDestination(const dtpPageTemplateNode& node, dtpPlaceData& placeData) {
    logMessageInCategory(DTP_POS, kLogDebug, kGalleyCategory, "copyPageItemToDestination - %ls\n",
                         dtpPageTemplateStructure::toXML(node).c_str());
    std::unique_ptr<dtpPageItem> item = createPageItemFromIDData(node.fPageItem, -1);
    if (!item)
        return false;
    dtpPageItemList copies;
    copyToDestination({item.get()}, copies);
    for (auto it = copies.rbegin(); it != copies.rend(); ++it) {
        dtpPageItem* copy = it->get();
        fDestination->markPlacedItems(placeData, {copy}, fVersions);
        // The template item takes the copy out of the list, so marking comes first and the list
        // entry is null from here on. The list keeps its length, which is why the final test for
        // emptiness still works.
        dtpTemplateItem templateItem(std::move(*it), nullptr);
        dtpTemplateResult ids;
        templateItem.collectItemIDs(ids);
        templateItem.applyToTemplate(placeData, true, &ids);
    }
    return !copies.empty();
}

// Prepares the shared place data and the source document for one mount. The items of the previous
// mount are cleared first, so that the current object is the only one to be placed. A mount
// without a place object leaves the source and type as they stand.
bool CellMount::beforeMount(const dtpCellMount& mount) {
    fMountPlaceData.clearPlaceItems();
    fMountPlaceData.addObjectPlace(mount.fObject);
    if (!mount.fPlaceObject.fObjectID.empty()) {
        fMountPlaceData.fMountSource = mount.fPlaceObject.fObjectID;
        fMountPlaceData.fMountType = mount.fIsTemplate ? 2 : 3;
    }
    dtpTOVALogicEvent::instance().fireBeforeMount(&fMountPlaceData, fDestination);
    // The source is tested after the event and not before it, which leaves listeners the chance to
    // supply one.
    if (fMountPlaceData.fMountSource.empty()) {
        logMessage(DTP_POS, kLogError, "No template for galley mount of %ls", mount.fObject.fObjectID.c_str());
        return false;
    }
    const dtpTOVAObjectRef reference = createAssetObjectRef(fMountPlaceData.fMountSource, 1);
    // Mounts that follow each other with the same source share one open document. For sources X,
    // X, Y the document is opened twice, not three times.
    if (!(reference == fSourceRef)) {
        fSource = dtpCachedDoc::open(fPlannedPage.fContextID, reference, 0);
        fSourceRef = reference;
    }
    if (!fSource || !fSource->getDocumentHelper()) {
        logMessage(DTP_POS, kLogError, "Problem with source document %ls", fMountPlaceData.fMountSource.c_str());
        return false;
    }
    return true;
}

// Runs all mounts of the cell and returns true only if each of them worked. A cell index out of
// range or a cell without mounts counts as success. One failed mount does not keep the later ones
// from being tried.
bool CellMount::mount() {
    const std::vector<dtpPageCell>& cells = fPlannedPage.fPagePlan.fCells;
    if (fCellIndex >= cells.size() || cells[fCellIndex].fMounts.empty())
        return true;
    dtpTOVALogicEvent& events = dtpTOVALogicEvent::instance();
    bool result = true;
    bool first = true;
    for (const dtpCellMount& mount : cells[fCellIndex].fMounts) {
        // The setup lies inside the loop because first turns false only once a mount has passed
        // beforeMount. If the first mount has no source, the second one starts again from a fresh
        // copy of the cell's place data.
        if (first) {
            fKeyLetterGroups.clear();
            if (fStructure)
                for (const dtpPageTemplateNode& node : fStructure->fChildren) {
                    // A group is searched for the part that holds its key letter, while a key
                    // letter frame standing alone is listed as it is.
                    if (node.fKind == dtpPageTemplateNode::kGroup)
                        collectKeyLetterGroups(node, fKeyLetterGroups);
                    else if (node.fFrameType == kKeyLetter)
                        fKeyLetterGroups.push_back(&node);
                }
            // Equal orders keep the template's order.
            std::stable_sort(fKeyLetterGroups.begin(), fKeyLetterGroups.end(), KeyLetterOrderLess);
            fCursor = 0;
            fSourceRef = dtpTOVAObjectRef();
            fMountPlaceData = fCellPlaceData;
            fMountPlaceData.fPlaceInGalley = true;
        }
        if (!beforeMount(mount)) {
            result = false;
            events.fireAfterMount(&fMountPlaceData, fDestination, nullptr);
            continue;
        }
        std::unique_ptr<Galley> handler;
        // Type 3 picks up an existing layout; every other type is treated as a template. The type
        // is read after the event, so a listener's change to it counts.
        if (fMountPlaceData.fMountType == 3)
            handler = std::make_unique<GalleyPickupHandler>(this, fSource.get(), fDestination, &fMountPlaceData);
        else
            handler = std::make_unique<GalleyTemplate>(this, fSource.get(), fDestination, &fMountPlaceData);
        // Only the first handler brings the galley frame to the page; later mounts add their text
        // to the same frame. A failure here is remembered but does not stop the mount.
        if (first && !handler->prepareToMount())
            result = false;
        first = false;
        const dtpPageTemplateNode* node = nullptr;
        // The cursor moves only for mounts that have key letters. If A and C have them and B does
        // not, A gets the first group, B gets none and C gets the second. With no groups in the
        // template, mounting goes on with a null node; with groups that have run out, the mount
        // fails.
        if (handler->hasKeyLetters() && !fKeyLetterGroups.empty()) {
            if (fCursor >= fKeyLetterGroups.size()) {
                result = false;
                continue;
            }
            node = fKeyLetterGroups[fCursor++];
        }
        // The call stands on the left of the operator so that it runs even when an earlier step
        // has already failed.
        result = handler->mountKeyLetterGroup(node) && result;
        // The handler is destroyed before the event and before the next beforeMount, which may
        // replace the source document it points to.
        handler.reset();
        events.fireAfterMount(&fMountPlaceData, fDestination, nullptr);
    }
    return result;
}

// Template mounts.

dtpFlatPlanHandler::GalleyTemplate::GalleyTemplate(GalleyCellMount* mount, dtpDocument* source,
                                                   dtpDocument* destination, dtpPlaceData* placeData)
    : dtpGalleyPlaceHandler(source, destination, placeData), Galley(mount) {
    fCheckVersionLayers = false;
}

// Copies the template's galley frames to the page, empties them and marks them as placed. Only
// top-level frames of the structure are considered. Without such a frame there is nowhere for the
// text to go, so the preparation fails.
bool dtpFlatPlanHandler::GalleyTemplate::prepareToMount() {
    dtpPageItemList frames;
    if (fMount->fStructure)
        for (const dtpPageTemplateNode& node : fMount->fStructure->fChildren)
            if (node.fFrameType == kGalleyText)
                if (std::unique_ptr<dtpPageItem> item = createPageItemFromIDData(node.fPageItem, -1))
                    frames.push_back(std::move(item));
    if (frames.empty()) {
        logMessage(DTP_POS, kLogError, "dtpFlatPlanHandler::GalleyTemplate::prepareToMount - galley frame not found.");
        return false;
    }
    // The set holds plain pointers, so frames has to stay alive until the copying is done.
    dtpPageItemSet set;
    for (const auto& frame : frames)
        set.insert(frame.get());
    dtpPageItemList copies;
    fMount->copyToDestination(set, copies);
    // The copies are handled from last to first, and each one sets the place position anew. With
    // several copies, the far corner of the first one is what remains.
    for (auto it = copies.rbegin(); it != copies.rend(); ++it) {
        placeAtFarCorner(**it, *fPlaceData);
        clearText(**it);
        fDestDoc->markPlacedItems(*fPlaceData, {it->get()}, fMount->fVersions);
    }
    return true;
}

bool dtpFlatPlanHandler::GalleyTemplate::hasKeyLetters() { return hasKeyLetterTag(); }

// The key letter group is copied before the object is placed, so that it is already on the page
// when place runs. A null node means that this mount uses no group.
bool dtpFlatPlanHandler::GalleyTemplate::mountKeyLetterGroup(const dtpPageTemplateNode* node) {
    if (node)
        fMount->copyPageItemToDestination(*node, *fPlaceData);
    return place();
}

// Pickup mounts.

dtpFlatPlanHandler::GalleyPickupHandler::GalleyPickupHandler(GalleyCellMount* mount, dtpDocument* source,
                                                             dtpDocument* destination, dtpPlaceData* placeData)
    : dtpLayoutPlaceHandler(source, destination, placeData, false), Galley(mount) {
    fCheckVersionLayers = false;
    dtpDocumentHelper* helper = source ? source->getDocumentHelper() : nullptr;
    // Without a document helper or a current place item both maps stay empty, and prepareToMount
    // then reports the missing galley frame.
    if (!helper || fPlaceData->fCurrentItem >= fPlaceData->fPlaceItems.size())
        return;
    const dtpTOVAObjectRef object = fPlaceData->getCurrentPlaceItem().fObject;
    // The IDs of all items mounted for the object. Groups and key letter frames outside this set
    // belong to something else and are skipped; galley frames are judged by their tags instead.
    std::set<dtpPageItemIDData> shown;
    for (const auto& item : helper->collectMountedItems(object))
        shown.insert(item->getPageItemIDData());
    // A single version without any mappings cannot be narrowed down by layer, so items from every
    // layer are accepted. Otherwise an item's layer must be among the pickup layers.
    const bool everyLayer = fVersionDetails.size() == 1 && fVersionDetails.front().fMappings.empty();
    const dtpAttribID keyLetter = dtpAttribID::pseudoKeyletterAttribID();
    std::unique_ptr<dtpPageItemIterator> iterator = createDocumentItemIterator(kAllItems, *source);
    while (iterator && iterator->next()) {
        std::unique_ptr<dtpPageItem> item = iterator->getPageItem();
        if (!item || (!everyLayer && !fPickupLayers.count(item->getLayerName())))
            continue;
        const dtpPageItemIDData id = item->getPageItemIDData();
        const std::int32_t frameType = item->getTOVAPageItemData().fFrameType;
        if (item->isGroupItem()) {
            if (!shown.count(id))
                continue;
            forEachMember(*item, [&](dtpPageItem& member) {
                if (member.getTOVAPageItemData().fFrameType != kKeyLetter)
                    return;
                // The member ends with this callback, so the map gets an item of its own, created
                // from the same ID.
                if (std::unique_ptr<dtpPageItem> copy = createPageItemFromIDData(member.getPageItemIDData(), -1)) {
                    // The key before the release: arguments are evaluated in no fixed order.
                    dtpPageItemIDData key = copy->getPageItemIDData();
                    fKeyLetterItems.emplace(std::move(key), copy.release());
                }
                fHasKeyLetters = true;
            });
        } else if (frameType == kKeyLetter && shown.count(id)) {
            fKeyLetterItems.emplace(id, item.release());
            fHasKeyLetters = true;
        } else if (frameType == kGalleyText) {
            dtpPageItemTextHelper* text = item->getPageItemTextHelper();
            std::unique_ptr<dtpTOVATextIterator> tags = text ? createTextIterator(*text) : nullptr;
            // Start and end offsets of the object's text in this frame. A run opens at the first
            // tag naming the object and closes at the next tag naming another. With the object
            // tagged at 0, 12 and 75, another object at 40, and the text ending at 90, the runs
            // are 0 to 40 and 75 to 90.
            std::vector<std::pair<std::int32_t, std::int32_t>> runs;
            std::int32_t open = -1;
            while (tags && tags->next() != dtpTOVATextIterator::kNothing) {
                dtpTOVAObjectRef tagged;
                tags->getObjectRefAttributes(L"O", L"OT", tagged);
                // A tag that names no object neither opens nor closes a run.
                if (tagged.fObjectID.empty())
                    continue;
                // Where the tag begins in the story.
                const auto at = static_cast<std::int32_t>(tags->getOffset());
                if (tagged == object) {
                    if (open < 0)
                        open = at;
                    // A key letter may also be part of the running text, without a frame of its
                    // own. It still counts, so that the mount is given a group from the page
                    // template.
                    if (dtpAttribID(*tags).compareAttribID(keyLetter) == 0)
                        fHasKeyLetters = true;
                } else if (open >= 0) {
                    runs.emplace_back(open, at);
                    open = -1;
                }
            }
            // A run that no other object closes reaches to the end of the frame's text.
            if (open >= 0 && text)
                runs.emplace_back(open, text->getTextRange().fFrameEnd);
            // Frames without a run are left out, so an empty map means that the object has no
            // galley text in this document.
            if (!runs.empty())
                fGalleyTextRanges[id] = runs;
        }
    }
}

// The map holds plain pointers that were released into it, so they have to be freed by hand.
dtpFlatPlanHandler::GalleyPickupHandler::~GalleyPickupHandler() { releasePageItemMap(fKeyLetterItems); }

// Mode 0 makes the two overrides below work on the galley frames; mode 1 switches them to the key
// letter items.
bool dtpFlatPlanHandler::GalleyPickupHandler::prepareToMount() {
    if (fGalleyTextRanges.empty()) {
        logMessage(DTP_POS, kLogError, "GalleyPickupHandler::prepareToMount - galley frame not found.");
        return false;
    }
    fMode = 0;
    return performPlaceOfPlaceData(true, 0.0, 0.0);
}

// Supplies the items to copy and the corner from which their offsets are measured. Only the left
// and top of bounds are set, taken from a single item: the one on the lowest spread, then the
// leftmost, then the topmost. An item at left 300 on spread 1 is chosen over one at left 20 on
// spread 2.
void dtpFlatPlanHandler::GalleyPickupHandler::buildItemsToCopy(dtpPageItemSet& items, dtpBounds& bounds,
                                                               std::int32_t&, double&, double&) {
    std::vector<std::unique_ptr<dtpPageItem>> wrapped;
    if (fMode == 1) {
        // New items are created from the IDs because the set takes over what it is given, while
        // the map has to keep its own.
        for (const auto& entry : fKeyLetterItems)
            wrapped.push_back(createPageItemFromIDData(entry.first, -1));
    } else {
        for (const auto& entry : fGalleyTextRanges)
            wrapped.push_back(createPageItemFromIDData(entry.first, -1));
    }
    bool haveOrigin = false;
    std::int32_t originSpread = 0;
    for (auto& item : wrapped) {
        if (!item)
            continue;
        dtpBounds box;
        item->getBounds(box.fLeft, box.fTop, box.fRight, box.fBottom, false, false);
        const std::int32_t spread = item->getSpreadNumber();
        if (!haveOrigin || spread < originSpread ||
            (spread == originSpread && (box.fLeft < bounds.fLeft || (box.fLeft == bounds.fLeft && box.fTop < bounds.fTop)))) {
            bounds.fLeft = box.fLeft;
            bounds.fTop = box.fTop;
            originSpread = spread;
            haveOrigin = true;
        }
        // Ownership passes to the set here; this method frees nothing that it has put in.
        items.insert(item.release());
    }
}

// The base class places the copies first, since the steps here need them in their final position.
// In mode 1 each copy then receives the key letter text. In mode 0 the galley frame is emptied,
// its far corner becomes the place position, and fFixedLocation is set.
bool dtpFlatPlanHandler::GalleyPickupHandler::placeItemsToCopy(std::vector<dtpPageItem*>& copied,
                                                               bool useGivenOffsets, double givenDX, double givenDY) {
    if (!dtpLayoutPlaceHandler::placeItemsToCopy(copied, useGivenOffsets, givenDX, givenDY))
        return false;
    for (dtpPageItem* item : copied) {
        if (!item)
            continue;
        if (fMode == 1) {
            assignKeyLetterValue(*item);
        } else if (item->getPageItemTextHelper()) {
            placeAtFarCorner(*item, *fPlaceData);
            clearText(*item);
            fPlaceData->fFixedLocation = true;
        }
    }
    return true;
}

// Reads the text of the template's key letter and keeps it for the copies made afterwards. All
// children are visited, so with several key letters the last one read stays. A frame without a
// text helper leaves the previous value in place.
void dtpFlatPlanHandler::GalleyPickupHandler::storeKeyletterValue(const dtpPageTemplateNode& node) {
    if (node.fKind != dtpPageTemplateNode::kGroup && node.fFrameType == kKeyLetter) {
        std::unique_ptr<dtpPageItem> item = createPageItemFromIDData(node.fPageItem, -1);
        dtpPageItemTextHelper* text = item ? item->getPageItemTextHelper() : nullptr;
        if (!text) {
            logMessage(DTP_POS, kLogError, "Keyletter frame doesn't have a text helper.");
            return;
        }
        fKeyLetterValue = wholeText(*text);
        return;
    }
    for (const dtpPageTemplateNode& child : node.fChildren)
        storeKeyletterValue(child);
}

// Replaces the text of each key letter in a copied item with the stored value. Groups are taken
// apart member by member, and items of another frame type are left alone.
void dtpFlatPlanHandler::GalleyPickupHandler::assignKeyLetterValue(dtpPageItem& item) {
    if (item.isGroupItem()) {
        forEachMember(item, [&](dtpPageItem& member) { assignKeyLetterValue(member); });
        return;
    }
    if (item.getTOVAPageItemData().fFrameType != kKeyLetter)
        return;
    dtpPageItemTextHelper* text = item.getPageItemTextHelper();
    if (!text) {
        alertError(DTP_POS, "Keyletter frame hasn't got a text helper");
        return;
    }
    const dtpTextRange range = text->getTextRange();
    if (range.fFrameEnd > range.fFrameStart)
        text->deleteText(range.fFrameStart, range.fFrameEnd);
    // The start offset was read before the deletion and still holds, because the deletion begins
    // at that very point.
    text->insertText(fKeyLetterValue, range.fFrameStart, true);
}

// Works in two steps: the key letter items are copied with the value from the page template, then
// the object's galley text is added to the frame on the page. Without a node the first step is
// skipped. If the first step fails, no text is placed.
bool dtpFlatPlanHandler::GalleyPickupHandler::mountKeyLetterGroup(const dtpPageTemplateNode* node) {
    bool result = true;
    if (node) {
        fMode = 1;
        storeKeyletterValue(*node);
        result = performPlaceOfPlaceData(true, 0.0, 0.0);
    }
    static const dtpPageItemIteratorOptions textFrames(true, false, false, false, true, false, true, false, false,
                                                       false);
    for (const auto& [id, runs] : fGalleyTextRanges) {
        std::unique_ptr<dtpPageItem> galley = createPageItemFromIDData(id, -1);
        if (!galley || !galley->getPageItemTextHelper() || !fDestDoc)
            continue;
        const std::wstring layer = galley->getLayerName();
        const std::vector<dtpVersionDetail> versions = galleyFrameVersions(*galley, layer);
        std::unique_ptr<dtpPageItemIterator> iterator = createDocumentItemIterator(textFrames, *fDestDoc);
        while (result && iterator && iterator->next()) {
            std::unique_ptr<dtpPageItem> target = iterator->getPageItem();
            // The receiving frame is recognised by position and layer: it must contain the place
            // position and lie on the layer of the source frame. Versions on different layers thus
            // get their text in different frames, even where these overlap.
            if (!target || !target->getPageItemTextHelper() || target->getLayerName() != layer ||
                !target->isInItemBox(fPlacePosition[0], fPlacePosition[1]))
                continue;
            for (const auto& [start, end] : runs) {
                // The queries of a run are gathered and fetched together before its text is
                // placed, so that the placing need not ask for the objects one at a time.
                dtpQueryHolder queries(*fPlaceData);
                galley->addDBQueryTo(queries, versions, fPlaceData->getCurrentPlaceItem().fObject, start, end);
                dtpObjectRetrievalInterface::instance().prefetchData(queries.takeRequests(), true);
                // A result of 0 counts as a failure. It ends the runs of this frame and, through
                // result, the search in all remaining frames.
                if (target->placeTextFrom(*galley, *fPlaceData, start, end, 0) == 0) {
                    result = false;
                    break;
                }
            }
        }
    }
    // The caches are cleared after success and failure alike, so nothing fetched for this mount is
    // carried into the next.
    dtpObjectRetrievalInterface::instance().clearCaches(false);
    return result;
}

std::vector<dtpVersionDetail> dtpFlatPlanHandler::GalleyPickupHandler::galleyFrameVersions(dtpPageItem& galley,
                                                                                         const std::wstring& layer) {
    // A galley frame's text is read in the version it was placed in (a frame
    // that names none, in the placement's single version): with every layer
    // picked up, that version on the frame's own layer; else the version's
    // own layer mapping.
    std::wstring versionID = galley.getTOVAPageItemData().getVersionID();
    // With several versions in the placement there is no telling which one is meant, so the ID
    // stays empty in that case.
    if (versionID.empty() && fVersionDetails.size() == 1)
        versionID = fVersionDetails.front().fVersionID;
    dtpVersionInterface& service = dtpVersionInterface::instance();
    if (!fPickupAllLayers)
        return service.getMapping({versionID});
    dtpVersionDetail detail = service.getVersionDetail(versionID);
    // The substitute mapping is added only when the version has none: a frame on layer Text gets
    // one entry, for Text, owned by the version itself. Existing mappings are not touched.
    if (detail.fMappings.empty())
        detail.fMappings[layer] =
            dtpVersionDetail::Mapping(layer, detail.fVersionID, detail.fContextID, detail.fWorkspaceID);
    return {detail};
}
