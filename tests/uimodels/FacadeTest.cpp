// The UI server facade: login with the stored version and context, the
// record of a login, version and context changes, requests and drag data.
#include "tests/uimodels/UIModelsFixture.h"

#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpObjectRetrievalRecords.h"
#include "ui/models/dtpTOVAIconUtils.h"

#include <sys/stat.h>

namespace {

// Checks how the facade turns a login or a context change into a current version, context and
// names, and what it then puts into requests, searches and place data. Tests put a version and
// context into the platform's workspace, or set them directly with setContextWorkspace, then
// compare the facade's state with the observer counts and the calls noted by the logic layer. V12
// belongs to Context1 and WS1, V13 to Context2 and WS2, so a mixed-up pair shows at once. The
// derived fixture adds traffic recording to check the login record.
class Facade : public UIModelsTest {
protected:
    void SetUp() override
    {
        UIModelsTest::SetUp();
        addVersion(L"V12", L"Context1", L"WS1", L"Version 12");
        addVersion(L"V13", L"Context2", L"WS2", L"Version 13");
    }
    bool connect(const std::string& password = "demo")
    {
        return facade().connect(L"http://server", L"anna", password, L"", 0, L"", "");
    }
    // Changes what the next connect reads; the facade's current version and context stay as they
    // are until then.
    void store(const std::wstring& version, const std::wstring& context)
    {
        fPlatform.fWorkspace.fVersionID = version;
        fPlatform.fWorkspace.fContextID = context;
    }
    // The caller passes the number as it appears in the file name, with its leading zeros.
    std::string recordFile(const std::string& number) const
    {
        return processFolder() + "comms/" + number + "_Connect.txt";
    }
};

TEST_F(Facade, LoginMakesTheStoredVersionCurrentWithItsOwnContext)
{
    // With no stored context, the facade takes V12's own Context1 and reports that the context
    // follows the version.
    store(L"V12", L"");
    ASSERT_TRUE(connect());
    const dtpVersionDetail& version = facade().getCurrentVersionDetail();
    EXPECT_EQ(version.fVersionID, L"V12");
    EXPECT_EQ(version.fWorkspaceID.fID, L"WS1");
    EXPECT_EQ(facade().getCurrentContextID().fID, L"Context1");
    EXPECT_EQ(facade().getVersionName(), L"Version 12");
    EXPECT_EQ(facade().getParentName(), L"Spring");
    EXPECT_TRUE(facade().isContextFollowingVersion());
    // A login is announced to the connection observer and not as a context change.
    EXPECT_EQ(fConnections.fCount, 1);
    EXPECT_EQ(fContextChanges.fCount, 0);
    EXPECT_EQ(fHooks.fChooseCalls, 0);
    // The version is looked up in the main workspace.
    ASSERT_EQ(logic().fPathRequests.size(), 1u);
    EXPECT_EQ(logic().fPathRequests[0].fWorkspaceID.fID, L"Main");
    EXPECT_EQ(logic().fPathRequests[0].fObject.fObjectID, L"V12");
}

TEST_F(Facade, AWrongPasswordChangesNothing)
{
    // Context9 is not V12's own context, so falling back to the version's context after the failed
    // login would be noticed.
    store(L"V12", L"Context9");
    ASSERT_TRUE(connect());
    dtpTOVAIconUtils::Colour white{255, 255, 255};
    dtpTOVAIconUtils::dtpTOVAUIData* icon = nullptr;
    // The returned pointer marks the cache entry: getting the same one back later shows that the
    // refused login didn't empty the cache.
    ASSERT_TRUE(dtpTOVAIconUtils::decodeIcon(L"Product.gif", white, white, icon));
    // Stored before the refused login, so V13 would show up if the facade took over the stored
    // values before the password was accepted.
    store(L"V13", L"");

    EXPECT_FALSE(connect("wrong"));
    EXPECT_EQ(facade().getCurrentVersionDetail().fVersionID, L"V12");
    EXPECT_EQ(facade().getCurrentContextID().fID, L"Context9");
    EXPECT_EQ(facade().getVersionName(), L"Version 12");
    dtpTOVAIconUtils::dtpTOVAUIData* again = nullptr;
    ASSERT_TRUE(dtpTOVAIconUtils::decodeIcon(L"Product.gif", white, white, again));
    EXPECT_EQ(again, icon);  // the cache was kept
    EXPECT_EQ(fConnections.fCount, 1);
    // The single lookup belongs to the first login; the refused one must not reach that step.
    EXPECT_EQ(logic().count("getPathsToObject"), 1);
}

TEST_F(Facade, LoginWithoutAStoredVersionOpensTheChoiceOnce)
{
    store(L"", L"Context1");
    ASSERT_TRUE(connect());
    EXPECT_EQ(fHooks.fChooseCalls, 1);
    EXPECT_TRUE(facade().getCurrentVersionDetail().fVersionID.empty());
    // The stored context is taken over even though no version is current, and the login still
    // counts as one connection.
    EXPECT_EQ(facade().getCurrentContextID().fID, L"Context1");
    EXPECT_EQ(fConnections.fCount, 1);
    EXPECT_EQ(fContextChanges.fCount, 0);
}

TEST_F(Facade, ContextAndVersionChanges)
{
    struct Case {
        const char* name;
        std::wstring version;
        std::wstring context;
        // Matters when nothing changes: the same version and context give 0 notifications with it
        // off and 1 with it on. A new context notifies even with it off.
        bool notify;
        bool mark;
        std::wstring expectedVersion;
        std::wstring expectedContext;
        std::wstring expectedName;
        int notifications;
        // Lookups made by the call under test: none if version and context both stay the same, one
        // otherwise, even when just the context differs.
        int pathReads;
        // Whether the context comes from the version. An explicit context gives false even when it
        // equals the version's own, as with V12 and Context1.
        bool following;
    };
    // Each case starts from V12 made current with the chosen context Context1.
    const Case cases[] = {
        {"same version and context, notify off", L"V12", L"Context1", false, true, L"V12", L"Context1",
         L"Version 12", 0, 0, false},
        {"same version and context, notify on", L"V12", L"Context1", true, true, L"V12", L"Context1", L"Version 12", 1,
         0, false},
        {"another context, notify off", L"V12", L"Context7", false, true, L"V12", L"Context7", L"Version 12", 1, 1,
         false},
        {"unknown version", L"V99", L"Context1", true, true, L"", L"Context1", L"", 1, 1, false},
        {"empty context with mark", L"V13", L"", true, true, L"V13", L"Context2", L"Version 13", 1, 1, true},
    };
    // The unknown V99 clears the version and its name but keeps Context1. The empty context with
    // V13 resolves to that version's own Context2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new facade for each case, made the current one by the scope object, keeps one case's
        // version and context out of the next.
        dtpUIDBFacade fresh;
        dtpScopedUIDBFacade scope(fresh);
        fresh.setContextWorkspace(L"V12", dtpContextID(L"Context1"), false, true, true);
        ASSERT_EQ(fresh.getCurrentVersionDetail().fVersionID, L"V12");
        // The setup call above makes a lookup of its own, so both records are cleared to count
        // just the next call.
        fContextChanges.fCount = 0;
        logic().fPathRequests.clear();

        fresh.setContextWorkspace(c.version, dtpContextID(c.context), c.notify, false, c.mark);
        EXPECT_EQ(fresh.getCurrentVersionDetail().fVersionID, c.expectedVersion);
        EXPECT_EQ(fresh.getCurrentContextID().fID, c.expectedContext);
        EXPECT_EQ(fresh.getVersionName(), c.expectedName);
        // Compares emptiness alone: the parent name must vanish together with the version name.
        EXPECT_EQ(fresh.getParentName().empty(), c.expectedName.empty());
        EXPECT_EQ(fContextChanges.fCount, c.notifications);
        EXPECT_EQ(static_cast<int>(logic().fPathRequests.size()), c.pathReads);
        EXPECT_EQ(fresh.isContextFollowingVersion(), c.following);
    }
}

