#include "logic/server/dtpSoapTransportPool.h"

#include <chrono>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <unordered_map>
#include <vector>

#include <openssl/ssl.h>
#include <stdsoap2.h>

#include "logic/server/dtpTlsClientContext.h"

namespace {

using Clock = std::chrono::steady_clock;

// Servers close idle connections after some seconds of their own; a kept one
// is given up well before that, and the retry of a call covers the race.
constexpr auto kIdleLimit = std::chrono::seconds(10);
// Enough for the calls one document run makes at once from a few threads.
constexpr std::size_t kIdlePerKey = 4;

struct Kept {
    SOAP_SOCKET fSocket = SOAP_INVALID_SOCKET;
    SSL* fSsl = nullptr;
    unsigned long long fTlsGeneration = 0;
    Clock::time_point fSince;
    dtpSocketSettings fSettings;
};

void closeKept(Kept& kept)
{
    if (kept.fSsl) {
        SSL_shutdown(kept.fSsl);  // close_notify, without waiting for the answer
        SSL_free(kept.fSsl);
    }
    if (soap_valid_socket(kept.fSocket))
        soap_closesocket(kept.fSocket);
}

// Whether an idle connection is still as the last reply left it: anything to
// read now (the server's close, its close_notify, stray bytes) rules it out.
bool stillQuiet(const Kept& kept)
{
    struct pollfd p {};
    p.fd = kept.fSocket;
    p.events = POLLIN | POLLRDHUP;
    int n = poll(&p, 1, 0);
    return n == 0;
}

class Pool {
public:
    Pool()
    {
        // TLS is set up first, so that its own clean-up at the process end
        // runs after this pool has closed what it keeps.
        OPENSSL_init_ssl(0, nullptr);
    }
    ~Pool() { closeAll(); }

    bool take(const std::string& key, Kept& out)
    {
        std::vector<Kept> closing;
        bool found = false;
        {
            std::lock_guard<std::mutex> lock(fMutex);
            sweep(closing);
            auto at = fIdle.find(key);
            while (at != fIdle.end() && !at->second.empty()) {
                Kept kept = at->second.back();
                at->second.pop_back();
                if (stillQuiet(kept)) {
                    out = kept;
                    found = true;
                    break;
                }
                closing.push_back(kept);
            }
        }
        for (Kept& kept : closing)
            closeKept(kept);
        return found;
    }

    void keep(const std::string& key, Kept kept)
    {
        std::vector<Kept> closing;
        {
            std::lock_guard<std::mutex> lock(fMutex);
            sweep(closing, &key);
            std::deque<Kept>& idle = fIdle[key];
            idle.push_back(kept);
            while (idle.size() > kIdlePerKey) {
                closing.push_back(idle.front());
                idle.pop_front();
            }
        }
        for (Kept& kept : closing)
            closeKept(kept);
    }

    std::size_t count()
    {
        std::lock_guard<std::mutex> lock(fMutex);
        std::size_t n = 0;
        for (auto& entry : fIdle)
            n += entry.second.size();
        return n;
    }

    void closeAll()
    {
        std::vector<Kept> closing;
        {
            std::lock_guard<std::mutex> lock(fMutex);
            for (auto& entry : fIdle)
                closing.insert(closing.end(), entry.second.begin(), entry.second.end());
            fIdle.clear();
        }
        for (Kept& kept : closing)
            closeKept(kept);
    }

private:
    // Drops what idled too long and TLS connections made under a TLS context
    // that was since replaced (a changed CA file), under the lock. The entry
    // of the key about to be kept stays even when empty: its connection,
    // taken by the call that now gives it back, left it so.
    void sweep(std::vector<Kept>& closing, const std::string* keeping = nullptr)
    {
        const Clock::time_point now = Clock::now();
        const unsigned long long generation = currentTlsGeneration();
        for (auto at = fIdle.begin(); at != fIdle.end();) {
            std::deque<Kept>& idle = at->second;
            for (auto kept = idle.begin(); kept != idle.end();) {
                bool stale = now - kept->fSince > kIdleLimit ||
                             (kept->fSsl && kept->fTlsGeneration != generation);
                if (stale) {
                    closing.push_back(*kept);
                    kept = idle.erase(kept);
                } else {
                    ++kept;
                }
            }
            at = idle.empty() && !(keeping && at->first == *keeping) ? fIdle.erase(at) : std::next(at);
        }
    }

