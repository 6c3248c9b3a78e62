/*
 * Keeps a page item's record as TOVAPAGEDATA text and answers the effective values derived from
 * it. The writer appends attributes straight to a string in the order of one key table. fromString
 * first tries a single pass that accepts just that form, and hands anything else to the element
 * reader; both ways end in readAttributes, so the fields are filled by the same code. Cell origins
 * go through elements in both directions. The remaining methods resolve contexts, workspaces and
 * versions through their fallbacks, and keep CSF, CSBO and the asset scales within their permitted
 * combinations and ranges.
 */
#include "logic/data/dtpTOVAPageItemDataHolder.h"

#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpMainWorkspace.h"

#include <array>
#include <cassert>
#include <string_view>

namespace {

// Both bounds are inclusive. In setAssetSize a scale outside them becomes 100, while a maximum
// scale outside them becomes 0.
constexpr double kMinAssetScale = 5.0;
constexpr double kMaxAssetScale = 500.0;
constexpr double kDefaultAssetScale = 100.0;

// Options 5 and 9 keep their number in fAssetScale; for the other options it is in fAssetMaxScale.
bool usesAssetScale(std::int32_t option) {
    return option == dtpTOVAPageItemDataHolder::kScalePercentFitFrame ||
           option == dtpTOVAPageItemDataHolder::kScalePercent;
}

bool sameRecords(const std::vector<dtpMountedItemRecord>& a, const std::vector<dtpMountedItemRecord>& b) {
    // Must come first: the loop indexes b by a's size. Order counts as well, so the same records
    // in another sequence are unequal.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}

}  // namespace

bool dtpTOVAPageItemDataHolder::operator==(const dtpTOVAPageItemDataHolder& other) const {
    // fVersions is a set, so the order in which versions were added does not matter here, unlike
    // that of the cell origins.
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

namespace {

// The record's keys in the order an element writes them: ascending character
// codes. Writer and reader both walk this table, so the text stays the one an
// element gives and reads.
enum DataHolderKey : std::size_t {
    // Each name is the index of its text in kDataHolderKeys, so a new key goes into both lists at
    // the same place. The check below sees the texts only, not whether the names line up with
    // them.
    kA, kAMB, kAMS, kAS, kASO, kC, kCS, kCSBO, kCSF, kD, kDS, kFH, kFID, kFO, kFT, kGA, kGAP, kIA, kIL, kKWN,
    kMAA, kMAX, kMC, kMO, kNF, kNID, kNth, kO, kOT, kOW, kPO, kPOT, kRO, kROT, kRTL, kRV, kSID, kSR, kTFM, kW,
    kKeyCount
};

constexpr std::wstring_view kDataHolderKeys[kKeyCount] = {
    L"A",  L"AMB", L"AMS", L"AS",  L"ASO", L"C",   L"CS",  L"CSBO", L"CSF", L"D",  L"DS",  L"FH", L"FID", L"FO",
    L"FT", L"GA",  L"GAP", L"IA",  L"IL",  L"KWN", L"MAA", L"MAX",  L"MC",  L"MO", L"NF",  L"NID", L"Nth", L"O",
    L"OT", L"OW",  L"PO",  L"POT", L"RO",  L"ROT", L"RTL", L"RV",   L"SID", L"SR", L"TFM", L"W"};

constexpr bool keysAscend() {
    // Strictly ascending also rules out a key listed twice, and a text missing from the table,
    // which would leave an empty last entry. Capitals sort before small letters, so NID precedes
    // Nth, and a prefix precedes the longer key, so A precedes AMB.
    for (std::size_t i = 1; i < kKeyCount; ++i)
        if (!(kDataHolderKeys[i - 1] < kDataHolderKeys[i])) return false;
    return true;
}
static_assert(keysAscend(), "record keys must stand in the order an element writes them");

constexpr std::wstring_view kName = L"TOVAPAGEDATA";
// writeTo builds this same start from kName and single characters. If the two drift apart, written
// records no longer match in readPlainTag and take the slower element path.
constexpr std::wstring_view kPlainStart = L"<TOVAPAGEDATA ";
constexpr std::wstring_view kEnd = L"</TOVAPAGEDATA>";
constexpr std::wstring_view kVersionStart = L"<VERS O=\"";
constexpr std::wstring_view kVersionEnd = L"\" />";

// Appends attributes as an element's start tag holds them, leaving out what
// the element's setters remove (empty, 0, false). Keys must come in table order.
class TagWriter {
public:
    explicit TagWriter(std::wstring& out) : fOut(out) {}

    // The closing quote is followed by a space after each attribute, the last one included;
    // readPlainTag insists on it.
    void text(DataHolderKey key, std::wstring_view value) {
        if (value.empty()) return;
        open(key);
        dtpXMLElement::appendEscaped(fOut, value);
        fOut += L"\" ";
    }
    void flag(DataHolderKey key, bool value) {
        if (!value) return;
        open(key);
        fOut += L"1\" ";
    }
    template <class Number>
    void number(DataHolderKey key, Number value) {
        // Leaving out 0 makes a missing key mean 0, not the member's initial value: a record
        // without ASO has option 0, although a fresh record starts with option 4.
        if (value == 0) return;
        open(key);
        dtpXMLElement::appendNumber(fOut, value);
        fOut += L"\" ";
    }

private:
    void open(DataHolderKey key) {
        // After a key is written fNext is one past it, so a repeated key fails here as well as an
        // earlier one. Values left out do not get this far and are not checked.
        assert(fNext <= key && "record keys written out of order");
        fNext = key + 1;
        fOut += kDataHolderKeys[key];
        fOut += L"=\"";
    }

    std::wstring& fOut;
    std::size_t fNext = 0;
};

// As the views' own comparison orders them, inline: keys are a few
// characters, too short for a library call to pay.
int compareKey(std::wstring_view a, std::wstring_view b) {
    // When the common part is equal the shorter key comes first: CS against CSF compares two
    // characters and answers -1.
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The attribute values of a start tag by key; missing ones are empty.
using TagValues = std::array<std::wstring_view, kKeyCount>;

// Reads the start tag at the front of text when it has the form the writer
// gives: the keys known, once each and in order, values without entities.
// Answers the position after the tag's "/>" or ">", or npos for any other form.
std::size_t readPlainTag(std::wstring_view text, TagValues& values) {
    // The values are views into text, so text has to outlive them. On npos some of them may
    // already be filled and are not to be used.
    if (text.substr(0, kPlainStart.size()) != kPlainStart) return std::wstring_view::npos;
    std::size_t pos = kPlainStart.size();
    std::size_t next = 0;
    // At the top of each pass pos stands where a key would begin, so a slash or closing bracket
    // here ends the tag.
    while (pos < text.size() && text[pos] != L'/' && text[pos] != L'>') {
        const std::size_t equals = text.find(L'=', pos);
        if (equals == std::wstring_view::npos || equals + 1 >= text.size() || text[equals + 1] != L'"')
            return std::wstring_view::npos;
        const std::wstring_view key = text.substr(pos, equals - pos);
        // Starts at 1 so that a further key after W, when next is already 40 and the scan does not
        // run, is refused. The scan only moves forward: a second C meets CS, and an unknown B
        // meets C, both giving 1 and a refusal.
        int order = 1;
        while (next < kKeyCount && (order = compareKey(kDataHolderKeys[next], key)) < 0) ++next;
        if (order != 0) return std::wstring_view::npos;
        const std::size_t quote = text.find(L'"', equals + 2);
        if (quote == std::wstring_view::npos || quote + 1 >= text.size() || text[quote + 1] != L' ')
            return std::wstring_view::npos;
        // For O="12" and a space at position 0, equals is 1 and quote is 5, so the value starts at
        // 3 with length 2 and the next key begins at 7.
        const std::wstring_view value = text.substr(equals + 2, quote - equals - 2);
        // An escaped value would have to be decoded into new storage, which a view cannot provide,
        // so the element reader takes the text.
        if (dtpXMLElement::holdsEscaped(value)) return std::wstring_view::npos;
        values[next++] = value;
        pos = quote + 2;
    }
    // The space after the last quote has been checked, so pos is at most the length of text and
    // substr cannot throw.
    if (text.substr(pos, 2) == L"/>") return pos + 2;
    if (text.substr(pos, 1) == L">") return pos + 1;
    return std::wstring_view::npos;
}

// The version children after a start tag, through the end tag that closes the
// text; false for any other content.
bool readPlainVersions(std::wstring_view text, std::size_t pos, std::vector<std::wstring_view>& versions) {
    // Only children spelled exactly as the writer spells a non-empty version pass. A CELLREF, or a
    // VERS without O, ends the loop and fails the final comparison.
    while (text.substr(pos, kVersionStart.size()) == kVersionStart) {
        const std::size_t from = pos + kVersionStart.size();
        const std::size_t quote = text.find(L'"', from);
        if (quote == std::wstring_view::npos || text.substr(quote, kVersionEnd.size()) != kVersionEnd) return false;
        const std::wstring_view version = text.substr(from, quote - from);
        if (dtpXMLElement::holdsEscaped(version)) return false;
        versions.push_back(version);
        pos = quote + kVersionEnd.size();
    }
    // Nothing may follow the end tag, not even a line break.
    return text.substr(pos) == kEnd;
}

}  // namespace

std::wstring dtpTOVAPageItemDataHolder::toString() const {
    // Room for the usual record within the allocator's cached sizes (at most
    // 1,032 bytes); a longer one grows as any string does.
    std::wstring text;
    // With the terminator this makes 256 characters, or 1,024 bytes where a wide character takes
    // four.
    text.reserve(255);
    writeTo(text);
    return text;
}

void dtpTOVAPageItemDataHolder::writeTo(std::wstring& text) const {
    // Neither fTermItem nor fValueMode has a key in the table, so a value in them would be lost
    // between writing and reading. Each is reported before the text is built.
    if (fAttribID.fTermItem != 0)
        logSoftwareAssert(__FILE__, __LINE__, "toString",
                          "dtpTOVAPageItemDataHolder::toString() termproperty should be empty.");
    if (fAttribID.fValueMode != 0)
        logSoftwareAssert(__FILE__, __LINE__, "toString", "dtpTOVAPageItemDataHolder::toString() mode should be empty.");

    text.clear();
    text += L'<';
    text += kName;
    text += L' ';
    // The calls below follow the enum, not the order of the members; moving one trips the
    // assertion in open.
    TagWriter tag(text);
    tag.text(kA, fAttribID.fID);
    tag.flag(kAMB, fAlignBottom);
    tag.number(kAMS, fAssetMaxScale);
    tag.number(kAS, fAssetScale);
    tag.number(kASO, fAssetSizeOption);
    tag.text(kC, fContextID.fID);
    tag.number(kCS, static_cast<std::int32_t>(fCS));
    tag.number(kCSBO, static_cast<std::int32_t>(fCSBO));
    tag.number(kCSF, static_cast<std::int32_t>(fCSF));
    tag.flag(kD, fDeleteWhenEmpty);
    tag.text(kDS, fAttribID.fSourceRef.fID);
    tag.flag(kFH, fFitHeight);
    tag.text(kFID, fFrameID);
    tag.number(kFO, fFrameOrder);
    tag.number(kFT, fFrameType);
    tag.number(kGA, fGroupAlignment);
    tag.number(kGAP, fGap);
    tag.number(kIA, fAssetAlignment);
    tag.flag(kIL, fIL);
    tag.flag(kKWN, fKeepWithNext);
    tag.flag(kMAA, fMultipleAssetsAcross);
    tag.number(kMAX, fMaxDistance);
    tag.text(kMC, fMountContextID.fID);
    tag.text(kMO, fMountVersion);
    tag.text(kNF, fAttribID.fSourceRef.fNodeFilter);
    tag.text(kNID, fNoteID);
    tag.number(kNth, static_cast<std::int32_t>(fAttribID.fPriceNumber));
    tag.text(kO, fObject.fObjectID);
    tag.text(kOT, fObject.fObjectType);
    tag.text(kOW, fOverrideWorkspaceID.fID);
    tag.text(kPO, fParentObject.fObjectID);
    tag.text(kPOT, fParentObject.fObjectType);
    tag.text(kRO, fRefObject.fObjectID);
    tag.text(kROT, fRefObject.fObjectType);
    tag.flag(kRTL, fRightToLeft);
    tag.text(kRV, fRefValue);
    tag.number(kSID, fSectionInstanceID);
    tag.number(kSR, fNoteState);
    tag.text(kTFM, fAttribID.fTransformationID.fID);
    tag.text(kW, fWorkspaceID.fID);

    if (fVersions.empty() && fCellOrigins.empty()) {
        text += L"/>";
        return;
    }
    text += L'>';
    for (const std::wstring& version : fVersions) {
        // An empty entry gets a child without O. That form sends fromString to the element reader,
        // which drops the entry.
        if (version.empty()) {
            text += L"<VERS />";
            continue;
        }
        text += kVersionStart;
        dtpXMLElement::appendEscaped(text, version);
        text += kVersionEnd;
    }
    // Table cells only: their attribute identifiers write themselves to an element.
    for (const dtpMountedItemRecord& origin : fCellOrigins) {
        // Any cell origin makes the text one that only the element path of fromString can read.
        dtpXMLElement child;
        child.setName(L"CELLREF");
        child.setIntAttribute(L"RT", origin.fKind);
        child.setObjectRefAttributes(L"O", L"OT", origin.fObjectRef);
        origin.fAttribID.toXML(child);
        child.setAttribute(L"CAT", origin.fCAT);
        child.setAttribute(L"CAO", origin.fCAO);
        child.write(text, dtpXMLElement::kEmptyElement);
    }
    text += kEnd;
}

// Called by both paths of fromString. A missing key gives an empty view, and every attribute field
// is assigned, so nothing from an earlier record stays behind.
template <class Values>
void dtpTOVAPageItemDataHolder::readAttributes(const Values& value) {
    fContextID.fID = value(kC);
    fWorkspaceID.fID = value(kW);
    fOverrideWorkspaceID.fID = value(kOW);
    fObject.fObjectID = value(kO);
    fObject.fObjectType = value(kOT);
    fAttribID = dtpAttribID::fromTexts(value(kA), value(kNth), value(kTFM), value(kDS), value(kNF));

    fCS = fCSF = fCSBO = 0;
    // The setters take unsigned values, so a negative number turns into a huge one and is stored
    // as 0. CSBO comes last and has the final word: CSF 1 with CSBO 2 ends as 2 and 2, and a CSF
    // without CSBO ends as 0 and 0.
    setCS(static_cast<unsigned>(dtpXMLElement::intFromText(value(kCS))));
    setCSF(static_cast<unsigned>(dtpXMLElement::intFromText(value(kCSF))));
    setCSBO(static_cast<unsigned>(dtpXMLElement::intFromText(value(kCSBO))));

    fKeepWithNext = dtpXMLElement::boolFromText(value(kKWN));
    fDeleteWhenEmpty = dtpXMLElement::boolFromText(value(kD));
    fFitHeight = dtpXMLElement::boolFromText(value(kFH));
    fAssetSizeOption = dtpXMLElement::intFromText(value(kASO));
    fAssetScale = dtpXMLElement::doubleFromText(value(kAS));
    fAssetMaxScale = dtpXMLElement::doubleFromText(value(kAMS));
    fMultipleAssetsAcross = dtpXMLElement::boolFromText(value(kMAA));
    fGroupAlignment = dtpXMLElement::intFromText(value(kGA));
    fRefObject.fObjectID = value(kRO);
    fRefObject.fObjectType = value(kROT);
    fRefValue = value(kRV);
    fMountVersion = value(kMO);
    fMountContextID.fID = value(kMC);
    fFrameType = dtpXMLElement::intFromText(value(kFT));
    fFrameOrder = dtpXMLElement::intFromText(value(kFO));
    fNoteState = dtpXMLElement::intFromText(value(kSR));
    fNoteID = value(kNID);
    fMaxDistance = dtpXMLElement::doubleFromText(value(kMAX));
    fGap = dtpXMLElement::doubleFromText(value(kGAP));
    fSectionInstanceID = dtpXMLElement::longFromText(value(kSID));
    fParentObject.fObjectID = value(kPO);
    fParentObject.fObjectType = value(kPOT);
    fFrameID = value(kFID);
    fIL = dtpXMLElement::boolFromText(value(kIL));
    fAssetAlignment = dtpXMLElement::intFromText(value(kIA));
    fAlignBottom = dtpXMLElement::boolFromText(value(kAMB));
    fRightToLeft = dtpXMLElement::boolFromText(value(kRTL));
}

void dtpTOVAPageItemDataHolder::fromString(const std::wstring& text) {
    // The writer's own form in one pass; any other (entities, keys in another
    // order or unknown, other children, line breaks) through the element reader.
    TagValues values;
    const std::size_t tagEnd = readPlainTag(text, values);
    std::vector<std::wstring_view> versions;
    // The npos test has to come first, because the indexing relies on a valid position. A tag that
    // is not self-closed has a space before its bracket, so the character two back tells the forms
    // apart. A self-closed tag must also be the end of the text.
    const bool plain = tagEnd != std::wstring_view::npos &&
                       (text[tagEnd - 1] == L'>' && text[tagEnd - 2] == L'/'
                            ? tagEnd == text.size()
                            : readPlainVersions(text, tagEnd, versions));
    // The record is first touched here, so a refused text reaches the element reader with the
    // record still unchanged.
    if (plain) {
        readAttributes([&values](DataHolderKey key) { return values[key]; });
        fVersions.clear();
        fCellOrigins.clear();
        for (std::wstring_view version : versions)
            if (!version.empty()) fVersions.emplace(version);
        return;
    }

    dtpXMLElement element;
    element.parseStartTag(text);
    readAttributes([&element](DataHolderKey key) { return std::wstring_view(element.getAttributeRef(kDataHolderKeys[key])); });

    // Cleared before the early return, so a text without content leaves neither versions nor cell
    // origins behind.
    fVersions.clear();
    fCellOrigins.clear();
    const auto start = element.fContentStart;
    const auto end = element.fContentEnd;
    if (start < 0 || end <= start || static_cast<std::size_t>(end) > text.size()) return;
    std::size_t pos = static_cast<std::size_t>(start);
    const std::size_t stop = static_cast<std::size_t>(end);
    // Positions refer to the whole text rather than to a copy of the content, so both ends of a
    // child are held against stop.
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
            // The two zeros fill arguments for which writeTo stores nothing in a CELLREF.
            fCellOrigins.emplace_back(object, dtpAttribID(child), 0, 0, kind, child.getAttributeRef(L"CAT"),
                                      child.getAttributeRef(L"CAO"));
        }
        pos = close + 2;
    }
}

// The other's override, if set, arrives here as the plain workspace. This record's own override is
// left alone and still wins in getWorkspaceID.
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

bool dtpTOVAPageItemDataHolder::hasWorkspaceID(const dtpWorkspaceID& id) const {
    // The order must stay that of getWorkspaceID. The first ID that is set decides alone: with OW
    // 5 and W 7, asking for 7 answers false.
    if (!fOverrideWorkspaceID.isEmpty()) return fOverrideWorkspaceID.compare(id) == 0;
    if (!fWorkspaceID.isEmpty()) return fWorkspaceID.compare(id) == 0;
    return dtpMainWorkspace::get().compare(id) == 0;
}

const std::wstring& dtpTOVAPageItemDataHolder::getVersionID() const {
    // The result is a reference, so the empty answer needs a string that outlives the call.
    static const std::wstring kNone;
    if (!fMountVersion.empty()) return fMountVersion;
    // With two or more versions and no mount version there is no single answer, and the result is
    // empty.
    if (fVersions.size() == 1) return *fVersions.begin();
    return kNone;
}

bool dtpTOVAPageItemDataHolder::setMountVersion(const std::wstring& version, const dtpContextID& mountContext,
                                                const dtpWorkspaceID& workspace, const dtpContextID& context) {
    bool changed = fMountVersion != version;
    fMountVersion = version;
    // The setter stands left of the || in each of these lines so that it runs even when changed is
    // already true; the other way round, the ID would not be stored.
    changed = setMountContextID(mountContext) || changed;
    changed = setWorkspaceID(workspace) || changed;
    changed = setContextID(context) || changed;
    // A version already listed leaves the whole set as it is. From A and B, mounting B keeps both,
    // while mounting C leaves C alone and answers true.
    if (fVersions.count(version) != 0) return changed;
    fVersions = {version};
    return true;
}

// Only the version data goes; the context and workspace IDs set along with it stay.
bool dtpTOVAPageItemDataHolder::clearMountVersion() {
    bool hadAny = !fMountVersion.empty() || !fVersions.empty();
    fMountVersion.clear();
    fVersions.clear();
    return hadAny;
}

bool dtpTOVAPageItemDataHolder::isSplitTextFrameMode() const {
    // Any non-empty setting switches the mode on, even the text 0, but only while CSF and CSBO are
    // both 0.
    return fCSF == 0 && fCSBO == 0 && !dtpLog::getInstance().getDynamicConfigValue("splitTextFrame").empty();
}

// Together with getEffectiveCSBO this decides where a plain CS applies. With CS 2, the other two 0
// and no split mode, a record without a source reference gives CSF 2 and CSBO 0, and one with a
// source reference gives 0 and 2.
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
    // The two setters keep a rule: a CSF of 1 goes only with a CSBO of 1, and a CSF of 2 with a
    // CSBO of 1 or 2. Hence 1 overwrites any CSBO, while 2 only fills in a missing one. Values of
    // 3 and above count as 0.
    fCSF = value < 3 ? value : 0;
    if (value == 2 && fCSBO == 0) fCSBO = 2;
    if (value == 1) fCSBO = 1;
}

