// The structure tree's nodes, and the marking of the objects that the front
// document has placed. Only the structure tree controller stores nodes.
#pragma once

#include "logic/core/dtpInstallable.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "ui/models/dtpTreeNodeData.h"
#include "ui/models/dtpTreeNodeMap.h"

#include <vector>

class dtpTreeModel : public dtpTreeNodeMap<dtpTreeNodeData>, public dtpInstallable<dtpTreeModel> {
public:
    // The installed model (tests), else the process's own.
    static dtpTreeModel& instance();

    // Stores a fresh root object node; a second root is reported and replaces the first.
    void setRootNode(int32_t childCount);
    // The objects from the root down to the node; item nodes add nothing of their own.
    void getObjectRefPath(const dtpIntPath& path, std::vector<dtpTOVAObjectRef>& objects);
    // One server call for the names of all attribute children of the node.
    void cacheChildAttributeNames(const dtpIntPath& path);

    void toggleMarkMode();
    bool isMarkMode() const { return fMarkMode; }
    void setMarkedObjects(const std::vector<dtpObjectDetailRequest>& requests);
    bool isMarked(const dtpTreeNodeData& node) const;

private:
    bool fMarkMode = false;
    std::vector<dtpObjectDetailRequest> fMarked;
};

using dtpScopedTreeModel = dtpScopedInstall<dtpTreeModel>;
