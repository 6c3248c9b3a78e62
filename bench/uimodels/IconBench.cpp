// Decoding a server icon of N x N pixels into the two background buffers,
// beside giflib reading the same GIF and mapping its indices through the
// colour map into two buffers alike. Both grow with the pixel count.
#include "ui/models/dtpTOVAIconUtils.h"

#include "bench/core/Ratios.h"

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cstring>
#include <random>

namespace {

// A GIF of random colours from a 256-entry grey map, coded without
// compression: 9-bit codes, a clear code before every 254 of them so that
// the table never widens them.
std::vector<uint8_t> makeGIF(int side)
{
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    auto word = [&](int value) {
        // Low byte first, as GIF stores its 16-bit numbers: a side of 512 becomes 0x00, 0x02.
        out.push_back(static_cast<uint8_t>(value & 0xFF));
        out.push_back(static_cast<uint8_t>(value >> 8));
    };
    word(side);
    word(side);
    // The low three bits of 0xF7 are 7, which announces a global colour map of 2^(7+1) = 256
    // entries. Exactly that many triples must follow, or the decoder takes the image descriptor
    // for colours.
    out.insert(out.end(), {0xF7, 0, 0});
    for (int i = 0; i < 256; ++i)
        out.insert(out.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)});
    out.push_back(',');
    word(0);
    word(0);
    word(side);
    word(side);
    out.push_back(0);
    // The LZW minimum code size. With 8, codes 0 to 255 are pixels, 256 clears the table, 257 ends
    // the data, and codes start out 9 bits wide.
    out.push_back(8);

    std::vector<uint8_t> data;
    uint32_t bits = 0;
    int count = 0;
    // Packs codes from the low bit up. At most 7 bits wait between calls, so a new code reaches
    // bit 15 at most. The first call holds 9 bits, writes one byte and leaves 1 bit waiting.
    auto code = [&](int value) {
        bits |= static_cast<uint32_t>(value) << count;
        for (count += 9; count >= 8; count -= 8, bits >>= 8)
            data.push_back(static_cast<uint8_t>(bits & 0xFF));
    };
    // The fixed seed gives both benchmarks the same pixels for a given side.
    std::mt19937 random(47);
    for (int i = 0; i < side * side; ++i) {
        // After a clear, each code but the first adds a table entry, so 254 codes fill 258 to 510.
        // The decoder would go to 10 bits once 511 was filled too.
        if (i % 254 == 0)
            code(256);
        code(static_cast<int>(random() % 256));
    }
    code(257);
    if (count)
        data.push_back(static_cast<uint8_t>(bits & 0xFF));
    // Image data travels in blocks of at most 255 bytes, each behind its length: 600 bytes become
    // 255, 255 and 90. The zero after the loop ends the chain.
    for (size_t at = 0; at < data.size(); at += 255) {
        size_t length = std::min<size_t>(255, data.size() - at);
        out.push_back(static_cast<uint8_t>(length));
        out.insert(out.end(), data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + length));
    }
    out.push_back(0);
    out.push_back(';');
    return out;
}

void BM_DecodeGIF_Ours(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    const std::vector<uint8_t> bytes = makeGIF(side);
    for (auto _ : state) {
        dtpTOVAIconUtils::dtpTOVAUIData entry(bytes);
        bool decoded = dtpTOVAIconUtils::decodeGIF(entry, {255, 255, 255}, {0, 0, 0});
        benchmark::DoNotOptimize(decoded);
        benchmark::DoNotOptimize(entry.fPixelsB[3 * side * side - 1]);
    }
    // The linear fit runs against pixels, not the side: 1024 counts as 1,048,576.
    state.SetComplexityN(static_cast<int64_t>(side) * side);
}

struct Source {
    const std::vector<uint8_t>* bytes;
    size_t at;
};

// Hands out no more than is left, so the offset never passes the end. At the end it returns 0, and
// giflib takes a short count as a failed read.
int readMemory(GifFileType* file, GifByteType* out, int length)
{
    auto* source = static_cast<Source*>(file->UserData);
    size_t n = std::min<size_t>(static_cast<size_t>(length), source->bytes->size() - source->at);
    std::memcpy(out, source->bytes->data() + source->at, n);
    source->at += n;
    return static_cast<int>(n);
}

void BM_DecodeGIF_Giflib(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    const std::vector<uint8_t> bytes = makeGIF(side);
    for (auto _ : state) {
        Source source{&bytes, 0};
        int error = 0;
        GifFileType* file = DGifOpen(&source, readMemory, &error);
        if (!file || DGifSlurp(file) != GIF_OK) {
            state.SkipWithError("giflib could not read the image");
            break;
        }
        // The same output as ours: two RGB buffers through the colour map.
        const SavedImage& image = file->SavedImages[0];
        // The screen's map, because makeGIF writes no local one.
        const ColorMapObject* map = file->SColorMap;
        const size_t pixels = static_cast<size_t>(side) * side;
        std::unique_ptr<uint8_t[]> a(new uint8_t[pixels * 3]()), b(new uint8_t[pixels * 3]());
        for (size_t i = 0; i < pixels; ++i) {
            const GifColorType& colour = map->Colors[image.RasterBits[i]];
            uint8_t* pa = a.get() + 3 * i;
            uint8_t* pb = b.get() + 3 * i;
            pa[0] = pb[0] = colour.Red;
            pa[1] = pb[1] = colour.Green;
            pa[2] = pb[2] = colour.Blue;
        }
        benchmark::DoNotOptimize(b[pixels * 3 - 1]);
        // Closing frees the raster and the colour map, so it has to follow the loop that reads
        // them.
        DGifCloseFile(file, &error);
    }
    state.SetComplexityN(static_cast<int64_t>(side) * side);
}

BENCHMARK(BM_DecodeGIF_Ours)->Arg(16)->Arg(128)->Arg(512)->Arg(1024)->Complexity(benchmark::oN);
BENCHMARK(BM_DecodeGIF_Giflib)->Arg(16)->Arg(128)->Arg(512)->Arg(1024)->Complexity(benchmark::oN);

const bool sRatios = addRatio("GIF icon 16 px, ours / giflib", "BM_DecodeGIF_Ours/16", "BM_DecodeGIF_Giflib/16") &&
                     addRatio("GIF 512 px, ours / giflib", "BM_DecodeGIF_Ours/512", "BM_DecodeGIF_Giflib/512") &&
                     addRatio("GIF ours, 1024 px / 512 px", "BM_DecodeGIF_Ours/1024", "BM_DecodeGIF_Ours/512");

}  // namespace
