/*
 * Loads the publication tree one level at a time and keeps loaded nodes in step with later server
 * replies. A node's detail comes from getObjectDetail and goes to fillChildren, which drops
 * surplus children and hands the node and its children to updateNode, where a node that still
 * matches is changed in place. The dialog scope open at the time of a call decides which model is
 * worked on. Below a publication, shown and model paths can differ, because versions share one
 * child list with the other children; toModelPath and toVisiblePaths convert between them and need
 * that list filled first.
 */
#include "ui/models/dtpPublicationTreeController.h"

#include "logic/core/dtpLog.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/server/dtpObjectDetailSelector.h"
#include "logic/server/dtpObjectRetrievalRecords.h"
#include "ui/models/dtpTreeDetails.h"
#include "ui/models/dtpPublicationTreeModel.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/dtpUIHooks.h"
#include "ui/models/indtpUIDBInterface.h"

#include <tuple>

namespace {

const wchar_t* const kPlannedPageType = L"Planned Page";

// Children left out here get no node, and fillChildren numbers only the rest. A tree index can
// therefore be lower than the position in the server's reply: with the second of three children
// left out, the third gets index 1.
bool isLeftOut(const dtpObjectDetail& child)
{
    if (child.fUserTypeID == L"InDesign Document" || child.fUserTypeID == L"Quark Document")
        return true;
    const int32_t kind = indtpUIDBInterface::getObjectTypeKind(child.fObjectRef.fObjectType);
    return kind == 1 || kind == 2;
}

// A field missing from this comparison can change without updateNode noticing, and the node then
// keeps its old plan. A new field has to go into both std::tie lists, in the same place.
bool sameMount(const dtpCellMount& a, const dtpCellMount& b)
{
    return std::tie(a.fObject, a.fPlaceObject, a.fPlaceVersion, a.fIsTemplate, a.fFilterVersionObjectIDs,
                    a.fPriceTemplate) == std::tie(b.fObject, b.fPlaceObject, b.fPlaceVersion, b.fIsTemplate,
                                                  b.fFilterVersionObjectIDs, b.fPriceTemplate);
}

bool sameCell(const dtpPageCell& a, const dtpPageCell& b)
{
    // Equal mount counts are settled before the loop, which uses one index for both lists. Order
    // matters: the same mounts in another order make the cells differ.
    if (std::tie(a.fLeft, a.fTop, a.fRight, a.fBottom, a.fCellID, a.fKind, a.fCellPickup, a.fOffer, a.fText,
                 a.fNoteStatus) != std::tie(b.fLeft, b.fTop, b.fRight, b.fBottom, b.fCellID, b.fKind, b.fCellPickup,
                                            b.fOffer, b.fText, b.fNoteStatus) ||
        a.fMounts.size() != b.fMounts.size())
        return false;
    for (size_t i = 0; i < a.fMounts.size(); ++i) {
        if (!sameMount(a.fMounts[i], b.fMounts[i]))
            return false;
    }
    return true;
}

// Calls itself for the price variants, which are plan variants too; the recursion ends at variants
// whose price variant lists are empty.
bool sameVariant(const dtpPlanVariant& a, const dtpPlanVariant& b)
{
    if (std::tie(a.fVersionObjectID, a.fName, a.fIsDefault, a.fMountLayers, a.fInfo) !=
            std::tie(b.fVersionObjectID, b.fName, b.fIsDefault, b.fMountLayers, b.fInfo) ||
        a.fContextID.compare(b.fContextID) != 0 || a.fPriceVariants.size() != b.fPriceVariants.size())
        return false;
    for (size_t i = 0; i < a.fPriceVariants.size(); ++i) {
        if (!sameVariant(a.fPriceVariants[i], b.fPriceVariants[i]))
            return false;
    }
    return true;
}

// The publication page, its version and the section take no part: a plan
// that only moved to another section is the same plan.
bool samePlan(const dtpPagePlan& a, const dtpPagePlan& b)
{
    // The actual page is among the compared fields, so a plan that now names another page counts
    // as changed, and updateNode then marks the loaded actual page detail as out of date.
    if (std::tie(a.fPlanStatus, a.fPublicationTemplate, a.fActualPage, a.fPageTemplate, a.fPickupPage, a.fWidth,
                 a.fHeight, a.fDocumentPageCount, a.fLeftPageSpreadIndex, a.fRightPageSpreadIndex, a.fUseMarkets,
                 a.fVersionObjectIDs) != std::tie(b.fPlanStatus, b.fPublicationTemplate, b.fActualPage,
                                                  b.fPageTemplate, b.fPickupPage, b.fWidth, b.fHeight,
                                                  b.fDocumentPageCount, b.fLeftPageSpreadIndex,
                                                  b.fRightPageSpreadIndex, b.fUseMarkets, b.fVersionObjectIDs) ||
        a.fCells.size() != b.fCells.size() || a.fPlanVariants.size() != b.fPlanVariants.size())
        return false;
    for (size_t i = 0; i < a.fCells.size(); ++i) {
        if (!sameCell(a.fCells[i], b.fCells[i]))
            return false;
    }
    for (size_t i = 0; i < a.fPlanVariants.size(); ++i) {
        if (!sameVariant(a.fPlanVariants[i], b.fPlanVariants[i]))
            return false;
    }
    return true;
}

}  // namespace

