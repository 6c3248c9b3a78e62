// The image search palette and grid over a server stand-in that answers
// searches, classifications and asset details, with PNG previews made at
// test time; the asset preview and object icon views.
#include "tests/uipubview/PubViewTestKit.h"

#include "host/LayoutCmds.h"
#include "host/Session.h"
#include "host/ui/LayoutView.h"
#include "host/Subject.h"
#include "host/SysFileData.h"
#include "host/graphics/GraphicsPort.h"
#include "host/ui/Actions.h"
#include "host/ui/DragDrop.h"
#include "host/ui/Drawing.h"
#include "host/ui/Panels.h"
#include "host/ui/Resources.h"
#include "host/ui/UITest.h"
#include "host/ui/WidgetData.h"
#include "logic/core/dtpDataFolders.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/indesign/data/IinTOVAPlaceData.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpObjectRetrievalRecords.h"
#include "ui/indesign/panels/IinTOVAImageSearchWidgetData.h"
#include "ui/indesign/panels/inTOVAImageSearchPalette.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/trees/inTOVAUIObjTypeIconCustomView.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/dtpUIHooks.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace host;

namespace {

// Runs the image search palette against an ImageServer that makes up its answers and PreviewHooks
// that map an asset to a file in the test folder. A test types a text and clicks the search
// button; the request is kept in fSearches, and the answer is read back from the grid's data
// interface and the palette's widgets. Both replacements are installed before the palette is shown
// and removed after its reference is released. The last tests create the asset preview and the
// object icon as single views and judge them by the colour of drawn pixels.
constexpr uint32_t kPalette = 0xa7b55, kSearch = 0xa7b2a, kReset = 0xa7b2c, kUp = 0xa7b2e, kSearchText = 0xa7be0,
                   kGrid = 0xa7b2f, kScrollBar = 0xa7b30, kAttributes = 0xa7b31, kCount = 0xa7b33, kScale = 0xa7b34,
                   kSeparator = 0xa7b35;
constexpr uint32_t kShowDetailsAction = 0xa7b5b;

// Searches find `fAvailable` assets "img-N" under the classification "C-2"
// beside the classifications "C-1" and "C-2" (which holds asset "A-x");
// every asset has one image file.
class ImageServer : public uicoretest::Retrieval {
public:
    std::vector<dtpObjectDetail> search(const dtpSearchParameters& parameters) override
    {
        // Kept so that a test can check the options sent, or that nothing was sent at all.
        fSearches.push_back(parameters);
        std::vector<dtpObjectDetail> found;
        // The assets come first and the classifications fill what room is left, up to the count
        // asked for. With 149 assets and a limit of 150, C-2 still fits and C-1 does not. The
        // names run down from img-1000 and zebra precedes apes, so the order the grid shows cannot
        // be the order received.
        for (int i = 0; i < fAvailable && static_cast<int>(found.size()) < parameters.fResultCount; ++i)
            found.push_back(object(L"A-" + std::to_wstring(i), L"Asset", L"img-" + std::to_wstring(1000 - i)));
        if (static_cast<int>(found.size()) < parameters.fResultCount)
            found.push_back(object(L"C-2", L"Classification", L"zebra"));
        if (static_cast<int>(found.size()) < parameters.fResultCount)
            found.push_back(object(L"C-1", L"Classification", L"apes"));
        return found;
    }
    std::vector<dtpObjectDetail> getObjectDetails(const std::vector<dtpObjectDetailRequest>& requests) override
    {
        std::vector<dtpObjectDetail> details;
        // One answer per request, in the order of the requests.
        for (const dtpObjectDetailRequest& request : requests) {
            dtpObjectDetail detail = object(request.fObject.fObjectID, request.fObject.fObjectType, L"");
            if (request.fObject.fObjectType == L"Asset") {
                dtpAssetDetail asset;
                // The file is named after the ID, so A-0 leads to the A-0.png written in SetUp.
                asset.fName = request.fObject.fObjectID + L".png";
                detail.fAssets.push_back(asset);
            } else if (request.fObject.fObjectID == L"C-2") {
                // The children of C-2 are stored under the pseudo-children key. The product among
                // them is there to be left out by the grid.
                detail.fRefObjects[dtpAttribID::SourceRefID(dtpAttribID::kPseudoChildrenSource, L"")] = {
                    object(L"A-x", L"Asset", L"inner"),
                                                                  object(L"P-1", L"Product", L"dropped")};
            }
            details.push_back(detail);
        }
        return details;
    }
    std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpObjectDetailRequest& request) override
    {
        // The path to C-2 consists of C-2 itself, so there is no classification above it to go up
        // to. Other objects have no path.
        if (request.fObject.fObjectID == L"C-2")
            return {{object(L"C-2", L"Classification", L"zebra")}};
        return {};
    }
    static dtpObjectDetail object(const std::wstring& id, const std::wstring& type, const std::wstring& name)
    {
        // The objects share one status and one icon name; they differ only in ID, type and name.
        dtpObjectDetail detail;
        detail.fObjectRef = dtpTOVAObjectRef(id, type);
        detail.fName = name;
        detail.fStatus = L"OK";
        detail.fUserTypeID = L"Product.gif";
        return detail;
    }
    int fAvailable = 3;
    std::vector<dtpSearchParameters> fSearches;
};

