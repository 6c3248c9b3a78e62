/*
 * Saves a document to the database in two server calls: preDocumentWrite checks the target object,
 * documentWrite sends the content. The data choice decides the object type, whether the file goes
 * along and which page records are built. validateDocumentWrite works out whether an existing
 * object is updated or a new one added, and fills fWriteDetail, to which the page and attribute
 * methods then append. fDocData is the document's identity on the server; whenever a step changes
 * it, storeDocData writes it back into the document.
 */
#include "logic/actions/dtpSaveDocToDBHandler.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/data/dtpAttribID.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpDocumentPlans.h"
#include "logic/place/dtpPageDetailsWriter.h"
#include "logic/model/dtpPageTemplateStructure.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/server/dtpObjectRetrievalRecords.h"
#include "logic/server/dtpObjectWriteInterface.h"

namespace {

constexpr const char* kCategory = "dtpSaveDocToDBHandler";
const std::wstring kDefaultMaster = L"Default Master Document";

dtpObjectWriteDetail::Attrib saveDocAttribute(const dtpAttribID& id, const std::wstring& value)
{
    dtpObjectWriteDetail::Attrib attrib;
    attrib.fAttribID = id;
    attrib.fValues.push_back(value);
    return attrib;
}

// The choices that send the document file.
bool sendsFile(std::int32_t choice)
{
    // Choice 2 writes page records without the file, choice 3 writes both.
    return choice == 1 || choice == 3 || choice == 4 || choice == 6 || choice == 7;
}

// Previews switch layers on and off: every way out of a save shows the
// layers that were visible before.
class VisibleLayersKeeper {
public:
    explicit VisibleLayersKeeper(dtpDocumentHelper& helper) : fHelper(helper), fLayers(helper.getLayers(true)) {}
    ~VisibleLayersKeeper() { fHelper.setVisibleLayers(fLayers); }
    VisibleLayersKeeper(const VisibleLayersKeeper&) = delete;
    VisibleLayersKeeper& operator=(const VisibleLayersKeeper&) = delete;

private:
    dtpDocumentHelper& fHelper;
    std::set<std::wstring> fLayers;
};

}  // namespace

// The parent and the context are kept by address, so the caller's objects must outlive the
// handler.
dtpSaveDocToDBHandler::dtpSaveDocToDBHandler(dtpDocument& document, std::int32_t dataChoice,
                                             const dtpTOVAObjectRef& parent, const dtpContextID& context, bool adopt,
                                             std::int32_t checkMode, bool validateStructurePoint)
    : fDocument(&document), fDataChoice(dataChoice), fParentRef(&parent), fContextID(&context),
      fDocumentHelper(document.getDocumentHelper()), fAdopt(adopt), fCheckMode(checkMode),
      fValidateStructurePoint(validateStructurePoint)
{
}

dtpSaveDocToDBHandler::~dtpSaveDocToDBHandler() = default;

