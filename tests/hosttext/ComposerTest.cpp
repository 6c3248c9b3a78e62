// The fixed-metric composer: line breaks, metrics, columns, threads,
// overset text and inline items, worked out by hand.
#include "TextFixture.h"
#include "host/text/TaggedText.h"

namespace hosttest {
namespace {

class ComposerTest : public TextTest {};

std::u16string dropLastCR(std::u16string s) {
    s.pop_back();
    return s;
}

TEST_F(ComposerTest, TwoColumnsSetFourWordsALineThenOverset) {
    DefaultSize(10);
    const UID frame = Frame({10, 10, 210, 110}, 2, 10);  // columns 95 wide, 100 high
    const UIDRef story = Story(frame);
    ASSERT_TRUE(SetStoryText(story, Words(40) + Words(8, u'b') + dropLastCR(Words(20, u'c'))));
    auto model = Model(frame);
    ASSERT_EQ(model->TotalLength(), 340);
    const auto& lines = model->GetWaxLines();
    ASSERT_EQ(lines.size(), 16u);  // 10 + 2 + 4 of 5
    for (std::size_t k = 0; k < lines.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(lines[k].frameIndex, k < 8 ? 0 : 1);
        EXPECT_DOUBLE_EQ(lines[k].top, 12.0 * static_cast<double>(k % 8));
        EXPECT_DOUBLE_EQ(lines[k].height, 12);
        EXPECT_DOUBLE_EQ(lines[k].baseline, lines[k].top + 9.6);
        EXPECT_DOUBLE_EQ(lines[k].leading, 12);
    }
    // The first paragraph: 100 with the hanging space, 95 without; its last line 95.
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(lines[static_cast<std::size_t>(k)].textStart, 20 * k);
        EXPECT_DOUBLE_EQ(lines[static_cast<std::size_t>(k)].widthWithTrailing, k < 9 ? 100 : 95);
        EXPECT_DOUBLE_EQ(lines[static_cast<std::size_t>(k)].widthWithout, 95);
    }
    EXPECT_TRUE(lines[9].endsParagraph);
    EXPECT_EQ(lines[10].textStart, 200);  // the second paragraph in column 2
    EXPECT_EQ(lines[12].textStart, 240);  // the third
    EXPECT_EQ(model->GetComposedEnd(), 320);
    EXPECT_TRUE(model->IsOverset());
    EXPECT_EQ(model->FindWaxLine(330), -1);

    InterfacePtr<IMultiColumnTextFrame> mc(UIDRef(fDB, TextUtils::GetMultiColumnOf(UIDRef(fDB, frame))), kMultiColumnTextFrameIID);
    ASSERT_TRUE(mc);
    auto cols = mc->GetColumns();
    ASSERT_EQ(cols.size(), 2u);
    InterfacePtr<ITextFrameColumn> c1(UIDRef(fDB, cols[0]), kTextFrameColumnIID), c2(UIDRef(fDB, cols[1]), kTextFrameColumnIID);
    EXPECT_EQ(c1->GetTextStart(), 0);
    EXPECT_EQ(c1->GetTextSpan(), 160);
    EXPECT_EQ(c2->GetTextStart(), 160);
    EXPECT_EQ(c2->GetTextSpan(), 160);
    EXPECT_EQ(mc->GetTextSpan(), 320);
    EXPECT_TRUE(mc->IsLastFrame());
    EXPECT_EQ(c2->GetColumnRect().left - c1->GetColumnRect().right, 10);

