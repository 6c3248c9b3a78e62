#include "logic/core/dtpXMLElement.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/core/CoreTestSupport.h"

namespace {

dtpXMLElement element(const std::wstring& name,
                      std::initializer_list<std::pair<std::wstring, std::wstring>> attributes = {})
{
    dtpXMLElement e;
    e.setName(name);
    for (const auto& [key, value] : attributes)
        e.setAttribute(key, value);
    return e;
}

// A root with two children, the second holding a grandchild.
dtpXMLElement sampleTree()
{
    dtpXMLElement root = element(L"root", {{L"v", L"1"}});
    root.addChild(element(L"first", {{L"b", L"2"}, {L"a", L"1"}}));
    dtpXMLElement second = element(L"second");
    second.addChild(element(L"leaf", {{L"x", L"<&>"}}));
    root.addChild(second);
    return root;
}

TEST(XMLElementWrite, EveryModeIsByteExact)
{
    dtpXMLElement ab = element(L"a", {{L"y", L"2"}, {L"x", L"1"}});
    dtpXMLElement bare = element(L"n");
    dtpXMLElement order = element(L"o", {{L"a", L"3"}, {L"B", L"2"}, {L"A", L"1"}});
    dtpXMLElement tree = sampleTree();
    struct Case {
        const dtpXMLElement* e;
        int mode;
        std::wstring expected;
    } cases[] = {
        {&ab, 0, L"<a x=\"1\" y=\"2\" />"},
        {&ab, 1, L"<a x=\"1\" y=\"2\" >"},
        {&ab, 2, L"</a>"},
        {&ab, 3, L"<a x=\"1\" y=\"2\" />"},
        {&ab, 4, L"<a x=\"1\" y=\"2\" ></a>"},
        {&bare, 0, L"<n />"},
        {&bare, 1, L"<n >"},
        {&bare, 4, L"<n ></n>"},
        {&order, 0, L"<o A=\"1\" B=\"2\" a=\"3\" />"},
        {&tree, 3,
         L"<root v=\"1\" ><first a=\"1\" b=\"2\" /><second ><leaf x=\"&lt;&amp;&gt;\" /></second></root>"},
        {&tree, 1, L"<root v=\"1\" >"},
        {&tree, 7, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.e->toString(c.mode), c.expected) << "mode " << c.mode;
}

TEST(XMLElementWrite, IndentedFormPutsOneElementPerLine)
{
    EXPECT_EQ(sampleTree().toIndentedString(0),
              L"<root v=\"1\" >\n"
              L"\t<first a=\"1\" b=\"2\" />\n"
              L"\t<second >\n"
              L"\t\t<leaf x=\"&lt;&amp;&gt;\" />\n"
              L"\t</second>\n"
              L"</root>\n");
    EXPECT_EQ(element(L"a").toIndentedString(2), L"\t\t<a />\n");
}

TEST(XMLElementWrite, EscapesTheFiveCharactersAndTypographicQuotes)
{
    // Quotes that the readers take as delimiters are hidden as numeric forms.
    EXPECT_EQ(dtpXMLElement::escape(L"a\"b&c'd<e>f\u201Cg\u201Dh\u00ABi\u00BB"),
              L"a&quot;b&amp;c&apos;d&lt;e&gt;f&#8220;g&#8221;h&#171;i&#187;");
    EXPECT_EQ(dtpXMLElement::escape(L"plain \u00E9"), L"plain \u00E9");
    EXPECT_EQ(dtpXMLElement::unescape(L"x&lt;&gt;&amp;&quot;&apos;&nbsp;&#65;&y&#8220;&#171;", 1, 100),
              L"<>&\"'&nbsp;&#65;&y\u201C\u00AB");
    // Only the range is read; an entity cut by its end stays as text.
    EXPECT_EQ(dtpXMLElement::unescape(L"&amp;&lt;", 0, 7), L"&&l");
    EXPECT_EQ(dtpXMLElement::unescape(L"abc", 2, 1), L"");
}

// Appending keeps what the text held and escapes from the first character
// that needs it, wherever it stands.
TEST(XMLElementWrite, AppendingEscapedTextKeepsWhatWasThere)
{
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"", L"k=\""},
        {L"long plain value with no entity at all", L"k=\"long plain value with no entity at all"},
        {L"&first", L"k=\"&amp;first"},
        {L"last<", L"k=\"last&lt;"},
        {L"plain run then \"quoted\" & more", L"k=\"plain run then &quot;quoted&quot; &amp; more"},
    };
    for (const auto& c : cases) {
        std::wstring out = L"k=\"";
        dtpXMLElement::appendEscaped(out, c.in);
        EXPECT_EQ(out, c.out) << c.in;
    }
}

