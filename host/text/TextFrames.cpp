// Text frames: the multi-column item inside a frame, its columns, the
// story's frame list, inline items, and how they follow deletes and copies.
#include "host/BossImpl.h"
#include "host/FactoryList.h"
#include "host/ImplIDs.h"
#include "host/Layout.h"
#include "host/LayoutModel.h"
#include "host/Stream.h"
#include "host/table/Table.h"
#include "host/text/Composer.h"
#include "host/text/XML.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace host::text {

using model::Get;

namespace {

// Two lookups, frame list then story. A null result is normal when the list has no story or cannot
// be found, so callers test it before damaging anything.
StoryImpl* storyOfFrameList(IDataBase* db, UID frameList) {
    auto fl = Get<IFrameList>(db, frameList);
    return fl ? text::StoryOf(db, fl->GetStoryUID()) : nullptr;
}

// The order of a story's thread. The entries are columns, not whole frames: a frame with three
// columns takes three entries in a row, and code that needs frames maps them back with
// MultiColumnOf.
class FrameListImpl : public CPMUnknown<IFrameList> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetStoryUID() const override { return fStory; }
    int GetFrameCount() const override { return static_cast<int>(fFrames.size()); }
    // An index outside the list answers kInvalidUID, so callers may step past either end.
    UID GetNthFrameUID(int i) const override {
        return i >= 0 && i < GetFrameCount() ? fFrames[static_cast<std::size_t>(i)] : kInvalidUID;
    }
    int GetFrameIndex(UID column) const override {
        auto it = std::find(fFrames.begin(), fFrames.end(), column);
        return it == fFrames.end() ? -1 : static_cast<int>(it - fFrames.begin());
    }
    const std::vector<UID>& GetFrames() const override { return fFrames; }
    void SetStoryUID(UID story) override {
        // Setting the same value returns early, which avoids both a dirty mark and a needless
        // recomposition.
        if (story == fStory) return;
        // PreDirty comes before the field changes and damage() after it, so the story that is told
        // to recompose is the one just set.
        PreDirty();
        fStory = story;
        damage();
    }
    void SetFrames(const std::vector<UID>& columns) override {
        if (columns == fFrames) return;
        PreDirty();
        fFrames = columns;
        damage();
    }
    void ReadWrite(IPMStream& s, ImplementationID) override {
        s.XferID(fStory);
        s.XferUIDs(fFrames);
        // The damage must wait until both fields are read, because it finds the story through
        // fStory.
        if (s.IsReading()) damage();
    }

private:
    // Does nothing while fStory names no story, as in a new list whose story is not set yet.
    void damage() const {
        if (auto* st = text::StoryOf(fBoss->fDataBase, fStory)) st->DamageFrames();
    }
    UID fStory;
    std::vector<UID> fFrames;
};