dtpPublicationTreeController& dtpPublicationTreeController::instance()
{
    return installedOrOwn<dtpPublicationTreeController>();
}

dtpPublicationTreeController::dtpPublicationTreeController()
{
    // A further subject needs an observe call here and a test in update, which ignores subjects it
    // does not know.
    observe(&DbConnectionChange);
    observe(&DbContextWorkspaceChange);
}

dtpPublicationTreeController::~dtpPublicationTreeController() = default;

void dtpPublicationTreeController::update(Subject* subject)
{
    if (subject == &DbConnectionChange || subject == &DbContextWorkspaceChange)
        refreshView();
}

void dtpPublicationTreeController::refreshView()
{
    // Works on the model that is active now, so on the dialog's while a scope with a model switch
    // other than 0 is open. The view's tree is emptied before the root is deleted, and the view is
    // created again even when there was no root.
    dtpPublicationTreeModel& model = dtpPublicationTreeModel::instance();
    if (model.hasRoot()) {
        inTOVAPublicationViewUtils::emptyTree();
        model.deleteChild(model.getRootPath());
    }
    inTOVAPublicationViewUtils::createView();
}

// Loads the root only when it is missing. Without a connection the model comes back as it is,
// possibly without a root, so callers must test hasRoot before they read nodes, as findPathInTree
// does.
dtpPublicationTreeModel& dtpPublicationTreeController::ensureRoot()
{
    dtpPublicationTreeModel& model = dtpPublicationTreeModel::instance();
    if (!indtpUIDBInterface::isConnected() || model.hasRoot())
        return model;
    return loadTreeRoot(model, getObjectDetail(model.getRootPath()),
                        [this](const dtpIntPath& path, const dtpObjectDetail& detail) {
                            return fillChildren(path, detail);
                        });
}

dtpObjectDetail dtpPublicationTreeController::getObjectDetail(const dtpIntPath& path)
{
    dtpUIDBFacade& facade = dtpUIDBFacade::instance();
    dtpPublicationTreeModel& model = dtpPublicationTreeModel::instance();
    // A path without a node is treated like the root: the request then goes out for the
    // publication group with an empty ID instead of a node's object.
    const bool isRoot = path.empty() || model.nodes().count(path) == 0;
    dtpObjectDetailRequest request = facade.makeMainWorkspaceObjectDetailRequest(
        isRoot ? createPublicationGroupObjectRef(std::wstring()) : model.getNodeValue(path).fObject);
    request.getDefaultSelector().fGetPriceTemplate = true;
    request.getSelector().fVersionListRequest = dtpPublicationTreeDialogScope::getModelSwitch() != 0 ? 3 : 1;

    // Not OK, or no detail at all, is a failure that changes nothing.
    const dtpObjectDetail reply = fetchTreeDetail(request);
    if (reply.fStatus.empty() || !isRoot)
        return reply;
    // The reply for the root is a wrapper whose single child is the real top group, and that child
    // is returned. With any other number of children the wrapper itself is returned after logging;
    // a top group that is not OK becomes a failed detail, so that fillChildren leaves the tree
    // alone.
    const std::vector<dtpObjectDetail>& tops = getChildObjects(reply);
    if (tops.size() != 1) {
        logMessage(DTP_POS, kLogError, "wrong number of children %d - should be 1\n", static_cast<int>(tops.size()));
        return reply;
    }
    if (!indtpUIDBInterface::isOK(tops.front()))
        return failedTreeDetail();
    return tops.front();
}