// Choice 0 has nothing to save and counts as success. Neither that case nor a missing helper
// touches the message.
bool dtpSaveDocToDBHandler::performSave(const std::wstring& beforePage,
                                        const std::vector<dtpPagePlanState>& pagePlanStates, std::wstring* message)
{
    if (fDataChoice == 0)
        return true;
    if (!fDocumentHelper)
        return false;
    VisibleLayersKeeper keepLayers(*fDocumentHelper);
    // Loaded before getDocumentObjectRef, which reads it and may change it for the default master
    // document. Validation then needs both.
    fDocData = fDocument->getTOVADocData();
    fDocumentObjectRef = getDocumentObjectRef();
    if (!validateDocumentWrite(message))
        return false;

    const std::int32_t pages = fDocumentHelper->getNumPages();
    // Comes after validation, which may have stored a new identity in the document; the bytes
    // taken now include it.
    if (sendsFile(fDataChoice)) {
        // The file on disk lacks unsaved changes; the server gets what the
        // user sees.
        if (fDocumentHelper->isModified())
            fDocumentHelper->saveDocument();
        const dtpByteVector bytes = fDocumentHelper->getDocumentData();
        fWriteDetail.fDocumentData.assign(bytes.begin(), bytes.end());
    }
    // Adds the records that belong to the choice. Choice 7 falls to the default and sends only its
    // file.
    switch (fDataChoice) {
    case 1:
        addTemplateSizeAttributes();
        break;
    case 2:
    case 3: {
        logMessageInCategory(DTP_POS, kLogDebug, kCategory, "getting page to plan map\n");
        const PagePlanMap pagePlans = buildPagePlanMap(pagePlanStates);
        // Once for all pages, so that the details and previews below are taken from the recomposed
        // document.
        fDocumentHelper->recomposeDocument();
        for (std::int32_t page = 0; page < pages; ++page)
            addPageDetails(page, pagePlans, 200);
        break;
    }
    case 4:
        fDocumentHelper->recomposeDocument();
        for (std::int32_t page = 0; page < pages; ++page)
            addPageTemplateRecord(page);
        break;
    case 6:
        // The attributes are read from page 0, so a document without pages gets neither records
        // nor attributes.
        if (pages > 0) {
            fDocumentHelper->recomposeDocument();
            for (std::int32_t page = 0; page < pages; ++page)
                addMasterDocumentRecord(page);
            addMasterDocumentAttributes();
        }
        break;
    default:
        break;
    }

    logMessageInCategory(DTP_POS, kLogDebug, kCategory, "about to save to DB\n");
    // Set this late because validation replaces fWriteDetail as a whole.
    fWriteDetail.fBeforePageInternalID = beforePage;
    const dtpServiceResult written = dtpObjectWriteInterface::documentWrite(fWriteDetail);
    if (dtpDBInterface::isStatusOK(written)) {
        if (message)
            *message = written.fStatus;
        logMessageInCategory(DTP_POS, kLogDebug, kCategory, "Document Saved Successfully\n");
        return true;
    }
    // The caller's reply must not say "OK" for a write that failed.
    if (message)
        *message = written.fStatus.empty() ? std::wstring(L"Error writing document") : written.fStatus;
    reportWriteFailure(written.fStatus);
    return false;
}

// Shows the failure to the user. For the no-space code the server's own text is shown with the
// code cut off: "ORA-01691: unable to extend" matches on its first 9 characters, and substr(10)
// also drops the colon, leaving " unable to extend". A status with nothing after the code gives an
// empty text. Any other status gets the general message.
void dtpSaveDocToDBHandler::reportWriteFailure(const std::wstring& status)
{
    alertError(DTP_POS, "Error writing document %ls", (L": " + status).c_str());
    static const std::wstring kNoSpace = L"ORA-01691";
    if (status.compare(0, kNoSpace.size(), kNoSpace) == 0)
        alertWithTextByKind(DTP_POS, "0xa7a00kTOVAErrorSavingPageToDB", status.size() > 10 ? status.substr(10) : L"",
                            0);
    else
        alertErrorTranslated(DTP_POS, "0xa7a00kTOVAErrorSavingPageToDB", false);
}

// Given states take the place of the document's own record of placed plans. Bad states are left
// out, and for two states of one page the later wins. If every state is bad the map is empty; it
// does not fall back to the document.
dtpSaveDocToDBHandler::PagePlanMap
dtpSaveDocToDBHandler::buildPagePlanMap(const std::vector<dtpPagePlanState>& pagePlanStates)
{
    if (pagePlanStates.empty())
        return fDocument->getPlacedObjectsByPage();
    PagePlanMap pagePlans;
    for (const dtpPagePlanState& state : pagePlanStates)
        if (state.fState != dtpPagePlanState::kBad)
            pagePlans[state.fPageNumber] = state.fPlanID;
    return pagePlans;
}

// Adds the four size limits in millimetres, or nothing if the document data does not use a
// template size.
void dtpSaveDocToDBHandler::addTemplateSizeAttributes()
{
    if (!fDocData.usesTemplateSize())
        return;
    const std::pair<double, dtpAttribID> sizes[] = {
        {fDocData.fMinWidth, dtpAttribID::prodTemplateMinWidthAttribID()},
        {fDocData.fMaxWidth, dtpAttribID::prodTemplateMaxWidthAttribID()},
        {fDocData.fMinHeight, dtpAttribID::prodTemplateMinHeightAttribID()},
        {fDocData.fMaxHeight, dtpAttribID::prodTemplateMaxHeightAttribID()},
    };
    for (const auto& [size, id] : sizes) {
        // The conversion changes its argument in place, so it works on a copy of the table's
        // constant value.
        double millimetres = size;
        fDocumentHelper->convertDTPToMillimetres(millimetres);
        fWriteDetail.fAttributes.push_back(saveDocAttribute(id, dtpTOVAStringUtils::fromDouble(millimetres)));
    }
}

