/*
 * Runs one autopagination pass. Params parses the request and logs in to the server; the handler's
 * constructor then opens the template and the target document. perform() has prepareToPerform()
 * remove the items to be unmounted and find the point to go on from, mounts the requested
 * sections, works out the first page of the next run and saves. fPageIndex, fPlaceData and the
 * page and column counters carry the position from step to step. A mount can ask for a restart at
 * an earlier section through the remount variables of performMounts(). The reply tells how far
 * each mount got.
 */
#include "logic/placement/dtpAutoPlaceHandler2.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/model/dtpCachedDoc.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemHelper.h"
#include "logic/place/dtpDiagnosticInfo.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/placement/dtpAutoPlaceHandler2Support.h"
#include "logic/placement/dtpPlaceHandler.h"
#include "logic/server/dtpBase64.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/server/dtpVersionInterface.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemIterator.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <iomanip>
#include <sstream>
#include <utility>
#include <variant>

#include <unistd.h>

using namespace autopage;

namespace {

// Not owned; while it is null, justify() only logs an error.
dtpAutopageJustification* gJustification = nullptr;

// Taken from a reference with an empty ID, so the type name isn't repeated here, and built once.
const std::wstring& publicationSectionType() {
    static const std::wstring type = createPublicationSectionObjectRef(L"").fObjectType;
    return type;
}

// The base64 form of a password: an encoded attribute as it stands, else the
// plain attribute encoded.
std::string password(const dtpXMLElement& setup, const wchar_t* encodedName, const wchar_t* plainName) {
    const std::wstring& encoded = setup.getAttributeRef(encodedName);
    if (!encoded.empty())
        return dtpTOVAStringUtils::toUTF8(encoded);
    return base64Encode(dtpTOVAStringUtils::toUTF8(setup.getAttributeRef(plainName)));
}

// The attributes of the request that hold one plain member each. Reader and
// writer both walk these tables; the element writes attributes in key order,
// whatever the order here.
enum class ReadBy {
    kEvery,
    kObjectPosition,  // a mount that names its object
    kSectionRange,    // any other mount
    kNone,            // written for the log only
};

template <class Record>
struct Field {
    const wchar_t* key;
    // The pointer type held here picks the readValue() or writeValue() overload, so a member of a
    // further type needs a new alternative and both overloads.
    std::variant<std::wstring Record::*, std::int32_t Record::*, double Record::*, bool Record::*> member;
    ReadBy readBy = ReadBy::kEvery;
};

using Params = dtpAutoPlaceHandler2::Params;
using MountEntry = dtpAutoPlaceHandler2::MountEntry;

// A line added here is enough for a plain attribute to be read by the constructor and written by
// toRequestXML(). The reply of toXML() names its attributes by hand and doesn't follow this table.
constexpr Field<Params> kRequestFields[] = {
    {L"processInternalID", &Params::processInternalID},
    {L"actualDocID", &Params::actualDocID},
    {L"V", &Params::versionID},
    {L"firstPage", &Params::firstPage},
    // What the pass's own open found: a request never hands it on.
    {L"documentMissing", &Params::documentMissing, ReadBy::kNone},
    {L"flowFromPageTop", &Params::flowFromPageTop},
    {L"actionType", &Params::actionType},
    {L"actionStage", &Params::actionStage},
    {L"beforePageInternalID", &Params::beforePageInternalID},
    {L"reflowBoundaryPage", &Params::reflowBoundaryPage},
};

// "mountNth", "untilNth" and the mount object have rules of their own.
constexpr Field<MountEntry> kMountFields[] = {
    // The reader tells the mode from "mountObject".
    {L"mountMode", &MountEntry::mountMode, ReadBy::kNone},
    {L"sectionID", &MountEntry::sectionID},
    {L"pageNumber", &MountEntry::pageNumber, ReadBy::kObjectPosition},
    {L"mountX", &MountEntry::mountX, ReadBy::kObjectPosition},
    {L"mountY", &MountEntry::mountY, ReadBy::kObjectPosition},
    {L"balancingAlreadyOn", &MountEntry::balancingAlreadyOn, ReadBy::kSectionRange},
    {L"startNodeXCoord", &MountEntry::startNodeXCoord, ReadBy::kSectionRange},
    {L"startNodeYCoord", &MountEntry::startNodeYCoord, ReadBy::kSectionRange},
    {L"startNodeNewPage", &MountEntry::startNodeNewPage, ReadBy::kSectionRange},
    {L"balanceAfterPlace", &MountEntry::balanceAfterPlace, ReadBy::kSectionRange},
    {L"startNodeGap", &MountEntry::startNodeGap, ReadBy::kSectionRange},
    {L"specifyPlacePosition", &MountEntry::specifyPlacePosition, ReadBy::kSectionRange},
    {L"sectionTreeEnd", &MountEntry::sectionTreeEnd, ReadBy::kSectionRange},
};

void readValue(const dtpXMLElement& element, const wchar_t* key, std::wstring& value) {
    element.getAttribute(key, value);
}
void readValue(const dtpXMLElement& element, const wchar_t* key, std::int32_t& value) {
    element.getIntAttribute(key, value);
}
void readValue(const dtpXMLElement& element, const wchar_t* key, double& value) {
    element.getDoubleAttribute(key, value);
}
void readValue(const dtpXMLElement& element, const wchar_t* key, bool& value) {
    element.getBoolAttribute(key, value);
}

// As the typed setters write them: 0, false and empty are left out.
void writeValue(dtpXMLElement& element, const wchar_t* key, const std::wstring& value) {
    element.setAttribute(key, value);
}
void writeValue(dtpXMLElement& element, const wchar_t* key, std::int32_t value) {
    element.setIntAttribute(key, value);
}
void writeValue(dtpXMLElement& element, const wchar_t* key, double value) {
    element.setDoubleAttribute(key, value);
}
// A wide string literal passed as the value would end up here, because a pointer converts to bool
// before it converts to std::wstring; pass a std::wstring.
void writeValue(dtpXMLElement& element, const wchar_t* key, bool value) { element.setBoolAttribute(key, value); }

// Reads the fields that every reading takes and those of this one.
template <class Record, std::size_t N>
void readFields(const dtpXMLElement& element, const Field<Record> (&fields)[N], ReadBy reading, Record& record) {
    // For the request element the reading is kEvery, so only the fields marked so are taken. A
    // field marked kNone matches none of the readings in use and keeps its default.
    for (const Field<Record>& field : fields)
        if (field.readBy == ReadBy::kEvery || field.readBy == reading)
            std::visit([&](auto member) { readValue(element, field.key, record.*member); }, field.member);
}

template <class Record, std::size_t N>
void writeFields(dtpXMLElement& element, const Field<Record> (&fields)[N], const Record& record) {
    // The readBy mark isn't looked at: a mount is written with the fields of both readings,
    // including those the reader would skip.
    for (const Field<Record>& field : fields)
        std::visit([&](auto member) { writeValue(element, field.key, record.*member); }, field.member);
}

}  // namespace

