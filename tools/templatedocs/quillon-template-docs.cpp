// Writes real stand-in documents for the template files of a test catalogue
// copy: the publication template, the product and chapter templates, and the
// galley template. Each document is made through the host's own commands and
// saved in the host's file format under the catalogue's file name.
//
//   quillon-template-docs [--sample] ASSETS-FOLDER [NAME...]   (default: every document)
//
// --sample writes the sample job's product module (a table frame that grows
// with its table); without it the tests' module of fixed geometry.
// The geometry is fixed so that tests can work layouts out by hand; see
// testserver/README.md ("Template documents").
#include "host/Builder.h"
#include "host/Documents.h"
#include "host/Files.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/text/Text.h"
#include "host/text/TextCmds.h"
#include "host/text/XML.h"
#include "host/table/Table.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/indesign/data/IinTOVALogicDocPersistData.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "tools/templatedocs/TemplateDocs.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace templatedocs {

using namespace host;

namespace {

WideString Wide(const std::string& text) { return WideString(std::wstring(text.begin(), text.end())); }

UID TagNamed(IDataBase* db, const std::string& name) {
    InterfacePtr<IXMLUtils> utils(QueryUtils<IXMLUtils>());
    InterfacePtr<IXMLTagList> tags(utils ? utils->QueryTagList(db) : nullptr);
    if (!tags)
        return kInvalidUID;
    UID tag = tags->GetTag(Wide(name));
    if (tag.IsValid())
        return tag;
    InterfacePtr<IXMLElementCommands> commands(QueryUtils<IXMLElementCommands>());
    if (!commands || commands->CreateTag(utils->GetTagList(db), Wide(name), kInvalidUID, &tag) != kSuccess)
        return kInvalidUID;
    return tag;
}

}  // namespace

bool SetAttributes(const XMLReference& element, const Attributes& attributes) {
    InterfacePtr<IXMLAttributeCommands> commands(QueryUtils<IXMLAttributeCommands>());
    if (!commands)
        return false;
    for (const auto& [name, value] : attributes)
        if (commands->CreateAttribute(element, Wide(name), Wide(value)) != kSuccess)
            return false;
    return true;
}

UID TaggedTextFrame(IDataBase* db, int pageIndex, const PMRect& onPage, const std::string& layer,
                    const std::u16string& before, const std::string& tag, const Attributes& attributes,
                    const std::u16string& tagged) {
    const UID frame = AddTextFrame(db, pageIndex, onPage, 1, 12, layer);
    if (!frame.IsValid())
        return kInvalidUID;
    const UIDRef story = StoryOf(db, frame);
    if (!SetStoryText(story, before + tagged))
        return kInvalidUID;
    InterfacePtr<IXMLElementCommands> commands(QueryUtils<IXMLElementCommands>());
    XMLReference element;
    const auto start = static_cast<std::int32_t>(before.size());
    if (!commands ||
        commands->CreateElement(Wide(tag), story, start, start + static_cast<std::int32_t>(tagged.size()),
                                kInvalidXMLReference, true, &element) != kSuccess ||
        !SetAttributes(element, attributes))
        return kInvalidUID;
    return frame;
}

UID TaggedFrame(IDataBase* db, int pageIndex, const PMRect& onPage, const std::string& layer, const std::string& tag,
                const Attributes& attributes) {
    const UID frame = AddFrame(db, pageIndex, onPage, layer);
    const UID tagUID = TagNamed(db, tag);
    InterfacePtr<IXMLElementCommands> commands(QueryUtils<IXMLElementCommands>());
    InterfacePtr<IXMLUtils> utils(QueryUtils<IXMLUtils>());
    InterfacePtr<IIDXMLElement> root(utils ? utils->QueryRootElement(db) : nullptr);
    if (!frame.IsValid() || !tagUID.IsValid() || !commands || !root)
        return kInvalidUID;
    XMLReference element;
    if (commands->CreateElement(tagUID, UIDRef(db, frame), root->GetXMLReference(), -1, &element) != kSuccess ||
        !SetAttributes(element, attributes))
        return kInvalidUID;
    return frame;
}

