/*
 * Checks the list of balance pages that placement data keeps while columns are balanced, and the
 * positions recorded on each page. A reset sets the number of the first page and leaves one page;
 * selecting a page or adding a position by page number then extends the list as needed. Page
 * numbers are turned into list indexes by subtracting the first page's number, while the current
 * page is held as an index. The last tests cover the stored starting point of a balance run and
 * what assignment copies compared with copy construction.
 */
#include "logic/place/dtpPlaceDataBalance.h"

#include "tests/place/PlaceTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Makes a position that is recognizable by its Y value, or by its object ID where a test needs to
// tell entries apart.
dtpPlaceData::PositionData position(double y, const wchar_t* object = L"P") {
    dtpPlaceData::PositionData p;
    p.fY = y;
    p.fObject = dtpTOVAObjectRef(object, L"Product");
    return p;
}

// Reduces a page to its Y values in stored order, so that one comparison checks both content and
// sequence.
std::vector<double> ysOf(const dtpPlaceData::BalancePage& page) {
    std::vector<double> ys;
    for (const auto& p : page.fPositions)
        ys.push_back(p.fY);
    return ys;
}

TEST(PlaceDataBalance, ResetStartsWithOnePage) {
    dtpPlaceData fresh;
    fresh.resetBalancePages(5);
    ASSERT_EQ(fresh.fBalancePages.size(), 1u);
    EXPECT_EQ(fresh.fFirstBalancePage, 5);
    // The current page is an index into the list, so it starts at 0 although the first page has
    // number 5.
    EXPECT_EQ(fresh.fCurrentBalancePage, 0);
    EXPECT_TRUE(fresh.fBalancePages[0].fPositions.empty());
    EXPECT_TRUE(fresh.fBalancePages[0].fPagePlaceData.fLeftPage);

    dtpPlaceData used;
    used.resetBalancePages(1);
    dtpPagePlaceData columns;
    columns.fPageIndex = 4;
    columns.fColumns.resize(2);
    // The column state goes to the current page, which is index 0 here. That is why it can be
    // found on the surviving page after the second reset.
    used.setBalancePagePlaceData(columns);
    used.pushLastPlacedPositionData(position(10));
    // Page number 3 with a first page of 1 means index 2, so the list grows to three pages.
    // Selecting index 2 next adds nothing.
    used.addLastPlacedPositionData(3, position(20));
    used.setCurrentBalancePage(2);
    ASSERT_EQ(used.fBalancePages.size(), 3u);

    // The reset has to shrink the list, return the current index from 2 to 0 and drop the position
    // with Y 10 from the remaining page.
    used.resetBalancePages(7);
    ASSERT_EQ(used.fBalancePages.size(), 1u);
    EXPECT_EQ(used.fCurrentBalancePage, 0);
    EXPECT_EQ(used.fFirstBalancePage, 7);
    EXPECT_TRUE(used.fBalancePages[0].fPositions.empty());
    EXPECT_EQ(used.fBalancePages[0].fPagePlaceData.fPageIndex, 4) << "the column state is kept";
    EXPECT_EQ(used.fBalancePages[0].fPagePlaceData.fColumns.size(), 2u);
}

TEST(PlaceDataBalance, SelectingAPageMakesItExist) {
    dtpPlaceData data;
    data.resetBalancePages(0);

    data.setCurrentBalancePage(1);  // the usual step: one past the end
    EXPECT_EQ(data.fBalancePages.size(), 2u);
    EXPECT_EQ(data.fCurrentBalancePage, 1);

    data.setCurrentBalancePage(0);
    EXPECT_EQ(data.fBalancePages.size(), 2u);

    data.setCurrentBalancePage(5);  // a jump appends every missing page
    EXPECT_EQ(data.fBalancePages.size(), 6u);
    EXPECT_EQ(data.fCurrentBalancePage, 5);
    // The push lands on page 5, which the jump has just created, and the size is read from that
    // same page.
    data.pushLastPlacedPositionData(position(1));
    EXPECT_EQ(data.getLastPlacedPositionDataSize(), 1u);

    // A negative index is ignored: neither the selection nor the list changes.
    data.setCurrentBalancePage(-1);
    EXPECT_EQ(data.fCurrentBalancePage, 5);
    EXPECT_EQ(data.fBalancePages.size(), 6u);
}

