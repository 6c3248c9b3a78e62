// The composition a story keeps is made only as far as each query needs and
// takes over the lines after an edit; whatever is asked, in whatever order,
// it answers what composing the whole story from scratch answers. Checked
// through random edits, undo and redo of a story threaded through frames of
// different sizes with styles, inline frames, XML elements and a table.
#include "TextFixture.h"
#include "TextState.h"

#include "host/table/Table.h"
#include "host/text/Composer.h"
#include "host/text/TextPrivate.h"

#include <functional>
#include <random>
#include <sstream>

namespace hosttest {
namespace {

using text::Composition;

std::string describe(const WaxLine& l) {
    std::ostringstream out;
    out << "start " << l.textStart << " span " << l.span << " frame " << l.frameIndex << " top " << l.top << " baseline "
        << l.baseline << " x " << l.x << " height " << l.height << " width " << l.widthWithout;
    return out.str();
}

bool sameLine(const WaxLine& a, const WaxLine& b) {
    if (a.textStart != b.textStart || a.span != b.span || a.frameIndex != b.frameIndex || a.column != b.column ||
        a.top != b.top || a.baseline != b.baseline || a.x != b.x || a.height != b.height ||
        a.widthWithout != b.widthWithout || a.table != b.table || a.runs.size() != b.runs.size())
        return false;
    for (std::size_t k = 0; k < a.runs.size(); ++k)
        if (a.runs[k].textStart != b.runs[k].textStart || a.runs[k].glyphWidths != b.runs[k].glyphWidths) return false;
    return true;
}

// What a column shows in a composition: its lines' text, or where the text
// before it ends.
std::pair<std::int32_t, std::int32_t> shown(const Composition& c, int column) {
    std::int32_t start = 0, end = -1;
    for (const WaxLine& l : c.lines) {
        if (l.frameIndex < column) start = l.textStart + l.span;
        if (l.frameIndex != column) continue;
        if (end < 0) start = l.textStart;
        end = l.textStart + l.span;
    }
    return {start, end < 0 ? 0 : end - start};
}

class IncrementalTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        DefaultSize(10);
        auto style = [&](StyleKind kind, const char* name, AttrMap attrs) {
            UID uid;
            EXPECT_EQ(TextCmds::CreateStyle(fDB, kind, PMString(name), attrs, &uid), kSuccess);
            return uid;
        };
        using A = AttrValue;
        fParaStyles = {
            style(StyleKind::kParagraph, "Body", {{kTextAttrPointSize, A::Number(9)}}),
            style(StyleKind::kParagraph, "Head",
                  {{kTextAttrPointSize, A::Number(14)}, {kTextAttrSpaceBefore, A::Number(6)}, {kTextAttrSpaceAfter, A::Number(4)}}),
            style(StyleKind::kParagraph, "Column", {{kTextAttrStart, A::Number(kStartNextColumn)}}),
            style(StyleKind::kParagraph, "Frame", {{kTextAttrStart, A::Number(kStartNextFrame)}, {kTextAttrSpaceBefore, A::Number(3)}}),
            style(StyleKind::kParagraph, "Page", {{kTextAttrStart, A::Number(kStartNextPage)}}),
        };
        fCharStyles = {style(StyleKind::kCharacter, "Big", {{kTextAttrPointSize, A::Number(16)}}),
                       style(StyleKind::kCharacter, "Small", {{kTextAttrPointSize, A::Number(7)}})};
        // Frames of different sizes over two pages, one of two columns.
        fFrames = {AddTextFrame(fDB, 0, {20, 20, 240, 170}, 2, 10), AddTextFrame(fDB, 0, {260, 20, 420, 120}),
                   AddTextFrame(fDB, 0, {20, 300, 340, 520}), AddTextFrame(fDB, 1, {20, 20, 140, 330}),
                   AddTextFrame(fDB, 1, {200, 20, 500, 260})};
        for (std::size_t k = 1; k < fFrames.size(); ++k)
            ASSERT_EQ(TextCmds::LinkFrames(UIDRef(fDB, fFrames[k - 1]), UIDRef(fDB, fFrames[k])), kSuccess);
        fStory = Story(fFrames[0]);
        std::u16string text;
        for (int p = 0; p < 24; ++p) text += Words(3 + p * 7 % 11, static_cast<char16_t>(u'a' + p % 26));
        text.pop_back();
        ASSERT_TRUE(SetStoryText(fStory, text));
        NewTableSpec spec;
        spec.rows = 4;
        spec.cols = 2;
        spec.columnWidth = 60;
        ASSERT_EQ(TableCmds::InsertTable(fStory, Impl().GetParagraphStart(300), spec, &fTable), kSuccess);
        ASSERT_NE(AddInlineFrame(fStory, 40, 20, 12), kInvalidUID);
        fElements = Utils<IXMLElementCommands>();
        ASSERT_TRUE(fElements);
    }

