#include "tests/placement/ModularTestSupport.h"

#include "host/LayoutCmds.h"
#include "logic/model/dtpDocumentHelper.h"

#include <algorithm>
#include <tuple>

namespace modulartest {
namespace {

dtpTOVAPageItemDataHolder keepWithNext() {
    dtpTOVAPageItemDataHolder data;
    data.fKeepWithNext = true;
    return data;
}

dtpTOVAPageItemDataHolder alignedIn(const std::wstring& version) {
    dtpTOVAPageItemDataHolder data;
    data.fAlignBottom = true;
    data.fVersions = {version};
    return data;
}

// Template frames lie 36 below and right of the template page's corner, so
// each lands at the place position plus its distance from the content's top
// left. Columns of the destination: 36-300 and 312-576, 36 to 756 down.
TEST_F(ModularPlacement, FramesFlowDownTheColumnsAndAKeepTogetherGroupMovesWhole) {
    host::IDataBase* tdb = build(1);
    host::IDataBase* ddb = build(2, {1, 1});
    frame(tdb, {36, 36, 236, 336});                   // A: 300 tall
    frame(tdb, {36, 346, 236, 546}, "Text", keepWithNext());  // B keeps C with it
    frame(tdb, {36, 556, 236, 656});                  // C: would fit below A, B would not
    // On the second spread: the copies land on the page they were copied to.
    dtpPlaceData data = placeData(ddb, 1, 36, 300);
    dtpModularPlaceHandler handler(&document(tdb), &document(ddb), &data);
    ASSERT_TRUE(handler.place());

    const auto items = placed(ddb);
    EXPECT_TRUE(boxesOf(items, 0).empty());
    EXPECT_EQ(boxesOf(items, 1), (std::vector<Rect>{{312, 36, 512, 236}, {312, 246, 512, 346}, {36, 300, 236, 600}}));
    EXPECT_DOUBLE_EQ(data.fPlaceY - pageBox(ddb, 1).t, 346);
    EXPECT_EQ(pageCount(ddb), 2);
    EXPECT_TRUE(fPlatform.fAlerts.empty());
}

// A keep-together chain longer than a few frames moves whole as well, each
// frame once, in its order.
TEST_F(ModularPlacement, ALongKeepTogetherChainMovesWhole) {
    host::IDataBase* tdb = build(1);
    host::IDataBase* ddb = build(2, {1, 1});
    frame(tdb, {36, 36, 236, 336});  // 300 tall, leaves too little room for the chain
    constexpr int kLinks = 40;
    for (int i = 0; i < kLinks; ++i) {
        const double top = 346 + 12.0 * i;
        if (i + 1 < kLinks)
            frame(tdb, {36, top, 236, top + 10}, "Text", keepWithNext());
        else
            frame(tdb, {36, top, 236, top + 10});
    }
    dtpPlaceData data = placeData(ddb, 1, 36, 300);
    dtpModularPlaceHandler handler(&document(tdb), &document(ddb), &data);
    ASSERT_TRUE(handler.place());

    std::vector<Rect> expected;
    for (int i = 0; i < kLinks; ++i)
        expected.push_back({312, 36 + 12.0 * i, 512, 46 + 12.0 * i});
    expected.push_back({36, 300, 236, 600});
    // Compared top down: the first frame stands beside the chain.
    std::vector<Rect> boxes = boxesOf(placed(ddb), 1);
    const auto topDown = [](const Rect& a, const Rect& b) { return std::tie(a.t, a.l) < std::tie(b.t, b.l); };
    std::sort(boxes.begin(), boxes.end(), topDown);
    std::sort(expected.begin(), expected.end(), topDown);
    EXPECT_EQ(boxes, expected);
    EXPECT_DOUBLE_EQ(data.fPlaceY - pageBox(ddb, 1).t, 36 + 12.0 * (kLinks - 1) + 10);
    EXPECT_TRUE(fPlatform.fAlerts.empty());
}

// A group of the template is copied as one item, its members with it.
TEST_F(ModularPlacement, AGroupOfTheTemplateIsCopiedOnce) {
    host::IDataBase* tdb = build(1);
    host::IDataBase* ddb = build(2);
    const host::UID upper = frame(tdb, {36, 36, 136, 86});
    const host::UID lower = frame(tdb, {36, 96, 136, 146});
    ASSERT_EQ(host::LayoutCmds::Group(host::UIDList(tdb, {upper, lower}), nullptr), host::kSuccess);
    dtpPlaceData data = placeData(ddb, 0, 36, 100);
    dtpModularPlaceHandler handler(&document(tdb), &document(ddb), &data);
    ASSERT_TRUE(handler.place());
    std::vector<Rect> topLevel;
    auto walk = createDocumentItemIterator(dtpModularPlaceHandler::spreadItemOptions(), document(ddb));
    while (walk && walk->next())
        topLevel.push_back(bounds(*walk->getPageItem()));
    const Rect page = pageBox(ddb, 0);
    ASSERT_EQ(topLevel.size(), 1u);
    EXPECT_EQ(topLevel[0], (Rect{page.l + 36, page.t + 100, page.l + 136, page.t + 210}));
}

// A flat plan cell's fixed position takes every item in its first pass, even
// one that overflows the column; otherwise it goes on in the next column.
TEST_F(ModularPlacement, AFixedPositionTakesEveryItemInItsFirstPass) {
    struct Case {
        bool fixed;
        Rect where;
        double endY;
    };
    for (const Case& c : {Case{true, {36, 600, 236, 900}, 600}, Case{false, {312, 36, 512, 336}, 336}}) {
        host::IDataBase* tdb = build(1);
        host::IDataBase* ddb = build(2);
        frame(tdb, {36, 36, 236, 336});
        dtpPlaceData data = placeData(ddb, 0, 36, 600);
        data.fFixedLocation = c.fixed;
        dtpModularPlaceHandler handler(&document(tdb), &document(ddb), &data);
        EXPECT_TRUE(handler.place()) << c.fixed;
        EXPECT_EQ(boxesOf(placed(ddb), 0), std::vector<Rect>{c.where}) << c.fixed;
        EXPECT_DOUBLE_EQ(data.fPlaceY - pageBox(ddb, 0).t, c.endY) << c.fixed;
    }
}

// Bottom-aligned items end at the column bottom in the column where the
// object finished; a non-aligned item between aligned ones is reported.
TEST_F(ModularPlacement, AlignedItemsEndAtTheColumnBottomWhereTheObjectFinished) {
    host::IDataBase* tdb = build(1);
    host::IDataBase* ddb = build(2);
    frame(tdb, {36, 36, 236, 736});                            // X fills column 1
    frame(tdb, {36, 746, 236, 796}, "Text", alignedIn(L"V1"));  // Y goes on to column 2
    dtpPlaceData data = placeData(ddb, 0, 36, 36);
    dtpModularPlaceHandler handler(&document(tdb), &document(ddb), &data);
    ASSERT_TRUE(handler.place());
    EXPECT_EQ(boxesOf(placed(ddb), 0), (std::vector<Rect>{{36, 36, 236, 736}, {312, 706, 512, 756}}));
    EXPECT_DOUBLE_EQ(data.fPlaceY - pageBox(ddb, 0).t, 756);
    EXPECT_EQ(alertsWith(L"0xa7a00kTOVAMixedAlignItemsKey"), 0);

    host::IDataBase* mixedTemplate = build(1);
    host::IDataBase* mixedDestination = build(2);
    frame(mixedTemplate, {36, 36, 136, 86}, "Text", alignedIn(L"V1"));
    frame(mixedTemplate, {36, 96, 136, 146});
    frame(mixedTemplate, {36, 156, 136, 206}, "Text", alignedIn(L"V1"));
    dtpPlaceData mixedData = placeData(mixedDestination, 0, 36, 100);
    dtpModularPlaceHandler mixed(&document(mixedTemplate), &document(mixedDestination), &mixedData);
    ASSERT_TRUE(mixed.place());
    // The aligned group (100 to 270) moves down as one: its bottom to 756.
    EXPECT_EQ(boxesOf(placed(mixedDestination), 0),
              (std::vector<Rect>{{36, 160, 136, 210}, {36, 586, 136, 636}, {36, 706, 136, 756}}));
    EXPECT_EQ(alertsWith(L"0xa7a00kTOVAMixedAlignItemsKey"), 1);
}

// A planned area of the place data sets where aligned items end: its bottom
// (millimetres from the page top) instead of the column's; a target above
// where the object ends moves nothing.
TEST_F(ModularPlacement, APlannedAreaSetsTheAlignmentTarget) {
    struct Case {
        const wchar_t* area;
        double bottomMillimetres;
        Rect aligned;
        double endY;
    };
    const Case cases[] = {
        {L"", 254, {312, 706, 512, 756}, 756},        // the column bottom
        {L"CELL-1", 254, {312, 670, 512, 720}, 720},  // 254 mm = 720 pt
        {L"CELL-1", 12.7, {312, 36, 512, 86}, 86},    // 36 pt: above the object's end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bottomMillimetres << " " << (c.area[0] ? "area" : "none"));
        host::IDataBase* tdb = build(1);
        host::IDataBase* ddb = build(2);
        frame(tdb, {36, 36, 236, 736});
        frame(tdb, {36, 746, 236, 796}, "Text", alignedIn(L"V1"));
        dtpPlaceData data = placeData(ddb, 0, 36, 36);
        data.fPlacedColumn.fColumnID = c.area;
        data.fPlacedColumn.fBottom = c.bottomMillimetres;
        dtpModularPlaceHandler handler(&document(tdb), &document(ddb), &data);
        ASSERT_TRUE(handler.place());
        EXPECT_EQ(boxesOf(placed(ddb), 0), (std::vector<Rect>{{36, 36, 236, 736}, c.aligned}));
        EXPECT_NEAR(data.fPlaceY - pageBox(ddb, 0).t, c.endY, 1e-9);
    }
}

// A template whose items reach beyond its first page (left of an
// odd-numbered one) is a spread: it starts on an even page, and a column
// change that lands on an odd page goes on to the next, so the object's
// second part starts on page 4, not 3. A one-page template stays where it is.
TEST_F(ModularPlacement, ATwoPageTemplateKeepsToEvenPages) {
    struct Case {
        double reachLeft;
        int firstPage, secondPage, pages;
        double firstLeft;
    };
    for (const Case& c : {Case{-20, 1, 3, 5, 0}, Case{36, 0, 1, 2, 56}}) {
        SCOPED_TRACE(c.reachLeft);
        host::IDataBase* tdb = build(1);
        host::IDataBase* ddb = build(1);
        frame(tdb, {c.reachLeft, 36, c.reachLeft + 200, 736});  // A fills the column
        frame(tdb, {40, 746, 240, 796});                        // B goes on
        dtpPlaceData data = placeData(ddb, 0, 56, 36);
        dtpModularPlaceHandler handler(&document(tdb), &document(ddb), &data);
        ASSERT_TRUE(handler.place());
        EXPECT_EQ(handler.fTemplatePageCount, c.reachLeft < 36 ? 2 : 1);
        const auto items = placed(ddb);
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0].page, c.firstPage);
        EXPECT_EQ(items[0].box, (Rect{c.firstLeft, 36, c.firstLeft + 200, 736}));
        EXPECT_EQ(items[1].page, c.secondPage);
        EXPECT_EQ(items[1].box, (Rect{60, 36, 260, 86}));
        EXPECT_EQ(pageCount(ddb), c.pages) << "the page after an even one is there for the spread";
    }
}