UID AssetFrame(UID frame, IDataBase* db, const std::wstring& referenceType, const std::wstring& objectType) {
    if (!frame.IsValid())
        return kInvalidUID;
    // The plug-in knows an asset frame by its page data, as a frame marked in
    // a template: the reference type of the assets it shows and the object
    // type; the object is the one each placement mounts.
    dtpTOVAPageItemDataHolder data;
    data.fAttribID = dtpAttribID(referenceType);
    data.fObject = dtpTOVAObjectRef(L"", objectType);
    inTOVAPageItemHelper item(UIDRef(db, frame));
    item.setTOVAPageItemData(data);
    return item.getTOVAPageItemData() == data ? frame : kInvalidUID;
}

namespace {

// Marks a frame as growing with its content (the page data's "FH"), as a
// template frame for variable content is.
UID FitFrame(UID frame, IDataBase* db) {
    if (!frame.IsValid())
        return kInvalidUID;
    inTOVAPageItemHelper item(UIDRef(db, frame));
    dtpTOVAPageItemDataHolder data = item.getTOVAPageItemData();
    data.fFitHeight = true;
    item.setTOVAPageItemData(data);
    return item.getTOVAPageItemData() == data ? frame : kInvalidUID;
}

// Marks a frame to stay with the frames below it when a module is split,
// as the name and price of a product stay with its table.
UID KeepWithNext(UID frame, IDataBase* db) {
    if (!frame.IsValid())
        return kInvalidUID;
    inTOVAPageItemHelper item(UIDRef(db, frame));
    dtpTOVAPageItemDataHolder data = item.getTOVAPageItemData();
    data.fKeepWithNext = true;
    item.setTOVAPageItemData(data);
    return item.getTOVAPageItemData() == data ? frame : kInvalidUID;
}

PMString Name(const char* name) { return PMString(name, PMString::kDontTranslateDuringCall); }

bool ParagraphStyle(IDataBase* db, const char* name, PMReal size, std::int32_t alignment = kAlignLeft,
                    const char* fontStyle = nullptr) {
    AttrMap attributes{{kTextAttrPointSize, AttrValue::Number(size)},
                       {kTextAttrAlignment, AttrValue::Number(alignment)}};
    if (fontStyle)
        attributes[kTextAttrFontStyle] = AttrValue::Text(std::u16string(fontStyle, fontStyle + std::strlen(fontStyle)));
    return TextCmds::CreateStyle(db, StyleKind::kParagraph, Name(name), attributes) == kSuccess;
}

// A text frame on a master page with one paragraph in a style.
bool MasterText(IDataBase* db, int pageInSpread, const PMRect& onPage, const std::u16string& text, const char* style) {
    const UID frame = AddMasterTextFrame(db, 0, pageInSpread, onPage, "Text");
    const UIDRef story = StoryOf(db, frame);
    const UID styleUID = TextUtils::FindStyle(db, StyleKind::kParagraph, Name(style));
    return frame.IsValid() && styleUID.IsValid() && SetStoryText(story, text) &&
           TextCmds::ApplyStyle(story, 0, static_cast<std::int32_t>(text.size()), StyleKind::kParagraph, styleUID) ==
               kSuccess;
}

// Rules of the tables that the catalogue's tables name, in the document data
// where the table cells look them up.
bool LineStyles(IDataBase* db) {
    InterfacePtr<IinTOVALogicDocPersistData> data(LayoutUtils::GetDocument(db));
    if (!data)
        return false;
    dtpTOVADocDataHolder holder = data->getHolder();
    for (const auto& [name, weight] : {std::pair{L"1pt solid", 1.0}, std::pair{L"0.5pt solid", 0.5}}) {
        holder.fLineStyles.addLineStyle(name);
        holder.fLineStyles.setNumber(name, 0, weight);
        holder.fLineStyles.set(name, 1, L"Black");
        holder.fLineStyles.setNumber(name, 5, 100);  // the colour's tint
        holder.fLineStyles.setLineType(name, false, kSolidStrokeType.value);
    }
    data->setHolder(holder);
    return data->getHolder().fLineStyles == holder.fLineStyles;
}

// Facing pages of 612 x 792, margins 36, three columns with a gutter of 12
// (columns 172 wide, 720 high); two spreads of a left and a right page, so
// that either side can be taken from either spread. The master carries the
// running head above the top margin and the page number below the bottom
// margin, on the outer side; the document has the styles, the swatch and
// the table rules that the catalogue's texts and tables name.
IDataBase* PublicationTemplate() {
    IDataBase* db = DocumentBuilder()
                        .FacingPages(true)
                        .Spreads({2, 2})
                        .PageSize(612, 792)
                        .Margins({36, 36, 36, 36})
                        .Columns(3, 12)
                        .Layer("Text")
                        .Layer("Images")
                        .Build();
    if (!db)
        return nullptr;
    const bool ok =
        ParagraphStyle(db, "Price", 12) && ParagraphStyle(db, "Body", 10) &&
        ParagraphStyle(db, "TableHead", 8, kAlignLeft, "Bold") && ParagraphStyle(db, "TableBody", 8) &&
        ParagraphStyle(db, "Running head", 9) && ParagraphStyle(db, "Running head right", 9, kAlignRight) &&
        ParagraphStyle(db, "Folio", 9) && ParagraphStyle(db, "Folio right", 9, kAlignRight) &&
        TextCmds::CreateSwatch(db, Name("Grey"), {0, 0, 0, 15}) == kSuccess && LineStyles(db) &&
        MasterText(db, 0, {36, 14, 576, 28}, u"Tools and garden \u2014 catalogue 2027", "Running head") &&
        MasterText(db, 0, {36, 762, 576, 776}, u"\u0019", "Folio") &&
        MasterText(db, 1, {36, 14, 576, 28}, u"Tools and garden \u2014 catalogue 2027", "Running head right") &&
        MasterText(db, 1, {36, 762, 576, 776}, u"\u0019", "Folio right");
    return ok ? db : nullptr;
}

// The tests' product module of 168 x 60 points at the page's margin corner
// (36, 36): name and price as references to the object's attributes, a text
// frame with a TOVATABLE tag (TT-SPECS) of fixed height, and an image frame.
// Its geometry is fixed, so that pagination tests work layouts out by hand.
IDataBase* FixedProductTemplate() {
    IDataBase* db = DocumentBuilder().Spreads({1}).PageSize(612, 792).Margins({36, 36, 36, 36}).Layer("Text").Layer(
        "Images").Build();
    if (!db)
        return nullptr;
    const bool ok =
        TaggedTextFrame(db, 0, {36, 36, 156, 52}, "Text", u"", "TOVAREF",
                        {{"A", "A-NAME"}, {"OT", "Product"}}, u"Name").IsValid() &&
        TaggedTextFrame(db, 0, {36, 52, 156, 68}, "Text", u"", "TOVAREF",
                        {{"A", "A-PRICE"}, {"OT", "Product"}}, u"0.00").IsValid() &&
        TaggedTextFrame(db, 0, {36, 68, 156, 96}, "Text", u"", "TOVATABLE",
                        {{"TT", "TT-SPECS"}, {"OT", "Product"}}, u"Specs").IsValid() &&
        AssetFrame(TaggedFrame(db, 0, {160, 36, 204, 80}, "Images", "TOVAREF", {{"A", "A-IMAGE"}, {"OT", "Product"}}),
                   db, L"RT-MAINIMAGE", L"Product").IsValid();
    return ok ? db : nullptr;
}

// The sample catalogue's product module, as a template for variable tables
// is laid out: of 168 x 60 points at the page's margin corner (36, 36), name
// and price as references to the object's attributes (the price through the
// catalogue's currency transformation), an image frame, and below them, as
// wide as the module, the frame of its table of technical data (TT-SPECS),
// which grows with the table; name and price keep with it when a module is
// split. The table tag marks no text: a product without a table leaves the
// frame empty.
IDataBase* SampleProductTemplate() {
    IDataBase* db = DocumentBuilder().Spreads({1}).PageSize(612, 792).Margins({36, 36, 36, 36}).Layer("Text").Layer(
        "Images").Build();
    if (!db)
        return nullptr;
    const bool ok =
        KeepWithNext(TaggedTextFrame(db, 0, {36, 36, 156, 52}, "Text", u"", "TOVAREF",
                                     {{"A", "A-NAME"}, {"OT", "Product"}}, u"Name"),
                     db)
            .IsValid() &&
        KeepWithNext(TaggedTextFrame(db, 0, {36, 52, 156, 68}, "Text", u"", "TOVAREF",
                                     {{"A", "A-PRICE"}, {"TN", "TR-CURRENCY"}, {"OT", "Product"}}, u"0.00"),
                     db)
            .IsValid() &&
        FitFrame(TaggedTextFrame(db, 0, {36, 84, 204, 96}, "Text", u"", "TOVATABLE",
                                 {{"TT", "TT-SPECS"}, {"OT", "Product"}}, u""),
                 db)
            .IsValid() &&
        AssetFrame(TaggedFrame(db, 0, {160, 36, 204, 80}, "Images", "TOVAREF", {{"A", "A-IMAGE"}, {"OT", "Product"}}),
                   db, L"RT-MAINIMAGE", L"Product").IsValid();
    return ok ? db : nullptr;
}

// A chapter opener of 540 x 100 points: title, introduction and logo.
IDataBase* ChapterTemplate() {
    IDataBase* db = DocumentBuilder().Spreads({1}).PageSize(612, 792).Margins({36, 36, 36, 36}).Layer("Text").Layer(
        "Images").Build();
    if (!db)
        return nullptr;
    const bool ok = TaggedTextFrame(db, 0, {36, 36, 500, 60}, "Text", u"", "TOVAREF",
                                    {{"A", "A-NAME"}, {"OT", "Classification"}}, u"Title").IsValid() &&
                    TaggedTextFrame(db, 0, {36, 64, 500, 136}, "Text", u"", "TOVAREF",
                                    {{"A", "A-DESC"}, {"OT", "Classification"}}, u"Introduction").IsValid() &&
                    TaggedFrame(db, 0, {520, 36, 576, 92}, "Images", "TOVAREF",
                                {{"A", "A-IMAGE"}, {"OT", "Classification"}}).IsValid();
    return ok ? db : nullptr;
}

bool gSample = false;

IDataBase* ProductTemplate() { return gSample ? SampleProductTemplate() : FixedProductTemplate(); }

const Document kDocuments[] = {
    {"publication-template.qtpl", PublicationTemplate},
    {"product-template.qtpl", ProductTemplate},
    {"chapter-template.qtpl", ChapterTemplate},
};

}  // namespace

