#include "host/graphics/GraphicsPort.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace host {

namespace {

// Text loads fontconfig's configuration once per process; release it, and
// cairo's caches, at exit so that leak checks see only our own memory.
void releaseFontCaches() {
    cairo_debug_reset_static_data();
    FcFini();
}
void noteFontUse() {
    static const bool registered = std::atexit(releaseFontCaches) == 0;
    (void)registered;
}

// FreeType keeps a face's pixels per em in 16 bits.
constexpr double kMaxPixelsPerEm = 65535;

class CairoPort : public IGraphicsPort {
public:
    explicit CairoPort(cairo_t* cr) : fCr(cr) {}
    void gsave() override { cairo_save(fCr); }
    void grestore() override { cairo_restore(fCr); }
    void translate(PMReal dx, PMReal dy) override { cairo_translate(fCr, dx, dy); }
    void scale(PMReal sx, PMReal sy) override { cairo_scale(fCr, sx, sy); }
    bool concat(const PMMatrix& m) override {
        cairo_matrix_t cm;
        cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
        return transform(cm);
    }
    // The colour and opacity live in the source; gsave and grestore keep
    // them with it, so they are read back from there.
    void setrgbcolor(PMReal r, PMReal g, PMReal b) override { cairo_set_source_rgba(fCr, r, g, b, alpha()); }
    void setgray(PMReal gray) override { setrgbcolor(gray, gray, gray); }
    void setopacity(PMReal opacity, bool) override {
        if (failed()) return;
        double r = 0, g = 0, b = 0, a = 1;
        cairo_pattern_get_rgba(cairo_get_source(fCr), &r, &g, &b, &a);
        cairo_set_source_rgba(fCr, r, g, b, std::clamp(opacity, 0.0, 1.0));
    }
    void setlinewidth(PMReal width) override { cairo_set_line_width(fCr, width); }
    void newpath() override { cairo_new_path(fCr); }
    void moveto(PMReal x, PMReal y) override { cairo_move_to(fCr, x, y); }
    void lineto(PMReal x, PMReal y) override { cairo_line_to(fCr, x, y); }
    void closepath() override { cairo_close_path(fCr); }
    void rectanglepath(const PMRect& r) override { cairo_rectangle(fCr, r.left, r.top, r.Width(), r.Height()); }
    void circlepath(PMPoint c, PMReal radius) override {
        cairo_new_sub_path(fCr);
        cairo_arc(fCr, c.x, c.y, radius, 0, 6.283185307179586);
    }
    void fill() override { cairo_fill(fCr); }
    void stroke() override { cairo_stroke(fCr); }
    void cliprect(const PMRect& r) override {
        cairo_rectangle(fCr, r.left, r.top, r.Width(), r.Height());
        cairo_clip(fCr);
    }
    void fillrect(const PMRect& r) override {
        rectanglepath(r);
        fill();
    }
    void strokerect(const PMRect& r) override {
        // Half-pixel inset keeps one-point lines sharp on whole-point frames.
        cairo_rectangle(fCr, r.left + 0.5, r.top + 0.5, std::max(0.0, r.Width() - 1), std::max(0.0, r.Height() - 1));
        stroke();
    }
    bool selectfont(PMReal size) override {
        noteFontUse();
        cairo_select_font_face(fCr, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        return setfontsize(size);
    }
    bool selectmonofont(PMReal size, PMReal advance) override {
        noteFontUse();
        cairo_select_font_face(fCr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        if (!setfontsize(size)) return false;
        cairo_text_extents_t ext;
        cairo_text_extents(fCr, "M", &ext);
        cairo_matrix_t m;
        cairo_matrix_init_scale(&m, ext.x_advance > 0 ? size * advance / ext.x_advance : size, size);
        if (!fontfits(m)) {
            cairo_set_font_size(fCr, 0);
            return false;
        }
        cairo_set_font_matrix(fCr, &m);
        return true;
    }
    void showtext(PMReal x, PMReal y, std::string_view utf8) override {
        if (!fontfits()) return;
        std::string text(utf8);
        cairo_move_to(fCr, x, y);
        cairo_show_text(fCr, text.c_str());
        cairo_new_path(fCr);
    }
    void showglyphs(std::string_view utf8, const PMReal* xs, std::size_t count, PMReal y) override {
        if (!fontfits()) return;
        cairo_glyph_t* glyphs = nullptr;
        cairo_text_cluster_t* clusters = nullptr;
        int glyphCount = 0, clusterCount = 0;
        cairo_text_cluster_flags_t flags;
        const cairo_status_t status = cairo_scaled_font_text_to_glyphs(
            cairo_get_scaled_font(fCr), 0, y, utf8.data(), static_cast<int>(utf8.size()), &glyphs, &glyphCount,
            &clusters, &clusterCount, &flags);
        // One glyph per character: each goes to its composed position, and
        // the clusters keep the text extractable.
        if (status == CAIRO_STATUS_SUCCESS && std::size_t(glyphCount) == count && std::size_t(clusterCount) == count) {
            for (std::size_t i = 0; i < count; ++i) glyphs[i].x = xs[i];
            cairo_show_text_glyphs(fCr, utf8.data(), static_cast<int>(utf8.size()), glyphs, glyphCount, clusters,
                                   clusterCount, flags);
        } else {
            std::size_t at = 0;
            for (std::size_t i = 0; i < count && at < utf8.size(); ++i) {
                std::size_t len = 1;
                while (at + len < utf8.size() && (static_cast<unsigned char>(utf8[at + len]) & 0xC0) == 0x80) ++len;
                showtext(xs[i], y, utf8.substr(at, len));
                at += len;
            }
        }
        cairo_glyph_free(glyphs);
        cairo_text_cluster_free(clusters);
        cairo_new_path(fCr);
    }
    PMReal textwidth(std::string_view utf8) override {
        if (!fontfits()) return 0;
        std::string text(utf8);
        cairo_text_extents_t ext;
        cairo_text_extents(fCr, text.c_str(), &ext);
        return ext.x_advance;
    }

    void drawimage(const std::uint32_t* argb, std::int32_t width, std::int32_t height, const PMRect& r,
                   std::string_view key) override {
        if (failed() || width <= 0 || height <= 0 || !(r.Width() > 0) || !(r.Height() > 0)) return;
        cairo_matrix_t place;
        cairo_matrix_init(&place, r.Width() / width, 0, 0, r.Height() / height, r.left, r.top);
        cairo_save(fCr);
        if (!transform(place)) {  // stretched to nothing, or out of range
            cairo_restore(fCr);
            return;
        }
        cairo_surface_t* source = key.empty() ? nullptr : keptSource(key, argb, width, height);
        const bool kept = source != nullptr;
        if (!kept)
            source = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(argb)),
                                                         CAIRO_FORMAT_ARGB32, width, height, width * 4);
        cairo_set_source_surface(fCr, source, 0, 0);
        // Padding keeps a scaled image's edges sharp in pixels. A PDF leaves
        // scaling to its reader, and pads by writing a padded copy of the
        // image, so there a kept image is drawn as it is.
        if (!kept || !pdf())
            cairo_pattern_set_extend(cairo_get_source(fCr), CAIRO_EXTEND_PAD);
        cairo_rectangle(fCr, 0, 0, width, height);
        cairo_fill(fCr);
        cairo_restore(fCr);
        if (kept) return;
        // A PDF surface keeps what it needs before the caller's pixels go.
        cairo_surface_finish(source);
        cairo_surface_destroy(source);
    }
    void linkannotation(const PMRect& r, std::string_view uri) override {
        if (cairo_surface_get_type(cairo_get_target(fCr)) != CAIRO_SURFACE_TYPE_PDF) return;
        double x[4] = {r.left, r.right, r.right, r.left}, y[4] = {r.top, r.top, r.bottom, r.bottom};
        for (int i = 0; i < 4; ++i) cairo_user_to_device(fCr, &x[i], &y[i]);
        const double left = *std::min_element(x, x + 4), top = *std::min_element(y, y + 4);
        const double right = *std::max_element(x, x + 4), bottom = *std::max_element(y, y + 4);
        std::string escaped;
        for (char ch : uri) {
            if (ch == '\\' || ch == '\'') escaped += '\\';
            escaped += ch;
        }
        char rect[128];
        std::snprintf(rect, sizeof rect, " rect=[%.3f %.3f %.3f %.3f]", left, top, right - left, bottom - top);
        const std::string attributes = "uri='" + escaped + "'" + rect;
        cairo_tag_begin(fCr, CAIRO_TAG_LINK, attributes.c_str());
        cairo_tag_end(fCr, CAIRO_TAG_LINK);
    }

