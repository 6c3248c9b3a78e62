// A drag from a tree row over a zoomed, scrolled layout view: the layout's
// flavour helper accepts only its flavour and reads the record and the
// pasteboard point of the drop.
#include "ToolkitFixture.h"

#include "host/Commands.h"
#include "host/Documents.h"
#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "host/FactoryList.h"
#include "host/ui/DragDrop.h"
#include "host/ui/LayoutView.h"
#include "host/ui/UIIDs.h"
#include "host/ui/Widgets.h"

#include <string>

using namespace host;

namespace {

constexpr PMFlavor kTestFlavor = FlavorOf("TEST");
constexpr PMFlavor kOtherFlavor = FlavorOf("OTHR");
constexpr ClassID kTestRowBoss{0xb1200};
constexpr ClassID kTestHandlerBoss{0xb1201};
constexpr ClassID kTestHelperBoss{0xb1202};

class ITestRecord : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID{0xb1203};
    std::string fRecord;
};
class TestRecord : public CPMUnknown<ITestRecord> {
public:
    using CPMUnknown::CPMUnknown;
};

class TestHandler : public CDataExchangeHandlerFor {
public:
    explicit TestHandler(Boss* boss) : CDataExchangeHandlerFor(boss, kTestFlavor) {}
};

// The flavour the row source promises. The refusal test switches it, and SetUp puts it back,
// because the value would otherwise last into the next test.
PMFlavor gPromised = kTestFlavor;
bool gWillDrag = true;

class TestRowSource : public CDragDropSource {
public:
    using CDragDropSource::CDragDropSource;
    bool WillDrag(IEvent*) const override { return gWillDrag; }
    // Fills the handler registered for kTestFlavor and names it as the drag's source, then
    // promises whatever gPromised holds. The record is thus prepared even when another flavour is
    // promised, so a refusal can come from the promise alone.
    bool DoAddDragContent(IDragDropController* controller) override {
        InterfacePtr<IDataExchangeHandler> handler(controller->QueryHandler(kTestFlavor));
        if (!handler) return false;
        // Content the handler still holds is cleared before the new record is written.
        if (!handler->IsEmpty()) handler->Clear();
        // The record sits on the same boss as the handler, as kTestHandlerBoss lists both
        // interfaces, so the handler itself can be asked for it.
        InterfacePtr<ITestRecord> record(handler, ITestRecord::kDefaultIID);
        record->fRecord = "row 7";
        // fRecord is a plain field that the handler cannot watch, so the source has to say by hand
        // that there is content now.
        handler->SetEmpty(false);
        controller->SetSourceHandler(handler.get());
        IPMDataObject* item = controller->AddDragItem(1);
        if (!item) return false;
        item->PromiseFlavor(gPromised);
        return true;
    }
};

// What the helper saw of the last drop, kept outside it so that the tests can read it after the
// drag has ended.
struct Dropped {
    std::string record;
    PMPoint pasteboard;
    int drops = 0;
} gDropped;

class TestHelper : public CDragDropTargetFlavorHelper {
public:
    using CDragDropTargetFlavorHelper::CDragDropTargetFlavorHelper;
    // Answers yes only when the iterator reports kTestFlavor in all dragged objects. A null
    // iterator counts as a refusal.
    DragDropTargetResponse CouldAcceptTypes(IDragDropTarget*, const DataObjectIterator* iterator, IDragDropSource*,
                                            IDragDropController*) const override {
        if (!iterator) return DragDrop::kWontAcceptTargetResponse;
        const DataExchangeResponse r = iterator->FlavorExistsWithPriorityInAllObjects(kTestFlavor);
        return r.CanDo() ? DragDropTargetResponse{r, 1, 0} : DragDrop::kWontAcceptTargetResponse;
    }
    ErrorCode ProcessDragDropCommand(IDragDropTarget* target, IDragDropController* controller,
                                     DragDrop::DragDropCommand) override {
        // Counted before anything can fail, so that zero drops proves the helper was not run at
        // all, rather than run without success.
        ++gDropped.drops;
        // The record is read from the target handler, so the drag has to be internalised before
        // that handler is queried.
        if (controller->InternalizeDrag(kTestFlavor, kTestFlavor) != kSuccess) return kFailure;
        InterfacePtr<IDataExchangeHandler> handler(controller->QueryTargetHandler());
        InterfacePtr<ITestRecord> record(handler, ITestRecord::kDefaultIID);
        // The view comes from the drop target, so the point below is converted with the zoom and
        // scroll of the view dropped on.
        InterfacePtr<IControlView> view(target, kControlViewIID);
        InterfacePtr<ILayoutUIUtils> utils(QueryUtils<ILayoutUIUtils>());
        if (!record || !view || !utils) return kFailure;
        gDropped.record = record->fRecord;
        gDropped.pasteboard = utils->GlobalToPasteboard(view.get(), controller->GetDragMouseLocation());
        return kSuccess;
    }
};

