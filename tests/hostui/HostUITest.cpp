/*
 * Tests the host's dialogs, panels, trees and widgets through a plug-in that is loaded once and
 * appends a line to a shared list for the calls it receives. The HostUI tests each start a session
 * with that list, the dialog log and the answer queue emptied, act as a user through UIEvents, and
 * then compare the list, the log or the widget state. A modal dialog needs its answer queued
 * before Open, because it has already ended when Open returns. Modeless dialogs and panels stay up
 * and are driven from the test body. The script test at the end runs the host as a separate
 * process and judges it by exit status and output.
 */
#include "TestUIPlugIn.h"

#include "host/HostIDs.h"
#include "host/LayoutCmds.h"
#include "host/PlugInLoader.h"
#include "host/Session.h"
#include "host/ui/Dialogs.h"
#include "host/ui/Events.h"
#include "host/ui/Panels.h"
#include "host/ui/Resources.h"
#include "host/ui/TreeView.h"
#include "host/ui/UITest.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"
#include "tests/support/Process.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace host;
using namespace testui;

namespace {

// Points at the list inside the loaded plug-in, which owns it. It is null until the plug-in has
// been loaded.
std::vector<std::string>* gCalls = nullptr;

// Loads the plug-in on the first call and does nothing afterwards. The loader is set before
// loading is tried, so a failed load is not repeated: gCalls stays null and SetUp stops each later
// test as well.
void loadTestPlugIn() {
    static PlugInLoader* loader = nullptr;  // stays loaded: its classes live in the host's tables
    if (loader) return;
    loader = new PlugInLoader;
    std::string error;
    const LoadedPlugIn* plugIn = loader->load(testsupport::binaryDir() + "/bin/libquillon-hostui-test.so", error);
    ASSERT_NE(plugIn, nullptr) << error;
    // dlsym matches the exact symbol name, so the plug-in has to export the function under this
    // unmangled name.
    auto calls = reinterpret_cast<std::vector<std::string>* (*)()>(dlsym(plugIn->handle, "QuillonTestUICalls"));
    ASSERT_NE(calls, nullptr);
    gCalls = calls();
}

// A file that cannot be opened reads as an empty string, so the comparison fails instead of the
// read.
std::string golden(const std::string& name) {
    std::ifstream file(testsupport::sourceDir() + "/tests/hostui/golden/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
// Keeps the text that differed in the build directory, where it can be compared with the golden
// file.
void keepActual(const std::string& name, const std::string& text) {
    std::ofstream(testsupport::binaryDir() + "/hostui-" + name + ".actual", std::ios::binary) << text;
}

// Runs the PNG checker without a shell and answers what it printed.
std::string checkPNG(const std::string& path, const std::vector<std::string>& checks) {
    std::vector<std::string> args{"python3", testsupport::sourceDir() + "/tests/hostui/check_png.py", path, "320", "260"};
    args.insert(args.end(), checks.begin(), checks.end());
    const std::string log = path + ".log";
    std::string error;
    // A negative result means that the checker could not be run, and the reason is returned in
    // place of its output. Callers compare with "ok\n", so either kind of failure shows its text
    // in the test's message.
    if (testsupport::runProcess(args, log, 60000, error) < 0) return error;
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    // Removed only after it has been read. Its name comes from the picture's path, so two pictures
    // do not share a log.
    std::filesystem::remove(log);
    return text.str();
}

// Looks a widget up by its ID inside a window, a row or any other view with panel data. Null means
// either that the view has no such data or that the ID was not found.
IControlView* widget(IControlView* window, std::uint32_t id) {
    InterfacePtr<IPanelControlData> panel(window, kPanelControlDataIID);
    return panel ? panel->FindWidget(WidgetID(id)) : nullptr;
}

// Counts the row widgets that exist now, not the nodes of the tree: nodes that are collapsed away
// or scrolled out have no row. -1 marks a view that has no rows interface, as 0 is a valid count
// for an empty tree.
int rowCount(IControlView* tree) {
    InterfacePtr<IPanelControlData> rows(tree, kPanelControlDataIID);
    return rows ? rows->Length() : -1;
}

// The row of a tree whose text reads `text`; null when none is on screen.
IControlView* rowWithText(IControlView* tree, const std::string& text) {
    InterfacePtr<IPanelControlData> rows(tree, kPanelControlDataIID);
    // A tree without panel data skips the loop and ends at the null below.
    for (int i = 0; rows && i < rows->Length(); ++i) {
        IControlView* row = rows->GetWidget(i);
        // The text belongs to a child of the row, not to the row itself. Rows without that child
        // are passed over.
        InterfacePtr<ITextControlData> label(widget(row, kRowTextID), kTextControlDataIID);
        if (label && label->GetString().GetUTF8String() == text) return row;
    }
    return nullptr;
}

// In window coordinates, which the UIEvents calls expect. A frame of (10, 180)-(210, 200) gives
// (110, 190).
PMPoint centreOf(const IControlView* view) {
    const PMRect f = WidgetUtils::WindowFrame(view);
    return {(f.left + f.right) / 2, (f.top + f.bottom) / 2};
}

// Compares whole entries, so counting "attach" does not pick up "row attach".
int count(const std::string& call) { return static_cast<int>(std::count(gCalls->begin(), gCalls->end(), call)); }

class HostUI : public ::testing::Test {
protected:
    void SetUp() override {
        loadTestPlugIn();
        // An ASSERT inside loadTestPlugIn leaves only that function, so the result is checked
        // again here before gCalls is used.
        ASSERT_NE(gCalls, nullptr);
        Session::Start();
        // Cleared after the session has started, so that a test sees just the calls it causes
        // itself.
        gCalls->clear();
        DialogLog::Clear();
        // Answers that a test queued but did not use must not reach the dialogs of the next one.
        DialogQueue::Clear();
    }
    void TearDown() override { Session::Stop(); }

    // Gives an empty pointer when there is no dialog manager, as in server mode, so callers can
    // test the result.
    static InterfacePtr<IDialog> newDialog(IDialog::DialogType type = IDialog::kModal) {
        InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), kDialogMgrIID);
        return InterfacePtr<IDialog>(mgr ? mgr->CreateNewDialog({kPlugInID, kDialogRsrc}, type) : nullptr);
    }
    static IControlView* view(IDialog* dialog) {
        InterfacePtr<IControlView> v(dialog, kControlViewIID);
        // The reference held by v ends here, so the caller has to keep the dialog alive while
        // using the view.
        return v.get();  // the dialog holds itself
    }
};

// The whole modal road: a driver selects C, expands B and presses OK.
TEST_F(HostUI, ModalDialogWithDriverRecordsItsCallsAndDumpsTheExpandedTree) {
    std::string dump;
    // The driver runs inside Open below, so the locals it captures by reference still exist when
    // it is called.
    DialogQueue::QueueDriver(kDialogRsrc, [&](IDialog* dialog) {
        IControlView* window = view(dialog);
        IControlView* tree = widget(window, kTreeID);
        // An ASSERT in here ends only the driver. The dialog then closes as Cancel, and the checks
        // after Open fail in their turn.
        ASSERT_EQ(rowCount(tree), 3);
        ASSERT_TRUE(UIEvents::Click(window, centreOf(rowWithText(tree, "C"))));
        // B's expander is looked up through its row, as each row has an expander with the same ID.
        IControlView* expander = widget(rowWithText(tree, "B"), kTreeNodeExpanderWidgetID.value);
        ASSERT_NE(expander, nullptr);
        ASSERT_TRUE(UIEvents::Click(window, centreOf(expander)));
        // Taken before OK is pressed, while the rows still exist.
        dump = UIDump::Dump(window);
        EXPECT_TRUE(UIEvents::ClickWidget(window, kOKButtonWidgetID));
    });
    InterfacePtr<IDialog> dialog = newDialog();
    ASSERT_TRUE(dialog);
    dialog->Open();
    EXPECT_FALSE(dialog->IsOpen());
    // The first three row attaches are A, B and C, made before the dialog's own attach. The two
    // after the selection are B's children. On closing, the dialog detaches first and then all
    // five rows, 3 + 2.
    EXPECT_EQ(*gCalls, (std::vector<std::string>{"row attach", "row attach", "row attach", "attach",
                                                 "selection 0x76b", "row attach", "row attach", "OK press",
                                                 "validate", "apply", "detach", "row detach", "row detach",
                                                 "row detach", "row detach", "row detach"}));
    // The actual text is written only when it differs, so a passing run leaves no file behind.
    if (dump != golden("dialog_expanded.txt")) keepActual("dialog_expanded.txt", dump);
    EXPECT_EQ(dump, golden("dialog_expanded.txt"));
    ASSERT_EQ(DialogLog::Records().size(), 1u);
    EXPECT_EQ(DialogLog::Records()[0].rsrcID, kDialogRsrc);
    EXPECT_EQ(DialogLog::Records()[0].title, "Test dialog");
    EXPECT_EQ(DialogLog::Records()[0].outcome, "OK");
    EXPECT_EQ(DialogLog::Records()[0].endCommands, std::vector<std::string>{"OK"});
}

// Without an answer a modal dialog ends as Cancel; a queued OK or Cancel
// answers it; a refused validation keeps it open on the widget named.
TEST_F(HostUI, ModalDialogsNeverWait) {
    struct Case {
        const char* name;
        std::function<void()> queue;
        const char* outcome;
        // How often the plug-in must record "cancelled" and "apply" in the case. In the table
        // below exactly one of them is 1.
        int cancelled, applied;
    };
    const Case cases[] = {
        {"nothing queued", [] {}, "Cancel", 1, 0},
        {"OK queued", [] { DialogQueue::QueueOK(kDialogRsrc); }, "OK", 0, 1},
        {"Cancel queued", [] { DialogQueue::QueueCancel(kDialogRsrc); }, "Cancel", 1, 0},
        {"driver leaves it open", [] { DialogQueue::QueueDriver(kDialogRsrc, [](IDialog*) {}); }, "Cancel", 1, 0},
        {"driver presses Cancel",
         [] {
             DialogQueue::QueueDriver(kDialogRsrc, [](IDialog* d) {
                 UIEvents::ClickWidget(view(d), kCancelButtonWidgetID);
             });
         },
         "Cancel", 1, 0},
        {"validation refused, then fixed",
         [] {
             DialogQueue::QueueDriver(kDialogRsrc, [](IDialog* d) {
                 IControlView* w = view(d);
                 // With the box checked the validation refuses, so the OK on the next line must
                 // leave the dialog open.
                 UIEvents::ClickWidget(w, WidgetID(kCheckID));
                 UIEvents::ClickWidget(w, kOKButtonWidgetID);
                 EXPECT_TRUE(d->IsOpen());
                 InterfacePtr<IDialogController> controller(d, kDialogControllerIID);
                 // The refusal names the widget at fault, and the dialog has selected it.
                 EXPECT_EQ(controller->GetSelectedWidget(), WidgetID(kCheckID));
                 // A second click clears the box again, and the next OK goes through.
                 UIEvents::ClickWidget(w, WidgetID(kCheckID));
                 UIEvents::ClickWidget(w, kOKButtonWidgetID);
             });
         },
         "OK", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one session, so the list and the log are emptied before each; otherwise
        // the counts would add up.
        gCalls->clear();
        DialogLog::Clear();
        // The answer must be waiting before Open is called, because Open does not return until the
        // dialog has ended.
        c.queue();
        InterfacePtr<IDialog> dialog = newDialog();
        dialog->Open();
        EXPECT_FALSE(dialog->IsOpen());
        EXPECT_EQ(count("cancelled"), c.cancelled);
        EXPECT_EQ(count("apply"), c.applied);
        // Exactly one attach and one detach however the dialog ends, also when a validation was
        // refused on the way.
        EXPECT_EQ(count("attach"), 1);
        EXPECT_EQ(count("detach"), 1);
        ASSERT_EQ(DialogLog::Records().size(), 1u);
        EXPECT_EQ(DialogLog::Records()[0].outcome, c.outcome);
    }
}

TEST_F(HostUI, ServerModeHasNoDialogOrPanelManagerAndModelessDialogsStayOpen) {
    InterfacePtr<IDialog> modeless = newDialog(IDialog::kModeless);
    modeless->Open();
    EXPECT_TRUE(modeless->IsOpen());
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), kDialogMgrIID);
    ASSERT_TRUE(mgr);
    EXPECT_EQ(mgr->GetOpenDialogs().size(), 1u);
    // A modeless dialog is logged while it is still up, with "open" as its outcome. After OK the
    // last record reads "OK".
    EXPECT_EQ(DialogLog::Records().back().outcome, "open");
    UIEvents::ClickWidget(view(modeless.get()), kOKButtonWidgetID);
    EXPECT_FALSE(modeless->IsOpen());
    EXPECT_EQ(DialogLog::Records().back().outcome, "OK");

