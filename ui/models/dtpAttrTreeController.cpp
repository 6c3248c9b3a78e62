/*
 * Builds the attribute tree in dtpAttrTreeModel from facade data and fixed tables, and tells the
 * registered views when it is emptied. getRootPath() makes the root and its branches on first use;
 * expandNode() goes through buildChildren(), which picks a builder by branch and node kind. Apart
 * from buildNameGroup(), these builders put what they read into a dtpAttributeGroupDetail, and
 * buildAttributeGroups() writes that to the model and reports whether it altered it. reset()
 * clears the tree after a connection or workspace change, so the next getRootPath() starts afresh.
 * The model and the static group records are shared state that lasts between calls.
 */
#include "ui/models/dtpAttrTreeController.h"

#include "logic/core/dtpLog.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/server/dtpAttributeGroupDetail.h"
#include "logic/server/dtpObjectTypeInterface.h"
#include "logic/server/dtpTableTypeInterface.h"
#include "ui/models/dtpAttrTreeFilter.h"
#include "ui/models/dtpAttrTreeModel.h"
#include "ui/models/dtpAttrTreeShared.h"
#include "ui/models/dtpTreeDetails.h"
#include "ui/models/dtpTreeView.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/indtpUIDBInterface.h"

#include <algorithm>

using namespace dtpAttrTree;

namespace {

// A group made once and kept: the object and table text branches for the
// process, the prices and the attributes of an attribute until the next reset.
struct GroupRecord {
    dtpAttributeGroupDetail fGroup;
    // Clearing the flag alone is enough to force a rebuild; the old fGroup stays until its builder
    // replaces it.
    bool fBuilt = false;
};
enum GroupKind { kObjectGroup, kTableTextGroup, kPriceGroup, kNameGroup, kGroupKinds };
GroupRecord& groupRecord(GroupKind kind)
{
    static GroupRecord records[kGroupKinds];
    return records[kind];
}

// fMake is called only when the branch is built, not while this table is initialised. The order
// here does not reach the tree, because buildAttributeGroups() sorts attributes by name.
const struct {
    dtpAttribID (*fMake)();
    const char* fKey;
} kObjectAttributes[] = {
    {&dtpAttribID::pseudoObjectIDAttribID, "0xa7a00kinTOVAObjIDPseudoAttrKey"},
    {&dtpAttribID::pseudoObjectNameAttribID, "0xa7a00kinTOVAObjNamePseudoAttrKey"},
    {&dtpAttribID::pseudoKeyletterAttribID, "0xa7a00kTOVAKeyletterPseudoAttrKey"},
    {&assetContentID, "0xa7a00kTOVAAssetContentAttrKey"},
    {&dtpAttribID::pseudoAttrValueAttribID, "0xa7a00kTOVAAttrValueAttrKey"},
    {&dtpAttribID::pseudoVariantInfoAttribID, "0xa7a00kTOVAVariantInfoPseudoAttrKey"},
    {&dtpAttribID::pseudoExportDataAttribID, "0xa7a00kTOVAExportDataPseudoAttrKey"},
};

// The price parts in the order a price type lists them.
const struct {
    // Tells the parts of one price type apart: their IDs are equal but for this number.
    int32_t fTermItem;
    const char* fKey;
} kPriceParts[] = {
    {4, "0xa7a00kTOVAPriceCurrencyPseudoAttrKey"},
    {1, "0xa7a00kTOVAPriceValuePseudoAttrKey"},
    {2, "0xa7a00kTOVAPriceMinQuantityPseudoAttrKey"},
    {3, "0xa7a00kTOVAPriceMaxQuantityPseudoAttrKey"},
};

dtpAttributeGroupDetail makeGroup(const dtpAttribID& id, const std::wstring& name)
{
    dtpAttributeGroupDetail group;
    group.fID = id;
    group.fName = name;
    return group;
}

bool byName(const dtpAttributeDetail& a, const dtpAttributeDetail& b)
{
    return a.fName < b.fName;
}

// Sorts this level only, not the lists inside nested groups. Names compare by character code, so
// "Zoom" comes before "area", and equal names keep the order they came in.
void sortByName(dtpAttributeGroupDetail& group)
{
    std::stable_sort(group.fGroups.begin(), group.fGroups.end(),
                     [](const dtpAttributeGroupDetail& a, const dtpAttributeGroupDetail& b) { return a.fName < b.fName; });
    std::stable_sort(group.fAttributes.begin(), group.fAttributes.end(), byName);
}

bool startsWith(const dtpIntPath& path, int32_t branch)
{
    return !path.empty() && path[0] == branch;
}

}  // namespace

