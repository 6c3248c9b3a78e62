// What the menu shows: each action's state and text from the selection, the
// structure tree, the application data and the document, as one table.
#include "tests/uiactions/ActionTestKit.h"

#include "host/Layout.h"
#include "host/Session.h"
#include "host/ui/Resources.h"
#include "host/ui/UIIDs.h"
#include "host/ui/Widgets.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "ui/models/dtpTreeModel.h"

#include <functional>

namespace uiactionstest {
namespace {

using host::InterfacePtr;

// Checks the state and the text that menu actions report, by arranging the selection, tree,
// options or document and then asking stateOf. Most cases are rows of one table, whose loop resets
// the shared state, runs the row's set-up and compares both results. Two smaller tests cover what
// the rows can't express: a call from a tree row, and a document whose window is closed. No action
// is performed here, so a case shows only what the menu would offer.
constexpr int16_t kOff = 0;
constexpr int16_t kOn = 1;
// Differs from kOn, so a row that expects kOn also proves that the tick is absent.
constexpr int16_t kTicked = 3;

// Texts are compared as resource keys, so the checks don't depend on a translation.
const char* const kProductTemplateText = "0xa7b00kinTOVAUIConvertToTOVAProductTemplateKey";
// Expected even in rows where the action is off: the conversion sets its text whether or not it is
// enabled.
const char* const kTagsText = "0xa7b00kinTOVAUIConvertToTOVATagsKey";

class Enabling : public ActionTest {
protected:
    // Builds data for the same object each time, so rows that use it differ only in the status.
    dtpTOVAPageItemDataHolder status(int32_t sr)
    {
        dtpTOVAPageItemDataHolder data;
        data.fObject = dtpTOVAObjectRef(L"P-1", L"Product");
        data.fNoteState = sr;
        return data;
    }
    // Sets all three options together, so a row states the full combination and inherits none from
    // the row before.
    void setOptions(bool sc, bool gp, bool fs)
    {
        // Written straight into the application data that the menu reads, with no command and no
        // menu action in between.
        appData().fSnapToColumn = sc;
        appData().fPlaceInGalley = gp;
        appData().fUseFreeSpace = fs;
    }
};

TEST_F(Enabling, OneTableOfStatesAndTexts)
{
    struct Case {
        const char* name;
        // A function and not ready-made data, because it must run inside the loop. Frames placed
        // and selected while the table is being built would be deselected by the reset before
        // their row was reached.
        std::function<void()> setUp;
        uint32_t action;
        int16_t state;
        const char* text;  // "host" when the menu's own text stays
    };
    // The rows capture the fixture by reference and run within this test. Neighbouring rows often
    // change one condition only, such as one node against two, so a failing row points to the rule
    // that broke.
    const Case cases[] = {
        // Nothing selected: no suite answers for a selection.
        {"nothing selected: show", [] {}, 0x18, kOff, "host"},
        {"nothing selected: link", [] {}, 0x19, kOff, "host"},
        {"nothing selected: update", [] {}, 0x1b, kOff, "host"},
        {"nothing selected: write back", [] {}, 0x1f, kOff, "host"},
        {"nothing selected: forced update", [] {}, 0x36, kOff, "host"},
        {"nothing selected: status", [] {}, 0x50, kOff, "host"},
        {"nothing selected: table update", [] {}, 0x53, kOff, "host"},
        {"nothing selected: mark as place", [] {}, 0x23, kOff, "host"},
        // The placement options.
        {"SC ticked by its flag", [&] { setOptions(true, true, false); }, 0x0b, kTicked, "host"},
        {"SC off", [&] { setOptions(false, true, true); }, 0x0b, kOn, "host"},
        {"GP on: GP ticked", [&] { setOptions(false, true, false); }, 0x0c, kTicked, "host"},
        {"GP on: FS disabled", [&] { setOptions(false, true, false); }, 0x0d, kOff, "host"},
        {"FS on: GP disabled", [&] { setOptions(false, false, true); }, 0x0c, kOff, "host"},
        {"FS on: FS ticked", [&] { setOptions(false, false, true); }, 0x0d, kTicked, "host"},
        {"both off: FS enabled", [&] { setOptions(true, false, false); }, 0x0d, kOn, "host"},
        // The status of the selected frame.
        {"SR 1", [&] { selectItems({placedFrame(status(1))}); }, 0x50, kOn, "0xa7b00kinTOVAUISetStatusTrueKey"},
        {"SR 3", [&] { selectItems({placedFrame(status(3))}); }, 0x50, kOn, "0xa7b00kinTOVAUISetStatusTrueKey"},
        {"SR 2", [&] { selectItems({placedFrame(status(2))}); }, 0x50, kOn, "0xa7b00kinTOVAUISetStatusFalseKey"},
        {"SR 4", [&] { selectItems({placedFrame(status(4))}); }, 0x50, kOn, "0xa7b00kinTOVAUISetStatusFalseKey"},
        {"SR 0", [&] { selectItems({placedFrame(status(0))}); }, 0x50, kOff, "host"},
        {"SR 2 displayed", [&] { selectItems({placedFrame(status(2))}); }, 0x4f, kOn,
         "0xa7b00kinTOVAUIDisplayStatusTrueKey"},
        {"placed frame: show", [&] { selectItems({placedFrame(status(1))}); }, 0x18, kOn, "host"},
        {"placed frame: update", [&] { selectItems({placedFrame(status(1))}); }, 0x1b, kOn, "host"},
        // Converting to links.
        {"convert: no node", [&] { fTree.select({}); }, 0x34, kOff, kTagsText},
        {"convert: two nodes", [&] { fTree.select({objectNode(L"P-1"), objectNode(L"P-2")}); }, 0x34, kOff,
         kTagsText},
        {"convert: product node", [&] { fTree.select({objectNode(L"P-1")}); }, 0x34, kOn, kProductTemplateText},
        {"convert: attribute node with a text frame",
         [&] {
             // Both conditions count: the next row has the same node without a text frame and
             // expects the action to be off.
             fTree.select({attributeNode(L"P-1", dtpTreeNodeData::kAttribute)});
             selectItems({placedFrame(status(0), true)});
         },
         0x34, kOn, kTagsText},
        {"convert: attribute node without a text frame keeps the mode",
         [&] { fTree.select({attributeNode(L"P-1", dtpTreeNodeData::kAttribute)}); }, 0x34, kOff, kTagsText},
        {"convert: asset node with a text frame",
         [&] {
             // The same frame as in the attribute row, but with an asset node the action stays
             // off, so the kind of node decides.
             fTree.select({attributeNode(L"P-1", dtpTreeNodeData::kAsset)});
             selectItems({placedFrame(status(0), true)});
         },
         0x34, kOff, kTagsText},
        // Server documents by their exact type.
        {"open: document", [&] { fTree.select({objectNode(L"D-1")}), fTree.fUserType = L"InDesign Document"; },
         0x4d, kOn, "host"},
        {"open: master document",
         [&] { fTree.select({objectNode(L"D-1")}), fTree.fUserType = L"orvik.Master Document.InDesign"; }, 0x4d,
         kOn, "host"},
        {"open: price template",
         [&] { fTree.select({objectNode(L"D-1")}), fTree.fUserType = L"orvik.PriceTemplate.InDesign"; }, 0x4d, kOn,
         "host"},
        {"open: another type", [&] { fTree.select({objectNode(L"D-1")}), fTree.fUserType = L"InDesign"; }, 0x4d,
         kOff, "host"},
        {"open: a prefix of a type",
         [&] { fTree.select({objectNode(L"D-1")}), fTree.fUserType = L"orvik.PageTemplate"; }, 0x4d, kOff, "host"},
        // The connection.
        {"reload while not connected", [] {}, 0x4e, kOff, "host"},
        // Marking.
        {"mark mode off", [] {}, 0x38, kOn, "host"},
        {"marking outside mark mode", [] {}, 0x39, kOff, "host"},
        {"mark mode on", [] { dtpTreeModel::instance().toggleMarkMode(); }, 0x38, kTicked, "host"},
        {"marking in mark mode", [] { dtpTreeModel::instance().toggleMarkMode(); }, 0x39, kOn, "host"},
        // The structure tree.
        {"node object: unplace", [&] { fTree.select({objectNode(L"P-1")}); }, 0x1d, kOn, "host"},
        {"no node: replace", [&] { fTree.select({}); }, 0x1e, kOff, "host"},
        {"empty node: send link", [&] { fTree.select({objectNode(L"")}); }, 0x1a, kOff, "host"},
        {"two nodes: place below", [&] { fTree.select({objectNode(L"P-1"), objectNode(L"P-2")}); }, 0x5c, kOff,
         "host"},
        {"one node: place below", [&] { fTree.select({objectNode(L"P-1")}); }, 0x5c, kOn, "host"},
        {"search from the menu", [&] { fTree.select({objectNode(L"P-1")}); }, 0x6d, kOn, "0xa7b00kinTOVASearchKey"},
        // The host's state stays for the actions without a rule, and for numbers without a row.
        {"layer versions", [] {}, 0x08, kOn, "host"},
        {"no row", [] {}, 0x01, kOn, "host"},
        {"template as document", [] {}, 0x69, kOn, "host"},
    };
    for (const Case& c : cases) {
        // Puts the row's name into each failure message, since all rows share the same check
        // lines.
        SCOPED_TRACE(c.name);
        // The reset comes before the set-up, or it would wipe out what the row arranges.
        fTree.select({});
        fTree.fUserType.clear();
        setOptions(false, false, false);
        // Frames from earlier rows stay in the document; only the selection is cleared, and that
        // is what the status and update rows depend on.
        selectItems({});
        // The model offers a toggle and no setter here, so it is asked first. Toggling blindly
        // would switch the mode on for rows that expect it off.
        if (dtpTreeModel::instance().isMarkMode())
            dtpTreeModel::instance().toggleMarkMode();
        c.setUp();
        const auto [state, text] = stateOf(c.action);
        // Not fatal, so one wrong row doesn't hide the results of those after it.
        EXPECT_EQ(state, c.state);
        EXPECT_EQ(text, c.text);
    }
    // The tree model is shared by the whole process. The loop resets only before a row, so this
    // covers a last row that leaves mark mode on for later tests.
    if (dtpTreeModel::instance().isMarkMode())
        dtpTreeModel::instance().toggleMarkMode();
}

TEST_F(Enabling, SearchBelowFromATreeRowWithOneNode)
{
    // Stands in for the tree row that the action is called from; the table's rows ask without a
    // widget.
    InterfacePtr<host::IControlView> row(static_cast<host::IControlView*>(host::ViewResources::CreateWidget(
        host::WidgetSpec{host::kButtonWidgetBoss, host::WidgetID(0xa7b04), {0, 0, 100, 20}, "row"})));
    ASSERT_TRUE(row);
    fTree.select({objectNode(L"P-1")});
    // Needs both the row widget and exactly one node. The table's search row has one node but no
    // widget, and expects the plain search text.
    EXPECT_EQ(stateOf(0x6d, row.get()).second, "0xa7b00kinTOVASearchBelowKey");
    fTree.select({objectNode(L"P-1"), objectNode(L"P-2")});
    // Two nodes give no single place to start from, so the text falls back to the plain search
    // even from a row.
    EXPECT_EQ(stateOf(0x6d, row.get()).second, "0xa7b00kinTOVASearchKey");
}

TEST_F(Enabling, WithoutADocumentTheDocumentActionsAreDisabled)
{
    // Must come before the states are asked for, as they are worked out from the situation at that
    // moment.
    host::Session::Get()->CloseWindow(fDb);
    // With the document open, 0x38 and 0x69 report kOn in the table above, so here the closed
    // window is what turns them off. A failure prints the action in hexadecimal, as it is written
    // in the list.
    for (uint32_t action : {0x38u, 0x39u, 0x69u, 0x34u})
        EXPECT_EQ(stateOf(action).first, kOff) << std::hex << action;
}

}  // namespace
}  // namespace uiactionstest
