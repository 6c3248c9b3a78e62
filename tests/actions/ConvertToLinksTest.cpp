// Conversion to links: value cleaning, the checks that come before any
// change, and one frame's text replaced by a tag.
#include "SaveTestSupport.h"

#include "logic/actions/dtpConvertToLinks.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/server/dtpObjectWriteInterface.h"

#include "host/text/Text.h"

namespace actionstest {
namespace {

TEST(ConvertValues, MarkupIsRemovedAndEscapesKept)
{
    // A tag runs from an opening bracket to the next closing one and is dropped, while <lt/> and
    // <gt/> turn into the bracket they name. In the first row <b> and </b> vanish and <lt/> leaves
    // a single "<".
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

// One document with one text frame, for requests that name the frame by its pageItemID. The story
// holds the 11 characters of "Hello world" and the closing one the host keeps, which is why the
// replies speak of 12.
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
    // The whole story with its closing character, tags included once a conversion has written
    // them.
    std::u16string text() const
    {
        host::InterfacePtr<host::ITextModel> model(host::StoryOf(fDB, fFrame));
        return model->GetText(0, model->TotalLength());
    }
    // Both parts go into the request as they stand, so a caller must escape quotes and brackets
    // inside an attribute value itself.
    std::wstring frameAction(const std::wstring& attributes, const std::wstring& children) const
    {
        return L"<convertToTOVALinks pageItemID=\"" + std::to_wstring(fFrame.Get()) + L"\" " + attributes + L">" +
               children + L"</convertToTOVALinks>";
    }
    // The level kept in the document's own data: 0 before a conversion and 1 after one that made
    // links.
    std::int32_t level() const { return fDocument->getTOVADocData().fTemplateType; }

    host::IDataBase* fDB = nullptr;
    host::UID fFrame;
    std::unique_ptr<dtpDocument> fDocument;
};

// A complete text placement, so that in the refused requests that carry it only the range is at
// fault.
const std::wstring kDrillName = L"<attribplace A=\"A-NAME\" texttype=\"1\" ><objectref O=\"P-DRILL\" OT=\"Product\" /></attribplace>";

TEST_F(ConvertToLinks, ARefusedRequestChangesNothing)
{
    const std::u16string before = text();
    struct Case {
        std::wstring attributes;
        std::wstring children;
        const wchar_t* reply;
    };
    // The ranges end past the story, start below 0 and run backwards. The last row has a good
    // range, since a missing start reads as 0, but brings nothing to place.
    const Case cases[] = {
        {L"start=\"5\" end=\"99\"", kDrillName, L"Invalid text range 5 - 99 in a story of 12 characters"},
        {L"start=\"-1\" end=\"3\"", kDrillName, L"Invalid text range -1 - 3 in a story of 12 characters"},
        {L"start=\"6\" end=\"3\"", kDrillName, L"Invalid text range 6 - 3 in a story of 12 characters"},
        {L"end=\"3\"", L"", L"no data in placedata?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        // Every request also carries page item data for an object X. If that data were stored
        // before the checks, the test for an empty object below would find it.
        const std::wstring action = frameAction(c.attributes + L" pageItemData=\"&lt;TOVAPAGEDATA O=&quot;X&quot; /&gt;\"",
                                                c.children);
        EXPECT_EQ(dtpConvertToTOVALinksHandler::perform(*fDocument, action), c.reply);
        EXPECT_EQ(text(), before);
        EXPECT_EQ(level(), 0);
        EXPECT_TRUE(createPageItem(host::UIDRef(fDB, fFrame))->getTOVAPageItemData().fObject.isEmpty());
    }
    // One alert for each of the four rows, counted before the two requests below can add their
    // own.
    EXPECT_EQ(alertsWith(L"Error - "), 4);
    // These two fail before any range is looked at: no page item has that ID, and the second
    // request has the wrong root element, which the reply repeats.
    EXPECT_EQ(dtpConvertToTOVALinksHandler::perform(*fDocument, L"<convertToTOVALinks pageItemID=\"99999\"/>"),
              L"Page item not found");
    EXPECT_EQ(dtpConvertToTOVALinksHandler::perform(*fDocument, L"<convert/>"), L"Wrong element passed: <convert/>");
}

TEST_F(ConvertToLinks, ARangeBecomesOneTag)
{
    struct Case {
        const wchar_t* range;
        int textType;
        const wchar_t* tag;   // 3 is a table, every other type a text reference
        const wchar_t* kept;  // the text left beside the tag
        const wchar_t* gone;
    };
    // Offsets count from 0 and the end is exclusive: 0 to 5 is "Hello", the space sits at 5, and 6
    // to 11 is "world". So the first row keeps the space before "world" and the second keeps it
    // after "Hello".
    const Case cases[] = {
        {L"end=\"5\"", 1, L"TOVAREF", L" world", L"Hello"},            // start reads as 0
        {L"start=\"6\" end=\"11\"", 3, L"TOVATABLE", L"Hello ", L"world"},
        {L"", 7, L"TOVAREF", L"", L"world"},                             // the frame's whole text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.textType);
        // The round before left a tag in the story, so the offsets only fit after the text is set
        // again.
        ASSERT_TRUE(host::SetStoryText(host::StoryOf(fDB, fFrame), u"Hello world"));
        const std::wstring place = L"<attribplace A=\"A-NAME\" texttype=\"" + std::to_wstring(c.textType) +
                                   L"\" ><objectref O=\"P-DRILL\" OT=\"Product\" /></attribplace>";
        EXPECT_EQ(dtpConvertToTOVALinksHandler::perform(*fDocument, frameAction(c.range, place)),
                  L"<convertToTOVALinks numCreatedLinks=\"1\" />");
        // The level rises from 0 in the first round; the later rounds check that it stays at 1.
        EXPECT_EQ(level(), 1);
        const std::u16string story = text();
        const std::wstring tagged(story.begin(), story.end());
        // The bracket before and the space after the name make this match an opening tag with
        // attributes, not the name somewhere in a value.
        EXPECT_NE(tagged.find(std::wstring(L"<") + c.tag + L" "), std::wstring::npos) << tagged;
        // Wrapped in a wstring because two plain pointers would be compared by address.
        EXPECT_EQ(tagged.find(c.tag == std::wstring(L"TOVAREF") ? L"TOVATABLE" : L"TOVAREF"), std::wstring::npos);
        // The search covers the tag's own attributes too, so the replaced word may not turn up in
        // them either.
        EXPECT_EQ(tagged.find(c.gone), std::wstring::npos) << tagged;
        EXPECT_NE(tagged.find(c.kept), std::wstring::npos) << tagged;
    }
}

TEST_F(ConvertToLinks, TheWholeDocumentNeedsAnObjectAndAKnownVersion)
{
    // The first two requests name no version, yet the reply is about the object, so the object is
    // checked first. The third has a complete object and fails on its version alone.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"<convertToTOVALinks />", L"objectplace data missing: \n"},
        {L"<convertToTOVALinks ><objectplace ><objectref O=\"\" OT=\"Product\" /></objectplace></convertToTOVALinks>",
         L"Object Ref missing: \n"},
        {L"<convertToTOVALinks versionid=\"V-NONE\" ><objectplace ><objectref O=\"P-DRILL\" OT=\"Product\" /></objectplace></convertToTOVALinks>",
         L"Invalid Version specified: \n"},
    };
    for (const auto& [action, reply] : cases) {
        // Each reply ends with the request itself after a line break.
        EXPECT_EQ(dtpConvertToTOVALinksHandler::perform(*fDocument, action), reply + action);
        EXPECT_EQ(level(), 0);
    }
}


// The whole document against the drill, whose colour the test sets to "Red"
// and whose note to "Dark Red": each text frame's story after the run.
class ConvertDocument : public ActionsTest {
protected:
    void SetUp() override
    {
        ActionsTest::SetUp();
        dtpObjectWriteDetail write;
        write.fObject = dtpTOVAObjectRef(L"P-DRILL", L"Product");
        write.fContextID = kEnglish;
        write.fWorkspaceID = dtpWorkspaceID(L"WS-MAIN");
        write.fName = L"Cordless drill CD-18";
        write.fAttributes = {{dtpAttribID(L"A-COLOUR"), {L"Red"}}, {dtpAttribID(L"A-NOTE"), {L"Dark Red"}}};
        ASSERT_TRUE(dtpDBInterface::isStatusOK(dtpObjectWriteInterface::writeObject(write)));
        // Values read before the write may still be cached, and the conversion has to see the new
        // ones.
        dtpObjectRetrievalInterface::instance().clearCaches(false);
        fDB = newDocument("Convert.indd");
    }
    host::UID frame(double top, const std::u16string& text)
    {
        const host::UID added = host::AddTextFrame(fDB, 0, {10, top, 400, top + 40});
        // Not an ASSERT, which returns without a value and so cannot stand in a function that
        // returns one.
        EXPECT_TRUE(host::SetStoryText(host::StoryOf(fDB, added), text));
        return added;
    }
    std::wstring story(host::UID frame) const
    {
        host::InterfacePtr<host::ITextModel> model(host::StoryOf(fDB, frame));
        const std::u16string text = model->GetText(0, model->TotalLength());
        return std::wstring(text.begin(), text.end());
    }
    // No pageItemID is given, which makes the request cover the whole document. Each call opens a
    // new document object on the same database.
    std::wstring convert()
    {
        std::unique_ptr<dtpDocument> document = documentOf(fDB);
        return dtpConvertToTOVALinksHandler::perform(
            *document, L"<convertToTOVALinks versionid=\"V-BASE\" bgColour=\"Paper\" ><objectplace ><objectref "
                       L"O=\"P-DRILL\" OT=\"Product\" /></objectplace></convertToTOVALinks>");
    }
    static int count(const std::wstring& text, const std::wstring& fragment)
    {
        int n = 0;
        // Moves on by one character, so overlapping occurrences are counted too.
        for (std::size_t at = text.find(fragment); at != std::wstring::npos; at = text.find(fragment, at + 1))
            ++n;
        return n;
    }

