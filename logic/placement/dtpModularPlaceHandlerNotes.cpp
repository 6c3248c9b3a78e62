// Continuation notes: frames from a separate notes document that mark where
// a split object is cut (frame type 8, in the column it leaves) and where it
// goes on (frame type 9, in the column it continues in).

#include "logic/placement/dtpModularPlaceHandler.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPagePlaceDataItems.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/model/dtpTemplateItem.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemIterator.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>

namespace {

// Puts note frames into the destination on both sides of a cut and keeps the place end, column
// bottom and used space in step with them. addBeforeSplitNotes runs before the split and reserves
// room by raising the end; settleBeforeSplitNotes runs after it and keeps, shifts or destroys what
// was copied. addAfterSplitNotes pushes fPlaceY below the notes that open the continuation. Both
// sides get their frames from addContinuationNotes, and all of them work on the column that
// fPagePlaceData and fColumnIndex describe at the time of the call.
const char* const kNotesCategory = "ContinuationNotes";

// Starts inverted, so the first measured item replaces both values. With nothing measured, bottom
// stays at the lowest double and loses any std::max against a real coordinate, which the callers
// rely on for empty lists.
struct Edges {
    double top = std::numeric_limits<double>::max();
    double bottom = std::numeric_limits<double>::lowest();
};

Edges edgesOf(const dtpTemplateItemList& items) {
    Edges edges;
    for (const dtpTemplateItem* item : items) {
        double l = 0, t = 0, r = 0, b = 0;
        const dtpPageItem* measured = item->getRoomItem();
        if (measured && measured->getBounds(l, t, r, b, false, false)) {
            edges.top = std::min(edges.top, t);
            edges.bottom = std::max(edges.bottom, b);
        }
    }
    return edges;
}

std::wstring layerOf(const dtpTemplateItem* item) {
    return item->fPageItem ? item->fPageItem->getLayerName() : std::wstring();
}

// Destroys the page item as well as the wrapper. Notes that are to stay on the page go through
// releaseTemplateItemList instead.
void destroyNote(dtpTemplateItem* note) {
    if (note->fPageItem)
        note->fPageItem->destroy();
    delete note;
}

}  // namespace

void dtpModularPlaceHandler::moveNotes(const dtpTemplateItemList& notes, double shift) {
    std::set<dtpPageItem*> movable;
    for (dtpTemplateItem* note : notes)
        if (note->fPageItem && note->fPageItem->canMove())
            movable.insert(note->fPageItem.get());
    if (!movable.empty() && fDestDocHelper)
        fDestDocHelper->moveItems(static_cast<std::int32_t>(fPagePlaceData.fPageIndex), movable, shift, 0.0);
}

void dtpModularPlaceHandler::addBeforeSplitNotes(double& placeEnd, const dtpTemplateItemList& items,
                                                 dtpTemplateItemList& notes, double& notesTop) {
    // Notes are copied just when some item reaches past placeEnd. On this return and the next one,
    // placeEnd, notesTop and the column bottom keep their values.
    const Edges reach = edgesOf(items);
    if (!(std::max(placeEnd, reach.bottom) > placeEnd))
        return;
    addContinuationNotes(8, notes, items);
    if (notes.empty())
        return;
    const Edges edges = edgesOf(notes);
    notesTop = edges.top;
    // At position 1 the notes are pushed down until their lowest edge sits on the place end. With
    // placeEnd 700 and notes from 640 to 660 the shift is 40, and notesTop becomes 680.
    if (fPlaceData->fContinuationNotesPosition == 1 && edges.bottom < placeEnd) {
        const double shift = placeEnd - edges.bottom;
        moveNotes(notes, shift);
        notesTop += shift;
    }
    // The split has to happen above the notes, so the place end and the column bottom are pulled
    // up together, in the example to 680.
    if (notesTop < placeEnd) {
        placeEnd = notesTop;
        fPagePlaceData.setColumnBottom(fColumnIndex, notesTop);
    }
}

