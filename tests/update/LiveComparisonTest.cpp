// The comparison through the real object retrieval service against the TOVA
// test server's catalogue.
#include "logic/server/dtpObjectRetrievalService.h"
#include "tests/server/ServerTestSupport.h"
#include "tests/update/UpdateFakes.h"

#include <gtest/gtest.h>

using namespace updatetest;

namespace {

// All frames, records and queries of these tests address this one object in this one context and
// workspace, so a record that survives the comparison can differ from the server in its content
// alone.
const dtpContextID kEnglish(L"CTX-EN");
const dtpWorkspaceID kMain(L"WS-MAIN");
const dtpTOVAObjectRef kDrill(L"P-DRILL", L"Product");
// Matched against the alerts on the platform: a reading pass must show none with this key, a
// write-back pass exactly one, however many composite records it meets.
const wchar_t* kCompositeKey = L"0xa7a00kTOVACompositeAttributeWriteBackNotSupported";

// Without an attribute this describes a text frame, whose records bring their own attributes. An
// asset frame passes its reference type here as the attribute.
dtpTOVAPageItemDataHolder drillFrame(const dtpAttribID& attribute = dtpAttribID()) {
    dtpTOVAPageItemDataHolder data;
    data.fObject = kDrill;
    data.setContextID(kEnglish);
    data.setWorkspaceID(kMain);
    data.fAttribID = attribute;
    return data;
}

// Puts the record and its query in together. The comparison reads the server's side from what the
// prefetch brought, and the prefetch is built from the queries, so a record without its query
// would cost an extra request and break the count of one. The range covers one position, which is
// why the callers step by two.
void placeText(dtpFrameUpdateDataManipulator& c, dtpQueryHolder& q, const dtpAttribID& attribute, std::int64_t start,
               const std::wstring& value) {
    c.addTextAttributeUpdate(kEnglish, kMain, kDrill, attribute, start, start + 1, value, L"", L"", L"");
    q.addAttrib(attribute, kEnglish, kMain, kDrill, L"", L"");
}

class LiveComparisonTest : public servertest::LiveServerTest {
protected:
    // The base set-up has to run before connect, which uses its HTTP server. The service that was
    // installed before is kept, so that TearDown can put it back.
    void SetUp() override {
        LiveServerTest::SetUp();
        connect(httpServer());
        fPrevious = dtpObjectRetrievalInterface::install(&fService);
        fServer.fValuesFromService = true;

        FrameSpec text;  // two values as on the server, one outdated, one composite
        text.fUID = 1;
        text.fData = drillFrame();
        text.fPlace = [](dtpFrameUpdateDataManipulator& c, dtpQueryHolder& q) {
            placeText(c, q, dtpAttribID(L"A-NAME"), 0, L"Cordless drill CD-18");
            placeText(c, q, dtpAttribID(L"A-SKU"), 2, L"CD-18-001");
            placeText(c, q, dtpAttribID(L"A-WEIGHT"), 4, L"1.2 kg");
            // The composite object id alone marks the attribute as composite. Its text differs
            // from the server's, so a reading pass keeps the record and a write-back pass drops
            // it.
            dtpAttribID composite(L"A-NOTE");
            composite.fCompositeAttributeObjectID = L"CO-1";
            placeText(c, q, composite, 6, L"old note");
            // The server lists the features by term item, unlike the placed group.
            const std::set<dtpAttribID> tech{dtpAttribID(L"A-WEIGHT"), dtpAttribID(L"A-COLOUR"),
                                             dtpAttribID(L"A-FEATURES")};
            c.addAttributeGroupUpdate(kEnglish, kMain, kDrill, tech, dtpAttribID(L"AG-TECH"), 8, 9);
            q.addAttribGroup(dtpAttribID(L"AG-TECH"), kEnglish, kMain, kDrill, L"", L"", tech);
            // These two attributes are what the server lists for the group, so this record drops
            // out of both passes, while AG-TECH stays.
            const std::set<dtpAttribID> commerce{dtpAttribID(L"A-PRICE"), dtpAttribID(L"A-SKU")};
            c.addAttributeGroupUpdate(kEnglish, kMain, kDrill, commerce, dtpAttribID(L"AG-COMMERCE"), 9, 10);
            q.addAttribGroup(dtpAttribID(L"AG-COMMERCE"), kEnglish, kMain, kDrill, L"", L"", commerce);
        };
        fDocument.fFrames = {text};
    }
    // The previous service goes back in before the fixture's members are destroyed. Otherwise the
    // interface would go on pointing at an fService that no longer exists.
    void TearDown() override {
        dtpObjectRetrievalInterface::install(fPrevious);
        LiveServerTest::TearDown();
    }