// Items on a second template spread are left out after one alert; with two
// or more versions, one without a layer of its own is reported once.
TEST_F(ModularPlacement, TemplateAndVersionProblemsAreReportedOnce) {
    struct Case {
        std::vector<const wchar_t*> versions;
        int onSecondSpread;
        bool checkVersionLayers;
        int spreadAlerts, versionAlerts;
        std::size_t copies;
    };
    const Case cases[] = {
        {{L"V-SPRING"}, 0, true, 0, 0, 1},         // one version needs no layer
        {{L"V-SPRING"}, 2, true, 1, 0, 1},         // two items, one alert
        {{L"V-BASE", L"V-DE"}, 0, true, 0, 0, 2},  // each owns a layer: Text EN and Text DE
        {{L"V-BASE", L"V-SPRING"}, 0, true, 0, 1, 1},
        {{L"V-SPRING", L"V-BASE"}, 1, true, 1, 1, 1},
        {{L"V-BASE", L"V-SPRING"}, 0, false, 0, 0, 1},  // the check was switched off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.versions.size() << " versions, " << c.onSecondSpread
                                        << " on spread 2, check " << c.checkVersionLayers);
        fPlatform.fAlerts.clear();
        host::IDataBase* tdb = build(1, {1, 1});
        host::IDataBase* ddb = build(2, {1}, {"Text", "Text EN", "Text DE", "Images"});
        frame(tdb, {36, 36, 236, 136});
        for (int i = 0; i < c.onSecondSpread; ++i)
            host::AddFrame(tdb, 1, {36, 36.0 + 110 * i, 236, 136.0 + 110 * i}, "Text");
        dtpPlaceData data = placeData(ddb, 0, 36, 100);
        data.fVersionIDs.clear();
        for (const wchar_t* version : c.versions)
            data.addVersionID(version);
        dtpModularPlaceHandler handler(&document(tdb), &document(ddb), &data);
        handler.fCheckVersionLayers = c.checkVersionLayers;
        EXPECT_TRUE(handler.place());
        EXPECT_EQ(alertsWith(L"0xa7a00kinTOVALogicTemplateOneSpreadStringKey"), c.spreadAlerts);
        EXPECT_EQ(alertsWith(L"0xa7a00kTOVALogicVersionWithoutLayerStringKey"), c.versionAlerts);
        EXPECT_EQ(placed(ddb).size(), c.copies) << "copies of the first spread's frame only";
    }
}

