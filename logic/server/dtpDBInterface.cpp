/*
 * Holds the login that the server services work with and tells observers when it changes.
 * authenticate builds the wanted record, may answer a repeated login from memory, and otherwise
 * has the server check it; unless the caches are kept, the outcome goes through connectionChanged,
 * which decides whether the retrieval caches survive, empties the lists and notifies. Workspace
 * and context lists are fetched at their first use after that. The re-login deadline and the cache
 * owner live outside the object, as globals of the process.
 */
#include "logic/server/dtpDBInterface.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpPlatformServices.h"
#include "logic/core/dtpServiceResult.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpDataFolders.h"
#include "logic/server/dtpAuthenticateInterface.h"
#include "logic/server/dtpContextInterface.h"
#include "logic/server/dtpConvInterface.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/server/dtpWorkspaceInterface.h"

namespace {

int64_t gReloginDeadline = 0;

// Server and user whose reads the retrieval caches may hold.
struct CacheOwner {
    bool fSet = false;
    std::wstring fServer;
    std::wstring fUser;
};
CacheOwner gCacheOwner;

bool trafficRecordingOn()
{
    dtpLog& log = dtpLog::getInstance();
    return log.isStarted() && log.isLevelEnabled(kLogMsgRecord, "commsState");
}

// The password file holds a secret: it is used only when nobody but this
// user can read or replace it.
bool readPasswordFile(const std::wstring& path, std::string& contents)
{
    std::string utf8 = dtpTOVAStringUtils::toUTF8(path);
    // O_NOFOLLOW makes a symbolic link at the end of the path fail to open.
    int fd = ::open(utf8.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status;
    // The check uses the open descriptor, so it applies to the very file read below even if the
    // path is replaced. Mode 0600 passes, 0640 does not.
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != geteuid() ||
        (status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        ::close(fd);
        logMessage(DTP_POS, kLogWarning, "password file %s ignored: it must be a file of this user, "
                                         "readable by nobody else\n", utf8.c_str());
        return false;
    }
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        contents.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    return true;
}

}  // namespace

bool dtpDBConnection::operator==(const dtpDBConnection& other) const
{
    return user == other.user && password == other.password && server == other.server &&
           proxyServer == other.proxyServer && proxyPort == other.proxyPort && proxyUser == other.proxyUser &&
           proxyPassword == other.proxyPassword;
}

dtpDBInterface& dtpDBInterface::instance()
{
    static dtpDBInterface* facade = new dtpDBInterface();
    return *facade;
}

dtpDBInterface::dtpDBInterface()
{
    connectionChanged();
}

const dtpDBConnection& dtpDBInterface::getCurrentConnection() const
{
    // Held by pointer and not freed, so references to it hold until the process ends.
    static const dtpDBConnection* empty = new dtpDBConnection();
    return fConnection ? *fConnection : *empty;
}

// A dropped connection leaves the cache owner in place: the same user returning to the same server
// keeps the caches, a different one has them cleared.
void dtpDBInterface::connectionChanged()
{
    // The retrieval caches outlive a new login of the same user on the same
    // server, never one of another user or on another server.
    if (fConnection && (!gCacheOwner.fSet || gCacheOwner.fServer != fConnection->server ||
                        gCacheOwner.fUser != fConnection->user)) {
        if (gCacheOwner.fSet)
            dtpObjectRetrievalInterface::instance().clearCaches(false);
        gCacheOwner = CacheOwner{true, fConnection->server, fConnection->user};
    }
    // The lists belong to the previous login: gone before anyone hears of the change.
    fWorkspaces.clear();
    fWorkspacesLoaded = false;
    fContexts.clear();
    fContextsLoaded = false;
    // Comes last, so an observer that asks for the lists gets those of the current connection.
    notify();
}

void dtpDBInterface::setCurrentConnection(const dtpDBConnection& connection)
{
    // The copy is made before the old record is freed, so the argument may be the current
    // connection itself.
    fConnection = std::make_unique<dtpDBConnection>(connection);
    connectionChanged();
}

void dtpDBInterface::clearCurrentConnection()
{
    fConnection.reset();
    connectionChanged();
}

std::string dtpDBInterface::preparePassword(const std::string& password)
{
    if (!password.empty() || !dtpPlatformServices::current().isServerSession())
        return password;
    std::string contents;
    if (!readPasswordFile(dtpDataFolders::getFilePath(dtpDataFolders::kProcessFolder, L"dbPassword"), contents))
        return password;
    std::string text;
    // Joins the lines up to the first empty one: ab, cd, an empty line and ef give abcd.
    size_t start = 0;
    while (start < contents.size()) {
        size_t end = contents.find('\n', start);
        // A carriage return before the line feed stays in the text.
        std::string line = contents.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (line.empty())
            break;
        text += line;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // The password stays empty then, which leaves the record incomplete.
    if (text.empty())
        return password;
    // Encoded because records hold passwords in base64.
    return base64Encode("impersonate:" + text);
}

bool dtpDBInterface::authenticate(const std::wstring& server, const std::wstring& user, const std::string& password,
                                  const std::wstring& proxyServer, int32_t proxyPort, const std::wstring& proxyUser,
                                  const std::string& proxyPassword)
{
    logMessageInCategory(DTP_POS, kLogFinest, "trace", "authenticate server %ls, user %ls", server.c_str(),
                         user.c_str());
    const int64_t now = static_cast<int64_t>(dtpPlatformServices::current().now());
    // The order follows the fields of dtpDBConnection, not the parameters. The comparison below
    // sees the prepared password, so a changed password file counts as a new password.
    dtpDBConnection wanted{user, preparePassword(password), server, proxyServer, proxyPort, proxyUser,
                           proxyPassword};

    bool keepCaches = false;
    if (fConnection && !trafficRecordingOn()) {
        const dtpDBConnection& current = *fConnection;
        // A full login at second 1000 sets the deadline to 1600: the same values are answered here
        // at 1599 and sent again at 1600.
        if (current == wanted && now < gReloginDeadline)
            return true;
        // Jobs of one user may log in again with a new password without losing
        // the caches; another user never sees what the previous one read.
        keepCaches = dtpPlatformServices::current().isServerSession() && current.server == wanted.server &&
                     current.proxyServer == wanted.proxyServer && current.proxyPort == wanted.proxyPort &&
                     current.proxyUser == wanted.proxyUser && current.proxyPassword == wanted.proxyPassword &&
                     current.user == wanted.user && now < gReloginDeadline;
    }

    // The previous record is given up before the server answers; a refused login therefore leaves
    // the process without a connection.
    fConnection = std::make_unique<dtpDBConnection>(wanted);
    std::wstring status = dtpAuthenticateInterface::instance().authenticate(*fConnection);
    if (status != getStatusOK()) {
        fConnection.reset();
        connectionChanged();
        gReloginDeadline = 0;
        return false;
    }

    dtpLog& log = dtpLog::getInstance();
    if (trafficRecordingOn() && !log.isPlayback()) {
        log.fRecordDocument = true;
        log.fDownloadCounter = 1;
    } else if (log.isPlayback()) {
        log.fOpenRecordedDocument = true;
    }
    // With kept caches the observers are not told, the lists stay, and the deadline is not
    // extended: a new password at 1500 still leaves it at 1600.
    if (!keepCaches) {
        connectionChanged();
        gReloginDeadline = now + kReloginWindow;
    }
    // Follows the notification, which makes the conversion table reload for the new login; a
    // missing mapping alerts but does not fail the login.
    dtpConvInterface::instance().checkConvTableSettings();
    return true;
}

// Sends the stored record even inside the re-login window.
void dtpDBInterface::reauthenticate()
{
    connectionChanged();
    if (fConnection)
        dtpAuthenticateInterface::instance().authenticate(*fConnection);
}

const std::vector<dtpWorkspaceDetail>& dtpDBInterface::getWorkspaces()
{
    // Without a connection the flag stays false, so the list is fetched after a later login. An
    // empty reply counts as loaded and is not asked for again.
    if (!fWorkspacesLoaded && fConnection) {
        fWorkspaces = dtpWorkspaceInterface::getWorkspaceList(*fConnection);
        fWorkspacesLoaded = true;
    }
    return fWorkspaces;
}

const std::vector<dtpContextDetail>& dtpDBInterface::getContexts()
{
    if (!fContextsLoaded && fConnection) {
        fContexts = dtpContextInterface::getContextList(*fConnection);
        fContextsLoaded = true;
    }
    return fContexts;
}

// May fetch the list from the server first; an unknown ID gives an empty name.
std::wstring dtpDBInterface::getContextName(const dtpContextID& id)
{
    for (const dtpContextDetail& context : getContexts())
        if (context.fContextID.compare(id) == 0)
            return context.fName;
    return std::wstring();
}

std::wstring dtpDBInterface::getWorkspaceName(const dtpWorkspaceID& id)
{
    for (const dtpWorkspaceDetail& workspace : getWorkspaces())
        if (workspace.fWorkspaceID.compare(id) == 0)
            return workspace.fName;
    return std::wstring();
}

const dtpWorkspaceID& dtpDBInterface::getDefaultWorkspaceID()
{
    static const dtpWorkspaceID* main = new dtpWorkspaceID(L"Main");
    return *main;
}

int32_t dtpDBInterface::getObjectTypeCode(const dtpTOVAObjectRef& object)
{
    const std::wstring& type = object.fObjectType;
    if (type == L"Product")
        return 1;
    if (type == L"Asset")
        return 2;
    if (type == L"Version")
        return 8;
    if (type == L"Classification")
        return 3;
    return -1;
}

bool dtpDBInterface::isStatusOK(const dtpServiceResult& result)
{
    return result.fStatus == getStatusOK();
}

const std::wstring& dtpDBInterface::getStatusOK()
{
    static const std::wstring* ok = new std::wstring(L"OK");
    return *ok;
}

int64_t dtpDBInterface::getReloginDeadline()
{
    return gReloginDeadline;
}

// Setting 0 makes the next authenticate go to the server, as the current time is not below it.
void dtpDBInterface::setReloginDeadline(int64_t deadline)
{
    gReloginDeadline = deadline;
}
