#include "ui/models/dtpDBUpdateModel.h"

#include "logic/core/dtpPlatformServices.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/server/dtpObjectWriteDetail.h"
#include "ui/models/dtpObjectListDBUpdateModel.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/dtpUpdateCaptions.h"
#include "ui/models/indtpUIDBInterface.h"

#include <cstdint>
#include <functional>
#include <tuple>
#include <utility>

namespace {

using Row = dtpDBUpdateModel::RowNode;
using DBUpdateEntry = dtpDBUpdateModel::UpdateEntry;

const wchar_t* const kObjectNameAttribute = L"orvik.pseudoObjectName";

// What tells an entry's rows from their siblings, worked out when the entry
// is made, while its texts are at hand: numbers for the frame and the key
// (equal frames or keys, equal numbers) and hashes for the record and its
// two values (equal records or values, equal hashes).
struct EntryIds {
    size_t frame = 0;     // the frame's place in the scan
    size_t key = 0;       // the first entry with an equal key
    size_t record = 0;    // of what compares records (part of it)
    size_t placed = 0;    // of the placed value
    size_t database = 0;  // of the database value
};

struct State {
    std::vector<DBUpdateEntry> fEntries;
    std::vector<EntryIds> fIds;  // one per entry
    // Each entry's check flag, beside the entries so that a row's state
    // reads a few bytes per entry instead of a whole entry each.
    std::vector<char> fChecked;
    // The rows, the root first, and the lists their ranges point into. A
    // build reuses their room: a dialog of thousands of rows is built again
    // at each change of the grouping.
    std::vector<Row> fRows{Row()};
    std::vector<int32_t> fChildren;
    std::vector<size_t> fRowEntries;
    std::vector<int32_t> fVisibleChildren;
    // The row builder's scratch, kept with the rest: freeing a large block
    // makes the allocator merge all its small free blocks, a walk over the
    // heap that a build of thousands of entries would pay each time.
    std::vector<int32_t> fPaths;  // the rows of each entry, root first; -1 past its last
    std::vector<int32_t> fTable;  // row numbers by hash, -1 for a free place
    // Entries with distinct keys: hash and entry + 1, 0 for a free place.
    std::vector<std::pair<size_t, size_t>> fKeys;
    int32_t fMode = dtpDBUpdateModel::kFrameFirst;
    bool fHide = false;
    dtpDBUpdateModel::WriteResults fResults;
};

State& state()
{
    static State theState;
    return theState;
}

// The entry whose frame, object, record or value a row shows; null for the
// root and for the empty row answered for a path that leads nowhere.
const DBUpdateEntry* payload(const Row& row)
{
    return row.kind == dtpDBUpdateModel::kRoot ? nullptr : &state().fEntries[row.firstEntry];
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

// Mixes a value into a hash.
size_t mix(size_t hash, size_t value)
{
    return (hash ^ (value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2))) * 0xFF51AFD7ED558CCDull;
}

// The size of an open hash table for `count` items: a power of two, at
// most half full.
size_t tableSize(size_t count)
{
    size_t size = 16;
    while (size < 2 * count)
        size *= 2;
    return size;
}

// The number of the entry's key: the first entry whose key is equal. Keys
// are looked up once per list of the scan, not per entry.
size_t keyNumberOf(State& s, size_t entry)
{
    const std::hash<std::wstring> text;
    const dtpFrameUpdateKey& key = s.fEntries[entry].key;
    size_t hash = 0;
    for (const std::wstring* part :
         {&key.context.fID, &key.workspace.fID, &key.object.fObjectID, &key.object.fObjectType, &key.version})
        hash = mix(hash, text(*part));
    const size_t mask = s.fKeys.size() - 1;
    size_t slot = hash & mask;
    for (; s.fKeys[slot].second != 0; slot = (slot + 1) & mask) {
        const size_t other = s.fKeys[slot].second - 1;
        if (s.fKeys[slot].first == hash && s.fEntries[other].key.compare(key) == 0)
            return other;
    }
    s.fKeys[slot] = {hash, entry + 1};
    return entry;
}

EntryIds idsOf(const dtpAttributeUpdateData& record, size_t frame, size_t key)
{
    const std::hash<std::wstring> text;
    EntryIds ids;
    ids.frame = frame;
    ids.key = key;
    ids.placed = text(record.dataValue);
    ids.database = text(record.dbValue);
    ids.record = mix(mix(mix(text(record.attribID.fID), ids.placed), ids.database), static_cast<size_t>(record.start));
    ids.record = mix(mix(ids.record, static_cast<size_t>(record.end)), static_cast<size_t>(record.updateType));
    return ids;
}

// Makes the rows of the entries: each entry finds or makes its row at each
// level below its parent's, looked up by a hash of what tells siblings
// apart; then the lists of children and of entries are laid out. Frames and
// objects are told apart by their numbers, records and values by their
// hashes and then their texts, so a build reads an entry's texts only when
// two rows may be one.
class RowBuilder {
public:
    explicit RowBuilder(State& s) : fState(s), fPaths(s.fPaths), fTable(s.fTable) {}

