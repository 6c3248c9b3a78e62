// The context, workspace and paragraph style drop-downs: the server lists
// through the logic's connection to the TOVA test server, the paragraph
// styles of the front document or of the application.
#include "tests/server/ServerTestSupport.h"
#include "tests/uimodels/FakeLogicCmd.h"
#include "tests/uiwidgets/WidgetTestKit.h"

#include "host/Builder.h"
#include "host/text/TextCmds.h"
#include "host/ui/LayoutView.h"
#include "host/ui/WidgetData.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpObjectRetrievalOperations.h"
#include "logic/server/dtpVersionMappingService.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/widgets/inTOVAServerDropDowns.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/dtpUIHooks.h"

using namespace host;
using namespace widgettest;

namespace {

// The logic's own services behind the fake command interface; the current
// version's context and workspace are the test's choice.
class ConnectionBackend : public LogicBackend {
public:
    std::vector<dtpObjectDetail> getObjectList(const std::vector<dtpObjectDetailRequest>& requests) override
    {
        return fOperations.getObjectDetails(requests);
    }
    std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpObjectDetailRequest& request) override
    {
        return fOperations.getPathsToObject(request);
    }
    void cacheAttributeNames(const dtpContextID&, const dtpWorkspaceID&, const std::set<dtpAttribID>&) override {}
    // The result is a reference, so the empty name is a static that outlives the call.
    const std::wstring& getAttributeName(const dtpContextID&, const dtpWorkspaceID&, const dtpAttribID&) override
    {
        static const std::wstring none;
        return none;
    }
    // The task calls answer empty values and change nothing.
    std::vector<dtpTaskInfo> getTaskList(const std::wstring&) override { return {}; }
    dtpTaskInfo lockTask(const dtpTaskInfo::ID&) override { return dtpTaskInfo(); }
    dtpTaskInfo releaseTask(const dtpTaskInfo::ID&, bool, const std::vector<dtpTaskInfo::Variable>&,
                            const std::wstring&) override
    {
        return dtpTaskInfo();
    }
    // Takes the version's real detail from the mapping service and overwrites its context and
    // workspace with the two public fields. This happens whatever the version ID, so V-BASE and
    // V-OTHER report the same pair.
    dtpVersionDetail getVersionDetail(const std::wstring& versionID) override
    {
        dtpVersionDetail version = dtpVersionMappingService::service().getVersionDetail(versionID);
        version.fContextID = dtpContextID(fContext);
        version.fWorkspaceID = dtpWorkspaceID(fWorkspace);
        return version;
    }
    // Points at the list dtpDBInterface itself holds, so the caller must not delete it.
    const std::vector<dtpContextDetail>* getContextDetail() override
    {
        return &dtpDBInterface::instance().getContexts();
    }
    const std::vector<dtpWorkspaceDetail>* getWorkspaceDetail() override
    {
        return &dtpDBInterface::instance().getWorkspaces();
    }

    // Read at each getVersionDetail call, so they must be set before the facade asks for a
    // version.
    std::wstring fContext;
    std::wstring fWorkspace;

private:
    dtpObjectRetrievalOperations fOperations;
};

