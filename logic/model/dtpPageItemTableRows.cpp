// Filling a host table from a server table: cell data, header and footer
// rows, keep-with-next, row heights in runs, column widths in runs, and the
// shrinking of rows that the host made tall for a cell spanning rows.
#include "logic/model/dtpPageItemTable.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/data/dtpTable.h"
#include "logic/model/events/dtpTOVALogicEvent.h"
#include "logic/tags/dtpPageItemTextHelpers.h"

#include <algorithm>
#include <vector>

namespace {

constexpr const char* kPageItemTableRowsCategory = "dtpPageItemTable";
constexpr std::int32_t kRows = 0;
constexpr std::int32_t kColumns = 1;
// Room below the frame while rows are measured, so composition never stops
// at the frame's end.
constexpr double kMeasureRoom = 5000.0;

std::int32_t rowCount(const dtpTable& table) { return static_cast<std::int32_t>(table.fRows.size()); }

// Consecutive rows set to one height.
struct HeightRun {
    std::int32_t fFirst = -1;
    // Points into the server table's row instead of copying the height, so that table must outlive
    // the run. It is null while the run is closed, which is why isOpen has to be checked before
    // continuesWith.
    const dtpTable::Dimension* fHeight = nullptr;

    bool isOpen() const { return fFirst >= 0; }
    bool continuesWith(const dtpTable::Dimension& height) const {
        return fHeight->fUnit == height.fUnit && fHeight->fSize == height.fSize && fHeight->fNoGrow == height.fNoGrow;
    }
};

// A header or footer range of consecutive rows.
struct RowRange {
    std::int32_t fFirst = -1;
    std::int32_t fLast = -1;

    bool isOpen() const { return fFirst >= 0; }
    // Opens at the row, or extends when the row directly follows; others are ignored.
    void add(std::int32_t row) {
        if (!isOpen())
            fFirst = fLast = row;
        else if (row == fLast + 1)
            fLast = row;
    }
};

}  // namespace

// Column widths go first, because setRowData reads row heights back from the host and the height
// of a text row depends on how wide its cells are.
double dtpPageItemTable::setFirstRowData(dtpPageItem* frame, const dtpTable& table, dtpTableRef& tag,
                                         std::int32_t rows) {
    setColumnWidths(table);
    return setRowData(frame, table, tag, 0, rows);
}

double dtpPageItemTable::appendRowData(dtpPageItem* frame, const dtpTable& table, dtpTableRef& tag,
                                       std::int32_t first, std::int32_t end, double, bool finish) {
    if (!fTableHelper)
        return 0.0;
    // The host rows must exist before setRowData can fetch their cells and fill them.
    fTableHelper->appendRows(table, first, end);
    const double height = setRowData(frame, table, tag, first, end);
    if (finish)
        fTableHelper->finishTableUpdate();
    return height;
}

// Fills rows first to end, with end excluded, and returns their summed height. Equal neighbouring
// heights are set in one resize call. Rows without a fixed height contribute what the host reports
// for them.
double dtpPageItemTable::setRowData(dtpPageItem* frame, const dtpTable& table, dtpTableRef&,
                                    std::int32_t first, std::int32_t end) {
    if (!fTableHelper)
        return 0.0;
    logMessageInCategory(DTP_POS, kLogDebug, kPageItemTableRowsCategory, "setRowData pStartRow(%d) pEndRow(%d)", first, end);
    double total = 0.0;
    HeightRun run;
    // Closes the open run over the rows from its first up to runEnd, excluded. The fixed heights
    // are already in the total, so only growth is added: a row set to 12 that the host grew to 15
    // adds 3. Rows that may not grow need no reading back.
    const auto setRun = [&](std::int32_t runEnd) {
        const bool autoGrow = !run.fHeight->fNoGrow;
        fTableHelper->resize(run.fHeight->fSize, kRows, run.fFirst, runEnd, autoGrow);
        if (autoGrow)
            for (std::int32_t r = run.fFirst; r < runEnd; ++r)
                total += fTableHelper->getRowHeight(r) - run.fHeight->fSize;
        run = HeightRun();
    };
    RowRange header;
    RowRange footer;
    // Rows the server table does not have are not read.
    const std::int32_t last = std::min(end, rowCount(table));
    for (std::int32_t i = std::max(first, 0); i < last; ++i) {
        const dtpTable::Row& row = table.fRows[static_cast<std::size_t>(i)];
        for (std::size_t j = 0; j < row.fCells.size(); ++j)
            if (std::unique_ptr<dtpPageItem> cell = fTableHelper->getItemAt(i, static_cast<std::int32_t>(j)))
                cell->setTableCellData(table, i, static_cast<std::int32_t>(j));
        dtpTOVALogicEvent::instance().fireAfterSetRowData(this, static_cast<std::uint64_t>(i));

        if (row.fType == 1) {
            header.add(i);
        } else if (row.fType == 99) {
            // The first footer row closes the header. Resetting the range afterwards keeps the
            // code after the loop from setting the same header again.
            if (header.isOpen()) {
                fTableHelper->setHeader(header.fFirst, header.fLast);
                header = RowRange();
            }
            footer.add(i);
        }
        if (row.fKeepWithNext)
            fTableHelper->setKeepNext(i);

        if (row.fHeight.fSize > 0.0) {
            total += row.fHeight.fSize;
            // A row with another height ends the run before itself and then opens a new one.
            // Heights 12, 12, 20 give one resize for rows 0 and 1 and another for row 2.
            if (run.isOpen() && !run.continuesWith(row.fHeight))
                setRun(i);
            if (!run.isOpen())
                run = HeightRun{i, &row.fHeight};
        } else {
            total += fTableHelper->getRowHeight(i);
            if (run.isOpen())
                setRun(i);
        }
    }
    // The run ends at the clamped last row, not at the requested end, so rows missing from the
    // server table are not resized.
    if (run.isOpen())
        setRun(last);
    if (header.isOpen())
        fTableHelper->setHeader(header.fFirst, header.fLast);
    if (footer.isOpen())
        fTableHelper->setFooter(footer.fFirst, footer.fLast);
    // This has to come last, since it measures the rows with their content and their fixed heights
    // in place.
    adjustSpannedRowHeights(frame, table, first, end);
    return total;
}

