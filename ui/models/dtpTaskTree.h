// The task panel's tree: the server's workflow tasks of the user, grouped by
// publication under one root, with own/total counts on every group, and the
// lock, detail dialog and release sequence of each task action. The task
// list is kept between filter changes; a connection change reads it anew.
#pragma once

#include "logic/core/Observer.h"
#include "logic/core/dtpInstallable.h"
#include "logic/server/dtpTaskInterface.h"
#include "ui/models/dtpIntPath.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class dtpTaskNodeData {
public:
    enum Kind { kRoot = 0, kGroup = 1, kTask = 2 };

    int32_t fKind = kRoot;
    int32_t fChildCount = 0;
    // A group's publication name; for a task the group it is filed under.
    std::wstring fName;
    dtpTaskInfo fTask;
    std::wstring fState;
    std::wstring fDescription;
    // "own/total" once computed.
    std::wstring fCachedText;
};

class dtpTaskTreeModel : public dtpInstallable<dtpTaskTreeModel> {
public:
    static dtpTaskTreeModel& instance();

    void setRootNode();
    // The new child's path; the empty path, after an error alert, when the
    // parent is missing.
    dtpIntPath addChild(const dtpIntPath& parent, const dtpTaskNodeData& value);
    // A copy; an empty value when the path is not in the tree.
    dtpTaskNodeData getNodeValue(const dtpIntPath& path) const;
    bool isRoot(const dtpIntPath& path) const;
    const dtpIntPath& getRootPath() const { return fRoot; }

    // The stored value, or null.
    dtpTaskNodeData* findNode(const dtpIntPath& path);
    void clear() { fNodes.clear(); }
    size_t size() const { return fNodes.size(); }

private:
    const dtpIntPath fRoot{};
    std::map<dtpIntPath, dtpTaskNodeData> fNodes;
};

class dtpTaskTreeController : public Observer, public dtpInstallable<dtpTaskTreeController> {
public:
    static dtpTaskTreeController& instance();

    dtpTaskTreeController();
    ~dtpTaskTreeController() override;

    void update(Subject* subject) override;

    dtpTaskTreeModel& getModel();
    dtpIntPath ensureRoot();
    // Reads the task list from the server, then regroups.
    void rebuild();
    // Regroups the kept tasks under the task filter.
    void buildTaskList();
    bool hasChildren(const dtpIntPath& path);
    std::wstring getNodeText(const dtpIntPath& path);

    // The path names a task node (the panel's selected task).
    void lockTask(const dtpIntPath& path);
    void acceptTask(const dtpIntPath& path);
    void returnTask(const dtpIntPath& path);
    void completeTask(const dtpIntPath& path);

    bool isDirty() const { return fDirty; }
    const std::vector<dtpTaskNodeData>& getRecords() const { return fRecords; }

private:
    void releaseTaskWithDialog(const dtpIntPath& path, bool returning);
    // (total, own) over the tasks below the node.
    std::pair<int32_t, int32_t> countTasks(const dtpIntPath& path);
    // Locks the node's task and keeps the answer in the node.
    dtpTaskInfo lockNodeTask(const dtpIntPath& path);

    std::vector<dtpTaskNodeData> fRecords;
    bool fDirty = true;
};

using dtpScopedTaskTreeModel = dtpScopedInstall<dtpTaskTreeModel>;
using dtpScopedTaskTreeController = dtpScopedInstall<dtpTaskTreeController>;
