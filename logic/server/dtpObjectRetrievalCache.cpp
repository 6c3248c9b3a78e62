/*
 * Answers reads of object details from memory and asks the Source for what is missing. A prefetch
 * sends requests in batches and files the answers under keys of context, workspace, object,
 * attribute, version object and plan, with empty entries for selected items that did not come. A
 * lookup returns the cached entry on a hit; on a miss it asks for that one item and returns a
 * result member, which the next such lookup overwrites, without filing it. fLastReadFailed, reset
 * by each of these lookups, tells a failed read from an empty answer.
 */
#include "logic/server/dtpObjectRetrievalCache.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpObjectDetailSelector.h"

namespace {

const char* const kRetrievalCacheCategory = "dtpObjectRetrievalInterface";
const char* const kPrefetch = "Prefetch";

// Referenced objects nest as deep as the server's data; beyond this depth the
// reply is treated as cyclic and its deeper levels are not filed.
constexpr int kMaxNesting = 64;

// The key that stands for an object in every cache.
dtpObjectCacheKey objectOnly(const dtpContextID& context, const dtpWorkspaceID& workspace,
                             const dtpTOVAObjectRef& object)
{
    // Attribute ID, version object and plan stay empty, so one key covers all versions and plans
    // of the object. fUnansweredObjects is written and read through this function, so both sides
    // build the same key.
    return dtpObjectCacheKey(context, workspace, object, dtpAttribID(), std::wstring(), std::wstring());
}

// The server's answer for an object it does not hold (one deleted since it
// was placed): an answer, not a failed read.
bool isObjectNotFound(const dtpObjectDetail& answer)
{
    static const std::wstring kNotFound = L"Object not found";
    // Tests the start of the status, so "Object not found: 12" counts as well. A shorter or empty
    // status compares unequal and does not throw, since position 0 is valid in any string.
    return answer.fStatus.compare(0, kNotFound.size(), kNotFound) == 0;
}

bool isEmptyValue(const dtpAttributeValue& value)
{
    // Emptiness is judged by values and assets alone: a value with nothing but an attribute ID or
    // a paragraph style is still empty, and fileAttrValue() lets a later one replace it.
    return value.fValues.empty() && value.fAssets.empty();
}

bool hasAttributeRef(const dtpAttribID& id)
{
    // Looks at the attribute's ID only. A reference that names just a target object gives false
    // here and false from isEmptyAttributeRef() too; fillAttrCache() needs both tests to recognise
    // that case.
    return !id.fAttributeRef.fID.empty();
}

// A reference names an attribute, a target object or both.
bool isEmptyAttributeRef(const dtpAttribID& id) {
    return id.fAttributeRef.fID.empty() && id.fAttributeRef.fTarget.isEmpty();
}

bool hasSourceRef(const dtpAttribID& id)
{
    return !id.fSourceRef.fID.empty();
}

// The value a miss's answer gives for the asked attribute. A terms attribute
// comes back as one value per term, however few were asked for, so a term
// takes the one value that is exactly its own.
const dtpAttributeValue* answeredValue(const std::vector<dtpAttributeValue>& values, const dtpAttribID& asked)
{
    // A single value is taken whatever ID it carries. With several, exactly one must match: for
    // values of terms 3, 5 and 5, asking for 3 finds the first, while asking for 5 gives null
    // because two match.
    if (values.size() == 1)
        return &values.front();
    const dtpAttributeValue* found = nullptr;
    for (const dtpAttributeValue& value : values) {
        if (value.fAttribID.compareAttribID(asked) != 0)
            continue;
        if (found)
            return nullptr;
        found = &value;
    }
    return found;
}

bool isAssetObject(const dtpTOVAObjectRef& object)
{
    // Builds a sample asset reference just to read its type, so that the type text stays defined
    // in createAssetObjectRef() alone.
    return object.fObjectType == createAssetObjectRef(std::wstring(), 0).fObjectType;
}

dtpAttribID attribIDWithSourceRef(const dtpAttribID& id, const dtpAttribID::SourceRefID& source)
{
    // Changes a copy, because the IDs passed in belong to selectors and answers that are still
    // being read.
    dtpAttribID copy(id);
    copy.fSourceRef = source;
    return copy;
}

dtpAttribID attribIDWithAttributeRef(const dtpAttribID& id, const std::wstring& referencedAttribute,
                                     const dtpTOVAObjectRef& target)
{
    dtpAttribID copy(id);
    copy.fAttributeRef = dtpAttribID::AttributeRefID(referencedAttribute);
    copy.fAttributeRef.fTarget = target;
    return copy;
}

dtpAttribID attribIDWithRefs(const dtpAttribID& id, const dtpAttribID::SourceRefID& source,
                             const dtpAttribID::AttributeRefID& attributeRef, const std::wstring& compositeType,
                             const std::wstring& compositeObject)
{
    dtpAttribID copy(id);
    copy.fSourceRef = source;
    copy.fAttributeRef = attributeRef;
    copy.fCompositeAttributeTypeID = compositeType;
    copy.fCompositeAttributeObjectID = compositeObject;
    return copy;
}

dtpObjectCacheKeyView withAttribID(const dtpObjectCacheKeyView& key, const dtpAttribID& id)
{
    // Replaces the attribute part and keeps the rest of the key. Pass an ID that outlives the
    // view, as the callers do with named variables and members, not a temporary.
    return {key.contextID, key.workspaceID, key.objectRef, id, key.versionObjectID, key.planID};
}

// Asset details are cached per object and reference type only.
dtpObjectCacheKeyView withoutTexts(const dtpObjectCacheKeyView& key)
{
    // Static, so that the text outlives the returned view. Filing and removal go through keys with
    // both texts empty, which is also how getAssetDetail() builds its key.
    static const std::wstring kNone;
    return {key.contextID, key.workspaceID, key.objectRef, key.attribID, kNone, kNone};
}

bool debugOn(const char* category)
{
    return dtpLog::getInstance().isLevelEnabled(kLogDebug, category);
}

template <class Map>
void logCachedKeys(const char* category, const char* operation, const Map& cache)
{
    // Checked first because the loop writes every key of the cache and builds a text for each.
    if (!debugOn(category))
        return;
    for (const auto& entry : cache)
        logMessageInCategory(DTP_POS, kLogDebug, category, "%s cached key %ls\n", operation,
                             entry.first.toString().c_str());
}

// Sets the format flag for the length of a scope and gives back the value it
// found, so that a read nested in another keeps the outer one's setting.
class FormatFlagScope {
public:
    // The old flag is read in the initialiser list, before the body overwrites it. The destructor
    // also runs when the read throws, so the source does not keep this scope's format.
    FormatFlagScope(dtpObjectRetrievalCache::Source& source, bool format)
        : fSource(source), fPrevious(source.getFormatFlag())
    {
        fSource.setFormatFlag(format);
    }
    ~FormatFlagScope() { fSource.setFormatFlag(fPrevious); }
    FormatFlagScope(const FormatFlagScope&) = delete;
    FormatFlagScope& operator=(const FormatFlagScope&) = delete;

private:
    dtpObjectRetrievalCache::Source& fSource;
    bool fPrevious;
};

} // namespace

