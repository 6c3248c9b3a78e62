// The publication view, its page preview and the image search palette
// against the TOVA test server, with the logic plug-in loaded from its
// library: the server's variant plan, an actual page's preview file, 151
// PNG assets in a classification.
#include "tests/support/ui/LiveUISession.h"

#include "host/Builder.h"
#include "host/Documents.h"
#include "host/Files.h"
#include "host/ui/Drawing.h"
#include "host/ui/Events.h"
#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "host/text/Text.h"
#include "host/ui/Actions.h"
#include "host/ui/LayoutView.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentPlans.h"
#include "logic/data/dtpAttribID.h"
#include "host/Session.h"
#include "host/ui/Panels.h"
#include "host/ui/TreeView.h"
#include "host/ui/UITest.h"
#include "host/ui/WidgetData.h"
#include "ui/indesign/panels/IinTOVAImageSearchWidgetData.h"
#include "ui/indesign/panels/IinTOVAPagePreviewData.h"
#include "ui/indesign/panels/IinTOVAPlannedPageData.h"
#include "ui/models/dtpTOVAPlannedPageData.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"
#include "ui/indesign/panels/inTOVAPublicationViewUtils.h"
#include "ui/models/dtpPublicationTreeController.h"
#include "ui/models/dtpPublicationTreeModel.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <iterator>

using namespace host;

namespace {

constexpr uint32_t kPublicationPanel = 0xa7bdf, kTree = 0xa7b2a, kPreview = 0xa7bed, kDropDown = 0xa7bfa;
constexpr uint32_t kPalette = 0xa7b55, kSearch = 0xa7b2a, kSearchText = 0xa7be0, kGrid = 0xa7b2f, kCount = 0xa7b33;

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A PNG's width and height from its header; (0, 0) for anything else.
std::pair<uint32_t, uint32_t> pngSize(const std::string& data)
{
    if (data.size() < 24 || data.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0)
        return {0, 0};
    auto word = [&data](size_t at) {
        return static_cast<uint32_t>(static_cast<unsigned char>(data[at])) << 24 |
               static_cast<uint32_t>(static_cast<unsigned char>(data[at + 1])) << 16 |
               static_cast<uint32_t>(static_cast<unsigned char>(data[at + 2])) << 8 |
               static_cast<uint32_t>(static_cast<unsigned char>(data[at + 3]));
    };
    return {word(16), word(20)};
}

// A text frame's text without the tags' markers and returns.
std::u16string textOf(IDataBase* db, UID frame)
{
    InterfacePtr<ITextModel> model(StoryOf(db, frame));
    std::u16string shown;
    if (model)
        for (char16_t c : model->GetText(0, model->TotalLength()))
            if (c != 0xFEFF && c != u'\r')
                shown += c;
    return shown;
}

class LivePanels : public uilivetest::LiveUISessionTest {
protected:
    void SetUp() override
    {
        LiveUISessionTest::SetUp();
        dtpPublicationTreeModel::panelModel().clear();
        ASSERT_EQ(sHttp->control("POST", "/uiviews", "{}").status, 200);
        storeVersion(L"V-BASE", L"CTX-EN");
        ASSERT_TRUE(login());
    }
    void TearDown() override
    {
        fPalette.reset();
        fPanel.reset();
        dtpPublicationTreeModel::panelModel().clear();
        LiveUISessionTest::TearDown();
    }
    static IControlView* show(uint32_t panelID, InterfacePtr<IControlView>& kept)
    {
        if (!kept) {
            InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), kPanelMgrIID);
            if (panels && panels->ShowPanel(WidgetID(panelID)))
                kept.reset(panels->QueryPanelView(WidgetID(panelID)));
        }
        return kept.get();
    }
    static IControlView* find(IControlView* panel, uint32_t widgetID)
    {
        InterfacePtr<IPanelControlData> children(panel, kPanelControlDataIID);
        return children ? children->FindWidget(WidgetID(widgetID)) : nullptr;
    }
    IControlView* panelWidget(uint32_t widgetID) { return find(show(kPublicationPanel, fPanel), widgetID); }
    IControlView* paletteWidget(uint32_t widgetID) { return find(show(kPalette, fPalette), widgetID); }

    // Selects the publication tree's row reached by these names from the
    // root (the publication group); false when one is missing.
    bool selectRow(const std::vector<std::wstring>& names)
    {
        IControlView* tree = panelWidget(kTree);
        InterfacePtr<ITreeViewHierarchyAdapter> adaptor(tree, kTreeViewHierarchyAdapterIID);
        InterfacePtr<ITreeViewController> controller(tree, kTreeViewControllerIID);
        InterfacePtr<ITreeViewMgr> manager(tree, kTreeViewMgrIID);
        if (!adaptor || !controller || !manager)
            return false;
        manager->ChangeRoot(true);
        NodeID node = adaptor->GetRootNode();
        for (const std::wstring& name : names) {
            manager->ExpandNode(node);
            bool found = false;
            for (int32_t i = 0; i < adaptor->GetNumChildren(node) && !found; ++i) {
                NodeID child = adaptor->GetNthChild(node, i);
                const inTOVAUIIntNodeID* id = inTOVAUIIntNodeID::get(child);
                if (!id)
                    continue;
                dtpIntPath path = id->getPath();
                if (!dtpPublicationTreeController::instance().toModelPath(path,
                                                                          dtpPublicationTreeController::kPanelMode))
                    continue;
                if (dtpPublicationTreeModel::panelModel().getNodeValue(path).fName == name) {
                    node = child;
                    found = true;
                }
            }
            if (!found)
                return false;
        }
        controller->Select(node);
        return true;
    }

    IinTOVAImageSearchWidgetData& grid()
    {
        fGridData.reset(static_cast<IinTOVAImageSearchWidgetData*>(
            paletteWidget(kGrid)->QueryInterface(IinTOVAImageSearchWidgetData::kDefaultIID)));
        return *fGridData;
    }
    void search(const std::string& what)
    {
        UIEvents::Type(show(kPalette, fPalette), WidgetID(kSearchText), std::string(20, '\b') + what);
        UIEvents::ClickWidget(show(kPalette, fPalette), WidgetID(kSearch));
    }
    std::string countText()
    {
        InterfacePtr<ITextControlData> data(paletteWidget(kCount), kTextControlDataIID);
        return data ? data->GetString().GetUTF8String() : std::string();
    }

    InterfacePtr<IControlView> fPanel;
    InterfacePtr<IControlView> fPalette;
    InterfacePtr<IinTOVAImageSearchWidgetData> fGridData;
};

