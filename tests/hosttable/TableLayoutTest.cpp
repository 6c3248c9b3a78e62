// Tables in the composer: rows flow through threaded frames with header
// rows repeated, auto-grow rows take their cells' depth, fixed rows overset
// their cells, rows that fit no empty frame are overset; the table frames
// answer rows, bounds, cells and text positions.
#include "TableFixture.h"

#include <functional>

namespace hosttest {
namespace {

struct Part {
    RowRange body;
    std::int32_t firstShown;
    bool last;
};

class TableLayoutTest : public TableTest {
protected:
    // The 3 x 40 table of 10 pt text in three frames 200 high.
    void SetUp() override {
        TableTest::SetUp();
        story = Thread(3, 200);
        NewTableSpec spec;
        spec.rows = 40;
        spec.cols = 3;
        spec.headerRows = 1;
        table = Insert(story, 0, spec);
    }
    std::vector<Part> Parts() {
        std::vector<Part> out;
        InterfacePtr<ITableLayout> layout(UIDRef(fDB, table));
        for (int i = 0; i < layout->GetPartCount(); ++i) {
            auto f = Get<ITableFrame>(layout->GetNthFrame(i));
            out.push_back({f->GetBodyRows(), f->GetRows().front(), f->IsLastPart()});
        }
        return out;
    }
    PMReal RowHeight(std::int32_t row) { return Get<ITableGeometry>(table)->GetRowHeight(row); }
    // Makes each edit in turn and compares the tables' layout, read first,
    // with the one a saved copy opened again lays out from scratch.
    void ExpectFreshLayouts(const std::vector<std::function<void()>>& edits, const std::vector<UID>& tables) {
        auto text = Model(frames[0]);
        int step = 0;
        for (const auto& edit : edits) {
            edit();
            text->Recompose();
            EXPECT_EQ(CompareWithACopy(tables, ReadTables(fDB, tables)), "") << "after edit " << step;
            ++step;
        }
    }
    UIDRef story;
    UID table;
};

TEST_F(TableLayoutTest, RowsFlowThroughFramesWithTheHeaderRepeated) {
    for (std::int32_t r : {0, 1, 39}) EXPECT_DOUBLE_EQ(RowHeight(r), 20);  // one 12 pt line + insets 4 + 4
    const auto parts = Parts();
    ASSERT_EQ(parts.size(), 3u);
    const RowRange bodies[] = {{1, 9}, {10, 9}, {19, 9}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(parts[i].body, bodies[i]) << i;
        EXPECT_EQ(parts[i].firstShown, 0) << "the header row atop part " << i;
    }
    EXPECT_TRUE(parts[2].last);
    // Rows 28-39 are in no part: the story is overset from row 28's text.
    auto text = Model(frames[0]);
    auto m = TableOf(table);
    EXPECT_TRUE(text->IsOverset());
    EXPECT_EQ(text->GetComposedEnd(), m->GetCellTextStart({28, 0}));
    // Each part is one line of its column, starting where its rows' text starts.
    InterfacePtr<ITableLayout> layout(UIDRef(fDB, table));
    auto second = Get<ITableFrame>(layout->GetNthFrame(1));
    EXPECT_EQ(second->GetTextIndex(), m->GetCellTextStart({10, 0}));
    EXPECT_EQ(Get<ITextFrameColumn>(second->GetTextFrameUID())->GetTextStart(), m->GetCellTextStart({10, 0}));
    EXPECT_EQ(second->GetRowCount(), 10);
    EXPECT_EQ(second->GetBounds(), PMRect(0, 0, 300, 200));
}

TEST_F(TableLayoutTest, AWrappingCellGrowsItsRowAndPushesTheRest) {
    // 92 pt of text width: three words of 25 pt a line.
    SetCell(table, {1, 0}, Para(9));
    EXPECT_DOUBLE_EQ(RowHeight(1), 44);
    const auto parts = Parts();
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].body, (RowRange{1, 7}));
    EXPECT_EQ(parts[1].body, (RowRange{8, 9}));
    EXPECT_EQ(parts[2].body, (RowRange{17, 9}));
    // Back to one line: the layout is as before.
    SetCell(table, {1, 0}, u"x");
    EXPECT_EQ(Parts()[0].body, (RowRange{1, 9}));
}

