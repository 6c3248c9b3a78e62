// What the attribute tree controller's sources share: the IDs of the pseudo
// nodes, the reference categories, and small helpers. Not for other users.
#pragma once

#include "logic/core/dtpPlatformServices.h"
#include "logic/data/dtpAttribID.h"
#include "logic/server/dtpAttributeGroupDetail.h"
#include "logic/server/dtpTableTypeInterface.h"
#include "ui/models/dtpIntPath.h"
#include "ui/models/indtpUIDBInterface.h"

#include <string>
#include <vector>

namespace dtpAttrTree {

inline constexpr const wchar_t* kStatusOK = L"OK";
inline constexpr const wchar_t* kObjectGroupID = L"orvik.pseudoAttrGrp";
inline constexpr const wchar_t* kPriceGroupID = L"orvik.pseudoPriceAttrGrp";
inline constexpr const wchar_t* kTableTypeGroupID = L"orvik.tableTypeGrp";
inline constexpr const wchar_t* kReferenceGroupID = L"orvik.pseudoRefTypesGrp";
inline constexpr const wchar_t* kTableTextGroupID = L"orvik.pseudoTableGrp";
inline constexpr const wchar_t* kPriceUserType = L"Term-list user-type root";
inline constexpr const wchar_t* kNormalAttributeUserType = L"orvik.normalattribute";

// Holds only pointers and owns nothing; the table below fills them with string literals and
// functions, which live as long as the program.
struct ReferenceCategory {
    const wchar_t* fID;
    const char* fKey;          // the category's text before it is expanded
    const char* fExpandedKey;  // and after
    const char* fIcon;         // of the reference types inside
    // A plain function pointer, so only static members fit here; the call returns a reference to
    // the list, not a copy.
    const std::vector<dtpAttributeDetail>& (*fList)(const dtpContextID&);
};

// Assets, products, classifications, entities: the children of [4].
inline const ReferenceCategory kReferenceCategories[] = {
    {L"orvik.assetRefGrp", "0xa7a00kTOVAAssetReferencesKey", "0xa7a00kTOVAAssetRefPseudoAttrKey",
     "AssetReference.gif", &indtpUIDBInterface::getAssetReferenceList},
    {L"orvik.productRefGrp", "0xa7a00kTOVAProductReferencesKey", "0xa7a00kTOVAProductRefPseudoAttrKey",
     "ProductReference.gif", &indtpUIDBInterface::getProductReferenceList},
    {L"orvik.classificationRefGrp", "0xa7a00kTOVAClassificationReferencesKey",
     "0xa7a00kTOVAClassificationRefPseudoAttrKey", "ClassificationReference.gif",
     &indtpUIDBInterface::getClassificationReferenceList},
    {L"orvik.entityRefGrp", "0xa7a00kTOVAEntityReferencesKey", "0xa7a00kTOVAEntityRefPseudoAttrKey",
     "EntityReference.gif", &indtpUIDBInterface::getEntityReferenceList},
};

// The result points into the constant table, so callers must not delete it. An ID outside the
// table, such as kReferenceGroupID, gives null, so check before use.
inline const ReferenceCategory* findCategory(const std::wstring& id)
{
    for (const ReferenceCategory& category : kReferenceCategories) {
        // With a std::wstring on the left this compares the characters, not the pointers.
        if (id == category.fID)
            return &category;
    }
    return nullptr;
}

// Looks the key up again on each call and caches nothing.
inline std::wstring text(const char* key)
{
    return dtpPlatformServices::current().getTranslatedString(key);
}

inline dtpAttribID assetContentID()
{
    return dtpAttribID::assetContentAttribID(dtpAttribID::SourceRefID());
}

// [4, category, k]
inline bool isReferenceType(const dtpIntPath& path)
{
    // The size test comes first so that an empty path never reaches path[0]. [4, 1, 0] passes,
    // while [4, 1] and [4, 1, 0, 2] do not. The category and k are not range-checked, so [4, 9, 0]
    // passes too.
    return path.size() == 3 && path[0] == 4;
}

// Groups first, then by name.
inline bool tableTypeLess(const dtpTableTypeDetail& a, const dtpTableTypeDetail& b)
{
    // When just one is a group, the answer is whether that one is a: group "Z" sorts before
    // non-group "A", and the swapped call gives false.
    if (a.fIsGroup != b.fIsGroup)
        return a.fIsGroup;
    // Equal names give false both ways, as the strict ordering of std::sort requires.
    return a.fName < b.fName;
}

}  // namespace dtpAttrTree
