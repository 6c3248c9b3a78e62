/*
 * Checks how calls reach the server: the endpoint and TLS choice made from a server text, the
 * certificates that are accepted, the CA files that are loaded, time and nesting limits, and the
 * state of a reused context. Most tests build a connection record, call a list interface and judge
 * the outcome from three sides: the result, the alerts collected by the fake host and the test
 * servers' own counts. A refused connection shows as an empty result, one more alert and an
 * unchanged count. The later tests drive the service frame directly to see its context.
 */
#include <stdsoap2.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "logic/server/dtpContextInterface.h"
#include "logic/server/dtpInterfaceUtils.h"
#include "logic/server/dtpRestAPI.h"
#include "logic/server/dtpSoapTransport.h"
#include "logic/server/dtpSoapTransportPool.h"
#include "logic/server/dtpWorkspaceInterface.h"
#include "logic/soap/ContextWS.h"
#include "logic/soap/ObjectRetrievalWSDetails.h"
#include "logic/soap/ObjectRetrievalWSRequests.h"
#include "logic/soap/SoapCall.h"
#include "tests/server/ServerTestSupport.h"

namespace {

using servertest::LiveServerTest;

// Adds a way to look at endpoint selection without sending anything, and the paths of the CA file
// and of its set-aside predecessor.
class TransportTest : public LiveServerTest {
protected:
    // The endpoint a context for ContextWS gets for the server text, and whether TLS was set up.
    static std::string endpointFor(const std::wstring& server, bool& tls)
    {
        dtpDBConnection connection;
        connection.server = server;
        struct soap* context = soap_new();
        // The pointer passed on refers to this string's text, so the string has to live until the
        // result has been copied.
        std::string fallback = qsoap::defaultEndpoint("ContextWS");
        const char* endpoint = fallback.c_str();
        dtpInterfaceUtils::getEndpoint(endpoint, connection, context, "test", L"");
        // Copied before the context is released, because the endpoint may by now point at text the
        // context owns.
        std::string result = endpoint;
        tls = context->ctx != nullptr;
        soap_destroy(context);
        soap_end(context);
        soap_free(context);
        return result;
    }
    std::string caFile() const { return processFolder() + "cacerts.pem"; }
    std::string oldCaFile() const { return processFolder() + "cacerts.pem.old"; }
};

TEST_F(TransportTest, ServerTextsGiveTheirEndpointAndTLSChoice)
{
    struct Case {
        std::wstring server;
        std::string endpoint;
        bool tls;
    };
    const std::vector<Case> cases = {
        {L"tova.example", "http://tova.example/IntegrationAPI/ContextWS", false},
        {L"tova.example:8080", "http://tova.example:8080/IntegrationAPI/ContextWS", false},
        {L"http://tova.example:8080", "http://tova.example:8080/IntegrationAPI/ContextWS", false},
        {L"https://tova.example", "https://tova.example/IntegrationAPI/ContextWS", true},
        {L"https://tova.example:8443", "https://tova.example:8443/IntegrationAPI/ContextWS", true},
        // The scheme test is case-sensitive: only the host part is replaced.
        {L"HTTPS://tova.example", "http://HTTPS://tova.example/IntegrationAPI/ContextWS", false},
        // A host that merely begins with "http" is taken for a scheme.
        {L"httphost:81", "httphost:81/IntegrationAPI/ContextWS", false},
    };
    for (const Case& c : cases) {
        bool tls = false;
        EXPECT_EQ(endpointFor(c.server, tls), c.endpoint);
        EXPECT_EQ(tls, c.tls) << c.endpoint;
    }
}

TEST_F(TransportTest, ListsComeOverHTTPAndHTTPSWithTheUserDetailOfTheRecord)
{
    // Two of the three texts name the HTTP server, so it gets two calls of each list and the HTTPS
    // server one; together that is the three timing records checked at the end.
    for (const std::wstring& server : {httpServer(), L"http://" + httpServer(), httpsServer()}) {
        dtpDBConnection connection;
        connection.server = server;
        connection.user = L"editor";
        // Accents, quotes and markup characters are a sharp test of the encoding; the server must
        // receive exactly the base64 text of the record.
        connection.password = base64Encode("Grün & \"quoted\" <pw>");
        std::vector<dtpContextDetail> contexts = dtpContextInterface::getContextList(connection);
        ASSERT_EQ(contexts.size(), 5u) << std::string(server.begin(), server.end());
        EXPECT_EQ(contexts[2].toString(), L"dtpContextDetail(OK, CTX-FR, Français)");
        std::vector<dtpWorkspaceDetail> workspaces = dtpWorkspaceInterface::getWorkspaceList(connection);
        ASSERT_EQ(workspaces.size(), 5u);
        EXPECT_TRUE(workspaces[2].fTerminated);
        EXPECT_FALSE(workspaces[0].fTerminated);
        EXPECT_EQ(workspaces[1].toString(), L"dtpWorkspaceDetail(OK, WS-SPRING, Spring campaign)");
    }
    // Reads back what each server really received, since correct lists alone would not show which
    // user was sent.
    for (testsupport::TovaTestServer* server : {sHttp, sHttps}) {
        testsupport::LoggedRequest request = server->lastRequest("context:getContextList");
        ASSERT_TRUE(request.found);
        EXPECT_EQ(request.user, "editor");
        EXPECT_EQ(request.password, base64Encode("Grün & \"quoted\" <pw>"));
        EXPECT_TRUE(request.credentialsValid);
    }
    EXPECT_EQ(sHttp->count("context:getContextList"), 2);
    EXPECT_EQ(sHttps->count("workspace:getWorkspaceList"), 1);
    EXPECT_TRUE(fPlatform.fAlerts.empty());
    // Every call is a timing record of its own.
    EXPECT_EQ(dtpPerformance::getStatistics().at(dtpPerformance::kAppserverCall).at(L"getContextList").fCount, 3u);
}

TEST_F(TransportTest, AFaultIsShownOnceWithItsTextAndGivesTheEmptyResult)
{
    // From here on the server answers this operation with a fault carrying the given text, which
    // has to reach the alert.
    ASSERT_TRUE(sHttp->failOperation("context:getContextList", "database offline"));
    dtpDBConnection connection;
    connection.server = httpServer();
    connection.user = L"demo";
    connection.password = base64Encode("demo");
    // A fault gives the caller an empty list, the same as a server without contexts; only the
    // alert tells the two apart.
    EXPECT_TRUE(dtpContextInterface::getContextList(connection).empty());
    ASSERT_EQ(fPlatform.fAlerts.size(), 1u);
    EXPECT_EQ(fPlatform.fAlerts[0].fKind, dtpPlatformServices::kErrorAlert);
    EXPECT_NE(fPlatform.fAlerts[0].fText.find(L"SOAP FAULT: "), std::wstring::npos);
    EXPECT_NE(fPlatform.fAlerts[0].fText.find(L"database offline"), std::wstring::npos);

    // A wrong password is the server's fault, reported the same way.
    connection.password = base64Encode("wrong");
    EXPECT_TRUE(dtpWorkspaceInterface::getWorkspaceList(connection).empty());
    // One more alert than before, so this failure too is reported exactly once.
    EXPECT_EQ(fPlatform.fAlerts.size(), 2u);
    // Each error line names the operation that failed.
    const std::string log = outLog();
    EXPECT_NE(log.find(":getContextList) SOAP FAULT: SOAP-ENV:Server database offline"), std::string::npos) << log;
    EXPECT_NE(log.find(":getWorkspaceList) SOAP FAULT: "), std::string::npos) << log;
}

// Follows the CA file through its states. The ".old" file is what limits the repair to one
// attempt: it is made when a damaged file is replaced, removed when a first attempt succeeds, and
// blocks another rewrite while it is there.
TEST_F(TransportTest, TheCAFileIsWrittenOnceAndRewrittenOnceWhenDamaged)
{
    dtpDBConnection connection;
    connection.server = httpsServer();
    connection.user = L"demo";
    connection.password = base64Encode("demo");
    // One complete HTTPS call; 5 means the server answered, 0 that the call failed.
    auto contexts = [&] { return dtpContextInterface::getContextList(connection).size(); };
    const std::string bundle = read(getSystemCABundle());
    ASSERT_FALSE(bundle.empty());

    // Missing: written from the system's bundle before the first call, then used as it is.
    ASSERT_FALSE(std::filesystem::exists(caFile()));
    EXPECT_EQ(contexts(), 5u);
    EXPECT_EQ(read(caFile()), bundle);
    // The content would be the same after a second write, so the modification time is what shows
    // that none took place.
    auto written = std::filesystem::last_write_time(caFile());
    EXPECT_EQ(contexts(), 5u);
    EXPECT_EQ(std::filesystem::last_write_time(caFile()), written);

    // Damaged: the first set-up fails, the file is kept as ".old" and written afresh.
    write(caFile(), "not a certificate\n");
    // The set-up is repeated within the same call, so the caller gets its list and no alert is
    // raised.
    EXPECT_EQ(contexts(), 5u);
    EXPECT_EQ(read(oldCaFile()), "not a certificate\n");
    EXPECT_EQ(read(caFile()), bundle);
    // The next first attempt succeeds and takes the old file away.
    EXPECT_EQ(contexts(), 5u);
    EXPECT_FALSE(std::filesystem::exists(oldCaFile()));
    EXPECT_TRUE(fPlatform.fAlerts.empty());

    // Damaged while the old file exists: no rewrite, one alert, and nothing reaches the server.
    write(caFile(), "still not a certificate\n");
    // Puts the marker in place by hand, which gives the state of a repair that has already been
    // tried.
    write(oldCaFile(), "old\n");
    int before = sHttps->count("context:getContextList");
    EXPECT_EQ(contexts(), 0u);
    EXPECT_EQ(read(caFile()), "still not a certificate\n");
    EXPECT_EQ(fPlatform.fAlerts.size(), 1u);
    // The unchanged count shows that the call ended before any request was sent.
    EXPECT_EQ(sHttps->count("context:getContextList"), before);
}

TEST_F(TransportTest, ServersAreOnlyTrustedThroughTheBundleOrTheConfiguredCAAndTheirName)
{
    dtpDBConnection connection;
    connection.user = L"demo";
    connection.password = base64Encode("demo");

    // 127.0.0.1 is in the certificate as well; "localhost" is the name.
    connection.server = wide(sHttps->baseUrl());
    EXPECT_EQ(dtpContextInterface::getContextList(connection).size(), 5u);

    // A certificate from the same CA for another host name.
    std::string cert, key;
    // The issuer is the trusted one, so the chain is in order and the host name is the only reason
    // left to refuse this certificate.
    ASSERT_TRUE(sCertificates->issue("other", {"other.example"}, {}, cert, key)) << sCertificates->error();
    testsupport::TovaTestServer other;
    testsupport::TovaTestServer::Options options;
    options.certFile = cert;
    options.keyFile = key;
    options.caFile = sCertificates->caFile();
    ASSERT_TRUE(other.start(options)) << other.error();
    connection.server = wide(other.localhostUrl());
    EXPECT_TRUE(dtpContextInterface::getContextList(connection).empty());
    EXPECT_EQ(fPlatform.fAlerts.size(), 1u);
    // The HTTP requests check the name as well.
    dtpDBInterface::instance().setCurrentConnection(connection);
    std::vector<char> body;
    executeRestAPIGet("/restapi/info/serverName", 0, body);
    EXPECT_TRUE(body.empty());
    EXPECT_EQ(fPlatform.fAlerts.size(), 2u);
    // Neither the SOAP call nor the HTTP request arrived: both ended in the handshake, before
    // credentials were sent.
    EXPECT_EQ(other.count("context:getContextList") + other.count("get"), 0);

    // Without the configured CA the test server is not trusted at all, and
    // the reasons are in the "ssl" log.
    dtpLogAccess::reset();
    // The configuration no longer names the extra CA, which leaves only the system's bundle, and
    // the rule adds the "ssl" messages to the log.
    startLog(rule("ssl", "debug"));
    connection.server = httpsServer();
    int before = sHttps->count("context:getContextList");
    EXPECT_TRUE(dtpContextInterface::getContextList(connection).empty());
    EXPECT_EQ(fPlatform.fAlerts.size(), 3u);
    // The same server answered tests with the CA configured; without it not one request gets
    // through.
    EXPECT_EQ(sHttps->count("context:getContextList"), before);
    std::string log = outLog();
    EXPECT_NE(log.find("SSL Verify error with certificate at depth"), std::string::npos) << log;
    EXPECT_NE(log.find("certificate issuer "), std::string::npos);
}

TEST_F(TransportTest, AChangedCAFileIsHonouredOnTheNextCall)
{
    // A second test CA with a server of its own.
    testsupport::TestCertificates otherCA;
    ASSERT_TRUE(otherCA.ok()) << otherCA.error();
    testsupport::TovaTestServer other;
    ASSERT_TRUE(other.start(testsupport::TovaTestServer::Options::https(otherCA))) << other.error();

    // A copy in the test's own folder, because the suite's CA file must stay intact for the other
    // tests.
    const std::string extra = fRoot + "/extra-ca.pem";
    write(extra, read(sCertificates->caFile()));
    dtpLogAccess::reset();
    // The log was started with the suite's CA in SetUp(), so it is reset and started again to take
    // the new setting.
    startLog("", config("extraCAFile", extra));

    dtpDBConnection first, second;
    for (dtpDBConnection* connection : {&first, &second}) {
        connection->user = L"demo";
        connection->password = base64Encode("demo");
    }
    first.server = httpsServer();
    second.server = wide(other.localhostUrl());
    // True for a complete list; a refused certificate gives an empty one and an alert.
    auto answers = [](const dtpDBConnection& connection) {
        return dtpContextInterface::getContextList(connection).size() == 5;
    };
    // Each switch is checked twice: the second call uses what the first loaded.
    auto expectTrusted = [&](bool firstTrusted, bool secondTrusted, const char* step) {
        // The first round meets a CA file that has just changed, the second one that is already
        // loaded, and both must come to the same verdict.
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(answers(first), firstTrusted) << step;
            EXPECT_EQ(answers(second), secondTrusted) << step;
        }
    };