    // Switching the mode of a running session takes effect on the next query: the managers are
    // gone, and they return when it is switched back.
    Session::Get()->SetServerMode(true);
    EXPECT_FALSE(InterfacePtr<IDialogMgr>(GetExecutionContextSession(), kDialogMgrIID));
    EXPECT_FALSE(InterfacePtr<IPanelMgr>(GetExecutionContextSession(), kPanelMgrIID));
    Session::Get()->SetServerMode(false);
    EXPECT_TRUE(InterfacePtr<IDialogMgr>(GetExecutionContextSession(), kDialogMgrIID));
    SessionOptions server;
    // The same again for a session that starts in server mode instead of being switched to it.
    server.serverMode = true;
    Session::Start(server);
    EXPECT_FALSE(InterfacePtr<IDialogMgr>(GetExecutionContextSession(), kDialogMgrIID));
    // The panel utilities exist in server mode too. They find no panel, as there is no panel
    // manager to show one.
    InterfacePtr<IPanelUtils> utils(QueryUtils<IPanelUtils>());
    ASSERT_TRUE(utils);
    EXPECT_FALSE(InterfacePtr<IPanelControlData>(utils->QueryPanelByWidgetID(WidgetID(kPanelID))));
}

// Observers hear of a change once, with the kind's message and protocol,
// and of an unchanged value or a quiet setter nothing.
class Recorder : public IObserver {
public:
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    // Counting does nothing, because the recorder lives on the test's stack. It must be detached
    // from a subject before it goes out of scope.
    void AddRef() const override {}
    void Release() const override {}
    Boss* GetBoss() const override { return nullptr; }
    void Update(ClassID change, ISubject*, PMIID protocol, void*) override {
        seen.push_back({change.value, protocol.value});
    }
    // One pair of message and protocol for each notice, in the order received.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> seen;
};

