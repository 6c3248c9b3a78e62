/*
 * Checks how page items are set out in rows or columns, with a gap between them and a maximum
 * extent that starts the next row or column. An owning item supplies direction, gap and maximum
 * from its page data; the items to be moved are separate frames in the fake model, and the results
 * are read back from that model. Later tests build on this layout: parts reflowed page by page,
 * the order they are sorted in, the position after the last one, and copies added from there.
 * Reflowing reports a changed bottom, not every move, so the boxes are checked as well.
 */
#include "tests/model/SectionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using fakes::Kind;

class Tiling : public SectionTest {
protected:
    // The reflowing item (page data only) and frames at the given bounds.
    std::unique_ptr<dtpPageItem> holder(bool across, bool rtl, double maximum, double gap) {
        fakes::FakeFrame& frame = part(1, L"P-0", dtpBounds(0, 0, 0, 0));
        frame.fData.fMultipleAssetsAcross = across;
        frame.fData.fRightToLeft = rtl;
        frame.fData.fMaxDistance = maximum;
        frame.fData.fGap = gap;
        // The frame has an empty box and serves for its settings alone. It is not in the list that
        // gets reflowed, so it takes up no room in the layout.
        return base(frame.fUID);
    }
    std::vector<std::unique_ptr<dtpPageItem>> items(const std::vector<dtpBounds>& boxes, std::int32_t page = 0) {
        std::vector<std::unique_ptr<dtpPageItem>> result;
        for (const dtpBounds& box : boxes) {
            fakes::FakeFrame& frame = model.add(Kind::kGraphic, page);
            frame.fBounds = box;
            result.push_back(base(frame.fUID));
        }
        return result;
    }
    // Hands out plain pointers; the list keeps ownership and has to outlive the view.
    static std::vector<dtpPageItem*> view(const std::vector<std::unique_ptr<dtpPageItem>>& list) {
        std::vector<dtpPageItem*> result;
        for (const auto& item : list)
            result.push_back(item.get());
        return result;
    }
    std::vector<dtpBounds> boxesOf(const std::vector<std::unique_ptr<dtpPageItem>>& list) {
        std::vector<dtpBounds> result;
        // Reads the boxes from the model's frames, so a move that never reached the document would
        // not pass.
        for (const auto& item : list)
            result.push_back(model.find(item->getPageItemIDData())->fBounds);
        return result;
    }
};

