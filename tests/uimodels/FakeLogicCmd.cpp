/*
 * Serves the logic plug-in's command interface from one global FakeLogic, which tests fill with
 * canned values and read back as a record of what was asked. A typical scripted read logs its
 * name, records its arguments where a test may check them, then hands over to the backend if one
 * is set, or else looks in a canned map where a miss gives a default-constructed value. fBackend
 * and fAttributes are chosen separately, so a test can run one part live and keep the other
 * canned. installFakeLogic wipes the whole script, so values and backends have to be set after it.
 */
#include "tests/uimodels/FakeLogicCmd.h"

#include "host/FactoryList.h"
#include "host/HostIDs.h"
#include "host/Session.h"
#include "logic/core/dtpTransformation.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/commands/IinTOVALogicCmd.h"
#include "logic/server/dtpObjectRetrievalRecords.h"
#include "logic/server/dtpObjectWriteDetail.h"
#include "logic/server/dtpTableTypeInterface.h"
#include "ui/indesign/plugin/inTOVAUILogicRoute.h"
#include "ui/models/indtpUIDBInterface.h"

#include <algorithm>

namespace {

// The command object keeps its script here, not in members, so fakeLogic() reaches it without
// having the object and installFakeLogic can reset it by plain assignment.
FakeLogic gLogic;

// Not every method logs its name: getConfigValue, getAttributeName, getObjectTypeKind and the
// stubs with fixed answers do not. A count of zero for one of those says nothing about whether it
// was called.
class FakeLogicCmd : public host::CPMUnknown<IinTOVALogicCmd> {
public:
    using CPMUnknown::CPMUnknown;

