/*
 * Turns nodes and row observers into row indices, finds widgets inside a row, and supplies the
 * shared child count and row creation for flat lists. Paths carry the meaning: an empty one is the
 * root, and one index is a row.
 */
#include "ui/indesign/dialogs/inTOVAUIDialogRows.h"

#include "host/ui/Resources.h"
#include "logic/core/dtpLog.h"
#include "ui/indesign/dialogs/inTOVAUIDialogSupport.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"

int32_t inTOVAUIDialogRows::rowIndex(const host::NodeID& node, const char* function) {
    const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(node);
    if (!own) {
        logSoftwareAssert(__FILE__, __LINE__, function, "nodeID");
        return kForeignNode;
    }
    // Path {4} gives 4, while {} and {4, 2} give -1.
    return own->getPath().size() == 1 ? own->getPath()[0] : -1;
}

int32_t inTOVAUIDialogRows::observedRowIndex(const host::IPMUnknown* rowObserver, const char* function) {
    const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::ofRow(rowObserver, __FILE__, __LINE__, function);
    // Deeper paths count here too: {4, 2} gives 4, where rowIndex gives -1.
    return !own || own->getPath().empty() ? -1 : own->getPath()[0];
}

host::IControlView* inTOVAUIDialogRows::rowChild(host::IControlView* row, uint32_t widgetID) {
    host::InterfacePtr<host::IPanelControlData> children(row, host::kPanelControlDataIID);
    return children ? children->FindWidget(host::WidgetID(widgetID)) : nullptr;
}

size_t inTOVAUIFlatListAdaptor::getNumChildren(const dtpIntPath& path) const {
    return path.empty() ? getRowCount() : 0;
}

host::IControlView* inTOVAUIFlatRowWidgetMgr::CreateWidgetForNode(const host::NodeID&) const {
    // Passes no database, and the node plays no part: all rows come from fRowRsrc.
    return static_cast<host::IControlView*>(
        host::ViewResources::CreateWidget(nullptr, {inTOVAUIDialogSupport::kPlugInID, fRowRsrc}));
}
