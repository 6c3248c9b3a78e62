#include "logic/core/dtpTOVATextIterator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Found {
    std::wstring name;
    int64_t offset;
    std::wstring tag;      // the matched tag text
    std::wstring content;  // between start and end tag; empty for an empty-element tag
    std::wstring before;   // what the walk read before the tag
};

// Walks the whole text and collects every outermost tag.
std::vector<Found> walk(dtpTOVATextIterator& it)
{
    std::vector<Found> found;
    while (it.next() == dtpTOVATextIterator::kTag) {
        Found f{it.fName, it.getOffset(), it.fText.substr(it.getOffset(), it.fStart), L"", it.fBuffer};
        EXPECT_EQ(it.getRangeStart(), static_cast<int64_t>(it.fBuffer.size()));
        if (it.fContentEnd >= it.fContentStart)
            f.content = it.fText.substr(it.getOffset() + it.fContentStart, it.fContentEnd - it.fContentStart);
        found.push_back(f);
    }
    EXPECT_EQ(it.getMatchState(), dtpTOVATextIterator::kNothing);
    return found;
}

TEST(TextIterator, FindsTheOutermostTagWithItsRanges)
{
    const std::wstring inner = L"<TOVAOBJ b=\"2\" />";
    const std::wstring outer = L"<TOVAREF a=\"1\" >x" + inner + L"y</TOVAREF>";
    dtpTOVATextIterator it(L"abc" + outer + L"xyz");
    ASSERT_EQ(it.next(), dtpTOVATextIterator::kTag);
    EXPECT_EQ(it.fName, L"TOVAREF");
    EXPECT_EQ(it.getAttributeRef(L"a"), L"1");
    EXPECT_FALSE(it.hasAttribute(L"b"));
    EXPECT_EQ(it.getOffset(), 3);
    EXPECT_EQ(it.fStart, static_cast<int64_t>(outer.size()));
    EXPECT_EQ(it.fBuffer, L"abc");
    EXPECT_EQ(it.getRangeStart(), 3);
    EXPECT_EQ(it.getRangeEnd(), 3);
    EXPECT_EQ(it.fText.substr(it.getOffset() + it.fContentStart, it.fContentEnd - it.fContentStart),
              L"x" + inner + L"y");
    EXPECT_EQ(it.next(), dtpTOVATextIterator::kNothing);
    EXPECT_EQ(it.fBuffer, L"xyz");
    EXPECT_EQ(it.fName, L"");
    EXPECT_TRUE(it.fAttributes.empty());
}

TEST(TextIterator, MatchingRules)
{
    struct Case {
        std::wstring text;
        std::vector<Found> expected;  // name, offset, tag, content, before
    } cases[] = {
        // An empty-element tag as the writer writes it, then one without a blank.
        {L"a<TOVAOBJ x=\"1\" />b<TOVAOBJ/>",
         {{L"TOVAOBJ", 1, L"<TOVAOBJ x=\"1\" />", L"", L"a"}, {L"TOVAOBJ", 19, L"<TOVAOBJ/>", L"", L"b"}}},
        // Nesting of any depth, also of the same name.
        {L"<TOVAREF a=\"1\" >p<TOVAREF b=\"2\" >q<TOVAOBJ c=\"3\" /></TOVAREF>r</TOVAREF>!",
         {{L"TOVAREF", 0, L"<TOVAREF a=\"1\" >p<TOVAREF b=\"2\" >q<TOVAOBJ c=\"3\" /></TOVAREF>r</TOVAREF>",
           L"p<TOVAREF b=\"2\" >q<TOVAOBJ c=\"3\" /></TOVAREF>r", L""}}},
        // A '/' in a value, or not directly before the '>', is no empty-element mark.
        {L"<TOVAREF v=\"a/\" >in</TOVAREF>",
         {{L"TOVAREF", 0, L"<TOVAREF v=\"a/\" >in</TOVAREF>", L"in", L""}}},
        {L"<TOVAREF v=\u201Ca/\u201D>in</TOVAREF>",
         {{L"TOVAREF", 0, L"<TOVAREF v=\u201Ca/\u201D>in</TOVAREF>", L"in", L""}}},
        {L"<TOVAREF v=\"1/>\" >in</TOVAREF>",
         {{L"TOVAREF", 0, L"<TOVAREF v=\"1/>\" >in</TOVAREF>", L"\" >in", L""}}},
        {L"<TOVAREF a=\"1\" / x>in</TOVAREF>",
         {{L"TOVAREF", 0, L"<TOVAREF a=\"1\" / x>in</TOVAREF>", L"in", L""}}},
        // A start tag without attributes, then a '/' in the content.
        {L"<TOVACOND>1/2 > 0</TOVACOND>",
         {{L"TOVACOND", 0, L"<TOVACOND>1/2 > 0</TOVACOND>", L"1/2 > 0", L""}}},
        // Case matters; text without tags gives nothing.
        {L"<tovaREF a=\"1\" />plain", {}},
        {L"", {}},
        // A missing end tag gives nothing.
        {L"x<TOVAREF a=\"1\" >never closed", {}},
    };
    for (const Case& c : cases) {
        dtpTOVATextIterator it(c.text);
        std::vector<Found> found = walk(it);
        std::string label(c.text.begin(), c.text.end());
        ASSERT_EQ(found.size(), c.expected.size()) << label;
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].name, c.expected[i].name) << label;
            EXPECT_EQ(found[i].offset, c.expected[i].offset) << label;
            EXPECT_EQ(found[i].tag, c.expected[i].tag) << label;
            EXPECT_EQ(found[i].content, c.expected[i].content) << label;
            EXPECT_EQ(found[i].before, c.expected[i].before) << label;
        }
    }

    dtpTOVATextIterator empty(L"<TOVAOBJ x=\"1\" />");
    ASSERT_EQ(empty.next(), dtpTOVATextIterator::kTag);
    EXPECT_EQ(empty.fContentEnd, -1);

    dtpTOVATextIterator open(L"x<TOVAREF a=\"1\" >never closed");
    EXPECT_EQ(open.next(), dtpTOVATextIterator::kNothing);
    EXPECT_EQ(open.fBuffer, open.fText);
}

