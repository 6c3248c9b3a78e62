// Fills the active publication tree model from the server's main workspace,
// one node's children per call, and serves the publication view and the
// choose dialogs: shown children per choose mode (versions only while a
// version is chosen), paths of server objects, and writing a choice into
// the dialog's target. Drops the tree on every connection, context or
// workspace change.
#pragma once

#include "logic/core/Observer.h"
#include "logic/core/dtpInstallable.h"
#include "ui/models/dtpIntPath.h"

#include <cstdint>
#include <string>
#include <vector>

class dtpObjectDetail;
class dtpPagePlanState;
class dtpPlaceData;
class dtpPublicationTreeModel;
class dtpTOVAObjectRef;
class dtpVersionDetail;

class dtpPublicationTreeController : public Observer, public dtpInstallable<dtpPublicationTreeController> {
public:
    // Choose modes of the counting and mapping operations.
    enum { kPanelMode = 0, kPublicationMode = 1, kVersionMode = 2 };

    static dtpPublicationTreeController& instance();

    dtpPublicationTreeController();
    ~dtpPublicationTreeController() override;

    void update(Subject* subject) override;
    void refreshView();

    dtpPublicationTreeModel& ensureRoot();
    // A detail with an empty status when the fetch failed.
    dtpObjectDetail getObjectDetail(const dtpIntPath& path);
    bool expandNode(const dtpIntPath& path, int32_t mode);
    int32_t getVisibleChildCount(const dtpIntPath& path, int32_t mode);
    // Shown path to model path; true when the result is a node of the model.
    bool toModelPath(dtpIntPath& path, int32_t mode);
    void toVisiblePaths(dtpIntPath& path, int32_t mode);
    // Mode 0 a publication, 1 a version, 2 a planned page.
    bool isChoosable(const dtpIntPath& path, int32_t mode);
    bool applyChosenPublication(const std::vector<dtpIntPath>& paths, const dtpVersionDetail& record,
                                dtpObjectDetail* chosen, dtpPlaceData* placeData);
    bool applyChosenPlan(const std::vector<dtpIntPath>& paths, dtpPagePlanState& planState);
    dtpIntPath getPathToVersion(const std::wstring& versionID);
    // Empty when the tree does not hold the object.
    dtpIntPath getPathToObject(const dtpTOVAObjectRef& object);

private:
    bool fillChildren(const dtpIntPath& path, const dtpObjectDetail& detail);
    bool updateNode(const dtpIntPath& path, const dtpTOVAObjectRef& object, const std::wstring& name,
                    const std::wstring& typeName, const dtpObjectDetail& detail, int32_t count);
    dtpIntPath findPathInTree(const std::vector<dtpObjectDetail>& details, const dtpTOVAObjectRef& object);
    int32_t countVersionChildren(const dtpIntPath& path);
};

using dtpScopedPublicationTreeController = dtpScopedInstall<dtpPublicationTreeController>;
