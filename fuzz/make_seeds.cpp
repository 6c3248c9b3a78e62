// Writes the seeds of the fuzz targets whose inputs the project's own writers
// make: documents (their bodies, behind the header the document target puts
// back), the plug-in's stored records, and exported tagged text.
//   quillon_fuzz_seeds FOLDER   (writes FOLDER/<target>/<seed>)
#include "host/Builder.h"
#include "host/Database.h"
#include "host/Documents.h"
#include "host/LayoutCmds.h"
#include "host/Session.h"
#include "host/Stream.h"
#include "host/table/Table.h"
#include "host/text/TaggedText.h"
#include "host/text/Text.h"
#include "host/text/TextCmds.h"
#include "host/text/XML.h"
#include "logic/indesign/data/inTOVALogicPersistData.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace host;

namespace {

// Builds small documents in a host session, takes their bytes, record streams or exported text,
// and writes each as a seed file in a folder named after its fuzz target. documents, records and
// taggedText each build their own documents, and what they make goes through put, which relies on
// gFolder. So main sets gFolder, registers the plug-in and starts the session before calling them,
// and stops the session last.
std::filesystem::path gFolder;

// Opening the stream truncates an existing file, so a second seed with the same target and name
// replaces the first. Binary mode keeps the bytes as they are on every platform.
void put(const std::string& target, const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    std::filesystem::create_directories(gFolder / target);
    std::ofstream(gFolder / target / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A document's body: its file without the header, length and CRC.
void putDocument(const std::string& name, IDataBase* db)
{
    std::vector<std::uint8_t> file = DocUtils::DocumentBytes(db);
    // Cuts the first 24 bytes. This must match what the document target puts back in front of a
    // body; otherwise the seed would be misread from its first field.
    file.erase(file.begin(), file.begin() + 8 + 4 + 8 + 4);
    put("document_reader", name, file);
}

void documents()
{
    putDocument("plain", DocumentBuilder().FacingPages(false).Spreads({1}).Build());
    putDocument("facing", DocumentBuilder().FacingPages(true).Spreads({1, 2}).Layer("Text").Section(2, "S-").Build());

    IDataBase* db = DocumentBuilder().FacingPages(true).Spreads({1, 2}).Build();
    const UID frame = AddTextFrame(db, 0, {36, 36, 236, 136}, 2, 10);
    const UIDRef story = StoryOf(db, frame);
    // The positions below count into this text: "Head" is 0 to 3, its return is 4, the next
    // paragraph starts at 5 and "body" at 10. Changing the text means changing them too.
    SetStoryText(story, u"Head\rSome body text\r\rmore\nand a tab\there");
    TextCmds::SetOverrides(story, 0, 4, StyleKind::kCharacter, {{kTextAttrPointSize, AttrValue::Number(18)}});
    TextCmds::SetOverrides(story, 5, 4, StyleKind::kParagraph, {{kTextAttrLeftIndent, AttrValue::Number(12)}});
    AddInlineFrame(story, 10, 20, 10);
    InterfacePtr<IXMLElementCommands> elements(QueryUtils<IXMLElementCommands>());
    if (elements) elements->CreateElement(WideString(u"Head"), story, 0, 4, kInvalidXMLReference, false);
    const UID linked = AddTextFrame(db, 1, {36, 36, 236, 136});
    // The two frames lie on different spreads, so the story's thread crosses from one to the
    // other.
    TextCmds::LinkFrames(UIDRef(db, frame), UIDRef(db, linked));
    putDocument("text", db);

    db = DocumentBuilder().FacingPages(false).Spreads({1}).Build();
    const UIDRef cells = StoryOf(db, AddTextFrame(db, 0, {36, 36, 336, 336}));
    SetStoryText(cells, u"before\r");
    NewTableSpec spec;
    spec.rows = 3;
    spec.cols = 2;
    spec.headerRows = 1;
    // Position 7 comes just after the six letters of "before" and their return, so the table
    // follows that paragraph.
    TableCmds::InsertTable(cells, 7, spec);
    putDocument("table", db);

    db = DocumentBuilder().FacingPages(false).Spreads({1}).Build();
    const UID a = AddFrame(db, 0, {10, 10, 60, 60}), b = AddFrame(db, 0, {70, 10, 120, 60});
    UID group;
    LayoutCmds::Group(UIDList(db, {a, b}), &group);
    UID button;
    LayoutCmds::NewButton(UIDRef(db, AddFrame(db, 0, {10, 100, 60, 150})), &button);
    LayoutCmds::NewMultiState(UIDList(db, {AddFrame(db, 0, {70, 100, 120, 150})}), PMString("One"));
    UIDRef linkStory;
    // The link finds its destination by the name d and key 7 that the definition before it sets.
    // Its length of 2 covers "Go" in "Go on". The colon in the URL is escaped because a bare one
    // separates a tag's name from its value.
    TaggedText::Import(db,
                       u"<HyperlinkDestDefn:=<HyperlinkDestName:d><HyperlinkDestKey:7><HyperlinkDestUrl:http\\://x.org>>\r\n"
                       u"<Hyperlink:=<HyperlinkName:L><HyperlinkDest:d><HyperlinkDestKey:7><HyperlinkLength:2>>Go on",
                       &linkStory);
    putDocument("items", db);
}

// Each record's stream behind the byte that picks it (fuzz/stored_records.cpp).
template <class I>
void putRecord(std::uint8_t pick, const std::string& name, const UIDRef& object, ImplementationID impl,
               const std::function<void(I&)>& fill)
{
    // An object without this record gives no seed, and the run goes on.
    InterfacePtr<I> record(object, I::kDefaultIID);
    if (!record) return;
    fill(*record);
    MemoryStream out;
    // The pick byte must come before the record, since the target takes its first byte modulo 4 as
    // the choice and reads the rest as the stream.
    out.XferByte(pick);
    record->ReadWrite(out, impl);
    put("stored_records", name, out.Bytes());
}

// The picks 0 to 3 and the object each record sits on repeat the switch in stored_records.cpp. A
// change on one side needs the same on the other, or a seed is read as another record.
void records()
{
    IDataBase* db = DocumentBuilder().Build();
    const UIDRef frame(db, AddFrame(db, 0, {10, 10, 110, 60}));
    // The record type is spelled out because it cannot be deduced from a lambda passed as a
    // std::function.
    putRecord<IinTOVALogicAppPersistData>(0, "app", Session::Get()->GetActiveWorkspace(),
                                          inTOVALogicAppPersistData::kImplementationID, [](auto& d) {
                                              dtpTOVAAppDataHolder holder;
                                              holder.fCacheSize = 3;
                                              d.setHolder(holder);
                                          });
    putRecord<IinTOVALogicDocPersistData>(1, "doc", UIDRef(db, db->GetRootUID()),
                                          inTOVALogicDocPersistData::kImplementationID, [](auto&) {});
    putRecord<IinTOVAPageItemData>(2, "item", frame, inTOVAPageItemDataPersist::kImplementationID,
                                   [](auto& d) { d.setFlag(true); });
    putRecord<IinTOVALogicPlaceDataHolder>(3, "placed", frame, inTOVALogicPlaceDataHolderPersist::kImplementationID,
                                           [](auto&) {});
}

void taggedText()
{
    IDataBase* db = DocumentBuilder().Build();
    UIDRef story;
    TaggedText::Import(db,
                       u"<ASCII-MAC>\r\n<dps:Head=<cs:18><psb:6>>\r\n<dcs:Bold=<ct:Bold>>\r\n"
                       u"<HyperlinkDestDefn:=<HyperlinkDestName:d><HyperlinkDestKey:5><HyperlinkDestUrl:x><Hidden:1>>\r\n"
                       u"<pstyle:Head>Caf<0x00e9> <cstyle:Bold>a\\<b\\\\c\\><cstyle:>\r\n\r\n"
                       u"<pstyle:Group\\:Body><pli:12.5><ptr:36,72.25><pta:center><cs:9>line<cs:>\nnext "
                       u"<Hyperlink:=<HyperlinkName:Go><HyperlinkDest:d><HyperlinkDestKey:5><HyperlinkLength:2>>Go "
                       u"<cl:auto><cc:Black><0xD83D><0xDE00>",
                       &story);
    InterfacePtr<ITextModel> model(story, kTextModelIID);
    // 0 exports long tag names and 1 short ones. The last argument stays 1 for ASCII, one byte a
    // character, which suits a target that reads its input a unit a byte. The end, TotalLength() -
    // 1, leaves out the story's final return.
    for (int names : {0, 1}) {
        const std::string text = TaggedText::Export(story, 0, model->TotalLength() - 1, names, 1);
        put("tagged_text", names ? "short" : "long", {text.begin(), text.end()});
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: quillon_fuzz_seeds FOLDER\n");
        return 2;
    }
    gFolder = argv[1];
    // Registration comes before the session starts, the same order as in stored_records.cpp.
    inTOVALogicRegistry::ensureRegistered();
    Session::Start();
    documents();
    records();
    taggedText();
    Session::Stop();
    return 0;
}