// The text side of a frame. It stores its column settings and the link to its frame list; the
// columns and the spline come from the hierarchy, and the story is reached through the frame list.
class MultiColumnImpl : public CPMUnknown<IMultiColumnTextFrame> {
public:
    using CPMUnknown::CPMUnknown;
    std::int32_t GetTextFrameKind() const override { return kTextFrameKind; }
    const TextColumnSettings& GetColumnSettings() const override { return fSettings; }
    std::vector<UID> GetColumns() const override { return ColumnsOf(db(), fBoss->fUID); }
    UID GetFrameListUID() const override { return fFrameList; }
    UIDRef GetStoryRef() const override {
        auto fl = Get<IFrameList>(db(), fFrameList);
        return fl ? UIDRef(db(), fl->GetStoryUID()) : UIDRef::gNull;
    }
    UID GetSplineUID() const override {
        auto h = Get<IHierarchy>(db(), fBoss->fUID);
        return h ? h->GetParentUID() : kInvalidUID;
    }
    // The columns read in place: asked for each frame a story lays out.
    std::int32_t GetTextStart() const override {
        // The frame's text starts where its first column starts. A frame without columns answers
        // 0, the same as a frame at the start of the story, so 0 alone does not prove that it
        // shows text.
        auto h = Get<IHierarchy>(db(), fBoss->fUID);
        if (!h || h->GetChildren().empty()) return 0;
        auto c = Get<ITextFrameColumn>(db(), h->GetChildren().front());
        return c ? c->GetTextStart() : 0;
    }
    std::int32_t GetTextSpan() const override {
        auto h = Get<IHierarchy>(db(), fBoss->fUID);
        if (!h) return 0;
        std::int32_t span = 0;
        // By index: a column's span composes the story.
        for (std::size_t i = 0; i < h->GetChildren().size(); ++i)
            if (auto c = Get<ITextFrameColumn>(db(), h->GetChildren()[i])) span += c->GetTextSpan();
        return span;
    }
    UID GetPreviousFrame() const override { return neighbour(-1); }
    UID GetNextFrame() const override { return neighbour(+1); }
    bool IsLastFrame() const override { return !GetNextFrame().IsValid(); }
    // Answers the text index nearest to a pasteboard point, or -1 when there is no story or no
    // composed line in this frame. The point first goes into the spline's inner space, the space
    // in which ColumnRect measures.
    std::int32_t HitTest(const PMPoint& pasteboard) const override {
        auto* story = StoryOf(GetStoryRef());
        if (!story) return -1;
        PMPoint p = pasteboard;
        Geometry::TransformPasteboardPointToInner(UIDRef(db(), GetSplineUID()), p);
        // The nearest column of this frame that shows text, then its nearest line.
        const auto& lines = story->GetWaxLines();
        // Points into the story's own line vector, so nothing between here and its last use may
        // recompose the story.
        const WaxLine* best = nullptr;
        PMReal bestDist = 0;
        for (UID col : GetColumns()) {
            const PMRect r = ColumnRect(db(), col);
            // Zero between the column's left and right edges, otherwise the distance to the nearer
            // edge.
            const PMReal dx = p.x < r.left ? r.left - p.x : (p.x > r.right ? p.x - r.right : 0);
            for (const auto& line : lines) {
                if (line.column != col) continue;
                const PMReal top = r.top + line.top, bottom = top + line.height;
                const PMReal dy = p.y < top ? top - p.y : (p.y >= bottom ? p.y - bottom : 0);
                const PMReal d = dx * 1e6 + dy;
                // The strict comparison keeps the earlier line on a tie, as for a point exactly on
                // the edge shared by two lines.
                if (!best || d < bestDist) {
                    best = &line;
                    bestDist = d;
                }
            }
        }
        if (!best) return -1;
        const PMRect r = ColumnRect(db(), best->column);
        PMReal x = r.left + best->x;
        // The index grows by one for each glyph width, so this relies on a run having one width
        // per text unit.
        std::int32_t index = best->textStart;
        for (const auto& run : best->runs) {
            for (std::size_t k = 0; k < run.glyphWidths.size(); ++k, ++index) {
                // The middle of a glyph decides the side. With two glyphs of width 10 from x = 0,
                // a point at 4 answers the first index and a point at 5 the second.
                if (p.x < x + run.glyphWidths[k] / 2) return index;
                x += run.glyphWidths[k];
            }
        }
        // Past the last character: before the line's break, if it has one.
        const char16_t last = story->GetChar(best->textStart + best->span - 1);
        // A line from 100 with span 12 answers 111 when it ends in CR or LF, so the caret stays on
        // that line, and 112 otherwise.
        return best->textStart + best->span - (last == kTextChar_CR || last == kTextChar_LF ? 1 : 0);
    }
    void SetColumnSettings(const TextColumnSettings& settings) override {
        if (settings == fSettings) return;
        PreDirty();
        fSettings = settings;
        // New settings move or resize the columns that ColumnRect derives, so the lines composed
        // for the old widths no longer hold.
        if (auto* s = storyOfFrameList(db(), fFrameList)) s->DamageFrames();
    }
    void SetFrameListUID(UID frameList) override { change(this, fFrameList, frameList); }
    // Reading and writing share these calls, so their order is the stored layout. The columns are
    // not stored here, since they are the hierarchy's children.
    void ReadWrite(IPMStream& s, ImplementationID) override {
        s.XferInt32(fSettings.count);
        s.XferReal(fSettings.gutter);
        s.XferReal(fSettings.fixedWidth);
        s.XferRect(fSettings.insets);
        s.XferBool(fSettings.ignoreWrap);
        s.XferID(fFrameList);
        // Needs fFrameList, the last field read, to find the story.
        if (s.IsReading())
            if (auto* st = storyOfFrameList(db(), fFrameList)) st->DamageFrames();
    }

private:
    IDataBase* db() const { return fBoss->fDataBase; }
    // The columns read in place: asked for each frame a story lays out.
    UID neighbour(int step) const {
        auto fl = Get<IFrameList>(db(), fFrameList);
        auto h = Get<IHierarchy>(db(), fBoss->fUID);
        // A frame without columns has no place in the thread, and front() and back() below need at
        // least one.
        if (!fl || !h || h->GetChildren().empty()) return kInvalidUID;
        const std::vector<UID>& cols = h->GetChildren();
        // Steps out from the frame's own edge: back from its first column, forward from its last.
        // In a list a, b, c, d, a frame holding b and c looks at index 0 (a) before it and index 3
        // (d) after it.
        const int at = fl->GetFrameIndex(step < 0 ? cols.front() : cols.back()) + step;
        return at >= 0 && at < fl->GetFrameCount() ? MultiColumnOf(db(), fl->GetNthFrameUID(at)) : kInvalidUID;
    }
    TextColumnSettings fSettings;
    UID fFrameList;
};

