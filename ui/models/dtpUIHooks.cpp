/*
 * Carries calls from the models to the plug-in's panels and supplies the answers when no panel
 * object is installed. Each forwarding function asks dtpUIHooks::current() anew and calls the
 * matching virtual, so an installed object overrides what it supports and inherits the neutral
 * default for the rest. Two groups bypass the hooks: storeContextID and storeVersionID rewrite the
 * application data, and the task detail mode, result and dialog comment live in one static record.
 */
#include "ui/models/dtpUIHooks.h"

#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/data/dtpLayerVersionTable.h"
#include "ui/models/dtpTreeNodeData.h"

dtpUIHooks::~dtpUIHooks() = default;

void dtpUIHooks::chooseContextVersion() {}

bool dtpUIHooks::openDocument(const dtpObjectDetail&)
{
    return false;
}

void dtpUIHooks::gotoObjectInStructureTree(const std::vector<dtpObjectDetail>&) {}

void dtpUIHooks::gotoObjectInPublicationView(const std::vector<dtpObjectDetail>&) {}

// Leaves both arguments as they were, so a caller must initialise them to recognise that nothing
// was selected.
void dtpUIHooks::getSelectedStructureObject(dtpTOVAObjectRef&, std::wstring&) {}

dtpTOVAObjectRef dtpUIHooks::getSelectedPublicationObject()
{
    return dtpTOVAObjectRef();
}

bool dtpUIHooks::getFrontDocumentData(dtpTOVADocDataHolder&)
{
    // The holder is not filled. With this answer the facade's setPlaceDataVersion keeps the
    // current version instead of a document's versions.
    return false;
}

bool dtpUIHooks::setFrontDocumentData(const dtpTOVADocDataHolder&)
{
    return false;
}

void dtpUIHooks::emptyStructureTree() {}

void dtpUIHooks::refreshStructureTree() {}

void dtpUIHooks::createPublicationView() {}

void dtpUIHooks::emptyPublicationTree() {}

void dtpUIHooks::updateMountedDocuments(const std::set<std::wstring>&) {}

std::wstring dtpUIHooks::getMountedDocumentName(const std::wstring& objectID)
{
    return objectID;
}

dtpIntPath dtpUIHooks::getSelectedTaskPath()
{
    return dtpIntPath();
}

bool dtpUIHooks::showTaskDetailsDialog(int32_t, const dtpTaskInfo&)
{
    // Reads as a dialog that was not confirmed, so a caller does not go on with the action.
    return false;
}

std::wstring dtpUIHooks::getTaskDetailComment()
{
    return std::wstring();
}

void dtpUIHooks::updateTaskPanelTitle() {}

std::wstring dtpUIHooks::getAssetFile(const dtpContextID&, const dtpWorkspaceID&, const dtpAssetDetail&, bool)
{
    return std::wstring();
}

dtpUIHooks& dtpUIHooks::current()
{
    // Built on the first call and kept until the process ends. An installed object is looked up
    // each time instead, so callers should ask again rather than keep the reference.
    static dtpUIHooks neutral;
    dtpUIHooks* hooks = installed();
    return hooks ? *hooks : neutral;
}

void indtpUIDTPAdaptor::chooseContextVersion()
{
    // Reaches the same hook as inTOVAUICVDialogController::chooseContextVersion, so one override
    // serves both. The facade calls this one after a login that restored no version.
    dtpUIHooks::current().chooseContextVersion();
}

bool indtpUIDTPAdaptor::openDocument(const dtpObjectDetail& object)
{
    return dtpUIHooks::current().openDocument(object);
}

// Reads the whole holder, changes one field and writes everything back, so the other stored values
// survive. The facade's current context is not touched: connect picks the stored value up at the
// next login, where an empty string means the version's own context.
void indtpUIDTPAdaptor::storeContextID(const std::wstring& contextID)
{
    dtpTOVAAppDataHolder data = getTOVAAppDataHolder();
    data.fContextID = contextID;
    setTOVAAppDataHolder(data);
}

// Must read the holder afresh, as it does here: writing back a copy taken before storeContextID
// would restore the old context.
void indtpUIDTPAdaptor::storeVersionID(const std::wstring& versionID)
{
    dtpTOVAAppDataHolder data = getTOVAAppDataHolder();
    data.fVersionID = versionID;
    setTOVAAppDataHolder(data);
}