TEST_F(HostUI, SettersNotifyOnlyRealChangesWithTheKindsProtocol) {
    InterfacePtr<IDialog> dialog = newDialog(IDialog::kModeless);
    dialog->Open();
    IControlView* w = view(dialog.get());
    InterfacePtr<ITreeNodeData> rowC(rowWithText(widget(w, kTreeID), "C"), kTreeNodeDataIID);
    ASSERT_TRUE(rowC);
    // Taken once from C's row. The cases can go on using the node ID without looking at the row
    // again.
    const NodeID nodeC = rowC->GetNodeID();
    // These helpers query the interface anew on each use, so no case works with a pointer kept
    // from an earlier one.
    auto text = [&] { return InterfacePtr<ITextControlData>(widget(w, kPasswordID), kTextControlDataIID); };
    auto check = [&] { return InterfacePtr<ITriStateControlData>(widget(w, kCheckID), kTriStateControlDataIID); };
    auto list = [&] { return InterfacePtr<IDropDownListController>(widget(w, kDropDownID), kDropDownListControllerIID); };
    auto tree = [&] { return InterfacePtr<ITreeViewController>(widget(w, kTreeID), kTreeViewControllerIID); };
    const PMString secret("secret", PMString::kDontTranslateDuringCall), other("other", PMString::kDontTranslateDuringCall);
    struct Case {
        const char* name;
        std::uint32_t widget;
        PMIID protocol;
        std::function<void()> act;
        // How many notices the action must cause. The message is compared only when this is not
        // zero.
        int notices;
        std::uint32_t message;
    };
    // The cases share one dialog, so their order matters: "check again" needs the box that "check"
    // set, "disabled entry" needs entry 1 to be chosen, and "deselect none" needs the selection
    // emptied just before.
    const Case cases[] = {
        {"same text", kPasswordID, kTextControlDataIID, [&] { text()->SetString(secret); }, 0, 0},
        {"new text", kPasswordID, kTextControlDataIID, [&] { text()->SetString(other); }, 1, 1931},
        {"quiet text", kPasswordID, kTextControlDataIID, [&] { text()->SetString(secret, true, false); }, 0, 0},
        {"clear cleared box", kCheckID, kTriStateControlDataIID, [&] { check()->Deselect(); }, 0, 0},
        {"check", kCheckID, kTriStateControlDataIID, [&] { check()->Select(); }, 1, 0x768},
        {"check again", kCheckID, kTriStateControlDataIID, [&] { check()->Select(); }, 0, 0},
        {"mixed", kCheckID, kTriStateControlDataIID,
         [&] { check()->SetState(ITriStateControlData::kUnknown); }, 1, 0x76A},
        {"same entry", kDropDownID, kStringListControlDataIID, [&] { list()->Select(0); }, 0, 0},
        {"other entry", kDropDownID, kStringListControlDataIID, [&] { list()->Select(1); }, 1, 0x775},
        {"entry past the end", kDropDownID, kStringListControlDataIID, [&] { list()->Select(2); }, 0, 0},
        {"disabled entry", kDropDownID, kStringListControlDataIID,
         [&] {
             // Disabling the entry belongs to the action, so neither this nor the refused choice
             // after it may send a notice.
             list()->EnableItem(0, false);
             list()->Select(0);
         },
         0, 0},
        {"select node", kTreeID, kTreeViewControllerIID, [&] { tree()->Select(nodeC); }, 1, 0x76B},
        {"select it again", kTreeID, kTreeViewControllerIID, [&] { tree()->Select(nodeC); }, 0, 0},
        {"deselect all", kTreeID, kTreeViewControllerIID, [&] { tree()->DeselectAll(); }, 1, 0x76B},
        {"deselect none", kTreeID, kTreeViewControllerIID, [&] { tree()->DeselectAll(); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r;
        InterfacePtr<ISubject> subject(widget(w, c.widget), ISubject::kDefaultIID);
        ASSERT_TRUE(subject);
        subject->AttachObserver(&r, c.protocol);
        // Read before the action, so that a change can be shown to have asked for a redraw as well
        // as sent its notice.
        const int before = widget(w, c.widget)->GetInvalidationCount();
        c.act();
        // Detached before the ASSERT below, which can leave the test and destroy the recorder
        // while the subject still knew it.
        subject->DetachObserver(&r, c.protocol);
        ASSERT_EQ(static_cast<int>(r.seen.size()), c.notices);
        if (c.notices) {
            EXPECT_EQ(r.seen[0], std::make_pair(c.message, c.protocol.value));
            EXPECT_GT(widget(w, c.widget)->GetInvalidationCount(), before);
        }
    }
    // The choices of entry 2 and of the disabled entry 0 were refused, so the text is still that
    // of entry 1.
    EXPECT_EQ(InterfacePtr<ITextControlData>(widget(w, kDropDownID), kTextControlDataIID)->GetString().GetUTF8String(),
              "Two");
    dialog->Close();
}

// Windows still shown when the session ends are closed, their observers
// detached while every object is whole.
TEST_F(HostUI, SessionEndClosesWhatIsShown) {
    InterfacePtr<IDialog> dialog = newDialog(IDialog::kModeless);
    dialog->Open();
    // The test lets go of its references here and below, so that what closes the windows is the
    // end of the session and not a pointer held by the test.
    dialog.reset();
    InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), kPanelMgrIID);
    ASSERT_TRUE(panels->ShowPanel(WidgetID(kPanelID)));
    panels.reset();
    // Three rows from the dialog's tree and one from the panel's, whose root is still collapsed.
    EXPECT_EQ(count("row attach"), 4);
    Session::Stop();
    EXPECT_EQ(count("detach"), 1);
    EXPECT_EQ(count("row detach"), 4);
    // One record for two windows: the dialog is logged, and a panel is not.
    ASSERT_EQ(DialogLog::Records().size(), 1u);
    EXPECT_EQ(DialogLog::Records()[0].outcome, "Cancel");
    // TearDown stops a session, so one is started again for it.
    Session::Start();
}

