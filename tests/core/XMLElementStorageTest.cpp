// The element's attribute storage against std::map, the one-pass reader
// against the general one, and the writer where escapes outgrow its estimate.
#include <gtest/gtest.h>

#include <cwctype>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "logic/core/dtpXMLElement.h"

namespace {

using Reference = std::map<std::wstring, std::wstring, std::less<>>;

std::vector<std::pair<std::wstring, std::wstring>> items(const dtpXMLElement::AttributeMap& map)
{
    return {map.begin(), map.end()};
}

std::vector<std::pair<std::wstring, std::wstring>> items(const Reference& map)
{
    return {map.begin(), map.end()};
}

// Name, attributes and positions of every element, children in order.
std::wstring dump(const dtpXMLElement& e)
{
    std::wstring out = L"{" + e.fName + L"|" + std::to_wstring(e.fContentStart) + L"," +
                       std::to_wstring(e.fContentEnd) + L"|";
    for (const auto& [key, value] : e.fAttributes)
        out += key + L"=" + value + L";";
    for (const dtpXMLElement& child : e.fChildren)
        out += dump(child);
    return out + L"}";
}

TEST(XMLElementStorage, AttributesAnswerLikeAnOrderedMap)
{
    // Keys that sort by character code: upper case before lower case, a
    // prefix before its extensions, a non-ASCII key last; more keys than a
    // short walk covers.
    const std::vector<std::wstring> keys = {L"a",  L"B",   L"ab", L"A",  L"b",   L"aa", L"Z",  L"\u00e9",
                                            L"z1", L"z10", L"z2", L"OT", L"O",   L"ID", L"id", L"name"};
    std::mt19937 random(19);
    dtpXMLElement::AttributeMap ours;
    Reference reference;
    for (int step = 0; step < 4000; ++step) {
        const std::wstring& key = keys[random() % keys.size()];
        const std::wstring value = L"v" + std::to_wstring(step);
        switch (random() % 8) {
        case 0: {
            auto a = ours.emplace(key, value);
            auto b = reference.emplace(key, value);
            ASSERT_EQ(a.second, b.second);
            ASSERT_EQ(a.first->second, b.first->second);
            break;
        }
        case 1:
            ours[key] = value;
            reference[key] = value;
            break;
        case 2:
            ASSERT_EQ(ours.erase(key), reference.erase(key));
            break;
        case 3: {
            auto a = ours.find(key);
            auto b = reference.find(key);
            ASSERT_EQ(a == ours.end(), b == reference.end());
            if (a != ours.end()) {
                auto nextA = ours.erase(a);
                auto nextB = reference.erase(b);
                ASSERT_EQ(nextA == ours.end(), nextB == reference.end());
                if (nextA != ours.end()) {
                    ASSERT_EQ(nextA->first, nextB->first);
                }
            }
            break;
        }
        case 4:
            ours.insert_or_assign(key, value);
            reference.insert_or_assign(key, value);
            break;
        case 5: {
            auto a = ours.insert({key, value});
            auto b = reference.insert({key, value});
            ASSERT_EQ(a.second, b.second);
            break;
        }
        case 6:
            ASSERT_EQ(ours.count(key), reference.count(key));
            break;
        default:
            if (random() % 50 == 0) {
                ours.clear();
                reference.clear();
            }
            break;
        }
        ASSERT_EQ(ours.size(), reference.size());
        ASSERT_EQ(items(ours), items(reference)) << "after step " << step;
    }
}

TEST(XMLElementStorage, ChangingAttributesReadFromATextLeavesItsCopiesAlone)
{
    // Items read from a text are shared until the first change: a key before,
    // between, after and equal to the read ones, on maps of one to nine items.
    for (int count = 1; count <= 9; ++count) {
        std::wstring text = L"<e";
        Reference base;
        for (int i = 0; i < count; ++i) {
            const std::wstring key(1, static_cast<wchar_t>(L'b' + 2 * i));
            text += L" " + key + L"=\"" + std::to_wstring(i) + L"\"";
            base[key] = std::to_wstring(i);
        }
        text += L" />";
        const std::wstring keys[] = {L"a", L"c", std::wstring(1, static_cast<wchar_t>(L'b' + 2 * count)), L"b"};
        for (const std::wstring& key : keys) {
            dtpXMLElement read;
            read.parse(text);
            const dtpXMLElement copy(read);
            read.setAttribute(key, L"new");
            read.setIntAttribute(L"n", 7);
            Reference expected = base;
            expected[key] = L"new";
            expected[L"n"] = L"7";
            EXPECT_EQ(items(read.fAttributes), items(expected)) << count << " " << key;
            EXPECT_EQ(items(copy.fAttributes), items(base)) << count << " " << key;
        }
    }
}

TEST(XMLElementStorage, ListsKeepTheFirstOfEqualKeysAndCompareByContent)
{
    const dtpXMLElement::AttributeMap listed = {{L"b", L"1"}, {L"a", L"2"}, {L"b", L"3"}};
    const Reference reference = {{L"b", L"1"}, {L"a", L"2"}, {L"b", L"3"}};
    EXPECT_EQ(items(listed), items(reference));
    const dtpXMLElement::AttributeMap ranged(reference.begin(), reference.end());
    EXPECT_TRUE(ranged == listed);
    dtpXMLElement::AttributeMap assigned;
    assigned = {{L"a", L"2"}};
    EXPECT_FALSE(assigned == listed);
    EXPECT_EQ(listed.at(L"a"), L"2");
    EXPECT_THROW(listed.at(L"c"), std::out_of_range);

    dtpXMLElement e(L"e");
    e.fAttributes = listed;
    EXPECT_EQ(e.toString(dtpXMLElement::kEmptyElement), L"<e a=\"2\" b=\"1\" />");
    EXPECT_EQ(e.getAttributeRef(L"b"), L"1");
}

TEST(XMLElementStorage, AttributesAssignedInOneBlockAreWhatSetAttributeMakesOfThem)
{
    using Pairs = std::vector<std::pair<std::wstring, std::wstring>>;
    const std::wstring wide = std::wstring(L"x\U0001F600y") + std::wstring(300, L'v');
    const std::vector<Pairs> cases = {
        {},
        {{L"a", L""}},
        {{L"ID", L"P-1"}, {L"empty", L""}, {L"old", L"x"}, {L"keep", L"k"}},
        {{L"b", L"1"}, {L"a", L"2"}, {L"b", L"3"}},          // the last of equal names wins
        {{L"b", L"1"}, {L"b", L""}, {L"c", L"2"}},           // an empty value removes an earlier one
        {{L"b", L""}, {L"b", L"1"}},
        {{L"z", wide}, {L"y", L"&<\"'"}, {L"x", L"1"}},     // reversed, long, above U+FFFF
        {{L"a", L"1"}, {L"b", L"2"}, {L"c", L"3"}, {L"d", L"4"}, {L"e", L"5"}, {L"f", L"6"}, {L"g", L"7"},
         {L"h", L"8"}, {L"i", L"9"}, {L"j", L"10"}},
    };
    std::mt19937 random(7);
    for (size_t n = 0; n < cases.size() + 20; ++n) {
        Pairs pairs = n < cases.size() ? cases[n] : Pairs();
        if (n >= cases.size()) {
            for (int i = std::uniform_int_distribution<int>(0, 14)(random); i > 0; --i) {
                std::wstring key(1, static_cast<wchar_t>(L'a' + std::uniform_int_distribution<int>(0, 9)(random)));
                const int v = std::uniform_int_distribution<int>(0, 4)(random);
                pairs.emplace_back(key, v == 0 ? std::wstring() : std::wstring(v, L'v'));
            }
        }
        std::wstring chars;
        std::vector<dtpXMLElement::TextSpan> spans;
        for (const auto& [key, value] : pairs) {
            for (const std::wstring* text : {&key, &value}) {
                spans.push_back({chars.size(), text->size()});
                chars += *text;
            }
        }
        dtpXMLElement expected(L"e");
        for (const auto& [key, value] : pairs)
            expected.setAttribute(key, value);

        // Over attributes it had before, read from a text and set by hand.
        auto assigned = std::make_unique<dtpXMLElement>();
        assigned->parse(L"<e q=\"1\" r=\"2\" />");
        assigned->setAttribute(L"s", L"3");
        assigned->assignAttributes(chars, spans.data(), pairs.size());
        chars.assign(chars.size(), L'#');  // the element holds its own characters
        EXPECT_EQ(items(assigned->fAttributes), items(expected.fAttributes)) << "case " << n;
        EXPECT_EQ(assigned->toString(dtpXMLElement::kEmptyElement), expected.toString(dtpXMLElement::kEmptyElement));

        // Copies share the block and outlive the element; changes stay apart.
        dtpXMLElement copy(*assigned);
        assigned->setAttribute(L"added", L"1");
        if (!pairs.empty())
            assigned->setAttribute(pairs.front().first, L"changed");
        assigned.reset();
        EXPECT_EQ(items(copy.fAttributes), items(expected.fAttributes)) << "case " << n;
        copy.setAttribute(L"b", L"new");
        expected.setAttribute(L"b", L"new");
        EXPECT_EQ(items(copy.fAttributes), items(expected.fAttributes)) << "case " << n;
    }
}

// A map built by setters is copied into one block with its texts, as a read
// one lies: every copy answers as the map did, outlives it, and changes
// apart from it and from the other copies.
TEST(XMLElementStorage, CopiesOfBuiltAttributesStandApart)
{
    using Pairs = std::vector<std::pair<std::wstring, std::wstring>>;
    const std::wstring wide = std::wstring(L"x\U0001F600y") + std::wstring(300, L'v');
    const std::vector<Pairs> cases = {
        {},
        {{L"a", L"1"}},
        {{L"", L"no key"}, {L"k", L""}},                       // an empty key, an empty value
        {{L"name", L"Caf\u00E9 \"x\" & <y>"}, {L"O", L"P-1"}, {L"OT", L"Product"}},
        {{L"z", wide}, {L"\u00e9", L"\u4E2D"}, {L"ab", L"c"}},
        {{L"a", L"1"}, {L"b", L"22"}, {L"c", L"333"}, {L"d", L"4"}, {L"e", L"5"}, {L"f", L"6"}, {L"g", L"7"},
         {L"h", L"8"}, {L"i", L"9"}, {L"j", L"10"}},
    };
    for (size_t n = 0; n < cases.size(); ++n) {
        auto built = std::make_unique<dtpXMLElement>(L"e");
        Reference reference;
        for (const auto& [key, value] : cases[n]) {
            built->fAttributes[key] = value;
            reference[key] = value;
        }
        const std::wstring written = built->toString(dtpXMLElement::kEmptyElement);
        dtpXMLElement copy(*built);
        const dtpXMLElement::AttributeMap mapCopy(built->fAttributes);
        dtpXMLElement copyOfCopy;
        copyOfCopy = copy;
        ASSERT_EQ(items(copy.fAttributes), items(reference)) << "case " << n;
        ASSERT_EQ(items(mapCopy), items(reference)) << "case " << n;

        // The original changes, then goes.
        built->setAttribute(L"added", L"1");
        for (const auto& [key, value] : cases[n])
            built->fAttributes[key] = L"changed " + key;
        built.reset();
        EXPECT_EQ(items(copy.fAttributes), items(reference)) << "case " << n;
        EXPECT_EQ(copy.toString(dtpXMLElement::kEmptyElement), written) << "case " << n;
        for (const auto& [key, value] : reference)
            EXPECT_EQ(copy.getAttributeRef(key), value) << "case " << n;

        // A copy changes alone: a value through at, one removed, one added.
        Reference changed = reference;
        if (!changed.empty()) {
            copy.fAttributes.at(changed.begin()->first) = L"at";
            changed.begin()->second = L"at";
            copy.removeAttribute(changed.rbegin()->first);
            changed.erase(std::prev(changed.end()));
        }
        copy.setAttribute(L"m", L"new");
        changed[L"m"] = L"new";
        EXPECT_EQ(items(copy.fAttributes), items(changed)) << "case " << n;
        EXPECT_EQ(items(copyOfCopy.fAttributes), items(reference)) << "case " << n;
        EXPECT_EQ(items(mapCopy), items(reference)) << "case " << n;
        EXPECT_EQ(copyOfCopy.toString(dtpXMLElement::kEmptyElement), written) << "case " << n;
    }
}

// The one-pass reader takes texts whose tags all balance; anything after the
// top element sends a text to the general reader. A trailing "<>" is such a
// thing and adds nothing to the tree, so both readers must agree on each
// text here.
TEST(XMLElementStorage, OnePassReaderGivesWhatTheGeneralReaderGives)
{
    const std::vector<std::wstring> texts = {
        L"<a/>",
        L"<a></a>",
        L"<a x=\"1\" y=\"&lt;&amp;&quot;\" ><b/><c z=\"2\" >text &amp; more</c> tail </a>",
        L"<a>\n\t<b>\n\t\t<c/>\n\t</b>\n\t<b k=\"v\" />\n</a>\n",
        L"<a><a><a/></a><a>x > y</a></a>",
        L"<table H=\"10\" ><tr><td TS=\"Body\" >&lt;ParaStyle:Body&gt;Item</td></tr></table>",
        L"<a x=\u201C1\u201D ><b y=\"a b\" z = \"c\" /></a>",
        L"<a x y=\"1\" ><b/></a>",
        L"<r \u00e9=\"1\" ><s/></r>",
        L"<a><b></b><b/><b>  </b></a>   ",
    };
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::wstring& text = texts[i];
        dtpXMLElement balanced;
        balanced.parse(text);
        dtpXMLElement general;
        std::wstring trailing = text;
        while (!trailing.empty() && iswspace(static_cast<wint_t>(trailing.back())))
            trailing.pop_back();
        general.parse(trailing + L"<>");
        EXPECT_EQ(dump(balanced), dump(general)) << "text " << i;
    }
}

