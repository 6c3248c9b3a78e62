/*
 * Asks the table pagination plug-in about a table part that is already placed, with row heights
 * and column widths measured on the page. A call to processMountedTable runs init, which fills the
 * request and the starting table, then exchange, which sends them, and last turns the reply into a
 * table. The answer is kept in the tag's mount response rather than in the adapter. The next init
 * reads its state, reply and table from there, so successive calls on one tag form a single
 * conversation with the plug-in.
 */
#include "logic/tags/dtpTablePageAdapter.h"

#include "logic/core/dtpLog.h"
#include "logic/place/dtpPagePlaceData.h"
#include "logic/tags/dtpPageItemTextHelpers.h"
#include "logic/tags/dtpTableRef.h"
#include "logic/tags/dtpTableRefSupport.h"

#include <map>
#include <utility>

using namespace dtpTableRefSupport;
using Reply = dtpTableMount::PaginationReply;

bool dtpTablePageAdapter::init(dtpPageItem* part, const std::int32_t* rowLimit, bool fitToRows)
{
    dtpPageItemTableHelper* helper = tableHelperOf(part);
    if (!helper) {
        logMessage(DTP_POS, kLogError, "Invalid argument\n");
        return false;
    }
    if (!fDocument)
        fDocument = tagTableModel().getDocument(*part);
    dtpTagPageItem owner = tagTableModel().getOwner(*helper);
    if (!fDocument || !owner || !tagTableModel().getTextHelper(*owner)) {
        logMessage(DTP_POS, kLogError, "Invalid objects derived - should never happen!\n");
        return false;
    }
    const std::int32_t page = helper->getPartPageIndex();
    const std::int32_t rows = helper->getPartRowCount();
    logMessageInCategory(DTP_POS, kLogDebug, kCategory, "adapting for page %d, mounted table has %d rows\n", page,
                         rows);
    // A negative page index is looked up as page 0, so the request still gets column data.
    dtpPagePlaceData columns;
    tagTableModel().getAllColumnData(*fDocument, columns, page < 0 ? 0 : page);
    const Bounds bounds = boundsOf(*owner);
    double frameHeight = bounds.fBottom - bounds.fTop;
    fTag.adjustReportedFrameHeight(frameHeight, bounds.fLeft, bounds.fTop, bounds.fRight, bounds.fBottom, *owner,
                                   *part);

    dtpDocument& document = *fDocument;
    // The request starts empty so that row heights and column widths of an earlier init do not
    // pile up; only the plug-in's state is carried over.
    fRequest = dtpTableMount::Request();
    fRequest.fState = fTag.mountResponse().fState;
    setRequestFrame(fRequest, document, columns, bounds, frameHeight);
    // A null rowLimit takes all rows of the part; with 5 rows and a limit of 3, three heights are
    // sent.
    for (std::int32_t r = 0; r < rows && (!rowLimit || r < *rowLimit); ++r)
        fRequest.fRowHeights.push_back(toMillimetres(document, helper->getPartRowHeight(r)));
    // Only the last frame's request covers the whole table. With 10 table rows, the extra-row flag
    // set and 4 measured rows, tableRows is 9 and five heights of 0.0 are appended after the
    // measured ones.
    if (helper->isLastFrame()) {
        const dtpTableRef placed(helper->getXMLElement(), nullptr);
        const std::int32_t tableRows = helper->getNumRows() - (placed.getERFlag() ? 1 : 0);
        // The rows of earlier parts count as rows without height.
        if (tableRows > static_cast<std::int32_t>(fRequest.fRowHeights.size()))
            fRequest.fRowHeights.resize(static_cast<std::size_t>(tableRows), 0.0);
    }
    // The frame height only grows here: rows of 120 in a frame of 100 ask with 120, rows of 80
    // leave 100.
    if (fitToRows) {
        double rowsHeight = 0.0;
        for (double height : fRequest.fRowHeights)
            rowsHeight += height;
        if (rowsHeight > fRequest.fFrameHeight)
            fRequest.fFrameHeight = rowsHeight;
    }
    // The map sorts the widths by column whatever order the cells come in. A width that is not
    // positive is not stored, so a later cell of the same column can still supply it.
    std::map<std::int32_t, double> widths;
    for (dtpTagPageItem cell = tagTableModel().firstItem(*helper); cell; cell = tagTableModel().nextItem(*helper)) {
        const std::int32_t column = helper->getIteratorColumn();
        if (widths.count(column))
            continue;
        const double width = helper->getColWidth(column);
        if (width > 0)
            widths[column] = toMillimetres(document, width);
    }
    for (const auto& [column, width] : widths)
        fRequest.fColWidths.push_back(width);

    // After Done the plug-in has finished its table, so a fresh one comes from the server; after
    // another reply the work goes on with the table it last answered.
    if (fTag.mountResponse().fPaginationReply == Reply::Done) {
        fStartingTable = dtpTable();
        fTag.retrieveTable(fStartingTable, tagTableModel().textItem(owner.get()));
    } else {
        fStartingTable = fTag.mountResponse().fTable;
    }
    logMessageInCategory(DTP_POS, kLogDebug, "TableMountPlugin", "fStartingTable is %d / %d",
                         static_cast<int>(fStartingTable.fRows.size()),
                         static_cast<int>(fStartingTable.fColumns.size()));
    if (!fTag.makeTableMountRequest(fObjectRequest)) {
        alertError(DTP_POS, "callMountPlugin - check should never be reached.");
        return false;
    }
    return true;
}

void dtpTablePageAdapter::exchange()
{
    // The answer is collected locally and checked before it replaces the tag's previous response.
    dtpTableMount::Response response;
    tableMounted(fObjectRequest, fRequest, response);
    checkSuppliedTable(response);
    fTag.mountResponse() = std::move(response);
    dtpTableRef::traceTableMountResponse(fRequest, fTag.mountResponse());
}

dtpTable dtpTablePageAdapter::processMountedTable(dtpPageItem* part, bool fitToRows, const std::int32_t* rowLimit)
{
    if (!init(part, rowLimit, fitToRows))
        return dtpTable();
    exchange();
    const std::int32_t reply = fTag.mountResponse().fPaginationReply;
    switch (reply) {
    case Reply::TryInNewColumn:
        return dtpTable();
    // The plug-in wants its own table tried, so that table and state go back in a second exchange.
    // The result is the table of the first answer; the second answer stays in the tag for the next
    // call.
    case Reply::TryThis: {
        fStartingTable = fTag.mountResponse().fTable;
        fRequest.fState = fTag.mountResponse().fState;
        exchange();
        return fStartingTable;
    }
    case Reply::ContinueWithThis:
    case Reply::ContinueInNewColumn:
    case Reply::Done:
        // The result takes its row and column counts from the request, so it follows the measured
        // part and not the full starting table.
        return dtpTable(fStartingTable, static_cast<std::int32_t>(fRequest.fRowHeights.size()),
                        static_cast<std::int32_t>(fRequest.fColWidths.size()));
    default:
        logMessage(DTP_POS, kLogWarning, "table pagination plugin didn't return a good value (%d) - why?\n", reply);
        return dtpTable();
    }
}

// The adapter lives for this call only. On failure the caller's table is overwritten with an empty
// one, and the returned reference is that same table.
const dtpTable& dtpTableRef::processMountedTableWithDefaults(dtpTable& table, dtpPageItem* part, bool fitToRows,
                                                             const std::int32_t* rowLimit)
{
    dtpTablePageAdapter adapter(*this);
    table = adapter.processMountedTable(part, fitToRows, rowLimit);
    return table;
}