// A fill files thousands of values: the log is asked once whether merges are
// traced, not once per value.
class FillScope {
public:
    explicit FillScope(dtpObjectRetrievalCache& cache) : fCache(cache)
    {
        // The outermost scope asks the log and inner ones keep its answer: addToCache() opens one
        // scope, and addFilledDetailsToCache() called from it opens a second at depth 1. The depth
        // has to come back to 0, or a later fill would go on with an old fTraceFill.
        if (fCache.fFillDepth++ == 0)
            fCache.fTraceFill = debugOn(kRetrievalCacheCategory);
    }
    ~FillScope() { --fCache.fFillDepth; }
    FillScope(const FillScope&) = delete;
    FillScope& operator=(const FillScope&) = delete;

private:
    dtpObjectRetrievalCache& fCache;
};

dtpObjectRetrievalCache::Source::~Source() = default;

std::vector<dtpObjectDetail> dtpObjectRetrievalCache::Source::getObjectDetailOf(
    const std::vector<const dtpObjectDetailRequest*>& requests, const std::vector<dtpAssetDetail>& assetDetails)
{
    // getObjectDetail() takes the requests themselves and not pointers, so each one is copied
    // here. The pointers must not be null.
    std::vector<dtpObjectDetailRequest> copies;
    copies.reserve(requests.size());
    for (const dtpObjectDetailRequest* request : requests)
        copies.push_back(*request);
    return getObjectDetail(copies, assetDetails);
}

// The five keyed caches share one fKeyPool, which is why clearCaches() empties them together with
// it. The two pseudo IDs are kept as members because each object filed needs them.
dtpObjectRetrievalCache::dtpObjectRetrievalCache(Source& source)
    : fSource(source), fPseudoObjectName(dtpAttribID::pseudoObjectNameAttribID()),
      fPseudoObjectID(dtpAttribID::pseudoObjectIDAttribID()), fAttrCache(fKeyPool), fAssetCache(fKeyPool),
      fRefObjectCache(fKeyPool), fTableCache(fKeyPool), fAttrGroupCache(fKeyPool)
{
}

dtpObjectRetrievalCache::~dtpObjectRetrievalCache() = default;

int dtpObjectRetrievalCache::compareAssetDetails(const dtpAssetDetail& a, const dtpAssetDetail& b)
{
    // The first difference decides, in the order reference type, referenced object, name, relative
    // path. Zero means "the same asset" to the code that refuses duplicates and to the code that
    // takes an asset out again.
    if (int c = a.fReferenceType.compareAttribID(b.fReferenceType))
        return c;
    if (int c = a.fRefObject.compare(b.fRefObject))
        return c;
    if (int c = dtpDB_ID::compareText(a.fName, b.fName))
        return c;
    return dtpDB_ID::compareText(a.fRelativePath, b.fRelativePath);
}

bool dtpObjectRetrievalCache::attributeValuesEqual(const dtpAttributeValue& a, const dtpAttributeValue& b)
{
    if (a.fAttribID.compareAttribID(b.fAttribID) != 0)
        return false;
    if (a.fValues != b.fValues)
        return false;
    if (a.fAssets.size() != b.fAssets.size())
        return false;
    // Assets are compared position by position, as are the values above, so the same ones in
    // another order count as different. The size check before the loop keeps the index inside both
    // lists.
    for (size_t i = 0; i < a.fAssets.size(); ++i) {
        if (compareAssetDetails(a.fAssets[i], b.fAssets[i]) != 0)
            return false;
    }
    return a.fParaStyleName == b.fParaStyleName;
}

// --- filling ---

void dtpObjectRetrievalCache::addToCache(const dtpObjectDetail& detail, const dtpObjectDetailRequest& request)
{
    addToCache(detail, request, nullptr);
}

void dtpObjectRetrievalCache::addToCache(const dtpObjectDetail& detail, const dtpObjectDetailRequest& request,
                                         RefObjectMap* giveUp)
{
    FillScope scope(*this);
    // An OK status is not enough: the answer must also be for the object asked for, or its values
    // would be filed for the wrong request. Anything else takes the error path below.
    if (dtpDBInterface::isStatusOK(detail) && detail.fObjectRef == request.fObject) {
        addFilledDetails(detail, request.fVersionObjectID, request.fPlanID, request.findSelector(), 0, giveUp);
        return;
    }
    alertError(DTP_POS, "addToCache received bad detail %ls\n", detail.fStatus.c_str());
    // A fault for this object says nothing about its assets, unlike the
    // answer that the server no longer holds it.
    if (!isObjectNotFound(detail))
        fUnansweredObjects.insert(objectOnly(request.fContextID, request.fWorkspaceID, request.fObject));
    // The empty detail carries the identity of the request, so filing it makes empty entries under
    // the keys that later lookups build. Those lookups then hit instead of asking the server once
    // per attribute.
    dtpObjectDetail empty;
    empty.fObjectRef = request.fObject;
    empty.fContextID = request.fContextID;
    empty.fWorkspaceID = request.fWorkspaceID;
    addFilledDetailsToCache(empty, request.fVersionObjectID, request.fPlanID, request.findSelector());
}

void dtpObjectRetrievalCache::addFilledDetailsToCache(const dtpObjectDetail& detail,
                                                      const std::wstring& versionObjectID,
                                                      const std::wstring& planID,
                                                      const dtpObjectDetailSelector* selector)
{
    FillScope scope(*this);
    addFilledDetails(detail, versionObjectID, planID, selector, 0);
}

namespace {

// Whether an object is among the objects referenced below it, at any depth.
bool refersToItself(const dtpObjectDetail::RefObjectMap& objects, const dtpTOVAObjectRef& object)
{
    // Stops at the first match. With B below A and A again below B, the answer for A is true, and
    // its entry must then be copied rather than moved.
    for (const auto& entry : objects)
        for (const dtpObjectDetail& child : entry.second)
            if (child.fObjectRef == object || refersToItself(child.fRefObjects, object))
                return true;
    return false;
}

}  // namespace

