// The IT dialog's select-all box: unticked at every opening, ticking
// selects every item and rebuilds the list, unticking empties the
// selection.
#include "tests/uipanels/PanelsTestKit.h"

#include "host/FactoryList.h"
#include "host/Session.h"
#include "host/ui/Dialogs.h"
#include "host/ui/UITest.h"
#include "host/ui/WidgetData.h"
#include "ui/indesign/dialogs/inTOVAUIITDialogObserver.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"

using namespace host;
using namespace inTOVAIT;

namespace {

// Keeps the two selection hooks in call order, so the test compares the whole sequence and not
// just how often each was called.
class RecordingHooks : public inTOVAUIHostHooks {
public:
    void selectAllITItems() override { fCalls.push_back("select all"); }
    void clearITSelection() override { fCalls.push_back("clear"); }
    std::vector<std::string> fCalls;
};

// Adds nothing to CDialogController, so what a test sees of the box cannot come from this
// controller's own code.
class StandInITController : public CDialogController {
public:
    using CDialogController::CDialogController;
};

class ITDialog : public panelstest::PanelsTest {
protected:
    void SetUp() override
    {
        FactoryList::instance().add(ImplementationID(0xa7b95), "StandInITController",
                                    [](Boss* boss) -> IPMUnknown* { return new StandInITController(boss); });
        PanelsTest::SetUp();
        installHooks(fHooks);
    }
    // A member, so the calls of both openings collect in one list that can still be read once the
    // dialogs are closed.
    RecordingHooks fHooks;
};

TEST_F(ITDialog, TheBoxOpensUntickedAndSelectsAllOrNothing)
{
    std::vector<std::string> opened;
    // Collects through a reference to opened, which therefore has to outlive each driver that runs
    // this lambda.
    const auto work = [&opened](IDialog* dialog) {
        InterfacePtr<IControlView> view(dialog, kControlViewIID);
        IControlView* box = find(view.get(), kSelectAllBox);
        InterfacePtr<ITriStateControlData> state(box, kTriStateControlDataIID);
        // The state has to be read before the click below; read after it, the list would show the
        // result of the click and not how the box opened.
        opened.push_back(state->GetState() == ITriStateControlData::kUnselected ? "unticked" : "ticked");
        UIEvents::ClickWidget(view.get(), WidgetID(kSelectAllBox));
    };
    // The driver is queued before the dialog is shown, since showDialog is expected to return with
    // the driver's clicks already done.
    queueDriver(inTOVAIT::kDialogRsrc, work);
    inTOVAUIUtils::showDialog(inTOVAIT::kDialogRsrc, true);
    EXPECT_EQ(fHooks.fCalls, std::vector<std::string>({"select all"}));
    // The box was left ticked; the next opening starts unticked again.
    queueDriver(inTOVAIT::kDialogRsrc, [&work](IDialog* dialog) {
        work(dialog);
        InterfacePtr<IControlView> view(dialog, kControlViewIID);
        UIEvents::ClickWidget(view.get(), WidgetID(kSelectAllBox));
    });
    inTOVAUIUtils::showDialog(inTOVAIT::kDialogRsrc, true);
    EXPECT_EQ(opened, std::vector<std::string>({"unticked", "unticked"}));
    // The list runs on over both openings: the first click gives "select all", the second
    // opening's first click "select all" again, and its extra click on the ticked box "clear".
    EXPECT_EQ(fHooks.fCalls, std::vector<std::string>({"select all", "select all", "clear"}));
}

}  // namespace