const std::vector<std::wstring> kSection = {L"Panel catalogue", L"Section panels"};

std::vector<std::wstring> under(const std::wstring& row)
{
    std::vector<std::wstring> path = kSection;
    path.push_back(row);
    return path;
}

TEST_F(LivePanels, AVariantPlanFromTheServerListsItsNestedVariantDisabledOutsideTheDocument)
{
    openDocument({1, 2});
    show(kPublicationPanel, fPanel);
    ASSERT_TRUE(selectRow(under(L"3")));
    InterfacePtr<IStringListControlData> items(panelWidget(kDropDown), kStringListControlDataIID);
    InterfacePtr<IDropDownListController> list(panelWidget(kDropDown), kDropDownListControllerIID);
    ASSERT_TRUE(items && list);
    EXPECT_TRUE(panelWidget(kDropDown)->IsVisible());
    std::vector<std::string> shown;
    std::vector<bool> enabled;
    for (int i = 0; i < items->Length(); ++i) {
        shown.push_back(items->GetString(i).GetUTF8String());
        enabled.push_back(list->IsItemEnabled(i));
    }
    // The blank entry (every layer), the market, its nested promotion; the
    // fresh document holds neither.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], " ");
    EXPECT_NE(shown[1].find("V-BASE"), std::string::npos) << shown[1];
    EXPECT_EQ(shown[2].substr(0, 2), "  ");
    EXPECT_NE(shown[2].find("V-DE"), std::string::npos) << shown[2];
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, false}));
    // A plan without variants hides the choice.
    ASSERT_TRUE(selectRow(under(L"4")));
    EXPECT_FALSE(panelWidget(kDropDown)->IsVisible());
}

TEST_F(LivePanels, APlannedPageLoadsItsActualPagesPreviewFromTheServer)
{
    show(kPublicationPanel, fPanel);
    ASSERT_TRUE(selectRow(under(L"4")));
    InterfacePtr<IinTOVAPagePreviewData> preview(static_cast<IinTOVAPagePreviewData*>(
        panelWidget(kPreview)->QueryInterface(IinTOVAPagePreviewData::kDefaultIID)));
    ASSERT_TRUE(preview);
    ASSERT_TRUE(preview->isValid());
    const std::string file = preview->getFile().GetPath();
    EXPECT_EQ(pngSize(readFile(file)), (std::pair<uint32_t, uint32_t>{210, 297})) << file;
    // The page fills the view's height, as wide as its proportions allow.
    const PMRect page = preview->getPageRect({220, 307});
    EXPECT_NEAR((page.right - page.left) / (page.bottom - page.top), 210.0 / 297.0, 1e-6);
    // Another planned page without an actual page shows none.
    ASSERT_TRUE(selectRow(under(L"3")));
    EXPECT_FALSE(preview->isValid());
}

TEST_F(LivePanels, ASearchOverTheServersPNGsCountsOneHundredFiftyPlusAndAShelfOf149Exactly)
{
    show(kPalette, fPalette);
    search("img");
    EXPECT_EQ(requests("obj:search"), 1);
    const std::string sent = sHttp->lastRequest("obj:search").body;
    EXPECT_NE(sent.find("<searchString>img</searchString>"), std::string::npos) << sent;
    EXPECT_NE(sent.find("resultCount=\"150\""), std::string::npos) << sent;
    ASSERT_EQ(grid().getItemCount(), 150);
    EXPECT_NE(countText().find("150+"), std::string::npos) << countText();
    // Every found asset got its PNG from the server.
    for (int32_t i : {0, 75, 149}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(grid().getItemDetail(i).fObjectRef.fObjectType, L"Asset");
        EXPECT_TRUE(grid().hasPreviewFile(i));
    }

    // The library opened: its shelf (a classification) first, then its two assets.
    dtpObjectDetail library;
    library.fObjectRef = dtpTOVAObjectRef(L"CL-IMAGES", L"Classification");
    grid().showClassification(library);
    ASSERT_EQ(grid().getItemCount(), 3);
    EXPECT_EQ(grid().getItemDetail(0).fName, L"Image shelf");
    // Searching inside the shelf finds its 149 assets: no "+".
    grid().showClassification(grid().getItemDetail(0));
    search("img");
    EXPECT_NE(sHttp->lastRequest("obj:search").body.find("CL-IMAGES-SUB"), std::string::npos);
    EXPECT_EQ(grid().getItemCount(), 149);
    EXPECT_NE(countText().find("149"), std::string::npos) << countText();
    EXPECT_EQ(countText().find('+'), std::string::npos) << countText();
}

// A found asset selected in the grid lists its attributes by their names,
// sorted, the asset prefix dropped only before a separator.
TEST_F(LivePanels, TheSelectedAssetsAttributesAreListedByNameSorted)
{
    show(kPalette, fPalette);
    search("img-001");
    ASSERT_GE(grid().getItemCount(), 1);
    grid().selectItem(0);
    InterfacePtr<IStringListData> rows(paletteWidget(0xa7b31), IStringListData::kDefaultIID);
    ASSERT_TRUE(rows);
    std::vector<std::string> shown;
    for (const PMString& row : rows->Get())
        shown.push_back(row.GetUTF8String());
    ASSERT_EQ(shown.size(), 2u) << ::testing::PrintToString(shown);
    EXPECT_EQ(shown[0].rfind("assetwidth=", 0), 0u) << shown[0];
    EXPECT_EQ(shown[1].rfind("width=", 0), 0u) << shown[1];
    EXPECT_EQ(shown[0].substr(11), shown[1].substr(6));
    // Nothing selected: the list empties.
    grid().selectItem(-1);
    EXPECT_TRUE(rows->Get().empty());
}

