// Filling a host table from a server table: column widths and row heights
// in runs, header and footer rows, and the shrinking of spanned rows.
#include "tests/model/TableTestSupport.h"

#include "logic/model/dtpPageItemText.h"
#include "tests/support/model/FakeStory.h"

#include <gtest/gtest.h>

using fakes::FakeTable;

namespace {

// Keeps the host calls that begin with "resize", in call order, so a test can compare the runs
// without header, footer or keep-next calls in between.
std::vector<std::string> resizes(const FakeTable& table) {
    std::vector<std::string> found;
    for (const std::string& call : table.fCalls)
        if (call.rfind("resize", 0) == 0)
            found.push_back(call);
    return found;
}

// Builds one single-cell row per height. A height of 0 makes an automatic row, which gets no
// resize call and keeps the host's height; fixed sets the no-grow flag on every row.
dtpTable withRowHeights(const std::vector<double>& heights, bool fixed = false) {
    dtpTable table;
    for (double height : heights) {
        dtpTable::Row& row = table.fRows.emplace_back();
        row.fHeight.fUnit = 1;
        row.fHeight.fSize = height;
        row.fHeight.fNoGrow = fixed;
        row.fCells.emplace_back();
    }
    return table;
}

}  // namespace

class TableRowData : public TableTest {};

TEST_F(TableRowData, ColumnWidthsAreSetInRunsAndTheLastRunGivesUpTheOuterRules) {
    FakeTable& hostTable = addTable(1, 5, fakes::tableTag(L"T1"));
    // The server gives column 2 a width of 0, so the host's 99 has to survive and the column
    // splits the widths into two runs.
    hostTable.fColumnWidths[2] = 99.0;
    dtpTable table;
    for (double width : {20.0, 20.0, 0.0, 30.0, 30.0})
        table.fColumns.emplace_back().fWidth.fSize = width;
    // Each column of the last run is narrowed by the full allowance, 30 - 1.5 = 28.5; the first
    // run stays at 20.
    table.fRuleAllowance = 1.5;

    tables.item(hostTable)->setColumnWidths(table);

    EXPECT_EQ(resizes(hostTable), (std::vector<std::string>{"resize columns 20 [0,2)", "resize columns 28.5 [3,5)"}));
    EXPECT_EQ(hostTable.fColumnWidths, (std::vector<double>{20.0, 20.0, 99.0, 28.5, 28.5}));
}

// The two 14s in the growing total differ in origin: the first is row 3's present height, the last
// is row 0's growth from 10 to the 24 points its text needs. That gives 70 when growing and 56
// when fixed.
TEST_F(TableRowData, RowHeightsAreSetInRunsAndTheTotalCountsAutomaticAndGrownRows) {
    struct Case {
        const char* name;
        bool fixed;
        std::vector<std::string> resizes;
        double total;
    };
    // Row 0's text needs 24 points: a growing run grows by 14, a fixed one does not.
    for (const Case& c : {Case{"growing", false,
                               {"resize rows 10 [0,2) grow", "resize rows 12 [2,3) grow", "resize rows 10 [4,5) grow"},
                               10 + 10 + 12 + 14 + 10 + 14},
                          Case{"fixed", true, {"resize rows 10 [0,2)", "resize rows 12 [2,3)", "resize rows 10 [4,5)"},
                               10 + 10 + 12 + 14 + 10}}) {
        SCOPED_TRACE(c.name);
        FakeTable& hostTable = addTable(5, 1, fakes::tableTag(L"T1"));
        // Row 3 is automatic, so its height comes from the host. It also keeps rows 2 and 4 in
        // separate runs.
        hostTable.fRows[3].fHeight = 14.0;
        dtpTable table = withRowHeights({10, 10, 12, 0, 10}, c.fixed);
        // Undoes the no-grow flag of the fixed case, so that row 3 is an automatic, growing row in
        // both cases.
        table.fRows[3].fHeight.fNoGrow = false;
        table.fRows[0].fCells[0].fContent = L"first\nsecond";
        dtpTableRef tag(hostTable.fTag, nullptr);

        // The range is half open: 0 to 5 covers rows 0 to 4.
        const double total = tables.item(hostTable)->setRowData(nullptr, table, tag, 0, 5);

        EXPECT_EQ(resizes(hostTable), c.resizes);
        EXPECT_DOUBLE_EQ(total, c.total);
        EXPECT_DOUBLE_EQ(hostTable.rowHeight(3), 14.0);
    }
}

