// A small plug-in with a dialog (a tree A, B with B1 and B2, C; a password
// field; OK and Cancel), a row view and a panel with a large tree. It
// records what the host calls, for the tests to read.
#include "TestUIPlugIn.h"

#include "host/FactoryList.h"
#include "host/PlugIn.h"
#include "host/Stream.h"
#include "host/graphics/GraphicsPort.h"
#include "host/script/HostScriptTypes.h"
#include "host/script/ScriptData.h"
#include "host/script/ScriptProvider.h"
#include "host/Session.h"
#include "host/ui/Dialogs.h"
#include "host/ui/Events.h"
#include "host/ui/Panels.h"
#include "host/ui/Resources.h"
#include "host/ui/TreeView.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace host;
using namespace testui;

namespace {

// Gives the host a set of classes and resources to build a dialog, a panel and tree rows from, and
// notes the calls it makes in one shared list of strings. Registration objects tie implementation
// numbers to classes and classes to widget resources, so a resource number is enough to create a
// whole dialog. A tree node is a path of child indexes: the adapter derives parents and children
// from it, and the widget manager turns it into row text. The script method clears the list, opens
// the dialog and reports from it, and an exported function hands the same list to the tests.
std::vector<std::string>& calls() {
    // Made on first use, so it is there for any caller, whatever the order in which
    // namespace-scope objects are constructed.
    static std::vector<std::string> c;
    return c;
}
void record(std::string s) { calls().push_back(std::move(s)); }

// ---- nodes and the trees' shape ----

class TestNode : public NodeIDClass {
public:
    // The path holds the child index taken at each level: empty is the root, {1} is B and {1, 0}
    // is B1.
    explicit TestNode(std::vector<std::int32_t> path) : fPath(std::move(path)) {}
    // This tag is what payload() checks before it casts, so the two numbers must stay the same.
    std::int32_t GetNodeType() const override { return 0xb0011; }
    // Vectors compare item by item, so a parent sorts just before its children: {1}, {1, 0}, {1,
    // 1}, {2}. The other node must be a TestNode, as the cast is not checked.
    std::int32_t Compare(const NodeIDClass* other) const override {
        const auto& o = static_cast<const TestNode*>(other)->fPath;
        return fPath < o ? -1 : (o < fPath ? 1 : 0);
    }
    NodeIDClass* Clone() const override { return new TestNode(fPath); }
    void Read(IPMStream*) override {}
    void Write(IPMStream*) override {}
    PMString GetDescription() const override { return PMString(name(), PMString::kDontTranslateDuringCall); }
    const std::vector<std::int32_t>& Path() const { return fPath; }
    std::string name() const {
        if (fPath.empty()) return "root";
        static const char* kTop[] = {"A", "B", "C"};
        if (fPath.size() == 1) return fPath[0] < 3 ? kTop[fPath[0]] : "?";
        // Children are numbered from one: {1, 1} gives "B2".
        return std::string(kTop[fPath[0] % 3]) + std::to_string(fPath[1] + 1);
    }

private:
    std::vector<std::int32_t> fPath;
};

// Null for an empty node or one of another type, which callers answer with an empty node, zero or
// -1. The pointer belongs to the NodeID and must not outlive it.
const TestNode* payload(const NodeID& n) {
    return n.IsValid() && n->GetNodeType() == 0xb0011 ? static_cast<const TestNode*>(n.Get()) : nullptr;
}

// Both trees use the same boss, so the adapter and the widget manager tell them apart by the
// widget ID of the view they sit on.
bool isBigTree(const IPMUnknown* self) {
    InterfacePtr<IControlView> view(self, kControlViewIID);
    return view && view->GetWidgetID() == WidgetID(kBigTreeID);
}

class TestAdapter : public CPMUnknown<ITreeViewHierarchyAdapter> {
public:
    using CPMUnknown::CPMUnknown;
    NodeID_rv GetRootNode() const override { return new TestNode({}); }
    // Dropping the last index gives the parent: {1, 0} becomes {1}, then the root. The root itself
    // has no parent and returns an empty node.
    NodeID_rv GetParentNode(const NodeID& node) const override {
        const TestNode* n = payload(node);
        if (!n || n->Path().empty()) return {};
        auto p = n->Path();
        p.pop_back();
        return new TestNode(p);
    }
    std::int32_t GetNumChildren(const NodeID& node) const override {
        const TestNode* n = payload(node);
        if (!n) return 0;
        const auto& p = n->Path();
        // The big tree has one node under the root, kBigCount nodes under that and nothing deeper.
        if (isBigTree(this)) return p.empty() ? 1 : (p.size() == 1 ? kBigCount : 0);
        if (p.empty()) return 3;
        // In the dialog's tree only B, index 1, has children.
        return p.size() == 1 && p[0] == 1 ? 2 : 0;
    }
    // Only a negative index is refused; the caller keeps nth below GetNumChildren.
    NodeID_rv GetNthChild(const NodeID& node, const std::int32_t& nth) const override {
        const TestNode* n = payload(node);
        if (!n || nth < 0) return {};
        auto p = n->Path();
        p.push_back(nth);
        return new TestNode(p);
    }
    // The last index of the path is the child's place, so the parent is not needed. The root and
    // nodes of another type give -1.
    std::int32_t GetChildIndex(const NodeID&, const NodeID& child) const override {
        const TestNode* c = payload(child);
        return c && !c->Path().empty() ? c->Path().back() : -1;
    }
    NodeID_rv GetGenericNodeID() const override { return new TestNode({}); }
};

class TestWidgetMgr : public CTreeViewWidgetMgr {
public:
    explicit TestWidgetMgr(Boss* boss) : CTreeViewWidgetMgr(boss) {}
    // Each row comes from the same resource, so its text has to be filled in by
    // ApplyNodeIDToWidget.
    IControlView* CreateWidgetForNode(const NodeID&) const override {
        return static_cast<IControlView*>(ViewResources::CreateWidget(nullptr, {kPlugInID, kRowRsrc}));
    }
    WidgetID GetWidgetTypeForNode(const NodeID&) const override { return WidgetID(kRowRsrc); }
    bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, std::int32_t message) const override {
        const TestNode* n = payload(node);
        InterfacePtr<IPanelControlData> row(widget, kPanelControlDataIID);
        InterfacePtr<ITextControlData> text(row ? row->FindWidget(WidgetID(kRowTextID)) : nullptr, kTextControlDataIID);
        if (n && text) {
            std::string s = n->name();
            // Items are numbered from zero here: {0, 5} reads "Item 5", while the only node on the
            // first level reads "All".
            if (isBigTree(this)) s = n->Path().size() == 1 ? "All" : "Item " + std::to_string(n->Path()[1]);
            text->SetString(PMString(s, PMString::kDontTranslateDuringCall), true, false);
        }
        return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);
    }
    // The first level is not indented and each level below adds 10, so A is at 0 and B1 at 10.
    PMReal GetIndentForNode(const NodeID& node) const override {
        const TestNode* n = payload(node);
        return n ? 10.0 * static_cast<PMReal>(n->Path().size() - 1) : 0;
    }
};

