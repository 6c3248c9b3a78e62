// The structure tree panel against the test server: its tree and caption,
// loading by the expander, the display filters, the preview of the
// selection, and dragging objects onto a page.
#include "tests/uipanels/PanelsTestKit.h"
#include "tests/support/ui/DragSourcePanel.h"

#include "host/Builder.h"
#include "host/Commands.h"
#include "host/Environment.h"
#include "host/FactoryList.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/SysFileData.h"
#include "host/text/Text.h"
#include "host/ui/DragDrop.h"
#include "host/ui/Events.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Panels.h"
#include "host/ui/UITest.h"
#include "host/ui/WidgetData.h"
#include "logic/data/dtpAssetDetail.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/indesign/data/IinTOVALogicAppPersistData.h"
#include "logic/indesign/data/IinTOVAPlaceData.h"
#include "logic/place/dtpPlaceData.h"
#include "ui/indesign/panels/IinTOVAAssetOptions.h"
#include "ui/indesign/trees/IinTOVAUIStructureTreeOptions.h"
#include "ui/indesign/trees/inTOVAStructureTreeView.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/models/dtpTreeController.h"
#include "tests/support/TestPaths.h"

#include <filesystem>
#include <fstream>

using namespace host;
using namespace inTOVAStructureTree;

namespace {

// Asset files in a folder of the test's.
class AssetFileHooks : public inTOVAUIHostHooks {
public:
    // Builds the path from the folder and the asset's name alone; context, workspace and the flag
    // play no part. Characters are copied one by one between wide and narrow strings, which suits
    // the plain ASCII names used here.
    std::wstring getAssetFile(const dtpContextID&, const dtpWorkspaceID&, const dtpAssetDetail& asset,
                              bool) override
    {
        const std::string path = fFolder + "/" + std::string(asset.fName.begin(), asset.fName.end());
        return std::wstring(path.begin(), path.end());
    }
    std::string fFolder;
};

// Starts each test logged in at the base version with the structure panel shown. Tests change the
// application data through display and read a drag's record through dragSelection.
class StructurePanel : public panelstest::PanelsTest {
protected:
    void SetUp() override
    {
        PanelsTest::SetUp();
        // The login comes before the panel is shown, because the tree and caption are expected to
        // be filled by the opening itself.
        loginToBase();
        fPanel = showPanel(inTOVAStructureTree::kPanelWidget);
        ASSERT_NE(fPanel, nullptr);
        fTree = find(fPanel, inTOVAStructureTree::kTreeWidget);
        ASSERT_NE(fTree, nullptr);
        // Tall enough for every row the tests open.
        fTree->SetFrame({0, 0, 260, 2000});
    }
    void TearDown() override
    {
        // Restored here as well as in the test that changes it, so that a test ended early by a
        // failed assertion does not pass its locale on to the next.
        MLocaleSetting::SetLocale(fLocale);
        PanelsTest::TearDown();
    }
    // What the application data's display filters show.
    static void display(int32_t attributes, bool tables, bool assets)
    {
        // Reads the whole holder, changes three fields and writes it back, which leaves the other
        // settings as they were.
        dtpTOVAAppDataHolder data = getTOVAAppDataHolder();
        data.fStructureAttributes = attributes;
        data.fStructureShowTables = tables;
        data.fStructureShowAssets = assets;
        setTOVAAppDataHolder(data);
    }
    // Switches the tree's use of the filters without touching their values. Rows already shown are
    // not refreshed here; the caller does that with NodeChanged.
    void filtersApplied(bool applied)
    {
        InterfacePtr<IinTOVAUIStructureTreeOptions> options(fTree, IinTOVAUIStructureTreeOptions::kDefaultIID);
        ASSERT_TRUE(options);
        options->setFiltersApplied(applied);
    }
    // The record a drag of the selection puts into the drag; the drag is
    // left as it is, so its source handler can be read.
    dtpPlaceData dragSelection(bool& started)
    {
        InterfacePtr<IDragDropController> drag(Session::Get()->GetObject(), kDragDropControllerIID);
        InterfacePtr<IDragDropSource> source(fTree, kDragDropSourceIID);
        IEvent event;
        // The steps depend on each other and stop at the first refusal: the source must agree to
        // the drag, then add its content, and at least one item must have arrived.
        started = drag && source && source->WillDrag(&event) && source->DoAddDragContent(drag.get()) &&
                  drag->CountDragItems() > 0;
        // The handler is asked for only after a started drag. Otherwise the record comes back with
        // its defaults, so callers have to look at started before they trust its fields.
        InterfacePtr<IDataExchangeHandler> handler(started ? drag->QuerySourceHandler() : nullptr);
        InterfacePtr<IinTOVAPlaceData> data(handler.get(), IinTOVAPlaceData::kDefaultIID);
        return data ? data->getPlaceData() : dtpPlaceData();
    }

