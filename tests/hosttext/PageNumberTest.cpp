// An automatic page number takes the room of the number its page shows.
// Whatever changes that number (a section's start, style or prefix, a
// section added or removed, spreads and pages moved, added or deleted
// before it, the frame moved to another page, a master's prefix, undo), the
// line that holds it is laid for the number now, as in a copy of the
// document saved and opened again, and no other line is laid again.
#include "TextFixture.h"
#include "TextState.h"

#include "host/text/Composer.h"
#include "host/text/TextPrivate.h"

#include <functional>

namespace hosttest {
namespace {

class PageNumberTest : public TextTest {
protected:
    // Spreads of one page (or as given), the first section starting at `start`.
    void Build(int start, std::vector<int> spreads = {1, 1, 1}) {
        DocumentBuilder builder;
        builder.FacingPages(false).PageSize(612, 792).Spreads(std::move(spreads));
        if (start != 1) builder.Section(0, "", NumberingStyle::kArabic, start);
        fDB = builder.Build();
        ASSERT_NE(fDB, nullptr);
        DefaultSize(12);  // 6 pt a character
    }
    UIDRef Page(int index) const { return PageRef(fDB, index); }
    Section SectionAt(int index) const {
        InterfacePtr<ISectionList> sections(LayoutUtils::GetDocument(fDB), kSectionListIID);
        return sections->GetNthSection(index);
    }
    // The live composition against a copy opened afresh, the live one read first.
    std::string AgainstACopy(const UIDRef& story) {
        const std::vector<std::string> live = StoryComposition(fDB, story.GetUID());
        const UIDRef copy = ReopenedCopy(fDB, Path("page-numbers.qdoc"));
        if (copy.IsNull()) return "no copy";
        std::string diff = FirstDifference(live, StoryComposition(copy.GetDataBase(), story.GetUID()));
        EXPECT_EQ(DocUtils::CloseDocument(copy), kSuccess);
        return diff;
    }
};

struct NumberChange {
    const char* what;
    int start;      // the first page's number
    std::vector<int> spreads;
    int page;       // the page that holds the frame
    const char16_t* number;  // the number its page shows after the change
    std::function<ErrorCode(IDataBase*, UID frame)> change;
};

TEST_F(PageNumberTest, ALineHoldingAPageNumberTakesTheRoomOfItsPagesNumberNow) {
    auto withSection = [](int index, std::function<void(Section&)> edit) {
        return [index, edit](IDataBase* db, UID) {
            InterfacePtr<ISectionList> sections(LayoutUtils::GetDocument(db), kSectionListIID);
            Section s = sections->GetNthSection(index);
            edit(s);
            return LayoutCmds::ModifySection(db, index, s);
        };
    };
    const NumberChange cases[] = {
        {"the section made to start at 100", 1, {1, 1, 1}, 0, u"100", withSection(0, [](Section& s) {
             s.continueNumbering = false;
             s.startNumber = 100;
         })},
        {"numbered in upper roman", 1, {1, 1, 1}, 2, u"III", withSection(0, [](Section& s) { s.style = NumberingStyle::kUpperRoman; })},
        {"its prefix shown", 1, {1, 1, 1}, 2, u"A-3", withSection(0, [](Section& s) {
             s.prefix = PMString("A-", PMString::kDontTranslateDuringCall);
             s.includePrefix = true;
         })},
        {"a section added before it", 1, {1, 1, 1}, 2, u"11",
         [](IDataBase* db, UID) {
             Section s;
             s.startPage = PageRef(db, 1).GetUID();
             s.continueNumbering = false;
             s.startNumber = 10;
             return LayoutCmds::NewSection(db, s);
         }},
        {"a section added on its page", 9, {1, 1, 1}, 1, u"5",
         [](IDataBase* db, UID) {
             Section s;
             s.startPage = PageRef(db, 1).GetUID();
             s.continueNumbering = false;
             s.startNumber = 5;
             return LayoutCmds::NewSection(db, s);
         }},
        {"the section before it deleted", 9, {1, 1, 1}, 2, u"11",
         [](IDataBase* db, UID frame) {
             Section s;
             s.startPage = PageRef(db, 2).GetUID();
             s.continueNumbering = false;
             s.startNumber = 3;
             if (const ErrorCode code = LayoutCmds::NewSection(db, s); code != kSuccess) return code;
             InterfacePtr<ITextModel>(StoryOf(db, frame))->GetWaxLines();  // laid for the number between
             return LayoutCmds::DeleteSection(db, 1);
         }},
        {"its spread moved to the end", 9, {1, 1, 1}, 0, u"11",
         [](IDataBase* db, UID) { return LayoutCmds::MoveSpread(SpreadRef(db, 0), 2); }},
        {"the spread before it moved after it", 9, {1, 1, 1}, 1, u"9",
         [](IDataBase* db, UID) { return LayoutCmds::MoveSpread(SpreadRef(db, 0), 2); }},
        {"a page added before it", 8, {1, 1, 1}, 1, u"10",
         [](IDataBase* db, UID) {
             PageCmdSpec spec;
             spec.spread = SpreadRef(db, 0);
             return LayoutCmds::NewPages(spec);
         }},
        {"a spread added before it", 9, {1, 1, 1}, 0, u"10",
         [](IDataBase* db, UID) {
             NewSpreadSpec spec;
             spec.position = 0;
             return LayoutCmds::NewSpread(db, spec);
         }},
        {"the page before it deleted", 8, {2, 1}, 2, u"9", [](IDataBase* db, UID) { return LayoutCmds::DeletePages(UIDList(PageRef(db, 0))); }},
        {"the spread before it deleted", 9, {1, 1, 1}, 1, u"9",
         [](IDataBase* db, UID) { return LayoutCmds::DeleteSpreads(UIDList(SpreadRef(db, 0))); }},
        {"its frame moved to another page", 9, {1, 1, 1}, 0, u"11",
         [](IDataBase* db, UID frame) { return LayoutCmds::MoveToSpread(UIDList(db, {frame}), SpreadRef(db, 2)); }},
        {"a section change undone", 98, {1, 1, 1}, 2, u"100",
         [](IDataBase* db, UID frame) {
             InterfacePtr<ISectionList> sections(LayoutUtils::GetDocument(db), kSectionListIID);
             Section s = sections->GetNthSection(0);
             s.startNumber = 1;
             if (const ErrorCode code = LayoutCmds::ModifySection(db, 0, s); code != kSuccess) return code;
             InterfacePtr<ITextModel>(StoryOf(db, frame))->GetWaxLines();  // laid for the number between
             return CmdUtils::Undo(db) ? kSuccess : kFailure;
         }},
    };
    for (const NumberChange& c : cases) {
        SCOPED_TRACE(c.what);
        Build(c.start, c.spreads);
        const UID frame = AddTextFrame(fDB, c.page, {20, 20, 420, 120});
        const UIDRef story = Story(frame);
        ASSERT_TRUE(SetStoryText(story, u"page \u0019 of the book"));
        auto model = Model(frame);
        const PMReal before = model->GetWaxLines().at(0).widthWithout;
            const std::int32_t pass = text::StoryOf(story)->Comp().pass;
        if (c.change(fDB, frame) != kSuccess || model->GetWaxLines().size() != 1) {
            ADD_FAILURE() << "the change failed, or the text takes more than a line";
            continue;
        }
        const std::u16string number = c.number;
        EXPECT_EQ(TextUtils::PageNumberText(fDB, LayoutUtils::GetPageOf(UIDRef(fDB, frame))), number);
        EXPECT_EQ(model->GetWaxLines()[0].widthWithout, 6.0 * static_cast<PMReal>(17 + number.size())) << "was " << before;
        EXPECT_EQ(AgainstACopy(story), "");
        // The quiet case: laid once, a look finds nothing more to do.
        const std::int32_t after = text::StoryOf(story)->Comp().pass;
        EXPECT_GT(after, pass);
        EXPECT_EQ(model->GetFirstDamagedIndex(), -1);
        model->Recompose();
        EXPECT_EQ(text::StoryOf(story)->Comp().pass, after);
    }
}

// A master page shows its master's prefix; a new prefix lays it again.
TEST_F(PageNumberTest, AMasterPagesNumberFollowsItsPrefix) {
    Build(1);
    const UID folio = AddMasterTextFrame(fDB, 0, 0, {36, 700, 576, 760});
    const UIDRef story = Story(folio);
    ASSERT_TRUE(SetStoryText(story, u"Page \u0019"));
    auto model = Model(folio);
    EXPECT_EQ(model->GetWaxLines().at(0).widthWithout, 6.0 * 6);  // "A"
    InterfacePtr<IMasterSpreadList> masters(LayoutUtils::GetDocument(fDB), kMasterSpreadListIID);
    InterfacePtr<IMasterSpread> master(UIDRef(fDB, masters->GetNthUID(0)), kMasterSpreadIID);
    ASSERT_TRUE(master);
    master->SetName(PMString("ABC", PMString::kDontTranslateDuringCall), master->GetBaseName());
    EXPECT_EQ(model->GetWaxLines().at(0).widthWithout, 6.0 * 8);
    EXPECT_EQ(AgainstACopy(story), "");
}

// A document built or opened has laid nothing: however it numbers its
// pages, an open story of another document does not look at its page
// numbers again for it. A change to that document's sections does make it
// look (the change count is shared), and finds its own numbers unchanged.
TEST_F(PageNumberTest, BuildingOrOpeningADocumentLeavesOtherStoriesNumbersAlone) {
    Build(1);
    const UID frame = AddTextFrame(fDB, 1, {20, 20, 420, 120});
    const UIDRef story = Story(frame);
    ASSERT_TRUE(SetStoryText(story, u"page \u0019 of the book"));
    auto model = Model(frame);
    ASSERT_EQ(model->GetWaxLines().size(), 1u);
    const text::Composition& c = text::StoryOf(story)->Comp();
    const std::uint64_t checked = c.numbersChecked;
    const std::int32_t pass = c.pass;

    // Built with its master "A" and its first section.
    IDataBase* other = DocumentBuilder().FacingPages(false).PageSize(612, 792).Spreads({1, 1}).Build();
    ASSERT_NE(other, nullptr);
    model->GetWaxLines();
    EXPECT_EQ(c.numbersChecked, checked) << "building";

    // Given a section of its own and another prefix, then saved and opened.
    Section second;
    second.startPage = PageRef(other, 1).GetUID();
    second.continueNumbering = false;
    second.startNumber = 7;
    second.prefix = PMString("B-", PMString::kDontTranslateDuringCall);
    second.includePrefix = true;
    ASSERT_EQ(LayoutCmds::NewSection(other, second), kSuccess);
    InterfacePtr<IMasterSpreadList> masters(LayoutUtils::GetDocument(other), kMasterSpreadListIID);
    InterfacePtr<IMasterSpread> master(UIDRef(other, masters->GetNthUID(0)), kMasterSpreadIID);
    ASSERT_TRUE(master);
    master->SetName(PMString("BC", PMString::kDontTranslateDuringCall), master->GetBaseName());
    model->GetWaxLines();
    const std::uint64_t looked = c.numbersChecked;
    EXPECT_NE(looked, checked) << "a section added";
    const UIDRef copy = ReopenedCopy(other, Path("numbered-other.qdoc"));
    ASSERT_FALSE(copy.IsNull());
    EXPECT_EQ(TextUtils::PageNumberText(copy.GetDataBase(), PageRef(copy.GetDataBase(), 1).GetUID()), u"B-7");
    model->GetWaxLines();
    EXPECT_EQ(c.numbersChecked, looked) << "opening";

    // Its own line was never laid again.
    EXPECT_EQ(c.pass, pass);
    EXPECT_EQ(model->GetWaxLines().at(0).widthWithout, 6.0 * 18);
    EXPECT_EQ(DocUtils::CloseDocument(copy), kSuccess);
    EXPECT_EQ(DocUtils::CloseDocument(UIDRef(other, other->GetRootUID())), kSuccess);
}

// A renumbering lays again only the columns whose number changed, from
// their first line that holds one; the other lines stay as they were laid.
TEST_F(PageNumberTest, ARenumberingLaysOnlyTheLinesOfPagesWhoseNumberChanged) {
    Build(1);
    std::vector<UID> frames;
    for (int page = 0; page < 3; ++page) frames.push_back(AddTextFrame(fDB, page, {20, 20, 220, 92}));  // 5 lines each
    for (std::size_t k = 1; k < frames.size(); ++k)
        ASSERT_EQ(TextCmds::LinkFrames(UIDRef(fDB, frames[k - 1]), UIDRef(fDB, frames[k])), kSuccess);
    const UIDRef story = Story(frames[0]);
    std::u16string text;
    for (int k = 0; k < 15; ++k) text += k % 5 == 3 ? u"page \u0019 here\r" : u"plain line\r";
    text.pop_back();
    ASSERT_TRUE(SetStoryText(story, text));
    auto model = Model(frames[0]);
    ASSERT_EQ(model->GetWaxLines().size(), 15u);
    ASSERT_FALSE(model->IsOverset());
    // The third page alone changes number: 3 becomes 30.
    Section third;
    third.startPage = Page(2).GetUID();
    third.continueNumbering = false;
    third.startNumber = 30;
    ASSERT_EQ(LayoutCmds::NewSection(fDB, third), kSuccess);
    const text::Composition& c = text::StoryOf(story)->Comp();
    // A look at the first frame notes the change: the lines from the one
    // before the page number are to be laid again, no earlier one.
    InterfacePtr<ITextFrameColumn>(UIDRef(fDB, text::ColumnsOf(fDB, TextUtils::GetMultiColumnOf(UIDRef(fDB, frames[0])))[0]))->GetTextSpan();
    EXPECT_EQ(c.lines.size(), 12u);
    EXPECT_EQ(model->GetWaxLines()[13].widthWithout, 6.0 * 12);
    EXPECT_EQ(model->GetWaxLines()[8].widthWithout, 6.0 * 11);
    EXPECT_EQ(AgainstACopy(story), "");
    // Then typing before every page number.
    ASSERT_EQ(TextCmds::InsertText(story, 0, u"x"), kSuccess);
    EXPECT_EQ(model->GetWaxLines()[13].widthWithout, 6.0 * 12);
    EXPECT_EQ(AgainstACopy(story), "");
    // Then two columns at once, the second and the third: 2 becomes 500
    // and 30 becomes 501, neither taken over as it was laid.
    Section second;
    second.startPage = Page(1).GetUID();
    second.continueNumbering = false;
    second.startNumber = 500;
    ASSERT_EQ(LayoutCmds::NewSection(fDB, second), kSuccess);
    Section third2 = SectionAt(2);
    third2.continueNumbering = true;
    ASSERT_EQ(LayoutCmds::ModifySection(fDB, 2, third2), kSuccess);
    InterfacePtr<ITextFrameColumn>(UIDRef(fDB, text::ColumnsOf(fDB, TextUtils::GetMultiColumnOf(UIDRef(fDB, frames[0])))[0]))->GetTextSpan();
    EXPECT_EQ(c.lines.size(), 7u);
    EXPECT_EQ(model->GetWaxLines()[3].widthWithout, 6.0 * 11);   // "page 1 here"
    EXPECT_EQ(model->GetWaxLines()[8].widthWithout, 6.0 * 13);   // "page 500 here"
    EXPECT_EQ(model->GetWaxLines()[13].widthWithout, 6.0 * 13);  // "page 501 here"
    EXPECT_EQ(AgainstACopy(story), "");
}

// A line that did not fit where its number was narrow may fit when the
// number grows, breaking before its larger type: renumbered, it is tried
// there again, the line that went on to the next frame in its place too,
// though that line holds no number of its own.
TEST_F(PageNumberTest, ALineThatDidNotFitForItsNumberIsTriedAgainWhenTheNumberChanges) {
    Build(1, {1, 1});
    const UID first = AddTextFrame(fDB, 0, {20, 20, 120, 50});   // 100 wide, room for a small line under the first
    const UID second = AddTextFrame(fDB, 1, {20, 20, 40, 200});  // 20 wide: "ab ", then "cd ", then the number
    ASSERT_EQ(TextCmds::LinkFrames(UIDRef(fDB, first), UIDRef(fDB, second)), kSuccess);
    const UIDRef story = Story(first);
    ASSERT_TRUE(SetStoryText(story, u"x\rab cd \u0019 WWWW"));
    ASSERT_EQ(TextCmds::SetOverrides(story, 10, 4, StyleKind::kCharacter, {{kTextAttrPointSize, AttrValue::Number(24)}}),
              kSuccess);
    auto model = Model(first);
    // "ab cd 1 WWWW" fits the first frame's width: with its large type it is too tall for the room left.
    // In the second frame the number stands on the third line: the first one there never looked at it.
    ASSERT_GE(model->GetWaxLines().size(), 3u);
    ASSERT_EQ(model->GetWaxLines()[1].frameIndex, 1);
    EXPECT_EQ(AgainstACopy(story), "");

    Section section = SectionAt(0);
    section.continueNumbering = false;
    section.startNumber = 1000;
    ASSERT_EQ(LayoutCmds::ModifySection(fDB, 0, section), kSuccess);
    // "ab cd 1000 " breaks before the large type and fits under the first line.
    ASSERT_GE(model->GetWaxLines().size(), 2u);
    EXPECT_EQ(model->GetWaxLines()[1].frameIndex, 0);
    EXPECT_EQ(model->GetWaxLines()[1].span, 8);  // "ab cd ", the number, the space
    EXPECT_EQ(AgainstACopy(story), "");
    const std::int32_t pass = text::StoryOf(story)->Comp().pass;
    EXPECT_EQ(model->GetFirstDamagedIndex(), -1);
    model->Recompose();
    EXPECT_EQ(text::StoryOf(story)->Comp().pass, pass);

    // And back: the number narrow again, the line goes on to the next frame.
    section.startNumber = 1;
    ASSERT_EQ(LayoutCmds::ModifySection(fDB, 0, section), kSuccess);
    EXPECT_EQ(model->GetWaxLines()[1].frameIndex, 1);
    EXPECT_EQ(AgainstACopy(story), "");
}

}  // namespace
}  // namespace hosttest