// Sets equal neighbouring widths in one call. Widths 50, 50, 30, 0, 40 give three runs: columns 0
// and 1, column 2, and column 4. A column without a positive width ends the run and keeps the
// width the host gave it.
void dtpPageItemTable::setColumnWidths(const dtpTable& table) {
    if (!fTableHelper)
        return;
    std::int32_t runFirst = -1;
    double runWidth = 0.0;
    const std::int32_t columns = static_cast<std::int32_t>(table.fColumns.size());
    for (std::int32_t c = 0; c < columns; ++c) {
        const double width = table.fColumns[static_cast<std::size_t>(c)].fWidth.fSize;
        if (runFirst >= 0 && (width <= 0.0 || width != runWidth)) {
            fTableHelper->resize(runWidth, kColumns, runFirst, c, true);
            runFirst = -1;
        }
        if (width > 0.0 && runFirst < 0) {
            runFirst = c;
            runWidth = width;
        }
    }
    // The last run gives up what the outer column rules take.
    if (runFirst >= 0)
        fTableHelper->resize(runWidth - table.fRuleAllowance, kColumns, runFirst, columns, true);
}

// Shrinks automatic rows that hold a spanning cell until their content just fits, then shares out
// any height the span still lacks. Rows with a fixed height are not changed. Any non-empty value
// of the configuration entry turns this off.
void dtpPageItemTable::adjustSpannedRowHeights(dtpPageItem* frame, const dtpTable& table, std::int32_t first,
                                               std::int32_t end) {
    if (!fTableHelper || !dtpLog::getInstance().getDynamicConfigValue("disableSpannedRowHeightsAdjustment").empty())
        return;
    dtpPageItemHelper* helper = frame ? frame->getPageItemHelper() : nullptr;
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    // The frame is enlarged only if its bounds could be read, because the old bottom is needed to
    // restore it at the end.
    const bool moved = helper && helper->getBounds(left, top, right, bottom);
    if (moved)
        helper->setBottom(bottom + kMeasureRoom);

    const std::int32_t rows = rowCount(table);
    const auto isAutomatic = [&](std::int32_t r) { return table.fRows[static_cast<std::size_t>(r)].fHeight.fSize <= 0.0; };
    const auto rowOverset = [&](std::int32_t r) {
        const std::size_t cells = table.fRows[static_cast<std::size_t>(r)].fCells.size();
        for (std::size_t j = 0; j < cells; ++j) {
            // A cell the host cannot hand out is not measured.
            std::unique_ptr<dtpPageItem> cell = fTableHelper->getItemAt(r, static_cast<std::int32_t>(j));
            if (cell && cell->getOversetState() == 1)
                return true;
        }
        return false;
    };
    // Passing false turns automatic growth off. Otherwise the host could undo a trial height
    // before the overset state is tested.
    const auto setHeight = [&](std::int32_t r, double height) { fTableHelper->resize(height, kRows, r, r + 1, false); };

    for (std::int32_t i = std::max(first, 0); i < std::min(end, rows); ++i) {
        if (!isAutomatic(i))
            continue;
        std::int32_t span = 0;
        for (const dtpTable::Cell& cell : table.fRows[static_cast<std::size_t>(i)].fCells)
            span = std::max(span, cell.fRowSpan);
        // A span reaching past the table's last row stops there.
        span = std::min(span, rows - i);
        if (span <= 1)
            continue;

        const double h0 = fTableHelper->getRowHeight(i);
        // The sum is taken before any row is changed, as the later calculation needs the span's
        // original height.
        double spanSum = 0.0;
        for (std::int32_t r = i; r < i + span; ++r) {
            const double height = fTableHelper->getRowHeight(r);
            logMessageInCategory(DTP_POS, kLogFinest, kPageItemTableRowsCategory, "Row %d has height %f before adjust. %ls", r, height,
                                 isAutomatic(r) ? L"Variable height" : L"Fixed height");
            spanSum += height;
        }

        double trial = h0;
        bool lowered = false;
        // Lowers the row in steps of 1 until a cell no longer fits or the height reaches 1. If a
        // row of 60 first runs over at 19, the loop ends with a trial of 19.
        while (!rowOverset(i) && trial > 1.0) {
            trial -= 1.0;
            setHeight(i, trial);
            lowered = true;
        }
        if (!lowered) {
            logMessageInCategory(DTP_POS, kLogFinest, kPageItemTableRowsCategory, "Row %d was already overset. Row height = %f", i, h0);
            continue;
        }
        // One step back gives the last height that still fitted, 20 in the case of 60 and 19.
        const double final = trial + 1.0;
        setHeight(i, final);
        logMessageInCategory(DTP_POS, kLogFinest, kPageItemTableRowsCategory, "Adjusted height of row %d from %f to %f", i, h0, final);
        // If the very first step already ran over, stepping back restores the old height and the
        // span needs no correction.
        if (!differsWithTolerance(final, h0)) {
            logMessageInCategory(DTP_POS, kLogFinest, kPageItemTableRowsCategory, "Row %d already a minimum height. Row height = %f", i,
                                 h0);
            continue;
        }
        // Replaces the row's old share of the sum with its new one. With rows of 60 and 12,
        // lowering the first to 20 gives 72 - 60 + 20 = 32.
        const double spanHeight = spanSum - h0 + final;
        if (spanHeight >= h0) {
            logMessageInCategory(DTP_POS, kLogFinest, kPageItemTableRowsCategory, "Row %d height adjustment complete. Span Height = %f",
                                 i, spanHeight);
            continue;
        }
        // The span must still offer the height the row had for its spanning cell. Here 60 - 32
        // leaves 28 to give back.
        const double deficit = h0 - spanHeight;
        std::vector<std::int32_t> automatic;
        for (std::int32_t r = i; r < i + span; ++r)
            if (isAutomatic(r))
                automatic.push_back(r);
        // The row itself is automatic, so fewer than two means it is the only one and takes all of
        // the deficit: 20 + 28 = 48, which with the fixed 12 makes 60 again.
        if (automatic.size() < 2) {
            setHeight(i, final + deficit);
            logMessageInCategory(DTP_POS, kLogFinest, kPageItemTableRowsCategory, "Row %d height adjustment complete. Row adjusted to %f",
                                 i, final + deficit);
            continue;
        }
        // With two automatic rows each gets 14, so 20 and 12 become 34 and 26, again 60 together.
        const double share = deficit / static_cast<double>(automatic.size());
        for (std::int32_t r : automatic) {
            const double height = fTableHelper->getRowHeight(r);
            // Rows from end - 1 onwards are not set here. Their height is left to the host and
            // only logged.
            if (r < end - 1) {
                setHeight(r, height + share);
                logMessageInCategory(DTP_POS, kLogFinest, kPageItemTableRowsCategory, "Row %d height adjusted from %f to %f", r, height,
                                     height + share);
            } else {
                logMessageInCategory(DTP_POS, kLogFinest, kPageItemTableRowsCategory, "Row %d height automatically adjusted to %f", r,
                                     height);
            }
        }
        logMessageInCategory(DTP_POS, kLogFinest, kPageItemTableRowsCategory, "Row %d height adjustment complete.", i);
    }
    if (moved)
        helper->setBottom(bottom);
}

bool dtpPageItemTable::isFilledToEndOfLastFrame(double height) {
    // Without a table helper the frame counts as filled.
    return fTableHelper ? fTableHelper->isFilledToEndOfLastFrame(height) : true;
}

double dtpPageItemTable::getDistanceToFrameEnd(bool flag) {
    return fTableHelper ? fTableHelper->getDistanceToFrameEnd(flag) : 0.0;
}
