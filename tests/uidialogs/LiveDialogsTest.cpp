// The save-to-server dialog against the TOVA test server, with the logic
// plug-in loaded from its library: the document's place revealed in the
// dialog's structure tree, the widgets each save kind shows, and a save
// that stores the document on the server.
#include "tests/support/ui/LiveUISession.h"

#include "host/Documents.h"
#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "host/Session.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Actions.h"
#include "host/ui/TreeView.h"
#include "host/ui/UITest.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/core/dtpPlatformServices.h"
#include "logic/indesign/commands/IinTOVALogicCmd.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/indesign/data/IinTOVALogicPlaceDataHolder.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "ui/indesign/actions/inTOVAUIDrop.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "logic/data/dtpLayerVersionTable.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "ui/indesign/panels/inTOVATaskPanelUtils.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"
#include "ui/indesign/dialogs/inTOVAUIITDialogObserver.h"
#include "ui/models/indtpUIDBInterface.h"
#include "logic/data/dtpAttribID.h"
#include "ui/models/dtpSaveDocToDBWidgetSupport.h"
#include "ui/models/dtpTOVATaskPanelUtils.h"
#include "ui/models/dtpPublicationTreeController.h"
#include "ui/models/dtpPublicationTreeModel.h"
#include "ui/models/dtpTaskFilterModel.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpObjectRetrievalRecords.h"
#include "ui/indesign/plugin/indtpUIDTPAdaptor.h"
#include "ui/models/dtpTreeModel.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <tuple>
#include <map>
#include <set>

using namespace host;

namespace {

constexpr int32_t kSaveDialog = 3240;
constexpr uint32_t kStructureTree = 0xa7be0, kChoice = 0xa7b2a, kCloseAfterSave = 0xa7b2b, kMinWidth = 0xa7b2c,
                   kPlanTree = 0xa7b34, kOK = 0x602;
constexpr uint32_t kSaveToServerAction = 0x20;

IControlView* widget(IControlView* dialog, uint32_t id)
{
    InterfacePtr<IPanelControlData> children(dialog, kPanelControlDataIID);
    return children ? children->FindWidget(WidgetID(id)) : nullptr;
}

std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The objects of the structure tree's selected rows.
std::vector<std::wstring> selectedObjects(IControlView* dialog, uint32_t tree = kStructureTree)
{
    InterfacePtr<ITreeViewController> controller(widget(dialog, tree), kTreeViewControllerIID);
    std::vector<std::wstring> ids;
    if (!controller)
        return ids;
    NodeIDList nodes;
    controller->GetSelectedItems(nodes);
    for (const NodeID& node : nodes)
        if (const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(node))
            if (dtpTreeModel::instance().isValid(own->getPath()))
                ids.push_back(dtpTreeModel::instance().getNodeValue(own->getPath()).fObject.fObjectID);
    return ids;
}

class LiveSaveDialog : public uilivetest::LiveUISessionTest {
protected:
    void SetUp() override
    {
        LiveUISessionTest::SetUp();
        clearStructureTree();
        storeVersion(L"V-BASE", L"CTX-EN");
        ASSERT_TRUE(login());
        fDb = openDocument({1, 2});
    }
    void TearDown() override
    {
        dtpSaveDocToDBWidgetSupport::reset();
        clearStructureTree();
        LiveUISessionTest::TearDown();
    }
    static void clearStructureTree()
    {
        dtpTreeModel& model = dtpTreeModel::instance();
        if (model.hasRoot())
            model.deleteChild(model.getRootPath());
    }
    InterfacePtr<IinTOVALogicDocCmd> command()
    {
        return InterfacePtr<IinTOVALogicDocCmd>(LayoutUtils::GetDocument(fDb), IinTOVALogicDocCmd::kDefaultIID);
    }
    // The document belongs below that object on the server; saved to disk
    // after, so that saving to the server does not ask first.
    void placeBelow(const dtpTOVAObjectRef& parent)
    {
        dtpTOVADocDataHolder data = command()->getTOVADocData();
        data.fParentObject = parent;
        command()->setTOVADocData(data, false);
        ASSERT_EQ(DocUtils::SaveDocumentAs(LayoutUtils::GetDocument(fDb), IDFile(fRoot + "/live.qdoc")), kSuccess);
    }
    bool perform(uint32_t action)
    {
        InterfacePtr<IActionManager> actions(GetExecutionContextSession());
        InterfacePtr<IActiveContext> context(GetExecutionContextSession());
        return actions->PerformAction(context.get(), ActionID(uilivetest::kUIPlugIn + action), nullptr);
    }
    // Opens the save dialog through the menu and works it with `drive`.
    void saveThroughMenu(std::function<void(IControlView*)> drive)
    {
        queueDriver(kSaveDialog, [drive](IDialog* dialog) {
            InterfacePtr<IControlView> view(dialog, kControlViewIID);
            drive(view.get());
        });
        ASSERT_TRUE(perform(kSaveToServerAction));
    }

    // Selects the save choice whose text holds the key; false when none does.
    static bool chooseKind(IControlView* dialog, const std::string& key)
    {
        InterfacePtr<IDropDownListController> choice(widget(dialog, kChoice), kDropDownListControllerIID);
        InterfacePtr<IStringListControlData> texts(widget(dialog, kChoice), kStringListControlDataIID);
        for (int i = 0; choice && texts && i < texts->Length(); ++i)
            if (texts->GetString(i).GetUTF8String().find(key) != std::string::npos) {
                choice->Select(i);
                return true;
            }
        return false;
    }

