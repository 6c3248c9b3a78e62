/*
 * Places a table's rows into text frames block by block, and swaps a placed table for a new one.
 * replaceTablePresentation deletes the old table, inserts the first block that getMountRange
 * allows and then calls continuePlace in a bounded loop. continuePlace appends further blocks to
 * the current part and turns to callMountPlugin when the space or the rows run out. They share
 * fEndRow, the part in fTablePageItem and the table in mountedTable(), which must agree before
 * continuePlace runs.
 */
#include "logic/tags/dtpTableRef.h"

#include "logic/core/dtpLog.h"
#include "logic/tags/dtpPageItemTextHelpers.h"
#include "logic/tags/dtpRefSupport.h"
#include "logic/tags/dtpTableRefSupport.h"
#include "logic/tags/dtpTagTableItem.h"
#include "logic/tags/dtpTagTextItem.h"

#include <algorithm>

using namespace dtpTableRefSupport;

namespace {

constexpr int kMaxReplacePasses = 1000;

bool isHeader(const dtpTable::Row& row) { return row.fType == 1; }
bool isFooter(const dtpTable::Row& row) { return row.fType == 99; }

}  // namespace

// Walks down from start to the first row that may end a part and answers the index after it; if
// none may, the block runs to the table's end. A row span of 3 at row 0 makes the count 3, and the
// next rows see 2 and 1, so the earliest end is 3. size only goes to the log.
void dtpTableRef::getMountRange(const std::vector<dtpTable::Row>& rows, std::uint32_t start, std::uint32_t& end,
                                double size)
{
    const auto count = static_cast<std::uint32_t>(rows.size());
    if (start >= count) {
        end = start;
        logMessage(DTP_POS, kLogInfo, "getMountRange started at invalid row %d with table row count %d\n",
                   static_cast<int>(start), static_cast<int>(count));
        return;
    }
    end = count;
    std::int32_t pending = 0;  // rows still covered by a row span from above
    std::size_t cells = 0;
    for (std::uint32_t i = start; i < count; ++i) {
        const dtpTable::Row& row = rows[i];
        cells += row.fCells.size();
        std::int32_t span = 0;
        for (const dtpTable::Cell& cell : row.fCells)
            span = std::max(span, cell.fRowSpan);
        const std::int32_t newPending = span >= 2 ? std::max(pending, span) : pending;
        // A count of 2 or more means a cell still reaches into the next row, so a cut here would
        // split it. At the table's start a single cell is not enough either: the block goes on
        // until a second one is counted.
        if (newPending < 2 && (cells > 1 || start != 0)) {
            // With a header at row 0 and plain rows below, row 1 fails because a header precedes
            // it, and row 2 closes with end 3. A footer row cannot close a block, so a block that
            // runs into the closing footers takes them all.
            const bool mayClose = i == 0 ? !isHeader(row) && !row.fKeepWithNext
                                         : !isHeader(rows[i - 1]) && !isFooter(row) && !row.fKeepWithNext;
            if (mayClose) {
                end = i + 1;
                break;
            }
        }
        pending = newPending - 1;
    }
    logMessageInCategory(DTP_POS, kLogFinest, kCategory, "pStartRow=%d, pEndRow=%d, pSize=%.10f",
                         static_cast<int>(start), static_cast<int>(end), size);
}

