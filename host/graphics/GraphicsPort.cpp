#include "host/graphics/GraphicsPort.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>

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

class CairoPort : public IGraphicsPort {
public:
    explicit CairoPort(cairo_t* cr) : fCr(cr) {}
    void gsave() override { cairo_save(fCr); }
    void grestore() override { cairo_restore(fCr); }
    void translate(PMReal dx, PMReal dy) override { cairo_translate(fCr, dx, dy); }
    void scale(PMReal sx, PMReal sy) override { cairo_scale(fCr, sx, sy); }
    void setrgbcolor(PMReal r, PMReal g, PMReal b) override { cairo_set_source_rgb(fCr, r, g, b); }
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
    void selectfont(PMReal size) override {
        noteFontUse();
        cairo_select_font_face(fCr, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(fCr, size);
    }
    void showtext(PMReal x, PMReal y, std::string_view utf8) override {
        std::string text(utf8);
        cairo_move_to(fCr, x, y);
        cairo_show_text(fCr, text.c_str());
        cairo_new_path(fCr);
    }
    PMReal textwidth(std::string_view utf8) override {
        std::string text(utf8);
        cairo_text_extents_t ext;
        cairo_text_extents(fCr, text.c_str(), &ext);
        return ext.x_advance;
    }

private:
    cairo_t* fCr;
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

bool GraphicsImage::WritePNG(const std::string& path, std::string& error) {
    cairo_surface_flush(fImpl->surface);
    const cairo_status_t status = cairo_surface_write_to_png(fImpl->surface, path.c_str());
    if (status == CAIRO_STATUS_SUCCESS) return true;
    error = cairo_status_to_string(status);
    return false;
}

}  // namespace host
