/*
 * Builds placed position records by hand, from stored text, from placement data and from object
 * paths, and compares them field by field or as whole records. One fully set record serves the
 * text form, the comparison of placements and the way back into placement data and paths, so a
 * value changed there reaches several tests. The tests also hold what a record does with an absent
 * mount source, fractional cell edges, an index past the end and unreadable text.
 */
#include "logic/place/dtpPlacedPosition.h"

#include "logic/core/dtpXMLElement.h"
#include "logic/place/dtpPlaceData.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The values are picked to strain the text form: a quote in the column ID needs escaping, 1e7 is
// written with an exponent, and the section index exceeds 4294967295, so a 32-bit step on the way
// would lose it. The cell edges are whole numbers, which lets the record survive the rounding in
// the constructor that takes placement data.
dtpPlacedPosition fullRecord() {
    dtpPlacedPosition record;
    record.fObject = dtpTOVAObjectRef(L"P1", L"Product");
    record.fX = 10.5;
    record.fY = -3;
    record.fPlannedPageID = L"PP4";
    record.fCell = dtpPlanCell{1, 2, 300, 400, L"C\"1"};
    record.fMountSource = L"T7";
    record.fMountType = 3;
    record.fSectionID = L"S1";
    record.fSectionIndex = 5000000000;
    record.fOffsetX = 0.25;
    record.fOffsetY = 1e7;
    record.fMountObject = dtpTOVAObjectRef(L"M1", L"Module");
    return record;
}

}  // namespace

TEST(PlacedPosition, RecordsAreWrittenExactlyAndReadBackEqual) {
    EXPECT_EQ(dtpPlacedPosition().toString(), L"<TOVAPLACE />");
    EXPECT_EQ(dtpPlacedPosition(L"<TOVAPLACE />"), dtpPlacedPosition());

    const dtpPlacedPosition record = fullRecord();
    // The comparison is exact, so the order of the attributes counts too: they stand sorted by
    // name, with AMO before CB and X before Xd. A new key has to be put in at its sorted place.
    const std::wstring expected =
        L"<TOVAPLACE AMO=\"M1\" AMOT=\"Module\" CB=\"400\" CID=\"C&quot;1\" CL=\"1\" CR=\"300\" CT=\"2\" MT=\"3\" "
        L"NS=\"5000000000\" O=\"P1\" OT=\"Product\" PL=\"PP4\" S=\"S1\" T=\"T7\" X=\"10.5\" Xd=\"0.25\" Y=\"-3\" "
        L"Yd=\"1e+07\" />";
    EXPECT_EQ(record.toString(), expected);
    EXPECT_EQ(dtpPlacedPosition(expected), record);
    EXPECT_EQ(dtpPlacedPosition(record.toXML()), record);
    EXPECT_EQ(dtpPlacedPosition::getName(), L"TOVAPLACE");
}

TEST(PlacedPosition, MountTypeFollowsTheMountSource) {
    // Mount type 0 with a mount source is written, so it survives a store.
    dtpPlacedPosition zero;
    zero.fMountSource = L"x";
    EXPECT_EQ(zero.toString(), L"<TOVAPLACE MT=\"0\" T=\"x\" />");
    EXPECT_EQ(dtpPlacedPosition(zero.toString()).fMountType, 0);
    const dtpPlacedPosition stored(L"<TOVAPLACE O=\"p1\" OT=\"Product\" T=\"layout\" MT=\"0\" />");
    EXPECT_EQ(stored.fMountType, 0);
    EXPECT_EQ(dtpPlacedPosition(stored.toString()), stored);
    // Texts written before without MT still name a page template.
    EXPECT_EQ(dtpPlacedPosition(L"<TOVAPLACE T=\"x\" />").fMountType, 2);

    // Without a mount source the mount type is dropped in both directions: the 3 set here is not
    // written, and an MT of 4 in a text without T reads as 0.
    dtpPlacedPosition sourceless;
    sourceless.fMountType = 3;
    EXPECT_EQ(sourceless.toString(), L"<TOVAPLACE />");
    EXPECT_EQ(dtpPlacedPosition(sourceless.toString()).fMountType, 0);
    EXPECT_EQ(dtpPlacedPosition(L"<TOVAPLACE MT=\"4\" />").fMountType, 0);
    EXPECT_EQ(dtpPlacedPosition(L"<TOVAPLACE MT=\"4\" T=\"y\" />").fMountType, 4);
    EXPECT_EQ(dtpPlacedPosition(L"not an element"), dtpPlacedPosition());
}