// The writer looks for characters to escape several at a time: each of
// them, and characters one bit away that stay as they are, at every place
// of a value longer than a few such steps.
TEST(XMLElementWrite, EscapesEveryCharacterAtEveryPlace)
{
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"\"", L"&quot;"}, {L"&", L"&amp;"}, {L"'", L"&apos;"}, {L"<", L"&lt;"}, {L">", L"&gt;"},
        {L"\u00AB", L"&#171;"}, {L"\u00BB", L"&#187;"}, {L"\u201C", L"&#8220;"}, {L"\u201D", L"&#8221;"},
        {L"#", L"#"}, {L"$", L"$"}, {L"=", L"="}, {L"?", L"?"}, {L"\u00AA", L"\u00AA"}, {L"\u00AF", L"\u00AF"},
        {L"\u00BA", L"\u00BA"}, {L"\u009B", L"\u009B"}, {L"\u201E", L"\u201E"}, {L"\u201F", L"\u201F"},
        {L"\u2018", L"\u2018"}, {L"\U0001F600", L"\U0001F600"},
    };
    const std::wstring plain = L"abcdefghijklmnopq";
    for (const auto& [character, written] : cases) {
        for (size_t at = 0; at <= plain.size(); ++at) {
            const std::wstring value = plain.substr(0, at) + character + plain.substr(at);
            const std::wstring expected = plain.substr(0, at) + written + plain.substr(at);
            ASSERT_EQ(dtpXMLElement::escape(value), expected) << "at " << at;
            dtpXMLElement e(L"e");
            e.setAttribute(L"k", value);
            ASSERT_EQ(e.toString(dtpXMLElement::kEmptyElement), L"<e k=\"" + expected + L"\" />") << "at " << at;
        }
    }
}

// Values a user may type, as both readers must give them back.
struct RoundTrip {
    std::wstring written;
    std::wstring readBack;
};
const RoundTrip kValues[] = {
    {L"a&b", L"a&b"},
    {L"<tag>", L"<tag>"},
    {L"it's", L"it's"},
    {L"say \"hi\"", L"say \"hi\""},
    {L"\u201Cquoted\u201D", L"\u201Cquoted\u201D"},
    {L"&nbsp;&#65;&#x42;", L"&nbsp;&#65;&#x42;"},
    {L"\u00ABguillemets\u00BB", L"\u00ABguillemets\u00BB"},
    {L"a/b", L"a/b"},
    {L"\u00E9\u4E2D\U0001F600", L"\u00E9\u4E2D\U0001F600"},
};

TEST(XMLElementRead, BothReadersGiveBackWhatTheWriterWrote)
{
    for (const RoundTrip& v : kValues) {
        dtpXMLElement written = element(L"e", {{L"b", L"2"}, {L"a", v.written}});
        dtpXMLElement whole;
        whole.parse(written.toString(dtpXMLElement::kEmptyElement));
        EXPECT_EQ(whole.fName, L"e");
        EXPECT_EQ(whole.getAttributeRef(L"a"), v.readBack);
        EXPECT_EQ(whole.getAttributeRef(L"b"), L"2");
        EXPECT_EQ(whole.fAttributes.size(), 2u);

        dtpXMLElement start;
        start.parseStartTag(written.toString(dtpXMLElement::kStartAndEndTag));
        EXPECT_EQ(start.fName, L"e");
        EXPECT_EQ(start.getAttributeRef(L"a"), v.readBack);
        EXPECT_EQ(start.getAttributeRef(L"b"), L"2");
        EXPECT_EQ(start.fAttributes.size(), 2u);
    }
}

