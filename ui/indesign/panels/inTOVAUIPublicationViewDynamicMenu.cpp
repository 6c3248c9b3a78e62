// The publication view's menu items for the variant actions, registered on
// the first rebuild of the panel's menu; later rebuilds find them there.
#include "host/FactoryList.h"
#include "host/Session.h"
#include "host/ui/Actions.h"
#include "logic/core/dtpLog.h"
#include "ui/indesign/panels/inTOVAPublicationViewPanelActionComponent.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"

using namespace host;

namespace {

constexpr const char* kPopupMenuKey = "0xa7b00kinTOVAUIPublicationViewPopupMenuNameKey";
// The area under which InDesign's keyboard shortcuts editor lists these actions.
constexpr const char* kShortcutArea = "KBSCE Other";

struct VariantItem {
    uint32_t action;
    const char* title;
    // Sort position in the menu. Steps of a hundredth, from 1.8 to 1.84, keep the five items
    // together and in table order.
    double position;
};
constexpr VariantItem kVariantItems[] = {
    {inTOVAPublicationViewAction::kMountAnotherVariant, "0xa7b00kinTOVAUIMountAnotherVariantKey", 1.8},
    {inTOVAPublicationViewAction::kRemoveCopiedVariantContent, "0xa7b00kinTOVARemoveCopiedVariantContentKey", 1.81},
    {inTOVAPublicationViewAction::kRemoveCommonSiblingVariantContent,
     "0xa7b00kinTOVARemoveCommonSiblingVariantContentKey", 1.82},
    {inTOVAPublicationViewAction::kCopyVariantContent, "0xa7b00kinTOVACopyVariantContentKey", 1.83},
    {inTOVAPublicationViewAction::kCopySiblingVariantContent, "0xa7b00kinTOVACopySiblingVariantContentKey", 1.84},
};

class inTOVAUIPublicationViewDynamicMenu : public CPMUnknown<IDynamicMenu> {
public:
    explicit inTOVAUIPublicationViewDynamicMenu(Boss* boss) : CPMUnknown(boss) {}

    // The arguments are not needed. Each manager is queried from the object before it, session,
    // action manager, menu manager, and a missing one ends the rebuild with nothing added. No
    // state is kept here, so the next rebuild simply tries again.
    void RebuildMenu(ActionID, IPMUnknown*) override
    {
        IPMUnknown* app = GetExecutionContextSession();
        if (!app) {
            logSoftwareAssert(DTP_POS, "app");
            return;
        }
        InterfacePtr<IActionManager> actions(app, kActionManagerIID);
        if (!actions) {
            logSoftwareAssert(DTP_POS, "actionMgr");
            return;
        }
        InterfacePtr<IMenuManager> menus(actions, kMenuManagerIID);
        if (!menus) {
            logSoftwareAssert(DTP_POS, "menuMgr");
            return;
        }
        for (const VariantItem& item : kVariantItems)
            addAction(item.position, PMString(item.title), item.action, *menus, *actions);
    }

    void addAction(double position, const PMString& title, uint32_t action, IMenuManager& menus,
                   IActionManager& actions)
    {
        // The action manager is the memory of earlier rebuilds. Without this check, each opening
        // of the menu would add the items once more.
        if (actions.IsValidAction(ActionID(action)))
            return;
        // Queried on this object's own boss, so the component that carries out the actions must be
        // aggregated there too.
        InterfacePtr<IActionComponent> component(this, kActionComponentIID);
        if (!component) {
            logSoftwareAssert(DTP_POS, "actionComponent");
            return;
        }
        // The action comes first, because the menu item refers to it by ID and takes its title
        // from it.
        actions.AddAction(component.get(), ActionID(action), title, PMString(kShortcutArea), 0, 1, PMIID(), 0);
        menus.AddMenuItem(ActionID(action), PMString(kPopupMenuKey), position, 0, 0);
    }
};

CREATE_PMINTERFACE(inTOVAUIPublicationViewDynamicMenu, inTOVAUIImpl::kPublicationViewDynamicMenu);

}  // namespace
