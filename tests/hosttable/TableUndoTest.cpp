// Every table command undoes to the same file, byte for byte, and redoes
// to the same file as the command made.
#include "TableFixture.h"

#include <functional>

namespace hosttest {
namespace {

// Compares the bytes of the whole file before and after table commands, undo, redo and aborts, so
// that a difference anywhere in the document shows, not just in the table. The tests start from
// one table of 12 rows and 3 columns with a header row, a footer row and two filled cells.
// Commands run singly or inside a sequence, and one undo must take back the whole step. The undo
// history is emptied once the table is built, so nothing before that point can be undone by
// mistake.
class TableUndoTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        story = Thread(2, 150);
        ASSERT_TRUE(SetStoryText(story, u"Intro\rOutro"));
        NewTableSpec spec;
        spec.rows = 12;
        spec.cols = 3;
        spec.headerRows = 1;
        table = Insert(story, 6, spec);
        SetCell(table, {1, 1}, u"some cell text");
        SetCell(table, {2, 0}, u"more");
        ASSERT_EQ(Cmds(table)->ConvertToFooterRows({11, 1}), kSuccess);
        CmdUtils::ClearUndoHistory(fDB);
        // Composes the text before a test takes its first copy of the bytes, as the first test
        // does again after each command.
        Model(frames[0])->Recompose();
    }
    UIDRef story;
    UID table;
};

// The lambdas look up the table when they run, not when the list is built, and name rows and
// columns of the table as SetUp left it. That holds because each case ends undone.
TEST_F(TableUndoTest, EveryCommandUndoesToTheSameFile) {
    struct Case {
        const char* what;
        std::function<ErrorCode()> run;
    };
    // The areas reach the filled cells where it matters: deleting rows 1 to 4 takes both texts
    // away, deleting column 1 takes one, and the merge joins them, so undo has text to bring back
    // as well as structure.
    const Case cases[] = {
        {"insert a table", [this] { NewTableSpec s; s.rows = 2; s.cols = 2; return TableCmds::InsertTable(story, 0, s); }},
        {"insert rows", [this] { return Cmds(table)->InsertRows(2, 3, true, 25); }},
        {"insert columns", [this] { return Cmds(table)->InsertColumns(0, 2, false, 40); }},
        {"delete rows", [this] { return Cmds(table)->DeleteRows({1, 4}); }},
        {"delete columns", [this] { return Cmds(table)->DeleteColumns({1, 1}); }},
        {"resize rows", [this] { return Cmds(table)->ResizeRows({1, 2}, 33); }},
        {"resize columns", [this] { return Cmds(table)->ResizeColumns({0, 3}, 60); }},
        {"merge", [this] { return Cmds(table)->MergeCells({1, 0, 3, 2}); }},
        {"header rows", [this] { return Cmds(table)->ConvertToHeaderRows({0, 2}); }},
        {"footer rows", [this] { return Cmds(table)->ConvertToFooterRows({9, 3}); }},
        {"keep with next", [this] {
             return Cmds(table)->ApplyRowAttributes({3, 1}, {{kRowAttrKeepWithNext, AttrValue::Number(1)}});
         }},
        {"auto-grow off", [this] {
             return Cmds(table)->ApplyRowAttributes({1, 1}, {{kRowAttrAutoGrow, AttrValue::Number(0)}});
         }},
        {"cell insets", [this] {
             return Cmds(table)->ApplyCellAttributes({0, 0, 2, 3}, {{kCellAttrInsetLeft, AttrValue::Number(9)}});
         }},
        {"cell rotation and justification", [this] {
             return Cmds(table)->ApplyCellAttributes({1, 1, 2, 2}, {{kCellAttrRotation, AttrValue::Number(180)},
                                                                        {kCellAttrVerticalJustification, AttrValue::Number(kVJBottom)},
                                                                        {kCellAttrForceVertical, AttrValue::Number(2)}});
         }},
        {"cell strokes", [this] {
             CellStrokeSpec s;
             s.attributes = 111;
             s.weight = 0;
             return Cmds(table)->ApplyCellStroke({0, 0, 12, 3}, s);
         }},
        {"stroke order", [this] {
             return Cmds(table)->ApplyTableAttributes({{kTableAttrStrokeOrder, AttrValue::Number(2)}});
         }},
        {"tag", [this] { return Cmds(table)->TagTable(WideString(L"Table"), WideString(L"TOVAREF")); }},
        {"delete the table", [this] { return Cmds(table)->DeleteTable(); }},
        {"cell text", [this] {
             // The insertion point comes from the model at run time, and cell {5, 2} is empty, so
             // the words are all its text.
             return TextCmds::InsertText(story, TableOf(table)->GetCellTextStart({5, 2}), u"new words here");
         }},
        {"table style", [this] {
             return TableCmds::CreateTableStyle(fDB, PMString("Grid", PMString::kDontTranslateDuringCall), {});
         }},
    };
    for (const auto& c : cases) {
        const auto before = Bytes();
        // The height is checked besides the bytes because the geometry must follow the undo too.
        // After "delete the table" this also needs the table back under its old UID.
        const PMReal height = Get<ITableGeometry>(table)->GetTotalHeight();
        ASSERT_EQ(c.run(), kSuccess) << c.what;
        Model(frames[0])->Recompose();
        const auto after = Bytes();
        // Without this a command that changed nothing would pass the byte comparisons below.
        EXPECT_NE(after, before) << c.what;
        ASSERT_TRUE(CmdUtils::Undo(fDB)) << c.what;
        EXPECT_EQ(Bytes(), before) << c.what;
        EXPECT_DOUBLE_EQ(Get<ITableGeometry>(table)->GetTotalHeight(), height) << c.what;
        ASSERT_TRUE(CmdUtils::Redo(fDB)) << c.what;
        EXPECT_EQ(Bytes(), after) << c.what;
        // The second undo returns the table to its first state for the next case, and shows that
        // undo still works after a redo.
        ASSERT_TRUE(CmdUtils::Undo(fDB)) << c.what;
    }
}