// A column stores nothing of its own. Its frame is its hierarchy parent, the story comes through
// that frame, and its text range comes from the story's composition.
class ColumnImpl : public CPMUnknown<ITextFrameColumn> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetMultiColumnUID() const override {
        auto h = Get<IHierarchy>(db(), fBoss->fUID);
        return h ? h->GetParentUID() : kInvalidUID;
    }
    UIDRef GetFrameListRef() const override {
        auto mc = Get<IMultiColumnTextFrame>(db(), GetMultiColumnUID());
        return mc ? UIDRef(db(), mc->GetFrameListUID()) : UIDRef::gNull;
    }
    UIDRef GetStoryRef() const override {
        auto mc = Get<IMultiColumnTextFrame>(db(), GetMultiColumnUID());
        return mc ? mc->GetStoryRef() : UIDRef::gNull;
    }
    std::int32_t GetTextStart() const override {
        std::int32_t start = 0, span = 0;
        auto* story = StoryOf(GetStoryRef());
        // ColumnText fills both start and span when it finds the column. When it fails the answer
        // is 0, so read the span too before treating this as a real position.
        return story && story->ColumnText(fBoss->fUID, &start, &span) ? start : 0;
    }
    std::int32_t GetTextSpan() const override {
        std::int32_t start = 0, span = 0;
        auto* story = StoryOf(GetStoryRef());
        return story && story->ColumnText(fBoss->fUID, &start, &span) ? span : 0;
    }
    std::int32_t GetFirstDamagedIndex() const override {
        auto* story = StoryOf(GetStoryRef());
        if (!story) return -1;
        const std::int32_t damage = story->GetFirstDamagedIndex();
        if (damage < 0) return -1;
        // Without composing: damage at or before this column's end as composed.
        return damage <= story->ComposedColumnEnd(fBoss->fUID) ? damage : -1;
    }
    PMRect GetColumnRect() const override { return ColumnRect(db(), fBoss->fUID); }