TEST_F(TableRowData, HeaderAndFooterRangesKeepWithNextAndCellData) {
    FakeTable& hostTable = addTable(10, 2, fakes::tableTag(L"T1"));
    dtpTable table = withRowHeights(std::vector<double>(10, 0.0));
    // The helper makes one cell per row, while the host table has two columns.
    for (dtpTable::Row& row : table.fRows)
        row.fCells.resize(2);
    // Row 5 has the header type but does not adjoin rows 0 and 1, so the expected header range
    // ends at row 1.
    for (int r : {0, 1, 5})
        table.fRows[static_cast<std::size_t>(r)].fType = 1;
    for (int r : {8, 9})
        table.fRows[static_cast<std::size_t>(r)].fType = 99;
    table.fRows[6].fKeepWithNext = true;
    table.fRows[2].fCells[1].fContent = L"x";
    dtpTableRef tag(hostTable.fTag, nullptr);

    tables.item(hostTable)->setRowData(nullptr, table, tag, 0, 10);

    // All heights are 0, so no resize call appears among the host calls.
    EXPECT_EQ(hostTable.fCalls, (std::vector<std::string>{"keepNext 6", "header 0-1", "footer 8-9"}));
    // Ten rows of two cells, empty ones included.
    EXPECT_EQ(tables.fCellLog.count("setTableCellData"), 20);
    EXPECT_EQ(tables.fCellLog.with("setTableCellData 2,1"), std::vector<std::string>{"setTableCellData 2,1 x"});
    EXPECT_EQ(logged("setRowData pStartRow(0) pEndRow(10)"), 1);
}

TEST_F(TableRowData, FirstRowsSetTheColumnsAndAppendedRowsFinishTheUpdate) {
    FakeTable& hostTable = addTable(2, 1, fakes::tableTag(L"T1"));
    dtpTable table = withRowHeights({10, 11, 12, 13});
    table.fColumns.emplace_back().fWidth.fSize = 40.0;
    dtpTableRef tag(hostTable.fTag, nullptr);
    std::unique_ptr<dtpPageItemTable> item = tables.item(hostTable);

    // Sets the column widths before the rows and returns the height of rows 0 and 1, 10 + 11 = 21.
    EXPECT_DOUBLE_EQ(item->setFirstRowData(nullptr, table, tag, 2), 21.0);
    // The 21 passed in is not part of the result, which is the height of the appended rows alone,
    // 12 + 13 = 25. The rows are added to the host before they are sized.
    EXPECT_DOUBLE_EQ(item->appendRowData(nullptr, table, tag, 2, 4, 21.0, true), 25.0);

    EXPECT_EQ(hostTable.fCalls,
              (std::vector<std::string>{"resize columns 40 [0,1)", "resize rows 10 [0,1) grow", "resize rows 11 [1,2) grow",
                                        "appendRows [2,4)", "resize rows 12 [2,3) grow", "resize rows 13 [3,4) grow"}));
    EXPECT_EQ(hostTable.fRows.size(), 4u);
    // The two calls together finish the table once.
    EXPECT_EQ(hostTable.fFinishes, 1);
}

TEST_F(TableRowData, RowsAndSpansBeyondTheServerTableAreNotRead) {
    // The range asks for more rows than the server table has, and a span
    // reaches past its last row; the host hands out no item for one cell.
    FakeTable& hostTable = addTable(4, 1, fakes::tableTag(L"T1"));
    dtpTable table = withRowHeights({10, 0});
    table.fRows[1].fCells[0].fRowSpan = 5;
    // Row 1 gets no cell data because the host has no item for its cell, yet its height still
    // counts.
    hostTable.fRows[1].fCells[0].fMissing = true;
    hostTable.fRows[1].fHeight = 30.0;
    dtpTableRef tag(hostTable.fTag, nullptr);

    const double total = tables.item(hostTable)->setRowData(nullptr, table, tag, 0, 4);

    // Row 0 gives 10 and automatic row 1 its present 30; rows 2 and 3, which the server table
    // lacks, add nothing.
    EXPECT_DOUBLE_EQ(total, 40.0);
    EXPECT_EQ(tables.fCellLog.count("setTableCellData"), 1);
    EXPECT_EQ(resizes(hostTable), std::vector<std::string>{"resize rows 10 [0,1) grow"});
}

