/*
 * Drives a host tree view through interfaces fetched from its control view at the time of the
 * call, so nothing is cached and an inactive widget turns a call into a no-op. The controller
 * handles selection, the manager handles rows, expansion and scrolling, and the hierarchy adapter
 * turns child indices into nodes. The path-based reveal needs all three: it walks down from the
 * root, opens the ancestors, then scrolls and selects.
 */
#include "ui/indesign/widgets/inTOVAWidget.h"

#include "host/ui/TreeView.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"

using namespace host;

namespace {

// One of the tree view's interfaces; a missing one is logged under the
// operation's name.
template <class I>
InterfacePtr<I> part(const inTOVAWidget& widget, PMIID iid, const char* function, const char* missing)
{
    // Being inactive counts as an ordinary state and is not logged; callers just get an empty
    // pointer and must test it.
    if (!widget.isActive())
        return InterfacePtr<I>();
    InterfacePtr<I> found(widget.getControlView(), iid);
    if (!found)
        logSoftwareAssert(__FILE__, __LINE__, function, missing);
    return found;
}

InterfacePtr<ITreeViewController> controllerOf(const inTOVAWidget& w, const char* function, const char* missing = "tvc")
{
    return part<ITreeViewController>(w, kTreeViewControllerIID, function, missing);
}
InterfacePtr<ITreeViewMgr> managerOf(const inTOVAWidget& w, const char* function)
{
    return part<ITreeViewMgr>(w, kTreeViewMgrIID, function, "treeViewMgr");
}

}  // namespace

inTOVATreeViewWidget::inTOVATreeViewWidget(WidgetID widgetID)
    : inTOVAWidget(widgetID, {PMIID(), nullptr, kTreeViewControllerIID})
{
}

// Without a controller the vector keeps whatever the caller had in it, so pass an empty one if
// that must mean no selection.
void inTOVATreeViewWidget::getSelectedNodes(std::vector<NodeID>& nodes) const
{
    if (auto controller = controllerOf(*this, "getSelectedNodes"))
        controller->GetSelectedItems(nodes);
}

void inTOVATreeViewWidget::deselectAll(bool notify)
{
    if (auto controller = controllerOf(*this, "deselectAll"))
        controller->DeselectAll(notify, true);
}

void inTOVATreeViewWidget::emptyTree()
{
    if (auto manager = managerOf(*this, "emptyTree"))
        manager->ClearTree(true);
}

void inTOVATreeViewWidget::changeRoot(bool newRoot)
{
    if (auto manager = managerOf(*this, "changeRoot"))
        manager->ChangeRoot(newRoot);
}

void inTOVATreeViewWidget::fullyExpandTree()
{
    auto manager = managerOf(*this, "fullyExpandTree");
    if (!manager)
        return;
    // The root is changed before the adapter is asked for it. If the adapter is missing, the root
    // has still been changed but nothing is expanded.
    manager->ChangeRoot(true);
    auto adapter = part<ITreeViewHierarchyAdapter>(*this, kTreeViewHierarchyAdapterIID, "fullyExpandTree", "tvha");
    if (adapter)
        manager->ExpandNode(adapter->GetRootNode(), true);
}

void inTOVATreeViewWidget::showNode(const NodeID& node)
{
    if (auto manager = managerOf(*this, "showNode"))
        manager->ScrollToNode(node, 2);
}

void inTOVATreeViewWidget::refreshNode(const NodeID& node)
{
    if (auto manager = managerOf(*this, "refreshNode"))
        manager->RefreshNode(node, true);
}

// For the path {2, 0, 3} the loop opens child 2 of the root and then child 0 of that; child 3 is
// looked up after the loop and is revealed but not expanded itself.
void inTOVATreeViewWidget::showObject(const dtpIntPath& path, bool notify, bool select)
{
    if (path.empty())
        return;
    auto controller = controllerOf(*this, "showObject", "treeViewController");
    if (!controller)
        return;
    auto manager = part<ITreeViewMgr>(*this, kTreeViewMgrIID, "showObject", "treeViewMgr");
    auto adapter = part<ITreeViewHierarchyAdapter>(*this, kTreeViewHierarchyAdapterIID, "showObject", "hierAdaptor");
    if (!manager || !adapter)
        return;
    NodeID node = adapter->GetRootNode();
    if (!node.IsValid()) {
        logSoftwareAssert(__FILE__, __LINE__, "showObject", "(theNode != 0)");
        return;
    }
    // Written as level + 1 to stop before the last index; a path of one index skips the loop.
    for (size_t level = 0; level + 1 < path.size(); ++level) {
        NodeID child = adapter->GetNthChild(node, path[level]);
        if (!child.IsValid()) {
            logSoftwareAssert(__FILE__, __LINE__, "showObject", "(theChild != 0)");
            return;
        }
        // A node of a foreign type has no index path to go on from, so the walk stops here.
        // Ancestors opened so far stay open.
        if (!inTOVAUIIntNodeID::get(child)) {
            logSoftwareAssert(__FILE__, __LINE__, "showObject", "(childNode != 0)");
            return;
        }
        if (!manager->IsNodeExpanded(child))
            manager->ExpandNode(child, false);
        node = std::move(child);
    }
    node = adapter->GetNthChild(node, path.back());
    if (!node.IsValid()) {
        logSoftwareAssert(__FILE__, __LINE__, "showObject", "(theNode != 0)");
        return;
    }
    // The query hands over a reference, which the InterfacePtr releases. A node that already has a
    // row widget does not cause a scroll.
    InterfacePtr<IControlView> row(manager->QueryWidgetFromNode(node));
    if (!row)
        manager->ScrollToNode(node, 2);
    // If the node is already selected, the selection stays as it is, including other selected
    // nodes. Otherwise the old selection is cleared silently, so that only the Select call can
    // notify.
    if (select && !controller->IsSelected(node)) {
        controller->DeselectAll(false, true);
        controller->Select(node, notify, true);
    }
}
