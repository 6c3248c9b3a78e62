// The table model in its story: where each cell's text lies, tagging and
// deleting a table, merges and row and column changes that keep every
// cell's text, attributes, styles, edits that would break a table, and
// files.
#include "TableFixture.h"

#include <functional>

namespace hosttest {
namespace {

// Runs real table commands on a small story and reads the results back through the model's, text
// container's and geometry's own interfaces. A table lives inside its story's text, so most checks
// tie cell addresses to text indices, or compare the whole grid as strings. Areas are written top,
// left, bottom, right with the last two exclusive, so {0, 0, 1, 2} is row 0, columns 0 and 1; row
// and column ranges are a start and a count. The tests share one story, built afresh for each, and
// the two helpers that fill a table and print it.
struct CellCase {
    GridAddress cell;
    std::int32_t start, length;
};

// Fixes the text before the table, so that expected indices can be worked out by hand: "Before"
// and its return fill 0 to 6, and 7 is the first place of the second paragraph.
class TableModelTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        story = Thread(1, 400);
        ASSERT_TRUE(SetStoryText(story, u"Before\rAfter"));
    }
    // A table of `rows` x `cols` at 7 whose cells hold "a", "b", ... in row order.
    UID Lettered(std::int32_t rows, std::int32_t cols) {
        NewTableSpec spec;
        spec.rows = rows;
        spec.cols = cols;
        const UID t = Insert(story, 7, spec);
        // One letter is used up per cell in row order, so a 2 x 2 table reads a, b over c, d. Past
        // 26 cells the letters would run beyond 'z'.
        char16_t letter = u'a';
        for (std::int32_t r = 0; r < rows; ++r)
            for (std::int32_t c = 0; c < cols; ++c) SetCell(t, {r, c}, std::u16string(1, letter++));
        return t;
    }
    // Prints each row with "|" between cells and "^" for a cell covered by a merge, so that one
    // comparison checks texts, grid size and merges together. An empty cell prints as nothing:
    // "a||b" is three cells with the middle one empty.
    std::vector<std::u16string> Rows(UID t) {
        std::vector<std::u16string> out;
        auto m = TableOf(t);
        for (std::int32_t r = 0; r < m->GetTotalRows().count; ++r) {
            std::u16string row;
            for (std::int32_t c = 0; c < m->GetTotalCols().count; ++c) {
                if (c) row += u'|';
                // A cell that is its own anchor holds text; one that answers with another address
                // is covered by that cell.
                if (m->GetCellAnchor({r, c}) == GridAddress{r, c}) row += CellText(t, {r, c});
                else row += u'^';
            }
            out.push_back(row);
        }
        return out;
    }
    // The story the tests insert their tables into, set anew by SetUp.
    UIDRef story;
};

