#include "logic/data/dtpTOVADocDataHolder.h"

#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpXMLElement.h"

#include <ostream>

namespace {

dtpXMLElement versionElement(const std::wstring& version) {
    dtpXMLElement element;
    element.setName(L"VERS");
    element.setAttribute(L"DV", version);
    return element;
}

}  // namespace

bool dtpTOVADocDataHolder::operator==(const dtpTOVADocDataHolder& other) const {
    return fContextID == other.fContextID && fWorkspaceID == other.fWorkspaceID && fObject == other.fObject &&
           fParentObject == other.fParentObject && fVersion == other.fVersion &&
           fTemplateType == other.fTemplateType && fLineStyles == other.fLineStyles &&
           fDocumentVersions == other.fDocumentVersions && fSI == other.fSI &&
           fTemplateSizesSet == other.fTemplateSizesSet && fMinWidth == other.fMinWidth &&
           fMaxWidth == other.fMaxWidth && fMinHeight == other.fMinHeight && fMaxHeight == other.fMaxHeight;
}

void dtpTOVADocDataHolder::setTemplateSize(double minWidth, double maxWidth, double minHeight, double maxHeight) {
    fMinWidth = minWidth;
    fMaxWidth = maxWidth;
    fMinHeight = minHeight;
    fMaxHeight = maxHeight;
    fTemplateSizesSet = true;
}

dtpXMLElement dtpTOVADocDataHolder::toXML() const {
    dtpXMLElement element;
    element.setName(L"TOVADOCDATA");
    element.setAttribute(L"C", fContextID.fID);
    element.setAttribute(L"W", fWorkspaceID.fID);
    element.setObjectRefAttributes(L"O", L"OT", fObject);
    element.setObjectRefAttributes(L"PO", L"POT", fParentObject);
    element.setAttribute(L"V", fVersion);
    element.setIntAttribute(L"DL", fTemplateType);
    element.setAttribute(L"LS", fLineStyles.toString());
    element.setIntAttribute(L"SI", fSI);
    if (usesTemplateSize()) {
        element.setDoubleAttribute(L"Tiw", fMinWidth);
        element.setDoubleAttribute(L"Taw", fMaxWidth);
        element.setDoubleAttribute(L"Tih", fMinHeight);
        element.setDoubleAttribute(L"Tah", fMaxHeight);
    }
    return element;
}

std::wstring dtpTOVADocDataHolder::toString() const {
    dtpXMLElement element = toXML();
    std::wstring text = element.toString(1);
    text += L'\n';
    for (const std::wstring& version : fDocumentVersions) {
        text += L'\t';
        text += versionElement(version).toString(0);
        text += L'\n';
    }
    text += element.toString(2);
    return text;
}

void dtpTOVADocDataHolder::toDumpText(std::ostream& output) const {
    dtpXMLElement element = toXML();
    output << dtpTOVAStringUtils::toUTF8(element.toString(1));
    for (const std::wstring& version : fDocumentVersions)
        output << dtpTOVAStringUtils::toUTF8(versionElement(version).toString(0));
    output << dtpTOVAStringUtils::toUTF8(element.toString(2));
}

void dtpTOVADocDataHolder::fromString(const std::wstring& text) {
    dtpXMLElement element;
    element.parseStartTag(text);

    element.readContextIDAttribute(L"C", fContextID);
    element.readIDAttribute(L"W", fWorkspaceID);
    element.getObjectRefAttributes(L"O", L"OT", fObject);
    element.getObjectRefAttributes(L"PO", L"POT", fParentObject);
    element.getAttribute(L"V", fVersion);
    fTemplateType = 0;
    element.getIntAttribute(L"DL", fTemplateType);
    fLineStyles.fromString(element.getAttributeRef(L"LS"));
    fSI = 0;
    element.getIntAttribute(L"SI", fSI);

    fTemplateSizesSet = false;
    if (fTemplateType == kProductTemplate &&
        (element.hasAttribute(L"Tiw") || element.hasAttribute(L"Taw") || element.hasAttribute(L"Tih") ||
         element.hasAttribute(L"Tah"))) {
        fTemplateSizesSet = true;
        fMinWidth = fMaxWidth = fMinHeight = fMaxHeight = 0.0;
        element.getDoubleAttribute(L"Tiw", fMinWidth);
        element.getDoubleAttribute(L"Taw", fMaxWidth);
        element.getDoubleAttribute(L"Tih", fMinHeight);
        element.getDoubleAttribute(L"Tah", fMaxHeight);
    }

    fDocumentVersions.clear();
    const auto start = element.fContentStart;
    const auto end = element.fContentEnd;
    if (start < 0 || end <= start || static_cast<std::size_t>(end) > text.size()) return;
    const std::wstring content = text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    std::size_t pos = 0;
    while (true) {
        std::size_t open = content.find(L'<', pos);
        if (open == std::wstring::npos) break;
        std::size_t close = content.find(L"/>", open);
        if (close == std::wstring::npos) break;
        dtpXMLElement child;
        child.parseStartTag(content.substr(open, close + 2 - open));
        if (child.fName == L"VERS") {
            const std::wstring& version = child.getAttributeRef(L"DV");
            if (!version.empty()) fDocumentVersions.push_back(version);
        }
        pos = close + 2;
    }
}