// Children handed over while reading, restarts included, add up to what
// parse keeps; the top element is the same but for its children.
TEST(XMLElementStorage, ChildReaderTakesWhatParseKeeps)
{
    struct Collect : dtpXMLElement::ChildReader {
        void child(const dtpXMLElement& top, dtpXMLElement& child) override
        {
            tops.push_back(top.fName);
            children += dump(child);
        }
        void restart() override
        {
            ++restarts;
            children.clear();
            tops.clear();
        }
        std::wstring children;
        std::vector<std::wstring> tops;
        int restarts = 0;
    };
    struct Case {
        std::wstring text;
        bool restarts;
    };
    const std::vector<Case> cases = {
        {L"<a x=\"1\" ><b/><c z=\"2\" ><d/></c>text<e></e></a>\n", false},
        {L"<a/>", false},
        {L"<a><b/><c><d/></c></a><f y=\"3\" ><g/></f>", true},  // a second top element
        {L"<a><b/><c></a>", true},                               // unbalanced
        {L"<a><b/><c/></a> <>", true},                           // a stray tag after the top element
        {L"  <a><b/></a>", false},                               // no element at all
        {std::wstring(2000, L'<') + L"a>", true},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        dtpXMLElement whole;
        whole.parse(cases[i].text);
        std::wstring expected;
        for (const dtpXMLElement& child : whole.fChildren)
            expected += dump(child);

        Collect reader;
        dtpXMLElement streamed;
        streamed.parse(cases[i].text, reader);
        EXPECT_EQ(reader.children, expected) << "case " << i;
        EXPECT_TRUE(streamed.fChildren.empty());
        whole.fChildren.clear();
        EXPECT_EQ(dump(streamed), dump(whole)) << "case " << i;
        EXPECT_EQ(reader.restarts > 0, cases[i].restarts) << "case " << i;
        for (const std::wstring& top : reader.tops)
            EXPECT_EQ(top, whole.fName) << "case " << i;
    }
}

