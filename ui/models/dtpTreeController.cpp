/*
 * Loads the structure tree on demand and keeps its nodes in step with the server. getObjectDetail
 * reads a node's detail, with the selector set from the user's options, and fillChildren lays its
 * parts out as child nodes in a fixed order, storing only nodes that differ and reporting whether
 * something changed. ensureRoot and expandNode both go through this pair. The nodes live in
 * dtpTreeModel, where the functions for names, placing and asset files read them; an asset's file
 * is fetched when its node holds no path yet, and the path is then kept there.
 */
#include "ui/models/dtpTreeController.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpPlatformServices.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/data/dtpTable.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/server/dtpObjectDetailSelector.h"
#include "logic/server/dtpObjectTypeInterface.h"
#include "ui/models/dtpTreeDetails.h"
#include "ui/models/dtpTreeModel.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/dtpUIHooks.h"
#include "ui/models/indtpUIDBInterface.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

const int32_t kProductKind = 1;

// The reference type of each asset with its number among the assets of
// that type; numbering restarts whenever the type changes.
std::vector<dtpAttribID> numberAssets(const std::vector<dtpAssetDetail>& assets)
{
    std::vector<dtpAttribID> numbered;
    int number = 0;
    for (size_t i = 0; i < assets.size(); ++i) {
        // The number goes into fPriceNumber. Types P, P, L give 1, 2, 1, while P, L, P give 1, 1,
        // 1, so type and number identify an asset only if equal types stand together.
        if (i == 0 || assets[i].fReferenceType != assets[i - 1].fReferenceType)
            number = 0;
        dtpAttribID id = assets[i].fReferenceType;
        id.fPriceNumber = ++number;
        numbered.push_back(id);
    }
    return numbered;
}

const char* const kPriceKindKeys[] = {nullptr, "0xa7a00kTOVAPriceValuePseudoAttrKey",
                                      "0xa7a00kTOVAPriceMinQuantityPseudoAttrKey",
                                      "0xa7a00kTOVAPriceMaxQuantityPseudoAttrKey",
                                      "0xa7a00kTOVAPriceCurrencyPseudoAttrKey"};

}  // namespace

dtpTreeController& dtpTreeController::instance()
{
    return installedOrOwn<dtpTreeController>();
}

dtpTreeController::dtpTreeController()
{
    observe(&DbConnectionChange);
    observe(&DbContextWorkspaceChange);
}

dtpTreeController::~dtpTreeController() = default;

void dtpTreeController::update(Subject* subject)
{
    if (subject != &DbConnectionChange && subject != &DbContextWorkspaceChange)
        return;
    dtpTreeModel& model = dtpTreeModel::instance();
    // The tree is dropped without reading a new one; ensureRoot loads it when it is next asked
    // for.
    if (model.hasRoot()) {
        inTOVATreeViewUtils::emptyStructureTree();
        model.deleteChild(model.getRootPath());
    }
    inTOVATreeViewUtils::getSelectedStructureNode();
}

dtpTreeModel& dtpTreeController::ensureRoot()
{
    dtpTreeModel& model = dtpTreeModel::instance();
    if (model.hasRoot())
        return model;
    // No root is stored yet, so getObjectDetail takes its branch for an unknown path and asks with
    // an empty object reference.
    return loadTreeRoot(model, getObjectDetail(model.getRootPath()),
                        [this](const dtpIntPath& path, const dtpObjectDetail& detail) {
                            return fillChildren(path, detail);
                        });
}

bool dtpTreeController::expandNode(const dtpIntPath& path)
{
    dtpTreeModel& model = dtpTreeModel::instance();
    if (!model.isValid(path))
        return false;
    dtpTreeNodeData& node = model.getNodeValue(path);
    // Nodes of other kinds are not expanded. The result tells whether nodes changed, so expanding
    // an object that is already up to date returns false.
    if (node.fKind != dtpTreeNodeData::kObject) {
        node.fExpanded = false;
        return false;
    }
    node.fExpanded = true;
    return fillChildren(path, getObjectDetail(path));
}

