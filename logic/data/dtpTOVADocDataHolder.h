// The record kept on every document: which server object it is and where it
// came from, its template type and size range, its line styles and the
// versions applied to it. Stored as the TOVADOCDATA text.
#pragma once

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/data/dtpLineStyleMap.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class dtpTOVADocDataHolder {
public:
    enum TemplateType : std::int32_t {
        kNoTemplate = 0,
        kProductTemplate = 1,
        kPageTemplate = 4,
        kPublicationTemplate = 6,
        kPriceTemplate = 7
    };

    dtpTOVADocDataHolder() = default;

    bool operator==(const dtpTOVADocDataHolder& other) const;
    bool operator!=(const dtpTOVADocDataHolder& other) const { return !(*this == other); }

    // The TOVADOCDATA element with the single values, without children.
    dtpXMLElement toXML() const;
    std::wstring toString() const;
    void fromString(const std::wstring& text);
    // The text in UTF-8 for the document dump, without line breaks.
    void toDumpText(std::ostream& output) const;

    bool usesTemplateSize() const { return fTemplateSizesSet && fTemplateType == kProductTemplate; }
    void setTemplateSize(double minWidth, double maxWidth, double minHeight, double maxHeight);

    bool fTemplateSizesSet = false;
    dtpContextID fContextID;
    dtpWorkspaceID fWorkspaceID;
    dtpTOVAObjectRef fObject;
    dtpTOVAObjectRef fParentObject;
    std::wstring fVersion;
    std::int32_t fTemplateType = kNoTemplate;
    std::int32_t fSI = 0;
    double fMinWidth = 0.0;
    double fMaxWidth = 0.0;
    double fMinHeight = 0.0;
    double fMaxHeight = 0.0;
    dtpLineStyleMap fLineStyles;
    std::vector<std::wstring> fDocumentVersions;
};