private:
    IDataBase* db() const { return fBoss->fDataBase; }
};

// Links an inline item to its story. The text index is not stored but looked up from the anchor at
// each call, so there is no number here to correct when text before the anchor changes.
class InlineDataImpl : public CPMUnknown<IInlineData> {
public:
    using CPMUnknown::CPMUnknown;
    UIDRef GetStoryRef() const override { return fStory.IsValid() ? UIDRef(fBoss->fDataBase, fStory) : UIDRef::gNull; }
    std::int32_t GetTextIndex() const override {
        auto* s = text::StoryOf(fBoss->fDataBase, fStory);
        // The story finds the anchor by this item's own UID; -1 also covers an item whose story
        // cannot be found.
        return s ? s->GetAnchorIndex(fBoss->fUID, false) : -1;
    }
    void SetStoryUID(UID story) override { change(this, fStory, story); }
    void ReadWrite(IPMStream& s, ImplementationID) override { s.XferID(fStory); }

private:
    UID fStory;
};

// A view over the IInlineData on the same boss, with no state of its own. Without that interface
// it answers a null story and index -1.
class OwnedItemImpl : public CPMUnknown<IOwnedItem> {
public:
    using CPMUnknown::CPMUnknown;
    UIDRef GetOwnerRef() const override { return UIDRef::gNull; }
    UIDRef GetStoryRef() const override {
        InterfacePtr<IInlineData> d(this, kInlineDataIID);
        return d ? d->GetStoryRef() : UIDRef::gNull;
    }
    std::int32_t GetTextIndex() const override {
        InterfacePtr<IInlineData> d(this, kInlineDataIID);
        return d ? d->GetTextIndex() : -1;
    }
};

// Where the composer set the anchor: the origin sits on the baseline.
class InlineTransformImpl : public CPMUnknown<ITransform> {
public:
    using CPMUnknown::CPMUnknown;
    PMMatrix GetInnerToParentMatrix() const override {
        InterfacePtr<IInlineData> d(this, kInlineDataIID);
        auto* story = d ? StoryOf(d->GetStoryRef()) : nullptr;
        const std::int32_t index = d ? d->GetTextIndex() : -1;
        const int line = story && index >= 0 ? story->FindWaxLine(index) : -1;
        // No story, no anchor or no composed line for the index leaves the item without a place,
        // and it gets a default matrix.
        if (line < 0) return {};
        const WaxLine& l = story->GetWaxLines()[static_cast<std::size_t>(line)];
        // A table part's line spans its cells' text but lays none of it;
        // an anchor on a line its cell cuts off has no place, as in overset text.
        if (l.table.IsValid()) {
            PMMatrix m;
            return CellAnchorMatrix(fBoss->fDataBase, l, index, m) ? m : PMMatrix();
        }
        PMReal x = 0;
        std::int32_t at = l.textStart;
        for (const auto& run : l.runs)
            for (PMReal w : run.glyphWidths) {
                // The comparison comes before the step, so x holds the widths in front of the
                // anchor. With widths 5, 7 and 6 and the anchor on the third, x is 12. The shift
                // applies first, in the line's own space, then the line's matrix.
                if (at++ == index) return PMMatrix::Translation(x, 0).Then(story->GetWaxLineMatrix(line));
                x += w;
            }
        // Reached when the anchor belongs to the line but none of its glyph widths; the item then
        // sits at the line's origin.
        return story->GetWaxLineMatrix(line);
    }
    // Ignored on purpose: the position follows from the text, so moving an inline item means
    // changing the text around it.
    void SetInnerToParentMatrix(const PMMatrix&) override {}
};

