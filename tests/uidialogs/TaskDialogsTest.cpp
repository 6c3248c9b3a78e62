// The task filter and task detail dialogs: the hidden states stored in name
// order, the detail dialog's controls per mode and its variable rows.
#include "tests/uidialogs/DialogTestKit.h"

#include "host/ui/EditBoxAttributes.h"
#include "host/ui/WidgetData.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/server/dtpTaskInterface.h"
#include "ui/models/dtpTOVATaskPanelUtils.h"
#include "ui/models/dtpTaskFilterModel.h"
#include "ui/models/dtpUIHooks.h"

namespace dialogtest {
namespace {

// Resource numbers of the two dialogs; kFilterTree is the list of states inside the first.
constexpr int32_t kFilter = 4710;
constexpr int32_t kDetail = 4150;
constexpr uint32_t kFilterTree = 0xa7be0;

class TaskDialogsTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // The scope puts the fixture's own model in place of the one the dialog would use. Asking
        // isShown for a name makes it known to the model, and the order C, A, B is unsorted so
        // that sorting by name can be seen.
        fFilterScope = std::make_unique<dtpScopedTaskFilterModel>(fFilter);
        for (const wchar_t* name : {L"C", L"A", L"B"})
            fFilter.isShown(name);
    }
    void TearDown() override
    {
        // Ends the replacement while the model it refers to still exists, and before the base
        // fixture is torn down.
        fFilterScope.reset();
        DialogTest::TearDown();
    }
    // Unticks the rows with these names, in this order.
    static void untick(host::IControlView* dialog, const std::vector<std::string>& names)
    {
        // Checks that every name is listed before anything is unticked, so a missing row stops the
        // helper with the tree unchanged.
        for (const std::string& name : names) {
            const std::string tree = dump(dialog, kFilterTree);
            ASSERT_NE(tree.find("\"" + name + "\""), std::string::npos) << tree;
        }
        host::IControlView* tree = widget(dialog, kFilterTree);
        host::InterfacePtr<host::IPanelControlData> rows(tree, host::kPanelControlDataIID);
        for (const std::string& name : names) {
            // Looks through the rows for the box whose caption is the name. A missing panel ends
            // the loop at once and a row without the box is passed over.
            for (int i = 0; rows && i < rows->Length(); ++i) {
                host::InterfacePtr<host::IPanelControlData> row(rows->GetWidget(i), host::kPanelControlDataIID);
                host::InterfacePtr<host::ITriStateControlData> box(
                    row ? row->FindWidget(host::WidgetID(0xa7b2b)) : nullptr, host::kTriStateControlDataIID);
                if (box && text(rows->GetWidget(i), 0xa7b2b) == name)
                    box->SetState(host::ITriStateControlData::kUnselected);
            }
        }
    }

    // The variable rows whose value field takes no typing.
    static size_t countReadOnlyValues(host::IControlView* tree)
    {
        // Adds 1 for each row whose value field exists and is read-only; a row without that field
        // adds nothing.
        size_t count = 0;
        host::InterfacePtr<host::IPanelControlData> rows(tree, host::kPanelControlDataIID);
        for (int i = 0; rows && i < rows->Length(); ++i) {
            host::InterfacePtr<host::IEditBoxAttributes> value(widget(rows->GetWidget(i), 0xa7b2c),
                                                               host::kEditBoxAttributesIID);
            count += value && value->GetReadOnly();
        }
        return count;
    }

    size_t fReadOnly = 0;
    dtpTaskFilterModel fFilter;
    // Declared after fFilter and so destroyed before it, which keeps the replacement from
    // outliving its model.
    std::unique_ptr<dtpScopedTaskFilterModel> fFilterScope;
};

TEST_F(TaskDialogsTest, FilterStoresTheHiddenNamesInNameOrderAndCancelChangesNothing)
{
    run(kFilter, [&](host::IControlView* dialog) {
        // Unticked as B and then A, so the stored text can show that names are ordered and not
        // kept in the order of clicking.
        untick(dialog, {"B", "A"});
        cancel(dialog);
    });
    EXPECT_EQ(fPlatform.fWorkspace.fTaskFilter, L"");
    EXPECT_TRUE(fFilter.isShown(L"A"));

    // Confirming with every state ticked stores an empty filter.
    run(kFilter, [&](host::IControlView* dialog) { ok(dialog); });
    EXPECT_EQ(fPlatform.fWorkspace.fTaskFilter, L"");

    run(kFilter, [&](host::IControlView* dialog) {
        untick(dialog, {"B", "A"});
        ok(dialog);
    });
    // The hidden names are stored sorted and joined with a bar. C stayed ticked, so it does not
    // appear.
    EXPECT_EQ(fPlatform.fWorkspace.fTaskFilter, L"A|B");
    EXPECT_FALSE(fFilter.isShown(L"B"));
    EXPECT_TRUE(fFilter.isShown(L"C"));
}

