/*
 * Builds and serves the tree of workflow tasks. rebuild reads the list from the server into
 * fRecords, and buildTaskList turns these records into groups and task nodes in the model, so a
 * changed filter needs only the second step. fDirty marks a list that has not been read over a
 * connection; getModel and getNodeText then read it on demand. The task actions lock the task
 * first, show the detail dialog, and then release the task or rebuild the tree depending on the
 * answers.
 */
#include "ui/models/dtpTaskTree.h"

#include "logic/core/dtpLog.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "ui/models/dtpTOVATaskPanelUtils.h"
#include "ui/models/dtpTaskFilterModel.h"
#include "ui/models/dtpTreeDetails.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/dtpUIHooks.h"
#include "ui/models/indtpUIDBInterface.h"

namespace {

// Mount-plan and flat-planning tasks name their publication in their
// description: "X in 'Cat 2024'".
void splitPlanDescription(const dtpTaskInfo& task, std::wstring& description, std::wstring& publication)
{
    if (task.fFlowSpecifics ||
        (task.fProcessDescription != L"Mount plan" && task.fProcessDescription != L"Flat Planning"))
        return;
    static const std::wstring marker = L" in '";
    // In "Proof in 'Cat 2024'" the marker is found at 5 and the closing quote at 18, so the
    // publication is the 18 - 5 - 5 = 8 characters from 10 and the description becomes "Proof".
    // Without both marks the two texts stay as they came in.
    const size_t at = description.find(marker);
    if (at == std::wstring::npos)
        return;
    const size_t close = description.find(L'\'', at + marker.size());
    if (close == std::wstring::npos)
        return;
    publication = description.substr(at + marker.size(), close - at - marker.size());
    description = description.substr(0, at);
}

}  // namespace

dtpTaskTreeModel& dtpTaskTreeModel::instance()
{
    return installedOrOwn<dtpTaskTreeModel>();
}

void dtpTaskTreeModel::setRootNode()
{
    if (fNodes.count(fRoot))
        alertError(DTP_POS, "root node not null when setRootNode called\n");
    fNodes[fRoot] = dtpTaskNodeData();
}

dtpIntPath dtpTaskTreeModel::addChild(const dtpIntPath& parent, const dtpTaskNodeData& value)
{
    auto found = fNodes.find(parent);
    if (found == fNodes.end()) {
        alertError(DTP_POS, "dtpTaskTreeModel::addChild - parent not found\n");
        return dtpIntPath();
    }
    // The old count is the new index, so children are numbered from 0 without gaps, which
    // countTasks relies on. The value is stored with its own fChildCount, so it must arrive as 0
    // for the next level to start at 0.
    const int32_t index = found->second.fChildCount++;
    const dtpIntPath child = dtpIntPath::child(parent, index);
    fNodes[child] = value;
    return child;
}

dtpTaskNodeData dtpTaskTreeModel::getNodeValue(const dtpIntPath& path) const
{
    auto found = fNodes.find(path);
    return found == fNodes.end() ? dtpTaskNodeData() : found->second;
}

bool dtpTaskTreeModel::isRoot(const dtpIntPath& path) const
{
    return fNodes.count(fRoot) != 0 && fNodes.count(path) != 0 && path == fRoot;
}

dtpTaskNodeData* dtpTaskTreeModel::findNode(const dtpIntPath& path)
{
    auto found = fNodes.find(path);
    // The pointer stays valid while other nodes are added, but not after clear, and so not after a
    // rebuild.
    return found == fNodes.end() ? nullptr : &found->second;
}

dtpTaskTreeController& dtpTaskTreeController::instance()
{
    return installedOrOwn<dtpTaskTreeController>();
}

dtpTaskTreeController::dtpTaskTreeController()
{
    observe(&DbConnectionChange);
}

dtpTaskTreeController::~dtpTaskTreeController() = default;

void dtpTaskTreeController::update(Subject* subject)
{
    // This runs on disconnecting too, where rebuild empties the list and leaves it dirty.
    if (subject == &DbConnectionChange)
        rebuild();
}

dtpTaskTreeModel& dtpTaskTreeController::getModel()
{
    if (fDirty && indtpUIDBInterface::isConnected())
        rebuild();
    return dtpTaskTreeModel::instance();
}