    expectTrusted(true, false, "first CA");
    // The number of calls answered so far. If it is unchanged after the next step, the refused
    // calls never reached the server, not even over the connection kept open from before.
    int refused = sHttps->count("context:getContextList");
    // The trusted server's connection is kept open when the file changes.
    ASSERT_EQ(keptConnectionCount(), 1u);
    // Both accepted calls went over this one connection.
    ASSERT_EQ(sHttps->connections(), 1);

    // The file now holds the other CA: the first server's certificate is refused.
    write(extra, read(otherCA.caFile()));
    expectTrusted(false, true, "other CA");
    // The kept connection was opened under the earlier CA, so using it again would let a server
    // through that is no longer trusted.
    EXPECT_EQ(sHttps->count("context:getContextList"), refused);
    // Both refusals were handshakes on new connections, not calls on the kept one.
    EXPECT_EQ(sHttps->connections(), 1);

    // Back again, even with the file's time set back to what it was.
    auto modified = std::filesystem::last_write_time(extra);
    write(extra, read(sCertificates->caFile()));
    // With the old time restored, the modification time gives no hint of the change, and it has to
    // be noticed all the same.
    std::filesystem::last_write_time(extra, modified);
    expectTrusted(true, false, "first CA again, old time");

    // The setting itself names another file.
    dtpLogAccess::reset();
    startLog("", config("extraCAFile", otherCA.caFile()));
    // The file named before still holds the first CA, so only following the setting to its new
    // path gives this result.
    expectTrusted(false, true, "setting names the other CA");
    // Four steps with two rounds each, and one of the two servers refused in every round: 4 * 2 *
    // 1 = 8.
    EXPECT_EQ(fPlatform.fAlerts.size(), 8u);  // one per refused call
}