// Each row tells when the host attaches and detaches it.
class TestRowObserver : public CObserver {
public:
    explicit TestRowObserver(Boss* boss) : CObserver(boss) {}
    // The base class is not called in either method, so a row only leaves a record.
    void AutoAttach() override { record("row attach"); }
    void AutoDetach() override { record("row detach"); }
};

// ---- the dialog ----

class TestController : public CDialogController {
public:
    explicit TestController(Boss* boss) : CDialogController(boss) {}
    void InitializeDialogFields(IActiveContext*) override {
        SetTextControlData(WidgetID(kPasswordID), PMString("secret", PMString::kDontTranslateDuringCall));
    }
    // The returned ID names the widget that fails and kInvalidWidgetID means all is well. Ticking
    // the "Refuse" box is thus how a test makes validation fail.
    WidgetID ValidateDialogFields(IActiveContext*) override {
        record("validate");
        return GetTriStateControlData(WidgetID(kCheckID)) ? WidgetID(kCheckID) : kInvalidWidgetID;
    }
    void ApplyDialogFields(IActiveContext*, const WidgetID&) override { record("apply"); }
    void UserCancelled() override { record("cancelled"); }
};

class TestDialogObserver : public CDialogObserver {
public:
    explicit TestDialogObserver(Boss* boss) : CDialogObserver(boss) {}
    void AutoAttach() override {
        record("attach");
        CDialogObserver::AutoAttach();
        for (const auto& [id, protocol] : kWatched) AttachToWidget(WidgetID(id), protocol);
    }
    // Undoes AutoAttach in reverse: the plug-in's own widgets first, then the base class.
    void AutoDetach() override {
        record("detach");
        for (const auto& [id, protocol] : kWatched) DetachFromWidget(WidgetID(id), protocol);
        CDialogObserver::AutoDetach();
    }
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override {
        InterfacePtr<IControlView> view(subject, kControlViewIID);
        const WidgetID id = view ? view->GetWidgetID() : WidgetID();
        char line[64];
        if (change == kTrueStateMessage && id == kOKButtonWidgetID)
            record("OK press");
        else if (change == kListSelectionChangedMessage)
            record("selection 0x76b");
        else {
            // The change comes first, then the widget, so a drop-down change ends in "from
            // 0xb0004". Two 32-bit numbers in hex need at most 26 characters, well within the
            // buffer.
            std::snprintf(line, sizeof line, "0x%x from 0x%x", unsigned(change.value), unsigned(id.value));
            record(line);
        }
        // Recording only listens in: the base class still gets each change, whichever branch was
        // taken.
        CDialogObserver::Update(change, subject, protocol, changedBy);
    }

private:
    // One table serves both attaching and detaching, so a widget added here is also let go again.
    static constexpr std::pair<std::uint32_t, PMIID> kWatched[] = {
        {kTreeID, kTreeViewControllerIID}, {kCheckID, kTriStateControlDataIID},
        {kDropDownID, kStringListControlDataIID}, {kPasswordID, kTextControlDataIID},
        {kDelegateButtonID, kBooleanControlDataIID}};
};