dtpIntPath dtpTaskTreeController::ensureRoot()
{
    dtpTaskTreeModel& model = dtpTaskTreeModel::instance();
    if (!model.findNode(model.getRootPath()) && indtpUIDBInterface::isConnected())
        model.setRootNode();
    return model.getRootPath();
}

void dtpTaskTreeController::rebuild()
{
    fRecords.clear();
    // Stays true without a connection, so the next getModel or getNodeText with one reads the
    // list.
    fDirty = true;
    std::vector<dtpTaskInfo> tasks;
    if (indtpUIDBInterface::isConnected()) {
        std::wstring version;
        // The task panel's "expand all" is this same setting.
        if (getTOVAAppDataHolder().fTasksOfCurrentVersion)
            version = dtpUIDBFacade::instance().getCurrentVersionDetail().fVersionID;
        tasks = indtpUIDBInterface::getTaskList(version);
        fDirty = false;
    }
    for (const dtpTaskInfo& task : tasks) {
        dtpTaskNodeData record;
        record.fKind = dtpTaskNodeData::kTask;
        record.fTask = task;
        record.fState = task.fStateDescription;
        record.fDescription = task.fDescription;
        record.fName = task.fPublicationName;
        // Overwrites the publication name only when the description holds one; otherwise the
        // task's own stays.
        splitPlanDescription(task, record.fDescription, record.fName);
        fRecords.push_back(record);
    }
    buildTaskList();
}

// Groups appear in the order in which their first shown task comes, with the unnamed group last:
// tasks of A, none, B, A give A with two, B with one and the unnamed group with one.
void dtpTaskTreeController::buildTaskList()
{
    dtpTaskTreeModel& model = dtpTaskTreeModel::instance();
    model.clear();
    const dtpIntPath root = ensureRoot();
    // The root exists even without a connection.
    if (!model.findNode(root))
        model.setRootNode();
    dtpTaskFilterModel& filter = dtpTaskFilterModel::instance();
    std::map<std::wstring, dtpIntPath> groups;
    // Points into fRecords, which must not change until the loop below has used the pointers.
    std::vector<const dtpTaskNodeData*> unnamed;
    for (const dtpTaskNodeData& record : fRecords) {
        // isShown also enters a new state in the filter, so the filter's edit list can offer it.
        if (!filter.isShown(record.fState))
            continue;
        if (record.fName.empty()) {
            unnamed.push_back(&record);
            continue;
        }
        auto group = groups.find(record.fName);
        if (group == groups.end()) {
            dtpTaskNodeData value;
            value.fKind = dtpTaskNodeData::kGroup;
            value.fName = record.fName;
            group = groups.emplace(record.fName, model.addChild(root, value)).first;
        }
        model.addChild(group->second, record);
    }
    if (!unnamed.empty()) {
        dtpTaskNodeData value;
        value.fKind = dtpTaskNodeData::kGroup;
        const dtpIntPath group = model.addChild(root, value);
        for (const dtpTaskNodeData* record : unnamed)
            model.addChild(group, *record);
    }
    inTOVATaskPanelUtils::updateTitle();
}

bool dtpTaskTreeController::hasChildren(const dtpIntPath& path)
{
    return dtpTaskTreeModel::instance().getNodeValue(path).fChildCount > 0;
}

std::wstring dtpTaskTreeController::getNodeText(const dtpIntPath& path)
{
    if (fDirty && indtpUIDBInterface::isConnected())
        rebuild();
    // Looked up after the possible rebuild, which would make an earlier pointer stale.
    dtpTaskNodeData* node = dtpTaskTreeModel::instance().findNode(path);
    if (!node)
        return std::wstring();
    // The counts are kept in the node until the tree is built again.
    if (node->fCachedText.empty()) {
        const std::pair<int32_t, int32_t> counts = countTasks(path);
        node->fCachedText = std::to_wstring(counts.second) + L"/" + std::to_wstring(counts.first);
    }
    return node->fCachedText;
}

