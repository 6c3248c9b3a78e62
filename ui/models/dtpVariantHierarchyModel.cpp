/*
 * Holds one tree of plan variants for the variant dialogs and answers which check marks show and
 * which may change. The state is a single function-local object, so there is one tree, one source
 * variant and one action at a time. buildTree fills the tree, index paths lead through getNode to
 * a node, setChecked stores raw marks, and isChecked and isEnabled read them in the light of the
 * action. That action must therefore be set through setDialogMode before either is asked.
 * getCheckedVariants collects the raw marks.
 */
#include "ui/models/dtpVariantHierarchyModel.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpPlatformServices.h"
#include "ui/models/indtpUIDBInterface.h"

#include <algorithm>

namespace {

struct VariantHierarchyState {
    // Stands for no variant itself: its children are the default variants. The searches below look
    // only at children, so the root is never a result.
    dtpVariantHierarchyModel::Node fRoot;
    dtpPlanVariant fSource;
    bool fSourceNotDefault = true;
    bool fPreselect = false;
    int32_t fAction = 0;
};

VariantHierarchyState& variantHierarchyState()
{
    static VariantHierarchyState theState;
    return theState;
}

bool variantHierarchySameVariant(const dtpPlanVariant& a, const dtpPlanVariant& b)
{
    return !dtpPlanVariant::differs(a, b);
}

void collectChecked(const dtpVariantHierarchyModel::Node& node, std::vector<dtpPlanVariant>& out)
{
    for (const dtpVariantHierarchyModel::Node& child : node.fChildren) {
        if (child.fChecked)
            out.push_back(child.fVariant);
        collectChecked(child, out);
    }
}

const dtpVariantHierarchyModel::Node* findByID(const dtpVariantHierarchyModel::Node& node, const std::wstring& id)
{
    for (const dtpVariantHierarchyModel::Node& child : node.fChildren) {
        if (child.fVariant.fVersionObjectID == id)
            return &child;
        if (const dtpVariantHierarchyModel::Node* found = findByID(child, id))
            return found;
    }
    return nullptr;
}

}  // namespace

dtpVariantHierarchyModel::Node& dtpVariantHierarchyModel::Node::getNthChild(int32_t index)
{
    // With two children, index 2 is logged and answers this node, so the caller still holds a
    // usable reference, but to the parent level.
    const bool inRange = index >= 0 && static_cast<size_t>(index) < fChildren.size();
    logErrorUnless(__FILE__, __LINE__, "getNthChild", inRange, "pChildNum %d >= fChildren.size() %d", index,
                   static_cast<int>(fChildren.size()));
    return inRange ? fChildren[static_cast<size_t>(index)] : *this;
}

void dtpVariantHierarchyModel::setDialogMode(bool preselectFromDocument, int32_t action)
{
    variantHierarchyState().fPreselect = preselectFromDocument;
    variantHierarchyState().fAction = action;
}

int32_t dtpVariantHierarchyModel::getDialogAction()
{
    return variantHierarchyState().fAction;
}

bool dtpVariantHierarchyModel::getPreselectFromDocument()
{
    return variantHierarchyState().fPreselect;
}

// A default variant must come before the other variants of its context: one that finds no top node
// for its context yet is left out of the tree. If a context has two defaults, the first one takes
// the children. References and pointers to nodes from before the call are no longer valid.
void dtpVariantHierarchyModel::buildTree(const std::vector<dtpPlanVariant>& variants,
                                         const std::vector<dtpPlanVariant>* notInDocument)
{
    Node& root = variantHierarchyState().fRoot;
    clear();
    for (const dtpPlanVariant& variant : variants) {
        Node node;
        node.fVariant = variant;
        node.fInDocument = notInDocument != nullptr &&
                           std::none_of(notInDocument->begin(), notInDocument->end(),
                                        [&](const dtpPlanVariant& absent) { return variantHierarchySameVariant(absent, variant); });
        if (variant.fIsDefault) {
            root.fChildren.push_back(std::move(node));
            continue;
        }
        // Searched anew for each variant, since adding a top node can move the others in memory.
        auto parent = std::find_if(root.fChildren.begin(), root.fChildren.end(), [&](const Node& top) {
            return top.fVariant.fContextID.compare(variant.fContextID) == 0;
        });
        if (parent != root.fChildren.end())
            parent->fChildren.push_back(std::move(node));
    }
}

// Empties the tree only; the source variant, the action and the preselect flag stay as they were.
void dtpVariantHierarchyModel::clear()
{
    std::vector<Node>& children = variantHierarchyState().fRoot.fChildren;
    while (!children.empty())
        children.pop_back();
}

// Path [1, 0] is the first child of the second default variant; the empty path is the root, so
// getNumChildren of it counts the default variants.
dtpVariantHierarchyModel::Node& dtpVariantHierarchyModel::getNode(const dtpIntPath& path)
{
    Node* node = &variantHierarchyState().fRoot;
    for (size_t level = 0; level < path.size(); ++level)
        node = &node->getNthChild(path[level]);
    return *node;
}

