// The local client that object links are sent to, in tests: a Unix socket
// that takes connections and reads each to its end.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace testsupport {

class LocalClientSocket {
public:
    explicit LocalClientSocket(const std::string& path) : fPath(path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof address.sun_path)
            return;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        fFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fFd >= 0 && (::bind(fFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                         ::listen(fFd, 4) != 0)) {
            ::close(fFd);
            fFd = -1;
        }
    }
    ~LocalClientSocket()
    {
        if (fFd >= 0) {
            ::close(fFd);
            ::unlink(fPath.c_str());
        }
    }
    LocalClientSocket(const LocalClientSocket&) = delete;
    LocalClientSocket& operator=(const LocalClientSocket&) = delete;

    bool listening() const { return fFd >= 0; }

    // The next connection's text, the sender having closed its end; empty
    // when none comes within timeoutMs (a negative time waits for ever).
    std::string take(int timeoutMs = -1)
    {
        pollfd waiting{fFd, POLLIN, 0};
        if (fFd < 0 || ::poll(&waiting, 1, timeoutMs) != 1)
            return std::string();
        const int client = ::accept(fFd, nullptr, nullptr);
        std::string text;
        char buffer[256];
        ssize_t n;
        while (client >= 0 && (n = ::read(client, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<size_t>(n));
        if (client >= 0)
            ::close(client);
        return text;
    }

private:
    std::string fPath;
    int fFd = -1;
};

}  // namespace testsupport
