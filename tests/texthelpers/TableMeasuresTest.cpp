// The pagination measures of tables: remaining space below a part, the
// distance to the frame's end, the rows of a part, cutting a table back.
#include "TableHelperTestSupport.h"

#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"

#include <gtest/gtest.h>

namespace texthelpertest {
namespace {

constexpr double kRow = 22.4;

class TableMeasuresTest : public TableHelperTest {
protected:
    host::PMRect partBounds(const host::UIDRef& model, int index) const {
        host::InterfacePtr<host::ITableFrame> frame(fDB, part(model, index));
        return frame->GetInnerToPasteboard().Transform(frame->GetBounds());
    }
};

TEST_F(TableMeasuresTest, RemainingSpaceAndTheExtraRow) {
    // Four rows fit the first frame; the second holds only the fifth.
    const host::UIDRef model = table(thread({100, 30}), 5, 2);
    ASSERT_EQ(parts(model), 2);
    inTOVAPageItemTableHelper helper(fDB, model.GetUID());
    const host::PMRect first = partBounds(model, 0);
    const host::PMRect last = partBounds(model, 1);
    // The previous part, measured without taking a row off.
    EXPECT_NEAR(helper.getRemainingSpace(500, 2, false), 500 - first.bottom, 1e-6);
    EXPECT_EQ(helper.getRemainingSpace(500, 2, true), -1);
    // The last part takes its last (extra) row off, unless it is ignored.
    EXPECT_NEAR(helper.getRemainingSpace(500, 4, false), 500 - (last.bottom - kRow), 1e-6);
    EXPECT_NEAR(helper.getRemainingSpace(500, 4, true), 500 - last.bottom, 1e-6);

    // A row in no part: no space.
    const host::UIDRef overset = table(thread({100}, 400), 40, 2);
    EXPECT_EQ(inTOVAPageItemTableHelper(fDB, overset.GetUID()).getRemainingSpace(500, 30, false), -1);
}

TEST_F(TableMeasuresTest, DistanceToTheFrameEnd) {
    // One part: its last row always comes off.
    const host::UIDRef model = table(thread({200}), 3, 2);
    inTOVAPageItemTableHelper helper(fDB, model.GetUID());
    const host::PMRect frame = inTOVAPageItemHelper::getPasteboardBounds(host::UIDRef(fDB, fFrames[0]));
    const host::PMRect bounds = partBounds(model, 0);
    EXPECT_NEAR(helper.getDistanceToFrameEnd(false), frame.bottom - (bounds.bottom - kRow), 1e-6);
    EXPECT_TRUE(helper.isLastFrame());
    EXPECT_FALSE(helper.isFilledToEndOfLastFrame(0));

    // A frame reaching below the bottom margin is measured to the margin.
    const host::UIDRef low = table(thread({90}, 700), 1, 2);
    const host::PMRect page = inTOVAPageItemHelper::getPasteboardBounds(host::PageRef(fDB, 0));
    const double margin = page.bottom - 36;
    const host::PMRect lowPart = partBounds(low, 0);
    EXPECT_NEAR(inTOVAPageItemTableHelper(fDB, low.GetUID()).getDistanceToFrameEnd(false),
                margin - (lowPart.bottom - kRow), 1e-6);

    // Later frames of the story add their heights.
    const host::UIDRef threaded = table(thread({50, 60, 70}, 100), 2, 2);
    inTOVAPageItemTableHelper early(fDB, threaded.GetUID());
    const double alone = early.getDistanceToFrameEnd(false);
    EXPECT_NEAR(early.getDistanceToFrameEnd(true), alone + 60 + 70, 1e-6);
    EXPECT_FALSE(early.isLastFrame());
}

TEST_F(TableMeasuresTest, DistanceWhenTheLastPartIsOnlyTheExtraRowOrThereIsNone) {
    // The last part holds only the fifth (extra) row: the part before it is
    // measured, with no row taken off.
    const host::UIDRef split = table(thread({100, 30}), 5, 2);
    ASSERT_EQ(parts(split), 2);
    const host::PMRect first = inTOVAPageItemHelper::getPasteboardBounds(host::UIDRef(fDB, fFrames[0]));
    EXPECT_NEAR(inTOVAPageItemTableHelper(fDB, split.GetUID()).getDistanceToFrameEnd(false),
                first.bottom - partBounds(split, 0).bottom, 1e-6);

    // No column shows the table: nothing to measure, and it counts as filled.
    const host::UIDRef hidden = table(thread({10}), 3, 2);
    ASSERT_EQ(parts(hidden), 0);
    inTOVAPageItemTableHelper helper(fDB, hidden.GetUID());
    EXPECT_EQ(helper.getDistanceToFrameEnd(false), 0);
    EXPECT_TRUE(helper.isFilledToEndOfLastFrame(0));
}

TEST_F(TableMeasuresTest, PartRowsAndCuttingBack) {
    const host::UIDRef model = table(thread({200}), 3, 2);
    inTOVAPageItemTableHelper onPart(fDB, part(model, 0));
    EXPECT_EQ(onPart.getPartRowCount(), 3);
    tag(model, tableTag(true));
    EXPECT_EQ(onPart.getPartRowCount(), 2);  // the extra row does not count
    EXPECT_NEAR(onPart.getPartRowHeight(1), kRow, 1e-6);
    EXPECT_EQ(onPart.getPartPageIndex(), 0);
    EXPECT_FALSE(onPart.exceedsPageHeight(100));
    EXPECT_TRUE(onPart.exceedsPageHeight(800));

    // Cut back from the first part: the whole table goes.
    const host::UIDRef story = host::StoryOf(fDB, fFrames[0]);
    onPart.deleteToTableEnd();
    EXPECT_TRUE(host::InterfacePtr<host::ITableList>(story)->GetTables().empty());

    // From a later part: its rows to the end; the extra row's flag goes with it.
    // The table's element adds a line before it: 14.4 + 4 rows in the first frame.
    const host::UIDRef split = table(thread({110, 30}), 5, 2);
    tag(split, tableTag(true));
    inTOVAPageItemTableHelper second(fDB, part(split, 1));
    second.deleteToTableEnd();
    inTOVAPageItemTableHelper rest(fDB, split.GetUID());
    EXPECT_EQ(rest.getNumRows(), 4);
    EXPECT_FALSE(extraRowFlag(rest));
}

TEST_F(TableMeasuresTest, OutOfRangeAnswersZeroWithAnErrorLine) {
    const host::UIDRef model = table(thread({200}), 3, 3);
    inTOVAPageItemTableHelper helper(fDB, model.GetUID());
    EXPECT_EQ(helper.getRowHeight(-1), 0);
    EXPECT_EQ(helper.getRowHeight(3), 0);
    EXPECT_EQ(helper.getColWidth(3), 0);
    EXPECT_NEAR(helper.getRowHeight(2), kRow, 1e-6);
    const std::string log = outLog();
    EXPECT_EQ(occurrences(log, "Requested row not in table range"), 2);
    EXPECT_NE(log.find("invalid column 3 vs 3 on page index 0"), std::string::npos);
}

}  // namespace
}  // namespace texthelpertest
