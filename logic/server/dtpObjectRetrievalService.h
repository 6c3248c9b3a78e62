// The object retrieval service of a running plug-in: the reads over
// ObjectRetrievalWS, the caches and lookups in front of them, and the REST
// calls, behind the process-wide retrieval interface.
#pragma once

#include "logic/server/dtpObjectRetrievalCache.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/server/dtpObjectRetrievalOperations.h"

// Holds the operations and the cache by value, so both live exactly as long as the service. The
// bodies given in the class show the split: the searches and the node filters go straight to
// fOperations, while the prefetch switch goes to fCache. process, downloadFile,
// installMountSettingsReader and the two accessors are not overrides, so a caller needs this
// concrete type to reach them.
class dtpObjectRetrievalService : public dtpObjectRetrievalInterface {
public:
    dtpObjectRetrievalService();
    // The override compiles because the interface's destructor is virtual, so deleting a service
    // through an interface pointer also destroys the two members.
    ~dtpObjectRetrievalService() override;

    // The process's service, made and installed on first use.
    static dtpObjectRetrievalService& process();

    dtpObjectDetail getSingleObjectDetail(const dtpObjectDetailRequest& request, std::int32_t mode) override;
    std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpObjectDetailRequest& request) override;
    dtpAttributeValue getAttributeValue(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                        const dtpTOVAObjectRef& object, const dtpAttribID& attribute,
                                        const std::wstring& versionID, const std::wstring& planID) override;
    // The getter below returns a plain string, with no separate value for a missing entry. This
    // bool is what separates an object that has no prefetched type from one whose type is an empty
    // string.
    bool hasPrefetchedObjectUserType(const std::wstring& objectID) override;
    std::wstring getPrefetchedObjectUserType(const std::wstring& objectID) override;
    void addUserTypeToCache(const dtpObjectDetail& detail) override;
    // The reply arrives in the caller's vector and nothing is returned, so the call itself gives
    // no success value to test.
    void executeRestAPIGet(const std::string& path, std::size_t sizeHint, std::vector<char>& body) override;
    void prefetchData(const std::vector<dtpObjectDetailRequest>& requests, bool format) override;
    void clearCaches(bool spareUserTypes) override;
    std::vector<dtpAssetDetail> getAssetDetail(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                               const dtpTOVAObjectRef& object, const dtpAttribID& referenceType,
                                               const dtpTOVAObjectRef& assetRef,
                                               const std::wstring& assetVersion) override;
    std::vector<dtpObjectDetail> getRefObjects(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                               const dtpTOVAObjectRef& object, const std::wstring& versionID,
                                               const dtpAttribID::SourceRefID& source,
                                               const std::wstring& planID) override;
    // Reads that return a list or a record carry no error code of their own, so an empty result
    // alone does not tell a failure from nothing found. Ask this right after the read in question,
    // before another read is made.
    bool lastReadFailed() const override;
    dtpAttributeGroupValue getAttributeGroupValue(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                  const dtpTOVAObjectRef& object, const dtpAttribID& groupID,
                                                  const std::wstring& versionID) override;
    std::wstring exportAsset(const dtpTOVAObjectRef& object, const dtpContextID& context,
                             const dtpWorkspaceID& workspace) override;
    std::vector<dtpObjectDetail> getObjectDetails(const std::vector<dtpObjectDetailRequest>& requests) override;
    std::int32_t getAssetPathMode() override;
    // The record is taken by non-const reference here and in removeTemporaryAttrGroupValues, so
    // the caller owns it and has to keep it from this call until the matching removal.
    void addTemporaryAttrGroupValues(TemporaryAssets& record, const dtpContextID& context,
                                     const dtpWorkspaceID& workspace, const dtpTOVAObjectRef& object,
                                     const std::vector<dtpAssetDetail>& assets) override;
    void removeTemporaryAttrGroupValues(TemporaryAssets& record) override;

    dtpObjectDetail getSingleObjectDetailWithAssets(const dtpObjectDetailRequest& request,
                                                    const std::vector<dtpAssetDetail>& held,
                                                    bool defaultTemplate) override;
    // Through the reader the place model installs; false without one or
    // when the read failed.
    bool getMountSettings(const dtpMount::Request& request, const std::vector<dtpAssetDetail>& held,
                          bool skipDownload, dtpMount::Response& response) override;
    // The mount settings read lives with the place model's records, above
    // this library: the place library installs it (none: no reader).
    using MountSettingsReader = bool (*)(dtpObjectRetrievalOperations& operations, const dtpMount::Request& request,
                                         const std::vector<dtpAssetDetail>& held, bool skipDownload,
                                         dtpMount::Response& response);
    // Being static, this needs no service object and can run before process() has made one. The
    // reader is a plain function pointer that cannot capture state, so what it works on comes
    // through its arguments, the operations first.
    static void installMountSettingsReader(MountSettingsReader reader);
    std::vector<dtpPagePlanState> getPagePlanState(const dtpTOVAObjectRef& section, const std::wstring& documentID,
                                                   const std::vector<dtpPagePlanState>& states) override;
    std::vector<dtpPagePlanState> checkPlansForPublication(const dtpTOVAObjectRef& publication,
                                                           const std::vector<std::wstring>& planIDs) override;
    // The table is an output argument and the bool is the result of the read, so look at the bool
    // before using the table.
    bool getTableValue(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpTOVAObjectRef& object,
                       const dtpAttribID& tableType, const std::wstring& versionID, const std::wstring& planID,
                       dtpTable& table) override;

    // The switch is kept by the cache, and the bool its setter gives back is passed on unchanged.
    bool setClearCachesOnPrefetch(bool clear) override { return fCache.setClearCachesOnPrefetch(clear); }
    // Goes past fCache: hits are neither looked up nor stored here, so a repeated search is handed
    // to the operations again.
    std::vector<dtpObjectDetail> search(const dtpSearchParameters& params) override
    {
        return fOperations.search(params);
    }
    std::vector<dtpTypeAheadMatch> typeAheadSearch(const dtpTypeAheadParams& params) override
    {
        return fOperations.typeAheadSearch(params);
    }
    std::vector<std::wstring> getNodeFilters() override { return fOperations.getNodeFilters(); }

    // The document of a background process (forwarded).
    std::vector<char> downloadFile(const std::string& processID);

    // Hands out the member itself, not a copy. Calls made through it go past the service's own
    // methods, and the reference must not outlive the service.
    dtpObjectRetrievalOperations& operations() { return fOperations; }
    dtpObjectRetrievalCache& cache() { return fCache; }

private:
    // Members are built in declaration order and destroyed in reverse, so the operations exist
    // before the cache and are still there while the cache is torn down. Keep this order when
    // adding members.
    dtpObjectRetrievalOperations fOperations;
    dtpObjectRetrievalCache fCache;
};