dtpObjectDetail dtpTreeController::getObjectDetail(const dtpIntPath& path)
{
    dtpUIDBFacade& facade = dtpUIDBFacade::instance();
    dtpTreeModel& model = dtpTreeModel::instance();
    const dtpTOVAAppDataHolder& options = getTOVAAppDataHolder();
    const bool valid = !path.empty() && model.nodes().count(path) != 0;
    bool objectNode = false;
    dtpObjectDetailRequest request;
    if (valid) {
        const dtpTreeNodeData& node = model.getNodeValue(path);
        objectNode = node.fKind == dtpTreeNodeData::kObject;
        // Objects inside a publication are read from the main workspace, except for products,
        // which use the ordinary request. The kind test stands first, so the walk up the tree is
        // skipped for products.
        if (indtpUIDBInterface::getObjectTypeKind(node.fObject.fObjectType) != kProductKind && isInPublication(path))
            request = facade.makeMainWorkspaceObjectDetailRequest(node.fObject);
        else
            request = facade.makeObjectDetailRequest(node.fObject);
    } else {
        request = facade.makeObjectDetailRequest(dtpTOVAObjectRef());
    }

    dtpObjectDetailSelector& selector = request.getSelector();
    selector.fGetAllAttr = options.fStructureAttributes != 0;
    // Assets are selected in three ways: all of them if the option is on, else the primary image
    // alone for an object node, else none. getAssetFilePath depends on the middle case, because it
    // looks for that image among the children.
    if (options.fStructureShowAssets) {
        selector.fGetAllAsset = true;
        selector.fAssetForm = 5;
    } else if (valid && objectNode) {
        selector.fAssets.insert(dtpAssetSelector(dtpAttribID(getPrimaryImageAttribute()), dtpTOVAObjectRef(), L""));
        selector.fAssetForm = 5;
    } else {
        selector.fGetAllAsset = false;
        selector.fAssetForm = 0;
    }
    selector.fTableForm = options.fStructureShowTables ? 1 : 0;
    if (!request.fObject.isEmpty())
        request.getDefaultSelector();

    dtpObjectDetail detail = fetchTreeDetail(request);
    if (detail.fStatus.empty())
        return detail;

    // Read from the main workspace: products that the current workspace
    // does not hold are left out.
    if (request.fWorkspaceID.compare(facade.getCurrentVersionDetail().fWorkspaceID) != 0) {
        if (std::vector<dtpObjectDetail>* children = findChildObjects(detail)) {
            std::vector<dtpObjectDetail> kept;
            for (const dtpObjectDetail& child : *children) {
                if (indtpUIDBInterface::getObjectTypeKind(child.fObjectRef.fObjectType) == kProductKind) {
                    // Each product child is looked up on its own in the current workspace;
                    // children of other kinds are kept without a lookup.
                    dtpObjectDetail own = facade.getObjectDetail(facade.makeObjectDetailRequest(child.fObjectRef));
                    if (!indtpUIDBInterface::isOK(own))
                        continue;
                }
                kept.push_back(child);
            }
            *children = kept;
        }
    }
    return detail;
}

bool dtpTreeController::isInPublication(const dtpIntPath& path)
{
    dtpTreeModel& model = dtpTreeModel::instance();
    // Starts at the node itself, so a publication counts as inside one. A gap in the chain of
    // parents gives false.
    for (dtpIntPath at = path; !at.empty(); at = dtpIntPath::parent(at)) {
        auto found = model.nodes().find(at);
        if (found == model.nodes().end())
            return false;
        const std::wstring& type = found->second.fObject.fObjectType;
        if (type == L"Publication" || type == L"PublicationGroup")
            return true;
    }
    return false;
}

std::wstring dtpTreeController::getPrimaryImageAttribute()
{
    std::wstring attribute = indtpUIDBInterface::getConfigValue(L"PrimaryImage");
    return attribute.empty() ? L"Primary Image" : attribute;
}

