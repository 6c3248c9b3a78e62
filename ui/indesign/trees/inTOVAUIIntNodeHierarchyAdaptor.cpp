/*
 * Answers the host's questions about tree structure by computing with index paths instead of
 * keeping nodes. Going down appends an index, going up removes the last one, and the empty path is
 * the root. Only the child count needs the concrete tree, which supplies it through
 * getNumChildren.
 */
#include "ui/indesign/trees/inTOVAUIIntNodeHierarchyAdaptor.h"

#include "ui/indesign/trees/inTOVAUIIntNodeID.h"

using namespace host;

NodeID_rv inTOVAUIIntNodeHierarchyAdaptor::GetRootNode() const
{
    return inTOVAUIIntNodeID::create(getNodeType(), dtpIntPath());
}

// The parent of {2, 0, 3} is {2, 0}, and that of {2} is the empty path, the root.
NodeID_rv inTOVAUIIntNodeHierarchyAdaptor::GetParentNode(const NodeID& node) const
{
    const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(node);
    if (!own || own->getPath().empty())
        return kInvalidNodeID;
    return inTOVAUIIntNodeID::create(own->getTreeType(), dtpIntPath::parent(own->getPath()));
}

// A count too large for 32 bits comes out as 0, like that of a foreign node, so the host sees no
// children.
int32_t inTOVAUIIntNodeHierarchyAdaptor::GetNumChildren(const NodeID& node) const
{
    const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(node);
    return own ? inTOVAUIIntNodeID::toInt32(getNumChildren(own->getPath())) : 0;
}

bool inTOVAUIIntNodeHierarchyAdaptor::ShouldAddNthChild(const NodeID&, const int32_t&) const { return true; }

NodeID_rv inTOVAUIIntNodeHierarchyAdaptor::GetNthChild(const NodeID& node, const int32_t& nth) const
{
    const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(node);
    if (!own || nth < 0)
        return kInvalidNodeID;
    return inTOVAUIIntNodeID::create(own->getTreeType(), dtpIntPath::child(own->getPath(), nth));
}

// Only the lengths are compared: {2} and {2, 4} give 4, while {2} and {2, 4, 1} give -1.
int32_t inTOVAUIIntNodeHierarchyAdaptor::GetChildIndex(const NodeID& parent, const NodeID& child) const
{
    const inTOVAUIIntNodeID* up = inTOVAUIIntNodeID::get(parent);
    const inTOVAUIIntNodeID* down = inTOVAUIIntNodeID::get(child);
    if (!up || !down || down->getPath().size() != up->getPath().size() + 1)
        return -1;
    return down->getPath().back();
}

NodeID_rv inTOVAUIIntNodeHierarchyAdaptor::GetGenericNodeID() const
{
    // The tree type has to be right here, because reading a node from a stream leaves its type
    // unchanged.
    return inTOVAUIIntNodeID::create(getNodeType(), dtpIntPath());
}

bool inTOVAUIIntNodeHierarchyAdaptor::nodeExpanded(const NodeID&) { return false; }
