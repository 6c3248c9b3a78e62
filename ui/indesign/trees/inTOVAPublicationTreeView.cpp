// The publication tree's hierarchy adaptor, widget manager, expander
// handler, observer and stored mode: the host's tree view mapped onto the
// publication tree controller and the active model.
#include "ui/indesign/trees/inTOVAPublicationTreeView.h"

#include "host/FactoryList.h"
#include "host/Session.h"
#include "host/Stream.h"
#include "host/Subject.h"
#include "host/ui/Events.h"
#include "host/ui/Resources.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "ui/indesign/trees/IinTOVAUIPublicationTreeData.h"
#include "ui/indesign/widgets/inTOVAObjectIconWidget.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/panels/inTOVAPublicationViewUtils.h"
#include "ui/indesign/plugin/inTOVAUIDelegateEH.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/models/dtpPublicationTreeController.h"
#include "ui/models/dtpPublicationTreeModel.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/indtpUIDBInterface.h"

using namespace host;

namespace {

constexpr uint32_t kPublicationTreeViewPlugInID = 0xa7b00;

class inTOVAUIPublicationTreeDataPersist : public CPMUnknown<IinTOVAUIPublicationTreeData> {
public:
    explicit inTOVAUIPublicationTreeDataPersist(Boss* boss) : CPMUnknown(boss) {}
    // PreDirty has to come before the change, so that the host knows of it while the old value is
    // still in place. An equal mode returns first and does not mark anything as changed.
    void setMode(int16_t mode) override
    {
        if (mode == fMode)
            return;
        PreDirty();
        fMode = mode;
    }
    int16_t getMode() const override { return fMode; }
    // Loading and saving share this method: XferInt16 moves the mode in the direction of the
    // stream. The stored format is thus this one 16-bit number, and a change here affects data
    // already stored.
    void ReadWrite(IPMStream& stream, ImplementationID) override { stream.XferInt16(fMode); }

private:
    int16_t fMode = 0;
};

CREATE_PERSIST_PMINTERFACE(inTOVAUIPublicationTreeDataPersist, inTOVAUIImpl::kPublicationTreeDataPersist);

}  // namespace

int32_t inTOVAPublicationTree::getTreeMode(const IPMUnknown* anyOnBoss)
{
    InterfacePtr<IinTOVAUIPublicationTreeData> data(anyOnBoss, IinTOVAUIPublicationTreeData::kDefaultIID);
    return data ? data->getMode() : 0;
}

// ---- hierarchy adaptor ----

NodeID_rv inTOVAPublicationTreeViewHierarchyAdaptor::GetRootNode() const
{
    dtpPublicationTreeController::instance().ensureRoot();
    return inTOVAUIIntNodeHierarchyAdaptor::GetRootNode();
}

NodeID_rv inTOVAPublicationTreeViewHierarchyAdaptor::GetNthChild(const NodeID& node, const int32_t& nth) const
{
    const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(node);
    // The bound is the shown count for this tree's mode, not the number of children in the model:
    // with 3 visible children, nth 0 to 2 pass and 3 gives the invalid node.
    if (!own || nth < 0 || static_cast<size_t>(nth) >= getNumChildren(own->getPath()))
        return kInvalidNodeID;
    return inTOVAUIIntNodeHierarchyAdaptor::GetNthChild(node, nth);
}

int32_t inTOVAPublicationTreeViewHierarchyAdaptor::GetChildIndex(const NodeID& parent, const NodeID& child) const
{
    const int32_t index = inTOVAUIIntNodeHierarchyAdaptor::GetChildIndex(parent, child);
    const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(child);
    if (index >= 0 && own && !dtpPublicationTreeModel::instance().isValid(own->getPath()))
        return 0;
    return index;
}

