// Condition tags: the content goes into "DELT" when a tag inside has no
// value, and comes back when it has one again.
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/tags/dtpQueryHolder.h"
#include "logic/tags/dtpCondRef.h"
#include "tests/tags/TagsTestSupport.h"

using namespace tagstest;

namespace {

std::wstring nameRef(const std::wstring& object)
{
    // A backslash in a key must survive the round trip through "DELT".
    const std::wstring separator = object == L"P-2" ? L" RS=\"\\n\"" : L"";
    return L"<TOVAREF A=\"A-NAME\" O=\"" + object + L"\" OT=\"Product\"" + separator + L" />";
}

std::wstring cond(const std::wstring& keys)
{
    return L"<TOVACOND " + keys + L" >" + nameRef(L"P-1") + L" and " + nameRef(L"P-2") + L"</TOVACOND>";
}

class Cond : public TagTest {
protected:
    void SetUp() override
    {
        TagTest::SetUp();
        fRetrieval.set(L"P-1", L"A-NAME", {L"One"});
    }
    // The condition's update record and its comparison with the server.
    bool compare(dtpFrameUpdateDataManipulator& manipulator)
    {
        dtpPageItemText& text = item();
        std::unique_ptr<dtpTOVATextIterator> iterator = createTextIterator(*text.getPageItemTextHelper());
        while (iterator->next() != 0 && iterator->fName != L"TOVACOND") {
        }
        bool excluded = false;
        std::unique_ptr<dtpRef> tag;
        createRefHandler(tag, &text, iterator.get(), excluded, nullptr);
        dtpQueryHolder queries;
        tag->getUpdateData(manipulator, queries, iterator.get(), &text, iterator->getOffset(), false);
        dtpAttributeUpdateData record;
        const bool same = tag->compareWithDB(iterator.get(), &text, record);
        EXPECT_EQ(record.placedAttribs, std::set<dtpAttribID>{dtpAttribID(L"A-NAME")});
        return same;
    }
};

}  // namespace

TEST_F(Cond, AllRequiredKeepsTheContentUntilValuesReturn)
{
    setStory(cond(L"RA=\"1\" TF=\"none\""));
    ASSERT_TRUE(run());
    EXPECT_EQ(fStory.structure(), L"[TOVACOND:none]");
    const std::wstring kept = markTag(L"TOVACOND").getAttributeRef(L"DELT");
    EXPECT_EQ(kept, L"<TOVACOND RA=\"1\" TF=\"none\" >One and <TOVAREF A=\"A-NAME\" O=\"P-2\" OT=\"Product\" "
                    L"RS=\"\\\\n\" /></TOVACOND>");

    // Still empty: the record matches the server.
    dtpFrameUpdateDataManipulator manipulator;
    EXPECT_TRUE(compare(manipulator));
    std::size_t records = 0;
    for (const auto& list : manipulator.getData().updateLists)
        records += list.second.size();
    EXPECT_EQ(records, 1u);

    fRetrieval.set(L"P-2", L"A-NAME", {L"Two"});
    dtpFrameUpdateDataManipulator again;
    EXPECT_FALSE(compare(again));
    ASSERT_TRUE(run());
    EXPECT_EQ(fStory.structure(), L"[TOVACOND:One and [TOVAREF:Two]]");
    EXPECT_FALSE(markTag(L"TOVACOND").hasAttribute(L"DELT"));
    EXPECT_EQ(markTag(L"TOVAREF").getAttributeRef(L"RS"), L"\\n");
}

TEST_F(Cond, ContentStaysWithoutAllRequired)
{
    setStory(cond(L"TF=\"none\""));
    ASSERT_TRUE(run());
    EXPECT_EQ(fStory.structure(), L"[TOVACOND:[TOVAREF:One] and " + nameRef(L"P-2") + L"]");
    EXPECT_FALSE(markTag(L"TOVACOND").hasAttribute(L"DELT"));
}

TEST_F(Cond, DeleteBeforeTakesTheCharacters)
{
    setStory(L"x, " + cond(L"DB=\"2\" RA=\"1\"") + L"y");
    ASSERT_TRUE(run());
    EXPECT_EQ(fStory.structure(), L"x[TOVACOND:]y");
    const std::wstring kept = markTag(L"TOVACOND").getAttributeRef(L"DELT");
    EXPECT_EQ(kept.substr(0, 12), L", <TOVACOND ");

    fRetrieval.set(L"P-2", L"A-NAME", {L"Two"});
    ASSERT_TRUE(run());
    EXPECT_EQ(fStory.structure(), L"x, [TOVACOND:One and [TOVAREF:Two]]y");
}
