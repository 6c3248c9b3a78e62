// The save-to-server dialog: the save choice, the server object the
// document belongs to, a product template's size ranges, closing after the
// save, and for page data the plan of every page. It only fills the shared
// save state; the save itself runs after the dialog closed.
#include "host/FactoryList.h"
#include "host/Subject.h"
#include "host/ui/Dialogs.h"
#include "host/ui/Resources.h"
#include "host/ui/TreeView.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogSinks.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/server/dtpObjectRetrievalRecords.h"
#include "ui/indesign/trees/IinTOVAUIStructureTreeOptions.h"
#include "ui/indesign/trees/IinTOVAUITreeComposite.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/dialogs/inTOVASaveDocToDBWidgetSupport.h"
#include "ui/indesign/trees/inTOVAStructureTreeWidget.h"
#include "ui/indesign/dialogs/inTOVAUIDialogRows.h"
#include "ui/indesign/dialogs/inTOVAUIDialogSupport.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/indesign/widgets/inTOVAWidget.h"
#include "ui/indesign/plugin/indtpUIDTPAdaptor.h"
#include "ui/models/dtpTreeModel.h"
#include "ui/models/dtpTreeNodeData.h"

#include <string>

namespace {

constexpr int32_t kSaveDialogRsrc = 3240;
constexpr int32_t kPlanRowRsrc = 4803;

// The kRow ids name the children of one plan row and so occur once in every row. They have to be
// looked up through the row with rowChild, not through the dialog's panel data.
enum : uint32_t {
    kStructureTree = 0xa7be0,
    kChoice = 0xa7b2a,
    kCloseAfterSave = 0xa7b2b,
    kMinWidth = 0xa7b2c,
    kMaxWidth = 0xa7b2d,
    kMinHeight = 0xa7b2e,
    kMaxHeight = 0xa7b2f,
    kPlanTree = 0xa7b34,
    kRowPage = 0xa7b35,
    kRowPlanPath = 0xa7b36,
    kRowState = 0xa7b37,
    kRowChoose = 0xa7b38,
};
// The labels stand beside the fields because showGroup reaches only what is listed. A label added
// to saveDialog() for the sizes or the plans has to be added here too, or it stays visible when
// its group is hidden.
const uint32_t kSizeGroup[] = {kMinWidth, kMaxWidth, kMinHeight, kMaxHeight, 0xa7b30, 0xa7b31, 0xa7b32, 0xa7b33};
const uint32_t kPlanGroup[] = {kPlanTree, 0xa7b39, 0xa7b3a, 0xa7b3b};
// Indexed by fState of a dtpPagePlanState, so the order must follow the state numbers: 0 shows the
// first key, 3 the last.
const char* const kStateKeys[] = {"0xa7b00kinTOVADoc2DBPlanOKKey", "0xa7b00kinTOVADoc2DBPlanBadKey",
                                  "0xa7b00kinTOVADoc2DBPlanUserKey", "0xa7b00kinTOVADoc2DBPlanServerKey"};

host::PMReal edgeOf(const inTOVAPanelControlDataAdaptor& adaptor, uint32_t id, bool top)
{
    inTOVAWidget widget{host::WidgetID(id)};
    widget.activate(adaptor);
    return top ? widget.getTop() : widget.getBottom();
}

void showGroup(const inTOVAPanelControlDataAdaptor& adaptor, const uint32_t* ids, size_t count, bool shown)
{
    for (size_t i = 0; i < count; ++i) {
        inTOVAWidget widget{host::WidgetID(ids[i])};
        widget.activate(adaptor);
        widget.setVisible(shown);
    }
}

// Which groups the selected choice shows, whether closing may be asked for,
// and the structure tree taking the room of hidden groups.
void applyWidgetStates(const inTOVAPanelControlDataAdaptor& adaptor)
{
    // The flags start false because current() may be null. Both groups are then hidden, the close
    // box is disabled and cleared, and the structure tree takes the free room.
    bool sizes = false, closeEnabled = false, plans = false;
    if (inTOVASaveDocToDBWidgetSupport* support = inTOVASaveDocToDBWidgetSupport::current())
        support->getWidgetStates(sizes, closeEnabled, plans);
    inTOVACheckBoxWidget close{host::WidgetID(kCloseAfterSave)};
    close.activate(adaptor);
    close.setEnabled(closeEnabled);
    // A disabled box must not keep its tick: ApplyDialogFields reads only isChecked(), so a tick
    // set under an earlier choice would still ask for closing.
    if (!closeEnabled)
        close.setChecked(false, false);
    showGroup(adaptor, kSizeGroup, std::size(kSizeGroup), sizes);
    showGroup(adaptor, kPlanGroup, std::size(kPlanGroup), plans);
    inTOVAWidget tree{host::WidgetID(kStructureTree)};
    tree.activate(adaptor);
    // With both groups hidden the tree grows down to the lower edge of the maximum height field:
    // 300 in the layout of saveDialog(), against the tree's own 240. This relies on a hidden field
    // still giving its edge.
    if (!sizes && !plans)
        tree.setBottom(edgeOf(adaptor, kMaxHeight, false));
    else
        tree.setBottom(edgeOf(adaptor, 0xa7b32, true) + edgeOf(adaptor, 0xa7b32, false) -
                       edgeOf(adaptor, 0xa7b30, true));
}

// The order matters. The page plans are worked out first, then changeRoot makes the plan tree ask
// again for its rows, which getNumChildren counts from the same vector. Rebuilt earlier, the tree
// would show the plans of the old selection.
void refreshPlanStates(const inTOVAPanelControlDataAdaptor& adaptor)
{
    if (inTOVASaveDocToDBWidgetSupport* support = inTOVASaveDocToDBWidgetSupport::current())
        support->refreshPagePlanState();
    inTOVATreeViewWidget plans{host::WidgetID(kPlanTree)};
    plans.activate(adaptor);
    plans.changeRoot(true);
    applyWidgetStates(adaptor);
}

// Fills the fields when the dialog opens, checks the size ranges, and on OK moves the fields into
// the shared save state. InitializeDialogFields binds the member wrappers with activate, and the
// other two methods rely on that.
class inTOVAUISaveDocToDBDialogController : public host::CDialogController {
public:
    explicit inTOVAUISaveDocToDBDialogController(host::Boss* boss) : CDialogController(boss) {}

