// Task panel texts, lock states and the links of tasks to their objects, and
// the task filter.
#include "tests/uimodels/UIModelsFixture.h"

#include "ui/models/dtpTOVATaskPanelUtils.h"
#include "ui/models/dtpTaskFilterModel.h"

namespace {

// The defaults yield a variable that counts as a shown attribute: it has a description and the
// marking 'O'. An empty description or the marking 'H' takes it out of that count, as
// ShownAttributesAndTexts checks.
dtpTaskInfo::Variable variable(const std::wstring& name, const std::wstring& value,
                               const std::wstring& description = L"shown", int marking = 'O')
{
    dtpTaskInfo::Variable v;
    v.fName = name;
    v.fValue = value;
    v.fDescription = description;
    v.fMarking = marking;
    return v;
}

class TaskPanel : public UIModelsTest {
protected:
    void SetUp() override
    {
        UIModelsTest::SetUp();
        logic().fConnected = true;
        // Path requests are expected to carry this context as their display context, even when the
        // link itself names another one such as C1.
        facade().setContextWorkspace(L"", dtpContextID(L"Current"), false, true, true);
        // A planned page whose plan names an actual page, under a publication.
        std::vector<dtpObjectDetail> page = makePath({L"PUB:Publication:Spring", L"PP1:Planned Page:Page 1"});
        // The plan's actual page is what openTaskDocument must open: a task linked to PP1 ends up
        // opening AP1.
        page.back().fPagePlan.fActualPage = dtpTOVAObjectRef(L"AP1", L"Actual Page");
        logic().fPaths[L"PP1"] = {page};
        // The path is stored under the page's ID, not the version's, so the link
        // version?id=V1&page=DOC9 resolves only if its page part is used for the lookup.
        logic().fPaths[L"DOC9"] = {makePath({L"V1:Version:V", L"DOC9:DTPDocument:Layout"})};
        logic().fPaths[L"CL1"] = {makePath({L"CL0:Classification:Root", L"CL1:Classification:Chairs"})};
        dtpObjectDetail classification;
        classification.fObjectRef = dtpTOVAObjectRef(L"CL1", L"Classification");
        dtpObjectDetail document;
        document.fObjectRef = dtpTOVAObjectRef(L"DOC5", L"DTPDocument");
        // Only a document listed here can extend the classification's path. With page=DOC5 the two
        // stored steps gain a third one, while page=DOC7 finds no entry and the path stays at CL1
        // with length 2.
        classification.addRefObject(L"", L"", document);
        logic().fObjects[L"CL1"] = classification;
        dtpObjectDetail actual;
        actual.fObjectRef = dtpTOVAObjectRef(L"AP1", L"Actual Page");
        logic().fObjects[L"AP1"] = actual;
    }
    // The node link and the flow flag are set separately because the link counts only for flow
    // tasks; a task with the link alone has no object path.
    static dtpTaskInfo task(const std::vector<dtpTaskInfo::Variable>& variables, const std::wstring& nodeURL = L"",
                            bool flow = false)
    {
        dtpTaskInfo t(L"OK");
        t.fTaskID = dtpTaskInfo::ID(L"T1");
        t.fVariables = variables;
        t.fNodeURL = nodeURL;
        t.fFlowSpecifics = flow;
        return t;
    }
    // An empty path answers an empty ID, so the case table can expect "no object" without calling
    // back() on an empty vector.
    static std::wstring lastID(const std::vector<dtpObjectDetail>& path)
    {
        return path.empty() ? std::wstring() : path.back().fObjectRef.fObjectID;
    }
};

TEST_F(TaskPanel, TheObjectPathOfATaskFollowsItsLinks)
{
    struct Case {
        const char* name;
        dtpTaskInfo task;
        std::wstring last;
        size_t length;
    };
    // The last case puts two decoys before the usable link: a GOTOURL of a kind that gives no
    // path, and a resolvable link under a variable name that is not looked at. The search has to
    // go on to PAGEURL instead of stopping at the first GOTOURL.
    const Case cases[] = {
        {"no variables, no node link", task({}), L"", 0},
        {"flow planned page", task({}, L"tova://PlannedPage?id=PP1&contextid=C1&workspaceid=W1", true), L"PP1", 2},
        {"node link ignored without flow", task({}, L"tova://PlannedPage?id=PP1", false), L"", 0},
        {"PAGEURL version link", task({variable(L"PAGEURL", L"tova://version?id=V1&page=DOC9")}), L"DOC9", 2},
        {"GOTOURL planned page", task({variable(L"GOTOURL", L"tova://PlannedPage?id=PP1")}), L"PP1", 2},
        {"classification with a listed document",
         task({variable(L"GOTOURL", L"tova://classification?id=CL1&page=DOC5")}), L"DOC5", 3},
        {"classification whose page names no listed document",
         task({variable(L"GOTOURL", L"tova://classification?id=CL1&page=DOC7")}), L"CL1", 2},
        {"other kinds and names are passed over",
         task({variable(L"GOTOURL", L"tova://product?id=P1"), variable(L"OTHER", L"tova://PlannedPage?id=PP1"),
               variable(L"PAGEURL", L"tova://PlannedPage?id=PP1")}),
         L"PP1", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests pile up in the logic stub, so they are cleared to keep the check below on this
        // case alone. Cases that send no request pass that loop without a check.
        logic().fPathRequests.clear();
        std::vector<dtpObjectDetail> path = dtpTOVATaskPanelUtils::getTaskObjectPath(c.task);
        EXPECT_EQ(path.size(), c.length);
        EXPECT_EQ(lastID(path), c.last);
        for (const dtpObjectDetailRequest& request : logic().fPathRequests)
            EXPECT_EQ(request.fDisplayContextID.fID, L"Current");
    }
    // The context and workspace named in the link must reach the request. The size is asserted
    // first because element 0 is read right after.
    logic().fPathRequests.clear();
    dtpTOVATaskPanelUtils::getTaskObjectPath(task({}, L"tova://PlannedPage?id=PP1&contextid=C1&workspaceid=W1", true));
    ASSERT_EQ(logic().fPathRequests.size(), 1u);
    EXPECT_EQ(logic().fPathRequests[0].fContextID.fID, L"C1");
    EXPECT_EQ(logic().fPathRequests[0].fWorkspaceID.fID, L"W1");
}

TEST_F(TaskPanel, GoingToATasksObject)
{
    startLog();
    dtpTaskInfo page = task({variable(L"GOTOURL", L"tova://PlannedPage?id=PP1")});
    dtpTOVATaskPanelUtils::gotoInStructureView(page);
    dtpTOVATaskPanelUtils::gotoInPublicationView(page);
    EXPECT_EQ(fHooks.fGotos, (std::vector<std::string>{"structure:PP1", "publication:PP1:1"}));
    EXPECT_TRUE(fPlatform.fAlerts.empty());

    // A task without variables has an empty object path, so going to it raises one alert instead
    // of a jump. The alert list was empty just before, which ties the alert to this call.
    dtpTOVATaskPanelUtils::gotoInStructureView(task({}));
    ASSERT_EQ(fPlatform.fAlerts.size(), 1u);
    EXPECT_EQ(fPlatform.fAlerts[0].fText, L"0xa7b00kUnableToShowObjectKey");

    dtpTOVATaskPanelUtils::openTaskDocument(page);
    EXPECT_EQ(fHooks.fOpened, std::vector<std::wstring>{L"AP1"});
    EXPECT_TRUE(dtpTOVATaskPanelUtils::canGotoInPublicationView(page));
    EXPECT_FALSE(dtpTOVATaskPanelUtils::canGotoInPublicationView(task({})));
}

TEST_F(TaskPanel, FlowTasksShowTheirNodeThroughTheLink)
{
    // Another object is selected in the structure view beforehand, to show that the jump follows
    // the node link to PP1 and not the selection P9.
    fHooks.fStructureSelection = dtpTOVAObjectRef(L"P9", L"Product");
    dtpTaskInfo flow = task({}, L"tova://PlannedPage?id=PP1", true);
    dtpTOVATaskPanelUtils::gotoInStructureView(flow);
    EXPECT_EQ(fHooks.fGotos, std::vector<std::string>{"structure:PP1"});
}

TEST_F(TaskPanel, LinksAndAttributesNeedAConnection)
{
    // A product link is enough for hasObjectLink, although getTaskObjectPath passes over product
    // links. A true answer therefore does not promise that a path will be found.
    dtpTaskInfo onlyGoto = task({variable(L"GOTOURL", L"tova://product?id=P1")}, L"", true);
    EXPECT_TRUE(dtpTOVATaskPanelUtils::hasObjectLink(onlyGoto));
    EXPECT_TRUE(dtpTOVATaskPanelUtils::hasTaskAttributes(onlyGoto));
    EXPECT_FALSE(dtpTOVATaskPanelUtils::hasObjectLink(task({variable(L"COMMENT", L"x")})));
    // With two variables of the same name the first one supplies the text, so "later" is never
    // returned.
    dtpTaskInfo comment = task({variable(L"COMMENT", L"Please check"), variable(L"COMMENT", L"later")});
    EXPECT_EQ(dtpTOVATaskPanelUtils::getTaskCommentText(comment), L"Please check");
    // The same task values are asked again; only the connection differs, and it alone turns the
    // answers to false and the comment to an empty text.
    logic().fConnected = false;
    EXPECT_FALSE(dtpTOVATaskPanelUtils::hasObjectLink(onlyGoto));
    EXPECT_FALSE(dtpTOVATaskPanelUtils::hasTaskAttributes(onlyGoto));
    EXPECT_EQ(dtpTOVATaskPanelUtils::getTaskCommentText(comment), L"");
}

TEST_F(TaskPanel, LockStates)
{
    fPlatform.fWorkspace.fUserName = L"Anna";
    dtpTaskInfo t = task({});
    // Despite its name isOwnTask answers one of three states: 1 for a task nobody holds, 2 for one
    // held by the current user, 3 for one held by somebody else. User names match without regard
    // to case. None of the states is zero, so the result must not be used as a bool.
    const std::pair<const wchar_t*, int> cases[] = {{L"", 1}, {L"Anna", 2}, {L"aNNA", 2}, {L"Bert", 3}};
    for (const auto& [lockedBy, state] : cases) {
        t.fLockedBy = lockedBy;
        EXPECT_EQ(dtpTOVATaskPanelUtils::isOwnTask(t), state);
    }
}

TEST_F(TaskPanel, ShownAttributesAndTexts)
{
    // Of the five variables only A and B are shown: HIDDEN drops out by its marking, NODESC by its
    // empty description and GOTOURL by its name. Shown indices skip the others, so shown index 1
    // is B, which sits at fVariables[4].
    dtpTaskInfo t = task({variable(L"A", L"1"), variable(L"HIDDEN", L"2", L"described", 'H'),
                          variable(L"NODESC", L"3", L""), variable(L"GOTOURL", L"tova://x?id=1"),
                          variable(L"B", L"4", L"described", 'D')});
    EXPECT_EQ(dtpTOVATaskPanelUtils::countShownTaskAttributes(t), 2);
    ASSERT_NE(dtpTOVATaskPanelUtils::getShownTaskAttribute(t, 1), nullptr);
    EXPECT_EQ(dtpTOVATaskPanelUtils::getShownTaskAttribute(t, 1)->fName, L"B");
    EXPECT_EQ(dtpTOVATaskPanelUtils::getShownTaskAttribute(t, 2), nullptr);
    dtpTOVATaskPanelUtils::setShownTaskAttributeValue(t, 1, L"changed");
    // Index 2 is one past the last shown attribute. The write must leave B at "changed".
    dtpTOVATaskPanelUtils::setShownTaskAttributeValue(t, 2, L"nowhere");
    EXPECT_EQ(t.fVariables[4].fValue, L"changed");

    t.fStateDescription = L"Open";
    t.fPriority = 3;
    EXPECT_EQ(dtpTOVATaskPanelUtils::formatTaskLine(t), L"Open - 3");
    // The tm fields count years from 1900 and months from 0, so 117 and 2 print as 17 and 03.
    // Before the deadline was set, the line left out the whole bracketed part.
    t.fDeadline.tm_year = 117;
    t.fDeadline.tm_mon = 2;
    t.fDeadline.tm_mday = 14;
    t.fDeadline.tm_hour = 9;
    t.fDeadline.tm_min = 26;
    EXPECT_EQ(dtpTOVATaskPanelUtils::formatTaskLine(t), L"Open (14/03/17 09:26) - 3");
    t.fProcessDescription = L"Review";
    t.fDescription = L"Check page";
    t.fStartedBy = L"Bert";
    t.fStartDate = t.fDeadline;
    EXPECT_EQ(dtpTOVATaskPanelUtils::formatTaskDescription(t),
              L"In Review process 'Check page' started by Bert on 14/03/17 09:26");

    dtpTOVATaskPanelUtils::setDetailTask(t);
    // The getter's result goes straight back into the setter, so source and target may be the same
    // object. The ID and the five variables have to survive that.
    dtpTOVATaskPanelUtils::setDetailTask(dtpTOVATaskPanelUtils::getDetailTask());
    EXPECT_EQ(dtpTOVATaskPanelUtils::getDetailTask().fTaskID.fID, L"T1");
    EXPECT_EQ(dtpTOVATaskPanelUtils::getDetailTask().fVariables.size(), 5u);
}

TEST(TaskFilter, HiddenStatesAreKeptAsOneText)
{
    // Reading drops the empty pieces between bars, and writing puts the names in order, so
    // "|a||b|" and "b|a" both come back as "a|b".
    const std::pair<const wchar_t*, const wchar_t*> stored[] = {
        {L"a|b", L"a|b"}, {L"|a||b|", L"a|b"}, {L"b|a", L"a|b"}, {L"", L""}};
    for (const auto& [text, written] : stored) {
        dtpTaskFilterModel model;
        model.setHiddenNames(text);
        // The second operand switches this check off for the empty text, which hides nothing.
        EXPECT_FALSE(model.isShown(L"a") && *text);
        // Asking about an unknown name also adds it to the model's list as shown. It must still
        // not turn up in the hidden names written below.
        EXPECT_TRUE(model.isShown(L"c"));
        EXPECT_EQ(model.getHiddenNames(), written);
    }
}

TEST(TaskFilter, TheDialogEditsACopy)
{
    dtpTaskFilterModel model;
    model.setHiddenNames(L"Done");
    EXPECT_TRUE(model.isShown(L"Open"));  // met first: shown, and listed from now on
    model.beginEdit();
    ASSERT_EQ(model.getEntryCount(), 2u);
    EXPECT_EQ(model.getEntryName(0), L"Done");
    EXPECT_FALSE(model.isEntryShown(0));
    EXPECT_EQ(model.getEntryName(1), L"Open");
    model.setEntryShown(1, false);
    model.setEntryShown(0, true);
    // Index 2 is past the two entries: its name is empty, it reads as not shown, and setting it
    // changes nothing.
    EXPECT_EQ(model.getEntryName(2), L"");
    EXPECT_FALSE(model.isEntryShown(2));
    model.setEntryShown(2, true);
    EXPECT_EQ(model.getHiddenNames(), L"Done");  // nothing applied yet
    model.applyEdit();
    EXPECT_EQ(model.getHiddenNames(), L"Open");
    // This edit would show Open again, but cancelling drops the copy. The entry count falls to 0
    // and the hidden names stay as last applied.
    model.beginEdit();
    model.setEntryShown(1, true);
    model.cancelEdit();
    EXPECT_EQ(model.getEntryCount(), 0u);
    EXPECT_EQ(model.getHiddenNames(), L"Open");
}

TEST_F(TaskPanel, TheFilterStartsFromTheStoredText)
{
    // Both names must be found in spite of the doubled bar between them and the bars at the ends.
    fPlatform.fWorkspace.fTaskFilter = L"|Done||Closed|";
    EXPECT_FALSE(dtpTaskFilterModel::instance().isShown(L"Done"));
    EXPECT_FALSE(dtpTaskFilterModel::instance().isShown(L"Closed"));
    EXPECT_TRUE(dtpTaskFilterModel::instance().isShown(L"Open"));
}

}  // namespace
