// The document helper's operations that open, copy and close documents.
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/document/inTOVADocumentOpen.h"

#include "host/Commands.h"
#include "host/Documents.h"
#include "host/LayoutCmds.h"
#include "host/text/Utilities.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/indesign/adapter/inTOVACompatUtils.h"
#include "logic/indesign/adapter/inTOVAFileUtils.h"
#include "logic/indesign/commands/inTOVALogicDeleteFileCmd.h"
#include "logic/indesign/adapter/inTOVAQuery.h"

#include "host/Database.h"
#include "host/Session.h"
#include "host/text/Text.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

// The database is tested first, so an empty reference gives an empty pointer without asking the
// host.
host::InterfacePtr<host::IDocument> documentOpenHostDocument(const host::UIDRef& ref) {
    if (!ref.GetDataBase()) return {};
    return host::InterfacePtr<host::IDocument>(ref, host::kDocumentIID);
}

// A failed command is reported with the host's code and text; the code is
// cleared so later commands run.
bool processReporting(host::ICommand* cmd, const char* what) {
    const host::ErrorCode code = host::CmdUtils::ProcessCommand(cmd);
    if (code == host::kSuccess) return true;
    // Fetched before the code is cleared below, as it describes the error that is still set.
    const std::wstring text = host::ErrorUtils::PMGetGlobalErrorString().GetWString();
    alertError(DTP_POS, "%s failed: %d %ls", what, static_cast<int>(code), text.c_str());
    host::ErrorUtils::PMSetGlobalErrorCode(host::kSuccess);
    return false;
}

}  // namespace

// Runs the host's open command with its dialogs suppressed and returns the document's reference,
// or a null one on failure. No window is opened here; open() does that as a separate step. The
// file and the flags must be in the command data before it is processed.
host::UIDRef openDocumentFile(const host::IDFile& file, bool asCopy) {
    host::InterfacePtr<host::ICommand> cmd(host::CmdUtils::CreateCommand(host::kOpenDocCmdBoss));
    if (!cmd) {
        logSoftwareAssert(DTP_POS, "openDocCmd");
        return host::UIDRef::gNull;
    }
    host::InterfacePtr<host::IOpenFileCmdData> data(cmd.get(), host::IOpenFileCmdData::kDefaultIID);
    if (!data) {
        logSoftwareAssert(DTP_POS, "openFileCmdData");
        return host::UIDRef::gNull;
    }
    host::OpenFileSpec spec;
    spec.file = file;
    spec.uiFlags = host::kSuppressUI;
    spec.asCopy = asCopy;
    data->Set(spec);
    if (!processReporting(cmd.get(), "Open document")) return host::UIDRef::gNull;
    const host::UIDList& items = cmd->GetItemList();
    // The command leaves the opened document in its item list; anything but exactly one entry
    // counts as a failure.
    return items.Length() == 1 ? items.GetRef(0) : host::UIDRef::gNull;
}

void inTOVADocumentHelper::close(bool deleteLocalCopy) { closeDocument(1, deleteLocalCopy); }

namespace {

// Whether the database is still one of the session's open documents (and
// not a later one at the same address).
bool stillOpen(host::IDataBase* db, std::uint64_t serial) {
    host::Session* session = host::Session::Get();
    if (!session) return false;
    // The pointer is compared first, and the serial is read from the session's entry, not through
    // db. That matters because after a close db may point to a database that is gone.
    for (host::IDataBase* open : session->GetDocuments())
        if (open == db && open->GetSerial() == serial) return true;
    return false;
}

// The file goes once the host lets go of it: the command runs from the
// host's queue after the close.
void scheduleDelete(const std::wstring& path) {
    host::InterfacePtr<host::ICommand> command;
    host::InterfacePtr<host::IStringData> data = createCommandData<host::IStringData>(
        inTOVALogicDeleteFileCmd::kClassID, "deleteFileCmd", "stringData", command);
    if (!data) return;
    // The document is closed by now and cannot be the command's target, so the active workspace
    // takes its place.
    const host::UIDRef workspace = host::Session::Get() ? host::Session::Get()->GetActiveWorkspace() : host::UIDRef::gNull;
    if (workspace.IsNull()) {
        logSoftwareAssert(DTP_POS, "workspace");
        return;
    }
    data->Set(host::PMString(host::WideString(path)));
    command->SetItemList(host::UIDList(workspace));
    // Scheduled, not processed: run at once, the command would meet a file the host may still
    // hold.
    host::CmdUtils::ScheduleCommand(command.get());
}

}  // namespace

