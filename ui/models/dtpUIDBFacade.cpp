/*
 * Sends the panels' queries on to indtpUIDBInterface, filling in the display context from
 * getCurrentContextID and the workspace of the current version. That state is written by
 * setContextWorkspace, and by connect, which authenticates first, then restores the stored version
 * and context through setContextWorkspace and notifies only when this is finished. The icon list
 * and its index are emptied together here, and getUIData fills them again on demand.
 */
#include "ui/models/dtpUIDBFacade.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpTransformation.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpAttributeGroupDetail.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/server/dtpObjectRetrievalRecords.h"
#include "logic/server/dtpTableTypeInterface.h"
#include "ui/models/dtpUIHooks.h"
#include "ui/models/indtpUIDBInterface.h"

Subject DbConnectionChange;
Subject DbContextWorkspaceChange;
Subject DbTemplateTypeChange;

// Virtual because the cache holds derived images as unique_ptr<UIData> and deletes them through
// this base.
dtpUIDBFacade::UIData::~UIData() = default;

dtpUIDBFacade& dtpUIDBFacade::instance()
{
    static dtpUIDBFacade facade;
    // Looked up on each call, so an installed facade takes over at once; a reference obtained
    // earlier still names the earlier one.
    dtpUIDBFacade* installed = dtpInstallable<dtpUIDBFacade>::installed();
    return installed ? *installed : facade;
}

dtpUIDBFacade::dtpUIDBFacade() = default;

dtpUIDBFacade::~dtpUIDBFacade()
{
    emptyIconCache();
}

const dtpContextID& dtpUIDBFacade::getCurrentContextID() const
{
    // The result refers to a member, so a later setContextWorkspace can change what it shows; copy
    // it to keep the old context.
    return fChosenContext.isEmpty() ? fCurrentVersion.fContextID : fChosenContext;
}

// The positions in fIconIndex point into fUIData, so both must go together. The empty index is
// also what makes getUIData register the built-in icons again. Pointers handed out by getUIData
// are invalid after this.
void dtpUIDBFacade::emptyIconCache()
{
    // Last entry first.
    while (!fUIData.empty())
        fUIData.pop_back();
    fIconIndex.clear();
}

bool dtpUIDBFacade::connect(const std::wstring& server, const std::wstring& user, const std::string& password,
                            const std::wstring& proxyHost, int32_t proxyPort, const std::wstring& proxyUser,
                            const std::string& proxyPassword)
{
    dtpLog& log = dtpLog::getInstance();
    if (log.isLevelEnabled(kLogMsgRecord, "commsState"))
        log.writeConnectRecord(server, user, password);
    if (!indtpUIDBInterface::authenticate(server, user, password, proxyHost, proxyPort, proxyUser, proxyPassword))
        return false;

    emptyIconCache();
    const dtpTOVAAppDataHolder& data = getTOVAAppDataHolder();
    std::wstring versionID = data.fVersionID;
    std::wstring storedContext = data.fContextID;
    // Dropping the old version keeps setContextWorkspace from taking the stored one as already
    // current, so version and names are read again over the new connection.
    fCurrentVersion = dtpVersionDetail();
    dtpContextID context = storedContext.empty() ? fCurrentVersion.fContextID : dtpContextID(storedContext);
    // Silent, as DbConnectionChange below announces the whole login. With mark set, an empty
    // stored context is remembered as following the version.
    setContextWorkspace(versionID, context, false, true, true);
    DbConnectionChange.notify();
    // No version could be restored, for example because its path was too short. Whatever is chosen
    // here, the login itself still counts as successful.
    if (fCurrentVersion.fVersionID.empty() && indtpUIDBInterface::isConnected())
        indtpUIDTPAdaptor::chooseContextVersion();
    return true;
}

void dtpUIDBFacade::reload()
{
    // Version and context stay as they are. The cache is emptied before the notification, so that
    // observers redrawing in response do not get old icons.
    indtpUIDBInterface::reload();
    emptyIconCache();
    DbConnectionChange.notify();
}

