/*
 * Checks the document helper, through which logic code reads and changes pages, columns, page
 * numbers, masters, page items and the saved file. The fixture builds a document of five pages and
 * hands each test a helper bound to it; tests that need other settings build a document of their
 * own. Expected positions start from the page boxes the host reports, since helper and host both
 * answer in pasteboard coordinates. Many tests also read the log, to tell a reported failure from
 * a quiet one. The last two compare the walks over a page's items with a slower way to the same
 * answer.
 */
#include "IndesignTestSupport.h"

#include "host/Documents.h"
#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "host/Units.h"
#include "host/table/Table.h"
#include "host/text/Text.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/model/events/dtpTOVALogicEvent.h"
#include "logic/place/dtpPageInfo.h"
#include "logic/place/dtpPagePlaceData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <set>
#include <vector>

namespace indesigntest {
namespace {

using host::UID;
using host::UIDList;
using host::UIDRef;

// The logic events raised while it lives, by kind.
class EventRecorder : public Observer {
public:
    // Listening starts with construction, so a recorder is declared right before the step whose
    // events are wanted; what was raised earlier is not in its list.
    EventRecorder() { observe(&dtpTOVALogicEvent::instance()); }
    // The shared event object carries the kind of the current event, so the kind is noted during
    // the call. Reading it later would give no more than the latest one.
    void update(Subject*) override { fKinds.push_back(dtpTOVALogicEvent::instance().fEventKind); }
    std::vector<std::int32_t> fKinds;
};

// A facing document of spreads {1, 2, 2}: 612 x 792 pages, margins 36, two
// columns with a gutter of 12. Page 0 is a right-hand page, then left and
// right pages.
class DocumentHelper : public HostBindingTest {
protected:
    void SetUp() override {
        HostBindingTest::SetUp();
        inTOVALogicRegistry::ensureRegistered();
        db = build(host::DocumentBuilder());
        ASSERT_NE(db, nullptr);
        helper = std::make_unique<inTOVADocumentHelper>(host::LayoutUtils::GetDocument(db));
    }
    void TearDown() override {
        // The limit belongs to the host and not to a document. Left lowered by one test, it would
        // stop later tests from adding pages.
        host::SetMaxPageCount(9999);
        HostBindingTest::TearDown();
    }
    // Page indexes run on across the spreads: page 0 is alone, pages 1 and 2 share the second
    // spread, pages 3 and 4 the third.
    static host::IDataBase* build(host::DocumentBuilder builder) {
        return builder.FacingPages(true)
            .Spreads({1, 2, 2})
            .PageSize(612, 792)
            .Margins({36, 36, 36, 36})
            .Columns(2, 12)
            .Build();
    }
    host::PMRect pageBox(int index) const { return host::Geometry::GetBoundsInPasteboard(host::PageRef(db, index)); }
    int pageCount() const {
        host::InterfacePtr<host::IPageList> pages(host::LayoutUtils::GetDocument(db));
        return pages->GetPageCount();
    }
    // A frame with page-relative edges; its page item owned by the caller.
    UID frame(int page, double left, double top, double right, double bottom) {
        return host::AddFrame(db, page, {left, top, right, bottom});
    }
    // A failed check is logged with a comma and a space before its name. Searching for that form
    // keeps other mentions of the name from counting.
    bool asserted(const std::string& name) { return outLog().find(", " + name) != std::string::npos; }
    // On page 1: a text frame holding a table, a graphic frame, a group of a
    // graphic and a text frame, an empty text frame.
    struct Kinds {
        UID text, graphic, group, empty;
    };
    // The ASSERT macros need a function that returns nothing, so this one uses EXPECT and goes on
    // after a failure. Callers check HasFailure() before they rely on the items.
    Kinds everyKindOnPageOne() {
        Kinds kinds;
        kinds.text = host::AddTextFrame(db, 1, {10, 10, 200, 200});
        const UIDRef story = host::StoryOf(db, kinds.text);
        EXPECT_TRUE(host::SetStoryText(story, u"ab"));
        host::NewTableSpec spec;
        spec.rows = 2;
        // The table goes in at position 1, between the two letters, so the frame has both text and
        // a table.
        EXPECT_EQ(host::TableCmds::InsertTable(story, 1, spec), host::kSuccess);
        kinds.graphic = frame(1, 10, 300, 100, 400);
        // These two end up inside the group and are not in the result: the walks below are
        // expected to hand out the group and not its members.
        const UID first = frame(1, 300, 10, 400, 100), second = host::AddTextFrame(db, 1, {300, 200, 400, 300});
        EXPECT_EQ(host::LayoutCmds::Group(UIDList(db, {first, second}), &kinds.group), host::kSuccess);
        kinds.empty = host::AddTextFrame(db, 1, {10, 500, 200, 600});
        return kinds;
    }