    std::mutex fMutex;
    std::unordered_map<std::string, std::deque<Kept>> fIdle;
};

Pool& pool()
{
    static Pool instance;
    return instance;
}

void append(std::string& key, const char* text)
{
    key += text ? text : "";
    key += '\n';
}

}  // namespace

std::string keptConnectionKey(struct soap* context, const char* endpoint, bool useTLS)
{
    if (!context || !endpoint)
        return std::string();
    unsigned long long generation = 0;
    if (useTLS) {
        generation = sharedTlsGeneration(context);
        if (!generation)
            return std::string();
    }
    // gSOAP's own reading of the endpoint, as its connect compares it.
    soap_set_endpoint(context, endpoint);
    std::string key = useTLS ? "https\n" : "http\n";
    append(key, context->host);
    key += std::to_string(context->port) + '\n';
    append(key, context->proxy_host);
    key += std::to_string(context->proxy_port) + '\n';
    append(key, context->proxy_userid);
    append(key, context->proxy_passwd);
    key += std::to_string(generation);
    return key;
}

bool takeKeptConnection(struct soap* context, const std::string& key, dtpSocketSettings* settings)
{
    if (!context || key.empty() || soap_valid_socket(context->socket))
        return false;
    Kept kept;
    if (!pool().take(key, kept))
        return false;
    // What gSOAP's connect looks at to go on over an open connection: the
    // socket, keep-alive, and the host and port of the last connect (set
    // from the endpoint by keptConnectionKey).
    context->socket = kept.fSocket;
    context->ssl = kept.fSsl;
    context->keep_alive = 1;
    if (settings)
        *settings = kept.fSettings;
    return true;
}

bool keepConnection(struct soap* context, const std::string& key, const dtpSocketSettings* settings)
{
    if (!context || key.empty() || context->error != SOAP_OK || !soap_valid_socket(context->socket) ||
        !context->keep_alive)
        return false;
    // Unread bytes other than the reply's trailing white space mean the
    // reply was not what the call read.
    for (size_t i = context->bufidx; i < context->buflen; ++i) {
        const char c = context->buf[i];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    }
    const bool tls = key.compare(0, 6, "https\n") == 0;
    Kept kept;
    if (tls) {
        if (!context->ssl || SSL_get_shutdown(context->ssl) != 0 || SSL_pending(context->ssl) > 0)
            return false;
        kept.fTlsGeneration = sharedTlsGeneration(context);
        if (!kept.fTlsGeneration || key.compare(key.rfind('\n') + 1, std::string::npos,
                                                std::to_string(kept.fTlsGeneration)) != 0)
            return false;
    } else if (context->ssl) {
        return false;
    }
    kept.fSocket = context->socket;
    kept.fSsl = context->ssl;
    if (settings && settings->socket == kept.fSocket)
        kept.fSettings = *settings;
    else
        kept.fSettings.socket = kept.fSocket;  // nothing known of it
    // An idle connection is not handed to programs the process starts
    // (close-on-exec is the only descriptor flag there is).
    if (!kept.fSettings.closeOnExec)
        fcntl(kept.fSocket, F_SETFD, FD_CLOEXEC);
    kept.fSettings.closeOnExec = true;
    kept.fSince = Clock::now();
    // The context no longer holds the connection, so freeing it closes nothing.
    context->socket = SOAP_INVALID_SOCKET;
    context->ssl = nullptr;
    context->bio = nullptr;
    context->keep_alive = 0;
    pool().keep(key, kept);
    return true;
}

std::size_t keptConnectionCount()
{
    return pool().count();
}

void closeKeptConnections()
{
    pool().closeAll();
}