// Builds one page record from the layout, the template structure, the page number and a preview.
// The page is appended last, so the order of the calls is the order of the pages.
void dtpSaveDocToDBHandler::addPageTemplateRecord(std::int32_t pageIndex)
{
    const dtpPageTemplateStructure structure(*fDocumentHelper, pageIndex);
    dtpPageInfo info;
    const dtpDocument::PageVersionUsage versions = fDocument->getPageNotes(pageIndex);
    fDocumentHelper->getPageInfo(info, pageIndex);
    if (!versions.empty()) {
        // Assigned after getPageInfo, so the frames from the page notes win. With several versions
        // the first in the map is used, and the alert does not stop the save.
        info.fFrames = versions.begin()->second.fFrames;
        if (versions.size() >= 2)
            alertError(DTP_POS, "Page template has %d versions, should only have 1",
                       static_cast<int>(versions.size()));
    }
    dtpObjectWriteDetail::PageDetail page;
    page.fAttributes.push_back(saveDocAttribute(dtpAttribID::pageSpaceDataAttribID(), dtpPageDetailsWriter::write(info)));
    page.fAttributes.push_back(
        saveDocAttribute(dtpAttribID::pageTemplateDataAttribID(), dtpPageTemplateStructure::toXML(structure)));
    page.fAttributes.push_back(
        saveDocAttribute(dtpAttribID::pageNumberPrefixAttribID(), fDocumentHelper->getPageNumberPrefix(pageIndex)));
    page.fAttributes.push_back(saveDocAttribute(dtpAttribID::pageNumberAttribID(),
                                         std::to_wstring(fDocumentHelper->getPageNumber(pageIndex))));
    const dtpByteVector preview = fDocumentHelper->getPagePreview(pageIndex, false, 200);
    page.fPageContent.assign(preview.begin(), preview.end());
    fWriteDetail.fPages.push_back(std::move(page));
}

// Like the page template record, but without a template structure and without frames from the page
// notes.
void dtpSaveDocToDBHandler::addMasterDocumentRecord(std::int32_t pageIndex)
{
    dtpPageInfo info;
    fDocumentHelper->getPageInfo(info, pageIndex);
    dtpObjectWriteDetail::PageDetail page;
    page.fAttributes.push_back(saveDocAttribute(dtpAttribID::pageSpaceDataAttribID(), dtpPageDetailsWriter::write(info)));
    page.fAttributes.push_back(
        saveDocAttribute(dtpAttribID::pageNumberPrefixAttribID(), fDocumentHelper->getPageNumberPrefix(pageIndex)));
    // Taken as the helper's string, where the page template record writes the plain integer.
    page.fAttributes.push_back(
        saveDocAttribute(dtpAttribID::pageNumberAttribID(), fDocumentHelper->getPageNumberStr(pageIndex)));
    const dtpByteVector preview = fDocumentHelper->getPagePreview(pageIndex, false, 200);
    page.fPageContent.assign(preview.begin(), preview.end());
    fWriteDetail.fPages.push_back(std::move(page));
}

// The first page's height and width stand for the whole document. The caller makes sure that page
// 0 exists.
void dtpSaveDocToDBHandler::addMasterDocumentAttributes()
{
    const dtpPageTemplateStructure structure(*fDocumentHelper, 0);
    fWriteDetail.fAttributes.push_back(
        saveDocAttribute(dtpAttribID::publicationPageHeightAttribID(), dtpTOVAStringUtils::fromDouble(structure.fHeight)));
    fWriteDetail.fAttributes.push_back(
        saveDocAttribute(dtpAttribID::publicationPageWidthAttribID(), dtpTOVAStringUtils::fromDouble(structure.fWidth)));
    fWriteDetail.fAttributes.push_back(saveDocAttribute(dtpAttribID::documentSpreadCountAttribID(),
                                                 dtpTOVAStringUtils::fromInt(fDocumentHelper->getNumSpreads(), true)));
}

// Puts the identity into the document and saves at once, so it is kept even if the write to the
// server fails later. The user's other unsaved changes reach the disk with it.
void dtpSaveDocToDBHandler::storeDocData()
{
    fDocument->setTOVADocData(fDocData);
    fDocumentHelper->saveDocument();
}

