// Tables in stories. A table model (kTableModelBoss) is anchored in its
// story by U+0016; the text that follows is each anchor cell's text in row
// order, each ended by U+0017, then U+0018. The composer lays the rows out
// in the story's text frames; each part of a table in one column is a table
// frame (kTableFrameBoss), a derived object that is never stored. Reading
// goes through these interfaces; changes through ITableCommands (on the
// table model) and ITableUtils (on the utils object), which run commands.
#pragma once

#include "host/Object.h"
#include "host/Strings.h"
#include "host/table/TableIDs.h"
#include "host/text/Text.h"
#include "host/text/XML.h"

#include <vector>

namespace host {

// The host's bad coordinate: a cell address that names no cell.
inline constexpr std::int32_t kBadCoord = -1;

struct GridAddress {
    std::int32_t row = kBadCoord, col = kBadCoord;
    bool IsValid() const { return row >= 0 && col >= 0; }
    friend bool operator==(const GridAddress&, const GridAddress&) = default;
    friend auto operator<=>(const GridAddress&, const GridAddress&) = default;
};
struct GridSpan {
    std::int32_t rows = 1, cols = 1;
    friend bool operator==(const GridSpan&, const GridSpan&) = default;
};
// Cells [top, bottom) x [left, right).
struct GridArea {
    std::int32_t top = 0, left = 0, bottom = 0, right = 0;
    friend bool operator==(const GridArea&, const GridArea&) = default;
};
// Rows or columns: a start and a count.
struct RowRange {
    std::int32_t start = 0, count = 0;
    std::int32_t End() const { return start + count; }
    bool Contains(std::int32_t i) const { return i >= start && i < End(); }
    friend bool operator==(const RowRange&, const RowRange&) = default;
};
using ColRange = RowRange;

// Attribute classes of cells, rows and the table, applied as an AttrMap
// (an attribute list) and resolved from the cell (row, table) overrides,
// the table's style, then the defaults (insets 4, auto-grow rows without a
// minimum, stroke order 0, left to right).
enum TableAttr : std::uint32_t {
    kCellAttrInsetLeft = 0x5740,
    kCellAttrInsetTop = 0x5741,
    kCellAttrInsetRight = 0x5742,
    kCellAttrInsetBottom = 0x5743,
    kCellAttrFillSwatch = 0x5744,   // a swatch UID
    kCellAttrFillTint = 0x5745,
    kCellAttrRotation = 0x5746,     // degrees
    kCellAttrVerticalJustification = 0x5747,  // CellVerticalJustification
    kCellAttrForceVertical = 0x5748,
    kRowAttrMinHeight = 0x5750,     // an auto-grow row's minimum, a fixed row's height
    kRowAttrAutoGrow = 0x5751,      // 1: grows with its cells' text
    kRowAttrKeepWithNext = 0x5752,  // 1: stays in the part of the next row
    kTableAttrStrokeOrder = 0x5758, // 0 .. 3
    kTableAttrDirection = 0x5759,   // TableDirection
    // Strokes: kCellAttrStroke + 0x10 x side index (left, right, top,
    // bottom) + StrokeField.
    kCellAttrStroke = 0x5760,
};
enum CellVerticalJustification : std::int32_t { kVJTop = 0, kVJCenter = 1, kVJBottom = 2, kVJJustify = 3 };
enum TableDirection : std::int32_t { kTableLeftToRight = 0, kTableRightToLeft = 1 };
// Sides as a mask.
enum TableSide : std::int32_t { kLeftSide = 1, kRightSide = 2, kTopSide = 4, kBottomSide = 8, kAllSides = 15 };
enum StrokeField : std::uint32_t {
    kStrokeWeight = 0,
    kStrokeType = 1,       // a stroke type's class ID
    kStrokeColor = 2,      // a swatch UID
    kStrokeTint = 3,
    kStrokeOverprint = 4,
    kStrokeGapColor = 5,
    kStrokeGapTint = 6,
    kStrokeGapOverprint = 7,
};
// The attribute of one stroke field of one side (a single TableSide bit).
std::uint32_t StrokeAttr(TableSide side, StrokeField field);

// A stroke record applied to the sides of cells: `attributes` says which
// fields it sets (bit 1 << StrokeField: weight 0x01, type 0x02, colour
// 0x04, tint 0x08, overprint 0x10, gap colour 0x20, gap tint 0x40, gap
// overprint 0x80).
struct CellStrokeSpec {
    std::int32_t sides = kAllSides;
    std::int32_t attributes = 0;
    PMReal weight = 0;
    UID color;
    PMReal tint = 100;
    std::int16_t overprint = 0;
    UID gapColor;
    PMReal gapTint = 100;
    std::int16_t gapOverprint = 0;
    ClassID strokeType = kSolidStrokeType;
    UID strokeTypeUID;
};

class ITableModel : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kTableModelIID;
    virtual UIDRef GetStoryRef() const = 0;
    virtual RowRange GetTotalRows() const = 0;
    virtual ColRange GetTotalCols() const = 0;
    virtual RowRange GetHeaderRows() const = 0;
    virtual RowRange GetBodyRows() const = 0;
    virtual RowRange GetFooterRows() const = 0;
    // Inside the grid.
    virtual bool IsValidCell(const GridAddress& cell) const = 0;
    // The top-left cell of the cell that covers a grid position.
    virtual GridAddress GetCellAnchor(const GridAddress& cell) const = 0;
    virtual GridSpan GetCellSpan(const GridAddress& anchor) const = 0;
    // The cell iterator: the next anchor after a position in row order;
    // invalid at the end. From (row, -1) it gives the row's first cell.
    virtual GridAddress NextCell(const GridAddress& from) const = 0;
    // The area holds whole cells, more than one, inside the grid.
    virtual bool CanMerge(const GridArea& area) const = 0;
    // A cell's thread: the first index of its text and its length without
    // its U+0017 (an empty cell ends at start - 1); -1 and 0 without one.
    virtual std::int32_t GetCellTextStart(const GridAddress& anchor) const = 0;
    virtual std::int32_t GetCellTextLength(const GridAddress& anchor) const = 0;
    // The cell whose thread holds a text index; invalid outside the cells.
    virtual GridAddress GetCellAtIndex(std::int32_t index) const = 0;
    // Attributes, resolved.
    virtual AttrValue GetCellAttribute(const GridAddress& anchor, std::uint32_t attr) const = 0;
    virtual AttrValue GetRowAttribute(std::int32_t row, std::uint32_t attr) const = 0;
    virtual AttrValue GetTableAttribute(std::uint32_t attr) const = 0;
    virtual UID GetTableStyle() const = 0;
    // The cell's element once the table is tagged.
    virtual XMLReference GetCellElement(const GridAddress& anchor) const = 0;
};