// Children are laid out as attributes, tables, assets, objects. With 3 attributes, 1 table, 2
// assets and 4 objects the total is 10: attributes take 0 to 2, the table 3, the assets 4 and 5,
// the objects 6 to 9. A detail with an empty status leaves the existing children as they are.
bool dtpTreeController::fillChildren(const dtpIntPath& path, const dtpObjectDetail& detail)
{
    if (detail.fStatus.empty())
        return false;
    dtpTreeModel& model = dtpTreeModel::instance();
    const std::vector<dtpObjectDetail>& children = getChildObjects(detail);
    const int32_t a = static_cast<int32_t>(detail.fAttributeValues.size());
    const int32_t t = static_cast<int32_t>(detail.fTables.size());
    const int32_t s = static_cast<int32_t>(detail.fAssets.size());
    const int32_t total = a + t + s + static_cast<int32_t>(children.size());
    const int32_t oldCount = model.getNodeValue(path).fChildCount;
    bool changed = total != oldCount;

    // Removes nodes beyond the new end, last one first: a drop from 10 to 7 deletes 9, 8 and 7.
    // The old count has to be read before updateObjectNode stores the new one.
    for (int32_t i = oldCount - 1; i >= total; --i) {
        if (model.nodes().count(dtpIntPath::child(path, i)))
            model.deleteChild(dtpIntPath::child(path, i));
    }
    if (updateObjectNode(path, detail, total))
        changed = true;
    // Comes before the sort, whose comparison asks for attribute names again and again; this way
    // they are requested together.
    cacheDetailAttributeNames(detail);

    std::vector<dtpAttributeValue> attributes = detail.fAttributeValues;
    std::stable_sort(attributes.begin(), attributes.end(), compareAttributeValues);
    for (int32_t k = 0; k < a; ++k) {
        const dtpAttributeValue& value = attributes[static_cast<size_t>(k)];
        if (updateItemNode(dtpIntPath::child(path, k), detail.fObjectRef, value.fAttribID, value.valuesToString(L", "),
                           dtpTreeNodeData::kAttribute, std::wstring()))
            changed = true;
    }
    // Takes the sorted copy, so that the groups agree with the node positions, and follows
    // updateObjectNode, which may have put a new node at this path.
    model.getNodeValue(path).setChildGroups(attributes, static_cast<uint64_t>(t), static_cast<uint64_t>(s));

    for (int32_t k = 0; k < t; ++k) {
        if (updateItemNode(dtpIntPath::child(path, a + k), detail.fObjectRef,
                           detail.fTables[static_cast<size_t>(k)].fTableType, std::wstring(),
                           dtpTreeNodeData::kTable, std::wstring()))
            changed = true;
    }

    // The names of the asset objects, in one request.
    dtpUIDBFacade& facade = dtpUIDBFacade::instance();
    std::vector<dtpObjectDetailRequest> requests;
    for (const dtpAssetDetail& asset : detail.fAssets) {
        if (!asset.fRefObject.isEmpty())
            requests.push_back(facade.makeObjectDetailRequest(asset.fRefObject));
    }
    std::map<std::wstring, std::wstring> names;
    if (!requests.empty()) {
        for (const dtpObjectDetail& reply : facade.getObjectList(requests)) {
            // Names are matched by object ID, so the order of the replies does not matter, and a
            // failed one is simply absent.
            if (reply.fStatus == L"OK")
                names[reply.fObjectRef.fObjectID] = reply.fName;
        }
    }
    const std::vector<dtpAttribID> numbered = numberAssets(detail.fAssets);
    for (int32_t k = 0; k < s; ++k) {
        const dtpAssetDetail& asset = detail.fAssets[static_cast<size_t>(k)];
        // An asset shows the name of its object; without an object, a good reply or a name there,
        // it shows its own fName.
        auto name = asset.fRefObject.isEmpty() ? names.end() : names.find(asset.fRefObject.fObjectID);
        const std::wstring& text = name != names.end() && !name->second.empty() ? name->second : asset.fName;
        if (updateItemNode(dtpIntPath::child(path, a + t + k), detail.fObjectRef, numbered[static_cast<size_t>(k)],
                           text, dtpTreeNodeData::kAsset, std::wstring()))
            changed = true;
    }

    for (size_t k = 0; k < children.size(); ++k) {
        // -1 says that the child's own child count is not known from here, so an object that is
        // already in place keeps its count.
        if (updateObjectNode(dtpIntPath::child(path, a + t + s + static_cast<int32_t>(k)), children[k], -1))
            changed = true;
    }
    return changed;
}

bool dtpTreeController::updateObjectNode(const dtpIntPath& path, const dtpObjectDetail& detail, int32_t count)
{
    dtpTreeModel& model = dtpTreeModel::instance();
    auto found = model.nodes().find(path);
    // The node is the same if kind, object and name agree. Then at most the count is touched,
    // which leaves the rest of the node, such as fExpanded, as it was.
    if (found != model.nodes().end() && found->second.fKind == dtpTreeNodeData::kObject &&
        found->second.fObject == detail.fObjectRef && found->second.fName == detail.fName) {
        if (count == -1 || count == found->second.fChildCount)
            return false;
        model.getNodeValue(path).fChildCount = count;
        return true;
    }
    model.storeNode(path, dtpTreeNodeData(detail.fObjectRef, detail.fName, detail.fUserTypeID, count == -1 ? 0 : count));
    return true;
}