    IDataBase* fDb = nullptr;
};

TEST_F(LiveSaveDialog, TheDocumentsSectionIsRevealedAndKindThreeStoresTheDocumentOnTheServer)
{
    placeBelow(dtpTOVAObjectRef(L"SEC-TOOLS", L"PublicationSection"));
    std::vector<std::wstring> selected;
    int32_t kind = -1;
    saveThroughMenu([&](IControlView* dialog) {
        selected = selectedObjects(dialog);
        kind = dtpSaveDocToDBWidgetSupport::kNone;
        InterfacePtr<IDropDownListController> choice(widget(dialog, kChoice), kDropDownListControllerIID);
        ASSERT_TRUE(choice);
        kind = choice->GetSelected();
        UIEvents::ClickWidget(dialog, WidgetID(kOK));
    });
    ASSERT_EQ(openedDialogs(), std::vector<int32_t>{kSaveDialog}) << ::testing::PrintToString(alertTexts());
    // The server's path to the section, opened down to it and selected.
    EXPECT_EQ(selected, std::vector<std::wstring>{L"SEC-TOOLS"});
    EXPECT_EQ(fPlatform.alertsWith(L"UnableToShowObject"), 0);
    EXPECT_GE(kind, 0);
    EXPECT_EQ(dtpSaveDocToDBWidgetSupport::getRememberedKind(), dtpSaveDocToDBWidgetSupport::kDocAndPageData);
    EXPECT_EQ(dtpSaveDocToDBWidgetSupport::getRememberedObject().fObjectID, L"SEC-TOOLS");
    EXPECT_EQ(requests("documentupload"), 1);
    EXPECT_EQ(requests("objw:documentWrite"), 1);
    const std::string written = sHttp->control("GET", "/written").body;
    EXPECT_NE(written.find("live.qdoc"), std::string::npos) << written;
    // Written under the current version's context, not under the version.
    const std::string write = sHttp->lastRequest("objw:documentWrite").body;
    EXPECT_NE(write.find("<contextID>CTX-EN</contextID>"), std::string::npos) << write;
    EXPECT_EQ(write.find("V-BASE</contextID>"), std::string::npos) << write;
}

TEST_F(LiveSaveDialog, EachSaveKindShowsItsWidgetsAndCancelStoresNothing)
{
    placeBelow(dtpTOVAObjectRef(L"SEC-TOOLS", L"PublicationSection"));
    struct Seen {
        int32_t kind;
        bool sizes, closeEnabled, plans;
    };
    std::vector<Seen> seen;
    saveThroughMenu([&](IControlView* dialog) {
        InterfacePtr<IDropDownListController> choice(widget(dialog, kChoice), kDropDownListControllerIID);
        InterfacePtr<IStringListControlData> texts(widget(dialog, kChoice), kStringListControlDataIID);
        ASSERT_TRUE(choice && texts);
        for (int i = 0; i < texts->Length(); ++i) {
            choice->Select(i);
            const std::string text = texts->GetString(i).GetUTF8String();
            int32_t kind = 0;
            for (const auto& [key, number] : std::vector<std::pair<const char*, int32_t>>{
                     {"SaveProdTemplate", 1}, {"SavePageDataKey", 2}, {"SaveDocAndPageData", 3},
                     {"SavePageTemplate", 4}, {"SavePubTemplate", 6}, {"SavePriceTemplate", 7}})
                if (text.find(key) != std::string::npos)
                    kind = number;
            seen.push_back({kind, widget(dialog, kMinWidth)->IsVisible(),
                            widget(dialog, kCloseAfterSave)->IsEnabled(), widget(dialog, kPlanTree)->IsVisible()});
        }
        UIEvents::ClickWidget(dialog, WidgetID(0x603));
    });
    // Sizes belong to product templates only; the page data kinds may list
    // plan states, the others never; closing after the save is offered for
    // what is saved as a whole.
    const std::map<int32_t, std::pair<bool, bool>> expected = {
        {1, {true, true}}, {2, {false, false}}, {3, {false, true}},
        {4, {false, true}}, {6, {false, true}}, {7, {false, false}},
    };
    ASSERT_GE(seen.size(), 2u);
    for (const Seen& s : seen) {
        SCOPED_TRACE(s.kind);
        ASSERT_EQ(expected.count(s.kind), 1u);
        EXPECT_EQ(s.sizes, expected.at(s.kind).first);
        EXPECT_EQ(s.closeEnabled, expected.at(s.kind).second);
        if (s.kind != 2 && s.kind != 3) {
            EXPECT_FALSE(s.plans);
        }
    }
    EXPECT_FALSE(dtpSaveDocToDBWidgetSupport::isChoiceMade());
    EXPECT_EQ(requests("documentupload"), 0);
    EXPECT_EQ(requests("objw:documentWrite"), 0);
}

// A user's click on a row's box, not a state set through the toolkit.
TEST_F(LiveSaveDialog, ClickingATaskFilterRowsBoxHidesThatNameOnly)
{
    dtpTaskFilterModel filter;
    dtpScopedTaskFilterModel installFilter(filter);
    for (const wchar_t* name : {L"C", L"A", L"B"})
        filter.isShown(name);
    constexpr uint32_t kFilterTree = 0xa7be0, kRowBox = 0xa7b2b;
    bool clicked = false;
    queueDriver(4710, [&](IDialog* dialog) {
        InterfacePtr<IControlView> view(dialog, kControlViewIID);
        InterfacePtr<IPanelControlData> rows(widget(view.get(), kFilterTree), kPanelControlDataIID);
        for (int i = 0; rows && i < rows->Length(); ++i) {
            IControlView* box = widget(rows->GetWidget(i), kRowBox);
            InterfacePtr<ITextControlData> name(box, kTextControlDataIID);
            if (box && name && name->GetString().GetUTF8String() == "B") {
                const PMRect frame = WidgetUtils::WindowFrame(box);
                clicked = UIEvents::Click(view.get(), {frame.left + 4, (frame.top + frame.bottom) / 2});
            }
        }
        UIEvents::ClickWidget(view.get(), WidgetID(kOK));
    });
    inTOVAUIUtils::showDialog(4710, true);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(fPlatform.fWorkspace.fTaskFilter, L"B");
    EXPECT_FALSE(filter.isShown(L"B"));
    EXPECT_TRUE(filter.isShown(L"A"));
}

// Completing a task with a document in front: the dialog offers its save,
// reveals where the document belongs and the save runs after OK.
TEST_F(LiveSaveDialog, CompletingATaskWithADocumentSavesItWhereItBelongs)
{
    constexpr uint32_t kSaveDoc = 0xa7b2f, kCloseAndDelete = 0xa7b32, kTarget = 0xa7b30, kTaskChoice = 0xa7b31;
    placeBelow(dtpTOVAObjectRef(L"SEC-TOOLS", L"PublicationSection"));
    struct Seen {
        bool saveDoc = false, saveDocChecked = false, closeEnabled = false, closeChecked = true, target = false,
             choice = false, closeAfterIndex1 = true, closeCheckedAfterIndex1 = true, closeAfterIndex0 = false;
        std::vector<std::wstring> selected;
        int32_t kind = -1;
    } seen;
    auto enabled = [](IControlView* dialog, uint32_t id) {
        IControlView* view = widget(dialog, id);
        return view && view->IsVisible() && view->IsEnabled();
    };
    auto checked = [](IControlView* dialog, uint32_t id) {
        InterfacePtr<ITriStateControlData> box(widget(dialog, id), kTriStateControlDataIID);
        return box && box->IsSelected();
    };
    queueDriver(4150, [&](IDialog* dialog) {
        InterfacePtr<IControlView> view(dialog, kControlViewIID);
        IControlView* v = view.get();
        seen.saveDoc = enabled(v, kSaveDoc);
        seen.saveDocChecked = checked(v, kSaveDoc);
        seen.closeEnabled = enabled(v, kCloseAndDelete);
        seen.closeChecked = checked(v, kCloseAndDelete);
        seen.target = enabled(v, kTarget);
        seen.choice = enabled(v, kTaskChoice);
        seen.selected = selectedObjects(v, kTarget);
        InterfacePtr<IDropDownListController> choice(widget(v, kTaskChoice), kDropDownListControllerIID);
        ASSERT_TRUE(choice);
        const int initial = choice->GetSelected();
        // Index 1 takes the close-and-delete box away; another gives it back.
        InterfacePtr<ITriStateControlData> close(widget(v, kCloseAndDelete), kTriStateControlDataIID);
        close->Select();
        choice->Select(1);
        seen.closeAfterIndex1 = enabled(v, kCloseAndDelete);
        seen.closeCheckedAfterIndex1 = checked(v, kCloseAndDelete);
        choice->Select(initial);
        seen.closeAfterIndex0 = enabled(v, kCloseAndDelete);
        seen.kind = initial;
        UIEvents::ClickWidget(v, WidgetID(kOK));
    });
    dtpTaskInfo task(L"OK");
    task.fTaskID = dtpTaskInfo::ID(L"T-LIVE");
    EXPECT_TRUE(inTOVATaskPanelUtils::openDetailsDialog(3, task));
    EXPECT_TRUE(seen.saveDoc);
    EXPECT_TRUE(seen.saveDocChecked);
    EXPECT_TRUE(seen.closeEnabled);
    EXPECT_FALSE(seen.closeChecked);
    EXPECT_TRUE(seen.target);
    EXPECT_TRUE(seen.choice);
    EXPECT_EQ(seen.selected, std::vector<std::wstring>{L"SEC-TOOLS"});
    EXPECT_FALSE(seen.closeAfterIndex1);
    EXPECT_FALSE(seen.closeCheckedAfterIndex1);
    EXPECT_TRUE(seen.closeAfterIndex0);
    ASSERT_TRUE(dtpSaveDocToDBWidgetSupport::isChoiceMade());
    EXPECT_EQ(dtpSaveDocToDBWidgetSupport::getRememberedObject().fObjectID, L"SEC-TOOLS");
    // The save the task panel runs after the dialog reached the server.
    EXPECT_EQ(requests("documentupload"), 1);
    EXPECT_EQ(requests("objw:documentWrite"), 1);
}

// A product template whose text carries transformations the server does not
// allow for their attributes: saving it lists them (dialog 4900), and those
// ticked are taken off every tag before the server save; the file, clean
// before, is saved again first.
TEST_F(LiveSaveDialog, ATemplatesInvalidTransformationsAreListedAndTheTickedOnesDropped)
{
    constexpr uint32_t kRowAttribute = 0xa7b2b, kRowTransformation = 0xa7b2c, kRowBox = 0xa7b2d;
    using Pair = std::pair<std::wstring, std::wstring>;
    // The drill's name with the currency suffix, its price upper-cased twice
    // (neither applies to that attribute) and its name upper-cased (allowed).
    const std::tuple<const wchar_t*, const wchar_t*, double> tags[] = {
        {L"A-NAME", L"TR-CURRENCY", 100}, {L"A-PRICE", L"TR-UPPER", 200},
        {L"A-PRICE", L"TR-UPPER", 300}, {L"A-NAME", L"TR-UPPER", 400}};
    InterfacePtr<IPageList> pages(LayoutUtils::GetDocument(fDb));
    const PMRect page = Geometry::GetBoundsInPasteboard(UIDRef(fDb, pages->GetNthPageUID(0)));
    for (const auto& [attribute, transformation, top] : tags) {
        dtpPlaceData placeData;
        placeData.addAttribPlace(dtpTOVAObjectRef(L"P-DRILL", L"Product"),
                                 dtpAttribID(std::wstring(attribute), 0, dtpDB_ID(transformation)), 1);
        placeData.addVersionID(L"V-BASE");
        placeData.fVersion = indtpUIDBInterface::getVersionDetail(L"V-BASE");
        placeData.setPlacePosition(page.left + 50, page.top + top);
        placeData.fLayer = inTOVAUIDrop::getActiveLayerName();
        ASSERT_TRUE(command()->dragDropPlace(placeData));
    }
    std::set<Pair> invalid;
    command()->getInvalidTransformations(invalid);
    ASSERT_EQ(invalid, (std::set<Pair>{{L"A-NAME", L"TR-CURRENCY"}, {L"A-PRICE", L"TR-UPPER"}}));
    dtpTOVADocDataHolder data = command()->getTOVADocData();
    data.fTemplateType = dtpTOVADocDataHolder::kProductTemplate;
    command()->setTOVADocData(data, false);
    placeBelow(dtpTOVAObjectRef(L"SEC-TOOLS", L"PublicationSection"));
    InterfacePtr<IDocument> document(LayoutUtils::GetDocument(fDb));
    ASSERT_FALSE(document->IsModified());
    const std::string file = fRoot + "/live.qdoc";
    const std::string savedBefore = readWhole(file);

    std::vector<Pair> rows;
    bool boxTickedAtOpening = true;
    std::vector<bool> tickedAfterAll;
    queueDriver(inTOVAIT::kDialogRsrc, [&](IDialog* dialog) {
        InterfacePtr<IControlView> view(dialog, kControlViewIID);
        InterfacePtr<ITriStateControlData> all(widget(view.get(), inTOVAIT::kSelectAllBox), kTriStateControlDataIID);
        boxTickedAtOpening = all && all->IsSelected();
        const auto rowViews = [&view] {
            std::vector<IControlView*> found;
            InterfacePtr<IPanelControlData> list(widget(view.get(), inTOVAIT::kItemTree), kPanelControlDataIID);
            for (int i = 0; list && i < list->Length(); ++i)
                if (widget(list->GetWidget(i), kRowBox))
                    found.push_back(list->GetWidget(i));
            return found;
        };
        const auto text = [](IControlView* row, uint32_t id) {
            InterfacePtr<ITextControlData> data(widget(row, id), kTextControlDataIID);
            return data ? data->GetString().GetWString() : std::wstring();
        };
        const auto ticked = [](IControlView* row) {
            InterfacePtr<ITriStateControlData> box(widget(row, kRowBox), kTriStateControlDataIID);
            return box && box->IsSelected();
        };
        for (IControlView* row : rowViews())
            rows.emplace_back(text(row, kRowAttribute), text(row, kRowTransformation));
        UIEvents::ClickWidget(view.get(), WidgetID(inTOVAIT::kSelectAllBox));
        // The list is rebuilt ticked; the name's row is unticked by a click on its box.
        for (IControlView* row : rowViews()) {
            tickedAfterAll.push_back(ticked(row));
            if (text(row, kRowAttribute) == L"A-NAME") {
                const PMRect frame = WidgetUtils::WindowFrame(widget(row, kRowBox));
                UIEvents::Click(view.get(), {frame.left + 4, (frame.top + frame.bottom) / 2});
            }
        }
        UIEvents::ClickWidget(view.get(), WidgetID(kOK));
    });
    saveThroughMenu([](IControlView* dialog) {
        ASSERT_TRUE(chooseKind(dialog, "SaveProdTemplate"));
        UIEvents::ClickWidget(dialog, WidgetID(kOK));
    });
    EXPECT_EQ(openedDialogs(), (std::vector<int32_t>{kSaveDialog, inTOVAIT::kDialogRsrc}))
        << ::testing::PrintToString(alertTexts());
    // One row a pair, sorted, the allowed one not listed.
    EXPECT_EQ(rows, (std::vector<Pair>{{L"A-NAME", L"TR-CURRENCY"}, {L"A-PRICE", L"TR-UPPER"}}));
    EXPECT_FALSE(boxTickedAtOpening);
    EXPECT_EQ(tickedAfterAll, (std::vector<bool>{true, true}));
    // Both price tags lost their transformation, the name kept its own.
    invalid.clear();
    command()->getInvalidTransformations(invalid);
    EXPECT_EQ(invalid, (std::set<Pair>{{L"A-NAME", L"TR-CURRENCY"}}));
    // Saved to disk again before the server took it.
    EXPECT_FALSE(document->IsModified());
    EXPECT_NE(readWhole(file), savedBefore);
    EXPECT_EQ(requests("documentupload"), 1);
}

// A drop that asks for its versions: of the document's versions shown as
// chosen, those beside the first are selected too, a path elsewhere is not.
TEST_F(LiveSaveDialog, TheChooseDialogSelectsThePreselectedSiblingsOfTheFirst)
{
    dtpPublicationTreeController& publications = dtpPublicationTreeController::instance();
    const dtpIntPath german = publications.getPathToVersion(L"V-DE");
    const dtpIntPath base = publications.getPathToVersion(L"V-BASE");
    ASSERT_FALSE(german.empty());
    ASSERT_FALSE(base.empty());
    ASSERT_EQ(dtpIntPath::parent(german), dtpIntPath::parent(base));
    // Under another parent: the first version's own first child.
    const dtpIntPath elsewhere = dtpIntPath::child(german, 0);
    std::vector<std::wstring> selected;
    queueDriver(4321, [&](IDialog* dialog) {
        InterfacePtr<IControlView> view(dialog, kControlViewIID);
        InterfacePtr<ITreeViewController> tree(widget(view.get(), 0xa7bd1), kTreeViewControllerIID);
        ASSERT_TRUE(tree);
        NodeIDList nodes;
        tree->GetSelectedItems(nodes);
        dtpPublicationTreeModel& model = dtpPublicationTreeModel::instance();
        for (const NodeID& node : nodes)
            if (const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(node))
                if (model.isValid(own->getPath()))
                    selected.push_back(model.getNodeValue(own->getPath()).fObject.fObjectID);
        UIEvents::ClickWidget(view.get(), WidgetID(0x603));
    });
    dtpPlaceData placeData;
    placeData.addAttribPlace(dtpTOVAObjectRef(L"P-DRILL", L"Product"), dtpAttribID(L"A-NAME"), 1);
    EXPECT_FALSE(indtpUIDTPAdaptor::chooseForPlaceData(placeData, {german, base, elsewhere}));
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (std::vector<std::wstring>{L"V-BASE", L"V-DE"}));
}

