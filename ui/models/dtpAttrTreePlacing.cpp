// The attribute tree controller's placing, locating and transformations.
#include "ui/models/dtpAttrTreeController.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpObjectRetrievalRecords.h"
#include "ui/models/dtpAttrTreeFilter.h"
#include "ui/models/dtpAttrTreeModel.h"
#include "ui/models/dtpAttrTreeShared.h"
#include "ui/models/dtpUIDBFacade.h"

#include <algorithm>

using namespace dtpAttrTree;

namespace {

// Values that fillPlaceData hands to dtpPlaceData. The kTableText here is 3 and is not the branch
// index dtpAttrTreeFilter::kTableText, which is 5.
enum TextType : int32_t { kAssetText = 2, kTableText = 3, kGroupText = 7, kAttributeText = 8 };

const std::wstring kAttributeObjectType = L"Attribute";

bool attrTreePlacingStartsWith(const dtpIntPath& path, int32_t branch)
{
    return !path.empty() && path[0] == branch;
}

void attrTreePlacingSortByName(std::vector<dtpTransformation>& list)
{
    // A stable sort leaves transformations with equal names in the order they were delivered.
    std::stable_sort(list.begin(), list.end(),
                     [](const dtpTransformation& a, const dtpTransformation& b) { return a.fName < b.fName; });
}

bool hasPrefix(const dtpTransformation& transformation, const std::wstring& prefix)
{
    // The comparison is case-sensitive. An empty prefix fits every name, and a name shorter than
    // the prefix never fits.
    return transformation.fName.compare(0, prefix.size(), prefix) == 0;
}

bool sameTransformation(const dtpTransformation& a, const dtpTransformation& b)
{
    return a.compare(b) == 0;
}

}  // namespace

// --- what a node is ---

bool dtpAttrTreeController::isAssetNode(const dtpIntPath& path)
{
    // Category 0 of the reference types, [4, 0], and its direct children [4, 0, n] count as assets
    // by position alone, whether or not the model holds them. Object attributes have to be stored
    // and are recognised by their ID.
    if ((path.size() == 2 || path.size() == 3) && path[0] == dtpAttrTreeFilter::kReferenceTypes && path[1] == 0)
        return true;
    dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
    return attrTreePlacingStartsWith(path, dtpAttrTreeFilter::kObjectAttributes) && model.holds(path) &&
           model.getNode(path).fAttribID == assetContentID();
}

bool dtpAttrTreeController::needsPriceNumber(const dtpIntPath& path)
{
    dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
    // Only nodes exactly two levels below the prices branch qualify, such as [2, 0, 1], and not
    // those whose term item is 4.
    return path.size() == 3 && path[0] == dtpAttrTreeFilter::kPrices && model.holds(path) &&
           model.getNode(path).fAttribID.fTermItem != 4;
}

bool dtpAttrTreeController::allowsReferenceSource(const dtpIntPath& path)
{
    dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
    // Paths the model does not hold are refused here, which also protects the getNode call below.
    if (!model.holds(path) || isAssetNode(path) || attrTreePlacingStartsWith(path, dtpAttrTreeFilter::kTableTypes))
        return false;
    const dtpAttrTreeNode& node = model.getNode(path);
    return node.fKind == dtpAttrTreeModel::kAttribute && node.fAttribID != dtpAttribID::pseudoKeyletterAttribID();
}

std::wstring dtpAttrTreeController::getIconName(const dtpIntPath& path)
{
    dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
    if (!model.holds(path))
        return std::wstring();
    const bool tableTypes = attrTreePlacingStartsWith(path, dtpAttrTreeFilter::kTableTypes);
    if (model.getNode(path).fKind == dtpAttrTreeModel::kGroup)
        return tableTypes ? L"TableTypesGroup.gif" : L"AttributeGroup.gif";
    if (tableTypes)
        return L"TableTypes.gif";
    // The range check guards the index into kReferenceCategories, which is read for categories 0
    // to 3. This test precedes the asset test, so a reference type takes the icon of its category.
    if (isReferenceType(path) && path[1] >= 0 && path[1] < 4) {
        const char* icon = kReferenceCategories[path[1]].fIcon;
        // Widens the narrow file name character by character, which is enough for plain ASCII
        // names.
        return std::wstring(icon, icon + std::char_traits<char>::length(icon));
    }
    return isAssetNode(path) ? L"ReferenceType.gif" : L"Attribute.gif";
}

// --- placing ---

