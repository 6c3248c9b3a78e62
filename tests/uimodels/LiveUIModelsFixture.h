// The UI models against the TOVA test server: a stand-in host session whose
// fake command interface hands server reads to the backend the test names,
// the panels' stand-in and a facade with the base version current.
#pragma once

#include "tests/server/ServerTestSupport.h"

#include "host/Session.h"
#include "logic/server/dtpAttributeGroupInterface.h"
#include "logic/server/dtpObjectRetrievalOperations.h"
#include "logic/server/dtpTaskInterface.h"
#include "logic/server/dtpVersionMappingService.h"
#include "tests/uimodels/FakeLogicCmd.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/dtpUIHooks.h"

#include <memory>

// The server reads of the trees, answered by the logic's own services.
class LiveServiceBackend : public LogicBackend {
public:
    std::vector<dtpObjectDetail> getObjectList(const std::vector<dtpObjectDetailRequest>& requests) override
    {
        return fOperations.getObjectDetails(requests);
    }
    std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpObjectDetailRequest& request) override
    {
        return fOperations.getPathsToObject(request);
    }
    void cacheAttributeNames(const dtpContextID& context, const dtpWorkspaceID& workspace,
                             const std::set<dtpAttribID>& attributes) override
    {
        dtpAttributeGroupInterface::instance().cacheAttributeNames(context, workspace, attributes);
    }
    const std::wstring& getAttributeName(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                         const dtpAttribID& attribute) override
    {
        return dtpAttributeGroupInterface::instance().getAttributeName(context, workspace, attribute);
    }
    std::vector<dtpTaskInfo> getTaskList(const std::wstring& versionID) override
    {
        return dtpTaskInterface::instance().getTaskList(versionID);
    }
    dtpTaskInfo lockTask(const dtpTaskInfo::ID& task) override { return dtpTaskInterface::instance().lockTask(task); }
    dtpTaskInfo releaseTask(const dtpTaskInfo::ID& task, bool cancel, const std::vector<dtpTaskInfo::Variable>& variables,
                            const std::wstring& note) override
    {
        return dtpTaskInterface::instance().releaseTask(task, cancel, variables, note);
    }
    dtpVersionDetail getVersionDetail(const std::wstring& versionID) override
    {
        return dtpVersionMappingService::service().getVersionDetail(versionID);
    }

private:
    dtpObjectRetrievalOperations fOperations;
};

class LiveUIModelsTest : public servertest::LiveServerTest {
protected:
    // The derived fixture names fPanels and fLogicBackend first.
    void SetUp() override
    {
        LiveServerTest::SetUp();
        connect(httpServer());
        startLiveFakeLogicSession(fRoot + "/process", fPlatform.fHome, fLogicBackend);
        fakeLogic().fMainWorkspace = L"WS-MAIN";
        fHookScope = std::make_unique<dtpScopedUIHooks>(*fPanels);
        fFacadeScope = std::make_unique<dtpScopedUIDBFacade>(fFacade);
    }
    // Once the derived fixture's models are in place; the server forgets
    // the requests made so far.
    void makeBaseVersionCurrent()
    {
        fFacade.setContextWorkspace(L"V-BASE", dtpContextID(L"CTX-EN"), false, true, false);
        sHttp->reset();
    }
    void TearDown() override
    {
        fFacadeScope.reset();
        fHookScope.reset();
        removeFakeLogic();
        host::Session::Stop();
        LiveServerTest::TearDown();
    }

    dtpUIHooks* fPanels = nullptr;           // not owned
    LogicBackend* fLogicBackend = nullptr;  // not owned
    dtpUIDBFacade fFacade;
    std::unique_ptr<dtpScopedUIHooks> fHookScope;
    std::unique_ptr<dtpScopedUIDBFacade> fFacadeScope;
};
