// Tags on the shapes users have, against the TOVA test server with the logic
// plug-in loaded from its library: the same story placed in one frame and
// threaded through frames on three pages, then checked, updated and written
// back alike. The one frame answers what the thread must.
#include "tests/support/ui/LiveUISession.h"

#include "host/Builder.h"
#include "host/Documents.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/text/Text.h"
#include "host/text/TextCmds.h"
#include "host/text/XML.h"
#include "host/ui/Actions.h"
#include "host/ui/LayoutView.h"
#include "host/ui/UITest.h"
#include "host/ui/Widgets.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "ui/models/dtpDBUpdateModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

using namespace host;

namespace {

// A value of the base version, keyed as placing keys it.
std::u16string valueTag(const std::u16string& attribute, const std::u16string& object)
{
    return u"<TOVAREF A=\"" + attribute + u"\" O=\"" + object +
           u"\" OT=\"Product\" C=\"CTX-EN\" W=\"WS-MAIN\" VO=\"V-BASE\" />";
}

// Lines before the content, so that in the thread it stands in a later frame.
std::u16string filler(int lines)
{
    std::u16string text;
    for (int i = 1; i <= lines; ++i)
        text += u"Filler line " + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + u"\r";
    return text;
}

class LiveTagShapes : public uilivetest::LiveUISessionTest {
protected:
    // One placed document: its frames in thread order and its story.
    struct Shape {
        const char* fName = "";
        IDataBase* fDb = nullptr;
        std::vector<UID> fFrames;
        UIDRef fStory;
    };

    void SetUp() override
    {
        LiveUISessionTest::SetUp();
        storeVersion(L"V-BASE", L"CTX-EN");
        ASSERT_TRUE(login());
    }
    void TearDown() override
    {
        dtpDBUpdateModel::build(dtpFrameUpdateDataMap());
        LiveUISessionTest::TearDown();
    }

