// A right click on a panel tree row opens the panel's own menu at the mouse,
// after the row's usual right-click handling.
#include "host/FactoryList.h"
#include "host/Session.h"
#include "host/ui/Actions.h"
#include "host/ui/Panels.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "ui/indesign/panels/inTOVAPanelHelpers.h"
#include "ui/indesign/plugin/inTOVAUIDelegateEH.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"

using namespace host;

namespace {

class inTOVAUIPanelMenuTreeViewNodeWidgetEH : public inTOVAUIDelegateEH {
public:
    explicit inTOVAUIPanelMenuTreeViewNodeWidgetEH(Boss* boss) : inTOVAUIDelegateEH(boss) {}

    bool RButtonDn(IEvent* e) override
    {
        // The row's own handling comes first; its answer does not matter.
        inTOVAUIDelegateEH::RButtonDn(e);
        return inTOVAPanelHelpers::popUpPanelMenu(this, e ? e->where : PMPoint(), "RButtonDn");
    }
};

CREATE_PMINTERFACE(inTOVAUIPanelMenuTreeViewNodeWidgetEH, inTOVAUIImpl::kPanelMenuTreeViewNodeWidgetEH);

}  // namespace