    FakeServer fServer;
    // Built from fServer and so declared after it, since members are initialised in the order of
    // their declaration.
    FakeDocument fDocument{fServer};
    dtpObjectRetrievalService fService;
    dtpObjectRetrievalInterface* fPrevious = nullptr;
};

// An asset frame of the drill showing one asset placed through a reference type.
FrameSpec assetFrame(std::uint32_t uid, const std::wstring& referenceType, const std::wstring& asset,
                     const std::wstring& version) {
    FrameSpec frame;
    frame.fUID = uid;
    frame.fData = drillFrame(dtpAttribID(referenceType));
    // The callback runs long after this function has returned, so it captures copies of the frame
    // data and the asset, not references to locals. It adds no query itself, yet the test expects
    // the prefetch to cover the frame.
    const dtpTOVAPageItemDataHolder data = frame.fData;
    const dtpAssetDetail placed = assetDetail(referenceType, asset, version);
    frame.fPlace = [data, placed](dtpFrameUpdateDataManipulator& c, dtpQueryHolder&) {
        c.addAssetUpdate(data, {placed});
    };
    return frame;
}

// Flattens the lists one after the other and keeps the record order within each, so the expected
// vectors below also check that the removal of records leaves the others in placement order.
std::vector<std::wstring> ids(const dtpFrameUpdateData& frame) {
    std::vector<std::wstring> result;
    for (const auto& [key, list] : frame.updateLists)
        for (const dtpAttributeUpdateData& record : list) result.push_back(record.attribID.fID);
    return result;
}

}  // namespace

// The first frame places six records. A-NAME, A-SKU and AG-COMMERCE match the server and go, which
// leaves A-WEIGHT, A-NOTE and AG-TECH. The second frame holds just the matching name, so it loses
// its last record and is dropped as a whole.
TEST_F(LiveComparisonTest, UnchangedRecordsAreDroppedAfterOnePrefetch) {
    FrameSpec same = fDocument.fFrames[0];  // only values the server still has
    same.fUID = 2;
    same.fPlace = [](dtpFrameUpdateDataManipulator& c, dtpQueryHolder& q) {
        placeText(c, q, dtpAttribID(L"A-NAME"), 0, L"Cordless drill CD-18");
    };
    fDocument.fFrames.push_back(same);
    const dtpFrameUpdateDataMap frames = fDocument.getFrameUpdateData(false);
    ASSERT_EQ(frames.size(), 1u) << "the frame that matches the server drops out";
    const dtpFrameUpdateData& text = frames.at(fDocument.identity(1));
    EXPECT_EQ(ids(text), (std::vector<std::wstring>{L"A-WEIGHT", L"A-NOTE", L"AG-TECH"}));
    // After the removal the indexes follow the remaining records: 0 is A-WEIGHT, placed as 1.2 kg,
    // and 2 is AG-TECH.
    const auto& records = text.updateLists.begin()->second;
    EXPECT_EQ(records[0].dbValue, L"1.4 kg");
    // The server names the features once per term item, so its list is longer than the three
    // placed attributes, and the group counts as changed.
    EXPECT_GT(records[2].dbAttribs.size(), records[2].placedAttribs.size());
    // Everything the comparison read came with the one batched prefetch,
    // asked for in the layout's format.
    EXPECT_EQ(count("obj:getObjectList"), 1);
    const std::string prefetch = sHttp->lastRequest("obj:getObjectList").body;
    EXPECT_NE(prefetch.find("<value format=\"InDesign\" objectTypeID=\"Product\">"), std::string::npos) << prefetch;
    // The composite record differs here too, but reading does not write it back, so there is
    // nothing to warn about.
    EXPECT_EQ(fPlatform.alertsWith(kCompositeKey), 0);
}

