/*
 * Relinks mounted images to other files and checks the links, page data, log lines and problem
 * lists that result. TwoImages mounts saw as A and hose as B and keeps their UIDs in images. The
 * tests then work on that frame through new helpers, which is possible because the images live in
 * the document and not in the helper. linkPath reads a link's location back from the host. Where
 * relinking reports through dtpRelinkAssetProblems, a RecordedProblems is installed for the length
 * of the test.
 */
#include "AssetTestSupport.h"

#include "host/Database.h"
#include "host/Files.h"
#include "host/graphics/Links.h"
#include "host/text/TextCmds.h"
#include "logic/core/dtpInstallable.h"
#include "logic/model/dtpPageItemAsset.h"
#include "logic/model/dtpRelinkAssetProblems.h"

#include <filesystem>
#include <set>

namespace indesigntest {
namespace {

using host::UID;
using host::UIDRef;

using AssetRelink = AssetFrames;

// Records what relinking reports. The set holds the IDs of objects reported and not yet done,
// while fDone counts calls of markDone, including a call for an ID that was not in the set.
class RecordedProblems : public dtpRelinkAssetProblems {
public:
    void addProblemObject(const dtpTOVAObjectRef& object) override { fProblems.insert(object.fObjectID); }
    void markDone(const dtpTOVAObjectRef& object) override {
        fProblems.erase(object.fObjectID);
        ++fDone;
    }
    std::set<std::wstring> fProblems;
    int fDone = 0;
};

// A frame showing saw (A) and hose (B).
class TwoImages : public AssetRelink {
protected:
    void SetUp() override {
        AssetRelink::SetUp();
        data = frameData(9);
        frame = graphicFrame({10, 10, 400, 300}, data);
        ASSERT_TRUE(inTOVAPageItemAssetHelper(frame).mountAssets({asset("saw.png", L"A"), asset("hose.png", L"B")},
                                                                 data, nullptr, false, false));
        // Taken once at the start. Later relinks and deletions do not refresh the map, so its UIDs
        // can go out of date during a test.
        images = imagesByObject(frame);
        ASSERT_EQ(images.size(), 2u);
    }
    // The link's location: form 1 is the local file, form 0 the text kept
    // as the asset's file path.
    std::string linkPath(UID image, int form = 1) {
        const UIDRef link = inTOVAPageItemAssetHelper::getLinkedObject(db, image);
        host::InterfacePtr<host::ILink> hostLink(link);
        // An image without a link passes an invalid UID on, finds no resource and so gives an
        // empty string.
        host::InterfacePtr<host::ILinkResource> resource(db, hostLink ? hostLink->GetResource() : host::kInvalidUID);
        return resource ? resource->GetLongName(form) : std::string();
    }

