#include "logic/data/dtpTOVAPageItemDataHolder.h"

#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpMainWorkspace.h"

namespace {

constexpr double kMinAssetScale = 5.0;
constexpr double kMaxAssetScale = 500.0;
constexpr double kDefaultAssetScale = 100.0;

bool usesAssetScale(std::int32_t option) {
    return option == dtpTOVAPageItemDataHolder::kScalePercentFitFrame ||
           option == dtpTOVAPageItemDataHolder::kScalePercent;
}

bool sameRecords(const std::vector<dtpMountedItemRecord>& a, const std::vector<dtpMountedItemRecord>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}

}  // namespace

bool dtpTOVAPageItemDataHolder::operator==(const dtpTOVAPageItemDataHolder& other) const {
    return fContextID.compare(other.fContextID) == 0 && fWorkspaceID.compare(other.fWorkspaceID) == 0 &&
           fOverrideWorkspaceID.compare(other.fOverrideWorkspaceID) == 0 &&
           fMountContextID.compare(other.fMountContextID) == 0 && fObject == other.fObject &&
           fRefObject == other.fRefObject && fParentObject == other.fParentObject &&
           fAttribID.compareAttribID(other.fAttribID) == 0 && fCS == other.fCS && fCSF == other.fCSF &&
           fCSBO == other.fCSBO && fAssetSizeOption == other.fAssetSizeOption &&
           fGroupAlignment == other.fGroupAlignment && fFrameType == other.fFrameType &&
           fFrameOrder == other.fFrameOrder && fNoteState == other.fNoteState &&
           fAssetAlignment == other.fAssetAlignment && fSectionInstanceID == other.fSectionInstanceID &&
           fKeepWithNext == other.fKeepWithNext && fDeleteWhenEmpty == other.fDeleteWhenEmpty &&
           fFitHeight == other.fFitHeight && fMultipleAssetsAcross == other.fMultipleAssetsAcross &&
           fIL == other.fIL && fAlignBottom == other.fAlignBottom && fRightToLeft == other.fRightToLeft &&
           fAssetScale == other.fAssetScale && fAssetMaxScale == other.fAssetMaxScale &&
           fMaxDistance == other.fMaxDistance && fGap == other.fGap && fRefValue == other.fRefValue &&
           fMountVersion == other.fMountVersion && fNoteID == other.fNoteID && fFrameID == other.fFrameID &&
           fVersions == other.fVersions && sameRecords(fCellOrigins, other.fCellOrigins);
}

std::wstring dtpTOVAPageItemDataHolder::toString() const {
    if (fAttribID.fTermItem != 0)
        logSoftwareAssert(__FILE__, __LINE__, "toString",
                          "dtpTOVAPageItemDataHolder::toString() termproperty should be empty.");
    if (fAttribID.fValueMode != 0)
        logSoftwareAssert(__FILE__, __LINE__, "toString", "dtpTOVAPageItemDataHolder::toString() mode should be empty.");

    dtpXMLElement element;
    element.setName(L"TOVAPAGEDATA");
    element.setAttribute(L"C", fContextID.fID);
    element.setAttribute(L"W", fWorkspaceID.fID);
    element.setAttribute(L"OW", fOverrideWorkspaceID.fID);
    element.setObjectRefAttributes(L"O", L"OT", fObject);
    element.setAttribute(L"A", fAttribID.fID);
    element.setIntAttribute(L"Nth", fAttribID.fPriceNumber);
    element.setAttribute(L"DS", fAttribID.fSourceRef.fID);
    element.setAttribute(L"NF", fAttribID.fSourceRef.fNodeFilter);
    element.setAttribute(L"TFM", fAttribID.fTransformationID.fID);
    element.setIntAttribute(L"CS", static_cast<int>(fCS));
    element.setIntAttribute(L"CSF", static_cast<int>(fCSF));
    element.setIntAttribute(L"CSBO", static_cast<int>(fCSBO));
    element.setBoolAttribute(L"KWN", fKeepWithNext);
    element.setBoolAttribute(L"D", fDeleteWhenEmpty);
    element.setBoolAttribute(L"FH", fFitHeight);
    element.setIntAttribute(L"ASO", fAssetSizeOption);
    element.setDoubleAttribute(L"AS", fAssetScale);
    element.setDoubleAttribute(L"AMS", fAssetMaxScale);
    element.setBoolAttribute(L"MAA", fMultipleAssetsAcross);
    element.setIntAttribute(L"GA", fGroupAlignment);
    element.setObjectRefAttributes(L"RO", L"ROT", fRefObject);
    element.setAttribute(L"RV", fRefValue);
    element.setAttribute(L"MO", fMountVersion);
    element.setAttribute(L"MC", fMountContextID.fID);
    element.setIntAttribute(L"FT", fFrameType);
    element.setIntAttribute(L"FO", fFrameOrder);
    element.setIntAttribute(L"SR", fNoteState);
    element.setAttribute(L"NID", fNoteID);
    element.setDoubleAttribute(L"MAX", fMaxDistance);
    element.setDoubleAttribute(L"GAP", fGap);
    element.setLongAttribute(L"SID", fSectionInstanceID);
    element.setObjectRefAttributes(L"PO", L"POT", fParentObject);
    element.setAttribute(L"FID", fFrameID);
    element.setBoolAttribute(L"IL", fIL);
    element.setIntAttribute(L"IA", fAssetAlignment);
    element.setBoolAttribute(L"AMB", fAlignBottom);
    element.setBoolAttribute(L"RTL", fRightToLeft);

    if (fVersions.empty() && fCellOrigins.empty()) return element.toString(0);

    std::wstring text = element.toString(1);
    for (const std::wstring& version : fVersions) {
        dtpXMLElement child;
        child.setName(L"VERS");
        child.setAttribute(L"O", version);
        text += child.toString(0);
    }
    for (const dtpMountedItemRecord& origin : fCellOrigins) {
        dtpXMLElement child;
        child.setName(L"CELLREF");
        child.setIntAttribute(L"RT", origin.fKind);
        child.setObjectRefAttributes(L"O", L"OT", origin.fObjectRef);
        origin.fAttribID.toXML(child);
        child.setAttribute(L"CAT", origin.fCAT);
        child.setAttribute(L"CAO", origin.fCAO);
        text += child.toString(0);
    }
    text += element.toString(2);
    return text;
}

