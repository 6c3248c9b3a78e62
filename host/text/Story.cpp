// Stories: the text buffer, attribute runs and anchors, and the one way
// they change (a Delta, journaled as an edit and applied back on undo).
#include "host/Commands.h"
#include "host/Database.h"
#include "host/FactoryList.h"
#include "host/LayoutModel.h"
#include "host/Stream.h"
#include "host/text/Composer.h"
#include "host/text/TaggedTextIDs.h"
#include "host/text/TextStream.h"

#include <algorithm>
#include <climits>

namespace host::text {

// ---- text buffer ----

std::u16string TextBuffer::Substr(std::int32_t start, std::int32_t length) const {
    std::u16string out;
    // Ranges outside the text are cut, not refused: with 10 units, start 8 and length 5 give the
    // last 2.
    start = std::clamp(start, 0, Length());
    length = std::clamp(length, 0, Length() - start);
    out.reserve(static_cast<std::size_t>(length));
    for (std::int32_t i = start; i < start + length; ++i) out.push_back(At(i));
    return out;
}

// The text lies in fBuf in two parts, before fGapStart and from fGapEnd on. Afterwards the gap
// begins at text position `to` and holds at least `need` units. Only the units between the old and
// new places are moved, so edits close together stay cheap.
void TextBuffer::MoveGap(std::size_t to, std::size_t need) {
    std::size_t gap = fGapEnd - fGapStart;
    if (gap < need) {
        // Grow by half the text at least, so appends stay amortised constant.
        const std::size_t grow = std::max(need - gap, fBuf.size() / 2 + 64);
        // The new units go in at the gap's end and simply widen it; the text after them shifts,
        // but text positions do not.
        fBuf.insert(fBuf.begin() + static_cast<std::ptrdiff_t>(fGapEnd), grow, u'\0');
        fGapEnd += grow;
        gap += grow;
    }
    if (to < fGapStart) {
        // The ranges may overlap, so this copies from the back. With the gap at 5–8 and `to` 3,
        // units 3 and 4 go to 6 and 7 and the gap becomes 3–6.
        std::move_backward(fBuf.begin() + static_cast<std::ptrdiff_t>(to),
                           fBuf.begin() + static_cast<std::ptrdiff_t>(fGapStart),
                           fBuf.begin() + static_cast<std::ptrdiff_t>(fGapEnd));
    } else if (to > fGapStart) {
        std::move(fBuf.begin() + static_cast<std::ptrdiff_t>(fGapEnd),
                  fBuf.begin() + static_cast<std::ptrdiff_t>(fGapEnd + (to - fGapStart)),
                  fBuf.begin() + static_cast<std::ptrdiff_t>(fGapStart));
    }
    fGapStart = to;
    fGapEnd = to + gap;
}

// Unlike Substr this does not clamp: start and length must lie within the text. `text` must not
// point into this buffer, since MoveGap may reallocate it.
void TextBuffer::Replace(std::int32_t start, std::int32_t length, std::u16string_view text) {
    MoveGap(static_cast<std::size_t>(start), text.size());
    fGapEnd += static_cast<std::size_t>(length);  // the removed units join the gap
    std::copy(text.begin(), text.end(), fBuf.begin() + static_cast<std::ptrdiff_t>(fGapStart));
    fGapStart += text.size();
}

// No match gives the text's length, not -1, so callers can use the result as an end position.
std::int32_t TextBuffer::Find(char16_t c, std::int32_t from) const {
    const std::int32_t n = Length();
    for (std::int32_t i = std::max(from, 0); i < n; ++i)
        if (At(i) == c) return i;
    return n;
}

// Looks strictly before `before`. No match gives -1, so that adding 1 yields 0, the start of the
// first paragraph.
std::int32_t TextBuffer::FindBack(char16_t c, std::int32_t before) const {
    for (std::int32_t i = std::min(before, Length()) - 1; i >= 0; --i)
        if (At(i) == c) return i;
    return -1;
}

// ---- runs ----

std::size_t RunAt(const std::vector<Run>& runs, std::int32_t index, std::int32_t* runStart) {
    std::int32_t pos = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // An index at or past the end falls to the last run, so text added there still finds a run
        // to join.
        if (index < pos + runs[i].length || i + 1 == runs.size()) {
            if (runStart) *runStart = pos;
            return i;
        }
        pos += runs[i].length;
    }
    // Reached for an empty list alone; the 0 returned then names no run, so callers check for
    // emptiness first.
    if (runStart) *runStart = 0;
    return 0;
}

// Run starts are worked out only as far as an index needs, then searched by halves. With run
// lengths 3, 4, 5 and index 5, the starts 0 and 3 are filled and run 1 is returned. Entries below
// `valid` must match the runs, which is why Apply calls From after changing them.
std::size_t StoryImpl::RunStarts::At(const std::vector<Run>& runs, std::int32_t index, std::int32_t* runStart) {
    if (runs.empty()) {
        if (runStart) *runStart = 0;
        return 0;
    }
    // The run count may have changed since the last call; entries below `valid` survive the
    // resize.
    starts.resize(runs.size());
    if (valid == 0) {
        starts[0] = 0;
        valid = 1;
    }
    while (valid < runs.size() && starts[valid - 1] + runs[valid - 1].length <= index) {
        starts[valid] = starts[valid - 1] + runs[valid - 1].length;
        ++valid;
    }
    const auto found = std::upper_bound(starts.begin(), starts.begin() + static_cast<std::ptrdiff_t>(valid), index);
    // A negative index has no start at or below it and falls to the first run.
    const std::size_t i = found == starts.begin() ? 0 : static_cast<std::size_t>(found - starts.begin()) - 1;
    if (runStart) *runStart = starts[i];
    return i;
}

namespace {

// Splits the run list at a position (relative to the list's start).
std::size_t splitAt(std::vector<Run>& runs, std::int32_t at) {
    std::int32_t pos = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // A position already on a boundary splits nothing, so no empty run is made.
        if (pos == at) return i;
        if (at < pos + runs[i].length) {
            // Both halves keep the same attributes: a run of 10 split at 4 becomes 4 and 6, and
            // the index of the second half is returned.
            Run tail = runs[i];
            tail.length = pos + runs[i].length - at;
            runs[i].length = at - pos;
            runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
            return i + 1;
        }
        pos += runs[i].length;
    }
    return runs.size();
}

void eraseRange(std::vector<Run>& runs, std::int32_t from, std::int32_t length) {
    if (length <= 0) return;
    // The front is split first: the second split lies further on and inserts behind `a`, so `a`
    // stays right.
    const std::size_t a = splitAt(runs, from);
    const std::size_t b = splitAt(runs, from + length);
    runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(a), runs.begin() + static_cast<std::ptrdiff_t>(b));
}