// Runs the drop-downs in a test panel, with a live server connection and fBackend behind the fake
// command interface. Tests choose the current context and workspace through makeCurrent, then read
// the panel back as text with entries.
class ServerDropDowns : public servertest::LiveServerTest {
protected:
    void SetUp() override
    {
        LiveServerTest::SetUp();
        // The connection is made before the session that works through it. The session gets the
        // address of fBackend, a member that lives until after TearDown has removed the fake
        // logic.
        connect(httpServer());
        startLiveFakeLogicSession(fRoot + "/process", fPlatform.fHome, &fBackend);
        fakeLogic().fMainWorkspace = L"WS-MAIN";
        fFacadeScope = std::make_unique<dtpScopedUIDBFacade>(fFacade);
        // Drops what was logged during set-up, so that notices starts from nothing.
        calls().clear();
        fPanel = showPanel(kPanelID);
        fAdaptor = std::make_unique<ObserverIPanelControlDataAdaptor>(fPanel.get());
    }
    void TearDown() override
    {
        // Undoes SetUp from the end: the adaptor was made from the raw panel pointer and goes
        // before the panel, and the facade's scope goes before the fake logic and the host
        // session.
        fAdaptor.reset();
        fPanel.reset();
        fFacadeScope.reset();
        removeFakeLogic();
        host::Session::Stop();
        LiveServerTest::TearDown();
    }
    // Makes V-BASE current with the context and workspace given.
    void makeCurrent(const std::wstring& context, const std::wstring& workspace)
    {
        // The backend's fields come first because getVersionDetail reads them when the facade
        // looks up a version.
        fBackend.fContext = context;
        fBackend.fWorkspace = workspace;
        fFacade.setContextWorkspace(L"V-BASE", dtpContextID(), true, true, false);
        // Passing through V-OTHER means the last call changes to V-BASE from a different version,
        // even when V-BASE was current before with an older context or workspace.
        fFacade.setContextWorkspace(L"V-OTHER", dtpContextID(), true, true, false);
        fFacade.setContextWorkspace(L"V-BASE", dtpContextID(), true, true, false);
    }
    // The entries, the selected one marked "*".
    std::string entries(uint32_t widgetID)
    {
        // The list and the selection are two interfaces of the same widget. The star goes to the
        // entry whose index equals the selected one, so a selection outside the list marks
        // nothing.
        InterfacePtr<IStringListControlData> list(findWidget(fPanel.get(), widgetID), kStringListControlDataIID);
        InterfacePtr<IDropDownListController> selection(findWidget(fPanel.get(), widgetID),
                                                        kDropDownListControllerIID);
        std::string text;
        for (int i = 0; i < list->Length(); ++i)
            text += (text.empty() ? "" : ", ") + list->GetString(i).GetUTF8String() +
                    (i == selection->GetSelected() ? "*" : "");
        return text;
    }
    // Counts the logged updates with message 0x775 and then clears the log, so each call reports
    // only what came since the last one. Searching backwards from position 0 can match only at the
    // start of a call, which makes it a prefix test.
    int notices()
    {
        int n = 0;
        for (const std::string& call : calls())
            n += call.rfind("update 0x775", 0) == 0;
        calls().clear();
        return n;
    }
    // Copies character by character, which is exact only for ASCII. It is used for IDs such as
    // CTX-B, not for names such as Français.
    static std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

    ConnectionBackend fBackend;
    dtpUIDBFacade fFacade;
    std::unique_ptr<dtpScopedUIDBFacade> fFacadeScope;
    InterfacePtr<IControlView> fPanel;
    std::unique_ptr<ObserverIPanelControlDataAdaptor> fAdaptor;
};

TEST_F(ServerDropDowns, ContextsAreSortedByNameAndFollowConnectionChangesOnly)
{
    makeCurrent(L"CTX-B", L"WS-MAIN");
    // Without the right current version the starred entries below would mean nothing, so the test
    // stops here if it is not set.
    ASSERT_EQ(fFacade.getCurrentVersionDetail().fContextID.fID, L"CTX-B");
    inTOVAContextDropDownWidget contexts(WidgetID(kDropDownWithIDID), L"");
    contexts.attach(*fAdaptor);
    EXPECT_EQ(entries(kDropDownWithIDID), "A, B*, Deutsch, English, Français");
    EXPECT_EQ(narrow(contexts.getSelectedContextID().fID), "CTX-B");

    // A refill in view of the observer chooses the current context silently.
    contexts.select(0, true);
    // The selection with true as its second argument notifies once. Reading the count also clears
    // the log, so the 0 after the refill covers the refill alone.
    EXPECT_EQ(notices(), 1);
    DbConnectionChange.notify();
    EXPECT_EQ(entries(kDropDownWithIDID), "A, B*, Deutsch, English, Français");
    EXPECT_EQ(notices(), 0);
    // A context made current later moves nothing until the connection changes.
    makeCurrent(L"CTX-DE", L"WS-MAIN");
    EXPECT_EQ(entries(kDropDownWithIDID), "A, B*, Deutsch, English, Français");
    DbConnectionChange.notify();
    EXPECT_EQ(entries(kDropDownWithIDID), "A, B, Deutsch*, English, Français");

    struct Case {
        const wchar_t* select;
        const char* selected;
        const char* id;
    };
    // CTX-XX is not in the server's list: selecting it clears the selection instead of keeping
    // Français, and the selected ID is then empty.
    const Case cases[] = {{L"CTX-A", "A*", "CTX-A"}, {L"CTX-FR", "Français*", "CTX-FR"}, {L"CTX-XX", "", ""}};
    for (const Case& c : cases) {
        contexts.selectContext(dtpContextID(c.select), false);
        const std::string shown = entries(kDropDownWithIDID);
        // An empty expectation means that no entry at all may carry the star.
        if (*c.selected)
            EXPECT_NE(shown.find(c.selected), std::string::npos) << shown;
        else
            EXPECT_EQ(shown.find('*'), std::string::npos) << shown;
        EXPECT_EQ(narrow(contexts.getSelectedContextID().fID), c.id) << narrow(c.select);
    }
    // The next drop-down object works on the same widget, so this one lets go of it first.
    contexts.detach(*fAdaptor);

    // A first entry stands for none; a current context the server does not
    // list leaves it chosen.
    makeCurrent(L"CTX-GONE", L"WS-MAIN");
    inTOVAContextDropDownWidget withNone(WidgetID(kDropDownWithIDID), L"(any)");
    withNone.activate(*fAdaptor);
    EXPECT_EQ(entries(kDropDownWithIDID), "(any)*, A, B, Deutsch, English, Français");
    EXPECT_TRUE(withNone.getSelectedContextID().fID.empty());
}