// Against the catalogue copy with real template documents: a planned page
// chosen in the publication view mounts onto the front document and its
// items are unmounted again through the panel's actions.
class LivePlanMounts : public LivePanels {
protected:
    static void SetUpTestSuite()
    {
        LivePanels::SetUpTestSuite();
        serveCatalogue(testsupport::templateCatalogue());
    }
    int16_t stateOf(uint32_t action)
    {
        InterfacePtr<IActionManager> actions(GetExecutionContextSession());
        InterfacePtr<IActiveContext> context(GetExecutionContextSession());
        IActionStateList list;
        list.AddAction(ActionID(action), kEnabledAction, PMString());
        actions->UpdateActionStates(context.get(), &list, nullptr);
        return list.GetNthActionState(0);
    }
    bool perform(uint32_t action)
    {
        InterfacePtr<IActionManager> actions(GetExecutionContextSession());
        InterfacePtr<IActiveContext> context(GetExecutionContextSession());
        return actions->PerformAction(context.get(), ActionID(action), nullptr);
    }
    // Runs the action's component whatever the menu's state: a script or a
    // menu shown before the plan was mounted reaches it so.
    void doAction(uint32_t action)
    {
        InterfacePtr<IActionManager> actions(GetExecutionContextSession());
        InterfacePtr<IActiveContext> context(GetExecutionContextSession());
        InterfacePtr<IActionComponent> component(actions->QueryActionComponent(ActionID(action)));
        ASSERT_TRUE(component);
        component->DoAction(context.get(), ActionID(action), PMPoint(), nullptr);
    }
    // The layout window shows that page (its number).
    static void showPage(int32_t number)
    {
        InterfacePtr<IActiveContext> context(GetExecutionContextSession());
        inTOVAUIUtils::scrollToPage(context.get(), number);
    }
    // The plans the items of each page were placed from, with their counts
    // (a page's own marking counted as one).
    std::map<int32_t, std::map<std::wstring, int32_t>> placedFrom(IDataBase* db)
    {
        InterfacePtr<IinTOVALogicDocCmd> command(LayoutUtils::GetDocument(db), IinTOVALogicDocCmd::kDefaultIID);
        std::map<int32_t, std::map<std::wstring, int32_t>> pages;
        for (const auto& [page, plans] : command->getDocumentToPlanMap())
            for (const auto& [plan, count] : plans)
                if (!plan.empty() && count > 0)
                    pages[page][plan] = count;
        return pages;
    }
    // The plan IDs of the document's pages, by page.
    std::map<int32_t, std::wstring> plansOf(IDataBase* db)
    {
        InterfacePtr<IinTOVALogicDocCmd> command(LayoutUtils::GetDocument(db), IinTOVALogicDocCmd::kDefaultIID);
        std::map<int32_t, std::wstring> plans;
        for (const auto& [page, plan] : command->getPageToPlanMap())
            if (!plan.empty())
                plans[page] = plan;
        return plans;
    }
};

TEST_F(LivePlanMounts, APlannedPageMountsOntoTheDocumentAndItsItemsUnmount)
{
    constexpr uint32_t kMount = 0xa7b26, kUnmount = 0xa7b27;
    IDataBase* db = DocumentBuilder().FacingPages(false).Spreads({1}).PageSize(612, 792).Build();
    ASSERT_TRUE(db);
    LayoutViews::OpenWindow(db);
    ASSERT_TRUE(selectRow(under(L"1")));
    EXPECT_EQ(stateOf(kMount), kEnabledAction);
    EXPECT_EQ(stateOf(kUnmount), kDisabled_Unselected);
    ASSERT_TRUE(perform(kMount));
    EXPECT_EQ(plansOf(db), (std::map<int32_t, std::wstring>{{1, L"PP-UI-MOUNT"}}));
    EXPECT_EQ(stateOf(kMount), kDisabled_Unselected);
    ASSERT_EQ(stateOf(kUnmount), kEnabledAction);
    // The plan's marker cell stands on the page.
    EXPECT_EQ(LayoutUtils::AllPageItems(db).size(), 1u);
    ASSERT_TRUE(perform(kUnmount));
    // Its items are gone; the page keeps the plan's marking, as a page
    // marked for a plan without placed items.
    EXPECT_TRUE(LayoutUtils::AllPageItems(db).empty());
    EXPECT_EQ(plansOf(db), (std::map<int32_t, std::wstring>{{1, L"PP-UI-MOUNT"}}));
}