// --- views ---

dtpTreeView::dtpTreeView() : fController(&dtpAttrTreeController::instance())
{
    fController->registerView(this);
}

dtpTreeView::~dtpTreeView()
{
    if (fController)
        fController->unregisterView(this);
}

// --- lifecycle ---

dtpAttrTreeController& dtpAttrTreeController::instance()
{
    return installedOrOwn<dtpAttrTreeController>();
}

dtpAttrTreeController::dtpAttrTreeController()
    : fUpdateOptions(std::make_unique<dtpUpdateOptions>(dtpUpdateOptions::emptyOptions()))
{
    observe(&DbConnectionChange);
    observe(&DbContextWorkspaceChange);
    dtpAttrTreeModel::instance().fTransformationsStale = true;
    // The process has one controller; a stand-in starts from fresh groups.
    for (int kind = 0; kind < kGroupKinds; ++kind)
        groupRecord(static_cast<GroupKind>(kind)).fBuilt = false;
}

dtpAttrTreeController::~dtpAttrTreeController()
{
    // Views can outlive the controller; with the pointer cleared, their destructors do not call
    // back into it.
    for (dtpTreeView* view : fViews)
        view->fController = nullptr;
}

void dtpAttrTreeController::registerView(dtpTreeView* view)
{
    fViews.insert(view);
}

void dtpAttrTreeController::unregisterView(dtpTreeView* view)
{
    fViews.erase(view);
}

void dtpAttrTreeController::update(Subject* subject)
{
    if (subject == &DbConnectionChange || subject == &DbContextWorkspaceChange)
        reset();
}

// The order matters: views get emptyTree() while the nodes still exist, then the nodes and what
// refers to them go, and changeRoot() comes last so that a view asking for the root finds the
// cleared state.
void dtpAttrTreeController::reset()
{
    dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
    // A copy, so that a view registering or unregistering during a callback does not disturb the
    // loops.
    const std::set<dtpTreeView*> views = fViews;
    if (model.hasRoot()) {
        for (dtpTreeView* view : views)
            view->emptyTree();
        model.deleteChild(model.getRootPath());
    }
    model.fTransformationsStale = true;
    model.fAttributeTransformations.clear();
    model.fTransformations.clear();
    fFoundPath = dtpIntPath();
    fTemplateAttribute = dtpAttribID();
    // Only these two hold fetched data; the object and table text groups come from fixed IDs and
    // texts and stay.
    groupRecord(kPriceGroup).fBuilt = false;
    groupRecord(kNameGroup).fBuilt = false;
    // Sent even when there was no root, which lets a view that started without a connection ask
    // again.
    for (dtpTreeView* view : views)
        view->changeRoot();
}

// --- the root and its branches ---

const dtpIntPath& dtpAttrTreeController::getRootPath()
{
    dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
    // fRoot is returned whether or not a tree could be made, so a caller learns from the model if
    // there is one.
    if (model.hasRoot() || !indtpUIDBInterface::isConnected())
        return fRoot;
    dtpAttributeGroupDetail root = dtpUIDBFacade::instance().getAttributeGroupDetail(dtpAttribID(), false);
    sortByName(root);
    // Tested before the model is touched: a refused fetch leaves no root behind, and the next call
    // tries again.
    if (!indtpUIDBInterface::isOK(root))
        return fRoot;
    model.setRootNode(dtpAttrTreeFilter::kBranchCount);
    buildAttributeGroups({dtpAttrTreeFilter::kAttributeGroups}, dtpAttrTreeNode(), root);
    buildObjectBranch();
    buildPriceBranch();
    buildTableTypeBranch();
    buildReferenceBranch();
    buildTableTextBranch();
    return fRoot;
}

