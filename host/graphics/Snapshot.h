// Snapshots: a spread rectangle or a page drawn into pixels at a scale and
// resolution, exported as JPEG into a stream, and a memory stream that
// writes through a byte sink (`GraphicsXferBytes`).
#pragma once

#include "host/Object.h"

#include <cstdint>
#include <memory>

namespace host {

class IPMStream;
class GraphicsImage;

// A byte sink that a stream writes through: read, write, then position,
// flush, state and end of stream, which a memory sink answers with 0 or
// ignores.
class GraphicsXferBytes {
public:
    virtual ~GraphicsXferBytes() = default;
    virtual std::uint32_t Read(void* buffer, std::uint32_t count) = 0;
    virtual std::uint32_t Write(const void* buffer, std::uint32_t count) = 0;
    virtual std::uint32_t Seek(std::int32_t offset, std::int32_t mode) = 0;
    virtual void Flush() = 0;
    virtual std::int32_t GetStreamState() = 0;
    virtual void SetEndOfStream() = 0;
};

namespace GraphicsStreamUtil {
// A writing stream whose bytes go to `sink` as they come (the values are
// the host's and unused); a short write makes the stream bad.
std::unique_ptr<IPMStream> CreateMemoryStreamWrite(GraphicsXferBytes* sink, std::int32_t = 0, std::int32_t = 1);
}  // namespace GraphicsStreamUtil

class SnapshotUtilsEx {
public:
    // A rectangle in the spread's inner coordinates, drawn through `m`.
    SnapshotUtilsEx(const PMRect& bounds, const PMMatrix& m, const UIDRef& spread, PMReal xScale, PMReal yScale,
                    PMReal xDPI, PMReal yDPI, PMReal bleed = 1.0, std::int32_t colorSpace = 1, std::int32_t = 0,
                    std::int32_t = 0);
    // A whole page; `minimumResolution` is kept for callers.
    SnapshotUtilsEx(const UIDRef& page, PMReal xScale, PMReal yScale, PMReal dpi, PMReal minimumResolution = 72.0,
                    PMReal bleed = 0.0, std::int32_t colorSpace = 1, std::int32_t = 0, std::int32_t = 0);
    ~SnapshotUtilsEx();
    SnapshotUtilsEx(const SnapshotUtilsEx&) = delete;
    SnapshotUtilsEx& operator=(const SnapshotUtilsEx&) = delete;

    // Pixels: the area x scale x resolution / 72, rounded.
    std::int32_t GetPixelWidth() const { return fWidth; }
    std::int32_t GetPixelHeight() const { return fHeight; }
    // Draws the area; kImageTooLargeError over the pixel cap. The flags go
    // to adornments; images at full resolution or a quarter of it.
    ErrorCode Draw(std::int32_t flags, bool fullResolutionImages, PMReal greekBelow = 3.0, std::int32_t = 1,
                   std::int32_t transparency = 0, void* idleTimer = nullptr, void* map = nullptr, std::int32_t = 0);
    // Encoding 0 baseline, 1 progressive; quality 0 to 3 (2 = 75).
    ErrorCode ExportImageToJPEG(IPMStream* stream, std::int32_t encoding, std::int32_t quality, bool = false);

private:
    void Size(PMReal xScale, PMReal yScale, PMReal xDPI, PMReal yDPI);
    UIDRef fSpread, fPage;
    PMRect fArea;  // pasteboard coordinates
    std::int32_t fWidth = 0, fHeight = 0;
    bool fTooLarge = false;
    std::unique_ptr<GraphicsImage> fImage;
};

}  // namespace host
