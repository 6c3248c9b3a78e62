// The text item's action protocol and pass engines: what a pass's mask does
// to a tag, reverse processing, processing from a stored index with overflow
// checks, and rewriting a tag in place.
#include "tests/model/TextTestSupport.h"

#include "logic/core/dtpTOVATextIterator.h"
#include "logic/tags/dtpRef.h"
#include "logic/tags/dtpTextRef.h"

#include <gtest/gtest.h>

namespace {

using Item = dtpPageItemText;

// Keys are set in the order given. An empty list gives a bare TOVAREF tag, which the cases use for
// "nothing set yet".
dtpXMLElement element(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> keys) {
    dtpXMLElement tag;
    tag.setName(L"TOVAREF");
    for (const auto& [key, value] : keys)
        tag.setAttribute(key, value);
    return tag;
}

// One row of the parameter table: the starting tag, the mask applied to it, and the expected
// result.
struct ActionCase {
    // Becomes part of the test name, so it must be unique and consist of letters and digits.
    const char* name;
    std::uint32_t flags;
    dtpXMLElement tag;
    // Handed to performAction, where it keeps the object reference from being set even though the
    // mask asks for it.
    bool suppressObject;
    // Expected return value. It must be false when the mask applied but the tag stayed as it was.
    bool changed;
    // Keys expected after the action; an empty value: the key is missing.
    std::vector<std::pair<std::wstring, std::wstring>> keys;
};

class TextActionTest : public TextItemTest, public ::testing::WithParamInterface<ActionCase> {};

// All pass values are filled in for every case, so only the mask and the tag's existing keys
// decide what gets written. The item has no story behind it, as the action works on the tag alone.
TEST_P(TextActionTest, MaskActsOnTag) {
    const ActionCase& c = GetParam();
    Item item;
    item.setActionFlags(c.flags);
    item.setPassValues(dtpContextID(L"c1"), dtpWorkspaceID(L"w1"), dtpTOVAObjectRef(L"o1", L"Product"), L"v1");
    dtpTextRef tag(c.tag, nullptr);
    EXPECT_EQ(item.performAction(&tag, c.suppressObject), c.changed);
    for (const auto& [key, value] : c.keys)
        EXPECT_EQ(tag.getAttributeRef(key), value) << std::string(key.begin(), key.end());
}

const std::uint32_t kContext = Item::kSetVersionContext;
const std::uint32_t kObject = Item::kSetObjectRef;

// Context and workspace keep an existing value unless kOverwrite is added: VC="c0" stays with
// kSetVersionContext alone and becomes "c1" with both flags. An old C key also blocks a new VC.
// The object needs no kOverwrite, so "o0" becomes "o1" directly. Clearing a version reports a
// change only if the tag had one.
INSTANTIATE_TEST_SUITE_P(
    Flags, TextActionTest,
    ::testing::Values(
        ActionCase{"ContextKeptAlone", kContext, element({{L"C", L"c0"}}), false, false, {{L"VC", L""}, {L"C", L"c0"}}},
        ActionCase{"VersionContextKeptAlone", kContext, element({{L"VC", L"c0"}}), false, false, {{L"VC", L"c0"}}},
        ActionCase{"ContextReplacedWithOverwrite", kContext | Item::kOverwrite, element({{L"VC", L"c0"}}), false, true,
                   {{L"VC", L"c1"}}},
        ActionCase{"EmptyContextTaken", kContext, element({}), false, true, {{L"VC", L"c1"}}},
        ActionCase{"WorkspaceKept", Item::kSetWorkspace, element({{L"W", L"w0"}}), false, false, {{L"W", L"w0"}}},
        ActionCase{"WorkspaceOverwritten", Item::kSetWorkspace | Item::kOverwrite, element({{L"W", L"w0"}}), false,
                   true, {{L"W", L"w1"}}},
        ActionCase{"VersionSet", Item::kSetVersion, element({}), false, true, {{L"VO", L"v1"}}},
        ActionCase{"ObjectSet", kObject, element({{L"O", L"o0"}, {L"OT", L"Product"}}), false, true,
                   {{L"O", L"o1"}}},
        ActionCase{"ObjectSuppressed", kObject, element({{L"O", L"o0"}, {L"OT", L"Product"}}), true, false,
                   {{L"O", L"o0"}}},
        ActionCase{"ContextCleared", Item::kClearContext, element({{L"C", L"c0"}}), false, true, {{L"C", L""}}},
        ActionCase{"VersionCleared", Item::kClearVersion, element({{L"VO", L"v0"}}), false, true, {{L"VO", L""}}},
        ActionCase{"NoVersionToClear", Item::kClearVersion, element({{L"C", L"c0"}}), false, false,
                   {{L"C", L"c0"}}}),
    [](const ::testing::TestParamInfo<ActionCase>& info) { return info.param.name; });

// An empty object reference changes nothing unless forced, which empties it.
TEST_F(TextItemTest, EmptyObjectOnlyForcedEmptiesTag) {
    for (const bool forced : {false, true}) {
        // No pass values are set on this item, so the object reference to apply is the empty one
        // in both rounds.
        Item item;
        item.setActionFlags(kObject | (forced ? Item::kForced : 0u));
        dtpTextRef tag(element({{L"O", L"o0"}, {L"OT", L"Product"}}), nullptr);
        EXPECT_EQ(item.performAction(&tag, false), forced);
        EXPECT_EQ(tag.getObjectRef().isEmpty(), forced);
    }
    // An equal reference is left alone too.
    Item item;
    // The mask asks for an object and a non-empty one is given, yet the action reports no change
    // because the tag already refers to "o0".
    item.setActionFlags(kObject);
    item.setPassValues(dtpContextID(), dtpWorkspaceID(), dtpTOVAObjectRef(L"o0", L"Product"), L"");
    dtpTextRef tag(element({{L"O", L"o0"}, {L"OT", L"Product"}}), nullptr);
    EXPECT_FALSE(item.performAction(&tag, false));
}

TEST_F(TextItemTest, ClearingVersionLogsOnlyWhenThereIsOne) {
    Item item;
    item.setActionFlags(Item::kClearVersion);
    dtpTextRef without(element({}), nullptr);
    item.performAction(&without, false);
    // The log count is cumulative within the test, so this zero also ensures that the 1 below
    // comes from the second tag.
    EXPECT_EQ(logged("Version cleared from reference"), 0);
    dtpTextRef with(element({{L"VO", L"v0"}}), nullptr);
    item.performAction(&with, false);
    // The searched text runs into the start of the tag, which shows that the log entry includes
    // the tag itself.
    EXPECT_EQ(logged("Version cleared from reference <TOVAREF"), 1);
}

// Three tags processed last to first; each found again by its range.
TEST_F(TextItemTest, ReverseProcessingFindsEachTagByItsRange) {
    fakes::FakeTextChain& chain = text.addChain(L"aaa bbb ccc", {100});
    // Marked from the back, because each mark inserts two markers that would shift every later
    // position. The starts 8, 4 and 0 therefore stay valid while the loop runs.
    for (const auto& [id, start] : {std::pair{L"3", 8}, {L"2", 4}, {L"1", 0}}) {
        dtpXMLElement tag = element({{L"ID", id}, {L"X", L"grow"}});
        chain.fStory.mark(tag, start, start + 3);
    }
    auto item = text.item(chain, 0);
    // The markers put tag 3 at 8 + 4 = 12 and tag 2 at 4 + 2 = 6. X="grow" lengthens a tag's
    // content during processing, so going forward would have moved the ranges still to be visited.
    item->processInReverse();
    // Growing the third tag moved none of the two still to do.
    EXPECT_EQ(tagCalls(L"process"), (std::vector<std::wstring>{L"process 3@12 0", L"process 2@6 0", L"process 1@0 0"}));
    EXPECT_EQ(chain.fStory.structure(), L"[TOVAREF:aaa+++] [TOVAREF:bbb+++] [TOVAREF:ccc+++]");
}

TEST_F(TextItemTest, ReverseProcessingReportsLostRange) {
    // Its length is the end of the range that can no longer be found, so the expected log text is
    // derived from it.
    const std::wstring first = tagText(L"1");
    // The second tag's processing empties the story: the first is lost.
    fakes::FakeTextChain& chain = text.addChain(first + L" " + tagText(L"2", L"X=\"eat\""), {200});
    // Tag 2 comes first in reverse order. Afterwards the range of tag 1 no longer exists, so it is
    // logged and skipped, which leaves one process call.
    text.item(chain, 0)->processInReverse();
    EXPECT_EQ(tagCalls(L"process").size(), 1u);
    EXPECT_EQ(logged("Failed to iterate to range 0, " + std::to_string(first.size())), 1);
}

// Tags T1 xx T2 yy T3 (table) zz T4; the first frame ends inside "xx" and
// the story passes the last frame.
class TextFromIndexTest : public TextItemTest {
protected:
    // Builds the story and remembers where T1, T2 and T4 end, since these are the indexes a pass
    // may stop at. The parameter adds attributes to T2, with which a test makes that tag stay
    // pending or fail.
    void build(const std::wstring& second = L"") {
        const std::wstring t1 = tagText(L"1"), t2 = tagText(L"2", second), t3 = tagText(L"3", L"", L"TOVATABLE"),
                           t4 = tagText(L"4");
        const std::wstring story = t1 + L"xx" + t2 + L"yy" + t3 + L"zz" + t4;
        end1 = static_cast<std::int64_t>(t1.size());
        end2 = end1 + 2 + static_cast<std::int64_t>(t2.size());
        end4 = static_cast<std::int64_t>(story.size());
        // The first frame takes T1 and one "x". The second frame's 10 characters are the other "x"
        // and the first 9 of T2, so T2 does not fit and everything after it is overset.
        chain = &text.addChain(story, {static_cast<std::int32_t>(end1) + 1, 10});
        item = text.item(*chain, 0);
    }
public:
    // Public because the mode test forms pointers to these members through the name of this class,
    // which C++ does not allow a derived test class to do with protected ones.
    fakes::FakeTextChain* chain = nullptr;
    std::unique_ptr<fakes::LoggingTextItem> item;
    // Positions just behind T1, T2 and T4, valid only after build.
    std::int64_t end1 = 0, end2 = 0, end4 = 0;
};

// Mode 0 runs through the whole story and ends behind T4. Mode 1 stops after T2, the first tag
// beyond the frame. Mode 2 processes T1 only and keeps the index behind it, yet returns 2.
TEST_F(TextFromIndexTest, ModesStopWhereTheFrameOverflows) {
    struct Case {
        std::int32_t mode;
        std::vector<std::wstring> processed;
        std::int32_t count;
        // A pointer to member, because the positions are computed by build inside the loop and are
        // not known when the table is written.
        std::int64_t TextFromIndexTest::*index;
    };
    for (const Case& c : {Case{0, {L"1", L"2", L"3", L"4"}, 4, &TextFromIndexTest::end4},
                          Case{1, {L"1", L"2"}, 2, &TextFromIndexTest::end2},
                          Case{2, {L"1"}, 2, &TextFromIndexTest::end1}}) {
        // Recorded calls pile up across the cases, so they are dropped before each one. build then
        // adds a new chain and item.
        clearTagCalls();
        build();
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(item->processTagsFromIndex(c.mode), c.count);
        // A recorded call looks like "process 1@0 1". The word and its space take 8 characters, so
        // the character at 8 is the tag's ID.
        std::vector<std::wstring> processed;
        for (const std::wstring& call : tagCalls(L"process"))
            processed.push_back(call.substr(8, 1));
        EXPECT_EQ(processed, c.processed);
        EXPECT_EQ(item->fProcessToIndex, this->*c.index);
        EXPECT_EQ(item->getPendingRef(), nullptr);
    }
    // Mode 2 asks every tag to check for overflow, and counts the tag
    // beyond the frame that still has content to place.
    EXPECT_EQ(tagCalls(L"process").front(), L"process 1@0 1");
}

TEST_F(TextFromIndexTest, UnfinishedTagInOversetFrameBecomesPending) {
    build(L"X=\"pending\"");
    // An older pending reference is put in place first, to show that the pass replaces it and does
    // not keep the first one it was given.
    item->setPendingRef(std::make_unique<dtpTextRef>(element({{L"ID", L"old"}}), nullptr));
    item->processTagsFromIndex(0);
    ASSERT_NE(item->getPendingRef(), nullptr);
    EXPECT_EQ(item->getPendingRef()->getAttributeRef(L"ID"), L"2");
    EXPECT_FALSE(item->isUnconditional());
    // The index stays behind T1, so the unfinished T2 is still ahead of it. T3 and T4 are not
    // touched, as the two process calls show.
    EXPECT_EQ(item->fProcessToIndex, end1);
    EXPECT_EQ(tagCalls(L"process").size(), 2u);
}

// A failed tag must not be skipped. The index therefore stays at the end of the last tag that
// succeeded, here T1.
TEST_F(TextFromIndexTest, FailedTagRestartsAfterThePreviousOne) {
    build(L"X=\"fail\"");
    item->processTagsFromIndex(0);
    EXPECT_EQ(item->fProcessToIndex, end1);
    // The next frame resumes there and processes the failed tag again.
    clearTagCalls();
    auto next = text.item(*chain, 1);
    // The index lives in the item of one frame, so it has to be handed to the item of the next
    // frame before that one starts.
    next->fProcessToIndex = item->fProcessToIndex;
    next->processTagsFromIndex(0);
    // The first call names T2, which shows that T1 is not processed a second time.
    EXPECT_EQ(tagCalls(L"process").front().substr(0, 10), L"process 2@");
}

// rewriteTag puts the new tag in before it removes the old text.
class TextRewriteTest : public TextItemTest {
protected:
    // Moves to the first tag of the chain, reads it into a tag object, drops its TN key and writes
    // it back. Returns the raw story text afterwards.
    std::wstring rewrite(fakes::FakeTextChain& chain) {
        auto item = text.item(chain, 0);
        std::unique_ptr<dtpTOVATextIterator> iterator = item->createTextIterator();
        // The iterator must stand on a tag, as both createTagObject and rewriteTag work from its
        // current position.
        EXPECT_NE(iterator->next(), 0);
        bool excluded = false;
        std::unique_ptr<dtpRef> tag = item->createTagObject(*iterator, excluded);
        // Setting an empty value removes the key, which gives the rewritten tag a visible
        // difference from the old text.
        tag->setAttribute(L"TN", L"");
        item->rewriteTag(*iterator, *tag, false);
        // The flags must read zero after the call, so that a rewrite leaves nothing behind that a
        // later pass on this item would act on.
        EXPECT_EQ(item->getActionFlags(), 0u);
        return chain.fStory.fText;
    }
};

TEST_F(TextRewriteTest, NewTagReplacesOldText) {
    fakes::FakeTextChain& chain = text.addChain(L"a " + tagText(L"1", L"TN=\"t\"") + L" b", {100});
    // TN is gone and the tag is written in its generated form, with a space before the closing
    // slash. The text on both sides is unchanged.
    EXPECT_EQ(rewrite(chain), L"a <TOVAREF A=\"a1\" ID=\"1\" /> b");
}

TEST_F(TextRewriteTest, FailedInsertKeepsTheTag) {
    const std::wstring story = L"a " + tagText(L"1", L"TN=\"t\"") + L" b";
    fakes::FakeTextChain& chain = text.addChain(story, {100});
    // Refuses the new tag's text. As the insert comes before the removal, the old tag has not been
    // touched yet when it fails.
    chain.fFailInsert = L"TOVAREF";
    EXPECT_EQ(rewrite(chain), story);
    // The 2 is the position of the tag, right after "a ".
    EXPECT_EQ(logged("Failed to rewrite tag at 2"), 1);

    // A marked tag keeps its marks and content as well.
    fakes::FakeTextChain& marked = text.addChain(L"a value b", {100});
    // Covers "value", positions 2 to 7. Here the tag is attached to a range of text, so its
    // content is at stake as well.
    marked.fStory.mark(element({{L"ID", L"2"}, {L"TN", L"t"}}), 2, 7);
    marked.fFailInsert = L"TOVAREF";
    rewrite(marked);
    EXPECT_EQ(marked.fStory.structure(), L"a [TOVAREF:value] b");
    // TN was dropped only from the tag object; the tag stored in the story still has it.
    EXPECT_EQ(marked.fStory.fMarks.front().fTag.getAttributeRef(L"TN"), L"t");
}

TEST_F(TextRewriteTest, TagWithObjectIsProcessedForced) {
    // The tag carries an object reference, which makes the rewrite process it as well. One call is
    // expected, at position 0 and without the overflow check.
    fakes::FakeTextChain& chain = text.addChain(tagText(L"1", L"O=\"o1\" OT=\"Product\""), {100});
    rewrite(chain);
    EXPECT_EQ(tagCalls(L"process"), std::vector<std::wstring>{L"process 1@0 0"});
}

}  // namespace

