// The table commands: one command implementation runs every table command
// class through a table of handlers (each checks its data, then changes the
// table model and the story text together); ITableCommands, ITableUtils and
// the short forms fill and run them. Also how tables follow the text edits
// of host/text (deleted, moved, copied with their text).
#include "host/CommandTable.h"
#include "host/Commands.h"
#include "host/Documents.h"
#include "host/FactoryList.h"
#include "host/HostIDs.h"
#include "host/LayoutCmds.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "host/table/TablePrivate.h"
#include "host/text/TextPrivate.h"

#include <algorithm>

namespace host::table {

using text::Piece;
using text::StoryImpl;
using text::StoryOf;

namespace {

// Runs edits to tables as commands and keeps the grid model in step with the story's text, where a
// cell's text ends in one mark. A call fills a TableCmdSpec, run hands it to a new command, and
// TableCmd::Do resolves the table, story and database and picks the handler by the command's
// class. Handlers that reshape an existing grid check first, read text positions before they edit
// the story, work on a copy of TableData and store it with Change last. Failures travel through
// the global error code. The functions in host::text keep models and XML elements right when text
// is deleted, moved or copied.
struct TableCmdSpec {
    UIDRef table;
    UIDRef story;            // a new table's story, and its index
    std::int32_t index = 0;
    NewTableSpec create;
    std::int32_t at = 0, count = 0;  // rows or columns
    // With `after` set, the new rows or columns go in at `at` + 1 instead of at `at`.
    bool after = false;
    // A row height or column width. Inserting takes 0 as "not given"; resizing a column refuses 0,
    // while resizing rows accepts it.
    PMReal size = 0;
    // Read when rows are inserted: 2 copies the attributes of row `at` and its cells, other values
    // leave the new ones bare.
    std::int32_t inherit = 2;
    GridArea area;
    AttrMap attributes;
    CellStrokeSpec stroke;
    XMLReference element;    // the table's new element
    WideString cellTag;
    PMString name;
    // Used when neither `table` nor `story` leads to a database, as for a new table style.
    IDataBase* db = nullptr;
};
using ITableCmdData = IValueData<TableCmdSpec, kTableCmdDataIID.value>;

// Returns false so that a handler can refuse in one statement. Do ignores that result, so the
// global error code set here is what carries the failure out.
bool fail(ErrorCode code, const char* why) {
    PMString text(why, PMString::kDontTranslateDuringCall);
    ErrorUtils::PMSetGlobalErrorCode(code, &text);
    return false;
}

// What a handler works with, resolved once by TableCmd::Do. `db` is set by the time a handler
// runs, but `table` and `story` may be null, so handlers go through writable or tableWritable
// before using them.
struct Ctx {
    ICommand& cmd;
    const TableCmdSpec& spec;
    TableModelImpl* table;
    StoryImpl* story;  // the table's (a new table's)
    IDataBase* db;
};

// A story without lock data counts as unlocked. The insert lock is the one tested, for deletions
// and attribute changes as well as insertions.
bool writable(const Ctx& c) {
    if (!c.story) return fail(kInvalidArgument, c.table ? "the table is not in a story" : "not a story");
    InterfacePtr<IItemLockData> locks(c.story, kItemLockDataIID);
    if (locks && locks->IsLocked(IItemLockData::kInsertLock)) return fail(kLockedError, "the story is locked");
    return true;
}

// Once this returns true, both c.table and c.story are set, and the table handlers rely on that
// without testing again.
bool tableWritable(const Ctx& c) {
    if (!c.table) return fail(kInvalidArgument, "not a table");
    return writable(c);
}

// The text of that many empty cells: an empty cell is just its own mark. Zero or a negative count
// gives an empty string.
std::u16string marks(std::int32_t cells) { return std::u16string(static_cast<std::size_t>(std::max(cells, 0)), kTextChar_TableContinued); }

// Where the text of the first anchor cell at or after a position lies (in
// row order); the table's U+0018 when none does.
std::int32_t textAt(const TableModelImpl& t, const std::vector<CellText>& texts, const GridAddress& from) {
    // The first match is the right one because the texts come in row order. A `from` column equal
    // to the column count is allowed and finds the first anchor of a later row, which is how text
    // is added at a row's end.
    for (const auto& x : texts)
        if (x.cell >= from) return x.start;
    // The span runs from the table's first mark through its U+0018, so a table at index 10 with a
    // span of 7 ends at 10 + 7 - 1 = 16.
    return t.AnchorIndex() + t.Span() - 1;
}

// A cell element for an anchor of a tagged table, in row order under the
// table's: `position` is the count of anchors before it that have theirs,
// which the callers keep as they go through the grid in row order.
void addCellElement(IDataBase* db, TableData& d, const GridAddress& cell, UID tag, UID table, int position) {
    // The parent is looked up through d.element, so a caller tagging a table for the first time
    // must set that field before it calls.
    auto parent = model::Get<IIDXMLElement>(db, d.element);
    if (!parent) return;
    UID e = db->NewObject(kXMLElementBoss);
    auto elem = model::Get<IIDXMLElement>(db, e);
    elem->SetTag(tag);
    elem->SetContent({kXMLCellContent, table});
    elem->SetParent(d.element);
    parent->InsertChild(e, position);
    // The link from cell to element goes into the caller's copy of the data and reaches the model
    // when the caller passes that copy to Change.
    d.rows[static_cast<std::size_t>(cell.row)].cells[static_cast<std::size_t>(cell.col)].element = e;
}

// The tag of the table's cell elements (its first cell's).
UID cellTagOf(IDataBase* db, const TableData& d) {
    // Slots without a living element are passed over, so an untagged first cell does not hide the
    // tag of a later one.
    for (const auto& row : d.rows)
        for (const auto& s : row.cells)
            if (auto e = model::Get<IIDXMLElement>(db, s.element)) return e->GetTagUID();
    return kInvalidUID;
}

// Gives the anchors of a tagged table that lack an element one with the tag the other cells use.
// It must run on the grid as it will be stored, after new slots are in place, or the positions
// under the table's element would not match the row order.
void tagNewCells(IDataBase* db, TableData& d, UID table) {
    if (!db->Exists(d.element)) return;
    const UID tag = cellTagOf(db, d);
    if (!tag.IsValid()) return;
    int position = 0;
    for (std::int32_t r = 0; r < static_cast<std::int32_t>(d.rows.size()); ++r)
        for (std::int32_t k = 0; k < static_cast<std::int32_t>(d.rows[static_cast<std::size_t>(r)].cells.size()); ++k) {
            CellSlot& s = d.rows[static_cast<std::size_t>(r)].cells[static_cast<std::size_t>(k)];
            // Slots covered by a merged cell have no element of their own and do not count towards
            // the position.
            if (!s.IsAnchor()) continue;
            if (!db->Exists(s.element)) addCellElement(db, d, {r, k}, tag, table, position);
            ++position;
        }
}

// Covered slots and untagged tables hold no living element, so callers can pass any slot's element
// without testing it first.
void dropElement(IDataBase* db, UID element) {
    if (db->Exists(element)) text::RemoveElement(db, element, false);
}

// ---- handlers ----

bool doInsertTable(Ctx& c) {
    // Creates the model, fills it, and then inserts the text that carries its anchor. The new
    // table's UID goes out through the command's item list, where run picks it up.
    const NewTableSpec& n = c.spec.create;
    if (!writable(c)) return false;
    const std::int32_t at = c.spec.index;
    // The last index accepted is the one before the story's final character, so a table can't be
    // put behind that character.
    if (at < 0 || at > c.story->TotalLength() - 1) return fail(kInvalidArgument, "index outside the story");
    // A lone table mark stands in for the whole text: it is enough for CheckTableEdit to refuse a
    // place inside another table, so tables don't nest.
    if (const char* why = CheckTableEdit(*c.story, at, 0, u"\u0016")) return fail(kInvalidArgument, why);
    if (n.rows < 1 || n.cols < 1 || n.rows > (1 << 16) || n.cols > 1024) return fail(kInvalidArgument, "a table needs rows and columns");
    if (n.headerRows < 0 || n.footerRows < 0 || n.headerRows + n.footerRows > n.rows)
        return fail(kInvalidArgument, "more header and footer rows than rows");
    if (n.rowHeight < 0 || n.columnWidth < 0) return fail(kInvalidArgument, "negative row height or column width");
    if (n.direction != kTableLeftToRight && n.direction != kTableRightToLeft) return fail(kInvalidArgument, "unknown direction");
    if (n.style.IsValid() && c.db->GetClass(n.style) != kTableStyleBoss) return fail(kInvalidArgument, "not a table style");
    const UID uid = c.db->NewObject(kTableModelBoss);
    TableModelImpl* t = TableOf(c.db, uid);
    TableData d;
    d.story = c.story->GetBoss()->fUID;
    d.header = n.headerRows;
    d.footer = n.footerRows;
    RowData row;
    // A height of 0 leaves the attribute out altogether rather than storing a minimum of 0.
    if (n.rowHeight > 0) row.attrs[kRowAttrMinHeight] = AttrValue::Number(n.rowHeight);
    row.cells.resize(static_cast<std::size_t>(n.cols));
    d.rows.assign(static_cast<std::size_t>(n.rows), row);
    // A column width of 0 stands for the default of 100.
    d.widths.assign(static_cast<std::size_t>(n.cols), n.columnWidth > 0 ? n.columnWidth : 100.0);
    if (n.direction != kTableLeftToRight) d.attrs[kTableAttrDirection] = AttrValue::Number(n.direction);
    d.style = n.style;
    // The model gets its rows, widths and story before the text goes in, because the inserted
    // piece already refers to it by UID.
    t->Change(std::move(d));
    std::u16string text(1, kTextChar_Table);
    // One mark for each cell between the opening and closing marks: 2 rows by 3 columns make 1 + 6
    // + 1 = 8 characters.
    text += marks(n.rows * n.cols);
    text += kTextChar_TableEnd;
    // The piece's anchor sits at offset 0, on the opening mark, and ties that character to the
    // model.
    c.story->Replace(at, 0, Piece{text, {}, {}, {{0, uid, text::kTableAnchor}}});
    c.cmd.ItemList() = UIDList(c.db, {uid});
    return true;
}

bool doDeleteTable(Ctx& c) {
    if (!tableWritable(c)) return false;
    // The deletion covers the opening mark, the cells and the closing mark as one range; this
    // handler does not touch the model itself.
    text::DeleteText(*c.story, c.table->AnchorIndex(), c.table->Span());
    return true;
}

// A merged cell crosses the line between row (column) k - 1 and k.
bool crosses(const TableData& d, std::int32_t k, bool column) {
    // A slot's `left` and `up` count the columns and rows back to its anchor, so a value above 0
    // at column or row k means the cell began before that line. The table's outer edges are never
    // crossed, which lets callers pass 0 or the full count.
    if (column) {
        for (const auto& row : d.rows)
            if (k > 0 && k < static_cast<std::int32_t>(row.cells.size()) && row.cells[static_cast<std::size_t>(k)].left > 0) return true;
        return false;
    }
    if (k <= 0 || k >= static_cast<std::int32_t>(d.rows.size())) return false;
    for (const auto& s : d.rows[static_cast<std::size_t>(k)].cells)
        if (s.up > 0) return true;
    return false;
}

// Builds the new rows from row `at`, extends merged cells that span the insertion line, and adds
// one mark to the text for each new anchor.
bool doInsertRows(Ctx& c) {
    if (!tableWritable(c)) return false;
    const std::int32_t rows = c.table->Rows(), count = c.spec.count;
    if (c.spec.at < 0 || c.spec.at >= rows || count < 1 || count > (1 << 16)) return fail(kInvalidArgument, "bad row range");
    if (c.spec.size < 0) return fail(kInvalidArgument, "negative row height");
    // `p` is the index of the first new row and may equal the row count, which appends. `at`
    // itself must be an existing row, since the new ones are modelled on it.
    const std::int32_t p = c.spec.after ? c.spec.at + 1 : c.spec.at;
    TableData d = c.table->Data();
    const auto texts = c.table->CellTexts();
    // Found while text and model still agree; after the insertion below, the old grid no longer
    // describes the text.
    const std::int32_t textPos = textAt(*c.table, texts, {p, 0});
    const bool across = crosses(d, p, false);
    // A reference into d.rows, so the new rows are collected in `fresh` first: inserting straight
    // into the vector could leave it dangling.
    const RowData& model = d.rows[static_cast<std::size_t>(c.spec.at)];
    std::vector<RowData> fresh;
    std::int32_t anchors = 0;
    for (std::int32_t k = 0; k < count; ++k) {
        RowData row;
        if (c.spec.inherit == 2) row.attrs = model.attrs;
        if (c.spec.size > 0) row.attrs[kRowAttrMinHeight] = AttrValue::Number(c.spec.size);
        for (std::int32_t col = 0; col < c.table->Cols(); ++col) {
            CellSlot s;
            // When appending, p is one past the end, so the index is held to the last row; the p <
            // rows test below then keeps that row's merges from being extended.
            const CellSlot& below = d.rows[static_cast<std::size_t>(std::min(p, rows - 1))].cells[static_cast<std::size_t>(col)];
            if (across && p < rows && below.up > 0) {
                // With a cell merged over rows 1 and 2 and two rows inserted at 2, the slot below
                // has up 1, so the new slots get 1 and 2.
                s.up = below.up + k;  // inside a merged cell that spans the insertion
                s.left = below.left;
            } else {
                // The attributes are read from the anchor that covers the slot, because covered
                // slots carry none of their own after a merge.
                if (c.spec.inherit == 2) s.attrs = d.rows[static_cast<std::size_t>(c.table->GetCellAnchor({c.spec.at, col}).row)]
                                                       .cells[static_cast<std::size_t>(c.table->GetCellAnchor({c.spec.at, col}).col)]
                                                       .attrs;
                ++anchors;
            }
            row.cells.push_back(std::move(s));
        }
        fresh.push_back(std::move(row));
    }
    // Merged cells that span the insertion grow by the new rows.
    if (across)
        for (std::int32_t r = p; r < rows; ++r)
            for (auto& s : d.rows[static_cast<std::size_t>(r)].cells)
                if (s.up >= r - p + 1) s.up += count;
    d.rows.insert(d.rows.begin() + p, fresh.begin(), fresh.end());
    // The new rows are of row `at`'s kind.
    if (c.spec.at < d.header) d.header += count;
    else if (c.spec.at >= rows - d.footer) d.footer += count;
    c.story->Replace(textPos, 0, Piece{marks(anchors), {}, {}, {}});
    tagNewCells(c.db, d, c.table->Self());
    c.table->Change(std::move(d));
    return true;
}

// Works row by row, because a merged cell may cross the insertion line in some rows and not in
// others.
bool doInsertColumns(Ctx& c) {
    if (!tableWritable(c)) return false;
    const std::int32_t cols = c.table->Cols(), count = c.spec.count;
    if (c.spec.at < 0 || c.spec.at >= cols || count < 1 || cols + count > 1024) return fail(kInvalidArgument, "bad column range");
    if (c.spec.size < 0) return fail(kInvalidArgument, "negative column width");
    const std::int32_t p = c.spec.after ? c.spec.at + 1 : c.spec.at;
    TableData d = c.table->Data();
    const auto texts = c.table->CellTexts();
    // Rows from the last, so that earlier insertion points stay put.
    for (std::int32_t r = c.table->Rows() - 1; r >= 0; --r) {
        auto& cells = d.rows[static_cast<std::size_t>(r)].cells;
        // Adding a column at either outer edge cannot split a cell, so p must lie strictly inside
        // the grid.
        const bool across = p < cols && p > 0 && cells[static_cast<std::size_t>(p)].left > 0;
        std::vector<CellSlot> fresh;
        std::int32_t anchors = 0;
        for (std::int32_t k = 0; k < count; ++k) {
            CellSlot s;
            if (across) {
                // The new slot belongs to the same merged cell as the one at p: the same distance
                // down from the anchor, and one column further right for each earlier new slot.
                s.up = cells[static_cast<std::size_t>(p)].up;
                s.left = cells[static_cast<std::size_t>(p)].left + k;
            } else {
                ++anchors;
            }
            fresh.push_back(std::move(s));
        }
        if (across)
            for (std::int32_t k = p; k < cols; ++k)
                if (cells[static_cast<std::size_t>(k)].left >= k - p + 1) cells[static_cast<std::size_t>(k)].left += count;
        cells.insert(cells.begin() + p, fresh.begin(), fresh.end());
        // `texts` was read before the first insertion. Where two rows share an insertion point,
        // the upper row is handled later and its marks land in front, which keeps row order.
        if (anchors) c.story->Replace(textAt(*c.table, texts, {r, p}), 0, Piece{marks(anchors), {}, {}, {}});
    }
    d.widths.insert(d.widths.begin() + p, static_cast<std::size_t>(count),
                    c.spec.size > 0 ? c.spec.size : d.widths[static_cast<std::size_t>(c.spec.at)]);
    tagNewCells(c.db, d, c.table->Self());
    c.table->Change(std::move(d));
    return true;
}

// Deletes whole rows with their text and elements. A merged cell must lie wholly inside or wholly
// outside the range.
bool doDeleteRows(Ctx& c) {
    if (!tableWritable(c)) return false;
    const std::int32_t rows = c.table->Rows(), first = c.spec.at, end = c.spec.at + c.spec.count;
    if (first < 0 || c.spec.count < 1 || end > rows) return fail(kInvalidArgument, "bad row range");
    if (c.spec.count == rows) return fail(kInvalidArgument, "a table keeps a row: delete the table");
    TableData d = c.table->Data();
    // Both edges are tested. Cutting through a merged cell would leave slots whose offsets point
    // at a removed anchor, or an anchor without the rows it covered.
    if (crosses(d, first, false) || crosses(d, end, false)) return fail(kInvalidArgument, "the rows cut a merged cell");
    const auto texts = c.table->CellTexts();
    // When the range reaches the last row, `to` falls on the table's U+0018, which stays because
    // the range ends before it.
    const std::int32_t from = textAt(*c.table, texts, {first, 0}), to = textAt(*c.table, texts, {end, 0});
    text::DeleteText(*c.story, from, to - from);
    // Reads the slots for their elements, so it has to come before the rows are erased from the
    // copy.
    for (std::int32_t r = first; r < end; ++r)
        for (const auto& s : d.rows[static_cast<std::size_t>(r)].cells) dropElement(c.db, s.element);
    d.rows.erase(d.rows.begin() + first, d.rows.begin() + end);
    // Counts the deleted rows that fall in [a, b). With 6 rows, 2 header rows, 1 footer row and
    // rows 1 and 2 deleted, the header loses min(2, 3) - max(0, 1) = 1, and the footer's result is
    // negative and held at 0.
    auto overlap = [&](std::int32_t a, std::int32_t b) { return std::max(0, std::min(b, end) - std::max(a, first)); };
    const std::int32_t footerStart = rows - d.footer;
    d.header -= overlap(0, d.header);
    d.footer -= overlap(footerStart, rows);
    c.table->Change(std::move(d));
    return true;
}

// The same edits as for rows, but the cells of a column are scattered through the text, so each
// row has its own range to delete.
bool doDeleteColumns(Ctx& c) {
    if (!tableWritable(c)) return false;
    const std::int32_t cols = c.table->Cols(), first = c.spec.at, end = c.spec.at + c.spec.count;
    if (first < 0 || c.spec.count < 1 || end > cols) return fail(kInvalidArgument, "bad column range");
    if (c.spec.count == cols) return fail(kInvalidArgument, "a table keeps a column: delete the table");
    TableData d = c.table->Data();
    if (crosses(d, first, true) || crosses(d, end, true)) return fail(kInvalidArgument, "the columns cut a merged cell");
    const auto texts = c.table->CellTexts();
    // From the last row up, so that the positions in `texts`, read before any deletion, still hold
    // for the rows not yet handled.
    for (std::int32_t r = c.table->Rows() - 1; r >= 0; --r) {
        const std::int32_t from = textAt(*c.table, texts, {r, first}), to = textAt(*c.table, texts, {r, end});
        // The range is empty where cells merged from above cover the slots to be deleted; their
        // text belongs to an upper row.
        if (to > from) text::DeleteText(*c.story, from, to - from);
        auto& cells = d.rows[static_cast<std::size_t>(r)].cells;
        for (std::int32_t k = first; k < end; ++k) dropElement(c.db, cells[static_cast<std::size_t>(k)].element);
        cells.erase(cells.begin() + first, cells.begin() + end);
    }
    d.widths.erase(d.widths.begin() + first, d.widths.begin() + end);
    c.table->Change(std::move(d));
    return true;
}

// Whether setting `values` in `m` changes it.
bool changes(const AttrMap& m, const AttrMap& values) {
    // Looks just at the keys being set: a missing key counts as a change, and other keys in `m` do
    // not matter. An empty `values` changes nothing, so callers then skip the edit.
    for (const auto& [k, v] : values) {
        const auto it = m.find(k);
        if (it == m.end() || !(it->second == v)) return true;
    }
    return false;
}

void assign(AttrMap& m, const AttrMap& values) {
    for (const auto& [k, v] : values) m[k] = v;
}

// Shared by the row and column commands. Row height is stored as the minimum height attribute,
// column width directly in `widths`.
bool resize(Ctx& c, bool columns) {
    if (!tableWritable(c)) return false;
    const std::int32_t n = columns ? c.table->Cols() : c.table->Rows();
    if (c.spec.at < 0 || c.spec.count < 1 || c.spec.at + c.spec.count > n) return fail(kInvalidArgument, "bad range");
    if (c.spec.size < 0 || (columns && c.spec.size <= 0)) return fail(kInvalidArgument, "bad size");
    const AttrMap height{{kRowAttrMinHeight, AttrValue::Number(c.spec.size)}};
    const TableData& cur = c.table->Data();
    bool changed = false;
    for (std::int32_t i = c.spec.at; i < c.spec.at + c.spec.count && !changed; ++i)
        changed = columns ? !(cur.widths[static_cast<std::size_t>(i)] == c.spec.size)
                          : changes(cur.rows[static_cast<std::size_t>(i)].attrs, height);
    // Setting what is already there succeeds without touching the model.
    if (!changed) return true;
    c.table->Edit(
        [&](TableData& d) {
            for (std::int32_t i = c.spec.at; i < c.spec.at + c.spec.count; ++i) {
                if (columns) d.widths[static_cast<std::size_t>(i)] = c.spec.size;
                else assign(d.rows[static_cast<std::size_t>(i)].attrs, height);
            }
        },
        columns ? std::pair{0, INT_MAX} : std::pair{c.spec.at, c.spec.at + c.spec.count});
    return true;
}
bool doResizeRows(Ctx& c) { return resize(c, false); }
bool doResizeColumns(Ctx& c) { return resize(c, true); }

// Joins the cells of an area into its top left one: their texts are moved there, their marks
// removed, and their slots turned into covered ones.
bool doMerge(Ctx& c) {
    if (!tableWritable(c)) return false;
    const GridArea& a = c.spec.area;
    if (!c.table->CanMerge(a)) return fail(kInvalidArgument, "the cells cannot be merged");
    TableData d = c.table->Data();
    const auto texts = c.table->CellTexts();
    // These point into `texts`, which must stay alive and unchanged until the joining is done.
    std::vector<const CellText*> inside;
    for (const auto& t : texts)
        if (t.cell.row >= a.top && t.cell.row < a.bottom && t.cell.col >= a.left && t.cell.col < a.right) inside.push_back(&t);
    // The texts join the first cell's, a paragraph each.
    std::vector<Piece> pieces;
    // All texts are taken out before the first removal, while the recorded positions are still
    // right.
    for (std::size_t i = 1; i < inside.size(); ++i) pieces.push_back(c.story->Extract(inside[i]->start, inside[i]->length));
    // From the last cell down to the second, so earlier positions stay valid. The extra character
    // is the cell's mark, as a covered slot has none. The first cell keeps its text and mark.
    for (std::size_t i = inside.size(); i-- > 1;) c.story->Replace(inside[i]->start, inside[i]->length + 1, {});
    std::int32_t at = inside[0]->start + inside[0]->length;
    // Tells whether a paragraph break is needed before the next text. Cells holding "A", nothing
    // and "B" give "A", a break and "B"; when the first cell is empty, no break leads the result.
    bool any = inside[0]->length > 0;
    for (auto& p : pieces) {
        if (p.text.empty()) continue;
        if (any) c.story->Replace(at++, 0, Piece{u"\r", {}, {}, {}});
        c.story->Replace(at, 0, p);
        at += static_cast<std::int32_t>(p.text.size());
        any = true;
    }
    for (std::int32_t r = a.top; r < a.bottom; ++r)
        for (std::int32_t k = a.left; k < a.right; ++k) {
            CellSlot& s = d.rows[static_cast<std::size_t>(r)].cells[static_cast<std::size_t>(k)];
            if (r == a.top && k == a.left) continue;
            dropElement(c.db, s.element);
            // Each slot records its distance from the area's first cell and loses its attributes
            // and element: in an area from row 1, column 1, the slot at row 2, column 2 becomes up
            // 1, left 1. This also overwrites offsets from earlier merges in the area.
            s = CellSlot{r - a.top, k - a.left, {}, {}};
        }
    c.table->Change(std::move(d));
    return true;
}

// Sets how many rows at the top are header rows. A count of 0 turns them back into body rows; the
// range must begin at row 0 and may not reach into the footer.
bool doHeader(Ctx& c) {
    if (!tableWritable(c)) return false;
    const TableData& cur = c.table->Data();
    if (c.spec.at != 0 || c.spec.count < 0 || c.spec.count > c.table->Rows() - cur.footer)
        return fail(kInvalidArgument, "header rows start the table and leave the footer rows");
    // Header and footer rows change where rows go, not how high they are.
    if (cur.header != c.spec.count) c.table->Edit([&](TableData& d) { d.header = c.spec.count; }, {0, 0});
    return true;
}

// The range must end with the table's last row. Passing the row count as `at` with a count of 0
// removes the footer rows.
bool doFooter(Ctx& c) {
    if (!tableWritable(c)) return false;
    const TableData& cur = c.table->Data();
    if (c.spec.count < 0 || c.spec.at + c.spec.count != c.table->Rows() || c.spec.at < cur.header)
        return fail(kInvalidArgument, "footer rows end the table and leave the header rows");
    if (cur.footer != c.spec.count) c.table->Edit([&](TableData& d) { d.footer = c.spec.count; }, {0, 0});
    return true;
}

// Merges the given attributes into those of the rows; keys that are not given keep their values.
bool doRowAttrs(Ctx& c) {
    if (!tableWritable(c)) return false;
    if (c.spec.at < 0 || c.spec.count < 1 || c.spec.at + c.spec.count > c.table->Rows()) return fail(kInvalidArgument, "bad row range");
    const TableData& cur = c.table->Data();
    bool changed = false;
    for (std::int32_t r = c.spec.at; r < c.spec.at + c.spec.count && !changed; ++r)
        changed = changes(cur.rows[static_cast<std::size_t>(r)].attrs, c.spec.attributes);
    if (changed)
        c.table->Edit(
            [&](TableData& d) {
                for (std::int32_t r = c.spec.at; r < c.spec.at + c.spec.count; ++r)
                    assign(d.rows[static_cast<std::size_t>(r)].attrs, c.spec.attributes);
            },
            {c.spec.at, c.spec.at + c.spec.count});
    return true;
}

// `bottom` and `right` are one past the last row and column, so an area with nothing in it is
// refused too.
bool areaOK(const Ctx& c) {
    const GridArea& a = c.spec.area;
    return a.top >= 0 && a.left >= 0 && a.bottom <= c.table->Rows() && a.right <= c.table->Cols() && a.top < a.bottom &&
           a.left < a.right;
}

// Sets `values` on every cell that covers the area.
// `values` moves into the change when the caller passes its own.
template <class Values>
bool editCells(Ctx& c, Values&& values) {
    if (!tableWritable(c)) return false;
    if (!areaOK(c)) return fail(kInvalidArgument, "area outside the table");
    const GridArea& area = c.spec.area;
    const TableData& cur = c.table->Data();
    bool changed = false;
    // Looks for one cell that would change and stops there. Comparing goes through the anchor,
    // since a slot covered by a merged cell does not hold the attributes that apply.
    for (std::int32_t r = area.top; r < area.bottom && !changed; ++r)
        for (std::int32_t k = area.left; k < area.right && !changed; ++k) {
            const GridAddress a = c.table->GetCellAnchor({r, k});
            changed = changes(cur.rows[static_cast<std::size_t>(a.row)].cells[static_cast<std::size_t>(a.col)].attrs, values);
        }
    if (!changed) return true;
    std::vector<GridAddress> anchors;
    anchors.reserve(static_cast<std::size_t>(area.bottom - area.top) * static_cast<std::size_t>(area.right - area.left));
    // A merged cell is listed once for each of its slots in the area, so one of 2 by 2 can appear
    // four times. Touching a single slot of it is enough to set the whole cell.
    for (std::int32_t r = area.top; r < area.bottom; ++r)
        for (std::int32_t k = area.left; k < area.right; ++k) anchors.push_back(c.table->GetCellAnchor({r, k}));
    c.table->SetCellAttributes(anchors, std::forward<Values>(values));
    return true;
}

// An invalid UID means no swatch and is accepted; a valid one must name a swatch in this database.
bool swatchOK(const Ctx& c, UID swatch) { return !swatch.IsValid() || c.db->GetClass(swatch) == kSwatchBoss; }

bool doCellAttrs(Ctx& c) {
    // The attribute holds the swatch's UID as a number, so it is turned back into a UID and
    // checked before it can be stored in a cell.
    if (auto it = c.spec.attributes.find(kCellAttrFillSwatch);
        it != c.spec.attributes.end() && !swatchOK(c, UID(static_cast<std::uint32_t>(it->second.number))))
        return fail(kInvalidArgument, "no such swatch");
    return editCells(c, c.spec.attributes);
}

bool doCellStroke(Ctx& c) {
    const CellStrokeSpec& s = c.spec.stroke;
    if (!swatchOK(c, s.color) || !swatchOK(c, s.gapColor)) return fail(kInvalidArgument, "no such swatch");
    if (s.weight < 0) return fail(kInvalidArgument, "negative stroke weight");
    // Indexed by StrokeField, so the order here has to match that enumeration; a value in the
    // wrong place would be stored under another field's attribute. UIDs and flags go in as numbers
    // too.
    const double fields[] = {s.weight, static_cast<double>(s.strokeType.value), static_cast<double>(s.color.Get()), s.tint,
                             static_cast<double>(s.overprint), static_cast<double>(s.gapColor.Get()), s.gapTint,
                             static_cast<double>(s.gapOverprint)};
    AttrMap values;
    for (TableSide side : {kLeftSide, kRightSide, kTopSide, kBottomSide}) {
        if (!(s.sides & side)) continue;
        for (std::uint32_t f = kStrokeWeight; f <= kStrokeGapOverprint; ++f)
            if (s.attributes & (1 << f)) values[StrokeAttr(side, static_cast<StrokeField>(f))] = AttrValue::Number(fields[f]);
    }
    return editCells(c, std::move(values));
}

bool doTableAttrs(Ctx& c) {
    if (!tableWritable(c)) return false;
    const auto& a = c.spec.attributes;
    if (auto it = a.find(kTableAttrStrokeOrder); it != a.end() && (it->second.number < 0 || it->second.number > 3))
        return fail(kInvalidArgument, "stroke order is 0 to 3");
    // No row range is passed to Edit here, unlike for the row and column changes.
    if (changes(c.table->Data().attrs, a)) c.table->Edit([&](TableData& d) { assign(d.attrs, a); });
    return true;
}

// The table's element was made over its text; its cells get theirs, and
// the text elements inside a cell move under the cell's.
bool doTagTable(Ctx& c) {
    if (!tableWritable(c)) return false;
    // The element must already exist and belong to the table's own database; TagTable creates it
    // just before it runs this command.
    auto elem = model::Get<IIDXMLElement>(c.db, c.spec.element.fUID);
    if (!elem || c.spec.element.fDataBase != c.db) return fail(kInvalidArgument, "no table element");
    const UID tag = text::FindOrCreateTag(c.db, c.spec.cellTag);
    if (!tag.IsValid()) return fail(kInvalidArgument, "a cell tag needs a name");
    TableData d = c.table->Data();
    // Set before the loop because addCellElement finds the parent through it.
    d.element = c.spec.element.fUID;
    const auto texts = c.table->CellTexts();
    std::vector<UID> inner;
    // The children are listed before they are removed, as removing them while counting would shift
    // the indexes.
    for (int i = 0; i < elem->GetChildCount(); ++i) inner.push_back(elem->GetNthChild(i).fUID);
    for (UID child : inner) elem->RemoveChild(child);
    int position = 0;
    for (const auto& t : texts) {
        // Every cell before this one got its element just now.
        addCellElement(c.db, d, t.cell, tag, c.table->Self(), position++);
        const UID cell = d.rows[static_cast<std::size_t>(t.cell.row)].cells[static_cast<std::size_t>(t.cell.col)].element;
        auto ce = model::Get<IIDXMLElement>(c.db, cell);
        for (UID child : inner) {
            const std::int32_t at = c.story->GetAnchorIndex(child, false);
            // The end is included, so an element that starts right at the cell's mark still
            // belongs to the cell. The next cell starts one character later: for a start of 5 and
            // length 3, 5 to 8 belong here and 9 to the next.
            if (at >= t.start && at <= t.start + t.length) {
                ce->InsertChild(child, -1);
                model::Get<IIDXMLElement>(c.db, child)->SetParent(cell);
            }
        }
    }
    c.table->Change(std::move(d));
    return true;
}

// Needs neither a table nor a story, just a database with a style list. The name must be filled in
// and not yet taken, because styles are looked up by name.
bool doCreateTableStyle(Ctx& c) {
    auto list = StyleList(c.db);
    if (!list) return fail(kInvalidArgument, "no document");
    if (c.spec.name.empty() || FindTableStyle(c.db, c.spec.name).IsValid()) return fail(kInvalidArgument, "a table style needs a new name");
    const UID style = c.db->NewObject(kTableStyleBoss);
    model::Get<IStyleInfo>(c.db, style)->Set(c.spec.name, static_cast<StyleKind>(kTableStyleKind), c.spec.attributes);
    list->AddStyle(style);
    c.cmd.ItemList() = UIDList(c.db, {style});
    return true;
}

// Read in two places: Do finds the handler for its class here, and Registrations defines a command
// class for every row. A new table command therefore needs its handler and a row in this table.
const CommandEntry<Ctx> kCommands[] = {
    {kInsertTableCmdBoss, "kInsertTableCmdBoss", &doInsertTable},
    {kDeleteTableCmdBoss, "kDeleteTableCmdBoss", &doDeleteTable},
    {kInsertRowsCmdBoss, "kInsertRowsCmdBoss", &doInsertRows},
    {kInsertColumnsCmdBoss, "kInsertColumnsCmdBoss", &doInsertColumns},
    {kDeleteRowsCmdBoss, "kDeleteRowsCmdBoss", &doDeleteRows},
    {kDeleteColumnsCmdBoss, "kDeleteColumnsCmdBoss", &doDeleteColumns},
    {kResizeRowsCmdBoss, "kResizeRowsCmdBoss", &doResizeRows},
    {kResizeColumnsCmdBoss, "kResizeColumnsCmdBoss", &doResizeColumns},
    {kMergeCellsCmdBoss, "kMergeCellsCmdBoss", &doMerge},
    {kSetHeaderRowsCmdBoss, "kSetHeaderRowsCmdBoss", &doHeader},
    {kSetFooterRowsCmdBoss, "kSetFooterRowsCmdBoss", &doFooter},
    {kApplyRowAttrsCmdBoss, "kApplyRowAttrsCmdBoss", &doRowAttrs},
    {kApplyCellAttrsCmdBoss, "kApplyCellAttrsCmdBoss", &doCellAttrs},
    {kApplyCellStrokeCmdBoss, "kApplyCellStrokeCmdBoss", &doCellStroke},
    {kApplyTableAttrsCmdBoss, "kApplyTableAttrsCmdBoss", &doTableAttrs},
    {kTagTableCmdBoss, "kTagTableCmdBoss", &doTagTable},
    {kCreateTableStyleCmdBoss, "kCreateTableStyleCmdBoss", &doCreateTableStyle},
};

class TableCmd : public Command {
public:
    using Command::Command;
    void Do() override {
        InterfacePtr<ITableCmdData> data(this, kTableCmdDataIID);
        // Stands in when the command carries no data; it names no database, so the command ends
        // with "no document".
        static const TableCmdSpec none;
        const TableCmdSpec& spec = data ? data->Get() : none;
        TableModelImpl* t = TableOf(spec.table);
        // A table found from the spec wins, then the story's database, then the one given
        // directly.
        IDataBase* db = t ? spec.table.GetDataBase() : spec.story.GetDataBase() ? spec.story.GetDataBase() : spec.db;
        // For an existing table the story comes from its model, not from the spec, so the model's
        // `story` must be kept current; RepointTables does that when text moves.
        StoryImpl* story = t ? text::StoryOf(db, t->Data().story) : StoryOf(spec.story);
        Ctx c{*this, spec, t, story, db};
        const auto* e = FindCommand(kCommands, GetClass(this));
        if (!e) fail(kFailure, "unknown table command");
        else if (!db) fail(kInvalidArgument, "no document");
        else e->run(c);
    }
};

// Creates a command of the class, gives it the spec and processes it. `out` receives the first
// item the command left in its list, or an invalid UID when it failed or left none.
ErrorCode run(ClassID cls, const TableCmdSpec& spec, UID* out = nullptr) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    if (!cmd) {
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
        return kFailure;
    }
    InterfacePtr<ITableCmdData>(cmd.get(), kTableCmdDataIID)->Set(spec);
    IDataBase* db = spec.table.GetDataBase() ? spec.table.GetDataBase() : spec.story.GetDataBase() ? spec.story.GetDataBase() : spec.db;
    // An empty list that just carries the database. Commands that make an object replace it with a
    // list holding the new UID.
    cmd->SetItemList(UIDList(db));
    const ErrorCode code = CmdUtils::ProcessCommand(cmd.get());
    if (out) *out = code == kSuccess && !cmd->GetItemList().IsEmpty() ? cmd->GetItemList()[0] : kInvalidUID;
    return code;
}

// The commands of one table, as an interface on the table's own object. Arguments are passed on
// unchecked, since the handlers do the checking.
class TableCommandsImpl : public CPMUnknown<ITableCommands> {
public:
    using CPMUnknown::CPMUnknown;
    ErrorCode InsertRows(std::int32_t at, std::int32_t count, bool after, PMReal height, std::int32_t inherit) override {
        TableCmdSpec s = base(at, count);
        s.after = after;
        s.size = height;
        s.inherit = inherit;
        return run(kInsertRowsCmdBoss, s);
    }
    ErrorCode InsertColumns(std::int32_t at, std::int32_t count, bool after, PMReal width) override {
        TableCmdSpec s = base(at, count);
        s.after = after;
        s.size = width;
        return run(kInsertColumnsCmdBoss, s);
    }
    ErrorCode DeleteRows(const RowRange& rows) override { return run(kDeleteRowsCmdBoss, base(rows.start, rows.count)); }
    ErrorCode DeleteColumns(const ColRange& cols) override { return run(kDeleteColumnsCmdBoss, base(cols.start, cols.count)); }
    ErrorCode ResizeRows(const RowRange& rows, PMReal height) override {
        TableCmdSpec s = base(rows.start, rows.count);
        s.size = height;
        return run(kResizeRowsCmdBoss, s);
    }
    ErrorCode ResizeColumns(const ColRange& cols, PMReal width) override {
        TableCmdSpec s = base(cols.start, cols.count);
        s.size = width;
        return run(kResizeColumnsCmdBoss, s);
    }
    ErrorCode MergeCells(const GridArea& area) override { return run(kMergeCellsCmdBoss, withArea(area)); }
    ErrorCode ConvertToHeaderRows(const RowRange& rows) override { return run(kSetHeaderRowsCmdBoss, base(rows.start, rows.count)); }
    ErrorCode ConvertToFooterRows(const RowRange& rows) override { return run(kSetFooterRowsCmdBoss, base(rows.start, rows.count)); }
    ErrorCode ApplyRowAttributes(const RowRange& rows, const AttrMap& attributes) override {
        TableCmdSpec s = base(rows.start, rows.count);
        s.attributes = attributes;
        return run(kApplyRowAttrsCmdBoss, s);
    }
    ErrorCode ApplyCellAttributes(const GridArea& area, const AttrMap& attributes) override {
        TableCmdSpec s = withArea(area);
        s.attributes = attributes;
        return run(kApplyCellAttrsCmdBoss, s);
    }
    ErrorCode ApplyCellStroke(const GridArea& area, const CellStrokeSpec& stroke) override {
        TableCmdSpec s = withArea(area);
        s.stroke = stroke;
        return run(kApplyCellStrokeCmdBoss, s);
    }
    ErrorCode ApplyTableAttributes(const AttrMap& attributes) override {
        TableCmdSpec s = base(0, 0);
        s.attributes = attributes;
        return run(kApplyTableAttrsCmdBoss, s);
    }
    ErrorCode DeleteTable() override { return run(kDeleteTableCmdBoss, base(0, 0)); }
    ErrorCode TagTable(const WideString& tableTag, const WideString& cellTag, XMLReference* out) override {
        TableModelImpl* t = TableOf(fBoss->fDataBase, fBoss->fUID);
        InterfacePtr<IXMLElementCommands> xml(QueryUtils<IXMLElementCommands>());
        if (!t || !xml) return run(kTagTableCmdBoss, base(0, 0));  // fails with the reason
        // A table that already has an element is left as it is: the caller gets that element, and
        // the tag names passed in are not used.
        if (fBoss->fDataBase->Exists(t->Data().element)) {
            if (out) *out = XMLReference(fBoss->fDataBase, t->Data().element);
            return kSuccess;
        }
        ScopedSequence seq(PMString("Tag table", PMString::kDontTranslateDuringCall));
        const std::int32_t at = t->AnchorIndex();
        XMLReference e;
        // The range takes in the table's opening and closing marks, so the element encloses the
        // whole table. The second command then gives the cells theirs.
        ErrorCode code = xml->CreateElement(tableTag, t->GetStoryRef(), at, at + t->Span(), {}, true, &e);
        if (code != kSuccess) return code;
        TableCmdSpec s = base(0, 0);
        s.element = e;
        s.cellTag = cellTag;
        code = run(kTagTableCmdBoss, s);
        if (code != kSuccess) return code;
        if (out) *out = e;
        // The result is that of closing the sequence, so success is reported once both commands
        // have run and the sequence has ended.
        return seq.End();
    }

private:
    // Points the spec at the table this interface sits on; commands without a range pass 0 and 0.
    TableCmdSpec base(std::int32_t at, std::int32_t count) const {
        TableCmdSpec s;
        s.table = UIDRef(fBoss->fDataBase, fBoss->fUID);
        s.at = at;
        s.count = count;
        return s;
    }
    TableCmdSpec withArea(const GridArea& area) const {
        TableCmdSpec s = base(0, 0);
        s.area = area;
        return s;
    }
};

class TableUtilsImpl : public CPMUnknown<ITableUtils> {
public:
    using CPMUnknown::CPMUnknown;
    ErrorCode InsertTable(const UIDRef& story, std::int32_t index, const NewTableSpec& spec, UID* out) override {
        TableCmdSpec s;
        s.story = story;
        s.index = index;
        s.create = spec;
        return run(kInsertTableCmdBoss, s, out);
    }
    UID GetTableAt(const UIDRef& story, std::int32_t index) const override {
        auto* s = StoryOf(story);
        return s ? TableAnchoredAt(*s, index) : kInvalidUID;
    }
    UID GetDefaultTableStyle(IDataBase* db) const override {
        return FindTableStyle(db, PMString("[Basic Table]", PMString::kDontTranslateDuringCall));
    }
    // The qualified name is needed: without it the method would call itself without end.
    UID FindTableStyle(IDataBase* db, const PMString& name) const override { return table::FindTableStyle(db, name); }
};

}  // namespace

