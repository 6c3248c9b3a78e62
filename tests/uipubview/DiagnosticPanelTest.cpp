// The diagnostic panel over the diagnostic display model: the halted
// block's row, the continue button, the break switches per row and per
// column, indents and the log.
#include "tests/uipubview/PubViewTestKit.h"

#include "host/ui/Panels.h"
#include "host/ui/TreeView.h"
#include "host/ui/UITest.h"
#include "host/ui/WidgetData.h"
#include "logic/place/dtpDiagnosticInfo.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/models/dtpDiagnosticDisplay.h"

#include <gtest/gtest.h>

using namespace host;
using dtpDiagnosticDisplay::Model;

namespace {

// Feeds named blocks into the shared dtpDiagnosticDisplay::Model and checks what the diagnostic
// panel shows of them, then clicks in the panel and checks the model. Blocks are addressed by
// index paths on both sides: {0, 0} is the first child of the first block. The helpers turn such a
// path into a tree node, its row and the widgets in it. The model is a singleton, so it is reset
// before the panel is shown and again after the panel's reference is released.
constexpr uint32_t kDiagnosticPanel = 0x195;
constexpr uint32_t kTree = 0xa7b2a, kContinue = 0xa7b2c, kEntryColumn = 0xa7b30, kLog = 0xa7b33, kRowEntry = 0xa7b2d,
                   kRowName = 0xa7b2b;

class DiagnosticPanelTest : public pubviewtest::PubViewTest {
protected:
    void SetUp() override
    {
        PubViewTest::SetUp();
        // A fatal assertion in the base SetUp ends only that function. Without this check the
        // set-up would go on without its session.
        if (::testing::Test::HasFatalFailure())
            return;
        Model::instance().reset();
        // The plug-in core's kit puts a stand-in under the same ID; the real panel replaces it here.
        Panels::Register(WidgetID(kDiagnosticPanel), {0xa7b00, 4721});
        InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), kPanelMgrIID);
        ASSERT_TRUE(panels && panels->ShowPanel(WidgetID(kDiagnosticPanel)));
        fDiagnostics.reset(panels->QueryPanelView(WidgetID(kDiagnosticPanel)));
    }
    void TearDown() override
    {
        fDiagnostics.reset();
        Model::instance().reset();
        PubViewTest::TearDown();
    }
    // Rows repeat the same widget IDs, so a row has to be passed to reach its own box or name.
    // Without one the whole panel is searched.
    IControlView* find(uint32_t widgetID, IControlView* in = nullptr)
    {
        InterfacePtr<IPanelControlData> children(in ? in : fDiagnostics.get(), kPanelControlDataIID);
        return children ? children->FindWidget(WidgetID(widgetID)) : nullptr;
    }
    // The row of the block at that path (on screen).
    IControlView* row(const dtpIntPath& path)
    {
        InterfacePtr<ITreeViewHierarchyAdapter> adaptor(find(kTree), kTreeViewHierarchyAdapterIID);
        NodeID node = adaptor->GetRootNode();
        // Walks down one child index per level: {0, 0, 0} takes the first child three times,
        // starting from the root.
        for (size_t level = 0; level < path.size(); ++level)
            node = adaptor->GetNthChild(node, path[level]);
        return UIEvents::RowOfNode(find(kTree), node);
    }
    bool checked(const dtpIntPath& path)
    {
        // The row has to be on screen: a null row would make find search the whole panel. A
        // missing box counts as not checked.
        InterfacePtr<ITriStateControlData> box(find(kRowEntry, row(path)), kTriStateControlDataIID);
        return box && box->IsSelected();
    }
    std::vector<dtpIntPath> selected()
    {
        InterfacePtr<ITreeViewController> controller(find(kTree), kTreeViewControllerIID);
        NodeIDList nodes;
        controller->GetSelectedItems(nodes);
        std::vector<dtpIntPath> paths;
        for (const NodeID& node : nodes)
            paths.push_back(inTOVAUIIntNodeID::get(node)->getPath());
        return paths;
    }
    static void enter(const std::wstring& name) { Model::instance().diagnosticInfo(dtpDiagnosticInfo(name), 0); }
    InterfacePtr<IControlView> fDiagnostics;
};