    const text::StoryImpl& Impl() const { return *text::StoryOf(fStory); }
    std::vector<UID> Columns() const {
        return InterfacePtr<IFrameList>(UIDRef(fDB, Impl().GetFrameListUID()), kFrameListIID)->GetFrames();
    }

    // Every line, what each column shows, the composed end and the tables' parts.
    std::string CompareAll() {
        const auto fresh = text::ComposeAfresh(Impl());
        const auto& lines = Impl().GetWaxLines();
        if (lines.size() != fresh->lines.size())
            return std::to_string(lines.size()) + " lines, afresh " + std::to_string(fresh->lines.size());
        for (std::size_t k = 0; k < lines.size(); ++k)
            if (!sameLine(lines[k], fresh->lines[k]))
                return "line " + std::to_string(k) + ": " + describe(lines[k]) + "; afresh " + describe(fresh->lines[k]);
        if (Impl().GetComposedEnd() != fresh->composedEnd) return "composed end";
        const std::vector<UID> columns = Columns();
        for (std::size_t k = 0; k < columns.size(); ++k)
            if (std::string diff = CompareColumn(*fresh, static_cast<int>(k)); !diff.empty()) return diff;
        for (const auto& [uid, tc] : fresh->tables) {
            const auto& now = Impl().Comp().tables;
            auto it = now.find(uid);
            if (it == now.end()) return "a table not composed";
            if (it->second.parts.size() != tc.parts.size()) return "table parts";
            for (std::size_t k = 0; k < tc.parts.size(); ++k) {
                const auto &a = it->second.parts[k], &b = tc.parts[k];
                if (a.rows != b.rows || a.column != b.column || a.top != b.top || a.height != b.height ||
                    a.textIndex != b.textIndex || a.last != b.last)
                    return "table part " + std::to_string(k);
            }
            if (it->second.rowHeights != tc.rowHeights) return "row heights";
        }
        return {};
    }

    std::string CompareColumn(const Composition& fresh, int k) {
        InterfacePtr<ITextFrameColumn> column(UIDRef(fDB, Columns()[static_cast<std::size_t>(k)]), kTextFrameColumnIID);
        const auto [start, span] = shown(fresh, k);
        if (column->GetTextStart() != start || column->GetTextSpan() != span)
            return "column " + std::to_string(k) + " shows " + std::to_string(column->GetTextStart()) + "+" +
                   std::to_string(column->GetTextSpan()) + ", afresh " + std::to_string(start) + "+" + std::to_string(span);
        return {};
    }

    std::string CompareLineAt(std::int32_t index) {
        const auto fresh = text::ComposeAfresh(Impl());
        const int line = Impl().FindWaxLine(index);
        int expected = -1;
        for (std::size_t k = 0; k < fresh->lines.size(); ++k)
            if (fresh->lines[k].textStart <= index && index < fresh->lines[k].textStart + fresh->lines[k].span)
                expected = static_cast<int>(k);
        if (line != expected) return "the line at " + std::to_string(index) + ": " + std::to_string(line) + ", afresh " + std::to_string(expected);
        if (line >= 0 && !sameLine(Impl().Comp().lines[static_cast<std::size_t>(line)], fresh->lines[static_cast<std::size_t>(line)]))
            return "the line at " + std::to_string(index) + " differs";
        return {};
    }

