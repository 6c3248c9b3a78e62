// Repeat areas: one TOVAOBJ copy per child object, styled by position, and
// the merge of the copies with the children of a later pass.
#include "logic/data/dtpUpdateOptions.h"
#include "logic/tags/dtpQueryHolder.h"
#include "logic/server/dtpObjectDetailSelector.h"
#include "logic/tags/dtpRepeatRef.h"
#include "tests/tags/TagsTestSupport.h"

using namespace tagstest;

namespace {

const std::wstring kRepeat =
    L"<TOVAREPEAT C=\"CTX\" ELS=\"C\" L1S=\"A\" LLES=\"E\" LLOS=\"D\" NF=\"products\" O=\"P-ROOT\" OLS=\"B\" "
    L"OT=\"Product\" RS=\"\\n\" W=\"WS\" ><TOVAREF A=\"A-NAME\" /></TOVAREPEAT>";

class Repeat : public TagTest {
protected:
    // Expands the area for the children.
    void expand(const std::vector<std::wstring>& children)
    {
        fRetrieval.setChildren(L"P-ROOT", children);
        setStory(kRepeat);
        ASSERT_TRUE(run());
    }
    // A pass that asks for repeat areas, with these children.
    void update(const std::vector<std::wstring>& children)
    {
        fRetrieval.setChildren(L"P-ROOT", children);
        const dtpUpdateOptions options(false);
        ASSERT_TRUE(run(&options));
    }
    std::wstring copies(const std::vector<std::wstring>& names) const
    {
        std::wstring text;
        for (const std::wstring& name : names)
            text += (text.empty() ? L"" : L"\r") + (L"[TOVAOBJ:[TOVAREF:" + name + L"]]");
        return L"[TOVAREPEAT:" + text + L"]";
    }
    std::vector<std::wstring> copyStyles() const
    {
        std::vector<std::wstring> styles;
        for (const fakes::StoryMark* mark : fStory.marks(L"TOVAOBJ"))
            styles.push_back(fStory.styleAt(mark->fFirst + 1));
        return styles;
    }
};

}  // namespace

TEST_F(Repeat, ExpandsOneStyledCopyPerChild)
{
    expand({L"Alpha", L"Beta", L"Gamma"});
    EXPECT_EQ(fStory.shown(), L"Alpha\rBeta\rGamma");
    EXPECT_EQ(fStory.structure(), copies({L"Alpha", L"Beta", L"Gamma"}));
    EXPECT_EQ(copyStyles(), (std::vector<std::wstring>{L"A", L"C", L"D"}));
    const std::vector<const fakes::StoryMark*> objects = fStory.marks(L"TOVAOBJ");
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[1]->fTag.getAttributeRef(L"O"), L"P-Beta");
    EXPECT_EQ(fRetrieval.fSources.front(), L"products");

    const dtpXMLElement styles = [] {
        dtpXMLElement e;
        e.parse(kRepeat);
        return e;
    }();
    const dtpRepeatRef repeat(styles, nullptr);
    const struct {
        std::size_t fIndex, fLast;
        const wchar_t* fStyle;
    } cases[] = {{0, 3, L"A"}, {1, 3, L"C"}, {2, 3, L"B"}, {3, 3, L"E"}, {0, 0, L"A"}};
    for (const auto& c : cases)
        EXPECT_EQ(repeat.getStyleForItem(c.fIndex, c.fLast), c.fStyle) << c.fIndex << "/" << c.fLast;
    dtpXMLElement noFirst = styles;
    noFirst.removeAttribute(L"L1S");
    EXPECT_EQ(dtpRepeatRef(noFirst, nullptr).getStyleForItem(0, 0), L"D");
}