TEST_F(HostUI, LargeTreeMakesRowsOnlyForTheRowsInView) {
    InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), kPanelMgrIID);
    ASSERT_TRUE(panels);
    ASSERT_TRUE(panels->ShowPanel(WidgetID(kPanelID)));
    InterfacePtr<IControlView> panel(panels->QueryPanelView(WidgetID(kPanelID)));
    IControlView* tree = widget(panel.get(), kBigTreeID);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(rowCount(tree), 1);  // "All", collapsed

    IControlView* all = rowWithText(tree, "All");
    ASSERT_TRUE(UIEvents::Click(panel.get(), centreOf(widget(all, kTreeNodeExpanderWidgetID.value))));
    // The view holds 20 rows: "All" and the items 0 to 18. Item 18 is therefore the last one to
    // have a widget, although the tree has 1000 items.
    EXPECT_EQ(rowCount(tree), 20);
    // The row of "All" was attached when the panel was shown, and it was kept: 1 + 19 = 20
    // attaches in total.
    EXPECT_EQ(count("row attach"), 20);
    EXPECT_NE(rowWithText(tree, "Item 18"), nullptr);
    EXPECT_EQ(rowWithText(tree, "Item 19"), nullptr);

    // Scrolling keeps 20 rows: the ones that leave go, new ones come.
    gCalls->clear();
    // "All" is at position 0 and item n at n + 1, so after moving by 500 the first row is item
    // 499. No row of the first screen is still in view, so all 20 are exchanged.
    ASSERT_TRUE(UIEvents::Scroll(panel.get(), centreOf(tree), 500));
    EXPECT_EQ(rowCount(tree), 20);
    EXPECT_EQ(count("row attach"), 20);
    EXPECT_EQ(count("row detach"), 20);
    EXPECT_NE(rowWithText(tree, "Item 499"), nullptr);
    // Far more than the tree is long, so that the position has to stop at the end.
    ASSERT_TRUE(UIEvents::ScrollWidget(panel.get(), WidgetID(kBigTreeID), 10000));
    InterfacePtr<ITreeViewMgr> mgr(tree, kTreeViewMgrIID);
    // 1000 items and "All" make 1001 rows. The last full screen starts at 981 and shows the items
    // 980 to 999.
    EXPECT_EQ(mgr->GetScrollPosition(), 1001 - 20);
    EXPECT_NE(rowWithText(tree, "Item 999"), nullptr);

    // Back to the top, since the row of "All" is looked up next and exists only while it is in
    // view. The list is cleared after the move, so that the rows exchanged by it are not counted.
    mgr->SetScrollPosition(0);
    gCalls->clear();
    InterfacePtr<ITreeNodeData> allNode(rowWithText(tree, "All"), kTreeNodeDataIID);
    mgr->CollapseNode(allNode->GetNodeID());
    EXPECT_EQ(rowCount(tree), 1);
    // Of the 20 rows just the one of "All" stays, so 19 go.
    EXPECT_EQ(count("row detach"), 19);
    EXPECT_EQ(mgr->GetShownNodes().size(), 1u);
}