// Saving as document and page data lists each page's plan state as the
// server answers it for the section, and writes the pages with them.
TEST_F(LiveSaveDialog, KindThreeListsThePagesPlanStatesAndWritesThePages)
{
    placeBelow(dtpTOVAObjectRef(L"SEC-TOOLS", L"PublicationSection"));
    size_t planRows = 0;
    saveThroughMenu([&](IControlView* dialog) {
        ASSERT_TRUE(chooseKind(dialog, "SaveDocAndPageData"));
        planRows = dtpSaveDocToDBWidgetSupport::pagePlanStates().size();
        EXPECT_TRUE(widget(dialog, kPlanTree)->IsVisible());
        UIEvents::ClickWidget(dialog, WidgetID(kOK));
    });
    // The document's three pages, asked of the server for the section.
    EXPECT_EQ(planRows, 3u);
    EXPECT_GE(requests("obj:getPlanState"), 1);
    EXPECT_NE(sHttp->lastRequest("obj:getPlanState").body.find("SEC-TOOLS"), std::string::npos);
    EXPECT_EQ(dtpSaveDocToDBWidgetSupport::getRememberedKind(), dtpSaveDocToDBWidgetSupport::kDocAndPageData);
    EXPECT_EQ(requests("objw:documentWrite"), 1);
}

