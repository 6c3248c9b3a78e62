/*
 * Asks the pagination plug-in what to do with the current table part and carries out its answer.
 * The first callMountPlugin finds the part's frame, the second decides whether that frame needs an
 * exchange, and handleMountPlugin gets the answer, edits the story and mounts the answered table.
 * getTableMountResponse measures the part, sends the request to the script handler or the server
 * and checks what comes back. The answer lives in mountResponse() between exchanges, and its state
 * is what the next request sends. Mounting ends in continuePlace, which can start another
 * exchange, so the calls nest and are counted.
 */
#include "logic/tags/dtpTableRef.h"

#include "logic/core/dtpLog.h"
#include "logic/place/dtpObjectRetrievalMount.h"
#include "logic/place/dtpPagePlaceData.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/server/dtpObjectDetailSelector.h"
#include "logic/server/dtpObjectRetrievalService.h"
#include "logic/server/dtpPerformance.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/tags/dtpPageItemTextHelpers.h"
#include "logic/tags/dtpTableRefSupport.h"
#include "logic/tags/dtpTagTableItem.h"
#include "logic/tags/dtpTagTextItem.h"

#include <algorithm>
#include <cstdio>

using namespace dtpTableRefSupport;
using Reply = dtpTableMount::PaginationReply;

namespace {

const std::wstring kTableRefPluginPaginationState = L"PS";
// The count is raised before it is compared, so 49 exchanges may be open at once and the 50th is
// turned away.
constexpr std::int32_t kNestingLimit = 49;
// Added to a frame's bottom while its table is measured, so that rows beyond the real bottom are
// composed too and have a height to report.
constexpr double kComposeReach = 5000.0;

// Exchanges in progress, nested through the text item's adjust and split passes.
int sNesting = 0;

// The reply's number is the index into the names, so their order must follow the numeric values of
// the replies, and a new reply needs both a name and a higher upper bound.
const char* replyName(std::int32_t reply)
{
    static const char* const names[] = {"Restart",          "TryThis", "TryInNewColumn", "ContinueWithThis",
                                        "ContinueInNewColumn", "Done",    "Error"};
    return reply >= 0 && reply <= 6 ? names[reply] : "default???";
}

std::wstring joinFixed(const std::vector<double>& values)
{
    std::wstring text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        wchar_t number[64];
        std::swprintf(number, 64, L"%.6f", values[i]);
        text += (i ? L"," : L"") + std::wstring(number);
    }
    return text;
}

}  // namespace

namespace dtpTableRefSupport {

// Fills in the frame's measures, converted to millimetres. The column height is that of the page's
// first column, or 0 when there are no columns.
void setRequestFrame(dtpTableMount::Request& request, dtpDocument& document, const dtpPagePlaceData& columns,
                     const Bounds& frame, double frameHeight)
{
    const double columnHeight =
        columns.fColumns.empty() ? 0.0 : columns.fColumns.front().fBottom - columns.fColumns.front().fTop;
    request.fFrameWidth = toMillimetres(document, frame.fRight - frame.fLeft);
    request.fFrameHeight = toMillimetres(document, frameHeight);
    request.fPageColumnHeight = toMillimetres(document, columnHeight);
    request.fMountedOnLeftPage = columns.fLeftPage;
    // The next mount changes page side only when the frame's right edge reaches the last column.
    // With that column's left at 300, a frame ending at 280 on a left page keeps the left side,
    // and one ending at 500 turns to the right. Without columns the side stays as it is.
    const bool reachesLastColumn = !columns.fColumns.empty() && frame.fRight >= columns.fColumns.back().fLeft;
    request.fNextMountIsLeftPage = reachesLastColumn ? !columns.fLeftPage : columns.fLeftPage;
}

void tableMounted(const dtpObjectDetailRequest& request, const dtpTableMount::Request& mount,
                  dtpTableMount::Response& response)
{
    dtpObjectRetrievalInterface& service = dtpObjectRetrievalInterface::instance();
    // The running service's exchange is defined with the place model's records.
    if (auto* running = dynamic_cast<dtpObjectRetrievalService*>(&service))
        response = dtpObjectRetrievalMount::tableMounted(running->operations(), request, mount);
    else
        service.tableMounted(request, mount, response);
}

// Done and Error need no table. Any other reply must bring at least one column and one row, or the
// response is turned into an Error here, and false tells the caller that this happened.
bool checkSuppliedTable(dtpTableMount::Response& response)
{
    const std::int32_t reply = response.fPaginationReply;
    if (reply == Reply::Done || reply == Reply::Error)
        return true;
    if (!response.fTable.fColumns.empty() && !response.fTable.fRows.empty())
        return true;
    response.fPaginationReply = Reply::Error;
    response.fState = L"Invalid table supplied from server";
    return false;
}

}  // namespace dtpTableRefSupport

