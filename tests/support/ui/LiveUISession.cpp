/*
 * Runs UI tests in a host session with the logic plug-in loaded, against a live test server. The
 * plug-in is loaded once per suite, while each test gets its own session with the UI hooks and
 * database facade installed for its duration. A test typically queues its dialog answers, logs in,
 * opens a document and acts on it, then reads the dialog and alert logs. Those logs and queues are
 * shared by the whole process, which is why SetUp clears them.
 */
#include "tests/support/ui/LiveUISession.h"

#include "host/Alerts.h"
#include "host/Builder.h"
#include "host/PlugInLoader.h"
#include "host/Session.h"
#include "host/Layout.h"
#include "host/ui/LayoutView.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/data/dtpAttribID.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/place/dtpPlaceData.h"
#include "ui/indesign/actions/inTOVAUIDrop.h"
#include "ui/indesign/plugin/inTOVAUILogicRoute.h"
#include "ui/models/indtpUIDBInterface.h"
#include "logic/server/dtpBase64.h"
#include "tests/support/TestPaths.h"

#include <algorithm>

// The logic plug-in keeps private copies of the logic libraries, as in the
// application; the sanitizer's one-definition check would take those
// same-named, hidden globals for one. Defined here, beside the fixture every
// user of the kit links, so the program always carries it.
extern "C" const char* __asan_default_options()
{
    // The sanitizer's runtime finds this function by its C name, hence the C linkage.
    return "detect_odr_violation=0";
}

