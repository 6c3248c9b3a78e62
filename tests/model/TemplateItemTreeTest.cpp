/*
 * Checks how item trees are built, ordered, saved and measured. Building reads a frame's direct
 * members into sorted children; saving turns a tree into records, from which items are first
 * constructed and then linked through a shared table. The ordering tests compare stored top and
 * left edges with tolerances, then layers, then a candidate list. The remaining tests cover
 * extents and the collecting of page items, where attached items, mounted lists and items without
 * a page item change the answer.
 */
#include "tests/model/TemplateItemTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

namespace {

using fakes::Kind;

class TemplateTree : public TemplateTest {};

// Top decides first, which puts the text at 10 ahead and the inner group at 200 last. Three
// members share top 50: left edge 5 comes before 10, and the two at 10 are separated by layer. B
// was created before A, so creation order cannot pass for the right result.
TEST_F(TemplateTree, ChildrenAreTheDirectMembersSortedByTopLeftThenLayer) {
    const std::uint32_t group = frame({0, 0, 300, 300}, Kind::kGroup).fUID;
    const std::uint32_t layerB = frame({10, 50, 40, 80}, Kind::kGraphic, group, L"B").fUID;
    const std::uint32_t layerA = frame({10, 50, 40, 80}, Kind::kGraphic, group, L"A").fUID;
    const std::uint32_t top = frame({100, 10, 140, 40}, Kind::kText, group).fUID;
    const std::uint32_t left = frame({5, 50, 9, 80}, Kind::kGraphic, group).fUID;
    const std::uint32_t inner = frame({200, 200, 290, 290}, Kind::kGroup, group).fUID;
    const std::uint32_t innerMember = frame({210, 210, 220, 220}, Kind::kGraphic, inner).fUID;
    const std::uint32_t inline1 = frame({110, 20, 120, 30}, Kind::kGraphic, top).fUID;
    frame({100, 30, 140, 40}, Kind::kTable, top);  // tables are not children

    auto root = item(group);
    EXPECT_EQ(uids(root->fChildren), (std::vector<std::uint32_t>{top, left, layerA, layerB, inner}));
    for (const auto& child : root->fChildren)
        EXPECT_EQ(child->fParent, root.get());
    // Nested members belong to their own container: the inline item appears under the text and the
    // inner member under the inner group, not under the root.
    const dtpTemplateItem& text = *root->fChildren[0];
    EXPECT_EQ(uids(text.fChildren), (std::vector<std::uint32_t>{inline1}));
    EXPECT_EQ(uids(root->fChildren[4]->fChildren), (std::vector<std::uint32_t>{innerMember}));
    EXPECT_EQ(text.fLeft, 100);
    EXPECT_EQ(text.fTop, 10);
    EXPECT_EQ(text.fRight, 140);
    EXPECT_EQ(text.fBottom, 40);
    // Direct members, a multi-state object's as a group's, one entry per table.
    const dtpPageItemIteratorOptions asked(true, true, true, false, false, false, true, false, false, true);
    ASSERT_FALSE(model.fIteratorOptions.empty());
    // The first recorded options are those of the root's own iteration; the nested containers add
    // theirs later.
    EXPECT_EQ(model.fIteratorOptions.front(), asked);

    // Without the build flag, or without page item, there are no children.
    EXPECT_TRUE(item(group, false)->fChildren.empty());
    EXPECT_TRUE(dtpTemplateItem(nullptr, nullptr).fChildren.empty());
}

// Saved distances must come back as saved, while edges are read afresh from the frame. d is first
// located at top 170 and right 120 against c's bottom 150 and right 130, which records 20 and 10.
// It is then moved to 5, 175, 125, 205: the stored left and top become 5 and 175, but the
// distances are not recomputed to 25 and 5.
TEST_F(TemplateTree, SaveAndRebuildKeepDistancesKindsChildrenAnchorsAndMountedLists) {
    const std::uint32_t a = frame({0, 0, 100, 50}).fUID;
    const std::uint32_t b = frame({0, 60, 100, 90}).fUID;
    fakes::FakeFrame& groupFrame = frame({0, 100, 300, 300}, Kind::kGroup);
    groupFrame.fData.fGroupAlignment = 2;
    groupFrame.fData.fAttribID.fSourceRef.fID = L"SR1";
    const std::uint32_t group = groupFrame.fUID;
    const std::uint32_t c = frame({0, 100, 130, 150}, Kind::kGraphic, group).fUID;
    const std::uint32_t d = frame({0, 170, 120, 200}, Kind::kGraphic, group).fUID;
    const std::uint32_t gone = frame({200, 250, 210, 260}, Kind::kGraphic, group).fUID;

    std::vector<std::unique_ptr<dtpTemplateItem>> roots;
    for (std::uint32_t uid : {a, b, group})
        roots.push_back(item(uid));
    // Locating needs the whole root list, so it runs after the roots have been built.
    for (dtpTemplateItem* root : view(roots))
        root->locateAnchors(view(roots));
    dtpTemplateItem& groupItem = *roots[2];
    groupItem.fPageItem->addItem(groupItem.fChildren[0]->fPageItem.get());
    groupItem.fPageItem->addItem(groupItem.fChildren[1]->fPageItem.get());
    // Released after locating, so that the anchors were found with the full set of members. The
    // empty child keeps its place in this tree, shown as 0 below, but is missing from the rebuilt
    // one.
    groupItem.fChildren[2]->releasePageItem();  // an empty child is not saved
    ASSERT_EQ(roots[1]->fVerticalAnchorKind, dtpTemplateItem::kTopToBottom);
    ASSERT_EQ(uids(groupItem.fChildren), (std::vector<std::uint32_t>{c, d, 0}));
    ASSERT_EQ(groupItem.fChildren[1]->fHorizontalAnchor, groupItem.fChildren[0].get());
    ASSERT_EQ(groupItem.fChildren[0]->fHorizontalAnchorKind, 2);
    roots[0]->associateItem(pageItem(gone));
    roots[0]->fKeepItems.push_back(roots[1].get());

    std::vector<dtpTemplateItemState> states;
    for (const auto& root : roots)
        states.push_back(root->saveState());
    // The records must stand alone: after this the old items are destroyed, so addresses restored
    // later can come just from the table.
    roots.clear();
    model.find(d)->fBounds = dtpBounds(5, 175, 125, 205);  // stored bounds are read again

    // Restoring takes two passes over the same table. Constructing the items enters them, children
    // included; linking then looks anchors up, which works because every item an anchor may name
    // has been built by that time.
    TemplateItemTable table;
    std::vector<std::unique_ptr<dtpTemplateItem>> rebuilt;
    for (const dtpTemplateItemState& state : states)
        rebuilt.push_back(std::make_unique<dtpTemplateItem>(state, table, nullptr));
    for (std::size_t index = 0; index < states.size(); ++index)
        rebuilt[index]->restoreAnchors(states[index], table);

    EXPECT_EQ(uids(rebuilt), (std::vector<std::uint32_t>{a, b, group}));
    // The five entries are a, b, the group, c and d. The released child was not saved and has
    // none.
    EXPECT_EQ(table.size(), 5u);
    const dtpTemplateItem& second = *rebuilt[1];
    EXPECT_EQ(second.fVerticalAnchorKind, dtpTemplateItem::kTopToBottom);
    EXPECT_EQ(second.fVerticalDistance, 10);
    EXPECT_EQ(std::vector<dtpTemplateItem*>(second.fAnchors.begin(), second.fAnchors.end()),
              std::vector<dtpTemplateItem*>{rebuilt[0].get()});
    const dtpTemplateItem& rebuiltGroup = *rebuilt[2];
    ASSERT_EQ(uids(rebuiltGroup.fChildren), (std::vector<std::uint32_t>{c, d}));
    const dtpTemplateItem& rebuiltD = *rebuiltGroup.fChildren[1];
    EXPECT_EQ(rebuiltD.fParent, &rebuiltGroup);
    EXPECT_EQ(rebuiltD.fHorizontalAnchor, rebuiltGroup.fChildren[0].get());
    EXPECT_EQ(rebuiltD.fHorizontalAnchorKind, 2);
    EXPECT_EQ(rebuiltD.fHorizontalDistance, 10);
    EXPECT_EQ(rebuiltD.fVerticalAnchorKind, dtpTemplateItem::kTopToBottom);
    EXPECT_EQ(rebuiltD.fVerticalDistance, 20);
    EXPECT_EQ(std::set<dtpTemplateItem*>(rebuiltD.fAnchors), std::set<dtpTemplateItem*>{rebuiltGroup.fChildren[0].get()});
    EXPECT_EQ(rebuiltD.fLeft, 5);
    EXPECT_EQ(rebuiltD.fTop, 175);
    // The mounted list has to name the page items of the rebuilt children, in their saved order,
    // and not the ones destroyed with the old tree.
    const std::vector<dtpPageItem*> mounted{rebuiltGroup.fChildren[0]->fPageItem.get(),
                                            rebuiltGroup.fChildren[1]->fPageItem.get()};
    EXPECT_EQ(rebuiltGroup.fPageItem->getMountedItems(), mounted);
    EXPECT_TRUE(rebuiltGroup.fMountsChildItems);
    // Not saved: keep items and attached items.
    EXPECT_TRUE(rebuilt[0]->fKeepItems.empty());
    EXPECT_TRUE(rebuilt[0]->fAttachedItems.empty());

    // An empty record gives an empty item that is not entered.
    dtpTemplateItem empty(dtpTemplateItemState(), table, nullptr);
    EXPECT_FALSE(empty.fPageItem);
    EXPECT_EQ(table.size(), 5u);

    // A record whose frame is gone rebuilds an empty item that still holds
    // its children; its mounted list has no page item to go to.
    model.find(group)->fDeleted = true;
    // A fresh table keeps this rebuild apart from the first. The group's record can be used again
    // because building from it does not change it.
    TemplateItemTable again;
    dtpTemplateItem orphan(states[2], again, nullptr);
    EXPECT_FALSE(orphan.fPageItem);
    EXPECT_EQ(uids(orphan.fChildren), (std::vector<std::uint32_t>{c, d}));
    EXPECT_FALSE(orphan.fMountsChildItems);
}

// Stored bounds and layers of two items for the order's cases.
struct OrderCase {
    const char* name;
    double aTop, aLeft, bTop, bLeft;
    const wchar_t *aLayer, *bLayer;
    bool listed;  // a at index 1, b at index 0 of the candidate list
    bool expected;
};

TEST_F(TemplateTree, CandidateOrderRules) {
    const OrderCase cases[] = {
        {"b 0.000005 below: tops equal, the list decides", 0, 0, 0.000005, 0, L"L", L"L", true, false},
        {"b 0.0005 below: rule 1", 0, 0, 0.0005, 0, L"L", L"L", true, true},
        {"b 0.0005 above: tops still equal", 0.0005, 0, 0, 0, L"L", L"L", true, false},
        {"b 0.002 above: rule 2", 0.002, 0, 0, 0, L"L", L"L", true, false},
        {"b further right", 0, 0, 0, 1, L"L", L"L", true, true},
        {"a further right: nothing answers false, the list decides", 0, 1, 0, 0, L"L", L"L", true, false},
        {"same place, a's layer first", 0, 0, 0, 0, L"A", L"B", true, true},
        {"not listed: top-left order", 0, 0, 0, 0, L"L", L"L", false, false},
        {"not listed: exact top-left order", 0, 0, 0, 0.000005, L"L", L"L", false, true},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = item(frame({0, 0, 1, 1}, Kind::kGraphic, 0, c.aLayer).fUID);
        auto b = item(frame({0, 0, 1, 1}, Kind::kGraphic, 0, c.bLayer).fUID);
        // Both frames sit at the same place, so the case's edges are written straight into the
        // items.
        a->fTop = c.aTop, a->fLeft = c.aLeft, b->fTop = c.bTop, b->fLeft = c.bLeft;
        const std::vector<dtpTemplateItem*> list = c.listed ? std::vector<dtpTemplateItem*>{b.get(), a.get()}
                                                            : std::vector<dtpTemplateItem*>{};
        EXPECT_EQ(dtpTemplateItem::CandidateOrder(list)(a.get(), b.get()), c.expected);
    }
    // Two cases pass an empty list and get past the tolerant rules, so each logs that it fell back
    // to topLeftCompare.
    EXPECT_EQ(logged("Could not determine order from candidate list. Sorting based on topLeftCompare."), 2);
}

// Tops 0.0005 apart and a candidate list in the opposite order: each of two
// neighbours comes before the other, so the order is not strict weak. The
// sort must still give back exactly the items it was given.
TEST_F(TemplateTree, CandidateSortOfANonStrictOrderKeepsEveryItem) {
    std::vector<std::unique_ptr<dtpTemplateItem>> owned;
    for (int index = 0; index < 300; ++index) {
        owned.push_back(std::make_unique<dtpTemplateItem>());
        owned.back()->fTop = (index % 7) * 0.0005;
    }
    std::vector<dtpTemplateItem*> candidates = view(owned);
    std::reverse(candidates.begin(), candidates.end());
    const dtpTemplateItem::CandidateOrder order(candidates);
    // Item 1 lies 0.0005 below item 0, enough to put 0 first. Asked the other way round, the tops
    // count as equal and the reversed list has 1 ahead of 0, so this answer is true as well.
    EXPECT_TRUE(order(owned[0].get(), owned[1].get()));
    EXPECT_TRUE(order(owned[1].get(), owned[0].get()));

    std::vector<dtpTemplateItem*> items = view(owned);
    order.sort(items);
    // Both lists are sorted by address, so the check finds lost or repeated items and leaves the
    // resulting order open.
    std::vector<dtpTemplateItem*> sorted = items, given = view(owned);
    std::sort(sorted.begin(), sorted.end());
    std::sort(given.begin(), given.end());
    EXPECT_EQ(sorted, given);
}

// An item that lost its page item stays in the tree; the orders read its
// layer name as empty instead of asking a missing page item.
TEST_F(TemplateTree, OrdersTreatAnItemWithoutPageItemAsOnAnEmptyLayer) {
    auto onLayer = item(frame({0, 0, 10, 10}, Kind::kGraphic, 0, L"B").fUID);
    dtpTemplateItem empty;
    EXPECT_TRUE(topLeftCompare(empty, *onLayer));
    EXPECT_FALSE(topLeftCompare(*onLayer, empty));
    EXPECT_FALSE(topLeftCompare(empty, empty));
    EXPECT_TRUE(dtpTemplateItem::CandidateOrder({})(&empty, onLayer.get()));
    EXPECT_FALSE(dtpTemplateItem::CandidateOrder({})(onLayer.get(), &empty));
}

// The argument matters just for stored edges: with a page item, 7 leaves the union of 10, 10, 50,
// 50 and 0, 40, 30, 80 unshifted. An empty item subtracts it from its own edges, so a top of 110
// with 5 gives 105.
TEST_F(TemplateTree, ExtentsCoverAttachedItemsAndFallBackToStoredEdges) {
    auto withAttached = item(frame({10, 10, 50, 50}).fUID);
    const std::uint32_t attached = frame({0, 40, 30, 80}).fUID;
    EXPECT_TRUE(withAttached->associateItem(pageItem(attached)));
    EXPECT_EQ(withAttached->getTopWithAttachedItems(7), 10);
    EXPECT_EQ(withAttached->getBottomWithAttachedItems(7), 80);
    EXPECT_EQ(withAttached->getLeftWithAttachedItems(7), 0);
    EXPECT_EQ(withAttached->getRightWithAttachedItems(7), 50);
    // Section-aware: a section's bounds count.
    model.find(attached)->fSectionBounds = dtpBounds(-5, 40, 30, 90);
    EXPECT_EQ(withAttached->getLeftWithAttachedItems(0), -5);
    EXPECT_EQ(withAttached->getBottomWithAttachedItems(0), 90);

    dtpTemplateItem empty;
    empty.fLeft = 100, empty.fTop = 110, empty.fRight = 150, empty.fBottom = 160;
    EXPECT_EQ(empty.getTopWithAttachedItems(5), 105);
    EXPECT_EQ(empty.getBottomWithAttachedItems(5), 155);
    EXPECT_EQ(empty.getLeftWithAttachedItems(5), 95);
    // An empty item takes left and right from its horizontal anchor, whose live extent of -5 to 50
    // comes back without the shift of 5. The top does not go through this anchor and remains 110 -
    // 5 = 105.
    empty.fHorizontalAnchor = withAttached.get();
    EXPECT_EQ(empty.getLeftWithAttachedItems(5), -5);
    EXPECT_EQ(empty.getRightWithAttachedItems(5), 50);
    EXPECT_EQ(empty.getTopWithAttachedItems(5), 105);

    // Two empty siblings with equal right edges can anchor each other; the
    // chain ends at the first repeat instead of recursing for ever.
    dtpTemplateItem other;
    other.fRight = 150;
    other.fHorizontalAnchor = &empty;
    empty.fHorizontalAnchor = &other;
    // Both stored right edges are 150, so either starting point ends at 150 - 5 = 145.
    EXPECT_EQ(empty.getRightWithAttachedItems(5), 145);
    EXPECT_EQ(other.getRightWithAttachedItems(5), 145);
}

TEST_F(TemplateTree, AttachingAndCollectingPageItems) {
    auto target = item(frame({0, 0, 10, 10}).fUID);
    const std::uint32_t extra = frame({0, 20, 10, 30}).fUID;
    EXPECT_FALSE(target->associateItem(nullptr));
    EXPECT_TRUE(target->associateItem(pageItem(extra)));
    // Each call makes a new page item, so the duplicate is recognised by its host item and not by
    // its address. A refused item is not added to the list.
    EXPECT_FALSE(target->associateItem(pageItem(extra)));  // the same host item again
    ASSERT_EQ(target->fAttachedItems.size(), 1u);

    std::set<dtpPageItem*> collected;
    target->collectPageItems(collected);
    EXPECT_EQ(collected, (std::set<dtpPageItem*>{target->fPageItem.get(), target->fAttachedItems[0].get()}));

    auto mounted = pageItem(frame({0, 40, 10, 50}).fUID);
    // Once the item mounts its children, the mounted list replaces the other sources: neither its
    // own page item nor the one attached above is collected.
    target->fPageItem->addItem(mounted.get());
    target->fMountsChildItems = true;
    collected.clear();
    target->collectPageItems(collected);
    EXPECT_EQ(collected, std::set<dtpPageItem*>{mounted.get()});

    collected.clear();
    dtpTemplateItem().collectPageItems(collected);
    EXPECT_TRUE(collected.empty());
}

}  // namespace