    void InitializeDialogFields(host::IActiveContext* given) override
    {
        CDialogController::InitializeDialogFields(given);
        host::IActiveContext* context = inTOVAUIDialogSupport::activeContext(given);
        DialogControllerIPanelControlDataAdaptor adaptor(this);
        // The tree and the choice are bound, and the tree rebuilt, before select() and
        // revealDocumentInStructureTree(), because fSupport works on these same two wrappers.
        fTree.activate(adaptor);
        fTree.changeRoot(true);
        fChoice.activate(adaptor);
        fClose.activate(adaptor);
        fSupport.setDocument(context);
        fSupport.select();
        fSupport.revealDocumentInStructureTree();
        for (inTOVANumberEditWidget* edit : sizes())
            edit->activate(adaptor);
        // The shared state outlives a single dialog, so it is reset before it is filled. data is a
        // reference into it: the assignment replaces the shared copy, and getTemplateSizes then
        // works on that copy.
        dtpSaveDocToDBWidgetSupport::reset();
        dtpTOVADocDataHolder& data = dtpSaveDocToDBWidgetSupport::documentDataCopy();
        data = fSupport.getTOVADocDataHolder();
        fSupport.getTemplateSizes(data);
        fMinWidth.setValue(data.fMinWidth, false);
        fMaxWidth.setValue(data.fMaxWidth, false);
        fMinHeight.setValue(data.fMinHeight, false);
        fMaxHeight.setValue(data.fMaxHeight, false);
    }

