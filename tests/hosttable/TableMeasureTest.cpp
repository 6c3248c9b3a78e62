// Row heights are kept between reads and measured again only for the rows
// that changed. Random edits of a table's cells, rows, columns and widths,
// read in between as a caller placing a table reads them (one row's height,
// a cell's text, a layout), must answer what a measure from scratch of a
// saved copy answers.
#include "TableFixture.h"

#include <algorithm>
#include <random>

namespace hosttest {
namespace {

// Everything the measure and layout give of a table: each row's height,
// each anchor cell's text place, overset and composed lines with their
// origin, and each part's rows and place.
std::vector<double> MeasureOf(IDataBase* db, UID table) {
    std::vector<double> out;
    InterfacePtr<ITableModel> model(UIDRef(db, table), kTableModelIID);
    InterfacePtr<ITableGeometry> geo(UIDRef(db, table), kTableGeometryIID);
    InterfacePtr<ITableLayout> layout(UIDRef(db, table), kTableLayoutIID);
    const std::int32_t rows = model->GetTotalRows().count, cols = model->GetTotalCols().count;
    for (std::int32_t r = 0; r < rows; ++r) out.push_back(geo->GetRowHeight(r));
    std::vector<InterfacePtr<ITableFrame>> parts;
    for (int i = 0; i < layout->GetPartCount(); ++i) {
        parts.emplace_back(UIDRef(db, layout->GetNthFrame(i)), kTableFrameIID);
        for (std::int32_t r : parts.back()->GetRows()) out.push_back(r);
        out.push_back(parts.back()->GetBounds().Height());
        out.push_back(parts.back()->GetTextIndex());
    }
    for (std::int32_t r = 0; r < rows; ++r)
        for (std::int32_t c = 0; c < cols; ++c) {
            if (!(model->GetCellAnchor({r, c}) == GridAddress{r, c})) continue;
            const std::int32_t start = model->GetCellTextStart({r, c});
            out.push_back(start);
            out.push_back(model->GetCellTextLength({r, c}));
            const GridAddress at = model->GetCellAtIndex(start);
            out.push_back(at.row * 1000 + at.col);
            out.push_back(layout->IsCellOverset({r, c}));
            for (const auto& part : parts) {
                PMPoint origin;
                std::vector<WaxLine> lines;
                if (!part->GetCellLines({r, c}, &origin, &lines)) continue;
                out.push_back(origin.x);
                out.push_back(origin.y);
                for (const WaxLine& line : lines) {
                    out.push_back(line.textStart);
                    out.push_back(line.span);
                    out.push_back(line.top);
                    out.push_back(line.baseline);
                    out.push_back(line.widthWithout);
                }
                break;
            }
        }
    return out;
}

class TableMeasureTest : public TableTest {
protected:
    // The table's measure in a saved copy opened afresh: measured from scratch.
    std::vector<double> MeasureAfresh(UID table) {
        const std::string path = Path("measure.qdoc");
        if (DocUtils::SaveACopy(LayoutUtils::GetDocument(fDB), IDFile(path)) != kSuccess) return {};
        UIDRef fresh;
        if (DocUtils::OpenDocument({IDFile(path), kSuppressUI}, &fresh) != kSuccess) return {};
        std::vector<double> out = MeasureOf(fresh.GetDataBase(), table);
        EXPECT_EQ(DocUtils::CloseDocument(fresh), kSuccess);
        return out;
    }
};

TEST_F(TableMeasureTest, KeptRowHeightsAndCellLinesMatchAMeasureFromScratch) {
    const UIDRef story = Thread(3, 260);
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
    auto model = [&] { return TableOf(table); };
    std::mt19937 random(105);
    auto pick = [&](std::int32_t n) {
        return static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(std::max(n, 1)));
    };
    auto rows = [&] { return model()->GetTotalRows().count; };
    auto cols = [&] { return model()->GetTotalCols().count; };
    auto anyAnchor = [&] { return model()->GetCellAnchor({pick(rows()), pick(cols())}); };
    auto words = [&] {
        static const char16_t* const kWords[] = {u"short",
                                                 u"a little longer",
                                                 u"wrapping words go on and on across the cell",
                                                 u"x",
                                                 u"two\u2028lines",
                                                 u"a paragraph\rand another"};
        return std::u16string(kWords[pick(6)]);
    };
    const std::vector<std::function<void()>> edits = {
        [&] { SetCell(table, anyAnchor(), words()); },
        [&] { SetCell(table, anyAnchor(), words()); },
        [&] {
            const GridAddress cell = anyAnchor();
            const std::int32_t at = model()->GetCellTextStart(cell) + pick(model()->GetCellTextLength(cell) + 1);
            ASSERT_EQ(TextCmds::InsertText(story, at, words()), kSuccess);
        },
        [&] {
            const GridAddress cell = anyAnchor();
            const std::int32_t length = model()->GetCellTextLength(cell);
            if (length == 0) return;
            const std::int32_t from = pick(length);
            const std::int32_t count = 1 + pick(length - from);
            ASSERT_EQ(TextCmds::DeleteText(story, model()->GetCellTextStart(cell) + from, count), kSuccess);
        },
        [&] {
            const GridAddress cell = anyAnchor();
            const std::int32_t length = model()->GetCellTextLength(cell);
            if (length == 0) return;
            ASSERT_EQ(TextCmds::SetOverrides(story, model()->GetCellTextStart(cell), length, StyleKind::kCharacter,
                                             {{kTextAttrPointSize, AttrValue::Number(6 + pick(14))}}),
                      kSuccess);
        },
        [&] {
            const std::int32_t top = pick(rows()), left = pick(cols());
            Cmds(table)->ApplyCellAttributes({top, left, top + 1 + pick(2), left + 1},
                                             {{kCellAttrInsetTop, AttrValue::Number(pick(9))},
                                              {kCellAttrInsetLeft, AttrValue::Number(pick(12))}});
        },
        [&] {
            const std::int32_t top = pick(rows());
            Cmds(table)->ApplyRowAttributes({top, 1 + pick(2)}, {{kRowAttrAutoGrow, AttrValue::Number(pick(3) ? 1 : 0)},
                                                                 {kRowAttrMinHeight, AttrValue::Number(pick(30))}});
        },
        [&] { Cmds(table)->ResizeRows({pick(rows()), 1}, 10 + pick(30)); },
        [&] { Cmds(table)->ResizeColumns({pick(cols()), 1}, 30 + pick(90)); },
        [&] { Cmds(table)->InsertRows(pick(rows()), 1 + pick(2), pick(2) == 1, 0); },
        [&] {
            if (rows() > 4) Cmds(table)->DeleteRows({1 + pick(rows() - 2), 1});
        },
        [&] {
            if (cols() < 6) Cmds(table)->InsertColumns(pick(cols()), 1, pick(2) == 1, 40 + pick(40));
        },
        [&] {
            if (cols() > 2) Cmds(table)->DeleteColumns({pick(cols()), 1});
        },
        [&] {
            const std::int32_t top = pick(rows() - 1), left = pick(cols() - 1);
            Cmds(table)->MergeCells({top, left, top + 2, left + 1 + pick(2)});
        },
        [&] { ASSERT_EQ(TextCmds::InsertText(story, pick(5), words()), kSuccess); },
        [&] {
            ASSERT_EQ(TextCmds::EditStyle(UIDRef(fDB, style), {{kCellAttrInsetBottom, AttrValue::Number(pick(10))},
                                                               {kRowAttrMinHeight, AttrValue::Number(pick(25))}}),
                      kSuccess);
        },
        [&] { CmdUtils::Undo(fDB); },
        [&] { CmdUtils::Redo(fDB); },
    };
    // What a caller reads between edits: one row's height (as a placing reads
    // it after writing the row), a cell's text, or the whole layout.
    const std::vector<std::function<void()>> reads = {
        [&] { Get<ITableGeometry>(table)->GetRowHeight(pick(rows())); },
        [&] { model()->GetCellTextStart(anyAnchor()); },
        [&] { Model(frames[0])->Recompose(); },
        [] {},
    };
    for (int step = 0; step < 300; ++step) {
        for (int k = 1 + pick(3); k > 0; --k) {
            edits[static_cast<std::size_t>(pick(static_cast<std::int32_t>(edits.size())))]();
            ErrorUtils::PMSetGlobalErrorCode(kSuccess);  // an edit the table refuses changes nothing
            reads[static_cast<std::size_t>(pick(static_cast<std::int32_t>(reads.size())))]();
        }
        Model(frames[0])->Recompose();
        const std::vector<double> scratch = MeasureAfresh(table);
        ASSERT_FALSE(scratch.empty());
        ASSERT_EQ(MeasureOf(fDB, table), scratch) << "after step " << step;
    }
}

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
        text->Recompose();
        const std::vector<double> scratch = MeasureAfresh(table);
        ASSERT_FALSE(scratch.empty());
        EXPECT_EQ(MeasureOf(fDB, table), scratch);
    }
}

}  // namespace
}  // namespace hosttest