TEST(PlacedPosition, ConstructorsKeepCellEdgesAsWholePoints) {
    dtpPlaceData placement;
    placement.addObjectPlace(dtpTOVAObjectRef(L"P1", L"Product"));
    placement.setPlacePosition(5, 6);
    placement.fAssetRef = createPlannedPageObjectRef(L"PP1");
    // Positive edges go to the nearest whole point with halves going up: 12.4 gives 12, 12.5 gives
    // 13 and 99.49 gives 99. The negative edge -0.7 gives 0, not the -1 of plain rounding to
    // nearest. The offsets passed to the constructor keep their fractions.
    placement.fPlacedColumn = dtpPlanCell{12.4, 12.5, -0.7, 99.49, L"cell"};
    placement.fMountSource = L"T1";
    placement.fMountType = 3;
    placement.setSection(L"S9", 4);
    placement.fAutopageMountObject = dtpTOVAObjectRef(L"M", L"Module");

    dtpPlacedPosition record(placement, 1.5, 2.5);
    EXPECT_EQ(record.fObject, dtpTOVAObjectRef(L"P1", L"Product"));
    EXPECT_EQ(record.fX, 5);
    EXPECT_EQ(record.fY, 6);
    EXPECT_EQ(record.fPlannedPageID, L"PP1");
    // The extra parentheses are needed because the preprocessor would otherwise split the braced
    // list at its commas into further macro arguments.
    EXPECT_EQ(record.fCell, (dtpPlanCell{12, 13, 0, 99, L"cell"}));
    EXPECT_EQ(record.fMountType, 3);
    EXPECT_EQ(record.fSectionID, L"S9");
    EXPECT_EQ(record.fSectionIndex, 4);
    EXPECT_EQ(record.fOffsetX, 1.5);
    EXPECT_EQ(record.fOffsetY, 2.5);
    EXPECT_EQ(record.fMountObject, dtpTOVAObjectRef(L"M", L"Module"));

    // The placement still has mount type 3 from above, so the 0 expected below comes from the
    // missing source.
    placement.fMountSource.clear();
    placement.fCurrentItem = 1;  // past the last item
    dtpPlacedPosition noItem(placement, 0, 0);
    EXPECT_TRUE(noItem.fObject.isEmpty());
    EXPECT_EQ(noItem.fMountType, 0);

    // The second argument of the constructor picks the object by a zero-based index. Index 1 takes
    // P2, while index 2 lies past the two objects and gives a wholly default record, without the
    // page, cell or source of the path.
    ObjectPath path({dtpTOVAObjectRef(L"Pub", L"Publication"), dtpTOVAObjectRef(L"P2", L"Product")}, L"PP2",
                    dtpPlanCell{12.4, 12.5, -0.7, 0, L"c2"}, L"T2", 2);
    dtpPlacedPosition fromPath(path, 1);
    EXPECT_EQ(fromPath.fObject, dtpTOVAObjectRef(L"P2", L"Product"));
    EXPECT_EQ(fromPath.fCell, (dtpPlanCell{12, 13, 0, 0, L"c2"}));
    EXPECT_EQ(fromPath.fMountType, 2);
    EXPECT_EQ(dtpPlacedPosition(path, 2), dtpPlacedPosition());
}

