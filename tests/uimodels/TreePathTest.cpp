// Tree paths and the structure tree's node values: order, text, and how the
// display options hide groups of children and map shown indices.
#include "logic/data/dtpAssetDetail.h"
#include "ui/models/dtpIntPath.h"
#include "ui/models/dtpTreeNodeData.h"

#include <gtest/gtest.h>

namespace {

TEST(TreePath, OrderAndText)
{
    struct Case {
        dtpIntPath a, b;
        int order;
    };
    // The first differing index decides, so {3} comes after the longer {2, 9}. Length counts only
    // when one path begins with the other, and then the shorter one, the ancestor, comes first.
    const Case cases[] = {
        {{1, 2}, {1, 2, 0}, -1}, {{}, {0}, -1}, {{3}, {2, 9}, 1}, {{4, 1}, {4, 1}, 0}, {{0}, {}, 1}, {{2, 5}, {2, 4}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(dtpIntPath::toString(c.a) + " / " + dtpIntPath::toString(c.b));
        EXPECT_EQ(dtpIntPath::compare(c.a, c.b), c.order);
        // Swapping the arguments must flip the sign, or sorting by this order would be unreliable.
        EXPECT_EQ(dtpIntPath::compare(c.b, c.a), -c.order);
    }
    const std::pair<dtpIntPath, std::string> texts[] = {{{3, 0, 12}, "3, 0, 12"}, {{7}, "7"}, {{}, ""}};
    for (const auto& [path, text] : texts)
        EXPECT_EQ(dtpIntPath::toString(path), text);

    EXPECT_EQ(dtpIntPath::parent({4, 1}), dtpIntPath({4}));
    EXPECT_EQ(dtpIntPath::parent({}), dtpIntPath());
    EXPECT_EQ(dtpIntPath::child({4}, 2), dtpIntPath({4, 2}));
    dtpIntPath copy;
    copy.assign({5, 6});
    // The path is its own source here and must keep its indices.
    copy.assign(copy);
    EXPECT_EQ(copy, dtpIntPath({5, 6}));
}

// Without text the attribute still exists and takes up a model index, but it has no value and so
// is not listed in mode 2.
dtpAttributeValue valued(bool withText)
{
    dtpAttributeValue value;
    if (withText)
        value.fValues.push_back(L"x");
    return value;
}

// A loaded node: A = 2 attributes (the valued ones listed), T = 3, S = 2 and
// two child objects.
dtpTreeNodeData loadedNode(bool firstValued, bool secondValued)
{
    // The 9 children lie in fixed ranges: attributes at 0 and 1, tables at 2 to 4, assets at 5 and
    // 6, objects at 7 and 8. The objects have no count of their own; they are what remains of 9
    // after 2 + 3 + 2.
    dtpTreeNodeData node(dtpTOVAObjectRef(L"P1", L"Product"), L"P1", L"UT", 9);
    node.setChildGroups({valued(firstValued), valued(secondValued)}, 3, 2);
    return node;
}

TEST(TreeNodeValue, ShownChildrenPerModeAndFlags)
{
    struct Case {
        int32_t mode;
        bool tables, assets;
        int32_t shown;
        std::vector<int32_t> modelIndices;  // of each shown index
    };
    // The second attribute carries no value.
    const Case cases[] = {
        {0, false, false, 2, {7, 8}},
        {0, true, false, 5, {2, 3, 4, 7, 8}},
        {0, false, true, 4, {5, 6, 7, 8}},
        {0, true, true, 7, {2, 3, 4, 5, 6, 7, 8}},
        {1, false, false, 4, {0, 1, 7, 8}},
        {1, true, true, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {2, false, false, 3, {0, 7, 8}},
        {2, true, false, 6, {0, 2, 3, 4, 7, 8}},
        {2, false, true, 5, {0, 5, 6, 7, 8}},
        {2, true, true, 8, {0, 2, 3, 4, 5, 6, 7, 8}},
        {5, false, false, 4, {0, 1, 7, 8}},  // any other mode counts as 1
    };
    const dtpTreeNodeData node = loadedNode(true, false);
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " tables " + std::to_string(c.tables) + " assets " +
                     std::to_string(c.assets));
        // The count is asserted because the loop uses it to index the expected list.
        ASSERT_EQ(node.getVisibleChildCount(c.mode, c.tables, c.assets), c.shown);
        for (int32_t i = 0; i < c.shown; ++i) {
            const int32_t model = node.getModelChildIndex(c.mode, c.tables, c.assets, i);
            EXPECT_EQ(model, c.modelIndices[static_cast<size_t>(i)]) << "shown " << i;
            // Mapping back must return the shown index the loop started from.
            EXPECT_EQ(node.getVisibleChildIndex(c.mode, c.tables, c.assets, model), i) << "model " << model;
        }
    }
}

TEST(TreeNodeValue, TheWorkedExampleAndEmptyAttributes)
{
    // Both attributes listed, tables shown, assets hidden: 2 + 3 + 2 objects.
    const dtpTreeNodeData node = loadedNode(true, true);
    EXPECT_EQ(node.getVisibleChildCount(2, true, false), 7);
    EXPECT_EQ(node.getModelChildIndex(2, true, false, 4), 4);
    // Shown index 4 is the last table. The next one skips the two hidden assets and lands on the
    // first object, 7.
    EXPECT_EQ(node.getModelChildIndex(2, true, false, 5), 7);
    EXPECT_EQ(node.getVisibleChildIndex(2, true, false, 4), 4);
    EXPECT_EQ(node.getVisibleChildIndex(2, true, false, 7), 5);

    // No attribute carries a value: shown index 0 is the first table, or
    // further on when tables or assets are hidden.
    const dtpTreeNodeData bare = loadedNode(false, false);
    // The start moves past what is hidden: 2 attributes give 2, 3 tables more give 5, and 2 assets
    // more give 7.
    EXPECT_EQ(bare.getModelChildIndex(2, true, true, 0), 2);
    EXPECT_EQ(bare.getModelChildIndex(2, false, true, 0), 5);
    EXPECT_EQ(bare.getModelChildIndex(2, false, false, 0), 7);

    // Stale group counts do not make a childless node show children.
    dtpTreeNodeData childless = loadedNode(true, true);
    childless.fChildCount = 0;
    for (int32_t mode = 0; mode <= 2; ++mode)
        EXPECT_EQ(childless.getVisibleChildCount(mode, true, true), 0);
}

TEST(TreeNodeValue, GroupCountsBelongToTheLoadedNode)
{
    dtpTreeNodeData loaded = loadedNode(true, false);
    loaded.fExpanded = true;
    // Copy construction leaves the group counts and the attribute list behind but keeps the
    // expanded flag.
    const dtpTreeNodeData copy(loaded);
    EXPECT_EQ(copy.fAttributeCount, 0u);
    EXPECT_TRUE(copy.fShownAttributes.empty());
    EXPECT_TRUE(copy.fExpanded);

    // Assignment takes the new name and flag but keeps the target's own group counts, so a loaded
    // node can be given new data without losing the layout of its children.
    loaded = dtpTreeNodeData(dtpTOVAObjectRef(L"P2", L"Product"), L"renamed", L"UT", 9);
    EXPECT_EQ(loaded.fName, L"renamed");
    EXPECT_FALSE(loaded.fExpanded);
    EXPECT_EQ(loaded.fAttributeCount, 2u);
    EXPECT_EQ(loaded.fTableCount, 3u);
    EXPECT_EQ(loaded.fAssetCount, 2u);
    EXPECT_EQ(loaded.fShownAttributes, std::vector<int32_t>({0}));

    const dtpTreeNodeData unfilled;
    EXPECT_EQ(unfilled.fKind, dtpTreeNodeData::kUnfilled);
    const dtpTreeNodeData item(dtpTOVAObjectRef(L"P2", L"Product"), dtpAttribID(L"A"), L"t", 2, L"/f");
    EXPECT_EQ(item.fKind, 2);
    EXPECT_EQ(item.fChildCount, 0);
    EXPECT_EQ(item.fCachedText, L"/f");
}

}  // namespace
