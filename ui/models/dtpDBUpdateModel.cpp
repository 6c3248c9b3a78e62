#include "ui/models/dtpDBUpdateModel.h"

#include "logic/core/dtpPlatformServices.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/server/dtpObjectWriteDetail.h"
#include "ui/models/dtpObjectListDBUpdateModel.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/dtpUpdateCaptions.h"
#include "ui/models/indtpUIDBInterface.h"

#include <tuple>

namespace {

using Row = dtpDBUpdateModel::RowNode;
using Entry = dtpDBUpdateModel::UpdateEntry;

const wchar_t* const kObjectNameAttribute = L"orvik.pseudoObjectName";

struct State {
    std::vector<Entry> fEntries;
    Row fRoot;
    int32_t fMode = dtpDBUpdateModel::kFrameFirst;
    bool fHide = false;
    dtpDBUpdateModel::WriteResults fResults;
    std::map<dtpPageItemIDData, std::vector<size_t>> fEntriesByFrame;
};

State& state()
{
    static State theState;
    return theState;
}

std::wstring tr(const char* key)
{
    return dtpPlatformServices::current().getTranslatedString(key);
}

const std::wstring& attributeName(const dtpAttribID& attribute)
{
    return dtpUIDBFacade::instance().getAttributeName(attribute);
}

std::wstring joinNames(const std::set<dtpAttribID>& attributes)
{
    std::wstring text;
    for (const dtpAttribID& attribute : attributes) {
        if (!text.empty())
            text += L"; ";
        text += attributeName(attribute);
    }
    return text;
}

// What identifies a row among its siblings; payloads point into the entries.
struct RowId {
    int32_t kind;
    const Entry* entry;
    int32_t detail;  // group kind, value kind

    int compare(const RowId& other) const
    {
        if (kind != other.kind)
            return kind < other.kind ? -1 : 1;
        switch (kind) {
        case dtpDBUpdateModel::kFrame:
            if (entry->pageItem == other.entry->pageItem)
                return 0;
            return entry->pageItem < other.entry->pageItem ? -1 : 1;
        case dtpDBUpdateModel::kObject:
            return entry->key.compare(other.entry->key);
        case dtpDBUpdateModel::kAttribute:
            return entry->record.compare(other.entry->record);
        case dtpDBUpdateModel::kValue: {
            if (detail != other.detail)
                return detail < other.detail ? -1 : 1;
            const std::wstring& a = valueText();
            const std::wstring& b = other.valueText();
            return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
        }
        default:
            return detail == other.detail ? 0 : (detail < other.detail ? -1 : 1);
        }
    }
    const std::wstring& valueText() const
    {
        return detail == dtpDBUpdateModel::kPlacedValue ? entry->record.dataValue : entry->record.dbValue;
    }
};

struct ChildKey {
    size_t parent;
    RowId id;
    bool operator<(const ChildKey& other) const
    {
        if (parent != other.parent)
            return parent < other.parent;
        return id.compare(other.id) < 0;
    }
};

class RowBuilder {
public:
    explicit RowBuilder(Row& root) : fRoot(root) {}