// In place: every edit tidies, and a second list cost an allocation each.
void tidy(std::vector<Run>& runs) {
    // `out` counts the runs kept so far. Empty runs are dropped before the comparison, so the runs
    // around one can meet: A3, B0, A2 becomes A5.
    std::size_t out = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        Run& r = runs[i];
        if (r.length <= 0) continue;
        if (out > 0 && runs[out - 1].SameAttrs(r))
            runs[out - 1].length += r.length;
        else if (out++ != i)
            runs[out - 1] = std::move(r);
    }
    runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(out), runs.end());
}

// The runs [i0, i1] widened by one neighbour each side, so that equal
// neighbours can merge.
void widen(const std::vector<Run>& runs, std::size_t& i0, std::size_t& i1, std::int32_t& start) {
    // `start` is the text position of run i0 and has to move with it, or positions relative to the
    // slice would be off.
    if (i0 > 0) start -= runs[--i0].length;
    if (i1 + 1 < runs.size()) ++i1;
}

// Whether text inserted at `at` may take run `j` (the run before it when
// `before`, else the one after) as it is: always, unless the run is a
// hyperlink's and the text does not land between two characters of it.
bool JoinsHyperlink(const std::vector<Run>& runs, std::size_t j, std::int32_t at, bool before) {
    auto link = runs[j].overrides.find(kTextAttrHyperlink);
    if (link == runs[j].overrides.end()) return true;
    // Text that joins the run after it stands in front of that run's first character, so it is not
    // inside the link.
    if (!before) return false;
    std::int32_t total = 0;
    for (const auto& r : runs) total += r.length;
    // With nothing after the insertion point, the text lands at the link's end, not within it.
    if (at >= total) return false;
    // The link may go on in a run with another style or other overrides, so the link values are
    // compared, not the runs.
    const auto& after = runs[RunAt(runs, at, nullptr)].overrides;
    auto other = after.find(kTextAttrHyperlink);
    return other != after.end() && other->second == link->second;
}

std::vector<Run> slice(const std::vector<Run>& runs, std::size_t i0, std::size_t i1) {
    // i1 is inclusive, hence the + 1; both indices must name existing runs.
    return {runs.begin() + static_cast<std::ptrdiff_t>(i0), runs.begin() + static_cast<std::ptrdiff_t>(i1) + 1};
}

// Whether two run lists hold the same attributes in the same order, lengths aside.
bool sameAttrs(const std::vector<Run>& a, const std::vector<Run>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Run& x, const Run& y) { return x.SameAttrs(y); });
}

// One recorded change of a story. It holds the Delta and looks the story up by UID at each undo or
// redo, instead of keeping a pointer that could outlive the object; a story that cannot be found
// is passed over. The overload taking a story is the one Commit uses to make the change the first
// time.
class StoryEdit : public Journal::Edit {
public:
    explicit StoryEdit(StoryImpl::Delta d) : fDelta(std::move(d)) {}
    void Undo(IDataBase* db, UID uid) override {
        if (auto* s = text::StoryOf(db, uid)) s->Apply(fDelta, false);
    }
    void Redo(IDataBase* db, UID uid) override {
        if (auto* s = text::StoryOf(db, uid)) Redo(*s);
    }
    void Redo(StoryImpl& story) const { story.Apply(fDelta, true); }

private:
    StoryImpl::Delta fDelta;
};

}  // namespace

// ---- story ----

StoryImpl::StoryImpl(Boss* boss) : CPMUnknown<ITextModel>(boss) {}
StoryImpl::~StoryImpl() = default;

char16_t StoryImpl::GetChar(std::int32_t index) const {
    // Outside the text the result is 0, so callers may look one unit past the end.
    return index >= 0 && index < fText.Length() ? fText.At(index) : u'\0';
}

std::u16string StoryImpl::GetText(std::int32_t start, std::int32_t length) const { return fText.Substr(start, length); }

// A carriage return belongs to the paragraph it ends. In "ab\rcd\r", index 2 gives start 0 and
// length 3, and index 4 gives start 3 and length 3. An index beyond the text counts as its last
// unit.
std::int32_t StoryImpl::GetParagraphStart(std::int32_t index, std::int32_t* length) const {
    index = std::clamp(index, 0, std::max(TotalLength() - 1, 0));
    const std::int32_t start = fText.FindBack(kTextChar_CR, index) + 1;
    if (length) *length = std::min(fText.Find(kTextChar_CR, index) + 1, TotalLength()) - start;
    return start;
}

AttrValue StoryImpl::GetAttribute(std::int32_t index, std::uint32_t attr) const {
    // A story without runs has nothing to resolve, so the default attributes answer.
    if (fParaRuns.empty() || fCharRuns.empty()) return DefaultTextAttributes().count(attr) ? DefaultTextAttributes().at(attr) : AttrValue{};
    return Resolve(DB(), fParaRuns[ParaRunAt(index, nullptr)], fCharRuns[CharRunAt(index, nullptr)], attr);
}

UID StoryImpl::GetParaStyleUID(std::int32_t index, std::int32_t* runEnd) const {
    if (fParaRuns.empty()) return kInvalidUID;
    std::int32_t start = 0;
    const std::size_t i = ParaRunAt(index, &start);
    // A story position, not a length. It is left unset when there are no runs.
    if (runEnd) *runEnd = start + fParaRuns[i].length;
    return fParaRuns[i].style;
}

UID StoryImpl::GetCharStyleUID(std::int32_t index) const {
    return fCharRuns.empty() ? kInvalidUID : fCharRuns[CharRunAt(index, nullptr)].style;
}

AttrMap StoryImpl::GetParaOverrides(std::int32_t index) const {
    return fParaRuns.empty() ? AttrMap{} : fParaRuns[ParaRunAt(index, nullptr)].overrides;
}

AttrMap StoryImpl::GetCharOverrides(std::int32_t index) const {
    return fCharRuns.empty() ? AttrMap{} : fCharRuns[CharRunAt(index, nullptr)].overrides;
}

