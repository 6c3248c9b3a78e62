// The text model's private view, shared by the sources of host/text: the
// story's storage, its edits and its composition. Not for plug-in code.
#pragma once

#include "host/BossImpl.h"
#include "host/text/Text.h"

#include <algorithm>
#include <compare>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace host::text {

enum AnchorKind : std::uint8_t { kElementStart = 0, kElementEnd = 1, kInlineAnchor = 2, kTableAnchor = 3 };
struct Anchor {
    std::int32_t index = 0;
    UID object;
    std::uint8_t kind = kInlineAnchor;
    friend bool operator==(const Anchor&, const Anchor&) = default;
};

// The anchors of a story in text order. An edit moves every anchor after it:
// that move is kept pending for the anchors from one place on and worked
// into them as later edits pass over them, and anchors come and go at a gap
// kept at that place. Placing walks a story from its end back, edit by
// edit; each edit then costs the distance from the last, not the anchors
// after it. Read through here, an anchor has its index now.
class AnchorList {
public:
    std::size_t size() const { return fList.size() - fGap; }
    bool empty() const { return size() == 0; }
    Anchor operator[](std::size_t i) const {
        if (i < fFrom) return fList[i];
        Anchor a = fList[i + fGap];
        a.index += fBy;
        return a;
    }

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Anchor;
        using difference_type = std::ptrdiff_t;
        using reference = Anchor;
        struct pointer {
            Anchor a;
            const Anchor* operator->() const { return &a; }
        };
        const_iterator() = default;
        const_iterator(const AnchorList* list, std::size_t i) : fL(list), fI(i) {}
        Anchor operator*() const { return (*fL)[fI]; }
        pointer operator->() const { return {(*fL)[fI]}; }
        Anchor operator[](difference_type n) const { return (*fL)[fI + static_cast<std::size_t>(n)]; }
        const_iterator& operator++() { ++fI; return *this; }
        const_iterator operator++(int) { auto t = *this; ++fI; return t; }
        const_iterator& operator--() { --fI; return *this; }
        const_iterator operator--(int) { auto t = *this; --fI; return t; }
        const_iterator& operator+=(difference_type n) { fI = static_cast<std::size_t>(static_cast<difference_type>(fI) + n); return *this; }
        const_iterator& operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return static_cast<difference_type>(a.fI) - static_cast<difference_type>(b.fI);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.fI == b.fI; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.fI <=> b.fI; }

    private:
        const AnchorList* fL = nullptr;
        std::size_t fI = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    std::vector<Anchor> Copy() const { return {begin(), end()}; }

    // The story's mutations.
    // Moves every anchor from `place` on by `by` characters.
    void Shift(std::size_t place, std::int32_t by) {
        MoveBoundary(place);
        fBy += by;
    }
    // Puts `add` (indices as they are now) in the place of [lo, hi).
    void Splice(std::size_t lo, std::size_t hi, const std::vector<Anchor>& add) {
        MoveBoundary(hi);
        // [lo, hi) stand just before the gap: they join it.
        fGap += fFrom - lo;
        fFrom = lo;
        if (fGap < add.size()) {
            // Grow by half the list at least, so that adding stays amortised constant.
            const std::size_t grow = std::max(add.size() - fGap, fList.size() / 2 + 16);
            fList.insert(fList.begin() + static_cast<std::ptrdiff_t>(fFrom + fGap), grow, Anchor{});
            fGap += grow;
        }
        std::copy(add.begin(), add.end(), fList.begin() + static_cast<std::ptrdiff_t>(fFrom));
        fFrom += add.size();
        fGap -= add.size();
    }
    // The anchors a stream brings.
    void Assign(std::vector<Anchor> list) {
        fList = std::move(list);
        fFrom = fList.size();
        fGap = 0;
        fBy = 0;
    }

private:
    void MoveBoundary(std::size_t to) {
        to = std::min(to, size());
        if (fGap == 0 && fBy == 0) {
            fFrom = to;
            return;
        }
        // Anchors crossing the boundary cross the gap, and take on or give
        // up the pending move.
        for (std::size_t i = fFrom; i-- > to;) {
            Anchor a = fList[i];
            a.index -= fBy;
            fList[i + fGap] = a;
        }
        for (std::size_t i = fFrom; i < to; ++i) {
            Anchor a = fList[i + fGap];
            a.index += fBy;
            fList[i] = a;
        }
        fFrom = to;
        if (fFrom == size()) fBy = 0;
    }
    std::vector<Anchor> fList;  // the anchors before the gap, the gap, the rest
    std::size_t fFrom = 0;      // the gap's place: anchors from here on are stored fBy short of their index
    std::size_t fGap = 0;
    std::int32_t fBy = 0;
};

