// The UI's server facade through the real logic plug-in: quillon-logic is
// loaded into the stand-in host and logs in to the TOVA test server, so the
// UI's calls cross the plug-in boundary as they do in the application.
#include "host/PlugInLoader.h"
#include "host/Session.h"
#include "logic/server/dtpContextDetail.h"
#include "logic/core/dtpServiceResult.h"
#include "tests/server/ServerTestSupport.h"
#include "tests/uimodels/RecordingHooks.h"
#include "ui/indesign/plugin/inTOVAUILogicRoute.h"
#include "ui/models/dtpTOVAIconUtils.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/indtpUIDBInterface.h"
#include "tests/support/TestPaths.h"

// The logic plug-in keeps private copies of the logic libraries, as in the
// application; the sanitizer's one-definition check would take those
// same-named, hidden globals for one.
extern "C" const char* __asan_default_options()
{
    // AddressSanitizer's runtime looks this hook up by its fixed C name at start-up, so the option
    // holds for the test binary without an environment setting. In a build without the sanitizer
    // nothing calls it.
    return "detect_odr_violation=0";
}

namespace {

// The plug-in library is loaded once for the suite, while a host session, the UI hooks and the
// facade are set up anew for each test. SetUp goes from the session to the hooks, the facade and
// then the observers, and TearDown undoes these in reverse. Tests set the stored workspace with
// store(), call login(), and then compare the facade's state with the notification counts and the
// number of server requests.
class LiveLogicPlugIn : public servertest::LiveServerTest {
protected:
    static void SetUpTestSuite()
    {
        LiveServerTest::SetUpTestSuite();
        sLoader = new host::PlugInLoader;
        std::string error;
        // The outcome is kept in statics because no test is running yet. SetUp asserts on it, so a
        // failed load fails each test with the loader's message instead of running its body.
        sLoaded = sLoader->load(testsupport::binaryDir() + "/bin/libquillon-logic.so", error) != nullptr;
        sLoadError = error;
    }
    static void TearDownTestSuite()
    {
        delete sLoader;
        sLoader = nullptr;
        LiveServerTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        // The base fixture has to be set up first, since its fRoot and fPlatform supply the
        // session's folders below.
        LiveServerTest::SetUp();
        ASSERT_TRUE(sLoaded) << sLoadError;
        host::SessionOptions options;
        options.processFolder = fRoot;
        options.homeFolder = fPlatform.fHome;
        host::Session::Start(options);
        inTOVAUILogicRoute::installIfNone();
        // The scopes are held by pointer so that TearDown can end them while the session still
        // runs. As plain members they would last until the fixture is destroyed, after the session
        // has stopped.
        fHookScope = std::make_unique<dtpScopedUIHooks>(fHooks);
        fFacadeScope = std::make_unique<dtpScopedUIDBFacade>(fFacade);
        // Observing starts last, so the two counts begin with the test's own calls and not with
        // the set-up.
        fConnections.observe(&DbConnectionChange);
        fContextChanges.observe(&DbContextWorkspaceChange);
    }
    void TearDown() override
    {
        // The observers go first, so nothing announced while the facade and the session shut down
        // is counted.
        fConnections.stopObserving(&DbConnectionChange);
        fContextChanges.stopObserving(&DbContextWorkspaceChange);
        fFacadeScope.reset();
        fHookScope.reset();
        // TearDown also runs when SetUp stopped at its load assertion, and then no session was
        // started.
        if (host::Session::Get())
            host::Session::Stop();
        LiveServerTest::TearDown();
    }
    bool login(const std::string& password = "demo")
    {
        // The URL is widened character by character below, which is correct for ASCII text only.
        const std::string url = sHttp->baseUrl();
        // The login takes the password in its stored form.
        return fFacade.connect(std::wstring(url.begin(), url.end()), L"demo", base64Encode(password), L"", 0, L"", "");
    }
    // Changes the platform's stored workspace and not the facade, whose current version and
    // context stay as they are until a login succeeds.
    void store(const std::wstring& version, const std::wstring& context)
    {
        fPlatform.fWorkspace.fVersionID = version;
        fPlatform.fWorkspace.fContextID = context;
    }