dtpTaskInfo taskWithVariables()
{
    // One variable per listing rule: marking 'H', an empty description and the name GOTOURL each
    // keep a row out, while 'D' keeps the row but locks its value. Two rows remain, SHOWN and
    // FIXED.
    dtpTaskInfo task(L"OK");
    task.fTaskID = dtpTaskInfo::ID(L"T-1");
    auto variable = [](const wchar_t* name, const wchar_t* description, int marking) {
        dtpTaskInfo::Variable v;
        v.fName = name;
        // The value contains the name, so a listed row can be recognised even when its description
        // is empty.
        v.fValue = std::wstring(L"value of ") + name;
        v.fDescription = description;
        v.fMarking = marking;
        return v;
    };
    task.fVariables = {variable(L"SHOWN", L"Shown", 0), variable(L"HIDDEN", L"Hidden", 'H'),
                       variable(L"NODESC", L"", 0), variable(L"GOTOURL", L"Link", 0),
                       variable(L"FIXED", L"Fixed", 'D')};
    return task;
}

TEST_F(TaskDialogsTest, DetailControlsFollowTheMode)
{
    // What one mode shows: the OK button 0x602, the boxes 0xa7b2f and 0xa7b32, and the target pair
    // 0xa7b30 and 0xa7b31, which appear together.
    struct Case {
        int mode;
        bool okShown;
        bool firstShown, firstEnabled;
        bool secondShown, secondEnabled;
        bool targetShown;
    };
    // Without a document, completing offers nothing to save.
    const Case cases[] = {
        {0, false, false, false, false, false, false},
        {1, true, true, false, true, false, false},
        {2, true, false, false, false, false, false},
        {3, true, true, false, true, false, true},
    };
    for (const Case& c : cases) {
        dtpTOVATaskPanelUtils::setDetailTask(taskWithVariables());
        // Task and mode are static and are set first, because the dialog arranges its controls
        // from them as it opens.
        inTOVATaskPanelUtils::setDetailMode(c.mode);
        // Starts as true, so the false expected after Cancel has to be written by the dialog.
        inTOVATaskPanelUtils::setDetailResult(true);
        run(kDetail, [&](host::IControlView* dialog) {
            EXPECT_EQ(shown(dialog, 0x602), c.okShown) << c.mode;
            EXPECT_TRUE(shown(dialog, 0x603));
            EXPECT_EQ(shown(dialog, 0xa7b2f), c.firstShown) << c.mode;
            // A hidden box counts as not enabled, whatever its own state, so the table needs no
            // separate case for it.
            EXPECT_EQ(shown(dialog, 0xa7b2f) && enabled(dialog, 0xa7b2f), c.firstEnabled) << c.mode;
            EXPECT_EQ(shown(dialog, 0xa7b32), c.secondShown) << c.mode;
            EXPECT_EQ(shown(dialog, 0xa7b32) && enabled(dialog, 0xa7b32), c.secondEnabled) << c.mode;
            EXPECT_FALSE(checked(dialog, 0xa7b32));
            EXPECT_EQ(shown(dialog, 0xa7b30), c.targetShown) << c.mode;
            EXPECT_EQ(shown(dialog, 0xa7b31), c.targetShown) << c.mode;
            cancel(dialog);
        });
        EXPECT_FALSE(inTOVATaskPanelUtils::getDetailResult()) << c.mode;
    }
}

TEST_F(TaskDialogsTest, DetailListsTheShownVariablesAndEditsOnlyTheEditableOnes)
{
    dtpTOVATaskPanelUtils::setDetailTask(taskWithVariables());
    for (int mode : {1, 2}) {
        inTOVATaskPanelUtils::setDetailMode(mode);
        std::string variables;
        run(kDetail, [&](host::IControlView* dialog) {
            variables = dump(dialog, 0xa7be0);
            // Counted in the callback, while the rows still exist; the member carries the number
            // out to the check below.
            fReadOnly = countReadOnlyValues(widget(dialog, 0xa7be0));
            ok(dialog);
        });
        EXPECT_TRUE(inTOVATaskPanelUtils::getDetailResult());
        EXPECT_NE(variables.find("\"Shown\""), std::string::npos) << variables;
        EXPECT_NE(variables.find("\"Fixed\""), std::string::npos);
        EXPECT_EQ(variables.find("Hidden"), std::string::npos);
        EXPECT_EQ(variables.find("Link"), std::string::npos);
        EXPECT_EQ(variables.find("value of NODESC"), std::string::npos);
        // Returning edits every variable but those marked 'D'.
        const size_t readOnly = mode == 2 ? 1 : 2;
        EXPECT_EQ(fReadOnly, readOnly) << mode;
    }
}

}  // namespace
}  // namespace dialogtest