void dtpAttrTreeController::buildObjectBranch()
{
    GroupRecord& record = groupRecord(kObjectGroup);
    if (!record.fBuilt) {
        record.fGroup = makeGroup(dtpAttribID(kObjectGroupID), text("0xa7a00kinTOVAObjectAttrGroupKey"));
        for (const auto& attribute : kObjectAttributes)
            record.fGroup.fAttributes.emplace_back(attribute.fMake(), text(attribute.fKey));
        record.fBuilt = true;
    }
    buildAttributeGroups({dtpAttrTreeFilter::kObjectAttributes}, dtpAttrTreeNode(), record.fGroup);
}

void dtpAttrTreeController::buildPriceBranch()
{
    GroupRecord& record = groupRecord(kPriceGroup);
    if (!record.fBuilt) {
        record.fGroup = dtpAttributeGroupDetail();
        dtpUserTypeDetail prices = dtpUIDBFacade::instance().getUserTypeDetail(kPriceUserType);
        if (prices.fStatus == kStatusOK) {
            record.fGroup = makeGroup(dtpAttribID(kPriceGroupID), prices.fName);
            for (const auto& child : prices.fChildren) {
                // Every type's group carries the same kPriceGroupID; the type's own ID lives in
                // its four attributes, whose fTermItem runs 4, 1, 2, 3.
                dtpAttributeGroupDetail type = makeGroup(dtpAttribID(kPriceGroupID), child.second);
                for (const auto& part : kPriceParts) {
                    dtpAttribID id(child.first.fID);
                    id.fTermItem = part.fTermItem;
                    type.fAttributes.emplace_back(id, text(part.fKey));
                }
                record.fGroup.fGroups.push_back(type);
            }
        }
        // Set after a failed fetch too: the empty group is then kept and the facade is not asked
        // again until reset().
        record.fBuilt = true;
    }
    buildAttributeGroups({dtpAttrTreeFilter::kPrices}, dtpAttrTreeNode(), record.fGroup);
}

// Makes just the branch node, without children; buildTableTypes() fetches those on expansion.
void dtpAttrTreeController::buildTableTypeBranch()
{
    buildAttributeGroups({dtpAttrTreeFilter::kTableTypes}, dtpAttrTreeNode(),
                         makeGroup(dtpAttribID(kTableTypeGroupID), text("0xa7a00kinTOVATableTypePseudoAttrKey")));
}

void dtpAttrTreeController::buildReferenceBranch()
{
    const dtpIntPath path{dtpAttrTreeFilter::kReferenceTypes};
    if (!indtpUIDBInterface::isConnected() || dtpAttrTreeModel::instance().holds(path))
        return;
    dtpAttributeGroupDetail group =
        makeGroup(dtpAttribID(kReferenceGroupID), text("0xa7a00kTOVAReferenceTypesGroupKey"));
    // Only the categories are entered here; the types in each are listed by the category's fList
    // when it is expanded.
    for (const ReferenceCategory& category : kReferenceCategories)
        group.fGroups.push_back(makeGroup(dtpAttribID(category.fID), text(category.fKey)));
    buildAttributeGroups(path, dtpAttrTreeNode(), group);
}

void dtpAttrTreeController::buildTableTextBranch()
{
    GroupRecord& record = groupRecord(kTableTextGroup);
    if (!record.fBuilt) {
        record.fGroup = makeGroup(dtpAttribID(kTableTextGroupID), text("0xa7a00kinTOVATableAttrGroupKey"));
        record.fGroup.fAttributes.emplace_back(dtpAttribID::pseudoTableTextAttribID(),
                                               text("0xa7a00kTOVATableTextPseudoAttrKey"));
        record.fBuilt = true;
    }
    buildAttributeGroups({dtpAttrTreeFilter::kTableText}, dtpAttrTreeNode(), record.fGroup);
}

