// The tables' private view, shared by the sources of host/table and the
// composer: the table model's storage and a table's composition. Not for
// plug-in code.
#pragma once

#include "host/BossImpl.h"
#include "host/table/Table.h"

#include <climits>
#include <map>

namespace host::text {
class StoryImpl;
struct Composition;
}  // namespace host::text

namespace host::table {

// One grid position: the distance to the top-left cell that covers it
// (0, 0 for an anchor cell); an anchor keeps its cell's attributes and element.
struct CellSlot {
    std::int32_t up = 0, left = 0;
    AttrMap attrs;
    UID element;
    bool IsAnchor() const { return up == 0 && left == 0; }
    friend bool operator==(const CellSlot&, const CellSlot&) = default;
};
struct RowData {
    AttrMap attrs;
    std::vector<CellSlot> cells;
    friend bool operator==(const RowData&, const RowData&) = default;
};
struct TableData {
    UID story;
    std::int32_t header = 0, footer = 0;
    std::vector<RowData> rows;
    std::vector<PMReal> widths;
    AttrMap attrs;
    UID style;
    UID element;
    friend bool operator==(const TableData&, const TableData&) = default;
};

// The text of one anchor cell.
struct CellText {
    GridAddress cell;
    std::int32_t start = 0, length = 0;  // without its U+0017
};

class TableModelImpl : public CPMUnknown<ITableModel> {
public:
    using CPMUnknown::CPMUnknown;
    UIDRef GetStoryRef() const override;
    RowRange GetTotalRows() const override { return {0, Rows()}; }
    ColRange GetTotalCols() const override { return {0, Cols()}; }
    RowRange GetHeaderRows() const override { return {0, fData.header}; }
    RowRange GetBodyRows() const override { return {fData.header, Rows() - fData.header - fData.footer}; }
    RowRange GetFooterRows() const override { return {Rows() - fData.footer, fData.footer}; }
    bool IsValidCell(const GridAddress& cell) const override;
    GridAddress GetCellAnchor(const GridAddress& cell) const override;
    GridSpan GetCellSpan(const GridAddress& anchor) const override;
    GridAddress NextCell(const GridAddress& from) const override;
    bool CanMerge(const GridArea& area) const override;
    std::int32_t GetCellTextStart(const GridAddress& anchor) const override;
    std::int32_t GetCellTextLength(const GridAddress& anchor) const override;
    GridAddress GetCellAtIndex(std::int32_t index) const override;
    AttrValue GetCellAttribute(const GridAddress& anchor, std::uint32_t attr) const override;
    AttrValue GetRowAttribute(std::int32_t row, std::uint32_t attr) const override;
    AttrValue GetTableAttribute(std::uint32_t attr) const override;
    UID GetTableStyle() const override { return fData.style; }
    XMLReference GetCellElement(const GridAddress& anchor) const override;
    void ReadWrite(IPMStream& s, ImplementationID) override;

    std::int32_t Rows() const { return static_cast<std::int32_t>(fData.rows.size()); }
    std::int32_t Cols() const { return static_cast<std::int32_t>(fData.widths.size()); }
    const TableData& Data() const { return fData; }
    // Every change: journaled, and the story recomposes from the table.
    // Taken by value: a command's edited copy moves in.
    void Change(TableData data);
    // Changes the data in place, so that an edit of a few cells or of one
    // attribute does not copy the whole table: `edit` runs once the former
    // state is kept. Only for an edit known to change something (Change
    // leaves an equal table untouched; so must its callers here).
    // `rows` are the rows whose measure the edit may change ([first, end));
    // by default all of them.
    template <class F>
    void Edit(F&& edit, std::pair<std::int32_t, std::int32_t> rows = {0, INT_MAX}) {
        PreDirty();
        edit(fData);
        bump(rows, false);
        Damage();
    }
    // The rows whose measure changes since `mark` may have changed, as
    // ranges; false when that is not kept (the grid changed since).
    bool TouchedSince(std::uint64_t mark, std::vector<std::pair<std::int32_t, std::int32_t>>& rows) const;
    // Sets `values` on each anchor cell of `cells` (each once). Journaled as
    // an edit of those cells: a command's change of a few cells does not
    // copy the whole table. Only for values that change something.
    void SetCellAttributes(const std::vector<GridAddress>& cells, AttrMap values);
    // An undo or redo of SetCellAttributes: each cell gets `values`, or
    // back those of `values`' keys that `former[i]` holds (the others go).
    void ApplyCellAttributes(const std::vector<GridAddress>& cells, const AttrMap& values, const std::vector<AttrMap>* former);
    const CellSlot* Slot(const GridAddress& cell) const;
    // GetCellAttribute's number, read where the value is kept: layout asks
    // for each cell's insets and justification on every pass.
    PMReal CellNumber(const GridAddress& anchor, std::uint32_t attr) const;
    // The table style's attributes; null without a style or when it cannot be read.
    const AttrMap* StyleAttributes() const;
    IDataBase* DB() const { return fBoss->fDataBase; }
    UID Self() const { return fBoss->fUID; }
    // The anchor index and span of the table's text; -1, 0 when not anchored.
    std::int32_t AnchorIndex() const;
    std::int32_t Span() const;
    // Each anchor cell's text, in row order.
    std::vector<CellText> CellTexts() const;
    // The same as kept: good until the next call or change, not to be held
    // across either.
    const std::vector<CellText>& KeptCellTexts() const;
    void Damage() const;
    // Moves on every change of the table's data (commands, undo, redo,
    // reading); unique across tables. 0 before the first: a measure made
    // then is not kept.
    std::uint64_t Mark() const { return fMark; }

private:
    // A new mark. `rows` as for Edit; `grid`: cells came, went or merged.
    void bump(std::pair<std::int32_t, std::int32_t> rows, bool grid);
    struct Touch {
        std::uint64_t mark;
        std::int32_t first, end;
    };
    std::vector<Touch> fTouches;
    std::uint64_t fTouchesFrom = 0;  // measures made before cannot follow fTouches
    // Brings the kept texts to the story's version: follows the story's
    // edits where it can, else reads them afresh. False without texts.
    bool syncTexts() const;
    bool followEdits(const text::StoryImpl& story) const;
    // Where the i-th kept text starts now.
    std::int32_t startOf(std::size_t i) const;
    TableData fData;
    std::uint64_t fMark = 0;
    // The cells' texts as last read, and the story version they were read at.
    // Edits since only add to fShifts, a Fenwick tree of how far the texts
    // from each one on moved, so that a write into one cell does not move
    // every later cell's entry; KeptCellTexts folds it in.
    mutable std::vector<CellText> fTexts;
    mutable std::vector<std::int32_t> fShifts;
    mutable bool fShifted = false;
    mutable std::int32_t fTextsEnd = -1;  // the U+0018
    mutable std::uint64_t fTextsVersion = 0;
    mutable bool fTextsValid = false;
    // StyleAttributes as last read, and the model generation then.
    mutable const AttrMap* fStyleAttrs = nullptr;
    mutable UID fStyleOf;
    mutable std::uint64_t fStyleGeneration = 0;
};

// Table styles of a document (on its workspace): IStyleInfo objects of
// kTableStyleBoss whose attributes are table attributes.
class ITableStyleList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kTableStyleListIID;
    virtual const std::vector<UID>& GetStyles() const = 0;
    virtual void AddStyle(UID style) = 0;  // by commands only
};
InterfacePtr<ITableStyleList> StyleList(IDataBase* db);
UID FindTableStyle(IDataBase* db, const PMString& name);
inline constexpr std::int32_t kTableStyleKind = 2;  // IStyleInfo's kind of a table style