TEST(PlaceDataBalance, PositionsGoToThePageOfTheirNumber) {
    dtpPlaceData data;
    data.resetBalancePages(10);
    // Number 13 minus the first page 10 gives index 3, so four pages must exist. The ones in
    // between stay empty.
    data.addLastPlacedPositionData(13, position(30));
    ASSERT_EQ(data.fBalancePages.size(), 4u);
    EXPECT_TRUE(data.fBalancePages[1].fPositions.empty());
    EXPECT_EQ(ysOf(data.fBalancePages[3]), std::vector<double>{30});

    // This would be index -1. The position is dropped and the list does not grow.
    data.addLastPlacedPositionData(9, position(99));  // before the first balance page
    EXPECT_EQ(data.fBalancePages.size(), 4u);
    data.addLastPlacedPositionData(10, position(1));
    // Positions for the same page are appended in call order, whichever page is current.
    data.addLastPlacedPositionData(10, position(2));
    EXPECT_EQ(ysOf(data.fBalancePages[0]), (std::vector<double>{1, 2}));
}

TEST(PlaceDataBalance, IndexedPositionsOutsideTheListAlert) {
    // Collects the alerts raised by the calls below, so the test can count them and search their
    // text.
    AlertRecorder alerts;
    dtpPlaceData data;
    data.resetBalancePages(0);
    data.pushLastPlacedPositionData(position(1, L"A"));
    data.pushLastPlacedPositionData(position(2, L"B"));
    data.pushLastPlacedPositionData(position(3, L"C"));

    EXPECT_EQ(data.getLastPlacedPositionDataIndexVal(1).fObject.fObjectID, L"B");
    // Indexes start at 0. Removing B moves C down to index 1, which leaves index 2 one past the
    // end for the calls that follow.
    data.deleteLastPlacedPositionDataIndexVal(1);
    EXPECT_EQ(ysOf(data.getCurrentBalancePage()), (std::vector<double>{1, 3}));
    EXPECT_TRUE(alerts.fAlerts.empty());

    // A bad index still yields a usable position: no object, Y 0 and no items. Callers can read it
    // without a check of their own, but must not take it for a recorded one.
    const auto& missing = data.getLastPlacedPositionDataIndexVal(2);
    EXPECT_TRUE(missing.fObject.isEmpty());
    EXPECT_EQ(missing.fY, 0);
    EXPECT_TRUE(missing.fItems.empty());
    // Deleting with a bad index raises its own alert and leaves both remaining positions in place.
    data.deleteLastPlacedPositionDataIndexVal(2);
    EXPECT_EQ(data.getLastPlacedPositionDataSize(), 2u);
    ASSERT_EQ(alerts.fAlerts.size(), 2u);
    EXPECT_EQ(alerts.fAlerts[0].fKind, dtpPlatformServices::kErrorAlert);
    // Only the part with the method name and index is searched for, so text around it may change.
    EXPECT_NE(alerts.fAlerts[0].fText.find(L"getLastPlacedPositionDataIndexVal() Illegal index(2)"),
              std::wstring::npos);
    EXPECT_NE(alerts.fAlerts[1].fText.find(L"deleteLastPlacedPositionDataIndexVal() Illegal index(2)"),
              std::wstring::npos);

    data.clearLastPlacedPositionData();
    EXPECT_EQ(data.getLastPlacedPositionDataSize(), 0u);
}

TEST(PlaceDataBalance, NoCurrentPageAnswersNeutrally) {
    AlertRecorder alerts;
    dtpPlaceData data;  // no balance pages yet
    EXPECT_EQ(data.getLastPlacedPositionDataSize(), 0u);
    data.clearLastPlacedPositionData();
    EXPECT_TRUE(data.getLastPlacedPositionDataIndexVal(0).fObject.isEmpty());
    // Reading and clearing must not create a page as a side effect; the push below does.
    EXPECT_TRUE(data.fBalancePages.empty());

    // Writing into the missing page makes it rather than writing out of range.
    data.pushLastPlacedPositionData(position(4));
    ASSERT_EQ(data.fBalancePages.size(), 1u);
    EXPECT_EQ(data.getLastPlacedPositionDataSize(), 1u);
}