void dtpTOVAPageItemDataHolder::fromString(const std::wstring& text) {
    dtpXMLElement element;
    element.parseStartTag(text);

    element.readContextIDAttribute(L"C", fContextID);
    element.readIDAttribute(L"W", fWorkspaceID);
    element.readIDAttribute(L"OW", fOverrideWorkspaceID);
    element.getObjectRefAttributes(L"O", L"OT", fObject);
    fAttribID = element.attribIDFromAttributes(L"A", L"Nth", L"TFM", L"DS", L"NF");

    int cs = 0, csf = 0, csbo = 0;
    element.getIntAttribute(L"CS", cs);
    element.getIntAttribute(L"CSF", csf);
    element.getIntAttribute(L"CSBO", csbo);
    fCS = fCSF = fCSBO = 0;
    setCS(static_cast<unsigned>(cs));
    setCSF(static_cast<unsigned>(csf));
    setCSBO(static_cast<unsigned>(csbo));

    element.getBoolAttribute(L"KWN", fKeepWithNext);
    element.getBoolAttribute(L"D", fDeleteWhenEmpty);
    element.getBoolAttribute(L"FH", fFitHeight);
    element.getIntAttribute(L"ASO", fAssetSizeOption);
    element.getDoubleAttribute(L"AS", fAssetScale);
    element.getDoubleAttribute(L"AMS", fAssetMaxScale);
    element.getBoolAttribute(L"MAA", fMultipleAssetsAcross);
    element.getIntAttribute(L"GA", fGroupAlignment);
    element.getObjectRefAttributes(L"RO", L"ROT", fRefObject);
    element.getAttribute(L"RV", fRefValue);
    element.getAttribute(L"MO", fMountVersion);
    element.readContextIDAttribute(L"MC", fMountContextID);
    element.getIntAttribute(L"FT", fFrameType);
    element.getIntAttribute(L"FO", fFrameOrder);
    element.getIntAttribute(L"SR", fNoteState);
    element.getAttribute(L"NID", fNoteID);
    element.getDoubleAttribute(L"MAX", fMaxDistance);
    element.getDoubleAttribute(L"GAP", fGap);
    element.getLongAttribute(L"SID", fSectionInstanceID);
    element.getObjectRefAttributes(L"PO", L"POT", fParentObject);
    element.getAttribute(L"FID", fFrameID);
    element.getBoolAttribute(L"IL", fIL);
    element.getIntAttribute(L"IA", fAssetAlignment);
    element.getBoolAttribute(L"AMB", fAlignBottom);
    element.getBoolAttribute(L"RTL", fRightToLeft);

    fVersions.clear();
    fCellOrigins.clear();
    const auto start = element.fContentStart;
    const auto end = element.fContentEnd;
    if (start < 0 || end <= start || static_cast<std::size_t>(end) > text.size()) return;
    std::size_t pos = static_cast<std::size_t>(start);
    const std::size_t stop = static_cast<std::size_t>(end);
    while (pos < stop) {
        std::size_t open = text.find(L'<', pos);
        if (open == std::wstring::npos || open >= stop) break;
        std::size_t close = text.find(L"/>", open);
        if (close == std::wstring::npos || close + 2 > stop) break;
        dtpXMLElement child;
        child.parseStartTag(text.substr(open, close + 2 - open));
        if (child.fName == L"VERS") {
            const std::wstring& version = child.getAttributeRef(L"O");
            if (!version.empty()) fVersions.insert(version);
        } else if (child.fName == L"CELLREF") {
            int kind = 0;
            child.getIntAttribute(L"RT", kind);
            dtpTOVAObjectRef object;
            child.getObjectRefAttributes(L"O", L"OT", object);
            fCellOrigins.emplace_back(object, dtpAttribID(child), 0, 0, kind, child.getAttributeRef(L"CAT"),
                                      child.getAttributeRef(L"CAO"));
        }
        pos = close + 2;
    }
}

