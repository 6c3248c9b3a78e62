// The composition a story keeps is made only as far as each query needs and
// takes over the lines after an edit; whatever is asked, in whatever order,
// it answers what a copy of the document saved and opened again answers,
// composed from nothing. Checked after every one of many random edits of a
// story threaded through frames of different sizes on three pages, with
// styles, tabs, page numbers, inline frames, XML elements and tables, as
// users and the logic change them, and of the pages and spreads under it,
// moved, added, copied and deleted, beside a story of page numbers.
#include "TextFixture.h"
#include "TextState.h"

#include "host/table/Table.h"
#include "host/text/Composer.h"
#include "host/text/TextPrivate.h"

#include <algorithm>
#include <functional>
#include <random>
#include <tuple>
#include <utility>

namespace hosttest {
namespace {

// A question a caller asks of the composition, asked of the live document
// and of the copy alike.
struct Query {
    std::string name;
    UID story;  // the story it looks at, whose lines laid so far are checked too; none for a row height
    std::function<std::string(IDataBase*)> ask;
};

// A line's index and, when there is one, the line.
std::string LineAnswer(int line, const text::StoryImpl& story) {
    std::string out = std::to_string(line);
    if (line >= 0) {
        out += ' ';
        out += DescribeLine(story.Comp().lines[static_cast<std::size_t>(line)]);
    }
    return out;
}

class IncrementalTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        ASSERT_EQ(LayoutCmds::NewSpread(fDB, NewSpreadSpec{}), kSuccess);  // a third page to move things to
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
        // And a narrow story of page numbers threaded over the three pages,
        // whose lines break where the numbers' widths let them.
        for (int page = 0; page < 3; ++page) {
            fFolios.push_back(AddTextFrame(fDB, page, {20, 600, 70, 760}));
            if (page > 0) {
                ASSERT_EQ(TextCmds::LinkFrames(UIDRef(fDB, fFolios[page - 1]), UIDRef(fDB, fFolios.back())), kSuccess);
            }
        }
        std::u16string folios;
        for (int k = 0; k < 100; ++k) folios += u"p\u0019 ";
        ASSERT_TRUE(SetStoryText(Story(fFolios[0]), folios));
        std::u16string text;
        for (int p = 0; p < 24; ++p) {
            if (p % 2 == 1) text += u"page \u0019 ";
            if (p % 5 == 2) text += u'\t';
            text += Words(3 + p * 7 % 11, static_cast<char16_t>(u'a' + p % 26));
        }
        text.pop_back();
        ASSERT_TRUE(SetStoryText(Main(), text));
        NewTableSpec spec;
        spec.rows = 4;
        spec.cols = 2;
        spec.columnWidth = 60;
        ASSERT_EQ(TableCmds::InsertTable(Main(), Impl().GetParagraphStart(300), spec, &fTable), kSuccess);
        // And one that a line runs into.
        spec.rows = 3;
        ASSERT_EQ(TableCmds::InsertTable(Main(), Impl().GetParagraphStart(500) - 1, spec), kSuccess);
        ASSERT_NE(AddInlineFrame(Main(), 40, 20, 12), kInvalidUID);
        fElements = Utils<IXMLElementCommands>();
        ASSERT_TRUE(fElements);
    }

    // The story of the first frame: unthreading leaves it there.
    UIDRef Main() const { return Story(fFrames[0]); }
    const text::StoryImpl& Impl() const { return *text::StoryOf(Main()); }
    std::vector<UID> Columns() const {
        return InterfacePtr<IFrameList>(UIDRef(fDB, Impl().GetFrameListUID()), kFrameListIID)->GetFrames();
    }
    // The frames still there: deleting a page or a spread takes its frames
    // along (though never the first), undo brings them back.
    std::vector<UID> Frames() const {
        std::vector<UID> out;
        for (UID frame : fFrames)
            if (fDB->Exists(frame) && LayoutUtils::GetSpreadOf(UIDRef(fDB, frame)).IsValid()) out.push_back(frame);
        return out;
    }
    // Every story the frames show, in the frames' order, and the page numbers'.
    std::vector<UID> Stories() const {
        std::vector<UID> out;
        std::vector<UID> frames = Frames();
        for (UID folio : fFolios)
            if (fDB->Exists(folio)) frames.push_back(folio);
        for (UID frame : frames)
            if (const UID story = Story(frame).GetUID(); story.IsValid() && std::find(out.begin(), out.end(), story) == out.end())
                out.push_back(story);
        return out;
    }
    std::vector<UID> Tables() const {
        InterfacePtr<ITableList> list(Main(), kTableListIID);
        return list ? list->GetTables() : std::vector<UID>{};
    }
    int Pick(int n) { return static_cast<int>(fRandom() % static_cast<unsigned>(std::max(n, 1))); }

