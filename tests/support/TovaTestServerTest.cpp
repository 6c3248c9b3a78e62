/*
 * Starts a real server process in a test, calls it over HTTP with libcurl as a client would, then
 * asks the server through its control path what it logged and counted. fetch() makes the simple
 * requests and contextListEnvelope() builds the SOAP body, so two calls can differ in the password
 * alone. The log and the counters describe earlier requests, so they are read after the fetches
 * they check. SharedServer works differently: its server outlives a single test, and SetUp() has
 * to clear what the test before left.
 */
#include "tests/support/TestCertificates.h"
#include "tests/support/TovaServerFixture.h"
#include "tests/support/TovaTestServer.h"

#include <gtest/gtest.h>

#include <curl/curl.h>

#include <string>

using testsupport::TestCertificates;
using testsupport::TovaTestServer;

namespace {

// code starts as a failure, so an Answer that no transfer filled in cannot pass for a success.
// status stays 0 when no HTTP response arrived.
struct Answer {
    CURLcode code = CURLE_FAILED_INIT;
    long status = 0;
    std::string body;
};

// libcurl may deliver one body in several pieces, so each piece is appended. Returning fewer bytes
// than were handed over would make libcurl abort the transfer with a write error.
size_t collect(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// One request as a client would make it; soap is the envelope to POST, if any.
Answer fetch(const std::string& url, const std::string& soap = {}, const std::string& caFile = {},
             const std::string& userPassword = {}) {
    Answer answer;
    CURL* curl = curl_easy_init();
    // Built for each request but attached for SOAP only. libcurl keeps just the pointer, so the
    // list is freed after the transfer, whether it was attached or not.
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: text/xml; charset=utf-8");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    if (!soap.empty()) {
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        // This option also turns the request into a POST. libcurl does not copy the text, so soap
        // must stay alive until curl_easy_perform() returns.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, soap.c_str());
    }
    // Without a CA file libcurl checks against its default certificates, which do not include the
    // test CA. The HTTPS test relies on that for its refused request.
    if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    if (!userPassword.empty()) curl_easy_setopt(curl, CURLOPT_USERPWD, userPassword.c_str());
    answer.code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return answer;
}

// The password goes into the XML unescaped, so it must not contain characters such as "<" or "&";
// base64 text has none. The user is fixed to "demo".
std::string contextListEnvelope(const std::string& storedPassword) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
           "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:context=\"urn:ContextWS\">"
           "<SOAP-ENV:Body><context:getContextList><in0><password>" +
           storedPassword +
           "</password><userName>demo</userName></in0></context:getContextList></SOAP-ENV:Body>"
           "</SOAP-ENV:Envelope>";
}

const std::string kDemoStored = "ZGVtbw==";  // base64 of the password "demo", as connections keep it

TEST(TovaTestServer, StartsAnswersRecordsAndStops) {
    TovaTestServer server;
    ASSERT_TRUE(server.start()) << server.error();
    EXPECT_GT(server.port(), 0);
    EXPECT_FALSE(server.tls());
    EXPECT_EQ(server.baseUrl(), "http://127.0.0.1:" + std::to_string(server.port()));

    Answer answer = fetch(server.baseUrl() + "/IntegrationAPI/ContextWS", contextListEnvelope(kDemoStored));
    ASSERT_EQ(answer.code, CURLE_OK);
    EXPECT_EQ(answer.status, 200);
    EXPECT_NE(answer.body.find("<id>CTX-EN</id>"), std::string::npos);
    // The same user with another stored password: the server answers a SOAP fault with status 500.
    answer = fetch(server.baseUrl() + "/IntegrationAPI/ContextWS", contextListEnvelope("d3Jvbmc="));
    EXPECT_EQ(answer.status, 500);

    // The refused call counts as well, hence 2. An operation that was not called reads 0.
    EXPECT_EQ(server.count("context:getContextList"), 2);
    EXPECT_EQ(server.count("obj:getObjectList"), 0);
    testsupport::LoggedRequest last = server.lastRequest("context:getContextList");
    ASSERT_TRUE(last.found);
    EXPECT_EQ(last.seq, 2);
    EXPECT_EQ(last.status, 500);
    EXPECT_EQ(last.user, "demo");
    EXPECT_EQ(last.password, "d3Jvbmc=");
    EXPECT_FALSE(last.credentialsValid);
    EXPECT_NE(last.fault.find("Authentication failed"), std::string::npos);
    EXPECT_EQ(last.body, contextListEnvelope("d3Jvbmc="));
    EXPECT_FALSE(server.lastRequest("obj:getObjectList").found);
    // lastRequest() showed the refused call; the whole log still holds the accepted one before it.
    EXPECT_NE(server.requestLog().find("\"credentialsValid\": true"), std::string::npos);

    ASSERT_TRUE(server.reset());
    EXPECT_EQ(server.count("context:getContextList"), 0);
    EXPECT_TRUE(server.stop());
    EXPECT_FALSE(server.running());
    // With the server stopped, a control request comes back with status 0, the value for a failed
    // request.
    EXPECT_EQ(server.control("GET", "/counters").status, 0);
}