    host::IDataBase* db = nullptr;
    std::unique_ptr<inTOVADocumentHelper> helper;
};

// ---- Columns ----

TEST_F(DocumentHelper, ColumnsOfAPageComeFromItsMarginsAndWidenARightHandPage) {
    // The widened right edge checked below applies to right-hand pages, so make sure that page 2
    // is one.
    ASSERT_EQ(host::LayoutUtils::GetPageKind(host::PageRef(db, 2)), host::kRightPage);
    dtpPagePlaceData right;
    ASSERT_TRUE(helper->getColumnData(right, 2, false, {}));
    const host::PMRect box = pageBox(2);
    EXPECT_EQ(right.fSpreadIndex, 1);
    EXPECT_EQ(right.fPageIndex, 2);
    EXPECT_FALSE(right.fLeftPage);
    EXPECT_DOUBLE_EQ(right.fPageLeft, box.left);
    // On a right-hand page the right edge is set one page width, 612, beyond the page itself. The
    // left page further down ends at its own edge.
    EXPECT_DOUBLE_EQ(right.fPageRight, box.right + 612);
    EXPECT_DOUBLE_EQ(right.fPageTop, box.top);
    ASSERT_EQ(right.fColumns.size(), 2u);
    // The page of 612 less two margins of 36 leaves 540, and less the gutter of 12 leaves 528, so
    // each column is 264 wide: 36 to 300 and 312 to 576.
    EXPECT_DOUBLE_EQ(right.fColumns[0].fLeft, box.left + 36);
    EXPECT_DOUBLE_EQ(right.fColumns[0].fRight, box.left + 300);
    EXPECT_DOUBLE_EQ(right.fColumns[1].fLeft, box.left + 312);
    EXPECT_DOUBLE_EQ(right.fColumns[1].fRight, box.left + 576);
    EXPECT_DOUBLE_EQ(right.fColumns[1].fTop, box.top + 36);
    EXPECT_DOUBLE_EQ(right.fColumns[1].fBottom, box.bottom - 36);

    dtpPagePlaceData left;
    ASSERT_TRUE(helper->getAllColumnData(left, 1));
    EXPECT_TRUE(left.fLeftPage);
    EXPECT_DOUBLE_EQ(left.fPageRight, pageBox(1).right);

    // Outside the page list: false, and nothing reported.
    for (int index : {-1, 5}) {
        dtpPagePlaceData none;
        EXPECT_FALSE(helper->getColumnData(none, index, false, {})) << index;
        // A page outside the list gives spread index 0, the same as a page on the first spread, so
        // the result alone does not show that the page exists.
        EXPECT_EQ(helper->getSpreadIndex(index), 0) << index;
    }
    EXPECT_EQ(helper->getSpreadIndex(3), 2);
    // Checked before the fault below, which does put a failed check into the log.
    EXPECT_EQ(outLog().find("software assert"), std::string::npos) << outLog();

    // A failed query is reported by name.
    {
        host::ScopedFault fault("IPageList");
        dtpPagePlaceData none;
        EXPECT_FALSE(helper->getColumnData(none, 0, false, {}));
    }
    EXPECT_TRUE(asserted("pageList")) << outLog();
}

TEST_F(DocumentHelper, APointBelongsToThePageThatHoldsItElseToTheNearest) {
    const host::PMRect p0 = pageBox(0), p1 = pageBox(1), p2 = pageBox(2);
    const double gap = p2.top - p0.bottom;
    // With more than 40 between the spreads, a point 10 from one page is more than 30 from the
    // next, so the cases below have a clear nearest page.
    ASSERT_GT(gap, 40);
    const double middle = (p1.top + p1.bottom) / 2;
    // Pages 1 and 2 share an edge, and a point on it goes to page 2. Off the pages the smallest
    // distance to one side counts: 20 to the right and 10 below page 0 is 10 away from it, not the
    // length of the diagonal. On a tie the lower page index wins.
    struct Case {
        const char* what;
        double x, y;
        std::int64_t page;
    } cases[] = {
        {"inside", p1.left + 10, middle, 1},
        {"on the left page's right edge: the next page", p1.right, middle, 2},
        {"on the bottom edge", p2.left + 10, p2.bottom, 2},
        {"10 below one page, further from the next", 300, p0.bottom + 10, 0},
        {"10 above the pages of a spread: the lower index", 300, p2.top - 10, 1},
        {"the smallest one-sided distance counts", p0.right + 20, p0.bottom + 10, 0},
        {"equal distances: the lower index", 300, p0.bottom + gap / 2, 0},
        {"left of everything", p1.left - 100, middle, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dtpPagePlaceData data;
        ASSERT_TRUE(helper->getColumnDataAt(data, c.x, c.y, false));
        EXPECT_EQ(data.fPageIndex, c.page);
        EXPECT_EQ(data.fColumns.size(), 2u);
    }
}

TEST_F(DocumentHelper, UsedSpaceMergesOverlappingItemsPerColumn) {
    // Column 0 runs from 36 to 300 of the page, column 1 from 312 to 576.
    frame(2, 50, 100, 150, 200);
    // Overlaps the frame before it from 150 to 200, so the two take one span, 100 to 300.
    frame(2, 60, 150, 160, 300);
    frame(2, 50, 350, 150, 500);
    frame(2, 70, 400, 120, 450);  // inside the one before
    frame(2, 200, 600, 400, 650);  // over both columns
    frame(2, 300, 700, 312, 720);  // touches both columns' edges only
    frame(1, 50, 100, 150, 600);   // on the other page of the spread, left of both columns
    const UID left = frame(2, 400, 100, 500, 200);

    std::unique_ptr<dtpPageItem> excluded = createPageItem(UIDRef(db, left));
    ASSERT_NE(excluded, nullptr);
    // The set holds plain pointers, so the page item has to stay alive in its unique_ptr until
    // getColumnData has returned.
    dtpPageItemSet leaveOut{excluded.get()};
    dtpPagePlaceData data;
    ASSERT_TRUE(helper->getColumnData(data, 2, true, leaveOut));
    const double top = pageBox(2).top;
    using Spans = std::vector<dtpPagePlaceData::Span>;
    ASSERT_EQ(data.fColumns.size(), 2u);
    // Column 0 gets 100 to 300 from two overlapping frames, 350 to 500, which swallows 400 to 450,
    // and 600 to 650 from the wide frame. The frame at 700 meets the columns at 300 and 312 only,
    // which takes no space.
    EXPECT_EQ(data.fColumns[0].fUsed,
              (Spans{{top + 100, top + 300}, {top + 350, top + 500}, {top + 600, top + 650}}));
    // Only the wide frame counts here: the frame from 100 to 200 in this column is the one left
    // out through the set.
    EXPECT_EQ(data.fColumns[1].fUsed, (Spans{{top + 600, top + 650}}));
}

TEST_F(DocumentHelper, UsedSpaceJoinsTouchingItemsWhateverTheirOrder) {
    // Made out of top order: a chain of items that only touch, one item
    // inside a later larger one, and a twin of an item.
    frame(2, 50, 300, 150, 400);
    frame(2, 60, 620, 140, 640);
    frame(2, 50, 100, 150, 200);
    frame(2, 50, 450, 150, 460);
    frame(2, 50, 200, 150, 300);
    frame(2, 50, 600, 150, 700);
    frame(2, 50, 450, 150, 460);
    frame(2, 400, 470, 500, 480);
    frame(2, 400, 480, 500, 490);
    dtpPagePlaceData data;
    ASSERT_TRUE(helper->getColumnData(data, 2, true, {}));
    const double top = pageBox(2).top;
    using Spans = std::vector<dtpPagePlaceData::Span>;
    ASSERT_EQ(data.fColumns.size(), 2u);
    // The frames 100 to 200, 200 to 300 and 300 to 400 only touch, yet make one span. The twins at
    // 450 give a single span, and 620 to 640 disappears inside 600 to 700 although it was made
    // first.
    EXPECT_EQ(data.fColumns[0].fUsed, (Spans{{top + 100, top + 400}, {top + 450, top + 460}, {top + 600, top + 700}}));
    EXPECT_EQ(data.fColumns[1].fUsed, (Spans{{top + 470, top + 490}}));
}

TEST_F(DocumentHelper, AnItemWithoutPageDataTakesNoSpace) {
    frame(0, 50, 100, 150, 200);
    dtpPagePlaceData data;
    {
        // The frame is there but its data cannot be reached. That must not fail the call for the
        // whole page; the frame just takes no space.
        host::ScopedFault noData("IinTOVAPageItemData");
        ASSERT_TRUE(helper->getColumnData(data, 0, true, {}));
    }
    EXPECT_TRUE(data.fColumns[0].fUsed.empty());
    // The same call without the fault finds the frame, so the empty list above came from the
    // missing data and not from a misplaced frame.
    dtpPagePlaceData again;
    ASSERT_TRUE(helper->getColumnData(again, 0, true, {}));
    EXPECT_EQ(again.fColumns[0].fUsed.size(), 1u);
}

TEST_F(DocumentHelper, NextColumnDataAddsOnePageAtTheEnd) {
    // A second master, so that the new page's master can be told from the one the document starts
    // with. Page 4 gets it because a page added at the end takes the master of the last page.
    UID master;
    ASSERT_EQ(host::LayoutCmds::NewSpread(db, {-1, 2, true, host::PMString("B"), host::PMString("Master")}, &master),
              host::kSuccess);
    ASSERT_EQ(host::LayoutCmds::ApplyMaster(UIDList(host::PageRef(db, 4)), master), host::kSuccess);

    dtpPagePlaceData data;
    ASSERT_TRUE(helper->getColumnData(data, 3, false, {}));
    bool created = false;
    // The record is moved on in place, from page 3 to page 4. Since page 4 exists, created stays
    // false and the document is not changed.
    ASSERT_TRUE(helper->getNextColumnData(data, false, {}, created));
    EXPECT_FALSE(created);
    EXPECT_EQ(data.fPageIndex, 4);

    EventRecorder events;
    // From the last page the same call has to add page 5, raise an event before and after it, and
    // fill the record from the new page.
    ASSERT_TRUE(helper->getNextColumnData(data, false, {}, created));
    EXPECT_TRUE(created);
    EXPECT_EQ(pageCount(), 6);
    EXPECT_EQ(data.fPageIndex, 5);
    EXPECT_EQ(data.fColumns.size(), 2u);
    EXPECT_EQ(events.fKinds,
              (std::vector<std::int32_t>{dtpTOVALogicEvent::kBeforeAddPage, dtpTOVALogicEvent::kAfterAddPage}));
    host::InterfacePtr<host::IMasterPage> added(host::PageRef(db, 5));
    EXPECT_EQ(added->GetMasterSpreadUID(), master);
    // Added to the last spread, which is full: the host shuffles it onto a
    // spread of its own.
    EXPECT_EQ(host::SpreadRef(db, 3), UIDRef(db, host::InterfacePtr<host::IHierarchy>(host::PageRef(db, 5))->GetSpreadUID()));

    // Two or more beyond the end: nothing is added.
    dtpPagePlaceData beyond;
    ASSERT_TRUE(helper->getColumnData(beyond, 0, false, {}));
    // The next page would be index 8, while the document ends at 5 and only index 6 could be
    // added.
    beyond.fPageIndex = 7;
    bool again = false;
    EXPECT_FALSE(helper->getNextColumnData(beyond, false, {}, again));
    EXPECT_FALSE(again);
    EXPECT_EQ(pageCount(), 6);
    // The failed call leaves the record without columns, and the next check uses it in that state.
    EXPECT_TRUE(beyond.fColumns.empty());

    // A record without columns breaks the contract.
    EXPECT_FALSE(helper->getNextColumnData(beyond, false, {}, again));
    EXPECT_NE(outLog().find("Contract condition error with getNextColumnData, 0 : 0"), std::string::npos);
}

TEST_F(DocumentHelper, NoPageIsAddedBeyondTheHostsLimit) {
    // The limit equals the pages already there, so the very first added page is one too many.
    host::SetMaxPageCount(5);
    dtpPagePlaceData data;
    ASSERT_TRUE(helper->getColumnData(data, 4, false, {}));
    bool created = false;
    EXPECT_FALSE(helper->getNextColumnData(data, false, {}, created));
    EXPECT_FALSE(created);
    EXPECT_EQ(pageCount(), 5);
    EXPECT_NE(outLog().find("Page limit of 5 reached"), std::string::npos) << outLog();

    // Page coordinates past the limit end instead of looping.
    double x = 0, y = 0;
    // The first page's number plus 7 stands for index 7. This function adds pages until the one
    // asked for exists, so it has to give up when none can be added.
    EXPECT_FALSE(helper->getPageNCoordinates(helper->getPageNumber(0) + 7, x, y));
    EXPECT_EQ(pageCount(), 5);
    host::SetMaxPageCount(6);
    // Index 5 is the sixth page, which the raised limit of 6 just allows; the page is added and
    // its corner returned.
    EXPECT_TRUE(helper->getPageNCoordinates(helper->getPageNumber(0) + 5, x, y));
    EXPECT_EQ(pageCount(), 6);
    EXPECT_DOUBLE_EQ(x, pageBox(5).left);
    EXPECT_DOUBLE_EQ(y, pageBox(5).top);
}

TEST_F(DocumentHelper, SetColumnsGivesThePageTheRecordsColumns) {
    dtpPagePlaceData data;
    ASSERT_TRUE(helper->getColumnData(data, 0, false, {}));
    // Copies the last column to get a third with the same top and bottom; the loop below then sets
    // left and right for each of the three.
    data.fColumns.push_back(data.fColumns.back());
    // Three columns of 160 with gutters of 20.
    const double left = data.fColumns[0].fLeft;
    // The left edges lie 180 apart and each column is 160 wide, which leaves gutters of 20. The
    // last one ends 520 from the first left edge, inside the 540 between the margins.
    for (int i = 0; i < 3; ++i) {
        data.fColumns[i].fLeft = left + i * 180;
        data.fColumns[i].fRight = left + i * 180 + 160;
    }
    ASSERT_TRUE(helper->setColumns(0, data));
    host::InterfacePtr<host::IColumns> columns(host::PageRef(db, 0));
    EXPECT_EQ(columns->GetCount(), 3);
    // The record has no gutter set here; the 20 must come from the distance between the columns.
    EXPECT_DOUBLE_EQ(columns->GetGutter(), 20);
    // Three columns that share a left edge are stacked, which the host cannot lay out.
    dtpPagePlaceData stacked = data;
    for (auto& column : stacked.fColumns)
        column.fLeft = stacked.fColumns[0].fLeft;
    EXPECT_FALSE(helper->setColumns(0, stacked));
    // The refused record must leave the page with the three columns it had.
    EXPECT_EQ(columns->GetCount(), 3);
    dtpPagePlaceData empty;
    // A record without columns and a page index past the end are refused too.
    EXPECT_FALSE(helper->setColumns(0, empty));
    EXPECT_FALSE(helper->setColumns(5, data));
}

// ---- Pages ----

TEST_F(DocumentHelper, PageDimensionsRunFromTheMarginCornerToThePageEdges) {
    // The left and right margins differ, 20 and 30, so a mix-up of the sides would show.
    host::IDataBase* low = host::DocumentBuilder().PageSize(500, 600).Margins({20, 36, 30, 36}).Build();
    inTOVADocumentHelper other(host::LayoutUtils::GetDocument(low));
    double top = 0, left = 0, right = 0, bottom = 0;
    ASSERT_TRUE(other.getPageDimensions(top, left, right, bottom, 0));
    const host::PMRect box = host::Geometry::GetBoundsInPasteboard(host::PageRef(low, 0));
    EXPECT_DOUBLE_EQ(top, box.top + 36);
    EXPECT_DOUBLE_EQ(left, box.left + 20);
    // Right and bottom are the edges of the page itself: the margins of 30 and 36 on those sides
    // are not taken off.
    EXPECT_DOUBLE_EQ(right, box.right);
    EXPECT_DOUBLE_EQ(bottom, box.bottom);
    EXPECT_DOUBLE_EQ(box.Height(), 600);
    EXPECT_FALSE(other.getPageDimensions(top, left, right, bottom, 1));

    // Spread bounds; an index past the end takes the first spread.
    double st = 0, sl = 0, sr = 0, sb = 0, ft = 0, fl = 0, fr = 0, fb = 0;
    ASSERT_TRUE(helper->getPasteboardDimensions(st, sl, sr, sb, 3));
    ASSERT_TRUE(helper->getPasteboardDimensions(ft, fl, fr, fb, 0));
    EXPECT_EQ(std::vector<double>({st, sl, sr, sb}), std::vector<double>({ft, fl, fr, fb}));
    // The bounds are those of the pasteboard around the spread, so they reach above and below the
    // page.
    EXPECT_LT(ft, pageBox(0).top);
    EXPECT_GT(fb, pageBox(0).bottom);
}

TEST_F(DocumentHelper, SpreadOfAPageIndex) {
    struct Case {
        std::int32_t index;
        int spread;  // -1: none
        std::int32_t within;
    } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 1, 1}, {3, 2, 0}, {4, 2, 1}, {5, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // The argument is changed in place, from an index in the document to a position in the
        // spread: 4 comes back as 1, the second page of the third spread. The call therefore gets
        // a copy.
        std::int32_t index = c.index;
        host::InterfacePtr<host::ISpread> spread = helper->queryISpreadForPageIndex(index);
        if (c.spread < 0) {
            EXPECT_FALSE(spread);
            continue;
        }
        ASSERT_TRUE(spread);
        EXPECT_EQ(host::GetUIDRef(spread.get()), host::SpreadRef(db, c.spread));
        EXPECT_EQ(index, c.within);
    }
    EXPECT_EQ(outLog().find("software assert"), std::string::npos);
}

TEST_F(DocumentHelper, InsertedPagesFollowTheGivenPageWithItsMaster) {
    UID master;
    ASSERT_EQ(host::LayoutCmds::NewSpread(db, {-1, 2, true, host::PMString("B"), host::PMString("Master")}, &master),
              host::kSuccess);
    // Page 2 gets a master of its own, so that the pages inserted after it can be recognised by
    // it.
    ASSERT_EQ(host::LayoutCmds::ApplyMaster(UIDList(host::PageRef(db, 2)), master), host::kSuccess);
    const UID before = host::PageRef(db, 3).GetUID();
    EventRecorder events;
    {
        // Ties everything insertPages does into one undo step, which the single Undo at the end
        // relies on.
        host::ScopedSequence sequence(host::PMString("insert"));
        ASSERT_TRUE(helper->insertPages(2, 2));
        sequence.End();
    }
    EXPECT_EQ(events.fKinds, (std::vector<std::int32_t>{dtpTOVALogicEvent::kBeforeInsertPages,
                                                         dtpTOVALogicEvent::kAfterInsertPages}));
    // Asked for at positions 2 and 3 of the second spread, the pages follow
    // page 2 in the document; the host shuffles them into spreads of two.
    EXPECT_EQ(pageCount(), 7);
    for (int index : {3, 4}) {
        host::InterfacePtr<host::IMasterPage> page(host::PageRef(db, index));
        EXPECT_EQ(page->GetMasterSpreadUID(), master) << index;
    }
    // The page that was at index 3 now stands at 5, so both new pages went in between it and page
    // 2.
    EXPECT_EQ(host::PageRef(db, 5).GetUID(), before);
    host::InterfacePtr<host::ISpread> spread(host::SpreadRef(db, 1));
    EXPECT_EQ(spread->GetNumPages(), 2);
    // One undo step takes both pages back.
    ASSERT_TRUE(host::CmdUtils::Undo(db));
    EXPECT_EQ(pageCount(), 5);
}

TEST_F(DocumentHelper, PageHeightChangesOnlyForAUsableNewHeight) {
    // Serves in this test as the way to read the current height; with nothing to change it answers
    // 792.
    EXPECT_DOUBLE_EQ(helper->resizeToAllowPageBelowMargin(), 792);
    {
        // The current height makes no command: a command could not even be made.
        host::ScopedFault noCommand("kSetPageSizeCmdBoss");
        helper->setPageHeight(792);
    }
    EXPECT_FALSE(asserted("setDataCmd")) << outLog();
    EXPECT_FALSE(host::CmdUtils::CanUndo(db));

    // NaN needs its own case because every ordered comparison with it is false, so a check like
    // "height <= 0" would let it pass. The last value is just above the host's largest page side.
    for (double bad : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       host::kMaxPageSide + 1}) {
        helper->setPageHeight(bad);
        EXPECT_DOUBLE_EQ(helper->resizeToAllowPageBelowMargin(), 792) << bad;
    }
    EXPECT_EQ(occurrences(outLog(), "refused"), 5) << outLog();
    // A refused height must not leave a host error behind for later commands.
    EXPECT_EQ(host::ErrorUtils::PMGetGlobalErrorCode(), host::kSuccess);