// Closes the document and, on request, has its file deleted afterwards. What the second half
// needs, the file's path and the database serial, is gathered before the close, because neither
// can be asked of the document afterwards.
void inTOVADocumentHelper::closeDocument(std::int32_t closeMode, bool deleteLocalCopy) {
    host::IDataBase* db = fDocument.GetDataBase();
    if (!db) {
        logSoftwareAssert(DTP_POS, "db");
        return;
    }
    std::wstring localCopy;
    if (deleteLocalCopy) {
        if (auto doc = documentOpenHostDocument(fDocument); doc && !doc->GetFile().empty())
            localCopy = getPosixPath(doc->GetFile()).GetWString();
    }
    const std::uint64_t serial = db->GetSerial();
    host::SDKLayoutHelper().CloseDocument(fDocument, false, 0, false, closeMode);
    if (!deleteLocalCopy) return;
    // A document the host kept open still reads from its file.
    if (stillOpen(db, serial)) {
        logMessage(DTP_POS, kLogWarning, "Document not closed: its file %ls stays\n", localCopy.c_str());
        return;
    }
    scheduleDelete(localCopy);
}

// Points this helper at a document the host already has open under the path; it does not open the
// file. If none is found, the helper keeps its present document and the result is false.
bool inTOVADocumentHelper::adoptOpenDocument(const std::wstring& path) {
    if (!inTOVACompatUtils::getExecutionContextSession()) {
        logSoftwareAssert(DTP_POS, "app");
        return false;
    }
    const host::UIDRef open = host::DocUtils::FindOpenDocument(
        host::FileUtils::PMStringToSysFile(host::PMString(host::WideString(path))));
    if (open.IsNull()) return false;
    fDocument = open;
    return true;
}

void inTOVADocumentHelper::openLayoutWindow() { host::SDKLayoutHelper().OpenLayoutWindow(fDocument); }

// Returns the bytes of the document's file on disk, so changes not yet saved are not among them.
// An empty result can mean a missing database, a document without a file, a file that cannot be
// opened, a read error or an empty file.
dtpByteVector inTOVADocumentHelper::getDocumentData() {
    auto doc = fDocument.GetDataBase() ? documentOpenHostDocument(fDocument) : host::InterfacePtr<host::IDocument>();
    if (!fDocument.GetDataBase()) {
        logSoftwareAssert(DTP_POS, "db");
        return {};
    }
    if (!doc || doc->GetFile().empty()) return {};
    // The deleter closes the file on each way out; unique_ptr does not call it for a null pointer,
    // so a failed fopen is harmless.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(doc->GetFile().GetPath().c_str(), "rb"),
                                                         &std::fclose);
    if (!file) return {};
    dtpByteVector bytes;
    std::error_code error;
    const auto size = std::filesystem::file_size(doc->GetFile().GetPath(), error);
    // The size serves only to reserve memory. If it cannot be had, the vector grows as the reads
    // come in.
    if (!error) bytes.reserve(size);
    unsigned char buffer[1024];
    for (;;) {
        const std::size_t read = std::fread(buffer, 1, sizeof buffer, file.get());
        bytes.insert(bytes.end(), buffer, buffer + read);
        // A short read means the end of the file or an error. A file of 2500 bytes is read as
        // 1024, 1024 and 452; one of exactly 2048 needs a third read that returns 0.
        if (read < sizeof buffer) break;
    }
    // Tells an error from the end of the file, which fread's count alone does not; bytes read up
    // to then are dropped.
    if (std::ferror(file.get())) {
        alertError(DTP_POS, "Error reading file %d", static_cast<int>(bytes.size()));
        return {};
    }
    return bytes;
}

void inTOVADocumentHelper::recomposeDocument() {
    host::InterfacePtr<host::IGlobalRecompose> recompose =
        queryReported<host::IGlobalRecompose>(fDocument, "globalRecompose");
    if (recompose) recompose->RecomposeAllStories();
}

// fDocument changes only after the file has opened, so a failure leaves the helper on its earlier
// document. The path is marked as not to be translated, which keeps the host from treating it as a
// text to look up.
bool inTOVADocumentHelper::open(const std::wstring& path, bool withoutWindow) {
    const host::UIDRef opened = openDocumentFile(
        host::FileUtils::PMStringToSysFile(
            host::PMString(dtpTOVAStringUtils::toUTF8(path), host::PMString::kDontTranslateDuringCall)),
        false);
    if (!opened.GetDataBase()) return false;
    fDocument = opened;
    if (!withoutWindow) host::SDKLayoutHelper().OpenLayoutWindow(fDocument);
    return true;
}

// Opens the document's file a second time as a copy and returns a new helper for it, while this
// one stays with the original. The copy gets no window here.
std::unique_ptr<dtpDocumentHelper> inTOVADocumentHelper::openCopy() {
    auto doc = documentOpenHostDocument(fDocument);
    if (!doc) {
        logSoftwareAssert(DTP_POS, "theDoc");
        return nullptr;
    }
    // The copy is read from the document's file, so there must be a saved one; a saved state other
    // than 1 is refused.
    if (doc->GetSavedState() != 1) {
        alertError(DTP_POS, "Document has never been saved - can't open copy");
        return nullptr;
    }
    const host::UIDRef copy = openDocumentFile(doc->GetFile(), true);
    if (!copy.GetDataBase()) return nullptr;
    return std::make_unique<inTOVADocumentHelper>(copy);
}