// Asset files are PNGs in the test's folder.
class PreviewHooks : public inTOVAUIHostHooks {
public:
    std::wstring getAssetFile(const dtpContextID&, const dtpWorkspaceID&, const dtpAssetDetail& asset, bool) override
    {
        // A plain join, so fFolder has to end with a slash. Context, workspace and the flag make
        // no difference.
        return fFolder + asset.fName;
    }
    std::wstring fFolder;
};

std::string writePNG(const std::string& path, uint32_t rgb)
{
    GraphicsImage image(40, 20);
    // Splits 0xRRGGBB into three parts from 0 to 1: 0x3366cc gives 51, 102 and 204 of 255, that is
    // 0.2, 0.4 and 0.8.
    image.Port().setrgbcolor(((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0);
    image.Port().fillrect({0, 0, 40, 20});
    std::string error;
    image.WritePNG(path, error);
    return path;
}

class ImageSearchTest : public pubviewtest::PubViewTest {
protected:
    void SetUp() override
    {
        PubViewTest::SetUp();
        // The slash is added here because the hook joins folder and name without one.
        fHooks.fFolder = std::wstring(fRoot.begin(), fRoot.end()) + L"/";
        // Both scopes must be in place before ShowPanel, so that whatever the palette asks for
        // while it opens already goes to the replacements.
        fHookScope = std::make_unique<dtpScopedUIHooks>(fHooks);
        fServerScope = std::make_unique<dtpScopedInstall<dtpObjectRetrievalInterface>>(fServer);
        // Files for the three assets the server offers by default, A-0 to A-2.
        for (int i = 0; i < 3; ++i)
            writePNG(fRoot + "/A-" + std::to_string(i) + ".png", 0x3366cc);
        InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), kPanelMgrIID);
        ASSERT_TRUE(panels && panels->ShowPanel(WidgetID(kPalette)));
        fPalette.reset(panels->QueryPanelView(WidgetID(kPalette)));
    }
    void TearDown() override
    {
        // Released in the reverse order of SetUp: the palette goes first, while the server and the
        // hooks it uses are still installed.
        fPalette.reset();
        fServerScope.reset();
        fHookScope.reset();
        PubViewTest::TearDown();
    }
    IControlView* find(uint32_t widgetID)
    {
        InterfacePtr<IPanelControlData> children(fPalette.get(), kPanelControlDataIID);
        return children ? children->FindWidget(WidgetID(widgetID)) : nullptr;
    }
    IinTOVAImageSearchWidgetData& grid()
    {
        // The reference is kept in the fixture, because the caller gets a plain C++ reference that
        // would otherwise outlive its InterfacePtr. It is fetched anew on each call.
        fGridData.reset(static_cast<IinTOVAImageSearchWidgetData*>(
            find(kGrid)->QueryInterface(IinTOVAImageSearchWidgetData::kDefaultIID)));
        return *fGridData;
    }
    std::string text(uint32_t widgetID)
    {
        InterfacePtr<ITextControlData> data(find(widgetID), kTextControlDataIID);
        return data ? data->GetString().GetUTF8String() : std::string();
    }
    void search(const std::string& what)
    {
        // Typing adds to the text already in the field, so a test that searches more than once has
        // to empty it first.
        UIEvents::Type(fPalette.get(), WidgetID(kSearchText), what);
        UIEvents::ClickWidget(fPalette.get(), WidgetID(kSearch));
    }
    void drawGrid()
    {
        // Draws into an image in memory, so the grid's drawing code runs without a window being
        // repainted.
        GraphicsImage image(300, 300);
        find(kGrid)->Draw(image.Port());
    }
    std::vector<std::wstring> names()
    {
        std::vector<std::wstring> out;
        for (int i = 0; i < grid().getItemCount(); ++i)
            out.push_back(grid().getItemDetail(i).fName);
        return out;
    }

    ImageServer fServer;
    PreviewHooks fHooks;
    std::unique_ptr<dtpScopedUIHooks> fHookScope;
    std::unique_ptr<dtpScopedInstall<dtpObjectRetrievalInterface>> fServerScope;
    InterfacePtr<IControlView> fPalette;
    InterfacePtr<IinTOVAImageSearchWidgetData> fGridData;
};

