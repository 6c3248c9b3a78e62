// The controller and observer of the choose dialog. What is chosen comes
// from the open publication tree dialog scope: a plan state (the tree shows
// plans, planned pages may be chosen), an object detail (publications), or
// neither (versions). OK is enabled only while the selection may be chosen.
#include "host/FactoryList.h"
#include "host/Subject.h"
#include "host/ui/Dialogs.h"
#include "host/ui/TreeView.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/core/dtpLogSinks.h"
#include "ui/indesign/trees/IinTOVAUIPublicationTreeData.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/widgets/inTOVAServerDropDowns.h"
#include "ui/indesign/dialogs/inTOVAUICVDialog.h"
#include "ui/indesign/dialogs/inTOVAUICloseableDialogObserver.h"
#include "ui/indesign/plugin/inTOVAUIDelegateEH.h"
#include "ui/indesign/dialogs/inTOVAUIDialogSupport.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/indesign/widgets/inTOVAWidget.h"
#include "ui/models/dtpPublicationTreeController.h"
#include "ui/models/dtpPublicationTreeModel.h"

#include <vector>

namespace {

using namespace inTOVAUICVDialog;

// The test of `isChoosable` for the scope: planned pages, publications or versions.
int32_t choosableTest()
{
    // The modes and the tests are numbered differently, so a mode must not be passed to
    // isChoosable directly: mode 0 becomes test 2, mode 1 becomes test 0, and mode 2 or an unknown
    // one becomes test 1.
    switch (getTreeMode()) {
    case 0:
        return 2;
    case 1:
        return 0;
    default:
        return 1;
    }
}

bool hasPlanState()
{
    // Asked anew on each use, because the answer belongs to the open scope and not to the dialog.
    return dtpPublicationTreeDialogScope::getPlanState() != nullptr;
}

// The paths of the selected rows, in selection order; with a plan state as
// model paths.
std::vector<dtpIntPath> selectedPaths(const inTOVATreeViewWidget& tree, bool firstOnly)
{
    std::vector<host::NodeID> nodes;
    tree.getSelectedNodes(nodes);
    std::vector<dtpIntPath> paths;
    for (const host::NodeID& node : nodes) {
        // A node of another kind is logged and still adds an empty path, so the result has one
        // path for each node visited and paths.back() below is valid.
        const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(node);
        if (!own) {
            logSoftwareAssert(DTP_POS, "nodeID");
            paths.emplace_back();
        } else {
            paths.push_back(own->getPath());
        }
        // With a plan state the rows of the tree are not the model's own paths, so each path is
        // translated in place before it is tested or applied.
        if (hasPlanState())
            dtpPublicationTreeController::instance().toModelPath(paths.back(), 0);
        // Validation needs just the first row, and stopping here spares the translation of the
        // others.
        if (firstOnly)
            break;
    }
    return paths;
}

// Judges the first selected row alone, even in the tree that takes several. With nothing selected
// an empty path is put to the test, so isChoosable also decides that case.
bool selectionChoosable(const inTOVATreeViewWidget& tree)
{
    const std::vector<dtpIntPath> paths = selectedPaths(tree, true);
    const dtpIntPath path = paths.empty() ? dtpIntPath() : paths.front();
    return dtpPublicationTreeController::instance().isChoosable(path, choosableTest());
}

void setTreeMode(const inTOVATreeViewWidget& tree, int32_t mode);

// Further preselected paths join the selection when they share the first one's parent.
void selectSiblings(const inTOVATreeViewWidget& tree, const std::vector<dtpIntPath>& paths)
{
    host::IControlView* view = tree.getControlView();
    host::InterfacePtr<host::ITreeViewController> controller(view, host::kTreeViewControllerIID);
    if (!controller) {
        logSoftwareAssert(DTP_POS, "treeControl");
        return;
    }
    host::InterfacePtr<host::ITreeViewHierarchyAdapter> adapter(view, host::kTreeViewHierarchyAdapterIID);
    if (!adapter) {
        logSoftwareAssert(DTP_POS, "hierAdaptor");
        return;
    }
    // Walks from the root to the common parent by child positions. For the paths 2/0/3 and 2/0/5
    // the parent is 2/0: the walk takes child 2 of the root, then its child 0, and the loop below
    // selects child 5 there. The list must not be empty here; the caller passes it only with more
    // than one path.
    const dtpIntPath parent = dtpIntPath::parent(paths.front());
    host::NodeID node = adapter->GetRootNode();
    for (size_t level = 0; level < parent.size() && node.IsValid(); ++level)
        node = adapter->GetNthChild(node, parent[level]);
    if (!node.IsValid())
        return;
    // Starts at 1 because showObject has already dealt with the first path.
    for (size_t i = 1; i < paths.size(); ++i) {
        // The test for an empty path comes first, since back() below needs an element. Paths with
        // another parent are left out without a message.
        if (paths[i].empty() || dtpIntPath::parent(paths[i]) != parent)
            continue;
        host::NodeID child = adapter->GetNthChild(node, paths[i].back());
        if (child.IsValid())
            controller->Select(child, true, false);
    }
}

class inTOVAUICVDialogHostController : public host::CDialogController {
public:
    explicit inTOVAUICVDialogHostController(host::Boss* boss) : CDialogController(boss) {}

