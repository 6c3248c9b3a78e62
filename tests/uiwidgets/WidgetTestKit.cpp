/*
 * Supplies the fixture and the recording doubles with which the widget tests drive the plug-in's
 * widget code. Static tables register test bosses, row, panel and dialog resources, and two
 * panels. SetUp then starts a session in which showPanel can show those panels. When the host or
 * the plug-in calls one of the doubles, it usually adds a line to the shared list behind calls(),
 * and tests read that list in order or through count(). Answers go the other way: a test sets
 * delegateAnswers(), gListRows or gRefuseWith before it triggers the call that reads them. This
 * state is global, so SetUp resets it for each test.
 */
#include "tests/uiwidgets/WidgetTestKit.h"

#include "host/FactoryList.h"
#include "host/Subject.h"
#include "host/ui/Actions.h"
#include "host/ui/Events.h"
#include "host/ui/Resources.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIImpl.h"
#include "host/ui/WidgetData.h"
#include "ui/indesign/trees/IinTOVAUITreeComposite.h"
#include "ui/indesign/plugin/inTOVAUIDelegateEH.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/trees/inTOVAUIIntNodeHierarchyAdaptor.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/indesign/dialogs/inTOVAUIListTreeDialogController.h"
#include "ui/models/dtpIntPath.h"

#include <cstdio>

using namespace host;

