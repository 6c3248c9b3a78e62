// Fitting a frame's height to its story under the fixed metrics (12 pt
// text: 14.4 pt lines, baseline 0.8 x leading below the line's top), the
// overset states, and split parts linked behind a frame.
#include "TextHelperTestSupport.h"

#include "logic/indesign/data/IinTOVAPageItemData.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "logic/model/dtpPageItem.h"

#include <gtest/gtest.h>

#include <regex>

namespace texthelpertest {
namespace {

class FrameHeightsTest : public TextHelperTest {
protected:
    void SetUp() override {
        TextHelperTest::SetUp();
        dtpLogAccess::reset();
        startLog(rule("logic", "error") + rule("setHeightToUsed", "debug"));
    }
    // A text frame on page 0 that fits its height to its text.
    host::UID fittingFrame(const host::PMRect& onPage, const std::u16string& text, double pointSize = 12,
                           const host::PMRect& insets = {0, 0, 0, 0}) {
        const host::UID frame = host::AddTextFrame(fDB, 0, onPage);
        const host::UIDRef ref(fDB, frame);
        host::TextColumnSettings settings;
        settings.insets = insets;
        EXPECT_EQ(host::TextCmds::SetTextColumns(ref, settings), host::kSuccess);
        const host::UIDRef story = host::StoryOf(fDB, frame);
        EXPECT_TRUE(host::SetStoryText(story, text));
        EXPECT_EQ(host::TextCmds::SetOverrides(story, 0, static_cast<std::int32_t>(text.size()),
                                               host::StyleKind::kCharacter,
                                               {{host::kTextAttrPointSize, host::AttrValue::Number(pointSize)}}),
                  host::kSuccess);
        host::InterfacePtr<IinTOVAPageItemData>(fDB, frame)->setFlag(true);
        return frame;
    }
    double height(host::UID frame) const {
        const host::PMRect b = inTOVAPageItemHelper::getPasteboardBounds(host::UIDRef(fDB, frame));
        return b.bottom - b.top;
    }
    bool overset(host::UID frame) const {
        host::InterfacePtr<host::ITextModel> m(host::StoryOf(fDB, frame));
        m->Recompose();
        return m->IsOverset();
    }
    // The adjustments the upward search logged, in order.
    std::vector<double> adjustments() const {
        std::vector<double> out;
        const std::string log = outLog();
        const std::regex pattern("Current Adjustment=(-?[0-9.]+)");
        for (auto it = std::sregex_iterator(log.begin(), log.end(), pattern); it != std::sregex_iterator(); ++it)
            out.push_back(std::stod((*it)[1]));
        return out;
    }
    static std::u16string lines(int n) {
        std::u16string text;
        for (int i = 0; i < n; ++i)
            text += i ? u"\rx" : u"x";
        return text;
    }
};

TEST_F(FrameHeightsTest, AFittingStoryShrinksToItsLines) {
    const host::UID frame = fittingFrame({36, 36, 236, 436}, lines(3), 12, {0, 4, 0, 6});
    inTOVAPageItemTextHelper helper(host::UIDRef(fDB, frame));
    ASSERT_TRUE(helper.isSetHeightToContent());
    EXPECT_TRUE(helper.adjustHeight(1000));
    // Insets + 3 lines x 14.4, closed in to within a point.
    const double fit = 10 + 3 * 14.4;
    EXPECT_GE(height(frame), fit - 1e-6);
    EXPECT_LE(height(frame), fit + 1);
    EXPECT_FALSE(overset(frame));
    EXPECT_EQ(helper.getOversetState(false), 2);
    // Already fitted: no change.
    EXPECT_FALSE(helper.adjustHeight(1000));
}

TEST_F(FrameHeightsTest, TheSearchGrowsByDoublingThenClosesInByHalves) {
    // 60 pt lines are 72 pt: the baseline estimate falls 14.4 pt short.
    const host::UID frame = fittingFrame({36, 36, 236, 436}, lines(2), 60);
    inTOVAPageItemTextHelper helper(host::UIDRef(fDB, frame));
    EXPECT_TRUE(helper.adjustHeight(1000));
    const std::vector<double> steps = adjustments();
    ASSERT_GE(steps.size(), 5u);
    EXPECT_EQ(std::vector<double>(steps.begin(), steps.begin() + 4), (std::vector<double>{1, 2, 4, 8}));
    EXPECT_LT(steps[4], 0);  // past the fit: back by half
    EXPECT_GE(height(frame), 144 - 1e-6);
    EXPECT_LE(height(frame), 145);
    EXPECT_FALSE(overset(frame));
}

TEST_F(FrameHeightsTest, AStoryThatCannotFitKeepsTheLastTriedHeight) {
    // Needs 10 + 11 x 72 = 802 pt on a 792 pt page.
    const host::UID frame = fittingFrame({36, 36, 236, 936}, lines(11), 60, {0, 10, 0, 0});
    inTOVAPageItemTextHelper helper(host::UIDRef(fDB, frame));
    EXPECT_TRUE(helper.adjustHeight(2000));
    EXPECT_TRUE(overset(frame));
    const std::vector<double> steps = adjustments();
    ASSERT_FALSE(steps.empty());
    EXPECT_LE(height(frame), 792 + steps.back() + 1e-6);
    EXPECT_GT(height(frame), 792 - 1e-6);
}

TEST_F(FrameHeightsTest, DeepOversetTellsWhetherGrowingHelps) {
    // More text than the frame holds: growing the last frame lets it in.
    const host::UID grows = fittingFrame({36, 36, 236, 60}, lines(4));
    inTOVAPageItemTextHelper growing(host::UIDRef(fDB, grows));
    EXPECT_EQ(growing.getOversetState(false), 1);
    EXPECT_EQ(growing.getOversetState(true), 1);
    EXPECT_DOUBLE_EQ(height(grows), 24);  // measured, then put back

    // A last paragraph that must start in a next frame never comes in.
    const host::UID stuck = fittingFrame({36, 136, 236, 236}, lines(2));
    const host::UIDRef story = host::StoryOf(fDB, stuck);
    ASSERT_EQ(host::TextCmds::SetOverrides(story, 2, 1, host::StyleKind::kParagraph,
                                           {{host::kTextAttrStart, host::AttrValue::Number(host::kStartNextFrame)}}),
              host::kSuccess);
    inTOVAPageItemTextHelper helper(host::UIDRef(fDB, stuck));
    EXPECT_EQ(helper.getOversetState(false), 1);
    EXPECT_EQ(helper.getOversetState(true), 0);
    EXPECT_EQ(helper.getOversetState(), 0);
    // Nothing to gain: the height stays.
    EXPECT_FALSE(helper.adjustHeight(700));
    EXPECT_DOUBLE_EQ(height(stuck), 100);
}

TEST_F(FrameHeightsTest, SplitPartsLinkBehindTheFrame) {
    const host::UID frame = fittingFrame({36, 36, 236, 60}, lines(6));
    inTOVAPageItemTextHelper helper(host::UIDRef(fDB, frame));
    host::InterfacePtr<host::IHierarchy> layer(fDB, host::InterfacePtr<host::IHierarchy>(fDB, frame)->GetParentUID());
    const int before = layer->GetChildCount();

    // Trying leaves nothing behind but tells there would be content.
    bool hasContent = false;
    const host::PMRect b = inTOVAPageItemHelper::getPasteboardBounds(host::UIDRef(fDB, frame));
    EXPECT_FALSE(helper.createSplitPart(b.bottom + 10, b.bottom + 110, nullptr, true, hasContent));
    EXPECT_TRUE(hasContent);
    EXPECT_EQ(layer->GetChildCount(), before);
    EXPECT_TRUE(host::InterfacePtr<host::IMultiColumnTextFrame>(fDB, host::TextUtils::GetMultiColumnOf(host::UIDRef(fDB, frame)))->IsLastFrame());

    std::unique_ptr<dtpPageItem> part = helper.createSplitPart(b.bottom + 10, b.bottom + 110, nullptr, false, hasContent);
    ASSERT_TRUE(part);
    EXPECT_TRUE(hasContent);
    auto* partHelper = dynamic_cast<inTOVAPageItemHelper*>(part->getPageItemHelper());
    ASSERT_TRUE(partHelper);
    const host::UID created = partHelper->getUIDRef().GetUID();
    const host::PMRect nb = inTOVAPageItemHelper::getPasteboardBounds(partHelper->getUIDRef());
    EXPECT_NEAR(nb.left, b.left, 1e-6);
    EXPECT_NEAR(nb.top, b.bottom + 10, 1e-6);
    EXPECT_NEAR(nb.bottom, b.bottom + 110, 1e-6);
    EXPECT_LT(layer->GetChildIndex(created), layer->GetChildIndex(frame));
    EXPECT_EQ(helper.getParts().size(), 2u);
    EXPECT_FALSE(overset(frame));

    // Nothing left to show: no part.
    inTOVAPageItemTextHelper last(partHelper->getUIDRef());
    const int now = layer->GetChildCount();
    EXPECT_FALSE(last.createSplitPart(nb.bottom + 10, nb.bottom + 60, nullptr, false, hasContent));
    EXPECT_FALSE(hasContent);
    EXPECT_EQ(layer->GetChildCount(), now);
}

}  // namespace
}  // namespace texthelpertest
