// The fixed-metric composer: every character advances 0.5 x its point
// size (markers, breaks and table marks 0, tabs to the next stop, inline
// items their width); a line's leading is its largest (automatic: 1.2 x
// size); the baseline lies 0.8 x leading below the line's top, or on the
// tallest inline item. Lines break greedily after spaces, which hang.
// Composition runs on demand, from the first damaged line on.
#include "host/Layout.h"
#include "host/LayoutModel.h"
#include "host/text/Composer.h"

#include <algorithm>
#include <cmath>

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
    void Seek(std::int32_t i) {
        if (i < fPStart || i >= fPEnd) {
            fPI = RunAt(fStory.ParaRuns(), i, &fPStart);
            fPEnd = fPStart + fStory.ParaRuns()[fPI].length;
            fParaRead = fCharRead = false;
        }
        if (i < fCStart || i >= fCEnd) {
            fCI = RunAt(fStory.CharRuns(), i, &fCStart);
            fCEnd = fCStart + fStory.CharRuns()[fCI].length;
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
            IDataBase* db = s.GetBoss()->fDataBase;
            const UID page = column ? LayoutUtils::GetPageOf(UIDRef(db, column->spline)) : kInvalidUID;
            const std::size_t digits = TextUtils::PageNumberText(db, page).size();
            adv = 0.5 * cur.Size() * static_cast<PMReal>(std::max<std::size_t>(digits, 1));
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
    while (k < start + line.span) {
        std::int32_t runStart = 0;
        const std::size_t ci = RunAt(s.CharRuns(), k, &runStart);
        const std::int32_t end = std::min(start + line.span, runStart + s.CharRuns()[ci].length);
        WaxRun run;
        run.textStart = k;
        run.span = end - k;
        run.x = runX;
        run.glyphWidths.assign(widths.begin() + (k - start), widths.begin() + (end - start));
        for (PMReal w : run.glyphWidths) runX += w;
        line.runs.push_back(std::move(run));
        k = end;
    }
    if (!line.runs.empty()) {
        line.runs.back().lastOfLine = true;
        line.runs.back().trailing = std::min(trailing, line.runs.back().GetWidth(true));
    }
    return out;
}

UID pageOf(IDataBase* db, const ColumnSlot& slot) { return LayoutUtils::GetPageOf(UIDRef(db, slot.spline)); }

}  // namespace

