/*
 * Exercises the base page item over fake frames: splitting, clearing references, storing placement
 * and version data, moving, and filling frame records. An item reaches its frame through a helper,
 * so the tests change the fake model directly, call the item, and then read the frame back from
 * the model. Several items may stand over one frame and see each other's changes. Log lines and
 * store counters show when a call was ignored or wrote nothing. Items built without a helper check
 * the fallback answers.
 */
#include "logic/core/dtpVersionDetail.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpPageItem.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpVersionInterface.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/model/PlacementTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using fakes::Kind;

// An attribute with a filled source reference, which canSplit demands and removeSourceReference
// clears.
dtpAttribID withSourceRef() {
    dtpAttribID attribute(L"A");
    attribute.fSourceRef = dtpAttribID::SourceRefID(L"Accessories", L"");
    return attribute;
}

class PageItemBase : public ModelTest {
protected:
    // A frame from top to bottom, in the mounted items of the item.
    fakes::FakeFrame& frame(double top, double bottom) {
        // All frames span 0 to 100 across, so just their top and bottom tell them apart.
        fakes::FakeFrame& added = model.add(Kind::kGraphic);
        added.fBounds = dtpBounds(0, top, 100, bottom);
        return added;
    }
    std::unique_ptr<fakes::FakePageItem> item(std::uint32_t uid) {
        return std::make_unique<fakes::FakePageItem>(model, uid);
    }
    // An item whose page data allows splitting, with three mounted parts.
    std::unique_ptr<fakes::FakePageItem> splittable(std::vector<std::unique_ptr<fakes::FakePageItem>>& parts) {
        // The item's own frame spans 0 to 300 and is not among its mounted items; a test that
        // wants that adds it itself.
        fakes::FakeFrame& own = frame(0, 300);
        own.fData.fAttribID = withSourceRef();
        own.fData.setCSBO(1);
        auto result = item(own.fUID);
        // The parts leave gaps at 100 to 120 and 200 to 210. The item gets raw pointers while the
        // caller's vector owns the parts, so the vector has to outlive the item.
        for (auto [top, bottom] : {std::pair{0.0, 100.0}, {120.0, 200.0}, {210.0, 300.0}}) {
            parts.push_back(item(frame(top, bottom).fUID));
            result->addItem(parts.back().get());
        }
        return result;
    }
};

