// Asset frames against the TOVA test server through the real retrieval
// service: the assets a frame reads, clearing and counting, a failed read and
// relinking of missing images.
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/model/dtpPageItemAsset.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpObjectRetrievalService.h"
#include "tests/server/ServerTestSupport.h"
#include "tests/support/model/FakeAssetHelpers.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const dtpTOVAObjectRef kDrill(L"P-DRILL", L"Product");

// The frames are fakes, but what they read comes from the real service and the test server. The
// frames member records, by frame number, what was mounted, stored, cleared and relinked.
class LiveAssets : public servertest::LiveServerTest {
protected:
    void SetUp() override {
        // Set before the base set-up so that the rule is in place when logging starts; the
        // relinking test counts messages of this source file.
        fLogRules = rule("logic/model/dtpPageItemAsset.cpp", "info");
        LiveServerTest::SetUp();
        connect(httpServer());
        // Installing returns the service that was active before. TearDown puts it back, as the
        // interface would otherwise keep pointing at a member of a destroyed fixture.
        fPrevious = dtpObjectRetrievalInterface::install(&fService);
        dtpUpdateCounts::instance().reset();
    }
    void TearDown() override {
        dtpObjectRetrievalInterface::install(fPrevious);
        LiveServerTest::TearDown();
    }
    std::uint32_t frame(const std::wstring& attribute, const dtpTOVAObjectRef& object) {
        fakes::FakeFrame& added = kit.fModel.add(fakes::Kind::kGraphic);
        added.fData.fAttribID = dtpAttribID(attribute);
        added.fData.fObject = object;
        added.fPosition.fObject = object;
        added.fData.setContextID(dtpContextID(L"CTX-EN"));
        added.fData.setWorkspaceID(dtpWorkspaceID(L"WS-MAIN"));
        return added.fUID;
    }
    // Joins object ID and name, so one comparison checks the choice of assets and their order.
    static std::vector<std::wstring> namesOf(const std::vector<dtpAssetDetail>& assets) {
        std::vector<std::wstring> names;
        for (const dtpAssetDetail& asset : assets)
            names.push_back(asset.fRefObject.fObjectID + L":" + asset.fName);
        return names;
    }
    static int objectCalls() { return count("obj:getObjectList"); }
    int assetUpdates() const { return *dtpUpdateCounts::instance().counter(dtpUpdateCounts::kAsset); }

    // Has to be declared before frames, which is built on this kit's model: members are
    // constructed in order and destroyed in reverse.
    fakes::FakeDocumentKit kit;
    fakes::AssetFrames frames{kit.fModel};
    dtpObjectRetrievalService fService;
    dtpObjectRetrievalInterface* fPrevious = nullptr;
};

TEST_F(LiveAssets, AProductFrameMountsTheAttributesAssetsInTheServersOrder) {
    const std::uint32_t image = frame(L"RT-MAINIMAGE", kDrill);
    EXPECT_EQ(frames.item(image)->importAssetData(false, false, false, 0), 1);
    EXPECT_EQ(objectCalls(), 1) << sHttp->counters();
    ASSERT_EQ(frames[image].fMounts.size(), 1u);
    EXPECT_EQ(namesOf(frames[image].fMounts[0].fAssets), std::vector<std::wstring>{L"AS-DRILL:drill.png"});
    EXPECT_EQ(frames[image].fStored.size(), 1u);

    // An asset object's own content: every asset it answers, in order.
    const std::uint32_t object = frame(L"", dtpTOVAObjectRef());
    // The frame has no attribute, so the asset named here is itself the content to read. Only the
    // frame's data is changed; its position keeps the empty object.
    kit.fModel.find(object)->fData.fRefObject = dtpTOVAObjectRef(L"AS-SAW", L"Asset");
    kit.fModel.find(object)->fData.fObject = dtpTOVAObjectRef(L"AS-SAW", L"Asset");
    EXPECT_EQ(frames.item(object)->importAssetData(false, false, false, 0), 1);
    ASSERT_EQ(frames[object].fMounts.size(), 1u);
    EXPECT_EQ(namesOf(frames[object].fMounts[0].fAssets), std::vector<std::wstring>{L"AS-SAW:saw.png"});
    // The server's counter runs on from the first frame, so 2 means one more read.
    EXPECT_EQ(objectCalls(), 2) << sHttp->counters();
}