TEST_F(TableLayoutTest, AFixedRowOversetsItsCell) {
    SetCell(table, {2, 1}, Para(9));
    InterfacePtr<ITableLayout> layout(UIDRef(fDB, table));
    EXPECT_FALSE(layout->IsCellOverset({2, 1}));
    ASSERT_EQ(Cmds(table)->ApplyRowAttributes({2, 1}, {{kRowAttrAutoGrow, AttrValue::Number(0)}}), kSuccess);
    ASSERT_EQ(Cmds(table)->ResizeRows({2, 1}, 20), kSuccess);
    EXPECT_DOUBLE_EQ(RowHeight(2), 20);
    EXPECT_TRUE(layout->IsCellOverset({2, 1}));
    EXPECT_FALSE(layout->IsCellOverset({2, 0}));
    // A minimum higher than the text: the row keeps it.
    ASSERT_EQ(Cmds(table)->ApplyRowAttributes({3, 1}, {{kRowAttrMinHeight, AttrValue::Number(31)}}), kSuccess);
    EXPECT_DOUBLE_EQ(RowHeight(3), 31);
}

TEST_F(TableLayoutTest, FooterRowsCloseEveryPartAndKeptRowsMoveOn) {
    ASSERT_EQ(Cmds(table)->ConvertToFooterRows({39, 1}), kSuccess);
    auto parts = Parts();
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].body, (RowRange{1, 8}));  // 200 = header + 8 rows + footer
    InterfacePtr<ITableLayout> layout(UIDRef(fDB, table));
    auto first = Get<ITableFrame>(layout->GetNthFrame(0));
    EXPECT_EQ(first->GetRows().back(), 39);
    PMRect footer;
    ASSERT_TRUE(first->GetCellArea({39, 2}, &footer));
    EXPECT_EQ(footer, PMRect(200, 180, 300, 200));
    // Row 8 kept with row 9: both go to the next part.
    ASSERT_EQ(Cmds(table)->ApplyRowAttributes({8, 1}, {{kRowAttrKeepWithNext, AttrValue::Number(1)}}), kSuccess);
    parts = Parts();
    EXPECT_EQ(parts[0].body, (RowRange{1, 7}));
    EXPECT_EQ(parts[1].body, (RowRange{8, 8}));
}

TEST_F(TableLayoutTest, ARowThatFitsNoEmptyFrameOversetsTheRest) {
    ASSERT_EQ(Cmds(table)->ApplyRowAttributes({5, 1}, {{kRowAttrAutoGrow, AttrValue::Number(0)}}), kSuccess);
    ASSERT_EQ(Cmds(table)->ResizeRows({5, 1}, 190), kSuccess);
    const auto parts = Parts();
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].body, (RowRange{1, 4}));
    EXPECT_TRUE(parts[0].last);
    EXPECT_EQ(Model(frames[0])->GetComposedEnd(), TableOf(table)->GetCellTextStart({5, 0}));
    // The frames after show nothing; the table still answers its heights.
    EXPECT_EQ(Get<ITextFrameColumn>(Get<IMultiColumnTextFrame>(TextUtils::GetMultiColumnOf(UIDRef(fDB, frames[1])))->GetColumns()[0])->GetTextSpan(), 0);
    EXPECT_DOUBLE_EQ(RowHeight(5), 190);
}