// Both frames place the same six records, so two composite records are met in one pass. Both must
// go, with a single alert between them.
TEST_F(LiveComparisonTest, WriteBackDropsTheCompositeRecordWithOneAlertAndEmptiesTheCaches) {
    FrameSpec second = fDocument.fFrames[0];
    second.fUID = 4;
    fDocument.fFrames.push_back(second);
    const dtpFrameUpdateDataMap frames = fDocument.getFrameUpdateData(true);
    // Values written back are compared as the server holds them, in no format.
    EXPECT_EQ(count("obj:getObjectList"), 1);
    const std::string prefetch = sHttp->lastRequest("obj:getObjectList").body;
    EXPECT_NE(prefetch.find("<value format=\"\" objectTypeID=\"Product\">"), std::string::npos) << prefetch;
    EXPECT_EQ(fPlatform.alertsWith(kCompositeKey), 1);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(ids(frames.at(fDocument.identity(1))), (std::vector<std::wstring>{L"A-WEIGHT", L"AG-TECH"}));
    EXPECT_EQ(ids(frames.at(fDocument.identity(4))), (std::vector<std::wstring>{L"A-WEIGHT", L"AG-TECH"}));
    // After write-back the server's values may differ from what was read, so neither cache may
    // keep entries for a later read.
    EXPECT_TRUE(fService.cache().attrCache().empty());
    EXPECT_TRUE(fService.cache().assetCache().empty());
}

TEST_F(LiveComparisonTest, ProductAssetFramesCompareWithTheAssetsReachedThroughTheirReferenceType) {
    // The drill shows AS-DRILL (version 3) as main image and AS-DRILL-DETAIL
    // (version 1) as detail image.
    fDocument.fFrames = {assetFrame(5, L"RT-MAINIMAGE", L"AS-DRILL", L"3"),
                         assetFrame(6, L"RT-DETAIL", L"AS-DRILL-DETAIL", L"1"),
                         assetFrame(7, L"RT-MAINIMAGE", L"AS-DRILL", L"2"),
                         assetFrame(8, L"RT-DETAIL", L"AS-DRILL", L"3")};
    // The assignment above replaced the text frame from SetUp, so the four asset frames are the
    // whole document. Frames 5 and 6 show what the server has and drop out.
    const dtpFrameUpdateDataMap frames = fDocument.getFrameUpdateData(false);
    EXPECT_EQ(count("obj:getObjectList"), 1) << "the prefetch covered every asset frame";
    ASSERT_EQ(frames.size(), 2u) << "the frames that show the server's assets drop out";
    // Frame 7 has the right asset in an outdated version, 2 instead of 3. Frame 8 has a current
    // asset, but under the reference type that leads to another one.
    for (std::uint32_t uid : {7u, 8u}) {
        SCOPED_TRACE(uid);
        ASSERT_EQ(frames.count(fDocument.identity(uid)), 1u);
        const dtpFrameUpdateData& frame = frames.at(fDocument.identity(uid));
        ASSERT_EQ(frame.updateLists.size(), 1u);
        const auto& records = frame.updateLists.begin()->second;
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].updateType, dtpAttributeUpdateData::kAsset);
        EXPECT_EQ(records[0].assetRefs.size(), 1u);
    }
}