// Values of every length around the reader's short-value path (which copies
// a few dozen characters while it looks for the closing quote), with an
// escaped character at the start, in the middle or at the end, and the
// value last in the text or followed by more.
TEST(XMLElementRead, ValuesOfEveryLengthComeBackWhole)
{
    const std::wstring specials[] = {L"", L"&", L"<", L"\"", L"\u201C", L"\u201D", L"\u4E2D"};
    for (size_t length = 0; length <= 80; ++length) {
        for (const std::wstring& special : specials) {
            for (size_t at : {size_t(0), length / 2, length}) {
                std::wstring value(length, L'x');
                for (size_t i = 0; i < length; ++i)
                    value[i] = static_cast<wchar_t>(L'a' + i % 26);
                value.insert(at, special);
                dtpXMLElement written = element(L"e", {{L"a", value}, {L"b", L"2"}});
                dtpXMLElement child(L"c");
                child.setAttribute(L"v", value);
                for (bool withChild : {false, true}) {
                    if (withChild)
                        written.addChild(child);
                    dtpXMLElement read;
                    read.parse(written.toString(dtpXMLElement::kWholeTree));
                    ASSERT_EQ(read.getAttributeRef(L"a"), value) << length << " at " << at;
                    ASSERT_EQ(read.getAttributeRef(L"b"), L"2") << length << " at " << at;
                    ASSERT_EQ(read.fChildren.size(), withChild ? 1u : 0u);
                    if (withChild) {
                        ASSERT_EQ(read.fChildren[0].getAttributeRef(L"v"), value) << length << " at " << at;
                    }
                }
            }
        }
    }
}

// Units whose low sixteen bits are a quote, a bracket or '&', and units at
// the edges of sixteen bits, are characters of a value like any other, at
// every place of the reader's steps, also right before an entity.
TEST(XMLElementRead, UnitsBeyondSixteenBitsStayInTheValue)
{
    const uint32_t units[] = {0x10022, 0x10026, 0x1003C, 0x1003E, 0x1201C, 0x1201D, 0x7FFF,
                              0x8000,  0xFFFF,  0x10000, 0xFFFF0022u, 0x80000026u};
    for (uint32_t unit : units) {
        for (const std::wstring& after : {std::wstring(), std::wstring(L"&")}) {
            for (size_t length = 0; length <= 20; ++length) {
                for (size_t at = 0; at <= length; ++at) {
                    std::wstring value;
                    for (size_t i = 0; i < length; ++i)
                        value += static_cast<wchar_t>(L'a' + i % 26);
                    value.insert(at, std::wstring(1, static_cast<wchar_t>(unit)) + after);
                    dtpXMLElement read;
                    read.parse(element(L"e", {{L"a", value}, {L"b", L"2"}}).toString(dtpXMLElement::kWholeTree));
                    ASSERT_EQ(read.getAttributeRef(L"a"), value) << std::hex << unit << std::dec << " " << length
                                                                 << " at " << at;
                    ASSERT_EQ(read.getAttributeRef(L"b"), L"2") << std::hex << unit;
                }
            }
        }
    }
}

// Siblings of one name whose start tags hold more, fewer or other
// attributes than the tag before them (the reader makes room for as many
// as the last tag of the name had), keys in order or not, repeated or not:
// each child has the attributes of its own tag, the last of equal keys
// winning.
TEST(XMLElementRead, SiblingsWithChangingAttributesKeepTheirOwn)
{
    const size_t counts[] = {1, 3, 0, 2, 5, 12, 4, 9, 1, 17, 8, 8, 2};
    for (int order = 0; order < 3; ++order) {
        std::wstring text = L"<list>";
        std::vector<std::map<std::wstring, std::wstring>> expected;
        for (size_t c = 0; c < std::size(counts); ++c) {
            std::map<std::wstring, std::wstring> attributes;
            text += L"<item";
            for (size_t i = 0; i < counts[c]; ++i) {
                // In order, reversed, or every third key twice.
                const size_t k = order == 1 ? counts[c] - 1 - i : order == 2 ? i - i % 3 : i;
                const std::wstring key = L"k" + std::to_wstring(10 + k);
                const std::wstring value = L"v" + std::to_wstring(c) + L"." + std::to_wstring(i);
                attributes[key] = value;
                text += L" " + key + L"=\"" + value + L"\"";
            }
            text += L" />";
            expected.push_back(attributes);
        }
        text += L"</list>";
        dtpXMLElement read;
        read.parse(text);
        ASSERT_EQ(read.fChildren.size(), expected.size()) << order;
        for (size_t c = 0; c < expected.size(); ++c) {
            const dtpXMLElement& child = read.fChildren[c];
            ASSERT_EQ(child.fAttributes.size(), expected[c].size()) << order << " " << c;
            auto it = expected[c].begin();
            for (const auto& [key, value] : child.fAttributes) {
                EXPECT_EQ(key, it->first) << order << " " << c;
                EXPECT_EQ(value, it->second) << order << " " << c;
                ++it;
            }
        }
        // A copy keeps them, apart from the text it was read from.
        const dtpXMLElement copy(read);
        EXPECT_EQ(copy.toString(dtpXMLElement::kWholeTree), read.toString(dtpXMLElement::kWholeTree)) << order;
    }
}

