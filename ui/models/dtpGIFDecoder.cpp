// GIF reading for icons: the header, colour maps, extensions and the first
// image, whose variable-length-code LZW data decode into both pixel buffers.
// The bytes come from the server, so every table index and size is bounded.
#include "ui/models/dtpTOVAIconUtils.h"

#include "logic/core/dtpLog.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr int kTableSize = 4096;
constexpr int kStackSize = 8192;
constexpr int kMapSize = 256;

void report(int line, const char* stage, const char* message)
{
    alertError(__FILE__, line, stage, "%s", message);
}

using ColourMap = std::array<std::array<uint16_t, 3>, kMapSize>;

class GIFReader {
public:
    GIFReader(const std::vector<uint8_t>& bytes) : fData(bytes.data()), fSize(bytes.size()) {}

    // Every read needs one byte to remain after it.
    bool read(uint8_t* out, size_t count)
    {
        if (fPosition + count >= fSize)
            return false;
        std::memcpy(out, fData + fPosition, count);
        fPosition += count;
        return true;
    }
    bool moreThanOneLeft() const { return fPosition + 1 < fSize; }

    // One sub-block into buffer: its length, kMissingSize when no length
    // byte is left, kFailedRead (buffer cleared) when the data do not fit.
    static constexpr int kMissingSize = -1;
    static constexpr int kFailedRead = -2;
    int getDataBlock(uint8_t* buffer)
    {
        uint8_t count = 0;
        if (!read(&count, 1)) {
            report(__LINE__, "getDataBlock", "error in getting DataBlock size\n");
            return kMissingSize;
        }
        fZeroBlock = count == 0;
        if (count != 0 && !read(buffer, count)) {
            report(__LINE__, "getDataBlock", "error in reading DataBlock\n");
            std::memset(buffer, 0, count);
            return kFailedRead;
        }
        return count;
    }
    // Skips sub-blocks up to the one of length 0; false when the data ran out.
    bool skipBlocks()
    {
        uint8_t buffer[256];
        for (;;) {
            int count = getDataBlock(buffer);
            if (count == kMissingSize)
                return false;
            if (count == 0)
                return true;
        }
    }

    bool fZeroBlock = false;

private:
    const uint8_t* fData;
    size_t fSize;
    size_t fPosition = 0;
};

// The LZW state of one image.
class LZWDecoder {
public:
    LZWDecoder(GIFReader& reader, int setCodeSize) : fReader(reader), fSetCodeSize(setCodeSize)
    {
        fClearCode = 1 << setCodeSize;
        fEndCode = fClearCode + 1;
        // Roots stand for themselves; every other entry starts cleared and
        // is cleared again on a clear code up to the highest one written.
        for (int i = 0; i < fClearCode; ++i)
            fSuffix[i] = i;
        fWritten = fClearCode;
        resetTables();
    }

    // The next colour index; negative at the end of the image.
    int readByte()
    {
        if (fFresh) {
            fFresh = false;
            do
                fFirstCode = fOldCode = getCode();
            while (fFirstCode == fClearCode);
            return fFirstCode;
        }
        if (fTop > 0)
            return fStack[--fTop];
        for (;;) {
            int code = getCode();
            if (code < 0)
                return code;
            if (code == fClearCode) {
                resetTables();
                fFresh = false;
                fFirstCode = fOldCode = getCode();
                return fFirstCode;
            }
            if (code == fEndCode)
                return endOfData();
            int incoming = code;
            if (code >= fMaxCode) {
                if (!push(fFirstCode))
                    return -2;
                code = fOldCode;
            }
            while (code >= fClearCode) {
                if (!push(fSuffix[code]))
                    return -2;
                if (fPrefix[code] == code) {
                    // A table that leads back to itself: the image ends here.
                    report(__LINE__, "readLZWByte", "circular table entry BIG ERROR");
                    return -2;
                }
                code = fPrefix[code];
            }
            fFirstCode = fSuffix[code];
            if (!push(fFirstCode))
                return -2;
            if (fMaxCode < kTableSize) {
                fPrefix[fMaxCode] = fOldCode;
                fSuffix[fMaxCode] = fFirstCode;
                ++fMaxCode;
                fWritten = std::max(fWritten, fMaxCode);
                if (fMaxCode >= fMaxCodeSize && fMaxCodeSize < kTableSize) {
                    fMaxCodeSize *= 2;
                    ++fCodeSize;
                }
            }
            fOldCode = incoming;
            if (fTop > 0)
                return fStack[--fTop];
        }
    }

private:
    void resetTables()
    {
        fCodeSize = fSetCodeSize + 1;
        fMaxCodeSize = 2 * fClearCode;
        fMaxCode = fClearCode + 2;
        std::fill(fPrefix.begin() + fClearCode, fPrefix.begin() + fWritten, 0);
        std::fill(fSuffix.begin() + fClearCode, fSuffix.begin() + fWritten, 0);
        fWritten = fClearCode;
        fTop = 0;
    }

