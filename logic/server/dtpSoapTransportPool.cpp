#include "logic/server/dtpSoapTransportPool.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <ctime>
#include <deque>
#include <string>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <unordered_map>
#include <vector>

#include <openssl/ssl.h>
#include <stdsoap2.h>

#include "logic/server/dtpTlsClientContext.h"

namespace {

// The monotonic clock as the system last ticked it (a few milliseconds
// coarse): read on every call, and precise enough for idle limits of seconds.
struct PoolClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<PoolClock>;
    static constexpr bool is_steady = true;
    static time_point now()
    {
        struct timespec t {};
        clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
        return time_point(std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec));
    }
};

// Servers close idle connections after some seconds of their own; a kept one
// is given up well before that, and the retry of a call covers the race.
constexpr auto kIdleLimit = std::chrono::seconds(10);
// Enough for the calls one document run makes at once from a few threads.
constexpr std::size_t kIdlePerKey = 4;

struct Kept {
    SOAP_SOCKET fSocket = SOAP_INVALID_SOCKET;
    SSL* fSsl = nullptr;
    unsigned long long fTlsGeneration = 0;
    PoolClock::time_point fSince;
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

// One peer's idle connections, oldest first. An entry is never freed while
// the pool lives, so a handle to it stays safe to hold; one that idles is
// given to another peer when there are many, under a new serial.
struct Entry {
    std::string fKey;
    // Read without the lock by a thread checking the handle it holds.
    std::atomic<unsigned long long> fSerial{0};
    bool fTLS = false;
    std::size_t fCount = 0;
    std::array<Kept, kIdlePerKey> fIdle;
};

class Pool {
public:
    Pool()
    {
        // TLS is set up first, so that its own clean-up at the process end
        // runs after this pool has closed what it keeps.
        OPENSSL_init_ssl(0, nullptr);
    }
    ~Pool() { closeAll(); }

    dtpKeptPeer peer(const std::string& key, bool tls)
    {
        std::lock_guard<std::mutex> lock(fMutex);
        Entry* entry = nullptr;
        auto at = fByKey.find(key);
        if (at != fByKey.end()) {
            entry = at->second;
        } else {
            entry = spareEntry();
            entry->fKey = key;
            entry->fSerial.store(++fLastSerial);
            entry->fTLS = tls;
            fByKey.emplace(key, entry);
        }
        dtpKeptPeer handle;
        handle.fEntry = entry;
        handle.fSerial = entry->fSerial.load();
        handle.fTLS = entry->fTLS;
        return handle;
    }

    // Whether the handle's entry is still its peer's.
    static bool current(const dtpKeptPeer& peer)
    {
        return peer && static_cast<const Entry*>(peer.fEntry)->fSerial.load(std::memory_order_acquire) == peer.fSerial;
    }

    bool take(const dtpKeptPeer& peer, Kept& out)
    {
        Kept closing[kIdlePerKey];
        std::size_t closed = 0;
        std::vector<Kept> swept;
        bool found = false;
        {
            std::lock_guard<std::mutex> lock(fMutex);
            sweepWhenDue(peer, PoolClock::now(), swept);
            Entry* entry = entryOf(peer);
            while (entry && entry->fCount > 0) {
                Kept kept = entry->fIdle[--entry->fCount];
                // Made under the TLS context the call's checks use, and still quiet.
                if ((!kept.fSsl || kept.fTlsGeneration == peer.fTlsGeneration) && stillQuiet(kept)) {
                    out = kept;
                    found = true;
                    break;
                }
                closing[closed++] = kept;
            }
        }
        for (std::size_t i = 0; i < closed; ++i)
            closeKept(closing[i]);
        for (Kept& kept : swept)
            closeKept(kept);
        return found;
    }

    // False when the peer's entry went to another peer meanwhile.
    bool keep(const dtpKeptPeer& peer, const Kept& kept)
    {
        Kept oldest;
        bool full = false;
        std::vector<Kept> swept;
        {
            std::lock_guard<std::mutex> lock(fMutex);
            Entry* entry = entryOf(peer);
            if (!entry)
                return false;
            sweepWhenDue(peer, kept.fSince, swept);
            if (entry->fCount == kIdlePerKey) {
                oldest = entry->fIdle[0];
                std::move(entry->fIdle.begin() + 1, entry->fIdle.end(), entry->fIdle.begin());
                --entry->fCount;
                full = true;
            }
            entry->fIdle[entry->fCount++] = kept;
            fSweepAt = std::min(fSweepAt, kept.fSince + kIdleLimit);
        }
        if (full)
            closeKept(oldest);
        for (Kept& stale : swept)
            closeKept(stale);
        return true;
    }

    std::size_t count()
    {
        std::lock_guard<std::mutex> lock(fMutex);
        std::size_t n = 0;
        for (const Entry& entry : fEntries)
            n += entry.fCount;
        return n;
    }

    void closeAll()
    {
        std::vector<Kept> closing;
        {
            std::lock_guard<std::mutex> lock(fMutex);
            for (Entry& entry : fEntries) {
                closing.insert(closing.end(), entry.fIdle.begin(), entry.fIdle.begin() + entry.fCount);
                entry.fCount = 0;
            }
            fSweepAt = PoolClock::time_point::max();
        }
        for (Kept& kept : closing)
            closeKept(kept);
    }

private:
    // Under the lock.
    Entry* entryOf(const dtpKeptPeer& peer)
    {
        auto* entry = static_cast<Entry*>(const_cast<void*>(peer.fEntry));
        return entry && entry->fSerial.load() == peer.fSerial ? entry : nullptr;
    }