TEST_F(Tiling, HandComputedLayouts) {
    struct Case {
        const char* name;
        bool across, rtl;
        double maximum, gap, limit;
        std::vector<dtpBounds> before, after;
        bool moved;
    };
    // In the first case the items take 0 to 40 and 46 to 86; the third would end at 132, past 100,
    // so it starts a row at 30 + 6 = 36. From right to left the count starts at the right edge of
    // 140: the second ends at 100 - 6 = 94, and the third would reach 8, an extent of 132. A
    // maximum of 0 means none. With a limit of 20 the wrapped item stops at 20 instead of 36.
    const Case cases[] = {
        {"across wraps the third item into a second row", true, false, 100, 6, 1000,
         {{0, 0, 40, 30}, {50, 0, 90, 30}, {100, 0, 140, 30}},
         {{0, 0, 40, 30}, {46, 0, 86, 30}, {0, 36, 40, 66}}, true},
        {"down: the axes exchanged", false, false, 100, 6, 1000,
         {{0, 0, 30, 40}, {0, 50, 30, 90}, {0, 100, 30, 140}},
         {{0, 0, 30, 40}, {0, 46, 30, 86}, {36, 0, 66, 40}}, true},
        {"right to left rows", true, true, 100, 6, 1000,
         {{100, 0, 140, 30}, {0, 0, 40, 30}, {0, 50, 40, 80}},
         {{100, 0, 140, 30}, {54, 0, 94, 30}, {100, 36, 140, 66}}, true},
        {"right to left without across tiles down", false, true, 0, 6, 1000,
         {{0, 0, 40, 30}, {100, 100, 140, 130}},
         {{0, 0, 40, 30}, {0, 36, 40, 66}}, true},
        {"no maximum never wraps", true, false, 0, 6, 1000,
         {{0, 0, 40, 30}, {0, 0, 40, 30}, {0, 0, 40, 30}, {0, 0, 40, 30}},
         {{0, 0, 40, 30}, {46, 0, 86, 30}, {92, 0, 132, 30}, {138, 0, 178, 30}}, false},
        {"an item wider than the maximum at a row start stays; the next starts a row", true, false, 100, 6, 1000,
         {{0, 0, 150, 30}, {0, 0, 40, 30}},
         {{0, 0, 150, 30}, {0, 36, 40, 66}}, true},
        {"a top below the limit moves only down to the limit", true, false, 100, 6, 20,
         {{0, 0, 40, 30}, {50, 0, 90, 30}, {100, 0, 140, 30}},
         {{0, 0, 40, 30}, {46, 0, 86, 30}, {0, 20, 40, 50}}, true},
        {"an item already below the limit moves sideways only", true, false, 100, 6, 10,
         {{0, 15, 40, 45}, {50, 20, 90, 50}},
         {{0, 15, 40, 45}, {46, 20, 86, 50}}, false},
        {"moves of 1e-4 or less are not made", true, false, 0, 6, 1000,
         {{0, 0, 40, 30}, {46.00005, 0.00005, 86.00005, 30.00005}, {92.0002, 0, 132.0002, 30}},
         {{0, 0, 40, 30}, {46.00005, 0.00005, 86.00005, 30.00005}, {92, 0, 132, 30}}, false},
        {"one item does not move", true, false, 100, 6, 1000, {{10, 20, 50, 50}}, {{10, 20, 50, 50}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto owner = holder(c.across, c.rtl, c.maximum, c.gap);
        auto list = items(c.before);
        // The result is true in the cases where the lowest bottom changes and false where items
        // just move sideways. Without a maximum three items move, but the bottom stays at 30, so
        // false is expected.
        EXPECT_EQ(owner->reflowItems(view(list), c.limit), c.moved);
        const std::vector<dtpBounds> after = boxesOf(list);
        ASSERT_EQ(after.size(), c.after.size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            // The tolerance is far below the 1e-4 under which a move is skipped, so an item left
            // at 46.00005 is told apart from one moved to 46. The third item of that case lands on
            // 92, reckoned from the exact 86 and not from the 86.00005 where its neighbour was
            // left.
            EXPECT_NEAR(after[i].fLeft, c.after[i].fLeft, 1e-9) << i;
            EXPECT_NEAR(after[i].fTop, c.after[i].fTop, 1e-9) << i;
        }
    }
}

// Without the offset the second item would end at 86 and fit into 100. With it the row reaches 30
// + 86 = 116, so the item wraps to 30 + 6 = 36.
TEST_F(Tiling, TheExtentOffsetOfASplitItemShortensTheFirstRow) {
    auto owner = holder(true, false, 100, 6);
    owner->setExtentOffset(30);  // the parts before took 30 of the 100
    auto list = items({{0, 0, 40, 30}, {50, 0, 90, 30}});
    owner->reflowItems(view(list), 1000);
    EXPECT_EQ(boxesOf(list)[1], dtpBounds(0, 36, 40, 66));
}

TEST_F(Tiling, SectionPartsReflowPerPageAgainstTheirOwnBottom) {
    // Pages count from 0 here, while the messages below count from 1. Page 1's bottom of 70 lies
    // above the end of its own first part, which is 100 high.
    model.fPageBottoms = {{0, 500}, {1, 70}};
    auto owner = holder(false, false, 0, 10);
    owner->setExtentOffset(99);
    auto first = items({{0, 0, 40, 100}, {0, 0, 40, 30}}, 0);
    auto second = items({{0, 0, 40, 100}, {0, 0, 40, 30}}, 1);
    // The parts of the two pages alternate on purpose, so a reflow that did not separate the pages
    // would stack them on each other. On page 0 the second part goes to 100 + 10 = 110; on page 1
    // it would go there too, but is held at 70.
    std::vector<dtpPageItem*> parts{first[0].get(), second[0].get(), first[1].get(), second[1].get()};
    EXPECT_TRUE(owner->reflowSectionParts(parts));
    EXPECT_EQ(boxesOf(first)[1], dtpBounds(0, 110, 40, 140)) << "page 1 stacks its own parts";
    EXPECT_EQ(boxesOf(second)[1], dtpBounds(0, 70, 40, 100)) << "page 2 stops at its bottom of 70";
    // The offset of 99 set above belongs to a split item and must not carry over into the pages,
    // so it is back at 0 afterwards.
    EXPECT_EQ(owner->getExtentOffset(), 0.0);
    EXPECT_EQ(logged("item is at 1, 0.000000, 0.000000"), 2);
}

TEST_F(Tiling, WithoutItsDocumentNothingMoves) {
    auto owner = holder(true, false, 0, 6);
    auto list = items({{0, 0, 40, 30}, {0, 0, 40, 30}});
    for (const auto& item : list)
        owner->addItem(item.get());
    // Makes the document unavailable. Both ways into the reflow have to give up before an item is
    // moved, which the unchanged box of the second item shows.
    model.fLog.fFail = {"factory.getDocument"};
    EXPECT_FALSE(owner->reflowMountedItems());
    EXPECT_FALSE(owner->reflowSectionParts(view(list)));
    EXPECT_EQ(boxesOf(list)[1], dtpBounds(0, 0, 40, 30));
    model.fLog.fFail.clear();
    model.fLog.fFail = {"doc.getAllColumnData"};
    EXPECT_FALSE(owner->reflowMountedItems());
    model.fLog.fFail.clear();
    // False is also what the failures returned, because the row keeps its bottom of 30. The box on
    // the next line is what proves that this time the second item moved to 40 + 6 = 46.
    EXPECT_FALSE(owner->reflowMountedItems()) << "moved sideways only: the bottom stays";
    EXPECT_EQ(boxesOf(list)[1], dtpBounds(46, 0, 86, 30));
}

TEST_F(Tiling, SectionPartsSortByPageTopLeftAndLayer) {
    std::vector<std::unique_ptr<dtpPageItem>> parts;
    // The frames get the ids 1 to 7 in this order. 1 and 2 differ in their layer alone, 3 and 4
    // set left against top, 5 and 6 are equal in every key, and 7 has page -1.
    const struct {
        std::int32_t page;
        dtpBounds box;
        const wchar_t* layer;
    } frames[] = {{0, {0, 0, 10, 10}, L"A"},   {0, {0, 0, 10, 10}, L"AB"},  {0, {5, 0, 15, 10}, L"A"},
                  {0, {0, 5, 10, 15}, L"A"},   {1, {0, 0, 10, 10}, L"A"},   {1, {0, 0, 10, 10}, L"A"},
                  {-1, {0, 0, 10, 10}, L"Z"}};
    for (const auto& f : frames) {
        fakes::FakeFrame& frame = model.add(Kind::kGraphic, 0, f.layer);
        frame.fPage = f.page;
        frame.fBounds = f.box;
        parts.push_back(base(frame.fUID));
    }
    std::vector<dtpPageItem*> shuffled = view(parts);
    // The seed is fixed, so the same twenty orders are tried in each run and a failure can be
    // repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        std::sort(shuffled.begin(), shuffled.end(), dtpPageItem::compareSectionParts);
        std::vector<std::uint32_t> order;
        for (const dtpPageItem* part : shuffled)
            order.push_back(model.find(part->getPageItemIDData())->fUID);
        // Page -1 comes first in spite of its layer Z, so the page outranks the rest. 3 comes
        // before 4 because the top counts before the left: its top is 0 against 5, although its
        // left is larger.
        const std::vector<std::uint32_t> expected{7, 1, 2, 3, 4};
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), order.begin()));
        // Sorting may leave two equal parts in either order, so the last two ids are compared as a
        // set.
        EXPECT_EQ(std::set<std::uint32_t>(order.begin() + 5, order.end()), (std::set<std::uint32_t>{5, 6}));
    }
    // std::sort needs a strict ordering. A comparison that called a part smaller than itself would
    // make its behaviour undefined.
    for (const dtpPageItem* a : shuffled)
        EXPECT_FALSE(dtpPageItem::compareSectionParts(a, a)) << "irreflexive";
}