// The path is copied because toModelPath rewrites it in place, while the node keeps its own.
// False, for a foreign node, an unmapped path or a failed load, makes the expander handler skip
// the refresh.
bool inTOVAPublicationTreeViewHierarchyAdaptor::nodeExpanded(const NodeID& node)
{
    const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(node);
    if (!own)
        return false;
    const int32_t mode = inTOVAPublicationTree::getTreeMode(this);
    dtpIntPath path = own->getPath();
    dtpPublicationTreeController& controller = dtpPublicationTreeController::instance();
    if (!controller.toModelPath(path, mode))
        return false;
    return controller.expandNode(path, mode);
}

int32_t inTOVAPublicationTreeViewHierarchyAdaptor::getNodeType() const
{
    return static_cast<int32_t>(GetUID(this).Get());
}

size_t inTOVAPublicationTreeViewHierarchyAdaptor::getNumChildren(const dtpIntPath& shown) const
{
    const int32_t mode = inTOVAPublicationTree::getTreeMode(this);
    dtpIntPath path = shown;
    dtpPublicationTreeController& controller = dtpPublicationTreeController::instance();
    if (!controller.toModelPath(path, mode))
        return 0;
    const int32_t count = controller.getVisibleChildCount(path, mode);
    // A count below zero becomes 0 before the cast: -1 as size_t would be the largest value, and
    // GetNthChild would then let every index pass.
    return count > 0 ? static_cast<size_t>(count) : 0;
}

// ---- widget manager ----

IControlView* inTOVAPublicationTreeViewWidgetMgr::CreateWidgetForNode(const NodeID&) const
{
    auto* row = static_cast<IControlView*>(
        ViewResources::CreateWidget(GetDataBase(fBoss), {kPublicationTreeViewPlugInID, inTOVAPublicationTree::kRowRsrcID}));
    if (!row)
        logSoftwareAssert(__FILE__, __LINE__, "CreateWidgetForNode", "retval");
    return row;
}

WidgetID inTOVAPublicationTreeViewWidgetMgr::GetWidgetTypeForNode(const NodeID&) const
{
    return WidgetID(inTOVAPublicationTree::kRowWidgetType);
}

// The indent grows with the length of the node's path: a path of 3 numbers gives 10.0 * 3 = 30
// points, an empty one 0. A foreign node falls back to a single level, 10 points.
PMReal inTOVAPublicationTreeViewWidgetMgr::GetIndentForNode(const NodeID& node) const
{
    const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(node);
    if (!own) {
        logSoftwareAssert(__FILE__, __LINE__, "GetIndentForNode", "nodeID");
        return inTOVAPublicationTree::kIndentPerLevel;
    }
    return inTOVAPublicationTree::kIndentPerLevel * static_cast<double>(own->getPath().size());
}