// Plan "7" mounted on page 4, another plan on page 7, a third on page 3.
// Mounting "7" on its own page asks first; OK empties page 7 and mounts
// there, the mount on page 4 stays; on the current page 3, OK empties
// page 3 instead; Cancel changes nothing.
TEST_F(LivePlanMounts, MountingOnAnOccupiedPageAsksAndEmptiesOnlyThatPage)
{
    constexpr uint32_t kMount = 0xa7b26, kMountOnCurrent = 0xa7b3c;
    IDataBase* db = DocumentBuilder().FacingPages(false).Spreads({1, 1, 1, 1, 1, 1, 1, 1}).PageSize(612, 792).Build();
    ASSERT_TRUE(db);
    LayoutViews::OpenWindow(db);
    const std::pair<const wchar_t*, int32_t> mounts[] = {{L"7", 4}, {L"1", 7}, {L"Other plan", 3}};
    for (const auto& [row, page] : mounts) {
        ASSERT_TRUE(selectRow(under(row)));
        showPage(page);
        ASSERT_TRUE(perform(kMountOnCurrent)) << page;
    }
    ASSERT_EQ(plansOf(db),
              (std::map<int32_t, std::wstring>{{3, L"PP-UI-THREE"}, {4, L"PP-UI-SEVEN"}, {7, L"PP-UI-MOUNT"}}));
    const auto mounted = placedFrom(db);
    ASSERT_EQ(mounted.size(), 3u);
    for (const auto& [page, plans] : mounted)
        ASSERT_EQ(plans.size(), 1u) << page;
    const int32_t perMount = mounted.at(4).at(L"PP-UI-SEVEN");
    ASSERT_GE(perMount, 2) << "the marking and the plan's cell";
    EXPECT_TRUE(alertTexts().empty()) << ::testing::PrintToString(alertTexts());

    ASSERT_TRUE(selectRow(under(L"7")));
    // Mounted: the menu offers neither mount.
    EXPECT_EQ(stateOf(kMount), kDisabled_Unselected);
    EXPECT_EQ(stateOf(kMountOnCurrent), kDisabled_Unselected);

    struct Case {
        const char* name;
        uint32_t action;
        int32_t shown;
        int answer;
        std::map<int32_t, std::wstring> plans;
    };
    const Case cases[] = {
        {"own page, Cancel", kMount, 1, 2, {{3, L"PP-UI-THREE"}, {4, L"PP-UI-SEVEN"}, {7, L"PP-UI-MOUNT"}}},
        {"own page, OK", kMount, 1, 1, {{3, L"PP-UI-THREE"}, {4, L"PP-UI-SEVEN"}, {7, L"PP-UI-SEVEN"}}},
        {"current page 3, OK", kMountOnCurrent, 3, 1,
         {{3, L"PP-UI-SEVEN"}, {4, L"PP-UI-SEVEN"}, {7, L"PP-UI-SEVEN"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t alerts = alertTexts().size();
        showPage(c.shown);
        queueAlertAnswer(c.answer);
        doAction(c.action);
        ASSERT_EQ(alertTexts().size(), alerts + 1);
        EXPECT_NE(alertTexts().back().find("AlreadyMounted"), std::string::npos) << alertTexts().back();
        EXPECT_EQ(plansOf(db), c.plans);
        // Each page holds the items of its own plan only, as many as one mount gives.
        std::map<int32_t, std::map<std::wstring, int32_t>> expected;
        for (const auto& [page, plan] : c.plans)
            expected[page][plan] = perMount;
        EXPECT_EQ(placedFrom(db), expected);
    }
}

// The planned page view's cell actions on a mounted plan that changed on
// the server: a cell still planned and placed may be remounted, a cell the
// plan lost unmounted, a cell it gained mounted; each alone.
TEST_F(LivePlanMounts, TheCellActionsFollowThePlansChangedCells)
{
    constexpr uint32_t kMountCell = 0xa7b44, kUnmountCell = 0xa7b3d, kRemountCell = 0xa7b29, kRefresh = 0xa7b4a;
    constexpr uint32_t kPlannedPageView = 0xa7bec;
    IDataBase* db = DocumentBuilder().FacingPages(false).Spreads({1, 1}).PageSize(612, 792).Build();
    ASSERT_TRUE(db);
    LayoutViews::OpenWindow(db);
    ASSERT_TRUE(selectRow(under(L"2")));
    ASSERT_TRUE(perform(0xa7b26));
    ASSERT_EQ(plansOf(db), (std::map<int32_t, std::wstring>{{2, L"PP-UI-CELLS"}}));
    // The cells the document holds as mounted from the plan, with their items.
    const auto mountedCells = [db] {
        InterfacePtr<IinTOVALogicDocCmd> command(LayoutUtils::GetDocument(db), IinTOVALogicDocCmd::kDefaultIID);
        std::set<std::wstring> cells;
        for (const auto& [plan, mounted] : command->getMountedPlans(std::wstring()))
            for (const dtpMountedPlanCell& cell : mounted)
                cells.insert(cell.fCellID);
        return cells;
    };
    const auto items = [db] {
        const std::vector<UID> all = LayoutUtils::AllPageItems(db);
        return std::set<UID>(all.begin(), all.end());
    };
    ASSERT_EQ(mountedCells(), (std::set<std::wstring>{L"C1", L"C2"}));
    const std::set<UID> mounted = items();
    ASSERT_GT(mounted.size(), 2u) << "the text cell's frame and the drill's module";

    // The planner drops the drill's cell and adds a text cell.
    const std::string cells = R"({"cells": {"PP-UI-CELLS": [
        {"l": 10.0, "t": 10.0, "r": 100.0, "b": 40.0, "mode": 1, "cellId": "C1", "text": "Cell one"},
        {"l": 10.0, "t": 150.0, "r": 100.0, "b": 180.0, "mode": 1, "cellId": "C3", "text": "Cell three"}]}})";
    ASSERT_EQ(sHttp->control("POST", "/uiviews", cells).status, 200);
    ASSERT_TRUE(perform(kRefresh));
    ASSERT_TRUE(selectRow(under(L"2")));
    InterfacePtr<IinTOVAPlannedPageData> view(static_cast<IinTOVAPlannedPageData*>(
        panelWidget(kPlannedPageView)->QueryInterface(IinTOVAPlannedPageData::kDefaultIID)));
    ASSERT_TRUE(view);
    const auto select = [&view](const std::wstring& key) {
        dtpTOVAPlannedPageData& model = view->getPageData();
        for (int32_t i = 0; i < model.getItemCount(); ++i)
            if (model.getItem(i).fKey == key) {
                model.selectOnly(i);
                return true;
            }
        return false;
    };
    struct Case {
        const wchar_t* cell;
        uint32_t enabled;
    };
    for (const Case& c : {Case{L"C1", kRemountCell}, Case{L"C2", kUnmountCell}, Case{L"C3", kMountCell}}) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.cell)));
        ASSERT_TRUE(select(c.cell));
        for (uint32_t action : {kRemountCell, kUnmountCell, kMountCell})
            EXPECT_EQ(stateOf(action), action == c.enabled ? kEnabledAction : kDisabled_Unselected) << action;
    }
    // Two cells selected: only the remount.
    view->getPageData().toggleSelection(0);
    ASSERT_EQ(view->getPageData().getSelectedIndices().size(), 2u);
    EXPECT_EQ(stateOf(kRemountCell), kEnabledAction);
    EXPECT_EQ(stateOf(kMountCell), kDisabled_Unselected);
    EXPECT_EQ(stateOf(kUnmountCell), kDisabled_Unselected);

    // The gained cell mounts one frame; the rest of the page stays.
    ASSERT_TRUE(select(L"C3"));
    ASSERT_TRUE(perform(kMountCell));
    EXPECT_EQ(mountedCells(), (std::set<std::wstring>{L"C1", L"C2", L"C3"}));
    std::set<UID> added = items();
    for (UID item : mounted)
        EXPECT_EQ(added.erase(item), 1u) << item.Get();
    ASSERT_EQ(added.size(), 1u);
    const UID third = *added.begin();

    // The drill's name placed by hand on page 1, outside any plan.
    const UID byHand = placeByHand(db, dtpTOVAObjectRef(L"P-DRILL", L"Product"), dtpAttribID(L"A-NAME"), 0, 100);
    ASSERT_NE(byHand, kInvalidUID);
    ASSERT_EQ(items().size(), mounted.size() + 2);
    const std::u16string name = textOf(db, byHand);
    ASSERT_NE(name.find(u"Cordless drill"), std::u16string::npos) << ::testing::PrintToString(name);

    // The lost cell is unmounted: its record and every frame of its module
    // go; the other cells' frames and the hand-placed name stay.
    ASSERT_TRUE(select(L"C2"));
    ASSERT_TRUE(perform(kUnmountCell));
    EXPECT_EQ(mountedCells(), (std::set<std::wstring>{L"C1", L"C3"}));
    std::set<UID> left = items();
    EXPECT_EQ(left.erase(third), 1u);
    EXPECT_EQ(left.erase(byHand), 1u) << "the hand-placed name is kept";
    ASSERT_EQ(left.size(), 1u) << "the text cell's frame only: the drill's module is gone whole";
    const UID cellOne = *left.begin();
    EXPECT_EQ(mounted.count(cellOne), 1u);
    EXPECT_EQ(textOf(db, byHand), name);

    // Remounting the text cell replaces its frame: one copy, fresh.
    ASSERT_TRUE(select(L"C1"));
    ASSERT_TRUE(perform(kRemountCell));
    EXPECT_EQ(mountedCells(), (std::set<std::wstring>{L"C1", L"C3"}));
    std::set<UID> remounted = items();
    EXPECT_EQ(remounted.erase(third), 1u);
    EXPECT_EQ(remounted.erase(byHand), 1u);
    ASSERT_EQ(remounted.size(), 1u) << "one copy of the text cell's frame";
    EXPECT_NE(*remounted.begin(), cellOne);
    EXPECT_NE(textOf(db, *remounted.begin()).find(u"Cell one"), std::u16string::npos);
    for (const std::string& alert : alertTexts())
        EXPECT_EQ(alert.find("MountPageError"), std::string::npos) << alert;
}

