// The fixed-metric composer: every character advances 0.5 x its point
// size (markers, breaks and table marks 0, tabs to the next stop, inline
// items their width); a line's leading is its largest (automatic: 1.2 x
// size); the baseline lies 0.8 x leading below the line's top, or on the
// tallest inline item. Lines break greedily after spaces, which hang.
// Composition runs on demand, as far as a query needs, from the first
// damaged line on; lines past an edit are taken over when laying meets them.
#include "host/Layout.h"
#include "host/LayoutModel.h"
#include "host/text/Composer.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace host::text {

using model::Get;

namespace {

constexpr PMReal kEpsilon = 1e-9;
constexpr PMReal kDefaultTabInterval = 36;

bool isMarker(char16_t c) {
    return c == kTextChar_ZeroSpaceNoBreak || (c >= kTextChar_Table && c <= kTextChar_TableEnd) ||
           (c >= 0xDC00 && c <= 0xDFFF);  // the second half of a pair adds nothing
}

// The attributes in force at an index, re-read only when a run changes.
class Cursor {
public:
    explicit Cursor(const StoryImpl& s) : fStory(s), fDB(s.GetBoss()->fDataBase) {}
    // Walks on to the next run when `i` lies in it, else looks it up.
    void Seek(std::int32_t i) {
        const auto& paras = fStory.ParaRuns();
        const auto& chars = fStory.CharRuns();
        if (i < fPStart || i >= fPEnd) {
            if (fPEnd > 0 && i >= fPEnd && fPI + 1 < paras.size() && i < fPEnd + paras[fPI + 1].length) {
                ++fPI;
                fPStart = fPEnd;
            } else {
                fPI = fStory.ParaRunAt(i, &fPStart);
            }
            fPEnd = fPStart + paras[fPI].length;
            fParaRead = fCharRead = false;
        }
        if (i < fCStart || i >= fCEnd) {
            if (fCEnd > 0 && i >= fCEnd && fCI + 1 < chars.size() && i < fCEnd + chars[fCI + 1].length) {
                ++fCI;
                fCStart = fCEnd;
            } else {
                fCI = fStory.CharRunAt(i, &fCStart);
            }
            fCEnd = fCStart + chars[fCI].length;
            fCharRead = false;
        }
    }
    PMReal Size() { return chr().size; }
    PMReal Leading() { return chr().leading; }
    struct Para {
        PMReal left = 0, right = 0, first = 0, before = 0, after = 0;
        std::int32_t align = kAlignLeft, start = kStartAnywhere;
        std::vector<double> tabs;
    };
    const Para& Paragraph() {
        if (!fParaRead) {
            const Run& p = fStory.ParaRuns()[fPI];
            const Run none;
            auto num = [&](std::uint32_t a) { return Resolve(fDB, p, none, a).number; };
            fPara = {num(kTextAttrLeftIndent),  num(kTextAttrRightIndent), num(kTextAttrFirstLineIndent),
                     num(kTextAttrSpaceBefore), num(kTextAttrSpaceAfter),  static_cast<std::int32_t>(num(kTextAttrAlignment)),
                     static_cast<std::int32_t>(num(kTextAttrStart)), Resolve(fDB, p, none, kTextAttrTabStops).list};
            std::sort(fPara.tabs.begin(), fPara.tabs.end());
            fParaRead = true;
        }
        return fPara;
    }

private:
    struct Chr {
        PMReal size = 12, leading = 14.4;
    };
    const Chr& chr() {
        if (!fCharRead) {
            const Run& p = fStory.ParaRuns()[fPI];
            const Run& c = fStory.CharRuns()[fCI];
            fChr.size = Resolve(fDB, p, c, kTextAttrPointSize).number;
            const PMReal leading = Resolve(fDB, p, c, kTextAttrLeading).number;
            fChr.leading = leading < 0 ? 1.2 * fChr.size : leading;
            fCharRead = true;
        }
        return fChr;
    }
    const StoryImpl& fStory;
    IDataBase* fDB;
    std::size_t fPI = 0, fCI = 0;
    std::int32_t fPStart = 0, fPEnd = 0, fCStart = 0, fCEnd = 0;
    bool fParaRead = false, fCharRead = false;
    Para fPara;
    Chr fChr;
};

// The inline frame anchored at an index: its size in the inline's space.
PMRect inlineBounds(const StoryImpl& s, std::int32_t index) {
    const auto& anchors = s.Anchors();
    auto it = std::lower_bound(anchors.begin(), anchors.end(), index,
                               [](const Anchor& a, std::int32_t i) { return a.index < i; });
    if (it == anchors.end() || it->index != index || it->kind != kInlineAnchor) return {};
    IDataBase* db = s.GetBoss()->fDataBase;
    auto h = Get<IHierarchy>(db, it->object);
    if (!h || h->GetChildCount() == 0) return {};
    return Geometry::GetBoundsInParent(UIDRef(db, h->GetChildUID(0)));
}

std::vector<ColumnSlot> currentColumns(const StoryImpl& s) {
    std::vector<ColumnSlot> out;
    IDataBase* db = s.GetBoss()->fDataBase;
    auto fl = Get<IFrameList>(db, s.GetFrameListUID());
    if (!fl) return out;
    for (UID col : fl->GetFrames()) {
        ColumnSlot slot;
        slot.column = col;
        slot.multiColumn = MultiColumnOf(db, col);
        auto h = Get<IHierarchy>(db, slot.multiColumn);
        slot.spline = h ? h->GetParentUID() : kInvalidUID;
        slot.page = LayoutUtils::GetPageOf(UIDRef(db, slot.spline));
        const PMRect r = ColumnRect(db, col);
        slot.width = r.Width();
        slot.height = r.Height();
        out.push_back(slot);
    }
    return out;
}

struct LineResult {
    WaxLine line;
    PMReal inlineHeight = 0;
    std::int32_t readTo = 0;  // a line that breaks at a space looked at the word after it
    bool pageNumber = false;
    bool breaks = false;  // holds a space, or ends at a break or a paragraph's end
    std::u16string number;  // the page number it holds
};

struct LineScratch {
    std::vector<PMReal> widths, leadings;
};
// The thread's buffers, found through a call of its own: found inline, a
// thread's variable is looked up again at each use.
[[gnu::noinline]] LineScratch* lineScratch() {
    thread_local LineScratch scratch;
    return &scratch;
}

// Lays out one line from `start` in a column of the given width.
// An automatic page number takes the room of the number of the page that
// holds `column` (one character without one).
LineResult layoutLine(const StoryImpl& s, Cursor& cur, std::int32_t start, bool firstOfParagraph, PMReal columnWidth,
                      std::int32_t limit = INT_MAX, const ColumnSlot* column = nullptr) {
    const std::int32_t total = std::min(s.TotalLength(), limit);
    cur.Seek(start);
    const Cursor::Para para = cur.Paragraph();
    const PMReal indent = para.left + (firstOfParagraph ? para.first : 0);
    const PMReal avail = columnWidth - indent - para.right;
    LineResult out;
    WaxLine& line = out.line;
    line.textStart = start;
    // Room for a line's characters at once, not grown one by one, in
    // buffers the thread keeps (nothing below lays out another line).
    const auto room = static_cast<std::size_t>(std::clamp(total - start, 0, 128));
    LineScratch& scratch = *lineScratch();
    std::vector<PMReal>& widths = scratch.widths;
    std::vector<PMReal>& leadings = scratch.leadings;
    widths.clear();
    leadings.clear();
    widths.reserve(room);
    leadings.reserve(room);
    PMReal x = 0;
    std::int32_t i = start, lastBreak = -1;
    bool visible = false;
    for (; i < total; ++i) {
        out.readTo = i;
        const char16_t c = s.GetChar(i);
        // A table starts a line of its own.
        if (c == kTextChar_Table && i > start && table::TableAnchoredAt(s, i).IsValid()) break;
        cur.Seek(i);
        const PMReal leading = cur.Leading();
        if (c == kTextChar_CR || c == kTextChar_LF) {
            widths.push_back(0);
            leadings.push_back(leading);
            ++i;
            line.endsParagraph = c == kTextChar_CR;
            out.breaks = true;
            break;
        }
        PMReal adv = 0;
        PMReal inlineHeight = 0;
        if (c == kTextChar_Tab) {
            const PMReal at = indent + x;
            auto stop = std::upper_bound(para.tabs.begin(), para.tabs.end(), at + kEpsilon);
            const PMReal next = stop != para.tabs.end() ? *stop : (std::floor(at / kDefaultTabInterval + kEpsilon) + 1) * kDefaultTabInterval;
            adv = next - at;
        } else if (c == kTextChar_ObjectReplacementCharacter) {
            const PMRect r = inlineBounds(s, i);
            adv = r.Width();
            inlineHeight = r.Height();
        } else if (c == kTextChar_PageNumber) {
            out.pageNumber = true;
            IDataBase* db = s.GetBoss()->fDataBase;
            const UID page = column ? LayoutUtils::GetPageOf(UIDRef(db, column->spline)) : kInvalidUID;
            out.number = TextUtils::PageNumberText(db, page);
            adv = 0.5 * cur.Size() * static_cast<PMReal>(std::max<std::size_t>(out.number.size(), 1));
        } else if (!isMarker(c)) {
            adv = 0.5 * cur.Size();
        }
        if (c == kTextChar_Space) {
            widths.push_back(adv);
            leadings.push_back(leading);
            x += adv;
            lastBreak = i + 1;  // spaces hang past the edge
            continue;
        }
        if (visible && adv > 0 && x + adv > avail + kEpsilon) {
            const std::int32_t cut = lastBreak > start ? lastBreak : i;
            widths.resize(static_cast<std::size_t>(cut - start));
            leadings.resize(widths.size());
            i = cut;
            break;
        }
        widths.push_back(adv);
        leadings.push_back(leading);
        out.inlineHeight = std::max(out.inlineHeight, inlineHeight);
        x += adv;
        if (adv > 0) visible = true;
    }
    line.span = i - start;
    if (lastBreak > start && lastBreak <= i) out.breaks = true;
    // Widths with and without the spaces that hang at the end.
    PMReal with = 0, trailing = 0;
    for (PMReal w : widths) with += w;
    for (std::int32_t k = line.span - 1; k >= 0; --k) {
        const char16_t c = s.GetChar(start + k);
        if (c == kTextChar_CR || c == kTextChar_LF || isMarker(c)) continue;
        if (c != kTextChar_Space) break;
        trailing += widths[static_cast<std::size_t>(k)];
    }
    line.widthWithTrailing = with;
    line.widthWithout = with - trailing;
    for (PMReal l : leadings) line.leading = std::max(line.leading, l);
    PMReal offset = 0;
    if (para.align == kAlignCenter) offset = (avail - line.widthWithout) / 2;
    if (para.align == kAlignRight) offset = avail - line.widthWithout;
    line.x = indent + std::max(offset, 0.0);
    // One run per character run.
    std::int32_t k = start;
    PMReal runX = 0;
    const auto& chars = s.CharRuns();
    std::int32_t runStart = 0;
    std::size_t ci = line.span > 0 ? s.CharRunAt(start, &runStart) : 0;
    while (k < start + line.span) {
        const std::int32_t runEnd = ci + 1 < chars.size() ? runStart + chars[ci].length : INT_MAX;
        const std::int32_t end = std::min(start + line.span, runEnd);
        WaxRun run;
        run.textStart = k;
        run.span = end - k;
        run.x = runX;
        run.glyphWidths.assign(widths.begin() + (k - start), widths.begin() + (end - start));
        for (PMReal w : run.glyphWidths) runX += w;
        line.runs.push_back(std::move(run));
        k = end;
        if (k >= runEnd) {
            runStart = runEnd;
            ++ci;
        }
    }
    if (!line.runs.empty()) {
        line.runs.back().lastOfLine = true;
        line.runs.back().trailing = std::min(trailing, line.runs.back().GetWidth(true));
    }
    return out;
}

UID pageOf(IDataBase* db, const ColumnSlot& slot) { return LayoutUtils::GetPageOf(UIDRef(db, slot.spline)); }

}  // namespace

