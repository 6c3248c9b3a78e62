// What the place handlers report while an automatic pagination mounts: where
// each object really landed (page, column, split or not, its page items).
#include "logic/placement/dtpAutoPlaceHandler2.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/data/dtpPageItemIDData.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemHelper.h"
#include "logic/place/dtpMount.h"
#include "logic/place/dtpPlaceDataBalance.h"
#include "logic/model/dtpTemplateItem.h"
#include "logic/placement/dtpAutoPlaceHandler2Support.h"
#include "logic/placement/dtpPlaceHandler.h"
#include "logic/tags/dtpPageItemIterator.h"

#include <algorithm>
#include <utility>
#include <limits>

using namespace autopage;

namespace {

void trace(const char* name) { logMessageInCategory(DTP_POS, kLogFinest, kTrace, "dtpAutoPlaceHandler2::%s()", name); }

// The part number of a new split record: one above the last record that is
// not a continuation; 0 when there is none.
std::int32_t nextPartNumber(const std::vector<dtpPlaceData::PositionData>& records, bool& found) {
    // Both callers read this flag. The split report ignores it and uses the number, while the
    // completed report drops the number and keeps just the flag.
    found = false;
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        if (!it->fContinued) {
            found = true;
            return it->fPartCount + 1;
        }
    return 0;
}

// Pages are absolute indexes, while the balance pages count from fFirstBalancePage: with a first
// balance page of 4, page 6 is entry 2. A page before or beyond the balanced range gives null, so
// callers must test the result. The pointer leads into fPlaceData itself, which is why both
// callers finish reading it before they add a new record.
const std::vector<dtpPlaceData::PositionData>* recordsOfPage(dtpPlaceData& data, std::int64_t page) {
    const std::int64_t index = page - data.fFirstBalancePage;
    if (index < 0 || index >= static_cast<std::int64_t>(data.fBalancePages.size()))
        return nullptr;
    return &data.fBalancePages[static_cast<std::size_t>(index)].fPositions;
}

}  // namespace

void dtpAutoPlaceHandler2::update(Subject* subject) {
    dtpTOVALogicEvent& events = dtpTOVALogicEvent::instance();
    // Just the logic event singleton is handled; the kind of event is then read from that object,
    // not from the subject passed in. Kinds without a case are ignored.
    if (subject != &events)
        return;
    switch (events.fEventKind) {
    case dtpTOVALogicEvent::kAfterAddPage: handleAfterAddPageEvent(); break;
    case dtpTOVALogicEvent::kAfterMount: handleAfterMountEvent(); break;
    case dtpTOVALogicEvent::kCompletedMountItems: handleCompletedMountItemsEvent(); break;
    case dtpTOVALogicEvent::kAfterRelocateMountItems: handleAfterRelocateMountItemsEvent(); break;
    case dtpTOVALogicEvent::kSplitMountedItem: handleSplitMountedItemEvent(); break;
    case dtpTOVALogicEvent::kBeforeCopyTemplateToDestination: handleBeforeCopyTemplateToDesinationEvent(); break;
    default: break;
    }
}