    // The query and the live document first (saving and opening a copy must
    // not refresh what is checked), then the copy: the query's answer, each
    // story's text and structure, and what is composed, all of it (`full`)
    // or the lines laid so far.
    std::string AgainstACopy(const Query& q, bool full) {
        const std::string answer = q.ask(fDB);
        const std::vector<UID> stories = Stories();
        std::vector<std::vector<std::string>> structure, composition;
        for (UID s : stories) structure.push_back(StoryStructure(fDB, s));
        if (full)
            for (UID s : stories) composition.push_back(StoryComposition(fDB, s));
        std::vector<std::string> laid;
        if (!full && q.story.IsValid())
            for (const WaxLine& l : text::StoryOf(fDB, q.story)->Comp().lines) laid.push_back(DescribeLine(l));
        const UIDRef copy = ReopenedCopy(fDB, Path("incremental.qdoc"));
        if (copy.IsNull()) return "no copy";
        IDataBase* db = copy.GetDataBase();
        std::string diff;
        if (const std::string expected = q.ask(db); expected != answer) diff = q.name + ": live " + answer + "; copy " + expected;
        for (std::size_t k = 0; k < stories.size() && diff.empty(); ++k) {
            diff = FirstDifference(structure[k], StoryStructure(db, stories[k]));
            if (diff.empty() && full) diff = FirstDifference(composition[k], StoryComposition(db, stories[k]));
            if (!diff.empty()) diff = "story " + std::to_string(stories[k].Get()) + ": " + diff;
        }
        if (diff.empty() && !laid.empty()) {
            InterfacePtr<ITextModel> model(UIDRef(db, q.story), kTextModelIID);
            std::vector<std::string> expected;
            for (std::size_t k = 0; k < laid.size() && k < model->GetWaxLines().size(); ++k)
                expected.push_back(DescribeLine(model->GetWaxLines()[k]));
            diff = FirstDifference(laid, expected);
            if (!diff.empty()) diff = "laid so far: " + diff;
        }
        EXPECT_EQ(DocUtils::CloseDocument(copy), kSuccess);
        return diff;
    }
    std::string CompareAll() { return AgainstACopy({"nothing", kInvalidUID, [](IDataBase*) { return std::string(); }}, true); }

