// Tagged text: reading hand-written text into stories, writing ranges to
// hand-written bytes, the round trip, hyperlinks, and the providers with
// their streams and the workspace's export settings.
#include "TextFixture.h"
#include "host/Documents.h"
#include "host/text/TaggedText.h"
#include "host/text/XferBytes.h"

#include <algorithm>
#include <cstring>

namespace hosttest {
namespace {

// Turns tagged text into stories and stories back into tagged bytes, and compares both ways with
// text written out by hand. Import takes 16-bit units and makes a new story in the test's
// document, along with the styles, hyperlinks and destinations the text names; Export writes a
// half-open range of a story as bytes, 7-bit or 16-bit. Bytes of the 16-bit form go through the
// conversion here before they are read again, while 7-bit ones are widened one by one. Styles and
// the hyperlink table belong to the document, so they gather over the imports of a test. The
// provider tests run the same reading and writing through streams.
std::u16string FromBytes(const std::string& bytes) {  // 16-bit units, as in memory
    std::u16string out(bytes.size() / 2, u'\0');
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}
// The size is passed in bytes, two for each unit, without a terminator. Such a stream therefore
// ends on a whole unit.
std::unique_ptr<MemoryStream> UnitStream(const std::u16string& text) {
    return StreamUtil::CreateMemoryStreamRead(text.data(), text.size() * sizeof(char16_t));
}

// Header, definitions (a destination too), a style with a group path,
// codes, escapes, a character style, an override and its reset, a line
// break, a hyperlink and a character beyond 16 bits.
const char16_t kHandWritten[] =
    u"<ASCII-MAC>\r\n"
    u"<dps:Head=<cs:18><psb:6>>\r\n"
    u"<dcs:Bold=<ct:Bold>>\r\n"
    u"<HyperlinkDestDefn:=<HyperlinkDestName:ab-5><HyperlinkDestKey:5><HyperlinkDestUrl:http\\:\\/\\/x.org\\/?a=1><Hidden:1>>\r\n"
    u"<pstyle:Head>Caf<0x00e9> <cstyle:Bold>a\\<b\\\\c\\><cstyle:>\r\n"
    u"<pstyle:Group\\:Body><pli:12><cs:9>line<cs:>\nnext "
    u"<Hyperlink:=<HyperlinkName:Go-5><HyperlinkDest:ab-5><HyperlinkDestKey:5><HyperlinkLength:2><CharStyleRef:>>Go "
    u"<0xD83D><0xDE00>";
// Positions used below: the character style covers 5 to 10, the first return is at 11, the line
// break at 16, "Go" at 22 and 23, the emoji at 25 and 26, the last return at 27. The line ends
// after the header and the definitions leave nothing in the story.
const char16_t kHandWrittenStory[] = u"Caf\u00e9 a<b\\c>\rline\nnext Go \U0001F600\r";

class TaggedTextTest : public TextTest {
protected:
    // Adds a story at each call and replaces none. A failure is recorded, and the caller gets the
    // reference as the import left it.
    UIDRef Import(const std::u16string& text) {
        UIDRef story;
        EXPECT_EQ(TaggedText::Import(fDB, text, &story), kSuccess);
        return story;
    }
    // Gives an empty string for a reference with no story. A story that was made has at least its
    // return, so the two cannot be confused.
    static std::u16string Text(const UIDRef& story) {
        InterfacePtr<ITextModel> m(story, kTextModelIID);
        return m ? m->GetText(0, m->TotalLength()) : std::u16string();
    }
    // The "(none)" stands for a UID that leads to no style, so a missing style shows up in a
    // comparison and does not crash the test.
    std::u16string StyleName(UID style) const {
        InterfacePtr<IStyleInfo> info(UIDRef(fDB, style), kStyleInfoIID);
        return info ? info->GetName().GetWideString().Units() : u"(none)";
    }
    // The attributes become the style's definition, which an export writes in the lines before the
    // text, apart from overrides.
    UID Style(StyleKind kind, const char* name, AttrMap attrs = {}) {
        UID uid;
        EXPECT_EQ(TextCmds::CreateStyle(fDB, kind, PMString(name, PMString::kDontTranslateDuringCall), attrs, &uid), kSuccess);
        return uid;
    }
    // Everything the dialect carries, character by character (hyperlinks
    // by name), to compare two stories.
    std::vector<std::string> Dump(const UIDRef& story) {
        InterfacePtr<ITextModel> m(story, kTextModelIID);
        std::vector<std::string> out;
        // Stops before the last return, as the exports to be compared do: that return is the
        // story's own and is not written out.
        for (std::int32_t i = 0; i + 1 < m->TotalLength(); ++i) {
            // The character goes in as its number, so returns, line breaks and halves of a
            // surrogate pair stay readable in a failure.
            std::string line = std::to_string(m->GetChar(i)) + " p=" + WideString(StyleName(m->GetParaStyleUID(i))).ToUTF8() +
                               " c=" + (m->GetCharStyleUID(i).IsValid() ? WideString(StyleName(m->GetCharStyleUID(i))).ToUTF8() : "");
            for (const auto& [k, v] : m->GetParaOverrides(i)) line += " P" + std::to_string(k) + "=" + std::to_string(v.number);
            for (const auto& [k, v] : m->GetCharOverrides(i)) {
                // A hyperlink override holds the UID of the link. Two imports of one text make two
                // links with different UIDs, so the name is compared instead.
                if (k != kTextAttrHyperlink) {
                    line += " C" + std::to_string(k) + "=" + std::to_string(v.number) + WideString(v.text).ToUTF8();
                    continue;
                }
                InterfacePtr<IHyperlink> link(UIDRef(fDB, UID(static_cast<std::uint32_t>(v.number))), kHyperlinkIID);
                line += " link=" + link->GetName().ToUTF8();
            }
            out.push_back(line);
        }
        return out;
    }
};

TEST_F(TaggedTextTest, HandWrittenTextImportsWithStylesOverridesCodesEscapesABreakAndAHyperlink) {
    const UIDRef story = Import(kHandWritten);
    ASSERT_FALSE(story.IsNull());
    EXPECT_EQ(Text(story), kHandWrittenStory);
    InterfacePtr<ITextModel> m(story, kTextModelIID);

    // The defined style is made with its definition; the group path names one.
    const UID head = TextUtils::FindStyle(fDB, StyleKind::kParagraph, PMString("Head", PMString::kDontTranslateDuringCall));
    EXPECT_EQ(m->GetParaStyleUID(0), head);
    EXPECT_EQ(m->GetAttribute(0, kTextAttrPointSize).number, 18);
    EXPECT_EQ(m->GetAttribute(0, kTextAttrSpaceBefore).number, 6);
    // The escaped colon in "Group\:Body" is not the end of a tag name but the border between group
    // and style, stored as U+E00B. No definition came before it, so naming the style was enough to
    // have it made.
    EXPECT_EQ(StyleName(m->GetParaStyleUID(12)), u"Group\uE00BBody");
    EXPECT_EQ(m->GetParaOverrides(12).at(kTextAttrLeftIndent).number, 12);
    // Size and space before come from the style's definition. They must not be set on the
    // paragraph as well, or a later edit of the style would not show there.
    EXPECT_TRUE(m->GetParaOverrides(0).empty());
    EXPECT_EQ(m->GetAttribute(27, kTextAttrLeftIndent).number, 12) << "the last paragraph keeps its overrides to its end";

    // The character style covers exactly the escaped characters; the
    // paragraph end (11) takes the character before it.
    for (std::int32_t i = 0; i < 13; ++i)
        EXPECT_EQ(m->GetAttribute(i, kTextAttrFontStyle).text, i >= 5 && i <= 11 ? u"Bold" : u"Regular") << i;
    // The 9 pt override runs from 12 to 15, the four letters of "line", and the empty tag after
    // them ends it before the line break.
    EXPECT_EQ(m->GetAttribute(12, kTextAttrPointSize).number, 9);
    EXPECT_EQ(m->GetAttribute(15, kTextAttrPointSize).number, 9);
    EXPECT_EQ(m->GetAttribute(16, kTextAttrPointSize).number, 12) << "the reset ends the override";
    EXPECT_EQ(m->GetChar(16), kTextChar_LF);
    EXPECT_EQ(m->GetParagraphStart(20), 12) << "a lone LF is a line break";

    // The hyperlink: the next two characters, to the defined URL.
    auto table = TaggedText::QueryHyperlinkTable(fDB);
    ASSERT_EQ(table->GetHyperlinks().size(), 1u);
    ASSERT_EQ(table->GetDestinations().size(), 1u);
    InterfacePtr<IHyperlink> link(UIDRef(fDB, table->GetHyperlinks()[0]), kHyperlinkIID);
    InterfacePtr<IHyperlinkDestination> dest(UIDRef(fDB, link->GetDestinationUID()), kHyperlinkDestinationIID);
    ASSERT_TRUE(dest);
    EXPECT_EQ(link->GetName().Units(), u"Go-5");
    EXPECT_EQ(dest->GetName().Units(), u"ab-5");
    // The backslashes that keep ":" and "/" from being read as part of the tag are gone from the
    // address.
    EXPECT_EQ(dest->GetURL().Units(), u"http://x.org/?a=1");
    EXPECT_EQ(dest->GetKey(), 5);
    EXPECT_TRUE(dest->IsHidden());
    // The key base has risen to the key that was read. HyperlinkKeysAndEdges goes on from there:
    // the next new key is 6.
    EXPECT_EQ(table->GetKeyBase(), 5);
    UIDRef where;
    std::int32_t start = 0, end = 0;
    // The range is half open, so here it is [22, 24) and its length is the one given in the tag.
    ASSERT_TRUE(TaggedText::FindHyperlinkText(fDB, table->GetHyperlinks()[0], &where, &start, &end));
    EXPECT_EQ(where, story);
    EXPECT_EQ(m->GetText(start, end - start), u"Go");

    InterfacePtr<IImportProvider> provider(static_cast<IImportProvider*>(CreateObject(kTaggedTextImportProviderBoss, kImportProviderIID)));
    ASSERT_TRUE(provider);
    EXPECT_EQ(provider->CanImportThisStream(UnitStream(kHandWritten).get()), IImportProvider::kFullImport);
}

TEST_F(TaggedTextTest, ReadingRules) {
    // Here "text" is the story without its last return, and "ability" is what the provider says of
    // the stream before it reads it in.
    struct Case {
        std::u16string in, text;
        IImportProvider::ImportAbility ability;
    };
    // Partial means that a tag or a value was dropped. A nested tag goes with the one around it,
    // and "0x" needs two to four digits in these cases. A backslash before a plain letter just
    // disappears, one at the very end stays. The characters the story keeps for itself, such as
    // markers and inline anchors, are left out and the import still counts as full.
    const Case cases[] = {
        {u"a<foo:1>b", u"ab", IImportProvider::kPartialImport},
        {u"a<BmDfn:<0x0041>x>b", u"ab", IImportProvider::kPartialImport},
        {u"a<0x1F600>b", u"ab", IImportProvider::kPartialImport},  // five digits: no code
        {u"a<0x41><0x3c>\\<b", u"aA<<b", IImportProvider::kFullImport},
        {u"a<b", u"a<b", IImportProvider::kFullImport},  // no ">": text
        {u"x < y", u"x < y", IImportProvider::kFullImport},
        {u"<pstyle>x", u"x", IImportProvider::kPartialImport},
        {u"<cs:big>x<pta:sideways>", u"x", IImportProvider::kPartialImport},
        {u"a\\qb\\", u"aqb\\", IImportProvider::kFullImport},
        {u"a\r\rb\r\nc\nd", u"a\r\rb\rc\nd", IImportProvider::kFullImport},
        {u"\uFEFFa\uFFFCb<0x0016>c\u0017\u0018<0xFEFF>", u"abc", IImportProvider::kFullImport},
        {u"<UNICODE-MAC>\r\nab\r\n", u"ab\r", IImportProvider::kFullImport},
        {u"<ASCII-MAC>\n<dps:A>\r<dcs:B>\r\nab", u"ab", IImportProvider::kFullImport},
        {u"", u"", IImportProvider::kFullImport},
    };
    InterfacePtr<IImportProvider> provider(static_cast<IImportProvider*>(CreateObject(kTaggedTextImportProviderBoss, kImportProviderIID)));
    ASSERT_TRUE(provider);
    for (const auto& c : cases) {
        auto stream = UnitStream(c.in);
        // The same stream goes to the import next, so looking at it has to leave it readable from
        // its start.
        EXPECT_EQ(provider->CanImportThisStream(stream.get()), c.ability) << WideString(c.in).ToUTF8();
        UIDRef story;
        ASSERT_EQ(provider->ImportThis(fDB, stream.get(), kSuppressUI, &story), kSuccess) << WideString(c.in).ToUTF8();
        // A partial import succeeds too, with the rest of the text. The return added is the
        // story's own: "ab\r\n" gives "ab\r\r", an empty paragraph at the end.
        EXPECT_EQ(Text(story), c.text + u"\r") << WideString(c.in).ToUTF8();
    }
    // Many unclosed "<" stay text (read in one pass over the text).
    const std::u16string opens(50000, u'<');
    // The tags after the 50000 signs are still read as tags, so an unclosed sign does not swallow
    // what follows.
    EXPECT_EQ(Text(Import(opens + u"<cs:9>x<cs:>")), opens + u"x\r");
    // A stream that ends inside a unit cannot be read.
    const char odd[3] = {'a', 0, 'b'};
    // Three bytes are one unit and a half.
    EXPECT_EQ(provider->CanImportThisStream(StreamUtil::CreateMemoryStreamRead(odd, 3).get()), IImportProvider::kCannotImport);
}

TEST_F(TaggedTextTest, ARangeExportsToHandWrittenBytes) {
    const UID frame = Frame({10, 10, 300, 300});
    const UIDRef story = Story(frame);
    // "A" is at 6, "<b>" at 8 to 10, the backslash at 11, "é" at 13, the line break at 14 and "z"
    // at 15. The length is 17 with the last return.
    ASSERT_TRUE(SetStoryText(story, u"Title\rA <b>\\ \u00e9\nz"));
    const UID head = Style(StyleKind::kParagraph, "Head", {{kTextAttrPointSize, AttrValue::Number(18)}, {kTextAttrSpaceBefore, AttrValue::Number(6)}});
    const UID bold = Style(StyleKind::kCharacter, "Bold", {{kTextAttrFontStyle, AttrValue::Text(u"Bold")}});
    ASSERT_EQ(TextCmds::ApplyStyle(story, 0, 1, StyleKind::kParagraph, head), kSuccess);
    ASSERT_EQ(TextCmds::SetOverrides(story, 6, 1, StyleKind::kParagraph, {{kTextAttrLeftIndent, AttrValue::Number(12.5)}}), kSuccess);
    ASSERT_EQ(TextCmds::ApplyStyle(story, 8, 3, StyleKind::kCharacter, bold), kSuccess);
    ASSERT_EQ(TextCmds::SetOverrides(story, 15, 1, StyleKind::kCharacter, {{kTextAttrPointSize, AttrValue::Number(9)}}), kSuccess);

    // Ends before the last return at 16, so no line end follows the "z". Sign characters of the
    // text are escaped, and what 7 bits cannot hold, or what would read as a line end, goes out as
    // a code.
    EXPECT_EQ(TaggedText::Export(story, 0, 16),
              "<ASCII-MAC>\r\n"
              "<dps:Head=<cs:18><psb:6>>\r\n"
              "<dps:[Basic Paragraph]>\r\n"
              "<dcs:Bold=<ct:Bold>>\r\n"
              "<pstyle:Head>Title\r\n"
              "<pstyle:[Basic Paragraph]><pli:12.5>A <cstyle:Bold>\\<b\\><cstyle:>\\\\ <0x00E9><0x000A><cs:9>z<cs:>");
    // A range that ends with its paragraph ends with CR LF; one inside a
    // paragraph carries that paragraph's style; an empty one, a header.
    EXPECT_EQ(TaggedText::Export(story, 2, 6), "<ASCII-MAC>\r\n<dps:Head=<cs:18><psb:6>>\r\n<pstyle:Head>tle\r\n");
    EXPECT_EQ(TaggedText::Export(story, 3, 3), "<ASCII-MAC>\r\n");
    // Long names, UTF-16.
    EXPECT_EQ(FromBytes(TaggedText::Export(story, 11, 16, 0, 0)),
              u"<UNICODE-MAC>\r\n<ParaStyleDefinition:[Basic Paragraph]>\r\n"
              u"<ParaStyle:[Basic Paragraph]><ParaLeftIndent:12.5>\\\\ \u00e9\n<CharSize:9>z<CharSize:>");
    // Characters beyond 16 bits as two codes; markers never.
    const UIDRef other = Story(Frame({10, 310, 300, 400}));
    ASSERT_TRUE(SetStoryText(other, u"\U0001F600\uFEFFx\uFEFF"));
    // The five units hold a pair, a marker, "x" and another marker. The pair is written as its two
    // halves and both markers are passed over.
    EXPECT_EQ(TaggedText::Export(other, 0, 5), "<ASCII-MAC>\r\n<dps:[Basic Paragraph]>\r\n<pstyle:[Basic Paragraph]><0xD83D><0xDE00>x");
}

TEST_F(TaggedTextTest, ExportThenImportReproducesTheText) {
    const UIDRef first = Import(kHandWritten);
    InterfacePtr<ITextModel> m(first, kTextModelIID);
    // The last return is left out because a new story brings its own; written out, it would add an
    // empty paragraph on each trip.
    const std::string bytes = TaggedText::Export(first, 0, m->TotalLength() - 1);
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; })) << "7-bit bytes only";
    // Widening byte by byte is right because the check above found them all below 0x80; a higher
    // one could change its value on the way.
    const UIDRef second = Import(std::u16string(bytes.begin(), bytes.end()));
    EXPECT_EQ(Text(second), Text(first));
    EXPECT_EQ(Dump(second), Dump(first));
    // Writing the copy gives the same bytes again, so another trip would change nothing. The first
    // story's length serves for both, as their texts are equal.
    EXPECT_EQ(TaggedText::Export(second, 0, m->TotalLength() - 1), bytes);
    // The destination (same key, same URL) serves both links.
    auto table = TaggedText::QueryHyperlinkTable(fDB);
    // The text was read twice, and each reading makes a link of its own.
    EXPECT_EQ(table->GetHyperlinks().size(), 2u);
    EXPECT_EQ(table->GetDestinations().size(), 1u);

    // The long, 16-bit form reads back the same.
    const UIDRef third = Import(FromBytes(TaggedText::Export(first, 0, m->TotalLength() - 1, 0, 0)));
    EXPECT_EQ(Dump(third), Dump(first));
}

