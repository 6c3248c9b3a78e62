// The record of placed items per page and column: position counters, items
// of other sections on later pages, the run of pages one item continues over,
// and what shifting page indexes keeps.
#include "logic/placement/dtpAutoPlaceHandler2.h"

#include <gtest/gtest.h>

namespace {

using Record = dtpAutoPlaceHandler2::PageMountRecord;
using Item = Record::RecordedItem;

// Page 0: column 36 holds S/0 (top 10) and S/1 (top 80); column 220 holds S/1
// again (its continuation, top 36) and S/2 (top 120). Page 1: column 36 holds
// S/2 (continued, top 36); page 2 is empty.
Record sample(dtpAutoPlaceHandler2::ItemColumnLocation*& location) {
    Record record(&location);
    record.fPages[0][36.0] = {Item{L"S", 0, 10, 70}, Item{L"S", 1, 80, 700}};
    record.fPages[0][220.0] = {Item{L"S", 1, 36, 90}, Item{L"S", 2, 120, 756}};
    record.fPages[1][36.0] = {Item{L"S", 2, 36, 60}};
    record.fPages[2];
    return record;
}

TEST(AutoPageRecord, PositionCountersCountDistinctItemsBeforeThePoint) {
    dtpAutoPlaceHandler2::ItemColumnLocation* location = nullptr;
    const Record record = sample(location);
    struct Case {
        int page;
        double x, y;
        int onPage, inColumn;
    };
    const Case cases[] = {
        {0, 36, 5, 0, 0},     // above everything in the first column
        {0, 36, 75, 1, 1},    // below S/0
        {0, 36, 750, 2, 2},   // below both items of the first column
        {0, 220, 100, 3, 1},  // two left of it, S/1 above in its column
        {0, 220, 130, 4, 2},
        {1, 36, 100, 1, 1},
        {2, 36, 100, 0, 0},
        {5, 36, 100, 0, 0},   // no entry for the page
    };
    for (const Case& c : cases) {
        std::int32_t onPage = -1, inColumn = -1;
        record.positionCounters(c.page, c.x, c.y, onPage, inColumn);
        EXPECT_EQ(onPage, c.onPage) << c.page << " " << c.x << " " << c.y;
        EXPECT_EQ(inColumn, c.inColumn) << c.page << " " << c.x << " " << c.y;
    }
}

TEST(AutoPageRecord, LaterPagesContinuedItemsAndShifts) {
    dtpAutoPlaceHandler2::ItemColumnLocation* location = nullptr;
    Record record = sample(location);
    // Page 1 holds only S/2: another entry than S/2 is not there, S/1 is.
    EXPECT_FALSE(record.isDifferentSectionNthMountedLater(0, L"S", 2));
    EXPECT_TRUE(record.isDifferentSectionNthMountedLater(0, L"S", 1));
    EXPECT_FALSE(record.isDifferentSectionNthMountedLater(1, L"S", 1));
    // S/2 ends page 0 and starts page 1; page 2 is empty.
    EXPECT_EQ(record.lastPageOfContinuedItem(0), 1);
    EXPECT_EQ(record.lastPageOfContinuedItem(1), 1);
    EXPECT_TRUE(record.holdsItemsAfter(0));
    EXPECT_FALSE(record.holdsItemsAfter(1));
    // Two pages inserted after page 0: page 1 moves to 3, page 0 stays.
    record.shiftPages(0, 2);
    EXPECT_EQ(record.fPages.count(0), 1u);
    EXPECT_EQ(record.fPages.count(1), 0u);
    ASSERT_EQ(record.fPages.count(3), 1u);
    EXPECT_EQ(record.fPages[3][36.0].front().nthInSection, 2);
    EXPECT_EQ(record.firstPageOf(L"S", 2), 0);
    EXPECT_EQ(record.firstPageOf(L"S", 9), -1);
    record.erasePagesFrom(1);
    EXPECT_FALSE(record.holdsItemsAfter(0));
}

}  // namespace