    IControlView* fPanel = nullptr;
    IControlView* fTree = nullptr;
    // Taken when the fixture is constructed, before a test body can set another locale.
    int32_t fLocale = MLocaleSetting::GetLocale();
};

TEST_F(StructurePanel, OpeningFillsTheTreeAndTheCaption)
{
    // Objects whose children are not loaded yet show no children.
    EXPECT_EQ(rows(fTree), ". \"UT-CATALOGUE\" \"Catalogue 2027\"\n. \"UT-PUBGROUP\" \"All publications\"\n");
    InterfacePtr<ITextControlData> caption(find(fPanel, kCaptionWidget), kTextControlDataIID);
    ASSERT_TRUE(caption);
    // The caption joins the name of the publication and that of the current version with a slash.
    EXPECT_EQ(caption->GetString().GetUTF8String(), "Main catalogue 2027 / Base version");
}

TEST_F(StructurePanel, TheExpanderLoadsOneLevelOnceAndClosesWithoutTheServer)
{
    const NodeID publications = nodeWith(fTree, "All publications");
    ASSERT_TRUE(publications.IsValid());
    // Requests are compared with a count taken here, because the login and the opening may have
    // read objects already.
    const int reads = requests("obj:getObjectList");
    ASSERT_TRUE(clickExpander(fTree, publications));
    EXPECT_EQ(requests("obj:getObjectList"), reads + 1);
    // The mark before a row tells its state: a dot for children not loaded, a plus for open, and a
    // minus, as seen after the second click, for loaded but closed. The child's two leading spaces
    // are its depth.
    EXPECT_EQ(rows(fTree), ". \"UT-CATALOGUE\" \"Catalogue 2027\"\n+ \"UT-PUBGROUP\" \"All publications\"\n"
                           "  . \"UT-PUBLICATION\" \"Main catalogue 2027\"\n");
    ASSERT_TRUE(clickExpander(fTree, publications));
    // The count must stay at reads + 1: closing works on what is already loaded.
    EXPECT_EQ(requests("obj:getObjectList"), reads + 1);
    EXPECT_EQ(rows(fTree), ". \"UT-CATALOGUE\" \"Catalogue 2027\"\n- \"UT-PUBGROUP\" \"All publications\"\n");
}

TEST_F(StructurePanel, FiltersDecideTheChildrenAndAVersionShowsItsOwnIcon)
{
    // Everything is let through while the tree is opened, so the product's attributes and assets
    // are there for the later cases to hide or show.
    display(1, true, true);
    const NodeID publication = open(fTree, {"All publications", "Main catalogue 2027"});
    ASSERT_TRUE(publication.IsValid());
    const std::string publicationRows = rows(fTree);
    EXPECT_NE(publicationRows.find("\"Version.gif\" \"Base version\""), std::string::npos) << publicationRows;
    EXPECT_NE(publicationRows.find("\"Version.gif\" \"German version\""), std::string::npos) << publicationRows;
    const NodeID lamp = open(fTree, {"Section offers", "Work lamp LED"});
    ASSERT_TRUE(lamp.IsValid());

    // The second field covers more than attributes: it says whether the two attribute rows and the
    // asset row are to be seen.
    struct Case {
        bool applied;
        bool attributes;
    };
    InterfacePtr<ITreeViewMgr> manager(fTree, kTreeViewMgrIID);
    // From here the settings hide attributes, tables and assets. With the filters applied the
    // three rows must be gone; with them not applied the same settings must have no effect.
    display(0, false, false);
    for (const Case& c : {Case{true, false}, Case{false, true}}) {
        filtersApplied(c.applied);
        // The node is reported as changed after each switch and before the rows are read, so that
        // the tree decides its children anew.
        manager->NodeChanged(lamp, true);
        const std::string shown = rows(fTree);
        // A child product has to show in both cases, as no filter concerns objects. It also proves
        // that the node is still open, without which the missing rows would mean nothing.
        EXPECT_NE(shown.find("Work lamp warm white"), std::string::npos) << shown;
        for (const char* child : {"Colour - red, blue", "Weight - ", "product-photo.jpg"})
            EXPECT_EQ(shown.find(child) != std::string::npos, c.attributes) << child << "\n" << shown;
    }
}

TEST_F(StructurePanel, TheSelectionPreviewsAnAssetAndShowsAnAttributesValue)
{
    display(1, true, true);
    // The asset's local file, as the asset store would write it.
    AssetFileHooks hooks;
    // Under the test's own root folder, so the file written below stays with this test's data.
    hooks.fFolder = fRoot + "/assets";
    installHooks(hooks);
    ASSERT_TRUE(open(fTree, {"All publications", "Main catalogue 2027", "Section offers", "Work lamp LED"}).IsValid());
    IControlView* preview = find(fPanel, kPreviewWidget);
    IControlView* value = find(fPanel, kValueTextWidget);
    IControlView* assetOptions = find(fPanel, kAssetOptionsWidget);
    InterfacePtr<ISysFileData> file(preview, ISysFileData::kDefaultIID);
    ASSERT_TRUE(file);

    // The row's text begins with a space and a hyphen, and nodeWith compares whole texts, so the
    // prefix cannot be left out.
    const NodeID asset = nodeWith(fTree, " - drill-detail.jpg");
    ASSERT_TRUE(asset.IsValid()) << rows(fTree);
    // The path is asked of the tree's controller and not put together here, so the file is made
    // exactly where the controller says the asset lies.
    const std::wstring local =
        dtpTreeController::instance().getAssetFilePath(inTOVAUIIntNodeID::get(asset)->getPath());
    ASSERT_FALSE(local.empty());
    const std::filesystem::path made(std::string(local.begin(), local.end()));
    std::filesystem::create_directories(made.parent_path());
    // The stream is a temporary: it closes at the end of this statement, so the file is complete
    // before the selection looks for it.
    std::ofstream(made) << "image";
    select(fTree, {asset});
    // An asset turns on the preview and its options and hides the value text.
    EXPECT_EQ(file->GetSysFile().GetPath(), made.string());
    EXPECT_TRUE(preview->IsVisible());
    EXPECT_TRUE(assetOptions->IsVisible());
    EXPECT_FALSE(value->IsVisible());

    // The opposite case. The row shows name and value together, "Colour - red, blue", while the
    // value widget must hold only "red, blue".
    select(fTree, {nodeWith(fTree, "Colour - red, blue")});
    EXPECT_FALSE(preview->IsVisible());
    EXPECT_FALSE(assetOptions->IsVisible());
    ASSERT_TRUE(value->IsVisible());
    InterfacePtr<ITextControlData> text(value, kTextControlDataIID);
    EXPECT_EQ(text->GetString().GetUTF8String(), "red, blue");

    // With two products selected the preview comes back but has no file, so the path of the asset
    // selected earlier must not linger.
    select(fTree, {nodeWith(fTree, "Work lamp warm white"), nodeWith(fTree, "Work lamp cold white")});
    EXPECT_TRUE(preview->IsVisible());
    EXPECT_TRUE(file->GetSysFile().empty());
    EXPECT_FALSE(value->IsVisible());
}

TEST_F(StructurePanel, ADragPutsTheParentFirstWithTheAssetOptionsAndTheTemplate)
{
    // Two settings that the drag has to carry along: the template's name should turn up as the
    // record's mount source, and the copy mode under its own name.
    dtpTOVAAppDataHolder data = getTOVAAppDataHolder();
    data.fTemplateName = L"TN";
    data.fDragCopyMode = 3;
    setTOVAAppDataHolder(data);
    ASSERT_TRUE(open(fTree, {"All publications", "Main catalogue 2027", "Section offers", "Work lamp LED"}).IsValid());
    InterfacePtr<ITreeViewController> controller(fTree, kTreeViewControllerIID);
    controller->DeselectAll(true, false);
    // The child is selected before its parent, the reverse of the order expected in the record.
    // The parent can therefore only come first if the drag sorts the items.
    controller->Select(nodeWith(fTree, "Work lamp warm white"), true, false);
    controller->Select(nodeWith(fTree, "Work lamp LED"), true, true);

    bool started = false;
    const dtpPlaceData record = dragSelection(started);
    ASSERT_TRUE(started);
    ASSERT_EQ(record.fPlaceItems.size(), 2u);
    EXPECT_EQ(record.fPlaceItems[0].fObject.fObjectID, L"P-OFFER-LAMP");
    EXPECT_EQ(record.fPlaceItems[1].fObject.fObjectID, L"P-OFFER-LAMP-W");
    // The asset options were not touched, so these are the values of a fresh widget: option 4
    // without a number.
    EXPECT_EQ(record.fAssetSizeOption, 4);
    EXPECT_EQ(record.fAssetSizeValue, 0.0);
    EXPECT_EQ(record.fMountType, 1);
    EXPECT_EQ(record.fMountSource, L"TN");
    EXPECT_EQ(record.fDragCopyMode, 3);
    EXPECT_EQ(record.fVersion.fVersionID, L"V-BASE");
}

TEST_F(StructurePanel, AnotherAssetOptionIsStoredAndShownAgain)
{
    IControlView* options = find(fPanel, kAssetOptionsWidget);
    InterfacePtr<IPanelControlData> children(options, kPanelControlDataIID);
    ASSERT_TRUE(children);
    // A fresh widget shows its last entry with its number edit.
    InterfacePtr<IDropDownListController> list(children->GetWidget(0), kDropDownListControllerIID);
    // The list's entry and the child holding its number edit go together: entry 4 shows child 5,
    // entry 2 shows child 3. Exactly one of the two edits is visible at each check in this test.
    EXPECT_EQ(list->GetSelected(), 4);
    EXPECT_TRUE(children->GetWidget(5)->IsVisible());
    EXPECT_FALSE(children->GetWidget(3)->IsVisible());

    ASSERT_TRUE(UIEvents::ChooseListItem(fPanel, children->GetWidget(0)->GetWidgetID(), 2));
    InterfacePtr<ITextValue> number(children->GetWidget(3), kTextValueIID);
    number->SetTextFromValue(150, true, true);
    InterfacePtr<IinTOVAAssetOptions> stored(options, IinTOVAAssetOptions::kDefaultIID);
    // The stored option is not the position in the list: choosing entry 2 stores option 5. The
    // number typed is stored beside it.
    EXPECT_EQ(stored->getSizeOption(), 5);
    EXPECT_EQ(stored->getSizeValue(), 150.0);

    InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), kPanelMgrIID);
    // Hiding and showing makes the panel bring its widgets up again. Entry 2 and child 3 must then
    // return, not the fresh state with entry 4 and child 5.
    panels->HidePanel(WidgetID(inTOVAStructureTree::kPanelWidget));
    panels->ShowPanel(WidgetID(inTOVAStructureTree::kPanelWidget));
    EXPECT_EQ(list->GetSelected(), 2);
    EXPECT_TRUE(children->GetWidget(3)->IsVisible());
    EXPECT_FALSE(children->GetWidget(5)->IsVisible());
}

