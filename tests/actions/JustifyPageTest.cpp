// Page justification on stand-in pages with the test server's mount
// settings: a "Product" mount object has a gap of 6 mm, a "Classification"
// none (the application's default gap applies); section "SEC-TOOLS" keeps
// continuation notes with their range, any other section separates them.
#include "SaveTestSupport.h"

#include "logic/actions/dtpJustifyPageAutopage.h"
#include "logic/actions/dtpJustifyPageHandler.h"
#include "logic/model/dtpDocumentHelper.h"

namespace actionstest {
namespace {

const dtpTOVAObjectRef kProduct(L"P-DRILL", L"Product");
const dtpTOVAObjectRef kChapter(L"CL-DRILLS", L"Classification");
// Converts 6 mm to points, 6 / 25.4 inch times 72, which is about 17.008.
const double kProductGap = 6.0 * 72.0 / 25.4;
const double kDefaultGap = 5.0;

class JustifyPage : public ActionsTest {
protected:
    void SetUp() override
    {
        // Set before the base class runs its own SetUp, so the default gap is in place for
        // whatever that starts.
        fPlatform.fWorkspace.fMultiPlaceGap = kDefaultGap;
        ActionsTest::SetUp();
    }
    // One page per spread, one column from 50 to 650 unless asked otherwise.
    host::IDataBase* pages(int count, double marginTop = 50, int columns = 1)
    {
        // The page is 792 high with a bottom margin of 142, so the column ends at 650 whatever the
        // top margin is. Each call replaces fDocument, so justify() and top() work on the document
        // built last.
        host::DocumentBuilder builder;
        builder.Name("Justify.indd").PageSize(612, 792).Margins({36, marginTop, 36, 142}).Columns(columns, 12);
        builder.Spreads(std::vector<int>(count, 1));
        host::IDataBase* db = builder.Build();
        fDocument = documentOf(db);
        return db;
    }
    // A frame mounted for the object, in a section at a position, of a frame type.
    host::UID mounted(host::IDataBase* db, int page, double left, double top, double height,
                      const dtpTOVAObjectRef& mountObject, const std::wstring& section = L"SEC-GARDEN",
                      std::int64_t nth = 1, std::int32_t frameType = 0)
    {
        const host::UID frame =
            placedFrame(db, page, {left, top, left + 100, top + height}, "", {}, mountObject, section, nth);
        // Place data and item data are edited as local copies, so each has to be set back on the
        // item to take effect.
        std::unique_ptr<dtpPageItem> item = createPageItem(host::UIDRef(db, frame));
        dtpPlacedPosition position = item->getPlaceData();
        position.fMountObject = mountObject;
        item->setPlaceData(position);
        dtpTOVAPageItemDataHolder data = item->getTOVAPageItemData();
        data.fFrameType = frameType;
        item->setTOVAPageItemData(data);
        return frame;
    }
    // The frame's top on its page.
    double top(host::IDataBase* db, host::UID frame, int page = 0) const
    {
        // The page dimensions start at the top margin, so taking fMarginTop off gives the page's
        // upper edge. A frame standing exactly at the column top therefore yields fMarginTop
        // itself, 50 by default.
        double left = 0, itemTop = 0, right = 0, bottom = 0;
        createPageItem(host::UIDRef(db, frame))->getBounds(left, itemTop, right, bottom, false, false);
        double pageTop = 0, pageLeft = 0, pageRight = 0, pageBottom = 0;
        fDocument->getDocumentHelper()->getPageDimensions(pageTop, pageLeft, pageRight, pageBottom, page);
        return itemTop - (pageTop - fMarginTop);
    }
    std::wstring justify(int page, int mode)
    {
        return dtpJustifyPageHandler::justifyPages(*fDocument, page, mode);
    }

