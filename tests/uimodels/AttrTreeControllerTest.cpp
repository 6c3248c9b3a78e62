// The attribute tree controller: the root and its six branches, lazy
// expansion, and the reset that tells the views.
#include "tests/uimodels/AttrTreeTestSupport.h"

#include <algorithm>

namespace {

using AttrTreeController = AttrTreeTest;

// Goes by the parent's child count and not by the stored nodes, so a child that is counted but not
// stored shows up as "?" in the comparison instead of being passed over.
std::vector<std::wstring> childNames(dtpAttrTreeModel& model, const dtpIntPath& path)
{
    std::vector<std::wstring> names;
    for (int32_t i = 0; i < model.getNode(path).fChildCount; ++i)
        names.push_back(model.holds(dtpIntPath::child(path, i)) ? model.getNode(dtpIntPath::child(path, i)).fName
                                                                : L"?");
    return names;
}

TEST_F(AttrTreeController, NotConnectedTheTreeStaysEmptyUntilAConnectionBuildsSixBranches)
{
    logic().fConnected = false;
    EXPECT_TRUE(controller().getRootPath().empty());
    EXPECT_FALSE(model().hasRoot());
    // Without a connection the controller must not even ask the server for the root group.
    EXPECT_EQ(logic().count("getAttributeGroupDetail"), 0);

    logic().fConnected = true;
    // The notification only resets the tree. The getRootPath call after it does the building.
    DbConnectionChange.notify();
    controller().getRootPath();
    ASSERT_TRUE(model().hasRoot());
    EXPECT_EQ(model().getNode({}).fChildCount, 6);
    const wchar_t* ids[] = {L"AG-ROOT", L"orvik.pseudoAttrGrp", L"orvik.pseudoPriceAttrGrp", L"orvik.tableTypeGrp",
                            L"orvik.pseudoRefTypesGrp", L"orvik.pseudoTableGrp"};
    for (int32_t branch = 0; branch < 6; ++branch) {
        EXPECT_EQ(idAt({branch}), ids[branch]);
        EXPECT_EQ(model().getNode({branch}).fKind, 0);
    }
    // The text before the bar is the group's ID. The root group is requested with an empty ID, and
    // this one request is all that building the six branches takes from the group service.
    EXPECT_EQ(logic().fGroupRequests, std::vector<std::wstring>({L"|0"}));
    EXPECT_EQ(dump(allBranches(true), 1), "All attributes\nObject\nPrices\nTable types\nReferences\nTable\n");
}

TEST_F(AttrTreeController, TheRootLevelIsSortedWhileANestedGroupKeepsTheServersOrder)
{
    controller().getRootPath();
    // The order ignores case and mixes groups with attributes: "b" is a group and stands directly
    // before the attribute "B". The nested group below it keeps z before y, as the server sent
    // them.
    EXPECT_EQ(childNames(model(), {0}), std::vector<std::wstring>({L"A", L"a", L"b", L"B", L"c"}));
    EXPECT_EQ(childNames(model(), {0, 2}), std::vector<std::wstring>({L"z", L"y"}));
    EXPECT_EQ(model().getNode({0, 3}).fKind, 1);
    EXPECT_EQ(model().getNode({0, 2, 1}).fChildCount, 0);  // empty: filled when expanded
    EXPECT_EQ(childNames(model(), {1}),
              std::vector<std::wstring>({L"Asset content", L"Attribute value", L"Export data", L"ID", L"Key letter",
                                         L"Object name", L"Variant info"}));
    // The reference categories come in a fixed order and not by name, so their indexes can be
    // relied on: 0 for assets, 1 for products.
    EXPECT_EQ(childNames(model(), {4}), std::vector<std::wstring>({L"Asset references", L"Product references",
                                                                    L"Classification references",
                                                                    L"Entity references"}));
    EXPECT_EQ(childNames(model(), {5}), std::vector<std::wstring>({L"Table text"}));
    // Table types are not read with the root. The branch stays without children until it is
    // expanded.
    EXPECT_EQ(model().getNode({3}).fChildCount, 0);
}

TEST_F(AttrTreeController, EachPriceTypeGetsItsFourPartsAtOnce)
{
    controller().getRootPath();
    EXPECT_EQ(nameAt({2}), L"Prices");
    ASSERT_EQ(childNames(model(), {2}), std::vector<std::wstring>({L"List price", L"Sale price"}));
    const wchar_t* types[] = {L"UT-LIST", L"UT-SALE"};
    for (int32_t t = 0; t < 2; ++t) {
        // The price type's node carries the ID of the whole branch, and the user type's own ID
        // sits on its parts. The four parts share that ID and differ only in the term item:
        // Currency is 4, Maximum quantity 3, Minimum quantity 2 and Value 1.
        EXPECT_EQ(idAt({2, t}), L"orvik.pseudoPriceAttrGrp");
        EXPECT_EQ(childNames(model(), {2, t}), std::vector<std::wstring>({L"Currency", L"Maximum quantity",
                                                                           L"Minimum quantity", L"Value"}));
        std::vector<int> parts;
        for (int32_t k = 0; k < 4; ++k) {
            EXPECT_EQ(idAt({2, t, k}), types[t]);
            parts.push_back(model().getNode({2, t, k}).fAttribID.fTermItem);
        }
        EXPECT_EQ(parts, std::vector<int>({4, 3, 2, 1}));
    }

    // Without the price user type the branch is a childless node.
    logic().fUserTypes.erase(L"Term-list user-type root");
    // The missing user type shows only after a reset and a new build. The branch then still stands
    // at index 2, with an empty ID and name.
    DbConnectionChange.notify();
    controller().getRootPath();
    EXPECT_EQ(idAt({2}), L"");
    EXPECT_EQ(nameAt({2}), L"");
    EXPECT_EQ(model().getNode({2}).fChildCount, 0);
}

TEST_F(AttrTreeController, ExpandingAReferenceCategoryAgainDropsTheReferenceAttributesBuiltBelow)
{
    // Gives the image reference type an attribute, so that there is something below it to drop.
    logic().fRefAttributes[L"RT-IMG"] = {attr(L"A-ALT", L"Alt text")};
    struct Case {
        int32_t category;
        const wchar_t* name;
        const wchar_t* firstID;
        std::vector<std::wstring> types;
        std::vector<std::wstring> attributes;
    };
    const Case cases[] = {
        {0, L"Assets", L"RT-IMG", {L"Image", L"Logo"}, {L"Alt text"}},
        {1, L"Products", L"RT-ACC", {L"Accessory", L"Spare part"}, {L"Name", L"Price"}},
    };
    controller().getRootPath();
    // Nothing is left to load here, because the four categories were built together with the root.
    EXPECT_FALSE(controller().expandNode({4}));
    for (const Case& c : cases) {
        const dtpIntPath category{4, c.category};
        const dtpIntPath first{4, c.category, 0};
        EXPECT_TRUE(controller().expandNode(category));
        EXPECT_EQ(nameAt(category), c.name);
        ASSERT_EQ(childNames(model(), category), c.types);
        EXPECT_EQ(model().getNode(first).fKind, 1);
        // Loads the third level, the reference type's attributes, which the second expansion of
        // the category has to remove again.
        EXPECT_TRUE(controller().expandNode(first));
        EXPECT_EQ(childNames(model(), first), c.attributes);

        // Expanding the category again sets its types anew. The first type returns with its ID but
        // with a child count of 0, and the nodes below it leave the store as well.
        controller().expandNode(category);
        EXPECT_EQ(idAt(first), c.firstID);
        EXPECT_EQ(childNames(model(), category), c.types);
        EXPECT_EQ(model().getNode(first).fChildCount, 0);
        EXPECT_FALSE(model().holds(dtpIntPath::child(first, 0)));
    }
}

TEST_F(AttrTreeController, AReferenceAttributeShowsItsOwnNameAndNamesItsReferenceType)
{
    controller().getRootPath();
    // Two expansions are needed: the category gives the reference types, and the first of those
    // gives its attributes.
    controller().expandNode({4, 3});
    controller().expandNode({4, 3, 0});
    struct Case {
        dtpIntPath path;
        const wchar_t* id;
        const wchar_t* name;
    };
    const Case cases[] = {{{4, 3, 0, 0}, L"A-CITY", L"City"}, {{4, 3, 0, 1}, L"A-SNAME", L"Name"}};
    for (const Case& c : cases) {
        EXPECT_EQ(idAt(c.path), c.id);
        EXPECT_EQ(nameAt(c.path), c.name);
        // The node's own ID is the attribute's. The reference type is kept beside it, so the
        // attribute can still be traced to the reference it was listed under.
        EXPECT_EQ(model().getNode(c.path).fAttribID.fAttributeRef.fID, L"RT-SUP");
        EXPECT_EQ(model().getNode(c.path).fKind, 1);
    }
}

TEST_F(AttrTreeController, TableTypesComeGroupsFirstOnExpansion)
{
    controller().getRootPath();
    EXPECT_TRUE(controller().expandNode({3}));
    // By name "Price table" would come before "Tech", so this order shows that groups are placed
    // ahead of types.
    EXPECT_EQ(childNames(model(), {3}), std::vector<std::wstring>({L"Tech", L"Price table"}));
    EXPECT_EQ(model().getNode({3, 0}).fKind, 0);
    EXPECT_EQ(model().getNode({3, 1}).fKind, 1);
    EXPECT_TRUE(controller().expandNode({3, 0}));
    EXPECT_EQ(childNames(model(), {3, 0}), std::vector<std::wstring>({L"Sizes", L"Specs"}));
    // One read for each of the two expanded levels. The group's content is not read in advance.
    EXPECT_EQ(logic().count("getTableTypeDetail"), 2);
}

TEST_F(AttrTreeController, AServerAttributeShowsTheAttributesThatDescribeAttributes)
{
    controller().getRootPath();
    controller().expandNode({0, 0});
    ASSERT_EQ(childNames(model(), {0, 0}), std::vector<std::wstring>({L"Inner", L"Colour", L"Weight"}));
    EXPECT_TRUE(controller().expandNode({0, 0, 1}));
    EXPECT_EQ(childNames(model(), {0, 0, 1}), std::vector<std::wstring>({L"Object name", L"A-DESCR", L"A-LABEL"}));
    // Unlike a group, an attribute that already has its children is not loaded again, and the call
    // returns false.
    EXPECT_FALSE(controller().expandNode({0, 0, 1}));
    // Expanding a second attribute must add nothing to the counts below, so the describing
    // attributes and their names are read once and used for both.
    EXPECT_TRUE(controller().expandNode({0, 0, 2}));
    // Once for the prices, once for the attribute user type.
    EXPECT_EQ(logic().count("getUserTypeDetail"), 2);
    EXPECT_EQ(logic().count("cacheAttributeNames"), 1);
}

TEST_F(AttrTreeController, CanExpandDependsOnKindBranchAndNesting)
{
    controller().getRootPath();
    // The nodes in the cases must exist first, or a false result would only mean that the path is
    // missing.
    controller().expandNode({0, 0});
    controller().expandNode({0, 0, 1});
    controller().expandNode({3});
    controller().expandNode({4, 1});
    struct Case {
        dtpIntPath path;
        bool nested;
        bool expand;
    };
    // Groups and reference types expand without the nested flag. A server attribute such as {0, 3}
    // needs it, and the attributes below that attribute do not expand even with it. Object fields,
    // price parts and table types do not expand, nor does {9}, which does not exist.
    const Case cases[] = {
        {{0, 0}, false, true},       {{0, 3}, false, false},     {{0, 3}, true, true},
        {{0, 0, 1}, false, false},   {{0, 0, 1}, true, true},    {{0, 0, 1, 0}, true, false},
        {{3, 0}, false, true},       {{3, 1}, true, false},      {{4, 1, 0}, false, true},
        {{1, 0}, true, false},       {{2, 0, 0}, true, false},   {{9}, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(controller().canExpand(c.path, c.nested), c.expand)
            << dtpIntPath::toString(c.path) << " nested " << c.nested;
}

// A failed fetch used to replace the group by a childless node with an
// empty ID, dropping what was built and ticked below it.
TEST_F(AttrTreeController, AFailedGroupFetchLeavesTheGroupAsItWas)
{
    startLog();
    controller().getRootPath();
    controller().expandNode({0, 0});
    // The tick shows whether the children are kept or rebuilt: names alone could match after a
    // rebuild, but a mark would be easily lost.
    controller().setChecked({0, 0, 1}, true);
    // A status text other than OK makes the next fetch of this group fail, and the same text has
    // to turn up in the log line.
    logic().fGroups[L"G-A"].fStatus = L"Server down";
    EXPECT_FALSE(controller().expandNode({0, 0}));
    EXPECT_EQ(idAt({0, 0}), L"G-A");
    EXPECT_EQ(nameAt({0, 0}), L"A");
    EXPECT_EQ(childNames(model(), {0, 0}), std::vector<std::wstring>({L"Inner", L"Colour", L"Weight"}));
    EXPECT_EQ(model().getNode({0, 0, 1}).fCheckState, 1);
    EXPECT_EQ(countInLog("attribute group G-A not read: Server down"), 1);
}

TEST_F(AttrTreeController, AResetEmptiesTheTreeBetweenTellingEveryView)
{
    std::vector<std::string> calls;
    // Cuts the view's name off each "name:kind" entry, so the comparison does not depend on which
    // view is told first.
    auto phases = [&calls] {
        std::vector<std::string> kinds;
        for (const std::string& call : calls)
            kinds.push_back(call.substr(call.find(':') + 1));
        return kinds;
    };
    {
        RecordingTreeView first("first", calls);
        RecordingTreeView second("second", calls);
        // The tree has not been built yet, so there is nothing to empty and the views get only the
        // second of the two messages.
        DbContextWorkspaceChange.notify();
        EXPECT_EQ(phases(), std::vector<std::string>({"root-", "root-"}));

        calls.clear();
        controller().getRootPath();
        controller().expandNode({0, 0});
        DbConnectionChange.notify();
        // Both views hear the first message before either hears the second, so no view is a whole
        // phase ahead of the other.
        EXPECT_EQ(phases(), std::vector<std::string>({"empty+", "empty+", "root-", "root-"}));
        std::vector<std::string> names;
        for (const std::string& call : calls)
            names.push_back(call.substr(0, call.find(':')));
        // Entries 0 and 2 belong to the same view and entry 1 to the other, which means both
        // rounds go through the views in the same order.
        EXPECT_EQ(names[0], names[2]);
        EXPECT_NE(names[0], names[1]);
        EXPECT_TRUE(model().nodes().empty());
    }
    // Views unregister when they go.
    calls.clear();
    controller().getRootPath();
    DbConnectionChange.notify();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(model().hasRoot());
    // The controller works without views too: after the reset the next call builds the six
    // branches again.
    controller().getRootPath();
    EXPECT_EQ(model().getNode({}).fChildCount, 6);
}

}  // namespace
