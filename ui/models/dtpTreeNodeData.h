// One node of the structure tree: an object, or one attribute, asset or
// table of the object above it. A loaded object node's children come in four
// groups (attributes, tables, assets, child objects); the display options
// hide whole groups, and the mapping between shown and model indices follows
// from the group sizes.
#pragma once

#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/data/dtpAttribID.h"

#include <cstdint>
#include <string>
#include <vector>

class dtpAttributeValue;

class dtpTreeNodeData {
public:
    enum Kind { kObject = 0, kAttribute = 1, kAsset = 2, kTable = 3, kUnfilled = 6 };
    // Attribute modes of the display options ("SA").
    enum { kNoAttributes = 0, kAllAttributes = 1, kValuedAttributes = 2 };

    dtpTreeNodeData() = default;
    dtpTreeNodeData(const dtpTOVAObjectRef& object, const std::wstring& name, const std::wstring& typeName,
                    int32_t childCount);
    dtpTreeNodeData(const dtpTOVAObjectRef& object, const dtpAttribID& attribute, const std::wstring& text,
                    int32_t kind, const std::wstring& cachedText);
    // The group sizes belong to the loaded children: a copy starts without
    // them and an assignment keeps the target's.
    dtpTreeNodeData(const dtpTreeNodeData& other);
    dtpTreeNodeData& operator=(const dtpTreeNodeData& other);

    void setChildGroups(const std::vector<dtpAttributeValue>& attributes, uint64_t tableCount, uint64_t assetCount);

    int32_t getVisibleChildCount(int32_t mode, bool showTables, bool showAssets) const;
    int32_t getModelChildIndex(int32_t mode, bool showTables, bool showAssets, int32_t shownIndex) const;
    int32_t getVisibleChildIndex(int32_t mode, bool showTables, bool showAssets, int32_t childIndex) const;

    int32_t fKind = kUnfilled;
    dtpTOVAObjectRef fObject;
    std::wstring fName;
    std::wstring fTypeName;
    int32_t fChildCount = 0;
    bool fExpanded = false;
    uint64_t fAttributeCount = 0;
    uint64_t fTableCount = 0;
    uint64_t fAssetCount = 0;
    std::vector<int32_t> fShownAttributes;
    dtpAttribID fAttribID;
    std::wstring fText;
    std::wstring fCachedText;

private:
    void copyOwnFields(const dtpTreeNodeData& other);
    int64_t shownAttributeCount(int32_t mode) const;
};
