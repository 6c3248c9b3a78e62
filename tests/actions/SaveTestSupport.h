// Stand-in documents saved in a temporary folder, the host page factory, the
// process's retrieval and version services, and a platform whose questions
// are answered by the test, against the TOVA test server.
#pragma once

#include "host/Alerts.h"
#include "host/Builder.h"
#include "host/Commands.h"
#include "host/Database.h"
#include "host/Documents.h"
#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "host/Session.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpPageItem.h"
#include "logic/place/dtpObjectRetrievalMount.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/server/dtpObjectRetrievalService.h"
#include "logic/server/dtpVersionMappingService.h"
#include "tests/server/ServerTestSupport.h"

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace actionstest {

inline const dtpTOVAObjectRef kToolsSection(L"SEC-TOOLS", L"PublicationSection");
inline const dtpContextID kEnglish(L"CTX-EN");

// Alerts are recorded; questions take the queued answers (OK when none).
class AskingPlatform : public servertest::FakePlatform {
public:
    // The question is recorded before the queue is looked at, so it lands in fQuestions whether or
    // not an answer waits. With fAnswers holding a single false, the first question is refused and
    // the second gets true.
    bool showOkCancel(const std::wstring& text) override
    {
        fQuestions.push_back(text);
        if (fAnswers.empty())
            return true;
        // The answer is copied out first, because pop_front destroys the element and returns
        // nothing.
        const bool answer = fAnswers.front();
        fAnswers.pop_front();
        return answer;
    }
    std::deque<bool> fAnswers;
    std::vector<std::wstring> fQuestions;
};

class ActionsTest : public servertest::LiveServerTest {
protected:
    // The base SetUp runs first, since the home folder is copied from fPlatform after it. The
    // platform, session, page factory and registration are in place before the login, so the calls
    // that follow run against them.
    void SetUp() override
    {
        LiveServerTest::SetUp();
        fAsking.fHome = fPlatform.fHome;
        fAskingScope = std::make_unique<dtpScopedPlatformServices>(fAsking);
        host::Session::Start();
        host::AlertLog::Clear();
        // install hands back the factory it replaces, which TearDown needs to restore the
        // process-wide setting.
        fPreviousFactory = dtpPageItemFactory::install(&fFactory);
        inTOVALogicRegistry::ensureRegistered();
        dtpObjectRetrievalService::process();
        dtpVersionMappingService::service();
        installMountSettingsReader();
        // A failed login ends SetUp here and the test body is skipped, but TearDown still runs.
        // That works because what it undoes has already been set up above.
        ASSERT_TRUE(login(httpServer()));
        // The retrieval cache belongs to the process, so it is emptied to keep objects fetched by
        // an earlier test out of this one.
        dtpObjectRetrievalInterface::instance().clearCaches(false);
    }
    // The factory is put back while the session still runs. The platform scope is ended by hand,
    // because waiting for its destructor would leave fAsking installed during the base TearDown.
    void TearDown() override
    {
        dtpPageItemFactory::install(fPreviousFactory);
        host::Session::Stop();
        fAskingScope.reset();
        LiveServerTest::TearDown();
    }

    // A document saved as name in the test's folder; layers besides "Layer 1".
    host::IDataBase* newDocument(const std::string& name, std::vector<int> spreads = {1},
                                 const std::vector<std::string>& layers = {})
    {
        host::DocumentBuilder builder;
        // Each number is the page count of one spread: {1} gives a single page, {1, 1} two spreads
        // of one page.
        builder.Name(name).Spreads(std::move(spreads));
        for (const std::string& layer : layers)
            builder.Layer(layer);
        host::IDataBase* db = builder.Build();
        if (db) {
            // A failed save marks the test as failed but still returns the document, as a fatal
            // assertion cannot be used in a function that returns a value. A failed build returns
            // null, so callers must expect it.
            EXPECT_EQ(host::DocUtils::SaveDocumentAs(host::LayoutUtils::GetDocument(db),
                                                     host::IDFile(fRoot + "/" + name)),
                      host::kSuccess);
        }
        return db;
    }
    std::unique_ptr<dtpDocument> documentOf(host::IDataBase* db) const
    {
        return std::make_unique<dtpDocument>(
            std::make_unique<inTOVADocumentHelper>(host::LayoutUtils::GetDocument(db)));
    }
    // A frame on a layer carrying page item data with these versions and a
    // placement of the object.
    host::UID placedFrame(host::IDataBase* db, int page, host::PMRect onPage, const std::string& layer,
                          const std::set<std::wstring>& versions, const dtpTOVAObjectRef& object = {},
                          const std::wstring& sectionID = L"", std::int64_t nth = 0) const
    {
        const host::UID frame = host::AddFrame(db, page, onPage, layer);
        std::unique_ptr<dtpPageItem> item = createPageItem(host::UIDRef(db, frame));
        // Without an object the frame gets no placement, and sectionID and nth are ignored; the
        // versions are stored all the same.
        if (!object.isEmpty()) {
            dtpPlaceData placeData;
            placeData.addObjectPlace(object);
            inTOVADocumentHelper(host::LayoutUtils::GetDocument(db)).markPlacedItemsDefault(placeData, {item.get()},
                                                                                           {});
            // The item is created again after the marking, and its position is read from the new
            // one. Only the section and index are then changed, so the other fields stay as the
            // marking left them.
            item = createPageItem(host::UIDRef(db, frame));
            dtpPlacedPosition position = item->getPlaceData();
            position.fSectionID = sectionID;
            position.fSectionIndex = nth;
            item->setPlaceData(position);
        }
        // The holder is read, changed and written back, so that fields not set here, such as the
        // frame type, keep their values.
        dtpTOVAPageItemDataHolder data = item->getTOVAPageItemData();
        data.fVersions = versions;
        data.fObject = object;
        item->setTOVAPageItemData(data);
        return frame;
    }
    std::set<std::wstring> visibleLayers(host::IDataBase* db) const
    {
        return inTOVADocumentHelper(host::LayoutUtils::GetDocument(db)).getLayers(true);
    }
    int alertsWith(const std::wstring& fragment) const { return fAsking.alertsWith(fragment); }
    std::string written() const { return sHttp->control("GET", "/written").body; }

    AskingPlatform fAsking;
    // Declared after fAsking so that it is destroyed before it, as the scope is built on that
    // object.
    std::unique_ptr<dtpScopedPlatformServices> fAskingScope;
    // Its address is installed process-wide, so it must be uninstalled before the fixture goes
    // away.
    inTOVAPageFactory fFactory;
    dtpPageItemFactory* fPreviousFactory = nullptr;
};

}  // namespace actionstest
