// The shape of a dialog's flat list: the root and one row per controller
// row, rows without children.
#include "host/FactoryList.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/trees/inTOVAUIIntNodeHierarchyAdaptor.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/indesign/dialogs/inTOVAUIListTreeDialogController.h"

using namespace host;

namespace {

// Gives a dialog's tree view its shape by asking the list tree controller above it for the row
// resource and the row count. Both tree queries go through findController, which climbs the widget
// parents anew each time, so no controller pointer or count is kept between calls. When no such
// controller is found, the failure is logged and the tree gets a default node or no children.
class inTOVAUIDialogListTreeViewHierarchyAdaptor : public inTOVAUIIntNodeHierarchyAdaptor {
public:
    using inTOVAUIIntNodeHierarchyAdaptor::inTOVAUIIntNodeHierarchyAdaptor;

    NodeID_rv GetRootNode() const override
    {
        InterfacePtr<IDialogController> controller;
        const inTOVAUIListTreeDialogController* list = findController(controller);
        if (!list) {
            logSoftwareAssert(__FILE__, __LINE__, "GetRootNode", "dlgController");
            return NodeID();
        }
        // The empty path marks the root; getNumChildren tests for that same empty path.
        return inTOVAUIIntNodeID::create(list->getRowWidgetRsrcID(), dtpIntPath());
    }
    int32_t getNodeType() const override { return 3160; }
    size_t getNumChildren(const dtpIntPath& path) const override
    {
        InterfacePtr<IDialogController> controller;
        const inTOVAUIListTreeDialogController* list = findController(controller);
        if (!list) {
            logSoftwareAssert(__FILE__, __LINE__, "getNumChildren", "dlgController");
            return 0;
        }
        // With three rows, the empty path gives 3 and a row's path such as {0} gives 0, which ends
        // the tree there.
        return path.empty() ? list->getNumRows() : 0;
    }

private:
    // The nearest list tree controller above the tree; controllers of
    // other kinds on the way are passed over. `holder` keeps it alive.
    const inTOVAUIListTreeDialogController* findController(InterfacePtr<IDialogController>& holder) const
    {
        InterfacePtr<IWidgetParent> parent(this, kWidgetParentIID);
        while (parent) {
            holder.reset(static_cast<IDialogController*>(parent->QueryParentFor(kDialogControllerIID)));
            if (!holder)
                return nullptr;
            if (const auto* list = dynamic_cast<const inTOVAUIListTreeDialogController*>(holder.get()))
                return list;
            // Restarts the climb from the controller just passed over; without this step the loop
            // would find the same one again.
            parent = InterfacePtr<IWidgetParent>(holder.get(), kWidgetParentIID);
        }
        return nullptr;
    }
};

CREATE_PMINTERFACE(inTOVAUIDialogListTreeViewHierarchyAdaptor, inTOVAUIImpl::kDialogListTreeViewHierarchyAdaptor);

}  // namespace