namespace {
// From the run holding `start` (`first`, starting at `pos`).
std::vector<TextRun> runsIn(const std::vector<Run>& runs, std::size_t first, std::int32_t pos, std::int32_t start,
                            std::int32_t end) {
    std::vector<TextRun> out;
    for (std::size_t i = first; i < runs.size(); ++i) {
        const Run& r = runs[i];
        // Each run is cut to the range: runs 0–5 and 5–9 asked for 3–7 give 3–5 and 5–7.
        const std::int32_t a = std::max(pos, start), b = std::min(pos + r.length, end);
        // An empty range still yields the run holding `start`, with length 0, so its attributes
        // can be read. At the very end of the text no run holds it and the list is empty.
        if (a < b || (start == end && pos <= start && start < pos + r.length))
            out.push_back({a, std::max(b - a, 0), r.style, r.overrides});
        pos += r.length;
        if (pos >= end && !(start == end && pos <= start)) break;
    }
    return out;
}
}  // namespace

std::vector<TextRun> StoryImpl::GetParaRuns(std::int32_t start, std::int32_t end) const {
    std::int32_t pos = 0;
    const std::size_t first = ParaRunAt(start, &pos);
    return runsIn(fParaRuns, first, pos, start, end);
}
std::vector<TextRun> StoryImpl::GetCharRuns(std::int32_t start, std::int32_t end) const {
    std::int32_t pos = 0;
    const std::size_t first = CharRunAt(start, &pos);
    return runsIn(fCharRuns, first, pos, start, end);
}

std::vector<UID> StoryImpl::GetOwnedItems(std::int32_t start, std::int32_t length) const {
    std::vector<UID> out;
    // Anchors are in text order, so the walk starts at the first one in range and stops at the
    // first beyond it.
    for (std::size_t i = FirstAnchorAt(start); i < fAnchors.size() && fAnchors[i].index < start + length; ++i)
        if (fAnchors[i].kind == kInlineAnchor) out.push_back(fAnchors[i].object);
    return out;
}

// Gives -1 for an unknown object or a missing marker. Marks are kept in place order, so the first
// of each kind met is the first in the text.
std::int32_t StoryImpl::GetAnchorIndex(UID object, bool endMarker) const {
    const Marks* marks = FollowMoves(object);
    if (!marks) return -1;
    std::int32_t first = -1, end = -1;
    for (const Mark& m : *marks) {
        const Anchor& a = fAnchors[m.place];
        if (a.kind == kElementEnd) {
            if (end < 0) end = a.index;
        } else if (first < 0) {
            first = a.index;
            if (a.kind != kElementStart) end = a.index;  // inline items and tables have one anchor
        }
    }
    return endMarker ? end : first;
}

// Brings an object's marks up to date when they are asked for, so that an edit need not touch the
// marks of all later anchors. Each mark remembers how many moves it has seen and replays the rest:
// a move from 4 by +2 leaves place 3 alone and turns 4 into 6.
StoryImpl::Marks* StoryImpl::FollowMoves(UID object) const {
    const auto found = fAnchorsByObject.find(object.Get());
    if (found == fAnchorsByObject.end()) return nullptr;
    const std::uint64_t now = fMovesBefore + fMoves.size();
    for (Mark& m : found->second) {
        for (std::uint64_t k = m.moves; k < now; ++k) {
            // Move numbers keep counting after the log is emptied; subtracting fMovesBefore turns
            // one into a position in the log. Marks must therefore not be older than fMovesBefore,
            // which IndexPlaces ensures by remaking them.
            const Move& move = fMoves[static_cast<std::size_t>(k - fMovesBefore)];
            if (m.place >= move.from)
                m.place = static_cast<std::uint32_t>(static_cast<std::int64_t>(m.place) + move.by);
        }
        m.moves = now;
    }
    return &found->second;
}

void StoryImpl::IndexPlaces() {
    // The count is raised before the log is cleared, so numbering goes on and the marks made below
    // start with no moves to replay.
    fMovesBefore += fMoves.size();
    fMoves.clear();
    fAnchorsByObject.clear();
    for (std::size_t i = 0; i < fAnchors.size(); ++i)
        fAnchorsByObject[fAnchors[i].object.Get()].push_back({static_cast<std::uint32_t>(i), fMovesBefore});
}

std::vector<UID> StoryImpl::GetElementsIn(std::int32_t start, std::int32_t end) const {
    std::vector<UID> out;
    // An element counts by its start marker alone; one that began before `start` is left out even
    // if it reaches into the range.
    for (std::size_t i = FirstAnchorAt(start); i < fAnchors.size() && fAnchors[i].index < end; ++i)
        if (fAnchors[i].kind == kElementStart) out.push_back(fAnchors[i].object);
    return out;
}

// Needs anchors sorted by index. The result is the number of anchors when none stands at or after
// `index`.
std::size_t StoryImpl::FirstAnchorAt(std::int32_t index) const {
    return static_cast<std::size_t>(
        std::lower_bound(fAnchors.begin(), fAnchors.end(), index,
                         [](const Anchor& a, std::int32_t i) { return a.index < i; }) -
        fAnchors.begin());
}

void StoryImpl::IndexAllAnchors() {
    IndexPlaces();
    // Markers pair and nest unless a file says otherwise.
    std::vector<UID> open;
    // fNested selects the method in InnermostElementBefore: the tree there is valid for properly
    // nested markers only. Start A, start B, end A clears it.
    fNested = true;
    for (const auto& a : fAnchors) {
        if (a.kind == kElementStart) open.push_back(a.object);
        if (a.kind != kElementEnd) continue;
        if (open.empty() || open.back() != a.object) {
            fNested = false;
            break;
        }
        open.pop_back();
    }
    if (!open.empty()) fNested = false;
    // A capacity of 0 makes the next UpdateDepth rebuild the whole tree.
    fDepthCap = fDepthBuilt = fDepthFrom = 0;
    fDepthSum.clear();
    fDepthMaxSuffix.clear();
}

namespace {
// A quarter of the minimum leaves room to add marker sums to it without overflow, while it still
// loses against a real suffix.
constexpr std::int32_t kNoSuffix = INT32_MIN / 4;  // an empty place: no suffix at all
std::int32_t depthStep(std::uint8_t kind) { return kind == kElementStart ? 1 : kind == kElementEnd ? -1 : 0; }
}  // namespace

