// Values placed into a story and updated through the logic plug-in against
// the TOVA test server, in the two shapes users have: the story in one
// frame, and the same story threaded through frames on three pages, whose
// answers must be the one frame's. An attribute group written from an empty
// template shows each of its values, also the terms of a terms attribute;
// a value of several values joined by the default separator equals the
// server's and is written back as its values.
#include "tests/support/ui/LiveUISession.h"

#include "host/Builder.h"
#include "host/Documents.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/text/Text.h"
#include "host/text/TextCmds.h"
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
#include <cctype>
#include <string>
#include <vector>

using namespace host;

namespace {

enum class Shape { kOneFrame, kThreaded };

const char* nameOf(Shape shape) { return shape == Shape::kOneFrame ? "one frame" : "threaded"; }

std::string narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out += c == u'\r' ? std::string("\\r") : c < 0x80 ? std::string(1, static_cast<char>(c)) : std::string("#");
    return out;
}

std::string narrow(const std::wstring& text) { return narrow(std::u16string(text.begin(), text.end())); }

// Lines before the values, so that threaded they stand on later pages: after
// eight lines in the second frame of the first page, after twelve in the
// frame of the second page; six more lines reach the third page's frame.
const std::u16string kLead = u"one\rtwo\rthree\rfour\rfive\rsix\rseven\reight\r";
const std::u16string kSecondPage = kLead + u"nine\rten\releven\rtwelve\r";
const std::u16string kSixLines = u"a\rb\rc\rd\re\rf\r";
const std::u16string kKeys = u"O=\"P-DRILL\" OT=\"Product\" C=\"CTX-EN\" W=\"WS-MAIN\" VO=\"V-BASE\"";

// Every value, table and attribute group, as the update that includes
// groups takes them.
dtpUpdateOptions everything()
{
    dtpUpdateOptions options(true, false, true);
    options.fAttrGroup = true;
    return options;
}

class LiveStoryValues : public uilivetest::LiveUISessionTest {
protected:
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

    // A new document holding the story: in one tall frame, or threaded
    // through four frames on three pages, the last tall enough for the rest.
    void build(Shape shape, const std::u16string& text)
    {
        fFrames.clear();
        if (shape == Shape::kOneFrame) {
            fDb = openDocument({1});
            fFrames.push_back(AddTextFrame(fDb, 0, {36, 36, 536, 736}));
        } else {
            fDb = openDocument({1, 1, 1});
            fFrames.push_back(AddTextFrame(fDb, 0, {36, 36, 536, 136}));
            fFrames.push_back(AddTextFrame(fDb, 0, {36, 156, 536, 256}));
            fFrames.push_back(AddTextFrame(fDb, 1, {36, 36, 536, 136}));
            fFrames.push_back(AddTextFrame(fDb, 2, {36, 36, 536, 736}));
            for (size_t i = 1; i < fFrames.size(); ++i)
                ASSERT_EQ(TextCmds::LinkFrames(UIDRef(fDb, fFrames[i - 1]), UIDRef(fDb, fFrames[i])), kSuccess);
        }
        ASSERT_TRUE(SetStoryText(story(), text));
    }
    InterfacePtr<IinTOVALogicDocCmd> command() const
    {
        return InterfacePtr<IinTOVALogicDocCmd>(LayoutUtils::GetDocument(fDb), IinTOVALogicDocCmd::kDefaultIID);
    }
    UIDRef story() const { return StoryOf(fDb, fFrames.front()); }
    // The story's text without the tags' markers.
    std::u16string shown() const
    {
        InterfacePtr<ITextModel> model(story());
        std::u16string text;
        for (char16_t c : model->GetText(0, model->TotalLength()))
            if (c != 0xFEFF)
                text += c;
        return text;
    }
    int32_t indexOf(const std::u16string& fragment) const
    {
        InterfacePtr<ITextModel> model(story());
        const size_t at = model->GetText(0, model->TotalLength()).find(fragment);
        return at == std::u16string::npos ? -1 : static_cast<int32_t>(at);
    }
    // Which of the story's frames shows the fragment; -1 when none does.
    int frameShowing(const std::u16string& fragment) const
    {
        const int32_t at = indexOf(fragment);
        for (size_t i = 0; at >= 0 && i < fFrames.size(); ++i) {
            InterfacePtr<IMultiColumnTextFrame> frame(fDb, TextUtils::GetMultiColumnOf(UIDRef(fDb, fFrames[i])));
            if (frame && frame->GetTextStart() <= at && at < frame->GetTextStart() + frame->GetTextSpan())
                return static_cast<int>(i);
        }
        return -1;
    }
    void replace(const std::u16string& from, const std::u16string& to)
    {
        const int32_t at = indexOf(from);
        ASSERT_GE(at, 0) << narrow(from);
        ASSERT_EQ(TextCmds::DeleteText(story(), at, static_cast<int32_t>(from.size())), kSuccess);
        ASSERT_EQ(TextCmds::InsertText(story(), at, to), kSuccess);
    }
    // What a check of this document lists, one line a record: object,
    // attribute, type, placed value, separator and server value.
    static std::vector<std::string> listed(IinTOVALogicDocCmd& document, bool fromText)
    {
        std::vector<std::string> lines;
        for (const auto& [item, data] : document.getFrameUpdateData(fromText))
            for (const auto& [key, records] : data.updateLists)
                for (const dtpAttributeUpdateData& record : records)
                    lines.push_back(narrow(key.object.fObjectID + L" " + record.attribID.fID + L" " +
                                           std::to_wstring(record.updateType) + L" [" + record.dataValue + L"] [" +
                                           record.textSep + L"] [" + record.dbValue + L"]"));
        return lines;
    }
    std::vector<std::string> listed(bool fromText) { return listed(*command(), fromText); }
    // Both checks find nothing to do.
    void expectQuiet(const char* when)
    {
        SCOPED_TRACE(when);
        EXPECT_EQ(listed(false), std::vector<std::string>()) << "the update check";
        EXPECT_EQ(listed(true), std::vector<std::string>()) << "the write-back check";
    }
    // Another user's change of the drill's values on the server.
    static void changeOnServer(const std::string& attribute, const std::string& values)
    {
        ASSERT_EQ(sHttp->control("POST", "/uiviews",
                                 R"({"values": [{"objectID": "P-DRILL", "attribID": ")" + attribute +
                                     R"(", "values": )" + values + "}]}")
                      .status,
                  200);
    }
    // The test server's record of what was written, without white space.
    static std::string written()
    {
        std::string text;
        for (char c : sHttp->control("GET", "/written").body)
            if (!std::isspace(static_cast<unsigned char>(c)))
                text += c;
        return text;
    }
    // The document saved and opened again: read from its file alone.
    IinTOVALogicDocCmd* reopened(const std::string& name)
    {
        const std::string path = fRoot + "/" + name;
        if (DocUtils::SaveACopy(LayoutUtils::GetDocument(fDb), IDFile(path)) != kSuccess)
            return nullptr;
        UIDRef copy;
        if (DocUtils::OpenDocument({IDFile(path), kSuppressUI, false}, &copy) != kSuccess)
            return nullptr;
        fReopened = InterfacePtr<IinTOVALogicDocCmd>(copy, IinTOVALogicDocCmd::kDefaultIID);
        return fReopened.get();
    }

    IDataBase* fDb = nullptr;
    std::vector<UID> fFrames;
    InterfacePtr<IinTOVALogicDocCmd> fReopened;
};

