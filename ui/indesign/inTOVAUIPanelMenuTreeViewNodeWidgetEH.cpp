// A right click on a panel tree row opens the panel's own menu at the mouse,
// after the row's usual right-click handling.
#include "host/FactoryList.h"
#include "host/Session.h"
#include "host/ui/Actions.h"
#include "host/ui/Panels.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "ui/indesign/inTOVAUIDelegateEH.h"
#include "ui/indesign/inTOVAUIImplIDs.h"

using namespace host;

namespace {

// Replaces only the right-button press. The menu path is not known here but comes from whichever
// parent of the row offers IPanelMenuData, so one handler can serve different panels.
class inTOVAUIPanelMenuTreeViewNodeWidgetEH : public inTOVAUIDelegateEH {
public:
    explicit inTOVAUIPanelMenuTreeViewNodeWidgetEH(Boss* boss) : inTOVAUIDelegateEH(boss) {}

    bool RButtonDn(IEvent* e) override
    {
        // The row's own handling comes first; its answer does not matter.
        inTOVAUIDelegateEH::RButtonDn(e);
        InterfacePtr<IWidgetParent> parent(this, kWidgetParentIID);
        if (!parent) {
            logSoftwareAssert(__FILE__, __LINE__, "RButtonDn", "widgetParent");
            return false;
        }
        // Looks up through the row's parents for the panel's menu data. Finding none, or an empty
        // path, is a normal case: no menu opens, nothing is logged and the click counts as
        // handled.
        InterfacePtr<IPanelMenuData> menu(static_cast<IPanelMenuData*>(parent->QueryParentFor(kPanelMenuDataIID)));
        if (!menu || menu->GetMenuPath().empty())
            return true;
        IPMUnknown* app = GetExecutionContextSession();
        if (!app) {
            logSoftwareAssert(__FILE__, __LINE__, "RButtonDn", "theApp");
            return false;
        }
        // The menu manager is reached in steps, from the session to the action manager and from
        // there to the menus; a break in this chain is logged and answers false.
        InterfacePtr<IActionManager> actions(app, kActionManagerIID);
        if (!actions) {
            logSoftwareAssert(__FILE__, __LINE__, "RButtonDn", "actionMgr");
            return false;
        }
        InterfacePtr<IMenuManager> menus(actions, kMenuManagerIID);
        if (!menus) {
            logSoftwareAssert(__FILE__, __LINE__, "RButtonDn", "menuMgr");
            return false;
        }
        // Without an event the menu opens at a default point.
        menus->HandlePopupMenu(menu->GetMenuPath(), e ? e->where : PMPoint(), this);
        return true;
    }
};

CREATE_PMINTERFACE(inTOVAUIPanelMenuTreeViewNodeWidgetEH, inTOVAUIImpl::kPanelMenuTreeViewNodeWidgetEH);

}  // namespace
