// Look-ups the text model answers from kept indices: an object's markers,
// the element open at a place, anchors in a range, the table at a mark, the
// parent and place of a newly marked element, and styles by name. Each is
// checked against a walk over the story's anchors or the style lists, and
// after every random edit against a copy of the document saved and opened
// again, which builds its indices afresh from the file.
#include "TextFixture.h"
#include "TextState.h"

#include "host/Documents.h"
#include "host/Files.h"
#include "host/table/Table.h"
#include "host/text/TextPrivate.h"

#include <algorithm>
#include <map>
#include <random>

namespace hosttest {
namespace {

using text::Anchor;

// ---- the walks ----

std::int32_t walkAnchorIndex(const text::StoryImpl& s, UID object, bool endMarker) {
    // Both places are found in one pass, and the first match of each sort wins. With an element's
    // start at 3 and end at 9 the answer is 3 or, for endMarker, 9. An object with no anchor
    // leaves both at -1.
    std::int32_t first = -1, end = -1;
    for (const Anchor& a : s.Anchors()) {
        if (a.object != object) continue;
        if (a.kind == text::kElementEnd) {
            if (end < 0) end = a.index;
        } else if (first < 0) {
            first = a.index;
            // An inline or table anchor is a single marker, so it stands for both ends: one at 5
            // answers 5 whichever marker is asked for.
            if (a.kind != text::kElementStart) end = a.index;
        }
    }
    return endMarker ? end : first;
}

UID walkElementAt(const text::StoryImpl& s, std::int32_t index) {
    for (const Anchor& a : s.Anchors())
        if (a.index == index && a.kind == text::kElementStart) return a.object;
    // The stack holds the elements open at index, innermost last. An element whose markers stand
    // at 2 and 6 is the answer for 2 through 6 if nothing lies inside it, since the end marker
    // still counts as within; 7 is outside.
    std::vector<UID> open;
    for (const Anchor& a : s.Anchors()) {
        // Stopping here relies on the anchors being in ascending order of index, which
        // ExpectLookupsAgree asserts before it uses this walk.
        if (a.index > index) break;
        if (a.kind == text::kElementStart) open.push_back(a.object);
        // Erased by UID, not popped, so an element leaves the stack wherever it stands in it.
        if (a.kind == text::kElementEnd && a.index < index) std::erase(open, a.object);
    }
    // With nothing open, the place belongs to the story's own element, which may itself be
    // invalid.
    return open.empty() ? s.Props().element : open.back();
}

UID walkOpenAround(const text::StoryImpl& s, std::int32_t start, std::int32_t end) {
    // Finds the innermost element that encloses the whole range. Its start must lie before the
    // range and its end marker at or after end: markers at 2 and 9 enclose 3..9 but not 2..5,
    // because a start at the range's own start is not before it.
    std::vector<UID> open;
    for (const Anchor& a : s.Anchors()) {
        if (a.kind == text::kElementStart && a.index < start) open.push_back(a.object);
        if (a.kind == text::kElementEnd && a.index < end) std::erase(open, a.object);
    }
    // Unlike walkElementAt this does not fall back to the story's element, so MarkRandomly can
    // tell "nothing around" from "the story's element".
    return open.empty() ? kInvalidUID : open.back();
}

std::vector<UID> children(IDataBase* db, UID element) {
    std::vector<UID> out;
    // A UID without the element interface gives an empty list, as the loop tests the pointer
    // before each child.
    InterfacePtr<IIDXMLElement> e(UIDRef(db, element), kXMLElementIID);
    for (int i = 0; e && i < e->GetChildCount(); ++i) out.push_back(e->GetNthChild(i).fUID);
    return out;
}

// The story's anchor list against a plain vector doing what the list
// replaced: every anchor after an edit moved at once, anchors erased and
// inserted in place. Random edits with anchors taken out and put in,
// and now and then the whole list assigned, as a stream brings it.
TEST(AnchorListTest, AnswersAsAPlainVectorThroughRandomEdits) {
    // Ordering for lower_bound: it finds the first anchor at or after a place, so the two searches
    // below bound the half-open range pos..pos+removed.
    auto before = [](const Anchor& a, std::int32_t i) { return a.index < i; };
    for (unsigned seed = 0; seed < 40; ++seed) {
        std::mt19937 random(seed);
        // The upper bound is raised to lo when it falls below, since uniform_int_distribution
        // requires lo <= hi.
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, std::max(lo, hi))(random); };
        text::AnchorList list;
        std::vector<Anchor> plain;
        std::uint32_t objects = 0;
        for (int step = 0; step < 300; ++step) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step));
            // About one step in twenty replaces the list's contents with the same anchors, so
            // later edits also start from a freshly assigned list.
            if (pick(0, 19) == 0) {
                list.Assign(plain);
            } else {
                // The imagined text runs one to six characters past the last anchor: with that
                // anchor at 12, total is 13 to 18. Edits can thus fall behind every anchor.
                const int total = plain.empty() ? 10 : plain.back().index + 1 + pick(0, 5);
                const int pos = pick(0, total), removed = pick(0, std::min(20, total - pos)), inserted = pick(0, 20);
                // The same two bounds are searched in both containers before either changes, which
                // also puts the list's own iterators to the test.
                const auto lo = std::lower_bound(list.begin(), list.end(), pos, before);
                const auto hi = std::lower_bound(lo, list.end(), pos + removed, before);
                const auto plainLo = std::lower_bound(plain.begin(), plain.end(), pos, before);
                const auto plainHi = std::lower_bound(plainLo, plain.end(), pos + removed, before);
                const auto first = static_cast<std::size_t>(lo - list.begin()), after = static_cast<std::size_t>(hi - list.begin());
                ASSERT_EQ(first, static_cast<std::size_t>(plainLo - plain.begin()));
                ASSERT_EQ(after, static_cast<std::size_t>(plainHi - plain.begin()));
                // Only anchors behind the removed range move; those inside it are about to be
                // erased. With pos 10, removed 4 and inserted 6, an anchor at 14 goes to 16 and
                // one at 13 disappears.
                for (auto it = plainHi; it != plain.end(); ++it) it->index += inserted - removed;
                // Shift has to come before Splice: after counts entries as they stood before the
                // splice, and the anchors put in already carry their final places.
                list.Shift(after, inserted - removed);
                // Anchors on some of the inserted characters, in order.
                std::vector<Anchor> add;
                // New anchors get places pos to pos+inserted-1, and the shifted ones begin at
                // pos+inserted at the earliest, so the order stays strictly ascending. The counter
                // gives each one an object of its own.
                for (int i = 0; i < inserted; ++i)
                    if (pick(0, 2) == 0) add.push_back({pos + i, UID(++objects), static_cast<std::uint8_t>(pick(0, 3))});
                if (first != after || !add.empty()) {
                    // Changing the indices above did not move any entries, so plainLo and plainHi
                    // are still valid; erase then returns the spot where the new anchors belong.
                    plain.insert(plain.erase(plainLo, plainHi), add.begin(), add.end());
                    list.Splice(first, after, add);
                }
            }
            ASSERT_EQ(list.size(), plain.size());
            // The contents are read three ways, by Copy, by subscript and through iterators, and
            // each has to give the moved indices.
            ASSERT_EQ(list.Copy(), plain);
            for (std::size_t i = 0; i < plain.size(); ++i) {
                ASSERT_EQ(list[i], plain[i]) << "at " << i;
                ASSERT_EQ((list.begin() + static_cast<std::ptrdiff_t>(i))->index, plain[i].index) << "at " << i;
            }
        }
    }
}