// Answers false when no exchange took place: the table is not valid, no frame holds the part's
// start, the frame is not on a page, or onlyIfFollowingFrame is set and the part stands in the
// last frame. The overload's answered flag is not passed on.
bool dtpTableRef::callMountPlugin(dtpTagTextItem* item, std::int32_t mode, bool onlyIfFollowingFrame)
{
    logMessageInCategory(DTP_POS, kLogFinest, "trace", "dtpTableRef::callMountPlugin");
    dtpPageItemTableHelper* helper = tableHelperOf(fTablePageItem.get());
    if (!mountedTable().fTable.isValid() || !helper)
        return false;
    std::unique_ptr<dtpPageItemTextHelper> story = helper->createTextHelper();
    std::int32_t tableStart = 0;
    std::int32_t tableEnd = 0;
    if (!story || !helper->getPositionRange(tableStart, tableEnd))
        return false;
    PageItems frames = storyFrames(*story);
    // frames.size() stands for "not found" and also keeps the loop going until the first match.
    // Frame ranges are half open: with frames at [0, 120) and [120, 200), a table starting at 120
    // belongs to the second.
    std::size_t current = frames.size();
    for (std::size_t k = 0; k < frames.size() && current == frames.size(); ++k) {
        dtpPageItemTextHelper* text = tagTableModel().getTextHelper(*frames[k]);
        const dtpTextRange range = text ? text->getTextRange() : dtpTextRange();
        if (text && range.fFrameStart <= tableStart && tableStart < range.fFrameEnd)
            current = k;
    }
    if (current == frames.size() || (onlyIfFollowingFrame && current + 1 == frames.size()))
        return false;
    if (tagTableModel().getPageIndex(*frames[current]) < 0)
        return false;
    bool answered = false;
    return callMountPlugin(frames, current, item, answered, mode);
}

bool dtpTableRef::callMountPlugin(PageItems& frames, std::size_t index, dtpTagTextItem* caller, bool& answered,
                                  std::int32_t mode)
{
    logMessageInCategory(DTP_POS, kLogFinest, "trace", "dtpTableRef::callMountPlugin");
    dtpPerformance::Item timing(1, "callMountPlugin");
    answered = false;
    dtpPageItemTableHelper* helper = tableHelperOf(fTablePageItem.get());
    if (!helper || !mountedTable().fTable.isValid() || index >= frames.size())
        return false;
    const std::int32_t reply = mountResponse().fPaginationReply;
    // When a split follows an answer that asked for a new column, the table may already have
    // flowed into the next frame. The check below must not stop the exchange then, as the break is
    // still to be set.
    const bool breaking = mode == kSplitting && (reply == Reply::TryInNewColumn || reply == Reply::ContinueInNewColumn);
    // A table that starts in the next frame or later has left this one, so there is nothing to ask
    // for this frame.
    if (!breaking && index + 1 < frames.size()) {
        std::int32_t tableStart = 0;
        std::int32_t tableEnd = 0;
        dtpPageItemTextHelper* next = tagTableModel().getTextHelper(*frames[index + 1]);
        if (next && helper->getPositionRange(tableStart, tableEnd) && tableStart >= next->getTextRange().fFrameStart)
            return false;
    }
    dtpTagDocument document = tagTableModel().getDocument(*frames[index]);
    if (!document) {
        logMessage(DTP_POS, kLogError, "Failed to obtain document from page item");
        return false;
    }
    const bool handled = handleMountPlugin(*document, frames, index, mode, caller);
    // handleMountPlugin answers false in one case only, when a new column was asked for and the
    // table starts the story. The earlier returns leave answered false, so a caller can tell that
    // case from an exchange that never started.
    answered = !handled;
    return handled;
}

