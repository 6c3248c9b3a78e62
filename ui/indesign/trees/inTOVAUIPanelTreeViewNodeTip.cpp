// The tip of a panel tree row: the row's whole text, which the panel may
// have cut off.
#include "host/FactoryList.h"
#include "host/ui/Events.h"
#include "host/ui/WidgetData.h"
#include "logic/core/dtpLog.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"

using namespace host;

namespace {

class inTOVAUIPanelTreeViewNodeTip : public AbstractTip {
public:
    using AbstractTip::AbstractTip;
    PMString GetTipText(const PMPoint&) override
    {
        InterfacePtr<ITextControlData> text(this, kTextControlDataIID);
        if (!text) {
            logSoftwareAssert(__FILE__, __LINE__, "GetTipText", "tipData");
            return PMString();
        }
        return text->GetString();
    }
};

CREATE_PMINTERFACE(inTOVAUIPanelTreeViewNodeTip, inTOVAUIImpl::kPanelTreeViewNodeTip);

}  // namespace