// A command that sets what the table holds already changes nothing and
// leaves no step; one whose first cells hold it but a later one does not
// changes that cell, and undoes to the same file.
TEST_F(TableUndoTest, SettingWhatTheTableHoldsLeavesNoStep) {
    const AttrMap inset{{kCellAttrInsetLeft, AttrValue::Number(9)}};
    CellStrokeSpec stroke;
    stroke.attributes = 111;
    stroke.weight = 3;
    struct Case {
        const char* what;
        std::function<ErrorCode()> run;
    };
    // These cases are not undone, so their changes add up. None adds or removes rows or columns,
    // and the addresses stay right throughout.
    const Case cases[] = {
        {"cell attributes", [&] { return Cmds(table)->ApplyCellAttributes({1, 0, 3, 2}, inset); }},
        {"cell stroke", [&] { return Cmds(table)->ApplyCellStroke({0, 1, 4, 3}, stroke); }},
        {"row attributes", [&] { return Cmds(table)->ApplyRowAttributes({2, 3}, {{kRowAttrKeepWithNext, AttrValue::Number(1)}}); }},
        {"row height", [&] { return Cmds(table)->ResizeRows({4, 2}, 31); }},
        {"column width", [&] { return Cmds(table)->ResizeColumns({1, 2}, 70); }},
        {"header rows", [&] { return Cmds(table)->ConvertToHeaderRows({0, 3}); }},
        {"footer rows", [&] { return Cmds(table)->ConvertToFooterRows({10, 2}); }},
        {"table attributes", [&] { return Cmds(table)->ApplyTableAttributes({{kTableAttrStrokeOrder, AttrValue::Number(3)}}); }},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.run(), kSuccess) << c.what;
        // The first run may have made a step and set the modified flag. Both are cleared here, so
        // whatever shows up afterwards comes from the second run.
        CmdUtils::ClearUndoHistory(fDB);
        fDB->SetModified(false);
        const auto before = Bytes();
        ASSERT_EQ(c.run(), kSuccess) << c.what;
        EXPECT_FALSE(CmdUtils::CanUndo(fDB)) << c.what;
        EXPECT_FALSE(fDB->IsModified()) << c.what;
        EXPECT_EQ(Bytes(), before) << c.what;
    }

    const auto t = TableOf(table);
    // Row 5 is outside the areas above. Columns 0 and 1 get the inset first, then the wider area
    // finds them done and only column 2 different, so a check that stopped at the first cell would
    // miss it.
    ASSERT_EQ(Cmds(table)->ApplyCellAttributes({5, 0, 6, 2}, inset), kSuccess);
    const auto before = Bytes();
    ASSERT_EQ(Cmds(table)->ApplyCellAttributes({5, 0, 6, 3}, inset), kSuccess);
    EXPECT_DOUBLE_EQ(t->GetCellAttribute({5, 2}, kCellAttrInsetLeft).number, 9);
    ASSERT_TRUE(CmdUtils::Undo(fDB));
    EXPECT_EQ(Bytes(), before);
    // The undo takes back the second command only: column 2 loses the 9, while the equal bytes
    // show that columns 0 and 1 kept theirs.
    EXPECT_NE(t->GetCellAttribute({5, 2}, kCellAttrInsetLeft).number, 9);
}