    void build(int32_t mode)
    {
        std::vector<Row>& rows = fState.fRows;
        const size_t count = fState.fEntries.size();
        rows.clear();
        rows.emplace_back();
        fPaths.assign(count * kMaxDepth, -1);
        fTable.assign(tableSize(4 * count + 4), -1);
        for (size_t i = 0; i < count; ++i)
            add(i, mode);
        layOutChildren();
        layOutEntries();
    }

private:
    // Root, up to four levels, and the two value rows of a text attribute.
    static constexpr size_t kMaxDepth = 7;

    void add(size_t index, int32_t mode)
    {
        const DBUpdateEntry& entry = fState.fEntries[index];
        const EntryIds& ids = fState.fIds[index];
        int32_t* path = &fPaths[index * kMaxDepth];
        // The entry before this one mostly shares its frame and object, so
        // its rows answer for the levels where parent and number agree.
        const int32_t* before = index > 0 ? path - kMaxDepth : nullptr;
        const EntryIds* beforeIds = index > 0 ? &fState.fIds[index - 1] : nullptr;
        const int32_t beforeGroup =
            index > 0 ? dtpDBUpdateModel::groupKindOf(fState.fEntries[index - 1].record.updateType) : 0;
        size_t depth = 0;
        path[depth++] = 0;
        auto step = [&](int32_t parent, int32_t kind, int32_t detail, size_t identity) {
            int32_t row = -1;
            if (before && before[depth - 1] == parent && before[depth] >= 0) {
                switch (kind) {
                case dtpDBUpdateModel::kFrame:
                    row = beforeIds->frame == ids.frame ? before[depth] : -1;
                    break;
                case dtpDBUpdateModel::kObject:
                    row = beforeIds->key == ids.key ? before[depth] : -1;
                    break;
                case dtpDBUpdateModel::kGroup:
                    row = beforeGroup == detail ? before[depth] : -1;
                    break;
                default:
                    break;
                }
            }
            if (row < 0)
                row = child(parent, kind, detail, identity, index);
            path[depth++] = row;
            return row;
        };
        int32_t row = 0;
        if (mode == dtpDBUpdateModel::kObjectFirst) {
            row = step(row, dtpDBUpdateModel::kObject, 0, ids.key);
            row = step(row, dtpDBUpdateModel::kAttribute, 0, ids.record);
            row = step(row, dtpDBUpdateModel::kFrame, 0, ids.frame);
        } else {
            row = step(row, dtpDBUpdateModel::kFrame, 0, ids.frame);
            row = step(row, dtpDBUpdateModel::kObject, 0, ids.key);
            row = step(row, dtpDBUpdateModel::kGroup, dtpDBUpdateModel::groupKindOf(entry.record.updateType), 0);
            row = step(row, dtpDBUpdateModel::kAttribute, 1, ids.record);
        }
        if (entry.record.updateType != dtpAttributeUpdateData::kAttr)
            return;
        step(row, dtpDBUpdateModel::kValue, dtpDBUpdateModel::kPlacedValue, ids.placed);
        step(row, dtpDBUpdateModel::kValue, dtpDBUpdateModel::kDatabaseValue, ids.database);
    }

