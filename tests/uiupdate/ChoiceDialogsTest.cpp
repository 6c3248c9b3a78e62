// The version mapping and variant dialogs.
#include "host/Types.h"
#include "host/ui/TreeView.h"
#include "host/ui/UITest.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"
#include "tests/uiupdate/UpdateDialogKit.h"
#include "ui/models/dtpVariantHierarchyModel.h"
#include "ui/models/dtpVersionMappingModel.h"

#include <gtest/gtest.h>

using namespace host;

namespace uiupdate {
// Named, not anonymous: the test files of a program compile as one source.
namespace choice_dialogs {

// Checks the version mapping and variant dialogs together with the static models behind them. A
// test first puts the model, the scripted document or the plan into a known state, then opens the
// dialog with a driver that works its tree rows and buttons, and finally compares what the driver
// saw with what the model answers. Because the models are static, their state outlives a dialog,
// so tests build the mapping or set the dialog mode before opening.
constexpr uint32_t kMappingTree = 0xa7bf0;
constexpr uint32_t kTargetList = 0xa7bf3;
constexpr uint32_t kVariantTree = 0xa7b2d;
constexpr uint32_t kRowCheck = 0xa7b2b;

// Finds a widget inside one tree row, since the same widget ID occurs in row after row. Answers
// null when the row has no panel data.
IControlView* cell(IControlView* row, uint32_t id)
{
    InterfacePtr<IPanelControlData> cells(row, kPanelControlDataIID);
    return cells ? cells->FindWidget(WidgetID(id)) : nullptr;
}

bool okEnabled(IDialog* dialog) { return UpdateDialogTest::widget(dialog, 0x602)->IsEnabled(); }

using VersionMappingDialog = UpdateDialogTest;

// Each case maps the two sources by choosing target entries (-1: leave).
TEST_F(VersionMappingDialog, OKOnlyWhenEverySourceHasItsOwnTarget)
{
    struct Case {
        const char* name;
        int first, second;
        bool accepted;
    };
    // Giving both sources entry 0 fails because targets may not be shared; -1 leaves the second
    // source without a target, which fails too.
    for (const Case& c : {Case{"one each", 0, 1, true}, Case{"both on one", 0, 0, false},
                          Case{"one unmapped", 1, -1, false}}) {
        SCOPED_TRACE(c.name);
        // Rebuilt for each case so that a target chosen in the previous one cannot fill the source
        // the last case leaves unmapped.
        dtpVersionMappingModel::build({L"V-BASE", L"V-DE"}, {L"V-BASE", L"V-DE"});
        fPlatform.fAlerts.clear();
        bool closedOnOK = false;
        open(4500, "0xa7b00kinTOVAUIVersionMappingDialogTitleKey", -1, [&](IDialog* dialog) {
            for (auto [index, entry] : {std::pair{0, c.first}, std::pair{1, c.second}}) {
                if (entry < 0)
                    continue;
                IControlView* row = UpdateDialogTest::row(dialog, kMappingTree, {index});
                // A failed ASSERT leaves only the driver, not the test: OK is then not clicked and
                // closedOnOK stays false.
                ASSERT_NE(row, nullptr);
                InterfacePtr<IDropDownListController> list(cell(row, kTargetList), kDropDownListControllerIID);
                ASSERT_TRUE(list);
                // Dropping the selection first makes the next call a real change even if the list
                // already shows that entry.
                list->Select(-1, false, false);
                list->Select(entry);
            }
            click(dialog, 0x602);
            // Has to be read inside the driver, right after the click: a refused OK leaves the
            // dialog open.
            closedOnOK = !dialog->IsOpen();
        });
        EXPECT_EQ(closedOnOK, c.accepted);
        EXPECT_EQ(dtpVersionMappingModel::isAccepted(), c.accepted);
        EXPECT_EQ(alerts().size(), c.accepted ? 0u : 1u);
        if (!c.accepted) {
            EXPECT_EQ(alerts().at(0), L"0xa7b00kinTOVAUIVersionMappingErrorKey");
        }
    }
}

TEST_F(VersionMappingDialog, NoEntriesAcceptAtOnceAndCancelAnswersNotAccepted)
{
    dtpVersionMappingModel::build({}, {L"V-BASE"});
    open(4500, "0xa7b00kinTOVAUIVersionMappingDialogTitleKey", -1, [&](IDialog* dialog) { click(dialog, 0x602); });
    EXPECT_TRUE(dtpVersionMappingModel::isAccepted());
    dtpVersionMappingModel::build({L"V-BASE", L"V-DE"}, {L"V-BASE", L"V-DE"});
    // Set to true beforehand so that the false expected below can only come from Cancel, not from
    // a leftover value.
    dtpVersionMappingModel::setAccepted(true);
    open(4500, "0xa7b00kinTOVAUIVersionMappingDialogTitleKey", -1, [&](IDialog* dialog) { click(dialog, 0x603); });
    EXPECT_FALSE(dtpVersionMappingModel::isAccepted());
}

// The ID doubles as the name. Variants sharing a context form one group in the tree, with the
// default variant as the parent row and the others below it.
dtpPlanVariant variant(const std::wstring& id, const std::wstring& context, bool isDefault)
{
    dtpPlanVariant v;
    v.fVersionObjectID = id;
    v.fName = id;
    v.fContextID = dtpContextID(context);
    v.fIsDefault = isDefault;
    return v;
}

// The plan gives the tree paths used below: {0} is DE, {0, 0} DE-fr, {1} EN and {1, 0} EN-us.
class VariantDialog : public UpdateDialogTest {
protected:
    void SetUp() override
    {
        UpdateDialogTest::SetUp();
        openDocument();
        // Two markets, each with a language below it.
        fHooks.fPlan.fPagePlan.fPlanVariants = {variant(L"DE", L"CTX-DE", true), variant(L"DE-fr", L"CTX-DE", false),
                                                variant(L"EN", L"CTX-EN", true), variant(L"EN-us", L"CTX-EN", false)};
    }
    // Returns void because the ASSERT macros need that; a failed one ends this helper while the
    // calling driver goes on.
    static void check(IDialog* dialog, const std::vector<int32_t>& path)
    {
        IControlView* row = UpdateDialogTest::row(dialog, kVariantTree, path);
        ASSERT_NE(row, nullptr);
        InterfacePtr<ITriStateControlData> box(cell(row, kRowCheck), kTriStateControlDataIID);
        ASSERT_TRUE(box);
        box->SetState(ITriStateControlData::kSelected);
    }
    static std::vector<std::wstring> names(const std::vector<dtpPlanVariant>& variants)
    {
        std::vector<std::wstring> out;
        for (const dtpPlanVariant& v : variants)
            out.push_back(v.fVersionObjectID);
        return out;
    }
    // Drivers that address nested rows such as {0, 0} call this first.
    static void expandAll(IDialog* dialog)
    {
        InterfacePtr<ITreeViewMgr> tree(widget(dialog, kVariantTree), kTreeViewMgrIID);
        tree->ExpandNode(tree->GetRootNode(), true);
    }
};

TEST_F(VariantDialog, HeldVariantsShowFixedAndOKWaitsForAnother)
{
    // Leaves DE-fr and EN-us open for mounting, so DE and EN count as held and their boxes are
    // disabled.
    docScript().unmounted = {fHooks.fPlan.fPagePlan.fPlanVariants[1], fHooks.fPlan.fPagePlan.fPlanVariants[3]};
    dtpVariantHierarchyModel::setDialogMode(true, dtpVariantHierarchyModel::kMount);
    std::vector<bool> enabled;
    // Both start as the opposite of what is expected, so a driver that never ran would fail the
    // test.
    bool okBefore = true, okAfter = false;
    open(4800, "0xa7b00kinTOVAUIVariantDialogTitleKey", -1, [&](IDialog* dialog) {
        expandAll(dialog);
        for (std::vector<int32_t> path : {std::vector<int32_t>{0}, {0, 0}, {1}, {1, 0}})
            enabled.push_back(cell(row(dialog, kVariantTree, path), kRowCheck)->IsEnabled());
        okBefore = okEnabled(dialog);
        check(dialog, {1, 0});
        okAfter = okEnabled(dialog);
        click(dialog, 0x602);
    });
    EXPECT_EQ(enabled, (std::vector<bool>{false, true, false, true}));
    EXPECT_FALSE(okBefore);
    EXPECT_TRUE(okAfter);
    // The parent EN is missing here because it is already held; only the newly checked variant is
    // returned.
    EXPECT_EQ(names(dtpVariantHierarchyModel::getCheckedVariants()), std::vector<std::wstring>{L"EN-us"});
}

TEST_F(VariantDialog, NestedCheckChecksParentAndCancelLeavesNothing)
{
    dtpVariantHierarchyModel::setDialogMode(false, dtpVariantHierarchyModel::kMount);
    std::vector<std::wstring> checked;
    open(4800, "0xa7b00kinTOVAUICreateDocFromPlanTitleKey", -1, [&](IDialog* dialog) {
        expandAll(dialog);
        check(dialog, {0, 0});
        // Copied while the dialog is still open, since the model's checked variants are gone once
        // it ends. The driver clicks nothing, which ends the dialog as cancelled.
        checked = names(dtpVariantHierarchyModel::getCheckedVariants());
    });
    EXPECT_EQ(checked, (std::vector<std::wstring>{L"DE", L"DE-fr"}));
    EXPECT_TRUE(dtpVariantHierarchyModel::getCheckedVariants().empty());
}

TEST_F(VariantDialog, OneLevelPlanNeverEnablesOKInActionsOneAndThree)
{
    // Replaces the fixture's plan with default variants only, so no row has a child. Neither row
    // can then be checked, and OK stays disabled.
    fHooks.fPlan.fPagePlan.fPlanVariants = {variant(L"DE", L"CTX-DE", true), variant(L"EN", L"CTX-EN", true)};
    for (int32_t action : {dtpVariantHierarchyModel::kRemoveCopied, dtpVariantHierarchyModel::kCopy}) {
        dtpVariantHierarchyModel::setDialogMode(true, action);
        std::vector<bool> enabled;
        open(4800, "0xa7b00kinTOVACopyVariantContentTitleKey", -1, [&](IDialog* dialog) {
            for (int32_t i : {0, 1})
                enabled.push_back(cell(row(dialog, kVariantTree, {i}), kRowCheck)->IsEnabled());
            enabled.push_back(okEnabled(dialog));
        });
        EXPECT_EQ(enabled, (std::vector<bool>{false, false, false})) << action;
    }
}

TEST_F(VariantDialog, SourceListHoldsHeldVariantsInPlanOrderFirstIsSource)
{
    const auto& all = fHooks.fPlan.fPagePlan.fPlanVariants;
    docScript().unmounted = {all[3]};
    // Three of the four variants are held, so the source list has the entries DE, DE-fr and EN, in
    // that order.
    docScript().mounted = {all[0], all[1], all[2]};
    dtpVariantHierarchyModel::setDialogMode(true, dtpVariantHierarchyModel::kCopySibling);
    std::vector<std::string> sources;
    std::wstring firstSource;
    bool sourceCheckable = true, okAfterDefault = true;
    // A start value other than 0 keeps the later check for no targets from passing by accident.
    size_t targetsAfterDefault = 99;
    open(4802, "0xa7b00kinTOVAUISiblingVariantDialogTitleKey", -1, [&](IDialog* dialog) {
        InterfacePtr<IStringListControlData> list(widget(dialog, 0xa7b2e), kStringListControlDataIID);
        for (int i = 0; i < list->Length(); ++i)
            sources.push_back(list->GetString(i).GetUTF8String());
        // Read before another source is chosen: opening the dialog has already made the first
        // entry the source.
        firstSource = dtpVariantHierarchyModel::getSourceVariant().fVersionObjectID;
        expandAll(dialog);
        sourceCheckable = cell(row(dialog, kVariantTree, {0}), kRowCheck)->IsEnabled();
        // A default source leaves no targets.
        InterfacePtr<IDropDownListController> choice(widget(dialog, 0xa7b2e), kDropDownListControllerIID);
        // Entry 2 is EN, a default variant. Choosing it empties the target tree and also changes
        // the model's source, which still answers EN after the dialog has ended.
        choice->Select(2);
        InterfacePtr<ITreeViewMgr> tree(widget(dialog, kVariantTree), kTreeViewMgrIID);
        targetsAfterDefault = tree->GetShownNodes().size();
        okAfterDefault = okEnabled(dialog);
    });
    EXPECT_EQ(sources.size(), 3u);
    EXPECT_EQ(firstSource, L"DE");
    EXPECT_FALSE(sourceCheckable);
    EXPECT_EQ(dtpVariantHierarchyModel::getSourceVariant().fVersionObjectID, L"EN");
    EXPECT_EQ(targetsAfterDefault, 0u);
    EXPECT_FALSE(okAfterDefault);
}

}  // namespace choice_dialogs
}  // namespace uiupdate
