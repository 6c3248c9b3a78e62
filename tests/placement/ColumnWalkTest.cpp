/*
 * Checks the walk that looks for the next spot with room: down past the used spans of a column, on
 * to the next column and, when allowed, on to another page. It starts from the handler's
 * fColumnIndex and a y, and leaves its result in the return value, in fColumnIndex and in the
 * place position of the shared place data. The fixture builds a real document and has the columns
 * filled by findColumnAtPlacePosition. Because the walk moves fColumnIndex, a test sets it again
 * before each new start.
 */
#include "PlacementTestSupport.h"

#include "logic/model/dtpDocumentHelper.h"
#include "logic/place/dtpPagePlaceData.h"

namespace placementtest {
namespace {

// The base's column walk as every handler inherits it.
class WalkHandler : public dtpPlaceHandler {
public:
    using dtpPlaceHandler::dtpPlaceHandler;
    // Places nothing and reports success, which leaves the inherited walk as the only behaviour
    // under test.
    bool place() override { return true; }
};

// A handler whose every next page is full: the walk never finds room.
class FullPagesHandler : public WalkHandler {
public:
    using WalkHandler::WalkHandler;
    // Reports a successful page change but hands over a column without room, so only the walk's
    // own limit on passes can end it. No page is added to the document.
    bool getNextColumnData() override {
        ++fPagesAsked;
        fPagePlaceData.fColumns.assign(1, dtpPagePlaceData::ColumnData{0, 100, 50, 50, {}});
        return true;
    }
    int fPagesAsked = 0;
};

// One 612 x 792 page, margins 36, two columns with a gutter of 12.
class ColumnWalk : public PlacementTest {
protected:
    void SetUp() override {
        PlacementTest::SetUp();
        db = host::DocumentBuilder()
                 .FacingPages(false)
                 .Spreads({1})
                 .PageSize(612, 792)
                 .Margins({36, 36, 36, 36})
                 .Columns(2, 12)
                 .Build();
        ASSERT_NE(db, nullptr);
        doc = document(db);
        const host::PMRect page = pageBox(db, 0);
        // A point 40 in from the page corner is 4 inside the 36 point margins, so the search must
        // land in column 0. Each column is (612 - 72 - 12) / 2 = 264 wide: 36 to 300 and 312 to
        // 576 from the page's left edge.
        data.setPlacePosition(page.left + 40, page.top + 40);
        handler = std::make_unique<WalkHandler>(doc.get(), doc.get(), &data);
        ASSERT_TRUE(handler->findColumnAtPlacePosition());
        ASSERT_EQ(handler->fPagePlaceData.fColumns.size(), 2u);
        ASSERT_EQ(handler->fColumnIndex, 0u);
    }
    // Reads the handler's current columns, so after a page change it describes the new page.
    const dtpPagePlaceData::ColumnData& column(size_t index) const { return handler->fPagePlaceData.fColumns[index]; }
    int pageCount() { return doc->getDocumentHelper()->getNumPages(); }

