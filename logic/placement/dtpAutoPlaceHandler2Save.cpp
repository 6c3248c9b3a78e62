// The end of an automatic pagination in a document of its own: the document
// is cut into its parts, each saved as a local file and written to the server.
#include "logic/placement/dtpAutoPlaceHandler2.h"

#include "logic/core/dtpDataFolders.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentFiles.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/placement/dtpAutoPlaceHandler2Support.h"
#include "logic/server/dtpObjectRetrievalRecords.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

using namespace autopage;

namespace {

// Whether the document folder holds a file of that name.
bool existsInDocumentFolder(const std::wstring& name) {
    const std::wstring path = dtpDocumentFiles::instance().getFilePathString(name);
    // With an error code passed in, exists() does not throw; a file system error then reads as "no
    // such file".
    std::error_code error;
    return !path.empty() && std::filesystem::exists(dtpTOVAStringUtils::toUTF8(path), error);
}

}  // namespace

std::wstring dtpAutoPlaceHandler2::unusedFileName(const std::wstring& stem, const std::wstring& extension) {
    // A part never replaces a file this run did not make: a name taken by
    // another file gets a number.
    std::wstring name = stem + extension;
    // With "12-Sport.indd" taken, the search goes on with "12-Sport-2.indd", then "-3". A name in
    // fSavedNames ends it even though the file exists, so a run can save again under a name of its
    // own.
    for (int n = 2; existsInDocumentFolder(name) && !fSavedNames.count(name); ++n)
        name = stem + L"-" + std::to_wstring(n) + extension;
    fSavedNames.insert(name);
    return name;
}

// Each turn handles the part that ends at fEndPages.front(), a page count from the start of the
// target document. The part is trimmed, saved and written, then its pages are cut off the target
// and all remaining positions are shifted, so the next part again begins at page index 0.
void dtpAutoPlaceHandler2::handleSaveDocToDB() {
    logMessageInCategory(DTP_POS, kLogFinest, kTrace, "dtpAutoPlaceHandler2::handleSaveDocToDB()");
    bool actualDocument = !fParams.documentMissing && !fParams.actualDocID.empty();
    // Taken before the loop because actualDocument is cleared after the first server write, while
    // later parts still need to know about the reflow.
    const bool reflow = actualDocument && fParams.reflowBoundaryPage > 0;
    bool deleted = false;
    fTargetDoc->tidyTags();
    const bool writeback = !dtpLog::getInstance().getDynamicConfigValue("dtpAutopage:writeback").empty();
    while (!fEndPages.empty()) {
        dtpDocumentHelper* destination = fTargetDoc->getDocumentHelper();
        std::unique_ptr<dtpDocument> copy;
        dtpDocument* work = fTargetDoc;
        std::int32_t nextStart = 1;
        const std::int32_t end = static_cast<std::int32_t>(fEndPages.front());
        // A copy is needed while the target must survive the trimming: for an actual document, or
        // when more parts follow. Otherwise the last part is trimmed and saved in the target
        // itself.
        if (destination && (actualDocument || fEndPages.size() > 1)) {
            destination->saveDocument();
            // Read before the cut, while index end still names the first page of the rest. With
            // pages 10 to 14 and end 3 this is 13.
            nextStart = end < destination->getNumPages() ? destination->getPageNumber(end) : 1;
            copy = std::make_unique<dtpDocument>(destination->openCopy());
            work = copy.get();
        }
        const SectionData* section = fPageSections.empty() ? nullptr : &fPageSections.front();
        dtpDocumentHelper* helper = work->getDocumentHelper();
        if (!helper) {
            logMessage(DTP_POS, kLogError, "Problem saving document - no document helper\n");
        } else {
            // deletePages() stands first so that it runs in either case; the tags are also tidied
            // when the previous turn cut pages off the target.
            if (helper->deletePages(end, -1, nullptr, nullptr, 0) || deleted)
                helper->tidyTags();
            logMessageInCategory(DTP_POS, kLogDebug, kCategory, "begin save as\n");
            const std::wstring name = unusedFileName(
                helper->getPageNumberStr(0) + L"-" +
                    (section ? makeValidFileName(section->sectionName) : std::wstring(L"EmptySection")),
                L".indd");
            if (!helper->saveDocumentAs(name, true)) {
                logMessage(DTP_POS, kLogError, "Failed to save document as %ls\n", name.c_str());
                if (copy)
                    copy->closeDocument(false);
            } else {
                logMessageInCategory(DTP_POS, kLogDebug, kCategory, "completed save as, now save to DB\n");
                if (writeback) {
                    logMessageInCategory(DTP_POS, kLogDebug, kCategory, "suppressed write of %ls\n",
                                         helper->getDocumentName().c_str());
                } else {
                    bool reached = true, written = false;
                    std::vector<dtpPagePlanState> states;
                    if (actualDocument) {
                        written = work->saveToDatabase(3, work->getTOVADocData().fParentObject,
                                                       fTemplateVersion.fContextID, states,
                                                       fParams.beforePageInternalID, false);
                        // Cleared whether or not the write succeeded: the following parts go to a
                        // section as new objects.
                        actualDocument = false;
                    } else if (section && !section->docSectionID.empty()) {
                        dtpTOVADocDataHolder data = work->getTOVADocData();
                        // The part still carries the target's data. Without emptying the object
                        // reference it would be passed on under that object.
                        data.fObject = dtpTOVAObjectRef();
                        data.fParentObject = createPublicationSectionObjectRef(section->docSectionID);
                        work->setTOVADocData(data);
                        written = work->saveToDatabase(3, data.fParentObject, fTemplateVersion.fContextID, states,
                                                       fParams.beforePageInternalID, true);
                        if (reflow && work->getDocumentHelper()) {
                            // In a reflow the parameters move on to this part; after several parts
                            // they name the last one.
                            fParams.firstPage = work->getDocumentHelper()->getPageNumber(0);
                            fParams.actualDocID = work->getTOVADocData().fObject.fObjectID;
                        } else if (written) {
                            // Named by the reply only: a next pass goes on
                            // into a new document, not into this one.
                            fWrittenDocID = work->getTOVADocData().fObject.fObjectID;
                        }
                    } else {
                        reached = false;
                        logMessage(DTP_POS, kLogError, "Autopage - cannot save doc to db, no section to store into\n");
                    }
                    // A part the server did not take keeps its only local file.
                    const bool keep = reached && !written;
                    if (keep)
                        logMessage(DTP_POS, kLogError, "Writing %ls to the server failed; the file stays\n",
                                   name.c_str());
                    if (copy)
                        copy->closeDocument(!keep);
                    else if (keep)
                        fKeepDestinationFile = true;
                }
            }
        }
        if (fEndPages.size() < 2)
            break;
        if (destination) {
            double x = fPlaceData.fPlaceX, y = fPlaceData.fPlaceY;
            deleted = destination->deletePages(0, end, &x, &y, nextStart);
            fPlaceData.setPlacePosition(x, y);
        }
        // The rest now starts at index 0: with end 3, ends {3, 5, 9} become {0, 2, 6} and, once
        // the front is erased, {2, 6}.
        fPageIndex -= end;
        for (std::int64_t& page : fEndPages)
            page -= end;
        // One entry goes per page cut off; the minimum guards against a list shorter than the
        // part.
        fPageSections.erase(fPageSections.begin(),
                            fPageSections.begin() + std::min<std::size_t>(fPageSections.size(), end));
        fEndPages.erase(fEndPages.begin());
    }
}