TEST_F(TransportTest, ACAFileReplacedLongAfterItWasLoadedIsHonouredOnTheNextCall)
{
    testsupport::TestCertificates otherCA;
    ASSERT_TRUE(otherCA.ok()) << otherCA.error();
    const std::string extra = fRoot + "/extra-ca.pem";
    // Starts out with the CA that issued the server's certificate, so the first calls are
    // accepted.
    write(extra, read(sCertificates->caFile()));
    dtpLogAccess::reset();
    startLog("", config("extraCAFile", extra));
    dtpDBConnection connection;
    connection.user = L"demo";
    connection.password = base64Encode("demo");
    connection.server = httpsServer();
    auto answers = [&] { return dtpContextInterface::getContextList(connection).size() == 5; };

    // Loaded, and then old enough that it is no longer compared by its content.
    EXPECT_TRUE(answers());
    // Long enough for the loaded file to pass from being compared by content to the cheaper check,
    // which the calls after it then use.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    EXPECT_TRUE(answers());
    EXPECT_TRUE(answers());

    // Another file renamed over it: the server's certificate is refused at once.
    const std::string replacement = fRoot + "/replacement.pem";
    write(replacement, read(otherCA.caFile()));
    // A rename puts a different file under the old name instead of changing the old one in place,
    // which is how such files are often replaced.
    std::filesystem::rename(replacement, extra);
    // The very next call must notice: an answer here would mean that the CA loaded earlier was
    // still in use.
    EXPECT_FALSE(answers());
    EXPECT_EQ(fPlatform.fAlerts.size(), 1u);
}

