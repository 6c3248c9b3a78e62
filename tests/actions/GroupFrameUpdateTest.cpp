// An attribute group written from an empty template, in the two shapes
// users have (the story in one frame, and threaded through four frames on
// three pages), updated against the TOVA test server frame by frame with
// the switch that takes groups: the update of a frame alone answers what
// the update of the document answers. Each term of the features, the third
// an image, shows its value, never the text of its value tag, and both
// checks find nothing afterwards.
#include "SaveTestSupport.h"

#include "host/text/Text.h"
#include "host/text/TextCmds.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"

#include <algorithm>
#include <array>

namespace actionstest {
namespace {

std::string narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text)
        out += c == u'\r' ? std::string("\\r") : c < 0x80 ? std::string(1, static_cast<char>(c)) : std::string("#");
    return out;
}

std::string narrow(const std::wstring& text) { return narrow(std::u16string(text.begin(), text.end())); }

// Lines before the group, so that threaded it begins in the first page's
// second frame and runs on to the second page.
const std::u16string kLead = u"one\rtwo\rthree\rfour\rfive\rsix\rseven\reight\r";
const std::u16string kGroup =
    u"<TOVAGROUP AG=\"AG-TECH\" RS=\"\\n\" O=\"P-DRILL\" OT=\"Product\" "
    u"C=\"CTX-EN\" W=\"WS-MAIN\" VO=\"V-BASE\"></TOVAGROUP>";
const std::u16string kStory = kLead + u"Data:\r" + kGroup + u"\rend";
// A term placed alone, outside any group, beside a plain value.
const std::u16string kTermStory =
    kLead +
    u"Feature: <TOVAREF A=\"A-FEATURES\" PN=\"2\" O=\"P-DRILL\" OT=\"Product\" C=\"CTX-EN\" W=\"WS-MAIN\" "
    u"VO=\"V-BASE\" />\rWeight: <TOVAREF A=\"A-WEIGHT\" O=\"P-DRILL\" OT=\"Product\" C=\"CTX-EN\" "
    u"W=\"WS-MAIN\" VO=\"V-BASE\" />\rend";

// Every value, table and attribute group.
dtpUpdateOptions withGroups() {
    dtpUpdateOptions options(true, false, true);
    options.fAttrGroup = true;
    return options;
}

struct Shape {
    const char* fName = "";
    host::IDataBase* fDB = nullptr;
    std::vector<host::UID> fFrames;
};

class GroupFrameUpdate : public ActionsTest {
protected:
    // Threaded as the UI's live tests thread it: two frames on the first
    // page, one on the second, a tall one on the third.
    Shape build(bool threaded) {
        Shape shape;
        shape.fName = threaded ? "threaded" : "one frame";
        ++fMade;
        shape.fDB = newDocument(std::to_string(fMade) + (threaded ? "-Threaded.indd" : "-OneFrame.indd"),
                                threaded ? std::vector<int>{1, 1, 1} : std::vector<int>{1});
        EXPECT_TRUE(shape.fDB);
        if (!threaded) {
            shape.fFrames.push_back(host::AddTextFrame(shape.fDB, 0, {36, 36, 536, 736}));
        } else {
            shape.fFrames.push_back(host::AddTextFrame(shape.fDB, 0, {36, 36, 536, 136}));
            shape.fFrames.push_back(host::AddTextFrame(shape.fDB, 0, {36, 156, 536, 256}));
            shape.fFrames.push_back(host::AddTextFrame(shape.fDB, 1, {36, 36, 536, 136}));
            shape.fFrames.push_back(host::AddTextFrame(shape.fDB, 2, {36, 36, 536, 736}));
            for (std::size_t i = 1; i < shape.fFrames.size(); ++i)
                EXPECT_EQ(host::TextCmds::LinkFrames(host::UIDRef(shape.fDB, shape.fFrames[i - 1]),
                                                     host::UIDRef(shape.fDB, shape.fFrames[i])),
                          host::kSuccess);
        }
        // Placed for the base version, as a placement marks its frames.
        for (host::UID frame : shape.fFrames) {
            std::unique_ptr<dtpPageItem> item = createPageItem(host::UIDRef(shape.fDB, frame));
            dtpTOVAPageItemDataHolder data = item->getTOVAPageItemData();
            data.fVersions = {L"V-BASE"};
            item->setTOVAPageItemData(data);
        }
        return shape;
    }
    std::array<Shape, 2> both(const std::u16string& text) {
        std::array<Shape, 2> shapes{build(false), build(true)};
        for (const Shape& shape : shapes)
            EXPECT_TRUE(host::SetStoryText(story(shape), text)) << shape.fName;
        return shapes;
    }

