// Conversion to links: value cleaning, the checks that come before any
// change, and one frame's text replaced by a tag.
#include "SaveTestSupport.h"

#include "logic/actions/dtpConvertToLinks.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/model/dtpDocumentHelper.h"

#include "host/text/Text.h"

namespace actionstest {
namespace {

TEST(ConvertValues, MarkupIsRemovedAndEscapesKept)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"A <b>bold</b> 5 <lt/> 6", L"A bold 5 < 6"},
        {L"<gt/><lt/>", L"><"},
        {L"a < b", L"a < b"},           // no closing bracket: kept
        {L"<i>x</i> <", L"x <"},
        {L"<lt/>b>", L"<b>"},            // a replacement is not read again
        {L"plain", L"plain"},
    };
    for (const auto& [value, cleaned] : cases)
        EXPECT_EQ(dtpConvertToTOVALinksHandler::cleanValue(value), cleaned) << value;
}

class ConvertToLinks : public ActionsTest {
protected:
    void SetUp() override
    {
        ActionsTest::SetUp();
        fDB = newDocument("Convert.indd");
        fFrame = host::AddTextFrame(fDB, 0, {10, 10, 300, 200});
        ASSERT_TRUE(host::SetStoryText(host::StoryOf(fDB, fFrame), u"Hello world"));
        fDocument = documentOf(fDB);
    }
    std::u16string text() const
    {
        host::InterfacePtr<host::ITextModel> model(host::StoryOf(fDB, fFrame));
        return model->GetText(0, model->TotalLength());
    }
    std::wstring frameAction(const std::wstring& attributes, const std::wstring& children) const
    {
        return L"<convertToTOVALinks pageItemID=\"" + std::to_wstring(fFrame.Get()) + L"\" " + attributes + L">" +
               children + L"</convertToTOVALinks>";
    }
    std::int32_t level() const { return fDocument->getTOVADocData().fTemplateType; }

    host::IDataBase* fDB = nullptr;
    host::UID fFrame;
    std::unique_ptr<dtpDocument> fDocument;
};

const std::wstring kDrillName = L"<attribplace A=\"A-NAME\" texttype=\"1\" ><objectref O=\"P-DRILL\" OT=\"Product\" /></attribplace>";

TEST_F(ConvertToLinks, ARefusedRequestChangesNothing)
{
    const std::u16string before = text();
    struct Case {
        std::wstring attributes;
        std::wstring children;
        const wchar_t* reply;
    };
    const Case cases[] = {
        {L"start=\"5\" end=\"99\"", kDrillName, L"Invalid text range 5 - 99 in a story of 12 characters"},
        {L"start=\"-1\" end=\"3\"", kDrillName, L"Invalid text range -1 - 3 in a story of 12 characters"},
        {L"start=\"6\" end=\"3\"", kDrillName, L"Invalid text range 6 - 3 in a story of 12 characters"},
        {L"end=\"3\"", L"", L"no data in placedata?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        const std::wstring action = frameAction(c.attributes + L" pageItemData=\"&lt;TOVAPAGEDATA O=&quot;X&quot; /&gt;\"",
                                                c.children);
        EXPECT_EQ(dtpConvertToTOVALinksHandler::perform(*fDocument, action), c.reply);
        EXPECT_EQ(text(), before);
        EXPECT_EQ(level(), 0);
        EXPECT_TRUE(createPageItem(host::UIDRef(fDB, fFrame))->getTOVAPageItemData().fObject.isEmpty());
    }
    EXPECT_EQ(alertsWith(L"Error - "), 4);
    EXPECT_EQ(dtpConvertToTOVALinksHandler::perform(*fDocument, L"<convertToTOVALinks pageItemID=\"99999\"/>"),
              L"Page item not found");
    EXPECT_EQ(dtpConvertToTOVALinksHandler::perform(*fDocument, L"<convert/>"), L"Wrong element passed: <convert/>");
}

TEST_F(ConvertToLinks, ARangeBecomesOneTag)
{
    for (const auto& [textType, tagName] : {std::pair{1, L"TOVAREF"}, std::pair{3, L"TOVATABLE"}}) {
        SCOPED_TRACE(textType);
        ASSERT_TRUE(host::SetStoryText(host::StoryOf(fDB, fFrame), u"Hello world"));
        const std::wstring place = L"<attribplace A=\"A-NAME\" texttype=\"" + std::to_wstring(textType) +
                                   L"\" ><objectref O=\"P-DRILL\" OT=\"Product\" /></attribplace>";
        EXPECT_EQ(dtpConvertToTOVALinksHandler::perform(*fDocument, frameAction(L"end=\"5\"", place)),
                  L"<convertToTOVALinks numCreatedLinks=\"1\" />");
        EXPECT_EQ(level(), 1);
        const std::u16string story = text();
        const std::wstring tagged(story.begin(), story.end());
        EXPECT_NE(tagged.find(std::wstring(L"<") + tagName), std::wstring::npos) << tagged;
        EXPECT_EQ(tagged.find(L"Hello"), std::wstring::npos) << tagged;
        EXPECT_NE(tagged.find(L" world"), std::wstring::npos) << tagged;
    }
}

TEST_F(ConvertToLinks, TheWholeDocumentNeedsAnObjectAndAKnownVersion)
{
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"<convertToTOVALinks />", L"objectplace data missing: \n"},
        {L"<convertToTOVALinks ><objectplace ><objectref O=\"\" OT=\"Product\" /></objectplace></convertToTOVALinks>",
         L"Object Ref missing: \n"},
        {L"<convertToTOVALinks versionid=\"V-NONE\" ><objectplace ><objectref O=\"P-DRILL\" OT=\"Product\" /></objectplace></convertToTOVALinks>",
         L"Invalid Version specified: \n"},
    };
    for (const auto& [action, reply] : cases) {
        EXPECT_EQ(dtpConvertToTOVALinksHandler::perform(*fDocument, action), reply + action);
        EXPECT_EQ(level(), 0);
    }
}

}  // namespace
}  // namespace actionstest