TEST_F(Facade, SilentChangesNotifyNobody)
{
    // The fourth argument silences the call and wins over the third, which asks for a
    // notification. The second call is a real change, from V12 to V13, and stays silent too.
    facade().setContextWorkspace(L"V12", dtpContextID(L"Context1"), true, true, true);
    facade().setContextWorkspace(L"V13", dtpContextID(L"Context5"), true, true, true);
    EXPECT_EQ(fContextChanges.fCount, 0);
    EXPECT_EQ(facade().getCurrentVersionDetail().fVersionID, L"V13");
}

TEST_F(Facade, RequestsCarryTheCurrentVersion)
{
    // The chosen Context7 differs from V12's own Context1, so the request shows which goes where:
    // fContextID takes the version's context, fDisplayContextID the chosen one.
    facade().setContextWorkspace(L"V12", dtpContextID(L"Context7"), false, true, true);
    dtpObjectDetailRequest request = facade().makeObjectDetailRequest(dtpTOVAObjectRef(L"P1", L"Product"));
    EXPECT_EQ(request.fWorkspaceID.fID, L"WS1");
    EXPECT_EQ(request.fContextID.fID, L"Context1");
    EXPECT_EQ(request.fDisplayContextID.fID, L"Context7");
    EXPECT_EQ(request.fVersionObjectID, L"V12");
    EXPECT_EQ(facade().makeMainWorkspaceObjectDetailRequest(dtpTOVAObjectRef(L"P1", L"Product")).fWorkspaceID.fID,
              L"Main");

    // The status is OK although the object ID comes back empty, so a caller must look at the ID to
    // tell whether something was found.
    dtpObjectDetail missing = facade().getObjectDetail(request);
    EXPECT_EQ(missing.fStatus, L"OK");
    EXPECT_TRUE(missing.fObjectRef.fObjectID.empty());
}