TEST_F(PageItemBase, CanSplitNeedsASourceReferenceAndASplitMode) {
    struct Case {
        const char* name;
        bool sourceRef;
        unsigned csbo;
        bool strict;
        bool expected;
    };
    // Mode 1 can split even when strict, mode 2 only when not strict, mode 0 not at all. Without a
    // source reference the mode does not matter.
    const Case cases[] = {
        {"no source reference", false, 1, false, false}, {"CSBO 1", true, 1, true, true},
        {"CSBO 2, strict", true, 2, true, false},        {"CSBO 2, not strict", true, 2, false, true},
        {"no split mode", true, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::FakeFrame& own = frame(0, 50);
        if (c.sourceRef) own.fData.fAttribID = withSourceRef();
        own.fData.setCSBO(c.csbo);
        EXPECT_EQ(item(own.fUID)->canSplit(c.strict, nullptr, false), c.expected);
    }
    // An item without a helper has no page data to allow a split.
    EXPECT_FALSE(dtpPageItem().canSplit(false, nullptr, false));
}

TEST_F(PageItemBase, TheSplitPositionMovesOutOfTheMountedPartItCrosses) {
    std::vector<std::unique_ptr<fakes::FakePageItem>> parts;
    auto own = splittable(parts);
    // 150 lies inside the part from 120 to 200. The last argument picks the way out: false moves
    // the position down to the bottom at 200, true moves it up to the top at 120.
    double fromFirst = 150, fromLast = 150, onTop = 120, justInside = 200 - 5e-6;
    EXPECT_TRUE(own->canSplit(false, &fromFirst, false));
    EXPECT_TRUE(own->canSplit(false, &fromLast, true));
    EXPECT_DOUBLE_EQ(fromFirst, 200);
    EXPECT_DOUBLE_EQ(fromLast, 120);
    own->canSplit(false, &onTop, false);
    own->canSplit(false, &justInside, false);
    EXPECT_DOUBLE_EQ(onTop, 120) << "a part whose top lies at the position is not crossed";
    EXPECT_DOUBLE_EQ(justInside, 200 - 5e-6) << "nor one whose bottom lies within 1e-5 below it";
    // Just the first call logs this text: the second one moves to 120, and the last two leave
    // their positions alone.
    EXPECT_EQ(logged("Adjusting split point from 150.000000 to 200.000000"), 1);
}

TEST_F(PageItemBase, SplitMovesThePartsBelowThePositionAndSetsTheExtentOffset) {
    std::vector<std::unique_ptr<fakes::FakePageItem>> parts;
    auto own = splittable(parts);
    // The item's own frame reaches from 0 to 300, so its entry goes to the lower half. There the
    // entry must point at the new item, not at the old one.
    own->addItem(own.get());  // the item itself is one of its parts (0..300)
    bool done = false;
    std::unique_ptr<dtpPageItem> lower = own->split(done, 150);
    ASSERT_NE(lower, nullptr);
    EXPECT_TRUE(done);
    // Only the part from 0 to 100 ends above 150 and stays.
    EXPECT_EQ(own->getMountedItems(), (std::vector<dtpPageItem*>{parts[0].get()}));
    EXPECT_EQ(lower->getMountedItems(), (std::vector<dtpPageItem*>{parts[1].get(), parts[2].get(), lower.get()}));
    EXPECT_EQ(lower->getPageItemIDData(), parts[1]->getPageItemIDData()) << "bound to its first part's frame";
    // The smallest top is 0 and the old item's offset is 0, which gives 150 - 0 + 0 = 150.
    EXPECT_DOUBLE_EQ(lower->getExtentOffset(), 150 - 0) << "position minus smallest top, plus the own offset";
    EXPECT_EQ(logged("Split - new item mounted items is 3, old kept 1"), 1);

    // From the lower part on: its own offset adds up; with MAA it is 0.
    bool again = false;
    // The parts are now 120 to 200, 210 to 300, and the lower item itself, which is bound to the
    // 120 to 200 frame. Only the one from 210 to 300 reaches below 250, so the new item is bound
    // to that frame.
    std::unique_ptr<dtpPageItem> lowest = lower->split(again, 250);
    // The smallest top is now 120 and the lower item already carries 150, so the result is 130 +
    // 150 = 280.
    EXPECT_DOUBLE_EQ(lowest->getExtentOffset(), (250 - 120) + 150);
    // The flag goes on the frame of the item that is split next. Without it the offset would be
    // (260 - 210) + 280 = 330.
    model.find(lowest->getPageItemIDData())->fData.fMultipleAssetsAcross = true;
    EXPECT_DOUBLE_EQ(lowest->split(again, 260)->getExtentOffset(), 0);
}

TEST_F(PageItemBase, SplitMovesOnlyPartsReachingMoreThanTheToleranceBelowThePosition) {
    const struct {
        double bottom;
        // The tolerance is 1e-5: a part reaching 5e-6 below the position stays, one reaching 2e-5
        // below it moves.
        bool moves;
    } cases[] = {{150, false}, {150 + 5e-6, false}, {150 + 2e-5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bottom);
        auto own = item(frame(0, 300).fUID);
        auto part = item(frame(100, c.bottom).fUID);
        own->addItem(part.get());
        bool done = false;
        std::unique_ptr<dtpPageItem> lower = own->split(done, 150);
        // split returns an item even when no part moves; its list is then empty.
        EXPECT_EQ(lower->getMountedItems().size(), c.moves ? 1u : 0u);
        EXPECT_EQ(own->getMountedItems().size(), c.moves ? 0u : 1u);
        // 150 minus the part's top at 100 gives 50 in all three cases, also when the part stays
        // with the old item.
        EXPECT_DOUBLE_EQ(lower->getExtentOffset(), 50) << "the smallest top counts, moved or not";
    }
}

// The extent offset was left unset by the constructor though split reads it.
TEST_F(PageItemBase, ANewItemStartsWithNoExtentOffset) {
    fakes::FakeFrame& own = frame(0, 100);
    auto plain = item(own.fUID);
    EXPECT_EQ(plain->getExtentOffset(), 0.0);
    bool done = false;
    // With no parts to lower it, the smallest top stays at 40, so the offset is 40 - 40 + 0 = 0.
    std::unique_ptr<dtpPageItem> created = plain->split(done, 40);
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->getMountedItems().empty());
    EXPECT_EQ(created->getExtentOffset(), 0.0) << "no parts: the smallest top is the position itself";
    // No part moved, so there is no first part whose frame the new item could take over.
    EXPECT_EQ(model.fLog.count("item.setPageItemIDData"), 0) << "not rebound";
}

