// The UI plug-in's calls of the logic plug-in's server calls, opened through
// the installed route anew for every call and released before returning.
#include "ui/models/indtpUIDBInterface.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpTransformation.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/server/dtpAttributeGroupDetail.h"
#include "logic/server/dtpContextDetail.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/server/dtpObjectRetrievalRecords.h"
#include "logic/server/dtpObjectWriteDetail.h"
#include "logic/server/dtpServerCalls.h"
#include "logic/server/dtpTableTypeInterface.h"
#include "logic/server/dtpWorkspaceDetail.h"
#include "ui/models/dtpUILogicRoute.h"

// The text of this build, shared by both plug-ins.
const char* quillonBuildDate();

namespace {

// The logic plug-in's calls for one call; a missing route or logic plug-in
// is reported as a software assertion under the calling function's name.
class LogicCmd {
public:
    // Takes the caller's function name and line, so that the report points to the interface call
    // and not to this constructor.
    LogicCmd(const char* function, int line)
    {
        dtpUILogicRoute* route = dtpUILogicRoute::installed();
        if (route)
            fLogic = route->open();
        // One test covers both failures: "logicRoute" means that no route is installed, "logicCmd"
        // that the route is there but gave no calls. The report is repeated for every call made in
        // that state.
        if (!fLogic)
            logSoftwareAssert(__FILE__, line, function, route ? "logicCmd" : "logicRoute");
    }
    // Explicit, so that the object works in a condition but does not turn into a number by
    // accident.
    explicit operator bool() const { return static_cast<bool>(fLogic); }
    // Null when the constructor found no calls, so each use has to be guarded by the bool test
    // first.
    dtpServerCalls* operator->() const { return fLogic.get(); }

private:
    // Shared ownership keeps the calls alive until this object goes out of scope at the end of the
    // interface function.
    std::shared_ptr<dtpServerCalls> fLogic;
};

// Has to be a macro: __func__ and __LINE__ must expand inside the calling function. It declares a
// local named logic, which the function bodies below rely on, and is undefined at the end of the
// file.
#define QUILLON_LOGIC LogicCmd logic(__func__, __LINE__)

// Empty values of this plug-in for the calls that answer a reference; never
// filled.
template <class T>
const T& emptyValue()
{
    // One constant object per type that lives on after the call, so a reference to it can be
    // returned. All calls with the same answer type share it.
    static const T value{};
    return value;
}

}  // namespace

