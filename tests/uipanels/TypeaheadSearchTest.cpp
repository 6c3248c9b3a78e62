// The type-ahead search dialog's searching: when a text may be searched,
// the result order and rows, the OK button, and the path area.
#include "tests/uipanels/PanelsTestKit.h"

#include "host/FactoryList.h"
#include "host/Session.h"
#include "host/ui/Dialogs.h"
#include "host/ui/Resources.h"
#include "host/ui/UITest.h"
#include "host/ui/WidgetData.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/server/dtpObjectRetrievalRecords.h"
#include "ui/indesign/dialogs/dtpTypeaheadSearchModel.h"
#include "ui/indesign/trees/inTOVAStructureTreeView.h"
#include "ui/indesign/trees/inTOVATreeViewUtils.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/indesign/trees/inTOVAUIRowIcons.h"
#include "ui/indesign/dialogs/inTOVAUITypeaheadSearchDialogObserver.h"

using namespace host;
using namespace inTOVATypeahead;

namespace {

// Checks the type-ahead search at three depths: static rules called directly, the shared
// dtpTypeaheadSearchModel on its own, and the real dialog worked by typing and clicking. Typing in
// the dialog sends searches whose matches land in the model's fResults, and the trees show them
// from there. The model is a singleton that outlives a test, so the fixture replaces its content
// before and after each one. The length limits come from the log's configuration, so a test that
// needs other limits restarts the log with them. params builds a query that is bound to a parent
// object only when asked.
dtpTypeAheadParams params(const std::wstring& text, bool below, bool product = true)
{
    dtpTypeAheadParams p;
    p.fSearchString = text;
    p.fResultLimit = 20;
    p.fProduct = product;
    if (below)
        p.fSearchUnder = dtpTOVAObjectRef(L"CL-ROOT", L"Classification");
    return p;
}

class TypeaheadSearch : public panelstest::PanelsTest {
protected:
    void SetUp() override
    {
        PanelsTest::SetUp();
        // With a limit configured the dialog keeps the layout's kind boxes
        // (without one it opens with every box clear). The entry is the
        // least text length searched, so 1 searches from the first letter.
        restartLogWith(config("typeaheadSearchLimit", "1"));
        loginToBase();
        dtpTypeaheadSearchModel& model = dtpTypeaheadSearchModel::instance();
        // Assigning through the reference resets the singleton in place, so no results, paths or
        // choices are left from an earlier test. The attribute switch has to be set after it, or
        // the assignment would overwrite it.
        model = dtpTypeaheadSearchModel();
        model.fAttributeSearch = false;
    }
    void TearDown() override
    {
        // Tests that never open the dialog leave fDialog null. One still open is closed before the
        // model behind it is reset.
        if (fDialog && fDialog->IsOpen())
            fDialog->Close();
        // Gives up the reference before the base class takes the session's parts down.
        fDialog = InterfacePtr<IDialog>();
        dtpTypeaheadSearchModel::instance() = dtpTypeaheadSearchModel();
        PanelsTest::TearDown();
    }
    IControlView* openDialog()
    {
        InterfacePtr<IDialogMgr> dialogs(GetExecutionContextSession(), kDialogMgrIID);
        // Modeless, so that Open returns and the test can go on to type and click.
        fDialog.reset(dialogs->CreateNewDialog({0xa7b00, inTOVATypeahead::kDialogRsrc}, IDialog::kModeless));
        if (!fDialog)
            return nullptr;
        fDialog->Open();
        InterfacePtr<IControlView> view(fDialog.get(), kControlViewIID);
        // The pointer returned holds no reference of its own, and the local one ends here. It
        // stays usable because fDialog keeps the dialog alive until TearDown.
        return view.get();
    }
    void restartLogWith(const std::string& entries)
    {
        // The running log has to go before a new one can start with other entries. The certificate
        // entry is added on each restart, because the new log gets just the entries passed here.
        dtpLogAccess::reset();
        startLog("", entries + config("extraCAFile", sCertificates->caFile()));
    }
    static bool okEnabled(IControlView* dialog) { return find(dialog, kOKButtonWidgetID.value)->IsEnabled(); }