// These implementation IDs reuse numbers of the class IDs above but are a separate kind of ID:
// 0xb1200 is TestRecord here and kTestRowBoss as a class. The table below pairs them, so a number
// must be changed in both places.
CREATE_PMINTERFACE(TestRecord, 0xb1200);
CREATE_PMINTERFACE(TestHandler, 0xb1201);
CREATE_PMINTERFACE(TestRowSource, 0xb1202);
CREATE_PMINTERFACE(TestHelper, 0xb1203);
// The row class adds just a drag source to kTreeNodeWidgetBoss. The control view that SetUp asks
// it for comes from that parent.
const BossRegistration sDragClasses[] = {
    {kTestRowBoss, "kTestRowBoss", kTreeNodeWidgetBoss, {{kDragDropSourceIID, ImplementationID(0xb1202)}}},
    {kTestHandlerBoss, "kTestHandlerBoss", ClassID(),
     {{kDataExchangeHandlerIID, ImplementationID(0xb1201)}, {ITestRecord::kDefaultIID, ImplementationID(0xb1200)}}},
    {kTestHelperBoss, "kTestHelperBoss", ClassID(), {{kDragDropTargetFlavorHelperIID, ImplementationID(0xb1203)}}},
};
// Ties the flavour to the handler class. QueryHandler(kTestFlavor) in the row source depends on
// this entry.
const DataExchangeHandlerRegistration sHandler(kTestFlavor, kTestHandlerBoss);
const ServiceRegistration sHelper(kDragDropTargetFlavorHelperService, kTestHelperBoss);

class DragDropTest : public toolkittest::ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        // The globals outlive a test, so each test starts from the accepting setup with no drop
        // counted.
        gPromised = kTestFlavor;
        gWillDrag = true;
        gDropped = {};
        // One page on the first spread and two on the second: three pages, which the spread
        // command test counts on.
        fDB = DocumentBuilder().Spreads({1, 2}).Build();
        fView = LayoutViews::OpenWindow(fDB);
        ASSERT_NE(fView, nullptr);
        fView->SetFrame(PMRect{0, 0, 800, 600}, false);
        InterfacePtr<ILayoutControlData> lcd(fView, kLayoutControlDataIID);
        // Zoom and scroll both differ from their neutral values, so a conversion that forgot
        // either would give another point: without the zoom, (100, 60) would come out as (110,
        // 80).
        lcd->SetZoom(2.0);
        lcd->SetScroll(PMPoint{10, 20});
        fRow.reset(static_cast<IControlView*>(CreateObject(kTestRowBoss, kControlViewIID)));
        fRow->SetFrame(PMRect{0, 0, 200, 20}, false);
    }
    // Plain pointers that this fixture does not release, unlike fRow, which holds its row for as
    // long as the fixture lives.
    IDataBase* fDB = nullptr;
    IControlView* fView = nullptr;
    InterfacePtr<IControlView> fRow;
};

TEST_F(DragDropTest, DropOnAZoomedScrolledViewReadsRecordAndPasteboardPoint) {
    // The view is its window: (100, 60) lies at 10 + 100 / 2, 20 + 60 / 2.
    const UIDrags::Result r = UIDrags::DragAndDrop(fRow.get(), fView, PMPoint{100, 60});
    // Three separate answers: the source began the drag, the helper accepted the flavour, and
    // ProcessDragDropCommand returned success.
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.dropResult, kSuccess);
    EXPECT_EQ(gDropped.record, "row 7");
    EXPECT_EQ(gDropped.pasteboard, (PMPoint{60, 50}));
}

TEST_F(DragDropTest, AnotherFlavourIsRefusedAndNotDropped) {
    // Only the promise changes. The source still agrees to the drag, so it starts, and the refusal
    // comes from the helper's flavour check.
    gPromised = kOtherFlavor;
    const UIDrags::Result r = UIDrags::DragAndDrop(fRow.get(), fView, PMPoint{130, 100});
    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.accepted);
    EXPECT_EQ(gDropped.drops, 0);
    // The helper's own answer for no iterator.
    InterfacePtr<IDragDropTargetFlavorHelper> helper(
        static_cast<IDragDropTargetFlavorHelper*>(CreateObject(kTestHelperBoss, kDragDropTargetFlavorHelperIID)));
    EXPECT_FALSE(helper->CouldAcceptTypes(nullptr, nullptr, nullptr, nullptr).Accepts());
}

