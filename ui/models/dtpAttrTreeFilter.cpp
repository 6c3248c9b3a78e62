/*
 * Translates paths between a view that hides some top-level branches and the full attribute tree
 * in dtpAttrTreeModel. initOptions settles fShow; getRealKey and getFilteredKey then convert the
 * first index of a path by counting shown branches and leave the deeper indices alone. The queries
 * take a shown path, pass it through getRealKey and ask the model, so a shown path has meaning
 * only together with the fShow values it was made under.
 */
#include "ui/models/dtpAttrTreeFilter.h"

#include "logic/core/dtpLog.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "ui/models/dtpUIHooks.h"

namespace {

const char* const kCategory = "dtpAttrTreeFilter";

}  // namespace

void dtpAttrTreeFilter::initOptions(bool updateSelection, bool ignoreTemplateType)
{
    for (int32_t branch = 0; branch < kTableText; ++branch)
        fShow[branch] = true;
    fShow[kTableText] = updateSelection;
    if (updateSelection || ignoreTemplateType)
        return;
    dtpTOVADocDataHolder document;
    // Without a front document only the table text stays hidden.
    if (!getFrontDocDataHolder(document))
        return;
    switch (document.fTemplateType) {
    case dtpTOVADocDataHolder::kPageTemplate:
        fShow[kPrices] = fShow[kTableTypes] = false;
        break;
    case dtpTOVADocDataHolder::kPublicationTemplate:
        fShow[kPrices] = fShow[kTableTypes] = fShow[kReferenceTypes] = false;
        break;
    case dtpTOVADocDataHolder::kPriceTemplate:
        fShow[kReferenceTypes] = false;
        break;
    default:
        break;
    }
}

// Counts the shown branches in front of this one. With a page template, prices and table types are
// hidden, so reference types (4) have two shown branches before them and get index 2.
int32_t dtpAttrTreeFilter::shownIndex(int32_t branch) const
{
    if (!isShown(branch))
        return -1;
    int32_t index = 0;
    for (int32_t before = 0; before < branch; ++before)
        index += fShow[before] ? 1 : 0;
    return index;
}

dtpIntPath dtpAttrTreeFilter::getRealKey(const dtpIntPath& shown) const
{
    logMessageInCategory(DTP_POS, kLogDebug, kCategory, "getRealKey (%s)", dtpIntPath::toString(shown).c_str());
    if (shown.empty())
        return shown;
    std::vector<int32_t> indices = shown.indices();
    // Inverts shownIndex by trying the branches in turn: with a page template the shown path [2,
    // 1] becomes [4, 1]. A first index past the last shown branch matches nothing and ends in the
    // empty path.
    for (int32_t branch = 0; branch < kBranchCount; ++branch) {
        if (shownIndex(branch) == indices[0]) {
            indices[0] = branch;
            dtpIntPath full(std::move(indices));
            logMessageInCategory(DTP_POS, kLogDebug, kCategory, "getRealKey = %s",
                                 dtpIntPath::toString(full).c_str());
            return full;
        }
    }
    logMessageInCategory(DTP_POS, kLogDebug, kCategory, "getRealKey = %s", "");
    return dtpIntPath();
}

dtpIntPath dtpAttrTreeFilter::getFilteredKey(const dtpIntPath& full) const
{
    logMessageInCategory(DTP_POS, kLogDebug, kCategory, "getFilteredKey (%s)", dtpIntPath::toString(full).c_str());
    if (full.empty())
        return full;
    const int32_t index = shownIndex(full[0]);
    dtpIntPath shown;
    if (index != -1) {
        std::vector<int32_t> indices = full.indices();
        indices[0] = index;
        shown = dtpIntPath(std::move(indices));
    }
    logMessageInCategory(DTP_POS, kLogDebug, kCategory, "getFilteredKey = %s", dtpIntPath::toString(shown).c_str());
    return shown;
}

bool dtpAttrTreeFilter::isValid(const dtpIntPath& shown) const
{
    return dtpAttrTreeModel::instance().holds(getRealKey(shown));
}

bool dtpAttrTreeFilter::isRoot(const dtpIntPath& shown) const
{
    return dtpAttrTreeModel::instance().isRoot(getRealKey(shown));
}

dtpAttrTreeNode dtpAttrTreeFilter::getNode(const dtpIntPath& shown) const
{
    dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
    const dtpIntPath full = getRealKey(shown);
    const dtpAttrTreeNode& node = model.getNode(full);
    // For the root, the count drops by the number of hidden branches, and getRealKey closes the
    // gaps they leave. Deeper down no indices are remapped, so a lower count can only cut off
    // children at the end.
    int32_t hidden = 0;
    if (full.empty()) {
        for (bool show : fShow)
            hidden += show ? 0 : 1;
    } else if (fShow[kTableText] && node.fChildCount > 0) {
        // The update selection leaves this group just its first child, and the nodes directly
        // below the asset reference group appear without children.
        if (node.fAttribID.fID == L"orvik.pseudoRefTypesGrp") {
            hidden = node.fChildCount - 1;
        } else {
            const dtpIntPath parent = dtpIntPath::parent(full);
            if (model.holds(parent) && model.getNode(parent).fAttribID.fID == L"orvik.assetRefGrp")
                hidden = node.fChildCount;
        }
    }
    // The copy carries the decorated name in fName, so passing it to getDisplayName again would
    // append the ID twice.
    return dtpAttrTreeNode(node.fAttribID, dtpAttrTreeModel::getDisplayName(node), node.fKind,
                           node.fChildCount - hidden);
}

bool dtpAttrTreeFilter::canDrag(const dtpIntPath& shown) const
{
    dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
    const dtpIntPath full = getRealKey(shown);
    if (!model.holds(full))
        return false;
    switch (model.getNode(full).fKind) {
    case dtpAttrTreeModel::kGroup:
        return !full.empty() && full[0] == kAttributeGroups;
    case dtpAttrTreeModel::kAttribute:
        // Reference types outside category 0 stay put: [4, 2, 5] cannot be dragged, while [4, 0,
        // 5] and the attribute [4, 2, 5, 1] can.
        return !(full.size() == 3 && full[0] == kReferenceTypes && full[1] != 0);
    default:
        return false;
    }
}
