// The task tree: grouping by publication under the filter, the own/total
// counts, and the lock, dialog and release sequence of the task actions,
// against a canned task list.
#include "tests/uimodels/TreeViewAdaptors.h"
#include "tests/uimodels/UIModelsFixture.h"

#include "ui/models/dtpTOVATaskPanelUtils.h"
#include "ui/models/dtpTaskFilterModel.h"
#include "ui/models/dtpTaskTree.h"

namespace {

// An empty lockedBy makes a task that nobody holds, which is what the own count looks for. An
// empty publication puts the task into the group without a name.
dtpTaskInfo task(const std::wstring& id, const std::wstring& publication, const std::wstring& lockedBy = L"",
                 const std::wstring& state = L"Open")
{
    dtpTaskInfo info(L"OK");
    info.fTaskID = dtpTaskInfo::ID(id);
    info.fDescription = L"Task " + id;
    info.fPublicationName = publication;
    info.fLockedBy = lockedBy;
    info.fStateDescription = state;
    return info;
}

// The fixture owns its filter, model and controller and puts them in place through scope objects,
// so the controller under test and the static panel helpers work on the same tree and no state
// passes from one test to the next.
class TaskTree : public UIModelsTest {
protected:
    void SetUp() override
    {
        UIModelsTest::SetUp();
        // The filter and model are put in place before the controller is created, and the
        // controller's own scope comes last because it needs the finished object.
        fFilterScope = std::make_unique<dtpScopedTaskFilterModel>(fFilter);
        fModelScope = std::make_unique<dtpScopedTaskTreeModel>(fModel);
        fController = std::make_unique<dtpTaskTreeController>();
        fControllerScope = std::make_unique<dtpScopedTaskTreeController>(*fController);
        logic().fConnected = true;
        // A, B and E are free while anna holds C and bob holds D, which gives 3 own tasks out of
        // 5. Tasks of one publication are deliberately not adjacent, so grouping cannot rely on
        // the order of the list.
        logic().fTasks = {task(L"A", L"P1"), task(L"B", L""), task(L"C", L"P2", L"anna"), task(L"D", L"P1", L"bob"),
                          task(L"E", L"")};
    }
    void TearDown() override
    {
        // This undoes SetUp in reverse. The controller's scope was given a reference to the
        // controller and so has to go before it, and the base class is torn down after everything
        // built on it.
        fControllerScope.reset();
        fController.reset();
        fModelScope.reset();
        fFilterScope.reset();
        UIModelsTest::TearDown();
    }
    // Groups show their name and count text, tasks their description.
    testsupport::HeadlessTreeView view()
    {
        testsupport::HeadlessTreeView::Adaptor adaptor;
        adaptor.root = [this] {
            fController->getModel();
            // findNode is asked because getNodeValue also answers for a path that does not exist,
            // with a default value that looks like a root.
            return fModel.findNode(fController->ensureRoot()) != nullptr;
        };
        adaptor.childCount = [this](const testsupport::HeadlessTreeView::NodeID& node) {
            return fModel.getNodeValue(dtpIntPath(node)).fChildCount;
        };
        // Child indices need no mapping here: hidden states are left out when the tree is built,
        // so what the model holds is what is shown.
        adaptor.childAt = [](const testsupport::HeadlessTreeView::NodeID& node, int32_t index) {
            return dtpIntPath::child(dtpIntPath(node), index).indices();
        };
        adaptor.text = [this](const testsupport::HeadlessTreeView::NodeID& node) {
            const dtpTaskNodeData value = fModel.getNodeValue(dtpIntPath(node));
            if (value.fKind == dtpTaskNodeData::kTask)
                return narrow(value.fDescription);
            return "[" + narrow(value.fName) + "] " + narrow(fController->getNodeText(dtpIntPath(node)));
        };
        return testsupport::HeadlessTreeView(adaptor);
    }

