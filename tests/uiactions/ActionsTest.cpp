// What the menu actions do: the placement toggles, the updates of the
// selection, the status, unplacing and replacing around the XML structure
// view, saving to the server, marking, dumps and links.
#include "tests/uiactions/ActionTestKit.h"

#include "host/Alerts.h"
#include "host/Documents.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/ui/Actions.h"
#include "host/ui/Dialogs.h"
#include "host/ui/Drawing.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Selection.h"
#include "host/text/Text.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/indesign/data/IinTOVALogicAppPersistData.h"
#include "logic/indesign/data/IinTOVAPageItemData.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/server/dtpObjectLink.h"
#include "tests/support/LocalClientSocket.h"
#include "tests/support/ShellCommand.h"
#include "ui/indesign/dialogs/dtpTypeaheadSearchModel.h"
#include "ui/models/dtpAttrTreeController.h"
#include "ui/models/dtpObjectLink.h"
#include "ui/models/dtpTreeModel.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "host/ui/Resources.h"
#include "host/ui/UIIDs.h"
#include "host/ui/Widgets.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace uiactionstest {
namespace {

using host::InterfacePtr;
using host::UID;
using host::UIDRef;

// Runs menu actions by number against a test document and checks what each one leaves behind:
// stored workspace data, logged document commands, opened dialogs, alerts, written files or
// revealed tree paths. A test first arranges the selection, the tree node and the queued answers,
// then calls perform, which returns false for a disabled action; doAction skips that check and
// goes straight to the action component. Dialogs and alerts are answered while the action runs, so
// their answers and onApply handlers must be in place beforehand. The logs grow over a whole test,
// so later counts include earlier actions unless a log is cleared in between.
dtpTOVAPageItemDataHolder product(const std::wstring& id, int32_t status = 0)
{
    dtpTOVAPageItemDataHolder data;
    data.fObject = dtpTOVAObjectRef(id, L"Product");
    data.fNoteState = status;
    return data;
}

class Actions : public ActionTest {
protected:
    // Performs the action whatever its state, as the host may.
    void doAction(uint32_t action)
    {
        // A component is created for each call, so an action can't lean on state that an earlier
        // call left in the component object.
        InterfacePtr<host::IActionComponent> component(static_cast<host::IActionComponent*>(
            host::CreateObject(host::ClassID(0xa7b0f), host::kActionComponentIID)));
        // A fatal assertion in a helper leaves only the helper. The calling test goes on, but is
        // already marked as failed.
        ASSERT_TRUE(component);
        // Action numbers in these tests are offsets from 0xa7b00: 0x1b is sent as 0xa7b1b.
        component->DoAction(context(), host::ActionID(0xa7b00 + action));
    }
    // Looks the data up again from the item's reference, so a test sees what the action stored and
    // not the holder it placed itself.
    dtpTOVAPageItemDataHolder itemData(UID item) const
    {
        InterfacePtr<IinTOVAPageItemData> data(UIDRef(fDb, item));
        return data->getHolder();
    }
    // True only for state 1. A view without the state interface counts as not shown.
    bool structureViewShown() const
    {
        InterfacePtr<host::IStructureViewUtils> utils(host::QueryUtils<host::IStructureViewUtils>());
        InterfacePtr<host::IPMUnknown> view(utils->QueryStructureView());
        InterfacePtr<host::IStructureViewState> state(view.get());
        return state && state->GetShownState() == 1;
    }
    void showStructureView(bool shown)
    {
        // The host action only toggles, so the current state is read first. Asking for the state
        // that already holds does nothing; toggling regardless would reverse it.
        if (structureViewShown() != shown) {
            InterfacePtr<host::IActionManager> actions(host::GetExecutionContextSession());
            actions->PerformAction(context(), host::ActionID(host::kToggleStructureViewActionID));
        }
    }
};

TEST_F(Actions, TogglesFlipTheirOptionThroughTheCommandAndTwiceRestoreIt)
{
    // The workspace's stored data, which the set-application-data command changes.
    auto stored = [] {
        // Each call to the lambda reads the workspace anew, so the checks below compare stored
        // values from before and after an action.
        InterfacePtr<IinTOVALogicAppPersistData> data(host::Session::Get()->GetActiveWorkspace());
        return data->getHolder();
    };
    // The menu reads the same options; placing in the galley and using
    // free space exclude each other, so both start off.
    appData().fPlaceInGalley = false;
    appData().fUseFreeSpace = false;
    // The whole holder is kept as text. The final comparison thus also catches an action that
    // changes some field other than its own option.
    const std::wstring before = stored().toString();
    struct Case {
        uint32_t action;
        // A pointer to member lets one loop read a different option for each action.
        bool dtpTOVAAppDataHolder::*option;
    };
    // Each option is flipped and restored before the next case starts. This order matters: with
    // 0x0c left on, 0x0d would be disabled and its perform would return false.
    for (const Case c : {Case{0x0b, &dtpTOVAAppDataHolder::fSnapToColumn},
                         Case{0x0c, &dtpTOVAAppDataHolder::fPlaceInGalley},
                         Case{0x0d, &dtpTOVAAppDataHolder::fUseFreeSpace}}) {
        SCOPED_TRACE(c.action);
        const bool was = stored().*c.option;
        ASSERT_TRUE(perform(c.action));
        // Compared with the value read just before, so the case holds whichever way the option
        // starts.
        EXPECT_EQ(stored().*c.option, !was);
        ASSERT_TRUE(perform(c.action));
        EXPECT_EQ(stored().*c.option, was);
    }
    EXPECT_EQ(stored().toString(), before);
    EXPECT_EQ(asserts("setDataCmd") + asserts("logicAppData") + asserts("workspace"), 0);
}

TEST_F(Actions, SelectionUpdatesHandTheirFlagsAndRangeToTheDocument)
{
    struct Case {
        uint32_t action;
        bool allTable;
        bool forced;
        bool tryTableContent;
    };
    // The six actions form three pairs that differ only in the forced flag: 0x1b and 0x36, 0x53
    // and 0x54, 0x56 and 0x57. Only the last pair sets fTryTableContent, and only that pair leaves
    // fAllTable off.
    const Case cases[] = {{0x1b, true, false, false}, {0x36, true, true, false}, {0x53, true, false, false},
                          {0x54, true, true, false},  {0x56, false, false, true}, {0x57, false, true, true}};
    const UID frame = placedFrame(product(L"P-1"), true);
    host::SetStoryText(host::StoryOf(fDb, frame), u"Price 12.50 EUR");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // Cleared in each round, so the single update expected below must come from this action.
        docCmdLog().updates.clear();
        // Characters 6 to 11, end excluded, are "12.50": "Price " fills 0 to 5 and the space
        // before EUR is at 11. The range is set again for each case so that all six start from the
        // same selection.
        context()->GetContextSelection()->SetTextSelection(host::StoryOf(fDb, frame), 6, 11);
        // Goes past the enabling check, so the table actions run even though the text holds no
        // table.
        doAction(c.action);
        // Fatal, because the lines below index the first update.
        ASSERT_EQ(docCmdLog().updates.size(), 1u);
        const dtpUpdateOptions& options = docCmdLog().updates[0].options;
        EXPECT_TRUE(options.fAllAttr);
        EXPECT_TRUE(options.fAllAsset);
        EXPECT_EQ(options.fAllTable, c.allTable);
        EXPECT_EQ(options.fForced, c.forced);
        EXPECT_EQ(options.fTryTableContent, c.tryTableContent);
        // The selected range; the table actions widen it to the table
        // element, of which this text has none.
        if (c.action == 0x1b || c.action == 0x36) {
            EXPECT_EQ(options.fTextStart, 6);
            EXPECT_EQ(options.fTextEnd, 11);
        }
        // Only the database is compared here; the test for a selected frame checks the exact item.
        EXPECT_EQ(docCmdLog().updates[0].item.GetDataBase(), fDb);
    }
}

