// The update dialog (2140) opened by the menu's document update: the
// attribute tree read from the TOVA test server, its check marks and the five
// options, and what the action then hands to the document.
#include "host/Layout.h"
#include "host/ui/Actions.h"
#include "host/ui/LayoutView.h"
#include "host/ui/TreeView.h"
#include "host/ui/UITest.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"
#include "tests/uimodels/LiveAttributeBackend.h"
#include "tests/uiupdate/UpdateDialogKit.h"
#include "ui/indesign/trees/inTOVAAttribTreeView.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/models/dtpAttrTreeController.h"
#include "ui/models/dtpAttrTreeModel.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace host;

namespace uiupdate {
// Named, not anonymous: the test files of a program compile as one source.
namespace update_options_dialog {

// The IDs are written out whole, each being kPlugIn plus an offset: 0xa7b00 + 0x2a gives kTree and
// 0xa7b00 + 0xe0 gives kForced.
enum : uint32_t {
    kTree = 0xa7b2a,
    kForced = 0xa7be0,
    kTemplateSection = 0xa7b2b,
    kRepeatArea = 0xa7b2c,
    kTryTableContent = 0xa7b2d,
    kAttrGroup = 0xa7b30,
    kSelectAll = 0xa7b2e,
    kCount = 0xa7b2f,
};
// The count's text carries this string key untranslated, so the expected text contains the key
// itself.
constexpr const char* kCountKey = "0xa7b00kinTOVAUIDBUNumSelectedTextKey";

// Adds a live attribute tree and an open document to the dialog session. The fixture owns the
// model and the controller, so ticks and the update decision can still be read after a dialog has
// closed.
class UpdateOptionsDialog : public UpdateDialogTest {
protected:
    void SetUp() override
    {
        UpdateDialogTest::SetUp();
        // Possible only after the base SetUp, which starts the fake logic.
        fakeLogic().fAttributes = &fAttributes;
        fFacade.setContextWorkspace(L"V-BASE", dtpContextID(L"CTX-EN"), false, true, false);
        fModelScope = std::make_unique<dtpScopedAttrTreeModel>(fModel);
        fController = std::make_unique<dtpAttrTreeController>();
        fControllerScope = std::make_unique<dtpScopedAttrTreeController>(*fController);
        fDb = openDocument();
    }
    void TearDown() override
    {
        // The scope refers to the controller, so it is released before the controller is
        // destroyed. The model's scope goes next, the reverse of SetUp.
        fControllerScope.reset();
        fController.reset();
        fModelScope.reset();
        UpdateDialogTest::TearDown();
    }
    // The menu's document update with the driver working the dialog.
    void updateFromMenu(DialogQueue::Driver driver)
    {
        // Queued before the action runs, since the action opens the dialog modally. Once
        // PerformAction returns, the dialog is closed and any document update is already in the
        // script.
        DialogQueue::QueueDriver(2140, std::move(driver));
        InterfacePtr<IActionManager> actions(GetExecutionContextSession());
        InterfacePtr<IActiveContext> context(GetExecutionContextSession());
        ASSERT_TRUE(actions->PerformAction(context.get(), ActionID(kPlugIn + 0x07), nullptr));
    }
    // Gives -1 for a missing widget or one without a check state.
    static int state(IDialog* dialog, uint32_t id)
    {
        InterfacePtr<ITriStateControlData> data(widget(dialog, id), kTriStateControlDataIID);
        return data ? int(data->GetState()) : -1;
    }
    static std::string text(IDialog* dialog, uint32_t id)
    {
        InterfacePtr<ITextControlData> data(widget(dialog, id), kTextControlDataIID);
        return data ? data->GetString().GetUTF8String() : std::string("(none)");
    }
    // For example, countText(3, 12) gives "3 / 12 " followed by the key.
    static std::string countText(int checked, int leaves)
    {
        return std::to_string(checked) + " / " + std::to_string(leaves) + " " + kCountKey;
    }
    // Clicks the check box in the row of a top-level branch, as a user does.
    static void clickBranch(IDialog* dialog, int32_t branch)
    {
        IControlView* tree = widget(dialog, kTree);
        IControlView* shown = UIEvents::RowOfNode(tree, inTOVAUIIntNodeID::create(inTOVAAttribTree::kTreeType,
                                                                                 dtpIntPath({branch})));
        ASSERT_NE(shown, nullptr);
        InterfacePtr<IPanelControlData> cells(shown, kPanelControlDataIID);
        IControlView* box = cells->FindWidget(WidgetID(inTOVAAttribTree::kRowCheckWidget), 1);
        ASSERT_NE(box, nullptr);
        // The click is sent to the dialog's window, so the centre must be in window coordinates: a
        // box from 10 to 22 across is hit at 16. Going through the window tests the row's own
        // event handling, which setting the state would bypass.
        const PMRect frame = WidgetUtils::WindowFrame(box);
        InterfacePtr<IControlView> window(dialog, kControlViewIID);
        ASSERT_TRUE(UIEvents::Click(window.get(), {(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2}));
    }

    // The model and the controller are declared before their scopes. Members are destroyed in
    // reverse order, so each scope goes before the object it refers to.
    LiveAttributeBackend fAttributes;
    dtpAttrTreeModel fModel;
    std::unique_ptr<dtpScopedAttrTreeModel> fModelScope;
    std::unique_ptr<dtpAttrTreeController> fController;
    std::unique_ptr<dtpScopedAttrTreeController> fControllerScope;
    IDataBase* fDb = nullptr;
};

// Which choices ask for an update: forcing and trying table content only say
// how, the other options and any ticked attribute say what.
TEST_F(UpdateOptionsDialog, OnlyAChoiceOfWhatToUpdateSendsTheDocumentUpdate)
{
    // Index of a top-level branch in the test server's attributes. The IDs below it start with
    // "UT-PRICE-", which the end of the loop relies on.
    constexpr int32_t kPrices = 2;
    // Each case lists the boxes to click, the branch to tick and whether an update must follow.
    // The last one clicks kForced and ticks branch 2, so it expects an update with fForced set and
    // a filled attribute list.
    struct Case {
        const char* name;
        std::vector<uint32_t> boxes;
        int32_t branch;  // -1: none ticked
        bool wanted;
    } cases[] = {
        {"nothing", {}, -1, false},
        {"forced alone", {kForced}, -1, false},
        {"table content alone", {kTryTableContent}, -1, false},
        {"both of those", {kForced, kTryTableContent}, -1, false},
        {"the unnamed flag alone", {kAttrGroup}, -1, true},
        {"template sections", {kTemplateSection}, -1, true},
        {"repeat areas", {kRepeatArea}, -1, true},
        {"the price branch, forced", {kForced}, kPrices, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one controller and one script. Without this reset, ticks from one case
        // would count in the next and the recorded updates would add up.
        fController->uncheckDescendants(fController->getRootPath());
        docScript().documentUpdates.clear();
        // Starts as true so that the check after the dialog fails if the driver never ran.
        bool enabledBefore = true;
        updateFromMenu([&](IDialog* dialog) {
            // A click toggles, so every option is first set to unselected. The clicks below then
            // turn boxes on whatever state the dialog opened with.
            for (uint32_t id : {kForced, kTemplateSection, kRepeatArea, kTryTableContent, kAttrGroup}) {
                InterfacePtr<ITriStateControlData> box(widget(dialog, id), kTriStateControlDataIID);
                box->SetState(ITriStateControlData::kUnselected);
            }
            // Read here because the table content box has just been cleared and no case has
            // clicked it again yet.
            enabledBefore = fModel.getNode({5}).fEnabled;
            for (uint32_t id : c.boxes)
                click(dialog, id);
            if (c.branch >= 0)
                clickBranch(dialog, c.branch);
            click(dialog, 0x602);
        });
        EXPECT_FALSE(enabledBefore) << "table content off: its branch is disabled";
        // The controller's decision and the number of recorded updates must agree: one update when
        // wanted, otherwise none.
        EXPECT_EQ(fController->fUpdateWanted, c.wanted);
        ASSERT_EQ(docScript().documentUpdates.size(), c.wanted ? 1u : 0u);
        if (!c.wanted)
            continue;
        const dtpUpdateOptions& sent = docScript().documentUpdates[0];
        // Each flag is compared with the clicks of its case, so an option that turned itself on
        // fails as well as one that got lost.
        const auto has = [&c](uint32_t id) {
            return std::find(c.boxes.begin(), c.boxes.end(), id) != c.boxes.end();
        };
        EXPECT_EQ(sent.fForced, has(kForced));
        EXPECT_EQ(sent.fTemplateSection, has(kTemplateSection));
        EXPECT_EQ(sent.fRepeatArea, has(kRepeatArea));
        EXPECT_EQ(sent.fAttrGroup, has(kAttrGroup));
        // No case that wants an update clicks kTryTableContent, so it must be off in all that get
        // this far.
        EXPECT_FALSE(sent.fTryTableContent);
        EXPECT_EQ(sent.fAttrList.empty(), c.branch < 0);
        // rfind with position 0 matches only at the start, so this is a prefix test. It shows that
        // ticking the price branch sends no attribute from another branch.
        for (const dtpAttribID& attribute : sent.fAttrList)
            EXPECT_EQ(attribute.fID.rfind(L"UT-PRICE-", 0), 0u);
    }
}

// Both runs share the controller, so the first OK leaves fUpdateWanted true. Cancelling has to
// clear it, and the record must stay at the single update from the first run.
TEST_F(UpdateOptionsDialog, CancelAfterAnEarlierOKLeavesNoUpdateWanted)
{
    updateFromMenu([](IDialog* dialog) {
        click(dialog, kAttrGroup);
        click(dialog, 0x602);
    });
    ASSERT_TRUE(fController->fUpdateWanted);
    ASSERT_EQ(docScript().documentUpdates.size(), 1u);
    updateFromMenu([](IDialog* dialog) { click(dialog, 0x603); });
    EXPECT_FALSE(fController->fUpdateWanted);
    EXPECT_EQ(docScript().documentUpdates.size(), 1u);
}

// The count and the select-all box follow the loaded leaves; selecting all
// ticks only what is loaded, and the table content box enables its branch.
TEST_F(UpdateOptionsDialog, SelectAllCountsLoadedLeavesAndTableContentEnablesItsBranch)
{
    // Filled in by the driver while the dialog is up and checked after it has closed.
    std::string opened, afterAll, afterBranch, afterNone;
    int selectAllOpened = -1, selectAllAfterBranch = -1;
    bool branchEnabled = false, branchDisabledAgain = true;
    int32_t leaves = 0;
    // Opened directly and not through the menu, so only the dialog's own behaviour is tested and
    // no document update follows.
    open(2140, "0xa7b00kinTOVAUIUpdateDialogTitleKey", -1, [&](IDialog* dialog) {
        leaves = fController->countLeaves(fController->getRootPath());
        opened = text(dialog, kCount);
        selectAllOpened = state(dialog, kSelectAll);
        click(dialog, kSelectAll);
        afterAll = text(dialog, kCount);
        // The second click unticks everything again, so the branch ticked next is the only one
        // that counts.
        click(dialog, kSelectAll);
        afterNone = text(dialog, kCount);
        clickBranch(dialog, 2);
        afterBranch = text(dialog, kCount);
        selectAllAfterBranch = state(dialog, kSelectAll);
        click(dialog, kTryTableContent);
        branchEnabled = fModel.getNode({5}).fEnabled;
        click(dialog, kTryTableContent);
        branchDisabledAgain = !fModel.getNode({5}).fEnabled;
        click(dialog, 0x603);
    });
    // Without leaves the checks below would prove little: every count would read "0 / 0".
    ASSERT_GT(leaves, 0);
    EXPECT_EQ(opened, countText(0, leaves));
    EXPECT_EQ(selectAllOpened, int(ITriStateControlData::kUnselected));
    EXPECT_EQ(afterAll, countText(leaves, leaves));
    EXPECT_EQ(afterNone, countText(0, leaves));
    // The ticks are still in the fixture's controller although the dialog was cancelled. Only
    // branch 2 was ticked at the end, so its count is the whole count.
    const int32_t prices = fController->countChecked({2});
    EXPECT_GT(prices, 0);
    EXPECT_EQ(afterBranch, countText(prices, leaves)) << "the tree's check box recounts through the dialog";
    // Some but not all leaves are ticked, which the box shows as its mixed state.
    EXPECT_EQ(selectAllAfterBranch, int(ITriStateControlData::kUnknown));
    EXPECT_TRUE(branchEnabled);
    EXPECT_TRUE(branchDisabledAgain);
}

TEST_F(UpdateOptionsDialog, NothingLoadedCountsZeroWithSelectAllOnAndALockedLayerAlertsOnce)
{
    fakeLogic().fConnected = false;  // the tree stays empty
    // A second document, whose window opens after the fixture's and so comes to the front. Its two
    // locked layers are what makes a single alert worth checking.
    IDataBase* db = DocumentBuilder().Spreads({1}).Layer("Locked A").Layer("Locked B").Build();
    InterfacePtr<ILayerList> layers(LayoutUtils::GetDocument(db), kLayerListIID);
    for (UID uid : layers->GetUIDs()) {
        InterfacePtr<IDocumentLayer> layer(db, uid);
        // Prefix test that locks both added layers and leaves the others as they were.
        if (layer->GetName().GetUTF8String().rfind("Locked", 0) == 0)
            layer->SetLocked(true);
    }
    LayoutViews::OpenWindow(db);
    std::string count;
    int selectAll = -1;
    open(2140, "0xa7b00kinTOVAUIUpdateDialogTitleKey", -1, [&](IDialog* dialog) {
        count = text(dialog, kCount);
        selectAll = state(dialog, kSelectAll);
        click(dialog, 0x603);
    });
    EXPECT_EQ(count, countText(0, 0));
    // None ticked out of none counts as all ticked, so the box is on although nothing was clicked.
    EXPECT_EQ(selectAll, int(ITriStateControlData::kSelected));
    // The whole list is compared, so a second alert for the other locked layer would fail.
    EXPECT_EQ(alerts(), std::vector<std::wstring>{L"0xa7a00kTOVALayerIsLocked"});
}

}  // namespace update_options_dialog
}  // namespace uiupdate
