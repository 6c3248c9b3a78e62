/*
 * Checks how template items find the neighbours they hang on, and how they then move, drop links
 * or lose members. A test places fake frames at chosen bounds, wraps them in items and calls a
 * locate method, which records anchors, kinds and distances. It then changes the frames in the
 * model and calls methods such as adjust, storeBounds or destroyItem. An item's stored edges are a
 * snapshot, while the model holds the live position. Bounds read left, top, right, bottom;
 * vertical kind 1 ties top to top, 2 ties top to the anchor's bottom, 0 means no anchor.
 */
#include "tests/model/TemplateItemTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using fakes::Kind;

class TemplateAnchors : public TemplateTest {
protected:
    // Live frame bounds from the model, not the item's stored edges. The lookup goes through the
    // page item, so an item that was released or is empty must not be passed.
    const dtpBounds& bounds(const dtpTemplateItem& target) {
        return model.find(target.fPageItem->getPageItemIDData())->fBounds;
    }
};

// The two kinds compete on distance and the smaller one wins. In the third case the first sibling
// ends at 95, 5 above the top of 100, and the second starts at 97, 3 higher, so the result is kind
// 1 at 3 and the first sibling is no anchor. In the fourth case the bottoms are 80 and 90: the
// distance is the nearer 10, yet both siblings become anchors.
TEST_F(TemplateAnchors, VerticalAnchorsTakeTheNearestKindAndEveryCandidateOfIt) {
    struct Case {
        const char* name;
        std::vector<dtpBounds> siblings;  // the item under test last
        std::int32_t kind;
        double distance;
        std::set<std::size_t> anchors;  // indices into siblings
    };
    const Case cases[] = {
        {"touching: TOP-TO-BOTTOM at 0", {{0, 0, 100, 100}, {0, 100, 100, 150}}, 2, 0, {0}},
        {"top 0.000005 higher and overlapping: none", {{0, 99.999995, 100, 130}, {0, 100, 100, 150}}, 0, 0, {}},
        {"5 above and 3 higher overlapping: TOP-TO-TOP 3, only the overlapping",
         {{0, 0, 100, 95}, {50, 97, 150, 120}, {0, 100, 100, 150}}, 1, 3, {1}},
        {"every TOP-TO-BOTTOM candidate is an anchor", {{0, 0, 40, 80}, {60, 0, 100, 90}, {0, 100, 100, 150}}, 2, 10,
         {0, 1}},
        {"touching edges overlap horizontally", {{100, 0, 150, 90}, {0, 100, 100, 150}}, 2, 10, {0}},
        {"no horizontal overlap: none", {{101, 0, 150, 90}, {0, 100, 100, 150}}, 0, 0, {}},
        {"the scan stops at the first item below", {{0, 120, 100, 150}, {0, 0, 100, 90}, {0, 100, 100, 110}}, 0, 0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto siblings = items(c.siblings);
        // The item under test first in the list when the scan must stop early.
        std::vector<dtpTemplateItem*> list = view(siblings);
        dtpTemplateItem& target = *siblings.back();
        // The case name selects the list order, so the word "stops" has to stay in it. With the
        // target first, the scan meets the item at 120 and ends before the one whose bottom of 90
        // would have given kind 2 at distance 10.
        if (std::string(c.name).find("stops") != std::string::npos)
            list = {&target, siblings[0].get(), siblings[1].get()};
        target.locateTopAnchorItem(list);
        EXPECT_EQ(target.fVerticalAnchorKind, c.kind);
        EXPECT_DOUBLE_EQ(target.fVerticalDistance, c.distance);
        // Anchors are kept as a set of item addresses, so the comparison does not depend on the
        // order in which they were found.
        std::set<dtpTemplateItem*> expected;
        for (std::size_t index : c.anchors)
            expected.insert(siblings[index].get());
        EXPECT_EQ(target.fAnchors, expected);
    }
}

// Sibling 1 is nearer, at 100 - 80 = 20, but V3 is not a version of the target. Sibling 0 shares
// V2, and one common version is enough, so it is the sole anchor and the distance is 100 - 50 =
// 50.
TEST_F(TemplateAnchors, VersionFilterTakesOnlyItemsSharingAVersion) {
    auto siblings = items({{0, 0, 100, 50}, {0, 0, 100, 80}, {0, 100, 100, 150}});
    model.find(siblings[0]->fPageItem->getPageItemIDData())->fData.fVersions = {L"V1", L"V2"};
    model.find(siblings[1]->fPageItem->getPageItemIDData())->fData.fVersions = {L"V3"};
    fakes::FakeFrame& target = *model.find(siblings[2]->fPageItem->getPageItemIDData());
    target.fData.fAlignBottom = true;
    target.fData.fVersions = {L"V2"};
    siblings[2]->locateTopAnchorItem(view(siblings));
    EXPECT_EQ(siblings[2]->fVerticalDistance, 50);
    EXPECT_EQ(siblings[2]->fAnchors, std::set<dtpTemplateItem*>{siblings[0].get()});
}

// The wide first item covers two lanes. In the left lane the item at top 60 comes before the one
// at 110, which is therefore not kept; the right lane gives the second keep item. The frame on
// layer Other crosses both lanes at top 70 and is not taken either.
TEST_F(TemplateAnchors, KeepWithNextTakesTheFirstItemOfEachLaneBelow) {
    auto siblings = items({{0, 0, 200, 50}, {0, 60, 90, 100}, {110, 60, 200, 100}, {0, 110, 90, 150}});
    fakes::FakeFrame& other = frame({0, 70, 200, 80}, Kind::kGraphic, 0, L"Other");
    siblings.push_back(item(other.fUID));
    model.find(siblings[0]->fPageItem->getPageItemIDData())->fData.fKeepWithNext = true;
    siblings[0]->locateTopAnchorItem(view(siblings));
    EXPECT_EQ(siblings[0]->fKeepItems, (std::vector<dtpTemplateItem*>{siblings[1].get(), siblings[2].get()}));
    EXPECT_EQ(logged("has 2 keep items"), 1);

    // A split count turns keep-with-next off.
    dtpTOVAPageItemDataHolder& data = model.find(siblings[0]->fPageItem->getPageItemIDData())->fData;
    data.setCS(1);
    auto again = item(frame({0, 0, 200, 50}).fUID);
    again->locateTopAnchorItem(view(siblings));
    EXPECT_TRUE(again->fKeepItems.empty());
}

TEST_F(TemplateAnchors, AKeepLinkThatClosesALoopIsCutWithItsMessage) {
    auto siblings = items({{0, 0, 10, 10}, {0, 20, 10, 30}, {0, 40, 10, 50}});
    dtpTemplateItem &a = *siblings[0], &b = *siblings[1], &c = *siblings[2];
    a.fKeepItems = {&b};
    // Two of these links close a loop: a already keeps b, and b keeps itself. Both are cut with
    // one message each, hence the count of 2, while c leads back to nothing and stays.
    b.fKeepItems = {&a, &c, &b};
    b.checkKeepNextItems();
    EXPECT_EQ(b.fKeepItems, std::vector<dtpTemplateItem*>{&c});
    EXPECT_EQ(logged("setKeepNext - loop detected, set ignored"), 2);
    EXPECT_EQ(logged("diagnostic info Check Keep Next Items - ENTER"), 1);

    std::vector<dtpTemplateItem*> chain;
    // The walk follows keep links from a and stops at an item without a page item. After b is
    // released, neither b nor c, which was reached through b, is collected.
    collectItemsWithPageItem(a, chain);
    EXPECT_EQ(chain, (std::vector<dtpTemplateItem*>{&a, &b, &c}));
    b.releasePageItem();
    chain.clear();
    collectItemsWithPageItem(a, chain);
    EXPECT_EQ(chain, std::vector<dtpTemplateItem*>{&a});
}

// Members are sorted by top and then left, so left, middle and wide are children 0, 1 and 2. The
// distance runs from the item's aligned edge to the anchor's right edge: 50 - 60 = -10 for
// alignment 1, and 200 - 120 = 80 for alignment 2.
TEST_F(TemplateAnchors, HorizontalAnchorFollowsTheParentsAlignment) {
    fakes::FakeFrame& group = frame({0, 0, 300, 100}, Kind::kGroup);
    const std::uint32_t left = frame({0, 0, 50, 20}, Kind::kGraphic, group.fUID).fUID;
    const std::uint32_t middle = frame({60, 0, 120, 20}, Kind::kGraphic, group.fUID).fUID;
    const std::uint32_t wide = frame({10, 30, 200, 50}, Kind::kGraphic, group.fUID).fUID;
    for (std::int32_t alignment : {1, 2}) {
        SCOPED_TRACE(alignment);
        group.fData.fGroupAlignment = alignment;
        auto root = item(group.fUID);
        root->locateAnchors();
        ASSERT_EQ(uids(root->fChildren), (std::vector<std::uint32_t>{left, middle, wide}));
        const dtpTemplateItem& m = *root->fChildren[1];
        EXPECT_EQ(m.fHorizontalAnchorKind, alignment);
        if (alignment == 1) {  // the nearest item to the left
            EXPECT_EQ(m.fHorizontalAnchor, root->fChildren[0].get());
            EXPECT_EQ(m.fHorizontalDistance, -10);
        } else {  // the nearest right edge at or beyond its own
            EXPECT_EQ(m.fHorizontalAnchor, root->fChildren[2].get());
            EXPECT_EQ(m.fHorizontalDistance, 80);
        }
    }
    // A root has no parent: no horizontal relation.
    auto root = item(left);
    root->locateHorizontalAnchorItem({root.get()});
    EXPECT_EQ(root->fHorizontalAnchorKind, 0);
}

// adjust restores the distance recorded by locateAnchors. With the item at 90 and a gap of 10, the
// anchor's bottom goes from 80 to 100, so the wanted top is 110: a limit of 100 cuts the move to
// 10, a limit of 1000 allows the full 20. An item at 120 is already past the limit of 100 and
// stays.
TEST_F(TemplateAnchors, AdjustingPullsItemsAfterTheirAnchors) {
    struct Case {
        const char* name;
        std::int32_t kind;
        double anchorGrowth;  // how far the anchor's edge moved down
        double itemTop, limit;
        double moved;
    };
    const Case cases[] = {
        {"TOP-TO-BOTTOM at the limit moves only to it", 2, 20, 90, 100, 10},
        {"an item already below the limit is not pulled up by the clamp", 2, 20, 120, 100, 0},
        {"TOP-TO-BOTTOM follows the anchor", 2, 20, 90, 1000, 20},
        {"TOP-TO-TOP ignores the limit", 1, 20, 90, 100, 20},
        {"a shift of 0.00009 moves nothing", 2, 0.00009, 90, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The anchor's bottom decides which kind is found. Ending 10 above the item's top gives
        // kind 2; ending 10 below it makes the two overlap, which gives kind 1.
        const double anchorBottom = c.kind == 2 ? c.itemTop - 10 : c.itemTop + 10;
        auto siblings = items({{0, c.itemTop - 50, 100, anchorBottom}, {0, c.itemTop, 100, c.itemTop + 20}});
        dtpTemplateItem& target = *siblings[1];
        // Anchors must be located before the anchor's edge is changed below, otherwise the new gap
        // would be recorded as the right one and nothing would move.
        target.locateAnchors(view(siblings));
        ASSERT_EQ(target.fVerticalAnchorKind, c.kind);
        fakes::FakeFrame& anchor = *model.find(siblings[0]->fPageItem->getPageItemIDData());
        if (c.kind == 2)
            anchor.fBounds.fBottom += c.anchorGrowth;
        else
            anchor.fBounds.fTop += c.anchorGrowth;
        // The log keeps growing over the cases, so the message is counted relative to this point.
        const int before = logged("Page Item Moved");
        EXPECT_EQ(target.adjust(c.limit), c.moved != 0);
        EXPECT_DOUBLE_EQ(bounds(target).fTop, c.itemTop + c.moved);
        EXPECT_EQ(logged("Page Item Moved"), before + (c.moved != 0));
        EXPECT_EQ(target.fTop, c.itemTop);  // stored bounds stay until re-read
    }
}

TEST_F(TemplateAnchors, AnItemThatCannotMoveFailsButTheRestOfTheTreeIsAdjusted) {
    fakes::FakeFrame& group = frame({0, 0, 300, 300}, Kind::kGroup);
    const std::uint32_t top = frame({0, 0, 300, 50}, Kind::kGraphic, group.fUID).fUID;
    fakes::FakeFrame& locked = frame({0, 60, 100, 80}, Kind::kGraphic, group.fUID);
    const std::uint32_t free = frame({200, 60, 300, 80}, Kind::kGraphic, group.fUID).fUID;
    locked.fPositionLocked = true;
    auto root = item(group.fUID);
    root->locateAnchors();
    model.find(top)->fBounds.fBottom = 70;
    // Child 1 is the locked item, since equal tops sort by left. The gap to the top item was 10,
    // so its new bottom of 70 asks both lower items to go to 80. The locked one reports failure
    // and stays at 60, while adjusting the root still returns true and moves the free one.
    EXPECT_FALSE(root->fChildren[1]->adjustForAnchors(1000));
    EXPECT_EQ(logged("move required in adjust but item cannot be moved"), 1);
    EXPECT_TRUE(root->adjust(1000));
    EXPECT_EQ(model.find(locked.fUID)->fBounds.fTop, 60);
    EXPECT_EQ(model.find(free)->fBounds.fTop, 80);
}

TEST_F(TemplateAnchors, AnItemWhoseAnchorsAreAllGoneMovesToTheirStoredTop) {
    for (std::int32_t kind : {1, 2}) {
        SCOPED_TRACE(kind);
        // Two anchors, both released; the item takes the largest stored top
        // for TOP-TO-TOP, the smallest for TOP-TO-BOTTOM.
        auto siblings = items({{0, 0, 100, kind == 1 ? 150.0 : 40.0},
                               {0, 20, 100, kind == 1 ? 150.0 : 50.0},
                               {0, 100, 100, 120}});
        dtpTemplateItem& target = *siblings[2];
        target.locateAnchors(view(siblings));
        ASSERT_EQ(target.fVerticalAnchorKind, kind);
        ASSERT_EQ(target.fAnchors.size(), 2u);
        siblings[0]->releasePageItem();
        siblings[1]->releasePageItem();
        // With no live anchor to measure from, the stored tops 0 and 20 are used as they are,
        // without adding the recorded distance: 20 for kind 1, 0 for kind 2. The released items
        // must therefore still exist as objects, and fixDeletedAnchor, which drops the links to
        // them, comes after the move.
        EXPECT_TRUE(target.adjustForAnchors(1000));
        EXPECT_DOUBLE_EQ(bounds(target).fTop, kind == 1 ? 20 : 0);
        target.fixDeletedAnchor();
        EXPECT_TRUE(target.fAnchors.empty());
    }
}

TEST_F(TemplateAnchors, StoringBoundsDropsAnchorsAndKeepLinksGoneFromTheRootList) {
    auto siblings = items({{0, 0, 100, 50}, {0, 60, 100, 70}, {0, 80, 100, 90}, {0, 100, 100, 110}});
    model.find(siblings[2]->fPageItem->getPageItemIDData())->fData.fKeepWithNext = true;
    for (dtpTemplateItem* sibling : view(siblings))
        sibling->locateAnchors(view(siblings));
    ASSERT_EQ(siblings[2]->fAnchors.size(), 2u);
    ASSERT_EQ(siblings[2]->fKeepItems, std::vector<dtpTemplateItem*>{siblings[3].get()});
    model.find(siblings[2]->fPageItem->getPageItemIDData())->fBounds = dtpBounds(0, 300, 100, 310);
    // The caller removes finished items: they are freed, and the anchor and
    // the keep link that name them must go without being read (a later
    // split follows keep links).
    siblings.erase(siblings.begin() + 3);
    // The higher index was erased first so that index 1 still named the second item. From here on
    // index 1 is the former third item.
    siblings.erase(siblings.begin() + 1);
    // Links survive if their address is in the list passed in, so this list must hold just the
    // live root items. The call also reads the frame's bounds again, which brings the stored top
    // to 300.
    siblings[1]->storeBounds(view(siblings));
    EXPECT_EQ(siblings[1]->fAnchors, std::set<dtpTemplateItem*>{siblings[0].get()});
    EXPECT_TRUE(siblings[1]->fKeepItems.empty());
    EXPECT_EQ(siblings[1]->fTop, 300);
}

TEST_F(TemplateAnchors, DestroyingTheOnlyMemberLeavesTheGroupEmpty) {
    fakes::FakeFrame& group = frame({0, 0, 300, 300}, Kind::kGroup);
    const std::uint32_t member = frame({0, 0, 100, 100}, Kind::kGraphic, group.fUID).fUID;
    auto root = item(group.fUID);
    root->fMountsChildItems = true;
    root->fPageItem->addItem(root->fChildren[0]->fPageItem.get());
    // This is a second page item for the same frame. destroyItem finds the member by the host item
    // it stands for, not by the page item's address.
    auto doomed = pageItem(member);
    EXPECT_FALSE(root->destroyItem(nullptr));
    EXPECT_TRUE(root->destroyItem(doomed.get()));
    EXPECT_TRUE(model.find(member)->fDeleted);
    EXPECT_FALSE(model.find(group.fUID)->fDeleted);  // the host group is not deleted
    // Losing its last member costs the group item its page item too. The child item itself stays
    // in the tree as an empty node.
    EXPECT_FALSE(root->fPageItem);
    EXPECT_FALSE(root->fChildren[0]->fPageItem);
    EXPECT_FALSE(root->destroyItem(doomed.get()));  // nothing left to find
}

TEST_F(TemplateAnchors, DestroyingOneMemberFixesTheAnchorsOfTheOthers) {
    fakes::FakeFrame& group = frame({0, 0, 300, 300}, Kind::kGroup);
    const std::uint32_t first = frame({0, 0, 100, 100}, Kind::kGraphic, group.fUID).fUID;
    frame({0, 110, 100, 200}, Kind::kGraphic, group.fUID);
    auto root = item(group.fUID);
    root->locateAnchors();
    dtpTemplateItem& second = *root->fChildren[1];
    second.fKeepItems.push_back(root->fChildren[0].get());
    ASSERT_EQ(second.fAnchors.size(), 1u);
    // The temporary page item lives until the end of the full expression, so the pointer is valid
    // during the call. One member remains, so the root keeps its page item.
    EXPECT_TRUE(root->destroyItem(pageItem(first).get()));
    EXPECT_TRUE(root->fPageItem);
    EXPECT_TRUE(second.fAnchors.empty());
    EXPECT_TRUE(second.fKeepItems.empty());
    EXPECT_EQ(logged("removing a keep item for item at l: 0.000000, t: 110.000000, now has 0 keep items"), 1);
}

// Just the left edge is restored. The frame moved from 50, 0 to 70, 5 and returns to 50, 5 with
// its width of 50 intact. The answer is false when the left has not changed or there is no page
// item.
TEST_F(TemplateAnchors, MovingBackToTheStoredLeft) {
    auto target = item(frame({50, 0, 100, 10}).fUID);
    EXPECT_FALSE(target->moveBackToStoredLeft());
    model.find(target->fPageItem->getPageItemIDData())->fBounds = dtpBounds(70, 5, 120, 15);
    EXPECT_TRUE(target->moveBackToStoredLeft());
    EXPECT_EQ(bounds(*target), dtpBounds(50, 5, 100, 15));
    EXPECT_FALSE(dtpTemplateItem().moveBackToStoredLeft());
}

}  // namespace
