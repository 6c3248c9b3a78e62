// The task panel against the test server's tasks: the enabling of its
// actions, its title, the detail dialog's titles, the expand-all switch and
// the rows of the task tree.
#include "tests/uipanels/PanelsTestKit.h"

#include "host/Session.h"
#include "host/ui/Actions.h"
#include "host/ui/Dialogs.h"
#include "host/ui/Resources.h"
#include "host/ui/UITest.h"
#include "host/ui/WidgetData.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "ui/indesign/panels/inTOVATaskPanelUtils.h"
#include "ui/models/dtpTaskTree.h"
#include "ui/models/dtpUIHooks.h"
#include "ui/models/dtpUIHooks.h"

using namespace host;
using namespace inTOVATaskPanel;

namespace {

enum : uint32_t {
    kAccept = 0xa7b2d,
    kReturn = 0xa7b2e,
    kComplete = 0xa7b2f,
    kLock = 0xa7b30,
    kRefresh = 0xa7b31,
    kShowStructure = 0xa7b32,
    kShowPublication = 0xa7b33,
    kOpenDocument = 0xa7b37,
    kFilter = 0xa7b5a,
    kExpandAll = 0xa7b6c,
};

// Starts each test logged in as the planner with the task panel shown. selectTask sets the
// selection that states and title then reflect.
class TaskPanel : public panelstest::PanelsTest {
protected:
    void SetUp() override
    {
        PanelsTest::SetUp();
        // The test server lists the planner's own tasks besides the shared ones.
        storeVersion(L"V-BASE", L"CTX-EN");
        // The name goes into the application data before the login, so that tasks can be told
        // apart as the user's own or another's. loginToBase is not used, as it logs in without
        // naming a user.
        userName(L"planner");
        ASSERT_TRUE(login("planner", L"planner"));
        fPanel = showPanel(inTOVATaskPanel::kPanelWidget);
        ASSERT_NE(fPanel, nullptr);
        fTree = find(fPanel, inTOVATaskPanel::kTreeWidget);
        // Rebuilt once the login is done, so that the tree works with this user's tasks.
        dtpTaskTreeController::instance().rebuild();
    }
    // The states of the actions, in the order asked.
    static std::vector<int> states(const std::vector<uint32_t>& actions)
    {
        InterfacePtr<IActionManager> manager(GetExecutionContextSession(), kActionManagerIID);
        IActionStateList list;
        for (uint32_t action : actions)
            list.AddAction(ActionID(action), kEnabledAction, PMString());
        // Every action goes into the list as enabled, so a 0 in the result can only come from this
        // update. The list keeps the order of the request: result i belongs to action i.
        manager->UpdateActionStates(nullptr, &list);
        std::vector<int> out;
        for (int i = 0; i < list.Length(); ++i)
            out.push_back(list.GetNthActionState(i));
        return out;
    }
    static void userName(const std::wstring& name)
    {
        // Changes the one field in a copy of the holder, so that the version stored just before is
        // not lost.
        dtpTOVAAppDataHolder data = getTOVAAppDataHolder();
        data.fUserName = name;
        setTOVAAppDataHolder(data);
    }
    void selectTask(const std::string& rowText)
    {
        dtpTaskTreeController::instance().getModel();
        InterfacePtr<ITreeViewMgr> manager(fTree, kTreeViewMgrIID);
        InterfacePtr<ITreeViewHierarchyAdapter> adapter(fTree, kTreeViewHierarchyAdapterIID);
        // nodeWith sees only shown rows, so the root has to be open before the task is looked for.
        manager->ExpandNode(adapter->GetRootNode(), true);
        const NodeID node = nodeWith(fTree, rowText);
        // A failure ends this helper, not the test that called it; the message lists the rows that
        // were there.
        ASSERT_TRUE(node.IsValid()) << rowText << "\n" << rows(fTree);
        select(fTree, {node});
    }
    std::string title() const
    {
        InterfacePtr<ITextControlData> text(find(fPanel, kTitleWidget), kTextControlDataIID);
        return text->GetString().GetUTF8String();
    }