// A document made from a planned page of the catalogue copy with real
// template documents: saving it as document and page data names the page's
// plan among the plan states and writes the page under it.
class LivePlannedSave : public LiveSaveDialog {
protected:
    static void SetUpTestSuite()
    {
        LiveSaveDialog::SetUpTestSuite();
        serveCatalogue(testsupport::templateCatalogue());
    }
    // The document of the planned page "PG-CATALOGUE-1" in front, as its
    // publication view action makes it.
    bool openPlannedDocument()
    {
        const dtpObjectDetail plan =
            fFacade.getObjectDetail(dtpObjectDetailRequest(dtpWorkspaceID(L"Main"), dtpContextID(L"CTX-EN"),
                                                           dtpTOVAObjectRef(L"PG-CATALOGUE-1", L"Actual Page"),
                                                           dtpContextID(L"CTX-EN"), L"V-BASE", L""));
        InterfacePtr<IinTOVALogicCmd> logic(QueryUtils<IinTOVALogicCmd>());
        if (plan.fObjectRef.fObjectID != L"PG-CATALOGUE-1" || !logic)
            return false;
        const UIDRef planned = logic->createDocFromPlan(plan, dtpContextID(L"CTX-EN"), dtpWorkspaceID(L"Main"));
        if (planned == UIDRef::gNull)
            return false;
        fDb = planned.GetDataBase();
        LayoutViews::OpenWindow(fDb);
        return true;
    }
};

