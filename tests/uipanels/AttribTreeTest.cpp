// The attribute tree views in a test dialog: check marks, rows, drags, the
// stored options, the selection's questions and the rebuild after a
// connection change.
#include "tests/uipanels/PanelsTestKit.h"

#include "host/FactoryList.h"
#include "host/Session.h"
#include "host/Stream.h"
#include "host/ui/Dialogs.h"
#include "host/ui/DragDrop.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Resources.h"
#include "host/ui/UITest.h"
#include "host/ui/WidgetData.h"
#include "ui/indesign/trees/IinTOVAUIAttribTreeData.h"
#include "ui/indesign/trees/inTOVAAttribTreeView.h"
#include "ui/indesign/trees/inTOVAAttribTreeWidget.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/models/dtpAttrTreeController.h"
#include "ui/models/dtpAttrTreeModel.h"

using namespace host;
using namespace inTOVAAttribTree;

namespace {

// Runs two attribute trees in a dialog made only for these tests, one with check boxes and one
// that can be dragged. Static registrations describe the dialog and its controller; the fixture
// logs in, opens the dialog and finds both views, and the tests then click, select and drag in
// them. Both trees show the same attribute model, which tests also reach through its instance to
// expand nodes or read check states. The controller publishes its tree widgets through two global
// pointers, which are valid only while the dialog exists.
constexpr int32_t kTestDialogRsrc = 9701;
// The numbers run on from the first one, so the drag tree has 0xb8102 and the dialog 0xb8103.
enum : uint32_t { kCheckTreeID = 0xb8101, kDragTreeID, kTestDialogID };

// The widgets the test dialog's controller keeps while it is open.
inTOVAAttribTreeWidget* gCheckTree = nullptr;
inTOVAAttribTreeWidget* gDragTree = nullptr;

class TestAttribDialogController : public CDialogController {
public:
    explicit TestAttribDialogController(Boss* boss)
        : CDialogController(boss), fCheck(WidgetID(kCheckTreeID)), fDrag(WidgetID(kDragTreeID))
    {
    }
    void InitializeDialogFields(IActiveContext*) override
    {
        DialogControllerIPanelControlDataAdaptor adaptor(this);
        for (inTOVAAttribTreeWidget* widget : {&fCheck, &fDrag}) {
            // Each widget is activated with the dialog's panel data before its view adaptor is
            // requested. The adaptor object is local, so it exists only during this call.
            widget->activate(adaptor);
            widget->ensureViewAdaptor();
        }
        // These point to members of the controller and dangle once it is destroyed, so TearDown
        // sets them back to null.
        gCheckTree = &fCheck;
        gDragTree = &fDrag;
    }

private:
    inTOVAAttribTreeWidget fCheck;
    inTOVAAttribTreeWidget fDrag;
};

constexpr uint32_t kTestControllerImpl = 0xb8100;
CREATE_PMINTERFACE(TestAttribDialogController, kTestControllerImpl);
constexpr ClassID kTestDialogBoss{0xb8100};
// The test boss builds on the standard dialog boss and names only the dialog controller as its own
// interface.
const BossRegistration sClasses[] = {
    {kTestDialogBoss, "kTestAttribDialogBoss", kDialogBoss,
     {{kDialogControllerIID, ImplementationID(kTestControllerImpl)}}},
};

// The three options as the resource streams them.
std::vector<uint8_t> options(int16_t drag, int16_t checks, int16_t tables)
{
    // The order of the writes is the format: drag, check boxes, table group, each as a 16-bit
    // value. The reader tells them apart by position alone.
    MemoryStream out;
    out.XferInt16(drag);
    out.XferInt16(checks);
    out.XferInt16(tables);
    return out.TakeBytes();
}

// The stored bytes are attached under the implementation that persists the tree's options, so a
// widget made from this spec starts with them.
WidgetSpec tree(uint32_t id, PMRect frame, std::vector<uint8_t> stored)
{
    return {ClassID(inTOVAUIClass::kAttribTreeBoss), WidgetID(id), frame, "", true, true, 1, {},
            {{ImplementationID(inTOVAUIImpl::kAttribTreeDataPersist), std::move(stored)}}};
}

// The check tree is stored with 0, 1, 1: no dragging, but check boxes and the table group. The
// drag tree has the opposite, 1, 0, 0.
const ViewResourceRegistration sDialog(0xa7b00, kTestDialogRsrc,
    {kTestDialogBoss, WidgetID(kTestDialogID), {50, 50, 650, 650}, "Attributes", true, true, 0, {}, {}, {
        tree(kCheckTreeID, {10, 10, 290, 560}, options(0, 1, 1)),
        tree(kDragTreeID, {300, 10, 590, 560}, options(1, 0, 0)),
        {kButtonWidgetBoss, kOKButtonWidgetID, {440, 565, 510, 590}, "OK"},
        {kButtonWidgetBoss, kCancelButtonWidgetID, {520, 565, 590, 590}, "Cancel"},
    }});

class AttribTree : public panelstest::PanelsTest {
protected:
    void SetUp() override
    {
        PanelsTest::SetUp();
        // The login comes before the dialog is opened, so that the trees have a connection to read
        // attributes from.
        loginToBase();
        InterfacePtr<IDialogMgr> dialogs(GetExecutionContextSession(), kDialogMgrIID);
        fDialog.reset(dialogs->CreateNewDialog({0xa7b00, kTestDialogRsrc}, IDialog::kModeless));
        ASSERT_TRUE(fDialog);
        fDialog->Open();
        fView = InterfacePtr<IControlView>(fDialog.get(), kControlViewIID);
        fCheckView = find(fView.get(), kCheckTreeID);
        fDragView = find(fView.get(), kDragTreeID);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when an ASSERT in SetUp has failed, so the dialog may be
        // null or not open here.
        if (fDialog && fDialog->IsOpen())
            fDialog->Close();
        gCheckTree = gDragTree = nullptr;
        // The view and then the dialog are let go before the base TearDown, so that no interface
        // is held past it.
        fView = InterfacePtr<IControlView>();
        fDialog = InterfacePtr<IDialog>();
        PanelsTest::TearDown();
    }
    static NodeID node(const dtpIntPath& path) { return inTOVAUIIntNodeID::create(kTreeType, path); }
    static void selectPaths(IControlView* view, const std::vector<dtpIntPath>& paths)
    {
        InterfacePtr<ITreeViewController> controller(view, kTreeViewControllerIID);
        // Earlier selections are dropped first, so the selection is exactly the given paths and an
        // empty list means nothing selected.
        controller->DeselectAll(true, false);
        for (const dtpIntPath& path : paths)
            controller->Select(node(path), true, false);
    }
    // Clicks the check box of the row with the name.
    bool clickCheck(const std::string& name)
    {
        IControlView* row = UIEvents::RowOfNode(fCheckView, nodeWith(fCheckView, name));
        InterfacePtr<IPanelControlData> children(row, kPanelControlDataIID);
        IControlView* box = children ? children->FindWidget(WidgetID(kRowCheckWidget), 1) : nullptr;
        if (!box)
            return false;
        // The click goes to the middle of the box in window coordinates and through the dialog's
        // view, so it takes the same route as a mouse click. A row without a check box has already
        // returned false.
        const PMRect frame = WidgetUtils::WindowFrame(box);
        return UIEvents::Click(fView.get(), {(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2});
    }
    bool drags(const std::vector<dtpIntPath>& paths)
    {
        selectPaths(fDragView, paths);
        IDataBase* db = openDocument({1});
        InterfacePtr<ILayoutUIUtils> layout(QueryUtils<ILayoutUIUtils>());
        InterfacePtr<IControlView> page(layout->QueryLayoutView(db));
        // Only the start of the drag is reported. Whether the page accepts the drop does not
        // affect the result.
        return UIDrags::DragAndDrop(fDragView, page.get(), {20, 30}, false).started;
    }

    InterfacePtr<IDialog> fDialog;
    InterfacePtr<IControlView> fView;
    IControlView* fCheckView = nullptr;
    IControlView* fDragView = nullptr;
};

TEST_F(AttribTree, StoredOptionsReadOnlyOneAsTrue)
{
    // The third value is 2, neither 0 nor 1, and must read as false: only exactly 1 switches an
    // option on.
    InterfacePtr<IControlView> made(static_cast<IControlView*>(
        ViewResources::CreateWidget(tree(0xb8199, {0, 0, 100, 100}, options(1, 0, 2)))));
    InterfacePtr<IinTOVAUIAttribTreeData> data(made.get(), IinTOVAUIAttribTreeData::kDefaultIID);
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->isDragEnabled());
    EXPECT_FALSE(data->isCheckBoxesShown());
    EXPECT_FALSE(data->isTableAttributeGroupShown());
}

TEST_F(AttribTree, TickingAGroupTicksItsDescendantsAndMarksItsParentMixed)
{
    ASSERT_TRUE(open(fCheckView, {"All attributes", "Basic data"}).IsValid()) << rows(fCheckView);
    ASSERT_TRUE(clickCheck("Basic data"));
    dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
    EXPECT_EQ(model.getNode({0, 0}).fCheckState, dtpAttrTreeModel::kChecked);
    for (int32_t i = 0; i < model.getNode({0, 0}).fChildCount; ++i)
        EXPECT_EQ(model.getNode({0, 0, i}).fCheckState, dtpAttrTreeModel::kChecked) << i;
    // Other groups below "All attributes", such as "Media", remain unticked, so the parent is
    // neither checked nor unchecked.
    EXPECT_EQ(model.getNode({0}).fCheckState, dtpAttrTreeModel::kPartlyChecked);
    // Every row shows the new marks.
    const auto shown = [this](const std::string& name) {
        IControlView* row = UIEvents::RowOfNode(fCheckView, nodeWith(fCheckView, name));
        InterfacePtr<ITriStateControlData> box(find(row, kRowCheckWidget), kTriStateControlDataIID);
        // A row without a check box gives -1, so the comparison fails instead of following a null
        // pointer.
        return box ? static_cast<int>(box->GetState()) : -1;
    };
    EXPECT_EQ(shown("Basic data"), ITriStateControlData::kSelected);
    EXPECT_EQ(shown("All attributes"), ITriStateControlData::kUnknown);
    EXPECT_EQ(shown("Media"), ITriStateControlData::kUnselected);
}

TEST_F(AttribTree, RowsAreIndentedByLevel)
{
    const NodeID first = nodeWith(fCheckView, "Price types");
    ASSERT_TRUE(first.IsValid()) << rows(fCheckView);
    ASSERT_TRUE(clickExpander(fCheckView, first));
    const NodeID child = nodeWith(fCheckView, "List price");
    ASSERT_TRUE(child.IsValid()) << rows(fCheckView);
    // Each level moves the expander 10 further right: "Price types" at the top starts at 10, "List
    // price" below it at 20.
    for (const auto& [shown, indent] : {std::pair<NodeID, double>{first, 10}, {child, 20}}) {
        IControlView* row = UIEvents::RowOfNode(fCheckView, shown);
        EXPECT_EQ(find(row, kTreeNodeExpanderWidgetID.value)->GetFrame().left, indent);
    }
}

TEST_F(AttribTree, DragsFollowTheOptionAndEveryNode)
{
    dtpAttrTreeController& controller = dtpAttrTreeController::instance();
    // Parents are expanded before their children, because {0, 0, 1} is reached through {0} and
    // then {0, 0}.
    controller.expandNode({0});
    controller.expandNode({0, 0});
    // The check tree does not drag at all.
    selectPaths(fCheckView, {{0, 0, 1}});
    IDataBase* db = openDocument({1});
    InterfacePtr<ILayoutUIUtils> layout(QueryUtils<ILayoutUIUtils>());
    InterfacePtr<IControlView> page(layout->QueryLayoutView(db));
    EXPECT_FALSE(UIDrags::DragAndDrop(fCheckView, page.get(), {20, 30}, false).started);
    EXPECT_TRUE(drags({{0, 0, 1}}));
    // A group cannot be dragged, and one such node refuses the whole drag.
    EXPECT_TRUE(drags({{0, 0}}));
    // The refusal comes from {2}, since {0, 0, 1} alone has just started a drag.
    EXPECT_FALSE(drags({{0, 0, 1}, {2}}));
}

TEST_F(AttribTree, TheSelectionsQuestions)
{
    dtpAttrTreeController& controller = dtpAttrTreeController::instance();
    controller.expandNode({0});
    controller.expandNode({0, 0});
    controller.expandNode({2});
    controller.expandNode({2, 0});
    struct Case {
        const char* name;
        std::vector<dtpIntPath> selected;
        bool priceNumber;
        bool referenceSource;
    };
    // The two questions treat a mixed selection differently. One price part with a number is
    // enough to need a price number, but a single group rules out a reference source, so a price
    // part plus a group gives true and false. With nothing selected both answers are false.
    const Case cases[] = {
        {"nothing", {}, false, false},
        {"an attribute", {{0, 0, 1}}, false, true},
        {"a price part", {{2, 0, 1}}, true, true},
        {"the price part without a number", {{2, 0, 0}}, false, true},
        {"a price part and a group", {{2, 0, 1}, {0, 0}}, true, false},
        {"a group", {{0, 0}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selectPaths(fDragView, c.selected);
        ASSERT_NE(gDragTree, nullptr);
        EXPECT_EQ(gDragTree->isPriceNumberNeeded(), c.priceNumber);
        EXPECT_EQ(gDragTree->isReferenceSourceAllowed(), c.referenceSource);
        EXPECT_EQ(gDragTree->getSelectedNodes().size(), c.selected.size());
    }
}

TEST_F(AttribTree, AConnectionChangeRebuildsTheShownTree)
{
    ASSERT_TRUE(clickExpander(fCheckView, nodeWith(fCheckView, "Price types")));
    ASSERT_NE(rows(fCheckView).find("List price"), std::string::npos);
    // The count is taken after the expansion, so the difference at the end covers only what the
    // new login causes.
    const int reads = requests("attrib:getAttributeGroup");
    ASSERT_TRUE(login());
    const std::string rebuilt = rows(fCheckView);
    EXPECT_EQ(rebuilt.find("List price"), std::string::npos) << rebuilt;
    EXPECT_NE(rebuilt.find("Price types"), std::string::npos) << rebuilt;
    // Two trees are open, yet the groups are read just once more, because both show the same
    // model. The expanded "List price" row is gone, as the rebuilt tree starts collapsed.
    EXPECT_EQ(requests("attrib:getAttributeGroup"), reads + 1);
}

}  // namespace