// Draws itself and answers tips.
class TestCustomView : public DVControlView {
public:
    using DVControlView::DVControlView;
    void Draw(IGraphicsPort& port) override {
        port.gsave();
        port.setrgbcolor(1, 0, 0);
        // The rectangle starts at the view's own corner, not at its place in the dialog: the frame
        // {220, 70, 310, 130} is filled as {0, 0, 90, 60}. Saving and restoring the port keeps the
        // red from later drawing.
        port.fillrect({0, 0, GetFrame().Width(), GetFrame().Height()});
        port.grestore();
    }
};
class TestTip : public AbstractTip {
public:
    using AbstractTip::AbstractTip;
    PMString GetTipText(const PMPoint& p) override {
        // The casts cut off fractions, so a point at 12.9 reads 12.
        return PMString("tip at " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)),
                        PMString::kDontTranslateDuringCall);
    }
};

// A button handler of the plug-in's own: takes double clicks itself and
// leaves every other event to the host's button handler, its delegate.
constexpr PMIID kDelegateIID{0xb0000};
class TestDelegateEH : public CEventHandler {
public:
    using CEventHandler::CEventHandler;
    // With no delegate the event counts as not handled.
    bool LButtonDn(IEvent* e) override { return delegate() && delegate()->LButtonDn(e); }
    bool LButtonUp(IEvent* e) override { return delegate() && delegate()->LButtonUp(e); }
    bool ButtonDblClk(IEvent*) override {
        record("double click");
        return true;
    }

private:
    // Looked up at each event on the same boss. The host's handler needs an IID of its own there,
    // because this class takes the usual event handler's place.
    InterfacePtr<IEventHandler> delegate() const { return InterfacePtr<IEventHandler>(this, kDelegateIID); }
};

// Booleans travel as 16-bit values; exactly 1 is true.
class TestTreeOptions : public CPMUnknown<ITestTreeOptions> {
public:
    using CPMUnknown::CPMUnknown;
    bool ShowIcons() const override { return fShowIcons; }
    std::string Label() const override { return fLabel; }
    // One routine both reads and writes. The flag starts from the field, so writing leaves the
    // field as it was, while reading replaces the flag and then the field. The order of the two
    // transfers must match treeOptions().
    void ReadWrite(IPMStream& stream, ImplementationID) override {
        std::int16_t flag = fShowIcons ? 1 : 0;
        stream.XferInt16(flag);
        stream.XferString(fLabel);
        fShowIcons = flag == 1;
    }

private:
    bool fShowIcons = false;
    std::string fLabel;
};

// ---- the panel ----

class TestPanelView : public PalettePanelView {
public:
    using PalettePanelView::PalettePanelView;
    PMPoint ConstrainDimensions(PMPoint wanted) const override {
        // The smallest size is 207 by 230, so 100 by 500 becomes 207 by 500. The limits sit a hair
        // lower, which lets a size that is short only by rounding pass unchanged.
        return {wanted.x < 206.99999999 ? 207 : wanted.x, wanted.y < 229.99999999 ? 230 : wanted.y};
    }
    void Resize(PMPoint size, bool invalidate) override {
        PalettePanelView::Resize(size, invalidate);
        InterfacePtr<IPanelControlData> panel(this, kPanelControlDataIID);
        IControlView* tree = panel ? panel->FindWidget(WidgetID(kBigTreeID)) : nullptr;
        // The tree takes the full width and leaves 40 free at the bottom: a 250 by 440 panel gives
        // it 250 by 400, the same as in the resource.
        if (tree) tree->SetFrame({0, 0, size.x, size.y - 40}, invalidate);
    }
};