// The platform's questions answered from a list (then Cancel), the rest as
// the test's own platform answers it.
class AnsweringPlatform : public dtpPlatformServices {
public:
    explicit AnsweringPlatform(dtpPlatformServices& rest) : fRest(rest) {}
    std::wstring getTranslatedString(const char* key) override { return fRest.getTranslatedString(key); }
    bool isServerSession() override { return fRest.isServerSession(); }
    void showAlert(AlertKind kind, const std::wstring& text) override
    {
        fAlerts.push_back(text);
        fRest.showAlert(kind, text);
    }
    bool showOkCancel(const std::wstring& text) override
    {
        fQuestions.push_back(text);
        if (fAnswers.empty())
            return false;
        const bool answer = fAnswers.front();
        fAnswers.erase(fAnswers.begin());
        return answer;
    }
    std::string homeFolder() override { return fRest.homeFolder(); }
    std::string homeVariable() override { return fRest.homeVariable(); }
    std::time_t now() override { return fRest.now(); }

    dtpPlatformServices& fRest;
    std::vector<bool> fAnswers;
    std::vector<std::wstring> fQuestions;
    std::vector<std::wstring> fAlerts;
};

TEST_F(LivePlannedSave, KindThreeOfAPlannedDocumentWritesThePageUnderItsPlan)
{
    ASSERT_TRUE(openPlannedDocument());
    placeBelow(dtpTOVAObjectRef(L"SEC-SERIES", L"PublicationSection"));

    std::vector<dtpPagePlanState> states;
    saveThroughMenu([&](IControlView* dialog) {
        ASSERT_TRUE(chooseKind(dialog, "SaveDocAndPageData"));
        states = dtpSaveDocToDBWidgetSupport::pagePlanStates();
        UIEvents::ClickWidget(dialog, WidgetID(kOK));
    });
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.front().fPlanID, L"PG-CATALOGUE-1");
    EXPECT_EQ(requests("objw:documentWrite"), 1);
    const std::string written = sHttp->control("GET", "/written").body;
    EXPECT_NE(written.find("PG-CATALOGUE-1"), std::string::npos) << written;
}

// The plan check before a market publication is applied, through the
// server's own check: each page it reports is asked about; Cancel goes on,
// a cancelled plan chooser asks again.
TEST_F(LivePlannedSave, ThePlanCheckAsksAboutTheReportedPageAndAsksAgainAfterACancelledChooser)
{
    ASSERT_TRUE(openPlannedDocument());
    AnsweringPlatform platform(fPlatform);
    dtpScopedPlatformServices answering(platform);
    dtpObjectDetail publication;
    publication.fObjectRef = dtpTOVAObjectRef(L"PUB-2027", L"Publication");
    publication.fName = L"Main catalogue 2027";

    indtpUIDTPAdaptor::verifyPlansForPublication(publication);
    EXPECT_EQ(requests("obj:checkPlansForPublication"), 1);
    ASSERT_EQ(platform.fQuestions.size(), 1u);
    EXPECT_NE(platform.fQuestions[0].find(L" 1 "), std::wstring::npos);
    EXPECT_TRUE(openedDialogs().empty());

    // OK, the chooser cancelled: the same question again, then Cancel.
    platform.fQuestions.clear();
    platform.fAnswers = {true};
    queueCancel(4320);
    indtpUIDTPAdaptor::verifyPlansForPublication(publication);
    EXPECT_EQ(platform.fQuestions.size(), 2u);
    EXPECT_EQ(openedDialogs(), std::vector<int32_t>{4320});
}