// Cell edits are kept as edits of the cells, whole-table changes as the
// table's state: mixed in one sequence, in either order, the sequence still
// undoes and redoes to the same files, and aborting it leaves the file as
// it was.
TEST_F(TableUndoTest, CellEditsAndWholeTableChangesMixInOneSequence) {
    const AttrMap inset{{kCellAttrInsetLeft, AttrValue::Number(7)}};
    CellStrokeSpec stroke;
    stroke.attributes = 111;
    stroke.weight = 2;
    const std::function<ErrorCode()> cells = [&] { return Cmds(table)->ApplyCellAttributes({1, 0, 4, 2}, inset); };
    const std::function<ErrorCode()> strokes = [&] { return Cmds(table)->ApplyCellStroke({0, 1, 3, 3}, stroke); };
    // Two rows go in before row 0, so cells edited at rows 1 to 3 end up at rows 3 to 5. Undo at
    // the old addresses with the new rows still there would reach the wrong cells.
    const std::function<ErrorCode()> rows = [&] { return Cmds(table)->InsertRows(0, 2, false, 0); };
    // Covers rows 2 and 3 of columns 0 and 1. The strokes end at row 2, so after this merge their
    // area cuts through the merged cell and must still be accepted.
    const std::function<ErrorCode()> merge = [&] { return Cmds(table)->MergeCells({2, 0, 4, 2}); };
    const std::function<ErrorCode()> height = [&] { return Cmds(table)->ResizeRows({1, 3}, 40); };
    struct Case {
        const char* what;
        std::vector<std::function<ErrorCode()>> steps;
    };
    const Case cases[] = {
        {"cells, then rows before them", {cells, rows}},
        {"rows, then cells", {rows, cells}},
        {"rows, cells, rows again", {rows, cells, rows}},
        {"cells, merge, strokes", {cells, merge, strokes}},
        {"strokes, cells, height, cells again", {strokes, cells, height, cells}},
        {"cells twice", {cells, strokes, cells}},
    };
    for (const auto& c : cases) {
        const auto before = Bytes();
        {
            // End closes the sequence as one undo step. If an assertion leaves the block earlier,
            // the sequence is dropped instead.
            ScopedSequence seq(PMString("Mixed", PMString::kDontTranslateDuringCall));
            for (const auto& step : c.steps) ASSERT_EQ(step(), kSuccess) << c.what;
            ASSERT_EQ(seq.End(), kSuccess) << c.what;
        }
        const auto after = Bytes();
        EXPECT_NE(after, before) << c.what;
        ASSERT_TRUE(CmdUtils::Undo(fDB)) << c.what;
        EXPECT_EQ(Bytes(), before) << c.what;
        ASSERT_TRUE(CmdUtils::Redo(fDB)) << c.what;
        EXPECT_EQ(Bytes(), after) << c.what;
        ASSERT_TRUE(CmdUtils::Undo(fDB)) << c.what;
        EXPECT_EQ(Bytes(), before) << c.what;

        // The same steps run again from the restored file, this time aborted through the explicit
        // calls, with no undo involved.
        auto* seq = CmdUtils::BeginAbortableCmdSeq();
        ASSERT_NE(seq, nullptr);
        for (const auto& step : c.steps) ASSERT_EQ(step(), kSuccess) << c.what;
        CmdUtils::AbortCommandSequence(seq);
        EXPECT_EQ(Bytes(), before) << c.what;
    }
}

// A failing command in a sequence rolls back alone: the cell edits before
// it stay, and undoing the sequence takes them back.
TEST_F(TableUndoTest, AFailingCommandAfterCellEditsLeavesThem) {
    const auto before = Bytes();
    {
        ScopedSequence seq(PMString("Cells", PMString::kDontTranslateDuringCall));
        ASSERT_EQ(Cmds(table)->ApplyCellAttributes({0, 0, 2, 2}, {{kCellAttrInsetTop, AttrValue::Number(5)}}), kSuccess);
        // The table has 12 rows, so an area ending at 99 is refused. Cell {1, 1} lies in both
        // areas and would read 6 if any part of this command had stayed.
        EXPECT_NE(Cmds(table)->ApplyCellAttributes({0, 0, 99, 2}, {{kCellAttrInsetTop, AttrValue::Number(6)}}), kSuccess);
        EXPECT_DOUBLE_EQ(TableOf(table)->GetCellAttribute({1, 1}, kCellAttrInsetTop).number, 5);
        // The refused command does not fail the sequence, which still ends as one step holding the
        // first edit.
        ASSERT_EQ(seq.End(), kSuccess);
    }
    EXPECT_DOUBLE_EQ(TableOf(table)->GetCellAttribute({1, 1}, kCellAttrInsetTop).number, 5);
    ASSERT_TRUE(CmdUtils::Undo(fDB));
    EXPECT_EQ(Bytes(), before);
}

TEST_F(TableUndoTest, AnAbortedSequenceLeavesTheFileAsItWas) {
    const auto before = Bytes();
    {
        // End is never called, so leaving the block aborts the sequence and takes back the new
        // rows, the merge across exactly those two rows, and the tags.
        ScopedSequence seq(PMString("Rows", PMString::kDontTranslateDuringCall));
        ASSERT_EQ(Cmds(table)->InsertRows(0, 2, true, 0), kSuccess);
        ASSERT_EQ(Cmds(table)->MergeCells({1, 0, 3, 3}), kSuccess);
        ASSERT_EQ(Cmds(table)->TagTable(WideString(L"Table"), WideString(L"Cell")), kSuccess);
    }
    EXPECT_EQ(Bytes(), before);
}

}  // namespace
}  // namespace hosttest
