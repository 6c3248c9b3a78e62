// A text frame's own operations: its part of a threaded story, hit tests,
// copying a story, the frames a story runs through, duplicating a thread as
// one frame, and text frames still to be made.
#include "TextHelperTestSupport.h"

#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/data/IinTOVAPageItemData.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpPageItem.h"

#include <gtest/gtest.h>

namespace texthelpertest {
namespace {

class TextFrameHelperTest : public TextHelperTest {
protected:
    void SetUp() override {
        TextHelperTest::SetUp();
        fPages = host::DocumentBuilder().Spreads({1, 2}).Build();
    }
    // A thread of frames, one per (page, rectangle), text in the first.
    std::vector<host::UID> thread(const std::vector<std::pair<int, host::PMRect>>& frames, const std::u16string& text,
                                  int columns = 1) {
        std::vector<host::UID> uids;
        for (const auto& [page, rect] : frames)
            uids.push_back(host::AddTextFrame(fPages, page, rect, columns));
        EXPECT_TRUE(host::SetStoryText(host::StoryOf(fPages, uids.front()), text));
        for (std::size_t i = 1; i < uids.size(); ++i)
            EXPECT_EQ(host::TextCmds::LinkFrames(host::UIDRef(fPages, uids[i - 1]), host::UIDRef(fPages, uids[i])),
                      host::kSuccess);
        return uids;
    }
    inTOVAPageItemTextHelper helper(host::UID frame) const { return inTOVAPageItemTextHelper(host::UIDRef(fPages, frame)); }
    host::PMRect bounds(host::UID frame) const {
        return inTOVAPageItemHelper::getPasteboardBounds(host::UIDRef(fPages, frame));
    }