// Each refusal differs from an allowed drag in one point, so that a false in started can be put
// down to that point.
TEST_F(StructurePanel, DragsThatAreRefused)
{
    display(1, true, true);
    ASSERT_TRUE(open(fTree, {"All publications", "Main catalogue 2027", "Section offers", "Work lamp LED"}).IsValid());
    bool started = false;

    // The other product's locale places no objects, only their attributes.
    MLocaleSetting::SetLocale(0x0201);
    // One attribute alone may be dragged under this locale, which shows that the refusal below
    // comes from the object.
    select(fTree, {nodeWith(fTree, "Colour - red, blue")});
    dragSelection(started);
    EXPECT_TRUE(started);
    // A single object in the selection is enough to refuse the whole drag; the attribute is not
    // dragged without it.
    select(fTree, {nodeWith(fTree, "Colour - red, blue"), nodeWith(fTree, "Work lamp warm white")});
    dragSelection(started);
    EXPECT_FALSE(started);
    // Put back before the next case, so that the missing widget is the only reason left to refuse.
    // The selection stays as it is, an attribute and an object.
    MLocaleSetting::SetLocale(fLocale);

    // Without the asset options nothing is dragged.
    find(fPanel, kAssetOptionsWidget)->SetWidgetID(WidgetID(0));
    // With its ID set to 0 the options widget can no longer be found by the panel's code.
    dragSelection(started);
    EXPECT_FALSE(started);
    // Exactly one assertion, so the refusals made for the locale must not have logged this text.
    EXPECT_EQ(asserts("assetOptionsWidget"), 1);
}