    helper->setPageHeight(900);
    // The new height applies to each of the five pages, not just to the first; the width stays as
    // it was.
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(host::Geometry::GetBoundsInPasteboard(host::PageRef(db, i)).Height(), 900) << i;
    EXPECT_DOUBLE_EQ(host::Geometry::GetBoundsInPasteboard(host::PageRef(db, 0)).Width(), 612);
}

TEST_F(DocumentHelper, MoveItemsTakesItemsToAnotherSpreadAndByAnOffset) {
    const UID a = frame(0, 10, 10, 60, 60);
    const UID b = frame(0, 100, 10, 160, 60);
    std::unique_ptr<dtpPageItem> first = createPageItem(UIDRef(db, a));
    std::unique_ptr<dtpPageItem> second = createPageItem(UIDRef(db, b));
    // An empty set is a success with nothing to do.
    EXPECT_TRUE(helper->moveItems(3, {}, 5, 5));
    const host::PMRect before = host::Geometry::GetBoundsInPasteboard(UIDRef(db, a));
    // The spread is given as a number counted from 1: 3 is the third spread, index 2, as the check
    // below shows. In the same way 9 names no spread, and the last call is refused.
    ASSERT_TRUE(helper->moveItems(3, {first.get(), second.get()}, 20, 10));
    host::InterfacePtr<host::IHierarchy> moved(UIDRef(db, b));
    EXPECT_EQ(UIDRef(db, moved->GetSpreadUID()), host::SpreadRef(db, 2));
    const host::PMRect after = host::Geometry::GetBoundsInPasteboard(UIDRef(db, a));
    EXPECT_NE(after.top, before.top);
    // Already there, no offset: true without a command.
    {
        // With both commands made to fail, a result of true can only mean that neither was needed.
        host::ScopedFault noCommand("kMoveToSpreadCmdBoss");
        host::ScopedFault noTransform("kTransformCmdBoss");
        EXPECT_TRUE(helper->moveItems(3, {first.get()}, 0, 0));
    }
    EXPECT_EQ(host::Geometry::GetBoundsInPasteboard(UIDRef(db, a)), after);
    EXPECT_FALSE(helper->moveItems(9, {first.get()}, 0, 0));
}

TEST_F(DocumentHelper, MovedItemsKeepTheirStackingWhereverTheirRecordsLieInMemory) {
    const UID below = frame(0, 10, 10, 60, 60);
    const UID above = frame(0, 30, 30, 90, 90);
    // Records made until the upper item's lies first in memory, so that a
    // set of them hands it out first.
    std::vector<std::unique_ptr<dtpPageItem>> records;
    dtpPageItem* upper = nullptr;
    dtpPageItem* lower = nullptr;
    // Each round makes a record for the upper and one for the lower item and stops once the upper
    // one has the smaller address. Earlier records are kept, so their memory cannot be handed out
    // again and the addresses change from round to round.
    for (int tries = 0; tries < 16 && !(upper && lower && upper < lower); ++tries) {
        records.push_back(createPageItem(UIDRef(db, above)));
        upper = records.back().get();
        records.push_back(createPageItem(UIDRef(db, below)));
        lower = records.back().get();
    }
    // If 16 rounds did not give the wanted order, the test stops here instead of passing without
    // having tested anything.
    ASSERT_LT(upper, lower);

    ASSERT_TRUE(helper->moveItems(3, {upper, lower}, 0, 0));
    host::InterfacePtr<host::IHierarchy> moved(UIDRef(db, below));
    ASSERT_EQ(UIDRef(db, moved->GetSpreadUID()), host::SpreadRef(db, 2));
    // Both items hang below the same parent, whose list of children runs from the lowest to the
    // topmost, so the lower item has to come first.
    host::InterfacePtr<host::IHierarchy> layer(UIDRef(db, moved->GetParentUID()));
    const std::vector<UID>& stack = layer->GetChildren();
    EXPECT_LT(std::find(stack.begin(), stack.end(), below), std::find(stack.begin(), stack.end(), above))
        << "the lower item stays below the other";
}

// Adds a document folder under the test's own root, so that files are really written and can be
// looked for afterwards.
class SavedDocument : public DocumentHelper {
protected:
    void SetUp() override {
        DocumentHelper::SetUp();
        folder = std::filesystem::path(fRoot) / "documents";
        std::filesystem::create_directories(folder / "sub");
        // With true as second argument saveDocumentAs takes a path relative to this folder. The
        // folder sub exists so that a path below it can be saved.
        host::Session::Get()->SetDocumentFolder(folder.string());
    }
    std::filesystem::path folder;
};

TEST_F(SavedDocument, SaveAsStaysInsideTheDocumentFolder) {
    ASSERT_TRUE(helper->saveDocumentAs(L"sub/a.qln", true));
    EXPECT_TRUE(std::filesystem::exists(folder / "sub" / "a.qln"));
    // The ways out that are tried: a step up, steps up behind a real folder, an absolute path, no
    // name at all, and the parent folder itself. Each must be refused with one alert, hence the 5
    // below.
    for (const wchar_t* outside : {L"../escape.qln", L"sub/../../escape.qln", L"/tmp/escape.qln", L"", L".."}) {
        SCOPED_TRACE(std::string(outside, outside + std::wcslen(outside)));
        EXPECT_FALSE(helper->saveDocumentAs(outside, true));
    }
    EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "escape.qln"));
    EXPECT_EQ(errorAlerts(), 5);

    // An absolute path without the flag is the caller's own.
    const std::string absolute = (folder / "b.qln").string();
    EXPECT_TRUE(helper->saveDocumentAs(std::wstring(absolute.begin(), absolute.end()), false));
    EXPECT_TRUE(std::filesystem::exists(absolute));
}