TEST_F(DragDropTest, RefusedDragStartsNothingAndHandlersDoNotOutliveTheDrag) {
    gWillDrag = false;
    EXPECT_FALSE(UIDrags::DragAndDrop(fRow.get(), fView, PMPoint{130, 100}).started);
    // Dragging is allowed again so that a full drag can follow the refused one.
    gWillDrag = true;
    InterfacePtr<IDragDropController> controller(GetExecutionContextSession(), kDragDropControllerIID);
    // Internalising without a drag fails.
    EXPECT_NE(controller->InternalizeDrag(kTestFlavor, kTestFlavor), kSuccess);
    EXPECT_TRUE(UIDrags::DragAndDrop(fRow.get(), fView, PMPoint{130, 100}).accepted);
    // After an accepted drag the controller has neither items nor a source handler left, so
    // nothing of one drag shows up in the next.
    EXPECT_EQ(controller->CountDragItems(), 0);
    InterfacePtr<IDataExchangeHandler> source(controller->QuerySourceHandler());
    EXPECT_FALSE(source);
}

TEST_F(DragDropTest, SetSpreadCommandMovesTheViewToAPage) {
    InterfacePtr<ILayoutControlData> lcd(fView, kLayoutControlDataIID);
    InterfacePtr<IPageList> pages(UIDRef(fDB, fDB->GetRootUID()));
    ASSERT_EQ(pages->GetPageCount(), 3);
    // Page indexes count from zero, so index 2 is the second page of the second spread.
    const UID third = pages->GetNthPageUID(2);
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetSpreadCmdBoss));
    ASSERT_TRUE(cmd);
    // The command takes its input from three places: the spread in the item list, the document and
    // layout in ILayoutCmdData, and the page in IUIDData. The page has to lie on the given spread.
    cmd->SetItemList(UIDList(fDB, {LayoutUtils::GetSpreadOf(UIDRef(fDB, third))}));
    InterfacePtr<ILayoutCmdData>(cmd, kLayoutCmdDataIID)->Set(UIDRef(fDB, fDB->GetRootUID()), lcd.get());
    InterfacePtr<IUIDData>(cmd, IUIDData::kDefaultIID)->Set(UIDRef(fDB, third));
    EXPECT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
    EXPECT_EQ(lcd->GetPage(), third);
    InterfacePtr<ILayoutUIUtils> utils(QueryUtils<ILayoutUIUtils>());
    EXPECT_EQ(utils->GetCurrentPage(fView).GetUID(), third);
    // Both sides are cast to void* so that the two document pointers are compared as bare
    // addresses.
    EXPECT_EQ(static_cast<void*>(utils->GetFrontDocument()),
              static_cast<void*>(InterfacePtr<IDocument>(UIDRef(fDB, fDB->GetRootUID())).get()));

    // A page of another spread is refused and changes nothing.
    InterfacePtr<ICommand> bad(CmdUtils::CreateCommand(kSetSpreadCmdBoss));
    // Page 0 lies on the first spread while the page asked for is still the third, so spread and
    // page contradict each other.
    bad->SetItemList(UIDList(fDB, {LayoutUtils::GetSpreadOf(UIDRef(fDB, pages->GetNthPageUID(0)))}));
    InterfacePtr<ILayoutCmdData>(bad, kLayoutCmdDataIID)->Set(UIDRef(fDB, fDB->GetRootUID()), lcd.get());
    InterfacePtr<IUIDData>(bad, IUIDData::kDefaultIID)->Set(UIDRef(fDB, third));
    EXPECT_EQ(CmdUtils::ProcessCommand(bad.get()), kInvalidArgument);
    // The failure was expected. The global error code is reset so that it does not carry over into
    // what runs next.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(lcd->GetPage(), third);
}

TEST_F(DragDropTest, ActiveLayerIsTheFrontContentLayer) {
    // Uses its own document instead of the fixture's. Layers are added back to front, so the one
    // added last, "Pictures", is the front one.
    IDataBase* db = DocumentBuilder().Layer("Text").Layer("Pictures").Build();
    IControlView* view = LayoutViews::OpenWindow(db);
    InterfacePtr<ILayoutControlData> lcd(view, kLayoutControlDataIID);
    InterfacePtr<IDocumentLayer> layer(lcd->QueryActiveLayer());
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->GetName().GetUTF8String(), "Pictures");
}

}  // namespace