TEST_F(TableLayoutTest, TextBeforeAndAfterTheTableFlowsAroundIt) {
    ASSERT_EQ(TableCmds::Commands(UIDRef(fDB, table))->DeleteRows({10, 30}), kSuccess);  // rows 0 .. 9
    ASSERT_EQ(TextCmds::InsertText(story, 0, u"Intro\r"), kSuccess);
    auto text = Model(frames[0]);
    const auto& lines = text->GetWaxLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0].textStart, 0);
    EXPECT_FALSE(lines[0].table.IsValid());
    EXPECT_EQ(lines[1].table, table);
    EXPECT_DOUBLE_EQ(lines[1].top, 12);
    EXPECT_DOUBLE_EQ(lines[1].height, 180);  // below the intro line: the header and 8 body rows
    // The part in the second frame, then the story's last paragraph after the table.
    EXPECT_EQ(lines[2].table, table);
    EXPECT_EQ(lines[3].textStart, TableOf(table)->GetCellTextStart({0, 0}) - 1 + Get<ITableTextContainer>(table)->GetTextSpan());
    EXPECT_FALSE(text->IsOverset());
}

// What the composer keeps between layouts (each cell's lines, the row
// heights) must give the layout that a fresh composition of the same file
// gives.
TEST_F(TableLayoutTest, RelayoutAfterEditsMatchesAFreshLayout) {
    ExpectFreshLayouts(
        {
            [&] { SetCell(table, {2, 0}, Para(9)); },
            [&] { ASSERT_EQ(TextCmds::InsertText(story, 0, u"Before the table\r"), kSuccess); },
            [&] { SetCell(table, {5, 2}, Para(4)); },
            // Same start and length, other lines: a size, then a break in place of a space.
            [&] {
                ASSERT_EQ(TextCmds::SetOverrides(story, TableOf(table)->GetCellTextStart({5, 2}), 9,
                                                 StyleKind::kCharacter, {{kTextAttrPointSize, AttrValue::Number(20)}}),
                          kSuccess);
            },
            [&] {
                const std::int32_t at = TableOf(table)->GetCellTextStart({5, 2}) + 4;
                ASSERT_EQ(TextCmds::DeleteText(story, at, 1), kSuccess);
                ASSERT_EQ(TextCmds::InsertBreak(story, at, BreakKind::kLine), kSuccess);
            },
            [&] { ASSERT_EQ(TextCmds::DeleteText(story, TableOf(table)->GetCellTextStart({2, 0}), 10), kSuccess); },
            [&] {
                ASSERT_EQ(TextCmds::InsertBreak(story, TableOf(table)->GetCellTextStart({3, 1}), BreakKind::kParagraph),
                          kSuccess);
            },
            [&] { ASSERT_TRUE(CmdUtils::Undo(fDB)); },
            [&] { ASSERT_EQ(Cmds(table)->ResizeColumns({2, 1}, 40), kSuccess); },
            [&] { ASSERT_EQ(Cmds(table)->InsertRows(3, 2, false, 0), kSuccess); },
            [&] { SetCell(table, {4, 2}, Para(7)); },
            [&] { ASSERT_TRUE(CmdUtils::Undo(fDB)); },
            [&] { ASSERT_EQ(TextCmds::DeleteText(story, 0, 7), kSuccess); },
            [&] { ASSERT_TRUE(CmdUtils::Undo(fDB)); },
            [&] { ASSERT_TRUE(CmdUtils::Redo(fDB)); },
        },
        {table});
}