    // The comma operator runs note first and then yields the flag, which keeps logging and answer
    // in one expression.
    bool isConnected() override { return note("isConnected"), gLogic.fConnected; }
    bool authenticate(const std::wstring& server, const std::wstring& user, const std::string& password,
                      const std::wstring& proxyHost, int32_t proxyPort, const std::wstring& proxyUser,
                      const std::string& proxyPassword) override
    {
        note("authenticate");
        // Recorded before the password is compared, so failed logins show up too. The port stands
        // between proxy host and proxy user: server "srv", user "u", password "demo", no proxy and
        // port 0 give "srv|u|demo||0||". Passwords are widened char by char, which suits ASCII
        // text.
        gLogic.fLogins.push_back(server + L"|" + user + L"|" + std::wstring(password.begin(), password.end()) + L"|" +
                                 proxyHost + L"|" + std::to_wstring(proxyPort) + L"|" + proxyUser + L"|" +
                                 std::wstring(proxyPassword.begin(), proxyPassword.end()));
        // Only the password decides; server, user and proxy are just recorded. A wrong password
        // also clears a connection that was already up.
        gLogic.fConnected = password == gLogic.fGoodPassword;
        return gLogic.fConnected;
    }
    void reload() override { note("reload"); }
    const std::vector<dtpWorkspaceDetail>& getWorkspaceDetail() override
    {
        // Static because the method returns a reference that must outlive the call. Nothing fills
        // it, so without a backend list the answer is empty.
        static std::vector<dtpWorkspaceDetail> workspaces;
        note("getWorkspaceDetail");
        // A null pointer from the backend means "no list of its own" and falls through to the
        // static one. A pointer to an empty list counts as an answer and is returned as it is.
        const auto* live = gLogic.fBackend ? gLogic.fBackend->getWorkspaceDetail() : nullptr;
        return live ? *live : workspaces;
    }
    const std::vector<dtpContextDetail>& getContextDetail() override
    {
        note("getContextDetail");
        const auto* live = gLogic.fBackend ? gLogic.fBackend->getContextDetail() : nullptr;
        return live ? *live : gLogic.fContexts;
    }
    // Contexts and workspaces are named by their own IDs, so a test can tell from a displayed name
    // which ID was passed.
    std::wstring getContextName(const dtpContextID& context) override { return note("getContextName"), context.fID; }
    std::wstring getWorkspaceName(const dtpWorkspaceID& workspace) override
    {
        return note("getWorkspaceName"), workspace.fID;
    }
    std::vector<dtpObjectTypeDetail> getObjectTypeDetail(const std::vector<std::wstring>& ids, bool) override
    {
        note("getObjectTypeDetail");
        // Only the first ID is looked up; further ones are ignored. The empty check comes first
        // because front() on an empty vector is undefined.
        auto found = ids.empty() ? gLogic.fObjectTypes.end() : gLogic.fObjectTypes.find(ids.front());
        return found == gLogic.fObjectTypes.end() ? std::vector<dtpObjectTypeDetail>() : found->second;
    }
    dtpUserTypeDetail getUserTypeDetail(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                        const dtpUserTypeDetail::ID& type) override
    {
        note("getUserTypeDetail");
        // The attribute structure depends on fAttributes, not fBackend; when it is set, the canned
        // map is not consulted at all.
        if (gLogic.fAttributes)
            return gLogic.fAttributes->getUserTypeDetail(context, workspace, type);
        auto found = gLogic.fUserTypes.find(type.fID);
        return found == gLogic.fUserTypes.end() ? dtpUserTypeDetail() : found->second;
    }
    const std::vector<dtpAttributeDetail>& getAssetReferenceList(const dtpContextID& c) override
    {
        return references(0, c);
    }
    const std::vector<dtpAttributeDetail>& getProductReferenceList(const dtpContextID& c) override
    {
        return references(1, c);
    }
    const std::vector<dtpAttributeDetail>& getClassificationReferenceList(const dtpContextID& c) override
    {
        return references(2, c);
    }
    const std::vector<dtpAttributeDetail>& getEntityReferenceList(const dtpContextID& c) override
    {
        return references(3, c);
    }
    std::vector<dtpAttributeDetail> getRefAttributes(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                     const dtpDB_ID& type) override
    {
        note("getRefAttributes");
        if (gLogic.fAttributes)
            return gLogic.fAttributes->getRefAttributes(context, workspace, type);
        auto found = gLogic.fRefAttributes.find(type.fID);
        return found == gLogic.fRefAttributes.end() ? std::vector<dtpAttributeDetail>() : found->second;
    }
    std::vector<dtpObjectDetail> getObjectList(const std::vector<dtpObjectDetailRequest>& requests) override
    {
        note("getObjectList");
        // The backend gets the whole batch in one call. The requests are recorded first, so
        // fObjectRequests reads the same in both modes.
        if (gLogic.fBackend) {
            gLogic.fObjectRequests.insert(gLogic.fObjectRequests.end(), requests.begin(), requests.end());
            return gLogic.fBackend->getObjectList(requests);
        }
        std::vector<dtpObjectDetail> details;
        // Unknown IDs are recorded but add nothing to the result, so details can be shorter than
        // requests and positions need not match. With only A scripted, requests A, X, A record
        // three requests and return A's detail twice.
        for (const dtpObjectDetailRequest& request : requests) {
            gLogic.fObjectRequests.push_back(request);
            auto found = gLogic.fObjects.find(request.fObject.fObjectID);
            if (found != gLogic.fObjects.end())
                details.push_back(found->second);
        }
        return details;
    }
    std::vector<dtpObjectDetail> search(const dtpSearchParameters& parameters) override
    {
        note("search");
        // Workspace comes first, then context, as in "Main|ctx1". The result is empty whatever was
        // searched for; only the scope can be checked.
        gLogic.fSearchScopes.push_back(parameters.fWorkspaceID.fID + L"|" + parameters.fContextID.fID);
        return {};
    }
    std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpObjectDetailRequest& request) override
    {
        note("getPathsToObject");
        gLogic.fPathRequests.push_back(request);
        if (gLogic.fBackend)
            return gLogic.fBackend->getPathsToObject(request);
        auto found = gLogic.fPaths.find(request.fObject.fObjectID);
        return found == gLogic.fPaths.end() ? std::vector<std::vector<dtpObjectDetail>>() : found->second;
    }
    dtpAttributeGroupDetail getAttributeGroupDetail(const dtpDB_ID& group, const dtpContextID& context,
                                                    const dtpWorkspaceID& workspace, bool recurse) override
    {
        note("getAttributeGroupDetail");
        // The flag goes into the record only. Reading group G1 with recursion records "G1|1", but
        // the canned lookup below uses "G1" alone, so one entry answers both kinds of read.
        gLogic.fGroupRequests.push_back(group.fID + (recurse ? L"|1" : L"|0"));
        if (gLogic.fAttributes)
            return gLogic.fAttributes->getAttributeGroupDetail(group, context, workspace, recurse);
        auto found = gLogic.fGroups.find(group.fID);
        return found == gLogic.fGroups.end() ? dtpAttributeGroupDetail() : found->second;
    }
    dtpAttributeGroupDetail getPathForTemplate(const std::wstring& id, bool isGroup, const dtpContextID& context,
                                               const dtpWorkspaceID& workspace) override
    {
        note("getPathForTemplate");
        gLogic.fTemplatePathRequests.push_back(id);
        if (gLogic.fAttributes)
            return gLogic.fAttributes->getPathForTemplate(id, isGroup, context, workspace);
        // Here the flag is part of the key: ID T needs an entry "T|1" when asked as a group and
        // "T|0" otherwise. The recorded request above holds the ID alone.
        auto found = gLogic.fTemplatePaths.find(id + (isGroup ? L"|1" : L"|0"));
        return found == gLogic.fTemplatePaths.end() ? dtpAttributeGroupDetail() : found->second;
    }
    std::vector<dtpTypeAheadMatch> typeAheadSearch(const dtpTypeAheadParams&) override { return {}; }
    void cacheAttributeNames(const dtpContextID& context, const dtpWorkspaceID& workspace,
                             const std::set<dtpAttribID>& attributes) override
    {
        note("cacheAttributeNames");
        // Without a backend there is nothing to prefetch, since getAttributeName can make its
        // canned answer from the ID.
        if (gLogic.fBackend)
            gLogic.fBackend->cacheAttributeNames(context, workspace, attributes);
    }
    const std::wstring& getAttributeName(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                         const dtpAttribID& attribute) override
    {
        if (gLogic.fBackend)
            return gLogic.fBackend->getAttributeName(context, workspace, attribute);
        // The canned name is the ID itself, so orders and texts can be told apart.
        static std::map<std::wstring, std::wstring> names;
        // emplace keeps an existing entry, so a repeated ID gets the same string back. A std::map
        // does not move its elements when it grows, so references handed out earlier stay valid.
        return names.emplace(attribute.fID, attribute.fID).first->second;
    }
    std::vector<dtpTransformation> getTransformations(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                      const std::wstring& type, bool isAttribute) override
    {
        note("getTransformations");
        if (gLogic.fAttributes)
            return gLogic.fAttributes->getTransformations(context, workspace, type, isAttribute);
        // Keyed like the template paths: type "Date" asked as an attribute looks for "Date|1",
        // otherwise for "Date|0".
        auto found = gLogic.fTransformations.find(type + (isAttribute ? L"|1" : L"|0"));
        return found == gLogic.fTransformations.end() ? std::vector<dtpTransformation>() : found->second;
    }
    std::vector<dtpTaskInfo> getTaskList(const std::wstring& version) override
    {
        note("getTaskList");
        gLogic.fTaskListVersions.push_back(version);
        // The version is recorded but does not filter the canned tasks; each version gets the same
        // list.
        return gLogic.fBackend ? gLogic.fBackend->getTaskList(version) : gLogic.fTasks;
    }
    dtpTaskInfo lockTask(const dtpTaskInfo::ID& task) override
    {
        note("lockTask");
        if (gLogic.fBackend)
            return gLogic.fBackend->lockTask(task);
        // The "OK" status goes on a copy, so the entry in fTasks keeps its own status and a later
        // getTaskList does not show the lock. An ID that matches no canned task falls out of the
        // loop to the "Unknown task" answer.
        for (const dtpTaskInfo& known : gLogic.fTasks) {
            if (known.fTaskID.fID == task.fID) {
                dtpTaskInfo locked = known;
                locked.fStatus = L"OK";
                return locked;
            }
        }
        return dtpTaskInfo(L"Unknown task");
    }
    dtpTaskInfo releaseTask(const dtpTaskInfo::ID& task, bool cancel, const std::vector<dtpTaskInfo::Variable>& variables,
                            const std::wstring& note) override
    {
        // The parameter named note hides the static function, so the call has to be qualified.
        FakeLogicCmd::note("releaseTask");
        // Variables are recorded by number, not by content: cancelling task T7 with two variables
        // and the note "done" gives "T7|1|2|done".
        gLogic.fReleases.push_back(task.fID + L"|" + (cancel ? L"1" : L"0") + L"|" +
                                   std::to_wstring(variables.size()) + L"|" + note);
        if (gLogic.fBackend)
            return gLogic.fBackend->releaseTask(task, cancel, variables, note);
        return dtpTaskInfo(L"OK");
    }
    dtpVersionDetail getVersionDetail(const std::wstring& versionID) override
    {
        note("getVersionDetail");
        if (gLogic.fBackend)
            return gLogic.fBackend->getVersionDetail(versionID);
        auto found = gLogic.fVersions.find(versionID);
        return found == gLogic.fVersions.end() ? dtpVersionDetail() : found->second;
    }
    // These stubs answer with a fixed false or empty value, log nothing and take nothing from the
    // script.
    bool createTag(const host::UIDRef&, int32_t, int32_t, int32_t, const dtpRef&) override { return false; }
    bool sendObjectLinkToClient(const dtpTOVAPageItemDataHolder&) override { return false; }
    dtpTOVAPageItemDataHolder getTextRangeTagData(const host::UIDRef&, int32_t, int32_t) override { return {}; }
    std::vector<dtpTableTypeDetail> getTableTypeDetail(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                       const std::wstring& parent) override
    {
        note("getTableTypeDetail");
        if (gLogic.fAttributes)
            return gLogic.fAttributes->getTableTypeDetail(context, workspace, parent);
        auto found = gLogic.fTableTypes.find(parent);
        return found == gLogic.fTableTypes.end() ? std::vector<dtpTableTypeDetail>() : found->second;
    }
    void flushDocumentCache() override { note("flushDocumentCache"); }
    int32_t getObjectTypeKind(const std::wstring& type) override
    {
        // A fixed table, independent of the script. A type that is not listed gives -1, for
        // example "Entity".
        static const std::map<std::wstring, int32_t> kinds = {
            {L"Product", 1}, {L"Asset", 2}, {L"Classification", 3}, {L"Version", 8}};
        auto found = kinds.find(type);
        return found == kinds.end() ? -1 : found->second;
    }
    const std::wstring& getPrefetchedObjectUserType(const std::wstring&) override
    {
        // Static so that the returned reference stays valid after the call.
        static const std::wstring type;
        return type;
    }
    host::UIDRef createDocFromPlan(const dtpObjectDetail&, const dtpContextID&, const dtpWorkspaceID&) override
    {
        return {};
    }
    host::UIDRef createDocFromVariantPlan(const dtpObjectDetail&, const std::wstring&) override { return {}; }
    dtpObjectWriteDetail writeObject(const dtpObjectWriteDetail& detail) override
    {
        note("writeObject");
        // Stored before the outcome is known, so fWrites also holds refused writes.
        gLogic.fWrites.push_back(detail);
        // Checked ahead of the backend, so a test can make writes fail in a live session too, and
        // the backend never sees them. The refusal carries only the status; the other fields stay
        // at their defaults and do not echo the request.
        if (!gLogic.fWriteRefusal.empty()) {
            dtpObjectWriteDetail refused;
            refused.fStatus = gLogic.fWriteRefusal;
            return refused;
        }
        if (gLogic.fBackend)
            return gLogic.fBackend->writeObject(detail);
        // The canned reply echoes the request. fEditReply runs after the status is set, so it may
        // replace "OK" as well, and it has no effect on a backend's reply. It is tested first
        // because calling an empty std::function throws.
        dtpObjectWriteDetail written = detail;
        written.fStatus = L"OK";
        if (gLogic.fEditReply)
            gLogic.fEditReply(written);
        return written;
    }
    dtpWorkspaceID getMainWorkspaceID() override { return dtpWorkspaceID(gLogic.fMainWorkspace); }
    void adornPageItems(const host::UIDList&, bool) override {}
    int32_t checkPageItemData(const host::UIDRef&) override { return 0; }
    host::UIDRef openDBDocumentWithNotes(const dtpObjectDetail&) override { return {}; }
    host::UIDRef openDBDocument(const dtpTOVAObjectRef&, const dtpContextID&) override { return {}; }
    dtpFrameUpdateDataMap getFrameUpdateData(const host::UIDRef&, int32_t, int32_t) override { return {}; }
    void autoPlaceBelow(const dtpTOVAObjectRef&, const dtpVersionDetail&) override {}
    std::string getBuildInfo() override
    {
        note("getBuildInfo");
        // By default the logic reports the UI's own build text, so the two agree; setting fBuild
        // makes them differ.
        return gLogic.fBuild.empty() ? indtpUIDBInterface::getUIBuildInfo() : gLogic.fBuild;
    }
    std::wstring getAssetBasePath() override { return {}; }
    void runRecordedMessages(const std::string&) override {}
    std::wstring getConfigValue(const std::wstring& key) override
    {
        // A missing key and a key scripted with an empty value look the same to the caller.
        auto found = gLogic.fConfig.find(key);
        return found == gLogic.fConfig.end() ? std::wstring() : found->second;
    }
    std::vector<std::wstring> getNodeFilters() override { return {}; }
    bool isTaggableTextRange(const host::UIDRef&, int32_t, int32_t) override { return false; }

private:
    static void note(const char* call) { gLogic.fCalls.push_back(call); }
    // Shared by the four reference list methods, with kind 0 to 3 as the index into fReferences.
    // All of them log as "getReferenceList", so counting "getAssetReferenceList" gives 0.
    static const std::vector<dtpAttributeDetail>& references(int kind, const dtpContextID& context)
    {
        note("getReferenceList");
        return gLogic.fAttributes ? gLogic.fAttributes->getReferenceList(kind, context) : gLogic.fReferences[kind];
    }
};
// The number must equal the ImplementationID that installFakeLogic registers, or the add-in entry
// would not point to this class.
CREATE_PMINTERFACE(FakeLogicCmd, 0xa7bf1);

}  // namespace

