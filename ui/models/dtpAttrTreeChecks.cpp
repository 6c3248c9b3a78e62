// The attribute tree controller's check marks and the update options the
// update dialog makes of them.
#include "ui/models/dtpAttrTreeController.h"

#include "logic/data/dtpUpdateOptions.h"
#include "logic/server/dtpAttributeGroupDetail.h"
#include "ui/models/dtpAttrTreeFilter.h"
#include "ui/models/dtpAttrTreeModel.h"
#include "ui/models/dtpAttrTreeShared.h"
#include "ui/models/dtpUIDBFacade.h"

using namespace dtpAttrTree;

namespace {

// Tells whether top is a prefix of path: {2,0,3} is at or below {2,0}, while {2} and {2,1} are
// not. An empty top matches every path.
bool atOrBelow(const dtpIntPath& path, const dtpIntPath& top)
{
    if (path.size() < top.size())
        return false;
    for (size_t i = 0; i < top.size(); ++i) {
        if (path[i] != top[i])
            return false;
    }
    return true;
}

void addGroupAttributes(const dtpAttributeGroupDetail& group, dtpUpdateOptions::AttribIDSet& list)
{
    for (const dtpAttributeGroupDetail& sub : group.fGroups)
        addGroupAttributes(sub, list);
    for (const dtpAttributeDetail& attribute : group.fAttributes)
        list.insert(attribute.fID);
}

// Asks the facade again for each group met and adds only the types that are not groups, so a
// group's own ID never reaches the list.
void addTableTypes(const std::wstring& parentID, dtpUpdateOptions::AttribIDSet& list)
{
    for (const dtpTableTypeDetail& type : dtpUIDBFacade::instance().getTableTypeDetail(parentID)) {
        if (type.fIsGroup)
            addTableTypes(type.fID.fID, list);
        else
            list.insert(type.fID);
    }
}

}  // namespace

// Marks the node, then everything held below it, and works out the ancestors last, because their
// state is derived from the marks just written. The root has no parent, so it skips the last step.
void dtpAttrTreeController::setChecked(const dtpIntPath& path, bool checked)
{
    dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
    if (!model.holds(path))
        return;
    const int32_t state = checked ? dtpAttrTreeModel::kChecked : dtpAttrTreeModel::kUnchecked;
    model.getNode(path).fCheckState = state;
    setDescendants(path, state);
    if (!path.empty())
        recomputeAncestors(dtpIntPath::parent(path));
}

// Goes from path up to and including the root, deriving each held node's mark from its held
// children: two checked give checked, one checked and one unchecked give partly checked, and a
// single partly checked child is enough for partly checked.
void dtpAttrTreeController::recomputeAncestors(const dtpIntPath& path)
{
    dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
    for (dtpIntPath at = path;; at = dtpIntPath::parent(at)) {
        if (model.holds(at)) {
            dtpAttrTreeNode& node = model.getNode(at);
            int32_t state = dtpAttrTreeModel::kUnchecked;
            bool first = true;
            for (int32_t i = 0; i < node.fChildCount; ++i) {
                const dtpIntPath child = dtpIntPath::child(at, i);
                if (!model.holds(child))
                    continue;
                const int32_t childState = model.getNode(child).fCheckState;
                // The first child only sets the state to compare with; without the test of first,
                // a checked first child would differ from the initial kUnchecked and make the
                // parent partly checked.
                if (childState == dtpAttrTreeModel::kPartlyChecked || (!first && childState != state)) {
                    state = dtpAttrTreeModel::kPartlyChecked;
                    break;
                }
                state = childState;
                first = false;
            }
            node.fCheckState = state;
        }
        if (at.empty())
            break;
    }
}

// Leaves the mark of path itself alone. The caller must know that the model holds path, since its
// node is read here without a test.
void dtpAttrTreeController::setDescendants(const dtpIntPath& path, int32_t state)
{
    dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
    const int32_t count = model.getNode(path).fChildCount;
    for (int32_t i = 0; i < count; ++i) {
        const dtpIntPath child = dtpIntPath::child(path, i);
        if (!model.holds(child))
            continue;
        model.getNode(child).fCheckState = state;
        setDescendants(child, state);
    }
}

// Unlike setChecked(), changes neither the node's own mark nor its ancestors'.
void dtpAttrTreeController::checkDescendants(const dtpIntPath& path)
{
    if (dtpAttrTreeModel::instance().holds(path))
        setDescendants(path, dtpAttrTreeModel::kChecked);
}

void dtpAttrTreeController::uncheckDescendants(const dtpIntPath& path)
{
    if (dtpAttrTreeModel::instance().holds(path))
        setDescendants(path, dtpAttrTreeModel::kUnchecked);
}

void dtpAttrTreeController::setEnabled(const dtpIntPath& path, bool enabled)
{
    dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
    if (!model.holds(path))
        return;
    model.getNode(path).fEnabled = enabled;
    const int32_t count = model.getNode(path).fChildCount;
    for (int32_t i = 0; i < count; ++i)
        setEnabled(dtpIntPath::child(path, i), enabled);
}