struct Run {
    std::int32_t length = 0;
    UID style;
    AttrMap overrides;
    bool SameAttrs(const Run& o) const { return style == o.style && overrides == o.overrides; }
    friend bool operator==(const Run&, const Run&) = default;
};

// A stretch of story content that travels: text, its runs and its anchors
// (indices relative to the stretch). Empty run lists: the inserted text
// takes the attributes of the text it joins.
struct Piece {
    std::u16string text;
    std::vector<Run> paraRuns, charRuns;
    std::vector<Anchor> anchors;
};

struct StoryProps {
    UID frameList;
    UID element;  // the story's XML element
    std::int32_t locks = 0;
    friend bool operator==(const StoryProps&, const StoryProps&) = default;
};

// UTF-16 text with a gap where the last edit was, so typing costs no copy
// of the rest of the story.
class TextBuffer {
public:
    std::int32_t Length() const { return static_cast<std::int32_t>(fBuf.size() - (fGapEnd - fGapStart)); }
    char16_t At(std::int32_t i) const {
        const std::size_t k = static_cast<std::size_t>(i);
        return k < fGapStart ? fBuf[k] : fBuf[k + (fGapEnd - fGapStart)];
    }
    std::u16string Substr(std::int32_t start, std::int32_t length) const;
    void Replace(std::int32_t start, std::int32_t length, std::u16string_view text);
    // First index >= from holding c; Length() when none.
    std::int32_t Find(char16_t c, std::int32_t from) const;
    // Last index < before holding c; -1 when none.
    std::int32_t FindBack(char16_t c, std::int32_t before) const;

private:
    void MoveGap(std::size_t to, std::size_t need);
    std::vector<char16_t> fBuf;
    std::size_t fGapStart = 0, fGapEnd = 0;
};

struct Composition;

// The story: ITextModel plus the mutations the commands make. Every
// mutation journals itself as an edit (never a copy of the story).
class StoryImpl : public CPMUnknown<ITextModel> {
public:
    explicit StoryImpl(Boss* boss);
    ~StoryImpl() override;

    // ITextModel
    std::int32_t TotalLength() const override { return fText.Length(); }
    char16_t GetChar(std::int32_t index) const override;
    std::u16string GetText(std::int32_t start, std::int32_t length) const override;
    UID GetFrameListUID() const override { return fProps.frameList; }
    std::int32_t GetParagraphStart(std::int32_t index, std::int32_t* length = nullptr) const override;
    AttrValue GetAttribute(std::int32_t index, std::uint32_t attr) const override;
    UID GetParaStyleUID(std::int32_t index, std::int32_t* runEnd) const override;
    UID GetCharStyleUID(std::int32_t index) const override;
    AttrMap GetParaOverrides(std::int32_t index) const override;
    AttrMap GetCharOverrides(std::int32_t index) const override;
    std::vector<TextRun> GetParaRuns(std::int32_t start, std::int32_t end) const override;
    std::vector<TextRun> GetCharRuns(std::int32_t start, std::int32_t end) const override;
    std::vector<UID> GetOwnedItems(std::int32_t start, std::int32_t length) const override;
    std::int32_t GetAnchorIndex(UID object, bool endMarker) const override;
    std::vector<UID> GetElementsIn(std::int32_t start, std::int32_t end) const override;
    std::int32_t GetFirstDamagedIndex() const override;
    void Recompose() const override;
    const std::vector<WaxLine>& GetWaxLines() const override;
    int FindWaxLine(std::int32_t index) const override;
    std::int32_t GetComposedEnd() const override;
    PMMatrix GetWaxLineMatrix(int line) const override;
    void ReadWrite(IPMStream& s, ImplementationID) override;

    // Mutations (commands only).
    // Replaces [start, start + length) by the piece.
    void Replace(std::int32_t start, std::int32_t length, const Piece& piece);
    void Insert(std::int32_t index, std::u16string_view text) { Replace(index, 0, Piece{std::u16string(text), {}, {}, {}}); }
    // A copy of [start, start + length) with runs and anchors.
    Piece Extract(std::int32_t start, std::int32_t length) const;
    // Changes the runs of paragraphs meeting [start, end) (paragraph runs),
    // or of [start, end) (character runs).
    template <class F>
    void EditRuns(bool paragraph, std::int32_t start, std::int32_t end, F&& change) {
        EditRunsImpl(paragraph, start, end, [&](Run& r) { change(r); });
    }
    const StoryProps& Props() const { return fProps; }
    void SetProps(const StoryProps& props);
    const AnchorList& Anchors() const { return fAnchors; }
    // The place in Anchors() of the first anchor at or after an index.
    std::size_t FirstAnchorAt(std::int32_t index) const;
    // The innermost element whose start marker stands before `index` and
    // whose end marker does not; kInvalidUID when none.
    UID InnermostElementBefore(std::int32_t index) const;
    const std::vector<Run>& ParaRuns() const { return fParaRuns; }
    const std::vector<Run>& CharRuns() const { return fCharRuns; }
    // Which run holds an index (the last run past the end), and its start:
    // found by halving over run starts kept beside the lists.
    std::size_t ParaRunAt(std::int32_t index, std::int32_t* runStart) const { return fParaStarts.At(fParaRuns, index, runStart); }
    std::size_t CharRunAt(std::int32_t index, std::int32_t* runStart) const { return fCharStarts.At(fCharRuns, index, runStart); }
    const TextBuffer& Buffer() const { return fText; }
    // Sets up a new story: its final carriage return in the default style.
    void Initialize(UID paraStyle, UID frameList);