// Picks the object type for the choice. It is more than a lookup for choice 6: a default master
// document without an ID takes the fixed one here and is saved.
dtpTOVAObjectRef dtpSaveDocToDBHandler::getDocumentObjectRef()
{
    switch (fDataChoice) {
    case 1:
        return createProductTemplateObjectRef();
    case 4:
        return createPageTemplateObjectRef();
    case 7:
        return createPriceTemplateObjectRef();
    case 6: {
        const std::wstring name = fDocumentHelper ? fDocumentHelper->getDocumentName() : std::wstring();
        // The name is matched with and without its extension.
        if (name != kDefaultMaster && name != kDefaultMaster + L".indd")
            return createMasterDocumentObjectRef();
        const dtpTOVAObjectRef master(kDefaultMaster, L"Asset");
        // An identity the document already has is kept, though the default master reference is
        // still returned.
        if (fDocData.fObject.fObjectID.empty() && fDocumentHelper) {
            fDocData.fObject = master;
            storeDocData();
        }
        return master;
    }
    default:
        return createInDesignDocumentObjectRef();
    }
}

// Answers the name to save under and settles which server object the document stands for, so it
// may change fDocData and save the document. A known object under the same parent is checked
// against the server first. A document without an object is then matched by name and type to a
// child of the parent, so that the save updates that child instead of adding a second one.
std::wstring dtpSaveDocToDBHandler::resolveDocumentName()
{
    const std::wstring fullName = fDocumentHelper->getDocumentName();
    // Cuts at the last dot only: "Issue.3.indd" gives "Issue.3". A name without a dot stays whole.
    const std::size_t dot = fullName.rfind(L'.');
    const std::wstring baseName = dot == std::wstring::npos ? fullName : fullName.substr(0, dot);
    dtpObjectRetrievalInterface& retrieval = dtpObjectRetrievalInterface::instance();
    const dtpWorkspaceID& workspace = dtpDBInterface::getDefaultWorkspaceID();

    if (!fDocData.fObject.fObjectID.empty() && *fParentRef == fDocData.fParentObject) {
        const dtpObjectDetail current = retrieval.getSingleObjectDetail(
            dtpObjectDetailRequest(workspace, *fContextID, fDocData.fObject, *fContextID, L"", L""), 0);
        // The server's name wins unless fAdopt is set. With the file "Cover.indd" and the server
        // name "Front", the answer is "Front.indd"; with fAdopt the identity is cleared and
        // "Cover.indd" is returned. An object that cannot be fetched is detached in both cases.
        if (dtpDBInterface::isStatusOK(current) && (current.fName == baseName || !fAdopt))
            return current.fName + L".indd";
        // Detached: saved as a new object under its own name.
        fDocData.fObject = dtpTOVAObjectRef();
        storeDocData();
    }
    if (fDocData.fObject.fObjectID.empty() && !fParentRef->isEmpty() && !fAdopt) {
        dtpObjectDetailRequest request(workspace, *fContextID, *fParentRef, *fContextID, L"", L"");
        request.getDefaultSelector();
        const dtpObjectDetail parent = retrieval.getSingleObjectDetail(request, 1);
        const auto children = parent.fRefObjects.find(dtpAttribID::pseudoChildrenAttribID(std::wstring()).fSourceRef);
        if (children != parent.fRefObjects.end())
            for (const dtpObjectDetail& child : children->second) {
                const std::wstring& wanted = fDocumentObjectRef.fObjectType;
                // The InDesign document type occurs under two names, and a child with either one
                // matches. Other types must be equal.
                const bool typeMatches = child.fUserTypeID == wanted ||
                                         (wanted == L"orvik.InDesignDocument" && child.fUserTypeID == L"InDesign Document");
                if (child.fName != baseName || !typeMatches)
                    continue;
                // The parent is stored along with the object: validateDocumentWrite compares it
                // with the requested parent and so treats the save as an update.
                fDocData.fObject = child.fObjectRef;
                fDocData.fParentObject = *fParentRef;
                fDocData.fTemplateType = fDataChoice;
                storeDocData();
                break;
            }
    }
    return fullName;
}

