/*
 * Keeps two copies of a table: the one received, which collects edits, and a filtered copy without
 * the rows and columns marked as filtered. toXML describes the full table with its marks; fromXML
 * reads changed marks, cell contents and rules back by position, then rebuilds the filtered copy
 * and hands it to the response. setFromRequest must have linked that response first, or the answer
 * goes only into this object.
 */
#include "logic/place/dtpMountedTable.h"

#include "logic/core/dtpXMLElement.h"

#include <cwchar>

namespace {

const std::wstring kFilteredTable = L"FilteredTable";
const std::wstring kFilteredColumn = L"FilteredColumn";
const std::wstring kFilteredRow = L"FilteredRow";
const std::wstring kCell = L"Cell";
const std::wstring kIsFiltered = L"isFiltered";
const std::wstring kUseScriptMountPlugin = L"useScriptMountPlugin";

// Numbers the entries that are not filtered, in order.
template <typename Remove>
void numberEntries(std::vector<dtpMountedTable::FilterEntry>& entries, Remove removeAt) {
    // Removed entries close the gap at once, so the count of kept entries is also the current
    // position of the entry being looked at. With the marks keep, filter, filter, keep, removeAt
    // gets 1 twice and the last entry is numbered 1.
    uint64_t kept = 0;
    for (auto& entry : entries) {
        if (entry.fFiltered) {
            entry.fIndex = dtpMountedTable::kFilteredIndex;
            removeAt(static_cast<size_t>(kept));
        } else {
            entry.fIndex = kept++;
        }
    }
}

// A script's "action" counts only when it is a whole number.
bool readAction(const std::wstring& text, int32_t& action) {
    // wcstol would stop at the terminator of an empty text and give 0, which passes the test for
    // trailing characters.
    if (text.empty())
        return false;
    wchar_t* end = nullptr;
    const long value = std::wcstol(text.c_str(), &end, 10);
    // Trailing characters refuse the text, so 2x fails. The range is tested on the long, before
    // the cast narrows it.
    if (*end != L'\0' || value < dtpTableMount::Restart || value > dtpTableMount::Error)
        return false;
    action = static_cast<int32_t>(value);
    return true;
}

}  // namespace

dtpMountedTable::dtpMountedTable(const dtpTable& table)
    : fFilteredTable(table), fTable(table), fRowFilter(table.fRows.size()), fColumnFilter(table.fColumns.size()) {
    // Both copies are fresh and nothing is filtered yet, so this only numbers the entries from 0
    // up.
    applyFilter(false);
}

// Erases in place from the filtered copy. Pass true once it may have been filtered before: a
// second run over a shortened table would take out rows and columns that should stay.
void dtpMountedTable::applyFilter(bool copyFirst) {
    if (copyFirst)
        fFilteredTable = fTable;

    auto& rows = fFilteredTable.fRows;
    numberEntries(fRowFilter, [&rows](size_t at) {
        if (at >= rows.size())
            return;
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(at));
        // Covering cells are named by row index: follow the rows that moved
        // up, and drop the ones that were in the removed row.
        const auto removed = static_cast<int32_t>(at);
        for (auto& row : rows) {
            for (auto& cell : row.fColumnCells) {
                // With row 2 removed, a cell naming row 3 now names 2, one naming 2 is reset and
                // one naming 1 stays.
                if (cell.fRow == removed)
                    cell = dtpTable::CellIndex();
                else if (cell.fRow > removed)
                    --cell.fRow;
            }
        }
    });

    auto& columns = fFilteredTable.fColumns;
    numberEntries(fColumnFilter, [&columns, &rows](size_t at) {
        if (at < columns.size())
            columns.erase(columns.begin() + static_cast<std::ptrdiff_t>(at));
        // Each remaining row loses the same slot, which keeps its fColumnCells in step with
        // fColumns.
        for (auto& row : rows) {
            if (at < row.fColumnCells.size())
                row.fColumnCells.erase(row.fColumnCells.begin() + static_cast<std::ptrdiff_t>(at));
        }
    });
}

void dtpMountedTable::setFromRequest(const dtpTableMount::Request& request, dtpTableMount::Response& response) {
    fRequest = request;
    // Only the address is kept, so the response must stay alive for as long as fromXML may be
    // called.
    fResponse = &response;
    response.fPaginationReply = dtpTableMount::Error;
}

