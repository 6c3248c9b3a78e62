// What the structure and publication tree models share: the root at the
// empty path and an ordered map from path to node value, in which a parent
// sorts right before its subtree. Node values carry their child count;
// children of a node with n children sit at indices 0 to n-1.
#pragma once

#include "logic/core/dtpLog.h"
#include "ui/models/dtpIntPath.h"

#include <iterator>
#include <map>

template <class Value>
class dtpTreeNodeMap {
public:
    using NodeMap = std::map<dtpIntPath, Value>;

    // Logs when the whole tree is empty: readers ask before every read.
    bool isValid(const dtpIntPath& path) const
    {
        if (fNodes.empty()) {
            logMessageInCategory(DTP_POS, kLogDebug, "dtpTreeModel", "Path %s invalid - tree is empty\n",
                                 dtpIntPath::toString(path).c_str());
            return false;
        }
        return fNodes.count(path) != 0;
    }
    // The path must be valid; a missing one answers a detached default
    // value after a software assertion, so a careless reader cannot grow
    // the tree.
    Value& getNodeValue(const dtpIntPath& path)
    {
        auto found = fNodes.find(path);
        if (found != fNodes.end())
            return found->second;
        logSoftwareAssert(DTP_POS, "tree node");
        fMissing = Value();
        return fMissing;
    }
    bool isRoot(const dtpIntPath& path) const
    {
        return fNodes.count(fRoot) != 0 && fNodes.count(path) != 0 && path == fRoot;
    }
    const dtpIntPath& getRootPath() const { return fRoot; }
    bool hasRoot() const { return fNodes.count(fRoot) != 0; }

    // Insert or assign: a new path starts from the default value and is
    // then assigned, so the value type's assignment rules apply.
    Value& storeNode(const dtpIntPath& path, const Value& value)
    {
        Value& stored = fNodes[path];
        stored = value;
        return stored;
    }

    // Removes the node and its subtree; the parent counts one child less.
    // Siblings are not renumbered: callers delete trailing children or whole
    // trees. The subtree is every key below the path, so nodes beyond a
    // lowered child count (a replaced root) go as well.
    void deleteChild(const dtpIntPath& path)
    {
        auto found = fNodes.find(path);
        if (found == fNodes.end()) {
            alertError(DTP_POS, "delete called for invalid key\n");
            return;
        }
        if (!path.empty()) {
            auto parent = fNodes.find(dtpIntPath::parent(path));
            if (parent != fNodes.end())
                --parent->second.fChildCount;
        }
        auto end = std::next(found);
        while (end != fNodes.end() && isBelow(end->first, path))
            ++end;
        fNodes.erase(found, end);
    }

    const NodeMap& nodes() const { return fNodes; }

protected:
    static bool isBelow(const dtpIntPath& path, const dtpIntPath& ancestor)
    {
        if (path.size() <= ancestor.size())
            return false;
        for (size_t i = 0; i < ancestor.size(); ++i) {
            if (path[i] != ancestor[i])
                return false;
        }
        return true;
    }
    void setRootNode(const Value& root)
    {
        if (fNodes.count(fRoot))
            alertError(DTP_POS, "root node not null when setRootNode called\n");
        storeNode(fRoot, root);
    }
    void clearNodes() { fNodes.clear(); }

private:
    const dtpIntPath fRoot{};
    NodeMap fNodes;
    Value fMissing;
};