void dtpObjectRetrievalCache::addFilledDetails(const dtpObjectDetail& detail, const std::wstring& versionObjectID,
                                               const std::wstring& planID, const dtpObjectDetailSelector* selector,
                                               int depth, RefObjectMap* giveUp)
{
    // Without a selector it is not known what was asked for, so nothing is filed, not even values
    // that did come.
    if (!selector) {
        alertError(DTP_POS, "null selector passed to addFilledDetailsToCache");
        return;
    }
    // The requested object has depth 0, so depths 0 to 64 are filed and an object at depth 65 is
    // dropped together with all below it.
    if (depth > kMaxNesting) {
        logMessage(DTP_POS, kLogError, "referenced objects nested deeper than %d levels below %ls are not cached",
                   kMaxNesting, detail.fObjectRef.fObjectID.c_str());
        return;
    }
    static const dtpAttribID kObjectItself;
    const dtpObjectCacheKeyView objectKey{detail.fContextID, detail.fWorkspaceID, detail.fObjectRef, kObjectItself,
                                          versionObjectID, planID};
    // The objects given up are moved into the entry once the walk below has
    // read them; nothing reads the entry meanwhile. Not when an object
    // refers to itself: the walk then writes that entry again, so it is
    // copied as before.
    RefObjectMap* movedInto = nullptr;
    if (!detail.fRefObjects.empty()) {
        RefObjectMap& entry = fRefObjectCache[objectKey];
        if (giveUp == &detail.fRefObjects && !refersToItself(detail.fRefObjects, detail.fObjectRef)) {
            // movedInto points to this entry until the end of the function, while the walk adds
            // entries for other objects. This relies on fRefObjectCache not moving its entries
            // when it grows. Clearing drops the old sources, as the assignment in the other branch
            // does.
            entry.clear();
            movedInto = &entry;
        } else {
            entry = detail.fRefObjects;
        }
    }

    // Own children and referenced objects share one map and are told apart by the source's ID,
    // whatever node filter goes with it. The data of own children is filed under the child alone;
    // that of referenced objects is filed under this object as well.
    const std::wstring childrenSource = dtpAttribID::pseudoChildrenAttribID(std::wstring()).fSourceRef.fID;
    for (const auto& [source, childSelector] : selector->fSourceSelectors) {
        const auto found = detail.fRefObjects.find(source);
        // Stands in for a source that was selected but is missing from the answer, so that both
        // cases go through the same test for no children.
        static const RefObjectList kNone;
        const RefObjectList& children = found != detail.fRefObjects.end() ? found->second : kNone;
        const dtpAttribID sourceID(source.fID);
        const dtpObjectCacheKeyView sourceKey = withAttribID(objectKey, sourceID);
        const bool isReferenceType = source.fID != childrenSource;

        if (children.empty()) {
            // The index operator makes an empty list when the source is missing. getRefObjects()
            // then finds the source and returns no objects without a server call.
            fRefObjectCache[objectKey][source];
            if (isReferenceType) {
                fillAttrCache(sourceKey, {}, &childSelector);
                fillReferencedAssets(sourceKey, {});
                fillTableCache(sourceKey, {}, &childSelector);
            }
            continue;
        }
        for (const dtpObjectDetail& child : children) {
            if (isReferenceType) {
                // The key has the source's ID as its attribute ID, which is the form of a lookup
                // by reference type. The assets of all children of the source collect in this one
                // entry.
                fillReferencedAssets(sourceKey, child.fAssets);
                const dtpAttribID referenceID = attribIDWithSourceRef(dtpAttribID(), source);
                const dtpObjectCacheKeyView referenceKey = withAttribID(sourceKey, referenceID);
                // The child's values are filed under this object too, with the source reference in
                // the attribute ID. Children of one source meet in the same entry there: for a
                // plain attribute the first value that is not empty stays, without an alert,
                // because fileAttrValue() expects such differences.
                fillAttrCache(referenceKey, child.fAttributeValues, &childSelector);
                fillTableCache(referenceKey, child.fTables, &childSelector);
                const dtpAttribID idID = attribIDWithSourceRef(fPseudoObjectID, source);
                // ID and name are fields of the child and not among its attribute values, so they
                // are filed on their own. Under the source the first child's ID and name stay.
                addToAttrCache(withAttribID(referenceKey, idID), dtpAttributeValue(idID, child.fObjectRef.fObjectID));
                const dtpAttribID nameID = attribIDWithSourceRef(fPseudoObjectName, source);
                addToAttrCache(withAttribID(referenceKey, nameID),
                               dtpAttributeValue(nameID, child.fName, child.fNameParaStyleName));
                // The third place for the child's values: this object's key with an attribute
                // reference naming the source and the child. Two children of one source thus get
                // two sets of entries, where the source key above has one.
                const dtpAttribID targetID = attribIDWithAttributeRef(dtpAttribID(), source.fID, child.fObjectRef);
                fillAttrCache(withAttribID(objectKey, targetID), child.fAttributeValues, &childSelector);
            }
            // Files the child as an object of its own. It is keyed with the version object and
            // plan of the top request, not with its own, and no map is given up, so the lists of
            // deeper levels are copied.
            addFilledDetails(child, versionObjectID, planID, &childSelector, depth + 1);
        }
    }

    fillPseudoAttrValues(objectKey, detail);
    fillAttrCache(objectKey, detail.fAttributeValues, selector);
    fillAssetCache(objectKey, detail.fAssets, selector);
    fillTableCache(objectKey, detail.fTables, selector);
    fillAttrGroupCache(objectKey, detail.fAttributeGroupValues);
    fUserTypeCache[detail.fObjectRef] = detail.fUserTypeID;
    // Comes last because the walk reads the children through detail.fRefObjects, the same map that
    // is emptied here. The map keeps its sources but their lists are moved from, so the caller
    // must not read them afterwards.
    if (movedInto)
        for (auto& [source, objects] : *giveUp)
            (*movedInto)[source] = std::move(objects);
}

void dtpObjectRetrievalCache::fillPseudoAttrValues(const dtpObjectCacheKeyView& key, const dtpObjectDetail& detail)
{
    // ID and name come as fields of the detail. Filed as values of the pseudo attributes, they can
    // be looked up like other attributes.
    addToAttrCache(withAttribID(key, fPseudoObjectID),
                   dtpAttributeValue(fPseudoObjectID, detail.fObjectRef.fObjectID));
    addToAttrCache(withAttribID(key, fPseudoObjectName),
                   dtpAttributeValue(fPseudoObjectName, detail.fName, detail.fNameParaStyleName));
}

void dtpObjectRetrievalCache::fillAttrCache(const dtpObjectCacheKeyView& key,
                                            const std::vector<dtpAttributeValue>& values,
                                            const dtpObjectDetailSelector* selector)
{
    // Under the object's own key a value that comes back with only its target
    // keeps it, or the empty entry of the attribute selected with that target
    // would hide it. Under a referencing object's key the key's references
    // decide: the referenced objects' values for one target stay apart.
    const bool keyHasRefs = hasSourceRef(key.attribID) || !isEmptyAttributeRef(key.attribID);
    for (const dtpAttributeValue& value : values) {
        const bool takeKeyRefs =
            !hasAttributeRef(value.fAttribID) && (keyHasRefs || isEmptyAttributeRef(value.fAttribID));
        // Under a key with source S, a value without an attribute reference is filed with S, and
        // one that names a referenced attribute keeps its own ID. Under the object's own key, a
        // value with just a target keeps that target. The composite parts come from the value in
        // each case.
        const dtpAttribID id =
            takeKeyRefs ? attribIDWithRefs(value.fAttribID, key.attribID.fSourceRef, key.attribID.fAttributeRef,
                                           value.fAttribID.fCompositeAttributeTypeID,
                                           value.fAttribID.fCompositeAttributeObjectID)
                        : value.fAttribID;
        addToAttrCache(withAttribID(key, id), value);
    }
    if (!selector)
        return;
    // Skips building an empty value when an entry exists already. With tracing on the value is
    // built and passed on so that the log shows it; the cache ends up the same either way.
    const bool quiet = fFillDepth > 0 && !fTraceFill;
    for (const dtpAttribID& selected : selector->fAttribs) {
        dtpAttribID id = attribIDWithSourceRef(selected, key.attribID.fSourceRef);
        // An empty value never replaces an entry: only a missing one is filled.
        if (quiet && fAttrCache.find(withAttribID(key, id)))
            continue;
        dtpAttributeValue empty;
        empty.fAttribID = id;
        addToAttrCache(withAttribID(key, id), std::move(empty));
    }
}