// Keeps a binary tree in two arrays: node 1 is the root, node k has children 2k and 2k + 1, and
// the leaves start at fDepthCap, one per anchor. A node holds the sum of its markers' steps and
// the largest sum of a suffix. Only leaves from fDepthFrom on, and the nodes above them, are
// computed again.
void StoryImpl::UpdateDepth() const {
    const std::size_t n = fAnchors.size();
    if (fDepthCap < n || fDepthCap == 0) {
        fDepthCap = 16;
        while (fDepthCap < n) fDepthCap *= 2;
        fDepthSum.assign(2 * fDepthCap, 0);
        fDepthMaxSuffix.assign(2 * fDepthCap, kNoSuffix);
        fDepthBuilt = 0;
        fDepthFrom = 0;
    }
    // After anchors were removed, the old leaves beyond n must be emptied as well, so the range
    // runs to the larger of the two counts.
    const std::size_t hi = std::max(n, fDepthBuilt);
    if (fDepthFrom >= hi) {
        fDepthFrom = fDepthBuilt = n;
        return;
    }
    for (std::size_t i = fDepthFrom; i < hi; ++i) {
        const std::int32_t d = i < n ? depthStep(fAnchors[i].kind) : 0;
        fDepthSum[fDepthCap + i] = d;
        fDepthMaxSuffix[fDepthCap + i] = i < n ? d : kNoSuffix;
    }
    // Goes up a level at a time, covering just the parents of the changed leaves; children are
    // finished before the nodes that read them.
    for (std::size_t lo = (fDepthCap + fDepthFrom) / 2, up = (fDepthCap + hi - 1) / 2; lo >= 1; lo /= 2, up /= 2) {
        for (std::size_t k = lo; k <= up; ++k) {
            fDepthSum[k] = fDepthSum[2 * k] + fDepthSum[2 * k + 1];
            // The best suffix lies in the right half or takes all of it plus a suffix of the left.
            // For a start marker followed by an end marker that is max(-1, -1 + 1) = 0: nothing
            // left open.
            fDepthMaxSuffix[k] = std::max(fDepthMaxSuffix[2 * k + 1], fDepthSum[2 * k + 1] + fDepthMaxSuffix[2 * k]);
        }
        if (lo == 1) break;
    }
    fDepthFrom = fDepthBuilt = n;
}

UID StoryImpl::InnermostElementBefore(std::int32_t index) const {
    // Counts the anchors before `index`; a marker standing at `index` itself has no effect.
    const std::size_t k = FirstAnchorAt(index);
    // Markers that cross cannot be matched by depth, so the open elements are tracked one by one
    // from the story's start, and an end marker closes its own object wherever it is in the list.
    if (!fNested) {
        std::vector<UID> open;
        for (std::size_t i = 0; i < k; ++i) {
            if (fAnchors[i].kind == kElementStart) open.push_back(fAnchors[i].object);
            if (fAnchors[i].kind == kElementEnd) std::erase(open, fAnchors[i].object);
        }
        return open.empty() ? kInvalidUID : open.back();
    }
    if (k == 0) return kInvalidUID;
    UpdateDepth();
    // The last place before k from which the markers up to k open more
    // than they close: walking back, the first start marker not closed.
    std::int32_t acc = 0;
    // `acc` is the sum of the nodes already passed on the right, so the right child must be
    // searched first. For the markers start 1, start 2, end 2 it goes to -1, then 0 at start 2,
    // and start 1 lifts it to 1: that is the open one.
    auto find = [&](auto&& self, std::size_t node, std::size_t l, std::size_t r) -> std::ptrdiff_t {
        if (l >= k) return -1;
        if (r <= k) {
            // No suffix of this node brings the total above 0, so no open start marker is in it
            // and the whole node is skipped.
            if (acc + fDepthMaxSuffix[node] <= 0) {
                acc += fDepthSum[node];
                return -1;
            }
            if (r - l == 1) return static_cast<std::ptrdiff_t>(l);
        }
        const std::size_t mid = (l + r) / 2;
        const std::ptrdiff_t right = self(self, 2 * node + 1, mid, r);
        return right >= 0 ? right : self(self, 2 * node, l, mid);
    };
    const std::ptrdiff_t p = find(find, 1, 0, fDepthCap);
    if (p < 0 || fAnchors[static_cast<std::size_t>(p)].kind != kElementStart) return kInvalidUID;
    return fAnchors[static_cast<std::size_t>(p)].object;
}

// Gives a story without text its one carriage return and one run of each kind, the state that
// Replace relies on. It goes through Commit like other edits and can be undone.
void StoryImpl::Initialize(UID paraStyle, UID frameList) {
    Delta d;
    d.newText = u"\r";
    d.newPara = {Run{1, paraStyle, {}}};
    d.newChar = {Run{1, kInvalidUID, {}}};
    d.props = true;
    d.oldProps = fProps;
    d.newProps = fProps;
    d.newProps.frameList = frameList;
    Commit(std::move(d));
}

void StoryImpl::SetProps(const StoryProps& props) {
    if (props == fProps) return;
    Delta d;
    d.paraIndex = d.charIndex = 0;
    d.props = true;
    d.oldProps = fProps;
    d.newProps = props;
    Commit(std::move(d));
}

// Anchor indices in the piece are relative to its start; Replace adds the insertion point back.
Piece StoryImpl::Extract(std::int32_t start, std::int32_t length) const {
    Piece p;
    p.text = fText.Substr(start, length);
    for (const auto& r : GetParaRuns(start, start + length)) p.paraRuns.push_back({r.length, r.style, r.overrides});
    for (const auto& r : GetCharRuns(start, start + length)) p.charRuns.push_back({r.length, r.style, r.overrides});
    for (std::size_t i = FirstAnchorAt(start); i < fAnchors.size() && fAnchors[i].index < start + length; ++i)
        p.anchors.push_back({fAnchors[i].index - start, fAnchors[i].object, fAnchors[i].kind});
    return p;
}

