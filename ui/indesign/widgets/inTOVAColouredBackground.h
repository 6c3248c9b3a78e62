// The background fill of the coloured static texts: the whole view in one
// interface colour, asked of the host at every draw.
#pragma once

#include <cstdint>

namespace host {
class IControlView;
class IGraphicsPort;
}  // namespace host

namespace inTOVAColouredBackground {
void fill(host::IGraphicsPort* port, const host::IControlView& view, int32_t interfaceColour);
}
