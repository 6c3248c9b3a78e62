// The update dialog's check marks in the attribute tree and the update
// options made of them.
#include "tests/uimodels/AttrTreeTestSupport.h"

#include "logic/data/dtpUpdateOptions.h"

#include <functional>

namespace {

// Adds two readers to the shared tree fixture: one for a node's check state and one that turns a
// set of IDs into plain strings. The tests tick nodes through the controller, then read the marks
// back from the model or ask for the update options made of them.
class AttrTreeChecks : public AttrTreeTest {
protected:
    // The state is 0 for unticked, 1 for ticked and 2 for partly ticked, which is an ancestor with
    // only some of its descendants ticked.
    int32_t state(const dtpIntPath& path) { return model().getNode(path).fCheckState; }
    static std::vector<std::wstring> ids(const dtpUpdateOptions::AttribIDSet& list)
    {
        std::vector<std::wstring> out;
        // A term item other than 0 is appended after a slash, so UT-LIST with item 4 becomes
        // "UT-LIST/4". Without it the four parts of a price type would look alike.
        for (const dtpAttribID& id : list)
            out.push_back(id.fID + (id.fTermItem ? L"/" + std::to_wstring(id.fTermItem) : L""));
        return out;
    }
};

TEST_F(AttrTreeChecks, TickingChildrenMarksTheirAncestorsPartlyThenFully)
{
    controller().getRootPath();
    // The children have to be loaded level by level before the steps can tick them by path.
    controller().expandNode({0, 0});
    controller().expandNode({0, 0, 0});  // Inner: Depth, Diameter
    struct Step {
        dtpIntPath path;
        bool checked;
        int32_t inner, groupA, branch, root;
    };
    // Ticking Depth alone makes Inner and the nodes above it 2. With Diameter added Inner becomes
    // 1, but group A stays 2 because its other children are still clear. Later, clearing {0, 0, 2}
    // under a fully ticked root turns its three ancestors to 2 and leaves Inner at 1.
    const Step steps[] = {
        {{0, 0, 0, 0}, true, 2, 2, 2, 2},
        {{0, 0, 0, 1}, true, 1, 2, 2, 2},
        {{0, 0, 0, 1}, false, 2, 2, 2, 2},
        {{0, 0, 0, 0}, false, 0, 0, 0, 0},
        {{0, 0}, true, 1, 1, 2, 2},
        {{}, true, 1, 1, 1, 1},
        {{0, 0, 2}, false, 1, 2, 2, 2},
    };
    // The steps build on one another in a single tree, so their order matters.
    for (const Step& s : steps) {
        controller().setChecked(s.path, s.checked);
        const std::string label = dtpIntPath::toString(s.path) + (s.checked ? " on" : " off");
        EXPECT_EQ(state({0, 0, 0}), s.inner) << label;
        EXPECT_EQ(state({0, 0}), s.groupA) << label;
        EXPECT_EQ(state({0}), s.branch) << label;
        EXPECT_EQ(state({}), s.root) << label;
    }
    // Clearing one node changes that node and its ancestors only: a leaf of the neighbouring group
    // and another branch keep their ticks.
    EXPECT_EQ(state({0, 0, 0, 1}), 1);
    EXPECT_EQ(state({3}), 1);
}

TEST_F(AttrTreeChecks, ATickedGroupsReloadedChildrenComeBackTicked)
{
    controller().getRootPath();
    controller().expandNode({0, 0});
    controller().setChecked({0, 0}, true);
    EXPECT_EQ(state({0, 0, 1}), 1);
    // The server's group grows after the tick. The second expansion reads it again and finds four
    // children instead of three, and the new one must take over its parent's tick.
    logic().fGroups[L"G-A"].fAttributes.push_back(attr(L"A-NEW", L"New"));
    EXPECT_TRUE(controller().expandNode({0, 0}));
    ASSERT_EQ(model().getNode({0, 0}).fChildCount, 4);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(state({0, 0, i}), 1) << i;
}

TEST_F(AttrTreeChecks, CountsTreatUnexpandedGroupsAsLeaves)
{
    controller().getRootPath();
    // b > z > zz, b > y, A, a, B, c | 7 object | 2 x 4 prices | table types |
    // four categories | table text
    EXPECT_EQ(controller().countLeaves({}), 6 + 7 + 8 + 1 + 4 + 1);
    EXPECT_EQ(controller().countChecked({}), 0);
    // The object branch brings seven ticked leaves and the single price part one more, which makes
    // the eight expected below.
    controller().setChecked({1}, true);
    controller().setChecked({2, 1, 3}, true);
    EXPECT_EQ(controller().countChecked({}), 8);
    // Unexpanded, this branch counted as one leaf. Expanded it counts two, the table type and the
    // group Tech, which is itself not yet expanded.
    controller().expandNode({3});
    EXPECT_EQ(controller().countLeaves({3}), 2);
    // The root has branches 0 to 5, so this path names no node and counts as 0.
    EXPECT_EQ(controller().countLeaves({7}), 0);

    controller().uncheckDescendants({});
    EXPECT_EQ(controller().countChecked({}), 0);
    controller().checkDescendants({4});
    EXPECT_EQ(controller().countChecked({}), 4);
    EXPECT_EQ(state({4}), 0);  // the node itself is left alone

    // Disabling reaches the node's children but not its neighbours.
    controller().setEnabled({5}, false);
    EXPECT_FALSE(model().getNode({5}).fEnabled);
    EXPECT_FALSE(model().getNode({5, 0}).fEnabled);
    EXPECT_TRUE(model().getNode({4}).fEnabled);
}

TEST_F(AttrTreeChecks, UpdateOptionsFollowTheTickedBranchesAndNodes)
{
    struct Case {
        const char* name;
        // Ticking is a function because some cases must expand a branch before the node to tick
        // exists.
        std::function<void()> tick;
        bool allTable;
        std::vector<std::wstring> attributes, assets, tables;
    };
    // Ticking the whole table type branch sets the flag and lists no types, while ticking the
    // group below it lists that group's types. A ticked price type gives one entry for each of its
    // four parts, listed 1 to 4 although the tree holds them from 4 to 1.
    const Case cases[] = {
        {"nothing", [] {}, false, {}, {}, {}},
        {"table types", [this] { controller().setChecked({3}, true); }, true, {}, {}, {}},
        {"one table type",
         [this] {
             controller().expandNode({3});
             controller().setChecked({3, 1}, true);
         },
         false, {}, {}, {L"Price table", L"TT-P"}},
        {"a table type group",
         [this] {
             controller().expandNode({3});
             controller().setChecked({3, 0}, true);
         },
         false, {}, {}, {L"TT-S", L"TT-Z"}},
        {"object", [this] { controller().setChecked({1}, true); }, false,
         {L"orvik.pseudoObjectID", L"orvik.pseudoObjectName"}, {}, {}},
        {"asset content", [this] { controller().setChecked({1, 0}, true); }, false, {},
         {L"orvik.asset.content"}, {}},
        {"product references",
         [this] {
             controller().expandNode({4, 1});
             controller().setChecked({4, 1}, true);
         },
         false, {}, {L"RT-IMG", L"RT-LOGO"}, {}},
        {"a product reference type",
         [this] {
             controller().expandNode({4, 1});
             controller().setChecked({4, 1, 0}, true);
         },
         false, {L"RT-ACC"}, {}, {}},
        {"a price type", [this] { controller().setChecked({2, 0}, true); }, false,
         {L"UT-LIST/1", L"UT-LIST/2", L"UT-LIST/3", L"UT-LIST/4"}, {}, {}},
        {"table text", [this] { controller().setChecked({5}, true); }, false,
         {L"orvik.asset.content", L"orvik.pseudoTableText"}, {}, {}},
        {"a server group",
         [this] {
             // The full record of G-IN replaces the nested entry in G-A, so one answer for G-A can
             // carry the nested attributes too. The change stays in the test's logic data, which
             // is why this case comes last.
             logic().fGroups[L"G-A"].fGroups[0] = logic().fGroups[L"G-IN"];
             controller().setChecked({0, 0}, true);
         },
         false, {L"A-COL", L"A-D1", L"A-D2", L"A-W"}, {}, {}},
    };
    for (const Case& c : cases) {
        // The notification resets the tree and getRootPath builds it again, so no tick from the
        // case before survives.
        DbConnectionChange.notify();
        controller().getRootPath();
        c.tick();
        // Expanding may have sent requests of its own. Clearing them here leaves only what
        // getUpdateOptions asks for.
        logic().fGroupRequests.clear();
        dtpUpdateOptions& options = controller().getUpdateOptions();
        EXPECT_EQ(options.fAllTable, c.allTable) << c.name;
        EXPECT_FALSE(options.fAllAttr) << c.name;
        EXPECT_FALSE(options.fAllAsset) << c.name;
        EXPECT_EQ(ids(options.fAttrList), c.attributes) << c.name;
        EXPECT_EQ(ids(options.fAssetList), c.assets) << c.name;
        EXPECT_EQ(ids(options.fTableList), c.tables) << c.name;
        // Only the ticked server group needs a request, since its attributes were never loaded
        // into the tree. The other cases are answered from the nodes at hand.
        if (std::string(c.name) == "a server group")
            EXPECT_EQ(logic().fGroupRequests, std::vector<std::wstring>({L"G-A|1"}));
        else
            EXPECT_TRUE(logic().fGroupRequests.empty()) << c.name;
    }
}

}  // namespace