    // A full stack means a cycle in the table; the image ends.
    bool push(int value)
    {
        if (fTop >= kStackSize)
            return false;
        fStack[fTop++] = value;
        return true;
    }

    int endOfData()
    {
        if (fReader.fZeroBlock)
            return -2;
        uint8_t buffer[256];
        for (;;) {
            int count = fReader.getDataBlock(buffer);
            if (count == 0)
                return -2;
            if (count == GIFReader::kMissingSize) {
                report(__LINE__, "readLZWByte", "missing EOD in data stream (common occurence)\n");
                return -2;
            }
        }
    }

    int getCode()
    {
        // A sub-block may be shorter than a code (a valid GIF may have blocks
        // of one byte): read blocks until the code is whole. The two bytes
        // carried over hold the bits left, fewer than a code's twelve.
        while (fCurrentBit + fCodeSize > fLastBit) {
            if (fDone) {
                report(__LINE__, "getCode", "ran off the end of my bits");
                return -1;
            }
            fBuffer[0] = fBuffer[fLastByte - 2];
            fBuffer[1] = fBuffer[fLastByte - 1];
            int count = fReader.getDataBlock(&fBuffer[2]);
            if (count == GIFReader::kMissingSize) {
                // Nothing more to read: further codes would be made up.
                count = 0;
            } else if (count == GIFReader::kFailedRead) {
                count = 255;
            }
            if (count == 0)
                fDone = true;
            fLastByte = 2 + count;
            fCurrentBit = fCurrentBit - fLastBit + 16;
            fLastBit = fLastByte * 8;
        }
        // Least significant bit first; a code of at most 12 bits spans at
        // most three bytes, all inside the buffer.
        const int at = fCurrentBit / 8;
        const uint32_t window = fBuffer[at] | fBuffer[at + 1] << 8 | fBuffer[at + 2] << 16;
        int code = static_cast<int>((window >> (fCurrentBit % 8)) & ((1u << fCodeSize) - 1));
        fCurrentBit += fCodeSize;
        return code;
    }

    GIFReader& fReader;
    int fSetCodeSize;
    int fCodeSize = 0;
    int fClearCode = 0;
    int fEndCode = 0;
    int fMaxCode = 0;
    int fMaxCodeSize = 0;
    int fFirstCode = 0;
    int fOldCode = 0;
    bool fFresh = true;
    std::array<int, kTableSize> fPrefix{};
    std::array<int, kTableSize> fSuffix{};
    std::array<int, kStackSize> fStack;  // read only below fTop
    int fTop = 0;
    int fWritten = 0;  // entries from the clear code up to here may be set
    // Two bytes carried over, one sub-block, and room for the bits a short
    // block leaves a code short of.
    std::array<uint8_t, 280> fBuffer{};
    int fCurrentBit = 0;
    int fLastBit = 0;
    int fLastByte = 2;
    bool fDone = false;
};

struct ImageTarget {
    dtpTOVAIconUtils::dtpTOVAUIData& entry;
    const ColourMap& map;
    bool interlaced;
    const dtpTOVAIconUtils::Colour& colourA;
    const dtpTOVAIconUtils::Colour& colourB;
    int transparent;
};

void writePixel(uint8_t* pixel, const std::array<uint16_t, 3>& rgb)
{
    for (int i = 0; i < 3; ++i)
        pixel[i] = static_cast<uint8_t>(rgb[i] & 0xFF);
}

void writePixel(uint8_t* pixel, const dtpTOVAIconUtils::Colour& colour)
{
    writePixel(pixel, std::array<uint16_t, 3>{colour.fRed, colour.fGreen, colour.fBlue});
}