    // A new document in front holding the story, in one frame or threaded
    // through four frames on three pages, placed as a story's tags are.
    Shape place(bool threaded, const std::u16string& text)
    {
        Shape shape;
        shape.fName = threaded ? "threaded" : "one frame";
        if (threaded) {
            shape.fDb = openDocument({1, 1, 1});
            const PMRect bounds[] = {{36, 36, 536, 136}, {36, 400, 536, 500}, {36, 36, 536, 136}, {36, 36, 536, 436}};
            const int32_t pages[] = {0, 0, 1, 2};
            for (int i = 0; i < 4; ++i)
                shape.fFrames.push_back(AddTextFrame(shape.fDb, pages[i], bounds[i]));
            for (std::size_t i = 1; i < shape.fFrames.size(); ++i)
                EXPECT_EQ(TextCmds::LinkFrames(UIDRef(shape.fDb, shape.fFrames[i - 1]),
                                               UIDRef(shape.fDb, shape.fFrames[i])),
                          kSuccess);
        } else {
            shape.fDb = openDocument({1});
            shape.fFrames.push_back(AddTextFrame(shape.fDb, 0, {36, 36, 536, 736}));
        }
        shape.fStory = StoryOf(shape.fDb, shape.fFrames.front());
        EXPECT_TRUE(SetStoryText(shape.fStory, text));
        EXPECT_TRUE(command(shape)->update(everything(), UIDRef::gNull));
        return shape;
    }
    static dtpUpdateOptions everything() { return dtpUpdateOptions(true, true, true); }
    static InterfacePtr<IinTOVALogicDocCmd> command(const Shape& shape)
    {
        return InterfacePtr<IinTOVALogicDocCmd>(LayoutUtils::GetDocument(shape.fDb), IinTOVALogicDocCmd::kDefaultIID);
    }
    static std::u16string storyText(const Shape& shape)
    {
        InterfacePtr<ITextModel> model(shape.fStory);
        return model->GetText(0, model->TotalLength());
    }
    // What the story shows, without the tags' markers.
    static std::u16string shown(const Shape& shape)
    {
        std::u16string text;
        for (char16_t c : storyText(shape))
            if (c != 0xFEFF)
                text += c;
        return text;
    }
    static int32_t indexOf(const Shape& shape, const std::u16string& fragment)
    {
        const std::size_t at = storyText(shape).find(fragment);
        return at == std::u16string::npos ? -1 : static_cast<int32_t>(at);
    }
    // The frame (in thread order) that shows the text index; -1 when none.
    static int frameShowing(const Shape& shape, int32_t index)
    {
        InterfacePtr<ITextModel> model(shape.fStory);
        model->Recompose();
        InterfacePtr<IFrameList> columns(shape.fDb, model->GetFrameListUID());
        for (int i = 0; i < columns->GetFrameCount(); ++i) {
            InterfacePtr<ITextFrameColumn> column(shape.fDb, columns->GetNthFrameUID(i));
            if (index >= column->GetTextStart() && index < column->GetTextStart() + column->GetTextSpan())
                return i;
        }
        return -1;
    }
    // The records a check lists, apart from positions and frames, sorted.
    static std::vector<std::string> listed(const Shape& shape, bool writeBack)
    {
        std::vector<std::string> lines;
        for (const auto& frame : command(shape)->getFrameUpdateData(writeBack))
            for (const auto& [key, records] : frame.second.updateLists)
                for (const dtpAttributeUpdateData& record : records) {
                    std::ostringstream line;
                    line << std::string(key.object.fObjectID.begin(), key.object.fObjectID.end()) << " "
                         << std::string(record.attribID.fID.begin(), record.attribID.fID.end()) << " type "
                         << record.updateType << ": \""
                         << std::string(record.dataValue.begin(), record.dataValue.end()) << "\" / \""
                         << std::string(record.dbValue.begin(), record.dbValue.end()) << "\"";
                    lines.push_back(line.str());
                }
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    static std::string joined(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }
    // Another user's change of one value on the server; no values empty it.
    static void changeOnServer(const std::string& object, const std::string& attribute,
                               const std::vector<std::string>& values)
    {
        std::string list;
        for (const std::string& value : values)
            list += (list.empty() ? "\"" : ", \"") + value + "\"";
        ASSERT_EQ(sHttp->control("POST", "/uiviews",
                                 R"({"values": [{"objectID": ")" + object + R"(", "attribID": ")" + attribute +
                                     R"(", "values": [)" + list + "]}]}")
                      .status,
                  200);
    }
    // What the server recorded as written, its lines joined.
    static std::string written()
    {
        std::string text;
        for (std::istringstream lines(sHttp->control("GET", "/written").body); lines;) {
            std::string line;
            std::getline(lines >> std::ws, line);
            text += line;
        }
        return text;
    }
    // The UI's write-back of the front document, all that its dialog lists
    // selected: how many rows it listed.
    int writeBackAll()
    {
        int32_t rows = -1;
        queueDriver(3200, [&](IDialog* dialog) {
            rows = dtpDBUpdateModel::getNumRows();
            InterfacePtr<IControlView> window(dialog, kControlViewIID);
            UIEvents::ClickWidget(window.get(), WidgetID(0xa7b34));  // select all
            UIEvents::ClickWidget(window.get(), WidgetID(0x602));
        });
        InterfacePtr<IActionManager> actions(GetExecutionContextSession());
        InterfacePtr<IActiveContext> context(GetExecutionContextSession());
        EXPECT_TRUE(actions->PerformAction(context.get(), ActionID(uilivetest::kUIPlugIn + 0x3a), nullptr));
        return rows;
    }
};