namespace {

void shiftLine(WaxLine& line, std::int32_t by) {
    if (by == 0) return;
    line.textStart += by;
    for (auto& run : line.runs) run.textStart += by;
}

// Frames that changed size, moved in the thread or came and went, and
// inline items of another size, lay out again from where they start.
void checkColumns(const StoryImpl& s, Composition& c) {
    std::vector<ColumnSlot> now = currentColumns(s);
    const bool sameThread = now.size() == c.columns.size() &&
                            std::equal(now.begin(), now.end(), c.columns.begin(),
                                       [](const ColumnSlot& a, const ColumnSlot& b) { return a.column == b.column; });
    if (!sameThread) {
        c.kept.clear();
        std::size_t k = 0;
        while (k < now.size() && k < c.columns.size() && now[k] == c.columns[k]) ++k;
        if (k < now.size() || k < c.columns.size()) {
            // From the first line of column k, or after every line when none.
            auto first = std::lower_bound(c.lines.begin(), c.lines.end(), static_cast<int>(k),
                                          [](const WaxLine& l, int col) { return l.frameIndex < col; });
            c.Trim(first != c.lines.end() ? first->textStart : INT_MAX);
        }
    } else {
        for (std::size_t k = 0; k < now.size(); ++k) {
            if (now[k] == c.columns[k]) continue;
            const int col = static_cast<int>(k);
            auto first = std::lower_bound(c.lines.begin(), c.lines.end(), col,
                                          [](const WaxLine& l, int i) { return l.frameIndex < i; });
            if (first != c.lines.end()) c.Trim(first->textStart);
            else if (c.complete) c.Trim(INT_MAX);
            // Kept lines laid from that column (in it, or moved on from it) met its old size.
            while (!c.kept.empty() && c.kept.back().state.col <= col) c.kept.pop_back();
        }
    }
    c.columns = std::move(now);
    std::vector<std::pair<UID, PMRect>> inlines;
    std::map<UID, PMRect> before(c.inlines.begin(), c.inlines.end());
    for (const auto& a : s.Anchors()) {
        if (a.kind != kInlineAnchor) continue;
        PMRect r = inlineBounds(s, a.index);
        inlines.emplace_back(a.object, PMRect{0, 0, r.Width(), r.Height()});
        auto old = before.find(a.object);
        if (old == before.end() || !(old->second == inlines.back().second)) {
            c.Trim(a.index);
            c.DropKept(a.index + 1);
            // A table's cell that holds it is measured again: its measure
            // follows the story's edits. A new item came with its text.
            if (old != before.end()) s.NoteResized(a.index);
        }
    }
    c.inlines = std::move(inlines);
    c.columnsStale = false;
}

// A column whose page shows another number than the one laid lays its page
// numbers again (the rest of its lines are taken over as they meet them).
void checkNumbers(const StoryImpl& s, Composition& c) {
    if (c.numbers.empty()) return;
    IDataBase* db = s.GetBoss()->fDataBase;
    std::size_t seen = 0;
    std::vector<bool> renumbered;
    for (std::size_t k = 0; k < c.columns.size(); ++k) {
        auto it = c.numbers.find(c.columns[k].column);
        if (it == c.numbers.end()) continue;
        ++seen;
        if (TextUtils::PageNumberText(db, c.columns[k].page) == it->second) continue;
        const int col = static_cast<int>(k);
        auto line = std::lower_bound(c.lines.begin(), c.lines.end(), col, [](const WaxLine& l, int i) { return l.frameIndex < i; });
        for (; line != c.lines.end() && line->frameIndex == col; ++line)
            if (c.lineStates[static_cast<std::size_t>(line - c.lines.begin())].pageNumber) break;
        if (line != c.lines.end() && line->frameIndex == col) {
            c.Trim(line->textStart);
        } else {
            // Only tried here: with another number the line may fit after all.
            c.Trim(line != c.lines.end() ? line->textStart : c.complete ? c.composedEnd : c.idx);
        }
        renumbered.resize(c.columns.size());
        renumbered[k] = true;
        c.numbers.erase(it);  // laid again, it notes its number again
        --seen;
    }
    // Their kept lines that hold a number are dropped in one pass (a pass a
    // column made renumbering half a long thread cost its square); so are
    // lines that did not fit in such a column and went on to a later one.
    if (!renumbered.empty()) {
        const auto in = [&](int col) {
            const auto k = static_cast<std::size_t>(col);
            return col >= 0 && k < renumbered.size() && renumbered[k];
        };
        std::erase_if(c.kept, [&](const Composition::Kept& kept) {
            const int col = kept.line.frameIndex;
            const bool number = kept.state.pageNumber && in(col);
            return col == kept.state.col ? number : number || in(kept.state.col);
        });
    }
    if (seen == c.numbers.size()) return;
    // Columns gone from the thread: their lines were laid again from there.
    std::set<UID> thread;
    for (const ColumnSlot& slot : c.columns) thread.insert(slot.column);
    std::erase_if(c.numbers, [&](const auto& entry) { return !thread.count(entry.first); });
}

// Frames that changed size, moved in the thread or came and went, and
// inline items of another size, lay out again from where they start; so do
// page numbers whose page shows another number. Only when shapes or page
// numbers changed (or the thread did): text edits leave them alone.
void checkShapes(const StoryImpl& s, Composition& c) {
    const std::uint64_t shapes = ModelChanges::ShapeGeneration(), numbers = ModelChanges::PageNumberGeneration();
    const bool faults = FaultsActive();
    if (c.columnsStale || c.shapesChecked != shapes || faults) {
        checkColumns(s, c);
        c.shapesChecked = shapes;
    }
    if (c.numbersChecked != numbers || faults) {
        checkNumbers(s, c);
        c.numbersChecked = numbers;
    }
}

// Takes the kept line at `idx` when it was laid in the same state.
bool takeKept(Composition& c, std::int32_t idx, const LineState& state) {
    while (!c.kept.empty() && c.KeptStart(c.kept.back()) < idx) c.kept.pop_back();
    if (c.kept.empty()) return false;
    Composition::Kept& k = c.kept.back();
    // A line holding a page number is taken too: a change of its page's
    // number lays it again (checkNumbers).
    if (c.KeptStart(k) != idx || k.line.table.IsValid() || !k.state.Same(state)) return false;
    const std::int32_t by = c.keptShift - k.base;
    shiftLine(k.line, by);
    // How far it looked moves with it: an insertion there lays it again.
    k.state.readTo += by;
    c.lines.push_back(std::move(k.line));
    c.lineYBefore.push_back(k.yBefore);
    c.lineStates.push_back(k.state);
    c.kept.pop_back();
    return true;
}

}  // namespace

