// SOAP calls keep their connection for the next call to the same server:
// counted by the test server's accepted connections, over HTTP and HTTPS.
#include <stdsoap2.h>

#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "logic/server/dtpContextInterface.h"
#include "logic/server/dtpSoapTransport.h"
#include "logic/server/dtpSoapTransportPool.h"
#include "logic/soap/ContextWS.h"
#include "tests/server/LoopbackListener.h"
#include "tests/server/ServerTestSupport.h"

namespace {

using servertest::LiveServerTest;

class KeptConnectionTest : public LiveServerTest {
protected:
    struct Peer {
        const char* name;
        testsupport::TovaTestServer* server;
        std::wstring text;
    };
    static std::vector<Peer> peers() { return {{"http", sHttp, httpServer()}, {"https", sHttps, httpsServer()}}; }

    static bool answers(const dtpDBConnection& connection)
    {
        return dtpContextInterface::getContextList(connection).size() == 5;
    }
    static bool closeIdleConnections(testsupport::TovaTestServer& server)
    {
        if (server.control("POST", "/connections/close").status != 200)
            return false;
        // Until the close has reached this side.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return true;
    }
};

TEST_F(KeptConnectionTest, CallsInARowGoOverOneConnectionEachWithItsOwnCredentials)
{
    for (const Peer& peer : peers()) {
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(answers(connectionRecord(peer.text))) << peer.name << " call " << i;
        // Another user's call on the same connection carries that user's detail.
        EXPECT_TRUE(answers(connectionRecord(peer.text, L"editor", "Grün & \"quoted\" <pw>"))) << peer.name;
        testsupport::LoggedRequest last = peer.server->lastRequest("context:getContextList");
        EXPECT_EQ(last.user, "editor") << peer.name;
        EXPECT_TRUE(last.credentialsValid) << peer.name;
        EXPECT_EQ(peer.server->count("context:getContextList"), 6) << peer.name;
        EXPECT_EQ(peer.server->connections(), 1) << peer.name;
    }
    EXPECT_EQ(keptConnectionCount(), 2u);
    EXPECT_TRUE(fPlatform.fAlerts.empty());
}

TEST_F(KeptConnectionTest, AConnectionTheServerClosedIsReplacedAndTheCallSucceeds)
{
    for (const Peer& peer : peers()) {
        const dtpDBConnection connection = connectionRecord(peer.text);
        ASSERT_TRUE(answers(connection)) << peer.name;
        // Closed while idle: found closed before the call and replaced.
        ASSERT_TRUE(closeIdleConnections(*peer.server));
        EXPECT_TRUE(answers(connection)) << peer.name;
        EXPECT_EQ(peer.server->connections(), 2) << peer.name;
        // Closed by the server as the request arrives on the kept connection,
        // before any reply byte: sent once more on a new connection.
        ASSERT_TRUE(peer.server->dropConnection("context:getContextList", 1));
        EXPECT_TRUE(answers(connection)) << peer.name;
        EXPECT_EQ(peer.server->count("context:getContextList"), 4) << peer.name;
        EXPECT_EQ(peer.server->connections(), 3) << peer.name;
        // The same on a new connection is the server's answer: no second request.
        closeKeptConnections();
        ASSERT_TRUE(peer.server->dropConnection("context:getContextList", 1));
        EXPECT_FALSE(answers(connection)) << peer.name;
        EXPECT_EQ(peer.server->count("context:getContextList"), 5) << peer.name;
    }
    EXPECT_EQ(fPlatform.fAlerts.size(), 2u);  // the two drops on new connections
}

TEST_F(KeptConnectionTest, AReplyCutOffMidwayIsNotSentAgain)
{
    for (const Peer& peer : peers()) {
        const dtpDBConnection connection = connectionRecord(peer.text);
        ASSERT_TRUE(answers(connection)) << peer.name;
        ASSERT_EQ(keptConnectionCount(), 1u) << peer.name;
        ASSERT_TRUE(peer.server->addScenario(R"({"kind": "cut", "operation": "context:getContextList", "count": 1})"));
        EXPECT_FALSE(answers(connection)) << peer.name;
        EXPECT_EQ(peer.server->count("context:getContextList"), 2) << peer.name;
        // The broken connection is not kept; the next call opens a new one.
        EXPECT_EQ(keptConnectionCount(), 0u) << peer.name;
        EXPECT_TRUE(answers(connection)) << peer.name;
        EXPECT_EQ(peer.server->connections(), 2) << peer.name;
        closeKeptConnections();
    }
    EXPECT_EQ(fPlatform.fAlerts.size(), 2u);
}

TEST_F(KeptConnectionTest, ASilentServerStillTimesOutOnAKeptConnectionWhateverItsLastTimeOut)
{
    for (const Peer& peer : peers()) {
        const dtpDBConnection connection = connectionRecord(peer.text);
        fPlatform.fAlerts.clear();
        fPlatform.fWorkspace.fSoapReceiveTimeout = 0;  // the default
        ASSERT_TRUE(answers(connection)) << peer.name;
        ASSERT_EQ(keptConnectionCount(), 1u) << peer.name;
        // A shorter time-out than the kept connection was last used with;
        // the answer would come after it.
        fPlatform.fWorkspace.fSoapReceiveTimeout = 1;
        ASSERT_TRUE(peer.server->delay("context:getContextList", 3, 1));
        EXPECT_FALSE(answers(connection)) << peer.name;
        EXPECT_EQ(peer.server->count("context:getContextList"), 2) << peer.name;
        EXPECT_EQ(peer.server->connections(), 1) << peer.name;  // over the kept one
        ASSERT_EQ(fPlatform.fAlerts.size(), 1u) << peer.name;
        EXPECT_EQ(fPlatform.alertsWith(L"timed out"), 1) << peer.name;
        EXPECT_EQ(keptConnectionCount(), 0u) << peer.name;
        // A new connection, kept after a call with the short time-out: a
        // longer one given to the next call holds on it (the answer comes
        // half as late again as the short one allows).
        ASSERT_TRUE(answers(connection)) << peer.name;
        ASSERT_EQ(keptConnectionCount(), 1u) << peer.name;
        fPlatform.fWorkspace.fSoapReceiveTimeout = 30;
        ASSERT_TRUE(peer.server->delay("context:getContextList", 1.5, 1));
        EXPECT_TRUE(answers(connection)) << peer.name;
        EXPECT_EQ(peer.server->connections(), 2) << peer.name;
        EXPECT_EQ(fPlatform.fAlerts.size(), 1u) << peer.name;
        closeKeptConnections();
    }
}

TEST_F(KeptConnectionTest, TwoThreadsCallingAtOnceEachHaveTheirOwnConnection)
{
    for (const Peer& peer : peers()) {
        const dtpDBConnection connection = connectionRecord(peer.text);
        ASSERT_TRUE(answers(connection)) << peer.name;  // one connection kept
        ASSERT_TRUE(peer.server->delay("context:getContextList", 0.3, 2));
        const std::string endpoint =
            (peer.server->tls() ? peer.server->localhostUrl() : peer.server->baseUrl()) + "/IntegrationAPI/ContextWS";
        // The frame's steps without its timing record, which belongs to the main thread.
        auto call = [&](bool& ok) {
            struct soap* context = soap_new();
            ASSERT_TRUE(setKeepAlive(context, peer.server->tls(), connection));
            const dtpKeptPeer key = keptConnectionKey(context, endpoint.c_str(), peer.server->tls());
            EXPECT_TRUE(key);
            takeKeptConnection(context, key);
            context__UserDetail user;
            user.userName = "demo";
            user.password = connection.password;
            context__ContextDetailArray* reply = nullptr;
            ok = soap_call_context__getContextList(context, endpoint.c_str(), nullptr, &user, reply) == SOAP_OK &&
                 reply && reply->value.size() == 5;
            keepConnection(context, key);
            soap_destroy(context);
            soap_end(context);
            soap_free(context);
        };
        bool first = false, second = false;
        std::thread a(call, std::ref(first));
        std::thread b(call, std::ref(second));
        a.join();
        b.join();
        EXPECT_TRUE(first && second) << peer.name;
        EXPECT_EQ(peer.server->count("context:getContextList"), 3) << peer.name;
        EXPECT_EQ(peer.server->connections(), 2) << peer.name;
        EXPECT_EQ(keptConnectionCount(), 2u) << peer.name;
        closeKeptConnections();
    }
}

TEST_F(KeptConnectionTest, APeerHandleWhoseEntryWentToAnotherPeerKeepsNothing)
{
    struct soap* context = soap_new();
    const auto peerOf = [&](int port) {
        const std::string endpoint = "http://127.0.0.1:" + std::to_string(port) + "/IntegrationAPI/ContextWS";
        return keptConnectionKey(context, endpoint.c_str(), false);
    };
    // More peers than the pool has entries: idle entries go to new peers.
    for (int port = 1; port < 200; ++port)
        ASSERT_TRUE(peerOf(port)) << port;
    const dtpKeptPeer earlier = peerOf(1000);
    const dtpKeptPeer later = peerOf(1001);
    ASSERT_EQ(earlier.fEntry, later.fEntry);

    // A call to the earlier peer that ends with its connection open.
    // A quiet connection: the other end stays open and sends nothing.
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    const int socket = ends[0];
    context->socket = socket;
    context->keep_alive = 1;
    EXPECT_FALSE(keepConnection(context, earlier));
    EXPECT_EQ(context->socket, socket);  // still the call's own, closed with it
    EXPECT_EQ(keptConnectionCount(), 0u);
    EXPECT_TRUE(keepConnection(context, later));
    EXPECT_EQ(keptConnectionCount(), 1u);
    // Nor does it take what the later peer keeps.
    struct soap* next = soap_new();
    EXPECT_FALSE(takeKeptConnection(next, earlier));
    EXPECT_TRUE(takeKeptConnection(next, later));
    EXPECT_EQ(next->socket, socket);
    soap_free(next);  // closes it
    soap_free(context);
    close(ends[1]);
}

// A server on loopback that answers every context list request on one
// connection with an empty list, written in several small pieces (over TLS
// one record each) with Nagle's algorithm on: each piece after the first
// waits until the previous one is acknowledged.
class PieceServer {
public:
    // With certificates, it speaks TLS with their localhost certificate.
    PieceServer(int pieces, const testsupport::TestCertificates* certificates) : fPieces(pieces)
    {
        if (certificates) {
            fTls = SSL_CTX_new(TLS_server_method());
            if (!fTls || SSL_CTX_use_certificate_chain_file(fTls, certificates->certFile().c_str()) != 1 ||
                SSL_CTX_use_PrivateKey_file(fTls, certificates->keyFile().c_str(), SSL_FILETYPE_PEM) != 1)
                return;
        }
        fListener.start(4, [this](int peer) { serve(peer); });
    }
    ~PieceServer()
    {
        fListener.stop();
        if (fTls)
            SSL_CTX_free(fTls);
    }
    int port() const { return fListener.port(); }
    int answered() const { return fAnswered; }
    int connections() const { return fConnections; }

private:
    struct Peer {
        int socket;
        SSL* ssl;
        ssize_t receive(char* buffer, size_t size) const
        {
            return ssl ? SSL_read(ssl, buffer, static_cast<int>(size)) : recv(socket, buffer, size, 0);
        }
        bool send(const char* data, size_t size) const
        {
            if (ssl)
                return SSL_write(ssl, data, static_cast<int>(size)) == static_cast<int>(size);
            return ::send(socket, data, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
        }
    };