void dtpModularPlaceHandler::settleBeforeSplitNotes(const dtpTemplateItemList& items,
                                                    const dtpTemplateItemList& doneItems,
                                                    const dtpTemplateItemList& splitItems, dtpTemplateItemList& notes,
                                                    double notesTop, double placeEnd, bool& notesAdded) {
    // With no split item, a cut means that some items but not the whole list are done. If none or
    // all are done, the object is not interrupted here and the notes copied in advance go away.
    const bool cut = !splitItems.empty() || (!doneItems.empty() && doneItems.size() < items.size());
    if (!cut) {
        logMessageInCategory(DTP_POS, kLogDebug, kNotesCategory, "Deleting %d unnecessary continuation notes",
                             static_cast<int>(notes.size()));
        for (dtpTemplateItem* note : notes)
            destroyNote(note);
        notes.clear();
        return;
    }
    // Reports the cut itself, even if no type 8 frame was found, so that a caller such as
    // resplitRemainingMountItems still asks for the type 9 notes.
    notesAdded = true;
    if (notes.empty()) {
        logMessageInCategory(DTP_POS, kLogDebug, kNotesCategory, "No before split notes found\n");
        return;
    }
    // The notes follow the content to where it really ended: with notesTop 680 and placeEnd 650
    // they move up by 30. Without split items a finished item may reach below placeEnd, and then
    // its bottom counts, so that the notes do not cover it.
    if (fPlaceData->fContinuationNotesPosition == 1) {
        double bottom = placeEnd;
        if (splitItems.empty())
            bottom = std::max(placeEnd, edgesOf(doneItems).bottom);
        if (bottom != notesTop)
            moveNotes(notes, bottom - notesTop);
    }
    // A layer keeps its notes only while something of it goes on.
    std::map<std::wstring, int> remaining;
    // Counts per layer the items less the finished ones. getRemoveItems lists an item with a part
    // left over in splitItems and not as done, so it still counts here. With three items on a
    // layer and two done, one remains and the notes of that layer stay.
    for (const dtpTemplateItem* item : items)
        ++remaining[layerOf(item)];
    for (const dtpTemplateItem* done : doneItems)
        --remaining[layerOf(done)];
    for (auto it = notes.begin(); it != notes.end();) {
        if (remaining[layerOf(*it)] > 0) {
            ++it;
            continue;
        }
        destroyNote(*it);
        it = notes.erase(it);
    }
    addNotesUsedSpace(notes);
}

void dtpModularPlaceHandler::addAfterSplitNotes(const dtpTemplateItemList& items) {
    dtpTemplateItemList notes;
    addContinuationNotes(9, notes, items);
    std::vector<const dtpPageItem*> used;
    for (const dtpTemplateItem* note : notes) {
        double l = 0, t = 0, r = 0, b = 0;
        // Ends at the lowest note and does not move the position up: from fPlaceY 50, notes ending
        // at 62 and 58 give 62, while a note ending at 45 leaves 50.
        if (note->fPageItem && note->fPageItem->getBounds(l, t, r, b, false, false) && b > fPlaceData->fPlaceY)
            fPlaceData->fPlaceY = b;
        if (note->fPageItem)
            used.push_back(note->fPageItem.get());
    }
    dtpPagePlaceDataItems::addUsedSpace(fPagePlaceData, used);
    releaseTemplateItemList(notes);
}

void dtpModularPlaceHandler::addNotesUsedSpace(dtpTemplateItemList& notes) {
    std::vector<const dtpPageItem*> used;
    for (const dtpTemplateItem* note : notes)
        if (note->fPageItem)
            used.push_back(note->fPageItem.get());
    dtpPagePlaceDataItems::addUsedSpace(fPagePlaceData, used);
    for (const dtpTemplateItem* note : notes)
        if (note->fPageItem)
            addItemUsage(note->fPageItem.get());
    // The frames stay in the document while the wrappers go, so this has to follow the uses of the
    // raw pointers above. The caller's list is empty afterwards.
    releaseTemplateItemList(notes);
}

