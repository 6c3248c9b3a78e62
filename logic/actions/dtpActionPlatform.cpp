/*
 * Supplies the fallback used while no host implementation is installed, which logs an error and
 * deletes nothing, and a one-level folder listing sorted by name.
 */
#include "logic/actions/dtpActionPlatform.h"

#include "logic/core/dtpLog.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

void dtpActionPlatform::deleteFilesInDirectory(const std::wstring& folder)
{
    logMessage(DTP_POS, kLogError, "no host to empty '%ls'\n", folder.c_str());
}

dtpActionPlatform& dtpActionPlatform::instance()
{
    static dtpActionPlatform neutral;
    dtpActionPlatform* platform = installed();
    return platform ? *platform : neutral;
}

std::vector<dtpFolderEntry> listFolder(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::vector<dtpFolderEntry> entries;
    std::error_code error;
    // The error_code forms report failure without throwing: a folder that can't be opened gives an
    // empty list, and a failed step ends the loop with the entries read so far.
    for (fs::directory_iterator it(fs::path(folder), error), end; !error && it != end; it.increment(error)) {
        dtpFolderEntry entry;
        entry.fPath = it->path().string();
        entry.fName = it->path().filename().string();
        std::error_code statusError;
        // symlink_status looks at the entry itself, so a link to a folder is marked fLink and not
        // fFolder.
        const fs::file_status status = it->symlink_status(statusError);
        entry.fLink = fs::is_symlink(status);
        entry.fFolder = !entry.fLink && fs::is_directory(status);
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(),
              [](const dtpFolderEntry& a, const dtpFolderEntry& b) { return a.fName < b.fName; });
    return entries;
}