// The answer is a sum of bits: 1 for the delete flag, 2 for the source reference, 3 for both.
TEST_F(PageItemBase, RemoveSourceReferenceAnswersWhatItCleared) {
    struct Case {
        bool deleteFlag;
        bool sourceRef;
        std::int32_t expected;
        int stores;
    };
    // When both are cleared, they are still written with a single store.
    const Case cases[] = {{false, false, 0, 0}, {true, false, 1, 1}, {false, true, 2, 1}, {true, true, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        fakes::FakeFrame& own = frame(0, 10);
        own.fData.fDeleteWhenEmpty = c.deleteFlag;
        if (c.sourceRef) own.fData.fAttribID = withSourceRef();
        // A copy, not a reference, since the frame's record is compared with it after the call.
        const dtpTOVAPageItemDataHolder before = own.fData;
        auto subject = item(own.fUID);
        // With false nothing is cleared and the answer is 0, even for a frame that has both the
        // flag and the reference.
        EXPECT_EQ(subject->removeSourceReference(false), 0);
        EXPECT_TRUE(model.find(own.fUID)->fData == before);
        EXPECT_EQ(subject->removeSourceReference(true), c.expected);
        const dtpTOVAPageItemDataHolder& after = model.find(own.fUID)->fData;
        EXPECT_FALSE(after.fDeleteWhenEmpty);
        EXPECT_TRUE(after.fAttribID.fSourceRef.fID.empty());
        // Only the source reference goes; the attribute's own ID stays.
        EXPECT_EQ(after.fAttribID.fID, c.sourceRef ? L"A" : L"");
        EXPECT_EQ(static_cast<fakes::FakePageItemHelper*>(subject->getPageItemHelper())->fDataStores, c.stores);
    }
}

// The place offers three sources of IDs: its own context, its version's context and workspace, and
// the mapping's owner. Each has a distinct value, so every check shows which source was used.
TEST_F(PageItemBase, StorePlaceInfoTakesTheLayersVersionOrThePlacementsOwn) {
    dtpPlaceData place;
    place.fContextID = dtpContextID(L"ctx");
    place.fVersion.fVersionID = L"V2";
    place.fVersion.fContextID = dtpContextID(L"vc");
    place.fVersion.fWorkspaceID = dtpWorkspaceID(L"vw");
    // Layer "Text" shows content owned by V1, although V2 is the version being placed.
    place.fVersion.fMappings[L"Text"] = dtpVersionDetail::Mapping(L"Text", L"V1", dtpContextID(L"oc"),
                                                                  dtpWorkspaceID(L"ow"));
    place.fVersionIDs = {L"V2", L"V3"};
    place.addObjectPlace(dtpTOVAObjectRef(L"P1", L"Product"));

    fakes::FakeFrame& mapped = frame(0, 10);
    mapped.fLayer = L"Text";
    // Versions stored before give way to the placed one.
    mapped.fData.fVersions = {L"V0", L"V2"};
    fakes::FakeFrame& unmapped = frame(0, 10);
    unmapped.fLayer = L"Images";
    // A context already on the frame is kept, while the mapped frame has none and takes the
    // place's.
    unmapped.fData.fContextID = dtpContextID(L"kept");
    item(mapped.fUID)->storePlaceInfo(place);
    item(unmapped.fUID)->storePlaceInfo(place);

    const dtpTOVAPageItemDataHolder& a = model.find(mapped.fUID)->fData;
    EXPECT_EQ(a.fContextID.fID, L"ctx");
    // The mount version, mount context and workspace come together from the mapping's owner. The
    // placed V2 is not lost but goes to fVersions.
    EXPECT_EQ(a.fMountVersion, L"V1");
    EXPECT_EQ(a.fMountContextID.fID, L"oc");
    EXPECT_EQ(a.fWorkspaceID.fID, L"ow");
    EXPECT_EQ(a.fVersions, (std::set<std::wstring>{L"V2"}));
    EXPECT_EQ(a.fObject, dtpTOVAObjectRef(L"P1", L"Product"));

    const dtpTOVAPageItemDataHolder& b = model.find(unmapped.fUID)->fData;
    EXPECT_EQ(b.fContextID.fID, L"kept");
    EXPECT_EQ(b.fMountVersion, L"V2");
    // Without a mapping the mount context is the place's "ctx", not the version's "vc", while the
    // workspace does come from the version.
    EXPECT_EQ(b.fMountContextID.fID, L"ctx");
    EXPECT_EQ(b.fWorkspaceID.fID, L"vw");
    // An unmapped layer takes all the version IDs of the place, where the mapped one got only the
    // placed version.
    EXPECT_EQ(b.fVersions, (std::set<std::wstring>{L"V2", L"V3"}));
    EXPECT_EQ(logged("Layer Images isn't mapped but mounted?, 1"), 1);

    // An overriding workspace wins; storing the same again stores nothing.
    place.fWorkspaceID = dtpWorkspaceID(L"over");
    // A new item has a new helper, whose store counter starts at 0. The final 1 is therefore the
    // first call's store, and the second call added none.
    auto again = item(mapped.fUID);
    again->storePlaceInfo(place);
    // Before the override this frame had the mapping's workspace "ow".
    EXPECT_EQ(model.find(mapped.fUID)->fData.fWorkspaceID.fID, L"over");
    again->storePlaceInfo(place);
    EXPECT_EQ(static_cast<fakes::FakePageItemHelper*>(again->getPageItemHelper())->fDataStores, 1);
}

// A placed copy already lies on the document layer a mapping names ("Text
// DE" for the template layer "Text"): it takes that mapping's owner version,
// and nothing is logged as unmapped.
TEST_F(PageItemBase, StorePlaceInfoFindsACopyOnTheMappedDocumentLayer) {
    dtpPlaceData place;
    place.fContextID = dtpContextID(L"ctx");
    place.fVersion.fVersionID = L"V2";
    place.fVersion.fMappings[L"Text"] = dtpVersionDetail::Mapping(L"Text DE", L"V1", dtpContextID(L"oc"),
                                                                  dtpWorkspaceID(L"ow"));
    place.fVersion.fMappings[L"Images"] = dtpVersionDetail::Mapping(L"Images", L"V2", dtpContextID(L"ctx"),
                                                                    dtpWorkspaceID(L"w2"));
    place.fVersionIDs = {L"V2"};
    place.addObjectPlace(dtpTOVAObjectRef(L"P1", L"Product"));
    fakes::FakeFrame& copied = frame(0, 10);
    // No mapping has this name as its key, so a lookup by template layer alone would miss it and
    // fall back to V2.
    copied.fLayer = L"Text DE";
    item(copied.fUID)->storePlaceInfo(place);
    const dtpTOVAPageItemDataHolder& data = model.find(copied.fUID)->fData;
    EXPECT_EQ(data.fMountVersion, L"V1");
    EXPECT_EQ(data.fMountContextID.fID, L"oc");
    EXPECT_EQ(data.fWorkspaceID.fID, L"ow");
    EXPECT_EQ(logged("Layer Text DE isn't mapped but mounted?, 2"), 0);
}

// The return value tells whether anything was erased, and a store and a log line happen only in
// that case.
TEST_F(PageItemBase, EraseVersionInformationStoresOnlyWhatItErased) {
    fakes::FakeFrame& plain = frame(0, 10);
    auto subject = item(plain.fUID);
    EXPECT_EQ(subject->eraseVersionInformation(), 0);
    EXPECT_EQ(model.fLog.count("store.pageData"), 0);
    EXPECT_EQ(logged("Version info removed"), 0);

    // The version is set behind the item's back; the same item still finds it, so it must not work
    // from a stale copy.
    model.find(plain.fUID)->fData.fMountVersion = L"V1";
    EXPECT_EQ(subject->eraseVersionInformation(), 1);
    EXPECT_EQ(model.fLog.count("store.pageData"), 1);
    EXPECT_EQ(logged("Version info removed from item ID 1"), 1);
}

TEST_F(PageItemBase, MoveAdjustAndExistenceGoThroughTheHelper) {
    fakes::FakeFrame& fixed = frame(0, 10);
    // A locked frame stops the move before the helper is asked: the bounds stay, no item.move is
    // recorded and a log line says why.
    fixed.fPositionLocked = true;
    auto subject = item(fixed.fUID);
    subject->move(5, 5);
    EXPECT_EQ(model.find(fixed.fUID)->fBounds, dtpBounds(0, 0, 100, 10));
    EXPECT_EQ(model.fLog.count("item.move"), 0);
    EXPECT_EQ(logged("dtpPageItem::move ignored - frame cannot move"), 1);
    model.find(fixed.fUID)->fPositionLocked = false;
    subject->move(5, 5);
    EXPECT_EQ(model.find(fixed.fUID)->fBounds, dtpBounds(5, 5, 105, 15));

    double bottom = 0;
    // After the move the bottom is at 15. 15.0005 is only 0.0005 away and counts as unmoved; 40 is
    // reported as a change and handed back through the pointer.
    model.find(fixed.fUID)->fBottomAfterSplitMarker = 15.0005;
    EXPECT_FALSE(subject->adjust(&bottom, 0, 0, 0, 0, 100)) << "moved by no more than 0.001";
    model.find(fixed.fUID)->fBottomAfterSplitMarker = 40;
    EXPECT_TRUE(subject->adjust(&bottom, 0, 0, 0, 0, 100));
    EXPECT_EQ(bottom, 40);

    auto sameFrame = item(fixed.fUID);
    EXPECT_TRUE(subject->isSameItem(sameFrame.get()));
    EXPECT_FALSE(subject->isSameItem(nullptr));
    EXPECT_FALSE(subject->isNotSameFrame(*sameFrame));
    // Destroying the frame through one item is seen by the other, because both stand for the same
    // frame.
    subject->destroy();
    double l, t, r, b;
    EXPECT_FALSE(sameFrame->getBounds(l, t, r, b, false, true));

    // Without a helper each getter gives a neutral answer, with -1 for the spread number, and
    // adjust must return before it touches its null pointer.
    dtpPageItem bare;
    EXPECT_FALSE(bare.getBounds(l, t, r, b, false, false));
    EXPECT_EQ(bare.getSpreadNumber(), -1);
    EXPECT_TRUE(bare.getLayerName().empty());
    EXPECT_FALSE(bare.canModify());
    EXPECT_FALSE(bare.isSameItem(sameFrame.get()));
    EXPECT_TRUE(bare.getTOVAPageItemData() == dtpTOVAPageItemDataHolder());
    EXPECT_FALSE(bare.adjust(nullptr, 0, 0, 0, 0, 0));
}

TEST_F(PageItemBase, FrameDetailsFillWhatTheRecordLacks) {
    fakes::FakeFrame& placed = frame(10, 20);
    placed.fLayer = L"Text";
    placed.fData.fFrameType = 3;
    placed.fData.fObject = dtpTOVAObjectRef(L"P1", L"Product");
    placed.fPosition.fPlannedPageID = L"PL1";
    fakes::FakeFrame& unplaced = frame(30, 40);
    unplaced.fData.fObject = dtpTOVAObjectRef(L"P2", L"Product");

    // An empty record takes everything from the frame: box, placed position, frame type and layer.
    dtpPageInfo::FrameRecord a;
    item(placed.fUID)->getFrameDetails(a);
    EXPECT_EQ(a.fBounds, dtpBounds(0, 10, 100, 20));
    EXPECT_EQ(a.fPlacedPosition.fPlannedPageID, L"PL1");
    EXPECT_EQ(a.fFrameType, 3);
    EXPECT_EQ(a.fLayerName, L"Text");

    dtpPageInfo::FrameRecord b;
    b.fBounds = dtpBounds(1, 2, 3, 4);
    // This frame's placed position names no object, so the record gets the one from the page data.
    item(unplaced.fUID)->getFrameDetails(b);
    EXPECT_EQ(b.fBounds, dtpBounds(1, 2, 3, 4)) << "a set box stays";
    EXPECT_EQ(b.fPlacedPosition.fObject, dtpTOVAObjectRef(L"P2", L"Product")) << "the page data's object";

    dtpPageInfo::FrameRecord c;
    c.fFrameType = 9;
    dtpPageItem().getFrameDetails(c);
    EXPECT_EQ(c.fFrameType, 9) << "without a helper the record keeps its own";

    auto flagged = item(placed.fUID);
    EXPECT_FALSE(flagged->getILFlag());
    flagged->setILFlag(true);
    // The setter writes through to the frame's record, so the flag outlasts the item.
    EXPECT_TRUE(model.find(placed.fUID)->fData.getIL());
    EXPECT_TRUE(flagged->getILFlag());
}

// The one layer's entry of the layer map, found without the map: for each
// layer, the same as buildLayerMap's entry, or the mapping onto that
// document layer, or none.
TEST(AppliedVersionOnLayer, AnswersTheLayerMapsEntry) {
    dtpVersionDetail mapped;
    mapped.fVersionID = L"V2";
    mapped.fContextID = dtpContextID(L"vc");
    mapped.fWorkspaceID = dtpWorkspaceID(L"vw");
    // "Text" and "Prices" both lie on the document layer "Text DE", which makes a lookup by that
    // name ambiguous.
    mapped.fMappings[L"Text"] = dtpVersionDetail::Mapping(L"Text DE", L"V1", dtpContextID(L"oc"), dtpWorkspaceID(L"ow"));
    mapped.fMappings[L"Images"] = dtpVersionDetail::Mapping(L"Images", L"V2", dtpContextID(L"vc"), dtpWorkspaceID(L"w2"));
    mapped.fMappings[L"Prices"] = dtpVersionDetail::Mapping(L"Text DE", L"V3", dtpContextID(L"pc"), dtpWorkspaceID(L"pw"));
    // A mapping without an owner version is kept in the comparison, so that both ways must treat
    // the empty IDs alike.
    mapped.fMappings[L"Owned"] = dtpVersionDetail::Mapping(L"Owned", L"", dtpContextID(L""), dtpWorkspaceID(L""));
    const dtpLayerMap layers = dtpDocument::buildLayerMap({mapped}, {});
    // Entries are keyed by template layer, so the two that share "Text DE" stay separate.
    ASSERT_EQ(layers.size(), 4u);
    for (const auto& [layer, expected] : layers) {
        dtpAppliedVersion applied;
        ASSERT_TRUE(dtpPageItem::appliedVersionOnLayer(mapped, layer, applied)) << layer;
        EXPECT_EQ(applied.fVersionID, expected.fVersionID) << layer;
        EXPECT_EQ(applied.fContextID, expected.fContextID) << layer;
        EXPECT_EQ(applied.fWorkspaceID, expected.fWorkspaceID) << layer;
        EXPECT_EQ(applied.fVersionIDs, expected.fVersionIDs) << layer;
    }
    // A copy on a document layer takes the first mapping onto it, in template layer order.
    dtpAppliedVersion copy;
    ASSERT_TRUE(dtpPageItem::appliedVersionOnLayer(mapped, L"Text DE", copy));
    // "Prices" sorts before "Text", so its V3 wins over V1, although "Text" was added first.
    EXPECT_EQ(copy.fVersionID, L"V3");
    EXPECT_EQ(copy.fVersionIDs, std::set<std::wstring>{L"V2"});
    dtpAppliedVersion none;
    // A version that has mappings gives no answer for a layer outside them, rather than falling
    // back to itself.
    EXPECT_FALSE(dtpPageItem::appliedVersionOnLayer(mapped, L"Notes", none));

    // Without mappings every layer shows the version itself.
    dtpVersionDetail plain = mapped;
    plain.fMappings.clear();
    dtpAppliedVersion own;
    ASSERT_TRUE(dtpPageItem::appliedVersionOnLayer(plain, L"Notes", own));
    EXPECT_EQ(own.fVersionID, L"V2");
    EXPECT_EQ(own.fContextID.fID, L"vc");
    EXPECT_EQ(own.fWorkspaceID.fID, L"vw");
    EXPECT_EQ(own.fVersionIDs, std::set<std::wstring>{L"V2"});
}

// An unknown version must not wipe the stored mount context and workspace.
TEST_F(PageItemBase, VersionedPageItemDataTakesTheVersionsIDsWhenTheServerKnowsIt) {
    // The version service for this test, which knows V1 and nothing about V9.
    FakeVersions versions;
    dtpVersionDetail v1;
    v1.fVersionID = L"V1";
    v1.fContextID = dtpContextID(L"vc");
    v1.fWorkspaceID = dtpWorkspaceID(L"vw");
    versions.fDetails[L"V1"] = v1;
    fakes::FakeFrame& known = frame(0, 10);
    known.fData.fMountVersion = L"V1";
    fakes::FakeFrame& unknown = frame(0, 10);
    unknown.fData.fMountVersion = L"V9";
    // These IDs have to survive the failed lookup of V9 unchanged.
    unknown.fData.fMountContextID = dtpContextID(L"mc");
    unknown.fData.fWorkspaceID = dtpWorkspaceID(L"w");

    const dtpTOVAPageItemDataHolder a = item(known.fUID)->getVersionedPageItemData();
    EXPECT_EQ(a.fMountContextID.fID, L"vc");
    EXPECT_EQ(a.fWorkspaceID.fID, L"vw");
    // Reading is not free of side effects: the refreshed IDs are also written to the frame.
    EXPECT_EQ(model.find(known.fUID)->fData.fMountContextID.fID, L"vc") << "stored";
    const dtpTOVAPageItemDataHolder b = item(unknown.fUID)->getVersionedPageItemData();
    EXPECT_EQ(b.fMountContextID.fID, L"mc");
    EXPECT_EQ(b.fWorkspaceID.fID, L"w");

    // Once stored, the IDs are current: the record is read where it is kept.
    const std::unique_ptr<fakes::FakePageItem> current = item(known.fUID);
    // Holds the changed copy when one is needed. The returned reference may point into it, so it
    // must outlive that reference.
    std::optional<dtpTOVAPageItemDataHolder> changed;
    const dtpTOVAPageItemDataHolder& c = current->versionedPageItemData(changed);
    EXPECT_FALSE(changed.has_value());
    // Comparing addresses proves that no copy was made: the reference is to the item's own record.
    EXPECT_EQ(&c, &current->getTOVAPageItemData());
    EXPECT_EQ(c.fMountContextID.fID, L"vc");
    EXPECT_EQ(c.fWorkspaceID.fID, L"vw");

    // A stale record gets a changed copy, which is also what is stored.
    fakes::FakeFrame& stale = frame(0, 10);
    stale.fData.fMountVersion = L"V1";
    stale.fData.fMountContextID = dtpContextID(L"old");
    const std::unique_ptr<fakes::FakePageItem> outdated = item(stale.fUID);
    const dtpTOVAPageItemDataHolder& d = outdated->versionedPageItemData(changed);
    ASSERT_TRUE(changed.has_value());
    // The stored mount context differs from the version's, so the reference now points into the
    // optional.
    EXPECT_EQ(&d, &*changed);
    EXPECT_EQ(d.fMountContextID.fID, L"vc");
    EXPECT_EQ(d.fWorkspaceID.fID, L"vw");
    EXPECT_EQ(model.find(stale.fUID)->fData.fMountContextID.fID, L"vc") << "stored";
}

}  // namespace
