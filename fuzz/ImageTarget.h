// Shared by the PNG and JPEG targets: header and pixels agree, sizes stay
// within the caps, and a decoded image written as JPEG reads back at its size.
#pragma once

#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "host/Stream.h"
#include "host/graphics/ImageCodecs.h"

namespace fuzz {

inline int fuzzImage(const uint8_t* data, size_t size)
{
    using namespace host::codecs;
    ImageHeader header;
    std::string error;
    const bool headerOK = ReadHeader(data, size, header, error);
    ImagePixels pixels;
    if (!Decode(data, size, pixels, error))
        return 0;
    fuzz::check(headerOK, "decoded an image whose header was refused");
    fuzz::check(pixels.width == header.width && pixels.height == header.height, "pixels differ from the header");
    fuzz::check(static_cast<int64_t>(pixels.width) * pixels.height <= kMaxImagePixels, "image over the cap");
    fuzz::check(pixels.argb.size() == static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height),
                "pixel buffer of the wrong size");
    if (static_cast<int64_t>(pixels.width) * pixels.height <= 4096) {
        host::MemoryStream out;
        fuzz::check(WriteJPEG(out, pixels.width, pixels.height, pixels.argb.data(), static_cast<size_t>(pixels.width), 2,
                              false, error),
                    "a decoded image did not write");
        ImageHeader again;
        fuzz::check(ReadHeader(out.Bytes().data(), out.Bytes().size(), again, error) && again.width == pixels.width &&
                        again.height == pixels.height,
                    "a written JPEG did not read back");
    }
    return 0;
}

}  // namespace fuzz