using namespace tableimpl;
CREATE_PMINTERFACE(TableCmd, kTableCmdImpl);
using TableCmdData = model::ValueData<TableCmdSpec, kTableCmdDataIID.value>;
CREATE_PMINTERFACE(TableCmdData, kTableCmdDataImpl);
CREATE_PMINTERFACE(TableCommandsImpl, kTableCommandsImpl);
CREATE_PMINTERFACE(TableUtilsImpl, kTableUtilsImpl);

namespace {
InterfaceEntry entry(PMIID iid, std::uint32_t impl) { return {iid, ImplementationID(impl)}; }
// Its constructor runs while static objects are set up. It has to stand below kCommands in this
// file, whose rows it reads.
struct Registrations {
    Registrations() {
        auto& t = BossTable::instance();
        for (const auto& e : kCommands)
            t.define(e.cls, e.name, ClassID(), {entry(kCommandIID, kTableCmdImpl), entry(kTableCmdDataIID, kTableCmdDataImpl)});
        t.define(kTableModelBoss, "kTableModelBoss", ClassID(),
                 {entry(kTableModelIID, kTableModelImpl), entry(kTableTextContainerIID, kTableTextContainerImpl),
                  entry(kTableLayoutIID, kTableLayoutImpl), entry(kTableGeometryIID, kTableGeometryImpl),
                  entry(kTableCommandsIID, kTableCommandsImpl), entry(kXMLReferenceDataIID, kTableXMLReferenceImpl)});
        t.define(kTableFrameBoss, "kTableFrameBoss", ClassID(),
                 {entry(kTableFrameIID, kTableFrameImpl), entry(kOwnedItemIID, kTableFrameOwnedItemImpl)});
        t.define(kTableStyleBoss, "kTableStyleBoss", ClassID(), {entry(kStyleInfoIID, textimpl::kStyleInfoImpl)});
        // These three classes are extended here, not defined: stories get the table list, the
        // utilities object gets ITableUtils, and the document workspace gets the table style list.
        t.addIn(kTextStoryBoss, kTableListIID, ImplementationID(kTableListImpl));
        t.addIn(kUtilsBoss, kTableUtilsIID, ImplementationID(kTableUtilsImpl));
        t.addIn(kDocWorkspaceBoss, kTableStyleListIID, ImplementationID(kTableStyleListImpl));
        t.nameInterface(kTableModelIID, "ITableModel");
        t.nameInterface(kTableFrameIID, "ITableFrame");
        t.nameInterface(kTableTextContainerIID, "ITableTextContainer");
        t.nameInterface(kTableLayoutIID, "ITableLayout");
        t.nameInterface(kTableGeometryIID, "ITableGeometry");
        t.nameInterface(kTableCommandsIID, "ITableCommands");
        t.nameInterface(kTableListIID, "ITableList");
        t.nameInterface(kTableUtilsIID, "ITableUtils");
    }
} sRegistrations;
}  // namespace

}  // namespace host::table