TEST(TovaTestServer, ScenariosChangeTheAnswers) {
    TovaTestServer server;
    ASSERT_TRUE(server.start()) << server.error();
    const std::string soapUrl = server.baseUrl() + "/IntegrationAPI/ContextWS";
    // Limited to one call: the first fetch below gets the fault with status 500, the second gets
    // 200.
    ASSERT_TRUE(server.failOperation("context:getContextList", "backend down", 1));
    ASSERT_TRUE(server.answerStatus("/restapi/", 503, "busy"));
    // Gives the path content of its own, so the 503 with "busy" shows that the scenario wins over
    // the file.
    ASSERT_TRUE(server.setFile("/restapi/stamp", "unused"));

    Answer fault = fetch(soapUrl, contextListEnvelope(kDemoStored));
    EXPECT_EQ(fault.status, 500);
    EXPECT_NE(fault.body.find("<faultstring>backend down</faultstring>"), std::string::npos);
    EXPECT_EQ(fetch(soapUrl, contextListEnvelope(kDemoStored)).status, 200) << "the fault was for one call only";
    Answer busy = fetch(server.baseUrl() + "/restapi/stamp", {}, {}, "demo:demo");
    EXPECT_EQ(busy.status, 503);
    EXPECT_EQ(busy.body, "busy");

    ASSERT_TRUE(server.clearScenarios());
    ASSERT_TRUE(server.dropConnection("context:getContextList"));
    // libcurl's code for a connection that closed without sending a single response byte.
    EXPECT_EQ(fetch(soapUrl, contextListEnvelope(kDemoStored)).code, CURLE_GOT_NOTHING);
    // The drop has no limit on its calls, so it is cleared before the next scenario is set and
    // just one applies at a time.
    ASSERT_TRUE(server.clearScenarios());
    ASSERT_TRUE(server.answerMalformed("context:getContextList"));
    EXPECT_EQ(fetch(soapUrl, contextListEnvelope(kDemoStored)).body.find("</SOAP-ENV:Envelope>"), std::string::npos);
    EXPECT_FALSE(server.addScenario("{\"kind\": \"no such kind\", \"operation\": \"x\"}"));
}

TEST(TovaTestServer, ServesHttpsWithTheTestCertificates) {
    TestCertificates certificates;
    ASSERT_TRUE(certificates.ok()) << certificates.error();
    TovaTestServer server;
    ASSERT_TRUE(server.start(TovaTestServer::Options::https(certificates))) << server.error();
    EXPECT_TRUE(server.tls());
    EXPECT_EQ(server.localhostUrl(), "https://localhost:" + std::to_string(server.port()));

    Answer answer = fetch(server.localhostUrl() + "/restapi/info/serverName", {}, certificates.caFile(), "demo:demo");
    EXPECT_EQ(answer.code, CURLE_OK);
    EXPECT_EQ(answer.body, "TOVA sample server");
    // The same URL without the CA file fails in the TLS handshake, before an HTTP request is sent.
    // That is why the "get" counter below is 1 and not 2.
    EXPECT_EQ(fetch(server.localhostUrl() + "/restapi/info/serverName").code, CURLE_PEER_FAILED_VERIFICATION);
    EXPECT_EQ(server.count("get"), 1) << "the control path works over TLS too";

    std::string otherCert, otherKey;
    // This certificate comes from the same CA but names other.example. The client trusts the
    // issuer and still refuses the connection, because the name does not match "localhost".
    ASSERT_TRUE(certificates.issue("other", {"other.example"}, {}, otherCert, otherKey)) << certificates.error();
    TovaTestServer other;
    // Taking the HTTPS options first keeps caFile set; only the certificate and key are swapped.
    TovaTestServer::Options options = TovaTestServer::Options::https(certificates);
    options.certFile = otherCert;
    options.keyFile = otherKey;
    ASSERT_TRUE(other.start(options)) << other.error();
    EXPECT_EQ(fetch(other.localhostUrl() + "/restapi/x", {}, certificates.caFile()).code,
              CURLE_PEER_FAILED_VERIFICATION);
}