TEST_F(ImageSearchTest, ASearchReachesTheServerWithTheOptionsAndCountsItsResults)
{
    // Both options are off the search text's path: they are stored in the application data and
    // must turn up in the request.
    dtpTOVAAppDataHolder app = getTOVAAppDataHolder();
    app.fImageSearchCaseSensitive = true;
    app.fImageSearchFreeText = true;
    setTOVAAppDataHolder(app);
    struct Case {
        int available;
        const char* count;
    };
    // With 151 assets the answer is cut at 150. With 149 one classification fills it up to 150,
    // and a full answer counts as possibly incomplete, hence the plus. With 147 both
    // classifications fit, and 149 is the exact number.
    for (const Case& c : {Case{151, "150+"}, Case{149, "150+"}, Case{147, "149"}}) {
        SCOPED_TRACE(c.available);
        fServer.fAvailable = c.available;
        // Twenty backspaces, more than the three letters of the round before, leave the field
        // empty.
        UIEvents::Type(fPalette.get(), WidgetID(kSearchText), std::string(20, '\b'));
        search("img");
        ASSERT_FALSE(fServer.fSearches.empty());
        const dtpSearchParameters& sent = fServer.fSearches.back();
        EXPECT_EQ(sent.fSearchText, L"img");
        EXPECT_TRUE(sent.fCaseSensitive);
        EXPECT_TRUE(sent.fFreeText);
        EXPECT_EQ(sent.fResultCount, 150);
        EXPECT_EQ(sent.fSearchTypes, (std::vector<int>{3, 2}));
        EXPECT_NE(text(kCount).find(c.count), std::string::npos) << text(kCount);
        // Looking for "149" would also accept "149+", so the plus is checked separately: it must
        // be there exactly when the case expects it.
        EXPECT_EQ(text(kCount).find("+") != std::string::npos, std::string(c.count).back() == '+');
    }
    // An empty text searches nothing.
    const size_t searches = fServer.fSearches.size();
    UIEvents::Type(fPalette.get(), WidgetID(kSearchText), std::string(20, '\b'));
    UIEvents::ClickWidget(fPalette.get(), WidgetID(kSearch));
    EXPECT_EQ(fServer.fSearches.size(), searches);
}