// The product dragged from the tree onto a fresh one-page document is placed
// from the chosen template by the logic plug-in, at the drop point, as one
// undo step.
TEST_F(StructurePanel, ADroppedProductIsPlacedFromTheChosenTemplate)
{
    // The template is copied into a folder of the test's own, and the settings below name that
    // folder and the file separately.
    const std::string folder = fRoot + "/templates";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(testsupport::templateCatalogue() + "/assets/product-template.qtpl",
                               folder + "/product-template.qtpl");
    // The template chosen: the UI's settings name it, the logic plug-in
    // reads the workspace's; the UI asks for no versions.
    InterfacePtr<IinTOVALogicAppPersistData> settings(Session::Get()->GetActiveWorkspace());
    ASSERT_TRUE(settings);
    // The stored holder is taken as the start, so that only the template's path, its name and the
    // presentation source differ from what the session had.
    dtpTOVAAppDataHolder data = settings->getHolder();
    data.fTemplatePath = std::wstring(folder.begin(), folder.end());
    data.fTemplateName = L"product-template.qtpl";
    data.fPresentationSource = dtpTOVAAppDataHolder::USE_LOCAL;
    settings->setHolder(data);
    fPlatform.fWorkspace.fTemplateName = data.fTemplateName;
    fPlatform.fWorkspace.fPlaceForVersions = false;
    IDataBase* db = openDocument({1});
    // Inside the page's margins, where no column edge moves the module.
    const dragsource::LayoutTarget target = dragsource::layoutTarget(db, 0, {120, 150});
    ASSERT_TRUE(open(fTree, {"All publications", "Main catalogue 2027", "Section offers", "Work lamp LED"}).IsValid());
    select(fTree, {nodeWith(fTree, "Work lamp LED")});

    // Taken after the tree work and right before the drop, so a difference afterwards is the
    // drop's doing.
    const std::vector<UID> before = LayoutUtils::AllPageItems(db);
    const UIDrags::Result result = UIDrags::DragAndDrop(fTree, target.view.get(), target.where);
    ASSERT_TRUE(result.accepted);
    EXPECT_EQ(result.dropResult, kSuccess);
    const std::vector<UID> after = LayoutUtils::AllPageItems(db);
    ASSERT_GT(after.size(), before.size());
    // The module's tags name the product; it starts at the drop point's
    // height, moved left to the edge of its column (the page's margin, 36).
    int tagged = 0;
    // Only left and top are worked out, as the smallest over all items. Right and bottom keep the
    // last item's values and are not compared with anything.
    PMRect bounds = Geometry::GetBoundsInPasteboard(UIDRef(db, after.back()));
    for (UID item : after) {
        const PMRect frame = Geometry::GetBoundsInPasteboard(UIDRef(db, item));
        bounds = {std::min(bounds.left, frame.left), std::min(bounds.top, frame.top), bounds.right, bounds.bottom};
        InterfacePtr<ITextModel> text(StoryOf(db, item));
        // The closing quote belongs to the search: without it the ID P-OFFER-LAMP-W of the child
        // product would count as well. An item without a story adds 0.
        tagged += text && text->GetText(0, text->TotalLength()).find(u"O=\"P-OFFER-LAMP\"") != std::u16string::npos;
    }
    EXPECT_GE(tagged, 2);
    const PMReal pageLeft = target.expected.x - target.where.x + 10;
    // Left and top are checked against different things: left against the page's edge plus the
    // margin of 36, top against the drop point, each within half a point.
    EXPECT_NEAR(bounds.left, pageLeft + 36, 0.5);
    EXPECT_NEAR(bounds.top, target.expected.y, 0.5);
    ASSERT_TRUE(CmdUtils::Undo(db));
    // A single undo has to bring back the very same list of items, which fails if the placement
    // was spread over several steps.
    EXPECT_EQ(LayoutUtils::AllPageItems(db), before);
}

}  // namespace