    dtpTOVAPageItemDataHolder data;
    UIDRef frame;
    std::map<std::wstring, UID> images;
};

// The file is the same, but the asset's version goes from 1 to 7 and the page data's version to
// v2. The link and the UID stay, while the image's record takes both new versions, so skipping the
// relink does not leave old data behind.
TEST_F(TwoImages, TheSamePathIsNotRelinkedButThePageDataIsUpdated) {
    inTOVAPageItemAssetHelper helper(frame);
    const std::string before = linkPath(images[L"A"]);
    dtpTOVAPageItemDataHolder newer = data;
    newer.setMountVersion(L"v2", dtpContextID(L"ctx"), dtpWorkspaceID(L"ws"), dtpContextID(L"ctx"));
    UIDRef image(db, images[L"A"]);
    ASSERT_TRUE(helper.reimportAsset(image, asset("saw.png", L"A", L"7"), newer));
    EXPECT_TRUE(logged("Asset Path has not changed.  No need to relink asset ")) << outLog();
    EXPECT_EQ(image.GetUID(), images[L"A"]);
    EXPECT_EQ(linkPath(images[L"A"]), before);
    const dtpTOVAPageItemDataHolder shown = dataOf(image);
    EXPECT_EQ(shown.fRefObject, dtpTOVAObjectRef(L"A", L"ASSET"));
    EXPECT_EQ(shown.fRefValue, L"7");
    EXPECT_EQ(shown.getVersionID(), L"v2");
}

TEST_F(TwoImages, ARelinkIsFoundOnlyAmongTheFramesOwnImages) {
    // The other frame's helper relinks this frame's image: the new link
    // belongs to none of its images.
    const UIDRef other = graphicFrame({10, 400, 200, 500}, data);
    inTOVAPageItemAssetHelper helper(other);
    UIDRef image(db, images[L"B"]);
    EXPECT_FALSE(helper.reimportAsset(image, asset("drill.png", L"C"), data));
    // The frame's own helper relinks it and follows the image.
    inTOVAPageItemAssetHelper own(frame);
    // reimportAsset can change the UIDRef it is given, so the checks below read image.GetUID() and
    // not the map from SetUp.
    ASSERT_TRUE(own.reimportAsset(image, asset("drill.png", L"D"), data));
    EXPECT_NE(linkPath(image.GetUID()).find("drill[D].png"), std::string::npos);
    EXPECT_EQ(dataOf(image).fRefObject.fObjectID, L"D");
    // A missing file keeps the old link.
    dtpAssetDetail gone = asset("saw.png", L"E");
    gone.fContent.clear();
    EXPECT_FALSE(own.reimportAsset(image, gone, data));
    EXPECT_TRUE(logged("image file not found "));
    EXPECT_NE(linkPath(image.GetUID()).find("drill[D].png"), std::string::npos);
}

// Without file checks each detail says the file is present and has no link name, so these two
// fields tell something only after a call with true. Once B's file is removed, that call reports A
// as present and B as missing.
TEST_F(TwoImages, BasicDetailsNameEachImagesAssetAndItsFile) {
    inTOVAPageItemAssetHelper helper(frame);
    const dtpAssetDetailSet plain = helper.getBasicAssetDetails(false);
    ASSERT_EQ(plain.size(), 2u);
    for (const dtpAssetDetail& detail : plain) {
        EXPECT_TRUE(detail.fLinkFilePresent);
        EXPECT_TRUE(detail.fLinkName.empty());
        EXPECT_EQ(detail.fRefObjectVersion, L"1");
    }
    // With file checks: the link's file state and location.
    std::filesystem::remove(linkPath(images[L"B"]));
    const dtpAssetDetailSet checked = helper.getBasicAssetDetails(true);
    ASSERT_EQ(checked.size(), 2u);
    for (const dtpAssetDetail& detail : checked) {
        SCOPED_TRACE(std::string(detail.fRefObject.fObjectID.begin(), detail.fRefObject.fObjectID.end()));
        EXPECT_EQ(detail.fLinkFilePresent, detail.fRefObject.fObjectID == L"A");
        EXPECT_EQ(detail.fLinkName.rfind(L"file://", 0), 0u);
    }
    // An image without the plug-in's data leaves no detail at all.
    host::ScopedFault noData("IinTOVAPageItemData");
    EXPECT_TRUE(helper.getBasicAssetDetails(false).empty());
}

// The list given holds only A. A is relinked to drill.png and marked done once; B has no entry and
// stays in the problem set. The image keeps its UID, as the lookup through images[A] shows.
TEST_F(TwoImages, ResetRelinksKnownAssetsAndKeepsTheRestAsProblems) {
    RecordedProblems problems;
    dtpScopedInstall<dtpRelinkAssetProblems> install(problems);
    inTOVAPageItemAssetHelper helper(frame);
    helper.resetAssetPath({asset("drill.png", L"A")});
    EXPECT_EQ(problems.fProblems, std::set<std::wstring>{L"B"});
    EXPECT_EQ(problems.fDone, 1);
    EXPECT_NE(linkPath(images[L"A"]).find("drill[A].png"), std::string::npos);
}

TEST_F(TwoImages, RelinkingMissingFilesLogsEachMissingLink) {
    // The fixture's log rules set "logic" to errors, so the log is started again with the model's
    // file at info to catch the message tested below.
    dtpLogAccess::reset();
    startLog(rule("logic", "error") + rule("logic/model/dtpPageItemAsset.cpp", "info"));
    RecordedProblems problems;
    dtpScopedInstall<dtpRelinkAssetProblems> install(problems);
    dtpTOVAPageItemDataHolder placed = data;
    placed.fObject = dtpTOVAObjectRef(L"P1", L"Product");
    inTOVAPageItemHelper(frame).setTOVAPageItemData(placed);
    std::unique_ptr<dtpPageItem> item = createPageItem(frame);
    auto* assets = dynamic_cast<dtpPageItemAsset*>(item.get());
    ASSERT_NE(assets, nullptr);

    // Every file there: nothing to relink, nothing logged.
    assets->resetAssetPath(true);
    EXPECT_FALSE(logged("not found. Relinking.")) << outLog();

    // Form 0 is the text the log message names, and form 1 is the file to delete. The two counts
    // below together show that B is logged once and that A, whose file is still there, is not
    // logged.
    const std::string missing = linkPath(images[L"B"], 0);
    ASSERT_FALSE(missing.empty());
    std::filesystem::remove(linkPath(images[L"B"]));
    assets->resetAssetPath(true);
    EXPECT_EQ(occurrences(outLog(), "Image " + missing + " not found. Relinking."), 1) << outLog();
    EXPECT_EQ(occurrences(outLog(), "not found. Relinking."), 1);
}

// With two images the single location returned has no width, so only a frame with one image gives
// a usable rectangle. Mounting A alone drops B and keeps A's image, which is why images[A] still
// serves below.
TEST_F(TwoImages, ContentLocationsAndClearing) {
    inTOVAPageItemAssetHelper helper(frame);
    // Two images: one empty rectangle.
    std::vector<dtpBounds> locations = helper.getContentLocations();
    ASSERT_EQ(locations.size(), 1u);
    EXPECT_EQ(locations.front().fRight - locations.front().fLeft, 0);
    // One image: its rectangle in the frame's coordinates.
    ASSERT_TRUE(helper.mountAssets({asset("saw.png", L"A")}, data, nullptr, false, false));
    locations = helper.getContentLocations();
    ASSERT_EQ(locations.size(), 1u);
    const host::PMRect at = placeInFrame(frame, images[L"A"]);
    EXPECT_NEAR(locations.front().fRight - locations.front().fLeft, 60, 1e-9);
    EXPECT_NEAR(locations.front().fBottom - locations.front().fTop, 40, 1e-9);
    (void)at;
    EXPECT_TRUE(helper.clear());
    EXPECT_TRUE(helper.getDataLinkRefList().empty());
    EXPECT_FALSE(db->Exists(images[L"A"]));
    EXPECT_TRUE(helper.clear());
}

TEST_F(TwoImages, TheFramesInsertLockKeepsItsAssets) {
    inTOVAPageItemAssetHelper helper(frame);
    EXPECT_TRUE(helper.canModify());
    ASSERT_EQ(host::TextCmds::SetLocks(frame, host::IItemLockData::kInsertLock), host::kSuccess);
    EXPECT_FALSE(helper.canModify());
    ASSERT_EQ(host::TextCmds::SetLocks(frame, 0), host::kSuccess);
    EXPECT_TRUE(helper.canModify());
    // Without the lock interface the helper gives the same answer as for a locked frame, so
    // unknown locks prevent changes.
    host::ScopedFault noLocks("IItemLockData");
    EXPECT_FALSE(helper.canModify());
}

}  // namespace
}  // namespace indesigntest