TEST_F(ImageSearchTest, ClassificationsComeFirstThenNamesAndOpenOnADoubleClick)
{
    search("img");
    // Character order: "img-1000" before "img-998".
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"apes", L"zebra", L"img-1000", L"img-998", L"img-999"}));
    drawGrid();
    // A click on the second thumbnail selects it, one between thumbnails clears it.
    const PMRect frame = WidgetUtils::WindowFrame(find(kGrid));
    // The default layout has three thumbnails side by side. One and a half cells from the left is
    // the middle of the second; one cell plus one point is just past its edge, where no thumbnail
    // is hit.
    const double cell = frame.Width() / 3;
    UIEvents::Click(fPalette.get(), {frame.left + cell * 1.5, frame.top + 30});
    EXPECT_EQ(grid().getSelectedItem(), 1);
    UIEvents::Click(fPalette.get(), {frame.left + cell * 1 + 1, frame.top + 30});
    EXPECT_EQ(grid().getSelectedItem(), -1);
    EXPECT_FALSE(find(kUp)->IsEnabled());

    // A double click on "zebra" opens it: its asset, not the product.
    UIEvents::DoubleClick(fPalette.get(), {frame.left + cell * 1.5, frame.top + 30});
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"inner"}));
    EXPECT_EQ(grid().getClassification().fObjectRef.fObjectID, L"C-2");
    // The new content starts without a selection; index 1 would not even exist in a list of one.
    EXPECT_EQ(grid().getSelectedItem(), -1);
    EXPECT_TRUE(find(kUp)->IsEnabled());
    // Up from a top-level classification shows an empty grid.
    UIEvents::ClickWidget(fPalette.get(), WidgetID(kUp));
    EXPECT_EQ(grid().getItemCount(), 0);
    EXPECT_TRUE(grid().getClassification().fObjectRef.isEmpty());
}

TEST_F(ImageSearchTest, AConnectionChangeEmptiesTheGridAndTheText)
{
    search("img");
    // Makes sure there is something to empty, or the check after the notification would prove
    // nothing.
    ASSERT_GT(grid().getItemCount(), 0);
    DbConnectionChange.notify();
    EXPECT_EQ(grid().getItemCount(), 0);
    EXPECT_EQ(text(kSearchText), "");
}

TEST_F(ImageSearchTest, TheScrollRangeFollowsRowsAndAStalePositionIsReset)
{
    fServer.fAvailable = 5;  // and two classifications: seven items
    search("img");
    ASSERT_EQ(grid().getItemCount(), 7);
    InterfacePtr<ITextValue> scale(find(kScale), kTextValueIID);
    // Seven items in three columns need three rows. With two of them visible, one row remains to
    // scroll, which is the maximum of 1 expected below.
    scale->SetTextFromValue(64);  // 244 / 74: three columns; 230 / 86: two rows
    find(kGrid)->SetFrame({0, 70, 244, 300}, false);
    InterfacePtr<ICounterControlData> bar(find(kScrollBar), kCounterControlDataIID);
    // The maximum is raised first so that the bar can take the value 5. Drawing must then correct
    // both.
    bar->SetMaximum(10);
    bar->SetValue(5);
    drawGrid();
    EXPECT_EQ(bar->GetMinimum(), 0);
    EXPECT_EQ(bar->GetMaximum(), 1);
    // A position beyond the new range goes back to the start, not to the nearest allowed value,
    // which would be 1.
    EXPECT_EQ(bar->GetValue(), 0);
}

