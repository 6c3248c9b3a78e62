/*
 * Works out where assets lie from the last login's path and the application data, and sends plain
 * GET requests over the current connection. The path kept here is shared by the whole process:
 * setDefaultAssetPath replaces it, and getAssetBasePath and getAssetPathMode work from it afresh
 * on each call, so their answers can change after a login.
 */
#include "logic/server/dtpRestAPI.h"

#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/server/dtpCurlWrapper.h"
#include "logic/server/dtpDBInterface.h"

namespace {

std::wstring& defaultAssetPath()
{
    // Made on first use and never deleted, so it can still be read while other static objects are
    // destroyed at exit.
    static std::wstring* path = new std::wstring();
    return *path;
}

}  // namespace

const char* getApplicationName()
{
    return "InDesign";
}

const std::wstring& getDefaultAssetPath()
{
    return defaultAssetPath();
}

void setDefaultAssetPath(const std::wstring& path)
{
    defaultAssetPath() = path;
}

std::wstring getAssetBasePath()
{
    const dtpTOVAAppDataHolder& data = getTOVAAppDataHolder();
    if (data.fUseServerAssetPath && !defaultAssetPath().empty())
        return defaultAssetPath();
    return data.fAssetLocation;
}

int32_t getAssetPathMode()
{
    return getAssetBasePath().empty() ? 3 : 4;
}

void executeRestAPIGet(const std::string& path, size_t reserve, std::vector<char>& bytes)
{
    if (!dtpDBInterface::instance().getCurrentConnection().isComplete() || path.empty())
        return;
    std::string requestPath = path[0] == '/' ? path : "/" + path;
    dtpInterfaceUtils::CurlWrapper wrapper(requestPath.c_str(), "0xa7a00kTOVAErrorInRestapiCall",
                                           "executeRestAPIGet");
    if (reserve > 0)
        bytes.reserve(reserve);
    wrapper.setWriteCallback(&assetDownloadWriteCallback, &bytes, false);
    wrapper.perform();
}
