// The publication view's tree rows, its variant drop-down, the panel's
// action states and the mounting actions against documents of the
// stand-in host with the logic plug-in's objects.
#include "tests/uipubview/PubViewTestKit.h"

#include "host/Alerts.h"
#include "host/Layout.h"
#include "host/ui/Actions.h"
#include "host/ui/TreeView.h"
#include "host/ui/LayoutView.h"
#include "host/ui/UITest.h"
#include "host/ui/WidgetData.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "ui/indesign/panels/IinTOVAPlannedPageData.h"
#include "ui/indesign/panels/inTOVAPublicationViewPanelActionComponent.h"
#include "ui/indesign/panels/inTOVAPublicationViewUtils.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"
#include "ui/models/dtpTOVAPlannedPageData.h"

#include <gtest/gtest.h>

using namespace host;
using namespace pubviewtest;
using namespace inTOVAPublicationViewAction;

namespace {

constexpr const char* kPopupMenu = "0xa7b00kinTOVAUIPublicationViewPopupMenuNameKey";

// Keeps one action component per test, made on first use, and drives it directly:
// UpdateActionStates() for the states and DoAction() for the work. The active context is queried
// anew for each call, so a document opened or a selection made in between is taken into account.
class PublicationViewTest : public PubViewTest {
protected:
    // The states the panel's component gives the listed actions now.
    std::vector<int16_t> states(const std::vector<uint32_t>& actions)
    {
        // Each action enters the list as enabled, so a 0 in the result was set by the component.
        // The result keeps the order of the actions asked for: 0 is disabled, 1 enabled, and 3
        // enabled and ticked (1 + 2).
        IActionStateList list;
        for (uint32_t action : actions)
            list.AddAction(ActionID(action), kEnabledAction, PMString());
        InterfacePtr<IActiveContext> context(GetExecutionContextSession(), kActiveContextIID);
        component().UpdateActionStates(context.get(), &list, PMPoint(), nullptr);
        std::vector<int16_t> result;
        for (int i = 0; i < list.Length(); ++i)
            result.push_back(list.GetNthActionState(i));
        return result;
    }
    void perform(uint32_t action)
    {
        InterfacePtr<IActiveContext> context(GetExecutionContextSession(), kActiveContextIID);
        component().DoAction(context.get(), ActionID(action), PMPoint(), nullptr);
    }
    inTOVAPublicationViewPanelActionComponent& component()
    {
        if (!fComponent)
            fComponent.reset(static_cast<IActionComponent*>(
                CreateObject(ClassID(0xa7d67), kActionComponentIID)));
        return *static_cast<inTOVAPublicationViewPanelActionComponent*>(fComponent.get());
    }
    std::map<int32_t, std::wstring> pageToPlan(IDataBase* db)
    {
        // Keys are page numbers counted from 1. Without the command interface the map is empty,
        // which a test sees as a document with no plan mounted.
        InterfacePtr<IinTOVALogicDocCmd> command(LayoutUtils::GetDocument(db), IinTOVALogicDocCmd::kDefaultIID);
        return command ? command->getPageToPlanMap() : std::map<int32_t, std::wstring>();
    }
    void TearDown() override
    {
        // Releases the component before the base fixture is taken down.
        fComponent.reset();
        PubViewTest::TearDown();
    }
    InterfacePtr<IActionComponent> fComponent;
};

void setShowIDs(bool on)
{
    // Reads the whole holder, changes the one flag and writes it back, so the other settings keep
    // their values.
    dtpTOVAAppDataHolder app = getTOVAAppDataHolder();
    app.fShowIDsAfterNames = on;
    setTOVAAppDataHolder(app);
}

TEST_F(PublicationViewTest, RowsShowNamesIDsAndThePlanStatus)
{
    dtpObjectDetail seven = plannedPage(L"PL-7", L"7");
    seven.fPagePlan.fPlanStatus = L"ready";
    fillTree({seven, plannedPage(L"PL-8", L"8")});
    selectPage(0);
    setShowIDs(true);
    // The rows were built before the setting changed, so the tree is asked to build them again
    // before it is dumped.
    InterfacePtr<ITreeViewMgr>(widget(kTreeID), kTreeViewMgrIID)->ChangeRoot(false);
    const std::string shown = dump();
    EXPECT_NE(shown.find("\"Pages [S-1]\""), std::string::npos) << shown;
    // A row is the name, the ID in brackets while IDs are shown, then the plan status after a
    // dash. PL-8 has no plan status set, so its text ends at the bracket.
    EXPECT_NE(shown.find("\"7 [PL-7] - ready\""), std::string::npos) << shown;
    EXPECT_NE(shown.find("\"8 [PL-8]\""), std::string::npos) << shown;
    setShowIDs(false);
    InterfacePtr<ITreeViewMgr>(widget(kTreeID), kTreeViewMgrIID)->ChangeRoot(false);
    EXPECT_NE(dump().find("\"7 - ready\""), std::string::npos) << dump();
    // The selection reads back as the planned page, and its parent as the section.
    EXPECT_EQ(inTOVAPublicationViewUtils::getSelectedPlannedPage().fObjectRef.fObjectID, L"PL-7");
    EXPECT_EQ(inTOVAPublicationViewUtils::getSelectionParent().fObjectID, L"S-1");
}

TEST_F(PublicationViewTest, AVariantPlanListsItsVariantsThoseOutsideTheDocumentDisabled)
{
    dtpObjectDetail page = plannedPage(L"PL-7", L"2");
    page.fPagePlan.fUseMarkets = true;
    auto variant = [](const std::wstring& name, const std::wstring& context, bool isDefault) {
        dtpPlanVariant v;
        v.fName = name;
        v.fVersionObjectID = L"V-" + name;
        v.fContextID = dtpContextID(context);
        v.fIsDefault = isDefault;
        return v;
    };
    // Asia and Japan share the context CTX-AS and differ in fIsDefault, while Europe has a context
    // of its own. That makes Japan the variant listed indented below Asia.
    page.fPagePlan.fPlanVariants = {variant(L"Europe", L"CTX-EU", true), variant(L"Asia", L"CTX-AS", true),
                                    variant(L"Japan", L"CTX-AS", false)};
    page.fPagePlan.fCells = {cell(L"A", 0, 0, 50, 50, L"P-1")};
    IDataBase* db = openDocument({1, 2});
    // Index 1 is page 2, the page the plan is named after. Just the Europe variant is placed,
    // which is what leaves Asia and Japan disabled below.
    uicoretest::placeFromPlan(db, 1, L"PL-7", {L"Europe"});
    fillTree({page, plannedPage(L"PL-8", L"3")});
    panel();
    selectPage(0);
    InterfacePtr<IStringListControlData> items(widget(kDropDownID), kStringListControlDataIID);
    InterfacePtr<IDropDownListController> list(widget(kDropDownID), kDropDownListControllerIID);
    ASSERT_TRUE(items && list);
    EXPECT_TRUE(widget(kDropDownID)->IsVisible());
    std::vector<std::string> shown;
    std::vector<bool> enabled;
    for (int i = 0; i < items->Length(); ++i) {
        shown.push_back(items->GetString(i).GetUTF8String());
        enabled.push_back(list->IsItemEnabled(i));
    }
    // The entries are the blank one, Europe, Asia and Japan. The blank entry stays enabled, so the
    // enabled list reads true, true, false, false.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], " ");
    EXPECT_EQ(shown[3].substr(0, 2), "  ");
    EXPECT_NE(shown[3].find("Japan"), std::string::npos);
    EXPECT_EQ(enabled, (std::vector<bool>{true, true, false, false}));
    // A plan without variants hides the choice and shows every layer's cells.
    selectPage(1);
    EXPECT_FALSE(widget(kDropDownID)->IsVisible());
}

TEST_F(PublicationViewTest, ActionStatesFollowSelectionDocumentAndCells)
{
    const std::vector<uint32_t> actions = {kMountPlannedPage, kUnmountPlannedPage, kRemountCells,  kMountCells,
                                           kUnmountCells,     kDisplayMode0,       kImportNotes,   kSaveTemplateAsDocument,
                                           kMountAnotherVariant};
    // Mode 0 is set here because the app data decides which display mode is ticked; with it
    // kDisplayMode0 gives 3 in each list below.
    dtpTOVAAppDataHolder app = getTOVAAppDataHolder();
    app.fPageView = 0;
    setTOVAAppDataHolder(app);
    // No selection, no document: only the display modes and nothing else.
    EXPECT_EQ(states(actions), (std::vector<int16_t>{0, 0, 0, 0, 0, 3, 0, 0, 0}));

    dtpObjectDetail page = plannedPage(L"PL-7", L"2");
    page.fPagePlan.fCells = {cell(L"A", 0, 0, 50, 50, L"P-1"), cell(L"B", 60, 0, 110, 50, L"P-2")};
    fillTree({page});
    selectPage(0);
    IDataBase* db = openDocument({1, 2});
    // Selected, not mounted.
    EXPECT_EQ(states(actions), (std::vector<int16_t>{1, 0, 0, 0, 0, 3, 1, 1, 0}));

    uicoretest::placeFromPlan(db, 1, L"PL-7");
    InterfacePtr<IinTOVAPlannedPageData> data(widget(kPlannedPageID), IinTOVAPlannedPageData::kDefaultIID);
    // The widget gets the page with its two cells before anything is chosen, since cells are then
    // selected by index: 0 is A and 1 is B.
    data->setPlannedPage(page);
    // Mounted, no cell chosen.
    EXPECT_EQ(states(actions), (std::vector<int16_t>{0, 1, 0, 0, 0, 3, 1, 1, 0}));
    data->getPageData().selectOnly(0);
    // One planned cell that nothing holds: mount it.
    EXPECT_EQ(states(actions), (std::vector<int16_t>{0, 1, 0, 1, 0, 3, 1, 1, 0}));
    // Adds cell 1 to the chosen cell 0, where selectOnly() would replace it. With two cells the
    // third value, remount, becomes 1 and the fourth, mount, goes back to 0.
    data->getPageData().toggleSelection(1);
    // Two cells: remount only.
    EXPECT_EQ(states(actions), (std::vector<int16_t>{0, 1, 1, 0, 0, 3, 1, 1, 0}));
}

TEST_F(PublicationViewTest, AVariantPlanWithoutAChosenVariantDisablesTheCellActions)
{
    dtpObjectDetail page = uicoretest::variantPlan(L"PL-7", {L"Europe", L"France"});
    page.fName = L"2";
    page.fStatus = L"OK";
    page.fPagePlan.fCells = {cell(L"A", 0, 0, 50, 50, L"P-1")};
    fillTree({page});
    selectPage(0);
    IDataBase* db = openDocument({1, 2});
    // The plan is placed without naming a variant. A cell is chosen as well, so the three zeros
    // below come from the missing variant and not from an empty cell selection.
    uicoretest::placeFromPlan(db, 1, L"PL-7");
    InterfacePtr<IinTOVAPlannedPageData> data(widget(kPlannedPageID), IinTOVAPlannedPageData::kDefaultIID);
    data->setPlannedPage(page);
    data->getPageData().selectOnly(0);
    const std::vector<uint32_t> actions = {kRemountCells, kMountCells, kUnmountCells, kMountAnotherVariant};
    EXPECT_EQ(states(actions), (std::vector<int16_t>{0, 0, 0, 1}));
}

TEST_F(PublicationViewTest, MountingOnAnOccupiedPageAsksAndEmptiesOnlyThatPage)
{
    // One row of the table: whether to mount on the current page or on the plan's own, the answer
    // to the alert (1 is OK, 2 is Cancel) and the page map expected afterwards.
    struct Case {
        const char* name;
        bool onCurrentPage;
        int answer;
        std::map<int32_t, std::wstring> after;
    };
    // Page 7 holds another plan, page 3 a third; the plan itself is on page 4.
    const Case cases[] = {
        {"own page, OK", false, 1, {{3, L"PL-3"}, {4, L"PL-7"}}},
        {"own page, Cancel", false, 2, {{3, L"PL-3"}, {4, L"PL-7"}, {7, L"PL-X"}}},
        {"current page 3, OK", true, 1, {{4, L"PL-7"}, {7, L"PL-X"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fillTree({plannedPage(L"PL-7", L"7")});
        selectPage(0);
        IDataBase* db = openDocument({1, 2, 2, 2, 1});
        // placeFromPlan() counts pages from 0 and the page map from 1: index 3 is page 4, 6 is
        // page 7 and 2 is page 3.
        uicoretest::placeFromPlan(db, 3, L"PL-7");
        uicoretest::placeFromPlan(db, 6, L"PL-X");
        uicoretest::placeFromPlan(db, 2, L"PL-3");
        if (c.onCurrentPage) {
            InterfacePtr<IActiveContext> context(GetExecutionContextSession(), kActiveContextIID);
            // This takes the page number as the map has it, so 3 is the page holding PL-3.
            inTOVAUIUtils::scrollToPage(context.get(), 3);
        }
        AlertLog::Clear();
        // The answer must be queued before the action runs, since the alert comes up inside
        // perform(). The log is emptied first so that the count of one belongs to this case.
        AlertLog::QueueAnswer(c.answer);
        perform(c.onCurrentPage ? kMountOnCurrentPage : kMountPlannedPage);
        ASSERT_EQ(AlertLog::Records().size(), 1u);
        EXPECT_NE(AlertLog::Records().front().text.find("AlreadyMounted"), std::string::npos);
        // With OK on the plan's own page 7, PL-X leaves and the plans on pages 3 and 4 stay. With
        // OK on the current page 3, PL-3 leaves instead. Cancel keeps all three entries.
        EXPECT_EQ(pageToPlan(db), c.after);
        // Each case opens its own document, so this one is closed before the next starts.
        Session::Get()->CloseWindow(db);
    }
}

TEST_F(PublicationViewTest, ADisplayModeIsStoredAndRelaysThePagesArea)
{
    panel();
    IControlView* area = widget(kPagesAreaID);
    // The count is taken after the panel is shown, so an invalidation caused by showing it is not
    // credited to the action.
    const int before = area->GetInvalidationCount();
    // The mode is the distance from kDisplayMode0, so this action stores 3 in fPageView.
    perform(kDisplayMode0 + 3);
    EXPECT_EQ(getTOVAAppDataHolder().fPageView, 3);
    EXPECT_GT(area->GetInvalidationCount(), before);
    // The starting value of the scroll setting is not assumed. It is read, and the expected state
    // is 3 when it is on and 1 when it is off, then the reverse after the toggle.
    const bool scroll = getTOVAAppDataHolder().fPageViewScroll;
    EXPECT_EQ(states({kDisplayMode0, kDisplayMode0 + 3, kScrollToPlan}),
              (std::vector<int16_t>{1, 3, int16_t(scroll ? 3 : 1)}));
    perform(kScrollToPlan);
    EXPECT_EQ(getTOVAAppDataHolder().fPageViewScroll, !scroll);
    EXPECT_EQ(states({kScrollToPlan}), (std::vector<int16_t>{int16_t(scroll ? 1 : 3)}));
}

TEST_F(PublicationViewTest, TheDynamicMenuAddsTheVariantItemsOnce)
{
    panel();
    // Dumping twice shows whether filling the dynamic menu again adds duplicates: a second set of
    // items would make the two texts differ.
    const std::string first = UIMenus::Dump(kPopupMenu);
    const std::string second = UIMenus::Dump(kPopupMenu);
    EXPECT_EQ(first, second);
    size_t at = 0;
    const char* expected[] = {"1.8 0xa7b62", "1.81 0xa7b63", "1.82 0xa7b64", "1.83 0xa7b65", "1.84 0xa7b66"};
    for (const char* line : expected) {
        // Each search starts at the previous hit, so the items must also appear in this order.
        const size_t found = first.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << first;
        at = found;
    }
    InterfacePtr<IActionManager> actions(GetExecutionContextSession(), kActionManagerIID);
    EXPECT_TRUE(actions->IsValidAction(ActionID(kMountAnotherVariant)));
}

}  // namespace