// Opens the chooser's tree from its root as a user would, handing each row
// with the object it shows (rows show the tree as the dialog's mode does, the
// plan chooser's as the panel's) until the visitor answers true.
NodeID visitChooserRows(IControlView* dialog, int32_t mode,
                        const std::function<bool(const NodeID&, const dtpTOVAObjectRef&)>& visit)
{
    IControlView* tree = widget(dialog, 0xa7bd1);
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(tree, kTreeViewHierarchyAdapterIID);
    InterfacePtr<ITreeViewMgr> manager(tree, kTreeViewMgrIID);
    if (!adapter || !manager)
        return NodeID();
    dtpPublicationTreeModel& model = dtpPublicationTreeModel::instance();
    std::vector<NodeID> level = {adapter->GetRootNode()};
    for (int depth = 0; depth < 5 && !level.empty(); ++depth) {
        std::vector<NodeID> next;
        for (const NodeID& node : level) {
            manager->ExpandNode(node);
            for (int32_t i = 0; i < adapter->GetNumChildren(node); ++i) {
                NodeID child = adapter->GetNthChild(node, i);
                const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(child);
                dtpIntPath path = own ? own->getPath() : dtpIntPath();
                if (own && dtpPublicationTreeController::instance().toModelPath(path, mode) &&
                    model.isValid(path) && visit(child, model.getNodeValue(path).fObject))
                    return child;
                next.push_back(child);
            }
        }
        level = std::move(next);
    }
    return NodeID();
}

// The plan chooser's row of that object; a null node when there is none.
NodeID chooserRow(IControlView* dialog, const std::wstring& objectID,
                  int32_t mode = dtpPublicationTreeController::kPanelMode)
{
    return visitChooserRows(dialog, mode, [&objectID](const NodeID&, const dtpTOVAObjectRef& object) {
        return object.fObjectID == objectID;
    });
}

// Works the plan chooser: that planned page chosen and OK; without the row,
// Cancel.
DialogQueue::Driver choosing(const std::wstring& objectID, bool* found = nullptr,
                             int32_t mode = dtpPublicationTreeController::kPanelMode)
{
    return [objectID, found, mode](IDialog* dialog) {
        InterfacePtr<IControlView> view(dialog, kControlViewIID);
        const NodeID row = chooserRow(view.get(), objectID, mode);
        InterfacePtr<ITreeViewController> controller(widget(view.get(), 0xa7bd1), kTreeViewControllerIID);
        if (found)
            *found = row.IsValid();
        if (!row.IsValid() || !controller) {
            UIEvents::ClickWidget(view.get(), WidgetID(0x603));
            return;
        }
        controller->Select(row);
        UIEvents::ClickWidget(view.get(), WidgetID(kOK));
    };
}

// The place identifiers of the items on each page, as the plan check reads them.
std::map<int32_t, std::set<std::wstring>> planIdentifiers(IinTOVALogicDocCmd& command)
{
    std::map<int32_t, std::set<std::wstring>> pages;
    for (const auto& [page, identifiers] : command.getDocumentToPlanMap())
        for (const auto& entry : identifiers)
            pages[page].insert(entry.first);
    return pages;
}

// A planned document's layers carry its plan's version; saving its page data
// below a publication without that version asks first: declined, nothing
// is saved, accepted, the save goes on.
TEST_F(LivePlannedSave, AVersionOutsideThePublicationAsksAndADeclineSavesNothing)
{
    ASSERT_TRUE(openPlannedDocument());
    ASSERT_EQ(sHttp->control("POST", "/uiviews", "{}").status, 200);
    bool base = false;
    for (const auto& [layer, used] : command()->getLayerVersionUsage())
        base = base || used.count(L"V-BASE") > 0;
    ASSERT_TRUE(base) << ::testing::PrintToString(command()->getLayerVersionUsage());
    // The panels' publication holds no versions.
    placeBelow(dtpTOVAObjectRef(L"SEC-UI", L"PublicationSection"));

    AnsweringPlatform platform(fPlatform);
    dtpScopedPlatformServices answering(platform);
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "accepted" : "declined");
        platform.fQuestions.clear();
        platform.fAnswers = {accept};
        dtpSaveDocToDBWidgetSupport::reset();
        saveThroughMenu([](IControlView* dialog) {
            ASSERT_TRUE(chooseKind(dialog, "SaveDocAndPageData"));
            UIEvents::ClickWidget(dialog, WidgetID(kOK));
        });
        ASSERT_EQ(platform.fQuestions.size(), 1u) << ::testing::PrintToString(alertTexts());
        EXPECT_NE(platform.fQuestions[0].find(L"VersionMismatch"), std::wstring::npos);
        EXPECT_EQ(dtpSaveDocToDBWidgetSupport::isChoiceMade(), accept);
        EXPECT_EQ(requests("objw:documentWrite"), accept ? 1 : 0);
        EXPECT_EQ(requests("documentupload"), accept ? 1 : 0);
    }
}