namespace autopage {

// The stream keeps its default of six significant digits: 1234.5678 comes out as 1234.57. That
// suits a text to read, not a value to be parsed back.
std::wstring formatPoint(double x, double y) {
    std::wostringstream out;
    out << L"X: " << x << L" Y: " << y;
    return out.str();
}

// Returns the number of the first matching column counted from 1, and 0 for a point in none, so
// callers must test before using it as an index. The left edge has half a point of tolerance, the
// right edge is exclusive. With columns from 36 to 200 and from 212 to 376, 211.6 gives 2, while
// 200 and 205 give 0.
std::uint64_t columnNumberAt(const dtpPagePlaceData& page, double x) {
    for (std::size_t i = 0; i < page.fColumns.size(); ++i)
        if (page.fColumns[i].fLeft - 0.5 <= x && x < page.fColumns[i].fRight)
            return i + 1;
    return 0;
}

// Works on the raw text, before it is parsed, and copies what isn't a password value character by
// character. The name and the quotes stay, so the log still shows that a value was given:
// pass="abc" becomes pass="****".
std::wstring maskPasswords(const std::wstring& request) {
    static const wchar_t* const kNames[] = {L"pass", L"prPW", L"encPass", L"encPrPW"};
    std::wstring out;
    out.reserve(request.size());
    std::size_t i = 0;
    while (i < request.size()) {
        bool masked = false;
        // A name counts only right after white space, so a longer attribute name that merely ends
        // in one of these isn't matched in its middle.
        const bool atNameStart = i > 0 && (request[i - 1] == L' ' || request[i - 1] == L'\t' ||
                                           request[i - 1] == L'\n' || request[i - 1] == L'\r');
        if (atNameStart) {
            for (const wchar_t* name : kNames) {
                const std::size_t length = std::wcslen(name);
                if (request.compare(i, length, name) != 0)
                    continue;
                std::size_t j = i + length;
                while (j < request.size() && request[j] == L' ')
                    ++j;
                // Only blanks may stand between name and equals sign. This also drops a longer
                // name that merely begins with one of the four, as its next letter is no equals
                // sign.
                if (j >= request.size() || request[j] != L'=')
                    continue;
                ++j;
                while (j < request.size() && request[j] == L' ')
                    ++j;
                if (j >= request.size() || (request[j] != L'"' && request[j] != L'\''))
                    continue;
                // Looks for the same kind of quote that opened the value; the other kind may occur
                // inside it.
                const std::size_t close = request.find(request[j], j + 1);
                if (close == std::wstring::npos)
                    continue;
                // Copies from the name through the opening quote, then the mask and the closing
                // quote. For pass="abc" that is 6 characters of the text, and i moves on by 10,
                // past the closing quote, so the value itself is never copied.
                out.append(request, i, j + 1 - i).append(L"****").push_back(request[j]);
                i = close + 1;
                masked = true;
                break;
            }
        }
        if (!masked)
            out.push_back(request[i++]);
    }
    return out;
}

}  // namespace autopage

// The previous pointer is returned so that the caller can put it back; neither object is deleted
// here.
dtpAutopageJustification* dtpAutopageJustification::install(dtpAutopageJustification* justification) {
    dtpAutopageJustification* previous = gJustification;
    gJustification = justification;
    return previous;
}

dtpAutopageJustification* dtpAutopageJustification::installed() { return gJustification; }

// ---------------------------------------------------------------- request

dtpAutoPlaceHandler2::Params::Params(const std::wstring& requestText) {
    // The request carries the server passwords: they never reach the log.
    logMessageInCategory(DTP_POS, kLogDebug, kCategory, "params XML value %ls\n",
                         maskPasswords(requestText).c_str());
    dtpXMLElement root;
    root.parse(requestText);
    // Under another root name the members keep their defaults, and no login takes place.
    if (root.fName != getName())
        return;
    readFields(root, kRequestFields, ReadBy::kEvery, *this);
    // Page numbers start at 1; a 0 or a negative number in the request becomes 1.
    firstPage = std::max(firstPage, 1);

    // Tracks the order of the children: 0 before the setup, 1 after it, 2 once a mount was seen.
    // Only a first setup ahead of the mounts counts, and unmounts only between the two. In the
    // order unmount, setup, unmount, mount, unmount just the second unmount is taken. Mounts and
    // versions are accepted at any point.
    int state = 0;
    for (const dtpXMLElement& child : root.fChildren) {
        if (child.fName == L"VersionList") {
            const std::wstring& id = child.getAttributeRef(L"versionID");
            if (!id.empty())
                versionList.push_back(id);
        } else if (child.fName == L"setup") {
            if (state != 0)
                continue;
            state = 1;
            std::int32_t proxyPort = 0;
            child.getIntAttribute(L"prPN", proxyPort);
            // Reading a request logs in as a side effect. It has to happen here, since the
            // handler's constructor asks the server for versions as soon as it gets these
            // parameters.
            dtpDBInterface::instance().authenticate(child.getAttributeRef(L"dbIP"), child.getAttributeRef(L"user"),
                                                    password(child, L"encPass", L"pass"),
                                                    child.getAttributeRef(L"prIP"), proxyPort,
                                                    child.getAttributeRef(L"prUS"),
                                                    password(child, L"encPrPW", L"prPW"));
        } else if (child.fName == L"unmount") {
            if (state != 1)
                continue;
            // Objects are gathered per section in a set, so one named twice is held once; an empty
            // reference is dropped.
            const dtpTOVAObjectRef object = child.objectRefFromAttributes(L"object", L"objectType");
            if (!object.isEmpty())
                unmounts[child.getAttributeRef(L"sectionID")].insert(object);
        } else if (child.fName == L"mount") {
            state = 2;
            MountEntry entry;
            // The mere presence of the attribute decides, even with an empty value.
            const ReadBy reading =
                child.hasAttribute(L"mountObject") ? ReadBy::kObjectPosition : ReadBy::kSectionRange;
            readFields(child, kMountFields, reading, entry);
            if (reading == ReadBy::kObjectPosition) {
                // An object position has its number default to 0, unlike a section range, where an
                // absent number stays -1.
                entry.mountMode = 1;
                entry.mountNth = 0;
                child.getIntAttribute(L"mountNth", entry.mountNth);
                entry.mountObject = child.objectRefFromAttributes(L"mountObject", L"mountObjectType");
            } else {
                // Absent numbers keep -1: the whole section from its first item.
                if (child.hasAttribute(L"mountNth"))
                    child.getIntAttribute(L"mountNth", entry.mountNth);
                if (child.hasAttribute(L"untilNth"))
                    child.getIntAttribute(L"untilNth", entry.untilNth);
            }
            // The order of the request is kept; performMounts() works through it and moves
            // mountNth on in these entries.
            mounts.push_back(entry);
        }
    }
}

