// The rewrite of an import text: style-tag repair, balanced tags, deferred
// paragraph style resets, the server's hyperlink markup and the join with
// the export header.
#include "TextHelperTestSupport.h"

#include "logic/indesign/text/inTOVATaggedStringMerge.h"

#include <gtest/gtest.h>

namespace texthelpertest {
namespace {

// Compares what TaggedStringMerge makes of short tagged texts with the exact strings expected.
// Constructing one over a text and the fixture's story already does the rewrite, so many tests
// build an object and read its body, recorded styles or hyperlink definitions. Others call one
// step directly, among them the style-tag repair, the bookmark removal and the joining with a
// header. The last test sends links through insertText and reads the result back from the story
// and the document's hyperlink table.
class TaggedMergeTest : public TextHelperTest {
protected:
    // Each text gets its own merge, so link counts and recorded styles do not carry over between
    // cases.
    std::wstring merged(const std::wstring& in) { return TaggedStringMerge(in, fStory).body; }
};

TEST_F(TaggedMergeTest, RepairsAndBalancesStyleTags)
{
    struct Case {
        const wchar_t* in;
        const wchar_t* out;
    };
    // In the first row B opens inside A, so A is closed before it; the reset after "y" ends B and
    // opens A again, and the last reset ends A. A deferred paragraph reset moves behind the return
    // and is written as <pstyle:>, but is dropped when another paragraph style follows there.
    const Case cases[] = {
        {L"<CharStyle:A>x<CharStyle:B>y<CharStyle:>z<CharStyle:>",
         L"<CharStyle:A>x<CharStyle:><CharStyle:B>y<CharStyle:><CharStyle:A>z<CharStyle:>"},
        {L"<CharStyle:A>x<CharStyle:>", L"<CharStyle:A>x<CharStyle:>"},
        {L"<CharStyle:A>x<CharStyle:B>y", L"<CharStyle:A>x<CharStyle:><CharStyle:B>y<CharStyle:>"},
        {L"x<CharStyle:>y", L"xy"},  // a reset of nothing is dropped
        {L"<ParaStyle:Head>Title\rBody", L"<ParaStyle:Head>Title\rBody"},
        {L"<ParaStyle:Head>Title<ParaStyle:>\rBody", L"<ParaStyle:Head>Title\r<pstyle:>Body"},  // deferred
        {L"<ParaStyle:Head>T<ParaStyle:>\r<pstyle:Sub>B", L"<ParaStyle:Head>T\r<pstyle:Sub>B"},
        {L"a \\<b\\\\c\\d", L"a \\<b\\\\c\\d"},  // escapes survive
        {L"ab<no colon", L"ab"},                  // the rest is one head without a value
        {L"<cs:<0xE00B>>x", L"<cs:\\:>x<cs:>"},
        {L"<cs:a\\:b>x", L"<cs:a:b>x<cs:>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(merged(c.in), c.out) << testing::PrintToString(std::wstring(c.in));

    // The repair step alone changes its argument in place and needs no story; the result equals
    // the table's first row.
    std::wstring repaired = L"<CharStyle:A>x<CharStyle:B>y<CharStyle:>z<CharStyle:>";
    TaggedStringMerge::checkTextForStyleTagFaults(repaired);
    EXPECT_EQ(repaired, L"<CharStyle:A>x<CharStyle:><CharStyle:B>y<CharStyle:><CharStyle:A>z<CharStyle:>");
}

TEST_F(TaggedMergeTest, RecordsParagraphStyles)
{
    TaggedStringMerge first(L"<ParaStyle:Head>Title\rBody", fStory);
    EXPECT_EQ(first.firstParaStyleUID, paraStyle("Head"));
    EXPECT_FALSE(first.lastParaStyleUID.IsValid());
    EXPECT_EQ(first.appliedParaStyles, std::set<std::wstring>{L"Head"});

    // The tag stands behind the "x", not at the paragraph's start, and still counts as the last
    // paragraph's style.
    TaggedStringMerge last(L"Intro\rx<pstyle:Tail>y", fStory);
    EXPECT_FALSE(last.firstParaStyleUID.IsValid());
    EXPECT_EQ(last.lastParaStyleUID, paraStyle("Tail"));

    // A style named through a group: "\:" written, U+E00B looked up.
    TaggedStringMerge grouped(L"<pstyle:G<0xE00B>S>t", fStory);
    EXPECT_EQ(grouped.appliedParaStyles, std::set<std::wstring>{L"G\\:S"});
    EXPECT_TRUE(paraStyle("G\uE00BS").IsValid());
}

TEST_F(TaggedMergeTest, RemovesBookmarksAndStyleDefinitions)
{
    // The first bookmark holds a nested tag. Stopping at the first ">" would leave "x>ac".
    std::wstring header = L"<BmDfn:<0x0041>x>a<BmDfn:b>c";
    TaggedStringMerge::removeBookmarks(header);
    EXPECT_EQ(header, L"ac");

    TaggedStringMerge merge(L"<pstyle:Head>body", fStory);
    // The header's definition of Old gives way to one for Head, the style the body uses, and the
    // body goes in before the header's "x".
    EXPECT_EQ(merge.getMergeInto(L"<UNICODE-MAC>\r\n<dps:Old=<cs:9>>\r\n<pstyle:Old>x"),
              L"<UNICODE-MAC>\r\n<dps:Head>\r\n<pstyle:Head>bodyx");
    // Without a line end the definitions still come to an end.
    TaggedStringMerge plain(L"body", fStory);
    // This header has no <cs:9>, so the body is not placed and markerMissing reports it.
    EXPECT_EQ(plain.getMergeInto(L"<UNICODE-MAC><dps:A><pstyle:A>x"), L"<UNICODE-MAC>");
    EXPECT_TRUE(plain.markerMissing);
    TaggedStringMerge inside(L"body", fStory);
    // Here <cs:9> stands outside the definitions: the body goes right behind it, and the header's
    // closing <cs:> stays.
    EXPECT_EQ(inside.getMergeInto(L"<UNICODE-MAC>\r\n<pstyle:A><cs:9>x<cs:>"),
              L"<UNICODE-MAC>\r\n<pstyle:A><cs:9>bodyx<cs:>");
    EXPECT_FALSE(inside.markerMissing);
}

TEST_F(TaggedMergeTest, ServerHyperlinksBecomeHyperlinkTags)
{
    const std::int32_t base = host::TaggedText::QueryHyperlinkTable(fDB)->GetKeyBase();
    // The keys expected below are literal numbers counted from this base, so another base would
    // make them all wrong.
    ASSERT_EQ(base, 0);
    // Key base + 5: four links converted before this one.
    TaggedStringMerge merge(L"", fStory);
    merge.hyperlinkCount = 4;
    std::size_t position = 0;
    const std::wstring link = L"<ORVIKHyperlink target=\"ab\" style=\"\">Go</ORVIKHyperlink>!";
    ASSERT_TRUE(merge.handleHyperlink(0, link, position));
    // The position ends on the closing tag's ">", one before the "!", which is not part of the
    // link.
    EXPECT_EQ(position, link.size() - 2);
    EXPECT_EQ(merge.body,
              L"<Hyperlink:=<HyperlinkName:Go-5><HyperlinkDest:ab-5><HyperlinkDestKey:5><HyperlinkLength:2>>Go");
    // The definition is collected apart from the body; key 5 ties the two together.
    EXPECT_EQ(merge.hyperlinkDefinitions,
              L"<HyperlinkDestDefn:=<HyperlinkDestName:ab-5><HyperlinkDestKey:5><HyperlinkDestUrl:ab><Hidden:1>>");

    // Two links: keys base + 1 and base + 2; the character style rewrite.
    TaggedStringMerge two(L"<ORVIKHyperlink target=\"http://x.org/?a=1&amp;b_c%20\" style=\"&lt;CharStyleRef:Link&gt;\">"
                          L"Buy <cstyle:Bold>now<cstyle:></ORVIKHyperlink> or "
                          L"<ORVIKHyperlink target=\"http://y\" style=\"\">here</ORVIKHyperlink>",
                          fStory);
    // The entity &amp; is decoded first, then punctuation gets a backslash, though the dot does
    // not; %20 stays encoded.
    const std::wstring url = L"http\\:\\/\\/x.org\\/\\?a\\=1\\&b\\_c\\%20";
    // The name and the length leave out tags: "Buy " and "now" make 7. Link is closed before Bold
    // opens and reopened after it, which leaves an empty pair at the end.
    EXPECT_EQ(two.body, L"<cstyle:Link><Hyperlink:=<HyperlinkName:Buy now-1><HyperlinkDest:" + url +
                            L"-1><HyperlinkDestKey:1><HyperlinkLength:7><CharStyleRef:>>"
                            L"Buy <cstyle:><cstyle:Bold>now<cstyle:><cstyle:Link><cstyle:> or "
                            L"<Hyperlink:=<HyperlinkName:here-2><HyperlinkDest:http\\:\\/\\/y-2><HyperlinkDestKey:2>"
                            L"<HyperlinkLength:4>>here");
    EXPECT_NE(two.hyperlinkDefinitions.find(L"<HyperlinkDestUrl:" + url + L">"), std::wstring::npos);
    EXPECT_EQ(two.hyperlinkCount, 2);

    // A target cannot close the tag it stands in.
    TaggedStringMerge evil(L"<ORVIKHyperlink target=\"http://a&gt;&lt;cs:99&gt;\\\" style=\"\">t</ORVIKHyperlink>", fStory);
    // Decoding comes before escaping, so the only bare ">" is the one that ends the tag.
    EXPECT_NE(evil.hyperlinkDefinitions.find(L"<HyperlinkDestUrl:http\\:\\/\\/a\\>\\<cs\\:99\\>\\\\>"),
              std::wstring::npos);

    // Unclosed markup: its text stays, without the opening "<".
    EXPECT_EQ(merged(L"a<ORVIKHyperlink target=\"u\">b"), L"aORVIKHyperlink target=\"u\">b");
}

TEST_F(TaggedMergeTest, DestinationNamesAreCutTo292Characters)
{
    TaggedStringMerge merge(L"", fStory);
    // The suffix "-12" takes 3 of the 292 characters, leaving 289 for the address; a name of
    // exactly 289 is kept whole.
    const std::wstring long300(300, L'u'), fits(289, L'v');
    const std::wstring cut = merge.getHyperLinkURL(long300, 12);
    EXPECT_EQ(cut.size(), 292u);
    EXPECT_EQ(cut, std::wstring(289, L'u') + L"-12");
    EXPECT_EQ(merge.getHyperLinkURL(fits, 12), fits + L"-12");
}

TEST_F(TaggedMergeTest, AnImportedLinkBecomesAHyperlink)
{
    setText(u"See .");
    ASSERT_TRUE(base().insertText(
        L"<ORVIKHyperlink target=\"https://example.org/p\" style=\"\">docs</ORVIKHyperlink>", 4, false));
    EXPECT_EQ(text(), u"See docs.\r");
    auto table = host::TaggedText::QueryHyperlinkTable(fDB);
    ASSERT_EQ(table->GetHyperlinks().size(), 1u);
    host::UIDRef story;
    std::int32_t start = 0, end = 0;
    ASSERT_TRUE(host::TaggedText::FindHyperlinkText(fDB, table->GetHyperlinks()[0], &story, &start, &end));
    EXPECT_EQ(story, fStory);
    EXPECT_EQ(start, 4);
    // The end is exclusive: "docs" starts at 4 and is four characters long.
    EXPECT_EQ(end, 8);
    host::InterfacePtr<host::IHyperlinkDestination> dest(fDB, table->FindDestination(1));
    ASSERT_TRUE(dest);
    // The backslashes belong to the tagged text only; the stored address has none.
    EXPECT_EQ(dest->GetURL().ToUTF8(), "https://example.org/p");

    // A target without ":" is a link too, not text.
    ASSERT_TRUE(base().insertText(L"<ORVIKHyperlink target=\"ab\" style=\"\">Go</ORVIKHyperlink>", 0, false));
    EXPECT_EQ(text(), u"GoSee docs.\r");
    // The second import adds its own entry beside the first link's.
    EXPECT_EQ(table->GetHyperlinks().size(), 2u);
}

}  // namespace
}  // namespace texthelpertest