void dtpObjectRetrievalCache::fillAssetCache(const dtpObjectCacheKeyView& objectKey, const AssetList& assets,
                                             const dtpObjectDetailSelector* selector)
{
    const dtpObjectCacheKeyView key = withoutTexts(objectKey);
    for (const dtpAssetDetail& asset : assets)
        addToAssetCacheIfMissing(withAttribID(key, asset.fReferenceType), asset);
    if (!selector)
        return;
    // Selected reference types that brought no asset get an empty list, so that a lookup finds
    // "none" instead of missing. tryEmplace() leaves a list filled by the loop above as it is.
    for (const dtpAssetSelector& wanted : selector->fAssets)
        fAssetCache.tryEmplace(withAttribID(key, wanted.fReferenceType));
}

void dtpObjectRetrievalCache::fillReferencedAssets(const dtpObjectCacheKeyView& sourceKey, const AssetList& assets)
{
    const dtpObjectCacheKeyView key = withoutTexts(sourceKey);
    for (const dtpAssetDetail& asset : assets) {
        // The child's assets are labelled with the reference type by which this object reaches the
        // child. The label matters for duplicates too, since compareAssetDetails() looks at it
        // first. The original stays as it is for the child's own entry.
        dtpAssetDetail copy(asset);
        copy.fReferenceType = key.attribID;
        addToAssetCacheIfMissing(key, std::move(copy));
    }
    // Makes the entry when the list of assets is empty; otherwise the loop has made it already.
    fAssetCache.tryEmplace(key);
}

void dtpObjectRetrievalCache::fillTableCache(const dtpObjectCacheKeyView& key, const std::vector<dtpTable>& tables,
                                             const dtpObjectDetailSelector* selector)
{
    for (const dtpTable& table : tables) {
        const dtpAttribID id = attribIDWithSourceRef(table.fTableType, key.attribID.fSourceRef);
        // A table that came replaces an earlier one without comparison, unlike attribute values.
        // The empty tables made below do not overwrite an entry.
        fTableCache[withAttribID(key, id)] = table;
    }
    if (!selector)
        return;
    for (const dtpAttribID& tableType : selector->fTables) {
        const dtpAttribID id = attribIDWithSourceRef(tableType, key.attribID.fSourceRef);
        fTableCache.tryEmplace(withAttribID(key, id));
    }
}

void dtpObjectRetrievalCache::fillAttrGroupCache(const dtpObjectCacheKeyView& key,
                                                 const std::vector<dtpAttributeGroupValue>& groups)
{
    for (const dtpAttributeGroupValue& group : groups) {
        const dtpAttribID groupID = attribIDWithSourceRef(group.fGroupID, key.attribID.fSourceRef);
        // A group is filed whole and its members once more as single attributes.
        // getAttributeValue() can then answer for an attribute that came with its group without a
        // call of its own.
        addToAttrGroupCache(withAttribID(key, groupID), group);
        for (const dtpAttributeValue& member : group.fValues) {
            const dtpAttribID memberID = attribIDWithSourceRef(member.fAttribID, key.attribID.fSourceRef);
            addToAttrCache(withAttribID(key, memberID), member);
        }
    }
}

void dtpObjectRetrievalCache::addToAttrCache(const dtpObjectCacheKey& key, const dtpAttributeValue& value)
{
    addToAttrCache(key.view(), value);
}

void dtpObjectRetrievalCache::addToAttrCache(const dtpObjectCacheKey& key, dtpAttributeValue&& value)
{
    addToAttrCache(key.view(), std::move(value));
}

void dtpObjectRetrievalCache::addToAttrCache(const dtpObjectCacheKeyView& key, const dtpAttributeValue& value)
{
    fileAttrValue(key, value);
}

void dtpObjectRetrievalCache::addToAttrCache(const dtpObjectCacheKeyView& key, dtpAttributeValue&& value)
{
    fileAttrValue(key, std::move(value));
}

// An entry is made from the value only when the key has none, so a value
// given to move is still whole for the comparisons after that.
template <class Value>
void dtpObjectRetrievalCache::fileAttrValue(const dtpObjectCacheKeyView& key, Value&& value)
{
    // Inside a fill the answer FillScope got is used; a single value added outside one asks the
    // log itself.
    const bool debug = fFillDepth > 0 ? fTraceFill : debugOn(kRetrievalCacheCategory);
    if (debug)
        logMessageInCategory(DTP_POS, kLogDebug, kRetrievalCacheCategory, "key: %ls, value to add %ls", cacheKeyText(key).c_str(),
                             value.valuesToString(L", ").c_str());
    // The steps from here decide what an entry keeps. Under a plain key an empty value, then "A",
    // then empty, then "B" ends as "A": the first makes the entry, "A" replaces it because it is
    // empty, the second empty value is ignored and "B" raises the alert.
    auto [cached, added] = fAttrCache.tryEmplace(key, std::forward<Value>(value));
    if (added || isEmptyValue(value))
        return;
    if (isEmptyValue(cached)) {
        cached = std::forward<Value>(value);
        return;
    }
    if (attributeValuesEqual(cached, value))
        return;
    // An entry with "A" that is given "B" becomes "A", "B"; the first text of the new value is
    // what is appended. A value equal to the whole entry was turned away just above.
    if (hasAttributeRef(key.attribID)) {
        // The values of several referenced objects collect in one entry.
        if (!value.fValues.empty())
            cached.fValues.push_back(value.fValues.front());
        return;
    }
    // Several objects can stand behind one source and may well differ, so this is no error: the
    // value filed first stays.
    if (hasSourceRef(key.attribID))
        return;
    if (debug)
        logMessageInCategory(DTP_POS, kLogDebug, kRetrievalCacheCategory, "key: %ls, value to add %ls, cached value %ls",
                             cacheKeyText(key).c_str(), value.valuesToString(L", ").c_str(),
                             cached.valuesToString(L", ").c_str());
    // The object's own attribute has two different values that are not empty. The cached one is
    // kept, so the order of filing decides which one later lookups see.
    alertError(DTP_POS, "addToAttrCache - values are different");
}

void dtpObjectRetrievalCache::addToAttrGroupCache(const dtpObjectCacheKey& key, const dtpAttributeGroupValue& group)
{
    addToAttrGroupCache(key.view(), group);
}