    ~CairoPort() override {
        for (auto& [id, kept] : fImages) {
            for (cairo_surface_t* wrapper : kept.wrappers) cairo_surface_destroy(wrapper);
            cairo_surface_destroy(kept.image);
        }
    }
    // A new page: no kept image drawn on it yet.
    void StartPage() { fUsesOnPage.clear(); }

private:
    // A kept image: a copy of the pixels the port owns, one per key and
    // size, and what draws it again on the same page of a PDF.
    struct Kept {
        cairo_surface_t* image = nullptr;
        std::int32_t width = 0, height = 0;
        std::vector<cairo_surface_t*> wrappers;
    };

    // What to draw for a kept image: the image itself the first time on a
    // page; after that a recording of it, the n-th use the n-th recording.
    // A PDF surface writes each surface once however many pages draw it,
    // but one surface drawn twice on a page is listed twice among the page's
    // resources under one name, which readers refuse; each recording is a
    // small form of its own that refers to the one image. Null when cairo
    // cannot make the copy.
    cairo_surface_t* keptSource(std::string_view key, const std::uint32_t* argb, std::int32_t width, std::int32_t height) {
        const std::string id = std::string(key) + '#' + std::to_string(width) + 'x' + std::to_string(height);
        auto it = fImages.find(id);
        if (it == fImages.end()) {
            cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
            if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
                cairo_surface_destroy(image);
                return nullptr;
            }
            cairo_surface_flush(image);
            unsigned char* data = cairo_image_surface_get_data(image);
            const int stride = cairo_image_surface_get_stride(image);
            for (std::int32_t y = 0; y < height; ++y)
                std::copy_n(reinterpret_cast<const unsigned char*>(argb + std::size_t(y) * std::size_t(width)),
                            std::size_t(width) * 4, data + std::size_t(y) * std::size_t(stride));
            cairo_surface_mark_dirty(image);
            // Recordings hold copies of what they draw; the copies keep this
            // mark, by which a PDF surface knows them for the one image.
            auto* unique = new std::string(id);
            cairo_surface_set_mime_data(image, CAIRO_MIME_TYPE_UNIQUE_ID, reinterpret_cast<const unsigned char*>(unique->data()),
                                        unique->size(), [](void* text) { delete static_cast<std::string*>(text); }, unique);
            it = fImages.emplace(id, Kept{image, width, height, {}}).first;
        }
        Kept& kept = it->second;
        const std::size_t use = fUsesOnPage[id]++;
        if (use == 0 || !pdf()) return kept.image;
        while (kept.wrappers.size() < use) {
            const cairo_rectangle_t extents{0, 0, double(kept.width), double(kept.height)};
            cairo_surface_t* wrapper = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
            cairo_t* cr = cairo_create(wrapper);
            cairo_set_source_surface(cr, kept.image, 0, 0);
            cairo_paint(cr);
            cairo_destroy(cr);
            kept.wrappers.push_back(wrapper);
        }
        return kept.wrappers[use - 1];
    }