    // One random edit as a user or the logic makes it; its name.
    const char* Edit() {
        const UIDRef story = Main();
        if (const UID table = std::exchange(fJustBeforeTable, kInvalidUID); table.IsValid()) {
            InterfacePtr<ITableTextContainer> text(UIDRef(fDB, table), kTableTextContainerIID);
            if (!text || text->GetTextIndex() < 0) return "no table";
            TextCmds::InsertText(story, text->GetTextIndex(), u"just before");
            return "type just before a table";
        }
        const std::int32_t total = Impl().TotalLength();
        const std::int32_t at = Pick(total);
        const std::vector<UID> tables = Tables();
        const UID table = tables.empty() ? kInvalidUID : tables[static_cast<std::size_t>(Pick(static_cast<int>(tables.size())))];
        const std::vector<UID> frames = Frames();
        const UID frame = frames[static_cast<std::size_t>(Pick(static_cast<int>(frames.size())))];
        InterfacePtr<ISpreadList> spreads(LayoutUtils::GetDocument(fDB), kSpreadListIID);
        const int spreadCount = spreads->GetCount();
        const int pageCount = InterfacePtr<IPageList>(LayoutUtils::GetDocument(fDB), kPageListIID)->GetPageCount();
        const UIDRef page = PageRef(fDB, Pick(pageCount)), spread = SpreadRef(fDB, Pick(spreadCount));
        // A few pages: the document grows by pages added and shrinks by pages deleted.
        const bool grow = pageCount < 4 || (pageCount < 6 && Pick(2) == 0);
        InterfacePtr<ISectionList> sections(LayoutUtils::GetDocument(fDB), kSectionListIID);
        // What may be deleted: not the first frame (whose story is the one
        // edited) nor a page number's frame, each of which goes with its
        // page, or with its spread's last page.
        std::vector<UID> kept = {fFrames[0]};
        for (UID folio : fFolios)
            if (fDB->Exists(folio)) kept.push_back(folio);
        auto deletable = [&](bool wholeSpread) {
            std::vector<UID> out;
            for (int k = 0; k < (wholeSpread ? spreadCount : pageCount); ++k) {
                const UIDRef ref = wholeSpread ? SpreadRef(fDB, k) : PageRef(fDB, k);
                const UID spreadOf = wholeSpread ? ref.GetUID() : LayoutUtils::GetSpreadOf(ref);
                const bool holds = std::any_of(kept.begin(), kept.end(), [&](UID frame) {
                    return LayoutUtils::GetSpreadOf(UIDRef(fDB, frame)) == spreadOf &&
                           (wholeSpread || LayoutUtils::GetPageOf(UIDRef(fDB, frame)) == ref.GetUID() ||
                            InterfacePtr<ISpread>(UIDRef(fDB, spreadOf), kSpreadIID)->GetNumPages() == 1);
                });
                if (!holds) out.push_back(ref.GetUID());
            }
            if (out.empty()) return kInvalidUID;
            // Half the time the first that starts no section: it numbers the
            // most pages again, and no section's repair notes it.
            if (Pick(2) == 0)
                for (UID uid : out) {
                    bool starts = false;
                    for (int k = 0; k < sections->GetSectionCount(); ++k) {
                        const UID start = sections->GetNthSection(k).startPage;
                        starts = starts || start == uid || (wholeSpread && LayoutUtils::GetSpreadOf(UIDRef(fDB, start)) == uid);
                    }
                    if (!starts) return uid;
                }
            return out[static_cast<std::size_t>(Pick(static_cast<int>(out.size())))];
        };
        auto words = [&] {
            std::u16string text;
            for (int w = Pick(6) + 1; w > 0; --w) {
                text += std::u16string(static_cast<std::size_t>(Pick(7) + 1), static_cast<char16_t>(u'a' + Pick(26)));
                text += Pick(8) == 0 ? u'\t' : Pick(12) == 0 ? kTextChar_PageNumber : u' ';
            }
            if (Pick(3) == 0) text += u'\r';
            return text;
        };
        // Right after pages or spreads changed, now and then their undo.
        if (std::exchange(fPagesChanged, false) && Pick(3) == 0) {
            CmdUtils::Undo(fDB);
            return "undo pages";
        }
        const int kind = Pick(42);
        if (kind >= 29 && kind <= 37) {
            // Pages and spreads change with their page numbers in view: the
            // page numbers' story is laid as they show them now.
            for (UID folio : fFolios)
                if (fDB->Exists(folio)) Model(folio)->GetWaxLines();
        }
        switch (kind) {
            case 0:
            case 1:
            case 2:
                TextCmds::InsertText(story, at, words());
                return "insert";
            case 3:
                TextCmds::DeleteText(story, at, Pick(20) + 1);
                return "delete";
            case 4:
                TextCmds::ApplyStyle(story, at, 1, StyleKind::kParagraph, fParaStyles[static_cast<std::size_t>(Pick(5))]);
                return "paragraph style";
            case 5:
                TextCmds::ApplyStyle(story, at, Pick(30) + 1, StyleKind::kCharacter, fCharStyles[static_cast<std::size_t>(Pick(2))]);
                return "character style";
            case 6: {
                const PMReal w = 100 + Pick(200), h = 40 + Pick(250);
                LayoutCmds::SetBoundingBox(UIDList(fDB, {frame}), {PMRect{-w / 2, -h / 2, w / 2, h / 2}, CoordinateSpace::kInner});
                return "resize a frame";
            }
            case 7: {
                InterfacePtr<ITableModel> model(UIDRef(fDB, table), kTableModelIID);
                auto rows = TableCmds::Commands(UIDRef(fDB, table));
                if (!rows || !model) return "no table";
                const std::int32_t count = model->GetTotalRows().count;
                if (Pick(2) == 0 || count < 3)
                    rows->InsertRows(Pick(count), Pick(2) + 1, Pick(2) == 0, 0);
                else
                    rows->DeleteRows({Pick(count), 1});
                return "table rows";
            }
            case 8:
                if (fInlines.empty() || Pick(3) == 0) {
                    if (UID inline_ = AddInlineFrame(story, at, 10 + Pick(30), 5 + Pick(40)); inline_.IsValid()) fInlines.push_back(inline_);
                } else {
                    // Now and then wider than its column, or narrow again.
                    const PMReal w = Pick(4) == 0 ? 150 + Pick(300) : 5 + Pick(40), h = 5 + Pick(60);
                    LayoutCmds::SetBoundingBox(UIDList(fDB, {fInlines[static_cast<std::size_t>(Pick(static_cast<int>(fInlines.size())))]}),
                                               {PMRect{0, 0, w, h}, CoordinateSpace::kInner});
                }
                return "inline frame";
            case 9:
                fElements->CreateElement(WideString(std::wstring(L"E")), story, at, std::min(at + Pick(40), total - 1), {}, true);
                return "element";
            case 10: {
                const std::vector<UID> elements = Impl().GetElementsIn(0, total);
                if (elements.empty()) return "no element";
                fElements->DeleteElement({fDB, elements[static_cast<std::size_t>(Pick(static_cast<int>(elements.size())))]});
                return "delete an element";
            }
            case 11:
                TextCmds::SetOverrides(story, at, 1, StyleKind::kParagraph, {{kTextAttrSpaceAfter, AttrValue::Number(Pick(12))}});
                return "space after";
            case 12:
                TextCmds::SetOverrides(story, at, Pick(40) + 1, StyleKind::kParagraph, {{kTextAttrAlignment, AttrValue::Number(Pick(4))}});
                return "align";
            case 13: {
                static constexpr std::uint32_t kIndents[] = {kTextAttrLeftIndent, kTextAttrRightIndent, kTextAttrFirstLineIndent};
                TextCmds::SetOverrides(story, at, 1, StyleKind::kParagraph, {{kIndents[Pick(3)], AttrValue::Number(Pick(40))}});
                return "indent";
            }
            case 14: {
                std::vector<double> stops;
                for (int k = Pick(4); k > 0; --k) stops.push_back(10 + Pick(200));
                TextCmds::SetOverrides(story, at, 1, StyleKind::kParagraph, {{kTextAttrTabStops, AttrValue::List(stops)}});
                TextCmds::InsertText(story, Impl().GetParagraphStart(at), u"\t");
                return "tab";
            }
            case 15: {
                const std::int32_t from = Pick(total - 1);
                TextCmds::PasteText(story, at, story, from, std::min(Pick(30) + 1, total - 1 - from));
                return "paste";
            }
            case 16: {
                // Renumbered as the logic does when it places pages of a section.
                const int index = Pick(sections->GetSectionCount());
                Section s = sections->GetNthSection(index);
                static constexpr int kStarts[] = {1, 8, 9, 98, 99, 998};
                s.continueNumbering = Pick(3) == 0;
                s.startNumber = kStarts[Pick(6)];
                s.style = static_cast<NumberingStyle>(Pick(3) == 0 ? Pick(5) : 0);
                LayoutCmds::ModifySection(fDB, index, s);
                return "renumber a section";
            }
            case 17:
                if (sections->GetSectionCount() > 1 && Pick(2) == 0) {
                    LayoutCmds::DeleteSection(fDB, 1 + Pick(sections->GetSectionCount() - 1));
                } else {
                    Section s;
                    s.startPage = PageRef(fDB, 1 + Pick(spreadCount - 1)).GetUID();
                    s.continueNumbering = false;
                    s.startNumber = 1 + Pick(150);
                    LayoutCmds::NewSection(fDB, s);
                }
                return "add or remove a section";
            case 18:
                LayoutCmds::MoveSpread(SpreadRef(fDB, Pick(spreadCount)), Pick(spreadCount));
                return "move a spread";
            case 19:
                LayoutCmds::MoveToSpread(UIDList(fDB, {frame}), SpreadRef(fDB, Pick(spreadCount)));
                return "move a frame to another page";
            case 20: {
                // The frames of the main thread, in order.
                std::vector<UID> thread;
                for (UID column : Columns()) {
                    const UID spline = InterfacePtr<IMultiColumnTextFrame>(UIDRef(fDB, text::MultiColumnOf(fDB, column)),
                                                                           kMultiColumnTextFrameIID)->GetSplineUID();
                    if (thread.empty() || thread.back() != spline) thread.push_back(spline);
                }
                std::vector<UID> heads;  // first frames of other threads
                for (UID f : frames) {
                    InterfacePtr<IMultiColumnTextFrame> mc(UIDRef(fDB, TextUtils::GetMultiColumnOf(UIDRef(fDB, f))), kMultiColumnTextFrameIID);
                    if (std::find(thread.begin(), thread.end(), f) == thread.end() && !mc->GetPreviousFrame().IsValid()) heads.push_back(f);
                }
                if (thread.size() > 1 && (heads.empty() || Pick(2) == 0)) {
                    TextCmds::UnlinkFrames(UIDRef(fDB, thread[static_cast<std::size_t>(Pick(static_cast<int>(thread.size()) - 1))]));
                    return "unthread";
                }
                if (heads.empty()) return "nothing to thread";
                TextCmds::LinkFrames(UIDRef(fDB, thread[static_cast<std::size_t>(Pick(static_cast<int>(thread.size())))]),
                                     UIDRef(fDB, heads[static_cast<std::size_t>(Pick(static_cast<int>(heads.size())))]));
                return "thread";
            }
            case 21: {
                TextColumnSettings columns;
                columns.count = 1 + Pick(3);
                columns.gutter = Pick(20);
                if (Pick(3) == 0) columns.insets = {static_cast<PMReal>(Pick(8)), static_cast<PMReal>(Pick(8)), 0, static_cast<PMReal>(Pick(8))};
                TextCmds::SetTextColumns(UIDRef(fDB, frame), columns);
                return "change columns";
            }
            case 22: {
                InterfacePtr<ITableModel> model(UIDRef(fDB, table), kTableModelIID);
                if (!model) return "no table";
                const GridAddress cell = model->GetCellAnchor({Pick(model->GetTotalRows().count), Pick(model->GetTotalCols().count)});
                TextCmds::InsertText(story, model->GetCellTextStart(cell) + Pick(model->GetCellTextLength(cell) + 1), words());
                return "type in a cell";
            }
            case 23: {
                auto commands = TableCmds::Commands(UIDRef(fDB, table));
                if (!commands || (tables.size() < 3 && Pick(2) == 0)) {
                    NewTableSpec spec;
                    spec.rows = 1 + Pick(6);
                    spec.cols = 1 + Pick(3);
                    spec.columnWidth = 30 + Pick(60);
                    TableCmds::InsertTable(story, Pick(2) == 0 ? at : Impl().GetParagraphStart(at), spec);
                    return "insert a table";
                }
                if (Pick(2) == 0) {
                    commands->TagTable(WideString(L"Table"), WideString(L"Cell"));
                    return "tag a table";
                }
                commands->DeleteTable();
                return "delete a table";
            }
            case 24:
                CmdUtils::Undo(fDB);
                return "undo";
            case 25:
                CmdUtils::Redo(fDB);
                return "redo";
            case 26:
                TextCmds::InsertText(story, at, std::u16string(1, kTextChar_PageNumber));
                return "page number";
            // Pages and spreads, as a user lays out the document: each may
            // give later pages numbers of more or fewer digits.
            case 29:
            case 30:
                fPagesChanged = true;
                LayoutCmds::MovePage(page, spread, Pick(InterfacePtr<ISpread>(spread, kSpreadIID)->GetNumPages() + 1));
                return "move a page";
            case 31:
            case 32:
                fPagesChanged = true;
                if (grow) {
                    LayoutCmds::NewPages({spread, 1 + Pick(2), Pick(3) - 1});
                    return "add pages";
                }
                if (const UID doomed = deletable(false); doomed.IsValid()) {
                    LayoutCmds::DeletePages(UIDList(fDB, {doomed}));
                    return "delete a page";
                }
                return "no page to delete";
            case 33:
            case 34:
            case 35:
                fPagesChanged = true;
                if (const UID doomed = grow ? kInvalidUID : deletable(true); doomed.IsValid()) {
                    LayoutCmds::DeleteSpreads(UIDList(fDB, {doomed}));
                    return "delete a spread";
                }
                // Else (or when every spread holds a kept frame) one more,
                // half the time right after the first.
                if (pageCount >= 8) return "no room for a spread";
                LayoutCmds::NewSpread(fDB, {Pick(2) == 0 ? 1 : Pick(spreadCount + 1), 1 + Pick(2)});
                return "add a spread";
            case 36:
                fPagesChanged = true;
                if (pageCount >= 6) return "no room to duplicate a page";
                LayoutCmds::DuplicatePage(page, Pick(2) == 0 ? UIDRef::gNull : spread, -1);
                return "duplicate a page";
            case 37:
                fPagesChanged = true;
                if (pageCount + InterfacePtr<ISpread>(spread, kSpreadIID)->GetNumPages() > 6) return "no room to duplicate a spread";
                LayoutCmds::DuplicateSpread(spread, Pick(spreadCount + 1));
                return "duplicate a spread";
            case 38:
            case 39: {
                // A word glued to something wider than its column, in text
                // the frames show: the line before breaks early, until the
                // wide thing goes or narrows.
                const std::int32_t word = Pick(std::min(Impl().GetComposedEnd(), total - 1) + 1);
                TextCmds::InsertText(story, word, u" glued");
                if (Pick(3) > 0) {
                    fWide = AddInlineFrame(story, word + 6, 150 + Pick(300), 10);
                    if (fWide.IsValid()) fInlines.push_back(fWide);
                } else {
                    TextCmds::InsertText(story, word + 6, std::u16string(1, kTextChar_PageNumber));
                }
                return "a word glued to a wide item";
            }
            case 40:
            case 41: {
                // The wide thing goes or narrows (else a page number goes).
                for (const text::Anchor& a : Impl().Anchors()) {
                    if (a.kind != text::kInlineAnchor || !fWide.IsValid()) continue;
                    InterfacePtr<IHierarchy> holder(UIDRef(fDB, a.object), kHierarchyIID);
                    if (!holder || holder->GetChildCount() == 0 || holder->GetChildUID(0) != fWide) continue;
                    if (Pick(2) == 0) {
                        TextCmds::DeleteText(story, a.index, 1);
                        return "the wide item goes";
                    }
                    LayoutCmds::SetBoundingBox(UIDList(fDB, {fWide}), {PMRect{0, 0, static_cast<PMReal>(5 + Pick(20)), 10}, CoordinateSpace::kInner});
                    return "the wide item narrows";
                }
                for (std::int32_t k = 0; k < total; ++k)
                    if (const std::int32_t i = (at + k) % total; Impl().GetChar(i) == kTextChar_PageNumber) {
                        TextCmds::DeleteText(story, i, 1);
                        return "delete a page number";
                    }
                return "nothing to delete";
            }
            default: {
                // A placing pass over a table: text placed before it, the
                // line before it read (next query), text placed just before
                // it (next edit).
                InterfacePtr<ITableTextContainer> text(UIDRef(fDB, table), kTableTextContainerIID);
                if (!text) return "no table";
                TextCmds::InsertText(story, Pick(text->GetTextIndex() + 1), u"xy");
                fBeforeTable = table;
                return "type before a table";
            }
        }
    }

