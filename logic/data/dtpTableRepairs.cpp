// Grid repairs of a server table before layout, and the rules and insets that
// the layout asks for.
#include "logic/data/dtpTable.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/data/dtpLineStyleMap.h"

#include <algorithm>
#include <set>
#include <utility>

namespace {

// A position is either the start of a cell of its own row (fOwnCell) or covered by the span of
// another cell (the origin pair), not both; all three stay -1 where the row ran out of cells.
struct GridPosition {
    int32_t fOriginRow = -1;
    int32_t fOriginCell = -1;
    int32_t fOwnCell = -1;
    bool hasOrigin() const { return fOriginRow >= 0 && fOriginCell >= 0; }
};

// One position per row and column, in one block.
class Grid {
public:
    Grid(size_t rows, size_t columns) : fRows(rows), fColumns(columns), fPositions(rows * columns) {}
    GridPosition* operator[](size_t row) { return fPositions.data() + row * fColumns; }
    size_t rows() const { return fRows; }
    size_t columns() const { return fColumns; }

private:
    size_t fRows;
    size_t fColumns;
    std::vector<GridPosition> fPositions;
};

// The end (exclusive) of a span from start, cut at limit. Server spans may be
// anything, so the sum is taken wide.
int32_t spanEnd(int32_t start, int32_t span, size_t limit)
{
    // In 32 bits, start 3 plus span 2147483647 would overflow; here it is cut to the limit. A zero
    // or negative span answers start, an empty range for the callers' loops. start must not exceed
    // limit, as clamp needs its bounds in order.
    const int64_t end = int64_t(start) + int64_t(span);
    return int32_t(std::clamp<int64_t>(end, start, int64_t(limit)));
}

// Enters the cells of grid row r into the grid, left to right, skipping
// positions covered from earlier; the positions they cover name the cells'
// row as origin (the row's index in the table, which is r unless rows above
// were dropped). visit(k, column) runs for each visited cell before its span
// is entered; column equals the column count when no position was free.
// Answers how many cells found a position.
template <class Visit>
size_t placeRowCells(Grid& grid, size_t r, int32_t origin, const dtpTable::Row& row, Visit visit)
{
    const size_t n = grid.columns();
    GridPosition* positions = grid[r];
    size_t cursor = 0;
    size_t placed = 0;
    for (size_t k = 0; k < row.fCells.size() && cursor < n; ++k, ++cursor) {
        // A wide cell marks the positions after its own: one at column 0 with fColSpan 2 marks
        // column 1, so the following cell lands on column 2.
        while (cursor < n && positions[cursor].hasOrigin())
            ++cursor;
        const dtpTable::Cell& cell = row.fCells[k];
        visit(k, cursor);
        // The loop's increment then takes cursor past n and ends the row, so at most one cell per
        // row is visited with column n.
        if (cursor == n)
            continue;
        positions[cursor].fOwnCell = int32_t(k);
        ++placed;
        // Such a cell keeps its own position but covers nothing, whatever its fColSpan says.
        if (cell.fRowSpan < 1)
            continue;
        const int32_t rowEnd = spanEnd(int32_t(r), cell.fRowSpan, grid.rows());
        const int32_t columnEnd = spanEnd(int32_t(cursor), cell.fColSpan, n);
        for (int32_t rr = int32_t(r); rr < rowEnd; ++rr) {
            GridPosition* covered = grid[size_t(rr)];
            for (int32_t p = int32_t(cursor); p < columnEnd; ++p) {
                // hasOrigin() must stay false where a cell begins, or mergeEmpties() would take
                // the position for a covered one.
                if (size_t(rr) == r && size_t(p) == cursor)
                    continue;
                covered[p].fOriginRow = origin;
                covered[p].fOriginCell = int32_t(k);
            }
        }
    }
    return placed;
}

} // namespace