// The choose dialog's version and context become current: the facade's,
// and the application data's V and DC. The context list opens on the
// stored context; left there, that context is stored with the new version.
TEST_F(LiveSaveDialog, AVersionAndContextChosenInTheChooseDialogBecomeCurrent)
{
    constexpr uint32_t kContextList = 0xa7be0;
    struct Case {
        const char* name;
        const char* context;  // the list entry chosen; none: left as it opened
        std::wstring storedContext;
    };
    const Case cases[] = {{"context left", nullptr, L"CTX-EN"}, {"Deutsch chosen", "Deutsch", L"CTX-DE"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeVersion(L"V-BASE", L"CTX-EN");
        bool found = false;
        std::string opened;
        const DialogQueue::Driver choose = choosing(L"V-DE", &found, dtpPublicationTreeController::kVersionMode);
        queueDriver(4320, [&](IDialog* dialog) {
            InterfacePtr<IControlView> view(dialog, kControlViewIID);
            InterfacePtr<IDropDownListController> list(widget(view.get(), kContextList), kDropDownListControllerIID);
            InterfacePtr<IStringListControlData> texts(widget(view.get(), kContextList), kStringListControlDataIID);
            ASSERT_TRUE(list && texts);
            if (list->GetSelected() >= 0)
                opened = texts->GetString(list->GetSelected()).GetUTF8String();
            for (int i = 0; c.context && i < texts->Length(); ++i)
                if (texts->GetString(i).GetUTF8String() == c.context)
                    list->Select(i);
            choose(dialog);
        });
        indtpUIDTPAdaptor::chooseContextVersion();
        ASSERT_TRUE(found);
        EXPECT_EQ(opened, "English");
        EXPECT_EQ(fFacade.getCurrentVersionDetail().fVersionID, L"V-DE");
        EXPECT_EQ(getTOVAAppDataHolder().fVersionID, L"V-DE");
        EXPECT_EQ(getTOVAAppDataHolder().fContextID, c.storedContext);
    }
    EXPECT_EQ(openedDialogs(), (std::vector<int32_t>{4320, 4320}));
}

// Choosing the context and version, only a version row enables OK: every
// row of the tree is selected in turn; Cancel then changes nothing.
TEST_F(LiveSaveDialog, OnlyAVersionRowEnablesOKWhenChoosingTheVersion)
{
    storeVersion(L"V-BASE", L"CTX-EN");
    std::map<std::wstring, bool> enabled;  // "type:ID" of each row, OK enabled with it
    queueDriver(4320, [&enabled](IDialog* dialog) {
        InterfacePtr<IControlView> view(dialog, kControlViewIID);
        InterfacePtr<ITreeViewController> controller(widget(view.get(), 0xa7bd1), kTreeViewControllerIID);
        ASSERT_TRUE(controller);
        visitChooserRows(view.get(), dtpPublicationTreeController::kVersionMode,
                         [&](const NodeID& row, const dtpTOVAObjectRef& object) {
                             controller->Select(row);
                             enabled[object.fObjectType + L":" + object.fObjectID] =
                                 widget(view.get(), kOK)->IsEnabled();
                             return false;
                         });
        controller->DeselectAll();
        EXPECT_FALSE(widget(view.get(), kOK)->IsEnabled()) << "nothing selected";
        UIEvents::ClickWidget(view.get(), WidgetID(0x603));
    });
    indtpUIDTPAdaptor::chooseContextVersion();
    std::set<std::wstring> on, off;
    for (const auto& [row, ok] : enabled)
        (ok ? on : off).insert(row);
    EXPECT_EQ(on.count(L"Version:V-BASE"), 1u) << ::testing::PrintToString(on);
    EXPECT_EQ(on.count(L"Version:V-DE"), 1u) << ::testing::PrintToString(on);
    for (const std::wstring& row : on)
        EXPECT_EQ(row.rfind(L"Version:", 0), 0u) << ::testing::PrintToString(row);
    EXPECT_FALSE(off.empty()) << "rows of other kinds were shown";
    for (const std::wstring& row : off)
        EXPECT_NE(row.rfind(L"Version:", 0), 0u) << ::testing::PrintToString(row);
    EXPECT_EQ(fFacade.getCurrentVersionDetail().fVersionID, L"V-BASE");
    EXPECT_EQ(getTOVAAppDataHolder().fVersionID, L"V-BASE");
    EXPECT_EQ(openedDialogs(), (std::vector<int32_t>{4320}));
}

// A version's row shows the version icon by its object type: the server's
// versions carry a user type of their own ("UT-VERSION").
TEST_F(LiveSaveDialog, VersionRowsOfTheChooseDialogShowTheVersionIcon)
{
    storeVersion(L"V-BASE", L"CTX-EN");
    std::map<std::wstring, std::wstring> icons;  // icon name by "type:ID" of each row
    queueDriver(4320, [&icons](IDialog* dialog) {
        InterfacePtr<IControlView> view(dialog, kControlViewIID);
        InterfacePtr<ITreeViewMgr> manager(widget(view.get(), 0xa7bd1), kTreeViewMgrIID);
        ASSERT_TRUE(manager);
        visitChooserRows(view.get(), dtpPublicationTreeController::kVersionMode,
                         [&](const NodeID& row, const dtpTOVAObjectRef& object) {
                             InterfacePtr<IControlView> shown(manager->QueryWidgetFromNode(row));
                             InterfacePtr<IStringData> icon(widget(shown.get(), 0xa7bea), IStringData::kDefaultIID);
                             if (icon)
                                 icons[object.fObjectType + L":" + object.fObjectID] = PMStringToWString(icon->Get());
                             return false;
                         });
        UIEvents::ClickWidget(view.get(), WidgetID(0x603));
    });
    indtpUIDTPAdaptor::chooseContextVersion();
    EXPECT_EQ(icons[L"Version:V-BASE"], L"Version.gif") << ::testing::PrintToString(icons);
    EXPECT_EQ(icons[L"Version:V-DE"], L"Version.gif") << ::testing::PrintToString(icons);
    for (const auto& [row, icon] : icons) {
        if (row.rfind(L"Version:", 0) != 0) {
            EXPECT_NE(icon, L"Version.gif") << ::testing::PrintToString(row);
        }
    }
}

// OK to the question and a planned page of the publication chosen: the
// page's items are given that plan, and the check goes on without asking again.
TEST_F(LivePlannedSave, APlanChosenInThePlanCheckIsAppliedToThePage)
{
    ASSERT_TRUE(openPlannedDocument());
    const auto before = command()->getDocumentToPlanMap();
    ASSERT_EQ(before.count(1), 1u);
    ASSERT_EQ(before.at(1).size(), 1u);
    ASSERT_EQ(before.at(1).count(L"PG-CATALOGUE-1"), 1u);
    const int itemsBefore = static_cast<int>(before.at(1).at(L"PG-CATALOGUE-1"));
    AnsweringPlatform platform(fPlatform);
    dtpScopedPlatformServices answering(platform);
    dtpObjectDetail publication;
    publication.fObjectRef = dtpTOVAObjectRef(L"PUB-2027", L"Publication");
    publication.fName = L"Main catalogue 2027";
    platform.fAnswers = {true};
    bool found = false;
    queueDriver(4320, choosing(L"PP-11", &found));

    indtpUIDTPAdaptor::verifyPlansForPublication(publication);
    EXPECT_TRUE(found);
    EXPECT_EQ(openedDialogs(), std::vector<int32_t>{4320});
    EXPECT_EQ(platform.fQuestions.size(), 1u);
    EXPECT_EQ(fPlatform.alertsWith(L"BadPlanChosen"), 0);
    // Every item of the page placed from a plan and the page's own marking
    // now name the chosen plan: the page is not reported for the old one again.
    InterfacePtr<IPageList> pages(LayoutUtils::GetDocument(fDb));
    InterfacePtr<IinTOVALogicPlaceDataHolder> page(UIDRef(fDb, pages->GetNthPageUID(0)),
                                                   IinTOVALogicPlaceDataHolder::kDefaultIID);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->getPlaceData().fPlannedPageID, L"PP-11");
    const auto after = command()->getDocumentToPlanMap();
    ASSERT_EQ(after.count(1), 1u);
    EXPECT_EQ(after.at(1), (std::map<std::wstring, int32_t>{{L"PP-11", itemsBefore}}));
    // The next check asks about the page only for the chosen plan.
    platform.fQuestions.clear();
    indtpUIDTPAdaptor::verifyPlansForPublication(publication);
    EXPECT_NE(sHttp->lastRequest("obj:checkPlansForPublication").body.find("PP-11"), std::string::npos);
    EXPECT_EQ(sHttp->lastRequest("obj:checkPlansForPublication").body.find("PG-CATALOGUE-1"), std::string::npos);
}