void dtpObjectRetrievalCache::addToAttrGroupCache(const dtpObjectCacheKeyView& groupKey,
                                                  const dtpAttributeGroupValue& group)
{
    static const std::wstring kNoPlan;
    // The plan is left out of the key because getAttributeGroupValue() takes none and looks up
    // with an empty one. A group filed under its plan would not be found there.
    const dtpObjectCacheKeyView key{groupKey.contextID, groupKey.workspaceID, groupKey.objectRef,
                                    groupKey.attribID,  groupKey.versionObjectID, kNoPlan};
    auto [cached, added] = fAttrGroupCache.tryEmplace(key, group);
    if (added || group.fValues.empty())
        return;
    if (cached.fValues.empty()) {
        cached = group;
        return;
    }
    // The sizes are compared first, so the loop cannot index past the cached values, and it stops
    // at the first difference. A different group does not replace the cached one.
    bool equal = cached.fGroupID.compareAttribID(group.fGroupID) == 0 && cached.fValues.size() == group.fValues.size();
    for (size_t i = 0; equal && i < group.fValues.size(); ++i)
        equal = attributeValuesEqual(cached.fValues[i], group.fValues[i]);
    if (!equal && !hasSourceRef(key.attribID))
        alertError(DTP_POS, "addToAttrGroupCache - values are different");
}

bool dtpObjectRetrievalCache::addToAssetCacheIfMissing(const dtpObjectCacheKey& key, const dtpAssetDetail& asset)
{
    return addToAssetCacheIfMissing(key.view(), asset);
}

bool dtpObjectRetrievalCache::addToAssetCacheIfMissing(const dtpObjectCacheKeyView& key, const dtpAssetDetail& asset)
{
    return fileAssetIfMissing(key, asset);
}

bool dtpObjectRetrievalCache::addToAssetCacheIfMissing(const dtpObjectCacheKeyView& key, dtpAssetDetail&& asset)
{
    return fileAssetIfMissing(key, std::move(asset));
}

template <class Asset>
bool dtpObjectRetrievalCache::fileAssetIfMissing(const dtpObjectCacheKeyView& key, Asset&& asset)
{
    // The index operator makes an empty list for a new key. The search is linear, and a result of
    // false means an equal asset was listed already, which addTemporaryAttrGroupValues() uses to
    // know what it really added.
    AssetList& list = fAssetCache[key];
    for (const dtpAssetDetail& listed : list) {
        if (compareAssetDetails(listed, asset) == 0)
            return false;
    }
    list.push_back(std::forward<Asset>(asset));
    return true;
}

bool dtpObjectRetrievalCache::removeFromAssetCache(const dtpObjectCacheKey& key, const dtpAssetDetail& asset)
{
    // Uses find() and not the index operator, so that taking an asset out does not make an entry
    // for an unknown key.
    AssetList* entry = fAssetCache.find(key.view());
    if (!entry)
        return false;
    AssetList& list = *entry;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (compareAssetDetails(*it, asset) == 0) {
            // At most one asset is removed. The function returns at once because erase() makes the
            // iterator invalid.
            list.erase(it);
            return true;
        }
    }
    return false;
}

void dtpObjectRetrievalCache::addUnrequestedDetailToCache(const dtpObjectDetail& detail, const std::wstring& planText)
{
    FillScope scope(*this);
    // A detail with page plan cells is filed under its own object ID as plan; for other details
    // the plan is empty. The pseudo values below are keyed with planText instead.
    const std::wstring planID = detail.fPagePlan.fCells.empty() ? std::wstring() : detail.fObjectRef.fObjectID;
    static const dtpAttribID kObjectItself;
    const dtpObjectCacheKeyView key{detail.fContextID, detail.fWorkspaceID, detail.fObjectRef, kObjectItself,
                                    detail.fVersionObjectID, planID};
    fillPseudoAttrValues(dtpObjectCacheKeyView{detail.fContextID, detail.fWorkspaceID, detail.fObjectRef,
                                               kObjectItself, detail.fVersionObjectID, planText},
                         detail);
    // There is no request behind this detail, hence no selector: what came is filed, but no empty
    // entries are made. An attribute that did not come is still asked for by a later lookup.
    fillAttrCache(key, detail.fAttributeValues, nullptr);
    fillAssetCache(key, detail.fAssets, nullptr);
    fillTableCache(key, detail.fTables, nullptr);
    fillAttrGroupCache(key, detail.fAttributeGroupValues);
    fUserTypeCache[detail.fObjectRef] = detail.fUserTypeID;
}

void dtpObjectRetrievalCache::clearCaches(bool spareUserTypes)
{
    // The caches are built over fKeyPool, so they are emptied before it is; none may go on with
    // keys from a pool already cleared. A new cache over the pool has to be cleared here too.
    fAttrCache.clear();
    fAssetCache.clear();
    fRefObjectCache.clear();
    fTableCache.clear();
    fAttrGroupCache.clear();
    fKeyPool.clear();
    if (!spareUserTypes)
        fUserTypeCache.clear();
    fExportCache.clear();
    // These marks qualify the empty entries just removed, so they must go with them; a mark left
    // over could turn a later empty entry into a failed read.
    fUnansweredObjects.clear();
}

// --- prefetch ---

bool dtpObjectRetrievalCache::setClearCachesOnPrefetch(bool clear)
{
    // Returns the old setting so that a caller can change it for a while and put it back.
    const bool previous = fClearCachesOnPrefetch;
    fClearCachesOnPrefetch = clear;
    return previous;
}

void dtpObjectRetrievalCache::prefetchData(const std::vector<dtpObjectDetailRequest>& requests, bool format)
{
    const int count = static_cast<int>(requests.size());
    logMessageInCategory(DTP_POS, kLogDebug, kPrefetch, "enter with %d requests\n", count);
    FormatFlagScope formatScope(fSource, format);
    // Happens before the test for disablePrefetch. With prefetching switched off and clearing on,
    // the old entries still go, and later lookups read from the server.
    if (fClearCachesOnPrefetch)
        clearCaches(false);

    if (dtpLog::getInstance().getDynamicConfigValue("disablePrefetch").empty()) {
        const dtpAttribID exportData = dtpAttribID::pseudoExportDataAttribID();
        // The batch refers to the caller's requests; its copies exist only for
        // the length of the server call.
        std::vector<const dtpObjectDetailRequest*> batch;
        // The batch holds pointers into requests, which stay valid because the vector is not
        // changed during the loop.
        for (int i = 0; i < count; ++i) {
            const dtpObjectDetailRequest& request = requests[i];
            const dtpObjectDetailSelector* selector = request.findSelector();
            // Exports are fetched one object at a time, outside the batch. The count() test keeps
            // a second request for the same object from exporting it again.
            if (selector && selector->fAttribs.count(exportData) && !fExportCache.count(request.fObject))
                fExportCache[request.fObject] = exportAsset(request.fObject, request.fContextID, request.fWorkspaceID);
            batch.push_back(&request);

            // Objects whose assets or references the server delivers without
            // an asset base path end their batch.
            const bool endsBatch =
                i + 1 == count ||
                (selector && selector->fAssetForm == 3 &&
                 (!selector->fAssets.empty() || isAssetObject(request.fObject) || !selector->fSourceSelectors.empty()));
            // If the second of four requests ends its batch, requests 1 and 2 go out together,
            // then 3 and 4. The last request ends a batch in any case, so none is left unsent.
            if (!endsBatch)
                continue;
            logMessageInCategory(DTP_POS, kLogDebug, kPrefetch, "asking for %d requests\n",
                                 static_cast<int>(batch.size()));
            // Not const, because fileBatch() moves data out of the results and empties each one it
            // has matched.
            std::vector<dtpObjectDetail> results = askForBatch(batch);
            logMessageInCategory(DTP_POS, kLogDebug, kPrefetch, "got %d results\n", static_cast<int>(results.size()));
            fileBatch(batch, results);
            batch.clear();
        }
    }
    logMessageInCategory(DTP_POS, kLogDebug, kPrefetch, "done with %d requests\n", count);
}

