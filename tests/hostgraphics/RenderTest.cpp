// Rendering: snapshots exported as JPEG (sizes, content, the pixel cap),
// PDF export checked with poppler's and qpdf's tools, adornments, frame
// types and the default font.
#include "GraphicsFixture.h"

#include "host/graphics/GraphicsPort.h"
#include "host/graphics/PDFExport.h"
#include "host/graphics/Render.h"
#include "host/graphics/Snapshot.h"
#include "host/table/Table.h"
#include "host/text/TaggedText.h"
#include "host/text/TextCmds.h"
#include "host/text/XferBytes.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>

namespace hosttest {
namespace {

// A byte sink over a vector that grows to exactly what each write needs.
class VectorSink : public IXferBytes {
public:
    // The sink keeps a reference and owns nothing, so the vector must outlive the sink and
    // whatever stream is built over it.
    explicit VectorSink(std::vector<std::uint8_t>& bytes) : fBytes(bytes) {}
    // The sink takes writes only. A read delivers no bytes and a seek stays at 0, so the bytes end
    // up in the vector in the order they were written.
    std::uint32_t Read(void*, std::uint32_t) override { return 0; }
    std::uint32_t Write(void* buffer, std::uint32_t count) override {
        if (count == 0) return 0;
        // Left to itself, insert may grow the vector well past the need. Reserving size plus count
        // first asks for just enough room, at the price of moving the earlier bytes whenever a
        // write outgrows the capacity.
        if (fBytes.capacity() < fBytes.size() + count) fBytes.reserve(fBytes.size() + count);
        const auto* b = static_cast<const std::uint8_t*>(buffer);
        fBytes.insert(fBytes.end(), b, b + count);
        return count;
    }
    std::uint32_t Seek(std::int32_t, SeekFrom) override { return 0; }
    void Flush() override {}
    StreamState GetStreamState() override { return kStreamStateGood; }
    void SetEndOfStream() override {}

private:
    std::vector<std::uint8_t>& fBytes;
};

class RenderTest : public GraphicsTest {
protected:
    // The JPEG of a snapshot, through a stream over a vector sink.
    std::vector<std::uint8_t> Export(SnapshotUtilsEx& snapshot, ErrorCode* drawCode = nullptr, ErrorCode* exportCode = nullptr) {
        // Declared in this order, the stream is destroyed before the sink it writes to, and the
        // sink before the vector it refers to.
        std::vector<std::uint8_t> bytes;
        VectorSink sink(bytes);
        // Drawing must come first, because the export writes what was drawn. A failed draw does
        // not stop the helper: the export still runs, so a test can compare the codes of both
        // steps, as the pixel cap test does.
        const ErrorCode d = snapshot.Draw(0x1200, true, 3.0, 1, 0, nullptr, nullptr, 0);
        auto stream = StreamUtil::CreateXferStreamWrite(&sink);
        const ErrorCode e = snapshot.ExportImageToJPEG(stream.get(), 0, 2, false);
        if (drawCode) *drawCode = d;
        if (exportCode) *exportCode = e;
        return bytes;
    }
    // A decoding error is recorded as a test failure, but the pixels are returned even so. Callers
    // that index into them rely on the size being the one they expect.
    codecs::ImagePixels Decode(const std::vector<std::uint8_t>& jpeg) {
        codecs::ImagePixels pixels;
        std::string error;
        EXPECT_TRUE(codecs::Decode(jpeg.data(), jpeg.size(), pixels, error)) << error;
        return pixels;
    }
    // Roughly one colour: each channel within 40 of the expected one.
    static bool Near(std::uint32_t px, std::uint32_t rgb) {
        // The shifts 0, 8 and 16 pick blue, green and red, and the alpha byte above them is
        // ignored. The tolerance absorbs JPEG's losses: against 0xff0000 a red of 215 still passes
        // and 214, which is 41 away, does not.
        for (int s = 0; s <= 16; s += 8)
            if (std::abs(int((px >> s) & 0xff) - int((rgb >> s) & 0xff)) > 40) return false;
        return true;
    }
    // Pixels are stored row by row, so (x, y) is at y * width + x. Nothing is checked here: x must
    // be below the width and y below the height.
    static std::uint32_t At(const codecs::ImagePixels& p, int x, int y) { return p.argb[std::size_t(y) * p.width + x]; }
};

TEST_F(RenderTest, PageSnapshotsHaveTheAreaTimesScaleTimesResolutionInPixels) {
    struct Case {
        PMReal scale, dpi;
        int width, height;
    } cases[] = {{0.5, 72, 306, 396}, {1.0, 72, 612, 792}, {1.0, 36, 306, 396}, {0.25, 144, 306, 396}};
    // A side in pixels is points times scale times dpi / 72. For the 612 x 792 page, 0.25 at 144
    // dpi gives 612 * 0.25 * 2 = 306, the same as 0.5 at 72 dpi, so scale and resolution are shown
    // to multiply.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.dpi);
        SnapshotUtilsEx snapshot(PageRef(fDB, 0), c.scale, c.scale, c.dpi, 72.0, 0.0, 1, 0, 0);
        // The size is known before anything is drawn. Reading it again from the JPEG's own header
        // below shows that the encoder was given that same size.
        EXPECT_EQ(snapshot.GetPixelWidth(), c.width);
        const auto jpeg = Export(snapshot);
        ASSERT_FALSE(jpeg.empty());
        codecs::ImageHeader h;
        std::string error;
        ASSERT_TRUE(codecs::ReadHeader(jpeg.data(), jpeg.size(), h, error)) << error;
        EXPECT_EQ(h.width, c.width);
        EXPECT_EQ(h.height, c.height);
    }
    // An independent reader agrees.
    SnapshotUtilsEx snapshot(PageRef(fDB, 0), 0.5, 0.5, 72, 72.0, 0.0, 1, 0, 0);
    const auto jpeg = Export(snapshot);
    FileUtils::WriteFileBytes(IDFile(Path("page.jpg")), jpeg);
    std::string out;
    // In the PNM output "P6" marks a binary colour image, and the width and height follow on the
    // next line. That header, "P6", "306 396" and two newlines, is 11 characters long, so the
    // first 20 bytes are enough.
    ASSERT_EQ(RunTool("djpeg -pnm '" + Path("page.jpg") + "' | head -c 20", &out), 0);
    EXPECT_EQ(out.substr(0, 11), "P6\n306 396\n");
}

TEST_F(RenderTest, ItemsOnlySnapshotCoversTheItemsUnionAndDrawsWhatTheyShow) {
    const UID left = AddFrame(fDB, 0, {100, 100, 300, 200});
    const UID low = AddFrame(fDB, 0, {50, 400, 150, 500});
    Place(WritePNG("red.png", 400, 400, 0, 0xff0000), left);  // larger than its frame: clipped
    Place(WriteJPEG("blue.jpg", 100, 100, 72, 0x0000ff), low);
    PMRect area = Bounds(left, 0);
    const PMRect b = Bounds(low, 0);
    // The union of {100, 100, 300, 200} and {50, 400, 150, 500} is {50, 100, 300, 500}: 250 points
    // wide and 400 high, which is the pixel size expected at scale 1 and 72 dpi.
    area = {std::min(area.left, b.left), std::min(area.top, b.top), std::max(area.right, b.right), std::max(area.bottom, b.bottom)};
    const UIDRef spread = SpreadRef(fDB, 0);
    // The rectangle is converted in place, because the snapshot below is given its area together
    // with the spread and reads it in the spread's own coordinates.
    Geometry::TransformPasteboardRectToInner(spread, area);
    SnapshotUtilsEx snapshot(area, PMMatrix(), spread, 1.0, 1.0, 72, 72, 1.0, 1, 0, 0);
    EXPECT_EQ(snapshot.GetPixelWidth(), 250);
    EXPECT_EQ(snapshot.GetPixelHeight(), 400);
    const auto pixels = Decode(Export(snapshot));
    ASSERT_EQ(pixels.width, 250);
    // Samples are relative to the union's corner at page (50, 100). So (150, 50) is page (200,
    // 150) in the first frame, (150, 150) is page (200, 250) under that frame's bottom at 200,
    // (50, 350) is page (100, 450) in the second frame, and (200, 350) is page (250, 450), to the
    // right of it.
    EXPECT_TRUE(Near(At(pixels, 150, 50), 0xff0000));   // inside the first frame
    EXPECT_TRUE(Near(At(pixels, 150, 150), 0xffffff));  // below it: the image is clipped
    EXPECT_TRUE(Near(At(pixels, 50, 350), 0x0000ff));   // the second image
    EXPECT_TRUE(Near(At(pixels, 200, 350), 0xffffff));
}

TEST_F(RenderTest, HiddenLayersAreLeftOutAndMasterItemsLieUnderThePage) {
    const UID frame = AddFrame(fDB, 0, {0, 0, 100, 100});
    Place(WritePNG("green.png", 100, 100, 0, 0x00ff00), frame);
    // A new snapshot is made on each call, so a change to the layers or the master between two
    // calls shows in the next result instead of pixels drawn earlier.
    auto snapshot = [&] {
        SnapshotUtilsEx s(PageRef(fDB, 0), 1, 1, 72, 72.0, 0.0, 1, 0, 0);
        return Decode(Export(s));
    };
    EXPECT_TRUE(Near(At(snapshot(), 50, 50), 0x00ff00));
    ASSERT_EQ(LayoutCmds::ShowLayer(UIDRef(fDB, LayerUID(fDB, "Layer 1")), false), kSuccess);
    EXPECT_TRUE(Near(At(snapshot(), 50, 50), 0xffffff));
    // The layer has to be visible again for the rest of the test: the master's frame goes on the
    // master spread's layer for this same document layer, and the green image on it is sampled
    // once more at the end.
    ASSERT_EQ(LayoutCmds::ShowLayer(UIDRef(fDB, LayerUID(fDB, "Layer 1")), true), kSuccess);

    // A master with a filled frame, applied to the page.
    UID master;
    NewSpreadSpec spec;
    spec.master = true;
    spec.prefix = PMString("B", PMString::kDontTranslateDuringCall);
    spec.baseName = PMString("Master", PMString::kDontTranslateDuringCall);
    ASSERT_EQ(LayoutCmds::NewSpread(fDB, spec, &master), kSuccess);
    InterfacePtr<ISpread> ms(UIDRef(fDB, master), kSpreadIID);
    PMRect onMaster{200, 200, 300, 300};
    const PMRect masterPage = Geometry::GetBoundsInPasteboard(UIDRef(fDB, ms->GetNthPageUID(0)));
    // The new item's bounds are given in pasteboard coordinates, where the master page has its own
    // origin. Adding that origin puts the frame at 200 to 300 on the page, so page point (250,
    // 250) lies in its middle.
    onMaster = {masterPage.left + 200, masterPage.top + 200, masterPage.left + 300, masterPage.top + 300};
    UID masterFrame;
    // A spread has its own layer object for each document layer. The parent must be the one of the
    // master spread, found through the document layer's UID, and not the document layer itself.
    ASSERT_EQ(LayoutCmds::NewPageItem({UIDRef(fDB, ms->GetSpreadLayerUID(LayerUID(fDB, "Layer 1"))), kSplineItemBoss,
                                       onMaster, IGraphicFrameData::kUnassigned},
                                      &masterFrame),
              kSuccess);
    ASSERT_EQ(TextCmds::ApplySwatch(UIDList(fDB, {masterFrame}), TextUtils::FindSwatch(fDB, PMString("Black", PMString::kDontTranslateDuringCall))),
              kSuccess);
    ASSERT_EQ(LayoutCmds::ApplyMaster(UIDList(fDB, {PageRef(fDB, 0).GetUID()}), master), kSuccess);
    // The black at (250, 250) can come only from the master, since the page has no item of its own
    // there. The green at (50, 50) shows that applying the master left the page's own item in
    // place.
    const auto pixels = snapshot();
    EXPECT_TRUE(Near(At(pixels, 250, 250), 0x000000));
    EXPECT_TRUE(Near(At(pixels, 50, 50), 0x00ff00));
}

TEST_F(RenderTest, SnapshotsOverThePixelCapFailWithTheirCode) {
    // At 20000 dpi the 612 point width would be 612 * 20000 / 72 = 170000 pixels and the height
    // 220000, some 37 billion pixels in all. A snapshot over the cap reports a width of 0 instead
    // of that size.
    SnapshotUtilsEx snapshot(PageRef(fDB, 0), 1, 1, 20000, 72.0, 0.0, 1, 0, 0);  // a resolution from configuration
    EXPECT_EQ(snapshot.GetPixelWidth(), 0);
    // Both codes start as success, so the errors expected below must have been set by Export from
    // the two calls.
    ErrorCode draw = kSuccess, exported = kSuccess;
    const auto bytes = Export(snapshot, &draw, &exported);
    EXPECT_EQ(draw, kImageTooLargeError);
    EXPECT_EQ(exported, kImageTooLargeError);
    EXPECT_TRUE(bytes.empty());
    // The failure was expected, so the global error code is cleared here and does not carry over
    // into commands that run later.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

// A field of pdfinfo's report, its value trimmed.
std::string Field(const std::string& info, const std::string& name) {
    // The leading newline makes the name match at the start of a line only, so "Pages" is not
    // found inside another field's text. The report's very first line has no newline before it and
    // is therefore not found.
    const auto at = info.find("\n" + name + ":");
    if (at == std::string::npos) return {};
    // The 2 stands for the newline and the colon around the name. With "Pages" found at index 0,
    // the newline is 0, the name 1 to 5 and the colon 6, so the search for the value starts at 7.
    // An empty value stops at its line's newline and gives an empty string.
    auto begin = info.find_first_not_of(' ', at + name.size() + 2);
    // If the value is on a last line without a newline, find returns npos; the count is then huge
    // and substr cuts it to the end of the string.
    return info.substr(begin, info.find('\n', begin) - begin);
}

// A 3-page document, one story per page, and a hidden layer.
class PDFTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        // This document takes the place of the database that the tests would otherwise use. Its
        // three spreads have one page each, and page indexes in the tests count from 0, so index 1
        // is the page of the Bravo story.
        fDB = DocumentBuilder().FacingPages(false).PageSize(612, 792).Spreads({1, 1, 1}).Layer("Notes").Build();
        ASSERT_NE(fDB, nullptr);
        const char* texts[] = {"Alpha story on one", "Bravo story on two", "Charlie story on three"};
        for (int page = 0; page < 3; ++page) {
            fFrames[page] = AddTextFrame(fDB, page, {72, 72, 540, 300});
            ASSERT_TRUE(SetStoryText(StoryOf(fDB, fFrames[page]), U(texts[page])));
        }
        // The note lies on the first page, which most exports below include, so its text would
        // appear in them if a hidden layer were drawn. The layer is hidden last, after the text
        // has been set.
        const UID note = AddTextFrame(fDB, 0, {72, 400, 540, 500}, 1, 12, "Notes");
        ASSERT_TRUE(SetStoryText(StoryOf(fDB, note), u"Hidden remark"));
        ASSERT_EQ(LayoutCmds::ShowLayer(UIDRef(fDB, LayerUID(fDB, "Notes")), false), kSuccess);
    }
    // Builds the export command and fills it completely before running it: settings from the named
    // preset or else from the session, the target file, the session's security settings, the
    // document as its item and the pages. It uses the document that fDB points to at the time of
    // the call.
    ErrorCode ExportPDF(const std::string& path, const std::vector<int>& pages, const char* preset = nullptr) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kPDFExportCmdBoss));
        InterfacePtr<IPDFExportPrefs> prefs(cmd.get(), kPDFExportPrefsIID);
        InterfacePtr<IPDFPresetList> presets(Session::Get()->GetActiveWorkspace(), kPDFPresetListIID);
        if (preset) {
            const std::int32_t index = presets->FindByName(PMString(preset, PMString::kDontTranslateDuringCall));
            // An unknown preset name ends the helper before the command has run, so no file is
            // written.
            if (index < 0) return kInvalidArgument;
            // The temporary InterfacePtr lives until the end of this full statement, so the raw
            // pointer stays valid while the settings are copied. Keeping the pointer for a later
            // line would leave it dangling.
            prefs->CopyPrefs(InterfacePtr<IPDFExportPrefs>(presets->GetNthStyleRef(index), kPDFExportPrefsIID).get());
        } else {
            InterfacePtr<IPDFExportPrefs> session(static_cast<IPDFExportPrefs*>(QuerySessionPreferences(kPDFExportPrefsIID)));
            prefs->CopyPrefs(session.get());
        }
        InterfacePtr<ISysFileData>(cmd.get(), kSysFileDataIID)->Set(IDFile(path));
        InterfacePtr<IPDFSecurityPrefs> security(static_cast<IPDFSecurityPrefs*>(QuerySessionPreferences(kPDFSecurityPrefsIID)));
        InterfacePtr<IPDFSecurityPrefs>(cmd.get(), kPDFSecurityPrefsIID)->CopyPrefs(security.get());
        InterfacePtr<IUIFlagData>(cmd.get(), kUIFlagDataIID)->Set(0);
        cmd->SetItemList(UIDList(LayoutUtils::GetDocument(fDB)));
        InterfacePtr<IOutputPages> out(cmd.get(), kOutputPagesIID);
        // The page list is emptied and tied to the database before pages are added. Pages go in as
        // the caller orders them, and an empty list leaves the command without pages, which the
        // failure test below relies on.
        out->Clear(fDB);
        for (int page : pages) out->AppendOutputPageUIDRef(PageRef(fDB, page));
        out->SetName(PMString("doc", PMString::kDontTranslateDuringCall));
        return CmdUtils::ProcessCommand(cmd.get());
    }
    // Indexed by page: fFrames[i] is the text frame that holds the story of page i.
    UID fFrames[3];
};

