/*
 * Runs the comparison pass over fake frames and a fake server. The document collects the records
 * that the frames place, fetches the server's side in one batch and removes the records that still
 * match, and a frame without remaining records drops out. A test describes its frames by callbacks
 * that write the records, then calls run with the flag for reading or write-back. The fake
 * retrieval logs prefetches, asset hints, planned pages and cache clearings, so the tests can also
 * check how the server was read.
 */
#include "tests/update/UpdateFakes.h"
#include "tests/update/UpdateTestSupport.h"

#include <gtest/gtest.h>

using namespace updatetest;

namespace {

const dtpTOVAObjectRef kCompareP1(L"P1", L"Product");
const dtpTOVAObjectRef kCompareP2(L"P2", L"Product");
const dtpTOVAObjectRef kA(L"A", L"Product");
const dtpTOVAObjectRef kB(L"B", L"Product");
const dtpAttribID::SourceRefID kCompareAccessories(L"Accessories", L"");
const wchar_t* kCompareCompositeKey = L"0xa7a00kTOVACompositeAttributeWriteBackNotSupported";

// The composite type id is enough to mark the attribute, with no composite object id set.
dtpAttribID composite(const std::wstring& id) {
    dtpAttribID attribute(id);
    attribute.fCompositeAttributeTypeID = L"CT";
    return attribute;
}

class UpdateComparisonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Reference objects are stored under the object id and reference type, joined by a slash.
        // The group lists A2 before A1 on purpose: the placed side is a set, so the order must not
        // count as a change.
        server.fValues = {{L"Name", L"Bolt"}, {L"Code", L"B-2"}, {L"Spec", L"<table new/>"}, {L"CName", L"x"}};
        server.fAssets[L"P1"] = {assetDetail(L"Images", L"I1", L"1"), assetDetail(L"Docs", L"D1", L"1")};
        server.fAssets[L"P2"] = {assetDetail(L"Images", L"I1", L"1"), assetDetail(L"Images", L"I2", L"4")};
        server.fRefObjects[L"P1/Accessories"] = {kA, kB};
        server.fGroups[L"G"] = {L"A2", L"A1"};
    }
    dtpFrameUpdateDataMap run(bool writeBack) { return document.getFrameUpdateData(writeBack); }
    // Reduces a list to its type numbers. In these tests 1 is a text attribute, 2 an asset, 3 a
    // table, 6 a section and 7 a conditional reference.
    static std::vector<std::int32_t> types(const dtpFrameUpdateData::UpdateList& list) {
        std::vector<std::int32_t> result;
        for (const auto& record : list) result.push_back(record.updateType);
        return result;
    }

    RecordingPlatform platform;
    FakeServer server;
    FakeRetrieval retrieval{server};
    FakeDocument document{server};
};

}  // namespace