TEST_F(ImageSearchTest, HidingTheAttributesStretchesGridAndScrollBar)
{
    // Both edges are read before the first switch, as the expected positions are worked out from
    // the original layout.
    const PMReal listBottom = find(kAttributes)->GetFrame().bottom;
    const PMReal separatorTop = find(kSeparator)->GetFrame().top;
    InterfacePtr<IActionManager> actions(GetExecutionContextSession(), kActionManagerIID);
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), kActiveContextIID);
    const bool before = getTOVAAppDataHolder().fImageSearchShowDetails;
    // Two turns cover showing and hiding whichever state is stored at the start, and leave the
    // setting as it was found.
    for (int turn = 0; turn < 2; ++turn) {
        ASSERT_TRUE(actions->PerformAction(context.get(), ActionID(kShowDetailsAction)));
        const bool shown = getTOVAAppDataHolder().fImageSearchShowDetails;
        // In the first turn the state must differ from the one before; in the second it must
        // differ from the opposite, so it is back where it began.
        EXPECT_NE(shown, turn == 0 ? before : !before);
        EXPECT_EQ(find(kAttributes)->IsVisible(), shown);
        EXPECT_EQ(find(kSeparator)->IsVisible(), shown);
        // Shown: the gap the layout had above the separator; hidden: down to the list's bottom.
        const PMReal bottom = shown ? separatorTop - 24 : listBottom;
        EXPECT_EQ(find(kGrid)->GetFrame().bottom, bottom);
        EXPECT_EQ(find(kScrollBar)->GetFrame().bottom, bottom);
    }
}

TEST_F(ImageSearchTest, AttributeNamesLoseTheirAssetPrefixOnlyBeforeAPunctuation)
{
    // The prefix goes together with the one punctuation mark after it. Without a mark the name
    // stays whole, as in assetwidth, but the bare word asset becomes empty. Capitals matter:
    // Asset.x is left alone.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"asset.width", L"width"}, {L"asset_height", L"height"}, {L"assetwidth", L"assetwidth"},
        {L"asset", L""},           {L"Asset.x", L"Asset.x"},      {L"width", L"width"},
    };
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(inTOVAImageSearchPaletteUtils::attributeDisplayName(name), shown);
}

TEST_F(ImageSearchTest, TheSelectedAssetIsDraggedAsAnAttributePlaceScaledToAHundredPercent)
{
    search("img");
    InterfacePtr<IDragDropSource> source(find(kGrid), kDragDropSourceIID);
    ASSERT_TRUE(source);
    // Nothing is selected after a search, so there is nothing to drag.
    EXPECT_FALSE(source->WillDrag(nullptr));
    // Index 2 is the first asset: the two classifications take 0 and 1.
    grid().selectItem(2);
    EXPECT_TRUE(source->WillDrag(nullptr));
    InterfacePtr<IDragDropController> controller(GetExecutionContextSession(), kDragDropControllerIID);
    ASSERT_TRUE(controller);
    ASSERT_TRUE(source->DoAddDragContent(controller.get()));
    // The drag content is handed over as a data exchange handler that carries the place record as
    // an extra interface. The record is read from there, as a drop target would get it.
    InterfacePtr<IDataExchangeHandler> handler(controller->QuerySourceHandler());
    InterfacePtr<IinTOVAPlaceData> data(handler, IinTOVAPlaceData::kDefaultIID);
    ASSERT_TRUE(data);
    const dtpPlaceData& record = data->getPlaceData();
    EXPECT_EQ(record.fAssetSizeOption, 5);
    EXPECT_EQ(record.fAssetSizeValue, 100.0);
    ASSERT_EQ(record.fPlaceItems.size(), 1u);
    // The record must refer to the selected grid item itself, and it must be the single item
    // placed.
    EXPECT_EQ(record.fPlaceItems.front().fObject, grid().getItemDetail(2).fObjectRef);
    EXPECT_EQ(record.fPlaceItems.front().fTextType, 2);
}