// Prepares fPlaceData for the next object: the object itself, its fixed location if it has one,
// and the gaps, which depend on the gap left by the previous call. An empty info.fObject falls
// back to the section item.
void dtpAutoPlaceHandler2::setPlaceData(const dtpMount::Info& info, const dtpTOVAObjectRef& sectionItem,
                                        bool skipLocation, std::int32_t justifyMode) {
    fPlaceData.clearPlaceItems();
    fPlaceData.addObjectPlace(info.fObject.isEmpty() ? sectionItem : info.fObject);
    fPlaceData.fOverrideDefaultTemplate = true;
    // Positions 1 to 7 count as fixed, anything else as flowing. skipLocation suppresses just the
    // move to that position; fFixedLocation is set below all the same.
    const bool fixed = info.fMountPosition >= 1 && info.fMountPosition <= 7;
    if (!skipLocation && fixed) {
        // Read before ensurePlaceLocation, so that justify gets the page index as it stood before
        // that call.
        const std::int32_t before = fPageIndex;
        if (ensurePlaceLocation(info.fMountPosition) && justifyMode != 0)
            justify(before, justifyMode);
    }
    fPlaceData.fFixedLocation = fixed;
    dtpDocumentHelper* helper = fTargetDoc->getDocumentHelper();
    // Gaps arrive in millimetres. Without a document helper the value passes through unconverted.
    const auto points = [helper](double millimetres) {
        return helper ? helper->convertMillimetresToPoints(millimetres) : millimetres;
    };
    // The value -1.0 means that no gap has been noted yet, and fPreMountGapAdjust is then left
    // untouched. This block must run before fPreviousGap is overwritten below, since it compares
    // against the gap of the object before.
    if (fPreviousGap != -1.0) {
        double adjust = 0.0;
        switch (info.fGapCalcOverride) {
        case 0: adjust = info.fOverrideGap; break;
        // Mode 1 lets the override shrink the gap, mode 2 lets it grow. With a previous gap of 5,
        // an override of 3 gives -2 in mode 1 and 0 in mode 2; an override of 8 gives 0 in mode 1
        // and 3 in mode 2.
        case 1: adjust = info.fOverrideGap < fPreviousGap ? info.fOverrideGap - fPreviousGap : 0.0; break;
        case 2: adjust = fPreviousGap < info.fOverrideGap ? info.fOverrideGap - fPreviousGap : 0.0; break;
        default: break;
        }
        fPlaceData.fPreMountGapAdjust = points(adjust);
    }
    if (info.fMountGap > 0.0) {
        fPlaceData.fMultiPlaceGap = points(info.fMountGap);
        // Kept in millimetres although fMultiPlaceGap holds the converted value, because the next
        // call compares it with fOverrideGap before conversion.
        fPreviousGap = info.fMountGap;
    } else {
        fPlaceData.fMultiPlaceGap = getTOVAAppDataHolder().fMultiPlaceGap;
        fPreviousGap = getTOVAAppDataHolder().fMultiPlaceGap;
    }
    fPlaceData.fColumnModel = info.fColumnHandlingModel;
    fPlaceData.fBalanceGap = info.fBalanceGap;
}

// Enters the item in fMountRecord and then takes its page off fEndPages, since a page that has
// received an item no longer counts as a saved end. Called for split items and for each completed
// item that has a page item.
void dtpAutoPlaceHandler2::recordMountedItem(const dtpPageItem* item, bool balancing) {
    dtpDocumentHelper* helper = fTargetDoc->getDocumentHelper();
    // Recording only reads the document: the page index it read still holds.
    std::optional<std::int32_t> pageRead;
    const bool clash = fMountRecord.recordItem(item, balancing, helper ? helper->getNumPages() : 0, &pageRead);
    // A clash matters just when an actual document is given and a reflow boundary page is set. The
    // flag is raised here and never lowered here.
    if (clash && !fParams.actualDocID.empty() && fParams.reflowBoundaryPage > 0)
        fOtherObjectInMountArea = true;
    if (!item || !item->getPageItemHelper())
        return;
    // Uses the page index that recordItem already read, and asks the item's helper when it
    // delivered none.
    const std::int64_t page = pageRead ? *pageRead : item->getPageItemHelper()->getPageIndex();
    const auto found = std::find(fEndPages.begin(), fEndPages.end(), page);
    if (found != fEndPages.end()) {
        logMessageInCategory(DTP_POS, kLogDebug, kCategory, "Found save pos for recorded item page index %d, removing\n",
                             static_cast<int>(page));
        // Erasing one entry is enough, because handleAfterAddPageEvent looks for a page before it
        // adds it and so keeps the list free of duplicates.
        fEndPages.erase(found);
    }
}

void dtpAutoPlaceHandler2::extendPageSections(std::int64_t pageIndex) {
    // The list only grows: pages that already have an entry keep the section they were given
    // first. With 3 entries and page index 5, it is resized to 6, and entries 3, 4 and 5 receive
    // the current section.
    if (fCurrentSectionData.firstSection || pageIndex < static_cast<std::int64_t>(fPageSections.size()))
        return;
    // A page keeps its section's name and IDs; the section's object list is
    // read from the current section only, so the pages do not each copy it.
    struct Lend {
        // The section reference must stay declared before items, whose initialiser uses it. The
        // destructor puts the object list back on leaving the function, even if the resize throws.
        SectionData& section;
        std::vector<dtpTOVAObjectRef> items = std::exchange(section.items, {});
        ~Lend() { section.items = std::move(items); }
    } lend{fCurrentSectionData};
    fPageSections.resize(static_cast<std::size_t>(pageIndex) + 1, fCurrentSectionData);
}