    InterfacePtr<IDialog> fDialog;
};

TEST_F(TypeaheadSearch, TheLeastTextLengthAndItsSettings)
{
    struct Case {
        const char* name;
        std::string entries;
        dtpTypeAheadParams query;
        bool runnable;
    };
    // Without entries a global search runs from one character and a search below an object from
    // three. The two limits do not mix: with a below limit of 0 and a global limit of 1, "Dr" has
    // two characters and is still refused, as 3 stays in force. The value " +2x" counts as 2: the
    // blank and the sign are accepted and reading stops at the x. In the last case the text is
    // long enough, but no kind is chosen.
    const Case cases[] = {
        {"global, one character", "", params(L"D", false), true},
        {"global, nothing typed", "", params(L"", false), false},
        {"below, two characters", "", params(L"Dr", true), false},
        {"below, three characters", "", params(L"Dri", true), true},
        {"below limit 0 keeps 3, the global limit unread", config("typeaheadSearchBelowLimit", "0") +
                                                               config("typeaheadSearchLimit", "1"),
         params(L"Dr", true), false},
        {"below limit 2", config("typeaheadSearchBelowLimit", "2"), params(L"Dr", true), true},
        {"global limit 4", config("typeaheadSearchLimit", "4"), params(L"Dri", false), false},
        {"global limit with blanks and sign", config("typeaheadSearchLimit", " +2x"), params(L"Dr", false), true},
        {"no kind", "", params(L"Drill", false, false), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A restart per case keeps one case's limits from reaching the next.
        restartLogWith(c.entries);
        EXPECT_EQ(inTOVAUITypeaheadSearchDialogObserver::isSearchRunnable(c.query), c.runnable);
    }
    // A filter by user type can take the place of a kind: every kind params can set is off here,
    // yet the query may run. One letter is enough because the loop's last case left the log
    // without limit entries.
    dtpTypeAheadParams typed = params(L"", false, false);
    typed.fFilterObjectTypeIDs = {L"UT-PRODUCT"};
    typed.fSearchString = L"x";
    EXPECT_TRUE(inTOVAUITypeaheadSearchDialogObserver::isSearchRunnable(typed));
}

TEST_F(TypeaheadSearch, ResultsAreOrderedByCharacterCodes)
{
    dtpTypeaheadSearchModel& model = dtpTypeaheadSearchModel::instance();
    // Added out of order, with capitals and small letters mixed, so an unsorted list or one sorted
    // without regard to case would fail.
    for (const wchar_t* name : {L"b", L"B", L"a", L"ab", L"A"})
        model.fResults.push_back(dtpTypeAheadMatch({}, name, L""));
    model.sortResults();
    std::vector<std::wstring> names;
    for (const dtpTypeAheadMatch& match : model.fResults)
        names.push_back(match.fName);
    // Capitals have the lower codes (A is 65, a is 97), so B comes before a. A text that is the
    // beginning of another comes first: a before ab.
    EXPECT_EQ(names, std::vector<std::wstring>({L"A", L"B", L"a", L"ab", L"b"}));
    // The result is exactly 1, not just some positive number.
    EXPECT_EQ(dtpTypeaheadSearchModel::compareText(L"ab", L"a"), 1);
    EXPECT_EQ(dtpTypeaheadSearchModel::compareText(L"a", L"a"), 0);
}

TEST_F(TypeaheadSearch, IconNamesOfMatches)
{
    struct Case {
        const wchar_t* objectType;
        const wchar_t* userType;
        const wchar_t* icon;
    };
    // Mostly the object type decides, but a user type can win over it, as the price template does
    // over Product. A user type without an icon of its own is handed back unchanged as the name,
    // and an empty one gives an empty name.
    const Case cases[] = {
        {L"Version", L"orvik.normalattribute", L"Version.gif"},
        {L"Actual Page", L"UT-PAGE", L"FlatPlannerPage.gif"},
        {L"Attribute", L"orvik.normalattribute", L"Attribute.gif"},
        {L"", L"referencetype.asset", L"AssetReference.gif"},
        {L"DTPDocument", L"Quark Document", L"PublicationDocument.gif"},
        {L"Product", L"orvik.PriceTemplate.InDesign", L"ProductTemplate.png"},
        {L"Product", L"UT-GADGET", L"UT-GADGET"},
        {L"Product", L"", L""},
        {L"", L"Actual Page", L"Actual Page"},  // a page is known by its object type only
    };
    for (const Case& c : cases)
        EXPECT_EQ(inTOVAUIRowIcons::forMatch(c.objectType, c.userType), c.icon) << c.userType;
    // The structure tree knows the attribute kinds by their user types only,
    // and an actual page by its user type too.
    EXPECT_EQ(inTOVAUIRowIcons::forStructureNode(L"Attribute", L"orvik.normalattribute"), L"orvik.normalattribute");
    EXPECT_EQ(inTOVAUIRowIcons::forStructureNode(L"Page", L"Actual Page"), L"FlatPlannerPage.gif");
}

// The result tree's root and rows have their own tree type; the adaptor's
// generic node has the dialog trees' common one, so it is not the root.
TEST_F(TypeaheadSearch, TheResultTreesGenericNodeIsNotItsRoot)
{
    IControlView* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // Put straight into the model, with no search behind it. The adapter is then asked directly,
    // so nothing depends on rows having been drawn.
    dtpTypeaheadSearchModel::instance().fResults.push_back(dtpTypeAheadMatch({}, L"one", L""));
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(find(dialog, kResultTreeWidget), kTreeViewHierarchyAdapterIID);
    ASSERT_TRUE(adapter);
    const NodeID root = adapter->GetRootNode();
    const NodeID generic = adapter->GetGenericNodeID();
    EXPECT_FALSE(root == generic);
    const NodeID row = adapter->GetNthChild(root, 0);
    // The first result is the node with path {0} in the result tree's own type. Going down from
    // the root and back up must meet at the same node.
    EXPECT_TRUE(row == inTOVAUIIntNodeID::create(inTOVATypeahead::kResultTreeType, dtpIntPath{0}));
    EXPECT_TRUE(adapter->GetParentNode(row) == root);
}

TEST_F(TypeaheadSearch, TypingSearchesAndOneResultEnablesOK)
{
    IControlView* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    IControlView* results = find(dialog, kResultTreeWidget);
    ASSERT_TRUE(UIEvents::Type(dialog, WidgetID(kSearchTextWidget), "drill"));
    // Five letters, five requests: the text is searched after each key, which needs the limit of 1
    // set by the fixture.
    EXPECT_EQ(requests("obj:typeAheadSearch"), 5);
    const std::string shown = rows(results);
    EXPECT_NE(shown.find("\"Cordless drill CD-18(P-DRILL)\""), std::string::npos) << shown;
    EXPECT_NE(shown.find("\"Drill bit set, 10 pieces(P-BITS)\""), std::string::npos) << shown;
    // With several matches and no row chosen, OK has nothing definite to confirm.
    EXPECT_FALSE(okEnabled(dialog));
    // The letters are added to the text already there, making "drill bit". That leaves a single
    // match, which enables OK without a click on its row.
    ASSERT_TRUE(UIEvents::Type(dialog, WidgetID(kSearchTextWidget), " bit"));
    ASSERT_EQ(dtpTypeaheadSearchModel::instance().fResults.size(), 1u);
    EXPECT_TRUE(okEnabled(dialog));
}

TEST_F(TypeaheadSearch, AllKindsOffEmptiesTheResultsWithoutARequest)
{
    IControlView* dialog = openDialog();
    ASSERT_TRUE(UIEvents::Type(dialog, WidgetID(kSearchTextWidget), "Drill"));
    ASSERT_FALSE(dtpTypeaheadSearchModel::instance().fResults.empty());
    // Taken after typing, so that only requests caused by the boxes would raise the count.
    const int searches = requests("obj:typeAheadSearch");
    const uint32_t boxes[] = {kProductBox,        kAssetBox,     kClassificationBox, kEntityBox,    kPublishingBox,
                              kAttributeGroupBox, kAttributeBox, kReferenceBox,      kTableTypeBox, kCommercialBox};
    for (uint32_t box : boxes) {
        InterfacePtr<ITriStateControlData> state(find(dialog, box), kTriStateControlDataIID);
        // The last argument tells observers about the change, and it is true for the last box
        // alone. Nine boxes are cleared silently, so the dialog reacts once, when no kind is left.
        // If each one notified, the kinds still ticked would be searched again and the count below
        // would rise. The commercial box must therefore stay last in the array.
        state->SetState(ITriStateControlData::kUnselected, true, box == kCommercialBox);
    }
    EXPECT_TRUE(dtpTypeaheadSearchModel::instance().fResults.empty());
    EXPECT_EQ(requests("obj:typeAheadSearch"), searches);
    EXPECT_EQ(rows(find(dialog, kResultTreeWidget)), "");
}

TEST_F(TypeaheadSearch, ShowingThePathsGrowsTheDialogOnce)
{
    IControlView* dialog = openDialog();
    ASSERT_TRUE(UIEvents::Type(dialog, WidgetID(kSearchTextWidget), "Cordless"));
    IControlView* growing = find(dialog, kGrowingPanel);
    // A copy of the value before any change; the later frames are measured against it.
    const PMReal bottom = growing->GetFrame().bottom;
    InterfacePtr<ITriStateControlData> box(find(dialog, kShowPathsBox), kTriStateControlDataIID);
    box->SetState(ITriStateControlData::kSelected, true, true);
    EXPECT_EQ(growing->GetFrame().bottom, bottom + 205);
    EXPECT_TRUE(find(dialog, kPathTreeWidget)->IsVisible());
    // "Cordless" has found one object, and that object has one path.
    EXPECT_EQ(dtpTypeaheadSearchModel::instance().fPaths.size(), 1u);
    // Already open: no second growth.
    InterfacePtr<IObserver> observer(fDialog.get(), IObserver::kDefaultIID);
    // The dialog's default observer is the class under test. The cast gives access to its own
    // method, so the growth can be asked for a second time while the box stays ticked.
    auto* own = dynamic_cast<inTOVAUITypeaheadSearchDialogObserver*>(observer.get());
    ASSERT_NE(own, nullptr);
    own->adjustDialogToShowPaths(true);
    EXPECT_EQ(growing->GetFrame().bottom, bottom + 205);
    box->SetState(ITriStateControlData::kUnselected, true, true);
    // Shrinking takes away exactly what was added, so opening and closing again does not creep.
    EXPECT_EQ(growing->GetFrame().bottom, bottom);
    EXPECT_FALSE(find(dialog, kPathTreeWidget)->IsVisible());
}

// The structure panel's search button: the dialog searches objects from the
// whole structure, and the path the user confirms is revealed in the tree.
TEST_F(TypeaheadSearch, ThePanelsSearchRevealsTheConfirmedPath)
{
    IControlView* panel = showPanel(inTOVAStructureTree::kPanelWidget);
    ASSERT_NE(panel, nullptr);
    dtpTypeaheadSearchModel& model = dtpTypeaheadSearchModel::instance();
    // Set to values the panel's button must replace. If it left them, the checks after the click
    // would still find an attribute search below CL-ROOT.
    model.fAttributeSearch = true;
    model.fSearchBelow = dtpTOVAObjectRef(L"CL-ROOT", L"Classification");
    bool searched = false;
    // Queued before the click because the dialog is worked while ClickWidget runs. The lambda
    // writes to a local by reference, which is still in scope then.
    DialogQueue::QueueDriver(inTOVATypeahead::kDialogRsrc, [&searched](IDialog* dialog) {
        InterfacePtr<IControlView> view(dialog, kControlViewIID);
        searched = UIEvents::Type(view.get(), WidgetID(kSearchTextWidget), "Cordless");
        InterfacePtr<ITriStateControlData> box(find(view.get(), kShowPathsBox), kTriStateControlDataIID);
        // The path tree has rows only once this box is ticked, so it must come before the
        // selection.
        box->SetState(ITriStateControlData::kSelected, true, true);
        InterfacePtr<ITreeViewController> paths(find(view.get(), kPathTreeWidget), kTreeViewControllerIID);
        // Picks the first path, {0}, and notifies, so that the dialog takes it as the chosen one
        // before OK is clicked.
        paths->Select(inTOVAUIIntNodeID::create(4821, dtpIntPath{0}), true, true);
        UIEvents::ClickWidget(view.get(), kOKButtonWidgetID);
    });
    ASSERT_TRUE(UIEvents::ClickWidget(panel, WidgetID(inTOVAStructureTree::kSearchButtonWidget)));
    // Shows that the driver really ran and could type; otherwise the checks below would say
    // nothing about the dialog.
    EXPECT_TRUE(searched);
    // The panel searched objects from the top, whatever the model held.
    EXPECT_FALSE(model.fAttributeSearch);
    EXPECT_TRUE(model.fSearchBelow.fObjectID.empty());
    EXPECT_EQ(model.fChosenMatch.fName, L"Cordless drill CD-18");
    // An empty path would make the comparison of the ends below pass whatever the tree shows.
    ASSERT_FALSE(model.fChosenPath.empty());
    std::vector<dtpTOVAObjectRef> revealed;
    inTOVATreeViewUtils::getSelectedObjectPath(revealed);
    // The selected node's path from the tree's root ends with the path
    // confirmed, object by object.
    std::vector<std::wstring> shown, confirmed;
    for (const dtpTOVAObjectRef& object : revealed)
        shown.push_back(object.fObjectID);
    for (const dtpObjectDetail& detail : model.fChosenPath)
        confirmed.push_back(detail.fObjectRef.fObjectID);
    // Keeps shown.end() - confirmed.size() inside the vector. With four objects shown and three
    // confirmed, the last three are compared and the first may be anything.
    ASSERT_GE(shown.size(), confirmed.size());
    EXPECT_EQ(std::vector<std::wstring>(shown.end() - confirmed.size(), shown.end()), confirmed);
    EXPECT_EQ(shown.back(), L"P-DRILL");
}

}  // namespace
