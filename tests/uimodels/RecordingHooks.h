// What the UI models asked of the panels, and a counter of notifications:
// shared by the fixtures that run the models with the fake and with the
// real logic plug-in.
#pragma once

#include "logic/core/Observer.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "ui/models/dtpIntPath.h"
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
    // Records the ID and reports success for any object, so callers run on as if the document had
    // opened.
    bool openDocument(const dtpObjectDetail& object) override
    {
        fOpened.push_back(object.fObjectRef.fObjectID);
        return true;
    }
    void gotoObjectInStructureTree(const std::vector<dtpObjectDetail>& path) override
    {
        fGotos.push_back("structure:" + lastID(path));
    }
    // The path length is recorded along with the last ID, so a three-step path ending in S1 gives
    // "publication:S1:3".
    void gotoObjectInPublicationView(const std::vector<dtpObjectDetail>& path) override
    {
        fGotos.push_back("publication:" + lastID(path) + ":" + std::to_string(path.size()));
    }
    void getSelectedStructureObject(dtpTOVAObjectRef& object, std::wstring& userType) override
    {
        // An empty type stands for no selection. Both output arguments then keep the values the
        // caller gave them.
        if (fStructureSelection.fObjectType.empty())
            return;
        object = fStructureSelection;
        userType = fStructureUserType;
    }
    dtpTOVAObjectRef getSelectedPublicationObject() override { return fPublicationSelection; }
    // Without a front document the result is false and the caller's data stays untouched.
    bool getFrontDocumentData(dtpTOVADocDataHolder& data) override
    {
        if (fFrontDocument)
            data = *fFrontDocument;
        return fFrontDocument != nullptr;
    }
    bool setFrontDocumentData(const dtpTOVADocDataHolder& data) override
    {
        // Each attempt is counted, even one that returns false because there is no document to
        // overwrite.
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
        // The call goes into the common list and its IDs into a list of their own, so tests can
        // check the order of calls and the sets separately.
        fPanelCalls.push_back("updateMountedDocuments");
        fMountedLookups.push_back(objectIDs);
    }
    std::wstring getMountedDocumentName(const std::wstring& objectID) override
    {
        auto found = fDocumentNames.find(objectID);
        // An ID without an entry is returned as its own name.
        return found == fDocumentNames.end() ? objectID : found->second;
    }
    dtpIntPath getSelectedTaskPath() override { return fSelectedTask; }
    // Answers from fDialogAnswers in turn (false when they run out); a
    // confirming answer first lets fEditDetail change the dialog's task.
    bool showTaskDetailsDialog(int32_t mode, const dtpTaskInfo& task) override
    {
        // Modes and tasks are recorded before the answer is chosen, so the entries at one index in
        // both lists belong to the same call.
        fDialogModes.push_back(mode);
        fDialogTasks.push_back(task);
        bool answer = false;
        if (!fDialogAnswers.empty()) {
            answer = fDialogAnswers.front();
            fDialogAnswers.erase(fDialogAnswers.begin());
        }
        // Runs before the answer is returned whenever it is set, also when that answer is false.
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
        // The conditional yields a temporary string, which the const reference keeps alive to the
        // end of the function. An empty path gives an empty ID.
        const std::wstring& id = path.empty() ? std::wstring() : path.back().fObjectRef.fObjectID;
        // Each wide character is narrowed on its own, which suits the plain ASCII IDs of the tests
        // but would garble others.
        return std::string(id.begin(), id.end());
    }

    int fChooseCalls = 0;
    std::vector<std::wstring> fOpened;
    std::vector<std::string> fGotos;
    dtpTOVAObjectRef fStructureSelection;
    std::wstring fStructureUserType;
    dtpTOVAObjectRef fPublicationSelection;
    // Null means that no document is in front, and this is how the tests begin.
    std::unique_ptr<dtpTOVADocDataHolder> fFrontDocument;
    int fFrontDocumentStores = 0;
    std::vector<std::string> fPanelCalls;
    std::vector<std::set<std::wstring>> fMountedLookups;
    std::map<std::wstring, std::wstring> fDocumentNames;
    dtpIntPath fSelectedTask;
    // Used up from the front, one answer for each dialog shown.
    std::vector<bool> fDialogAnswers;
    std::vector<int32_t> fDialogModes;
    std::vector<dtpTaskInfo> fDialogTasks;
    std::function<void(const dtpTaskInfo&)> fEditDetail;
    std::wstring fComment;
};

// Counts notifications without looking at the subject, so one observer attached to several
// subjects adds them all up.
class CountingObserver : public Observer {
public:
    void update(Subject*) override { ++fCount; }
    int fCount = 0;
};