void dtpAutoPlaceHandler2::handleBeforeCopyTemplateToDesinationEvent() {
    trace("handleBeforeCopyTemplateToDesinationEvent");
    dtpPlaceHandler* handler = dtpTOVALogicEvent::instance().getPlaceHandler();
    if (!handler || !handler->fDestDocHelper)
        return;
    // Built once, on the first call, and shared by later ones.
    static const dtpPageItemIteratorOptions options = getDefaultIteratorOptions();
    // Only the items' bounds are read: the helper need not make a page item
    // for each of them.
    dtpPagePlaceData& usage = handler->fPagePlaceData;
    const bool walked = handler->fDestDocHelper->forEachItemBoundsOnPage(
        options, static_cast<std::int32_t>(usage.fPageIndex),
        [&usage](double left, double top, double right, double bottom) {
            // Without columns there is nothing to charge the box to, so the item is passed over
            // while the walk goes on.
            if (!usage.fColumns.empty())
                usage.addBoxUsage(left, top, right, bottom);
        });
    if (!walked)
        logMessage(DTP_POS, kLogError, "Problem with iterator creation.\n");
}

void dtpAutoPlaceHandler2::handleAfterAddPageEvent() {
    trace("handleAfterAddPageEvent");
    dtpDocumentHelper* helper = fTargetDoc->getDocumentHelper();
    if (!helper)
        return;
    // The new page is taken to be the last one, index n - 1.
    const std::int32_t n = helper->getNumPages();
    applyPubTemplateToPage(n - 1);
    // State 2 means that an item of the running mount has already been reported as split or
    // completed. A page added then belongs to that mount and is not saved as an end page.
    if (fMountState < 2) {
        logMessage(DTP_POS, kLogDebug, "New page while not mounting %d (save %d)\n", n - 1,
                   fEndPages.empty() ? 0 : 1);
        if (!fPlaceIntoDocument && !fNestedMountDone) {
            // d becomes the highest saved end page before the new one, or 0 if there is none. For
            // new page 7 with saved pages 2 and 4, d is 4 and the distance 3: the page is saved if
            // minPages is 3 but not if it is 4, unless fStop is set.
            std::int64_t d = 0;
            for (std::int64_t end : fEndPages)
                if (end < n - 1)
                    d = std::max(d, end);
            if ((n - 1 - d >= fCurrentSectionData.minPages || fStop) &&
                std::find(fEndPages.begin(), fEndPages.end(), n - 1) == fEndPages.end())
                fEndPages.push_back(n - 1);
        }
    }
    if (!fParams.beforePageInternalID.empty()) {
        helper->insertPages(1, n - 1);
        // The page count is asked again because n was read before the insertion.
        applyPubTemplateToPage(helper->getNumPages() - 1);
    }
}

void dtpAutoPlaceHandler2::handleSplitMountedItemEvent() {
    trace("handleSplitMountedItemEvent");
    dtpTOVALogicEvent& events = dtpTOVALogicEvent::instance();
    dtpPageItem* item = events.getPageItem();
    if (!item)
        return;
    // Set before anything else is reported for this mount, so that pages added from here on are
    // not saved as end pages and handleCompletedMountItemsEvent does not flag the column or page
    // where the rest lands as a change.
    fMountState = 2;
    recordMountedItem(item, fPlaceData.fBalancing);
    if (dtpPlaceHandler* handler = events.getPlaceHandler())
        extendPageSections(handler->fPagePlaceData.fPageIndex);
    // Position records are kept for column model 3 alone; the other models are done at this point.
    if (fPlaceData.fColumnModel != 3 || !item->getPageItemHelper())
        return;
    const std::int64_t page = item->getPageItemHelper()->getPageIndex();
    bool found = false;
    const auto* records = recordsOfPage(fPlaceData, page);
    dtpPlaceData::PositionData record;
    // Split records are marked as continued below, so nextPartNumber skips them: if the last
    // record that is not continued has part 0, this split gets 1, and a further split behind it
    // gets 1 again.
    record.fPartCount = records ? nextPartNumber(*records, found) : 0;
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    item->getBounds(left, top, right, bottom, false, false);
    record.fX = left;
    record.fY = top;
    // The extent is a width, whereas fLimit is the absolute bottom edge: an item from left 50 to
    // right 250 gives an extent of 200.
    record.fExtent = right - left;
    record.fLimit = bottom;
    record.fContinued = true;
    record.fSplit = true;
    record.fSection = fPlaceData.fSectionObjectID;
    record.fObject = fPlaceData.getCurrentPlaceItem().fObject;
    record.fAutopageMountObject = fPlaceData.fAutopageMountObject;
    record.fMountSource = fPlaceData.fMountSource;
    if (item->getPageItemHelper())
        record.fItems.insert(item->getPageItemHelper()->getItemIDData());
    fPlaceData.addLastPlacedPositionData(page, record);
}