// ---- how tables follow text edits ----

namespace host::text {

// Cleans up a table's model: the cells' elements go first, then the table's element above them,
// and the object last, because its data is read until then. A UID that is not a table is ignored.
void DeleteTableObject(IDataBase* db, UID uid) {
    auto* t = table::TableOf(db, uid);
    if (!t) return;
    for (const auto& row : t->Data().rows)
        for (const auto& s : row.cells)
            if (db->Exists(s.element)) RemoveElement(db, s.element, false);
    if (db->Exists(t->Data().element)) RemoveElement(db, t->Data().element, true);
    db->DeleteObject(uid);
}

// Gives the tables among the anchors their new story. Without this, commands on a moved table
// would look up the old story and edit the wrong text.
void RepointTables(IDataBase* db, const std::vector<Anchor>& anchors, UID story) {
    for (const auto& a : anchors)
        if (a.kind == kTableAnchor)
            if (auto* t = table::TableOf(db, a.object)) {
                table::TableData d = t->Data();
                d.story = story;
                t->Change(std::move(d));
            }
}

UID CopyTable(IDataBase* src, UID uid, IDataBase* dst, UID story, std::int32_t start, std::int32_t length) {
    auto* from = table::TableOf(src, uid);
    // A table is copied whole or not at all: one at index 10 with a span of 7 needs a range that
    // begins at 10 or before and ends at 17 or beyond.
    if (!from || from->AnchorIndex() < start || from->AnchorIndex() + from->Span() > start + length) return kInvalidUID;
    const UID copy = dst->NewObject(kTableModelBoss);
    dst->Restore(copy, src->Snapshot(uid));
    if (auto* t = table::TableOf(dst, copy)) {
        // Tagged by TagCopiedTable once its text and elements stand in the
        // story; a style stays only within its document.
        table::TableData d = t->Data();
        d.story = story;
        // The restored data still names the original's elements. Left in place, deleting the copy
        // would make DeleteTableObject remove elements that are not the copy's own.
        d.element = kInvalidUID;
        for (auto& row : d.rows)
            for (auto& s : row.cells) s.element = kInvalidUID;
        if (src != dst) d.style = kInvalidUID;
        t->Change(std::move(d));
    }
    return copy;
}

// Rebuilds the element tree of a copied table: new cell elements modelled on the original's, with
// the copied text elements moved beneath them. `elements` maps the original's element UIDs to the
// copies.
void TagCopiedTable(IDataBase* src, UID original, IDataBase* dst, UID copy, const std::map<UID, UID>& elements) {
    auto* from = table::TableOf(src, original);
    auto* to = table::TableOf(dst, copy);
    if (!from || !to) return;
    const table::TableData& o = from->Data();
    // The table's element went along only when both its markers did.
    const auto found = elements.find(o.element);
    if (found == elements.end()) return;
    auto elem = model::Get<IIDXMLElement>(dst, found->second);
    if (!elem) return;
    table::TableData d = to->Data();
    d.element = found->second;
    // The cells' text elements nested under the table's, as their markers do;
    // they go back under their cells' elements.
    std::vector<UID> inner;
    for (int i = 0; i < elem->GetChildCount(); ++i) inner.push_back(elem->GetNthChild(i).fUID);
    for (UID child : inner) elem->RemoveChild(child);
    StoryImpl* story = StoryOf(dst, d.story);
    // By where each starts, so that one walk with the cells (in text order) places them.
    std::vector<std::pair<std::int32_t, std::size_t>> byStart;
    // The index is the second half of the pair, so elements with the same start keep their order
    // after sorting. Without a story all get -1, match no cell, and go back under the table's
    // element at the end.
    for (std::size_t i = 0; i < inner.size(); ++i) byStart.emplace_back(story ? story->GetAnchorIndex(inner[i], false) : -1, i);
    std::sort(byStart.begin(), byStart.end());
    std::vector<bool> placed(inner.size(), false);
    std::size_t next = 0;
    for (const table::CellText& x : to->CellTexts()) {
        const auto r = static_cast<std::size_t>(x.cell.row), k = static_cast<std::size_t>(x.cell.col);
        // Cells are matched by row and column, so a place the original's grid lacks is skipped.
        if (r >= o.rows.size() || k >= o.rows[r].cells.size()) continue;
        auto oe = model::Get<IIDXMLElement>(src, o.rows[r].cells[k].element);
        if (!oe) continue;
        const UID e = dst->NewObject(kXMLElementBoss);
        auto ce = model::Get<IIDXMLElement>(dst, e);
        // The tag is carried over by name, since a tag's UID means nothing in another database.
        ce->SetTag(FindOrCreateTag(dst, oe->GetTagString()));
        for (int i = 0; i < oe->GetAttributeCount(); ++i) ce->SetAttribute(oe->GetAttributeNameAt(i), oe->GetAttributeValueAt(i));
        ce->SetContent({kXMLCellContent, copy});
        ce->SetParent(d.element);
        elem->InsertChild(e, -1);
        d.rows[r].cells[k].element = e;
        while (next < byStart.size() && byStart[next].first < x.start) ++next;
        // The end is included, as in doTagTable. Elements in skipped, untagged cells are passed by
        // the loop above when the next tagged cell comes round.
        for (; next < byStart.size() && byStart[next].first <= x.start + x.length; ++next) {
            const UID child = inner[byStart[next].second];
            ce->InsertChild(child, -1);
            model::Get<IIDXMLElement>(dst, child)->SetParent(e);
            placed[byStart[next].second] = true;
        }
    }
    // Elements in no tagged cell stay where the markers put them.
    for (std::size_t i = 0; i < inner.size(); ++i)
        if (!placed[i]) elem->InsertChild(inner[i], -1);
    to->Change(std::move(d));
}

// Returns null when the edit may go ahead and otherwise the reason it may not. An edit either
// takes in a whole table or stays within the text of a cell.
const char* CheckTableEdit(const StoryImpl& story, std::int32_t start, std::int32_t length, std::u16string_view inserted) {
    const TextBuffer& buf = story.Buffer();
    auto isMark = [](char16_t ch) { return ch >= kTextChar_Table && ch <= kTextChar_TableEnd; };
    // Most edits touch no table mark and insert none before one: no table to look at.
    bool marks = std::any_of(inserted.begin(), inserted.end(), isMark) || (!inserted.empty() && buf.At(start) == kTextChar_TableEnd);
    for (std::int32_t i = start; i < start + length && !marks; ++i) marks = isMark(buf.At(i));
    if (!marks) return nullptr;
    for (const auto& a : story.Anchors()) {
        if (a.kind != kTableAnchor) continue;
        // The first closing mark after the anchor is this table's own, because tables are not
        // allowed inside tables.
        const std::int32_t first = a.index, last = buf.Find(kTextChar_TableEnd, first);  // its U+0018
        // Applies to ranges that overlap the table without holding all of it. With "ab" and "c" in
        // a table at 10, the cell marks are at 13 and 15 and the end at 16: deleting 11 to 12
        // passes, 12 to 13 is refused, and 10 to 16 removes the table.
        if (length > 0 && start <= last && start + length > first && !(start <= first && start + length > last))
            for (std::int32_t i = std::max(start, first); i < std::min(start + length, last + 1); ++i)
                if (isMark(buf.At(i))) return "the range cuts a table";
        // Inserting at the opening mark itself puts the text before the table, so that position is
        // not treated as inside.
        if (!inserted.empty() && start > first && start <= last) {
            if (start == last) return "no text goes after a table's last cell";
            if (std::any_of(inserted.begin(), inserted.end(), isMark)) return "a table cannot hold table marks";
        }
    }
    return nullptr;
}

}  // namespace host::text

namespace host::TableCmds {

// Goes through the ITableUtils interface, so it fails with kFailure when that is not available;
// `out` is then left as it was.
ErrorCode InsertTable(const UIDRef& story, std::int32_t index, const NewTableSpec& spec, UID* out) {
    InterfacePtr<ITableUtils> utils(QueryUtils<ITableUtils>());
    if (!utils) {
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
        return kFailure;
    }
    return utils->InsertTable(story, index, spec, out);
}

ErrorCode CreateTableStyle(IDataBase* db, const PMString& name, const AttrMap& attributes, UID* out) {
    table::TableCmdSpec s;
    // With no table or story in the spec, this is where run and Do get the database from.
    s.db = db;
    s.name = name;
    s.attributes = attributes;
    return table::run(kCreateTableStyleCmdBoss, s, out);
}

// The result is empty if the object has no such interface, so callers should test it before use.
InterfacePtr<ITableCommands> Commands(const UIDRef& table) { return InterfacePtr<ITableCommands>(table, kTableCommandsIID); }

}  // namespace host::TableCmds
