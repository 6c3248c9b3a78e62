// Menus follow their components' states; dynamic menus add their items once;
// pop-ups are recorded and take a queued choice.
#include "ToolkitFixture.h"

#include "host/FactoryList.h"
#include "host/HostIDs.h"
#include "host/ui/LayoutView.h"

#include <string>

using namespace host;

namespace {

// Static tables at file scope tie action IDs to a component class and to menu paths, and the tests
// read the outcome back through text dumps and choices. TestComponent derives action states from
// gFlag and counts performed actions in gDone; TestDynamicMenu adds two more actions when its menu
// is rebuilt and hands them to the component on its own boss. The tests hold no pointer to these
// objects, so the file-level variables are the only link, and SetUp must reset them before each
// test.
constexpr ClassID kTestComponentBoss{0xb1100};
constexpr ClassID kTestDynamicMenuBoss{0xb1101};
// kDynA and kDynB are absent from the static tables below; only RebuildMenu adds them.
constexpr std::uint32_t kFirst = 0xb1110, kSecond = 0xb1111, kDynA = 0xb1112, kDynB = 0xb1113;
constexpr const char* kMenu = "Main:&Test";
constexpr const char* kPopup = "TestPanelPopup";

bool gFlag = false;
int gDone = 0;
int gRebuilds = 0;

// Two actions that follow the flag: the first is enabled while it is off,
// the second enabled and ticked (with its own text) while it is on.
class TestComponent : public CActionComponent {
public:
    using CActionComponent::CActionComponent;
    // Matches by action ID, not by list position, because the list differs per menu: the pop-up
    // holds kFirst without kSecond. IDs it doesn't recognise are left untouched.
    void UpdateActionStates(IActiveContext*, IActionStateList* list, PMPoint, IPMUnknown*) override {
        for (int i = 0; i < list->Length(); ++i) {
            if (list->GetNthAction(i) == ActionID(kFirst)) list->SetNthActionState(i, gFlag ? kDisabled_Unselected : kEnabledAction);
            if (list->GetNthAction(i) == ActionID(kSecond)) {
                // The two flags combine into one number, which is the 3 expected in the dump while
                // the flag is on; a plain enabled action shows 1.
                list->SetNthActionState(i, gFlag ? kEnabledAction | kSelectedAction : kDisabled_Unselected);
                if (gFlag) list->SetNthActionName(i, PMString("Second on", PMString::kDontTranslateDuringCall));
            }
        }
    }
    // Ignores which action was chosen, so static and dynamic actions add to the same counter.
    void DoAction(IActiveContext*, ActionID, PMPoint, IPMUnknown*) override { ++gDone; }
};

class TestDynamicMenu : public CPMUnknown<IDynamicMenu> {
public:
    using CPMUnknown::CPMUnknown;
    void RebuildMenu(ActionID, IPMUnknown*) override {
        ++gRebuilds;
        InterfacePtr<IActionManager> actions(GetExecutionContextSession(), kActionManagerIID);
        InterfacePtr<IMenuManager> menus(actions, kMenuManagerIID);
        // Queries this object's own boss, so the dynamic actions are served by the TestComponent
        // registered beside it in sMenuClasses.
        InterfacePtr<IActionComponent> component(this, kActionComponentIID);
        const std::pair<std::uint32_t, PMReal> rows[] = {{kDynA, 1.8}, {kDynB, 1.81}};
        for (const auto& [id, position] : rows) {
            // A rebuild can come repeatedly for the same menu. Action and menu item are added
            // together, so this one check keeps both from being added twice.
            if (actions->IsValidAction(ActionID(id))) continue;
            actions->AddAction(component.get(), ActionID(id), PMString(id == kDynA ? "Dyn A" : "Dyn B"),
                               PMString("KBSCE Other"), 0, 1, PMIID(), 0);
            menus->AddMenuItem(ActionID(id), PMString(kPopup), position, 0, 0);
        }
    }
};

CREATE_PMINTERFACE(TestComponent, 0xb1100);
CREATE_PMINTERFACE(TestDynamicMenu, 0xb1101);
const BossRegistration sMenuClasses[] = {
    {kTestComponentBoss, "kTestComponentBoss", ClassID(), {{kActionComponentIID, ImplementationID(0xb1100)}}},
    {kTestDynamicMenuBoss, "kTestDynamicMenuBoss", ClassID(),
     {{kActionComponentIID, ImplementationID(0xb1100)}, {kDynamicMenuIID, ImplementationID(0xb1101)}}},
};
const ActionRegistration sActions(kTestComponentBoss, {{kFirst, "First", "Test"}, {kSecond, "Second", "Test"}});
// kSecond is listed first but has position 2.0, so the dump's order proves that menus sort by
// position, not by registration.
const MenuRegistration sMenu({{kSecond, kMenu, 2.0}, {kFirst, kMenu, 1.0}, {kFirst, kPopup, 1.0}});
const DynamicMenuRegistration sDynamic(kPopup, kTestDynamicMenuBoss);

class MenusTest : public toolkittest::ToolkitTest {
protected:
    // The variables outlive each fixture: the first test leaves gFlag true, which would change the
    // states the next one sees.
    void SetUp() override {
        ToolkitTest::SetUp();
        gFlag = false;
        gDone = 0;
        gRebuilds = 0;
    }
};

TEST_F(MenusTest, StatesFollowTheComponentAndChoosingDoesTheActionOnce) {
    // Each dump line holds position, action ID, state and name.
    EXPECT_EQ(UIMenus::Dump(kMenu), "1 0xb1110 1 \"First\"\n2 0xb1111 0 \"Second\"\n");
    EXPECT_FALSE(UIMenus::Choose(kMenu, ActionID(kSecond)));  // disabled: not performed
    EXPECT_EQ(gDone, 0);

    gFlag = true;
    EXPECT_EQ(UIMenus::Dump(kMenu), "1 0xb1110 0 \"First\"\n2 0xb1111 3 \"Second on\"\n");
    EXPECT_TRUE(UIMenus::Choose(kMenu, ActionID(kSecond)));
    EXPECT_EQ(gDone, 1);
    EXPECT_FALSE(UIMenus::Choose(kMenu, ActionID(0xb1199)));  // not in the menu
    EXPECT_EQ(gDone, 1);
}

TEST_F(MenusTest, DynamicMenuAddsItsItemsOnTheFirstRebuildOnly) {
    const std::string first = UIMenus::Dump(kPopup);
    EXPECT_EQ(first, "1 0xb1110 1 \"First\"\n1.8 0xb1112 1 \"Dyn A\"\n1.81 0xb1113 1 \"Dyn B\"\n");
    EXPECT_EQ(UIMenus::Dump(kPopup), first);  // rebuilt again, nothing added
    // Each of the two dumps rebuilt the menu once. The count is checked before Choose, so it
    // covers the dumps alone.
    EXPECT_EQ(gRebuilds, 2);
    InterfacePtr<IActionManager> actions(GetExecutionContextSession(), kActionManagerIID);
    EXPECT_EQ(actions->GetActionArea(ActionID(kDynA)).GetUTF8String(), "KBSCE Other");
    EXPECT_TRUE(UIMenus::Choose(kPopup, ActionID(kDynB)));
    EXPECT_EQ(gDone, 1);
}

TEST_F(MenusTest, PopupIsRecordedAndTakesAQueuedChoice) {
    InterfacePtr<IMenuManager> menus(GetExecutionContextSession(), kMenuManagerIID);
    ASSERT_TRUE(menus);
    // With no choice queued, the pop-up is still recorded but performs nothing.
    menus->HandlePopupMenu(PMString(kPopup), PMPoint{12, 34}, nullptr);
    EXPECT_EQ(gDone, 0);
    // Must be queued before the pop-up is shown, since the action is expected to be done when
    // HandlePopupMenu returns.
    MenuLog::QueueChoice(ActionID(kFirst));
    menus->HandlePopupMenu(PMString(kPopup), PMPoint{5, 6}, nullptr);
    EXPECT_EQ(gDone, 1);
    // Asserted, not just expected, because the next lines index the list. Entry 0 is the earlier
    // pop-up, the one without a choice.
    ASSERT_EQ(MenuLog::Popups().size(), 2u);
    EXPECT_EQ(MenuLog::Popups()[0].menuPath, kPopup);
    EXPECT_EQ(MenuLog::Popups()[0].where, (PMPoint{12, 34}));
}

TEST_F(MenusTest, StructureViewActionTogglesTheViewState) {
    InterfacePtr<IActionManager> actions(GetExecutionContextSession(), kActionManagerIID);
    InterfacePtr<IStructureViewUtils> utils(QueryUtils<IStructureViewUtils>());
    ASSERT_TRUE(actions && utils);
    InterfacePtr<IStructureViewState> state(static_cast<IStructureViewState*>(utils->QueryStructureView()));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->GetShownState(), 0);
    EXPECT_TRUE(actions->PerformAction(nullptr, ActionID(kToggleStructureViewActionID)));
    EXPECT_EQ(state->GetShownState(), 1);
    EXPECT_TRUE(actions->PerformAction(nullptr, ActionID(kToggleStructureViewActionID)));
    EXPECT_EQ(state->GetShownState(), 0);
}

TEST_F(MenusTest, ServerModeHasNoMenus) {
    // Set before the query, because the mode decides whether the session hands out a menu manager.
    // Dump then gives an empty string instead of failing.
    Session::Get()->SetServerMode(true);
    InterfacePtr<IMenuManager> menus(GetExecutionContextSession(), kMenuManagerIID);
    EXPECT_FALSE(menus);
    EXPECT_EQ(UIMenus::Dump(kMenu), "");
}

}  // namespace
