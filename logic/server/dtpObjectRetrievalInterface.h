// The process-wide object retrieval service: object details, attribute values,
// paths and REST calls of the server, read through its caches. The service
// installs itself; until then (and in tests that install a fake) the neutral
// default answers as if no server were connected.
#pragma once

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/data/dtpAssetDetail.h"
#include "logic/data/dtpAttribID.h"
#include "logic/core/dtpInstallable.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/server/dtpObjectCacheKey.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/server/dtpObjectRetrievalRecords.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace dtpMount {
class Request;
class Response;
}  // namespace dtpMount
namespace dtpTableMount {
class Request;
class Response;
}  // namespace dtpTableMount
class dtpTable;

class dtpObjectRetrievalInterface : public dtpInstallable<dtpObjectRetrievalInterface> {
public:
    virtual ~dtpObjectRetrievalInterface() = default;

    // The one detail fetched for the request with that retrieval mode in
    // force; an empty detail when none comes back.
    virtual dtpObjectDetail getSingleObjectDetail(const dtpObjectDetailRequest& /*request*/,
                                                  std::int32_t /*mode*/) {
        return dtpObjectDetail();
    }
    // Paths from the root down to the object, each ordered root first.
    virtual std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpObjectDetailRequest& /*request*/) {
        return {};
    }
    virtual dtpAttributeValue getAttributeValue(const dtpContextID& /*context*/, const dtpWorkspaceID& /*workspace*/,
                                                const dtpTOVAObjectRef& /*object*/, const dtpAttribID& /*attribute*/,
                                                const std::wstring& /*versionID*/,
                                                const std::wstring& /*secondText*/) {
        return dtpAttributeValue();
    }
    virtual bool hasPrefetchedObjectUserType(const std::wstring& /*objectID*/) { return false; }
    // The remembered user type, or the object ID itself when none is remembered.
    virtual std::wstring getPrefetchedObjectUserType(const std::wstring& objectID) { return objectID; }
    virtual void addUserTypeToCache(const dtpObjectDetail& /*detail*/) {}
    // GET of a server path with the user's authorization; appends the reply
    // body. Nothing is sent without a complete connection or for an empty path.
    virtual void executeRestAPIGet(const std::string& /*path*/, std::size_t /*sizeHint*/,
                                   std::vector<char>& /*body*/) {}

    // What the update comparison reads: the batched prefetch that fills the
    // caches (mode in force while it runs), the cached lookups, and emptying
    // the caches (keepIDMap spares the one ID map the service may keep).
    virtual void prefetchData(const std::vector<dtpObjectDetailRequest>& /*requests*/, bool /*mode*/) {}
    virtual void clearCaches(bool /*keepIDMap*/) {}
    virtual std::vector<dtpAssetDetail> getAssetDetail(const dtpContextID& /*context*/,
                                                       const dtpWorkspaceID& /*workspace*/,
                                                       const dtpTOVAObjectRef& /*object*/,
                                                       const dtpAttribID& /*referenceType*/,
                                                       const dtpTOVAObjectRef& /*assetRef*/,
                                                       const std::wstring& /*assetVersion*/) {
        return {};
    }
    virtual std::vector<dtpObjectDetail> getRefObjects(const dtpContextID& /*context*/,
                                                       const dtpWorkspaceID& /*workspace*/,
                                                       const dtpTOVAObjectRef& /*object*/,
                                                       const std::wstring& /*versionID*/,
                                                       const dtpAttribID::SourceRefID& /*source*/,
                                                       const std::wstring& /*plannedPageID*/) {
        return {};
    }
    // Whether the last read failed (no server, a failed call or a bad
    // status), which an empty answer alone cannot tell. Without a status of
    // its own a service's answers stand.
    virtual bool lastReadFailed() const { return false; }
    virtual dtpAttributeGroupValue getAttributeGroupValue(const dtpContextID& /*context*/,
                                                          const dtpWorkspaceID& /*workspace*/,
                                                          const dtpTOVAObjectRef& /*object*/,
                                                          const dtpAttribID& /*groupID*/,
                                                          const std::wstring& /*versionID*/) {
        return dtpAttributeGroupValue();
    }
    // The object's export by the server, cached per object; empty when it fails.
    virtual std::wstring exportAsset(const dtpTOVAObjectRef& /*object*/, const dtpContextID& /*context*/,
                                     const dtpWorkspaceID& /*workspace*/) {
        return std::wstring();
    }

    // One server call for all requests; the answers in the server's order.
    virtual std::vector<dtpObjectDetail> getObjectDetails(const std::vector<dtpObjectDetailRequest>& /*requests*/) {
        return {};
    }
    // The asset form to ask for: 4 when an asset base path is set, else 3.
    virtual std::int32_t getAssetPathMode() { return 3; }
    // Asset details put into the caches for the length of one operation; the
    // record names what was added, so that removing takes back only that.
    using TemporaryAssets = std::map<dtpObjectCacheKey, std::vector<dtpAssetDetail>>;
    virtual void addTemporaryAttrGroupValues(TemporaryAssets& record, const dtpContextID& /*context*/,
                                             const dtpWorkspaceID& /*workspace*/,
                                             const dtpTOVAObjectRef& /*object*/,
                                             const std::vector<dtpAssetDetail>& /*assets*/) {
        record.clear();
    }
    virtual void removeTemporaryAttrGroupValues(TemporaryAssets& record) { record.clear(); }

    // The reads of the document cache and of the document's plan questions.
    // The held asset details tell the server which documents the client
    // already has: an asset detail without content means the held one is current.
    virtual dtpObjectDetail getSingleObjectDetailWithAssets(const dtpObjectDetailRequest& request,
                                                            const std::vector<dtpAssetDetail>& /*held*/,
                                                            bool /*defaultTemplate*/) {
        dtpObjectDetail failed;
        failed.fStatus = L"No server";
        failed.fObjectRef = request.fObject;
        return failed;
    }
    // False, and the response untouched, without a server.
    virtual bool getMountSettings(const dtpMount::Request& /*request*/, const std::vector<dtpAssetDetail>& /*held*/,
                                  bool /*skipDownload*/, dtpMount::Response& /*response*/) {
        return false;
    }
    virtual std::vector<dtpPagePlanState> getPagePlanState(const dtpTOVAObjectRef& /*section*/,
                                                           const std::wstring& /*documentID*/,
                                                           const std::vector<dtpPagePlanState>& /*states*/) {
        return {};
    }
    virtual std::vector<dtpPagePlanState> checkPlansForPublication(const dtpTOVAObjectRef& /*publication*/,
                                                                   const std::vector<std::wstring>& /*planIDs*/) {
        return {};
    }
    // The table value of the object's table attribute, from the cache or the
    // server; false, and the table untouched, when it cannot be read.
    virtual bool getTableValue(const dtpContextID& /*context*/, const dtpWorkspaceID& /*workspace*/,
                               const dtpTOVAObjectRef& /*object*/, const dtpAttribID& /*tableType*/,
                               const std::wstring& /*versionID*/, const std::wstring& /*planID*/,
                               dtpTable& /*table*/) {
        return false;
    }
    // The next step of a table being paginated by the server's plug-in;
    // false, and the response untouched, when no service answers here.
    virtual bool tableMounted(const dtpObjectDetailRequest& /*request*/, const dtpTableMount::Request& /*mount*/,
                              dtpTableMount::Response& /*response*/) {
        return false;
    }

    // Whether a prefetch empties the caches first; answers the setting before.
    virtual bool setClearCachesOnPrefetch(bool /*clear*/) { return true; }

    // Searches and the server's node filters; nothing without the service.
    virtual std::vector<dtpObjectDetail> search(const dtpSearchParameters& /*params*/) { return {}; }
    virtual std::vector<dtpTypeAheadMatch> typeAheadSearch(const dtpTypeAheadParams& /*params*/) { return {}; }
    virtual std::vector<std::wstring> getNodeFilters() { return {}; }
    // The installed service, else the neutral default, whose reads all fail.
    static dtpObjectRetrievalInterface& instance() {
        struct Neutral : dtpObjectRetrievalInterface {
            bool lastReadFailed() const override { return true; }
            // An empty detail reads "OK": without a server it must not.
            dtpObjectDetail getSingleObjectDetail(const dtpObjectDetailRequest& request, std::int32_t) override {
                dtpObjectDetail failed;
                failed.fStatus = L"No server";
                failed.fObjectRef = request.fObject;
                return failed;
            }
        };
        static Neutral neutral;
        dtpObjectRetrievalInterface* service = installed();
        return service ? *service : neutral;
    }
};