TEST(PlaceDataBalance, BalanceStartComesFromPositionAndColumn) {
    dtpPlaceData data;
    dtpPlaceData::PositionData p = position(5);
    p.fAutopageMountObject = dtpTOVAObjectRef(L"M", L"Section");
    p.fMountSource = L"plan";
    p.fSection = L"S3";
    dtpPagePlaceData::ColumnData column;
    column.fLeft = 36;
    column.fTop = 48;
    // The start object comes from the position's autopage mount object and not from its fObject. X
    // and Y come from the column's left and top edges, 36 and 48; the position's own Y of 5 is not
    // used.
    data.setBalanceStart(p, column);
    EXPECT_EQ(data.fBalanceStartObject, p.fAutopageMountObject);
    EXPECT_EQ(data.fBalanceStartMountSource, L"plan");
    EXPECT_EQ(data.fBalanceStartSection, L"S3");
    EXPECT_EQ(data.fBalanceStartX, 36);
    EXPECT_EQ(data.fBalanceStartY, 48);
}

TEST(PlaceDataBalance, AssignmentKeepsTheTargetsPassState) {
    // The fields that assignment must leave alone get values unlike those of a fresh object, so a
    // wrongly copied one shows up as a difference below.
    dtpPlaceData source;
    source.resetBalancePages(3);
    source.pushLastPlacedPositionData(position(1));
    source.fPagePlaceData[0].fPageIndex = 11;
    source.fStartOffsetPending = true;
    source.fStartOffsetX = 1;
    source.fBalanceStartX = 2;
    source.fBalanceStartY = 3;
    source.fBalanceStartMountSource = L"src";
    source.fBalanceBottom = 4;
    source.fColumnModel = 3;
    source.fPreviousColumnModel = 1;
    source.fBalanceGap = 6;
    source.fDocumentBalanceGap = 7;
    source.fBalanceStartObject = dtpTOVAObjectRef(L"O", L"T");
    source.fBalanceStartSection = L"sec";
    source.fBalancing = true;
    source.fBalancePreparationFailed = true;
    source.fLastBalancePage = 2;
    source.addObjectPlace(dtpTOVAObjectRef(L"P", L"Product"));

    dtpPlaceData target;
    // This has to be an assignment to an existing object. Written as an initialization, the same
    // line would call the copy constructor, which behaves differently. Because the target is
    // fresh, the state it keeps shows up as defaults.
    target = source;
    EXPECT_TRUE(target.fBalancePages.empty());
    EXPECT_EQ(target.fFirstBalancePage, 0);
    EXPECT_EQ(target.fLastBalancePage, 0);
    EXPECT_EQ(target.fPagePlaceData[0].fPageIndex, 0);
    EXPECT_FALSE(target.fStartOffsetPending);
    EXPECT_EQ(target.fStartOffsetX, 0);
    EXPECT_EQ(target.fBalanceStartX, 0);
    EXPECT_TRUE(target.fBalanceStartMountSource.empty());
    EXPECT_EQ(target.fBalanceBottom, 0);
    // What the next object's placement needs does travel.
    EXPECT_EQ(target.fBalanceStartY, 3);
    EXPECT_EQ(target.fColumnModel, 3);
    EXPECT_EQ(target.fPreviousColumnModel, 1);
    EXPECT_EQ(target.fBalanceGap, 6);
    EXPECT_EQ(target.fDocumentBalanceGap, 7);
    EXPECT_EQ(target.fBalanceStartObject, dtpTOVAObjectRef(L"O", L"T"));
    EXPECT_EQ(target.fBalanceStartSection, L"sec");
    EXPECT_TRUE(target.fBalancing && target.fBalancePreparationFailed);
    EXPECT_EQ(target.fPlaceItems.size(), 1u);

    // Copy construction takes the pass state along as well: the balance page, its first number 3,
    // the page data and the bottom edge. A new field therefore needs a decision for each of the
    // two operations.
    const dtpPlaceData copy(source);
    EXPECT_EQ(copy.fBalancePages.size(), 1u);
    EXPECT_EQ(copy.fFirstBalancePage, 3);
    EXPECT_EQ(copy.fPagePlaceData[0].fPageIndex, 11);
    EXPECT_EQ(copy.fBalanceBottom, 4);
}

}  // namespace
