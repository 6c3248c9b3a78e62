// The second tree of the update dialog: template sections, repeat areas and
// attribute groups whose placed objects differ from those the server lists
// now, one item row per difference under a group row, with the additions
// and deletions below each item. Filled and cleared by the update model.
#pragma once

#include "ui/models/dtpDBUpdateModel.h"

#include <set>

class dtpObjectListDBUpdateModel {
public:
    enum RowKind : int32_t {
        kRoot = 0,
        kSectionGroup = 1,
        kSection = 2,
        kAdditions = 3,
        kDeletions = 4,
        kRepeatAreaGroup = 5,
        kRepeatArea = 6,
        kAttrGroupGroup = 7,
        kAttrGroup = 8
    };

    struct RowNode {
        int32_t kind = kRoot;
        std::vector<RowNode> children;
        std::set<dtpTOVAObjectRef> objects;
        dtpDBUpdateModel::UpdateEntry entry;
    };

    static void clear();
    static void addEntry(const dtpDBUpdateModel::UpdateEntry& entry);
    static int32_t getNumChildren(const dtpIntPath& path);
    static const RowNode& getNode(const dtpIntPath& path);
    static std::wstring getRowText(const RowNode& node);
    static std::wstring getRowIcon(const RowNode& node);
    static bool isCheckable(const dtpIntPath& path);
    static int32_t getCheckState(const dtpIntPath& path);
    static void setChecked(const dtpIntPath& path, bool checked);
    static void checkAll();
    static void uncheckAll();
    static int32_t countChecked();
    static int32_t countRows();
    static void collectChecked(dtpFrameUpdateDataMap& frames);
};
