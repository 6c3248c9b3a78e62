/*
 * Checks how a dtpDocument places, replaces, marks and copies page items and keeps frame IDs
 * unique per page, all against in-memory fakes. PlacementHelper takes the role of the document
 * helper: it answers from its public fields and records what it was given, partly in the model's
 * call log and partly in its own vectors. A test sets those answers, calls the document, then
 * reads the records together with what the engine received. The copy tests use a second fake model
 * as destination, so that calls on the source and frames in the destination can be checked apart.
 */
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/model/dtpPlacementSeam.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpVersionInterface.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/model/PlacementTestSupport.h"

#include <gtest/gtest.h>

namespace {

using fakes::Kind;

// The document helper as far as placement needs it: an unplace that finds a
// placement, a take-over, copies of frames into another fake document, and
// what marking was given.
class PlacementHelper : public fakes::FakeDocumentHelper {
public:
    using FakeDocumentHelper::FakeDocumentHelper;

    // Answers for both unplace() and replace(). On success it fills the place data with the last
    // object and the version IDs of the placement found, and that is how replace() learns which
    // version to carry on.
    bool unplaceLastPlacement(const std::vector<dtpTOVAObjectRef>& objects, bool skip,
                              dtpPlaceData& placeData) override {
        fModel.fLog.call("doc.unplaceLastPlacement");
        // Recorded before the early return, so that refused calls show up in fSkips as well.
        fSkips.push_back(skip);
        // The check for empty objects must come before back(), which is undefined on an empty
        // vector.
        if (!fPlacementFound || skip || objects.empty())
            return false;
        placeData.addObjectPlace(objects.back());
        for (const std::wstring& version : fVersionIDs)
            placeData.addVersionID(version);
        return true;
    }
    // Leaves the place data untouched, so whatever place() later hands to the engine comes from
    // its own arguments and not from this fake.
    bool takeOverPlacement(dtpPlaceData&) override {
        fModel.fLog.call("doc.takeOverPlacement");
        return fPlacementFound;
    }
    // Adds one frame to the destination model for each source. Page, scale and vertical offset are
    // not looked at; mapping and horizontal offset are only recorded for the tests.
    bool copyToDestination(std::int32_t, const dtpPageItemSet& sources, dtpDocumentHelper& destination,
                           const dtpLayerMapping& mapping, dtpPageItemList& copies, double, double horizontal) override {
        fModel.fLog.call("doc.copyToDestination");
        fMappings.push_back(mapping);
        fOffsets.push_back(horizontal);
        // The cast to a reference throws std::bad_cast if the destination helper is not a fake,
        // which fails the test instead of writing to a wrong model.
        fakes::FakeDocumentModel& target = dynamic_cast<fakes::FakeDocumentHelper&>(destination).fModel;
        for (dtpPageItem* source : sources) {
            // The copy keeps the source's layer name and lands on page index 0, whatever the
            // mapping and the target page are, so tests can check neither through the copied
            // frames.
            fakes::FakeFrame& copy = target.add(Kind::kGraphic, 0, source->getLayerName());
            copy.fData = source->getTOVAPageItemData();
            copies.push_back(fakes::makePageItem(target, copy.fUID));
        }
        return true;
    }
    // Knows a single record and returns it only for that record's own plan ID; another plan gets
    // an empty list.
    std::vector<ObjectPath> getItemsMountedFromPlan(const std::wstring& planID, double) override {
        fModel.fLog.call("doc.getItemsMountedFromPlan");
        return planID == fPlanRecord.fPlannedPageID ? std::vector<ObjectPath>{fPlanRecord} : std::vector<ObjectPath>{};
    }
    // Finds frames by object reference alone, on all pages and without regard to their plan. Which
    // objects are copied is therefore decided by the objects that the caller asks for.
    dtpPageItemList collectMountedItems(const dtpTOVAObjectRef& object) override {
        dtpPageItemList items;
        for (const fakes::FakeFrame& frame : fModel.fFrames)
            if (frame.fData.fObject == object)
                items.push_back(fakes::makePageItem(fModel, frame.fUID));
        return items;
    }
    void markPlacedItemsDefault(const dtpPlaceData& placeData, const std::vector<dtpPageItem*>& items,
                                const dtpLayerMap& layers) override {
        fModel.fLog.call("doc.markPlacedItemsDefault");
        // The record goes in with an empty UID list first, and the loop below fills it through
        // back().
        fMarked.push_back({placeData, {}, layers});
        // The items are borrowed pointers, so their IDs are kept as text that stays valid after
        // the caller has dropped the items.
        for (dtpPageItem* item : items)
            fMarked.back().fUIDs.push_back(item->getPageItemIDData().toString());
    }

