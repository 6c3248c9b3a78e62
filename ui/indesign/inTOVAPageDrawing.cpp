/*
 * Drawing helpers that take their colours from the host's interface colour table by index.
 * drawNoImage builds on the others: it fills the background and centres a placeholder icon on it,
 * or falls back to a red diagonal when no icon can be had.
 */
#include "ui/indesign/inTOVAPageDrawing.h"

#include "host/graphics/GraphicsPort.h"
#include "ui/models/dtpTOVAIconUtils.h"

using namespace host;

namespace inTOVAPageDrawing {

dtpTOVAIconUtils::Colour toIconColour(const IInterfaceColors::RealRGB& rgb)
{
    // Scales 0..1 to 0..255 and cuts the fraction: 0.5 gives 127.5 and so 127.
    auto channel = [](PMReal v) { return static_cast<uint16_t>(static_cast<int>(v * 255.0)); };
    return {channel(rgb.red), channel(rgb.green), channel(rgb.blue)};
}

void setColour(IGraphicsPort& port, const IInterfaceColors& colours, int32_t index)
{
    IInterfaceColors::RealRGB rgb;
    colours.GetRealRGBColor(index, rgb);
    port.setrgbcolor(rgb.red, rgb.green, rgb.blue);
}

void fillRect(IGraphicsPort& port, const IInterfaceColors& colours, const PMRect& rect, int32_t index)
{
    setColour(port, colours, index);
    port.fillrect(rect);
}

void drawRedDiagonal(IGraphicsPort& port, const PMRect& rect)
{
    // Saving and restoring the port keeps the red and the line width from leaking into later
    // drawing.
    port.gsave();
    port.setrgbcolor(1.0, 0.0, 0.0);
    port.setlinewidth(2.0);
    port.newpath();
    port.moveto(rect.left + 2, rect.bottom - 2);
    port.lineto(rect.right - 2, rect.top + 2);
    port.stroke();
    port.grestore();
}

void drawNoImage(IGraphicsPort& port, const IInterfaceColors& colours, const PMRect& rect)
{
    IInterfaceColors::RealRGB back;
    colours.GetRealRGBColor(3, back);
    const dtpTOVAIconUtils::Colour colour = toIconColour(back);
    dtpTOVAIconUtils::dtpTOVAUIData* icon = nullptr;
    if (!dtpTOVAIconUtils::getNoImageIcon(colour, icon) || !icon || !icon->fPixelsA) {
        drawRedDiagonal(port, rect);
        return;
    }
    // Uses the same index 3 the icon was requested for, so icon and background match.
    fillRect(port, colours, rect, 3);
    port.gsave();
    // Centres the icon: in a rect from 0 to 100, one 32 wide starts at 50 - 16 = 34.
    port.translate((rect.left + rect.right) / 2 - icon->fWidth / 2.0, (rect.top + rect.bottom) / 2 - icon->fHeight / 2.0);
    ImageRecords::Draw(port, ImageRecords::Make(icon->fWidth, icon->fHeight, icon->fPixelsA.get()));
    port.grestore();
}

}  // namespace inTOVAPageDrawing