// Fills one row: the shown path is turned into the model's, text and icon follow the node's kind,
// then the row is indented and highlighted, and the base class gets the finished row last. A
// foreign node or a missing tree controller returns false before the row is touched.
bool inTOVAPublicationTreeViewWidgetMgr::ApplyNodeIDToWidget(const NodeID& node, IControlView* widget,
                                                              int32_t message) const
{
    const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(node);
    if (!own) {
        logSoftwareAssert(__FILE__, __LINE__, "ApplyNodeIDToWidget", "nodeID");
        return false;
    }
    const int32_t mode = inTOVAPublicationTree::getTreeMode(this);
    dtpIntPath path = own->getPath();
    // Without a model path there is no value to read, so nothing is written here and the row goes
    // straight to the base class.
    if (!dtpPublicationTreeController::instance().toModelPath(path, mode))
        return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);

    dtpPublicationTreeModel& model = dtpPublicationTreeModel::instance();
    dtpPublicationNodeData& value = model.getNodeValue(path);
    const bool expandable = model.isExpandable(path, mode);
    InterfacePtr<ITreeViewController> controller(this, kTreeViewControllerIID);
    if (!controller) {
        logSoftwareAssert(__FILE__, __LINE__, "ApplyNodeIDToWidget", "treeController");
        return false;
    }

    IControlViewIPanelControlDataAdaptor rowData(widget);
    inTOVAWidget expander(kTreeNodeExpanderWidgetID);
    inTOVAObjectIconWidget icon{WidgetID(inTOVAPublicationTree::kRowIconWidgetID)};
    inTOVATextWidget text{WidgetID(inTOVAPublicationTree::kRowTextWidgetID)};
    expander.activate(rowData);
    icon.activate(rowData);
    text.activate(rowData);

    if (value.fKind == dtpPublicationNodeData::kObject || value.fKind == dtpPublicationNodeData::kPlannedPage) {
        std::wstring extra;
        // A planned page shows its plan status and has no expander; an object has one if the model
        // calls it expandable in this mode.
        if (value.fKind == dtpPublicationNodeData::kPlannedPage) {
            extra = value.getPlannedPageDetail().fPagePlan.fPlanStatus;
            expander.hide();
        } else {
            expander.setVisible(expandable);
        }
        // The parts are added in a fixed order: name Cover, ID 12 and status Open give "Cover [12]
        // - Open", or "Cover - Open" with the show-ID setting off. For an object extra stays
        // empty, so the status part is left out.
        std::wstring shown = value.fName;
        if (getTOVAAppDataHolder().fShowIDsAfterNames)
            shown += L" [" + value.fObject.fObjectID + L"]";
        if (!extra.empty())
            shown += L" - " + extra;
        text.setText(shown, false);
        icon.setIconName(value.fObject.fObjectType == L"Version" ? std::wstring(L"Version.gif") : value.fTypeName);
        icon.show();
    } else {
        // A node of another kind shows a text looked up by this key. Translate has to run before
        // the string is handed over, otherwise the key itself would appear.
        PMString notFound("0xa7b00kinTOVAUINameNotFoundKey");
        notFound.Translate();
        text.setPMString(notFound, false);
    }

    if (!widget) {
        logSoftwareAssert(__FILE__, __LINE__, "ApplyNodeIDToWidget", "pWidget");
    } else if (!text.isActive()) {
        logSoftwareAssert(__FILE__, __LINE__, "ApplyNodeIDToWidget", "pTextWidget");
    } else {
        PMRect frame = widget->GetFrame();
        const PMReal width = frame.Width();
        frame.left = GetIndentForNode(node);
        widget->SetFrame(frame, false);
        text.setRight(width);
        // Both branches are needed: a row may have shown another node before, whose highlight
        // would otherwise remain.
        if (controller->IsSelected(node))
            widget->Hilite();
        else
            widget->Unhilite();
    }
    return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);
}