TEST_F(Tiling, NextTilePositionAcrossAndDown) {
    auto across = items({{0, 0, 40, 30}, {46, 0, 86, 30}, {0, 36, 40, 66}});
    double x = -1, y = -1, used = -1;
    // The position is the bare end of the last row, 40, without a gap, at that row's top of 36.
    // The last argument is where the extent is counted from, so 40 - 0 = 40 is used.
    dtpPageItem::nextTilePosition(view(across), true, x, y, used, 0);
    EXPECT_EQ((std::vector<double>{x, y, used}), (std::vector<double>{40, 36, 40})) << "the last row's right end";
    auto down = items({{0, 0, 30, 40}, {0, 46, 30, 86}, {36, 0, 66, 40}});
    std::vector<dtpPageItem*> sorted = view(down);
    // Sorting by top before left gives 0, 36 and then the box at top 46, so the last part in the
    // list is not in the last column. The call has to find the column that starts at 36 by itself.
    std::sort(sorted.begin(), sorted.end(), dtpPageItem::compareSectionParts);
    dtpPageItem::nextTilePosition(sorted, false, x, y, used, 0);
    EXPECT_EQ((std::vector<double>{x, y, used}), (std::vector<double>{36, 40, 40})) << "the last column's bottom";
    // With no parts the position passed in stays as it is, and the used extent is measured from
    // it: 12 - 2 = 10.
    x = 12, y = 34;
    dtpPageItem::nextTilePosition({}, true, x, y, used, 2);
    EXPECT_EQ((std::vector<double>{x, y, used}), (std::vector<double>{12, 34, 10})) << "no parts";
}

