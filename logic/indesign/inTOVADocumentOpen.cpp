// The document helper's operations that open, copy and close documents.
#include "logic/indesign/inTOVADocumentHelper.h"
#include "logic/indesign/inTOVADocumentOpen.h"

#include "host/Commands.h"
#include "host/Documents.h"
#include "host/LayoutCmds.h"
#include "host/text/Utilities.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/indesign/inTOVAFileUtils.h"

namespace {

// The database is checked first, so a null reference gives a null pointer without a query to the
// host.
host::InterfacePtr<host::IDocument> hostDocument(const host::UIDRef& ref) {
    if (!ref.GetDataBase()) return {};
    return host::InterfacePtr<host::IDocument>(ref, host::kDocumentIID);
}

// A failed command is reported with the host's code and text; the code is
// cleared so later commands run.
bool processReporting(host::ICommand* cmd, const char* what) {
    const host::ErrorCode code = host::CmdUtils::ProcessCommand(cmd);
    if (code == host::kSuccess) return true;
    const std::wstring text = host::ErrorUtils::PMGetGlobalErrorString().GetWString();
    alertError(DTP_POS, "%s failed: %d %ls", what, static_cast<int>(code), text.c_str());
    host::ErrorUtils::PMSetGlobalErrorCode(host::kSuccess);
    return false;
}

}  // namespace

// Each failure ends in the null reference, so callers need to test only its database. The open
// specification must be on the command before it is processed, and the opened document can be read
// from the item list only afterwards.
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
    // Anything but exactly one item counts as a failure, since there would be no single document
    // to return.
    return items.Length() == 1 ? items.GetRef(0) : host::UIDRef::gNull;
}

void inTOVADocumentHelper::close(bool deleteLocalCopy) { closeDocument(1, deleteLocalCopy); }

void inTOVADocumentHelper::closeDocument(std::int32_t closeMode, bool deleteLocalCopy) {
    if (!fDocument.GetDataBase()) {
        logSoftwareAssert(DTP_POS, "db");
        return;
    }
    // The path is read while the document is still open, because it is obtained from the document
    // itself. It stays empty when no deletion was asked for or the document has no file, and then
    // nothing is deleted.
    std::wstring localCopy;
    if (deleteLocalCopy) {
        if (auto doc = hostDocument(fDocument); doc && !doc->GetFile().empty())
            localCopy = getPosixPath(doc->GetFile()).GetWString();
    }
    host::SDKLayoutHelper().CloseDocument(fDocument, false, 0, false, closeMode);
    // The file goes once the document no longer reads from it.
    if (!localCopy.empty()) deleteFile(localCopy);
}

// fDocument changes only after a successful open, so on failure the helper keeps naming its former
// document. That former document is not closed here.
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

// The copy gets a helper of its own and this one stays on its document. The caller owns the
// result, and null stands for each kind of failure.
std::unique_ptr<dtpDocumentHelper> inTOVADocumentHelper::openCopy() {
    auto doc = hostDocument(fDocument);
    if (!doc) {
        logSoftwareAssert(DTP_POS, "theDoc");
        return nullptr;
    }
    // The copy is opened from the document's file, so the saved state is checked before that file
    // is asked for.
    if (doc->GetSavedState() != 1) {
        alertError(DTP_POS, "Document has never been saved - can't open copy");
        return nullptr;
    }
    const host::UIDRef copy = openDocumentFile(doc->GetFile(), true);
    if (!copy.GetDataBase()) return nullptr;
    return std::make_unique<inTOVADocumentHelper>(copy);
}
