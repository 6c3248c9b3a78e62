// The diagnostic panel: the tree of diagnostic blocks with their three
// break switches, the running log, the column buttons that switch a kind on
// every block and the continue button that lets a halted caller go on.
#include "host/FactoryList.h"
#include "host/Subject.h"
#include "host/ui/Panels.h"
#include "host/ui/Resources.h"
#include "host/ui/TreeView.h"
#include "host/ui/Widgets.h"
#include "logic/core/Observer.h"
#include "logic/core/dtpLog.h"
#include "ui/indesign/trees/IinTOVAUITreeComposite.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/panels/inTOVAPanelHelpers.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/indesign/widgets/inTOVAWidget.h"
#include "ui/models/dtpDiagnosticDisplay.h"

using namespace host;
using dtpDiagnosticDisplay::Model;

namespace {

// Every view resource of this panel is registered under this number, and createRow looks the rows
// up by the same one.
constexpr uint32_t kDiagnosticPanelPlugIn = 0xa7b00;
// The tree's and the log's numbers serve twice: for the widget in the panel and for the top widget
// of its rows, which getWidgetTypeForNode returns. Changing one means changing the row resource
// along with it.
enum : uint32_t {
    kPanelID = 0x195,
    kDiagnosticPanelTreeID = 0xa7b2a,
    kContinueID = 0xa7b2c,
    kEntryColumnID = 0xa7b30,
    kMessageColumnID = 0xa7b31,
    kExitColumnID = 0xa7b32,
    kLogID = 0xa7b33,
    kContentID = 0xa7b35,
    kDiagnosticPanelRowNameID = 0xa7b2b,
    kRowEntryID = 0xa7b2d,
    kRowMessageID = 0xa7b2e,
    kRowExitID = 0xa7b2f,
    kLogLineID = 0xa7b34,
};
constexpr int32_t kTreeRowRsrc = 4722;
constexpr int32_t kLogRowRsrc = 4723;
constexpr int32_t kDiagnosticPanelRsrc = 4721;
constexpr double kIndentPerLevel = 10.0;

// Keeps the panel at 207 by 50 or more and shares its height between the content and the continue
// button below it.
class inTOVAUIDiagnosticPanelControlView : public CIDErasablePanelView {
public:
    using CIDErasablePanelView::CIDErasablePanelView;
    PMPoint ConstrainDimensions(PMPoint wanted) const override
    {
        return inTOVAPanelHelpers::atLeast(wanted, 207, 50);
    }
    void Resize(PMPoint dimensions, bool invalidate) override
    {
        // The base class goes first, so the content's height set afterwards is the one that lasts.
        CIDErasablePanelView::Resize(dimensions, invalidate);
        IControlViewIPanelControlDataAdaptor adaptor(this);
        inTOVAWidget content{WidgetID(kContentID)};
        inTOVAButtonWidget resume{WidgetID(kContinueID)};
        content.activate(adaptor);
        resume.activate(adaptor);
        // The content takes the full width and all the height the button leaves. At 300 by 400
        // with the button 22 high, it becomes 300 by 378, just as the panel resource lays it out.
        if (content.isActive())
            content.getControlView()->Resize({dimensions.x, dimensions.y - resume.getHeight()}, invalidate);
    }
};

// Carries traffic both ways: button clicks arrive through Update and go to the model, and the
// model's notices arrive through fAdaptor and end in refresh. No display state is kept here, since
// each refresh reads the model anew.
class inTOVAUIDiagnosticPanelObserver : public CObserver {
public:
    explicit inTOVAUIDiagnosticPanelObserver(Boss* boss) : CObserver(boss)
    {
        // The model is observed from construction on, before the panel's widgets are attached.
        // Until AutoAttach sets the owner, its notices are dropped in ModelObserverAdaptor.
        fAdaptor.observe(&Model::instance());
    }

    void AutoAttach() override
    {
        fAdaptor.fOwner = this;
        ObserverIPanelControlDataAdaptor adaptor(this);
        for (inTOVAButtonWidget* button : buttons())
            button->attach(adaptor);
        // The tree and the log are activated but not attached: the panel drives them and does not
        // need to hear about their selection.
        fTree.activate(adaptor);
        fLog.activate(adaptor);
        // Catches up with whatever the model gathered while nobody was listening.
        refresh();
    }