void dtpUIDBFacade::clearUIData()
{
    emptyIconCache();
}

void dtpUIDBFacade::setContextWorkspace(const std::wstring& versionID, const dtpContextID& context, bool notify,
                                        bool silent, bool mark)
{
    // A new version under an unchanged context does not set this; a caller passes notify when
    // observers must hear of that too.
    bool changed = notify;
    // An empty current version never counts as the same, so a lookup that failed before is tried
    // again. When nothing differs the whole block is skipped, and mark has no effect.
    bool same = !fCurrentVersion.fVersionID.empty() && fCurrentVersion.fVersionID == versionID &&
                fChosenContext.compare(context) == 0;
    if (!same) {
        // Built before fChosenContext changes, so getCurrentContextID still gives the old context
        // here; workspace and display context are replaced below before the request is sent.
        dtpObjectDetailRequest request(fCurrentVersion.fWorkspaceID, fCurrentVersion.fContextID,
                                       dtpTOVAObjectRef(versionID, std::wstring()), getCurrentContextID(),
                                       fCurrentVersion.fVersionID, std::wstring());
        request.fWorkspaceID = indtpUIDBInterface::getMainWorkspaceID();
        if (fChosenContext.compare(context) != 0) {
            changed = true;
            fChosenContext = context;
        }
        request.fDisplayContextID = fChosenContext;
        // Must be decided before the version's own context is filled in below. With an empty
        // context and a version in context C3, the flag becomes true and fChosenContext ends as
        // C3; with C5 passed, the flag is false and C5 stays.
        if (mark)
            fContextFollowsVersion = fChosenContext.isEmpty();

        std::vector<std::vector<dtpObjectDetail>> paths = indtpUIDBInterface::getPathsToObject(request);
        // The names need the last two steps of the path: of three, index 2 gives the version name
        // and index 1 the parent. A shorter path clears version and names, but the newly chosen
        // context stays.
        if (paths.empty() || paths.front().size() < 2) {
            fCurrentVersion = dtpVersionDetail();
            fVersionName.clear();
            fParentName.clear();
        } else {
            dtpVersionDetail version = indtpUIDBInterface::getVersionDetail(versionID);
            fCurrentVersion.fVersionID = version.fVersionID;
            fCurrentVersion.fContextID = version.fContextID;
            fCurrentVersion.fWorkspaceID = version.fWorkspaceID;
            fCurrentVersion.fMappings = version.fMappings;
            const std::vector<dtpObjectDetail>& path = paths.front();
            fVersionName = path[path.size() - 1].fName;
            fParentName = path[path.size() - 2].fName;
            if (fChosenContext.isEmpty())
                fChosenContext = fCurrentVersion.fContextID;
        }
    }
    // Comes last, so that observers reading the facade find version, names and context already in
    // step.
    if (changed && !silent)
        DbContextWorkspaceChange.notify();
}

dtpObjectDetailRequest dtpUIDBFacade::makeObjectDetailRequest(const dtpTOVAObjectRef& object) const
{
    return dtpObjectDetailRequest(fCurrentVersion.fWorkspaceID, fCurrentVersion.fContextID, object,
                                  getCurrentContextID(), fCurrentVersion.fVersionID, std::wstring());
}

dtpObjectDetailRequest dtpUIDBFacade::makeMainWorkspaceObjectDetailRequest(const dtpTOVAObjectRef& object) const
{
    // Differs from makeObjectDetailRequest only in the workspace; the context is still that of the
    // current version.
    return dtpObjectDetailRequest(indtpUIDBInterface::getMainWorkspaceID(), fCurrentVersion.fContextID, object,
                                  getCurrentContextID(), fCurrentVersion.fVersionID, std::wstring());
}

std::vector<dtpObjectDetail> dtpUIDBFacade::getObjectList(const std::vector<dtpObjectDetailRequest>& requests)
{
    return indtpUIDBInterface::getObjectList(requests);
}

dtpObjectDetail dtpUIDBFacade::getObjectDetail(const dtpObjectDetailRequest& request)
{
    std::vector<dtpObjectDetail> details = getObjectList({request});
    return details.empty() ? dtpObjectDetail() : details.front();
}