// Whatever stands between a value and what follows it (nothing, one blank
// as written texts have, several, other blanks), in a tag with and without
// children and content.
TEST(XMLElementRead, BlanksAfterValuesAreSkippedWhateverTheyAre)
{
    for (const std::wstring gap : {L"", L" ", L"  ", L"\t", L" \t ", L"\n", L" \r\n"}) {
        for (const std::wstring& end : {std::wstring(L"/>"), std::wstring(L"></e>"), std::wstring(L"><c x=\"3\"/></e>")}) {
            const std::wstring text = L"<e a=\"1\"" + gap + L"bc=\"2\"" + gap + end;
            dtpXMLElement read;
            read.parse(text);
            ASSERT_EQ(read.fAttributes.size(), 2u) << "gap of " << gap.size() << ", end of " << end.size();
            EXPECT_EQ(read.getAttributeRef(L"a"), L"1");
            EXPECT_EQ(read.getAttributeRef(L"bc"), L"2");
            const size_t close = text.find(L'>');
            EXPECT_EQ(read.fContentStart, static_cast<int64_t>(close + 1));
            EXPECT_EQ(read.fChildren.size(), end.size() > 6 ? 1u : 0u);
        }
    }
}

// Long values with entities all along them, many of them, so that the
// reader's room for a value grows several times and values run over the end
// of one block of the tree's text into the next.
TEST(XMLElementRead, LongValuesWithEntitiesComeBackWhole)
{
    const std::wstring specials = L"&<>\"\u4E2Dxyz";
    for (size_t length : {size_t(63), size_t(64), size_t(65), size_t(131), size_t(700), size_t(5000),
                          size_t(70000)}) {
        std::wstring value;
        for (size_t i = 0; i < length; ++i)
            value += i % 5 == 4 ? specials[i / 5 % specials.size()] : static_cast<wchar_t>(L'a' + i % 26);
        dtpXMLElement written(L"list");
        for (int n = 0; n < 40; ++n) {
            dtpXMLElement item(L"item");
            item.setAttribute(L"v", value + std::to_wstring(n));
            item.setAttribute(L"w", L"&" + std::to_wstring(n));
            written.addChild(item);
        }
        dtpXMLElement read;
        read.parse(written.toString(dtpXMLElement::kWholeTree));
        ASSERT_EQ(read.fChildren.size(), 40u) << length;
        for (int n = 0; n < 40; ++n) {
            ASSERT_EQ(read.fChildren[n].getAttributeRef(L"v"), value + std::to_wstring(n)) << length << " " << n;
            ASSERT_EQ(read.fChildren[n].getAttributeRef(L"w"), L"&" + std::to_wstring(n)) << length << " " << n;
        }
        EXPECT_EQ(read.toString(dtpXMLElement::kWholeTree), written.toString(dtpXMLElement::kWholeTree)) << length;
    }
}

TEST(XMLElementRead, AcceptsTypedQuotes)
{
    dtpXMLElement whole;
    whole.parse(L"<e a=\u201Cone\u201D b=\u201Dtwo\" />");
    EXPECT_EQ(whole.getAttributeRef(L"a"), L"one");
    EXPECT_EQ(whole.getAttributeRef(L"b"), L"two");

    dtpXMLElement start;
    start.parseStartTag(L"<e a=\u201Cone\u201D c=\u00ABthree\u00BB>");
    EXPECT_EQ(start.getAttributeRef(L"a"), L"one");
    EXPECT_EQ(start.getAttributeRef(L"c"), L"three");

    // Guillemets are no quotes for the whole-text reader: c takes the next
    // quoted value.
    whole.parse(L"<e c=\u00ABthree\u00BB d=\"4\" />");
    EXPECT_EQ(whole.getAttributeRef(L"c"), L"4");
    EXPECT_FALSE(whole.hasAttribute(L"d"));
}

