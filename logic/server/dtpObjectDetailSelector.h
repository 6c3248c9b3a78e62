// What the server is to deliver with an object: attributes, assets, tables,
// attribute groups, and (through child selectors) what to deliver for the
// objects reached through a reference type or the object's children.
#pragma once

#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/data/dtpAttribID.h"

#include <map>
#include <set>
#include <string>

// One asset reference to deliver.
class dtpAssetSelector {
public:
    dtpAssetSelector() = default;
    dtpAssetSelector(const dtpAttribID& referenceType, const dtpTOVAObjectRef& refObject,
                     const std::wstring& refObjectVersion)
        : fReferenceType(referenceType), fRefObject(refObject), fRefObjectVersion(refObjectVersion) {}

    // Reference type, then target object, then version text.
    int compare(const dtpAssetSelector& other) const;
    bool operator<(const dtpAssetSelector& other) const { return compare(other) < 0; }

    dtpAttribID fReferenceType;
    dtpTOVAObjectRef fRefObject;
    std::wstring fRefObjectVersion;
};

// One attribute group to deliver, with the attributes wanted of it.
class dtpAttribGroupSelector {
public:
    // Group ID, then the attribute sets element by element (a prefix first).
    int compare(const dtpAttribGroupSelector& other) const;
    bool operator<(const dtpAttribGroupSelector& other) const { return compare(other) < 0; }

    std::wstring fGroupID;
    std::set<dtpAttribID> fAttribs;
};

class dtpObjectDetailSelector {
public:
    using SourceSelectorMap = std::map<dtpAttribID::SourceRefID, dtpObjectDetailSelector>;

    // The child selector of that source, created empty when new. Map entries
    // stay in place while others are added, so the reference stays valid as
    // long as this selector lives.
    dtpObjectDetailSelector& getSourceSelector(const dtpAttribID::SourceRefID& source);
    // The child selector for the object's children under that node filter.
    dtpObjectDetailSelector& getSourceSelectorByName(const std::wstring& nodeFilter);

    bool fGetAllAttr = false;
    bool fGetAllAsset = false;
    int fVersionListRequest = 0;
    std::set<dtpAttribID> fAttribs;
    int fAssetForm = 0;
    std::set<dtpAssetSelector> fAssets;
    int fTableForm = 0;
    std::set<dtpAttribID> fTables;
    bool fGetDefaultTemplate = false;
    std::set<dtpAttribGroupSelector> fAttribGroups;
    bool fGetPriceTemplate = false;
    SourceSelectorMap fSourceSelectors;
};
