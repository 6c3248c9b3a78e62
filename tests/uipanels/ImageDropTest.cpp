// An asset found by the image search palette, dragged from its grid onto a
// page: the logic plug-in places it from the TOVA test server into a new
// image frame at the drop point, at its own size.
#include "tests/uipanels/PanelsTestKit.h"
#include "tests/support/ui/DragSourcePanel.h"

#include "host/Builder.h"
#include "host/Commands.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/ui/DragDrop.h"
#include "host/ui/Events.h"
#include "host/ui/UITest.h"
#include "logic/data/dtpObjectDetail.h"
#include "ui/indesign/panels/IinTOVAImageSearchWidgetData.h"

#include <algorithm>

using namespace host;

namespace {

constexpr uint32_t kPalette = 0xa7b55, kSearch = 0xa7b2a, kSearchText = 0xa7be0, kGrid = 0xa7b2f;

class ImageDrop : public panelstest::PanelsTest {
protected:
    void SetUp() override
    {
        PanelsTest::SetUp();
        // The classification of generated PNG assets.
        ASSERT_EQ(sHttp->control("POST", "/uiviews", "{}").status, 200);
        loginToBase();
        fPalette = showPanel(kPalette);
        ASSERT_NE(fPalette, nullptr);
    }
    IinTOVAImageSearchWidgetData* grid()
    {
        fGrid.reset(static_cast<IinTOVAImageSearchWidgetData*>(
            find(fPalette, kGrid)->QueryInterface(IinTOVAImageSearchWidgetData::kDefaultIID)));
        return fGrid.get();
    }
    void search(const std::string& what)
    {
        UIEvents::Type(fPalette, WidgetID(kSearchText), std::string(20, '\b') + what);
        UIEvents::ClickWidget(fPalette, WidgetID(kSearch));
    }

    IControlView* fPalette = nullptr;
    InterfacePtr<IinTOVAImageSearchWidgetData> fGrid;
};

TEST_F(ImageDrop, TheSelectedAssetIsPlacedIntoANewImageFrameAtTheDropPoint)
{
    fPlatform.fWorkspace.fPlaceForVersions = false;  // the current version, unasked
    IDataBase* db = openDocument({1});
    const dragsource::LayoutTarget target = dragsource::layoutTarget(db, 0, {120, 150});
    search("img");
    ASSERT_GT(grid()->getItemCount(), 0);
    grid()->selectItem(0);
    ASSERT_EQ(grid()->getItemDetail(0).fObjectRef.fObjectType, L"Asset");

    const std::vector<UID> before = LayoutUtils::AllPageItems(db);
    const UIDrags::Result result = UIDrags::DragAndDrop(find(fPalette, kGrid), target.view.get(), target.where);
    ASSERT_TRUE(result.started);
    ASSERT_TRUE(result.accepted);
    EXPECT_EQ(result.dropResult, kSuccess);
    EXPECT_TRUE(alertTexts().empty()) << alertTexts().front();
    EXPECT_TRUE(openedDialogs().empty());
    std::vector<UID> added;
    for (UID item : LayoutUtils::AllPageItems(db))
        if (std::find(before.begin(), before.end(), item) == before.end())
            added.push_back(item);
    ASSERT_EQ(added.size(), 1u);
    const PMRect bounds = Geometry::GetBoundsInPasteboard(UIDRef(db, added[0]));
    EXPECT_NEAR(bounds.top, target.expected.y, 0.5);
    InterfacePtr<IGraphicFrameData> frame(db, added[0]);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetContentType(), IGraphicFrameData::kGraphic);
    ASSERT_TRUE(CmdUtils::Undo(db));
    EXPECT_EQ(LayoutUtils::AllPageItems(db), before);
}

// The server failing the asset's read: the drop fails and tells the user
// (the frame made for it stays, empty, as a failed property placement
// leaves it).
TEST_F(ImageDrop, AnAssetThatCannotBeReadFailsTheDropAndSaysSo)
{
    fPlatform.fWorkspace.fPlaceForVersions = false;
    IDataBase* db = openDocument({1});
    const dragsource::LayoutTarget target = dragsource::layoutTarget(db, 0, {120, 150});
    search("img");
    ASSERT_GT(grid()->getItemCount(), 0);
    grid()->selectItem(0);
    ASSERT_TRUE(sHttp->failOperation("obj:getObjectList", "asset store offline"));

    const std::vector<UID> before = LayoutUtils::AllPageItems(db);
    const UIDrags::Result result = UIDrags::DragAndDrop(find(fPalette, kGrid), target.view.get(), target.where);
    sHttp->clearScenarios();
    ASSERT_TRUE(result.accepted);
    EXPECT_EQ(result.dropResult, kFailure);
    EXPECT_LE(LayoutUtils::AllPageItems(db).size(), before.size() + 1);
    const std::vector<std::string> alerts = alertTexts();
    EXPECT_EQ(std::count(alerts.begin(), alerts.end(), "0xa7a00kTOVANoDataMountedKey"), 1)
        << ::testing::PrintToString(alerts);
}

}  // namespace