// The one-pass reader looks for a value's end several characters at a
// time: every character that ends a value or needs a look, and its bit
// neighbours that need none, at every place of a value longer than a few
// such steps, and entities starting at every place, read as the general
// reader reads them.
TEST(XMLElementStorage, OnePassReaderFindsEveryStopAtEveryPlace)
{
    const std::vector<std::wstring> inserts = {
        L"\"", L"&", L"<", L">", L"\u201C", L"\u201D",                       // stops
        L"#", L"'", L"=", L"?", L"$", L"\u201E", L"\u201B", L"\u201F", L"\u201A",  // one bit off
        L"\u00e9", L"\u4E2D", L"\U0001F600", L"\u00AB",                        // beyond ASCII
        L"&amp;", L"&quot;", L"&#8220;", L"&#187;", L"&lt;&gt;", L"&x;", L"&amp", L"&#82",
    };
    const std::wstring plain = L"abcdefghijklmnopqrst";
    for (const std::wstring& insert : inserts) {
        for (size_t at = 0; at <= plain.size(); ++at) {
            const std::wstring value = plain.substr(0, at) + insert + plain.substr(at);
            for (const std::wstring& text : {L"<a k=\"" + value + L"\" z=\"1\" ><b v=\"" + value + L"\" /></a>",
                                             L"<a k=\"" + value + L"\"/>"}) {
                dtpXMLElement balanced;
                balanced.parse(text);
                dtpXMLElement general;
                general.parse(text + L"<>");
                ASSERT_EQ(dump(balanced), dump(general)) << "insert at " << at << " of " << text;
            }
        }
    }
}

