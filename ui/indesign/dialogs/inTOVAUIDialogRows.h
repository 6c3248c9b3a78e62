// The parts the plug-in's flat dialog lists share: a root whose children
// are the rows, row widgets made from one view resource, and the row a node
// or a row's observer stands for.
#pragma once

#include "host/ui/TreeView.h"
#include "host/ui/Widgets.h"
#include "ui/indesign/trees/inTOVAUIIntNodeHierarchyAdaptor.h"

#include <cstddef>
#include <cstdint>

namespace host {
class IObserver;
}

namespace inTOVAUIDialogRows {
inline constexpr int32_t kForeignNode = -2;
// The row index of a node of the plug-in whose path has exactly one index;
// -1 for another node of the plug-in; kForeignNode, reported as "nodeID",
// for a node that is not the plug-in's.
int32_t rowIndex(const host::NodeID& node, const char* function);
// The row a row observer sits on: its node's first index, -1 without one
// (reported as "treeNodeData" or "treeNode").
int32_t observedRowIndex(const host::IPMUnknown* rowObserver, const char* function);
// A widget of the row (no reference taken), null when it has none.
host::IControlView* rowChild(host::IControlView* row, uint32_t widgetID);
}  // namespace inTOVAUIDialogRows

// A root with a number of rows below it and nothing deeper.
class inTOVAUIFlatListAdaptor : public inTOVAUIIntNodeHierarchyAdaptor {
public:
    inTOVAUIFlatListAdaptor(host::Boss* boss, int32_t nodeType)
        : inTOVAUIIntNodeHierarchyAdaptor(boss), fNodeType(nodeType) {}
    int32_t getNodeType() const override { return fNodeType; }
    size_t getNumChildren(const dtpIntPath& path) const override;
    virtual size_t getRowCount() const = 0;

private:
    int32_t fNodeType;
};

// Rows made from the plug-in's view resource, not indented. Named apart from
// the trees' indenting inTOVAUIRowWidgetMgr: two classes of one name share
// their inline members, and the link order would pick one indent for both.
class inTOVAUIFlatRowWidgetMgr : public host::CTreeViewWidgetMgr {
public:
    inTOVAUIFlatRowWidgetMgr(host::Boss* boss, int32_t rowRsrc, uint32_t widgetType)
        : CTreeViewWidgetMgr(boss), fRowRsrc(rowRsrc), fWidgetType(widgetType) {}
    host::IControlView* CreateWidgetForNode(const host::NodeID& node) const override;
    host::WidgetID GetWidgetTypeForNode(const host::NodeID&) const override { return host::WidgetID(fWidgetType); }
    host::PMReal GetIndentForNode(const host::NodeID&) const override { return 0; }

private:
    int32_t fRowRsrc;
    uint32_t fWidgetType;
};
