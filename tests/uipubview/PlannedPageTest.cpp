// The planned page view and its data, the page preview and the pages area:
// mapping pages into views, selecting cells by clicks, cell texts and tips,
// the layouts of the display modes and the panel's minimum size.
#include "tests/uipubview/PubViewTestKit.h"

#include "host/ui/Drawing.h"
#include "host/ui/Events.h"
#include "host/ui/UITest.h"
#include "host/graphics/GraphicsPort.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "ui/indesign/panels/IinTOVAPagePreviewData.h"
#include "ui/indesign/panels/IinTOVAPlannedPageData.h"
#include "ui/indesign/plugin/inTOVAUIHostHooks.h"
#include "ui/models/dtpTOVAPlannedPageData.h"
#include "ui/models/dtpUIHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

using namespace host;
using namespace pubviewtest;

namespace {

class PlannedPageTest : public PubViewTest {
protected:
    IinTOVAPlannedPageData* data()
    {
        fData.reset(static_cast<IinTOVAPlannedPageData*>(
            widget(kPlannedPageID)->QueryInterface(IinTOVAPlannedPageData::kDefaultIID)));
        return fData.get();
    }
    // The planned page view's frame in window coordinates.
    PMRect viewFrame() { return WidgetUtils::WindowFrame(widget(kPlannedPageID)); }
    // A click at a point of the view.
    void clickView(PMPoint p, uint32_t modifiers = 0)
    {
        const PMRect f = viewFrame();
        UIEvents::Click(panel(), {f.left + p.x, f.top + p.y}, modifiers);
    }
    void drawView()
    {
        GraphicsImage image(300, 300);
        widget(kPlannedPageID)->Draw(image.Port());
    }
    InterfacePtr<IinTOVAPlannedPageData> fData;
};

void expectRect(const PMRect& r, double l, double t, double rr, double b)
{
    EXPECT_NEAR(r.left, l, 1e-6);
    EXPECT_NEAR(r.top, t, 1e-6);
    EXPECT_NEAR(r.right, rr, 1e-6);
    EXPECT_NEAR(r.bottom, b, 1e-6);
}

TEST_F(PlannedPageTest, PagesMapIntoTheViewCentredInsideTheMargin)
{
    struct Case {
        double pageW, pageH, viewW, viewH;
        double l, t, r, b;
    };
    const Case cases[] = {
        {210, 297, 220, 307, 5, 5, 215, 302},      // fills exactly
        {210, 297, 420, 307, 105, 5, 315, 302},    // wider: centred across
        {0, 0, 220, 307, 5, 5, 215, 302},          // no size: 210 x 297
        {0, 100, 220, 110, 5, 5, 215, 105},        // a zero width alone becomes 210
        {100, 100, 220, 110, 60, 5, 160, 105},     // the smaller scale wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pageW) + " x " + std::to_string(c.pageH));
        data()->setPlannedPage(plannedPage(L"PL-1", L"1", c.pageW, c.pageH));
        expectRect(data()->getPageRect({c.viewW, c.viewH}), c.l, c.t, c.r, c.b);
    }
    EXPECT_TRUE(data()->getPageData().isLoaded());
    expectRect(data()->getItemRect(0, {220, 307}), 0, 0, 0, 0);
}

TEST_F(PlannedPageTest, ClicksSelectCellsTheLastOfOverlappingOnesWins)
{
    UIEvents::ResizeWindow(panel(), 207, 400);
    const PMRect f = viewFrame();
    dtpObjectDetail page = plannedPage(L"PL-1", L"1", f.Width() - 10, f.Height() - 10);
    // One page unit is one view unit; cells A and B overlap, C stands apart.
    page.fPagePlan.fCells = {cell(L"A", 0, 0, 60, 60, L"P-1"), cell(L"B", 40, 40, 100, 100, L"P-2"),
                             cell(L"C", 120, 0, 180, 40, L"P-3")};
    data()->setPlannedPage(page);
    const dtpTOVAPlannedPageData& model = data()->getPageData();
    ASSERT_EQ(model.getItemCount(), 3);

    clickView({5 + 50, 5 + 50});  // A and B: B, the later one
    EXPECT_EQ(model.getSelectedIndices(), (std::set<int32_t>{1}));
    clickView({5 + 150, 5 + 20}, IEvent::kShift);  // adds C
    EXPECT_EQ(model.getSelectedIndices(), (std::set<int32_t>{1, 2}));
    clickView({5 + 150, 5 + 20}, IEvent::kShift);  // takes C away again
    EXPECT_EQ(model.getSelectedIndices(), (std::set<int32_t>{1}));
    clickView({5 + 150, 5 + 150});  // on the page, off every cell: kept
    EXPECT_EQ(model.getSelectedIndices(), (std::set<int32_t>{1}));
    clickView({5 + 10, 5 + 10});  // A alone
    EXPECT_EQ(model.getSelectedIndices(), (std::set<int32_t>{0}));
}

TEST_F(PlannedPageTest, ASmallCellCountsItsProductsAndItsTipHoldsThemAll)
{
    UIEvents::ResizeWindow(panel(), 207, 400);
    const PMRect f = viewFrame();
    dtpObjectDetail page = plannedPage(L"PL-1", L"1", f.Width() - 10, f.Height() - 10);
    dtpPageCell small = cell(L"A", 0, 0, 120, 24, L"P-1");
    small.fMounts.push_back(cell(L"", 0, 0, 0, 0, L"P-2").fMounts.front());
    page.fPagePlan.fCells = {small, cell(L"B", 0, 60, 120, 120, L"P-3")};
    data()->setPlannedPage(page);
    EXPECT_EQ(UIEvents::TipAt(panel(), {f.left + 20, f.top + 15}), PMString());  // no draw yet, no tips
    drawView();
    EXPECT_EQ(UIEvents::TipAt(panel(), {f.left + 20, f.top + 15}), PMString("P-1\nP-2"));
    EXPECT_EQ(UIEvents::TipAt(panel(), {f.left + 20, f.top + 90}), PMString("P-3"));
    EXPECT_EQ(UIEvents::TipAt(panel(), {f.left + 160, f.top + 160}), PMString());
    // A small cell's tip is its full text even though it shows "2" and the products key.
    data()->clearTips();
    data()->addTip({0, 0, 10, 10}, PMString(""));
    EXPECT_EQ(data()->getTooltip({5, 5}), PMString());
}

TEST_F(PlannedPageTest, TheDisplayModeLaysOutThePagesArea)
{
    struct Case {
        int32_t mode;
        bool planned, preview;
        PMRect plannedFrame, previewFrame;
    };
    // The pages area is 207 wide and 176 high: halves at x 103.5 and y 88.
    const Case cases[] = {
        {0, true, false, {0, 0, 207, 176}, {}},
        {1, false, true, {}, {0, 0, 207, 176}},
        {2, true, true, {0, 0, 207, 88}, {0, 88, 207, 176}},
        {3, true, true, {0, 88, 207, 176}, {0, 0, 207, 88}},
        {4, true, true, {0, 0, 103.5, 176}, {103.5, 0, 207, 176}},
        {5, true, true, {103.5, 0, 207, 176}, {0, 0, 103.5, 176}},
    };
    IControlView* area = widget(kPagesAreaID);
    ASSERT_NE(area, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        dtpTOVAAppDataHolder app = getTOVAAppDataHolder();
        app.fPageView = c.mode;
        setTOVAAppDataHolder(app);
        area->SetFrame(area->GetFrame(), true);
        EXPECT_EQ(widget(kPlannedPageID)->IsVisible(), c.planned);
        EXPECT_EQ(widget(kPreviewID)->IsVisible(), c.preview);
        if (c.planned) {
            EXPECT_EQ(widget(kPlannedPageID)->GetFrame(), c.plannedFrame);
        }
        if (c.preview) {
            EXPECT_EQ(widget(kPreviewID)->GetFrame(), c.previewFrame);
        }
    }
}

TEST_F(PlannedPageTest, APlanWithMarketsLeavesRoomAboveBothViews)
{
    dtpObjectDetail page = plannedPage(L"PL-1", L"1");
    page.fPagePlan.fUseMarkets = true;
    fillTree({page});
    selectPage(0);
    dtpTOVAAppDataHolder app = getTOVAAppDataHolder();
    app.fPageView = 2;
    setTOVAAppDataHolder(app);
    IControlView* area = widget(kPagesAreaID);
    area->SetFrame(area->GetFrame(), true);
    EXPECT_EQ(widget(kPlannedPageID)->GetFrame(), (PMRect{0, 28, 207, 102}));
    EXPECT_EQ(widget(kPreviewID)->GetFrame(), (PMRect{0, 102, 207, 176}));
}

TEST_F(PlannedPageTest, ThePanelKeepsItsMinimumSize)
{
    UIEvents::ResizeWindow(panel(), 100, 100);
    EXPECT_EQ(panel()->GetFrame().Width(), 207);
    EXPECT_EQ(panel()->GetFrame().Height(), 230);
    UIEvents::ResizeWindow(panel(), 300, 500);
    EXPECT_EQ(panel()->GetFrame().Width(), 300);
    // The content grows with the panel above the fixed strip.
    EXPECT_EQ(widget(0xa7b30)->GetFrame().Height(), 500 - 22);
}

TEST_F(PlannedPageTest, APreviewNeedsExactlyOneAsset)
{
    InterfacePtr<IinTOVAPagePreviewData> preview(widget(kPreviewID), IinTOVAPagePreviewData::kDefaultIID);
    ASSERT_TRUE(preview);
    dtpObjectDetail page = plannedPage(L"PG-1", L"1");
    preview->setPreview(page);  // no asset
    EXPECT_FALSE(preview->isValid());
    EXPECT_FALSE(preview->takeChanged());
    dtpAssetDetail asset;
    asset.fWidth = 100;
    asset.fHeight = 200;
    page.fAssets = {asset, asset};
    preview->setPreview(page);  // two
    EXPECT_FALSE(preview->isValid());
    page.fAssets.resize(1);
    preview->setPreview(page);
    EXPECT_TRUE(preview->isValid());
    EXPECT_TRUE(preview->takeChanged());
    EXPECT_FALSE(preview->takeChanged());
    expectRect(preview->getPageRect({110, 210}), 5, 5, 105, 205);
    preview->clearValid();
    EXPECT_FALSE(preview->isValid());
}

// Asset files are PNGs in the test's folder.
class AssetFiles : public inTOVAUIHostHooks {
public:
    std::wstring getAssetFile(const dtpContextID&, const dtpWorkspaceID&, const dtpAssetDetail& asset, bool) override
    {
        return fFolder + asset.fName;
    }
    std::wstring fFolder;
};

// An actual page's asset without width or height has no preview: it is not
// mapped into the view, and the view draws the no-preview sign even though
// its file reads.
TEST_F(PlannedPageTest, AnAssetWithoutSizeGivesNoPreview)
{
    AssetFiles files;
    files.fFolder = std::wstring(fRoot.begin(), fRoot.end()) + L"/";
    dtpScopedUIHooks hooks(files);
    {
        GraphicsImage file(40, 80);
        file.Port().setrgbcolor(0.2, 0.4, 0.8);
        file.Port().fillrect({0, 0, 40, 80});
        std::string error;
        ASSERT_TRUE(file.WritePNG(fRoot + "/page.png", error)) << error;
    }
    InterfacePtr<IinTOVAPagePreviewData> preview(widget(kPreviewID), IinTOVAPagePreviewData::kDefaultIID);
    ASSERT_TRUE(preview);
    const auto drawn = [&] {
        auto image = std::make_unique<GraphicsImage>(300, 300);
        widget(kPreviewID)->Draw(image->Port());
        return image;
    };
    const auto same = [](GraphicsImage& a, GraphicsImage& b) {
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 300; ++x)
                if (a.PixelAt(x, y) != b.PixelAt(x, y))
                    return false;
        return true;
    };
    const std::unique_ptr<GraphicsImage> none = drawn();  // no page yet: the no-preview sign
    dtpObjectDetail page = plannedPage(L"PG-1", L"1");
    dtpAssetDetail asset;
    asset.fName = L"page.png";
    asset.fWidth = 100;
    asset.fHeight = 200;
    page.fAssets = {asset};
    preview->setPreview(page);
    ASSERT_TRUE(preview->isValid());
    EXPECT_FALSE(same(*drawn(), *none)) << "the file shows with a size";

    const std::pair<double, double> sizes[] = {{0, 0}, {0, 200}, {100, 0}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        page.fAssets[0].fWidth = width;
        page.fAssets[0].fHeight = height;
        preview->setPreview(page);
        EXPECT_TRUE(preview->takeChanged());
        EXPECT_FALSE(preview->isValid());
        const PMRect rect = preview->getPageRect({110, 210});
        for (const PMReal edge : {rect.left, rect.top, rect.right, rect.bottom})
            EXPECT_TRUE(std::isfinite(edge)) << edge;
        EXPECT_TRUE(same(*drawn(), *none));
    }
}

}  // namespace