TEST_F(PDFTest, ChosenPagesExportAtPageSizeWithTheirStoriesInOrder) {
    const std::string pdf = Path("out.pdf");
    ASSERT_EQ(ExportPDF(pdf, {0, 2}), kSuccess);
    // A successful export must leave nothing under the ".partial" name, only the file at the path
    // that was asked for.
    EXPECT_FALSE(FileUtils::DoesFileExist(IDFile(pdf + ".partial")));
    std::string info, text;
    ASSERT_EQ(RunTool("pdfinfo '" + pdf + "'", &info), 0);
    EXPECT_EQ(Field(info, "Pages"), "2");
    EXPECT_EQ(Field(info, "Page size"), "612 x 792 pts (letter)");
    ASSERT_EQ(RunTool("pdftotext -layout '" + pdf + "' -", &text), 0);
    // Both texts must be found before their positions are compared. Bravo is absent because its
    // page was not chosen, while the hidden remark is absent although its page was, so the two
    // checks cover different reasons for leaving text out.
    const auto alpha = text.find("Alpha story on one"), charlie = text.find("Charlie story on three");
    EXPECT_NE(alpha, std::string::npos) << text;
    EXPECT_NE(charlie, std::string::npos) << text;
    EXPECT_LT(alpha, charlie);
    EXPECT_EQ(text.find("Bravo"), std::string::npos);
    EXPECT_EQ(text.find("Hidden"), std::string::npos);
    EXPECT_EQ(RunTool("qpdf --check '" + pdf + "'"), 0);
}