// The flag tells whether the name is known here, so a known value that is empty still comes back
// with true.
std::pair<bool, std::wstring> dtpAutoPlaceHandler2::Params::lookup(const std::wstring& name) const {
    if (name == L"actionType")
        return {true, actionType};
    if (name == L"actionStage")
        return {true, actionStage};
    return {false, std::wstring()};
}

// Builds the reply: the same element name as the request, but only the progress values. The
// document is passed in, because a save may have produced one other than actualDocID. The tags are
// written as separate pieces of text so that the log messages, which arrive as finished XML, can
// go in between.
std::wstring dtpAutoPlaceHandler2::Params::toXML(const std::wstring& document) const {
    dtpXMLElement root(getName());
    const auto text = [&root](const wchar_t* name, const std::wstring& value) {
        if (!value.empty())
            root.setAttribute(name, value);
    };
    const auto number = [](dtpXMLElement& element, const wchar_t* name, std::int32_t value) {
        if (value != 0)
            element.setIntAttribute(name, value);
    };
    text(L"processInternalID", processInternalID);
    text(L"actualDocID", document);
    text(L"V", versionID);
    number(root, L"firstPage", firstPage);
    number(root, L"reflowBoundaryPage", reflowBoundaryPage);
    std::wstring reply;
    root.write(reply, dtpXMLElement::kStartTag);
    reply += L'\n';
    for (const MountEntry& entry : mounts) {
        dtpXMLElement mount(L"mount");
        if (!entry.sectionID.empty())
            mount.setAttribute(L"sectionID", entry.sectionID);
        // The helper leaves out 0 as well. For a section range that makes no difference, since
        // handleSectionRangeMount() starts at the first item for both 0 and -1.
        if (entry.mountNth != -1)
            number(mount, L"mountNth", entry.mountNth);
        if (entry.untilNth != -1)
            number(mount, L"untilNth", entry.untilNth);
        reply += L'\t';
        mount.write(reply, dtpXMLElement::kEmptyElement);
        reply += L'\n';
    }
    reply += dtpLog::getInstance().getCollectedMessagesXML(true);
    root.write(reply, dtpXMLElement::kEndTag);
    reply += L'\n';
    return reply;
}

// Writes the members back as a request element. The setup's login data can't show up in it, as the
// reader passes them straight on to the server interface.
std::wstring dtpAutoPlaceHandler2::Params::toRequestXML() const {
    dtpXMLElement root(getName());
    writeFields(root, kRequestFields, *this);
    for (const std::wstring& id : versionList) {
        dtpXMLElement child(L"VersionList");
        child.setAttribute(L"versionID", id);
        root.addChild(child);
    }
    for (const auto& [section, objects] : unmounts)
        for (const dtpTOVAObjectRef& object : objects) {
            dtpXMLElement child(L"unmount");
            child.setAttribute(L"sectionID", section);
            child.setObjectRefAttributes(L"object", L"objectType", object);
            root.addChild(child);
        }
    for (const MountEntry& entry : mounts) {
        dtpXMLElement mount(L"mount");
        writeFields(mount, kMountFields, entry);
        // -1 is the reader's "absent"; 0 is a position of its own.
        if (entry.mountNth != -1)
            mount.setAttribute(L"mountNth", std::to_wstring(entry.mountNth));
        if (entry.untilNth != -1)
            mount.setAttribute(L"untilNth", std::to_wstring(entry.untilNth));
        mount.setObjectRefAttributes(L"mountObject", L"mountObjectType", entry.mountObject);
        root.addChild(mount);
    }
    return root.toString(dtpXMLElement::kWholeTree);
}

std::wstring dtpAutoPlaceHandler2::Params::getName() { return L"autopage2"; }

// ---------------------------------------------------------------- sections

dtpAutoPlaceHandler2::SectionData::SectionData(const dtpVersionDetail& version, const dtpTOVAObjectRef& reference,
                                               std::int32_t mode)
    : firstSection(false) {
    // Loads the items to mount. Mode 2 takes the children of the referenced object, another mode
    // the autopage objects of a section. firstSection turning false marks that a mount has begun,
    // which lookup() and the page clean-up in perform() test.
    dtpObjectDetailRequest request(version.fWorkspaceID, version.fContextID, reference, dtpContextID(),
                                   version.fVersionID, L"");
    // The object's own children are its items: only a selector brings them.
    if (mode == 2)
        request.getDefaultSelector();
    dtpObjectDetail detail = dtpObjectRetrievalInterface::instance().getSingleObjectDetail(request, 1);
    if (!dtpDBInterface::isStatusOK(detail)) {
        alertError(DTP_POS, "Section info status %ls\n", detail.fStatus.c_str());
        // After a failed request the item list stays empty, so a section range simply mounts
        // nothing and the run goes on with the next entry.
        return;
    }
    sectionName = detail.fName;
    if (mode == 2) {
        // The children of all keys are joined into one list. The section member stays empty in
        // this mode, and lookup() then works with an empty reference.
        for (const auto& [key, children] : detail.fRefObjects)
            for (const dtpObjectDetail& child : children)
                items.push_back(child.fObjectRef);
        return;
    }
    section = reference;
    // A section lists every product it paginates: its list is taken, not copied.
    items = std::move(detail.fAutoPageObjects);
    if (items.empty())
        logMessageInCategory(DTP_POS, kLogDebug, kCategory, "No autopage items in section %ls\n",
                             reference.fObjectID.c_str());
}

