/*
 * Holds the tree's node data, the two models and the process-wide fields that connect an open
 * choose dialog with them. A scope object fills these fields when it opens and resets them when it
 * is destroyed; in between, instance() picks the model from them, and the dialog reads its target
 * and preselected paths. Nodes load their planned and actual page details lazily, and a flag for
 * each is set only after a successful fetch, so a failure is tried again on the next call.
 */
#include "ui/models/dtpPublicationTreeModel.h"

#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/server/dtpObjectDetailSelector.h"
#include "ui/models/dtpTreeDetails.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/indtpUIDBInterface.h"

namespace {

const int32_t kPublicationTreeVersionKind = 8;
const wchar_t* const kPublicationTreePlannedPageType = L"Planned Page";

struct ScopeFields {
    int32_t fModelSwitch = 0;
    dtpPlaceData* fPlaceData = nullptr;
    std::vector<dtpIntPath>* fPaths = nullptr;
    dtpObjectDetail* fChosen = nullptr;
    dtpPagePlanState* fPlanState = nullptr;
};

ScopeFields& scope()
{
    static ScopeFields fields;
    return fields;
}

// Stores the reply when it is OK. No reply at all is a failure too, not an
// empty detail that would count as loaded.
bool fetchInto(const dtpObjectDetailRequest& request, dtpObjectDetail& into)
{
    dtpObjectDetail reply = fetchTreeDetail(request);
    if (reply.fStatus.empty())
        return false;
    into = reply;
    return true;
}

}  // namespace

dtpPublicationNodeData::dtpPublicationNodeData(const dtpTOVAObjectRef& object, const std::wstring& name,
                                               const std::wstring& typeName, int32_t kind,
                                               const dtpObjectDetail& detail, int32_t childCount)
    : fKind(kind), fObject(object), fName(name), fTypeName(typeName), fChildCount(childCount)
{
    // Both the kind and the detail's own user type must say planned page before the detail counts
    // as loaded. Otherwise getPlannedPageDetail fetches it on first use.
    if (kind == kPlannedPage && detail.fUserTypeID == kPublicationTreePlannedPageType) {
        fPlannedPageDetail = detail;
        fPlannedPageLoaded = true;
    }
}

const dtpObjectDetail& dtpPublicationNodeData::getPlannedPageDetail()
{
    if (!fPlannedPageLoaded && !fObject.isEmpty()) {
        fPlannedPageDetail = dtpObjectDetail();
        dtpUIDBFacade& facade = dtpUIDBFacade::instance();
        fPlannedPageLoaded = fetchInto(facade.makeMainWorkspaceObjectDetailRequest(fObject), fPlannedPageDetail);
    }
    return fPlannedPageDetail;
}

const dtpObjectDetail& dtpPublicationNodeData::getActualPageDetail()
{
    // The actual page is found through the plan, so one call may send two requests. A plan without
    // an actual page gives an empty detail and leaves the flag unset, so a page named later is
    // picked up. The old detail is cleared first and does not outlast a failed fetch.
    if (!fActualPageLoaded) {
        fActualPageDetail = dtpObjectDetail();
        const dtpTOVAObjectRef actual = getPlannedPageDetail().fPagePlan.fActualPage;
        if (!actual.isEmpty()) {
            dtpObjectDetailRequest request = dtpUIDBFacade::instance().makeMainWorkspaceObjectDetailRequest(actual);
            request.getSelector().fAssetForm = 3;
            request.getSelector().fGetAllAsset = true;
            fActualPageLoaded = fetchInto(request, fActualPageDetail);
        }
    }
    return fActualPageDetail;
}

dtpPublicationTreeModel& dtpPublicationTreeModel::instance()
{
    return scope().fModelSwitch != 0 ? dialogModel() : panelModel();
}

dtpPublicationTreeModel& dtpPublicationTreeModel::panelModel()
{
    static dtpPublicationTreeModel model;
    return model;
}

dtpPublicationTreeModel& dtpPublicationTreeModel::dialogModel()
{
    static dtpPublicationTreeModel model;
    return model;
}

void dtpPublicationTreeModel::setRootNode(int32_t childCount)
{
    dtpPublicationNodeData root;
    // The default kind is kUnfilled, which isExpandable refuses; the root could then not be
    // opened.
    root.fKind = dtpPublicationNodeData::kObject;
    root.fChildCount = childCount;
    dtpTreeNodeMap::setRootNode(root);
}