// The values count up from 0xb0001, so a new one belongs at the end; put in between, it would
// renumber those after it.
enum : std::uint32_t {
    kAdapterImpl = 0xb0001,
    kWidgetMgrImpl,
    kRowObserverImpl,
    kControllerImpl,
    kDialogObserverImpl,
    kCustomViewImpl,
    kTipImpl,
    kDelegateEHImpl,
    kPanelViewImpl,
    kTreeOptionsImpl,
};
CREATE_PMINTERFACE(TestAdapter, kAdapterImpl);
CREATE_PMINTERFACE(TestWidgetMgr, kWidgetMgrImpl);
CREATE_PMINTERFACE(TestRowObserver, kRowObserverImpl);
CREATE_PMINTERFACE(TestController, kControllerImpl);
CREATE_PMINTERFACE(TestDialogObserver, kDialogObserverImpl);
CREATE_PMINTERFACE(TestCustomView, kCustomViewImpl);
CREATE_PMINTERFACE(TestTip, kTipImpl);
CREATE_PMINTERFACE(TestDelegateEH, kDelegateEHImpl);
CREATE_PMINTERFACE(TestPanelView, kPanelViewImpl);
// Uses the persistent macro, as this class has state that ReadWrite fills from the resource's
// bytes.
CREATE_PERSIST_PMINTERFACE(TestTreeOptions, kTreeOptionsImpl);

// These share numbers with implementations and widgets, which does no harm because ClassID,
// ImplementationID and WidgetID are different types.
constexpr ClassID kTestTreeBoss{0xb0001}, kTestRowBoss{0xb0002}, kTestDialogBoss{0xb0003}, kTestCustomBoss{0xb0004},
    kTestButtonBoss{0xb0005}, kTestPanelBoss{0xb0006};
InterfaceEntry use(PMIID iid, std::uint32_t impl) { return {iid, ImplementationID(impl)}; }

// Each entry names a host boss to build on and lists just the interfaces that differ. The button
// lists two: its own event handler, and the host's under the delegate IID.
const BossRegistration sClasses[] = {
    {kTestTreeBoss, "kTestTreeBoss", kTreeViewWidgetBoss,
     {use(kTreeViewHierarchyAdapterIID, kAdapterImpl), use(kTreeViewWidgetMgrIID, kWidgetMgrImpl),
      use(ITestTreeOptions::kDefaultIID, kTreeOptionsImpl)}},
    {kTestRowBoss, "kTestRowBoss", kTreeNodeWidgetBoss, {use(IObserver::kDefaultIID, kRowObserverImpl)}},
    {kTestDialogBoss, "kTestDialogBoss", kDialogBoss,
     {use(kDialogControllerIID, kControllerImpl), use(IObserver::kDefaultIID, kDialogObserverImpl)}},
    {kTestCustomBoss, "kTestCustomBoss", kCustomViewWidgetBoss,
     {use(kControlViewIID, kCustomViewImpl), use(kTipIID, kTipImpl)}},
    {kTestButtonBoss, "kTestButtonBoss", kButtonWidgetBoss,
     {use(kEventHandlerIID, kDelegateEHImpl), {kDelegateIID, uiimpl::kButtonEventHandlerImpl}}},
    {kTestPanelBoss, "kTestPanelBoss", kPanelBoss, {use(kControlViewIID, kPanelViewImpl)}},
};

WidgetID id(std::uint32_t v) { return WidgetID(v); }

// Builds the bytes that TestTreeOptions reads back: a 16-bit 1 for true, then the label. The
// implementation number beside them says which interface they are for.
std::vector<std::pair<ImplementationID, std::vector<std::uint8_t>>> treeOptions() {
    MemoryStream out;
    std::int16_t showIcons = 1;
    std::string label = "icons";
    out.XferInt16(showIcons);
    out.XferString(label);
    return {{ImplementationID(kTreeOptionsImpl), out.TakeBytes()}};
}

const ViewResourceRegistration sRow(kPlugInID, kRowRsrc,
    {kTestRowBoss, id(0), {0, 0, 200, 20}, "", true, true, 0, {}, {}, {
        {kTreeExpanderWidgetBoss, kTreeNodeExpanderWidgetID, {0, 2, 16, 18}},
        {kStaticTextWidgetBoss, id(kRowTextID), {18, 0, 200, 20}},
    }});

