// The delegating event handler and its subclasses: what reaches the
// delegate, the panel tree row's context menu, and closing a dialog by a
// double click.
#include "tests/uiwidgets/WidgetTestKit.h"

#include "host/ui/Actions.h"
#include "host/ui/Events.h"
#include "host/ui/TreeView.h"
#include "host/ui/UITest.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"

#include <cstdio>
#include <functional>

using namespace host;
using namespace widgettest;

namespace {

using EventHandlers = WidgetTest;

// Matches the "0x%x" form the close test's driver writes, for example 255 as "0xff". Eight digits,
// the prefix and the terminator need 11 characters, so 16 are enough.
std::string hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(value));
    return text;
}

// Sends one event per case straight to the handler and compares its answer and the delegate's
// record. The left button stays with the subclass, most others get the delegate's answer, and four
// are answered false without asking it.
TEST_F(EventHandlers, ASubclassKeepsItsOwnEventsAndTheDelegateAnswersTheRest)
{
    IControlView* view = panel();
    InterfacePtr<IEventHandler> handler(find(view, kDelegateButtonID), kEventHandlerIID);
    ASSERT_TRUE(handler);
    IEvent event;
    struct Case {
        const char* name;
        std::function<bool()> send;
        bool answer;
        const char* heard;  // what the delegate heard; "" nothing
    };
    const Case cases[] = {
        {"own left button", [&] { return handler->LButtonDn(&event); }, true, "own LButtonDn"},
        {"double click, delegate says yes", [&] { return handler->ButtonDblClk(&event); }, true,
         "delegate ButtonDblClk"},
        {"right button", [&] { return handler->RButtonDn(&event); }, false, "delegate RButtonDn"},
        {"key down", [&] { return handler->KeyDown(&event); }, true, "delegate KeyDown"},
        {"mouse exit", [&] { return handler->MouseExit(&event); }, false, ""},
        {"tablet", [&] { return handler->TabletEvent(&event); }, false, ""},
        {"gesture", [&] { return handler->GestureEvent(&event); }, false, ""},
        {"multi-touch", [&] { return handler->MultiTouchEvent(&event); }, false, ""},
        {"key focus", [&] { return handler->CanHaveKeyFocus(); }, true, "delegate CanHaveKeyFocus"},
        {"tab focus", [&] { return handler->WantsTabKeyFocus(); }, false, "delegate WantsTabKeyFocus"},
        {"give up focus", [&] { return handler->WillingToGiveUpKeyFocus(); }, false,
         "delegate WillingToGiveUpKeyFocus"},
    };
    for (const Case& c : cases) {
        calls().clear();
        delegateAnswers().clear();
        // MouseExit and TabletEvent are set to yes although their cases expect false, which shows
        // that the delegate is not asked. RButtonDn is left unset, so its false is the delegate's
        // own answer passed on.
        for (const char* op : {"ButtonDblClk", "KeyDown", "CanHaveKeyFocus", "MouseExit", "TabletEvent"})
            delegateAnswers()[op] = true;
        EXPECT_EQ(c.send(), c.answer) << c.name;
        // Takes the last call. The limit of one call below makes sure it is also the only one.
        const std::string heard = calls().empty() ? "" : calls().back();
        EXPECT_EQ(heard, c.heard) << c.name;
        EXPECT_LE(calls().size(), 1u) << c.name;
    }
    // A real double click on the button reaches the delegate through the host.
    calls().clear();
    // The delegate now says no, since this part checks only that the event arrives exactly once.
    delegateAnswers()["ButtonDblClk"] = false;
    UIEvents::DoubleClickWidget(view, WidgetID(kDelegateButtonID));
    EXPECT_EQ(count("delegate ButtonDblClk"), 1);
}