// Remounting a mounted planned page puts its items back fresh on the page
// it is mounted on, once.
TEST_F(LivePlanMounts, RemountingReplacesThePlansItemsOnItsPage)
{
    constexpr uint32_t kRemount = 0xa7b28;
    IDataBase* db = DocumentBuilder().FacingPages(false).Spreads({1, 1, 1}).PageSize(612, 792).Build();
    ASSERT_TRUE(db);
    LayoutViews::OpenWindow(db);
    ASSERT_TRUE(selectRow(under(L"1")));
    EXPECT_EQ(stateOf(kRemount), kDisabled_Unselected);
    showPage(3);
    ASSERT_TRUE(perform(0xa7b3c));
    ASSERT_EQ(plansOf(db), (std::map<int32_t, std::wstring>{{3, L"PP-UI-MOUNT"}}));
    const auto before = placedFrom(db);
    const std::vector<UID> first = LayoutUtils::AllPageItems(db);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(stateOf(kRemount), kEnabledAction);
    showPage(1);
    ASSERT_TRUE(perform(kRemount));
    EXPECT_EQ(plansOf(db), (std::map<int32_t, std::wstring>{{3, L"PP-UI-MOUNT"}}));
    EXPECT_EQ(placedFrom(db), before);
    const std::vector<UID> again = LayoutUtils::AllPageItems(db);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_NE(again.front(), first.front());
    InterfacePtr<IPageList> pages(LayoutUtils::GetDocument(db));
    EXPECT_EQ(LayoutUtils::GetPageOf(UIDRef(db, again.front())), pages->GetNthPageUID(2));
    EXPECT_TRUE(alertTexts().empty()) << ::testing::PrintToString(alertTexts());
}

// With scrolling to the plan on, choosing a planned page scrolls every open
// document that holds it to its page; off, nothing moves.
TEST_F(LivePlanMounts, ChoosingAPlannedPageScrollsTheDocumentsThatHoldItToItsPage)
{
    constexpr uint32_t kScrollToPlan = 0xa7b45, kMountOnCurrent = 0xa7b3c;
    const auto shownPage = [](IDataBase* db) {
        InterfacePtr<ILayoutUIUtils> layout(QueryUtils<ILayoutUIUtils>());
        InterfacePtr<IControlView> view(layout->QueryLayoutView(db));
        InterfacePtr<ILayoutControlData> data(view.get(), kLayoutControlDataIID);
        InterfacePtr<IPageList> pages(LayoutUtils::GetDocument(db));
        return data ? pages->GetPageIndex(data->GetPage()) + 1 : -1;
    };
    // Scrolling is on by default: off first.
    if (getTOVAAppDataHolder().fPageViewScroll) {
        ASSERT_TRUE(perform(kScrollToPlan));
    }
    ASSERT_FALSE(getTOVAAppDataHolder().fPageViewScroll);
    std::vector<IDataBase*> documents;
    // The plan on page 3 of the first document, on page 2 of the second.
    for (int32_t page : {3, 2}) {
        IDataBase* db = DocumentBuilder().FacingPages(false).Spreads({1, 1, 1, 1}).PageSize(612, 792).Build();
        ASSERT_TRUE(db);
        LayoutViews::OpenWindow(db);
        ASSERT_TRUE(selectRow(under(L"1")));
        showPage(page);
        ASSERT_TRUE(perform(kMountOnCurrent));
        showPage(4);
        documents.push_back(db);
    }
    // A third document without the plan stays where it is.
    IDataBase* other = DocumentBuilder().FacingPages(false).Spreads({1, 1}).PageSize(612, 792).Build();
    LayoutViews::OpenWindow(other);
    showPage(2);
    ASSERT_EQ(shownPage(documents[0]), 4);
    ASSERT_EQ(shownPage(documents[1]), 4);

    ASSERT_TRUE(selectRow(under(L"7")));
    ASSERT_TRUE(selectRow(under(L"1")));
    EXPECT_EQ(shownPage(documents[0]), 4);
    EXPECT_EQ(shownPage(documents[1]), 4);

    ASSERT_TRUE(perform(kScrollToPlan));
    ASSERT_TRUE(getTOVAAppDataHolder().fPageViewScroll);
    ASSERT_TRUE(selectRow(under(L"7")));
    ASSERT_TRUE(selectRow(under(L"1")));
    EXPECT_EQ(shownPage(documents[0]), 3);
    EXPECT_EQ(shownPage(documents[1]), 2);
    EXPECT_EQ(shownPage(other), 2);
}