void dtpTOVAPageItemDataHolder::setCSBO(unsigned value) {
    fCSBO = value < 3 ? value : 0;
    // The same rule from the other side: a CSBO of 2 lifts a CSF of 1 to 2, and a CSBO of 0 or out
    // of range clears CSF.
    if (value == 2 && fCSF == 1) fCSF = 2;
    if (value != 1 && value != 2) fCSF = 0;
}

void dtpTOVAPageItemDataHolder::setAssetSize(std::int32_t option, const double* value) {
    fAssetSizeOption = option;
    // A null value changes the option only and leaves both stored numbers alone.
    if (!value) return;
    const bool inRange = *value >= kMinAssetScale && *value <= kMaxAssetScale;
    // Only the number belonging to the option is written. A value of 600 becomes 100 for option 9
    // but 0 for option 6, and 80 is stored as given for either.
    if (usesAssetScale(option))
        fAssetScale = inRange ? *value : kDefaultAssetScale;
    else
        fAssetMaxScale = inRange ? *value : 0.0;
}

double dtpTOVAPageItemDataHolder::getAssetSizeValue() const {
    // readAttributes does not check the range, so a scale read as 0 is still stored as 0 and is
    // answered here as 100. getAssetScale gives the stored number instead.
    if (usesAssetScale(fAssetSizeOption)) return fAssetScale < kMinAssetScale ? kDefaultAssetScale : fAssetScale;
    return fAssetMaxScale;
}
