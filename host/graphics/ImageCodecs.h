// PNG and JPEG files: their size and resolution, their pixels, and JPEG
// writing. Every reader checks lengths and sizes before it allocates:
// image files come from outside (assets downloaded from a server).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

class IPMStream;

namespace codecs {

enum class ImageFormat : std::int32_t { kNone = 0, kPNG = 1, kJPEG = 2 };

struct ImageHeader {
    ImageFormat format = ImageFormat::kNone;
    std::int32_t width = 0, height = 0;  // pixels
    double dpiX = 72, dpiY = 72;         // 72 when the file names none
};

// Premultiplied ARGB, one 32-bit word a pixel, rows without padding.
struct ImagePixels {
    std::int32_t width = 0, height = 0;
    std::vector<std::uint32_t> argb;
};

// Sides and pixel counts beyond these are refused before any allocation.
inline constexpr std::int32_t kMaxImageSide = 32767;
inline constexpr std::int64_t kMaxImagePixels = 64LL * 1024 * 1024;

ImageFormat SniffFormat(const std::uint8_t* data, std::size_t size);
// False (with the reason) for anything but a well-formed PNG or JPEG header
// within the caps.
bool ReadHeader(const std::uint8_t* data, std::size_t size, ImageHeader& header, std::string& error);
// Decodes the whole image; `shrink` > 1 keeps every shrink-th pixel of each
// side (low-resolution drawing).
bool Decode(const std::uint8_t* data, std::size_t size, ImagePixels& pixels, std::string& error, int shrink = 1);

// Quality 0 to 3 (low, medium, high = 75, maximum); `progressive` writes
// the scans that way; the file records `dpi`. Rows are 0x00RRGGBB words.
bool WriteJPEG(IPMStream& out, std::int32_t width, std::int32_t height, const std::uint32_t* rows, std::size_t stride,
               std::int32_t quality, bool progressive, std::string& error, std::uint16_t dpi = 72);
int JPEGQualityPercent(std::int32_t quality);

}  // namespace codecs
}  // namespace host