class FrameLockImpl : public CPMUnknown<IItemLockData> {
public:
    using CPMUnknown::CPMUnknown;
    // True when at least one of the asked bits is set: with locks 4, asking for 6 answers true and
    // asking for 2 false.
    bool IsLocked(std::int32_t locks) const override { return (fLocks & locks) != 0; }
    std::int32_t GetLocks() const override { return fLocks; }
    void SetLocks(std::int32_t locks) override { change(this, fLocks, locks); }
    void ReadWrite(IPMStream& s, ImplementationID) override { s.XferInt32(fLocks); }

private:
    std::int32_t fLocks = 0;
};

// ---- deletes and copies ----

void beforeDelete(IDataBase* db, UID uid) {
    const ClassID cls = db->GetClass(uid);
    // Runs while the object still exists, because the steps below read its children and its frame
    // list.
    if (cls == kMultiColumnItemBoss) {
        auto mc = Get<IMultiColumnTextFrame>(db, uid);
        auto fl = mc ? Get<IFrameList>(db, mc->GetFrameListUID()) : InterfacePtr<IFrameList>();
        if (!fl) return;
        // A copy, since SetFrames compares the new list with the stored one to see whether
        // anything changed.
        std::vector<UID> frames = fl->GetFrames();
        // Takes out this frame's columns and keeps the others in order: a, b, c without b becomes
        // a, c. The story keeps its text, which flows through the columns left; it goes only when
        // none remain.
        for (UID col : ColumnsOf(db, uid)) std::erase(frames, col);
        if (frames.empty())
            DeleteStory(db, fl->GetStoryUID());  // its last frame goes
        else
            fl->SetFrames(frames);
        return;
    }
    if (LayoutUtils::IsPageItem(UIDRef(db, uid))) {
        // An item tagged in the XML structure loses its element here, so no element is left
        // referring to a deleted item.
        InterfacePtr<IXMLReferenceData> ref(UIDRef(db, uid), kXMLReferenceDataIID);
        if (ref && ref->GetReference().IsValid()) RemoveElement(db, ref->GetReference().fUID, false);
    }
}

void afterCopy(IDataBase* src, IDataBase* dst, const std::map<UID, UID>& copies) {
    // Copied text frames, by the frame list they came from.
    std::map<UID, std::vector<UID>> byList;
    // The map holds every copied object, and the multi-column items among them are picked out by
    // class. Grouping by source list shows which copies belonged to one thread.
    for (auto [from, to] : copies)
        if (src->GetClass(from) == kMultiColumnItemBoss)
            if (auto mc = Get<IMultiColumnTextFrame>(src, from)) byList[mc->GetFrameListUID()].push_back(from);
    for (auto& [list, mcs] : byList) {
        auto fl = Get<IFrameList>(src, list);
        auto* story = fl ? text::StoryOf(src, fl->GetStoryUID()) : nullptr;
        if (!story) continue;
        // A set, because the columns of one frame all lead to the same multi-column item and must
        // count once.
        std::set<UID> mcsOfList;
        for (UID col : fl->GetFrames()) mcsOfList.insert(MultiColumnOf(src, col));
        // When all three frames of a thread are copied, the copies form one new thread with one
        // story. When two of the three are copied, each gets a story of its own.
        const bool whole = mcsOfList.size() == mcs.size();
        auto attach = [&](const std::vector<UID>& originals, std::int32_t start, std::int32_t length) {
            UID newList;
            UID newStory = NewStory(dst, &newList);
            std::vector<UID> cols;
            // Walks the source list rather than the originals, so the new list keeps thread order
            // whatever order the UIDs have.
            for (UID col : fl->GetFrames())
                if (std::find(originals.begin(), originals.end(), MultiColumnOf(src, col)) != originals.end())
                    cols.push_back(copies.at(col));
            // Columns, frame links and then text: the new story already has its frames when the
            // text arrives. The copies map must hold each column of a copied frame, or at()
            // throws.
            Get<IFrameList>(dst, newList)->SetFrames(cols);
            for (UID mc : originals) Get<IMultiColumnTextFrame>(dst, copies.at(mc))->SetFrameListUID(newList);
            // Tagged text stays tagged in the copy, as the copied frame's text.
            if (length > 0) CopyText(*story, start, length, *text::StoryOf(dst, newStory), 0, true);
        };
        if (whole) {
            // The range stops before the story's last character: a total length of 50 copies 49
            // characters, from 0 to 48.
            attach(mcs, 0, story->TotalLength() - 1);
        } else {
            // A part of a thread: each copy takes the text its frame shows.
            for (UID mc : mcs) {
                auto m = Get<IMultiColumnTextFrame>(src, mc);
                const std::int32_t start = m->GetTextStart();
                // The last frame's span can take in the story's last character, which is left out
                // here too. With start 40, span 10 and a total of 50, end is 49 and 9 characters
                // are copied. A frame showing no text gets an empty story.
                const std::int32_t end = std::min(start + m->GetTextSpan(), story->TotalLength() - 1);
                attach({mc}, start, end - start);
            }
        }
    }
}

}  // namespace