TEST_F(SavedDocument, ACancelledSaveShowsAndLogsNothing) {
    // The log is copied so that it can be compared as a whole: a cancelled save may not add a
    // single line.
    const std::string before = outLog();
    {
        host::ScopedFault cancel("SaveDocumentAs", host::kCancel);
        // A cancelled save returns false just as a failed one does. The difference is in the
        // alerts and the log: none here, one alert and a message for the file error below.
        EXPECT_FALSE(helper->saveDocumentAs(L"c.qln", true));
    }
    EXPECT_EQ(errorAlerts(), 0);
    EXPECT_EQ(outLog(), before);
    EXPECT_EQ(host::ErrorUtils::PMGetGlobalErrorCode(), host::kSuccess);
    {
        host::ScopedFault fail("SaveDocumentAs", host::kFileError);
        EXPECT_FALSE(helper->saveDocumentAs(L"c.qln", true));
    }
    EXPECT_EQ(errorAlerts(), 1);
    EXPECT_NE(outLog().find("SaveDocumentAs returned error"), std::string::npos);

    // Saving in place needs a file first.
    helper->saveDocument();
    // The document has no file yet, so saving in place raises the second alert. After the save
    // under a name the same call works and the count stays at 2.
    EXPECT_EQ(errorAlerts(), 2);
    ASSERT_TRUE(helper->saveDocumentAs(L"c.qln", true));
    helper->saveDocument();
    EXPECT_EQ(errorAlerts(), 2);
}

