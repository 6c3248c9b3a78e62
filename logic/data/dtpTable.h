#pragma once

#include "logic/data/dtpAttribID.h"
#include "logic/data/dtpTableName.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class dtpMountedItemRecord;
class dtpLineStyleMap;

// The model of one table attribute value of the server: a grid of rows and
// columns whose cells carry text, formatting names and placed content. A value
// type: copies are deep.
class dtpTable {
public:
    // A size with its unit; unit 0 means no size is given.
    struct Dimension {
        int32_t fUnit = 0;
        double fSize = 0.0;
        bool fNoGrow = false;
    };

    struct Column {
        Dimension fWidth;
        bool fMarked = false;
        std::wstring fColumnTypeID;
        int32_t fMergedColumns = 0;
    };

    class Cell {
    public:
        Cell();
        Cell(const Cell& other);
        Cell(Cell&& other) noexcept;
        Cell& operator=(const Cell& other);
        Cell& operator=(Cell&& other) noexcept;
        ~Cell();

        std::vector<dtpMountedItemRecord> fEntries; // logic/data/dtpMountedItemRecord.h
        std::wstring fContent;
        int32_t fRowSpan = 0;
        int32_t fColSpan = 0;
        // Names shared between cells: a cell stays small enough that a large
        // table still fits the processor's caches.
        dtpTableName fTextStyle;
        dtpTableName fBackgroundColor;
        dtpTableName fRuleAbove;
        dtpTableName fRuleBelow;
        dtpTableName fRuleLeft;
        dtpTableName fRuleRight;
        int32_t fVJust = 0;
        dtpTableName fProcessingFlags;
        int32_t fRotation = 0;
        int32_t fImageScale = 0;
        int32_t fStoryDirection = 0;
        bool fTyped = false;
    };

    // Where a covering cell lives: its row and its index in that row's cells.
    // Indices rather than pointers, so that a copied table points into itself.
    struct CellIndex {
        int32_t fRow = -1;
        int32_t fCell = -1;
        bool isNone() const { return fRow < 0 || fCell < 0; }
        bool operator==(const CellIndex&) const = default;
    };

    struct Row {
        Dimension fHeight;
        bool fMarked = false;
        std::wstring fRowTypeID;
        std::vector<Cell> fCells;
        // One entry per column: the cell covering it in this row, which may
        // begin in a row above or further left.
        std::vector<CellIndex> fColumnCells;
        bool fKeepWithNext = false;
        int32_t fType = 0; // 1 header row, 99 footer row
        int32_t fDroppedRowsBelow = 0;
    };

    using RuleLists = std::pair<const std::vector<std::wstring>&, const std::vector<std::wstring>&>;

    dtpTable() = default;
    // Copies start without the rule caches and with no rule allowance.
    dtpTable(const dtpTable& source);
    // A copy cut to at most that many rows and columns (from the end).
    dtpTable(const dtpTable& source, int32_t maxRows, int32_t maxColumns);
    // Keeps the target's rule caches.
    dtpTable& operator=(const dtpTable& source);
    dtpTable(dtpTable&& source) noexcept = default;
    dtpTable& operator=(dtpTable&& source) noexcept = default;
    ~dtpTable() = default;

    // Copies everything but the rule allowance (reset) and the rule caches
    // (kept). Without keepColumnCells the copy has no usable column-cell
    // index until the grid is repaired again.
    void copyFrom(const dtpTable& source, bool keepColumnCells);
    // Takes the column-cell index over from the reference table, dropping
    // entries that name no cell of this table.
    void rebuildColumnCells(const dtpTable& reference);

    // The table XML; empty when the table has no column or no row. Cell
    // content is escaped so that the text always reads back.
    std::wstring toXML() const;
    // Appends the columns and rows of table XML; anything but a "table"
    // element leaves the table as it is. Cell content is not read.
    void fromXML(const std::wstring& text);
    // Moves the content of the mounted table's cells into these cells.
    void applyMountResponse(const dtpTable& mounted);

    // The row at that index, appending empty rows until it exists.
    Row& getRow(int32_t index);
    // Sums over [first, end); 0 as soon as an item has no size (or, for
    // columns, no unit). The flag tells whether a visited item was marked.
    double getRowsHeight(int32_t first, int32_t end, bool* marked = nullptr) const;
    double getColumnsWidth(int32_t first, int32_t end, bool* marked = nullptr) const;
    bool isColumnMarked(int32_t column) const;
    bool isRowMarked(int32_t row) const;
    bool isValid() const;
    bool isWidthRepeatEnabled() const;
    static bool cellHasContent(const Cell& cell);
    static bool cellHasPlaceableContent(const Cell& cell);
    // The cell an index entry refers to; null for none or a stale entry.
    const Cell* cellAt(const CellIndex& index) const;

    // Repairs before layout, in this order.
    void mergeEmpties();
    void removeBadHeaderRows();
    void removeBadFooterRows();

    // The column and row rule names (one per boundary), filled on the first
    // call and kept from then on.
    RuleLists getRowColumnRules();
    // Weight of the line style named at index (or index + 1); 0 without one.
    static double getRuleStyle(const std::vector<std::wstring>& rules, const dtpLineStyleMap& styles,
                               int32_t index);
    static double getNextRuleStyle(const std::vector<std::wstring>& rules, const dtpLineStyleMap& styles,
                                   int32_t index);
    void getInsets(uint32_t row, uint32_t column, const dtpLineStyleMap& styles, double& left, double& top,
                   double& right, double& bottom) const;

    dtpAttribID fTableType;
    Dimension fHeight;
    Dimension fWidth;
    double fRuleAllowance = 0.0;
    std::vector<Column> fColumns;
    std::vector<Row> fRows;
    std::vector<std::wstring> fColumnRules;
    std::vector<std::wstring> fRowRules;
    std::wstring fMountPlugin;
    std::wstring fMountPluginData;
    // 1: event handler scripts answer for the pagination plug-in.
    int32_t fUseScriptMountPlugin = 0;
    bool fValid = false;
    int32_t fStrokeDrawingOrder = 1;
    bool fIncludeRulesInWidth = false;
};
