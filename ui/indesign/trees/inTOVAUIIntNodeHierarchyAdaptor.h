// The base of every tree's hierarchy adaptor: the host's questions answered
// in paths. A tree says only its tree type and how many children the node at
// a path has. Children inherit their parent's tree type.
#pragma once

#include "host/ui/TreeView.h"

#include <cstddef>
#include <cstdint>

class dtpIntPath;

class inTOVAUIIntNodeHierarchyAdaptor : public host::CPMUnknown<host::ITreeViewHierarchyAdapter> {
public:
    explicit inTOVAUIIntNodeHierarchyAdaptor(host::Boss* boss) : CPMUnknown(boss) {}

    host::NodeID_rv GetRootNode() const override;
    // The invalid node for the root and foreign nodes.
    host::NodeID_rv GetParentNode(const host::NodeID& node) const override;
    int32_t GetNumChildren(const host::NodeID& node) const override;
    bool ShouldAddNthChild(const host::NodeID& node, const int32_t& nth) const override;
    // Not checked against the count; the invalid node for a negative index.
    host::NodeID_rv GetNthChild(const host::NodeID& node, const int32_t& nth) const override;
    // The child's last index when it lies one level below; no prefix check.
    int32_t GetChildIndex(const host::NodeID& parent, const host::NodeID& child) const override;
    host::NodeID_rv GetGenericNodeID() const override;

    virtual bool nodeExpanded(const host::NodeID& node);
    virtual int32_t getNodeType() const = 0;
    virtual size_t getNumChildren(const dtpIntPath& path) const = 0;
};