// Fills the current part with as many blocks as its frame takes. The plug-in call can replace the
// part and the mounted table and can lead back into this method, so nothing after such a call may
// use table, helper or current; the code there works on locals taken before.
bool dtpTableRef::continuePlace(std::int32_t mode, dtpPageItem* frame)
{
    logMessageInCategory(DTP_POS, kLogFinest, "trace", "dtpTableRef::continuePlace");
    dtpTagTableItem* current = part();
    dtpPageItemTableHelper* helper = current ? current->getTableHelper() : nullptr;
    if (!helper)
        return isPlaceComplete();
    const dtpTable& table = mountedTable().fTable;
    const auto rowCount = static_cast<std::uint32_t>(table.fRows.size());
    const std::uint32_t placed = fEndRow;
    const bool valid = table.isValid();
    const auto firstRow = static_cast<std::int32_t>(placed == 0 ? 0 : placed - 1);

    if (placed >= rowCount && valid) {
        callMountPlugin(tagTableModel().textItem(frame), mode, false);
        return false;
    }
    double limitBottom = 0.0;
    double maxHeight = 0.0;
    // A valid table cannot be fitted without limits and stops here. One that is not valid goes on,
    // since its space comes from the distance to the frame end.
    if (!helper->getLimits(frame, limitBottom, maxHeight)) {
        logMessageInCategory(DTP_POS, kLogFinest, kCategory, "Working height was not set up correctly.  Frame not on the page?");
        if (valid && placed < rowCount)
            return false;
    }
    // Outside an update the frame's bottom is moved to the limit while rows are added, and put
    // back after the loop. The return below stands before the change, so it has nothing to
    // restore.
    const bool resize = mode != kUpdating && valid && frame;
    double oldBottom = 0.0;
    if (resize) {
        const Bounds bounds = boundsOf(*frame);
        if (!(limitBottom > bounds.fTop + kTolerance)) {
            logMessageInCategory(DTP_POS, kLogFinest, kCategory, "Top of the frame is below the bottom margin.");
            return false;
        }
        oldBottom = tagTableModel().setBottom(*frame, limitBottom);
    }
    double space = valid ? helper->getRemainingSpace(limitBottom, firstRow, placed == rowCount)
                         : current->getDistanceToFrameEnd(true);
    std::uint32_t next = fEndRow;
    if (space > 0 && placed < rowCount) {
        dtpTagCommandSequence sequence("0xa7a00kTOVALogicTableRefCmdKey", true);
        do {
            getMountRange(table.fRows, fEndRow, next, space);
            if (next == fEndRow)
                break;
            // A block's height is known only once it stands in the frame, so the mark lets one
            // that proves too tall be taken out again as a whole.
            const std::int32_t mark = sequence.setMark();
            const double added = current->appendRowData(frame, table, *this, static_cast<std::int32_t>(fEndRow),
                                                        static_cast<std::int32_t>(next), 0.0, next == rowCount);
            if (valid) {
                space = helper->getRemainingSpace(limitBottom, firstRow, next == rowCount);
                logMessageInCategory(DTP_POS, kLogDebug, kCategory,
                                     "added to table (%d - %d) MAX_ROW: %d, addedHeight: %.10f, spaceInFrame: %.10f\n",
                                     static_cast<int>(fEndRow), static_cast<int>(next), static_cast<int>(rowCount),
                                     added, space);
            } else {
                space -= added;
                if (isLogOn(kLogDebug, kCategory))
                    logMessageInCategory(DTP_POS, kLogDebug, kCategory,
                                         "added to table (%d - %d) MAX_ROW: %d, addedHeight: %.10f, spaceInFrame: "
                                         "%.10f, getDistanceToFrameEnd: %.10f\n",
                                         static_cast<int>(fEndRow), static_cast<int>(next),
                                         static_cast<int>(rowCount), added, space,
                                         current->getDistanceToFrameEnd(false));
            }
            // An overflowing block is still kept when the table is not valid, as no plug-in steers
            // it, or when an update has reached the last frame.
            if (space >= 0 || !valid || (mode == kUpdating && helper->isLastFrame())) {
                if (added > maxHeight) {
                    // No frame can take this block: the rest stays in this part.
                    current->appendRowData(frame, table, *this, static_cast<std::int32_t>(next),
                                           static_cast<std::int32_t>(rowCount), 0.0, true);
                    next = rowCount;
                    alertErrorTranslated(DTP_POS, "0xa7a00kTOVATableTooLargeToSplit", false);
                }
                fEndRow = next;
            } else {
                logMessageInCategory(DTP_POS, kLogDebug, kCategory, "rollback of %d - %d\n",
                                     static_cast<int>(fEndRow), static_cast<int>(next));
                // space stays negative after the rollback, and that sends the code below into the
                // overset branch or to the plug-in.
                sequence.rollBackToMark(mark);
                next = fEndRow;
                break;
            }
        } while (space > 0 && next < rowCount);
        if (isLogOn(kLogDebug, kCategory))
            logMessageInCategory(DTP_POS, kLogDebug, kCategory, "Rowcount after continuePlace %d\n",
                                 helper->getNumRows());
    }
    if (resize)
        tagTableModel().setBottom(*frame, oldBottom);
    logMessageInCategory(DTP_POS, kLogDebug, kCategory, "continuePlace spaceInFrame=%.10f done e=%d of MAX_ROW=%d for %ls\n",
                         space, static_cast<int>(next), static_cast<int>(rowCount),
                         getAttributeRef(L"TT").c_str());

    bool overset = false;
    dtpTagTextItem* frameItem = tagTableModel().textItem(frame);
    // An update that overflows in the last linked frame has nowhere to go on, so the remaining
    // rows are added here although they do not fit, and the part is released below.
    if (mode == kUpdating && space < 0 && valid && frame && next <= rowCount && frameItem &&
        frameItem->isLastLinkedFrame()) {
        logMessageInCategory(DTP_POS, kLogDebug, kCategory, "overset table is %ls, for object %ls\n",
                             getAttributeRef(L"TT").c_str(), getAttributeRef(L"O").c_str());
        if (next < rowCount) {
            current->appendRowData(frame, table, *this, static_cast<std::int32_t>(fEndRow),
                                   static_cast<std::int32_t>(rowCount), 0.0, true);
            next = rowCount;
            fEndRow = next;
        }
        overset = true;
        alertErrorTranslated(DTP_POS, "0xa7a00kTOVAPagPluginTableOversetStringKey", false);
    } else if (space < 0) {
        callMountPlugin(frameItem, mode, true);
    }
    if (next < rowCount)
        return isPlaceComplete();
    // Here every row is placed. With space below 0 the plug-in has had its call above, so it is
    // asked here only when room is left.
    if (overset || !valid)
        releasePart();
    else if (space > 0)
        callMountPlugin(frameItem, mode, false);
    return isPlaceComplete();
}

