// Minimum split sizes of automatic pagination: every pass of a mount records
// where it started; an object whose last part came out shorter than the
// server asks is rolled back to the start of its second-to-last part and that
// part is placed again with a lower end until the last part is tall enough.

#include "logic/placement/dtpModularPlaceHandler.h"

#include "logic/core/dtpLog.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/events/dtpTOVALogicEvent.h"
#include "logic/place/dtpMount.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/place/dtpPlaceDataBalance.h"
#include "logic/model/dtpTemplateItem.h"
#include "logic/placement/dtpAutopageSequence.h"
#include "logic/placement/dtpLayoutPlaceHandler.h"

#include <algorithm>
#include <limits>

namespace {

// Repairs a mount whose last part came out too short, using a record of where each pass began.
// saveStateBeforeRemoveDoneItems appends the records; once nothing is left to place,
// resplitRemainingMountItems rolls the document back to the second-to-last one and repeats that
// part with rebuilt items and a separate handler, shortening the column further after each failed
// attempt. The records and fResplitting live in the current dtpAutopageSequence, and the flag
// keeps repeated passes from recording or starting a resplit themselves. This constant bounds the
// attempts.
constexpr int kMaxResplitAttempts = 1000;

// Smallest top and largest bottom of the page items; false when none answers.
bool extentOf(const dtpTemplateItemList& items, double& top, double& bottom, bool withChildren) {
    // When nothing was measured, top and bottom keep their inverted start values, so callers must
    // look at the answer first. Children are measured one level deep.
    bool seen = false;
    top = std::numeric_limits<double>::max();
    bottom = std::numeric_limits<double>::lowest();
    auto take = [&](const dtpPageItem& pageItem) {
        double l = 0, t = 0, r = 0, b = 0;
        if (!pageItem.getBounds(l, t, r, b, false, false))
            return;
        top = std::min(top, t);
        bottom = std::max(bottom, b);
        seen = true;
    };
    for (const dtpTemplateItem* item : items) {
        if (!item->fPageItem)
            continue;
        take(*item->fPageItem);
        if (withChildren)
            for (const auto& child : item->fChildren)
                if (child->fPageItem)
                    take(*child->fPageItem);
    }
    return seen;
}

}  // namespace

void dtpModularPlaceHandler::saveStateBeforeRemoveDoneItems(const dtpTemplateItemList& items) {
    dtpAutopageSequence* sequence = dtpAutopageSequence::getCurrent();
    // Mounts without a minimum last part are not recorded. During a resplit the list must not grow
    // either, because the target record has already been taken from its end.
    if (!sequence || !sequence->fCurrentMountInfo || !(sequence->fCurrentMountInfo->fMinLastSplitSize > 0) ||
        sequence->fResplitting)
        return;
    double top = 0, bottom = 0;
    if (!extentOf(items, top, bottom, true))
        return;
    splitRecord record;
    record.fPageIndex = fPagePlaceData.fPageIndex;
    record.fColumnIndex = static_cast<std::int64_t>(fColumnIndex);
    record.fUndoMark = sequence->setMark();
    // Height of what is still to be placed when the pass starts. For the final pass this is the
    // height of the last part, which the resplit compares with the minimum.
    record.fHeight = bottom - top;
    for (const dtpTemplateItem* item : items)
        if (item->fPageItem)
            record.fSavedStates.push_back(item->saveState());
    sequence->fSplitRecords.push_back(std::move(record));
    const splitRecord& taken = sequence->fSplitRecords.back();
    logMessageInCategory(DTP_POS, kLogDebug, "minSplitSize", "record %d for object %ls, page %d, col %d, height %f",
                         static_cast<int>(sequence->fSplitRecords.size()),
                         fPlaceData->getCurrentPlaceItem().fObject.fObjectID.c_str(),
                         static_cast<int>(taken.fPageIndex), static_cast<int>(taken.fColumnIndex), taken.fHeight);
}