    host::WidgetID ValidateDialogFields(host::IActiveContext*) override
    {
        // Only a maximum below its minimum is refused: 200 to 200 passes, 200 to 199 does not.
        // Width is tested first, so with both ranges wrong the maximum width is returned. The test
        // runs for every choice, also while the size fields are hidden.
        if (fMaxWidth.getValue() < fMinWidth.getValue())
            return refuse(kMaxWidth);
        if (fMaxHeight.getValue() < fMinHeight.getValue())
            return refuse(kMaxHeight);
        return host::kInvalidWidgetID;
    }

    void ApplyDialogFields(host::IActiveContext*, const host::WidgetID&) override
    {
        // Stays default constructed unless exactly one node is selected and its path is valid in
        // the model. The choice is remembered either way, so a reader of the save state has to
        // expect a target without an object.
        dtpTOVAObjectRef target;
        const int32_t kind = fSupport.getSelectedChoice();
        const dtpIntPath path = fSupport.getSelectedPath();
        std::vector<host::NodeID> selected;
        // The qualified name picks the plain tree view's getSelectedNodes, whatever
        // inTOVAStructureTreeWidget itself offers under that name.
        fTree.inTOVATreeViewWidget::getSelectedNodes(selected);
        if (selected.size() == 1) {
            // Tried from left to right: versions are compared only when page data is to be saved,
            // and the question comes only when they differ. If the user declines, the method
            // returns before the sizes and the choice are written.
            if ((kind == dtpSaveDocToDBWidgetSupport::kPageData ||
                 kind == dtpSaveDocToDBWidgetSupport::kDocAndPageData) &&
                !fSupport.versionsMatch(path) &&
                !askOkCancel(DTP_POS, "0xa7b00kinTOVAUIDoc2DBVersionMismatchKey"))
                return;
            dtpTreeModel& model = dtpTreeModel::instance();
            if (model.isValid(path))
                target = model.getNodeValue(path).fObject;
        }
        dtpTOVADocDataHolder& data = dtpSaveDocToDBWidgetSupport::documentDataCopy();
        data.fMinWidth = fMinWidth.getValue();
        data.fMaxWidth = fMaxWidth.getValue();
        data.fMinHeight = fMinHeight.getValue();
        data.fMaxHeight = fMaxHeight.getValue();
        // Set for every choice. If the size fields are hidden, the values are simply what the
        // fields held last.
        data.fTemplateSizesSet = true;
        dtpSaveDocToDBWidgetSupport::rememberChoice(kind, target, fClose.isChecked() ? 1 : 0);
    }

private:
    static host::WidgetID refuse(uint32_t focus)
    {
        alertErrorTranslated(DTP_POS, "0xa7b00kinTOVADoc2DBInvalidRangeKey", false);
        return host::WidgetID(focus);
    }
    std::vector<inTOVANumberEditWidget*> sizes() { return {&fMinWidth, &fMaxWidth, &fMinHeight, &fMaxHeight}; }

    inTOVAStructureTreeWidget fTree{host::WidgetID(kStructureTree)};
    inTOVADropDownListWidget fChoice{host::WidgetID(kChoice)};
    inTOVACheckBoxWidget fClose{host::WidgetID(kCloseAfterSave)};
    inTOVANumberEditWidget fMinWidth{host::WidgetID(kMinWidth)};
    inTOVANumberEditWidget fMaxWidth{host::WidgetID(kMaxWidth)};
    inTOVANumberEditWidget fMinHeight{host::WidgetID(kMinHeight)};
    inTOVANumberEditWidget fMaxHeight{host::WidgetID(kMaxHeight)};
    // Built from fChoice and fTree, which must therefore be declared above it: members are
    // constructed in the order of their declaration.
    inTOVASaveDocToDBWidgetSupport fSupport{fChoice, fTree};
};

// Keeps the visible parts in step while the dialog is open. It has its own wrappers, bound apart
// from the controller's, and the helper functions above get at the selection through
// inTOVASaveDocToDBWidgetSupport::current().
class inTOVAUISaveDocToDBDialogObserver : public host::CDialogObserver {
public:
    explicit inTOVAUISaveDocToDBDialogObserver(host::Boss* boss) : CDialogObserver(boss) {}