// The first of the lines before `r` that looked at `at` or past it, else
// `r`. A line breaking early looked on through the word after it, and that
// word may run over lines of its own: a line before one that holds a space
// (or ends a paragraph) looked no further than that space.
std::size_t Composition::LookedAt(std::size_t r, std::int32_t at) const {
    std::size_t first = r;
    for (std::size_t k = r; k-- > 0;) {
        if (lines[k].table.IsValid()) break;
        if (lineStates[k].readTo >= at) first = k;
        if (lineStates[k].breaks) break;
    }
    return first;
}

void Composition::Trim(std::int32_t from) {
    if (complete || from < idx) damage = std::min(damage, from);
    const std::int32_t changed = from;
    if (!complete && from >= idx) {
        // Past the frontier: only lines that looked that far are laid again.
        const std::size_t looked = LookedAt(lines.size(), from);
        if (looked == lines.size()) return;
        from = lines[looked].textStart;
    }
    // The line before the one holding `from`: a word may move back.
    std::size_t r = static_cast<std::size_t>(
        std::upper_bound(lines.begin(), lines.end(), from,
                         [](std::int32_t i, const WaxLine& l) { return i < l.textStart + l.span; }) -
        lines.begin());
    // Nothing moves back into a table.
    if (r > 0 && !lines[r - 1].table.IsValid()) --r;
    // Nor does a line stay that looked at what changed.
    r = LookedAt(r, changed);
    // A table lays out whole: from its first part.
    while (r > 0 && r < lines.size() && lines[r].table.IsValid() && lines[r - 1].table == lines[r].table) --r;
    if (r >= lines.size()) {
        if (!complete) return;
        // Composed to the end (or to overset text): go on after the last line.
        if (lines.empty()) {
            complete = false;
            idx = col = 0;
            y = 0;
            linesInColumn = false;
            table::ResetTablesFrom(*this, 0);
            return;
        }
        r = lines.size() - 1;
        while (r > 0 && lines[r].table.IsValid() && lines[r - 1].table == lines[r].table) --r;
    }
    if (kept.empty()) keptShift = 0;
    for (std::size_t k = lines.size(); k-- > r;)
        kept.push_back({std::move(lines[k]), lineYBefore[k], lineStates[k], keptShift});
    const LineState& state = lineStates[r];
    idx = kept.back().line.textStart;
    col = state.col;
    y = state.y;
    linesInColumn = state.linesInColumn;
    complete = false;
    lines.resize(r);
    lineYBefore.resize(r);
    lineStates.resize(r);
    table::ResetTablesFrom(*this, idx);
}