// Compares whole names exactly, over everything logged since the last installFakeLogic or since a
// test cleared fCalls.
int FakeLogic::count(const std::string& call) const
{
    return static_cast<int>(std::count(fCalls.begin(), fCalls.end(), call));
}

// The reference stays good across installFakeLogic, which assigns into the same object. References
// into its maps and vectors do not.
FakeLogic& fakeLogic()
{
    return gLogic;
}

// May run with or without a session. The reset drops canned values, records, the connection flag
// and both backend pointers.
void installFakeLogic()
{
    gLogic = FakeLogic();
    inTOVAUILogicRoute::installIfNone();
    host::BossTable::instance().addIn(host::kUtilsBoss, IinTOVALogicCmd::kDefaultIID, host::ImplementationID(0xa7bf1));
    // A session that is already running has its utils reset after the add-in table has changed;
    // without a session there is nothing to reset.
    if (host::Session::Get())
        host::Session::Get()->ResetUtils();
}

// Takes only the add-in entry away. The script and its records stay in gLogic and can still be
// read, and the UI logic route installed earlier is left in place.
void removeFakeLogic()
{
    host::BossTable::instance().removeAddIn(host::kUtilsBoss, IinTOVALogicCmd::kDefaultIID);
    if (host::Session::Get())
        host::Session::Get()->ResetUtils();
}

