// The tag iterator over stand-in stories: elements marked in text, literal
// tags, table marks, edits while suspended, limits, cells and overset text.
#include "IteratorTestSupport.h"

#include "logic/indesign/text/inTOVATextIterator.h"
#include "logic/model/dtpPageItemFactory.h"

namespace indesigntest {
namespace {

using host::UID;
using host::UIDRef;
using It = dtpTOVATextIterator;

const std::u16string kTag = u"<TOVAREF O=\"1\" A=\"X\" />";
const std::int64_t kTagLength = static_cast<std::int64_t>(kTag.size());

class TextIterator : public IteratorTest {
protected:
    void SetUp() override {
        IteratorTest::SetUp();
        db = host::DocumentBuilder().Spreads({1}).Build();
        ASSERT_NE(db, nullptr);
        frame = host::AddTextFrame(db, 0, {10, 10, 500, 400});
        story = host::StoryOf(db, frame);
    }
    // A frame's story holding the text, and the frame's helper.
    inTOVAPageItemTextHelper& text(const std::u16string& content) {
        EXPECT_TRUE(host::SetStoryText(story, content));
        helper = std::make_unique<inTOVAPageItemTextHelper>(UIDRef(db, frame));
        return *helper;
    }

    UID frame;
    UIDRef story;
    std::unique_ptr<inTOVAPageItemTextHelper> helper;
};

TEST_F(TextIterator, AMarkedTOVAElementIsOneTag) {
    text(u"abxy");
    mark(story, L"TOVAREF", 2, 4, {{L"O", L"1"}, {L"A", L"X"}});
    ASSERT_EQ(storyText(story), u"ab\uFEFFxy\uFEFF\r");
    std::unique_ptr<dtpTOVATextIterator> it = createTextIterator(*helper);
    ASSERT_NE(dynamic_cast<inTOVATextIterator*>(it.get()), nullptr);
    ASSERT_EQ(it->next(), It::kHostElement);
    EXPECT_EQ(it->getMatchState(), It::kHostElement);
    EXPECT_EQ(it->getOffset(), 2);
    EXPECT_EQ(it->getPosition(), 6);  // after the end marker
    EXPECT_EQ(it->fName, L"TOVAREF");
    EXPECT_EQ(it->getAttributeRef(L"O"), L"1");
    EXPECT_EQ(it->getAttributeRef(L"A"), L"X");
    EXPECT_EQ(it->fContentStart, 1);
    EXPECT_EQ(it->fContentEnd, 3);
    EXPECT_FALSE(it->atOwnElement()) << "its content counts from its start";
    EXPECT_EQ(it->fBuffer, L"ab");
    EXPECT_TRUE(it->currentInFrame());
    EXPECT_EQ(it->next(), It::kNothing);
    EXPECT_EQ(it->fName, L"");
}

TEST_F(TextIterator, OtherElementsAreWalkedIntoAndEndMarkersAreNoTagStarts) {
    text(u"abxy");
    mark(story, L"Para", 0, 4);
    mark(story, L"TOVAREF", 3, 5, {{L"O", L"2"}});
    ASSERT_EQ(storyText(story), u"\uFEFFab\uFEFFxy\uFEFF\uFEFF\r");
    inTOVATextIterator it(helper.get());
    ASSERT_EQ(it.next(), It::kHostElement);
    EXPECT_EQ(it.getOffset(), 3);
    EXPECT_EQ(it.getPosition(), 7);
    EXPECT_EQ(it.fBuffer, L"\uFEFFab");  // the outer element's marker is text here
    EXPECT_EQ(it.getAttributeRef(L"O"), L"2");
    EXPECT_EQ(it.next(), It::kNothing);
    EXPECT_EQ(it.fBuffer, L"\uFEFF");

    // Started on the inner element's end marker, nothing is found.
    it.restart(6);
    EXPECT_EQ(it.next(), It::kNothing);
}

TEST_F(TextIterator, LiteralTagsAndTableMarks) {
    text(u"x" + kTag + u"y");
    inTOVATextIterator it(helper.get());
    ASSERT_EQ(it.next(), It::kTag);
    EXPECT_EQ(it.getMatchState(), It::kTag);
    EXPECT_EQ(it.getOffset(), 1);
    EXPECT_EQ(it.getPosition(), 1 + kTagLength);
    EXPECT_EQ(it.fBuffer, L"x");
    EXPECT_EQ(it.fName, L"TOVAREF");
    EXPECT_EQ(it.next(), It::kNothing);
    EXPECT_EQ(it.fBuffer, L"y");

    // A character beyond U+FFFF takes two story indices, in the tag and before it.
    const std::u16string wide = u"\U0001F600";
    const std::u16string wideTag = u"<TOVAREF O=\"" + wide + u"\" />";
    text(wide + wideTag + u"z");
    inTOVATextIterator pairs(helper.get());
    ASSERT_EQ(pairs.next(), It::kTag);
    EXPECT_EQ(pairs.getOffset(), 2);
    EXPECT_EQ(pairs.getPosition(), static_cast<std::int64_t>(2 + wideTag.size()));
    EXPECT_EQ(pairs.getAttributeRef(L"O"), L"\U0001F600");
    EXPECT_EQ(pairs.fBuffer, L"\U0001F600");

    // A letter, a table (its marks), two letters and a literal tag.
    text(u"abc" + kTag);
    insertTable(story, 1, 1);
    ASSERT_EQ(storyText(story).substr(0, 6), u"a\u0016\u0017\u0018bc");
    inTOVATextIterator marks(helper.get());
    ASSERT_EQ(marks.next(), It::kTag);
    EXPECT_EQ(marks.getRangeEnd(), 1);    // the first mark's place in what was read
    EXPECT_EQ(marks.getRangeStart(), 2);  // the letters after the last mark
    EXPECT_EQ(marks.getOffset(), 6);
}

TEST_F(TextIterator, ATagRewrittenWhileSuspendedKeepsItsStart) {
    text(u"x" + kTag + u"y" + kTag);
    inTOVATextIterator it(helper.get());
    ASSERT_EQ(it.next(), It::kTag);
    it.suspend();
    EXPECT_EQ(it.getPosition(), 0);  // no host iterator while suspended
    ASSERT_EQ(host::TextCmds::DeleteText(story, 1, static_cast<std::int32_t>(kTagLength)), host::kSuccess);
    ASSERT_EQ(host::TextCmds::InsertText(story, 1, u"NEW"), host::kSuccess);
    it.resume(-1);
    EXPECT_EQ(it.getPosition(), 4);  // right after the new text
    EXPECT_EQ(it.getOffset(), 1);
    ASSERT_EQ(it.next(), It::kTag);
    EXPECT_EQ(it.fBuffer, L"y");
    EXPECT_EQ(it.getOffset(), 5);

    // resume with an index starts there.
    it.suspend();
    it.resume(0);
    EXPECT_EQ(it.getPosition(), 0);
    it.resume(3);  // a host iterator exists: nothing happens
    EXPECT_EQ(it.getPosition(), 0);
}

TEST_F(TextIterator, LimitsMovesAndOversetText) {
    text(u"ab" + kTag + u"cd" + kTag);
    const std::int64_t second = 4 + kTagLength;
    // A tag whose "<TOVA" lies inside the range is read to its end.
    StoryTextHelper upToSecond(UIDRef(db, frame), story);
    upToSecond.fEnd = static_cast<std::int32_t>(second + 5);
    inTOVATextIterator open(&upToSecond);
    ASSERT_EQ(open.next(), It::kTag);
    ASSERT_EQ(open.next(), It::kTag);
    EXPECT_EQ(open.getOffset(), second);
    // A limit is not passed.
    inTOVATextIterator it(helper.get());
    it.setLimit(second + 1);
    ASSERT_EQ(it.next(), It::kTag);
    EXPECT_EQ(it.next(), It::kNothing);
    EXPECT_EQ(it.fBuffer, L"cd<");

    it.moveTo(100000);
    EXPECT_EQ(it.getPosition(), 2 * kTagLength + 4);  // the last index
    it.moveTo(0);
    it.advance(3);
    EXPECT_EQ(it.getPosition(), 3);

    // A tag in overset text is not in the frame.
    const UID small = host::AddTextFrame(db, 0, {10, 450, 60, 470});
    const UIDRef smallStory = host::StoryOf(db, small);
    ASSERT_TRUE(host::SetStoryText(smallStory, kTag + u" aaaaaaaaaaaa aaaaaaaaa aaaaaaa aaaaaaa " + kTag));
    inTOVAPageItemTextHelper smallText(UIDRef(db, small));
    inTOVATextIterator overset(&smallText);
    ASSERT_EQ(overset.next(), It::kTag);
    EXPECT_TRUE(overset.currentInFrame());
    ASSERT_EQ(overset.next(), It::kTag);
    EXPECT_FALSE(overset.currentInFrame());
}

TEST_F(TextIterator, ACellsOwnElementIsReportedOnceWhenItCarriesKeys) {
    text(u"abcdef");
    const host::XMLReference origins = mark(story, L"Cell", 0, 2, {{L"CELLORIGINS", L"0:0"}});
    const host::XMLReference keyed = mark(story, L"TOVACELL", 4, 6, {{L"CELLORIGINS", L"0:1"}, {L"O", L"7"}});
    // A cell of free text: its placed text with the table's version keys, no value.
    const auto f = static_cast<std::int32_t>(storyText(story).find(u'f'));
    const host::XMLReference freeText =
        mark(story, L"Cell", f, f + 1, {{L"CELLORIGINS", L"0:2"}, {L"VO", L"V1"}, {L"PV", L"f"}});
    struct Case {
        const char* name;
        host::XMLReference element;
        std::int32_t start, end;
        std::int64_t restartAt;  // -1: no restart
        std::int32_t expected;
    } cases[] = {
        {"origins only", origins, 1, 3, -1, It::kNothing},
        {"keys", keyed, 5, 7, -1, It::kHostElement},
        {"keys, restarted inside", keyed, 5, 7, 6, It::kNothing},
        {"version keys and the placed text", freeText, f + 1, f + 2, -1, It::kNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoryTextHelper cell(UIDRef(db, frame), story);
        cell.fStart = c.start;
        cell.fEnd = c.end;
        cell.fElement = c.element;
        inTOVATextIterator it(&cell);
        if (c.restartAt >= 0)
            it.restart(c.restartAt);
        EXPECT_EQ(it.next(), c.expected);
        if (c.expected == It::kHostElement) {
            EXPECT_EQ(it.fName, L"TOVACELL");
            EXPECT_EQ(it.getAttributeRef(L"O"), L"7");
            // Its content counts from its start, as every element's does.
            EXPECT_EQ(it.getOffset(), c.start);
            EXPECT_EQ(it.fContentStart, 0);
            EXPECT_EQ(it.getOffset() + it.fContentEnd, it.getPosition());
            EXPECT_TRUE(it.atOwnElement());
            EXPECT_EQ(it.getPosition(), storyText(story).size() - 1);
            EXPECT_EQ(it.next(), It::kNothing);  // once
        }
    }
}

TEST_F(TextIterator, WithoutAHelperOrAStoryNothingIsFound) {
    inTOVATextIterator none(nullptr);
    EXPECT_EQ(none.next(), It::kNothing);
    EXPECT_EQ(none.getOffset(), 0);
    EXPECT_FALSE(none.currentInFrame());
    none.suspend();
    none.resume(-1);
    EXPECT_EQ(none.getPosition(), 0);

    // The host iterator's address is logged as a pointer.
    dtpLogAccess::reset();
    startLog(rule("logic", "error") + rule("inTOVATextIterator", "debug"));
    text(u"x" + kTag);
    {
        inTOVATextIterator it(helper.get());
        it.next();
    }
    const std::string log = outLog();
    EXPECT_NE(log.find("createIterator() was ["), std::string::npos) << log;
    EXPECT_NE(log.find(" is now [0x"), std::string::npos) << log;
    EXPECT_NE(log.find("deleteIterator() [0x"), std::string::npos) << log;

    host::ScopedFault fault("ITextModel");
    inTOVATextIterator noModel(helper.get());
    EXPECT_EQ(noModel.next(), It::kNothing);
    EXPECT_NE(outLog().find(", textModel"), std::string::npos);
}

}  // namespace
}  // namespace indesigntest
