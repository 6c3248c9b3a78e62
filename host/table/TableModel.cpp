// The table model: its grid of cells (merged cells point at their top-left
// cell), rows, columns and attributes, streamed whole (journaled before each
// change); where its text lies in the story; the story's table list; table
// styles on the document's workspace.
#include "host/Documents.h"
#include "host/FactoryList.h"
#include "host/HostIDs.h"
#include "host/Stream.h"
#include "host/table/TablePrivate.h"
#include "host/text/TextPrivate.h"
#include "host/text/TextStream.h"

#include <algorithm>

namespace host {

// Picks the index of the lowest set bit among the side's first three bits, and 3 when none of them
// is set. A side whose value is 4 gives index 2, so its fields begin at kCellAttrStroke + 0x20. A
// value with several bits set answers for the lowest one only.
std::uint32_t StrokeAttr(TableSide side, StrokeField field) {
    std::uint32_t index = 0;
    while (index < 3 && !(static_cast<std::int32_t>(side) & (1 << index))) ++index;
    return kCellAttrStroke + 0x10 * index + field;
}

namespace table {

using text::StoryOf;
using text::XferAttrMap;

// Built on first use and never freed, so the pointers findValue hands out into it stay good until
// the program ends.
const AttrMap& DefaultTableAttributes() {
    static const AttrMap* defaults = [] {
        auto* m = new AttrMap{
            {kCellAttrInsetLeft, AttrValue::Number(4)},  {kCellAttrInsetTop, AttrValue::Number(4)},
            {kCellAttrInsetRight, AttrValue::Number(4)}, {kCellAttrInsetBottom, AttrValue::Number(4)},
            {kCellAttrFillSwatch, AttrValue::Number(0)}, {kCellAttrFillTint, AttrValue::Number(100)},
            {kCellAttrRotation, AttrValue::Number(0)},   {kCellAttrVerticalJustification, AttrValue::Number(kVJTop)},
            {kCellAttrForceVertical, AttrValue::Number(0)},
            {kRowAttrMinHeight, AttrValue::Number(0)},   {kRowAttrAutoGrow, AttrValue::Number(1)},
            {kRowAttrKeepWithNext, AttrValue::Number(0)},
            {kTableAttrStrokeOrder, AttrValue::Number(0)}, {kTableAttrDirection, AttrValue::Number(kTableLeftToRight)},
        };
        for (TableSide side : {kLeftSide, kRightSide, kTopSide, kBottomSide}) {
            (*m)[StrokeAttr(side, kStrokeWeight)] = AttrValue::Number(1);
            (*m)[StrokeAttr(side, kStrokeType)] = AttrValue::Number(kSolidStrokeType.value);
            (*m)[StrokeAttr(side, kStrokeTint)] = AttrValue::Number(100);
            (*m)[StrokeAttr(side, kStrokeGapTint)] = AttrValue::Number(100);
        }
        return m;
    }();
    return *defaults;
}

namespace {

// The value in force, where it is kept (the style's attributes stay in its
// database while the table reads them); null when none is.
const AttrValue* findValue(const AttrMap* own, const AttrMap* style, std::uint32_t attr) {
    if (own)
        if (auto it = own->find(attr); it != own->end()) return &it->second;
    if (style)
        if (auto it = style->find(attr); it != style->end()) return &it->second;
    const AttrMap& d = DefaultTableAttributes();
    auto it = d.find(attr);
    return it != d.end() ? &it->second : nullptr;
}

AttrValue resolve(const AttrMap* own, const AttrMap* style, std::uint32_t attr) {
    const AttrValue* v = findValue(own, style, attr);
    return v ? *v : AttrValue{};
}

// The order of these four fields is the stream format. Each takes at least 4 bytes, which is where
// the 16 bytes per cell in ReadWrite's size check come from; a field added here must be added
// there too.
void xferSlot(IPMStream& s, CellSlot& c) {
    s.XferInt32(c.up);
    s.XferInt32(c.left);
    XferAttrMap(s, c.attrs);
    s.XferID(c.element);
}

}  // namespace

UIDRef TableModelImpl::GetStoryRef() const {
    return fData.story.IsValid() ? UIDRef(DB(), fData.story) : UIDRef::gNull;
}

const CellSlot* TableModelImpl::Slot(const GridAddress& cell) const {
    if (cell.row < 0 || cell.col < 0 || cell.row >= Rows() || cell.col >= Cols()) return nullptr;
    const auto& cells = fData.rows[static_cast<std::size_t>(cell.row)].cells;
    return static_cast<std::size_t>(cell.col) < cells.size() ? &cells[static_cast<std::size_t>(cell.col)] : nullptr;
}

bool TableModelImpl::IsValidCell(const GridAddress& cell) const { return Slot(cell) != nullptr; }

// A slot holds how far its anchor lies above and to the left: position (3, 2) with up 1 and left 2
// belongs to the cell at (2, 0). An anchor has both at 0 and so returns itself. Outside the grid
// the result is the default address, which callers test with IsValid.
GridAddress TableModelImpl::GetCellAnchor(const GridAddress& cell) const {
    const CellSlot* s = Slot(cell);
    return s ? GridAddress{cell.row - s->up, cell.col - s->left} : GridAddress{};
}

// Spans are not stored but measured, by walking down and then right while the positions still
// point back at this anchor. The walk stops at the grid's edge because GetCellAnchor gives the
// default address there. A position that is no anchor gets a span of 0 by 0, an unmerged cell 1 by
// 1.
GridSpan TableModelImpl::GetCellSpan(const GridAddress& anchor) const {
    GridSpan span{0, 0};
    if (!Slot(anchor) || !Slot(anchor)->IsAnchor()) return span;
    while (GetCellAnchor({anchor.row + span.rows, anchor.col}) == anchor) ++span.rows;
    while (GetCellAnchor({anchor.row, anchor.col + span.cols}) == anchor) ++span.cols;
    return span;
}

// Goes through anchors row by row, strictly after `from`, passing over the covered positions of
// merged cells. Start with {0, -1} to get the first cell; the default address marks the end. Slot
// is read without a null check, which relies on every row holding as many cells as there are
// columns.
GridAddress TableModelImpl::NextCell(const GridAddress& from) const {
    GridAddress at{std::max(from.row, 0), from.col + 1};
    for (; at.row < Rows(); ++at.row, at.col = 0)
        for (; at.col < Cols(); ++at.col)
            if (Slot(at)->IsAnchor()) return at;
    return {};
}

// Bottom and right are exclusive. The area must lie in the grid, hold at least two positions and
// cut through no merged cell: each cell it meets has to lie in it whole. With a cell spanning
// columns 1 and 2, an area of columns 0 and 1 is refused, while one of columns 0 to 2 passes.
bool TableModelImpl::CanMerge(const GridArea& a) const {
    if (a.top < 0 || a.left < 0 || a.bottom > Rows() || a.right > Cols() || a.bottom <= a.top || a.right <= a.left) return false;
    if ((a.bottom - a.top) * (a.right - a.left) < 2) return false;
    for (std::int32_t r = a.top; r < a.bottom; ++r)
        for (std::int32_t c = a.left; c < a.right; ++c) {
            const GridAddress anchor = GetCellAnchor({r, c});
            const GridSpan span = GetCellSpan(anchor);
            if (anchor.row < a.top || anchor.col < a.left || anchor.row + span.rows > a.bottom || anchor.col + span.cols > a.right)
                return false;
        }
    return true;
}

std::int32_t TableModelImpl::AnchorIndex() const {
    auto* story = text::StoryOf(DB(), fData.story);
    return story ? story->GetAnchorIndex(Self(), false) : -1;
}

// Counts both the anchor character and the end mark: an anchor at 10 with its end mark at 25 gives
// 16. It is 0 when the table has no place in a story.
std::int32_t TableModelImpl::Span() const {
    auto* story = text::StoryOf(DB(), fData.story);
    const std::int32_t at = AnchorIndex();
    if (!story || at < 0) return 0;
    return story->Buffer().Find(kTextChar_TableEnd, at) - at + 1;
}

std::vector<CellText> TableModelImpl::CellTexts() const { return KeptCellTexts(); }

namespace {
// The Fenwick tree of shifts: add `delta` to every text from `i` on, and
// the shift of text `i`.
void addShift(std::vector<std::int32_t>& tree, std::size_t i, std::int32_t delta) {
    for (++i; i <= tree.size(); i += i & (~i + 1)) tree[i - 1] += delta;
}
std::int32_t shiftOf(const std::vector<std::int32_t>& tree, std::size_t i) {
    std::int32_t sum = 0;
    for (++i; i > 0; i -= i & (~i + 1)) sum += tree[i - 1];
    return sum;
}
}  // namespace

// The stored start is right only together with its pending shift, so code here reads starts
// through this until KeptCellTexts has folded the shifts in.
std::int32_t TableModelImpl::startOf(std::size_t i) const {
    return fTexts[i].start + (fShifted ? shiftOf(fShifts, i) : 0);
}

// Carries the kept texts over the story's edits since fTextsVersion instead of searching the story
// again. False means the edits can't be followed; some may already have been applied by then, so
// the caller must throw the kept texts away, as syncTexts does.
bool TableModelImpl::followEdits(const text::StoryImpl& story) const {
    std::vector<text::StoryImpl::TextEdit> edits;
    if (fTexts.empty() || !story.EditsSince(fTextsVersion, edits)) return false;
    const std::size_t n = fTexts.size();
    // Edits are taken in order, each compared with starts already moved by the ones before it.
    for (const auto& e : edits) {
        if (e.restyled) continue;
        // Table marks came or went, so the division into cells may differ and has to be found
        // again.
        if (e.tableMarks) return false;
        const std::int32_t delta = e.inserted - e.removed;
        // The first cell's text begins right after the anchor character, so the anchor's place
        // follows from it without asking the story.
        const std::int32_t anchor = startOf(0) - 1;
        // With the anchor at 10, an insertion at 10 pushes the table along and counts as before
        // it. A removal of 3 at 8 would take the anchor itself; it fails this test and then the
        // range check below, which leads to a rebuild.
        if (e.pos + e.removed <= anchor) {  // before the table: all of it moves
            if (delta == 0) continue;
            addShift(fShifts, 0, delta);
            fShifted = true;
            fTextsEnd += delta;
            continue;
        }
        // An edit exactly at the end mark is not skipped here. It lies past the last cell's own
        // mark, so the range check below turns it down.
        if (e.pos > fTextsEnd) continue;  // after it
        // Inside one cell's text (its end included: text goes before its mark).
        std::size_t lo = 0, hi = n;
        // Text lo starts at or before the edit, and text hi, if there is one, after it; the loop
        // narrows the two until they are neighbours.
        while (hi - lo > 1) {
            const std::size_t mid = lo + (hi - lo) / 2;
            (startOf(mid) <= e.pos ? lo : hi) = mid;
        }
        const std::int32_t start = startOf(lo);
        // The edit must stay within one cell's text. For a text at 11 of length 5, whose mark is
        // at 16, an insertion at 16 is accepted and lengthens it, but removing one character at 16
        // would reach 17 and take the mark.
        if (e.pos < start || e.pos + e.removed > start + fTexts[lo].length) return false;
        if (delta == 0) continue;
        fTexts[lo].length += delta;
        // The edited text keeps its start; only the texts after it move.
        if (lo + 1 < n) {
            addShift(fShifts, lo + 1, delta);
            fShifted = true;
        }
        fTextsEnd += delta;
    }
    return true;
}

// Brings the kept texts up to the story's present version by the cheapest way: nothing to do,
// following the edits, or a full search. Every reader of fTexts calls it first. False means the
// table has no text to speak of, and fTextsValid then stays off so that the next call tries again.
bool TableModelImpl::syncTexts() const {
    auto* story = text::StoryOf(DB(), fData.story);
    if (!story) return false;
    if (fTextsValid && story->Version() == fTextsVersion) return true;
    if (fTextsValid && followEdits(*story)) {
        fTextsVersion = story->Version();
        return true;
    }
    fTextsValid = false;
    fTexts.clear();
    fShifts.clear();
    fShifted = false;
    const std::int32_t at = AnchorIndex();
    if (at < 0) return false;
    const text::TextBuffer& buf = story->Buffer();
    const std::int32_t end = buf.Find(kTextChar_TableEnd, at);
    // With the anchor at 10 and two cells holding "ab" and nothing, the first text is at 11 with
    // length 2 and its mark at 13; the second is at 14 with length 0 and its mark at 14, and the
    // end mark follows at 15.
    std::int32_t pos = at + 1;
    for (GridAddress cell = NextCell({0, -1}); cell.IsValid(); cell = NextCell(cell)) {
        const std::int32_t stop = buf.Find(kTextChar_TableContinued, pos);
        if (stop > end) break;  // not the table's own text: nothing more to trust
        fTexts.push_back({cell, pos, stop - pos});
        pos = stop + 1;
    }
    // One entry for each text; addShift and shiftOf rely on the tree and fTexts having the same
    // size.
    fShifts.assign(fTexts.size(), 0);
    fTextsEnd = end;
    fTextsVersion = story->Version();
    fTextsValid = true;
    return true;
}

// Folds the pending shifts into the starts, so callers can read CellText::start directly. The
// reference is to the table's own list, which a later edit and sync will change; CellTexts gives a
// copy to keep.
const std::vector<CellText>& TableModelImpl::KeptCellTexts() const {
    static const std::vector<CellText> kNone;
    if (!syncTexts()) return kNone;
    if (fShifted) {
        // All starts are folded in before the tree is zeroed, since each startOf still reads it.
        for (std::size_t i = 0; i < fTexts.size(); ++i) fTexts[i].start = startOf(i);
        std::fill(fShifts.begin(), fShifts.end(), 0);
        fShifted = false;
    }
    return fTexts;
}

namespace {
// The binary search works because syncTexts adds the texts in NextCell's order. It returns the
// list's size when the cell has no text of its own, as for a covered position of a merged cell.
std::size_t findText(const std::vector<CellText>& texts, const GridAddress& cell) {
    auto it = std::lower_bound(texts.begin(), texts.end(), cell, [](const CellText& t, const GridAddress& a) { return t.cell < a; });
    return it != texts.end() && it->cell == cell ? static_cast<std::size_t>(it - texts.begin()) : texts.size();
}
}  // namespace

std::int32_t TableModelImpl::GetCellTextStart(const GridAddress& anchor) const {
    if (!syncTexts()) return -1;
    const std::size_t i = findText(fTexts, anchor);
    return i < fTexts.size() ? startOf(i) : -1;
}

// Returns 0 both for an empty cell and for one that isn't there; GetCellTextStart tells them apart
// with -1.
std::int32_t TableModelImpl::GetCellTextLength(const GridAddress& anchor) const {
    if (!syncTexts()) return 0;
    const std::size_t i = findText(fTexts, anchor);
    return i < fTexts.size() ? fTexts[i].length : 0;
}

GridAddress TableModelImpl::GetCellAtIndex(std::int32_t index) const {
    if (!syncTexts() || fTexts.empty() || index < startOf(0)) return {};
    std::size_t lo = 0, hi = fTexts.size();  // the last text starting at or before index
    while (hi - lo > 1) {
        const std::size_t mid = lo + (hi - lo) / 2;
        (startOf(mid) <= index ? lo : hi) = mid;
    }
    // A cell's mark counts as part of it: a text at 11 of length 2 answers for 11 to 13. What lies
    // past the last cell's mark belongs to no cell.
    if (index > startOf(lo) + fTexts[lo].length) return {};
    return fTexts[lo].cell;
}

// Any position of a merged cell answers with its anchor's attributes. Outside the grid there is no
// own map, so the style or the defaults answer.
AttrValue TableModelImpl::GetCellAttribute(const GridAddress& anchor, std::uint32_t attr) const {
    const CellSlot* s = Slot(GetCellAnchor(anchor));
    return resolve(s ? &s->attrs : nullptr, StyleAttributes(), attr);
}

// The same lookup as GetCellAttribute, but it reads the number in place rather than copying the
// whole AttrValue.
PMReal TableModelImpl::CellNumber(const GridAddress& anchor, std::uint32_t attr) const {
    const CellSlot* s = Slot(GetCellAnchor(anchor));
    const AttrValue* v = findValue(s ? &s->attrs : nullptr, StyleAttributes(), attr);
    return v ? v->number : 0;
}

AttrValue TableModelImpl::GetRowAttribute(std::int32_t row, std::uint32_t attr) const {
    const AttrMap* own = row >= 0 && row < Rows() ? &fData.rows[static_cast<std::size_t>(row)].attrs : nullptr;
    return resolve(own, StyleAttributes(), attr);
}

AttrValue TableModelImpl::GetTableAttribute(std::uint32_t attr) const {
    return resolve(&fData.attrs, StyleAttributes(), attr);
}

const AttrMap* TableModelImpl::StyleAttributes() const {
    if (!fData.style.IsValid()) return nullptr;
    // Layout and the cells' readers ask for several attributes of every
    // cell: the style is looked up again only after something changed.
    const std::uint64_t generation = ModelChanges::Generation();
    // The kept pointer serves only for the same style and the same generation, and a kept null
    // counts as an answer too. While FaultsActive() holds, the style is looked up every time.
    if (!FaultsActive() && fStyleGeneration == generation && fStyleOf == fData.style) return fStyleAttrs;
    InterfacePtr<IStyleInfo> info(UIDRef(DB(), fData.style), kStyleInfoIID);
    fStyleAttrs = info ? &info->GetAttributes() : nullptr;
    fStyleOf = fData.style;
    fStyleGeneration = generation;
    return fStyleAttrs;
}

XMLReference TableModelImpl::GetCellElement(const GridAddress& anchor) const {
    const CellSlot* s = Slot(GetCellAnchor(anchor));
    // An element that no longer exists in the database gives an empty reference, so the slot may
    // keep its UID after the element is gone.
    return s && DB()->Exists(s->element) ? XMLReference(DB(), s->element) : XMLReference();
}

namespace {
// Marks are unique across tables, so a table made again never repeats one.
std::uint64_t sMarks = 0;
}  // namespace

// Gives the table a new mark and notes which rows changed, with the end exclusive. TouchedSince
// reads these notes. `grid` says that the cells themselves may have changed, which also discards
// the kept texts.
void TableModelImpl::bump(std::pair<std::int32_t, std::int32_t> rows, bool grid) {
    fMark = ++sMarks;
    if (grid) fTextsValid = false;
    if (grid || (rows.first <= 0 && rows.second >= Rows())) {
        // When everything changed, single rows no longer matter: any mark older than this one gets
        // false from TouchedSince.
        fTouches.clear();
        fTouchesFrom = fMark;
        return;
    }
    // Kept for the measures of the last few hundred changes; older ones
    // measure afresh.
    constexpr std::size_t kKept = 4096;
    // At 4096 touches the oldest 2048 go. The last one dropped sets the limit, because a reader
    // holding exactly that mark has already seen it and needs only what is left.
    if (fTouches.size() >= kKept) {
        fTouchesFrom = fTouches[kKept / 2 - 1].mark;
        fTouches.erase(fTouches.begin(), fTouches.begin() + kKept / 2);
    }
    // An empty range still moves the mark but lists no rows.
    if (rows.first < rows.second) fTouches.push_back({fMark, rows.first, rows.second});
}

// False means the history doesn't reach back to `mark` and everything must be measured again. True
// gives the row ranges changed since, in order of change; they may overlap or repeat. Marks start
// at 1, so 0 can stand for never measured.
bool TableModelImpl::TouchedSince(std::uint64_t mark, std::vector<std::pair<std::int32_t, std::int32_t>>& rows) const {
    rows.clear();
    if (mark == 0 || mark < fTouchesFrom) return false;
    auto after = [](std::uint64_t m, const Touch& t) { return m < t.mark; };
    // Touches are added with rising marks, so they are sorted, and this finds the first one later
    // than `mark`.
    auto it = std::upper_bound(fTouches.begin(), fTouches.end(), mark, after);
    for (; it != fTouches.end(); ++it) rows.emplace_back(it->first, it->end);
    return true;
}

// Replaces the table's whole data. Equal data is dropped early and leaves no journal entry or new
// mark. PreDirty has to come before the assignment, while fData still holds the state to go back
// to.
void TableModelImpl::Change(TableData data) {
    if (data == fData) return;
    PreDirty();
    fData = std::move(data);
    bump({0, INT_MAX}, true);
    Damage();
}

namespace {
// Cell attributes set by one command: the cells, the values and each
// cell's former values of those keys.
class CellAttributesEdit : public Journal::Edit {
public:
    CellAttributesEdit(std::vector<GridAddress> cells, AttrMap values, std::vector<AttrMap> former)
        : fCells(std::move(cells)), fValues(std::move(values)), fFormer(std::move(former)) {}
    void Undo(IDataBase* db, UID uid) override {
        if (auto* t = TableOf(db, uid)) t->ApplyCellAttributes(fCells, fValues, &fFormer);
    }
    void Redo(IDataBase* db, UID uid) override {
        if (auto* t = TableOf(db, uid)) t->ApplyCellAttributes(fCells, fValues, nullptr);
    }
    void Apply(TableModelImpl& t) { t.ApplyCellAttributes(fCells, fValues, nullptr); }

private:
    std::vector<GridAddress> fCells;
    AttrMap fValues;
    std::vector<AttrMap> fFormer;
};
}  // namespace

// Sets the attributes on the anchors among `cells`; duplicates, covered positions and positions
// outside the grid are dropped. ApplyCellAttributes indexes the grid unchecked, so this filter is
// what keeps its addresses valid.
void TableModelImpl::SetCellAttributes(const std::vector<GridAddress>& cells, AttrMap values) {
    std::vector<GridAddress> anchors;
    std::vector<AttrMap> former;
    std::vector<GridAddress> sorted = cells;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    anchors.reserve(sorted.size());
    former.reserve(sorted.size());
    for (const GridAddress& cell : sorted) {
        const CellSlot* slot = Slot(cell);
        if (!slot || !slot->IsAnchor()) continue;
        AttrMap kept;
        // The values come in key order, so hinting at the end puts each kept entry in its place.
        for (const auto& [k, v] : values)
            if (auto it = slot->attrs.find(k); it != slot->attrs.end()) kept.emplace_hint(kept.end(), k, it->second);
        anchors.push_back(cell);
        former.push_back(std::move(kept));
    }
    auto edit = Journal::MakeEdit<CellAttributesEdit>(std::move(anchors), std::move(values), std::move(former));
    // The edit goes to the journal before it is applied, and the first application takes the same
    // path as a redo.
    PreDirtyImplementation(fBoss, this, edit);
    edit->Apply(*this);
}

// With no `former` it sets the values; otherwise it puts back what each cell had. The cells must
// be positions of the present grid, as there is no bounds check.
void TableModelImpl::ApplyCellAttributes(const std::vector<GridAddress>& cells, const AttrMap& values,
                                         const std::vector<AttrMap>* former) {
    Journal::WillChange(fBoss);
    ModelChanges::Note();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        AttrMap& m = fData.rows[static_cast<std::size_t>(cells[i].row)].cells[static_cast<std::size_t>(cells[i].col)].attrs;
        for (const auto& [k, v] : values) {
            if (!former) {
                m[k] = v;
            } else if (auto it = (*former)[i].find(k); it != (*former)[i].end()) {
                m[k] = it->second;
            } else {
                // The cell had no value of its own before, so the key is removed and the style or
                // default shows through again. Writing the default instead would hide the style.
                m.erase(k);
            }
        }
    }
    // The rows of the cells (anchors in row order), in runs.
    std::pair<std::int32_t, std::int32_t> rows{INT_MAX, 0};
    // Gives one range from the lowest to the highest row: cells in rows 2 and 7 yield 2 to 8, with
    // the rows between included. No cells leaves the range empty.
    for (const GridAddress& cell : cells) {
        rows.first = std::min(rows.first, cell.row);
        rows.second = std::max(rows.second, cell.row + 1);
    }
    // Attributes don't move cells or text, so the kept texts stay valid.
    bump(rows, false);
    Damage();
}

void TableModelImpl::Damage() const {
    // A table whose anchor isn't found damages the story from its start.
    if (auto* story = text::StoryOf(DB(), fData.story)) story->Damage(std::max(AnchorIndex(), 0));
}

namespace {
// What every table command keeps true, checked on what a stream brings: a
// row and a column at least, header and footer rows within the rows, and
// each position pointing at an anchor whose cell is a whole rectangle.
bool wellFormed(const TableData& d) {
    const auto rows = static_cast<std::int64_t>(d.rows.size()), cols = static_cast<std::int64_t>(d.widths.size());
    // Header and footer are added in 64 bits, so two huge counts from a stream can't overflow and
    // pass.
    if (rows == 0 || cols == 0 || d.header < 0 || d.footer < 0 || d.header + static_cast<std::int64_t>(d.footer) > rows)
        return false;
    auto at = [&d](std::int64_t r, std::int64_t c) -> const CellSlot& {
        return d.rows[static_cast<std::size_t>(r)].cells[static_cast<std::size_t>(c)];
    };
    for (std::int64_t r = 0; r < rows; ++r)
        for (std::int64_t c = 0; c < cols; ++c) {
            const CellSlot& s = at(r, c);
            // The bounds on up and left come first, since they keep the anchor lookup inside the
            // grid.
            if (s.up < 0 || s.left < 0 || s.up > r || s.left > c || !at(r - s.up, c - s.left).IsAnchor()) return false;
            if (!s.IsAnchor()) continue;
            // Measures the cell along its first column and first row, then the loops below check
            // that every position inside points back by exactly its own offset. A 2 by 2 cell must
            // read (0,0), (0,1), (1,0), (1,1).
            std::int64_t down = 1, across = 1;
            while (r + down < rows && at(r + down, c).up == down && at(r + down, c).left == 0) ++down;
            while (c + across < cols && at(r, c + across).left == across && at(r, c + across).up == 0) ++across;
            for (std::int64_t i = 0; i < down; ++i)
                for (std::int64_t j = 0; j < across; ++j)
                    if (at(r + i, c + j).up != i || at(r + i, c + j).left != j) return false;
        }
    // Every position lies in its anchor's rectangle, found from the anchor.
    for (std::int64_t r = 0; r < rows; ++r)
        for (std::int64_t c = 0; c < cols; ++c) {
            const CellSlot& s = at(r, c);
            if (s.up > 0 && (at(r - 1, c).up != s.up - 1 || at(r - 1, c).left != s.left)) return false;
            if (s.left > 0 && (at(r, c - 1).left != s.left - 1 || at(r, c - 1).up != s.up)) return false;
        }
    return true;
}
}  // namespace

// One path both reads and writes, so the order of the calls is the format. When reading, the
// counts come from the stream and the grid is built to that size before its cells are filled.
void TableModelImpl::ReadWrite(IPMStream& s, ImplementationID) {
    s.XferID(fData.story);
    s.XferInt32(fData.header);
    s.XferInt32(fData.footer);
    std::int32_t rows = Rows(), cols = Cols();
    s.XferCount(rows, 4);
    s.XferCount(cols, 8);
    if (s.IsReading()) {
        // Each row: its attributes' count, then its cells (two links, an
        // attribute count and an element each); the widths after them.
        const auto r = static_cast<std::uint64_t>(rows), c = static_cast<std::uint64_t>(cols);
        // Checked before anything is allocated, so a damaged count can't ask for more memory than
        // the stream could fill. 2 rows of 3 columns need at least 2 * (4 + 48) + 24 = 128 bytes.
        // Too few leaves an empty grid, which wellFormed rejects below.
        if (!s.Holds(r * (4 + c * 16) + c * 8)) rows = cols = 0;
        fData.rows.assign(static_cast<std::size_t>(rows), RowData{{}, std::vector<CellSlot>(static_cast<std::size_t>(cols))});
        fData.widths.assign(static_cast<std::size_t>(cols), 0.0);
    }
    for (auto& row : fData.rows) {
        XferAttrMap(s, row.attrs);
        for (auto& c : row.cells) xferSlot(s, c);
    }
    for (auto& w : fData.widths) s.XferReal(w);
    XferAttrMap(s, fData.attrs);
    s.XferID(fData.style);
    s.XferID(fData.element);
    if (s.IsReading()) {
        if (s.IsGood() && !wellFormed(fData)) s.SetBad();
        // The data was replaced outside Change, so the kept texts and touches are dropped here.
        bump({0, INT_MAX}, true);
        Damage();
    }
}

// The class check comes before the cast, which is valid only for a table boss, whose model is a
// TableModelImpl. Any other UID, or no database, gives null.
TableModelImpl* TableOf(IDataBase* db, UID table) {
    if (!db || db->GetClass(table) != kTableModelBoss) return nullptr;
    InterfacePtr<ITableModel> model(UIDRef(db, table), kTableModelIID);
    return static_cast<TableModelImpl*>(model.get());  // the boss keeps it alive
}
TableModelImpl* TableOf(const UIDRef& table) { return TableOf(table.GetDataBase(), table.GetUID()); }

namespace {

// Holds nothing itself: each call finds the model on the same boss and asks it. Without a model it
// answers no story, index -1 and span 0.
class TableTextContainerImpl : public CPMUnknown<ITableTextContainer> {
public:
    using CPMUnknown::CPMUnknown;
    UIDRef GetTextModelRef() const override {
        auto* t = self();
        return t ? t->GetStoryRef() : UIDRef::gNull;
    }
    std::int32_t GetTextIndex() const override {
        auto* t = self();
        return t ? t->AnchorIndex() : -1;
    }
    std::int32_t GetTextSpan() const override {
        auto* t = self();
        return t ? t->Span() : 0;
    }

private:
    TableModelImpl* self() const { return TableOf(fBoss->fDataBase, fBoss->fUID); }
};

class TableXMLReferenceImpl : public CPMUnknown<IXMLReferenceData> {
public:
    using CPMUnknown::CPMUnknown;
    XMLReference GetReference() const override {
        auto* t = TableOf(fBoss->fDataBase, fBoss->fUID);
        return t && fBoss->fDataBase->Exists(t->Data().element) ? XMLReference(fBoss->fDataBase, t->Data().element)
                                                                 : XMLReference();
    }
    // Goes through Change, so setting the element is journaled with the whole table, and setting
    // the same one again does nothing. Only the UID is kept; reading pairs it with the table's own
    // database.
    void SetReference(const XMLReference& e) override {
        if (auto* t = TableOf(fBoss->fDataBase, fBoss->fUID)) {
            TableData d = t->Data();
            d.element = e.fUID;
            t->Change(std::move(d));
        }
    }
};

// Works from the story's anchors rather than a list of its own, so it can't fall out of step with
// the text.
class TableListImpl : public CPMUnknown<ITableList> {
public:
    using CPMUnknown::CPMUnknown;
    std::vector<UID> GetTables() const override {
        std::vector<UID> out;
        if (auto* s = text::StoryOf(fBoss->fDataBase, fBoss->fUID))
            for (const auto& a : s->Anchors())
                if (a.kind == text::kTableAnchor) out.push_back(a.object);
        return out;
    }
    UID GetTableAt(std::int32_t index) const override {
        auto* s = text::StoryOf(fBoss->fDataBase, fBoss->fUID);
        return s ? TableAnchoredAt(*s, index) : kInvalidUID;
    }
};

// Table styles of a document, on its workspace.
class TableStyleListImpl : public CPMUnknown<ITableStyleList> {
public:
    using CPMUnknown::CPMUnknown;
    const std::vector<UID>& GetStyles() const override { return fStyles; }
    void AddStyle(UID style) override {
        // Must come before the list changes, so that the former list is what gets journaled.
        PreDirty();
        fStyles.push_back(style);
    }
    void ReadWrite(IPMStream& s, ImplementationID) override { s.XferUIDs(fStyles); }

private:
    std::vector<UID> fStyles;
};

}  // namespace

// The binary search needs the anchors sorted by index. Anchors of other kinds may share the index,
// so the loop passes over them until it meets a table's.
UID TableAnchoredAt(const text::StoryImpl& s, std::int32_t index) {
    const auto& anchors = s.Anchors();
    auto it = std::lower_bound(anchors.begin(), anchors.end(), index,
                               [](const text::Anchor& a, std::int32_t i) { return a.index < i; });
    for (; it != anchors.end() && it->index == index; ++it)
        if (it->kind == text::kTableAnchor) return it->object;
    return kInvalidUID;
}

// Null when the database is null or its root is no document, so callers must test it.
InterfacePtr<ITableStyleList> StyleList(IDataBase* db) {
    InterfacePtr<IDocument> doc(UIDRef(db, db ? db->GetRootUID() : kInvalidUID), kDocumentIID);
    return doc ? InterfacePtr<ITableStyleList>(doc->GetDocWorkSpace(), kTableStyleListIID) : InterfacePtr<ITableStyleList>();
}

// Names are compared exactly, and the first match in list order wins.
UID FindTableStyle(IDataBase* db, const PMString& name) {
    auto list = StyleList(db);
    if (!list) return kInvalidUID;
    for (UID style : list->GetStyles())
        if (InterfacePtr<IStyleInfo> info(UIDRef(db, style), kStyleInfoIID); info && info->GetName() == name) return style;
    return kInvalidUID;
}

using namespace tableimpl;
// The two persistent classes are those with a ReadWrite of their own. The other three derive their
// answers from the table model or the story and have nothing to stream.
CREATE_PERSIST_PMINTERFACE(TableModelImpl, kTableModelImpl);
CREATE_PMINTERFACE(TableTextContainerImpl, kTableTextContainerImpl);
CREATE_PMINTERFACE(TableXMLReferenceImpl, kTableXMLReferenceImpl);
CREATE_PMINTERFACE(TableListImpl, kTableListImpl);
CREATE_PERSIST_PMINTERFACE(TableStyleListImpl, kTableStyleListImpl);

}  // namespace table
}  // namespace host