// The destination page enlarged for items below its margin gets its height
// back also when nothing could be copied (a locked destination layer).
class EnlargingHelper : public inTOVADocumentHelper {
public:
    using inTOVADocumentHelper::inTOVADocumentHelper;
    double resizeToAllowPageBelowMargin() override {
        const double height = inTOVADocumentHelper::resizeToAllowPageBelowMargin();
        setPageHeight(height + 500);
        return height;
    }
};

TEST_F(ModularPlacement, ThePageHeightComesBackWhenNothingWasCopied) {
    for (const bool locked : {true, false}) {
        host::IDataBase* tdb = build(1);
        host::IDataBase* ddb = build(2);
        frame(tdb, {36, 36, 236, 136});
        if (locked) {
            ASSERT_EQ(host::LayoutCmds::LockLayer(host::UIDRef(ddb, host::LayerUID(ddb, "Text")), true),
                      host::kSuccess);
        }
        dtpDocument destination(std::make_unique<EnlargingHelper>(host::LayoutUtils::GetDocument(ddb)));
        dtpPlaceData data = placeData(ddb, 0, 36, 100);
        dtpModularPlaceHandler handler(&document(tdb), &destination, &data);
        EXPECT_TRUE(handler.place()) << locked;
        EXPECT_DOUBLE_EQ(pageBox(ddb, 0).b - pageBox(ddb, 0).t, 792) << locked;
        EXPECT_EQ(alertsWith(L"0xa7a00kTOVANoDataMountedKey"), locked ? 1 : 0) << locked;
        EXPECT_EQ(boxesOf(placed(ddb), 0).size(), locked ? 0u : 1u) << locked;
        fPlatform.fAlerts.clear();
    }
}

}  // namespace
}  // namespace modulartest

namespace modulartest {
namespace {

// A text frame that may be cut is split at the column's end: the part that
// fits stays, the remainder starts the next column.
TEST_F(ModularPlacement, ATextFrameIsSplitAtTheColumnEnd) {
    host::IDataBase* tdb = build(1);
    host::IDataBase* ddb = build(2);
    splittableText(tdb, {36, 36, 236, 436});
    dtpPlaceData place = placeData(ddb, 0, 36, 500);
    dtpModularPlaceHandler handler(&document(tdb), &document(ddb), &place);
    ASSERT_TRUE(handler.place());
    // 500 to 900 meets the column's end at 756: the remainder's 144 points
    // open the second column.
    EXPECT_EQ(boxesOf(placed(ddb), 0), (std::vector<Rect>{{312, 36, 512, 180}, {36, 500, 236, 756}}));
    EXPECT_DOUBLE_EQ(place.fPlaceY - pageBox(ddb, 0).t, 180);
}

}  // namespace
}  // namespace modulartest