// The order matters: the session starts first so that installFakeLogic finds it, and the
// connection flag and backend are set last because the install resets them. fAttributes is left
// null, so attribute reads stay canned until the caller sets it. The backend is not owned and must
// outlive its use.
void startLiveFakeLogicSession(const std::string& processFolder, const std::string& homeFolder,
                               LogicBackend* backend)
{
    host::SessionOptions options;
    options.processFolder = processFolder;
    options.homeFolder = homeFolder;
    host::Session::Start(options);
    installFakeLogic();
    gLogic.fConnected = true;
    gLogic.fBackend = backend;
}

std::vector<dtpObjectDetail> makePath(const std::vector<std::wstring>& entries)
{
    std::vector<dtpObjectDetail> path;
    for (const std::wstring& entry : entries) {
        // Splits at the first two colons, so the name may contain more of them. In
        // "12:Product:Red: big" they are at 2 and 10: the ID is "12", the type is the 10 - 2 - 1 =
        // 7 characters from position 3, and the name is "Red: big". Both colons are needed; with
        // only one, npos + 1 wraps to 0 and the name becomes the whole entry.
        size_t first = entry.find(L':');
        size_t second = entry.find(L':', first + 1);
        dtpObjectDetail detail;
        detail.fObjectRef = dtpTOVAObjectRef(entry.substr(0, first), entry.substr(first + 1, second - first - 1));
        detail.fName = entry.substr(second + 1);
        path.push_back(detail);
    }
    return path;
}