namespace {

// Loads a collapsed node's children before the host expands it, so the
// rows it makes show them.
class inTOVAPublicationTreeViewNodeExpanderEH : public inTOVAUIDelegateEH {
public:
    explicit inTOVAPublicationTreeViewNodeExpanderEH(Boss* boss) : inTOVAUIDelegateEH(boss) {}
    // An expanded node goes directly to the base class, which handles the click; a collapsed one
    // has its children loaded first. A missing interface logs an assertion and returns false, and
    // the base class does not see the click.
    bool LButtonDn(IEvent* e) override
    {
        // The expander's state may come from either interface. The tri-state one is preferred, and
        // one of the two is enough.
        InterfacePtr<ITriStateControlData> state(this, kTriStateControlDataIID);
        InterfacePtr<IBooleanControlData> pressed(this, kBooleanControlDataIID);
        if (!state && !pressed) {
            logSoftwareAssert(__FILE__, __LINE__, "LButtonDn", "bcd");
            return false;
        }
        const bool expanded = state ? state->IsSelected() : pressed->IsSelected();
        if (expanded)
            return inTOVAUIDelegateEH::LButtonDn(e);
        InterfacePtr<IWidgetParent> parent(this, kWidgetParentIID);
        if (!parent) {
            logSoftwareAssert(__FILE__, __LINE__, "LButtonDn", "widgetParent");
            return false;
        }
        // The expander itself knows neither its node nor its tree, so the node data, the hierarchy
        // adaptor and the tree manager are all looked up through its parents.
        InterfacePtr<ITreeNodeData> nodeData(static_cast<ITreeNodeData*>(parent->QueryParentFor(kTreeNodeDataIID)));
        if (!nodeData) {
            logSoftwareAssert(__FILE__, __LINE__, "LButtonDn", "parentNodeData");
            return false;
        }
        const NodeID node = nodeData->GetNodeID();
        InterfacePtr<ITreeViewHierarchyAdapter> adaptor(
            static_cast<ITreeViewHierarchyAdapter*>(parent->QueryParentFor(kTreeViewHierarchyAdapterIID)));
        // nodeExpanded belongs to the project's own adaptor base, not to the host's interface,
        // hence the cast; it gives null for a foreign adaptor.
        auto* own = dynamic_cast<inTOVAUIIntNodeHierarchyAdaptor*>(adaptor.get());
        if (!own) {
            logSoftwareAssert(__FILE__, __LINE__, "LButtonDn", "hierAdaptor");
            return false;
        }
        if (own->nodeExpanded(node)) {
            InterfacePtr<ITreeViewMgr> manager(static_cast<ITreeViewMgr*>(parent->QueryParentFor(kTreeViewMgrIID)));
            if (!manager) {
                logSoftwareAssert(__FILE__, __LINE__, "LButtonDn", "treeViewMgr");
                return false;
            }
            // The host hears of the new children before the base class handles the click; in the
            // other order the node could open with its old child count. If loading fails, the
            // click is still passed on, without this step.
            manager->NodeChanged(node, false);
        }
        return inTOVAUIDelegateEH::LButtonDn(e);
    }
};

// Builds the view when the tree is shown and listens to its selection;
// the panel's observer acts on it.
class inTOVAPublicationTreeViewObserver : public CObserver {
public:
    explicit inTOVAPublicationTreeViewObserver(Boss* boss) : CObserver(boss) {}
    void AutoAttach() override
    {
        // The returned reference is not used; the call makes sure that the facade exists before
        // the connection is asked for.
        dtpUIDBFacade::instance();
        if (indtpUIDBInterface::isConnected())
            inTOVAPublicationViewUtils::createView();
        else
            dtpPublicationTreeController::instance();
        InterfacePtr<ISubject> subject(this, ISubject::kDefaultIID);
        if (!subject) {
            logSoftwareAssert(__FILE__, __LINE__, "AutoAttach", "subj");
            return;
        }
        // The check keeps a repeated AutoAttach from attaching twice. AutoDetach tests the same
        // interface ID, so attaching and detaching stay paired.
        if (!subject->IsAttached(this, kTreeViewControllerIID))
            subject->AttachObserver(this, kTreeViewControllerIID);
    }
    void AutoDetach() override
    {
        InterfacePtr<ISubject> subject(this, ISubject::kDefaultIID);
        if (!subject) {
            logSoftwareAssert(__FILE__, __LINE__, "AutoDetach", "subj");
            return;
        }
        if (subject->IsAttached(this, kTreeViewControllerIID))
            subject->DetachObserver(this, kTreeViewControllerIID);
    }
    void Update(ClassID, ISubject*, PMIID, void*) override {}
};

// The host creates these classes by implementation ID, so each needs its line here before a boss
// can carry it.
CREATE_PMINTERFACE(inTOVAPublicationTreeViewHierarchyAdaptor, inTOVAUIImpl::kPublicationTreeViewHierarchyAdaptor);
CREATE_PMINTERFACE(inTOVAPublicationTreeViewWidgetMgr, inTOVAUIImpl::kPublicationTreeViewWidgetMgr);
CREATE_PMINTERFACE(inTOVAPublicationTreeViewNodeExpanderEH, inTOVAUIImpl::kPublicationTreeViewNodeExpanderEH);
CREATE_PMINTERFACE(inTOVAPublicationTreeViewObserver, inTOVAUIImpl::kPublicationTreeViewObserver);

}  // namespace
