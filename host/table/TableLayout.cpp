// Tables in the composer: each anchor cell's text is composed in its
// column's width (kept per cell while its text and width stay), rows take
// their heights (auto-grow rows from their cells, fixed rows as set), and
// the rows flow through the story's columns: header rows repeat atop and
// footer rows below every part, a row never splits, and a row that fits no
// empty column is overset with all after it. Each part is one line of the
// story's composition and one table frame.
#include "host/FactoryList.h"
#include "host/Layout.h"
#include "host/LayoutModel.h"
#include "host/table/TablePrivate.h"
#include "host/text/Composer.h"

#include <algorithm>

namespace host::table {

using model::Get;
using text::Composition;
using text::StoryImpl;
using text::StoryOf;

namespace {

constexpr PMReal kEpsilon = 1e-9;

PMReal num(const AttrValue& v) { return v.number; }

// Cell lines are kept relative to the cell's start, so a cell whose text
// only moved keeps them as they are.
void relative(std::vector<WaxLine>& lines, std::int32_t start) {
    for (auto& line : lines) {
        line.textStart -= start;
        for (auto& run : line.runs) run.textStart -= start;
    }
}

// Attributes read for every cell and row, resolved once for those without
// their own.
class Reader {
public:
    explicit Reader(const TableModelImpl& t) : fTable(t), fData(t.Data()) {
        for (std::size_t k = 0; k < 4; ++k) fInsets[k] = t.CellNumber({}, kInsets[k]);
        fMin = num(t.GetRowAttribute(-1, kRowAttrMinHeight));
        fGrows = num(t.GetRowAttribute(-1, kRowAttrAutoGrow)) != 0;
    }
    // Left, top, right, bottom.
    PMReal Inset(const GridAddress& a, std::size_t k) const {
        const CellSlot& s = slot(a);
        return s.attrs.empty() ? fInsets[k] : fTable.CellNumber(a, kInsets[k]);
    }
    PMReal MinHeight(std::int32_t r) const { return row(r).attrs.empty() ? fMin : num(fTable.GetRowAttribute(r, kRowAttrMinHeight)); }
    bool Grows(std::int32_t r) const { return row(r).attrs.empty() ? fGrows : num(fTable.GetRowAttribute(r, kRowAttrAutoGrow)) != 0; }
    GridSpan Span(const GridAddress& a) const {
        GridSpan span;
        const std::int32_t rows = static_cast<std::int32_t>(fData.rows.size()), cols = static_cast<std::int32_t>(fData.widths.size());
        while (a.col + span.cols < cols && slot({a.row, a.col + span.cols}).left == span.cols) ++span.cols;
        while (a.row + span.rows < rows && slot({a.row + span.rows, a.col}).up == span.rows) ++span.rows;
        return span;
    }

private:
    static constexpr std::uint32_t kInsets[4] = {kCellAttrInsetLeft, kCellAttrInsetTop, kCellAttrInsetRight, kCellAttrInsetBottom};
    const RowData& row(std::int32_t r) const { return fData.rows[static_cast<std::size_t>(r)]; }
    const CellSlot& slot(const GridAddress& a) const { return row(a.row).cells[static_cast<std::size_t>(a.col)]; }
    const TableModelImpl& fTable;
    const TableData& fData;
    PMReal fInsets[4];
    PMReal fMin;
    bool fGrows;
};

// A row's height before cells over several rows grow it: fixed as set,
// auto-grow as its own cells need. `first` is the row's first anchor.
PMReal baseHeight(const Reader& read, const TableComp& tc, std::int32_t r, std::size_t first) {
    PMReal h = read.MinHeight(r);
    if (!read.Grows(r)) return h;
    for (std::size_t i = first; i < tc.anchors.size() && tc.anchors[i].row == r; ++i)
        if (tc.spans[i].rows <= 1) h = std::max(h, tc.need[i]);
    return h;
}

// Row heights and overset cells from the base heights: a cell over several
// rows grows the last of them.
void finishRows(const Reader& read, TableComp& tc) {
    tc.rowHeights = tc.baseHeights;
    for (std::size_t i : tc.merged) {
        const GridAddress& a = tc.anchors[i];
        const std::int32_t last = a.row + tc.spans[i].rows - 1;
        PMReal sum = 0;
        for (std::int32_t r = a.row; r <= last; ++r) sum += tc.rowHeights[static_cast<std::size_t>(r)];
        if (sum < tc.need[i] && read.Grows(last)) tc.rowHeights[static_cast<std::size_t>(last)] += tc.need[i] - sum;
    }
    tc.overset.assign(tc.anchors.size(), false);
    for (std::size_t i = 0; i < tc.anchors.size(); ++i) {
        const GridAddress& a = tc.anchors[i];
        PMReal sum = 0;
        for (std::int32_t r = a.row; r < a.row + tc.spans[i].rows; ++r) sum += tc.rowHeights[static_cast<std::size_t>(r)];
        tc.overset[i] = tc.need[i] > sum + 1e-6;
    }
}

// The width a cell's text is composed in: its columns' less its insets.
PMReal textWidth(const Reader& read, const std::vector<PMReal>& widths, const GridAddress& a, const GridSpan& span) {
    PMReal width = 0;
    for (std::int32_t k = a.col; k < a.col + span.cols; ++k) width += widths[static_cast<std::size_t>(k)];
    return std::max<PMReal>(width - read.Inset(a, 0) - read.Inset(a, 2), 0);
}

// Composes a cell's text (its start and length set) in `width`.
void composeCell(const StoryImpl& s, PMReal width, CellComp& cell) {
    cell.width = width;
    cell.lines = text::ComposeRange(s, cell.start, cell.start + cell.length, cell.width);
    cell.depth = cell.lines.back().top + cell.lines.back().height;
    relative(cell.lines, cell.start);
}

// The table style's attributes; null when the style cannot be read.
const AttrMap* styleAttributes(const TableModelImpl& t) {
    static const AttrMap none;
    const UID style = t.Data().style;
    return style.IsValid() ? t.StyleAttributes() : &none;
}

// The kept cells' text starts as the story's edits move them: an edit
// moves every cell after it, so the moves wait in a Fenwick tree
// (TableComp::shifts) until a reader needs every start (settle).
std::int32_t startOf(const TableComp& tc, std::size_t i) {
    std::int32_t sum = tc.cells[i].start;
    if (tc.shifts.empty()) return sum;
    for (std::size_t k = i + 1; k > 0; k -= k & (~k + 1)) sum += tc.shifts[k - 1];
    return sum;
}
std::int32_t endOf(const TableComp& tc, std::size_t i) { return startOf(tc, i) + tc.cells[i].length; }
void shiftFrom(TableComp& tc, std::size_t i, std::int32_t delta) {
    if (delta == 0 || i >= tc.cells.size()) return;
    if (tc.shifts.empty()) tc.shifts.assign(tc.cells.size(), 0);
    for (std::size_t k = i + 1; k <= tc.shifts.size(); k += k & (~k + 1)) tc.shifts[k - 1] += delta;
}
// The first cell whose text (its end included) reaches `pos`.
std::size_t firstReaching(const TableComp& tc, std::int32_t pos) {
    std::size_t lo = 0, hi = tc.cells.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (endOf(tc, mid) < pos) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

}  // namespace

void Settle(TableComp& tc) {
    if (tc.shifts.empty()) return;
    if (tc.shifts.size() == tc.cells.size())
        for (std::size_t i = tc.cells.size(); i-- > 0;) tc.cells[i].start = startOf(tc, i);
    tc.shifts.clear();
}

namespace {

// Follows the story's edits since `tc` was measured: the cells' starts
// move and the cells an edit reached are listed in `dirty`. With `exact`,
// an edit must stay inside one cell's text (whose length follows it) or
// outside the table; else the edits only tell which cells kept their text.
// False when the edits are not kept, or, with `exact`, one went further.
// The cells are dropped when it answers false.
bool followEdits(const StoryImpl& s, TableComp& tc, bool exact, std::vector<std::size_t>& dirty) {
    auto fail = [&] {
        tc.cells.clear();
        tc.shifts.clear();
        return false;
    };
    std::vector<StoryImpl::TextEdit> edits;
    if (tc.cells.empty() || !s.EditsSince(tc.textVersion, edits)) return fail();
    const std::size_t n = tc.cells.size();
    for (const auto& e : edits) {
        std::size_t i = firstReaching(tc, e.pos);
        if (e.restyled) {
            for (; i < n && (e.removed < 0 || startOf(tc, i) < e.pos + e.removed); ++i) dirty.push_back(i);
            continue;
        }
        const std::int32_t delta = e.inserted - e.removed;
        if (e.pos > tc.end) continue;  // after the table
        const bool before = e.pos + e.removed <= tc.measuredAt;
        std::size_t j = i;
        while (j < n && startOf(tc, j) <= e.pos + e.removed) dirty.push_back(j++);
        if (exact && !before) {
            if (e.tableMarks || j != i + 1 || e.pos < startOf(tc, i) || e.pos + e.removed > endOf(tc, i)) return fail();
            tc.cells[i].length += delta;
        }
        shiftFrom(tc, j, delta);
        if (before) tc.measuredAt += delta;
        tc.end += delta;
    }
    tc.textVersion = s.Version();
    return true;
}

// The need of cell i: its text's depth and its top and bottom insets.
PMReal needOf(const Reader& read, const TableComp& tc, std::size_t i) {
    return tc.cells[i].depth + read.Inset(tc.anchors[i], 1) + read.Inset(tc.anchors[i], 3);
}

// Composes the cells and works out row heights and overset cells, from
// scratch; the lines of cells whose text and width stay since `tc` was
// measured are kept.
void measure(const StoryImpl& s, const TableModelImpl& t, TableComp& tc) {
    // Which kept cells still hold their text, and where it is now.
    std::vector<std::size_t> touched;
    followEdits(s, tc, false, touched);
    Settle(tc);
    std::vector<CellComp> old = std::move(tc.cells);
    for (std::size_t i : touched)
        if (i < old.size()) old[i].length = -1;
    const std::vector<CellText> texts = t.CellTexts();
    const Reader read(t);
    const auto& widths = t.Data().widths;
    tc.cells.clear();
    tc.cells.reserve(texts.size());
    tc.anchors.clear();
    tc.anchors.reserve(texts.size());
    tc.spans.clear();
    tc.spans.reserve(texts.size());
    tc.need.clear();
    tc.need.reserve(texts.size());
    std::size_t j = 0;
    for (const auto& text : texts) {
        const GridSpan span = read.Span(text.cell);
        const PMReal width = textWidth(read, widths, text.cell, span);
        CellComp cell;
        cell.start = text.start;
        cell.length = text.length;
        while (j < old.size() && old[j].start < text.start) ++j;
        if (j < old.size() && old[j].start == text.start && old[j].length == text.length &&
            std::abs(old[j].width - width) < kEpsilon) {
            cell.width = width;
            cell.depth = old[j].depth;
            cell.lines = std::move(old[j].lines);
            ++j;
        } else {
            composeCell(s, width, cell);
        }
        tc.spans.push_back(span);
        tc.anchors.push_back(text.cell);
        tc.cells.push_back(std::move(cell));
        tc.need.push_back(needOf(read, tc, tc.cells.size() - 1));
    }
    const std::int32_t rows = t.Rows();
    tc.baseHeights.resize(static_cast<std::size_t>(rows));
    tc.merged.clear();
    for (std::size_t i = 0; i < tc.anchors.size(); ++i)
        if (tc.spans[i].rows > 1) tc.merged.push_back(i);
    for (std::int32_t r = 0, i = 0; r < rows; ++r) {
        while (static_cast<std::size_t>(i) < tc.anchors.size() && tc.anchors[static_cast<std::size_t>(i)].row < r) ++i;
        tc.baseHeights[static_cast<std::size_t>(r)] = baseHeight(read, tc, r, static_cast<std::size_t>(i));
    }
    finishRows(read, tc);
    tc.mark = 0;
}

// Brings the kept measure up to the story's text and the table's data,
// measuring again only the cells and rows that what changed since reached:
// a cell's text, its attributes, its row's height settings. False when the
// kept measure cannot serve (the grid, the column widths or the style
// changed, an edit reached the table's marks, what changed is no longer
// kept, faults are injected): the caller measures afresh.
bool remeasure(const StoryImpl& s, const TableModelImpl& t, TableComp& tc, std::int32_t anchor) {
    if (FaultsActive() || tc.mark == 0 || tc.measuredAt < 0) return false;
    const std::size_t n = tc.cells.size();
    if (n == 0 || tc.anchors.size() != n || tc.need.size() != n || tc.spans.size() != n ||
        tc.baseHeights.size() != static_cast<std::size_t>(t.Rows()))
        return false;
    std::vector<std::pair<std::int32_t, std::int32_t>> rows;
    if (tc.mark != t.Mark() && !t.TouchedSince(tc.mark, rows)) return false;
    const AttrMap* style = styleAttributes(t);
    if (!style || *style != tc.styleAttrs) return false;
    std::vector<std::size_t> dirty;
    if (tc.textVersion != s.Version() && !followEdits(s, tc, true, dirty)) return false;
    if (anchor != tc.measuredAt) {
        tc.cells.clear();  // moved as no edit tells
        return false;
    }
    if (dirty.empty() && rows.empty()) return true;
    const Reader read(t);
    const auto& widths = t.Data().widths;
    auto firstOfRow = [&](std::int32_t r) {
        auto before = [](const GridAddress& a, std::int32_t row) { return a.row < row; };
        const auto at = std::lower_bound(tc.anchors.begin(), tc.anchors.end(), r, before);
        return static_cast<std::size_t>(at - tc.anchors.begin());
    };
    std::sort(dirty.begin(), dirty.end());
    dirty.erase(std::unique(dirty.begin(), dirty.end()), dirty.end());
    std::vector<std::int32_t> changedRows;
    // Composes cell i where its text is now; its start stays as kept, the
    // shifts waiting in the tree on top of it.
    auto compose = [&](std::size_t i, PMReal width) {
        CellComp& cell = tc.cells[i];
        const std::int32_t kept = cell.start;
        cell.start = startOf(tc, i);
        composeCell(s, width, cell);
        cell.start = kept;
    };
    for (std::size_t i : dirty) {
        compose(i, tc.cells[i].width);
        tc.need[i] = needOf(read, tc, i);
        changedRows.push_back(tc.anchors[i].row);
    }
    // Cells of rows whose attributes changed: their width (insets) and need.
    for (auto [first, end] : rows) {
        end = std::min(end, t.Rows());
        for (std::size_t i = firstOfRow(first); i < n && tc.anchors[i].row < end; ++i) {
            const PMReal width = textWidth(read, widths, tc.anchors[i], tc.spans[i]);
            if (std::abs(tc.cells[i].width - width) >= kEpsilon) compose(i, width);
            tc.need[i] = needOf(read, tc, i);
        }
        for (std::int32_t r = std::max(first, 0); r < end; ++r) changedRows.push_back(r);
    }
    std::sort(changedRows.begin(), changedRows.end());
    changedRows.erase(std::unique(changedRows.begin(), changedRows.end()), changedRows.end());
    for (std::int32_t r : changedRows)
        tc.baseHeights[static_cast<std::size_t>(r)] = baseHeight(read, tc, r, firstOfRow(r));
    if (!tc.merged.empty() || tc.rowHeights.size() != tc.baseHeights.size() || tc.overset.size() != n) {
        finishRows(read, tc);
        return true;
    }
    // Without cells over several rows a row's height is its own.
    for (std::int32_t r : changedRows) {
        tc.rowHeights[static_cast<std::size_t>(r)] = tc.baseHeights[static_cast<std::size_t>(r)];
        for (std::size_t i = firstOfRow(r); i < n && tc.anchors[i].row == r; ++i)
            tc.overset[i] = tc.need[i] > tc.rowHeights[static_cast<std::size_t>(r)] + 1e-6;
    }
    return true;
}

// Brings the table's measure in `tc` up to date.
void update(const StoryImpl& s, const TableModelImpl& t, TableComp& tc) {
    // Read again and again while nothing changes (each cell's readers ask).
    if (tc.mark != 0 && tc.mark == t.Mark() && tc.textVersion == s.Version() && !FaultsActive())
        if (const AttrMap* style = styleAttributes(t); style && *style == tc.styleAttrs) return;
    const std::int32_t anchor = t.AnchorIndex();
    if (!remeasure(s, t, tc, anchor)) {
        measure(s, t, tc);
        tc.end = anchor >= 0 ? anchor + t.Span() - 1 : -1;  // the U+0018
        tc.measuredAt = anchor;
    }
    const AttrMap* style = FaultsActive() ? nullptr : styleAttributes(t);
    tc.mark = style ? t.Mark() : 0;
    if (!style) tc.styleAttrs.clear();
    else if (*style != tc.styleAttrs) tc.styleAttrs = *style;
    tc.textVersion = s.Version();
}

PMReal sum(const std::vector<PMReal>& v, std::int32_t from, std::int32_t to) {
    PMReal out = 0;
    for (std::int32_t i = from; i < to; ++i) out += v[static_cast<std::size_t>(i)];
    return out;
}

void assignFrames(IDataBase* db, UID story, UID table, TableComp& tc);

}  // namespace

bool LayoutTable(const StoryImpl& s, Composition& c, UID table, std::int32_t& idx, int& col, PMReal& y, bool& linesInColumn) {
    IDataBase* db = s.GetBoss()->fDataBase;
    TableModelImpl* t = TableOf(db, table);
    TableComp& tc = c.tables[table];
    tc.parts.clear();
    tc.anchor = idx;
    tc.pass = c.pass;
    if (!t) {
        ++idx;  // a table mark without its model: a plain character
        return true;
    }
    const std::int32_t anchor = idx;
    update(s, *t, tc);
    Settle(tc);
    const std::int32_t end = tc.end;
    const std::int32_t rows = t->Rows(), header = t->Data().header, bodyEnd = rows - t->Data().footer;
    const auto& heights = tc.rowHeights;
    const PMReal headerHeight = sum(heights, 0, header), footerHeight = sum(heights, bodyEnd, rows);
    // Where each row's text starts (the next anchor cell's), the U+0018 after the last.
    std::vector<std::int32_t> rowStart(static_cast<std::size_t>(rows) + 1, end);
    for (std::size_t r = 0, i = 0; r < static_cast<std::size_t>(rows); ++r) {
        while (i < tc.anchors.size() && tc.anchors[i].row < static_cast<std::int32_t>(r)) ++i;
        if (i < tc.anchors.size()) rowStart[r] = tc.cells[i].start;
    }
    PMReal width = 0;
    for (PMReal w : t->Data().widths) width += w;

    std::int32_t r = header;
    for (;;) {
        if (col >= static_cast<int>(c.columns.size())) break;
        const text::ColumnSlot& slot = c.columns[static_cast<std::size_t>(col)];
        const PMReal avail = slot.height - y;
        PMReal h = headerHeight + footerHeight;
        std::int32_t k = r;
        while (k < bodyEnd && h + heights[static_cast<std::size_t>(k)] <= avail + kEpsilon) h += heights[static_cast<std::size_t>(k++)];
        // A part does not end on a row kept with the next, unless it is its only row.
        while (k < bodyEnd && k - 1 > r && num(t->GetRowAttribute(k - 1, kRowAttrKeepWithNext)) != 0)
            h -= heights[static_cast<std::size_t>(--k)];
        const bool fits = k > r || (r == bodyEnd && h <= avail + kEpsilon);
        if (!fits) {
            if (!linesInColumn) break;  // fits no empty column: overset from here
            ++col;
            y = 0;
            linesInColumn = false;
            continue;
        }
        PartComp part;
        part.body = {r, k - r};
        PMReal top = 0;
        auto show = [&](std::int32_t row) {
            part.rows.push_back(row);
            part.rowTops.push_back(top);
            top += heights[static_cast<std::size_t>(row)];
        };
        for (std::int32_t i = 0; i < header; ++i) show(i);
        for (std::int32_t i = r; i < k; ++i) show(i);
        for (std::int32_t i = bodyEnd; i < rows; ++i) show(i);
        part.column = col;
        part.columnUID = slot.column;
        part.top = y;
        part.height = h;
        part.textIndex = tc.parts.empty() ? anchor : rowStart[static_cast<std::size_t>(r)];
        part.last = k == bodyEnd;
        WaxLine line;
        line.textStart = part.textIndex;
        line.span = (part.last ? end + 1 : rowStart[static_cast<std::size_t>(k)]) - part.textIndex;
        line.frameIndex = col;
        line.column = slot.column;
        line.top = y;
        line.height = h;
        line.baseline = y + h;
        line.widthWithTrailing = line.widthWithout = width;
        line.table = table;
        c.lineYBefore.push_back(y);
        c.lines.push_back(std::move(line));
        tc.parts.push_back(std::move(part));
        y += h;
        linesInColumn = true;
        r = k;
        if (tc.parts.back().last) {
            idx = end + 1;
            assignFrames(db, s.GetBoss()->fUID, table, tc);
            return true;
        }
        ++col;
        y = 0;
        linesInColumn = false;
    }
    // Rows from r on are overset; the part laid out last ends the table's layout.
    if (!tc.parts.empty()) tc.parts.back().last = true;
    idx = tc.parts.empty() ? anchor : rowStart[static_cast<std::size_t>(r)];
    assignFrames(db, s.GetBoss()->fUID, table, tc);
    return false;
}

void ResetTablesFrom(Composition& c, std::int32_t idx) {
    for (auto& [uid, tc] : c.tables)
        if (tc.anchor >= idx) tc.parts.clear();
}

void FinishTables(const StoryImpl& s, Composition& c) {
    IDataBase* db = s.GetBoss()->fDataBase;
    for (auto it = c.tables.begin(); it != c.tables.end();) {
        TableModelImpl* t = TableOf(db, it->first);
        if (!t || t->Data().story != s.GetBoss()->fUID || t->AnchorIndex() < 0) {
            for (UID frame : it->second.frames) db->DeleteDerivedObject(frame);
            it = c.tables.erase(it);
            continue;
        }
        ++it;
    }
}

// ---- reading the composition ----

namespace {

// The composed table, composing its story first; null when its anchor is
// not composed (overset) or it has no story.
const TableComp* composed(IDataBase* db, UID table) {
    TableModelImpl* t = TableOf(db, table);
    StoryImpl* s = t ? text::StoryOf(db, t->Data().story) : nullptr;
    if (!s) return nullptr;
    s->Recompose();
    auto& tables = s->Comp().tables;
    auto it = tables.find(table);
    if (it == tables.end() || it->second.parts.empty()) return nullptr;
    Settle(it->second);
    return &it->second;
}

// Row heights and cells as measured: a part shows its rows at the heights
// the measure gives, so no layout of the story is needed to tell them.
const TableComp* measured(IDataBase* db, UID table, TableComp&) {
    TableModelImpl* t = TableOf(db, table);
    StoryImpl* s = t ? text::StoryOf(db, t->Data().story) : nullptr;
    if (!s) return nullptr;
    // Read without laying the story out: an inline item in a cell that
    // changed size must still be seen.
    text::CheckShapes(*s);
    TableComp& tc = s->Comp().tables[table];
    update(*s, *t, tc);
    return &tc;
}

class TableFrameImpl : public CPMUnknown<ITableFrame> {
public:
    using CPMUnknown::CPMUnknown;
    void Bind(UID story, UID table, int part) {
        fStory = story;
        fTable = table;
        fPart = part;
    }
    UIDRef GetTableModel() const override { return {db(), fTable}; }
    int GetPartIndex() const override { return fPart; }
    bool IsValid() const override { return part() != nullptr; }
    bool IsComposed() const override {
        auto* s = text::StoryOf(db(), fStory);
        return s && part() && s->GetFirstDamagedIndex() < 0;
    }
    RowRange GetBodyRows() const override {
        const PartComp* p = part();
        return p ? p->body : RowRange{};
    }
    std::vector<std::int32_t> GetRows() const override {
        const PartComp* p = part();
        return p ? p->rows : std::vector<std::int32_t>{};
    }
    std::int32_t GetRowCount() const override { return static_cast<std::int32_t>(GetRows().size()); }
    bool IsLastPart() const override {
        const PartComp* p = part();
        return p && p->last;
    }
    PMReal GetRowHeight(std::int32_t row) const override {
        const PartComp* p = part();
        if (!p || std::find(p->rows.begin(), p->rows.end(), row) == p->rows.end()) return 0;
        return composedTable()->rowHeights[static_cast<std::size_t>(row)];
    }
    PMRect GetBounds() const override {
        const PartComp* p = part();
        auto geo = Get<ITableGeometry>(db(), fTable);
        return p && geo ? PMRect{0, 0, geo->GetTotalWidth(), p->height} : PMRect{};
    }
    PMMatrix GetInnerToPasteboard() const override {
        const PartComp* p = part();
        if (!p) return {};
        const PMRect r = text::ColumnRect(db(), p->columnUID);
        auto h = Get<IHierarchy>(db(), text::MultiColumnOf(db(), p->columnUID));
        const UID spline = h ? h->GetParentUID() : kInvalidUID;
        return PMMatrix::Translation(r.left, r.top + p->top).Then(Geometry::InnerToPasteboardMatrix(UIDRef(db(), spline)));
    }
    UID GetTextFrameUID() const override {
        const PartComp* p = part();
        return p ? p->columnUID : kInvalidUID;
    }
    std::int32_t GetTextIndex() const override {
        const PartComp* p = part();
        return p ? p->textIndex : -1;
    }
    GridAddress GetCellAt(const PMPoint& pt) const override {
        const PartComp* p = part();
        TableModelImpl* t = TableOf(db(), fTable);
        if (!p || !t || pt.y < 0 || pt.y > p->height + kEpsilon) return {};
        std::size_t i = p->rows.size();
        while (i > 0 && p->rowTops[i - 1] > pt.y) --i;
        if (i == 0) return {};
        const std::int32_t row = p->rows[i - 1];
        const auto& widths = t->Data().widths;
        PMReal total = 0;
        for (PMReal w : widths) total += w;
        const PMReal x = rtl(*t) ? total - pt.x : pt.x;
        PMReal left = 0;
        for (std::size_t c = 0; c < widths.size(); ++c) {
            if (x >= left && x <= left + widths[c] + kEpsilon) return t->GetCellAnchor({row, static_cast<std::int32_t>(c)});
            left += widths[c];
        }
        return {};
    }
    bool GetCellArea(const GridAddress& cell, PMRect* area) const override {
        const PartComp* p = part();
        TableModelImpl* t = TableOf(db(), fTable);
        if (!p || !t) return false;
        const GridAddress a = t->GetCellAnchor(cell);
        const GridSpan span = t->GetCellSpan(a);
        auto it = std::find(p->rows.begin(), p->rows.end(), a.row);
        if (it == p->rows.end()) return false;
        const auto& heights = composedTable()->rowHeights;
        const std::size_t k = static_cast<std::size_t>(it - p->rows.begin());
        PMReal height = 0;
        for (std::size_t i = k; i < p->rows.size() && p->rows[i] < a.row + span.rows && p->rows[i] >= a.row; ++i)
            height += heights[static_cast<std::size_t>(p->rows[i])];
        const auto& widths = t->Data().widths;
        PMReal x = 0, w = 0, total = 0;
        for (std::int32_t c = 0; c < t->Cols(); ++c) {
            const PMReal cw = widths[static_cast<std::size_t>(c)];
            if (c < a.col) x += cw;
            if (c >= a.col && c < a.col + span.cols) w += cw;
            total += cw;
        }
        if (rtl(*t)) x = total - x - w;
        if (area) *area = {x, p->rowTops[k], x + w, p->rowTops[k] + height};
        return true;
    }
    std::int32_t HitTestText(const PMPoint& pt) const override {
        const GridAddress cell = GetCellAt(pt);
        PMPoint origin;
        const CellComp* cc = cellText(cell, origin);
        if (!cc) return -1;
        const WaxLine* line = &cc->lines.front();
        for (const auto& l : cc->lines)
            if (pt.y >= origin.y + l.top) line = &l;
        PMReal x = origin.x + line->x;
        std::int32_t index = cc->start + line->textStart;
        for (const auto& run : line->runs)
            for (std::size_t g = 0; g < run.glyphWidths.size(); ++g) {
                if (pt.x < x + run.glyphWidths[g] / 2) return index;
                x += run.glyphWidths[g];
                ++index;
            }
        // Past the end: before the line's break, or at the cell's end.
        return std::min(index, cc->start + cc->length);
    }
    bool GetCellLines(const GridAddress& anchor, PMPoint* origin, std::vector<WaxLine>* lines) const override {
        PMPoint at;
        const CellComp* cc = cellText(anchor, at);
        if (!cc) return false;
        if (origin) *origin = at;
        if (lines) {
            // The cache keeps indices from the cell's start.
            *lines = cc->lines;
            for (auto& line : *lines) {
                line.textStart += cc->start;
                for (auto& run : line.runs) run.textStart += cc->start;
            }
        }
        return true;
    }

private:
    // A shown anchor cell's composition and the top-left of its text in the
    // part: after its insets, moved down as its vertical justification asks.
    const CellComp* cellText(const GridAddress& cell, PMPoint& origin) const {
        PMRect area;
        TableModelImpl* t = TableOf(db(), fTable);
        const TableComp* tc = composedTable();
        if (!cell.IsValid() || !t || !tc || !GetCellArea(cell, &area)) return nullptr;
        auto at = std::lower_bound(tc->anchors.begin(), tc->anchors.end(), cell);  // row order
        if (at == tc->anchors.end() || !(*at == cell)) return nullptr;
        const CellComp& cc = tc->cells[static_cast<std::size_t>(at - tc->anchors.begin())];
        const PMReal insetTop = t->CellNumber(cell, kCellAttrInsetTop);
        const PMReal height = area.Height() - insetTop - t->CellNumber(cell, kCellAttrInsetBottom);
        // A cut cell is justified by the lines its area holds, as a column
        // holds its lines: the ones below are overset, not shown.
        PMReal depth = cc.depth;
        if (depth > height + 1e-6) {
            depth = 0;
            for (const WaxLine& line : cc.lines)
                if (line.top + line.height <= height + 1e-6) depth = line.top + line.height;
        }
        const PMReal room = height - depth;
        const auto vj = static_cast<std::int32_t>(t->CellNumber(cell, kCellAttrVerticalJustification));
        origin = {area.left + t->CellNumber(cell, kCellAttrInsetLeft),
                  area.top + insetTop + (vj == kVJCenter ? room / 2 : vj == kVJBottom ? room : 0)};
        return &cc;
    }
    IDataBase* db() const { return fBoss->fDataBase; }
    static bool rtl(const TableModelImpl& t) { return static_cast<std::int32_t>(num(t.GetTableAttribute(kTableAttrDirection))) == kTableRightToLeft; }
    const TableComp* composedTable() const {
        auto* s = text::StoryOf(db(), fStory);
        if (!s) return nullptr;
        s->Recompose();
        auto it = s->Comp().tables.find(fTable);
        if (it == s->Comp().tables.end()) return nullptr;
        Settle(it->second);
        return &it->second;
    }
    const PartComp* part() const {
        const TableComp* tc = composedTable();
        if (!tc || fPart < 0 || fPart >= static_cast<int>(tc->parts.size()) ||
            tc->frames[static_cast<std::size_t>(fPart)] != fBoss->fUID)
            return nullptr;
        return &tc->parts[static_cast<std::size_t>(fPart)];
    }
    UID fStory, fTable;
    int fPart = -1;
};

// The owned item of a table frame: its column and where its rows start.
class TableFrameOwnedItemImpl : public CPMUnknown<IOwnedItem> {
public:
    using CPMUnknown::CPMUnknown;
    UIDRef GetOwnerRef() const override {
        auto f = frame();
        return f && f->IsValid() ? UIDRef(fBoss->fDataBase, f->GetTextFrameUID()) : UIDRef::gNull;
    }
    UIDRef GetStoryRef() const override {
        auto f = frame();
        auto* t = f ? TableOf(f->GetTableModel()) : nullptr;
        return t ? t->GetStoryRef() : UIDRef::gNull;
    }
    std::int32_t GetTextIndex() const override {
        auto f = frame();
        return f ? f->GetTextIndex() : -1;
    }

private:
    InterfacePtr<ITableFrame> frame() const { return InterfacePtr<ITableFrame>(this, kTableFrameIID); }
};

void assignFrames(IDataBase* db, UID story, UID table, TableComp& tc) {
    while (tc.frames.size() < tc.parts.size()) {
        const UID frame = db->NewDerivedObject(kTableFrameBoss);
        InterfacePtr<ITableFrame> f(UIDRef(db, frame), kTableFrameIID);
        static_cast<TableFrameImpl*>(f.get())->Bind(story, table, static_cast<int>(tc.frames.size()));
        tc.frames.push_back(frame);
    }
}

class TableLayoutImpl : public CPMUnknown<ITableLayout> {
public:
    using CPMUnknown::CPMUnknown;
    int GetPartCount() const override {
        const TableComp* tc = composed(fBoss->fDataBase, fBoss->fUID);
        return tc ? static_cast<int>(tc->parts.size()) : 0;
    }
    UID GetNthFrame(int part) const override {
        const TableComp* tc = composed(fBoss->fDataBase, fBoss->fUID);
        return tc && part >= 0 && part < static_cast<int>(tc->parts.size()) ? tc->frames[static_cast<std::size_t>(part)]
                                                                              : kInvalidUID;
    }
    bool IsCellOverset(const GridAddress& cell) const override {
        TableComp scratch;
        const TableComp* tc = measured(fBoss->fDataBase, fBoss->fUID, scratch);
        if (!tc) return false;
        auto at = std::lower_bound(tc->anchors.begin(), tc->anchors.end(), cell);  // row order
        return at != tc->anchors.end() && *at == cell &&
               tc->overset[static_cast<std::size_t>(at - tc->anchors.begin())];
    }
};

class TableGeometryImpl : public CPMUnknown<ITableGeometry> {
public:
    using CPMUnknown::CPMUnknown;
    PMReal GetRowHeight(std::int32_t row) const override {
        TableComp scratch;
        const TableComp* tc = measured(fBoss->fDataBase, fBoss->fUID, scratch);
        return tc && row >= 0 && row < static_cast<std::int32_t>(tc->rowHeights.size()) ? tc->rowHeights[static_cast<std::size_t>(row)]
                                                                                         : 0;
    }
    PMReal GetColumnWidth(std::int32_t col) const override {
        TableModelImpl* t = TableOf(fBoss->fDataBase, fBoss->fUID);
        return t && col >= 0 && col < t->Cols() ? t->Data().widths[static_cast<std::size_t>(col)] : 0;
    }
    PMReal GetTotalWidth() const override {
        TableModelImpl* t = TableOf(fBoss->fDataBase, fBoss->fUID);
        PMReal w = 0;
        if (t)
            for (PMReal c : t->Data().widths) w += c;
        return w;
    }
    PMReal GetTotalHeight() const override {
        TableComp scratch;
        const TableComp* tc = measured(fBoss->fDataBase, fBoss->fUID, scratch);
        PMReal h = 0;
        if (tc)
            for (PMReal r : tc->rowHeights) h += r;
        return h;
    }
};

}  // namespace

using namespace tableimpl;
CREATE_PMINTERFACE(TableFrameImpl, kTableFrameImpl);
CREATE_PMINTERFACE(TableFrameOwnedItemImpl, kTableFrameOwnedItemImpl);
CREATE_PMINTERFACE(TableLayoutImpl, kTableLayoutImpl);
CREATE_PMINTERFACE(TableGeometryImpl, kTableGeometryImpl);

}  // namespace host::table
