/*
 * Raises a size to a minimum and opens the menu of the panel around a widget. The menu search
 * starts at the widget's parent interface, then goes from the session through the action manager
 * to the menu manager. A host object absent on that way ends the call with an assertion under the
 * caller's function name.
 */
#include "ui/indesign/panels/inTOVAPanelHelpers.h"

#include "host/Session.h"
#include "host/ui/Actions.h"
#include "host/ui/Panels.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"

using namespace host;

namespace inTOVAPanelHelpers {

PMPoint atLeast(PMPoint wanted, double minWidth, double minHeight)
{
    // Within a rounding error of the minimum counts as the minimum.
    if (wanted.x < minWidth - 1e-8)
        wanted.x = minWidth;
    if (wanted.y < minHeight - 1e-8)
        wanted.y = minHeight;
    return wanted;
}

bool popUpPanelMenu(const IPMUnknown* widget, PMPoint where, const char* function)
{
    InterfacePtr<IWidgetParent> parent(widget, kWidgetParentIID);
    if (!parent) {
        logSoftwareAssert(__FILE__, __LINE__, function, "widgetParent");
        return false;
    }
    InterfacePtr<IPanelMenuData> menu(static_cast<IPanelMenuData*>(parent->QueryParentFor(kPanelMenuDataIID)));
    // Checked before the session is needed, so a panel without a menu counts as handled and raises
    // no assertion.
    if (!menu || menu->GetMenuPath().empty())
        return true;
    IPMUnknown* app = GetExecutionContextSession();
    if (!app) {
        logSoftwareAssert(__FILE__, __LINE__, function, "theApp");
        return false;
    }
    InterfacePtr<IActionManager> actions(app, kActionManagerIID);
    if (!actions) {
        logSoftwareAssert(__FILE__, __LINE__, function, "actionMgr");
        return false;
    }
    InterfacePtr<IMenuManager> menus(actions, kMenuManagerIID);
    if (!menus) {
        logSoftwareAssert(__FILE__, __LINE__, function, "menuMgr");
        return false;
    }
    // The widget is only const here; the host call wants a non-const source.
    menus->HandlePopupMenu(menu->GetMenuPath(), where, const_cast<IPMUnknown*>(widget));
    return true;
}

}  // namespace inTOVAPanelHelpers