// A variant plan mounted (its one variant, as the variant dialog's choice
// hands it to the logic plug-in): mounting another variant offers the
// variants; once the server's plan no longer holds a mounted cell's object,
// it reports the change instead and mounts nothing.
TEST_F(LivePlanMounts, AnotherVariantOfAPlanThatLostACellIsNotMounted)
{
    constexpr uint32_t kMountAnotherVariant = 0xa7b62;
    IDataBase* db = DocumentBuilder().FacingPages(false).Spreads({1, 1, 1, 1, 1}).PageSize(612, 792).Build();
    ASSERT_TRUE(db);
    LayoutViews::OpenWindow(db);
    ASSERT_TRUE(selectRow(under(L"5")));
    const dtpObjectDetail plan = inTOVAPublicationViewUtils::getSelectedPlannedPage();
    ASSERT_EQ(plan.fPagePlan.fPlanVariants.size(), 1u);
    InterfacePtr<IinTOVALogicDocCmd> command(LayoutUtils::GetDocument(db), IinTOVALogicDocCmd::kDefaultIID);
    EXPECT_TRUE(command->mountPlanVariants(plan, plan.fPagePlan.fPlanVariants));
    ASSERT_EQ(plansOf(db), (std::map<int32_t, std::wstring>{{5, L"PP-UI-MARKETS"}}));
    const std::set<UID> items = [db] {
        const std::vector<UID> all = LayoutUtils::AllPageItems(db);
        return std::set<UID>(all.begin(), all.end());
    }();
    ASSERT_FALSE(items.empty());
    ASSERT_TRUE(selectRow(under(L"5")));
    // The panel's menu shown once registers its variant actions.
    UIMenus::Dump("0xa7b00kinTOVAUIPublicationViewPopupMenuNameKey");
    ASSERT_EQ(stateOf(kMountAnotherVariant), kEnabledAction);

    // Unchanged, the variants are offered (and the choice cancelled here).
    queueCancel(4800);
    ASSERT_TRUE(perform(kMountAnotherVariant));
    EXPECT_EQ(openedDialogs(), std::vector<int32_t>{4800});

    // The drill's cell now plans another product.
    const std::string cells = R"({"cells": {"PP-UI-MARKETS": [
        {"l": 10.0, "t": 10.0, "r": 100.0, "b": 40.0, "mode": 1, "cellId": "C1", "text": "Market cell"},
        {"l": 10.0, "t": 60.0, "r": 70.0, "b": 90.0, "mode": 0, "cellId": "C2",
         "mounts": [{"isTemplate": true, "objectID": {"objectID": "P-SAW", "objectTypeID": "Product"},
                     "placeObjectID": "AS-TEMPLATE-PRODUCT", "filterVersionObjectIDList": ["V-BASE"]}]}]}})";
    ASSERT_EQ(sHttp->control("POST", "/uiviews", cells).status, 200);
    ASSERT_TRUE(perform(0xa7b4a));
    ASSERT_TRUE(selectRow(under(L"5")));
    ASSERT_EQ(fPlatform.alertsWith(L"PlanChangeSinceMount"), 0);
    ASSERT_TRUE(perform(kMountAnotherVariant));
    EXPECT_EQ(fPlatform.alertsWith(L"PlanChangeSinceMount"), 1);
    EXPECT_EQ(openedDialogs(), std::vector<int32_t>{4800});
    const std::vector<UID> after = LayoutUtils::AllPageItems(db);
    EXPECT_EQ(std::set<UID>(after.begin(), after.end()), items);
}

// A document made from a variant plan with one variant ticked: the new
// document holds the plan with that variant's content; the further variants
// (none) mount nothing more.
TEST_F(LivePlanMounts, ADocumentFromAVariantPlanWithOneTickedVariant)
{
    constexpr uint32_t kCreateDocument = 0xa7b4c, kVariantTree = 0xa7b2d, kRowCheck = 0xa7b2b;
    IDataBase* db = DocumentBuilder().FacingPages(false).Spreads({1}).PageSize(612, 792).Build();
    ASSERT_TRUE(db);
    LayoutViews::OpenWindow(db);
    ASSERT_TRUE(selectRow(under(L"5")));
    ASSERT_EQ(stateOf(kCreateDocument), kEnabledAction);
    bool ticked = false;
    queueDriver(4800, [&ticked](IDialog* dialog) {
        InterfacePtr<IControlView> view(dialog, kControlViewIID);
        IControlView* tree = find(view.get(), kVariantTree);
        InterfacePtr<ITreeViewMgr> manager(tree, kTreeViewMgrIID);
        InterfacePtr<ITreeViewHierarchyAdapter> adapter(tree, kTreeViewHierarchyAdapterIID);
        ASSERT_TRUE(manager && adapter);
        manager->ExpandNode(manager->GetRootNode(), true);
        ASSERT_EQ(adapter->GetNumChildren(adapter->GetRootNode()), 1);
        InterfacePtr<IControlView> row(manager->QueryWidgetFromNode(adapter->GetNthChild(adapter->GetRootNode(), 0)));
        InterfacePtr<ITriStateControlData> box(find(row.get(), kRowCheck), kTriStateControlDataIID);
        ASSERT_TRUE(box);
        box->SetState(ITriStateControlData::kSelected);
        ticked = true;
        UIEvents::ClickWidget(view.get(), WidgetID(0x602));
    });
    const size_t open = Session::Get()->GetDocuments().size();
    ASSERT_TRUE(perform(kCreateDocument));
    EXPECT_TRUE(ticked);
    EXPECT_EQ(openedDialogs(), std::vector<int32_t>{4800});
    ASSERT_EQ(Session::Get()->GetDocuments().size(), open + 1);
    IDataBase* made = Session::Get()->GetDocuments().back();
    ASSERT_NE(made, db);
    EXPECT_EQ(plansOf(made), (std::map<int32_t, std::wstring>{{5, L"PP-UI-MARKETS"}}));
    EXPECT_FALSE(LayoutUtils::AllPageItems(made).empty());
    EXPECT_TRUE(LayoutUtils::AllPageItems(db).empty());
    EXPECT_EQ(fPlatform.alertsWith(L"MountPageError"), 0);
    for (const std::string& alert : alertTexts())
        EXPECT_EQ(alert.find("MountPageError"), std::string::npos) << alert;
}