    host::IDataBase* fPages = nullptr;
};

// Ten lines of 12 pt text, 14.4 pt each: a frame 36 pt high shows two.
std::u16string tenLines() {
    std::u16string text;
    for (int i = 0; i < 10; ++i)
        text += u"line " + std::u16string(1, static_cast<char16_t>(u'0' + i)) + (i < 9 ? u"\r" : u"");
    return text;
}

TEST_F(TextFrameHelperTest, RangesOfAThread) {
    const auto uids = thread({{0, {36, 36, 236, 72}}, {1, {36, 36, 236, 72}}}, tenLines());
    const dtpTextRange first = helper(uids[0]).getTextRange();
    EXPECT_EQ(first.fFrameStart, 0);
    EXPECT_EQ(first.fFrameEnd, 14);  // two lines of seven characters
    EXPECT_EQ(first.fShownEnd, 14);
    EXPECT_EQ(first.fStoryLast, 69);
    // The last frame also answers for the overset text.
    const dtpTextRange last = helper(uids[1]).getTextRange();
    EXPECT_EQ(last.fFrameStart, 14);
    EXPECT_EQ(last.fFrameEnd, 69);
    EXPECT_EQ(last.fShownEnd, 28);

    // A two-column frame holding the story's last column takes the story's end.
    const auto columns = thread({{2, {36, 36, 236, 72}}}, tenLines(), 2);
    const dtpTextRange both = helper(columns[0]).getTextRange();
    EXPECT_EQ(both.fFrameStart, 0);
    EXPECT_EQ(both.fFrameEnd, 69);
    EXPECT_EQ(both.fShownEnd, 28);

    // The story's last index asked alone is the range's, in every frame and
    // after the story changes.
    std::vector<host::UID> frames = {uids[0], uids[1], columns[0]};
    const auto empty = thread({{2, {36, 136, 236, 172}}}, u"");
    frames.push_back(empty[0]);
    for (int round = 0; round < 2; ++round) {
        for (host::UID frame : frames) {
            SCOPED_TRACE(testing::Message() << "frame " << frame.Get() << " round " << round);
            inTOVAPageItemTextHelper text = helper(frame);
            EXPECT_EQ(text.storyLast(), text.getTextRange().fStoryLast);
        }
        ASSERT_TRUE(helper(uids[0]).insertText(L"more text\r", 3, false));
        ASSERT_TRUE(helper(empty[0]).insertText(L"x", 0, false));
    }
    // A helper without a frame has no story.
    inTOVAPageItemTextHelper none(host::UIDRef::gNull);
    EXPECT_EQ(none.storyLast(), none.getTextRange().fStoryLast);
}

// A range may hold a tag where it holds a '<' or an element's marker, and
// only there; ranges are clamped to the story.
TEST_F(TextFrameHelperTest, TagsMayStartOnlyAtABracketOrAMarker) {
    //                                   0123456789012345678901
    const auto frame = thread({{0, {36, 36, 336, 336}}}, u"plain text <TOVA x y z")[0];
    struct Case {
        int start;
        int end;
        bool may;
    };
    const Case before[] = {{0, 10, false}, {0, 11, false}, {0, 12, true}, {11, 12, true},
                           {12, 22, false}, {5, 5, false}, {-3, 40, true}, {20, 40, false}};
    for (const Case& c : before)
        EXPECT_EQ(helper(frame).mayHoldTags(c.start, c.end), c.may) << c.start << "-" << c.end;

    // An element around "text" puts its markers at 6 and 11: the text moves on by one after each.
    inTOVAPageItemTextHelper text = helper(frame);
    ASSERT_TRUE(text.markRange(dtpXMLElement(L"TOVAREF"), std::int64_t{6}, std::int64_t{10}));
    const Case after[] = {{0, 6, false}, {0, 7, true}, {7, 11, false}, {7, 12, true}, {12, 13, false}};
    for (const Case& c : after)
        EXPECT_EQ(text.mayHoldTags(c.start, c.end), c.may) << c.start << "-" << c.end;

    // Without a story nothing can be ruled out.
    EXPECT_TRUE(inTOVAPageItemTextHelper(host::UIDRef::gNull).mayHoldTags(0, 10));
}

// The extent, which a frame alone in its thread answers without composing,
// is the range but for what shows: in the first, middle and last frame of a
// thread, a frame alone, columns, an empty story, and after the text changes.
TEST_F(TextFrameHelperTest, TheExtentIsTheRangeButWhatShows) {
    const auto three = thread({{0, {36, 36, 236, 72}}, {1, {36, 36, 236, 72}}, {1, {36, 136, 236, 172}}}, tenLines());
    const auto alone = thread({{2, {36, 36, 236, 72}}}, tenLines());
    const auto columns = thread({{2, {36, 136, 236, 172}}}, tenLines(), 2);
    const auto empty = thread({{2, {36, 236, 236, 272}}}, u"");
    const std::vector<host::UID> frames = {three[0], three[1], three[2], alone[0], columns[0], empty[0]};
    for (int round = 0; round < 3; ++round) {
        for (host::UID frame : frames) {
            SCOPED_TRACE(testing::Message() << "frame " << frame.Get() << " round " << round);
            inTOVAPageItemTextHelper text = helper(frame);
            expectExtentIsTheRange(text);
        }
        // Text grows in the first frame and at the alone frame's start, then
        // goes again: the ends move in every frame after.
        if (round == 0) {
            ASSERT_TRUE(helper(three[0]).insertText(L"more text\r", 3, false));
            ASSERT_TRUE(helper(alone[0]).insertText(L"first\r", 0, false));
            ASSERT_TRUE(helper(empty[0]).insertText(L"x", 0, false));
        } else if (round == 1) {
            ASSERT_TRUE(helper(three[0]).deleteText(std::int64_t{0}, std::int64_t{40}));
            ASSERT_TRUE(helper(alone[0]).deleteText(std::int64_t{0}, std::int64_t{60}));
        }
    }
    inTOVAPageItemTextHelper none(host::UIDRef::gNull);
    expectExtentIsTheRange(none);
}

TEST_F(TextFrameHelperTest, InsertPositionsAndCopying) {
    const auto uids = thread({{0, {36, 36, 236, 136}}}, u"first\rsecond");
    inTOVAPageItemTextHelper source = helper(uids[0]);
    const host::PMRect box = bounds(uids[0]);
    // Below the story's end: its last index; above its start: 0.
    EXPECT_EQ(source.getInsertPos(box.left + 150, box.bottom + 50), 12);
    EXPECT_EQ(source.getInsertPos(box.left - 50, box.top - 50), 0);
    EXPECT_EQ(source.getInsertPos(box.left + 1, box.top + 20), 6);  // the second line's start

    // All but the closing return, pasted where the point falls in the target.
    const auto target = thread({{1, {36, 36, 236, 136}}}, u"AB");
    inTOVAPageItemTextHelper into = helper(target[0]);
    const host::PMRect tb = bounds(target[0]);
    source.copyInto(into, static_cast<std::int32_t>(tb.left + 6), static_cast<std::int32_t>(tb.top + 5));
    host::InterfacePtr<host::ITextModel> targetModel(host::StoryOf(fPages, target[0]));
    EXPECT_EQ(targetModel->GetText(0, targetModel->TotalLength()), u"Afirst\rsecondB\r");

    // A story of its closing return alone copies nothing.
    const auto empty = thread({{2, {36, 36, 236, 136}}}, u"");
    helper(empty[0]).copyInto(into, static_cast<std::int32_t>(tb.left), static_cast<std::int32_t>(tb.top));
    EXPECT_EQ(targetModel->GetText(0, targetModel->TotalLength()), u"Afirst\rsecondB\r");
}

TEST_F(TextFrameHelperTest, PartsDuplicateAndHeightToContent) {
    // Two columns of one frame and one more frame: two parts.
    const auto twoColumns = thread({{0, {36, 36, 236, 72}}, {1, {36, 36, 236, 72}}}, tenLines(), 2);
    std::vector<dtpPageItemIDData> parts = helper(twoColumns[0]).getParts();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(toUIDRef(parts[0]).GetUID(), twoColumns[0]);
    EXPECT_EQ(toUIDRef(parts[1]).GetUID(), twoColumns[1]);

    // Three parts over three pages: one frame on the last part's page, as tall as all three.
    const auto three = thread({{0, {36, 136, 236, 172}}, {1, {36, 136, 236, 196}}, {2, {36, 236, 236, 260}}}, tenLines());
    std::unique_ptr<dtpPageItem> copy = helper(three[1]).duplicate();
    ASSERT_TRUE(copy);
    auto* copyHelper = dynamic_cast<inTOVAPageItemHelper*>(copy->getPageItemHelper());
    ASSERT_TRUE(copyHelper);
    EXPECT_EQ(copyHelper->getPageIndex(), 2);
    const host::PMRect copied = inTOVAPageItemHelper::getPasteboardBounds(copyHelper->getUIDRef());
    const host::PMRect last = bounds(three[2]);
    EXPECT_NEAR(copied.top, last.top, 1e-4);
    EXPECT_NEAR(copied.left, last.left, 1e-4);
    EXPECT_NEAR(copied.bottom - copied.top, 36 + 60 + 24, 1e-4);
    // The copy shows the whole story; the thread is linked as before.
    host::InterfacePtr<host::ITextModel> copyStory(host::StoryOf(fPages, copyHelper->getUIDRef().GetUID()));
    EXPECT_EQ(copyStory->TotalLength(), 70);
    EXPECT_EQ(helper(three[0]).getParts().size(), 3u);

    // Fitting to content: only the thread's last frame, with the flag set.
    for (host::UID uid : three) {
        host::InterfacePtr<IinTOVAPageItemData> data(fPages, uid);
        ASSERT_TRUE(data);
        data->setFlag(true);
    }
    EXPECT_FALSE(helper(three[1]).isSetHeightToContent());
    EXPECT_TRUE(helper(three[2]).isSetHeightToContent());
    host::InterfacePtr<IinTOVAPageItemData>(fPages, three[2])->setFlag(false);
    EXPECT_FALSE(helper(three[2]).isSetHeightToContent());
}

TEST_F(TextFrameHelperTest, PageItemDataOfTheItemOrItsGroup) {
    const auto uids = thread({{0, {36, 36, 236, 136}}}, u"x");
    const auto other = thread({{0, {36, 236, 236, 336}}}, u"y");
    // The copy and the in-place read answer alike; -1 when there is no record.
    const auto frameType = [&](host::UID frame) {
        dtpTOVAPageItemDataHolder out;
        const bool copied = helper(frame).getFramePageItemData(out);
        std::int32_t shown = -1;
        const bool read = helper(frame).readFramePageItemData(
            [&](const dtpTOVAPageItemDataHolder& data) { shown = data.fFrameType; });
        EXPECT_EQ(copied, read);
        EXPECT_EQ(copied ? out.fFrameType : -1, shown);
        return shown;
    };
    EXPECT_EQ(frameType(uids[0]), -1);

    // A group's record stands for its members that have none.
    host::UID group;
    ASSERT_EQ(host::LayoutCmds::Group(host::UIDList(fPages, {uids[0], other[0]}), &group), host::kSuccess);
    dtpTOVAPageItemDataHolder grouped;
    grouped.fFrameType = 4;
    inTOVAPageItemHelper(host::UIDRef(fPages, group)).setTOVAPageItemData(grouped);
    EXPECT_EQ(frameType(uids[0]), 4);
    EXPECT_EQ(frameType(other[0]), 4);

    // The item's own record comes first.
    dtpTOVAPageItemDataHolder data;
    data.fFrameType = 6;
    data.fRightToLeft = true;
    inTOVAPageItemHelper(host::UIDRef(fPages, uids[0])).setTOVAPageItemData(data);
    EXPECT_EQ(frameType(uids[0]), 6);
    EXPECT_EQ(frameType(other[0]), 4);
    EXPECT_TRUE(helper(uids[0]).isRightToLeft());
}

class TextNewHelperTest : public TextFrameHelperTest {
protected:
    dtpDocument document() const {
        return dtpDocument(std::make_unique<inTOVADocumentHelper>(host::LayoutUtils::GetDocument(fPages)));
    }
};

TEST_F(TextNewHelperTest, ZeroSizeGrowsAndCreatesOnce) {
    inTOVAPageItemTextNewHelper maker;
    EXPECT_FALSE(maker.getNewTextHelper());
    EXPECT_FALSE(maker.create());  // nothing set yet

    const host::PMRect page = inTOVAPageItemHelper::getPasteboardBounds(host::PageRef(fPages, 0));
    maker.setLocation(page.left + 10, page.top + 20, page.left + 10, page.top + 20);
    EXPECT_EQ(errorAlerts(), 1);
    EXPECT_DOUBLE_EQ(maker.getBounds().right, page.left + 28);
    EXPECT_DOUBLE_EQ(maker.getBounds().bottom, page.top + 38);

    dtpDocument doc = document();
    maker.setDocument(doc);
    EXPECT_FALSE(maker.create());  // no layer name yet
    maker.setLayer(L"Text", true);
    ASSERT_TRUE(maker.create());
    const host::UIDRef frame = maker.getFrameRef();
    ASSERT_TRUE(maker.create());
    EXPECT_EQ(maker.getFrameRef(), frame);
    EXPECT_EQ(host::LayoutUtils::ItemsOfSpread(host::SpreadRef(fPages, 0)).size(), 1u);
    EXPECT_NEAR(inTOVAPageItemHelper::getPasteboardBounds(frame).right, page.left + 28, 1e-6);
    ASSERT_TRUE(maker.getNewTextHelper());
    ASSERT_TRUE(maker.getNewPageItemHelper());
}

TEST_F(TextNewHelperTest, LockedLayerRefuses) {
    dtpDocument doc = document();
    inTOVAPageItemTextNewHelper maker;
    const host::PMRect page = inTOVAPageItemHelper::getPasteboardBounds(host::PageRef(fPages, 0));
    maker.setLocation(page.left + 10, page.top + 10, page.left + 100, page.top + 50);
    maker.setDocument(doc);
    maker.setLayer(L"Layer 1", false);
    host::InterfacePtr<host::IDocumentLayer>(fPages, host::LayerUID(fPages, "Layer 1"))->SetLocked(true);
    EXPECT_FALSE(maker.create());
    EXPECT_FALSE(maker.getNewTextHelper());
    // A layer that may not be made is not there.
    maker.setLayer(L"Missing", false);
    EXPECT_FALSE(maker.create());
}

TEST_F(TextNewHelperTest, CreateFromAnItemTakesItsPlaceAndLayer) {
    const host::UID source = host::AddFrame(fPages, 1, {50, 60, 150, 120});
    dtpPageItem item(std::make_unique<inTOVAPageItemHelper>(host::UIDRef(fPages, source)));
    inTOVAPageItemTextNewHelper maker;
    EXPECT_FALSE(maker.createFrom(nullptr));
    ASSERT_TRUE(maker.createFrom(&item));
    EXPECT_TRUE(maker.createFrom(&item));  // once
    const host::PMRect made = inTOVAPageItemHelper::getPasteboardBounds(maker.getFrameRef());
    const host::PMRect from = bounds(source);
    EXPECT_NEAR(made.left, from.left, 1e-6);
    EXPECT_NEAR(made.bottom, from.bottom, 1e-6);
    EXPECT_EQ(inTOVAPageItemHelper(maker.getFrameRef()).getLayerName(), L"Layer 1");
    EXPECT_TRUE(host::TextUtils::GetMultiColumnOf(maker.getFrameRef()).IsValid());

    host::InterfacePtr<host::IDocumentLayer>(fPages, host::LayerUID(fPages, "Layer 1"))->SetLocked(true);
    inTOVAPageItemTextNewHelper refused;
    EXPECT_FALSE(refused.createFrom(&item));
}

}  // namespace
}  // namespace texthelpertest