// ---------------------------------------------------------------- handler

dtpAutoPlaceHandler2::dtpAutoPlaceHandler2(const Params& params, bool placeIntoDocument, dtpDocument* target,
                                           std::int32_t pageIndex)
    : fParams(params), fPlaceIntoDocument(placeIntoDocument), fPageIndex(pageIndex) {
    // Sets up everything perform() needs. A template that couldn't be opened isn't reported here;
    // perform() checks for it before it does any work.
    dtpVersionInterface& versions = dtpVersionInterface::instance();
    fTemplateVersion = versions.getVersionDetail(fParams.versionID);
    fPubTemplate = dtpCachedDoc::openPublicationTemplateFromVersion(fTemplateVersion.fContextID,
                                                                    createVersionObjectRef(fParams.versionID));
    fPagePlaceData.clear();
    fColumnLocationStore = std::make_unique<ItemColumnLocation>();
    fColumnLocation = fColumnLocationStore.get();
    // The flag makes the destructor end the suppression again; the two calls belong together.
    dtpCachedDoc::setSuppress(fParams.processInternalID);
    fSuppress = true;
    fPublicationType = createPublicationObjectRef(L"").fObjectType;
    fVersionType = createVersionObjectRef(L"").fObjectType;
    fPublicationSectionType = publicationSectionType();
    fCurrentSectionData.minPages = 2;

    for (const std::wstring& id : fParams.versionList) {
        fVersions.push_back(versions.getVersionDetail(id));
        fPlaceData.addVersionID(id);
    }
    // Without a version list the template's own version is the one to paginate.
    if (fParams.versionList.empty()) {
        fVersions.push_back(fTemplateVersion);
        fPlaceData.setVersion(fTemplateVersion);
    }
    // The set stays empty when the template or its helper is absent, and the mappings are then
    // built without layers.
    std::set<std::wstring> layers;
    if (fPubTemplate && fPubTemplate->getDocumentHelper())
        layers = fPubTemplate->getDocumentHelper()->getLayers(false);
    fVersionMappings = buildVersionMappingSets(fVersions, layers);

    // An empty document stands by as the target, so fTargetDoc is never null from here on, whether
    // or not the actual document can be opened.
    fDestDoc = std::make_unique<dtpDocument>();
    fTargetDoc = target ? target : fDestDoc.get();
    if (!fPlaceIntoDocument && !fParams.actualDocID.empty()) {
        // The flag tells what this run's open found. One handed on from an
        // earlier run that could not open its document would have the
        // document this run opens saved as yet another new one.
        fParams.documentMissing = false;
        fActualDoc = dtpCachedDoc::open(fTemplateVersion.fContextID, createAssetObjectRef(fParams.actualDocID, 1), 0);
        if (fActualDoc && fActualDoc->getDocumentHelper()) {
            // Replacing fDestDoc destroys the empty document that fTargetDoc may point at, so the
            // pointer has to be set again before its next use.
            fDestDoc = std::make_unique<dtpDocument>(*fActualDoc);
            fTargetDoc = fDestDoc.get();
            // Saved under a temporary name before the run changes anything in it.
            if (fDestDoc->getDocumentHelper())
                fDestDoc->getDocumentHelper()->saveDocumentAs(temporaryDocumentName(), true);
        } else {
            // Not the end of the run: it goes on in the target chosen above, and the flag records
            // that the requested document wasn't found.
            alertError(DTP_POS, "Actual document not found");
            fParams.documentMissing = true;
        }
    }
    // The column location starts from the first mount; its -1 for "from the first item" becomes 0.
    const MountEntry* first = fParams.mounts.empty() ? nullptr : &fParams.mounts.front();
    *fColumnLocation = ItemColumnLocation(fTargetDoc->getDocumentHelper(), first ? first->sectionID : L"",
                                          first ? std::max(first->mountNth, 0) : 0);

    const dtpTOVAAppDataHolder& appData = getTOVAAppDataHolder();
    // Placing into a given document always snaps to columns, whatever the application's setting
    // says.
    fPlaceData.setPlaceOptions(appData.fSnapToColumn || fPlaceIntoDocument, appData.fPlaceInGalley,
                               appData.fUseFreeSpace, appData.fMultiPlaceGap);

    // Registered last, when the members are set. The events keep the addresses of fParams and of
    // this object, so the handler must stay where it is until the destructor has taken both out.
    dtpTOVALogicEvent& events = dtpTOVALogicEvent::instance();
    observe(&events);
    events.addValueHandler(&fParams);
    events.addValueHandler(this);
}

// Takes the handlers out while the members still exist; otherwise the shared event object would be
// left with pointers into a destroyed handler.
dtpAutoPlaceHandler2::~dtpAutoPlaceHandler2() {
    dtpTOVALogicEvent& events = dtpTOVALogicEvent::instance();
    events.removeValueHandler(this);
    events.removeValueHandler(&fParams);
    stopObserving(&events);
    if (fSuppress)
        dtpCachedDoc::endSuppress();
}

std::wstring dtpAutoPlaceHandler2::temporaryDocumentName() {
    // One name per run and process: a user's file or another run's is never
    // taken over.
    static std::uint64_t counter = 0;
    // The second run of process 4711 asks for the base name AutoPageTemp-4711-2.
    return unusedFileName(L"AutoPageTemp-" + std::to_wstring(static_cast<long>(getpid())) + L"-" +
                              std::to_wstring(++counter),
                          L".indd");
}

