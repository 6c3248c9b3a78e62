// A listening socket on a free loopback port for servers that tests write
// themselves: a thread of its own takes the connections one after the other.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <thread>
#include <utility>

namespace servertest {

class LoopbackListener {
public:
    LoopbackListener() = default;
    ~LoopbackListener() { stop(); }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // Listens and hands each connection to serve, which the listener closes
    // when serve returns; false when no port could be had.
    bool start(int backlog, std::function<void(int peer)> serve)
    {
        fServe = std::move(serve);
        fSocket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fSocket >= 0 && ::bind(fSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            listen(fSocket, backlog) == 0 &&
            getsockname(fSocket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            fPort = ntohs(address.sin_port);
        if (fPort)
            fThread = std::thread([this] { acceptAll(); });
        return fPort != 0;
    }
    // Takes no more connections and waits for the one being served. The
    // owner stops before the state that serve uses goes.
    void stop()
    {
        if (fSocket >= 0)
            shutdown(fSocket, SHUT_RDWR);
        if (fThread.joinable())
            fThread.join();
        if (fSocket >= 0)
            close(fSocket);
        fSocket = -1;
    }
    int port() const { return fPort; }

private:
    void acceptAll()
    {
        for (;;) {
            const int peer = accept(fSocket, nullptr, nullptr);
            if (peer < 0)
                return;
            fServe(peer);
            close(peer);
        }
    }

    std::function<void(int)> fServe;
    int fSocket = -1;
    int fPort = 0;
    std::thread fThread;
};

}  // namespace servertest