namespace uilivetest {

host::PlugInLoader* LiveUISessionTest::sLoader = nullptr;
bool LiveUISessionTest::sLoaded = false;
std::string LiveUISessionTest::sLoadError;

void LiveUISessionTest::SetUpTestSuite()
{
    LiveServerTest::SetUpTestSuite();
    sLoader = new host::PlugInLoader;
    std::string error;
    // A failed load is only recorded here; SetUp then fails each test with the stored message.
    sLoaded = sLoader->load(testsupport::binaryDir() + "/bin/libquillon-logic.so", error) != nullptr;
    sLoadError = error;
}

void LiveUISessionTest::serveCatalogue(const std::string& folder)
{
    // The running server is stopped before it is started again with default options apart from the
    // catalogue. A failed assertion leaves just this method, so the calling test carries on unless
    // it checks for it.
    ASSERT_TRUE(sHttp->stop());
    testsupport::TovaTestServer::Options options;
    options.catalogue = folder;
    ASSERT_TRUE(sHttp->start(options)) << sHttp->error();
}

void LiveUISessionTest::TearDownTestSuite()
{
    // The loader goes before the base class takes down its part, the reverse of the set-up order.
    delete sLoader;
    sLoader = nullptr;
    LiveServerTest::TearDownTestSuite();
}

void LiveUISessionTest::SetUp()
{
    LiveServerTest::SetUp();
    ASSERT_TRUE(sLoaded) << sLoadError;
    // Drops what an earlier test left, so that openedDialogs and alertTexts report this test
    // alone.
    host::DialogQueue::Clear();
    host::DialogLog::Clear();
    host::AlertLog::Clear();
    host::SessionOptions options;
    options.processFolder = fRoot;
    options.homeFolder = fPlatform.fHome;
    host::Session::Start(options);
    host::Session::Get()->ResetUtils();
    inTOVAUILogicRoute::installIfNone();
    fHookScope = std::make_unique<dtpScopedUIHooks>(fUIHooks);
    fFacadeScope = std::make_unique<dtpScopedUIDBFacade>(fFacade);
}

void LiveUISessionTest::TearDown()
{
    // Undone in reverse order of SetUp, with both scopes gone before the session stops.
    fFacadeScope.reset();
    fHookScope.reset();
    // TearDown also runs when SetUp gave up at its assertion, and then this test has started no
    // session.
    if (host::Session::Get())
        host::Session::Stop();
    host::DialogQueue::Clear();
    LiveServerTest::TearDown();
}

bool LiveUISessionTest::login(const std::string& password, const std::wstring& user, bool https)
{
    // The password is given in plain form and encoded here. The server's address is read on each
    // call, so a login after serveCatalogue uses the restarted server.
    const std::wstring url = https ? httpsServer() : wide(sHttp->baseUrl());
    return fFacade.connect(url, user, base64Encode(password), L"", 0, L"", "");
}

void LiveUISessionTest::storeVersion(const std::wstring& version, const std::wstring& context)
{
    fPlatform.fWorkspace.fVersionID = version;
    fPlatform.fWorkspace.fContextID = context;
}

void LiveUISessionTest::installHooks(dtpUIHooks& hooks)
{
    // The old scope must end first: with the assignment alone, its destructor would run after the
    // new scope's constructor.
    fHookScope.reset();
    fHookScope = std::make_unique<dtpScopedUIHooks>(hooks);
}

host::IDataBase* LiveUISessionTest::openDocument(const std::vector<int>& spreads)
{
    host::DocumentBuilder builder;
    builder.Spreads(spreads);
    host::IDataBase* db = builder.Build();
    host::LayoutViews::OpenWindow(db);
    return db;
}

host::UID LiveUISessionTest::placeByHand(host::IDataBase* db, const dtpTOVAObjectRef& object,
                                        const dtpAttribID& attribute, int32_t pageIndex, double top)
{
    // Kept so that the placed item can be found afterwards as the one that was not there before.
    const std::vector<host::UID> before = host::LayoutUtils::AllPageItems(db);
    dtpPlaceData placeData;
    placeData.addAttribPlace(object, attribute, 1);
    placeData.addVersionID(L"V-BASE");
    placeData.fVersion = indtpUIDBInterface::getVersionDetail(L"V-BASE");
    host::InterfacePtr<host::IPageList> pages(host::LayoutUtils::GetDocument(db));
    const host::PMRect page =
        host::Geometry::GetBoundsInPasteboard(host::UIDRef(db, pages->GetNthPageUID(pageIndex)));
    // Pasteboard coordinates, counted from the page's corner: a page at left 100 and top 0 with a
    // top of 80 gives 150, 80.
    placeData.setPlacePosition(page.left + 50, page.top + top);
    // A drop names its layer; without one nothing is placed.
    placeData.fLayer = inTOVAUIDrop::getActiveLayerName();
    host::InterfacePtr<IinTOVALogicDocCmd> command(host::LayoutUtils::GetDocument(db), IinTOVALogicDocCmd::kDefaultIID);
    // The invalid UID stands for a missing command or a refused placement, and at the end also for
    // a placement that added no page item.
    if (!command || !command->dragDropPlace(placeData))
        return host::kInvalidUID;
    // If the placement added several items, the first in the host's order is returned.
    for (host::UID item : host::LayoutUtils::AllPageItems(db))
        if (std::find(before.begin(), before.end(), item) == before.end())
            return item;
    return host::kInvalidUID;
}

// Answers must be queued before the action that opens the dialog. Those left unused are dropped in
// TearDown and do not reach the next test.
void LiveUISessionTest::queueOK(int32_t rsrcID) { host::DialogQueue::QueueOK(rsrcID); }
void LiveUISessionTest::queueCancel(int32_t rsrcID) { host::DialogQueue::QueueCancel(rsrcID); }
void LiveUISessionTest::queueDriver(int32_t rsrcID, host::DialogQueue::Driver driver)
{
    host::DialogQueue::QueueDriver(rsrcID, std::move(driver));
}
void LiveUISessionTest::queueAlertAnswer(int button) { host::AlertLog::QueueAnswer(button); }

std::vector<int32_t> LiveUISessionTest::openedDialogs()
{
    // In log order, with a dialog opened twice listed twice.
    std::vector<int32_t> opened;
    for (const host::DialogLog::Record& record : host::DialogLog::Records())
        opened.push_back(record.rsrcID);
    return opened;
}

std::vector<std::string> LiveUISessionTest::alertTexts()
{
    std::vector<std::string> texts;
    for (const host::AlertLog::Record& record : host::AlertLog::Records())
        texts.push_back(record.text);
    return texts;
}

}  // namespace uilivetest
