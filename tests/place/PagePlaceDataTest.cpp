/*
 * Checks the bookkeeping of used space in page columns: how vertical spans are added and cut, how
 * page items turn into spans, and how columns are matched to items and to other pages. Most tests
 * start from a page with two columns and fake items given as left, top, right and bottom. Item
 * bounds are first tested against the columns horizontally, and their vertical extent then lands
 * in the fUsed list of the columns they overlap. The fakes also record which kind of bounds was
 * requested, so the tests can tell the paths apart.
 */
#include "logic/model/dtpPagePlaceDataItems.h"

#include "tests/place/FakePageItem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Spans = std::vector<dtpPagePlaceData::Span>;

dtpPagePlaceData::ColumnData column(double left, double right, double top = 0, double bottom = 800) {
    dtpPagePlaceData::ColumnData c;
    c.fLeft = left;
    c.fRight = right;
    c.fTop = top;
    c.fBottom = bottom;
    return c;
}

// Two columns 0..100 and 110..210 (gutter 10) over 0..800.
dtpPagePlaceData twoColumns() {
    dtpPagePlaceData page;
    page.fColumns = {column(0, 100), column(110, 210)};
    return page;
}

// One run of the span rule: the list before, the span added, and the exact list expected
// afterwards, order included.
struct SpanCase {
    const char* name;
    Spans before;
    dtpPagePlaceData::Span added;
    Spans after;
};

TEST(PagePlaceData, SpanRuleInsertsMergesOrAppends) {
    // A new span goes in front of the first span that starts after its end, or widens the first
    // one it meets. Touching counts as meeting, so {5, 12} extends {0, 5} to {0, 12}. After a
    // merge the later spans are not revisited: {8, 35} turns {0, 10} into {0, 35} and leaves {20,
    // 30} inside it, so code reading fUsed must not assume that spans are disjoint.
    const SpanCase cases[] = {
        {"between", {{0, 5}, {30, 40}}, {10, 20}, {{0, 5}, {10, 20}, {30, 40}}},
        {"touching end merges", {{0, 5}}, {5, 12}, {{0, 12}}},
        {"widens first only", {{0, 10}, {20, 30}}, {8, 35}, {{0, 35}, {20, 30}}},
        {"after all appends", {{0, 10}}, {50, 60}, {{0, 10}, {50, 60}}},
        {"before all inserts", {{20, 30}}, {0, 10}, {{0, 10}, {20, 30}}},
        {"touching start merges", {{20, 30}}, {10, 20}, {{10, 30}}},
        {"inside leaves span", {{0, 30}}, {10, 20}, {{0, 30}}},
        {"empty list", {}, {3, 4}, {{3, 4}}},
    };
    for (const auto& c : cases) {
        dtpPagePlaceData::ColumnData col;
        col.fUsed = c.before;
        dtpPagePlaceData::addSpan(col, c.added.first, c.added.second);
        EXPECT_EQ(col.fUsed, c.after) << c.name;
    }
}

TEST(PagePlaceData, TruncateColumnDropsSpansBelowOrAcrossPosition) {
    dtpPagePlaceData page = twoColumns();
    const Spans spans = {{0, 10}, {40, 60}, {50, 70}, {80, 90}};
    page.fColumns[0].fUsed = spans;
    page.fColumns[1].fUsed = spans;

    // At 50 the span {40, 60} crosses the position and {80, 90} starts below it, so both go. {50,
    // 70} starts exactly at the position and stays.
    page.truncateColumn(1, 50);
    EXPECT_EQ(page.fColumns[0].fUsed, (Spans{{0, 10}, {50, 70}}));
    EXPECT_EQ(page.fColumns[1].fUsed, spans) << "only the numbered column changes";

    // Numbers count from 1; 0 and beyond the count change nothing.
    page.truncateColumn(0, 0);
    page.truncateColumn(3, 0);
    EXPECT_EQ(page.fColumns[1].fUsed, spans);
    // With 45 as the position, {50, 70} now starts below it and is dropped too, leaving only {0,
    // 10}.
    page.truncateColumn(2, 45);
    EXPECT_EQ(page.fColumns[1].fUsed, (Spans{{0, 10}}));
}