TEST(TextIterator, AdvanceKeepsTheOffsetOnTheTag)
{
    dtpTOVATextIterator it(L"ab<TOVAOBJ x=\"1\" />cd<TOVAOBJ y=\"2\" />");
    ASSERT_EQ(it.next(), dtpTOVATextIterator::kTag);
    const int64_t position = it.getPosition();
    it.advance(4);
    EXPECT_EQ(it.getOffset(), 2);
    EXPECT_EQ(it.getPosition(), position + 4);
    it.shiftPositions(-4, 0);
    EXPECT_EQ(it.getOffset(), 2);
    EXPECT_EQ(it.getPosition(), position);
    ASSERT_EQ(it.next(), dtpTOVATextIterator::kTag);
    EXPECT_EQ(it.getAttributeRef(L"y"), L"2");
    EXPECT_FALSE(it.hasAttribute(L"x"));

    it.moveTo(0);
    EXPECT_EQ(it.fStart, 0);
    it.setLimit(10);
    EXPECT_EQ(it.next(), dtpTOVATextIterator::kNothing);
    EXPECT_EQ(it.fBuffer, L"ab<TOVAOBJ");
    // A limit beyond the text, or a position before it, reads nothing outside.
    it.setLimit(1000);
    it.moveTo(-5);
    ASSERT_EQ(it.next(), dtpTOVATextIterator::kTag);
    EXPECT_EQ(it.getOffset(), 2);
    EXPECT_FALSE(it.currentInFrame());
}

TEST(TextIterator, AnUnfinishedWalkLeavesNothingForTheNext)
{
    // The first walk stops inside a tag begun 20 characters in; the next
    // walk starts later, where a complete tag and a stray end tag follow.
    const std::wstring text =
        L"01234567890123456789<TOVAREF a=\"1\" >open<TOVAOBJ k=\"2\" />abc</TOVAREF>tail";
    dtpTOVATextIterator it(text);
    const int64_t inner = static_cast<int64_t>(text.find(L"<TOVAOBJ"));
    it.setLimit(inner);
    EXPECT_EQ(it.next(), dtpTOVATextIterator::kNothing);

    it.setLimit(static_cast<int64_t>(text.size()));
    it.moveTo(inner);
    ASSERT_EQ(it.next(), dtpTOVATextIterator::kTag);
    EXPECT_EQ(it.fName, L"TOVAOBJ");
    EXPECT_EQ(it.getOffset(), inner);
    EXPECT_EQ(it.next(), dtpTOVATextIterator::kNothing);
    EXPECT_EQ(it.fBuffer, L"abc</TOVAREF>tail");
}

} // namespace

namespace {

// Texts made of the characters that steer the matcher, in random order.
std::wstring randomTagText(unsigned& seed, size_t length)
{
    static const std::wstring fragments[] = {L"<TOVAREF", L"<TOVAOBJ", L"</TOVAREF>", L"</TOVAOBJ", L"<", L">",
                                          L"/", L"\"", L"\u201C", L"\u00BB", L" ", L"a", L"=", L"x"};
    std::wstring text;
    while (text.size() < length) {
        seed = seed * 1103515245u + 12345u;
        text += fragments[(seed >> 16) % (sizeof fragments / sizeof fragments[0])];
    }
    return text;
}

TEST(TextIterator, RandomTextsGiveTagsInsideTheText)
{
    unsigned seed = 7;
    for (int round = 0; round < 3000; ++round) {
        std::wstring text = randomTagText(seed, 1 + round % 80);
        dtpTOVATextIterator it(text);
        int64_t previousEnd = 0;
        int guard = 0;
        while (it.next() == dtpTOVATextIterator::kTag && ++guard < 1000) {
            ASSERT_GE(it.getOffset(), previousEnd);
            ASSERT_LE(it.getOffset() + it.fStart, static_cast<int64_t>(text.size()));
            ASSERT_EQ(text.compare(static_cast<size_t>(it.getOffset()), 5, L"<TOVA"), 0);
            ASSERT_EQ(text[static_cast<size_t>(it.getOffset() + it.fStart - 1)], L'>');
            previousEnd = it.getOffset() + it.fStart;
            // Walks that start anywhere stay inside the text as well.
            dtpTOVATextIterator restarted(text);
            restarted.setLimit(it.getOffset() + it.fStart / 2);
            restarted.next();
            restarted.setLimit(static_cast<int64_t>(text.size()));
            restarted.moveTo(it.getOffset() + 1);
            restarted.next();
        }
    }
}

} // namespace