// Works out a complete Delta against the unchanged story; nothing is altered until Commit. Both
// run lists are handled on small copies around the edit, with positions relative to `ws`, the text
// position where the copy begins.
void StoryImpl::Replace(std::int32_t start, std::int32_t length, const Piece& piece) {
    const std::int32_t total = TotalLength();
    // The final carriage return stays: nothing is inserted after it or removes it.
    start = std::clamp(start, 0, std::max(total - 1, 0));
    // With 6 units, start 9 and length 2 become start 5 and length 0, so the piece goes in before
    // the last carriage return.
    length = std::clamp(length, 0, std::max(total - 1 - start, 0));
    const auto m = static_cast<std::int32_t>(piece.text.size());
    if (length == 0 && m == 0) return;
    Delta d;
    d.pos = start;
    d.oldText = fText.Substr(start, length);
    d.newText = piece.text;
    // Removed anchors are kept with their old indices, so an undo can put them back.
    for (std::size_t i = FirstAnchorAt(start); i < fAnchors.size() && fAnchors[i].index < start + length; ++i)
        d.oldAnchors.push_back(fAnchors[i]);
    // Anchors that do not fall on the piece's own text are dropped.
    for (const auto& a : piece.anchors)
        if (a.index >= 0 && a.index < m) d.newAnchors.push_back({a.index + start, a.object, a.kind});

    // The text after the change, read without making it.
    auto newAt = [&](std::int32_t k) -> char16_t {
        if (k < start) return fText.At(k);
        if (k < start + m) return piece.text[static_cast<std::size_t>(k - start)];
        // With start 4, length 2 and m 3, new index 7 is old index 6.
        return fText.At(k - m + length);
    };
    auto newFindCR = [&](std::int32_t k) -> std::int32_t {
        for (; k < start + m; ++k)
            if (newAt(k) == kTextChar_CR) return k;
        // Beyond the inserted text the old buffer is searched, and the index found is shifted into
        // the new numbering.
        return fText.Find(kTextChar_CR, k - m + length) + m - length;
    };

    // Character runs: the inserted text joins the character before it,
    // except at a paragraph start, where it joins the one after it.
    {
        std::int32_t ws = 0, hiStart = 0;
        // Starts one character early, because the text may have to join the run before it.
        std::size_t i0 = CharRunAt(start > 0 ? start - 1 : 0, &ws);
        std::size_t i1 = CharRunAt(start + length, &hiStart);
        widen(fCharRuns, i0, i1, ws);
        std::vector<Run> local = slice(fCharRuns, i0, i1);
        eraseRange(local, start - ws, length);
        // Runs that come with the piece are used as they are; their lengths have to add up to its
        // text or the runs no longer cover the story.
        if (!piece.charRuns.empty()) {
            const std::size_t at = splitAt(local, start - ws);
            local.insert(local.begin() + static_cast<std::ptrdiff_t>(at), piece.charRuns.begin(), piece.charRuns.end());
        } else if (m > 0) {
            const bool joinBefore = start > 0 && fText.At(start - 1) != kTextChar_CR;
            // The range is already erased from the copy, so `start - ws` is the first character
            // after it and one less is the last before it.
            const std::size_t j = RunAt(local, joinBefore ? start - ws - 1 : start - ws, nullptr);
            if (!JoinsHyperlink(local, j, start - ws, joinBefore)) {
                // Text at a hyperlink's edge stays out of it.
                Run plain = local[j];
                plain.overrides.erase(kTextAttrHyperlink);
                plain.length = m;
                local.insert(local.begin() + static_cast<std::ptrdiff_t>(splitAt(local, start - ws)), std::move(plain));
            } else {
                local[j].length += m;
            }
        }
        tidy(local);
        // Old and new runs both cover the widened range from i0, so that Apply can swap one for
        // the other in either direction.
        d.charIndex = static_cast<std::int32_t>(i0);
        d.oldChar = slice(fCharRuns, i0, i1);
        d.newChar = std::move(local);
    }
    // Paragraph runs: inserted text joins the paragraph it lands in; a run
    // boundary left inside a paragraph moves to its end (the first
    // paragraph's attributes win).
    {
        // Boundaries can end up inside a paragraph only when a carriage return goes or the piece
        // brings its own paragraph runs; plain typing skips the search.
        const bool normalize = d.oldText.find(kTextChar_CR) != std::u16string::npos || !piece.paraRuns.empty();
        std::int32_t ws = 0;
        std::size_t i0 = ParaRunAt(start, &ws);
        std::int32_t hi = start + length;
        if (normalize) hi = newFindCR(start + m) - m + length;  // the old index of the paragraph's end
        // The copy has to reach the end of the joined paragraph, since the loop below takes length
        // from the runs up to there.
        std::size_t i1 = ParaRunAt(std::min(hi, total - 1), nullptr);
        widen(fParaRuns, i0, i1, ws);
        std::vector<Run> local = slice(fParaRuns, i0, i1);
        eraseRange(local, start - ws, length);
        if (!piece.paraRuns.empty()) {
            const std::size_t at = splitAt(local, start - ws);
            local.insert(local.begin() + static_cast<std::ptrdiff_t>(at), piece.paraRuns.begin(), piece.paraRuns.end());
        } else if (m > 0) {
            // The final carriage return stays, so a unit always follows the insertion point, and
            // its run is that of the paragraph the text lands in.
            local[RunAt(local, start - ws, nullptr)].length += m;
        }
        if (normalize) {
            std::int32_t pos = ws;
            for (std::size_t k = 0; k + 1 < local.size(); ++k) {
                pos += local[k].length;
                if (local[k].length == 0 || newAt(pos - 1) == kTextChar_CR) continue;
                // The run is stretched to the paragraph's end at the expense of those after it.
                // Removing the first return of "ab\rcd\r", with runs 3 and 3, leaves 2 and 3;
                // position 2 follows a "b", the target is 5, and one run of 5 remains.
                const std::int32_t target = newFindCR(pos) + 1;
                while (pos < target && k + 1 < local.size()) {
                    const std::int32_t take = std::min(local[k + 1].length, target - pos);
                    local[k].length += take;
                    local[k + 1].length -= take;
                    pos += take;
                    if (local[k + 1].length == 0) local.erase(local.begin() + static_cast<std::ptrdiff_t>(k) + 1);
                }
            }
        }
        tidy(local);
        d.paraIndex = static_cast<std::int32_t>(i0);
        d.oldPara = slice(fParaRuns, i0, i1);
        d.newPara = std::move(local);
    }
    Commit(std::move(d));
}

