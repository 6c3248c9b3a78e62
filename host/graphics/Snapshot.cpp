/*
 * Turns an area of a spread into pixels and then into a JPEG. Both constructors reduce their input
 * to a rectangle in pasteboard coordinates and fix the pixel size from it, so the size can be read
 * before anything is drawn. Draw renders that rectangle into an image the object owns, and the
 * export encodes this image, so Draw must have succeeded first. Failures also set the global error
 * code.
 */
#include "host/graphics/Snapshot.h"

#include "host/Commands.h"
#include "host/Layout.h"
#include "host/Stream.h"
#include "host/graphics/GraphicsIDs.h"
#include "host/graphics/GraphicsPort.h"
#include "host/graphics/ImageCodecs.h"
#include "host/graphics/Render.h"

#include <cmath>

namespace host {

namespace {

ErrorCode snapshotFail(ErrorCode code, const char* why) {
    PMString text(why, PMString::kDontTranslateDuringCall);
    ErrorUtils::PMSetGlobalErrorCode(code, &text);
    return code;
}

}  // namespace

// `m` is applied first, then the spread's own matrix, which takes the bounds to pasteboard
// coordinates.
SnapshotUtilsEx::SnapshotUtilsEx(const PMRect& bounds, const PMMatrix& m, const UIDRef& spread, PMReal xScale,
                                 PMReal yScale, PMReal xDPI, PMReal yDPI, PMReal, std::int32_t, std::int32_t, std::int32_t)
    : fSpread(spread) {
    fArea = m.Then(Geometry::InnerToPasteboardMatrix(spread)).Transform(bounds);
    Size(xScale, yScale, xDPI, yDPI);
}

SnapshotUtilsEx::SnapshotUtilsEx(const UIDRef& page, PMReal xScale, PMReal yScale, PMReal dpi, PMReal, PMReal,
                                 std::int32_t, std::int32_t, std::int32_t)
    : fPage(page) {
    fSpread = UIDRef(page.GetDataBase(), LayoutUtils::GetSpreadOf(page));
    fArea = Geometry::GetBoundsInPasteboard(page);
    Size(xScale, yScale, dpi, dpi);
}

SnapshotUtilsEx::~SnapshotUtilsEx() = default;

// A point is 1/72 inch: 612 x 792 points at scale 1 and 144 dpi give 1224 x 1584 pixels. Areas
// that round to under one pixel, and NaN, are refused through the same flag as oversized ones.
void SnapshotUtilsEx::Size(PMReal xScale, PMReal yScale, PMReal xDPI, PMReal yDPI) {
    const double w = std::round(fArea.Width() * xScale * xDPI / 72.0);
    const double h = std::round(fArea.Height() * yScale * yDPI / 72.0);
    // Resolutions come from configuration: refuse what would not fit in memory.
    fTooLarge = !(w >= 1 && h >= 1) || w > codecs::kMaxImageSide || h > codecs::kMaxImageSide ||
                w * h > static_cast<double>(codecs::kMaxImagePixels);
    // The cast runs only once the value is known to be in range.
    fWidth = fTooLarge ? 0 : static_cast<std::int32_t>(w);
    fHeight = fTooLarge ? 0 : static_cast<std::int32_t>(h);
}

ErrorCode SnapshotUtilsEx::Draw(std::int32_t flags, bool fullResolutionImages, PMReal, std::int32_t, std::int32_t, void*,
                                void*, std::int32_t) {
    if (fTooLarge) return snapshotFail(kImageTooLargeError, "the snapshot is larger than the pixel cap");
    if (fSpread.IsNull()) return snapshotFail(kInvalidArgument, "no spread");
    fImage = std::make_unique<GraphicsImage>(fWidth, fHeight);
    IGraphicsPort& port = fImage->Port();
    // Uses the rounded pixel size, so the area fills the image exactly: 100.4 points at 72 dpi
    // become 100 pixels, a factor of about 0.996.
    port.scale(fWidth / fArea.Width(), fHeight / fArea.Height());
    port.translate(-fArea.left, -fArea.top);
    RenderOptions options;
    options.flags = flags;
    options.fullResolutionImages = fullResolutionImages;
    port.cliprect(fArea);
    Renderer::DrawSpreadArea(port, fSpread, fArea, options);
    return kSuccess;
}

ErrorCode SnapshotUtilsEx::ExportImageToJPEG(IPMStream* stream, std::int32_t encoding, std::int32_t quality, bool) {
    if (fTooLarge) return snapshotFail(kImageTooLargeError, "the snapshot is larger than the pixel cap");
    if (!stream) return snapshotFail(kInvalidArgument, "no stream");
    if (!fImage) return snapshotFail(kFailure, "nothing drawn");
    std::size_t stride = 0;
    const std::uint32_t* rows = fImage->Rows(stride);
    std::string error;
    if (!codecs::WriteJPEG(*stream, fWidth, fHeight, rows, stride, quality, encoding == 1, error))
        return snapshotFail(kFileError, error.c_str());
    // Reached only on success; after a failed write the stream isn't closed here.
    stream->Close();
    return kSuccess;
}

}  // namespace host
