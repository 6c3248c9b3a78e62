#include "logic/server/dtpSoapTransport.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <strings.h>
#include <sys/time.h>
#include <string_view>
#include <vector>

#include <openssl/ssl.h>
#include <stdsoap2.h>

#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpInterfaceUtils.h"
#include "logic/server/dtpPerformance.h"
#include "logic/server/dtpSoapTransportPool.h"
#include "logic/server/dtpTlsClientContext.h"
#include "logic/soap/SoapCall.h"

namespace {

constexpr int kPerformanceItemType = 1234;
// Stands for the connection during playback; never handed to the system.
constexpr SOAP_SOCKET kPlaybackSocket = 0x7ffffff0;

// The runtime's own hooks that ours hand on to, the same for every context;
// calls on several threads prepare contexts at once, so they are atomic.
template <class Hook>
class RuntimeHook {
public:
    Hook get() const { return fHook.load(std::memory_order_relaxed); }
    void set(Hook hook) { fHook.store(hook, std::memory_order_relaxed); }
    // Kept from the first context that offers it.
    void keep(Hook hook)
    {
        Hook none = nullptr;
        fHook.compare_exchange_strong(none, hook, std::memory_order_relaxed);
    }

private:
    std::atomic<Hook> fHook{nullptr};
};

RuntimeHook<int (*)(struct soap*, const char*, size_t)> gSavedSend;
RuntimeHook<size_t (*)(struct soap*, char*, size_t)> gSavedReceive;
RuntimeHook<int (*)(struct soap*, const char*, const char*)> gDefaultPostHeader;
RuntimeHook<size_t (*)(struct soap*, char*, size_t)> gDefaultReceive;
RuntimeHook<SOAP_SOCKET (*)(struct soap*, const char*, const char*, int)> gDefaultOpen;
RuntimeHook<int (*)(struct soap*, SOAP_SOCKET, int)> gDefaultShutdown;

// A copy in the context's own memory, freed with the call's data.
const char* contextCopy(struct soap* context, const std::string& text)
{
    char* copy = static_cast<char*>(soap_malloc(context, text.size() + 1));
    if (copy)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

SOAP_SOCKET playbackOpen(struct soap*, const char*, const char*, int)
{
    return kPlaybackSocket;
}
int playbackClose(struct soap*)
{
    return SOAP_OK;
}
int playbackCloseSocket(struct soap*, SOAP_SOCKET)
{
    return SOAP_OK;
}
int playbackShutdown(struct soap*, SOAP_SOCKET, int)
{
    return SOAP_OK;
}
int playbackPoll(struct soap*)
{
    return SOAP_OK;
}
int playbackSend(struct soap*, const char*, size_t)
{
    return SOAP_OK;
}
size_t playbackReceive(struct soap*, char* buffer, size_t length)
{
    return dtpLog::getInstance().readStandAlone(buffer, length);
}

int recordingSend(struct soap* context, const char* data, size_t length)
{
    std::string copy(data, length);
    maskProxyAuthorization(copy);
    dtpLog::getInstance().logCommsMessage(copy.data(), copy.size(), false);
    return gSavedSend.get()(context, data, length);
}

size_t recordingReceive(struct soap* context, char* data, size_t length)
{
    size_t received = gSavedReceive.get()(context, data, length);
    dtpLog::getInstance().logCommsMessage(data, received, true);
    return received;
}

// Replies stay uncompressed, so recorded traffic can be read and played back.
int postHeaderWithoutCompression(struct soap* context, const char* key, const char* value)
{
    if (key && strcasecmp(key, "Accept-Encoding") == 0)
        return SOAP_OK;
    return gDefaultPostHeader.get()(context, key, value);
}

// What the frame knows of its context's socket; null for a context that no
// frame prepared.
dtpSocketSettings* socketSettings(struct soap* context)
{
    return static_cast<dtpSocketSettings*>(context->user);
}

// A new connection's socket has nothing of ours set on it yet.
SOAP_SOCKET openNewConnection(struct soap* context, const char* endpoint, const char* host, int port)
{
    SOAP_SOCKET socket = gDefaultOpen.get()(context, endpoint, host, port);
    if (dtpSocketSettings* settings = socketSettings(context)) {
        *settings = dtpSocketSettings();
        settings->socket = soap_valid_socket(socket) ? socket : -1;
    }
    return socket;
}

// The connection was found idle and quiet by the pool as the frame took it;
// asking again before the request goes out would tell nothing new, and a
// close in between is met by the call's retry.
int checkedWhenTaken(struct soap*)
{
    return SOAP_OK;
}

bool setReceiveTimeout(SOAP_SOCKET socket, int timeout)
{
    struct timeval limit {};
    if (timeout > 0) {
        limit.tv_sec = timeout;
    } else if (timeout < 0) {
        limit.tv_sec = -(timeout / 1000000);
        limit.tv_usec = -(timeout % 1000000);
    }
    return setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) == 0;
}

// A receive on a plain socket that waits up to the context's receive time-out
// in the receive itself, the socket's own time-out, set once for as long as
// the connection lives. The runtime makes such a socket non-blocking and
// waits in a select before every receive; sending on it is the same either
// way, as no send time-out is set. Reports a time-out as the runtime does (no
// bytes, no error number). False when the socket cannot be made so.
bool receiveWaiting(struct soap* context, dtpSocketSettings& settings, char* data, size_t length, size_t& received)
{
    const SOAP_SOCKET socket = context->socket;
    if (settings.socket != socket) {
        settings = dtpSocketSettings();
        settings.socket = socket;
    }
    if (!settings.receiveKnown) {
        const int flags = fcntl(socket, F_GETFL);
        settings.receiveKnown = true;
        settings.blocking = flags != -1 && (!(flags & O_NONBLOCK) || fcntl(socket, F_SETFL, flags & ~O_NONBLOCK) == 0) &&
                            setReceiveTimeout(socket, context->recv_timeout);
        settings.receiveTimeout = context->recv_timeout;
    } else if (settings.blocking && settings.receiveTimeout != context->recv_timeout) {
        settings.blocking = setReceiveTimeout(socket, context->recv_timeout);
        settings.receiveTimeout = context->recv_timeout;
    }
    if (!settings.blocking)
        return false;
    context->errnum = 0;
    for (;;) {
        ssize_t n = recv(socket, data, length, context->socket_flags);
        if (n >= 0) {
            received = static_cast<size_t>(n);
            return true;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            context->errnum = errno;
        received = 0;
        return true;
    }
}

// A reply that did not come whole in its first receive is acknowledged at
// once from then on. A server that writes its reply in several small pieces
// without TCP_NODELAY holds each piece back until the previous one is
// acknowledged, and delayed acknowledgement then adds some 40 ms to every
// call on a kept-alive connection. Switching quick acknowledgement on also
// sends the acknowledgement still owed for what has come; the system goes
// back to delaying them only when this side sends, so once a reply is
// enough, and a reply that comes in one piece needs none.
size_t receiveWithQuickAck(struct soap* context, char* data, size_t length)
{
    if (!soap_valid_socket(context->socket))
        return gDefaultReceive.get()(context, data, length);
    dtpSocketSettings* settings = socketSettings(context);
    // The count of the message's bytes received so far.
    const bool more = context->count > 0;
    if (more && !(settings && settings->socket == context->socket && settings->quickAck)) {
        int one = 1;
        setsockopt(context->socket, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
    }
    if (settings && settings->socket == context->socket)
        settings->quickAck = more;
    size_t received = 0;
    // Not on the way to a TLS server either: the proxy's answer to CONNECT
    // comes on the plain socket that TLS then takes over.
    if (settings && !context->ssl && !context->is && !soap_valid_socket(context->recvsk) &&
        !(context->omode & SOAP_IO_UDP) && strncmp(context->endpoint, "https:", 6) != 0 &&
        receiveWaiting(context, *settings, data, length, received))
        return received;
    return gDefaultReceive.get()(context, data, length);
}

// Closing a TLS connection sends close_notify and closes at once: TLS does
// not ask the closing side to wait for the peer's answer, and the runtime
// would otherwise wait for the server to notice and close before every call
// returns. The connection is never used again, so nothing is lost.
int shutdownWithoutWaiting(struct soap* context, SOAP_SOCKET socket, int how)
{
    if (how == SOAP_SHUT_WR && context->ssl)
        return SOAP_ERR;  // read as "no half-close": no wait for the peer
    return gDefaultShutdown.get()(context, socket, how);
}

SOAP_SOCKET refuseToConnect(struct soap* context, const char*, const char*, int)
{
    soap_set_sender_error(context, "TLS set-up failed", "Nothing was sent.", SOAP_SSL_ERROR);
    return SOAP_INVALID_SOCKET;
}

// What a frame's preparation sets on its context (and what a call leaves of
// its connection), as a freshly initialised context has it.
struct PreparedFields {
    soap_mode mode = 0, imode = 0, omode = 0;
    ULONG64 recvMaxLength = 0;
    int recvTimeout = 0;
    unsigned int maxLevel = 0;
    const char* encodingStyle = nullptr;
    int (*postHeader)(struct soap*, const char*, const char*) = nullptr;
    SOAP_SOCKET (*open)(struct soap*, const char*, const char*, int) = nullptr;
    int (*close)(struct soap*) = nullptr;
    int (*closeSocket)(struct soap*, SOAP_SOCKET) = nullptr;
    int (*shutdownSocket)(struct soap*, SOAP_SOCKET, int) = nullptr;
    int (*send)(struct soap*, const char*, size_t) = nullptr;
    size_t (*receive)(struct soap*, char*, size_t) = nullptr;
    int (*poll)(struct soap*) = nullptr;
    int (*sslVerify)(int, X509_STORE_CTX*) = nullptr;
    unsigned short sslFlags = 0;
    int proxyPort = 0;

    void takeFrom(const struct soap& s)
    {
        mode = s.mode;
        imode = s.imode;
        omode = s.omode;
        recvMaxLength = s.recv_maxlength;
        recvTimeout = s.recv_timeout;
        maxLevel = s.maxlevel;
        encodingStyle = s.encodingStyle;
        postHeader = s.fposthdr;
        open = s.fopen;
        close = s.fclose;
        closeSocket = s.fclosesocket;
        shutdownSocket = s.fshutdownsocket;
        send = s.fsend;
        receive = s.frecv;
        poll = s.fpoll;
        sslVerify = s.fsslverify;
        sslFlags = s.ssl_flags;
        proxyPort = s.proxy_port;
    }

    void giveTo(struct soap& s) const
    {
        s.mode = mode;
        s.imode = imode;
        s.omode = omode;
        s.recv_maxlength = recvMaxLength;
        s.recv_timeout = recvTimeout;
        s.maxlevel = maxLevel;
        s.encodingStyle = encodingStyle;
        s.fposthdr = postHeader;
        s.fopen = open;
        s.fclose = close;
        s.fclosesocket = closeSocket;
        s.fshutdownsocket = shutdownSocket;
        s.fsend = send;
        s.frecv = receive;
        s.fpoll = poll;
        s.fsslverify = sslVerify;
        s.ssl_flags = sslFlags;
        s.proxy_host = nullptr;
        s.proxy_port = proxyPort;
        s.proxy_userid = nullptr;
        s.proxy_passwd = nullptr;
        s.user = nullptr;
        s.error = SOAP_OK;
        s.errnum = 0;
        s.keep_alive = 0;
        s.bufidx = 0;
        s.buflen = 0;
    }
};

// The calls' gSOAP contexts, kept by each thread for its next calls. A
// context is some 160 KiB that initialising clears and ending clears again,
// which costs more than the rest of a small call's own set-up. So a context
// whose call is over is ended as between two calls on one context (its
// objects and memory freed, as soap_destroy and soap_end do), its connection
// closed unless the pool took it, its TLS context and saved TLS session
// released, and every field that a frame's preparation sets given back its
// initial value: the next call prepares it as it would a fresh one, and
// nothing of one call's preparation, connection or peer reaches the next. A
// context that holds anything else of its call (a plug-in, another hook) is
// ended as soap_free would end it and initialised afresh for the next call.
class ContextStorage {
public:
    ContextStorage() = default;
    ContextStorage(const ContextStorage&) = delete;
    ContextStorage& operator=(const ContextStorage&) = delete;
    ~ContextStorage()
    {
        for (struct soap* context : fReady) {
            context->~soap();  // soap_done
            ::operator delete(context);
        }
        for (void* block : fFree)
            ::operator delete(block);
    }

    struct soap* make()
    {
        if (!fReady.empty()) {
            struct soap* context = fReady.back();
            fReady.pop_back();
            return context;
        }
        void* block = nullptr;
        if (fFree.empty()) {
            block = ::operator new(sizeof(struct soap), std::nothrow);
        } else {
            block = fFree.back();
            fFree.pop_back();
        }
        if (!block)
            return nullptr;
        // soap_new's context: soap_init with the default input and output modes.
        struct soap* context = new (block) soap(SOAP_IO_DEFAULT, SOAP_IO_DEFAULT);
        if (fInitialHooks.empty()) {
            fInitial.takeFrom(*context);
            const char* hooks = hooksOf(*context);
            fInitialHooks.assign(hooks, hooks + hooksSize(*context));
        }
        return context;
    }

    // After soap_destroy: ends the call on the context and keeps it for the next.
    void release(struct soap* context)
    {
        // As soap_end, but the temporary data (the id and pointer tables) is
        // left to the next call's soap_begin, or soap_done, which clear it
        // anyway: each clearing sweeps some 48 KiB of tables, a third of a
        // small call's cost in the runtime.
        if (context->clist) {
            soap_end(context);
        } else {
            soap_dealloc(context, nullptr);
            soap_closesock(context);
        }
        if (soap_valid_socket(context->socket) || context->ssl) {
            context->keep_alive = 0;
            soap_force_closesock(context);
        }
        if (context->session) {
            SSL_SESSION_free(context->session);
            context->session = nullptr;
        }
        if (context->ctx) {
            SSL_CTX_free(context->ctx);
            context->ctx = nullptr;
        }
        fInitial.giveTo(*context);
        const bool asInitial = !context->plugins && !soap_valid_socket(context->socket) && !context->ssl &&
                               std::memcmp(hooksOf(*context), fInitialHooks.data(), fInitialHooks.size()) == 0;
        if (asInitial && fReady.size() < kKept) {
            context->bio = nullptr;
            fReady.push_back(context);
            return;
        }
        context->~soap();  // soap_done
        if (fFree.size() < kKept)
            fFree.push_back(context);
        else
            ::operator delete(context);
    }

private:
    // The context's hooks, from fpost to fmimewrite: function pointers only.
    static const char* hooksOf(const struct soap& s) { return reinterpret_cast<const char*>(&s.fpost); }
    static size_t hooksSize(const struct soap& s)
    {
        return static_cast<size_t>(reinterpret_cast<const char*>(&s.fmimewrite + 1) - hooksOf(s));
    }

    // Frames nest only a little (a call made while converting another's reply).
    static constexpr size_t kKept = 4;
    std::vector<struct soap*> fReady;
    std::vector<void*> fFree;
    PreparedFields fInitial;
    std::vector<char> fInitialHooks;
};
static_assert(alignof(struct soap) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

ContextStorage& contextStorage()
{
    thread_local ContextStorage storage;
    return storage;
}

bool prepareTLS(struct soap* context)
{
    context->fsslverify = &sslVerifyCallbackImpl;
    // The shared TLS context answers only while its CA file is there as it
    // was loaded, and then there is nothing to write: the file is looked at once.
    const std::string caFile = getCertificatesFilePath();
    if (useSharedTlsContext(context, caFile)) {
        removeOldCertificatesFile(caFile);
        return true;
    }
    for (bool rewrite : {false, true}) {
        std::string caFile = getCertificatesFile(rewrite);
        context->error = SOAP_OK;
        if (useSharedTlsContext(context, caFile)) {
            if (!rewrite)
                removeOldCertificatesFile();
            return true;
        }
        int result = soap_ssl_client_context(context, SOAP_SSL_REQUIRE_SERVER_AUTHENTICATION, nullptr, nullptr,
                                             caFile.c_str(), nullptr, nullptr);
        if (result == SOAP_OK && context->ctx && loadExtraCAFile(context->ctx)) {
            context->error = SOAP_OK;
            shareTlsContext(context, caFile);
            if (!rewrite)
                removeOldCertificatesFile();
            return true;
        }
        if (result == SOAP_OK)
            soap_set_sender_error(context, "SSL/TLS error", "Can't read the extra CA file", SOAP_SSL_ERROR);
    }
    std::string fault = getSoapFaultText(context);
    alertError(DTP_POS, "%s", fault.c_str());
    return false;
}

}  // namespace

bool setKeepAlive(struct soap* context, bool useTLS, const dtpDBConnection& connection)
{
    if (!context)
        return false;
    context->recv_timeout = getTOVAAppDataHolder().getReceiveTimeout();
    soap_set_mode(context, SOAP_IO_KEEPALIVE | SOAP_C_UTFSTRING);
    context->mode |= SOAP_IO_KEEPALIVE | SOAP_C_UTFSTRING;
    // A broken or hostile reply ends in an error, not in a deep recursion or a huge allocation.
    context->maxlevel = kSoapMaxNesting;
    context->recv_maxlength = kSoapMaxReplyBytes;
    gDefaultPostHeader.keep(context->fposthdr);
    context->fposthdr = &postHeaderWithoutCompression;

    if (!connection.proxyServer.empty()) {
        // Copies of the context's own: calls on several threads prepare contexts at once.
        context->proxy_host = contextCopy(context, dtpTOVAStringUtils::toUTF8(connection.proxyServer));
        context->proxy_port = connection.proxyPort;
        context->proxy_userid = contextCopy(context, dtpTOVAStringUtils::toUTF8(connection.proxyUser));
        context->proxy_passwd = contextCopy(context, decodeStoredPassword(connection.proxyPassword, true));
    }

    dtpLog& log = dtpLog::getInstance();
    if (log.isPlayback()) {
        // No socket at all: every answer comes from the recording.
        context->fopen = &playbackOpen;
        context->fclose = &playbackClose;
        context->fclosesocket = &playbackCloseSocket;
        context->fshutdownsocket = &playbackShutdown;
        context->fpoll = &playbackPoll;
        context->fsend = &playbackSend;
        context->frecv = &playbackReceive;
        return true;
    }
    gDefaultReceive.keep(context->frecv);
    context->frecv = &receiveWithQuickAck;
    gDefaultOpen.keep(context->fopen);
    context->fopen = &openNewConnection;
    if (log.isStarted() && log.isLevelEnabled(kLogMsgRecord, "commsState")) {
        gSavedSend.set(context->fsend);
        gSavedReceive.set(context->frecv);
        context->fsend = &recordingSend;
        context->frecv = &recordingReceive;
    }
    if (useTLS && !prepareTLS(context)) {
        context->fopen = &refuseToConnect;
        return false;
    }
    if (useTLS) {
        gDefaultShutdown.keep(context->fshutdownsocket);
        context->fshutdownsocket = &shutdownWithoutWaiting;
    }
    return true;
}

std::string getSoapFaultText(struct soap* context)
{
    if (!context || context->error == SOAP_OK)
        return std::string();
    const char** code = soap_faultcode(context);
    if (!code || !*code)
        soap_set_fault(context);
    code = soap_faultcode(context);
    const char** string = soap_faultstring(context);
    std::string text = "SOAP FAULT: ";
    text += code && *code ? *code : "";
    text += " ";
    text += string && *string ? *string : "";
    const char** detail = soap_faultdetail(context);
    if (detail && *detail) {
        text += "\nDetail: ";
        text += *detail;
    }
    return text;
}

int deletePerformanceItem(struct soap*, struct soap_clist* entry)
{
    if (entry && entry->type == kPerformanceItemType && entry->ptr) {
        delete static_cast<dtpPerformance::Item*>(entry->ptr);
        entry->ptr = nullptr;
    }
    return SOAP_OK;
}

namespace {

// The UTF-8 form of a wide text as last asked on this thread, made again
// only when the text differs: every call of a session asks for the same
// server and user.
struct LastUTF8 {
    std::wstring fWide;
    std::string fText;
    bool fKnown = false;

    // True when the text differs from the last one (and on the first ask).
    bool ask(const std::wstring& wide)
    {
        if (fKnown && fWide == wide)
            return false;
        fWide = wide;
        fText = dtpTOVAStringUtils::toUTF8(wide);
        fKnown = true;
        return true;
    }
};

// A server text in UTF-8, and its scheme.
struct ServerText {
    LastUTF8 fUTF8;
    bool fScheme = false;
    bool fTLS = false;
};

const ServerText& serverText(const std::wstring& server)
{
    thread_local ServerText last;
    if (last.fUTF8.ask(server)) {
        last.fTLS = false;
        last.fScheme = hasHttpScheme(last.fUTF8.fText, last.fTLS);
    }
    return last;
}

const std::string& userText(const std::wstring& user)
{
    thread_local LastUTF8 last;
    last.ask(user);
    return last.fText;
}

// getEndpoint; true when the server is reached over TLS.
bool rewriteEndpoint(const char*& endpoint, const dtpDBConnection& connection, struct soap* context,
                     const char* operationName, const std::wstring& information)
{
    const char* original = endpoint ? endpoint : "";
    const char* placeholder = qsoap::kPlaceholderHostPort;
    const size_t placeholderLength = std::strlen(placeholder);
    const char* at = std::strstr(original, placeholder);
    const ServerText& server = serverText(connection.server);
    const bool useTLS = server.fTLS;
    // What comes before and after the server text in the rewritten endpoint.
    std::string_view head(original), tail;
    if (!at) {
        alertError(DTP_POS, "Base end point configuration wrong %s\n", original);
    } else {
        head = std::string_view(original, server.fScheme ? 0 : static_cast<size_t>(at - original));
        tail = std::string_view(at + placeholderLength);
    }
    if (!context)
        return useTLS;
    const size_t length = head.size() + (at ? server.fUTF8.fText.size() : 0) + tail.size();
    if (char* copy = static_cast<char*>(soap_malloc(context, length + 1))) {
        char* out = copy;
        out = std::copy(head.begin(), head.end(), out);
        if (at)
            out = std::copy(server.fUTF8.fText.begin(), server.fUTF8.fText.end(), out);
        out = std::copy(tail.begin(), tail.end(), out);
        *out = '\0';
        endpoint = copy;
    }
    setKeepAlive(context, useTLS, connection);
    if (struct soap_clist* entry = soap_link(context, kPerformanceItemType, -1, &deletePerformanceItem)) {
        auto* item = new (std::nothrow) dtpPerformance::Item(dtpPerformance::kAppserverCall, operationName);
        if (!item)
            context->error = SOAP_EOM;
        entry->ptr = item;
        if (item && !information.empty())
            dtpPerformance::addInfo(information);
    }
    return useTLS;
}

}  // namespace

namespace dtpInterfaceUtils {

void getEndpoint(const char*& endpoint, const dtpDBConnection& connection, struct soap* context,
                 const char* operationName, const std::wstring& information)
{
    rewriteEndpoint(endpoint, connection, context, operationName, information);
}

}  // namespace dtpInterfaceUtils

dtpServiceFrame::dtpServiceFrame(const char* service, const dtpDBConnection& connection, const char* operationName,
                                 const std::wstring& information)
    : fContext(contextStorage().make()),
      fDefaultEndpoint(qsoap::defaultEndpoint(service)),
      fEndpoint(fDefaultEndpoint.c_str()),
      fOperation(operationName ? operationName : ""),
      fUserName(userText(connection.user)),
      fPassword(connection.password)
{
    if (!fContext)
        return;
    fContext->user = &fSocket;
    const bool useTLS = rewriteEndpoint(fEndpoint, connection, fContext, fOperation.c_str(), information);
    fReady = fContext->error == SOAP_OK && fContext->fopen != &refuseToConnect;
    // Playback has no connection to keep.
    if (fReady && fContext->fopen != &playbackOpen) {
        fKeptPeer = keptConnectionKey(fContext, fEndpoint, useTLS);
        if (takeKeptConnection(fContext, fKeptPeer, &fSocket))
            fContext->fpoll = &checkedWhenTaken;
    }
}

dtpServiceFrame::~dtpServiceFrame()
{
    if (!fContext)
        return;
    keepConnection(fContext, fKeptPeer, &fSocket);
    soap_destroy(fContext);
    contextStorage().release(fContext);
}

bool dtpServiceFrame::succeeded(int result)
{
    if (result == SOAP_OK)
        return true;
    std::string fault = getSoapFaultText(fContext);
    alertError(__FILE__, __LINE__, fOperation.c_str(), "%s", fault.c_str());
    return false;
}
