// Blocks of rows that must stay together, column widths and the unit-test
// trace of a table read from the server.
#include "tests/tags/TableTestSupport.h"

#include "logic/data/dtpMountedItemRecord.h"

#include <gtest/gtest.h>

using namespace tabletest;

namespace {

dtpAssetDetail asset(double width, double height)
{
    dtpAssetDetail detail;
    detail.fWidth = width;
    detail.fHeight = height;
    return detail;
}

// A cell holding one entry per list of assets.
dtpTable::Cell assetCell(const std::vector<std::vector<dtpAssetDetail>>& entries)
{
    // Both spans are set to 1 here; cells that cover more rows or columns are changed by the test
    // afterwards.
    dtpTable::Cell cell;
    cell.fRowSpan = 1;
    cell.fColSpan = 1;
    // The grouping matters for the width: assets of one entry have a gap of 0.5 between them,
    // separate entries have none. Two assets of 10 give 28.5 in one entry and 28 in two, with 8
    // for the insets.
    for (const auto& assets : entries) {
        dtpMountedItemRecord entry;
        entry.fAssetRefs = assets;
        cell.fEntries.push_back(entry);
    }
    return cell;
}

}  // namespace

TEST(TableMountRange, BlocksThatMayCloseAPart)
{
    // Each inner list gives the row spans of one row's cells. Rows beyond the end of kinds are of
    // type 0, and rows beyond the end of keep do not hold on to the next, so a case names only
    // what it is about.
    auto rows = [](std::vector<std::vector<int>> spans, std::vector<int> kinds = {}, std::vector<bool> keep = {}) {
        std::vector<dtpTable::Row> out(spans.size());
        for (std::size_t r = 0; r < spans.size(); ++r) {
            for (int span : spans[r]) {
                dtpTable::Cell cell;
                cell.fRowSpan = span;
                out[r].fCells.push_back(cell);
            }
            out[r].fType = r < kinds.size() ? kinds[r] : 0;
            out[r].fKeepWithNext = r < keep.size() && keep[r];
        }
        return out;
    };
    // fEnd is the row after the block. A span of 3 at row 0 covers rows 0 to 2 and gives 3. Rows
    // of one cell close after two rows from row 0, but after one when started at row 1. Type 1
    // rows cannot close a part, so with nothing else the block runs to the row count. A start at
    // or past the row count comes back unchanged.
    const struct {
        const char* fName;
        std::vector<dtpTable::Row> fRows;
        std::uint32_t fStart;
        std::uint32_t fEnd;
    } cases[] = {
        {"row span of 3 at row 0", rows({{3, 1}, {1}, {1}, {1, 1}, {1, 1}}), 0, 3},
        {"header and two body rows", rows({{1, 1}, {1, 1}, {1, 1}, {1, 1}}, {1, 0, 0, 0}), 0, 3},
        {"body then footer rows from row 1", rows({{1, 1}, {1, 1}, {1, 1}}, {0, 99, 99}), 1, 3},
        {"footer only at the end", rows({{1, 1}, {1, 1}, {1, 1}, {1, 1}}, {0, 0, 99, 99}), 2, 4},
        {"keep with next", rows({{1, 1}, {1, 1}, {1, 1}}, {}, {true, true}), 0, 3},
        {"start at the row count", rows({{1, 1}, {1, 1}}), 2, 2},
        {"start past the row count", rows({{1, 1}}), 5, 5},
        {"one cell a row from row 0", rows({{1}, {1}, {1}}), 0, 2},
        {"one cell a row later on", rows({{1}, {1}, {1}}), 1, 2},
        {"no row may close", rows({{1, 1}, {1, 1}}, {1, 1}), 0, 2},
    };
    for (const auto& c : cases) {
        // A value no case expects, so a call that fails to set the end is noticed.
        std::uint32_t end = 12345;
        dtpTableRef::getMountRange(c.fRows, c.fStart, end, 0.0);
        EXPECT_EQ(end, c.fEnd) << c.fName;
    }
}

class TableWidths : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        makeStory(1, 700.0, L"x");
        fItem = fWorld->textItem(0);
    }
    // The widths createWorkerTextBox settles.
    std::vector<double> widths(dtpTable& table)
    {
        // The widths are written into the table passed in, which is why callers hand over a copy
        // if they need the original.
        dtpTableRef::createWorkerTextBox(table, fItem.get());
        std::vector<double> out;
        for (const dtpTable::Column& column : table.fColumns) {
            EXPECT_EQ(column.fWidth.fUnit, 3);
            out.push_back(column.fWidth.fSize);
        }
        return out;
    }

    std::unique_ptr<dtpPageItemText> fItem;
};