TEST(XMLElementRead, ParseRebuildsTheTreeWithPositions)
{
    dtpXMLElement tree = sampleTree();
    dtpXMLElement read;
    read.parse(tree.toString(dtpXMLElement::kWholeTree));
    EXPECT_EQ(read.toString(dtpXMLElement::kWholeTree), tree.toString(dtpXMLElement::kWholeTree));
    read.parse(tree.toIndentedString(0) + L"\n  \n");
    EXPECT_EQ(read.toString(dtpXMLElement::kWholeTree), tree.toString(dtpXMLElement::kWholeTree));

    // Text between elements is dropped; positions are relative to the text
    // each element was read from (a child's to its parent's content).
    std::wstring text = L"<r a=\"1\">text<c x=\"2\">in<g/></c>more</r>";
    read.parse(text);
    ASSERT_EQ(read.fChildren.size(), 1u);
    const dtpXMLElement& c = read.fChildren[0];
    ASSERT_EQ(c.fChildren.size(), 1u);
    EXPECT_EQ(c.fChildren[0].fName, L"g");
    EXPECT_EQ(text.substr(read.fContentStart, read.fContentEnd - read.fContentStart),
              L"text<c x=\"2\">in<g/></c>more");
    std::wstring content = text.substr(read.fContentStart, read.fContentEnd - read.fContentStart);
    EXPECT_EQ(content.substr(c.fContentStart, c.fContentEnd - c.fContentStart), L"in<g/>");
    EXPECT_EQ(c.fChildren[0].fContentStart, c.fChildren[0].fContentEnd);
}

TEST(XMLElementRead, ParseRejectsTextsThatAreNoElement)
{
    const std::wstring texts[] = {L"", L"<>", L"  <a x=\"1\"/>", L"a x=\"1\"/>", L"<a x=\"1\"", L" \n\t"};
    for (const std::wstring& text : texts) {
        dtpXMLElement e = sampleTree();
        e.parse(text);
        EXPECT_TRUE(e.fName.empty()) << std::string(text.begin(), text.end());
        EXPECT_TRUE(e.fAttributes.empty());
        EXPECT_TRUE(e.fChildren.empty());
        EXPECT_EQ(e.fContentStart, 0);
    }
    dtpXMLElement trailing;
    trailing.parse(L"<a x=\"1\"/>\n \t");
    EXPECT_EQ(trailing.fName, L"a");
    EXPECT_EQ(trailing.getAttributeRef(L"x"), L"1");
}

TEST(XMLElementRead, NestedElementsOfTheSameNameKeepTheirPlace)
{
    // An element holding one of its own name ends at its own end tag, and an
    // empty-element tag has no content even when a later one of that name
    // has an end tag.
    dtpXMLElement root = element(L"g", {{L"n", L"outer"}});
    dtpXMLElement middle = element(L"g", {{L"n", L"middle"}});
    middle.addChild(element(L"g", {{L"n", L"inner"}}));
    middle.addChild(element(L"x"));
    root.addChild(middle);
    root.addChild(element(L"g", {{L"n", L"last"}}));
    std::wstring written = root.toString(dtpXMLElement::kWholeTree);

    dtpXMLElement read;
    read.parse(written);
    EXPECT_EQ(read.toString(dtpXMLElement::kWholeTree), written);

    read.parse(L"<r><a x=\"1\"/><a y=\"2\"><b/></a><c/></r>");
    ASSERT_EQ(read.fChildren.size(), 3u);
    EXPECT_EQ(read.fChildren[0].getAttributeRef(L"x"), L"1");
    EXPECT_TRUE(read.fChildren[0].fChildren.empty());
    EXPECT_EQ(read.fChildren[1].getAttributeRef(L"y"), L"2");
    ASSERT_EQ(read.fChildren[1].fChildren.size(), 1u);
    EXPECT_EQ(read.fChildren[2].fName, L"c");

    // A '/' inside a value does not make the tag empty.
    read.parse(L"<r><a v=\"x/\"><b/></a></r>");
    ASSERT_EQ(read.fChildren.size(), 1u);
    EXPECT_EQ(read.fChildren[0].getAttributeRef(L"v"), L"x/");
    ASSERT_EQ(read.fChildren[0].fChildren.size(), 1u);

    // An inner element whose end tag is missing still leaves the outer one
    // readable.
    read.parse(L"<a><a x=\"1\">y</a>");
    EXPECT_EQ(read.fName, L"a");
    ASSERT_EQ(read.fChildren.size(), 1u);
    EXPECT_EQ(read.fChildren[0].getAttributeRef(L"x"), L"1");
}

