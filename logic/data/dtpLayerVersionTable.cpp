/*
 * Keeps one row per document layer with its current and target version, and works out for each row
 * whether the layer needs an update. load() refills the shared table from a source and looks for
 * the one publication above the layers' versions. The setters for details, contexts, workspaces
 * and the lock recompute the row's apply flag after each change, so their order does not matter,
 * but they also overwrite what setApply stored.
 */
#include "logic/data/dtpLayerVersionTable.h"

#include "logic/core/dtpVersionDetail.h"

dtpLayerVersionTable& dtpLayerVersionTable::instance()
{
    static dtpLayerVersionTable table;
    return table;
}

void dtpLayerVersionTable::clear()
{
    fRows.clear();
    fPublicationDetail = dtpObjectDetail();
    fMarketPublicationDetail = dtpObjectDetail();
    fDetailList.clear();
    fAssignedWorkspace = dtpWorkspaceID();
    // Assign mode ends here too, so rows added next compare with their own target workspace again.
    fAssign = false;
}

int dtpLayerVersionTable::addRow()
{
    fRows.emplace_back();
    return getRowCount() - 1;
}

void dtpLayerVersionTable::recomputeApply(Row& row) const
{
    // A locked row, or one without a target, does not apply whatever else differs. New rows start
    // locked and so stay off until setCanUpdate.
    if (row.fLocked || row.fTargetDetail.fObjectRef.isEmpty()) {
        row.fApply = false;
        return;
    }
    const dtpWorkspaceID& workspace = fAssign ? fAssignedWorkspace : row.fTargetWorkspaceID;
    // One difference is enough: with the same version and context, workspace W1 against W2 sets
    // the flag.
    row.fApply = row.fCurrentDetail.fObjectRef != row.fTargetDetail.fObjectRef ||
                 row.fContextID.compare(row.fTargetContextID) != 0 || row.fWorkspaceID.compare(workspace) != 0;
}

void dtpLayerVersionTable::setCurrentDetail(int row, const dtpObjectDetail& detail)
{
    rowAt(row).fCurrentDetail = detail;
    recomputeApply(rowAt(row));
}

void dtpLayerVersionTable::setTargetDetail(int row, const dtpObjectDetail& detail)
{
    rowAt(row).fTargetDetail = detail;
    recomputeApply(rowAt(row));
}

void dtpLayerVersionTable::setContextID(int row, const dtpDB_ID& id)
{
    rowAt(row).fContextID.fID = id.fID;
    recomputeApply(rowAt(row));
}

void dtpLayerVersionTable::setTargetContextID(int row, const dtpDB_ID& id)
{
    rowAt(row).fTargetContextID.fID = id.fID;
    recomputeApply(rowAt(row));
}

void dtpLayerVersionTable::setWorkspaceID(int row, const dtpDB_ID& id)
{
    rowAt(row).fWorkspaceID.fID = id.fID;
    recomputeApply(rowAt(row));
}

void dtpLayerVersionTable::setTargetWorkspaceID(int row, const dtpDB_ID& id)
{
    rowAt(row).fTargetWorkspaceID.fID = id.fID;
    recomputeApply(rowAt(row));
}

void dtpLayerVersionTable::setCanUpdate(int row, bool canUpdate)
{
    rowAt(row).fLocked = !canUpdate;
    recomputeApply(rowAt(row));
}

dtpObjectDetail dtpLayerVersionTable::load(dtpLayerVersionInit& source)
{
    // Fetched before clear(), so a source that answers from this table still sees the old rows.
    const dtpLayerVersionMap layers = source.getLayerMap();
    std::map<std::wstring, dtpObjectDetail> versions;  // version ID to its object, asked once each
    dtpObjectDetail candidate;
    bool disagreement = false;
    clear();

    for (const auto& [layerName, entry] : layers) {
        const int row = addRow();
        const dtpVersionDetail version = source.getVersionDetail(entry.fVersionID);
        setLayerName(row, layerName);
        setContextID(row, entry.fContextID);
        setWorkspaceID(row, entry.fWorkspaceID);
        setContextOverride(row, entry.fContextOverride);
        setTargetContextID(row, version.fContextID);
        setTargetWorkspaceID(row, version.fWorkspaceID);
        setCanUpdate(row, source.canUpdateLayer(layerName));

        // The parent of a cached version was weighed when the version was first met, so the path
        // is not needed again.
        if (auto cached = versions.find(entry.fVersionID); cached != versions.end()) {
            setCurrentDetail(row, cached->second);
            setTargetDetail(row, cached->second);
            continue;
        }
        const std::vector<dtpLayerVersionInit::Path> paths =
            source.getPathsToObject(entry.fContextID, createVersionObjectRef(entry.fVersionID));
        // The row stays in the table without details; as its target is empty, it is not marked for
        // update.
        if (paths.empty() || paths.front().empty())
            continue;
        const dtpLayerVersionInit::Path& path = paths.front();
        versions[entry.fVersionID] = path.back();
        setCurrentDetail(row, path.back());
        setTargetDetail(row, path.back());
        // The step before the last is the parent: in the path root, P, V the size is 3 and path[1]
        // is P. Layers with parents P and P keep P as the candidate, while P and Q count as
        // disagreement.
        if (!disagreement && path.size() > 1) {
            const dtpObjectDetail& parent = path[path.size() - 2];
            if (candidate.fObjectRef.isEmpty())
                candidate = parent;
            else if (candidate.fObjectRef != parent.fObjectRef)
                disagreement = true;
        }
    }

    // clear() has already emptied both publication details, so they stay empty on this way out.
    if (disagreement || candidate.fObjectRef.isEmpty())
        return dtpObjectDetail();
    setPublicationDetail(candidate);
    setMarketPublicationDetail(candidate);
    return candidate;
}

void dtpLayerVersionTable::setAssignFlag(bool assign)
{
    // fAssignedWorkspace must be set before this call, since assigning that field alone recomputes
    // no row.
    fAssign = assign;
    for (Row& row : fRows)
        recomputeApply(row);
}