namespace widgettest {

// getNumRows reads this on each call, so a test sets it before the list tree asks for its rows.
size_t gListRows = 0;
uint32_t gRefuseWith = 0;

std::vector<std::string>& calls()
{
    // A function-local static is built on first use, so it exists whichever static object or test
    // asks first. The reference is to the one shared list, and clearing it anywhere clears it for
    // everyone.
    static std::vector<std::string> recorded;
    return recorded;
}

int count(const std::string& call)
{
    // Whole strings are compared, so "update 0x775 0xb7106" is counted only when both the change
    // and the widget match. A bare "update" finds nothing.
    int n = 0;
    for (const std::string& made : calls())
        n += made == call ? 1 : 0;
    return n;
}

std::map<std::string, bool>& delegateAnswers()
{
    static std::map<std::string, bool> answers;
    return answers;
}

namespace {

void record(const std::string& call) { calls().push_back(call); }

std::string hex(uint32_t value)
{
    // A 32-bit value needs at most 11 characters: "0x", eight digits and the terminating zero.
    // Digits are lower case without padding, so expected strings must be written as 0xb7106, not
    // 0x000B7106.
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(value));
    return text;
}

// Writes the text to each place a row may keep it: the row's own text data and the child label
// kRowTextID. Either may be absent and is then skipped, which lets the three row resources share
// this function.
void setRowText(IControlView* row, const std::string& text)
{
    // Marks the text as not to be translated, so the generated names reach the widgets as written.
    const PMString shown(text, PMString::kDontTranslateDuringCall);
    InterfacePtr<ITextControlData> own(row, kTextControlDataIID);
    if (own)
        own->SetString(shown, true, false);
    InterfacePtr<IPanelControlData> children(row, kPanelControlDataIID);
    InterfacePtr<ITextControlData> label(children ? children->FindWidget(WidgetID(kRowTextID)) : nullptr,
                                         kTextControlDataIID);
    if (label)
        label->SetString(shown, true, false);
}

// Callers check the result for null before they read a path from it.
const inTOVAUIIntNodeID* nodeOf(const NodeID& node) { return inTOVAUIIntNodeID::get(node); }

// ---- recording parts ----

// Records every event it gets and answers as the test set.
class RecordingEH : public CEventHandler {
public:
    using CEventHandler::CEventHandler;
// The macro turns the method's name into both the recorded text and the answer's key. ButtonDblClk
// records "delegate ButtonDblClk" and returns delegateAnswers()["ButtonDblClk"]; the event itself
// is ignored.
#define QUILLON_RECORD(op)                                 \
    bool op(IEvent*) override { return answer(#op); }
    QUILLON_RECORD(Activate)
    QUILLON_RECORD(Deactivate)
    QUILLON_RECORD(MouseMove)
    QUILLON_RECORD(MouseExit)
    QUILLON_RECORD(MouseDrag)
    QUILLON_RECORD(LButtonDn)
    QUILLON_RECORD(RButtonDn)
    QUILLON_RECORD(MButtonDn)
    QUILLON_RECORD(LButtonUp)
    QUILLON_RECORD(RButtonUp)
    QUILLON_RECORD(MButtonUp)
    QUILLON_RECORD(ButtonDblClk)
    QUILLON_RECORD(ButtonTrplClk)
    QUILLON_RECORD(ButtonQuadClk)
    QUILLON_RECORD(ButtonQuintClk)
    QUILLON_RECORD(MouseWheel)
    QUILLON_RECORD(TabletEvent)
    QUILLON_RECORD(GestureEvent)
    QUILLON_RECORD(MultiTouchEvent)
    QUILLON_RECORD(ControlCmd)
    QUILLON_RECORD(KeyDown)
    QUILLON_RECORD(KeyCmd)
    QUILLON_RECORD(KeyUp)
#undef QUILLON_RECORD
    bool WillingToGiveUpKeyFocus() override { return answer("WillingToGiveUpKeyFocus"); }
    bool SuspendKeyFocus() override { return answer("SuspendKeyFocus"); }
    bool ResumeKeyFocus() override { return answer("ResumeKeyFocus"); }
    bool CanHaveKeyFocus() const override { return answer("CanHaveKeyFocus"); }
    bool WantsTabKeyFocus() const override { return answer("WantsTabKeyFocus"); }

private:
    // Static, as it needs nothing from the object; the const overrides above use it as well as the
    // others.
    static bool answer(const char* op)
    {
        record(std::string("delegate ") + op);
        // The key has no "delegate " prefix. operator[] adds a missing name with the value false,
        // so an operation the test has not set answers false.
        return delegateAnswers()[op];
    }
};

// Handles the left button itself, everything else through the delegate.
class OwnLButtonEH : public inTOVAUIDelegateEH {
public:
    explicit OwnLButtonEH(Boss* boss) : inTOVAUIDelegateEH(boss) {}
    bool LButtonDn(IEvent*) override
    {
        // The missing "delegate " prefix tells this handler's record from the recorder's. The base
        // class is not called, so this override passes nothing on to the delegate.
        record("own LButtonDn");
        return true;
    }
};

class RecordingObserver : public CObserver {
public:
    explicit RecordingObserver(Boss* boss) : CObserver(boss) {}
    void Update(ClassID theChange, ISubject* subject, PMIID, void*) override
    {
        // The subject is asked for its view in order to name the widget that changed. A subject
        // without a view is recorded with 0x0 as its widget.
        InterfacePtr<IControlView> view(subject, kControlViewIID);
        record("update " + hex(theChange.value) + " " + hex(view ? view->GetWidgetID().value : 0));
    }
};

// The panel's tree: three top nodes; [0] has two children, [0, 1] three.
class TestAdaptor : public inTOVAUIIntNodeHierarchyAdaptor {
public:
    using inTOVAUIIntNodeHierarchyAdaptor::inTOVAUIIntNodeHierarchyAdaptor;
    int32_t getNodeType() const override { return kPanelTreeType; }
    size_t getNumChildren(const dtpIntPath& path) const override
    {
        // The empty path stands for the root. Fully expanded, the tree has 3 + 2 + 3 = 8 rows, the
        // number the tree tests expect in their dumps, so a change here changes those texts too.
        if (path.empty())
            return 3;
        if (path == dtpIntPath{0})
            return 2;
        return path == dtpIntPath{0, 1} ? 3 : 0;
    }
};

class TestWidgetMgr : public CTreeViewWidgetMgr {
public:
    explicit TestWidgetMgr(Boss* boss) : CTreeViewWidgetMgr(boss) {}
    IControlView* CreateWidgetForNode(const NodeID&) const override
    {
        return static_cast<IControlView*>(ViewResources::CreateWidget(nullptr, {kPlugIn, kPanelRowRsrc}));
    }
    // One type serves every node because CreateWidgetForNode makes the same row for each. A second
    // kind of row would need a type of its own here.
    WidgetID GetWidgetTypeForNode(const NodeID&) const override { return WidgetID(kPanelRowRsrc); }
    bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t message) const override
    {
        // Only paths of three or more elements get the long ending: [0, 1] gives "Node 0, 1",
        // while [0, 1, 2] gives "Node 0, 1, 2 of a name longer than its row". That gives the tree
        // both short and overlong names.
        if (const inTOVAUIIntNodeID* own = nodeOf(node))
            setRowText(widget, "Node " + dtpIntPath::toString(own->getPath()) +
                                   (own->getPath().size() > 2 ? " of a name longer than its row" : ""));
        // The base class runs for every node, also for one that gave no path above, and its result
        // is what the tree gets.
        return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);
    }
    PMReal GetIndentForNode(const NodeID& node) const override
    {
        const inTOVAUIIntNodeID* own = nodeOf(node);
        // Ten units for each level below the top: [0] gives 0, [0, 1] gives 10 and [0, 1, 2] gives
        // 20. The check for an empty path matters because size() is unsigned, and 0 - 1 would wrap
        // to a huge indent.
        return own && !own->getPath().empty() ? 10.0 * static_cast<PMReal>(own->getPath().size() - 1) : 0;
    }
};

class TestListController : public inTOVAUIListTreeDialogController {
public:
    explicit TestListController(Boss* boss) : inTOVAUIListTreeDialogController(boss) {}
    int32_t getRowWidgetRsrcID() const override { return kListRowRsrc; }
    size_t getNumRows() const override { return gListRows; }
    bool applyNodeIDToWidget(const NodeID& node, IControlView* row, int32_t) override
    {
        const inTOVAUIIntNodeID* own = nodeOf(node);
        // A list row is a path of exactly one element. The root, with its empty path, and anything
        // deeper are refused, and nothing is recorded for them.
        if (!own || own->getPath().size() != 1)
            return false;
        setRowText(row, "Row " + std::to_string(own->getPath()[0]));
        // Row 3 is recorded as "fill [3]", so a test can see which rows were filled and how often.
        record("fill [" + std::to_string(own->getPath()[0]) + "]");
        return true;
    }
};

// A controller of another kind, between a list tree and its dialog.
class PlainController : public CDialogController {
public:
    // Adds nothing to CDialogController. What counts is that it is not an
    // inTOVAUIListTreeDialogController.
    explicit PlainController(Boss* boss) : CDialogController(boss) {}
};

// Two rows of its own kind, indented, observed through the node bridge.
class TestComposite : public CPMUnknown<IinTOVAUITreeComposite> {
public:
    using CPMUnknown::CPMUnknown;
    IControlView* createWidgetForNode(const NodeID&) override
    {
        return static_cast<IControlView*>(ViewResources::CreateWidget(nullptr, {kPlugIn, kCompositeRowRsrc}));
    }
    WidgetID getWidgetTypeForNode(const NodeID&) override { return WidgetID(kCompositeRowRsrc); }
    bool applyNodeIDToWidget(const NodeID& node, IControlView* row, int32_t message) override
    {
        const inTOVAUIIntNodeID* own = nodeOf(node);
        // Only the root and foreign nodes are refused. Unlike the list controller, this takes a
        // path of any other length and names the row by its first element.
        if (!own || own->getPath().empty())
            return false;
        setRowText(row, "Item " + std::to_string(own->getPath()[0]));
        // The message is recorded in decimal, whereas changes and widget IDs elsewhere are
        // recorded in hex.
        record("composite fill " + std::to_string(own->getPath()[0]) + " message " + std::to_string(message));
        return true;
    }
    // The same indent for every node, whatever its depth, so a test can recognise it as the
    // composite's own value.
    PMReal getIndentForNode(const NodeID&) override { return kCompositeIndent; }
    // Only the root has children, so the items are 0 and 1 and neither can be expanded.
    int32_t getNumChildren(const dtpIntPath& path) override { return path.empty() ? 2 : 0; }
    int32_t getNodeType() override { return kCompositeNodeType; }
    // Attach and detach leave separate records, so a test can check that they come in pairs for a
    // row's observer.
    void nodeObserverAutoAttach(IObserver*) override { record("composite attach"); }
    void nodeObserverAutoDetach(IObserver*) override { record("composite detach"); }
    void nodeObserverUpdate(IObserver*, ClassID theChange, ISubject*, PMIID, void*) override
    {
        record("composite update " + hex(theChange.value));
    }
};

class TestCloseController : public CDialogController {
public:
    explicit TestCloseController(Boss* boss) : CDialogController(boss) {}
    WidgetID ValidateDialogFields(IActiveContext*) override
    {
        record("validate");
        // Any ID but 0 names the widget that is refused. The call is recorded first, so a refused
        // validation shows up in calls() as well.
        return WidgetID(gRefuseWith);
    }
    void ApplyDialogFields(IActiveContext*, const WidgetID& widgetID) override { record("apply " + hex(widgetID.value)); }
    // Only records; the base class is not called.
    void UserCancelled() override { record("cancelled"); }
};

enum : uint32_t {
    // The enumerators below count up from here to 0xb7009. The boss IDs further down start at the
    // same number, which does no harm because those are ClassID values and these become
    // ImplementationID values.
    kRecordingEHImpl = 0xb7001,
    kOwnLButtonEHImpl,
    kRecordingObserverImpl,
    kTestAdaptorImpl,
    kTestWidgetMgrImpl,
    kTestListControllerImpl,
    kPlainControllerImpl,
    kTestCompositeImpl,
    kTestCloseControllerImpl,
};
// Ties each class to the implementation ID by which the boss table names it. A new test class
// needs an enumerator, a line here and an entry in the table.
CREATE_PMINTERFACE(RecordingEH, kRecordingEHImpl);
CREATE_PMINTERFACE(OwnLButtonEH, kOwnLButtonEHImpl);
CREATE_PMINTERFACE(RecordingObserver, kRecordingObserverImpl);
CREATE_PMINTERFACE(TestAdaptor, kTestAdaptorImpl);
CREATE_PMINTERFACE(TestWidgetMgr, kTestWidgetMgrImpl);
CREATE_PMINTERFACE(TestListController, kTestListControllerImpl);
CREATE_PMINTERFACE(PlainController, kPlainControllerImpl);
CREATE_PMINTERFACE(TestComposite, kTestCompositeImpl);
CREATE_PMINTERFACE(TestCloseController, kTestCloseControllerImpl);

InterfaceEntry use(PMIID iid, uint32_t impl) { return {iid, ImplementationID(impl)}; }
// Must stay above sClasses: objects of one file are initialised from top to bottom, and the table
// takes this entry while it is being built.
const InterfaceEntry kRecordingDelegate = use(inTOVAUIDelegateEH::kDelegateIID, kRecordingEHImpl);
constexpr PMIID kComposite = IinTOVAUITreeComposite::kDefaultIID;

constexpr ClassID kTestPanelBoss{0xb7001}, kTestTreeBoss{0xb7002}, kTestPanelRowBoss{0xb7003}, kTestLabelBoss{0xb7004},
    kTestTaskLabelBoss{0xb7005}, kTestDelegateButtonBoss{0xb7006}, kTestDblClickBoss{0xb7007},
    kTestListDialogBoss{0xb7008}, kTestListTreeBoss{0xb7009}, kTestForeignGroupBoss{0xb700a},
    kTestCompositeTreeBoss{0xb700b}, kTestBareTreeBoss{0xb700c}, kTestCompositeRowBoss{0xb700d},
    kTestCloseDialogBoss{0xb700e};

// Each entry gives a boss its ID and name, the standard boss it builds on, and the interfaces it
// adds or replaces. Some bosses differ on purpose in one point: kTestBareTreeBoss has the same two
// bridges as kTestCompositeTreeBoss but no composite for them to reach. kTestDblClickBoss is used
// both on the panel and in the closeable dialog.
const BossRegistration sClasses[] = {
    {kTestPanelBoss, "kTestPanelBoss", kPanelBoss, {use(IObserver::kDefaultIID, kRecordingObserverImpl)}},
    {kTestTreeBoss, "kTestTreeBoss", kTreeViewWidgetBoss,
     {use(kTreeViewHierarchyAdapterIID, kTestAdaptorImpl), use(kTreeViewWidgetMgrIID, kTestWidgetMgrImpl)}},
    {kTestPanelRowBoss, "kTestPanelRowBoss", kTreeNodeWidgetBoss,
     {use(kTextControlDataIID, uiimpl::kTextControlDataImpl),
      use(kEventHandlerIID, inTOVAUIImpl::kPanelMenuTreeViewNodeWidgetEH), kRecordingDelegate,
      use(kTipIID, inTOVAUIImpl::kPanelTreeViewNodeTip)}},
    {kTestLabelBoss, "kTestLabelBoss", kStaticTextWidgetBoss,
     {use(kControlViewIID, inTOVAUIImpl::kColouredStaticTextView)}},
    {kTestTaskLabelBoss, "kTestTaskLabelBoss", kStaticTextWidgetBoss,
     {use(kControlViewIID, inTOVAUIImpl::kTaskColouredStaticTextView)}},
    {kTestDelegateButtonBoss, "kTestDelegateButtonBoss", kButtonWidgetBoss,
     {use(kEventHandlerIID, kOwnLButtonEHImpl), kRecordingDelegate}},
    {kTestDblClickBoss, "kTestDblClickBoss", kStaticTextWidgetBoss,
     {use(kEventHandlerIID, inTOVAUIImpl::kWidgetDblClickCloseDialogEH), kRecordingDelegate}},
    {kTestListDialogBoss, "kTestListDialogBoss", kDialogBoss, {use(kDialogControllerIID, kTestListControllerImpl)}},
    {kTestListTreeBoss, "kTestListTreeBoss", kTreeViewWidgetBoss,
     {use(kTreeViewHierarchyAdapterIID, inTOVAUIImpl::kDialogListTreeViewHierarchyAdaptor),
      use(kTreeViewWidgetMgrIID, inTOVAUIImpl::kDialogListTreeViewWidgetMgr)}},
    {kTestForeignGroupBoss, "kTestForeignGroupBoss", kGenericPanelWidgetBoss,
     {use(kDialogControllerIID, kPlainControllerImpl)}},
    {kTestCompositeTreeBoss, "kTestCompositeTreeBoss", kTreeViewWidgetBoss,
     {use(kTreeViewHierarchyAdapterIID, inTOVAUIImpl::kTreeViewHierarchyAdapterBridge),
      use(kTreeViewWidgetMgrIID, inTOVAUIImpl::kTreeWidgetMgrBridge), use(kComposite, kTestCompositeImpl)}},
    {kTestBareTreeBoss, "kTestBareTreeBoss", kTreeViewWidgetBoss,
     {use(kTreeViewHierarchyAdapterIID, inTOVAUIImpl::kTreeViewHierarchyAdapterBridge),
      use(kTreeViewWidgetMgrIID, inTOVAUIImpl::kTreeWidgetMgrBridge)}},
    {kTestCompositeRowBoss, "kTestCompositeRowBoss", kTreeNodeWidgetBoss,
     {use(IObserver::kDefaultIID, inTOVAUIImpl::kTreeNodeObserverBridge)}},
    {kTestCloseDialogBoss, "kTestCloseDialogBoss", kDialogBoss,
     {use(kDialogControllerIID, kTestCloseControllerImpl),
      use(IObserver::kDefaultIID, inTOVAUIImpl::kCloseableDialogObserver)}},
};

WidgetID id(uint32_t value) { return WidgetID(value); }
WidgetSpec text(uint32_t widgetID, PMRect frame) { return {kStaticTextWidgetBoss, id(widgetID), frame}; }

// Frames are given as left, top, right, bottom. The expander ends at 16 and the label runs from 18
// to 120, so the text has 102 units of width. The label must carry kRowTextID, the ID setRowText
// looks for.
const ViewResourceRegistration sPanelRow(kPlugIn, kPanelRowRsrc,
    {kTestPanelRowBoss, id(0), {0, 0, 120, 20}, "", true, true, 0, {}, {}, {
        {kTreeExpanderWidgetBoss, kTreeNodeExpanderWidgetID, {0, 2, 16, 18}},
        text(kRowTextID, {18, 0, 120, 20}),
    }});
const ViewResourceRegistration sListRow(kPlugIn, kListRowRsrc,
    {kTreeNodeWidgetBoss, id(0), {0, 0, 200, 20}, "", true, true, 0, {}, {}, {text(kRowTextID, {0, 0, 200, 20})}});
// Laid out like the list row, but with the boss whose observer is the node bridge, through which
// the composite hears attach, update and detach.
const ViewResourceRegistration sCompositeRow(kPlugIn, kCompositeRowRsrc,
    {kTestCompositeRowBoss, id(0), {0, 0, 200, 20}, "", true, true, 0, {}, {}, {text(kRowTextID, {0, 0, 200, 20})}});

// Both panels get the same contents and differ only in their own ID and their tree's. The other
// widget IDs therefore occur in both, and a search has to start from the right panel's view.
WidgetSpec panelSpec(uint32_t panelID, uint32_t treeID)
{
    // A drop-down's -1 means that no entry is selected at first. kDeepTextID lies two panels down,
    // below kGroupID and a panel with ID 0, so finding it takes a search deeper than the direct
    // children. Child frames start again from 0 within their parent.
    return {kTestPanelBoss, id(panelID), {0, 0, 300, 520}, "Widget test panel", true, true, 0, {}, {}, {
        {kButtonWidgetBoss, id(kButtonID), {10, 10, 90, 30}, "Press"},
        {kCheckBoxWidgetBoss, id(kCheckID), {100, 10, 200, 30}, "Check"},
        {kEditBoxWidgetBoss, id(kTextID), {10, 40, 200, 60}, "start"},
        {kNumberEditBoxWidgetBoss, id(kNumberID), {210, 40, 290, 60}},
        {kScrollBarWidgetBoss, id(kScrollID), {280, 70, 296, 200}},
        {kDropDownListWidgetBoss, id(kDropDownID), {10, 70, 200, 90}, "", true, true, -1, {"One", "Two", "Three"}},
        {kDropDownListWidgetBoss, id(kDropDownWithIDID), {10, 100, 200, 120}, "", true, true, -1},
        {kGenericPanelWidgetBoss, id(kGroupID), {10, 130, 200, 170}, "", true, true, 0, {}, {}, {
            {kGenericPanelWidgetBoss, id(0), {0, 0, 190, 40}, "", true, true, 0, {}, {}, {
                text(kDeepTextID, {0, 0, 190, 20})}}}},
        {kTestTreeBoss, id(treeID), {10, 180, 270, 400}},
        {kTestLabelBoss, id(kLabelID), {10, 410, 110, 430}, "Label"},
        {kTestTaskLabelBoss, id(kTaskLabelID), {120, 410, 220, 430}, "Task"},
        {kTestDelegateButtonBoss, id(kDelegateButtonID), {10, 440, 90, 460}, "Own"},
        {kTestDblClickBoss, id(kOutsideDblClickID), {100, 440, 200, 460}, "Outside"},
    }};
}
const ViewResourceRegistration sPanel(kPlugIn, kPanelRsrc, panelSpec(kPanelID, kTreeID));
const ViewResourceRegistration sNoMenuPanel(kPlugIn, kNoMenuPanelRsrc, panelSpec(kNoMenuPanelID, kNoMenuTreeID));
const PanelRegistration sPanelRegistration(id(kPanelID), {kPlugIn, kPanelRsrc}, kPanelMenu);
const PanelRegistration sNoMenuPanelRegistration(id(kNoMenuPanelID), {kPlugIn, kNoMenuPanelRsrc}, "");

// The same list tree boss appears twice: directly in the dialog, and inside a group whose own
// controller is a PlainController. The composite tree and the bare tree stand beside them, so one
// dialog covers the cases with and without a composite.
const ViewResourceRegistration sListDialog(kPlugIn, kListDialogRsrc,
    {kTestListDialogBoss, id(kListDialogID), {100, 100, 560, 400}, "List dialog", true, true, 0, {}, {}, {
        {kTestListTreeBoss, id(kListTreeID), {10, 10, 210, 110}},
        {kTestForeignGroupBoss, id(kForeignGroupID), {220, 10, 440, 110}, "", true, true, 0, {}, {}, {
            {kTestListTreeBoss, id(kForeignTreeID), {0, 0, 200, 100}}}},
        {kTestCompositeTreeBoss, id(kCompositeTreeID), {10, 120, 210, 220}},
        {kTestBareTreeBoss, id(kBareTreeID), {220, 120, 440, 220}},
        {kButtonWidgetBoss, kOKButtonWidgetID, {300, 260, 370, 285}, "OK"},
        {kButtonWidgetBoss, kCancelButtonWidgetID, {380, 260, 450, 285}, "Cancel"},
    }});

// The entries widget has the same boss as the panel's kOutsideDblClickID, but here a dialog with
// the closeable observer surrounds it.
const ViewResourceRegistration sCloseDialog(kPlugIn, kCloseDialogRsrc,
    {kTestCloseDialogBoss, id(kCloseDialogID), {100, 100, 400, 300}, "Choose", true, true, 0, {}, {}, {
        {kTestDblClickBoss, id(kCloseListID), {10, 10, 200, 100}, "Entries"},
        {kCheckBoxWidgetBoss, id(kCloseOtherID), {10, 110, 200, 130}, "Other"},
        {kButtonWidgetBoss, kOKButtonWidgetID, {120, 160, 190, 185}, "OK"},
        {kButtonWidgetBoss, kCancelButtonWidgetID, {200, 160, 270, 185}, "Cancel"},
    }});

}  // namespace