    void add(size_t index, const Entry& entry, int32_t mode)
    {
        fRoot.entries.push_back(index);
        Row* row = &fRoot;
        size_t serial = 0;
        auto step = [&](int32_t kind, int32_t detail, bool grouped) {
            const RowId id{kind, &entry, detail};
            auto [found, isNew] = fIndex.emplace(ChildKey{serial, id}, Slot{row->children.size(), fNextSerial});
            if (isNew) {
                ++fNextSerial;
                row->children.push_back(makeRow(id, grouped));
            }
            serial = found->second.serial;
            row = &row->children[found->second.index];
            row->entries.push_back(index);
        };
        Row* attributeRow = nullptr;
        size_t attributeSerial = 0;
        if (mode == dtpDBUpdateModel::kObjectFirst) {
            step(dtpDBUpdateModel::kObject, 0, false);
            step(dtpDBUpdateModel::kAttribute, 0, false);
            step(dtpDBUpdateModel::kFrame, 0, false);
        } else {
            step(dtpDBUpdateModel::kFrame, 0, false);
            step(dtpDBUpdateModel::kObject, 0, false);
            step(dtpDBUpdateModel::kGroup, dtpDBUpdateModel::groupKindOf(entry.record.updateType), false);
            step(dtpDBUpdateModel::kAttribute, 0, true);
        }
        attributeRow = row;
        attributeSerial = serial;
        if (entry.record.updateType != dtpAttributeUpdateData::kAttr)
            return;
        for (int32_t valueKind : {dtpDBUpdateModel::kPlacedValue, dtpDBUpdateModel::kDatabaseValue}) {
            row = attributeRow;
            serial = attributeSerial;
            step(dtpDBUpdateModel::kValue, valueKind, false);
        }
    }

private:
    struct Slot {
        size_t index;
        size_t serial;
    };

    static Row makeRow(const RowId& id, bool grouped)
    {
        Row row;
        row.kind = id.kind;
        switch (id.kind) {
        case dtpDBUpdateModel::kFrame:
            row.pageItem = id.entry->pageItem;
            break;
        case dtpDBUpdateModel::kObject:
            row.key = id.entry->key;
            break;
        case dtpDBUpdateModel::kAttribute:
            row.record = id.entry->record;
            row.grouped = grouped;
            break;
        case dtpDBUpdateModel::kValue:
            row.valueKind = id.detail;
            row.text = id.valueText();
            break;
        default:
            row.groupKind = id.detail;
            break;
        }
        return row;
    }