bool dtpTreeController::updateItemNode(const dtpIntPath& path, const dtpTOVAObjectRef& object,
                                       const dtpAttribID& attribute, const std::wstring& text, int32_t kind,
                                       const std::wstring& cachedText)
{
    dtpTreeModel& model = dtpTreeModel::instance();
    auto found = model.nodes().find(path);
    if (found != model.nodes().end()) {
        const dtpTreeNodeData& node = found->second;
        // The cached text takes part in the comparison. fillChildren passes an empty one, so an
        // asset node that holds a file path is replaced on refilling, and the path is fetched anew
        // when next needed.
        if (node.fObject == object && node.fAttribID.compareAttribID(attribute) == 0 && node.fText == text &&
            node.fKind == kind && node.fCachedText == cachedText)
            return false;
    }
    model.storeNode(path, dtpTreeNodeData(object, attribute, text, kind, cachedText));
    return true;
}

void dtpTreeController::cacheDetailAttributeNames(const dtpObjectDetail& detail)
{
    std::set<dtpAttribID> attributes;
    for (const dtpAttributeValue& value : detail.fAttributeValues)
        attributes.insert(value.fAttribID);
    for (const dtpTable& table : detail.fTables)
        attributes.insert(table.fTableType);
    for (const dtpAssetDetail& asset : detail.fAssets)
        attributes.insert(asset.fReferenceType);
    if (!attributes.empty())
        dtpUIDBFacade::instance().cacheAttributeNames(attributes);
}

bool dtpTreeController::compareAttributeValues(const dtpAttributeValue& a, const dtpAttributeValue& b)
{
    const dtpAttribID& x = a.fAttribID;
    const dtpAttribID& y = b.fAttribID;
    // Plain values are ordered by their displayed name and come before those with a term item. The
    // latter go by ID, then price number, then term item, so that the parts of one price stay
    // together: items 1 and 2 of price 1, then items 1 and 2 of price 2.
    if (x.fTermItem == 0 && y.fTermItem == 0) {
        dtpUIDBFacade& facade = dtpUIDBFacade::instance();
        // Copies: the names are references into one cache.
        const std::wstring first = facade.getAttributeName(x);
        const std::wstring second = facade.getAttributeName(y);
        return first.compare(second) < 0;
    }
    if ((x.fTermItem == 0) != (y.fTermItem == 0))
        return x.fTermItem == 0;
    if (int c = x.fID.compare(y.fID))
        return c < 0;
    if (x.fPriceNumber != y.fPriceNumber)
        return x.fPriceNumber < y.fPriceNumber;
    return x.fTermItem < y.fTermItem;
}

std::wstring dtpTreeController::getNodeName(const dtpIntPath& path)
{
    dtpTreeModel& model = dtpTreeModel::instance();
    const dtpTreeNodeData& node = model.getNodeValue(path);
    const bool showIDs = getTOVAAppDataHolder().fShowIDsAfterNames;
    if (node.fKind == dtpTreeNodeData::kObject) {
        if (showIDs)
            return node.fName + L" [" + node.fObject.fObjectID + L"]";
        return node.fName;
    }
    if (node.fKind < dtpTreeNodeData::kAttribute || node.fKind > dtpTreeNodeData::kTable)
        return dtpPlatformServices::current().getTranslatedString("0xa7b00kinTOVAUINameNotFoundKey");

    dtpUIDBFacade& facade = dtpUIDBFacade::instance();
    const dtpAttribID& attribute = node.fAttribID;
    std::wstring name;
    // An attribute with a term item is named after its term list, found by ID, then the part and
    // the number, as in "Dealer / Currency (2) - EUR". If no list matches, the text starts at the
    // slash.
    if (attribute.fTermItem != 0) {
        dtpUserTypeDetail terms = facade.getUserTypeDetail(L"Term-list user-type root");
        for (const auto& entry : terms.fChildren) {
            if (entry.first.fID == attribute.fID) {
                name = entry.second;
                break;
            }
        }
        name += L" / ";
        // Keeps the index inside kPriceKindKeys and off its null slot; other term items get no
        // part name.
        if (attribute.fTermItem >= 1 && attribute.fTermItem <= 4)
            name += dtpPlatformServices::current().getTranslatedString(kPriceKindKeys[attribute.fTermItem]);
        if (attribute.fPriceNumber > 0)
            name += L" (" + std::to_wstring(attribute.fPriceNumber) + L")";
    } else {
        name = facade.getAttributeName(attribute);
        if (showIDs)
            name += L" [" + attribute.fID + L"]";
    }
    return name + L" - " + node.fText;
}