// The text frame places six plain records and two sections. Both equal texts, the group and the
// first section go, so types 1, 3 and 7 stay in one list and a single section in the other. Of the
// three asset frames just the gallery differs.
TEST_F(UpdateComparisonTest, UnchangedRecordsOfEveryTypeAreRemovedAndChangedOnesKeepTheServerSide) {
    FrameSpec text;
    text.fUID = 10;
    text.fData = frameData(kCompareP1, L"v1");
    text.fPlace = [](dtpFrameUpdateDataManipulator& c, dtpQueryHolder&) {
        c.addTextAttributeUpdate(kCtx, kWs, kCompareP1, dtpAttribID(L"Name"), 1, 5, L"Bolt", L"", L"", L"");  // same
        c.addTextAttributeUpdate(kCtx, kWs, kCompareP1, dtpAttribID(L"Code"), 6, 9, L"B-2", L"", L"", L"");   // same
        c.addTextAttributeUpdate(kCtx, kWs, kCompareP1, dtpAttribID(L"Name"), 9, 12, L"Nut", L"", L"", L"");  // changed
        c.addTableUpdate(kCtx, kWs, kCompareP1, dtpAttribID(L"Spec"), 12, 13, L"<table old/>");
        c.addAttributeGroupUpdate(kCtx, kWs, kCompareP1, {dtpAttribID(L"A1"), dtpAttribID(L"A2")}, dtpAttribID(L"G"), 13,
                                  14);
        c.addSectionUpdate(kCtx, kWs, kCompareP1, {kA, kB}, kCompareAccessories, false, 14, 20);  // same objects
        c.addSectionUpdate(kCtx, kWs, kCompareP1, {kA}, kCompareAccessories, false, 20, 25);      // one missing
        // A reading pass keeps this record as changed, while write-back counts a conditional
        // reference as matching as long as its frame exists.
        c.addCondRefUpdate(kCtx, kWs, kCompareP1, 25, 30);
    };
    FrameSpec images;  // the frame's one asset is still the server's
    images.fUID = 11;
    images.fData = frameData(kCompareP1, L"v1");
    // P1 also has D1 under Docs. It must not count against this frame, which shows Images alone.
    images.fData.fAttribID = dtpAttribID(L"Images");
    images.fPlace = [data = images.fData](dtpFrameUpdateDataManipulator& c, dtpQueryHolder&) {
        c.addAssetUpdate(data, {assetDetail(L"Images", L"I1", L"1")});
    };
    FrameSpec gallery;  // two placed, one of them outdated
    gallery.fUID = 12;
    gallery.fData = frameData(kCompareP2);
    gallery.fData.fAttribID = dtpAttribID(L"Images");
    gallery.fPlace = [data = gallery.fData](dtpFrameUpdateDataManipulator& c, dtpQueryHolder&) {
        // I1 is current and I2 is placed in version 3 where the server has 4. One outdated asset
        // is enough to keep the record for the whole frame.
        c.addAssetUpdate(data, {assetDetail(L"Images", L"I1", L"1"), assetDetail(L"Images", L"I2", L"3")});
    };
    FrameSpec everything;  // all assets of the object, by the content pseudo attribute
    everything.fUID = 13;
    everything.fData = frameData(kCompareP1);
    // This attribute is not bound to a reference type, so the document D1 has to be placed next to
    // the image I1 for the frame to match.
    everything.fData.fAttribID = dtpAttribID::assetContentAttribID(dtpAttribID::SourceRefID());
    everything.fPlace = [data = everything.fData](dtpFrameUpdateDataManipulator& c, dtpQueryHolder&) {
        c.addAssetUpdate(data, {assetDetail(L"Images", L"I1", L"1"), assetDetail(L"Docs", L"D1", L"1")});
    };
    document.fFrames = {text, images, gallery, everything};

    const dtpFrameUpdateDataMap frames = run(false);
    ASSERT_EQ(frames.size(), 2u);  // the unchanged asset frames drop out
    const dtpFrameUpdateData& textFrame = frames.at(document.identity(10));
    ASSERT_EQ(textFrame.updateLists.size(), 2u);
    const auto& plain = textFrame.updateLists.begin()->second;
    // Asserted, because the checks that follow index into the list.
    ASSERT_EQ(types(plain), (std::vector<std::int32_t>{1, 3, 7}));
    EXPECT_EQ(plain[0].dataValue, L"Nut");
    EXPECT_EQ(plain[0].dbValue, L"Bolt");
    EXPECT_EQ(plain[1].dbValue, L"<table new/>");
    EXPECT_EQ(plain[1].attribChanges.size(), 1u);
    // Sections are kept under a key of their own, which sorts after that of the plain records.
    const auto& repeats = std::next(textFrame.updateLists.begin())->second;
    ASSERT_EQ(types(repeats), (std::vector<std::int32_t>{6}));
    // The start position tells the two sections apart: 14 was the matching one, 20 the one that
    // lacks kB.
    EXPECT_EQ(repeats[0].start, 20);
    // The record keeps the server's full set of objects, not just the missing one.
    EXPECT_EQ(repeats[0].dbObjects, (std::set<dtpTOVAObjectRef>{kA, kB}));

    const auto& galleryList = frames.at(document.identity(12)).updateLists.begin()->second;
    ASSERT_EQ(types(galleryList), (std::vector<std::int32_t>{2}));

    // One prefetch for the pass with the reading mode; caches kept.
    ASSERT_EQ(retrieval.fPrefetches.size(), 1u);
    EXPECT_TRUE(retrieval.fPrefetches[0].fMode);
    EXPECT_GE(retrieval.fPrefetches[0].fRequests, 2u);
    EXPECT_TRUE(retrieval.fClears.empty());
    // A single placed asset narrows the read; two do not.
    ASSERT_EQ(retrieval.fAssetHints.size(), 3u);
    EXPECT_EQ(retrieval.fAssetHints[0], dtpTOVAObjectRef(L"I1", L"Asset"));
    EXPECT_TRUE(retrieval.fAssetHints[1].isEmpty());
    EXPECT_TRUE(platform.fAlerts.empty());
}