// A condition that needs all its values: the server empties one (the
// condition shows its default text), gives it a value again and changes
// another (the condition comes back), then changes values inside it again.
// Back, the condition's values are tags again: each later change is listed
// once and taken by the update; after each update both checks are empty.
TEST_F(LiveTagShapes, AConditionThatComesBackKeepsItsValuesTagged)
{
    const std::u16string condition = u"<TOVACOND RA=\"1\" TF=\"gone\">Bits " + valueTag(u"A-NAME", u"P-BITS") +
                                     u"\rsku " + valueTag(u"A-SKU", u"P-BITS") + u"\rweight " +
                                     valueTag(u"A-WEIGHT", u"P-DRILL") + u"\rend of bits</TOVACOND>";
    const std::u16string story = filler(8) + condition + u"\rAfter the bits.";
    struct Step {
        const char* what;
        std::vector<std::pair<std::string, std::pair<std::string, std::vector<std::string>>>> changes;
        std::u16string shows;  // the condition's text after the update
        std::vector<std::string> listed;  // what the check lists before the update
    };
    const Step steps[] = {
        {"the sku emptied", {{"P-BITS", {"A-SKU", {}}}}, u"gone",
         {"P-BITS A-SKU type 1: \"DB-10\" / \"\""}},
        {"the sku back and the weight changed",
         {{"P-BITS", {"A-SKU", {"DB-11"}}}, {"P-DRILL", {"A-WEIGHT", {"1.5 kg"}}}},
         u"Bits Drill bit set, 10 pieces\rsku DB-11\rweight 1.5 kg\rend of bits",
         {"  type 7: \"\" / \"\""}},
        {"the weight and the name changed again",
         {{"P-DRILL", {"A-WEIGHT", {"1.6 kg"}}}, {"P-BITS", {"A-NAME", {"Drill bit set, 12 pieces"}}}},
         u"Bits Drill bit set, 12 pieces\rsku DB-11\rweight 1.6 kg\rend of bits",
         {"P-BITS A-NAME type 1: \"Drill bit set, 10 pieces\" / \"Drill bit set, 12 pieces\"",
          "P-DRILL A-WEIGHT type 1: \"1.5 kg\" / \"1.6 kg\""}},
    };
    std::vector<std::vector<std::string>> oracle;  // the one frame's answers, step by step
    for (bool threaded : {false, true}) {
        ASSERT_TRUE(sHttp->reset());
        const Shape shape = place(threaded, story);
        SCOPED_TRACE(shape.fName);
        ASSERT_EQ(indexOf(shape, u"<TOVA"), -1) << "every tag placed";
        ASSERT_NE(shown(shape).find(u"Bits Drill bit set, 10 pieces"), std::u16string::npos);
        if (threaded) {
            EXPECT_EQ(frameShowing(shape, indexOf(shape, u"end of bits")), 1) << "the condition in the second frame";
        }
        EXPECT_TRUE(listed(shape, false).empty()) << "after placing the check finds nothing";
        EXPECT_TRUE(listed(shape, true).empty()) << "nor does the write-back check";
        std::vector<std::string> answers;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            for (const auto& change : step.changes)
                changeOnServer(change.first, change.second.first, change.second.second);
            const std::vector<std::string> before = listed(shape, false);
            answers.push_back(joined(before));
            ASSERT_TRUE(command(shape)->update(everything(), UIDRef::gNull));
            const std::u16string text = shown(shape);
            answers.push_back(std::string(text.begin(), text.end()));
            EXPECT_NE(text.find(filler(8) + step.shows + u"\rAfter the bits."), std::u16string::npos)
                << std::string(text.begin(), text.end());
            EXPECT_TRUE(listed(shape, false).empty()) << joined(listed(shape, false));
            EXPECT_TRUE(listed(shape, true).empty()) << joined(listed(shape, true));
            // Type 7 is the condition's own record, with no object of its own.
            EXPECT_EQ(joined(before), joined(step.listed));
        }
        if (oracle.empty())
            oracle.push_back(answers);
        else
            EXPECT_EQ(answers, oracle.front()) << "the thread answers as the one frame";
    }
}

}  // namespace