TEST_F(TableWidths, MeasuredProportionalAndFixedColumns)
{
    // Unit 0 with width 0 asks for a measured column, unit 0 with a positive width is a share of
    // the space left, and unit 3 is a fixed width in points.
    auto column = [](std::int32_t unit, double width) {
        dtpTable::Column c;
        c.fWidth = {unit, width};
        return c;
    };
    auto table = [&](std::vector<dtpTable::Column> columns, std::vector<dtpTable::Row> rows, double width,
                     std::int32_t unit) {
        dtpTable t;
        t.fValid = true;
        t.fColumns = std::move(columns);
        t.fRows = std::move(rows);
        t.fWidth = {unit, width};
        return t;
    };
    auto row = [](std::vector<dtpTable::Cell> cells) {
        dtpTable::Row r;
        r.fCells = std::move(cells);
        return r;
    };
    dtpTable::Cell empty;
    empty.fRowSpan = empty.fColSpan = 1;
    // With insets this cell needs 38 points, yet the columns it spans stay at 5 each: a cell over
    // several columns does not widen them.
    dtpTable::Cell spanning = assetCell({{asset(30, 10)}});
    spanning.fColSpan = 2;
    // Cells 10 wide (18 with their insets) over two rows, and a cell 100
    // wide (108) in the row below them.
    dtpTable::Cell tall = assetCell({{asset(10, 5)}});
    // The span keeps column 0 occupied in the second row, so the wide cell listed first there
    // belongs to column 1, which becomes 108.
    tall.fRowSpan = 2;
    dtpTable::Cell block = tall;
    // Covers columns 0 and 1 in both rows, so the wide cell of the second row lands in column 2.
    block.fColSpan = 2;
    const dtpTable::Cell narrow = assetCell({{asset(10, 5)}});
    const dtpTable::Cell wide = assetCell({{asset(100, 5)}});
    // 20 mm, about 56.693 points. A share column gets it when fixed columns leave nothing: 300
    // points do not fit into a frame of 283.4646.
    const double minimum = 20.0 * 72.0 / 25.4;
    // A relative width of 50 in a frame of 400 gives 200 points, split 1 to 3 into 50 and 150.
    // Three columns of 20 in a table of 25 must lose 35: two drop by 15 to the minimum of 5 and
    // the last by 5 to 15. With fit switched on, the measured column takes what the fixed 100
    // leaves of 283.4646.
    const struct {
        const char* fName;
        dtpTable fTable;
        double fFrameWidth;
        bool fFit;
        std::vector<double> fWidths;
    } cases[] = {
        {"an all-empty column", table({column(0, 0)}, {row({empty}), row({empty})}, 0, 3), 283.4646, false, {5.0}},
        {"zero insets count 4", table({column(0, 0)}, {row({assetCell({{asset(10, 5)}})})}, 0, 3), 283.4646, false,
         {18.0}},
        {"0.5 between assets of one entry",
         table({column(0, 0)}, {row({assetCell({{asset(10, 5), asset(10, 5)}})})}, 0, 3), 283.4646, false, {28.5}},
        {"none between entries", table({column(0, 0)}, {row({assetCell({{asset(10, 5)}, {asset(10, 5)}})})}, 0, 3),
         283.4646, false, {28.0}},
        {"a share of 0 or less", table({column(3, 300), column(0, 1)}, {row({empty, empty})}, 0, 3), 283.4646, false,
         {300.0, minimum}},
        {"relative width 50 of a 400-pt frame", table({column(0, 1), column(0, 3)}, {row({empty, empty})}, 50, 0),
         400.0, false, {50.0, 150.0}},
        {"shrunk widest first",
         table({column(0, 0), column(0, 0), column(0, 0)},
               {row({assetCell({{asset(12, 5)}}), assetCell({{asset(12, 5)}}), assetCell({{asset(12, 5)}})})}, 25,
               3),
         283.4646, false, {5.0, 5.0, 15.0}},
        {"no table width, TF off", table({column(0, 0)}, {row({assetCell({{asset(10, 5)}})})}, 0, 3), 283.4646,
         false, {18.0}},
        {"no table width, TF on", table({column(0, 0), column(3, 100)}, {row({assetCell({{asset(10, 5)}}), empty})},
                                        0, 3),
         283.4646, true, {183.4646, 100.0}},
        {"a cell spanning two columns", table({column(0, 0), column(0, 0)}, {row({spanning})}, 0, 3), 283.4646,
         false, {5.0, 5.0}},
        {"a row span in the measured column holds it below",
         table({column(0, 0), column(0, 0)}, {row({tall, narrow}), row({wide})}, 0, 3), 283.4646, false,
         {18.0, 108.0}},
        {"the cell after a span over two columns",
         table({column(0, 0), column(0, 0), column(0, 0)}, {row({spanning, narrow})}, 0, 3), 283.4646, false,
         {5.0, 5.0, 18.0}},
        {"a span over two columns and two rows", table({column(0, 0), column(0, 0), column(0, 0)},
                                                      {row({block, narrow}), row({wide})}, 0, 3),
         283.4646, false, {5.0, 5.0, 108.0}},
    };
    for (const auto& c : cases) {
        fWorld->fFrameWidth = c.fFrameWidth;
        fPlatform.fWorkspace.fTableFit = c.fFit;
        // The cases are const and the widths are settled in place, so each run works on a copy.
        dtpTable t = c.fTable;
        const std::vector<double> got = widths(t);
        ASSERT_EQ(got.size(), c.fWidths.size()) << c.fName;
        // The tolerance allows for the frame width being rounded to four decimals.
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.fWidths[i], 1e-3) << c.fName << " column " << i;
    }
}

