// The caches of the object retrieval service, the lookups answered from them
// and the prefetch that fills them. The server side (object reads, export
// processes, the format flag) is reached through the Source seam, which the
// service implements and tests may replace.
#pragma once

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/data/dtpAssetDetail.h"
#include "logic/data/dtpAttribID.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTable.h"
#include "logic/server/dtpObjectCacheKey.h"
#include "logic/server/dtpObjectCacheKeyStore.h"
#include "logic/server/dtpObjectDetailRequest.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class dtpObjectDetailSelector;

class dtpObjectRetrievalCache {
public:
    // What the caches need of the server.
    class Source {
    public:
        virtual ~Source();
        // One call for the whole list; answers in the server's order.
        virtual std::vector<dtpObjectDetail> getObjectDetail(const std::vector<dtpObjectDetailRequest>& requests,
                                                             const std::vector<dtpAssetDetail>& assetDetails) = 0;
        // The same for requests held elsewhere; by default through copies of them.
        virtual std::vector<dtpObjectDetail> getObjectDetailOf(const std::vector<const dtpObjectDetailRequest*>& requests,
                                                               const std::vector<dtpAssetDetail>& assetDetails);
        // One object read with the format flag set for its call; a failed read
        // answers a status other than "OK".
        virtual dtpObjectDetail getSingleObjectDetail(const dtpObjectDetailRequest& request, bool format) = 0;
        virtual bool getFormatFlag() const = 0;
        virtual void setFormatFlag(bool format) = 0;
        // 4 when an asset base path is set, else 3.
        virtual int getAssetPathMode() = 0;
        // The export of an object by a background process on the server;
        // empty when it does not finish.
        virtual std::wstring exportAsset(const dtpTOVAObjectRef& object, const dtpContextID& context,
                                         const dtpWorkspaceID& workspace) = 0;
    };

    using AssetList = std::vector<dtpAssetDetail>;
    using RefObjectMap = dtpObjectDetail::RefObjectMap;
    using RefObjectList = std::vector<dtpObjectDetail>;
    // The asset details that addTemporaryAttrGroupValues put into the cache.
    using TemporaryAssets = std::map<dtpObjectCacheKey, AssetList>;
    template <class Value>
    using KeyedCache = dtpObjectKeyedCache<Value>;

    explicit dtpObjectRetrievalCache(Source& source);
    ~dtpObjectRetrievalCache();
    dtpObjectRetrievalCache(const dtpObjectRetrievalCache&) = delete;
    dtpObjectRetrievalCache& operator=(const dtpObjectRetrievalCache&) = delete;

    // Filling.
    void addToCache(const dtpObjectDetail& detail, const dtpObjectDetailRequest& request);
    void addFilledDetailsToCache(const dtpObjectDetail& detail, const std::wstring& versionObjectID,
                                 const std::wstring& planID, const dtpObjectDetailSelector* selector);
    void addToAttrCache(const dtpObjectCacheKey& key, const dtpAttributeValue& value);
    void addToAttrCache(const dtpObjectCacheKey& key, dtpAttributeValue&& value);
    void addToAttrGroupCache(const dtpObjectCacheKey& key, const dtpAttributeGroupValue& group);
    bool addToAssetCacheIfMissing(const dtpObjectCacheKey& key, const dtpAssetDetail& asset);
    bool removeFromAssetCache(const dtpObjectCacheKey& key, const dtpAssetDetail& asset);
    void addUnrequestedDetailToCache(const dtpObjectDetail& detail, const std::wstring& planID);
    void clearCaches(bool spareUserTypes);

    // Prefetch: batches of requests, one server call each, answers filed.
    void prefetchData(const std::vector<dtpObjectDetailRequest>& requests, bool format);
    bool setClearCachesOnPrefetch(bool clear);

    // Lookups: cache first, one server call on a miss (not filed).
    const dtpAttributeValue& getAttributeValue(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                               const dtpTOVAObjectRef& object, const dtpAttribID& attribute,
                                               const std::wstring& versionObjectID, const std::wstring& planID);
    const dtpAttributeGroupValue& getAttributeGroupValue(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                         const dtpTOVAObjectRef& object, const dtpAttribID& group,
                                                         const std::wstring& versionObjectID);
    const dtpTable& getTableValue(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                  const dtpTOVAObjectRef& object, const dtpAttribID& tableType,
                                  const std::wstring& versionObjectID, const std::wstring& planID);
    const AssetList& getAssetDetail(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                    const dtpTOVAObjectRef& object, const dtpAttribID& referenceType,
                                    const dtpTOVAObjectRef& refObject, const std::wstring& refObjectVersion);
    const RefObjectList& getRefObjects(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                       const dtpTOVAObjectRef& object, const std::wstring& versionObjectID,
                                       const dtpAttribID::SourceRefID& source, const std::wstring& planID);
    const RefObjectList& getRefObjectsByTypeName(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                 const dtpTOVAObjectRef& object, const std::wstring& versionObjectID,
                                                 const std::wstring& name, const std::wstring& planID);

    // Whether the last of the five reads above failed at the server. For the
    // asset read the server's answer that the object is gone is no failure:
    // the object has no assets.
    bool lastReadFailed() const { return fLastReadFailed; }

    void addUserTypeToCache(const dtpObjectDetail& detail);
    const std::wstring& getPrefetchedObjectUserType(const dtpTOVAObjectRef& object);
    bool hasPrefetchedObjectUserType(const dtpTOVAObjectRef& object) const;
    std::wstring exportAsset(const dtpTOVAObjectRef& object, const dtpContextID& context,
                             const dtpWorkspaceID& workspace);