TEST_F(HostUI, PanelResizeEndsAtItsConstrainedSize) {
    InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), kPanelMgrIID);
    ASSERT_TRUE(panels->ShowPanel(WidgetID(kPanelID)));
    EXPECT_TRUE(panels->IsPanelShown(WidgetID(kPanelID)));
    InterfacePtr<IControlView> panel(panels->QueryPanelView(WidgetID(kPanelID)));
    // Smaller than the panel allows in both directions. It takes its least size of 207 x 230
    // instead.
    UIEvents::ResizeWindow(panel.get(), 100, 100);
    EXPECT_EQ(panel->GetFrame(), (PMRect{0, 0, 207, 230}));
    // Its Resize laid the tree out: 190 points hold 9 rows.
    IControlView* tree = widget(panel.get(), kBigTreeID);
    EXPECT_EQ(tree->GetFrame(), (PMRect{0, 0, 207, 190}));
    InterfacePtr<ITreeViewMgr> mgr(tree, kTreeViewMgrIID);
    EXPECT_EQ(mgr->GetNumRowsInView(), 9);
    // Above the least size the panel takes exactly what is asked.
    UIEvents::ResizeWindow(panel.get(), 300, 500);
    EXPECT_EQ(panel->GetFrame(), (PMRect{0, 0, 300, 500}));

    InterfacePtr<IPanelUtils> utils(QueryUtils<IPanelUtils>());
    InterfacePtr<IPanelControlData> data(utils->QueryPanelByWidgetID(WidgetID(kPanelID)));
    ASSERT_TRUE(data);
    // Both ways to the panel, by its view and by the panel utilities, lead to the same tree
    // widget.
    EXPECT_EQ(data->FindWidget(WidgetID(kBigTreeID)), tree);
    InterfacePtr<IPanelMenuData> menu(panel, kPanelMenuDataIID);
    EXPECT_EQ(menu->GetMenuPath().GetUTF8String(), "Window:Big panel");
    panels->HidePanel(WidgetID(kPanelID));
    EXPECT_FALSE(panels->IsPanelShown(WidgetID(kPanelID)));
    // An ID that belongs to no panel is answered with false.
    EXPECT_FALSE(panels->ShowPanel(WidgetID(0xdead)));
}

