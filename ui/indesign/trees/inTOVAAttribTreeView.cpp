// The host side of an attribute tree view: the filtered tree's shape, the
// rows with icon, expander, name and check box, the row observer that turns
// a click into check marks, and the drag source that puts the selected
// attributes into a placement request. The tree's options say which of
// these a view uses.
#include "host/FactoryList.h"
#include "host/Subject.h"
#include "host/ui/Dialogs.h"
#include "host/ui/DragDrop.h"
#include "host/ui/Drawing.h"
#include "host/ui/Resources.h"
#include "host/ui/TreeView.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "logic/indesign/data/IinTOVAPlaceData.h"
#include "logic/place/dtpPlaceData.h"
#include "ui/indesign/trees/IinTOVAUIAttribTreeData.h"
#include "ui/indesign/trees/inTOVAAttribTreeView.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/trees/inTOVAUIDragSupport.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/trees/inTOVAUIRowWidgetMgr.h"
#include "ui/indesign/trees/inTOVAUIIntNodeHierarchyAdaptor.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/indesign/trees/inTOVAUIRowIcons.h"
#include "ui/indesign/widgets/inTOVAWidget.h"
#include "ui/models/dtpAttrTreeController.h"
#include "ui/models/dtpAttrTreeFilter.h"
#include "ui/models/dtpAttrTreeModel.h"
#include "ui/models/dtpUIHooks.h"


using namespace host;
using namespace inTOVAAttribTree;

namespace {

// The filter of a tree with its table attribute group option; without the
// options the option is off.
dtpAttrTreeFilter filterOf(const IPMUnknown* boss, const char* function)
{
    bool tableGroups = false;
    // The options sit on the same boss as the object passed in, so this works only for interfaces
    // of the tree widget itself, not for those of a row.
    InterfacePtr<IinTOVAUIAttribTreeData> data(boss, IinTOVAUIAttribTreeData::kDefaultIID);
    if (data)
        tableGroups = data->isTableAttributeGroupShown();
    else
        logSoftwareAssert(__FILE__, __LINE__, function, "treeData");
    // The filter is built anew at each call and kept nowhere, so a changed option takes effect the
    // next time the tree asks.
    dtpAttrTreeFilter filter;
    filter.initOptions(tableGroups, false);
    return filter;
}

// For callers that already know the option: the row manager has just read it, check box clicks
// imply true and drags imply false. It must match the option the rows were built with, or a path
// would map to a different node.
dtpAttrTreeFilter fixedFilter(bool tableGroups)
{
    dtpAttrTreeFilter filter;
    filter.initOptions(tableGroups, false);
    return filter;
}

// The update dialog recounts its checked attributes after the tree changed.
// Expanding a node elsewhere (the template panel's tree) is no fault, so only
// a check box click reports a tree outside that dialog.
void tellUpdateDialog(const IPMUnknown* widget, const char* function, bool reportOutside)
{
    InterfacePtr<IWidgetParent> parent(widget, kWidgetParentIID);
    if (!parent) {
        logSoftwareAssert(__FILE__, __LINE__, function, "widgetParent");
        return;
    }
    // The search goes up through the widget's parents and returns a counted reference, which the
    // smart pointer takes over and releases.
    InterfacePtr<IDialogController> controller(
        static_cast<IDialogController*>(parent->QueryParentFor(kDialogControllerIID)));
    InterfacePtr<IDialog> dialog(controller.get(), kDialogIID);
    // A tree in a panel has no dialog controller above it, and a tree in another dialog fails the
    // resource test. Both end here without a recount.
    if (!controller || !dialog || dialog->GetRsrcID() != kUpdateDialogRsrc) {
        if (reportOutside)
            logSoftwareAssert(__FILE__, __LINE__, function, "dialogController");
        return;
    }
    dtpUIHooks::current().updateSelectedCount();
}

// Answers the tree's shape from the shared attribute model. Node IDs carry paths of the filtered
// tree; the model and its controller need real keys, so the filter stands between the two.
class inTOVAAttribTreeHierarchyAdaptor : public inTOVAUIIntNodeHierarchyAdaptor {
public:
    using inTOVAUIIntNodeHierarchyAdaptor::inTOVAUIIntNodeHierarchyAdaptor;