TEST_F(Facade, PlaceDataTakeTheFrontDocumentsVersionsWhenItHasSome)
{
    facade().setContextWorkspace(L"V12", dtpContextID(), false, true, true);
    dtpPlaceData withoutDocument;
    withoutDocument.addObjectPlace(dtpTOVAObjectRef(L"P1", L"Product"));
    facade().setPlaceDataVersion(withoutDocument);
    EXPECT_EQ(withoutDocument.fVersionIDs, std::vector<std::wstring>{L"V12"});
    EXPECT_EQ(withoutDocument.fVersion.fVersionID, L"V12");
    // Expected empty after the call, although an object place was added before it.
    EXPECT_TRUE(withoutDocument.fPlaceItems.empty());

    // A front document without versions is treated like no document: the current V12 is used.
    fHooks.fFrontDocument = std::make_unique<dtpTOVADocDataHolder>();
    dtpPlaceData documentWithoutVersions;
    facade().setPlaceDataVersion(documentWithoutVersions);
    EXPECT_EQ(documentWithoutVersions.fVersionIDs, std::vector<std::wstring>{L"V12"});

    // The empty entry in the middle is skipped, leaving V20 and V21. As the list comes from the
    // document, fVersion stays empty instead of naming V12.
    fHooks.fFrontDocument->fDocumentVersions = {L"V20", L"", L"V21"};
    dtpPlaceData withDocument;
    facade().setPlaceDataVersion(withDocument);
    EXPECT_EQ(withDocument.fVersionIDs, (std::vector<std::wstring>{L"V20", L"V21"}));
    EXPECT_TRUE(withDocument.fVersion.fVersionID.empty());
}

TEST_F(Facade, SearchesUseTheCurrentContextAndTheChosenWorkspace)
{
    facade().setContextWorkspace(L"V12", dtpContextID(L"Context7"), false, true, true);
    dtpSearchParameters parameters;
    // A workspace that neither search may use: the flag true selects Main, false the current
    // version's WS1. Each noted scope reads workspace, bar, context.
    parameters.fWorkspaceID = dtpWorkspaceID(L"Elsewhere");
    facade().search(parameters, true);
    facade().search(parameters, false);
    EXPECT_EQ(logic().fSearchScopes, (std::vector<std::wstring>{L"Main|Context7", L"WS1|Context7"}));
    EXPECT_EQ(parameters.fWorkspaceID.fID, L"Elsewhere");  // the caller's record is left alone
}