void dtpAutoPlaceHandler2::handleCompletedMountItemsEvent() {
    trace("handleCompletedMountItemsEvent");
    dtpTOVALogicEvent& events = dtpTOVALogicEvent::instance();
    dtpTOVALogicEvent::MountItems* items = events.getMountItems();
    // A pass that finished nothing (the module goes on whole to another
    // column or page) completes no mount: the move is still to be seen.
    if (!items || items->empty())
        return;
    // Every item is recorded before the balance record is built, whatever the column model.
    for (dtpTemplateItem* item : *items)
        if (item && item->fPageItem)
            recordMountedItem(item->fPageItem.get(), fPlaceData.fBalancing);
    if (fPlaceData.fColumnModel == 3) {
        dtpPlaceData::PositionData record;
        // Starts from an inverted box, so the first item's bounds replace all four values and
        // later items widen it.
        double left = std::numeric_limits<double>::max(), top = left;
        double right = -left, bottom = -left;
        std::int64_t page = -1;
        for (dtpTemplateItem* item : *items) {
            dtpPageItem* pageItem = item ? item->fPageItem.get() : nullptr;
            if (!pageItem || !pageItem->getPageItemHelper())
                continue;
            double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
            pageItem->getBounds(l, t, r, b, false, false);
            left = std::min(left, l);
            top = std::min(top, t);
            right = std::max(right, r);
            bottom = std::max(bottom, b);
            // The first usable item decides under which page the whole record is filed. If none is
            // usable, page stays -1 and no record is added.
            if (page < 0)
                page = pageItem->getPageItemHelper()->getPageIndex();
            record.fItems.insert(pageItem->getPageItemHelper()->getItemIDData());
        }
        if (page >= 0) {
            bool found = false;
            const auto* records = recordsOfPage(fPlaceData, page);
            if (records)
                nextPartNumber(*records, found);
            // True once the page holds a record that is not continued. With three whole modules on
            // a page, the first finds none and gets false, the second gets true, and the third
            // then sees a last record marked split; that is why the object and section are
            // compared below as well.
            record.fSplit = found;
            record.fPartCount = 0;
            record.fX = left;
            record.fY = top;
            record.fExtent = right - left;
            record.fLimit = bottom;
            // Continued only after a split part of this same object: a run of
            // whole modules would otherwise count as continued from its third
            // module on, and no column would ever be balanced on its own.
            record.fContinued = records && !records->empty() && records->back().fSplit &&
                                records->back().fAutopageMountObject == fPlaceData.fAutopageMountObject &&
                                records->back().fSection == fPlaceData.fSectionObjectID;
            record.fSection = fPlaceData.fSectionObjectID;
            record.fObject = fPlaceData.getCurrentPlaceItem().fObject;
            record.fAutopageMountObject = fPlaceData.fAutopageMountObject;
            record.fMountSource = fPlaceData.fMountSource;
            fPlaceData.addLastPlacedPositionData(page, record);
        }
    }
    dtpPlaceHandler* handler = events.getPlaceHandler();
    // A move is looked for just at the first report of a mount. After a split the state is already
    // 2, and the split handler has extended the page sections itself.
    if (handler && fMountState != 2) {
        const std::int64_t page = handler->fPagePlaceData.fPageIndex;
        const std::int64_t column = static_cast<std::int64_t>(handler->fColumnIndex);
        if (page == fPageIndex) {
            if (column != fColumn) {
                // The first column change after balancing has finished is a result of that
                // balancing, so the column is adopted without being flagged.
                if (fBalanceJustFinished) {
                    fBalanceJustFinished = false;
                    fColumn = column;
                } else {
                    // While balancing, the column is followed silently. Otherwise fColumn keeps
                    // its old value and the flag announces the change.
                    if (fPlaceData.fBalancing)
                        fColumn = column;
                    else
                        fColumnChanged = true;
                    fChangedPageIndex = page;
                }
            }
        } else {
            // fPageIndex is not updated here; the new page is handed on through fChangedPageIndex.
            fPageChanged = true;
            fChangedPageIndex = page;
        }
        extendPageSections(page);
    }
    // Must come after the test above, which relies on the state from before this report.
    fMountState = 2;
}