// An empty paragraph's end has no character before it: it keeps its own
// character formatting through export and import (it fell back to none).
TEST_F(TaggedTextTest, AnEmptyParagraphKeepsItsCharacterFormatting) {
    // The returns are at 1, 2 and 3. The one at 2 ends an empty paragraph at 20 pt, the one at 3
    // an empty one in the Bold style with a colour, and "b" follows with both of these ended.
    const UIDRef story = Import(u"<cs:20>a\r\r<cstyle:Bold><cc:Black>\r<cstyle:><cc:>b");
    InterfacePtr<ITextModel> m(story, kTextModelIID);
    ASSERT_EQ(Text(story), u"a\r\r\rb\r");
    ASSERT_EQ(m->GetCharOverrides(2).at(kTextAttrPointSize).number, 20);
    const std::string bytes = TaggedText::Export(story, 0, m->TotalLength() - 1);
    const UIDRef again = Import(std::u16string(bytes.begin(), bytes.end()));
    EXPECT_EQ(Dump(again), Dump(story));
    EXPECT_EQ(TaggedText::Export(again, 0, m->TotalLength() - 1), bytes);
    InterfacePtr<ITextModel> n(again, kTextModelIID);
    EXPECT_EQ(n->GetCharOverrides(2).at(kTextAttrPointSize).number, 20);
    // Only the return at 3 is in this style, so it survives just if the export writes formatting
    // for a return that has no text before it.
    EXPECT_EQ(StyleName(n->GetCharStyleUID(3)), u"Bold");
}