// ---- Numbers ----

TEST_F(DocumentHelper, PageNumbersCountFromTheFirstPagesNumber) {
    // Four pages with a section that starts at 5, so the indexes 0 to 3 carry the numbers 5 to 8.
    host::IDataBase* numbered = host::DocumentBuilder().Spreads({1, 2, 1}).Section(0, "", host::NumberingStyle::kArabic, 5).Build();
    inTOVADocumentHelper doc(host::LayoutUtils::GetDocument(numbered));
    EXPECT_EQ(doc.getPageNumber(0), 5);
    EXPECT_EQ(doc.getPageNumber(3), 8);
    EXPECT_EQ(doc.getRelativePageNumber(8), 3);
    EXPECT_EQ(doc.getPageNumberStr(3), L"8");
    // Has to come before the next call, which does log this text.
    EXPECT_EQ(outLog().find("Invalid page index"), std::string::npos);
    // An index past the end is reported, yet still answered by counting on from the first number:
    // 5 + 10 = 15.
    EXPECT_EQ(doc.getPageNumber(10), 15);
    EXPECT_NE(outLog().find("Invalid page index requested index: 10 count: 4"), std::string::npos);

    // The location of a page number, and the first page on a shared edge.
    const host::PMRect p1 = host::Geometry::GetBoundsInPasteboard(host::PageRef(numbered, 1));
    EXPECT_EQ(doc.getPageNumberAtLocation(p1.left + 1, p1.top + 1), 6);
    // A point on the edge shared by pages 1 and 2 gets the number of page 1, whereas
    // getColumnDataAt gives such a point to page 2.
    EXPECT_EQ(doc.getPageNumberAtLocation(p1.right, p1.top + 1), 6);
    // No nearest page is looked for here: a point off the pages gives -1.
    EXPECT_EQ(doc.getPageNumberAtLocation(p1.left, p1.top - 1000), -1);
}