std::vector<dtpObjectDetail> dtpObjectRetrievalCache::askForBatch(
    const std::vector<const dtpObjectDetailRequest*>& batch)
{
    return fSource.getObjectDetailOf(batch, {});
}

void dtpObjectRetrievalCache::fileBatch(const std::vector<const dtpObjectDetailRequest*>& batch,
                                        std::vector<dtpObjectDetail>& results)
{
    // No answer at all: the call failed (the transport logged why).
    const bool failed = results.empty();
    // Each request takes the first remaining result for its object (and
    // version, when it names one); results are marked rather than erased so
    // that an answer in request order costs one comparison.
    std::vector<bool> used(results.size(), false);
    std::vector<const dtpObjectDetailRequest*> unanswered;
    size_t firstUnused = 0;
    int bad = 0;
    for (const dtpObjectDetailRequest* requested : batch) {
        const dtpObjectDetailRequest& request = *requested;
        // For requests A, B and C answered in that order, firstUnused goes 0, 1, 2 and each search
        // ends at its first comparison. Answers in another order make the loop below walk further,
        // past those already used.
        while (firstUnused < results.size() && used[firstUnused])
            ++firstUnused;
        bool matched = false;
        for (size_t r = firstUnused; r < results.size(); ++r) {
            if (used[r])
                continue;
            const dtpObjectDetail& result = results[r];
            if (result.fObjectRef == request.fObject &&
                (request.fVersionObjectID.empty() || request.fVersionObjectID == result.fVersionObjectID)) {
                // Erased before addToCache(), which marks the object again if this answer is bad
                // too; in the other order the new mark would be lost.
                if (!fUnansweredObjects.empty())
                    fUnansweredObjects.erase(objectOnly(request.fContextID, request.fWorkspaceID, request.fObject));
                // The answer is dropped just below: its referenced objects move.
                addToCache(result, request, &results[r].fRefObjects);
                // Filed answers are released at once, so that the answers
                // and the entries made of them are not held side by side.
                results[r] = dtpObjectDetail();
                used[r] = true;
                matched = true;
                // One request takes one result. When the same object is requested twice but
                // answered once, the second request counts as unanswered.
                break;
            }
            // Counts results that were passed over and have a bad status. One result can be
            // counted for several requests; the code below just asks whether there was any.
            if (!dtpDBInterface::isStatusOK(result))
                ++bad;
        }
        if (!matched)
            unanswered.push_back(requested);
    }

    // A bad reply that matched no request could belong to any of the unanswered ones, so nothing
    // is filed for them and later lookups ask the server again. Without bad replies a missing
    // result is filed as empty, which stops further calls.
    if (!unanswered.empty() && bad > 0) {
        logMessage(DTP_POS, kLogWarning, "Received bad status replies, no information cached for %d requests\n",
                   static_cast<int>(unanswered.size()));
    } else {
        for (const dtpObjectDetailRequest* request : unanswered) {
            logMessage(DTP_POS, kLogInfo, "No result for object %ls\n", request->fObject.fObjectID.c_str());
            // When the whole call failed, the empty entries made below are no real answer. The
            // mark lets getAssetDetail() report a failed read instead of "no assets".
            if (failed)
                fUnansweredObjects.insert(objectOnly(request->fContextID, request->fWorkspaceID, request->fObject));
            dtpObjectDetail empty;
            empty.fObjectRef = request->fObject;
            empty.fWorkspaceID = request->fWorkspaceID;
            empty.fContextID = request->fContextID;
            addFilledDetailsToCache(empty, request->fVersionObjectID, request->fPlanID, request->findSelector());
        }
    }
    // Results that matched no request are filed as well, so a later lookup can use what the server
    // sent unasked.
    for (size_t r = 0; r < results.size(); ++r) {
        if (!used[r])
            addUnrequestedDetailToCache(results[r], std::wstring());
    }
}

// --- lookups ---

bool dtpObjectRetrievalCache::fetchOne(const dtpObjectDetailRequest& request, dtpObjectDetail& answer)
{
    std::vector<dtpObjectDetail> answers = fSource.getObjectDetail({request}, {});
    // One request must give exactly one good answer. Otherwise answer is left untouched, so the
    // callers, which have emptied their result member beforehand, return that empty result.
    if (answers.size() != 1 || !dtpDBInterface::isStatusOK(answers.front())) {
        fLastReadFailed = true;
        return false;
    }
    answer = std::move(answers.front());
    return true;
}

dtpAttributeValue dtpObjectRetrievalCache::collectRefAttributeValue(const RefObjectList& objects,
                                                                    const dtpAttribID& attribute) const
{
    dtpAttributeValue result;
    result.fAttribID = attribute;
    // The node filter goes with the source: the values of the reached
    // objects carry neither.
    dtpAttribID wanted(attribute);
    wanted.fSourceRef = dtpAttribID::SourceRefID();
    // ID and name are fields of the objects, not attribute values, so both are handled before the
    // search through the values. Each object adds one entry, in the order of the list.
    if (wanted.compareAttribID(fPseudoObjectID) == 0) {
        for (const dtpObjectDetail& object : objects)
            result.fValues.push_back(object.fObjectRef.fObjectID);
        return result;
    }
    if (wanted.compareAttribID(fPseudoObjectName) == 0) {
        for (const dtpObjectDetail& object : objects) {
            result.fValues.push_back(object.fName);
            // A value has room for one style, so the style of the last object stays.
            result.fParaStyleName = object.fNameParaStyleName;
        }
        return result;
    }
    // Asked without an attribute reference, a value matches whatever reference it carries, since
    // that is taken off before the comparison. Asked with one, the value's ID is compared as it
    // is.
    const bool ignoreAttributeRef = isEmptyAttributeRef(attribute);
    for (const dtpObjectDetail& object : objects) {
        for (const dtpAttributeValue& value : object.fAttributeValues) {
            const dtpAttribID id = ignoreAttributeRef ? value.fAttribID.withoutAttributeRef() : value.fAttribID;
            if (id.compareAttribID(wanted) != 0)
                continue;
            // The values of all matching objects are joined: objects with "A" and with "B", "C"
            // give "A", "B", "C". If nothing matches, the result has the attribute's ID and no
            // values.
            result.fValues.insert(result.fValues.end(), value.fValues.begin(), value.fValues.end());
            result.fAssets.insert(result.fAssets.end(), value.fAssets.begin(), value.fAssets.end());
        }
    }
    return result;
}