class TableSpannedRows : public TableRowData {
protected:
    // Rows 4 to 6 of eight, automatic, 60, 10 and 10 high; row 4's cell
    // spans the three and its text needs 32 points.
    void SetUp() override {
        // The base set-up has to come first: it starts the log that these tests read.
        TableRowData::SetUp();
        FakeTable& t = addTable(8, 1, fakes::tableTag(L"T1"));
        hostTable = &t;
        table = withRowHeights({10, 10, 10, 10, 0, 0, 0, 10});
        // The span is set on the server cell and the host cell alike, so both tables describe rows
        // 4 to 6 as one cell.
        table.fRows[4].fCells[0].fRowSpan = 3;
        t.fRows[4].fHeight = 60.0;
        t.fRows[4].fCells[0].fRowSpan = 3;
        t.fRows[4].fCells[0].fNeeded = 32.0;
        // A known bottom edge of 200 lets a test check that measuring puts the frame back.
        model.find(t.fUID)->fBounds = dtpBounds{0, 0, 100, 200};
    }
    // Wraps the frame that holds the host table, so that its bottom edge can be moved while the
    // text is measured.
    std::unique_ptr<dtpPageItemText> textItem() {
        return std::make_unique<dtpPageItemText>(std::make_unique<fakes::FakePageItemHelper>(model, hostTable->fUID),
                                                 nullptr, nullptr);
    }
    std::vector<double> heights() const {
        std::vector<double> found;
        for (std::int32_t r = 4; r < 7; ++r)
            found.push_back(hostTable->rowHeight(r));
        return found;
    }

    FakeTable* hostTable = nullptr;
    dtpTable table;
};

TEST_F(TableSpannedRows, TheFirstRowShrinksAndTheDeficitIsSharedByTheSpannedRows) {
    std::unique_ptr<dtpPageItemText> text = textItem();
    // Row 4 drops to 12 because the text needs 32 points and rows 5 and 6 already supply 10 each.
    tables.item(*hostTable)->adjustSpannedRowHeights(text.get(), table, 4, 7);

    // Shrunk to 12, the span is 32 high: 28 short of 60, shared by three rows;
    // row 6 is the range's last row and grows by itself.
    const std::vector<double> found = heights();
    // A third of the deficit is about 9.33, which takes row 4 to 21.33 and row 5 to 19.33.
    EXPECT_DOUBLE_EQ(found[0], 12.0 + 28.0 / 3.0);
    EXPECT_DOUBLE_EQ(found[1], 10.0 + 28.0 / 3.0);
    EXPECT_DOUBLE_EQ(found[2], 10.0);
    EXPECT_EQ(logged("Row 4 has height 60.000000 before adjust. Variable height"), 1);
    EXPECT_EQ(logged("Adjusted height of row 4 from 60.000000 to 12.000000"), 1);
    EXPECT_EQ(logged("Row 4 height adjusted from 12.000000 to 21.333333"), 1);
    EXPECT_EQ(logged("Row 5 height adjusted from 10.000000 to 19.333333"), 1);
    EXPECT_EQ(logged("Row 6 height automatically adjusted to 10.000000"), 1);
    EXPECT_EQ(logged("Row 4 height adjustment complete."), 1);
    // The frame was made taller while measuring and is back where it was.
    EXPECT_EQ(model.fLog.count("item.setBottom"), 2);
    EXPECT_DOUBLE_EQ(model.find(hostTable->fUID)->fBounds.fBottom, 200.0);
}

TEST_F(TableSpannedRows, AnOversetFirstRowKeepsItsHeight) {
    // An overset cell already lacks room for its text, so row 4 stays at 60 and no resize reaches
    // the host.
    hostTable->fRows[4].fCells[0].fOverset = true;

    tables.item(*hostTable)->adjustSpannedRowHeights(nullptr, table, 4, 7);

    EXPECT_EQ(heights(), (std::vector<double>{60.0, 10.0, 10.0}));
    EXPECT_TRUE(hostTable->fCalls.empty());
    EXPECT_EQ(logged("Row 4 was already overset. Row height = 60.000000"), 1);
}

class TableSpannedRowsDisabled : public TableSpannedRows {
protected:
    // The base set-up calls this while it puts the log options together, so the switch is in place
    // before the test body runs.
    std::string extraOptions() const override {
        return "\t<dtpDynamicConfig name=\"disableSpannedRowHeightsAdjustment\" value=\"1\" />\n";
    }
};

TEST_F(TableSpannedRowsDisabled, NothingIsShrunkAndNothingLogged) {
    tables.item(*hostTable)->adjustSpannedRowHeights(nullptr, table, 4, 7);

    EXPECT_EQ(heights(), (std::vector<double>{60.0, 10.0, 10.0}));
    EXPECT_TRUE(hostTable->fCalls.empty());
    // Matches the opening of the messages the other two tests expect for row 4, so zero shows that
    // neither path was entered.
    EXPECT_EQ(logged("Row 4"), 0);
}