void inTOVATreeViewUtils::emptyStructureTree()
{
    dtpUIHooks::current().emptyStructureTree();
}

void inTOVATreeViewUtils::getSelectedStructureNode()
{
    dtpUIHooks::current().refreshStructureTree();
}

void inTOVATreeViewUtils::gotoObject(const std::vector<dtpObjectDetail>& path)
{
    dtpUIHooks::current().gotoObjectInStructureTree(path);
}

void inTOVATreeViewUtils::getSelectedObject(dtpTOVAObjectRef& object, std::wstring& userType)
{
    dtpUIHooks::current().getSelectedStructureObject(object, userType);
}

void inTOVAPublicationViewUtils::gotoObject(const std::vector<dtpObjectDetail>& path)
{
    dtpUIHooks::current().gotoObjectInPublicationView(path);
}

dtpTOVAObjectRef inTOVAPublicationViewUtils::getSelectedObjectLink()
{
    return dtpUIHooks::current().getSelectedPublicationObject();
}

void inTOVAPublicationViewUtils::createView()
{
    dtpUIHooks::current().createPublicationView();
}

void inTOVAPublicationViewUtils::emptyTree()
{
    dtpUIHooks::current().emptyPublicationTree();
}

void inTOVAPublicationViewUtils::updateMountedDocuments(const std::set<std::wstring>& objectIDs)
{
    dtpUIHooks::current().updateMountedDocuments(objectIDs);
}

std::wstring inTOVAPublicationViewUtils::getMountedDocumentName(const std::wstring& objectID)
{
    return dtpUIHooks::current().getMountedDocumentName(objectID);
}

std::wstring inTOVATaskPanelUtils::getDetailComment()
{
    // Asks the panel object, whereas getDetailDialogComment reads the static record below;
    // setDetailComment does not affect this answer by itself.
    return dtpUIHooks::current().getTaskDetailComment();
}

dtpIntPath inTOVATaskPanelUtils::getSelectedTaskPath()
{
    return dtpUIHooks::current().getSelectedTaskPath();
}

bool inTOVATaskPanelUtils::showDetailsDialog(int32_t mode, const dtpTaskInfo& task)
{
    // The mode goes to the hook only. The one that getDetailMode returns changes through
    // setDetailMode alone.
    return dtpUIHooks::current().showTaskDetailsDialog(mode, task);
}

void inTOVATaskPanelUtils::updateTitle()
{
    dtpUIHooks::current().updateTaskPanelTitle();
}

bool getFrontDocDataHolder(dtpTOVADocDataHolder& data)
{
    return dtpUIHooks::current().getFrontDocumentData(data);
}

bool setFrontDocDataHolder(const dtpTOVADocDataHolder& data)
{
    return dtpUIHooks::current().setFrontDocumentData(data);
}

dtpLayerVersionMap dtpUIHooks::getLayerMap()
{
    return dtpLayerVersionMap();
}

bool dtpUIHooks::canUpdateLayer(const std::wstring&)
{
    return false;
}

void dtpUIHooks::openLayerVersionUsageDialog() {}

void dtpUIHooks::verifyPlansForPublication(const dtpObjectDetail&) {}

bool dtpUIHooks::performLayerVersionUpdates(const dtpLayerVersionMap&, bool, int32_t, bool)
{
    return false;
}

dtpLayerVersionMap indtpUIDTPAdaptor::getLayerMap()
{
    return dtpUIHooks::current().getLayerMap();
}

bool indtpUIDTPAdaptor::canUpdateLayer(const std::wstring& layerName)
{
    return dtpUIHooks::current().canUpdateLayer(layerName);
}

void indtpUIDTPAdaptor::openLayerVersionUsageDialog()
{
    dtpUIHooks::current().openLayerVersionUsageDialog();
}

void indtpUIDTPAdaptor::verifyPlansForPublication(const dtpObjectDetail& publication)
{
    dtpUIHooks::current().verifyPlansForPublication(publication);
}

bool indtpUIDTPAdaptor::performLayerVersionUpdates(const dtpLayerVersionMap& changes, bool first, int32_t number,
                                                   bool second)
{
    return dtpUIHooks::current().performLayerVersionUpdates(changes, first, number, second);
}