const dtpAttributeValue& dtpObjectRetrievalCache::getAttributeValue(const dtpContextID& context,
                                                                    const dtpWorkspaceID& workspace,
                                                                    const dtpTOVAObjectRef& object,
                                                                    const dtpAttribID& attribute,
                                                                    const std::wstring& versionObjectID,
                                                                    const std::wstring& planID)
{
    fLastReadFailed = false;
    // The result of the previous call is emptied; a hit leaves nothing to
    // empty next time.
    if (fAttributeResultHeld) {
        fAttributeResult = dtpAttributeValue();
        fAttributeResultHeld = false;
    }
    const bool viaSource = hasSourceRef(attribute);
    static const dtpAttribID kObjectItself;
    // Through a source the key is that of the object itself, because fRefObjectCache keeps one map
    // of all sources per object. The source and the attribute are then looked up inside it.
    const dtpObjectCacheKeyView key{context, workspace, object, viaSource ? kObjectItself : attribute,
                                    versionObjectID, planID};
    if (!viaSource) {
        if (const dtpAttributeValue* hit = fAttrCache.find(key))
            return *hit;
    } else {
        if (const RefObjectMap* hit = fRefObjectCache.find(key)) {
            auto objects = hit->find(attribute.fSourceRef);
            // A source that is not in the map was not asked for yet, so the code goes on to the
            // server. A source with an empty list is an answer and gives an empty value.
            if (objects != hit->end()) {
                fAttributeResultHeld = true;
                fAttributeResult = collectRefAttributeValue(objects->second, attribute);
                return fAttributeResult;
            }
        }
    }
    fAttributeResultHeld = true;
    if (debugOn(kPrefetch))
        logMessageInCategory(DTP_POS, kLogDebug, kPrefetch, "getAttributeValue cache miss key %ls\n",
                             dtpObjectCacheKey(context, workspace, object, key.attribID, versionObjectID, planID)
                                 .toString()
                                 .c_str());
    logCachedKeys(kPrefetch, "getAttributeValue", fAttrCache);

    dtpObjectDetailRequest request(workspace, context, object, context, versionObjectID, planID);
    dtpObjectDetailSelector& selector =
        viaSource ? request.getSourceSelector(attribute.fSourceRef) : request.getSelector();
    // The source already chose the selector, so it is taken off the attribute: the objects reached
    // through it are asked for a plain attribute of their own.
    selector.fAttribs.insert(viaSource ? attribute.withoutSourceRef() : attribute);
    selector.fAssetForm = fSource.getAssetPathMode();

    dtpObjectDetail answer;
    // fAttributeResult was emptied at the start or by the previous reset, so a failed read returns
    // an empty value and not the last one found.
    if (!fetchOne(request, answer))
        return fAttributeResult;
    if (viaSource) {
        auto objects = answer.fRefObjects.find(attribute.fSourceRef);
        fAttributeResult =
            collectRefAttributeValue(objects != answer.fRefObjects.end() ? objects->second : RefObjectList(), attribute);
    } else if (const dtpAttributeValue* value = answeredValue(answer.fAttributeValues, attribute)) {
        fAttributeResult = *value;
    } else if (attribute.compareAttribID(fPseudoObjectID) == 0) {
        fAttributeResult = dtpAttributeValue(attribute, answer.fObjectRef.fObjectID);
    } else if (attribute.compareAttribID(fPseudoObjectName) == 0) {
        fAttributeResult = dtpAttributeValue(attribute, answer.fName, answer.fNameParaStyleName);
    }
    return fAttributeResult;
}

const dtpAttributeGroupValue& dtpObjectRetrievalCache::getAttributeGroupValue(const dtpContextID& context,
                                                                              const dtpWorkspaceID& workspace,
                                                                              const dtpTOVAObjectRef& object,
                                                                              const dtpAttribID& group,
                                                                              const std::wstring& versionObjectID)
{
    fLastReadFailed = false;
    const dtpObjectCacheKey key(context, workspace, object, group, versionObjectID, std::wstring());
    if (const dtpAttributeGroupValue* hit = fAttrGroupCache.find(key.view()))
        return *hit;
    logMessageInCategory(DTP_POS, kLogDebug, kRetrievalCacheCategory, "getAttributeGroupValue cache miss key %ls\n",
                         key.toString().c_str());
    logCachedKeys(kRetrievalCacheCategory, "getAttributeGroupValue", fAttrGroupCache);

    dtpObjectDetailRequest request(workspace, context, object, context, versionObjectID, std::wstring());
    dtpAttribGroupSelector wanted;
    wanted.fGroupID = group.fID;
    request.getSelector().fAttribGroups.insert(wanted);
    // Emptied before the call, so that a failed read, or an answer with no group or several, does
    // not return the group of an earlier lookup.
    fAttributeGroupResult = dtpAttributeGroupValue();
    dtpObjectDetail answer;
    if (fetchOne(request, answer) && answer.fAttributeGroupValues.size() == 1)
        fAttributeGroupResult = answer.fAttributeGroupValues.front();
    return fAttributeGroupResult;
}

const dtpTable& dtpObjectRetrievalCache::getTableValue(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                       const dtpTOVAObjectRef& object, const dtpAttribID& tableType,
                                                       const std::wstring& versionObjectID,
                                                       const std::wstring& planID)
{
    fLastReadFailed = false;
    const dtpObjectCacheKey key(context, workspace, object, tableType, versionObjectID, planID);
    if (const dtpTable* hit = fTableCache.find(key.view()))
        return *hit;
    logMessageInCategory(DTP_POS, kLogDebug, kPrefetch, "cache miss key %ls\n", key.toString().c_str());
    logCachedKeys(kPrefetch, "getTableValue", fTableCache);

    dtpObjectDetailRequest request(workspace, context, object, context, versionObjectID, std::wstring());
    dtpObjectDetailSelector& selector = request.getSelector();
    selector.fTables.insert(tableType);
    selector.fAssetForm = fSource.getAssetPathMode();
    selector.fTableForm = 2;
    fTableResult = dtpTable();
    dtpObjectDetail answer;
    // One table type was selected, so one table is expected. With none or several the emptied
    // result is returned, and fLastReadFailed stays false if the call was good.
    if (fetchOne(request, answer) && answer.fTables.size() == 1)
        fTableResult = answer.fTables.front();
    return fTableResult;
}