    void serve(int connection)
    {
        Peer peer{connection, nullptr};
        ++fConnections;
        if (fTls) {
            peer.ssl = SSL_new(fTls);
            SSL_set_fd(peer.ssl, peer.socket);
        }
        std::string pending;
        if (!peer.ssl || SSL_accept(peer.ssl) == 1) {
            // Counted before the reply goes: the client may look as soon
            // as its last piece is out.
            while (readRequest(peer, pending)) {
                ++fAnswered;
                if (!answer(peer))
                    break;
            }
        }
        if (peer.ssl)
            SSL_free(peer.ssl);
    }
    // One whole request (headers and a body of Content-Length bytes).
    static bool readRequest(const Peer& peer, std::string& pending)
    {
        char buffer[4096];
        for (;;) {
            const size_t headerEnd = pending.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                size_t bodyLength = 0;
                const size_t field = pending.find("Content-Length:");
                if (field != std::string::npos && field < headerEnd)
                    bodyLength = std::strtoul(pending.c_str() + field + 15, nullptr, 10);
                if (pending.size() >= headerEnd + 4 + bodyLength) {
                    pending.erase(0, headerEnd + 4 + bodyLength);
                    return true;
                }
            }
            const ssize_t n = peer.receive(buffer, sizeof buffer);
            if (n <= 0)
                return false;
            pending.append(buffer, static_cast<size_t>(n));
        }
    }
    bool answer(const Peer& peer) const
    {
        const std::string body =
            "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
            "xmlns:context=\"urn:ContextWS\"><SOAP-ENV:Body><context:getContextListResponse><result></result>"
            "</context:getContextListResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
        const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
                                  std::to_string(body.size()) + "\r\nConnection: keep-alive\r\n\r\n" + body;
        const size_t piece = reply.size() / static_cast<size_t>(fPieces) + 1;
        for (size_t at = 0; at < reply.size(); at += piece) {
            if (!peer.send(reply.data() + at, std::min(piece, reply.size() - at)))
                return false;
        }
        return true;
    }

