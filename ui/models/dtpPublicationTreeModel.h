// The publication tree: publication groups, publications with their versions
// and sections, and planned pages as leaves. Two models exist, one for the
// publication view and one for the context and version dialog; the open
// dialog scope says which is active and what the dialog chooses.
#pragma once

#include "logic/core/dtpInstallable.h"
#include "logic/data/dtpObjectDetail.h"
#include "ui/models/dtpTreeNodeMap.h"

#include <memory>
#include <string>
#include <vector>

class dtpPagePlanState;
class dtpPlaceData;

class dtpPublicationNodeData {
public:
    enum Kind { kObject = 0, kPlannedPage = 1, kUnfilled = 2 };

    dtpPublicationNodeData() = default;
    // A planned page keeps its own detail as loaded.
    dtpPublicationNodeData(const dtpTOVAObjectRef& object, const std::wstring& name, const std::wstring& typeName,
                           int32_t kind, const dtpObjectDetail& detail, int32_t childCount);

    // Fetched from the main workspace on first use; empty (and fetched
    // again next time) after a failed fetch.
    const dtpObjectDetail& getPlannedPageDetail();
    // The page the planned page's plan names as its actual page.
    const dtpObjectDetail& getActualPageDetail();

    int32_t fKind = kUnfilled;
    dtpTOVAObjectRef fObject;
    std::wstring fName;
    std::wstring fTypeName;
    int32_t fChildCount = 0;
    bool fExpanded = false;
    bool fPlannedPageLoaded = false;
    bool fActualPageLoaded = false;
    dtpObjectDetail fPlannedPageDetail;
    dtpObjectDetail fActualPageDetail;
};

class dtpPublicationTreeModel : public dtpTreeNodeMap<dtpPublicationNodeData> {
public:
    // The dialog model while the open scope's model switch is not 0, else
    // the panel model.
    static dtpPublicationTreeModel& instance();
    static dtpPublicationTreeModel& panelModel();
    static dtpPublicationTreeModel& dialogModel();

    void setRootNode(int32_t childCount);
    bool isPublication(const dtpIntPath& path) const;
    bool isVersion(const dtpIntPath& path) const;
    bool isPlannedPage(const dtpIntPath& path) const;
    // The path must be valid. Mode 1 chooses a publication, 2 a version.
    bool isExpandable(const dtpIntPath& path, int32_t mode);
    // Drops the whole tree.
    void clear() { clearNodes(); }
};

// What an open choose dialog chooses and which model it shows; one scope at
// a time, cleared when it closes.
class dtpPublicationTreeDialogScope {
public:
    // The context and version dialog (switch 1) or the choose-publication
    // dialog (switch 0 and the detail to receive the choice).
    dtpPublicationTreeDialogScope(int32_t modelSwitch, const dtpIntPath& path, dtpObjectDetail* chosen);
    ~dtpPublicationTreeDialogScope();
    dtpPublicationTreeDialogScope(const dtpPublicationTreeDialogScope&) = delete;
    dtpPublicationTreeDialogScope& operator=(const dtpPublicationTreeDialogScope&) = delete;

    // The version of a drag; the paths are the caller's own list.
    static std::unique_ptr<dtpPublicationTreeDialogScope> openForPlaceData(dtpPlaceData* placeData,
                                                                           std::vector<dtpIntPath>* paths);
    static std::unique_ptr<dtpPublicationTreeDialogScope> openForPlanChoice(const dtpIntPath& path,
                                                                            dtpPagePlanState* planState);

    // The process-wide scope fields; all empty when no scope is open.
    static int32_t getModelSwitch();
    static dtpPlaceData* getPlaceData();
    static std::vector<dtpIntPath>* getPreselectedPaths();
    static dtpObjectDetail* getChosenDetail();
    static dtpPagePlanState* getPlanState();
    // The choose mode the dialog's tree options get: 0 with a plan state, 1
    // with an object detail, 2 otherwise.
    static int32_t getChooseMode();

private:
    dtpPublicationTreeDialogScope() = default;
    void open(int32_t modelSwitch, const dtpIntPath& path);

    std::vector<dtpIntPath> fOwnPaths;
};
