// A tree's rows, made, filled and indented by the tree composite on the
// tree view's boss.
#include "host/FactoryList.h"
#include "host/ui/TreeView.h"
#include "logic/core/dtpLog.h"
#include "ui/indesign/trees/IinTOVAUITreeComposite.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"

using namespace host;

namespace {

// Keeps no row data: each override fetches the composite and forwards its arguments unchanged. If
// there is none, it answers with a neutral value of its own, so the tree view still gets a result.
class inTOVAUITreeWidgetMgrBridge : public CTreeViewWidgetMgr {
public:
    explicit inTOVAUITreeWidgetMgrBridge(Boss* boss) : CTreeViewWidgetMgr(boss) {}

    IControlView* CreateWidgetForNode(const NodeID& node) const override
    {
        auto composite = query("CreateWidgetForNode");
        // The null check matters, as query logs a missing composite but still returns the empty
        // pointer.
        return composite ? composite->createWidgetForNode(node) : nullptr;
    }
    WidgetID GetWidgetTypeForNode(const NodeID& node) const override
    {
        auto composite = query("GetWidgetTypeForNode");
        return composite ? composite->getWidgetTypeForNode(node) : WidgetID();
    }
    bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t message) const override
    {
        auto composite = query("ApplyNodeIDToWidget");
        // False stands both for a missing composite and for one that reports false; the && keeps
        // the empty pointer from being used.
        return composite && composite->applyNodeIDToWidget(node, widget, message);
    }
    PMReal GetIndentForNode(const NodeID& node) const override
    {
        auto composite = query("GetIndentForNode");
        return composite ? composite->getIndentForNode(node) : 0.0;
    }

private:
    // Looks on this object's own boss, unlike the row observer, which climbs through the parents.
    // The name passed in makes the log show which override failed.
    InterfacePtr<IinTOVAUITreeComposite> query(const char* function) const
    {
        InterfacePtr<IinTOVAUITreeComposite> composite(this);
        if (!composite)
            logSoftwareAssert(__FILE__, __LINE__, function, "treeComposite");
        return composite;
    }
};

CREATE_PMINTERFACE(inTOVAUITreeWidgetMgrBridge, inTOVAUIImpl::kTreeWidgetMgrBridge);

}  // namespace