    void AutoAttach() override
    {
        ObserverIPanelControlDataAdaptor adaptor(this);
        fChoice.activate(adaptor);
        fTree.activate(adaptor);
        // The list reports through its string list data, the tree through its controller.
        // AutoDetach has to name the same two interfaces, or an attachment would be left behind.
        fChoice.attachObserver(adaptor, host::kStringListControlDataIID);
        fTree.attachObserver(adaptor, host::kTreeViewControllerIID);
        CDialogObserver::AutoAttach();
        applyWidgetStates(adaptor);
        refreshPlanStates(adaptor);
    }

    void AutoDetach() override
    {
        ObserverIPanelControlDataAdaptor adaptor(this);
        fChoice.detachObserver(adaptor, host::kStringListControlDataIID);
        fTree.detachObserver(adaptor, host::kTreeViewControllerIID);
        CDialogObserver::AutoDetach();
    }

    void Update(host::ClassID theChange, host::ISubject* subject, host::PMIID protocol, void* changedBy) override
    {
        host::IControlView* view = inTOVAUIDialogSupport::changedView(subject, DTP_POS);
        if (!view)
            return;
        ObserverIPanelControlDataAdaptor adaptor(this);
        const uint32_t id = view->GetWidgetID().value;
        // A new tree selection has the page plans worked out again, while a new choice only
        // changes what is shown. Both end here; messages from other widgets go to the base class.
        if (id == kStructureTree)
            refreshPlanStates(adaptor);
        else if (id == kChoice)
            applyWidgetStates(adaptor);
        else
            CDialogObserver::Update(theChange, subject, protocol, changedBy);
    }

private:
    inTOVADropDownListWidget fChoice{host::WidgetID(kChoice)};
    inTOVATreeViewWidget fTree{host::WidgetID(kStructureTree)};
};

// The topmost ancestor of a row that has panel control data: the dialog.
host::IControlView* rootPanel(host::IPMUnknown* row)
{
    // Overwritten at each level that has panel data, so the highest one is left at the end. It
    // stays null when no ancestor has any, which choosePlan tests for.
    host::IControlView* found = nullptr;
    host::InterfacePtr<host::IWidgetParent> parent(row, host::kWidgetParentIID);
    for (host::IControlView* at = parent ? parent->GetParent() : nullptr; at;) {
        host::InterfacePtr<host::IPanelControlData> data(at, host::kPanelControlDataIID);
        if (data)
            found = at;
        host::InterfacePtr<host::IWidgetParent> up(at, host::kWidgetParentIID);
        at = up ? up->GetParent() : nullptr;
    }
    return found;
}

// Answers for the plan tree in one class: the number of rows, their widgets, captions and button.
// It keeps no data itself; a row is only an index into the shared pagePlanStates(), so the tree
// has to be rebuilt when that vector changes its length.
class inTOVAUIPagePlanStateComposite : public host::CPMUnknown<IinTOVAUITreeComposite> {
public:
    using CPMUnknown::CPMUnknown;

    host::IControlView* createWidgetForNode(const host::NodeID&) override
    {
        return static_cast<host::IControlView*>(
            host::ViewResources::CreateWidget(nullptr, {inTOVAUIDialogSupport::kPlugInID, kPlanRowRsrc}));
    }
    host::WidgetID getWidgetTypeForNode(const host::NodeID&) override { return host::WidgetID(kPlanTree); }

