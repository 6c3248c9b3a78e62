/*
 * Logs in to the HTTP and HTTPS test servers and checks what a login changes: the connection, the
 * alerts, the log, the observers, the caches and the lists. A test scripts the server's next
 * answer or moves the fake clock, calls login and compares the number of requests the server
 * received with what it expects. The interfaces are singletons, so state carries over from one
 * login to the next. An identical login inside the time window sends nothing, which is why many
 * steps first reset the connection, change the user or move the clock.
 */
#include <sys/stat.h>

#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/server/dtpAuthenticateInterface.h"
#include "logic/core/dtpInstallable.h"
#include "logic/server/dtpConvInterface.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/server/dtpRestAPI.h"
#include "tests/server/ServerTestSupport.h"
#include "tests/support/TestPaths.h"

namespace {

using servertest::LiveServerTest;

// Counts the connection changes it is told of.
class CountingObserver : public Observer {
public:
    CountingObserver() { observe(&dtpDBInterface::instance()); }
    void update(Subject*) override { ++fChanges; }
    int fChanges = 0;
};

class LoginTest : public LiveServerTest {
protected:
    // Answers the next login with this version (and everything else as the sample server).
    void answerLoginWith(const std::string& version, const std::string& status = "OK",
                         const std::string& assetPath = "/srv/tova/assets", testsupport::TovaTestServer* server = sHttp)
    {
        // The arguments go into the XML unescaped, so they must hold no markup characters. The
        // answer carries a single setting, DTP_LANGUAGE.
        std::string body =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
            "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:auth=\"urn:AuthenticationWS\">"
            "<SOAP-ENV:Body><auth:authenticateResponse><result><status>" +
            status + "</status><version>" + version + "</version><build>b</build><defaultAssetPath>" + assetPath +
            "</defaultAssetPath><configValues><name>DTP_LANGUAGE</name><value>de</value></configValues>"
            "</result></auth:authenticateResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
        // The count of 1 uses the answer up with one login. A failing ASSERT_TRUE leaves only this
        // helper, and the calling test runs on.
        ASSERT_TRUE(server->addScenario("{\"kind\": \"malformed\", \"operation\": \"auth:authenticate\", \"body\": " +
                                       testsupport::jsonQuote(body) + ", \"count\": 1}"));
    }
    int alerts(const std::wstring& key) const { return fPlatform.alertsWith(key); }
    static std::string unitCategory()
    {
        return logCategoryFromPath((testsupport::sourceDir() + "/logic/server/dtpAuthenticateInterface.cpp").c_str());
    }
};

TEST_F(LoginTest, TheServersInterfaceVersionDecidesTheLogin)
{
    struct Case {
        std::string version;
        bool accepted;
        std::string logged;  // level tag of the mismatch line, empty: none
        bool settingsWithLogin;
    };
    // The expected version is 8.6.0. Another first number refuses the login (9.6.0), another
    // second number is accepted with a warning (8.7.0), another third one with an info line
    // (8.6.1). A missing part (8.6) or a leading zero (08.6.0) is refused too. The last column
    // does not follow acceptance: 6.2.0 is the only case without settings, while the refused 6.3
    // and 9.6.0 have them.
    const std::vector<Case> cases = {
        {"8.6.0", true, "", true},   {"8.7.0", true, "WRN ", true}, {"8.6.1", true, "INF ", true},
        {"9.6.0", false, "", true},  {"8.6", false, "", true},      {"08.6.0", false, "", true},
        {"6.2.0", false, "", false}, {"6.3", false, "", true},
    };
    dtpLogAccess::reset();
    startLog(rule(unitCategory(), "finest"), config("extraCAFile", sCertificates->caFile()));
    for (const Case& c : cases) {
        // The cases log in as the same user at the same server, so without the reset a login after
        // an accepted one could be taken as identical and the scripted answer would stay unused.
        resetConnection();
        fPlatform.fAlerts.clear();
        // The log grows over the cases, so its length so far marks where this case's lines begin.
        std::string before = outLog();
        answerLoginWith(c.version);
        EXPECT_EQ(login(httpServer()), c.accepted) << c.version;
        EXPECT_EQ(dtpDBInterface::instance().isConnected(), c.accepted);
        EXPECT_EQ(alerts(L"0xa7a00kTOVAInterfaceVersionMissmatch"), c.accepted ? 0 : 1) << c.version;
        if (!c.accepted) {
            EXPECT_EQ(fPlatform.alertsWith(dtpTOVAStringUtils::fromUTF8(c.version + " != 8.6.0")), 1);
        }
        std::string added = outLog().substr(before.size());
        size_t line = added.find("0xa7a00kTOVAInterfaceVersionMissmatch");
        // A refused version passes through neither branch, so its empty tag means that the log is
        // not checked.
        if (c.accepted && c.logged.empty()) {
            EXPECT_EQ(line, std::string::npos) << c.version << added;
        } else if (c.accepted) {
            EXPECT_NE(added.rfind(c.logged, line), std::string::npos) << c.version << added;
        }
        // The answer follows the version the server sent even when that login was refused.
        EXPECT_EQ(dtpAuthenticateInterface::instance().settingsComeWithLogin(), c.settingsWithLogin) << c.version;
    }
}

TEST_F(LoginTest, StampAndAssetPathAreCheckedOnceAndARefusedStatusDropsTheConnection)
{
    // Stamp matches, asset location configured: no message.
    EXPECT_TRUE(login(httpServer()));
    EXPECT_TRUE(fPlatform.fAlerts.empty());
    EXPECT_EQ(getDefaultAssetPath(), L"/srv/tova/assets");
    EXPECT_EQ(dtpAuthenticateInterface::instance().getConfigValue(L"DTP_JPEG_DPI_PRINT"), L"300");
    // The login brought every setting: an unknown one is not asked for.
    EXPECT_EQ(dtpAuthenticateInterface::instance().getConfigValue(L"DTP_UNKNOWN"), L"");
    EXPECT_EQ(count("auth:getConfigSetting"), 0);

    // Missing stamp (the server's "<html>" page), no asset path anywhere: one alert each.
    ASSERT_TRUE(sHttp->control("POST", "/files",
                               "{\"path\": \"/" + dtpAuthenticateInterface::getBuildTimestampPath() +
                                   "\", \"delete\": true}")
                    .status == 200);
    // Both ways to an asset path are closed: no location is configured, and the one the server
    // still sends may not be used.
    fPlatform.fWorkspace.fAssetLocation.clear();
    fPlatform.fWorkspace.fUseServerAssetPath = false;
    resetConnection();
    EXPECT_TRUE(login(httpServer()));
    EXPECT_EQ(alerts(L"0xa7a00kTOVABuildMissmatch"), 1);
    EXPECT_EQ(alerts(L" != " + dtpTOVAStringUtils::fromUTF8(dtpAuthenticateInterface::getBuildDate())), 1);
    EXPECT_EQ(alerts(L"0xa7b00kinTOVACDBAssetPathNotSet"), 1);
    EXPECT_EQ(fPlatform.fAlerts.size(), 2u);

    // A stamp page in capitals is a stamp, and it differs.
    sHttp->setFile("/" + dtpAuthenticateInterface::getBuildTimestampPath(), "<HTML>missing</HTML>");
    fPlatform.fWorkspace.fUseServerAssetPath = true;  // the server's path will do
    fPlatform.fAlerts.clear();
    resetConnection();
    EXPECT_TRUE(login(httpServer()));
    EXPECT_EQ(alerts(L"<HTML>missing</HTML> != "), 1);
    EXPECT_EQ(fPlatform.fAlerts.size(), 1u);
    EXPECT_EQ(getAssetBasePath(), L"/srv/tova/assets");
    EXPECT_EQ(getAssetPathMode(), 4);

    // A refused status empties the server's asset path and drops the connection.
    fPlatform.fAlerts.clear();
    // The version is the expected one, so the status alone decides. No reset is needed because a
    // login as another user is sent anyway.
    answerLoginWith("8.6.0", "Account locked");
    EXPECT_FALSE(login(httpServer(), L"viewer", "viewer-pass"));
    EXPECT_FALSE(dtpDBInterface::instance().isConnected());
    EXPECT_TRUE(fPlatform.fAlerts.empty());
    EXPECT_EQ(getDefaultAssetPath(), L"");
    // The server's path is still allowed, but it is now empty, and the mode changes from 4 to 3.
    EXPECT_EQ(getAssetPathMode(), 3);
}

TEST_F(LoginTest, AnIdenticalLoginInsideTheWindowSendsNothingAndOneAfterItLogsInAgain)
{
    CountingObserver observer;
    EXPECT_TRUE(login(httpsServer()));
    EXPECT_EQ(observer.fChanges, 1);
    EXPECT_EQ(count("auth:authenticate"), 1);

    fPlatform.fNow += 10;
    EXPECT_TRUE(login(httpsServer()));
    EXPECT_EQ(count("auth:authenticate"), 1);
    EXPECT_EQ(observer.fChanges, 1);

    // Now 610 after the first login and 600 after the repeated call, so the window is over by
    // either count.
    fPlatform.fNow += 600;
    EXPECT_TRUE(login(httpsServer()));
    EXPECT_EQ(count("auth:authenticate"), 2);
    EXPECT_EQ(observer.fChanges, 2);
    EXPECT_EQ(dtpDBInterface::instance().getContexts().size(), 5u);

    // Another user, even inside the window, is a new login that every cache hears of.
    fPlatform.fServerSession = true;
    EXPECT_TRUE(login(httpsServer(), L"viewer", "viewer-pass"));
    EXPECT_EQ(count("auth:authenticate"), 3);
    EXPECT_EQ(observer.fChanges, 3);

    // A failed login drops the connection and tells everyone.
    EXPECT_FALSE(login(httpsServer(), L"viewer", "wrong"));
    // One failed login gives one notification, not one for the attempt and another for the drop.
    EXPECT_EQ(observer.fChanges, 4);
    EXPECT_EQ(count("auth:authenticate"), 4);
    EXPECT_FALSE(dtpDBInterface::instance().isConnected());
    EXPECT_EQ(dtpDBInterface::getReloginDeadline(), 0);
}

TEST_F(LoginTest, TheRetrievalCachesNeverServeAnotherUserOrServer)
{
    struct Retrieval : dtpObjectRetrievalInterface {
        void clearCaches(bool) override { ++fClears; }
        int fClears = 0;
    } retrieval;
    // Declared after retrieval, so it is destroyed first and never outlives the object it
    // installs.
    dtpScopedInstall<dtpObjectRetrievalInterface> install(retrieval);

    EXPECT_TRUE(login(httpServer()));
    int clears = retrieval.fClears;  // whatever an earlier test left
    fPlatform.fNow += 601;
    EXPECT_TRUE(login(httpServer()));
    dtpDBInterface::instance().reauthenticate();
    EXPECT_EQ(retrieval.fClears, clears);

    EXPECT_TRUE(login(httpServer(), L"viewer", "viewer-pass"));
    EXPECT_EQ(retrieval.fClears, clears + 1);
    EXPECT_FALSE(login(httpServer(), L"viewer", "wrong"));
    EXPECT_TRUE(login(httpsServer(), L"viewer", "viewer-pass"));
    // The refused login and the change of server add one clear between them. The test fixes the
    // total, not which of the two steps clears.
    EXPECT_EQ(retrieval.fClears, clears + 2);
}

TEST_F(LoginTest, ContextsAndWorkspacesLoadLazilyOncePerConnection)
{
    dtpDBInterface& facade = dtpDBInterface::instance();
    EXPECT_TRUE(login(httpServer()));
    EXPECT_EQ(count("context:getContextList"), 0);
    EXPECT_EQ(count("workspace:getWorkspaceList"), 0);

    EXPECT_EQ(facade.getContextName(dtpContextID(L"CTX-DE")), L"Deutsch");
    EXPECT_EQ(facade.getContextName(dtpContextID(L"CTX-XX")), L"");
    EXPECT_EQ(facade.getContexts().size(), 5u);
    EXPECT_EQ(facade.getWorkspaceName(dtpWorkspaceID(L"WS-2025")), L"Archive 2025");
    EXPECT_EQ(facade.getWorkspaces().size(), 5u);
    EXPECT_EQ(count("context:getContextList"), 1);
    EXPECT_EQ(count("workspace:getWorkspaceList"), 1);

    // A failed list stays empty until the connection changes.
    facade.reauthenticate();
    ASSERT_TRUE(sHttp->failOperation("context:getContextList", "busy", 1));
    EXPECT_TRUE(facade.getContexts().empty());
    EXPECT_TRUE(facade.getContexts().empty());
    // One successful load and one failed load: the second getContexts call above did not try
    // again.
    EXPECT_EQ(count("context:getContextList"), 2);
    EXPECT_EQ(fPlatform.alertsWith(L"busy"), 1);

    facade.reauthenticate();
    EXPECT_EQ(facade.getContexts().size(), 5u);
    EXPECT_EQ(count("auth:authenticate"), 3);
}

TEST_F(LoginTest, TheConversionTableIsCheckedForItsLessThanEntryAtEveryLogin)
{
    EXPECT_TRUE(login(httpServer()));
    EXPECT_EQ(count("conv:getConvDetail"), 1);
    EXPECT_TRUE(fPlatform.fAlerts.empty());
    const std::vector<dtpConvDetail>& table = dtpConvInterface::instance().getCurrentConvDetail();
    ASSERT_FALSE(table.empty());
    const dtpConvDetail& highlight = dtpConvInterface::instance().getConvDetail(L"highlight");
    // This number is 2 to the power of 33, so it survives only in a type wider than 32 bits.
    EXPECT_EQ(highlight.convNo, 8589934592LL);
    EXPECT_TRUE(highlight.wrapInTags);
    EXPECT_FALSE(dtpConvInterface::instance().getConvDetail(L"gt").wrapInTags);

    // A failing table load is reported once, and then the "lt" check finds nothing.
    ASSERT_TRUE(sHttp->failOperation("conv:getConvDetail", "no table", 1));
    // Without leaving the window the login would be skipped and the table not loaded again.
    fPlatform.fNow += 601;
    EXPECT_TRUE(login(httpServer()));
    EXPECT_EQ(fPlatform.alertsWith(L"no table"), 1);
    EXPECT_EQ(fPlatform.alertsWith(L"0xa7a00kTOVAltTagMappingNotSetStringKey"), 1);
}

TEST_F(LoginTest, AServerSessionReadsAnEmptyPasswordFromAPrivatePasswordFile)
{
    fPlatform.fServerSession = true;
    const std::string file = processFolder() + "dbPassword";
    auto sentPassword = [&] {
        testsupport::LoggedRequest request = sHttp->lastRequest("auth:authenticate");
        return request.found ? request.password : std::string("<none>");
    };
    struct Case {
        std::string contents;
        mode_t mode;
        std::string expected;  // the impersonation text, empty: the empty password is sent
    };
    // Lines are joined without their newline up to the first empty line, so "sec", "ret", "" gives
    // "secret" and what follows is ignored. An empty first line yields no password at all. A
    // carriage return stays part of the text. The mode 0600 is accepted, while a read bit for the
    // group (0640) or for others (0604) makes the file count as absent.
    const std::vector<Case> cases = {
        {"secret\n", 0600, "impersonate:secret"},
        {"secret\r\n", 0600, "impersonate:secret\r"},
        {"sec\r\n\r\nret\n\n", 0600, "impersonate:sec\r\rret"},  // a line of a carriage return is not empty
        {"sec\nret\n\nignored\n", 0600, "impersonate:secret"},
        {"\nsecret\n", 0600, ""},
        {"secret\n", 0640, ""},  // readable by the group: not used
        {"secret\n", 0604, ""},
    };
    for (const Case& c : cases) {
        resetConnection();
        sHttp->reset();
        write(file, c.contents);
        ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
        dtpDBInterface::instance().authenticate(httpServer(), L"demo", "", L"", 0, L"", "");
        // The file's text is sent as base64 with its prefix; without a usable file the field stays
        // empty.
        EXPECT_EQ(sentPassword(), c.expected.empty() ? "" : base64Encode(c.expected)) << c.contents;
        EXPECT_EQ(dtpDBInterface::instance().isConnected(), false);  // the sample server knows no impersonation
    }
    // The secret itself never reaches the log.
    EXPECT_EQ(outLog().find("secret"), std::string::npos);

    // Outside a server session the file is not read.
    fPlatform.fServerSession = false;
    write(file, "secret\n");
    // The file would be usable again, so the session flag alone decides that the empty password is
    // sent.
    chmod(file.c_str(), 0600);
    sHttp->reset();
    dtpDBInterface::instance().authenticate(httpServer(), L"demo", "", L"", 0, L"", "");
    EXPECT_EQ(sentPassword(), "");
}

}  // namespace