TEST_F(Actions, UpdatingAFrameTargetsOnlyThatFrame)
{
    placedFrame(product(L"P-1"));
    // The first frame stays unselected. An update that took the whole document or the first placed
    // item would name something other than this one.
    const UID second = placedFrame(product(L"P-2"));
    selectItems({second});
    ASSERT_TRUE(perform(0x1b));
    ASSERT_EQ(docCmdLog().updates.size(), 1u);
    EXPECT_EQ(docCmdLog().updates[0].item, UIDRef(fDb, second));
}

TEST_F(Actions, TheStatusTogglesToItsOpposite)
{
    // Two pairs that mirror each other, 1 with 4 and 2 with 3, so each start value is also the
    // result of another case. Status 1 must become 4, and 4 must become 1 again.
    const std::pair<int32_t, int32_t> cases[] = {{1, 4}, {2, 3}, {3, 2}, {4, 1}};
    for (const auto& [from, to] : cases) {
        // A new frame for each start value, so no case depends on the result of the one before.
        const UID frame = placedFrame(product(L"P-1", from));
        selectItems({frame});
        ASSERT_TRUE(perform(0x50)) << from;
        EXPECT_EQ(itemData(frame).fNoteState, to) << from;
    }
    // Without a status the action is disabled; picked anyway it keeps 0.
    const UID none = placedFrame(product(L"P-1", 0));
    selectItems({none});
    EXPECT_FALSE(perform(0x50));
}

