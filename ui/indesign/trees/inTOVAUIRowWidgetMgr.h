// The base of the trees' widget managers whose rows come from one view
// resource of the plug-in and are indented 10 per level below the root.
#pragma once

#include "host/ui/Resources.h"
#include "host/ui/TreeView.h"
#include "logic/core/dtpLog.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"

#include <cstdint>

class inTOVAUIRowWidgetMgr : public host::CTreeViewWidgetMgr {
public:
    inTOVAUIRowWidgetMgr(host::Boss* boss, int32_t rowRsrc, uint32_t widgetType)
        : CTreeViewWidgetMgr(boss), fRowRsrc(rowRsrc), fWidgetType(widgetType)
    {
    }

    host::IControlView* CreateWidgetForNode(const host::NodeID&) const override
    {
        return static_cast<host::IControlView*>(host::ViewResources::CreateWidget(nullptr, {0xa7b00, fRowRsrc}));
    }
    host::WidgetID GetWidgetTypeForNode(const host::NodeID&) const override { return host::WidgetID(fWidgetType); }
    // 10 for a child of the root; 10, logged, for a foreign node.
    host::PMReal GetIndentForNode(const host::NodeID& node) const override
    {
        const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(node);
        if (!own) {
            logSoftwareAssert(__FILE__, __LINE__, "GetIndentForNode", "nodeID");
            return 10.0;
        }
        return 10.0 * static_cast<host::PMReal>(own->getPath().size());
    }

private:
    int32_t fRowRsrc;
    uint32_t fWidgetType;
};