// The measure kept between layouts serves only while what it came from
// holds: a later row's text, widths, row and cell attributes, merged cells,
// the table style, text before the table, undo and redo each give the
// layout a fresh one would.
TEST_F(TableLayoutTest, AKeptMeasureNeverOutlivesWhatItCameFrom) {
    UID style;
    ASSERT_EQ(TableCmds::CreateTableStyle(fDB, PMString("Tall", PMString::kDontTranslateDuringCall),
                                          {{kRowAttrMinHeight, AttrValue::Number(12)}}, &style),
              kSuccess);
    NewTableSpec spec;
    spec.rows = 30;
    spec.cols = 2;
    spec.headerRows = 1;
    spec.style = style;
    const UID styled = Insert(story, Model(frames[0])->TotalLength() - 1, spec);
    auto cell = [&](UID t, GridAddress a) { return TableOf(t)->GetCellTextStart(a); };
    ExpectFreshLayouts(
        {
            [&] { SetCell(table, {30, 1}, Para(6)); },
            [&] { ASSERT_EQ(TextCmds::InsertText(story, cell(table, {35, 0}), u"more words in a later row"), kSuccess); },
            [&] { ASSERT_EQ(TextCmds::InsertText(story, cell(table, {2, 2}), u"x"), kSuccess); },
            [&] { ASSERT_EQ(Cmds(table)->ResizeColumns({0, 1}, 30), kSuccess); },
            [&] { ASSERT_EQ(TextCmds::InsertText(story, cell(table, {3, 0}), u"narrow now"), kSuccess); },
            [&] { ASSERT_TRUE(CmdUtils::Undo(fDB)); },
            [&] { ASSERT_TRUE(CmdUtils::Undo(fDB)); },
            [&] { ASSERT_TRUE(CmdUtils::Redo(fDB)); },
            [&] { ASSERT_EQ(Cmds(table)->MergeCells({4, 1, 7, 2}), kSuccess); },
            [&] { ASSERT_EQ(TextCmds::InsertText(story, cell(table, {4, 1}), Para(12)), kSuccess); },
            [&] { ASSERT_EQ(TextCmds::InsertText(story, cell(table, {6, 0}), Para(8)), kSuccess); },
            [&] { ASSERT_EQ(Cmds(table)->ApplyRowAttributes({8, 1}, {{kRowAttrAutoGrow, AttrValue::Number(0)}}), kSuccess); },
            [&] { ASSERT_EQ(TextCmds::InsertText(story, cell(table, {8, 0}), Para(9)), kSuccess); },
            [&] {
                ASSERT_EQ(Cmds(table)->ApplyCellAttributes({9, 0, 10, 3}, {{kCellAttrInsetTop, AttrValue::Number(9)}}), kSuccess);
            },
            [&] { ASSERT_EQ(TextCmds::InsertText(story, 0, u"Typed before the table\r"), kSuccess); },
            [&] { ASSERT_EQ(TextCmds::InsertText(story, cell(styled, {5, 1}), Para(5)), kSuccess); },
            [&] { ASSERT_EQ(TextCmds::EditStyle(UIDRef(fDB, style), {{kRowAttrMinHeight, AttrValue::Number(30)}}), kSuccess); },
            [&] { ASSERT_EQ(TextCmds::InsertText(story, cell(styled, {2, 0}), u"y"), kSuccess); },
            [&] { ASSERT_TRUE(CmdUtils::Undo(fDB)); },
            [&] { ASSERT_TRUE(CmdUtils::Undo(fDB)); },
            [&] { ASSERT_TRUE(CmdUtils::Redo(fDB)); },
            [&] { ASSERT_EQ(TextCmds::DeleteText(story, cell(table, {35, 0}), 5), kSuccess); },
            [&] { ASSERT_EQ(Cmds(table)->DeleteRows({20, 2}), kSuccess); },
            [&] { ASSERT_EQ(TextCmds::InsertText(story, cell(table, {22, 1}), Para(4)), kSuccess); },
            [&] { ASSERT_TRUE(CmdUtils::Undo(fDB)); },
            [&] { ASSERT_TRUE(CmdUtils::Undo(fDB)); },
        },
        {table, styled});
}

