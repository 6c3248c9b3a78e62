/*
 * Draws flat areas in interface colours and the sign for a missing image, and turns an image file
 * into RGB pixels. The drawing functions look colours up by index and set them on the port.
 * renderPreview is the file path: it opens a stream, lets findImportPreview choose a provider, and
 * has that provider write into a buffer of its own.
 */
#include "ui/indesign/widgets/inTOVAPageDrawing.h"

#include "host/Session.h"
#include "host/Stream.h"
#include "host/graphics/GraphicsPort.h"
#include "host/text/TaggedText.h"
#include "logic/core/dtpLog.h"
#include "ui/models/dtpTOVAIconUtils.h"

using namespace host;

namespace inTOVAPageDrawing {

dtpTOVAIconUtils::Colour toIconColour(const IInterfaceColors::RealRGB& rgb)
{
    // Scales 0 to 1 up to 0 to 255 and cuts the fraction: 0.5 gives 127.5, stored as 127.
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
    // The new colour stays set on the port afterwards, as nothing here saves the graphics state.
    setColour(port, colours, index);
    port.fillrect(rect);
}

void drawRedDiagonal(IGraphicsPort& port, const PMRect& rect)
{
    // The saved state keeps the red and the line width from reaching later drawing.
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
    // The icon is decoded against the same colour 3 that fills the area behind it.
    if (!dtpTOVAIconUtils::getNoImageIcon(colour, icon) || !icon || !icon->fPixelsA) {
        drawRedDiagonal(port, rect);
        return;
    }
    fillRect(port, colours, rect, 3);
    port.gsave();
    // Moves the origin to the icon's top left corner: with edges 0 and 100 and an icon 32 wide, x
    // is 50 - 16 = 34.
    port.translate((rect.left + rect.right) / 2 - icon->fWidth / 2.0, (rect.top + rect.bottom) / 2 - icon->fHeight / 2.0);
    ImageRecords::Draw(port, ImageRecords::Make(icon->fWidth, icon->fHeight, icon->fPixelsA.get()));
    port.grestore();
}

InterfacePtr<IImportPreview> findImportPreview(const IK2ServiceRegistry& registry, IPMStream& stream)
{
    const int count = registry.GetServiceProviderCount(kImportProviderService);
    for (int n = 0; n < count; ++n) {
        InterfacePtr<IPMUnknown> provider(registry.QueryNthServiceProvider(kImportProviderService, n));
        InterfacePtr<IImportProvider> format(provider, IImportProvider::kDefaultIID);
        InterfacePtr<IImportPreview> preview(provider, kImportPreviewIID);
        if (format && preview && format->CanImportThisStream(&stream) == IImportProvider::kFullImport)
            return preview;
        // The check may have read from the stream, and the next provider must see it from the
        // start.
        stream.Seek(0);
    }
    return InterfacePtr<IImportPreview>();
}

bool renderPreview(const IDFile& file, int32_t width, int32_t height, uint8_t background, std::vector<uint8_t>& pixels)
{
    // Must come before the casts below, where a negative size would become a huge unsigned one.
    if (width <= 0 || height <= 0)
        return false;
    std::unique_ptr<IPMStream> stream = StreamUtil::CreateFileStreamRead(file);
    if (!stream)
        return false;
    InterfacePtr<IK2ServiceRegistry> registry(GetExecutionContextSession(), kServiceRegistryIID);
    if (!registry) {
        logSoftwareAssert(DTP_POS, "serviceRegistry");
        return false;
    }
    InterfacePtr<IImportPreview> preview = findImportPreview(*registry, *stream);
    if (!preview)
        return false;
    // Three bytes per pixel without row padding, so 10 x 4 takes 120 bytes.
    std::vector<uint8_t> buffer(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, background);
    AcquireWaitCursor wait;
    if (!preview->Create24bitRGBPreview(buffer.data(), width, height, stream.get()))
        return false;
    // Handed over only on success; after any failure the caller's pixels are as before.
    pixels = std::move(buffer);
    return true;
}

}  // namespace inTOVAPageDrawing
