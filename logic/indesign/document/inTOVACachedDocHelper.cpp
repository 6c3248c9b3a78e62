/*
 * Ties one document cache entry to a document open in the host. open() records the document
 * reference, the serial number of its database and the file; the calls that touch the document
 * then look it up again through liveDocument(), because the host may have closed it meanwhile.
 * From that reference come document helpers, the object and version stored with the document, a
 * save or a close. When no live document is found, nothing is copied, saved or closed.
 */
#include "logic/indesign/document/inTOVACachedDocHelper.h"

#include "host/Commands.h"
#include "host/Database.h"
#include "host/Documents.h"
#include "host/Session.h"
#include "host/text/FileHelpers.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/data/dtpAssetDetail.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/indesign/data/IinTOVALogicDocPersistData.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/document/inTOVADocumentOpen.h"
#include "logic/indesign/adapter/inTOVAFileUtils.h"

namespace {

host::IDFile hostFile(const std::wstring& path) {
    return host::FileUtils::PMStringToSysFile(
        host::PMString(dtpTOVAStringUtils::toUTF8(path), host::PMString::kDontTranslateDuringCall));
}

std::wstring cachedDocHelperPathText(const host::IDFile& file) { return host::FileUtils::IDFileToPMString(file).GetWString(); }

// Codes other than success and cancel would fail the next command.
void clearGlobalError(host::ErrorCode code) {
    // kCancel is left standing, so whoever reads the global code next still sees the cancel.
    if (code != host::kSuccess && code != host::kCancel) host::ErrorUtils::PMSetGlobalErrorCode(host::kSuccess);
}

host::InterfacePtr<host::IDocument> hostDocument(const host::UIDRef& ref) {
    if (!ref.GetDataBase()) return {};
    return host::InterfacePtr<host::IDocument>(ref, host::kDocumentIID);
}

// The document's own data (object and version). No document answers it
// until the plug-in's document data interface is bound here. Callers read the
// fields they need in place: the record is not copied.
host::InterfacePtr<IinTOVALogicDocPersistData> docData(const host::UIDRef& document) {
    host::IDataBase* db = document.GetDataBase();
    if (!db) return {};
    return host::InterfacePtr<IinTOVALogicDocPersistData>(db, db->GetRootUID());
}

}  // namespace

inTOVACachedDocHelper::~inTOVACachedDocHelper() = default;

host::UIDRef inTOVACachedDocHelper::liveDocument() const {
    host::Session* session = host::Session::Get();
    if (!session || !fDocument.GetDataBase()) return host::UIDRef::gNull;
    // Only pointers from the session's own list are dereferenced; the stored one is just compared,
    // since its database may be gone. The address alone would not do: a later database can get the
    // same one, and then the serial differs.
    for (host::IDataBase* db : session->GetDocuments())
        if (db == fDocument.GetDataBase() && db->GetSerial() == fSerial && db->GetRootUID() == fDocument.GetUID())
            return fDocument;
    return host::UIDRef::gNull;
}

bool inTOVACachedDocHelper::open(const std::wstring& path) {
    logMessageInCategory(DTP_POS, kLogDebug, "inTOVACachedDocHelper", "Call to open template %ls\n", path.c_str());
    const host::IDFile file = hostFile(path);
    if (file.empty() || !host::FileUtils::DoesFileExist(file)) return false;
    const host::UIDRef opened = openDocumentFile(file, false);
    if (!opened.GetDataBase()) return false;
    // The members change only after a successful open, so a failed call leaves the helper on the
    // document it had.
    fDocument = opened;
    fSerial = opened.GetDataBase()->GetSerial();
    fFile = file;
    return true;
}

void inTOVACachedDocHelper::close(bool deleteFile) {
    const host::UIDRef document = liveDocument();
    if (!document.GetDataBase()) return;
    // Someone is looking at it: it stays open.
    if (host::Session::Get()->HasWindow(document.GetDataBase())) return;
    // The global code is read after the close, so an error left by closing does not carry over
    // into later commands.
    inTOVADocumentHelper(document).closeDocument(1, deleteFile);
    clearGlobalError(host::ErrorUtils::PMGetGlobalErrorCode());
}

std::unique_ptr<dtpDocumentHelper> inTOVACachedDocHelper::getDocumentHelper() {
    const host::UIDRef document = liveDocument();
    if (!document.GetDataBase()) return nullptr;
    return std::make_unique<inTOVADocumentHelper>(document);
}