    static host::PlugInLoader* sLoader;
    static bool sLoaded;
    static std::string sLoadError;
    RecordingHooks fHooks;
    // Each scope is declared after the object it was given, so member destruction would also end
    // the scope first.
    std::unique_ptr<dtpScopedUIHooks> fHookScope;
    dtpUIDBFacade fFacade;
    std::unique_ptr<dtpScopedUIDBFacade> fFacadeScope;
    CountingObserver fConnections;
    CountingObserver fContextChanges;
};

host::PlugInLoader* LiveLogicPlugIn::sLoader = nullptr;
bool LiveLogicPlugIn::sLoaded = false;
std::string LiveLogicPlugIn::sLoadError;

TEST_F(LiveLogicPlugIn, LoginMakesTheStoredVersionCurrentWithItsOwnContext)
{
    // With no stored context, the context has to come from the version: V-DE brings CTX-DE, and
    // the facade reports that the context follows the version.
    store(L"V-DE", L"");
    ASSERT_TRUE(login());
    EXPECT_EQ(fFacade.getCurrentVersionDetail().fVersionID, L"V-DE");
    EXPECT_EQ(fFacade.getCurrentContextID().fID, L"CTX-DE");
    // The names come from the version's path on the server.
    EXPECT_EQ(fFacade.getVersionName(), L"German version");
    EXPECT_EQ(fFacade.getParentName(), L"Main catalogue 2027");
    EXPECT_TRUE(fFacade.isContextFollowingVersion());
    // The login is announced once as a connection change. Making the stored version current on the
    // way is not announced as a context change as well.
    EXPECT_EQ(fConnections.fCount, 1);
    EXPECT_EQ(fContextChanges.fCount, 0);
    EXPECT_EQ(fHooks.fChooseCalls, 0);
    EXPECT_EQ(sHttp->count("auth:authenticate"), 1);
    // One path request is enough for both the version name and the parent name checked above.
    EXPECT_EQ(sHttp->count("obj:getPathsToObject"), 1);
    EXPECT_TRUE(fPlatform.fAlerts.empty());
}

TEST_F(LiveLogicPlugIn, AWrongPasswordChangesNothingIconsIncluded)
{
    store(L"V-DE", L"");
    // This successful login sets the state that the failed one below must leave untouched.
    ASSERT_TRUE(login());
    dtpTOVAIconUtils::Colour white{255, 255, 255};
    dtpTOVAIconUtils::dtpTOVAUIData* icon = nullptr;
    ASSERT_TRUE(dtpTOVAIconUtils::decodeIcon(L"UT-GADGET", white, white, icon));
    // At least one icon read must have happened, or the unchanged count at the end would prove
    // nothing about the cache.
    ASSERT_GT(sHttp->count("objt:getObjectUserTypeIcon"), 0);
    const int typeReads = sHttp->count("objt:getObjectUserTypeIcon");
    // Storing another version first makes an early change visible: if the failed login took over
    // the workspace before checking the password, V-BASE would show up below instead of V-DE.
    store(L"V-BASE", L"");

    EXPECT_FALSE(login("wrong"));
    EXPECT_EQ(fFacade.getCurrentVersionDetail().fVersionID, L"V-DE");
    EXPECT_EQ(fFacade.getCurrentContextID().fID, L"CTX-DE");
    EXPECT_EQ(fFacade.getVersionName(), L"German version");
    EXPECT_EQ(fConnections.fCount, 1);
    dtpTOVAIconUtils::dtpTOVAUIData* again = nullptr;
    ASSERT_TRUE(dtpTOVAIconUtils::decodeIcon(L"UT-GADGET", white, white, again));
    EXPECT_EQ(again, icon);  // the cache was kept, nothing read again
    EXPECT_EQ(sHttp->count("objt:getObjectUserTypeIcon"), typeReads);
}

TEST_F(LiveLogicPlugIn, LoginWithoutAStoredVersionOpensTheChoiceOnce)
{
    // A context without a version: the choice hook runs once and picks nothing here, so the
    // version stays empty while CTX-EN is still taken over.
    store(L"", L"CTX-EN");
    ASSERT_TRUE(login());
    EXPECT_EQ(fHooks.fChooseCalls, 1);
    EXPECT_TRUE(fFacade.getCurrentVersionDetail().fVersionID.empty());
    EXPECT_EQ(fFacade.getCurrentContextID().fID, L"CTX-EN");
    EXPECT_EQ(fConnections.fCount, 1);
    EXPECT_EQ(fContextChanges.fCount, 0);
    // The empty version is looked up too, and is unknown.
    EXPECT_EQ(sHttp->count("obj:getPathsToObject"), 1);
}

TEST_F(LiveLogicPlugIn, ContextAndVersionChanges)
{
    // The expected values describe the facade after the second call. The notifications and path
    // reads count only what that call caused.
    struct Case {
        const char* name;
        std::wstring version;
        std::wstring context;
        bool notify;
        std::wstring expectedVersion;
        std::wstring expectedContext;
        std::wstring expectedName;
        int notifications;
        int pathReads;
        bool following;
    };
    // Each case starts from V-BASE made current with the chosen context CTX-EN.
    const Case cases[] = {
        {"same version and context, notify off", L"V-BASE", L"CTX-EN", false, L"V-BASE", L"CTX-EN",
         L"Base version", 0, 0, false},
        {"same version and context, notify on", L"V-BASE", L"CTX-EN", true, L"V-BASE", L"CTX-EN", L"Base version",
         1, 0, false},
        {"another context, notify off", L"V-BASE", L"CTX-DE", false, L"V-BASE", L"CTX-DE", L"Base version", 1, 1,
         false},
        {"unknown version", L"V-NONE", L"CTX-EN", true, L"", L"CTX-EN", L"", 1, 1, false},
        {"empty context with mark", L"V-DE", L"", true, L"V-DE", L"CTX-DE", L"German version", 1, 1, true},
    };
    // This login opens the server connection that the fresh facades in the loop use.
    store(L"", L"CTX-EN");
    ASSERT_TRUE(login());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new facade for each case keeps one case's version and names out of the next. The scope
        // is declared after it and so ends before it.
        dtpUIDBFacade fresh;
        dtpScopedUIDBFacade scope(fresh);
        fresh.setContextWorkspace(L"V-BASE", dtpContextID(L"CTX-EN"), false, true, true);
        ASSERT_EQ(fresh.getCurrentVersionDetail().fVersionID, L"V-BASE");
        // The starting call above may notify and read paths itself, so the counter is cleared and
        // the request count noted just before the call under test.
        fContextChanges.fCount = 0;
        const int pathReads = sHttp->count("obj:getPathsToObject");

        fresh.setContextWorkspace(c.version, dtpContextID(c.context), c.notify, false, true);
        EXPECT_EQ(fresh.getCurrentVersionDetail().fVersionID, c.expectedVersion);
        EXPECT_EQ(fresh.getCurrentContextID().fID, c.expectedContext);
        EXPECT_EQ(fresh.getVersionName(), c.expectedName);
        EXPECT_EQ(fContextChanges.fCount, c.notifications);
        EXPECT_EQ(sHttp->count("obj:getPathsToObject") - pathReads, c.pathReads);
        EXPECT_EQ(fresh.isContextFollowingVersion(), c.following);
    }
}