TEST(TovaTestServer, ReportsWhyItCannotStart) {
    // error is a fragment that must occur in the server's error text, not the whole message.
    struct Case {
        const char* name;
        TovaTestServer::Options options;
        const char* error;
    };
    TovaTestServer::Options missingCatalogue;
    missingCatalogue.catalogue = "/nonexistent/catalogue";
    TovaTestServer::Options httpsWithoutCa;
    httpsWithoutCa.certFile = "cert.pem";
    httpsWithoutCa.keyFile = "key.pem";
    const Case cases[] = {
        {"missing catalogue", missingCatalogue, "ended before listening"},
        {"HTTPS without CA", httpsWithoutCa, "CA file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TovaTestServer server;
        EXPECT_FALSE(server.start(c.options));
        EXPECT_NE(server.error().find(c.error), std::string::npos) << server.error();
        EXPECT_FALSE(server.running());
    }
    TovaTestServer twice;
    ASSERT_TRUE(twice.start()) << twice.error();
    // start() refuses while the object already runs a server; it does not count as a restart.
    EXPECT_FALSE(twice.start());
    EXPECT_NE(twice.error().find("already running"), std::string::npos);
}

TEST(TovaTestServer, UploadsCanBeReadBackWhole) {
    TovaTestServer server;
    ASSERT_TRUE(server.start()) << server.error();
    std::string data;
    // 7 and 256 share no factor, so the pattern passes through all 256 byte values, zero included:
    // i = 36 gives 252 and i = 37 gives 3. An upload cut at a zero byte or altered as text would
    // not compare equal.
    for (int i = 0; i < 300000; ++i) data += static_cast<char>(i * 7 % 256);

    CURL* curl = curl_easy_init();
    curl_mime* form = curl_mime_init(curl);
    curl_mimepart* part = curl_mime_addpart(form);
    curl_mime_name(part, "name");
    curl_mime_data(part, "page.indd", CURL_ZERO_TERMINATED);
    part = curl_mime_addpart(form);
    curl_mime_name(part, "data");
    // The length is passed explicitly because the data holds zero bytes, the very first one
    // included; CURL_ZERO_TERMINATED would send nothing.
    curl_mime_data(part, data.data(), data.size());
    curl_mime_type(part, "application/octet-stream");
    std::string reply;
    const std::string url = server.baseUrl() + "/IntegrationAPI/documentupload";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, form);
    // libcurl copies this string, so the temporary may end with the statement. The form set above
    // is not copied and is freed only after the transfer.
    curl_easy_setopt(curl, CURLOPT_USERPWD, ("demo:" + kDemoStored).c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    EXPECT_EQ(curl_easy_perform(curl), CURLE_OK);
    curl_mime_free(form);
    curl_easy_cleanup(curl);

    EXPECT_EQ(reply, "/uploads/1/page.indd\n");
    EXPECT_EQ(server.upload(1), data);
    EXPECT_EQ(server.upload(2), "");
    EXPECT_EQ(server.lastRequest("documentupload").user, "demo");
}

// The suite fixture shares one server and resets it before each test.
class SharedServer : public testsupport::TovaServerFixture {};

TEST_F(SharedServer, SetUpClearsWhatAnEarlierTestLeft) {
    const std::string url = server().baseUrl() + "/IntegrationAPI/ContextWS";
    // No call limit is given, so the fault would also hit the last fetch of this test if SetUp()
    // did not clear it.
    ASSERT_TRUE(server().failOperation("context:getContextList", "left behind"));
    EXPECT_EQ(fetch(url, contextListEnvelope(kDemoStored)).status, 500);
    EXPECT_EQ(server().count("context:getContextList"), 1);
    SetUp();  // what the suite's next test runs first
    EXPECT_EQ(server().count("context:getContextList"), 0);
    EXPECT_EQ(fetch(url, contextListEnvelope(kDemoStored)).status, 200);
}

}  // namespace