    static host::UIDRef story(const Shape& shape) { return host::StoryOf(shape.fDB, shape.fFrames.front()); }
    static host::UIDRef frame(const Shape& shape, std::size_t index) {
        return host::UIDRef(shape.fDB, shape.fFrames[index]);
    }
    static host::InterfacePtr<IinTOVALogicDocCmd> commands(const Shape& shape) {
        return host::InterfacePtr<IinTOVALogicDocCmd>(host::LayoutUtils::GetDocument(shape.fDB));
    }
    // The story's text without the tags' markers.
    static std::u16string shown(const Shape& shape) {
        host::InterfacePtr<host::ITextModel> model(story(shape));
        std::u16string text;
        for (char16_t c : model->GetText(0, model->TotalLength()))
            if (c != 0xFEFF)
                text += c;
        return text;
    }
    // The frame of the story whose text shows the fragment; the frame count when none does.
    static std::size_t frameShowing(const Shape& shape, const std::u16string& fragment) {
        host::InterfacePtr<host::ITextModel> model(story(shape));
        model->Recompose();
        const std::size_t at = model->GetText(0, model->TotalLength()).find(fragment);
        for (std::size_t i = 0; at != std::u16string::npos && i < shape.fFrames.size(); ++i) {
            host::InterfacePtr<host::IMultiColumnTextFrame> multi(shape.fDB,
                                                                  host::TextUtils::GetMultiColumnOf(frame(shape, i)));
            if (multi && multi->GetTextStart() <= static_cast<std::int32_t>(at) &&
                static_cast<std::int32_t>(at) < multi->GetTextStart() + multi->GetTextSpan())
                return i;
        }
        return shape.fFrames.size();
    }
    // What a check lists, one line a record: object, attribute, type,
    // placed value and server value.
    static std::vector<std::string> listed(const Shape& shape, bool writeBack) {
        std::vector<std::string> lines;
        for (const auto& [item, data] : commands(shape)->getFrameUpdateData(writeBack))
            for (const auto& [key, records] : data.updateLists)
                for (const dtpAttributeUpdateData& record : records)
                    lines.push_back(narrow(key.object.fObjectID + L" " + record.attribID.fID + L" " +
                                           std::to_wstring(record.updateType) + L" [" + record.dataValue + L"] [" +
                                           record.dbValue + L"]"));
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    static void expectQuiet(const Shape& shape, const std::string& when) {
        EXPECT_EQ(listed(shape, false), std::vector<std::string>()) << shape.fName << ": the check " << when;
        EXPECT_EQ(listed(shape, true), std::vector<std::string>()) << shape.fName << ": the write-back check " << when;
    }
    // The update's answer and its count of text updates.
    static std::pair<bool, int> update(const Shape& shape, const host::UIDRef& item) {
        dtpUpdateCounts::instance().reset();
        const bool updated = commands(shape)->update(withGroups(), item);
        return {updated, *dtpUpdateCounts::instance().counter(dtpUpdateCounts::kText)};
    }
    static void changeWeight(const std::string& weight) {
        ASSERT_EQ(sHttp
                      ->control("POST", "/uiviews",
                                R"({"values": [{"objectID": "P-DRILL", "attribID": "A-WEIGHT", "values": [")" + weight +
                                    "\"]}]}")
                      .status,
                  200);
    }

    int fMade = 0;
};