TEST_F(ImageSearchTest, AnAssetPreviewRendersItsFileOnceAndAnEmptyOneShowsTheNoImageIcon)
{
    const std::string file = writePNG(fRoot + "/preview.png", 0xcc0000);
    // Created by class alone, outside any panel, with a frame of 80 by 60. The images drawn into
    // below have the same size.
    InterfacePtr<IControlView> view(static_cast<IControlView*>(ViewResources::CreateWidget(
        {ClassID(inTOVAUIClass::kAssetPreviewBoss), WidgetID(1), {0, 0, 80, 60}})));
    ASSERT_TRUE(view);
    InterfacePtr<ISysFileData> fileData(view, kSysFileDataIID);
    fileData->Set(IDFile(file));
    // A fresh image for each call, so the pixel comes from this drawing and not from an earlier
    // one.
    auto centre = [&view] {
        GraphicsImage image(80, 60);
        view->Draw(image.Port());
        return image.PixelAt(40, 30);
    };
    EXPECT_EQ(centre(), 0xcc0000u);
    // With the file gone, a second drawing can get the colour only from what the view kept.
    std::filesystem::remove(file);
    EXPECT_EQ(centre(), 0xcc0000u);  // drawn from the kept preview
    // Setting another file, even an empty one, has to drop the kept preview; otherwise the red
    // would still be drawn.
    fileData->Set(IDFile());
    InterfacePtr<IInterfaceColors> colours(GetExecutionContextSession(), kInterfaceColorsIID);
    IInterfaceColors::RealRGB back;
    colours->GetRealRGBColor(3, back);
    GraphicsImage image(80, 60);
    view->Draw(image.Port());
    const uint32_t corner = image.PixelAt(1, 1);
    // The corner lies outside the icon and shows the background. Only the red part is compared;
    // adding 0.5 rounds to the nearest whole number instead of cutting off.
    EXPECT_EQ(corner >> 16, static_cast<uint32_t>(back.red * 255 + 0.5));
}

TEST_F(ImageSearchTest, AnIconDrawsOnTheBackgroundAndOnTheHighlight)
{
    InterfacePtr<IControlView> view(static_cast<IControlView*>(ViewResources::CreateWidget(
        {ClassID(inTOVAUIClass::kObjectIconBoss), WidgetID(1), {0, 0, 40, 40}})));
    ASSERT_TRUE(view);
    InterfacePtr<IStringData> name(view, IStringData::kDefaultIID);
    name->Set(PMString("Product.gif"));
    InterfacePtr<IInterfaceColors> colours(GetExecutionContextSession(), kInterfaceColorsIID);
    // Near the edge the icon leaves the background free, so this pixel shows what the view painted
    // behind it.
    auto corner = [&view] {
        GraphicsImage image(40, 40);
        view->Draw(image.Port());
        return image.PixelAt(1, 1);
    };
    // Packs an interface colour the way PixelAt returns one, red in the highest byte, so that the
    // two can be compared as numbers.
    auto colour = [&colours](int index) {
        IInterfaceColors::RealRGB rgb;
        colours->GetRealRGBColor(index, rgb);
        auto byte = [](PMReal v) { return static_cast<uint32_t>(v * 255 + 0.5); };
        return byte(rgb.red) << 16 | byte(rgb.green) << 8 | byte(rgb.blue);
    };
    EXPECT_EQ(corner(), colour(3));
    // The same view is drawn again after the switch; only the colour behind the icon may follow
    // it.
    view->Hilite();
    EXPECT_EQ(corner(), colour(16));
    // A server's icon name never leaves the temporary folder.
    const std::wstring copy = inTOVAUIObjTypeIconCustomView::pngCopyPath(L"../../etc/evil");
    EXPECT_EQ(copy.find(L".."), std::wstring::npos);
    // parent_path drops the slash at the end, while getFolder returns it, so it is added back
    // before the two are compared.
    EXPECT_EQ(std::filesystem::path(copy).parent_path().wstring() + L"/", dtpDataFolders::getFolder(dtpDataFolders::kTmp));
}

}  // namespace
