/*
 * Builds a link for an object and writes it to a Unix domain socket on the same machine. Sending
 * first builds the link and settles the path, then checks the socket file, connects and writes; no
 * answer is read. A path that was set goes before the environment variable, and that before the
 * built-in default. The set path is one string shared by the whole process.
 */
#include "logic/server/dtpObjectLink.h"

#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/server/dtpDBInterface.h"

namespace {

// Where the desktop client listens.
const char kSocketPath[] = "/var/tmp/orvik-TovaRemoteURLConnection";
// Lets a test direct a loaded plug-in to a socket of its own.
const char kSocketPathVariable[] = "QUILLON_OBJECT_LINK_SOCKET";

std::string& configuredPath()
{
    // Allocated once and never deleted, so the path stays usable while other static objects are
    // destroyed at exit.
    static std::string* path = new std::string();
    return *path;
}

// "&" and "#" in a value would end it and start another parameter or a
// fragment, "%" would read as the start of such an escape, and "+" as the
// blank.
bool breaksLink(unsigned char c)
{
    return c == '&' || c == '#' || c == '%' || c == '+';
}

// A socket in a shared folder is only trusted when it belongs to this user.
bool ownedByUser(const std::string& path)
{
    struct stat status;
    // lstat looks at the path itself, so a symbolic link fails the S_ISSOCK test even when it
    // leads to a socket of this user.
    return lstat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) && status.st_uid == getuid();
}

}  // namespace

void appendLinkParameter(std::string& link, const char* key, const std::wstring& value)
{
    if (value.empty())
        return;
    if (!link.empty() && link.back() != '?')
        link += '&';
    link += key;
    static const char kHex[] = "0123456789ABCDEF";
    // The loop sees UTF-8 bytes, not characters, and bytes above 0x7F pass unescaped. The value
    // "R&D 1" becomes "R%26D+1".
    for (unsigned char c : dtpTOVAStringUtils::toUTF8(value)) {
        if (c == ' ') {
            link += '+';
        } else if (breaksLink(c)) {
            link += '%';
            // High four bits first, then the low four: "&" is 0x26 and gives "2" and "6".
            link += kHex[c >> 4];
            link += kHex[c & 15];
        } else {
            link += static_cast<char>(c);
        }
    }
}

std::string buildObjectLink(const dtpTOVAObjectRef& object, const dtpContextID& context,
                            const dtpWorkspaceID& workspace)
{
    std::string link = "tova://";
    std::wstring editor;
    switch (dtpDBInterface::getObjectTypeCode(object)) {
    case 1:
        link += "product?";
        editor = L"Product";
        break;
    case 2:
        link += "asset?";
        editor = L"Asset";
        break;
    case 3:
        link += "classification?";
        editor = L"Classification";
        break;
    default:
        break;
    }
    appendLinkParameter(link, "contextid=", context.fID);
    appendLinkParameter(link, "workspaceid=", workspace.fID);
    appendLinkParameter(link, "editor=", editor);
    appendLinkParameter(link, "id=", object.fObjectID);
    return link;
}

std::string getObjectLinkSocketPath()
{
    if (!configuredPath().empty())
        return configuredPath();
    // A variable that is set but empty counts as not set.
    const char* path = std::getenv(kSocketPathVariable);
    return path && *path ? path : kSocketPath;
}

void setObjectLinkSocketPath(const std::string& path)
{
    configuredPath() = path;
}

bool sendObjectLinkToClient(const dtpTOVAObjectRef& object, const dtpContextID& context,
                            const dtpWorkspaceID& workspace)
{
    if (object.isEmpty())
        return false;
    std::string link = buildObjectLink(object, context, workspace);
    std::string path = getObjectLinkSocketPath();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating zero, so a path exactly as long as the array is
    // refused. Both checks come before the socket is opened, so there is no descriptor to close on
    // this return.
    if (path.size() >= sizeof address.sun_path || !ownedByUser(path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // A socket file can outlive the program that listened on it; connect then fails, which counts
    // as no client.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    size_t done = 0;
    while (done < link.size()) {
        // send may take only part of the link, so each round goes on from done. MSG_NOSIGNAL makes
        // a closed peer an error return; otherwise SIGPIPE would by default end the whole host
        // process.
        ssize_t n = ::send(fd, link.data() + done, link.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return true;
}

bool sendObjectLinkToClient(const dtpTOVAPageItemDataHolder& holder)
{
    return sendObjectLinkToClient(holder.fObject, holder.getContextID(), holder.getWorkspaceID());
}
