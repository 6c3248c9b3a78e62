// What the page, preview and image views draw alike: areas in interface
// colours and the sign that there is nothing to show.
#pragma once

#include "host/ui/Drawing.h"
#include "ui/models/dtpTOVAIconUtils.h"

#include <cstdint>
#include <vector>

namespace host {
class IGraphicsPort;
}

namespace inTOVAPageDrawing {
// An interface colour as the icon decoder takes it (components 0 to 255).
dtpTOVAIconUtils::Colour toIconColour(const host::IInterfaceColors::RealRGB& rgb);
void setColour(host::IGraphicsPort& port, const host::IInterfaceColors& colours, int32_t index);
void fillRect(host::IGraphicsPort& port, const host::IInterfaceColors& colours, const host::PMRect& rect,
              int32_t index);
// The built-in no-image icon centred on colour 3, or without it a red
// diagonal from the bottom left to the top right.
void drawNoImage(host::IGraphicsPort& port, const host::IInterfaceColors& colours, const host::PMRect& rect);
void drawRedDiagonal(host::IGraphicsPort& port, const host::PMRect& rect);
// The first of the registry's import providers that reads the stream fully
// and offers a preview; null when none does. The stream is back at its
// start after each provider passed over.
host::InterfacePtr<host::IImportPreview> findImportPreview(const host::IK2ServiceRegistry& registry,
                                                           host::IPMStream& stream);
// Renders the image file scaled into width x height RGB pixels over the
// background byte through the first import provider that reads it fully
// and offers a preview; false when none does.
bool renderPreview(const host::IDFile& file, int32_t width, int32_t height, uint8_t background,
                   std::vector<uint8_t>& pixels);
}  // namespace inTOVAPageDrawing