void Composition::DropKept(std::int32_t to) {
    while (!kept.empty() && KeptStart(kept.back()) <= to) kept.pop_back();
}

void Composition::TextEdited(std::int32_t pos, std::int32_t removed, std::int32_t inserted, std::int32_t changedTo) {
    Trim(pos);
    // Kept lines are indexed as before the edit: drop those that reach it.
    DropKept(std::max(pos + removed, changedTo - (inserted - removed)));
    keptShift += inserted - removed;
    if (kept.empty()) keptShift = 0;
}

void ComposeStory(const StoryImpl& s, std::int32_t index, int column) {
    Composition& c = s.Comp();
    checkShapes(s, c);
    auto reached = [&](std::int32_t idx, int col) { return idx > index || col > column; };
    if (c.complete || reached(c.idx, c.col)) return;
    IDataBase* db = s.GetBoss()->fDataBase;
    ++c.pass;
    const std::int32_t total = s.TotalLength();
    Cursor cur(s);
    std::int32_t idx = c.idx;
    int col = c.col;
    PMReal y = c.y;
    bool linesInColumn = c.linesInColumn;
    bool laidTable = false, stopped = false;
    std::int32_t seen = -1;
    LineState state;
    while (idx < total && col < static_cast<int>(c.columns.size())) {
        if (idx != seen) {
            // A new place: the state before any move to a later column.
            if (reached(idx, col)) {
                stopped = true;
                break;
            }
            seen = idx;
            state = {col, y, linesInColumn, 0};
            if (takeKept(c, idx, state)) {
                const WaxLine& line = c.lines.back();
                idx += line.span;
                col = line.frameIndex;
                y = c.lineStates.back().yAfter;
                linesInColumn = true;
                continue;
            }
        }
        const bool first = idx == 0 || s.GetChar(idx - 1) == kTextChar_CR;
        cur.Seek(idx);
        const Cursor::Para para = cur.Paragraph();
        if (first && linesInColumn && para.start != kStartAnywhere) {
            const ColumnSlot& from = c.columns[static_cast<std::size_t>(col)];
            UID fromPage = para.start == kStartNextPage ? pageOf(db, from) : kInvalidUID;
            ++col;
            while (col < static_cast<int>(c.columns.size())) {
                const ColumnSlot& to = c.columns[static_cast<std::size_t>(col)];
                if (para.start == kStartNextFrame && to.multiColumn == from.multiColumn) {
                    ++col;
                    continue;
                }
                if (para.start == kStartNextPage && pageOf(db, to) == fromPage) {
                    ++col;
                    continue;
                }
                break;
            }
            y = 0;
            linesInColumn = false;
            continue;
        }
        if (const UID table = table::TableAnchoredAt(s, idx); table.IsValid()) {
            const std::size_t before = c.lines.size();
            laidTable = true;
            const bool fits = table::LayoutTable(s, c, table, idx, col, y, linesInColumn);
            for (std::size_t k = before; k < c.lines.size(); ++k) {
                c.lineStates.push_back(k == before ? state : LineState{});
                c.lineStates.back().readTo = c.lines[k].textStart + c.lines[k].span - 1;
            }
            if (c.lines.size() > before) c.lineStates.back().yAfter = y;
            if (!fits) break;  // overset from its first row that fits nowhere
            continue;
        }
        const ColumnSlot& slot = c.columns[static_cast<std::size_t>(col)];
        LineResult lr = layoutLine(s, cur, idx, first, slot.width, INT_MAX, &slot);
        WaxLine& line = lr.line;
        const PMReal ascent = std::max(0.8 * line.leading, lr.inlineHeight);
        line.height = ascent + 0.2 * line.leading;
        const PMReal top = y + (first && linesInColumn ? para.before : 0);
        if (top + line.height > slot.height + kEpsilon) {
            // Whether it fits may turn on the width of the number it shows.
            if (lr.pageNumber) c.numbers.try_emplace(slot.column, std::move(lr.number));
            if (!linesInColumn) break;  // fits no empty column: overset from here
            ++col;
            y = 0;
            linesInColumn = false;
            continue;
        }
        line.top = top;
        line.baseline = top + ascent;
        line.frameIndex = col;
        line.column = slot.column;
        c.lineYBefore.push_back(y);
        y = top + line.height + (line.endsParagraph ? para.after : 0);
        state.yAfter = y;
        state.readTo = lr.readTo;
        state.pageNumber = lr.pageNumber;
        state.breaks = lr.breaks;
        if (lr.pageNumber) c.numbers[slot.column] = std::move(lr.number);
        c.lineStates.push_back(state);
        idx += line.span;
        c.lines.push_back(std::move(line));
        linesInColumn = true;
    }
    c.idx = idx;
    c.col = col;
    c.y = y;
    c.linesInColumn = linesInColumn;
    c.damage = INT_MAX;
    if (!stopped) {
        c.complete = true;
        c.composedEnd = idx;
        c.kept.clear();
        c.keptShift = 0;
    }
    // The tables' cell caches follow the text changes up to the tables laid
    // now: once one is laid, or all are, the changes are spent.
    if (c.complete || laidTable) table::FinishTables(s, c);
}