// The reader compares an element's keys with those of the last element of
// its name, and its name with the one that followed last time: siblings
// whose keys or names change, or only start the same, read as the general
// reader reads them.
TEST(XMLElementStorage, OnePassReaderTakesKeysAndNamesThatChange)
{
    const std::vector<std::wstring> texts = {
        // fewer, more, other and longer keys than the sibling before
        L"<r><e a=\"1\" b=\"2\" c=\"3\" /><e a=\"1\" c=\"3\" /><e a=\"1\" b=\"2\" c=\"3\" d=\"4\" />"
        L"<e ab=\"1\" b=\"2\" /><e a=\"1\" bb=\"2\" /><e A=\"1\" /><e/><e a=\"1\" /></r>",
        // keys out of order and repeated: sorted, the last of equal keys wins
        L"<r><e b=\"1\" a=\"2\" /><e b=\"1\" a=\"2\" /><e a=\"1\" a=\"2\" /><e a=\"1\" a=\"2\" /><e a=\"1\" b=\"2\" /></r>",
        // keys of six characters and longer, the same and then changed
        L"<r><e keysix=\"1\" keyseven=\"2\" k=\"3\" /><e keysix=\"1\" keyseven=\"2\" k=\"3\" />"
        L"<e keysiy=\"1\" keyseveo=\"2\" k=\"3\" /><e keysix=\"1\" keyseven=\"2\" kk=\"3\" /></r>",
        // more keys than the shape keeps, then fewer
        L"<r><e k1=\"1\" k2=\"2\" k3=\"3\" k4=\"4\" k5=\"5\" k6=\"6\" k7=\"7\" k8=\"8\" k9=\"9\" kA=\"10\" />"
        L"<e k1=\"1\" k2=\"2\" k3=\"3\" k4=\"4\" k5=\"5\" k6=\"6\" k7=\"7\" k8=\"8\" k9=\"9\" kA=\"10\" />"
        L"<e k1=\"1\" k9=\"9\" /></r>",
        // names that start like the one that followed last time, or extend it
        L"<r><item/><attr/><item/><attribute/><item/><attr/><item/><attrx/><item/><att/><item/><attr1/></r>",
        L"<r><a><b/></a><a><bb/></a><a><b/></a><a><b x=\"1\" /></a><a><\u00e9/></a><a><b\u00e9/></a><a><b/></a></r>",
        // lists whose last element is followed by another name, of
        // changing lengths, and names that begin alike
        L"<r><p><a/><a/><a/><as/></p><p><a/><a/><as/></p><p><as/><a/><as/><a/></p><p><asx/><a/><a/></p></r>",
        // a name longer than the name table takes, repeated
        L"<r><" + std::wstring(40, L'n') + L" k=\"1\" /><" + std::wstring(40, L'n') + L" k=\"2\" /><" +
            std::wstring(41, L'n') + L" k=\"3\" /></r>",
        // a key that is also an element name
        L"<r><e e=\"1\" r=\"2\" /><r e=\"3\" /><e e=\"4\" r=\"5\" /></r>",
    };
    for (size_t i = 0; i < texts.size(); ++i) {
        dtpXMLElement balanced;
        balanced.parse(texts[i]);
        dtpXMLElement general;
        general.parse(texts[i] + L"<>");
        EXPECT_EQ(dump(balanced), dump(general)) << "text " << i;
        EXPECT_FALSE(balanced.fChildren.empty()) << "text " << i;
    }
}