TableModelImpl* TableOf(IDataBase* db, UID table);
TableModelImpl* TableOf(const UIDRef& table);
// The attribute defaults of cells, rows and the table.
const AttrMap& DefaultTableAttributes();

// The table anchored at a text index; kInvalidUID when none.
UID TableAnchoredAt(const text::StoryImpl& story, std::int32_t index);

// ---- composition ----

struct CellComp {
    std::int32_t start = 0, length = 0;
    PMReal width = 0, depth = 0;
    std::vector<WaxLine> lines;  // tops from the cell text's top, indices from its start
};
struct PartComp {
    RowRange body;
    std::vector<std::int32_t> rows;  // shown, top down
    std::vector<PMReal> rowTops;
    int column = 0;                  // index in the frame list
    UID columnUID;
    PMReal top = 0, height = 0;
    std::int32_t textIndex = 0;
    bool last = false;
};
struct TableComp {
    std::vector<GridAddress> anchors;  // row order
    std::vector<CellComp> cells;       // by anchor
    std::vector<PMReal> rowHeights;
    std::vector<bool> overset;         // by anchor
    // What the row heights were worked out from, kept so that a text change
    // measures again only the rows it reached: each anchor's span and need
    // (depth and insets), the rows before cells over several rows grew
    // them, and those cells in turn.
    std::vector<GridSpan> spans;
    std::vector<PMReal> need;
    std::vector<PMReal> baseHeights;
    std::vector<std::size_t> merged;
    // The table's data mark, its style's attributes, its anchor and its
    // U+0018 when measured; mark 0: nothing kept.
    std::uint64_t mark = 0;
    AttrMap styleAttrs;
    std::int32_t measuredAt = -1, end = -1;
    std::uint64_t textVersion = 0;  // the story's version when measured
    // Moves of the cells' starts not yet written into them (a Fenwick tree
    // by cell); empty when none wait. Settle writes them.
    std::vector<std::int32_t> shifts;
    std::vector<PartComp> parts;
    std::vector<UID> frames;           // one table frame per part, kept across compositions
    std::int32_t pass = 0;             // the composition that measured it
    std::int32_t anchor = -1;          // where it was anchored then
};

}  // namespace host::table

namespace host::table {

// The composer's calls (TableLayout.cpp). Lays the table anchored at `idx`
// out from column `col` at `y`: one line per part; answers false when rows
// are overset (`idx` is then the first index no column shows), else moves
// `idx` past the table.
bool LayoutTable(const text::StoryImpl& story, text::Composition& c, UID table, std::int32_t& idx, int& col, PMReal& y,
                 bool& linesInColumn);
// Writes the moves waiting in a table's measure into its cells' starts.
void Settle(TableComp& tc);
// Forgets the parts of tables at or after a text index (composing again).
void ResetTablesFrom(text::Composition& c, std::int32_t idx);
// After composing: drops tables that left the story and the cell caches
// that text changes made stale.
void FinishTables(const text::StoryImpl& story, text::Composition& c);

}  // namespace host::table