// Answers for the parent section, which is the one being mounted, and for the topmost section
// above it. Until a first section is loaded there is nothing to answer with, so the name counts as
// unknown.
std::pair<bool, std::wstring> dtpAutoPlaceHandler2::lookup(const std::wstring& name) {
    static const std::wstring kParentType = L"parentSectionObjectType", kParentID = L"parentSectionObjectID",
                              kTopType = L"topSectionObjectType", kTopID = L"topSectionObjectID";
    if (fCurrentSectionData.firstSection)
        return {false, std::wstring()};
    const dtpTOVAObjectRef& section = fCurrentSectionData.section;
    if (name == kParentType)
        return {true, section.fObjectType};
    if (name == kParentID)
        return {true, section.fObjectID};
    // Other names leave here, ahead of topSection(), which may have to ask the server.
    if (name != kTopType && name != kTopID)
        return {false, std::wstring()};
    const dtpTOVAObjectRef top = topSection(section);
    return {true, name == kTopType ? top.fObjectType : top.fObjectID};
}

// Finds the outermost section around the given one and remembers the answer for the rest of the
// run, because it may be asked for again with each lookup.
dtpTOVAObjectRef dtpAutoPlaceHandler2::topSection(const dtpTOVAObjectRef& section) {
    const auto cached = fTopSections.find(section);
    if (cached != fTopSections.end())
        return cached->second;
    dtpObjectDetailRequest request(dtpDBInterface::getDefaultWorkspaceID(), fTemplateVersion.fContextID, section,
                                   dtpContextID(), fTemplateVersion.fVersionID, L"");
    const auto paths = dtpObjectRetrievalInterface::instance().getPathsToObject(request);
    // With no path the section counts as its own top. That isn't cached, so the next call asks the
    // server again.
    if (paths.empty() || paths.front().empty())
        return section;
    // Walking from the object towards the root, the last of the run of sections.
    const std::vector<dtpObjectDetail>& path = paths.front();
    std::vector<dtpTOVAObjectRef> run;
    // For a path of publication, section A, section B the run becomes B, A and stops at the
    // publication; the top is A.
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        if (it->fObjectRef.fObjectType != fPublicationSectionType)
            break;
        run.push_back(it->fObjectRef);
    }
    if (run.empty())
        return section;
    // Every section met on the way has the same top, so one request answers for all of them.
    for (const dtpTOVAObjectRef& member : run)
        fTopSections[member] = run.back();
    // Entered as well, whether or not the path listed the section itself.
    fTopSections[section] = run.back();
    return run.back();
}

// ---------------------------------------------------------------- the run

std::wstring dtpAutoPlaceHandler2::perform() {
    // The order matters: find the starting point, mount, justify, clean up pages, compute the next
    // first page, tell the observers, and only then save and close.
    logMessageInCategory(DTP_POS, kLogFinest, kTrace, "dtpAutoPlaceHandler2::perform()");
    dtpDiagnosticInfo diagnostic(L"Auto Place2");
    // Leaves before any page is touched; the caller still gets a reply element, with the log
    // messages in it.
    if (!fPubTemplate) {
        logMessage(DTP_POS, kLogError, "Problem locating Publication Template for autopage");
        return fParams.toXML();
    }
    // Stays 0, meaning no justification, unless a mount sets it through the reference.
    std::int32_t justifyMode = 0;
    if (fPlaceIntoDocument) {
        dtpPageInfo info;
        dtpDocumentHelper* helper = fTargetDoc->getDocumentHelper();
        // A failure is only logged; the mounts then run with the page number held so far.
        if (!helper || !helper->getPageInfo(info, fPageIndex))
            logMessage(DTP_POS, kLogError, "Problem with getting location of mount page");
        else
            fPageNumber = info.fPageNumber;
    } else {
        // Only a run over its own document looks for a point to go on from; otherwise the caller's
        // page index is the start.
        prepareToPerform(fParams.flowFromPageTop);
    }
    performMounts(justifyMode);

    dtpDocumentHelper* helper = fTargetDoc->getDocumentHelper();
    if (!helper) {
        logMessage(DTP_POS, kLogError, "Dest document is invalid after autopage\n");
        return fParams.toXML();
    }
    std::int32_t pageCount = helper->getNumPages();
    // The index may lie one past the last page, as prepareToPerform() sets it for a page still to
    // be made: index 4 in a document of 4 pages becomes 3.
    const std::int32_t startPage = std::min(fPageIndex, pageCount - 1);
    if (!fPageSections.empty() && static_cast<std::int32_t>(fPageSections.size()) <= pageCount && justifyMode != 0)
        justify(startPage, justifyMode);

    if (!fPlaceIntoDocument) {
        // Trailing pages are cleaned up and a part end is searched only in a plain run, not when
        // pages follow that belong to a reflow or to applied changes.
        if (fParams.beforePageInternalID.empty() && fParams.actionType != L"ApplyChangesCommand" &&
            fParams.reflowBoundaryPage == 0) {
            // The count has to be taken over, since the part ends below are measured against it.
            if (!fCurrentSectionData.firstSection && !fEndSideAdded)
                pageCount = deleteTrailingEmptyPages(fCurrentSectionData.minPages, helper);
            // g is the number of pages up to the last continued item, h the nearest part end
            // before it. With 10 pages, an end at 4, a last index of 6 and a minimum of 2 pages, g
            // is 7 and h is 4; the part has 3 pages and 7 becomes an end. With a last index of 4
            // it would have 1 page and be entered only if fStop is set.
            const std::int32_t last = fMountRecord.lastPageOfContinuedItem(fPageIndex);
            if (last < pageCount - 1) {
                const std::int64_t g = last + 1;
                std::int64_t h = 0;
                for (std::int64_t end : fEndPages)
                    if (end < g)
                        h = std::max(h, end);
                if ((g - h >= fCurrentSectionData.minPages || fStop) && !fMountRecord.holdsItemsAfter(last) &&
                    std::find(fEndPages.begin(), fEndPages.end(), g) == fEndPages.end())
                    fEndPages.push_back(g);
            }
        }
        std::int64_t f = 0;
        // The ends count pages from 1. With 8 pages, a last end of 7 is near enough to the
        // document's end and is used as it is; a last end of 5 isn't, and 8 is added and used.
        if (!fEndPages.empty() && fEndPages.back() >= pageCount - 1) {
            f = fEndPages.back();
        } else {
            if (std::find(fEndPages.begin(), fEndPages.end(), pageCount) == fEndPages.end())
                fEndPages.push_back(pageCount);
            f = fEndPages.back();
        }
        // The clean-up above may have taken an empty page that the part's end
        // still counts (the start page of a run going on in its document, left
        // by its first item): the next part starts after the last page kept,
        // not after a page that is gone, or a page number would be skipped.
        if (pageCount > 0)
            f = std::min<std::int64_t>(f, pageCount);
        // f counts from 1 and the helper takes an index, hence the 1 taken off. If the eighth page
        // bears the number 12, the next run starts at 13.
        fParams.firstPage = helper->getPageNumber(static_cast<std::int32_t>(f - 1)) + 1;
    }

    // The observers get the document while it is still open and not yet saved.
    dtpTOVALogicEvent::instance().fireAfterAutopage(fTargetDoc, startPage);
    if (!fPlaceIntoDocument) {
        // Closing comes after the save. A document the caller passed in to be placed into is
        // neither saved nor closed here.
        handleSaveDocToDB();
        const bool keep = !dtpLog::getInstance().getDynamicConfigValue("dtpAutopage:writeback").empty();
        fTargetDoc->closeDocument(!keep && !fKeepDestinationFile);
    }
    // Names the document the save wrote, if there is one, else the one the request named.
    return fParams.toXML(fWrittenDocID.empty() ? fParams.actualDocID : fWrittenDocID);
}