std::wstring dtpMountedTable::toXML() const {
    dtpXMLElement root(kFilteredTable);
    root.setAttribute(L"tableType", fTable.fTableType.fID);
    root.setAttribute(L"mountPlugin", fTable.fMountPlugin);
    root.setIntAttribute(kUseScriptMountPlugin, fTable.fUseScriptMountPlugin);

    for (size_t i = 0; i < fTable.fColumns.size(); ++i) {
        dtpXMLElement column(kFilteredColumn);
        const FilterEntry entry = i < fColumnFilter.size() ? fColumnFilter[i] : FilterEntry();
        column.setBoolAttribute(kIsFiltered, entry.fFiltered);
        column.setAttribute(L"columnTypeID", fTable.fColumns[i].fColumnTypeID);
        // The part number is the position in the filtered table, written only if the latest
        // request has a width for it.
        if (!entry.fFiltered && entry.fIndex < fRequest.fColWidths.size())
            column.setIntAttribute(L"partColumnNumber", static_cast<int32_t>(entry.fIndex));
        root.addChild(column);
    }
    for (size_t i = 0; i < fTable.fRows.size(); ++i) {
        const dtpTable::Row& tableRow = fTable.fRows[i];
        dtpXMLElement row(kFilteredRow);
        const FilterEntry entry = i < fRowFilter.size() ? fRowFilter[i] : FilterEntry();
        row.setBoolAttribute(kIsFiltered, entry.fFiltered);
        row.setAttribute(L"rowTypeID", tableRow.fRowTypeID);
        if (!entry.fFiltered && entry.fIndex < fRequest.fRowHeights.size())
            row.setIntAttribute(L"partRowNumber", static_cast<int32_t>(entry.fIndex));
        for (const dtpTable::Cell& tableCell : tableRow.fCells) {
            dtpXMLElement cell(kCell);
            cell.setAttribute(L"content", tableCell.fContent);
            cell.setAttribute(L"ruleAbove", tableCell.fRuleAbove);
            cell.setAttribute(L"ruleBelow", tableCell.fRuleBelow);
            cell.setAttribute(L"ruleLeft", tableCell.fRuleLeft);
            cell.setAttribute(L"ruleRight", tableCell.fRuleRight);
            row.addChild(cell);
        }
        root.addChild(row);
    }
    return root.toString(dtpXMLElement::kWholeTree);
}

void dtpMountedTable::fromXML(const std::wstring& text) {
    dtpXMLElement root;
    root.parse(text);
    // XML without this exact value changes neither the table nor the response.
    if (root.getAttributeRef(kUseScriptMountPlugin) != L"1")
        return;
    fTable.fUseScriptMountPlugin = 1;

    int32_t action = 0;
    if (fResponse && readAction(root.getAttributeRef(L"action"), action))
        fResponse->fPaginationReply = action;

    // Columns and rows are counted apart, because each is matched by its position among elements
    // of its own name. Surplus elements are passed over.
    size_t columnCount = 0;
    size_t rowCount = 0;
    for (const dtpXMLElement& child : root.fChildren) {
        if (child.fName == kFilteredColumn) {
            const size_t n = columnCount++;
            if (n < fColumnFilter.size())
                child.getBoolAttribute(kIsFiltered, fColumnFilter[n].fFiltered);
        } else if (child.fName == kFilteredRow) {
            const size_t n = rowCount++;
            if (n >= fRowFilter.size() || n >= fTable.fRows.size())
                continue;
            child.getBoolAttribute(kIsFiltered, fRowFilter[n].fFiltered);
            auto& cells = fTable.fRows[n].fCells;
            size_t k = 0;
            for (const dtpXMLElement& cellElement : child.fChildren) {
                if (cellElement.fName != kCell)
                    continue;
                if (k >= cells.size())
                    break;
                dtpTable::Cell& cell = cells[k++];
                cellElement.getAttribute(L"content", cell.fContent);
                cell.fRuleAbove = cellElement.getAttributeRef(L"ruleAbove");
                cell.fRuleBelow = cellElement.getAttributeRef(L"ruleBelow");
                cell.fRuleLeft = cellElement.getAttributeRef(L"ruleLeft");
                cell.fRuleRight = cellElement.getAttributeRef(L"ruleRight");
            }
        }
    }

    // Starts again from fTable, which brings the edited cells into the copy and restores rows
    // whose mark was lifted. The response must get its table after this.
    applyFilter(true);
    if (fResponse)
        fResponse->fTable = fFilteredTable;
}
