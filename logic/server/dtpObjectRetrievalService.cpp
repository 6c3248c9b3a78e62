/*
 * Answers the retrieval interface by handing each call to one of a few helpers. Attribute values,
 * assets, referenced objects, tables and user types go through fCache, while single details, paths
 * and plan states go straight to fOperations and so are asked of the server again at each call.
 * The cache is built on the same fOperations object, which makes the format flag kept there common
 * to both ways. process() creates and installs the service, and until it has run, instance()
 * answers with the neutral default.
 */
#include "logic/server/dtpObjectRetrievalService.h"

#include "logic/data/dtpTable.h"
#include "logic/server/dtpExportProcess.h"
#include "logic/server/dtpRestAPI.h"

namespace {
// One reader for the whole process, null until installMountSettingsReader is called. It stands
// outside the class objects, so it can be set before the service is made.
dtpObjectRetrievalService::MountSettingsReader sMountSettingsReader = nullptr;
}  // namespace

// The cache gets this object's own operations as the source of its server reads, so the two belong
// together for the life of the service.
dtpObjectRetrievalService::dtpObjectRetrievalService() : fCache(fOperations) {}

void dtpObjectRetrievalService::installMountSettingsReader(MountSettingsReader reader)
{
    sMountSettingsReader = reader;
}

bool dtpObjectRetrievalService::getMountSettings(const dtpMount::Request& request,
                                                 const std::vector<dtpAssetDetail>& held, bool skipDownload,
                                                 dtpMount::Response& response)
{
    // Without a reader the && stops at once: the answer is false and the response stays untouched.
    // The reader works on fOperations directly, not through the cache.
    return sMountSettingsReader && sMountSettingsReader(fOperations, request, held, skipDownload, response);
}

dtpObjectRetrievalService::~dtpObjectRetrievalService()
{
    // Only the service that is installed itself takes the entry back. If a fake has been installed
    // in the meantime, it stays in place when this object goes.
    if (installed() == this)
        install(nullptr);
}

dtpObjectRetrievalService& dtpObjectRetrievalService::process()
{
    // The static is initialised once, even when several threads arrive together, so there is one
    // service and one install. Later calls return the same object without installing it again: a
    // fake put in after the first call stays installed. The object is made with new and not
    // deleted here, so it is not destroyed with the statics at program end.
    static dtpObjectRetrievalService* service = [] {
        auto* made = new dtpObjectRetrievalService();
        install(made);
        return made;
    }();
    return *service;
}

dtpObjectDetail dtpObjectRetrievalService::getSingleObjectDetail(const dtpObjectDetailRequest& request,
                                                                 std::int32_t mode)
{
    // The mode shrinks to a yes or no: 0 reads with the format flag off, while 1, 2 or a negative
    // number reads with it on. The previous flag is back in force afterwards.
    return fOperations.getSingleObjectDetail(request, mode != 0);
}

std::vector<std::vector<dtpObjectDetail>> dtpObjectRetrievalService::getPathsToObject(
    const dtpObjectDetailRequest& request)
{
    return fOperations.getPathsToObject(request);
}

dtpAttributeValue dtpObjectRetrievalService::getAttributeValue(const dtpContextID& context,
                                                               const dtpWorkspaceID& workspace,
                                                               const dtpTOVAObjectRef& object,
                                                               const dtpAttribID& attribute,
                                                               const std::wstring& versionID,
                                                               const std::wstring& planID)
{
    return fCache.getAttributeValue(context, workspace, object, attribute, versionID, planID);
}

// User types are remembered per object reference; callers that know only the
// ID take the first reference with it.
bool dtpObjectRetrievalService::hasPrefetchedObjectUserType(const std::wstring& objectID)
{
    // The search key has the wanted ID and an empty type, which sorts before any other type of
    // that ID, so lower_bound lands on the first entry with it. When the ID is missing it lands on
    // the next larger one or on the end, hence both checks.
    auto found = fCache.userTypeCache().lower_bound(dtpTOVAObjectRef(objectID, std::wstring()));
    return found != fCache.userTypeCache().end() && found->first.fObjectID == objectID;
}

std::wstring dtpObjectRetrievalService::getPrefetchedObjectUserType(const std::wstring& objectID)
{
    // The same search as in hasPrefetchedObjectUserType. As a missing entry gives back the ID, a
    // caller that has to tell a type from an ID asks that method first.
    auto found = fCache.userTypeCache().lower_bound(dtpTOVAObjectRef(objectID, std::wstring()));
    if (found != fCache.userTypeCache().end() && found->first.fObjectID == objectID)
        return found->second;
    // Without a type to fall back on, as the cache does, the ID answers.
    return objectID;
}

void dtpObjectRetrievalService::addUserTypeToCache(const dtpObjectDetail& detail)
{
    fCache.addUserTypeToCache(detail);
}

// The :: picks the free function; the plain name would find this method again and recurse.
void dtpObjectRetrievalService::executeRestAPIGet(const std::string& path, std::size_t sizeHint,
                                                  std::vector<char>& body)
{
    ::executeRestAPIGet(path, sizeHint, body);
}