// Finds where an anchor inside a table cell sits, as a matrix to the pasteboard. It searches the
// table part drawn on line `l`, then that cell's lines. On false, `m` is left as it was.
bool CellAnchorMatrix(IDataBase* db, const WaxLine& l, std::int32_t index, PMMatrix& m) {
    auto model = Get<ITableModel>(db, l.table);
    auto layout = Get<ITableLayout>(db, l.table);
    if (!model || !layout) return false;
    const GridAddress cell = model->GetCellAtIndex(index);
    if (!cell.IsValid()) return false;
    for (int part = 0; part < layout->GetPartCount(); ++part) {
        auto frame = Get<ITableFrame>(db, layout->GetNthFrame(part));
        // A table can be split into several parts; the one belonging to this line is the part
        // whose text index equals the line's start.
        if (!frame || frame->GetTextIndex() != l.textStart) continue;
        PMPoint origin;
        PMRect area;
        std::vector<WaxLine> lines;
        if (!frame->GetCellLines(cell, &origin, &lines) || !frame->GetCellArea(cell, &area)) return false;
        // The cell's lines run on past its area when its text does not fit;
        // the part shows only those above its bottom inset.
        const PMReal bottom = area.bottom - model->GetCellAttribute(cell, kCellAttrInsetBottom).number;
        for (const WaxLine& cl : lines) {
            if (index < cl.textStart || index >= cl.textStart + cl.span) continue;
            // The small tolerance absorbs rounding. With bottom at 100 and the origin at 80, a
            // line with top 10 and height 10 ends at 100 and shows; with height 11 it ends at 101
            // and has no place.
            if (origin.y + cl.top + cl.height > bottom + 1e-6) return false;
            PMReal x = cl.x;
            for (const auto& run : cl.runs)
                for (std::size_t g = 0; g < run.glyphWidths.size(); ++g) {
                    // Adds the widths before the anchor: in a run from 20, index 22 adds the first
                    // two. The break leaves just this run, but a run that starts at or after the
                    // index adds nothing.
                    if (run.textStart + static_cast<std::int32_t>(g) >= index) break;
                    x += run.glyphWidths[g];
                }
            m = PMMatrix::Translation(origin.x + x, origin.y + cl.baseline).Then(frame->GetInnerToPasteboard());
            return true;
        }
        // The right part was found but none of the cell's lines there holds the index, so the
        // other parts are not tried.
        return false;
    }
    return false;
}

std::vector<UID> ColumnsOf(IDataBase* db, UID multiColumn) {
    auto h = Get<IHierarchy>(db, multiColumn);
    return h ? h->GetChildren() : std::vector<UID>{};
}

