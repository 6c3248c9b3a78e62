// Attribute group blocks: one TOVAAGOBJ copy per attribute of the group,
// the merge with a later pass's attributes, and a group without values.
#include "logic/data/dtpUpdateOptions.h"
#include "logic/tags/dtpAttributeGroupRef.h"
#include "tests/tags/TagsTestSupport.h"

using namespace tagstest;

namespace {

std::wstring group(const std::wstring& keys = L"")
{
    return L"<TOVAGROUP AG=\"AG-TECH\" " + keys + (keys.empty() ? L"" : L" ") +
           L"O=\"P-1\" OT=\"Product\" RS=\"\\n\" ></TOVAGROUP>";
}

class Group : public TagTest {
protected:
    void expand(const std::vector<std::wstring>& attributes, const std::wstring& story = group())
    {
        fRetrieval.setGroup(L"P-1", attributes);
        setStory(story);
        ASSERT_TRUE(run());
    }
    void update(const std::vector<std::wstring>& attributes)
    {
        fRetrieval.setGroup(L"P-1", attributes);
        const dtpUpdateOptions options(false);
        ASSERT_TRUE(run(&options));
    }
    static std::wstring copies(const std::vector<std::wstring>& attributes)
    {
        std::wstring text;
        for (const std::wstring& attribute : attributes)
            text += (text.empty() ? L"" : L"\r") + (L"[TOVAAGOBJ:[TOVAREF:value of " + attribute + L"]]");
        return L"[TOVAGROUP:" + text + L"]";
    }
};

}  // namespace

TEST_F(Group, EmptyTemplateShowsEveryValue)
{
    expand({L"A-WEIGHT", L"A-COLOUR", L"A-SKU"});
    EXPECT_EQ(fStory.structure(), copies({L"A-WEIGHT", L"A-COLOUR", L"A-SKU"}));
    const std::vector<const fakes::StoryMark*> refs = fStory.marks(L"TOVAREF");
    ASSERT_EQ(refs.size(), 3u);
    EXPECT_EQ(refs[1]->fTag.getAttributeRef(L"A"), L"A-COLOUR");
    EXPECT_EQ(refs[1]->fTag.getAttributeRef(L"O"), L"P-1");
    EXPECT_EQ(fStory.marks(L"TOVAAGOBJ")[2]->fTag.getAttributeRef(L"A"), L"A-SKU");
}

TEST_F(Group, MergesCopiesWithTheAttributes)
{
    expand({L"A", L"B"});
    update({L"A", L"B", L"C"});
    EXPECT_EQ(fStory.structure(), copies({L"A", L"B", L"C"}));
    EXPECT_EQ(counter(dtpUpdateCounts::kAttributeGroup), 1);

    // The last flagged copy takes the first new attribute.
    dtpUpdateCounts::instance().reset();
    update({L"B", L"D", L"E"});
    EXPECT_EQ(fStory.structure(), copies({L"E", L"B", L"D"}));
    EXPECT_EQ(counter(dtpUpdateCounts::kAttributeGroup), 2);

    // The first copy goes with the whole separator after it.
    dtpUpdateCounts::instance().reset();
    update({L"B", L"D"});
    EXPECT_EQ(fStory.structure(), copies({L"B", L"D"}));
    EXPECT_EQ(fStory.shown(), L"value of B\rvalue of D");
    EXPECT_EQ(counter(dtpUpdateCounts::kAttributeGroup), 1);
}

TEST_F(Group, BlockWithoutValuesKeepsItsTemplate)
{
    expand({L"A", L"B"});
    // Back to literal template text.
    update({});
    EXPECT_TRUE(fStory.fMarks.empty());
    EXPECT_EQ(fStory.shown(), L"<TOVAGROUP AG=\"AG-TECH\" O=\"P-1\" OT=\"Product\" RS=\"\\n\" >value of A\rvalue of "
                              L"B</TOVAGROUP>");
    EXPECT_EQ(counter(dtpUpdateCounts::kAttributeGroup), 1);

    // With "DB": the characters before and the template go into "DELT".
    expand({L"A", L"B"}, L"x" + group(L"DB=\"1\"") + L"y");
    dtpUpdateCounts::instance().reset();
    update({});
    EXPECT_EQ(fStory.structure(), L"[TOVAGROUP:]y");
    const std::wstring kept = markTag(L"TOVAGROUP").getAttributeRef(L"DELT");
    EXPECT_EQ(kept.substr(0, 12), L"x\\<TOVAGROUP");
    EXPECT_NE(kept.find(L"\\<TOVAREF A=\"A\""), std::wstring::npos) << kept;
    EXPECT_EQ(kept.substr(kept.size() - 14), L"\\</TOVAGROUP\\>");
    EXPECT_EQ(counter(dtpUpdateCounts::kAttributeGroup), 1);

    // Values again: the template is back and expanded.
    update({L"A", L"C"});
    EXPECT_EQ(fStory.structure(), L"x" + copies({L"A", L"C"}) + L"y");
}