// Where a table's text lies: its anchor and span (U+0016 to U+0018).
class ITableTextContainer : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kTableTextContainerIID;
    virtual UIDRef GetTextModelRef() const = 0;
    virtual std::int32_t GetTextIndex() const = 0;  // -1 when not anchored
    virtual std::int32_t GetTextSpan() const = 0;
};

// Row heights as composed and column widths.
class ITableGeometry : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kTableGeometryIID;
    virtual PMReal GetRowHeight(std::int32_t row) const = 0;   // 0 outside
    virtual PMReal GetColumnWidth(std::int32_t col) const = 0;  // 0 outside
    virtual PMReal GetTotalWidth() const = 0;
    virtual PMReal GetTotalHeight() const = 0;
};

// The parts of a table, one per column that shows some of its rows, in
// order (composing first).
class ITableLayout : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kTableLayoutIID;
    virtual int GetPartCount() const = 0;
    virtual UID GetNthFrame(int part) const = 0;  // a kTableFrameBoss object
    // A cell's text does not fit its row (a fixed row, or a merged cell).
    virtual bool IsCellOverset(const GridAddress& anchor) const = 0;
};

// One part of a table: the rows it shows (header rows repeated atop, footer
// rows below, its body rows between), where it lies, and its cells.
class ITableFrame : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kTableFrameIID;
    virtual UIDRef GetTableModel() const = 0;
    virtual int GetPartIndex() const = 0;
    // Still a part of its table, and composed.
    virtual bool IsValid() const = 0;
    virtual bool IsComposed() const = 0;
    virtual RowRange GetBodyRows() const = 0;
    virtual std::vector<std::int32_t> GetRows() const = 0;  // every row it shows, top down
    virtual std::int32_t GetRowCount() const = 0;
    virtual bool IsLastPart() const = 0;
    virtual PMReal GetRowHeight(std::int32_t row) const = 0;  // 0 when it does not show it
    // Its bounds in its own coordinates (0, 0, width, height) and the
    // matrix to the pasteboard.
    virtual PMRect GetBounds() const = 0;
    virtual PMMatrix GetInnerToPasteboard() const = 0;
    // The column that shows it and the text index where its rows start.
    virtual UID GetTextFrameUID() const = 0;
    virtual std::int32_t GetTextIndex() const = 0;
    // The cell at a point of its own coordinates; invalid when none.
    virtual GridAddress GetCellAt(const PMPoint& inner) const = 0;
    // A cell's area in its own coordinates; false when it does not show it.
    virtual bool GetCellArea(const GridAddress& anchor, PMRect* area) const = 0;
    // The text index nearest a point of its own coordinates; -1 off cells.
    virtual std::int32_t HitTestText(const PMPoint& inner) const = 0;
    // A shown cell's composed lines (text indices of the story; x, tops and
    // baselines from `origin`) and where its text starts in the part's
    // coordinates, insets and vertical justification applied; false when
    // the part does not show the cell.
    virtual bool GetCellLines(const GridAddress& anchor, PMPoint* origin, std::vector<WaxLine>* lines) const = 0;
};

