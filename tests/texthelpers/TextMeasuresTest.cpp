// Measures of composed text under the stand-in's fixed metrics: a character
// advances 0.5 x its size, automatic leading is 1.2 x size, the baseline
// lies 0.8 x leading below a line's top.
#include "TextHelperTestSupport.h"

#include "logic/indesign/adapter/inTOVACompatUtils.h"
#include "logic/indesign/data/inTOVAPageItemID.h"

#include <gtest/gtest.h>

namespace texthelpertest {
namespace {

// A frame helper whose range is the text its frame shows, as the frame
// helpers give it; or, without a frame, a helper over the story alone.
class ShownTextHelper : public inTOVAPageItemTextHelper {
public:
    ShownTextHelper(const host::UIDRef& frame, bool withFrame) : inTOVAPageItemTextHelper(frame), fWithFrame(withFrame) {}
    dtpTextRange getTextRange() override {
        dtpTextRange range = inTOVAPageItemTextHelper::getTextRange();
        const host::UIDRef frame = toUIDRef(inTOVAPageItemTextHelper::getFrameUIDRef());
        host::InterfacePtr<host::IMultiColumnTextFrame> text(frame.GetDataBase(),
                                                            host::TextUtils::GetMultiColumnOf(frame));
        range.fShownEnd = text->GetTextStart() + text->GetTextSpan();
        return range;
    }
    dtpPageItemIDData getFrameUIDRef() override {
        return fWithFrame ? inTOVAPageItemTextHelper::getFrameUIDRef() : dtpPageItemIDData();
    }
    bool fWithFrame;
};

class TextMeasuresTest : public TextHelperTest {
protected:
    // The frame's top-left corner on the pasteboard.
    host::PMPoint corner(host::UID frame) const {
        host::InterfacePtr<host::IGeometry> geometry(fDB, frame);
        host::PMRect box = geometry->GetBoundingBox();
        inTOVACompatUtils::TransformInnerRectToPasteboard(geometry.get(), box);
        return {box.left, box.top};
    }
};

TEST_F(TextMeasuresTest, FrameWidthIsTheColumnWidth)
{
    const host::UID three = host::AddTextFrame(fDB, 0, {0, 0, 300, 200}, 3, 12);
    inTOVAPageItemTextHelper helper(host::UIDRef(fDB, three));
    EXPECT_DOUBLE_EQ(helper.getFrameWidth(), 92.0);  // (300 - 2 x 12) / 3
    host::TextColumnSettings fixed;
    fixed.count = 2;
    fixed.fixedWidth = 80;
    ASSERT_EQ(host::TextCmds::SetTextColumns(host::UIDRef(fDB, three), fixed), host::kSuccess);
    EXPECT_DOUBLE_EQ(helper.getFrameWidth(), 80.0);
    EXPECT_DOUBLE_EQ(fHelper->getFrameWidth(), 200.0);  // one column: the frame's width
    ShownTextHelper noFrame(host::UIDRef(fDB, fFrame), false);
    EXPECT_DOUBLE_EQ(noFrame.getFrameWidth(), 0.0);
}

TEST_F(TextMeasuresTest, UsedWidthIsTheWidestParagraphOnOneLine)
{
    // 12 pt: 6 pt a character. The second paragraph wraps in the 200 pt
    // frame; its indent measure is left indent minus first line indent.
    setText(u"Hi\rone two three four five six seven eight nine ten eleven twelve thirteen");
    ASSERT_EQ(host::TextCmds::SetOverrides(fStory, 3, 1, host::StyleKind::kParagraph,
                                           {{host::kTextAttrLeftIndent, host::AttrValue::Number(10)},
                                            {host::kTextAttrFirstLineIndent, host::AttrValue::Number(4)}}),
              host::kSuccess);
    ASSERT_GT(model()->GetWaxLines().size(), 3u);  // it does wrap
    EXPECT_DOUBLE_EQ(fHelper->getUsedWidth(), 6 + 71 * 6.0);

    const host::UID other = host::AddTextFrame(fDB, 0, {0, 300, 200, 400});
    host::SetStoryText(host::StoryOf(fDB, other), u"Hi");
    EXPECT_DOUBLE_EQ(inTOVAPageItemTextHelper(host::UIDRef(fDB, other)).getUsedWidth(), 12.0);
}

TEST_F(TextMeasuresTest, SpaceUsageOfARange)
{
    // 20 characters a line in a 120 pt frame; two lines fit in 30 pt.
    const host::UID small = host::AddTextFrame(fDB, 0, {0, 0, 120, 30});
    const host::UIDRef story = host::StoryOf(fDB, small);
    host::SetStoryText(story, u"aaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbb ccccccccc");
    // Two runs on the first line; they give one rectangle.
    ASSERT_EQ(host::TextCmds::SetOverrides(story, 5, 3, host::StyleKind::kCharacter,
                                           {{host::kTextAttrFont, host::AttrValue::Text(u"Other")}}),
              host::kSuccess);
    ShownTextHelper helper(host::UIDRef(fDB, small), true);
    const host::PMPoint at = corner(small);
    const double baseline = 0.8 * 14.4, height = 0.8 * 14.4 + 0.2 * 14.4;
    std::vector<dtpBounds> rects = helper.getSpaceUsage(3, 10);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_NEAR(rects[0].fLeft, at.x + 18, 1e-9);
    EXPECT_NEAR(rects[0].fRight, at.x + 60, 1e-9);
    EXPECT_NEAR(rects[0].fBottom, at.y + baseline, 1e-9);
    EXPECT_NEAR(rects[0].fTop, at.y + baseline - height, 1e-9);

    // From the middle of the second line to beyond what the frame shows.
    rects = helper.getSpaceUsage(25, 60);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_NEAR(rects[0].fLeft, at.x + 30, 1e-9);
    EXPECT_NEAR(rects[0].fRight, at.x + 120, 1e-9);  // through its trailing space
    EXPECT_NEAR(rects[0].fBottom, at.y + 14.4 + baseline, 1e-9);

    // A range of exactly one line covers that line only.
    EXPECT_EQ(helper.getSpaceUsage(0, 20).size(), 1u);

    EXPECT_EQ(helper.getLastShownTextIndex(), 40);
    ShownTextHelper storyOnly(host::UIDRef(fDB, small), false);
    EXPECT_EQ(storyOnly.getLastShownTextIndex(), 40);
}

TEST_F(TextMeasuresTest, TableMeasuresInPoints)
{
    using Measure = inTOVAPageItemBaseTextHelper::TableMeasure;
    struct Case {
        Measure in, out;
    };
    const Case cases[] = {
        {{2, 25.4}, {3, 72}},  {{1, 2.54}, {3, 72}}, {{4, 0.5}, {3, 36}},
        {{3, 7}, {3, 7}},      {{0, 7}, {0, 7}},     {{2, 0}, {2, 0}}, {{5, 7}, {5, 7}},
    };
    for (const Case& c : cases) {
        Measure m = c.in;
        inTOVAPageItemBaseTextHelper::convertTableUnit(m);
        EXPECT_EQ(m.kind, c.out.kind) << c.in.kind << " " << c.in.value;
        EXPECT_NEAR(m.value, c.out.value, 1e-9) << c.in.kind << " " << c.in.value;
    }
    host::ScopedFault noUnits("IMeasurementSystem");
    Measure m{2, 25.4};
    inTOVAPageItemBaseTextHelper::convertTableUnit(m);
    EXPECT_EQ(m.kind, 2);  // left as it was
}

TEST_F(TextMeasuresTest, CanModifyFollowsTheStoryLock)
{
    EXPECT_TRUE(base().inTOVAPageItemBaseTextHelper::canModify());
    ASSERT_EQ(host::TextCmds::SetLocks(fStory, host::IItemLockData::kInsertLock), host::kSuccess);
    EXPECT_FALSE(base().inTOVAPageItemBaseTextHelper::canModify());
}

}  // namespace
}  // namespace texthelpertest