    bool applyNodeIDToWidget(const host::NodeID& node, host::IControlView* row, int32_t) override
    {
        const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(node);
        if (!own) {
            logSoftwareAssert(DTP_POS, "nodeID");
            return false;
        }
        const std::vector<dtpPagePlanState>& states = dtpSaveDocToDBWidgetSupport::pagePlanStates();
        // A row's path has one element, its index. With 3 states, 0 to 2 pass, while 3, -1 or a
        // longer path is logged. The sign is tested before the cast, which would turn a negative
        // index into a huge number.
        if (own->getPath().size() != 1 || own->getPath()[0] < 0 ||
            static_cast<size_t>(own->getPath()[0]) >= states.size()) {
            logMessage(DTP_POS, kLogError, "Apply node to widget - node is not in model");
            return true;
        }
        const dtpPagePlanState& state = states[own->getPath()[0]];
        using inTOVAUIDialogRows::rowChild;
        inTOVAUIDialogSupport::setCaptionText(rowChild(row, kRowPage), std::to_wstring(state.fPageNumber));
        inTOVAUIDialogSupport::setCaptionText(rowChild(row, kRowPlanPath), state.fPlanPath);
        // Guards the key table: states 0 to 3 get a caption, and any other number leaves the text
        // alone instead of reading past the array.
        if (state.fState >= 0 && state.fState < static_cast<int>(std::size(kStateKeys)))
            inTOVAUIDialogSupport::setCaptionKey(rowChild(row, kRowState), kStateKeys[state.fState]);
        return true;
    }

    host::PMReal getIndentForNode(const host::NodeID&) override { return 0; }
    int32_t getNumChildren(const dtpIntPath& path) override
    {
        // Only the root, whose path is empty, has children, one for each entry; every row answers
        // 0, which keeps the list flat.
        return path.empty() ? static_cast<int32_t>(dtpSaveDocToDBWidgetSupport::pagePlanStates().size()) : 0;
    }
    int32_t getNodeType() override { return 0xa7b9b; }

    void nodeObserverAutoAttach(host::IObserver* observer) override
    {
        // The last argument makes this attach, and the matching call below detach, so child id and
        // interface must be the same in both.
        inTOVAUIDialogSupport::attachToChild(observer, kRowChoose, observer, host::kBooleanControlDataIID, true);
    }
    void nodeObserverAutoDetach(host::IObserver* observer) override
    {
        inTOVAUIDialogSupport::attachToChild(observer, kRowChoose, observer, host::kBooleanControlDataIID, false);
    }