    Row& fRoot;
    std::map<ChildKey, Slot> fIndex;
    size_t fNextSerial = 1;  // 0 is the root
};

bool hiddenOnItsOwn(const Row& row)
{
    return row.kind == dtpDBUpdateModel::kAttribute && row.record.updateType == dtpAttributeUpdateData::kTable &&
           row.record.tableStructureMatch && row.record.attribChanges.empty();
}

// Marks each row's visibility under the filter and lists its visible children.
void computeVisibility(Row& row, bool hide)
{
    row.visibleChildren.clear();
    for (size_t i = 0; i < row.children.size(); ++i) {
        computeVisibility(row.children[i], hide);
        if (row.children[i].visible)
            row.visibleChildren.push_back(static_cast<int32_t>(i));
    }
    if (!hide) {
        row.visible = true;
        return;
    }
    switch (row.kind) {
    case dtpDBUpdateModel::kFrame:
    case dtpDBUpdateModel::kObject:
    case dtpDBUpdateModel::kGroup:
        row.visible = !row.visibleChildren.empty();
        break;
    default:
        row.visible = !hiddenOnItsOwn(row);
        break;
    }
}

void rebuildRows()
{
    State& s = state();
    s.fRoot = Row();
    RowBuilder builder(s.fRoot);
    for (size_t i = 0; i < s.fEntries.size(); ++i)
        builder.add(i, s.fEntries[i], s.fMode);
    computeVisibility(s.fRoot, s.fHide);
}

const Row* rowAt(const dtpIntPath& path)
{
    const Row* row = &state().fRoot;
    for (size_t level = 0; level < path.size(); ++level) {
        const size_t index = static_cast<size_t>(path[level]);
        if (path[level] < 0 || index >= row->visibleChildren.size())
            return nullptr;
        row = &row->children[static_cast<size_t>(row->visibleChildren[index])];
    }
    return row;
}

std::wstring attributeCaption(const Row& row)
{
    const dtpAttributeUpdateData& record = row.record;
    const int32_t type = record.updateType;
    std::wstring text;
    if (!row.grouped) {
        const char* label = nullptr;
        switch (type) {
        case dtpAttributeUpdateData::kAttr:
            label = "0xa7b00kinTOVAUIDBUAttribKey";
            break;
        case dtpAttributeUpdateData::kAsset:
            label = "0xa7b00kinTOVAUIDBUAssetKey";
            break;
        case dtpAttributeUpdateData::kTable:
            label = "0xa7b00kinTOVAUIDBUTableKey";
            break;
        case dtpAttributeUpdateData::kCondRef:
            label = "0xa7b00kinTOVAUIDBUCondRefGroupKey";
            break;
        default:
            break;
        }
        if (label)
            text += tr(label) + L":";
    }
    if (!record.attribID.fSourceRef.fID.empty())
        text += record.attribID.fSourceRef.fID + L" - ";
    if (!record.attribID.fAttributeRef.fID.empty())
        text += record.attribID.fAttributeRef.fID + L" - ";
    if (type != dtpAttributeUpdateData::kCondRef) {
        text += attributeName(record.attribID);
        if (getTOVAAppDataHolder().fShowIDsAfterNames)
            text += L" [" + record.attribID.fID + L"]";
    } else if (row.grouped) {
        text += tr("0xa7b00kinTOVAUIDBUCondRefAttribsKey");
    }
    if (type == dtpAttributeUpdateData::kCondRef) {
        text += joinNames(record.attribChanges);
    } else if (type == dtpAttributeUpdateData::kTable) {
        text += L": ";
        if (record.tableStructureMatch)
            text += tr("0xa7b00kinTOVADBUTableStructureMatchKey") + joinNames(record.attribChanges);
        else
            text += tr("0xa7b00kinTOVADBUTableStructureDiffKey");
    } else if (type == dtpAttributeUpdateData::kAttr && record.attribID.fPriceNumber > 0) {
        text += L" (" + std::to_wstring(record.attribID.fPriceNumber) + L")";
    }
    return text;
}

std::wstring frameCaption(const Row& row)
{
    std::wstring names;
    auto found = state().fEntriesByFrame.find(row.pageItem);
    if (found != state().fEntriesByFrame.end()) {
        for (size_t index : found->second) {
            const dtpAttributeUpdateData& record = state().fEntries[index].record;
            const std::wstring name = record.updateType == dtpAttributeUpdateData::kCondRef
                                          ? joinNames(record.attribChanges)
                                          : attributeName(record.attribID);
            if (!names.empty())
                names += L"; ";
            names += name;
        }
    }
    return tr("0xa7b00kinTOVAUIDBUFrameKey") + names;
}

// One write to the server and the values left out of it.
struct WriteRecord {
    dtpObjectWriteDetail detail;
    std::vector<std::pair<dtpAttribID, std::wstring>> dropped;
};

std::wstring describeValue(const dtpObjectWriteDetail& write, const dtpAttribID& attribute, const std::wstring& value)
{
    const dtpFrameUpdateKey key(write.fContextID, write.fWorkspaceID, write.fObject, std::wstring());
    return dtpUpdateCaptions::describeKey(key, L"") + L": " + attribute.fID + L" = " + value;
}

std::wstring describeWrite(const dtpFrameUpdateDataMap& collected, const dtpWorkspaceID& target,
                           const dtpObjectWriteDetail& write, const dtpAttribID& attribute)
{
    for (const auto& [pageItem, data] : collected) {
        for (const auto& [key, records] : data.updateLists) {
            const dtpWorkspaceID& workspace = target.fID.empty() ? key.workspace : target;
            if (key.object != write.fObject || workspace.compare(write.fWorkspaceID) != 0 ||
                key.context.compare(write.fContextID) != 0)
                continue;
            for (const dtpAttributeUpdateData& record : records) {
                if (record.updateType == dtpAttributeUpdateData::kAttr && record.attribID == attribute)
                    return describeValue(write, attribute, record.dataValue);
            }
        }
    }
    return std::wstring();
}

void addRecord(WriteRecord& write, const dtpAttributeUpdateData& record)
{
    dtpObjectWriteDetail& detail = write.detail;
    if (record.attribID.fID == kObjectNameAttribute) {
        if (!detail.fRenameExisting) {
            detail.fRenameExisting = true;
            detail.fName = record.dataValue;
        } else if (detail.fName != record.dataValue) {
            write.dropped.emplace_back(record.attribID, record.dataValue);
        }
        return;
    }
    for (const dtpObjectWriteDetail::Attrib& written : detail.fAttributes) {
        if (written.fAttribID == record.attribID) {
            if (dtpDBUpdateModel::splitValue(record.dataValue, record.textSep) != written.fValues)
                write.dropped.emplace_back(record.attribID, record.dataValue);
            return;
        }
    }
    dtpObjectWriteDetail::Attrib attribute;
    attribute.fAttribID = record.attribID;
    attribute.fValues = dtpDBUpdateModel::splitValue(record.dataValue, record.textSep);
    detail.fAttributes.push_back(attribute);
}

}  // namespace

