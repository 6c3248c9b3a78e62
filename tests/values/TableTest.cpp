/*
 * Checks how a table is copied, assigned and repaired, above all its column index, which records
 * for a row and column which cell covers that place. A helper builds a table with a cell spanning
 * two rows, and covering() follows the index to the cell. Because the index stores positions and
 * not addresses, a copy must lead to its own cells even after its source is gone. Rule lists and
 * rule allowance are treated apart from the content, and the tests pin down what becomes of them.
 */
#include "logic/data/dtpTable.h"
#include "logic/data/dtpMountedItemRecord.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Two rows of two columns; the first row's cell spans both rows of column 0,
// so row 1 is covered at column 0 by a cell of row 0.
dtpTable spanningTable()
{
    dtpTable table;
    table.fTableType = dtpAttribID(L"Dimensions");
    table.fWidth = {1, 200.0, true};
    table.fMountPlugin = L"pager";
    table.fMountPluginData = L"widthRepeatEnabled=\"true\"";
    table.fValid = true;
    table.fStrokeDrawingOrder = 3;
    table.fIncludeRulesInWidth = true;
    // The allowance and the two rule lists get values that differ from a new table's, so a copy
    // that took them along would be noticed.
    table.fRuleAllowance = 2.5;
    table.fColumns.resize(2);
    table.fColumns[0].fWidth = {1, 80.0, false};
    table.fColumnRules = {L"thin", L"thin", L"thin"};
    table.fRowRules = {L"thick", L"thick", L"thick"};

    dtpTable::Row first;
    dtpTable::Cell tall;
    tall.fContent = L"tall";
    tall.fRowSpan = 2;
    tall.fColSpan = 1;
    tall.fEntries.emplace_back(dtpTOVAObjectRef(L"P1", L"Product"), dtpAttribID(L"Name"), 0, 4, 3, L"", L"");
    dtpTable::Cell right;
    right.fContent = L"right";
    first.fCells = {tall, right};
    // One entry per column, made of a row and a position in that row's fCells. Here both columns
    // are covered by cells of row 0 itself.
    first.fColumnCells = {{0, 0}, {0, 1}};
    dtpTable::Row second;
    dtpTable::Cell lower;
    lower.fContent = L"lower";
    second.fCells = {lower};
    // Column 0 points up to the tall cell of row 0. The lower cell stands in column 1 but is the
    // first one stored in its row, so its entry is {1, 0} and not {1, 1}.
    second.fColumnCells = {{0, 0}, {1, 0}};
    table.fRows = {first, second};
    return table;
}

// Looks up the index entry first and then the cell it names: row 1, column 0 gives {0, 0}, the
// tall cell. The checked at() calls throw on a position out of range. The result refers into the
// table and is valid only while that table and its rows stay in place.
const dtpTable::Cell& covering(const dtpTable& table, size_t row, size_t column)
{
    const dtpTable::CellIndex index = table.fRows.at(row).fColumnCells.at(column);
    return table.fRows.at(index.fRow).fCells.at(index.fCell);
}

TEST(Table, NewTable)
{
    const dtpTable table;
    EXPECT_EQ(table.fStrokeDrawingOrder, 1);
    EXPECT_TRUE(table.fTableType.isEmpty());
    EXPECT_TRUE(table.fRows.empty());
    EXPECT_FALSE(table.fValid);
    EXPECT_FALSE(dtpTable::Cell().fTyped);
}

TEST(Table, CopyIsDeepAndPointsIntoItself)
{
    // Kept on the heap so that it can be destroyed while the copy is still being examined.
    auto source = std::make_unique<dtpTable>(spanningTable());
    const dtpTable copy(*source);

    // The source has 2.5 and three rules in each list; a copy starts with 0 and empty lists, while
    // the other members checked here come across.
    EXPECT_EQ(copy.fRuleAllowance, 0.0);
    EXPECT_TRUE(copy.fColumnRules.empty());
    EXPECT_TRUE(copy.fRowRules.empty());
    EXPECT_EQ(copy.fTableType.fID, L"Dimensions");
    EXPECT_TRUE(copy.fWidth.fNoGrow);
    EXPECT_EQ(copy.fMountPluginData, source->fMountPluginData);
    EXPECT_TRUE(copy.fValid);
    EXPECT_EQ(copy.fStrokeDrawingOrder, 3);
    EXPECT_TRUE(copy.fIncludeRulesInWidth);

    source->fRows[0].fCells[0].fContent = L"changed";
    source->fRows[0].fCells[0].fEntries[0].fObjectRef.fObjectID = L"changed";
    source.reset(); // the copy must not lean on the source
    // Comparing addresses shows that the entry of row 1 leads to the copy's own cell and not
    // merely to one with equal text.
    EXPECT_EQ(&covering(copy, 1, 0), &copy.fRows[0].fCells[0]);
    EXPECT_EQ(covering(copy, 1, 0).fContent, L"tall");
    EXPECT_EQ(covering(copy, 1, 0).fEntries.at(0).fObjectRef.fObjectID, L"P1");
    EXPECT_EQ(covering(copy, 1, 1).fContent, L"lower");
}

TEST(Table, AssignmentKeepsTheTargetsRuleCachesAndSurvivesSelfAssignment)
{
    const dtpTable source = spanningTable();
    dtpTable target;
    target.fColumnRules = {L"mine"};
    target.fRuleAllowance = 7;
    // Assignment replaces the content but not the target's rule lists, so "mine" stays. The
    // allowance takes neither side's value: it goes from 7 to 0, not to 2.5.
    target = source;
    EXPECT_EQ(target.fColumnRules, std::vector<std::wstring>{L"mine"});
    EXPECT_TRUE(target.fRowRules.empty());
    EXPECT_EQ(target.fRuleAllowance, 0.0);
    EXPECT_EQ(covering(target, 1, 0).fContent, L"tall");

    dtpTable& alias = target;
    // alias is target itself, so an assignment that cleared the rows before reading them would
    // lose the content it is meant to keep.
    target = alias;
    EXPECT_EQ(target.fRows.size(), 2u);
    EXPECT_EQ(covering(target, 0, 1).fContent, L"right");
}

TEST(Table, CopyWithoutColumnCellsLeavesEveryEntryEmpty)
{
    dtpTable copy;
    // With false the rows still get one entry per column, but the entries name no cell until they
    // are filled in.
    copy.copyFrom(spanningTable(), false);
    ASSERT_EQ(copy.fRows.size(), 2u);
    for (const dtpTable::Row& row : copy.fRows) {
        ASSERT_EQ(row.fColumnCells.size(), 2u);
        for (const dtpTable::CellIndex& index : row.fColumnCells)
            EXPECT_TRUE(index.isNone());
    }
}

TEST(Table, RebuildDropsEntriesThatNameNoCell)
{
    const dtpTable reference = spanningTable();
    dtpTable cut = reference;
    cut.fRows[0].fCells.pop_back(); // row 0 has no second cell any more
    cut.fRows[1].fColumnCells.push_back({0, 0}); // beyond the reference's columns: left alone
    // Entries are taken from the reference and kept where the cut table still has the cell. {0, 0}
    // survives, while {0, 1} asks for a second cell in a row that now has one and becomes none.
    cut.rebuildColumnCells(reference);
    EXPECT_EQ(cut.fRows[0].fColumnCells[0], (dtpTable::CellIndex{0, 0}));
    EXPECT_TRUE(cut.fRows[0].fColumnCells[1].isNone());
    EXPECT_EQ(cut.fRows[1].fColumnCells[2], (dtpTable::CellIndex{0, 0}));
}

} // namespace
