// Row heights are kept between reads and measured again only for the rows
// that changed. Random edits of a table and of the frames that show it,
// each followed by everything a user reads of the table, must answer what
// a saved copy opened afresh answers. The live document is read first, so
// that nothing the save or the open does can stand in for a note an edit
// failed to make.
#include "TableFixture.h"

#include "host/Layout.h"

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace hosttest {
namespace {

class TableMeasureTest : public TableTest {
protected:
    // Four frames threaded over two pages; text, a table of 14 rows under a
    // style, text, a small table and text; and `steps` random edits, each
    // followed by the live tables read (their sections in a random order)
    // and compared with a copy saved and opened afresh.
    void RandomEdits(std::uint32_t seed, int steps) {
        frames = {Frame({20, 20, 420, 200}), Frame({20, 220, 420, 420}, 2, 10), Frame({20, 440, 420, 700}),
                  AddTextFrame(fDB, 1, {20, 20, 420, 300})};
        for (std::size_t k = 1; k < frames.size(); ++k)
            ASSERT_EQ(TextCmds::LinkFrames(UIDRef(fDB, frames[k - 1]), UIDRef(fDB, frames[k])), kSuccess);
        const UIDRef story = Story(frames[0]);
        ASSERT_EQ(TextCmds::InsertText(story, 0, u"Text before the table\r"), kSuccess);
        UID style;
        ASSERT_EQ(TableCmds::CreateTableStyle(fDB, PMString("Spaced", PMString::kDontTranslateDuringCall),
                                              {{kCellAttrInsetBottom, AttrValue::Number(6)}}, &style),
                  kSuccess);
        NewTableSpec spec;
        spec.style = style;
        spec.rows = 14;
        spec.cols = 4;
        spec.headerRows = 1;
        spec.columnWidth = 90;
        const UID table = Insert(story, Model(frames[0])->TotalLength() - 1, spec);
        ASSERT_EQ(TextCmds::InsertText(story, Model(frames[0])->TotalLength() - 1, u"\rText between the tables\r"),
                  kSuccess);
        // A small table after it, which moves as the first grows.
        NewTableSpec small;
        small.rows = 3;
        small.cols = 2;
        const UID second = Insert(story, Model(frames[0])->TotalLength() - 1, small);
        ASSERT_EQ(TextCmds::InsertText(story, Model(frames[0])->TotalLength() - 1, u"\rText after the tables"),
                  kSuccess);
        const std::vector<UID> tables{table, second};
        // Undo goes back no further than the tables.
        CmdUtils::ClearUndoHistory(fDB);
        auto model = [&] { return TableOf(table); };
        auto text = [&] { return Model(frames[0]); };
        std::mt19937 random(seed);
        auto pick = [&](std::int32_t n) {
            return static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(std::max(n, 1)));
        };
        auto rows = [&] { return model()->GetTotalRows().count; };
        auto cols = [&] { return model()->GetTotalCols().count; };
        auto anyAnchor = [&] { return model()->GetCellAnchor({pick(rows()), pick(cols())}); };
        // A cell with text, when a few tries find one.
        auto filledCell = [&] {
            GridAddress cell = anyAnchor();
            for (int k = 0; k < 8 && model()->GetCellTextLength(cell) == 0; ++k)
                cell = anyAnchor();
            return cell;
        };
        auto inCell = [&](const GridAddress& cell) {
            return model()->GetCellTextStart(cell) + pick(model()->GetCellTextLength(cell) + 1);
        };
        auto words = [&] {
            static const char16_t* const kWords[] = {
                u"short", u"a little longer", u"wrapping words go on and on across the cell",
                u"x",     u"two\u2028lines",  u"a paragraph\rand another"};
            return std::u16string(kWords[pick(6)]);
        };
        // The frames of the story's thread: always the first few, as
        // threading goes on from the last and unthreading cuts after one.
        auto threaded = [&] {
            std::size_t k = 1;
            while (k < frames.size() && Story(frames[k]) == story)
                ++k;
            return k;
        };
        std::vector<UID> inlines;
        int step = 0;
        using Edit = std::pair<const char*, std::function<void()>>;
        std::vector<Edit> edits = {
            {"set a cell", [&] { SetCell(table, anyAnchor(), words()); }},
            {"type in a cell", [&] { TextCmds::InsertText(story, inCell(anyAnchor()), words()); }},
            {"delete in a cell",
             [&] {
                 const GridAddress cell = filledCell();
                 const std::int32_t length = model()->GetCellTextLength(cell);
                 if (length == 0)
                     return;
                 const std::int32_t from = pick(length);
                 TextCmds::DeleteText(story, model()->GetCellTextStart(cell) + from, 1 + pick(length - from));
             }},
            {"point size in a cell",
             [&] {
                 const GridAddress cell = filledCell();
                 const std::int32_t length = model()->GetCellTextLength(cell);
                 if (length == 0)
                     return;
                 TextCmds::SetOverrides(story, model()->GetCellTextStart(cell), length, StyleKind::kCharacter,
                                        {{kTextAttrPointSize, AttrValue::Number(6 + pick(14))}});
             }},
            // As a placing writes a row, reading its height after each cell.
            {"write a row",
             [&] {
                 const std::int32_t row = pick(rows());
                 for (std::int32_t c = 0; c < cols(); ++c) {
                     const GridAddress cell = model()->GetCellAnchor({row, c});
                     if (cell.row != row || cell.col != c)
                         continue;
                     SetCell(table, cell, words());
                     if (pick(2))
                         Get<ITableGeometry>(table)->GetRowHeight(row);
                 }
             }},
            {"cell insets",
             [&] {
                 const std::int32_t top = pick(rows()), left = pick(cols());
                 Cmds(table)->ApplyCellAttributes({top, left, top + 1 + pick(2), left + 1},
                                                  {{kCellAttrInsetTop, AttrValue::Number(pick(9))},
                                                   {kCellAttrInsetLeft, AttrValue::Number(pick(12))}});
             }},
            {"row attributes",
             [&] {
                 Cmds(table)->ApplyRowAttributes({pick(rows()), 1 + pick(2)},
                                                 {{kRowAttrAutoGrow, AttrValue::Number(pick(3) ? 1 : 0)},
                                                  {kRowAttrMinHeight, AttrValue::Number(pick(30))},
                                                  {kRowAttrKeepWithNext, AttrValue::Number(pick(4) ? 0 : 1)}});
             }},
            {"row height",
             [&] {
                 Cmds(table)->ResizeRows({pick(rows()), 1}, 10 + pick(30));
             }},
            {"column width",
             [&] {
                 Cmds(table)->ResizeColumns({pick(cols()), 1}, 30 + pick(90));
             }},
            {"insert rows", [&] { Cmds(table)->InsertRows(pick(rows()), 1 + pick(2), pick(2) == 1, 0); }},
            {"delete a row",
             [&] {
                 if (rows() > 4)
                     Cmds(table)->DeleteRows({1 + pick(rows() - 2), 1});
             }},
            {"insert a column",
             [&] {
                 if (cols() < 6)
                     Cmds(table)->InsertColumns(pick(cols()), 1, pick(2) == 1, 40 + pick(40));
             }},
            {"delete a column",
             [&] {
                 if (cols() > 2)
                     Cmds(table)->DeleteColumns({pick(cols()), 1});
             }},
            // Cells over several rows make the measure work every row out
            // again; merging only in the later half leaves the first half to
            // the path that sets the rows an edit reached one by one.
            {"merge cells",
             [&] {
                 if (step < steps / 2)
                     return;
                 const std::int32_t top = pick(rows() - 1), left = pick(cols() - 1);
                 Cmds(table)->MergeCells({top, left, top + 2, left + 1 + pick(2)});
             }},
            {"header or footer rows",
             [&] {
                 if (pick(2))
                     Cmds(table)->ConvertToHeaderRows({0, 1 + pick(2)});
                 else
                     Cmds(table)->ConvertToFooterRows({rows() - 1, 1});
             }},
            {"text before the table", [&] { TextCmds::InsertText(story, pick(5), words()); }},
            // A catalogue's table often starts a page: where it goes then
            // follows the pages its frames lie on.
            {"table starts a column, frame or page",
             [&] {
                 InterfacePtr<ITableTextContainer> where(UIDRef(fDB, table), kTableTextContainerIID);
                 TextCmds::SetOverrides(story, where->GetTextIndex(), 1, StyleKind::kParagraph,
                                        {{kTextAttrStart, AttrValue::Number(pick(4))}});
             }},
            {"the second table",
             [&] {
                 InterfacePtr<ITableModel> other(UIDRef(fDB, second), kTableModelIID);
                 if (pick(3) == 0)
                     Cmds(second)->InsertRows(pick(other->GetTotalRows().count), 1, pick(2) == 1, 0);
                 else
                     SetCell(second, other->GetCellAnchor({pick(other->GetTotalRows().count), pick(2)}), words());
             }},
            {"tag the table", [&] { Cmds(table)->TagTable(WideString(L"TOVATABLE"), WideString(L"Cell")); }},
            {"text after the tables",
             [&] { TextCmds::InsertText(story, text()->TotalLength() - 1 - pick(3), words()); }},
            {"table style",
             [&] {
                 TextCmds::EditStyle(UIDRef(fDB, style), {{kCellAttrInsetBottom, AttrValue::Number(pick(10))},
                                                          {kRowAttrMinHeight, AttrValue::Number(pick(25))}});
             }},
            {"inline in a cell",
             [&] {
                 if (UID frame = AddInlineFrame(story, inCell(anyAnchor()), 5 + pick(60), 5 + pick(50));
                     frame.IsValid())
                     inlines.push_back(frame);
             }},
            {"resize an inline",
             [&] {
                 // Those whose cell text is gone went with it.
                 std::erase_if(inlines, [&](UID frame) { return !fDB->Exists(frame); });
                 if (inlines.empty())
                     return;
                 const UID frame = inlines[static_cast<std::size_t>(pick(static_cast<std::int32_t>(inlines.size())))];
                 LayoutCmds::SetBoundingBox(UIDList(fDB, {frame}),
                                            {PMRect{0, 0, 5.0 + pick(60), 5.0 + pick(70)}, CoordinateSpace::kInner});
             }},
            {"resize a frame",
             [&] {
                 const PMReal w = 200 + pick(220), h = 60 + pick(260);
                 const UID frame = frames[static_cast<std::size_t>(pick(static_cast<std::int32_t>(threaded())))];
                 LayoutCmds::SetBoundingBox(UIDList(fDB, {frame}),
                                            {PMRect{-w / 2, -h / 2, w / 2, h / 2}, CoordinateSpace::kInner});
             }},
            {"frame to the other page",
             [&] {
                 const UID frame = frames[static_cast<std::size_t>(pick(4))];
                 InterfacePtr<ISpreadList> spreads(LayoutUtils::GetDocument(fDB), kSpreadListIID);
                 const UID now = LayoutUtils::GetSpreadOf(UIDRef(fDB, frame));
                 const UID other = spreads->GetNthUID(spreads->GetNthUID(0) == now ? 1 : 0);
                 LayoutCmds::MoveToSpread(UIDList(fDB, {frame}), UIDRef(fDB, other));
             }},
            {"text columns",
             [&] {
                 TextColumnSettings columns;
                 columns.count = 1 + pick(3);
                 columns.gutter = 6 + pick(12);
                 TextCmds::SetTextColumns(UIDRef(fDB, frames[static_cast<std::size_t>(pick(4))]), columns);
             }},
            {"unthread",
             [&] {
                 if (const std::size_t k = threaded(); k > 1)
                     TextCmds::UnlinkFrames(
                         UIDRef(fDB, frames[static_cast<std::size_t>(pick(static_cast<std::int32_t>(k) - 1))]));
             }},
            {"thread",
             [&] {
                 if (const std::size_t k = threaded(); k < frames.size())
                     TextCmds::LinkFrames(UIDRef(fDB, frames[k - 1]), UIDRef(fDB, frames[k]));
             }},
            {"undo", [&] { CmdUtils::Undo(fDB); }},
            {"redo", [&] { CmdUtils::Redo(fDB); }},
        };
        // Shapes that change without an edit of the text, twice as often.
        for (std::size_t k = 0, n = edits.size(); k < n; ++k)
            if (std::string_view(edits[k].first).starts_with("resize") ||
                std::string_view(edits[k].first) == "inline in a cell")
                edits.push_back(edits[k]);
        std::vector<std::string> done;
        for (step = 0; step < steps; ++step) {
            const Edit& edit = edits[static_cast<std::size_t>(pick(static_cast<std::int32_t>(edits.size())))];
            edit.second();
            ErrorUtils::PMSetGlobalErrorCode(kSuccess);  // an edit refused changes nothing
            done.push_back(edit.first);
            if (pick(4) == 0)
                text()->Recompose();
            Order order = kInOrder;
            std::shuffle(order.begin(), order.end(), random);
            const Reading live = ReadTables(fDB, tables, order);
            std::string history;
            for (std::size_t k = done.size() > 8 ? done.size() - 8 : 0; k < done.size(); ++k)
                history += " / " + done[k];
            ASSERT_EQ(CompareWithACopy(tables, live), "")
                << "seed " << seed << ", step " << step << ", after ..." << history;
        }
    }
};

class TableMeasureSeed : public TableMeasureTest, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(TableMeasureSeed, KeptRowHeightsAndCellLinesMatchAMeasureFromScratch) { RandomEdits(GetParam(), 250); }
INSTANTIATE_TEST_SUITE_P(Seeds, TableMeasureSeed, ::testing::Values(105u, 109u, 113u));

// A table whose first rows no longer fill the column they start in moves
// back after the text before it, as a fresh layout places it, when only
// its rows changed.
TEST_F(TableMeasureTest, ATableMovesBackWhenItsFirstRowsShrink) {
    const UIDRef story = Thread(2, 100);
    ASSERT_EQ(TextCmds::InsertText(story, 0, u"Before\r"), kSuccess);
    NewTableSpec spec;
    spec.rows = 1;
    spec.cols = 1;
    const UID table = Insert(story, Model(frames[0])->TotalLength() - 1, spec);
    auto text = Model(frames[0]);
    InterfacePtr<ITableLayout> layout(UIDRef(fDB, table));
    auto top = [&] {
        text->Recompose();
        EXPECT_EQ(layout->GetPartCount(), 1);
        return Get<ITableFrame>(layout->GetNthFrame(0))->GetInnerToPasteboard().Transform(PMPoint{0, 0}).y;
    };
    SetCell(table, {0, 0}, u"1\r2\r3\r4\r5\r6\r7");  // 92 high: no room below "Before"
    const PMReal second = top();                        // the second frame's top
    SetCell(table, {0, 0}, u"1");
    // The first frame is 110 above, and "Before" takes 12 of it.
    EXPECT_EQ(top(), second - 110 + 12) << "the table stayed in the next frame";
}

// A row's height after its cells are written is read from the table's
// measure: the story is not laid out for it, and the height is the one the
// layout then gives the row.
TEST_F(TableMeasureTest, ARowHeightIsReadWithoutLayingTheStoryOut) {
    const UIDRef story = Thread(2, 200);
    NewTableSpec spec;
    spec.rows = 30;
    spec.cols = 2;
    const UID table = Insert(story, 0, spec);
    auto text = Model(frames[0]);
    text->Recompose();
    auto geo = Get<ITableGeometry>(table);
    const PMReal empty = geo->GetRowHeight(5);
    SetCell(table, {5, 1}, Para(6));
    ASSERT_GE(text->GetFirstDamagedIndex(), 0);
    const PMReal grown = geo->GetRowHeight(5);
    EXPECT_GT(grown, empty);
    EXPECT_EQ(geo->GetRowHeight(4), empty);
    EXPECT_GE(text->GetFirstDamagedIndex(), 0) << "the story was laid out to read a row's height";
    text->Recompose();
    InterfacePtr<ITableLayout> layout(UIDRef(fDB, table));
    bool shown = false;
    for (int i = 0; i < layout->GetPartCount(); ++i) {
        auto part = Get<ITableFrame>(layout->GetNthFrame(i));
        const auto rows = part->GetRows();
        if (std::find(rows.begin(), rows.end(), 5) == rows.end()) continue;
        EXPECT_EQ(part->GetRowHeight(5), grown);
        shown = true;
    }
    EXPECT_TRUE(shown);
}

// An inline frame in a cell that changes size changes no text: its cell is
// measured again all the same, whether the row's height is read alone or
// with the story laid out, as a saved copy opened afresh measures it.
TEST_F(TableMeasureTest, AnInlineFrameResizedInACellGivesItsRowTheNewHeight) {
    const UIDRef story = Thread(2, 300);
    NewTableSpec spec;
    spec.rows = 6;
    spec.cols = 2;
    const UID table = Insert(story, 0, spec);
    auto text = Model(frames[0]);
    const UID frame = AddInlineFrame(story, TableOf(table)->GetCellTextStart({2, 0}), 20, 10);
    ASSERT_TRUE(frame.IsValid());
    text->Recompose();
    auto geo = Get<ITableGeometry>(table);
    const PMReal small = geo->GetRowHeight(2);
    for (const bool layOut : {false, true}) {
        SCOPED_TRACE(layOut ? "with the story laid out" : "the row's height read alone");
        const PMReal height = layOut ? 50 : 80;
        ASSERT_EQ(LayoutCmds::SetBoundingBox(UIDList(fDB, {frame}), {PMRect{0, 0, 20, height}, CoordinateSpace::kInner}),
                  kSuccess);
        if (layOut) text->Recompose();
        EXPECT_GE(geo->GetRowHeight(2), height);
        EXPECT_GT(geo->GetRowHeight(2), small);
        EXPECT_EQ(CompareWithACopy({table}, ReadTables(fDB, {table})), "");
    }
}

}  // namespace
}  // namespace hosttest
