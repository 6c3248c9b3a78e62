// The wrapper family over a test panel: no-change rules, notifications,
// attach and detach protocols, frames, and revealing tree paths.
#include "tests/uiwidgets/WidgetTestKit.h"

#include "host/Subject.h"
#include "host/ui/TreeView.h"
#include "host/ui/UITest.h"
#include "host/ui/WidgetData.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/widgets/inTOVAWidget.h"
#include "ui/models/dtpIntPath.h"

#include <functional>

using namespace host;
using namespace widgettest;

namespace {

class WidgetWrappers : public WidgetTest {
protected:
    // Updates the panel's observer heard since the last call.
    int notices()
    {
        // Counts the entries that begin with "update " and then empties the whole list, records of
        // other kinds included. Each call therefore reports only what happened since the one
        // before, and a bare call serves to discard earlier notices.
        int n = 0;
        for (const std::string& call : calls())
            n += call.rfind("update ", 0) == 0;
        calls().clear();
        return n;
    }
};

TEST_F(WidgetWrappers, EachNoChangeRuleHoldsAndRealChangesNotifyOnlyWhenAsked)
{
    IControlView* view = panel();
    ASSERT_NE(view, nullptr);
    // Built from the panel's observer, so that attach can connect that observer to each widget and
    // its notices arrive in calls().
    ObserverIPanelControlDataAdaptor adaptor(panelObserver());
    ASSERT_TRUE(adaptor.hasPanelControlData());

    // Each case performs its steps and returns the resulting state as text, so one comparison
    // covers both the value and the number of notices.
    struct Case {
        const char* name;
        std::function<std::string()> run;
        const char* expected;
    };
    inTOVADropDownListWidget list{WidgetID(kDropDownID)};
    inTOVADropDownListWithIDWidget withID{WidgetID(kDropDownWithIDID)};
    inTOVACheckBoxWidget check{WidgetID(kCheckID)};
    inTOVATextWidget text{WidgetID(kTextID)};
    inTOVAWidget plain{WidgetID(kButtonID)};
    for (inTOVAWidget* widget : std::initializer_list<inTOVAWidget*>{&list, &withID, &check, &text})
        widget->attach(adaptor);
    // Only activated, not attached: the frame cases need the control view but no notices from this
    // widget.
    plain.activate(adaptor);
    // The selection is passed as an argument and so is read before notices() empties the list. A
    // result such as "1 notices 1" means entry 1 with one update heard.
    auto state = [&](int32_t selection) { return std::to_string(selection) + " notices " + std::to_string(notices()); };
    // The cases share their widgets and run in this order, each starting from the state the last
    // one left. The second select(1, true) is silent only because the first already chose entry 1.
    // Three entries have the indexes 0 to 2, so select(3) is the first index past the end and
    // gives -1. Insert or move a case only after checking those that follow it.
    const Case cases[] = {
        {"select notifies when asked", [&] { list.select(1, true); return state(list.getSelection()); }, "1 notices 1"},
        {"select of the selected entry", [&] { list.select(1, true); return state(list.getSelection()); }, "1 notices 0"},
        {"select at the length deselects", [&] { list.select(3, false); return state(list.getSelection()); },
         "-1 notices 0"},
        {"select of a disabled entry",
         [&] {
             // Entry 0 is chosen silently first, so the refused selection of the disabled entry 2
             // shows as an unchanged 0 rather than as -1.
             list.select(0, false);
             list.enableItem(2, false, false);
             list.select(2, true);
             return state(list.getSelection());
         },
         "0 notices 0"},
        {"selectString of a listed text", [&] { list.selectString(L"Two", true); return state(list.getSelection()); },
         "1 notices 1"},
        {"selectString of a missing text deselects",
         [&] { list.selectString(L"Four", false); return state(list.getSelection()); }, "-1 notices 0"},
        {"selectID selects the pair's entry",
         [&] {
             // Both entries have the same text, so only the ID can tell them apart; C-2 is the
             // second one, index 1.
             withID.addString(L"Red", L"C-1");
             withID.addString(L"Red", L"C-2");
             // Drops any notices caused by adding the entries, so that only selectID is counted.
             notices();
             withID.selectID(L"C-2", true);
             return state(withID.getSelection()) + " " + std::string(withID.getSelectedID() == L"C-2" ? "C-2" : "?");
         },
         "1 notices 1 C-2"},
        {"selectID of a missing ID keeps the selection",
         [&] { withID.selectID(L"C-9", true); return state(withID.getSelection()); }, "1 notices 0"},
        {"getSelectedID with none is empty",
         [&] {
             withID.deselect(false);
             return state(withID.getSelection()) + " [" + std::string(withID.getSelectedID().empty() ? "" : "?") + "]";
         },
         "-1 notices 0 []"},
        {"setChecked(false) leaves a mixed box mixed",
         [&] {
             // State 1 is the mixed state; the next cases show 2 for checked and 0 for clear.
             // Setting it silently leaves any notice to setChecked alone.
             check.setState(1, false);
             check.setChecked(false, true);
             return state(check.getState());
         },
         "1 notices 0"},
        {"setChecked(true) on a mixed box", [&] { check.setChecked(true, true); return state(check.getState()); },
         "2 notices 1"},
        {"setState(0) clears", [&] { check.setState(0, false); return state(check.getState()); }, "0 notices 0"},
        {"an equal setText tells nothing", [&] { text.setText(L"start", true); return state(0); }, "0 notices 0"},
        {"a new setText tells", [&] { text.setText(L"Grüße", true); return state(text.getText() == L"Grüße"); },
         "1 notices 1"},
        {"a moveToTop under 1e-8",
         [&] {
             // The counter is compared before and after, so the first number in the result is how
             // often the move invalidated the view. A shift of 5e-9 lies under the limit of 1e-8
             // and must cause none.
             const int before = plain.getControlView()->GetInvalidationCount();
             plain.moveToTop(plain.getTop() + 5e-9);
             return state(plain.getControlView()->GetInvalidationCount() - before) + " " +
                    std::to_string(static_cast<int>(plain.getTop())) + (plain.isVisible() ? " shown" : " hidden");
         },
         "0 notices 0 10 shown"},
        {"a moveToTop keeps the size",
         [&] {
             // The button's frame goes from 10 to 30, so it moves to 50 to 70 and keeps its height
             // of 20. The next case builds on this: bottom 80 less top 50 gives 30.
             plain.moveToTop(50);
             return state(static_cast<int32_t>(plain.getHeight())) + " " +
                    std::to_string(static_cast<int>(plain.getTop())) + (plain.isVisible() ? " shown" : " hidden");
         },
         "20 notices 0 50 shown"},
        {"setBottom resizes", [&] { plain.setBottom(80); return state(static_cast<int32_t>(plain.getHeight())); },
         "30 notices 0"},
    };
    // EXPECT lets the remaining cases run after a failure, but they share state, so the first
    // failure reported is the one to look at.
    for (const Case& c : cases)
        EXPECT_EQ(c.run(), c.expected) << c.name;
    for (inTOVAWidget* widget : std::initializer_list<inTOVAWidget*>{&list, &withID, &check, &text})
        widget->detach(adaptor);
}

TEST_F(WidgetWrappers, DetachUsesTheProtocolAttachUsedAndInactiveWrappersAnswerNeutrally)
{
    IControlView* view = panel();
    ObserverIPanelControlDataAdaptor adaptor(panelObserver());
    struct Case {
        inTOVAWidget* widget;
        uint32_t protocol;
    };
    inTOVAButtonWidget button{WidgetID(kButtonID)};
    inTOVACheckBoxWidget check{WidgetID(kCheckID)};
    inTOVATextWidget text{WidgetID(kTextID)};
    inTOVANumberEditWidget number{WidgetID(kNumberID)};
    inTOVAScrollBarWidget scroll{WidgetID(kScrollID)};
    inTOVADropDownListWidget list{WidgetID(kDropDownID)};
    inTOVATreeViewWidget tree{WidgetID(kTreeID)};
    inTOVAWidget deep{WidgetID(kDeepTextID)};
    // Pointers to the base class let one loop check every kind of wrapper against the protocol it
    // should observe. The last widget is the nested text, which must be found below two inner
    // panels.
    const Case cases[] = {{&button, 0x602}, {&check, 0x62B}, {&text, 0x603}, {&number, 0x603},
                          {&scroll, 0x101}, {&list, 0x637},  {&tree, 0x66A}, {&deep, 0x101}};
    for (const Case& c : cases) {
        c.widget->attach(adaptor);
        // Stops the test here if activation failed, since the next lines use the control view.
        ASSERT_TRUE(c.widget->isActive()) << std::hex << c.widget->getWidgetID().value;
        // The subject is fetched while the wrapper is active and held past detach, so the panel
        // side can still be questioned once the wrapper has let go.
        InterfacePtr<ISubject> subject(c.widget->getControlView(), ISubject::kDefaultIID);
        EXPECT_EQ(c.widget->getObservedProtocol(), PMIID(c.protocol));
        EXPECT_TRUE(subject->IsAttached(adaptor.getObserver(), PMIID(c.protocol))) << std::hex << c.protocol;
        c.widget->detach(adaptor);
        // The same protocol as before is asked for again: a detach with another one would leave
        // the observer attached and fail here.
        EXPECT_FALSE(subject->IsAttached(adaptor.getObserver(), PMIID(c.protocol))) << std::hex << c.protocol;
        EXPECT_FALSE(c.widget->isActive());
        EXPECT_FALSE(c.widget->getObservedProtocol().isValid());
    }
    // Inactive: neutral answers, no log line; nothing is changed.
    EXPECT_EQ(text.getText(), L"");
    // The wrapper is detached, so this must not reach the edit box; the last check of the test
    // reads the box to prove it.
    text.setText(L"changed", true);
    EXPECT_EQ(number.getValue(), 0);
    // An inactive list answers 0, not the -1 of an active list with nothing selected, so callers
    // cannot take this 0 for a chosen entry.
    EXPECT_EQ(list.getSelection(), 0);
    EXPECT_FALSE(check.isChecked());
    EXPECT_EQ(deep.getBottom(), 0);
    // Has to come before the two failing activations below, which do write assertions to the log.
    EXPECT_EQ(outLog().find("software assert"), std::string::npos) << outLog();
    // A widget the panel does not have, and a wrong kind.
    inTOVAWidget missing{WidgetID(0xb7999)};
    missing.activate(adaptor);
    EXPECT_FALSE(missing.isActive());
    // The ID exists on the panel but belongs to the edit box. The widget is found, so activation
    // fails on a later check than it did for the missing ID.
    inTOVACheckBoxWidget notABox{WidgetID(kTextID)};
    notABox.activate(adaptor);
    notABox.setChecked(true, true);
    // Each assertion must appear exactly once: this one for the missing widget, the next for the
    // wrong kind.
    EXPECT_EQ(asserts("activate", "fControlView"), 1);
    EXPECT_EQ(asserts("activate", "tscd"), 1);
    // Read from the panel's own data rather than through a wrapper, whose neutral answers would
    // hide a change.
    InterfacePtr<ITextControlData> shown(find(view, kTextID), kTextControlDataIID);
    EXPECT_EQ(shown->GetString().GetUTF8String(), "start");
}

TEST_F(WidgetWrappers, ShowObjectExpandsThePathAndSelectsItsEnd)
{
    IControlView* view = panel();
    IControlView* treeView = find(view, kTreeID);
    ASSERT_NE(treeView, nullptr);
    // Built from the view instead of the observer, as this test reads the tree and needs no
    // notices.
    IControlViewIPanelControlDataAdaptor adaptor(view);
    inTOVATreeViewWidget tree{WidgetID(kTreeID)};
    tree.activate(adaptor);
    tree.changeRoot(true);
    tree.showObject(dtpIntPath{2}, false, true);
    // In the dump "-" marks a closed node with children, "+" an open one, "." a node without
    // children and "*" the selected one. The path [2] is a top node, so nothing has to open and
    // three rows remain.
    EXPECT_EQ(UIDump::Dump(treeView),
              "treeview 0xb7108 [10 180 270 400] shown enabled rows 3 top 0\n"
              "  - \"Node 0\"\n"
              "  . \"Node 1\"\n"
              "  . \"Node 2\" *\n");
    // Reaching [0, 1, 2] takes opening [0] and then [0, 1], which makes 3 + 2 + 3 = 8 rows. The
    // selection must also leave Node 2, hence the single star.
    tree.showObject(dtpIntPath{0, 1, 2}, false, true);
    EXPECT_EQ(UIDump::Dump(treeView),
              "treeview 0xb7108 [10 180 270 400] shown enabled rows 8 top 0\n"
              "  + \"Node 0\"\n"
              "    . \"Node 0, 0\"\n"
              "    + \"Node 0, 1\"\n"
              "      . \"Node 0, 1, 0 of a name longer than its row\"\n"
              "      . \"Node 0, 1, 1 of a name longer than its row\"\n"
              "      . \"Node 0, 1, 2 of a name longer than its row\" *\n"
              "  . \"Node 1\"\n"
              "  . \"Node 2\"\n");
    std::vector<NodeID> selected;
    tree.getSelectedNodes(selected);
    ASSERT_EQ(selected.size(), 1u);
    // An empty path does nothing; a path past the tree's nodes is still
    // revealed as the adaptor names it.
    tree.showObject(dtpIntPath(), false, true);
    tree.deselectAll(false);
    // Emptied so that the node from the first query cannot be mistaken for a remaining selection.
    selected.clear();
    tree.getSelectedNodes(selected);
    EXPECT_TRUE(selected.empty());
    tree.emptyTree();
    EXPECT_EQ(UIDump::Dump(treeView), "treeview 0xb7108 [10 180 270 400] shown enabled rows 0 top 0\n");
    // The tree is filled again straight from its empty state. Only the row count is checked, since
    // the full layout was compared above.
    tree.fullyExpandTree();
    EXPECT_NE(UIDump::Dump(treeView).find("rows 8"), std::string::npos);
}

}  // namespace