// Server data that is missing compares as an empty set. P2 has no accessories and the group is
// unknown, so both records match the nothing that was placed.
TEST_F(UpdateComparisonTest, EmptyServerSidesCountAsUnchangedAgainstNothingPlaced) {
    FrameSpec frame;
    frame.fUID = 20;
    frame.fData = frameData(kCompareP2);
    frame.fPlace = [](dtpFrameUpdateDataManipulator& c, dtpQueryHolder&) {
        c.addSectionUpdate(kCtx, kWs, kCompareP2, {}, kCompareAccessories, true, -1, -1);
        c.addAttributeGroupUpdate(kCtx, kWs, kCompareP2, {}, dtpAttribID(L"Unknown"), 1, 2);
    };
    document.fFrames = {frame};
    EXPECT_TRUE(run(false).empty());

    // Nothing collected: no prefetch at all.
    document.fFrames = {};
    EXPECT_TRUE(run(false).empty());
    // The one entry comes from the first run, which had records to compare. The second run added
    // none.
    EXPECT_EQ(retrieval.fPrefetches.size(), 1u);
}

// The two frames differ in their planned page alone. Both place A where the server has A and B, so
// both stay, and the log shows which page each read was made for, in frame order.
TEST_F(UpdateComparisonTest, SectionsReadTheServerForTheFramesPlannedPage) {
    FrameSpec placed;
    placed.fUID = 30;
    placed.fData = frameData(kCompareP1);
    placed.fPosition.fPlannedPageID = L"PP7";
    placed.fPlace = [](dtpFrameUpdateDataManipulator& c, dtpQueryHolder&) {
        c.addSectionUpdate(kCtx, kWs, kCompareP1, {kA}, kCompareAccessories, true, -1, -1);
    };
    FrameSpec unplaced = placed;
    unplaced.fUID = 31;
    unplaced.fPosition = dtpPlacedPosition();
    document.fFrames = {placed, unplaced};
    const dtpFrameUpdateDataMap frames = run(false);
    EXPECT_EQ(frames.size(), 2u);
    EXPECT_EQ(retrieval.fPlannedPages, (std::vector<std::wstring>{L"PP7", L""}));
}

