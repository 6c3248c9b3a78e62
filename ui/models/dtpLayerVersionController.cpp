/*
 * Fills the shared layer version table and turns its rows into document updates. A reload lets the
 * table load itself through the interface this controller implements, then refills fDetailList
 * with the versions on offer. Row edits look names up in that list, so loading has to come before
 * them. Edits write only targets and flags into the table; the layers are updated when
 * applyChanges gathers the rows marked for applying.
 */
#include "ui/models/dtpLayerVersionController.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "ui/models/dtpTreeDetails.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/dtpUIHooks.h"
#include "ui/models/indtpUIDBInterface.h"

namespace {

const int32_t kVersionKind = 8;

dtpLayerVersionTable& table()
{
    return dtpLayerVersionTable::instance();
}

// While fAssign is set, the one assigned workspace overrides every row's own target.
// checkForUpdates and applyChanges both ask here, so the workspace that is compared is also the
// one that is applied. The result refers into the table and must be used before the table changes.
const dtpWorkspaceID& appliedWorkspace(const dtpLayerVersionTable& rows, int row)
{
    return rows.fAssign ? rows.fAssignedWorkspace : rows.getRow(row).fTargetWorkspaceID;
}

}  // namespace

dtpLayerVersionController& dtpLayerVersionController::instance()
{
    static dtpLayerVersionController controller;
    return controller;
}

bool dtpLayerVersionController::canUpdateLayer(const std::wstring& layerName)
{
    return indtpUIDTPAdaptor::canUpdateLayer(layerName);
}

dtpLayerVersionMap dtpLayerVersionController::getLayerMap()
{
    return indtpUIDTPAdaptor::getLayerMap();
}

// The context is ignored: the request is built from the object alone, against the main workspace.
std::vector<dtpLayerVersionInit::Path> dtpLayerVersionController::getPathsToObject(const dtpContextID&,
                                                                                   const dtpTOVAObjectRef& object)
{
    return indtpUIDBInterface::getPathsToObject(dtpUIDBFacade::instance().makeMainWorkspaceObjectDetailRequest(object));
}

dtpVersionDetail dtpLayerVersionController::getVersionDetail(const std::wstring& versionID)
{
    return indtpUIDBInterface::getVersionDetail(versionID);
}

dtpObjectDetail dtpLayerVersionController::fetchWithChildren(const dtpTOVAObjectRef& object)
{
    dtpUIDBFacade& facade = dtpUIDBFacade::instance();
    dtpObjectDetailRequest request = facade.makeMainWorkspaceObjectDetailRequest(object);
    request.getDefaultSelector();
    return facade.getObjectDetail(request);
}

void dtpLayerVersionController::loadVersions(const dtpObjectDetail& publication)
{
    // The list is emptied before the children are read, so the publication must not itself be an
    // element of it. Both callers pass a detail they fetched separately.
    std::vector<dtpObjectDetail>& offered = table().fDetailList;
    offered.clear();
    for (const dtpObjectDetail& child : getChildObjects(publication)) {
        // Children whose detail is not OK are dropped along with those of another kind, so a
        // version that failed to load cannot be chosen by name later.
        if (indtpUIDBInterface::isOK(child) &&
            indtpUIDBInterface::getObjectTypeKind(child.fObjectRef.fObjectType) == kVersionKind)
            offered.push_back(child);
    }
}

void dtpLayerVersionController::reload()
{
    const dtpObjectDetail parent = table().load(*this);
    // An empty reference means there is no parent to ask for children, so the offered versions are
    // not refilled here.
    if (!parent.fObjectRef.isEmpty())
        loadVersions(fetchWithChildren(parent.fObjectRef));
}

void dtpLayerVersionController::checkForUpdates(bool onlyWhenChanged)
{
    // The comparison below reads the table's rows, so they have to be fresh first.
    reload();
    if (!onlyWhenChanged) {
        indtpUIDTPAdaptor::openLayerVersionUsageDialog();
        return;
    }
    const dtpLayerVersionTable& rows = table();
    for (int row = 0; row < rows.getRowCount(); ++row) {
        const dtpLayerVersionTable::Row& layer = rows.getRow(row);
        // One difference in one row is enough. With fAssign set, for example, a row whose version
        // and context already match still opens the dialog when its workspace is not the assigned
        // one.
        if (layer.fCurrentDetail.fObjectRef.fObjectID != layer.fTargetDetail.fObjectRef.fObjectID ||
            layer.fWorkspaceID.compare(appliedWorkspace(rows, row)) != 0 ||
            layer.fContextID.compare(layer.fTargetContextID) != 0) {
            indtpUIDTPAdaptor::openLayerVersionUsageDialog();
            return;
        }
    }
}