namespace {

// TT identifies the table and O the object, so tags with equal TT belong to parts of the same
// table.
dtpXMLElement tableTag(const wchar_t* table, const wchar_t* object) {
    dtpXMLElement tag;
    tag.setName(L"TOVATABLE");
    tag.setAttribute(L"TT", table);
    tag.setAttribute(L"O", object);
    tag.setAttribute(L"OT", L"Product");
    return tag;
}

// A table tag that takes another object brings the tags of its table's
// parts along; another table's parts keep theirs.
TEST_F(TextItemTest, TableTagBringsItsPartsAlong) {
    // The story text contains no tag. The parts are found through the tables placed in this frame,
    // not by reading the text.
    fakes::FakeTextChain& chain = text.addChain(L"table here", {100});
    const std::uint32_t frame = chain.fFrames[0];
    // Two parts share "t1" and a third has "t2". All start with object "o0", so only the table key
    // can decide which of them follow.
    const std::uint32_t first = text.fFactory.addTable(frame, tableTag(L"t1", L"o0"), dtpBounds(0, 100, 100, 150)).fUID;
    const std::uint32_t second = text.fFactory.addTable(frame, tableTag(L"t1", L"o0"), dtpBounds(0, 150, 100, 200)).fUID;
    const std::uint32_t other = text.fFactory.addTable(frame, tableTag(L"t2", L"o0"), dtpBounds(0, 200, 100, 250)).fUID;
    auto item = text.item(chain, 0);
    item->setActionFlags(Item::kSetObjectRef);
    item->setPassValues(dtpContextID(), dtpWorkspaceID(), dtpTOVAObjectRef(L"o1", L"Product"), L"");
    // This tag is not part of the story or of any placed table; it shares only the key "t1" with
    // the first two parts.
    dtpTextRef tag(tableTag(L"t1", L"o0"), nullptr);
    tag.setName(L"TOVATABLE");
    EXPECT_TRUE(item->performAction(&tag, false));
    EXPECT_EQ(tag.getAttributeRef(L"O"), L"o1");
    // Both parts of "t1" take "o1" although performAction was given just the one tag. The part of
    // "t2" keeps "o0".
    EXPECT_EQ(text.fFactory.fTableTags[first].getAttributeRef(L"O"), L"o1");
    EXPECT_EQ(text.fFactory.fTableTags[second].getAttributeRef(L"O"), L"o1");
    EXPECT_EQ(text.fFactory.fTableTags[other].getAttributeRef(L"O"), L"o0");

    // Without a new object nothing moves.
    item->setPassValues(dtpContextID(), dtpWorkspaceID(), dtpTOVAObjectRef(), L"");
    // An empty object without kForced is no change, so the parts are not visited with it and keep
    // "o1" from the first action.
    EXPECT_FALSE(item->performAction(&tag, false));
    EXPECT_EQ(text.fFactory.fTableTags[first].getAttributeRef(L"O"), L"o1");
}

}  // namespace