TEST(XMLElementRead, GrammarCutsNamesAndSkipsDeclarations)
{
    dtpXMLElement e;
    e.parse(L"<my_tag some-key=\"1\" ok=\"2\"/>");
    EXPECT_EQ(e.fName, L"my");
    EXPECT_FALSE(e.hasAttribute(L"some"));
    EXPECT_EQ(e.getAttributeRef(L"ok"), L"2");

    e.parseStartTag(L"<my_tag some-key=\"1\" ok=\"2\">");
    EXPECT_EQ(e.fName, L"my");
    // The cut name's rest becomes the pending attribute name.
    EXPECT_EQ(e.getAttributeRef(L"tag"), L"1");
    EXPECT_EQ(e.getAttributeRef(L"ok"), L"2");

    e.parse(L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- note -->\n<opts level=\"3\"><r k=\"v\"/></opts>");
    EXPECT_EQ(e.fName, L"opts");
    EXPECT_EQ(e.fAttributes.size(), 1u);
    EXPECT_EQ(e.getAttributeRef(L"level"), L"3");
    ASSERT_EQ(e.fChildren.size(), 1u);

    // A '>' ends the tag also inside a value; the open value is dropped.
    e.parse(L"<a x=\"1\" y=\"b>c\" z=\"2\"/>");
    EXPECT_EQ(e.getAttributeRef(L"x"), L"1");
    EXPECT_FALSE(e.hasAttribute(L"y"));
}

TEST(XMLElementRead, StartTagGivesContentPositions)
{
    dtpXMLElement e = element(L"keep");
    e.addChild(element(L"child"));
    std::wstring whole = L"<TOVAREF a=\"1\">con<b/>tent</TOVAREF>";
    e.parseStartTag(whole);
    EXPECT_EQ(e.fName, L"TOVAREF");
    EXPECT_EQ(e.fChildren.size(), 1u) << "children stay";
    EXPECT_EQ(whole.substr(e.fContentStart, e.fContentEnd - e.fContentStart), L"con<b/>tent");

    struct Case {
        std::wstring text;
        std::wstring name;
        int64_t start;
        int64_t end;
    } cases[] = {
        {L"<TOVAREF a=\"1\" >", L"TOVAREF", 16, -1},
        // A value holding the element's own name does not fake an end tag.
        {L"<TOVAREF a=\"TOVAREF\" />", L"TOVAREF", 23, -1},
        // Nor does an end tag of a longer name: only the whole name ends it.
        {L"<i a=\"1\"></id>", L"i", 9, -1},
        {L"<i a=\"1\">x</i></id>", L"i", 9, 10},
        {L"<=\"1\">", L"", 6, 4},
        {L"<a x=\"1\"", L"", 0, 0},
    };
    for (const Case& c : cases) {
        e.parseStartTag(c.text);
        EXPECT_EQ(e.fName, c.name) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(e.fContentStart, c.start) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(e.fContentEnd, c.end) << std::string(c.text.begin(), c.text.end());
    }
    EXPECT_TRUE(e.fAttributes.empty());
}

TEST(XMLElementRead, ParseGivesEachChildItsContentPositions)
{
    // Positions of the first child, relative to its parent's content.
    struct Case {
        std::wstring text;
        size_t child;
        int64_t start;
        int64_t end;
    } cases[] = {
        {L"<r><c>in</c></r>", 0, 3, 5},
        {L"<r><c/></r>", 0, 4, 4},
        // A start tag that runs to the end of the content ends there: its
        // content starts at the past-the-end index, never beyond it.
        {L"<r><d/><c x=\"1\"</r>", 1, 12, 12},
        {L"<r>t<d/><c</r>", 1, 7, 7},
    };
    for (const Case& c : cases) {
        dtpXMLElement e;
        e.parse(c.text);
        const std::string label(c.text.begin(), c.text.end());
        ASSERT_GT(e.fChildren.size(), c.child) << label;
        const dtpXMLElement& child = e.fChildren[c.child];
        EXPECT_EQ(child.fContentStart, c.start) << label;
        EXPECT_EQ(child.fContentEnd, c.end) << label;
        EXPECT_LE(child.fContentStart, e.fContentEnd - e.fContentStart) << label;
    }
}