// Runs in a fixed order: get the answer, clear old parts ahead, adjust the current part, set any
// column break, then insert the new table at position and let continuePlace fill it up. True means
// the exchange is dealt with, even if nothing was mounted.
bool dtpTableRef::handleMountPlugin(dtpDocument& document, PageItems& frames, std::size_t index, std::int32_t mode,
                                    dtpTagTextItem* caller)
{
    logMessageInCategory(DTP_POS, kLogFinest, "trace", "dtpTableRef::handleMountPlugin");
    dtpPerformance::Item timing(1, "handleMountPlugin");
    // Kept so that the state can be put back when an answer is not carried out yet; the next
    // exchange then sends the same state again. The newly mounted part also stores it as "PS".
    const std::wstring oldState = mountResponse().fState;
    logMessageInCategory(DTP_POS, kLogDebug, kCategory, "table %ls, index: %d, state %ls\n",
                         mountedTable().fTable.fTableType.fID.c_str(), static_cast<int>(index), oldState.c_str());
    if (index >= frames.size())
        return true;
    // A Restart does not ask the plug-in. The table is read afresh and treated as if TryThis had
    // been answered, so it takes the place of the current part.
    if (mountResponse().fPaginationReply != Reply::Restart) {
        mountResponse() = getTableMountResponse(document, *frames[index], oldState, mode != kPlacing);
    } else {
        logMessageInCategory(DTP_POS, kLogDebug, kCategory, "Restarting table mount");
        dtpTable table;
        retrieveTable(table, tagTableModel().textItem(frames[index].get()));
        mountResponse().fState.clear();
        mountResponse().fTable = table;
        mountResponse().fPaginationReply = Reply::TryThis;
    }

    // The guard object below does not exist yet, so this way out lowers the count itself. After
    // it, every return does so through the guard.
    if (++sNesting > kNestingLimit) {
        logMessage(DTP_POS, kLogError, "Call count passed 50 - ignoring");
        --sNesting;
        return true;
    }
    struct Leave {
        ~Leave() { --sNesting; }
    } leave;

    // A reference into the stored answer: changing it below also changes what later exchanges find
    // there.
    std::int32_t& reply = mountResponse().fPaginationReply;
    // The answer is about to be mounted from this frame on, so old parts in the next frame would
    // stand beside the new ones. A split and a Done leave them alone.
    if (mode != kSplitting && reply != Reply::Done && index + 1 < frames.size())
        removeFollowingTableParts(*frames[index + 1]);
    dtpPageItemTableHelper* helper = tableHelperOf(fTablePageItem.get());
    if (!helper)
        return true;
    // The part stays and another follows it, so the empty last row that "ER" records is taken out:
    // with 6 rows, row 5 goes. The flag is cleared in the part's element too, or a later pass
    // would delete a real row. This comes before the position range is read.
    if (reply == Reply::ContinueWithThis) {
        dtpTableRef placed(helper->getXMLElement(), nullptr);
        if (placed.getERFlag()) {
            const std::int32_t rows = helper->getNumRows();
            logMessageInCategory(DTP_POS, kLogDebug, kCategory, "Deleting empty last row %d\n", rows - 1);
            helper->deleteRows(rows - 1, rows);
            placed.setERFlag(false);
            helper->setXMLElement(placed);
        }
    }
    std::int32_t tableStart = 0;
    std::int32_t tableEnd = 0;
    if (!helper->getPositionRange(tableStart, tableEnd))
        return true;
    std::int32_t position = tableEnd;
    if (reply == Reply::ContinueInNewColumn) {
        std::size_t next = index + 1;
        // While placing, the break is made only if a next frame exists and the caller is
        // adjusting. Otherwise the old state is put back and the reply stays stored, so a later
        // split can ask again and set the break.
        if (mode == kPlacing && (next >= frames.size() || !(caller && caller->isAdjusting()))) {
            logMessageInCategory(DTP_POS, kLogDebug, kCategory,
                                 "state reset - mounting (ContinueInNewColumn) and not splitting\n");
            mountResponse().fState = oldState;
            return true;
        }
        if (dtpPageItemTextHelper* text = tagTableModel().getTextHelper(*frames[index]))
            text->addBreakChar(tableEnd);
        if (next >= frames.size()) {
            logMessageInCategory(DTP_POS, kLogDebug, kCategory, "Table plugin requested next but doesn't exist - ignored");
            next = index;
        }
        // From here on this is a plain continuation. The new table goes behind the break
        // character: with the old part ending at 80, the break stands at 80 and the table is
        // inserted at 81. Without a next frame the index stays on this one.
        reply = Reply::ContinueWithThis;
        index = next;
        position = tableEnd + 1;
    }
    logMessageInCategory(DTP_POS, kLogFinest, kCategory, "fTableMountResponse.fPaginationReply=%d, callCount=%d",
                         reply, sNesting);
    switch (reply) {
    // The answered table replaces the current part, so the old one is deleted and the new one
    // inserted at its start.
    case Reply::TryThis:
        helper->deleteToTableEnd();
        position = tableStart;
        break;
    case Reply::TryInNewColumn: {
        if (mode == kPlacing) {
            logMessageInCategory(DTP_POS, kLogDebug, kCategory, "state reset - mounting\n");
            mountResponse().fState = oldState;
            if (index + 1 == frames.size())
                return true;
        }
        // Nothing stands before the table in the story, so a break would leave this column empty
        // and the same question would come up again in the next. This is the one false answer; it
        // also keeps the index tableStart - 1 below from going negative.
        if (tableStart == 0) {
            logMessage(DTP_POS, kLogInfo, "Table plugin requested next but nothing to be left on this column so abort.");
            mountResponse().fState = oldState;
            return false;
        }
        if (dtpPageItemTextHelper* text = tagTableModel().getTextHelper(*frames[index])) {
            // A paragraph end right before the table is exchanged for the break, so the two do not
            // stand together. With the table at 40 and a return at 39, the break takes 39 and the
            // table stays at 40; with other text there, the break goes in at 40 and pushes the
            // table to 41.
            if (text->getText(tableStart - 1, tableStart, false, nullptr) != L"\r") {
                text->addBreakChar(tableStart);
            } else {
                text->deleteText(tableStart - 1, tableStart);
                text->addBreakChar(tableStart - 1);
            }
        }
        // The range is read again because the break may have moved the table. Without a next frame
        // the break stays in the text and the state is put back for the split to come.
        if (helper->getPositionRange(tableStart, tableEnd) && index + 1 < frames.size()) {
            ++index;
            helper->deleteToTableEnd();
            position = tableStart;
            break;
        }
        logMessage(DTP_POS, kLogInfo, "Table plugin requested next but doesn't exist - breaking to split etc");
        mountResponse().fState = oldState;
        return true;
    }
    case Reply::ContinueWithThis:
        break;
    case Reply::Error:
        logMessage(DTP_POS, kLogError, "Error state from server in call tableMounted %ls\n",
                   mountResponse().fState.c_str());
        // Releasing the part marks the placement as complete, which ends the callers' loops.
        releasePart();
        return true;
    case Reply::Done:
        releasePart();
        return true;
    // A Restart that comes back as an answer lands here: nothing is mounted now, but the stored
    // reply makes the next exchange read the table anew.
    default:
        return true;
    }

    // Mount the plug-in's table in the frame at the index.
    if (index >= frames.size()) {
        logMessage(DTP_POS, kLogError, "Invalid frame for table pagination plugin mount");
        releasePart();
        return true;
    }
    dtpPageItem& frame = *frames[index];
    dtpTagTextItem* frameItem = tagTableModel().textItem(&frame);
    dtpTable& table = mountResponse().fTable;
    // Works on the stored answer itself. Columns and rows are checked again afterwards, since the
    // transformed table is the one that gets inserted.
    transformTableForDTP(table, frameItem, getEffectiveContextID(), getWorkspaceID());
    createWorkerTextBox(table, frameItem);
    dtpPageItemTextHelper* text = tagTableModel().getTextHelper(frame);
    if (table.fColumns.empty() || table.fRows.empty() || !text) {
        logMessage(DTP_POS, kLogError, "Table is invalid after transforming for DTP %ls\n",
                   mountResponse().fState.c_str());
        releasePart();
        return true;
    }
    const auto rowCount = static_cast<std::uint32_t>(table.fRows.size());
    std::uint32_t endRow = rowCount;
    // Only the first block is inserted; continuePlace adds the others below.
    getMountRange(table.fRows, 0, endRow, 0.0);
    // Set before the insert, which takes this tag along. It is the state from before this
    // exchange, not the one just answered.
    setAttribute(kTableRefPluginPaginationState, oldState);
    dtpTagPageItem inserted = tagTableModel().insertTableFragment(*text, frame, table, *this, position,
                                                                    static_cast<std::int32_t>(endRow),
                                                                    endRow == rowCount, table.fStrokeDrawingOrder);
    if (inserted)
        tagTableModel().addUpdatedItem(*inserted);
    takePart(std::move(inserted));
    fEndRow = endRow;
    // continuePlace takes its rows from the mounted table, so the answer must replace it before
    // the call below. When the script plug-in flag is set, the mounted table stays as it is.
    if (table.fUseScriptMountPlugin == 0)
        mountedTable() = dtpMountedTable(table);
    // In an update, filling goes on in the frame that owns the new part, which need not be the
    // caller's.
    if (mode == kUpdating) {
        dtpPageItemTableHelper* placed = tableHelperOf(fTablePageItem.get());
        dtpTagPageItem owner = placed ? tagTableModel().getOwner(*placed) : nullptr;
        continuePlace(mode, owner.get());
    } else {
        continuePlace(mode, tagTableModel().pageItem(caller));
    }
    return true;
}