void dtpLayerVersionController::setAppliedVersion(int32_t row, const std::wstring& versionName)
{
    dtpLayerVersionTable& rows = table();
    if (!rows.isValidIndex(row)) {
        alertError(DTP_POS, "Bad index passed to setAppliedVersion %d", row);
        return;
    }
    if (rows.isLocked(row)) {
        alertError(DTP_POS, "Trying to set version on a locked layer %d", row);
        return;
    }
    // An empty name means "no version". All three target parts are cleared together with the apply
    // flag, so applyChanges passes the row over and rowTakesChange refuses it until a version is
    // chosen again.
    if (versionName.empty()) {
        rows.setTargetDetail(row, dtpObjectDetail());
        rows.setTargetContextID(row, dtpContextID());
        rows.setTargetWorkspaceID(row, dtpWorkspaceID());
        rows.setApply(row, false);
        return;
    }
    // The first version with the name wins when several share it.
    for (const dtpObjectDetail& version : rows.fDetailList) {
        if (version.fName != versionName)
            continue;
        // The list entry only identifies the version; its context and workspace come from the
        // version detail, so the three targets describe the same version.
        const dtpVersionDetail detail = getVersionDetail(version.fObjectRef.fObjectID);
        rows.setTargetDetail(row, version);
        rows.setTargetContextID(row, detail.fContextID);
        rows.setTargetWorkspaceID(row, detail.fWorkspaceID);
        rows.setApply(row, true);
        return;
    }
    // Reached only when no offered version has the name; the row keeps its earlier target and
    // apply flag.
    alertError(DTP_POS, "Trying to set version - couldn't find it %d, %ls", row, versionName.c_str());
}

// A row the dialog may change: in the table, not locked, with a version to
// apply. Reports the reason otherwise.
static bool rowTakesChange(int32_t row, const char* operation, const char* what)
{
    const dtpLayerVersionTable& rows = table();
    if (!rows.isValidIndex(row)) {
        alertError(DTP_POS, "Bad index passed to %s %d", operation, row);
        return false;
    }
    // A row without a target is refused as well as a locked one, since applying it would put an
    // empty version ID into the changes.
    if (rows.isLocked(row) || rows.getRow(row).fTargetDetail.fObjectRef.isEmpty()) {
        alertError(DTP_POS, "Trying to set %s on a locked layer %d", what, row);
        return false;
    }
    return true;
}

void dtpLayerVersionController::setApply(int32_t row, bool apply)
{
    if (rowTakesChange(row, "setApply", "apply"))
        table().setApply(row, apply);
}

void dtpLayerVersionController::setClearContextOverride(int32_t row, bool clear)
{
    if (!rowTakesChange(row, "setClearContextOverride", "clear context override"))
        return;
    table().setClearContextOverride(row, clear);
    // Changing the override, to either value, also marks the row for applying; applyChanges would
    // otherwise skip it and the choice would be lost.
    table().setApply(row, true);
}

void dtpLayerVersionController::setAssignedWorkspace(const dtpWorkspaceID& workspace, bool assign)
{
    dtpLayerVersionTable& rows = table();
    // An unchanged workspace ends the call before the assign flag is considered.
    if (rows.fAssignedWorkspace.compare(workspace) == 0)
        return;
    rows.fAssignedWorkspace = workspace;
    // A false value leaves the flag as it is; switching it off is left to setAssignFlag.
    if (assign)
        rows.setAssignFlag(true);
}

void dtpLayerVersionController::setAssignFlag(bool assign)
{
    table().setAssignFlag(assign);
}

void dtpLayerVersionController::applyMarketPublication(const dtpObjectDetail& publication)
{
    dtpLayerVersionTable& rows = table();
    const dtpObjectDetail detail = fetchWithChildren(publication.fObjectRef);
    rows.setMarketPublicationDetail(detail);
    // Must run before the loop, because both the search below and setAppliedVersion read the list
    // it fills.
    loadVersions(detail);
    for (int row = 0; row < rows.getRowCount(); ++row) {
        const std::wstring& current = rows.getRow(row).fCurrentDetail.fName;
        bool offered = false;
        for (const dtpObjectDetail& version : rows.fDetailList)
            offered = offered || version.fName == current;
        // Layers keep their version by name. A row on "V2" gets the new publication's "V2" if that
        // is offered; if only "V1" is, the empty name clears the row's target. A locked row is
        // reported and left alone.
        setAppliedVersion(row, offered ? current : std::wstring());
    }
}

bool dtpLayerVersionController::applyChanges(bool first, int32_t number, bool second)
{
    const dtpLayerVersionTable& rows = table();
    dtpLayerVersionMap changes;
    for (int row = 0; row < rows.getRowCount(); ++row) {
        const dtpLayerVersionTable::Row& layer = rows.getRow(row);
        if (!layer.fApply)
            continue;
        // Entries are looked up by layer name, so rows sharing a name would write to the same
        // entry and the later row's values would stand.
        dtpLayerVersionMap::Entry& entry = changes[layer.fLayerName];
        entry.fVersionID = layer.fTargetDetail.fObjectRef.fObjectID;
        entry.fContextID = layer.fTargetContextID;
        entry.fWorkspaceID = appliedWorkspace(rows, row);
        entry.fContextOverride = false;
        entry.fClearContextOverride = layer.fClearContextOverride;
    }
    // Runs before the check for an empty map, so the plans are verified even when no row is
    // marked.
    indtpUIDTPAdaptor::verifyPlansForPublication(dtpObjectDetail(rows.getMarketPublicationDetail()));
    // Nothing to change counts as success, and no update is started.
    if (changes.empty())
        return true;
    return indtpUIDTPAdaptor::performLayerVersionUpdates(changes, first, number, second);
}