TEST(XMLElementAttributes, PlainAccessors)
{
    dtpXMLElement e = element(L"e", {{L"a", L"1"}});
    std::wstring out = L"old";
    e.getAttribute(L"missing", out);
    EXPECT_EQ(out, L"");
    EXPECT_EQ(&e.getAttributeRef(L"missing"), &e.getAttributeRef(L"other"));
    e.setAttribute(L"a", L"2");
    EXPECT_EQ(e.getAttributeRef(L"a"), L"2");
    e.setAttribute(L"a", L"");
    EXPECT_FALSE(e.hasAttribute(L"a"));
    e.removeAttribute(L"nothing");
    e.setAttribute(L"b", L"x");
    e.setName(L"f");
    EXPECT_TRUE(e.hasAttribute(L"b"));
    e.setName(L"g", true);
    EXPECT_EQ(e.fName, L"g");
    EXPECT_FALSE(e.hasAttribute(L"b"));

    dtpXMLElement opt = element(L"o", {{L"k", L"Limit to Section Object Types"}, {L"m", L"Other"}});
    opt.getOptionAttribute(L"k", out);
    EXPECT_EQ(out, L"Sections Only - Sort by Section Name");
    opt.getOptionAttribute(L"m", out);
    EXPECT_EQ(out, L"Other");
    opt.getOptionAttribute(L"none", out);
    EXPECT_EQ(out, L"");

    // Copies are deep and self-assignment keeps everything.
    dtpXMLElement tree = sampleTree();
    dtpXMLElement copy = tree;
    copy.fChildren[1].fChildren[0].setAttribute(L"x", L"changed");
    EXPECT_EQ(tree.fChildren[1].fChildren[0].getAttributeRef(L"x"), L"<&>");
    const dtpXMLElement& alias = tree;
    tree = alias;
    EXPECT_EQ(tree.toString(3), sampleTree().toString(3));
}

TEST(XMLElementAttributes, TypedSettersWriteAndRemove)
{
    dtpXMLElement e = element(L"e");
    e.setIntAttribute(L"i", -42);
    e.setLongAttribute(L"l", -9000000000LL);
    e.setULongAttribute(L"u", 18446744073709551615ULL);
    e.setDoubleAttribute(L"d1", 1234567.0);
    e.setDoubleAttribute(L"d2", 0.1);
    e.setDoubleAttribute(L"d3", 100.0);
    e.setDoubleAttribute(L"d4", 1e-7);
    e.setBoolAttribute(L"t", true);
    e.setBoolAttribute(L"f", false, true);
    EXPECT_EQ(e.toString(0), L"<e d1=\"1.23457e+06\" d2=\"0.1\" d3=\"100\" d4=\"1e-07\" f=\"0\" "
                             L"i=\"-42\" l=\"-9000000000\" t=\"1\" u=\"18446744073709551615\" />");

    e.setIntAttribute(L"i", 0);
    e.setLongAttribute(L"l", 0);
    e.setULongAttribute(L"u", 0);
    e.setDoubleAttribute(L"d1", 0.0);
    e.setDoubleAttribute(L"d2", -0.0);
    e.setBoolAttribute(L"t", false);
    e.setBoolAttribute(L"f", false);
    EXPECT_EQ(e.fAttributes.size(), 2u);
    EXPECT_TRUE(e.hasAttribute(L"d3"));
    EXPECT_TRUE(e.hasAttribute(L"d4"));
}

TEST(XMLElementAttributes, TypedGettersReadLikeAStream)
{
    struct Case {
        std::wstring text;
        int32_t i;
        int64_t l;
        uint64_t u;
        double d;
        bool b;
    } cases[] = {
        {L"", 0, 0, 0, 0.0, false},
        {L"1", 1, 1, 1, 1.0, true},
        {L"0", 0, 0, 0, 0.0, false},
        {L"2", 2, 2, 2, 2.0, false},
        {L"  -7", -7, -7, static_cast<uint64_t>(-7), -7.0, false},
        {L"12abc", 12, 12, 12, 12.0, false},
        {L"true", 0, 0, 0, 0.0, false},
        {L"abc", 0, 0, 0, 0.0, false},
        {L"3000000000", 0, 3000000000LL, 3000000000ULL, 3e9, false},
        {L"2.5e3", 2, 2, 2, 2500.0, false},
        {L"99999999999999999999", 0, 0, 0, 1e20, false},
    };
    for (const Case& c : cases) {
        dtpXMLElement e = element(L"e", {{L"v", c.text}});
        int32_t i = 99;
        int64_t l = 99;
        uint64_t u = 99;
        double d = 99;
        bool b = true;
        e.getIntAttribute(L"v", i);
        e.getLongAttribute(L"v", l);
        e.getULongAttribute(L"v", u);
        e.getDoubleAttribute(L"v", d);
        e.getBoolAttribute(L"v", b);
        std::string label(c.text.begin(), c.text.end());
        EXPECT_EQ(i, c.i) << label;
        EXPECT_EQ(l, c.l) << label;
        EXPECT_EQ(u, c.u) << label;
        EXPECT_DOUBLE_EQ(d, c.d) << label;
        EXPECT_EQ(b, c.b) << label;
    }
}

