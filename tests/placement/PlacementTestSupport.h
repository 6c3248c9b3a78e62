// Placement into stand-in documents: a host session with the host page
// factory, the placement engine behind the model's seam, versions from the
// TOVA test server, and a platform whose questions answer as the test says.
#pragma once

#include "host/Alerts.h"
#include "host/Builder.h"
#include "host/Documents.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpPageItem.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/placement/dtpPlaceHandler.h"
#include "logic/server/dtpVersionMappingService.h"
#include "logic/model/dtpPageItemFactory.h"
#include "tests/server/ServerTestSupport.h"

#include <deque>
#include <memory>
#include <string>

namespace placementtest {

// Stands in for the user at OK/Cancel questions: each question is stored in the order asked and
// gets the current fAnswer, which is OK until a test sets it to false.
class AnsweringPlatform : public servertest::FakePlatform {
public:
    bool showOkCancel(const std::wstring& text) override {
        fQuestions.push_back(text);
        return fAnswer;
    }
    bool fAnswer = true;
    std::vector<std::wstring> fQuestions;
};

// Order matters in both directions here: SetUp builds on the live server fixture, and TearDown
// undoes its own steps before handing back to that fixture.
class PlacementTest : public servertest::LiveServerTest {
protected:
    void SetUp() override {
        LiveServerTest::SetUp();
        // Taken over after the base SetUp and before the scopes below, so the answering platform
        // starts with the same home and workspace as the base fixture's.
        fAnswering.fHome = fPlatform.fHome;
        fAnswering.fWorkspace = fPlatform.fWorkspace;
        fAnsweringScope = std::make_unique<dtpScopedPlatformServices>(fAnswering);
        fAnsweringStore = std::make_unique<dtpScopedAppDataStore>(fAnswering);
        connect(httpServer());
        dtpVersionMappingService::service();
        host::Session::Start();
        host::AlertLog::Clear();
        inTOVALogicRegistry::ensureRegistered();
        // The previous factory is kept because the installed one is a member of this fixture;
        // TearDown must put the old one back before that member is destroyed.
        fPreviousFactory = dtpPageItemFactory::install(&fFactory);
        installPlacementEngine();
    }
    void TearDown() override {
        dtpPageItemFactory::install(fPreviousFactory);
        host::Session::Stop();
        // Released in the reverse order of their creation, and before the base fixture tears down.
        fAnsweringStore.reset();
        fAnsweringScope.reset();
        LiveServerTest::TearDown();
    }

    static std::unique_ptr<dtpDocument> document(host::IDataBase* db) {
        return std::make_unique<dtpDocument>(
            std::make_unique<inTOVADocumentHelper>(host::LayoutUtils::GetDocument(db)));
    }
    static std::unique_ptr<dtpPageItem> item(host::IDataBase* db, host::UID uid) {
        return createPageItem(host::UIDRef(db, uid));
    }
    static host::PMRect pasteboard(host::IDataBase* db, host::UID uid) {
        return host::Geometry::GetBoundsInPasteboard(host::UIDRef(db, uid));
    }
    // The index counts from zero, and the box is in pasteboard coordinates, so tests subtract its
    // left and top to get positions on the page.
    static host::PMRect pageBox(host::IDataBase* db, int index) {
        return host::Geometry::GetBoundsInPasteboard(host::PageRef(db, index));
    }
    // Gives a frame a complete version, so the document counts its layer as
    // mounted and its text shows that version.
    static void showVersion(host::IDataBase* db, host::UID frame, const std::wstring& version,
                            const std::wstring& context, const dtpTOVAObjectRef& object = {}) {
        std::unique_ptr<dtpPageItem> page = item(db, frame);
        // Changes go into a local holder and reach the frame only through setTOVAPageItemData
        // below; fields not assigned here keep what the frame had.
        dtpTOVAPageItemDataHolder data = page->getTOVAPageItemData();
        data.fMountVersion = version;
        data.fVersions = {version};
        data.fMountContextID = dtpContextID(context);
        data.fContextID = dtpContextID(context);
        data.fWorkspaceID = dtpWorkspaceID(L"WS-MAIN");
        // The default argument has an empty ID and leaves the frame's object as it was.
        if (!object.fObjectID.empty())
            data.fObject = object;
        page->setTOVAPageItemData(data);
    }
    // Alerts whose text holds the fragment.
    int alerts(const std::wstring& fragment) const { return fAnswering.alertsWith(fragment); }

    // Declared before the two scopes built on it: members are destroyed in reverse order, so it
    // outlives them even if TearDown has not reset them.
    AnsweringPlatform fAnswering;
    std::unique_ptr<dtpScopedPlatformServices> fAnsweringScope;
    std::unique_ptr<dtpScopedAppDataStore> fAnsweringStore;
    inTOVAPageFactory fFactory;
    dtpPageItemFactory* fPreviousFactory = nullptr;
};

}  // namespace placementtest