// An attribute group written from an empty template by the update that
// includes groups shows each of its values in a copy of its own: the
// weight, the colours and each of the three terms of the features, the
// third an image. Right after placing, after an update of everything and
// after the update of another user's change both checks find nothing, and
// an update keeps every copy. Threaded through three pages the story shows
// what it shows in one frame.
TEST_F(LiveStoryValues, AnEmptyGroupTemplateShowsEachValueAndNoCheckListsIt)
{
    std::u16string oneFrame;
    for (Shape shape : {Shape::kOneFrame, Shape::kThreaded}) {
        SCOPED_TRACE(nameOf(shape));
        ASSERT_TRUE(sHttp->reset());
        build(shape, kLead + u"Data:\r<TOVAGROUP AG=\"AG-TECH\" RS=\"\\n\" " + kKeys + u"></TOVAGROUP>\rend");
        ASSERT_TRUE(command()->update(everything(), UIDRef::gNull));
        const std::u16string placed = shown();
        EXPECT_EQ(placed.find(u'<'), std::u16string::npos) << "no tag stands as text: " << narrow(placed);
        for (const char16_t* value : {u"1.4 kg\r", u"green / black\r", u"Two-speed gearbox\r", u"LED work light\r"})
            EXPECT_NE(placed.find(value), std::u16string::npos) << narrow(value) << " in " << narrow(placed);
        EXPECT_EQ(std::count(placed.begin(), placed.end(), kTextChar_ObjectReplacementCharacter), 1)
            << "the third term's image";
        if (shape == Shape::kOneFrame) {
            oneFrame = placed;
        } else {
            EXPECT_EQ(narrow(placed), narrow(oneFrame));
            EXPECT_EQ(frameShowing(u"1.4 kg"), 1) << "the group begins in the first page's second frame";
            EXPECT_EQ(frameShowing(u"LED work light"), 2) << "and runs on to the second page";
        }
        expectQuiet("after placing");

        ASSERT_EQ(sHttp->control("DELETE", "/log").status, 200);
        ASSERT_TRUE(command()->update(everything(), UIDRef::gNull));
        EXPECT_EQ(narrow(shown()), narrow(placed)) << "the update keeps every copy";
        const std::string asked = sHttp->requestLog();
        const std::string features = "<attribID>A-FEATURES</attribID>";
        const size_t first = asked.find(features);
        EXPECT_NE(first, std::string::npos) << asked;
        EXPECT_EQ(asked.find(features, first + 1), std::string::npos) << "the terms are asked for once: " << asked;
        expectQuiet("after an update of everything");

        changeOnServer("A-WEIGHT", R"(["1.5 kg"])");
        const std::vector<std::string> changed = listed(false);
        ASSERT_EQ(changed.size(), 1u) << ::testing::PrintToString(changed);
        EXPECT_EQ(changed[0], "P-DRILL A-WEIGHT 1 [1.4 kg] [ / ] [1.5 kg]");
        ASSERT_TRUE(command()->update(everything(), UIDRef::gNull));
        std::u16string expected = placed;
        expected.replace(expected.find(u"1.4 kg"), 6, u"1.5 kg");
        EXPECT_EQ(narrow(shown()), narrow(expected));
        expectQuiet("after the update of the changed weight");
    }
}