void ComposeStory(const StoryImpl& s) { ComposeStory(s, INT_MAX, INT_MAX); }

void CheckShapes(const StoryImpl& s) { checkShapes(s, s.Comp()); }

std::vector<WaxLine> ComposeRange(const StoryImpl& s, std::int32_t start, std::int32_t end, PMReal width) {
    std::vector<WaxLine> out;
    Cursor cur(s);
    PMReal y = 0;
    std::int32_t idx = start;
    while (idx < end) {
        const bool first = idx == start || s.GetChar(idx - 1) == kTextChar_CR;
        cur.Seek(idx);
        const Cursor::Para para = cur.Paragraph();
        LineResult lr = layoutLine(s, cur, idx, first, width, end);
        WaxLine& line = lr.line;
        if (line.span == 0) break;
        const PMReal ascent = std::max(0.8 * line.leading, lr.inlineHeight);
        line.height = ascent + 0.2 * line.leading;
        line.top = y + (first && idx > start ? para.before : 0);
        line.baseline = line.top + ascent;
        y = line.top + line.height + (line.endsParagraph ? para.after : 0);
        idx += line.span;
        out.push_back(std::move(line));
    }
    if (out.empty()) {
        // An empty cell is one empty line of the attributes where it starts.
        cur.Seek(start);
        WaxLine line;
        line.textStart = start;
        line.leading = cur.Leading();
        line.height = line.leading;
        line.baseline = 0.8 * line.leading;
        out.push_back(std::move(line));
    }
    return out;
}

