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
    // The condition's update record and its comparison with the server;
    // the record names the attribute of every value inside, when asked.
    bool compare(dtpFrameUpdateDataManipulator& manipulator, bool checkAttributes = true)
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
        if (checkAttributes) {
            EXPECT_EQ(record.placedAttribs, std::set<dtpAttribID>{dtpAttribID(L"A-NAME")});
        }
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
    // The value that had one is kept as its tag, without the value it placed,
    // so that it is a tag again when the text comes back.
    EXPECT_EQ(kept, L"<TOVACOND RA=\"1\" TF=\"none\" ><TOVAREF A=\"A-NAME\" O=\"P-1\" OT=\"Product\" /> and "
                    L"<TOVAREF A=\"A-NAME\" O=\"P-2\" OT=\"Product\" RS=\"\\\\n\" /></TOVACOND>");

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
    EXPECT_EQ(fStory.structure(), L"[TOVACOND:[TOVAREF:One] and [TOVAREF:Two]]");
    EXPECT_FALSE(markTag(L"TOVACOND").hasAttribute(L"DELT"));
    EXPECT_EQ(markTag(L"TOVAREF", 1).getAttributeRef(L"RS"), L"\\n");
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
    EXPECT_EQ(fStory.structure(), L"x, [TOVACOND:[TOVAREF:One] and [TOVAREF:Two]]y");
}

