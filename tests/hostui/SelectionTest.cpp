// Concrete selections and their suites, the integrator target's order,
// selection extensions, one update per change and the tools.
#include "ToolkitFixture.h"

#include "host/FactoryList.h"
#include "host/Documents.h"
#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "host/table/Table.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Selection.h"

#include <string>
#include <vector>

using namespace host;

namespace {

// Drives a document's selection through its layout and text suites and checks what each change
// sets off. Three small suites, added to the layout, text and table selections, each give a name,
// so the integrator target's answer shows which selections are present and in what order. An
// observer counts updates and a selection extension counts its notifications in a global. The
// fixture builds one document with a plain frame and a text frame holding a table, then keeps its
// active selection for the test bodies.
class ITestSuite : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID{0xb1300};
    virtual std::string Kind() const = 0;
};
// N makes each suite a type of its own, as each registration needs, and indexes the name table, so
// only 0, 1 and 2 are valid.
template <int N>
class TestSuite : public CPMUnknown<ITestSuite> {
public:
    using CPMUnknown::CPMUnknown;
    std::string Kind() const override {
        static const char* const kinds[] = {"layout", "text", "table"};
        return kinds[N];
    }
};

// Global because the host makes the extension and the tests hold no pointer to it. SetUp resets
// it, or counts would carry over from one test to the next.
int gExtChanges = 0;
struct TestCSB {
    explicit TestCSB(Boss*) {}
    void Startup() {}
    void Shutdown() {}
    // Only a change of selection counts; an attribute change leaves the number alone.
    void SelectionChanged(ClassID) { ++gExtChanges; }
    void SelectionAttributeChanged(ClassID) {}
    std::int32_t HandleIntegratorSuiteMessage(void*) { return 0; }
    void* CreateObserverBroadcastData() { return nullptr; }
};
using TestExt = SelectionExt<TestCSB>;

class TestSelectionObserver : public ActiveSelectionObserver {
public:
    using ActiveSelectionObserver::ActiveSelectionObserver;
    void HandleSelectionUpdate(ClassID, ISubject*, PMIID, void*) override { ++fUpdates; }
    int fUpdates = 0;
};
constexpr ClassID kTestObserverBoss{0xb1300};

CREATE_PMINTERFACE(TestSuite<0>, 0xb1300);
CREATE_PMINTERFACE(TestSuite<1>, 0xb1301);
CREATE_PMINTERFACE(TestSuite<2>, 0xb1302);
CREATE_PMINTERFACE(TestExt, 0xb1303);
CREATE_PMINTERFACE(TestSelectionObserver, 0xb1304);
// The three suites share one IID, so a single query finds whichever of them are present. The
// extension goes on the layout selection alone, which is why a text selection does not raise
// gExtChanges.
const AddInRegistration sSuites[] = {
    {kLayoutSelectionBoss, ITestSuite::kDefaultIID, ImplementationID(0xb1300)},
    {kTextSelectionBoss, ITestSuite::kDefaultIID, ImplementationID(0xb1301)},
    {kTableSelectionBoss, ITestSuite::kDefaultIID, ImplementationID(0xb1302)},
    {kLayoutSelectionBoss, kSelectionExtensionIID, ImplementationID(0xb1303)},
};
const BossRegistration sObserver(kTestObserverBoss, "kTestObserverBoss", ClassID(),
                                 {{IObserver::kDefaultIID, ImplementationID(0xb1304)}});

class SelectionTest : public toolkittest::ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        gExtChanges = 0;
        fDB = DocumentBuilder().Build();
        LayoutViews::OpenWindow(fDB);
        fFrame = AddFrame(fDB, 0, {10, 10, 110, 60});
        fTextFrame = AddTextFrame(fDB, 0, {10, 100, 310, 400});
        fStory = StoryOf(fDB, fTextFrame);
        SetStoryText(fStory, u"Before the table\rAfter");
        // "Before the table" fills positions 0 to 15 and the return is 16, so 17 is the start of
        // the second paragraph. The table takes that place and its first cell begins at 18, the
        // position the first test uses.
        ASSERT_EQ(TableCmds::InsertTable(fStory, 17, [] { NewTableSpec spec; spec.rows = 2; spec.cols = 2; return spec; }(), &fTable), kSuccess);
        InterfacePtr<ISelectionUtils> utils(QueryUtils<ISelectionUtils>());
        // Kept as a plain pointer that the fixture does not release.
        fSelection = utils->GetActiveSelection();
        ASSERT_NE(fSelection, nullptr);
    }
    // The order of the target's list is kept, so callers check order as well as content. The cast
    // is right only because ITestSuite's own IID was asked for, and the names must be read before
    // ReleaseAll drops the references.
    std::vector<std::string> suites() const {
        InterfacePtr<IIntegratorTarget> target(fSelection, kIntegratorTargetIID);
        std::vector<IPMUnknown*> found = target->GetTarget(ITestSuite::kDefaultIID);
        std::vector<std::string> kinds;
        for (IPMUnknown* s : found) kinds.push_back(static_cast<ITestSuite*>(s)->Kind());
        IIntegratorTarget::ReleaseAll(found);
        return kinds;
    }
    ClassID activeTool() const {
        InterfacePtr<IToolBoxUtils> tools(QueryUtils<IToolBoxUtils>());
        InterfacePtr<ITool> tool(tools->QueryActiveTool(kLayoutToolType));
        return tool ? GetClass(tool.get()) : ClassID();
    }
    IDataBase* fDB = nullptr;
    UID fFrame, fTextFrame, fTable;
    UIDRef fStory;
    ISelectionManager* fSelection = nullptr;
};