// Writes group to path and its children, subgroups first and attributes after them. With 2
// subgroups and 3 attributes, the groups take indexes 0 and 1 and the attributes 2 to 4; if node
// had 7 children, 5 and 6 are deleted. node must be a copy from before the call, because its child
// count is compared with the new total after the model's entry has been overwritten. Returns true
// when something changed, not as a sign of success.
bool dtpAttrTreeController::buildAttributeGroups(const dtpIntPath& path, const dtpAttrTreeNode& node,
                                                 const dtpAttributeGroupDetail& group)
{
    dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
    const int32_t subGroups = static_cast<int32_t>(group.fGroups.size());
    const int32_t total = subGroups + static_cast<int32_t>(group.fAttributes.size());
    for (int32_t surplus = total; surplus < node.fChildCount; ++surplus)
        deleteSubtree(dtpIntPath::child(path, surplus));

    // A reference type is an attribute that has children, so it keeps its kind and display name
    // instead of becoming a group.
    const bool referenceType = isReferenceType(path);
    const std::wstring name = referenceType ? dtpAttrTreeModel::getDisplayName(node) : group.fName;
    const int32_t kind = referenceType ? dtpAttrTreeModel::kAttribute : dtpAttrTreeModel::kGroup;
    bool changed = model.setNode(path, group.fID, name, kind, total);
    changed = node.fChildCount != total || changed;

    for (int32_t j = 0; j < subGroups; ++j) {
        const dtpAttributeGroupDetail& sub = group.fGroups[j];
        const dtpIntPath child = dtpIntPath::child(path, j);
        // setNode() stands left of ||, so it runs even when changed is already true.
        changed = model.setNode(child, sub.fID, sub.fName, dtpAttrTreeModel::kGroup, -1) || changed;
        // An empty subgroup may just not have been fetched yet, so what is already built below it
        // is left alone.
        if (!sub.fGroups.empty() || !sub.fAttributes.empty()) {
            const dtpAttrTreeNode stored = model.getNode(child);
            changed = buildAttributeGroups(child, stored, sub) || changed;
        }
    }
    // A copy, as group is const. Subgroups are not sorted here; their order is the caller's.
    std::vector<dtpAttributeDetail> attributes = group.fAttributes;
    std::stable_sort(attributes.begin(), attributes.end(), byName);
    for (size_t k = 0; k < attributes.size(); ++k) {
        changed = model.setNode(dtpIntPath::child(path, subGroups + static_cast<int32_t>(k)), attributes[k].fID,
                                attributes[k].fName, dtpAttrTreeModel::kAttribute, 0) ||
                  changed;
    }
    return changed;
}

// --- expanding ---

bool dtpAttrTreeController::canExpand(const dtpIntPath& path, bool nested)
{
    dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
    if (!model.holds(path))
        return false;
    if (model.getNode(path).fKind == dtpAttrTreeModel::kGroup)
        return true;
    if (isReferenceType(path))
        return true;
    // An ordinary attribute opens only when the caller allows nesting, and only directly below a
    // group in the server groups branch. The attributes shown below it have an attribute as
    // parent, so nesting ends after one level.
    if (!nested || path.size() < 2 || !startsWith(path, dtpAttrTreeFilter::kAttributeGroups))
        return false;
    const dtpIntPath parent = dtpIntPath::parent(path);
    return model.holds(parent) && model.getNode(parent).fKind == dtpAttrTreeModel::kGroup;
}

bool dtpAttrTreeController::expandNode(const dtpIntPath& path)
{
    dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
    if (!model.holds(path))
        return false;
    const dtpAttrTreeNode node = model.getNode(path);
    return buildChildren(path, node);
}

// Chooses the builder by branch first, then by node kind. False means that nothing changed, which
// covers a node that cannot be expanded as well as one already complete.
bool dtpAttrTreeController::buildChildren(const dtpIntPath& path, const dtpAttrTreeNode& node)
{
    // The root's branches are made with it.
    if (path.empty() || !canExpand(path, true))
        return false;
    switch (path[0]) {
    case dtpAttrTreeFilter::kObjectAttributes:
    case dtpAttrTreeFilter::kPrices:
    case dtpAttrTreeFilter::kTableText:
        return false;
    case dtpAttrTreeFilter::kTableTypes:
        return buildTableTypes(path, node);
    case dtpAttrTreeFilter::kReferenceTypes:
        if (path.size() == 1)
            return false;
        break;
    default:
        break;
    }
    if (node.fKind == dtpAttrTreeModel::kAttribute)
        return isReferenceType(path) ? buildReferenceAttributes(path, node) : buildNameGroup(path, node);
    // Asked before the server fetch, since a category's ID belongs to the fixed table and is no
    // server group.
    if (findCategory(node.fAttribID.fID))
        return buildReferenceTypes(path, node);
    return buildServerGroup(path, node);
}

