// The frame of every SOAP operation: a fresh gSOAP context pointed at the
// configured server and prepared (receive time-out, keep-alive, proxy,
// traffic recording or playback, TLS with the CA file, bounds on what a reply
// may hold), a timing record spanning the call, one error alert for a
// failure, and the context freed afterwards.
#pragma once

#include <string>

#include "logic/server/dtpSoapTransportPool.h"

struct soap;
struct soap_clist;
struct dtpDBConnection;

namespace dtpInterfaceUtils {
// Points the endpoint (a default endpoint holding the placeholder host) at the
// connection's server, prepares the context and opens the call's timing record.
void getEndpoint(const char*& endpoint, const dtpDBConnection& connection, struct soap* context,
                 const char* operationName, const std::wstring& information);
}  // namespace dtpInterfaceUtils

// Prepares a context; false when TLS could not be set up, after one error
// alert: the context then refuses to connect, so nothing is sent.
bool setKeepAlive(struct soap* context, bool useTLS, const dtpDBConnection& connection);
// "SOAP FAULT: <code> <string>" and "\nDetail: <detail>" when there is one;
// empty without a context or an error.
std::string getSoapFaultText(struct soap* context);
// gSOAP's deleter of the linked timing record.
int deletePerformanceItem(struct soap* context, struct soap_clist* entry);

// Deepest element nesting and largest reply a context accepts.
constexpr unsigned kSoapMaxNesting = 256;
constexpr unsigned long long kSoapMaxReplyBytes = 256ull * 1024 * 1024;

// One operation's context: initialised afresh (in storage its thread reuses)
// with the service's default endpoint, prepared for the connection, ended
// (with the reply) when it goes. The connection outlives it when the reply
// left it open: the next call to the same peer goes on over it.
class dtpServiceFrame {
public:
    dtpServiceFrame(const char* service, const dtpDBConnection& connection, const char* operationName,
                    const std::wstring& information = std::wstring());
    ~dtpServiceFrame();
    dtpServiceFrame(const dtpServiceFrame&) = delete;
    dtpServiceFrame& operator=(const dtpServiceFrame&) = delete;

    struct soap* context() const { return fContext; }
    const char* endpoint() const { return fEndpoint; }
    // The context was made and prepared; otherwise the caller sends nothing.
    bool ready() const { return fReady; }
    // True for result 0; otherwise shows the fault text once as an error.
    bool succeeded(int result);
    // The UTF-8 user name and the stored password of the connection.
    const std::string& userName() const { return fUserName; }
    const std::string& password() const { return fPassword; }

private:
    struct soap* fContext = nullptr;
    std::string fDefaultEndpoint;
    const char* fEndpoint = nullptr;
    std::string fOperation;
    std::string fUserName;
    std::string fPassword;
    // The peer of a connection kept across calls; none when none may be.
    dtpKeptPeer fKeptPeer;
    // What is set on the context's socket (the context points at it).
    dtpSocketSettings fSocket;
    bool fReady = false;
};