    void nodeObserverUpdate(host::IObserver* observer, host::ClassID theChange, host::ISubject* subject,
                            host::PMIID, void*) override
    {
        host::InterfacePtr<host::IControlView> view(subject, host::kControlViewIID);
        if (!view) {
            logSoftwareAssert(DTP_POS, "cv");
            return;
        }
        if (view->GetWidgetID().value == kRowChoose && theChange == host::kTrueStateMessage)
            choosePlan(observer);
    }

private:
    // Lets the user pick another plan for this row's page. The node, the index and the dialog
    // panel are all looked up before the choice opens, so that a changed plan can also be shown
    // afterwards.
    static void choosePlan(host::IObserver* row)
    {
        host::InterfacePtr<host::ITreeNodeData> nodeData(row, host::kTreeNodeDataIID);
        if (!nodeData) {
            logSoftwareAssert(DTP_POS, "treeNodeData");
            return;
        }
        const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(nodeData->GetNodeID());
        if (!own || own->getPath().empty()) {
            logSoftwareAssert(DTP_POS, "treeNode");
            return;
        }
        std::vector<dtpPagePlanState>& states = dtpSaveDocToDBWidgetSupport::pagePlanStates();
        const int32_t index = own->getPath()[0];
        if (index < 0 || static_cast<size_t>(index) >= states.size()) {
            logMessage(DTP_POS, kLogInfo, "Key is invalid %s with data size %d\n",
                       dtpIntPath::toString(own->getPath()).c_str(), static_cast<int>(states.size()));
            return;
        }
        host::IControlView* root = rootPanel(row);
        if (!root) {
            logSoftwareAssert(DTP_POS, "rootPanel");
            return;
        }
        // A reference into the shared vector, so what indtpUIDTPAdaptor::choosePlan changes in it
        // is what the refreshed row reads.
        dtpPagePlanState& state = states[index];
        dtpTOVAObjectRef object;
        // For kBad the choice starts from the object selected in the structure tree, and without a
        // valid selection from a default constructed one. For any other state it starts from the
        // plan id already held.
        if (state.fState == dtpPagePlanState::kBad) {
            if (inTOVASaveDocToDBWidgetSupport* support = inTOVASaveDocToDBWidgetSupport::current()) {
                const dtpIntPath path = support->getSelectedPath();
                if (!path.empty() && dtpTreeModel::instance().isValid(path))
                    object = dtpTreeModel::instance().getNodeValue(path).fObject;
            }
        } else {
            object = dtpTOVAObjectRef(state.fPlanID, L"Planned Page");
        }
        const host::NodeID node = nodeData->GetNodeID();
        if (!indtpUIDTPAdaptor::choosePlan(object, state))
            return;
        // The plan tree belongs to the dialog and not to the row, so the adaptor is made on root.
        // One node is enough to refresh, as the number of rows is the same.
        IControlViewIPanelControlDataAdaptor adaptor(root);
        inTOVATreeViewWidget plans{host::WidgetID(kPlanTree)};
        plans.activate(adaptor);
        plans.refreshNode(node);
    }
};

CREATE_PMINTERFACE(inTOVAUISaveDocToDBDialogController, inTOVAUIImpl::kSaveDocToDBDialogController);
CREATE_PMINTERFACE(inTOVAUISaveDocToDBDialogObserver, inTOVAUIImpl::kSaveDocToDBDialogObserver);
CREATE_PMINTERFACE(inTOVAUIPagePlanStateComposite, inTOVAUIImpl::kPagePlanStateComposite);

// The structure tree's own implementations, reused by number.
enum : uint32_t {
    // The target tree of the task detail dialog uses the same three numbers as literals, so a
    // change has to be made in both places.
    kStructureTreeHierarchyAdaptor = 0xa7b07,
    kStructureTreeObserver = 0xa7b09,
    kStructureTreeWidgetMgr = 0xa7b0c,
};

using inTOVAUIDialogSupport::use;

// Each entry names a host boss to build on and the interfaces it sets itself. The plan tree joins
// the bridge implementations with the composite above, and its rows take the observer bridge.
const host::BossRegistration sSaveBosses[] = {
    {host::ClassID(inTOVAUIClass::kSaveDocToDBDialogBoss), "kinTOVAUISaveDocToDBDialogBoss", host::kDialogBoss,
     {use(host::kDialogControllerIID, inTOVAUIImpl::kSaveDocToDBDialogController),
      use(host::IObserver::kDefaultIID, inTOVAUIImpl::kSaveDocToDBDialogObserver)}},
    {host::ClassID(inTOVAUIClass::kSaveDocStructureTreeBoss), "kinTOVAUISaveDocStructureTreeBoss",
     host::kTreeViewWidgetBoss,
     {use(host::kTreeViewHierarchyAdapterIID, kStructureTreeHierarchyAdaptor),
      use(host::kTreeViewWidgetMgrIID, kStructureTreeWidgetMgr),
      use(host::IObserver::kDefaultIID, kStructureTreeObserver),
      // The shared adaptor reads the tree's options; without them it shows no child.
      use(IinTOVAUIStructureTreeOptions::kDefaultIID, inTOVAUIImpl::kStructureTreeOptionsPersist)}},
    {host::ClassID(inTOVAUIClass::kPagePlanStateTreeBoss), "kinTOVAUIPagePlanStateTreeBoss",
     host::kTreeViewWidgetBoss,
     {use(host::kTreeViewHierarchyAdapterIID, inTOVAUIImpl::kTreeViewHierarchyAdapterBridge),
      use(host::kTreeViewWidgetMgrIID, inTOVAUIImpl::kTreeWidgetMgrBridge),
      use(IinTOVAUITreeComposite::kDefaultIID, inTOVAUIImpl::kPagePlanStateComposite)}},
    {host::ClassID(inTOVAUIClass::kPagePlanStateRowBoss), "kinTOVAUIPagePlanStateRowBoss",
     host::kTreeNodeWidgetBoss, {use(host::IObserver::kDefaultIID, inTOVAUIImpl::kTreeNodeObserverBridge)}},
};

// The size fields and the plan list both start at 250 and lie over each other, so they can be read
// only while applyWidgetStates shows one group at a time.
host::WidgetSpec saveDialog()
{
    using inTOVAUIDialogSupport::widget;
    using host::kStaticTextWidgetBoss, host::kNumberEditBoxWidgetBoss;
    std::vector<host::WidgetSpec> children = {
        widget(host::kDropDownListWidgetBoss, kChoice, {10, 10, 390, 30}),
        widget(host::ClassID(inTOVAUIClass::kSaveDocStructureTreeBoss), kStructureTree, {10, 40, 390, 240}),
        widget(kStaticTextWidgetBoss, 0xa7b30, {10, 250, 110, 270}, "0xa7b00kinTOVADoc2DBWidthKey"),
        widget(kNumberEditBoxWidgetBoss, kMinWidth, {120, 250, 200, 270}),
        widget(kNumberEditBoxWidgetBoss, kMaxWidth, {210, 250, 290, 270}),
        widget(kStaticTextWidgetBoss, 0xa7b31, {10, 280, 110, 300}, "0xa7b00kinTOVADoc2DBHeightKey"),
        widget(kNumberEditBoxWidgetBoss, kMinHeight, {120, 280, 200, 300}),
        widget(kNumberEditBoxWidgetBoss, kMaxHeight, {210, 280, 290, 300}),
        widget(kStaticTextWidgetBoss, 0xa7b32, {300, 250, 390, 270}, "0xa7b00kinTOVADoc2DBMinKey"),
        widget(kStaticTextWidgetBoss, 0xa7b33, {300, 280, 390, 300}, "0xa7b00kinTOVADoc2DBMaxKey"),
        widget(kStaticTextWidgetBoss, 0xa7b39, {10, 250, 130, 270}, "0xa7b00kinTOVADoc2DBPageKey"),
        widget(kStaticTextWidgetBoss, 0xa7b3a, {140, 250, 300, 270}, "0xa7b00kinTOVADoc2DBPlanKey"),
        widget(kStaticTextWidgetBoss, 0xa7b3b, {310, 250, 390, 270}, "0xa7b00kinTOVADoc2DBStateKey"),
        widget(host::ClassID(inTOVAUIClass::kPagePlanStateTreeBoss), kPlanTree, {10, 275, 390, 340}),
        widget(host::kCheckBoxWidgetBoss, kCloseAfterSave, {10, 350, 390, 370}, "0xa7b00kinTOVADoc2DBCloseKey"),
    };
    // 400 and 420 are the width and height of the dialog rectangle below (500 - 100 and 520 - 100)
    // and must change with it.
    inTOVAUIDialogSupport::addOKCancel(children, 400, 420);
    return inTOVAUIDialogSupport::dialog(host::ClassID(inTOVAUIClass::kSaveDocToDBDialogBoss), 0xa7b28,
                                         {100, 100, 500, 520}, "0xa7b00kinTOVADoc2DBDialogTitleKey",
                                         std::move(children));
}

host::WidgetSpec planRow()
{
    using inTOVAUIDialogSupport::widget;
    return inTOVAUIDialogSupport::panel(
        host::ClassID(inTOVAUIClass::kPagePlanStateRowBoss), 0, {0, 0, 370, 20},
        {widget(host::kStaticTextWidgetBoss, kRowPage, {0, 0, 40, 20}),
         widget(host::kStaticTextWidgetBoss, kRowPlanPath, {45, 0, 240, 20}),
         widget(host::kStaticTextWidgetBoss, kRowState, {245, 0, 330, 20}),
         widget(host::kButtonWidgetBoss, kRowChoose, {335, 0, 368, 20}, "...")});
}

// Both layouts are built during static initialisation, so saveDialog() and planRow() may use only
// what is ready by then.
const host::ViewResourceRegistration sSaveDialog(inTOVAUIDialogSupport::kPlugInID, kSaveDialogRsrc, saveDialog());
const host::ViewResourceRegistration sPlanRow(inTOVAUIDialogSupport::kPlugInID, kPlanRowRsrc, planRow());

}  // namespace
