// Snapshots: a spread rectangle or a page drawn into pixels at a scale and
// resolution, exported as JPEG into a stream (such as one over a byte sink,
// `StreamUtil::CreateXferStreamWrite`).
#pragma once

#include "host/Object.h"

#include <cstdint>
#include <memory>

namespace host {

class IPMStream;
class GraphicsImage;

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
