// The process folder and its working sub-folders, created on first use.
#pragma once

#include <cstdint>
#include <string>

#include "logic/core/Observer.h"

class dtpTOVAAppDataHolder;

class dtpDataFolders {
public:
    enum Kind : int32_t {
        kProcessFolder = 0,
        kLogs = 1,
        kTmp = 2,
        kScripts = 3,
        kComms = 4,
        kPackage = 5,
        kFolio = 6
    };

    // The folder's full path ending in "/", created when first handed out.
    static std::wstring getFolder(int32_t kind);
    static std::wstring getFilePath(int32_t kind, const std::wstring& name);
};

// Announces that the process folder changed or the log configuration was set.
class dtpProcessFolderChange : public Subject {
public:
    static dtpProcessFolderChange& instance();
};

bool fileExists(const std::wstring& path);
void createFolderPath(const std::wstring& path);
// Each of \/:*?"<>|.;,^ becomes an underscore.
std::wstring makeValidFileName(const std::wstring& name);

// Tells the observers of dtpProcessFolderChange when the two holders' process
// folders differ (the set-app-data command's notification).
void notifyIfProcessFolderChanged(const dtpTOVAAppDataHolder& previous, const dtpTOVAAppDataHolder& current);