TEST_F(TableModelTest, CellTextsMoveByOneWhenTheTableIsTaggedAndDeletingItsSpanRestoresTheStory) {
    const std::u16string before = All(story);
    NewTableSpec spec;
    spec.rows = 2;
    spec.cols = 3;
    const UID t = Insert(story, 7, spec);
    SetCell(t, {0, 1}, u"ab");
    SetCell(t, {1, 2}, u"xyz");
    auto container = Get<ITableTextContainer>(t);
    EXPECT_EQ(container->GetTextIndex(), 7);
    // One place for the anchor, one end for each of 6 cells, 5 letters and the closing mark: 1 + 6
    // + 5 + 1 = 13.
    EXPECT_EQ(container->GetTextSpan(), 13);
    EXPECT_EQ(Get<ITableList>(story.GetUID())->GetTables(), std::vector<UID>{t});
    // Each start is the one before plus that cell's length plus 1 for its end: cell {0, 1} starts
    // at 9 and holds 2, so {0, 2} starts at 9 + 2 + 1 = 12.
    const CellCase cases[] = {{{0, 0}, 8, 0}, {{0, 1}, 9, 2}, {{0, 2}, 12, 0}, {{1, 0}, 13, 0}, {{1, 1}, 14, 0}, {{1, 2}, 15, 3}};
    auto m = TableOf(t);
    for (const auto& c : cases) {
        EXPECT_EQ(m->GetCellTextStart(c.cell), c.start) << c.cell.row << "," << c.cell.col;
        EXPECT_EQ(m->GetCellTextLength(c.cell), c.length);
        EXPECT_EQ(m->GetCellAtIndex(c.start), c.cell);
    }
    const std::int32_t length = Model(frames[0])->TotalLength();

    XMLReference element;
    ASSERT_EQ(Cmds(t)->TagTable(WideString(L"Table"), WideString(L"TOVAREF"), &element), kSuccess);
    EXPECT_EQ(Model(frames[0])->TotalLength(), length + 2);  // markers around the table only
    // The opening marker goes in front of the anchor, so all cells move by the same 1. Markers
    // inside the cells would make later cells move further.
    for (const auto& c : cases) EXPECT_EQ(m->GetCellTextStart(c.cell), c.start + 1);
    std::int32_t first = 0, last = 0;
    ASSERT_TRUE(Utils<IXMLUtils>()->GetElementIndices(element, &first, &last));
    EXPECT_EQ(first, 7);
    // The opening marker takes index 7, the table's 13 places move to 8 to 20, and the closing
    // marker stands at 21.
    EXPECT_EQ(last, 7 + 13 + 1);
    InterfacePtr<IIDXMLElement> e(element.Instantiate());
    ASSERT_EQ(e->GetChildCount(), 6);
    for (int i = 0; i < 6; ++i) {
        // The element's children follow the cells in row order, the same order as the cases, so
        // one index serves both.
        EXPECT_EQ(e->GetNthChild(i), m->GetCellElement(cases[i].cell));
        InterfacePtr<IIDXMLElement> cell(e->GetNthChild(i).Instantiate());
        EXPECT_EQ(cell->GetTagString(), WideString(L"TOVAREF"));
        EXPECT_EQ(cell->GetContent().kind, kXMLCellContent);
    }
    EXPECT_EQ(InterfacePtr<IXMLReferenceData>(UIDRef(fDB, t), kXMLReferenceDataIID)->GetReference(), element);
    // Tagging again changes nothing.
    XMLReference again;
    EXPECT_EQ(Cmds(t)->TagTable(WideString(L"Table"), WideString(L"TOVAREF"), &again), kSuccess);
    EXPECT_EQ(again, element);

    // The index and span are asked for again because tagging moved the table to 8. The span leaves
    // out both markers, yet they must go with the table for the story to match its first text.
    ASSERT_EQ(TextCmds::DeleteText(story, container->GetTextIndex(), container->GetTextSpan()), kSuccess);
    EXPECT_EQ(All(story), before);
    EXPECT_FALSE(fDB->Exists(t));
    EXPECT_FALSE(fDB->Exists(element.fUID));
    EXPECT_TRUE(Get<ITableList>(story.GetUID())->GetTables().empty());
}