// Shared path of attribute changes for both kinds of run. `change` is called on copies of the runs
// in the range and must leave their lengths alone. Paragraph changes are extended to whole
// paragraphs first.
void StoryImpl::EditRunsImpl(bool paragraph, std::int32_t start, std::int32_t end,
                             const std::function<void(Run&)>& change) {
    std::vector<Run>& runs = paragraph ? fParaRuns : fCharRuns;
    const std::int32_t total = TotalLength();
    if (runs.empty() || total == 0) return;
    start = std::clamp(start, 0, total);
    end = std::clamp(end, start, total);
    if (paragraph) {
        std::int32_t len = 0;
        // The new start waits in `s` because the end is still computed from the old one. In
        // "ab\rcd\r" the range 1–4 becomes 0–6, and an empty range takes in the paragraph it
        // stands in.
        const std::int32_t s = GetParagraphStart(start);
        GetParagraphStart(std::max(start, end - 1), &len);
        end = GetParagraphStart(std::max(start, end - 1)) + len;
        start = s;
    }
    if (start >= end) return;
    std::int32_t ws = 0;
    RunStarts& index = paragraph ? fParaStarts : fCharStarts;
    std::size_t i0 = index.At(runs, start, &ws);
    std::size_t i1 = index.At(runs, end - 1, nullptr);
    widen(runs, i0, i1, ws);
    std::vector<Run> local = slice(runs, i0, i1);
    // Splitting at both ends confines the change to the range; tidy then joins the pieces again
    // where nothing differs.
    const std::size_t a = splitAt(local, start - ws);
    const std::size_t b = splitAt(local, end - ws);
    for (std::size_t k = a; k < b; ++k) change(local[k]);
    tidy(local);
    // A change without effect stops here, so it leaves no undo step and no new version.
    if (local == slice(runs, i0, i1)) return;
    Delta d;
    d.pos = start;
    // There is no text in this Delta, so Apply needs styledEnd to know how far lines are affected.
    d.styledEnd = end;
    if (paragraph) {
        d.paraIndex = static_cast<std::int32_t>(i0);
        d.oldPara = slice(runs, i0, i1);
        d.newPara = std::move(local);
        d.charIndex = 0;
    } else {
        d.charIndex = static_cast<std::int32_t>(i0);
        d.oldChar = slice(runs, i0, i1);
        d.newChar = std::move(local);
        d.paraIndex = 0;
    }
    Commit(std::move(d));
}

// The single way from a Delta to the story. The first application runs through the same Apply as a
// later redo, so both give the same result.
void StoryImpl::Commit(Delta d) {
    Journal::WillChange(fBoss);
    // Journaled before applying, which marks the database modified: the
    // entry keeps the flag from before, which an abort puts back.
    auto edit = Journal::MakeEdit<StoryEdit>(std::move(d));
    Journal::NoteEdit(DB(), fBoss->fUID, edit);
    edit->Redo(*this);
}

namespace {
// Versions are unique across stories, so a story made again never repeats one.
std::uint64_t sVersions = 0;
}  // namespace

void StoryImpl::NoteEdit(std::uint64_t before, const TextEdit& edit) const {
    // Enough for the edits between two reads of a table; older ones are
    // read afresh from the text.
    constexpr std::size_t kKept = 512;
    // When 512 entries are held, the older 256 go at once, so the cost of erasing is spread over
    // many edits.
    if (fEdits.size() >= kKept) fEdits.erase(fEdits.begin(), fEdits.begin() + kKept / 2);
    // The caller must have raised fVersion already: the entry leads from `before` to the current
    // version.
    fEdits.push_back(edit);
    fEdits.back().before = before;
    fEdits.back().after = fVersion;
}

// True with an empty list means the reader is up to date. False means the version is too old or
// unknown, and the reader has to start afresh from the text.
bool StoryImpl::EditsSince(std::uint64_t version, std::vector<TextEdit>& out) const {
    out.clear();
    if (version == fVersion) return true;
    // Versions only grow, so entries are sorted by `before`. Apply may note two entries with the
    // same `before`; the search stops at the first, so both are passed on.
    auto it = std::lower_bound(fEdits.begin(), fEdits.end(), version,
                               [](const TextEdit& e, std::uint64_t v) { return e.before < v; });
    if (it == fEdits.end() || it->before != version) return false;
    out.assign(it, fEdits.end());
    return true;
}

