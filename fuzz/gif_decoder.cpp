// The icon decoder reads GIF bytes that the server delivers with each object
// user type; the corpus holds the decoder's test images. Every decoded image
// must stay within its side limit and have both buffers. The same bytes then
// also describe a valid image (its size, colours, pixels and the lengths of
// its data's sub-blocks, down to one byte), which is written as a GIF here
// and must decode to exactly its pixels.
#include "fuzz/FuzzSupport.h"
#include "ui/models/dtpTOVAIconUtils.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <unordered_map>

namespace {

// Codes least significant bit first, as GIF packs them.
class BitWriter {
public:
    void write(int code, int size)
    {
        fValue |= static_cast<uint32_t>(code) << fCount;
        fCount += size;
        for (; fCount >= 8; fCount -= 8, fValue >>= 8)
            fBytes.push_back(static_cast<uint8_t>(fValue & 0xFF));
    }
    std::vector<uint8_t> finish()
    {
        if (fCount > 0)
            fBytes.push_back(static_cast<uint8_t>(fValue & 0xFF));
        return std::move(fBytes);
    }

private:
    std::vector<uint8_t> fBytes;
    uint32_t fValue = 0;
    int fCount = 0;
};

// Variable-length-code LZW as GIF readers expect it (scripts/gifwriter.py):
// a clear code first, codes widening as the reader's table fills, a clear
// code whenever the table is full, the end code last.
std::vector<uint8_t> lzw(const std::vector<int>& indices, int minCodeSize)
{
    const int clear = 1 << minCodeSize, end = clear + 1;
    BitWriter bits;
    std::unordered_map<uint32_t, int> table;  // prefix code << 8 | index
    int size = minCodeSize + 1, next = end + 1, prefix = -1;
    bool fresh = true;
    bits.write(clear, size);
    for (int index : indices) {
        if (prefix < 0) {
            prefix = index;
            continue;
        }
        const uint32_t key = static_cast<uint32_t>(prefix) << 8 | static_cast<uint32_t>(index);
        if (auto it = table.find(key); it != table.end()) {
            prefix = it->second;
            continue;
        }
        bits.write(prefix, size);
        table[key] = next++;
        if (next > (1 << size) && size < 12)
            ++size;
        fresh = false;
        if (next >= 4096) {
            bits.write(clear, size);
            table.clear();
            size = minCodeSize + 1;
            next = end + 1;
            fresh = true;
        }
        prefix = index;
    }
    if (prefix >= 0) {
        bits.write(prefix, size);
        if (!fresh && next < 4096 && next >= (1 << size) && size < 12)
            ++size;
    }
    bits.write(end, size);
    return bits.finish();
}

struct Image {
    int width = 0, height = 0, depth = 0;
    std::vector<int> pixels;
    std::vector<std::array<uint8_t, 3>> palette;
};

// The image the input describes: byte 0 the width, 1 the height, 2 the
// colour depth, the rest the pixels' indices and the sub-block lengths.
Image imageOf(const uint8_t* data, size_t size)
{
    Image image;
    image.width = 1 + data[0] % 24;
    image.height = 1 + data[1] % 24;
    image.depth = 1 + data[2] % 8;
    for (int i = 0; i < (1 << image.depth); ++i)
        image.palette.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7)});
    for (int i = 0; i < image.width * image.height; ++i)
        image.pixels.push_back(data[3 + i % (size - 3)] % (1 << image.depth));
    return image;
}

std::vector<uint8_t> gifOf(const Image& image, const uint8_t* data, size_t size)
{
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    auto put16 = [&out](int v) {
        out.push_back(static_cast<uint8_t>(v & 0xFF));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    put16(image.width);
    put16(image.height);
    out.push_back(static_cast<uint8_t>(0x80 | (image.depth - 1) << 4 | (image.depth - 1)));
    out.push_back(0);
    out.push_back(0);
    for (const auto& rgb : image.palette)
        out.insert(out.end(), rgb.begin(), rgb.end());
    out.push_back(',');
    put16(0);
    put16(0);
    put16(image.width);
    put16(image.height);
    out.push_back(0);
    const int minCodeSize = std::max(2, image.depth);
    out.push_back(static_cast<uint8_t>(minCodeSize));
    const std::vector<uint8_t> coded = lzw(image.pixels, minCodeSize);
    // Sub-block lengths from the input, read from its end: 1 to 255 bytes.
    size_t at = 0, pick = size;
    while (at < coded.size()) {
        pick = pick > 3 ? pick - 1 : size - 1;
        const size_t length = std::min<size_t>(1 + data[pick] % 255, coded.size() - at);
        out.push_back(static_cast<uint8_t>(length));
        out.insert(out.end(), coded.begin() + static_cast<std::ptrdiff_t>(at),
                   coded.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    }
    out.push_back(0);
    out.push_back(';');
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::installQuietPlatform();
    dtpTOVAIconUtils::Colour a{1, 2, 3};
    dtpTOVAIconUtils::Colour b{4, 5, 6};
    dtpTOVAIconUtils::dtpTOVAUIData entry(std::vector<uint8_t>(data, data + size));
    if (dtpTOVAIconUtils::decodeGIF(entry, a, b)) {
        if (entry.fWidth < 1 || entry.fHeight < 1 || entry.fWidth > dtpTOVAIconUtils::kMaxSide ||
            entry.fHeight > dtpTOVAIconUtils::kMaxSide || !entry.fPixelsA || !entry.fPixelsB)
            std::abort();
    }
    if (size > 3) {
        const Image image = imageOf(data, size);
        dtpTOVAIconUtils::dtpTOVAUIData written(gifOf(image, data, size));
        fuzz::check(dtpTOVAIconUtils::decodeGIF(written, a, b), "a written GIF did not decode");
        fuzz::check(written.fWidth == image.width && written.fHeight == image.height, "a written GIF decoded at another size");
        for (size_t i = 0; i < image.pixels.size(); ++i) {
            const auto& rgb = image.palette[static_cast<size_t>(image.pixels[i])];
            fuzz::check(std::equal(rgb.begin(), rgb.end(), written.fPixelsA.get() + 3 * i) &&
                            std::equal(rgb.begin(), rgb.end(), written.fPixelsB.get() + 3 * i),
                        "a written GIF decoded to other pixels");
        }
    }
    fuzz::forgetQueuedLogLines();
    return 0;
}
