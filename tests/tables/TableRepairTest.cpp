#include "TableTestSupport.h"

#include "logic/core/dtpLogInstance.h"
#include "logic/data/dtpLineStyleMap.h"

#include <climits>
#include <tuple>

// The dynamic settings of the log are its own; tests set one directly.
struct dtpLogAccess {
    static void setDynamic(const std::string& name, const std::string& value)
    {
        if (value.empty())
            dtpLog::getInstance().fDynamicConfig.erase(name);
        else
            dtpLog::getInstance().fDynamicConfig[name] = value;
    }
};

namespace {

struct MergeCase {
    const char* fName;
    size_t fColumns;
    std::string fLayout;
    std::string fSpansAfter;
    std::string fColumnCells;
    std::vector<double> fWidths;
    std::vector<int32_t> fMergedColumns;
    std::vector<int32_t> fDroppedBelow;
    size_t fAlerts;
};

class MergeEmpties : public TableTest, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(MergeEmpties, RepairsTheGridAndIndexesTheCoveringCells)
{
    const MergeCase& c = GetParam();
    dtpTable table = tableFrom(c.fColumns, c.fLayout);
    table.mergeEmpties();

    EXPECT_EQ(spansOf(table), c.fSpansAfter);
    EXPECT_EQ(columnCellsOf(table), c.fColumnCells);
    std::vector<double> widths;
    std::vector<int32_t> merged;
    for (const dtpTable::Column& column : table.fColumns) {
        widths.push_back(column.fWidth.fSize);
        merged.push_back(column.fMergedColumns);
    }
    EXPECT_EQ(widths, c.fWidths);
    EXPECT_EQ(merged, c.fMergedColumns);
    std::vector<int32_t> dropped;
    for (const dtpTable::Row& row : table.fRows)
        dropped.push_back(row.fDroppedRowsBelow);
    EXPECT_EQ(dropped, c.fDroppedBelow);
    EXPECT_EQ(fHost.fAlerts.size(), c.fAlerts);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MergeEmpties,
    ::testing::Values(
        MergeCase{"Regular", 3, "1x1 1x1 1x1|1x1 1x1 1x1", "1x1 1x1 1x1|1x1 1x1 1x1", "0.0 0.1 0.2|1.0 1.1 1.2",
                  {10, 10, 10}, {0, 0, 0}, {0, 0}, 0},
        // The middle row has no cell of its own: dropped silently, the span
        // that covered it shrinks.
        MergeCase{"CoveredRowWithoutCells", 3, "2x1 2x1 2x1||1x1 1x1 1x1", "1x1 1x1 1x1|1x1 1x1 1x1",
                  "0.0 0.1 0.2|2.0 2.1 2.2", {10, 10, 10}, {0, 0, 0}, {1, 0}, 0},
        MergeCase{"SurplusCellsNotVisited", 3, "1x1 1x1 1x1 1x1", "1x1 1x1 1x1 1x1", "0.0 0.1 0.2", {10, 10, 10},
                  {0, 0, 0}, {0}, 0},
        // A row whose every column is covered but which has a cell: that
        // cell finds no place and the row goes, with one alert.
        // Rows below a dropped one keep the cell that reaches them from
        // above and index their own cells where those end up.
        MergeCase{"DroppedRowInsideASpan", 3, "3x1 1x1 1x1||1x1 1x1|1x1 1x1 1x1",
                  "2x1 1x1 1x1|1x1 1x1|1x1 1x1 1x1", "0.0 0.1 0.2|0.0 2.0 2.1|3.0 3.1 3.2", {10, 10, 10}, {0, 0, 0},
                  {1, 0, 0}, 0},
        MergeCase{"CoveredRowWithCells", 3, "2x3|1x1|1x1 1x1 1x1", "1x3|1x1 1x1 1x1", "0.0 0.0 0.0|2.0 2.1 2.2",
                  {10, 10, 10}, {0, 0, 0}, {1, 0}, 1},
        MergeCase{"AlertOncePerCall", 2, "3x2|1x1|1x1|1x1 1x1", "1x2|1x1 1x1", "0.0 0.0|3.0 3.1", {10, 10},
                  {0, 0}, {2, 0}, 1},
        MergeCase{"ColumnWithoutBeginningMerged", 3, "1x2 1x1|1x2 1x1", "1x1 1x1|1x1 1x1", "0.0 0.1|1.0 1.1",
                  {20, 10}, {1, 0}, {0, 0}, 0},
        MergeCase{"TwoColumnsMergedInARun", 4, "1x3 1x1|2x3 1x1|1x1", "1x1 1x1|2x1 1x1|1x1",
                  "0.0 0.1|1.0 1.1|1.0 2.0", {30, 10}, {2, 0}, {0, 0, 0}, 0},
        // Spans far beyond the table (or below one) are cut at its edges and
        // left as they came.
        MergeCase{"HugeSpansCut", 2, "2147483647x2147483647|1x1", "2147483646x2147483646", "0.0", {20}, {1},
                  {1}, 1},
        MergeCase{"NegativeSpans", 2, "-5x-3 0x0|1x1 1x1", "-5x-3 0x0|1x1 1x1", "0.0 0.1|1.0 1.1", {10, 10},
                  {0, 0}, {0, 0}, 0}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return info.param.fName; });

TEST_F(TableTest, MergeEmptiesLeavesEmptyTablesAlone)
{
    dtpTable noColumns = tableFrom(0, "1x1");
    noColumns.mergeEmpties();
    EXPECT_TRUE(noColumns.fRows[0].fColumnCells.empty());
    dtpTable noRows = tableFrom(2, "");
    noRows.mergeEmpties();
    EXPECT_EQ(noRows.fColumns.size(), 2u);
}

// Row types as digits: 1 header, 9 footer, 0 other.
struct RowTypeCase {
    const char* fName;
    std::string fLayout;
    std::string fTypes;
    std::string fHeaderResult;
    std::string fFooterResult;
    size_t fHeaderAlerts;
    size_t fFooterAlerts;
};

std::string typesOf(const dtpTable& table)
{
    std::string out;
    for (const dtpTable::Row& row : table.fRows)
        out += row.fType == 99 ? '9' : char('0' + row.fType);
    return out;
}

class RowTypeRepairs : public TableTest, public ::testing::WithParamInterface<RowTypeCase> {};

TEST_P(RowTypeRepairs, DemoteRowsThatBreakHeaderAndFooterRules)
{
    const RowTypeCase& c = GetParam();
    dtpTable table = tableFrom(2, c.fLayout);
    for (size_t r = 0; r < c.fTypes.size(); ++r)
        table.fRows[r].fType = c.fTypes[r] == '9' ? 99 : c.fTypes[r] - '0';

    table.removeBadHeaderRows();
    EXPECT_EQ(typesOf(table), c.fHeaderResult);
    EXPECT_EQ(fHost.fAlerts.size(), c.fHeaderAlerts);
    fHost.fAlerts.clear();
    table.removeBadFooterRows();
    EXPECT_EQ(typesOf(table), c.fFooterResult);
    EXPECT_EQ(fHost.fAlerts.size(), c.fFooterAlerts);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RowTypeRepairs,
    ::testing::Values(
        RowTypeCase{"HeaderSpanningIntoBody", "2x1 1x1|1x1|1x1 1x1", "100", "000", "000", 1, 0},
        RowTypeCase{"HeaderSpanningHeaders", "2x1 1x1|1x1|1x1 1x1", "110", "110", "110", 0, 0},
        RowTypeCase{"SeveralHeadersOneAlert", "2x1 1x1|1x1|2x1 1x1|1x1", "1010", "0000", "0000", 1, 0},
        RowTypeCase{"HeaderInTheMiddleStays", "1x1 1x1|1x1 1x1|1x1 1x1", "010", "010", "010", 0, 0},
        RowTypeCase{"FootersClosingTheTableStay", "1x1 1x1|1x1 1x1|1x1 1x1", "099", "099", "099", 0, 0},
        RowTypeCase{"FooterFollowedByBody", "1x1 1x1|1x1 1x1|1x1 1x1", "990", "990", "000", 0, 1},
        RowTypeCase{"BodySpanningIntoFooter", "1x1 2x1|1x1|1x1 1x1", "099", "099", "009", 0, 1},
        RowTypeCase{"HugeSpanStaysInTable", "2147483647x1 1x1|1x1", "19", "09", "00", 1, 1}),
    [](const ::testing::TestParamInfo<RowTypeCase>& info) { return info.param.fName; });

dtpLineStyleMap styles()
{
    dtpLineStyleMap map;
    map.fLeftInset = 1;
    map.fTopInset = 2;
    map.fRightInset = 3;
    map.fBottomInset = 4;
    auto add = [&](const wchar_t* name, std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> values) {
        dtpXMLElement element(L"ST");
        element.setAttribute(L"NA", name);
        for (const auto& [key, value] : values)
            element.setAttribute(key, value);
        map.fStyles.emplace_back(element);
    };
    add(L"thin", {{L"WT", L"0.5"}, {L"LI", L"11"}, {L"RI", L"12"}, {L"AI", L"13"}, {L"BI", L"14"}});
    add(L"thick", {{L"WT", L"2"}, {L"LI", L"21"}, {L"RI", L"22"}, {L"AI", L"23"}, {L"BI", L"24"}});
    add(L"zero", {{L"WT", L"1"}});
    return map;
}

struct RuleCase {
    const char* fName;
    size_t fColumns;
    std::string fLayout;
    // Row, cell, side ('A'bove, 'B'elow, 'L'eft, 'R'ight) and style name.
    std::vector<std::tuple<int, int, char, std::wstring>> fRules;
    std::vector<std::wstring> fColumnRules;
    std::vector<std::wstring> fRowRules;
};

class RowColumnRules : public TableTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(RowColumnRules, CollectTheCellRulesOnTheirBoundaries)
{
    const RuleCase& c = GetParam();
    dtpTable table = tableFrom(c.fColumns, c.fLayout);
    for (const auto& [row, cell, side, name] : c.fRules) {
        dtpTable::Cell& target = table.fRows[row].fCells[cell];
        (side == 'A' ? target.fRuleAbove : side == 'B' ? target.fRuleBelow : side == 'L' ? target.fRuleLeft
                                                                                           : target.fRuleRight) = name;
    }
    dtpTable::RuleLists rules = table.getRowColumnRules();
    EXPECT_EQ(rules.first, c.fColumnRules);
    EXPECT_EQ(rules.second, c.fRowRules);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RowColumnRules,
    ::testing::Values(
        RuleCase{"AboveAndLeft", 2, "1x1 1x1|1x1 1x1", {{1, 1, 'A', L"a"}, {1, 1, 'L', L"l"}}, {L"", L"l", L""},
                 {L"", L"a", L""}},
        RuleCase{"BelowAndRightOfSpans", 3, "2x2 1x1|1x1", {{0, 0, 'B', L"b"}, {0, 0, 'R', L"r"}},
                 {L"", L"", L"r", L""}, {L"", L"", L"b"}},
        RuleCase{"LaterCellsWin", 2, "1x1 1x1|1x1 1x1", {{0, 0, 'R', L"x"}, {0, 1, 'L', L"y"}, {1, 0, 'R', L"z"}},
                 {L"", L"z", L""}, {L"", L"", L""}},
        // Spans past the table end on its edge; spans below one still end on
        // the next boundary.
        RuleCase{"SpansPastTheTable", 2, "9x9|1x1", {{0, 0, 'B', L"b"}, {0, 0, 'R', L"r"}}, {L"", L"", L"r"},
                 {L"", L"", L"b"}},
        RuleCase{"SpansBelowOne", 2, "0x0 -3x-3", {{0, 0, 'B', L"b"}, {0, 1, 'R', L"r"}}, {L"", L"", L"r"},
                 {L"", L"b"}},
        // A cell that finds no place still brings its rules.
        RuleCase{"UnplacedCell", 2, "2x2|1x1", {{1, 0, 'L', L"l"}, {1, 0, 'R', L"r"}}, {L"", L"", L"r"},
                 {L"", L"", L""}}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return info.param.fName; });

TEST_F(TableTest, RowColumnRulesAreFilledOnceAndWeighedByStyle)
{
    dtpTable table = tableFrom(3, "1x2 2x1|1x1 1x1|1x1 1x1 1x1");
    table.fRows[0].fCells[0].fRuleRight = L"thick";
    table.fRows[1].fCells[0].fRuleLeft = L"zero";

    dtpTable::RuleLists rules = table.getRowColumnRules();
    EXPECT_EQ(rules.first, (std::vector<std::wstring>{L"zero", L"", L"thick", L""}));

    const dtpLineStyleMap map = styles();
    EXPECT_EQ(dtpTable::getRuleStyle(rules.first, map, 2), 2.0);
    EXPECT_EQ(dtpTable::getNextRuleStyle(rules.first, map, 1), 2.0);
    EXPECT_EQ(dtpTable::getRuleStyle(rules.first, map, 1), 0.0);
    EXPECT_EQ(dtpTable::getRuleStyle(rules.first, map, 4), 0.0);
    EXPECT_EQ(dtpTable::getRuleStyle(rules.first, map, -1), 0.0);
    EXPECT_EQ(dtpTable::getNextRuleStyle(rules.first, map, 3), 0.0);

    // Later changes of the cells do not reach the kept lists.
    table.fRows[1].fCells[0].fRuleLeft = L"thin";
    table.fRows.pop_back();
    dtpTable::RuleLists again = table.getRowColumnRules();
    EXPECT_EQ(again.first[0], L"zero");
    EXPECT_EQ(again.second.size(), 4u);
    // A copy starts without them; an assignment keeps the target's.
    EXPECT_TRUE(dtpTable(table).fRowRules.empty());
    dtpTable assigned = tableFrom(1, "1x1");
    assigned.getRowColumnRules();
    assigned = table;
    EXPECT_EQ(assigned.fRowRules.size(), 2u);
}

struct InsetCase {
    const char* fName;
    uint32_t fRow;
    uint32_t fColumn;
    bool fCurrentCellOnly;
    double fLeft, fTop, fRight, fBottom;
};

class Insets : public TableTest, public ::testing::WithParamInterface<InsetCase> {
protected:
    void TearDown() override
    {
        dtpLogAccess::setDynamic("useCurrentCellInsets", "");
        TableTest::TearDown();
    }
};

// A 3 x 3 grid; the centre cell has "thin" rules all round, its right
// neighbour a "thick" left rule, the cell below a "thick" rule above, the cell
// above a "thick" rule below, the left neighbour a "thick" right rule.
TEST_P(Insets, TakeTheNeighboursRulesInOrder)
{
    const InsetCase& c = GetParam();
    dtpLogAccess::setDynamic("useCurrentCellInsets", c.fCurrentCellOnly ? "1" : "");
    dtpTable table = tableFrom(3, "1x1 1x1 1x1|1x1 1x1 1x1|1x1 1x1 1x1");
    dtpTable::Cell& centre = table.fRows[1].fCells[1];
    centre.fRuleLeft = centre.fRuleAbove = centre.fRuleRight = centre.fRuleBelow = L"thin";
    table.fRows[1].fCells[2].fRuleLeft = L"thick";
    table.fRows[2].fCells[1].fRuleAbove = L"thick";
    table.fRows[0].fCells[1].fRuleBelow = L"thick";
    table.fRows[1].fCells[0].fRuleRight = L"thick";
    table.fRows[0].fCells[0].fRuleLeft = L"zero";  // a style whose insets are 0 changes nothing
    table.mergeEmpties();

    double left = -1, top = -1, right = -1, bottom = -1;
    table.getInsets(c.fRow, c.fColumn, styles(), left, top, right, bottom);
    EXPECT_EQ(left, c.fLeft);
    EXPECT_EQ(top, c.fTop);
    EXPECT_EQ(right, c.fRight);
    EXPECT_EQ(bottom, c.fBottom);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Insets,
    ::testing::Values(
        // Own left and top rules win over the neighbours'; the right and bottom
        // neighbours win over the own right and bottom rules.
        InsetCase{"Centre", 1, 1, false, 12, 14, 21, 23},
        InsetCase{"CentreOwnOnly", 1, 1, true, 12, 14, 11, 13},
        InsetCase{"TopLeftCorner", 0, 0, false, 1, 2, 3, 4},
        InsetCase{"AboveTheCentre", 0, 1, false, 1, 2, 3, 13},
        InsetCase{"RightOfTheCentre", 1, 2, false, 22, 2, 3, 4},
        InsetCase{"OutsideTheTable", 7, 7, false, 1, 2, 3, 4}),
    [](const ::testing::TestParamInfo<InsetCase>& info) { return info.param.fName; });

TEST_F(TableTest, InsetsSkipRowsWithoutAColumnIndex)
{
    dtpTable table = tableFrom(2, "1x1 1x1|1x1 1x1");
    table.fRows[0].fCells[1].fRuleBelow = L"thick";
    // No repair ran: there is no index to read, so the defaults stand.
    double left = 0, top = 0, right = 0, bottom = 0;
    table.getInsets(1, 1, styles(), left, top, right, bottom);
    EXPECT_EQ(top, 2);
}

} // namespace