    bool pdf() const { return cairo_surface_get_type(cairo_get_target(fCr)) == CAIRO_SURFACE_TYPE_PDF; }

    // Whether cairo can draw through a transform: finite, with a determinant
    // neither zero nor so small that the inverse overflows.
    static bool drawable(const cairo_matrix_t& m) {
        const double det = m.xx * m.yy - m.yx * m.xy;
        return std::isfinite(m.xx) && std::isfinite(m.yx) && std::isfinite(m.xy) && std::isfinite(m.yy) &&
               std::isfinite(m.x0) && std::isfinite(m.y0) && std::isnormal(det);
    }
    // Applies `m` when it and the transform it leaves are drawable: cairo
    // puts the context in error for good on one it cannot invert, and every
    // later item and page would stay blank.
    bool transform(const cairo_matrix_t& m) {
        cairo_matrix_t ctm, result;
        cairo_get_matrix(fCr, &ctm);
        cairo_matrix_multiply(&result, &m, &ctm);
        if (failed() || !drawable(m) || !drawable(result)) return false;
        cairo_transform(fCr, &m);
        return true;
    }
    // Whether cairo can make the face at a font matrix under the current
    // transform. Failing to make it puts the context in error; past the
    // pixels per em FreeType takes it also spoils cairo's shared face, so
    // that text of the other kind of port (PDF or pixels) fails for the rest
    // of the process.
    bool fontfits(const cairo_matrix_t& font) const {
        cairo_matrix_t ctm, scale;
        cairo_get_matrix(fCr, &ctm);
        cairo_matrix_multiply(&scale, &font, &ctm);
        if (!drawable(scale)) return false;
        // cairo's character width and height: the x axis's length and the
        // determinant's rest.
        const double x = std::hypot(scale.xx, scale.yx);
        const double y = std::fabs(scale.xx * scale.yy - scale.yx * scale.xy) / x;
        return x < kMaxPixelsPerEm && y < kMaxPixelsPerEm;
    }
    bool fontfits() const {
        cairo_matrix_t font;
        cairo_get_font_matrix(fCr, &font);
        return fontfits(font);
    }
    // The font at `size`; at none (which draws nothing) when it does not fit.
    bool setfontsize(PMReal size) {
        cairo_matrix_t m;
        cairo_matrix_init_scale(&m, size, size);
        const bool fits = fontfits(m);
        cairo_set_font_size(fCr, fits ? size : 0);
        return fits;
    }
    // A context in error (after a singular transform, say) draws nothing
    // more, and asking it for its source makes a new pattern each time that
    // nobody frees.
    bool failed() const { return cairo_status(fCr) != CAIRO_STATUS_SUCCESS; }
    double alpha() const {
        double r, g, b, a = 1;
        if (!failed()) cairo_pattern_get_rgba(cairo_get_source(fCr), &r, &g, &b, &a);
        return a;
    }
    cairo_t* fCr;
    std::map<std::string, Kept> fImages;
    std::map<std::string, std::size_t> fUsesOnPage;
};

}  // namespace

