/*
 * Looks up named images through the facade, passing a factory that builds entries of the type used
 * here, and decodes a GIF on first use. The pixels stay in the entry, so later calls return it
 * without decoding again.
 */
#include "ui/models/dtpTOVAIconUtils.h"

dtpTOVAIconUtils::dtpTOVAUIData::~dtpTOVAUIData() = default;

dtpUIDBFacade::UIData* dtpTOVAIconUtils::dtpTOVAUIDataFactory::create(const std::vector<uint8_t>& bytes)
{
    return new dtpTOVAUIData(bytes);
}

dtpUIDBFacade::UIData* dtpTOVAIconUtils::getUIData(const std::wstring& name)
{
    dtpTOVAUIDataFactory factory;
    return dtpUIDBFacade::instance().getUIData(name, factory);
}

bool dtpTOVAIconUtils::decodeIcon(const std::wstring& name, const Colour& colourA, const Colour& colourB,
                                  dtpTOVAUIData*& out)
{
    // The cast also turns away entries of another UIData type. On failure out is left as it was.
    auto* entry = dynamic_cast<dtpTOVAUIData*>(getUIData(name));
    if (!entry || entry->fBytes.empty())
        return false;
    if (entry->fPixelsA) {
        out = entry;
        return true;
    }
    if (!decodeGIF(*entry, colourA, colourB))
        return false;
    out = entry;
    return true;
}

bool dtpTOVAIconUtils::getNoImageIcon(const Colour& colour, dtpTOVAUIData*& out)
{
    return decodeIcon(L"noimage.gif", colour, colour, out);
}

void dtpTOVAIconUtils::setSize(dtpTOVAUIData& entry, int width, int height)
{
    // An equal size keeps the buffers with their old pixels.
    if (entry.fWidth == width && entry.fHeight == height && entry.fPixelsA)
        return;
    entry.fWidth = width;
    entry.fHeight = height;
    // Widened before multiplying, so the product is not computed in int; 16 x 16 takes 768 bytes.
    size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
    // Cleared: rows a short image never reaches stay black, not stale memory.
    entry.fPixelsA.reset(new uint8_t[bytes]());
    entry.fPixelsB.reset(new uint8_t[bytes]());
}