// The drill's colours, two values joined by the conversion table's default
// separator, in a plain paragraph and inside a condition: right after
// placing, after an update of everything and in the document saved and
// opened again both checks find nothing; when another user adds a colour
// the check lists each placed value once, and after its update nothing.
TEST_F(LiveStoryValues, AValueOfSeveralValuesEqualsTheServersInAParagraphAndInACondition)
{
    std::u16string oneFrame;
    for (Shape shape : {Shape::kOneFrame, Shape::kThreaded}) {
        SCOPED_TRACE(nameOf(shape));
        ASSERT_TRUE(sHttp->reset());
        build(shape, kSecondPage + u"Colours: <TOVAREF A=\"A-COLOUR\" " + kKeys + u" />\r" + kSixLines +
                         u"<TOVACOND>In: <TOVAREF A=\"A-COLOUR\" " + kKeys + u" /></TOVACOND>\rend");
        ASSERT_TRUE(command()->update(everything(), UIDRef::gNull));
        const std::u16string placed = shown();
        EXPECT_NE(placed.find(u"Colours: green / black\r"), std::u16string::npos) << narrow(placed);
        EXPECT_NE(placed.find(u"In: green / black\r"), std::u16string::npos) << narrow(placed);
        if (shape == Shape::kOneFrame) {
            oneFrame = placed;
        } else {
            EXPECT_EQ(narrow(placed), narrow(oneFrame));
            EXPECT_EQ(frameShowing(u"Colours: "), 2) << "on the second page";
            EXPECT_EQ(frameShowing(u"In: "), 3) << "on the third page";
        }
        expectQuiet("after placing");
        ASSERT_TRUE(command()->update(everything(), UIDRef::gNull));
        expectQuiet("after an update of everything");
        {
            SCOPED_TRACE("saved and opened again");
            IinTOVALogicDocCmd* copy = reopened(std::string("colours-") + (shape == Shape::kOneFrame ? "1" : "4"));
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(listed(*copy, false), std::vector<std::string>());
            EXPECT_EQ(listed(*copy, true), std::vector<std::string>());
        }

        changeOnServer("A-COLOUR", R"(["green", "black", "red"])");
        EXPECT_EQ(listed(false), std::vector<std::string>(
                                     2, "P-DRILL A-COLOUR 1 [green / black] [ / ] [green / black / red]"));
        ASSERT_TRUE(command()->update(everything(), UIDRef::gNull));
        const std::u16string updated = shown();
        EXPECT_EQ(std::count(updated.begin(), updated.end(), u'/'), 4) << narrow(updated);
        expectQuiet("after the update of the added colour");
    }
}

