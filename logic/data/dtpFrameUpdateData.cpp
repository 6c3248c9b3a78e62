/*
 * Builds the records of what was placed into a frame and files them in lists under the server
 * coordinates of each value. An adder on the collector typically picks the context, drops input
 * that lacks a needed ID, fills a fresh record with the matching init method and appends it under
 * a dtpFrameUpdateKey. The key's compare orders the map of lists, while the record's compare finds
 * text records that are already there. The frame's version is copied into the keys the adders
 * build, except for assets, so noteVersion must run before the adders whose keys should carry it.
 */
#include "logic/data/dtpFrameUpdateData.h"

#include "logic/core/dtpLog.h"
#include "logic/data/dtpAssetDetail.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"

#include <algorithm>

namespace {

// Walks both sets in their own order and lets the first unequal pair decide. If one set runs out
// first, it sorts first: {1} against {1, 2} gives -1, {1, 2} against {1} gives 1, and two empty
// sets give 0.
template <class Set, class Compare>
int compareSets(const Set& a, const Set& b, Compare compareElements)
{
    auto i = a.begin();
    auto j = b.begin();
    for (; i != a.end() && j != b.end(); ++i, ++j)
        if (int c = compareElements(*i, *j))
            return c;
    if (i == a.end())
        return j == b.end() ? 0 : -1;
    return 1;
}

// Object first, then version text, so the same asset in two versions counts as a difference.
int compareAssetRefs(const dtpAttributeUpdateData::AssetRef& a, const dtpAttributeUpdateData::AssetRef& b)
{
    if (int c = a.first.compare(b.first))
        return c;
    return dtpDB_ID::compareText(a.second, b.second);
}

}  // namespace

// --- dtpAttributeUpdateData ---

void dtpAttributeUpdateData::initAttr(const dtpAttribID& attribute, std::int64_t first, std::int64_t last,
                                      const std::wstring& value, const std::wstring& separator,
                                      const std::wstring& fail)
{
    // The init methods set just the fields of their own kind and clear nothing, so they expect a
    // freshly constructed record. dbValue is not set here; addTextAttributeUpdate fills it
    // afterwards when it has one.
    attribID = attribute;
    updateType = kAttr;
    start = first;
    end = last;
    dataValue = value;
    textSep = separator;
    failText = fail;
}

void dtpAttributeUpdateData::initAsset(const dtpAttribID& attribute, const std::vector<dtpAssetDetail>& assets)
{
    attribID = attribute;
    updateType = kAsset;
    // The references go into a set, so an asset listed twice with the same version is kept once
    // and the order of the list is lost.
    for (const dtpAssetDetail& asset : assets)
        assetRefs.emplace(asset.fRefObject, asset.fRefObjectVersion);
}

void dtpAttributeUpdateData::initTable(const dtpAttribID& tableID, std::int64_t first, std::int64_t last,
                                       const std::wstring& tableText)
{
    attribID = tableID;
    updateType = kTable;
    start = first;
    end = last;
    dataValue = tableText;
}

void dtpAttributeUpdateData::initSection(const std::set<dtpTOVAObjectRef>& objects, bool isSection,
                                         std::int64_t first, std::int64_t last)
{
    // attribID is left alone; the source reference of a section travels in the key instead (see
    // addSectionUpdate).
    updateType = isSection ? kTemplateSection : kRepeatArea;
    placedObjects = objects;
    start = first;
    end = last;
}

void dtpAttributeUpdateData::initCondRef(std::int64_t first, std::int64_t last)
{
    updateType = kCondRef;
    start = first;
    end = last;
}

void dtpAttributeUpdateData::initAttrGroup(const dtpAttribID& groupID, std::int64_t first, std::int64_t last,
                                           const std::set<dtpAttribID>& attributes)
{
    attribID = groupID;
    updateType = kAttrGroup;
    start = first;
    end = last;
    placedAttribs = attributes;
}

// Returns at the first difference, so a later field counts only when the earlier ones are equal.
// Callers should rely on the sign alone, not on the size of the result.
int dtpAttributeUpdateData::compare(const dtpAttributeUpdateData& other) const
{
    if (int c = attribID.compareAttribID(other.attribID))
        return c;
    if (int c = dtpDB_ID::compareText(dataValue, other.dataValue))
        return c;
    if (int c = dtpDB_ID::compareText(textSep, other.textSep))
        return c;
    if (int c = dtpDB_ID::compareText(dbValue, other.dbValue))
        return c;
    if (int c = compareSets(assetRefs, other.assetRefs, compareAssetRefs))
        return c;
    // Compared rather than subtracted: the difference of two 64-bit positions need not fit the int
    // that is returned.
    if (start != other.start)
        return start < other.start ? -1 : 1;
    if (end != other.end)
        return end < other.end ? -1 : 1;
    if (updateType != other.updateType)
        return updateType < other.updateType ? -1 : 1;
    if (tableStructureMatch != other.tableStructureMatch)
        return tableStructureMatch ? 1 : -1;
    return compareSets(attribChanges, other.attribChanges,
                       [](const dtpAttribID& a, const dtpAttribID& b) { return a.compareAttribID(b); });
}

