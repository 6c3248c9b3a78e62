// Drawing: the graphics port that views, pages and adornments draw
// through, an image in memory behind one that can be written as PNG, and a
// PDF file written page by page. Colours are RGB reals in 0..1;
// coordinates are points, y down. Every call maps onto cairo.
#pragma once

#include "host/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace host {

class IGraphicsPort {
public:
    virtual ~IGraphicsPort() = default;
    // The graphics state (colour, line width, transform, clip, font).
    virtual void gsave() = 0;
    virtual void grestore() = 0;
    virtual void translate(PMReal dx, PMReal dy) = 0;
    virtual void scale(PMReal sx, PMReal sy) = 0;
    // False, with the transform left as it was, when nothing could be drawn
    // through the result: it flattens, overflows or is not finite (a damaged
    // document's frame scaled to nothing). cairo would refuse it and draw
    // nothing more on the port, so the caller skips what it was to draw.
    virtual bool concat(const PMMatrix& m) = 0;
    virtual void setrgbcolor(PMReal r, PMReal g, PMReal b) = 0;
    virtual void setgray(PMReal gray) = 0;
    // Opacity of what is painted from now on (1 opaque); the knockout flag
    // is kept for callers and has no effect here.
    virtual void setopacity(PMReal opacity, bool knockout = false) = 0;
    virtual void setlinewidth(PMReal width) = 0;
    // Path building; fill and stroke consume the path.
    virtual void newpath() = 0;
    virtual void moveto(PMReal x, PMReal y) = 0;
    virtual void lineto(PMReal x, PMReal y) = 0;
    virtual void closepath() = 0;
    virtual void rectanglepath(const PMRect& r) = 0;
    // A full circle around the centre.
    virtual void circlepath(PMPoint centre, PMReal radius) = 0;
    virtual void fill() = 0;
    virtual void stroke() = 0;
    // Intersects the clip with the rectangle.
    virtual void cliprect(const PMRect& r) = 0;
    virtual void fillrect(const PMRect& r) = 0;
    virtual void strokerect(const PMRect& r) = 0;
    // Monospace text (UTF-8), its baseline starting at (x, y). Choosing a
    // font answers false when its face cannot be made at that size under the
    // current transform (it vanishes, or passes the 65535 pixels per em the
    // font engine takes); text then draws nothing until another font is
    // chosen, as it does where a later transform takes the font out of range.
    virtual bool selectfont(PMReal size) = 0;
    // The monospace face scaled so that every glyph advances `advance`.
    virtual bool selectmonofont(PMReal size, PMReal advance) = 0;
    virtual void showtext(PMReal x, PMReal y, std::string_view utf8) = 0;
    // Characters of the text (UTF-8) each at its own x on the baseline y;
    // `xs` holds one position per character.
    virtual void showglyphs(std::string_view utf8, const PMReal* xs, std::size_t count, PMReal y) = 0;
    // The advance of the text in the current font.
    virtual PMReal textwidth(std::string_view utf8) = 0;
    // Premultiplied ARGB pixels (rows of `width` words) stretched over `r`.
    // A non-empty `key` names the pixels (the same key, the same pixels): the
    // port keeps them once, so a PDF embeds an image once however often it
    // is drawn.
    virtual void drawimage(const std::uint32_t* argb, std::int32_t width, std::int32_t height, const PMRect& r,
                           std::string_view key = {}) = 0;
    // A link annotation over `r` (PDF only; elsewhere nothing).
    virtual void linkannotation(const PMRect& r, std::string_view uri) = 0;
};

// An RGB image in memory with a port that draws into it.
class GraphicsImage {
public:
    // Whole points map to whole pixels; the image starts white.
    GraphicsImage(int width, int height);
    ~GraphicsImage();
    GraphicsImage(const GraphicsImage&) = delete;
    GraphicsImage& operator=(const GraphicsImage&) = delete;

    int Width() const { return fWidth; }
    int Height() const { return fHeight; }
    IGraphicsPort& Port();
    // Red, green and blue of one pixel, packed as 0xRRGGBB.
    std::uint32_t PixelAt(int x, int y);
    // The rows of 0x00RRGGBB words, `stride` words apart.
    const std::uint32_t* Rows(std::size_t& stride);
    // False (with the reason) when the file cannot be written.
    bool WritePNG(const std::string& path, std::string& error);

private:
    struct Impl;
    std::unique_ptr<Impl> fImpl;
    int fWidth;
    int fHeight;
};

// A PDF file written page by page; each page has its own size and port.
class GraphicsPDF {
public:
    // `version` 14 or 15 (PDF 1.4 or 1.5).
    GraphicsPDF(const std::string& path, int version);
    ~GraphicsPDF();
    GraphicsPDF(const GraphicsPDF&) = delete;
    GraphicsPDF& operator=(const GraphicsPDF&) = delete;

    IGraphicsPort& BeginPage(PMReal width, PMReal height);
    void EndPage();
    // Completes the file; false (with the reason) when it could not be written.
    bool Finish(std::string& error);

private:
    struct Impl;
    std::unique_ptr<Impl> fImpl;
};

}  // namespace host