void dtpModularPlaceHandler::addContinuationNotes(std::int32_t frameType, dtpTemplateItemList& notes,
                                                  const dtpTemplateItemList& items) {
    dtpDocument* notesDoc = fPlaceData->fContinuationNotesDocument;
    if ((frameType != 8 && frameType != 9) || items.empty() || !notesDoc || !notesDoc->getDocumentHelper() ||
        !fDestDocHelper)
        return;
    std::unique_ptr<dtpDocumentHelper> searchHelper = notesDoc->getDocumentHelper()->clone();
    std::unique_ptr<dtpDocumentHelper> copyHelper = notesDoc->getDocumentHelper()->clone();
    if (!searchHelper || !copyHelper)
        return;
    // The spread number is one-based and the walk's index zero-based: number 2 takes items with
    // index 1 and stops at index 2, which rests on spreads coming in ascending order.
    const std::int32_t notesSpread = fPlaceData->fContinuationNotesSpreadNo;
    std::set<std::wstring> layers;
    for (const dtpTemplateItem* item : items)
        if (item->fPageItem)
            layers.insert(item->fPageItem->getLayerName());

    std::map<std::int32_t, dtpPagePlaceData> notesPages;
    dtpPageItemList kept;
    if (std::unique_ptr<dtpPageItemIterator> walk = createDocumentItemIterator(spreadItemOptions(), *notesDoc)) {
        while (walk->next()) {
            if (walk->getSpreadIndex() > notesSpread - 1)
                break;
            std::unique_ptr<dtpPageItem> item = walk->getPageItem();
            if (!item || walk->getSpreadIndex() != notesSpread - 1)
                continue;
            const std::int32_t pageIndex = walk->getPageIndex();
            auto page = notesPages.find(pageIndex);
            if (page == notesPages.end()) {
                page = notesPages.emplace(pageIndex, dtpPagePlaceData()).first;
                searchHelper->getColumnData(page->second, pageIndex, false, {});
            }
            // The column test uses the notes page's own columns with the destination's column
            // index, and the page must be on the same side. Column data is read once per notes
            // page and reused for its other items.
            if (page->second.fLeftPage == fPagePlaceData.fLeftPage &&
                item->getTOVAPageItemData().fFrameType == frameType && layers.count(item->getLayerName()) &&
                dtpPagePlaceDataItems::isItemInColumn(page->second, item.get(), fColumnIndex))
                kept.push_back(std::move(item));
        }
    }
    if (kept.empty())
        return;

    const std::set<std::wstring> notesLayers = copyHelper->getLayers(false);
    const std::vector<dtpVersionDetail> versions = getVersionMapping();
    dtpLayerMapping mappings = buildVersionMappingSets(versions, notesLayers);
    for (const std::wstring& layer : notesLayers)
        if (!mappings.count(layer))
            mappings[layer] = {layer};

    // sources points into kept, so kept may be cleared only after the copy.
    dtpPageItemSet sources;
    for (const auto& item : kept)
        sources.insert(item.get());
    dtpPageItemList copies;
    copyHelper->copyToDestination(static_cast<std::int32_t>(fPagePlaceData.fPageIndex), sources, *fDestDocHelper,
                                  mappings, copies, 0.0, 0.0);
    logMessageInCategory(DTP_POS, kLogDebug, kNotesCategory, "Copied %d continuation notes (pFrameType=%d)",
                         static_cast<int>(copies.size()), frameType);
    kept.clear();

    std::vector<dtpPageItem*> placed;
    for (const auto& copy : copies)
        placed.push_back(copy.get());
    // Marking works on raw pointers and comes before the next loop moves the copies into new
    // template items, which the caller then has to release or destroy.
    fDestDoc->markPlacedItems(*fPlaceData, placed, versions);
    for (auto it = copies.rbegin(); it != copies.rend(); ++it)
        notes.push_back(new dtpTemplateItem(std::move(*it), nullptr));
    // The sort is stable, so notes that compare equal keep the reversed copy order made by the
    // loop above.
    std::stable_sort(notes.begin(), notes.end(),
                     [](const dtpTemplateItem* a, const dtpTemplateItem* b) { return topLeftCompare(*a, *b); });
    dtpObjectRetrievalInterface& retrieval = dtpObjectRetrievalInterface::instance();
    // The former setting is remembered and put back, so applying the notes does not change how
    // later prefetches treat the caches.
    const bool clearing = retrieval.setClearCachesOnPrefetch(false);
    applyToTemplate(notes, fPagePlaceData.fPageBottom);
    retrieval.setClearCachesOnPrefetch(clearing);
}
