// The layer version dialog's controller: loads the front document's layers
// with their versions into the shared layer version table, decides whether
// the dialog must open, changes rows as the dialog asks, moves all layers to
// another publication's versions and hands the chosen changes to the
// document as a layer-to-version map.
#pragma once

#include "logic/data/dtpLayerVersionTable.h"

#include <cstdint>
#include <string>

class dtpLayerVersionController : public dtpLayerVersionInit {
public:
    static dtpLayerVersionController& instance();

    bool canUpdateLayer(const std::wstring& layerName) override;
    dtpLayerVersionMap getLayerMap() override;
    std::vector<Path> getPathsToObject(const dtpContextID& context, const dtpTOVAObjectRef& object) override;
    dtpVersionDetail getVersionDetail(const std::wstring& versionID) override;

    // With onlyWhenChanged the dialog opens only when a layer's version,
    // context or workspace differs from what it is to be.
    void checkForUpdates(bool onlyWhenChanged);
    void reload();
    void setAppliedVersion(int32_t row, const std::wstring& versionName);
    void setApply(int32_t row, bool apply);
    void setClearContextOverride(int32_t row, bool clear);
    void setAssignedWorkspace(const dtpWorkspaceID& workspace, bool assign);
    void setAssignFlag(bool assign);
    void applyMarketPublication(const dtpObjectDetail& publication);
    bool applyChanges(bool first, int32_t number, bool second);

private:
    dtpLayerVersionController() = default;
    // The offered versions: the publication's children of the version kind.
    void loadVersions(const dtpObjectDetail& publication);
    dtpObjectDetail fetchWithChildren(const dtpTOVAObjectRef& object);
};
