// A temporary home and process folder, a fake host (alerts, clock, server
// session, application data) and a log started from rules of the test's
// choosing, for the server tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpPlatformServices.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/data/dtpAppDataStore.h"
#include "logic/server/dtpAuthenticateInterface.h"
#include "logic/server/dtpBase64.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpPerformance.h"
#include "logic/server/dtpSoapTransportPool.h"
#include "tests/log/LogTestSupport.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TovaTestServer.h"

namespace servertest {

// One object stands in for both host services. Tests steer it by setting its public fields and
// read back what the code under test did, such as the alerts it raised.
class FakePlatform : public dtpPlatformServices, public dtpAppDataStore {
public:
    struct Alert {
        AlertKind fKind;
        std::wstring fText;
    };

    bool isServerSession() override { return fServerSession; }
    // Alerts are collected instead of shown, so a test can check their number, kind and text.
    void showAlert(AlertKind kind, const std::wstring& text) override { fAlerts.push_back({kind, text}); }
    // Answers OK at once, so code that asks for confirmation goes on without a user.
    bool showOkCancel(const std::wstring&) override { return true; }
    // Points at the member itself, so a change a test makes to fWorkspace is seen through this
    // pointer without another step.
    const dtpTOVAAppDataHolder* workspaceAppData() override { return &fWorkspace; }
    bool storeWorkspaceAppData(const dtpTOVAAppDataHolder& holder) override
    {
        fWorkspace = holder;
        return true;
    }
    std::string homeFolder() override { return fHome; }
    std::string homeVariable() override { return fHome; }
    int32_t serverPort() override { return fPort; }
    std::time_t now() override { return fNow; }

    // Alerts whose text contains the fragment.
    int alertsWith(const std::wstring& fragment) const
    {
        // Counts alerts, not matches: an alert that contains the fragment twice adds one.
        int n = 0;
        for (const Alert& alert : fAlerts)
            if (alert.fText.find(fragment) != std::wstring::npos)
                ++n;
        return n;
    }

    std::vector<Alert> fAlerts;
    bool fServerSession = false;
    dtpTOVAAppDataHolder fWorkspace;
    std::string fHome;
    // A port other than 0 becomes part of the process folder's name: 8123 gives "indesign-8123",
    // while 0 gives plain "indesign".
    int32_t fPort = 0;
    // The clock stands still until a test moves it.
    std::time_t fNow = 1800000000;
};

// Set-up creates the folder, installs the fake host and resets the log, in that order; tear-down
// goes the other way. A derived fixture calls this set-up before its own steps and this tear-down
// after them.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp puts the name it picks in place of the X's.
        char pattern[] = "/tmp/quillon-server-XXXXXX";
        fRoot = mkdtemp(pattern);
        // The home lies inside the temporary root, so removing the root at the end also removes
        // everything written below the home.
        fPlatform.fHome = fRoot + "/home";
        std::filesystem::create_directories(fPlatform.fHome);
        fScope = std::make_unique<dtpScopedPlatformServices>(fPlatform);
        fStoreScope = std::make_unique<dtpScopedAppDataStore>(fPlatform);
        dtpLogAccess::reset();
    }
    void TearDown() override
    {
        // The log goes first, while the fake host and its folder still exist; then the scopes end
        // in reverse order, and the folder is removed last.
        dtpLogAccess::reset();
        fStoreScope.reset();
        fScope.reset();
        std::filesystem::remove_all(fRoot);
    }

    // Holds for port 0 and no process folder setting; a test that changes either has to build its
    // own path.
    std::string processFolder() const { return fPlatform.fHome + "/tova-dtp/indesign/"; }
    std::string outLog() const { return read(fRoot + "/out.log"); }

    // Starts the log with one file and these rules, e.g. rule("performance", "debug").
    void startLog(const std::string& rules, const std::string& dynamicConfig = std::string())
    {
        // The options must be in place before start(). The file's target name "main" is the one
        // rule() refers to. To start again with other options, tests call dtpLogAccess::reset()
        // first.
        write(processFolder() + "inTOVALogOptions.xml", "<dtpLogOptions>\n\t<dtpLogFile targetName=\"main\" file=\"" +
                                                            fRoot + "/out.log\" maxsize=\"100000000\" />\n" + rules + dynamicConfig +
                                                            "</dtpLogOptions>\n");
        dtpLog::getInstance().start();
    }
    static std::string rule(const std::string& category, const std::string& level)
    {
        // The texts go into the XML as they are, so they must not contain quotes, ampersands or
        // angle brackets.
        return "\t<dtpLogRule category=\"" + category + "\" level=\"" + level + "\" target=\"main\" />\n";
    }
    static std::string config(const std::string& name, const std::string& value)
    {
        return "\t<dtpDynamicConfig name=\"" + name + "\" value=\"" + value + "\" />\n";
    }

    // A file that does not exist reads as an empty string, so a test that needs content has to
    // check for it. Binary mode keeps the line ends as they are.
    static std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Creates missing folders and replaces an existing file. The stream is a temporary, so the
    // file is flushed and closed before the function returns.
    static void write(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // Moves on by one character after a match, so overlapping matches count: "aa" is found twice
    // in "aaa".
    static int occurrences(const std::string& text, const std::string& fragment)
    {
        int n = 0;
        for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1))
            ++n;
        return n;
    }

    std::string fRoot;
    FakePlatform fPlatform;
    // Both scopes refer to fPlatform, which is declared before them and therefore outlives them
    // even without the explicit resets.
    std::unique_ptr<dtpScopedPlatformServices> fScope;
    std::unique_ptr<dtpScopedAppDataStore> fStoreScope;
};