TEST_F(Repeat, MergesCopiesWithTheChildren)
{
    expand({L"Alpha", L"Beta", L"Gamma"});
    // A is re-targeted to D, B processed in place, C deleted with its separator.
    update({L"Beta", L"Delta"});
    EXPECT_EQ(fStory.structure(), copies({L"Delta", L"Beta"}));
    EXPECT_EQ(counter(dtpUpdateCounts::kRepeatArea), 2);
    EXPECT_EQ(fStory.marks(L"TOVAOBJ")[0]->fTag.getAttributeRef(L"O"), L"P-Delta");

    // The first copy goes with the separator after it.
    expand({L"Alpha", L"Beta", L"Gamma"});
    dtpUpdateCounts::instance().reset();
    update({L"Beta", L"Gamma"});
    EXPECT_EQ(fStory.structure(), copies({L"Beta", L"Gamma"}));
    EXPECT_EQ(fStory.shown(), L"Beta\rGamma");
    EXPECT_EQ(counter(dtpUpdateCounts::kRepeatArea), 1);

    // New children are appended as copies of the first copy.
    expand({L"Alpha", L"Beta", L"Gamma"});
    dtpUpdateCounts::instance().reset();
    update({L"Alpha", L"Beta", L"Gamma", L"Delta", L"Epsilon"});
    EXPECT_EQ(fStory.structure(), copies({L"Alpha", L"Beta", L"Gamma", L"Delta", L"Epsilon"}));
    EXPECT_EQ(counter(dtpUpdateCounts::kRepeatArea), 2);

    // Without repeat-area updates the copies are only processed.
    fRetrieval.setChildren(L"P-ROOT", {L"Omega"});
    fRetrieval.set(L"P-Alpha", L"A-NAME", {L"Alpha 2"});
    ASSERT_TRUE(run());
    EXPECT_EQ(fStory.shown(), L"Alpha 2\rBeta\rGamma\rDelta\rEpsilon");
}

TEST_F(Repeat, NestedQueriesLandUnderTheChildren)
{
    expand({L"Alpha", L"Beta"});
    dtpQueryHolder queries;
    dtpPageItemText& text = item();
    std::unique_ptr<dtpTOVATextIterator> iterator = createTextIterator(*text.getPageItemTextHelper());
    ASSERT_EQ(iterator->next(), dtpTOVATextIterator::kHostElement);
    bool excluded = false;
    std::unique_ptr<dtpRef> tag;
    createRefHandler(tag, &text, iterator.get(), excluded, nullptr);
    ASSERT_TRUE(tag);
    tag->addDBQueryTo(queries, iterator.get(), &text, false);
    const std::vector<dtpObjectDetailRequest> requests = queries.getRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].fObject, product(L"P-ROOT"));
    ASSERT_TRUE(requests[0].findSelector());
    const dtpObjectDetailSelector& root = *requests[0].findSelector();
    EXPECT_TRUE(root.fAttribs.empty());
    const auto children = root.fSourceSelectors.find(dtpAttribID::pseudoChildrenAttribID(L"products").fSourceRef);
    ASSERT_NE(children, root.fSourceSelectors.end());
    EXPECT_EQ(children->second.fAttribs, std::set<dtpAttribID>{dtpAttribID(L"A-NAME")});
    // The tags in the story keep their objects.
    EXPECT_EQ(fStory.marks(L"TOVAREF")[0]->fTag.getAttributeRef(L"O"), L"P-Alpha");
}

TEST_F(Repeat, BadContentStartChangesNothing)
{
    fRetrieval.setChildren(L"P-ROOT", {L"Alpha"});
    setStory(kRepeat);
    dtpPageItemText& text = item();
    std::unique_ptr<dtpTOVATextIterator> iterator = createTextIterator(*text.getPageItemTextHelper());
    ASSERT_EQ(iterator->next(), dtpTOVATextIterator::kTag);
    iterator->fContentStart = -100;
    bool excluded = false;
    std::unique_ptr<dtpRef> tag;
    createRefHandler(tag, &text, iterator.get(), excluded, nullptr);
    ASSERT_TRUE(tag);
    EXPECT_FALSE(tag->process(iterator.get(), &text, 0));
    EXPECT_EQ(fStory.fText, kRepeat);
    EXPECT_TRUE(fStory.fMarks.empty());
}