void dtpObjectRetrievalService::prefetchData(const std::vector<dtpObjectDetailRequest>& requests, bool format)
{
    fCache.prefetchData(requests, format);
}

void dtpObjectRetrievalService::clearCaches(bool spareUserTypes)
{
    fCache.clearCaches(spareUserTypes);
}

std::vector<dtpAssetDetail> dtpObjectRetrievalService::getAssetDetail(const dtpContextID& context,
                                                                      const dtpWorkspaceID& workspace,
                                                                      const dtpTOVAObjectRef& object,
                                                                      const dtpAttribID& referenceType,
                                                                      const dtpTOVAObjectRef& assetRef,
                                                                      const std::wstring& assetVersion)
{
    return fCache.getAssetDetail(context, workspace, object, referenceType, assetRef, assetVersion);
}

std::vector<dtpObjectDetail> dtpObjectRetrievalService::getRefObjects(const dtpContextID& context,
                                                                      const dtpWorkspaceID& workspace,
                                                                      const dtpTOVAObjectRef& object,
                                                                      const std::wstring& versionID,
                                                                      const dtpAttribID::SourceRefID& source,
                                                                      const std::wstring& planID)
{
    return fCache.getRefObjects(context, workspace, object, versionID, source, planID);
}

bool dtpObjectRetrievalService::lastReadFailed() const
{
    // The status is the cache's own. Reads that this class sends straight to fOperations do not
    // pass through the cache, so their outcome is to be told from their results.
    return fCache.lastReadFailed();
}

dtpAttributeGroupValue dtpObjectRetrievalService::getAttributeGroupValue(const dtpContextID& context,
                                                                         const dtpWorkspaceID& workspace,
                                                                         const dtpTOVAObjectRef& object,
                                                                         const dtpAttribID& groupID,
                                                                         const std::wstring& versionID)
{
    return fCache.getAttributeGroupValue(context, workspace, object, groupID, versionID);
}

std::wstring dtpObjectRetrievalService::exportAsset(const dtpTOVAObjectRef& object, const dtpContextID& context,
                                                const dtpWorkspaceID& workspace)
{
    // Asks the cache and not fOperations, though both have an exportAsset, so that an export
    // already held can be used again.
    return fCache.exportAsset(object, context, workspace);
}

std::vector<char> dtpObjectRetrievalService::downloadFile(const std::string& processID)
{
    return dtpExportProcess::downloadFile(processID);
}

dtpObjectDetail dtpObjectRetrievalService::getSingleObjectDetailWithAssets(const dtpObjectDetailRequest& request,
                                                                           const std::vector<dtpAssetDetail>& held,
                                                                           bool defaultTemplate)
{
    // The last argument ends up as the format flag for this one read, in the same place as the
    // mode of getSingleObjectDetail.
    return fOperations.getSingleObjectDetailWithAssets(request, held, defaultTemplate);
}

std::vector<dtpObjectDetail> dtpObjectRetrievalService::getObjectDetails(
    const std::vector<dtpObjectDetailRequest>& requests)
{
    // Leaves the format flag as it is and sends no held assets. The answers are not matched to the
    // requests, so a caller compares object references and does not count positions.
    return fOperations.getObjectDetails(requests);
}

std::int32_t dtpObjectRetrievalService::getAssetPathMode()
{
    return fOperations.getAssetPathMode();
}

void dtpObjectRetrievalService::addTemporaryAttrGroupValues(TemporaryAssets& record, const dtpContextID& context,
                                                            const dtpWorkspaceID& workspace,
                                                            const dtpTOVAObjectRef& object,
                                                            const std::vector<dtpAssetDetail>& assets)
{
    // The record filled here has to be kept by the caller and given to
    // removeTemporaryAttrGroupValues when the operation ends, since it alone says which entries
    // were added.
    fCache.addTemporaryAttrGroupValues(record, context, workspace, object, assets);
}

void dtpObjectRetrievalService::removeTemporaryAttrGroupValues(TemporaryAssets& record)
{
    fCache.removeTemporaryAttrGroupValues(record);
}

std::vector<dtpPagePlanState> dtpObjectRetrievalService::getPagePlanState(const dtpTOVAObjectRef& section,
                                                                          const std::wstring& documentID,
                                                                          const std::vector<dtpPagePlanState>& states)
{
    return fOperations.getPagePlanState(section, documentID, states);
}

std::vector<dtpPagePlanState> dtpObjectRetrievalService::checkPlansForPublication(
    const dtpTOVAObjectRef& publication, const std::vector<std::wstring>& planIDs)
{
    return fOperations.checkPlansForPublication(publication, planIDs);
}

bool dtpObjectRetrievalService::getTableValue(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                              const dtpTOVAObjectRef& object, const dtpAttribID& tableType,
                                              const std::wstring& versionID, const std::wstring& planID,
                                              dtpTable& table)
{
    table = fCache.getTableValue(context, workspace, object, tableType, versionID, planID);
    // The status is asked directly after the read, because another read through the cache in
    // between would replace it.
    return !fCache.lastReadFailed();
}