TEST_F(HostUI, PngOfTheDialogShowsBulletsForThePassword) {
    InterfacePtr<IDialog> dialog = newDialog(IDialog::kModeless);
    dialog->Open();
    const std::string path = testing::TempDir() + "hostui-dialog.png";
    std::string error;
    ASSERT_TRUE(UIRender::WritePNG(view(dialog.get()), path, error)) << error;
    // The password field (10, 180)-(210, 200) holds "secret": six bullets
    // at x 16, 24, ... 56 on y 190, light between them and after them.
    std::vector<std::string> checks;
    // The six points are 16, 24, 32, 40, 48 and 56. Each entry gives the expected shade and the
    // pixel to look at.
    for (int i = 0; i < 6; ++i) checks.push_back("dark:" + std::to_string(16 + 8 * i) + ",190");
    // 20 lies between the first two bullets and 70 after the last. A bar drawn across the whole
    // field would fail here, though it would pass the dark points.
    for (const char* c : {"light:20,190", "light:70,190", "red:265,100"}) checks.push_back(c);
    EXPECT_EQ(checkPNG(path, checks), "ok\n");
    dialog->Close();
    std::filesystem::remove(path);
}

TEST_F(HostUI, EventsReachHandlersAndBubble) {
    InterfacePtr<IDialog> dialog = newDialog(IDialog::kModeless);
    dialog->Open();
    IControlView* w = view(dialog.get());
    gCalls->clear();
    // Keys into the password field: one change each; the dump hides the text.
    EXPECT_TRUE(UIEvents::Type(w, WidgetID(kPasswordID), "ab\b"));
    EXPECT_EQ(count("0x78b from 0xb0002"), 3);
    InterfacePtr<ITextControlData> password(widget(w, kPasswordID), kTextControlDataIID);
    EXPECT_EQ(password->GetString().GetUTF8String(), "secreta");
    // The keys go to whatever lies under the point, and (20, 190) is inside the password field.
    // The letter is two bytes in UTF-8 but must arrive as one character.
    EXPECT_TRUE(UIEvents::TypeAt(w, {20, 190}, "é"));
    EXPECT_EQ(password->GetString().GetUTF8String(), "secretaé");
    EXPECT_FALSE(UIEvents::TypeAt(w, {230, 100}, "x"));  // the custom view takes no keys
    EXPECT_NE(UIDump::Dump(w).find("password 0xb0002 [10 180 210 200] shown enabled \"***\""), std::string::npos);
    // The plug-in's own handler takes double clicks; its delegate, the
    // host's button handler, still presses the button.
    gCalls->clear();
    EXPECT_TRUE(UIEvents::DoubleClickWidget(w, WidgetID(kDelegateButtonID)));
    // The whole list is compared: one press of the button from the host's handler and then the
    // plug-in's own entry, with no second press for the second click.
    EXPECT_EQ(*gCalls, (std::vector<std::string>{"0x768 from 0xb0006", "double click"}));
    // A disabled widget takes nothing.
    widget(w, kCheckID)->Disable();
    EXPECT_FALSE(UIEvents::ClickWidget(w, WidgetID(kCheckID)));
    EXPECT_FALSE(InterfacePtr<ITriStateControlData>(widget(w, kCheckID), kTriStateControlDataIID)->IsSelected());
    // Right clicks on a row are nobody's; tips come from the custom view.
    EXPECT_FALSE(UIEvents::RightClick(w, centreOf(rowWithText(widget(w, kTreeID), "A"))));
    // The tip is given the point relative to the view. (225, 75) becoming 5,5 puts the view's
    // corner at (220, 70).
    EXPECT_EQ(UIEvents::TipAt(w, {225, 75}).GetUTF8String(), "tip at 5,5");
    EXPECT_TRUE(UIEvents::TipAt(w, {5, 5}).empty());
    EXPECT_EQ(UIEvents::HitTest(w, {225, 75}), widget(w, kCustomID));
    // A point outside the window hits nothing, not even the window itself.
    EXPECT_EQ(UIEvents::HitTest(w, {400, 5}), nullptr);
    EXPECT_TRUE(UIEvents::ChooseListItem(w, WidgetID(kDropDownID), 1));
    // Choosing an entry as a user does sends the same message as Select on the controller, and
    // sends it once.
    EXPECT_EQ(count("0x775 from 0xb0004"), 1);
    dialog->Close();
}