bool dtpAttrTreeController::buildTableTypes(const dtpIntPath& path, const dtpAttrTreeNode& node)
{
    std::vector<dtpTableTypeDetail> types =
        dtpUIDBFacade::instance().getTableTypeDetail(path.size() == 1 ? std::wstring() : node.fAttribID.fID);
    std::stable_sort(types.begin(), types.end(), tableTypeLess);
    dtpAttributeGroupDetail group = makeGroup(node.fAttribID, dtpAttrTreeModel::getDisplayName(node));
    for (const dtpTableTypeDetail& type : types) {
        if (type.fIsGroup)
            group.fGroups.push_back(makeGroup(type.fID, type.fName));
        else
            group.fAttributes.emplace_back(type.fID, type.fName);
    }
    return buildAttributeGroups(path, node, group);
}

bool dtpAttrTreeController::buildReferenceTypes(const dtpIntPath& path, const dtpAttrTreeNode& node)
{
    // Not tested for null: buildChildren() comes here only after findCategory() has found this ID.
    const ReferenceCategory* category = findCategory(node.fAttribID.fID);
    dtpAttributeGroupDetail group = makeGroup(node.fAttribID, text(category->fExpandedKey));
    group.fAttributes = category->fList(dtpUIDBFacade::instance().getCurrentContextID());
    std::stable_sort(group.fAttributes.begin(), group.fAttributes.end(), byName);
    // The refreshed list may put another type at an index, which would otherwise inherit the
    // attributes of the type that was there.
    deleteGrandchildren(path);
    return buildAttributeGroups(path, node, group);
}

bool dtpAttrTreeController::buildReferenceAttributes(const dtpIntPath& path, const dtpAttrTreeNode& node)
{
    dtpAttributeGroupDetail group = makeGroup(node.fAttribID, dtpAttrTreeModel::getDisplayName(node));
    for (const dtpAttributeDetail& attribute : dtpUIDBFacade::instance().getRefAttributes(node.fAttribID)) {
        // "Supplier.Name" shows as "Name" below the reference type.
        const size_t dot = attribute.fName.find(L'.');
        // Only the first dot counts: "A.B.C" becomes "B.C", and a name without a dot stays whole.
        group.fAttributes.emplace_back(attribute.fID,
                                       dot == std::wstring::npos ? attribute.fName : attribute.fName.substr(dot + 1));
    }
    std::stable_sort(group.fAttributes.begin(), group.fAttributes.end(), byName);
    const bool changed = buildAttributeGroups(path, node, group);
    // The nodes were just written with plain IDs, so the reference to the owning type is added to
    // each child afterwards.
    if (changed) {
        dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
        for (int32_t i = model.getNode(path).fChildCount - 1; i >= 0; --i)
            model.getNode(dtpIntPath::child(path, i)).fAttribID.setAttributeRef(node.fAttribID.fID);
    }
    return changed;
}