const dtpObjectRetrievalCache::AssetList& dtpObjectRetrievalCache::getAssetDetail(
    const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpTOVAObjectRef& object,
    const dtpAttribID& referenceType, const dtpTOVAObjectRef& refObject, const std::wstring& refObjectVersion)
{
    fLastReadFailed = false;
    // Without its price number, one reference type shares a single entry for all its prices.
    const dtpAttribID type = referenceType.withoutPriceNumber();
    const dtpObjectCacheKey key(context, workspace, object, type, std::wstring(), std::wstring());
    // A list with assets is returned even for an object marked as unanswered; the mark puts just
    // an empty list in doubt.
    if (const AssetList* hit = fAssetCache.find(key.view())) {
        // An empty entry of a batch that got no answer says nothing about the
        // assets: a frame must not be cleared on it.
        if (hit->empty() && !fUnansweredObjects.empty() &&
            fUnansweredObjects.count(objectOnly(context, workspace, object))) {
            fLastReadFailed = true;
            fAssetResult.clear();
            return fAssetResult;
        }
        return *hit;
    }
    logMessageInCategory(DTP_POS, kLogDebug, kPrefetch, "cache miss key %ls\n", key.toString().c_str());
    logCachedKeys(kPrefetch, "getAssetDetail", fAssetCache);
    fAssetResult.clear();

    // Asset content with a source reference does not count: it means the content of a referenced
    // object, which is read like other reference types.
    const bool assetContent =
        !hasSourceRef(type) && type.compareAttribID(dtpAttribID::assetContentAttribID(dtpAttribID::SourceRefID())) == 0;
    // Only an asset object has asset content: no call for the others.
    if (assetContent && !isAssetObject(object))
        return fAssetResult;

    dtpObjectDetailRequest request(workspace, context, object, context, refObjectVersion, std::wstring());
    dtpObjectDetailSelector& selector = request.getSelector();
    selector.fAssetForm = fSource.getAssetPathMode();
    if (assetContent)
        selector.fGetAllAsset = true;
    else
        selector.fAssets.insert(dtpAssetSelector(type, refObject, refObjectVersion));
    // fetchOne() would turn each bad status into a failed read. Here the status itself is needed,
    // to tell an object that is gone from a call that failed.
    dtpObjectDetail answer = fSource.getSingleObjectDetail(request, true);
    // An empty answer must not read as "no assets" when the call failed; an
    // object the server no longer holds has none.
    if (dtpDBInterface::isStatusOK(answer))
        fAssetResult = std::move(answer.fAssets);
    else if (isObjectNotFound(answer))
        logMessage(DTP_POS, kLogInfo, "%ls is not on the server: it has no assets\n", object.toString().c_str());
    else
        fLastReadFailed = true;
    return fAssetResult;
}

const dtpObjectRetrievalCache::RefObjectList& dtpObjectRetrievalCache::getRefObjects(
    const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpTOVAObjectRef& object,
    const std::wstring& versionObjectID, const dtpAttribID::SourceRefID& source, const std::wstring& planID)
{
    fLastReadFailed = false;
    const dtpObjectCacheKey key(context, workspace, object, dtpAttribID(), versionObjectID, planID);
    if (const RefObjectMap* hit = fRefObjectCache.find(key.view())) {
        // As with attribute values, a source missing from a cached map leads to a server call,
        // while an empty list is returned as the answer.
        auto objects = hit->find(source);
        if (objects != hit->end())
            return objects->second;
    }
    logMessageInCategory(DTP_POS, kLogDebug, kPrefetch, "getRefObjects cache miss key %ls\n", key.toString().c_str());
    logCachedKeys(kPrefetch, "getRefObjects", fRefObjectCache);

    dtpObjectDetailRequest request(workspace, context, object, context, versionObjectID, std::wstring());
    // Called for its effect on the request: it adds the source, and no attributes are selected for
    // the objects.
    request.getSourceSelector(source);
    fRefObjectsResult.clear();
    dtpObjectDetail answer;
    if (fetchOne(request, answer)) {
        // A good answer without the source gives an empty list and no failure.
        auto objects = answer.fRefObjects.find(source);
        if (objects != answer.fRefObjects.end())
            fRefObjectsResult = std::move(objects->second);
    }
    return fRefObjectsResult;
}

const dtpObjectRetrievalCache::RefObjectList& dtpObjectRetrievalCache::getRefObjectsByTypeName(
    const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpTOVAObjectRef& object,
    const std::wstring& versionObjectID, const std::wstring& name, const std::wstring& planID)
{
    // A type name becomes the node filter of the children source, so these reads share the entries
    // of getRefObjects().
    return getRefObjects(context, workspace, object, versionObjectID,
                         dtpAttribID::pseudoChildrenAttribID(name).fSourceRef, planID);
}

void dtpObjectRetrievalCache::addUserTypeToCache(const dtpObjectDetail& detail)
{
    // A bad detail is ignored, so that a user type known already is not overwritten with nothing.
    if (dtpDBInterface::isStatusOK(detail))
        fUserTypeCache[detail.fObjectRef] = detail.fUserTypeID;
}

const std::wstring& dtpObjectRetrievalCache::getPrefetchedObjectUserType(const dtpTOVAObjectRef& object)
{
    auto hit = fUserTypeCache.find(object);
    if (hit != fUserTypeCache.end())
        return hit->second;
    // The reference's object type, where the process service, keyed by ID
    // alone, answers the object ID.
    fUserTypeResult = object.fObjectType;
    return fUserTypeResult;
}

bool dtpObjectRetrievalCache::hasPrefetchedObjectUserType(const dtpTOVAObjectRef& object) const
{
    return fUserTypeCache.count(object) != 0;
}

std::wstring dtpObjectRetrievalCache::exportAsset(const dtpTOVAObjectRef& object, const dtpContextID& context,
                                                  const dtpWorkspaceID& workspace)
{
    auto hit = fExportCache.find(object);
    if (hit != fExportCache.end())
        return hit->second;
    // The export is not kept here; prefetchData() is what fills fExportCache, so repeated calls
    // for other objects go to the source each time.
    return fSource.exportAsset(object, context, workspace);
}

void dtpObjectRetrievalCache::addTemporaryAttrGroupValues(TemporaryAssets& record, const dtpContextID& context,
                                                          const dtpWorkspaceID& workspace,
                                                          const dtpTOVAObjectRef& object, const AssetList& assets)
{
    // Forgets what an earlier call recorded. Assets still in the cache from that call could no
    // longer be taken out, so removeTemporaryAttrGroupValues() has to run first.
    record.clear();
    for (const dtpAssetDetail& asset : assets) {
        dtpAssetDetail copy(asset);
        // An asset without a reference type is treated as the object's own content, which gives it
        // the key that a lookup of asset content uses.
        if (copy.fReferenceType.isEmpty())
            copy.fReferenceType = dtpAttribID::assetContentAttribID(dtpAttribID::SourceRefID());
        const dtpObjectCacheKey key(context, workspace, object, copy.fReferenceType, std::wstring(), std::wstring());
        // Just the assets really added are recorded. One that was cached before gives false and
        // stays out of the record, so the later removal does not take it away. The copy is filed
        // first and moved into the record afterwards.
        if (addToAssetCacheIfMissing(key, copy))
            record[key].push_back(std::move(copy));
    }
}

void dtpObjectRetrievalCache::removeTemporaryAttrGroupValues(TemporaryAssets& record)
{
    // Finds each asset again by key and comparison, not by position, so lists may have grown in
    // the meantime. An asset already gone is passed over.
    for (const auto& [key, assets] : record) {
        for (const dtpAssetDetail& asset : assets)
            removeFromAssetCache(key, asset);
    }
    // With the record empty, a second call does nothing.
    record.clear();
}
