// Templates over a story's frames, fitting, split points and splitting.
#include "tests/model/TextTestSupport.h"

#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/model/dtpTemplateItem.h"
#include "logic/tags/dtpRef.h"
#include "logic/tags/dtpTextRef.h"

#include <gtest/gtest.h>

namespace {

using Item = dtpPageItemText;

// Adds the two things the template tests share: a place data for object o1 and a short way to a
// chain's frame in the model.
class TextTemplatesTest : public TextItemTest {
protected:
    dtpPlaceData objectPlace() {
        dtpPlaceData placeData;
        placeData.addObjectPlace(dtpTOVAObjectRef(L"o1", L"Product"));
        // Selects the place item just added, so that a test can hand the place data over as it is.
        placeData.fCurrentItem = 0;
        return placeData;
    }
    // The index counts the frames within the chain, not in the model. It must exist, since the
    // result of the lookup is dereferenced directly.
    fakes::FakeFrame& frame(const fakes::FakeTextChain& chain, std::size_t index) {
        return *text.fModel.find(chain.fFrames[index]);
    }
};

// Three frames of two tags each, the story passing the last one. The tags
// already show the placed object and the default workspace, so that no
// rewrite moves them.
TEST_F(TextTemplatesTest, TemplateRunsTheChainInOrder) {
    // One digit for the id keeps the tags equally long, which the position formula below relies
    // on. Each has 53 characters, so part is 2 * 53 + 2 = 108.
    auto tag = [](int n) { return tagText(std::to_wstring(n), L"O=\"o1\" OT=\"Product\" W=\"Main\""); };
    const auto length = static_cast<std::int32_t>(tag(1).size());
    const std::int32_t part = 2 * length + 2;  // two tags, "." and "|"
    std::wstring story;
    for (int n = 1; n <= 6; n += 2)
        story += tag(n) + L"." + tag(n + 1) + L"|";
    // The frames begin at 0, 108 and 216. The last takes 103 characters and ends at 319, inside
    // tag 6, which runs from 270 to 323; tag 7 starts at 324, beyond the frame.
    fakes::FakeTextChain& chain = text.addChain(story + tag(7), {part, part, part - 5});
    dtpPlaceData placeData = objectPlace();
    dtpTemplateResult result;
    std::int64_t count = -1;
    auto item = text.item(chain, 0);
    EXPECT_EQ(item->applyToTemplate(placeData, false, &result, &count, nullptr), 1);
    // The first two frames check every tag for overflow, the last (FH off)
    // none; each frame starts where the one before stopped.
    std::vector<std::wstring> expected;
    for (int n = 1; n <= 7; ++n) {
        // Two tags to a frame: tag 4 gives 1 * 108 + 1 * 54 = 162, and tag 7 gives 3 * 108 = 324.
        // These positions hold only because the tags already show what is placed, so processing
        // does not change their length.
        const std::int32_t at = (n - 1) / 2 * part + ((n - 1) % 2) * (length + 1);
        expected.push_back(L"process " + std::to_wstring(n) + L"@" + std::to_wstring(at) + (n <= 4 ? L" 1" : L" 0"));
    }
    EXPECT_EQ(tagCalls(L"process"), expected);
    // Two tags placed and one beyond the frame still to place.
    EXPECT_EQ(count, 3);
    // The first item has gone as far as the last character of its own frame, 108 - 1 = 107,
    // although its call processed the whole chain.
    EXPECT_EQ(item->fProcessToIndex, part - 1);
    EXPECT_EQ(item->getObjectRef(), dtpTOVAObjectRef(L"o1", L"Product"));
    EXPECT_EQ(item->getActionFlags(),
              Item::kSetVersionContext | Item::kSetWorkspace | Item::kSetObjectRef | Item::kSetVersion);
    // One call on the first frame leaves an entry for each of the three, and that is what lets the
    // later frame below answer without processing a tag twice.
    ASSERT_EQ(result.size(), 3u);
    for (const auto& [id, entry] : result) {
        EXPECT_EQ(entry.fResult, 1);
        EXPECT_FALSE(entry.fPending);
    }
    // A later frame of the chain answers from the result.
    clearTagCalls();
    EXPECT_EQ(text.item(chain, 2)->applyToTemplate(placeData, false, &result, nullptr, nullptr), 1);
    EXPECT_TRUE(tagCalls(L"process").empty());
}

// A frame counts as empty when it has no tag, even if it shows plain text. It is deleted only if
// its data allows that as well: the second case lacks the permission and the third has a tag, so
// both return 1.
TEST_F(TextTemplatesTest, EmptyDeletableFrameAtStoryStartGoes) {
    struct Case {
        const char* name;
        std::wstring story;
        bool deleteWhenEmpty;
        std::int32_t result;
    };
    for (const Case& c : {Case{"no tag", L"plain text", true, 2}, Case{"kept", L"plain text", false, 1},
                          Case{"tag", tagText(L"1"), true, 1}}) {
        SCOPED_TRACE(c.name);
        fakes::FakeTextChain& chain = text.addChain(c.story, {500});
        frame(chain, 0).fData.fDeleteWhenEmpty = c.deleteWhenEmpty;
        dtpPlaceData placeData = objectPlace();
        dtpTemplateResult result;
        auto item = text.item(chain, 0);
        EXPECT_EQ(item->applyToTemplate(placeData, false, &result, nullptr, nullptr), c.result);
        EXPECT_EQ(frame(chain, 0).fDeleted, c.result == 2);
        // After a result of 2 the item has given up its helper along with the frame, so a caller
        // must look at the result before it uses the item any further.
        EXPECT_EQ(item->getPageItemHelper() == nullptr, c.result == 2);
    }
}

class TextAdjustTest : public TextTemplatesTest {
protected:
    // The frame runs from 100 to 200 and grows with its content. Tests that change the chain's
    // capacity afterwards make a new item.
    void SetUp() override {
        TextTemplatesTest::SetUp();
        chain = &text.addChain(tagText(L"1") + L" tail", {500});
        chain->fHeightToContent = true;
        item = text.item(*chain, 0);
    }
    fakes::FakeTextChain* chain = nullptr;
    std::unique_ptr<fakes::LoggingTextItem> item;
};

// The limit is larger than the top of 100 by a millionth, yet it counts as not below it, so the
// comparison has a tolerance. The refusal comes before the frame is stretched or a tag is
// processed.
TEST_F(TextAdjustTest, LimitNotBelowTopChangesNothing) {
    double bottom = -1;
    EXPECT_FALSE(item->adjust(&bottom, 0, 0, 0, 0, 100.000001));
    EXPECT_EQ(logged("Not adjusting t: 100.000000, oldBottom: 200.000000, pLimit 100.000001"), 1);
    EXPECT_EQ(frame(*chain, 0).fBounds.fBottom, 200);
    EXPECT_TRUE(tagCalls(L"process").empty());
    EXPECT_TRUE(chain->fAdjusts.empty());
}

// The frame is first stretched to the limit of 400, and the tag is processed there with the
// overflow check on. Since the text fits, the old bottom of 200 comes back and the result is
// false.
TEST_F(TextAdjustTest, FittingTextRestoresOldBottom) {
    double bottom = -1;
    EXPECT_FALSE(item->adjust(&bottom, 0, 0, 0, 0, 400));
    EXPECT_EQ(tagCalls(L"process"), std::vector<std::wstring>{L"process 1@0 1"});
    EXPECT_EQ(chain->fAdjusts, std::vector<double>{400});
    EXPECT_EQ(frame(*chain, 0).fBounds.fBottom, 200);

    // Overset text keeps the grown frame and reports its bottom.
    chain->fCapacities = {3};
    // Three characters do not even hold the tag, so the text stays overset. Now the result is
    // true, and the caller learns the new bottom through the pointer.
    auto overset = text.item(*chain, 0);
    EXPECT_TRUE(overset->adjust(&bottom, 0, 0, 0, 0, 400));
    EXPECT_EQ(bottom, 400);
}

// A locked position is enough to refuse, even though the limit of 400 would leave room to grow.
TEST_F(TextAdjustTest, FrameThatCannotMoveIsLeft) {
    frame(*chain, 0).fPositionLocked = true;
    EXPECT_FALSE(item->adjust(nullptr, 0, 0, 0, 0, 400));
    EXPECT_EQ(logged("dtpPageItemText::adjust ignored - frame cannot move"), 1);
}

TEST_F(TextTemplatesTest, SplitModesOfFrames) {
    struct Case {
        unsigned csf;
        bool strict;
        bool splits;
    };
    fakes::FakeTextChain& chain = text.addChain(L"text", {500});
    // Mode 1 splits even under the strict question, mode 2 only when the question is not strict,
    // and mode 0 does not split.
    for (const Case& c : {Case{1, true, true}, Case{2, false, true}, Case{2, true, false}, Case{0, false, false}}) {
        frame(chain, 0).fData.setCSF(c.csf);
        EXPECT_EQ(text.item(chain, 0)->canSplit(c.strict, nullptr, false), c.splits) << c.csf << c.strict;
    }
    // With a position the text is asked whether it can be cut there, and
    // the frame's bottom comes back.
    frame(chain, 0).fData.setCSF(1);
    // 150 lies inside the frame, which runs from 100 to 200. The mode allows the split both times,
    // so the refusal further down comes from the text.
    double at = 150;
    EXPECT_TRUE(text.item(chain, 0)->canSplit(false, &at, true));
    chain.fSplitRefused = true;
    EXPECT_FALSE(text.item(chain, 0)->canSplit(false, &at, true));
    EXPECT_EQ(frame(chain, 0).fBounds.fBottom, 200);
}

// Mounted items at 100, 200 and 300 split at 250: the first stays, the
// second is cut, the third moves on.
TEST_F(TextTemplatesTest, SplitCutsTheMountedItemAcrossThePosition) {
    fakes::FakeTextChain& own = text.addChain(L"", {500});
    dtpTOVAPageItemDataHolder& data = frame(own, 0).fData;
    data.fAttribID.fSourceRef = dtpAttribID::SourceRefID(L"children", L"");
    data.setCSF(1);
    data.setCSBO(1);
    auto item = text.item(own, 0);
    // The list owns the items, while addItem() takes plain pointers. It has to live as long as the
    // split results are looked at, because the created item points to the third one.
    std::vector<std::unique_ptr<fakes::LoggingTextItem>> mounted;
    for (const double top : {100.0, 200.0, 300.0}) {
        fakes::FakeTextChain& chain = text.addChain(L"abc", {500});
        // Each item is 80 high, which gives 100 to 180, 200 to 280 and 300 to 380. Only the second
        // has 250 between its top and bottom.
        frame(chain, 0).fBounds = dtpBounds(0, top, 100, top + 80);
        mounted.push_back(text.item(chain, 0));
        item->addItem(mounted.back().get());
    }
    // Marks the item that will be cut, so that the checks below can tell whether its new part took
    // over the progress and the mask.
    mounted[1]->fProcessToIndex = 7;
    mounted[1]->setActionFlags(Item::kSetVersion);
    bool done = false;
    std::unique_ptr<dtpPageItem> created = item->split(done, 250);
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(done);
    EXPECT_EQ(item->getMountedItems(), std::vector<dtpPageItem*>{mounted[0].get()});
    ASSERT_EQ(created->getMountedItems().size(), 2u);
    // The new part comes before the item that moved on, which keeps the order from top to bottom.
    // It covers 250 to 280, and the old item keeps 200 to 250.
    auto* part = dynamic_cast<Item*>(created->getMountedItems()[0]);
    ASSERT_NE(part, nullptr);
    double left = 0, top = 0, right = 0, bottom = 0;
    part->getBounds(left, top, right, bottom, false, false);
    EXPECT_EQ(top, 250);
    EXPECT_EQ(bottom, 280);
    EXPECT_EQ(part->fProcessToIndex, 7);
    EXPECT_EQ(part->getActionFlags(), Item::kSetVersion);
    EXPECT_EQ(created->getMountedItems()[1], mounted[2].get());
    mounted[1]->getBounds(left, top, right, bottom, false, false);
    EXPECT_EQ(bottom, 250);
}

TEST_F(TextTemplatesTest, SplitFrameHandsPlacementOn) {
    fakes::FakeTextChain& chain = text.addChain(L"abc", {500});
    frame(chain, 0).fData.fFrameType = 7;
    auto item = text.item(chain, 0);
    item->fProcessToIndex = 3;
    // The tag still placing has one owner. It moves to the new part, where the text goes on, and
    // the old item is left without it.
    item->setPendingRef(std::make_unique<dtpTextRef>(dtpXMLElement(), nullptr));
    bool done = false;
    std::unique_ptr<dtpPageItem> part = item->splitFrame(done, 150);
    // This name hides the fixture's kit for the rest of the test; frame() still reaches the kit's
    // model.
    auto* text = dynamic_cast<Item*>(part.get());
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->getPendingRef(), nullptr);
    EXPECT_EQ(item->getPendingRef(), nullptr);
    EXPECT_EQ(text->fProcessToIndex, 3);
    EXPECT_EQ(text->getTOVAPageItemData().fFrameType, 7);