// Walks the document once, collecting the items to unmount and recording kept ones, then deletes
// the collected items and sets page, position and counters for the first mount. Without a helper,
// an iterator or page information it gives up early, and the run goes on with the values it has.
void dtpAutoPlaceHandler2::prepareToPerform(bool flowFromPageTop) {
    dtpDocumentHelper* helper = fTargetDoc->getDocumentHelper();
    if (!helper)
        return;
    // The record needs its pages before the walk below enters items on them.
    if (!fParams.actualDocID.empty())
        fMountRecord.makePages(helper->getNumPages());

    static const dtpPageItemIteratorOptions options = getDefaultIteratorOptions();
    auto iterator = createDocumentItemIterator(options, *fTargetDoc);
    if (!iterator) {
        logMessage(DTP_POS, kLogError, "Problem with iterator creation.\n");
        return;
    }
    std::set<std::int32_t> unmountPages;
    std::set<std::wstring> versionIDs;
    bool reflowKnown = false;
    double reflowX = 0.0, reflowY = 0.0;
    std::int32_t reflowPage = -1;
    std::int32_t earliestPage = -1;
    double earliestTop = 0.0, earliestBottom = 0.0, earliestLeft = 0.0;
    // Deletion waits until the walk is over and the iterator is gone, so the document doesn't
    // change under it.
    std::vector<std::unique_ptr<dtpPageItem>> doomed;
    while (iterator->next()) {
        std::unique_ptr<dtpPageItem> item = iterator->getPageItem();
        if (!item || !item->getPageItemHelper())
            continue;
        const dtpPlacedPosition key = item->getPageItemHelper()->getPlaceDataHolder();
        const auto section = fParams.unmounts.find(key.fSectionID);
        // Both must match: the same object placed for another section stays.
        if (section != fParams.unmounts.end() && section->second.count(key.fObject)) {
            const std::int32_t page = item->getPageItemHelper()->getPageIndex();
            // Told once for each page, on its first item to go, while all the items are still in
            // place.
            if (unmountPages.insert(page).second)
                dtpTOVALogicEvent::instance().fireBeforeUnmount(fTargetDoc, page);
            std::int32_t itemPage = -1;
            double top = 0.0, left = 0.0, bottom = 0.0;
            // Keeps the removed item that comes first in reading order: by page, then by left
            // edge, then by top. On one page an item at left 36, top 400 wins over one at left
            // 200, top 50, because the left column is filled first.
            if (fColumnLocation->calcColumnLocation(item.get(), itemPage, top, left, bottom) &&
                (!reflowKnown || itemPage < reflowPage ||
                 (itemPage == reflowPage && (left < reflowX || (left == reflowX && top < reflowY))))) {
                reflowKnown = true;
                reflowPage = itemPage;
                reflowX = left;
                reflowY = top;
                fColumnLocation->fReflowFound = true;
            }
            // The versions of the removed items are gathered so that what replaces them is mounted
            // for the same versions.
            for (const std::wstring& id : item->getTOVAPageItemData().fVersions)
                versionIDs.insert(id);
            doomed.push_back(std::move(item));
            continue;
        }
        // Kept items are looked at only until a removed one has given the reflow point; later ones
        // don't go into the mount record.
        if (!reflowKnown) {
            std::int32_t itemPage = -1;
            double top = 0.0, left = 0.0, bottom = 0.0;
            // On the earliest page this picks the item that starts lowest, and of two with the
            // same top the one that reaches further down. Tops of 100 and 300 with bottoms of 500
            // and 350 give the second item, and the run would go on at 350.
            if (fColumnLocation->calcColumnLocation(item.get(), itemPage, top, left, bottom) &&
                (earliestPage < 0 || itemPage < earliestPage ||
                 (itemPage == earliestPage &&
                  (top > earliestTop || (top == earliestTop && bottom > earliestBottom))))) {
                earliestPage = itemPage;
                earliestTop = top;
                earliestBottom = bottom;
                earliestLeft = left;
            }
            fMountRecord.recordItem(item.get(), fPlaceData.fBalancing, helper->getNumPages());
        }
    }
    iterator.reset();
    for (auto& item : doomed) {
        // The record has to drop the item while it still exists, because it is handed the item
        // itself.
        fMountRecord.rollbackItem(item.get());
        item->destroy();
    }

    // A run that goes on in the document an earlier run wrote starts where
    // that run's reply put the next page: at the top of a page after the
    // document's last one. Started below the earliest page's items, its
    // first item would be asked for on a page, and at a place, that it never
    // takes, and the server's mount rules read both.
    const std::int32_t pageCount = helper->getNumPages();
    if (!reflowKnown && earliestPage >= 0 && pageCount > 0 &&
        fParams.firstPage == helper->getPageNumber(pageCount - 1) + 1) {
        // One past the last index: in a document of 6 pages the start is index 6, a page that
        // doesn't exist yet, which fStartPagePending notes. The counters start at 0, as nothing
        // stands on that page.
        fPageIndex = pageCount;
        fPageNumber = fParams.firstPage;
        fNthOnPage = 0;
        fColumn = 0;
        fNthInColumn = 0;
        fStartPagePending = true;
    } else {
        // The point is kept within the columns of the page it lies on: the
        // earliest removed item's page when there is one.
        const std::int32_t page = reflowKnown && !flowFromPageTop                          ? reflowPage
                                  : earliestPage >= 0 && !reflowKnown && !flowFromPageTop ? earliestPage
                                                                                          : fPageIndex;
        dtpPageInfo info;
        if (!helper->getPageInfo(info, page)) {
            logMessage(DTP_POS, kLogError, "Problem with getting location of mount page");
            return;
        }
        fPageNumber = info.fPageNumber;
        dtpPagePlaceData columns;
        helper->getColumnData(columns, page, false, {});
        // On a page without columns the margin area serves as its only column.
        const double firstLeft = columns.fColumns.empty() ? info.fMarginArea.fLeft : columns.fColumns.front().fLeft;
        const double firstTop = columns.fColumns.empty() ? info.fMarginArea.fTop : columns.fColumns.front().fTop;
        const double firstBottom =
            columns.fColumns.empty() ? info.fMarginArea.fBottom : columns.fColumns.front().fBottom;
        const double lastRight = columns.fColumns.empty() ? info.fMarginArea.fRight : columns.fColumns.back().fRight;
        double x = firstLeft, y = firstTop;
        if (reflowKnown && !flowFromPageTop) {
            fTargetDoc->tidyTags();
            fPageIndex = reflowPage;
            // A point outside the columns falls back to the first column's edge: with columns
            // spanning 36 to 376, a left of 400 becomes 36. Each coordinate is tested on its own,
            // so a good one is kept.
            x = reflowX < firstLeft || reflowX > lastRight ? firstLeft : reflowX;
            y = reflowY < firstTop || reflowY > firstBottom ? firstTop : reflowY;
        } else if (earliestPage >= 0 && !flowFromPageTop) {
            fPageIndex = earliestPage;
            x = earliestLeft;
            y = earliestBottom;
        }
        fPlaceData.setPlacePosition(x, y);
        std::int32_t nthOnPage = 0, nthInColumn = 0;
        // The counters are taken from the record for the chosen point, so they agree with the
        // items left above it.
        fMountRecord.positionCounters(fPageIndex, x, y, nthOnPage, nthInColumn);
        fNthOnPage = nthOnPage;
        fNthInColumn = nthInColumn;
        // Turns the column number into an index from 0: the second column gives 1, and a point in
        // no column is treated as lying in the first.
        fColumn = columnNumberAt(columns, x) > 0 ? static_cast<std::int64_t>(columnNumberAt(columns, x)) - 1 : 0;
    }
    // Takes the place of the versions the constructor set; when no removed item carried a version,
    // those stay.
    if (!versionIDs.empty()) {
        fVersions.clear();
        fPlaceData.fVersionIDs.clear();
        for (const std::wstring& id : versionIDs) {
            fVersions.push_back(dtpVersionInterface::instance().getVersionDetail(id));
            fPlaceData.addVersionID(id);
        }
    }
}