void WidgetTest::SetUp()
{
    // The log fixture goes first; the inherited fRoot and fHome are then handed to the session as
    // its folders.
    LogTest::SetUp();
    host::SessionOptions options;
    options.processFolder = fRoot;
    options.homeFolder = fHome;
    host::Session::Start(options);
    startWith("skipHeader=\"1\"", "");
    // Cleared after the session has started, so nothing recorded during the start counts towards a
    // test. These values outlive a test, and without the reset one test's answers and records
    // would reach the next.
    calls().clear();
    delegateAnswers().clear();
    gListRows = 0;
    gRefuseWith = 0;
    DialogQueue::Clear();
    DialogLog::Clear();
    MenuLog::Clear();
}

void WidgetTest::TearDown()
{
    // The views are released while their session still exists; stopping it first would leave
    // counted references to objects of a stopped session.
    fViews.clear();
    // Allows for a test that has already stopped the session itself.
    if (host::Session::Get())
        host::Session::Stop();
    LogTest::TearDown();
}

int WidgetTest::asserts(const std::string& function, const std::string& text) const
{
    const std::string log = outLog();
    // For "activate" and "tscd" this is ", activate, tscd". The leading comma keeps a longer
    // function name that merely ends in "activate" from matching.
    const std::string wanted = ", " + function + ", " + text;
    int n = 0;
    for (size_t at = log.find("software assert: "); at != std::string::npos;
         at = log.find("software assert: ", at + 1)) {
        // The last line of the log may lack a line break; it then runs to the end of the text.
        const size_t end = log.find('\n', at);
        const std::string line = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // Only the end of the line is compared, so whatever stands before the function name does
        // not matter. The length check comes first because the unsigned subtraction would wrap on
        // a line shorter than the wanted text.
        n += line.size() >= wanted.size() && line.compare(line.size() - wanted.size(), wanted.size(), wanted) == 0;
    }
    return n;
}