// The features are a terms attribute: each term is a copy of its own. The
// server changes the drill's weight; the update of the frame that shows it,
// alone, takes the weight as the update of the document does (one text
// update) and keeps every other copy as it stands. Then the frame that
// shows the last terms, alone, changes nothing, and both checks are quiet.
TEST_F(GroupFrameUpdate, TheUpdateOfAFrameAloneResolvesEachTermAsTheDocumentsUpdateDoes) {
    std::array<Shape, 2> shapes = both(kStory);
    std::u16string placed;
    for (const Shape& shape : shapes) {
        ASSERT_TRUE(commands(shape)->update(withGroups(), host::UIDRef::gNull)) << shape.fName;
        if (placed.empty())
            placed = shown(shape);
        EXPECT_EQ(narrow(shown(shape)), narrow(placed)) << shape.fName;
        expectQuiet(shape, "after placing");
    }
    for (const char16_t* value : {u"1.4 kg\r", u"green / black\r", u"Two-speed gearbox\r", u"LED work light\r"})
        ASSERT_NE(placed.find(value), std::u16string::npos) << narrow(value) << " in " << narrow(placed);
    ASSERT_EQ(placed.find(u'<'), std::u16string::npos) << narrow(placed);
    const Shape& threaded = shapes[1];
    ASSERT_EQ(frameShowing(threaded, u"1.4 kg"), 1u) << "the group begins in the first page's second frame";
    ASSERT_EQ(frameShowing(threaded, u"LED work light"), 2u) << "and runs on to the second page";

    changeWeight("1.5 kg");
    std::u16string expected = placed;
    expected.replace(expected.find(u"1.4 kg"), 6, u"1.5 kg");
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.fName);
        EXPECT_EQ(listed(shape, false), std::vector<std::string>{"P-DRILL A-WEIGHT 1 [1.4 kg] [1.5 kg]"});
        const std::size_t showing = frameShowing(shape, u"1.4 kg");
        ASSERT_LT(showing, shape.fFrames.size());
        EXPECT_EQ(update(shape, frame(shape, showing)), (std::pair<bool, int>{true, 1})) << "the weight alone";
        EXPECT_EQ(narrow(shown(shape)), narrow(expected));
        expectQuiet(shape, "after the update of the frame showing the weight");

        const std::size_t last = frameShowing(shape, u"LED work light");
        ASSERT_LT(last, shape.fFrames.size());
        EXPECT_EQ(update(shape, frame(shape, last)), (std::pair<bool, int>{true, 0})) << "nothing to take";
        EXPECT_EQ(narrow(shown(shape)), narrow(expected));
        expectQuiet(shape, "after the update of the frame showing the last terms");
    }

    // The oracle: the update of the document answers the same.
    changeWeight("1.6 kg");
    expected.replace(expected.find(u"1.5 kg"), 6, u"1.6 kg");
    for (const Shape& shape : shapes) {
        EXPECT_EQ(update(shape, host::UIDRef::gNull), (std::pair<bool, int>{true, 1})) << shape.fName;
        EXPECT_EQ(narrow(shown(shape)), narrow(expected)) << shape.fName;
        expectQuiet(shape, "after the update of the document");
    }
}

// The template not yet written: the update of the frame that holds it,
// alone, writes the copies as the update of the document writes them.
TEST_F(GroupFrameUpdate, AnEmptyTemplateWrittenByTheUpdateOfItsFrameShowsEachValue) {
    std::array<Shape, 2> oracle = both(kStory);
    ASSERT_TRUE(commands(oracle[0])->update(withGroups(), host::UIDRef::gNull));
    const std::u16string placed = shown(oracle[0]);
    ASSERT_EQ(placed.find(u'<'), std::u16string::npos) << narrow(placed);

    for (const Shape& shape : both(kStory)) {
        SCOPED_TRACE(shape.fName);
        const std::size_t holding = frameShowing(shape, u"<TOVAGROUP");
        ASSERT_LT(holding, shape.fFrames.size());
        EXPECT_TRUE(commands(shape)->update(withGroups(), frame(shape, holding)));
        EXPECT_EQ(narrow(shown(shape)), narrow(placed));
        expectQuiet(shape, "after the update of the frame");
    }
}

// A term placed alone, outside any group: the update of its frame alone
// shows the term's value, as the update of the document does.
TEST_F(GroupFrameUpdate, ATermPlacedAloneIsResolvedByTheUpdateOfItsFrame) {
    const std::array<Shape, 2> shapes = both(kTermStory);
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.fName);
        ASSERT_TRUE(commands(shape)->update(withGroups(), host::UIDRef::gNull));
        const std::u16string placed = shown(shape);
        ASSERT_NE(placed.find(u"Feature: LED work light\r"), std::u16string::npos) << narrow(placed);
        expectQuiet(shape, "after placing");
    }
    changeWeight("1.5 kg");
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.fName);
        const std::size_t holding = frameShowing(shape, u"LED work light");
        ASSERT_LT(holding, shape.fFrames.size());
        EXPECT_TRUE(commands(shape)->update(withGroups(), frame(shape, holding)));
        const std::u16string updated = shown(shape);
        EXPECT_NE(updated.find(u"Feature: LED work light\rWeight: 1.5 kg\r"), std::u16string::npos) << narrow(updated);
        expectQuiet(shape, "after the update of the frame");
    }
}

}  // namespace
}  // namespace actionstest