// The user changes one of the colours in the document: the write-back
// check lists that value alone with its separator, and the UI's write-back
// dialog writes it to the server as its two values, not as one text
// holding the separator's name; after that nothing is left to write, and
// after an update of everything both checks find nothing.
TEST_F(LiveStoryValues, AnEditedValueOfSeveralValuesIsWrittenBackAsItsValues)
{
    for (Shape shape : {Shape::kOneFrame, Shape::kThreaded}) {
        SCOPED_TRACE(nameOf(shape));
        ASSERT_TRUE(sHttp->reset());
        build(shape, kSecondPage + u"Colours: <TOVAREF A=\"A-COLOUR\" " + kKeys + u" />\rend");
        ASSERT_TRUE(command()->update(everything(), UIDRef::gNull));
        if (shape == Shape::kThreaded) {
            EXPECT_EQ(frameShowing(u"green / black"), 2) << "on the second page";
        }
        replace(u"black", u"blue");
        EXPECT_EQ(listed(true), std::vector<std::string>{"P-DRILL A-COLOUR 1 [green / blue] [ / ] [green / black]"});

        int32_t rows = -1;
        queueDriver(3200, [&](IDialog* dialog) {
            rows = dtpDBUpdateModel::getNumRows();
            InterfacePtr<IControlView> window(dialog, kControlViewIID);
            UIEvents::ClickWidget(window.get(), WidgetID(0xa7b34));  // select all
            UIEvents::ClickWidget(window.get(), WidgetID(0x602));
        });
        InterfacePtr<IActionManager> actions(GetExecutionContextSession());
        InterfacePtr<IActiveContext> context(GetExecutionContextSession());
        ASSERT_TRUE(actions->PerformAction(context.get(), ActionID(uilivetest::kUIPlugIn + 0x3a), nullptr));
        EXPECT_EQ(rows, 1) << "the edited value alone";
        EXPECT_EQ(requests("objw:write"), 1);
        EXPECT_NE(written().find(R"({"objectID":"P-DRILL","attribID":"A-COLOUR","values":["green","blue"]})"),
                  std::string::npos)
            << written();
        EXPECT_EQ(listed(true), std::vector<std::string>()) << "once written back nothing is left to write";
        ASSERT_TRUE(command()->update(everything(), UIDRef::gNull));
        EXPECT_GE(indexOf(u"green / blue"), 0) << narrow(shown());
        expectQuiet("after an update of everything");
    }
}

// The user sets part of the colours bold, the run beginning or ending inside
// the separator, so that formatting stands between its characters: the
// value still equals the server's and both checks find nothing. Once the
// user changes a colour, the UI's write-back writes the two values, not one
// text holding the separator's name, and after that nothing is left to write.
TEST_F(LiveStoryValues, AValueOfSeveralValuesBoldAcrossItsSeparatorIsStillItsValues)
{
    struct Bold {
        const char* what;
        std::u16string from;  // the run begins at its first character
        int32_t length;
    };
    const Bold runs[] = {{"a run ending inside the separator", u"een / ", 4},
                         {"a run beginning inside the separator", u"/ black", 4}};
    for (Shape shape : {Shape::kOneFrame, Shape::kThreaded})
        for (const Bold& run : runs) {
            SCOPED_TRACE(std::string(nameOf(shape)) + ", " + run.what);
            ASSERT_TRUE(sHttp->reset());
            build(shape, kSecondPage + u"Colours: <TOVAREF A=\"A-COLOUR\" " + kKeys + u" />\rend");
            ASSERT_TRUE(command()->update(everything(), UIDRef::gNull));
            ASSERT_GE(indexOf(run.from), 0) << narrow(shown());
            ASSERT_EQ(TextCmds::SetOverrides(story(), indexOf(run.from), run.length, StyleKind::kCharacter,
                                             {{kTextAttrFontStyle, AttrValue::Text(u"Bold")}}),
                      kSuccess);
            expectQuiet("after the bold run");
            ASSERT_TRUE(command()->update(everything(), UIDRef::gNull));
            expectQuiet("after an update of everything");

            // "black" becomes "blue", the bold run kept where it stands.
            const int32_t black = indexOf(u"black");
            ASSERT_EQ(TextCmds::DeleteText(story(), black + 2, 3), kSuccess);
            ASSERT_EQ(TextCmds::InsertText(story(), black + 2, u"ue"), kSuccess);
            EXPECT_EQ(listed(true),
                      std::vector<std::string>{"P-DRILL A-COLOUR 1 [green / blue] [ / ] [green / black]"});
            queueDriver(3200, [&](IDialog* dialog) {
                InterfacePtr<IControlView> window(dialog, kControlViewIID);
                UIEvents::ClickWidget(window.get(), WidgetID(0xa7b34));  // select all
                UIEvents::ClickWidget(window.get(), WidgetID(0x602));
            });
            InterfacePtr<IActionManager> actions(GetExecutionContextSession());
            InterfacePtr<IActiveContext> context(GetExecutionContextSession());
            ASSERT_TRUE(actions->PerformAction(context.get(), ActionID(uilivetest::kUIPlugIn + 0x3a), nullptr));
            EXPECT_EQ(requests("objw:write"), 1);
            EXPECT_NE(written().find(R"({"objectID":"P-DRILL","attribID":"A-COLOUR","values":["green","blue"]})"),
                      std::string::npos)
                << written();
            EXPECT_EQ(listed(true), std::vector<std::string>()) << "once written back nothing is left to write";
            ASSERT_TRUE(command()->update(everything(), UIDRef::gNull));
            expectQuiet("after the write-back and an update of everything");
        }
}

}  // namespace
