/*
 * Sends real HTTP and HTTPS requests to the test servers and checks both what the caller receives
 * and what the server logged. Most tests set a current connection first, since the REST call and
 * the wrapper take the host and credentials from it, and then read the reply, the alerts or the
 * server's record of the request. Platform settings, alerts and the two servers come from the
 * fixture. One test builds its own listener to get a connection that never completes, and the last
 * checks URL escaping without any server.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/server/dtpCurlWrapper.h"
#include "logic/server/dtpInterfaceUtils.h"
#include "logic/server/dtpRestAPI.h"
#include "tests/server/ServerTestSupport.h"

namespace {

using servertest::LiveServerTest;

class HttpWrapperTest : public LiveServerTest {
protected:
    // Starts from an empty buffer, so a call that fails or is not sent comes back as an empty
    // string.
    static std::string get(const std::string& path)
    {
        std::vector<char> body;
        executeRestAPIGet(path, 0, body);
        return std::string(body.begin(), body.end());
    }
    // Measured on the steady clock, so setting the system time during a test cannot distort the
    // result; count() gives seconds.
    static std::chrono::duration<double> since(std::chrono::steady_clock::time_point start)
    {
        return std::chrono::steady_clock::now() - start;
    }
};

TEST_F(HttpWrapperTest, RestPathsAuthoriseWithThePasswordAndOtherPathsWithItsStoredForm)
{
    for (const std::wstring& server : {httpServer(), httpsServer()}) {
        resetConnection();
        connect(server, L"editor", "Grün & \"quoted\" <pw>");
        // This path has no leading slash and the one used further down has; both reach the same
        // resource.
        EXPECT_EQ(get("restapi/info/serverName"), "TOVA sample server");
        EXPECT_EQ(get("/" + dtpAuthenticateInterface::getBuildTimestampPath()),
                  dtpAuthenticateInterface::getBuildDate());
    }
    // Checked on the server's side, because a correct reply alone does not show which credentials
    // were sent.
    for (testsupport::TovaTestServer* server : {sHttp, sHttps}) {
        EXPECT_TRUE(server->lastRequest("/restapi/").credentialsValid);
        EXPECT_TRUE(server->lastRequest("/dtp/").credentialsValid);
        EXPECT_EQ(server->lastRequest("/restapi/").password, "Grün & \"quoted\" <pw>");
    }
    EXPECT_TRUE(fPlatform.fAlerts.empty());

    // The body is appended to what the caller holds; nothing goes out without a connection.
    std::vector<char> body{'x'};
    executeRestAPIGet("/restapi/info/serverName", 100, body);
    EXPECT_EQ(std::string(body.begin(), body.end()), "xTOVA sample server");
    resetConnection();
    // The loop above ended on the HTTPS server, so a request sent by mistake would most likely
    // show in its count.
    int before = sHttps->count("get");
    EXPECT_EQ(get("/restapi/info/serverName"), "");
    EXPECT_EQ(get(""), "");
    EXPECT_EQ(sHttps->count("get"), before);
}

TEST_F(HttpWrapperTest, AnErrorStatusAnswersFalseWithoutAlertAndStillRecordsTheTimings)
{
    connect(httpServer());
    std::vector<char> body;
    {
        dtpInterfaceUtils::CurlWrapper wrapper("/no/such/file", "0xa7a00kTestKey", "missing");
        wrapper.setWriteCallback(&assetDownloadWriteCallback, &body, false);
        EXPECT_FALSE(wrapper.perform());
        EXPECT_EQ(wrapper.getResponseCode(), 404);
        EXPECT_EQ(wrapper.getURL(), "http://" + sHttp->hostAndPort() + "/no/such/file");
    }
    // The page sent with the 404 still reaches the write callback, so a caller has to go by the
    // result of perform() and not by a filled buffer.
    EXPECT_EQ(std::string(body.begin(), body.begin() + 6), "<html>");
    EXPECT_TRUE(fPlatform.fAlerts.empty());
    // The label given to the wrapper, "missing", is an entry of its own beside the transfer
    // phases, and the failed call counts once in each.
    const auto& calls = dtpPerformance::getStatistics().at(dtpPerformance::kAppserverCall);
    for (const wchar_t* name : {L"Name lookup", L"Connect", L"Pre-transfer", L"Start transfer",
                                L"Total transfer time", L"Redirect time", L"missing"}) {
        ASSERT_TRUE(calls.count(name)) << name;
        EXPECT_EQ(calls.at(name).fCount, 1u);
    }
    EXPECT_GT(calls.at(L"Total transfer time").fMax, 0u);
}

TEST_F(HttpWrapperTest, FormsAndBodiesArePostedAsGiven)
{
    connect(httpsServer());
    std::vector<char> data(300000);
    // 7 and 256 share no factor, so the data runs through all 256 byte values before repeating,
    // zero bytes and line breaks included; index 37 gives 259, stored as 3.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7);
    std::vector<char> reply;
    {
        dtpInterfaceUtils::CurlWrapper wrapper("/IntegrationAPI/documentupload", "0xa7a00kTestKey", "upload");
        wrapper.addFormField("name", L"Katalog Ü.indd");
        wrapper.addFormData("data", data);
        wrapper.setWriteCallback(&assetDownloadWriteCallback, &reply, true);
        EXPECT_TRUE(wrapper.perform());
    }
    // The name arrives as UTF-8: the space shows as %20 and Ü as its two bytes C3 9C.
    EXPECT_EQ(std::string(reply.begin(), reply.end()), "/uploads/1/Katalog%20%C3%9C.indd\n");
    std::string uploaded = sHttps->upload(1);
    EXPECT_EQ(uploaded, std::string(data.begin(), data.end()));

    // A body set after form fields replaces the form.
    reply.clear();
    std::string text = "plain body";
    {
        dtpInterfaceUtils::CurlWrapper wrapper("/restapi/echo", "0xa7a00kTestKey", "post");
        wrapper.addFormField("ignored", L"x");
        wrapper.setPostFields(text);
        wrapper.setWriteCallback(&assetDownloadWriteCallback, &reply, true);
        // The result is not looked at here; the request the server logged decides the test.
        wrapper.perform();
    }
    testsupport::LoggedRequest request = sHttps->lastRequest("/restapi/echo");
    ASSERT_TRUE(request.found);
    // Equality with the bare text also shows that no multipart framing or form field was sent
    // along.
    EXPECT_EQ(request.body, text);
}

TEST_F(HttpWrapperTest, TheTimeOutBoundsBothTheConnectionAndTheAnswer)
{
    fPlatform.fWorkspace.fConnectTimeout = 1;
    connect(httpServer());
    // The answer is held for 4 seconds, beyond both the 1 second time-out and the 3 second limit
    // below, so a call that waited for it would fail the check.
    ASSERT_TRUE(sHttp->delay("/restapi/", 4, 1));
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(get("/restapi/info/serverName"), "");
    EXPECT_LT(since(start).count(), 3.0);
    ASSERT_EQ(fPlatform.fAlerts.size(), 1u);
    EXPECT_NE(fPlatform.fAlerts[0].fText.find(L"0xa7a00kTOVAErrorInRestapiCall"), std::wstring::npos);

    // A listener whose queue is full never completes a connection.
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so the system picks a free one, and getsockname writes it back for the
    // connect calls below.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, so connect returns at once even when the queue has no room left; a
        // blocking one would hang the test itself.
        int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // The sockets stay open until the end, because closing one early could free its place in
        // the queue.
        fillers.push_back(filler);
    }
    resetConnection();
    connect(L"127.0.0.1:" + std::to_wstring(ntohs(address.sin_port)));
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(get("/restapi/info/serverName"), "");
    EXPECT_LT(since(start).count(), 3.0);
    // One alert from the late answer and one from the connection that never completed.
    EXPECT_EQ(fPlatform.fAlerts.size(), 2u);
    for (int filler : fillers)
        ::close(filler);
    ::close(listener);
}

TEST_F(HttpWrapperTest, DebugTracesNeverShowCredentials)
{
    dtpLogAccess::reset();
    // The log is started again with its own configuration, which also names the CA file for the
    // HTTPS server's certificate.
    startLog(rule("CurlWrapper", "debug"), config("extraCAFile", sCertificates->caFile()));
    connect(httpsServer(), L"viewer", "viewer-pass");
    EXPECT_EQ(get("/restapi/info/serverName"), "TOVA sample server");
    std::string log = outLog();
    EXPECT_NE(log.find("=> Send header"), std::string::npos);
    EXPECT_NE(log.find("http transfer info: name lookup "), std::string::npos);
    // The header name has to be in the log; otherwise the checks below would pass merely because
    // no headers were traced.
    EXPECT_NE(log.find("Authorization: "), std::string::npos);
    // Basic authorisation is only Base64 of user:password, so the encoded form must be as absent
    // as the plain password.
    EXPECT_EQ(log.find(base64Encode("viewer:viewer-pass")), std::string::npos);
    EXPECT_EQ(log.find("viewer-pass"), std::string::npos);

    std::string headers = "GET / HTTP/1.1\r\nProxy-Authorization: Basic dXNlcjpwdw==\r\nHost: x\r\n";
    // Works in place and covers the whole value, the word Basic included, up to the line end; the
    // neighbouring headers stay as they are.
    maskProxyAuthorization(headers);
    EXPECT_EQ(headers, "GET / HTTP/1.1\r\nProxy-Authorization: ##################\r\nHost: x\r\n");
}

TEST(EscapeURL, EscapesEveryByteOutsideTheUnreservedSet)
{
    EXPECT_EQ(dtpInterfaceUtils::escapeURL(L"a b&c"), "a%20b%26c");
    EXPECT_EQ(dtpInterfaceUtils::escapeURL(L""), "");
    // Escaping goes by UTF-8 byte, so ü becomes %C3%BC. A slash is escaped too, so this suits a
    // single path or query part, not a whole path.
    EXPECT_EQ(dtpInterfaceUtils::escapeURL(L"Grün/-._~"), "Gr%C3%BCn%2F-._~");
}

}  // namespace