// What the look-ups answer for given objects, places and ranges, and the
// children of every element, as text: the same questions put to a copy.
std::vector<std::string> lookups(IDataBase* db, UID story, const std::vector<UID>& objects,
                                 const std::vector<std::int32_t>& places,
                                 const std::vector<std::pair<std::int32_t, std::int32_t>>& ranges) {
    // Answers become lines of text so two documents can be compared by content. The same UIDs are
    // put to either database, which works because a saved copy is asked about the story and its
    // objects under their old UIDs.
    std::vector<std::string> out;
    InterfacePtr<ITextModel> model(UIDRef(db, story), kTextModelIID);
    InterfacePtr<IXMLUtils> utils(QueryUtils<IXMLUtils>());
    for (UID object : objects) {
        std::string line = "object " + std::to_string(object.Get()) + " at " + std::to_string(model->GetAnchorIndex(object, false)) +
                           ".." + std::to_string(model->GetAnchorIndex(object, true)) + " children";
        for (UID child : children(db, object)) {
            line += ' ';
            line += std::to_string(child.Get());
        }
        out.push_back(line);
    }
    for (std::int32_t i : places) out.push_back("at " + std::to_string(i) + ": " + std::to_string(utils->GetElementAt(UIDRef(db, story), i).fUID.Get()));
    for (const auto& [a, b] : ranges) {
        std::string line = "in " + std::to_string(a) + ".." + std::to_string(b) + ":";
        for (UID e : model->GetElementsIn(a, b)) {
            line += ' ';
            line += std::to_string(e.Get());
        }
        line += " owned";
        // GetOwnedItems takes a start and a length, whereas GetElementsIn above takes a start and
        // an end.
        for (UID e : model->GetOwnedItems(a, b - a)) {
            line += ' ';
            line += std::to_string(e.Get());
        }
        out.push_back(line);
    }
    return out;
}