    host::IDataBase* db = nullptr;
    std::unique_ptr<dtpDocument> doc;
    dtpPlaceData data;
    std::unique_ptr<WalkHandler> handler;
};

// A y within 0.000005 of either end of the used span counts as inside it and moves to the span's
// bottom, while a y 0.0001 outside is kept as it is. The tolerance therefore lies between those
// two distances.
TEST_F(ColumnWalk, AYInsideAUsedSpanMovesToItsBottom) {
    const double top = column(0).fTop;
    handler->fPagePlaceData.fColumns[0].fUsed = {{top + 100, top + 200}};
    struct Case {
        double y;
        double placed;
    };
    const Case cases[] = {
        {top + 150, top + 200},          {top + 100 - 0.000005, top + 200},  // within the tolerance above
        {top + 200 + 0.000005, top + 200}, {top + 100 - 0.0001, top + 100 - 0.0001},
        {top + 200.0001, top + 200.0001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y - top);
        handler->fColumnIndex = 0;
        EXPECT_TRUE(handler->getNextActiveColumnData(false, false, c.y, 0.0));
        EXPECT_EQ(handler->fColumnIndex, 0u);
        EXPECT_DOUBLE_EQ(data.fPlaceY, c.placed);
    }
}

// With 0.001 points left the walk goes on to column 1 and starts at its top; with 0.002 left it
// stays in column 0 at the y it was given.
TEST_F(ColumnWalk, AColumnWithAThousandthOfAPointOrLessLeftIsSkipped) {
    const double bottom = column(0).fBottom;
    struct Case {
        double y;
        uint64_t column;
        double placedY;
    };
    const Case cases[] = {
        {bottom - 0.001, 1, column(1).fTop},
        {bottom, 1, column(1).fTop},
        {bottom - 0.002, 0, bottom - 0.002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(bottom - c.y);
        handler->fColumnIndex = 0;
        ASSERT_TRUE(handler->getNextActiveColumnData(false, false, c.y, 0.0));
        EXPECT_EQ(handler->fColumnIndex, c.column);
        EXPECT_DOUBLE_EQ(data.fPlaceY, c.placedY);
        // The x is compared only when the walk moved to column 1; otherwise the value is compared
        // with itself.
        EXPECT_DOUBLE_EQ(data.fPlaceX, c.column == 1 ? column(1).fLeft : data.fPlaceX);
    }
    // The next column starts at the given top when asked to.
    handler->fColumnIndex = 0;
    // The first flag makes the last argument the starting y in the new column, here 33 below its
    // top. With the flag off, as above, that argument is ignored and the column's top is used.
    ASSERT_TRUE(handler->getNextActiveColumnData(true, false, bottom, column(1).fTop + 33));
    EXPECT_DOUBLE_EQ(data.fPlaceY, column(1).fTop + 33);
}

// The index ends at 2, the number of columns, and the document keeps its single page because the
// second flag forbids a page change.
TEST_F(ColumnWalk, WithoutAPageChangeTheLastColumnEndsTheWalk) {
    handler->fColumnIndex = 1;
    EXPECT_FALSE(handler->getNextActiveColumnData(false, false, column(1).fBottom, 0.0));
    EXPECT_EQ(handler->fColumnIndex, 2u) << "past the last column";
    EXPECT_EQ(pageCount(), 1);
}

TEST_F(ColumnWalk, AllBitsSetWrapsToTheFirstColumnButNoColumnAtXGoesOnPastTheLast) {
    // One step on from this value wraps round to 0, so a handler that had given up starts again at
    // the top of the first column.
    handler->fColumnIndex = dtpPlaceHandler::kColumnGivenUp;
    EXPECT_TRUE(handler->getNextActiveColumnData(false, false, 0.0, 0.0));
    EXPECT_EQ(handler->fColumnIndex, 0u);
    EXPECT_DOUBLE_EQ(data.fPlaceX, column(0).fLeft);
    EXPECT_DOUBLE_EQ(data.fPlaceY, column(0).fTop);

    // A place x right of every column.
    data.setPlacePosition(pageBox(db, 0).right + 50, pageBox(db, 0).top + 40);
    EXPECT_FALSE(handler->findColumnAtPlacePosition());
    // The "not found" index is 2^32 - 1, all ones in 32 bits only. Stepping on from it leads past
    // the last column instead of wrapping to 0, so without a page change the walk fails.
    EXPECT_EQ(handler->fColumnIndex, 4294967295u);
    EXPECT_FALSE(handler->getNextActiveColumnData(false, false, data.fPlaceY, 0.0));
    EXPECT_EQ(pageCount(), 1);
}

TEST_F(ColumnWalk, ThePageAfterTheLastIsAddedAndItsFirstColumnTaken) {
    data.setPlacePosition(pageBox(db, 0).right + 50, pageBox(db, 0).top + 40);
    EXPECT_FALSE(handler->findColumnAtPlacePosition());
    // The same start right of every column as in the test above, but now with page changes
    // allowed: the walk adds a page rather than failing.
    ASSERT_TRUE(handler->getNextActiveColumnData(false, true, data.fPlaceY, 0.0));
    EXPECT_EQ(pageCount(), 2);
    EXPECT_EQ(handler->fPagePlaceData.fPageIndex, 1);
    EXPECT_EQ(handler->fColumnIndex, 0u);
    EXPECT_DOUBLE_EQ(data.fPlaceX, column(0).fLeft);
    EXPECT_DOUBLE_EQ(data.fPlaceY, column(0).fTop);
    // column(0) already belongs to the new page here; this check confirms that the y really lies
    // on page 1 and not on the first page.
    EXPECT_GE(data.fPlaceY, pageBox(db, 1).top);
    EXPECT_EQ(data.fPagePlaceData[1].fPageIndex, 1) << "the first page's columns are kept in the place data";
}

TEST_F(ColumnWalk, AWalkThatFindsNoRoomFailsWithTheAlert) {
    // Every next page full: 99 passes, then the alert.
    FullPagesHandler full(doc.get(), doc.get(), &data);
    full.fPagePlaceData.fColumns.assign(1, dtpPagePlaceData::ColumnData{0, 100, 50, 50, {}});
    full.fColumnIndex = 0;
    EXPECT_FALSE(full.getNextActiveColumnData(false, true, 50, 0.0));
    EXPECT_EQ(full.fColumnIndex, dtpPlaceHandler::kColumnGivenUp);
    // A loose lower bound: it shows that the walk kept asking for pages without tying each pass to
    // one page request.
    EXPECT_GT(full.fPagesAsked, 40);
    EXPECT_EQ(alerts(L"took > 100 loops....  Something is wrong here."), 1);

    // A page change that fails ends the walk the same way.
    handler->fPagePlaceData.fColumns.clear();
    handler->fColumnIndex = 0;
    EXPECT_FALSE(handler->getNextActiveColumnData(false, true, 50, 0.0));
    EXPECT_EQ(handler->fColumnIndex, dtpPlaceHandler::kColumnGivenUp);
    EXPECT_EQ(alerts(L"took > 100 loops....  Something is wrong here."), 2);
    EXPECT_EQ(pageCount(), 1);
}

// From 20 points above the page bottom a gap of 500 would end 480 below it, so the position is
// held at 0.001 above the bottom instead.
TEST_F(ColumnWalk, TheGapAfterAnObjectStopsAThousandthAboveThePageBottom) {
    data.setPlacePosition(data.fPlaceX, handler->fPagePlaceData.fPageBottom - 20);
    data.advancePlacePosition(handler->fPagePlaceData, 500);
    EXPECT_DOUBLE_EQ(data.fPlaceY, handler->fPagePlaceData.fPageBottom - 0.001);
}

}  // namespace
}  // namespace placementtest