    // Counts the story's changes (never stored): what is derived from its
    // text can tell whether it still holds.
    std::uint64_t Version() const { return fVersion; }
    // One change of the story as its version moved from `before` to `after`:
    // [pos, pos + removed) became `inserted` characters (their runs with
    // them). `restyled`: nothing moved, but the text's attributes changed in
    // [pos, pos + removed), or from pos on when removed < 0.
    struct TextEdit {
        std::uint64_t before = 0, after = 0;
        std::int32_t pos = 0, removed = 0, inserted = 0;
        bool restyled = false;
        bool tableMarks = false;  // table marks went out or came in
    };
    // The changes since `version`, in order (none when it is the version
    // now); false when they are no longer kept. What is derived from the
    // text follows them instead of reading it all again.
    bool EditsSince(std::uint64_t version, std::vector<TextEdit>& out) const;
    // An inline item at `index` changed size: noted as a restyle of that
    // character, so what is measured from the text there is measured again.
    void NoteResized(std::int32_t index) const;

    // Composition state, kept beside the story (never stored).
    Composition& Comp() const;
    // What a column shows, composing until it is done; false when the
    // column is not in the story's thread.
    bool ColumnText(UID column, std::int32_t* start, std::int32_t* span) const;
    // The end of what a column showed when last composed, without composing;
    // INT_MAX when its lines are not composed.
    std::int32_t ComposedColumnEnd(UID column) const;
    void Damage(std::int32_t from) const;
    // The same from the start, and the frames are compared again.
    void DamageFrames() const;
    // The same, and the text from there counts as changed (styles changed).
    void DamageText(std::int32_t from) const;

    // One journaled change of the story; applied forward or backward.
    struct Delta {
        std::int32_t pos = 0;
        std::u16string oldText, newText;
        std::vector<Anchor> oldAnchors, newAnchors;
        std::int32_t paraIndex = 0, charIndex = 0;
        std::vector<Run> oldPara, newPara, oldChar, newChar;
        bool props = false;
        StoryProps oldProps, newProps;
        std::int32_t styledEnd = 0;  // runs changed without text: [pos, styledEnd)
    };
    void Apply(const Delta& d, bool forward);

private:
    // Where each run of a list starts, made lazily: an edit at run k leaves
    // the starts before k as they are.
    struct RunStarts {
        std::vector<std::int32_t> starts;
        std::size_t valid = 0;
        std::size_t At(const std::vector<Run>& runs, std::int32_t index, std::int32_t* runStart);
        void From(std::size_t run) { valid = std::min(valid, run); }
    };
    mutable RunStarts fParaStarts, fCharStarts;
    void EditRunsImpl(bool paragraph, std::int32_t start, std::int32_t end, const std::function<void(Run&)>& change);
    void Commit(Delta d);
    IDataBase* DB() const { return fBoss->fDataBase; }

    TextBuffer fText;
    std::vector<Run> fParaRuns, fCharRuns;
    AnchorList fAnchors;
    // Each object's anchors (an element has two) as places in fAnchors, by
    // UID: marking text and walking elements ask for markers of one element
    // at a time, and a map made again after each edit cost the square. Text
    // edits leave the places as they are. Adding or removing anchors moves
    // the places after them: each such move is logged, and a place follows
    // the moves since it was last read when it is next read.
    struct Mark {
        std::uint32_t place = 0;
        std::uint64_t moves = 0;  // moves it has followed
    };
    using Marks = std::vector<Mark>;  // in text order
    struct Move {
        std::uint32_t from = 0;  // places from here on
        std::int32_t by = 0;
    };
    mutable std::unordered_map<std::uint32_t, Marks> fAnchorsByObject;
    std::vector<Move> fMoves;
    std::uint64_t fMovesBefore = 0;  // moves dropped from the log: every mark has followed them
    void IndexAllAnchors();
    void IndexPlaces();
    Marks* FollowMoves(UID object) const;
    // Element depth over the anchors in order (+1 a start marker, -1 an end
    // marker), as a tree of sums and greatest suffix sums: the element open
    // at a place is found without a walk from the story's start. Made again
    // lazily from the first anchor place an edit touched.
    mutable std::vector<std::int32_t> fDepthSum, fDepthMaxSuffix;
    mutable std::size_t fDepthCap = 0, fDepthBuilt = 0, fDepthFrom = 0;
    void UpdateDepth() const;
    // Whether the element markers pair and nest; a story read from a file
    // that does not answers by walking its markers.
    bool fNested = true;
    StoryProps fProps;
    mutable std::unique_ptr<Composition> fComp;
    mutable std::uint64_t fVersion = 0;
    // The last changes, for EditsSince.
    mutable std::vector<TextEdit> fEdits;
    void NoteEdit(std::uint64_t before, const TextEdit& edit) const;
};