// Random trees as the writers write them, with text, stray '>' and line
// breaks between the tags.
TEST(XMLElementStorage, OnePassReaderAgreesOnWrittenTrees)
{
    std::mt19937 random(7);
    auto word = [&](std::wstring_view letters) {
        std::wstring w;
        for (size_t n = 1 + random() % 5; n > 0; --n)
            w += letters[random() % letters.size()];
        return w;
    };
    const std::vector<std::wstring> between = {L" ", L"\n\t", L"text", L"&amp;", L">", L"\u00e9"};
    for (int round = 0; round < 300; ++round) {
        std::function<dtpXMLElement(int)> tree = [&](int depth) {
            dtpXMLElement e(word(L"abAB1"));
            for (size_t a = random() % 4; a > 0; --a)
                e.setAttribute(word(L"xyXY"), word(L"ab &<>\"'\u201C\u00AB"));
            for (size_t c = depth > 0 ? random() % 4 : 0; c > 0; --c)
                e.addChild(tree(depth - 1));
            return e;
        };
        const dtpXMLElement root = tree(1 + round % 5);
        std::wstring text = random() % 2 ? root.toString(dtpXMLElement::kWholeTree) : root.toIndentedString(0);
        // Not after the last tag: a text must end with one.
        for (size_t at = text.find(L'>'); at < text.rfind(L'>'); at = text.find(L'>', at + 1)) {
            if (random() % 4 == 0)
                text.insert(at + 1, between[random() % between.size()]);
        }
        dtpXMLElement balanced;
        balanced.parse(text);
        ASSERT_EQ(balanced.toString(dtpXMLElement::kWholeTree), root.toString(dtpXMLElement::kWholeTree));
        dtpXMLElement general;
        general.parse(text + L"<>");
        ASSERT_EQ(dump(balanced), dump(general)) << "round " << round;
    }
}