TEST_F(UpdateComparisonTest, WriteBackDropsCompositeRecordsWithOneAlertAndEmptiesTheCaches) {
    // Makes a callback that places the given number of composite records, C0 onwards, and one
    // plain record that differs. The count is captured by value because the callback outlives the
    // call.
    auto placeComposites = [](int count) {
        return [count](dtpFrameUpdateDataManipulator& c, dtpQueryHolder&) {
            for (int i = 0; i < count; ++i)
                c.addTextAttributeUpdate(kCtx, kWs, kCompareP1, composite(L"C" + std::to_wstring(i)), i, i + 1, L"old",
                                         L"", L"", L"");
            c.addTextAttributeUpdate(kCtx, kWs, kCompareP1, dtpAttribID(L"Name"), 50, 55, L"Nut", L"", L"", L"");
        };
    };
    FrameSpec first;
    first.fUID = 40;
    first.fData = frameData(kCompareP1);
    first.fPlace = placeComposites(2);
    FrameSpec second = first;
    second.fUID = 41;
    second.fPlace = placeComposites(1);
    FrameSpec onlyComposite = first;
    onlyComposite.fUID = 42;
    onlyComposite.fPlace = [](dtpFrameUpdateDataManipulator& c, dtpQueryHolder&) {
        c.addTextAttributeUpdate(kCtx, kWs, kCompareP1, composite(L"CName"), 1, 2, L"old", L"", L"", L"");
    };
    document.fFrames = {first, second, onlyComposite};

    {  // reading: composite records that differ are kept, nothing is shown
        const dtpFrameUpdateDataMap frames = run(false);
        ASSERT_EQ(frames.size(), 3u);
        // C0, C1 and the plain Name: all three differ from the server, and reading drops none of
        // them.
        EXPECT_EQ(frames.at(document.identity(40)).updateLists.begin()->second.size(), 3u);
        EXPECT_EQ(platform.count(kCompareCompositeKey), 0);
    }
    // The second run collects the records anew from the same frames. It meets four composite
    // records, two, one and one, and shows one alert for them all.
    const dtpFrameUpdateDataMap frames = run(true);
    EXPECT_EQ(platform.count(kCompareCompositeKey), 1);
    ASSERT_EQ(frames.size(), 2u);  // the frame of only a composite record drops out
    for (const auto& [identity, frame] : frames) {
        const auto& list = frame.updateLists.begin()->second;
        ASSERT_EQ(list.size(), 1u) << identity.toString();
        EXPECT_EQ(list[0].attribID, dtpAttribID(L"Name"));
    }
    ASSERT_EQ(retrieval.fPrefetches.size(), 2u);
    // The prefetch mode is the reverse of the write-back flag: true for the reading run before,
    // false here.
    EXPECT_FALSE(retrieval.fPrefetches[1].fMode);
    // Two runs, but one clearing: the reading run left the caches alone.
    EXPECT_EQ(retrieval.fClears, (std::vector<bool>{true}));
}

// The placed Bolt equals the server's value, and write-back would let a conditional reference
// pass, so both would go if the frame still existed. Keeping them is the cautious result when the
// frame can no longer be asked.
TEST_F(UpdateComparisonTest, RecordsOfAFrameDeletedSinceCollectionAreKeptAsChanged) {
    FrameSpec gone;
    gone.fUID = 50;
    gone.fData = frameData(kCompareP1);
    // The frame is there while the records are collected and gone when they are compared.
    gone.fDeletedLater = true;
    gone.fPlace = [](dtpFrameUpdateDataManipulator& c, dtpQueryHolder&) {
        c.addTextAttributeUpdate(kCtx, kWs, kCompareP1, dtpAttribID(L"Name"), 1, 5, L"Bolt", L"", L"", L"");
        c.addCondRefUpdate(kCtx, kWs, kCompareP1, 6, 8);
        c.addSectionUpdate(kCtx, kWs, kCompareP1, {kA, kB}, kCompareAccessories, false, 8, 9);
    };
    document.fFrames = {gone};
    const dtpFrameUpdateDataMap frames = run(true);
    ASSERT_EQ(frames.size(), 1u);
    // The section is judged from the server alone (no planned page); the
    // text records cannot be compared and stay.
    EXPECT_EQ(types(frames.begin()->second.updateLists.begin()->second), (std::vector<std::int32_t>{1, 7}));
    // The section was still looked up, with an empty planned page because there is no frame left
    // to give one.
    EXPECT_EQ(retrieval.fPlannedPages, (std::vector<std::wstring>{L""}));
}
