/*
 * Checks how the text of a galley template is placed into the text frames of a destination
 * document, one version after another. The fixture builds both documents and place data with an
 * object and a point; the tests add frames and versions and then create a handler on them. The
 * handler looks for a source text frame in the template, then for destination frames that hold the
 * point on the layer in question. Results are read from the return value, the recorded alerts and
 * the stories. The last tests only ask whether the galley holds a key-letter tag.
 */
#include "PlacementTestSupport.h"

#include "host/text/Text.h"
#include "host/text/XML.h"
#include "logic/core/dtpInstallable.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/indesign/text/inTOVAPageItemTextHelpers.h"
#include "logic/placement/dtpGalleyPlaceHandler.h"
#include "logic/server/dtpObjectRetrievalService.h"
#include "logic/server/dtpVersionInterface.h"
#include "logic/tags/dtpPageItemIterator.h"

namespace placementtest {
namespace {

using host::UID;

// A galley template with layers Text and Prices and a destination with the
// document layers of V-BASE and V-DE (test server): "Text EN" is V-BASE's,
// "Text DE" and "Prices DE" are V-DE's.
class Galley : public PlacementTest {
protected:
    // The template's layers have plain names, while the destination's carry a language suffix. A
    // version's text therefore has to be led from Text to Text EN or Text DE by the layers the
    // version owns.
    void SetUp() override {
        PlacementTest::SetUp();
        templateDb = host::DocumentBuilder()
                         .FacingPages(false)
                         .Spreads({1})
                         .PageSize(612, 792)
                         .Layer("Text")
                         .Layer("Prices")
                         .Build();
        destinationDb = host::DocumentBuilder()
                            .FacingPages(false)
                            .Spreads({1})
                            .PageSize(612, 792)
                            .Layer("Text EN")
                            .Layer("Text DE")
                            .Layer("Prices DE")
                            .Build();
        ASSERT_TRUE(templateDb && destinationDb);
        templateDoc = document(templateDb);
        destination = document(destinationDb);
        data.addObjectPlace(dtpTOVAObjectRef(L"P-DRILL-1", L"Product"));
        data.fPlaceInGalley = true;
        // The point lies 150 points right of and below the page's corner. Frames at 100, 100, 400,
        // 300 hold it; a frame that starts at 420 does not.
        const host::PMRect page = pageBox(destinationDb, 0);
        data.setPlacePosition(page.left + 150, page.top + 150);
    }
    // With empty content the story is left as the host creates it, which shown() later gives as a
    // single paragraph return.
    UID text(host::IDataBase* db, const host::PMRect& onPage, const std::string& layer, const std::u16string& content) {
        const UID frame = host::AddTextFrame(db, 0, onPage, 1, 12, layer);
        if (!content.empty())
            host::SetStoryText(host::StoryOf(db, frame), content);
        return frame;
    }
    // The story without the markers around elements.
    std::u16string shown(host::IDataBase* db, UID frame) {
        // The host keeps a U+FEFF character in the story at both ends of an element. These count
        // as positions in the story but are no visible text, so they are removed before comparing.
        std::u16string story = storyText(db, frame);
        std::erase(story, u'\xFEFF');
        return story;
    }
    std::u16string storyText(host::IDataBase* db, UID frame) {
        // A frame without a story gives no text model and reads as an empty string.
        host::InterfacePtr<host::ITextModel> model(host::StoryOf(db, frame));
        return model ? model->GetText(0, model->TotalLength()) : u"";
    }
    // The options are built once and shared by the calls that look for destination frames.
    static const dtpPageItemIteratorOptions& destinationOptions() {
        static const dtpPageItemIteratorOptions options(true, false, false, true, true, false, true, false, false,
                                                        false);
        return options;
    }
    // Finds the template frame from which this version's text would be taken. The caller owns the
    // returned item.
    std::unique_ptr<dtpPageItem> source(dtpGalleyPlaceHandler& handler, const wchar_t* version) {
        auto found = handler.locateSrcItem(dtpVersionInterface::instance().getVersionDetail(version), false);
        EXPECT_NE(found, nullptr);
        return found;
    }
    // Versions have to be in the place data before place() runs, as a place without versions
    // mounts nothing.
    void versions(std::initializer_list<const wchar_t*> ids) {
        for (const wchar_t* id : ids)
            data.addVersionID(id);
    }