// Brings a node and its direct children in line with a fetched detail; deeper levels are filled
// when they are expanded. The node at path must exist already. A failed detail returns false and
// changes nothing.
bool dtpPublicationTreeController::fillChildren(const dtpIntPath& path, const dtpObjectDetail& detail)
{
    if (detail.fStatus.empty())
        return false;
    dtpPublicationTreeModel& model = dtpPublicationTreeModel::instance();
    std::vector<const dtpObjectDetail*> shown;
    for (const dtpObjectDetail& child : getChildObjects(detail)) {
        if (!isLeftOut(child))
            shown.push_back(&child);
    }
    const int32_t count = static_cast<int32_t>(shown.size());
    const int32_t oldCount = model.getNodeValue(path).fChildCount;
    // Removes the children beyond the new count, last one first: going from 5 to 3 deletes index
    // 4, then 3. The old count is only a stored number, so each child is looked up before it is
    // deleted.
    for (int32_t i = oldCount - 1; i >= count; --i) {
        if (model.nodes().count(dtpIntPath::child(path, i)))
            model.deleteChild(dtpIntPath::child(path, i));
    }
    bool changed = count != oldCount;
    if (updateNode(path, detail.fObjectRef, detail.fName, detail.fUserTypeID, detail, count))
        changed = true;
    // The count -1 says that nothing is known here about the child's own children. A child that
    // still matches keeps its child count and expanded state.
    for (int32_t k = 0; k < count; ++k) {
        const dtpObjectDetail& child = *shown[static_cast<size_t>(k)];
        if (updateNode(dtpIntPath::child(path, k), child.fObjectRef, child.fName, child.fUserTypeID, child, -1))
            changed = true;
    }
    return changed;
}

// Object, name and kind together decide whether the node at this path is still the same one. If
// so, it is changed in place and keeps its expanded state and loaded details; otherwise a new node
// replaces it. A count of -1 means the node is visited as a child, and a new node then starts with
// 0 children. True means that the node was stored or touched.
bool dtpPublicationTreeController::updateNode(const dtpIntPath& path, const dtpTOVAObjectRef& object,
                                              const std::wstring& name, const std::wstring& typeName,
                                              const dtpObjectDetail& detail, int32_t count)
{
    dtpPublicationTreeModel& model = dtpPublicationTreeModel::instance();
    const int32_t kind = typeName == kPlannedPageType ? dtpPublicationNodeData::kPlannedPage
                                                      : dtpPublicationNodeData::kObject;
    auto found = model.nodes().find(path);
    if (found != model.nodes().end() && found->second.fObject == object && found->second.fName == name &&
        found->second.fKind == kind) {
        dtpPublicationNodeData& node = model.getNodeValue(path);
        if (count != -1) {
            node.fChildCount = count;
            return true;
        }
        if (!samePlan(node.fPlannedPageDetail.fPagePlan, detail.fPagePlan)) {
            node.fPlannedPageDetail.fPagePlan = detail.fPagePlan;
            node.fActualPageLoaded = false;
            return true;
        }
        // The plan is the same, but the content of the actual page may have changed on the server.
        // Clearing the flag makes getActualPageDetail fetch it again on next use.
        if (node.fActualPageLoaded) {
            node.fActualPageLoaded = false;
            return true;
        }
        return false;
    }
    model.storeNode(path, dtpPublicationNodeData(object, name, typeName, kind, detail, count == -1 ? 0 : count));
    return true;
}

// Fetches the children on every call for an expandable node, even if it was expanded before, so it
// also serves as a refresh of that level. The result is that of fillChildren, so a failed fetch
// gives false although the node is marked expanded.
bool dtpPublicationTreeController::expandNode(const dtpIntPath& path, int32_t mode)
{
    dtpPublicationTreeModel& model = dtpPublicationTreeModel::instance();
    if (!model.isValid(path))
        return false;
    if (!model.isExpandable(path, mode)) {
        model.getNodeValue(path).fExpanded = false;
        return false;
    }
    model.getNodeValue(path).fExpanded = true;
    return fillChildren(path, getObjectDetail(path));
}

int32_t dtpPublicationTreeController::countVersionChildren(const dtpIntPath& path)
{
    dtpPublicationTreeModel& model = dtpPublicationTreeModel::instance();
    int32_t versions = 0;
    const int32_t count = model.getNodeValue(path).fChildCount;
    for (int32_t i = 0; i < count; ++i) {
        if (model.isVersion(dtpIntPath::child(path, i)))
            ++versions;
    }
    return versions;
}