    // A second frame takes the overset line to its top; unlinking oversets it again.
    const UID second = Frame({10, 200, 210, 300});
    ASSERT_EQ(TextCmds::LinkFrames(UIDRef(fDB, frame), UIDRef(fDB, second)), kSuccess);
    EXPECT_EQ(Story(second), story);
    const auto& linked = model->GetWaxLines();
    ASSERT_EQ(linked.size(), 17u);
    EXPECT_EQ(linked[16].frameIndex, 2);
    EXPECT_EQ(linked[16].textStart, 320);
    EXPECT_DOUBLE_EQ(linked[16].top, 0);
    EXPECT_DOUBLE_EQ(linked[16].baseline, 9.6);
    EXPECT_FALSE(model->IsOverset());
    EXPECT_EQ(mc->GetNextFrame(), TextUtils::GetMultiColumnOf(UIDRef(fDB, second)));
    ASSERT_EQ(TextCmds::UnlinkFrames(UIDRef(fDB, frame)), kSuccess);
    EXPECT_EQ(model->GetComposedEnd(), 320);
    EXPECT_NE(Story(second), story);
    EXPECT_EQ(Model(second)->TotalLength(), 1);
}

// One rule each, in a column 100 wide, 10 pt text unless a case says otherwise.
struct LineCase {
    const char* name;
    std::u16string text;
    std::vector<std::int32_t> spans;
    PMReal firstWidth;  // the first line without trailing spaces
};

TEST_F(ComposerTest, LineRules) {
    DefaultSize(10);
    const LineCase cases[] = {
        {"tab to the default stop", u"abcd\tx", {7}, 41},
        {"line feed ends the line, not the paragraph", u"ab\ncd", {3, 3}, 10},
        {"an overlong word breaks anywhere", U(std::string(25, 'x')), {20, 6}, 100},
        {"markers and table marks take no room", u"a\uFEFFb\u0016c\u0017\u0018", {8}, 15},
        {"trailing spaces hang", u"abcd abcd abcd abcd      abcd", {25, 5}, 95},
        {"a surrogate pair is one character", u"a\U0001F600b", {5}, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const UID frame = Frame({10, 10, 110, 400});
        ASSERT_TRUE(SetStoryText(Story(frame), c.text));
        const auto& lines = Model(frame)->GetWaxLines();
        ASSERT_EQ(lines.size(), c.spans.size());
        for (std::size_t k = 0; k < lines.size(); ++k) EXPECT_EQ(lines[k].span, c.spans[k]);
        EXPECT_DOUBLE_EQ(lines[0].widthWithout, c.firstWidth);
        ASSERT_EQ(LayoutCmds::DeleteItems(UIDList(fDB, {frame})), kSuccess);
    }
}

TEST_F(ComposerTest, AnAutomaticPageNumberTakesTheRoomOfTheNumberOfItsFramesPage) {
    // Pages numbered 1, then 98 and 99 from the second page's section on.
    IDataBase* db = DocumentBuilder().FacingPages(false).Spreads({1, 1, 1}).Section(1, "", NumberingStyle::kArabic, 98).Build();
    ASSERT_NE(db, nullptr);
    struct Case {
        const char* where;
        UID frame;
        PMReal width;  // "p", the number, "." at 6 points each
    } cases[] = {
        {"page 1", AddTextFrame(db, 0, {10, 10, 110, 40}), 18},
        {"page 99", AddTextFrame(db, 2, {10, 10, 110, 40}), 24},
        {"the master shows its prefix", AddMasterTextFrame(db, 0, 0, {10, 10, 110, 40}), 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ASSERT_TRUE(c.frame.IsValid());
        ASSERT_TRUE(SetStoryText(StoryOf(db, c.frame), u"p\u0019."));
        InterfacePtr<ITextModel> model(StoryOf(db, c.frame), kTextModelIID);
        ASSERT_EQ(model->GetWaxLines().size(), 1u);
        EXPECT_DOUBLE_EQ(model->GetWaxLines()[0].widthWithout, c.width);
    }
    EXPECT_EQ(TextUtils::PageNumberText(db, PageRef(db, 1).GetUID()), u"98");
    // Tagged text writes it as a character code.
    UIDRef imported;
    ASSERT_EQ(TaggedText::Import(db, u"<ASCII-MAC>\r\nPage <0x19>", &imported), kSuccess);
    InterfacePtr<ITextModel> text(imported, kTextModelIID);
    EXPECT_EQ(text->GetText(0, text->TotalLength()), u"Page \u0019\r");
    DocUtils::CloseDocument(LayoutUtils::GetDocument(db));
}

TEST_F(ComposerTest, ParagraphAttributes) {
    DefaultSize(10);
    const UID frame = Frame({10, 10, 110, 70});  // 100 x 60
    const UIDRef story = Story(frame);
    ASSERT_TRUE(SetStoryText(story, u"ab\tc\rcd\ref\rgh"));
    auto model = Model(frame);
    // Paragraph 1: a tab stop at 50, indent 10, first line 5 more.
    ASSERT_EQ(TextCmds::SetOverrides(story, 0, 1, StyleKind::kParagraph,
                                     {{kTextAttrTabStops, AttrValue::List({50})},
                                      {kTextAttrLeftIndent, AttrValue::Number(10)},
                                      {kTextAttrFirstLineIndent, AttrValue::Number(5)}}),
              kSuccess);
    // Paragraph 2 centred with 6 points before it; paragraph 3 right aligned, 20 pt.
    ASSERT_EQ(TextCmds::SetOverrides(story, 5, 1, StyleKind::kParagraph,
                                     {{kTextAttrAlignment, AttrValue::Number(kAlignCenter)}, {kTextAttrSpaceBefore, AttrValue::Number(6)}}),
              kSuccess);
    ASSERT_EQ(TextCmds::SetOverrides(story, 8, 1, StyleKind::kParagraph, {{kTextAttrAlignment, AttrValue::Number(kAlignRight)}}),
              kSuccess);
    ASSERT_EQ(TextCmds::SetOverrides(story, 8, 1, StyleKind::kCharacter, {{kTextAttrPointSize, AttrValue::Number(20)}}), kSuccess);
    const auto& lines = model->GetWaxLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_DOUBLE_EQ(lines[0].x, 15);
    EXPECT_DOUBLE_EQ(lines[0].widthWithout, 10 + (50 - 25) + 5);  // "ab", the tab to 50 (from 15 + 10), "c"
    EXPECT_DOUBLE_EQ(lines[1].x, (100 - 10) / 2.0);
    EXPECT_DOUBLE_EQ(lines[1].top, 12 + 6);
    EXPECT_DOUBLE_EQ(lines[2].leading, 24);  // the line's largest: "e" at 20 pt
    EXPECT_DOUBLE_EQ(lines[2].x, 100 - 15);
    // The fourth paragraph (54 to 66) misses the 60 points of the column: overset.
    EXPECT_EQ(model->GetComposedEnd(), 11);

    // Start in the next column: with no next column the paragraph is overset.
    ASSERT_EQ(TextCmds::SetOverrides(story, 5, 1, StyleKind::kParagraph, {{kTextAttrStart, AttrValue::Number(kStartNextColumn)}}),
              kSuccess);
    EXPECT_EQ(model->GetComposedEnd(), 5);
    ASSERT_EQ(TextCmds::SetTextColumns(UIDRef(fDB, frame), {2, 0, 0, {}, false}), kSuccess);
    const int line = model->FindWaxLine(5);
    ASSERT_GE(line, 0);
    EXPECT_EQ(model->GetWaxLines()[static_cast<std::size_t>(line)].frameIndex, 1);
    EXPECT_DOUBLE_EQ(model->GetWaxLines()[static_cast<std::size_t>(line)].top, 0);
}

TEST_F(ComposerTest, InlineFrameSitsOnTheBaseline) {
    DefaultSize(10);
    const UID frame = Frame({10, 10, 110, 110});
    const UIDRef story = Story(frame);
    ASSERT_TRUE(SetStoryText(story, u"abcd"));
    const UID item = AddInlineFrame(story, 2, 30, 20);
    ASSERT_TRUE(item.IsValid());
    auto model = Model(frame);
    ASSERT_EQ(model->GetChar(2), kTextChar_ObjectReplacementCharacter);
    const auto& lines = model->GetWaxLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0].height, 22.4);
    EXPECT_DOUBLE_EQ(lines[0].baseline, 20);
    EXPECT_DOUBLE_EQ(lines[0].widthWithout, 20 + 30);
    // Its bounds: from the anchor's x, bottom on the baseline.
    auto facade = Utils<IGeometryFacade>();
    ASSERT_TRUE(facade);
    const PMRect column = Geometry::GetBoundsInPasteboard(UIDRef(fDB, frame));
    const PMRect r = facade->GetItemBounds(UIDRef(fDB, item), 0);
    EXPECT_DOUBLE_EQ(r.left, column.left + 10);
    EXPECT_DOUBLE_EQ(r.bottom, column.top + 20);
    EXPECT_DOUBLE_EQ(r.Width(), 30);
    EXPECT_TRUE(Utils<IPageItemTypeUtils>()->IsInline(UIDRef(fDB, item)));
    InterfacePtr<IHierarchy> h(UIDRef(fDB, item), kHierarchyIID);
    InterfacePtr<IOwnedItem> owned(UIDRef(fDB, h->GetParentUID()), kOwnedItemIID);
    ASSERT_TRUE(owned);
    EXPECT_EQ(owned->GetTextIndex(), 2);
    EXPECT_TRUE(owned->GetOwnerRef().IsNull());
    EXPECT_EQ(model->GetOwnedItems(0, 4), std::vector<UID>{h->GetParentUID()});

    // Pushed into overset text its bounds are 0.
    ASSERT_EQ(TextCmds::InsertText(story, 0, Words(100)), kSuccess);
    EXPECT_EQ(model->FindWaxLine(owned->GetTextIndex()), -1);
    EXPECT_EQ(facade->GetItemBounds(UIDRef(fDB, item), 0), PMRect());
    // Deleting the anchor deletes the item.
    ASSERT_EQ(TextCmds::DeleteText(story, owned->GetTextIndex(), 1), kSuccess);
    EXPECT_FALSE(fDB->Exists(item));
}

TEST_F(ComposerTest, RecomposesFromTheDamage) {
    DefaultSize(10);
    const UID frame = Frame({10, 10, 110, 700});
    const UIDRef story = Story(frame);
    ASSERT_TRUE(SetStoryText(story, Words(40) + dropLastCR(Words(40))));
    auto model = Model(frame);
    EXPECT_EQ(model->GetFirstDamagedIndex(), 0);  // nothing composed yet
    ASSERT_EQ(model->GetWaxLines().size(), 20u);
    EXPECT_EQ(model->GetFirstDamagedIndex(), -1);
    ASSERT_EQ(TextCmds::InsertText(story, 250, u"xx "), kSuccess);
    EXPECT_EQ(model->GetFirstDamagedIndex(), 250);
    const auto& lines = model->GetWaxLines();
    EXPECT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[12].textStart, 240);
    EXPECT_EQ(lines[12].span, 18);  // "abcd xx abcd abcd " now: "abcd" moved on
    // Resizing the frame damages from its start.
    ASSERT_EQ(LayoutCmds::SetBoundingBox(UIDList(fDB, {frame}), {PMRect{-100, -345, 100, 345}, CoordinateSpace::kInner}),
              kSuccess);
    EXPECT_DOUBLE_EQ(model->GetWaxLines()[0].widthWithTrailing, 200);
}

