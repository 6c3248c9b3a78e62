/*
 * Paints a view's whole area in one interface colour, which is looked up through the session at
 * each call. A missing port or colour service is logged and leaves the background unpainted.
 */
#include "ui/indesign/widgets/inTOVAColouredBackground.h"

#include "host/Session.h"
#include "host/graphics/GraphicsPort.h"
#include "host/ui/Drawing.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"

using namespace host;

namespace inTOVAColouredBackground {

void fill(IGraphicsPort* port, const IControlView& view, int32_t interfaceColour)
{
    if (!port) {
        logSoftwareAssert(__FILE__, __LINE__, "DrawBackgroundFill", "gPort");
        return;
    }
    port->gsave();
    InterfacePtr<IInterfaceColors> colours(GetExecutionContextSession(), kInterfaceColorsIID);
    IInterfaceColors::RealRGB rgb;
    if (!colours) {
        logSoftwareAssert(__FILE__, __LINE__, "DrawBackgroundFill", "iInterfaceColors");
    } else {
        colours->GetRealRGBColor(interfaceColour, rgb);
        port->setrgbcolor(rgb.red, rgb.green, rgb.blue);
        // Only width and height are taken, as the path starts at the view's own origin.
        const PMRect frame = view.GetFrame();
        port->newpath();
        port->rectanglepath({0, 0, frame.Width(), frame.Height()});
        port->fill();
    }
    // Also reached when the colours are missing, so the gsave above is matched and the colour does
    // not leak into later drawing.
    port->grestore();
}

}  // namespace inTOVAColouredBackground
