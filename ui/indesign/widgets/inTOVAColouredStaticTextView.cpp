// A label that stands out from its panel: its background in interface
// colour 14.
#include "host/FactoryList.h"
#include "host/ui/Widgets.h"
#include "ui/indesign/widgets/inTOVAColouredBackground.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"

namespace {

class inTOVAColouredStaticTextView : public host::AGMOwnerDrawnStaticTextView {
public:
    using AGMOwnerDrawnStaticTextView::AGMOwnerDrawnStaticTextView;
    void DrawBackgroundFill(host::IGraphicsPort* port) override { inTOVAColouredBackground::fill(port, *this, 14); }
};

CREATE_PMINTERFACE(inTOVAColouredStaticTextView, inTOVAUIImpl::kColouredStaticTextView);

}  // namespace