// An end counts pages from 1 and the index from 0, so an end at 4 lets indexes 0 to 3 be filled
// and stops at 4. The first end in the list decides.
bool dtpAutoPlaceHandler2::stopped() const {
    return (!fEndPages.empty() && fPageIndex >= fEndPages.front()) || fStop;
}

void dtpAutoPlaceHandler2::performMounts(std::int32_t& justifyMode) {
    fStop = false;
    fEndSideAdded = false;
    // These outlive the single mount: one entry fills them to ask for a restart, and the entry
    // jumped to reads them.
    std::wstring remountSection, remountSource;
    dtpTOVAObjectRef remountObject;
    std::size_t index = 0;
    while (index < fParams.mounts.size() && !stopped()) {
        MountEntry& entry = fParams.mounts[index];
        // In mode 2 the object itself is the reference whose children are loaded; in the other
        // modes it is the entry's section.
        const dtpTOVAObjectRef reference =
            entry.mountMode == 2 ? entry.mountObject : createPublicationSectionObjectRef(entry.sectionID);
        fCurrentSectionData = SectionData(fTemplateVersion, reference, entry.mountMode);
        fCurrentSectionData.pageNumber = fParams.firstPage;
        // The normal step; a restart request overwrites it with the entry to go back to.
        std::size_t next = index + 1;
        switch (entry.mountMode) {
        case 0:
            logMessageInCategory(DTP_POS, kLogDebug, kBalancing,
                                 "handleSectionRangeMount(section(%ls)) remountFromSection(%ls) "
                                 "remountFromObject(%ls) remountFromMountSource(%ls)",
                                 entry.sectionID.c_str(), remountSection.c_str(), remountObject.fObjectID.c_str(),
                                 remountSource.c_str());
            if (!handleSectionRangeMount(entry, justifyMode, remountSection, remountObject, remountSource) &&
                !remountSection.empty()) {
                // Goes back to the first entry of the wanted section, from where the following
                // entries are worked through again. If no entry has that section, the loop simply
                // moves on.
                for (std::size_t i = 0; i < fParams.mounts.size(); ++i)
                    if (fParams.mounts[i].sectionID == remountSection) {
                        next = i;
                        break;
                    }
            }
            break;
        case 1:
            handleObjectPosMount(entry);
            break;
        case 2: {
            dtpDocumentHelper* helper = fTargetDoc->getDocumentHelper();
            if (helper) {
                const std::int32_t page = helper->getRelativePageNumber(entry.pageNumber);
                // A negative index leaves the destination page as it is.
                if (page >= 0)
                    setDestDocPageID(page);
            }
            fPlaceData.setPlacePosition(entry.mountX, entry.mountY);
            handleObjectAutoPlace(entry.mountObject, 0, 1, justifyMode, remountSection, remountObject,
                                  remountSource, entry.startNodeXCoord, entry.startNodeYCoord, entry.startNodeGap,
                                  2, entry.balancingAlreadyOn, entry.startNodeNewPage, entry.balanceAfterPlace,
                                  entry.specifyPlacePosition, entry.sectionTreeEnd);
            break;
        }
        default:
            logMessage(DTP_POS, kLogError, "Mount mode invalid (%d) - how?\n", entry.mountMode);
            break;
        }
        index = next;
    }
}