    host::IDataBase* fDB = nullptr;
};

TEST_F(ConvertDocument, LongerValuesFirstAndTheCounters)
{
    // "Dark Red" is matched whole before "Red" could take its end.
    const host::UID dark = frame(10, u"Dark Red");
    // The name and the object's name are one length: the name, listed first,
    // wins; "in" matches nothing (2 characters).
    const host::UID named = frame(60, u"Cordless drill CD-18 in Red");
    // Nothing of the drill: no link, 11 characters.
    const host::UID other = frame(110, u"Nothing here");
    // The three links are one in the first frame and two in the second. The 13 characters are "in"
    // with 2 and "Nothing here" with 11, as spaces do not count.
    EXPECT_EQ(convert(), L"<convertToTOVALinks numCreatedLinks=\"3\" numFramesNoContent=\"1\" "
                         L"numUnreferencedChars=\"13\" />");
    EXPECT_EQ(count(story(dark), L"A-NOTE"), 1) << story(dark);
    // A separate match of "Red" inside "Dark Red" would show up here as a second attribute.
    EXPECT_EQ(count(story(dark), L"A-COLOUR"), 0) << story(dark);
    EXPECT_EQ(count(story(named), L"A-NAME"), 1) << story(named);
    EXPECT_EQ(count(story(named), L"orvik.pseudoObjectName"), 0) << story(named);
    EXPECT_EQ(count(story(named), L"A-COLOUR"), 1) << story(named);
    EXPECT_EQ(story(other).find(L"Nothing here"), 0u) << story(other);
    // Read through a new document object, so the level comes from what the conversion stored in
    // the database.
    EXPECT_EQ(documentOf(fDB)->getTOVADocData().fTemplateType, 1);
}

}  // namespace
}  // namespace actionstest