    void AutoDetach() override
    {
        // Cleared first, so that a notice from the model during or after the detaching no longer
        // reaches refresh.
        fAdaptor.fOwner = nullptr;
        ObserverIPanelControlDataAdaptor adaptor(this);
        for (inTOVAButtonWidget* button : buttons())
            button->detach(adaptor);
    }

    void Update(ClassID change, ISubject* subject, PMIID, void*) override
    {
        InterfacePtr<IControlView> view(subject, kControlViewIID);
        if (!view) {
            logSoftwareAssert(DTP_POS, "cv");
            return;
        }
        // Buttons report through the true-state message. Other changes from the same widgets are
        // ignored, so one click is not handled twice.
        if (change != kTrueStateMessage)
            return;
        switch (view->GetWidgetID().value) {
        case kContinueID: Model::instance().resume(); break;
        // A column button passes its kind to the model, which applies it to the blocks; the rows
        // show the result when they are next filled.
        case kEntryColumnID: Model::instance().titleClick(Model::kEnter); break;
        case kMessageColumnID: Model::instance().titleClick(Model::kMessage); break;
        case kExitColumnID: Model::instance().titleClick(Model::kExit); break;
        default: break;
        }
    }

    void refresh()
    {
        Model& model = Model::instance();
        // The tree is rebuilt before anything is shown in it, because the current block may be a
        // node the old tree did not have yet.
        fTree.changeRoot(true);
        // The current block is selected just while a caller is halted there. Once it goes on, or
        // if the path is not in the model, the selection is cleared.
        if (model.count(model.fCurrentPath) && model.fWaiting)
            fTree.showObject(model.fCurrentPath, false, true);
        else
            fTree.deselectAll(false);
        // Continue can be pressed only while a caller is waiting.
        fContinue.setEnabled(model.fWaiting);
        fLog.changeRoot(true);
        // Brings the newest line into view: with 5 lines that is path {4}. An empty log is
        // skipped, since there is no last line and size() - 1 would wrap around.
        if (!model.fLogLines.empty())
            fLog.showObject(dtpIntPath{static_cast<int32_t>(model.fLogLines.size() - 1)}, false, false);
    }

private:
    // The panel observer derives from the host's observer class, while the model notifies through
    // the logic layer's Observer, so this small object stands between the two.
    class ModelObserverAdaptor : public Observer {
    public:
        void update(Subject* subject) override
        {
            // Three conditions guard the refresh: the panel is attached, the notice comes from the
            // diagnostic model, and the host has not disabled the observer.
            if (fOwner && subject == &Model::instance() && fOwner->IsEnabled())
                fOwner->refresh();
        }
        inTOVAUIDiagnosticPanelObserver* fOwner = nullptr;
    };

    // AutoAttach and AutoDetach share this list, so a button added here is both attached and
    // detached.
    std::vector<inTOVAButtonWidget*> buttons() { return {&fContinue, &fEntry, &fMessage, &fExit}; }

