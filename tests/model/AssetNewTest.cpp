// Asset frames still to be made: sizes read from link texts, creating once,
// and the inline frame a text tag makes for an asset.
#include "logic/model/dtpPageItemAssetNew.h"
#include "tests/model/AssetTestSupport.h"

#include <limits>

namespace {

// creation lives in the fixture, so each test starts with an empty record, while the items made
// within one test add up in it. The inline test relies on that when it compares the total with its
// number of cases.
class AssetNew : public AssetTest {
protected:
    std::unique_ptr<dtpPageItemAssetNew> newItem() {
        return std::make_unique<dtpPageItemAssetNew>(fakes::makeRecordingAssetNewHelper(frames, creation));
    }
    fakes::AssetCreation creation;
};

TEST_F(AssetNew, LinkTextsGiveTheFrameSize) {
    // read is the expected return value; width and height are what the two variables hold after
    // the call, having both started at 50.
    struct Case {
        std::wstring text;
        bool read;
        double width, height;
    };
    // A dimension that is missing or rejected keeps its old value, and one accepted dimension is
    // enough for true: width=20000 is refused and stays 50, yet height=15552 still counts. When a
    // key repeats, the later value wins, so width=10 then width=20 gives 20. In a=b=width=30 the
    // key is a, so no width is found.
    const std::vector<Case> cases = {
        {L"tova://x?width=120", true, 120, 50},
        {L"tova://x?height=80&width=50", true, 50, 80},
        {L"tova://x?width=60+&height=70", true, 60, 70},
        {L"tova://x?width=10&width=20&colour=red&novalue", true, 20, 50},
        {L"tova://x?a=b=width=30", false, 50, 50},
        {L"tova://x", false, 50, 50},
        {L"http://x?width=120", false, 50, 50},
        {L"", false, 50, 50},
        {L"tova://x?width=abc", false, 50, 50},
        // Sizes no frame can have count as not given.
        {L"tova://x?width=0&height=-5", false, 50, 50},
        {L"tova://x?width=1e999", false, 50, 50},
        {L"tova://x?width=20000&height=15552", true, 50, 15552},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        double width = 50, height = 50;
        EXPECT_EQ(dtpPageItemAssetNew::getAssetSizeFromURL(width, height, c.text), c.read);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

TEST_F(AssetNew, CreateMakesTheFrameOnceAndTakesOverItsHelpers) {
    auto item = newItem();
    EXPECT_EQ(item->getPageItemHelper(), nullptr);
    // Before create there is no asset helper to import through, so the call answers -1 instead of
    // failing on a null pointer.
    EXPECT_EQ(item->importAssetData(false, false, false, 0), -1) << "no frame yet";
    // Location and layer are accepted while no frame exists; the checks on fLayer further down
    // show that the layer is carried into the new frame.
    EXPECT_TRUE(item->setLocation(dtpBounds(0, 0, 30, 40)));
    EXPECT_TRUE(item->setLayer(L"Images", true));
    EXPECT_TRUE(item->create());
    // A second create reports success but makes nothing, so the count stays at 1.
    EXPECT_TRUE(item->create());
    EXPECT_EQ(creation.fCreates, 1);
    ASSERT_NE(item->getPageItemHelper(), nullptr);
    ASSERT_NE(item->getAssetHelper(), nullptr);
    const fakes::FakeFrame* made = model.find(creation.fCreated);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->fLayer, L"Images");
    EXPECT_EQ(item->getLayerName(), L"Images");
    EXPECT_TRUE(item->canModify());

    fakes::AssetCreation failing;
    failing.fFails = true;
    dtpPageItemAssetNew refused(fakes::makeRecordingAssetNewHelper(frames, failing));
    EXPECT_FALSE(refused.create());
    EXPECT_FALSE(refused.create());
    EXPECT_EQ(failing.fCreates, 2) << "a refused creation may be tried again";

    // Without a creation helper the setters and create return false rather than dereferencing
    // null.
    dtpPageItemAssetNew helperless(nullptr);
    EXPECT_FALSE(helperless.setLocation(dtpBounds()));
    EXPECT_FALSE(helperless.setLayer(L"x", false));
    EXPECT_FALSE(helperless.create());
}

TEST_F(AssetNew, AnInlineAssetIsSizedFromItsLinkAndMountedThroughPlacement) {
    const std::uint32_t text = model.add(fakes::Kind::kText).fUID;
    auto textItem = std::make_unique<dtpPageItem>(std::make_unique<fakes::FakePageItemHelper>(model, text));
    struct Case {
        std::wstring link;
        double width, height;
        std::int32_t option;
    };
    // The option passed in below is 5, and it is stored only when the link gives no size. A width
    // alone stores 0, both dimensions store 1, and a width with a trailing plus stores 4. The file
    // link is not read, so its width=120 is ignored and 50 by 50 remains.
    const std::vector<Case> cases = {
        {L"tova://x?width=120", 120, 50, 0},
        {L"tova://x?height=80&width=50", 50, 80, 1},
        {L"tova://x?width=60+&height=70", 60, 70, 4},
        {L"tova://x", 50, 50, 5},
        {L"file://x?width=120", 50, 50, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.link.begin(), c.link.end()));
        dtpAssetDetail shown = asset(L"AS-DRILL", L"RT-MAINIMAGE");
        shown.fTransformation = c.link;
        auto item = newItem();
        EXPECT_TRUE(item->placeInlineAsset(*textItem, 12, dtpContextID(L"CTX-EN"), dtpWorkspaceID(L"WS-2"), L"V7",
                                           100.0, shown, 5));
        EXPECT_EQ(creation.fWidth, c.width);
        EXPECT_EQ(creation.fHeight, c.height);
        EXPECT_EQ(creation.fIndex, 12);
        EXPECT_EQ(creation.fTextUID, text);
        const std::uint32_t uid = creation.fCreated;
        const dtpTOVAPageItemDataHolder& data = model.find(uid)->fData;
        EXPECT_EQ(data.getAssetSizeOption(), c.option);
        EXPECT_EQ(data.fObject, dtpTOVAObjectRef(L"AS-DRILL", L"Asset"));
        EXPECT_EQ(data.fAttribID.fID, L"RT-MAINIMAGE");
        EXPECT_EQ(data.fWorkspaceID.fID, L"WS-2");
        EXPECT_EQ(data.fContextID.fID, L"CTX-EN");
        // The mount read the asset from what was put into the cache for it.
        ASSERT_EQ(frames[uid].fMounts.size(), 1u);
        EXPECT_EQ(idsOf(frames[uid].fMounts[0].fAssets), std::vector<std::wstring>{L"AS-DRILL"});
        // The asset is put into the temporary cache only for the mount, so nothing may be left
        // there once the call returns.
        EXPECT_TRUE(retrieval.fTemporary.empty());
        // Made once.
        EXPECT_TRUE(item->placeInlineAsset(*textItem, 3, dtpContextID(), dtpWorkspaceID(), L"", 100.0, shown, 5));
        EXPECT_EQ(creation.fIndex, 12);
    }
    // Two calls per case but one creation each, so five cases give five.
    EXPECT_EQ(creation.fInlineCreates, static_cast<std::int32_t>(cases.size()));
    EXPECT_TRUE(retrieval.fAnswer.empty()) << "nothing came from the server";

    fakes::AssetCreation failing;
    failing.fFails = true;
    dtpPageItemAssetNew refused(fakes::makeRecordingAssetNewHelper(frames, failing));
    EXPECT_FALSE(refused.placeInlineAsset(*textItem, 0, dtpContextID(), dtpWorkspaceID(), L"", 100.0,
                                          asset(L"A1", L"RT-MAIN"), 5));
    // A refused creation must leave the item without a frame, in the same state as before the
    // call.
    EXPECT_EQ(refused.getPageItemHelper(), nullptr);
}

}  // namespace