TEST_F(HostUI, TreeViewManagerExpandsScrollsAndForgets) {
    InterfacePtr<IDialog> dialog = newDialog(IDialog::kModeless);
    dialog->Open();
    IControlView* tree = widget(view(dialog.get()), kTreeID);
    InterfacePtr<ITreeViewMgr> mgr(tree, kTreeViewMgrIID);
    InterfacePtr<ITreeViewController> controller(tree, kTreeViewControllerIID);
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(tree, kTreeViewHierarchyAdapterIID);
    const NodeID root = mgr->GetRootNode();
    // Children count from zero, so 1 is B, the middle one of the three top rows.
    const NodeID b = adapter->GetNthChild(root, 1);
    // With true the nodes below are expanded too: B opens along with the root, and 3 + 2 rows are
    // shown.
    mgr->ExpandNode(root, true);
    EXPECT_TRUE(mgr->IsNodeExpanded(b));
    EXPECT_EQ(rowCount(tree), 5);
    // Rows are indented by the manager's indent and show their expander only with children.
    EXPECT_EQ(widget(rowWithText(tree, "B1"), kRowTextID)->GetFrame().left, 28);
    // The expander of a row without children exists but is hidden, so it can be looked up in each
    // row.
    EXPECT_FALSE(widget(rowWithText(tree, "B1"), kTreeNodeExpanderWidgetID.value)->IsVisible());
    EXPECT_TRUE(widget(rowWithText(tree, "B"), kTreeNodeExpanderWidgetID.value)->IsVisible());
    controller->Select(adapter->GetNthChild(b, 1));
    EXPECT_TRUE(rowWithText(tree, "B2")->IsHilited());
    InterfacePtr<IControlView> rowB2(mgr->QueryWidgetFromNode(adapter->GetNthChild(b, 1)));
    // The manager answers with the row widget already on screen and does not make another for the
    // same node.
    EXPECT_EQ(rowB2.get(), rowWithText(tree, "B2"));
    mgr->ChangeRoot(false);  // keeps expansion and selection
    EXPECT_EQ(rowCount(tree), 5);
    EXPECT_TRUE(controller->IsSelected(adapter->GetNthChild(b, 1)));
    mgr->ChangeRoot(true);  // a new root forgets both
    EXPECT_EQ(rowCount(tree), 3);
    NodeIDList selected;
    controller->GetSelectedItems(selected);
    EXPECT_TRUE(selected.empty());
    mgr->ClearTree();
    EXPECT_EQ(rowCount(tree), 0);
    // After clearing there is not even a root, whereas the ChangeRoot calls above kept one and
    // rebuilt the rows.
    EXPECT_FALSE(mgr->GetRootNode().IsValid());
    dialog->Close();
}

TEST_F(HostUI, WidgetsFromASpecCarryTheirValuesAndStoredState) {
    // Builds the widgets from a description in code, without a resource. The scroll bar is
    // disabled and the check box hidden, so that the dump below has to show both flags.
    WidgetSpec spec{kGenericPanelWidgetBoss, WidgetID(1), {0, 0, 200, 100}, "", true, true, 0, {}, {}, {
        {kNumberEditBoxWidgetBoss, WidgetID(2), {0, 0, 50, 20}, "12.5"},
        {kScrollBarWidgetBoss, WidgetID(3), {180, 0, 200, 100}, "", true, false, 7},
        {kCheckBoxWidgetBoss, WidgetID(4), {0, 30, 80, 50}, "Mixed", false, true, 1},
    }};
    InterfacePtr<IControlView> panel(static_cast<IControlView*>(ViewResources::CreateWidget(spec)));
    ASSERT_TRUE(panel);
    InterfacePtr<ITextValue> number(widget(panel.get(), 2), kTextValueIID);
    // The field's text "12.5" is read as a number. The other way round, 3 is written as "3"
    // without decimals.
    EXPECT_EQ(number->GetTextAsValue(), 12.5);
    number->SetTextFromValue(3);
    EXPECT_EQ(InterfacePtr<ITextControlData>(number, kTextControlDataIID)->GetString().GetUTF8String(), "3");
    // This state empties the text, which is why the dump shows the number field as "".
    number->SetTextControlState(1);
    EXPECT_EQ(InterfacePtr<ITextControlData>(number, kTextControlDataIID)->GetString().GetUTF8String(), "");
    EXPECT_EQ(UIDump::Dump(panel.get()),
              "group 0x1 [0 0 200 100] shown enabled\n"
              "  number 0x2 [0 0 50 20] shown enabled \"\"\n"
              "  scrollbar 0x3 [180 0 200 100] shown disabled 7 in 0..100\n"
              "  checkbox 0x4 [0 30 80 50] hidden enabled [-] \"Mixed\"\n");
    // Children are found to the depth asked.
    InterfacePtr<IPanelControlData> data(panel, kPanelControlDataIID);
    EXPECT_EQ(data->FindWidget(WidgetID(3), 1), widget(panel.get(), 3));
    // The children are one level down, so a search of depth 0 does not reach them.
    EXPECT_EQ(data->FindWidget(WidgetID(3), 0), nullptr);
    // A class nobody defined makes no widget at all.
    spec.children.push_back({ClassID(0xdead), WidgetID(5)});
    // One child that cannot be made fails the whole tree. The caller gets null instead of a panel
    // with a gap.
    EXPECT_EQ(ViewResources::CreateWidget(spec), nullptr);
    EXPECT_EQ(ViewResources::CreateWidget(nullptr, {kPlugInID, 9999}), nullptr);
}