TEST(XMLElementText, ExtractNextElementWalksSiblings)
{
    dtpXMLElement first = element(L"a", {{L"x", L"1"}});
    dtpXMLElement second = sampleTree();
    std::wstring text = L"lead " + first.toString(0) + L" mid " + second.toString(3) + L" tail";
    size_t p = 0;
    std::wstring got = extractNextElementText(text, p);
    EXPECT_EQ(got, first.toString(0));
    EXPECT_EQ(p, 5u);
    p += got.size();
    got = extractNextElementText(text, p);
    EXPECT_EQ(got, second.toString(3));
    p += got.size();
    size_t before = p;
    EXPECT_EQ(extractNextElementText(text, p), L"");
    EXPECT_EQ(p, before);

    // Nested same-name elements end at their own end tag.
    std::wstring nested = L"<g><g></g></g><h/>";
    p = 0;
    EXPECT_EQ(extractNextElementText(nested, p), L"<g><g></g></g>");
    p = 0;
    std::wstring unclosed = L"<a x=\"1\">no end";
    EXPECT_EQ(extractNextElementText(unclosed, p), L"");
}

TEST(XMLElementText, XmllintAcceptsWhatTheWriterWrites)
{
    dtpXMLElement root = sampleTree();
    std::wstring tricky;
    for (const RoundTrip& v : kValues)
        tricky += v.written;
    root.fChildren[0].setAttribute(L"tricky", tricky);
    TempDir dir;
    struct Form {
        const char* file;
        std::wstring text;
    } forms[] = {{"tree.xml", root.toString(3)}, {"indented.xml", root.toIndentedString(0)}};
    for (const Form& form : forms) {
        std::string path = dir.path() + "/" + form.file;
        writeUTF8File(path, form.text);
        EXPECT_EQ(runCommand("xmllint --noout '" + path + "' 2>&1"), "") << form.file;
        // xmllint reads the value we read.
        std::wstring expected;
        for (const RoundTrip& v : kValues)
            expected += v.readBack;
        std::string value = runCommand("xmllint --xpath 'string(/root/first/@tricky)' '" + path + "'");
        if (!value.empty() && value.back() == '\n')
            value.pop_back();
        EXPECT_EQ(fromUTF8ForTest(value), expected);
    }
}

} // namespace

namespace {

TEST(XMLElementRead, RandomTextsGivePositionsInsideTheText)
{
    static const std::wstring fragments[] = {L"<a", L"<b", L"</a>", L"</b>", L"<", L">", L"/>", L"/", L"\"",
                                          L"\u201C", L"\u00AB", L" ", L"x", L"=", L"&amp;", L"&", L"<!--", L"<?"};
    unsigned seed = 11;
    for (int round = 0; round < 3000; ++round) {
        std::wstring text = L"<";
        while (text.size() < static_cast<size_t>(2 + round % 60)) {
            seed = seed * 1103515245u + 12345u;
            text += fragments[(seed >> 16) % (sizeof fragments / sizeof fragments[0])];
        }
        text += L">";
        dtpXMLElement e;
        e.parse(text);
        // Every element's content lies inside the text it was read from.
        std::function<void(const dtpXMLElement&, size_t)> check = [&](const dtpXMLElement& el, size_t length) {
            ASSERT_LE(el.fContentStart, el.fContentEnd);
            if (el.fContentEnd == el.fContentStart)
                return;
            ASSERT_LE(static_cast<size_t>(el.fContentEnd), length);
            for (const dtpXMLElement& child : el.fChildren)
                check(child, static_cast<size_t>(el.fContentEnd - el.fContentStart));
        };
        check(e, text.size());
        e.parseStartTag(text);
        ASSERT_LE(e.fContentStart, static_cast<int64_t>(text.size()));
        size_t p = 0;
        for (int guard = 0; guard < 100; ++guard) {
            std::wstring next = extractNextElementText(text, p);
            if (next.empty())
                break;
            ASSERT_EQ(text.compare(p, next.size(), next), 0);
            p += next.size();
        }
    }
}

} // namespace