// Makes or takes back a Delta by exchanging its old and new sides. The story must be in the state
// the Delta was computed from, or reached again by undoing in order, since positions and run
// indices are not checked. Text goes first, then anchors, runs and properties; the composition is
// told last, when it can read the new state.
void StoryImpl::Apply(const Delta& d, bool forward) {
    ModelChanges::Note();
    const std::uint64_t before = fVersion;
    // An undo also takes a fresh number, so no reader mistakes the restored text for one it has
    // already seen.
    fVersion = ++sVersions;
    const std::u16string& from = forward ? d.oldText : d.newText;
    const std::u16string& to = forward ? d.newText : d.oldText;
    const auto n = static_cast<std::int32_t>(from.size()), m = static_cast<std::int32_t>(to.size());
    {
        TextEdit edit;
        edit.pos = d.pos;
        auto isMark = [](char16_t ch) { return ch >= kTextChar_Table && ch <= kTextChar_TableEnd; };
        if (n || m) {
            edit.removed = n;
            edit.inserted = m;
            edit.tableMarks =
                std::any_of(from.begin(), from.end(), isMark) || std::any_of(to.begin(), to.end(), isMark);
            // A paragraph break changes the attributes of the text after it.
            if (from.find(kTextChar_CR) != std::u16string::npos || to.find(kTextChar_CR) != std::u16string::npos) {
                // The text change is noted by itself; a second entry between the same versions
                // then reports the restyling from d.pos on.
                NoteEdit(before, edit);
                edit = TextEdit{0, 0, d.pos, -1, 0, true, false};
            }
        } else {
            // Runs alone: the runs taken out start at or before pos and cover
            // as much text as those put in.
            std::int32_t extent = 0;
            for (const Run& r : d.oldPara) extent += r.length;
            std::int32_t chars = 0;
            for (const Run& r : d.oldChar) chars += r.length;
            edit.removed = edit.inserted = std::max(extent, chars);
            edit.restyled = true;
        }
        NoteEdit(before, edit);
    }
    bool breaks = false;
    if (n || m) {
        fText.Replace(d.pos, n, to);
        auto lo = std::lower_bound(fAnchors.begin(), fAnchors.end(), d.pos,
                                   [](const Anchor& a, std::int32_t i) { return a.index < i; });
        auto hi = std::lower_bound(lo, fAnchors.end(), d.pos + n, [](const Anchor& a, std::int32_t i) { return a.index < i; });
        // Anchors from the end of the removed range on move with their text: 3 units put in for 1
        // shift them by 2. An anchor exactly at an insertion point is shifted too.
        fAnchors.Shift(static_cast<std::size_t>(hi - fAnchors.begin()), m - n);
        const auto& add = forward ? d.newAnchors : d.oldAnchors;
        if (lo != hi || !add.empty()) {
            const auto first = static_cast<std::uint32_t>(lo - fAnchors.begin());
            const auto removed = static_cast<std::uint32_t>(hi - lo), added = static_cast<std::uint32_t>(add.size());
            // The depth tree is stale from the first place touched; an earlier mark is kept if it
            // lies further left.
            fDepthFrom = std::min<std::size_t>(fDepthFrom, first);
            for (auto it = lo; it != hi; ++it) {
                const UID object = it->object;
                // Marks have to be brought up to date before the comparison by place, and dropped
                // before Splice, while places still match the iterators.
                Marks* marks = FollowMoves(object);
                if (!marks) continue;
                const auto place = static_cast<std::uint32_t>(it - fAnchors.begin());
                std::erase_if(*marks, [place](const Mark& mark) { return mark.place == place; });
                if (marks->empty()) fAnchorsByObject.erase(object.Get());
            }
            const auto after = static_cast<std::uint32_t>(hi - fAnchors.begin());
            fAnchors.Splice(first, after, add);
            // Places shift only when the count changes. `after` is the old place of the first
            // anchor kept behind the gap; the removed ones before it have no marks any more.
            if (added != removed)
                fMoves.push_back({after, static_cast<std::int32_t>(added) - static_cast<std::int32_t>(removed)});
            const std::uint64_t now = fMovesBefore + fMoves.size();
            for (std::uint32_t k = 0; k < added; ++k) {
                Marks* known = FollowMoves(add[k].object);
                Marks& marks = known ? *known : fAnchorsByObject[add[k].object.Get()];
                // `now` includes the move just logged, so a new mark is not shifted by it a second
                // time.
                const Mark mark{first + k, now};
                // Inserted by place, the order in which GetAnchorIndex expects marks.
                marks.insert(std::lower_bound(marks.begin(), marks.end(), mark,
                                              [](const Mark& a, const Mark& b) { return a.place < b.place; }),
                             mark);
            }
            // Once the log is as long as the anchors, the places are taken
            // afresh: reading it back costs no more than that.
            if (fMoves.size() > std::max<std::size_t>(256, fAnchors.size())) IndexPlaces();
        }
        // A paragraph break changes the attributes of the text after it.
        breaks = from.find(kTextChar_CR) != std::u16string::npos || to.find(kTextChar_CR) != std::u16string::npos;
    }
    // Replaces the runs at `index` by the other side of the Delta. With 3 out and 1 in, one is
    // assigned and two are erased.
    auto swap = [forward](std::vector<Run>& runs, std::int32_t index, const std::vector<Run>& oldRuns,
                          const std::vector<Run>& newRuns) {
        const auto& out = forward ? oldRuns : newRuns;
        const auto& in = forward ? newRuns : oldRuns;
        if (out.empty() && in.empty()) return;
        // Runs that stay in number are assigned in place: no run after them moves.
        const auto at = runs.begin() + index;
        const auto common = static_cast<std::ptrdiff_t>(std::min(out.size(), in.size()));
        std::copy(in.begin(), in.begin() + common, at);
        if (out.size() > in.size())
            runs.erase(at + common, at + static_cast<std::ptrdiff_t>(out.size()));
        else
            runs.insert(at + common, in.begin() + common, in.end());
    };
    swap(fParaRuns, d.paraIndex, d.oldPara, d.newPara);
    swap(fCharRuns, d.charIndex, d.oldChar, d.newChar);
    // Starts before the first exchanged run still hold, so only later ones are computed again.
    if (!d.oldPara.empty() || !d.newPara.empty()) fParaStarts.From(static_cast<std::size_t>(d.paraIndex));
    if (!d.oldChar.empty() || !d.newChar.empty()) fCharStarts.From(static_cast<std::size_t>(d.charIndex));
    if (d.props) fProps = forward ? d.newProps : d.oldProps;
    // A change of frames affects lines anywhere in the story, so all of them are dropped, not just
    // those after an edit.
    if (d.props) {
        DamageFrames();
    } else if (fComp) {
        // Lines that start after what changed are laid out as before: up to
        // the paragraph's end when its attributes may have changed.
        std::int32_t changedTo = d.pos + m;
        if (!n && !m) changedTo = std::max(changedTo, d.styledEnd);
        // The text is already replaced, so this finds the end of the paragraph as it is now. Runs
        // that differ in length alone do not count as changed attributes.
        if (breaks || !sameAttrs(d.oldPara, d.newPara)) changedTo = std::max(changedTo, fText.Find(kTextChar_CR, d.pos + m));
        fComp->TextEdited(d.pos, n, m, changedTo);
    }
    if (IDataBase* db = DB()) db->SetModified(true);
}

namespace {

// Whether runs of one kind cover the text exactly, each with a length;
// paragraph runs also end at paragraph ends.
bool runsCover(const std::vector<Run>& runs, const std::u16string& text, bool paragraphs) {
    // A 64-bit sum, so that lengths read from a stream cannot wrap around.
    std::int64_t end = 0;
    for (const Run& r : runs) {
        if (r.length <= 0) return false;
        end += r.length;
        // Has to come before the next line, which uses `end` as an index into the text.
        if (end > static_cast<std::int64_t>(text.size())) return false;
        if (paragraphs && text[static_cast<std::size_t>(end - 1)] != kTextChar_CR) return false;
    }
    return end == static_cast<std::int64_t>(text.size());
}

// Start and end markers share one character, so the text alone cannot tell them apart; the
// anchor's kind does.
char16_t markerOf(std::uint8_t kind) {
    switch (kind) {
        case kElementStart:
        case kElementEnd:
            return kTextChar_ZeroSpaceNoBreak;
        case kInlineAnchor:
            return kTextChar_ObjectReplacementCharacter;
        case kTableAnchor:
            return kTextChar_Table;
    }
    return 0;
}

// What every edit keeps true of a story, checked on what a stream brings:
// the text ends with its carriage return, the runs cover it, and each
// anchor stands on its own marker before that return, in text order.
bool wellFormed(const std::u16string& text, const std::vector<Run>& para, const std::vector<Run>& chars,
                const std::vector<Anchor>& anchors) {
    if (text.empty() || text.back() != kTextChar_CR || !runsCover(para, text, true) || !runsCover(chars, text, false))
        return false;
    std::int64_t previous = -1;
    for (const Anchor& a : anchors) {
        // Indices must rise strictly, which allows one anchor per character and keeps the binary
        // searches valid. Starting from -1 also refuses negative ones.
        if (a.index <= previous || a.index >= static_cast<std::int64_t>(text.size()) - 1 ||
            text[static_cast<std::size_t>(a.index)] != markerOf(a.kind))
            return false;
        previous = a.index;
    }
    return true;
}

}  // namespace