    // Whether the row stands for what the entry shows at the row's level;
    // the hashes already agree.
    bool same(const Row& row, int32_t detail, size_t entry) const
    {
        const EntryIds& mine = fState.fIds[entry];
        const EntryIds& its = fState.fIds[row.firstEntry];
        switch (row.kind) {
        case dtpDBUpdateModel::kFrame:
            return mine.frame == its.frame;
        case dtpDBUpdateModel::kObject:
            return mine.key == its.key;
        case dtpDBUpdateModel::kAttribute:
            return fState.fEntries[entry].record.compare(fState.fEntries[row.firstEntry].record) == 0;
        case dtpDBUpdateModel::kValue: {
            if (row.valueKind != detail)
                return false;
            const dtpAttributeUpdateData& a = fState.fEntries[entry].record;
            const dtpAttributeUpdateData& b = fState.fEntries[row.firstEntry].record;
            return detail == dtpDBUpdateModel::kPlacedValue ? a.dataValue == b.dataValue : a.dbValue == b.dbValue;
        }
        case dtpDBUpdateModel::kGroup:
            return row.groupKind == detail;
        default:
            return false;
        }
    }

    // The row below `parent` for the entry at this level, made if there is
    // none. `detail` is the group or value kind, or for an attribute its
    // grouped flag; `identity` the entry's number or hash at this level.
    int32_t child(int32_t parent, int32_t kind, int32_t detail, size_t identity, size_t entry)
    {
        std::vector<Row>& rows = fState.fRows;
        const int32_t told = kind == dtpDBUpdateModel::kAttribute ? 0 : detail;
        const size_t hash = mix(mix(mix(mix(static_cast<size_t>(kind), 0), static_cast<size_t>(told)), identity),
                                static_cast<size_t>(parent));
        const size_t mask = fTable.size() - 1;
        size_t slot = hash & mask;
        for (; fTable[slot] >= 0; slot = (slot + 1) & mask) {
            const Row& row = rows[static_cast<size_t>(fTable[slot])];
            if (row.hash == hash && row.parent == parent && row.kind == kind && same(row, told, entry))
                return fTable[slot];
        }
        const auto made = static_cast<int32_t>(rows.size());
        Row row;
        row.kind = kind;
        row.parent = parent;
        row.firstEntry = entry;
        row.hash = hash;
        switch (kind) {
        case dtpDBUpdateModel::kAttribute:
            row.grouped = detail != 0;
            break;
        case dtpDBUpdateModel::kValue:
            row.valueKind = detail;
            break;
        case dtpDBUpdateModel::kGroup:
            row.groupKind = detail;
            break;
        default:
            break;
        }
        rows.push_back(row);
        fTable[slot] = made;
        if (2 * rows.size() > fTable.size())
            grow();
        return made;
    }

    void grow()
    {
        fTable.assign(fTable.size() * 2, -1);
        const size_t mask = fTable.size() - 1;
        const std::vector<Row>& rows = fState.fRows;
        for (size_t r = 1; r < rows.size(); ++r) {
            size_t slot = rows[r].hash & mask;
            while (fTable[slot] >= 0)
                slot = (slot + 1) & mask;
            fTable[slot] = static_cast<int32_t>(r);
        }
    }

    // Children follow their parent, so each row's children, in the order
    // they were made, are the rows after it that name it.
    void layOutChildren()
    {
        std::vector<Row>& rows = fState.fRows;
        for (size_t r = 1; r < rows.size(); ++r)
            ++rows[static_cast<size_t>(rows[r].parent)].childEnd;
        uint32_t begin = 0;
        for (Row& row : rows) {
            const uint32_t n = row.childEnd;
            row.childBegin = row.childEnd = begin;
            begin += n;
        }
        fState.fChildren.resize(begin);
        for (size_t r = 1; r < rows.size(); ++r)
            fState.fChildren[rows[static_cast<size_t>(rows[r].parent)].childEnd++] = static_cast<int32_t>(r);
    }

    void layOutEntries()
    {
        std::vector<Row>& rows = fState.fRows;
        for (Row& row : rows)
            row.entryBegin = row.entryEnd = 0;
        for (int32_t row : fPaths) {
            if (row >= 0)
                ++rows[static_cast<size_t>(row)].entryEnd;
        }
        uint32_t begin = 0;
        for (Row& row : rows) {
            const uint32_t n = row.entryEnd;
            row.entryBegin = row.entryEnd = begin;
            begin += n;
        }
        fState.fRowEntries.resize(begin);
        for (size_t i = 0; i < fPaths.size(); ++i) {
            if (fPaths[i] >= 0)
                fState.fRowEntries[rows[static_cast<size_t>(fPaths[i])].entryEnd++] = i / kMaxDepth;
        }
    }

