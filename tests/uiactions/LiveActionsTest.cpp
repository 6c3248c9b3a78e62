// Menu actions against the TOVA test server, with the logic plug-in loaded
// from its library.
#include "tests/support/ui/LiveUISession.h"

#include "host/Session.h"
#include "host/ui/Actions.h"
#include "host/ui/LayoutView.h"

#include <gtest/gtest.h>

using namespace host;

namespace {

constexpr uint32_t kReload = 0x4e;

class LiveActions : public uilivetest::LiveUISessionTest {
protected:
    InterfacePtr<IActiveContext> context() const { return InterfacePtr<IActiveContext>(GetExecutionContextSession()); }
    int16_t stateOf(uint32_t action) const
    {
        InterfacePtr<IActionManager> actions(GetExecutionContextSession());
        IActionStateList list;
        list.AddAction(ActionID(uilivetest::kUIPlugIn + action), kEnabledAction, PMString());
        actions->UpdateActionStates(context().get(), &list, nullptr);
        return list.GetNthActionState(0);
    }
    bool perform(uint32_t action)
    {
        InterfacePtr<IActionManager> actions(GetExecutionContextSession());
        return actions->PerformAction(context().get(), ActionID(uilivetest::kUIPlugIn + action), nullptr);
    }
};

TEST_F(LiveActions, ReloadIsOfferedOnlyWhileConnectedAndLogsInAgain)
{
    EXPECT_EQ(stateOf(kReload), kDisabled_Unselected);
    ASSERT_TRUE(login());
    EXPECT_EQ(stateOf(kReload), kEnabledAction);
    ASSERT_EQ(requests("auth:authenticate"), 1);
    ASSERT_TRUE(perform(kReload));
    EXPECT_EQ(requests("auth:authenticate"), 2);
    EXPECT_EQ(stateOf(kReload), kEnabledAction);
}

}  // namespace