TEST_F(LiveAssets, AForcedUpdateWithoutAssetClearsAndCountsOnce) {
    // The saw has no detail image.
    const dtpTOVAObjectRef saw(L"P-SAW", L"Product");
    const std::uint32_t forced = frame(L"RT-DETAIL", saw);
    EXPECT_TRUE(frames.item(forced)->update(dtpUpdateOptions(true)));
    // The forced update clears once up front and once more for the empty selection, but this makes
    // a single counted update.
    EXPECT_EQ(frames[forced].fClears, 2);
    EXPECT_TRUE(frames[forced].fMounts.empty());
    EXPECT_EQ(assetUpdates(), 1) << "also for a frame that was empty before";

    // The count of the forced run would otherwise still be there and hide whether the second frame
    // adds one.
    dtpUpdateCounts::instance().reset();
    const std::uint32_t plain = frame(L"RT-DETAIL", saw);
    // Not forced, so the one clear is that of the empty selection.
    EXPECT_TRUE(frames.item(plain)->update(dtpUpdateOptions(true, true, true)));
    EXPECT_EQ(frames[plain].fClears, 1);
    EXPECT_EQ(assetUpdates(), 0) << "an empty frame that stays empty is no update";
}

// A read that fails says nothing about the assets: the frame keeps what it
// shows, nothing is stored or counted, and the update reports the failure.
TEST_F(LiveAssets, AnUnreadableObjectLeavesTheFrameAsItIs) {
    struct Case {
        const char* name;
        std::function<bool()> fail;
    };
    const Case cases[] = {
        {"a server fault", [] { return sHttp->failOperation("obj:getObjectList", "backend down"); }},
        {"a dropped connection", [] { return sHttp->dropConnection("obj:getObjectList"); }},
    };
    dtpAssetDetail old;
    old.fRefObject = dtpTOVAObjectRef(L"AS-OLD", L"Asset");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scenario stays in force for both reads below, the import and the update, and is
        // removed at the end so that it cannot affect the next case.
        ASSERT_TRUE(c.fail());
        const std::uint32_t uid = frame(L"RT-MAINIMAGE", kDrill);
        // The frame shows an asset beforehand, so a wrongful clear would be visible.
        frames[uid].fShown = {old};
        // -1 stands for a read that failed, as opposed to 0 for a read that found no assets.
        // Callers must keep the two apart, since 0 clears the frame.
        EXPECT_EQ(frames.item(uid)->importAssetData(true, false, false, 0), -1);
        EXPECT_EQ(frames[uid].fClears, 0);
        EXPECT_EQ(frames[uid].fShown.size(), 1u);
        EXPECT_TRUE(frames[uid].fStored.empty());
        EXPECT_FALSE(frames.item(uid)->update(dtpUpdateOptions(true)));
        EXPECT_EQ(assetUpdates(), 0);
        ASSERT_TRUE(sHttp->clearScenarios());
    }
}

// The server's answer that it holds no such object (deleted since it was
// placed) is no failed read: the object has no assets, so the frame is
// cleared and counted, and the update succeeds.
TEST_F(LiveAssets, AnObjectTheServerDoesNotHoldClearsTheFrame) {
    const std::uint32_t uid = frame(L"RT-MAINIMAGE", dtpTOVAObjectRef(L"P-NOSUCH", L"Product"));
    dtpAssetDetail old;
    old.fRefObject = dtpTOVAObjectRef(L"AS-OLD", L"Asset");
    frames[uid].fShown = {old};
    // The result is 0, not -1: the server answered, and its answer is that there are no assets.
    EXPECT_EQ(frames.item(uid)->importAssetData(false, false, false, 0), 0);
    EXPECT_EQ(frames[uid].fClears, 1);
    EXPECT_TRUE(frames[uid].fShown.empty());
    EXPECT_EQ(assetUpdates(), 1);
    EXPECT_TRUE(frames.item(uid)->update(dtpUpdateOptions(true)));
    EXPECT_EQ(frames[uid].fClears, 3) << "a forced update clears, and clears the empty selection";
    // The frame was already empty by now, yet the forced update counts again.
    EXPECT_EQ(assetUpdates(), 2);
}