namespace dtpUpdateCaptions {

std::wstring describeKey(const dtpFrameUpdateKey& key, const std::wstring& separator)
{
    return tr("0xa7b00kinTOVAUIDBUContextKey") + key.context.fID + separator + tr("0xa7b00kinTOVAUIDBUWorkspaceKey") +
           key.workspace.fID + separator + tr("0xa7b00kinTOVAUIDBUObjecttKey") + key.object.fObjectID + separator +
           tr("0xa7b00kinTOVAUIDBUObjectTypeKey") + key.object.fObjectType;
}

}  // namespace dtpUpdateCaptions

int32_t dtpDBUpdateModel::groupKindOf(int32_t updateType)
{
    switch (updateType) {
    case dtpAttributeUpdateData::kAttr:
        return kAttributeGroup;
    case dtpAttributeUpdateData::kAsset:
        return kAssetGroup;
    case dtpAttributeUpdateData::kTable:
        return kTableGroup;
    case dtpAttributeUpdateData::kCondRef:
        return kCondRefGroup;
    default:
        return kNoGroup;
    }
}

void dtpDBUpdateModel::build(const dtpFrameUpdateDataMap& frames)
{
    State& s = state();
    s.fEntries.clear();
    s.fEntriesByFrame.clear();
    dtpObjectListDBUpdateModel::clear();
    for (const auto& [pageItem, data] : frames) {
        for (const auto& [key, records] : data.updateLists) {
            for (const dtpAttributeUpdateData& record : records) {
                UpdateEntry entry{false, pageItem, key, record};
                const int32_t type = record.updateType;
                if (type == dtpAttributeUpdateData::kTemplateSection || type == dtpAttributeUpdateData::kRepeatArea ||
                    type == dtpAttributeUpdateData::kAttrGroup) {
                    dtpObjectListDBUpdateModel::addEntry(entry);
                    continue;
                }
                s.fEntriesByFrame[pageItem].push_back(s.fEntries.size());
                s.fEntries.push_back(std::move(entry));
            }
        }
    }
    rebuildRows();
}

int32_t dtpDBUpdateModel::getMode()
{
    return state().fMode;
}

void dtpDBUpdateModel::setMode(int32_t mode)
{
    state().fMode = mode;
    rebuildRows();
}

bool dtpDBUpdateModel::setHideFilter(bool hide)
{
    if (state().fHide == hide)
        return false;
    state().fHide = hide;
    computeVisibility(state().fRoot, hide);
    return true;
}

bool dtpDBUpdateModel::getHideFilter()
{
    return state().fHide;
}

int32_t dtpDBUpdateModel::getNumChildren(const dtpIntPath& path)
{
    const Row* row = rowAt(path);
    return row ? countVisible(*row) : 0;
}

const dtpDBUpdateModel::RowNode& dtpDBUpdateModel::getNode(const dtpIntPath& path)
{
    static const Row none;
    const Row* row = rowAt(path);
    return row ? *row : none;
}

int32_t dtpDBUpdateModel::countVisible(const RowNode& node)
{
    return static_cast<int32_t>(node.visibleChildren.size());
}

