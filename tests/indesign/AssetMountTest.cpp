/*
 * Mounts sample images into graphic frames through inTOVAPageItemAssetHelper and checks which
 * images stay, where they land and how large they become. A test builds page data with frameData,
 * stores it on a frame with graphicFrame and passes the same data to mountAssets, so the frame's
 * record and the argument agree. Results are read back from the document as well as from the
 * helper's answers: imagesByObject finds images by asset ID, and placeInFrame measures them.
 * Tables of cases make a new frame per row, so no row sees another's images.
 */
#include "AssetTestSupport.h"

#include "host/Database.h"
#include "host/LayoutCmds.h"
#include "logic/data/dtpUpdateCounts.h"

#include <algorithm>

namespace indesigntest {
namespace {

using host::UID;
using host::UIDRef;

using AssetMount = AssetFrames;

// The size test comes first because the subtraction is unsigned: a text shorter than the ending
// would give a huge start position, and compare would throw.
bool endsWith(const std::wstring& text, const std::wstring& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Mounts A and B, then A and C, in the same frame. With an unchanged version the image of B is
// reused for C and keeps its UID; with a changed version B is deleted and C gets a new image. A
// keeps its UID and its page data both times.
TEST_F(AssetMount, KeepsRelinksOrReplacesImagesBySelectionAndVersion) {
    struct Case {
        const char* what;
        bool versionChanged;
    } cases[] = {{"same versions", false}, {"version changed", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const dtpTOVAPageItemDataHolder data = frameData(5);
        const UIDRef frame = graphicFrame({10, 10, 400, 300}, data);
        inTOVAPageItemAssetHelper helper(frame);
        ASSERT_TRUE(helper.mountAssets({asset("saw.png", L"A"), asset("hose.png", L"B")}, data, nullptr, false, false));
        std::map<std::wstring, UID> before = imagesByObject(frame);
        ASSERT_EQ(before.size(), 2u);
        const dtpTOVAPageItemDataHolder shownA = dataOf(UIDRef(db, before[L"A"]));
        EXPECT_EQ(shownA.fRefValue, L"1");

        ASSERT_TRUE(helper.mountAssets({asset("saw.png", L"A"), asset("drill.png", L"C")}, data, nullptr,
                                       c.versionChanged, false));
        std::map<std::wstring, UID> after = imagesByObject(frame);
        ASSERT_EQ(after.size(), 2u);
        ASSERT_EQ(after.count(L"C"), 1u);
        EXPECT_EQ(after[L"A"], before[L"A"]);
        EXPECT_EQ(dataOf(UIDRef(db, after[L"A"])), shownA);
        if (!c.versionChanged) {
            // B's image now shows C; nothing was imported or deleted.
            EXPECT_EQ(after[L"C"], before[L"B"]);
        } else {
            // A was relinked in place (same file); B went before C came.
            EXPECT_TRUE(logged("Asset Path has not changed.  No need to relink asset"));
            EXPECT_FALSE(db->Exists(before[L"B"]));
            EXPECT_NE(after[L"C"], before[L"B"]);
        }
        std::vector<std::wstring> files = helper.getAssetFilenames();
        ASSERT_EQ(files.size(), 2u);
        // The order of the names is not relied on, hence any_of. A local file name carries the
        // object ID in brackets before the extension: drill.png of asset C becomes drill[C].png,
        // which keeps assets with equal file names apart.
        EXPECT_TRUE(std::any_of(files.begin(), files.end(), [](const std::wstring& f) { return endsWith(f, L"/drill[C].png"); }));
        EXPECT_TRUE(std::any_of(files.begin(), files.end(), [](const std::wstring& f) { return endsWith(f, L"/saw[A].png"); }));
    }
}

TEST_F(AssetMount, AnEmptySelectionDeletesTheImagesAndAnswersFalse) {
    const dtpTOVAPageItemDataHolder data = frameData(5);
    const UIDRef frame = graphicFrame({10, 10, 400, 300}, data);
    inTOVAPageItemAssetHelper helper(frame);
    ASSERT_TRUE(helper.mountAssets({asset("saw.png", L"A"), asset("hose.png", L"B")}, data, nullptr, false, false));
    // False here does not mean that the call had no effect: the two images mounted before are gone
    // afterwards.
    EXPECT_FALSE(helper.mountAssets({}, data, nullptr, false, false));
    EXPECT_TRUE(helper.getDataLinkRefList().empty());
}

TEST_F(AssetMount, AMissingLocalFileIsLoggedAndCountsAsMounted) {
    const dtpTOVAPageItemDataHolder data = frameData(5);
    const UIDRef frame = graphicFrame({10, 10, 400, 300}, data);
    inTOVAPageItemAssetHelper helper(frame);
    dtpAssetDetail empty = asset("saw.png", L"A");
    empty.fContent.clear();
    // The answer is true though no image was made, so it does not tell a caller that the frame
    // shows the asset.
    EXPECT_TRUE(helper.mountAssets({empty}, data, nullptr, false, false));
    EXPECT_TRUE(helper.getDataLinkRefList().empty());
    EXPECT_TRUE(logged("image file not found ")) << outLog();
    // A frame without the plug-in's data mounts nothing.
    host::ScopedFault noData("IinTOVAPageItemData");
    EXPECT_FALSE(helper.mountAssets({asset("saw.png", L"A")}, data, nullptr, false, false));
    EXPECT_TRUE(helper.getDataLinkRefList().empty());
}

// The frame is 100 points wide with a gap of 6. Image 1 spans 0 to 40 and image 2 spans 46 to 86;
// image 3 would span 92 to 132, past the edge, so it starts a new row at 32 + 6 = 38.
TEST_F(AssetMount, ImagesGoAcrossAndStartANewRowBelowTheTallest) {
    // drill-detail.jpg is 40 x 32 points; percent 100 keeps that size.
    const dtpTOVAPageItemDataHolder data = frameData(5, 100.0, true, 6.0);
    const UIDRef frame = graphicFrame({0, 0, 100, 100}, data);
    inTOVAPageItemAssetHelper helper(frame);
    ASSERT_TRUE(helper.mountAssets({asset("drill-detail.jpg", L"1"), asset("drill-detail.jpg", L"2"),
                                    asset("drill-detail.jpg", L"3")},
                                   data, nullptr, false, false));
    std::map<std::wstring, UID> images = imagesByObject(frame);
    ASSERT_EQ(images.size(), 3u);
    // Left, top, width and height, in the form placeInFrame returns, not four edges.
    const host::PMRect expected[] = {{0, 0, 40, 32}, {46, 0, 40, 32}, {0, 38, 40, 32}};
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        const host::PMRect at = placeInFrame(frame, images[std::to_wstring(n + 1)]);
        EXPECT_NEAR(at.left, expected[n].left, 1e-6);
        EXPECT_NEAR(at.top, expected[n].top, 1e-6);
        EXPECT_NEAR(at.right, expected[n].right, 1e-6);  // width
        EXPECT_NEAR(at.bottom, expected[n].bottom, 1e-6);  // height
    }
    // The frame took the images' size (option 5 fits the frame).
    const host::PMRect bounds = inTOVAPageItemHelper::getPasteboardBounds(frame);
    // The first row ends at 46 + 40 = 86 and the second row at 38 + 32 = 70, so the frame shrank
    // from 100 by 100.
    EXPECT_NEAR(bounds.Width(), 86, 1e-6);
    EXPECT_NEAR(bounds.Height(), 70, 1e-6);
    // Every image shows its asset with the frame's server identifiers.
    const dtpTOVAPageItemDataHolder shown = dataOf(UIDRef(db, images[L"2"]));
    EXPECT_EQ(shown.fRefObject, dtpTOVAObjectRef(L"2", L"ASSET"));
    EXPECT_EQ(shown.getContextID().fID, L"ctx");
}

TEST_F(AssetMount, EachSizeOptionFitsTheImage) {
    struct Case {
        const char* what;
        std::int32_t option;
        double value;
        bool across;
        double gap;
        int count;
        host::PMRect frame;
        double width, height;  // of each image
    } cases[] = {
        {"fit height, three down", 1, 0, false, 6, 3, {0, 0, 100, 100}, 40 * 88.0 / 96, 88.0 / 3},
        {"percent 150", 5, 150, true, 0, 1, {0, 0, 100, 100}, 60, 48},
        {"percent 3 counts as 100", 5, 3, true, 0, 1, {0, 0, 100, 100}, 40, 32},
        {"scale to frame stops at 80", 4, 80, true, 0, 1, {0, 0, 48, 38.4}, 32, 25.6},
        {"scale to frame fills", 4, 0, true, 0, 1, {0, 0, 48, 38.4}, 48, 38.4},
        {"fit width, two across", 6, 0, true, 10, 2, {0, 0, 110, 300}, 50, 40},
    };
    // The image is 40 by 32 points. Three down with a gap of 6 leave 100 - 2 * 6 = 88 points, so
    // each is 88 / 3 high. Two across with a gap of 10 get (110 - 10) / 2 = 50 each, a scale of
    // 1.25, hence 40 high. A frame of 48 by 38.4 would allow 120 percent, but the limit of 80
    // gives 32 by 25.6; a limit of 0 sets none.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const dtpTOVAPageItemDataHolder data = frameData(c.option, c.value, c.across, c.gap);
        const UIDRef frame = graphicFrame(c.frame, data, 1);
        inTOVAPageItemAssetHelper helper(frame);
        std::vector<dtpAssetDetail> assets;
        for (int n = 0; n < c.count; ++n)
            assets.push_back(asset("drill-detail.jpg", std::to_wstring(n)));
        ASSERT_TRUE(helper.mountAssets(assets, data, nullptr, false, false));
        for (UID image : helper.getDataLinkRefList()) {
            const host::PMRect at = placeInFrame(frame, image);
            EXPECT_NEAR(at.right, c.width, 1e-6);
            EXPECT_NEAR(at.bottom, c.height, 1e-6);
        }
    }
}

// Three images across need two gaps of 60, which is 120 points in a frame of 100. The mount
// answers false, yet images are already in the frame by then, the first at its natural width of
// 40. The two fitting methods refuse in the same way when called directly.
TEST_F(AssetMount, AnImageThatCannotFitIsLeftAsItIsAndTheFitFails) {
    // Gaps wider than the frame leave no room; nothing is scaled.
    struct Case {
        const char* what;
        std::int32_t option;
    } cases[] = {{"fit width", 0}, {"scale to frame", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const dtpTOVAPageItemDataHolder data = frameData(c.option, 0, true, 60);
        const UIDRef frame = graphicFrame({0, 0, 100, 100}, data, 1);
        inTOVAPageItemAssetHelper helper(frame);
        EXPECT_FALSE(helper.mountAssets({asset("drill-detail.jpg", L"1"), asset("drill-detail.jpg", L"2"),
                                         asset("drill-detail.jpg", L"3")},
                                        data, nullptr, false, false));
        const std::vector<UID> images = helper.getDataLinkRefList();
        ASSERT_FALSE(images.empty());
        EXPECT_NEAR(placeInFrame(frame, images.front()).right, 40, 1e-9);
        EXPECT_FALSE(helper.fitAssetToFrameWidth(60, data, 3));
        EXPECT_FALSE(helper.scaleAssetToFrame(data, 3));
    }
}

// sizeFrameToContent answers true for the locked, the unlocked and the emptied frame, so its
// answer does not tell whether the frame changed; the bounds do. saw.png is 60 by 40 points, which
// the unlocked frame takes.
TEST_F(AssetMount, TheFrameTakesItsImagesSizeUnlessItCannotMove) {
    const dtpTOVAPageItemDataHolder data = frameData(9);
    const UIDRef frame = graphicFrame({10, 10, 210, 110}, data);
    inTOVAPageItemAssetHelper helper(frame);
    ASSERT_TRUE(helper.mountAssets({asset("saw.png", L"A")}, data, nullptr, false, false));
    // Option 9 leaves the frame as it is.
    const host::PMRect start = inTOVAPageItemHelper::getPasteboardBounds(frame);
    EXPECT_NEAR(start.Width(), 200, 1e-9);

    ASSERT_EQ(host::LayoutCmds::LockPosition(host::UIDList(frame), true), host::kSuccess);
    EXPECT_TRUE(helper.sizeFrameToContent());
    EXPECT_TRUE(logged("sizeFrameToContent ignored - frame cannot move"));
    EXPECT_EQ(inTOVAPageItemHelper::getPasteboardBounds(frame), start);

    ASSERT_EQ(host::LayoutCmds::LockPosition(host::UIDList(frame), false), host::kSuccess);
    EXPECT_TRUE(helper.sizeFrameToContent());
    const host::PMRect fitted = inTOVAPageItemHelper::getPasteboardBounds(frame);
    EXPECT_NEAR(fitted.Width(), 60, 1e-9);
    EXPECT_NEAR(fitted.Height(), 40, 1e-9);
    EXPECT_NEAR(fitted.left, start.left, 1e-9);
    // An empty frame has nothing to fit.
    EXPECT_TRUE(helper.clear());
    EXPECT_TRUE(helper.sizeFrameToContent());
}

// An image 60 points wide in a frame of 200 leaves 140 free. Alignment 0 puts it at 0, alignment 1
// at half of that, 70, and alignment 2 at the full 140.
TEST_F(AssetMount, AlignmentMovesTheImagesToTheRightOrCentre) {
    struct Case {
        std::int32_t alignment;
        double left;
    } cases[] = {{0, 0}, {1, 70}, {2, 140}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        dtpTOVAPageItemDataHolder data = frameData(9);
        data.fAssetAlignment = c.alignment;
        const UIDRef frame = graphicFrame({0, 0, 200, 100}, data, 1);
        inTOVAPageItemAssetHelper helper(frame);
        ASSERT_TRUE(helper.mountAssets({asset("saw.png", L"A")}, data, nullptr, false, false));
        EXPECT_NEAR(placeInFrame(frame, helper.getDataLinkRefList().front()).left, c.left, 1e-9);
    }
}

}  // namespace
}  // namespace indesigntest
