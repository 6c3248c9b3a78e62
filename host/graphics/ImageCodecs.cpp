/*
 * Recognises PNG and JPEG data held in memory, reads its size and resolution or decodes it to
 * premultiplied 0xAARRGGBB words, and writes pixels out as JPEG to a stream. ReadHeader and Decode
 * both pick the format from the leading bytes and hand over to a PNG or JPEG routine; Decode then
 * thins the result when a shrink is asked for. The size caps are tested before pixel memory is
 * allocated. JPEG errors come back by longjmp to the routine that started the work, which releases
 * the codec and returns false with the message.
 */
#include "host/graphics/ImageCodecs.h"

#include "host/Stream.h"

#include <png.h>
// jpeglib.h needs stdio's FILE and size_t first.
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

namespace host::codecs {

namespace {

// Reads four bytes, most significant first. Each is widened before its shift, because a plain byte
// promotes to int and a high one shifted by 24 would reach the sign bit. The caller makes sure
// that four bytes are there.
std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

bool withinCaps(std::int64_t w, std::int64_t h, std::string& error) {
    if (w <= 0 || h <= 0) {
        error = "the image has no pixels";
        return false;
    }
    // The sides are tested before the product, so the multiplication only sees sides already
    // within the cap.
    if (w > kMaxImageSide || h > kMaxImageSide || w * h > kMaxImagePixels) {
        error = "the image is larger than " + std::to_string(kMaxImagePixels) + " pixels";
        return false;
    }
    return true;
}

const std::uint8_t kPNGSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Walks the chunks up to the first image data, bounds-checked.
bool pngHeader(const std::uint8_t* data, std::size_t size, ImageHeader& h, std::string& error) {
    // Starts past the eight signature bytes, which SniffFormat has matched by the time this runs.
    std::size_t pos = 8;
    bool sawIHDR = false;
    while (pos + 8 <= size) {
        const std::uint32_t len = be32(data + pos);
        const std::uint8_t* type = data + pos + 4;
        // A chunk is a 4-byte length, a 4-byte type, the body and a 4-byte checksum. The loop
        // condition guarantees the first eight bytes, so these subtractions cannot wrap; adding to
        // pos instead could overflow where size_t is 32 bits.
        if (len > size - pos - 8 || size - pos - 8 - len < 4) {
            error = "a PNG chunk runs past the end of the file";
            return false;
        }
        const std::uint8_t* body = data + pos + 8;
        if (!sawIHDR) {
            if (std::memcmp(type, "IHDR", 4) != 0 || len != 13) {
                error = "the PNG file does not start with its header chunk";
                return false;
            }
            // Clamped so that a value of 2^31 or more does not turn negative in the signed field.
            h.width = static_cast<std::int32_t>(std::min<std::uint32_t>(be32(body), 0x7fffffff));
            h.height = static_cast<std::int32_t>(std::min<std::uint32_t>(be32(body + 4), 0x7fffffff));
            sawIHDR = true;
        } else if (std::memcmp(type, "pHYs", 4) == 0 && len == 9 && body[8] == 1) {
            // Pixels per metre.
            const std::uint32_t x = be32(body), y = be32(body + 4);
            // A zero density says nothing, so the resolution stays as it was. Otherwise 2835
            // pixels per metre gives 2835 * 0.0254, about 72 dpi.
            if (x > 0 && y > 0) {
                h.dpiX = x * 0.0254;
                h.dpiY = y * 0.0254;
            }
        } else if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        // Twelve bytes frame each body: the header chunk at 8 with its 13 bytes puts the next one
        // at 33.
        pos += 12 + std::size_t(len);
    }
    if (!sawIHDR) {
        error = "the PNG file is cut short";
        return false;
    }
    return withinCaps(h.width, h.height, error);
}

bool pngDecode(const std::uint8_t* data, std::size_t size, ImagePixels& out, std::string& error) {
    ImageHeader h;
    if (!pngHeader(data, size, h, error)) return false;
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data, size)) {
        error = img.message;
        return false;
    }
    // Tests the size libpng itself reports, since that is what the buffer below is allocated from.
    // From here on a failure has to free the libpng image.
    if (!withinCaps(img.width, img.height, error)) {
        png_image_free(&img);
        return false;
    }
    img.format = PNG_FORMAT_BGRA;  // a little-endian word reads 0xAARRGGBB
    out.width = static_cast<std::int32_t>(img.width);
    out.height = static_cast<std::int32_t>(img.height);
    out.argb.assign(std::size_t(out.width) * std::size_t(out.height), 0);
    // A row stride of 0 means tightly packed rows, which is how argb is laid out.
    if (!png_image_finish_read(&img, nullptr, out.argb.data(), 0, nullptr)) {
        error = img.message;
        png_image_free(&img);
        return false;
    }
    for (auto& px : out.argb) {
        const std::uint32_t a = px >> 24;
        if (a == 255) continue;
        // Premultiplies with rounding: a channel of 200 at alpha 128 gives (25600 + 127) / 255 =
        // 100. Alpha 0 turns the whole word to 0.
        auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        px = (a << 24) | (mul((px >> 16) & 0xff) << 16) | (mul((px >> 8) & 0xff) << 8) | mul(px & 0xff);
    }
    return true;
}

