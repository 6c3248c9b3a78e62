// A stand-in document with one text frame and its story, the logic
// plug-in's page items and a retrieval service for the TOVA test server:
// what a test of text or tables updated from the server starts from.
#pragma once

#include "host/Builder.h"
#include "host/Documents.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/table/Table.h"
#include "host/text/Text.h"
#include "logic/core/dtpInstallable.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/model/dtpDocument.h"
#include "logic/server/dtpObjectRetrievalService.h"
#include "logic/server/dtpVersionMappingService.h"
#include "tests/server/ServerTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace texthelpertest {

// A frame that shows the drill in the base version, as placing records it.
inline dtpTOVAPageItemDataHolder drillInBaseVersion() {
    dtpTOVAPageItemDataHolder data;
    data.fObject = dtpTOVAObjectRef(L"P-DRILL", L"Product");
    data.fMountContextID = dtpContextID(L"CTX-EN");
    data.setWorkspaceID(dtpWorkspaceID(L"WS-MAIN"));
    data.fMountVersion = L"V-BASE";
    data.fVersions = {L"V-BASE"};
    return data;
}

class LiveStoryTest : public servertest::LiveServerTest {
protected:
    // The text frame's bounds on the document's page.
    explicit LiveStoryTest(const host::PMRect& frame) : fFrameBounds(frame) {}

    void SetUp() override {
        LiveServerTest::SetUp();
        // The plug-in links the version service whole; a test program takes
        // its unit only when named, and a relink asks it for the versions.
        dtpVersionMappingService::service();
        host::Session::Start();
        inTOVALogicRegistry::ensureRegistered();
        fPrevious = dtpPageItemFactory::install(&fFactory);
        dtpUpdateCounts::instance().reset();
        fDB = host::DocumentBuilder().Spreads({1}).Build();
        fFrame = host::AddTextFrame(fDB, 0, fFrameBounds);
        fStory = host::StoryOf(fDB, fFrame);
    }
    void TearDown() override {
        dtpPageItemFactory::install(fPrevious);
        host::Session::Stop();
        LiveServerTest::TearDown();
    }

    std::vector<host::UID> tables() const { return host::InterfacePtr<host::ITableList>(fStory)->GetTables(); }
    std::wstring cellText(host::UID table, int row, int column) const {
        host::InterfacePtr<host::ITableModel> m(fDB, table);
        host::InterfacePtr<host::ITextModel> t(fStory);
        return host::WideString(t->GetText(m->GetCellTextStart({row, column}), m->GetCellTextLength({row, column})))
            .ToWString();
    }
    std::wstring storyText() const {
        host::InterfacePtr<host::ITextModel> text(fStory);
        return host::WideString(text->GetText(0, text->TotalLength())).ToWString();
    }

    dtpDocument document() const {
        return dtpDocument(std::make_unique<inTOVADocumentHelper>(host::LayoutUtils::GetDocument(fDB)));
    }

    const host::PMRect fFrameBounds;
    inTOVAPageFactory fFactory;
    dtpPageItemFactory* fPrevious = nullptr;
    dtpObjectRetrievalService fRetrieval;
    dtpScopedInstall<dtpObjectRetrievalInterface> fInstall{fRetrieval};
    host::IDataBase* fDB = nullptr;
    host::UID fFrame;
    host::UIDRef fStory;
};

}  // namespace texthelpertest