    // Clears the confirmed flag. ApplyDialogFields calls it too when the choice is not accepted.
    void UserCancelled() override { setChosenFlag(false); }

    void InitializeDialogFields(host::IActiveContext* context) override
    {
        CDialogController::InitializeDialogFields(context);
        DialogControllerIPanelControlDataAdaptor adaptor(this);
        inTOVAButtonWidget ok{host::kOKButtonWidgetID};
        ok.activate(adaptor);
        fTree.activate(adaptor);
        fContext.activate(adaptor);
        // The order counts: the tree gets its mode before its root is changed, and the preselected
        // paths are shown afterwards, in the tree as it then stands.
        setTreeMode(fTree, getTreeMode());
        fTree.changeRoot(true);
        if (const std::vector<dtpIntPath>* paths = dtpPublicationTreeDialogScope::getPreselectedPaths();
            paths && !paths->empty()) {
            fTree.showObject(paths->front(), false, true);
            if (paths->size() > 1)
                selectSiblings(fTree, *paths);
        }
        // Comes after the preselection so that the button matches the rows now selected. The
        // negation is needed because a valid ID from ValidateDialogFields names a widget that is
        // at fault.
        ok.setEnabled(!ValidateDialogFields(context).isValid());
        // Starts with the context held in the application data, or with the first entry of the
        // list when none is held.
        const std::wstring& contextID = getTOVAAppDataHolder().fContextID;
        if (!contextID.empty())
            fContext.selectContext(dtpContextID(contextID), false);
        else
            fContext.select(0, false);
    }

    // Returns the invalid ID when the selection may be chosen, otherwise the tree's ID. The
    // context list is not checked. The active context is ignored, which lets the observer call
    // this with a null pointer.
    host::WidgetID ValidateDialogFields(host::IActiveContext*) override
    {
        return selectionChoosable(fTree) ? host::kInvalidWidgetID : host::WidgetID(kTreeWidgetID);
    }