// Runs every check that comes before the content is sent, and leaves fWriteDetail ready to be
// filled. On success fDocData agrees with what the server answered.
bool dtpSaveDocToDBHandler::validateDocumentWrite(std::wstring* message)
{
    dtpObjectWriteDetail record;
    record.fContextID = *fContextID;
    record.fWorkspaceID = dtpDBInterface::getDefaultWorkspaceID();
    // Must come before the test below, which reads the identity this call may clear or fill in.
    record.fName = resolveDocumentName();
    // An update needs a known object and either no requested parent or the stored one. A known
    // object with a different parent requested is added there as a new object.
    if (!fDocData.fObject.fObjectID.empty() && (fParentRef->isEmpty() || *fParentRef == fDocData.fParentObject)) {
        record.fObject = fDocData.fObject;
        record.fParent = fDocData.fParentObject;
    } else {
        // The requested parent goes first, the stored one is the fallback. With neither there is
        // no place to add the document.
        const dtpTOVAObjectRef& parent = !fParentRef->isEmpty() ? *fParentRef : fDocData.fParentObject;
        if (parent.isEmpty()) {
            alertError(DTP_POS, "dtpDocument::saveToTOVADB add called without a parent object\n");
            return false;
        }
        record.fObject = fDocumentObjectRef;
        record.fParent = parent;
    }
    if (fValidateStructurePoint && !verifyDocumentStructurePoint(message, record.fParent))
        return false;

    // Overwrites everything in fWriteDetail, so attributes and pages may only be added after this
    // call.
    fWriteDetail = dtpObjectWriteInterface::preDocumentWrite(record, fDocumentObjectRef.fObjectType);
    if (message)
        *message = fWriteDetail.fStatus;
    if (!dtpDBInterface::isStatusOK(fWriteDetail)) {
        alertError(DTP_POS, "Error validating document %ls", fWriteDetail.fStatus.c_str());
        alertErrorTranslated(DTP_POS, "0xa7a00kTOVAErrorSavingPageToDB", false);
        return false;
    }
    // Needs the current revision that preDocumentWrite has just returned.
    if (!revisionCheck(message))
        return false;

    // With nothing changed the document is not stored again, which saves writing the file.
    if (fWriteDetail.fObject == fDocData.fObject && fWriteDetail.fParent == fDocData.fParentObject &&
        fDocData.fTemplateType == fDataChoice && fWriteDetail.fContextID.compare(fDocData.fContextID) == 0 &&
        fWriteDetail.fWorkspaceID.compare(fDocData.fWorkspaceID) == 0)
        return true;
    fDocData.fTemplateType = fDataChoice;
    fDocData.fObject = fWriteDetail.fObject;
    fDocData.fParentObject = fWriteDetail.fParent;
    fDocData.fContextID = fWriteDetail.fContextID;
    fDocData.fWorkspaceID = fWriteDetail.fWorkspaceID;
    storeDocData();
    return true;
}

// Compares the document's revision with the server's. Mode 1 asks the user, mode 2 blocks, and
// other modes do not compare. A different object passes too, since its revision says nothing about
// this one. Revision 3 against a current 5 is shown as "3 != 5".
bool dtpSaveDocToDBHandler::revisionCheck(std::wstring* message)
{
    if ((fCheckMode != 1 && fCheckMode != 2) || !(fDocData.fObject == fWriteDetail.fObject) ||
        fDocData.fVersion == fWriteDetail.fCurrentRevision)
        return true;
    const std::wstring mismatch = fDocData.fVersion + L" != " + fWriteDetail.fCurrentRevision;
    dtpLog& log = dtpLog::getInstance();
    // A collection the caller already started is used but not stopped, so it goes on for the
    // caller.
    const bool startedHere = !log.isCollectingErrors();
    if (startedHere)
        log.startErrorCollection();
    bool blocked = true;
    if (fCheckMode == 2) {
        logMessage(DTP_POS, kLogError, "Document version mismatch - save blocked %ls\n", mismatch.c_str());
    } else {
        blocked = !askOkCancelWithText(DTP_POS, "0xa7a00kTOVADocVersionMissmatch", mismatch);
    }
    // Copied before the collection is stopped below.
    const std::vector<dtpLog::CollectedLine> lines = log.getCollectedLines();
    if (startedHere)
        log.stopErrorCollection(false);
    if (!message)
        return !blocked;
    if (blocked && lines.empty()) {
        *message = L"Error, nothing logged?";
        return false;
    }
    // Appended to the status already in the message, also when the user chose to go on. In that
    // case performSave replaces the text with the result of the write.
    for (const dtpLog::CollectedLine& line : lines)
        *message += line.fMessage;
    return !blocked;
}