void readImage(GIFReader& reader, const ImageTarget& target)
{
    uint8_t setCodeSize = 0;
    if (!reader.read(&setCodeSize, 1))
        return;
    // Larger sizes would index past the colour map; the image stays cleared.
    if (setCodeSize < 2 || setCodeSize > 8)
        return;
    auto lzw = std::make_unique<LZWDecoder>(reader, setCodeSize);
    const int width = target.entry.fWidth;
    const int height = target.entry.fHeight;
    static constexpr int kIncrement[] = {8, 8, 4, 2};
    static constexpr int kStart[] = {0, 4, 2, 1, 32767};
    std::vector<int> line(static_cast<size_t>(width));
    int row = 0;
    int pass = 0;
    while (row < height) {
        for (int& index : line) {
            index = lzw->readByte();
            // The first code after a clear may be any code, not only a colour.
            if (index < 0 || index >= kMapSize)
                return;
        }
        size_t offset = static_cast<size_t>(width) * 3 * static_cast<size_t>(row);
        for (int x = 0; x < width; ++x) {
            uint8_t* a = target.entry.fPixelsA.get() + offset + 3 * x;
            uint8_t* b = target.entry.fPixelsB.get() + offset + 3 * x;
            if (target.transparent != -1 && line[x] == target.transparent) {
                writePixel(a, target.colourA);
                writePixel(b, target.colourB);
            } else {
                writePixel(a, target.map[line[x]]);
                writePixel(b, target.map[line[x]]);
            }
        }
        if (!target.interlaced) {
            ++row;
            continue;
        }
        row += kIncrement[pass];
        // Short images skip the passes that start below their last row.
        while (row >= height && pass < 4)
            row = kStart[++pass];
    }
    if (lzw->readByte() >= 0)
        report(__LINE__, "readImage", "too much input data, ignoring extra...\n");
}

bool readColourMap(GIFReader& reader, int entries, ColourMap& map)
{
    for (int i = 0; i < entries; ++i) {
        uint8_t rgb[3];
        if (!reader.read(rgb, 3))
            return false;
        map[i] = {rgb[0], rgb[1], rgb[2]};
    }
    return true;
}

int littleEndian(const uint8_t* bytes)
{
    return bytes[0] | (bytes[1] << 8);
}

}  // namespace

bool dtpTOVAIconUtils::decodeGIF(dtpTOVAUIData& entry, const Colour& colourA, const Colour& colourB)
{
    GIFReader reader(entry.fBytes);
    uint8_t header[6];
    if (entry.fBytes.size() < 7 || !reader.read(header, 6))
        return false;
    if (std::memcmp(header, "GIF87a", 6) != 0 && std::memcmp(header, "GIF89a", 6) != 0)
        return false;
    uint8_t screen[7];
    if (entry.fBytes.size() < 14 || !reader.read(screen, 7))
        return false;
    const uint8_t flags = screen[4];
    ColourMap global{};
    if ((flags & 0x80) && !readColourMap(reader, 2 << (flags & 7), global))
        return false;

    int transparent = -1;
    uint8_t block[256];
    while (reader.moreThanOneLeft()) {
        uint8_t introducer = 0;
        reader.read(&introducer, 1);
        if (introducer == ';')
            return false;
        if (introducer == '!') {
            uint8_t label = 0;
            if (!reader.read(&label, 1))
                return false;
            if (label == 0xF9 || label == 0xFF) {
                std::memset(block, 0, sizeof block);
                if (reader.getDataBlock(block) == GIFReader::kMissingSize)
                    return false;
                if (label == 0xF9 && (block[0] & 1))
                    transparent = block[3];
            }
            if (!reader.skipBlocks())
                return false;
            continue;
        }
        if (introducer != ',')
            continue;
        uint8_t descriptor[9];
        if (!reader.read(descriptor, 9))
            return false;
        const int width = littleEndian(descriptor + 4);
        const int height = littleEndian(descriptor + 6);
        // Larger sides would allocate gigabytes for an icon.
        if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
            return false;
        ColourMap local{};
        const ColourMap* map = &global;
        if (descriptor[8] & 0x80) {
            if (!readColourMap(reader, 1 << ((descriptor[8] & 7) + 1), local))
                return false;
            map = &local;
        }
        // Sized only once the image can be read, so that a refused image
        // leaves no pixels that a later decoding would take as its own.
        setSize(entry, width, height);
        readImage(reader, {entry, *map, (descriptor[8] & 0x40) != 0, colourA, colourB, transparent});
        return true;
    }
    return false;
}