    // A query of part of the composition (or all of it), as callers ask.
    Query RandomQuery() {
        const UID main = Main().GetUID();
        auto impl = [main](IDataBase* db) -> const text::StoryImpl& { return *text::StoryOf(db, main); };
        const std::int32_t index = Pick(Impl().TotalLength());
        const UID placing = std::exchange(fBeforeTable, kInvalidUID);
        fJustBeforeTable = placing;
        // Right after pages or spreads changed, a third read everything and
        // a third a frame of the page numbers' story.
        const int after = fPagesChanged ? Pick(3) : 2;
        if (!placing.IsValid() && after == 0) return {"everything", kInvalidUID, [](IDataBase*) { return std::string(); }};
        switch (placing.IsValid() ? 7 : after == 1 ? 2 : Pick(12)) {  // a quarter of them read everything
            case 7:
            case 8: {
                // The line that runs into a table, as far as that line.
                const std::vector<UID> tables = Tables();
                if (tables.empty()) break;
                const UID table = placing.IsValid() ? placing : tables[static_cast<std::size_t>(Pick(static_cast<int>(tables.size())))];
                InterfacePtr<ITableTextContainer> text(UIDRef(fDB, table), kTableTextContainerIID);
                if (text->GetTextIndex() < 0) break;
                const std::int32_t before = std::max(text->GetTextIndex() - 1, 0);
                return {"the line before a table, at " + std::to_string(before), main, [=](IDataBase* db) {
                            const int line = impl(db).FindWaxLine(before);
                            return LineAnswer(line, impl(db));
                        }};
            }
            case 0:
                return {"the line at " + std::to_string(index), main, [=](IDataBase* db) {
                            // As far as that line, and no further.
                            const int line = impl(db).FindWaxLine(index);
                            return LineAnswer(line, impl(db));
                        }};
            case 1: {
                const std::vector<UID> columns = Columns();
                const UID column = columns[static_cast<std::size_t>(Pick(static_cast<int>(columns.size())))];
                return {"column " + std::to_string(column.Get()), main, [=](IDataBase* db) {
                            InterfacePtr<ITextFrameColumn> c(UIDRef(db, column), kTextFrameColumnIID);
                            return std::to_string(c->GetTextStart()) + "+" + std::to_string(c->GetTextSpan());
                        }};
            }
            case 2: {
                std::vector<UID> frames = after == 1 ? std::vector<UID>() : Frames();
                for (UID folio : fFolios)
                    if (fDB->Exists(folio)) frames.push_back(folio);
                if (frames.empty()) break;
                const UID frame = frames[static_cast<std::size_t>(Pick(static_cast<int>(frames.size())))];
                return {"frame " + std::to_string(frame.Get()), Story(frame).GetUID(), [=](IDataBase* db) {
                            InterfacePtr<IMultiColumnTextFrame> mc(UIDRef(db, TextUtils::GetMultiColumnOf(UIDRef(db, frame))),
                                                                   kMultiColumnTextFrameIID);
                            return std::to_string(mc->GetTextStart()) + "+" + std::to_string(mc->GetTextSpan());
                        }};
            }
            case 3:
                return {"the matrix of the line at " + std::to_string(index), main, [=](IDataBase* db) {
                            const int line = impl(db).FindWaxLine(index);
                            return std::to_string(line) + " " + DescribeMatrix(impl(db).GetWaxLineMatrix(line));
                        }};
            case 4:
                return {"overset", main, [=](IDataBase* db) {
                            return std::to_string(impl(db).GetComposedEnd()) + (impl(db).IsOverset() ? " overset" : "");
                        }};
            case 5: {
                const std::vector<UID> items = Impl().GetOwnedItems(0, Impl().TotalLength());
                if (items.empty()) break;
                const UID item = items[static_cast<std::size_t>(Pick(static_cast<int>(items.size())))];
                return {"inline " + std::to_string(item.Get()) + ", and the page of each", main, [=](IDataBase* db) {
                            std::string out = DescribeMatrix(Geometry::InnerToPasteboardMatrix(UIDRef(db, item)));
                            InterfacePtr<IPageList> pages(LayoutUtils::GetDocument(db), kPageListIID);
                            for (UID each : items) {
                                const UID page = LayoutUtils::GetPageOf(UIDRef(db, each));
                                out += ' ';
                                out += std::to_string(each.Get());
                                out += '@';
                                out += std::to_string(pages->GetPageIndex(page));
                                out += ':';
                                for (char16_t c : TextUtils::PageNumberText(db, page)) out += static_cast<char>(c);
                            }
                            return out;
                        }};
            }
            case 6: {
                const std::vector<UID> tables = Tables();
                if (tables.empty()) break;
                const UID table = tables[static_cast<std::size_t>(Pick(static_cast<int>(tables.size())))];
                const std::int32_t row = Pick(8);
                if (Pick(2) == 0)
                    return {"a row height", kInvalidUID, [=](IDataBase* db) {
                                return std::to_string(InterfacePtr<ITableGeometry>(UIDRef(db, table), kTableGeometryIID)->GetRowHeight(row));
                            }};
                return {"a table's parts", main, [=](IDataBase* db) {
                            InterfacePtr<ITableLayout> layout(UIDRef(db, table), kTableLayoutIID);
                            std::string out = std::to_string(layout->GetPartCount());
                            for (int i = 0; i < layout->GetPartCount(); ++i)
                                for (std::int32_t r : InterfacePtr<ITableFrame>(UIDRef(db, layout->GetNthFrame(i)), kTableFrameIID)->GetRows())
                                    out += (r == 0 ? " | " : " ") + std::to_string(r);
                            return out;
                        }};
            }
            default:
                break;
        }
        return {"everything", kInvalidUID, [](IDataBase*) { return std::string(); }};
    }