TEST_F(Actions, WithoutASelectionTheSelectionActionsDoNothing)
{
    // Picked although the menu disables them: nothing may reach the whole document.
    for (uint32_t action : {0x18u, 0x19u, 0x1bu, 0x1fu, 0x23u, 0x36u, 0x50u, 0x53u, 0x54u, 0x56u, 0x57u})
        doAction(action);
    // Checked once after all eleven actions: a single stray update or dialog from any of them
    // fails the test.
    EXPECT_TRUE(docCmdLog().updates.empty());
    EXPECT_TRUE(host::DialogLog::Records().empty());
}

TEST_F(Actions, UnplaceAndReplaceCloseTheStructureViewMeanwhile)
{
    // These values come back in the expected log line: the template as TN, free space as FS=1.
    // Placing in the galley is not switched on, hence GP=0.
    appData().fTemplateName = L"Catalogue.indd";
    appData().fUseFreeSpace = true;
    fTree.select({objectNode(L"P-2")});
    // The path runs from the outer object to the node's own, and is logged in that order as
    // "C-1,P-2".
    fTree.fPath = {dtpTOVAObjectRef(L"C-1", L"Classification"), dtpTOVAObjectRef(L"P-2", L"Product")};
    // Run with the view open and with it closed, because restoring means two things: reopening a
    // view that was shown, and not opening one that was hidden.
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        docCmdLog().calls.clear();
        showStructureView(shown);
        ASSERT_TRUE(perform(0x1e));
        ASSERT_TRUE(perform(0x1d));
        // Both calls are compared in order as one list, so an extra, missing or swapped call fails
        // too. Only the replace entry carries the template and the free space option.
        EXPECT_EQ(docCmdLog().calls,
                  (std::vector<std::string>{"replace C-1,P-2 TN=Catalogue.indd GP=0 FS=1", "unplace C-1,P-2 GP=0"}));
        // Read from the command log and so about the time of the calls, while the next line looks
        // at the view afterwards.
        EXPECT_FALSE(docCmdLog().structureViewShownDuring);
        EXPECT_EQ(structureViewShown(), shown);
    }
}

TEST_F(Actions, SavingToTheServerAsksFirstAndStopsWhenTold)
{
    // Never saved to disk: the user is told to save first.
    ASSERT_TRUE(perform(0x20));
    // The advice to save arrives through the platform's alerts, while the question about variants
    // further down is read from the host's alert log.
    ASSERT_EQ(fPlatform.fAlerts.size(), 1u);
    EXPECT_TRUE(openedDialogs().empty());

    // With the document on disk the first check is passed, so the following calls get as far as
    // the variants.
    ASSERT_EQ(host::DocUtils::SaveDocumentAs(host::LayoutUtils::GetDocument(fDb), host::IDFile(fRoot + "/a.qdoc")),
              host::kSuccess);
    // Unmounted variants, answered Cancel: nothing opens.
    docCmdLog().allVariantsMounted = false;
    // Queued before perform because the alert is answered while the action runs.
    host::AlertLog::QueueAnswer(2);
    ASSERT_TRUE(perform(0x20));
    ASSERT_FALSE(host::AlertLog::Records().empty());
    EXPECT_EQ(host::AlertLog::Records().back().text, "0xa7b00kinTOVAUIUnmountedVariantsKey");
    EXPECT_TRUE(openedDialogs().empty());
    // Answered OK: the save dialog opens.
    host::AlertLog::QueueAnswer(1);
    // The variants are still unmounted, so the question comes again and this time answer 1 lets
    // the action go on.
    ASSERT_TRUE(perform(0x20));
    // The log was never cleared, so one entry also proves that the two earlier attempts opened
    // nothing.
    EXPECT_EQ(openedDialogs(), std::vector<int32_t>{3240});
}