struct GraphicsImage::Impl {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    std::unique_ptr<CairoPort> port;
};

GraphicsImage::GraphicsImage(int width, int height)
    : fImpl(std::make_unique<Impl>()), fWidth(std::max(1, width)), fHeight(std::max(1, height)) {
    fImpl->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, fWidth, fHeight);
    fImpl->cr = cairo_create(fImpl->surface);
    cairo_set_source_rgb(fImpl->cr, 1, 1, 1);
    cairo_paint(fImpl->cr);
    cairo_set_source_rgb(fImpl->cr, 0, 0, 0);
    cairo_set_line_width(fImpl->cr, 1);
    fImpl->port = std::make_unique<CairoPort>(fImpl->cr);
    fImpl->port->selectfont(11);
}

GraphicsImage::~GraphicsImage() {
    fImpl->port.reset();
    cairo_destroy(fImpl->cr);
    cairo_surface_destroy(fImpl->surface);
}

IGraphicsPort& GraphicsImage::Port() { return *fImpl->port; }

std::uint32_t GraphicsImage::PixelAt(int x, int y) {
    if (x < 0 || y < 0 || x >= fWidth || y >= fHeight) return 0;
    cairo_surface_flush(fImpl->surface);
    const unsigned char* data = cairo_image_surface_get_data(fImpl->surface);
    const int stride = cairo_image_surface_get_stride(fImpl->surface);
    std::uint32_t px;
    std::copy_n(data + y * stride + x * 4, 4, reinterpret_cast<unsigned char*>(&px));
    return px & 0xffffffu;  // RGB24 keeps the top byte unused
}

const std::uint32_t* GraphicsImage::Rows(std::size_t& stride) {
    cairo_surface_flush(fImpl->surface);
    stride = static_cast<std::size_t>(cairo_image_surface_get_stride(fImpl->surface)) / 4;
    return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(fImpl->surface));
}

bool GraphicsImage::WritePNG(const std::string& path, std::string& error) {
    cairo_surface_flush(fImpl->surface);
    const cairo_status_t status = cairo_surface_write_to_png(fImpl->surface, path.c_str());
    if (status == CAIRO_STATUS_SUCCESS) return true;
    error = cairo_status_to_string(status);
    return false;
}

struct GraphicsPDF::Impl {
    bool tagged = false;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    std::unique_ptr<CairoPort> port;
};

GraphicsPDF::GraphicsPDF(const std::string& path, int version) : fImpl(std::make_unique<Impl>()) {
    fImpl->surface = cairo_pdf_surface_create(path.c_str(), 612, 792);
    cairo_pdf_surface_restrict_to_version(fImpl->surface, version >= 15 ? CAIRO_PDF_VERSION_1_5 : CAIRO_PDF_VERSION_1_4);
    fImpl->cr = cairo_create(fImpl->surface);
    fImpl->port = std::make_unique<CairoPort>(fImpl->cr);
}

GraphicsPDF::~GraphicsPDF() {
    fImpl->port.reset();
    cairo_destroy(fImpl->cr);
    cairo_surface_destroy(fImpl->surface);
}

IGraphicsPort& GraphicsPDF::BeginPage(PMReal width, PMReal height) {
    cairo_pdf_surface_set_size(fImpl->surface, width, height);
    // One structure element around everything: without it this cairo
    // leaves the structure tree's object out of a file with link
    // annotations and its cross-reference table is broken. It opens after
    // the first page's size, which would otherwise break the table too.
    if (!fImpl->tagged) cairo_tag_begin(fImpl->cr, "Document", nullptr);
    fImpl->tagged = true;
    cairo_save(fImpl->cr);
    cairo_set_source_rgb(fImpl->cr, 0, 0, 0);
    fImpl->port->StartPage();
    return *fImpl->port;
}

void GraphicsPDF::EndPage() {
    cairo_restore(fImpl->cr);
    cairo_show_page(fImpl->cr);
}

bool GraphicsPDF::Finish(std::string& error) {
    if (fImpl->tagged) cairo_tag_end(fImpl->cr, "Document");
    cairo_surface_finish(fImpl->surface);
    // A context in error drew nothing more and dropped the pages after it.
    cairo_status_t status = cairo_status(fImpl->cr);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(fImpl->surface);
    if (status == CAIRO_STATUS_SUCCESS) return true;
    error = cairo_status_to_string(status);
    return false;
}

}  // namespace host