void dtpTOVAPageItemDataHolder::copyServerIDs(const dtpTOVAPageItemDataHolder& other) {
    fMountContextID = other.fMountContextID;
    fContextID = other.fContextID;
    fVersions = other.fVersions;
    fMountVersion = other.fMountVersion;
    fWorkspaceID = other.getWorkspaceID();
}

const dtpContextID& dtpTOVAPageItemDataHolder::getContextID() const {
    return fContextID.isEmpty() ? fMountContextID : fContextID;
}

dtpWorkspaceID dtpTOVAPageItemDataHolder::getWorkspaceID() const {
    if (!fOverrideWorkspaceID.isEmpty()) return fOverrideWorkspaceID;
    if (!fWorkspaceID.isEmpty()) return fWorkspaceID;
    return dtpMainWorkspace::get();
}

std::wstring dtpTOVAPageItemDataHolder::getVersionID() const {
    if (!fMountVersion.empty()) return fMountVersion;
    if (fVersions.size() == 1) return *fVersions.begin();
    return std::wstring();
}

bool dtpTOVAPageItemDataHolder::setMountVersion(const std::wstring& version, const dtpContextID& mountContext,
                                                const dtpWorkspaceID& workspace, const dtpContextID& context) {
    bool changed = fMountVersion != version;
    fMountVersion = version;
    changed = setMountContextID(mountContext) || changed;
    changed = setWorkspaceID(workspace) || changed;
    changed = setContextID(context) || changed;
    if (fVersions.count(version) != 0) return changed;
    fVersions = {version};
    return true;
}

bool dtpTOVAPageItemDataHolder::clearMountVersion() {
    bool hadAny = !fMountVersion.empty() || !fVersions.empty();
    fMountVersion.clear();
    fVersions.clear();
    return hadAny;
}

bool dtpTOVAPageItemDataHolder::isSplitTextFrameMode() const {
    return fCSF == 0 && fCSBO == 0 && !dtpLog::getInstance().getDynamicConfigValue("splitTextFrame").empty();
}

int dtpTOVAPageItemDataHolder::getEffectiveCSF() const {
    if (isSplitTextFrameMode()) return static_cast<int>(fCS);
    if (fCSF != 0) return static_cast<int>(fCSF);
    return fAttribID.fSourceRef.fID.empty() ? static_cast<int>(fCS) : 0;
}

int dtpTOVAPageItemDataHolder::getEffectiveCSBO() const {
    if (isSplitTextFrameMode()) return static_cast<int>(fCS);
    if (fCSBO != 0) return static_cast<int>(fCSBO);
    return fAttribID.fSourceRef.fID.empty() ? 0 : static_cast<int>(fCS);
}

void dtpTOVAPageItemDataHolder::setCSF(unsigned value) {
    fCSF = value < 3 ? value : 0;
    if (value == 2 && fCSBO == 0) fCSBO = 2;
    if (value == 1) fCSBO = 1;
}

void dtpTOVAPageItemDataHolder::setCSBO(unsigned value) {
    fCSBO = value < 3 ? value : 0;
    if (value == 2 && fCSF == 1) fCSF = 2;
    if (value != 1 && value != 2) fCSF = 0;
}

void dtpTOVAPageItemDataHolder::setAssetSize(std::int32_t option, const double* value) {
    fAssetSizeOption = option;
    if (!value) return;
    const bool inRange = *value >= kMinAssetScale && *value <= kMaxAssetScale;
    if (usesAssetScale(option))
        fAssetScale = inRange ? *value : kDefaultAssetScale;
    else
        fAssetMaxScale = inRange ? *value : 0.0;
}

double dtpTOVAPageItemDataHolder::getAssetSizeValue() const {
    if (usesAssetScale(fAssetSizeOption)) return fAssetScale < kMinAssetScale ? kDefaultAssetScale : fAssetScale;
    return fAssetMaxScale;
}