TEST(PlacedPosition, SamePlacementIgnoresPositionSourceAndOffsets) {
    const dtpPlacedPosition base = fullRecord();
    // Each change sets one field to a value other than the one in fullRecord. The EXPECT_NE in the
    // loop proves that the change took effect, so a passing isSamePlacement means the field is
    // really ignored.
    std::vector<std::function<void(dtpPlacedPosition&)>> same = {
        [](auto& r) { r.fCell.fRight = 1; },    [](auto& r) { r.fCell.fBottom = 1; },
        [](auto& r) { r.fX = 99; },             [](auto& r) { r.fY = 99; },
        [](auto& r) { r.fMountSource = L"z"; }, [](auto& r) { r.fOffsetX = 7; },
        [](auto& r) { r.fCell.fColumnID = L"other"; },
    };
    // These fields tell placements apart: the object, the planned page, the left and top edge of
    // the cell, and the section with its index.
    std::vector<std::function<void(dtpPlacedPosition&)>> different = {
        [](auto& r) { r.fObject.fObjectID = L"P2"; }, [](auto& r) { r.fPlannedPageID = L"PP9"; },
        [](auto& r) { r.fCell.fLeft = 9; },           [](auto& r) { r.fCell.fTop = 9; },
        [](auto& r) { r.fSectionID = L"S2"; },        [](auto& r) { r.fSectionIndex = 1; },
    };
    for (std::size_t i = 0; i < same.size(); ++i) {
        dtpPlacedPosition changed = base;
        same[i](changed);
        EXPECT_TRUE(changed.isSamePlacement(base)) << i;
        EXPECT_NE(changed, base) << i;
    }
    for (std::size_t i = 0; i < different.size(); ++i) {
        dtpPlacedPosition changed = base;
        different[i](changed);
        EXPECT_FALSE(changed.isSamePlacement(base)) << i;
    }
    dtpPlacedPosition copy;
    copy.copyOffsets(base);
    EXPECT_EQ(copy.fOffsetX, 0.25);
    EXPECT_TRUE(base.isSameObject(dtpTOVAObjectRef(L"P1", L"Product")));
    EXPECT_FALSE(base.isSameObject(dtpTOVAObjectRef(L"P1", L"Section")));
}

TEST(PlacedPosition, AppliesItselfToPlacementDataAndObjectPaths) {
    const dtpPlacedPosition record = fullRecord();
    dtpPlaceData placement;
    // Two items are put in beforehand, so the size of 1 checked below shows that applyToRef
    // replaces the items instead of adding to them.
    placement.addObjectPlace(dtpTOVAObjectRef(L"Old", L"Product"));
    placement.addObjectPlace(dtpTOVAObjectRef(L"Old2", L"Product"));
    // The version IDs go in as v2, v1 and an empty string and come out as v1, v2: the empty one is
    // left out and the order passed in is not kept.
    record.applyToRef(placement, {L"v2", L"v1", L""});

    ASSERT_EQ(placement.fPlaceItems.size(), 1u);
    EXPECT_EQ(placement.getCurrentPlaceItem().fObject, record.fObject);
    EXPECT_EQ(placement.fPlaceX, 10.5);
    EXPECT_EQ(placement.fAssetRef, dtpTOVAObjectRef(L"PP4", L"Planned Page"));
    EXPECT_EQ(placement.fPlacedColumn, record.fCell);
    EXPECT_EQ(placement.fMountSource, L"T7");
    EXPECT_EQ(placement.fMountType, 3);
    EXPECT_EQ(placement.fSectionObjectID, L"S1");
    EXPECT_EQ(placement.fSectionIndex, 5000000000u);
    EXPECT_EQ(placement.fAutopageMountObject, record.fMountObject);
    EXPECT_EQ(placement.fVersionIDs, (std::vector<std::wstring>{L"v1", L"v2"}));
    // The placement turns back into the same record.
    dtpPlacedPosition again(placement, record.fOffsetX, record.fOffsetY);
    // The offsets had to be passed in separately, because this constructor takes them as arguments
    // beside the placement. The whole-record comparison therefore covers them as well.
    EXPECT_EQ(again, record);

    ObjectPath path;
    record.makeObjectPath(path);
    ASSERT_EQ(path.fObjects.size(), 1u);
    EXPECT_EQ(path.fObjects[0], record.fObject);
    EXPECT_EQ(path.fPlannedPageID, L"PP4");
    EXPECT_EQ(path.fCell, record.fCell);
    EXPECT_EQ(path.fMountSource, L"T7");
    EXPECT_EQ(path.fMountType, 3);
}

TEST(PlacedPosition, ServerDocumentTypeNames) {
    EXPECT_EQ(kInDesignDocumentFormat, L"InDesign Document");
    EXPECT_EQ(kQuarkDocumentFormat, L"Quark Document");
    EXPECT_EQ(createMasterDocumentObjectRef().fObjectType, kMasterDocumentObjectType);
    EXPECT_EQ(createPageTemplateObjectRef().fObjectType, kPageTemplateObjectType);
    EXPECT_EQ(createProductTemplateObjectRef().fObjectType, kProductTemplateObjectType);
    EXPECT_EQ(createPriceTemplateObjectRef().fObjectType, kPriceTemplateObjectType);
    EXPECT_EQ(createInDesignDocumentObjectRef().fObjectType, kInDesignDocumentObjectType);
}
