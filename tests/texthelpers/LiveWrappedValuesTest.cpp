// Lines of the drill's values placed from the TOVA test server, in one
// frame and threaded through two: the user marks one line with an element
// that names the drill and no attribute of its own, round the two values in
// it. The values inside stay values: the check lists them once the drill is
// renamed, and whatever it lists, the update of that listing takes; a
// relink to the German version gives them the German keys with the German
// name.
#include "host/Builder.h"
#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "host/text/Text.h"
#include "host/text/TextCmds.h"
#include "host/text/XML.h"
#include "logic/actions/dtpXMLActionHandler.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "logic/model/dtpDocument.h"
#include "tests/texthelpers/LiveStoryTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Ten rounds run in one document: five ways of updating, first in one tall frame, then in two
// threaded ones. A round resets the server, places the lines, wraps one of them, renames the drill
// and runs its case, then reads the story's text and tags back. The helpers share the fixture's
// story, and wrapLine() searches the text that place() has put there, so placing comes first. Each
// round ends by emptying the story and deleting an added frame, which leaves the next one the same
// start.
constexpr int kLines = 12;
// Has to stay below kLines: wrapLine() ends its range at a return, and place() writes none after
// the last line.
constexpr int kWrapped = 9;  // the line the user marks, in the second frame when threaded

class LiveWrappedValues : public texthelpertest::LiveStoryTest {
protected:
    // Only the starting bounds; place() sets them anew for each layout.
    LiveWrappedValues() : LiveStoryTest({36, 36, 536, 136}) {}