TEST_F(ServerDropDowns, WorkspacesKeepTheServersOrderAndAnswerTheChosenEntrysID)
{
    // Two workspaces are named Proofs, so a choice by name could land on the wrong one; WS-PROOFS
    // is the second of them.
    makeCurrent(L"CTX-EN", L"WS-PROOFS");
    inTOVAWorkspaceDropDownWidget workspaces(WidgetID(kDropDownID), L"");
    workspaces.attach(*fAdaptor);
    // Of two of one name, the current one is chosen by its ID.
    EXPECT_EQ(entries(kDropDownID), "Main, Spring campaign, Archive 2025, Proofs, Proofs*");
    EXPECT_EQ(narrow(workspaces.getSelectedWorkspaceID().fID), "WS-PROOFS");
    EXPECT_EQ(notices(), 0);
    struct Case {
        int32_t index;
        const char* id;
    };
    // Indices 3 and 4 show the same text but answer different IDs. Index -1 clears the selection
    // and answers an empty ID.
    for (const Case& c : {Case{3, "WS-PROOFS-OLD"}, Case{4, "WS-PROOFS"}, Case{0, "WS-MAIN"}, Case{-1, ""}}) {
        workspaces.select(c.index, false);
        EXPECT_EQ(narrow(workspaces.getSelectedWorkspaceID().fID), c.id) << c.index;
    }
    // Skipping terminated workspaces hides them at the next fill; the
    // entry shown answers its own workspace, not a hidden one of its name.
    workspaces.setSkipTerminated(true);
    EXPECT_EQ(entries(kDropDownID), "Main, Spring campaign, Archive 2025, Proofs, Proofs");
    DbConnectionChange.notify();
    // Archive 2025 and the older Proofs are gone, which moves WS-PROOFS from index 4 to index 2.
    // Looking index 2 up in the server's full list would answer the archive instead.
    EXPECT_EQ(entries(kDropDownID), "Main, Spring campaign, Proofs*");
    EXPECT_EQ(narrow(workspaces.getSelectedWorkspaceID().fID), "WS-PROOFS");
    // A terminated current workspace is not preselected while skipped.
    makeCurrent(L"CTX-EN", L"WS-2025");
    DbConnectionChange.notify();
    // No entry is starred: the selection falls back neither to the first entry nor to the Proofs
    // chosen before.
    EXPECT_EQ(entries(kDropDownID), "Main, Spring campaign, Proofs");
    workspaces.detach(*fAdaptor);
    // An inactive drop-down ignores connection changes.
    DbConnectionChange.notify();
    EXPECT_EQ(entries(kDropDownID), "Main, Spring campaign, Proofs");
}

TEST_F(ServerDropDowns, ParagraphStylesComeFromTheFrontDocumentElseTheApplication)
{
    inTOVAParaStyleDropDownWidget styles{WidgetID(kDropDownID)};
    styles.activate(*fAdaptor);
    // No document has been built yet, so the list holds the application's one style.
    styles.buildList();
    EXPECT_EQ(entries(kDropDownID), "[Basic Paragraph]");

    IDataBase* db = DocumentBuilder().Build();
    ASSERT_NE(db, nullptr);
    // The second name is a Body inside a group, with the escaped bytes parting the two. The
    // literal is split because a hex escape takes in every hex digit that follows, and the B of
    // Body is one.
    for (const char* name : {"Body", "Heads\xee\x80\x8b" "Body", "Caption"})
        ASSERT_EQ(TextCmds::CreateStyle(db, StyleKind::kParagraph, PMString(name, PMString::kDontTranslateDuringCall),
                                        {}),
                  kSuccess);
    // The list is rebuilt only once the document has a window and can be the front one.
    LayoutViews::OpenWindow(db);
    styles.buildList();
    // Names without their groups: a style of one name in two groups twice.
    EXPECT_EQ(entries(kDropDownID), "[Basic Paragraph], Body, Body, Caption");
}

}  // namespace