// Fixture for one story under random edits. A test alternates EditRandomly with
// ExpectLookupsAgree; the random choices come from one fixed seed, so a failing step can be
// reached again by running the test.
class LookupTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        fStory = Story(Frame({10, 10, 400, 600}));
        ASSERT_TRUE(SetStoryText(fStory, u"alpha beta\rgamma delta epsilon\rzeta eta theta\riota kappa"));
        fElements = Utils<IXMLElementCommands>();
        fXML = Utils<IXMLUtils>();
        ASSERT_TRUE(fElements && fXML);
        CmdUtils::ClearUndoHistory(fDB);  // undo stops at the story as set up
    }
    // Resolved anew on each call, so it follows fStory when a test points that at a reopened
    // document.
    text::StoryImpl& Impl() const { return *text::StoryOf(fStory); }
    std::int32_t Total() const { return Impl().TotalLength(); }
    // As with pick above, an upper bound below lo is raised to lo, so a shrunken range yields lo.
    std::int32_t Pick(std::int32_t lo, std::int32_t hi) {
        return std::uniform_int_distribution<std::int32_t>(lo, std::max(lo, hi))(fRandom);
    }

    // Every look-up of the story against its walk.
    void ExpectLookupsAgree(const char* after) {
        SCOPED_TRACE(after);
        const text::StoryImpl& s = Impl();
        // Each anchor stands on its marker, in text order: the indices the
        // look-ups start from are right.
        const std::u16string text = s.GetText(0, s.TotalLength());
        // Starting from -1 allows an anchor at 0. The strict comparison below also rules out two
        // anchors on one character.
        std::int32_t previous = -1;
        for (const Anchor& a : s.Anchors()) {
            // Element starts and ends share one marker character, so the text can confirm that a
            // marker is there but not which of the two it is.
            const char16_t marker = a.kind == text::kInlineAnchor ? kTextChar_ObjectReplacementCharacter
                                    : a.kind == text::kTableAnchor ? kTextChar_Table
                                                                   : kTextChar_ZeroSpaceNoBreak;
            ASSERT_TRUE(a.index > previous && a.index < s.TotalLength()) << "anchor at " << a.index;
            ASSERT_EQ(text[static_cast<std::size_t>(a.index)], marker) << "anchor at " << a.index;
            previous = a.index;
        }
        // One walk for every object's markers.
        std::map<UID, std::pair<std::int32_t, std::int32_t>> walked;
        for (const Anchor& a : s.Anchors()) {
            // The pair is set to -1, -1 only when the object is first met; later anchors of that
            // object reach the same entry. The rules are those of walkAnchorIndex, applied to all
            // objects in one pass instead of one pass for each.
            auto& [first, end] = walked.try_emplace(a.object, -1, -1).first->second;
            if (a.kind == text::kElementEnd) {
                if (end < 0) end = a.index;
            } else if (first < 0) {
                first = a.index;
                if (a.kind != text::kElementStart) end = a.index;
            }
        }
        for (const auto& [object, marks] : walked) {
            ASSERT_EQ(s.GetAnchorIndex(object, false), marks.first);
            ASSERT_EQ(s.GetAnchorIndex(object, true), marks.second);
        }
        // A UID that no anchor is expected to carry must be reported as absent, not matched to a
        // neighbouring entry.
        EXPECT_EQ(s.GetAnchorIndex(UID(999999), false), -1);
        // Each marker's place and its neighbours, and places between.
        std::vector<std::int32_t> places{0, s.TotalLength() - 1, s.TotalLength()};
        // The neighbours can fall outside the text: an anchor at 0 adds place -1, for which the
        // walk gives the story's element, and GetElementAt must say the same.
        for (const Anchor& a : s.Anchors()) places.insert(places.end(), {a.index - 1, a.index, a.index + 1});
        for (int k = 0; k < 20; ++k) places.push_back(Pick(0, s.TotalLength()));
        for (std::int32_t i : places)
            ASSERT_EQ(fXML->GetElementAt(fStory, i).fUID, walkElementAt(s, i)) << "at " << i;
        for (int k = 0; k < 4; ++k) {
            // Ranges are half-open and may be empty, as b can equal a. An element counts by its
            // start marker alone, even if its end lies beyond b.
            const std::int32_t a = Pick(0, s.TotalLength()), b = Pick(a, s.TotalLength());
            std::vector<UID> elements, owned;
            for (const Anchor& x : s.Anchors()) {
                if (x.kind == text::kElementStart && x.index >= a && x.index < b) elements.push_back(x.object);
                if (x.kind == text::kInlineAnchor && x.index >= a && x.index < b) owned.push_back(x.object);
            }
            EXPECT_EQ(s.GetElementsIn(a, b), elements);
            EXPECT_EQ(s.GetOwnedItems(a, b - a), owned);
        }
        if (fCopies) ExpectACopyAgrees(places);
    }

    // The live story's answers (read first: saving must not refresh what is
    // checked) against a copy saved and opened again.
    void ExpectACopyAgrees(const std::vector<std::int32_t>& places) {
        const text::StoryImpl& s = Impl();
        std::vector<UID> objects{UID(999999)};
        // An element appears here once for each of its markers; the repeats do no harm, because
        // both documents are asked the same list.
        for (const Anchor& a : s.Anchors()) objects.push_back(a.object);
        // Asked for as well, so that the order of its children is compared too.
        if (s.Props().element.IsValid()) objects.push_back(s.Props().element);
        std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
        for (int k = 0; k < 6; ++k) {
            const std::int32_t a = Pick(0, s.TotalLength()), b = Pick(a, s.TotalLength());
            ranges.emplace_back(a, b);
        }
        const UID story = fStory.GetUID();
        const std::vector<std::string> live = lookups(fDB, story, objects, places, ranges);
        const std::vector<std::string> structure = StoryStructure(fDB, story);
        const UIDRef copy = ReopenedCopy(fDB, Path("lookups-copy.qdoc"));
        ASSERT_FALSE(copy.IsNull());
        EXPECT_EQ(FirstDifference(live, lookups(copy.GetDataBase(), story, objects, places, ranges)), "");
        EXPECT_EQ(FirstDifference(structure, StoryStructure(copy.GetDataBase(), story)), "");
        // The same path is used after every checked step, so each copy is closed before the next
        // is made.
        EXPECT_EQ(DocUtils::CloseDocument(copy), kSuccess);
    }

    // Marks a random range; where it succeeds, its parent and the parent's
    // children are what a walk over the parent's children gives.
    void MarkRandomly() {
        const std::int32_t total = Total();
        // The range is half-open, may be empty, and never takes in the story's last character,
        // because end is at most total - 1.
        const std::int32_t start = Pick(0, total - 1);
        const std::int32_t end = Pick(start, std::min(total - 1, start + Pick(0, 40)));
        XMLReference given;
        // One time in four a parent is named outright, picked from all the elements whether or not
        // it encloses the range, so refusals are to be expected.
        if (Pick(0, 3) == 0) {
            std::vector<UID> elements = Impl().GetElementsIn(0, total);
            if (Impl().Props().element.IsValid()) elements.push_back(Impl().Props().element);
            const auto count = static_cast<std::int32_t>(elements.size());
            if (count > 0) given = {fDB, elements[static_cast<std::size_t>(Pick(0, count - 1))]};
        }
        const UID open = walkOpenAround(Impl(), start, end);
        // The expected parent is the one given, else the innermost element around the range, else
        // the story's element. It and its children are read before the command, which changes
        // both.
        const UID expectParent = given.IsValid() ? given.fUID : open.IsValid() ? open : Impl().Props().element;
        const std::vector<UID> before = expectParent.IsValid() ? children(fDB, expectParent) : std::vector<UID>{};
        const std::u16string text = Impl().GetText(0, total);
        XMLReference made;
        const ErrorCode code = fElements->CreateElement(WideString(L"V"), fStory, start, end, given, true, &made);
        if (code != kSuccess) {
            // A refused mark must leave no markers behind, so the text has to be exactly what it
            // was.
            EXPECT_EQ(Impl().GetText(0, Impl().TotalLength()), text);
            return;
        }
        ++fMarked;
        InterfacePtr<IIDXMLElement> e(made.Instantiate());
        ASSERT_TRUE(e);
        const UID parent = e->GetParent().fUID;
        if (expectParent.IsValid()) {
            ASSERT_EQ(parent, expectParent);
        } else {
            // Nothing was expected only because the story had no element yet; the element read
            // here is the one it has after the command.
            ASSERT_EQ(parent, Impl().Props().element);  // made with the story's element
        }
        // The walk over the former children, at the markers' new places.
        std::vector<UID> list = expectParent.IsValid() ? before : std::vector<UID>{};
        // The size of the list stands for "no later sibling found", which means the new element
        // goes last.
        int position = static_cast<int>(list.size());
        std::vector<UID> inside;
        for (std::size_t i = 0; i < list.size(); ++i) {
            InterfacePtr<IIDXMLElement> c(UIDRef(fDB, list[i]), kXMLElementIID);
            // Children that are not text ranges, or that have no markers in this story, cannot be
            // placed by text order; they stay where they are in the list.
            if (!c || c->GetContent().kind != kXMLTextRange) continue;
            const std::int32_t f = walkAnchorIndex(Impl(), list[i], false), l = walkAnchorIndex(Impl(), list[i], true);
            if (f < 0 || l < 0) continue;
            // Places are those after marking: the new start marker is at start and the end marker
            // at end + 1. For 4..9 these are 4 and 10. A child once at 5..7 is now at 6..8 and
            // moves inside; one once at 9..12 is now at 11..14 and is the next sibling.
            if (f > start && l < end + 1)
                inside.push_back(list[i]);
            else if (f > start && position == static_cast<int>(list.size()))
                position = static_cast<int>(i);
        }
        for (UID c : inside) {
            const auto at = std::find(list.begin(), list.end(), c) - list.begin();
            // Taking out a child ahead of the insertion point moves that point back. From A B C D
            // with B and C inside and D next, position goes 3, 2, 1, and the new element lands
            // between A and D.
            if (at < position) --position;
            list.erase(list.begin() + at);
        }
        list.insert(list.begin() + position, made.fUID);
        EXPECT_EQ(children(fDB, parent), list);
        // The children moved inside must keep the order they had under the former parent.
        EXPECT_EQ(children(fDB, made.fUID), inside);
    }

    void EditRandomly() {
        // Four of the thirteen values mark an element. Undo or redo with nothing to act on leaves
        // the document as it is, and the step is still checked. Results of the other commands are
        // ignored, since a refusal is a valid outcome.
        const int op = Pick(0, 12);
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);  // a refusal before does not count against this step
        const std::int32_t total = Total();
        if (op <= 3) {
            MarkRandomly();
        } else if (op <= 5) {
            static const char16_t* const kTexts[] = {u"x", u"new words ", u"\r", u"one\rtwo ", u"  "};
            TextCmds::InsertText(fStory, Pick(0, total - 1), kTexts[Pick(0, 4)]);
        } else if (op == 6) {
            const std::int32_t at = Pick(0, total - 1);
            // The length is capped to spare the story's last character: with 30 characters and at
            // 25, at most 4 go and the one at 29 stays.
            TextCmds::DeleteText(fStory, at, std::min(Pick(1, 12), total - 1 - at));
        } else if (op == 7) {
            const std::int32_t from = Pick(0, total - 1);
            // The story is pasted into itself, and the random source range may take in markers or
            // only part of an element.
            TextCmds::PasteText(fStory, Pick(0, total - 1), fStory, from, std::min(Pick(1, 30), total - 1 - from));
        } else if (op == 8 && CmdUtils::CanUndo(fDB)) {
            CmdUtils::Undo(fDB);
        } else if (op == 9 && CmdUtils::CanRedo(fDB)) {
            CmdUtils::Redo(fDB);
        } else if (op == 10) {
            AddInlineFrame(fStory, Pick(0, total - 1), 10, 10);
        } else if (op == 11) {
            // A table comes or goes: its mark is an anchor too.
            InterfacePtr<ITableList> tables(fStory, kTableListIID);
            // With no table left there is nothing to delete, so one is inserted; otherwise it is
            // an even choice. This also keeps the list non-empty for the pick below.
            if (tables->GetTables().empty() || Pick(0, 1) == 0) {
                NewTableSpec spec;
                spec.rows = Pick(1, 3);
                spec.cols = Pick(1, 2);
                TableCmds::InsertTable(fStory, Pick(0, total - 1), spec);
            } else {
                const std::vector<UID> all = tables->GetTables();
                TableCmds::Commands(UIDRef(fDB, all[static_cast<std::size_t>(Pick(0, static_cast<int>(all.size()) - 1))]))->DeleteTable();
            }
        } else if (op == 12) {
            // Paragraphs and words of their own attributes: runs of their own.
            const std::int32_t at = Pick(0, total - 1);
            if (Pick(0, 1) == 0)
                TextCmds::SetOverrides(fStory, at, 1, StyleKind::kParagraph, {{kTextAttrSpaceAfter, AttrValue::Number(Pick(0, 3))}});
            else
                TextCmds::SetOverrides(fStory, at, Pick(1, 8), StyleKind::kCharacter, {{kTextAttrPointSize, AttrValue::Number(Pick(9, 11))}});
        }
    }

    UIDRef fStory;
    InterfacePtr<IXMLElementCommands> fElements;
    InterfacePtr<IXMLUtils> fXML;
    std::mt19937 fRandom{105};
    int fMarked = 0;
    bool fCopies = false;  // compare with a copy too
};