    State& fState;
    std::vector<int32_t>& fPaths;
    std::vector<int32_t>& fTable;
};

bool hiddenOnItsOwn(const Row& row)
{
    if (row.kind != dtpDBUpdateModel::kAttribute)
        return false;
    const dtpAttributeUpdateData& record = payload(row)->record;
    return record.updateType == dtpAttributeUpdateData::kTable && record.tableStructureMatch &&
           record.attribChanges.empty();
}

// Marks each row's visibility under the filter and lists its visible
// children. A row's children come after it, so a walk from the last row
// back meets every child before its parent.
void computeVisibility(State& s, bool hide)
{
    std::vector<Row>& rows = s.fRows;
    for (size_t r = rows.size(); r-- > 0;) {
        Row& row = rows[r];
        uint32_t visible = 0;
        for (uint32_t c = row.childBegin; c < row.childEnd; ++c)
            visible += rows[static_cast<size_t>(s.fChildren[c])].visible ? 1 : 0;
        row.visibleBegin = visible;  // the count, until laid out below
        if (!hide) {
            row.visible = true;
            continue;
        }
        switch (row.kind) {
        case dtpDBUpdateModel::kFrame:
        case dtpDBUpdateModel::kObject:
        case dtpDBUpdateModel::kGroup:
            row.visible = visible > 0;
            break;
        default:
            row.visible = !hiddenOnItsOwn(row);
            break;
        }
    }
    uint32_t begin = 0;
    for (Row& row : rows) {
        const uint32_t n = row.visibleBegin;
        row.visibleBegin = row.visibleEnd = begin;
        begin += n;
    }
    s.fVisibleChildren.resize(begin);
    for (Row& row : rows) {
        for (uint32_t c = row.childBegin; c < row.childEnd; ++c) {
            const int32_t child = s.fChildren[c];
            if (rows[static_cast<size_t>(child)].visible)
                s.fVisibleChildren[row.visibleEnd++] = child;
        }
    }
}

void rebuildRows()
{
    State& s = state();
    RowBuilder(s).build(s.fMode);
    computeVisibility(s, s.fHide);
}

const Row* rowAt(const dtpIntPath& path)
{
    const State& s = state();
    const Row* row = &s.fRows.front();
    for (size_t level = 0; level < path.size(); ++level) {
        const size_t index = static_cast<size_t>(path[level]);
        if (path[level] < 0 || index >= row->visibleEnd - row->visibleBegin)
            return nullptr;
        row = &s.fRows[static_cast<size_t>(s.fVisibleChildren[row->visibleBegin + index])];
    }
    return row;
}

std::wstring attributeCaption(const Row& row)
{
    const dtpAttributeUpdateData& record = payload(row)->record;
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

// A frame's entries follow each other in the list (the build walks the
// scan frame by frame), so they are the run around the row's own entry.
std::wstring frameCaption(const Row& row)
{
    const std::vector<DBUpdateEntry>& entries = state().fEntries;
    const dtpPageItemIDData& pageItem = payload(row)->pageItem;
    size_t first = row.firstEntry;
    while (first > 0 && entries[first - 1].pageItem == pageItem)
        --first;
    std::wstring names;
    for (size_t index = first; index < entries.size() && entries[index].pageItem == pageItem; ++index) {
        const dtpAttributeUpdateData& record = entries[index].record;
        const std::wstring name = record.updateType == dtpAttributeUpdateData::kCondRef
                                      ? joinNames(record.attribChanges)
                                      : attributeName(record.attribID);
        if (!names.empty())
            names += L"; ";
        names += name;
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
    dtpObjectListDBUpdateModel::clear();
    size_t count = 0;
    size_t lists = 0;
    for (const auto& [pageItem, data] : frames) {
        lists += data.updateLists.size();
        for (const auto& [key, records] : data.updateLists)
            count += records.size();
    }
    s.fEntries.reserve(count);
    s.fIds.resize(count);
    s.fKeys.assign(tableSize(lists), {0, 0});
    // The entries of the last build are written over, not freed and made
    // again: their texts keep their room, and a build of thousands of
    // entries does not allocate and free each text of each entry.
    size_t used = 0;
    size_t frameNumber = 0;
    for (const auto& [pageItem, data] : frames) {
        ++frameNumber;
        for (const auto& [key, records] : data.updateLists) {
            size_t keyNumber = SIZE_MAX;
            for (const dtpAttributeUpdateData& record : records) {
                const int32_t type = record.updateType;
                if (type == dtpAttributeUpdateData::kTemplateSection || type == dtpAttributeUpdateData::kRepeatArea ||
                    type == dtpAttributeUpdateData::kAttrGroup) {
                    dtpObjectListDBUpdateModel::addEntry(UpdateEntry{false, pageItem, key, record});
                    continue;
                }
                if (used == s.fEntries.size()) {
                    s.fEntries.push_back(UpdateEntry{false, pageItem, key, record});
                } else {
                    UpdateEntry& entry = s.fEntries[used];
                    entry.checked = false;
                    entry.pageItem = pageItem;
                    entry.key = key;
                    entry.record = record;
                }
                if (keyNumber == SIZE_MAX)
                    keyNumber = keyNumberOf(s, used);
                s.fIds[used] = idsOf(record, frameNumber, keyNumber);
                ++used;
            }
        }
    }
    s.fEntries.erase(s.fEntries.begin() + static_cast<std::ptrdiff_t>(used), s.fEntries.end());
    s.fIds.resize(used);
    s.fChecked.assign(s.fEntries.size(), 0);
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
    computeVisibility(state(), hide);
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
    return static_cast<int32_t>(node.visibleEnd - node.visibleBegin);
}

std::wstring dtpDBUpdateModel::getRowText(const RowNode& node)
{
    const UpdateEntry* entry = payload(node);
    if (entry == nullptr && node.kind != kGroup)
        return std::wstring();
    switch (node.kind) {
    case kFrame:
        return frameCaption(node);
    case kObject:
        return dtpUpdateCaptions::describeKey(entry->key, L" ");
    case kAttribute:
        return attributeCaption(node);
    case kValue:
        return tr(node.valueKind == kDatabaseValue ? "0xa7b00kinTOVAUIDBUDBKey" : "0xa7b00kinTOVAUIDBUPlacedKey") +
               (node.valueKind == kPlacedValue ? entry->record.dataValue : entry->record.dbValue);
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
    const UpdateEntry* entry = payload(node);
    switch (node.kind) {
    case kFrame:
    case kGroup:
        return L"AttributeGroup.gif";
    case kObject:
        return entry ? indtpUIDBInterface::getPrefetchedObjectUserType(entry->key.object.fObjectID) : std::wstring();
    case kAttribute:
        switch (entry ? entry->record.updateType : 0) {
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
    const State& s = state();
    const Row* row = &s.fRows.front();
    for (size_t level = 0; level < path.size(); ++level) {
        const size_t index = static_cast<size_t>(path[level]);
        if (path[level] < 0 || index >= row->visibleEnd - row->visibleBegin)
            break;
        row = &s.fRows[static_cast<size_t>(s.fVisibleChildren[row->visibleBegin + index])];
        const UpdateEntry* entry = payload(*row);
        switch (row->kind) {
        case kFrame:
            resolved.pageItem = &entry->pageItem;
            break;
        case kObject:
            resolved.key = &entry->key;
            break;
        case kGroup:
            resolved.groupKind = row->groupKind;
            break;
        case kAttribute:
            resolved.record = &entry->record;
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
    if (row == nullptr || row->entryBegin == row->entryEnd)
        return 2;
    const State& s = state();
    const char first = s.fChecked[s.fRowEntries[row->entryBegin]];
    for (uint32_t i = row->entryBegin; i < row->entryEnd; ++i) {
        if (s.fChecked[s.fRowEntries[i]] != first)
            return 2;
    }
    return first ? 1 : 0;
}

void dtpDBUpdateModel::setChecked(const dtpIntPath& path, bool checked)
{
    const Row* row = rowAt(path);
    if (row == nullptr)
        return;
    State& s = state();
    for (uint32_t i = row->entryBegin; i < row->entryEnd; ++i) {
        const size_t index = s.fRowEntries[i];
        s.fEntries[index].checked = checked;
        s.fChecked[index] = checked;
    }
}

void dtpDBUpdateModel::checkAll()
{
    State& s = state();
    for (UpdateEntry& entry : s.fEntries)
        entry.checked = true;
    s.fChecked.assign(s.fEntries.size(), 1);
}

void dtpDBUpdateModel::uncheckAll()
{
    State& s = state();
    for (UpdateEntry& entry : s.fEntries)
        entry.checked = false;
    s.fChecked.assign(s.fEntries.size(), 0);
}

int32_t dtpDBUpdateModel::countChecked()
{
    int32_t count = 0;
    for (char checked : state().fChecked)
        count += checked ? 1 : 0;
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