// A template frame marked to go when it receives nothing: applied for an
// object the server does not hold, it goes; on a failed read it stays.
TEST_F(LiveAssets, ATemplateFrameOfAnObjectThatIsGoneGoesButStaysOnAFailedRead) {
    struct Case {
        const char* name;
        dtpTOVAObjectRef object;
        bool fault;
        std::int32_t result;
        std::int64_t count;
        bool deleted;
    };
    // The frame goes with result 2 and a count of 0, and stays with result 1 and a count of -1.
    // Deleting on -1 would lose a frame because of a passing server problem.
    const Case cases[] = {
        {"an object the server does not hold", dtpTOVAObjectRef(L"P-NOSUCH", L"Product"), false, 2, 0, true},
        {"a server fault", kDrill, true, 1, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fault) {
            ASSERT_TRUE(sHttp->failOperation("obj:getObjectList", "backend down"));
        }
        const std::uint32_t uid = frame(L"RT-MAINIMAGE", c.object);
        // Without this mark an empty result would not be a reason to delete the frame.
        kit.fModel.find(uid)->fData.fDeleteWhenEmpty = true;
        auto item = frames.item(uid);
        dtpPlaceData placeData;
        placeData.addObjectPlace(c.object);
        // A value that neither case expects, so a call that leaves the count unwritten is caught.
        std::int64_t count = 99;
        EXPECT_EQ(item->applyToTemplate(placeData, false, nullptr, &count, nullptr), c.result);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(kit.fModel.find(uid)->fDeleted, c.deleted);
        ASSERT_TRUE(sHttp->clearScenarios());
    }
}

TEST_F(LiveAssets, RelinkingAsksTheServerOnlyForMissingFiles) {
    fakes::RelinkProblems problems;
    // Installs the problem list for this scope; the list is declared first so that it outlives the
    // installation.
    dtpScopedInstall<dtpRelinkAssetProblems> installed(problems);
    const std::uint32_t uid = frame(L"RT-MAINIMAGE", kDrill);
    dtpAssetDetail drill;
    drill.fRefObject = dtpTOVAObjectRef(L"AS-DRILL", L"Asset");
    drill.fLinkName = L"/Volumes/assets/drill.png";
    dtpAssetDetail detail;
    detail.fRefObject = dtpTOVAObjectRef(L"AS-DRILL-DETAIL", L"Asset");
    detail.fLinkName = L"/Volumes/assets/drill-detail.jpg";
    frames[uid].fShown = {drill, detail};

    frames.item(uid)->resetAssetPath(true);
    // No counters at all: with both link files present, the server is not asked for anything.
    EXPECT_EQ(sHttp->counters(), "{}");
    EXPECT_TRUE(frames[uid].fRelinks.empty());

    detail.fLinkFilePresent = false;
    // The frame holds copies, so the changed detail has to be handed over again.
    frames[uid].fShown = {drill, detail};
    frames.item(uid)->resetAssetPath(true);
    EXPECT_EQ(occurrences(outLog(), "Image /Volumes/assets/drill-detail.jpg not found. Relinking."), 1);
    // Counts the message for any file, which shows that the image still present was not reported
    // as missing.
    EXPECT_EQ(occurrences(outLog(), "not found. Relinking."), 1);
    EXPECT_EQ(objectCalls(), 1) << sHttp->counters();
    // One missing file relinks the whole frame: a single read brings both assets, and the drill
    // image goes along although its own file was found.
    ASSERT_EQ(frames[uid].fRelinks.size(), 1u);
    EXPECT_EQ(namesOf(frames[uid].fRelinks[0]),
              (std::vector<std::wstring>{L"AS-DRILL:drill.png", L"AS-DRILL-DETAIL:drill-detail.jpg"}));
    EXPECT_EQ(problems.fProblems, (std::vector<std::wstring>{L"AS-DRILL", L"AS-DRILL-DETAIL"}));
}

}  // namespace
