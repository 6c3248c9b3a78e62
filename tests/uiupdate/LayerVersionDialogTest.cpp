// The layer version dialog over the layer version table.
#include "host/Types.h"
#include "host/ui/TreeView.h"
#include "host/ui/UITest.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"
#include "logic/data/dtpLayerVersionTable.h"
#include "tests/uiupdate/UpdateDialogKit.h"

#include <gtest/gtest.h>

using namespace host;

namespace uiupdate {
namespace {

enum : uint32_t { kList = 0xa7b2c, kChoose = 0xa7b2b, kKind = 0xa7b3b, kFirst = 0xa7b2d, kSecond = 0xa7b3c };
enum : uint32_t { kRowVersion = 0xa7b34, kRowContext = 0xa7b35, kRowApply = 0xa7b36, kRowClear = 0xa7b39 };
constexpr const char* kTitle = "0xa7b00kinTOVAUILVUDialogTitleKey";

dtpObjectDetail version(const std::wstring& id, const std::wstring& name)
{
    dtpObjectDetail detail;
    detail.fObjectRef = dtpTOVAObjectRef(id, L"Version");
    detail.fName = name;
    return detail;
}

IControlView* cell(IControlView* row, uint32_t id)
{
    InterfacePtr<IPanelControlData> cells(row, kPanelControlDataIID);
    return cells ? cells->FindWidget(WidgetID(id)) : nullptr;
}

class LayerVersionDialog : public UpdateDialogTest {
protected:
    void SetUp() override
    {
        UpdateDialogTest::SetUp();
        openDocument();
        dtpLayerVersionTable& rows = dtpLayerVersionTable::instance();
        rows.clear();
        rows.fAssign = false;
        rows.fDetailList = {version(L"V-BASE", L"Base"), version(L"V-DE", L"German")};
        for (const wchar_t* name : {L"Text EN", L"Text DE"}) {
            const int row = rows.addRow();
            rows.setLayerName(row, name);
            rows.setCurrentDetail(row, version(L"V-BASE", L"Base"));
            rows.setContextID(row, dtpContextID(L"CTX-EN"));
            rows.setWorkspaceID(row, dtpWorkspaceID(L"WS-MAIN"));
            rows.setCanUpdate(row, row == 0);
        }
        dtpObjectDetail publication = version(L"PUB-1", L"Catalogue");
        rows.setPublicationDetail(publication);
        rows.setMarketPublicationDetail(publication);
    }
    void TearDown() override
    {
        dtpLayerVersionTable::instance().clear();
        UpdateDialogTest::TearDown();
    }
    static int state(IControlView* view)
    {
        InterfacePtr<ITriStateControlData> data(view, kTriStateControlDataIID);
        return data ? int(data->GetState()) : -1;
    }
};

TEST_F(LayerVersionDialog, LockedLayerAlertsOnceChosenVersionSetsContextAndApplyOKUpdates)
{
    std::vector<bool> lockedEnabled;
    int applyBefore = -1, applyAfter = -1;
    std::string context;
    bool optionsAfterTwo = true, optionsAfterOne = false;
    open(2200, kTitle, -1, [&](IDialog* dialog) {
        IControlView* locked = row(dialog, kList, {1});
        ASSERT_NE(locked, nullptr);
        for (uint32_t id : {kRowVersion, kRowApply, kRowClear})
            lockedEnabled.push_back(cell(locked, id)->IsEnabled());
        IControlView* open = row(dialog, kList, {0});
        applyBefore = state(cell(open, kRowApply));
        InterfacePtr<IDropDownListController> versions(cell(open, kRowVersion), kDropDownListControllerIID);
        versions->Select(1);  // German
        applyAfter = state(cell(open, kRowApply));
        InterfacePtr<ITextControlData> text(cell(open, kRowContext), kTextControlDataIID);
        context = text->GetString().GetUTF8String();
        InterfacePtr<IDropDownListController> kind(widget(dialog, kKind), kDropDownListControllerIID);
        kind->Select(2);
        optionsAfterTwo = widget(dialog, kFirst)->IsEnabled() || widget(dialog, kSecond)->IsEnabled();
        kind->Select(1);
        optionsAfterOne = widget(dialog, kFirst)->IsEnabled() && widget(dialog, kSecond)->IsEnabled();
        click(dialog, 0x602);
    });
    EXPECT_EQ(alerts(), std::vector<std::wstring>{L"0xa7a00kTOVALayerIsLocked"});
    EXPECT_EQ(lockedEnabled, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(applyBefore, int(ITriStateControlData::kUnselected));
    EXPECT_EQ(applyAfter, int(ITriStateControlData::kSelected));
    EXPECT_FALSE(context.empty());
    EXPECT_FALSE(optionsAfterTwo);
    EXPECT_TRUE(optionsAfterOne);
    ASSERT_EQ(fHooks.fLayerUpdates.size(), 1u);
    const auto& update = fHooks.fLayerUpdates[0];
    EXPECT_EQ(update.number, 1);
    ASSERT_EQ(update.changes.size(), 1u);
    EXPECT_EQ(update.changes.begin()->first, L"Text EN");
    EXPECT_EQ(update.changes.begin()->second.fVersionID, L"V-DE");
    EXPECT_EQ(update.changes.begin()->second.fContextID.fID, L"CTX-DE");
}

TEST_F(LayerVersionDialog, MarketPublicationOnTheDocumentAlertsAndBlocksChoosing)
{
    dtpObjectDetail market = dtpLayerVersionTable::instance().getPublicationDetail();
    market.fIsMarketPublication = true;
    dtpLayerVersionTable::instance().setPublicationDetail(market);
    bool chooseEnabled = true, versionEnabled = true;
    open(2200, kTitle, -1, [&](IDialog* dialog) {
        chooseEnabled = widget(dialog, kChoose)->IsEnabled();
        versionEnabled = cell(row(dialog, kList, {0}), kRowVersion)->IsEnabled();
    });
    EXPECT_EQ(alerts(), (std::vector<std::wstring>{L"0xa7a00kTOVALayerIsLocked", L"0xa7b00kTOVALVUMarketPubOnPage"}));
    EXPECT_FALSE(chooseEnabled);
    EXPECT_FALSE(versionEnabled);
    EXPECT_TRUE(fHooks.fLayerUpdates.empty());
}

}  // namespace
}  // namespace uiupdate
