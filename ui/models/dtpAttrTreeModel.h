// The one store of the attribute tree: a node for every path built so far,
// plus the transformation lists the controller caches for the template
// panel. The controller fills it lazily from the server; views read it
// through a filter.
#pragma once

#include "logic/core/dtpInstallable.h"
#include "logic/core/dtpTransformation.h"
#include "logic/data/dtpAttribID.h"
#include "ui/models/dtpTreeNodeMap.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One node: what it stands for, the text shown without decoration, its child
// count (children are path + [0 .. count-1]), its kind (0 grouping node, 1
// attribute) and the update dialog's check mark (0 off, 1 on, 2 partly).
struct dtpAttrTreeNode {
    dtpAttrTreeNode() = default;
    dtpAttrTreeNode(const dtpAttribID& id, const std::wstring& name, int32_t kind, int32_t childCount)
        : fAttribID(id), fName(name), fChildCount(childCount), fKind(kind) {}

    dtpAttribID fAttribID;
    std::wstring fName;
    int32_t fChildCount = 0;
    int32_t fKind = 0;
    int32_t fCheckState = 0;
    bool fEnabled = true;
};

class dtpAttrTreeModel : public dtpTreeNodeMap<dtpAttrTreeNode>, public dtpInstallable<dtpAttrTreeModel> {
public:
    using Node = dtpAttrTreeNode;
    enum Kind : int32_t { kGroup = 0, kAttribute = 1 };
    enum CheckState : int32_t { kUnchecked = 0, kChecked = 1, kPartlyChecked = 2 };

    // The installed model (tests), else the process's own.
    static dtpAttrTreeModel& instance();

    bool holds(const dtpIntPath& path) const { return nodes().count(path) != 0; }
    // Callers ask only for paths the model holds.
    Node& getNode(const dtpIntPath& path) { return getNodeValue(path); }
    // A second root is reported and replaces the first.
    void setRootNode(int32_t childCount);
    // Refreshes a node with the same ID, display name and kind (the child
    // count only, unless -1; true when it changed) and keeps its check mark;
    // otherwise stores a new node, checked when its parent is. The new node
    // drops whatever the old one had below it.
    bool setNode(const dtpIntPath& path, const dtpAttribID& id, const std::wstring& name, int32_t kind,
                 int32_t childCount);
    // The name, followed by " [ID]" while the application data shows IDs.
    static std::wstring getDisplayName(const Node& node);

    bool fTransformationsStale = false;
    std::vector<dtpTransformation> fTransformations;  // by name
    std::map<dtpAttribID, std::vector<dtpTransformation>> fAttributeTransformations;

private:
    void dropChildren(const dtpIntPath& path);
};

using dtpScopedAttrTreeModel = dtpScopedInstall<dtpAttrTreeModel>;