TEST_F(TableWidths, TextCellsAreSetInAWorkerFrameThatIsDestroyed)
{
    dtpTable table = makeTable(2, 1, 0.0);
    // makeTable gives its columns a fixed width in points; unit 0 with width 0 makes this one
    // measure its text.
    table.fColumns[0].fWidth = {0, 0.0};
    table.fRows[1].fCells[0].fContent = L"longer";
    EXPECT_EQ(widths(table), std::vector<double>({38.0}));  // 6 characters of 5 points and 4 + 4
    // One worker frame serves both cells; the wider text decides, as "c0.0" would need only 28.
    EXPECT_EQ(fFactory->fWorkersMade, 1);
    EXPECT_EQ(fFactory->fWorkersDestroyed, 1);

    // Without a worker the column still gets a width.
    fFactory->fWorkersFail = true;
    dtpTable again = makeTable(1, 1, 0.0);
    again.fColumns[0].fWidth = {0, 0.0};
    // The text cannot be measured, so the column falls back to the 5 points of an empty one.
    EXPECT_EQ(widths(again), std::vector<double>({5.0}));
}

TEST_F(TableWidths, UnitsBecomePoints)
{
    dtpTable table = makeTable(1, 2);
    // Unit 1 is millimetres and unit 4 inches: 25.4 mm and 1 inch both come to 72 points, and the
    // row of 254 mm to 720.
    table.fColumns[0].fWidth = {1, 25.4};
    table.fColumns[1].fWidth = {4, 1.0};
    table.fRows[0].fHeight = {1, 254.0};
    table.fWidth = {0, 50.0};
    dtpTableRef::transformTableForDTP(table, fItem.get());
    EXPECT_EQ(table.fColumns[0].fWidth.fUnit, 3);
    EXPECT_DOUBLE_EQ(table.fColumns[0].fWidth.fSize, 72.0);
    EXPECT_DOUBLE_EQ(table.fColumns[1].fWidth.fSize, 72.0);
    EXPECT_DOUBLE_EQ(table.fRows[0].fHeight.fSize, 720.0);
    EXPECT_EQ(table.fWidth.fUnit, 0);  // a relative width stays relative
}

TEST_F(TableWidths, TheUnitTestTraceGroupsRunsOfRowTypes)
{
    startLog(rule("writeTableForUnitTest", "debug"));
    dtpTable table = makeTable(3, 2);
    // Two neighbouring rows of one type form a run, which the trace writes as a single addRows
    // call with the count 2.
    table.fRows[0].fRowTypeID = table.fRows[1].fRowTypeID = L"RT-HEAD";
    table.fRows[2].fRowTypeID = L"RT-BODY";
    // RT-HEAD is listed as always repeated, so its run is written as ARRt; RT-BODY is not listed
    // and comes out as NR.
    table.fMountPluginData =
        L"<table><alwaysRepeatedRowTypes><type ID=\"RT-HEAD\" /></alwaysRepeatedRowTypes></table>";
    fRetrieval.fTable = table;
    dtpTable read;
    dtpTableRef::getValue(read, dtpContextID(L"C-1"), dtpWorkspaceID(L"W-1"), dtpTOVAObjectRef(L"P-1", L"Product"),
                          dtpAttribID(L"T-PRICES"), fItem.get(), L"");
    const std::string log = outLog();
    const std::size_t first = log.find("addRows(table, ARRt, 2);");
    const std::size_t second = log.find("addRows(table, NR, 1);");
    ASSERT_NE(first, std::string::npos) << log;
    ASSERT_NE(second, std::string::npos) << log;
    // The runs have to appear in row order.
    EXPECT_LT(first, second);
    EXPECT_NE(log.find("addColumns(table, NC, 2);"), std::string::npos);
    EXPECT_EQ(read.fRows.size(), 3u);
}