// Follows items that were moved to another column or page. The position is updated in any case,
// but the change flags are raised only if nothing of this mount was reported before.
void dtpAutoPlaceHandler2::handleAfterRelocateMountItemsEvent() {
    trace("handleAfterRelocateMountItemsEvent");
    dtpPlaceHandler* handler = dtpTOVALogicEvent::instance().getPlaceHandler();
    if (!handler)
        return;
    const std::int32_t page = static_cast<std::int32_t>(handler->fPagePlaceData.fPageIndex);
    const std::int64_t column = static_cast<std::int64_t>(handler->fColumnIndex);
    if (page == fPageIndex) {
        if (column != fColumn) {
            fColumn = column;
            // Counting restarts at 1 because the moved items already stand in the new column;
            // handleAfterMountEvent restarts at 0, as nothing has been placed there yet.
            fNthInColumn = 1;
            fChangedPageIndex = page;
            if (fMountState != 2 && !fPlaceData.fBalancing)
                fColumnChanged = true;
        }
        return;
    }
    setDestDocPageID(page);
    fColumn = column;
    fNthInColumn = 1;
    fNthOnPage = 1;
    if (fMountState != 2) {
        fPageChanged = true;
        fChangedPageIndex = fPageIndex;
    }
}

void dtpAutoPlaceHandler2::handleAfterMountEvent() {
    trace("handleAfterMountEvent");
    // Ends the mount even when there is no place handler, so the next one starts with a clean
    // state.
    fMountState = 0;
    dtpPlaceHandler* handler = dtpTOVALogicEvent::instance().getPlaceHandler();
    if (!handler)
        return;
    dtpDocumentHelper* helper = fTargetDoc->getDocumentHelper();
    if (fPlaceData.fColumnModel == 3 && helper) {
        dtpPagePlaceData columns;
        readColumnsAtPoint(columns, fPlaceData.fPlaceX, fPlaceData.fPlaceY, false);
        const dtpPagePlaceData& templateColumns = fPlaceData.fPagePlaceData[0];
        if (!columns.fColumns.empty() && !templateColumns.fColumns.empty() &&
            !columns.hasSameColumnLayout(templateColumns)) {
            // The first test guards the lookup in fPages. A page without recorded items can take
            // over the template's columns as they are.
            if (!fMountRecord.holdsItemsFrom(static_cast<std::int32_t>(columns.fPageIndex)) ||
                fMountRecord.fPages[static_cast<std::int32_t>(columns.fPageIndex)].empty()) {
                helper->setColumns(static_cast<std::int32_t>(columns.fPageIndex), templateColumns);
            } else if (columns.fPageBottom > fPlaceData.fPlaceY + 0.001) {
                // Items already stand on this page, so the template's columns are set for the rest
                // of it only. With a place position of 300 and a page bottom of 800, each column
                // runs from 300.001 to 800; when no room is left below, the columns stay as they
                // are.
                dtpPagePlaceData lower = templateColumns;
                for (std::size_t i = 0; i < lower.fColumns.size(); ++i) {
                    lower.setColumnTop(i, fPlaceData.fPlaceY + 0.001);
                    lower.setColumnBottom(i, columns.fPageBottom);
                }
                helper->setColumns(static_cast<std::int32_t>(columns.fPageIndex), lower);
            }
            logMessageInCategory(DTP_POS, kLogDebug, kBalancing, "CHANGE PAGE COLUMN MODEL -> (%d) columns",
                                 static_cast<int>(templateColumns.fColumns.size()));
        }
    }
    // Saved and set again afterwards, so that the search for the next active column leaves the
    // place position unchanged.
    const double x = fPlaceData.fPlaceX, y = fPlaceData.fPlaceY;
    handler->getNextActiveColumnData(false, !fPlaceData.fBalancing, y, -1.0);
    fPlaceData.setPlacePosition(x, y);
    const std::int32_t page = static_cast<std::int32_t>(handler->fPagePlaceData.fPageIndex);
    const std::int64_t column = static_cast<std::int64_t>(handler->fColumnIndex);
    if (page == fPageIndex) {
        if (column != fColumn) {
            fColumn = column;
            // Zero, because the next object will be the first in this column.
            fNthInColumn = 0;
            if (!fPlaceData.fBalancing)
                fNewColumnAfterMount = true;
        }
        return;
    }
    // Kept for the log message, since setDestDocPageID comes before it.
    const std::int32_t before = fPageIndex;
    setDestDocPageID(page);
    fColumn = column;
    fNthInColumn = 0;
    fNthOnPage = 0;
    fNewPageAfterMount = true;
    logMessageInCategory(DTP_POS, kLogDebug, kCategory, "New page after mount %d vs %d\n", page, before);
    // Runs after the switch to the new page and removes pages from there on if no recorded items
    // are held from it. When an actual document is given, an entry for the page in fPages is
    // enough to keep it, and the last test avoids deleting beyond the end of the document.
    if (helper && !fMountRecord.holdsItemsFrom(fPageIndex) &&
        !(!fParams.actualDocID.empty() && fMountRecord.fPages.count(fPageIndex)) && fPageIndex < helper->getNumPages())
        helper->deletePages(fPageIndex, -1, nullptr, nullptr, 0);
}
