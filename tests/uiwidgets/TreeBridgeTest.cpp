// The dialog list tree and the tree bridges in a test dialog: rows from the
// controller or the composite, what a tree without either shows, and what
// is logged.
#include "tests/uiwidgets/WidgetTestKit.h"

#include "host/ui/TreeView.h"
#include "host/ui/UITest.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"

using namespace host;
using namespace widgettest;

namespace {

// Opens the list dialog and keeps both the dialog and its window, so that tests can look up the
// trees in it and read their rows as text.
class DialogTrees : public WidgetTest {
protected:
    // The list dialog, open and modeless.
    IControlView* openListDialog()
    {
        InterfacePtr<IDialogMgr> dialogs(GetExecutionContextSession(), kDialogMgrIID);
        // A dialog that could not be made gives a null result, which the tests assert on before
        // they touch the window.
        fDialog.reset(dialogs->CreateNewDialog({kPlugIn, kListDialogRsrc}, IDialog::kModeless));
        if (!fDialog)
            return nullptr;
        fDialog->Open();
        fWindow = InterfacePtr<IControlView>(fDialog, kControlViewIID);
        return fWindow.get();
    }
    void TearDown() override
    {
        // Tests usually close the dialog themselves. One that stops at a failed assertion does not
        // get that far, so it is closed here before the references are released.
        if (fDialog && fDialog->IsOpen())
            fDialog->Close();
        fWindow.reset();
        fDialog.reset();
        WidgetTest::TearDown();
    }
    // The tree's rows, without its own line.
    std::string dumpTree(uint32_t treeID)
    {
        // Cuts the dump at its first "rows", which drops the line of the tree itself. A dump
        // without that word would make substr throw and so fail the test.
        const std::string dump = UIDump::Dump(find(fWindow.get(), treeID));
        return dump.substr(dump.find("rows"));
    }