// An item anchored in a cell sits on the cell's line in the part that shows
// the cell, not at the corner of the part's line that spans the cell's text:
// its bounds are what the page data and the proof take for its place.
TEST_F(TableLayoutTest, AnItemInACellSitsOnTheCellsLineInItsPart) {
    struct Case {
        GridAddress cell;
        std::size_t frame;
        PMPoint bottomLeft;  // in the frame, worked out by hand below
    };
    // A 10 pt inline after "ab" makes a line 12.4 deep with its baseline at
    // 10, so the row is 20.4: row 3's pushes row 9 on to the second part,
    // which then shows the header, rows 9 to 11 and row 12 from 80 down.
    const Case cases[] = {{{3, 2}, 0, {200 + 4 + 10, 60 + 4 + 10}}, {{12, 1}, 1, {100 + 4 + 10, 80 + 4 + 10}}};
    std::vector<UID> items;
    for (const Case& c : cases) {
        SetCell(table, c.cell, u"ab");
        items.push_back(AddInlineFrame(story, TableOf(table)->GetCellTextStart(c.cell) + 2, 20, 10));
        ASSERT_TRUE(items.back().IsValid());
    }
    ASSERT_EQ(Parts()[1].body.start, 9);
    auto facade = Utils<IGeometryFacade>();
    ASSERT_TRUE(facade);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const PMRect frame = Geometry::GetBoundsInPasteboard(UIDRef(fDB, frames[c.frame]));
        const PMRect r = facade->GetItemBounds(UIDRef(fDB, items[i]), 0);
        EXPECT_DOUBLE_EQ(r.left, frame.left + c.bottomLeft.x) << c.cell.row;
        EXPECT_DOUBLE_EQ(r.bottom, frame.top + c.bottomLeft.y) << c.cell.row;
        EXPECT_DOUBLE_EQ(r.Width(), 20) << c.cell.row;
        EXPECT_DOUBLE_EQ(r.Height(), 10) << c.cell.row;
    }
}

// An item anchored on a line that its cell cuts off (a fixed row too low
// for the cell's text) is not shown: it has no place, as in overset text,
// rather than one below the cell, outside the table's part. Lines that fit
// keep their place, in a right-to-left table and in a header row too.
struct CellAnchorCase {
    const char* name;
    std::function<void(ITableCommands&)> shape;
    GridAddress cell;
    std::u16string text;
    std::int32_t at;  // the anchor's index in the cell's text
    PMReal size;      // the item is `size` square
    bool shown;
    std::size_t frame;
    PMPoint bottomLeft;  // in the frame, worked out by hand below
};

void PrintTo(const CellAnchorCase& c, std::ostream* os) { *os << c.name; }

class CellAnchorTest : public TableLayoutTest, public ::testing::WithParamInterface<CellAnchorCase> {};

// A row fixed at `height`: its cells hold their insets' 8 pt less.
std::function<void(ITableCommands&)> FixedRow(std::int32_t row, PMReal height) {
    return [=](ITableCommands& t) {
        ASSERT_EQ(t.ApplyRowAttributes({row, 1}, {{kRowAttrAutoGrow, AttrValue::Number(0)},
                                                  {kRowAttrMinHeight, AttrValue::Number(height)}}),
                  kSuccess);
    };
}
std::function<void(ITableCommands&)> Then(std::function<void(ITableCommands&)> a, std::function<void(ITableCommands&)> b) {
    return [=](ITableCommands& t) {
        a(t);
        b(t);
    };
}
void RightToLeft(ITableCommands& t) {
    ASSERT_EQ(t.ApplyTableAttributes({{kTableAttrDirection, AttrValue::Number(kTableRightToLeft)}}), kSuccess);
}
void AtTheBottom(ITableCommands& t) {
    ASSERT_EQ(t.ApplyCellAttributes({3, 0, 4, 3}, {{kCellAttrVerticalJustification, AttrValue::Number(kVJBottom)}}),
              kSuccess);
}
void AsIs(ITableCommands&) {}

// 92 pt of a column 100 wide hold 18 characters: the second word wraps.
const std::u16string kTwoLines = u"aaaaaaaaaa bbbbbbbbbb";