// Child frames are measured from the dialog's own corner. The dialog is 320 by 260, so Cancel,
// ending at 310 by 245, still fits.
const ViewResourceRegistration sDialog(kPlugInID, kDialogRsrc,
    {kTestDialogBoss, id(0xb0000), {100, 100, 420, 360}, "Test dialog", true, true, 0, {}, {}, {
        {kTestTreeBoss, id(kTreeID), {10, 10, 210, 170}, "", true, true, 0, {}, treeOptions()},
        {kPasswordEditBoxWidgetBoss, id(kPasswordID), {10, 180, 210, 200}},
        {kCheckBoxWidgetBoss, id(kCheckID), {220, 10, 310, 30}, "Refuse"},
        {kDropDownListWidgetBoss, id(kDropDownID), {220, 40, 310, 60}, "", true, true, 0, {"One", "Two"}},
        {kTestCustomBoss, id(kCustomID), {220, 70, 310, 130}},
        {kTestButtonBoss, id(kDelegateButtonID), {10, 220, 80, 245}, "More"},
        {kButtonWidgetBoss, kOKButtonWidgetID, {150, 220, 220, 245}, "OK"},
        {kButtonWidgetBoss, kCancelButtonWidgetID, {230, 220, 310, 245}, "Cancel"},
    }});

// This tree is given no option bytes, unlike the dialog's, so its options keep their defaults: no
// icons and an empty label.
const ViewResourceRegistration sPanel(kPlugInID, kPanelRsrc,
    {kTestPanelBoss, id(kPanelID), {0, 0, 250, 440}, "Big panel", true, true, 0, {}, {}, {
        {kTestTreeBoss, id(kBigTreeID), {0, 0, 250, 400}},
    }});
const PanelRegistration sPanelDef(id(kPanelID), {kPlugInID, kPanelRsrc}, "Window:Big panel");

// Scripts open the dialog as a plug-in's script method would: the reply is
// the outcome and how often the controller heard of a cancel.
constexpr ScriptID kOpenDialogMethod = ScriptIDOf("tuOd");
constexpr ClassID kTestScriptProviderBoss{0xb0007};
constexpr std::uint32_t kScriptProviderImpl = 0xb0030;

class TestDialogScriptProvider : public CScriptProvider {
public:
    using CScriptProvider::CScriptProvider;
    ErrorCode HandleMethod(ScriptID method, IScriptRequestData* data, IScript* parent) override {
        if (method != kOpenDialogMethod) return CScriptProvider::HandleMethod(method, data, parent);
        std::string reply = "no dialog manager";
        InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), kDialogMgrIID);
        if (mgr) {
            // Both logs are emptied so that the reply covers this one opening; anything a test
            // still wants from them must be read before the script runs.
            calls().clear();
            DialogLog::Clear();
            InterfacePtr<IDialog> dialog(mgr->CreateNewDialog({kPlugInID, kDialogRsrc}, IDialog::kModal));
            // Leaves without any return data, whereas a missing dialog manager still succeeds and
            // says so in the reply.
            if (!dialog) return kFailure;
            // The logs are read straight after this call, so the reply depends on the modal dialog
            // having finished when Open returns.
            dialog->Open();
            int cancelled = 0;
            for (const std::string& call : calls()) cancelled += call == "cancelled";
            // Takes the outcome of the latest record, or "none". The outer parentheses matter:
            // without them the cancel count would be joined to only one of the two choices.
            reply = (DialogLog::Records().empty() ? std::string("none") : DialogLog::Records().back().outcome) +
                    " cancelled " + std::to_string(cancelled);
        }
        ScriptData value;
        value.SetPMString(PMString(reply, PMString::kDontTranslateDuringCall));
        data->AppendReturnData(parent, method, value);
        return kSuccess;
    }
};
CREATE_PMINTERFACE(TestDialogScriptProvider, kScriptProviderImpl);
const BossRegistration sScriptClass{kTestScriptProviderBoss, "kTestScriptProviderBoss", ClassID(),
                                    {use(kScriptProviderIID, kScriptProviderImpl)}};
const ScriptResourceRegistration sScriptResource(
    {kTestScriptProviderBoss, {}, {{kOpenDialogMethod, "openTestDialog", {scripttypes::kApplication}, kStringType}}});

class TestPlugIn : public IPlugIn {
public:
    const char* name() const override { return "quillon-hostui-test"; }
    const char* buildStamp() const override { return "test"; }
};

}  // namespace

QUILLON_PLUGIN_EXPORT IPlugIn* GetPlugIn() {
    // One static object, so the pointer stays valid after the call and the caller must not delete
    // it.
    static TestPlugIn plugIn;
    return &plugIn;
}

// What the host called, in order; the tests clear it.
QUILLON_PLUGIN_EXPORT std::vector<std::string>* QuillonTestUICalls() { return &calls(); }