// Counts the rows to show below a node and loads them on first need, so a call can go to the
// server. Only a publication splits its children: with 5 children of which 2 are versions, version
// mode gives 2 and the other modes 3.
int32_t dtpPublicationTreeController::getVisibleChildCount(const dtpIntPath& path, int32_t mode)
{
    dtpPublicationTreeModel& model = dtpPublicationTreeModel::instance();
    if (!model.isValid(path) || !model.isExpandable(path, mode))
        return 0;
    if (!model.getNodeValue(path).fExpanded)
        expandNode(path, mode);
    const int32_t count = model.getNodeValue(path).fChildCount;
    if (count <= 0)
        return 0;
    if (!model.isPublication(path))
        return count;
    const int32_t versions = countVersionChildren(path);
    return mode == kVersionMode ? versions : count - versions;
}

// Rests on versions standing before the other children of a publication. With 2 versions below the
// publication at [0], the shown path [0, 1, 4] becomes [0, 3, 4]. In version mode shown and model
// indexes agree, so the path is only checked. The caller's path is overwritten even when the
// result is false.
bool dtpPublicationTreeController::toModelPath(dtpIntPath& path, int32_t mode)
{
    dtpPublicationTreeModel& model = dtpPublicationTreeModel::instance();
    if (mode == kVersionMode)
        return model.isValid(path);
    dtpIntPath result;
    for (size_t level = 0; level < path.size(); ++level) {
        int32_t index = path[level];
        // The test uses the converted prefix, since the model knows only model paths. A
        // publication whose children are not filled yet counts 0 versions and shifts nothing.
        if (model.isPublication(result))
            index += countVersionChildren(result);
        result = dtpIntPath::child(result, index);
    }
    path = result;
    return model.isValid(path);
}

// The reverse of toModelPath: with 2 versions below [0], the model path [0, 3, 4] becomes [0, 1,
// 4]. An index that belongs to a version has no shown row in these modes and stays unchanged.
void dtpPublicationTreeController::toVisiblePaths(dtpIntPath& path, int32_t mode)
{
    if (mode == kVersionMode)
        return;
    dtpPublicationTreeModel& model = dtpPublicationTreeModel::instance();
    dtpIntPath prefix;
    for (size_t level = 0; level < path.size(); ++level) {
        // Keeps the model index before path[level] is overwritten, because the prefix must go on
        // as a model path for the next lookup.
        const int32_t index = path[level];
        if (model.isPublication(prefix)) {
            const int32_t versions = countVersionChildren(prefix);
            if (index >= versions)
                path[level] = index - versions;
        }
        prefix = dtpIntPath::child(prefix, index);
    }
}

// These mode numbers are not those of kPanelMode and its neighbours: 1 asks for a version here,
// while kPublicationMode is also 1.
bool dtpPublicationTreeController::isChoosable(const dtpIntPath& path, int32_t mode)
{
    dtpPublicationTreeModel& model = dtpPublicationTreeModel::instance();
    if (!model.isValid(path))
        return false;
    switch (mode) {
    case 0:
        return model.isPublication(path);
    case 1:
        return model.isVersion(path);
    case 2:
        return model.isPlannedPage(path);
    default:
        return true;
    }
}

// Writes the choice to the first target given: the chosen detail, then the place data, and with
// neither the current context and workspace. Only the place data takes all paths; the other two
// use the first.
bool dtpPublicationTreeController::applyChosenPublication(const std::vector<dtpIntPath>& paths,
                                                          const dtpVersionDetail& record, dtpObjectDetail* chosen,
                                                          dtpPlaceData* placeData)
{
    dtpPublicationTreeModel& model = dtpPublicationTreeModel::instance();
    if (paths.empty() || !model.isValid(paths.front()))
        return false;
    if (chosen) {
        *chosen = getObjectDetail(paths.front());
        return true;
    }
    if (placeData) {
        dtpTOVADocDataHolder document;
        if (getFrontDocDataHolder(document)) {
            std::vector<std::wstring> ids;
            for (const dtpIntPath& path : paths) {
                if (model.nodes().count(path))
                    ids.push_back(model.getNodeValue(path).fObject.fObjectID);
            }
            // What an earlier choice left is dropped first. The first ID's version supplies
            // context, workspace and mappings, and the other version fields keep their defaults;
            // after that every collected ID is added.
            placeData->fVersionIDs.clear();
            placeData->fVersion = dtpVersionDetail();
            const dtpVersionDetail version = indtpUIDBInterface::getVersionDetail(ids.front());
            placeData->fVersion.fVersionID = version.fVersionID;
            placeData->fVersion.fContextID = version.fContextID;
            placeData->fVersion.fWorkspaceID = version.fWorkspaceID;
            placeData->fVersion.fMappings = version.fMappings;
            for (const std::wstring& id : ids)
                placeData->addVersionID(id);
            setFrontDocDataHolder(document);
        }
        return true;
    }
    // A copy, not a reference into the node: a context or workspace change makes update drop the
    // tree, and the ID is still needed afterwards for storing.
    const std::wstring versionID = model.getNodeValue(paths.front()).fObject.fObjectID;
    dtpUIDBFacade::instance().setContextWorkspace(versionID, record.fContextID, true, false, true);
    indtpUIDTPAdaptor::storeVersionID(versionID);
    indtpUIDTPAdaptor::storeContextID(record.fContextID.fID);
    return true;
}