    NodeID_rv GetRootNode() const override
    {
        // The controller is asked before the base class makes the root node; the path it returns
        // is not used here.
        dtpAttrTreeController::instance().getRootPath();
        return inTOVAUIIntNodeHierarchyAdaptor::GetRootNode();
    }
    int32_t getNodeType() const override { return kTreeType; }
    size_t getNumChildren(const dtpIntPath& path) const override
    {
        const dtpAttrTreeFilter filter = filterOf(this, "getFilter");
        // A path can have left the filtered tree while the view still holds its node; it then
        // counts as having no children.
        if (!filter.isValid(path))
            return 0;
        const int32_t count = filter.getNode(path).fChildCount;
        // The count is signed and the result is not: a count of -1 cast directly would become an
        // enormous number of children, so anything below one gives 0.
        return count > 0 ? static_cast<size_t>(count) : 0;
    }
    bool nodeExpanded(const NodeID& node) override
    {
        const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(node);
        if (!own)
            return false;
        // The wait cursor lasts until the function returns and so covers both the building of the
        // children and the recount.
        AcquireWaitCursor wait;
        const dtpIntPath real = filterOf(this, "getFilter").getRealKey(own->getPath());
        const bool built = dtpAttrTreeController::instance().expandNode(real);
        // New children can bring check marks with them, so the count is refreshed only when
        // something was built. This tree may well stand outside the update dialog, hence false for
        // the report.
        if (built)
            tellUpdateDialog(this, "nodeExpanded", false);
        return built;
    }
};

// Fills the rows of the tree. Each row is written from the model's node and the tree's options,
// not from what the row showed before.
class inTOVAAttribTreeViewWidgetMgr : public inTOVAUIRowWidgetMgr {
public:
    explicit inTOVAAttribTreeViewWidgetMgr(Boss* boss) : inTOVAUIRowWidgetMgr(boss, inTOVAAttribTree::kRowRsrc, inTOVAAttribTree::kRowWidgetType) {}

    bool ApplyNodeIDToWidget(const NodeID& node, IControlView* row, int32_t message) const override
    {
        const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(node);
        if (!own) {
            logSoftwareAssert(DTP_POS, "nodeID");
            return false;
        }
        InterfacePtr<IinTOVAUIAttribTreeData> data(this, IinTOVAUIAttribTreeData::kDefaultIID);
        if (!data) {
            logSoftwareAssert(DTP_POS, "treeData");
            return false;
        }
        InterfacePtr<ITreeViewController> controller(this, kTreeViewControllerIID);
        if (!controller) {
            logSoftwareAssert(DTP_POS, "treeController");
            return false;
        }
        const dtpIntPath real = fixedFilter(data->isTableAttributeGroupShown()).getRealKey(own->getPath());
        dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
        // A path the model does not hold leaves the row's own widgets alone, but the base class is
        // still called and its answer returned.
        if (model.holds(real))
            fill(node, real, row, *data);
        const bool filled = inTOVAUIRowWidgetMgr::ApplyNodeIDToWidget(node, row, message);
        // A group's children are built when it is opened: the expander
        // follows the tree's rule, not the children built so far.
        if (model.holds(real)) {
            // fill has set the expander already, but the base class call in between may have
            // changed it. This block therefore has to stay behind that call.
            IControlViewIPanelControlDataAdaptor adaptor(row);
            inTOVAWidget expander(kTreeNodeExpanderWidgetID);
            expander.activate(adaptor);
            expander.setVisible(dtpAttrTreeController::instance().canExpand(real, data->isDragEnabled()));
        }
        return filled;
    }

private:
    void fill(const NodeID& node, const dtpIntPath& real, IControlView* row, const IinTOVAUIAttribTreeData& data) const
    {
        IControlViewIPanelControlDataAdaptor adaptor(row);
        inTOVAWidget expander(kTreeNodeExpanderWidgetID);
        inTOVAWidget icon{WidgetID(inTOVAAttribTree::kRowIconWidget)};
        inTOVACheckBoxWidget check{WidgetID(kRowCheckWidget)};
        inTOVATextWidget name{WidgetID(inTOVAAttribTree::kRowNameWidget)};
        // Each wrapper knows only a widget ID until it is activated on this row, so activation has
        // to come before any reading or setting.
        expander.activate(adaptor);
        icon.activate(adaptor);
        check.activate(adaptor);
        name.activate(adaptor);

        dtpAttrTreeController& controller = dtpAttrTreeController::instance();
        inTOVAUIRowIcons::setIconName(icon.getControlView(), controller.getIconName(real));
        expander.setVisible(controller.canExpand(real, data.isDragEnabled()));
        const dtpAttrTreeNode value = dtpAttrTreeModel::instance().getNode(real);
        if (data.isCheckBoxesShown()) {
            check.show();
            // The check box counts in its own way: 1 for partly checked, 2 for checked and 0 for
            // any other state, so the model's constants cannot be passed straight through.
            const int32_t shown = value.fCheckState == dtpAttrTreeModel::kPartlyChecked ? 1
                                  : value.fCheckState == dtpAttrTreeModel::kChecked   ? 2
                                                                                      : 0;
            check.setState(shown, false);
            check.setEnabled(value.fEnabled);
        } else {
            // Both branches set the visibility, so a row comes out right whichever way it was
            // left. The row observer relies on this as well, since it ignores a hidden check box.
            check.hide();
        }
        name.setText(dtpAttrTreeModel::getDisplayName(value), false);
        // The widgets are placed from left to right, each starting at the right edge of the one
        // before, so the order is fixed. With an indent of 20 and the resource's 16 wide expander
        // and icon, the icon starts at 36 and the name at 52.
        expander.moveToLeft(GetIndentForNode(node));
        if (expander.isActive())
            icon.moveToLeft(expander.getRight());
        if (icon.isActive())
            name.setLeft(icon.getRight());
    }
};

// Sits on each row and turns a click on its check box into a mark in the shared model, then has
// the tree redrawn from there. The row itself keeps no check state beyond the widget's.
class inTOVAAttribTreeViewObserver : public CObserver {
public:
    explicit inTOVAAttribTreeViewObserver(Boss* boss) : CObserver(boss), fCheck(WidgetID(kRowCheckWidget)) {}