    InterfacePtr<IDialog> fDialog;
    InterfacePtr<IControlView> fWindow;
};

TEST_F(DialogTrees, TheListTreeShowsTheControllersRowsAndSkipsForeignControllersOnlyInTheAdaptor)
{
    struct Case {
        size_t rows;
        const char* dump;
    };
    const Case cases[] = {
        {0, "rows 0 top 0\n"},
        {3, "rows 3 top 0\n"
            "  . \"Row 0\"\n"
            "  . \"Row 1\"\n"
            "  . \"Row 2\"\n"},
    };
    for (const Case& c : cases) {
        // Set before the dialog opens, because the tree makes its rows on opening.
        gListRows = c.rows;
        calls().clear();
        ASSERT_NE(openListDialog(), nullptr);
        EXPECT_EQ(dumpTree(kListTreeID), c.dump);
        // Row [1] exists only from two rows on, so it is filled once with three rows and not at
        // all with none.
        EXPECT_EQ(count("fill [1]"), c.rows > 1 ? 1 : 0);
        InterfacePtr<ITreeViewHierarchyAdapter> adapter(find(fWindow.get(), kListTreeID),
                                                        kTreeViewHierarchyAdapterIID);
        const NodeID root = adapter->GetRootNode();
        const inTOVAUIIntNodeID* rootNode = inTOVAUIIntNodeID::get(root);
        ASSERT_NE(rootNode, nullptr);
        // The list's nodes carry the ID of their row resource as tree type, so nodes made by hand
        // below must use it too.
        EXPECT_EQ(rootNode->getTreeType(), kListRowRsrc);
        EXPECT_EQ(adapter->GetNumChildren(inTOVAUIIntNodeID::create(kListRowRsrc, dtpIntPath{1})), 0);
        const NodeID row2 = inTOVAUIIntNodeID::create(kListRowRsrc, dtpIntPath{2});
        // Index and parent follow from the paths alone: [2] answers 2 and has the root as parent
        // even in the pass with no rows.
        EXPECT_EQ(adapter->GetChildIndex(root, row2), 2);
        EXPECT_EQ(adapter->GetParentNode(row2)->Compare(root.Get()), 0);
        // Here the generic node differs from the root, unlike in the plain adaptor base, where the
        // two compare equal.
        EXPECT_NE(adapter->GetGenericNodeID()->Compare(root.Get()), 0);
        if (c.rows == 3) {
            // The tree below a controller of another kind: the adaptor
            // looks past it and counts the dialog's rows; the widget
            // manager stops at it and makes none.
            InterfacePtr<ITreeViewHierarchyAdapter> foreign(find(fWindow.get(), kForeignTreeID),
                                                            kTreeViewHierarchyAdapterIID);
            EXPECT_EQ(foreign->GetNumChildren(foreign->GetRootNode()), 3);
            // The count of 3 comes from the adaptor, so the tree keeps three places, but none of
            // them has a widget to show.
            EXPECT_EQ(dumpTree(kForeignTreeID), "rows 3 top 0\n  . (off screen)\n  . (off screen)\n  . (off screen)\n");
            EXPECT_GE(asserts("CreateWidgetForNode", "dlgController"), 1);
            EXPECT_EQ(asserts("GetRootNode", "dlgController"), 0);
        }
        // Closes the dialog so that the next pass opens one with its own row count.
        fDialog->Close();
    }
}

TEST_F(DialogTrees, TheBridgesHandTheCompositesAnswersToTheHostUnchanged)
{
    ASSERT_NE(openListDialog(), nullptr);
    EXPECT_EQ(dumpTree(kCompositeTreeID),
              "rows 2 top 0\n"
              "  . \"Item 0\"\n"
              "  . \"Item 1\"\n");
    // Two attaches, matched by the two detaches expected once the dialog has closed.
    EXPECT_EQ(count("composite attach"), 2);
    EXPECT_EQ(count("composite fill 1 message 0"), 1);
    IControlView* tree = find(fWindow.get(), kCompositeTreeID);
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(tree, kTreeViewHierarchyAdapterIID);
    InterfacePtr<ITreeViewWidgetMgr> manager(tree, kTreeViewWidgetMgrIID);
    const NodeID root = adapter->GetRootNode();
    const NodeID first = adapter->GetNthChild(root, 0);
    EXPECT_EQ(inTOVAUIIntNodeID::get(root)->getTreeType(), kCompositeNodeType);
    // Indent and row type come from the composite, so they must arrive as its own constants.
    EXPECT_EQ(manager->GetIndentForNode(first), kCompositeIndent);
    EXPECT_EQ(manager->GetWidgetTypeForNode(first), WidgetID(kCompositeRowRsrc));
    // A row's change reaches the composite through the node observer bridge.
    IControlView* row = UIEvents::RowOfNode(tree, first);
    ASSERT_NE(row, nullptr);
    InterfacePtr<IObserver> rowObserver(row, IObserver::kDefaultIID);
    // The observer is called directly, with no subject or change data; the composite is expected
    // to log the message number.
    rowObserver->Update(kTrueStateMessage, nullptr, kBooleanControlDataIID, nullptr);
    EXPECT_EQ(count("composite update 0x768"), 1);
    fDialog->Close();
    EXPECT_EQ(count("composite detach"), 2);
    // Only the dialog's other tree, which has no composite, is reported.
    for (const char* function : {"CreateWidgetForNode", "ApplyNodeIDToWidget", "AutoAttach", "Update"})
        EXPECT_EQ(asserts(function, "treeComposite"), 0) << function;
}

TEST_F(DialogTrees, WithoutACompositeTheTreeIsEmptyAndEachCallIsLogged)
{
    ASSERT_NE(openListDialog(), nullptr);
    EXPECT_EQ(dumpTree(kBareTreeID), "rows 0 top 0\n");
    IControlView* tree = find(fWindow.get(), kBareTreeID);
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(tree, kTreeViewHierarchyAdapterIID);
    InterfacePtr<ITreeViewWidgetMgr> manager(tree, kTreeViewWidgetMgrIID);
    // Opening the dialog may already have asked this tree for its count, so the two calls below
    // are measured against what is logged by now.
    const int before = asserts("getNumChildren", "treeComposite");
    const NodeID root = adapter->GetRootNode();
    EXPECT_EQ(adapter->GetNumChildren(root), 0);
    EXPECT_EQ(adapter->GetNumChildren(root), 0);
    EXPECT_EQ(asserts("getNumChildren", "treeComposite"), before + 2);
    // With no composite to name a type, the root still exists but has tree type 0.
    EXPECT_EQ(inTOVAUIIntNodeID::get(root)->getTreeType(), 0);
    // Each manager call answers an empty value of its own kind: no widget, no indent, false, or an
    // invalid widget ID.
    EXPECT_EQ(manager->CreateWidgetForNode(root), nullptr);
    EXPECT_EQ(manager->GetIndentForNode(root), 0.0);
    EXPECT_FALSE(manager->ApplyNodeIDToWidget(root, tree, 0));
    EXPECT_EQ(manager->GetWidgetTypeForNode(root), WidgetID());
    // Exactly one report for each function, from the direct calls above: an empty tree makes no
    // rows, so opening the dialog does not reach them.
    for (const char* function : {"CreateWidgetForNode", "GetIndentForNode", "ApplyNodeIDToWidget",
                                 "GetWidgetTypeForNode"})
        EXPECT_EQ(asserts(function, "treeComposite"), 1) << function;
}

}  // namespace
