// A running stand-in host with a fake logic command interface on its utils
// object, a recorder in place of the panels, a fresh facade and the log
// writing to a file of the test's temporary folder.
#pragma once

#include "host/Session.h"
#include "logic/core/Observer.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "tests/log/LogTestSupport.h"
#include "tests/uimodels/FakeLogicCmd.h"
#include "tests/uimodels/RecordingHooks.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/dtpUIHooks.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class UIModelsTest : public LogTest {
protected:
    void SetUp() override
    {
        LogTest::SetUp();
        host::SessionOptions options;
        options.processFolder = fRoot;
        options.homeFolder = fHome;
        host::Session::Start(options);
        installFakeLogic();
        fHookScope = std::make_unique<dtpScopedUIHooks>(fHooks);
        fFacade = std::make_unique<dtpUIDBFacade>();
        fFacadeScope = std::make_unique<dtpScopedUIDBFacade>(*fFacade);
        fConnections.observe(&DbConnectionChange);
        fContextChanges.observe(&DbContextWorkspaceChange);
    }
    void TearDown() override
    {
        fConnections.stopObserving(&DbConnectionChange);
        fContextChanges.stopObserving(&DbContextWorkspaceChange);
        fFacadeScope.reset();
        fFacade.reset();
        fHookScope.reset();
        removeFakeLogic();
        if (host::Session::Get())
            host::Session::Stop();
        LogTest::TearDown();
    }
    // The log with its file, errors of every category written; the given
    // extra rules first.
    void startLog(const std::string& rules = std::string()) { startWith("skipHeader=\"1\"", rules); }
    int countInLog(const std::string& text) const
    {
        std::string log = outLog();
        int count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }
    dtpUIDBFacade& facade() { return *fFacade; }
    FakeLogic& logic() { return fakeLogic(); }
    // A version known to the fake: its path (publication, then the version)
    // and its detail.
    void addVersion(const std::wstring& id, const std::wstring& context, const std::wstring& workspace,
                    const std::wstring& name)
    {
        logic().fPaths[id] = {makePath({L"PUB1:Publication:Spring", id + L":Version:" + name})};
        dtpVersionDetail version;
        version.fVersionID = id;
        version.fContextID = dtpContextID(context);
        version.fWorkspaceID = dtpWorkspaceID(workspace);
        logic().fVersions[id] = version;
    }

    RecordingHooks fHooks;
    std::unique_ptr<dtpScopedUIHooks> fHookScope;
    std::unique_ptr<dtpUIDBFacade> fFacade;
    std::unique_ptr<dtpScopedUIDBFacade> fFacadeScope;
    CountingObserver fConnections;
    CountingObserver fContextChanges;
};
