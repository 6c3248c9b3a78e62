// A host session with a document builder, the host page factory installed,
// a log that collects errors, and a fake platform that records alerts.
#pragma once

#include "host/Alerts.h"
#include "host/Builder.h"
#include "host/Commands.h"
#include "host/Database.h"
#include "host/Session.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "tests/server/ServerTestSupport.h"

namespace indesigntest {

class HostBindingTest : public servertest::ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        startLog(rule("logic", "error"));
        // The plug-in's classes are in before the session, as when it loads.
        inTOVALogicRegistry::ensureRegistered();
        host::Session::Start();
        host::AlertLog::Clear();
        host::ProgressLog::Clear();
        dtpLog::getInstance().startErrorCollection();
        fPrevious = dtpPageItemFactory::install(&fFactory);
    }
    void TearDown() override {
        dtpPageItemFactory::install(fPrevious);
        dtpLog::getInstance().stopErrorCollection(true);
        host::Session::Stop();
        ServerTest::TearDown();
    }
    // Error alerts shown through the platform.
    int errorAlerts() const {
        int n = 0;
        for (const auto& alert : fPlatform.fAlerts)
            n += alert.fKind == dtpPlatformServices::kErrorAlert;
        return n;
    }

    inTOVAPageFactory fFactory;
    dtpPageItemFactory* fPrevious = nullptr;
};

}  // namespace indesigntest
