/*
 * Turns a tree's selection into model paths and reveals an object by walking the host tree from
 * its root, matching one chain entry per level. Host nodes and model meet in the path that
 * inTOVAUIIntNodeID carries: both directions check it with isValid before using it. showNodes
 * reduces its records to object references and leaves the walk to showObject. The wrapper has to
 * be activated first, since showObject returns silently on an inactive one.
 */
#include "ui/indesign/trees/inTOVAStructureTreeWidget.h"

#include "host/ui/TreeView.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/data/dtpObjectDetail.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/models/dtpTreeController.h"
#include "ui/models/dtpTreeModel.h"

using namespace host;

std::vector<dtpIntPath> inTOVAStructureTreeWidget::getSelectedNodes() const
{
    std::vector<NodeID> nodes;
    inTOVATreeViewWidget::getSelectedNodes(nodes);
    std::vector<dtpIntPath> paths;
    const dtpTreeModel& model = dtpTreeModel::instance();
    for (const NodeID& node : nodes) {
        // A null here marks a node of another type. The paths collected so far are dropped too, so
        // callers get an empty selection rather than part of one.
        const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(node);
        if (!own) {
            logSoftwareAssert(DTP_POS, "nodeID");
            return {};
        }
        // Paths the model has dropped are skipped, so the result can be shorter than the
        // selection, but what it holds can be passed to getNodeValue.
        if (model.isValid(own->getPath()))
            paths.push_back(own->getPath());
    }
    return paths;
}

void inTOVAStructureTreeWidget::showObject(const std::vector<dtpTOVAObjectRef>& chain)
{
    if (chain.empty() || !isActive())
        return;
    InterfacePtr<ITreeViewMgr> manager(getControlView(), kTreeViewMgrIID);
    if (!manager) {
        logSoftwareAssert(DTP_POS, "treeViewMgr");
        return;
    }
    InterfacePtr<ITreeViewController> controller(getControlView(), kTreeViewControllerIID);
    if (!controller) {
        logSoftwareAssert(DTP_POS, "treeViewController");
        return;
    }
    InterfacePtr<ITreeViewHierarchyAdapter> adaptor(controller.get(), kTreeViewHierarchyAdapterIID);
    if (!adaptor) {
        logSoftwareAssert(DTP_POS, "hierAdaptor");
        return;
    }
    // Names the chain's last object, the one asked for, even when the walk stops at a higher
    // level.
    const auto fail = [&chain] {
        alertWithTextByKind(DTP_POS, "0xa7b00kUnableToShowObjectKey", chain.back().fObjectID, 3);
    };
    dtpTreeModel& model = dtpTreeModel::instance();
    NodeID current = adaptor->GetRootNode();
    // On entry to pass i, current is the node matched for chain[i - 1], or the root when i is 0.
    // For a chain A, B, C the first pass expands A, the second looks among A's children and
    // expands B, and the third scrolls to C and selects it.
    for (size_t i = 0; i < chain.size(); ++i) {
        const int32_t count = adaptor->GetNumChildren(current);
        if (count < 1) {
            fail();
            return;
        }
        bool found = false;
        for (int32_t j = 0; j < count && !found; ++j) {
            NodeID child = adaptor->GetNthChild(current, j);
            const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(child);
            // The order of the tests matters: getNodeValue is reached only for a path the model
            // still holds.
            if (!own || !model.isValid(own->getPath()) || !(model.getNodeValue(own->getPath()).fObject == chain[i]))
                continue;
            if (i + 1 == chain.size()) {
                manager->ScrollToNode(child, 2);
                // A target that is already selected is left alone, together with anything selected
                // beside it.
                if (!controller->IsSelected(child)) {
                    controller->DeselectAll();
                    controller->Select(child);
                }
            } else {
                // The model node is expanded before the host's, and both before the next pass asks
                // for this node's child count; with no children there, the walk would end in
                // fail().
                dtpTreeController::instance().expandNode(own->getPath());
                if (!manager->IsNodeExpanded(child))
                    manager->ExpandNode(child, false);
                manager->NodeChanged(child, false);
            }
            // own was obtained from child, so the move has to stay after its last use.
            current = std::move(child);
            found = true;
        }
        if (!found) {
            fail();
            return;
        }
    }
}

void inTOVAStructureTreeWidget::showNodes(const std::vector<dtpObjectDetail>& path)
{
    std::vector<dtpTOVAObjectRef> chain;
    chain.reserve(path.size());
    for (const dtpObjectDetail& detail : path)
        chain.push_back(detail.fObjectRef);
    showObject(chain);
}
