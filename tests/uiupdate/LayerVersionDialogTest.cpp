// The layer version dialog over the layer version table.
#include "host/Types.h"
#include "host/ui/TreeView.h"
#include "host/ui/UITest.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"
#include "logic/data/dtpLayerVersionTable.h"
#include "tests/uiupdate/UpdateDialogKit.h"
#include "ui/models/indtpUIDBInterface.h"

#include <gtest/gtest.h>

using namespace host;

namespace uiupdate {
// Named, not anonymous: the test files of a program compile as one source.
namespace layer_version_dialog {

// Drives the dialog opened with 2200 over the one table behind dtpLayerVersionTable::instance().
// SetUp fills that table with an open row and a locked row, and a test may adjust it before
// calling open(). The lambda passed to open() works the widgets and copies what they show into
// locals, which are checked once open() has returned. Results are read from three places: the
// alerts, the table itself, and the updates recorded in fHooks.fLayerUpdates. The table must be
// filled before open(), since the dialog takes its rows and its target from it.
enum : uint32_t { kList = 0xa7b2c, kChoose = 0xa7b2b, kKind = 0xa7b3b, kFirst = 0xa7b2d, kSecond = 0xa7b3c };
enum : uint32_t { kTarget = 0xa7b2a, kAssign = 0xa7b2e, kAssignWorkspace = 0xa7b2f };
enum : uint32_t { kRowVersion = 0xa7b34, kRowContext = 0xa7b35, kRowApply = 0xa7b36, kRowClear = 0xa7b39 };
// The same value as kAssignWorkspace, so this ID has to be looked up from a row, through cell(),
// to reach the row's text.
enum : uint32_t { kRowWorkspace = 0xa7b2f };
constexpr const char* kTitle = "0xa7b00kinTOVAUILVUDialogTitleKey";

// The type is fixed to "Version", even when a test uses this helper for a publication. A test that
// needs another type has to overwrite fObjectRef.fObjectType afterwards.
dtpObjectDetail version(const std::wstring& id, const std::wstring& name)
{
    dtpObjectDetail detail;
    detail.fObjectRef = dtpTOVAObjectRef(id, L"Version");
    detail.fName = name;
    return detail;
}

// The rows repeat the same widget IDs, so the search starts at the row's own panel instead of the
// dialog. The result is null when the row has no panel data, and most callers dereference it at
// once.
IControlView* cell(IControlView* row, uint32_t id)
{
    InterfacePtr<IPanelControlData> cells(row, kPanelControlDataIID);
    return cells ? cells->FindWidget(WidgetID(id)) : nullptr;
}

class LayerVersionDialog : public UpdateDialogTest {
protected:
    // Row 0, "Text EN", may be updated and row 1, "Text DE", may not. The tests address the rows
    // by these indices, so a change in the order of the names changes which row counts as locked.
    void SetUp() override
    {
        UpdateDialogTest::SetUp();
        openDocument();
        // A reference to the shared instance, not a copy: whatever an earlier test left in it
        // would still be there, hence the clear() before filling.
        dtpLayerVersionTable& rows = dtpLayerVersionTable::instance();
        rows.clear();
        // Assigning starts switched off. The workspace test depends on this when it expects the
        // drop-down to be disabled at first.
        rows.fAssign = false;
        // The position here is the index a test selects in a row's version drop-down: 0 is Base, 1
        // is German.
        rows.fDetailList = {version(L"V-BASE", L"Base"), version(L"V-DE", L"German")};
        for (const wchar_t* name : {L"Text EN", L"Text DE"}) {
            const int row = rows.addRow();
            rows.setLayerName(row, name);
            rows.setCurrentDetail(row, version(L"V-BASE", L"Base"));
            rows.setContextID(row, dtpContextID(L"CTX-EN"));
            rows.setWorkspaceID(row, dtpWorkspaceID(L"WS-MAIN"));
            // True for row 0 and false for row 1, which makes "Text DE" the cause of the locked
            // layer alert in the tests below.
            rows.setCanUpdate(row, row == 0);
        }
        dtpObjectDetail publication = version(L"PUB-1", L"Catalogue");
        // The document's publication and the target start out the same, PUB-1. The dialog's target
        // text therefore reads "Catalogue" until another publication is chosen.
        rows.setPublicationDetail(publication);
        rows.setMarketPublicationDetail(publication);
    }
    void TearDown() override
    {
        // The table outlives the fixture, so its rows are dropped here before the base class takes
        // down the rest.
        dtpLayerVersionTable::instance().clear();
        UpdateDialogTest::TearDown();
    }
    // Gives -1 for a view without tri-state data. The tests start their locals at the same -1, so
    // a missing box and a driver that stopped early look alike in a failure.
    static int state(IControlView* view)
    {
        InterfacePtr<ITriStateControlData> data(view, kTriStateControlDataIID);
        return data ? int(data->GetState()) : -1;
    }
};

TEST_F(LayerVersionDialog, LockedLayerAlertsOnceChosenVersionSetsContextAndApplyOKUpdates)
{
    std::vector<bool> lockedEnabled;
    int applyBefore = -1, applyAfter = -1;
    std::string context;
    bool optionsAfterTwo = true, optionsAfterOne = false;
    open(2200, kTitle, -1, [&](IDialog* dialog) {
        IControlView* locked = row(dialog, kList, {1});
        // A failing ASSERT inside the lambda leaves the lambda alone; the expectations after
        // open() still run. The locals are therefore initialised to values that the expectations
        // reject.
        ASSERT_NE(locked, nullptr);
        for (uint32_t id : {kRowVersion, kRowApply, kRowClear})
            lockedEnabled.push_back(cell(locked, id)->IsEnabled());
        // This local hides the fixture's open() for the rest of the lambda.
        IControlView* open = row(dialog, kList, {0});
        applyBefore = state(cell(open, kRowApply));
        InterfacePtr<IDropDownListController> versions(cell(open, kRowVersion), kDropDownListControllerIID);
        // Nothing but the version is set by hand. The tick in kRowApply and the text in
        // kRowContext have to follow from this selection, so both are read after it.
        versions->Select(1);  // German
        applyAfter = state(cell(open, kRowApply));
        InterfacePtr<ITextControlData> text(cell(open, kRowContext), kTextControlDataIID);
        context = text->GetString().GetUTF8String();
        InterfacePtr<IDropDownListController> kind(widget(dialog, kKind), kDropDownListControllerIID);
        kind->Select(2);
        // The two tests are deliberately asymmetric: with || a single option still enabled after
        // entry 2 gives true and fails, while with && below a single option still disabled after
        // entry 1 gives false and fails.
        optionsAfterTwo = widget(dialog, kFirst)->IsEnabled() || widget(dialog, kSecond)->IsEnabled();
        kind->Select(1);
        optionsAfterOne = widget(dialog, kFirst)->IsEnabled() && widget(dialog, kSecond)->IsEnabled();
        click(dialog, 0x602);
    });
    // The whole list is compared, so a second alert, or a different one, fails as well.
    EXPECT_EQ(alerts(), std::vector<std::wstring>{L"0xa7a00kTOVALayerIsLocked"});
    EXPECT_EQ(lockedEnabled, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(applyBefore, int(ITriStateControlData::kUnselected));
    EXPECT_EQ(applyAfter, int(ITriStateControlData::kSelected));
    // The shown text is checked just for being there; which context it is gets settled by the ID
    // in the update, CTX-DE.
    EXPECT_FALSE(context.empty());
    EXPECT_FALSE(optionsAfterTwo);
    EXPECT_TRUE(optionsAfterOne);
    // ASSERT rather than EXPECT, because the next line indexes the vector.
    ASSERT_EQ(fHooks.fLayerUpdates.size(), 1u);
    const auto& update = fHooks.fLayerUpdates[0];
    EXPECT_EQ(update.number, 1);
    // One change out of two rows: the locked layer adds no entry. The changes are keyed by layer
    // name, so first is the name given in SetUp.
    ASSERT_EQ(update.changes.size(), 1u);
    EXPECT_EQ(update.changes.begin()->first, L"Text EN");
    EXPECT_EQ(update.changes.begin()->second.fVersionID, L"V-DE");
    // No row was given CTX-DE in SetUp, where both have CTX-EN. It arrives with the chosen version
    // V-DE.
    EXPECT_EQ(update.changes.begin()->second.fContextID.fID, L"CTX-DE");
}

TEST_F(LayerVersionDialog, MarketPublicationOnTheDocumentAlertsAndBlocksChoosing)
{
    // A copy is changed and then written back, which leaves the target publication as the ordinary
    // PUB-1. The blocking thus comes from the document's own publication.
    dtpObjectDetail market = dtpLayerVersionTable::instance().getPublicationDetail();
    market.fIsMarketPublication = true;
    dtpLayerVersionTable::instance().setPublicationDetail(market);
    bool chooseEnabled = true, versionEnabled = true;
    open(2200, kTitle, -1, [&](IDialog* dialog) {
        chooseEnabled = widget(dialog, kChoose)->IsEnabled();
        // Row 0 is the one that may be updated, so a disabled drop-down here cannot be put down to
        // the layer's lock.
        versionEnabled = cell(row(dialog, kList, {0}), kRowVersion)->IsEnabled();
    });
    // The order counts: the locked layer is reported before the market publication.
    EXPECT_EQ(alerts(), (std::vector<std::wstring>{L"0xa7a00kTOVALayerIsLocked", L"0xa7b00kTOVALVUMarketPubOnPage"}));
    EXPECT_FALSE(chooseEnabled);
    EXPECT_FALSE(versionEnabled);
    EXPECT_TRUE(fHooks.fLayerUpdates.empty());
}

// The choose dialog's answer: nothing, the target again or a market
// publication change nothing (the last with an alert); another publication
// becomes the target.
TEST_F(LayerVersionDialog, ChoosingAPublicationTakesOnlyAnotherNonMarketOne)
{
    dtpLayerVersionTable& rows = dtpLayerVersionTable::instance();
    dtpObjectDetail market = version(L"PUB-MARKET", L"Market");
    market.fIsMarketPublication = true;
    // The cases share one table, and their order matters. The first four must leave PUB-1 as the
    // target; the last replaces it with PUB-2027, so a case added after it would start from that
    // target.
    struct Case {
        const char* name;
        bool answer;
        dtpObjectDetail chosen;
        bool changes;
        std::vector<std::wstring> alerts;
    } cases[] = {
        {"cancelled", false, {}, false, {}},
        {"an empty choice", true, {}, false, {}},
        {"the target again", true, version(L"PUB-1", L"Catalogue"), false, {}},
        {"a market publication", true, market, false, {L"0xa7b00kTOVALVUMarketPubAssign"}},
        {"another publication", true, version(L"PUB-2027", L"Main catalogue"), true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Alerts pile up across openings, and each opening reports the locked row again, so they
        // are emptied for every case.
        fPlatform.fAlerts.clear();
        fHooks.fAnswerPublication = c.answer;
        fHooks.fChosenPublication = c.chosen;
        std::string target;
        open(2200, kTitle, -1, [&](IDialog* dialog) {
            // This is the sole button the driver presses. The new target is nevertheless expected
            // in the table afterwards, so a choice is stored at once and does not wait for OK.
            click(dialog, kChoose);
            InterfacePtr<ITextControlData> text(widget(dialog, kTarget), kTextControlDataIID);
            target = text->GetString().GetUTF8String();
        });
        // Picks out the alert about the choice. The locked layer alert raised on opening would
        // otherwise make even the "cancelled" case differ from its empty list.
        std::vector<std::wstring> assignAlerts;
        for (const std::wstring& alert : alerts())
            if (alert == L"0xa7b00kTOVALVUMarketPubAssign")
                assignAlerts.push_back(alert);
        EXPECT_EQ(assignAlerts, c.alerts);
        EXPECT_EQ(rows.getMarketPublicationDetail().fObjectRef.fObjectID, c.changes ? L"PUB-2027" : L"PUB-1");
        // Both sides are truth values: for "cancelled" the text is "Catalogue" and changes is
        // false, so true equals true. For the last case it is enough that the text is no longer
        // "Catalogue".
        EXPECT_EQ(target == "Catalogue", !c.changes) << target;
    }
    // One request per case, including the cancelled one, since the count runs on over the loop.
    EXPECT_EQ(fHooks.fPublicationChoices, 5);
}

// Assigning shows the assign workspace in every row and marks the rows whose
// workspace then differs; choosing another workspace turns assigning on.
TEST_F(LayerVersionDialog, AssigningAWorkspaceMarksTheRowsWhoseWorkspaceDiffers)
{
    dtpLayerVersionTable& rows = dtpLayerVersionTable::instance();
    // The targets are made equal to the current values from SetUp, so no row differs when the
    // dialog opens and row 0 starts unticked. The workspace is then the one thing that can tick
    // it.
    for (int r = 0; r < 2; ++r) {
        rows.setTargetDetail(r, version(L"V-BASE", L"Base"));
        rows.setTargetContextID(r, dtpContextID(L"CTX-EN"));
        rows.setTargetWorkspaceID(r, dtpWorkspaceID(L"WS-MAIN"));
    }
    const auto rowText = [](IDialog* dialog, int r, uint32_t id) {
        InterfacePtr<ITextControlData> text(cell(row(dialog, kList, {r}), id), kTextControlDataIID);
        return text ? text->GetString().GetUTF8String() : std::string("(none)");
    };
    std::string workspaceBefore, workspaceAfter;
    int applyBefore = -1, applyAfter = -1, lockedAfter = -1, assignAfter = -1;
    bool dropDownBefore = true;
    open(2200, kTitle, -1, [&](IDialog* dialog) {
        applyBefore = state(cell(row(dialog, kList, {0}), kRowApply));
        // The dialog's own drop-down, which each row's workspace text shares its ID with.
        InterfacePtr<IPanelControlData> panel(dialog, kPanelControlDataIID);
        // This lookup starts at the dialog's panel and passes an extra 1, unlike cell(), because
        // the rows hold widgets with the same ID. Reaching a row's text instead would give no
        // drop-down controller and stop at the ASSERT below.
        IControlView* dropDown = panel->FindWidget(WidgetID(kAssignWorkspace), 1);
        InterfacePtr<IDropDownListController> workspaces(dropDown, kDropDownListControllerIID);
        ASSERT_TRUE(workspaces);
        dropDownBefore = dropDown->IsEnabled();
        workspaceBefore = rowText(dialog, 0, kRowWorkspace);
        // The selection goes through the controller while the drop-down is still disabled, and is
        // expected to switch assigning on by itself; kAssign is not clicked anywhere in this test.
        workspaces->Select(2);  // the second "Proofs", WS-PROOFS
        workspaceAfter = rowText(dialog, 0, kRowWorkspace);
        applyAfter = state(cell(row(dialog, kList, {0}), kRowApply));
        lockedAfter = state(cell(row(dialog, kList, {1}), kRowApply));
        assignAfter = state(widget(dialog, kAssign));
        click(dialog, 0x602);
    });
    EXPECT_FALSE(dropDownBefore) << "not assigning";
    EXPECT_EQ(applyBefore, int(ITriStateControlData::kUnselected));
    const auto name = [](const wchar_t* id) {
        // The expected names come from the same lookup the interface offers instead of being
        // written out. The conversion narrows character by character, which holds for plain ASCII
        // names.
        const std::wstring text = indtpUIDBInterface::getWorkspaceName(dtpWorkspaceID(id));
        return std::string(text.begin(), text.end());
    };
    EXPECT_EQ(workspaceBefore, name(L"WS-MAIN"));
    EXPECT_EQ(workspaceAfter, name(L"WS-PROOFS"));
    EXPECT_EQ(assignAfter, int(ITriStateControlData::kSelected));
    EXPECT_EQ(applyAfter, int(ITriStateControlData::kSelected));
    EXPECT_EQ(lockedAfter, int(ITriStateControlData::kUnselected)) << "a locked row is never applied";
    ASSERT_EQ(fHooks.fLayerUpdates.size(), 1u);
    const auto& changes = fHooks.fLayerUpdates[0].changes;
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes.begin()->first, L"Text EN");
    // The ID decides here: two workspaces are called "Proofs", so the name shown in the row could
    // not tell which of them was taken.
    EXPECT_EQ(changes.begin()->second.fWorkspaceID.fID, L"WS-PROOFS");
}

// Another publication offers its own versions (from the server): every
// open row's drop-down lists them, a row whose current version has a
// same-named one there gets it with its context, the others get none.
TEST_F(LayerVersionDialog, AnotherPublicationsVersionsFillTheRowsMappedByName)
{
    // Connected with a current version, whose context the server reads in.
    fFacade.setContextWorkspace(L"V-BASE", dtpContextID(L"CTX-EN"), false, true, true);
    // Without a current context the server's versions would be read under other conditions, so the
    // test stops here if the connection did not take.
    ASSERT_EQ(fFacade.getCurrentContextID().fID, L"CTX-EN");
    dtpLayerVersionTable& rows = dtpLayerVersionTable::instance();
    // The new row gets index 2. It may be updated, but its version "French" has no namesake in the
    // other publication, which makes it the unmatched case beside the matched row 0 and the locked
    // row 1.
    const int third = rows.addRow();
    rows.setLayerName(third, L"Text FR");
    rows.setCurrentDetail(third, version(L"V-FR", L"French"));
    rows.setCanUpdate(third, true);
    // The ID differs from the server's V-DE while the name is the same, so a match by ID would
    // find nothing.
    rows.setCurrentDetail(0, version(L"V-OLD-DE", L"German version"));
    fHooks.fAnswerPublication = true;
    fHooks.fChosenPublication = version(L"PUB-2027", L"Main catalogue 2027");
    // Replaces the "Version" type that version() sets.
    fHooks.fChosenPublication.fObjectRef.fObjectType = L"Publication";
    const auto entries = [](IControlView* view) {
        InterfacePtr<IStringListControlData> list(view, kStringListControlDataIID);
        std::vector<std::string> names;
        // The pointer is tested in the loop condition, so a view without a string list yields an
        // empty vector.
        for (int32_t i = 0; list && i < list->Length(); ++i)
            names.push_back(list->GetString(i).GetUTF8String());
        return names;
    };
    // An empty string means that nothing is selected: a negative index returns before the names
    // are touched.
    const auto selectedName = [](IControlView* view) {
        InterfacePtr<IDropDownListController> list(view, kDropDownListControllerIID);
        InterfacePtr<IStringListControlData> names(view, kStringListControlDataIID);
        const int32_t index = list ? list->GetSelected() : -1;
        return index < 0 ? std::string() : names->GetString(index).GetUTF8String();
    };
    struct Shown {
        std::vector<std::string> entries;
        std::string selected, context;
        int apply = -1;
    };
    std::vector<Shown> shown;
    open(2200, kTitle, -1, [&](IDialog* dialog) {
        // The choice must come before the rows are read, because it refills their drop-downs and
        // moves the matching row to its new version.
        click(dialog, kChoose);
        for (int r : {0, 1, 2}) {
            IControlView* view = row(dialog, kList, {r});
            InterfacePtr<ITextControlData> context(cell(view, kRowContext), kTextControlDataIID);
            shown.push_back({entries(cell(view, kRowVersion)), selectedName(cell(view, kRowVersion)),
                             context->GetString().GetUTF8String(), state(cell(view, kRowApply))});
        }
        click(dialog, 0x602);
    });
    ASSERT_EQ(shown.size(), 3u);
    const std::vector<std::string> offered{"Base version", "German version"};
    // The two versions from SetUp have been replaced, not added to; otherwise there would be four.
    EXPECT_EQ(rows.fDetailList.size(), 2u);
    EXPECT_EQ(shown[0].entries, offered);
    EXPECT_EQ(shown[0].selected, "German version");
    const std::wstring german = indtpUIDBInterface::getContextName(dtpContextID(L"CTX-DE"));
    EXPECT_EQ(shown[0].context, std::string(german.begin(), german.end()));
    EXPECT_EQ(shown[0].apply, int(ITriStateControlData::kSelected));
    // The locked row's own version is not offered there: none shown.
    EXPECT_EQ(shown[1].selected, "");
    EXPECT_EQ(shown[2].entries, offered);
    EXPECT_EQ(shown[2].selected, "");
    // A row that may be updated stays unticked as long as it has no version to apply, and so it is
    // missing from the changes below.
    EXPECT_EQ(shown[2].apply, int(ITriStateControlData::kUnselected));
    ASSERT_EQ(fHooks.fLayerUpdates.size(), 1u);
    const auto& changes = fHooks.fLayerUpdates[0].changes;
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes.begin()->first, L"Text EN");
    // The update carries the ID found through the name, V-DE, and not the row's former V-OLD-DE.
    EXPECT_EQ(changes.begin()->second.fVersionID, L"V-DE");
    EXPECT_EQ(changes.begin()->second.fContextID.fID, L"CTX-DE");
}

}  // namespace layer_version_dialog
}  // namespace uiupdate