// Values made only of characters written as long entities grow the text
// far past the writer's first estimate.
TEST(XMLElementStorage, WriterGrowsPastItsEstimateForEscapedValues)
{
    dtpXMLElement root(L"root");
    std::wstring expected = L"<root >";
    for (int i = 0; i < 300; ++i) {
        dtpXMLElement child(L"c");
        child.setAttribute(L"q", std::wstring(100 + i, L'\u201C'));
        child.setAttribute(L"v", std::wstring(i % 3, L'<') + L"x");
        root.addChild(child);
        std::wstring quotes;
        for (int k = 0; k < 100 + i; ++k)
            quotes += L"&#8220;";
        std::wstring less;
        for (int k = 0; k < i % 3; ++k)
            less += L"&lt;";
        expected += L"<c q=\"" + quotes + L"\" v=\"" + less + L"x\" />";
    }
    expected += L"</root>";
    EXPECT_EQ(root.toString(dtpXMLElement::kWholeTree), expected);

    dtpXMLElement again;
    again.parse(expected);
    EXPECT_EQ(again.toString(dtpXMLElement::kWholeTree), expected);
    ASSERT_EQ(again.fChildren.size(), 300u);
    EXPECT_EQ(again.fChildren[5].getAttributeRef(L"q"), std::wstring(105, L'\u201C'));

    const std::wstring indented = root.toIndentedString(2);
    EXPECT_EQ(indented.substr(0, 9), L"\t\t<root >");
    EXPECT_EQ(indented.substr(indented.size() - 10), L"\t\t</root>\n");
}