// Mounts a run of the current section's items, one by one. False means that a restart was asked
// for or that the object to restart from isn't in the section; a stop on the way still gives true.
// entry.mountNth is moved on behind each item mounted, which is how the reply shows the next run
// where to go on.
bool dtpAutoPlaceHandler2::handleSectionRangeMount(MountEntry& entry, std::int32_t& justifyMode,
                                                   std::wstring& remountSection, dtpTOVAObjectRef& remountObject,
                                                   std::wstring& remountSource) {
    std::int32_t start = 0;
    if (remountObject.isEmpty()) {
        // After a restart an entry can be reached again with a mountNth that its earlier turn has
        // moved on. During balancing that number is dropped, and the section starts from its first
        // item.
        if (fPlaceData.fBalancing)
            entry.mountNth = -1;
        start = entry.mountNth == -1 ? 0 : entry.mountNth;
        entry.mountNth = start;
    } else {
        const auto found =
            std::find(fCurrentSectionData.items.begin(), fCurrentSectionData.items.end(), remountObject);
        if (found == fCurrentSectionData.items.end()) {
            logMessage(DTP_POS, kLogError, "Remount object %ls not found\n", remountObject.toString().c_str());
            return false;
        }
        start = static_cast<std::int32_t>(found - fCurrentSectionData.items.begin());
        // Used up here; left set, it would be searched for in the next section too.
        remountObject = dtpTOVAObjectRef();
        entry.mountNth = start;
        dtpDocumentHelper* helper = fTargetDoc->getDocumentHelper();
        // A restart goes back to an earlier place, so page number and counters are worked out
        // again from the page index and the place position.
        fPageNumber = helper ? helper->getPageNumber(fPageIndex) : fPageNumber;
        dtpPagePlaceData columns;
        if (helper)
            helper->getColumnData(columns, fPageIndex, false, {});
        std::uint64_t column = columnNumberAt(columns, fPlaceData.fPlaceX);
        if (column == 0) {
            logMessageInCategory(DTP_POS, kLogDebug, kBalancing, "CAN'T CALCULATE COLUMN OF POINT ON PAGE!!!!");
            // A point between columns counts as lying in the first one, so the restart can still
            // go on.
            column = 1;
        }
        fColumn = static_cast<std::int64_t>(column);
        fNthInColumn = !columns.fColumns.empty() && fPlaceData.fPlaceY + 0.00001 < columns.fColumns.front().fTop ? 0 : 1;
        fNthOnPage = 1;
    }
    const std::int32_t count = static_cast<std::int32_t>(fCurrentSectionData.items.size());
    // The end is exclusive, and -1 or a number beyond the list means the whole rest. With 5 items,
    // a start of 1 and untilNth 3, items 1 and 2 are mounted.
    const std::int32_t end = entry.untilNth != -1 && entry.untilNth < count ? entry.untilNth : count;
    // Local copies, as these flags hold only until a first item is mounted; the entry keeps its
    // own for a later turn.
    bool balancingAlreadyOn = entry.balancingAlreadyOn;
    bool startNodeNewPage = entry.startNodeNewPage;
    bool specifyPlacePosition = entry.specifyPlacePosition;
    for (std::int32_t i = start; i < end; ++i) {
        if (stopped())
            return true;
        if (balancingAlreadyOn && fNthOnPage == 0) {
            logMessageInCategory(DTP_POS, kLogDebug, kBalancing,
                                 "WE ARE IN THE MIDDLE OF A REFLOW, CAN'T BE FIRST ITEM ON PAGE!!!!, OBJECT(%ls)",
                                 fCurrentSectionData.items[i].fObjectID.c_str());
            ++fNthOnPage;
            ++fNthInColumn;
        }
        // The index of the last item goes along as well, and the two flags about the section's end
        // are passed on only with that item.
        const std::int32_t result = handleObjectAutoPlace(
            fCurrentSectionData.items[i], i, end - 1, justifyMode, remountSection, remountObject, remountSource,
            entry.startNodeXCoord, entry.startNodeYCoord, entry.startNodeGap, 0, balancingAlreadyOn,
            startNodeNewPage, entry.balanceAfterPlace && i == end - 1, specifyPlacePosition,
            entry.sectionTreeEnd && i == end - 1);
        // The callee has filled the remount variables; performMounts() picks the entry to go back
        // to.
        if (result == AUTOPAGE_RESTART_MOUNT)
            return false;
        // Only a mounted item moves the number on and uses up the start flags. After another
        // result the next item still gets them.
        if (result == AUTOPAGE_MOUNT_OK) {
            entry.mountNth = i + 1;
            balancingAlreadyOn = startNodeNewPage = specifyPlacePosition = false;
        }
    }
    return true;
}

void dtpAutoPlaceHandler2::justify(std::int32_t pageIndex, std::int32_t mode) {
    // A response's vertical alignment 0 asks for none; the page handler's
    // mode 0 would pull every module up to the column top, past items the
    // page held already.
    if (mode == 0)
        return;
    // Column balancing decides the heights itself, so the two can't be combined; the user is told
    // that the alignment rule is ignored.
    if (fPlaceData.fColumnModel == 3) {
        alertError(DTP_POS, "Vertical alignment pagination rule ignored because column balancing activated.");
        return;
    }
    dtpAutopageJustification* justification = dtpAutopageJustification::installed();
    if (!justification) {
        logMessage(DTP_POS, kLogError, "missing: page justification");
        return;
    }
    // A failure is only a warning: the run goes on and the document is still saved.
    if (!justification->justifyPages(*fTargetDoc, pageIndex, mode))
        logMessage(DTP_POS, kLogWarning, "Justification of page index %d in mode %d failed", pageIndex, mode);
}