// Accepts a multi-column item, one of its columns or the frame around it. A column moves up to its
// parent and goes round again, while a frame looks among its children. The depth limit ends the
// walk even if the parents do not lead to an answer.
UID MultiColumnOf(IDataBase* db, UID object) {
    for (int depth = 0; object.IsValid() && depth < 4; ++depth) {
        const Boss* boss = db->GetBoss(object);
        if (!boss) break;
        const ClassID cls = boss->fClass;
        if (cls == kMultiColumnItemBoss) return object;
        auto h = model::Peek<IHierarchy>(boss);
        if (!h) break;
        if (cls == kFrameItemBoss) {
            object = h->GetParentUID();
            continue;
        }
        // A frame: its multi-column child.
        for (UID child : h->GetChildren())
            if (db->GetClass(child) == kMultiColumnItemBoss) return child;
        break;
    }
    return kInvalidUID;
}

// The column's rectangle in the inner space of the spline, worked out from the frame's bounds at
// each call. It is empty when the column is not inside a frame with geometry.
PMRect ColumnRect(IDataBase* db, UID column) {
    auto ch = Get<IHierarchy>(db, column);
    const Boss* mcBoss = ch ? db->GetBoss(ch->GetParentUID()) : nullptr;
    auto mc = Get<IMultiColumnTextFrame>(mcBoss);
    auto mh = Get<IHierarchy>(mcBoss);
    auto g = mh ? Get<IGeometry>(db, mh->GetParentUID()) : InterfacePtr<IGeometry>();
    if (!mc || !g) return {};
    const TextColumnSettings& s = mc->GetColumnSettings();
    const PMRect b = g->GetBoundingBox();
    // At least 1, since n divides the width below.
    const int n = std::max(mh->GetChildCount(), 1);
    const int k = std::max(mh->GetChildIndex(column), 0);
    const PMReal inner = b.Width() - s.insets.left - s.insets.right;
    // A fixed width is used as it is, even if the columns then run past the frame. Otherwise, 320
    // wide with side insets of 10, three columns and a gutter of 15 gives (300 - 30) / 3 = 90, and
    // the second column starts 115 from the left edge. Too narrow a frame gives width 0, not less.
    const PMReal width = s.fixedWidth > 0 ? s.fixedWidth : std::max((inner - (n - 1) * s.gutter) / n, 0.0);
    const PMReal left = b.left + s.insets.left + k * (width + s.gutter);
    // The bottom is held at or below the top inset, so insets taller than the frame give height 0
    // rather than a negative one.
    return {left, b.top + s.insets.top, left + width, std::max(b.bottom - s.insets.bottom, b.top + s.insets.top)};
}

using namespace textimpl;
// The persistent form goes with the classes that have a ReadWrite; the others derive their answers
// and have nothing to store.
CREATE_PERSIST_PMINTERFACE(FrameListImpl, kFrameListImpl);
CREATE_PERSIST_PMINTERFACE(MultiColumnImpl, kMultiColumnImpl);
CREATE_PMINTERFACE(ColumnImpl, kColumnImpl);
CREATE_PERSIST_PMINTERFACE(InlineDataImpl, kInlineDataImpl);
CREATE_PMINTERFACE(OwnedItemImpl, kOwnedItemImpl);
CREATE_PMINTERFACE(InlineTransformImpl, kInlineTransformImpl);
CREATE_PERSIST_PMINTERFACE(FrameLockImpl, kFrameLockImpl);

