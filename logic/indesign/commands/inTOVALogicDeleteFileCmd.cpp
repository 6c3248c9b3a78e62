/*
 * Deletes one file from disk as a host command, but only after checking where the file lies. Do
 * reads the path from the command's string data and asks mayDelete, which resolves links in the
 * parent folder and compares it with the temporary and document folders. A path that fails the
 * check is logged and the file stays. The registration at the end binds the command and its string
 * data to one boss, without which Do would find no path.
 */
#include "logic/indesign/commands/inTOVALogicDeleteFileCmd.h"

#include "host/FactoryList.h"
#include "host/LayoutCmds.h"
#include "logic/core/dtpDataFolders.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/indesign/document/inTOVAAssetUtils.h"
#include "logic/indesign/adapter/inTOVAFileUtils.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The folder resolved through links, empty when it cannot be.
fs::path resolved(const std::wstring& folder) {
    std::error_code error;
    // Stops here because an unset folder must stay empty: isInside takes an empty folder as a
    // refusal.
    if (folder.empty())
        return {};
    fs::path path = fs::weakly_canonical(fs::path(dtpTOVAStringUtils::toUTF8(folder)), error);
    return error ? fs::path() : path;
}

// Compares whole path elements, not characters: with the folder /tmp/a, the parent /tmp/a/b
// matches, while /tmp/ab fails at its last element although the text begins alike.
bool isInside(const fs::path& folder, const fs::path& parent) {
    // Without this test the loop below would not run for an empty folder and every parent would
    // count as inside.
    if (folder.empty())
        return false;
    auto f = folder.begin(), p = parent.begin();
    // A trailing separator gives the folder a last, empty element; stopping there keeps "/tmp/a/"
    // equal to "/tmp/a".
    for (; f != folder.end() && !f->empty(); ++f, ++p)
        if (p == parent.end() || *f != *p)
            return false;
    return true;
}

}  // namespace

const host::ImplementationID inTOVALogicDeleteFileCmd::kImplementationID{0xA7A18};
const host::ClassID inTOVALogicDeleteFileCmd::kClassID{0xa7a0f};

inTOVALogicDeleteFileCmd::inTOVALogicDeleteFileCmd(host::Boss* boss) : Command(boss) {
    SetName(host::PMString("0xa7a00kTOVALogicDeleteLocalCopyCmdKey"));
    SetUndoability(kAutoUndo);
}

bool inTOVALogicDeleteFileCmd::mayDelete(const std::wstring& path) {
    const fs::path file(dtpTOVAStringUtils::toUTF8(path));
    std::error_code error;
    // symlink_status looks at the entry itself and does not follow it, so a link to a regular file
    // is refused, as are folders and missing files.
    if (path.empty() || !file.is_absolute() || fs::symlink_status(file, error).type() != fs::file_type::regular)
        return false;
    // The folder that holds the entry, links resolved; the entry itself is no link.
    const fs::path parent = fs::weakly_canonical(file.parent_path(), error);
    if (error)
        return false;
    return isInside(resolved(dtpDataFolders::getFolder(dtpDataFolders::kTmp)), parent) ||
           isInside(resolved(getDocumentFolder()), parent);
}

void inTOVALogicDeleteFileCmd::Do() {
    host::InterfacePtr<host::IStringData> data(this);
    if (!data) {
        logSoftwareAssert(DTP_POS, "stringData");
        return;
    }
    const std::wstring path = data->Get().GetWString();
    if (!mayDelete(path)) {
        logMessage(DTP_POS, kLogError, "Local copy \"%ls\" is no file of the working or document folder: kept\n",
                   path.c_str());
        return;
    }
    // A file already gone leaves no trace.
    deleteFile(path);
}

void inTOVALogicRegistry::registerDeleteFileCmd()
{
    CREATE_PMINTERFACE(inTOVALogicDeleteFileCmd, 0xA7A18);
    static const host::BossRegistration sDeleteFileCmd(
        inTOVALogicDeleteFileCmd::kClassID, "kinTOVALogicDeleteFileCmdBoss", host::ClassID(),
        {{host::kCommandIID, inTOVALogicDeleteFileCmd::kImplementationID},
         {host::IStringData::kDefaultIID, host::kStringDataImplementationID}});
}