void dtpAttrTreeController::fillPlaceData(dtpPlaceData& placeData, const dtpIntPath& path,
                                          const dtpTOVAObjectRef& object)
{
    dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
    // For a path the model does not hold, placeData is left as it was.
    if (!model.holds(path))
        return;
    const dtpAttrTreeNode& node = model.getNode(path);
    // The order of the tests matters: an asset node that is also a group, as [4, 0] can be, is
    // placed as asset text and not as group text.
    int32_t textType = kAttributeText;
    if (attrTreePlacingStartsWith(path, dtpAttrTreeFilter::kTableTypes))
        textType = kTableText;
    else if (isAssetNode(path))
        textType = kAssetText;
    else if (node.fKind == dtpAttrTreeModel::kGroup)
        textType = kGroupText;

    // Works on a copy, so the price number, transformation and reference source chosen for this
    // placing do not end up in the model's node.
    dtpAttribID attribute = node.fAttribID;
    attribute.fPriceNumber = needsPriceNumber(path) ? fPriceNumber : 0;
    attribute.fTransformationID.fID = fTransformation.fID;
    // The template section reference is stored as the attribute reference and applies whatever the
    // node is. Other sources go into the source reference, and only for nodes that
    // allowsReferenceSource accepts.
    if (fReferenceSource == dtpAttribID::kPseudoTemplateSectionReference)
        attribute.setAttributeRef(fReferenceSource);
    else if (allowsReferenceSource(path))
        attribute.setSourceRef(fReferenceSource, std::wstring());

    dtpTOVAObjectRef placed = object;
    // The root has no parent, so its own path stands in and hasParent stays false.
    const dtpIntPath parent = path.empty() ? path : dtpIntPath::parent(path);
    const bool hasParent = !path.empty() && model.holds(parent);
    // The attributes that describe a server attribute are placed from it.
    if (attrTreePlacingStartsWith(path, dtpAttrTreeFilter::kAttributeGroups) && node.fKind == dtpAttrTreeModel::kAttribute &&
        hasParent && model.getNode(parent).fKind == dtpAttrTreeModel::kAttribute)
        placed = createAttributeObjectRef(model.getNode(parent).fAttribID);

    // At depth four, as in [4, 1, 2, 0], the node is an attribute below a reference type, so the
    // ID of that type must go along to say which reference it is read through.
    if (path.size() == 4 && path[0] == dtpAttrTreeFilter::kReferenceTypes && hasParent)
        placeData.addAttributeItem(placed, attribute, textType, model.getNode(parent).fAttribID);
    else
        placeData.addAttribPlace(placed, attribute, textType);
}

// --- locating ---

dtpAttribID dtpAttrTreeController::lookupKey(const dtpAttribID& attribute)
{
    // Builds a key from the ID, term item and attribute reference only. Price number,
    // transformation and source reference belong to a single placing and would keep the key from
    // equaling a tree node. The template section reference is left out too, since walkForTemplate
    // would otherwise look for a parent node with that ID.
    dtpAttribID key(attribute.fID);
    key.fTermItem = attribute.fTermItem;
    if (attribute.fAttributeRef.fID != dtpAttribID::kPseudoTemplateSectionReference)
        key.setAttributeRef(attribute.fAttributeRef.fID);
    return key;
}

const dtpIntPath& dtpAttrTreeController::findAttribute(const dtpAttribID& attribute)
{
    // Shares fTemplateAttribute and fFoundPath with setTemplateAttribute. The returned reference
    // is to fFoundPath, so the next lookup through either method changes what the caller sees;
    // copy the path to keep it.
    if (attribute == fTemplateAttribute)
        return fFoundPath;
    fTemplateAttribute = attribute;
    fFoundPath = dtpIntPath();
    // The first pass searches what is already stored. Only if that fails are the table types
    // expanded and the nodes searched once more.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& entry : dtpAttrTreeModel::instance().nodes()) {
            if (entry.second.fAttribID == attribute) {
                fFoundPath = entry.first;
                return fFoundPath;
            }
        }
        if (pass == 0)
            expandAll({dtpAttrTreeFilter::kTableTypes});
    }
    return fFoundPath;
}