// Rows are 20 (a 12 pt line and insets of 4); a 10 pt item deepens its line
// to 12.4, baseline at 10; a 5 pt one leaves the baseline at 9.6.
const CellAnchorCase kCellAnchorCases[] = {
    {"AutoGrowRow", AsIs, {3, 2}, u"ab", 2, 10, true, 0, {200 + 4 + 10, 60 + 4 + 10}},
    {"FixedRowFirstLine", FixedRow(3, 20), {3, 0}, kTwoLines, 2, 5, true, 0, {4 + 10, 60 + 4 + 9.6}},
    {"FixedRowCutLine", FixedRow(3, 20), {3, 0}, kTwoLines, 21, 5, false, 0, {}},
    {"FixedRowLineCutByItsItem", FixedRow(3, 20), {3, 0}, u"ab", 2, 10, false, 0, {}},
    {"FixedRowCutLineInTheSecondPart", FixedRow(12, 20), {12, 1}, kTwoLines, 21, 5, false, 1, {}},
    // 30 high: 22 hold the first line, justified to their bottom, 10 down.
    {"BottomJustifiedFirstLine", Then(FixedRow(3, 30), AtTheBottom), {3, 0}, kTwoLines, 2, 5, true, 0,
     {4 + 10, 60 + 4 + 10 + 9.6}},
    {"BottomJustifiedCutLine", Then(FixedRow(3, 30), AtTheBottom), {3, 0}, kTwoLines, 21, 5, false, 0, {}},
    {"RightToLeft", RightToLeft, {3, 0}, u"ab", 2, 10, true, 0, {200 + 4 + 10, 60 + 4 + 10}},
    {"RightToLeftCutLine", Then(RightToLeft, FixedRow(3, 20)), {3, 0}, kTwoLines, 21, 5, false, 0, {}},
    // The header's text is the first part's: the item sits in that part's header.
    {"HeaderRow", AsIs, {0, 1}, u"ab", 2, 10, true, 0, {100 + 4 + 10, 4 + 10}},
};

TEST_P(CellAnchorTest, AnItemOnALineItsCellCutsOffHasNoPlace) {
    const CellAnchorCase& c = GetParam();
    auto cmds = Cmds(table);
    c.shape(*cmds);
    SetCell(table, c.cell, c.text);
    const UID item = AddInlineFrame(story, TableOf(table)->GetCellTextStart(c.cell) + c.at, c.size, c.size);
    ASSERT_TRUE(item.IsValid());
    auto facade = Utils<IGeometryFacade>();
    ASSERT_TRUE(facade);
    const PMRect r = facade->GetItemBounds(UIDRef(fDB, item), 0);
    if (!c.shown) {
        EXPECT_EQ(r, PMRect());
        EXPECT_EQ(facade->GetItemBounds(UIDRef(fDB, item), 1), PMRect());
        return;
    }
    const PMRect frame = Geometry::GetBoundsInPasteboard(UIDRef(fDB, frames[c.frame]));
    EXPECT_DOUBLE_EQ(r.left, frame.left + c.bottomLeft.x);
    EXPECT_DOUBLE_EQ(r.bottom, frame.top + c.bottomLeft.y);
    EXPECT_DOUBLE_EQ(r.Width(), c.size);
    EXPECT_DOUBLE_EQ(r.Height(), c.size);
}

INSTANTIATE_TEST_SUITE_P(Cells, CellAnchorTest, ::testing::ValuesIn(kCellAnchorCases),
                         [](const auto& info) { return std::string(info.param.name); });

class TableFrameTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        story = Thread(1, 300);
        NewTableSpec spec;
        spec.rows = 3;
        spec.cols = 2;
        table = Insert(story, 0, spec);
        SetCell(table, {1, 1}, u"abcd efgh");
        InterfacePtr<ITableLayout> layout(UIDRef(fDB, table));
        frame = Get<ITableFrame>(layout->GetNthFrame(0));
    }
    UIDRef story;
    UID table;
    InterfacePtr<ITableFrame> frame;
};