    int fPieces;
    SSL_CTX* fTls = nullptr;
    std::atomic<int> fAnswered{0};
    std::atomic<int> fConnections{0};
    servertest::LoopbackListener fListener;
};

TEST_F(KeptConnectionTest, RepliesWrittenInSmallPiecesDoNotWaitForDelayedAcknowledgements)
{
    constexpr int kPieces = 4;
    constexpr int kCalls = 20;
    for (const bool tls : {false, true}) {
        PieceServer server(kPieces, tls ? sCertificates : nullptr);
        ASSERT_NE(server.port(), 0);
        const std::wstring address = L"localhost:" + std::to_wstring(server.port());
        const dtpDBConnection connection = connectionRecord(tls ? L"https://" + address : address);
        // The first call opens the connection (and loads the CA files).
        EXPECT_TRUE(dtpContextInterface::getContextList(connection).empty()) << tls;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kCalls; ++i)
            EXPECT_TRUE(dtpContextInterface::getContextList(connection).empty()) << tls;
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_TRUE(fPlatform.fAlerts.empty()) << tls;
        EXPECT_EQ(server.answered(), kCalls + 1) << tls;
        EXPECT_EQ(server.connections(), 1) << tls;
        // A reply held back for a delayed acknowledgement waits 40 ms or more
        // on a kept connection; answered at once, a call takes a few milliseconds.
        EXPECT_LT(took, std::chrono::milliseconds(kCalls * 20)) << tls;
        closeKeptConnections();
    }
}

}  // namespace