TEST_F(Tiling, AddedCopiesFollowTheGivenPositionAndWrap) {
    fakes::FakeFrame& frame = part(2, L"P-0", dtpBounds(0, 0, 40, 30));
    frame.fData.fMultipleAssetsAcross = true;
    frame.fData.fGap = 6;
    frame.fData.fMaxDistance = 100;
    const std::uint32_t own = frame.fUID;
    auto owner = base(own);
    owner->updateAddItems({}, true, 46, 0, 46);
    EXPECT_EQ(model.fFrames.size(), 1u) << "no details, no change";
    // The first copy brings the extent to 46 + 40 = 86, which fits. The next would start at 92 and
    // end at 132, past 100, so it goes down to 30 + 6 = 36 instead.
    owner->updateAddItems({detail(L"P-1"), detail(L"P-2")}, true, 46, 0, 46);
    ASSERT_EQ(model.fFrames.size(), 3u);
    EXPECT_EQ(model.fFrames[1].fBounds, dtpBounds(46, 0, 86, 30));
    EXPECT_EQ(model.fFrames[2].fBounds, dtpBounds(46, 36, 86, 66))
        << "past the maximum: a new row at the box's left, the given position";
    EXPECT_EQ(objectOf(2), L"P-1");
    EXPECT_EQ(objectOf(3), L"P-2");
    // One count for each copy made; the call with no details added none.
    EXPECT_EQ(*dtpUpdateCounts::instance().counter(dtpUpdateCounts::kTemplateSection), 2);
    // An item without a helper has no frame to copy, so the call logs that and returns.
    dtpPageItem().updateAddItems({detail(L"P-3")}, true, 0, 0, 0);
    EXPECT_EQ(logged("updateAddItems has invalid page item helper"), 1);
}

}  // namespace
