// The process folder and its working sub-folders, created on first use.
#pragma once

#include <cstdint>
#include <string>

#include "logic/core/Observer.h"
#include "logic/core/dtpInstallable.h"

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

    // The process folder in force, ending in "/"; nothing is created.
    static std::wstring processFolder();
    // The folder's full path ending in "/", created when first handed out.
    static std::wstring getFolder(int32_t kind);
    static std::wstring getFilePath(int32_t kind, const std::wstring& name);
    // The file in the process folder that marks a working folder of it as
    // made by the plug-in; start-up empties only marked folders. The mark
    // lies outside the folder, so that it is no entry of the folder.
    static std::wstring workingFolderMark(const std::wstring& processFolder, const std::wstring& folder);
    static void markWorkingFolder(const std::wstring& processFolder, const std::wstring& folder);
};

// What the folders and the log need of the application data, which the data
// area above keeps: the process folder in force and the one setting the log's
// options switch on. The data area installs its link; without it nothing can
// have chosen a process folder, so the default one serves.
class dtpAppSettingsLink : public dtpInstallable<dtpAppSettingsLink> {
public:
    virtual ~dtpAppSettingsLink() = default;
    virtual std::wstring processFolder() = 0;
    // The log's dynamic configuration asks to relink assets when documents open.
    virtual void setRelinkAssetsOnOpen() = 0;
};

// <home>/tova-dtp/indesign[-port]/, the process folder when none is set.
std::wstring getDefaultProcessFolder();
// The home folder of the process's user; empty on failure.
std::wstring getUserFolder();
std::wstring& appendPathComponent(std::wstring& path, const std::wstring& component);

// Announces that the process folder changed or the log configuration was set.
class dtpProcessFolderChange : public Subject {
public:
    static dtpProcessFolderChange& instance();
};

bool fileExists(const std::wstring& path);
void createFolderPath(const std::wstring& path);
// Each of \/:*?"<>|.;,^ becomes an underscore.
std::wstring makeValidFileName(const std::wstring& name);