namespace indtpUIDBInterface {

// False can mean no connection or no logic plug-in; only the second also reports an assertion, and
// does so each time this is asked.
bool isConnected()
{
    QUILLON_LOGIC;
    return logic ? logic->isConnected() : false;
}

// False has three causes: the logic plug-in is missing, the builds differ, or the logic plug-in's
// own authenticate answered false. Only a build difference raises the alert here.
bool authenticate(const std::wstring& server, const std::wstring& user, const std::string& password,
                  const std::wstring& proxyHost, int32_t proxyPort, const std::wstring& proxyUser,
                  const std::string& proxyPassword)
{
    QUILLON_LOGIC;
    if (!logic)
        return false;
    std::string own = getUIBuildInfo();
    std::string theirs = logic->getBuildInfo();
    // Compared before the credentials are handed over, so a logic plug-in of another build never
    // receives them through this call. The texts must be equal character for character.
    if (theirs != own) {
        std::string text = "UI: " + own + "\nLogic: " + theirs;
        // The alert shows both texts on lines of their own, "UI: " before this plug-in's and
        // "Logic: " before the other's.
        alertWithTextByKind(DTP_POS, "0xa7b00kinTOVAUIPluginBuildMissmatchKey", dtpTOVAStringUtils::fromUTF8(text),
                            0);
        return false;
    }
    return logic->authenticate(server, user, password, proxyHost, proxyPort, proxyUser, proxyPassword);
}

void reload()
{
    QUILLON_LOGIC;
    if (logic)
        logic->reload();
}

const std::vector<dtpWorkspaceDetail>& getWorkspaceDetail()
{
    QUILLON_LOGIC;
    // Both branches must be constant objects of the same type that outlive the call. If one gave a
    // temporary, the conditional would make a copy and the function would return a reference to a
    // dead object. The same holds for the other calls here that answer a reference.
    return logic ? logic->getWorkspaceDetail() : emptyValue<std::vector<dtpWorkspaceDetail>>();
}

// The hold on the logic plug-in ends on return, so the reference itself keeps nothing alive; a
// caller that needs the list for longer should copy it.
const std::vector<dtpContextDetail>& getContextDetail()
{
    QUILLON_LOGIC;
    return logic ? logic->getContextDetail() : emptyValue<std::vector<dtpContextDetail>>();
}

// The empty text stands in when the logic plug-in is missing;
// dtpVariantHierarchyModel::getDisplayName puts the answer between its brackets unchecked.
std::wstring getContextName(const dtpContextID& context)
{
    QUILLON_LOGIC;
    return logic ? logic->getContextName(context) : std::wstring();
}

std::wstring getWorkspaceName(const dtpWorkspaceID& workspace)
{
    QUILLON_LOGIC;
    return logic ? logic->getWorkspaceName(workspace) : std::wstring();
}

std::vector<dtpObjectTypeDetail> getObjectTypeDetail(const std::vector<std::wstring>& userTypeIDs,
                                                     bool standardIcons)
{
    QUILLON_LOGIC;
    return logic ? logic->getObjectTypeDetail(userTypeIDs, standardIcons) : std::vector<dtpObjectTypeDetail>();
}

dtpUserTypeDetail getUserTypeDetail(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                    const dtpUserTypeDetail::ID& userType)
{
    QUILLON_LOGIC;
    return logic ? logic->getUserTypeDetail(context, workspace, userType) : dtpUserTypeDetail();
}

// Without the logic plug-in, this call and the three reference lists after it answer the very same
// empty list, so its address says nothing about which list was asked for.
const std::vector<dtpAttributeDetail>& getAssetReferenceList(const dtpContextID& context)
{
    QUILLON_LOGIC;
    return logic ? logic->getAssetReferenceList(context) : emptyValue<std::vector<dtpAttributeDetail>>();
}

const std::vector<dtpAttributeDetail>& getProductReferenceList(const dtpContextID& context)
{
    QUILLON_LOGIC;
    return logic ? logic->getProductReferenceList(context) : emptyValue<std::vector<dtpAttributeDetail>>();
}

const std::vector<dtpAttributeDetail>& getClassificationReferenceList(const dtpContextID& context)
{
    QUILLON_LOGIC;
    return logic ? logic->getClassificationReferenceList(context) : emptyValue<std::vector<dtpAttributeDetail>>();
}

const std::vector<dtpAttributeDetail>& getEntityReferenceList(const dtpContextID& context)
{
    QUILLON_LOGIC;
    return logic ? logic->getEntityReferenceList(context) : emptyValue<std::vector<dtpAttributeDetail>>();
}

// Without the logic plug-in the list is empty, not one failed answer per request, so callers must
// not count on an answer for each request. dtpVersionMappingModel::build then keeps the IDs as
// names.
std::vector<dtpObjectDetail> getObjectList(const std::vector<dtpObjectDetailRequest>& requests)
{
    QUILLON_LOGIC;
    // The result is built before the local logic is destroyed, so the calls are still held while
    // the list is handed over.
    return logic ? logic->getObjectList(requests) : std::vector<dtpObjectDetail>();
}

std::vector<dtpObjectDetail> search(const dtpSearchParameters& parameters)
{
    QUILLON_LOGIC;
    return logic ? logic->search(parameters) : std::vector<dtpObjectDetail>();
}

std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpObjectDetailRequest& request)
{
    QUILLON_LOGIC;
    return logic ? logic->getPathsToObject(request) : std::vector<std::vector<dtpObjectDetail>>();
}

dtpAttributeGroupDetail getAttributeGroupDetail(const dtpDB_ID& group, const dtpContextID& context,
                                                const dtpWorkspaceID& workspace, bool recurse)
{
    QUILLON_LOGIC;
    return logic ? logic->getAttributeGroupDetail(group, context, workspace, recurse) : dtpAttributeGroupDetail();
}

dtpAttributeGroupDetail getPathForTemplate(const std::wstring& typeID, bool isAttribute,
                                           const dtpContextID& context, const dtpWorkspaceID& workspace)
{
    QUILLON_LOGIC;
    return logic ? logic->getPathForTemplate(typeID, isAttribute, context, workspace) : dtpAttributeGroupDetail();
}

std::vector<dtpTypeAheadMatch> typeAheadSearch(const dtpTypeAheadParams& parameters)
{
    QUILLON_LOGIC;
    return logic ? logic->typeAheadSearch(parameters) : std::vector<dtpTypeAheadMatch>();
}

std::vector<dtpAttributeDetail> getRefAttributes(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                 const dtpDB_ID& referenceType)
{
    QUILLON_LOGIC;
    return logic ? logic->getRefAttributes(context, workspace, referenceType) : std::vector<dtpAttributeDetail>();
}