    void SetUp() override {
        LiveStoryTest::SetUp();
        connect(httpServer());
    }
    // The lines placed, threaded through a second frame or in one tall one;
    // the frames show the drill in the base version, as placing records it.
    void place(bool threaded) {
        if (threaded) {
            // The one-frame rounds leave this frame 700 pt high, so it is cut back to 100 pt here;
            // otherwise it would overlap the second frame, which starts at 156.
            ASSERT_EQ(host::LayoutCmds::SetBoundingBox(host::UIDList(fDB, {fFrame}), {host::PMRect{36, 36, 536, 136}}),
                      host::kSuccess);
            const host::UID next = host::AddTextFrame(fDB, 0, {36, 156, 536, 736});
            ASSERT_EQ(host::TextCmds::LinkFrames(host::UIDRef(fDB, fFrame), host::UIDRef(fDB, next)), host::kSuccess);
            fFrames = {fFrame, next};
        } else {
            ASSERT_EQ(host::LayoutCmds::SetBoundingBox(host::UIDList(fDB, {fFrame}), {host::PMRect{36, 36, 536, 736}}),
                      host::kSuccess);
            fFrames = {fFrame};
        }
        const dtpTOVAPageItemDataHolder data = texthelpertest::drillInBaseVersion();
        for (host::UID frame : fFrames)
            inTOVAPageItemHelper(host::UIDRef(fDB, frame)).setTOVAPageItemData(data);
        std::u16string text;
        for (int line = 1; line <= kLines; ++line) {
            // The return goes before each line but the first: twelve lines, eleven returns, no
            // empty paragraph at the end.
            if (line > 1)
                text += u"\r";
            text += u"Line " + host::WideString(std::to_wstring(line)).Units() + u": " + tag(u"A-NAME") + u" for " +
                    tag(u"A-PRICE");
        }
        ASSERT_TRUE(host::SetStoryText(fStory, text.c_str()));
        // Until this update the tags are plain characters in the story; the count below shows that
        // each line's name tag became a value.
        ASSERT_TRUE(document().update(dtpUpdateOptions(true, false, true)));
        ASSERT_EQ(count(L"Cordless drill CD-18"), kLines) << storyText();
    }
    // Only the attribute varies. The V-BASE written here is the version that the relink case later
    // exchanges for V-DE.
    static std::u16string tag(const std::u16string& attribute) {
        return u"<TOVAREF A=\"" + attribute + u"\" O=\"P-DRILL\" OT=\"Product\" C=\"CTX-EN\" W=\"WS-MAIN\" VO=\"V-BASE\" />";
    }
    // The user marks the line with an element that names the drill alone.
    void wrapLine(int line) {
        const std::wstring text = storyText();
        const std::size_t start = text.find(L"Line " + std::to_wstring(line) + L":");
        ASSERT_NE(start, std::wstring::npos);
        const std::size_t end = text.find(L'\r', start);
        ASSERT_NE(end, std::wstring::npos);
        host::InterfacePtr<host::IXMLElementCommands> elements(host::QueryUtils<host::IXMLElementCommands>());
        host::InterfacePtr<host::IXMLAttributeCommands> attributes(host::QueryUtils<host::IXMLAttributeCommands>());
        host::XMLReference made;
        // The range already holds the name's and the price's elements, so the new element encloses
        // both.
        ASSERT_EQ(elements->CreateElement(host::WideString(L"TOVAREF"), fStory, static_cast<std::int32_t>(start),
                                          static_cast<std::int32_t>(end), host::XMLReference(), true, &made),
                  host::kSuccess);
        // The same keys as the two values carry, but no A: this is what sets the marked line apart
        // from a value, and what makes valueTags() pass over it.
        for (const auto& [name, value] : std::vector<std::pair<std::wstring, std::wstring>>{
                 {L"O", L"P-DRILL"}, {L"OT", L"Product"}, {L"C", L"CTX-EN"}, {L"W", L"WS-MAIN"}, {L"VO", L"V-BASE"}})
            ASSERT_EQ(attributes->CreateAttribute(made, host::WideString(name), host::WideString(value)),
                      host::kSuccess);
    }
    static void renameDrill(const std::string& name) {
        // The name goes into the JSON as it is, so it may hold no quote or backslash.
        const std::string body =
            R"({"values": [{"objectID": "P-DRILL", "attribID": "A-NAME", "values": [")" + name + R"("]}]})";
        ASSERT_EQ(sHttp->control("POST", "/uiviews", body).status, 200);
    }
    int count(const std::wstring& fragment) const {
        const std::wstring text = storyText();
        int found = 0;
        for (std::size_t at = text.find(fragment); at != std::wstring::npos; at = text.find(fragment, at + 1))
            ++found;
        return found;
    }
    // The records a check lists, over all frames.
    static std::size_t records(const dtpFrameUpdateDataMap& listed) {
        // Sums the lengths of the lists, not the entries of the map: a frame listed with empty
        // lists adds nothing.
        std::size_t all = 0;
        for (const auto& [frame, data] : listed)
            for (const auto& [key, list] : data.updateLists)
                all += list.size();
        return all;
    }
    // The keys of every value tag that names an attribute, with its text.
    std::vector<std::wstring> valueTags() const {
        host::InterfacePtr<host::ITextModel> text(fStory);
        host::InterfacePtr<host::IXMLUtils> utils(host::QueryUtils<host::IXMLUtils>());
        std::vector<std::wstring> tags;
        for (host::UID uid : text->GetElementsIn(0, text->TotalLength())) {
            host::InterfacePtr<host::IIDXMLElement> element(host::XMLReference(fDB, uid).Instantiate());
            std::int32_t first = 0, last = 0;
            // The element is tested first because the other two conditions use it or its
            // reference. The empty A drops the element round the marked line.
            if (!element || element->GetAttributeValue(host::WideString(L"A")).ToWString().empty() ||
                !utils->GetElementIndices(element->GetXMLReference(), &first, &last))
                continue;
            auto key = [&](const wchar_t* name) {
                return element->GetAttributeValue(host::WideString(name)).ToWString();
            };
            // The indexes are those of the two markers, so the text between starts one later and
            // is one shorter than their distance: markers at 2 and 6 give three characters from 3.
            // A key that is not set leaves two spaces in a row.
            tags.push_back(key(L"A") + L" " + key(L"VO") + L" " + key(L"VC") + L" " + key(L"PV") + L" over " +
                           host::WideString(text->GetText(first + 1, last - first - 1)).ToWString());
        }
        return tags;
    }
    void expectQuiet() {
        EXPECT_EQ(records(document().getFrameUpdateData(false)), 0u) << "the check";
        EXPECT_EQ(records(document().getFrameUpdateData(true)), 0u) << "the write-back check";
    }

    std::vector<host::UID> fFrames;
};