    UID fTable;
    std::vector<UID> fFrames, fFolios, fInlines, fParaStyles, fCharStyles;
    InterfacePtr<IXMLElementCommands> fElements;
    std::mt19937 fRandom;
    UID fBeforeTable, fJustBeforeTable;  // a placing pass over a table: its next query and edit
    bool fPagesChanged = false;
    UID fWide;  // the last inline item glued to a word
    static constexpr int kSteps = 200;
};

class EmptyFrameTest : public TextTest {};
class EarlyBreakTest : public TextTest {};
class TakenOverLineTest : public TextTest {};

// After every edit a query of part of the composition, then the live
// document against a copy of it: each story's structure, and everything
// composed (all of it after a full query). Not a full read after each
// edit: that would leave every edit meeting a whole composition, and some
// faults need an edit that meets one laid only part of the way.
TEST_F(IncrementalTest, AnswersAsACopyOpenedAfreshAfterEveryRandomEdit) {
    int full = 0;
    InterfacePtr<ISectionList> sections(LayoutUtils::GetDocument(fDB), kSectionListIID);
    int run = 0;
    for (const unsigned seed : {1u, 5u, 7u, 2024u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        fRandom.seed(seed);
        // Pages a page or two short of a number of more digits, or in
        // roman numerals, whose width changes with most numbers.
        static constexpr std::pair<int, NumberingStyle> kNumbering[] = {
            {8, NumberingStyle::kArabic}, {1, NumberingStyle::kLowerRoman}, {98, NumberingStyle::kArabic}, {1, NumberingStyle::kUpperRoman}};
        Section numbered = sections->GetNthSection(0);
        numbered.continueNumbering = false;
        std::tie(numbered.startNumber, numbered.style) = kNumbering[run++ % 4];
        ASSERT_EQ(LayoutCmds::ModifySection(fDB, 0, numbered), kSuccess);
        ASSERT_EQ(CompareAll(), "");
        for (int step = 1; step <= kSteps; ++step) {
            const char* edit = Edit();
            ErrorUtils::PMSetGlobalErrorCode(kSuccess);  // an edit the document refuses is a fine edit too
            const Query q = RandomQuery();
            SCOPED_TRACE("step " + std::to_string(step) + ": " + edit + ", then " + q.name);
            const bool all = q.name == "everything";
            full += all ? 1 : 0;
            ASSERT_EQ(AgainstACopy(q, all), "");
        }
        ASSERT_EQ(CompareAll(), "");
    }
    EXPECT_GT(full, kSteps / 2);  // of 3 x kSteps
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

// A page number's width follows its page's number: renumbered, then edited
// before it, its line is laid for the page's number now.
TEST_F(IncrementalTest, AnEditBeforeAPageNumberLaysItForThePagesNumberNow) {
    // The last column that shows text (the edit below is in the first).
    InterfacePtr<ITextFrameColumn> last;
    for (UID column : Columns()) {
        InterfacePtr<ITextFrameColumn> c(UIDRef(fDB, column), kTextFrameColumnIID);
        if (c->GetTextSpan() > 0) last = c;
    }
    ASSERT_TRUE(last);
    ASSERT_GT(last->GetTextStart(), 0);
    ASSERT_EQ(TextCmds::InsertText(Main(), last->GetTextStart() + 2, std::u16string(1, kTextChar_PageNumber)), kSuccess);
    ASSERT_EQ(CompareAll(), "");
    InterfacePtr<ISectionList> sections(LayoutUtils::GetDocument(fDB), kSectionListIID);
    Section section = sections->GetNthSection(0);
    section.continueNumbering = false;
    section.startNumber = 99;  // the second page is numbered 100
    ASSERT_EQ(LayoutCmds::ModifySection(fDB, 0, section), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(Main(), 0, u"x"), kSuccess);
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

// A word glued to something wider than its column breaks the line before
// it early; once the wide thing goes or narrows, that line takes the word
// back, as in a copy opened afresh, however far the story was laid.
TEST_F(EarlyBreakTest, ALineTakesBackTheWordOnceWhatBrokeItEarlyGoes) {
    struct Case {
        const char* what;
        bool pageNumber;  // else an inline frame 300 wide
        std::function<ErrorCode(const UIDRef& story, UID inline_)> change;
    };
    const std::int32_t at = 9;  // after "aaaa yyyy"
    const Case cases[] = {
        {"the page number deleted", true, [&](const UIDRef& story, UID) { return TextCmds::DeleteText(story, at, 1); }},
        {"the page renumbered", true,
         [](const UIDRef& story, UID) {
             InterfacePtr<ISectionList> sections(LayoutUtils::GetDocument(story.GetDataBase()), kSectionListIID);
             Section s = sections->GetNthSection(0);
             s.startNumber = 1;
             return LayoutCmds::ModifySection(story.GetDataBase(), 0, s);
         }},
        {"the inline frame deleted", false, [&](const UIDRef& story, UID) { return TextCmds::DeleteText(story, at, 1); }},
        {"the inline frame made 5 wide", false,
         [](const UIDRef& story, UID inline_) {
             return LayoutCmds::SetBoundingBox(UIDList(story.GetDataBase(), {inline_}), {PMRect{0, 0, 5, 10}, CoordinateSpace::kInner});
         }},
    };
    InterfacePtr<ISectionList> sections(LayoutUtils::GetDocument(fDB), kSectionListIID);
    Section section = sections->GetNthSection(0);
    DefaultSize(12);  // 6 pt a character, 16 to a line
    for (const Case& c : cases) {
        for (const int laidTo : {-1, 0, 5}) {  // everything, or as far as the line holding that index
            SCOPED_TRACE(std::string(c.what) + ", laid to " + std::to_string(laidTo));
            section.continueNumbering = false;
            section.startNumber = 999;  // 39 letters: 234 pt
            section.style = NumberingStyle::kLowerAlpha;
            ASSERT_EQ(LayoutCmds::ModifySection(fDB, 0, section), kSuccess);
            const UID frame = Frame({10, 10, 110, 210});
            const UIDRef story = Story(frame);
            ASSERT_TRUE(SetStoryText(story, c.pageNumber ? u"aaaa yyyy\u0019 rest of it" : u"aaaa yyyy rest of it"));
            UID inline_;
            if (!c.pageNumber) {
                inline_ = AddInlineFrame(story, at, 300, 10);
                ASSERT_TRUE(inline_.IsValid());
            }
            auto model = Model(frame);
            ASSERT_GE(model->GetWaxLines().size(), 3u);
            EXPECT_EQ(model->GetWaxLines()[0].span, 5) << "\"aaaa \", the word glued to the wide thing on the next line";
            if (laidTo >= 0) {
                // Laid again only as far as the line holding `laidTo`.
                ASSERT_EQ(TextCmds::InsertText(story, 0, u"a"), kSuccess);
                ASSERT_EQ(TextCmds::DeleteText(story, 0, 1), kSuccess);
                model->FindWaxLine(laidTo);
            }
            ASSERT_EQ(c.change(story, inline_), kSuccess);
            const std::vector<std::string> live = StoryComposition(fDB, story.GetUID());
            EXPECT_GT(model->GetWaxLines().at(0).span, 5);
            // The quiet case: laid, a look finds nothing more to do.
            const std::int32_t pass = text::StoryOf(story)->Comp().pass;
            EXPECT_EQ(model->GetFirstDamagedIndex(), -1);
            model->Recompose();
            EXPECT_EQ(text::StoryOf(story)->Comp().pass, pass);
            const UIDRef copy = ReopenedCopy(fDB, Path("early-break.qdoc"));
            ASSERT_FALSE(copy.IsNull());
            EXPECT_EQ(FirstDifference(live, StoryComposition(copy.GetDataBase(), story.GetUID())), "");
            EXPECT_EQ(DocUtils::CloseDocument(copy), kSuccess);
            ASSERT_EQ(LayoutCmds::DeleteItems(UIDList(fDB, {frame})), kSuccess);
        }
    }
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