std::vector<dtpObjectDetail> dtpUIDBFacade::search(const dtpSearchParameters& parameters, bool mainWorkspace)
{
    // Works on a copy, since the caller's parameters are const; a workspace or context set in them
    // is overwritten.
    dtpSearchParameters request = parameters;
    request.fWorkspaceID = mainWorkspace ? indtpUIDBInterface::getMainWorkspaceID() : fCurrentVersion.fWorkspaceID;
    request.fContextID = getCurrentContextID();
    return indtpUIDBInterface::search(request);
}

std::vector<dtpTypeAheadMatch> dtpUIDBFacade::typeAheadSearch(const dtpTypeAheadParams& parameters)
{
    dtpTypeAheadParams request = parameters;
    request.fContextID = getCurrentContextID();
    request.fWorkspaceID = fCurrentVersion.fWorkspaceID;
    return indtpUIDBInterface::typeAheadSearch(request);
}

dtpAttributeGroupDetail dtpUIDBFacade::getAttributeGroupDetail(const dtpDB_ID& group, bool recurse)
{
    return indtpUIDBInterface::getAttributeGroupDetail(group, getCurrentContextID(), fCurrentVersion.fWorkspaceID,
                                                       recurse);
}

dtpAttributeGroupDetail dtpUIDBFacade::getPathForTemplate(const std::wstring& typeID, bool isAttribute)
{
    return indtpUIDBInterface::getPathForTemplate(typeID, isAttribute, getCurrentContextID(),
                                                  fCurrentVersion.fWorkspaceID);
}

void dtpUIDBFacade::cacheAttributeNames(const std::set<dtpAttribID>& attributes)
{
    // Passes the same context and workspace as getAttributeName, so both calls mean the same names
    // as long as neither changes in between.
    indtpUIDBInterface::cacheAttributeNames(getCurrentContextID(), fCurrentVersion.fWorkspaceID, attributes);
}

const std::wstring& dtpUIDBFacade::getAttributeName(const dtpAttribID& attribute)
{
    return indtpUIDBInterface::getAttributeName(getCurrentContextID(), fCurrentVersion.fWorkspaceID, attribute);
}

std::vector<dtpAttributeDetail> dtpUIDBFacade::getRefAttributes(const dtpAttribID& referenceType)
{
    return indtpUIDBInterface::getRefAttributes(getCurrentContextID(), fCurrentVersion.fWorkspaceID, referenceType);
}

std::vector<dtpTableTypeDetail> dtpUIDBFacade::getTableTypeDetail(const std::wstring& parentID)
{
    return indtpUIDBInterface::getTableTypeDetail(getCurrentContextID(), fCurrentVersion.fWorkspaceID, parentID);
}

std::vector<dtpTransformation> dtpUIDBFacade::getTransformations(const std::wstring& typeID, bool isAttribute)
{
    return indtpUIDBInterface::getTransformations(getCurrentContextID(), fCurrentVersion.fWorkspaceID, typeID,
                                                  isAttribute);
}

dtpUserTypeDetail dtpUIDBFacade::getUserTypeDetail(const std::wstring& userType)
{
    return indtpUIDBInterface::getUserTypeDetail(getCurrentContextID(), fCurrentVersion.fWorkspaceID,
                                                 dtpUserTypeDetail::ID(userType));
}

void dtpUIDBFacade::setPlaceDataVersion(dtpPlaceData& placeData)
{
    placeData.setVersion(indtpUIDBInterface::getVersionDetail(fCurrentVersion.fVersionID));
    dtpTOVADocDataHolder document;
    if (!getFrontDocDataHolder(document) || document.fDocumentVersions.empty())
        return;
    // Both fields are reset so that the current version set above does not mix with the
    // document's. For a document listing V1 and V2, just these two are then added.
    placeData.fVersionIDs.clear();
    placeData.fVersion = dtpVersionDetail();
    for (const std::wstring& version : document.fDocumentVersions)
        placeData.addVersionID(version);
}