std::wstring dtpDBUpdateModel::getRowText(const RowNode& node)
{
    switch (node.kind) {
    case kFrame:
        return frameCaption(node);
    case kObject:
        return dtpUpdateCaptions::describeKey(node.key, L" ");
    case kAttribute:
        return attributeCaption(node);
    case kValue:
        return tr(node.valueKind == kDatabaseValue ? "0xa7b00kinTOVAUIDBUDBKey" : "0xa7b00kinTOVAUIDBUPlacedKey") +
               node.text;
    case kGroup: {
        static const char* const keys[] = {"0xa7b00kinTOVAUIDBUAssetGroupKey", "0xa7b00kinTOVAUIDBUAttribGroupKey",
                                           "0xa7b00kinTOVAUIDBUTableGroupKey", "0xa7b00kinTOVAUIDBUCondRefGroupKey"};
        return node.groupKind >= 1 && node.groupKind <= 4 ? tr(keys[node.groupKind - 1]) : std::wstring();
    }
    default:
        return std::wstring();
    }
}

std::wstring dtpDBUpdateModel::getRowIcon(const RowNode& node)
{
    switch (node.kind) {
    case kFrame:
    case kGroup:
        return L"AttributeGroup.gif";
    case kObject:
        return indtpUIDBInterface::getPrefetchedObjectUserType(node.key.object.fObjectID);
    case kAttribute:
        switch (node.record.updateType) {
        case dtpAttributeUpdateData::kTable:
            return L"TableTypes.gif";
        case dtpAttributeUpdateData::kAsset:
            return L"Asset.gif";
        case dtpAttributeUpdateData::kAttr:
            return L"Attribute.gif";
        default:
            return std::wstring();
        }
    default:
        return std::wstring();
    }
}

dtpDBUpdateModel::Resolved dtpDBUpdateModel::resolvePath(const dtpIntPath& path)
{
    Resolved resolved;
    const Row* row = &state().fRoot;
    for (size_t level = 0; level < path.size(); ++level) {
        const size_t index = static_cast<size_t>(path[level]);
        if (path[level] < 0 || index >= row->visibleChildren.size())
            break;
        row = &row->children[static_cast<size_t>(row->visibleChildren[index])];
        switch (row->kind) {
        case kFrame:
            resolved.pageItem = &row->pageItem;
            break;
        case kObject:
            resolved.key = &row->key;
            break;
        case kGroup:
            resolved.groupKind = row->groupKind;
            break;
        case kAttribute:
            resolved.record = &row->record;
            break;
        default:
            break;
        }
    }
    return resolved;
}

bool dtpDBUpdateModel::isCheckable(const dtpIntPath& path)
{
    const Row* row = rowAt(path);
    return row && (row->kind == kFrame || row->kind == kObject || row->kind == kAttribute || row->kind == kGroup);
}

int32_t dtpDBUpdateModel::getCheckState(const dtpIntPath& path)
{
    const Row* row = rowAt(path);
    if (row == nullptr || row->entries.empty())
        return 2;
    const std::vector<UpdateEntry>& entries = state().fEntries;
    const bool first = entries[row->entries.front()].checked;
    for (size_t index : row->entries) {
        if (entries[index].checked != first)
            return 2;
    }
    return first ? 1 : 0;
}

void dtpDBUpdateModel::setChecked(const dtpIntPath& path, bool checked)
{
    const Row* row = rowAt(path);
    if (row == nullptr)
        return;
    for (size_t index : row->entries)
        state().fEntries[index].checked = checked;
}

void dtpDBUpdateModel::checkAll()
{
    for (UpdateEntry& entry : state().fEntries)
        entry.checked = true;
}

void dtpDBUpdateModel::uncheckAll()
{
    for (UpdateEntry& entry : state().fEntries)
        entry.checked = false;
}

int32_t dtpDBUpdateModel::countChecked()
{
    int32_t count = 0;
    for (const UpdateEntry& entry : state().fEntries)
        count += entry.checked ? 1 : 0;
    return count;
}

int32_t dtpDBUpdateModel::getNumRows()
{
    return static_cast<int32_t>(state().fEntries.size());
}