TEST_F(Facade, ReloadEmptiesTheIconsAndNotifiesOnly)
{
    facade().setContextWorkspace(L"V12", dtpContextID(), false, true, true);
    dtpTOVAIconUtils::dtpTOVAUIData* icon = nullptr;
    ASSERT_TRUE(dtpTOVAIconUtils::decodeIcon(L"Version.gif", {}, {}, icon));
    ASSERT_NE(icon->fPixelsA, nullptr);
    facade().reload();
    EXPECT_EQ(logic().count("reload"), 1);
    // The context was set silently and there was no login, so this one notification comes from
    // reload.
    EXPECT_EQ(fConnections.fCount, 1);
    EXPECT_EQ(facade().getCurrentVersionDetail().fVersionID, L"V12");
    // Fetches the entry without decoding it, so missing pixels show that it is new. The earlier
    // icon pointer came from the emptied cache and must not be read any more.
    auto* fresh = static_cast<dtpTOVAIconUtils::dtpTOVAUIData*>(dtpTOVAIconUtils::getUIData(L"Version.gif"));
    EXPECT_EQ(fresh->fPixelsA, nullptr);  // decoded anew
}

// The login record of traffic recording.
class ConnectionRecord : public Facade {
protected:
    // The added rule switches on message recording for commsState. A plain startLog leaves it off,
    // and then no login record is written.
    void startRecording()
    {
        startLog("\t<dtpLogRule category=\"commsState\" level=\"msgrecord\" target=\"main\" />\n");
    }
};

TEST_F(ConnectionRecord, TheLoginIsRecordedWithoutThePasswordForPlayback)
{
    startRecording();
    ASSERT_TRUE(connect());
    std::string path = recordFile("00001");
    // Server and user take one line each, and the password is left out of the file.
    EXPECT_EQ(read(path), "http://server\nanna\n");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask keeps the permission bits alone; 0600 lets the owner read and write and gives
    // nobody else access.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    log().startPlayback(processFolder() + "comms/");
    std::wstring server, user;
    // Starts non-empty so that the later check proves readConnectRecord clears it, rather than
    // leaving it untouched.
    std::string password = "left";
    log().readConnectRecord(server, user, password);
    log().stopPlayback();
    EXPECT_EQ(server, L"http://server");
    EXPECT_EQ(user, L"anna");
    EXPECT_EQ(password, "");
}

TEST_F(ConnectionRecord, NumbersPastFiveDigitsAreWrittenWhole)
{
    startRecording();
    // The counter supplies the file number, padded with zeros to at least five digits: 7 becomes
    // 00007, while 123456 keeps all six.
    log().fResponseCounter = 123456;
    ASSERT_TRUE(connect());
    EXPECT_EQ(read(recordFile("123456")), "http://server\nanna\n");
    // A failed login is recorded too: the record comes first.
    log().fResponseCounter = 7;
    EXPECT_FALSE(connect("wrong"));
    EXPECT_EQ(read(recordFile("00007")), "http://server\nanna\n");
}

// A record needs both a started log and the commsState rule. The test takes away first the one,
// then the other, and the login itself succeeds either way.
TEST_F(ConnectionRecord, NothingIsWrittenUnlessTheLogRecords)
{
    // The log not started.
    log().writeConnectRecord(L"http://server", L"anna", "demo");
    ASSERT_TRUE(connect());
    EXPECT_FALSE(std::filesystem::exists(recordFile("00001")));
    // Started, the level off for "commsState".
    startLog();
    ASSERT_TRUE(connect());
    EXPECT_FALSE(std::filesystem::exists(recordFile("00001")));
}

}  // namespace