TEST_F(Actions, MarkModeMarksTheDocumentsObjectsAtOnce)
{
    dtpObjectDetailRequest request;
    request.fObject = dtpTOVAObjectRef(L"P-7", L"Product");
    // The marks are taken from the document's requests: P-7 is listed here and gets marked, P-8 is
    // not and stays unmarked.
    docCmdLog().objectRequests = {request};
    dtpTreeNodeData placed = objectNode(L"P-7");
    placed.fKind = dtpTreeNodeData::kObject;
    ASSERT_TRUE(perform(0x38));
    EXPECT_TRUE(dtpTreeModel::instance().isMarkMode());
    EXPECT_TRUE(dtpTreeModel::instance().isMarked(placed));
    EXPECT_FALSE(dtpTreeModel::instance().isMarked(objectNode(L"P-8")));
    // Switched off it only refreshes; the marks no longer show.
    ASSERT_TRUE(perform(0x38));
    EXPECT_FALSE(dtpTreeModel::instance().isMarkMode());
    // Marking single nodes is disabled outside mark mode, so perform refuses it.
    EXPECT_FALSE(perform(0x39));
}

TEST_F(Actions, TheLayerVersionDialogOpensWhateverTheState)
{
    ASSERT_TRUE(perform(0x08));
    // Closing the window takes away the open document, and the second call must still open the
    // dialog.
    host::Session::Get()->CloseWindow(fDb);
    ASSERT_TRUE(perform(0x08));
    // Two entries for two calls, one with the window open and one after it was closed.
    EXPECT_EQ(openedDialogs(), (std::vector<int32_t>{2200, 2200}));
}

TEST_F(Actions, DialogActionsOpenTheirDialogs)
{
    // Some actions share a dialog, such as 0x1c and 0x3a with 3200, so the number alone doesn't
    // tell which of them ran.
    const std::pair<uint32_t, std::vector<int32_t>> cases[] = {
        {0x05, {2100}}, {0x21, {2320}}, {0x22, {4200}}, {0x1c, {3200}}, {0x3a, {3200}},
        {0x60, {4725}}, {0x61, {4725}}, {0x07, {2140}},
    };
    for (const auto& [action, dialogs] : cases) {
        // Without this the list would also hold the dialogs of the earlier cases.
        host::DialogLog::Clear();
        ASSERT_TRUE(perform(action)) << action;
        EXPECT_EQ(openedDialogs(), dialogs) << action;
    }
    // The update and write-back dialog learns its mode from its flag and title.
    host::DialogLog::Clear();
    perform(0x3a);
    // Dialog 3200 also serves 0x1c, so the title is what shows that 0x3a chose the write-back
    // mode. With no record, at(0) throws and the test fails.
    EXPECT_EQ(host::DialogLog::Records().at(0).title, "0xa7b00kinTOVAUIDBUWritebackDialogTitleKey");
}

TEST_F(Actions, TheDumpIsWrittenWhereChosenAndIsXML)
{
    // A cancelled file chooser must end the action before the question about frame IDs is asked.
    host::ChooserQueue::QueueCancel();
    ASSERT_TRUE(perform(0x5d));
    EXPECT_TRUE(host::AlertLog::Records().empty());

    placedFrame(product(L"P-1"), true);
    const std::string path = fRoot + "/dump.xml";
    host::ChooserQueue::QueuePath(path);
    host::AlertLog::QueueAnswer(1);
    ASSERT_TRUE(perform(0x5d));
    // Two entries, as the cancelled chooser is logged as well.
    ASSERT_EQ(host::ChooserQueue::Log().size(), 2u);
    EXPECT_EQ(host::ChooserQueue::Log().back().extensions, std::vector<std::string>{"xml"});
    // Just one question in total, from the second run.
    ASSERT_EQ(host::AlertLog::Records().size(), 1u);
    EXPECT_EQ(host::AlertLog::Records()[0].text, "0xa7b00kinTOVAUIIncludeFrameIDKey");
    ASSERT_TRUE(std::filesystem::exists(path));
    // xmllint has to be installed where the tests run. It exits with 0 for well-formed XML; 2>&1
    // brings its messages into the output that a failure prints.
    const testsupport::ShellResult check = testsupport::runShellCommand("xmllint --noout '" + path + "' 2>&1");
    EXPECT_EQ(check.status, 0) << check.out;
}