// The tables of a story, in text order.
class ITableList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kTableListIID;
    virtual std::vector<UID> GetTables() const = 0;
    virtual UID GetTableAt(std::int32_t anchorIndex) const = 0;  // kInvalidUID when none
};

// Changes of one table, each one command (on the table model).
class ITableCommands : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kTableCommandsIID;
    // `count` rows of `height` before or after row `at`; the new rows take
    // the attributes of row `at` (inherit 2) or the defaults (0).
    virtual ErrorCode InsertRows(std::int32_t at, std::int32_t count, bool after, PMReal height, std::int32_t inherit = 2) = 0;
    virtual ErrorCode InsertColumns(std::int32_t at, std::int32_t count, bool after, PMReal width) = 0;
    virtual ErrorCode DeleteRows(const RowRange& rows) = 0;
    virtual ErrorCode DeleteColumns(const ColRange& cols) = 0;
    virtual ErrorCode ResizeRows(const RowRange& rows, PMReal height) = 0;
    virtual ErrorCode ResizeColumns(const ColRange& cols, PMReal width) = 0;
    // The cells of the area become one; their texts join in row order.
    virtual ErrorCode MergeCells(const GridArea& area) = 0;
    // Rows from the start (header) or to the end (footer) change kind.
    virtual ErrorCode ConvertToHeaderRows(const RowRange& rows) = 0;
    virtual ErrorCode ConvertToFooterRows(const RowRange& rows) = 0;
    virtual ErrorCode ApplyRowAttributes(const RowRange& rows, const AttrMap& attributes) = 0;
    virtual ErrorCode ApplyCellAttributes(const GridArea& area, const AttrMap& attributes) = 0;
    virtual ErrorCode ApplyCellStroke(const GridArea& area, const CellStrokeSpec& stroke) = 0;
    virtual ErrorCode ApplyTableAttributes(const AttrMap& attributes) = 0;
    virtual ErrorCode DeleteTable() = 0;
    // Tags the table (markers around its text, under the innermost element
    // around it) and each cell (an element without markers).
    virtual ErrorCode TagTable(const WideString& tableTag, const WideString& cellTag, XMLReference* out = nullptr) = 0;
};

struct NewTableSpec {
    std::int32_t rows = 1, cols = 1, headerRows = 0, footerRows = 0;
    PMReal rowHeight = 0;     // 0: the host's default (auto-grow without a minimum)
    PMReal columnWidth = 0;   // 0: the host's default (100)
    UID style;                // a table style, kInvalidUID: none
    std::int32_t direction = kTableLeftToRight;
};

// The table utilities (on the utils object).
class ITableUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kTableUtilsIID;
    // Inserts a table at a text index of a story, outside other tables.
    virtual ErrorCode InsertTable(const UIDRef& story, std::int32_t index, const NewTableSpec& spec, UID* out = nullptr) = 0;
    // The table anchored at an index; kInvalidUID when none.
    virtual UID GetTableAt(const UIDRef& story, std::int32_t index) const = 0;
    // The table style a new table takes: "[Basic Table]" when the
    // document has it, else none.
    virtual UID GetDefaultTableStyle(IDataBase* db) const = 0;
    virtual UID FindTableStyle(IDataBase* db, const PMString& name) const = 0;
};

namespace TableCmds {
ErrorCode InsertTable(const UIDRef& story, std::int32_t index, const NewTableSpec& spec, UID* out = nullptr);
// A table style: table, row and cell attributes its tables fall back on.
ErrorCode CreateTableStyle(IDataBase* db, const PMString& name, const AttrMap& attributes, UID* out = nullptr);
InterfacePtr<ITableCommands> Commands(const UIDRef& table);
}  // namespace TableCmds

}  // namespace host