TEST_F(LiveLogicPlugIn, ListsAreTheLogicPlugInsOwnAndOnlyAnExactOKPasses)
{
    store(L"", L"CTX-EN");
    ASSERT_TRUE(login());
    const auto& first = indtpUIDBInterface::getContextDetail();
    const auto& second = indtpUIDBInterface::getContextDetail();
    // The same address twice shows that the caller gets a reference to one lasting list and not a
    // new list for each call.
    EXPECT_EQ(&first, &second);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(sHttp->count("context:getContextList"), 1);
    EXPECT_EQ(indtpUIDBInterface::getMainWorkspaceID().fID, L"Main");

    EXPECT_TRUE(indtpUIDBInterface::isOK(dtpServiceResult(L"OK")));
    // Checked between the two calls, so the single alert at the end can only come from the
    // lower-case "ok".
    EXPECT_TRUE(fPlatform.fAlerts.empty());
    EXPECT_FALSE(indtpUIDBInterface::isOK(dtpServiceResult(L"ok")));
    EXPECT_EQ(fPlatform.fAlerts.size(), 1u);
}

TEST_F(LiveLogicPlugIn, IconsOfUserTypesComeThroughThePlugIn)
{
    store(L"", L"CTX-EN");
    ASSERT_TRUE(login());
    dtpTOVAIconUtils::dtpTOVAUIData* gadget = nullptr;
    ASSERT_TRUE(dtpTOVAIconUtils::decodeIcon(L"UT-GADGET", {7, 8, 9}, {1, 2, 3}, gadget));
    EXPECT_EQ(gadget->fWidth, 16);
    EXPECT_EQ(gadget->fHeight, 16);
    // A user type naming a built-in image shares that entry.
    EXPECT_EQ(dtpTOVAIconUtils::getUIData(L"UT-STANDARD"), dtpTOVAIconUtils::getUIData(L"Product.gif"));
    EXPECT_TRUE(fPlatform.fAlerts.empty());
}

}  // namespace