    // What one call of markPlacedItemsDefault was given, held by value so that it can be read
    // after the call.
    struct Marking {
        dtpPlaceData fPlaceData;
        std::vector<std::wstring> fUIDs;
        dtpLayerMap fLayers;
    };
    // Decides the answer of both unplaceLastPlacement and takeOverPlacement.
    bool fPlacementFound = true;
    std::vector<std::wstring> fVersionIDs;  // of the placement that unplacing finds
    // One entry per unplace call in call order, including the calls that answered false.
    std::vector<bool> fSkips;
    std::vector<dtpLayerMapping> fMappings;
    std::vector<double> fOffsets;
    // The one record that getItemsMountedFromPlan can return.
    ObjectPath fPlanRecord;
    std::vector<Marking> fMarked;
};

// Base of the placement tests: a document over PlacementHelper, with an engine and a version
// source whose answers the tests set and whose records they read.
class PlacementTest : public ModelTest {
protected:
    // The document owns the helper through the unique_ptr, and fHelper stays behind as a borrowed
    // pointer for the tests. fHelper must be declared before fDocument, because members are
    // initialised in declaration order and fDocument is built from it.
    PlacementTest() : fHelper(new PlacementHelper(model)), fDocument(std::unique_ptr<dtpDocumentHelper>(fHelper)) {}
    // The frame must exist, since the result of find() is used without a check.
    std::wstring fid(std::uint32_t uid) { return model.find(uid)->fData.fFrameID; }

