// Stories: attributes of inserted and joined text, styles by name, runs,
// paste across stories and breaks.
#include "TextFixture.h"

#include <functional>

namespace hosttest {
namespace {

// Edits one story at a time through the text commands and reads the outcome back through the
// model, checking attributes, paragraphs, styles, pasted content, breaks, iteration and locks.
// SetUp gives the tests a frame, its story and the story's model, and they keep that one model
// across their edits, so it must show the text as it stands now. Positions are counted in 16-bit
// units from 0, and the story's last return is counted too. Where a command is meant to be
// refused, the test sets the global error code back to success before it goes on.
class StoryTest : public TextTest {
protected:
    // The base sets up first. The story and the model are both looked up from the frame, so the
    // frame has to be made before either.
    void SetUp() override {
        TextTest::SetUp();
        fFrame = Frame({10, 10, 300, 300});
        fStory = Story(fFrame);
        fModel = Model(fFrame);
    }
    // Checked with EXPECT because an ASSERT returns without a value and cannot stand in a function
    // that returns one. After a failure the caller gets whatever UID the command left.
    UID Style(StyleKind kind, const char* name, AttrMap attrs = {}) {
        UID uid;
        EXPECT_EQ(TextCmds::CreateStyle(fDB, kind, PMString(name, PMString::kDontTranslateDuringCall), attrs, &uid), kSuccess);
        return uid;
    }
    // The size in force at a character, after paragraph style, character style and overrides are
    // laid over one another, and not just an override set there.
    PMReal Size(std::int32_t i) { return fModel->GetAttribute(i, kTextAttrPointSize).number; }