    // A new entry, or one that idles when the pool already has many (one
    // per server a process ever called would otherwise only grow).
    Entry* spareEntry()
    {
        if (fEntries.size() >= kMaxEntries) {
            for (Entry& entry : fEntries) {
                if (entry.fCount == 0) {
                    fByKey.erase(entry.fKey);
                    return &entry;
                }
            }
        }
        return &fEntries.emplace_back();
    }

    // Drops what idled too long, and TLS connections made under a TLS
    // context that was since replaced (a changed CA file): only when one is
    // due or a call comes with a TLS context not seen yet, so that a call
    // does not walk every idle connection.
    void sweepWhenDue(const dtpKeptPeer& peer, PoolClock::time_point now, std::vector<Kept>& closing)
    {
        const bool newTls = peer.fTlsGeneration > fSweptGeneration;
        if (now < fSweepAt && !newTls)
            return;
        if (newTls)
            fSweptGeneration = peer.fTlsGeneration;
        fSweepAt = PoolClock::time_point::max();
        for (Entry& entry : fEntries) {
            std::size_t left = 0;
            for (std::size_t i = 0; i < entry.fCount; ++i) {
                Kept& kept = entry.fIdle[i];
                const bool stale = now - kept.fSince > kIdleLimit ||
                                   (kept.fSsl && kept.fTlsGeneration != fSweptGeneration);
                if (stale) {
                    closing.push_back(kept);
                } else {
                    fSweepAt = std::min(fSweepAt, kept.fSince + kIdleLimit);
                    entry.fIdle[left++] = kept;
                }
            }
            entry.fCount = left;
        }
    }

    // More servers than one process calls at a time.
    static constexpr std::size_t kMaxEntries = 64;

    std::mutex fMutex;
    std::deque<Entry> fEntries;
    std::unordered_map<std::string, Entry*> fByKey;
    unsigned long long fLastSerial = 0;
    PoolClock::time_point fSweepAt = PoolClock::time_point::max();
    // The newest TLS context a call came with.
    unsigned long long fSweptGeneration = 0;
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

bool sameText(const std::string& known, const char* text)
{
    return known == (text ? text : "");
}

// What decided the last peer asked for on this thread, and its handle.
struct LastPeer {
    bool fKnown = false;
    bool fTLS = false;
    std::string fHost;
    int fPort = 0;
    std::string fProxyHost;
    int fProxyPort = 0;
    std::string fProxyUser;
    std::string fProxyPassword;
    dtpKeptPeer fPeer;

    bool same(const struct soap& context, bool tls) const
    {
        return fKnown && fTLS == tls && fPort == context.port && fProxyPort == context.proxy_port &&
               sameText(fHost, context.host) && sameText(fProxyHost, context.proxy_host) &&
               sameText(fProxyUser, context.proxy_userid) && sameText(fProxyPassword, context.proxy_passwd);
    }
    void take(const struct soap& context, bool tls)
    {
        const auto text = [](const char* value) { return std::string(value ? value : ""); };
        fTLS = tls;
        fHost = text(context.host);
        fPort = context.port;
        fProxyHost = text(context.proxy_host);
        fProxyPort = context.proxy_port;
        fProxyUser = text(context.proxy_userid);
        fProxyPassword = text(context.proxy_passwd);
        fKnown = true;
    }
};

}  // namespace

dtpKeptPeer keptConnectionKey(struct soap* context, const char* endpoint, bool useTLS)
{
    if (!context || !endpoint)
        return dtpKeptPeer();
    unsigned long long generation = 0;
    if (useTLS) {
        generation = sharedTlsGeneration(context);
        if (!generation)
            return dtpKeptPeer();
    }
    // gSOAP's own reading of the endpoint, as its connect compares it.
    soap_set_endpoint(context, endpoint);
    thread_local LastPeer last;
    if (!last.same(*context, useTLS) || !Pool::current(last.fPeer)) {
        std::string key = useTLS ? "https\n" : "http\n";
        append(key, context->host);
        key += std::to_string(context->port) + '\n';
        append(key, context->proxy_host);
        key += std::to_string(context->proxy_port) + '\n';
        append(key, context->proxy_userid);
        append(key, context->proxy_passwd);
        last.take(*context, useTLS);
        last.fPeer = pool().peer(key, useTLS);
    }
    dtpKeptPeer peer = last.fPeer;
    peer.fTlsGeneration = generation;
    return peer;
}

bool takeKeptConnection(struct soap* context, const dtpKeptPeer& peer, dtpSocketSettings* settings)
{
    if (!context || !peer || soap_valid_socket(context->socket))
        return false;
    Kept kept;
    if (!pool().take(peer, kept))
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

bool keepConnection(struct soap* context, const dtpKeptPeer& peer, const dtpSocketSettings* settings)
{
    if (!context || !peer || context->error != SOAP_OK || !soap_valid_socket(context->socket) ||
        !context->keep_alive)
        return false;
    // Unread bytes other than the reply's trailing white space mean the
    // reply was not what the call read.
    for (size_t i = context->bufidx; i < context->buflen; ++i) {
        const char c = context->buf[i];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    }
    Kept kept;
    if (peer.fTLS) {
        if (!context->ssl || SSL_get_shutdown(context->ssl) != 0 || SSL_pending(context->ssl) > 0)
            return false;
        // The call's TLS context is the one the peer was asked for with (a
        // context keeps its TLS context for the whole call); one replaced
        // meanwhile is told by its number when the connection is taken.
        kept.fTlsGeneration = peer.fTlsGeneration;
        if (!kept.fTlsGeneration)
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
    kept.fSince = PoolClock::now();
    if (!pool().keep(peer, kept))
        return false;
    // The context no longer holds the connection, so freeing it closes nothing.
    context->socket = SOAP_INVALID_SOCKET;
    context->ssl = nullptr;
    context->bio = nullptr;
    context->keep_alive = 0;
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
