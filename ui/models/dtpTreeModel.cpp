/*
 * Reads the stored nodes by path, upward through the parents or across one node's children, and
 * decides which nodes count as marked. The mark mode and the marked requests are separate state:
 * requests stored while the mode is off stay without effect until it is turned on. Lookups go
 * through the read-only map, so a path that is not stored ends or skips a step and never adds a
 * node.
 */
#include "ui/models/dtpTreeModel.h"

#include "logic/server/dtpObjectDetailSelector.h"
#include "ui/models/dtpTreeDetails.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/dtpUIHooks.h"

#include <set>

dtpTreeModel& dtpTreeModel::instance()
{
    return installedOrOwn<dtpTreeModel>();
}

void dtpTreeModel::setRootNode(int32_t childCount)
{
    dtpTreeNodeMap::setRootNode(dtpTreeNodeData(dtpTOVAObjectRef(), std::wstring(), std::wstring(), childCount));
}

void dtpTreeModel::getObjectRefPath(const dtpIntPath& path, std::vector<dtpTOVAObjectRef>& objects)
{
    objects.clear();
    if (nodes().count(path) == 0)
        return;
    // Walks up to the root and puts each object in front, unless it equals the one put there last.
    // For an attribute of object B at path 3,0 under root A the walk meets B, B, A and yields A,
    // B. A missing ancestor ends the walk with the part collected so far.
    dtpIntPath at = path;
    while (true) {
        auto found = nodes().find(at);
        if (found == nodes().end())
            break;
        const dtpTOVAObjectRef& object = found->second.fObject;
        if (objects.empty() || objects.front() != object)
            objects.insert(objects.begin(), object);
        if (at.empty())
            break;
        at = dtpIntPath::parent(at);
    }
}

void dtpTreeModel::cacheChildAttributeNames(const dtpIntPath& path)
{
    auto found = nodes().find(path);
    if (found == nodes().end() || found->second.fChildCount <= 0)
        return;
    // The set merges repeated attributes. The child count can exceed what is stored, so absent
    // children are skipped.
    std::set<dtpAttribID> attributes;
    for (int32_t i = 0; i < found->second.fChildCount; ++i) {
        auto child = nodes().find(dtpIntPath::child(path, i));
        if (child != nodes().end() && child->second.fKind == dtpTreeNodeData::kAttribute)
            attributes.insert(child->second.fAttribID);
    }
    if (!attributes.empty())
        dtpUIDBFacade::instance().cacheAttributeNames(attributes);
}

void dtpTreeModel::toggleMarkMode()
{
    fMarkMode = !fMarkMode;
    // Turning it on is followed by the marked objects, which refresh.
    if (!fMarkMode)
        inTOVATreeViewUtils::getSelectedStructureNode();
}

void dtpTreeModel::setMarkedObjects(const std::vector<dtpObjectDetailRequest>& requests)
{
    // The list itself may be passed in; then there is nothing to copy, but the refresh below still
    // follows.
    if (&requests != &fMarked)
        fMarked = requests;
    inTOVATreeViewUtils::getSelectedStructureNode();
}

namespace {

bool matchesItem(const dtpObjectDetailRequest& request, const dtpTreeNodeData& node)
{
    const dtpObjectDetailSelector* selector = request.findSelector();
    if (node.fKind == dtpTreeNodeData::kObject)
        return true;
    if (!selector)
        return false;
    switch (node.fKind) {
    case dtpTreeNodeData::kAttribute:
        return selector->fAttribs.count(node.fAttribID) != 0;
    case dtpTreeNodeData::kAsset: {
        // An asset requested without a price number also matches the nodes that carry one.
        if (request.fRequestedAttribs.count(node.fAttribID) ||
            request.fRequestedAttribs.count(node.fAttribID.withoutPriceNumber()))
            return true;
        for (const dtpAssetSelector& asset : selector->fAssets) {
            if (asset.fReferenceType == node.fAttribID)
                return true;
        }
        return false;
    }
    case dtpTreeNodeData::kTable:
        return selector->fTables.count(node.fAttribID) != 0;
    default:
        return false;
    }
}

}  // namespace

bool dtpTreeModel::isMarked(const dtpTreeNodeData& node) const
{
    if (!fMarkMode)
        return false;
    const dtpVersionDetail& version = dtpUIDBFacade::instance().getCurrentVersionDetail();
    // A request counts only for the current context and workspace. One that names the object but
    // not this item does not end the search, as a later request may name the item.
    for (const dtpObjectDetailRequest& request : fMarked) {
        if (request.fObject != node.fObject || request.fContextID.compare(version.fContextID) != 0 ||
            request.fWorkspaceID.compare(version.fWorkspaceID) != 0)
            continue;
        if (matchesItem(request, node))
            return true;
    }
    return false;
}