void dtpModularPlaceHandler::resplitRemainingMountItems(dtpTemplateItemList& items, double& placeEnd) {
    logMessageInCategory(DTP_POS, kLogFinest, "trace", "dtpModularPlaceHandler::resplitRemainingMountItems");
    dtpAutopageSequence* sequence = dtpAutopageSequence::getCurrent();
    if (!sequence || sequence->fSplitRecords.size() < 2 || !items.empty() || !sequence->fCurrentMountInfo ||
        sequence->fResplitting)
        return;
    const dtpMount::Info& info = *sequence->fCurrentMountInfo;
    std::vector<splitRecord>& records = sequence->fSplitRecords;
    if (!(info.fMinLastSplitSize > records.back().fHeight))
        return;

    sequence->fResplitting = true;
    double minSplitSize = info.fMinFirstSplitSize;
    if (records.size() > 2) {
        // The minimum for the first part is dropped when at least two records before the last two
        // mounted something. With four records both of the first two must have; with three just
        // one is examined and the minimum stays.
        const auto mounted = std::count_if(records.begin(), records.end() - 2,
                                           [](const splitRecord& record) { return !record.nothingMounted; });
        if (mounted >= 2)
            minSplitSize = 0.0;
    }
    // The column is first shortened by what the last part lacks: a minimum of 40 and a last height
    // of 25 give 15. This is read before pop_back drops that record.
    double extraHeight = info.fMinLastSplitSize - records.back().fHeight;
    records.pop_back();
    const splitRecord target = records.back();
    sequence->rollBackToMark(target.fUndoMark);

    const std::wstring& objectID = fPlaceData->getCurrentPlaceItem().fObject.fObjectID;
    bool finished = false;
    int attempt = 0;
    for (; attempt < kMaxResplitAttempts && !finished; ++attempt) {
        logMessageInCategory(DTP_POS, kLogDebug, "minSplitSize",
                             "resplit %ls on page %d, column %d, extraHeight %f (%f). cnt=%d", objectID.c_str(),
                             static_cast<int>(target.fPageIndex), static_cast<int>(target.fColumnIndex), extraHeight,
                             fPlaceData->fBalanceStartY, attempt + 1);
        dtpTemplateItemList rebuilt = rebuildItemsFromSplitRecord(target);
        // An attempt gets its own copy of the place data and its own handler, so that a failed one
        // leaves this handler's page and column as they were.
        dtpPlaceData placeData(*fPlaceData);
        dtpModularPlaceHandler handler(fTemplateDoc, fDestDoc, &placeData);
        if (handler.fDestDocHelper)
            handler.fDestDocHelper->getColumnData(handler.fPagePlaceData, static_cast<std::int32_t>(target.fPageIndex),
                                                  handler.fUseFreeSpace, {});
        handler.fColumnIndex = static_cast<std::uint64_t>(target.fColumnIndex);
        if (handler.fColumnIndex >= handler.fPagePlaceData.fColumns.size()) {
            // The column the part started in is gone: nothing to place it in.
            releaseTemplateItemList(rebuilt);
            break;
        }
        const dtpPagePlaceData::ColumnData column = handler.fPagePlaceData.fColumns[handler.fColumnIndex];
        bool notesAdded = false;
        // The pass is repeated with the end pulled up: column bottom 700 and extraHeight 15 give
        // 685, which pushes more content into the last part. firstPass is false because
        // getRemoveItems would otherwise declare all items done when none found a place.
        handler.removeDoneItems(rebuilt, notesAdded, false, column.fBottom - extraHeight, minSplitSize);
        if (notesAdded)
            handler.addAfterSplitNotes(rebuilt);

        placeData.setCurrentBalancePage(static_cast<std::int32_t>(target.fPageIndex));
        if (!handler.moveToNextColumn(column.fBottom))
            dtpLayoutPlaceHandler::recordRemainingItems(placeData, rebuilt);
        // The rest is moved to its new position before it is measured, since its height there
        // decides whether another attempt follows.
        handler.moveItemsToNewLocation(rebuilt, target.fPageIndex, placeData.fPlaceY,
                                       handler.fPagePlaceData.fPageBottom, column.fLeft);

        double top = 0, bottom = 0;
        // With nothing to measure the height counts as 0, so the whole minimum is missing.
        if (!extentOf(rebuilt, top, bottom, false))
            top = bottom = 0;
        double missing = info.fMinLastSplitSize - (bottom - top);
        // A shortfall below one point is raised to 1, so that each further attempt shortens the
        // column noticeably: 0.2 adds 1 to extraHeight, 5 adds 5.
        if (missing > 0 && missing < 1)
            missing = 1;
        const bool anySplit = std::any_of(rebuilt.begin(), rebuilt.end(),
                                          [](const dtpTemplateItem* item) { return !item->fSplitParts.empty(); });
        if (!(missing > 0)) {
            finished = true;
        } else if (rebuilt.size() == target.fSavedStates.size() && !anySplit) {
            // As many items as were recorded and none of them split means that the shortened
            // column took nothing. Shortening it more cannot help, so the result stands although
            // the last part is under the minimum.
            logMessage(DTP_POS, kLogInfo,
                       "Nothing mounted during first part of split - must be too small for the rule settings");
            finished = true;
        }
        if (finished) {
            dtpTOVALogicEvent::instance().fireCompletedMountItems(&rebuilt, this);
            if (!rebuilt.empty())
                placeEnd = bottom;
            releaseTemplateItemList(rebuilt);
            removeDeadBalanceRecords(*fPlaceData);
            break;
        }
        releaseTemplateItemList(rebuilt);
        // Returns to the same mark, so the next attempt starts from the same document state with a
        // shorter column; 15 plus a missing 5 makes 20.
        sequence->rollBackToMark(target.fUndoMark);
        extraHeight += missing;
    }
    // Every way out of the loop comes through here. Left set, the flag would block later records
    // and resplits.
    sequence->fResplitting = false;
    if (!finished && attempt >= kMaxResplitAttempts)
        logMessage(DTP_POS, kLogError, "Resplit Remaining Mount Items failed to complete.");
}

