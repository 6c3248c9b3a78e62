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
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/dtpUIHooks.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// What the models asked of the panels.
class RecordingHooks : public dtpUIHooks {
public:
    void chooseContextVersion() override { ++fChooseCalls; }
    bool openDocument(const dtpObjectDetail& object) override
    {
        fOpened.push_back(object.fObjectRef.fObjectID);
        return true;
    }
    void gotoObjectInStructureTree(const std::vector<dtpObjectDetail>& path) override
    {
        fGotos.push_back("structure:" + lastID(path));
    }
    void gotoObjectInPublicationView(const std::vector<dtpObjectDetail>& path) override
    {
        fGotos.push_back("publication:" + lastID(path) + ":" + std::to_string(path.size()));
    }
    void getSelectedStructureObject(dtpTOVAObjectRef& object, std::wstring& userType) override
    {
        if (fStructureSelection.fObjectType.empty())
            return;
        object = fStructureSelection;
        userType = fStructureUserType;
    }
    dtpTOVAObjectRef getSelectedPublicationObject() override { return fPublicationSelection; }
    bool getFrontDocumentData(dtpTOVADocDataHolder& data) override
    {
        if (fFrontDocument)
            data = *fFrontDocument;
        return fFrontDocument != nullptr;
    }
    bool setFrontDocumentData(const dtpTOVADocDataHolder& data) override
    {
        ++fFrontDocumentStores;
        if (fFrontDocument)
            *fFrontDocument = data;
        return fFrontDocument != nullptr;
    }
    void emptyStructureTree() override { fPanelCalls.push_back("emptyStructureTree"); }
    void refreshStructureTree() override { fPanelCalls.push_back("refreshStructureTree"); }
    void createPublicationView() override { fPanelCalls.push_back("createView"); }
    void emptyPublicationTree() override { fPanelCalls.push_back("emptyTree"); }
    void updateMountedDocuments(const std::set<std::wstring>& objectIDs) override
    {
        fPanelCalls.push_back("updateMountedDocuments");
        fMountedLookups.push_back(objectIDs);
    }
    std::wstring getMountedDocumentName(const std::wstring& objectID) override
    {
        auto found = fDocumentNames.find(objectID);
        return found == fDocumentNames.end() ? objectID : found->second;
    }
    dtpIntPath getSelectedTaskPath() override { return fSelectedTask; }
    // Answers from fDialogAnswers in turn (false when they run out); a
    // confirming answer first lets fEditDetail change the dialog's task.
    bool showTaskDetailsDialog(int32_t mode, const dtpTaskInfo& task) override
    {
        fDialogModes.push_back(mode);
        fDialogTasks.push_back(task);
        bool answer = false;
        if (!fDialogAnswers.empty()) {
            answer = fDialogAnswers.front();
            fDialogAnswers.erase(fDialogAnswers.begin());
        }
        if (fEditDetail)
            fEditDetail(task);
        return answer;
    }
    std::wstring getTaskDetailComment() override { return fComment; }
    void updateTaskPanelTitle() override { fPanelCalls.push_back("updateTitle"); }
    int count(const std::string& call) const
    {
        int n = 0;
        for (const std::string& made : fPanelCalls)
            n += made == call ? 1 : 0;
        return n;
    }

    static std::string lastID(const std::vector<dtpObjectDetail>& path)
    {
        const std::wstring& id = path.empty() ? std::wstring() : path.back().fObjectRef.fObjectID;
        return std::string(id.begin(), id.end());
    }

    int fChooseCalls = 0;
    std::vector<std::wstring> fOpened;
    std::vector<std::string> fGotos;
    dtpTOVAObjectRef fStructureSelection;
    std::wstring fStructureUserType;
    dtpTOVAObjectRef fPublicationSelection;
    std::unique_ptr<dtpTOVADocDataHolder> fFrontDocument;
    int fFrontDocumentStores = 0;
    std::vector<std::string> fPanelCalls;
    std::vector<std::set<std::wstring>> fMountedLookups;
    std::map<std::wstring, std::wstring> fDocumentNames;
    dtpIntPath fSelectedTask;
    std::vector<bool> fDialogAnswers;
    std::vector<int32_t> fDialogModes;
    std::vector<dtpTaskInfo> fDialogTasks;
    std::function<void(const dtpTaskInfo&)> fEditDetail;
    std::wstring fComment;
};

class CountingObserver : public Observer {
public:
    void update(Subject*) override { ++fCount; }
    int fCount = 0;
};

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
