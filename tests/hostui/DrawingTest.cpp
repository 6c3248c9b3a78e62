// The theme, strings with an ellipsis, image records, PNG pictures,
// choosers, and the image providers' previews: fitted into the caller's
// buffer and never outside it, refusing damaged and oversized images.
#include "ToolkitFixture.h"

#include "host/Stream.h"
#include "host/graphics/GraphicsPort.h"
#include "host/graphics/ImageCodecs.h"
#include "host/text/TaggedText.h"
#include "host/text/XferBytes.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace host;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty vector, not an
// error.
Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A solid red image of w x h as PNG and as JPEG.
Bytes redPNG(int w, int h, const std::string& path) {
    // The file stays at `path` after the bytes are returned. The fixture relies on that, as the
    // PNGArt tests open red.png again.
    GraphicsImage image(w, h);
    image.Port().setrgbcolor(1, 0, 0);
    image.Port().fillrect(PMRect{0, 0, static_cast<PMReal>(w), static_cast<PMReal>(h)});
    std::string error;
    EXPECT_TRUE(image.WritePNG(path, error)) << error;
    return readFile(path);
}
Bytes redJPEG(int w, int h) {
    // One 32-bit word a pixel with red in bits 16 to 23, so 0x00FF0000 is pure red. The row stride
    // passed below is counted in words, hence w and not 4 * w.
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(w * h), 0x00FF0000u);
    MemoryStream out;
    std::string error;
    EXPECT_TRUE(codecs::WriteJPEG(out, w, h, rows.data(), static_cast<std::size_t>(w), 2, false, error)) << error;
    return out.TakeBytes();
}

// The CRC that PNG chunks use, worked out bit by bit without a table: start from all ones, feed
// each byte in at the low end, and invert the result.
std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // 0u - (c & 1u) is a mask: all ones when the low bit is set, zero when it is not. The
        // polynomial is therefore applied only when a one is shifted out, without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}
// Writes the value with its high byte first, as PNG stores numbers: 5000 becomes 00 00 13 88.
// There is no bounds check, so b must already hold at + 4 bytes.
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}
// The PNG with its header saying w x h (the header's CRC made right).
Bytes withPNGSize(Bytes png, std::uint32_t w, std::uint32_t h) {
    // After the 8-byte signature and the 4-byte chunk length, the chunk type starts at 12, the
    // width at 16 and the height at 20. Five more header bytes follow, and the CRC stands at 29.
    put32(png, 16, w);
    put32(png, 20, h);
    // Must come after both sizes are written. The CRC covers the 4 type bytes and 13 data bytes,
    // 17 from offset 12. With a stale CRC a decoder could refuse the file for that and never get
    // to judge its size.
    put32(png, 29, crc32(png.data() + 12, 17));
    return png;
}
// The JPEG with its frame header saying w x h.
Bytes withJPEGSize(Bytes jpg, std::uint16_t w, std::uint16_t h) {
    // Starts after the two-byte start marker and looks for the first baseline (C0) or progressive
    // (C2) frame header. The bound keeps i + 8, the last byte written, inside the vector. If no
    // such header is found, the bytes come back unchanged.
    for (std::size_t i = 2; i + 9 < jpg.size(); ++i)
        if (jpg[i] == 0xFF && (jpg[i + 1] == 0xC0 || jpg[i + 1] == 0xC2)) {
            // Marker, length and precision take the first five bytes of the segment. The height
            // comes before the width, each with its high byte first.
            jpg[i + 5] = static_cast<std::uint8_t>(h >> 8);
            jpg[i + 6] = static_cast<std::uint8_t>(h);
            jpg[i + 7] = static_cast<std::uint8_t>(w >> 8);
            jpg[i + 8] = static_cast<std::uint8_t>(w);
            break;
        }
    return jpg;
}

