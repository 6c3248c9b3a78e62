#include "logic/server/dtpSoapTransport.h"

#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <strings.h>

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

// gSOAP keeps pointers to these; every context is prepared with equal values.
std::string gProxyHost;
std::string gProxyUser;
int (*gSavedSend)(struct soap*, const char*, size_t) = nullptr;
size_t (*gSavedReceive)(struct soap*, char*, size_t) = nullptr;
int (*gDefaultPostHeader)(struct soap*, const char*, const char*) = nullptr;
size_t (*gDefaultReceive)(struct soap*, char*, size_t) = nullptr;
int (*gDefaultShutdown)(struct soap*, SOAP_SOCKET, int) = nullptr;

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
    return gSavedSend(context, data, length);
}

size_t recordingReceive(struct soap* context, char* data, size_t length)
{
    size_t received = gSavedReceive(context, data, length);
    dtpLog::getInstance().logCommsMessage(data, received, true);
    return received;
}

// Replies stay uncompressed, so recorded traffic can be read and played back.
int postHeaderWithoutCompression(struct soap* context, const char* key, const char* value)
{
    if (key && strcasecmp(key, "Accept-Encoding") == 0)
        return SOAP_OK;
    return gDefaultPostHeader(context, key, value);
}

// Each answer's bytes are acknowledged at once. A server that writes its
// reply in several small pieces without TCP_NODELAY holds each piece back
// until the previous one is acknowledged, and delayed acknowledgement then
// adds some 40 ms to every call on a kept-alive connection.
size_t receiveWithQuickAck(struct soap* context, char* data, size_t length)
{
    if (soap_valid_socket(context->socket)) {
        int one = 1;
        setsockopt(context->socket, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
    }
    return gDefaultReceive(context, data, length);
}

// Closing a TLS connection sends close_notify and closes at once: TLS does
// not ask the closing side to wait for the peer's answer, and the runtime
// would otherwise wait for the server to notice and close before every call
// returns. The connection is never used again, so nothing is lost.
int shutdownWithoutWaiting(struct soap* context, SOAP_SOCKET socket, int how)
{
    if (how == SOAP_SHUT_WR && context->ssl)
        return SOAP_ERR;  // read as "no half-close": no wait for the peer
    return gDefaultShutdown(context, socket, how);
}

SOAP_SOCKET refuseToConnect(struct soap* context, const char*, const char*, int)
{
    soap_set_sender_error(context, "TLS set-up failed", "Nothing was sent.", SOAP_SSL_ERROR);
    return SOAP_INVALID_SOCKET;
}

bool prepareTLS(struct soap* context)
{
    context->fsslverify = &sslVerifyCallbackImpl;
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
    if (!gDefaultPostHeader)
        gDefaultPostHeader = context->fposthdr;
    context->fposthdr = &postHeaderWithoutCompression;

    if (!connection.proxyServer.empty()) {
        gProxyHost = dtpTOVAStringUtils::toUTF8(connection.proxyServer);
        gProxyUser = dtpTOVAStringUtils::toUTF8(connection.proxyUser);
        context->proxy_host = gProxyHost.c_str();
        context->proxy_port = connection.proxyPort;
        context->proxy_userid = gProxyUser.c_str();
        std::string password = decodeStoredPassword(connection.proxyPassword, true);
        char* copy = static_cast<char*>(soap_malloc(context, password.size() + 1));
        if (copy)
            std::memcpy(copy, password.c_str(), password.size() + 1);
        context->proxy_passwd = copy;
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
    if (!gDefaultReceive)
        gDefaultReceive = context->frecv;
    context->frecv = &receiveWithQuickAck;
    if (log.isStarted() && log.isLevelEnabled(kLogMsgRecord, "commsState")) {
        gSavedSend = context->fsend;
        gSavedReceive = context->frecv;
        context->fsend = &recordingSend;
        context->frecv = &recordingReceive;
    }
    if (useTLS && !prepareTLS(context)) {
        context->fopen = &refuseToConnect;
        return false;
    }
    if (useTLS) {
        if (!gDefaultShutdown)
            gDefaultShutdown = context->fshutdownsocket;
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

namespace dtpInterfaceUtils {

void getEndpoint(const char*& endpoint, const dtpDBConnection& connection, struct soap* context,
                 const char* operationName, const std::wstring& information)
{
    std::string rewritten = endpoint ? endpoint : "";
    const std::string placeholder = qsoap::kPlaceholderHostPort;
    size_t at = rewritten.find(placeholder);
    std::string server = dtpTOVAStringUtils::toUTF8(connection.server);
    bool useTLS = false;
    bool scheme = hasHttpScheme(server, useTLS);
    if (at == std::string::npos)
        alertError(DTP_POS, "Base end point configuration wrong %s\n", rewritten.c_str());
    else if (scheme)
        rewritten.replace(0, at + placeholder.size(), server);
    else
        rewritten.replace(at, placeholder.size(), server);
    if (!context)
        return;
    if (char* copy = static_cast<char*>(soap_malloc(context, rewritten.size() + 1))) {
        std::memcpy(copy, rewritten.c_str(), rewritten.size() + 1);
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
}

}  // namespace dtpInterfaceUtils

dtpServiceFrame::dtpServiceFrame(const char* service, const dtpDBConnection& connection, const char* operationName,
                                 const std::wstring& information)
    : fContext(soap_new()),
      fDefaultEndpoint(qsoap::defaultEndpoint(service)),
      fEndpoint(fDefaultEndpoint.c_str()),
      fOperation(operationName ? operationName : ""),
      fUserName(dtpTOVAStringUtils::toUTF8(connection.user)),
      fPassword(connection.password)
{
    if (!fContext)
        return;
    dtpInterfaceUtils::getEndpoint(fEndpoint, connection, fContext, fOperation.c_str(), information);
    fReady = fContext->error == SOAP_OK && fContext->fopen != &refuseToConnect;
    // Playback has no connection to keep.
    if (fReady && fContext->fopen != &playbackOpen) {
        bool useTLS = false;
        hasHttpScheme(dtpTOVAStringUtils::toUTF8(connection.server), useTLS);
        fKeptKey = keptConnectionKey(fContext, fEndpoint, useTLS);
        takeKeptConnection(fContext, fKeptKey);
    }
}

dtpServiceFrame::~dtpServiceFrame()
{
    if (!fContext)
        return;
    keepConnection(fContext, fKeptKey);
    soap_destroy(fContext);
    soap_end(fContext);
    soap_free(fContext);
}

bool dtpServiceFrame::succeeded(int result)
{
    if (result == SOAP_OK)
        return true;
    std::string fault = getSoapFaultText(fContext);
    alertError(DTP_POS, "%s", fault.c_str());
    return false;
}
