// The alert, link, search result, type-ahead search, invalid
// transformations, save and choose dialogs, each through its resource.
#include "tests/uidialogs/DialogTestKit.h"

#include "host/FactoryList.h"
#include "host/Session.h"
#include "host/ui/Resources.h"
#include "host/ui/TreeView.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/indesign/adapter/IinTOVAUIServices.h"
#include "ui/indesign/dialogs/dtpTypeaheadSearchModel.h"
#include "ui/indesign/dialogs/inTOVAUIDialogSupport.h"
#include "ui/indesign/plugin/inTOVAUIHostHooks.h"
#include "ui/indesign/dialogs/inTOVAUIITDialogController.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/indesign/dialogs/inTOVAUITypeaheadSearchDialogController.h"
#include "logic/server/dtpObjectRetrievalRecords.h"
#include "ui/models/dtpObjectLink.h"
#include "ui/models/dtpPublicationTreeModel.h"
#include "ui/models/dtpSaveDocToDBWidgetSupport.h"

namespace dialogtest {
namespace {

using namespace host;

// ---- alert ----

TEST_F(DialogTest, AlertHidesButtonsWithoutCaptionAndAnswersTheButtonPressed)
{
    InterfacePtr<IinTOVAUIServices> services(QueryUtils<IinTOVAUIServices>());
    ASSERT_TRUE(services);
    // Seeds the answer with 1, so the 2 expected below must come from the button pressed and not
    // from an earlier alert.
    services->setAlertResult(1);
    bool thirdShown = true;
    std::string message, second;
    // The callback is queued first because showAlert opens the dialog itself and returns only once
    // the dialog has been answered. Pressing 0xa7b2a, the second button, gives 2.
    queue(2350, [&](IControlView* dialog) {
        thirdShown = shown(dialog, 0xa7b2b);
        message = text(dialog, 0xa7be0);
        second = text(dialog, 0xa7b2a);
        click(dialog, 0xa7b2a);
    });
    EXPECT_EQ(services->showAlert("Replace the frame?", "Yes", "No", "", UIDRef()), 2);
    EXPECT_FALSE(thirdShown);
    EXPECT_EQ(message, "Replace the frame?");
    EXPECT_EQ(second, "No");

    // Closed without a button: the previous answer stands.
    bool anyButton = true;
    // Starts as true so that a callback that never ran would fail the test. The three IDs are the
    // alert's buttons, and a null caption hides a button just as an empty one does.
    queue(2350, [&](IControlView* dialog) {
        anyButton = shown(dialog, 0x602) || shown(dialog, 0xa7b2a) || shown(dialog, 0xa7b2b);
        cancel(dialog);
    });
    EXPECT_EQ(services->showAlert("Only a message", "", nullptr, "", UIDRef()), 2);
    EXPECT_FALSE(anyButton);
}

// ---- link ----

// OK takes the parse of the field as it comes: the shown text unedited, an
// empty or foreign text as the empty link. Cancel keeps the link.
TEST_F(DialogTest, TheLinkDialogMakesTheParseOfItsTextCurrent)
{
    // Holds both an ID and a version, so the unedited case shows that neither gets lost between
    // link, field and parse.
    const std::wstring current = L"tova://product?id=P-1&v=V-1";
    struct Case {
        const char* typed;  // null: left as shown
        std::wstring link;  // the current link afterwards, as text
    };
    // A product without ID and version parses to the empty link, whereas a version alone is enough
    // to keep it. The asset case comes last because the Cancel check after the loop relies on the
    // link it leaves.
    const Case cases[] = {
        {nullptr, current},
        {"", L"tova://"},
        {"http://elsewhere?id=P-2", L"tova://"},
        {"tova://product", L"tova://"},
        {"tova://product?v=V-2", L"tova://product?v=V-2"},
        {"tova://asset?id=A-9", L"tova://asset?id=A-9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "unedited");
        // Set anew for each case; otherwise the field would open with the link the previous case
        // had made current.
        dtpObjectLink::currentLink() = dtpObjectLink(current);
        std::string shownText;
        run(4724, [&](IControlView* dialog) {
            shownText = text(dialog, 0xa7be0);
            if (c.typed)
                setText(dialog, 0xa7be0, c.typed);
            ok(dialog);
        });
        EXPECT_EQ(shownText, "tova://product?id=P-1&v=V-1");
        EXPECT_EQ(dtpObjectLink::currentLink().toString(), c.link);
    }
    // The current link is still A-9 from the last case, so finding A-7 afterwards would mean that
    // Cancel had stored the text.
    run(4724, [&](IControlView* dialog) {
        setText(dialog, 0xa7be0, "tova://asset?id=A-7");
        cancel(dialog);
    });
    EXPECT_EQ(dtpObjectLink::currentLink().toString(), L"tova://asset?id=A-9");
}

// ---- search result ----

class NamedEntry : public dtpTypeaheadResultEntry {
public:
    // The entry answers with the same text for whatever path it is asked, which suits a flat list
    // of one row per entry.
    explicit NamedEntry(std::wstring name) : fName(std::move(name)) {}
    std::wstring getText(const dtpIntPath&) const override { return fName; }
    std::wstring fName;
};

void fillResults(int count)
{
    // The model is a shared instance, so old entries are removed before new ones go in. A count of
    // 0 just empties it, which the test uses to clean up at its end.
    auto& entries = dtpTypeaheadSearchModel::instance().fResultEntries;
    entries.clear();
    for (int i = 0; i < count; ++i)
        entries.push_back(std::make_unique<NamedEntry>(L"Entry " + std::to_wstring(i)));
}

void selectRow(IControlView* tree, int32_t treeType, int32_t row)
{
    // A failed assertion leaves this helper only; the calling test goes on and fails at its own
    // checks.
    InterfacePtr<ITreeViewController> controller(tree, kTreeViewControllerIID);
    ASSERT_TRUE(controller);
    // A row is addressed by a path of one index within the given tree type, so row 2 becomes the
    // path {2}.
    controller->Select(inTOVAUIIntNodeID::create(treeType, dtpIntPath{row}));
}

TEST_F(DialogTest, SearchResultsShowTheirNumberAndTheConfirmedRowBecomesCurrent)
{
    // Supplies the status text with its placeholder, so the expected strings show the number being
    // put in place of %%N%%.
    fPlatform.fTranslations["0xa7b00kinTOVAUISearchResultStatusKey"] = L"%%N%% objects found";
    struct Case {
        int count;
        const char* status;
    };
    // The three counts cover the empty list and both sides of the limit: 49 is shown as an exact
    // number, while 50 is already shown as "50+".
    for (const Case& c : {Case{0, "0 objects found"}, Case{49, "49 objects found"}, Case{50, "50+ objects found"}}) {
        fillResults(c.count);
        std::string status, rows;
        run(3165, [&](IControlView* dialog) {
            status = text(dialog, 0xa7b98);
            rows = dump(dialog, 0xa7b97);
            cancel(dialog);
        });
        EXPECT_EQ(status, c.status);
        // The first entry must be listed exactly when there is one, so the row check also covers
        // the empty list.
        EXPECT_EQ(rows.find("Entry 0") != std::string::npos, c.count > 0) << rows;
    }
    // Clears the index left in the shared model, so the 2 expected after OK has to come from the
    // selected row.
    dtpTypeaheadSearchModel::instance().setCurrentIndex(-1);
    fillResults(3);
    run(3165, [&](IControlView* dialog) {
        selectRow(widget(dialog, 0xa7b97), 3160, 2);
        ok(dialog);
    });
    EXPECT_EQ(dtpTypeaheadSearchModel::instance().fCurrentIndex, 2);
    // Nothing selected keeps what an earlier showing chose.
    run(3165, [&](IControlView* dialog) { ok(dialog); });
    EXPECT_EQ(dtpTypeaheadSearchModel::instance().fCurrentIndex, 2);
    // Leaves no entries behind in the shared model for the tests that follow.
    fillResults(0);
}

// ---- type-ahead search ----

// A search dialog of the controller and path tree on the plug-in's
// implementations, with a plain result tree.
constexpr int32_t kSearchRsrc = 9251;
constexpr ClassID kSearchDialogBoss{0xb5810}, kPathTreeBoss{0xb5811};
// The bosses are registered during static initialisation, before a test can open the dialog. Each
// inherits from a standard boss and replaces only the listed interfaces, so the controller and the
// path tree's adapter and widget manager are the implementations under test, while the result tree
// in the resource stays a standard one.
const BossRegistration sSearchBosses[] = {
    {kSearchDialogBoss, "kTestSearchDialogBoss", kDialogBoss,
     {{kDialogControllerIID, ImplementationID(inTOVAUIImpl::kTypeaheadSearchDialogController)},
      {IObserver::kDefaultIID, ImplementationID(inTOVAUIDialogSupport::kPlainDialogObserver)}}},
    {kPathTreeBoss, "kTestPathTreeBoss", kTreeViewWidgetBoss,
     {{kTreeViewHierarchyAdapterIID, ImplementationID(inTOVAUIImpl::kTypeaheadSearchPathTreeViewHierarchyAdaptor)},
      {kTreeViewWidgetMgrIID, ImplementationID(inTOVAUIImpl::kTypeaheadSearchPathTreeViewWidgetMgr)}}},
};

WidgetSpec searchDialog()
{
    WidgetSpec dialog{kSearchDialogBoss, WidgetID(0xb5812), {0, 0, 400, 400}, "Search"};
    // The controller finds its widgets by ID, so these must be the ones it looks for; the frames
    // matter little to the tests.
    dialog.children = {{kEditBoxWidgetBoss, WidgetID(0xa7be0), {10, 10, 390, 30}},
                       {kTreeViewWidgetBoss, WidgetID(0xa7b2a), {10, 40, 390, 140}},
                       {kPathTreeBoss, WidgetID(0xa7b3c), {10, 150, 390, 250}},
                       {kCheckBoxWidgetBoss, WidgetID(0xa7b3d), {10, 260, 100, 280}, "Paths"},
                       {kSplitterWidgetBoss, WidgetID(0xa7b40), {10, 290, 390, 300}},
                       {kButtonWidgetBoss, kOKButtonWidgetID, {200, 360, 270, 385}, "OK"},
                       {kButtonWidgetBoss, kCancelButtonWidgetID, {300, 360, 370, 385}, "Cancel"}};
    // Both ends are included, giving ten boxes, among them 0xa7b2f and 0xa7b34 that the tests
    // read. They share one frame, so the resource itself gives them no usable arrangement.
    for (uint32_t id = 0xa7b2f; id <= 0xa7b38; ++id) {
        WidgetSpec box{kCheckBoxWidgetBoss, WidgetID(id), {10, 310, 40, 330}, "Kind"};
        box.value = 2;
        dialog.children.push_back(box);
    }
    return dialog;
}
// Makes the specification available under the number that run is given, again before the first
// test starts.
const ViewResourceRegistration sSearchDialog(0xa7b00, kSearchRsrc, searchDialog());

std::vector<dtpObjectDetail> pathOf(const std::vector<const wchar_t*>& names)
{
    // Builds a path from the outermost object inwards; just the names are filled in, as the path
    // tree's text is what gets checked.
    std::vector<dtpObjectDetail> path;
    for (const wchar_t* name : names) {
        dtpObjectDetail detail;
        detail.fName = name;
        path.push_back(detail);
    }
    return path;
}

TEST_F(DialogTest, SearchChoosesTheOnlyResultAndShowsPathsWithoutTheirLastObject)
{
    dtpTypeaheadSearchModel& model = dtpTypeaheadSearchModel::instance();
    // With attribute search off, the structure option 0xa7b34 is visible but unticked and the
    // template option 0xa7b2f is hidden.
    model.fAttributeSearch = false;
    struct Case {
        size_t results;
        bool chosen;
    };
    for (const Case& c : {Case{1, true}, Case{2, false}}) {
        std::string paths;
        bool structureShown = false, templateShown = true, optionChecked = true;
        run(kSearchRsrc, [&](IControlView* dialog) {
            structureShown = shown(dialog, 0xa7b34);
            templateShown = shown(dialog, 0xa7b2f);
            optionChecked = checked(dialog, 0xa7b34);
            // The matches are put into the model after the dialog has opened and no row is
            // selected. OK then takes a lone result by itself, but with two it chooses none. The
            // second case also needs the match chosen by the first to be gone.
            for (size_t i = 0; i < c.results; ++i)
                model.fResults.push_back(dtpTypeAheadMatch({}, L"Match " + std::to_wstring(i), L"Product"));
            // Each path is listed without its last object: A, B, C is shown as "A/B" and A, B as
            // "A", while the path of A alone has nothing left to show.
            model.fPaths = {pathOf({L"A", L"B", L"C"}), pathOf({L"A", L"B"}), pathOf({L"A"})};
            InterfacePtr<ITreeViewMgr> tree(widget(dialog, 0xa7b3c), kTreeViewMgrIID);
            // The tree was built before the paths were set, so it has to read its root again
            // before its rows are dumped.
            tree->ChangeRoot(true);
            paths = dump(dialog, 0xa7b3c);
            ok(dialog);
        });
        EXPECT_TRUE(structureShown);
        EXPECT_FALSE(templateShown);
        EXPECT_FALSE(optionChecked);
        EXPECT_EQ(model.fChosenMatch.fName == L"Match 0", c.chosen) << c.results;
        EXPECT_NE(paths.find("\"A/B\""), std::string::npos) << paths;
        EXPECT_NE(paths.find("\"A\""), std::string::npos) << paths;
        // No path was selected, and taking the lone match must not pick a path along with it.
        EXPECT_TRUE(model.fChosenPath.empty());
    }
}

TEST_F(DialogTest, SearchOptionsKeepTheirLayoutWhenALimitIsConfigured)
{
    // The log is restarted with the limit before the dialog opens, so the controller finds it
    // while setting up the options.
    restartLog("\t<dtpDynamicConfig name=\"typeaheadSearchLimit\" value=\"20\" />\n");
    // Attribute search is the mode in which the template option is visible; compare the preceding
    // test, where it is hidden.
    dtpTypeaheadSearchModel::instance().fAttributeSearch = true;
    bool checkedStructure = false, checkedTemplate = false, templateShown = false;
    run(kSearchRsrc, [&](IControlView* dialog) {
        checkedStructure = checked(dialog, 0xa7b34);
        checkedTemplate = checked(dialog, 0xa7b2f);
        templateShown = shown(dialog, 0xa7b2f);
        cancel(dialog);
    });
    EXPECT_TRUE(checkedStructure);
    EXPECT_TRUE(checkedTemplate);
    EXPECT_TRUE(templateShown);
}

// ---- invalid transformations ----

TEST_F(DialogTest, InvalidTransformationSelectionFollowsTheListedItems)
{
    using Item = inTOVAUIITDialogController::Item;
    // Given out of order on purpose. The list is sorted by attribute and then by the second text,
    // compared as characters, so "T10" comes before "T9" because '1' sorts before '9'.
    inTOVAUIITDialogController::setItems({{L"ATTR-2", L"T1"}, {L"ATTR-1", L"T9"}, {L"ATTR-1", L"T10"}});
    ASSERT_EQ(inTOVAUIITDialogController::getItemCount(), 3);
    EXPECT_EQ(inTOVAUIITDialogController::getItem(0), (Item{L"ATTR-1", L"T10"}));
    EXPECT_EQ(inTOVAUIITDialogController::getItem(2), (Item{L"ATTR-2", L"T1"}));
    // Index 3 is one past the end and -1 lies before the start; both give an empty item instead of
    // failing.
    EXPECT_EQ(inTOVAUIITDialogController::getItem(3), Item());
    EXPECT_EQ(inTOVAUIITDialogController::getItem(-1), Item());
    // The selection is static and may still hold items from earlier use, so it is emptied before
    // the steps that are checked.
    inTOVAUIITDialogController::clearSelection();
    inTOVAUIITDialogController::selectAllItems();
    // Removes the T9 item from the three selected ones. Selecting index 7 next adds nothing, as no
    // such item is listed, which leaves the items at 0 and 2.
    inTOVAUIITDialogController::deselectItem(1);
    inTOVAUIITDialogController::selectItem(7);
    EXPECT_EQ(inTOVAUIITDialogController::getSelection(),
              (std::set<Item>{{L"ATTR-1", L"T10"}, {L"ATTR-2", L"T1"}}));
    EXPECT_FALSE(inTOVAUIITDialogController::isItemSelected(1));
    EXPECT_FALSE(inTOVAUIITDialogController::isItemSelected(3));
    // The hooks work on the same static selection, so what they clear or fill is visible through
    // the controller.
    inTOVAUIHostHooks hooks;
    hooks.clearITSelection();
    EXPECT_TRUE(inTOVAUIITDialogController::getSelection().empty());
    hooks.selectAllITItems();
    EXPECT_EQ(inTOVAUIITDialogController::getSelection().size(), 3u);
}

// ---- save to the server ----

TEST_F(DialogTest, SaveRefusesAMaximumBelowItsMinimumAndAcceptsEqualOnes)
{
    struct Case {
        double minWidth, maxWidth, minHeight, maxHeight;
        uint32_t focus;
    };
    // One range is wrong at a time, so the focus tells which check refused: a width of 10 to 9
    // points at the maximum width, a height of 6 to 5 at the maximum height.
    const Case cases[] = {
        {10, 9, 5, 6, 0xa7b2d},
        {10, 10, 6, 5, 0xa7b2f},
        {10, 10, 6, 6, 0},
    };
    for (const Case& c : cases) {
        fPlatform.fAlerts.clear();
        // The choice is kept statically; without the reset, one made earlier could hide that a
        // refused dialog had stored nothing.
        dtpSaveDocToDBWidgetSupport::reset();
        bool open = false;
        uint32_t focused = 0;
        run(3240, [&](IControlView* dialog) {
            setNumber(dialog, 0xa7b2c, c.minWidth);
            setNumber(dialog, 0xa7b2d, c.maxWidth);
            setNumber(dialog, 0xa7b2e, c.minHeight);
            setNumber(dialog, 0xa7b2f, c.maxHeight);
            ok(dialog);
            open = isOpen(dialog);
            focused = focus(dialog);
        });
        EXPECT_EQ(open, c.focus != 0);
        if (c.focus) {
            EXPECT_EQ(focused, c.focus);
            // The test registers no translation for this message, so the alert is recognised by
            // its string key.
            EXPECT_EQ(alerts(), std::vector<std::wstring>{L"0xa7b00kinTOVADoc2DBInvalidRangeKey"});
            EXPECT_FALSE(dtpSaveDocToDBWidgetSupport::isChoiceMade());
        } else {
            EXPECT_TRUE(dtpSaveDocToDBWidgetSupport::isChoiceMade());
            // Reads back the accepted case, whose maximum height of 6 equals its minimum.
            EXPECT_DOUBLE_EQ(dtpSaveDocToDBWidgetSupport::documentDataCopy().fMaxHeight, 6);
            EXPECT_TRUE(dtpSaveDocToDBWidgetSupport::documentDataCopy().fTemplateSizesSet);
        }
    }
}

// ---- choose ----

TEST_F(DialogTest, ChooseKeepsOKDisabledWithoutAChoosableSelectionAndCancelClearsTheChoice)
{
    inTOVAUIHostHooks hooks;
    // Starts as true, so the check fails if the dialog never opened as well as if OK was enabled.
    bool okEnabled = true;
    queue(4320, [&](IControlView* dialog) {
        okEnabled = enabled(dialog, 0x602);
        cancel(dialog);
    });
    // The hook opens the dialog itself, which is why the callback above was queued and not run
    // directly. Cancelling must leave the chosen flag off.
    hooks.chooseContextVersion();
    EXPECT_FALSE(okEnabled);
    EXPECT_FALSE(hooks.getPlanChosenFlag());
    dtpPagePlanState plan;
    plan.fPlanID = L"PP-1";
    // No callback is queued for this call. It must report no change and leave the plan's ID as it
    // was.
    EXPECT_FALSE(hooks.choosePlan(dtpTOVAObjectRef(L"PUB-1", L"Publication"), plan));
    EXPECT_EQ(plan.fPlanID, L"PP-1");
}

}  // namespace
}  // namespace dialogtest

namespace dialogtest {
namespace {

// A publication with two planned pages, already loaded in the view's model.
class ChoosePlanTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // The panel's model is shared, so it is emptied before it is filled here and again in
        // TearDown.
        dtpPublicationTreeModel& model = dtpPublicationTreeModel::panelModel();
        model.clear();
        model.setRootNode(1);
        model.getNodeValue(dtpIntPath()).fExpanded = true;
        // Stores one node under its path of child indices. Parents go in before their children,
        // and the count given must match what follows: one publication below the root, two pages
        // below that, none below a page.
        auto node = [&](const dtpIntPath& path, const wchar_t* id, const wchar_t* type, const wchar_t* name,
                        int32_t children) {
            dtpPublicationNodeData data(dtpTOVAObjectRef(id, type), name, type, 0, dtpObjectDetail(), children);
            data.fExpanded = true;
            model.storeNode(path, data);
        };
        node({0}, L"PUB-1", L"Publication", L"Spring", 2);
        node({0, 0}, L"PP-1", L"Planned Page", L"Page 1", 0);
        node({0, 1}, L"PP-2", L"Planned Page", L"Page 2", 0);
        // The answer to a path lookup for PUB-1, each step written as ID, type and name; it leads
        // from the group down to the publication.
        logic().fPaths[L"PUB-1"] = {makePath({L"G:Publication Group:All", L"PUB-1:Publication:Spring"})};
    }
    void TearDown() override
    {
        dtpPublicationTreeModel::panelModel().clear();
        DialogTest::TearDown();
    }
    // The tree's node at a path of child indices.
    static NodeID nodeAt(IControlView* tree, const dtpIntPath& path)
    {
        InterfacePtr<ITreeViewHierarchyAdapter> adapter(tree, kTreeViewHierarchyAdapterIID);
        // Walks down from the root one index per level: {0, 1} goes to the root's first child and
        // then to that node's second child, here the page PP-2. An empty path gives the root.
        NodeID node = adapter ? adapter->GetRootNode() : NodeID();
        for (size_t level = 0; level < path.size(); ++level)
            node = adapter->GetNthChild(node, path[level]);
        return node;
    }
};

TEST_F(ChoosePlanTest, OnlyAPlannedPageMayBeChosenAndAChangedPlanIsReported)
{
    inTOVAUIHostHooks hooks;
    dtpPagePlanState plan;
    // The plan starts on the first page, so choosing PP-2 is a real change.
    plan.fPlanID = L"PP-1";
    bool enabledOnPublication = true, enabledOnPage = false;
    queue(4320, [&](IControlView* dialog) {
        IControlView* tree = widget(dialog, 0xa7bd1);
        // Read before the test selects a node, so this is the state of OK as the dialog opens.
        enabledOnPublication = enabled(dialog, 0x602);
        InterfacePtr<ITreeViewController> controller(tree, kTreeViewControllerIID);
        controller->Select(nodeAt(tree, {0, 1}));
        enabledOnPage = enabled(dialog, 0x602);
        ok(dialog);
    });
    EXPECT_TRUE(hooks.choosePlan(dtpTOVAObjectRef(L"PUB-1", L"Publication"), plan));
    EXPECT_FALSE(enabledOnPublication);
    EXPECT_TRUE(enabledOnPage);
    EXPECT_TRUE(hooks.getPlanChosenFlag());
    EXPECT_EQ(plan.fPlanID, L"PP-2");
    // The path begins at the publication; the group "All" above it is left out.
    EXPECT_EQ(plan.fPlanPath, L"Spring/Page 2");
    EXPECT_EQ(plan.fState, dtpPagePlanState::kUser);

    // The same plan again is no change.
    queue(4320, [&](IControlView* dialog) {
        // The plan still holds PP-2 from the first dialog, and the same page is selected again.
        IControlView* tree = widget(dialog, 0xa7bd1);
        InterfacePtr<ITreeViewController> controller(tree, kTreeViewControllerIID);
        controller->Select(nodeAt(tree, {0, 1}));
        ok(dialog);
    });
    // The two answers differ on purpose: the return value says whether the plan changed, the flag
    // whether the dialog was confirmed. Confirming the same page therefore gives false and a set
    // flag.
    EXPECT_FALSE(hooks.choosePlan(dtpTOVAObjectRef(L"PUB-1", L"Publication"), plan));
    EXPECT_TRUE(hooks.getPlanChosenFlag());
}

}  // namespace
}  // namespace dialogtest
