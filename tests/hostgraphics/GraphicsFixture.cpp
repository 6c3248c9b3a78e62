/*
 * Makes what the graphics tests work on: PNG, JPEG and text files written at test time, and items
 * imported from them and placed into frames. The file writers return the full path, which a test
 * can hand straight to Place; Place imports the file, asks Bounds for the item's size and puts it
 * into the frame at that size. Two free functions measure the heap in use and run a command. A
 * failed step inside a helper is reported with EXPECT, so the helper still carries on and returns.
 */
#include "GraphicsFixture.h"

#include "host/Stream.h"
#include "host/graphics/GraphicsPort.h"
#include "host/text/Utilities.h"

#include <malloc.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>

#if defined(__SANITIZE_ADDRESS__)
#define QUILLON_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLON_ASAN 1
#endif
#endif
#if QUILLON_ASAN
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace hosttest {

// The address sanitizer puts its own allocator in place of malloc, so mallinfo2 would not see
// those blocks and the sanitizer's counter is asked instead.
std::size_t HeapInUse() {
#if QUILLON_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

namespace {
// Highest byte first, as PNG stores its numbers: 9 becomes 00 00 00 09.
void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<std::uint8_t>(x >> s));
}
}  // namespace

std::string GraphicsTest::WritePNG(const std::string& name, int width, int height, int dpi, std::uint32_t rgb) {
    const std::string path = Path(name);
    {
        GraphicsImage image(width, height);
        image.Port().setrgbcolor(((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0);
        image.Port().fillrect({0, 0, double(width), double(height)});
        std::string error;
        EXPECT_TRUE(image.WritePNG(path, error)) << error;
    }
    if (dpi > 0) {
        // A pHYs chunk right after the header chunk (8 + 25 bytes in).
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        std::vector<std::uint8_t> chunk;
        put32(chunk, 9);
        for (char ch : std::string("pHYs")) chunk.push_back(static_cast<std::uint8_t>(ch));
        // PNG stores whole pixels per metre, so the value is rounded: 144 / 0.0254 is 5669.29 and
        // becomes 5669, which reads back as 143.99 dpi.
        const auto ppm = static_cast<std::uint32_t>(dpi / 0.0254 + 0.5);
        put32(chunk, ppm);
        put32(chunk, ppm);
        chunk.push_back(1);
        // The checksum covers the chunk's type and data, 4 + 9 = 13 bytes, and leaves out the
        // length in front.
        put32(chunk, static_cast<std::uint32_t>(crc32(0, chunk.data() + 4, 13)));
        bytes.insert(bytes.begin() + 33, chunk.begin(), chunk.end());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    return path;
}

std::string GraphicsTest::WriteJPEG(const std::string& name, int width, int height, int dpi, std::uint32_t rgb) {
    const std::string path = Path(name);
    std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height), rgb);
    auto out = StreamUtil::CreateFileStreamWrite(IDFile(path));
    std::string error;
    EXPECT_TRUE(codecs::WriteJPEG(*out, width, height, pixels.data(), std::size_t(width), 2, false, error,
                                  static_cast<std::uint16_t>(dpi)))
        << error;
    out->Close();
    return path;
}

std::string GraphicsTest::WriteText(const std::string& name, const std::string& text) {
    const std::string path = Path(name);
    std::ofstream(path) << text;
    return path;
}

UID GraphicsTest::Place(const std::string& path, UID frame) {
    UID item;
    EXPECT_EQ(GraphicsCmds::ImportFile(fDB, IDFile(path), &item), kSuccess);
    const PMRect b = Bounds(item, 0);
    EXPECT_EQ(GraphicsCmds::PlaceInFrame(UIDRef(fDB, item), UIDRef(fDB, frame), {0, 0}, {b.Width(), b.Height()}), kSuccess);
    return item;
}

PMRect GraphicsTest::Bounds(UID item, int space) const {
    InterfacePtr<IGeometryFacade> facade(QueryUtils<IGeometryFacade>());
    return facade->GetItemBounds(UIDRef(fDB, item), space, 0);
}

int RunTool(const std::string& command, std::string* out) {
    // The redirection is appended to the text of the command, so in a chain of commands it
    // silences just the last one.
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return -1;
    std::string text;
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) text.append(buffer.data(), n);
    const int status = pclose(pipe);
    if (out) *out = text;
    // A program ended by a signal has no exit code and gives -1, the same as a pipe that could not
    // be opened.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace hosttest
