// The tag base and the versioned keys: escapes, the delete range, kept text.
#include "logic/tags/dtpTextRef.h"
#include "tests/tags/TagsTestSupport.h"

using namespace tagstest;

namespace {

dtpTextRef parsed(const std::wstring& text)
{
    dtpXMLElement element;
    element.parse(text);
    return dtpTextRef(element, nullptr);
}

}  // namespace

TEST(RefBase, ResolveSeparator)
{
    const dtpTextRef tag(nullptr);
    const struct {
        const wchar_t* fText;
        const wchar_t* fResolved;
    } cases[] = {{L"\\t", L"\t"},        {L"a\\", L"a"},     {L"\\q", L"q"},   {L"\\\\", L"\\"},
                 {L"\\n", L"\r"},        {L"\\r", L"\r"},    {L"n t", L"n t"}, {L"x\\\\n", L"x\\n"},
                 {L"", L""}};
    for (const auto& c : cases)
        EXPECT_EQ(tag.dtpRef::resolveSeparator(c.fText), c.fResolved) << c.fText;
}

TEST(RefBase, EscapesWhatTaggedTextReadsSpecially)
{
    EXPECT_EQ(dtpRef::escapeAngleBrackets(L"<TOVAREF RS=\"\\n\" />"), L"\\<TOVAREF RS=\"\\\\n\" /\\>");
    EXPECT_EQ(dtpRef::escapeAngleBrackets(L"plain text"), L"plain text");
}

TEST(RefBase, VersionKeys)
{
    const struct {
        const wchar_t* fTag;
        const wchar_t* fContext;
        const wchar_t* fWorkspace;
        bool fComplete;
    } cases[] = {
        {L"<TOVAREF C=\"c1\" VC=\"c2\" />", L"c1", L"", false},
        {L"<TOVAREF VC=\"c2\" />", L"c2", L"", false},
        {L"<TOVAREF />", L"", L"", false},
        {L"<TOVAREF C=\"c1\" VO=\"v1\" />", L"c1", L"Main", true},
        {L"<TOVAREF C=\"c1\" VO=\"v1\" W=\"w1\" />", L"c1", L"w1", true},
        {L"<TOVAREF C=\"c1\" W=\"w1\" />", L"c1", L"w1", false},
    };
    for (const auto& c : cases) {
        dtpTextRef tag = parsed(c.fTag);
        EXPECT_EQ(tag.getEffectiveContextID().fID, c.fContext) << c.fTag;
        EXPECT_EQ(tag.getWorkspaceID().fID, c.fWorkspace) << c.fTag;
        EXPECT_EQ(tag.dtpVersionedRef::hasCompleteVersion(), c.fComplete) << c.fTag;
    }
    // A present empty "VC" decides over "C".
    EXPECT_EQ(parsed(L"<TOVAREF C=\"c1\" VC=\"\" />").getVersionContextID().fID, L"");
    EXPECT_EQ(parsed(L"<TOVAREF C=\"c1\" />").getVersionContextID().fID, L"c1");

    dtpTextRef tag = parsed(L"<TOVAREF VO=\"v1\" />");
    EXPECT_TRUE(tag.setContextID(dtpContextID(L"c1")));
    EXPECT_FALSE(tag.setContextID(dtpContextID(L"c1")));
    EXPECT_FALSE(tag.setContextID(dtpContextID()));
    EXPECT_TRUE(tag.setVersionContextID(dtpContextID(L"c2")));
    EXPECT_FALSE(tag.setVersionContextID(dtpContextID(L"c2")));
    EXPECT_FALSE(tag.setVersionObject(L"v1"));
    EXPECT_TRUE(tag.setVersionObject(L"v2"));
    // The default workspace is what the tag answers already: "W" stays missing.
    EXPECT_FALSE(tag.setWorkspaceID(dtpWorkspaceID(L"Main")));
    EXPECT_FALSE(tag.hasAttribute(L"W"));
    EXPECT_TRUE(tag.setWorkspaceID(dtpWorkspaceID(L"w1")));
    EXPECT_FALSE(tag.setWorkspaceID(dtpWorkspaceID(L"w1")));
    EXPECT_EQ(tag.getContextID().fID, L"c1");
}

class DeleteRange : public TagTest {};

TEST_F(DeleteRange, CountsAreLimitedAndNeverNegative)
{
    // "ab" lies before the tag in its run (the walk starts after "|"), "xyz" after it.
    const struct {
        const wchar_t* fKeys;
        bool fRange;
        std::int64_t fBefore;
        std::int64_t fAfter;
    } cases[] = {
        {L"DB=\"5\"", true, 2, 0},
        {L"DB=\"1\" DA=\"2\"", true, 1, 2},
        {L"DA=\"9\"", true, 0, 3},
        {L"", false, 0, 0},
        {L"DB=\"0\" DA=\"0\"", false, 0, 0},
        // Negative counts from a document would reach into the tag: 0.
        {L"DB=\"-3\" DA=\"1\"", true, 0, 1},
        {L"DB=\"-2\" DA=\"-2\"", false, 0, 0},
    };
    for (const auto& c : cases) {
        const std::wstring tag = std::wstring(L"<TOVACOND ") + c.fKeys + L" />";
        setStory(L"__|ab" + tag + L"xyz");
        dtpPageItemText& text = item();
        std::unique_ptr<dtpTOVATextIterator> iterator = createTextIterator(*text.getPageItemTextHelper());
        iterator->restart(3);
        ASSERT_EQ(iterator->next(), dtpTOVATextIterator::kTag) << c.fKeys;
        bool excluded = false;
        std::unique_ptr<dtpRef> ref;
        createRefHandler(ref, &text, iterator.get(), excluded, nullptr);
        ASSERT_TRUE(ref);
        std::int64_t start = 0;
        std::int64_t end = 0;
        const auto tagEnd = static_cast<std::int64_t>(5 + tag.size());
        EXPECT_EQ(ref->computeDeleteRange(iterator.get(), start, end), c.fRange) << c.fKeys;
        if (c.fRange) {
            EXPECT_EQ(start, 5 - c.fBefore) << c.fKeys;
            EXPECT_EQ(end, tagEnd + c.fAfter) << c.fKeys;
        }
        // Nothing to restore: false, the story unchanged.
        const std::wstring before = fStory.fText;
        iterator->moveTo(tagEnd);
        EXPECT_FALSE(ref->restoreDeletedText(5, iterator.get(), &text, true));
        EXPECT_EQ(fStory.fText, before);
    }
}