TEST_F(PDFTest, PresetsChooseTheSettingsAndButtonURLsBecomeLinks) {
    PDFExportSettings settings;
    // A compatibility of 15 is reported by pdfinfo as version "1.5", which shows that the preset's
    // value reached the file.
    settings.compatibility = 15;
    settings.includeHyperlinks = 1;
    ASSERT_EQ(PDFCmds::AddPreset(PMString("Proof", PMString::kDontTranslateDuringCall), settings), kSuccess);
    // Names are unique: a second preset called "Proof" is refused. The error it leaves behind is
    // cleared before the next commands run.
    EXPECT_EQ(PDFCmds::AddPreset(PMString("Proof", PMString::kDontTranslateDuringCall), settings), kInvalidArgument);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    const UID frame = AddFrame(fDB, 1, {100, 500, 200, 550});
    UID button;
    ASSERT_EQ(LayoutCmds::NewButton(UIDRef(fDB, frame), &button), kSuccess);
    Behavior b;
    b.url = PMString("https://example.org/a?b=1", PMString::kDontTranslateDuringCall);
    ASSERT_EQ(LayoutCmds::SetBehavior(UIDRef(fDB, button), b), kSuccess);

    const std::string pdf = Path("proof.pdf");
    ASSERT_EQ(ExportPDF(pdf, {1}, "Proof"), kSuccess);
    std::string info, urls;
    ASSERT_EQ(RunTool("pdfinfo '" + pdf + "'", &info), 0);
    EXPECT_EQ(Field(info, "PDF version"), "1.5");
    ASSERT_EQ(RunTool("pdfinfo -url '" + pdf + "'", &urls), 0);
    EXPECT_NE(urls.find("https://example.org/a?b=1"), std::string::npos) << urls;
    EXPECT_EQ(RunTool("qpdf --check '" + pdf + "'"), 0);

    // A hyperlink in text becomes a link over its glyphs; other schemes none.
    UIDRef linked;
    // In tagged text the colons and slashes of a URL are escaped with backslashes. Each Hyperlink
    // tag names its destination and how many of the following characters it covers: 2 for "Go" and
    // 1 for "F". The text itself is "Go F ", 5 characters, which is the range pasted below.
    ASSERT_EQ(TaggedText::Import(fDB,
                                 u"<ANSI-WIN>\r\n"
                                 u"<HyperlinkDestDefn:=<HyperlinkDestName:w-7><HyperlinkDestKey:7>"
                                 u"<HyperlinkDestUrl:https\\:\\/\\/example.org\\/text>>\r\n"
                                 u"<HyperlinkDestDefn:=<HyperlinkDestName:f-8><HyperlinkDestKey:8>"
                                 u"<HyperlinkDestUrl:file\\:\\/\\/\\/etc>>\r\n"
                                 u"<Hyperlink:=<HyperlinkName:Go-7><HyperlinkDest:w-7><HyperlinkDestKey:7>"
                                 u"<HyperlinkLength:2>>Go "
                                 u"<Hyperlink:=<HyperlinkName:F-8><HyperlinkDest:f-8><HyperlinkDestKey:8>"
                                 u"<HyperlinkLength:1>>F ",
                                 &linked),
              kSuccess);
    const auto bravo = StoryOf(fDB, fFrames[1]);
    ASSERT_EQ(TextCmds::PasteText(bravo, 0, linked, 0, 5), kSuccess);
    // The export goes to the same path as before, so what pdfinfo reads next must come from this
    // run. The button's link is still on the page as well, which is why the search is for the text
    // link's own path.
    ASSERT_EQ(ExportPDF(pdf, {1}, "Proof"), kSuccess);
    ASSERT_EQ(RunTool("pdfinfo -url '" + pdf + "'", &urls), 0);
    EXPECT_NE(urls.find("https://example.org/text"), std::string::npos) << urls;
    EXPECT_EQ(urls.find("file:"), std::string::npos) << urls;
    EXPECT_EQ(RunTool("qpdf --check '" + pdf + "'"), 0);

    // Without the preset's setting no link is made.
    ASSERT_EQ(ExportPDF(pdf, {1}), kSuccess);
    // Both the button's URL and the text's URL contain this host name, so one search covers the
    // two of them.
    ASSERT_EQ(RunTool("pdfinfo -url '" + pdf + "'", &urls), 0);
    EXPECT_EQ(urls.find("example.org"), std::string::npos) << urls;
}

