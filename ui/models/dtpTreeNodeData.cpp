/*
 * Holds one tree node and translates between the index a child has in the model and the index it
 * has on screen. Model children lie in the order attributes, tables, assets, child objects, so
 * both directions only add or subtract group sizes. setChildGroups must have run for the loaded
 * children before the index methods give useful results, and the same display options must be
 * passed to all of them.
 */
#include "ui/models/dtpTreeNodeData.h"

#include "logic/data/dtpAssetDetail.h"

#include <algorithm>

dtpTreeNodeData::dtpTreeNodeData(const dtpTOVAObjectRef& object, const std::wstring& name,
                                 const std::wstring& typeName, int32_t childCount)
    : fKind(kObject), fObject(object), fName(name), fTypeName(typeName), fChildCount(childCount)
{
}

dtpTreeNodeData::dtpTreeNodeData(const dtpTOVAObjectRef& object, const dtpAttribID& attribute,
                                 const std::wstring& text, int32_t kind, const std::wstring& cachedText)
    : fKind(kind), fObject(object), fAttribID(attribute), fText(text), fCachedText(cachedText)
{
}

dtpTreeNodeData::dtpTreeNodeData(const dtpTreeNodeData& other)
{
    copyOwnFields(other);
}

dtpTreeNodeData& dtpTreeNodeData::operator=(const dtpTreeNodeData& other)
{
    if (&other != this)
        copyOwnFields(other);
    return *this;
}

// Leaves out the three group sizes and fShownAttributes on purpose. A new member has to be added
// here, or copies silently lose it.
void dtpTreeNodeData::copyOwnFields(const dtpTreeNodeData& other)
{
    fKind = other.fKind;
    fObject = other.fObject;
    fName = other.fName;
    fTypeName = other.fTypeName;
    fChildCount = other.fChildCount;
    fExpanded = other.fExpanded;
    fAttribID = other.fAttribID;
    fText = other.fText;
    fCachedText = other.fCachedText;
}

void dtpTreeNodeData::setChildGroups(const std::vector<dtpAttributeValue>& attributes, uint64_t tableCount,
                                     uint64_t assetCount)
{
    fShownAttributes.clear();
    fAttributeCount = attributes.size();
    fTableCount = tableCount;
    fAssetCount = assetCount;
    // Keeps model indices in ascending order: with values in attributes 0 and 2 of three, the list
    // is 0, 2.
    for (size_t i = 0; i < attributes.size(); ++i) {
        if (!attributes[i].fValues.empty())
            fShownAttributes.push_back(static_cast<int32_t>(i));
    }
}

int64_t dtpTreeNodeData::shownAttributeCount(int32_t mode) const
{
    if (mode == kNoAttributes)
        return 0;
    if (mode == kValuedAttributes)
        return static_cast<int64_t>(fShownAttributes.size());
    return static_cast<int64_t>(fAttributeCount);
}

int32_t dtpTreeNodeData::getVisibleChildCount(int32_t mode, bool showTables, bool showAssets) const
{
    // Group sizes can outlast the children, since assignment keeps them; without this exit the sum
    // could turn negative.
    if (fChildCount == 0)
        return 0;
    // With 8 children, of which 3 are attributes (2 with values), 2 tables and 1 asset, valued
    // mode with hidden tables gives 8 - 3 + 2 - 2 = 5.
    int64_t count = fChildCount - static_cast<int64_t>(fAttributeCount) + shownAttributeCount(mode);
    if (!showTables)
        count -= static_cast<int64_t>(fTableCount);
    if (!showAssets)
        count -= static_cast<int64_t>(fAssetCount);
    return static_cast<int32_t>(count);
}

int32_t dtpTreeNodeData::getModelChildIndex(int32_t mode, bool showTables, bool showAssets,
                                            int32_t shownIndex) const
{
    const int64_t shown = shownAttributeCount(mode);
    if (shownIndex < shown)
        return mode == kValuedAttributes ? fShownAttributes[static_cast<size_t>(shownIndex)] : shownIndex;
    // Past the attributes, each hidden group in front of the child is jumped over. In the same
    // example shown index 2 has rest 0 and becomes 3 + 0 + 2 = 5, the asset.
    const int64_t rest = shownIndex - shown;
    int64_t index = static_cast<int64_t>(fAttributeCount) + rest;
    if (!showTables)
        index += static_cast<int64_t>(fTableCount);
    // A row inside the shown tables comes before the assets, so hidden assets must not shift it.
    const bool inShownTables = showTables && rest < static_cast<int64_t>(fTableCount);
    if (!showAssets && !inShownTables)
        index += static_cast<int64_t>(fAssetCount);
    return static_cast<int32_t>(index);
}

int32_t dtpTreeNodeData::getVisibleChildIndex(int32_t mode, bool showTables, bool showAssets,
                                              int32_t childIndex) const
{
    const int64_t a = static_cast<int64_t>(fAttributeCount);
    const int64_t t = static_cast<int64_t>(fTableCount);
    const int64_t s = static_cast<int64_t>(fAssetCount);
    const int64_t shown = shownAttributeCount(mode);
    const int64_t k = childIndex;
    if (k < a) {
        if (mode != kValuedAttributes)
            return childIndex;
        // An attribute without values is not in the list and yields the list's size, the position
        // just after the shown attributes.
        auto found = std::find(fShownAttributes.begin(), fShownAttributes.end(), childIndex);
        return static_cast<int32_t>(found - fShownAttributes.begin());
    }
    if (k < a + t)
        return static_cast<int32_t>(shown + (k - a));
    const int64_t tables = showTables ? t : 0;
    if (k < a + t + s)
        return static_cast<int32_t>(shown + tables + (k - a - t));
    // Child objects follow whichever groups are shown: model index 6 in the example gives 2 + 0 +
    // 1 + 0 = 3, which getModelChildIndex turns back into 6.
    const int64_t assets = showAssets ? s : 0;
    return static_cast<int32_t>(shown + tables + assets + (k - a - t - s));
}
