// The update pass over the model's fakes kit: frames that place given
// records and compare them with a server held in memory, and a fake object
// retrieval service.
#pragma once

#include "logic/data/dtpAssetDetail.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpLayerVersionTable.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/tags/dtpQueryHolder.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "tests/support/model/FakeModel.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace updatetest {

inline const dtpContextID kCtx(L"ctx");
inline const dtpWorkspaceID kWs(L"ws");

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

// One frame: its page item data, the records its tags place, its place record.
using FrameSpec = fakes::FakeFrame;

inline bool compareWithServer(const FakeServer& server, dtpAttributeUpdateData& record, const dtpFrameUpdateKey& key,
                              bool writeBack) {
    if (record.updateType == dtpAttributeUpdateData::kCondRef) return writeBack;
    if (server.fValuesFromService) {
        record.dbValue = dtpObjectRetrievalInterface::instance()
                             .getAttributeValue(key.context, key.workspace, key.object, record.attribID, key.version,
                                                L"")
                             .valuesToString(L", ");
        return record.dataValue == record.dbValue;
    }
    auto value = server.fValues.find(record.attribID.fID);
    if (value == server.fValues.end()) return false;
    record.dbValue = value->second;
    if (record.updateType == dtpAttributeUpdateData::kTable) {
        record.tableStructureMatch = true;
        if (record.dataValue != record.dbValue) record.attribChanges.insert(dtpAttribID(L"Cell1"));
    }
    return record.dataValue == record.dbValue;
}

struct FakeModelHolder {
    fakes::FakeDocumentModel fModel{"document"};
};

// A document of frames on the fakes kit, whose items compare their records
// with the fake server; its factory makes the items again by identity
// (nothing for a deleted frame).
class FakeDocument : private FakeModelHolder, public dtpDocument {
public:
    explicit FakeDocument(const FakeServer& server)
        : dtpDocument(std::make_unique<fakes::FakeDocumentHelper>(fModel)), fFactory(fModel) {
        fModel.fCompare = [&server](dtpAttributeUpdateData& record, const dtpFrameUpdateKey& key, bool writeBack) {
            return compareWithServer(server, record, key, writeBack);
        };
    }

    dtpPageItemIDData identity(std::uint32_t uid) { return fModel.identity(uid); }
    // One frame on the layer, so that the layer's mounted version is reported.
    void addLayerFrame(const std::wstring& layer) {
        for (const FrameSpec& frame : fModel.fFrames)
            if (frame.fLayer == layer) return;
        fModel.add(fakes::Kind::kGraphic, 0, layer);
    }

    fakes::FakeDocumentModel& model() { return fModel; }
    std::deque<FrameSpec>& fFrames = fModel.fFrames;
    dtpLayerVersionMap& fLayers = fModel.fMountedLayers;
    std::set<std::wstring>& fLocked = fModel.fLockedLayers;
    std::vector<fakes::LayerActionCall>& fLayerActions = fModel.fLayerActions;

private:
    fakes::FakeFactory fFactory;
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
