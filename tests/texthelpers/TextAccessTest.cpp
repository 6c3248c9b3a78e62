// Reading story ranges plain, raw and as tagged text; the formatting probe;
// runs of ordinary characters; deleting, duplicating and copying ranges.
#include "TextHelperTestSupport.h"

#include "logic/core/dtpXMLElement.h"
#include "logic/indesign/text/inTOVATaggedTextExport.h"

#include <gtest/gtest.h>

namespace texthelpertest {
namespace {

class TextAccessTest : public TextHelperTest {};

TEST_F(TextAccessTest, PlainAndRawReads)
{
    setText(u"ab\U0001F600c");
    host::AddInlineFrame(fStory, 2, 10, 10);  // "ab\uFFFC\U0001F600c"
    ASSERT_TRUE(base().markRange(dtpXMLElement(L"TOVAREF"), 0, 1));  // markers at 0 and 2
    ASSERT_EQ(text(), u"\uFEFFa\uFEFFb\uFFFC\U0001F600c\r");
    EXPECT_EQ(base().getText(0, 8, false), L"ab&lt;FFCC&gt;\U0001F600c");
    EXPECT_EQ(base().getRawText(0, 8), L"\uFEFFa\uFEFFb\uFFFC\U0001F600c");
    EXPECT_EQ(fHelper->getCharacters(5, 7), L"\U0001F600");
    EXPECT_EQ(base().getText(4, 4, false), L"");
    EXPECT_EQ(base().getRawText(5, 3), L"");
}

TEST_F(TextAccessTest, TaggedReadOfAnImportedRange)
{
    setText(u"x");
    ASSERT_TRUE(base().insertText(L"<pstyle:Head>T<0x20AC>tle\r<pstyle:Body>Te\\<xt\r", 0, false));
    ASSERT_EQ(text(), u"T\u20ACtle\rTe<xt\rx\r");
    // The program's form: from the paragraph style tag, codes decoded, CR LF,
    // and the style the next paragraph goes on in.
    EXPECT_EQ(base().getText(0, 6, true), L"<pstyle:Head>T\u20ACtle\r\n<pstyle:Body>");
    EXPECT_EQ(base().getText(6, 10, true), L"<pstyle:Body>Te\\<x");
    EXPECT_EQ(exportPrefs(), std::make_pair(0, 0));
    {
        inTOVATaggedTextExportPrefs prefs;
        ASSERT_TRUE(prefs.set());
        EXPECT_EQ(inTOVAPageItemBaseTextHelper::getFormattedText(fStory, 3, 3), L"<UNICODE-MAC>\r\n");
        EXPECT_TRUE(prefs.restore());
    }
    {
        // Without style information (the export cannot name the style
        // either) the text is answered as it is, and the settings are still
        // put back.
        host::ScopedFault noInfo("IStyleInfo");
        EXPECT_EQ(base().getText(6, 12, true), L"<pstyle:>Te\\<xt\r\n");
        EXPECT_EQ(exportPrefs(), std::make_pair(0, 0));
    }
    // A character beyond U+FFFF comes back whole from its two codes.
    setText(u"a\U0001F600");
    EXPECT_EQ(base().getText(0, 3, true), L"<pstyle:[Basic Paragraph]>a\U0001F600");
}

TEST_F(TextAccessTest, ExportBytesAreTakenUnsigned)
{
    std::wstring out;
    FormattedTextXfer sink(&out);
    unsigned char bytes[] = {0xE9, 0x41, 0xFF};
    EXPECT_EQ(sink.Write(bytes, 3), 3u);
    EXPECT_EQ(out, L"\u00E9A\u00FF");
}

TEST_F(TextAccessTest, AppendTagFormattedWrapsTheValue)
{
    setText(u"abcdef");
    host::UID head;
    ASSERT_EQ(host::TextCmds::CreateStyle(fDB, host::StyleKind::kParagraph, host::PMString("Head"), {}, &head),
              host::kSuccess);
    ASSERT_EQ(host::TextCmds::ApplyStyle(fStory, 0, 6, host::StyleKind::kParagraph, head), host::kSuccess);
    ASSERT_EQ(host::TextCmds::SetOverrides(fStory, 2, 2, host::StyleKind::kCharacter,
                                           {{host::kTextAttrPointSize, host::AttrValue::Number(20)}}),
              host::kSuccess);
    const std::string before = dump();
    std::wstring out;
    base().appendTagFormatted(out, L"V", 2);
    EXPECT_EQ(out, L"<pstyle:Head><cs:20>V<cs:>");
    out = L"pre ";
    base().appendTagFormatted(out, L"W", 2);
    EXPECT_EQ(out, L"pre <cs:20>W<cs:>");
    EXPECT_EQ(dump(), before);  // the probe leaves nothing behind

    // A probe that cannot write its marker deletes nothing and fails.
    ASSERT_EQ(host::TextCmds::SetLocks(fStory, host::IItemLockData::kInsertLock), host::kSuccess);
    const std::string locked = dump();
    std::wstring opening = L"o", closing = L"c";
    EXPECT_FALSE(base().getTagFormatting(2, opening, closing, false));
    EXPECT_EQ(opening + closing, L"oc");
    out.clear();
    base().appendTagFormatted(out, L"V", 2);
    EXPECT_EQ(out, L"V");
    EXPECT_EQ(dump(), locked);
}

TEST_F(TextAccessTest, TextRunsStopAtSpecialCharacters)
{
    setText(u"a\tb\nc\u0007de");
    EXPECT_EQ(fHelper->getTextRuns(0, 5), (std::vector<dtpTextRun>{{0, 5}}));  // tabs, line ends: ordinary
    EXPECT_EQ(fHelper->getTextRuns(0, 8), (std::vector<dtpTextRun>{{0, 5}, {6, 8}}));
    EXPECT_EQ(fHelper->getTextRuns(3, 3), (std::vector<dtpTextRun>{{3, 3}}));
    EXPECT_EQ(fHelper->getTextRuns(4, 6), (std::vector<dtpTextRun>{{4, 5}}));  // ends on a special one
}

TEST_F(TextAccessTest, DeleteDuplicateAndCopyRanges)
{
    setText(u"abcdef");
    EXPECT_TRUE(base().deleteText(std::int64_t{2}, std::int64_t{2}));
    EXPECT_FALSE(base().deleteText(std::int64_t{3}, std::int64_t{2}));
    EXPECT_FALSE(base().duplicateText(1, 3, 1));
    EXPECT_FALSE(base().duplicateText(1, 3, 3));
    EXPECT_FALSE(base().duplicateText(3, 3, 5));
    ASSERT_TRUE(base().duplicateText(1, 3, 5));
    EXPECT_EQ(text(), u"abcdebcf\r");
    fHelper->deleteText(0, 2);
    EXPECT_EQ(text(), u"cdebcf\r");

    const host::UID other = host::AddTextFrame(fDB, 0, {300, 36, 400, 136});
    inTOVAPageItemTextHelper target(host::UIDRef(fDB, other));
    host::SetStoryText(host::StoryOf(fDB, other), u"[]");
    fHelper->copyRangeInto(target, 1, 4, 1);
    EXPECT_EQ(target.getCharacters(0, 5), L"[deb]");
    EXPECT_EQ(text(), u"cdebcf\r");

    base().addBreakChar(2);  // a paragraph in the next column
    EXPECT_EQ(text(), u"cd\rebcf\r");
    EXPECT_EQ(model()->GetAttribute(3, host::kTextAttrStart).number, host::kStartNextColumn);
}

}  // namespace
}  // namespace texthelpertest