InterfacePtr<IControlView> showPanel(uint32_t panelID)
{
    InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), kPanelMgrIID);
    // The panel has to be shown before its view is asked for. Without a panel manager, or if the
    // panel cannot be shown, the result is an empty pointer that callers must check.
    if (!panels || !panels->ShowPanel(WidgetID(panelID)))
        return InterfacePtr<IControlView>();
    return InterfacePtr<IControlView>(panels->QueryPanelView(WidgetID(panelID)));
}

IControlView* findWidget(IControlView* root, uint32_t widgetID)
{
    InterfacePtr<IPanelControlData> children(root, kPanelControlDataIID);
    // Null means that root has no child widgets to search or that the search found none. The
    // result is a bare pointer, so the caller has to keep the panel alive while using it.
    return children ? children->FindWidget(WidgetID(widgetID)) : nullptr;
}

IControlView* WidgetTest::panel(uint32_t panelID)
{
    // The stored reference keeps the view alive until TearDown, so tests may use the bare pointer
    // freely. Each call adds an entry, an empty one too if the panel could not be shown, and null
    // is then returned.
    fViews.push_back(showPanel(panelID));
    return fViews.back().get();
}

// The view itself is enough, because the observer is another interface of the same panel boss and
// can be queried from it.
IPMUnknown* WidgetTest::panelObserver(uint32_t panelID) { return panel(panelID); }

IControlView* WidgetTest::find(IControlView* root, uint32_t widgetID) const { return findWidget(root, widgetID); }

}  // namespace widgettest