    void ApplyDialogFields(host::IActiveContext*, const host::WidgetID&) override
    {
        // Confirmed until shown otherwise: the flag is set first and cleared at the end when the
        // controller does not accept the paths, so the opener sees true only for a choice that was
        // applied.
        setChosenFlag(true);
        // Unlike validation, this takes all selected rows, and the controller gets them in
        // selection order.
        const std::vector<dtpIntPath> paths = selectedPaths(fTree, false);
        dtpPublicationTreeController& controller = dtpPublicationTreeController::instance();
        bool applied = false;
        // The plan state decides here as it does in selectedPaths, so applyChosenPlan receives
        // model paths while applyChosenPublication receives the paths of the tree's own nodes.
        if (dtpPagePlanState* planState = dtpPublicationTreeDialogScope::getPlanState()) {
            applied = controller.applyChosenPlan(paths, *planState);
        } else {
            // Only the context ID is filled in; the rest of this detail keeps its defaults. The
            // detail and the place data passed along with it come from the open scope.
            dtpVersionDetail chosenContext;
            chosenContext.fContextID = fContext.getSelectedContextID();
            applied = controller.applyChosenPublication(paths, chosenContext,
                                                        dtpPublicationTreeDialogScope::getChosenDetail(),
                                                        dtpPublicationTreeDialogScope::getPlaceData());
        }
        // This only resets the flag; it does not itself close the dialog or show a message.
        if (!applied)
            UserCancelled();
    }

    // Releases both widgets. The destructor calls it from its body, while the members still exist.
    void ClosingDialog()
    {
        fTree.deactivate();
        fContext.deactivate();
    }

    ~inTOVAUICVDialogHostController() override { ClosingDialog(); }

private:
    inTOVATreeViewWidget fTree{host::WidgetID(kTreeWidgetID)};
    inTOVAContextDropDownWidget fContext{host::WidgetID(kContextWidgetID),
                                         getTranslatedString("0xa7b00kinTOVAUICVSameContextAsVersionKey")};
};

class inTOVAUICVDialogObserver : public inTOVAUICloseableDialogObserver {
public:
    explicit inTOVAUICVDialogObserver(host::Boss* boss) : inTOVAUICloseableDialogObserver(boss) {}

    // The tree is observed for changes of its selection. The OK button is activated but not
    // observed: Update only needs it to switch it on and off.
    void AutoAttach() override
    {
        ObserverIPanelControlDataAdaptor adaptor(this);
        fTree.activate(adaptor);
        fTree.attachObserver(adaptor, host::kTreeViewControllerIID);
        fOK.activate(adaptor);
        inTOVAUICloseableDialogObserver::AutoAttach();
    }

    // Undoes the tree's observation with the same interface ID that AutoAttach used; the OK button
    // has none to undo.
    void AutoDetach() override
    {
        ObserverIPanelControlDataAdaptor adaptor(this);
        fTree.detachObserver(adaptor, host::kTreeViewControllerIID);
        inTOVAUICloseableDialogObserver::AutoDetach();
    }