// Deletes the old table and inserts the new one where it stood, within one command sequence.
// tagStart and tagEnd serve only when the other deletions removed nothing; the default of -1 turns
// that step off.
void dtpTableRef::replaceTablePresentation(dtpTagTextItem* item, bool refresh, dtpTable& table, std::int64_t tagStart,
                                           std::int64_t tagEnd)
{
    dtpPageItemTextHelper* helper = item ? item->getPageItemTextHelper() : nullptr;
    dtpPageItem* itemFrame = tagTableModel().pageItem(item);
    if (!helper || !itemFrame)
        return;
    // The new table's rows are measured in the frame it stands in, found
    // while the old table still names it: the story of a table updated
    // through its own page item stands for the table deleted below.
    dtpTagPageItem held;
    dtpPageItem* frame = layoutFrame(*itemFrame, held);
    helper->emptyOperationA();
    // The old table goes only when the new one stands: a failed insert rolls
    // the deletion back.
    dtpTagCommandSequence sequence("0xa7a00kTOVALogicTableRefCmdKey", true);
    const std::int32_t mark = sequence.setMark();
    std::int32_t position = 0;
    // The story's end before any deletion. Each attempt below compares against it, because an
    // unchanged end shows that nothing was removed and the next way must be tried.
    const std::int64_t before = dtpRefSupport::storyEnd(*helper);
    if (table.isValid()) {
        position = deleteTableParts(item);
        resetMountResponse();
    } else {
        position = static_cast<std::int32_t>(helper->deleteTable());
        // A frame's text helper anchors no table of its own: the tag's parts go.
        if (dtpRefSupport::storyEnd(*helper) == before)
            position = deleteTableParts(item);
    }
    // A table no frame shows (wholly overset) has no parts to find: the
    // range its element marks goes, or an update would add a table beside it.
    if (dtpRefSupport::storyEnd(*helper) == before && tagStart >= 0 && tagEnd > tagStart) {
        helper->deleteText(static_cast<std::int32_t>(tagStart), static_cast<std::int32_t>(tagEnd));
        if (dtpRefSupport::storyEnd(*helper) != before)
            position = static_cast<std::int32_t>(tagStart);
    }
    const auto rowCount = static_cast<std::uint32_t>(table.fRows.size());
    std::uint32_t endRow = rowCount;
    // Only the first block goes in now and the loop below adds the rest. A table that is neither
    // valid nor being refreshed is inserted whole, with endRow equal to rowCount.
    if (refresh || table.isValid())
        getMountRange(table.fRows, 0, endRow, 0.0);
    tagTableModel().fireBeforeTableMount(table);
    dtpTagPageItem inserted = tagTableModel().insertTableFragment(*helper, *frame, table, *this, position,
                                                                    static_cast<std::int32_t>(endRow),
                                                                    endRow == rowCount, table.fStrokeDrawingOrder);
    if (!inserted) {
        logMessage(DTP_POS, kLogError, "The table could not be placed again; the placed table stays.");
        sequence.rollBackToMark(mark);
        helper->emptyOperationB();
        return;
    }
    tagTableModel().addUpdatedItem(*inserted);
    tagTableModel().resetPageItemTableModelIDData(*item, tagTableModel().getPageItemIDData(*inserted));
    takePart(std::move(inserted));
    fEndRow = endRow;
    mountedTable() = dtpMountedTable(table);

    const std::int32_t mode = item->hasUpdateOptions() ? kUpdating : kPlacing;
    int pass = 0;
    for (; pass < kMaxReplacePasses; ++pass) {
        dtpTagTableItem* current = part();
        if (isPlaceComplete() || !current || current->isFilledToEndOfLastFrame(0.0))
            break;
        // Looked up on every pass, because continuePlace may have moved on to a part in another
        // frame.
        dtpTagPageItem owner = tagTableModel().getOwner(*current->getTableHelper());
        if (!continuePlace(mode, owner.get()))
            callMountPlugin(tagTableModel().textItem(owner.get()), mode, false);
    }
    if (pass == kMaxReplacePasses)
        logMessage(DTP_POS, kLogError, "Replace Table Presentation failed to complete.");
    helper->emptyOperationB();
}

// Acts only when the story has one frame with one part of this table, so no other part depends on
// the stored state. Restart makes the next handleMountPlugin read the table again, clear the state
// and mount it as TryThis, without asking the plug-in first.
void dtpTableRef::updateAfterMove()
{
    dtpPageItemTableHelper* helper = tableHelperOf(fTablePageItem.get());
    if (!helper || !mountedTable().fTable.isValid())
        return;
    std::unique_ptr<dtpPageItemTextHelper> story = helper->createTextHelper();
    if (!story)
        return;
    PageItems frames = storyFrames(*story);
    if (frames.size() != 1)
        return;
    PageItems parts;
    collectTableFrames(parts, *frames.front(), false, false);
    if (parts.size() != 1)
        return;
    logMessage(DTP_POS, kLogDebug,
               "Single text frame with part placed table moved to new column.fTableMountResponse.fPaginationReply=%d, "
               "fTableMountResponse.fState=\"%ls\"",
               mountResponse().fPaginationReply, mountResponse().fState.c_str());
    mountResponse().fPaginationReply = dtpTableMount::Restart;
}
