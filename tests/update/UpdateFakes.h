// Fakes of the document model and the object retrieval service for the
// update pass: page items that place given records and compare them with a
// server held in memory.
#pragma once

#include "host/Database.h"
#include "host/Object.h"
#include "logic/data/dtpAssetDetail.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpLayerVersionTable.h"
#include "logic/data/dtpPlacedPosition.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/data/update/dtpQueryHolder.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/server/dtpObjectRetrievalInterface.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace updatetest {

inline const dtpContextID kCtx(L"ctx");
inline const dtpWorkspaceID kWs(L"ws");

class FakeHelper : public dtpPageItemHelper {
public:
    explicit FakeHelper(const dtpPageItemIDData& identity) : fIdentity(identity) {}
    std::int32_t getPageIndex() const override { return 0; }
    dtpPageItemIDData getPageItemIDData() const override { return fIdentity; }

private:
    dtpPageItemIDData fIdentity;
};

// What the fake server holds: attribute values and tables by attribute ID,
// assets, reference objects and attribute groups by object.
struct FakeServer {
    std::map<std::wstring, std::wstring> fValues;  // attribute ID text to value (Attr and Table)
    std::map<std::wstring, std::vector<dtpAssetDetail>> fAssets;          // object ID
    std::map<std::wstring, std::vector<dtpTOVAObjectRef>> fRefObjects;    // object ID + "/" + reference type
    std::map<std::wstring, std::vector<std::wstring>> fGroups;            // group ID to its attribute IDs
    // Text values are read from the installed retrieval service instead.
    bool fValuesFromService = false;
};

// One frame: its page item data, the records its tags place, its position.
struct FrameSpec {
    std::uint32_t fUID = 0;
    dtpTOVAPageItemDataHolder fData;
    std::function<void(dtpFrameUpdateDataManipulator&, dtpQueryHolder&)> fPlace;
    dtpPlacedPosition fPosition;
    bool fDeleted = false;  // gone after collection
};

class FakePageItem : public dtpPageItem {
public:
    FakePageItem(const FrameSpec& spec, const FakeServer& server, host::IDataBase* db)
        : dtpPageItem(std::make_unique<FakeHelper>(dtpPageItemIDData(host::UIDRef(db, host::UID(spec.fUID))))),
          fSpec(spec), fServer(server) {}

    dtpTOVAPageItemDataHolder getPageItemData() const override { return fSpec.fData; }
    dtpFrameUpdateData getUpdateData(dtpQueryHolder& queries, bool) override {
        dtpFrameUpdateDataManipulator collector(fSpec.fData.getContextID(), fSpec.fData.getVersionID());
        queries.addPageItemData(fSpec.fData, L"");
        queries.leave(fSpec.fData);
        if (fSpec.fPlace) fSpec.fPlace(collector, queries);
        return collector.takeData();
    }
    bool compareFrameUpdateDataWithDB(dtpFrameUpdateData&, dtpAttributeUpdateData& record, const dtpFrameUpdateKey& key,
                                      bool writeBack) override {
        if (record.updateType == dtpAttributeUpdateData::kCondRef) return writeBack;
        if (fServer.fValuesFromService) {
            record.dbValue = dtpObjectRetrievalInterface::instance()
                                 .getAttributeValue(key.context, key.workspace, key.object, record.attribID,
                                                    key.version, L"")
                                 .valuesToString(L", ");
            return record.dataValue == record.dbValue;
        }
        auto value = fServer.fValues.find(record.attribID.fID);
        if (value == fServer.fValues.end()) return false;
        record.dbValue = value->second;
        if (record.updateType == dtpAttributeUpdateData::kTable) {
            record.tableStructureMatch = true;
            if (record.dataValue != record.dbValue) record.attribChanges.insert(dtpAttribID(L"Cell1"));
        }
        return record.dataValue == record.dbValue;
    }
    dtpPlacedPosition getPlaceDataHolder() const override { return fSpec.fPosition; }

private:
    FrameSpec fSpec;
    const FakeServer& fServer;
};

// A document of frames, and the factory that makes their page items again
// by identity (nothing for a deleted frame).
class FakeDocument : public dtpDocument, public dtpPageItemFactory {
public:
    explicit FakeDocument(const FakeServer& server) : fServer(server), fPrevious(dtpPageItemFactory::install(this)) {}
    ~FakeDocument() override { dtpPageItemFactory::install(fPrevious); }

    std::vector<std::unique_ptr<dtpPageItem>> getPageItems() override {
        std::vector<std::unique_ptr<dtpPageItem>> items;
        for (const FrameSpec& spec : fFrames) items.push_back(std::make_unique<FakePageItem>(spec, fServer, &fDB));
        return items;
    }
    std::unique_ptr<dtpPageItem> create(const dtpPageItemIDData& identity, std::int32_t) override {
        for (const FrameSpec& spec : fFrames)
            if (!spec.fDeleted && identity.toString() == std::to_wstring(spec.fUID))
                return std::make_unique<FakePageItem>(spec, fServer, &fDB);
        return nullptr;
    }
    dtpPageItemIDData identity(std::uint32_t uid) { return dtpPageItemIDData(host::UIDRef(&fDB, host::UID(uid))); }