// The local client: one connection read to its end.
class LinkListener {
public:
    // The socket listens before its path is announced, so a link sent right afterwards finds
    // someone to connect to.
    explicit LinkListener(const std::string& path) : fSocket(path)
    {
        EXPECT_TRUE(fSocket.listening());
        setObjectLinkSocketPath(path);
    }
    // The destructor's body runs before fSocket is destroyed, so the path is withdrawn while the
    // socket still exists.
    ~LinkListener() { setObjectLinkSocketPath(std::string()); }
    std::string take() { return fSocket.take(); }

private:
    testsupport::LocalClientSocket fSocket;
};

TEST_F(Actions, LinksOfTheSelectionAndOfTheNodeReachTheLocalClient)
{
    LinkListener client(fRoot + "/client.sock");
    // The id of this node comes back as the id parameter of the link.
    fTree.select({objectNode(L"P-9")});
    ASSERT_TRUE(perform(0x1a));
    // The node's object in the facade's workspace (the main one here).
    EXPECT_EQ(client.take(), "tova://product?workspaceid=Main&editor=Product&id=P-9");
}

TEST_F(Actions, PlacingBelowTakesTheObjectAtTheEndOfTheNodesPath)
{
    fTree.select({objectNode(L"P-2")});
    // C-1 is the parent and P-2 the end of the path. Taking the head by mistake would log C-1.
    fTree.fPath = {dtpTOVAObjectRef(L"C-1", L"Classification"), dtpTOVAObjectRef(L"P-2", L"Product")};
    ASSERT_TRUE(perform(0x5c));
    EXPECT_EQ(docCmdLog().placedBelow, std::vector<std::string>{"P-2 in "});
}

// The search starts below the tree row's node and reveals what was chosen:
// the chosen path of details first, else the chosen match's path.
TEST_F(Actions, TheSearchRevealsTheChosenPath)
{
    // Passed to perform as the widget the action came from, which turns the plain search into a
    // search below the node.
    InterfacePtr<host::IControlView> row(static_cast<host::IControlView*>(host::ViewResources::CreateWidget(
        host::WidgetSpec{host::kButtonWidgetBoss, host::WidgetID(0xa7b04), {0, 0, 100, 20}, "row"})));
    dtpTypeaheadSearchModel& model = dtpTypeaheadSearchModel::instance();
    fTree.select({objectNode(L"C-1", L"Classification")});
    // Plays the user's part in dialog 251: it checks what the action prepared, then leaves a
    // choice in the model.
    uicoretest::onApply()[251] = [&model] {
        EXPECT_EQ(model.fSearchBelow.fObjectID, L"C-1");
        EXPECT_FALSE(model.fAttributeSearch);
        dtpObjectDetail top, found;
        top.fObjectRef = dtpTOVAObjectRef(L"C-1", L"Classification");
        found.fObjectRef = dtpTOVAObjectRef(L"P-5", L"Product");
        // The path includes the node the search started from, so the revealed path has two entries
        // and the found object is at index 1.
        model.fChosenPath = {top, found};
    };
    host::DialogQueue::QueueOK(251);
    ASSERT_TRUE(perform(0x6d, row.get()));
    ASSERT_EQ(host::DialogLog::Records().size(), 1u);
    EXPECT_EQ(host::DialogLog::Records()[0].title, "0xa7b00kinTOVASearchBelowKey");
    ASSERT_EQ(fTree.fShownPaths.size(), 1u);
    ASSERT_EQ(fTree.fShownPaths[0].size(), 2u);
    EXPECT_EQ(fTree.fShownPaths[0][1].fObjectID, L"P-5");

    // From the main menu: a plain search; only the match's path is left.
    uicoretest::onApply()[251] = [&model] {
        // C-1 is still selected in the tree, but without the row the action must not limit the
        // search to it.
        EXPECT_TRUE(model.fSearchBelow.fObjectID.empty());
        // The model is shared and still holds the path from the first search. Left in place, it
        // would win over the match set next.
        model.fChosenPath.clear();
        model.fChosenMatch = dtpTypeAheadMatch({dtpTOVAObjectRef(L"P-6", L"Product")}, L"Six", L"");
    };
    host::DialogQueue::QueueOK(251);
    ASSERT_TRUE(perform(0x6d));
    EXPECT_EQ(host::DialogLog::Records().back().title, "0xa7b00kinTOVASearchKey");
    ASSERT_EQ(fTree.fShownPaths.size(), 2u);
    EXPECT_EQ(fTree.fShownPaths[1][0].fObjectID, L"P-6");

    // Nothing chosen: nothing revealed.
    model.fChosenMatch = dtpTypeAheadMatch();
    uicoretest::onApply().erase(251);
    host::DialogQueue::QueueCancel(251);
    ASSERT_TRUE(perform(0x6d));
    // Still the two paths from the earlier searches.
    EXPECT_EQ(fTree.fShownPaths.size(), 2u);
}