TEST_F(TableFrameTest, AnswersCellsPointsAndPlace) {
    ASSERT_TRUE(frame);
    InterfacePtr<ITableLayout> layout(UIDRef(fDB, table));
    EXPECT_EQ(fDB->GetClass(layout->GetNthFrame(0)), kTableFrameBoss);
    EXPECT_TRUE(frame->IsValid());
    EXPECT_TRUE(frame->IsComposed());
    EXPECT_EQ(frame->GetTableModel(), UIDRef(fDB, table));
    // The frame is 400 wide at (20, 20) on page 0; the part starts at its top.
    const PMMatrix m = frame->GetInnerToPasteboard();
    const PMMatrix column = Geometry::InnerToPasteboardMatrix(UIDRef(fDB, frames[0]));
    const PMRect bounds = Get<IGeometry>(frames[0])->GetBoundingBox();
    EXPECT_EQ(m.Transform(PMPoint{0, 0}), column.Transform(PMPoint{bounds.left, bounds.top}));
    struct Case {
        PMPoint at;
        GridAddress cell;
    };
    for (const Case& c : {Case{{5, 5}, {0, 0}}, Case{{150, 25}, {1, 1}}, Case{{99, 59}, {2, 0}}, Case{{250, 5}, {}}, Case{{5, 70}, {}}})
        EXPECT_EQ(frame->GetCellAt(c.at), c.cell) << c.at.x << "," << c.at.y;
    PMRect area;
    ASSERT_TRUE(frame->GetCellArea({1, 1}, &area));
    EXPECT_EQ(area, PMRect(100, 20, 200, 40));
    // Text hits: the cell's text starts at its insets (104, 24); 5 pt a character.
    const std::int32_t start = TableOf(table)->GetCellTextStart({1, 1});
    EXPECT_EQ(frame->HitTestText({104, 30}), start);
    EXPECT_EQ(frame->HitTestText({116, 30}), start + 2);
    EXPECT_EQ(frame->HitTestText({190, 30}), start + 9);
    EXPECT_EQ(frame->HitTestText({300, 30}), -1);
    InterfacePtr<IOwnedItem> owned(UIDRef(fDB, layout->GetNthFrame(0)), kOwnedItemIID);
    ASSERT_TRUE(owned);
    EXPECT_EQ(owned->GetTextIndex(), 0);
    EXPECT_EQ(owned->GetStoryRef(), story);
}

TEST_F(TableFrameTest, RightToLeftTablesMirrorTheirColumns) {
    ASSERT_EQ(Cmds(table)->ApplyTableAttributes({{kTableAttrDirection, AttrValue::Number(kTableRightToLeft)}}), kSuccess);
    EXPECT_EQ(frame->GetCellAt({150, 5}), (GridAddress{0, 0}));
    PMRect area;
    ASSERT_TRUE(frame->GetCellArea({0, 1}, &area));
    EXPECT_EQ(area, PMRect(0, 0, 100, 20));
}

TEST_F(TableFrameTest, TableFramesAreNeverStoredAndKeepTheirIdentity) {
    const UID before = InterfacePtr<ITableLayout>(UIDRef(fDB, table))->GetNthFrame(0);
    const auto bytes = Bytes();
    SetCell(table, {0, 0}, u"more");
    EXPECT_EQ(InterfacePtr<ITableLayout>(UIDRef(fDB, table))->GetNthFrame(0), before);
    ASSERT_TRUE(CmdUtils::Undo(fDB));
    EXPECT_EQ(Bytes(), bytes);
    EXPECT_TRUE(before.Get() >= IDataBase::kFirstDerivedUID);
    for (UID uid : fDB->AllUIDs()) EXPECT_NE(fDB->GetClass(uid), kTableFrameBoss);
}

}  // namespace
}  // namespace hosttest