TEST_F(LiveWrappedValues, TheValuesInsideALineMarkedWithTheObjectAloneAreUpdatedLikeTheOthers) {
    auto relink = [&](const wchar_t* request) {
        dtpDocument relinked = document();
        EXPECT_EQ(dtpXMLActionHandler::perform(relinked, request), L"OK");
    };
    struct Case {
        const char* what;
        std::function<void()> run;
        const wchar_t* name;  // every line's name afterwards
        const wchar_t* version;
    };
    const Case cases[] = {
        {"update of the check's listing",
         [&] { ASSERT_TRUE(document().databaseUpdate(document().getFrameUpdateData(false))); },
         L"Cordless drill CD-20", L"V-BASE"},
        {"update of all attributes", [&] { ASSERT_TRUE(document().update(dtpUpdateOptions(true, false, false))); },
         L"Cordless drill CD-20", L"V-BASE"},
        {"update of the names alone",
         [&] {
             // The list holds A-NAME alone, so this case shows that the name inside the marked
             // line is reached by an attribute filter too.
             dtpUpdateOptions names(false, false, false);
             names.fAttrList.insert(dtpAttribID(L"A-NAME"));
             ASSERT_TRUE(document().update(names));
         },
         L"Cordless drill CD-20", L"V-BASE"},
        {"forced update of everything", [&] { ASSERT_TRUE(document().update(dtpUpdateOptions(true))); },
         L"Cordless drill CD-20", L"V-BASE"},
        {"relink to the German version",
         [&] {
             // The rename to CD-20 is not expected here: the German name keeps its CD-18.
             relink(L"<relinkDocument tryTableContentUpdate=\"1\">"
                    L"<VersionChange oldID=\"V-BASE\" newID=\"V-DE\"/></relinkDocument>");
         },
         L"Akku-Bohrschrauber CD-18", L"V-DE"},
    };
    for (const bool threaded : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (threaded ? ", threaded" : ", in one frame"));
            // Takes back the rename of the round before; without it place() would not find its
            // twelve CD-18 names.
            ASSERT_TRUE(sHttp->reset());
            place(threaded);
            wrapLine(kWrapped);
            // Nothing may be listed before the rename, so that the twelve records counted after it
            // come from the rename alone.
            expectQuiet();

            renameDrill("Cordless drill CD-20");
            // One record a line, the marked one included; the unchanged prices and the enclosing
            // element add none.
            EXPECT_EQ(records(document().getFrameUpdateData(false)), static_cast<std::size_t>(kLines))
                << "every line's name";
            // The counts live in one shared instance and would otherwise carry over from placing
            // and from earlier rounds.
            dtpUpdateCounts::instance().reset();
            c.run();

            EXPECT_EQ(count(c.name), kLines) << storyText();
            for (const std::wstring& tag : valueTags()) {
                // For the relink the whole string is "A-NAME V-DE CTX-DE Akku-Bohrschrauber CD-18
                // over Akku-Bohrschrauber CD-18"; in the other cases VC is empty. Comparing it
                // whole ties the recorded PV to the text shown. For a price only the version is
                // checked.
                if (tag.starts_with(L"A-NAME "))
                    EXPECT_EQ(tag, L"A-NAME " + std::wstring(c.version) + L" " +
                                       (std::wstring(c.version) == L"V-DE" ? L"CTX-DE" : L"") + L" " + c.name +
                                       L" over " + c.name);
                else
                    EXPECT_NE(tag.find(L"A-PRICE " + std::wstring(c.version) + L" "), std::string::npos) << tag;
            }
            // This text lies inside the enclosing element but outside both values, so it would be
            // lost if the element itself were filled like a value.
            EXPECT_NE(storyText().find(L"Line " + std::to_wstring(kWrapped) + L": "), std::wstring::npos)
                << "the marked line keeps its own text";
            expectQuiet();
            ASSERT_TRUE(host::SetStoryText(fStory, u""));
            if (threaded) {
                // fFrames.back() is the frame place() added; the next threaded round adds its own
                // at the same spot.
                ASSERT_EQ(host::LayoutCmds::DeleteItems(host::UIDList(fDB, {fFrames.back()})), host::kSuccess);
            }
        }
}

}  // namespace
