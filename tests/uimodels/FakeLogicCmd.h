// A stand-in for the logic plug-in's command interface on the stand-in host's
// utils object: answers from a script of canned values and records each call.
#pragma once

#include "logic/core/dtpVersionDetail.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/core/dtpTransformation.h"
#include "logic/server/dtpAttributeGroupDetail.h"
#include "logic/server/dtpContextDetail.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/server/dtpObjectTypeInterface.h"
#include "logic/server/dtpObjectWriteDetail.h"
#include "logic/server/dtpTableTypeInterface.h"
#include "logic/server/dtpTaskInterface.h"
#include "logic/server/dtpWorkspaceDetail.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// What a test puts behind the fake in place of its canned answers: the
// server reads of the trees, answered by the logic's own services.
class LogicBackend {
public:
    virtual ~LogicBackend() = default;
    virtual std::vector<dtpObjectDetail> getObjectList(const std::vector<dtpObjectDetailRequest>& requests) = 0;
    virtual std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpObjectDetailRequest& request) = 0;
    virtual void cacheAttributeNames(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                     const std::set<dtpAttribID>& attributes) = 0;
    virtual const std::wstring& getAttributeName(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                 const dtpAttribID& attribute) = 0;
    virtual std::vector<dtpTaskInfo> getTaskList(const std::wstring& versionID) = 0;
    virtual dtpTaskInfo lockTask(const dtpTaskInfo::ID& task) = 0;
    virtual dtpTaskInfo releaseTask(const dtpTaskInfo::ID& task, bool cancel,
                                    const std::vector<dtpTaskInfo::Variable>& variables, const std::wstring& note) = 0;
    virtual dtpVersionDetail getVersionDetail(const std::wstring& versionID) = 0;
    // The connection's lists; null leaves the fake's own.
    virtual const std::vector<dtpContextDetail>* getContextDetail() { return nullptr; }
    virtual const std::vector<dtpWorkspaceDetail>* getWorkspaceDetail() { return nullptr; }
    // Accepts every write unless a backend sends it on.
    virtual dtpObjectWriteDetail writeObject(const dtpObjectWriteDetail& detail)
    {
        dtpObjectWriteDetail written = detail;
        written.fStatus = L"OK";
        return written;
    }
};

// The attribute structure behind the fake: canned (FakeLogic's maps) unless a
// test puts the logic's own services here.
class AttributeBackend {
public:
    virtual ~AttributeBackend() = default;
    virtual dtpAttributeGroupDetail getAttributeGroupDetail(const dtpDB_ID& group, const dtpContextID& context,
                                                            const dtpWorkspaceID& workspace, bool recurse) = 0;
    virtual dtpAttributeGroupDetail getPathForTemplate(const std::wstring& typeID, bool isGroup,
                                                       const dtpContextID& context, const dtpWorkspaceID& workspace) = 0;
    virtual dtpUserTypeDetail getUserTypeDetail(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                const dtpUserTypeDetail::ID& userType) = 0;
    // 0 assets, 1 products, 2 classifications, 3 entities.
    virtual const std::vector<dtpAttributeDetail>& getReferenceList(int kind, const dtpContextID& context) = 0;
    virtual std::vector<dtpAttributeDetail> getRefAttributes(const dtpContextID& context,
                                                             const dtpWorkspaceID& workspace,
                                                             const dtpDB_ID& referenceType) = 0;
    virtual std::vector<dtpTableTypeDetail> getTableTypeDetail(const dtpContextID& context,
                                                               const dtpWorkspaceID& workspace,
                                                               const std::wstring& parentID) = 0;
    virtual std::vector<dtpTransformation> getTransformations(const dtpContextID& context,
                                                              const dtpWorkspaceID& workspace,
                                                              const std::wstring& typeID, bool isAttribute) = 0;
};

struct FakeLogic {
    bool fConnected = false;
    std::string fBuild;             // empty: the UI's own build text
    std::string fGoodPassword = "demo";
    std::vector<std::string> fCalls;  // operation names in call order
    std::vector<std::wstring> fLogins;  // "server|user|password|proxy...|port" of each login
    std::vector<dtpContextDetail> fContexts;
    // Paths by the requested object's ID; versions by ID; object details by ID.
    std::map<std::wstring, std::vector<std::vector<dtpObjectDetail>>> fPaths;
    std::map<std::wstring, dtpVersionDetail> fVersions;
    std::map<std::wstring, dtpObjectDetail> fObjects;
    std::map<std::wstring, std::vector<dtpObjectTypeDetail>> fObjectTypes;
    std::vector<dtpObjectDetailRequest> fPathRequests;
    std::vector<dtpObjectDetailRequest> fObjectRequests;
    std::vector<std::wstring> fSearchScopes;  // "workspace|context" of each search
    std::wstring fMainWorkspace = L"Main";
    std::map<std::wstring, std::wstring> fConfig;
    std::vector<dtpTaskInfo> fTasks;
    std::vector<std::wstring> fTaskListVersions;  // the version of each task list read
    std::vector<std::wstring> fReleases;          // "task|cancel|n variables|note" of each release
    LogicBackend* fBackend = nullptr;             // not owned
    // The attribute structure: groups by ID ("" the root), the paths that
    // getPathForTemplate answers by "ID|isGroup", user types by ID,
    // reference types per kind, reference attributes by reference type,
    // table types by parent, transformations by "typeID|isAttribute"; and
    // what was asked ("ID|recurse" per group read, the ID per path read).
    std::map<std::wstring, dtpAttributeGroupDetail> fGroups;
    std::map<std::wstring, dtpAttributeGroupDetail> fTemplatePaths;
    std::map<std::wstring, dtpUserTypeDetail> fUserTypes;
    std::vector<dtpAttributeDetail> fReferences[4];
    std::map<std::wstring, std::vector<dtpAttributeDetail>> fRefAttributes;
    std::map<std::wstring, std::vector<dtpTableTypeDetail>> fTableTypes;
    std::map<std::wstring, std::vector<dtpTransformation>> fTransformations;
    std::vector<std::wstring> fGroupRequests;
    std::vector<std::wstring> fTemplatePathRequests;
    AttributeBackend* fAttributes = nullptr;  // not owned
    std::vector<dtpObjectWriteDetail> fWrites;    // each write asked for
    std::wstring fWriteRefusal;                   // non-empty: every write fails with this status
    std::function<void(dtpObjectWriteDetail&)> fEditReply;  // changes an accepted write's reply

    int count(const std::string& call) const;
};

// The fake's state; reset by installFakeLogic.
FakeLogic& fakeLogic();
// Adds the fake to the utils object of the running session (or removes it).
void installFakeLogic();
void removeFakeLogic();
// Live tests: starts a stand-in session in the given folders with the fake
// installed, connected and reading through the backend.
void startLiveFakeLogicSession(const std::string& processFolder, const std::string& homeFolder,
                               LogicBackend* backend);

// A path of objects from the top down, each "ID:type:name".
std::vector<dtpObjectDetail> makePath(const std::vector<std::wstring>& entries);