bool dtpUIHooks::choosePlan(const dtpTOVAObjectRef&, dtpPagePlanState&)
{
    // The plan state stays as passed in, which agrees with the answer that no plan changed.
    return false;
}

bool dtpUIHooks::getPlanChosenFlag()
{
    return false;
}

// Leaves the object behind the pointer alone, so the caller keeps what it passed in, as when
// nothing is chosen.
void dtpUIHooks::choosePublication(dtpObjectDetail*) {}

bool dtpUIHooks::chooseForPlaceData(dtpPlaceData&, const std::vector<dtpIntPath>&)
{
    return false;
}

void inTOVAUICVDialogController::chooseContextVersion()
{
    dtpUIHooks::current().chooseContextVersion();
}

bool inTOVAUICVDialogController::choosePlan(const dtpTOVAObjectRef& publication, dtpPagePlanState& planState)
{
    return dtpUIHooks::current().choosePlan(publication, planState);
}

bool inTOVAUICVDialogController::getPlanChosenFlag()
{
    return dtpUIHooks::current().getPlanChosenFlag();
}

void inTOVAUICVDialogController::choosePublication(dtpObjectDetail* below)
{
    dtpUIHooks::current().choosePublication(below);
}

bool inTOVAUICVDialogController::chooseForPlaceData(dtpPlaceData& placeData, const std::vector<dtpIntPath>& preselected)
{
    return dtpUIHooks::current().chooseForPlaceData(placeData, preselected);
}

void dtpUIHooks::buildTemplateDropDown() {}

namespace {
// The values shared between the task detail dialog and its opener, one record for the whole
// process. Setting one field leaves the others: after a run that ended with result true,
// setDetailMode(1) still leaves the result true until setDetailResult is called.
struct TaskDetailState {
    int32_t fMode = 0;
    bool fResult = false;
    std::wstring fComment;
};
// A local static is created on first use, so the record is ready even for a call made while
// statics of other files are being set up.
TaskDetailState& taskDetailState()
{
    static TaskDetailState state;
    return state;
}
}  // namespace

int32_t inTOVATaskPanelUtils::getDetailMode()
{
    return taskDetailState().fMode;
}

void inTOVATaskPanelUtils::setDetailMode(int32_t mode)
{
    taskDetailState().fMode = mode;
}

bool inTOVATaskPanelUtils::getDetailResult()
{
    return taskDetailState().fResult;
}

void inTOVATaskPanelUtils::setDetailResult(bool result)
{
    taskDetailState().fResult = result;
}

const std::wstring& inTOVATaskPanelUtils::getDetailDialogComment()
{
    // Refers into the shared record, so the next setDetailComment changes what the caller sees;
    // copy it to keep it.
    return taskDetailState().fComment;
}

void inTOVATaskPanelUtils::setDetailComment(const std::wstring& comment)
{
    taskDetailState().fComment = comment;
}

void dtpUIHooks::updateSelectedCount() {}
void dtpUIHooks::selectAllITItems() {}
void dtpUIHooks::clearITSelection() {}
// The other yes-or-no hooks answer false by default. Here false would report a failed save
// although none was tried.
bool dtpUIHooks::performDTPSave()
{
    return true;
}

std::vector<dtpTreeNodeData> dtpUIHooks::getSelectedStructureNodeData()
{
    return {};
}

// The holder keeps whatever the caller put in it.
void dtpUIHooks::applySelectedStructureNode(dtpTOVAPageItemDataHolder&) {}

void dtpUIHooks::getSelectedStructureObjectPath(std::vector<dtpTOVAObjectRef>& objects)
{
    // Cleared rather than left alone, so that a reused vector does not carry the path of an
    // earlier selection.
    objects.clear();
}

void dtpUIHooks::showHolderObjectInStructureTree(const dtpTOVAPageItemDataHolder&) {}

void dtpUIHooks::showObjectPathInStructureTree(const std::vector<dtpTOVAObjectRef>&) {}

#include "logic/data/dtpObjectDetail.h"

// Returning the detail by value needs its full type, hence the include just above; the earlier
// hooks take it by reference or pointer and manage with the forward declaration.
dtpObjectDetail dtpUIHooks::getSelectedPlannedPage()
{
    return dtpObjectDetail();
}