const dtpIntPath& dtpAttrTreeController::setTemplateAttribute(const dtpAttribID& attribute, bool isAsset)
{
    const dtpAttribID key = lookupKey(attribute);
    // Repeating the last request returns the remembered path without another walk or server call,
    // even if that path is empty.
    if (key == fTemplateAttribute && isAsset == fTemplateIsAsset)
        return fFoundPath;
    fTemplateAttribute = key;
    fTemplateIsAsset = isAsset;
    if (locate())
        return fFoundPath;

    dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
    // A plain attribute can be reached by asking the server for its group path. An asset, or an
    // attribute read through a reference, lies below the reference types, so their four categories
    // are loaded instead, which needs a root.
    if (!isAsset && key.fAttributeRef.fID.empty()) {
        dtpAttributeGroupDetail path = dtpUIDBFacade::instance().getPathForTemplate(key.fID, false);
        if (path.fStatus == kStatusOK && !path.fID.fID.empty())
            mergeGroupPath({dtpAttrTreeFilter::kAttributeGroups}, path);
    } else if (model.hasRoot()) {
        for (int32_t category = 3; category >= 0; --category)
            ensureChildren({dtpAttrTreeFilter::kReferenceTypes, category}, false);
    }
    // fFoundPath still holds the result of the previous lookup until a walk succeeds, so a failure
    // has to clear it.
    if (!locate())
        fFoundPath = dtpIntPath();
    return fFoundPath;
}

bool dtpAttrTreeController::locate()
{
    // The first walk either finds the attribute or notes in owner the node carrying the ID of its
    // reference. Expanding that node can supply the missing children, so a second walk follows.
    // Without an owner there is nothing to expand.
    dtpIntPath owner;
    if (walkForTemplate(owner))
        return true;
    if (owner.empty())
        return false;
    // The attribute sits below a reference type not yet expanded.
    ensureChildren(owner, false);
    return walkForTemplate(owner);
}

bool dtpAttrTreeController::walkForTemplate(dtpIntPath& owner)
{
    dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
    const std::wstring& reference = fTemplateAttribute.fAttributeRef.fID;
    for (const auto& entry : model.nodes()) {
        const dtpIntPath& path = entry.first;
        // The same ID can occur as an asset and as an ordinary attribute, so nodes of the other
        // sort are skipped, also as possible owners.
        if (path.empty() || isAssetNode(path) != fTemplateIsAsset)
            continue;
        const dtpAttribID& id = entry.second.fAttribID;
        if (id == fTemplateAttribute) {
            const dtpIntPath parent = dtpIntPath::parent(path);
            // With a reference set, a matching ID is not enough: the node must sit directly below
            // the node of that reference. The same attribute under another reference type is
            // passed over.
            if (reference.empty() || (model.holds(parent) && model.getNode(parent).fAttribID.fID == reference)) {
                fFoundPath = path;
                return true;
            }
        } else if (!reference.empty() && id.fID == reference) {
            // The walk goes on after this, so a later node with the same ID replaces an earlier
            // one as owner.
            owner = path;
        }
    }
    return false;
}

void dtpAttrTreeController::mergeGroupPath(const dtpIntPath& path, const dtpAttributeGroupDetail& group)
{
    if (group.fGroups.empty() && group.fAttributes.empty())
        return;
    // Where the stored level already agrees with the server's, only the subgroups are followed, at
    // child indices 0 upwards. The first level that differs is rebuilt, so unchanged levels above
    // it keep their nodes and check marks.
    if (matchesGroup(path, group)) {
        for (size_t j = 0; j < group.fGroups.size(); ++j)
            mergeGroupPath(dtpIntPath::child(path, static_cast<int32_t>(j)), group.fGroups[j]);
        return;
    }
    dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
    // Copied and not referenced, because rebuilding may replace the stored node. If none is
    // stored, a default node takes its place.
    const dtpAttrTreeNode node = model.holds(path) ? model.getNode(path) : dtpAttrTreeNode();
    buildAttributeGroups(path, node, group);
}

bool dtpAttrTreeController::matchesGroup(const dtpIntPath& path, const dtpAttributeGroupDetail& group)
{
    dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
    if (!model.holds(path))
        return false;
    const dtpAttrTreeNode& node = model.getNode(path);
    // Subgroups come first among the children and attributes follow. With 2 subgroups and 3
    // attributes the count must be 5, and the attribute at k = 1 is expected at child index 3. A
    // child not yet stored counts as a mismatch.
    const size_t subGroups = group.fGroups.size();
    if (node.fAttribID != group.fID || node.fName != group.fName ||
        node.fChildCount != static_cast<int32_t>(subGroups + group.fAttributes.size()))
        return false;
    auto same = [&model](const dtpIntPath& at, const dtpAttribID& id, const std::wstring& name) {
        return model.holds(at) && model.getNode(at).fAttribID == id && model.getNode(at).fName == name;
    };
    for (size_t j = 0; j < subGroups; ++j) {
        if (!same(dtpIntPath::child(path, static_cast<int32_t>(j)), group.fGroups[j].fID, group.fGroups[j].fName))
            return false;
    }
    for (size_t k = 0; k < group.fAttributes.size(); ++k) {
        if (!same(dtpIntPath::child(path, static_cast<int32_t>(subGroups + k)), group.fAttributes[k].fID,
                  group.fAttributes[k].fName))
            return false;
    }
    return true;
}