TEST_F(TableModelTest, MergedCellsJoinTheirTextsAndGrowWithInsertedRows) {
    const UID t = Lettered(3, 3);
    auto m = TableOf(t);
    EXPECT_FALSE(m->CanMerge({0, 0, 1, 1}));
    ASSERT_EQ(Cmds(t)->MergeCells({0, 0, 2, 2}), kSuccess);
    // The merge joins the texts in row order, a, b, d, e, with a return between each two. The
    // anchor keeps them all and the other three cells print as "^".
    EXPECT_EQ(Rows(t), (std::vector<std::u16string>{u"a\rb\rd\re|^|c", u"^|^|f", u"g|h|i"}));
    EXPECT_EQ(m->GetCellSpan({0, 0}), (GridSpan{2, 2}));
    EXPECT_EQ(m->GetCellAnchor({1, 1}), (GridAddress{0, 0}));
    // The walk steps over {0, 1}, which the merge covers; past the last cell it gives the default
    // address.
    EXPECT_EQ(m->NextCell({0, 0}), (GridAddress{0, 2}));
    EXPECT_EQ(m->NextCell({2, 2}), GridAddress{});
    EXPECT_FALSE(m->CanMerge({1, 0, 3, 2}));  // cuts the merged cell
    // The new row goes after row 0, which is inside the merge of rows 0 and 1, so the merged cell
    // grows to three rows and only column 2 gains an empty cell of its own.
    ASSERT_EQ(Cmds(t)->InsertRows(0, 1, true, 0), kSuccess);
    EXPECT_EQ(Rows(t), (std::vector<std::u16string>{u"a\rb\rd\re|^|c", u"^|^|", u"^|^|f", u"g|h|i"}));
    EXPECT_EQ(m->GetCellSpan({0, 0}), (GridSpan{3, 2}));
    // Row 1 now lies within the merged cell's rows 0 to 2, so deleting it alone is refused.
    EXPECT_EQ(Cmds(t)->DeleteRows({1, 1}), kInvalidArgument);
    // Puts the global error code back to success, so that the refusal above does not carry over
    // into the next command.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // Row 3, "g|h|i", lies wholly below the merge and can go without touching it.
    ASSERT_EQ(Cmds(t)->DeleteRows({3, 1}), kSuccess);
    EXPECT_EQ(Rows(t), (std::vector<std::u16string>{u"a\rb\rd\re|^|c", u"^|^|", u"^|^|f"}));
}

TEST_F(TableModelTest, RowsAndColumnsComeAndGoWithTheirCells) {
    const UID t = Lettered(2, 2);
    auto m = TableOf(t);
    auto geo = Get<ITableGeometry>(t);
    ASSERT_EQ(Cmds(t)->InsertColumns(0, 1, true, 50), kSuccess);
    EXPECT_EQ(Rows(t), (std::vector<std::u16string>{u"a||b", u"c||d"}));
    EXPECT_DOUBLE_EQ(geo->GetColumnWidth(1), 50);
    // The two first columns are 100 wide each, and the new one adds its 50 without narrowing them.
    EXPECT_DOUBLE_EQ(geo->GetTotalWidth(), 250);
    // With false the rows go before row 1, with true after it. The old row 1 becomes row 3 and
    // keeps its own height of 20.
    ASSERT_EQ(Cmds(t)->InsertRows(1, 2, false, 30), kSuccess);
    EXPECT_EQ(Rows(t), (std::vector<std::u16string>{u"a||b", u"||", u"||", u"c||d"}));
    EXPECT_DOUBLE_EQ(geo->GetRowHeight(1), 30);
    EXPECT_DOUBLE_EQ(geo->GetRowHeight(3), 20);
    ASSERT_EQ(Cmds(t)->DeleteColumns({0, 1}), kSuccess);
    ASSERT_EQ(Cmds(t)->DeleteRows({1, 2}), kSuccess);
    EXPECT_EQ(Rows(t), (std::vector<std::u16string>{u"|b", u"|d"}));
    // The two table marks, four cell ends and two letters.
    EXPECT_EQ(Get<ITableTextContainer>(t)->GetTextSpan(), 2 + 4 + 2);
    // Header and footer rows.
    ASSERT_EQ(Cmds(t)->InsertRows(1, 3, true, 0), kSuccess);
    ASSERT_EQ(Cmds(t)->ConvertToHeaderRows({0, 1}), kSuccess);
    // Five rows now: 0 is the header, 3 and 4 the footer, and the body is what remains, rows 1 and
    // 2.
    ASSERT_EQ(Cmds(t)->ConvertToFooterRows({3, 2}), kSuccess);
    EXPECT_EQ(m->GetHeaderRows(), (RowRange{0, 1}));
    EXPECT_EQ(m->GetBodyRows(), (RowRange{1, 2}));
    EXPECT_EQ(m->GetFooterRows(), (RowRange{3, 2}));
}