    inTOVAButtonWidget fContinue{WidgetID(kContinueID)};
    inTOVATreeViewWidget fTree{WidgetID(kDiagnosticPanelTreeID)};
    inTOVATreeViewWidget fLog{WidgetID(kLogID)};
    inTOVAButtonWidget fEntry{WidgetID(kEntryColumnID)};
    inTOVAButtonWidget fMessage{WidgetID(kMessageColumnID)};
    inTOVAButtonWidget fExit{WidgetID(kExitColumnID)};
    ModelObserverAdaptor fAdaptor;
};

// The row is created in the database of the composite that asks for it, so it lives alongside the
// tree it belongs to.
IControlView* createRow(const IPMUnknown* composite, int32_t rsrcID)
{
    return static_cast<IControlView*>(ViewResources::CreateWidget(GetDataBase(composite), {kDiagnosticPanelPlugIn, rsrcID}));
}

// Supplies the block tree's rows, shape and switch handling. Nodes are paths into the model, and
// nothing about a row is stored here: the widgets are looked up again on each call.
class inTOVAUIDiagnosticCompositeTree : public CPMUnknown<IinTOVAUITreeComposite> {
public:
    using CPMUnknown::CPMUnknown;
    IControlView* createWidgetForNode(const NodeID&) override { return createRow(this, kTreeRowRsrc); }
    WidgetID getWidgetTypeForNode(const NodeID&) override { return WidgetID(kDiagnosticPanelTreeID); }
    bool applyNodeIDToWidget(const NodeID& node, IControlView* row, int32_t) override
    {
        const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(node);
        if (!own) {
            logSoftwareAssert(DTP_POS, "nodeID");
            return false;
        }
        IControlViewIPanelControlDataAdaptor adaptor(row);
        inTOVAWidget expander(kTreeNodeExpanderWidgetID);
        inTOVATextWidget name{WidgetID(kDiagnosticPanelRowNameID)};
        Boxes boxes;
        expander.activate(adaptor);
        name.activate(adaptor);
        boxes.activate(adaptor);
        Model& model = Model::instance();
        // Checked first because the tree may still hold a node the model has dropped. Such a row
        // is logged and keeps its old content, but the call still succeeds.
        if (model.count(own->getPath())) {
            const dtpDiagnosticDisplay::NodeValue& value = model.getNodeValue(own->getPath());
            name.setText(value.fTitle, false);
            boxes.fEntry.setChecked(value.fBreakOnEnter, false);
            boxes.fMessage.setChecked(value.fBreakOnMessage, false);
            boxes.fExit.setChecked(value.fBreakOnExit, false);
        } else {
            logMessage(DTP_POS, kLogError, "Apply node to widget - node is not in model");
        }
        // The host moves a new row's children right by the indent itself,
        // so the expander stays where the row puts it and the name follows it.
        name.setLeft(expander.getRight());
        return true;
    }
    // The indent grows with the depth of the path: a block at {0, 2} has two steps and gets 20. An
    // unknown node is treated as one level deep.
    PMReal getIndentForNode(const NodeID& node) override
    {
        const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(node);
        if (!own) {
            logSoftwareAssert(DTP_POS, "nodeID");
            return kIndentPerLevel;
        }
        return kIndentPerLevel * static_cast<double>(own->getPath().size());
    }
    int32_t getNumChildren(const dtpIntPath& path) override { return Model::instance().getNumChildren(path); }
    // Differs from the log's node type, so that the nodes of the two trees are not taken for each
    // other.
    int32_t getNodeType() override { return 0xa7b98; }
    // The boxes are local, because the adaptor finds them by number in the observer's own row. The
    // detaching below can therefore use a fresh set and still reach the same widgets.
    void nodeObserverAutoAttach(IObserver* observer) override
    {
        TreeViewNodeObserverIPanelControlDataAdaptor adaptor(observer);
        Boxes boxes;
        for (inTOVACheckBoxWidget* box : boxes.all())
            box->attach(adaptor);
    }
    void nodeObserverAutoDetach(IObserver* observer) override
    {
        TreeViewNodeObserverIPanelControlDataAdaptor adaptor(observer);
        Boxes boxes;
        for (inTOVACheckBoxWidget* box : boxes.all())
            box->detach(adaptor);
    }
    void nodeObserverUpdate(IObserver* observer, ClassID, ISubject* subject, PMIID, void*) override
    {
        InterfacePtr<IControlView> view(subject, kControlViewIID);
        if (!view) {
            logSoftwareAssert(DTP_POS, "cv");
            return;
        }
        // The click tells which box changed but not which block it stands for, so the path comes
        // from the row that the observer sits on.
        const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::ofRow(observer, DTP_POS);
        if (!own)
            return;
        TreeViewNodeObserverIPanelControlDataAdaptor adaptor(observer);
        Boxes boxes;
        boxes.activate(adaptor);
        // This order must match Boxes::all(), because the loop pairs the two by index. A click on
        // the message box matches at index 1 and so sets kMessage. Swapping entries in one list
        // alone would set the wrong switch.
        const int32_t kinds[] = {Model::kEnter, Model::kMessage, Model::kExit};
        std::vector<inTOVACheckBoxWidget*> all = boxes.all();
        for (size_t i = 0; i < all.size(); ++i) {
            // The box has already changed when the message arrives, so its present state is the
            // new value to store.
            if (view->GetWidgetID() == all[i]->getWidgetID())
                Model::instance().setBreak(kinds[i], own->getPath(), all[i]->isChecked());
        }
    }

private:
    struct Boxes {
        inTOVACheckBoxWidget fEntry{WidgetID(kRowEntryID)};
        inTOVACheckBoxWidget fMessage{WidgetID(kRowMessageID)};
        inTOVACheckBoxWidget fExit{WidgetID(kRowExitID)};
        // The pointers lead into this very object, so the list must not be used after its Boxes is
        // gone.
        std::vector<inTOVACheckBoxWidget*> all() { return {&fEntry, &fMessage, &fExit}; }
        void activate(const inTOVAPanelControlDataAdaptor& adaptor)
        {
            for (inTOVACheckBoxWidget* box : all())
                box->activate(adaptor);
        }
    };
};

// Shows the log as a flat tree: the root has one child per line and a line's path is its index
// alone.
class inTOVAUIDiagnosticDisplayCompositeLog : public CPMUnknown<IinTOVAUITreeComposite> {
public:
    using CPMUnknown::CPMUnknown;
    IControlView* createWidgetForNode(const NodeID&) override { return createRow(this, kLogRowRsrc); }
    WidgetID getWidgetTypeForNode(const NodeID&) override { return WidgetID(kLogID); }
    bool applyNodeIDToWidget(const NodeID& node, IControlView* row, int32_t) override
    {
        const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(node);
        if (!own) {
            logSoftwareAssert(DTP_POS, "nodeID");
            return false;
        }
        const std::vector<std::wstring>& lines = Model::instance().fLogLines;
        const dtpIntPath& path = own->getPath();
        // The sign is tested before the cast, because -1 as size_t would be a huge index. With 3
        // lines, {2} is the last valid path; {3}, the root or a deeper path is logged and leaves
        // the row as it is.
        if (path.size() == 1 && path[0] >= 0 && static_cast<size_t>(path[0]) < lines.size()) {
            IControlViewIPanelControlDataAdaptor adaptor(row);
            inTOVATextWidget text{WidgetID(kLogLineID)};
            text.activate(adaptor);
            text.setText(lines[static_cast<size_t>(path[0])], false);
        } else {
            logMessage(DTP_POS, kLogError, "Apply node to widget - node is not in model");
        }
        return true;
    }
    PMReal getIndentForNode(const NodeID&) override { return 0; }
    int32_t getNumChildren(const dtpIntPath& path) override
    {
        // Only the root has children. Any other path answers 0, which keeps the log one level
        // deep.
        return path.empty() ? static_cast<int32_t>(Model::instance().fLogLines.size()) : 0;
    }
    int32_t getNodeType() override { return 0xa7b9b; }
    // Log rows hold plain text without any control, so there is nothing to attach to or to handle.
    void nodeObserverAutoAttach(IObserver*) override {}
    void nodeObserverAutoDetach(IObserver*) override {}
    void nodeObserverUpdate(IObserver*, ClassID, ISubject*, PMIID, void*) override {}
};

// The numbers given here are the ones the boss table below refers to.
CREATE_PMINTERFACE(inTOVAUIDiagnosticPanelControlView, inTOVAUIImpl::kDiagnosticPanelControlView);
CREATE_PMINTERFACE(inTOVAUIDiagnosticPanelObserver, inTOVAUIImpl::kDiagnosticPanelObserver);
CREATE_PMINTERFACE(inTOVAUIDiagnosticCompositeTree, inTOVAUIImpl::kDiagnosticCompositeTree);
CREATE_PMINTERFACE(inTOVAUIDiagnosticDisplayCompositeLog, inTOVAUIImpl::kDiagnosticCompositeLog);

// ---- resources ----

InterfaceEntry diagnosticPanelUse(PMIID iid, uint32_t impl) { return {iid, ImplementationID(impl)}; }
WidgetID diagnosticPanelId(uint32_t value) { return WidgetID(value); }

// The tree and the log share the same hierarchy and row manager bridges. What tells them apart is
// the composite each one carries under IinTOVAUITreeComposite. The row boss adds the node observer
// bridge, through which clicks on the switches get to the composite's nodeObserver methods.
const BossRegistration sDiagnosticPanelClasses[] = {
    {ClassID(inTOVAUIClass::kDiagnosticPanelBoss), "kinTOVAUIDiagnosticPanelBoss", kPanelBoss,
     {diagnosticPanelUse(kControlViewIID, inTOVAUIImpl::kDiagnosticPanelControlView),
      diagnosticPanelUse(IObserver::kDefaultIID, inTOVAUIImpl::kDiagnosticPanelObserver)}},
    {ClassID(inTOVAUIClass::kDiagnosticTreeBoss), "kinTOVAUIDiagnosticTreeBoss", kTreeViewWidgetBoss,
     {diagnosticPanelUse(kTreeViewHierarchyAdapterIID, inTOVAUIImpl::kTreeViewHierarchyAdapterBridge),
      diagnosticPanelUse(kTreeViewWidgetMgrIID, inTOVAUIImpl::kTreeWidgetMgrBridge),
      diagnosticPanelUse(IinTOVAUITreeComposite::kDefaultIID, inTOVAUIImpl::kDiagnosticCompositeTree)}},
    {ClassID(inTOVAUIClass::kDiagnosticLogBoss), "kinTOVAUIDiagnosticLogBoss", kTreeViewWidgetBoss,
     {diagnosticPanelUse(kTreeViewHierarchyAdapterIID, inTOVAUIImpl::kTreeViewHierarchyAdapterBridge),
      diagnosticPanelUse(kTreeViewWidgetMgrIID, inTOVAUIImpl::kTreeWidgetMgrBridge),
      diagnosticPanelUse(IinTOVAUITreeComposite::kDefaultIID, inTOVAUIImpl::kDiagnosticCompositeLog)}},
    {ClassID(inTOVAUIClass::kDiagnosticRowBoss), "kinTOVAUIDiagnosticRowBoss", kTreeNodeWidgetBoss,
     {diagnosticPanelUse(IObserver::kDefaultIID, inTOVAUIImpl::kTreeNodeObserverBridge)}},
};

// The switches end at 260, 280 and 300, the same right edges as the E, M and X buttons of the
// panel, so each column stands under its button. Moving one side means moving the other.
const ViewResourceRegistration sTreeRow(kDiagnosticPanelPlugIn, kTreeRowRsrc,
    {ClassID(inTOVAUIClass::kDiagnosticRowBoss), diagnosticPanelId(kDiagnosticPanelTreeID), {0, 0, 300, 18}, "", true, true, 0, {}, {}, {
        {kTreeExpanderWidgetBoss, kTreeNodeExpanderWidgetID, {0, 1, 16, 17}},
        {kStaticTextWidgetBoss, diagnosticPanelId(kDiagnosticPanelRowNameID), {16, 0, 240, 18}},
        {kCheckBoxWidgetBoss, diagnosticPanelId(kRowEntryID), {242, 1, 260, 17}},
        {kCheckBoxWidgetBoss, diagnosticPanelId(kRowMessageID), {262, 1, 280, 17}},
        {kCheckBoxWidgetBoss, diagnosticPanelId(kRowExitID), {282, 1, 300, 17}},
    }});
// Built on the plain tree node boss without the observer bridge, since a log row has no switches
// to listen to.
const ViewResourceRegistration sLogRow(kDiagnosticPanelPlugIn, kLogRowRsrc,
    {kTreeNodeWidgetBoss, diagnosticPanelId(kLogID), {0, 0, 300, 16}, "", true, true, 0, {}, {}, {
        {kStaticTextWidgetBoss, diagnosticPanelId(kLogLineID), {0, 0, 300, 16}},
    }});
// The continue button stands beside the content panel and not inside it, which is why Resize can
// take its height off the content. The column buttons, tree and log all lie within the content.
const ViewResourceRegistration sDiagnosticPanel(kDiagnosticPanelPlugIn, kDiagnosticPanelRsrc,
    {ClassID(inTOVAUIClass::kDiagnosticPanelBoss), diagnosticPanelId(kPanelID), {0, 0, 300, 400},
     "0xa7b00kinTOVAUIDiagnosticPanelKey", true, true, 0, {}, {}, {
        {kGenericPanelWidgetBoss, diagnosticPanelId(kContentID), {0, 0, 300, 378}, "", true, true, 0, {}, {}, {
            {kButtonWidgetBoss, diagnosticPanelId(kEntryColumnID), {240, 0, 260, 18}, "E"},
            {kButtonWidgetBoss, diagnosticPanelId(kMessageColumnID), {260, 0, 280, 18}, "M"},
            {kButtonWidgetBoss, diagnosticPanelId(kExitColumnID), {280, 0, 300, 18}, "X"},
            {ClassID(inTOVAUIClass::kDiagnosticTreeBoss), diagnosticPanelId(kDiagnosticPanelTreeID), {0, 20, 300, 220}},
            {ClassID(inTOVAUIClass::kDiagnosticLogBoss), diagnosticPanelId(kLogID), {0, 222, 300, 378}},
        }},
        {kButtonWidgetBoss, diagnosticPanelId(kContinueID), {0, 378, 120, 400}, "0xa7b00kinTOVAUIDiagnosticContinueKey"},
    }});
// Registered under the panel's own widget number and pointing at the resource above; unlike the
// task panel, it names no menu path.
const PanelRegistration sDiagnosticPanelRegistration(diagnosticPanelId(kPanelID), {kDiagnosticPanelPlugIn, kDiagnosticPanelRsrc});

}  // namespace