// The libjpeg part must stay the first member: the library only knows a pointer to it, and
// jpegErrorExit casts that back to the whole struct.
struct JpegError {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which ends the process. The message is formatted before the
// jump, and control never returns to the library.
void jpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}
// Drops warnings that libjpeg would otherwise print to stderr.
void jpegQuiet(j_common_ptr) {}

// Progressive files with endless scans would keep the decoder busy.
void jpegProgress(j_common_ptr cinfo) {
    // The handler type is shared with compression, so the cast is made only after the flag shows a
    // decompressor.
    if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > 1000) {
        cinfo->err->msg_code = JERR_BAD_PROGRESSION;
        (*cinfo->err->error_exit)(cinfo);
    }
}

// The decoder points at its two neighbours here, so the struct must not be copied or moved once
// setUpRead has run.
struct JpegRead {
    jpeg_decompress_struct cinfo;
    JpegError err;
    jpeg_progress_mgr progress;
};

// The error manager goes in before jpeg_create_decompress, which may already report through it.
// The memory limit and progress hook go in after, because creation clears the rest of the struct
// and makes the memory manager. The data is not copied and must outlive the reading.
void setUpRead(JpegRead& r, const std::uint8_t* data, std::size_t size) {
    r.cinfo.err = jpeg_std_error(&r.err.pub);
    r.err.pub.error_exit = jpegErrorExit;
    r.err.pub.output_message = jpegQuiet;
    jpeg_create_decompress(&r.cinfo);
    r.cinfo.mem->max_memory_to_use = 512L * 1024 * 1024;
    r.progress.progress_monitor = jpegProgress;
    r.cinfo.progress = &r.progress;
    jpeg_mem_src(&r.cinfo, data, static_cast<unsigned long>(size));
}

void headerOf(const jpeg_decompress_struct& c, ImageHeader& h) {
    h.width = static_cast<std::int32_t>(c.image_width);
    h.height = static_cast<std::int32_t>(c.image_height);
    // Unit 0 gives only an aspect ratio, so it sets no resolution. Unit 2 is dots per centimetre:
    // 118 becomes 118 * 2.54, about 300 dpi.
    if (c.saw_JFIF_marker && c.X_density > 0 && c.Y_density > 0 && (c.density_unit == 1 || c.density_unit == 2)) {
        const double f = c.density_unit == 1 ? 1.0 : 2.54;
        h.dpiX = c.X_density * f;
        h.dpiY = c.Y_density * f;
    }
}

// Plain C flow between setjmp and longjmp: nothing here has a destructor.
bool jpegHeader(const std::uint8_t* data, std::size_t size, ImageHeader& h, std::string& error) {
    JpegRead r;
    setUpRead(r, data, size);
    if (setjmp(r.err.jump)) {
        error = r.err.message;
        jpeg_destroy_decompress(&r.cinfo);
        return false;
    }
    jpeg_read_header(&r.cinfo, TRUE);
    headerOf(r.cinfo, h);
    jpeg_destroy_decompress(&r.cinfo);
    return withinCaps(h.width, h.height, error);
}