// Measures the part in a frame that is stretched for the purpose, restores the frame and only then
// asks. When the part is not composed the request goes out without row heights and column widths.
// With deleteExtraRow the host's extra last row is removed from the story as well.
dtpTableMount::Response dtpTableRef::getTableMountResponse(dtpDocument& document, dtpPageItem& frame,
                                                           const std::wstring& state, bool deleteExtraRow)
{
    dtpTableMount::Response response;
    dtpPagePlaceData columns;
    tagTableModel().getAllColumnData(document, columns, tagTableModel().getPageIndex(frame));
    const Bounds bounds = boundsOf(frame);
    double frameHeight = bounds.fBottom - bounds.fTop;
    const double oldBottom = tagTableModel().setBottom(frame, bounds.fBottom + kComposeReach);
    bool overset = false;
    dtpTagPageItem found = getTableFromFrame(frame, overset);
    const bool measured = found && !overset;
    if (!measured)
        logMessage(DTP_POS, kLogWarning,
                   "Could not calculate table row/column heights because table is overset.  Table may not split "
                   "correctly.");
    else
        adjustReportedFrameHeight(frameHeight, bounds.fLeft, bounds.fTop, bounds.fRight, bounds.fBottom, frame,
                                  *found);

    dtpTableMount::Request request;
    setRequestFrame(request, document, columns, bounds, frameHeight);
    request.fState = state;

    std::vector<double> saved;
    double heightSum = 0.0;
    if (measured) {
        dtpPageItemTableHelper* helper = tableHelperOf(found.get());
        dtpTable& mounted = mountedTable().fTable;
        for (std::size_t i = 0; i < mounted.fColumns.size(); ++i) {
            const double width = helper->getColWidth(static_cast<std::int32_t>(i));
            saved.push_back(width);
            request.fColWidths.push_back(toMillimetres(document, width));
            // Each merged column is reported as a width of 0 behind the one that took it in: a 50
            // mm column with two merged columns gives 50, 0, 0. saved gets no such zeros, so its
            // count matches the mounted table's columns.
            request.fColWidths.insert(request.fColWidths.end(),
                                      static_cast<std::size_t>(std::max(mounted.fColumns[i].fMergedColumns, 0)), 0.0);
        }
        std::int32_t rows = helper->getPartRowCount();
        // With fEndRow at 5 and 6 rows in the part, the sixth is the extra one. It is left out of
        // the heights even when it is not deleted.
        if (rows > static_cast<std::int32_t>(fEndRow)) {
            // The host's extra empty last row is no row of the table.
            if (deleteExtraRow)
                helper->deleteRows(rows - 1, rows);
            --rows;
        }
        for (std::int32_t r = 0; r < rows; ++r) {
            const double height = toMillimetres(document, helper->getPartRowHeight(r));
            request.fRowHeights.push_back(height);
            heightSum += height;
            request.fRowHeights.insert(request.fRowHeights.end(),
                                       static_cast<std::size_t>(std::max(mounted.getRow(r).fDroppedRowsBelow, 0)),
                                       0.0);
        }
    }
    tagTableModel().setBottom(frame, oldBottom);

    if (mountedTable().fTable.fUseScriptMountPlugin != 0) {
        mountedTable().setFromRequest(request, response);
        tagTableModel().firePerformTableMountPlugin(&frame, &mountedTable());
        // response is a local of this method, so the mounted table must not keep pointing to it
        // after the handler has run.
        mountedTable().fResponse = nullptr;
    } else {
        dtpObjectDetailRequest objectRequest;
        if (!makeTableMountRequest(objectRequest)) {
            alertError(DTP_POS, "callMountPlugin - check should never be reached.");
        } else {
            tableMounted(objectRequest, request, response);
        }
    }

    // A handler's answer is checked as the server's: an empty table or a
    // retry that can never fit would loop.
    const std::int32_t reply = response.fPaginationReply;
    if (checkSuppliedTable(response)) {
        // Both sides are in millimetres. Rows of 150 and 110 make 260, which a new column of 250
        // could not take either, so the retry becomes an Error.
        if (reply == Reply::TryInNewColumn && heightSum >= request.fPageColumnHeight) {
            response.fPaginationReply = Reply::Error;
            response.fState = L"Server asked for next but table is full page height";
            alertErrorTranslated(DTP_POS, "0xa7a00kTOVATableRetryNextFullPage", false);
        }
    }
    // The state asks for the measured widths to be kept: they replace the answered ones column by
    // column, in the host's units and not in millimetres. That needs equal column counts; a
    // mismatch is logged only for replies whose table would be mounted.
    if (response.fState.find(L"calcColumnWidthsReset") != std::wstring::npos) {
        std::vector<dtpTable::Column>& columnsOut = response.fTable.fColumns;
        if (saved.size() == columnsOut.size()) {
            for (std::size_t i = 0; i < saved.size(); ++i) {
                columnsOut[i].fWidth.fUnit = 3;
                columnsOut[i].fWidth.fSize = saved[i];
                logMessageInCategory(DTP_POS, kLogDebug, "Table", "Restored %d width to %f\n", static_cast<int>(i),
                                     saved[i]);
            }
        } else if (response.fPaginationReply != Reply::Done && response.fPaginationReply != Reply::Error) {
            logMessage(DTP_POS, kLogWarning, "Table column count does not match (old %d, new %d)\n",
                       static_cast<int>(saved.size()), static_cast<int>(columnsOut.size()));
        }
    }
    traceTableMountResponse(request, response);
    return response;
}