// Without the logic plug-in nothing is done beyond the report, and the caller gets no sign of it.
void cacheAttributeNames(const dtpContextID& context, const dtpWorkspaceID& workspace,
                         const std::set<dtpAttribID>& attributes)
{
    QUILLON_LOGIC;
    if (logic)
        logic->cacheAttributeNames(context, workspace, attributes);
}

const std::wstring& getAttributeName(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                     const dtpAttribID& attribute)
{
    QUILLON_LOGIC;
    return logic ? logic->getAttributeName(context, workspace, attribute) : emptyValue<std::wstring>();
}

std::vector<dtpTransformation> getTransformations(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                  const std::wstring& typeID, bool isAttribute)
{
    QUILLON_LOGIC;
    return logic ? logic->getTransformations(context, workspace, typeID, isAttribute)
                 : std::vector<dtpTransformation>();
}

std::vector<dtpTaskInfo> getTaskList(const std::wstring& versionID)
{
    QUILLON_LOGIC;
    return logic ? logic->getTaskList(versionID) : std::vector<dtpTaskInfo>();
}

// A default-constructed task is the answer without the logic plug-in; no failure status is set
// here, unlike in writeObject.
dtpTaskInfo lockTask(const dtpTaskInfo::ID& task)
{
    QUILLON_LOGIC;
    return logic ? logic->lockTask(task) : dtpTaskInfo();
}

dtpTaskInfo releaseTask(const dtpTaskInfo::ID& task, bool cancel, const std::vector<dtpTaskInfo::Variable>& variables,
                        const std::wstring& note)
{
    QUILLON_LOGIC;
    return logic ? logic->releaseTask(task, cancel, variables, note) : dtpTaskInfo();
}

std::vector<dtpTableTypeDetail> getTableTypeDetail(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                   const std::wstring& parentID)
{
    QUILLON_LOGIC;
    return logic ? logic->getTableTypeDetail(context, workspace, parentID) : std::vector<dtpTableTypeDetail>();
}

dtpObjectWriteDetail writeObject(const dtpObjectWriteDetail& detail)
{
    QUILLON_LOGIC;
    if (logic)
        return logic->writeObject(detail);
    // A status other than "OK" is set on purpose: a caller that passes the answer to isOK gets
    // false and an alert ending in "Internal Error", so a write that never took place is not taken
    // for a success.
    dtpObjectWriteDetail failed;
    failed.fStatus = L"Internal Error";
    return failed;
}

int32_t getObjectTypeKind(const std::wstring& objectType)
{
    QUILLON_LOGIC;
    // Callers must be ready for -1, which is the answer when the logic plug-in is missing.
    return logic ? logic->getObjectTypeKind(objectType) : -1;
}

dtpWorkspaceID getMainWorkspaceID()
{
    QUILLON_LOGIC;
    // A usable ID instead of an empty one, so callers can go on building requests with it.
    return logic ? logic->getMainWorkspaceID() : dtpWorkspaceID(L"Main");
}

const std::wstring& getPrefetchedObjectUserType(const std::wstring& objectID)
{
    QUILLON_LOGIC;
    return logic ? logic->getPrefetchedObjectUserType(objectID) : emptyValue<std::wstring>();
}

dtpVersionDetail getVersionDetail(const std::wstring& versionID)
{
    QUILLON_LOGIC;
    return logic ? logic->getVersionDetail(versionID) : dtpVersionDetail();
}

std::wstring getConfigValue(const std::wstring& key)
{
    QUILLON_LOGIC;
    return logic ? logic->getConfigValue(key) : std::wstring();
}

std::vector<std::wstring> getNodeFilters()
{
    QUILLON_LOGIC;
    return logic ? logic->getNodeFilters() : std::vector<std::wstring>();
}

// The comparison is exact, so "ok" or an empty status fails. Each failed result raises an alert of
// its own: a loop over a list with three failed answers alerts three times.
bool isOK(const dtpServiceResult& result)
{
    if (result.fStatus == L"OK")
        return true;
    // The status is a wide string, hence %ls in the narrow format.
    alertError(DTP_POS, "DB Comms result: %ls", result.fStatus.c_str());
    return false;
}

std::string getUIBuildInfo()
{
    // The text is copied into a std::string, so quillonBuildDate must not return null.
    return quillonBuildDate();
}

}  // namespace indtpUIDBInterface

#undef QUILLON_LOGIC
