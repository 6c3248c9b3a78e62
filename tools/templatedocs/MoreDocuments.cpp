// Template documents that other areas need beside the built-in ones.
//
// The plan documents' frames carry the logic plug-in's page item data (frame
// type "FT" and order "FO"); the tool registers the plug-in's classes and
// writes that data through the plug-in's own interface, so the saved bytes are
// exactly those the plug-in reads back.
#include "host/Builder.h"
#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "host/Session.h"
#include "host/text/Text.h"
#include "host/text/XML.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/data/IinTOVAPageItemData.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "tools/templatedocs/TemplateDocs.h"

#include <cstdint>

namespace templatedocs {

using namespace host;

namespace {

// Frame types of the plan documents.
constexpr std::int32_t kFurniture = 1, kGalleyText = 2, kKeyLetter = 3, kText = 6;

bool SetFrameData(IDataBase* db, UID frame, std::int32_t type, std::int32_t order) {
    if (!frame.IsValid())
        return false;
    inTOVALogicRegistry::ensureRegistered();
    InterfacePtr<IinTOVAPageItemData> data(UIDRef(db, frame));
    if (!data)
        return false;
    dtpTOVAPageItemDataHolder holder = data->getHolder();
    holder.fFrameType = type;
    holder.fFrameOrder = order;
    data->setHolder(holder);
    return true;
}

UID PlainText(IDataBase* db, const PMRect& onPage, const std::u16string& text) {
    const UID frame = AddTextFrame(db, 0, onPage, 1, 12, "Text");
    if (!frame.IsValid() || (!text.empty() && !SetStoryText(StoryOf(db, frame), text)))
        return kInvalidUID;
    return frame;
}

// One run of a text: its characters and, when tagged, the TOVAREF attributes.
struct Run {
    std::u16string text;
    Attributes attributes;  // empty: untagged
};

// A text frame whose runs are tagged one by one.
UID TaggedRuns(IDataBase* db, const PMRect& onPage, const std::vector<Run>& runs) {
    std::u16string all;
    for (const Run& run : runs)
        all += run.text;
    const UID frame = PlainText(db, onPage, all);
    InterfacePtr<IXMLElementCommands> commands(QueryUtils<IXMLElementCommands>());
    if (!frame.IsValid() || !commands)
        return kInvalidUID;
    // Tagging a run puts a marker before and after it, so the runs after it
    // move on by two.
    std::int32_t at = 0;
    for (const Run& run : runs) {
        auto end = at + static_cast<std::int32_t>(run.text.size());
        XMLReference element;
        if (!run.attributes.empty()) {
            if (commands->CreateElement(WideString(std::wstring(L"TOVAREF")), StoryOf(db, frame), at, end,
                                        kInvalidXMLReference, true, &element) != kSuccess ||
                !SetAttributes(element, run.attributes))
                return kInvalidUID;
            end += 2;
        }
        at = end;
    }
    return frame;
}

// A key-letter frame showing the letter, grouped with an image frame beside it.
bool KeyLetterGroup(IDataBase* db, double top, const std::u16string& letter, std::int32_t order) {
    const UID key = PlainText(db, {320, top, 356, top + 24}, letter);
    const UID image = AddFrame(db, 0, {360, top, 400, top + 24}, "Text");
    return SetFrameData(db, key, kKeyLetter, order) && image.IsValid() &&
           LayoutCmds::Group(UIDList(db, {key, image})) == kSuccess;
}

// The page template of a planned page with a galley cell (612 x 792, one
// page, layers "Text" and "Images"): a footer (Furniture, FO 1) at
// (36, 740, 576, 756); the galley text frame (GalleyText, FO 1) at
// (36, 36, 300, 400); two key-letter groups, the first in the document with
// the letter "B" and FO 2 at top 36, then "A" with FO 1 at top 80 (each a
// key-letter frame at x 320-356 grouped with an image frame at 360-400); a
// text frame (Text) at (36, 420, 300, 480).
IDataBase* GalleyTemplate() {
    IDataBase* db = DocumentBuilder().FacingPages(false).Spreads({1}).PageSize(612, 792).Layer("Text").Layer(
        "Images").Build();
    if (!db)
        return nullptr;
    const bool ok = SetFrameData(db, PlainText(db, {36, 740, 576, 756}, u"Catalogue 2027"), kFurniture, 1) &&
                    SetFrameData(db, PlainText(db, {36, 36, 300, 400}, u""), kGalleyText, 1) &&
                    KeyLetterGroup(db, 36, u"B", 2) && KeyLetterGroup(db, 80, u"A", 1) &&
                    SetFrameData(db, PlainText(db, {36, 420, 300, 480}, u""), kText, 0);
    return ok ? db : nullptr;
}

// The galley text of a template mount: one text frame on "Text" at
// (36, 36, 300, 120) holding a key-letter tag ("orvik.pseudoKeyletter")
// and the product's name (A-NAME).
IDataBase* GalleySource() {
    IDataBase* db = DocumentBuilder().FacingPages(false).Spreads({1}).PageSize(612, 792).Layer("Text").Build();
    if (!db)
        return nullptr;
    const bool ok = TaggedRuns(db, {36, 36, 300, 120},
                               {{u"K", {{"A", "orvik.pseudoKeyletter"}, {"OT", "Product"}}},
                                {u" ", {}},
                                {u"Name", {{"A", "A-NAME"}, {"OT", "Product"}}}})
                        .IsValid();
    return ok ? db : nullptr;
}

// A galley to pick up from: one galley text frame (GalleyText) on "Text" at
// (36, 36, 300, 300) holding the drill's name, the saw's name, then the
// drill's price: the drill's text in two runs.
IDataBase* GalleyDocument() {
    IDataBase* db = DocumentBuilder().FacingPages(false).Spreads({1}).PageSize(612, 792).Layer("Text").Build();
    if (!db)
        return nullptr;
    const Attributes drillName{{"A", "A-NAME"}, {"O", "P-DRILL"}, {"OT", "Product"}};
    const Attributes sawName{{"A", "A-NAME"}, {"O", "P-SAW"}, {"OT", "Product"}};
    const Attributes drillPrice{{"A", "A-PRICE"}, {"O", "P-DRILL"}, {"OT", "Product"}};
    const UID galley = TaggedRuns(db, {36, 36, 300, 300},
                                  {{u"Drill", drillName}, {u" / ", {}}, {u"Saw", sawName}, {u" / ", {}},
                                   {u"0.00", drillPrice}});
    return SetFrameData(db, galley, kGalleyText, 1) ? db : nullptr;
}

// The publication template of planned pages: facing pages of 612 x 792,
// margins 36, layers "Text" and "Images", two spreads of a left and a right
// page; every page holds a footer text frame on "Text" at (36, 740, 576, 756)
// without page item data, reading "Left page" or "Right page" by its side.
IDataBase* PlanPublication() {
    IDataBase* db = DocumentBuilder()
                        .FacingPages(true)
                        .Spreads({2, 2})
                        .PageSize(612, 792)
                        .Margins({36, 36, 36, 36})
                        .Layer("Text")
                        .Layer("Images")
                        .Build();
    if (!db)
        return nullptr;
    for (int index = 0; index < 4; ++index) {
        const std::u16string side = LayoutUtils::GetPageKind(PageRef(db, index)) == kLeftPage ? u"Left page" : u"Right page";
        const UID footer = AddTextFrame(db, index, {36, 740, 576, 756}, 1, 12, "Text");
        if (!footer.IsValid() || !SetStoryText(StoryOf(db, footer), side))
            return nullptr;
    }
    return db;
}

}  // namespace

std::vector<Document> MoreDocuments() {
    return {
        {"plan-publication.qtpl", PlanPublication},
        {"galley-template.qtpl", GalleyTemplate},
        {"galley-source.qtpl", GalleySource},
        {"galley-document.qtpl", GalleyDocument},
    };
}

}  // namespace templatedocs