// Drops rows in which no cell finds a free position, fills fColumnCells of the kept rows, then
// folds columns in which no cell begins into the column on their left. Spans shrink along with the
// rows and columns they lose.
void dtpTable::mergeEmpties()
{
    const size_t n = fColumns.size();
    if (n == 0 || fRows.empty())
        return;

    // The grid keeps the rows as they came; dropped rows are closed up in one
    // pass, kept rows moving up to their final index w as they are reached.
    Grid grid(fRows.size(), n);
    // Leads from a kept row to its grid row, as the grid still has the dropped ones: with row 1 of
    // three dropped it holds 0 and 2.
    std::vector<size_t> gridRowOf;
    gridRowOf.reserve(fRows.size());
    std::vector<bool> noCellBegins(n, true);
    bool droppedRowWithCells = false;

    size_t w = 0;
    const size_t rowCount = fRows.size();
    for (size_t o = 0; o < rowCount; ++o) {
        // The grid is addressed by the old index o, while origins are written as w, the index this
        // row gets if it is kept. A row that places no cell writes no origin, so w stays free for
        // the next row.
        const size_t placed = placeRowCells(grid, o, int32_t(w), fRows[o], [&](size_t k, size_t column) {
            if (column == n)
                logMessage(DTP_POS, kLogError, "Cell column is invalid - is %d of %d, content %ls\n", int(column),
                           int(n), fRows[o].fCells[k].fContent.c_str());
        });

        if (placed == 0) {
            if (!fRows[o].fCells.empty() && !droppedRowWithCells) {
                alertErrorTranslated(DTP_POS, "0xa7a00kTOVATableRowIgnored", false);
                droppedRowWithCells = true;
            }
            if (w > 0)
                ++fRows[w - 1].fDroppedRowsBelow;
            // A covering cell shows up once for each column it spans but loses only one row: with
            // fRowSpan 3 and fColSpan 2 it is met twice here and goes to fRowSpan 2.
            std::set<std::pair<int32_t, int32_t>> shortened;
            const GridPosition* positions = grid[o];
            for (size_t p = 0; p < n; ++p) {
                const GridPosition& position = positions[p];
                if (!position.hasOrigin() || !shortened.insert({position.fOriginRow, position.fOriginCell}).second)
                    continue;
                if (size_t(position.fOriginRow) >= w ||
                    size_t(position.fOriginCell) >= fRows[position.fOriginRow].fCells.size()) {
                    logSoftwareAssert(DTP_POS, "Invalid adjusted cell row index");
                    continue;
                }
                Cell& covering = fRows[position.fOriginRow].fCells[position.fOriginCell];
                if (covering.fRowSpan > 1)
                    --covering.fRowSpan;
            }
            continue;
        }

        // Moving a row onto itself could empty its vectors.
        if (w != o)
            fRows[w] = std::move(fRows[o]);
        Row& row = fRows[w];
        gridRowOf.push_back(o);
        row.fColumnCells.resize(n);
        const GridPosition* positions = grid[o];
        for (size_t p = 0; p < n; ++p) {
            const GridPosition& position = positions[p];
            if (position.hasOrigin()) {
                // Unlike in a dropped row, the origin may equal w: a wide cell of this same row
                // covers positions to its right.
                if (size_t(position.fOriginRow) > w) {
                    logSoftwareAssert(DTP_POS, "Invalid adjusted cell row index");
                    row.fColumnCells[p] = CellIndex();
                } else if (size_t(position.fOriginCell) >= fRows[position.fOriginRow].fCells.size()) {
                    logSoftwareAssert(DTP_POS, "Invalid adjusted cell column index");
                    row.fColumnCells[p] = CellIndex();
                } else {
                    row.fColumnCells[p] = CellIndex{position.fOriginRow, position.fOriginCell};
                }
            } else if (position.fOwnCell >= 0 && size_t(position.fOwnCell) < row.fCells.size()) {
                row.fColumnCells[p] = CellIndex{int32_t(w), position.fOwnCell};
                noCellBegins[p] = false;
            } else {
                row.fColumnCells[p] = CellIndex();
                logMessage(DTP_POS, kLogWarning, "Row %d / Column %d has no cell???\n", int(w), int(p));
            }
        }
        ++w;
    }
    fRows.erase(fRows.begin() + std::ptrdiff_t(w), fRows.end());

    // Columns in which no cell begins go into their left neighbour; column 0
    // always stays.
    std::vector<bool> merged(n, false);
    bool anyMerged = false;
    for (size_t p = 1; p < n; ++p)
        anyMerged = anyMerged || noCellBegins[p];
    if (!anyMerged)
        return;
    // Each covering cell narrows once a merged column, however many rows it
    // covers: cells are numbered through the table, and each remembers the
    // column it narrowed for last.
    std::vector<size_t> firstCell(fRows.size() + 1, 0);
    // Running totals: rows of 2, 3 and 1 cells give 0, 2, 5, 6, so cell 2 of row 1 has number 4.
    for (size_t i = 0; i < fRows.size(); ++i)
        firstCell[i + 1] = firstCell[i] + fRows[i].fCells.size();
    // n stands for no column yet, as p stays below it.
    std::vector<size_t> narrowedFor(firstCell.back(), n);
    int32_t run = 0;
    // Right to left, so that erasing column p leaves the indices still to come unchanged and
    // widths add up along a run. With columns 1, 2 and 3 of widths 10, 20 and 30 in one unit, and
    // 2 and 3 merged, column 2 becomes 50, then column 1 becomes 60 with fMergedColumns 2.
    for (size_t p = n - 1; p >= 1; --p) {
        if (!noCellBegins[p]) {
            run = 0;
            continue;
        }
        merged[p] = true;
        for (size_t i = 0; i < fRows.size(); ++i) {
            // The grid keeps its original columns, so p is valid in it although fColumns has
            // shrunk.
            const GridPosition& position = grid[gridRowOf[i]][p];
            if (!position.hasOrigin() || size_t(position.fOriginRow) >= fRows.size())
                continue;
            std::vector<Cell>& cells = fRows[position.fOriginRow].fCells;
            if (size_t(position.fOriginCell) >= cells.size())
                continue;
            // A cell of fRowSpan 3 meets column p in three rows; the first narrows it and the
            // other two find last equal to p.
            size_t& last = narrowedFor[firstCell[position.fOriginRow] + size_t(position.fOriginCell)];
            if (last == p)
                continue;
            last = p;
            Cell& covering = cells[position.fOriginCell];
            if (covering.fColSpan > 1)
                --covering.fColSpan;
        }
        Column& left = fColumns[p - 1];
        const Column& mergedColumn = fColumns[p];
        if (left.fWidth.fUnit == mergedColumn.fWidth.fUnit)
            left.fWidth.fSize += mergedColumn.fWidth.fSize;
        // mergedColumn must not be used after this; left lies before the erased place and stays
        // valid.
        fColumns.erase(fColumns.begin() + std::ptrdiff_t(p));
        left.fMergedColumns = ++run;
    }
    // The merged columns leave every row's index in one pass.
    for (Row& row : fRows) {
        // Entries name a row and a cell, not a column, so they close up unchanged: with column 1
        // of three merged, the first and third remain.
        std::vector<CellIndex>& columnCells = row.fColumnCells;
        size_t kept = 0;
        for (size_t p = 0; p < columnCells.size(); ++p) {
            if (p >= n || !merged[p])
                columnCells[kept++] = columnCells[p];
        }
        columnCells.resize(kept);
    }
}