namespace {

// An image placed in text with the values around it: the write-back has no
// text to write for it, so neither check lists it after placing or after an
// update, and writing back what the dialog lists sends the edited value
// alone and leaves the server's image as it is.
TEST_F(LiveTagShapes, AnImageInTextIsNeverWrittenBack)
{
    const std::u16string story = filler(12) + u"Name: " + valueTag(u"A-NAME", u"P-DRILL") + u"\rImage: " +
                                 valueTag(u"A-IMAGE", u"P-DRILL") + u" of the drill\rWeight: " +
                                 valueTag(u"A-WEIGHT", u"P-DRILL") + u"\rEnd.";
    std::vector<std::string> oracle;
    for (bool threaded : {false, true}) {
        ASSERT_TRUE(sHttp->reset());
        const Shape shape = place(threaded, story);
        SCOPED_TRACE(shape.fName);
        ASSERT_EQ(indexOf(shape, u"<TOVA"), -1) << "every tag placed";
        const int32_t image = indexOf(shape, std::u16string(1, kTextChar_ObjectReplacementCharacter));
        ASSERT_GE(image, 0) << "the image placed in the text";
        if (threaded) {
            EXPECT_GE(frameShowing(shape, image), 2) << "the image on a later page";
        }
        std::vector<std::string> answers;
        auto bothChecksEmpty = [&](const char* when) {
            const std::vector<std::string> check = listed(shape, false), writeBack = listed(shape, true);
            EXPECT_TRUE(check.empty()) << when << "\n" << joined(check);
            EXPECT_TRUE(writeBack.empty()) << when << "\n" << joined(writeBack);
            answers.push_back(joined(check) + joined(writeBack));
        };
        bothChecksEmpty("after placing");

        changeOnServer("P-DRILL", "A-NAME", {"Cordless drill CD-20"});
        ASSERT_TRUE(command(shape)->update(everything(), UIDRef::gNull));
        ASSERT_NE(shown(shape).find(u"Name: Cordless drill CD-20"), std::u16string::npos);
        bothChecksEmpty("after an update");

        // The user edits the weight and writes back all the dialog lists.
        const int32_t at = indexOf(shape, u"1.4 kg");
        ASSERT_GE(at, 0);
        ASSERT_EQ(TextCmds::DeleteText(shape.fStory, at, 3), kSuccess);
        ASSERT_EQ(TextCmds::InsertText(shape.fStory, at, u"1.5"), kSuccess);
        EXPECT_EQ(writeBackAll(), 1) << "the edited weight alone";
        const std::string sent = written();
        EXPECT_NE(sent.find(R"("written": [{"objectID": "P-DRILL","attribID": "A-WEIGHT","values": ["1.5 kg"]}])"),
                  std::string::npos)
            << sent;
        EXPECT_EQ(sent.find("A-IMAGE"), std::string::npos) << sent;
        EXPECT_TRUE(listed(shape, true).empty()) << "after the write-back nothing is left to write";
        ASSERT_TRUE(command(shape)->update(everything(), UIDRef::gNull));
        EXPECT_GE(indexOf(shape, std::u16string(1, kTextChar_ObjectReplacementCharacter)), 0)
            << "the server's image stays";
        bothChecksEmpty("after the write-back and an update");
        const std::u16string text = shown(shape);
        answers.push_back(sent + std::string(text.begin(), text.end()));
        if (oracle.empty())
            oracle = answers;
        else
            EXPECT_EQ(answers, oracle) << "the thread answers as the one frame";
    }
}

}  // namespace