// The story implementation of a story object; null for anything else.
StoryImpl* StoryOf(IDataBase* db, UID story);
StoryImpl* StoryOf(const UIDRef& story);

// Runs: which run holds an index, and its start.
std::size_t RunAt(const std::vector<Run>& runs, std::int32_t index, std::int32_t* runStart);
// Resolved attributes of a style object (its own attributes over the defaults).
const AttrMap& StyleAttributes(IDataBase* db, UID style);
AttrValue Resolve(IDataBase* db, const Run& para, const Run& chr, std::uint32_t attr);

// The composer: composes a story through its frame list (Composer.cpp).
void ComposeStory(const StoryImpl& story);
// Invalidates compositions of every story of a database (styles changed).
void DamageAllStories(IDataBase* db);

// XML structure (XMLStructure.cpp).
// The story's element, made under the root with the tag "Story" when it has none.
UID EnsureStoryElement(IDataBase* db, UID story);
UID FindOrCreateTag(IDataBase* db, const WideString& name);
// Deletes an element: its children move up to its parent; a text
// element's markers leave the story when asked.
void RemoveElement(IDataBase* db, UID element, bool removeMarkers);
// Text elements whose markers moved to another story follow them.
void RepointTextElements(IDataBase* db, const std::vector<Anchor>& anchors, UID story);

// Text commands (TextCmds.cpp).
// Copies [start, start + length) of one story into another at an index,
// with attributes and inline items (copied); XML elements are copied when
// asked, else their markers are left out. Answers the length inserted.
std::int32_t CopyText(const StoryImpl& src, std::int32_t start, std::int32_t length, StoryImpl& dst, std::int32_t at,
                      bool withElements);
// A new story with its frame list, in the document's default style.
UID NewStory(IDataBase* db, UID* frameList);
// Deletes a story, its frame list, its inline items and its elements.
void DeleteStory(IDataBase* db, UID story);
// Deletes [start, start + length) with what is anchored there; an element
// that loses one marker loses the other too.
void DeleteText(StoryImpl& story, std::int32_t start, std::int32_t length);

// Tables anchored in text (host/table).
// Deletes a table whose text left its story, with its elements.
void DeleteTableObject(IDataBase* db, UID table);
// Tables whose anchors moved to another story follow them.
void RepointTables(IDataBase* db, const std::vector<Anchor>& anchors, UID story);
// A copy of a table for another (or the same) story; kInvalidUID when its
// text does not lie whole in [start, start + length) of its story.
UID CopyTable(IDataBase* src, UID table, IDataBase* dst, UID story, std::int32_t start, std::int32_t length);
// Once a copied table's text stands in its story: the copy takes the copy of
// the original's element and elements like its cells', when the original's
// element was copied (`elements`: original to copy).
void TagCopiedTable(IDataBase* src, UID original, IDataBase* dst, UID copy, const std::map<UID, UID>& elements);
// Why an edit may not happen: a deletion that cuts a table's structure, an
// insertion of table marks inside a table or after its last cell; null when
// it may.
const char* CheckTableEdit(const StoryImpl& story, std::int32_t start, std::int32_t length, std::u16string_view inserted);

// Text frames (TextFrames.cpp).
std::vector<UID> ColumnsOf(IDataBase* db, UID multiColumn);
PMRect ColumnRect(IDataBase* db, UID column);
// The multi-column item of a frame, a multi-column item or a column.
UID MultiColumnOf(IDataBase* db, UID object);
// Where an anchor in a cell's text sits, `l` being the line of the table's
// part that spans it: on the cell's line in that part, in pasteboard space.
// False when the part does not show that line (the cell cuts its text off).
bool CellAnchorMatrix(IDataBase* db, const WaxLine& l, std::int32_t index, PMMatrix& m);

}  // namespace host::text