bool jpegDecode(const std::uint8_t* data, std::size_t size, ImagePixels* out, std::string& error) {
    JpegRead r;
    setUpRead(r, data, size);
    if (setjmp(r.err.jump)) {
        error = r.err.message;
        jpeg_destroy_decompress(&r.cinfo);
        return false;
    }
    jpeg_read_header(&r.cinfo, TRUE);
    // Refuses an oversized image before jpeg_start_decompress sets up its working buffers.
    if (!withinCaps(r.cinfo.image_width, r.cinfo.image_height, error)) {
        jpeg_destroy_decompress(&r.cinfo);
        return false;
    }
    // libjpeg turns YCCK into CMYK but not CMYK into RGB, so four-ink files are asked for as CMYK
    // and converted in the loop below.
    const bool cmyk = r.cinfo.jpeg_color_space == JCS_CMYK || r.cinfo.jpeg_color_space == JCS_YCCK;
    r.cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&r.cinfo);
    const std::size_t w = r.cinfo.output_width, comps = r.cinfo.output_components;
    out->width = static_cast<std::int32_t>(w);
    out->height = static_cast<std::int32_t>(r.cinfo.output_height);
    out->argb.assign(w * r.cinfo.output_height, 0xff000000u);
    // The row lives in the decoder's own pool, which jpeg_destroy_decompress
    // frees on every way out: a local pointer set after setjmp has no
    // defined value once the decoder's error jumps back.
    JSAMPROW row = (*r.cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&r.cinfo), JPOOL_IMAGE,
                                                static_cast<JDIMENSION>(w * comps), 1)[0];
    while (r.cinfo.output_scanline < r.cinfo.output_height) {
        // Taken before the read, which advances output_scanline.
        std::uint32_t* dst = out->argb.data() + std::size_t(r.cinfo.output_scanline) * w;
        JSAMPROW rows[1] = {row};
        jpeg_read_scanlines(&r.cinfo, rows, 1);
        for (std::size_t x = 0; x < w; ++x) {
            const std::uint8_t* p = row + x * comps;
            std::uint32_t red, green, blue;
            if (cmyk) {  // stored inverted, as such files usually are
                // Inverted, 255 means no ink, so ink and black simply multiply: 200 with black 128
                // gives 25600 / 255 = 100.
                red = p[0] * p[3] / 255u;
                green = p[1] * p[3] / 255u;
                blue = p[2] * p[3] / 255u;
            } else {
                red = p[0];
                green = p[1];
                blue = p[2];
            }
            dst[x] = 0xff000000u | (red << 16) | (green << 8) | blue;
        }
    }
    jpeg_finish_decompress(&r.cinfo);
    jpeg_destroy_decompress(&r.cinfo);
    return true;
}

// As with JpegError, the library's part comes first so that the callbacks can cast back to the
// whole.
struct StreamDest {
    jpeg_destination_mgr pub;
    IPMStream* out;
    JOCTET buffer[16384];
};

void destInit(j_compress_ptr c) {
    auto* d = reinterpret_cast<StreamDest*>(c->dest);
    d->pub.next_output_byte = d->buffer;
    d->pub.free_in_buffer = sizeof d->buffer;
}
boolean destEmpty(j_compress_ptr c) {
    auto* d = reinterpret_cast<StreamDest*>(c->dest);
    // Writes the full buffer whatever free_in_buffer says, as libjpeg expects of this callback.
    d->out->XferBytes(d->buffer, sizeof d->buffer);
    // Does not return: it ends in jpegErrorExit and jumps back into jpegWrite.
    if (!d->out->IsGood()) ERREXIT(c, JERR_FILE_WRITE);
    destInit(c);
    return TRUE;
}
void destTerm(j_compress_ptr c) {
    auto* d = reinterpret_cast<StreamDest*>(c->dest);
    // The last, partly filled buffer: with 16000 bytes free, 384 are still to be written.
    const std::size_t n = sizeof d->buffer - d->pub.free_in_buffer;
    if (n) d->out->XferBytes(d->buffer, n);
    if (!d->out->IsGood()) ERREXIT(c, JERR_FILE_WRITE);
}

