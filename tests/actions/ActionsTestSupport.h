// Actions against the TOVA test server on stand-in host documents: a temporary
// process folder, the log, the host session with the host page factory, the
// action platform of the host and the process's retrieval service.
#pragma once

#include "host/Alerts.h"
#include "host/Builder.h"
#include "host/Documents.h"
#include "host/Session.h"
#include "logic/indesign/adapter/inTOVAActionPlatform.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/model/dtpDocument.h"
#include "logic/server/dtpObjectRetrievalService.h"
#include "tests/server/ServerTestSupport.h"
#include "tests/support/ShellCommand.h"

#include <filesystem>
#include <memory>
#include <string>

namespace actionstest {

class ActionsServerTest : public servertest::LiveServerTest {
protected:
    void SetUp() override
    {
        if (fLogRules.empty())
            fLogRules = rule("logic", "warning") + rule("dtpXMLActionHandler", "debug");
        LiveServerTest::SetUp();
        host::Session::Start();
        host::AlertLog::Clear();
        inTOVALogicRegistry::ensureRegistered();
        fPreviousFactory = dtpPageItemFactory::install(&fFactory);
        fPreviousPlatform = dtpActionPlatform::install(&fActionPlatform);
        dtpObjectRetrievalService::process();
    }
    void TearDown() override
    {
        dtpActionPlatform::install(fPreviousPlatform);
        dtpPageItemFactory::install(fPreviousFactory);
        host::Session::Stop();
        LiveServerTest::TearDown();
    }

    std::string packageFolder() const { return processFolder() + "tmp/package/"; }
    std::string logsFolder() const { return processFolder() + "logs/"; }
    static std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }
    // The output and error output of a command line of the test's own.
    static testsupport::ShellResult shell(const std::string& command)
    {
        return testsupport::runShellCommand(command + " 2>&1");
    }
    // A stand-in document of one page saved to a file; its bytes.
    static std::string savedDocumentBytes(const std::string& path)
    {
        host::IDataBase* db = host::DocumentBuilder().FacingPages(false).Spreads({1}).Build();
        inTOVADocumentHelper helper(host::LayoutUtils::GetDocument(db));
        helper.saveDocumentAs(std::wstring(path.begin(), path.end()), false);
        return read(path);
    }

    inTOVAPageFactory fFactory;
    inTOVAActionPlatform fActionPlatform;
    dtpPageItemFactory* fPreviousFactory = nullptr;
    dtpActionPlatform* fPreviousPlatform = nullptr;
};

}  // namespace actionstest