// ---- the story's composition queries ----

std::int32_t StoryImpl::GetFirstDamagedIndex() const {
    if (!fComp) return 0;
    if (fComp->complete) return -1;
    return fComp->damage != INT_MAX ? fComp->damage : fComp->idx;
}

void StoryImpl::Recompose() const { ComposeStory(*this); }

const std::vector<WaxLine>& StoryImpl::GetWaxLines() const {
    ComposeStory(*this);
    return Comp().lines;
}

int StoryImpl::FindWaxLine(std::int32_t index) const {
    ComposeStory(*this, index, INT_MAX);
    const auto& lines = Comp().lines;
    auto it = std::upper_bound(lines.begin(), lines.end(), index,
                               [](std::int32_t i, const WaxLine& l) { return i < l.textStart + l.span; });
    if (it == lines.end() || index < it->textStart) return -1;
    return static_cast<int>(it - lines.begin());
}

std::int32_t StoryImpl::GetComposedEnd() const {
    ComposeStory(*this);
    return Comp().composedEnd;
}

namespace {
int columnIndex(const Composition& c, UID column) {
    for (std::size_t k = 0; k < c.columns.size(); ++k)
        if (c.columns[k].column == column) return static_cast<int>(k);
    return -1;
}
}  // namespace

bool StoryImpl::ColumnText(UID column, std::int32_t* start, std::int32_t* span) const {
    Composition& c = Comp();
    checkShapes(*this, c);
    const int k = columnIndex(c, column);
    if (k < 0) return false;
    ComposeStory(*this, INT_MAX, k);
    // Its lines, and the end of the lines before them.
    const auto& lines = c.lines;
    auto from = std::lower_bound(lines.begin(), lines.end(), k, [](const WaxLine& l, int i) { return l.frameIndex < i; });
    auto to = std::lower_bound(from, lines.end(), k + 1, [](const WaxLine& l, int i) { return l.frameIndex < i; });
    const std::int32_t before = from == lines.begin() ? 0 : (from - 1)->textStart + (from - 1)->span;
    *start = from == to ? before : from->textStart;
    *span = from == to ? 0 : (to - 1)->textStart + (to - 1)->span - from->textStart;
    return true;
}

std::int32_t StoryImpl::ComposedColumnEnd(UID column) const {
    if (!fComp) return INT_MAX;
    const Composition& c = *fComp;
    const int k = columnIndex(c, column);
    if (k < 0 || (!c.complete && c.col <= k)) return INT_MAX;
    auto to = std::lower_bound(c.lines.begin(), c.lines.end(), k + 1, [](const WaxLine& l, int i) { return l.frameIndex < i; });
    return to == c.lines.begin() ? 0 : (to - 1)->textStart + (to - 1)->span;
}

PMMatrix StoryImpl::GetWaxLineMatrix(int index) const {
    const auto& lines = GetWaxLines();
    if (index < 0 || index >= static_cast<int>(lines.size())) return {};
    const WaxLine& line = lines[static_cast<std::size_t>(index)];
    IDataBase* db = fBoss->fDataBase;
    const PMRect r = ColumnRect(db, line.column);
    auto h = Get<IHierarchy>(db, MultiColumnOf(db, line.column));
    const UID spline = h ? h->GetParentUID() : kInvalidUID;
    return PMMatrix::Translation(r.left + line.x, r.top + line.baseline)
        .Then(Geometry::InnerToPasteboardMatrix(UIDRef(db, spline)));
}

}  // namespace host::text