    std::unique_ptr<dtpDocument> fDocument;
    // Has to equal the marginTop given to pages(), otherwise every result of top() is off by the
    // difference.
    double fMarginTop = 50;
};

// The frames are created and numbered in another order than they stand, so only their tops can
// give the stacking order. The gap below a range comes from the upper range's mount object: the
// chapter ends at 80 and adds 5, so the saw starts at 85; it ends at 135 and adds 17.008, so the
// drill starts at 152.008.
TEST_F(JustifyPage, TopStacksTheRangesInOrderWithTheServersGaps)
{
    host::IDataBase* db = pages(1);
    const host::UID low = mounted(db, 0, 40, 300, 40, kProduct, L"SEC-GARDEN", 1);
    const host::UID high = mounted(db, 0, 40, 120, 30, kChapter, L"SEC-GARDEN", 2);
    const host::UID middle = mounted(db, 0, 40, 200, 50, dtpTOVAObjectRef(L"P-SAW", L"Product"), L"SEC-GARDEN", 3);
    EXPECT_EQ(justify(0, 0), L"");
    EXPECT_NEAR(top(db, high), 50, 1e-6);
    EXPECT_NEAR(top(db, middle), 50 + 30 + kDefaultGap, 1e-6);
    EXPECT_NEAR(top(db, low), 50 + 30 + kDefaultGap + 50 + kProductGap, 1e-6);
}

TEST_F(JustifyPage, BottomEndsOnTheColumnBottomAndDistributeSharesTheFreeHeight)
{
    struct Case {
        int mode;
        double firstTop;
        double secondTop;
    };
    // Heights 100 and 200 in a column from 50 to 650.
    const Case cases[] = {
        {1, 650 - 200 - kProductGap - 100, 450},
        {2, 50, 450},
        {5, 80, 300},  // no mode: nothing moves
    };
    // Pages are built anew for each case, so that no case starts from positions the previous one
    // has moved.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        host::IDataBase* db = pages(1);
        const host::UID first = mounted(db, 0, 40, 80, 100, kProduct, L"SEC-GARDEN", 1);
        const host::UID second = mounted(db, 0, 40, 300, 200, kProduct, L"SEC-GARDEN", 2);
        EXPECT_EQ(justify(0, c.mode), L"");
        EXPECT_NEAR(top(db, first), c.firstTop, 1e-6);
        EXPECT_NEAR(top(db, second), c.secondTop, 1e-6);
    }
}

TEST_F(JustifyPage, HeadAndFootItemsNarrowTheColumn)
{
    host::IDataBase* db = pages(1, 40);
    fMarginTop = 40;
    // A head item reaching to 80 moves the top.
    mounted(db, 0, 40, 50, 30, kChapter, L"SEC-GARDEN", 9, 9);
    const host::UID range = mounted(db, 0, 40, 200, 50, kProduct, L"SEC-GARDEN", 1);
    // A foot item of a section without kept notes stays and ends the column.
    const host::UID foot = mounted(db, 0, 40, 500, 20, kProduct, L"SEC-GARDEN", 2, 8);
    const host::UID footRange = mounted(db, 0, 40, 300, 40, kProduct, L"SEC-GARDEN", 2);
    {
        // Constructing the handler is enough to work out the columns; nothing is moved here. The
        // head item ends at 80 and the foot item starts at 500, which leaves 420.
        dtpJustifyPageHandler run(*fDocument, 0);
        EXPECT_NEAR(run.getColumnData().fColumns[0].fBottom - run.getColumnData().fColumns[0].fTop, 420, 1e-6);
    }
    EXPECT_EQ(justify(0, 1), L"");
    EXPECT_NEAR(top(db, foot), 500, 1e-6);
    EXPECT_NEAR(top(db, footRange), 500 - 40, 1e-6);
    EXPECT_NEAR(top(db, range), 500 - 40 - kProductGap - 50, 1e-6);
    EXPECT_EQ(justify(0, 0), L"");
    EXPECT_NEAR(top(db, range), 80, 1e-6);

    // Kept notes move with their range.
    host::IDataBase* kept = pages(1, 40);
    // The note shares section and position with its range and starts 200 below it, at 500 against
    // 300. That distance has to survive the move, so the note lands at 240 when the range goes to
    // 40.
    const host::UID note = mounted(kept, 0, 40, 500, 20, kProduct, L"SEC-TOOLS", 2, 8);
    const host::UID noted = mounted(kept, 0, 40, 300, 40, kProduct, L"SEC-TOOLS", 2);
    EXPECT_EQ(justify(0, 0), L"");
    EXPECT_NEAR(top(kept, noted), 40, 1e-6);
    EXPECT_NEAR(top(kept, note), 40 + 200, 1e-6);
}

TEST_F(JustifyPage, TheActionJustifiesItsPageRangeAndReportsBadPages)
{
    host::IDataBase* db = pages(6);
    std::vector<host::UID> frames;
    for (int page = 0; page < 6; ++page)
        frames.push_back(mounted(db, page, 40, 300, 40, kProduct));
    // Page numbers count from 1 and endPage is exclusive: 3 to 5 means the third and fourth page,
    // which are indices 2 and 3 in the loop below.
    EXPECT_EQ(dtpJustifyPageHandler::perform(*fDocument, L"<justifyPage firstPage=\"3\" endPage=\"5\" setting=\"0\"/>"),
              L"OK");
    for (int page = 0; page < 6; ++page)
        EXPECT_NEAR(top(db, frames[page], page), page == 2 || page == 3 ? 50 : 300, 1e-6) << page;

    // Of pages 5 to 8 the last two do not exist in a document of six, and each adds its own
    // message to the reply without a separator.
    EXPECT_EQ(dtpJustifyPageHandler::perform(*fDocument, L"<justifyPage firstPage=\"5\" endPage=\"9\"/>"),
              L"Problem with pageProblem with page");
    EXPECT_EQ(alertsWith(L"Error - Problem with pageProblem with page"), 1);
    EXPECT_EQ(dtpJustifyPageHandler::perform(*fDocument, L"<other/>"), L"wrong element passed: <other/>");
    // A default-constructed document has nothing open behind it, and that is reported although the
    // element itself is acceptable.
    dtpDocument empty;
    EXPECT_EQ(dtpJustifyPageHandler::perform(empty, L"<justifyPage/>"), L"Actual document not found");
}

TEST_F(JustifyPage, AutomaticPaginationJustifiesThroughItsSeam)
{
    host::IDataBase* db = pages(1);
    const host::UID frame = mounted(db, 0, 40, 300, 40, kProduct);
    dtpAutopageJustification& seam = dtpJustifyPageAutopage::instance();
    EXPECT_TRUE(seam.justifyPages(*fDocument, 0, 0));
    EXPECT_NEAR(top(db, frame), 50, 1e-6);
    // The document has a single page, so index 3 is out of range; the seam answers false where the
    // handler would return a text.
    EXPECT_FALSE(seam.justifyPages(*fDocument, 3, 0));
}

TEST_F(JustifyPage, EqualTopsKeepThePagesOrder)
{
    host::IDataBase* db = pages(1);
    std::vector<host::UID> frames;
    // All four start at 300, so sorting by top alone cannot separate them. Each step is 20 + 5,
    // giving tops of 50, 75, 100 and 125; an unstable sort could swap them.
    for (int i = 0; i < 4; ++i)
        frames.push_back(mounted(db, 0, 40, 300, 20, kChapter, L"SEC-GARDEN", i + 1));
    EXPECT_EQ(justify(0, 0), L"");
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(top(db, frames[i]), 50 + i * (20 + kDefaultGap), 1e-6) << i;
}

}  // namespace
}  // namespace actionstest