TEST_F(TableModelTest, AttributesResolveFromCellRowTableStyleAndDefaults) {
    UID style;
    ASSERT_EQ(TableCmds::CreateTableStyle(fDB, PMString("[Basic Table]", PMString::kDontTranslateDuringCall),
                                          {{kCellAttrInsetTop, AttrValue::Number(2)}, {kTableAttrStrokeOrder, AttrValue::Number(3)}},
                                          &style),
              kSuccess);
    InterfacePtr<ITableUtils> utils(QueryUtils<ITableUtils>());
    // No call makes the new style the default; the lookup finds it once it exists.
    ASSERT_EQ(utils->GetDefaultTableStyle(fDB), style);
    NewTableSpec spec;
    spec.rows = 2;
    spec.cols = 2;
    spec.style = style;
    const UID t = Insert(story, 7, spec);
    EXPECT_EQ(utils->GetTableAt(story, 7), t);
    auto m = TableOf(t);
    EXPECT_DOUBLE_EQ(m->GetCellAttribute({1, 1}, kCellAttrInsetTop).number, 2);
    // The style sets only the top inset, so the bottom one falls through to the default of 4.
    EXPECT_DOUBLE_EQ(m->GetCellAttribute({1, 1}, kCellAttrInsetBottom).number, 4);
    EXPECT_DOUBLE_EQ(m->GetTableAttribute(kTableAttrStrokeOrder).number, 3);
    // Insets of 2 and 4 leave 12 for the empty cell's line.
    EXPECT_DOUBLE_EQ(Get<ITableGeometry>(t)->GetRowHeight(0), 18);
    const UID black = TextUtils::FindSwatch(fDB, PMString("Black", PMString::kDontTranslateDuringCall));
    ASSERT_EQ(Cmds(t)->ApplyCellAttributes({0, 0, 1, 2},
                                           {{kCellAttrFillSwatch, AttrValue::Number(black.Get())},
                                            {kCellAttrRotation, AttrValue::Number(90)},
                                            {kCellAttrVerticalJustification, AttrValue::Number(kVJCenter)},
                                            {kCellAttrForceVertical, AttrValue::Number(2)},
                                            {kCellAttrInsetTop, AttrValue::Number(6)}}),
              kSuccess);
    CellStrokeSpec stroke;
    stroke.sides = kTopSide | kBottomSide;
    stroke.attributes = 111;
    // Zero is a weight to be set, not a sign for "leave alone": the cases expect 0 on the top
    // side, while the untouched left side still reads 1.
    stroke.weight = 0;
    stroke.color = black;
    ASSERT_EQ(Cmds(t)->ApplyCellStroke({0, 1, 2, 2}, stroke), kSuccess);
    struct Case {
        GridAddress cell;
        std::uint32_t attr;
        double value;
    };
    // The fill area covers row 0 only and the stroke area column 1 only, so cells {1, 0} and {1,
    // 1} show both what was set and what must have stayed.
    const Case cases[] = {
        {{0, 1}, kCellAttrFillSwatch, static_cast<double>(black.Get())},
        {{1, 1}, kCellAttrFillSwatch, 0},
        {{0, 0}, kCellAttrRotation, 90},
        {{0, 0}, kCellAttrForceVertical, 2},
        {{0, 0}, kCellAttrInsetTop, 6},
        {{1, 0}, kCellAttrInsetTop, 2},
        {{1, 1}, StrokeAttr(kTopSide, kStrokeWeight), 0},
        {{1, 1}, StrokeAttr(kBottomSide, kStrokeColor), static_cast<double>(black.Get())},
        {{1, 1}, StrokeAttr(kLeftSide, kStrokeWeight), 1},
        {{1, 0}, StrokeAttr(kTopSide, kStrokeWeight), 1},
        {{1, 1}, StrokeAttr(kTopSide, kStrokeType), static_cast<double>(kSolidStrokeType.value)},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(m->GetCellAttribute(c.cell, c.attr).number, c.value) << std::hex << c.attr;
    EXPECT_DOUBLE_EQ(Get<ITableGeometry>(t)->GetRowHeight(0), 22);  // insets 6 + 4
}

TEST_F(TableModelTest, EditsThatWouldBreakATableAreRefused) {
    const UID t = Lettered(2, 2);
    auto container = Get<ITableTextContainer>(t);
    // For this table the anchor is at 7, "a" at 8, "b" at 10 and the closing mark at 7 + 10 - 1 =
    // 16. These indices are used by all the cases, which works only because a refused edit moves
    // no text.
    const std::int32_t at = container->GetTextIndex(), end = at + container->GetTextSpan() - 1;  // U+0018
    const std::int32_t cell = TableOf(t)->GetCellTextStart({0, 1});
    NewTableSpec spec;
    struct Case {
        const char* what;
        std::function<ErrorCode()> edit;
    };
    // The cases each break one rule and keep to valid input otherwise. The last one inserts at 0,
    // outside the table, so that only its 2 + 1 fixed rows in a table of 2 can be the cause.
    const Case cases[] = {
        {"delete the anchor alone", [&] { return TextCmds::DeleteText(story, at, 2); }},
        {"delete a cell's end", [&] { return TextCmds::DeleteText(story, cell, 2); }},
        {"delete across the end", [&] { return TextCmds::DeleteText(story, end, 2); }},
        {"insert after the last cell", [&] { return TextCmds::InsertText(story, end, u"x"); }},
        {"insert table marks in a cell", [&] { return TextCmds::InsertText(story, cell, u"\u0017"); }},
        {"break after the last cell", [&] { return TextCmds::InsertBreak(story, end, BreakKind::kParagraph); }},
        {"a table in a cell", [&] { return TableCmds::InsertTable(story, cell, spec); }},
        {"mark up to the last cell's end", [&] {
             return Utils<IXMLElementCommands>()->CreateElement(WideString(L"x"), story, cell, end, {}, true);
         }},
        {"no rows", [&] { return Cmds(t)->InsertRows(0, 0, true, 0); }},
        {"every row", [&] { return Cmds(t)->DeleteRows({0, 2}); }},
        {"every column", [&] { return Cmds(t)->DeleteColumns({0, 2}); }},
        {"a zero width", [&] { return Cmds(t)->ResizeColumns({0, 1}, 0); }},
        {"one cell merged", [&] { return Cmds(t)->MergeCells({0, 0, 1, 1}); }},
        {"a header not at the start", [&] { return Cmds(t)->ConvertToHeaderRows({1, 1}); }},
        {"a footer not at the end", [&] { return Cmds(t)->ConvertToFooterRows({0, 1}); }},
        {"stroke order 4", [&] { return Cmds(t)->ApplyTableAttributes({{kTableAttrStrokeOrder, AttrValue::Number(4)}}); }},
        {"a fill that is no swatch", [&] {
             return Cmds(t)->ApplyCellAttributes({0, 0, 1, 1}, {{kCellAttrFillSwatch, AttrValue::Number(t.Get())}});
         }},
        {"cells outside", [&] { return Cmds(t)->ApplyCellAttributes({0, 0, 3, 1}, {}); }},
        {"more header rows than rows", [&] {
             NewTableSpec bad;
             bad.rows = 2;
             bad.headerRows = 2;
             bad.footerRows = 1;
             return TableCmds::InsertTable(story, 0, bad);
         }},
    };
    const auto bytes = Bytes();
    for (const auto& c : cases) {
        EXPECT_EQ(c.edit(), kInvalidArgument) << c.what;
        // Compares the whole file, so an edit that is refused halfway and leaves something behind
        // fails here.
        EXPECT_EQ(Bytes(), bytes) << c.what;
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    }
    // Inside a cell, text comes and goes freely.
    EXPECT_EQ(TextCmds::InsertText(story, cell, u"xy"), kSuccess);
    // The cell holds "xyb" by now; all three letters go but the cell's end stays, which keeps the
    // cell in place, empty.
    EXPECT_EQ(TextCmds::DeleteText(story, cell, 3), kSuccess);
    EXPECT_EQ(Rows(t), (std::vector<std::u16string>{u"a|", u"c|d"}));
}

TEST_F(TableModelTest, TablesFollowTheirTextIntoOtherStoriesAndCopies) {
    const UID t = Lettered(2, 2);
    const UID other = Frame({20, 450, 420, 700});
    ASSERT_TRUE(SetStoryText(Story(other), u"First"));
    // The table's story joins the end of the other frame's story.
    ASSERT_EQ(TextCmds::LinkFrames(UIDRef(fDB, other), UIDRef(fDB, frames[0])), kSuccess);
    const UIDRef joined = Story(other);
    EXPECT_EQ(TableOf(t)->GetStoryRef(), joined);
    // "First" is 5 places and "Before" with its return 7. Nothing is put between the two stories'
    // texts.
    EXPECT_EQ(Get<ITableTextContainer>(t)->GetTextIndex(), 5 + 7);
    EXPECT_EQ(Rows(t), (std::vector<std::u16string>{u"a|b", u"c|d"}));
    EXPECT_EQ(InterfacePtr<ITableLayout>(UIDRef(fDB, t))->GetPartCount(), 1);
    // A copy of the whole table is a table of its own; a copy of part of it is text.
    const UID copyFrame = Frame({450, 20, 600, 300});
    const std::int32_t at = Get<ITableTextContainer>(t)->GetTextIndex(), span = Get<ITableTextContainer>(t)->GetTextSpan();
    ASSERT_EQ(TextCmds::PasteText(Story(copyFrame), 0, joined, at, span), kSuccess);
    // Holds the list by value, since the UID is needed below, after the story it came from has
    // been deleted.
    const auto tables = Get<ITableList>(Story(copyFrame).GetUID())->GetTables();
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_NE(tables[0], t);
    EXPECT_EQ(Rows(tables[0]), Rows(t));
    // Three places are the anchor, "a" and the cell's end, without the closing mark, so no second
    // table is made.
    ASSERT_EQ(TextCmds::PasteText(Story(copyFrame), 0, joined, at, 3), kSuccess);
    EXPECT_EQ(Get<ITableList>(Story(copyFrame).GetUID())->GetTables().size(), 1u);
    // Deleting the frames deletes the story and its table.
    ASSERT_EQ(LayoutCmds::DeleteItems(UIDList(fDB, {copyFrame})), kSuccess);
    EXPECT_FALSE(fDB->Exists(tables[0]));
}

TEST_F(TableModelTest, SavedAndOpenedTablesKeepEverything) {
    const UID t = Lettered(2, 2);
    ASSERT_EQ(Cmds(t)->ApplyRowAttributes({1, 1}, {{kRowAttrKeepWithNext, AttrValue::Number(1)}}), kSuccess);
    ASSERT_EQ(Cmds(t)->MergeCells({0, 0, 1, 2}), kSuccess);
    ASSERT_EQ(Cmds(t)->TagTable(WideString(L"Table"), WideString(L"Cell")), kSuccess);
    const std::string path = Path("table.qdoc");
    ASSERT_EQ(DocUtils::SaveDocumentAs(LayoutUtils::GetDocument(fDB), IDFile(path)), kSuccess);
    const auto rows = Rows(t);
    const XMLReference cell = TableOf(t)->GetCellElement({1, 1});
    UIDRef opened;
    ASSERT_EQ(DocUtils::OpenDocument({IDFile(path), kSuppressUI}, &opened), kSuccess);
    IDataBase* db = opened.GetDataBase();
    // The opened file keeps the UIDs it was saved with, so the same UID finds the table in the
    // other database.
    InterfacePtr<ITableModel> m(UIDRef(db, t));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->GetCellSpan({0, 0}), (GridSpan{1, 2}));
    EXPECT_DOUBLE_EQ(m->GetRowAttribute(1, kRowAttrKeepWithNext).number, 1);
    // Only the UIDs are compared, because the two references belong to different databases.
    EXPECT_EQ(m->GetCellElement({1, 1}).fUID, cell.fUID);
    // Rows reads through fDB, so the databases trade places for one call and then trade back,
    // leaving the fixture with its own.
    std::swap(fDB, db);
    EXPECT_EQ(Rows(t), rows);
    std::swap(fDB, db);
    EXPECT_EQ(InterfacePtr<ITableLayout>(UIDRef(opened.GetDataBase(), t))->GetPartCount(), 1);
}

}  // namespace
}  // namespace hosttest