// Each part overwrites the result of the one before, so the last part and its overset flag remain.
// A part with no width and no height is not composed. An empty frame gives no part and overset
// false, so callers must test both.
dtpTagPageItem dtpTableRef::getTableFromFrame(dtpPageItem& frame, bool& overset)
{
    overset = false;
    dtpTagPageItem found;
    PageItems parts;
    collectTableFrames(parts, frame, false, false);
    for (dtpTagPageItem& part : parts) {
        const Bounds bounds = boundsOf(*part);
        dtpPageItemTableHelper* helper = tableHelperOf(part.get());
        logMessageInCategory(DTP_POS, kLogFinest, kCategory,
                             "getTableFromFrame l=%f, t=%f, r=%f, b=%f, numRows=%d, numCols=%d", bounds.fLeft,
                             bounds.fTop, bounds.fRight, bounds.fBottom, helper->getNumRows(), helper->getNumCols());
        overset = bounds.fLeft == bounds.fRight && bounds.fTop == bounds.fBottom;
        found = std::move(part);
    }
    return found;
}

// Reduces the height to what the table can really use, from its own top down to the limit or the
// frame's unstretched bottom, whichever is higher up. With the table's top at 250, a limit of 650
// and a bottom of 700, it becomes 400. A top below the limit gives 0, and without limits the
// height stays as passed in. left, top and right are only logged.
void dtpTableRef::adjustReportedFrameHeight(double& frameHeight, double left, double top, double right,
                                            double bottom, dtpPageItem& frame, dtpPageItem& part)
{
    const Bounds table = boundsOf(part);
    dtpPageItemTableHelper* helper = tableHelperOf(&part);
    double limit = 0.0;
    double largest = 0.0;
    if (helper && helper->getLimits(&frame, limit, largest)) {
        limit = std::min(limit, bottom);
        if (limit > table.fTop + kTolerance) {
            frameHeight = limit - table.fTop;
        } else {
            logMessageInCategory(DTP_POS, kLogWarning, kCategory,
                                 "Top of table is below the bottom of it's containing text frame (whole table "
                                 "overset?). ");
            frameHeight = 0.0;
        }
    } else {
        logMessage(DTP_POS, kLogWarning,
                   "Could not get the limits for the bottom of the table frame. Table may not split correctly.");
    }
    logMessageInCategory(DTP_POS, kLogFinest, kCategory,
                         "getTableMountResponse ownerLeft=%f, ownerTop=%f, ownerRight=%f, ownerBottom=%f, "
                         "tableLeft=%f, tableTop=%f, tableRight=%f, tableBottom=%f, bottomMargin=%f",
                         left, top, right, bottom, table.fLeft, table.fTop, table.fRight, table.fBottom, limit);
}