bool dtpPublicationTreeController::applyChosenPlan(const std::vector<dtpIntPath>& paths,
                                                   dtpPagePlanState& planState)
{
    dtpPublicationTreeModel& model = dtpPublicationTreeModel::instance();
    if (paths.empty() || !model.isValid(paths.front()))
        return false;
    const dtpIntPath& path = paths.front();
    const dtpPublicationNodeData& node = model.getNodeValue(path);
    planState.fPlanID = node.fObject.fObjectID;
    planState.fPlanObject = node.fObject;
    const dtpIntPath parent = dtpIntPath::parent(path);
    if (model.nodes().count(parent))
        planState.fParentObject = model.getNodeValue(parent).fObject;
    planState.fState = dtpPagePlanState::kUser;
    // Builds the path text from the page upwards, up to and including the nearest publication, or
    // the root if there is none. A page "P12" in "Chapter" of the publication "Spring" gives
    // "Spring/Chapter/P12". A missing ancestor ends the text early.
    std::wstring planPath = node.fName;
    if (!path.empty()) {
        for (dtpIntPath at = parent;; at = dtpIntPath::parent(at)) {
            auto found = model.nodes().find(at);
            if (found == model.nodes().end())
                break;
            planPath = found->second.fName + L"/" + planPath;
            if (at.empty() || model.isPublication(at))
                break;
        }
    }
    planState.fPlanPath = planPath;
    return true;
}

dtpIntPath dtpPublicationTreeController::getPathToVersion(const std::wstring& versionID)
{
    return getPathToObject(dtpTOVAObjectRef(versionID, L"Version"));
}

dtpIntPath dtpPublicationTreeController::getPathToObject(const dtpTOVAObjectRef& object)
{
    if (object.isEmpty())
        return dtpIntPath();
    std::vector<std::vector<dtpObjectDetail>> paths =
        indtpUIDBInterface::getPathsToObject(dtpUIDBFacade::instance().makeMainWorkspaceObjectDetailRequest(object));
    if (paths.empty() || paths.front().empty())
        return dtpIntPath();
    // Only the first path the server returns is used. Its first entry is dropped, because the
    // search starts among the root's children.
    std::vector<dtpObjectDetail> below(paths.front().begin() + 1, paths.front().end());
    return findPathInTree(below, object);
}

// Follows the details downwards and expands each match, so that the next level is loaded before it
// is searched. A detail without a match is passed over, and the next one is looked for among the
// same children.
dtpIntPath dtpPublicationTreeController::findPathInTree(const std::vector<dtpObjectDetail>& details,
                                                        const dtpTOVAObjectRef& object)
{
    dtpPublicationTreeModel& model = ensureRoot();
    if (!model.hasRoot())
        return dtpIntPath();
    dtpIntPath current = model.getRootPath();
    for (const dtpObjectDetail& detail : details) {
        const int32_t count = model.getNodeValue(current).fChildCount;
        for (int32_t i = 0; i < count; ++i) {
            const dtpIntPath child = dtpIntPath::child(current, i);
            auto found = model.nodes().find(child);
            if (found == model.nodes().end() || found->second.fObject != detail.fObjectRef)
                continue;
            if (found->second.fObject == object)
                return child;
            // The expansion uses kPanelMode because the other two modes refuse to open a
            // publication or a version, which may lie on the way.
            current = child;
            expandNode(current, kPanelMode);
            break;
        }
    }
    return dtpIntPath();
}
