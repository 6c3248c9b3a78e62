/*
 * Keeps the stored nodes of the attribute tree consistent while it is filled. setNode either
 * updates the child count in place, which preserves the check mark, or replaces the node after
 * dropChildren has removed what lay below it.
 */
#include "ui/models/dtpAttrTreeModel.h"

#include "logic/data/dtpTOVAAppDataHolder.h"
#include "ui/models/dtpTreeDetails.h"

dtpAttrTreeModel& dtpAttrTreeModel::instance()
{
    return installedOrOwn<dtpAttrTreeModel>();
}

void dtpAttrTreeModel::setRootNode(int32_t childCount)
{
    dtpTreeNodeMap::setRootNode(Node(dtpAttribID(), std::wstring(), kGroup, childCount));
}

bool dtpAttrTreeModel::setNode(const dtpIntPath& path, const dtpAttribID& id, const std::wstring& name, int32_t kind,
                               int32_t childCount)
{
    auto found = nodes().find(path);
    if (found != nodes().end()) {
        const Node& stored = found->second;
        if (stored.fAttribID.compareAttribID(id) == 0 && getDisplayName(stored) == name && stored.fKind == kind) {
            // A count of -1 means the caller does not know it, so the stored count stands and
            // nothing has changed.
            if (childCount == -1 || stored.fChildCount == childCount)
                return false;
            getNode(path).fChildCount = childCount;
            return true;
        }
        // Children of the replaced node would stay findable by a walk over
        // the nodes at paths the tree no longer shows.
        dropChildren(path);
    }
    Node node(id, name, kind, childCount == -1 ? 0 : childCount);
    if (!path.empty()) {
        // Only a fully checked parent passes its mark on; below a partly checked or unstored
        // parent the new node starts unchecked.
        auto parent = nodes().find(dtpIntPath::parent(path));
        if (parent != nodes().end() && parent->second.fCheckState == kChecked)
            node.fCheckState = kChecked;
    }
    storeNode(path, node);
    return true;
}

void dtpAttrTreeModel::dropChildren(const dtpIntPath& path)
{
    // Paths are collected first because deleting while walking could invalidate the iterator. The
    // walk relies on the map's order, which puts descendants directly after their ancestor.
    std::vector<dtpIntPath> children;
    for (auto at = nodes().upper_bound(path); at != nodes().end() && isBelow(at->first, path); ++at) {
        if (at->first.size() == path.size() + 1)
            children.push_back(at->first);
    }
    for (const dtpIntPath& child : children)
        deleteChild(child);
}

std::wstring dtpAttrTreeModel::getDisplayName(const Node& node)
{
    if (!getTOVAAppDataHolder().fShowIDsAfterNames)
        return node.fName;
    return node.fName + L" [" + node.fAttribID.fID + L"]";
}