bool dtpPublicationTreeModel::isPublication(const dtpIntPath& path) const
{
    auto found = nodes().find(path);
    return found != nodes().end() && found->second.fObject.fObjectType == L"Publication";
}

bool dtpPublicationTreeModel::isVersion(const dtpIntPath& path) const
{
    auto found = nodes().find(path);
    return found != nodes().end() &&
           indtpUIDBInterface::getObjectTypeKind(found->second.fObject.fObjectType) == kPublicationTreeVersionKind;
}

bool dtpPublicationTreeModel::isPlannedPage(const dtpIntPath& path) const
{
    auto found = nodes().find(path);
    return found != nodes().end() && found->second.fObject.fObjectType == kPublicationTreePlannedPageType;
}

bool dtpPublicationTreeModel::isExpandable(const dtpIntPath& path, int32_t mode)
{
    const dtpPublicationNodeData& node = getNodeValue(path);
    if (mode == 1 && node.fObject.fObjectType == L"Publication")
        return false;
    if (mode == 2 && indtpUIDBInterface::getObjectTypeKind(node.fObject.fObjectType) == kPublicationTreeVersionKind)
        return false;
    if (node.fKind != dtpPublicationNodeData::kObject)
        return false;
    // Before the first expansion the child count is unknown, so the node is offered as expandable;
    // afterwards it needs at least one child.
    return !node.fExpanded || node.fChildCount > 0;
}

dtpPublicationTreeDialogScope::dtpPublicationTreeDialogScope(int32_t modelSwitch, const dtpIntPath& path,
                                                             dtpObjectDetail* chosen)
{
    open(modelSwitch, path);
    // Must follow open, which resets all scope fields.
    scope().fChosen = chosen;
}

dtpPublicationTreeDialogScope::~dtpPublicationTreeDialogScope()
{
    // Resets the shared fields no matter which scope set them, so two scopes must not overlap.
    scope() = ScopeFields();
}

void dtpPublicationTreeDialogScope::open(int32_t modelSwitch, const dtpIntPath& path)
{
    scope() = ScopeFields();
    scope().fModelSwitch = modelSwitch;
    if (!path.empty()) {
        // The shared pointer refers to this object's own list, so it is valid only while the scope
        // lives, and the destructor clears it.
        fOwnPaths.assign(1, path);
        scope().fPaths = &fOwnPaths;
    }
}

std::unique_ptr<dtpPublicationTreeDialogScope> dtpPublicationTreeDialogScope::openForPlaceData(
    dtpPlaceData* placeData, std::vector<dtpIntPath>* paths)
{
    // The default constructor is private, so std::make_unique could not call it.
    std::unique_ptr<dtpPublicationTreeDialogScope> opened(new dtpPublicationTreeDialogScope());
    opened->open(0, dtpIntPath());
    scope().fPlaceData = placeData;
    // Points to the caller's list without copying it, so the list must outlive the scope.
    scope().fPaths = paths;
    return opened;
}

std::unique_ptr<dtpPublicationTreeDialogScope> dtpPublicationTreeDialogScope::openForPlanChoice(
    const dtpIntPath& path, dtpPagePlanState* planState)
{
    std::unique_ptr<dtpPublicationTreeDialogScope> opened(new dtpPublicationTreeDialogScope());
    opened->open(0, path);
    scope().fPlanState = planState;
    return opened;
}

int32_t dtpPublicationTreeDialogScope::getModelSwitch()
{
    return scope().fModelSwitch;
}

dtpPlaceData* dtpPublicationTreeDialogScope::getPlaceData()
{
    return scope().fPlaceData;
}

std::vector<dtpIntPath>* dtpPublicationTreeDialogScope::getPreselectedPaths()
{
    return scope().fPaths;
}

dtpObjectDetail* dtpPublicationTreeDialogScope::getChosenDetail()
{
    return scope().fChosen;
}

dtpPagePlanState* dtpPublicationTreeDialogScope::getPlanState()
{
    return scope().fPlanState;
}

int32_t dtpPublicationTreeDialogScope::getChooseMode()
{
    // The plan state is tested first and wins over a chosen detail. Mode 2 covers place data, a
    // context and version dialog without a chosen detail, and the case that no scope is open.
    if (scope().fPlanState)
        return 0;
    return scope().fChosen ? 1 : 2;
}