TEST_F(SelectionTest, IntegratorTargetListsTheSuitesOfEachSelectionAndObserverSeesEachOnce) {
    InterfacePtr<IObserver> observerObj(static_cast<IObserver*>(CreateObject(kTestObserverBoss, IObserver::kDefaultIID)));
    // The boss maps IObserver to TestSelectionObserver, which makes this cast valid.
    auto* observer = static_cast<TestSelectionObserver*>(observerObj.get());
    // Attached before the first selection, so that the counts below start at zero.
    observer->AutoAttach();
    InterfacePtr<ILayoutSelectionSuite> layout(fSelection, kLayoutSelectionSuiteIID);
    InterfacePtr<ITextSelectionSuite> text(fSelection, kTextSelectionSuiteIID);
    ASSERT_TRUE(layout && text);
    EXPECT_TRUE(suites().empty());

    layout->SelectPageItems(UIDList(fDB, {fFrame}), SelectionAction::kReplace, ScrollChoice::kScrollIntoView);
    EXPECT_EQ(suites(), (std::vector<std::string>{"layout"}));
    EXPECT_EQ(observer->fUpdates, 1);
    EXPECT_EQ(gExtChanges, 1);

    // A caret in the first cell: the text and its table.
    ASSERT_TRUE(text->SetTextSelection(fStory, 18, 18, ScrollChoice::kScrollIntoView));
    EXPECT_EQ(suites(), (std::vector<std::string>{"text", "table"}));
    EXPECT_EQ(fSelection->GetTableModel(), UIDRef(fDB, fTable));
    EXPECT_EQ(observer->fUpdates, 2);

    // The range 0 to 6 is the word "Before", outside the table, so the table's suite drops out and
    // only the text's stays.
    ASSERT_TRUE(text->SetTextSelection(fStory, 0, 6, ScrollChoice::kScrollIntoView));
    EXPECT_EQ(suites(), (std::vector<std::string>{"text"}));
    EXPECT_TRUE(fSelection->GetTableModel().IsNull());
    EXPECT_EQ(observer->fUpdates, 3);
    EXPECT_EQ(gExtChanges, 1);  // only the layout selection carries the extension

    // Detaching comes first: the count must stay at 3 although DeselectAll changes the selection.
    observer->AutoDetach();
    fSelection->DeselectAll();
    EXPECT_EQ(observer->fUpdates, 3);
    EXPECT_TRUE(suites().empty());
}

TEST_F(SelectionTest, TextSuiteActivatesTheTypeToolAndClampsTheRange) {
    EXPECT_EQ(activeTool(), kPointerToolBoss);
    InterfacePtr<ITextSelectionSuite> text(fSelection, kTextSelectionSuiteIID);
    // Both ends lie outside the story: -5 becomes 0 and 100000 becomes the last position, one less
    // than the total length.
    ASSERT_TRUE(text->SetTextSelection(fStory, -5, 100000, ScrollChoice::kScrollIntoView));
    EXPECT_EQ(activeTool(), kTextToolBoss);
    EXPECT_EQ(fSelection->GetTextStart(), 0);
    InterfacePtr<ITextModel> model(fStory);
    EXPECT_EQ(fSelection->GetTextEnd(), model->TotalLength() - 1);
    InterfacePtr<ITextTarget> target;
    // Each pointer in the list carries a reference, so the loop releases all of them and does not
    // stop at the first text target.
    for (IPMUnknown* c : fSelection->QueryConcreteSelections()) {
        if (!target) target = InterfacePtr<ITextTarget>(c, kTextTargetIID);
        c->Release();
    }
    ASSERT_TRUE(target);
    EXPECT_EQ(target->GetStoryRef(), fStory);
    InterfacePtr<ITextEditingPermission> permission(target, kTextEditingPermissionIID);
    EXPECT_TRUE(permission && permission->CanEdit());
    // Not a story: nothing selected.
    EXPECT_FALSE(text->SetTextSelection(UIDRef(fDB, fFrame), 0, 1, ScrollChoice::kDontScroll));
}

