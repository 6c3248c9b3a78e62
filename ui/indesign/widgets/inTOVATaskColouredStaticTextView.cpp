// A task label: its background in interface colour 3.
#include "host/FactoryList.h"
#include "host/ui/Widgets.h"
#include "ui/indesign/widgets/inTOVAColouredBackground.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"

namespace {

// Inherits the base class's constructors and replaces only the background fill; all other
// behaviour stays with the base class.
class inTOVATaskColouredStaticTextView : public host::AGMOwnerDrawnStaticTextView {
public:
    using AGMOwnerDrawnStaticTextView::AGMOwnerDrawnStaticTextView;
    // The view hands itself over along with the port.
    void DrawBackgroundFill(host::IGraphicsPort* port) override { inTOVAColouredBackground::fill(port, *this, 3); }
};

CREATE_PMINTERFACE(inTOVATaskColouredStaticTextView, inTOVAUIImpl::kTaskColouredStaticTextView);

}  // namespace