    UID fFrame;
    UIDRef fStory;
    InterfacePtr<ITextModel> fModel;
};

TEST_F(StoryTest, ANewStoryIsItsCarriageReturn) {
    // An empty story has length 1, so a text of n units gives a length of n + 1: "one\rtwo"
    // measures 8.
    EXPECT_EQ(fModel->TotalLength(), 1);
    EXPECT_EQ(fModel->GetChar(0), kTextChar_CR);
    auto table = TextUtils::QueryStyleTable(fDB);
    EXPECT_EQ(fModel->GetParaStyleUID(0), table->GetDefaultParaStyleUID());
    InterfacePtr<IStyleInfo> info(UIDRef(fDB, table->GetDefaultParaStyleUID()), kStyleInfoIID);
    EXPECT_EQ(info->GetName(), PMString(kDefaultParaStyleName));
    EXPECT_EQ(Size(0), 12);
    EXPECT_EQ(fModel->GetAttribute(0, kTextAttrLeading).number, -1);  // automatic
    for (const char* name : {"None", "Paper", "Black"})
        EXPECT_TRUE(TextUtils::FindSwatch(fDB, PMString(name, PMString::kDontTranslateDuringCall)).IsValid()) << name;
}

TEST_F(StoryTest, InsertedTextTakesItsNeighboursAttributes) {
    ASSERT_TRUE(SetStoryText(fStory, u"abc\rdef"));
    ASSERT_EQ(TextCmds::SetOverrides(fStory, 1, 1, StyleKind::kCharacter, {{kTextAttrPointSize, AttrValue::Number(20)}}), kSuccess);
    // Position 2 lies between "b" at 20 pt and "c" at 12 pt. The new text takes the character
    // before it, so "X" and "Y" are 20 and "c", now at 4, stays 12.
    ASSERT_EQ(TextCmds::InsertText(fStory, 2, u"XY"), kSuccess);  // after "b": its size
    EXPECT_EQ(Size(2), 20);
    EXPECT_EQ(Size(3), 20);
    EXPECT_EQ(Size(4), 12);
    // At a paragraph start the text joins what follows.
    ASSERT_EQ(TextCmds::SetOverrides(fStory, 6, 1, StyleKind::kCharacter, {{kTextAttrPointSize, AttrValue::Number(8)}}), kSuccess);
    // The return at 5 is 12 pt and "d" at 6 is 8 pt. Getting 8 shows that the "Z" did not take the
    // character before it, as text inside a paragraph does.
    ASSERT_EQ(TextCmds::InsertText(fStory, 6, u"Z"), kSuccess);
    EXPECT_EQ(Size(6), 8);
    // Neighbours with equal attributes share one run, across a return too. The ten units here are
    // sized 12, 20 20 20, 12 12, 8 8, 12 12 12 less the overlap at the ends, so the second run
    // starts at 1 and holds 3.
    const auto runs = fModel->GetCharRuns(0, fModel->TotalLength());
    ASSERT_EQ(runs.size(), 5u);  // a, bXY, c and its return, Zd, ef and the final return
    EXPECT_EQ(runs[1].start, 1);
    EXPECT_EQ(runs[1].length, 3);
}

TEST_F(StoryTest, JoinedParagraphsKeepTheFirstOnesAttributes) {
    ASSERT_TRUE(SetStoryText(fStory, u"one\rtwo\rthree"));
    const UID head = Style(StyleKind::kParagraph, "Head", {{kTextAttrPointSize, AttrValue::Number(18)}});
    const UID body = Style(StyleKind::kParagraph, "Body", {{kTextAttrPointSize, AttrValue::Number(9)}});
    // One character is enough to name a paragraph: the style covers all of "one" and its return.
    ASSERT_EQ(TextCmds::ApplyStyle(fStory, 0, 1, StyleKind::kParagraph, head), kSuccess);
    // The range [4, 10) takes in "two" with its return and just the first two letters of "three",
    // yet the whole third paragraph gets the style.
    ASSERT_EQ(TextCmds::ApplyStyle(fStory, 4, 6, StyleKind::kParagraph, body), kSuccess);  // two paragraphs
    EXPECT_EQ(fModel->GetParaStyleUID(2), head);
    EXPECT_EQ(fModel->GetParaStyleUID(9), body);
    // The end handed back is that of the run with the same style, not of the paragraph: both
    // styled paragraphs together reach 14, the story's length.
    std::int32_t end = 0;
    EXPECT_EQ(fModel->GetParaStyleUID(5, &end), body);
    EXPECT_EQ(end, 14);
    // Deleting the first return joins "one" and "two" in the first paragraph's style.
    ASSERT_EQ(TextCmds::DeleteText(fStory, 3, 1), kSuccess);
    EXPECT_EQ(fModel->GetParaStyleUID(4), head);
    EXPECT_EQ(Size(5), 18);
    EXPECT_EQ(fModel->GetParaStyleUID(8), body);
    std::int32_t length = 0;
    // "onetwo" and its return make 7 units. The return that is left had the second paragraph's
    // style, so the joined paragraph's style does not come from it.
    EXPECT_EQ(fModel->GetParagraphStart(5, &length), 0);
    EXPECT_EQ(length, 7);
    const auto paras = fModel->GetParaRuns(0, fModel->TotalLength());
    ASSERT_EQ(paras.size(), 2u);
    EXPECT_EQ(paras[0].length, 7);
    // Character style over paragraph style, overrides over both.
    const UID em = Style(StyleKind::kCharacter, "Em", {{kTextAttrPointSize, AttrValue::Number(11)}});
    ASSERT_EQ(TextCmds::ApplyStyle(fStory, 0, 2, StyleKind::kCharacter, em), kSuccess);
    EXPECT_EQ(Size(0), 11);
    ASSERT_EQ(TextCmds::SetOverrides(fStory, 0, 1, StyleKind::kCharacter, {{kTextAttrPointSize, AttrValue::Number(30)}}), kSuccess);
    EXPECT_EQ(Size(0), 30);
    EXPECT_EQ(Size(1), 11);
    // The last argument makes the style clear the overrides in its range. Without it the 30 pt
    // override would still win over the style's 11.
    ASSERT_EQ(TextCmds::ApplyStyle(fStory, 0, 1, StyleKind::kCharacter, em, true), kSuccess);
    EXPECT_EQ(Size(0), 11);
    // A style edit reaches every story that uses it.
    ASSERT_EQ(TextCmds::EditStyle(UIDRef(fDB, head), {{kTextAttrPointSize, AttrValue::Number(40)}}), kSuccess);
    EXPECT_EQ(Size(4), 40);
    // Leading is automatic, 1.2 times the largest size on the line: the first two characters are
    // 11 pt, the rest 40, and 40 × 1.2 = 48.
    EXPECT_DOUBLE_EQ(fModel->GetWaxLines()[0].leading, 48);
}

// The last return carries the last paragraph's attributes: a paragraph
// style or paragraph attributes may name it, as the paragraph after a tag
// that ends the story is named; no other edit reaches it.
TEST_F(StoryTest, AParagraphRangeMayReachTheLastReturnAndNoOtherEditMay) {
    ASSERT_TRUE(SetStoryText(fStory, u"one\rtwo"));
    const UID price = Style(StyleKind::kParagraph, "Price", {{kTextAttrPointSize, AttrValue::Number(9)}});
    const UID em = Style(StyleKind::kCharacter, "Em");
    ASSERT_EQ(fModel->TotalLength(), 8);
    // The last return is at 7 and belongs to "two", so naming it alone styles that paragraph from
    // its start at 4.
    ASSERT_EQ(TextCmds::ApplyStyle(fStory, 7, 1, StyleKind::kParagraph, price), kSuccess);
    EXPECT_EQ(fModel->GetParaStyleUID(4), price);
    EXPECT_EQ(fModel->GetParaStyleUID(7), price);
    EXPECT_NE(fModel->GetParaStyleUID(0), price);
    // The range [2, 8) begins inside the first paragraph and ends with the story. Both paragraphs
    // are covered whole, and the override beats the 9 pt of the style just applied.
    ASSERT_EQ(TextCmds::SetOverrides(fStory, 2, 6, StyleKind::kParagraph, {{kTextAttrPointSize, AttrValue::Number(20)}}),
              kSuccess);
    EXPECT_EQ(Size(0), 20);
    EXPECT_EQ(Size(5), 20);
    struct Refused {
        const char* what;
        std::function<ErrorCode()> edit;
    };
    // The story's length is 8, so position 8 is just past the last return. Held as functions, the
    // edits run one by one in the loop, each under its own trace.
    const Refused refused[] = {
        {"a paragraph range beyond the story", [&] { return TextCmds::ApplyStyle(fStory, 8, 1, StyleKind::kParagraph, price); }},
        {"an empty paragraph range after the last return",
         [&] { return TextCmds::ApplyStyle(fStory, 8, 0, StyleKind::kParagraph, price); }},
        {"a character style on the last return", [&] { return TextCmds::ApplyStyle(fStory, 7, 1, StyleKind::kCharacter, em); }},
        {"deleting the last return", [&] { return TextCmds::DeleteText(fStory, 7, 1); }},
        {"typing after the last return", [&] { return TextCmds::InsertText(fStory, 8, u"x"); }},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(r.edit(), kInvalidArgument);
        // Cleared so that a refusal expected here does not carry over into the next case.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    }
    EXPECT_EQ(fModel->TotalLength(), 8);
}

TEST_F(StoryTest, StylesByNameWithGroups) {
    // U+E00B stands between the group and the style's own name in a stored name.
    const PMString grouped(WideString(std::u16string(u"Catalogue\uE00BPrice")));
    const UID price = Style(StyleKind::kCharacter, "x");
    // Empty attribute lists leave the definition as it was and the last argument renames the
    // style. It is then found under the new name, within its own kind, and no longer under "x".
    ASSERT_EQ(TextCmds::EditStyle(UIDRef(fDB, price), {}, {}, grouped), kSuccess);
    EXPECT_EQ(TextUtils::FindStyle(fDB, StyleKind::kCharacter, grouped), price);
    EXPECT_FALSE(TextUtils::FindStyle(fDB, StyleKind::kParagraph, grouped).IsValid());
    EXPECT_FALSE(TextUtils::FindStyle(fDB, StyleKind::kCharacter, PMString("x", PMString::kDontTranslateDuringCall)).IsValid());
    // The text target and the style suite name the paragraph style at a place.
    InterfacePtr<ITextTarget> target(static_cast<ITextTarget*>(CreateObject(kTextTargetBoss, kTextTargetIID)));
    ASSERT_TRUE(target);
    target->SetTextFocus(fStory, 0, 0);
    // Asked of the target itself, so the suite answers for the focus just set on it. An empty
    // range is enough to name a paragraph.
    InterfacePtr<IParaStyleSuite> suite(target, kParaStyleSuiteIID);
    EXPECT_EQ(suite->GetParaStyleUID(), TextUtils::QueryStyleTable(fDB)->GetDefaultParaStyleUID());
}

TEST_F(StoryTest, PasteCarriesAttributesElementsAndInlineItems) {
    ASSERT_TRUE(SetStoryText(fStory, u"0123456789"));
    ASSERT_EQ(TextCmds::SetOverrides(fStory, 2, 2, StyleKind::kCharacter, {{kTextAttrPointSize, AttrValue::Number(20)}}), kSuccess);
    auto elements = Utils<IXMLElementCommands>();
    XMLReference e;
    // The element wraps "234". Its two markers take up positions of their own, which moves "2"
    // from 2 to 3 and "5" from 5 to 7.
    ASSERT_EQ(elements->CreateElement(WideString(L"TOVAREF"), fStory, 2, 5, {}, true, &e), kSuccess);  // markers 2, 6
    ASSERT_EQ(Utils<IXMLAttributeCommands>()->CreateAttribute(e, WideString(L"ID"), WideString(L"7")), kSuccess);
    const UID inlineFrame = AddInlineFrame(fStory, 4, 10, 10);
    ASSERT_TRUE(inlineFrame.IsValid());
    // [1, 9) holds the element (markers 2 and 7 now) and the inline item at 4.
    const UID other = Frame({10, 400, 300, 500});
    const UIDRef target = Story(other);
    ASSERT_TRUE(SetStoryText(target, u"AB"));
    // The eight units are "1", the marker, "2", the inline item, "3", "4", the marker and "5".
    // They land at 1 to 8, so each sits at the index it had in the source.
    ASSERT_EQ(TextCmds::PasteText(target, 1, fStory, 1, 8), kSuccess);
    auto copy = Model(other);
    EXPECT_EQ(copy->GetText(0, copy->TotalLength()), u"A1\uFEFF2\uFFFC34\uFEFF5B\r");
    EXPECT_EQ(copy->GetAttribute(3, kTextAttrPointSize).number, 20);
    EXPECT_EQ(copy->GetAttribute(1, kTextAttrPointSize).number, 12);
    // A new element with the same tag and attributes, in the target's structure.
    auto xml = Utils<IXMLUtils>();
    const XMLReference pasted = xml->GetElementAt(target, 3);
    ASSERT_TRUE(pasted.IsValid());
    // Both stories are in one document, so the copy must be an element of its own and not a second
    // reference to the first.
    EXPECT_NE(pasted, e);
    InterfacePtr<IIDXMLElement> elem(pasted.Instantiate());
    EXPECT_EQ(elem->GetTagString(), WideString(L"TOVAREF"));
    EXPECT_EQ(elem->GetAttributeValue(WideString(L"ID")), WideString(L"7"));
    std::int32_t f = 0, l = 0;
    ASSERT_TRUE(xml->GetElementIndices(pasted, &f, &l));
    EXPECT_EQ(f, 2);
    EXPECT_EQ(l, 7);
    // A copy of the inline item, anchored in the target.
    const auto owned = copy->GetOwnedItems(0, copy->TotalLength());
    ASSERT_EQ(owned.size(), 1u);
    InterfacePtr<IInlineData> data(UIDRef(fDB, owned[0]), kInlineDataIID);
    EXPECT_EQ(data->GetStoryRef(), target);
    EXPECT_EQ(data->GetTextIndex(), 4);
    // A range with one marker only leaves the marker out.
    ASSERT_EQ(TextCmds::PasteText(target, 0, fStory, 0, 4), kSuccess);
    EXPECT_EQ(copy->GetText(0, 3), u"012");
}

TEST_F(StoryTest, BreakCharacters) {
    ASSERT_TRUE(SetStoryText(fStory, u"abcdef"));
    auto cmds = InterfacePtr<ITextModelCmds>(fStory, kTextModelCmdsIID);
    ASSERT_TRUE(cmds);
    InterfacePtr<ICommand> line(cmds->InsertBreakCmd(2, BreakKind::kLine));
    ASSERT_EQ(CmdUtils::ProcessCommand(line.get()), kSuccess);
    // The line break has moved "e" to 5. A page break is a return plus a start attribute on the
    // paragraph after it, which begins at 6; the paragraph before it keeps its own start.
    ASSERT_EQ(TextCmds::InsertBreak(fStory, 5, BreakKind::kPage), kSuccess);
    EXPECT_EQ(fModel->GetText(0, fModel->TotalLength()), u"ab\ncd\ref\r");
    EXPECT_EQ(fModel->GetAttribute(6, kTextAttrStart).number, kStartNextPage);
    EXPECT_EQ(fModel->GetAttribute(0, kTextAttrStart).number, kStartAnywhere);
    EXPECT_EQ(TextCmds::InsertBreak(fStory, 0, static_cast<BreakKind>(9)), kInvalidArgument);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

TEST_F(StoryTest, TextIteratorReadsWholeCharacters) {
    ASSERT_TRUE(SetStoryText(fStory, u"a\U0001F600\uFEFFb"));
    TextIterator it(fModel.get(), 0);
    std::vector<char32_t> seen;
    std::vector<std::int32_t> at;
    // The emoji is two units, so the position goes from 1 to 3 over it. An element marker is read
    // like other characters, and the last return comes before the end.
    for (; !it.IsEnd(); ++it) {
        seen.push_back(*it);
        at.push_back(it.Position());
    }
    EXPECT_EQ(seen, (std::vector<char32_t>{u'a', 0x1F600, 0xFEFF, u'b', u'\r'}));
    EXPECT_EQ(at, (std::vector<std::int32_t>{0, 1, 3, 4, 5}));
    // A move past the end stops at the length, 6, where reading gives 0 and not a character.
    it.MoveTo(100);
    EXPECT_EQ(it.Position(), 6);
    EXPECT_EQ(*it, 0u);
    EXPECT_TRUE(TextIterator().IsNull());
}

TEST_F(StoryTest, LocksOfStoriesAndFrames) {
    InterfacePtr<IItemLockData> storyLock(fStory, kItemLockDataIID);
    InterfacePtr<IItemLockData> frameLock(UIDRef(fDB, fFrame), kItemLockDataIID);
    ASSERT_TRUE(storyLock && frameLock);
    EXPECT_FALSE(storyLock->IsLocked(IItemLockData::kInsertLock));
    ASSERT_EQ(TextCmds::SetLocks(fStory, IItemLockData::kAttributeLock), kSuccess);
    ASSERT_EQ(TextCmds::SetLocks(UIDRef(fDB, fFrame), IItemLockData::kInsertLock), kSuccess);
    EXPECT_TRUE(storyLock->IsLocked(IItemLockData::kAttributeLock));
    EXPECT_FALSE(storyLock->IsLocked(IItemLockData::kInsertLock));
    EXPECT_TRUE(frameLock->IsLocked(IItemLockData::kInsertLock));
    // Even an empty range is refused while the story's attributes are locked.
    EXPECT_EQ(TextCmds::SetOverrides(fStory, 0, 0, StyleKind::kParagraph, {{kTextAttrSpaceAfter, AttrValue::Number(3)}}), kLockedError);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // Typing still works: the story has no insert lock, and the one on its frame does not reach
    // the story's text.
    EXPECT_EQ(TextCmds::InsertText(fStory, 0, u"ok"), kSuccess);
}

}  // namespace
}  // namespace hosttest