    // No part: the frame keeps its bottom.
    chain.fSplitRefused = true;
    // The bottom to come back to is the 150 of the first split, not the 200 the frame started
    // with.
    EXPECT_EQ(item->splitFrame(done, 120), nullptr);
    EXPECT_EQ(frame(chain, 0).fBounds.fBottom, 150);
}

TEST_F(TextTemplatesTest, TakenTextIsProcessedToItsEnd) {
    // The source's frame shows only its first tag; the whole rest is taken.
    const std::wstring first = tagText(L"1");
    fakes::FakeTextChain& source = text.addChain(first + tagText(L"2"), {static_cast<std::int32_t>(first.size()), 1});
    fakes::FakeTextChain& target = text.addChain(L"x", {500});
    auto from = text.item(source, 0);
    auto into = text.item(target, 0);
    dtpPlaceData placeData = objectPlace();
    // With -1 for both ends the range is open, so tag 2 is taken and processed although the
    // source's first frame does not show it. The mask is empty again afterwards.
    EXPECT_TRUE(into->placeTextFrom(*from, placeData, -1, -1, 0));
    EXPECT_EQ(tagCalls(L"process").size(), 2u);
    EXPECT_EQ(into->getActionFlags(), 0u);
    EXPECT_EQ(target.fStory.fText.substr(0, 1), L"x");
}

}  // namespace