TEST_F(SelectionTest, LayoutSuiteAddsToTheSelectionAndTheContextFollowsTheFrontDocument) {
    InterfacePtr<ILayoutSelectionSuite> layout(fSelection, kLayoutSelectionSuiteIID);
    layout->SelectPageItems(UIDList(fDB, {fFrame}), SelectionAction::kReplace, ScrollChoice::kDontScroll);
    // The frame is already selected and comes second in the new list. The result keeps it first
    // and adds only the text frame, with no duplicate.
    layout->SelectPageItems(UIDList(fDB, {fTextFrame, fFrame}), SelectionAction::kAddTo, ScrollChoice::kDontScroll);
    EXPECT_EQ(fSelection->GetLayoutSelection(), UIDList(fDB, {fFrame, fTextFrame}));

    InterfacePtr<IObserver> observerObj(static_cast<IObserver*>(CreateObject(kTestObserverBoss, IObserver::kDefaultIID)));
    auto* observer = static_cast<TestSelectionObserver*>(observerObj.get());
    // Attached after the two layout selections, so opening the second window gives the first
    // update.
    observer->AutoAttach();
    IDataBase* other = DocumentBuilder().Build();
    LayoutViews::OpenWindow(other);
    InterfacePtr<IActiveContext> ac(GetExecutionContextSession(), kActiveContextIID);
    ISelectionManager* second = ac->GetContextSelection();
    EXPECT_NE(second, fSelection);
    EXPECT_EQ(observer->fUpdates, 1);  // the context changed
    EXPECT_FALSE(second->SelectionExists());
    // Replacing with an empty list still counts as a change, although nothing was selected before.
    InterfacePtr<ILayoutSelectionSuite>(second, kLayoutSelectionSuiteIID)
        ->SelectPageItems(UIDList(other, {}), SelectionAction::kReplace, ScrollChoice::kDontScroll);
    EXPECT_EQ(observer->fUpdates, 2);
    fSelection->DeselectAll();  // the other document's selection: not watched now
    EXPECT_EQ(observer->fUpdates, 2);
    observer->AutoDetach();
}

TEST_F(SelectionTest, TextOnALockedLayerCannotBeEditedAndAClosedWindowLeavesTheObserverSafe) {
    IDataBase* db = DocumentBuilder().Layer("Copy").Build();
    LayoutViews::OpenWindow(db);
    const UIDRef story = StoryOf(db, AddTextFrame(db, 0, {10, 10, 200, 100}, 1, 12, "Copy"));
    SetStoryText(story, u"Locked text");
    InterfacePtr<IObserver> observerObj(static_cast<IObserver*>(CreateObject(kTestObserverBoss, IObserver::kDefaultIID)));
    auto* observer = static_cast<TestSelectionObserver*>(observerObj.get());
    observer->AutoAttach();
    InterfacePtr<ISelectionUtils> utils(QueryUtils<ISelectionUtils>());
    ISelectionManager* selection = utils->GetActiveSelection();
    InterfacePtr<ITextSelectionSuite>(selection, kTextSelectionSuiteIID)->SetTextSelection(story, 0, 6, ScrollChoice::kDontScroll);
    // Asks the concrete selections afresh on each call, so a lock set after the text was selected
    // shows in the next answer.
    auto canEdit = [selection] {
        bool can = false;
        for (IPMUnknown* c : selection->QueryConcreteSelections()) {
            InterfacePtr<ITextEditingPermission> p(c, kTextEditingPermissionIID);
            if (p) can = p->CanEdit();
            c->Release();
        }
        return can;
    };
    EXPECT_TRUE(canEdit());
    ASSERT_EQ(LayoutCmds::LockLayer(UIDRef(db, LayerUID(db, "Copy")), true), kSuccess);
    EXPECT_FALSE(canEdit());

    // The window goes; the observer still holds the selection it watched.
    ASSERT_EQ(DocUtils::CloseDocument(LayoutUtils::GetDocument(db)), kSuccess);
    InterfacePtr<IActiveContext> ac(GetExecutionContextSession(), kActiveContextIID);
    // The fixture's window is still open, so there is a selection to fall back on.
    EXPECT_NE(ac->GetContextSelection(), nullptr);
    // Locking the layer adds no update of its own.
    EXPECT_EQ(observer->fUpdates, 2);  // the selection, then the context
    // Detaching must also work once the watched document has closed.
    observer->AutoDetach();

    MLocaleSetting::SetLocale(0x0201);
    EXPECT_EQ(MLocaleSetting::GetLocale(), 0x0201);
    // The locale is set through static calls and outlives the test, so the default is put back for
    // the tests that follow.
    MLocaleSetting::SetLocale(MLocaleSetting::kDefaultLocale);
}

}  // namespace