    // Layers.
    dtpLayerVersionMap getMountedLayerVersionData() override { return fLayers; }
    bool canCreateOnLayer(const std::wstring& layerName, bool) override { return fLocked.count(layerName) == 0; }
    bool layerAction(const dtpLayerVersionMap& layers, bool tryTable, std::int32_t mode, std::int32_t) override {
        fLayerActions.push_back({layers, tryTable, mode});
        for (const auto& [name, entry] : layers) {  // re-mounted as asked
            auto& mine = fLayers[name];
            mine.fVersionID = entry.fVersionID;
            mine.fContextID = entry.fContextID;
            mine.fWorkspaceID = entry.fWorkspaceID;
            if (entry.fClearContextOverride) mine.fContextOverride = false;
        }
        return true;
    }
    struct LayerAction {
        dtpLayerVersionMap fLayers;
        bool fTryTable;
        std::int32_t fMode;
    };

    std::vector<FrameSpec> fFrames;
    dtpLayerVersionMap fLayers;
    std::set<std::wstring> fLocked;
    std::vector<LayerAction> fLayerActions;

private:
    const FakeServer& fServer;
    dtpPageItemFactory* fPrevious;
    host::IDataBase fDB{"document"};
};

// The object retrieval service over the fake server, recording how it is used.
class FakeRetrieval : public dtpObjectRetrievalInterface {
public:
    explicit FakeRetrieval(const FakeServer& server) : fServer(server), fPrevious(install(this)) {}
    ~FakeRetrieval() override { install(fPrevious); }

    void prefetchData(const std::vector<dtpObjectDetailRequest>& requests, bool mode) override {
        fPrefetches.push_back({requests.size(), mode});
    }
    void clearCaches(bool keep) override { fClears.push_back(keep); }
    std::vector<dtpAssetDetail> getAssetDetail(const dtpContextID&, const dtpWorkspaceID&,
                                               const dtpTOVAObjectRef& object, const dtpAttribID&,
                                               const dtpTOVAObjectRef& hint, const std::wstring&) override {
        fAssetHints.push_back(hint);
        auto found = fServer.fAssets.find(object.fObjectID);
        return found == fServer.fAssets.end() ? std::vector<dtpAssetDetail>() : found->second;
    }
    std::vector<dtpObjectDetail> getRefObjects(const dtpContextID&, const dtpWorkspaceID&,
                                               const dtpTOVAObjectRef& object, const std::wstring&,
                                               const dtpAttribID::SourceRefID& source,
                                               const std::wstring& plannedPage) override {
        fPlannedPages.push_back(plannedPage);
        std::vector<dtpObjectDetail> details;
        auto found = fServer.fRefObjects.find(object.fObjectID + L"/" + source.fID);
        if (found == fServer.fRefObjects.end()) return details;
        for (const dtpTOVAObjectRef& ref : found->second) {
            details.emplace_back();
            details.back().fObjectRef = ref;
        }
        return details;
    }
    dtpAttributeGroupValue getAttributeGroupValue(const dtpContextID&, const dtpWorkspaceID&, const dtpTOVAObjectRef&,
                                                  const dtpAttribID& group, const std::wstring&) override {
        dtpAttributeGroupValue value;
        value.fGroupID = group;
        auto found = fServer.fGroups.find(group.fID);
        if (found != fServer.fGroups.end())
            for (const std::wstring& id : found->second) value.fValues.emplace_back(dtpAttribID(id), L"x");
        return value;
    }

    std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpObjectDetailRequest& request) override {
        fPathRequests.push_back(request);
        auto found = fPaths.find(request.fObject.fObjectID);
        if (found == fPaths.end()) return {};
        return {found->second};
    }

    std::map<std::wstring, std::vector<dtpObjectDetail>> fPaths;  // object ID to its path
    std::vector<dtpObjectDetailRequest> fPathRequests;

    struct Prefetch {
        std::size_t fRequests;
        bool fMode;
    };
    std::vector<Prefetch> fPrefetches;
    std::vector<bool> fClears;
    std::vector<dtpTOVAObjectRef> fAssetHints;
    std::vector<std::wstring> fPlannedPages;

private:
    const FakeServer& fServer;
    dtpObjectRetrievalInterface* fPrevious;
};

inline dtpTOVAPageItemDataHolder frameData(const dtpTOVAObjectRef& object, const std::wstring& version = L"") {
    dtpTOVAPageItemDataHolder data;
    data.fObject = object;
    data.setContextID(kCtx);
    data.setWorkspaceID(kWs);
    data.fMountVersion = version;
    return data;
}

inline dtpAssetDetail assetDetail(const std::wstring& referenceType, const std::wstring& id,
                                  const std::wstring& version) {
    dtpAssetDetail detail;
    detail.fReferenceType = dtpAttribID(referenceType);
    detail.fRefObject = dtpTOVAObjectRef(id, L"Asset");
    detail.fRefObjectVersion = version;
    return detail;
}

}  // namespace updatetest