// A look that finds nothing to compose is not repeated until something
// changes: each way a frame can change must still reach the lines.
TEST_F(ComposerTest, LinesFollowTheFrameHoweverItChanges) {
    DefaultSize(10);
    const UID frame = Frame({10, 10, 110, 700});
    const UIDRef story = Story(frame);
    ASSERT_TRUE(SetStoryText(story, dropLastCR(Words(40))));
    auto model = Model(frame);
    const auto firstWidth = [&model] { return model->GetWaxLines().at(0).widthWithTrailing; };
    ASSERT_DOUBLE_EQ(firstWidth(), 100);
    ASSERT_DOUBLE_EQ(firstWidth(), 100);
    const auto widthOf = [](PMReal w) { return BoundingBoxSpec{PMRect{-w / 2, -345, w / 2, 345}, CoordinateSpace::kInner}; };
    ASSERT_EQ(LayoutCmds::SetBoundingBox(UIDList(fDB, {frame}), widthOf(200)), kSuccess);
    EXPECT_DOUBLE_EQ(firstWidth(), 200);
    ASSERT_TRUE(CmdUtils::Undo(fDB));
    EXPECT_DOUBLE_EQ(firstWidth(), 100);
    ASSERT_TRUE(CmdUtils::Redo(fDB));
    EXPECT_DOUBLE_EQ(firstWidth(), 200);
    // Looked at inside a sequence, then the sequence aborted.
    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    ASSERT_EQ(LayoutCmds::SetBoundingBox(UIDList(fDB, {frame}), widthOf(100)), kSuccess);
    EXPECT_DOUBLE_EQ(firstWidth(), 100);
    CmdUtils::AbortCommandSequence(seq);
    EXPECT_DOUBLE_EQ(firstWidth(), 200);
}

TEST_F(ComposerTest, HitTestFindsTheNearestCharacter) {
    DefaultSize(10);
    const UID frame = Frame({10, 10, 110, 110});
    ASSERT_TRUE(SetStoryText(Story(frame), dropLastCR(Words(8))));
    InterfacePtr<IMultiColumnTextFrame> mc(UIDRef(fDB, TextUtils::GetMultiColumnOf(UIDRef(fDB, frame))), kMultiColumnTextFrameIID);
    const PMRect b = Geometry::GetBoundsInPasteboard(UIDRef(fDB, frame));
    EXPECT_EQ(mc->HitTest({b.left + 1, b.top + 5}), 0);
    EXPECT_EQ(mc->HitTest({b.left + 13, b.top + 5}), 3);      // past the middle of the third letter
    EXPECT_EQ(mc->HitTest({b.left + 6, b.top + 15}), 21);     // second line
    EXPECT_EQ(mc->HitTest({b.right + 50, b.top + 15}), 39);  // after the line's last character, before its break
    EXPECT_EQ(mc->HitTest({b.left, b.bottom + 100}), 20);    // below the text: the last line, its start
}

}  // namespace
}  // namespace hosttest