    // One random edit as a user makes it; its name.
    const char* Edit(std::mt19937& rng) {
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        const std::int32_t total = Impl().TotalLength();
        const std::int32_t at = pick(total);
        switch (pick(12)) {
            case 0:
            case 1: {
                std::u16string text;
                for (int w = pick(6) + 1; w > 0; --w) text += std::u16string(static_cast<std::size_t>(pick(7) + 1), u'a' + pick(26)) + u' ';
                if (pick(3) == 0) text += u'\r';
                TextCmds::InsertText(fStory, at, text);
                return "insert";
            }
            case 2:
                TextCmds::DeleteText(fStory, at, pick(20) + 1);
                return "delete";
            case 3:
                TextCmds::ApplyStyle(fStory, at, 1, StyleKind::kParagraph, fParaStyles[static_cast<std::size_t>(pick(5))]);
                return "paragraph style";
            case 4:
                TextCmds::ApplyStyle(fStory, at, pick(30) + 1, StyleKind::kCharacter, fCharStyles[static_cast<std::size_t>(pick(2))]);
                return "character style";
            case 5: {
                const UID frame = fFrames[static_cast<std::size_t>(pick(static_cast<int>(fFrames.size())))];
                const PMReal w = 100 + pick(200), h = 40 + pick(250);
                LayoutCmds::SetBoundingBox(UIDList(fDB, {frame}), {PMRect{-w / 2, -h / 2, w / 2, h / 2}, CoordinateSpace::kInner});
                return "resize a frame";
            }
            case 6: {
                auto rows = TableCmds::Commands(UIDRef(fDB, fTable));
                InterfacePtr<ITableModel> model(UIDRef(fDB, fTable), kTableModelIID);
                if (!rows || !model) return "no table";
                const std::int32_t count = model->GetTotalRows().count;
                if (pick(2) == 0 || count < 3)
                    rows->InsertRows(pick(count), pick(2) + 1, pick(2) == 0, 0);
                else
                    rows->DeleteRows({pick(count), 1});
                return "table rows";
            }
            case 7:
                if (fInlines.empty() || pick(3) == 0) {
                    if (UID frame = AddInlineFrame(fStory, at, 10 + pick(30), 5 + pick(40)); frame.IsValid()) fInlines.push_back(frame);
                } else {
                    const PMReal w = 5 + pick(40), h = 5 + pick(60);
                    LayoutCmds::SetBoundingBox(UIDList(fDB, {fInlines[static_cast<std::size_t>(pick(static_cast<int>(fInlines.size())))]}),
                                               {PMRect{0, 0, w, h}, CoordinateSpace::kInner});
                }
                return "inline frame";
            case 8:
                fElements->CreateElement(WideString(std::wstring(L"E")), fStory, at, std::min(at + pick(40), total - 1), {}, true);
                return "element";
            case 9:
                TextCmds::SetOverrides(fStory, at, 1, StyleKind::kParagraph, {{kTextAttrSpaceAfter, AttrValue::Number(pick(12))}});
                return "space after";
            case 10:
                CmdUtils::Undo(fDB);
                return "undo";
            default:
                CmdUtils::Redo(fDB);
                return "redo";
        }
    }

    // A query of part of the composition, checked against one made afresh.
    std::string Query(std::mt19937& rng) {
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        const int columns = static_cast<int>(Columns().size());
        switch (pick(5)) {
            case 0:
                return {};  // nothing before the next edit
            case 1:
                return CompareColumn(*text::ComposeAfresh(Impl()), pick(columns));
            case 2:
                return CompareLineAt(pick(Impl().TotalLength()));
            case 3: {
                // One frame's start, as a threaded frame is asked.
                const UID frame = fFrames[static_cast<std::size_t>(pick(static_cast<int>(fFrames.size())))];
                InterfacePtr<IMultiColumnTextFrame> mc(UIDRef(fDB, TextUtils::GetMultiColumnOf(UIDRef(fDB, frame))),
                                                       kMultiColumnTextFrameIID);
                const auto fresh = text::ComposeAfresh(Impl());
                const std::vector<UID> all = Columns();
                const int k = static_cast<int>(std::find(all.begin(), all.end(), mc->GetColumns().front()) - all.begin());
                if (mc->GetTextStart() != shown(*fresh, k).first) return "a frame's start";
                return {};
            }
            default:
                Impl().GetFirstDamagedIndex();
                return {};
        }
    }