    void AutoAttach() override
    {
        TreeViewNodeObserverIPanelControlDataAdaptor adaptor(this);
        // Attaching also activates the member, and it stays active until AutoDetach; Update reads
        // visibility and state through it without a new adaptor.
        fCheck.attachObserver(adaptor, kTriStateControlDataIID);
    }
    void AutoDetach() override
    {
        // A detach can arrive for a row whose check box was never attached, in which case there is
        // nothing to undo.
        if (!fCheck.isActive())
            return;
        TreeViewNodeObserverIPanelControlDataAdaptor adaptor(this);
        fCheck.detach(adaptor);
    }

    void Update(ClassID, ISubject* subject, PMIID, void*) override
    {
        if (!fCheck.isVisible())
            return;
        InterfacePtr<IControlView> view(subject, kControlViewIID);
        if (!view) {
            logSoftwareAssert(DTP_POS, "controlView");
            return;
        }
        if (view->GetWidgetID() != WidgetID(kRowCheckWidget))
            return;
        const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::ofRow(this, DTP_POS);
        if (!own)
            return;
        // Only trees with check boxes get this far, and those show the table attribute groups, so
        // the filter is fixed to true. The mark is set first: if a lookup below fails, the model
        // is already right and only the display lags behind.
        dtpAttrTreeController::instance().setChecked(fixedFilter(true).getRealKey(own->getPath()), fCheck.isChecked());
        InterfacePtr<IWidgetParent> parent(this, kWidgetParentIID);
        if (!parent) {
            logSoftwareAssert(DTP_POS, "widgetParent");
            return;
        }
        // The manager belongs to the tree widget above the row, so it is found through the
        // parents; the hierarchy adapter then comes from the same boss.
        InterfacePtr<ITreeViewMgr> manager(static_cast<ITreeViewMgr*>(parent->QueryParentFor(kTreeViewMgrIID)));
        if (!manager) {
            logSoftwareAssert(DTP_POS, "treeViewMgr");
            return;
        }
        InterfacePtr<ITreeViewHierarchyAdapter> adapter(manager.get(), kTreeViewHierarchyAdapterIID);
        if (!adapter) {
            logSoftwareAssert(DTP_POS, "tvha");
            return;
        }
        // Since nodes can be partly checked, one click may alter rows above or below the clicked
        // one. The refresh therefore starts at the root and not at this row.
        manager->RefreshNode(adapter->GetRootNode(), true);
        // Comes last so that the recount sees the new mark. Check boxes are meant for the update
        // dialog's tree, so a click anywhere else is reported.
        tellUpdateDialog(this, "Update", true);
    }

private:
    inTOVACheckBoxWidget fCheck;
};

class inTOVAAttribTreeViewDragDropSource : public CDragDropSource {
public:
    explicit inTOVAAttribTreeViewDragDropSource(Boss* boss) : CDragDropSource(boss) {}