// A variant plan mounted from the menu: the variant dialog offers the plan's
// variant unticked, the user ticks it and the logic plug-in mounts the plan
// in that variant onto its page. Mounting another variant afterwards shows
// the variant as held by the document: ticked and fixed.
TEST_F(LivePlanMounts, AVariantPlanMountsTheVariantTickedInTheVariantDialog)
{
    constexpr uint32_t kMount = 0xa7b26, kMountAnotherVariant = 0xa7b62, kVariantTree = 0xa7b2d, kRowCheck = 0xa7b2b;
    IDataBase* db = DocumentBuilder().FacingPages(false).Spreads({1, 1, 1, 1, 1}).PageSize(612, 792).Build();
    ASSERT_TRUE(db);
    LayoutViews::OpenWindow(db);
    ASSERT_TRUE(selectRow(under(L"5")));
    ASSERT_EQ(stateOf(kMount), kEnabledAction);
    // The variant's row: its box's state and whether it may change; ticked
    // and OK or left and cancelled.
    struct Row {
        bool shown = false, ticked = false, enabled = false;
    };
    const auto drive = [](Row& row, bool tick) {
        return [&row, tick](IDialog* dialog) {
            InterfacePtr<IControlView> view(dialog, kControlViewIID);
            IControlView* tree = find(view.get(), kVariantTree);
            InterfacePtr<ITreeViewMgr> manager(tree, kTreeViewMgrIID);
            InterfacePtr<ITreeViewHierarchyAdapter> adapter(tree, kTreeViewHierarchyAdapterIID);
            ASSERT_TRUE(manager && adapter);
            manager->ExpandNode(manager->GetRootNode(), true);
            ASSERT_EQ(adapter->GetNumChildren(adapter->GetRootNode()), 1);
            InterfacePtr<IControlView> node(
                manager->QueryWidgetFromNode(adapter->GetNthChild(adapter->GetRootNode(), 0)));
            IControlView* box = find(node.get(), kRowCheck);
            InterfacePtr<ITriStateControlData> state(box, kTriStateControlDataIID);
            ASSERT_TRUE(state);
            row.shown = true;
            row.ticked = state->GetState() == ITriStateControlData::kSelected;
            row.enabled = box->IsEnabled();
            if (tick)
                state->SetState(ITriStateControlData::kSelected);
            UIEvents::ClickWidget(view.get(), WidgetID(tick ? 0x602 : 0x603));
        };
    };

    Row offered;
    queueDriver(4800, drive(offered, true));
    ASSERT_TRUE(perform(kMount));
    EXPECT_EQ(openedDialogs(), std::vector<int32_t>{4800});
    EXPECT_TRUE(offered.shown);
    EXPECT_FALSE(offered.ticked);
    EXPECT_TRUE(offered.enabled);
    // The plan's page holds its content, placed in the variant's version.
    EXPECT_EQ(plansOf(db), (std::map<int32_t, std::wstring>{{5, L"PP-UI-MARKETS"}}));
    const auto placed = placedFrom(db);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_GT(placed.at(5).at(L"PP-UI-MARKETS"), 2) << "the marking, the text cell's frame and the drill's module";
    InterfacePtr<IinTOVALogicDocCmd> command(LayoutUtils::GetDocument(db), IinTOVALogicDocCmd::kDefaultIID);
    std::set<std::wstring> versions;
    for (const auto& [layer, used] : command->getLayerVersionUsage())
        versions.insert(used.begin(), used.end());
    EXPECT_EQ(versions, std::set<std::wstring>{L"V-BASE"});
    EXPECT_EQ(fPlatform.alertsWith(L"MountPageError"), 0);
    for (const std::string& alert : alertTexts())
        EXPECT_EQ(alert.find("MountPageError"), std::string::npos) << alert;

    UIMenus::Dump("0xa7b00kinTOVAUIPublicationViewPopupMenuNameKey");
    ASSERT_EQ(stateOf(kMountAnotherVariant), kEnabledAction);
    Row held;
    queueDriver(4800, drive(held, false));
    ASSERT_TRUE(perform(kMountAnotherVariant));
    EXPECT_TRUE(held.shown);
    EXPECT_TRUE(held.ticked);
    EXPECT_FALSE(held.enabled);
    EXPECT_EQ(placedFrom(db), placed);
}

