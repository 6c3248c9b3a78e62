// A fake retrieval service for the asset frame's reads, and a fixture with a
// started log, a fakes kit document and the recording asset helpers.
#pragma once

#include "logic/data/dtpAssetDetail.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/model/dtpPageItemAsset.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "tests/log/LogTestSupport.h"
#include "tests/support/model/FakeAssetHelpers.h"

#include <map>
#include <string>
#include <vector>

// Answers asset reads from its own list, or from what was put in for the
// length of an operation, and records what it was asked.
class AssetRetrieval : public dtpObjectRetrievalInterface {
public:
    // fObject and fReference have the same type and getAssetDetail fills this struct by position,
    // so a change of the field order here would still compile and mix up the two.
    struct Read {
        dtpContextID fContext;
        dtpWorkspaceID fWorkspace;
        dtpTOVAObjectRef fObject;
        dtpAttribID fAttribute;
        dtpTOVAObjectRef fReference;
        std::wstring fVersion;
    };

    // install hands back the service it replaces, and the destructor installs that one again.
    // Nested instances must therefore end in the reverse order of their construction.
    AssetRetrieval() : fPrevious(install(this)) {}
    ~AssetRetrieval() override { install(fPrevious); }

    std::vector<dtpAssetDetail> getAssetDetail(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                               const dtpTOVAObjectRef& object, const dtpAttribID& attribute,
                                               const dtpTOVAObjectRef& reference,
                                               const std::wstring& version) override {
        // Recorded before the lookup, so reads answered from fTemporary appear in fReads as well.
        fReads.push_back({context, workspace, object, attribute, reference, version});
        // Only the object and the attribute ID are compared. Keys that differ just in context or
        // workspace are not told apart, and the first match in iteration order answers.
        for (const auto& [key, assets] : fTemporary)
            if (key.objectRef == object && key.attribID.fID == attribute.fID)
                return assets;
        return fAnswer;
    }
    // Independent of the answer: with fFails set, getAssetDetail still returns its list.
    bool lastReadFailed() const override { return fFails; }
    std::vector<dtpObjectDetail> getRefObjects(const dtpContextID&, const dtpWorkspaceID&, const dtpTOVAObjectRef&,
                                               const std::wstring&, const dtpAttribID::SourceRefID&,
                                               const std::wstring&) override {
        ++fRefReads;
        return {};
    }
    std::vector<dtpObjectDetail> getObjectDetails(const std::vector<dtpObjectDetailRequest>& requests) override {
        // One element per call, so the outer size counts calls and the inner sizes count requests.
        fDetailCalls.push_back(requests);
        return fDetails;
    }
    std::int32_t getAssetPathMode() override { return 4; }
    void addTemporaryAttrGroupValues(TemporaryAssets& record, const dtpContextID& context,
                                     const dtpWorkspaceID& workspace, const dtpTOVAObjectRef& object,
                                     const std::vector<dtpAssetDetail>& assets) override {
        // Emptied first, so the record names only the keys of this call. Remove a record before
        // using it again, or its earlier keys stay in fTemporary.
        record.clear();
        for (const dtpAssetDetail& asset : assets) {
            // The attribute of the key is the asset's own reference type. Two assets of type A and
            // one of type B give two keys, holding two assets and one.
            const dtpObjectCacheKey key(context, workspace, object, asset.fReferenceType, L"", L"");
            record[key].push_back(asset);
            fTemporary[key].push_back(asset);
        }
        // Counts calls and not assets, so an empty list counts too.
        ++fTemporaryAdds;
    }
    void removeTemporaryAttrGroupValues(TemporaryAssets& record) override {
        for (const auto& [key, assets] : record)
            fTemporary.erase(key);
        // With the record empty, a second removal does nothing.
        record.clear();
    }

    std::vector<dtpAssetDetail> fAnswer;
    bool fFails = false;
    std::vector<dtpObjectDetail> fDetails;
    std::vector<Read> fReads;
    std::vector<std::vector<dtpObjectDetailRequest>> fDetailCalls;
    TemporaryAssets fTemporary;
    int fTemporaryAdds = 0;
    int fRefReads = 0;

private:
    dtpObjectRetrievalInterface* fPrevious;
};

// An empty name is derived from the ID: A1 gives the name A1.png and the path assets/A1.png.
inline dtpAssetDetail asset(const std::wstring& id, const std::wstring& referenceType,
                            const std::wstring& name = L"") {
    dtpAssetDetail detail;
    detail.fRefObject = dtpTOVAObjectRef(id, L"Asset");
    detail.fReferenceType = dtpAttribID(referenceType);
    detail.fName = name.empty() ? id + L".png" : name;
    detail.fRelativePath = L"assets/" + detail.fName;
    return detail;
}

// Order and duplicates are kept, so a comparison also checks the sequence of the assets.
inline std::vector<std::wstring> idsOf(const std::vector<dtpAssetDetail>& assets) {
    std::vector<std::wstring> ids;
    for (const dtpAssetDetail& detail : assets)
        ids.push_back(detail.fRefObject.fObjectID);
    return ids;
}

class AssetTest : public LogTest {
protected:
    void SetUp() override {
        LogTest::SetUp();
        std::string rules;
        // Debug level for these categories lets logged() find their messages in the main log.
        for (const char* category : {"logic/model/dtpPageItemAsset.cpp", "logic/model/dtpPageItemAssetTemplates.cpp",
                                      "getMountedLayerVersionData", "convertToTemplate"})
            rules += std::string("\t<dtpLogRule category=\"") + category + "\" level=\"debug\" target=\"main\" />\n";
        startWith("skipHeader=\"1\"", rules);
        // The counts live in one shared instance and would otherwise carry over from an earlier
        // test.
        dtpUpdateCounts::instance().reset();
    }
    // Counts lines and not occurrences: a line that has the text twice adds 1.
    int logged(const std::string& text) const {
        int count = 0;
        for (const std::string& line : lines(outLog()))
            count += line.find(text) != std::string::npos;
        return count;
    }
    // A graphic frame showing an attribute of an object in a context.
    fakes::FakeFrame& frame(const std::wstring& attribute, const dtpTOVAObjectRef& object) {
        fakes::FakeFrame& added = model.add(fakes::Kind::kGraphic);
        added.fBounds = dtpBounds(10, 20, 110, 220);
        added.fData.fAttribID = dtpAttribID(attribute);
        added.fData.fObject = object;
        added.fData.setContextID(dtpContextID(L"CTX-EN"));
        added.fData.setWorkspaceID(dtpWorkspaceID(L"WS-MAIN"));
        return added;
    }
    int assetUpdates() const { return *dtpUpdateCounts::instance().counter(dtpUpdateCounts::kAsset); }

    // The order of these members matters: model refers into kit and frames is built on model.
    // retrieval comes last, so it is uninstalled before the others are destroyed.
    fakes::FakeDocumentKit kit;
    fakes::FakeDocumentModel& model = kit.fModel;
    fakes::AssetFrames frames{model};
    AssetRetrieval retrieval;
};