// A kept condition matches the server while putting it back would fail
// again: while any value directly inside it (or inside a condition in it)
// has none. Its default text counts as a value, as when it is processed.
TEST_F(Cond, KeptConditionMatchesUntilEveryValueReturns)
{
    const auto inner = [](const std::wstring& object) {
        return L"<TOVACOND RA=\"1\" >" + nameRef(object) + L"</TOVACOND>";
    };
    const std::wstring repeat = L"<TOVAREPEAT C=\"CTX\" O=\"P-ROOT\" OT=\"Product\" W=\"WS\" >" +
                                std::wstring(L"<TOVAREF A=\"A-NAME\" /></TOVAREPEAT>");
    const std::wstring group = L"<TOVAGROUP AG=\"AG-TECH\" O=\"P-1\" OT=\"Product\" ></TOVAGROUP>";
    const std::wstring withDefault = L"<TOVAREF A=\"A-NAME\" O=\"P-4\" OT=\"Product\" TF=\"n/a\" />";
    struct Case {
        const char* what;
        std::wstring content;
        std::vector<std::wstring> returning;  // objects given a name, one at a time
        std::wstring back;                    // the structure once all have one
    };
    const Case cases[] = {
        {"two values empty", nameRef(L"P-1") + L" " + nameRef(L"P-2") + L" " + nameRef(L"P-3"), {L"P-2", L"P-3"},
         L"[TOVACOND:[TOVAREF:One] [TOVAREF:Two] [TOVAREF:Three]]"},
        {"a value with a default text", withDefault + L" " + nameRef(L"P-2"), {L"P-2"},
         L"[TOVACOND:[TOVAREF:n/a] [TOVAREF:Two]]"},
        {"a failed condition inside", nameRef(L"P-1") + L" " + inner(L"P-3") + L" " + nameRef(L"P-2"),
         {L"P-2", L"P-3"}, L"[TOVACOND:[TOVAREF:One] [TOVACOND:[TOVAREF:Three]] [TOVAREF:Two]]"},
        {"a held condition inside", inner(L"P-1") + L" " + nameRef(L"P-2"), {L"P-2"},
         L"[TOVACOND:[TOVACOND:[TOVAREF:One]] [TOVAREF:Two]]"},
        // Kept as its first copy's content, the area's template.
        {"a repeat area inside", repeat + L" " + nameRef(L"P-2"), {L"P-2"},
         L"[TOVACOND:[TOVAREPEAT:[TOVAOBJ:[TOVAREF:Alpha]][TOVAOBJ:[TOVAREF:Beta]]] [TOVAREF:Two]]"},
        {"an attribute group inside", group + L" " + nameRef(L"P-2"), {L"P-2"},
         L"[TOVACOND:[TOVAGROUP:[TOVAAGOBJ:[TOVAREF:value of A-WEIGHT]][TOVAAGOBJ:[TOVAREF:value of A-SKU]]] "
         L"[TOVAREF:Two]]"},
    };
    const std::map<std::wstring, std::wstring> names{{L"P-2", L"Two"}, {L"P-3", L"Three"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fRetrieval.fValues.clear();
        fRetrieval.set(L"P-1", L"A-NAME", {L"One"});
        fRetrieval.setChildren(L"P-ROOT", {L"Alpha", L"Beta"});
        fRetrieval.setGroup(L"P-1", std::vector<std::wstring>{L"A-WEIGHT", L"A-SKU"});
        setStory(L"<TOVACOND RA=\"1\" TF=\"none\" >" + c.content + L"</TOVACOND>");
        ASSERT_TRUE(run());
        ASSERT_EQ(fStory.structure(), L"[TOVACOND:none]");
        for (std::size_t i = 0; i < c.returning.size(); ++i) {
            fRetrieval.set(c.returning[i], L"A-NAME", {names.at(c.returning[i])});
            dtpFrameUpdateDataManipulator manipulator;
            const bool last = i + 1 == c.returning.size();
            EXPECT_EQ(compare(manipulator, false), !last)
                << "after " << std::string(c.returning[i].begin(), c.returning[i].end());
        }
        ASSERT_TRUE(run());
        EXPECT_EQ(fStory.structure(), c.back);
        EXPECT_FALSE(markTag(L"TOVACOND").hasAttribute(L"DELT"));
    }
}


// The user marks a stretch inside a held condition with an element that names
// an object and no attribute, round a value. When the condition fails, the
// kept text keeps that mark with its content; when the values return, the
// check lists the condition and the update puts the mark back round its text.
TEST_F(Cond, AMarkNamingNoAttributeComesBackWithItsContent)
{
    fRetrieval.set(L"P-2", L"A-NAME", {L"Two"});
    setStory(L"<TOVACOND RA=\"1\" TF=\"none\" >Head: " + nameRef(L"P-1") + L" and " + nameRef(L"P-2") +
             L"</TOVACOND>");
    ASSERT_TRUE(run());
    ASSERT_EQ(fStory.structure(), L"[TOVACOND:Head: [TOVAREF:One] and [TOVAREF:Two]]");
    const std::size_t head = fStory.fText.find(L"Head: ");
    const std::size_t value = fStory.fText.find(L"One");
    ASSERT_NE(value, std::wstring::npos);
    dtpXMLElement mark;
    mark.setName(L"TOVAREF", true);
    mark.setAttribute(L"O", L"P-1");
    mark.setAttribute(L"OT", L"Product");
    // Round "Head: " and the value's mark, its closing marker included.
    ASSERT_TRUE(fStory.mark(mark, static_cast<std::int32_t>(head), static_cast<std::int32_t>(value + 4)));
    ASSERT_EQ(fStory.structure(), L"[TOVACOND:[TOVAREF:Head: [TOVAREF:One]] and [TOVAREF:Two]]");

    fRetrieval.fValues.erase({L"P-2", L"A-NAME"});
    ASSERT_TRUE(run());
    ASSERT_EQ(fStory.structure(), L"[TOVACOND:none]");
    const std::wstring kept = markTag(L"TOVACOND").getAttributeRef(L"DELT");
    EXPECT_NE(kept.find(L"<TOVAREF O=\"P-1\" OT=\"Product\" >Head: <TOVAREF A=\"A-NAME\" O=\"P-1\" OT=\"Product\" "
                        L"/></TOVAREF>"),
              std::wstring::npos)
        << std::string(kept.begin(), kept.end());
    dtpFrameUpdateDataManipulator still;
    EXPECT_TRUE(compare(still));

    fRetrieval.set(L"P-2", L"A-NAME", {L"Two"});
    dtpFrameUpdateDataManipulator back;
    EXPECT_FALSE(compare(back)) << "the check lists the condition";
    ASSERT_TRUE(run());
    EXPECT_EQ(fStory.structure(), L"[TOVACOND:[TOVAREF:Head: [TOVAREF:One]] and [TOVAREF:Two]]");
    EXPECT_EQ(markTag(L"TOVAREF").getAttributeRef(L"O"), L"P-1");
    EXPECT_FALSE(markTag(L"TOVAREF").hasAttribute(L"A"));
    EXPECT_FALSE(markTag(L"TOVACOND").hasAttribute(L"DELT"));
    dtpFrameUpdateDataManipulator quiet;
    EXPECT_TRUE(compare(quiet, false));
    ASSERT_TRUE(run());
    EXPECT_EQ(fStory.structure(), L"[TOVACOND:[TOVAREF:Head: [TOVAREF:One]] and [TOVAREF:Two]]");
}

// The kept condition answers as putting it back would: a condition that
// needs all its values fails for any tag directly inside without one, an
// empty area or table beside values included.
TEST_F(Cond, KeptConditionAnswersAsProcessingWould)
{
    const std::wstring emptyRepeat = L"<TOVAREPEAT C=\"CTX\" O=\"P-ROOT\" OT=\"Product\" W=\"WS\" >"
                                     L"<TOVAREF A=\"A-NAME\" /></TOVAREPEAT>";
    const std::wstring emptyGroup = L"<TOVAGROUP AG=\"AG-TECH\" O=\"P-9\" OT=\"Product\" ></TOVAGROUP>";
    const std::wstring loose = L"<TOVACOND TF=\"-\" >" + nameRef(L"P-3") + L"</TOVACOND>";
    struct Case {
        const char* what;
        std::wstring content;
        bool back;  // whether the condition comes back once P-2 has a name again
    };
    const Case cases[] = {
        {"an empty repeat area beside values", nameRef(L"P-1") + L" " + emptyRepeat + L" " + nameRef(L"P-2"), false},
        {"an empty attribute group beside values", nameRef(L"P-1") + L" " + emptyGroup + L" " + nameRef(L"P-2"),
         false},
        {"an attribute group that gets values", nameRef(L"P-1") + L" " + emptyGroup + L" " + nameRef(L"P-2"), true},
        {"a condition without all required, its value empty", loose + L" " + nameRef(L"P-2"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fRetrieval.fValues.clear();
        fRetrieval.fChildren.clear();
        fRetrieval.fGroups.clear();
        fRetrieval.set(L"P-1", L"A-NAME", {L"One"});
        setStory(L"<TOVACOND RA=\"1\" TF=\"none\" >" + c.content + L"</TOVACOND>");
        ASSERT_TRUE(run());
        ASSERT_EQ(fStory.structure(), L"[TOVACOND:none]");
        if (c.back)
            fRetrieval.setGroup(L"P-9", std::vector<std::wstring>{L"A-SKU"});
        fRetrieval.set(L"P-2", L"A-NAME", {L"Two"});
        for (int round = 0; round < 2; ++round) {
            dtpFrameUpdateDataManipulator manipulator;
            EXPECT_EQ(compare(manipulator, false), !c.back) << "round " << round;
            ASSERT_TRUE(run());
            EXPECT_EQ(markTag(L"TOVACOND").hasAttribute(L"DELT"), !c.back) << fStory.structure();
            if (c.back)
                break;
        }
    }
}
