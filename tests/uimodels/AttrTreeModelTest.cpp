// The attribute tree's node store and the filter that decides what a view
// shows of it.
#include "tests/uimodels/AttrTreeTestSupport.h"

#include "logic/data/dtpTOVADocDataHolder.h"

namespace {

// Runs the node store without help from the controller. smallTree writes five nodes straight into
// the model, the root, a group and the attributes A0 to A2, so that a test can change single nodes
// and compare the counts and check marks with known values.
class AttrTreeModel : public AttrTreeTest {
protected:
    // root (1) > [0] group "G" with three attributes.
    void smallTree()
    {
        // The model must have no root at this point, because setting a second one raises an alert.
        // The counts passed here and below match the nodes that follow.
        model().setRootNode(1);
        model().setNode({0}, dtpAttribID(L"G"), L"Group", 0, 3);
        for (int32_t i = 0; i < 3; ++i)
            model().setNode({0, i}, dtpAttribID(L"A" + std::to_wstring(i)), L"Attr", 1, 0);
    }
};

TEST_F(AttrTreeModel, AnEmptyModelHasNoRootNothingValidAndNothingToDrag)
{
    // Even the empty path is not the root while the model holds no nodes.
    EXPECT_FALSE(model().isRoot(dtpIntPath()));
    dtpAttrTreeFilter filter = allBranches();
    for (const dtpIntPath& path : {dtpIntPath(), dtpIntPath{0}, dtpIntPath{1, 2}}) {
        EXPECT_FALSE(filter.isValid(path)) << dtpIntPath::toString(path);
        EXPECT_FALSE(filter.canDrag(path)) << dtpIntPath::toString(path);
    }
}

TEST_F(AttrTreeModel, RefreshingANodeKeepsItsCheckMarkOnlyWhenIDNameAndKindAgree)
{
    // The last three members are results: what setNode returns, then the node's check state and
    // its child count after the call.
    struct Case {
        const wchar_t* id;
        const wchar_t* name;
        int32_t kind;
        int32_t count;
        bool parentChecked;
        bool changed;
        int32_t state;
        int32_t children;
    };
    const Case cases[] = {
        {L"A0", L"Attr", 1, 2, false, true, 2, 2},    // the count changes, the mark stays
        {L"A0", L"Attr", 1, 0, false, false, 2, 0},   // nothing changes
        {L"A0", L"Attr", 1, -1, false, false, 2, 0},  // -1 leaves the count
        {L"A0", L"Other", 1, 0, false, true, 0, 0},   // another name: a new node
        {L"A0", L"Other", 1, 0, true, true, 1, 0},    // ... checked below a checked parent
        {L"AX", L"Attr", 1, 0, false, true, 0, 0},    // another ID
        {L"A0", L"Attr", 0, 0, true, true, 1, 0},     // another kind
    };
    for (const Case& c : cases) {
        // Deleting the root takes the whole tree with it, so smallTree can set a root again. The
        // first case has none to delete.
        if (model().hasRoot())
            model().deleteChild(dtpIntPath());
        smallTree();
        model().getNode({0}).fCheckState = c.parentChecked ? 1 : 0;
        // The mark 2 differs from what a new node gets here, which is 0, or 1 below a checked
        // parent. A kept mark can therefore not be mistaken for a fresh one.
        model().getNode({0, 0}).fCheckState = 2;
        EXPECT_EQ(model().setNode({0, 0}, dtpAttribID(c.id), c.name, c.kind, c.count), c.changed) << c.name;
        EXPECT_EQ(model().getNode({0, 0}).fCheckState, c.state) << c.name << " " << c.count;
        EXPECT_EQ(model().getNode({0, 0}).fChildCount, c.children) << c.name << " " << c.count;
    }
}

TEST_F(AttrTreeModel, DeletingANodeRemovesItsSubtreeAndLowersItsParentsCount)
{
    startLog();
    smallTree();
    ASSERT_EQ(model().nodes().size(), 5u);
    model().deleteChild({0});
    EXPECT_EQ(model().nodes().size(), 1u);
    // The group was the root's only child, so the root's count drops from 1 to 0 along with the
    // removal.
    EXPECT_EQ(model().getNode({}).fChildCount, 0);

    // A path that is not in the store raises an alert and removes nothing.
    model().deleteChild({7});
    EXPECT_EQ(model().nodes().size(), 1u);
    ASSERT_EQ(fPlatform.fAlerts.size(), 1u);
    EXPECT_EQ(fPlatform.fAlerts[0].fText, L"delete called for invalid key\n");

    // Setting the root a second time raises an alert but still takes effect: the count becomes 4.
    model().setRootNode(4);
    ASSERT_EQ(fPlatform.fAlerts.size(), 2u);
    EXPECT_EQ(fPlatform.fAlerts[1].fText, L"root node not null when setRootNode called\n");
    EXPECT_EQ(model().getNode({}).fChildCount, 4);
}

// A replaced node's old children would otherwise stay in the map, where a
// search over all nodes finds them at paths the tree no longer shows.
TEST_F(AttrTreeModel, AReplacedNodeTakesNoChildrenOfTheOldOne)
{
    smallTree();
    model().setNode({0, 1, 0}, dtpAttribID(L"DEEP"), L"Deep", 1, 0);
    // setNode stores the deeper node but the parent's count is set by hand here, so that count and
    // store agree before the group is replaced.
    model().getNode({0, 1}).fChildCount = 1;
    EXPECT_TRUE(model().setNode({0}, dtpAttribID(L"H"), L"Other group", 0, 1));
    // Of the six nodes only the root and the new group are left. Everything below the old group is
    // gone, the deeper node included.
    EXPECT_EQ(model().nodes().size(), 2u);
    EXPECT_FALSE(model().holds({0, 1, 0}));
    EXPECT_EQ(model().getNode({}).fChildCount, 1);
}

TEST_F(AttrTreeModel, ShowIDsAddsTheIDTextToTheDisplayName)
{
    dtpAttrTreeNode price(dtpAttribID(L"P1"), L"Price", 1, 0);
    EXPECT_EQ(dtpAttrTreeModel::getDisplayName(price), L"Price");
    // The setting is read at each call, so the same node gets its longer text without being
    // rebuilt.
    fPlatform.fWorkspace.fShowIDsAfterNames = true;
    EXPECT_EQ(dtpAttrTreeModel::getDisplayName(price), L"Price [P1]");
}

class AttrTreeFilter : public AttrTreeTest {
protected:
    // Puts a new front document with the given template type into the hooks. A filter has to be
    // initialised afterwards to take it into account.
    void frontDocument(int32_t templateType)
    {
        fHooks.fFrontDocument = std::make_unique<dtpTOVADocDataHolder>();
        fHooks.fFrontDocument->fTemplateType = templateType;
    }
};

TEST_F(AttrTreeFilter, TheFrontDocumentsTemplateTypeChoosesTheBranches)
{
    struct Case {
        int32_t templateType;  // -1: no front document
        bool updateSelection;
        const char* shown;
    };
    // Type 4 hides the prices and table types, type 7 the references, and type 6 leaves only the
    // first two branches. The update selection overrides the template: with the same type 6 it
    // shows all six, and it is the only case here with the Table branch.
    const Case cases[] = {
        {-1, false, "All attributes\nObject\nPrices\nTable types\nReferences\n"},
        {1, false, "All attributes\nObject\nPrices\nTable types\nReferences\n"},
        {4, false, "All attributes\nObject\nReferences\n"},
        {6, false, "All attributes\nObject\n"},
        {7, false, "All attributes\nObject\nPrices\nTable types\n"},
        {6, true, "All attributes\nObject\nPrices\nTable types\nReferences\nTable\n"},
    };
    // The full tree is built once. Only the filter differs between the cases, and it hides
    // branches without removing their nodes.
    controller().getRootPath();
    for (const Case& c : cases) {
        // Clears the document of the case before, so that -1 really means no front document.
        fHooks.fFrontDocument.reset();
        if (c.templateType != -1)
            frontDocument(c.templateType);
        dtpAttrTreeFilter filter;
        filter.initOptions(c.updateSelection, false);
        EXPECT_EQ(dump(filter, 1), c.shown) << c.templateType;
    }
}

TEST_F(AttrTreeFilter, APageTemplateMapsShownPathsOntoTheFullTree)
{
    controller().getRootPath();
    frontDocument(4);
    dtpAttrTreeFilter filter;
    filter.initOptions(false, false);
    // Three shown branches: all attributes, the object and its references.
    EXPECT_EQ(filter.getNode({}).fChildCount, 3);
    // Only the first index is translated: References is the third shown branch but the fifth real
    // one, so {2, 0} becomes {4, 0} and the rest of the path is kept.
    EXPECT_EQ(filter.getRealKey({2, 0}), dtpIntPath({4, 0}));
    EXPECT_EQ(filter.getRealKey({1, 3}), dtpIntPath({1, 3}));
    EXPECT_EQ(filter.getFilteredKey({4, 0}), dtpIntPath({2, 0}));
    // Branches 2 and 3 are hidden for this template, and a hidden path comes back as the empty
    // path. That is also the root's path, so the result alone cannot tell the two apart.
    EXPECT_EQ(filter.getFilteredKey({3}), dtpIntPath());
    EXPECT_EQ(filter.getFilteredKey({2, 1}), dtpIntPath());
    // Beyond the shown branches: the root.
    EXPECT_EQ(filter.getRealKey({3, 1}), dtpIntPath());
    // An index beyond the shown branches maps to the root, so such a path also counts as the root.
    EXPECT_TRUE(filter.isRoot({5}));
    EXPECT_FALSE(filter.isRoot({0}));
}

TEST_F(AttrTreeFilter, TheUpdateSelectionShowsOnlyAssetReferencesAndNoAttributesBelowThem)
{
    logic().fRefAttributes[L"RT-IMG"] = {attr(L"A-ALT", L"Alt text")};
    controller().getRootPath();
    // Both categories are loaded, so the products missing from the update selection below are
    // hidden by the filter and not merely absent.
    controller().expandNode({4, 0});
    controller().expandNode({4, 1});
    // A row's text is read before the row is opened.
    EXPECT_EQ(attrTreeView(allBranches()).dump({4}, 2),
              "Assets\n  Image\n  Logo\nProducts\n  Accessory\n  Spare part\nClassification references\n  See also\n"
              "Entity references\n  Supplier\n");
    EXPECT_EQ(dump(allBranches(true), 1), "All attributes\nObject\nPrices\nTable types\nReferences\nTable\n");
    EXPECT_EQ(attrTreeView(allBranches(true)).dump({4}, 2), "Assets\n  Image\n  Logo\n");

    controller().expandNode({4, 0, 0});
    // The attribute is in the model in both modes. The filter for the update selection only
    // reports a child count of 0 for its parent.
    ASSERT_EQ(model().getNode({4, 0, 0}).fChildCount, 1);
    EXPECT_EQ(allBranches(true).getNode({4, 0, 0}).fChildCount, 0);
    EXPECT_EQ(allBranches(false).getNode({4, 0, 0}).fChildCount, 1);
}

TEST_F(AttrTreeFilter, OnlyServerGroupsAndAttributesOtherThanObjectReferenceTypesCanBeDragged)
{
    controller().getRootPath();
    // Without these expansions the reference types would not exist, and {4, 1, 0} would be refused
    // for that reason and not for its kind.
    controller().expandNode({4, 0});
    controller().expandNode({4, 1});
    struct Case {
        dtpIntPath shown;
        bool drag;
    };
    // A price type such as {2, 0} cannot be dragged but its parts can. Below the references, the
    // asset type {4, 0, 0} can be dragged and the product type {4, 1, 0} cannot. The path {9, 9}
    // names no node and is refused.
    const Case cases[] = {
        {{}, false},        {{0}, true},        {{0, 0}, true},      {{0, 3}, true},  {{1}, false},
        {{1, 2}, true},     {{2, 0}, false},    {{2, 0, 1}, true},   {{3}, false},    {{4}, false},
        {{4, 0}, false},    {{4, 0, 0}, true},  {{4, 1, 0}, false},  {{9, 9}, false},
    };
    dtpAttrTreeFilter filter = allBranches();
    for (const Case& c : cases)
        EXPECT_EQ(filter.canDrag(c.shown), c.drag) << dtpIntPath::toString(c.shown);
}

}  // namespace
