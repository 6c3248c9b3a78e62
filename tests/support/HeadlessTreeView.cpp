/*
 * Walks a tree through the adaptor's callbacks and gives the children as a list, an indented dump
 * or the end of an index path. dump and find ask for the root first and answer empty without one;
 * they descend through open, which expands a node before counting its children and adds to the
 * opened count.
 */
#include "tests/support/HeadlessTreeView.h"

namespace testsupport {

std::vector<HeadlessTreeView::NodeID> HeadlessTreeView::open(const NodeID& node)
{
    ++fOpened;
    if (fAdaptor.expand)
        fAdaptor.expand(node);
    std::vector<NodeID> children;
    const int32_t count = fAdaptor.childCount(node);
    for (int32_t i = 0; i < count; ++i)
        children.push_back(fAdaptor.childAt(node, i));
    return children;
}

std::string HeadlessTreeView::dump(const NodeID& node, int depth)
{
    std::string out;
    if (!hasRoot())
        return out;
    dumpInto(out, node, depth, 0);
    return out;
}

void HeadlessTreeView::dumpInto(std::string& out, const NodeID& node, int depth, int indent)
{
    if (depth <= 0)
        return;
    for (const NodeID& child : open(node)) {
        out += std::string(static_cast<size_t>(indent) * 2, ' ') + text(child) + "\n";
        dumpInto(out, child, depth - 1, indent + 1);
    }
}

// {1, 0} leads to the first child of the root's second child. An index out of range gives the
// empty path, the same value the walk starts from.
HeadlessTreeView::NodeID HeadlessTreeView::find(const std::vector<int32_t>& shownIndices)
{
    NodeID node;
    if (!hasRoot())
        return node;
    for (int32_t index : shownIndices) {
        std::vector<NodeID> children = open(node);
        if (index < 0 || static_cast<size_t>(index) >= children.size())
            return NodeID();
        node = children[static_cast<size_t>(index)];
    }
    return node;
}

}  // namespace testsupport