// --- dtpFrameUpdateKey ---

int dtpFrameUpdateKey::compare(const dtpFrameUpdateKey& other) const
{
    // This is the sort order of the map of update lists. Keys that are equal in these parts share
    // one list, so a part added to the key has to be compared here too.
    if (int c = context.compare(other.context))
        return c;
    if (int c = workspace.compare(other.workspace))
        return c;
    if (int c = object.compare(other.object))
        return c;
    if (int c = dtpDB_ID::compareText(version, other.version))
        return c;
    // Keys built without a source reference hold a default one, so a section that has one gets a
    // list apart from the text and table records of the same object.
    return sourceRef.compareSourceRef(other.sourceRef);
}

// --- dtpFrameUpdateDataManipulator ---

const dtpContextID& dtpFrameUpdateDataManipulator::contextUsed(const dtpContextID& context) const
{
    // The result refers either to the argument or to fData, so it must not outlive the argument.
    return context.isEmpty() ? fData.context : context;
}

void dtpFrameUpdateDataManipulator::append(const dtpFrameUpdateKey& key, const dtpAttributeUpdateData& record)
{
    // operator[] creates the list when the key is new, and the record follows at once, so this
    // leaves no empty list behind.
    fData.updateLists[key].push_back(record);
}

void dtpFrameUpdateDataManipulator::addUpdateData(const dtpFrameUpdateKey& key, const dtpAttributeUpdateData& record)
{
    append(key, record);
}

void dtpFrameUpdateDataManipulator::addTextAttributeUpdate(const dtpContextID& context,
                                                           const dtpWorkspaceID& workspace,
                                                           const dtpTOVAObjectRef& object,
                                                           const dtpAttribID& attribute, std::int64_t start,
                                                           std::int64_t end, const std::wstring& dataValue,
                                                           const std::wstring& textSep,
                                                           const std::wstring& failText,
                                                           const std::wstring& dbValue)
{
    const dtpContextID& used = contextUsed(context);
    // Checked before the map is touched: the lookup by key below would otherwise leave an empty
    // list under an incomplete key.
    if (used.isEmpty() || workspace.isEmpty() || object.isEmpty() || attribute.isEmpty())
        return;
    dtpAttributeUpdateData record;
    record.initAttr(attribute, start, end, dataValue, textSep, failText);
    if (!dbValue.empty())
        record.dbValue = dbValue;
    dtpFrameUpdateData::UpdateList& list = fData.updateLists[dtpFrameUpdateKey(used, workspace, object, fData.version)];
    // Text records are kept unique: a tag met twice reports once.
    const bool known = std::any_of(list.begin(), list.end(),
                                   [&](const dtpAttributeUpdateData& r) { return r.compare(record) == 0; });
    // The comparison covers the range and dbValue but not failText. The same value at 0 to 5 added
    // twice gives one record, and a further one at 10 to 15 is kept as well. A repeat that differs
    // only in its fail text is dropped, and the first fail text stays.
    if (!known)
        list.push_back(std::move(record));
}

void dtpFrameUpdateDataManipulator::addTableUpdate(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                   const dtpTOVAObjectRef& object, const dtpAttribID& tableID,
                                                   std::int64_t start, std::int64_t end,
                                                   const std::wstring& tableText)
{
    const dtpContextID& used = contextUsed(context);
    if (used.isEmpty() || workspace.isEmpty() || object.isEmpty() || tableID.isEmpty())
        return;
    dtpAttributeUpdateData record;
    record.initTable(tableID, start, end, tableText);
    // Not checked for repeats, unlike text: adding the same table twice gives two records.
    append(dtpFrameUpdateKey(used, workspace, object, fData.version), record);
}