TEST_F(PDFTest, TableCellsShowTheirTextBetweenFillsAndStrokes) {
    const auto story = StoryOf(fDB, fFrames[1]);
    NewTableSpec spec;
    spec.rows = 2;
    spec.cols = 2;
    UID table;
    ASSERT_EQ(TableCmds::InsertTable(story, 0, spec, &table), kSuccess);
    InterfacePtr<ITableModel> model(UIDRef(fDB, table));
    // The cells from the last, so each cell's text start stays as read.
    const std::pair<GridAddress, const char16_t*> cells[] = {
        {{1, 1}, u"18 V"}, {{1, 0}, u"Voltage"}, {{0, 1}, u"Value"}, {{0, 0}, u"Property"}};
    for (const auto& [at, text] : cells)
        ASSERT_EQ(TextCmds::InsertText(story, model->GetCellTextStart(at), text), kSuccess);
    const std::string pdf = Path("table.pdf");
    ASSERT_EQ(ExportPDF(pdf, {1}), kSuccess);
    std::string text;
    ASSERT_EQ(RunTool("pdftotext -layout '" + pdf + "' -", &text), 0);
    // pdftotext reads each row across its cells, in the composed columns.
    EXPECT_NE(text.find("Property"), std::string::npos) << text;
    // Read across the rows, the table gives Property, Value, Voltage, 18 V. The comparisons check
    // that chain link by link, so two cells swapped within a row or between rows would be noticed.
    const auto head = text.find("Property"), body = text.find("Voltage");
    ASSERT_NE(body, std::string::npos) << text;
    EXPECT_LT(head, text.find("Value"));
    EXPECT_LT(text.find("Value"), body);
    EXPECT_LT(body, text.find("18 V"));
}

