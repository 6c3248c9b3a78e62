/*
 * Builds and serves a tree of pending list updates. Below a hidden root comes one group per update
 * type, then one item per entry, then rows for the objects the update would add or remove. Rows
 * are addressed by index paths from that static root, so clearing or refilling it makes earlier
 * paths and references stale. Check marks are stored on items only; a group's state is worked out
 * from its items. Finally the checked records are collected by page item and key.
 */
#include "ui/models/dtpObjectListDBUpdateModel.h"

#include "logic/core/dtpPlatformServices.h"
#include "ui/models/dtpUpdateCaptions.h"

#include <algorithm>
#include <iterator>

namespace {

using ObjectListUpdateRow = dtpObjectListDBUpdateModel::RowNode;

ObjectListUpdateRow& root()
{
    static ObjectListUpdateRow theRoot;
    return theRoot;
}

std::wstring objectListUpdateTr(const char* key)
{
    return dtpPlatformServices::current().getTranslatedString(key);
}

// Ties an update type to the row kinds of its group and its items and to the translation keys of
// their captions.
struct KindTable {
    int32_t updateType;
    int32_t groupKind;
    int32_t itemKind;
    const char* groupKey;
    const char* itemKey;
};

// A kind number must appear once in the whole table, because byRowKind stops at the first row that
// has it in either column.
const KindTable kKinds[] = {
    {dtpAttributeUpdateData::kTemplateSection, 1, 2, "0xa7b00kinTOVAUIOLDBUSectionTemplatesKey",
     "0xa7b00kinTOVAUIOLDBUSectionTemplateKey"},
    {dtpAttributeUpdateData::kRepeatArea, 5, 6, "0xa7b00kinTOVAUIOLDBURepeatAreasKey",
     "0xa7b00kinTOVAUIOLDBURepeatAreaKey"},
    {dtpAttributeUpdateData::kAttrGroup, 7, 8, "0xa7b00kinTOVAUIOLDBUAttributeGroupsKey",
     "0xa7b00kinTOVAUIOLDBUAttributeGroupKey"},
};

// Null for an update type without a row in the table; addEntry then drops the entry.
const KindTable* byUpdateType(int32_t type)
{
    for (const KindTable& kind : kKinds) {
        if (kind.updateType == type)
            return &kind;
    }
    return nullptr;
}

const KindTable* byRowKind(int32_t kind)
{
    for (const KindTable& entry : kKinds) {
        if (entry.groupKind == kind || entry.itemKind == kind)
            return &entry;
    }
    return nullptr;
}

bool isGroup(int32_t kind)
{
    const KindTable* entry = byRowKind(kind);
    return entry && entry->groupKind == kind;
}

bool isItem(int32_t kind)
{
    const KindTable* entry = byRowKind(kind);
    return entry && entry->itemKind == kind;
}

// Returns the existing child or appends a new one, so groups appear in the order in which their
// first entry arrives.
ObjectListUpdateRow& childOfKind(ObjectListUpdateRow& parent, int32_t kind)
{
    auto found = std::find_if(parent.children.begin(), parent.children.end(),
                              [&](const ObjectListUpdateRow& child) { return child.kind == kind; });
    if (found != parent.children.end())
        return *found;
    parent.children.emplace_back();
    parent.children.back().kind = kind;
    return parent.children.back();
}

// The empty path is the root itself. {0, 2, 1} means the first group, its third item and that
// item's second row. Each index must exist at its level, as none is checked here.
ObjectListUpdateRow& objectListUpdateRowAt(const dtpIntPath& path)
{
    ObjectListUpdateRow* row = &root();
    for (size_t level = 0; level < path.size(); ++level)
        row = &row->children[static_cast<size_t>(path[level])];
    return *row;
}

void setItems(ObjectListUpdateRow& group, bool checked)
{
    for (ObjectListUpdateRow& item : group.children)
        item.entry.checked = checked;
}

std::wstring joinIDs(const std::set<dtpTOVAObjectRef>& objects)
{
    std::wstring text;
    for (const dtpTOVAObjectRef& object : objects) {
        if (!text.empty())
            text += L",";
        text += object.fObjectID;
    }
    return text;
}

std::wstring sectionSource(const dtpFrameUpdateKey& key)
{
    // An empty source is tested first and stands for the object itself; the pseudo children source
    // gets its own caption, and other sources show their ID.
    if (key.sourceRef.fID.empty())
        return objectListUpdateTr("0xa7b00kTOVAOLDBUSourceObjectKey");
    if (key.sourceRef.compareSourceRef(dtpAttribID::pseudoChildrenAttribID(L"").fSourceRef) == 0)
        return objectListUpdateTr("0xa7b00kTOVAOLDBUSourceKeyChildrenKey");
    return key.sourceRef.fID;
}

}  // namespace

void dtpObjectListDBUpdateModel::clear()
{
    root().children.clear();
}