std::unique_ptr<dtpDocumentHelper> inTOVACachedDocHelper::openCopy() {
    // isOpen() has just gone through liveDocument(), so fDocument can be used directly below.
    if (!isOpen()) return nullptr;
    auto doc = hostDocument(fDocument);
    if (!doc) {
        logSoftwareAssert(DTP_POS, "theDoc");
        return nullptr;
    }
    // Saved state 1, which ensureSaved also accepts as saved, is copied through the document
    // helper. In other states the file the document came from is opened again instead.
    if (doc->GetSavedState() == 1) return inTOVADocumentHelper(fDocument).openCopy();
    if (fFile.empty() || !host::FileUtils::DoesFileExist(fFile)) return nullptr;
    inTOVACachedDocHelper reopened;
    if (!reopened.open(cachedDocHelperPathText(fFile))) return nullptr;
    // The local helper ends here, but its destructor closes nothing, so the document it opened
    // stays open for the returned helper.
    return std::make_unique<inTOVADocumentHelper>(reopened.fDocument);
}

dtpAssetDetail inTOVACachedDocHelper::getBasicData() {
    dtpAssetDetail detail;
    const host::UIDRef document = liveDocument();
    // A null reference gives an empty pointer, so a closed document ends in the assert branch with
    // an empty detail.
    const auto persist = docData(document);
    if (!persist) {
        logSoftwareAssert(DTP_POS, "docPersist");
        return detail;
    }
    // A reference into the persistent data: persist has to stay in scope until the last read.
    const dtpTOVADocDataHolder& data = persist->getHolder();
    auto doc = hostDocument(document);
    if (!doc) {
        logSoftwareAssert(DTP_POS, "theDoc");
        return detail;
    }
    detail.fName = doc->GetName().GetWString();
    detail.fRefObject = data.fObject;
    detail.fRefObjectVersion = data.fVersion;
    return detail;
}

// As getBasicData reads it, with the same checks, without the name.
bool inTOVACachedDocHelper::holdsObject(const dtpTOVAObjectRef& object) {
    const host::UIDRef document = liveDocument();
    const auto persist = docData(document);
    if (!persist) {
        logSoftwareAssert(DTP_POS, "docPersist");
        // getBasicData would give an empty detail here, so only a default reference counts as
        // held.
        return dtpTOVAObjectRef() == object;
    }
    if (!hostDocument(document)) {
        logSoftwareAssert(DTP_POS, "theDoc");
        return dtpTOVAObjectRef() == object;
    }
    return persist->getHolder().fObject == object;
}

bool inTOVACachedDocHelper::isOpen() {
    if (!host::Session::Get()) {
        logSoftwareAssert(DTP_POS, "app");
        return false;
    }
    return liveDocument().GetDataBase() != nullptr;
}

std::unique_ptr<dtpCachedDocHelper> inTOVACachedDocHelper::clone() {
    auto copy = std::make_unique<inTOVACachedDocHelper>();
    copy->fDocument = fDocument;
    // The serial has to go along with the reference, because liveDocument() compares both.
    copy->fSerial = fSerial;
    return copy;
}

std::wstring inTOVACachedDocHelper::getFilePath(const std::wstring& folder, const std::wstring& fileName) {
    // The name is checked before it is joined to the folder. An empty path means refusal, so
    // callers have to test for it.
    if (!isPlainFileName(fileName)) {
        logMessage(DTP_POS, kLogError, "Refused document file name \"%ls\"\n", fileName.c_str());
        return {};
    }
    return cachedDocHelperPathText(host::FileUtils::AppendPath(hostFile(folder), dtpTOVAStringUtils::toUTF8(fileName)));
}

void inTOVACachedDocHelper::ensureSaved(const std::wstring& path) {
    const host::UIDRef document = liveDocument();
    auto doc = hostDocument(document);
    if (!doc) {
        logSoftwareAssert(DTP_POS, "theDoc");
        return;
    }
    // In state 1 the file at path is neither written nor looked for.
    if (doc->GetSavedState() == 1) return;
    const host::IDFile file = hostFile(path);
    // The old file is replaced only by a save that succeeds: the host writes
    // beside it and renames.
    if (host::FileUtils::DoesFileExist(file) && !host::FileUtils::IsDirectory(file))
        logMessage(DTP_POS, kLogInfo, "File %ls replaced to ensure document is saved\n", path.c_str());
    host::ErrorCode code = host::DocUtils::SaveDocumentAs(document, file);
    if (code != host::kSuccess)
        alertError(DTP_POS, "SaveDocument as returned error %d\n", static_cast<int>(code));
    else
        code = host::ErrorUtils::PMGetGlobalErrorCode();
    // A failed save passes its own code, a successful one the global code found afterwards; an
    // error is cleared in both cases.
    clearGlobalError(code);
}

std::unique_ptr<dtpCachedDocHelper> createInTOVACachedDocHelper() { return std::make_unique<inTOVACachedDocHelper>(); }

void installInTOVACachedDocHelper() { dtpCachedDocHelper::install(&createInTOVACachedDocHelper); }