// Runs the same right click on a panel with a menu and on one without. The row's own handling must
// happen in both, the popup only in the first.
TEST_F(EventHandlers, ARightClickOnAPanelTreeRowPopsThePanelMenuAfterTheRowsOwnHandling)
{
    for (uint32_t panelID : {kPanelID, kNoMenuPanelID}) {
        SCOPED_TRACE(panelID);
        calls().clear();
        MenuLog::Clear();
        IControlView* view = panel(panelID);
        IControlView* tree = find(view, panelID == kPanelID ? kTreeID : kNoMenuTreeID);
        // Loads the tree from its root so that node {1} has a row to look up.
        InterfacePtr<ITreeViewMgr>(tree, kTreeViewMgrIID)->ChangeRoot(true);
        IControlView* row = UIEvents::RowOfNode(tree, inTOVAUIIntNodeID::create(kPanelTreeType, dtpIntPath{1}));
        ASSERT_NE(row, nullptr);
        InterfacePtr<IEventHandler> handler(row, kEventHandlerIID);
        IEvent event;
        event.type = IEvent::kRButtonDn;
        // The menu must pop up at exactly this point, which the check on the popup's position
        // compares.
        event.where = {40, 230};
        EXPECT_TRUE(handler->RButtonDn(&event));
        EXPECT_EQ(count("delegate RButtonDn"), 1);
        if (panelID == kPanelID) {
            ASSERT_EQ(MenuLog::Popups().size(), 1u);
            EXPECT_EQ(MenuLog::Popups()[0].menuPath, kPanelMenu);
            EXPECT_EQ(MenuLog::Popups()[0].where, (PMPoint{40, 230}));
        } else {
            EXPECT_TRUE(MenuLog::Popups().empty());
        }
    }
    // Through the host: a right click on the row itself.
    MenuLog::Clear();
    IControlView* view = panel(kPanelID);
    // The point is fixed, so it has to keep lying on a tree row if the test panel's layout
    // changes.
    EXPECT_TRUE(UIEvents::RightClick(view, {60, 190}));
    EXPECT_EQ(MenuLog::Popups().size(), 1u);
}

TEST_F(EventHandlers, ADoubleClickClosesTheDialogAsOKOnlyWhenItValidates)
{
    InterfacePtr<IDialogMgr> dialogs(GetExecutionContextSession(), kDialogMgrIID);
    ASSERT_TRUE(dialogs);
    struct Case {
        // A widget ID makes validation fail and select that widget, while 0 lets the dialog
        // validate.
        uint32_t refuseWith;
        const char* outcome;
        std::vector<std::string> heard;
    };
    // The host's double click is a press, a release and the double click.
    const std::string clicked = "delegate LButtonDn", released = "delegate LButtonUp", twice = "delegate ButtonDblClk";
    // When refused, the double click validates but applies nothing, the driver finds the dialog
    // still open, and the dialog then ends as cancelled. When accepted, apply receives the
    // double-clicked list's ID before the driver sees the dialog closed.
    const Case cases[] = {
        {kCloseOtherID, "Cancel",
         {clicked, released, twice, "validate", "still open, selected " + hex(kCloseOtherID), "cancelled"}},
        {0, "OK", {clicked, released, twice, "validate", "apply " + hex(kCloseListID), "closed"}},
    };
    for (const Case& c : cases) {
        calls().clear();
        DialogLog::Clear();
        // A global read during validation. The last case leaves it at 0, so later dialogs
        // validate.
        gRefuseWith = c.refuseWith;
        DialogQueue::QueueDriver(kCloseDialogRsrc, [](IDialog* dialog) {
            InterfacePtr<IControlView> window(dialog, kControlViewIID);
            UIEvents::DoubleClickWidget(window.get(), WidgetID(kCloseListID));
            InterfacePtr<IDialogController> controller(dialog, kDialogControllerIID);
            // The driver runs inside Open(), so this tells whether the double click itself has
            // already closed the dialog.
            if (dialog->IsOpen()) {
                char line[64];
                std::snprintf(line, sizeof line, "still open, selected 0x%x",
                              static_cast<unsigned>(controller->GetSelectedWidget().value));
                calls().push_back(line);
            } else {
                calls().push_back("closed");
            }
        });
        InterfacePtr<IDialog> dialog(dialogs->CreateNewDialog({kPlugIn, kCloseDialogRsrc}, IDialog::kModal));
        ASSERT_TRUE(dialog);
        // Modal, so it returns after the driver has finished and the dialog is gone. The list of
        // calls is complete only then.
        dialog->Open();
        EXPECT_EQ(calls(), c.heard);
        // Exactly one record means that the dialog was closed once, not by both the double click
        // and the end of the driver.
        ASSERT_EQ(DialogLog::Records().size(), 1u);
        EXPECT_EQ(DialogLog::Records()[0].outcome, c.outcome);
    }
    // Outside a dialog the handler answers false and does nothing else.
    calls().clear();
    InterfacePtr<IEventHandler> outside(find(panel(), kOutsideDblClickID), kEventHandlerIID);
    IEvent event;
    EXPECT_FALSE(outside->ButtonDblClk(&event));
    EXPECT_TRUE(calls().empty());
    // Finding no dialog around the widget must not raise an assert either, and the log is printed
    // if it does.
    EXPECT_EQ(outLog().find("software assert"), std::string::npos) << outLog();
}

}  // namespace
