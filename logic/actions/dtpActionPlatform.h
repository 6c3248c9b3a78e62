// What the XML actions need of the host beyond the document model: emptying
// a working folder as the host binding does (locked files too, some folders
// spared). Folder listings need no host: they read the file system, one
// level deep. The host binding installs its implementation; the neutral one
// empties nothing.
#pragma once

#include "logic/core/dtpInstallable.h"

#include <string>
#include <vector>

class dtpActionPlatform : public dtpInstallable<dtpActionPlatform> {
public:
    virtual ~dtpActionPlatform() = default;

    // Deletes the folder's files and empties its sub-folders; folders stay.
    virtual void deleteFilesInDirectory(const std::wstring& folder);

    static dtpActionPlatform& instance();
};

using dtpScopedActionPlatform = dtpScopedInstall<dtpActionPlatform>;

// One entry of a folder listing. Symbolic links are listed as links and
// never followed.
struct dtpFolderEntry {
    std::string fPath;  // UTF-8
    std::string fName;  // the last component
    bool fFolder = false;
    bool fLink = false;
};

// The entries of one folder, files and sub-folders, in name order; empty for
// a missing folder.
std::vector<dtpFolderEntry> listFolder(const std::string& folder);