void ComposeStory(const StoryImpl& s) {
    Composition& c = s.Comp();
    // Nothing anywhere changed since a look that found nothing to compose:
    // the frames and inline sizes compared below are the same again (unless
    // faults are injected: then each look may fail anew).
    const std::uint64_t generation = ModelChanges::Generation();
    if (c.damage == INT_MAX && c.checked == generation && !FaultsActive()) return;
    IDataBase* db = s.GetBoss()->fDataBase;
    // Frames that changed size, moved in the thread or came and went, and
    // inline items of another size, damage from where they start.
    std::vector<ColumnSlot> now = currentColumns(s);
    std::size_t k = 0;
    while (k < now.size() && k < c.columns.size() && now[k] == c.columns[k]) ++k;
    if (k < now.size() || k < c.columns.size())
        c.damage = std::min(c.damage, k < c.columns.size() ? c.columns[k].textStart : c.composedEnd);
    std::vector<std::pair<UID, PMRect>> inlines;
    for (const auto& a : s.Anchors()) {
        if (a.kind != kInlineAnchor) continue;
        PMRect r = inlineBounds(s, a.index);
        inlines.emplace_back(a.object, PMRect{0, 0, r.Width(), r.Height()});
        auto old = std::find_if(c.inlines.begin(), c.inlines.end(), [&](const auto& p) { return p.first == a.object; });
        if (old == c.inlines.end() || !(old->second == inlines.back().second)) c.damage = std::min(c.damage, a.index);
    }
    c.inlines = std::move(inlines);
    if (c.damage == INT_MAX) {
        c.checked = generation;
        return;
    }

    // Restart at the line before the damaged one (a word may move back), or
    // at the damaged one when the line before ended with a break.
    std::size_t r = 0;
    while (r < c.lines.size() && c.lines[r].textStart + c.lines[r].span <= c.damage) ++r;
    if (r == c.lines.size() && r > 0) --r;
    if (r > 0 && r < c.lines.size()) {
        const WaxLine& prev = c.lines[r - 1];
        const char16_t brk = s.GetChar(prev.textStart + prev.span - 1);
        if (brk != kTextChar_CR && brk != kTextChar_LF) --r;
    }
    // A table lays out whole: from its first part, and from the line before
    // it, whose column and depth it starts from (its first rows may now fit
    // in an earlier column).
    while (r > 0 && r < c.lines.size() && c.lines[r].table.IsValid() && c.lines[r - 1].table == c.lines[r].table) --r;
    if (r > 0 && r < c.lines.size() && c.lines[r].table.IsValid()) --r;
    std::int32_t idx = 0;
    int col = 0;
    PMReal y = 0;
    if (r < c.lines.size()) {
        idx = c.lines[r].textStart;
        col = c.lines[r].frameIndex;
        y = c.lineYBefore[r];
    }
    c.lines.resize(r);
    c.lineYBefore.resize(r);
    c.columns = std::move(now);
    ++c.pass;
    table::ResetTablesFrom(c, idx);
    const std::int32_t total = s.TotalLength();
    Cursor cur(s);
    bool linesInColumn = !c.lines.empty() && c.lines.back().frameIndex == col;
    while (idx < total && col < static_cast<int>(c.columns.size())) {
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
            if (!table::LayoutTable(s, c, table, idx, col, y, linesInColumn)) break;  // overset from its first row that fits nowhere
            continue;
        }
        const ColumnSlot& slot = c.columns[static_cast<std::size_t>(col)];
        LineResult lr = layoutLine(s, cur, idx, first, slot.width, INT_MAX, &slot);
        WaxLine& line = lr.line;
        const PMReal ascent = std::max(0.8 * line.leading, lr.inlineHeight);
        line.height = ascent + 0.2 * line.leading;
        const PMReal top = y + (first && linesInColumn ? para.before : 0);
        if (top + line.height > slot.height + kEpsilon) {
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
        idx += line.span;
        c.lines.push_back(std::move(line));
        linesInColumn = true;
    }
    c.composedEnd = idx;
    // What each column shows.
    std::size_t li = 0;
    std::int32_t next = 0;
    for (std::size_t ci = 0; ci < c.columns.size(); ++ci) {
        ColumnSlot& slot = c.columns[ci];
        slot.textStart = next;
        slot.span = 0;
        for (; li < c.lines.size() && c.lines[li].frameIndex == static_cast<int>(ci); ++li) {
            if (slot.span == 0) slot.textStart = c.lines[li].textStart;
            slot.span += c.lines[li].span;
        }
        next = slot.textStart + slot.span;
    }
    c.damage = INT_MAX;
    table::FinishTables(s, c);
    // Composing may have changed the model (tables' parts): look again then.
    c.checked = ModelChanges::Generation() == generation ? generation : 0;
}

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
    return fComp->damage == INT_MAX ? -1 : fComp->damage;
}

void StoryImpl::Recompose() const { ComposeStory(*this); }

const std::vector<WaxLine>& StoryImpl::GetWaxLines() const {
    ComposeStory(*this);
    return Comp().lines;
}

int StoryImpl::FindWaxLine(std::int32_t index) const {
    const auto& lines = GetWaxLines();
    auto it = std::upper_bound(lines.begin(), lines.end(), index,
                               [](std::int32_t i, const WaxLine& l) { return i < l.textStart + l.span; });
    if (it == lines.end() || index < it->textStart) return -1;
    return static_cast<int>(it - lines.begin());
}

std::int32_t StoryImpl::GetComposedEnd() const {
    ComposeStory(*this);
    return Comp().composedEnd;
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