// A byte source as the plug-ins write them: seek modes 1 from the start,
// 2 from here, 4 from the end.
class VecXfer : public IXferBytes {
public:
    explicit VecXfer(const Bytes& b) : fBytes(b) {}
    std::uint32_t Read(void* buffer, std::uint32_t count) override {
        // Gives at most what is left: with 10 bytes, position 8 and a count of 5, it copies 2. At
        // the end it copies nothing and returns 0.
        const std::size_t n = std::min<std::size_t>(count, fBytes.size() - std::min(fPos, fBytes.size()));
        std::copy_n(fBytes.begin() + static_cast<std::ptrdiff_t>(fPos), n, static_cast<std::uint8_t*>(buffer));
        fPos += n;
        return static_cast<std::uint32_t>(n);
    }
    std::uint32_t Write(void*, std::uint32_t) override { return 0; }
    // Returns the new position. A target outside the bytes goes to the end instead of failing:
    // with 100 bytes, -10 from the end gives 90, but -200 gives 100. A mode other than 1, 2 or 4
    // leaves the position as it is.
    std::uint32_t Seek(std::int32_t offset, SeekFrom from) override {
        // Worked out in signed 64 bits, so that a negative target can be recognised before it is
        // turned back into an unsigned position.
        std::int64_t p = static_cast<std::int64_t>(fPos);
        if (from == 1) p = offset;
        if (from == 2) p += offset;
        if (from == 4) p = static_cast<std::int64_t>(fBytes.size()) + offset;
        fPos = p < 0 || p > static_cast<std::int64_t>(fBytes.size()) ? fBytes.size() : static_cast<std::size_t>(p);
        return static_cast<std::uint32_t>(fPos);
    }
    void Flush() override {}
    // The state is EOF as soon as the position reaches the end, without waiting for a read that
    // goes past it.
    StreamState GetStreamState() override { return fPos >= fBytes.size() ? kStreamStateEOF : kStreamStateGood; }
    void SetEndOfStream() override { fPos = fBytes.size(); }

private:
    // A reference, not a copy: the vector has to outlive the source.
    const Bytes& fBytes;
    // Never above fBytes.size(): Read advances by what it copied, and Seek and SetEndOfStream stop
    // at the end. Read needs this to form its start iterator.
    std::size_t fPos = 0;
};

class DrawingTest : public toolkittest::ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        // The process ID in the name keeps test processes that run side by side out of each
        // other's files.
        fDir = std::filesystem::temp_directory_path() / ("quillon-drawing-" + std::to_string(::getpid()));
        // The directory has to exist before redPNG writes into it.
        std::filesystem::create_directories(fDir);
        fPNG = redPNG(64, 48, (fDir / "red.png").string());
        fJPEG = redJPEG(64, 48);
    }
    void TearDown() override {
        std::filesystem::remove_all(fDir);
        ToolkitTest::TearDown();
    }
    // The first provider that fully reads the bytes renders them into a
    // white w x h buffer with guard bytes after it.
    struct Preview {
        bool made = false;
        // The index of the provider that claimed the bytes, or -1 when none did. That tells an
        // unclaimed image from one whose preview failed, as `made` is false for both.
        int provider = -1;
        Bytes buffer;
        bool guardsIntact = true;
    };
    // Runs the bytes through the providers in registry order and stops at the first that claims a
    // full import, even if its preview then fails. The returned buffer holds just the w x h
    // pixels.
    Preview preview(const Bytes& bytes, int w, int h) {
        Preview p;
        const std::size_t size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3;
        // Three bytes a pixel and 64 guard bytes of 0xAB. For 100 x 100 the picture takes bytes 0
        // to 29999 and the guards 30000 to 30063, so a write running past the last row changes a
        // guard.
        Bytes buffer(size + 64, 0xAB);
        std::fill_n(buffer.begin(), size, 0xFF);
        InterfacePtr<IK2ServiceRegistry> registry(GetExecutionContextSession(), kServiceRegistryIID);
        for (int i = 0; i < registry->GetServiceProviderCount(kImportProviderService); ++i) {
            InterfacePtr<IPMUnknown> provider(registry->QueryNthServiceProvider(kImportProviderService, i));
            InterfacePtr<IImportProvider> format(provider, IImportProvider::kDefaultIID);
            InterfacePtr<IImportPreview> previewer(provider, kImportPreviewIID);
            // A new stream for each provider, so that no provider depends on where the one before
            // left off.
            auto stream = StreamUtil::CreateMemoryStreamRead(bytes.data(), bytes.size());
            if (!format || !previewer || format->CanImportThisStream(stream.get()) != IImportProvider::kFullImport)
                continue;
            // Looking at the format must not use up the stream, since the same stream is handed to
            // the preview next.
            EXPECT_EQ(stream->GetPosition(), 0);  // put back
            p.provider = i;
            p.made = previewer->Create24bitRGBPreview(buffer.data(), w, h, stream.get());
            break;
        }
        // Has to run before the resize below, which cuts the guards off.
        p.guardsIntact = std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(size), buffer.end(),
                                     [](std::uint8_t b) { return b == 0xAB; });
        buffer.resize(size);
        p.buffer = std::move(buffer);
        return p;
    }
    // The pixel as 0xRRGGBB. With w = 100, the point (50, 5) starts at byte (5 * 100 + 50) * 3 =
    // 1650.
    static std::uint32_t pixel(const Preview& p, int w, int x, int y) {
        const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3;
        return (std::uint32_t{p.buffer[at]} << 16) | (std::uint32_t{p.buffer[at + 1]} << 8) | p.buffer[at + 2];
    }
    std::filesystem::path fDir;
    Bytes fPNG, fJPEG;
};