namespace {

// The shown text as areas; the last frame of an overset story adds what
// did not fit as text usages, tags included.
TEST_F(TextTemplatesTest, FrameDetailsOfAnOversetStory) {
    // Five characters fit, and the rest of the story splits into the text " more " and the tag.
    // The two are told apart by their kind, 0 for text and 1 for a tag, and the tag is named by
    // its attribute a1.
    fakes::FakeTextChain& chain = text.addChain(L"abcde more " + tagText(L"1"), {5});
    dtpPageInfo::FrameRecord record;
    text.item(chain, 0)->getFrameDetails(record);
    ASSERT_EQ(record.fUsages.size(), 1u);
    EXPECT_EQ(record.fUsages[0].fText, L"abcde");
    EXPECT_EQ(record.fUsages[0].fRects, std::vector<dtpBounds>{dtpBounds(0, 0, 5, 10)});
    ASSERT_EQ(record.fOversets.size(), 2u);
    EXPECT_EQ(record.fOversets[0].fKind, 0);
    EXPECT_EQ(record.fOversets[0].fText, L" more ");
    EXPECT_EQ(record.fOversets[1].fKind, 1);
    EXPECT_EQ(record.fOversets[1].fAttribID.fID, L"a1");

    // A frame the story continues in has no overset part.
    fakes::FakeTextChain& threaded = text.addChain(L"abcde more", {5, 2});
    dtpPageInfo::FrameRecord first;
    text.item(threaded, 0)->getFrameDetails(first);
    EXPECT_TRUE(first.fOversets.empty());
}

}  // namespace

namespace {

// A text item whose pending table may not continue in a split part.
class RefusingItem : public fakes::LoggingTextItem {
public:
    using LoggingTextItem::LoggingTextItem;
    bool continueTableInPart(dtpPageItemText&) override { return false; }
};

TEST_F(TextTemplatesTest, RefusedTableContinuationUndoesTheSplit) {
    fakes::FakeTextChain& chain = text.addChain(L"abc", {500});
    RefusingItem item(text.fModel, chain, chain.fFrames[0], text.fFactory.fTagLog);
    // Starts as true, so the false expected below shows that the call itself took it back.
    bool done = true;
    std::unique_ptr<dtpPageItem> part = item.splitFrame(done, 150);
    // The part is returned even though the split was undone, so a caller has to go by done and not
    // by the pointer. A text that refuses the cut gives no part at all.
    ASSERT_NE(part, nullptr);
    EXPECT_FALSE(done);
    EXPECT_EQ(frame(chain, 0).fBounds.fBottom, 200);
    // The part's frame had already joined the chain as its second one. Undoing the split deletes
    // it and gives the first frame its bottom of 200 back.
    EXPECT_TRUE(text.fModel.find(chain.fFrames[1])->fDeleted);
}

}  // namespace