namespace {
InterfaceEntry frameEntry(PMIID iid, std::uint32_t impl) { return {iid, ImplementationID(impl)}; }
const InterfaceEntry kHierarchy{kHierarchyIID, ImplementationID(impl::kHierarchyImpl)};
// Lists which implementations make up each text object. A new interface on one of them needs its
// entry here as well as its CREATE line.
const BossRegistration sFrameClasses[] = {
    {kTextStoryBoss,
     "kTextStoryBoss",
     ClassID(),
     {frameEntry(kTextModelIID, kTextModelImpl), frameEntry(kItemLockDataIID, kStoryLockImpl),
      frameEntry(kXMLReferenceDataIID, kStoryXMLReferenceImpl), frameEntry(kTextModelCmdsIID, kTextModelCmdsImpl)}},
    {kFrameListBoss, "kFrameListBoss", ClassID(), {frameEntry(kFrameListIID, kFrameListImpl)}},
    {kMultiColumnItemBoss, "kMultiColumnItemBoss", ClassID(), {kHierarchy, frameEntry(kMultiColumnTextFrameIID, kMultiColumnImpl)}},
    {kFrameItemBoss, "kFrameItemBoss", ClassID(), {kHierarchy, frameEntry(kTextFrameColumnIID, kColumnImpl)}},
    {kInlineBoss,
     "kInlineBoss",
     ClassID(),
     {kHierarchy, frameEntry(kInlineDataIID, kInlineDataImpl), frameEntry(kOwnedItemIID, kOwnedItemImpl),
      frameEntry(kTransformIID, kInlineTransformImpl)}},
};
// The spline boss is not declared in the table above, so the frame lock is added to it separately.
// Stories have their own lock implementation, kStoryLockImpl.
const AddInRegistration sFrameLock(kSplineItemBoss, kItemLockDataIID, ImplementationID(kFrameLockImpl));
// The constructor of the static object below does the registration while the program's statics are
// set up, so nothing has to call it.
struct FrameHooks {
    FrameHooks() {
        // Hooks go by position: the first slot is left empty, then come the delete and copy hooks.
        model::AddHooks({nullptr, &beforeDelete, &afterCopy});
        auto& t = BossTable::instance();
        t.nameInterface(kTextModelIID, "ITextModel");
        t.nameInterface(kFrameListIID, "IFrameList");
        t.nameInterface(kTextFrameColumnIID, "ITextFrameColumn");
        t.nameInterface(kMultiColumnTextFrameIID, "IMultiColumnTextFrame");
        t.nameInterface(kInlineDataIID, "IInlineData");
        t.nameInterface(kOwnedItemIID, "IOwnedItem");
        t.nameInterface(kItemLockDataIID, "IItemLockData");
        t.nameInterface(kStyleTableIID, "IStyleTable");
        t.nameInterface(kStyleInfoIID, "IStyleInfo");
        t.nameInterface(kTextModelCmdsIID, "ITextModelCommands");
    }
} sFrameHooks;
}  // namespace

}  // namespace host::text

namespace host::TextUtils {

UID GetMultiColumnOf(const UIDRef& spline) {
    return spline.GetDataBase() ? text::MultiColumnOf(spline.GetDataBase(), spline.GetUID()) : kInvalidUID;
}

std::u16string PageNumberText(IDataBase* db, UID page) {
    if (!db || !page.IsValid()) return {};
    const UIDRef document = LayoutUtils::GetDocument(db);
    // A page found in the document's page list answers its own page string. A page outside it,
    // such as one on a master spread, falls through to the master's prefix, or to empty text
    // without a master.
    if (auto pages = InterfacePtr<IPageList>(document); pages && pages->GetPageIndex(page) >= 0)
        return pages->GetPageString(page, false).GetWideString().Units();
    auto h = model::Get<IHierarchy>(db, page);
    auto master = h ? model::Get<IMasterSpread>(db, h->GetSpreadUID()) : InterfacePtr<IMasterSpread>();
    return master ? master->GetPrefix().GetWideString().Units() : std::u16string();
}

UIDRef GetStoryOf(const UIDRef& frameOrColumn) {
    IDataBase* db = frameOrColumn.GetDataBase();
    if (!db) return UIDRef::gNull;
    // Works for a frame, a column or the multi-column item itself, since MultiColumnOf resolves
    // all three; anything else ends in a null reference.
    auto mc = model::Peek<IMultiColumnTextFrame>(db, text::MultiColumnOf(db, frameOrColumn.GetUID()));
    return mc ? mc->GetStoryRef() : UIDRef::gNull;
}

}  // namespace host::TextUtils