// A link's length counts a surrogate pair once and a high surrogate without
// its pair by itself, on the way out as on the way in; a link over nothing
// the text shows is left out. Exported and imported, each reads back as it was.
TEST_F(TaggedTextTest, HyperlinkLengthsCountLoneSurrogatesAsTheReaderDoes) {
    // In the first link the lone half and "a" make two characters, units 0 and 1. In the second
    // the pair counts once, so with "c" the link covers three units, 4 to 6.
    const UIDRef story = Import(u"<Hyperlink:=<HyperlinkName:L><HyperlinkLength:2>><0xD83D>ab "
                                u"<Hyperlink:=<HyperlinkName:P><HyperlinkLength:2>><0xD83D><0xDE00>cd");
    InterfacePtr<ITextModel> m(story, kTextModelIID);
    ASSERT_EQ(Text(story), u"\xD83D" u"ab \U0001F600cd\r");
    // Draws one mark for each unit, "L" inside a link and a dot outside, with the last return left
    // out, so two stories can be compared at a glance.
    auto linked = [&](const UIDRef& s) {
        InterfacePtr<ITextModel> t(s, kTextModelIID);
        std::u16string out;
        for (std::int32_t i = 0; i + 1 < t->TotalLength(); ++i)
            out.push_back(t->GetCharOverrides(i).count(kTextAttrHyperlink) ? u'L' : u'.');
        return out;
    };
    EXPECT_EQ(linked(story), u"LL..LLL.");
    const std::string bytes = TaggedText::Export(story, 0, m->TotalLength() - 1);
    const UIDRef again = Import(std::u16string(bytes.begin(), bytes.end()));
    EXPECT_EQ(linked(again), linked(story));
    EXPECT_EQ(TaggedText::Export(again, 0, m->TotalLength() - 1), bytes);
}

