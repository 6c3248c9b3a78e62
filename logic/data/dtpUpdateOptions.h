// What one update from the server touches: which attributes, assets and
// tables, optionally only one object or one text range, and how to treat
// what it finds. Passed by value through the whole update.
#pragma once

#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/data/dtpAttribID.h"

#include <cstdint>
#include <set>

class dtpXMLElement;

class dtpUpdateOptions {
public:
    struct AttribIDLess {
        bool operator()(const dtpAttribID& a, const dtpAttribID& b) const { return a.compareAttribID(b) < 0; }
    };
    using AttribIDSet = std::set<dtpAttribID, AttribIDLess>;

    // Everything off; the update counts are displayed.
    static dtpUpdateOptions emptyOptions();

    dtpUpdateOptions(bool allAttr, bool allAsset, bool allTable, std::int64_t textStart = -1,
                     std::int64_t textEnd = -1);
    // Everything included.
    explicit dtpUpdateOptions(bool forced);
    // Reads an "updateOptions" element; any other element gives emptyOptions().
    explicit dtpUpdateOptions(const dtpXMLElement& element);

    bool isAttrIncluded(const dtpAttribID& attribute) const;
    bool isAssetIncluded(const dtpAttribID& attribute) const;
    bool isTableIncluded(const dtpAttribID& attribute) const;
    bool isObjectIncluded(const dtpTOVAObjectRef& object) const;

    bool hasTextRange() const { return fTextStart != -1 && fTextEnd != -1; }

    bool fAllAttr = false;
    bool fAllAsset = false;
    bool fAllTable = false;
    AttribIDSet fAttrList;
    AttribIDSet fAssetList;
    AttribIDSet fTableList;
    bool fForced = false;
    bool fDontUpdateValue = false;
    bool fTemplateSection = false;
    bool fRepeatArea = false;
    bool fAttrGroup = false;
    bool fTryTableContent = false;
    std::int32_t fVersionChange = 0;
    bool fDisplayUpdateCount = true;
    dtpTOVAObjectRef fObjectRef;
    std::int64_t fTextStart = -1;
    std::int64_t fTextEnd = -1;

private:
    dtpUpdateOptions() = default;
};