// A chosen plan whose path is the publication's name itself (or differs
// from it in case) does not lie below it: refused with the message, the
// chooser asked again, nothing applied and nothing written.
TEST_F(LivePlannedSave, APlanPathThatIsNotBelowThePublicationsNameIsRefused)
{
    ASSERT_TRUE(openPlannedDocument());
    const auto before = planIdentifiers(*command());
    struct Case {
        const char* name;
        std::wstring publicationName;
    };
    const Case cases[] = {
        {"the plan's whole path", L"Main catalogue 2027/Section power tools/Plan 11"},
        {"another case", L"main catalogue 2027"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnsweringPlatform platform(fPlatform);
        dtpScopedPlatformServices answering(platform);
        dtpObjectDetail publication;
        publication.fObjectRef = dtpTOVAObjectRef(L"PUB-2027", L"Publication");
        publication.fName = c.publicationName;
        const size_t opened = openedDialogs().size();
        const int refusals = fPlatform.alertsWith(L"BadPlanChosen");
        // OK, the plan chosen and refused, the chooser again cancelled, the
        // question again cancelled.
        platform.fAnswers = {true, false};
        bool found = false;
        queueDriver(4320, choosing(L"PP-11", &found));
        queueCancel(4320);

        indtpUIDTPAdaptor::verifyPlansForPublication(publication);
        EXPECT_TRUE(found);
        EXPECT_EQ(openedDialogs().size(), opened + 2);
        EXPECT_EQ(fPlatform.alertsWith(L"BadPlanChosen"), refusals + 1);
        EXPECT_EQ(platform.fQuestions.size(), 2u);
        EXPECT_EQ(planIdentifiers(*command()), before);
    }
    EXPECT_EQ(requests("objw:documentWrite"), 0);
    EXPECT_EQ(requests("documentupload"), 0);
}

// A planned document's layers are bound to its version: text dropped on the
// mapped layer takes that version without asking, noted as the layer's.
TEST_F(LivePlannedSave, ADropOnAMappedLayerTakesTheLayersVersion)
{
    ASSERT_TRUE(openPlannedDocument());
    const dtpLayerVersionMap layers = dtpUIHooks::current().getLayerMap();
    std::vector<std::wstring> names;
    for (const auto& [name, version] : layers)
        if (version.fVersionID == L"V-BASE")
            names.push_back(name);
    ASSERT_FALSE(names.empty()) << "no layer bound to the base version";
    InterfacePtr<ILayerList> list(LayoutUtils::GetDocument(fDb), kLayerListIID);
    const UID layer = list->FindByName(WStringToPMString(names.front()));
    ASSERT_NE(layer, kInvalidUID);
    InterfacePtr<IActiveContext> context(GetExecutionContextSession());
    InterfacePtr<ILayoutControlData> view(context->GetContextView(), kLayoutControlDataIID);
    ASSERT_TRUE(view);
    view->SetActiveDocLayerUID(layer);
    fPlatform.fWorkspace.fPlaceForVersions = false;
    dtpPlaceData placeData;
    placeData.addAttribPlace(dtpTOVAObjectRef(L"P-DRILL", L"Product"), dtpAttribID(L"A-NAME"), 1);
    ASSERT_TRUE(inTOVAUIDrop::chooseDropVersions(placeData));
    EXPECT_EQ(placeData.fVersion.fVersionID, L"V-BASE");
    EXPECT_EQ(placeData.fLayerVersionState, 2);
    EXPECT_TRUE(openedDialogs().empty());
}

}  // namespace
