/*
 * Turns a document's record into its TOVADOCDATA text and back. One field list, docFields, is
 * walked by a writer in toXML and by a reader in fromString, so keys and fields stay paired in
 * both directions. The applied versions are not part of toXML: toString and toDumpText place them
 * as VERS children between the element's start and end, and fromString collects them again from
 * the content range found while parsing the start tag. A product template's size range travels as
 * a group of its own.
 */
#include "logic/data/dtpTOVADocDataHolder.h"

#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/core/dtpXMLFields.h"

#include <ostream>

namespace {

dtpXMLElement versionElement(const std::wstring& version) {
    dtpXMLElement element;
    element.setName(L"VERS");
    element.setAttribute(L"DV", version);
    return element;
}

using namespace dtpXMLField;

// The single values; LS is the line style map's own text.
template <class Holder, class Walk>
void docFields(Holder& h, Walk& walk) {
    // Holder is const when toXML writes and mutable when fromString reads, so a key added here is
    // both stored and loaded.
    walk.id(L"C", h.fContextID);
    walk.id(L"W", h.fWorkspaceID);
    walk.objectRef(L"O", L"OT", h.fObject);
    walk.objectRef(L"PO", L"POT", h.fParentObject);
    walk.text(L"V", h.fVersion);
    walk.integer(L"DL", h.fTemplateType);
    walk.integer(L"SI", h.fSI);
}

// A product template's size range, written and read only as a group.
template <class Holder, class Walk>
void sizeFields(Holder& h, Walk& walk) {
    // Works on anything with these four member names: the record itself when writing, fromString's
    // local struct when reading.
    walk.number(L"Tiw", h.fMinWidth);
    walk.number(L"Taw", h.fMaxWidth);
    walk.number(L"Tih", h.fMinHeight);
    walk.number(L"Tah", h.fMaxHeight);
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
    dtpXMLFieldWriter writer(element);
    docFields(*this, writer);
    element.setAttribute(L"LS", fLineStyles.toString());
    if (usesTemplateSize()) sizeFields(*this, writer);
    return element;
}

std::wstring dtpTOVADocDataHolder::toString() const {
    dtpXMLElement element = toXML();
    std::wstring text = element.toString(1);
    text += L'\n';
    // fromString looks only for the next opening bracket, so the tabs and line breaks around the
    // children carry no meaning.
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

    dtpXMLFieldReader reader(element);
    docFields(*this, reader);
    fLineStyles.fromString(element.getAttributeRef(L"LS"));

    // All four or none: a missing one of a present group reads as 0.
    struct {
        double fMinWidth, fMaxWidth, fMinHeight, fMaxHeight;
    } sizes;
    // A reader of its own, so that found() answers for the size keys alone. With template type 1
    // and only Tiw present at 10, the range becomes 10, 0, 0, 0. The type is tested below, so
    // docFields must have loaded it first.
    dtpXMLFieldReader sizeReader(element);
    sizeFields(sizes, sizeReader);
    fTemplateSizesSet = fTemplateType == kProductTemplate && sizeReader.found() != 0;
    if (fTemplateSizesSet) setTemplateSize(sizes.fMinWidth, sizes.fMaxWidth, sizes.fMinHeight, sizes.fMaxHeight);

    // Emptied before the early return, so a text without children leaves no versions from an
    // earlier load.
    fDocumentVersions.clear();
    const auto start = element.fContentStart;
    const auto end = element.fContentEnd;
    if (start < 0 || end <= start || static_cast<std::size_t>(end) > text.size()) return;
    const std::wstring content = text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    std::size_t pos = 0;
    while (true) {
        std::size_t open = content.find(L'<', pos);
        if (open == std::wstring::npos) break;
        // Each child must close itself. If the content is a line break, a tab and a child of 14
        // characters, open is 2, close is 14, the piece is 14 long and pos moves on to 16.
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
