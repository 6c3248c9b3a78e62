// The preparation of import text and the tagged-text string functions.
#include "logic/indesign/text/inTOVATaggedTextStrings.h"

#include <gtest/gtest.h>

namespace {

using Helper = inTOVAPageItemBaseTextHelper;

struct PrepareCase {
    const wchar_t* input;
    const wchar_t* output;
    bool tagged;
};

TEST(PrepareTaggedText, DecidesTaggedAndEscapes)
{
    const PrepareCase cases[] = {
        {L"a < b", L"a < b", false},                      // "<" before a blank is text
        {L"a \\<b", L"a <b", false},                      // "\<": the backslash goes
        {L"a\\\\b", L"a\\b", false},                      // two backslashes: one
        {L"a\r\nb\rc", L"a\rb\rc", false},                // CR LF becomes CR, a lone CR stays
        {L"<0x20AC> 5", L"\u20AC 5", false},              // a character code, even in plain text
        {L"1 <0x3C> 2", L"1 < 2", false},                 // a code decoding to "<"
        {L"<0x3C><pstyle:H>x", L"\\<<pstyle:H>x", true},  // ... escaped in tagged text
        {L"<0x1F600>", L"\\<0x1F600\\>", true},           // five digits are no code
        {L"a>b\\c<pstyle:H>x", L"a\\>b\\\\c<pstyle:H>x", true},  // earlier ">" and "\" escaped afterwards
        {L"x\r\n<pstyle:H>y", L"x\r\n<pstyle:H>y", true},        // tagged text keeps CR LF
        {L"v <TOVAREF O=\"1\"> w", L"v <TOVAREF O=\"1\"> w", false},  // a product tag in plain text
        {L"<pstyle:H>v <TOVAREF O=\"1\"> w</TOVAREF>",
         L"<pstyle:H>v \\<TOVAREF O=\"1\"\\> w\\</TOVAREF\\>", true},  // ... and in tagged text
        {L"a <word> b", L"a \\<word\\> b", true},          // a tag without ":" is literal
        {L"a <word b", L"a <word b", true},                 // unclosed: tagged, "<" left alone
        {L"<cs:<0x41>>x</ORVIKHyperlink>", L"<cs:<0x41>>x</ORVIKHyperlink>", true},  // nested tags stay whole
        {L"<ORVIKHyperlink target=\"ab\">x</ORVIKHyperlink>", L"<ORVIKHyperlink target=\"ab\">x</ORVIKHyperlink>", true},
        {L"trailing\\", L"trailing\\", false},
        {L"", L"", false},
    };
    for (const PrepareCase& c : cases) {
        Helper::PreparedImportText record{c.input, false};
        Helper::prepareTaggedTextForImport(record);
        EXPECT_EQ(record.text, c.output) << "input: " << testing::PrintToString(std::wstring(c.input));
        EXPECT_EQ(record.tagged, c.tagged) << "input: " << testing::PrintToString(std::wstring(c.input));
    }
}

TEST(TaggedStrings, FindUnescapedCountsBackslashRuns)
{
    EXPECT_EQ(Helper::findUnescaped(L"a\\>b>", L'>', 0), 4u);
    EXPECT_EQ(Helper::findUnescaped(L"a\\\\>b", L'>', 0), 3u);
    EXPECT_EQ(Helper::findUnescaped(L"a\\\\\\>", L'>', 0), std::wstring::npos);
    EXPECT_EQ(Helper::findUnescaped(L">>", L'>', 1), 1u);
    EXPECT_EQ(Helper::findUnescaped(L"ab", L'>', 5), std::wstring::npos);
}

TEST(TaggedStrings, StripLeadingTagsHonoursEscapes)
{
    std::wstring text = L"<pstyle:A\\>B>rest";
    Helper::stripLeadingTags(text);
    EXPECT_EQ(text, L"rest");
    text = L"no<pstyle:A>";
    Helper::stripLeadingTags(text);
    EXPECT_EQ(text, L"no<pstyle:A>");
}

}  // namespace