bool dtpAttrTreeController::buildNameGroup(const dtpIntPath& path, const dtpAttrTreeNode& node)
{
    GroupRecord& record = groupRecord(kNameGroup);
    if (!record.fBuilt) {
        dtpUIDBFacade& facade = dtpUIDBFacade::instance();
        record.fGroup = dtpAttributeGroupDetail();
        record.fGroup.fAttributes.emplace_back(dtpAttribID::pseudoObjectNameAttribID(),
                                               text("0xa7a00kinTOVAObjNamePseudoAttrKey"));
        dtpUserTypeDetail described = facade.getUserTypeDetail(kNormalAttributeUserType);
        if (described.fStatus == kStatusOK) {
            // The set drops repeated IDs and fixes their order, so the object name comes first and
            // the rest follow by ID, not by name.
            const std::set<dtpAttribID> ids(described.fValidAttributes.begin(), described.fValidAttributes.end());
            facade.cacheAttributeNames(ids);
            for (const dtpAttribID& id : ids)
                record.fGroup.fAttributes.emplace_back(id, facade.getAttributeName(id));
        }
        record.fBuilt = true;
    }
    const std::vector<dtpAttributeDetail>& attributes = record.fGroup.fAttributes;
    const int32_t count = static_cast<int32_t>(attributes.size());
    // The record stays the same until reset(), which also deletes the nodes, so an equal count
    // means that the children are already there.
    if (node.fChildCount == count)
        return false;
    dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
    model.setNode(path, node.fAttribID, dtpAttrTreeModel::getDisplayName(node), node.fKind, count);
    for (int32_t k = 0; k < count; ++k)
        model.setNode(dtpIntPath::child(path, k), attributes[k].fID, attributes[k].fName,
                      dtpAttrTreeModel::kAttribute, 0);
    return true;
}

bool dtpAttrTreeController::buildServerGroup(const dtpIntPath& path, const dtpAttrTreeNode& node)
{
    dtpAttributeGroupDetail group = dtpUIDBFacade::instance().getAttributeGroupDetail(node.fAttribID, false);
    // A failed fetch must not replace the group and drop what was built and
    // ticked below it.
    if (group.fStatus != kStatusOK) {
        logMessage(DTP_POS, kLogError, "attribute group %ls not read: %ls\n", node.fAttribID.fID.c_str(),
                   group.fStatus.c_str());
        return false;
    }
    sortByName(group);
    // Indexes may now belong to other groups, so the old subtrees go first; a successful read thus
    // also drops the marks below.
    for (int32_t i = 0; i < node.fChildCount; ++i)
        deleteSubtree(dtpIntPath::child(path, i));
    return buildAttributeGroups(path, node, group);
}

// Stops where expandNode() reports no change; this is also what ends the recursion at the leaves.
bool dtpAttrTreeController::expandAll(const dtpIntPath& path)
{
    if (!expandNode(path) || !dtpAttrTreeModel::instance().holds(path))
        return false;
    const int32_t count = dtpAttrTreeModel::instance().getNode(path).fChildCount;
    for (int32_t i = 0; i < count; ++i)
        expandAll(dtpIntPath::child(path, i));
    return true;
}

void dtpAttrTreeController::ensureChildren(const dtpIntPath& path, bool recursive)
{
    dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
    // Child 0 stands for all children: when it is held, nothing is fetched again and the marks
    // below stay as they are.
    if (!model.holds(path) || model.holds(dtpIntPath::child(path, 0)))
        return;
    const dtpAttrTreeNode node = model.getNode(path);
    buildChildren(path, node);
    if (!recursive || !model.holds(path))
        return;
    for (int32_t i = model.getNode(path).fChildCount - 1; i >= 0; --i)
        ensureChildren(dtpIntPath::child(path, i), true);
}

// Children go first, because their number is read from the node that is deleted last.
void dtpAttrTreeController::deleteSubtree(const dtpIntPath& path)
{
    dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
    if (!model.holds(path))
        return;
    const int32_t count = model.getNode(path).fChildCount;
    for (int32_t i = 0; i < count; ++i)
        deleteSubtree(dtpIntPath::child(path, i));
    model.deleteChild(path);
}

// Keeps the children and does not adjust their child counts; buildReferenceTypes() follows it with
// a rebuild that writes them anew.
void dtpAttrTreeController::deleteGrandchildren(const dtpIntPath& path)
{
    dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
    if (!model.holds(path))
        return;
    const int32_t children = model.getNode(path).fChildCount;
    for (int32_t i = 0; i < children; ++i) {
        const dtpIntPath child = dtpIntPath::child(path, i);
        if (!model.holds(child))
            continue;
        const int32_t grandchildren = model.getNode(child).fChildCount;
        for (int32_t j = 0; j < grandchildren; ++j)
            deleteSubtree(dtpIntPath::child(child, j));
    }
}
