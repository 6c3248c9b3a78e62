// The rows of the update dialog: one entry per text, asset, table and
// conditional-reference difference between placed content and the server,
// shown frame first or object first, with a check flag per entry. On OK the
// checked differences either go back to the logic plug-in for an update or
// their text values are written to the server, one result per value.
// Template sections, repeat areas and attribute groups go to the object-list
// model instead.
#pragma once

#include "logic/core/dtpDB_ID.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpPageItemIDData.h"
#include "ui/models/dtpIntPath.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class dtpDBUpdateModel {
public:
    struct UpdateEntry {
        bool checked = false;
        dtpPageItemIDData pageItem;
        dtpFrameUpdateKey key;
        dtpAttributeUpdateData record;
    };

    enum RowKind : int32_t { kRoot = 0, kFrame = 1, kObject = 2, kAttribute = 3, kValue = 4, kGroup = 5 };
    enum ValueKind : int32_t { kDatabaseValue = 1, kPlacedValue = 2 };
    enum GroupKind : int32_t { kNoGroup = 0, kAssetGroup = 1, kAttributeGroup = 2, kTableGroup = 3, kCondRefGroup = 4 };
    enum Mode : int32_t { kFrameFirst = 0, kObjectFirst = 1 };
    // Result codes of this model beside the server's own.
    enum : int32_t { kNameWritten = 0, kNameMissing = 4, kNotWritten = 99 };

    // A row of the tree. Its children, the entries it stands for and its
    // visible children are ranges of lists the model keeps for all rows.
    struct RowNode {
        int32_t kind = kRoot;
        bool grouped = false;          // attribute
        int32_t valueKind = 0;         // value
        int32_t groupKind = kNoGroup;  // group
        bool visible = true;           // under the hide filter

        int32_t parent = -1;
        // The entry that made the row, the first in list order that reaches
        // it: what the row shows (its frame, object, record or value).
        size_t firstEntry = 0;
        size_t hash = 0;  // of what tells the row from its siblings
        // [begin, end) in the model's lists: children in the order they were
        // made, entries in list order (what the path filter answers, kept so
        // a row's state is not a walk over all), visible children.
        uint32_t childBegin = 0, childEnd = 0;
        uint32_t entryBegin = 0, entryEnd = 0;
        uint32_t visibleBegin = 0, visibleEnd = 0;
    };

    // The parts a path stands for; each may be absent.
    struct Resolved {
        const dtpPageItemIDData* pageItem = nullptr;
        const dtpFrameUpdateKey* key = nullptr;
        int32_t groupKind = -1;  // -1: absent
        const dtpAttributeUpdateData* record = nullptr;
    };

    using WriteResults = std::multimap<int32_t, std::wstring>;

    static void build(const dtpFrameUpdateDataMap& frames);
    static int32_t getMode();
    static void setMode(int32_t mode);
    // True when the value changed; the rows stay as they are.
    static bool setHideFilter(bool hide);
    static bool getHideFilter();

    static int32_t getNumChildren(const dtpIntPath& path);
    static const RowNode& getNode(const dtpIntPath& path);
    static int32_t countVisible(const RowNode& node);
    static std::wstring getRowText(const RowNode& node);
    static std::wstring getRowIcon(const RowNode& node);
    static Resolved resolvePath(const dtpIntPath& path);
    static bool isCheckable(const dtpIntPath& path);
    // 0 unchecked, 1 checked, 2 mixed or nothing to check.
    static int32_t getCheckState(const dtpIntPath& path);
    static void setChecked(const dtpIntPath& path, bool checked);
    static void checkAll();
    static void uncheckAll();
    static int32_t countChecked();
    static int32_t getNumRows();
    static void collectCheckedUpdates(dtpFrameUpdateDataMap& out, bool keepTableMatch);
    static void apply(const dtpWorkspaceID& targetWorkspace, bool canWriteInherited);
    static const WriteResults& getWriteResults();

    static int32_t groupKindOf(int32_t updateType);
    // A placed value cut at the separator (see the dialog's write-back).
    static std::vector<std::wstring> splitValue(const std::wstring& value, const std::wstring& separator);
    static const std::vector<UpdateEntry>& getEntries();
};
