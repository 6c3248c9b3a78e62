// The logic plug-in's server calls that need no host type: login, the
// cached lists, object, attribute and task reads, and writes. The UI plug-in
// reaches them through its route to the logic plug-in (ui/models), the
// logic plug-in answers them on its command interface (IinTOVALogicCmd).
// Only the logic plug-in makes and deletes the object behind them.
#pragma once

#include "logic/server/dtpObjectTypeInterface.h"
#include "logic/server/dtpTaskInterface.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// Declared by name only: a caller that walks a returned list or fills a request must include the
// header of that class itself.
class dtpAttribID;
class dtpAttributeDetail;
class dtpAttributeGroupDetail;
class dtpContextDetail;
class dtpObjectDetail;
class dtpObjectDetailRequest;
class dtpObjectWriteDetail;
class dtpSearchParameters;
class dtpTableTypeDetail;
class dtpTransformation;
class dtpTypeAheadMatch;
class dtpTypeAheadParams;
class dtpVersionDetail;
class dtpWorkspaceDetail;

// Holds pure virtual methods and no data, so a caller needs this header but no symbol of the logic
// plug-in to link against. Calls go through the virtual table, so both plug-ins must be built with
// the same methods in the same order; adding, moving or changing one means building both again.
class dtpServerCalls {
public:
    virtual bool isConnected() = 0;
    // Server and user are both wide texts side by side, so swapping them still compiles; a narrow
    // password put in the place of a wide name does not.
    virtual bool authenticate(const std::wstring& server, const std::wstring& user, const std::string& password,
                              const std::wstring& proxyHost, int32_t proxyPort, const std::wstring& proxyUser,
                              const std::string& proxyPassword) = 0;
    // Logs in again with the stored credentials.
    virtual void reload() = 0;
    // Cached lists: valid until the logic's cache is refilled.
    virtual const std::vector<dtpWorkspaceDetail>& getWorkspaceDetail() = 0;
    virtual const std::vector<dtpContextDetail>& getContextDetail() = 0;
    // The names come back by value, so they outlast a refill of the two lists above.
    virtual std::wstring getContextName(const dtpContextID& context) = 0;
    virtual std::wstring getWorkspaceName(const dtpWorkspaceID& workspace) = 0;
    virtual std::vector<dtpObjectTypeDetail> getObjectTypeDetail(const std::vector<std::wstring>& userTypeIDs,
                                                                 bool standardIcons) = 0;
    virtual dtpUserTypeDetail getUserTypeDetail(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                const dtpUserTypeDetail::ID& userType) = 0;
    // The four reference lists come back by reference. dtpReferenceTypeInterface keeps one list
    // per family, so a list read for one context may be replaced when the same family is asked for
    // another; copy it first if both are needed.
    virtual const std::vector<dtpAttributeDetail>& getAssetReferenceList(const dtpContextID& context) = 0;
    virtual const std::vector<dtpAttributeDetail>& getProductReferenceList(const dtpContextID& context) = 0;
    virtual const std::vector<dtpAttributeDetail>& getClassificationReferenceList(const dtpContextID& context) = 0;
    virtual const std::vector<dtpAttributeDetail>& getEntityReferenceList(const dtpContextID& context) = 0;
    virtual std::vector<dtpAttributeDetail> getRefAttributes(const dtpContextID& context,
                                                             const dtpWorkspaceID& workspace,
                                                             const dtpDB_ID& referenceType) = 0;
    virtual std::vector<dtpObjectDetail> getObjectList(const std::vector<dtpObjectDetailRequest>& requests) = 0;
    virtual std::vector<dtpObjectDetail> search(const dtpSearchParameters& parameters) = 0;
    // Paths from the hierarchy's roots down to the object, root first.
    virtual std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpObjectDetailRequest& request) = 0;
    virtual dtpAttributeGroupDetail getAttributeGroupDetail(const dtpDB_ID& group, const dtpContextID& context,
                                                            const dtpWorkspaceID& workspace, bool recurse) = 0;
    // The text of typeID does not tell whether it names an attribute, so isAttribute has to go
    // with it, here as in getTransformations.
    virtual dtpAttributeGroupDetail getPathForTemplate(const std::wstring& typeID, bool isAttribute,
                                                       const dtpContextID& context,
                                                       const dtpWorkspaceID& workspace) = 0;
    virtual std::vector<dtpTypeAheadMatch> typeAheadSearch(const dtpTypeAheadParams& parameters) = 0;
    // Returns nothing: the names are read one at a time through getAttributeName, with the same
    // context and workspace. An ID inserted twice into the set is there only once.
    virtual void cacheAttributeNames(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                     const std::set<dtpAttribID>& attributes) = 0;
    // A reference, not a copy: take a copy of the name before keeping it beyond further calls.
    virtual const std::wstring& getAttributeName(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                 const dtpAttribID& attribute) = 0;
    virtual std::vector<dtpTransformation> getTransformations(const dtpContextID& context,
                                                              const dtpWorkspaceID& workspace,
                                                              const std::wstring& typeID, bool isAttribute) = 0;
    virtual std::vector<dtpTaskInfo> getTaskList(const std::wstring& versionID) = 0;
    // The returned record is a new value. A dtpTaskInfo obtained earlier, from getTaskList for
    // instance, does not change with the lock, so callers should go on with the returned one; the
    // same holds for releaseTask.
    virtual dtpTaskInfo lockTask(const dtpTaskInfo::ID& task) = 0;
    // Both ways of giving a task back go through this one call, told apart by cancel alone.
    virtual dtpTaskInfo releaseTask(const dtpTaskInfo::ID& task, bool cancel,
                                    const std::vector<dtpTaskInfo::Variable>& variables, const std::wstring& note) = 0;
    virtual dtpVersionDetail getVersionDetail(const std::wstring& versionID) = 0;
    virtual std::vector<dtpTableTypeDetail> getTableTypeDetail(const dtpContextID& context,
                                                               const dtpWorkspaceID& workspace,
                                                               const std::wstring& parentID) = 0;
    // 1 "Product", 2 "Asset", 3 "Classification", 8 "Version", -1 any other.
    virtual int32_t getObjectTypeKind(const std::wstring& objectType) = 0;
    virtual const std::wstring& getPrefetchedObjectUserType(const std::wstring& objectID) = 0;
    // The detail passed in is const and stays as it was; what the write has to tell is in the
    // returned record.
    virtual dtpObjectWriteDetail writeObject(const dtpObjectWriteDetail& detail) = 0;
    virtual dtpWorkspaceID getMainWorkspaceID() = 0;
    // The text of this build; the UI plug-in refuses a login when its own differs.
    virtual std::string getBuildInfo() = 0;
    // The plain text result has no separate sign for an unknown key.
    virtual std::wstring getConfigValue(const std::wstring& key) = 0;
    virtual std::vector<std::wstring> getNodeFilters() = 0;

protected:
    // Protected and not virtual, so deleting through a dtpServerCalls pointer does not compile:
    // code that only holds the interface cannot end the object's life.
    ~dtpServerCalls() = default;
};