    void Update(host::ClassID theChange, host::ISubject* subject, host::PMIID protocol, void* changedBy) override
    {
        if (theChange == host::kListSelectionChangedMessage) {
            // The controller is looked up on the observer's own object, so both use the same rule
            // for what may be chosen. If it is missing, the OK button keeps its state and the
            // message still goes on to the base class.
            host::InterfacePtr<host::IDialogController> controller(this, host::kDialogControllerIID);
            if (!controller)
                logSoftwareAssert(DTP_POS, "controller");
            else
                fOK.setEnabled(!controller->ValidateDialogFields(nullptr).isValid());
        }
        inTOVAUICloseableDialogObserver::Update(theChange, subject, protocol, changedBy);
    }

private:
    // The observer's own wrappers for widgets that the controller wraps separately; the two
    // classes share widget IDs, not wrapper objects.
    inTOVATreeViewWidget fTree{host::WidgetID(kTreeWidgetID)};
    inTOVAButtonWidget fOK{host::kOKButtonWidgetID};
};

// A tree without the mode keeps showing as it does.
void setTreeMode(const inTOVATreeViewWidget& tree, int32_t mode)
{
    // The tree data is an interface on the tree's view, supplied by the tree boss registered
    // below.
    host::InterfacePtr<IinTOVAUIPublicationTreeData> data(tree.getControlView(), IinTOVAUIPublicationTreeData::kDefaultIID);
    if (data)
        data->setMode(static_cast<int16_t>(mode));
}

CREATE_PMINTERFACE(inTOVAUICVDialogHostController, inTOVAUIImpl::kCVDialogController);
CREATE_PMINTERFACE(inTOVAUICVDialogObserver, inTOVAUIImpl::kCVDialogObserver);

// The publication tree's own implementations, reused by number.
enum : uint32_t {
    kPublicationTreeWidgetMgr = 0xa7b50,
    kPublicationTreeObserver = 0xa7b51,
    kPublicationTreeHierarchyAdaptor = 0xa7b52,
    kPublicationTreeDataPersist = 0xa7b82,
};

using inTOVAUIDialogSupport::use;

// Ties the implementations above to the dialog and to its tree. The tree's event handler interface
// is taken by the double-click handler, and the host's own tree handler stays available beside it
// under the delegate interface. Both parts are needed: one adds the closing double click, the
// other is the tree's ordinary handling.
const host::BossRegistration sCVBosses[] = {
    {host::ClassID(inTOVAUIClass::kCVDialogBoss), "kinTOVAUICVDialogBoss", host::kDialogBoss,
     {use(host::kDialogControllerIID, inTOVAUIImpl::kCVDialogController),
      use(host::IObserver::kDefaultIID, inTOVAUIImpl::kCVDialogObserver)}},
    // A double-clicked row chooses, as OK does.
    {host::ClassID(inTOVAUIClass::kCVPublicationTreeBoss), "kinTOVAUICVPublicationTreeBoss",
     host::kTreeViewWidgetBoss,
     {use(host::kTreeViewHierarchyAdapterIID, kPublicationTreeHierarchyAdaptor),
      use(host::kTreeViewWidgetMgrIID, kPublicationTreeWidgetMgr),
      use(host::IObserver::kDefaultIID, kPublicationTreeObserver),
      use(IinTOVAUIPublicationTreeData::kDefaultIID, kPublicationTreeDataPersist),
      use(host::kEventHandlerIID, inTOVAUIImpl::kWidgetDblClickCloseDialogEH),
      {inTOVAUIDelegateEH::kDelegateIID, host::uiimpl::kTreeViewEventHandlerImpl}}},
};

// `several`: the tree takes several nodes, as the versions of a drop, whose
// preselected siblings join the first instead of replacing it.
host::WidgetSpec chooseDialog(const char* title, bool several)
{
    using inTOVAUIDialogSupport::widget;
    host::WidgetSpec tree =
        widget(host::ClassID(inTOVAUIClass::kCVPublicationTreeBoss), kTreeWidgetID, {10, 10, 390, 300});
    // The spec's value carries the choice between one and several nodes to the tree: 1 for
    // several, 0 for one.
    tree.value = several ? 1 : 0;
    std::vector<host::WidgetSpec> children = {
        tree,
        widget(host::kStaticTextWidgetBoss, 0xa7bd2, {10, 310, 120, 330}, "0xa7b00kinTOVAUICVContextKey"),
        widget(host::kDropDownListWidgetBoss, kContextWidgetID, {130, 310, 390, 330}),
    };
    // The size matches the frame below: 500 - 100 = 400 wide and 480 - 100 = 380 high. Change both
    // together.
    inTOVAUIDialogSupport::addOKCancel(children, 400, 380);
    return inTOVAUIDialogSupport::dialog(host::ClassID(inTOVAUIClass::kCVDialogBoss), 0xa7bd0,
                                         {100, 100, 500, 480}, title, std::move(children));
}

// Both resources use the same boss and widget IDs, so one controller and one observer serve them.
// They differ in the title and in whether the tree takes several nodes.
const host::ViewResourceRegistration sChooseDialogs[] = {
    {inTOVAUIDialogSupport::kPlugInID, kChooseRsrc, chooseDialog("0xa7b00kinTOVAUICVChangeDialogTitleKey", false)},
    {inTOVAUIDialogSupport::kPlugInID, kChooseForPlaceDataRsrc,
     chooseDialog("0xa7b00kinTOVAUICVDialogTitleKey", true)},
};

}  // namespace