TEST(PagePlaceData, AddItemUsageAddsExtentToEveryOverlappedColumn) {
    dtpPagePlaceData page = twoColumns();
    FakePageItem wide(50, 100, 150, 200);
    // The item runs from 50 to 150 and so reaches into both columns, 0..100 and 110..210. Each one
    // receives the full vertical extent 100..200.
    dtpPagePlaceDataItems::addItemUsage(page, &wide);
    EXPECT_EQ(page.fColumns[0].fUsed, (Spans{{100, 200}}));
    EXPECT_EQ(page.fColumns[1].fUsed, (Spans{{100, 200}}));
    // The flags show that this path asks for the existence check and for the plain bounds, unlike
    // addUsedSpace below.
    EXPECT_TRUE(wide.fLastExistence);
    EXPECT_FALSE(wide.fLastSection);

    // Touching the column edge overlaps.
    FakePageItem touching(210, 300, 250, 310);
    // The item's left edge 210 equals the right edge of the second column, so the overlap test has
    // to include equality.
    dtpPagePlaceDataItems::addItemUsage(page, &touching);
    EXPECT_EQ(page.fColumns[1].fUsed, (Spans{{100, 200}, {300, 310}}));

    // A deleted item, an item without bounds and a null item add nothing.
    FakePageItem gone(0, 400, 10, 410);
    gone.fGone = true;
    FakePageItem unbound(0, 500, 10, 510);
    unbound.fNoBounds = true;
    dtpPagePlaceDataItems::addItemUsage(page, &gone);
    dtpPagePlaceDataItems::addItemUsage(page, &unbound);
    dtpPagePlaceDataItems::addItemUsage(page, nullptr);
    EXPECT_EQ(page.fColumns[0].fUsed, (Spans{{100, 200}}));

    dtpPagePlaceData empty;
    // Without columns there is nowhere to record the extent, and none may be created for it.
    dtpPagePlaceDataItems::addItemUsage(empty, &wide);
    EXPECT_TRUE(empty.fColumns.empty());
}

TEST(PagePlaceData, AddUsedSpaceAddsOneCombinedStretchPerColumn) {
    dtpPagePlaceData page = twoColumns();
    FakePageItem upper(10, 10, 90, 20);
    FakePageItem lower(10, 40, 90, 50);
    FakePageItem across(90, 60, 120, 70);
    // The first column takes the lowest top and the highest bottom of its three items, 10 and 70.
    // Only the last item reaches past 110, so the second column gets just 60..70. The null entry
    // is skipped.
    dtpPagePlaceDataItems::addUsedSpace(page, {&upper, nullptr, &lower, &across});
    EXPECT_EQ(page.fColumns[0].fUsed, (Spans{{10, 70}})) << "gaps between items are not kept";
    EXPECT_EQ(page.fColumns[1].fUsed, (Spans{{60, 70}}));
}

TEST(PagePlaceData, AddUsedSpaceTakesSectionBoundsOnlyForItemsWithChildren) {
    dtpPagePlaceData page = twoColumns();
    FakePageItem child(0, 0, 1, 1);
    FakePageItem group(10, 10, 20, 20);
    group.setSectionBounds(10, 300, 20, 400);
    FakePageItem plain(150, 10, 160, 20);
    plain.setSectionBounds(150, 500, 160, 600);
    plain.fGone = true;  // existence is not checked here

    // The child is what switches the group to its section bounds 300..400. The other item has
    // section bounds as well but no child, so its plain extent 10..20 counts.
    group.addItem(&child);
    dtpPagePlaceDataItems::addUsedSpace(page, {&group, &plain});
    EXPECT_TRUE(group.fLastSection);
    EXPECT_FALSE(plain.fLastSection);
    EXPECT_FALSE(plain.fLastExistence);
    EXPECT_EQ(page.fColumns[0].fUsed, (Spans{{300, 400}}));
    EXPECT_EQ(page.fColumns[1].fUsed, (Spans{{10, 20}}));
}

TEST(PagePlaceData, AddUsedSpaceSkipsAZeroExtent) {
    dtpPagePlaceData page = twoColumns();
    FakePageItem flat(10, 0, 20, 0);
    // Top and bottom are both 0, so the combined stretch is 0..0 and no span may be stored for it.
    dtpPagePlaceDataItems::addUsedSpace(page, {&flat});
    EXPECT_TRUE(page.fColumns[0].fUsed.empty());
}

