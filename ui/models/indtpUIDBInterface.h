// The UI plug-in's route to the logic plug-in's command interface: one call
// per server operation, each finding the interface anew. Without the logic
// plug-in every call reports a software assertion and answers a neutral
// value, so the panels keep working with empty data. The calls go through the
// route the host binding installs (dtpUILogicRoute); nothing here needs a
// host header.
#pragma once

// The same types as the logic plug-in's server calls.
#include "logic/server/dtpServerCalls.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace indtpUIDBInterface {

bool isConnected();
// Refuses, with an alert naming both build texts, when the logic plug-in is
// of another build.
bool authenticate(const std::wstring& server, const std::wstring& user, const std::string& password,
                  const std::wstring& proxyHost, int32_t proxyPort, const std::wstring& proxyUser,
                  const std::string& proxyPassword);
void reload();
// Lists kept by the logic plug-in; without it, empty lists of this plug-in.
const std::vector<dtpWorkspaceDetail>& getWorkspaceDetail();
const std::vector<dtpContextDetail>& getContextDetail();
std::wstring getContextName(const dtpContextID& context);
std::wstring getWorkspaceName(const dtpWorkspaceID& workspace);
std::vector<dtpObjectTypeDetail> getObjectTypeDetail(const std::vector<std::wstring>& userTypeIDs,
                                                     bool standardIcons);
dtpUserTypeDetail getUserTypeDetail(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                    const dtpUserTypeDetail::ID& userType);
const std::vector<dtpAttributeDetail>& getAssetReferenceList(const dtpContextID& context);
const std::vector<dtpAttributeDetail>& getProductReferenceList(const dtpContextID& context);
const std::vector<dtpAttributeDetail>& getClassificationReferenceList(const dtpContextID& context);
const std::vector<dtpAttributeDetail>& getEntityReferenceList(const dtpContextID& context);
std::vector<dtpObjectDetail> getObjectList(const std::vector<dtpObjectDetailRequest>& requests);
std::vector<dtpObjectDetail> search(const dtpSearchParameters& parameters);
std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpObjectDetailRequest& request);
dtpAttributeGroupDetail getAttributeGroupDetail(const dtpDB_ID& group, const dtpContextID& context,
                                                const dtpWorkspaceID& workspace, bool recurse);
dtpAttributeGroupDetail getPathForTemplate(const std::wstring& typeID, bool isAttribute,
                                           const dtpContextID& context, const dtpWorkspaceID& workspace);
std::vector<dtpTypeAheadMatch> typeAheadSearch(const dtpTypeAheadParams& parameters);
std::vector<dtpAttributeDetail> getRefAttributes(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                 const dtpDB_ID& referenceType);
void cacheAttributeNames(const dtpContextID& context, const dtpWorkspaceID& workspace,
                         const std::set<dtpAttribID>& attributes);
const std::wstring& getAttributeName(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                     const dtpAttribID& attribute);
std::vector<dtpTransformation> getTransformations(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                  const std::wstring& typeID, bool isAttribute);
std::vector<dtpTaskInfo> getTaskList(const std::wstring& versionID);
dtpTaskInfo lockTask(const dtpTaskInfo::ID& task);
dtpTaskInfo releaseTask(const dtpTaskInfo::ID& task, bool cancel, const std::vector<dtpTaskInfo::Variable>& variables,
                        const std::wstring& note);
std::vector<dtpTableTypeDetail> getTableTypeDetail(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                   const std::wstring& parentID);
// Without the logic plug-in the status is "Internal Error".
dtpObjectWriteDetail writeObject(const dtpObjectWriteDetail& detail);
int32_t getObjectTypeKind(const std::wstring& objectType);
// "Main" without the logic plug-in.
dtpWorkspaceID getMainWorkspaceID();
const std::wstring& getPrefetchedObjectUserType(const std::wstring& objectID);
dtpVersionDetail getVersionDetail(const std::wstring& versionID);
std::wstring getConfigValue(const std::wstring& key);
std::vector<std::wstring> getNodeFilters();

// True when the result's status is exactly "OK"; otherwise an error alert
// with the status.
bool isOK(const dtpServiceResult& result);

// This plug-in's build text, which the logic plug-in's must equal.
std::string getUIBuildInfo();

}  // namespace indtpUIDBInterface