    dtpTaskFilterModel fFilter;
    std::unique_ptr<dtpScopedTaskFilterModel> fFilterScope;
    dtpTaskTreeModel fModel;
    std::unique_ptr<dtpScopedTaskTreeModel> fModelScope;
    std::unique_ptr<dtpTaskTreeController> fController;
    std::unique_ptr<dtpScopedTaskTreeController> fControllerScope;
};

TEST_F(TaskTree, TasksAreGroupedByPublicationWithOwnAndTotalCounts)
{
    // Own counts the tasks nobody holds.
    EXPECT_EQ(view().dump({}, 2), "[P1] 1/2\n  Task A\n  Task D\n[P2] 0/1\n  Task C\n[] 2/2\n  Task B\n  Task E\n");
    // The root adds up its groups: 1 + 0 + 2 own tasks of 2 + 1 + 2. A task node has nothing below
    // it and gives 0/0, while an unknown path gives an empty text.
    EXPECT_EQ(fController->getNodeText({}), L"3/5");
    EXPECT_EQ(fController->getNodeText({0, 0}), L"0/0");
    EXPECT_EQ(fController->getNodeText({9}), L"");
    EXPECT_TRUE(fController->hasChildren({0}));
    EXPECT_FALSE(fController->hasChildren({0, 1}));
    // The dump and the queries after it must share one reading of the list and one title update.
    EXPECT_EQ(logic().count("getTaskList"), 1);
    EXPECT_EQ(fHooks.count("updateTitle"), 1);
    EXPECT_EQ(logic().fTaskListVersions, std::vector<std::wstring>({L""}));
}

TEST_F(TaskTree, PlanTasksNameTheirPublicationInTheDescription)
{
    struct Case {
        const wchar_t* process;
        const wchar_t* description;
        bool flow;
        const char* dump;
    };
    // The publication is the quoted text after "in", taken only for the two planning processes and
    // only without the flow flag. The description is then cut before "in", so "Y in 'Cat 2025'
    // now" leaves just "Y". Without a closing quote nothing is extracted and the description stays
    // whole.
    const Case cases[] = {
        {L"Mount plan", L"X in 'Cat 2024'", false, "[Cat 2024] 1/1\n  X\n"},
        {L"Flat Planning", L"Y in 'Cat 2025' now", false, "[Cat 2025] 1/1\n  Y\n"},
        {L"Mount plan", L"X in 'Cat 2024", false, "[] 1/1\n  X in 'Cat 2024\n"},
        {L"Mount plan", L"X in 'Cat 2024'", true, "[] 1/1\n  X in 'Cat 2024'\n"},
        {L"Review", L"X in 'Cat 2024'", false, "[] 1/1\n  X in 'Cat 2024'\n"},
    };
    for (const Case& c : cases) {
        dtpTaskInfo planTask = task(L"M", L"");
        planTask.fProcessDescription = c.process;
        planTask.fDescription = c.description;
        planTask.fFlowSpecifics = c.flow;
        logic().fTasks = {planTask};
        // Replacing the stub's tasks does not touch a tree that is already built; rebuild reads
        // the list again.
        fController->rebuild();
        EXPECT_EQ(view().dump({}, 2), c.dump) << narrow(c.description);
    }
}

TEST_F(TaskTree, HiddenStatesHideTheirGroupsAndTheVersionFilterAsksForTheCurrentVersion)
{
    logic().fTasks[2].fStateDescription = L"Done";  // C, the only task of P2
    fFilter.setHiddenNames(L"Done");
    EXPECT_EQ(view().dump({}, 1), "[P1] 1/2\n[] 2/2\n");
    fFilter.setHiddenNames(L"");
    // A changed filter takes effect when the tree is regrouped. buildTaskList does this from the
    // tasks already read, which is why the server count below is still 1.
    fController->buildTaskList();
    EXPECT_EQ(view().dump({}, 1), "[P1] 1/2\n[P2] 0/1\n[] 2/2\n");
    EXPECT_EQ(logic().count("getTaskList"), 1);

    addVersion(L"V1", L"CTX-EN", L"WS-MAIN", L"Base");
    facade().setContextWorkspace(L"V1", dtpContextID(L"CTX-EN"), false, true, false);
    dtpTOVAAppDataHolder data = getTOVAAppDataHolder();
    // With this option on, the request carries the version of the current context, V1, instead of
    // the empty text used otherwise.
    data.fTasksOfCurrentVersion = true;
    setTOVAAppDataHolder(data);
    fController->rebuild();
    EXPECT_EQ(logic().fTaskListVersions.back(), L"V1");
}

TEST_F(TaskTree, ConnectionChangesReadTheListAgain)
{
    logic().fConnected = false;
    EXPECT_EQ(view().dump({}, 1), "");
    // Nothing was read, so the tree stays dirty and the list is still due once there is a
    // connection.
    EXPECT_TRUE(fController->isDirty());
    EXPECT_EQ(logic().count("getTaskList"), 0);
    // Without a connection the root exists all the same.
    fController->buildTaskList();
    EXPECT_TRUE(fModel.isRoot({}));
    logic().fConnected = true;
    // Setting the flag alone does nothing; the notification makes the controller read the list and
    // become clean.
    DbConnectionChange.notify();
    EXPECT_FALSE(fController->isDirty());
    EXPECT_EQ(logic().count("getTaskList"), 1);
    EXPECT_EQ(view().dump({}, 1), "[P1] 1/2\n[P2] 0/1\n[] 2/2\n");
    logic().fConnected = false;
    // Losing the connection empties the tree and marks it dirty again. The context change that
    // follows must not ask the server while disconnected, so the count stays at 1.
    DbConnectionChange.notify();
    EXPECT_TRUE(fController->isDirty());
    EXPECT_EQ(fModel.getNodeValue({}).fChildCount, 0);
    DbContextWorkspaceChange.notify();
    EXPECT_EQ(logic().count("getTaskList"), 1);
}

TEST_F(TaskTree, TheSelectedTaskIsACopyOfItsNode)
{
    // The dump builds the tree, so that the selected path {1, 0} has a node to find: the first
    // task of the second group, C. No selection and a path without a node both answer an empty
    // task.
    view().dump({}, 2);
    EXPECT_TRUE(dtpTOVATaskPanelUtils::getSelectedTask().fTaskID.fID.empty());
    fHooks.fSelectedTask = {1, 0};
    EXPECT_EQ(dtpTOVATaskPanelUtils::getSelectedTask().fTaskID.fID, L"C");
    fHooks.fSelectedTask = {7, 7};
    EXPECT_TRUE(dtpTOVATaskPanelUtils::getSelectedTask().fTaskID.fID.empty());
}

TEST_F(TaskTree, ModelErrors)
{
    fModel.setRootNode();
    // An unknown parent gives an alert and an empty path. Setting the root a second time gives the
    // other alert, so two are expected.
    EXPECT_EQ(fModel.addChild({3}, dtpTaskNodeData()), dtpIntPath());
    fModel.setRootNode();
    ASSERT_EQ(fPlatform.fAlerts.size(), 2u);
    EXPECT_NE(fPlatform.fAlerts[0].fText.find(L"dtpTaskTreeModel::addChild - parent not found"), std::wstring::npos);
    EXPECT_NE(fPlatform.fAlerts[1].fText.find(L"root node not null when setRootNode called"), std::wstring::npos);
    // The default value for an unknown path has the kind kRoot, so the kind alone does not prove
    // that a node is the root; isRoot checks the path as well.
    EXPECT_EQ(fModel.getNodeValue({4}).fKind, dtpTaskNodeData::kRoot);
    EXPECT_FALSE(fModel.isRoot({4}));
}

// A task with two variables the dialog may fill in.
class TaskActions : public TaskTree {
protected:
    void SetUp() override
    {
        TaskTree::SetUp();
        dtpTaskInfo& a = logic().fTasks[0];
        a.fVariables = {{L"PAGES", 1, L"4", L"Pages", 'O'}, {L"NOTE", 1, L"", L"Note", 'R'},
                        {L"HIDDEN", 1, L"x", L"Hidden", 'H'}};
        // The tree is built after the variables are set, so the node of A holds the values 4,
        // empty and x that a cancelled action has to bring back.
        view().dump({}, 2);
        fHooks.fComment = L"done";
        // The dialog edits the detail task as the user would.
        fHooks.fEditDetail = [](const dtpTaskInfo& shown) {
            dtpTaskInfo& edited = dtpTOVATaskPanelUtils::getDetailTask();
            // The whole task is copied first so that the hidden variable stays as it was; only the
            // first two values are then changed.
            edited = shown;
            edited.fVariables[0].fValue = L"6";
            edited.fVariables[1].fValue = L"ok";
        };
    }
    // Group 0 is P1 and its first task is A.
    const dtpIntPath kA{0, 0};
};

TEST_F(TaskActions, EachActionLocksShowsTheDialogAndReleases)
{
    struct Case {
        const char* action;
        std::function<void(dtpTaskTreeController&, const dtpIntPath&)> run;
        bool confirm;
        int32_t mode;
        std::vector<std::wstring> releases;
        int rebuilds;
    };
    // Cancelling differs by action. A cancelled accept gives the lock back, with an empty comment,
    // and reads the list again; a cancelled return or complete releases nothing and leaves the
    // list alone. Viewing only locks and shows the dialog.
    const Case cases[] = {
        {"view", &dtpTaskTreeController::lockTask, true, 0, {}, 0},
        {"accept confirmed", &dtpTaskTreeController::acceptTask, true, 1, {}, 1},
        {"accept cancelled", &dtpTaskTreeController::acceptTask, false, 1, {L"A|1|0|"}, 1},
        {"return confirmed", &dtpTaskTreeController::returnTask, true, 2, {L"A|1|2|done"}, 1},
        {"return cancelled", &dtpTaskTreeController::returnTask, false, 2, {}, 0},
        {"complete confirmed", &dtpTaskTreeController::completeTask, true, 3, {L"A|0|2|done"}, 1},
        {"complete cancelled", &dtpTaskTreeController::completeTask, false, 3, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // The rebuild gives each action fresh nodes, and it comes before the count is taken so
        // that its own reading is not charged to the action.
        fController->rebuild();
        const int lists = logic().count("getTaskList");
        logic().fReleases.clear();
        fHooks.fDialogModes.clear();
        fHooks.fDialogAnswers = {c.confirm};
        c.run(*fController, kA);
        // The lock count is never reset, so the case's position plus one proves exactly one lock
        // per action.
        EXPECT_EQ(logic().count("lockTask"), static_cast<int>(&c - cases) + 1);
        EXPECT_EQ(fHooks.fDialogModes, std::vector<int32_t>({c.mode}));
        EXPECT_EQ(logic().fReleases, c.releases);
        EXPECT_EQ(logic().count("getTaskList") - lists, c.rebuilds);
    }
}

TEST_F(TaskActions, ACancelledReleaseRestoresTheValues)
{
    fHooks.fDialogAnswers = {false};
    // The locked task came back with other values; the dialog changed them too.
    logic().fTasks[0].fVariables[0].fValue = L"9";
    // Three values compete for PAGES: 4 in the node, 9 from the server at locking and 6 from the
    // dialog. After the cancel the node must hold 4 again, the value from before the lock.
    fController->returnTask(kA);
    const dtpTaskInfo kept = fModel.getNodeValue(kA).fTask;
    ASSERT_EQ(kept.fVariables.size(), 3u);
    EXPECT_EQ(kept.fVariables[0].fValue, L"4");
    EXPECT_EQ(kept.fVariables[1].fValue, L"");
    EXPECT_EQ(kept.fVariables[2].fValue, L"x");
}

TEST_F(TaskActions, AFailedLockShowsNoDialogAndRebuilds)
{
    for (auto action : {&dtpTaskTreeController::lockTask, &dtpTaskTreeController::acceptTask,
                        &dtpTaskTreeController::completeTask}) {
        // With A gone the lock fails, and the rebuild drops it from the tree, where {0, 0} would
        // then be D. A is put back and the tree rebuilt at the end of the round, so that kA means
        // A for the next action.
        logic().fTasks.erase(logic().fTasks.begin());  // the server no longer knows A
        const int lists = logic().count("getTaskList");
        const dtpIntPath path = kA;
        ((*fController).*action)(path);
        EXPECT_TRUE(fHooks.fDialogModes.empty());
        EXPECT_EQ(logic().count("getTaskList") - lists, 1);
        logic().fTasks.insert(logic().fTasks.begin(), task(L"A", L"P1"));
        fController->rebuild();
    }
    EXPECT_TRUE(logic().fReleases.empty());
    // The root is never acted on.
    const int locks = logic().count("lockTask");
    // An empty path names the root, which must be turned away before a lock is requested.
    fController->lockTask({});
    fController->completeTask({});
    EXPECT_EQ(logic().count("lockTask"), locks);
}

}  // namespace