    host::IDataBase* templateDb = nullptr;
    host::IDataBase* destinationDb = nullptr;
    std::unique_ptr<dtpDocument> templateDoc;
    std::unique_ptr<dtpDocument> destination;
    dtpPlaceData data;
};

// Records which destination frames receive a galley mount.
TEST_F(Galley, EachVersionGoesToTheFramesUnderThePointOnTheLayersItOwns) {
    text(templateDb, {50, 50, 300, 200}, "Text", u"Galley text");
    // The two frames cover the same area and differ only in their layer, so the layer alone
    // decides which version goes where.
    text(destinationDb, {100, 100, 400, 300}, "Text EN", u"");
    text(destinationDb, {100, 100, 400, 300}, "Text DE", u"");
    versions({L"V-BASE", L"V-DE"});
    dtpGalleyPlaceHandler handler(templateDoc.get(), destination.get(), &data);
    // Both layers must give the same answer, and the next check rules out that this answer is the
    // one for no destination. The source is a temporary that lives until the end of the full
    // expression, so the reference stays valid during the call.
    EXPECT_EQ(handler.placeIntoDestination(destinationOptions(), L"Text EN", *source(handler, L"V-BASE")),
              handler.placeIntoDestination(destinationOptions(), L"Text DE", *source(handler, L"V-DE")));
    EXPECT_NE(handler.placeIntoDestination(destinationOptions(), L"Text EN", *source(handler, L"V-BASE")),
              dtpGalleyPlaceHandler::kNoDestination);
    // Frames that hold the point on other layers, or lie elsewhere, are not used.
    EXPECT_EQ(handler.placeIntoDestination(destinationOptions(), L"Prices DE", *source(handler, L"V-DE")),
              dtpGalleyPlaceHandler::kNoDestination);
    // place() runs the whole path for both versions, while the calls above tested the search for a
    // destination layer by layer.
    handler.place();
    // V-BASE and V-DE each found a frame on a layer of their own.
    EXPECT_EQ(alerts(L"No Destination item found"), 0);
    EXPECT_TRUE(handler.fCheckVersionLayers);
    EXPECT_EQ(alerts(L"0xa7a00kTOVALogicVersionWithoutLayerStringKey"), 0);
    EXPECT_EQ(alerts(L"0xa7a00kTOVAGalleyTemplateErrorStringKey"), 0);
}

// The galley's text, a tag of the product's name in it, is poured into the
// frame under the point on each layer a version owns; each shows its
// version's value from the server. A frame elsewhere gets nothing.
TEST_F(Galley, EachVersionsTextIsPouredIntoItsOwnFrame) {
    // The fixture installs no retrieval service of its own. This test needs one because the tag's
    // value is fetched while the text is placed.
    dtpObjectRetrievalService service;
    dtpScopedInstall<dtpObjectRetrievalInterface> installed(service);
    // The galley starts empty, as its text is inserted in two steps below, the second one with a
    // tag.
    const UID galley = text(templateDb, {50, 50, 300, 200}, "Text", u"");
    inTOVAPageItemTextHelper source(host::UIDRef(templateDb, galley));
    ASSERT_TRUE(source.insertText(L"Name: ", 0, true));
    // The tag names an attribute, an object and the object's type. On placing, the word it
    // encloses is replaced by the product's name.
    dtpXMLElement name(L"TOVAREF");
    name.setAttribute(L"A", L"A-NAME");
    name.setAttribute(L"O", L"P-DRILL");
    name.setAttribute(L"OT", L"Product");
    // "Name: " has six characters, so position 6 puts the tagged word right after it.
    ASSERT_TRUE(source.insertTaggedText(L"name", name, 6));
    // The destination's frames show their layer's version.
    auto shows = [this](UID frame, const wchar_t* version, const wchar_t* context) {
        // Marks the frame with the version and the context it shows, before anything is placed.
        showVersion(destinationDb, frame, version, context);
        return frame;
    };
    const UID english = shows(text(destinationDb, {100, 100, 400, 300}, "Text EN", u""), L"V-BASE", L"CTX-EN");
    const UID german = shows(text(destinationDb, {100, 100, 400, 300}, "Text DE", u""), L"V-DE", L"CTX-DE");
    // This frame is on V-BASE's layer too but lies to the right of the point, so only its position
    // keeps it empty.
    const UID elsewhere = shows(text(destinationDb, {420, 100, 560, 300}, "Text EN", u""), L"V-BASE", L"CTX-EN");
    // The tag refers to P-DRILL while the fixture's data holds P-DRILL-1, so the test uses place
    // data of its own with the same point.
    dtpPlaceData drill;
    drill.addObjectPlace(dtpTOVAObjectRef(L"P-DRILL", L"Product"));
    drill.fPlaceInGalley = true;
    drill.fContextID = dtpContextID(L"CTX-EN");
    drill.fWorkspaceID = dtpWorkspaceID(L"WS-MAIN");
    drill.setPlacePosition(data.fPlaceX, data.fPlaceY);
    drill.addVersionID(L"V-BASE");
    drill.addVersionID(L"V-DE");
    dtpGalleyPlaceHandler handler(templateDoc.get(), destination.get(), &drill);
    EXPECT_TRUE(handler.place());
    EXPECT_EQ(shown(destinationDb, english), u"Name: Cordless drill CD-18\r");
    // The place data names the context CTX-EN, yet this frame gets the German name. The value
    // follows the version that is poured in, not the context of the place data.
    EXPECT_EQ(shown(destinationDb, german), u"Name: Akku-Bohrschrauber CD-18\r");
    EXPECT_EQ(shown(destinationDb, elsewhere), u"\r");
    // The tag is resolved in the destination. The template keeps its placeholder word, so the
    // galley can be placed again.
    EXPECT_EQ(shown(templateDb, galley), u"Name: name\r") << "the galley stays as it was";
    EXPECT_TRUE(fAnswering.fAlerts.empty());
}

// V-SPRING has no layer of its own, so the source frame is taken from any layer, here Prices. Its
// text would go to a destination layer of that same name, but the destination has only Prices DE,
// so nothing is mounted.
TEST_F(Galley, OneUnmappedVersionTakesTheFirstTextFrameOnAnyLayer) {
    text(templateDb, {50, 50, 300, 200}, "Prices", u"Spring text");
    const UID target = text(destinationDb, {100, 100, 400, 300}, "Prices DE", u"");
    versions({L"V-SPRING"});
    dtpGalleyPlaceHandler handler(templateDoc.get(), destination.get(), &data);
    // The source's own layer is where the text goes; there is none in the destination.
    EXPECT_TRUE(handler.place());
    // A missing destination is reported by alerts and not by the return value, which is true here.
    EXPECT_EQ(alerts(L"No Destination item found for galley mount of version V-SPRING"), 1);
    EXPECT_EQ(alerts(L"0xa7a00kTOVANoDataMountedKey"), 1);
    // The frame on Prices DE holds the point, yet the layer name has to match in full, so it stays
    // without the text.
    EXPECT_EQ(storyText(destinationDb, target).find(u"Spring text"), std::u16string::npos);
}

// A second text frame on the layer makes the template ambiguous. That raises an alert, but a
// source is still returned and placing can go on.
TEST_F(Galley, TwoTextFramesOnTheLayerAreAnErrorAndTheFirstIsUsed) {
    text(templateDb, {50, 50, 300, 200}, "Text", u"First");
    text(templateDb, {50, 300, 300, 400}, "Text", u"Second");
    const UID english = text(destinationDb, {100, 100, 400, 300}, "Text EN", u"");
    versions({L"V-BASE"});
    dtpGalleyPlaceHandler handler(templateDoc.get(), destination.get(), &data);
    std::unique_ptr<dtpPageItem> source = handler.locateSrcItem(
        dtpVersionInterface::instance().getVersionDetail(L"V-BASE"), true);
    // The item is used right below, so the test has to stop here if there is none.
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(alerts(L"0xa7a00kTOVAGalleyTemplateErrorStringKey"), 1);
    double left, top, right, bottom;
    ASSERT_TRUE(source->getBounds(left, top, right, bottom, false, false));
    // The two frames start 50 and 300 points below the page's top, so the top edge tells which one
    // was taken.
    EXPECT_DOUBLE_EQ(top, pageBox(templateDb, 0).top + 50) << "the first frame in walk order";
    (void)english;
}

// The frame is on the right layer but holds no text, so it does not count as a source. A missing
// source makes place() answer false, unlike a missing destination.
TEST_F(Galley, AGraphicFrameIsNoSourceAndTheAnswerIsFalse) {
    host::AddFrame(templateDb, 0, {50, 50, 300, 200}, "Text");
    text(destinationDb, {100, 100, 400, 300}, "Text EN", u"");
    versions({L"V-BASE"});
    dtpGalleyPlaceHandler handler(templateDoc.get(), destination.get(), &data);
    EXPECT_FALSE(handler.place());
    EXPECT_EQ(alerts(L"0xa7a00kTOVAGalleyTemplateErrorStringKey"), 1);
    EXPECT_EQ(alerts(L"0xa7a00kTOVANoDataMountedKey"), 1);
}

// Without versions there is nothing to go through, which is not treated as a failure. One alert
// says that no version was mounted and the other that no data was.
TEST_F(Galley, NoVersionsEndsWithTwoAlertsAndTrue) {
    text(templateDb, {50, 50, 300, 200}, "Text", u"Galley text");
    dtpGalleyPlaceHandler handler(templateDoc.get(), destination.get(), &data);
    EXPECT_TRUE(handler.place());
    EXPECT_EQ(alerts(L"0xa7a00kTOVANoVersionMountedKey"), 1);
    EXPECT_EQ(alerts(L"0xa7a00kTOVANoDataMountedKey"), 1);
}

TEST_F(Galley, AKeyLetterTagAnywhereInTheGalleyIsFound) {
    struct Case {
        std::u16string text;
        bool found;
    };
    // The tags are plain characters in the story here. The second row has another tag in front, so
    // the search must not stop at the first tag; the third shows that a tag with a different
    // attribute does not count.
    const Case cases[] = {
        {u"Key <TOVAREF A=\"orvik.pseudoKeyletter\" O=\"P-1\" OT=\"Product\" /> here", true},
        {u"Name <TOVAREF A=\"A-NAME\" O=\"P-1\" OT=\"Product\" />, then <TOVAREF A=\"orvik.pseudoKeyletter\" "
         u"O=\"P-1\" OT=\"Product\" />",
         true},
        {u"Name <TOVAREF A=\"A-NAME\" O=\"P-1\" OT=\"Product\" />", false},
        {u"plain text", false},
    };
    versions({L"V-BASE"});
    for (const Case& c : cases) {
        const UID frame = text(templateDb, {50, 50, 300, 200}, "Text", c.text);
        dtpGalleyPlaceHandler handler(templateDoc.get(), destination.get(), &data);
        EXPECT_EQ(handler.hasKeyLetterTag(), c.found) << std::string(c.text.begin(), c.text.end());
        // The frame is removed so that the next row finds only its own text in the template. A
        // key-letter tag left from an earlier row would make the later rows answer true.
        item(templateDb, frame)->destroy();
    }
}

// The same with the tags as marked ranges of the story (as placements leave
// them): a key-letter tag is found also when it is the galley's last tag.
TEST_F(Galley, AMarkedKeyLetterTagIsFoundAlsoLast) {
    struct Case {
        std::vector<std::pair<std::u16string, std::wstring>> runs;  // text and the attribute it is marked with
        bool found;
    };
    const std::wstring keyLetter = L"orvik.pseudoKeyletter";
    const Case cases[] = {
        {{{u"K", keyLetter}, {u" ", L""}, {u"Name", L"A-NAME"}}, true},
        {{{u"Name", L"A-NAME"}, {u" ", L""}, {u"K", keyLetter}}, true},
        {{{u"Name", L"A-NAME"}, {u" ", L""}, {u"Price", L"A-PRICE"}}, false},
    };
    versions({L"V-BASE"});
    host::InterfacePtr<host::IXMLElementCommands> commands(host::QueryUtils<host::IXMLElementCommands>());
    ASSERT_TRUE(commands);
    for (const Case& c : cases) {
        std::u16string all;
        // The runs are joined first and the text is set in one go; the ranges are marked
        // afterwards.
        for (const auto& run : c.runs)
            all += run.first;
        const UID frame = text(templateDb, {50, 50, 300, 200}, "Text", all);
        // Each marked run puts a marker before and after it.
        std::int32_t at = 0;
        for (const auto& [runText, attribute] : c.runs) {
            // Positions count the markers of earlier runs. In the first row K covers 0 to 1 and
            // the next run starts at 3 after its two markers; the blank takes 3 to 4, and Name
            // covers 4 to 8.
            std::int32_t end = at + static_cast<std::int32_t>(runText.size());
            if (!attribute.empty()) {
                host::XMLReference element;
                // Wraps the range from at to end in an element. Its attributes are set afterwards
                // through the element's own interface.
                ASSERT_EQ(commands->CreateElement(host::WideString(std::wstring(L"TOVAREF")),
                                                  host::StoryOf(templateDb, frame), at, end, host::XMLReference(),
                                                  true, &element),
                          host::kSuccess);
                host::InterfacePtr<host::IIDXMLElement> tag(element.Instantiate());
                tag->SetAttribute(host::WideString(std::wstring(L"A")), host::WideString(attribute));
                tag->SetAttribute(host::WideString(std::wstring(L"O")), host::WideString(std::wstring(L"P-1")));
                tag->SetAttribute(host::WideString(std::wstring(L"OT")), host::WideString(std::wstring(L"Product")));
                end += 2;
            }
            at = end;
        }
        // Checks that marking has not changed the visible text. The substring leaves out the
        // paragraph return at the end of the story.
        ASSERT_EQ(shown(templateDb, frame).substr(0, all.size()), all);
        dtpGalleyPlaceHandler handler(templateDoc.get(), destination.get(), &data);
        EXPECT_EQ(handler.hasKeyLetterTag(), c.found) << std::string(all.begin(), all.end());
        // As above, the next row must not find the tags of this one.
        item(templateDb, frame)->destroy();
    }
}

}  // namespace
}  // namespace placementtest