// A row of type 1 with a cell reaching into a row of another type goes back to type 0. With types
// 1, 1, 0, a cell of fRowSpan 2 in row 1 reaches row 2 and resets row 1, while the same span in
// row 0 ends inside the header. One alert covers all resets.
void dtpTable::removeBadHeaderRows()
{
    bool demoted = false;
    for (size_t r = 0; r < fRows.size(); ++r) {
        Row& row = fRows[r];
        if (row.fType != 1)
            continue;
        for (size_t k = 0; k < row.fCells.size() && row.fType == 1; ++k) {
            const int32_t span = row.fCells[k].fRowSpan;
            if (span < 2)
                continue;
            const size_t end = size_t(spanEnd(int32_t(r), span, fRows.size()));
            for (size_t rr = r; rr < end; ++rr) {
                if (fRows[rr].fType != 1) {
                    row.fType = 0;
                    demoted = true;
                    break;
                }
            }
        }
    }
    if (demoted)
        alertErrorTranslated(DTP_POS, "0xa7a00kTOVATableHeaderReset", false);
}

void dtpTable::removeBadFooterRows()
{
    bool changed = false;
    // Footer rows from this index on close the table.
    size_t closingFooters = fRows.size();
    // Types 99, 0, 99, 99 give 2, so row 0 is reset below, while rows 2 and 3 stay unless a span
    // from above reaches them.
    while (closingFooters > 0 && fRows[closingFooters - 1].fType == 99)
        --closingFooters;
    for (size_t r = 0; r < fRows.size(); ++r) {
        Row& row = fRows[r];
        if (row.fType == 99) {
            if (r + 1 < closingFooters) {
                row.fType = 0;
                changed = true;
            }
            continue;
        }
        for (const Cell& cell : row.fCells) {
            if (cell.fRowSpan < 2)
                continue;
            const size_t end = size_t(spanEnd(int32_t(r), cell.fRowSpan, fRows.size()));
            for (size_t rr = r; rr < end; ++rr) {
                if (fRows[rr].fType == 99) {
                    // rr lies below r, so the loop still comes to this row and then checks its
                    // cells' spans too.
                    fRows[rr].fType = 0;
                    changed = true;
                    break;
                }
            }
        }
    }
    if (changed)
        alertErrorTranslated(DTP_POS, "0xa7a00kTOVATableFooterReset", false);
}

