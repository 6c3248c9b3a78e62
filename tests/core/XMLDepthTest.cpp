// Deeply nested XML from outside: read in one pass, refused past the depth
// bound with a logged error, and written, copied and destroyed without
// running out of stack.
#include "tests/log/LogTestSupport.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpXMLElement.h"

namespace {

std::wstring repeat(const std::wstring& text, size_t times)
{
    std::wstring out;
    for (size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

std::wstring nested(size_t levels, size_t endTags)
{
    std::wstring text;
    for (size_t i = 0; i < levels; ++i)
        text += L"<a>";
    for (size_t i = 0; i < endTags; ++i)
        text += L"</a>";
    return text;
}

// A chain of elements named a, each the only child of the one above.
dtpXMLElement chain(size_t levels)
{
    dtpXMLElement root(L"a");
    dtpXMLElement* at = &root;
    for (size_t i = 1; i < levels; ++i)
        at = &at->fChildren.emplace_back(L"a");
    at->setAttribute(L"deepest", L"1");
    return root;
}

size_t depthOf(const dtpXMLElement& e)
{
    size_t depth = 1;
    for (const dtpXMLElement* at = &e; !at->fChildren.empty(); at = &at->fChildren[0])
        ++depth;
    return depth;
}

using XMLDepth = LogTest;

TEST_F(XMLDepth, NestingUpToTheBoundReadsAndBeyondItFailsWithALoggedError)
{
    startWith("skipHeader=\"1\"", "");
    const size_t bound = dtpXMLElement::kMaxDepth;
    dtpXMLElement e;
    e.parse(nested(bound + 1, bound + 1));
    EXPECT_EQ(depthOf(e), bound + 1);
    EXPECT_TRUE(e.toString(dtpXMLElement::kWholeTree) == repeat(L"<a >", bound) + L"<a />" + nested(0, bound));
    EXPECT_TRUE(log().getLastError().empty());

    for (size_t levels : {bound + 2, size_t(100000)}) {
        e = chain(3);
        e.parse(nested(levels, levels));
        EXPECT_TRUE(e.fName.empty()) << levels;
        EXPECT_TRUE(e.fChildren.empty());
        EXPECT_TRUE(e.fAttributes.empty());
        EXPECT_EQ(log().getLastError(), L"XML text nested deeper than 1024 levels not read\n");
    }
}

TEST_F(XMLDepth, UnclosedNestingReadsAsSiblings)
{
    // One end tag for 100,000 start tags: the first element ends there and
    // the others, whose end tags are missing, are its children.
    dtpXMLElement e;
    e.parse(nested(100000, 1));
    EXPECT_EQ(e.fName, L"a");
    ASSERT_EQ(e.fChildren.size(), 99999u);
    EXPECT_EQ(e.fChildren.back().fContentStart, e.fChildren.back().fContentEnd);
    EXPECT_EQ(e.fContentEnd, 300000);

    // The same with end tags of another name in between.
    e.parse(L"<a><a></b><a></b></a>");
    EXPECT_EQ(e.fChildren.size(), 2u);
}

TEST(XMLDepthTree, DeepTreesAreWrittenCopiedAndDestroyedWithoutRecursion)
{
    const size_t levels = 100000;
    std::wstring written;
    {
        dtpXMLElement deep = chain(levels);
        written = deep.toString(dtpXMLElement::kWholeTree);
        EXPECT_EQ(written.size(), (levels - 1) * (4 + 4) + 17);
        EXPECT_EQ(written.substr(0, 8), L"<a ><a >");
        EXPECT_NE(written.find(L"<a deepest=\"1\" /></a></a>"), std::wstring::npos);

        dtpXMLElement copy(deep);
        EXPECT_EQ(depthOf(copy), levels);
        dtpXMLElement assigned;
        assigned = copy;
        EXPECT_TRUE(assigned.toString(dtpXMLElement::kWholeTree) == written);
        assigned = assigned;  // self-assignment keeps the tree
        EXPECT_EQ(depthOf(assigned), levels);
    }

    // The indented form of a deep chain: one tab more per level.
    dtpXMLElement indented = chain(3);
    EXPECT_EQ(indented.toIndentedString(1), L"\t<a >\n\t\t<a >\n\t\t\t<a deepest=\"1\" />\n\t\t</a>\n\t</a>\n");
    // Tabs 0..2998 twice, "<a >" and "</a>" with line feeds, the leaf's line.
    EXPECT_EQ(chain(3000).toIndentedString(0).size(), 2999u * 2998u + 2999u * 10u + 2999u + 18u);
}

} // namespace
