#include "logic/core/dtpPlatformServices.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <unistd.h>
#include <vector>

#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"

namespace {

dtpPlatformServices& neutralServices()
{
    static dtpPlatformServices services;
    return services;
}

dtpPlatformServices* gInstalled = nullptr;

}  // namespace

dtpPlatformServices::~dtpPlatformServices() = default;

std::wstring dtpPlatformServices::getTranslatedString(const char* key)
{
    return dtpTOVAStringUtils::fromUTF8(key ? key : "");
}

bool dtpPlatformServices::isServerSession()
{
    return false;
}

void dtpPlatformServices::showAlert(AlertKind, const std::wstring&) {}

bool dtpPlatformServices::showOkCancel(const std::wstring&)
{
    // Nothing can be asked without a host: take the default button, "OK".
    return true;
}

bool dtpPlatformServices::selectPageItem(const dtpPageItemIDData&)
{
    return false;
}

bool dtpPlatformServices::askAboutPageItem(const char*, const char*, const char*, const char*,
                                           const dtpPageItemIDData&, int32_t, int32_t&)
{
    return false;
}

namespace {

// The password database's home folder of a user, or false after the report.
bool readHomeFolder(uid_t user, std::string& folder)
{
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (suggested <= 0) {
        alertError(DTP_POS, "sysconf Could not get suggested initial value for the size of the password entry buffer");
        return false;
    }
    std::vector<char> buffer(static_cast<size_t>(suggested));
    struct passwd record;
    struct passwd* result = nullptr;
    int error = getpwuid_r(user, &record, buffer.data(), buffer.size(), &result);
    if (!result) {
        if (error != 0)
            alertError(DTP_POS, "getpwuid_r returned error %d", error);
        else
            alertError(DTP_POS, "getpwuid_r No matching password record was found");
        return false;
    }
    folder = record.pw_dir ? record.pw_dir : "";
    return true;
}

}  // namespace

std::string dtpPlatformServices::homeFolder()
{
    return homeFolderOf(getuid());
}

std::string dtpPlatformServices::homeFolderOf(unsigned int id)
{
    // Every working file's path starts here, so it is asked for each of them:
    // the database is read once for the user the process runs as (again only
    // when that changes). A failed read is not kept: it is reported each time.
    // The lock is not held while reading: a report writes to the log, whose
    // folder is found through here.
    struct Known {
        std::mutex lock;
        bool valid = false;
        uid_t user = 0;
        std::string folder;
    };
    static_assert(sizeof(uid_t) == sizeof(unsigned int));
    static Known* known = new Known();
    const uid_t user = static_cast<uid_t>(id);
    {
        std::lock_guard<std::mutex> guard(known->lock);
        if (known->valid && known->user == user)
            return known->folder;
    }
    std::string folder;
    if (!readHomeFolder(user, folder))
        return std::string();
    std::lock_guard<std::mutex> guard(known->lock);
    known->valid = true;
    known->user = user;
    known->folder = folder;
    return folder;
}

std::string dtpPlatformServices::homeVariable()
{
    const char* home = std::getenv("HOME");
    return home ? home : "";
}

int32_t dtpPlatformServices::commandLineInstance()
{
    return -1;
}

int32_t dtpPlatformServices::serverPort()
{
    return 0;
}

std::time_t dtpPlatformServices::now()
{
    return std::time(nullptr);
}

std::clock_t dtpPlatformServices::processorTime()
{
    return std::clock();
}

dtpPlatformServices& dtpPlatformServices::current()
{
    return gInstalled ? *gInstalled : neutralServices();
}

dtpPlatformServices* dtpPlatformServices::install(dtpPlatformServices* services)
{
    dtpPlatformServices* previous = gInstalled;
    gInstalled = services;
    return previous;
}

dtpScopedPlatformServices::dtpScopedPlatformServices(dtpPlatformServices& services)
    : fPrevious(dtpPlatformServices::install(&services))
{
}

dtpScopedPlatformServices::~dtpScopedPlatformServices()
{
    dtpPlatformServices::install(fPrevious);
}