bool jpegWrite(IPMStream& out, std::int32_t width, std::int32_t height, const std::uint32_t* pixels, std::size_t stride,
               int quality, bool progressive, std::string& error, std::uint16_t dpi) {
    jpeg_compress_struct cinfo;
    JpegError err;
    // Plain allocations, because longjmp would skip destructors. Both pointers are set before
    // setjmp and never change after it, so the error path can still free them.
    StreamDest* dest = static_cast<StreamDest*>(std::calloc(1, sizeof(StreamDest)));
    std::uint8_t* row = static_cast<std::uint8_t*>(std::malloc(std::size_t(width) * 3));
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = jpegErrorExit;
    err.pub.output_message = jpegQuiet;
    jpeg_create_compress(&cinfo);
    if (setjmp(err.jump)) {
        error = err.message;
        std::free(row);
        std::free(dest);
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    if (!dest || !row) {
        // Joins the common error path, where freeing a null pointer does nothing.
        std::strcpy(err.message, "out of memory");
        std::longjmp(err.jump, 1);
    }
    dest->out = &out;
    dest->pub.init_destination = destInit;
    dest->pub.empty_output_buffer = destEmpty;
    dest->pub.term_destination = destTerm;
    cinfo.dest = &dest->pub;
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs the input colour space set first, and overwrites quality and density, so those follow
    // it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.density_unit = 1;
    cinfo.X_density = cinfo.Y_density = dpi;
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // The stride counts words, not bytes; the top byte of each word is ignored.
        const std::uint32_t* src = pixels + std::size_t(cinfo.next_scanline) * stride;
        for (std::int32_t x = 0; x < width; ++x) {
            row[x * 3] = static_cast<std::uint8_t>(src[x] >> 16);
            row[x * 3 + 1] = static_cast<std::uint8_t>(src[x] >> 8);
            row[x * 3 + 2] = static_cast<std::uint8_t>(src[x]);
        }
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::free(row);
    std::free(dest);
    return true;
}

// Keeps the top left pixel of each block, without averaging. At shrink 4, 1001 x 500 becomes 250 x
// 125, and pixel (3, 2) comes from (12, 8). A side shorter than the shrink still keeps one pixel.
void subsample(ImagePixels& p, int shrink) {
    if (shrink <= 1) return;
    const std::int32_t w = std::max(1, p.width / shrink), h = std::max(1, p.height / shrink);
    std::vector<std::uint32_t> small(std::size_t(w) * std::size_t(h));
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x)
            small[std::size_t(y) * w + x] = p.argb[std::size_t(y) * shrink * p.width + std::size_t(x) * shrink];
    p.argb = std::move(small);
    p.width = w;
    p.height = h;
}

}  // namespace

// Each length test precedes its comparison, so short or empty data is never read past its end.
ImageFormat SniffFormat(const std::uint8_t* data, std::size_t size) {
    if (size >= 8 && std::memcmp(data, kPNGSignature, 8) == 0) return ImageFormat::kPNG;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return ImageFormat::kJPEG;
    return ImageFormat::kNone;
}

// The format stays set in the header even when the rest cannot be read.
bool ReadHeader(const std::uint8_t* data, std::size_t size, ImageHeader& header, std::string& error) {
    header = {};
    header.format = SniffFormat(data, size);
    switch (header.format) {
        case ImageFormat::kPNG:
            return pngHeader(data, size, header, error);
        case ImageFormat::kJPEG:
            return jpegHeader(data, size, header, error);
        default:
            error = "neither a PNG nor a JPEG file";
            return false;
    }
}

// The shrink applies after a full decode, so the caps hold for the original size. On false the
// pixels may be partly filled.
bool Decode(const std::uint8_t* data, std::size_t size, ImagePixels& pixels, std::string& error, int shrink) {
    pixels = {};
    bool ok = false;
    switch (SniffFormat(data, size)) {
        case ImageFormat::kPNG:
            ok = pngDecode(data, size, pixels, error);
            break;
        case ImageFormat::kJPEG:
            ok = jpegDecode(data, size, &pixels, error);
            break;
        default:
            error = "neither a PNG nor a JPEG file";
    }
    if (ok) subsample(pixels, shrink);
    return ok;
}

// Steps outside 0 to 3 take the nearest end: -1 gives 25, 7 gives 100.
int JPEGQualityPercent(std::int32_t quality) {
    static const int kPercent[] = {25, 50, 75, 100};
    return kPercent[std::clamp(quality, 0, 3)];
}

bool WriteJPEG(IPMStream& out, std::int32_t width, std::int32_t height, const std::uint32_t* rows, std::size_t stride,
               std::int32_t quality, bool progressive, std::string& error, std::uint16_t dpi) {
    // Also rejects zero and negative sides before jpegWrite converts them to unsigned sizes.
    if (!withinCaps(width, height, error)) return false;
    return jpegWrite(out, width, height, rows, stride, JPEGQualityPercent(quality), progressive, error, dpi);
}

}  // namespace host::codecs
