#include "logic/core/dtpDataFolders.h"

#include <cstdio>
#include <map>
#include <sys/stat.h>

#include "logic/core/dtpPlatformServices.h"
#include "logic/core/dtpTOVAStringUtils.h"

namespace {

struct FolderCache {
    std::map<int32_t, std::wstring> fPaths;
    std::map<int32_t, std::wstring> fNames;
    bool fCreated = false;
};

FolderCache& folderCache()
{
    static FolderCache* cache = new FolderCache();
    return *cache;
}

}  // namespace

dtpProcessFolderChange& dtpProcessFolderChange::instance()
{
    static dtpProcessFolderChange* subject = new dtpProcessFolderChange();
    return *subject;
}

std::wstring dtpDataFolders::processFolder()
{
    dtpAppSettingsLink* settings = dtpAppSettingsLink::installed();
    std::wstring folder = settings ? settings->processFolder() : getDefaultProcessFolder();
    appendPathComponent(folder, L"");
    return folder;
}

std::wstring dtpDataFolders::getFolder(int32_t kind)
{
    FolderCache& cache = folderCache();
    const std::wstring processFolder = dtpDataFolders::processFolder();
    auto root = cache.fPaths.find(kProcessFolder);
    if (root == cache.fPaths.end() || root->second != processFolder) {
        cache.fPaths.clear();
        cache.fPaths[kProcessFolder] = processFolder;
        cache.fCreated = false;
    }
    std::wstring& entry = cache.fPaths[kind];
    if (kind != kProcessFolder && entry.empty()) {
        if (cache.fNames.empty())
            cache.fNames = {{kProcessFolder, L""}, {kLogs, L"logs"},   {kTmp, L"tmp"},          {kScripts, L"scripts"},
                            {kComms, L"comms"},    {kPackage, L"tmp/package"}, {kFolio, L"tmp/folio"}};
        auto name = cache.fNames.find(kind);
        entry = processFolder + (name == cache.fNames.end() ? std::wstring() : name->second);
        appendPathComponent(entry, L"");
        cache.fCreated = false;
    }
    if (!cache.fCreated) {
        // Working folders we make carry a mark: only marked ones are emptied.
        const bool working = kind == kTmp || kind == kPackage || kind == kFolio;
        const std::wstring tmp = processFolder + L"tmp/";
        const bool hadTmp = fileExists(tmp);
        const bool hadEntry = fileExists(entry);
        createFolderPath(entry);
        if (working && !hadTmp)
            markWorkingFolder(processFolder, tmp);
        if (working && !hadEntry && entry != tmp)
            markWorkingFolder(processFolder, entry);
        cache.fCreated = true;
    }
    return entry;
}

std::wstring dtpDataFolders::workingFolderMark(const std::wstring& processFolder, const std::wstring& folder)
{
    std::wstring root = processFolder;
    appendPathComponent(root, L"");
    std::wstring relative = folder.compare(0, root.size(), root) == 0 ? folder.substr(root.size()) : folder;
    while (!relative.empty() && relative.back() == L'/')
        relative.pop_back();
    for (wchar_t& c : relative)
        if (c == L'/')
            c = L'-';
    return root + L"." + relative + L".quillon-working";
}

void dtpDataFolders::markWorkingFolder(const std::wstring& processFolder, const std::wstring& folder)
{
    if (FILE* mark = std::fopen(dtpTOVAStringUtils::toUTF8(workingFolderMark(processFolder, folder)).c_str(), "w"))
        std::fclose(mark);
}

std::wstring dtpDataFolders::getFilePath(int32_t kind, const std::wstring& name)
{
    return getFolder(kind) + name;
}

bool fileExists(const std::wstring& path)
{
    struct stat status;
    return stat(dtpTOVAStringUtils::toUTF8(path).c_str(), &status) == 0;
}

void createFolderPath(const std::wstring& path)
{
    std::wstring full = path;
    appendPathComponent(full, L"");
    for (size_t i = 0; i < full.size(); ++i) {
        if (full[i] != L'/' && full[i] != L'\\')
            continue;
        std::string part = dtpTOVAStringUtils::toUTF8(full.substr(0, i));
        struct stat status;
        if (!part.empty() && stat(part.c_str(), &status) != 0)
            mkdir(part.c_str(), 0755);
    }
}

std::wstring makeValidFileName(const std::wstring& name)
{
    static const std::wstring invalid = L"\\/:*?\"<>|.;,^";
    std::wstring valid = name;
    for (wchar_t& c : valid)
        if (invalid.find(c) != std::wstring::npos)
            c = L'_';
    return valid;
}

std::wstring getDefaultProcessFolder()
{
    // Asked for every working file's path (every HTTPS call's CA file among
    // them): built again only when the home folder or the port differs from
    // what it was built from last on this thread.
    struct Built {
        bool fKnown = false;
        std::string fHome;
        int32_t fPort = 0;
        std::wstring fFolder;
    };
    thread_local Built last;
    dtpPlatformServices& platform = dtpPlatformServices::current();
    const int32_t port = platform.serverPort();
    std::string home = platform.homeFolder();
    if (last.fKnown && last.fPort == port && last.fHome == home)
        return last.fFolder;
    std::wstring name = L"indesign";
    if (port > 0)
        name += L"-" + std::to_wstring(port);
    std::wstring folder = dtpTOVAStringUtils::fromUTF8(home);
    appendPathComponent(folder, L"tova-dtp");
    appendPathComponent(folder, name);
    appendPathComponent(folder, L"");
    last.fHome = std::move(home);
    last.fPort = port;
    last.fFolder = folder;
    last.fKnown = true;
    return folder;
}

std::wstring getUserFolder()
{
    return dtpTOVAStringUtils::fromUTF8(dtpPlatformServices::current().homeFolder());
}

std::wstring& appendPathComponent(std::wstring& path, const std::wstring& component)
{
    if (path.empty() || (path.back() != L'/' && path.back() != L'\\'))
        path += L'/';
    path += component;
    return path;
}