// Pages picked up from a saved document, run directly as the menu never
// offers it: the plans mounted there are copied onto the front document from
// the page it shows on, paired in page order with the selected planned page
// and those after it in its section, relinked to the versions the user maps.
// A page of the source without a plan takes no planned page.
TEST_F(LivePlanMounts, PagePickupCopiesAnotherDocumentsMountedPagesOntoTheSectionsPlans)
{
    constexpr uint32_t kPagePickup = 0xa7b4b, kMappingTree = 0xa7bf0, kTargetList = 0xa7bf3;
    const std::string file = fRoot + "/picked.indd", damaged = fRoot + "/damaged.indd";
    std::ofstream(damaged) << "not a document";
    int32_t mounted = 0;
    {
        IDataBase* source = DocumentBuilder().FacingPages(false).Spreads({1, 1}).PageSize(612, 792).Build();
        ASSERT_TRUE(source);
        LayoutViews::OpenWindow(source);
        ASSERT_TRUE(selectRow(under(L"2")));
        ASSERT_TRUE(perform(0xa7b26));
        ASSERT_NE(placeByHand(source, dtpTOVAObjectRef(L"P-DRILL", L"Product"), dtpAttribID(L"A-NAME"), 0, 100),
                  kInvalidUID);
        ASSERT_EQ(plansOf(source), (std::map<int32_t, std::wstring>{{2, L"PP-UI-CELLS"}}));
        mounted = placedFrom(source).at(2).at(L"PP-UI-CELLS");
        ASSERT_GT(mounted, 2) << "the marking, the text cell's frame and the drill's module";
        ASSERT_EQ(DocUtils::SaveDocumentAs(LayoutUtils::GetDocument(source), IDFile(file)), kSuccess);
        ASSERT_EQ(DocUtils::CloseDocument(LayoutUtils::GetDocument(source)), kSuccess);
    }
    // Every version the document's layers show.
    const auto versionsOf = [](IDataBase* db) {
        InterfacePtr<IinTOVALogicDocCmd> command(LayoutUtils::GetDocument(db), IinTOVALogicDocCmd::kDefaultIID);
        std::set<std::wstring> all;
        for (const auto& [layer, versions] : command->getLayerVersionUsage())
            all.insert(versions.begin(), versions.end());
        all.erase(std::wstring());
        return all;
    };

    struct Case {
        const char* name;
        const wchar_t* row;
        const std::string* chosen;  // null: the chooser is cancelled
        int mapping;  // dialog 4500: -1 not shown, 0 cancelled, 1 OK with the German version
        std::map<int32_t, std::wstring> plans;
        std::set<std::wstring> versions;
        int alerts;
    };
    const Case cases[] = {
        {"file chooser cancelled", L"7", nullptr, -1, {}, {}, 0},
        {"a damaged file is reported", L"7", &damaged, -1, {}, {}, 1},
        {"one version each side maps itself", L"7", &file, -1, {{2, L"PP-UI-SEVEN"}}, {L"V-BASE"}, 0},
        {"two target versions: the user maps to the second", L"3", &file, 1, {{2, L"PP-UI-VARIANTS"}}, {L"V-DE"}, 0},
        {"the mapping cancelled", L"3", &file, 0, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IDataBase* target = DocumentBuilder().FacingPages(false).Spreads({1, 1, 1}).PageSize(612, 792).Build();
        ASSERT_TRUE(target);
        LayoutViews::OpenWindow(target);
        showPage(2);
        ASSERT_TRUE(selectRow(under(c.row)));
        EXPECT_EQ(stateOf(kPagePickup), kDisabled_Unselected);
        const size_t open = Session::Get()->GetDocuments().size(), alerts = alertTexts().size();
        const int reported = fPlatform.alertsWith(L"damaged.indd");
        const size_t dialogs = openedDialogs().size();
        ChooserQueue::Clear();
        if (c.chosen)
            ChooserQueue::QueuePath(*c.chosen);
        else
            ChooserQueue::QueueCancel();
        bool mapped = false;
        if (c.mapping >= 0)
            queueDriver(4500, [&mapped, &c](IDialog* dialog) {
                InterfacePtr<IControlView> view(dialog, kControlViewIID);
                IControlView* tree = find(view.get(), kMappingTree);
                InterfacePtr<ITreeViewMgr> manager(tree, kTreeViewMgrIID);
                InterfacePtr<ITreeViewHierarchyAdapter> adapter(tree, kTreeViewHierarchyAdapterIID);
                ASSERT_TRUE(manager && adapter);
                ASSERT_EQ(adapter->GetNumChildren(adapter->GetRootNode()), 1) << "one source version";
                InterfacePtr<IControlView> row(
                    manager->QueryWidgetFromNode(adapter->GetNthChild(adapter->GetRootNode(), 0)));
                InterfacePtr<IStringListControlData> names(find(row.get(), kTargetList), kStringListControlDataIID);
                InterfacePtr<IDropDownListController> list(find(row.get(), kTargetList), kDropDownListControllerIID);
                ASSERT_TRUE(names && list);
                for (int i = 0; i < names->Length(); ++i)
                    if (names->GetString(i).GetUTF8String() == "German version")
                        list->Select(i);
                mapped = true;
                UIEvents::ClickWidget(view.get(), WidgetID(c.mapping == 1 ? 0x602 : 0x603));
            });
        doAction(kPagePickup);
        EXPECT_EQ(ChooserQueue::Log().size(), 1u);
        EXPECT_EQ(ChooserQueue::Log().back().kind, "document");
        EXPECT_EQ(mapped, c.mapping >= 0);
        EXPECT_EQ(openedDialogs().size(), dialogs + (c.mapping >= 0 ? 1 : 0));
        // The picked-up document is closed again; the target stays in front.
        EXPECT_EQ(Session::Get()->GetDocuments().size(), open);
        EXPECT_EQ(Session::Get()->GetFrontDocument(), target);
        EXPECT_EQ(plansOf(target), c.plans);
        EXPECT_EQ(versionsOf(target), c.versions);
        // A copy of every item of the mounted plan, on the shown page (the
        // source page's own marking is not an item).
        std::map<int32_t, std::map<std::wstring, int32_t>> placed;
        for (const auto& [page, plan] : c.plans)
            placed[page][plan] = mounted - 1;
        EXPECT_EQ(placedFrom(target), placed);
        EXPECT_EQ(alertTexts().size(), alerts) << ::testing::PrintToString(alertTexts());
        EXPECT_EQ(fPlatform.alertsWith(L"damaged.indd"), reported + c.alerts);
        ASSERT_EQ(DocUtils::CloseDocument(LayoutUtils::GetDocument(target)), kSuccess);
    }
}

// In the copy-editing product the mounted plan's actions are all disabled;
// the display modes, the scroll switch and saving a template stay.
TEST_F(LivePlanMounts, TheCopyEditingProductOffersNoPlanAction)
{
    IDataBase* db = DocumentBuilder().FacingPages(false).Spreads({1}).PageSize(612, 792).Build();
    ASSERT_TRUE(db);
    LayoutViews::OpenWindow(db);
    ASSERT_TRUE(selectRow(under(L"1")));
    ASSERT_TRUE(perform(0xa7b26));
    UIMenus::Dump("0xa7b00kinTOVAUIPublicationViewPopupMenuNameKey");
    // The current display mode's action is checked.
    const uint32_t mode = 0xa7b3e + static_cast<uint32_t>(getTOVAAppDataHolder().fPageView);
    const std::vector<uint32_t> actions = {0xa7b26, 0xa7b27, 0xa7b28, 0xa7b4c, 0xa7b68, mode, 0xa7b45, 0xa7b6b};
    const auto states = [&] {
        std::vector<int16_t> all;
        for (uint32_t action : actions)
            all.push_back(stateOf(action));
        return all;
    };
    const int16_t scroll = getTOVAAppDataHolder().fPageViewScroll ? 3 : 1;
    const int32_t locale = MLocaleSetting::GetLocale();
    EXPECT_EQ(states(), (std::vector<int16_t>{0, 1, 1, 1, 1, 3, scroll, 1}));
    MLocaleSetting::SetLocale(0x0201);
    EXPECT_EQ(states(), (std::vector<int16_t>{0, 0, 0, 0, 0, 3, scroll, 1}));
    MLocaleSetting::SetLocale(locale);
}

}  // namespace
