// A panel whose children that reach its bottom edge keep reaching it when
// it is resized, so that a dialog area can grow and shrink as one.
#include "host/FactoryList.h"
#include "host/ui/Widgets.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"

#include <cmath>

using namespace host;

namespace {

class inTOVAUIGrowingPanelView : public CControlView {
public:
    using CControlView::CControlView;

    void Resize(PMPoint dimensions, bool invalidate) override
    {
        const PMReal oldHeight = GetFrame().Height();
        CControlView::Resize(dimensions, invalidate);
        InterfacePtr<IPanelControlData> children(this, kPanelControlDataIID);
        if (!children)
            return;
        for (int i = 0; i < children->Length(); ++i) {
            IControlView* child = children->GetWidget(i);
            if (!child || std::fabs(child->GetFrame().bottom - oldHeight) > 1e-6)
                continue;
            PMRect frame = child->GetFrame();
            frame.bottom = dimensions.y;
            child->SetFrame(frame, invalidate);
        }
    }
};

CREATE_PMINTERFACE(inTOVAUIGrowingPanelView, inTOVAUIImpl::kGrowingPanelView);

const BossRegistration sGrowingPanelViewClasses[] = {
    {ClassID(inTOVAUIClass::kGrowingPanelBoss), "kinTOVAUIGrowingPanelBoss", kGenericPanelWidgetBoss,
     {{kControlViewIID, ImplementationID(inTOVAUIImpl::kGrowingPanelView)}}},
};

}  // namespace