TEST(PagePlaceData, ItemBelongsToTheFirstColumnThatHoldsIt) {
    struct Case {
        double left, right;
        bool inFirst, inSecond;
    };
    // An item ending at 108 still fits the first column, whose right edge 100 is extended by the
    // gutter of 10, while one ending at 115 does not. The second column accepts a left edge of
    // 105, although it starts at 110 itself, but refuses 95 and 50.
    const Case cases[] = {
        {95, 108, true, false},    // within the first column's gutter allowance
        {105, 115, false, true},   // too far right for the first column
        {50, 150, false, false},   // spans the gutter
        {0, 100, true, false},
        {150, 500, false, true},   // the last column has no right test
    };
    const dtpPagePlaceData page = twoColumns();
    for (const auto& c : cases) {
        FakePageItem item(c.left, 0, c.right, 10);
        // Marking the item as deleted shows that the column test gives its answer without regard
        // to existence.
        item.fGone = true;
        EXPECT_EQ(dtpPagePlaceDataItems::isItemInColumn(page, &item, 0), c.inFirst) << c.left << ".." << c.right;
        EXPECT_EQ(dtpPagePlaceDataItems::isItemInColumn(page, &item, 1), c.inSecond) << c.left << ".." << c.right;
        EXPECT_TRUE(item.fLastSection);
    }

    dtpPagePlaceData single;
    single.fColumns = {column(0, 100)};
    FakePageItem far(500, 0, 600, 10);
    // A page with a single column claims any item: 500..600 lies far outside 0..100, and even
    // index 7 answers true.
    EXPECT_TRUE(dtpPagePlaceDataItems::isItemInColumn(single, &far, 0));
    EXPECT_TRUE(dtpPagePlaceDataItems::isItemInColumn(single, &far, 7));
}

TEST(PagePlaceData, SameColumnLayoutAllowsOnePointOfWidth) {
    // Builds a page from widths alone, with 12 points between columns: {100, 50} gives 0..100 and
    // 112..162.
    auto page = [](std::vector<double> widths) {
        dtpPagePlaceData p;
        double x = 0;
        for (double w : widths) {
            p.fColumns.push_back(column(x, x + w));
            x += w + 12;
        }
        return p;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(page({100}).hasSameColumnLayout(page({101})));
    EXPECT_FALSE(page({100}).hasSameColumnLayout(page({101.5})));
    // Both columns are off by exactly one point, in opposite directions, and each is still within
    // the allowance.
    EXPECT_TRUE(page({100, 50}).hasSameColumnLayout(page({99, 51})));
    EXPECT_FALSE(page({100, 100, 100}).hasSameColumnLayout(page({100, 100})));
    EXPECT_TRUE(page({}).hasSameColumnLayout(page({})));
    // Comparisons with NaN are false, so the check must demand a difference within the limit;
    // testing for a difference above it would let NaN pass as equal.
    EXPECT_FALSE(page({nan}).hasSameColumnLayout(page({100})));
}

TEST(PagePlaceData, ColumnEdgesChangeOnlyForExistingColumns) {
    dtpPagePlaceData page = twoColumns();
    // These setters take an index from 0, while truncateColumn takes a number from 1. Index 1 here
    // is the second column.
    page.setColumnTop(1, 30);
    page.setColumnBottom(0, 500);
    EXPECT_EQ(page.fColumns[1].fTop, 30);
    EXPECT_EQ(page.fColumns[0].fBottom, 500);

    const dtpPagePlaceData before = page;
    // Index 2 is one past the last column. The call must neither change the existing columns nor
    // add one.
    page.setColumnBottom(2, 1);
    page.setColumnTop(2, 1);
    ASSERT_EQ(page.fColumns.size(), 2u);
    EXPECT_EQ(page.fColumns[0].fBottom, before.fColumns[0].fBottom);
    EXPECT_EQ(page.fColumns[1].fBottom, before.fColumns[1].fBottom);
    EXPECT_EQ(page.fColumns[1].fTop, before.fColumns[1].fTop);

    page.fPageTop = 7;
    // Clearing removes the columns but leaves the page edges alone.
    page.clear();
    EXPECT_TRUE(page.fColumns.empty());
    EXPECT_EQ(page.fPageTop, 7);
}

}  // namespace