TEST_F(DocumentHelper, ThePrefixIsWhatStandsBeforeTheLastNumber) {
    // The case S1- has a digit in the prefix itself. Cutting "S1-1" at its first digit would leave
    // "S"; only the last number may be taken off.
    struct Case {
        const char* prefix;
        int start;
        const wchar_t* expected;
    } cases[] = {{"A-", 12, L"A-"}, {"", 12, L""}, {"S1-", 1, L"S1-"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        host::IDataBase* numbered =
            host::DocumentBuilder().Section(0, c.prefix, host::NumberingStyle::kArabic, c.start).Build();
        inTOVADocumentHelper doc(host::LayoutUtils::GetDocument(numbered));
        EXPECT_EQ(doc.getPageNumberPrefix(0), c.expected);
    }
    EXPECT_EQ(helper->getPageNumberPrefix(5), L"");
    EXPECT_NE(outLog().find("Invalid page index requested index: 5 count: 5"), std::string::npos);
}

TEST_F(DocumentHelper, PagesOfSectionsNamedLikeALaterNameAreNotCounted) {
    // Reads the section, changes its name and writes the whole of it back, so that its start page
    // and numbering are kept. The ASSERT leaves just this lambda, not the test.
    auto name = [&](int index, const char* text) {
        host::InterfacePtr<host::ISectionList> sections(host::LayoutUtils::GetDocument(db));
        host::Section section = sections->GetNthSection(index);
        section.name = host::PMString(text);
        ASSERT_EQ(host::LayoutCmds::ModifySection(db, index, section), host::kSuccess);
    };
    name(0, "P");
    EXPECT_EQ(helper->getNumPages(), 5);  // one name: the plain count
    host::Section h;
    h.startPage = host::PageRef(db, 2).GetUID();
    ASSERT_EQ(host::LayoutCmds::NewSection(db, h), host::kSuccess);
    host::Section v;
    v.startPage = host::PageRef(db, 3).GetUID();
    ASSERT_EQ(host::LayoutCmds::NewSection(db, v), host::kSuccess);
    name(1, "H");
    name(2, "V");
    // P holds pages 0 and 1, H page 2, V pages 3 and 4. Only sections named like the first one
    // count, which makes 2.
    EXPECT_EQ(helper->getNumPages(), 2);
    name(2, "P");  // named like the first: counts
    // Now pages 0, 1, 3 and 4 belong to sections named P, while the page of H is still left out.
    EXPECT_EQ(helper->getNumPages(), 4);
    EXPECT_EQ(helper->getNumSpreads(), 3);
}

TEST_F(DocumentHelper, MastersByName) {
    EXPECT_EQ(helper->getMasterPageName(0), L"A-Master");
    // Indexes on either side of the list give an empty name.
    EXPECT_EQ(helper->getMasterPageName(-1), L"");
    EXPECT_EQ(helper->getMasterPageName(5), L"");
    UID master;
    ASSERT_EQ(host::LayoutCmds::NewSpread(db, {-1, 2, true, host::PMString("B"), host::PMString("Body")}, &master),
              host::kSuccess);
    // A master is addressed by its prefix and its name joined with a hyphen, here B and Body.
    helper->applyMasterPage(L"B-Body", 1);
    EXPECT_EQ(helper->getMasterPageName(1), L"B-Body");
    // Applying a master is a single undo step, so one Undo brings back the one before.
    ASSERT_TRUE(host::CmdUtils::Undo(db));
    EXPECT_EQ(helper->getMasterPageName(1), L"A-Master");
    helper->applyMasterPage(L"C-None", 1);
    EXPECT_EQ(helper->getMasterPageName(1), L"A-Master");
    EXPECT_NE(outLog().find("Master spread name not found C-None to page index 1"), std::string::npos) << outLog();
    helper->applyMasterPage(L"B-Body", 7);
    // The "max 5" in the message is the number of pages; the highest usable index is 4.
    EXPECT_NE(outLog().find("Invalid page index 7 (max 5)"), std::string::npos);
}

TEST_F(DocumentHelper, PageIndexOfASpreadsFirstPageOfAKind) {
    // Spreads are counted from 1, and the flag asks for the left page when true and the right one
    // when false: spread 2 gives index 1 or 2. When nothing fits, the answer is 0, as for spreads
    // 0 and 9 or a left page on the first spread, so 0 can also mean "not found".
    struct Case {
        std::int32_t spread;
        bool kindZero;
        std::int32_t index;
    } cases[] = {{1, false, 0}, {2, true, 1}, {2, false, 2}, {3, true, 3}, {0, false, 0}, {9, false, 0}, {1, true, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(helper->getPageIndex(c.spread, c.kindZero, false), c.index) << c.spread << " " << c.kindZero;
    EXPECT_NE(outLog().find("Requested page not found 1, 1"), std::string::npos);
}

TEST_F(DocumentHelper, PageInfoHoldsNumberMarginsAndColumns) {
    dtpPageInfo info;
    ASSERT_TRUE(helper->getPageInfo(info, 2));
    const host::PMRect box = pageBox(2);
    // The default numbering starts at 1, so index 2 carries the number 3.
    EXPECT_EQ(info.fPageNumber, 3);
    EXPECT_DOUBLE_EQ(info.fLocation.fLeft, box.left);
    EXPECT_DOUBLE_EQ(info.fMarginArea.fTop, box.top + 36);
    EXPECT_DOUBLE_EQ(info.fMarginArea.fRight, box.right - 36);
    ASSERT_EQ(info.fColumns.size(), 2u);
    EXPECT_DOUBLE_EQ(info.fColumns[1].fLeft, box.left + 312);
    EXPECT_DOUBLE_EQ(info.fColumns[1].fRight, box.left + 576);
    EXPECT_FALSE(helper->getPageInfo(info, 5));
    // The failed call resets the number, so that what the record held for page 2 is not taken for
    // the page asked for.
    EXPECT_EQ(info.fPageNumber, -1);
}

TEST_F(DocumentHelper, MillimetresAndPoints) {
    // An inch is 25.4 millimetres or 72 points, which gives both directions a known value.
    EXPECT_NEAR(helper->convertMillimetresToPoints(25.4), 72, 1e-9);
    double value = 72;
    helper->convertDTPToMillimetres(value);
    EXPECT_NEAR(value, 25.4, 1e-9);
    {
        host::ScopedFault noUnits("IMeasurementSystem");
        // Without the units service the two directions differ: this one returns 0, while the other
        // leaves the value it was given as it is.
        EXPECT_EQ(helper->convertMillimetresToPoints(10), 0);
        double kept = 10;
        helper->convertDTPToMillimetres(kept);
        EXPECT_EQ(kept, 10);
    }
    EXPECT_TRUE(asserted("ms"));
}

TEST_F(DocumentHelper, TheItemsOfAPageIncludeThoseReachingInFromAnEarlierPage) {
    // Page 1 is 612 wide, so a frame from 500 to 700 reaches 88 points into page 2.
    const UID across = frame(1, 500, 100, 700, 200);  // left page, into the right one
    const UID leftOnly = frame(1, 10, 100, 100, 200);
    const UID own = frame(2, 10, 300, 100, 400);
    const dtpPageItemIteratorOptions options = getDefaultIteratorOptions();
    std::unique_ptr<dtpPageItemIterator> items = helper->createPageItemIteratorForNthPage(options, 2);
    ASSERT_NE(items, nullptr);
    std::vector<UID> seen;
    // next() has to come before each getPageItem(), the first one included. The cast to the host's
    // own helper type is needed to get at the UID.
    while (items->next()) {
        std::unique_ptr<dtpPageItem> item = items->getPageItem();
        ASSERT_NE(item, nullptr);
        seen.push_back(dynamic_cast<inTOVAPageItemHelper*>(item->getPageItemHelper())->getUIDRef().GetUID());
        // The iterator reports the page that was asked for, also for the item that begins on page
        // 1.
        EXPECT_EQ(items->getPageIndex(), 2);
    }
    // The item across both pages lies on each: it is handed out once, at
    // its first place.
    EXPECT_EQ(seen, (std::vector<UID>{across, own}));
    EXPECT_EQ(std::count(seen.begin(), seen.end(), leftOnly), 0);
    // A page that does not exist gives no iterator at all, not one without items, so callers have
    // to test for null.
    EXPECT_EQ(helper->createPageItemIteratorForNthPage(options, 5), nullptr);
}

// Which items a page's walk hands out, for every choice of kinds: the same
// as classing each item fully (text, else graphic, else table, else
// container), however the walk shortens the classing.
TEST_F(DocumentHelper, APagesWalkHandsOutTheKindsAFullClassingChooses) {
    const Kinds kinds = everyKindOnPageOne();
    ASSERT_FALSE(HasFailure()) << "the items of every kind";
    const UID text = kinds.text, graphic = kinds.graphic, group = kinds.group, empty = kinds.empty;

    const auto walk = [&](const dtpPageItemIteratorOptions& options) {
        std::vector<UID> handed;
        std::unique_ptr<dtpPageItemIterator> items = helper->createPageItemIteratorForNthPage(options, 1);
        EXPECT_NE(items, nullptr);
        // The page item returned by getPageItem() is a temporary that lives to the end of the full
        // expression, so its helper may be used for the UID but not kept beyond it.
        while (items && items->next())
            handed.push_back(dynamic_cast<inTOVAPageItemHelper*>(items->getPageItem()->getPageItemHelper())
                                 ->getUIDRef()
                                 .GetUID());
        return handed;
    };
    // The first four options switch on text, graphics, groups and tables. With all four set the
    // walk gives the reference list, whose order also serves for the narrower choices below.
    const std::vector<UID> onPage =
        walk(dtpPageItemIteratorOptions(true, true, true, true, false, false, false, false, false, false));
    ASSERT_EQ(std::set<UID>(onPage.begin(), onPage.end()), (std::set<UID>{text, graphic, group, empty}));

    // One bit for each kind covers the 16 possible choices; 5, for example, asks for text and
    // groups, and 0 for nothing.
    for (int flags = 0; flags < 16; ++flags) {
        const bool texts = flags & 1, graphics = flags & 2, groups = flags & 4, tables = flags & 8;
        SCOPED_TRACE(flags);
        const dtpPageItemIteratorOptions options(texts, graphics, groups, tables, false, false, false, false, false,
                                                 false);
        std::vector<UID> expected;
        for (UID uid : onPage) {
            const inTOVAPageItemHelper item(UIDRef(db, uid));
            // The first kind that fits decides. An item that is both text and the holder of a
            // table is judged as text, so a choice of tables alone does not bring it in.
            const bool wanted = item.isTextItem()    ? texts
                                : item.isAssetItem() ? graphics
                                : item.isTableItem() ? tables
                                                     : groups;
            if (wanted)
                expected.push_back(uid);
        }
        EXPECT_EQ(walk(options), expected);
    }
}

// The bounds of a page's items as the binding answers them without making
// page items: the same items, order and edges as the page items give after
// their existence check, for every kind and choice of kinds.
TEST_F(DocumentHelper, APagesItemBoundsAreWhatItsPageItemsGive) {
    everyKindOnPageOne();
    ASSERT_FALSE(HasFailure()) << "the items of every kind";
    frame(1, 500, 650, 700, 700);  // reaches into page 2
    host::AddTextFrame(db, 2, {20, 40, 300, 90});

    using Box = std::array<double, 4>;
    // Runs a walk with a visitor that notes the four edges of each item, and returns the walk's
    // own result with them, so that one comparison covers success, number, order and edges.
    const auto collect = [](auto&& walk) {
        std::vector<Box> boxes;
        const bool walked = walk([&](double l, double t, double r, double b) { boxes.push_back({l, t, r, b}); });
        return std::make_pair(walked, boxes);
    };
    for (int flags = 0; flags < 16; ++flags) {
        const dtpPageItemIteratorOptions options(flags & 1, flags & 2, flags & 4, flags & 8, false, false, false,
                                                 false, false, false);
        // Page 5 does not exist and has to give false both ways. Pages without items are visited
        // too: they must give true and no boxes.
        for (int page = 0; page <= 5; ++page) {
            SCOPED_TRACE(testing::Message() << "flags " << flags << " page " << page);
            const auto fast = collect([&](const auto& visit) {
                return helper->forEachItemBoundsOnPage(options, page, visit);
            });
            // Naming the base class calls its version and not the override. It goes through page
            // items and so gives the reference for the faster walk.
            const auto made = collect([&](const auto& visit) {
                return helper->dtpDocumentHelper::forEachItemBoundsOnPage(options, page, visit);
            });
            // The edges are compared as exact doubles, without tolerance: the fast walk has to
            // arrive at the very same values.
            EXPECT_EQ(fast, made);
            EXPECT_EQ(fast.first, page < 5);
            // Guards against two empty lists agreeing: with each kind chosen, page 1 must really
            // hand out its items.
            if (flags == 15 && page == 1) {
                EXPECT_EQ(fast.second.size(), 5u) << "text, graphic, group, empty text, the frame reaching out";
            }
        }
    }
}

}  // namespace
}  // namespace indesigntest
