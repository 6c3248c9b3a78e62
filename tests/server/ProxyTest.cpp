// SOAP calls through an HTTP proxy: each context carries its own proxy
// host and credentials, also while calls on other threads are prepared with
// other ones.
#include <stdsoap2.h>

#include <sys/socket.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "logic/server/dtpBase64.h"
#include "logic/server/dtpSoapTransport.h"
#include "logic/soap/ContextWS.h"
#include "tests/server/LoopbackListener.h"
#include "tests/server/ServerTestSupport.h"

namespace {

// A proxy on loopback that records the request line and the
// Proxy-Authorization of every request and answers each with an empty
// context list, closing the connection.
class RecordingProxy {
public:
    // The handler captures this, so the object must stay at its address while the listener runs;
    // the destructor stops the listener before the members go away.
    RecordingProxy() { fListener.start(8, [this](int peer) { serve(peer); }); }
    ~RecordingProxy() { fListener.stop(); }
    int port() const { return fListener.port(); }

    // The authorization is the header's whole value, scheme included, and stays empty when the
    // request had no such header.
    struct Request {
        std::string line;
        std::string authorization;
    };
    // Hands out a copy made under the lock, because a handler may still be appending while a test
    // reads.
    std::vector<Request> requests() const
    {
        std::lock_guard<std::mutex> lock(fMutex);
        return fRequests;
    }

private:
    // Reads one request from the peer, records it and answers it. Reading ends when the header and
    // the announced body are complete, or when the peer closes or fails; what has arrived by then
    // is recorded and answered all the same.
    void serve(int peer)
    {
        std::string received;
        char buffer[4096];
        size_t headerEnd = std::string::npos;
        size_t bodyLength = 0;
        for (;;) {
            if (headerEnd == std::string::npos) {
                // A header may arrive split over several reads, so the whole text is searched
                // again after each read until the blank line turns up.
                headerEnd = received.find("\r\n\r\n");
                const size_t field = received.find("Content-Length:");
                // A match beyond the header's end belongs to the body and does not count. The
                // number starts 15 characters on, the length of "Content-Length:", and strtoul
                // skips the blank before it. Without the field the length stays 0 and the request
                // ends with its header.
                if (headerEnd != std::string::npos && field != std::string::npos && field < headerEnd)
                    bodyLength = std::strtoul(received.c_str() + field + 15, nullptr, 10);
            }
            // The 4 steps over the blank line: with the header ending at 200 and a body of 500,
            // the request is complete at 704 bytes.
            if (headerEnd != std::string::npos && received.size() >= headerEnd + 4 + bodyLength)
                break;
            const ssize_t n = recv(peer, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            received.append(buffer, static_cast<size_t>(n));
        }
        // Recorded before the reply goes out, so a request is already in the list by the time its
        // caller sees the call answered.
        record(received);
        const std::string body =
            "<?xml version=\"1.0\"?><SOAP-ENV:Envelope "
            "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:context=\"urn:ContextWS\">"
            "<SOAP-ENV:Body><context:getContextListResponse><result></result>"
            "</context:getContextListResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
        // The length is taken from the body itself, and "Connection: close" keeps the client from
        // sending a second request to a peer that serve() is done with.
        const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
                                  std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        ::send(peer, reply.data(), reply.size(), MSG_NOSIGNAL);
    }
    void record(const std::string& received)
    {
        Request request;
        // Without a line end, find gives npos and the whole text becomes the line.
        request.line = received.substr(0, received.find("\r\n"));
        // The leading line break ties the name to the start of a header line, so the same words
        // inside another header's value do not match.
        const std::string field = "\r\nProxy-Authorization: ";
        const size_t at = received.find(field);
        if (at != std::string::npos) {
            const size_t start = at + field.size();
            request.authorization = received.substr(start, received.find("\r\n", start) - start);
        }
        // Only the append needs the lock; the parsing above works on locals.
        std::lock_guard<std::mutex> lock(fMutex);
        fRequests.push_back(request);
    }

    mutable std::mutex fMutex;
    std::vector<Request> fRequests;
    // Declared after the mutex and the list that serve() fills, so it is constructed after them
    // and destroyed before them.
    servertest::LoopbackListener fListener;
};

// Needs no live server: the proxies answer by themselves, and the server name in the records only
// has to turn up in the request line.
class ProxyTest : public servertest::ServerTest {
protected:
    // The record holds the proxy password in base64, while the context is expected to end up with
    // the plain text, as the first test checks.
    static dtpDBConnection proxied(const std::wstring& host, int port, const std::wstring& user,
                                   const std::string& password)
    {
        dtpDBConnection connection;
        connection.server = L"tova.example";
        connection.user = L"demo";
        connection.password = base64Encode(std::string("demo"));
        connection.proxyServer = host;
        connection.proxyPort = port;
        connection.proxyUser = user;
        connection.proxyPassword = base64Encode(password);
        return connection;
    }
    // Building a string from a null pointer is undefined, so a missing text becomes a word that
    // fails the comparison readably.
    static std::string text(const char* value) { return value ? value : "(none)"; }
};

// User names longer than a short text's inline room, of different lengths:
// a text shared by the contexts would be given new memory by the second.
const std::wstring kUserA = L"proxy-user-of-the-first-thread";
const std::wstring kUserB = L"proxy-user-of-the-second-thread-with-a-longer-name";

TEST_F(ProxyTest, ContextsPreparedOneAfterTheOtherKeepTheirOwnProxyTexts)
{
    struct soap* first = soap_new();
    struct soap* second = soap_new();
    ASSERT_TRUE(setKeepAlive(first, false, proxied(L"127.0.0.1", 3128, kUserA, "pw-a")));
    ASSERT_TRUE(setKeepAlive(second, false, proxied(L"localhost", 8080, kUserB, "pw-b")));
    // The first context is read only after the second has been prepared, which is when a text
    // common to both would show the wrong values.
    EXPECT_EQ(text(first->proxy_host), "127.0.0.1");
    EXPECT_EQ(text(first->proxy_userid), "proxy-user-of-the-first-thread");
    EXPECT_EQ(text(first->proxy_passwd), "pw-a");
    EXPECT_EQ(first->proxy_port, 3128);
    EXPECT_EQ(text(second->proxy_host), "localhost");
    EXPECT_EQ(text(second->proxy_userid), "proxy-user-of-the-second-thread-with-a-longer-name");
    EXPECT_EQ(text(second->proxy_passwd), "pw-b");
    for (struct soap* context : {first, second}) {
        // The order matters: the deserialized objects and the managed memory belong to the
        // context, so the context itself is freed last.
        soap_destroy(context);
        soap_end(context);
        soap_free(context);
    }
}

// Two threads call at once, each through its own proxy with its own user:
// every request a proxy receives carries that proxy's credentials.
TEST_F(ProxyTest, TwoThreadsCallingAtOnceEachSendTheirOwnProxyCredentials)
{
    RecordingProxy proxyA, proxyB;
    ASSERT_NE(proxyA.port(), 0);
    ASSERT_NE(proxyB.port(), 0);
    constexpr int kCalls = 25;
    // Each thread counts in an integer of its own, which is read only after the join, so no lock
    // or atomic is needed.
    auto calls = [](const dtpDBConnection& connection, int& answered) {
        const std::string endpoint = "http://tova.example/IntegrationAPI/ContextWS";
        // Narrows character by character, which is right only because the user names are plain
        // ASCII.
        const std::string user = std::string(connection.proxyUser.begin(), connection.proxyUser.end());
        for (int i = 0; i < kCalls; ++i) {
            // A new context for each call makes the proxy set-up run again every time, so the two
            // threads' set-ups can overlap up to 25 times rather than once.
            struct soap* context = soap_new();
            if (setKeepAlive(context, false, connection)) {
                context__UserDetail detail;
                detail.userName = "demo";
                detail.password = connection.password;
                context__ContextDetailArray* reply = nullptr;
                const bool ok =
                    soap_call_context__getContextList(context, endpoint.c_str(), nullptr, &detail, reply) == SOAP_OK;
                // Still its own once the call is over.
                if (ok && text(context->proxy_userid) == user)
                    ++answered;
            }
            soap_destroy(context);
            soap_end(context);
            soap_free(context);
        }
    };
    int answeredA = 0, answeredB = 0;
    const dtpDBConnection connectionA = proxied(L"127.0.0.1", proxyA.port(), kUserA, "pw-a");
    const dtpDBConnection connectionB = proxied(L"127.0.0.1", proxyB.port(), kUserB, "pw-b");
    // std::thread copies its arguments, hence the reference wrappers; the records and counters
    // outlive both threads because the joins come first.
    std::thread a(calls, std::cref(connectionA), std::ref(answeredA));
    std::thread b(calls, std::cref(connectionB), std::ref(answeredB));
    a.join();
    b.join();
    EXPECT_EQ(answeredA, kCalls);
    EXPECT_EQ(answeredB, kCalls);

    // Holds the proxy by reference, since its mutex makes it impossible to copy.
    struct Expected {
        const RecordingProxy& proxy;
        std::string credentials;
    };
    // HTTP Basic credentials are the base64 of "user:password" behind the scheme name.
    const Expected expected[] = {
        {proxyA, "Basic " + base64Encode(std::string("proxy-user-of-the-first-thread:pw-a"))},
        {proxyB, "Basic " + base64Encode(std::string("proxy-user-of-the-second-thread-with-a-longer-name:pw-b"))},
    };
    for (const Expected& e : expected) {
        const std::vector<RecordingProxy::Request> requests = e.proxy.requests();
        // Exactly one request per call: a retry, or a call sent through the other proxy, would
        // change the number.
        EXPECT_EQ(requests.size(), static_cast<size_t>(kCalls));
        for (const RecordingProxy::Request& request : requests) {
            // Through a proxy the request line names the full URL instead of only the path.
            EXPECT_EQ(request.line, "POST http://tova.example/IntegrationAPI/ContextWS HTTP/1.1");
            EXPECT_EQ(request.authorization, e.credentials);
        }
    }
}

}  // namespace