TEST_F(Actions, TheDocumentIsUpdatedWithWhatTheUpdateDialogAskedFor)
{
    dtpAttrTreeController& controller = dtpAttrTreeController::instance();
    // Confirmed with one attribute ticked.
    uicoretest::onApply()[2140] = [&controller] {
        dtpUpdateOptions& options = controller.getUpdateOptions();
        options.fAttrList.insert(dtpAttribID(L"PRICE"));
        options.fForced = true;
        // This flag is how the dialog tells the action that an update was confirmed.
        controller.fUpdateWanted = true;
    };
    host::DialogQueue::QueueOK(2140);
    ASSERT_TRUE(perform(0x07));
    ASSERT_EQ(docCmdLog().updates.size(), 1u);
    // The null reference stands for the whole document; a selected frame would be named here
    // instead.
    EXPECT_EQ(docCmdLog().updates[0].item, host::UIDRef::gNull);
    EXPECT_TRUE(docCmdLog().updates[0].options.isAttrIncluded(dtpAttribID(L"PRICE")));
    EXPECT_TRUE(docCmdLog().updates[0].options.fForced);
    // Cancelled: the dialog leaves no update wanted, and nothing is sent.
    controller.fUpdateWanted = false;
    uicoretest::onApply().erase(2140);
    host::DialogQueue::QueueCancel(2140);
    ASSERT_TRUE(perform(0x07));
    // The log was not cleared: the one update is from the confirmed round.
    EXPECT_EQ(docCmdLog().updates.size(), 1u);
}

TEST_F(Actions, AnEditedLinkRevealsItsObject)
{
    PathBelow paths(dtpTOVAObjectRef(L"C-1", L"Classification"));
    // Declared after paths, so it is undone first and the installed interface never outlives its
    // object.
    dtpScopedInstall<dtpObjectRetrievalInterface> installPaths(paths);
    fTree.select({objectNode(L"P-9")});
    // Changes the id of the link from the selected P-9 to P-7. The revealed path then ends in P-7,
    // below the C-1 given to PathBelow.
    uicoretest::onApply()[4724] = [] { dtpObjectLink::currentLink().setParam(L"id", L"P-7"); };
    host::DialogQueue::QueueOK(4724);
    ASSERT_TRUE(perform(0x5e));
    ASSERT_EQ(fTree.fShownPaths.size(), 1u);
    ASSERT_EQ(fTree.fShownPaths[0].size(), 2u);
    EXPECT_EQ(fTree.fShownPaths[0][1].fObjectID, L"P-7");
    // Unchanged, the link shows nothing new.
    host::DialogQueue::QueueCancel(4724);
    ASSERT_TRUE(perform(0x5e));
    EXPECT_EQ(fTree.fShownPaths.size(), 1u);
}

}  // namespace
}  // namespace uiactionstest
