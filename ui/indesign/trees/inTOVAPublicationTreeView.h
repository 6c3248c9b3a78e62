// The binding of the host's tree view to the publication tree controller
// and model: the panel's tree and the choose dialogs' tree both carry it.
// Each tree's type is the UID of the boss that carries its adaptor, so two
// trees never share node identities.
#pragma once

#include "host/ui/TreeView.h"
#include "ui/indesign/trees/inTOVAUIIntNodeHierarchyAdaptor.h"

#include <cstddef>
#include <cstdint>

namespace inTOVAPublicationTree {
// The row view resource, its widget type and its children.
constexpr int32_t kRowRsrcID = 4401;
constexpr uint32_t kRowWidgetType = 0xa7be9;
constexpr uint32_t kRowIconWidgetID = 0xa7bea;
constexpr uint32_t kRowTextWidgetID = 0xa7beb;
// Points per path level.
constexpr double kIndentPerLevel = 10.0;

// The mode stored with the tree widget that carries `anyOnBoss`; 0 without one.
int32_t getTreeMode(const host::IPMUnknown* anyOnBoss);
}  // namespace inTOVAPublicationTree

class inTOVAPublicationTreeViewHierarchyAdaptor : public inTOVAUIIntNodeHierarchyAdaptor {
public:
    explicit inTOVAPublicationTreeViewHierarchyAdaptor(host::Boss* boss) : inTOVAUIIntNodeHierarchyAdaptor(boss) {}
    // Loads the root from the server first when the model is empty.
    host::NodeID_rv GetRootNode() const override;
    // The invalid node at or beyond the shown child count.
    host::NodeID_rv GetNthChild(const host::NodeID& node, const int32_t& nth) const override;
    // 0, not -1, for a child whose path the model no longer holds.
    int32_t GetChildIndex(const host::NodeID& parent, const host::NodeID& child) const override;
    // Loads the node's children; true when it could.
    bool nodeExpanded(const host::NodeID& node) override;
    int32_t getNodeType() const override;
    size_t getNumChildren(const dtpIntPath& path) const override;
};

class inTOVAPublicationTreeViewWidgetMgr : public host::CTreeViewWidgetMgr {
public:
    explicit inTOVAPublicationTreeViewWidgetMgr(host::Boss* boss) : CTreeViewWidgetMgr(boss) {}
    host::IControlView* CreateWidgetForNode(const host::NodeID& node) const override;
    host::WidgetID GetWidgetTypeForNode(const host::NodeID& node) const override;
    // "Name [ID] - status" as the show-ID setting and the page's status say.
    bool ApplyNodeIDToWidget(const host::NodeID& node, host::IControlView* widget,
                             int32_t message) const override;
    host::PMReal GetIndentForNode(const host::NodeID& node) const override;
};