void dtpTableRef::traceTableMountResponse(const dtpTableMount::Request& request,
                                          const dtpTableMount::Response& response)
{
    const int rows = static_cast<int>(response.fTable.fRows.size());
    const int columns = static_cast<int>(response.fTable.fColumns.size());
    const char* name = replyName(response.fPaginationReply);
    if (isLogOn(kLogDebug, "writeTableForUnitTest")) {
        const std::wstring arrays = L"rowHeights = new Double[]{" + joinFixed(request.fRowHeights) +
                                    L"};\ncolWidths = new Double[]{" + joinFixed(request.fColWidths) + L"};";
        logMessageInCategory(__FILE__, __LINE__, "traceTableMountResponse", kLogDebug, "writeTableForUnitTest",
                             "\n%ls\nstateString = checkState(getPaginationState(paginationPlugin, table, stateString, "
                             "rowHeights, colWidths, %f, %f, %f), PaginationReply.%s, %d, %d);",
                             arrays.c_str(), request.fFrameWidth, request.fFrameHeight, request.fPageColumnHeight,
                             name, rows, columns);
    }
    if (isLogOn(kLogDebug, "TableMountPlugin"))
        logMessageInCategory(DTP_POS, kLogDebug, "TableMountPlugin",
                             "tableMount response %ls (%s) \n           response.fTable rows %d / cols %d\n"
                             "           request rowCount %d, state %ls\n",
                             response.fStatus.c_str(), name, rows, columns,
                             static_cast<int>(request.fRowHeights.size()), request.fState.c_str());
}

// Goes from the last part to the first, so that a deletion does not shift the parts still to be
// deleted. Each handle is dropped once its table is gone.
void dtpTableRef::removeFollowingTableParts(dtpPageItem& nextFrame)
{
    PageItems parts;
    collectTableFrames(parts, nextFrame, false, false);
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        if (dtpPageItemTableHelper* helper = tableHelperOf(part->get()))
            helper->deleteToTableEnd();
        part->reset();
    }
}

// Asks for this tag's single attribute, with its source reference taken off, and for asset paths
// in the mode the retrieval service uses.
bool dtpTableRef::makeTableMountRequest(dtpObjectDetailRequest& request) const
{
    const dtpContextID context = getEffectiveContextID();
    request = dtpObjectDetailRequest(getWorkspaceID(), context, getObjectRef(), context, getVersionObject(), L"");
    dtpObjectDetailSelector& selector = request.getSelector();
    selector.fTables.insert(getAttribID().withoutSourceRef());
    selector.fAssetForm = dtpObjectRetrievalInterface::instance().getAssetPathMode();
    selector.fTableForm = 2;
    return true;
}