TEST_F(PDFTest, AMastersAutomaticPageNumberShowsTheNumberOfEachPage) {
    const UID folio = AddMasterTextFrame(fDB, 0, 0, {72, 740, 540, 760});
    ASSERT_TRUE(folio.IsValid());
    const UIDRef story = StoryOf(fDB, folio);
    // U+0019 is the character that stands for the automatic page number. There is one story on the
    // master and no copy per page, so the number has to be worked out for the page being drawn.
    ASSERT_TRUE(SetStoryText(story, u"Catalogue 2027 page \u0019 of three"));
    const std::string pdf = Path("folios.pdf");
    ASSERT_EQ(ExportPDF(pdf, {0, 1, 2}), kSuccess);
    for (int page = 1; page <= 3; ++page) {
        std::string text;
        // pdftotext counts pages from 1, and equal -f and -l values select a single page. The
        // whole phrase is searched for, so the digits in "2027" cannot be taken for the page
        // number.
        ASSERT_EQ(RunTool("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "' -", &text), 0);
        EXPECT_NE(text.find("Catalogue 2027 page " + std::to_string(page) + " of three"), std::string::npos) << text;
    }
}

TEST_F(PDFTest, AnImageDrawnOnSeveralPagesIsEmbeddedOnce) {
    const std::string red = WritePNG("red.png", 40, 20);
    const std::string blue = WriteJPEG("blue.jpg", 30, 30);
    for (int page = 0; page < 3; ++page) {
        ASSERT_TRUE(Place(red, AddFrame(fDB, page, {72, 320, 152, 360})).IsValid());
        // Drawn again on the page, scaled: the same image, no raster in its place.
        UID scaled;
        // The same file is imported a second time on every page, so that the export has to
        // recognise equal images that come from separate imports. With the plain placement above
        // this makes 3 * 2 = 6 drawings of the red image, and the blue one brings the total to 7.
        ASSERT_EQ(GraphicsCmds::ImportFile(fDB, IDFile(red), &scaled), kSuccess);
        // The 40 x 20 image is set to 80 x 40 points, which fills its frame exactly.
        ASSERT_EQ(GraphicsCmds::PlaceInFrame(UIDRef(fDB, scaled), UIDRef(fDB, AddFrame(fDB, page, {200, 320, 280, 360})),
                                             {0, 0}, {80, 40}),
                  kSuccess);
    }
    ASSERT_TRUE(Place(blue, AddFrame(fDB, 2, {300, 320, 330, 350})).IsValid());
    const std::string pdf = Path("images.pdf");
    ASSERT_EQ(ExportPDF(pdf, {0, 1, 2}), kSuccess);
    std::string list;
    ASSERT_EQ(RunTool("pdfimages -list '" + pdf + "'", &list), 0);
    // Each row names the image object (its number and generation) a page
    // draws: two distinct objects for seven drawings.
    std::set<std::string> objects;
    int rows = 0;
    std::istringstream lines(list);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::vector<std::string> f{std::istream_iterator<std::string>(fields), {}};
        // Fields are counted from 0: the type is at 2, the object number at 10 and its generation
        // at 11. The heading has "type" at 2 and the dashed rule is a single field, so both are
        // skipped, as are rows for masks.
        if (f.size() < 12 || f[2] != "image") continue;
        ++rows;
        objects.insert(f[10] + " " + f[11]);
    }
    EXPECT_EQ(rows, 7) << list;
    EXPECT_EQ(objects.size(), 2u) << list;
    // Every image at its own resolution, none a raster of what cairo could not draw.
    EXPECT_EQ(list.find(" 300   300 "), std::string::npos) << list;
    // The second drawing on a page shows the image too.
    ASSERT_EQ(RunTool("pdftoppm -r 72 -f 1 -l 1 -png '" + pdf + "' '" + Path("page") + "'"), 0);
    std::vector<std::uint8_t> png;
    {
        // pdftoppm adds the page number to the given prefix, padded to the digits of the page
        // count. Three pages need one digit, hence "page-1.png".
        std::ifstream in(Path("page-1.png"), std::ios::binary);
        png.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    codecs::ImagePixels pixels;
    std::string error;
    ASSERT_TRUE(codecs::Decode(png.data(), png.size(), pixels, error)) << error;
    // At 72 dpi one pixel is one point. The second sample is 70 points right and 30 down in its
    // frame, beyond what an unscaled 40 x 20 image would cover, so it tests the scaling as well as
    // the second drawing.
    for (const PMPoint& at : {PMPoint{90, 330}, PMPoint{270, 350}})
        EXPECT_EQ(pixels.argb[std::size_t(at.y) * pixels.width + std::size_t(at.x)] & 0xffffff, 0xff0000u)
            << at.x << "/" << at.y;
    EXPECT_EQ(RunTool("qpdf --check '" + pdf + "'"), 0);
}

TEST_F(PDFTest, ExportsWithoutPagesOrIntoAMissingFolderFailAndLeaveNoFile) {
    // The error codes are cleared after both failures so that neither one affects what follows.
    // The last check also shows that the export does not create a missing folder for its file.
    EXPECT_EQ(ExportPDF(Path("none.pdf"), {}), kInvalidArgument);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_FALSE(FileUtils::DoesFileExist(IDFile(Path("none.pdf"))));
    EXPECT_EQ(ExportPDF(Path("missing/folder.pdf"), {0}), kFileError);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_FALSE(std::filesystem::exists(Path("missing")));
}

// A plug-in's adornment: a grey overlay over its item while the item's
// document has a window, as the logic plug-in's does.
int gAdornmentDraws = 0;
class TestAdornment : public CPMUnknown<IAdornmentShape> {
public:
    using CPMUnknown::CPMUnknown;
    std::int32_t GetDrawOrderBits() override { return 0x100; }
    void DrawAdornment(const UIDRef& item, std::int32_t, GraphicsData* gd, std::int32_t flags) override {
        // The counter below goes up only once these checks have passed. It therefore counts
        // overlays that were painted, not calls.
        if (flags & kNoAdornments) return;
        if (!Session::Get()->HasWindow(item.GetDataBase()) || !gd || !gd->port) return;
        InterfacePtr<IPathGeometry> path(item, kPathGeometryIID);
        if (!path) return;
        ++gAdornmentDraws;
        IGraphicsPort& port = *gd->port;
        // The grey and the opacity are set between gsave and grestore, so the items drawn after
        // this one keep their own colour and full opacity.
        port.gsave();
        port.newpath();
        // The path needs at least one point, which becomes the start. The others are joined by
        // straight lines and closepath returns to the start, so a rectangular frame is covered
        // exactly.
        const auto points = path->GetPathPoints();
        port.moveto(points[0].x, points[0].y);
        for (std::size_t i = 1; i < points.size(); ++i) port.lineto(points[i].x, points[i].y);
        port.closepath();
        port.setgray(0.7);
        port.setopacity(0.7, false);
        port.fill();
        port.grestore();
    }
    // The overlay stays within its item, so the given bounds are returned without being enlarged.
    PMRect GetPaintedAdornmentBounds(const UIDRef&, std::int32_t, const PMRect& r, const PMMatrix&) override { return r; }
    PMRect GetPrintedAdornmentBounds(const UIDRef&, std::int32_t, const PMRect& r, const PMMatrix&) override { return r; }
    void Inval(const UIDRef&, std::int32_t) override {}
    std::int32_t GetPriority() override { return 0; }
    void AddToContentInkBounds(const UIDRef&, PMRect*) override {}
    bool WillPrint() override { return false; }
    bool WillDraw() override { return false; }
    bool HitTest(const UIDRef&, const PMPoint&) override { return false; }
};
// The implementation number used here and the one in the boss registration below must agree, since
// that is how the class is found when the boss is asked for its adornment interface. The
// registration is a namespace-scope object, so it is made before the tests run.
CREATE_PMINTERFACE(TestAdornment, 0xa7c41);
const BossRegistration sAdornment{ClassID(0xa7c41), "kTestAdornmentBoss", ClassID(),
                                  {{kAdornmentShapeIID, ImplementationID(0xa7c41)}}};

TEST_F(RenderTest, APlugInsAdornmentDrawsOnlyWhileTheDocumentHasAWindow) {
    const UID frame = AddFrame(fDB, 0, {100, 100, 200, 200});
    ASSERT_EQ(AdornmentCmds::Add(UIDList(fDB, {frame}), ClassID(0xa7c41)), kSuccess);
    InterfacePtr<IAdornmentList> list(UIDRef(fDB, frame), kAdornmentListIID);
    ASSERT_TRUE(list->Has(ClassID(0xa7c41)));
    // Every call draws into a new image, so an overlay from an earlier call cannot remain and be
    // sampled. Page point (150, 150) is the middle of the frame.
    auto draw = [&](std::int32_t flags) {
        GraphicsImage image(612, 792);
        RenderOptions options;
        options.flags = flags;
        Renderer::DrawPage(image.Port(), PageRef(fDB, 0), options);
        return image.PixelAt(150, 150);
    };
    // The counter is global and outlives a test, so it is reset before the draws that are counted.
    gAdornmentDraws = 0;
    EXPECT_EQ(draw(0), 0xffffffu);  // no window
    SDKLayoutHelper().OpenLayoutWindow(LayoutUtils::GetDocument(fDB));
    const std::uint32_t grey = draw(0);
    EXPECT_NE(grey, 0xffffffu);
    // The white underneath contributes 255 * 0.3 = 76.5 and the grey 0.7 * 0.7 * 255 = 124.95,
    // together about 201. The tolerance of 3 allows for rounding in the steps of the blend.
    EXPECT_NEAR(int(grey & 0xff), int(255 * 0.3 + 0.7 * 0.7 * 255), 3);  // 0.7 grey at 0.7 over white
    EXPECT_EQ(draw(kNoAdornments), 0xffffffu);
    // Of the three draws so far, the first had no window and the third carried kNoAdornments. Both
    // returned before the counter, which leaves one.
    EXPECT_EQ(gAdornmentDraws, 1);

    ASSERT_EQ(AdornmentCmds::Remove(UIDList(fDB, {frame}), ClassID(0xa7c41)), kSuccess);
    EXPECT_EQ(draw(0), 0xffffffu);
    // Removing the adornment is a command that can be undone, and the undo must put it back in the
    // frame's list.
    ASSERT_TRUE(CmdUtils::Undo(fDB));
    EXPECT_TRUE(list->Has(ClassID(0xa7c41)));
    EXPECT_EQ(AdornmentCmds::Add(UIDList(fDB, {frame}), ClassID(0x7777777)), kInvalidArgument);  // no such class
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

TEST_F(RenderTest, FrameTypesAndTheDefaultFontsMetrics) {
    const UID empty = AddFrame(fDB, 0, {0, 0, 50, 50});
    const UID graphic = AddFrame(fDB, 0, {60, 0, 110, 50});
    const UID image = Place(WritePNG("a.png", 10, 10), graphic);
    const UID text = AddTextFrame(fDB, 0, {120, 0, 170, 50});
    const UID a = AddFrame(fDB, 0, {0, 100, 50, 150}), b = AddFrame(fDB, 0, {60, 100, 110, 150});
    UID group;
    ASSERT_EQ(LayoutCmds::Group(UIDList(fDB, {a, b}), &group), kSuccess);
    const UID c = AddFrame(fDB, 0, {0, 200, 50, 250});
    UID states;
    ASSERT_EQ(LayoutCmds::NewMultiState(UIDList(fDB, {c}), PMString("one", PMString::kDontTranslateDuringCall), &states), kSuccess);
    // An image reports the same type, 2, as the frame that holds it. The frames a, b and c exist
    // only to be grouped and to make the multi-state object; their own types are not checked.
    const std::pair<UID, int> cases[] = {{empty, 1}, {graphic, 2}, {image, 2}, {text, 3}, {group, 4}, {states, 5}};
    for (const auto& [item, type] : cases) {
        InterfacePtr<IFrameType> t(UIDRef(fDB, item), kFrameTypeIID);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->GetFrameType(), type) << item.Get();
    }

    InterfacePtr<IFontMgr> fonts(GetExecutionContextSession(), kFontMgrIID);
    ASSERT_TRUE(fonts);
    InterfacePtr<IPMFont> font(fonts->QueryDefaultFont());
    ASSERT_TRUE(font);
    // The line height is 1.2 times the size: 12 * 1.2 = 14.4. The measured height of a line of
    // text must agree with it.
    EXPECT_DOUBLE_EQ(font->GetHeight(12), 14.4);
    InterfacePtr<IFontInstance> instance(font->QueryFontInstance(PMMatrix::Scale(12, 12)));
    PMReal w = 0, h = 0;
    instance->MeasureWText(WideString(std::u16string(u"TOVA.id")), w, h);
    // Seven characters at 6 points each make 42. The text mixes wide and narrow letters and pairs
    // that are often kerned, so the sum holds only if each advance is half the size and no pair is
    // moved closer.
    EXPECT_DOUBLE_EQ(w, 42);
    EXPECT_DOUBLE_EQ(h, 14.4);
    // The variables still hold 42 and 14.4 here, so the zeros checked next must have been written
    // by this call.
    instance->MeasureWText(WideString(), w, h);
    EXPECT_DOUBLE_EQ(w, 0);
    EXPECT_DOUBLE_EQ(h, 0);
}

TEST_F(RenderTest, TablePartsDrawTheirCellFillsThenTheirStrokes) {
    const UID frame = AddTextFrame(fDB, 0, {100, 100, 400, 400});
    NewTableSpec spec;
    spec.rows = 2;
    spec.cols = 2;
    spec.rowHeight = 40;
    UID table;
    ASSERT_EQ(TableCmds::InsertTable(TextUtils::GetStoryOf(UIDRef(fDB, frame)), 0, spec, &table), kSuccess);
    auto cmds = TableCmds::Commands(UIDRef(fDB, table));
    const UID black = TextUtils::FindSwatch(fDB, PMString("Black", PMString::kDontTranslateDuringCall));
    // Cell areas are given as first row, first column, end row and end column, with the ends
    // excluded. {0, 0, 1, 1} is the first cell alone, and {1, 0, 2, 2} below is the whole second
    // row.
    ASSERT_EQ(cmds->ApplyCellAttributes({0, 0, 1, 1}, {{kCellAttrFillSwatch, AttrValue::Number(black.Get())}}),
              kSuccess);
    CellStrokeSpec stroke;
    stroke.attributes = 1;  // weight only
    stroke.weight = 6;
    ASSERT_EQ(cmds->ApplyCellStroke({1, 0, 2, 2}, stroke), kSuccess);

    // The cells' areas in the spread's coordinates.
    InterfacePtr<ITableLayout> layout(UIDRef(fDB, table));
    // Two rows of 40 points fit easily into the 300 point frame, so the table is one part, and
    // that part can be asked for the area of all the cells sampled below.
    ASSERT_EQ(layout->GetPartCount(), 1);
    InterfacePtr<ITableFrame> part(UIDRef(fDB, layout->GetNthFrame(0)));
    const UIDRef spread = SpreadRef(fDB, 0);
    // The area comes in the part's own coordinates. It is taken to the pasteboard and from there
    // into the spread, the system in which the snapshot's area is given.
    auto cell = [&](GridAddress at) {
        PMRect r;
        EXPECT_TRUE(part->GetCellArea(at, &r));
        r = part->GetInnerToPasteboard().Transform(r);
        Geometry::TransformPasteboardRectToInner(spread, r);
        return r;
    };
    const PMRect filled = cell({0, 0}), plain = cell({0, 1}), stroked = cell({1, 1});
    // The area runs from the first cell's corner to 10 points past the last cell, so the outer
    // half of the thick strokes at the right and bottom is not cut off.
    PMRect area = filled;
    area.right = stroked.right + 10;
    area.bottom = stroked.bottom + 10;
    SnapshotUtilsEx snapshot(area, PMMatrix(), spread, 1.0, 1.0, 72, 72, 1.0, 1, 0, 0);
    const auto pixels = Decode(Export(snapshot));
    // At scale 1 and 72 dpi a point is a pixel, so subtracting the area's corner is all that is
    // needed to turn spread coordinates into image coordinates.
    auto at = [&](PMReal x, PMReal y) { return At(pixels, int(x - area.left), int(y - area.top)); };
    auto mid = [](PMReal a, PMReal b) { return (a + b) / 2; };
    EXPECT_TRUE(Near(at(mid(filled.left, filled.right), mid(filled.top, filled.bottom)), 0x000000));
    EXPECT_TRUE(Near(at(mid(plain.left, plain.right), mid(plain.top, plain.bottom)), 0xffffff));
    EXPECT_TRUE(Near(at(mid(stroked.left, stroked.right), mid(stroked.top, stroked.bottom)), 0xffffff));
    // A 6 point stroke on the second row's top edge, over the first row's fill.
    EXPECT_TRUE(Near(at(mid(stroked.left, stroked.right), stroked.top + 2), 0x000000));
    // A 6 point line centred on an edge reaches 3 points into the cell. A sample 2 points inside
    // therefore hits it, while the cell's middle, about 20 points from the edge, stays white.
    EXPECT_TRUE(Near(at(mid(stroked.left, stroked.right), stroked.bottom - 2), 0x000000));
    // The default one point stroke leaves the plain cell's inside alone.
    EXPECT_TRUE(Near(at(mid(plain.left, plain.right), plain.top + 8), 0xffffff));
}

// An item anchored in a cell is drawn where it sits; one on a line that a
// fixed row cuts off is not drawn at all, below the cell or anywhere else.
TEST_F(RenderTest, AnItemOnALineItsCellCutsOffIsNotDrawn) {
    const UID frame = AddTextFrame(fDB, 0, {100, 100, 400, 400});
    const UIDRef story = TextUtils::GetStoryOf(UIDRef(fDB, frame));
    NewTableSpec spec;
    spec.rows = 2;
    UID table;
    ASSERT_EQ(TableCmds::InsertTable(story, 0, spec, &table), kSuccess);
    auto cmds = TableCmds::Commands(UIDRef(fDB, table));
    // The second row is fixed at 20 points and may not grow. A line of 12 point text is 14.4 high,
    // so one line fits and a second, ending at 28.8, does not.
    ASSERT_EQ(cmds->ApplyRowAttributes({1, 1}, {{kRowAttrAutoGrow, AttrValue::Number(0)},
                                                {kRowAttrMinHeight, AttrValue::Number(20)}}),
              kSuccess);
    InterfacePtr<ITableModel> model(UIDRef(fDB, table));
    // The second word wraps in the column's 92 pt; the row holds one line.
    ASSERT_EQ(TextCmds::InsertText(story, model->GetCellTextStart({1, 0}), u"aaaaaaaaaa bbbbbbbbbb"), kSuccess);
    // The start is read again for each insertion, because text or an inline item added to one cell
    // shifts the positions of the cells after it.
    ASSERT_EQ(TextCmds::InsertText(story, model->GetCellTextStart({0, 0}), u"ab"), kSuccess);
    UID red;
    ASSERT_EQ(TextCmds::CreateSwatch(fDB, PMString("Red", PMString::kDontTranslateDuringCall), {0, 100, 100, 0}, &red),
              kSuccess);
    const UID shown = AddInlineFrame(story, model->GetCellTextStart({0, 0}) + 2, 10, 10);
    // The two words and their space are 10 + 1 + 10 = 21 characters, so the item is anchored after
    // the last "b". At 6 points a character about 15 fit in the column, which puts the second word
    // and this item on the second line.
    const UID cut = AddInlineFrame(story, model->GetCellTextStart({1, 0}) + 21, 10, 10);
    ASSERT_TRUE(shown.IsValid() && cut.IsValid());
    ASSERT_EQ(TextCmds::ApplySwatch(UIDList(fDB, {shown, cut}), red), kSuccess);
    // The spread with 50 pt of pasteboard around its page: red only where
    // the shown item sits.
    const PMRect page = Geometry::GetBoundsInPasteboard(PageRef(fDB, 0));
    const PMRect area{page.left - 50, page.top - 50, page.right + 50, page.bottom + 50};
    GraphicsImage image(int(area.Width()), int(area.Height()));
    // The translation brings the area's corner to pixel (0, 0). Without it, items on the
    // pasteboard to the left of the page or above it would fall outside the image and go
    // uncounted.
    ASSERT_TRUE(image.Port().concat(PMMatrix::Translation(-area.left, -area.top)));
    Renderer::DrawSpreadArea(image.Port(), SpreadRef(fDB, 0), area, {});
    const PMRect at = Bounds(shown, 0);
    ASSERT_DOUBLE_EQ(at.Width(), 10);
    const int left = int(at.left - area.left), top = int(at.top - area.top);
    int inside = 0, outside = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const std::uint32_t p = image.PixelAt(x, y);
            // A pixel counts as red when its red is at least 200 and its green at most 80. White
            // fails on green and black text fails on red, so neither is counted.
            if (((p >> 16) & 0xff) < 200 || ((p >> 8) & 0xff) > 80) continue;
            (x >= left && x < left + 10 && y >= top && y < top + 10 ? inside : outside)++;
        }
    // The item covers 10 x 10 = 100 pixels. Asking for more than 80 leaves room for softened
    // edges, whereas outside it not a single red pixel is allowed.
    EXPECT_GT(inside, 80);
    EXPECT_EQ(outside, 0);
}

TEST_F(RenderTest, TextIsDrawnGlyphByGlyphAtComposedPositions) {
    const UID frame = AddTextFrame(fDB, 0, {100, 100, 400, 200});
    ASSERT_TRUE(SetStoryText(StoryOf(fDB, frame), u"MMMM MMMM"));
    GraphicsImage image(612, 792);
    Renderer::DrawPage(image.Port(), PageRef(fDB, 0), {});
    // 12 pt: advance 6, baseline at 0.8 x 14.4 below the column's top.
    auto ink = [&](int x0, int x1) {
        // Four letters of 6 points fill 100 to 124, the space runs to 130 and the second word to
        // 154. The space is tested from 125 to 129 to leave a pixel on either side for smoothing.
        // The rows 100 to 116 take in the first line, whose baseline is near 111.5.
        int dark = 0;
        for (int x = x0; x < x1; ++x)
            for (int y = 100; y < 116; ++y)
                if ((image.PixelAt(x, y) & 0xff) < 128) ++dark;
        return dark;
    };
    EXPECT_GT(ink(100, 124), 40);  // the first word
    EXPECT_EQ(ink(125, 129), 0);   // the space
    EXPECT_GT(ink(130, 154), 40);  // the second word
    EXPECT_EQ(ink(160, 300), 0);
}

// A damaged document's frame scaled to nothing, which cairo cannot draw
// through. The colours and images of the items after it must not cost
// memory on every call; nor must any call that reads the colour back on a
// port whose context is in error all the same.
TEST_F(RenderTest, AFrameScaledToNothingLeavesNoMemoryBehind) {
    const UID broken = AddFrame(fDB, 0, {100, 100, 300, 200});
    const UID black = TextUtils::FindSwatch(fDB, PMString("Black", PMString::kDontTranslateDuringCall));
    for (int i = 0; i < 10; ++i) {
        // The frames are 15 points wide and 20 apart, so they run side by side from x = 10 to 205.
        // Each gets a fill and an image from a file of its own, so no drawing can stand in for
        // another's.
        const UID frame = AddFrame(fDB, 0, {10.0 + 20 * i, 300, 25.0 + 20 * i, 340});
        ASSERT_EQ(TextCmds::ApplySwatch(UIDList(fDB, {frame}), black), kSuccess);
        Place(WritePNG("dot" + std::to_string(i) + ".png", 4, 4), frame);
    }
    // As a document file may hold it: the transform commands refuse it.
    InterfacePtr<ITransform>(UIDRef(fDB, broken))->SetInnerToParentMatrix(PMMatrix::Scale(0, 0));
    const auto draw = [&](int times) {
        for (int i = 0; i < times; ++i) {
            // The image and its port are made and destroyed within the loop, so memory that is not
            // returned when they go is counted too.
            GraphicsImage image(612, 792);
            Renderer::DrawPage(image.Port(), PageRef(fDB, 0), {});
        }
    };
    draw(2);  // first-use allocations
    std::size_t before = HeapInUse();
    draw(100);
    // 32 KiB over 100 draws allows about 327 bytes a draw. With ten fills and ten images after the
    // broken frame, even a small loss per item adds up past that.
    EXPECT_LT(HeapInUse(), before + 32 * 1024);

    // The port alone, every call that reads the colour back.
    GraphicsImage image(16, 16);
    IGraphicsPort& port = image.Port();
    // A scale of zero puts the cairo context in error, and cairo does not leave that state again.
    // All the calls in the loop below therefore run on a failed context.
    port.scale(0, 0);
    const std::vector<std::uint32_t> pixels(16, 0xff000000u);
    before = HeapInUse();
    // With 2000 rounds, one call that loses 17 bytes a time already reaches 34000, which is over
    // the 32768 allowed.
    for (int i = 0; i < 2000; ++i) {
        port.setrgbcolor(1, 0, 0);
        port.setgray(0.5);
        port.setopacity(0.5);
        port.drawimage(pixels.data(), 4, 4, {0, 0, 4, 4});
        port.drawimage(pixels.data(), 4, 4, {0, 0, 4, 4}, "kept");
    }
    EXPECT_LT(HeapInUse(), before + 32 * 1024);
}

// What cairo cannot draw through: a transform it cannot invert, or a face
// it cannot make (too small to invert, or past the 65535 pixels per em that
// FreeType takes). It refuses either by putting its context in error for
// good; each such item or run must be left out and the items after it drawn.
TEST_F(RenderTest, AnItemThatCannotBeDrawnIsLeftOutAndTheItemsAfterItAreDrawn) {
    // The ASSERT lines leave only this lambda and not the test, so the caller has to look for a
    // fatal failure itself. The range pasted is 4 characters, which fits "Tiny" and "Huge"; a
    // longer text would need another length.
    const auto taggedText = [](IDataBase* db, const PMRect& frame, const std::u16string& tagged) {
        const UID f = AddTextFrame(db, 0, frame);
        UIDRef text;
        ASSERT_EQ(TaggedText::Import(db, u"<ANSI-WIN>\r\n" + tagged, &text), kSuccess);
        ASSERT_EQ(TextCmds::PasteText(StoryOf(db, f), 0, text, 0, 4), kSuccess);
    };
    struct Case {
        const char* what;
        std::function<void(IDataBase*)> make;
    } cases[] = {
        // As a damaged document file holds it: the transform commands refuse it.
        {"a frame scaled to nothing",
         [](IDataBase* db) {
             const UID f = AddFrame(db, 0, {100, 100, 300, 200});
             InterfacePtr<ITransform>(UIDRef(db, f))->SetInnerToParentMatrix(PMMatrix::Scale(0, 0));
         }},
        // Each accepted by the commands, together too small to invert.
        {"two scales of 1e-100",
         [](IDataBase* db) {
             const UIDList f(db, {AddFrame(db, 0, {100, 100, 300, 200})});
             // One such scale has the determinant 1e-200, which a double can hold. Two multiply to
             // a scale of 1e-200, whose determinant of 1e-400 is below the smallest double and
             // becomes 0, so the matrix has no inverse.
             for (int i = 0; i < 2; ++i)
                 ASSERT_EQ(LayoutCmds::Transform(f, TransformSpec(PMMatrix::Scale(1e-100, 1e-100), CoordinateSpace::kInner)),
                           kSuccess);
         }},
        {"a group and its frame, each scaled by 1e-100",
         [](IDataBase* db) {
             const UID f = AddFrame(db, 0, {100, 100, 300, 200});
             UID group;
             ASSERT_EQ(LayoutCmds::Group(UIDList(db, {f}), &group), kSuccess);
             // Here the two scales sit on different objects and meet only when the frame's matrix
             // is combined with its group's, so looking at either matrix alone shows nothing
             // wrong.
             for (UID item : {group, f})
                 ASSERT_EQ(LayoutCmds::Transform(UIDList(db, {item}),
                                                 TransformSpec(PMMatrix::Scale(1e-100, 1e-100), CoordinateSpace::kInner)),
                           kSuccess);
         }},
        // Sizes as a server's tagged text may give them.
        {"text at 1e-200 points", [&](IDataBase* db) { taggedText(db, {100, 100, 300, 200}, u"<cs:1e-200>Tiny"); }},
        {"text at 70000 points in a frame that holds it",
         [&](IDataBase* db) { taggedText(db, {-100000, -100000, 100000, 100000}, u"<cs:70000>Huge"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new document, so the item that cannot be drawn in one case is not there
        // in the next.
        IDataBase* db = fDB = DocumentBuilder().FacingPages(false).PageSize(612, 792).Spreads({1}).Build();
        ASSERT_NE(db, nullptr);
        const UID black = TextUtils::FindSwatch(db, PMString("Black", PMString::kDontTranslateDuringCall));
        c.make(db);
        // A failed ASSERT inside make has returned only from the lambda. Without this check the
        // test would go on with a document that was only half set up.
        if (HasFatalFailure()) return;
        // The items added after the broken one are a fill, an image and a text, so that the
        // different kinds of drawing are all tried after the refusal.
        const UID after = AddFrame(db, 0, {400, 400, 500, 500});
        ASSERT_EQ(TextCmds::ApplySwatch(UIDList(db, {after}), black), kSuccess);
        Place(WritePNG("blue.png", 20, 20, 0, 0x0000ff), AddFrame(db, 0, {400, 600, 420, 620}));
        const UID text = AddTextFrame(db, 0, {36, 600, 336, 700});
        ASSERT_TRUE(SetStoryText(StoryOf(db, text), u"MMMMMMMMMMMMMMMMMMMM"));
        GraphicsImage image(612, 792);
        Renderer::DrawPage(image.Port(), PageRef(db, 0), {});
        EXPECT_EQ(image.PixelAt(450, 450), 0x000000u);
        EXPECT_EQ(image.PixelAt(410, 610), 0x0000ffu);
        int ink = 0;
        // Twenty letters of 6 points run from 36 to 156, so the first 100 columns are covered by
        // text. Any pixel that is not white counts, including softened edges.
        for (int y = 600; y < 620; ++y)
            for (int x = 36; x < 136; ++x) ink += image.PixelAt(x, y) != 0xffffffu;
        EXPECT_GT(ink, 50);
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    }
}

// Text that would pass the font engine's sizes is left out before cairo
// tries to make its face: a failed face also spoiled the face that the
// other kind of port shares, so that every later PDF of the process lost its
// text.
TEST_F(PDFTest, TextTooLargeToDrawInPixelsLeavesLaterPDFsTheirText) {
    // The frame is 200000 points on a side so that the 70000 point text fits in it. In a small
    // frame the text would not be composed into view, and its size would never come to the drawing
    // code.
    const UID huge = AddTextFrame(fDB, 1, {-100000, -100000, 100000, 100000});
    UIDRef text;
    ASSERT_EQ(TaggedText::Import(fDB, u"<ANSI-WIN>\r\n<cs:70000>Huge", &text), kSuccess);
    ASSERT_EQ(TextCmds::PasteText(StoryOf(fDB, huge), 0, text, 0, 4), kSuccess);
    {
        // The order matters: the large text is drawn to pixels first, and the PDF is made
        // afterwards in the same process. The PDF contains another page, so text missing from it
        // could not be blamed on the large text being on that page.
        GraphicsImage image(612, 792);
        Renderer::DrawPage(image.Port(), PageRef(fDB, 1), {});
    }
    const std::string pdf = Path("after.pdf");
    ASSERT_EQ(ExportPDF(pdf, {0}), kSuccess);
    std::string out;
    ASSERT_EQ(RunTool("pdftotext '" + pdf + "' -", &out), 0);
    EXPECT_NE(out.find("Alpha story on one"), std::string::npos) << out;
}

// A damaged document's frame scaled to nothing, between other items of its
// first page: the proof draws the items after it and the later page, and
// succeeds as it does when an image cannot be read.
TEST_F(PDFTest, AFrameScaledToNothingLeavesTheRestOfTheProofDrawn) {
    const UID black = TextUtils::FindSwatch(fDB, PMString("Black", PMString::kDontTranslateDuringCall));
    const UID before = AddFrame(fDB, 0, {72, 320, 172, 380});
    const UID broken = AddFrame(fDB, 0, {200, 320, 300, 380});
    const UID after = AddFrame(fDB, 0, {400, 320, 500, 380});
    // All three frames are filled with black, so white in the place of the middle one means that
    // it was left out and not that it had no fill.
    ASSERT_EQ(TextCmds::ApplySwatch(UIDList(fDB, {before, broken, after}), black), kSuccess);
    InterfacePtr<ITransform>(UIDRef(fDB, broken))->SetInnerToParentMatrix(PMMatrix::Scale(0, 0));
    // Through a file, which holds the matrix as it stands.
    const IDFile file(Path("damaged.qdoc"));
    ASSERT_EQ(DocUtils::SaveACopy(LayoutUtils::GetDocument(fDB), file), kSuccess);
    UIDRef document;
    ASSERT_EQ(DocUtils::OpenDocument({file, kSuppressUI}, &document), kSuccess);
    // The export helper and the page lookups work on fDB, so from here on the reopened copy is
    // exported, with the matrix as it was read from the file.
    fDB = document.GetDataBase();

    const std::string pdf = Path("proof.pdf");
    ASSERT_EQ(ExportPDF(pdf, {0, 1}), kSuccess);
    std::string info, text;
    ASSERT_EQ(RunTool("pdfinfo '" + pdf + "'", &info), 0);
    EXPECT_EQ(Field(info, "Pages"), "2");
    ASSERT_EQ(RunTool("pdftotext -f 2 -l 2 '" + pdf + "' -", &text), 0);
    EXPECT_NE(text.find("Bravo story on two"), std::string::npos) << text;
    ASSERT_EQ(RunTool("pdftoppm -r 72 -f 1 -l 1 -png '" + pdf + "' '" + Path("proof") + "'"), 0);
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(FileUtils::ReadFileBytes(IDFile(Path("proof-1.png")), png));
    codecs::ImagePixels pixels;
    std::string error;
    ASSERT_TRUE(codecs::Decode(png.data(), png.size(), pixels, error)) << error;
    // At 72 dpi pixels and points agree. The samples at x = 120, 250 and 450 lie in the frames at
    // 72 to 172, 200 to 300 and 400 to 500, and y = 350 is midway between 320 and 380. The mask
    // drops the alpha byte.
    const auto at = [&](int x, int y) { return pixels.argb[std::size_t(y) * pixels.width + std::size_t(x)] & 0xffffffu; };
    EXPECT_EQ(at(120, 350), 0x000000u);  // before it
    EXPECT_EQ(at(250, 350), 0xffffffu);  // where it would be
    EXPECT_EQ(at(450, 350), 0x000000u);  // after it
    EXPECT_EQ(RunTool("qpdf --check '" + pdf + "'"), 0);
}

// A port whose context cairo put in error all the same: the file would lack
// the pages after it, so finishing it fails with cairo's reason.
TEST_F(RenderTest, APDFWhoseDrawingFailedIsReportedUnwritten) {
    const std::string path = Path("failed.pdf");
    GraphicsPDF pdf(path, 14);
    IGraphicsPort& port = pdf.BeginPage(200, 200);
    // This leaves the document's cairo context in error from the first page on. The second page is
    // still begun and ended, which must be possible without a crash, and the failure is asked for
    // at the end.
    port.scale(0, 0);
    pdf.EndPage();
    pdf.BeginPage(200, 200);
    pdf.EndPage();
    std::string error;
    EXPECT_FALSE(pdf.Finish(error));
    // Only a part of cairo's message is compared, so text added before or after the reason does
    // not matter.
    EXPECT_NE(error.find("invalid matrix"), std::string::npos) << error;
}

}  // namespace
}  // namespace hosttest