    IControlView* fPanel = nullptr;
    IControlView* fTree = nullptr;
};

TEST_F(TaskPanel, ActionStatesFollowTheSelectedTask)
{
    // This order gives the columns of the expected lists below: accept, return, complete, lock,
    // show structure, filter, expand all.
    const std::vector<uint32_t> actions = {kAccept, kReturn, kComplete, kLock, kShowStructure, kFilter, kExpandAll};
    // 0 disabled, 1 enabled.
    EXPECT_EQ(states(actions), std::vector<int>({0, 0, 0, 0, 0, 1, 1})) << "nothing selected";
    struct Case {
        const char* name;
        std::string row;
        std::vector<int> expected;
    };
    // Read along the actions, {1, 0, 0, 0, 0, 1, 1} means that a free task can be accepted, but
    // not returned, completed or locked. Only the two plan tasks enable show structure, and the
    // last two columns stay at 1 throughout, as they do with nothing selected.
    const Case cases[] = {
        {"a free task", "Check: Check the garden prices", {1, 0, 0, 0, 0, 1, 1}},
        {"held by the user, in other letter case", "Approval: Approve the garden section", {0, 1, 1, 0, 0, 1, 1}},
        {"held by another", "Translation: Translate the offers", {0, 0, 0, 0, 0, 1, 1}},
        {"a plan task held by the user that cannot be released", "12 (Plan 12) - Layout", {0, 0, 1, 0, 1, 1, 1}},
        {"a plan task nobody holds", "1 (Page 1) - Layout", {1, 1, 0, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selectTask(c.row);
        EXPECT_EQ(states(actions), c.expected);
    }
}

TEST_F(TaskPanel, TheTitleCountsTheTasks)
{
    // The title is brought up to date through the hook before each reading, after the failed login
    // too.
    dtpUIHooks::current().updateTaskPanelTitle();
    // Open to the user (free or its own) of all; the key has no translation.
    EXPECT_EQ(title(), "5/9 Tasks");
    // A failed login leaves the session without a connection: no title.
    EXPECT_FALSE(login("wrong", L"planner"));
    dtpUIHooks::current().updateTaskPanelTitle();
    EXPECT_EQ(title(), "");
}

TEST_F(TaskPanel, TheDetailDialogIsTitledByItsMode)
{
    // A stand-in for the detail dialog: confirming it is the verdict.
    ViewResources::Register({0xa7b00, kDetailDialogRsrc},
                            {kDialogBoss, WidgetID(0xb8201), {100, 100, 400, 300}, "Details", true, true, 0, {}, {},
                             {{kButtonWidgetBoss, kOKButtonWidgetID, {200, 260, 270, 285}, "OK"},
                              {kButtonWidgetBoss, kCancelButtonWidgetID, {300, 260, 370, 285}, "Cancel"}}});
    struct Case {
        int32_t mode;
        const char* title;
    };
    // Modes 3, 2 and 1 have titles of their own. Mode 0 and the unlisted 7 must both fall back to
    // the general title.
    for (const Case& c : {Case{3, "0xa7b00kinTOVAUITaskPanelTaskCompletedKey"},
                          Case{2, "0xa7b00kinTOVAUITaskPanelReturnTaskKey"},
                          Case{1, "0xa7b00kinTOVAUITaskPanelAcceptTaskKey"},
                          Case{0, "0xa7b00kinTOVAUITDDialogTitleKey"}, Case{7, "0xa7b00kinTOVAUITDDialogTitleKey"}}) {
        // Cleared in each round, so that the one record found afterwards belongs to this mode.
        DialogLog::Clear();
        // Queued before the dialog is opened, since the call returns the verdict that the driver
        // sets. The cancelled call after the loop has no driver, so a true left over from these
        // rounds must not show through.
        queueDriver(kDetailDialogRsrc, [](IDialog*) { inTOVATaskPanelUtils::setDetailResult(true); });
        EXPECT_TRUE(dtpUIHooks::current().showTaskDetailsDialog(c.mode, dtpTaskInfo()));
        ASSERT_EQ(DialogLog::Records().size(), 1u);
        EXPECT_EQ(DialogLog::Records()[0].title, c.title);
        // The mode has to be readable after the dialog has closed as well.
        EXPECT_EQ(inTOVATaskPanelUtils::getDetailMode(), c.mode);
    }
    // Cancelled: the verdict is false.
    EXPECT_FALSE(dtpUIHooks::current().showTaskDetailsDialog(1, dtpTaskInfo()));
    ViewResources::Unregister({0xa7b00, kDetailDialogRsrc});
}

TEST_F(TaskPanel, ExpandAllTwiceRestoresTheSwitch)
{
    InterfacePtr<IActionManager> manager(GetExecutionContextSession(), kActionManagerIID);
    // The starting value is read, not assumed, so the test holds for either setting.
    const bool before = getTOVAAppDataHolder().fTasksOfCurrentVersion;
    ASSERT_TRUE(manager->PerformAction(nullptr, ActionID(kExpandAll)));
    EXPECT_NE(getTOVAAppDataHolder().fTasksOfCurrentVersion, before);
    // The state follows the switch just flipped. If it was on before, it is off now and the action
    // is merely enabled, 1; if it was off, it is on now and the state is 3.
    EXPECT_EQ(states({kExpandAll}), std::vector<int>({before ? 1 : 3}));
    ASSERT_TRUE(manager->PerformAction(nullptr, ActionID(kExpandAll)));
    EXPECT_EQ(getTOVAAppDataHolder().fTasksOfCurrentVersion, before);
}

TEST_F(TaskPanel, RowsOfTasks)
{
    InterfacePtr<ITreeViewMgr> manager(fTree, kTreeViewMgrIID);
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(fTree, kTreeViewHierarchyAdapterIID);
    manager->ExpandNode(adapter->GetRootNode(), true);
    // The dump puts texts in quotes and the wanted strings contain them, so each must match a
    // whole text and not a part.
    const std::string shown = rows(fTree);
    // A plan task's page number and name; a name in parentheses is kept.
    for (const char* row : {"\"12 (Plan 12) - Layout\"", "\"12 (Plan 12) - Proof\"", "\"1 (Page 1) - Layout\"",
                            "\"Planning: Plan the German section\""})
        EXPECT_NE(shown.find(row), std::string::npos) << row << "\n" << shown;
    // The four rows vary one thing at a time: the overdue task differs from the others in colour
    // only, the one another user holds in font only. A free task and one the user holds look the
    // same.
    struct Case {
        const char* row;
        int32_t colour;
        int32_t font;
    };
    // Overdue in red; a task another holds in the normal font.
    for (const Case& c : {Case{"Late: Overdue review", kOverdueColour, 0x108},
                          Case{"Translation: Translate the offers", 55, 0x107},
                          Case{"Approval: Approve the garden section", 55, 0x108},
                          Case{"Check: Check the garden prices", 55, 0x108}}) {
        SCOPED_TRACE(c.row);
        IControlView* row = UIEvents::RowOfNode(fTree, nodeWith(fTree, c.row));
        // Colour and font are read from the row's text widget, not from the row itself.
        IControlView* text = find(row, kRowTextWidget);
        InterfacePtr<IUIColorSpec> colour(text, kUIColorSpecIID);
        InterfacePtr<IUIFontSpec> font(text, kUIFontSpecIID);
        EXPECT_EQ(colour->GetColor(0), c.colour);
        EXPECT_EQ(font->GetFont(0), c.font);
    }
}

// With IDs shown after names a plan task's row names the object its link
// points to; tasks outside a plan keep their rows.
TEST_F(TaskPanel, RowsOfPlanTasksShowTheLinkedIDWhenIDsAreShown)
{
    dtpTOVAAppDataHolder data = getTOVAAppDataHolder();
    data.fShowIDsAfterNames = true;
    setTOVAAppDataHolder(data);
    // The setting is written first and the tree rebuilt after it, so that the rows are made with
    // the IDs switched on.
    dtpTaskTreeController::instance().rebuild();
    InterfacePtr<ITreeViewMgr> manager(fTree, kTreeViewMgrIID);
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(fTree, kTreeViewHierarchyAdapterIID);
    manager->ExpandNode(adapter->GetRootNode(), true);
    const std::string shown = rows(fTree);
    // The ID stands in brackets between the plan's name and the step, as in "[PP-12]". The second
    // row is expected with empty brackets, so they stay even where there is no ID to show. The
    // planning task has none at all.
    for (const char* row : {"\"12 (Plan 12) [PP-12] - Layout\"", "\"12 (Plan 12) [] - Proof\"",
                            "\"Planning: Plan the German section\""})
        EXPECT_NE(shown.find(row), std::string::npos) << row << "\n" << shown;
    // The local copy still holds the settings read at the start, so writing it back changes
    // nothing but this switch.
    data.fShowIDsAfterNames = false;
    setTOVAAppDataHolder(data);
}

}  // namespace