// The calls run in the same order both ways and so fix the stored layout: text, paragraph runs,
// character runs, anchors, then properties.
void StoryImpl::ReadWrite(IPMStream& s, ImplementationID) {
    std::u16string text = s.IsReading() ? std::u16string() : fText.Substr(0, fText.Length());
    XferText(s, text);
    XferRuns(s, fParaRuns);
    XferRuns(s, fCharRuns);
    if (s.IsReading()) {
        // Saving leaves them: a save must not refresh what it writes out.
        fParaStarts.From(0);
        fCharStarts.From(0);
    }
    std::vector<Anchor> anchors = s.IsReading() ? std::vector<Anchor>() : fAnchors.Copy();
    std::int32_t count = static_cast<std::int32_t>(anchors.size());
    // The sizes follow the three fields transferred per anchor below; a new field has to change
    // both places.
    s.XferCount(count, 4 + 4 + 1);
    if (s.IsReading()) anchors.assign(static_cast<std::size_t>(count), Anchor{});
    for (auto& a : anchors) {
        s.XferInt32(a.index);
        s.XferID(a.object);
        s.XferByte(a.kind);
    }
    s.XferID(fProps.frameList);
    s.XferID(fProps.element);
    s.XferInt32(fProps.locks);
    if (s.IsReading()) {
        // Checked only on a stream that is still good. A failure marks the stream, and the members
        // are filled all the same.
        if (s.IsGood() && !wellFormed(text, fParaRuns, fCharRuns, anchors)) s.SetBad();
        fAnchors.Assign(std::move(anchors));
        IndexAllAnchors();
        // The new content gets a version of its own and the old edits go, so EditsSince sends
        // older readers back to the text.
        fVersion = ++sVersions;
        fEdits.clear();
        fText = TextBuffer();
        fText.Replace(0, 0, text);
        fComp.reset();
    }
}

// The composition is made on first use. Until then the damage calls have no lines to trim.
Composition& StoryImpl::Comp() const {
    if (!fComp) fComp = std::make_unique<Composition>();
    return *fComp;
}

void StoryImpl::Damage(std::int32_t from) const {
    if (fComp) fComp->Trim(std::max(from, 0));
}

// Neither text nor attributes change here, so the version stays; the lines and the columns do not.
void StoryImpl::DamageFrames() const {
    if (!fComp) return;
    fComp->Trim(0);
    fComp->columnsStale = true;
}

// Gives readers of the edit list a new version and an entry at `index`, although text and runs
// stay as they are. No lines are trimmed here.
void StoryImpl::NoteResized(std::int32_t index) const {
    const std::uint64_t before = fVersion;
    fVersion = ++sVersions;
    NoteEdit(before, TextEdit{0, 0, index, 1, 1, true, false});
}

// For attributes that changed without an edit to the story's own runs: everything from `from` on
// is reported as restyled.
void StoryImpl::DamageText(std::int32_t from) const {
    const std::uint64_t before = fVersion;
    fVersion = ++sVersions;
    NoteEdit(before, TextEdit{0, 0, std::max(from, 0), -1, 0, true, false});
    // The edit is noted before this test, because readers of EditsSince must learn of it even when
    // nothing has been composed.
    if (!fComp) return;
    fComp->Trim(std::max(from, 0));
    fComp->kept.clear();
}

StoryImpl* StoryOf(IDataBase* db, UID story) {
    const Boss* boss = db ? db->GetBoss(story) : nullptr;
    // The class test is what makes the cast below valid: only a story's text model is a StoryImpl.
    if (!boss || boss->fClass != kTextStoryBoss) return nullptr;
    return static_cast<StoryImpl*>(model::Peek<ITextModel>(boss).get());  // the boss keeps it alive
}
StoryImpl* StoryOf(const UIDRef& story) { return text::StoryOf(story.GetDataBase(), story.GetUID()); }

// ---- story-level interfaces: locks and the story's XML element ----

namespace {

// Holds no data of its own: the locks are part of the story's properties, so setting them goes
// through SetProps and can be undone. Without a story, reading gives 0 and setting does nothing.
class StoryLockImpl : public CPMUnknown<IItemLockData> {
public:
    using CPMUnknown::CPMUnknown;
    // True when at least one of the bits asked for is set.
    bool IsLocked(std::int32_t locks) const override { return (GetLocks() & locks) != 0; }
    std::int32_t GetLocks() const override {
        auto* s = story();
        return s ? s->Props().locks : 0;
    }
    void SetLocks(std::int32_t locks) override {
        if (auto* s = story()) {
            StoryProps p = s->Props();
            p.locks = locks;
            s->SetProps(p);
        }
    }

private:
    StoryImpl* story() const { return text::StoryOf(fBoss->fDataBase, fBoss->fUID); }
};

}  // namespace

CREATE_PERSIST_PMINTERFACE(StoryImpl, textimpl::kTextModelImpl);
// Not persistent, since StoryImpl::ReadWrite already stores the locks.
CREATE_PMINTERFACE(StoryLockImpl, textimpl::kStoryLockImpl);

}  // namespace host::text

namespace host {

TextIterator::TextIterator(const ITextModel* model, std::int32_t position) {
    if (model) {
        // The iterator takes a reference of its own, so the model stays alive as long as it does.
        model->AddRef();
        fModel.reset(const_cast<ITextModel*>(model));
    }
    // Comes after fModel is set, because MoveTo clamps against its length.
    MoveTo(position);
}

bool TextIterator::IsEnd() const { return !fModel || fPosition >= fModel->TotalLength(); }

char32_t TextIterator::operator*() const {
    if (IsEnd()) return 0;
    const char16_t c = fModel->GetChar(fPosition);
    if (c >= 0xD800 && c <= 0xDBFF) {
        const char16_t d = fModel->GetChar(fPosition + 1);
        // Joins a surrogate pair: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. A half
        // without its partner is returned as it is.
        if (d >= 0xDC00 && d <= 0xDFFF) return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (d - 0xDC00);
    }
    return c;
}

TextIterator& TextIterator::operator++() {
    if (IsEnd()) return *this;
    // Steps over both units of a pair, so the loop does not stop at its second half.
    return *this += **this > 0xFFFF ? 2 : 1;
}

// Counts UTF-16 units, not characters, so a step may land inside a pair. Negative steps go back,
// and both ends are clamped.
TextIterator& TextIterator::operator+=(std::int32_t units) {
    MoveTo(fPosition + units);
    return *this;
}

void TextIterator::MoveTo(std::int32_t position) {
    fPosition = fModel ? std::clamp(position, 0, fModel->TotalLength()) : 0;
}

// Only the last run of a line leaves out its trailing part: widths 5, 5 and 3 with trailing 3 give
// 10 there and 13 elsewhere.
PMReal WaxRun::GetWidth(bool includeTrailing) const {
    PMReal w = 0;
    for (PMReal g : glyphWidths) w += g;
    if (includeTrailing || !lastOfLine) return w;
    // Trailing spaces hang outside the line; their widths come last.
    return w - trailing;
}
}  // namespace host