// Tests against the TOVA test server, over HTTP and HTTPS (both started once
// per suite); the log trusts the suite's test CA and the server publishes
// this build's stamp.
class LiveServerTest : public ServerTest {
protected:
    static void SetUpTestSuite()
    {
        // The certificates come first: the HTTPS server's options are made from them, and each
        // test's log configuration names their CA file.
        sCertificates = new testsupport::TestCertificates();
        ASSERT_TRUE(sCertificates->ok()) << sCertificates->error();
        sHttp = new testsupport::TovaTestServer();
        sHttps = new testsupport::TovaTestServer();
        // Both come up at once: a start is mostly waiting for the interpreter.
        const bool started = testsupport::TovaTestServer::startTogether(
            {{sHttp, {}}, {sHttps, testsupport::TovaTestServer::Options::https(*sCertificates)}});
        ASSERT_TRUE(started) << sHttp->error() << sHttps->error();
    }
    static void TearDownTestSuite()
    {
        // Stopped before they are deleted. The pointers are then cleared because the suites
        // derived from this class share them, and SetUp() takes a null pointer for a server that
        // is not running.
        testsupport::TovaTestServer::stopTogether({sHttp, sHttps});
        delete sHttp;
        delete sHttps;
        delete sCertificates;
        sHttp = sHttps = nullptr;
        sCertificates = nullptr;
    }
    void SetUp() override
    {
        // Provides the folder, the fake host and a reset log, which the steps below rely on.
        ServerTest::SetUp();
        ASSERT_TRUE(sHttp && sHttps) << "test server not running";
        // The servers live on from test to test, so what earlier tests left in them is reset
        // before the build stamp is published.
        ASSERT_TRUE(sHttp->reset() && sHttps->reset());
        // '/', not "/": GCC 12 gives "literal" + a temporary string a false -Wrestrict.
        for (testsupport::TovaTestServer* server : {sHttp, sHttps})
            server->setFile('/' + dtpAuthenticateInterface::getBuildTimestampPath(),
                            dtpAuthenticateInterface::getBuildDate());
        fPlatform.fWorkspace.fAssetLocation = L"/Volumes/assets";
        // Without this CA the log's configuration would give no reason to trust the HTTPS test
        // server, and calls to it would be refused.
        startLog(fLogRules, config("extraCAFile", sCertificates->caFile()));
        // The current connection belongs to a process-wide instance and would otherwise carry over
        // from the test before, as would the timing records.
        resetConnection();
        dtpPerformance::resetForTesting();
    }
    void TearDown() override
    {
        resetConnection();
        // Connections kept from this test's calls would carry the next test's.
        closeKeptConnections();
        ServerTest::TearDown();
    }
    static void resetConnection()
    {
        dtpDBInterface::instance().clearCurrentConnection();
        dtpDBInterface::setReloginDeadline(0);
    }

    // Widens byte by byte, which is right only for ASCII such as host names, ports and the
    // temporary paths.
    static std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }
    // "127.0.0.1:PORT" and "https://localhost:PORT".
    static std::wstring httpServer() { return wide(sHttp->hostAndPort()); }
    static std::wstring httpsServer() { return wide(sHttps->localhostUrl()); }
    static bool login(const std::wstring& server, const std::wstring& user = L"demo",
                      const std::string& password = "demo")
    {
        // The password is passed in base64, the same form in which a connection record keeps it.
        return dtpDBInterface::instance().authenticate(server, user, base64Encode(password), L"", 0, L"", "");
    }
    // A connection record for the server, with the password stored as the record keeps it.
    static dtpDBConnection connectionRecord(const std::wstring& server, const std::wstring& user = L"demo",
                                            const std::string& password = "demo")
    {
        dtpDBConnection connection;
        connection.server = server;
        connection.user = user;
        connection.password = base64Encode(password);
        return connection;
    }
    // Makes a connection current without asking the server.
    static void connect(const std::wstring& server, const std::wstring& user = L"demo",
                        const std::string& password = "demo")
    {
        dtpDBInterface::instance().setCurrentConnection(connectionRecord(server, user, password));
    }
    // Both servers' counts of one operation or HTTP family.
    static int count(const std::string& key) { return sHttp->count(key) + sHttps->count(key); }

    std::string fLogRules;  // set before SetUp to log more

    // Created and deleted once per suite, so a test may use these objects but must not keep
    // pointers to them beyond its suite.
    static inline testsupport::TestCertificates* sCertificates = nullptr;
    static inline testsupport::TovaTestServer* sHttp = nullptr;
    static inline testsupport::TovaTestServer* sHttps = nullptr;
};

}  // namespace servertest
