#include "logic/soap/detail/Call.h"
#include "logic/soap/detail/ReadArena.h"

#include <algorithm>
#include <cstring>
#include <poll.h>
#include <string>
#include <string_view>
#include <strings.h>

namespace qsoap {

std::string defaultEndpoint(const char* service) {
    static const std::string_view kScheme = "http://", kPath = "/IntegrationAPI/";
    const std::string_view host = kPlaceholderHostPort, name = service ? service : "";
    std::string endpoint;
    endpoint.reserve(kScheme.size() + host.size() + kPath.size() + name.size());
    endpoint.append(kScheme).append(host).append(kPath).append(name);
    return endpoint;
}

bool isUnconfiguredEndpoint(const char* endpoint) {
    const char* host = std::strstr(endpoint, "://");
    host = host ? host + 3 : endpoint;
    if (const char* at = std::strpbrk(host, "@/")) {
        if (*at == '@') host = at + 1;  // user information
    }
    std::size_t n = std::strcspn(host, ":/?#");
    while (n && host[n - 1] == '.') --n;  // a fully qualified name's trailing dot
    static const char kReserved[] = ".invalid";
    const std::size_t m = sizeof kReserved - 1;
    if (n == m - 1 && !strncasecmp(host, kReserved + 1, n)) return true;
    return n >= m && !strncasecmp(host + n - m, kReserved, m);
}

namespace {

// What one attempt did on its connection: whether it had to open one, and how
// many reply bytes came in. Set through the context's own open and receive
// callbacks, wrapped for the attempt only.
struct AttemptWatch {
    SOAP_SOCKET (*open)(struct soap*, const char*, const char*, int) = nullptr;
    size_t (*receive)(struct soap*, char*, size_t) = nullptr;
    bool opened = false;
    std::size_t received = 0;
};
thread_local AttemptWatch* tWatch = nullptr;

SOAP_SOCKET watchedOpen(struct soap* s, const char* endpoint, const char* host, int port) {
    tWatch->opened = true;
    return tWatch->open(s, endpoint, host, port);
}

size_t watchedReceive(struct soap* s, char* buffer, size_t length) {
    size_t n = tWatch->receive(s, buffer, length);
    tWatch->received += n;
    return n;
}

class WatchScope {
public:
    WatchScope(struct soap* s, AttemptWatch& watch) : s_(s), outer_(tWatch) {
        watch.open = s->fopen;
        watch.receive = s->frecv;
        if (watch.open) s->fopen = &watchedOpen;
        s->frecv = &watchedReceive;
        tWatch = &watch;
    }
    ~WatchScope() {
        if (s_->fopen == &watchedOpen) s_->fopen = tWatch->open;
        s_->frecv = tWatch->receive;
        tWatch = outer_;
    }
    WatchScope(const WatchScope&) = delete;
    WatchScope& operator=(const WatchScope&) = delete;

private:
    struct soap* s_;
    AttemptWatch* outer_;
};

bool isConnectionError(int error) {
    return error == SOAP_EOF || error == SOAP_TCP_ERROR || error == SOAP_SSL_ERROR;
}

// A connection that is still open with nothing come in: a receive that
// failed on it timed out, and the request may be at work on the server.
bool stillSilent(struct soap* s) {
    if (!soap_valid_socket(s->socket)) return false;
    struct pollfd p {};
    p.fd = s->socket;
    p.events = POLLIN | POLLRDHUP;
    return poll(&p, 1, 0) == 0;
}

// The request is written once: the runtime keeps it whole to learn its
// length (instead of writing it a first time only to count its bytes), and
// its header and body, which it hands over in two pieces, go out in one
// send, as a buffered request of the same bytes did.
bool storesWhole(const struct soap* s) {
    const soap_mode io = s->omode & SOAP_IO;
    return (io == SOAP_IO_FLUSH || io == SOAP_IO_BUFFER) &&
           !(s->omode & (SOAP_IO_UDP | SOAP_ENC_PLAIN | SOAP_ENC_DIME | SOAP_ENC_MIME | SOAP_ENC_MTOM | SOAP_ENC_ZLIB));
}

class StoreScope {
public:
    explicit StoreScope(struct soap* s) : s_(s), omode_(s->omode), active_(storesWhole(s)) {
        if (active_) s->omode = (s->omode & ~SOAP_IO) | SOAP_IO_STORE;
    }
    ~StoreScope() {
        if (active_) s_->omode = omode_;
    }
    bool active() const { return active_; }
    StoreScope(const StoreScope&) = delete;
    StoreScope& operator=(const StoreScope&) = delete;

private:
    struct soap* s_;
    soap_mode omode_;
    bool active_;
};

// What the runtime sends of one request, gathered until it is complete.
struct Gathered {
    int (*send)(struct soap*, const char*, size_t) = nullptr;
    std::string bytes;
};
thread_local Gathered* tGathered = nullptr;

int gatheredSend(struct soap*, const char* data, size_t length) {
    tGathered->bytes.append(data, length);
    return SOAP_OK;
}

class GatherScope {
public:
    GatherScope(struct soap* s, Gathered& gathered) : s_(s), gathered_(gathered), outer_(tGathered) {
        gathered.send = s->fsend;
        gathered.bytes.clear();
        s->fsend = &gatheredSend;
        tGathered = &gathered;
    }
    // The request holds the user's credentials: nothing of it stays in the
    // buffer kept for the next call.
    ~GatherScope() {
        s_->fsend = gathered_.send;
        std::fill(gathered_.bytes.begin(), gathered_.bytes.end(), '\0');
        gathered_.bytes.clear();
        tGathered = outer_;
    }
    // Sends what was gathered with the context's own send; its error code.
    int send() {
        s_->fsend = gathered_.send;
        if (gathered_.bytes.empty()) return SOAP_OK;
        return gathered_.send(s_, gathered_.bytes.data(), gathered_.bytes.size());
    }
    GatherScope(const GatherScope&) = delete;
    GatherScope& operator=(const GatherScope&) = delete;

private:
    struct soap* s_;
    Gathered& gathered_;
    Gathered* outer_;
};

// While a request is written the runtime's id table is empty (soap_begin
// cleared it and only reading fills it), yet when the stored request's
// blocks end the runtime sweeps every bucket of it unless input is in tree
// mode. Input in tree mode while the request is written skips that sweep of
// nothing; the reply is read in the context's own input mode.
class WriteOnlyTreeInput {
public:
    explicit WriteOnlyTreeInput(struct soap* s) : s_(s), imode_(s->imode) { s->imode |= SOAP_XML_TREE; }
    ~WriteOnlyTreeInput() { s_->imode = imode_; }
    WriteOnlyTreeInput(const WriteOnlyTreeInput&) = delete;
    WriteOnlyTreeInput& operator=(const WriteOnlyTreeInput&) = delete;

private:
    struct soap* s_;
    soap_mode imode_;
};

// One gathering buffer per thread, kept for the next call's request.
Gathered& gatheredOfThread() {
    thread_local Gathered gathered;
    return gathered;
}

}  // namespace

int callOperation(struct soap* s, const char* endpoint, const char* action, const Exchange& x) {
    std::string fallback;
    if (!endpoint) {
        fallback = defaultEndpoint(x.service);
        endpoint = fallback.c_str();
    }
    if (!action) action = "";
    soap_begin(s);
    // Literal style: no encoding style attribute, plain trees.
    s->encodingStyle = nullptr;
    // Credentials travel in every request: never toward a host that was not configured.
    if (isUnconfiguredEndpoint(endpoint))
        return soap_set_sender_error(s, "Server endpoint not configured",
                                     "The endpoint still holds the placeholder host; nothing was sent.",
                                     SOAP_TCP_ERROR);
    auto writeEnvelope = [&] {
        return soap_envelope_begin_out(s) || soap_putheader(s) || soap_body_begin_out(s) ||
               x.write(s, x.requestRecord, x.request) || soap_body_end_out(s) || soap_envelope_end_out(s);
    };
    StoreScope store(s);
    // Frames do not nest while a request is written, but a second buffer
    // keeps an unforeseen nesting correct.
    Gathered spare;
    Gathered& gathered = tGathered ? spare : gatheredOfThread();
    auto sendEnvelope = [&] {
        if (!store.active()) return writeEnvelope() || soap_end_send(s);
        GatherScope gather(s, gathered);
        {
            WriteOnlyTreeInput treeInput(s);
            if (writeEnvelope() || soap_end_send(s)) return true;
        }
        if (int error = gather.send()) {
            s->error = error;
            return true;
        }
        return false;
    };
    for (int attempt = 0;; ++attempt) {
        // A connection kept from an earlier call may have been closed by the
        // server while it was idle; that shows as a failed send or as a reply
        // ending before its first byte, and then the request is sent once
        // more on a new connection. Never once any reply byte came in, nor
        // after a receive that timed out.
        const bool held = soap_valid_socket(s->socket) && s->keep_alive != 0;
        AttemptWatch watch;
        bool retry = false;
        {
            WatchScope scope(s, watch);
            soap_begin_count(s);
            if ((s->mode & SOAP_IO_LENGTH) && writeEnvelope()) return s->error;
            if (soap_end_count(s)) return s->error;
            if (soap_connect(s, endpoint, action)) return soap_closesock(s);
            const bool reused = held && !watch.opened && attempt == 0;
            if (sendEnvelope()) {
                if (!reused || !isConnectionError(s->error)) return soap_closesock(s);
                retry = true;
            } else {
                x.clearResult(x.result);
                if (soap_begin_recv(s) || soap_envelope_begin_in(s) || soap_recv_header(s) ||
                    soap_body_begin_in(s)) {
                    if (!reused || watch.received != 0 || !isConnectionError(s->error) || stillSilent(s))
                        return soap_closesock(s);
                    retry = true;
                }
            }
        }
        if (retry) {
            s->keep_alive = 0;  // closes it
            soap_closesock(s);
            s->error = SOAP_OK;
            soap_begin(s);
            s->encodingStyle = nullptr;
            continue;
        }
        break;
    }
    bool read = false;
    {
        // The reply's objects share one arena of the context.
        ReadArenaScope arena(s);
        read = x.read(s, x.holder, x.response);
    }
    if (!read) return soap_recv_fault(s, 0);
    if (soap_body_end_in(s) || soap_envelope_end_in(s) || soap_end_recv(s)) return soap_closesock(s);
    return soap_closesock(s);
}

}  // namespace qsoap
