#pragma once

#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/data/dtpAttribID.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

// One asset (image, document, ...) of a server object.
class dtpAssetDetail {
public:
    dtpAssetDetail();

    // Name, reference type, asset object, version, relative path, link state,
    // link name, width, height and transformation, each followed by ", ".
    std::wstring toString() const;

    // Reads the server's edit date: day, month, year, hour, minute and second,
    // each pair divided by one separator character; two-digit years up to 49
    // are in this century. Fields that cannot be read stay 0.
    static std::tm editDateFromText(const std::wstring& text);

    std::wstring fName;
    dtpAttribID fReferenceType;
    std::vector<uint8_t> fContent;
    dtpTOVAObjectRef fRefObject;
    std::wstring fRefObjectVersion;
    std::tm fEditDate;
    std::wstring fRelativePath;
    bool fLinkFilePresent = true; // for the asset of a placed frame: whether its file exists
    std::wstring fLinkName;       // for the asset of a placed frame: its link resource
    double fWidth = 0.0;
    double fHeight = 0.0;
    std::wstring fTransformation;
};

// The value of one attribute: value texts or referenced assets.
class dtpAttributeValue {
public:
    dtpAttributeValue() = default;
    dtpAttributeValue(const dtpAttribID& attribID, const std::wstring& value);
    dtpAttributeValue(const dtpAttribID& attribID, const std::wstring& value, const std::wstring& paraStyleName);

    // The assets' texts when there are assets, else the value texts, joined
    // with the separator.
    std::wstring valuesToString(const std::wstring& separator) const;
    // "dtpAttributeValue(<ID><values>)", as the object detail dump shows it.
    int print(std::FILE* stream) const;

    dtpAttribID fAttribID;
    std::vector<std::wstring> fValues;
    std::vector<dtpAssetDetail> fAssets;
    std::wstring fParaStyleName;
};

// The values of one attribute group.
class dtpAttributeGroupValue {
public:
    dtpAttribID fGroupID;
    std::vector<dtpAttributeValue> fValues;
};