void dtpTreeController::fillPlaceData(dtpPlaceData& placeData, const dtpIntPath& path)
{
    dtpTreeModel& model = dtpTreeModel::instance();
    if (!model.isValid(path))
        return;
    const dtpTreeNodeData& node = model.getNodeValue(path);
    if (node.fKind >= dtpTreeNodeData::kAttribute && node.fKind <= dtpTreeNodeData::kTable) {
        // An item node carries the reference of the object it belongs to, so the attribute is
        // placed for that object.
        placeData.addAttribPlace(node.fObject, node.fAttribID, node.fKind);
        return;
    }
    placeData.addObjectPlace(node.fObject);
    if (node.fTypeName == L"orvik.ExportManagerConfig")
        placeData.fDeferredPlace = true;
}

std::wstring dtpTreeController::getAssetFilePath(const dtpIntPath& path)
{
    dtpTreeModel& model = dtpTreeModel::instance();
    if (!model.isValid(path))
        return std::wstring();
    // For an object the path is that of its first asset child whose ID is the primary image
    // attribute, found by a second call on that child.
    if (model.getNodeValue(path).fKind == dtpTreeNodeData::kObject) {
        const std::wstring primary = getPrimaryImageAttribute();
        // A count of 0 may mean that the node was never expanded, so its children are loaded
        // before the search; the count is read again afterwards.
        if (model.getNodeValue(path).fChildCount == 0)
            expandNode(path);
        const int32_t count = model.getNodeValue(path).fChildCount;
        for (int32_t i = 0; i < count; ++i) {
            const dtpIntPath child = dtpIntPath::child(path, i);
            auto found = model.nodes().find(child);
            if (found != model.nodes().end() && found->second.fKind == dtpTreeNodeData::kAsset &&
                found->second.fAttribID.fID == primary)
                return getAssetFilePath(child);
        }
        return std::wstring();
    }
    if (model.getNodeValue(path).fKind != dtpTreeNodeData::kAsset)
        return std::wstring();
    if (!model.getNodeValue(path).fCachedText.empty())
        return model.getNodeValue(path).fCachedText;

    dtpUIDBFacade& facade = dtpUIDBFacade::instance();
    const dtpTreeNodeData node = model.getNodeValue(path);
    dtpObjectDetailRequest request = facade.makeObjectDetailRequest(node.fObject);
    request.getSelector().fAssetForm = 1;
    request.getSelector().fAssets.insert(dtpAssetSelector(node.fAttribID, dtpTOVAObjectRef(), L""));
    dtpObjectDetail reply = facade.getObjectDetail(request);
    if (!indtpUIDBInterface::isOK(reply))
        return std::wstring();

    const dtpIntPath parent = dtpIntPath::parent(path);
    const int32_t siblings = model.nodes().count(parent) ? model.getNodeValue(parent).fChildCount : 0;
    // Numbered in the same way as in fillChildren, so that the IDs can be compared with those of
    // the asset nodes.
    const std::vector<dtpAttribID> numbered = numberAssets(reply.fAssets);
    int32_t position = 0;
    for (size_t k = 0; k < reply.fAssets.size(); ++k) {
        // The search resumes at the last match, which works as long as replies and siblings run in
        // the same order: after a match at 4 the next asset is looked for from 4 on.
        for (int32_t i = position; i < siblings; ++i) {
            auto sibling = model.nodes().find(dtpIntPath::child(parent, i));
            if (sibling == model.nodes().end() || sibling->second.fAttribID.compareAttribID(numbered[k]) != 0)
                continue;
            // The path is stored with whichever sibling matches, not just the node asked for, so
            // later calls for these end at the cached text.
            model.getNodeValue(sibling->first).fCachedText =
                dtpUIHooks::current().getAssetFile(reply.fContextID, reply.fWorkspaceID, reply.fAssets[k], true);
            position = i;
            break;
        }
    }
    return model.getNodeValue(path).fCachedText;
}

int32_t dtpTreeController::checkTemplateType(int32_t kind)
{
    // 2 stays 2, while 0 and 7 both give 0.
    return kind >= 1 && kind <= 3 ? kind : 0;
}