// Returns the tree path for the current place item. An ordinary item is looked up by its
// attribute. If the placed object is itself an attribute, that attribute is located first and the
// current one is then sought among its children.
dtpIntPath dtpAttrTreeController::getPathForPlaceData(const dtpPlaceData& placeData)
{
    const dtpPlaceData::PlaceItem& item = placeData.getCurrentPlaceItem();
    if (item.fObject.fObjectType != kAttributeObjectType)
        return setTemplateAttribute(placeData.getCurrentAttribID(), false);

    // Something about an attribute: find the attribute, then what of it.
    const dtpIntPath found = setTemplateAttribute(dtpAttribID(item.fObject.fObjectID), false);
    const dtpAttribID& current = placeData.getCurrentAttribID();
    // Nothing more specific can be found without the attribute's node or a current attribute, so
    // the first result stands.
    if (found.empty() || current.isEmpty())
        return found;
    // The children may not have been loaded yet, and the loop below sees only stored nodes.
    expandNode(found);
    dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
    if (!model.holds(found))
        return found;
    const dtpAttribID key = lookupKey(current);
    for (int32_t i = 0; i < model.getNode(found).fChildCount; ++i) {
        const dtpIntPath child = dtpIntPath::child(found, i);
        if (model.holds(child) && model.getNode(child).fAttribID == key)
            return child;
    }
    // No child matched, so the attribute that owns them is the closest answer.
    return found;
}

// Finds the tree node for a type-ahead match, whose last path element supplies the ID. The user
// type decides which branch and kind of node may count as a hit, since the same ID can appear in
// several places. If nothing fits, fRoot is returned.
dtpIntPath dtpAttrTreeController::getPathToSelectedResult(const dtpTypeAheadMatch& match, bool allowLoading)
{
    const std::wstring id = match.fPath.empty() ? std::wstring() : match.fPath.back().fObjectID;
    const std::wstring& type = match.fUserType;
    dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
    const bool reference = type.compare(0, 13, L"referencetype") == 0;
    // A price has several nodes with the same ID that differ in their term item. Comparing with
    // the complete ID, term item 1 included, selects one particular part.
    dtpAttribID priceValue(id);
    priceValue.fTermItem = 1;
    // Runs at most twice: once over the stored nodes and, if loading is allowed, once more after
    // the fitting part of the tree was fetched. Clearing load in the loop step is what ends it.
    for (bool load = allowLoading;; load = false) {
        // Read once per pass, so the debug strings are not built for every node while tracing is
        // off.
        const bool trace = dtpLog::getInstance().isLevelEnabled(kLogDebug, "typeAheadSearch");
        for (const auto& entry : model.nodes()) {
            const dtpIntPath& path = entry.first;
            const dtpAttrTreeNode& node = entry.second;
            if (trace)
                logMessageInCategory(DTP_POS, kLogDebug, "typeAheadSearch", "%s = %ls (%d) [%d]\n",
                                     dtpIntPath::toString(path).c_str(), node.fAttribID.toDebugString().c_str(),
                                     node.fChildCount, node.fKind);
            if (node.fAttribID.fID != id)
                continue;
            bool hit = false;
            if (type == kNormalAttributeUserType)
                hit = attrTreePlacingStartsWith(path, dtpAttrTreeFilter::kAttributeGroups) &&
                        node.fKind == dtpAttrTreeModel::kAttribute;
            else if (type == L"orvik.grouping attribute")
                hit = attrTreePlacingStartsWith(path, dtpAttrTreeFilter::kAttributeGroups) &&
                      node.fKind == dtpAttrTreeModel::kGroup;
            else if (type == L"table type")
                hit = attrTreePlacingStartsWith(path, dtpAttrTreeFilter::kTableTypes);
            else if (type == kPriceUserType)
                hit = attrTreePlacingStartsWith(path, dtpAttrTreeFilter::kPrices) && node.fAttribID == priceValue;
            else if (reference)
                hit = isReferenceType(path);
            if (hit)
                return path;
        }
        if (!load)
            return fRoot;
        // The server is asked for the group path of this one ID, and the flag tells it whether a
        // grouping attribute is meant. Merging only what differs avoids reloading the whole
        // branch.
        if (type == kNormalAttributeUserType || type == L"orvik.grouping attribute") {
            dtpAttributeGroupDetail groups =
                dtpUIDBFacade::instance().getPathForTemplate(id, type != kNormalAttributeUserType);
            if (groups.fStatus == kStatusOK && !groups.fID.fID.empty())
                mergeGroupPath({dtpAttrTreeFilter::kAttributeGroups}, groups);
        } else if (type == L"table type" && model.hasRoot()) {
            ensureChildren({dtpAttrTreeFilter::kTableTypes}, true);
        } else if (reference && model.hasRoot()) {
            for (int32_t category = 3; category >= 0; --category)
                ensureChildren({dtpAttrTreeFilter::kReferenceTypes, category}, false);
        }
    }
}

