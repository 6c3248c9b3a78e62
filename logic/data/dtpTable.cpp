#include "logic/data/dtpTable.h"

#include "logic/model/dtpMountedItemRecord.h"

#include <algorithm>

dtpTable::Cell::Cell() = default;
dtpTable::Cell::Cell(const Cell& other) = default;
dtpTable::Cell::Cell(Cell&& other) noexcept = default;
dtpTable::Cell& dtpTable::Cell::operator=(const Cell& other) = default;
dtpTable::Cell& dtpTable::Cell::operator=(Cell&& other) noexcept = default;
dtpTable::Cell::~Cell() = default;

dtpTable::dtpTable(const dtpTable& source)
{
    copyFrom(source, true);
}

dtpTable& dtpTable::operator=(const dtpTable& source)
{
    if (this != &source)
        copyFrom(source, true);
    return *this;
}

void dtpTable::copyFrom(const dtpTable& source, bool keepColumnCells)
{
    fRuleAllowance = 0.0;
    fTableType = source.fTableType;
    fHeight = source.fHeight;
    fWidth = source.fWidth;
    if (this != &source) {
        fColumns = source.fColumns;
        fRows = source.fRows;
    }
    fMountPlugin = source.fMountPlugin;
    fMountPluginData = source.fMountPluginData;
    fUseScriptMountPlugin = source.fUseScriptMountPlugin;
    fValid = source.fValid;
    fStrokeDrawingOrder = source.fStrokeDrawingOrder;
    fIncludeRulesInWidth = source.fIncludeRulesInWidth;
    if (keepColumnCells) {
        rebuildColumnCells(source);
    } else {
        // The index is only trusted once the grid has been repaired again.
        for (Row& row : fRows)
            std::fill(row.fColumnCells.begin(), row.fColumnCells.end(), CellIndex());
    }
}

void dtpTable::rebuildColumnCells(const dtpTable& reference)
{
    const size_t rowCount = std::min(reference.fRows.size(), fRows.size());
    for (size_t i = 0; i < rowCount; ++i) {
        const Row& referenceRow = reference.fRows[i];
        Row& row = fRows[i];
        const size_t columnCount =
            std::min({row.fColumnCells.size(), reference.fColumns.size(), referenceRow.fColumnCells.size()});
        for (size_t j = 0; j < columnCount; ++j) {
            const CellIndex index = referenceRow.fColumnCells[j];
            const bool inReference = !index.isNone() && size_t(index.fRow) < reference.fRows.size() &&
                                     size_t(index.fCell) < reference.fRows[index.fRow].fCells.size();
            const bool inThis = inReference && size_t(index.fRow) < fRows.size() &&
                                size_t(index.fCell) < fRows[index.fRow].fCells.size();
            row.fColumnCells[j] = inThis ? index : CellIndex();
        }
    }
}