TEST_F(HostUI, StoredStateOfTheResourceReachesPersistentImplementations) {
    InterfacePtr<IDialog> dialog = newDialog(IDialog::kModeless);
    InterfacePtr<ITestTreeOptions> options(widget(view(dialog.get()), kTreeID), ITestTreeOptions::kDefaultIID);
    ASSERT_TRUE(options);
    // Read before the dialog is opened: the stored values are in place as soon as the widgets are
    // created.
    EXPECT_TRUE(options->ShowIcons());
    EXPECT_EQ(options->Label(), "icons");
    // The big tree's resource stores nothing: the defaults stay.
    InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), kPanelMgrIID);
    InterfacePtr<IControlView> panel(panels->QueryPanelView(WidgetID(kPanelID)));
    InterfacePtr<ITestTreeOptions> bigOptions(widget(panel.get(), kBigTreeID), ITestTreeOptions::kDefaultIID);
    ASSERT_TRUE(bigOptions);
    EXPECT_FALSE(bigOptions->ShowIcons());
    // A mode and a title the opener sets before opening reach the dialog.
    InterfacePtr<IWindow> window(dialog, kWindowIID);
    // Set before Open, because the title is logged with the dialog and the controller is asked for
    // it afterwards.
    window->SetTitle(PMString("Another title", PMString::kDontTranslateDuringCall));
    InterfacePtr<IValueData<bool, 4099>> mode(dialog, kDialogBoolDataIID);
    ASSERT_TRUE(mode);
    mode->Set(true);
    dialog->Open();
    EXPECT_EQ(DialogLog::Records().back().title, "Another title");
    InterfacePtr<IDialogController> controller(dialog, kDialogControllerIID);
    EXPECT_EQ(controller->GetName().GetUTF8String(), "Another title");
    dialog->Close();
}

TEST_F(HostUI, SplitterLaysItsPanesOutAtItsPosition) {
    // The value 50 is the splitter's position. The second pane starts at 55, which leaves 5 points
    // for the bar.
    WidgetSpec spec{kSplitterWidgetBoss, WidgetID(1), {0, 0, 100, 200}, "", true, true, 50, {}, {}, {
        {kGenericPanelWidgetBoss, WidgetID(2), {0, 0, 100, 50}},
        {kGenericPanelWidgetBoss, WidgetID(3), {0, 55, 100, 200}},
    }};
    InterfacePtr<IControlView> splitter(static_cast<IControlView*>(ViewResources::CreateWidget(spec)));
    InterfacePtr<ISplitterControlData> data(splitter, kSplitterControlDataIID);
    InterfacePtr<ISplitterController> controller(splitter, kSplitterControllerIID);
    ASSERT_TRUE(data && controller);
    EXPECT_EQ(data->GetValue(), 50);
    controller->SetSplitterPosition(120);
    EXPECT_EQ(data->GetValue(), 120);
    EXPECT_EQ(widget(splitter.get(), 2)->GetFrame(), (PMRect{0, 0, 100, 120}));
    // The bar keeps its 5 points: the first pane ends at 120 and the second starts at 125.
    EXPECT_EQ(widget(splitter.get(), 3)->GetFrame(), (PMRect{0, 125, 100, 200}));
    controller->SetSplitterPosition(900);  // kept inside
    // 900 is cut to the splitter's height of 200.
    EXPECT_EQ(data->GetValue(), 200);
}

}  // namespace

// From a quillon-host script: in server mode there is no dialog manager and
// the call returns at once; in desktop mode, with nothing queued, the dialog
// ends as Cancel and the controller hears of it once.
TEST(HostUIScript, ADialogOpenedFromAScriptNeverWaits) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("hostui-script-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path script = dir / "open.jsx";
    {
        // The inner block closes the file, so the script is complete before the host is started on
        // it.
        std::ofstream out(script);
        out << "app.openTestDialog();\n";
    }
    const std::string bin = testsupport::binaryDir() + "/bin";
    // Runs the host on the script and returns its exit status with what it printed. Error output
    // is dropped so that it cannot mix with the text searched below.
    auto run = [&](const std::string& options) {
        const std::string command = bin + "/quillon-host " + options + " " + bin + "/libquillon-hostui-test.so " +
                                    script.string() + " 2>/dev/null";
        std::string out;
        FILE* pipe = popen(command.c_str(), "r");
        // -1 stands for a host that could not be started, and further down for one that did not
        // exit normally. An exit status is never negative, so it cannot be taken for one.
        if (!pipe) return std::make_pair(-1, out);
        char buffer[4096];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        // Called after the pipe has been read to its end, so the host cannot be held up by output
        // nobody takes.
        const int status = pclose(pipe);
        return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, out);
    };
    // Without an option the host runs in server mode, and the script still ends with status 0.
    const auto server = run("");
    EXPECT_EQ(server.first, 0) << server.second;
    EXPECT_NE(server.second.find("no dialog manager\n"), std::string::npos) << server.second;
    const auto desktop = run("--desktop");
    EXPECT_EQ(desktop.first, 0) << desktop.second;
    // The outcome is followed by the number of times the controller was cancelled. The line break
    // in the search text rules out counts such as 10.
    EXPECT_NE(desktop.second.find("Cancel cancelled 1\n"), std::string::npos) << desktop.second;
    std::filesystem::remove_all(dir);
}