TEST_F(LookupTest, ElementsAndAnchorsAnswerAsAWalkThroughRandomEdits) {
    fCopies = true;
    for (int step = 0; step < 400; ++step) {
        EditRandomly();
        ExpectLookupsAgree(("step " + std::to_string(step)).c_str());
        // A failed ASSERT inside a helper returns only from that helper, so the test has to stop
        // the loop itself.
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(fMarked, 40);  // the walk saw many elements made, not only refusals

    // Read back from a file, the story answers the same.
    const std::string path = Path("lookups.qdoc");
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    ASSERT_EQ(DocUtils::SaveACopy(LayoutUtils::GetDocument(fDB), IDFile(path)), kSuccess);
    UIDRef opened;
    ASSERT_EQ(DocUtils::OpenDocument({IDFile(path), kSuppressUI, false}, &opened), kSuccess);
    // The database and the story reference must change together; the story keeps its UID across
    // the save. Impl and the helpers then work on the opened document.
    fDB = opened.GetDataBase();
    fStory = UIDRef(fDB, fStory.GetUID());
    CmdUtils::ClearUndoHistory(fDB);
    // Checked here because Impl dereferences this pointer without a test.
    ASSERT_NE(text::StoryOf(fStory), nullptr);
    ExpectLookupsAgree("opened");
    for (int step = 0; step < 60; ++step) {
        EditRandomly();
        ExpectLookupsAgree(("opened, step " + std::to_string(step)).c_str());
        if (HasFatalFailure()) return;
    }
}

// Elements made one after another, each in a paragraph of its own at the
// end: the story's element takes them in order.
TEST_F(LookupTest, ElementsMarkedInOrderStayInTextOrder) {
    std::vector<UID> made;
    for (int i = 0; i < 50; ++i) {
        // The insertion goes in front of the story's last character, and therefore after all
        // elements made so far.
        const std::int32_t at = Total() - 1;
        ASSERT_EQ(TextCmds::InsertText(fStory, at, u"value\r"), kSuccess);
        XMLReference e;
        // The range takes in the five letters of "value" and leaves the paragraph's return outside
        // the element.
        ASSERT_EQ(fElements->CreateElement(WideString(L"V"), fStory, at, at + 5, {}, true, &e), kSuccess);
        made.push_back(e.fUID);
    }
    EXPECT_EQ(children(fDB, Impl().Props().element), made);
    ExpectLookupsAgree("made in order");
    // Then each in front of all the others: every marker after it moves.
    for (int i = 0; i < 150; ++i) {
        ASSERT_EQ(TextCmds::InsertText(fStory, 0, u"first\r"), kSuccess);
        XMLReference e;
        // Earlier elements now start at 6 or later, so none encloses 0..5 and the new one becomes
        // the first child of the story's element.
        ASSERT_EQ(fElements->CreateElement(WideString(L"V"), fStory, 0, 5, {}, true, &e), kSuccess);
        made.insert(made.begin(), e.fUID);
        // The full comparison runs at 0, 50 and 100, then once more after the loop.
        if (i % 50 == 0) ExpectLookupsAgree("made in front");
    }
    EXPECT_EQ(children(fDB, Impl().Props().element), made);
    ExpectLookupsAgree("made in front");
}

// ---- styles by name ----

class StyleLookupTest : public TextTest {
protected:
    // The reference answer: the first style in list order whose name matches, or an invalid UID.
    // Entries without style information are passed over.
    UID Walk(StyleKind kind, const PMString& name) const {
        auto table = TextUtils::QueryStyleTable(fDB);
        for (UID uid : table->GetStyles(kind)) {
            InterfacePtr<IStyleInfo> info(UIDRef(fDB, uid), kStyleInfoIID);
            if (info && info->GetName() == name) return uid;
        }
        return kInvalidUID;
    }
    void ExpectFindAgrees(const char* after) {
        SCOPED_TRACE(after);
        auto table = TextUtils::QueryStyleTable(fDB);
        ASSERT_TRUE(table);
        // Undo takes a style out of its list with the style itself.
        for (StyleKind kind : {StyleKind::kParagraph, StyleKind::kCharacter})
            for (UID uid : table->GetStyles(kind)) ASSERT_TRUE(fDB->Exists(uid)) << uid.Get();
        // Every name in the pool is asked for in both lists, including names no style has at the
        // moment, so a name left behind by an undo or a rename would show up as a wrong hit.
        for (int n = 0; n < kNames; ++n)
            for (StyleKind kind : {StyleKind::kParagraph, StyleKind::kCharacter})
                ASSERT_EQ(table->FindStyle(kind, Name(n)), Walk(kind, Name(n))) << "name " << n;
        const PMString base(kDefaultParaStyleName, PMString::kDontTranslateDuringCall);
        ASSERT_EQ(table->FindStyle(StyleKind::kParagraph, base), Walk(StyleKind::kParagraph, base));
    }
    static PMString Name(int n) {
        // Appended, not "S" + ...: g++ 12 warns falsely (-Wrestrict) on the inlined insert.
        std::string name = "S";
        name += std::to_string(n);
        return PMString(name.c_str(), PMString::kDontTranslateDuringCall);
    }
    // The pool is S0 to S23, small against hundreds of steps, so names collide often and refusals
    // come up as well as successes.
    static constexpr int kNames = 24;
};

TEST_F(StyleLookupTest, FindingByNameAnswersAsAWalkThroughCreatesRenamesUndoAndOpen) {
    std::mt19937 random(105);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    int created = 0, renamed = 0;
    auto step = [&] {
        const int op = pick(0, 9);
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);  // a refusal before does not count against this step
        // Character styles get a third of the steps. The same name may be in use in both kinds, as
        // taken is worked out within one kind.
        const StyleKind kind = pick(0, 2) == 0 ? StyleKind::kCharacter : StyleKind::kParagraph;
        auto table = TextUtils::QueryStyleTable(fDB);
        if (op <= 3) {
            // A taken name is refused: the command answers from the index.
            const PMString name = Name(pick(0, kNames - 1));
            // Whether the name is taken comes from the walk, not from FindStyle, so the command's
            // answer is judged independently of the index.
            const bool taken = Walk(kind, name).IsValid();
            EXPECT_EQ(TextCmds::CreateStyle(fDB, kind, name, {}) == kSuccess, !taken);
            created += taken ? 0 : 1;
        } else if (op <= 5) {
            const auto& styles = table->GetStyles(kind);
            // The UID is copied out before the edit; the pick needs at least one style of this
            // kind in the list.
            const UID style = styles[static_cast<std::size_t>(pick(0, static_cast<int>(styles.size()) - 1))];
            const PMString name = Name(pick(0, kNames - 1));
            InterfacePtr<IStyleInfo> info(UIDRef(fDB, style), kStyleInfoIID);
            // Giving a style the name it already has is not a clash and must succeed.
            const bool taken = !(info->GetName() == name) && Walk(kind, name).IsValid();
            EXPECT_EQ(TextCmds::EditStyle(UIDRef(fDB, style), {}, {}, name) == kSuccess, !taken);
            renamed += taken ? 0 : 1;
        } else if (op <= 7 && CmdUtils::CanUndo(fDB)) {
            CmdUtils::Undo(fDB);
        } else if (op == 8 && CmdUtils::CanRedo(fDB)) {
            CmdUtils::Redo(fDB);
        } else {
            // Two creates taken back together, as a failed import would.
            IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
            // Reached for 9, and also when there was nothing to undo or redo. Either create may be
            // refused for a taken name; in each case the abort must leave list and index agreeing.
            // These are not counted in created.
            TextCmds::CreateStyle(fDB, kind, Name(pick(0, kNames - 1)), {});
            TextCmds::CreateStyle(fDB, kind, Name(pick(0, kNames - 1)), {});
            CmdUtils::AbortCommandSequence(seq);
        }
    };
    for (int i = 0; i < 400; ++i) {
        step();
        ExpectFindAgrees(("step " + std::to_string(i)).c_str());
        if (HasFatalFailure()) return;
    }
    // Guards against a run that passes because nearly every create or rename was refused.
    EXPECT_GT(created, 20);
    EXPECT_GT(renamed, 20);

    const std::string path = Path("styles.qdoc");
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    ASSERT_EQ(DocUtils::SaveACopy(LayoutUtils::GetDocument(fDB), IDFile(path)), kSuccess);
    UIDRef opened;
    ASSERT_EQ(DocUtils::OpenDocument({IDFile(path), kSuppressUI, false}, &opened), kSuccess);
    // Walk, ExpectFindAgrees and step query the style table from fDB each time, so this one
    // assignment moves them all to the opened document.
    fDB = opened.GetDataBase();
    CmdUtils::ClearUndoHistory(fDB);
    ExpectFindAgrees("opened");
    for (int i = 0; i < 60; ++i) {
        step();
        ExpectFindAgrees(("opened, step " + std::to_string(i)).c_str());
        if (HasFatalFailure()) return;
    }
}

// The application's own styles (the workspace's table) follow renames too.
TEST_F(StyleLookupTest, TheWorkspaceTableFollowsItsStylesNames) {
    auto table = TextUtils::QueryWorkspaceStyleTable();
    ASSERT_TRUE(table);
    IDataBase* ws = Session::Get()->GetWorkspaceDataBase();
    const PMString base(kDefaultParaStyleName, PMString::kDontTranslateDuringCall);
    const UID style = table->FindStyle(StyleKind::kParagraph, base);
    ASSERT_TRUE(style.IsValid());
    InterfacePtr<IStyleInfo> info(UIDRef(ws, style), kStyleInfoIID);
    // The name is set on the style itself, not through a style command, so the table's look-up has
    // to notice a change it was not asked to make. Kind and attributes are passed back as they
    // were.
    info->Set(Name(1), StyleKind::kParagraph, info->GetAttributes());
    // The old name must stop matching and the new one must lead to the same UID; an index that
    // only added the new name would fail the first check.
    EXPECT_FALSE(table->FindStyle(StyleKind::kParagraph, base).IsValid());
    EXPECT_EQ(table->FindStyle(StyleKind::kParagraph, Name(1)), style);
}

}  // namespace
}  // namespace hosttest