// Numbers go out in the shortest form that reads back as the same value
// (ten significant digits lost the rest of 1/3 and of 0.1 + 0.2).
TEST_F(TaggedTextTest, NumbersAreWrittenShortestAndReadBackExactly) {
    // 1/3 needs 16 digits and 0.1 + 0.2 needs 17 to come back as the same double. 12 shows that no
    // needless decimals are written, and 1e21 that an exponent may be.
    const struct {
        double value;
        const char* written;
    } cases[] = {{12, "12"}, {12.5, "12.5"}, {1.0 / 3, "0.3333333333333333"}, {0.1 + 0.2, "0.30000000000000004"},
                 {-0.75, "-0.75"}, {1e21, "1e+21"}, {123456789012.25, "123456789012.25"}};
    const UIDRef story = Story(Frame({10, 10, 300, 300}));
    ASSERT_TRUE(SetStoryText(story, u"x"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        ASSERT_EQ(TextCmds::SetOverrides(story, 0, 1, StyleKind::kParagraph,
                                         {{kTextAttrLeftIndent, AttrValue::Number(c.value)}}),
                  kSuccess);
        const std::string bytes = TaggedText::Export(story, 0, 1);
        // The closing sign is part of what is looked for, so a number with further digits after
        // the expected ones does not pass.
        EXPECT_NE(bytes.find(std::string("<pli:") + c.written + ">"), std::string::npos) << bytes;
        InterfacePtr<ITextModel> m(Import(std::u16string(bytes.begin(), bytes.end())), kTextModelIID);
        // Compared for equality, without a tolerance: a last bit lost on the way is a failure.
        EXPECT_EQ(m->GetParaOverrides(0).at(kTextAttrLeftIndent).number, c.value);
    }
}

// The largest key a destination can have, met again for another URL: the
// new destination gets a key no other has (the largest plus one overflowed).
TEST_F(TaggedTextTest, ANewKeyAfterTheLargestOneIsAFreeOne) {
    // Each call brings the same name and the same key with another address, and one linked
    // character. From the second call on, the key is already taken by a destination that does not
    // match.
    auto define = [&](const char16_t* url) {
        Import(std::u16string(u"<HyperlinkDestDefn:=<HyperlinkDestName:d><HyperlinkDestKey:2147483647><HyperlinkDestUrl:") +
               url + u">>\r\n<Hyperlink:=<HyperlinkName:L><HyperlinkDest:d><HyperlinkDestKey:2147483647><HyperlinkLength:1>>X");
    };
    define(u"a");
    // Takes key 0 on purpose, so that the search for a free key has to step over it. A definition
    // makes its destination even where no link uses it.
    Import(u"<HyperlinkDestDefn:=<HyperlinkDestName:z><HyperlinkDestKey:0><HyperlinkDestUrl:z>>\r\nY");
    define(u"b");
    define(u"c");
    auto table = TaggedText::QueryHyperlinkTable(fDB);
    ASSERT_EQ(table->GetDestinations().size(), 4u);
    std::vector<std::int32_t> keys;
    for (UID d : table->GetDestinations())
        keys.push_back(InterfacePtr<IHyperlinkDestination>(UIDRef(fDB, d), kHyperlinkDestinationIID)->GetKey());
    // In the order they were made: "a" keeps the largest key, "z" has 0, and "b" and "c" get the
    // lowest ones still free, 1 and 2.
    EXPECT_EQ(keys, (std::vector<std::int32_t>{2147483647, 0, 1, 2}));
    // Each link reaches its own text's destination.
    InterfacePtr<IHyperlink> last(UIDRef(fDB, table->GetHyperlinks().back()), kHyperlinkIID);
    EXPECT_EQ(InterfacePtr<IHyperlinkDestination>(UIDRef(fDB, last->GetDestinationUID()), kHyperlinkDestinationIID)
                  ->GetURL()
                  .Units(),
              u"c");
}

TEST_F(TaggedTextTest, StoriesStylesAndHyperlinksSurviveSaveAndOpen) {
    const UIDRef story = Import(kHandWritten);
    InterfacePtr<ITextModel> m(story, kTextModelIID);
    // Written before saving, so the opened copy is held against the story as it was in memory.
    const std::string bytes = TaggedText::Export(story, 0, m->TotalLength() - 1);
    const std::string path = Path("tagged.qdoc");
    ASSERT_EQ(DocUtils::SaveDocumentAs(LayoutUtils::GetDocument(fDB), IDFile(path)), kSuccess);
    UIDRef opened;
    ASSERT_EQ(DocUtils::OpenDocument({IDFile(path), kSuppressUI}, &opened), kSuccess);
    IDataBase* db = opened.GetDataBase();
    // The story has the same UID in the opened document, so the UID alone finds it there. Equal
    // bytes cover text, styles, overrides and links together.
    EXPECT_EQ(TaggedText::Export(UIDRef(db, story.GetUID()), 0, m->TotalLength() - 1), bytes);
    EXPECT_EQ(TaggedText::QueryHyperlinkTable(db)->GetKeyBase(), 5);
}

TEST_F(TaggedTextTest, HyperlinkKeysAndEdges) {
    const UIDRef first = Import(kHandWritten);
    // The same key for another URL: the new destination gets a key of its own.
    Import(u"<HyperlinkDestDefn:=<HyperlinkDestName:cd-5><HyperlinkDestKey:5><HyperlinkDestUrl:cd>>\r\n"
           u"<Hyperlink:=<HyperlinkName:X-5><HyperlinkDest:cd-5><HyperlinkDestKey:5><HyperlinkLength:1>>X");
    auto table = TaggedText::QueryHyperlinkTable(fDB);
    ASSERT_EQ(table->GetDestinations().size(), 2u);
    InterfacePtr<IHyperlink> second(UIDRef(fDB, table->GetHyperlinks()[1]), kHyperlinkIID);
    InterfacePtr<IHyperlinkDestination> dest(UIDRef(fDB, second->GetDestinationUID()), kHyperlinkDestinationIID);
    EXPECT_EQ(dest->GetURL().Units(), u"cd");
    // One more than the largest key so far, 5, and the key base moves up with it.
    EXPECT_EQ(dest->GetKey(), 6);
    EXPECT_EQ(table->GetKeyBase(), 6);

    // Text typed at a link's edges stays out of it; inside, it joins.
    const UID link = table->GetHyperlinks()[0];
    auto range = [&] {
        std::int32_t s = 0, e = 0;
        EXPECT_TRUE(TaggedText::FindHyperlinkText(fDB, link, nullptr, &s, &e));
        return std::pair(s, e);
    };
    const auto [s, e] = range();
    // The end is typed at first, while both positions still hold; typing at the start moves the
    // end by one. Plain formatting would carry over from the "o" before this place, but the link
    // does not.
    ASSERT_EQ(TextCmds::InsertText(first, e, u"!"), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(first, s, u"("), kSuccess);
    EXPECT_EQ(range(), std::pair(s + 1, e + 1));
    // With "(" in front, the link is [23, 25), so s + 2 = 24 lies between its two letters and the
    // new one makes it [23, 26).
    ASSERT_EQ(TextCmds::InsertText(first, s + 2, u"o"), kSuccess);
    EXPECT_EQ(range(), std::pair(s + 1, e + 2));
    InterfacePtr<ITextModel> m(first, kTextModelIID);
    EXPECT_EQ(m->GetText(s, 5), u"(Goo!");
}

TEST_F(TaggedTextTest, ProvidersWorkThroughStreamsAndTheWorkspaceSettings) {
    const UIDRef story = Import(kHandWritten);
    InterfacePtr<ITextModel> m(story, kTextModelIID);

    // The import is one undo step; into a database that is no document, it fails and makes nothing.
    InterfacePtr<IImportProvider> importer(static_cast<IImportProvider*>(CreateObject(kTaggedTextImportProviderBoss, kImportProviderIID)));
    UIDRef made;
    // Taken after the first import, so what has to come back is a document that already holds its
    // styles and its link, not an empty one.
    const auto before = Bytes();
    auto stream = UnitStream(std::u16string(kHandWritten) + u"<pstyle:New>x");
    ASSERT_EQ(importer->ImportThis(fDB, stream.get(), kSuppressUI, &made), kSuccess);
    EXPECT_TRUE(TextUtils::FindStyle(fDB, StyleKind::kParagraph, PMString("New", PMString::kDontTranslateDuringCall)).IsValid());
    EXPECT_EQ(TaggedText::QueryHyperlinkTable(fDB)->GetHyperlinks().size(), 2u);
    ASSERT_TRUE(CmdUtils::Undo(fDB));
    // The reference still names the story, but undo has taken the object behind it.
    EXPECT_FALSE(made.ExistsInDB());
    EXPECT_FALSE(TextUtils::FindStyle(fDB, StyleKind::kParagraph, PMString("New", PMString::kDontTranslateDuringCall)).IsValid());
    EXPECT_EQ(Bytes(), before) << "undo takes the styles, hyperlinks and destinations made";
    {
        // Lasts to the end of the block, so just this import fails. The style the text names must
        // not be left behind either.
        ScopedFault fault("kTaggedTextImportCmdBoss:Do");
        stream = UnitStream(u"<pstyle:Other>x");
        EXPECT_NE(importer->ImportThis(fDB, stream.get(), kSuppressUI, &made), kSuccess);
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        EXPECT_EQ(Bytes(), before);
    }
    IDataBase* workspace = Session::Get()->GetWorkspaceDataBase();
    const auto objects = workspace->AllUIDs().size();
    UIDRef none;
    stream = UnitStream(u"x");
    // The workspace is a database without a document. The refusal comes before anything is made:
    // the reference stays null and the count of objects is the same.
    EXPECT_EQ(importer->ImportThis(workspace, stream.get(), kSuppressUI, &none), kInvalidArgument);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_TRUE(none.IsNull());
    EXPECT_EQ(workspace->AllUIDs().size(), objects);

    // Export through a sink, in the form the workspace's settings ask for.
    struct Sink : IXferBytes {
        std::string bytes;
        // The total the sink will hold, not the size of one write. Its first value is large enough
        // to mean no limit here.
        std::uint32_t limit = 0xffffffff;
        std::uint32_t Read(void*, std::uint32_t) override { return 0; }
        // Takes what still fits and says how much that was: with a limit of 10 and 6 bytes held, a
        // write of 8 takes 4. The subtraction cannot wrap as long as the limit is set before the
        // first write.
        std::uint32_t Write(void* b, std::uint32_t n) override {
            const std::uint32_t take = std::min(n, limit - static_cast<std::uint32_t>(bytes.size()));
            bytes.append(static_cast<const char*>(b), take);
            return take;
        }
        std::uint32_t Seek(std::int32_t, SeekFrom) override { return 0; }
        void Flush() override {}
        // Stays good even when the sink is full, so the count returned by a write is the one sign
        // of trouble.
        StreamState GetStreamState() override { return kStreamStateGood; }
        void SetEndOfStream() override {}
    };
    InterfacePtr<IExportProvider> exporter(static_cast<IExportProvider*>(CreateObject(kTaggedTextExportProviderBoss, kExportProviderIID)));
    InterfacePtr<ITextTarget> target(static_cast<ITextTarget*>(CreateObject(kTextTargetBoss, kTextTargetIID)));
    ASSERT_TRUE(exporter && target);
    target->SetTextFocus(story, 0, m->TotalLength() - 1);
    const PMString format(kTaggedTextFormatName, PMString::kDontTranslateDuringCall);
    InterfacePtr<ITaggedTextExportPrefs> prefs(Session::Get()->GetActiveWorkspace(), kTaggedTextExportPrefsIID);
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetTagNames(), ITaggedTextExportPrefs::kLongTagNames);
    EXPECT_EQ(prefs->GetEncoding(), ITaggedTextExportPrefs::kUnicodeEncoding);
    // The settings belong to the workspace, so they must be set before the export reads them. They
    // stay at 1 after the loop, and the export into the full sink uses them.
    for (std::int32_t setting : {0, 1}) {
        prefs->SetTagNames(setting);
        prefs->SetEncoding(setting);
        Sink sink;
        {
            // The stream has a block of its own, so it is closed before the sink is read and
            // nothing it may still hold is missed. The sink outlives it.
            auto out = StreamUtil::CreateXferStreamWrite(&sink);
            EXPECT_EQ(exporter->ExportToStream(out.get(), nullptr, target.get(), format, kSuppressUI), kSuccess);
        }
        EXPECT_EQ(sink.bytes, TaggedText::Export(story, 0, m->TotalLength() - 1, setting, setting)) << setting;
    }
    EXPECT_FALSE(exporter->CanExportThisFormat(target.get(), PMString("RTF", PMString::kDontTranslateDuringCall)));
    // A sink that takes too little makes a bad stream and a failed export.
    Sink full;
    // Less than the header line alone, so the export runs out of room whatever the story holds.
    full.limit = 10;
    auto out = StreamUtil::CreateXferStreamWrite(&full);
    // The stream is still open here, so the failure has to come from the export itself and not
    // from closing the stream afterwards.
    EXPECT_EQ(exporter->ExportToStream(out.get(), nullptr, target.get(), format, kSuppressUI), kFailure);
}

}  // namespace
}  // namespace hosttest