void dtpObjectListDBUpdateModel::addEntry(const dtpDBUpdateModel::UpdateEntry& entry)
{
    const KindTable* kind = byUpdateType(entry.record.updateType);
    if (kind == nullptr)
        return;
    ObjectListUpdateRow& group = childOfKind(root(), kind->groupKind);
    group.children.emplace_back();
    ObjectListUpdateRow& item = group.children.back();
    item.kind = kind->itemKind;
    item.entry = entry;
    // The copied entry brings its own check mark along; it is reset so that each new row starts
    // unchecked.
    item.entry.checked = false;

    const dtpAttributeUpdateData& record = entry.record;
    std::set<dtpTOVAObjectRef> added;
    std::set<dtpTOVAObjectRef> removed;
    // Needs both ranges sorted in the same order. With A and B in the database and B and C placed,
    // A is added and C is removed; B appears in neither set.
    std::set_difference(record.dbObjects.begin(), record.dbObjects.end(), record.placedObjects.begin(),
                        record.placedObjects.end(), std::inserter(added, added.end()));
    std::set_difference(record.placedObjects.begin(), record.placedObjects.end(), record.dbObjects.begin(),
                        record.dbObjects.end(), std::inserter(removed, removed.end()));
    // The rows are made only when there is something to list, so an entry with equal sets becomes
    // an item without children.
    if (!added.empty())
        childOfKind(item, kAdditions).objects.insert(added.begin(), added.end());
    if (!removed.empty())
        childOfKind(item, kDeletions).objects.insert(removed.begin(), removed.end());
}

int32_t dtpObjectListDBUpdateModel::getNumChildren(const dtpIntPath& path)
{
    return static_cast<int32_t>(objectListUpdateRowAt(path).children.size());
}

const dtpObjectListDBUpdateModel::RowNode& dtpObjectListDBUpdateModel::getNode(const dtpIntPath& path)
{
    return objectListUpdateRowAt(path);
}

std::wstring dtpObjectListDBUpdateModel::getRowText(const RowNode& node)
{
    // The two change rows are handled before the table lookup because their text comes from their
    // object IDs and not from a caption in the table.
    if (node.kind == kAdditions)
        return objectListUpdateTr("0xa7b00kinTOVAUIOLDBUAdditionsKey") + joinIDs(node.objects);
    if (node.kind == kDeletions)
        return objectListUpdateTr("0xa7b00kinTOVAUIOLDBUDeletionsKey") + joinIDs(node.objects);
    const KindTable* kind = byRowKind(node.kind);
    if (kind == nullptr)
        return std::wstring();
    if (isGroup(node.kind))
        return objectListUpdateTr(kind->groupKey);
    std::wstring text = objectListUpdateTr(kind->itemKey) + dtpUpdateCaptions::describeKey(node.entry.key, L"");
    // Only section items name their source; the other item kinds end with the described key.
    if (node.kind == kSection)
        text += objectListUpdateTr("0xa7b00kTOVAOLDBUSourceKey") + sectionSource(node.entry.key);
    return text;
}

std::wstring dtpObjectListDBUpdateModel::getRowIcon(const RowNode&)
{
    return std::wstring();
}

// Rows listing added or removed objects cannot be checked on their own; they go with their item.
bool dtpObjectListDBUpdateModel::isCheckable(const dtpIntPath& path)
{
    const int32_t kind = objectListUpdateRowAt(path).kind;
    return isGroup(kind) || isItem(kind);
}

// Answers 0 for unchecked, 1 for checked and 2 for a mixed group.
int32_t dtpObjectListDBUpdateModel::getCheckState(const dtpIntPath& path)
{
    const ObjectListUpdateRow& row = objectListUpdateRowAt(path);
    if (isItem(row.kind))
        return row.entry.checked ? 1 : 0;
    // Also keeps front() below from being called on a group without items.
    if (!isGroup(row.kind) || row.children.empty())
        return 0;
    const bool first = row.children.front().entry.checked;
    // Comparing with the first item is enough: checked, checked, unchecked differs at the third
    // and gives 2, while a full pass means all share the first one's state.
    for (const ObjectListUpdateRow& item : row.children) {
        if (item.entry.checked != first)
            return 2;
    }
    return first ? 1 : 0;
}

void dtpObjectListDBUpdateModel::setChecked(const dtpIntPath& path, bool checked)
{
    ObjectListUpdateRow& row = objectListUpdateRowAt(path);
    // A group passes the value to all its items and keeps none itself. Rows of other kinds ignore
    // the call.
    if (isGroup(row.kind))
        setItems(row, checked);
    else if (isItem(row.kind))
        row.entry.checked = checked;
}

void dtpObjectListDBUpdateModel::checkAll()
{
    for (ObjectListUpdateRow& group : root().children)
        setItems(group, true);
}

void dtpObjectListDBUpdateModel::uncheckAll()
{
    for (ObjectListUpdateRow& group : root().children)
        setItems(group, false);
}

int32_t dtpObjectListDBUpdateModel::countChecked()
{
    int32_t count = 0;
    for (const ObjectListUpdateRow& group : root().children) {
        for (const ObjectListUpdateRow& item : group.children)
            count += item.entry.checked ? 1 : 0;
    }
    return count;
}

// Counts items only, the same rows countChecked looks at, so the two numbers can be compared.
// Groups and change rows are left out.
int32_t dtpObjectListDBUpdateModel::countRows()
{
    int32_t count = 0;
    for (const ObjectListUpdateRow& group : root().children)
        count += static_cast<int32_t>(group.children.size());
    return count;
}

// Adds to what the caller's map already holds and does not clear it. Records with the same page
// item and key land in one list, in row order.
void dtpObjectListDBUpdateModel::collectChecked(dtpFrameUpdateDataMap& frames)
{
    for (const ObjectListUpdateRow& group : root().children) {
        for (const ObjectListUpdateRow& item : group.children) {
            if (item.entry.checked)
                frames[item.entry.pageItem].updateLists[item.entry.key].push_back(item.entry.record);
        }
    }
}