    // Decides whether a drag may start, before any content is made. The tree's option must allow
    // it and every selected node must be draggable; a single one that is not refuses the whole
    // selection.
    bool WillDrag(IEvent*) const override
    {
        InterfacePtr<ITreeViewController> controller(inTOVAUIDragSupport::queryTreeController(this));
        if (!controller) {
            logSoftwareAssert(DTP_POS, "treeController");
            return false;
        }
        InterfacePtr<IinTOVAUIAttribTreeData> data(controller.get(), IinTOVAUIAttribTreeData::kDefaultIID);
        if (!data) {
            logSoftwareAssert(DTP_POS, "treeData");
            return false;
        }
        if (!data->isDragEnabled())
            return false;
        NodeIDList nodes;
        controller->GetSelectedItems(nodes);
        // A tree that drags does not show the table attribute groups, so the filter is fixed to
        // false here and in fill. Both must agree, or the nodes tested would not be the ones
        // placed.
        const dtpAttrTreeFilter filter = fixedFilter(false);
        for (const NodeID& node : nodes) {
            const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(node);
            if (!own) {
                logSoftwareAssert(DTP_POS, "nodeID");
                return false;
            }
            if (!filter.canDrag(own->getPath()))
                return false;
        }
        return true;
    }

    // The shared helper supplies the exchange handler, the tree's controller and the selected
    // nodes; only the filling of the placement request is particular to this tree.
    bool DoAddDragContent(IDragDropController* dragController) override
    {
        return inTOVAUIDragSupport::addDragContent(
            this, dragController, inTOVAAttribTree::kDragFlavor, [](IDataExchangeHandler& handler, ITreeViewController& tree, const NodeIDList& nodes) {
                return fill(handler, tree, nodes);
            });
    }

private:
    static bool fill(IDataExchangeHandler& handler, const ITreeViewController& controller, const NodeIDList& nodes)
    {
        InterfacePtr<IinTOVAPlaceData> destination(&handler, IinTOVAPlaceData::kDefaultIID);
        if (!destination) {
            logSoftwareAssert(DTP_POS, "inTOVAPlaceData");
            return false;
        }
        // The tree widget carries a placement record of its own, which is the starting point for
        // each drag. It is only read here, so one drag leaves nothing behind for the next.
        InterfacePtr<IinTOVAPlaceData> source(&controller, IinTOVAPlaceData::kDefaultIID);
        if (!source) {
            logSoftwareAssert(DTP_POS, "srcData");
            return false;
        }
        // This is a reference to the handler's own record, so everything below is written straight
        // into the drag's data and needs no storing at the end.
        dtpPlaceData& record = destination->getPlaceData();
        record = source->getPlaceData();
        // The context ID is read from the source and not from the record being reset, so the reset
        // cannot change its own argument. The copy has to come first, or it would undo the reset.
        record.resetForContext(source->getPlaceData().fContextID);
        record.fVersion = dtpVersionDetail();
        const dtpAttrTreeFilter filter = fixedFilter(false);
        for (const NodeID& node : nodes) {
            const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(node);
            if (!own) {
                logSoftwareAssert(DTP_POS, "nodeID");
                return false;
            }
            // Each selected node adds to the same record, in the order of the selection list. The
            // filter turns the row's path into the model's key first, and the object reference is
            // left empty.
            dtpAttrTreeController::instance().fillPlaceData(record, filter.getRealKey(own->getPath()),
                                                            dtpTOVAObjectRef());
        }
        return true;
    }
};

// Ties the classes to the implementation IDs that the boss registrations name. The adaptor, the
// row manager and the drag source belong to the tree's boss, the observer to the row's, which is
// why the observer has to search its parents for the tree.
CREATE_PMINTERFACE(inTOVAAttribTreeHierarchyAdaptor, inTOVAUIImpl::kAttribTreeHierarchyAdaptor);
CREATE_PMINTERFACE(inTOVAAttribTreeViewWidgetMgr, inTOVAUIImpl::kAttribTreeViewWidgetMgr);
CREATE_PMINTERFACE(inTOVAAttribTreeViewObserver, inTOVAUIImpl::kAttribTreeViewObserver);
CREATE_PMINTERFACE(inTOVAAttribTreeViewDragDropSource, inTOVAUIImpl::kAttribTreeViewDragDropSource);

}  // namespace