TEST_F(DiagnosticPanelTest, AHaltedBlockIsSelectedUntilContinueResumesIt)
{
    // Entering a block without leaving the one before nests it, which gives the paths {0}, {0, 0}
    // and {0, 0, 0}. The last one is where the model waits.
    enter(L"Place");
    enter(L"Mount");
    enter(L"Cell");
    ASSERT_TRUE(Model::instance().fWaiting);
    ASSERT_NE(find(kTree), nullptr) << UIDump::Dump(fDiagnostics.get());
    EXPECT_EQ(selected(), (std::vector<dtpIntPath>{{0, 0, 0}}));
    EXPECT_TRUE(find(kContinue)->IsEnabled());
    // Depth 3 indents 30; the name starts where the expander ends.
    IControlView* cell = row({0, 0, 0});
    ASSERT_NE(cell, nullptr);
    IControlView* expander = find(kTreeNodeExpanderWidgetID.value, cell);
    EXPECT_EQ(expander->GetFrame().left, 30);
    EXPECT_EQ(find(kRowName, cell)->GetFrame().left, expander->GetFrame().right);

    EXPECT_TRUE(UIEvents::ClickWidget(fDiagnostics.get(), WidgetID(kContinue)));
    EXPECT_FALSE(Model::instance().fWaiting);
    EXPECT_TRUE(selected().empty());
    EXPECT_FALSE(find(kContinue)->IsEnabled());
    // The log lists the three entries, the newest last.
    InterfacePtr<ITreeViewHierarchyAdapter> log(find(kLog), kTreeViewHierarchyAdapterIID);
    EXPECT_EQ(log->GetNumChildren(log->GetRootNode()), 3);
}

TEST_F(DiagnosticPanelTest, ARowsBoxChangesThatBlockAndAColumnButtonChangesAll)
{
    enter(L"Place");
    enter(L"Mount");
    // Ends the halt caused by entering, so that the clicks below act on a model that is not
    // waiting.
    Model::instance().resume();
    // Clears the mark in the model's own nodes, through references. From this known state one
    // changed box stands out.
    for (auto& [path, node] : Model::instance())
        node.fBreakOnEnter = false;
    // The direct changes above tell nobody; this makes the panel rebuild from the model.
    Model::instance().notify();
    // The rebuild collapsed the tree: open the first block again.
    InterfacePtr<ITreeViewMgr> manager(find(kTree), kTreeViewMgrIID);
    InterfacePtr<ITreeViewHierarchyAdapter> adaptor(find(kTree), kTreeViewHierarchyAdapterIID);
    manager->ExpandNode(adaptor->GetNthChild(adaptor->GetRootNode(), 0));
    ASSERT_FALSE(checked({0}));
    // The inner row exists only while its parent is expanded.
    ASSERT_NE(row({0, 0}), nullptr);

    IControlView* box = find(kRowEntry, row({0, 0}));
    ASSERT_NE(box, nullptr);
    // Clicks at a point, the middle of the box in window coordinates, because the widget ID alone
    // would not say which row is meant.
    UIEvents::Click(fDiagnostics.get(), [&] {
        const PMRect f = WidgetUtils::WindowFrame(box);
        return PMPoint{(f.left + f.right) / 2, (f.top + f.bottom) / 2};
    }());
    EXPECT_TRUE(Model::instance().getNodeValue({0, 0}).fBreakOnEnter);
    EXPECT_FALSE(Model::instance().getNodeValue({0}).fBreakOnEnter);

    EXPECT_TRUE(UIEvents::ClickWidget(fDiagnostics.get(), WidgetID(kEntryColumn)));
    // The two blocks differ before the column button is clicked. The test does not fix which value
    // they get, only that both end up with the same one.
    const bool after = Model::instance().getNodeValue({0}).fBreakOnEnter;
    EXPECT_EQ(Model::instance().getNodeValue({0, 0}).fBreakOnEnter, after);
    // The panel was rebuilt and shows the new marks.
    EXPECT_EQ(checked({0}), after);
}

TEST_F(DiagnosticPanelTest, ThePanelKeepsItsMinimumAndItsContentFollows)
{
    UIEvents::ResizeWindow(fDiagnostics.get(), 100, 20);
    // Both sizes asked for are too small, so 100 by 20 becomes 207 by 50.
    EXPECT_EQ(fDiagnostics->GetFrame().Width(), 207);
    EXPECT_EQ(fDiagnostics->GetFrame().Height(), 50);
    UIEvents::ResizeWindow(fDiagnostics.get(), 320, 500);
    EXPECT_EQ(find(0xa7b35)->GetFrame().Width(), 320);
    // The content takes the panel's full width but 22 less in height, here 478.
    EXPECT_EQ(find(0xa7b35)->GetFrame().Height(), 500 - 22);
}

}  // namespace