TEST_F(Group, BadContentStartAndAttributeObjects)
{
    fRetrieval.setGroup(L"P-1", {L"A"});
    setStory(group());
    dtpPageItemText& text = item();
    std::unique_ptr<dtpTOVATextIterator> iterator = createTextIterator(*text.getPageItemTextHelper());
    ASSERT_EQ(iterator->next(), dtpTOVATextIterator::kTag);
    iterator->fContentStart = -100;
    bool excluded = false;
    std::unique_ptr<dtpRef> tag;
    createRefHandler(tag, &text, iterator.get(), excluded, nullptr);
    ASSERT_TRUE(tag);
    EXPECT_FALSE(tag->process(iterator.get(), &text, 0));
    EXPECT_EQ(fStory.fText, group());

    dtpXMLElement element;
    element.parse(L"<TOVAAGOBJ A=\"A\" O=\"A\" OT=\"Attribute\" />");
    dtpAttributeGroupAttributeRef copy(element, nullptr);
    EXPECT_FALSE(copy.setObjectRef(product(L"P-2")));
    EXPECT_FALSE(dtpAttributeGroupRef(dtpXMLElement(L"TOVAGROUP"), nullptr).hasCompleteVersion());
}

// The value tags written into an empty template read their values where the
// group does: in its context, workspace and version.
TEST_F(Group, TheValueTagsOfAnEmptyTemplateTakeTheGroupsContextAndVersion)
{
    expand({L"A-WEIGHT", L"A-COLOUR"}, group(L"C=\"CTX-EN\" W=\"WS-MAIN\" VO=\"V-BASE\""));
    const std::vector<const fakes::StoryMark*> refs = fStory.marks(L"TOVAREF");
    ASSERT_EQ(refs.size(), 2u);
    for (const fakes::StoryMark* ref : refs) {
        EXPECT_EQ(ref->fTag.getAttributeRef(L"C"), L"CTX-EN");
        EXPECT_EQ(ref->fTag.getAttributeRef(L"W"), L"WS-MAIN");
        EXPECT_EQ(ref->fTag.getAttributeRef(L"VO"), L"V-BASE");
    }
}

// A terms attribute gives the group one value a term: each term has a copy
// of its own that names it by its number and shows its value; an update
// keeps them, and a term that goes gives its copy to the one that comes.
TEST_F(Group, EachTermOfAnAttributeHasACopyOfItsOwn)
{
    auto term = [](int number) {
        dtpAttribID id(L"A-F");
        id.fPriceNumber = number;
        return id;
    };
    fRetrieval.setGroup(L"P-1", std::vector<dtpAttribID>{dtpAttribID(L"A-W"), term(1), term(2)});
    setStory(group());
    ASSERT_TRUE(run());
    EXPECT_EQ(fStory.shown(), L"value of A-W\rvalue of A-F#1\rvalue of A-F#2");
    EXPECT_EQ(markTag(L"TOVAAGOBJ", 2).getAttributeRef(L"PN"), L"2");
    EXPECT_EQ(markTag(L"TOVAREF", 2).getAttributeRef(L"PN"), L"2");

    const dtpUpdateOptions options(false);
    ASSERT_TRUE(run(&options));
    EXPECT_EQ(fStory.shown(), L"value of A-W\rvalue of A-F#1\rvalue of A-F#2");
    EXPECT_EQ(counter(dtpUpdateCounts::kAttributeGroup), 0) << "no copy deleted";

    fRetrieval.setGroup(L"P-1", std::vector<dtpAttribID>{dtpAttribID(L"A-W"), term(2), term(3)});
    ASSERT_TRUE(run(&options));
    EXPECT_EQ(fStory.shown(), L"value of A-W\rvalue of A-F#3\rvalue of A-F#2");
    EXPECT_EQ(markTag(L"TOVAAGOBJ", 1).getAttributeRef(L"PN"), L"3");
    EXPECT_EQ(counter(dtpUpdateCounts::kAttributeGroup), 1);
}