TEST_F(TransportTest, TheCAFileFollowsAChangedHomeFolderPortOrProcessFolderOnTheNextCall)
{
    dtpDBConnection connection;
    connection.server = httpsServer();
    connection.user = L"demo";
    connection.password = base64Encode("demo");
    // The first call writes the CA file in the original folder, so each change below starts from a
    // path already in use.
    ASSERT_EQ(dtpContextInterface::getContextList(connection).size(), 5u);
    ASSERT_EQ(getCertificatesFilePath(), caFile());

    // A change to the fake host, with the process folder that must follow from it.
    struct Change {
        const char* name;
        std::function<void()> apply;
        std::string folder;
    };
    const std::string home = fRoot + "/other-home";
    // The changes build on one another. The new home stays for all rows and port 8123 from the
    // second row on, so clearing the folder setting leads back to "indesign-8123" under the new
    // home, not to the first folder.
    const std::vector<Change> changes = {
        {"home folder", [&] { fPlatform.fHome = home; }, home + "/tova-dtp/indesign/"},
        {"server port", [&] { fPlatform.fPort = 8123; }, home + "/tova-dtp/indesign-8123/"},
        {"process folder setting",
         [&] { fPlatform.fWorkspace.fProcessFolder = wide(fRoot + "/chosen"); },
         fRoot + "/chosen/"},
        {"setting cleared", [&] { fPlatform.fWorkspace.fProcessFolder.clear(); }, home + "/tova-dtp/indesign-8123/"},
    };
    for (const Change& change : changes) {
        change.apply();
        EXPECT_EQ(getCertificatesFilePath(), change.folder + "cacerts.pem") << change.name;
        // The call has to set up trust from a folder that has no CA file yet, so a success also
        // means that the file was written there.
        EXPECT_EQ(dtpContextInterface::getContextList(connection).size(), 5u) << change.name;
        EXPECT_TRUE(std::filesystem::exists(change.folder + "cacerts.pem")) << change.name;
    }
    EXPECT_TRUE(fPlatform.fAlerts.empty());
}