// A held node without children counts as one leaf, a missing one as none; a group of three
// childless nodes therefore gives 3.
int32_t dtpAttrTreeController::countLeaves(const dtpIntPath& path)
{
    dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
    if (!model.holds(path))
        return 0;
    const int32_t count = model.getNode(path).fChildCount;
    if (count == 0)
        return 1;
    int32_t leaves = 0;
    for (int32_t i = 0; i < count; ++i)
        leaves += countLeaves(dtpIntPath::child(path, i));
    return leaves;
}

// Looks at leaves only, so a partly checked group adds just its checked leaves and the result can
// be set against countLeaves().
int32_t dtpAttrTreeController::countChecked(const dtpIntPath& path)
{
    dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
    if (!model.holds(path))
        return 0;
    const dtpAttrTreeNode& node = model.getNode(path);
    if (node.fChildCount == 0)
        return node.fCheckState == dtpAttrTreeModel::kChecked ? 1 : 0;
    int32_t checked = 0;
    for (int32_t i = 0; i < node.fChildCount; ++i)
        checked += countChecked(dtpIntPath::child(path, i));
    return checked;
}

// Resets the one options object in place, so earlier references, getHeldUpdateOptions() included,
// see the new content, and changes a caller made since are lost.
dtpUpdateOptions& dtpAttrTreeController::getUpdateOptions()
{
    *fUpdateOptions = dtpUpdateOptions::emptyOptions();
    collectOptions(getRootPath());
    return *fUpdateOptions;
}

void dtpAttrTreeController::collectOptions(const dtpIntPath& path)
{
    dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
    if (!model.holds(path))
        return;
    const int32_t count = model.getNode(path).fChildCount;
    for (int32_t i = 0; i < count; ++i) {
        const dtpIntPath child = dtpIntPath::child(path, i);
        if (!model.holds(child))
            continue;
        const dtpAttrTreeNode node = model.getNode(child);
        // An unchecked node is searched as well, since checkDescendants() can mark the children
        // without marking their parent.
        if (node.fCheckState != dtpAttrTreeModel::kChecked) {
            collectOptions(child);
        } else if (path.empty() && i == dtpAttrTreeFilter::kTableTypes) {
            // The whole branch is ticked, so one flag replaces the list of types.
            fUpdateOptions->fAllTable = true;
        } else if (node.fKind == dtpAttrTreeModel::kAttribute) {
            if (child[0] == dtpAttrTreeFilter::kTableTypes) {
                fUpdateOptions->fTableList.insert(node.fAttribID);
                fUpdateOptions->fTableList.insert(dtpAttribID(dtpAttrTreeModel::getDisplayName(node)));
            } else if (isAssetNode(child)) {
                fUpdateOptions->fAssetList.insert(node.fAttribID);
            } else {
                fUpdateOptions->fAttrList.insert(node.fAttribID);
            }
        } else {
            collectGroup(child, node);
        }
    }
}

// Takes over a fully checked group in one go. Table types, reference types and server groups are
// fetched, because their nodes may not have been built yet; price nodes are complete from the
// start and are read from the model.
void dtpAttrTreeController::collectGroup(const dtpIntPath& path, const dtpAttrTreeNode& node)
{
    dtpUIDBFacade& facade = dtpUIDBFacade::instance();
    dtpUpdateOptions::AttribIDSet& attributes = fUpdateOptions->fAttrList;
    switch (path[0]) {
    case dtpAttrTreeFilter::kTableTypes:
        addTableTypes(node.fAttribID.fID == kTableTypeGroupID ? std::wstring() : node.fAttribID.fID,
                      fUpdateOptions->fTableList);
        break;
    case dtpAttrTreeFilter::kPrices: {
        const auto& nodes = dtpAttrTreeModel::instance().nodes();
        // Relies on the map's order putting descendants straight after their node. From {p,0}, p
        // being kPrices, it takes {p,0,0} to {p,0,3} and stops at {p,1}.
        for (auto at = nodes.find(path); at != nodes.end() && atOrBelow(at->first, path); ++at) {
            if (at->second.fKind == dtpAttrTreeModel::kAttribute)
                attributes.insert(at->second.fAttribID);
        }
        break;
    }
    case dtpAttrTreeFilter::kObjectAttributes:
        // The ticked branch as a whole stands for the object's ID and name; when only part of it
        // is ticked, collectOptions() adds the ticked attributes singly.
        attributes.insert(dtpAttribID::pseudoObjectIDAttribID());
        attributes.insert(dtpAttribID::pseudoObjectNameAttribID());
        break;
    case dtpAttrTreeFilter::kTableText:
        attributes.insert(dtpAttribID::pseudoTableTextAttribID());
        attributes.insert(assetContentID());
        break;
    case dtpAttrTreeFilter::kReferenceTypes:
        for (const dtpAttributeDetail& type : indtpUIDBInterface::getAssetReferenceList(facade.getCurrentContextID()))
            fUpdateOptions->fAssetList.insert(type.fID);
        break;
    case dtpAttrTreeFilter::kAttributeGroups: {
        const dtpAttributeGroupDetail group = facade.getAttributeGroupDetail(node.fAttribID, true);
        if (indtpUIDBInterface::isOK(group))
            addGroupAttributes(group, attributes);
        break;
    }
    default:
        break;
    }
}