int32_t dtpVariantHierarchyModel::getNumChildren(const dtpIntPath& path)
{
    return numChildren(getNode(path));
}

int32_t dtpVariantHierarchyModel::numChildren(const Node& node)
{
    return static_cast<int32_t>(node.fChildren.size());
}

// Compares the version object ID alone, while buildTree matches its absent list through
// dtpPlanVariant::differs. The pointer leads into the tree and lasts until the next buildTree or
// clear.
const dtpVariantHierarchyModel::Node* dtpVariantHierarchyModel::findVariant(const dtpPlanVariant& variant)
{
    return findByID(variantHierarchyState().fRoot, variant.fVersionObjectID);
}

bool dtpVariantHierarchyModel::isChecked(const dtpIntPath& path)
{
    const Node& node = getNode(path);
    switch (variantHierarchyState().fAction) {
    case kMount:
        // A variant already in the document shows as checked without a mark of its own; isEnabled
        // locks it in that state.
        return node.fInDocument || node.fChecked;
    case kRemoveCopied:
    case kRemoveCommonSibling:
        return node.fInDocument && node.fChecked;
    case kCopy:
    case kChooseForDrop:
    case kCopySibling:
        return node.fChecked;
    default:
        return false;
    }
}

bool dtpVariantHierarchyModel::isEnabled(const dtpIntPath& path)
{
    const Node& node = getNode(path);
    const dtpPlanVariant& source = variantHierarchyState().fSource;
    switch (variantHierarchyState().fAction) {
    case kMount:
        return !node.fInDocument;
    case kRemoveCopied:
        // Two levels or more means a variant below a default one, so default variants cannot be
        // chosen here.
        return path.size() >= 2 && node.fInDocument;
    case kRemoveCommonSibling:
    case kCopySibling:
        // Only variants of the source's kind, default or not, can be chosen, and never the source
        // itself.
        return node.fVariant.fVersionObjectID != source.fVersionObjectID &&
               node.fVariant.fIsDefault == source.fIsDefault;
    case kCopy:
        return path.size() >= 2;
    case kChooseForDrop:
        return node.fInDocument;
    default:
        return false;
    }
}

void dtpVariantHierarchyModel::setChecked(const dtpIntPath& path, bool checked)
{
    Node& node = getNode(path);
    node.fChecked = checked;
    // Siblings are marked independently, so neither parents nor children follow.
    if (variantHierarchyState().fAction == kCopySibling)
        return;
    if (!checked) {
        for (Node& child : node.fChildren)
            child.fChecked = false;
        return;
    }
    // Checking [1, 2] also checks [1], unless that one is in the document already. The walk stops
    // before the empty path, which leaves the root unmarked.
    for (dtpIntPath above = dtpIntPath::parent(path); !above.empty(); above = dtpIntPath::parent(above)) {
        Node& ancestor = getNode(above);
        if (!ancestor.fInDocument)
            ancestor.fChecked = true;
    }
}

// Takes the stored marks, not the answers of isChecked: under kMount a variant that merely is in
// the document is shown checked but not returned.
std::vector<dtpPlanVariant> dtpVariantHierarchyModel::getCheckedVariants()
{
    std::vector<dtpPlanVariant> checked;
    collectChecked(variantHierarchyState().fRoot, checked);
    return checked;
}

void dtpVariantHierarchyModel::setSourceVariant(const dtpPlanVariant& variant)
{
    dtpPlanVariant& source = variantHierarchyState().fSource;
    // getSourceVariant hands out this very object, so a caller may pass it back; the copy is then
    // skipped.
    if (&variant != &source) {
        source = variant;
    }
    variantHierarchyState().fSourceNotDefault = !variant.fIsDefault;
}

const dtpPlanVariant& dtpVariantHierarchyModel::getSourceVariant()
{
    return variantHierarchyState().fSource;
}

// For a variant "Spring" in context "Retail" this gives "Spring (Retail)", and "Spring (D -
// Retail)" for a default one, where D is the translated text. A default variant without context
// gives "Spring (D)", any other without context just "Spring".
std::wstring dtpVariantHierarchyModel::getDisplayName(const dtpPlanVariant& variant)
{
    std::wstring name = variant.fName;
    const bool hasContext = !variant.fContextID.fID.empty();
    if (!variant.fIsDefault && !hasContext)
        return name;
    name += L" (";
    if (variant.fIsDefault) {
        name += dtpPlatformServices::current().getTranslatedString("0xa7a00kTOVADefaultVariantKey");
        if (hasContext)
            name += L" - ";
    }
    if (hasContext)
        name += indtpUIDBInterface::getContextName(variant.fContextID);
    name += L")";
    return name;
}
