// Dragging server objects, attributes and assets from a structure tree: one
// placement request in the drag's 'TOVA' handler, with the current version,
// the application's placement options, the asset options and one item per
// selected node, parents before their children.
#include "host/FactoryList.h"
#include "host/ui/DragDrop.h"
#include "host/ui/TreeView.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/indesign/data/IinTOVAPlaceData.h"
#include "logic/place/dtpPlaceData.h"
#include "ui/indesign/panels/IinTOVAAssetOptions.h"
#include "ui/indesign/trees/IinTOVAUIStructureTreeOptions.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/trees/inTOVAStructureTreeView.h"
#include "ui/indesign/trees/inTOVAUIDragSupport.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"
#include "ui/models/dtpTreeController.h"
#include "ui/models/dtpTreeModel.h"
#include "ui/models/dtpUIDBFacade.h"


using namespace host;

namespace {

// The tree's drag source. WillDrag decides from the options and the selection whether a drag may
// start; DoAddDragContent then has fill write the placement record into the drag's data handler.
// It keeps no state of its own: controller, options and panel are looked up again on each call.
class inTOVATreeViewDragDropSource : public CDragDropSource {
public:
    explicit inTOVATreeViewDragDropSource(Boss* boss) : CDragDropSource(boss) {}

    bool WillDrag(IEvent*) const override
    {
        InterfacePtr<ITreeViewController> controller(inTOVAUIDragSupport::queryTreeController(this));
        if (!controller) {
            logSoftwareAssert(DTP_POS, "treeController");
            return false;
        }
        // The options are queried from the same object that carries the controller, so they belong
        // to the tree being dragged from.
        InterfacePtr<IinTOVAUIStructureTreeOptions> options(controller.get(),
                                                            IinTOVAUIStructureTreeOptions::kDefaultIID);
        if (!options) {
            logSoftwareAssert(DTP_POS, "treeData");
            return false;
        }
        if (!options->isDragEnabled())
            return false;
        // Outside the copy product the selection is not examined at all. Inside it, one unsuitable
        // node refuses the whole drag: two attributes and one object selected together give false.
        if (!inTOVAUIUtils::isInCopyProduct())
            return true;
        // Objects cannot be placed there; their attributes, assets and tables can.
        NodeIDList nodes;
        controller->GetSelectedItems(nodes);
        dtpTreeModel& model = dtpTreeModel::instance();
        for (const NodeID& node : nodes) {
            const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(node);
            if (!own) {
                logSoftwareAssert(DTP_POS, "nodeID");
                return false;
            }
            // A path the model no longer holds refuses the drag as well, and testing it first
            // keeps getNodeValue away from such a path.
            if (!model.isValid(own->getPath()) || model.getNodeValue(own->getPath()).fKind == dtpTreeNodeData::kObject)
                return false;
        }
        return true;
    }

    // The shared helper supplies the handler and the nodes. The lambda has no use for the
    // controller argument, and fill's result goes back to the helper.
    bool DoAddDragContent(IDragDropController* dragController) override
    {
        return inTOVAUIDragSupport::addDragContent(
            this, dragController, inTOVAStructureTree::kDragFlavor,
            [this](IDataExchangeHandler& handler, ITreeViewController&, const NodeIDList& nodes) {
                return fill(handler, nodes);
            });
    }

private:
    // Resolves all the interfaces it needs before touching the record, so a missing panel or
    // widget leaves the record as it was. A foreign node is noticed later, in the loop, when the
    // general settings and perhaps some items are already written; false then tells the caller
    // that the content is incomplete.
    bool fill(IDataExchangeHandler& handler, const NodeIDList& nodes)
    {
        // getRootPanelControlData hands over a reference, and this pointer takes charge of
        // releasing it.
        InterfacePtr<IPanelControlData> root(getRootPanelControlData());
        if (!root) {
            logSoftwareAssert(DTP_POS, "rootPanel");
            return false;
        }
        // The search starts at the topmost panel because the asset options are not looked for
        // below the tree itself.
        IControlView* widget = root->FindWidget(WidgetID(inTOVAStructureTree::kAssetOptionsWidget), 9999);
        if (!widget) {
            logSoftwareAssert(DTP_POS, "assetOptionsWidget");
            return false;
        }
        InterfacePtr<IinTOVAAssetOptions> assetOptions(widget, IinTOVAAssetOptions::kDefaultIID);
        if (!assetOptions) {
            logSoftwareAssert(DTP_POS, "assetOptions");
            return false;
        }
        InterfacePtr<IinTOVAPlaceData> data(&handler, IinTOVAPlaceData::kDefaultIID);
        if (!data) {
            logSoftwareAssert(DTP_POS, "inTOVAPlaceData");
            return false;
        }
        // Bound by reference, so the assignments below go straight into the data held by the
        // drag's handler; a copy would lose them.
        dtpPlaceData& record = data->getPlaceData();
        dtpUIDBFacade::instance().setPlaceDataVersion(record);
        // The size settings come from the panel's asset options, while the template, placement and
        // copy settings below come from the application data.
        record.fAssetSizeOption = assetOptions->getSizeOption();
        record.fAssetSizeValue = assetOptions->getSizeValue();
        const dtpTOVAAppDataHolder& appData = getTOVAAppDataHolder();
        record.fMountSource = appData.fTemplateName;
        record.fMountType = 1;
        record.setPlaceOptions(appData.fSnapToColumn, appData.fPlaceInGalley, appData.fUseFreeSpace,
                               appData.fMultiPlaceGap);
        record.fDragCopyMode = appData.fDragCopyMode;
        // Items are added in the order of the node list, all into the one record, so a drag of
        // three nodes still makes a single request.
        for (const NodeID& node : nodes) {
            const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(node);
            if (!own) {
                logSoftwareAssert(DTP_POS, "nodeID");
                return false;
            }
            dtpTreeController::instance().fillPlaceData(record, own->getPath());
        }
        return true;
    }

    // The topmost panel above the tree; a reference the caller releases.
    IPanelControlData* getRootPanelControlData() const
    {
        // Starts with the panel data on this object, if it has any, so there is a result even when
        // no view above offers one.
        InterfacePtr<IPanelControlData> found(this, kPanelControlDataIID);
        InterfacePtr<IWidgetParent> parent(this, kWidgetParentIID);
        IControlView* above = parent ? parent->GetParent() : nullptr;
        // Climbs to the last parent. Each view with panel data replaces the earlier find, and
        // views without it are stepped over: with a group lacking it inside a panel that has it,
        // the panel is the answer. Stopping at the first find would give the nearest panel instead
        // of the topmost.
        while (above) {
            InterfacePtr<IPanelControlData> panel(above, kPanelControlDataIID);
            if (panel)
                found = panel;
            InterfacePtr<IWidgetParent> next(above, kWidgetParentIID);
            above = next ? next->GetParent() : nullptr;
        }
        if (!found)
            logSoftwareAssert(DTP_POS, "rv");
        // Gives the reference to the caller; without forget() the smart pointer would release it
        // on return. The result is null when nothing was found.
        return found.forget();
    }
};

CREATE_PMINTERFACE(inTOVATreeViewDragDropSource, inTOVAUIImpl::kTreeViewDragDropSource);

}  // namespace