dtpTemplateItemList dtpModularPlaceHandler::rebuildItemsFromSplitRecord(const splitRecord& record) {
    TemplateItemTable table;
    dtpTemplateItemList items;
    std::vector<const dtpTemplateItemState*> states;
    for (const dtpTemplateItemState& state : record.fSavedStates)
        if (state.fID.isSet()) {
            items.push_back(new dtpTemplateItem(state, table, nullptr));
            states.push_back(&state);
        }
    for (std::size_t index = 0; index < items.size(); ++index) {
        // Links are restored in a second loop because an anchor or keep item may refer to an item
        // built later in the first one. states runs parallel to items, as states without an ID
        // were skipped. The caller owns the items.
        items[index]->restoreAnchors(*states[index], table);
        items[index]->addKeepItemsFromNode(*states[index], table);
    }
    return items;
}

void dtpModularPlaceHandler::removeDeadBalanceRecords(dtpPlaceData& placeData) {
    const dtpTOVAObjectRef object = placeData.getCurrentPlaceItem().fObject;
    auto& pages = placeData.fBalancePages;
    for (std::size_t page = 0; page < pages.size();) {
        auto& positions = pages[page].fPositions;
        for (auto position = positions.begin(); position != positions.end();) {
            if (!(position->fObject == object)) {
                ++position;
                continue;
            }
            // Without the destination nothing can be known gone.
            for (auto id = position->fItems.begin(); id != position->fItems.end();)
                id = !fDestDocHelper || fDestDocHelper->pageItemExists(*id) ? std::next(id) : position->fItems.erase(id);
            // Removal works outwards: a position without items goes, then a page without
            // positions. After an erase the iterator or index stays put, because the next element
            // has moved into its place.
            position = position->fItems.empty() ? positions.erase(position) : std::next(position);
        }
        if (positions.empty())
            pages.erase(pages.begin() + static_cast<std::ptrdiff_t>(page));
        else
            ++page;
    }
    const auto count = static_cast<std::int32_t>(pages.size());
    // Keeps the current page inside the shortened list: index 2 with two pages left becomes 1, and
    // with no page left it becomes -1.
    if (placeData.fCurrentBalancePage >= count) {
        logMessageInCategory(DTP_POS, kLogDebug, "columnBalancing", "adjusting balance page from %d to %d",
                             placeData.fCurrentBalancePage, count - 1);
        placeData.fCurrentBalancePage = count - 1;
    }
}