std::pair<int32_t, int32_t> dtpTaskTreeController::countTasks(const dtpIntPath& path)
{
    dtpTaskTreeModel& model = dtpTaskTreeModel::instance();
    const dtpTaskNodeData node = model.getNodeValue(path);
    int32_t total = 0;
    int32_t own = 0;
    for (int32_t i = 0; i < node.fChildCount; ++i) {
        const dtpIntPath child = dtpIntPath::child(path, i);
        // The root sums up its groups; a group counts its own tasks.
        if (model.isRoot(path)) {
            const std::pair<int32_t, int32_t> counts = countTasks(child);
            total += counts.first;
            own += counts.second;
            continue;
        }
        const dtpTaskNodeData value = model.getNodeValue(child);
        if (value.fKind != dtpTaskNodeData::kTask)
            continue;
        ++total;
        // The second count is of tasks that nobody has locked: a group of three tasks with one
        // locked reads "2/3".
        if (dtpTOVATaskPanelUtils::isOwnTask(value.fTask) == dtpTOVATaskPanelUtils::kUnlocked)
            ++own;
    }
    return {total, own};
}

dtpTaskInfo dtpTaskTreeController::lockNodeTask(const dtpIntPath& path)
{
    dtpTaskNodeData* node = dtpTaskTreeModel::instance().findNode(path);
    if (!node)
        return dtpTaskInfo();
    // The server's answer replaces the node's task even if the lock failed, so the callers check
    // it and rebuild the tree in that case.
    node->fTask = indtpUIDBInterface::lockTask(node->fTask.fTaskID);
    return node->fTask;
}

void dtpTaskTreeController::lockTask(const dtpIntPath& path)
{
    if (dtpTaskTreeModel::instance().isRoot(path))
        return;
    const dtpTaskInfo task = lockNodeTask(path);
    if (indtpUIDBInterface::isOK(task))
        inTOVATaskPanelUtils::showDetailsDialog(0, task);
    else
        rebuild();
}

void dtpTaskTreeController::acceptTask(const dtpIntPath& path)
{
    if (dtpTaskTreeModel::instance().isRoot(path))
        return;
    const dtpTaskInfo task = lockNodeTask(path);
    // When the dialog returns false, the lock just taken is given back, with no variables or
    // comment; the rebuild follows in either case.
    if (indtpUIDBInterface::isOK(task) && !inTOVATaskPanelUtils::showDetailsDialog(1, task))
        indtpUIDBInterface::releaseTask(task.fTaskID, true, {}, std::wstring());
    rebuild();
}

void dtpTaskTreeController::returnTask(const dtpIntPath& path)
{
    releaseTaskWithDialog(path, true);
}

void dtpTaskTreeController::completeTask(const dtpIntPath& path)
{
    releaseTaskWithDialog(path, false);
}

void dtpTaskTreeController::releaseTaskWithDialog(const dtpIntPath& path, bool returning)
{
    dtpTaskTreeModel& model = dtpTaskTreeModel::instance();
    if (model.isRoot(path) || !model.findNode(path))
        return;
    // Copied before the lock, because lockNodeTask overwrites the node's variables with the
    // server's.
    const std::vector<dtpTaskInfo::Variable> kept = model.findNode(path)->fTask.fVariables;
    const dtpTaskInfo task = lockNodeTask(path);
    if (!indtpUIDBInterface::isOK(task)) {
        rebuild();
        return;
    }
    if (inTOVATaskPanelUtils::showDetailsDialog(returning ? 2 : 3, task)) {
        std::vector<dtpTaskInfo::Variable> variables;
        // The edited values are in the shared detail task, not in the node. Variables are sent
        // only if they are filled and marked 'O' or 'R'.
        for (const dtpTaskInfo::Variable& variable : dtpTOVATaskPanelUtils::getDetailTask().fVariables) {
            if (!variable.fValue.empty() && (variable.fMarking == 'O' || variable.fMarking == 'R'))
                variables.push_back(variable);
        }
        indtpUIDBInterface::releaseTask(task.fTaskID, returning, variables, inTOVATaskPanelUtils::getDetailComment());
        rebuild();
        return;
    }
    std::vector<dtpTaskInfo::Variable>& now = model.findNode(path)->fTask.fVariables;
    // Without a release, the values from before the lock go back by position, which is why the two
    // lists must be equally long.
    if (!kept.empty() && kept.size() == now.size()) {
        for (size_t i = 0; i < kept.size(); ++i)
            now[i].fValue = kept[i].fValue;
    }
}