// --- transformations ---

const std::vector<dtpTransformation>& dtpAttrTreeController::getTransformations()
{
    // The list is fetched only while fTransformationsStale is set; until something sets it, the
    // stored list is returned as it is, even if empty. The reference points into the model, so a
    // later refresh changes its contents.
    dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
    if (model.fTransformationsStale) {
        model.fTransformations = dtpUIDBFacade::instance().getTransformations(std::wstring(), true);
        attrTreePlacingSortByName(model.fTransformations);
        model.fTransformationsStale = false;
    }
    return model.fTransformations;
}

const std::vector<dtpTransformation>& dtpAttrTreeController::getTransformationsFor(const dtpAttribID& attribute)
{
    // All parts of a price share one entry.
    dtpAttribID key = attribute;
    key.fPriceNumber = 0;
    // Any term item other than 0 becomes 1, so parts 2 and 4 of a price use the same cache entry,
    // and only one server call is made for them.
    if (key.fTermItem != 0)
        key.fTermItem = 1;
    auto& cache = dtpAttrTreeModel::instance().fAttributeTransformations;
    auto found = cache.find(key);
    // An empty answer is cached as well, so an attribute without transformations is not asked
    // about again. Adding entries to the map leaves references handed out earlier valid.
    if (found == cache.end()) {
        std::vector<dtpTransformation> list = dtpUIDBFacade::instance().getTransformations(key.fID, key.fTermItem == 0);
        attrTreePlacingSortByName(list);
        found = cache.emplace(key, std::move(list)).first;
    }
    return found->second;
}

std::vector<dtpTransformation> dtpAttrTreeController::listTransformations(const std::wstring& prefix)
{
    std::vector<dtpTransformation> list;
    // Keeps the order by name and does not remove duplicates, unlike the list for an attribute.
    for (const dtpTransformation& transformation : getTransformations()) {
        if (hasPrefix(transformation, prefix))
            list.push_back(transformation);
    }
    return list;
}

std::vector<dtpTransformation> dtpAttrTreeController::listTransformationsForAttribute(const std::wstring& prefix,
                                                                                      const dtpAttribID& attribute)
{
    std::vector<dtpTransformation> list;
    for (const dtpTransformation& transformation : getTransformationsFor(attribute)) {
        if (hasPrefix(transformation, prefix))
            list.push_back(transformation);
    }
    // unique removes only neighbouring duplicates, so equal entries must be brought together
    // first. This also means the result follows the order of operator< and no longer that of the
    // cached list.
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end(), sameTransformation), list.end());
    return list;
}

std::vector<dtpTransformation> dtpAttrTreeController::listTransformationsForPaths(const std::wstring& prefix,
                                                                                  const std::vector<dtpIntPath>& paths)
{
    dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
    // The first path sets the starting list, so without a stored node there nothing is offered.
    // Later paths that the model does not hold are skipped and do not narrow the result.
    if (paths.empty() || !model.holds(paths.front()))
        return {};
    std::vector<dtpTransformation> offered =
        listTransformationsForAttribute(prefix, model.getNode(paths.front()).fAttribID);
    // Only what every selected attribute can take may be applied to all.
    for (size_t i = 1; i < paths.size() && !offered.empty(); ++i) {
        if (!model.holds(paths[i]))
            continue;
        const std::vector<dtpTransformation> other =
            listTransformationsForAttribute(prefix, model.getNode(paths[i]).fAttribID);
        // Keeps the intersection: if the first attribute offers A, B and C and the second B, C and
        // D, then B and C remain, in the first list's order. Once the list is empty the loop stops
        // and spares further lookups.
        offered.erase(std::remove_if(offered.begin(), offered.end(),
                                     [&other](const dtpTransformation& candidate) {
                                         return std::none_of(other.begin(), other.end(),
                                                             [&candidate](const dtpTransformation& t) {
                                                                 return sameTransformation(candidate, t);
                                                             });
                                     }),
                      offered.end());
    }
    return offered;
}