// A large tree goes out through a small buffer, with its length measured a
// batch of the root's children at a time; tags longer than the buffer are
// written straight into the text, also just before a batch starts. Each
// tag written on its own is the reference.
TEST(XMLElementStorage, TreeWriterAgreesWithSingleTagsAcrossBuffersAndBatches)
{
    dtpXMLElement root(L"root");
    root.setAttribute(L"v", L"1");
    std::wstring whole = root.toString(dtpXMLElement::kStartTag);
    std::wstring indented = L"\t" + whole + L"\n";
    for (int i = 0; i < 300; ++i) {
        dtpXMLElement child(L"c" + std::to_wstring(i));
        if (i == 63 || i == 127)
            child.setAttribute(L"long", std::wstring(5000, L'<'));  // 20,000 characters written
        else if (i == 64)
            child.setAttribute(L"plain", std::wstring(4090, L'x'));
        else if (i % 50 == 7)
            child.setAttribute(L"mid", std::wstring(1000 + i, L'\u201C'));
        else
            child.setIntAttribute(L"n", i);
        if (i == 200) {
            dtpXMLElement grandchild(L"g");
            grandchild.setAttribute(L"deep", std::wstring(6000, L'&'));
            child.addChild(grandchild);
            whole += child.toString(dtpXMLElement::kStartTag) + grandchild.toString(dtpXMLElement::kEmptyElement) +
                     child.toString(dtpXMLElement::kEndTag);
            indented += L"\t\t" + child.toString(dtpXMLElement::kStartTag) + L"\n\t\t\t" +
                        grandchild.toString(dtpXMLElement::kEmptyElement) + L"\n\t\t" +
                        child.toString(dtpXMLElement::kEndTag) + L"\n";
        } else {
            whole += child.toString(dtpXMLElement::kEmptyElement);
            indented += L"\t\t" + child.toString(dtpXMLElement::kEmptyElement) + L"\n";
        }
        root.addChild(child);
    }
    whole += root.toString(dtpXMLElement::kEndTag);
    indented += L"\t" + root.toString(dtpXMLElement::kEndTag) + L"\n";

    EXPECT_EQ(root.toString(dtpXMLElement::kWholeTree), whole);
    EXPECT_EQ(root.toIndentedString(1), indented);
    dtpXMLElement again;
    again.parse(whole);
    EXPECT_EQ(again.toString(dtpXMLElement::kWholeTree), whole);
    EXPECT_EQ(again.fChildren[63].getAttributeRef(L"long"), std::wstring(5000, L'<'));
}

} // namespace