namespace {

// The elements named TOVAREF over the story: the keys named, with the text
// each covers.
std::vector<std::string> valueElements(const UIDRef& story, const std::vector<const wchar_t*>& keys)
{
    InterfacePtr<ITextModel> model(story);
    InterfacePtr<IXMLUtils> utils(QueryUtils<IXMLUtils>());
    std::vector<std::string> found;
    for (UID uid : model->GetElementsIn(0, model->TotalLength())) {
        InterfacePtr<IIDXMLElement> element(XMLReference(story.GetDataBase(), uid).Instantiate());
        std::int32_t first = 0, last = 0;
        if (!element || element->GetTagString().ToWString() != L"TOVAREF" ||
            !utils->GetElementIndices(element->GetXMLReference(), &first, &last))
            continue;
        std::wstring line;
        for (const wchar_t* key : keys)
            line += std::wstring(key) + L"=" + element->GetAttributeValue(WideString(key)).ToWString() + L" ";
        for (char16_t c : model->GetText(first + 1, last - first - 1))
            if (c != 0xFEFF)
                line += static_cast<wchar_t>(c);
        found.emplace_back(line.begin(), line.end());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The user marks a paragraph inside a condition with an element that names
// the product and no attribute, round its name; the server empties another
// value inside (the condition shows its default text) and gives it back.
// The check lists the condition and the update puts the paragraph back with
// the user's element round it and the name tagged inside; a later rename is
// listed and taken like any value. Both checks are empty after each update.
TEST_F(LiveTagShapes, AConditionKeepsAParagraphMarkedWithTheProductAlone)
{
    const std::u16string story = filler(8) + u"<TOVACOND RA=\"1\" TF=\"gone\">Bits " +
                                 valueTag(u"A-NAME", u"P-BITS") + u"\rsku " + valueTag(u"A-SKU", u"P-BITS") +
                                 u"</TOVACOND>\rAfter the bits.";
    std::vector<std::string> oracle;
    for (bool threaded : {false, true}) {
        ASSERT_TRUE(sHttp->reset());
        const Shape shape = place(threaded, story);
        SCOPED_TRACE(shape.fName);
        const int32_t start = indexOf(shape, u"Bits ");
        const int32_t end = indexOf(shape, u"\rsku");
        ASSERT_GE(start, 0);
        ASSERT_GT(end, start);
        InterfacePtr<IXMLElementCommands> elements(QueryUtils<IXMLElementCommands>());
        InterfacePtr<IXMLAttributeCommands> attributes(QueryUtils<IXMLAttributeCommands>());
        XMLReference made;
        ASSERT_EQ(elements->CreateElement(WideString(L"TOVAREF"), shape.fStory, start, end, XMLReference(), true,
                                          &made),
                  kSuccess);
        for (const auto& [name, value] : std::vector<std::pair<const wchar_t*, const wchar_t*>>{
                 {L"O", L"P-BITS"}, {L"OT", L"Product"}, {L"C", L"CTX-EN"}, {L"W", L"WS-MAIN"}, {L"VO", L"V-BASE"}})
            ASSERT_EQ(attributes->CreateAttribute(made, WideString(name), WideString(value)), kSuccess);
        const std::vector<const wchar_t*> keys{L"A", L"O"};
        const std::vector<std::string> marked = valueElements(shape.fStory, keys);
        ASSERT_EQ(marked, (std::vector<std::string>{"A= O=P-BITS Bits Drill bit set, 10 pieces",
                                                    "A=A-NAME O=P-BITS Drill bit set, 10 pieces",
                                                    "A=A-SKU O=P-BITS DB-10"}));
        EXPECT_TRUE(listed(shape, false).empty());
        std::vector<std::string> answers;
        auto update = [&](const char* when) {
            answers.push_back(joined(listed(shape, false)));
            ASSERT_TRUE(command(shape)->update(everything(), UIDRef::gNull));
            const std::u16string text = shown(shape);
            answers.push_back(std::string(text.begin(), text.end()));
            EXPECT_TRUE(listed(shape, false).empty()) << when << "\n" << joined(listed(shape, false));
            EXPECT_TRUE(listed(shape, true).empty()) << when << "\n" << joined(listed(shape, true));
        };

        changeOnServer("P-BITS", "A-NAME", {"Drill bit set, 11 pieces"});
        EXPECT_EQ(joined(listed(shape, false)),
                  "P-BITS A-NAME type 1: \"Drill bit set, 10 pieces\" / \"Drill bit set, 11 pieces\"\n")
            << "the name inside the user's element listed once";
        update("the name changed");

        changeOnServer("P-BITS", "A-SKU", {});
        update("the sku emptied");
        EXPECT_NE(shown(shape).find(filler(8) + u"gone\rAfter the bits."), std::u16string::npos);

        changeOnServer("P-BITS", "A-SKU", {"DB-11"});
        EXPECT_EQ(joined(listed(shape, false)), "P-BITS  type 7: \"\" / \"\"\n") << "the condition listed";
        update("the sku back");
        const std::u16string back = shown(shape);
        EXPECT_NE(back.find(filler(8) + u"Bits Drill bit set, 11 pieces\rsku DB-11\rAfter the bits."),
                  std::u16string::npos)
            << std::string(back.begin(), back.end());
        EXPECT_EQ(valueElements(shape.fStory, keys),
                  (std::vector<std::string>{"A= O=P-BITS Bits Drill bit set, 11 pieces",
                                            "A=A-NAME O=P-BITS Drill bit set, 11 pieces", "A=A-SKU O=P-BITS DB-11"}));

        changeOnServer("P-BITS", "A-NAME", {"Drill bit set, 12 pieces"});
        EXPECT_EQ(joined(listed(shape, false)),
                  "P-BITS A-NAME type 1: \"Drill bit set, 11 pieces\" / \"Drill bit set, 12 pieces\"\n");
        update("the name changed again");
        EXPECT_NE(shown(shape).find(u"Bits Drill bit set, 12 pieces\rsku DB-11"), std::u16string::npos);
        if (oracle.empty())
            oracle = answers;
        else
            EXPECT_EQ(answers, oracle) << "the thread answers as the one frame";
    }
}

// A condition that needs all its values, with an empty repeat area (the bits
// have no children) beside two values, fails when placed. Putting it back
// would fail again: the check does not list it, the update leaves it, and so
// after a value inside goes and comes back.
TEST_F(LiveTagShapes, AConditionWithAnEmptyAreaIsNotListedWhileItWouldFailAgain)
{
    const std::u16string story = filler(8) + u"<TOVACOND RA=\"1\" TF=\"gone\">Bits " +
                                 valueTag(u"A-NAME", u"P-BITS") +
                                 u"\r<TOVAREPEAT O=\"P-BITS\" OT=\"Product\" NF=\"children\" C=\"CTX-EN\" "
                                 u"W=\"WS-MAIN\" VO=\"V-BASE\">variant <TOVAREF A=\"A-NAME\" C=\"CTX-EN\" "
                                 u"W=\"WS-MAIN\" VO=\"V-BASE\" /></TOVAREPEAT>\rweight " +
                                 valueTag(u"A-WEIGHT", u"P-DRILL") + u"</TOVACOND>\rAfter the bits.";
    std::vector<std::string> oracle;
    for (bool threaded : {false, true}) {
        ASSERT_TRUE(sHttp->reset());
        const Shape shape = place(threaded, story);
        SCOPED_TRACE(shape.fName);
        std::vector<std::string> answers;
        auto quiet = [&](const char* when) {
            const std::u16string text = shown(shape);
            EXPECT_NE(text.find(filler(8) + u"gone\rAfter the bits."), std::u16string::npos)
                << when << ": " << std::string(text.begin(), text.end());
            EXPECT_TRUE(listed(shape, false).empty()) << when << "\n" << joined(listed(shape, false));
            EXPECT_TRUE(listed(shape, true).empty()) << when << "\n" << joined(listed(shape, true));
            answers.push_back(joined(listed(shape, false)) + std::string(text.begin(), text.end()));
        };
        quiet("after placing");
        ASSERT_TRUE(command(shape)->update(everything(), UIDRef::gNull));
        quiet("after an update");

        changeOnServer("P-DRILL", "A-WEIGHT", {});
        ASSERT_TRUE(command(shape)->update(everything(), UIDRef::gNull));
        changeOnServer("P-DRILL", "A-WEIGHT", {"1.5 kg"});
        quiet("the weight gone and back");
        ASSERT_TRUE(command(shape)->update(everything(), UIDRef::gNull));
        quiet("after a second update");
        if (oracle.empty())
            oracle = answers;
        else
            EXPECT_EQ(answers, oracle) << "the thread answers as the one frame";
    }
}

}  // namespace