    void addTemporaryAttrGroupValues(TemporaryAssets& record, const dtpContextID& context,
                                     const dtpWorkspaceID& workspace, const dtpTOVAObjectRef& object,
                                     const AssetList& assets);
    void removeTemporaryAttrGroupValues(TemporaryAssets& record);

    // Equality of two values as the merge rules judge it.
    static bool attributeValuesEqual(const dtpAttributeValue& a, const dtpAttributeValue& b);
    // Asset details by reference type, object, name and relative path.
    static int compareAssetDetails(const dtpAssetDetail& a, const dtpAssetDetail& b);

    // The caches, read by tests and diagnostics.
    const KeyedCache<dtpAttributeValue>& attrCache() const { return fAttrCache; }
    const KeyedCache<AssetList>& assetCache() const { return fAssetCache; }
    const KeyedCache<RefObjectMap>& refObjectCache() const { return fRefObjectCache; }
    const KeyedCache<dtpTable>& tableCache() const { return fTableCache; }
    const KeyedCache<dtpAttributeGroupValue>& attrGroupCache() const { return fAttrGroupCache; }
    const std::map<dtpTOVAObjectRef, std::wstring>& userTypeCache() const { return fUserTypeCache; }
    const std::map<dtpTOVAObjectRef, std::wstring>& exportCache() const { return fExportCache; }

private:
    // An answer's referenced objects, when the caller gives them up
    // (`giveUp` is the detail's own list), are moved into the cache, not copied.
    void addToCache(const dtpObjectDetail& detail, const dtpObjectDetailRequest& request, RefObjectMap* giveUp);
    void addFilledDetails(const dtpObjectDetail& detail, const std::wstring& versionObjectID,
                          const std::wstring& planID, const dtpObjectDetailSelector* selector, int depth,
                          RefObjectMap* giveUp = nullptr);
    // The fill works on views: the caches copy a key's parts only when they
    // first meet them.
    void addToAttrCache(const dtpObjectCacheKeyView& key, const dtpAttributeValue& value);
    // A value made for the cache alone moves into a new entry.
    void addToAttrCache(const dtpObjectCacheKeyView& key, dtpAttributeValue&& value);
    void addToAttrGroupCache(const dtpObjectCacheKeyView& key, const dtpAttributeGroupValue& group);
    bool addToAssetCacheIfMissing(const dtpObjectCacheKeyView& key, const dtpAssetDetail& asset);
    bool addToAssetCacheIfMissing(const dtpObjectCacheKeyView& key, dtpAssetDetail&& asset);
    template <class Value>
    void fileAttrValue(const dtpObjectCacheKeyView& key, Value&& value);
    template <class Asset>
    bool fileAssetIfMissing(const dtpObjectCacheKeyView& key, Asset&& asset);
    void fillPseudoAttrValues(const dtpObjectCacheKeyView& key, const dtpObjectDetail& detail);
    void fillAttrCache(const dtpObjectCacheKeyView& key, const std::vector<dtpAttributeValue>& values,
                       const dtpObjectDetailSelector* selector);
    void fillAssetCache(const dtpObjectCacheKeyView& key, const AssetList& assets,
                        const dtpObjectDetailSelector* selector);
    void fillReferencedAssets(const dtpObjectCacheKeyView& key, const AssetList& assets);
    void fillTableCache(const dtpObjectCacheKeyView& key, const std::vector<dtpTable>& tables,
                        const dtpObjectDetailSelector* selector);
    void fillAttrGroupCache(const dtpObjectCacheKeyView& key, const std::vector<dtpAttributeGroupValue>& groups);
    std::vector<dtpObjectDetail> askForBatch(const std::vector<const dtpObjectDetailRequest*>& batch);
    void fileBatch(const std::vector<const dtpObjectDetailRequest*>& batch, std::vector<dtpObjectDetail>& results);
    // One answer of a one-request read: null unless exactly one "OK" detail came.
    bool fetchOne(const dtpObjectDetailRequest& request, dtpObjectDetail& answer);
    dtpAttributeValue collectRefAttributeValue(const RefObjectList& objects, const dtpAttribID& attribute) const;

    friend class FillScope;

    Source& fSource;
    // Whether merges are traced, asked of the log once per fill.
    int fFillDepth = 0;
    bool fTraceFill = false;
    const dtpAttribID fPseudoObjectName;
    const dtpAttribID fPseudoObjectID;
    bool fClearCachesOnPrefetch = true;

    // Shared by the five keyed caches; emptied only with all of them.
    dtpCacheKeyPool fKeyPool;
    KeyedCache<dtpAttributeValue> fAttrCache;
    KeyedCache<AssetList> fAssetCache;
    KeyedCache<RefObjectMap> fRefObjectCache;
    KeyedCache<dtpTable> fTableCache;
    KeyedCache<dtpAttributeGroupValue> fAttrGroupCache;
    std::map<dtpTOVAObjectRef, std::wstring> fUserTypeCache;
    std::map<dtpTOVAObjectRef, std::wstring> fExportCache;

    // Results of misses, overwritten by the next miss of the same lookup.
    dtpAttributeValue fAttributeResult;
    bool fAttributeResultHeld = false;
    dtpAttributeGroupValue fAttributeGroupResult;
    dtpTable fTableResult;
    AssetList fAssetResult;
    RefObjectList fRefObjectsResult;
    std::wstring fUserTypeResult;
    bool fLastReadFailed = false;
    // Objects (context, workspace, object) of batches whose server call
    // failed: their empty entries record no answer, which the asset lookup
    // tells from an object without assets.
    std::set<dtpObjectCacheKey> fUnansweredObjects;
};