const std::vector<dtpDBUpdateModel::UpdateEntry>& dtpDBUpdateModel::getEntries()
{
    return state().fEntries;
}

void dtpDBUpdateModel::collectCheckedUpdates(dtpFrameUpdateDataMap& out, bool keepTableMatch)
{
    out.clear();
    for (const UpdateEntry& entry : state().fEntries) {
        if (!entry.checked)
            continue;
        dtpAttributeUpdateData record = entry.record;
        if (!keepTableMatch)
            record.tableStructureMatch = false;
        out[entry.pageItem].updateLists[entry.key].push_back(record);
    }
    dtpObjectListDBUpdateModel::collectChecked(out);
}

std::vector<std::wstring> dtpDBUpdateModel::splitValue(const std::wstring& value, const std::wstring& separator)
{
    std::vector<std::wstring> values;
    if (value.empty())
        return values;
    if (separator.empty()) {
        values.push_back(value);
        return values;
    }
    size_t from = 0;
    for (size_t at = value.find(separator); at != std::wstring::npos; at = value.find(separator, from)) {
        values.push_back(value.substr(from, at - from));
        from = at + separator.size();
    }
    if (from < value.size())
        values.push_back(value.substr(from));
    return values;
}

void dtpDBUpdateModel::apply(const dtpWorkspaceID& targetWorkspace, bool canWriteInherited)
{
    dtpFrameUpdateDataMap collected;
    collectCheckedUpdates(collected, false);
    WriteResults& results = state().fResults;
    results.clear();

    std::map<dtpFrameUpdateKey, WriteRecord> writes;
    for (const auto& [pageItem, data] : collected) {
        for (const auto& [key, records] : data.updateLists) {
            dtpFrameUpdateKey writeKey(key.context, targetWorkspace.fID.empty() ? key.workspace : targetWorkspace,
                                       key.object, key.version);
            auto [slot, isNew] = writes.try_emplace(writeKey);
            if (isNew) {
                dtpObjectWriteDetail& detail = slot->second.detail;
                detail.fContextID = key.context;
                detail.fWorkspaceID = writeKey.workspace;
                detail.fObject = key.object;
                detail.fCanWriteInheritedAttribute = canWriteInherited;
            }
            for (const dtpAttributeUpdateData& record : records) {
                if (record.updateType == dtpAttributeUpdateData::kAttr)
                    addRecord(slot->second, record);
            }
        }
    }

    const dtpAttribID nameAttribute(kObjectNameAttribute);
    for (const auto& [writeKey, write] : writes) {
        const dtpObjectWriteDetail& request = write.detail;
        if (request.fAttributes.empty() && !request.fRenameExisting)
            continue;
        const dtpObjectWriteDetail reply = indtpUIDBInterface::writeObject(request);
        if (indtpUIDBInterface::isOK(reply)) {
            for (const dtpObjectWriteDetail::Attrib& attribute : reply.fAttributes)
                results.emplace(attribute.fResult, describeWrite(collected, targetWorkspace, request, attribute.fAttribID));
            if (reply.fRenameExisting)
                results.emplace(reply.fName.empty() ? kNameMissing : kNameWritten,
                                describeWrite(collected, targetWorkspace, request, nameAttribute));
        } else {
            for (const dtpObjectWriteDetail::Attrib& attribute : request.fAttributes)
                results.emplace(kNotWritten, describeWrite(collected, targetWorkspace, request, attribute.fAttribID));
            if (request.fRenameExisting)
                results.emplace(kNotWritten, describeWrite(collected, targetWorkspace, request, nameAttribute));
        }
        // A second, different value for an attribute already written is not
        // sent, but the user must learn it was left out.
        for (const auto& [attribute, value] : write.dropped)
            results.emplace(kNotWritten, describeValue(request, attribute, value));
    }
}

const dtpDBUpdateModel::WriteResults& dtpDBUpdateModel::getWriteResults()
{
    return state().fResults;
}