TEST_F(DrawingTest, PreviewsFitTheImageCentredInsideTheCallersBuffer) {
    for (const Bytes* image : {&fPNG, &fJPEG}) {
        // 64 x 48 into 100 x 100: scaled to 100 x 75, rows 12 to 86.
        const Preview p = preview(*image, 100, 100);
        ASSERT_TRUE(p.made);
        EXPECT_TRUE(p.guardsIntact);
        EXPECT_EQ(pixel(p, 100, 50, 5), 0xFFFFFFu);   // background above
        EXPECT_EQ(pixel(p, 100, 50, 95), 0xFFFFFFu);  // and below
        const std::uint32_t mid = pixel(p, 100, 50, 50);
        // Bounds instead of exact red, since JPEG is lossy and its colours may come back slightly
        // changed.
        EXPECT_GE(mid >> 16, 0xF0u);
        EXPECT_LE((mid >> 8) & 0xFF, 0x10u);
        EXPECT_LE(mid & 0xFF, 0x10u);
    }
    // The formats are told apart: each is claimed by a provider of its own.
    EXPECT_NE(preview(fPNG, 10, 10).provider, preview(fJPEG, 10, 10).provider);
}

TEST_F(DrawingTest, DamagedAndOversizedImagesAreRefusedWithoutWritingOutside) {
    struct Case {
        const char* name;
        Bytes bytes;
        int w, h;
    };
    // The headers are altered while the pixel data stays that of 64 x 48. 5000 x 5000 claims 25
    // million pixels; 40000 x 10 is only 400,000, so that one tests the length of a side and not
    // the area.
    const Case cases[] = {
        {"truncated PNG", Bytes(fPNG.begin(), fPNG.begin() + static_cast<std::ptrdiff_t>(fPNG.size() / 2)), 40, 40},
        {"truncated JPEG", Bytes(fJPEG.begin(), fJPEG.begin() + static_cast<std::ptrdiff_t>(fJPEG.size() / 2)), 40, 40},
        {"PNG over the pixel cap", withPNGSize(fPNG, 5000, 5000), 40, 40},
        {"JPEG over the pixel cap", withJPEGSize(fJPEG, 5000, 5000), 40, 40},
        {"PNG beyond the side cap", withPNGSize(fPNG, 40000, 10), 40, 40},
        {"JPEG claiming more pixels than it has", withJPEGSize(fJPEG, 640, 480), 40, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Preview p = preview(c.bytes, c.w, c.h);
        EXPECT_TRUE(p.guardsIntact);
        // The case's name picks the check: names containing "cap" must be refused. The cut JPEG
        // and the one claiming 640 x 480 may be refused or partly drawn, and only their guards are
        // checked. Renaming a case can thus change what is tested.
        if (std::string(c.name).find("cap") != std::string::npos) {
            EXPECT_FALSE(p.made);
        }
        if (std::string(c.name) == "truncated PNG") {
            EXPECT_FALSE(p.made);
        }
    }
    // A buffer over the cap, or of no size, is refused before the image is read.
    InterfacePtr<IK2ServiceRegistry> registry(GetExecutionContextSession(), kServiceRegistryIID);
    InterfacePtr<IPMUnknown> first(registry->QueryNthServiceProvider(kImportProviderService, 0));
    InterfacePtr<IImportPreview> previewer(first, kImportPreviewIID);
    // Room for a single pixel. 8192 x 8192 would need about 201 million bytes, so a provider that
    // began to write before checking the size would overrun it at once.
    std::uint8_t one[3] = {};
    auto stream = StreamUtil::CreateMemoryStreamRead(fPNG.data(), fPNG.size());
    EXPECT_FALSE(previewer->Create24bitRGBPreview(one, 8192, 8192, stream.get()));
    EXPECT_FALSE(previewer->Create24bitRGBPreview(one, 0, 1, stream.get()));
    EXPECT_FALSE(previewer->Create24bitRGBPreview(nullptr, 1, 1, stream.get()));
}

TEST_F(DrawingTest, MemoryStreamOverAByteSourceFeedsTheProviders) {
    VecXfer source(fPNG);
    auto stream = StreamUtil::CreateMemoryStreamRead(&source);
    ASSERT_TRUE(stream);
    // The length is known without having read anything through the stream.
    EXPECT_EQ(stream->GetLength(), static_cast<std::int64_t>(fPNG.size()));
    InterfacePtr<IK2ServiceRegistry> registry(GetExecutionContextSession(), kServiceRegistryIID);
    bool made = false;
    for (int i = 0; i < registry->GetServiceProviderCount(kImportProviderService) && !made; ++i) {
        InterfacePtr<IPMUnknown> provider(registry->QueryNthServiceProvider(kImportProviderService, i));
        InterfacePtr<IImportProvider> format(provider, IImportProvider::kDefaultIID);
        InterfacePtr<IImportPreview> previewer(provider, kImportPreviewIID);
        if (format->CanImportThisStream(stream.get()) != IImportProvider::kFullImport) continue;
        Bytes buffer(16 * 12 * 3, 0);
        // 64 x 48 goes into 16 x 12 at exactly a quarter, so the picture fills the buffer with no
        // margin.
        made = previewer->Create24bitRGBPreview(buffer.data(), 16, 12, stream.get());
        // The red byte of pixel (8, 6), in the middle. The buffer began as zeros, so a high value
        // there shows that the image was drawn.
        EXPECT_GE(buffer[(6 * 16 + 8) * 3], 0xF0);
    }
    EXPECT_TRUE(made);
    // Reading past the end turns the stream bad.
    std::uint8_t b = 0;
    stream->Seek(static_cast<std::int64_t>(fPNG.size()));
    stream->XferBytes(&b, 1);
    EXPECT_FALSE(stream->IsGood());
}

TEST_F(DrawingTest, ThemeFontsAndEllipsis) {
    InterfacePtr<IInterfaceColors> colors(GetExecutionContextSession(), kInterfaceColorsIID);
    InterfacePtr<IInterfaceFonts> fonts(GetExecutionContextSession(), kInterfaceFontsIID);
    ASSERT_TRUE(colors && fonts);
    IInterfaceColors::RealRGB rgb;
    EXPECT_TRUE(colors->GetRealRGBColor(16, rgb));
    EXPECT_DOUBLE_EQ(rgb.blue, 0.8);
    // An unknown colour index is reported as false, not answered with a default.
    EXPECT_FALSE(colors->GetRealRGBColor(999, rgb));
    const FontMetrics m = fonts->GetMetrics(kInterfaceNormalFont);
    // 13.2 is cut to 13 by the cast.
    EXPECT_EQ(static_cast<std::int16_t>(m.ascent + m.descent + m.leading), 13);  // 1.2 x 11
    EXPECT_TRUE(fonts->GetFont(kInterfaceEmphasisedFont).bold);

    const InterfaceFont f = fonts->GetFont(kInterfaceNormalFont);  // 5.5 a character
    // At 5.5 a character the 11 characters take 60.5 and fit into 61. A width of 33 holds six
    // characters, three letters and three dots. Three dots alone need 16.5, so at 16 nothing is
    // shown.
    const struct {
        const char* text;
        PMReal width;
        const char* shown;
    } rows[] = {{"Hello world", 61, "Hello world"}, {"Hello world", 33, "Hel..."}, {"Hello world", 16, ""},
                {"", 0, ""}};
    for (const auto& r : rows)
        EXPECT_EQ(DrawStringUtils::ShortenWithEllipsis(PMString(r.text, PMString::kDontTranslateDuringCall), r.width, f)
                      .GetUTF8String(),
                  r.shown)
            << r.text << " in " << r.width;
}

TEST_F(DrawingTest, ImageRecordsAndPNGArtDraw) {
    Bytes pixels(4 * 2 * 3, 0);
    // Each pixel has three bytes, red first, so i + 1 is its green byte.
    for (std::size_t i = 0; i < pixels.size(); i += 3) pixels[i + 1] = 0xFF;  // green
    GraphicsImage image(10, 10);
    ImageRecord record = ImageRecords::Make(4, 2, pixels.data());
    // Moved by (3, 3), the 4 x 2 image covers x 3 to 7 and y 3 to 5. The point (4, 4) is inside
    // it, and (1, 1) keeps the white background.
    EXPECT_TRUE(ImageRecords::Draw(image.Port(), record, PMMatrix::Translation(3, 3)));
    EXPECT_EQ(image.PixelAt(4, 4), 0x00FF00u);
    EXPECT_EQ(image.PixelAt(1, 1), 0xFFFFFFu);
    ImageRecord bad = record;
    // A row of four pixels needs 4 * 3 = 12 bytes. With 6, reading by the record's width would run
    // from one row into the next.
    bad.byteWidth = 6;  // shorter than its rows
    EXPECT_FALSE(ImageRecords::Draw(image.Port(), bad));
    bad = record;
    // 32 bits a pixel no longer match the three-byte pixels that were supplied.
    bad.bitsPerPixel = 32;
    EXPECT_FALSE(ImageRecords::Draw(image.Port(), bad));

    PNGArt art;
    EXPECT_TRUE(art.SetFile(IDFile((fDir / "red.png").string())));
    EXPECT_EQ(art.GetWidth(), 64);
    EXPECT_EQ(art.GetHeight(), 48);
    // The stream is a temporary, so the file is closed at the end of this statement and complete
    // when SetFile opens it.
    std::ofstream((fDir / "red.jpg").string(), std::ios::binary).write(reinterpret_cast<const char*>(fJPEG.data()),
                                                                        static_cast<std::streamsize>(fJPEG.size()));
    EXPECT_FALSE(art.SetFile(IDFile((fDir / "red.jpg").string())));
    // A failed SetFile also drops the picture loaded before: the width was 64 and is now 0.
    EXPECT_EQ(art.GetWidth(), 0);
}

// A matrix nothing can be drawn through (an image scaled to nothing) draws
// nothing, not the image at its own size, and leaves the port drawing.
TEST_F(DrawingTest, ImagesThroughAFlatMatrixDrawNothing) {
    Bytes pixels(4 * 2 * 3, 0);
    for (std::size_t i = 0; i < pixels.size(); i += 3) pixels[i + 1] = 0xFF;  // green
    GraphicsImage image(10, 10);
    EXPECT_FALSE(ImageRecords::Draw(image.Port(), ImageRecords::Make(4, 2, pixels.data()), PMMatrix::Scale(0, 0)));
    EXPECT_EQ(image.PixelAt(1, 1), 0xFFFFFFu);
    PNGArt art;
    ASSERT_TRUE(art.SetFile(IDFile((fDir / "red.png").string())));
    art.Draw(image.Port(), PMMatrix::Scale(0, 0));
    EXPECT_EQ(image.PixelAt(1, 1), 0xFFFFFFu);
    // The same port is used again after both flat draws, so any state they left behind would show
    // here.
    EXPECT_TRUE(ImageRecords::Draw(image.Port(), ImageRecords::Make(4, 2, pixels.data()), PMMatrix::Translation(3, 3)));
    EXPECT_EQ(image.PixelAt(4, 4), 0x00FF00u);
}

TEST_F(DrawingTest, ChoosersTakeQueuedAnswersAndShiftIsSettable) {
    // Answers are used up in the order they were queued: the path goes to the first dialog and the
    // cancel to the second. The third finds the queue empty.
    ChooserQueue::QueuePath((fDir / "out.xml").string());
    ChooserQueue::QueueCancel();
    SDKFileSaveChooser save;
    save.SetFilename(PMString("document", PMString::kDontTranslateDuringCall));
    save.AddFilter(0, 0, PMString("xml", PMString::kDontTranslateDuringCall), PMString("XML"));
    save.ShowDialog();
    EXPECT_TRUE(save.IsChosen());
    EXPECT_EQ(save.GetIDFile().GetPath(), (fDir / "out.xml").string());
    save.ShowDialog();  // the queued cancel
    EXPECT_FALSE(save.IsChosen());
    SDKFolderChooser folder;
    folder.ShowDialog();  // nothing queued: cancelled
    EXPECT_FALSE(folder.IsChosen());
    // Dialogs that were cancelled are logged too, so all three appear, in the order they were
    // shown.
    ASSERT_EQ(ChooserQueue::Log().size(), 3u);
    EXPECT_EQ(ChooserQueue::Log()[0].kind, "save");
    EXPECT_EQ(ChooserQueue::Log()[0].defaultName, "document");
    EXPECT_EQ(ChooserQueue::Log()[0].extensions, (std::vector<std::string>{"xml"}));
    EXPECT_EQ(ChooserQueue::Log()[2].kind, "folder");

    EXPECT_FALSE(ModifierKeys::IsShiftKeyPressed());
    ModifierKeys::SetShiftKeyPressed(true);
    EXPECT_TRUE(ModifierKeys::IsShiftKeyPressed());
}

}  // namespace