TEST_F(TransportTest, DeeplyNestedRepliesAndSlowServersEndTheCallWithoutHarm)
{
    dtpDBConnection connection;
    connection.server = httpServer();
    connection.user = L"demo";
    connection.password = base64Encode("demo");

    std::string open, close;
    // At this depth a reader that calls itself for each level would run out of stack, so the
    // content has to be skipped without recursion.
    for (int i = 0; i < 200000; ++i) {
        open += "<n>";
        close += "</n>";
    }
    // Wraps the body in an envelope and queues it as the server's reply to the next getContextList
    // only; the count of 1 lets later calls get normal replies.
    auto answer = [&](const std::string& body) {
        std::string envelope = "<?xml version=\"1.0\"?><SOAP-ENV:Envelope "
                               "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                               "xmlns:context=\"urn:ContextWS\"><SOAP-ENV:Body>" +
                               body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
        ASSERT_TRUE(sHttp->addScenario("{\"kind\": \"malformed\", \"operation\": \"context:getContextList\", "
                                       "\"body\": " + testsupport::jsonQuote(envelope) + ", \"count\": 1}"));
    };
    // Unknown content, however deep, is skipped.
    answer("<context:getContextListResponse><result>" + open + close + "</result></context:getContextListResponse>");
    // Empty because the result holds no known entries, not because of a failure; the absence of an
    // alert shows the difference.
    EXPECT_TRUE(dtpContextInterface::getContextList(connection).empty());
    EXPECT_TRUE(fPlatform.fAlerts.empty());
    // In place of the answer it is an error.
    answer(open + close);
    EXPECT_TRUE(dtpContextInterface::getContextList(connection).empty());
    EXPECT_EQ(fPlatform.fAlerts.size(), 1u);

    // STO bounds the wait for an answer.
    fPlatform.fWorkspace.fSoapReceiveTimeout = 1;
    // The server holds its reply back for 4 against a limit of 1, so an end within three seconds
    // can only come from the timeout.
    ASSERT_TRUE(sHttp->delay("workspace:getWorkspaceList", 4, 1));
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(dtpWorkspaceInterface::getWorkspaceList(connection).empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(fPlatform.fAlerts.size(), 2u);
}

namespace {

// Lives outside the test because the plugin's delete callback is a plain function and cannot
// capture a counter.
int gPluginsDeleted = 0;

void deletePlugin(struct soap*, struct soap_plugin*)
{
    ++gPluginsDeleted;
}

// The smallest plugin gSOAP accepts: a name and a delete callback, which is enough to see whether
// a context still holds it and when it is let go.
int createPlugin(struct soap*, struct soap_plugin* plugin, void*)
{
    // Static because the plugin keeps only the pointer, which must stay valid after this function
    // returns.
    static const char id[] = "left-behind";
    plugin->id = id;
    plugin->data = nullptr;
    plugin->fcopy = nullptr;
    plugin->fdelete = &deletePlugin;
    return SOAP_OK;
}

// A local port that nothing listens on.
int closedPort()
{
    // Binding to port 0 lets the system pick a free port and getsockname tells which one. The
    // socket never listens and is closed again, so a connection to the port is refused. If a step
    // fails the result is 0, which the caller has to check for.
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(probe);
    return port;
}

}  // namespace

TEST_F(TransportTest, EachCallStartsFromAFreshContextWhateverTheCallBeforeLeftInIt)
{
    // Address of the first call's context, against which each later call's is compared.
    struct soap* storage = nullptr;
    // One call through the frame; spoil runs on its context after the call.
    auto call = [&](const dtpDBConnection& connection, const std::function<void(struct soap*)>& spoil) {
        // The frame lives until the end of this function, so its clean-up runs after spoil and
        // before the caller's next line.
        dtpServiceFrame frame("ContextWS", connection, "getContextList");
        struct soap* s = frame.context();
        if (!storage)
            storage = s;
        // The same storage each time, so what follows shows what a reused one holds.
        EXPECT_EQ(s, storage);
        // These fields are the ones the spoiling calls below change: error and fault, plugins,
        // output mode, proxy and TLS. They are read before the call, so a value other than the
        // fresh one must come from an earlier call.
        EXPECT_EQ(s->error, SOAP_OK);
        EXPECT_EQ(s->fault, nullptr);
        EXPECT_EQ(s->header, nullptr);
        EXPECT_EQ(s->plugins, nullptr);
        EXPECT_EQ(s->mode & SOAP_XML_INDENT, 0);
        EXPECT_EQ(s->omode & SOAP_XML_INDENT, 0);
        EXPECT_EQ(s->recv_timeout, 900);
        // Only for calls without a proxy, since the frame has already set the host for the others.
        if (connection.proxyServer.empty()) {
            EXPECT_EQ(s->proxy_host, nullptr);
        }
        // Searching backwards from position 0 can match only there, which makes this a test for
        // the prefix.
        if (connection.server.rfind(L"https", 0) != 0) {
            EXPECT_EQ(s->ctx, nullptr);
            EXPECT_EQ(s->ssl, nullptr);
        }
        context__UserDetail user;
        user.userName = frame.userName();
        user.password = frame.password();
        context__ContextDetailArray* reply = nullptr;
        // Success needs the complete list as well, so an empty or missing reply counts as a failed
        // call.
        const bool ok = frame.succeeded(
                            soap_call_context__getContextList(s, frame.endpoint(), nullptr, &user, reply)) &&
                        reply && reply->value.size() == 5;
        // Comes after the reply has been judged, so whatever is changed here cannot affect this
        // call's own result.
        spoil(s);
        return ok;
    };
    auto nothing = [](struct soap*) {};
    const dtpDBConnection plain = connectionRecord(httpServer());

    ASSERT_TRUE(call(plain, nothing));
    // The request as a fresh context sends it, kept for comparison with the last one.
    const std::string first = sHttp->lastRequest("context:getContextList").body;
    ASSERT_FALSE(first.empty());

    // A fault, then a plugin and another output mode left in the context.
    ASSERT_TRUE(sHttp->failOperation("context:getContextList", "backend down", 1));
    // The error is still in the context at this point. The plugin and the indented output are
    // added on top, and indentation left behind would change the text of the next request.
    EXPECT_FALSE(call(plain, [](struct soap* s) {
        EXPECT_NE(s->error, SOAP_OK);
        EXPECT_EQ(soap_register_plugin_arg(s, &createPlugin, nullptr), SOAP_OK);
        soap_set_omode(s, SOAP_XML_INDENT);
    }));
    // The frame is gone by now and has taken the plugin with it, exactly once.
    EXPECT_EQ(gPluginsDeleted, 1);
    EXPECT_EQ(fPlatform.alertsWith(L"backend down"), 1);

    // Through a proxy that cannot be reached.
    dtpDBConnection proxied = plain;
    proxied.proxyServer = L"127.0.0.1";
    // A port without a listener makes the connection fail at once instead of after a wait.
    proxied.proxyPort = closedPort();
    ASSERT_NE(proxied.proxyPort, 0);
    EXPECT_FALSE(call(proxied, [](struct soap* s) { EXPECT_NE(s->proxy_host, nullptr); }));

    // Another server, over TLS.
    EXPECT_TRUE(call(connectionRecord(httpsServer()), [](struct soap* s) { EXPECT_NE(s->ctx, nullptr); }));
    // One alert for the fault and one for the proxy; the TLS call succeeded and added none.
    EXPECT_EQ(fPlatform.fAlerts.size(), 2u);

    // None of it is in the next call or in what it sends.
    EXPECT_TRUE(call(plain, nothing));
    // Byte for byte the first request, although a fault, a plugin, another output mode, a proxy
    // and TLS came in between.
    EXPECT_EQ(sHttp->lastRequest("context:getContextList").body, first);
    // The two plain calls and the faulted one. The proxied call never arrived, and the TLS call is
    // counted by the other server.
    EXPECT_EQ(sHttp->count("context:getContextList"), 3);
    EXPECT_EQ(fPlatform.fAlerts.size(), 2u);
}

// Unlike unknown elements, which are skipped, these nested details are known to the reader and
// cost a level each, so a bound has to stop them before the stack runs out.
TEST_F(TransportTest, RepliesNestedDeeperThanTheBoundFailWithAnError)
{
    dtpDBConnection connection;
    connection.server = httpServer();
    connection.user = L"demo";
    connection.password = base64Encode("demo");
    // Object details hold object details: the reader descends once per level.
    auto call = [&](unsigned depth) {
        std::string open, close;
        // The levels lie inside one another: every detail is opened first and all are closed at
        // the end, so a depth of 2 gives two opening groups followed by two closing tags.
        for (unsigned i = 0; i < depth; ++i) {
            open += "<objectDetail><status>OK</status>";
            close += "</objectDetail>";
        }
        std::string envelope = "<?xml version=\"1.0\"?><SOAP-ENV:Envelope "
                               "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                               "xmlns:obj=\"urn:ObjectRetrievalWS\"><SOAP-ENV:Body><obj:getObjectListResponse>"
                               "<result><value><status>OK</status>" +
                               open + close +
                               "</value></result></obj:getObjectListResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
        // Queued for one reply, so each depth is tried with an envelope of its own.
        EXPECT_TRUE(sHttp->addScenario("{\"kind\": \"malformed\", \"operation\": \"obj:getObjectList\", "
                                       "\"body\": " + testsupport::jsonQuote(envelope) + ", \"count\": 1}"));
        // Calls through the frame rather than a list interface, because the exact gSOAP result
        // code is what the test compares.
        dtpServiceFrame frame("ObjectRetrievalWS", connection, "getObjectList");
        obj__UserDetail user;
        user.userName = frame.userName();
        user.password = frame.password();
        obj__ObjectDetailArray* reply = nullptr;
        int result = soap_call_obj__getObjectList(frame.context(), frame.endpoint(), nullptr, &user, nullptr, nullptr,
                                                  reply);
        // The size is read here because the reply is managed by the frame's context and must not
        // be used once the frame is gone.
        return std::make_pair(result, reply ? reply->value.size() : 0u);
    };
    // However deep the nesting, the list itself has a single entry, so a reply within the bound
    // counts 1.
    EXPECT_EQ(call(20), std::make_pair(SOAP_OK, size_t{1}));
    // Just past the bound the call must fail with the nesting error, and far past it with the same
    // one, so the depth of the reply makes no difference to the outcome.
    EXPECT_EQ(call(kSoapMaxNesting + 20).first, SOAP_LEVEL);
    EXPECT_EQ(call(50000).first, SOAP_LEVEL);
}

}  // namespace