// Rules belong to boundaries, so each list has one entry more than there are rows or columns,
// entry 0 being the top or left edge. The lists are built once: a filled fRowRules marks them as
// done, and later changes to the cells do not show until it is emptied.
dtpTable::RuleLists dtpTable::getRowColumnRules()
{
    if (!fRowRules.empty())
        return {fColumnRules, fRowRules};

    const size_t n = fColumns.size();
    fRowRules.assign(fRows.size() + 1, std::wstring());
    fColumnRules.assign(n + 1, std::wstring());
    if (n == 0)
        return {fColumnRules, fRowRules};

    Grid grid(fRows.size(), n);
    for (size_t r = 0; r < fRows.size(); ++r) {
        const Row& row = fRows[r];
        // The last name written to a boundary stays: a rule above in row 3 replaces a rule below
        // from row 2. Where no position was free, d equals n, which the extra entry of
        // fColumnRules still takes.
        placeRowCells(grid, r, int32_t(r), row, [&](size_t k, size_t d) {
            const Cell& cell = row.fCells[k];
            // A span below one still ends one boundary further; one beyond the
            // table ends at its edge.
            if (!cell.fRuleAbove.empty())
                fRowRules[r] = cell.fRuleAbove;
            // A cell in row 2 with fRowSpan 2 writes entry 4, the boundary above row 4.
            if (!cell.fRuleBelow.empty())
                fRowRules[spanEnd(int32_t(r), std::max(cell.fRowSpan, 1), fRows.size())] = cell.fRuleBelow;
            if (!cell.fRuleLeft.empty())
                fColumnRules[d] = cell.fRuleLeft;
            if (!cell.fRuleRight.empty())
                fColumnRules[spanEnd(int32_t(d), std::max(cell.fColSpan, 1), n)] = cell.fRuleRight;
        });
    }
    return {fColumnRules, fRowRules};
}

double dtpTable::getRuleStyle(const std::vector<std::wstring>& rules, const dtpLineStyleMap& styles, int32_t index)
{
    if (index < 0 || size_t(index) >= rules.size())
        return 0.0;
    auto style = styles.find(rules[index]);
    return style != styles.end() ? style->getNumberValue(0) : 0.0;
}

double dtpTable::getNextRuleStyle(const std::vector<std::wstring>& rules, const dtpLineStyleMap& styles,
                                  int32_t index)
{
    // index + 1 would overflow at INT32_MAX; -1 is allowed and asks for the first rule.
    return index == INT32_MAX ? 0.0 : getRuleStyle(rules, styles, index + 1);
}

// Starts from the default insets and lets the rules around the cell replace them. For left and top
// the cell's own rule is applied after the neighbour's, for right and bottom the neighbour's after
// its own. The fColumnCells read here are those mergeEmpties() fills.
void dtpTable::getInsets(uint32_t row, uint32_t column, const dtpLineStyleMap& styles, double& left, double& top,
                         double& right, double& bottom) const
{
    // Named from the rule's side: the space right of a vertical rule is the left inset of the cell
    // that follows, so left reads kRightInset and top reads kBelowInset.
    enum { kLeftInset = 1, kRightInset = 2, kAboveInset = 3, kBelowInset = 4 };
    left = styles.fLeftInset;
    top = styles.fTopInset;
    right = styles.fRightInset;
    bottom = styles.fBottomInset;

    // A non-empty setting leaves out the row below and the column to the right: for row 4, rows 3
    // and 4 are read instead of 3 to 5.
    const uint64_t span = dtpLog::getInstance().getDynamicConfigValue("useCurrentCellInsets").empty() ? 2 : 1;
    const uint64_t rowEnd = std::min<uint64_t>(uint64_t(row) + span, fRows.size());
    const uint64_t columnEnd = std::min<uint64_t>(uint64_t(column) + span, fColumns.size());
    auto apply = [&](const std::wstring& name, int index, double& out) {
        if (!name.empty())
            styles.getStyleNumberValue(name, index, out);
    };

    for (uint64_t r = row == 0 ? 0 : row - 1; r < rowEnd; ++r) {
        const std::vector<CellIndex>& columnCells = fRows[r].fColumnCells;
        for (uint64_t c = column == 0 ? 0 : column - 1; c < columnEnd; ++c) {
            if (c >= columnCells.size()) {
                logMessage(DTP_POS, kLogError,
                           "Row %d fColumnCells.size() = %d, is too small.  Table has %d columns?\n", int(r),
                           int(columnCells.size()), int(fColumns.size()));
                continue;
            }
            // A covered position names the covering cell, which may begin further up or to the
            // left.
            const Cell* cell = cellAt(columnCells[c]);
            if (!cell)
                continue;
            if (r < row) {
                if (c == column)
                    apply(cell->fRuleBelow, kBelowInset, top);
            } else if (r == row) {
                if (c < column) {
                    apply(cell->fRuleRight, kRightInset, left);
                } else if (c == column) {
                    apply(cell->fRuleLeft, kRightInset, left);
                    apply(cell->fRuleAbove, kBelowInset, top);
                    apply(cell->fRuleRight, kLeftInset, right);
                    apply(cell->fRuleBelow, kAboveInset, bottom);
                } else {
                    apply(cell->fRuleLeft, kLeftInset, right);
                }
            } else if (c == column) {
                apply(cell->fRuleAbove, kAboveInset, bottom);
            }
        }
    }
}