void SetSampleLayout(bool sample) { gSample = sample; }

std::vector<Document> Documents() {
    std::vector<Document> all(std::begin(kDocuments), std::end(kDocuments));
    for (const Document& more : MoreDocuments())
        all.push_back(more);
    return all;
}

bool Write(const Document& document, const std::string& folder) {
    IDataBase* db = document.build();
    if (!db)
        return false;
    const std::string path = folder + "/" + document.fileName;
    const ErrorCode saved = DocUtils::SaveDocumentAs(LayoutUtils::GetDocument(db), IDFile(path));
    DocUtils::CloseDocument(LayoutUtils::GetDocument(db));
    return saved == kSuccess;
}

}  // namespace templatedocs

int main(int argc, char** argv) {
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "--sample") == 0) {
        templatedocs::SetSampleLayout(true);
        ++first;
    }
    if (argc <= first || std::strcmp(argv[first], "--help") == 0) {
        std::fprintf(stderr, "usage: quillon-template-docs [--sample] ASSETS-FOLDER [FILE-NAME...]\n"
                             "--sample: the sample job's product module instead of the tests' fixed one\n");
        return 2;
    }
    const std::string folder = argv[first];
    const std::vector<std::string> wanted(argv + first + 1, argv + argc);
    host::Session::Start();
    // The plug-in's page data go into the documents as it stores them.
    inTOVALogicRegistry::ensureRegistered();
    int failures = 0, written = 0;
    for (const templatedocs::Document& document : templatedocs::Documents()) {
        bool asked = wanted.empty();
        for (const std::string& name : wanted)
            asked = asked || name == document.fileName;
        if (!asked)
            continue;
        if (templatedocs::Write(document, folder)) {
            ++written;
        } else {
            std::fprintf(stderr, "quillon-template-docs: could not write %s/%s\n", folder.c_str(), document.fileName);
            ++failures;
        }
    }
    host::Session::Stop();
    if (written == 0 && failures == 0) {
        std::fprintf(stderr, "quillon-template-docs: no document of that name\n");
        return 2;
    }
    return failures == 0 ? 0 : 1;
}