    UIDRef fStory;
    UID fTable;
    std::vector<UID> fFrames, fInlines, fParaStyles, fCharStyles;
    InterfacePtr<IXMLElementCommands> fElements;
};

class EmptyFrameTest : public TextTest {};
class TakenOverLineTest : public TextTest {};

TEST_F(IncrementalTest, AnswersAsACompositionFromScratchThroughRandomEdits) {
    for (const unsigned seed : {1u, 7u, 2024u, 5u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        ASSERT_EQ(CompareAll(), "");
        for (int step = 1; step <= 300; ++step) {
            const char* edit = Edit(rng);
            ErrorUtils::PMSetGlobalErrorCode(kSuccess);  // an edit the story refuses is a fine edit too
            SCOPED_TRACE("step " + std::to_string(step) + ": " + edit);
            const std::string q = Query(rng);
            ASSERT_EQ(q, "");
            if (step % 9 == 0) {
                ASSERT_EQ(CompareAll(), "");
            }
        }
        ASSERT_EQ(CompareAll(), "");
    }
}

// Right after a composition, a look finds nothing to lay out again.
TEST_F(IncrementalTest, AComposedStoryHasNothingLeftToDo) {
    ASSERT_EQ(CompareAll(), "");
    EXPECT_EQ(Impl().GetFirstDamagedIndex(), -1);
    const std::int32_t pass = Impl().Comp().pass;
    Impl().Recompose();
    Impl().FindWaxLine(Impl().TotalLength() / 2);
    EXPECT_EQ(Impl().Comp().pass, pass);
}

// A page number's width follows its page's number, which no edit of the
// story notes: an edit before it lays its line again rather than taking the
// one laid for the old number.
TEST_F(IncrementalTest, AnEditBeforeAPageNumberLaysItForThePagesNumberNow) {
    // The last column that shows text (the edit below is in the first).
    InterfacePtr<ITextFrameColumn> last;
    for (UID column : Columns()) {
        InterfacePtr<ITextFrameColumn> c(UIDRef(fDB, column), kTextFrameColumnIID);
        if (c->GetTextSpan() > 0) last = c;
    }
    ASSERT_TRUE(last);
    ASSERT_GT(last->GetTextStart(), 0);
    ASSERT_EQ(TextCmds::InsertText(fStory, last->GetTextStart() + 2, std::u16string(1, kTextChar_PageNumber)), kSuccess);
    ASSERT_EQ(CompareAll(), "");
    InterfacePtr<ISectionList> sections(LayoutUtils::GetDocument(fDB), kSectionListIID);
    Section section = sections->GetNthSection(0);
    section.continueNumbering = false;
    section.startNumber = 99;  // the second page is numbered 100
    ASSERT_EQ(LayoutCmds::ModifySection(fDB, 0, section), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(fStory, 0, u"x"), kSuccess);
    EXPECT_EQ(CompareAll(), "");
}

// A story that nothing showed: a frame that grows to hold it shows it.
TEST_F(EmptyFrameTest, AFrameThatShowedNothingShowsTheTextOnceItGrows) {
    DefaultSize(10);
    const UID frame = Frame({10, 10, 110, 15});  // lower than one line
    ASSERT_TRUE(SetStoryText(Story(frame), u"abcd"));
    auto model = Model(frame);
    EXPECT_TRUE(model->GetWaxLines().empty());
    EXPECT_EQ(model->GetComposedEnd(), 0);
    ASSERT_EQ(LayoutCmds::SetBoundingBox(UIDList(fDB, {frame}), {PMRect{-50, -50, 50, 50}, CoordinateSpace::kInner}), kSuccess);
    EXPECT_EQ(model->GetWaxLines().size(), 1u);
    EXPECT_FALSE(model->IsOverset());
}

// Text typed just before a table joins the line before it, as in a copy
// opened afresh, after that line was taken over from an earlier
// composition, moved on by typing before it, and laying stopped at the table.
TEST_F(TakenOverLineTest, TextTypedJustBeforeATableJoinsTheLineBeforeIt) {
    using Edit = std::function<void(const UIDRef&, UID)>;
    const std::vector<std::pair<const char*, Edit>> before = {
        {"typing in the first table's first cell",
         [](const UIDRef& story, UID table) {
             InterfacePtr<ITableModel> model(UIDRef(story.GetDataBase(), table), kTableModelIID);
             ASSERT_EQ(TextCmds::InsertText(story, model->GetCellTextStart({0, 0}), u"x"), kSuccess);
         }},
        {"typing in the first paragraph", [](const UIDRef& story, UID) { ASSERT_EQ(TextCmds::InsertText(story, 2, u"x"), kSuccess); }},
        {"typing in the paragraph between the tables",
         [](const UIDRef& story, UID table) {
             InterfacePtr<ITableTextContainer> text(UIDRef(story.GetDataBase(), table), kTableTextContainerIID);
             ASSERT_EQ(TextCmds::InsertText(story, text->GetTextIndex() + text->GetTextSpan() + 1, u"xy"), kSuccess);
         }},
    };
    for (const auto& [what, edit] : before) {
        SCOPED_TRACE(what);
        const UID first = Frame({10, 10, 410, 110}), second = Frame({10, 200, 410, 300});
        ASSERT_EQ(TextCmds::LinkFrames(UIDRef(fDB, first), UIDRef(fDB, second)), kSuccess);
        const UIDRef story = Story(first);
        ASSERT_TRUE(SetStoryText(story, u"Before\rMiddle\rAfter"));
        NewTableSpec small, tall;
        small.rows = small.cols = tall.cols = 2;
        tall.rows = 12;
        UID table, next;
        ASSERT_EQ(TableCmds::InsertTable(story, 7, small, &table), kSuccess);
        auto model = Model(first);
        ASSERT_EQ(TableCmds::InsertTable(story, model->TotalLength() - 1, tall, &next), kSuccess);  // right after "After"
        ASSERT_TRUE(model->IsOverset());
        edit(story, table);
        model->Recompose();
        ASSERT_EQ(TextCmds::InsertText(story, model->TotalLength() - 1, u"z"), kSuccess);  // overset text
        InterfacePtr<ITableTextContainer> at(UIDRef(fDB, next), kTableTextContainerIID);
        const std::int32_t mark = at->GetTextIndex();
        ASSERT_EQ(TextCmds::InsertText(story, mark, u"q"), kSuccess);
        // "Afterq" is one line, and the table stands where it stood.
        const int line = model->FindWaxLine(mark);
        ASSERT_GE(line, 0);
        const WaxLine& typed = model->GetWaxLines()[static_cast<std::size_t>(line)];
        EXPECT_EQ(typed.textStart + typed.span, mark + 1);
        EXPECT_EQ(model->GetText(typed.textStart, typed.span), u"Afterq");
        const std::vector<std::string> live = StoryComposition(fDB, story.GetUID());
        const UIDRef copy = ReopenedCopy(fDB, Path("before-a-table.qdoc"));
        ASSERT_FALSE(copy.IsNull());
        EXPECT_EQ(FirstDifference(live, StoryComposition(copy.GetDataBase(), story.GetUID())), "");
        EXPECT_EQ(DocUtils::CloseDocument(copy), kSuccess);
        ASSERT_EQ(LayoutCmds::DeleteItems(UIDList(fDB, {first, second})), kSuccess);
    }
}

}  // namespace
}  // namespace hosttest