    PlacementHelper* fHelper;
    dtpDocument fDocument;
    RecordingEngine engine;
    FakeVersions versions;
};

// In "suffix taken" the second item cannot become A-1, because the third one already holds it, so
// it becomes A-2 and the third stays as it is. A search that looked only at earlier items would
// pick A-1 and create a new clash.
TEST_F(PlacementTest, ClashingFrameIDsOnAPageGetTheFirstFreeSuffix) {
    struct Case {
        const char* fName;
        std::vector<std::wstring> fPage0;  // FIDs in item order
        std::vector<std::wstring> fExpected;
        // True when a clash had to be resolved, false when the page was already unique.
        bool fResult;
    };
    const Case cases[] = {
        {"two equal", {L"A", L"A"}, {L"A", L"A-1"}, true},
        {"suffix taken", {L"A", L"A", L"A-1"}, {L"A", L"A-2", L"A-1"}, true},
        {"all distinct", {L"A", L"B"}, {L"A", L"B"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fName);
        // Each case gets its own model, since frames left from an earlier case would clash with
        // the IDs of the next.
        fakes::FakeDocumentKit fresh;
        PlacementHelper* helper = new PlacementHelper(fresh.fModel);
        dtpDocument doc{std::unique_ptr<dtpDocumentHelper>(helper)};
        fresh.fModel.fPages = 2;
        std::vector<std::uint32_t> uids;
        for (const std::wstring& id : c.fPage0) {
            fakes::FakeFrame& frame = fresh.fModel.add(Kind::kText, 0);
            frame.fData.fFrameID = id;
            uids.push_back(frame.fUID);
        }
        fresh.fModel.add(Kind::kGraphic, 1).fData.fFrameID = L"A";  // another page keeps its own
        EXPECT_EQ(doc.ensureUniqueFrameIDs(), c.fResult);
        for (std::size_t i = 0; i < uids.size(); ++i)
            EXPECT_EQ(fresh.fModel.find(uids[i])->fData.fFrameID, c.fExpected[i]);
        // The last frame added is the one on the second page. Its A equals an ID on the first page
        // and still stays, because uniqueness is kept per page.
        EXPECT_EQ(fresh.fModel.fFrames.back().fData.fFrameID, L"A");
    }
}

// Filling in a missing ID is not a clash: the bare frame gets its UID as text, yet the answer
// stays false.
TEST_F(PlacementTest, AnItemWithoutFrameIDGetsItsUIDTextWithoutChangingTheAnswer) {
    const std::uint32_t named = model.add(Kind::kText).fUID;
    model.find(named)->fData.fFrameID = L"X";
    const std::uint32_t bare = model.add(Kind::kGraphic).fUID;
    EXPECT_FALSE(fDocument.ensureUniqueFrameIDs());
    EXPECT_EQ(fid(bare), std::to_wstring(bare));
    EXPECT_EQ(fid(named), L"X");
    EXPECT_TRUE(fPlatform.fAlerts.empty());
}

TEST_F(PlacementTest, CanSetFrameIDOnlyForAFrameIDNoOtherItemOfThePageHas) {
    const std::uint32_t first = model.add(Kind::kText).fUID;
    model.find(first)->fData.fFrameID = L"A";
    model.add(Kind::kGraphic).fData.fFrameID = L"B";
    model.add(Kind::kGraphic, 1).fData.fFrameID = L"C";  // another page
    model.fPages = 2;
    auto item = fakes::makePageItem(model, first);
    // The item's own ID is accepted, because only the other items of the page count as holders.
    EXPECT_TRUE(fDocument.canSetFrameID(item.get(), L"A"));
    EXPECT_FALSE(fDocument.canSetFrameID(item.get(), L"B"));
    EXPECT_TRUE(fDocument.canSetFrameID(item.get(), L"C"));
    // An empty ID is refused as an ordinary answer, without an alert.
    EXPECT_FALSE(fDocument.canSetFrameID(item.get(), L""));
    EXPECT_TRUE(fPlatform.fAlerts.empty());

    // A null item and a document without a helper are errors and not mere refusals, so each raises
    // an alert.
    EXPECT_FALSE(fDocument.canSetFrameID(nullptr, L"A"));
    EXPECT_FALSE(dtpDocument().ensureUniqueFrameIDs());
    // From here on no page can be walked. Even the free ID Z is refused, as nothing shows that it
    // is free.
    model.fLog.fFail.insert("doc.createPageItemIteratorForNthPage");
    EXPECT_FALSE(fDocument.canSetFrameID(item.get(), L"Z"));
    EXPECT_FALSE(fDocument.ensureUniqueFrameIDs());
    // One alert for each of the four failing calls above, in call order.
    ASSERT_EQ(fPlatform.fAlerts.size(), 4u);
    EXPECT_EQ(fPlatform.fAlerts[0].fText, L"Document problem for canSetFrameID");
    EXPECT_EQ(fPlatform.fAlerts[1].fText, L"Document problem for ensureUniqueFrameIDs");
    EXPECT_EQ(fPlatform.fAlerts[2].fText, L"iterator problem for canSetFrameID");
    EXPECT_EQ(fPlatform.fAlerts[3].fText, L"iterator problem for ensureUniqueFrameIDs");
}

TEST_F(PlacementTest, ReplaceUnplacesOnlyWhenItWillPlaceAndAnswersWhetherItPlaced) {
    const std::vector<dtpTOVAObjectRef> objects{{L"P1", L"Product"}};
    // Local templates and no mount source: nothing would be placed.
    fPlatform.fWorkspace.fPresentationSource = 0;
    EXPECT_FALSE(fDocument.replace(objects, L"", false, false));
    // The check whether anything will be placed comes before unplacing. In the other order the old
    // placement would be gone with nothing put in its place.
    EXPECT_EQ(model.fLog.count("doc.unplaceLastPlacement"), 0);
    EXPECT_TRUE(engine.fPlaced.empty());

    // A mount source is enough to place, even with the presentation source still 0. The last
    // argument arrives at the engine as fUseFreeSpace.
    EXPECT_TRUE(fDocument.replace(objects, L"Template.indd", false, true));
    ASSERT_EQ(engine.fPlaced.size(), 1u);
    const dtpPlaceData& placed = engine.fPlaced[0];
    EXPECT_EQ(placed.fMountSource, L"Template.indd");
    EXPECT_EQ(placed.fMountType, 1);
    EXPECT_FALSE(placed.fSnapToColumn);
    EXPECT_TRUE(placed.fUseFreeSpace);
    // This object was put into the place data by the helper's unplaceLastPlacement.
    EXPECT_EQ(placed.getCurrentPlaceItem().fObject, objects[0]);

    // The dispatcher's answer is the answer.
    engine.fAnswer = false;
    // With a presentation source of 1 an empty mount source no longer stops the replacement. The
    // second entry in fPlaced shows that the engine was asked, so the false comes from its answer.
    fPlatform.fWorkspace.fPresentationSource = 1;
    EXPECT_FALSE(fDocument.replace(objects, L"", false, false));
    EXPECT_EQ(engine.fPlaced.size(), 2u);

    // In galley mode the helper unplaces nothing and nothing is placed.
    engine.fAnswer = true;
    EXPECT_FALSE(fDocument.replace(objects, L"T.indd", true, false));
    EXPECT_FALSE(fDocument.unplace(objects, true));
    // Two replacements with skip false, then the galley replace and the galley unplace with skip
    // true. The very first replace left no entry, as it never reached the helper.
    EXPECT_EQ(fHelper->fSkips, (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(engine.fPlaced.size(), 2u);
    EXPECT_TRUE(fDocument.unplace(objects, false));
    // A document without a helper answers false.
    EXPECT_FALSE(dtpDocument().replace(objects, L"T.indd", false, false));
}

// The new module is placed in the version of the one it replaces: the
// version's detail, with its context and layer mappings, goes with it.
TEST_F(PlacementTest, ReplaceCarriesTheVersionOfThePlacementItReplaces) {
    versions.fDetails[L"V1"] = version(L"V1", L"CTX", {{L"Text", L"Text EN"}});
    const std::vector<dtpTOVAObjectRef> objects{{L"P1", L"Product"}};
    // The version is not an argument of replace(); it reaches the document only through the place
    // data that unplacing fills.
    fHelper->fVersionIDs = {L"V1"};
    EXPECT_TRUE(fDocument.replace(objects, L"T.indd", false, false));
    ASSERT_EQ(engine.fPlaced.size(), 1u);
    const dtpPlaceData& placed = engine.fPlaced[0];
    EXPECT_EQ(placed.fVersionIDs, std::vector<std::wstring>{L"V1"});
    EXPECT_EQ(placed.fVersion.fVersionID, L"V1");
    EXPECT_EQ(placed.fVersion.fContextID.fID, L"CTX");
    EXPECT_EQ(placed.fVersion.fWorkspaceID.fID, L"WS");
    EXPECT_EQ(placed.fVersion.fMappings.at(L"Text").fDocumentLayer, L"Text EN");

    // A version the server does not know, or none, leaves the detail empty.
    for (const std::vector<std::wstring>& ids : {std::vector<std::wstring>{L"V-GONE"}, std::vector<std::wstring>{}}) {
        // V-GONE has no entry in fDetails. Replacing still succeeds in both rounds, so an
        // unresolved version does not block the placement.
        fHelper->fVersionIDs = ids;
        EXPECT_TRUE(fDocument.replace(objects, L"T.indd", false, false));
        EXPECT_TRUE(engine.fPlaced.back().fVersion.fVersionID.empty());
        EXPECT_TRUE(engine.fPlaced.back().fVersion.fContextID.isEmpty());
    }
}

TEST_F(PlacementTest, PlaceTakesOverOnlyForAReplacementAndCarriesItsVersion) {
    versions.fDetails[L"V1"] = version(L"V1", L"CTX", {{L"Text", L"Text EN"}});
    const dtpTOVAObjectRef object(L"P1", L"Product");
    // The third argument marks a replacement. Without it the answer is false, and neither the
    // helper nor the engine is reached.
    EXPECT_FALSE(fDocument.place(object, false, false, L"V1", L"T.indd", 2));
    EXPECT_EQ(model.fLog.count("doc.takeOverPlacement"), 0);

    EXPECT_TRUE(fDocument.place(object, true, true, L"V1", L"T.indd", 2));
    ASSERT_EQ(engine.fPlaced.size(), 1u);
    const dtpPlaceData& placed = engine.fPlaced[0];
    // Comes from the second argument, which is true in this call.
    EXPECT_TRUE(placed.fPlaceInGalley);
    EXPECT_EQ(placed.fVersion.fVersionID, L"V1");
    EXPECT_EQ(placed.fVersion.fContextID.fID, L"CTX");
    EXPECT_EQ(placed.fVersion.fMappings.at(L"Text").fDocumentLayer, L"Text EN");
    // The fake take-over adds no version, so this ID stems from the argument of place().
    EXPECT_EQ(placed.fVersionIDs, std::vector<std::wstring>{L"V1"});
    EXPECT_EQ(placed.fMountSource, L"T.indd");
    EXPECT_EQ(placed.fMountType, 2);

    // When there is no placement to take over, place() stops before the engine, and the number of
    // placements stays at one.
    fHelper->fPlacementFound = false;
    EXPECT_FALSE(fDocument.place(object, false, true, L"V1", L"", 0));
    EXPECT_EQ(engine.fPlaced.size(), 1u);
    EXPECT_FALSE(dtpDocument().place(object, false, true, L"V1", L"", 0));
}

TEST_F(PlacementTest, MarkingHandsTheLayerMapOfTheVersionsToTheHelper) {
    auto item = fakes::makePageItem(model, model.add(Kind::kText, 0, L"Body").fUID);
    dtpPlaceData placeData;
    fDocument.markPlacedItems(placeData, {item.get()}, {version(L"V1", L"CTX")});
    ASSERT_EQ(fHelper->fMarked.size(), 1u);
    ASSERT_EQ(fHelper->fMarked[0].fLayers.count(L"Body"), 1u);
    // V1 has no layer mappings and is the only version given, so it applies to the item's own
    // layer Body.
    EXPECT_EQ(fHelper->fMarked[0].fLayers.at(L"Body").fVersionID, L"V1");
    // The variant with a position goes to a helper call of its own, which is only counted here. An
    // empty version list is accepted.
    fDocument.markPlacedItemsAt(placeData, {item.get()}, {}, 10, 20);
    EXPECT_EQ(model.fLog.count("doc.markPlacedItemsAt"), 1);
}

// Prices is a mapping key of V2, so V2 is returned, with its mappings stripped. A layer without a
// mapping gets a version only if there is exactly one detail and it has no mappings: V3 alone fits
// any layer, while V3 and V4 together are ambiguous and give an empty detail.
TEST(FindVersionDetailWithMapping, TheFirstMappingOfTheLayerElseTheOnlyPlainDetail) {
    const std::vector<dtpVersionDetail> mapped{version(L"V1", L"C1", {{L"Text", L"Text EN"}}),
                                               version(L"V2", L"C2", {{L"Prices", L"Prices DE"}})};
    EXPECT_EQ(findVersionDetailWithMapping(mapped, L"Prices").fVersionID, L"V2");
    EXPECT_TRUE(findVersionDetailWithMapping(mapped, L"Prices").fMappings.empty());
    EXPECT_TRUE(findVersionDetailWithMapping(mapped, L"Other").fVersionID.empty());
    EXPECT_EQ(findVersionDetailWithMapping({version(L"V3", L"C3")}, L"Any").fVersionID, L"V3");
    EXPECT_TRUE(findVersionDetailWithMapping({version(L"V3", L"C3"), version(L"V4", L"C4")}, L"Any")
                    .fVersionID.empty());
}

// Two frames of the template mounted from an older version of the layer
// "Text", copied into a destination document.
class CopyToDestination : public PlacementTest {
protected:
    void SetUp() override {
        PlacementTest::SetUp();
        for (int i = 0; i < 2; ++i)
            sources.push_back(fakes::makePageItem(model, model.add(Kind::kGraphic, 0, L"Text").fUID));
        sources.push_back(fakes::makePageItem(model, model.add(Kind::kGraphic, 0, L"Plain").fUID));
        // The destination already has version V-OLD on layer Text, while the placement brings V-DE
        // for it. This mismatch is what triggers the question; layer Plain has no mounted version
        // and so raises none.
        target.fMountedLayers[L"Text"].fVersionID = L"V-OLD";
        placement = {version(L"V-DE", L"CTX-DE", {{L"Text", L"Text DE"}})};
        // The four text pieces get short marks, so that a test can match the whole question with
        // the IDs and the layer name between them.
        fPlatform.fTranslations["0xa7a00kTOVADifferentVersionOnLayer1Key"] = L"K1";
        fPlatform.fTranslations["0xa7a00kTOVADifferentVersionOnLayer2Key"] = L"K2";
        fPlatform.fTranslations["0xa7a00kTOVADifferentVersionOnLayer3Key"] = L"K3";
        fPlatform.fTranslations["0xa7a00kTOVADifferentVersionOnLayer4DKey"] = L"K4";
    }
    // Copies all sources into the destination. The set holds bare pointers, while the sources
    // member keeps owning the items.
    dtpPageItemList copy() {
        dtpPageItemSet set;
        for (auto& item : sources)
            set.insert(item.get());
        dtpPageItemList output;
        fDocument.copyToDestination(destination, 0, set, placement, {}, 0, 0, output);
        return output;
    }

    // Must be declared before destination, whose helper works on this model; members are destroyed
    // in reverse order, so the model outlives the document.
    fakes::FakeDocumentModel target{"destination"};
    dtpDocument destination{std::make_unique<fakes::FakeDocumentHelper>(target)};
    dtpPageItemList sources;
    std::vector<dtpVersionDetail> placement;
};

TEST_F(CopyToDestination, OneQuestionPerMountedVersionAndOKAppliesThePlacementVersion) {
    fPlatform.fAnswer = true;
    const dtpPageItemList output = copy();
    // Two copied frames lie on layer Text, yet the user is asked once, because the question is per
    // mounted version and not per frame.
    ASSERT_EQ(fPlatform.fQuestions.size(), 1u);
    EXPECT_NE(fPlatform.fQuestions[0].find(L"K1 V-OLD K2 Text K3 V-DE K4"), std::wstring::npos)
        << dtpTOVAStringUtils::toUTF8(fPlatform.fQuestions[0]);
    EXPECT_EQ(output.size(), 3u);
    ASSERT_EQ(target.fLayerActions.size(), 2u);
    EXPECT_EQ(target.fLayerActions[0].fMode, 1);
    EXPECT_FALSE(target.fLayerActions[0].fFirst);
    EXPECT_EQ(target.fLayerActions[0].fLayers.find(L"Text")->second.fVersionID, L"V-DE");
    // After OK the layer in the destination carries the placement's context, so V-OLD has been
    // replaced there.
    EXPECT_EQ(target.fMountedLayers[L"Text"].fContextID.fID, L"CTX-DE");
    EXPECT_EQ(logged("Found layer version mismatch on layer(Text) mapping to version(V-DE)"), 1);
}

TEST_F(CopyToDestination, CancelDestroysTheCopiesOfThatVersion) {
    fPlatform.fAnswer = false;
    const dtpPageItemList output = copy();
    EXPECT_EQ(fPlatform.fQuestions.size(), 1u);
    // Only the copy on layer Plain is left in the output; both copies on Text are dropped from it.
    ASSERT_EQ(output.size(), 1u);
    EXPECT_EQ(output[0]->getLayerName(), L"Plain");
    int destroyed = 0;
    // Destroyed frames stay in the fake's list with a flag set, so they can be counted.
    for (const fakes::FakeFrame& frame : target.fFrames)
        destroyed += frame.fDeleted;
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(target.fLayerActions.empty());
}

// A source document whose page 1 holds the items of plan "PL1": objects O1
// and O2 in one cell.
class CopyMountedPages : public PlacementTest {
protected:
    void SetUp() override {
        PlacementTest::SetUp();
        // O3 belongs to the same plan but is missing from the record below, so a correct copy
        // takes two frames and not three.
        for (const wchar_t* id : {L"O1", L"O2", L"O3"}) {
            fakes::FakeFrame& frame = model.add(Kind::kGraphic, 0, L"Text EN");
            frame.fData.fObject = {id, L"Product"};
            frame.fPosition.fPlannedPageID = L"PL1";
        }
        ObjectPath& record = fHelper->fPlanRecord;
        record.fObjects = {{L"O1", L"Product"}, {L"O2", L"Product"}};
        record.fPlannedPageID = L"PL1";
        // The cell is in millimetres, left 10 and top 20; the expected positions in the first test
        // are in points.
        record.fCell = {10, 20, 110, 120, L"CELL-7"};
        record.fMountSource = L"T.indd";
        record.fMountType = 2;
        versions.fDetails[L"V1"] = version(L"V1", L"CTX", {{L"Text", L"Text EN"}});
        plan.fObjectRef = {L"PL1", L"Planned Page"};
        plan.fPagePlan.fVersionObjectIDs = {L"V1"};
        // Two pages make page index 1 valid and index 5 invalid.
        target.fPages = 2;
    }

    fakes::FakeDocumentModel target{"destination"};
    // The destination document takes ownership below. The three members must stay in this order,
    // since each initialiser uses the one before it.
    PlacementHelper* targetHelper = new PlacementHelper(target);
    dtpDocument destination{std::unique_ptr<dtpDocumentHelper>(targetHelper)};
    dtpObjectDetail plan;
};

TEST_F(CopyMountedPages, ACellRecordOfTwoObjectsCopiesAndMarksBothObjectsItems) {
    // The last argument is a page index from zero, so 1 means the second page.
    destination.copyMountedPagesFrom(fDocument, L"PL1", {L"V1"}, plan, 1);
    ASSERT_EQ(fHelper->fMappings.size(), 1u);
    // V1 is the version on both sides and maps Text to Text EN, so the layer is mapped to itself.
    EXPECT_EQ(fHelper->fMappings[0], (dtpLayerMapping{{L"Text EN", {L"Text EN"}}}));
    EXPECT_DOUBLE_EQ(fHelper->fOffsets[0], 595.0);  // page 2 of the destination, page 1 of the source
    ASSERT_EQ(targetHelper->fMarked.size(), 1u);
    const PlacementHelper::Marking& marked = targetHelper->fMarked[0];
    EXPECT_EQ(marked.fUIDs.size(), 2u);
    EXPECT_EQ(target.fFrames.size(), 2u);
    EXPECT_EQ(marked.fPlaceData.fPlaceItems.size(), 2u);
    EXPECT_EQ(marked.fPlaceData.fMountSource, L"T.indd");
    EXPECT_EQ(marked.fPlaceData.fMountType, 2);
    // The cell's ID becomes the column ID of the marking.
    EXPECT_EQ(marked.fPlaceData.fPlacedColumn.fColumnID, L"CELL-7");
    EXPECT_EQ(marked.fPlaceData.fAssetRef.fObjectID, L"PL1");
    // The page offset plus the cell's left edge in points: 595 + 10 * 72 / 25.4 is about 623.35.
    // The top edge, 20 mm or about 56.69 points, gets no page offset.
    EXPECT_DOUBLE_EQ(marked.fPlaceData.fPlaceX, 595.0 + 10 * 72.0 / 25.4);
    EXPECT_DOUBLE_EQ(marked.fPlaceData.fPlaceY, 20 * 72.0 / 25.4);
}

TEST_F(CopyMountedPages, APlanNoSourcePageCarriesCopiesNothing) {
    destination.copyMountedPagesFrom(fDocument, L"PL9", {L"V1"}, plan, 0);
    destination.copyMountedPagesFrom(fDocument, L"PL1", {L"V1"}, plan, 5);  // no such destination page
    // Both calls end before the source is asked for plan items: the first because no source frame
    // carries PL9, the second because the destination has only two pages.
    EXPECT_EQ(model.fLog.count("doc.getItemsMountedFromPlan"), 0);
    EXPECT_EQ(model.fLog.count("doc.copyToDestination"), 0);
    EXPECT_TRUE(target.fFrames.empty());
}

TEST_F(PlacementTest, ApplyCellToPageRewritesPlansAndAppliesTheObjectToSections) {
    model.fPages = 2;
    fakes::FakeFrame& placed = model.add(Kind::kText, 1);
    placed.fPosition.fPlannedPageID = L"OLD";
    fakes::FakeFrame& section = model.add(Kind::kGraphic, 1);
    section.fData.fObject = createPublicationSectionObjectRef(L"S1");
    fakes::FakeFrame& elsewhere = model.add(Kind::kText, 0);
    elsewhere.fPosition.fPlannedPageID = L"OLD";
    model.add(Kind::kText, 1);  // nothing placed

    // The page number counts from one, so 2 means the frames with page index 1.
    EXPECT_TRUE(fDocument.applyCellToPage(2, L"CELL", {L"P9", L"Product"}, L"arg"));
    EXPECT_EQ(placed.fPosition.fPlannedPageID, L"CELL");
    EXPECT_EQ(elsewhere.fPosition.fPlannedPageID, L"OLD");
    // Only the section frame goes to the engine; the text frame had just its plan ID rewritten,
    // and the frame with nothing placed is passed over.
    ASSERT_EQ(engine.fApplied.size(), 1u);
    EXPECT_EQ(engine.fApplied[0].fObject.fObjectID, L"P9");
    EXPECT_EQ(engine.fApplied[0].fArgument, L"arg");
}

}  // namespace