// Checks that the target lies on the path to something the document was built from. That is a
// placed plan or, in a document without plans, the single publication its versions belong to. Only
// a definite mismatch or a failed query stops the save; if no usable path is found the check
// passes.
bool dtpSaveDocToDBHandler::verifyDocumentStructurePoint(std::wstring* message, const dtpTOVAObjectRef& target)
{
    dtpObjectRetrievalInterface& retrieval = dtpObjectRetrievalInterface::instance();
    // Asks in the workspace and context stored with the document, not in those of the current
    // save.
    const auto pathsTo = [&](const dtpTOVAObjectRef& object) {
        return retrieval.getPathsToObject(
            dtpObjectDetailRequest(fDocData.fWorkspaceID, fDocData.fContextID, object, fDocData.fContextID, L"", L""));
    };
    // 1: on the path, 0: not, -1: no answer; the text says why it failed.
    std::wstring failure;
    const auto decide = [&](const std::vector<dtpObjectDetail>& path) {
        // Reads the first element, so callers must pass a path that is not empty.
        if (!dtpDBInterface::isStatusOK(path.front())) {
            failure = L"Error, failed to communicate with database";
            return false;
        }
        for (const dtpObjectDetail& element : path)
            if (element.fObjectRef == target)
                return true;
        failure = L"Error, Saving document to different structure point than from which it was created";
        return false;
    };

    bool decided = false;
    bool onPath = true;
    const dtpDocument::PagePlanMap pagePlans = fDocument->getPlacedObjectsByPage();
    if (!pagePlans.empty()) {
        for (const auto& [pageNumber, planID] : pagePlans) {
            const auto paths = pathsTo(createAssetObjectRef(planID, 2));
            // Such a plan settles nothing, so the next one is tried. The first plan with a longer
            // path decides for the whole document.
            if (paths.empty() || paths.front().size() <= 1)
                continue;
            onPath = decide(paths.front());
            decided = true;
            break;
        }
    } else {
        std::set<dtpTOVAObjectRef> publications;
        for (const auto& [layer, versions] : fDocument->getNotes(-1))
            for (const std::wstring& version : versions)
                publications.insert(getVersionPublication(version));
        // Versions from two different publications give no single origin, and the question stays
        // undecided.
        if (publications.size() == 1) {
            const auto paths = pathsTo(*publications.begin());
            if (!paths.empty() && !paths.front().empty()) {
                onPath = decide(paths.front());
                decided = true;
            }
        }
    }
    if (!decided || onPath)
        return true;
    if (message)
        *message = failure;
    alertError(DTP_POS, "%ls", failure.c_str());
    return false;
}

// Answers the publication directly above the version, or an empty reference if there is not
// exactly one path or the parent is of another type.
dtpTOVAObjectRef dtpSaveDocToDBHandler::getVersionPublication(const std::wstring& versionID)
{
    const auto paths = dtpObjectRetrievalInterface::instance().getPathsToObject(
        dtpObjectDetailRequest(dtpDBInterface::getDefaultWorkspaceID(), *fContextID, createVersionObjectRef(versionID),
                               *fContextID, versionID, L""));
    if (paths.size() != 1 || paths.front().size() < 2)
        return {};
    // The version is last in its path and its parent stands just before it: in a path of 3
    // elements that is index 1. The size test above keeps the subtraction from going below zero.
    const dtpObjectDetail& parent = paths.front()[paths.front().size() - 2];
    return parent.fUserTypeID == L"Publication" ? parent.fObjectRef : dtpTOVAObjectRef();
}

bool dtpSaveDocToDBAction::saveToDatabase(dtpDocument& document, std::int32_t choice, const dtpTOVAObjectRef& target,
                                          const dtpContextID& context, std::vector<dtpPagePlanState>& pagePlanStates,
                                          const std::wstring& beforePageID, bool adopt)
{
    // Check mode 0 and the final false turn off the revision comparison and the structure point
    // check for this way of saving. No message is passed, so the caller learns only success or
    // failure.
    dtpSaveDocToDBHandler handler(document, choice, target, context, adopt, 0, false);
    return handler.performSave(beforePageID, pagePlanStates);
}

dtpSaveDocToDBAction& dtpSaveDocToDBAction::instance()
{
    static dtpSaveDocToDBAction action;
    return action;
}