void dtpFrameUpdateDataManipulator::addSectionUpdate(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                     const dtpTOVAObjectRef& object,
                                                     const std::set<dtpTOVAObjectRef>& objects,
                                                     const dtpAttribID::SourceRefID& sourceRef, bool isSection,
                                                     std::int64_t start, std::int64_t end)
{
    const dtpContextID& used = contextUsed(context);
    // The set of objects is not checked, so a section that placed nothing still gets its record.
    if (used.isEmpty() || workspace.isEmpty() || object.isEmpty())
        return;
    dtpAttributeUpdateData record;
    record.initSection(objects, isSection, start, end);
    // The source reference becomes part of the key, so two sections on the same object with
    // different source references end up in separate lists.
    append(dtpFrameUpdateKey(used, workspace, object, fData.version, sourceRef), record);
}

void dtpFrameUpdateDataManipulator::addCondRefUpdate(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                     const dtpTOVAObjectRef& object, std::int64_t start,
                                                     std::int64_t end)
{
    dtpAttributeUpdateData record;
    record.initCondRef(start, end);
    // The record holds nothing but its type and range; what it belongs to is told by the key
    // alone.
    append(dtpFrameUpdateKey(contextUsed(context), workspace, object, fData.version), record);
}

void dtpFrameUpdateDataManipulator::addAttributeGroupUpdate(const dtpContextID& context,
                                                            const dtpWorkspaceID& workspace,
                                                            const dtpTOVAObjectRef& object,
                                                            const std::set<dtpAttribID>& attributes,
                                                            const dtpAttribID& groupID, std::int64_t start,
                                                            std::int64_t end)
{
    const dtpContextID& used = contextUsed(context);
    // groupID may be empty here, unlike tableID in addTableUpdate, and so may the set of
    // attributes.
    if (used.isEmpty() || workspace.isEmpty() || object.isEmpty())
        return;
    dtpAttributeUpdateData record;
    record.initAttrGroup(groupID, start, end, attributes);
    append(dtpFrameUpdateKey(used, workspace, object, fData.version), record);
}

void dtpFrameUpdateDataManipulator::addAssetUpdate(const dtpTOVAPageItemDataHolder& pageItemData,
                                                   const std::vector<dtpAssetDetail>& assets)
{
    // The context comes from the page item alone, without falling back on the frame's context.
    const dtpContextID& context = pageItemData.getContextID();
    if (context.isEmpty())
        return;
    const dtpWorkspaceID workspace = pageItemData.getWorkspaceID();
    if (workspace.isEmpty())
        return;
    if (pageItemData.fObject.isEmpty() && pageItemData.fRefObject.isEmpty())
        return;
    // An empty asset list passes as long as the page item has an attribute; the record then
    // carries that attribute with no asset references.
    if (assets.empty() && pageItemData.fAttribID.isEmpty())
        return;
    dtpTOVAObjectRef object = pageItemData.fObject;
    if (object.isEmpty()) {
        // Only a reference object and nothing placed: no object to compare
        // against, so a record would sit under an empty key.
        if (assets.empty()) {
            logMessage(DTP_POS, kLogWarning, "asset frame without object and assets skipped (%ls)",
                       pageItemData.fRefObject.toString().c_str());
            return;
        }
        // The first asset supplies the key's object: for assets A and B the record is filed under
        // A, while assetRefs holds both.
        object = assets.front().fRefObject;
    }
    dtpAttributeUpdateData record;
    record.initAsset(pageItemData.fAttribID, assets);
    // The version is the page item's own, not the collector's, so noteVersion has no effect on the
    // keys of asset records.
    append(dtpFrameUpdateKey(context, workspace, object, pageItemData.getVersionID()), record);
}

dtpFrameUpdateDataManipulator& dtpFrameUpdateDataManipulator::merge(const dtpFrameUpdateDataManipulator& other)
{
    // Merging with itself would insert a vector's own elements into itself, which
    // std::vector::insert does not allow.
    if (&other == this)
        return *this;
    for (const auto& [key, list] : other.fData.updateLists) {
        dtpFrameUpdateData::UpdateList& mine = fData.updateLists[key];
        // Appended without a check for repeats: lists of 2 and 3 records under one key give 5,
        // even when a text record occurs in both.
        mine.insert(mine.end(), list.begin(), list.end());
    }
    return *this;
}

void dtpFrameUpdateDataManipulator::noteVersion(const std::wstring& version)
{
    if (version.empty())
        return;
    // The first version wins: after "3" and then "4" the frame stays at "3". Lists filed while the
    // version was still empty keep their key with the empty version, because a key holds its own
    // copy.
    if (fData.version.empty())
        fData.version = version;
    else if (fData.version != version)
        logMessage(DTP_POS, kLogWarning, "frame has > 1 version.");
}
