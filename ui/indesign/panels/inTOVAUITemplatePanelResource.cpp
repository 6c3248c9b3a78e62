// The template panel: its class (view, observer, menu actions), its actions
// and menu, and its panel resource. Rows start at any place; the observer
// stacks the shown ones.
#include "host/Subject.h"
#include "host/ui/Actions.h"
#include "host/ui/Panels.h"
#include "host/ui/Resources.h"
#include "host/ui/UIIDs.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/panels/inTOVAUITemplateResources.h"

using namespace host;
using namespace inTOVAUITemplateResources;

namespace {

// The class registration, the actions and the root of the panel resource share this ID, which ties
// the built panel to its view, observer and action component.
constexpr ClassID kPanelClass{inTOVAUIClass::kTemplatePanelBoss};
constexpr const char* kPanelMenu = "TemplatePanelMenu";

// Derived from kPanelBoss: the control view keeps the least size, the observer loads and stacks
// the rows, and the action component serves the menu.
const BossRegistration sTemplatePanelClass{
    kPanelClass,
    "kinTOVAUITemplatePanelBoss",
    kPanelBoss,
    {{kControlViewIID, ImplementationID(inTOVAUIImpl::kTemplatePanelControlView)},
     {IObserver::kDefaultIID, ImplementationID(inTOVAUIImpl::kTemplatePanelObserver)},
     {kActionComponentIID, ImplementationID(inTOVAUIImpl::kTemplatePanelActionComponent)}}};

// Action numbers are separate from widget numbers: 0xa7b2a is an action here but a number box in
// templatePanel(). The menu below refers to these numbers, so change both together.
const ActionRegistration sTemplatePanelActions(kPanelClass, {
    {0xa7b2a, "0xa7b00kinTOVATPInsertCondKey", "TOVA", false},
    {0xa7b2b, "0xa7b00kinTOVATPInsertRepeatKey", "TOVA", false},
    {0xa7b49, "0xa7b00kinTOVATPShowAdornmentsKey", "TOVA", false},
    {0xa7b6e, "0xa7b00kinTOVATPPublicationTemplateKey", "TOVA", false},
    {0xa7b6f, "0xa7b00kinTOVATPPageTemplateKey", "TOVA", false},
    {0xa7b70, "0xa7b00kinTOVATPProductTemplateKey", "TOVA", false},
    {0xa7b71, "0xa7b00kinTOVATPPriceTemplateKey", "TOVA", false},
});
const MenuRegistration sTemplatePanelMenu({
    {0xa7b2a, kPanelMenu, 1.0},
    {0xa7b2b, kPanelMenu, 2.0},
    {0xa7b49, kPanelMenu, 3.0},
    {0xa7b6e, kPanelMenu, 4.0},
    {0xa7b6f, kPanelMenu, 5.0},
    {0xa7b70, kPanelMenu, 6.0},
    {0xa7b71, kPanelMenu, 7.0},
});

WidgetSpec templatePanel()
{
    // With a pitch of 25, row 9 gets top 5 + 25 * 9 = 230 and bottom 250, clear of the tree (to
    // 205) and the separator (210 to 212).
    RowColumn rows(25);
    std::vector<WidgetSpec> widgets = {
        {ClassID(inTOVAUIClass::kAttribTreeBoss), WidgetID(0xa7b33), {5, 5, 200, 205}, "", true, true, 1},
        label(0xa7b34, {5, 210, 200, 212}, ""),
        label(0xa7b37, rows.at(9, 5, 80)),
        dropDown(0xa7b38, rows.at(9, 80, 200)),
        dropDown(0xa7b35, rows.at(10, 5, 100), referenceTypeEntries()),
        dropDown(0xa7b49, rows.at(10, 100, 200)),
        label(0xa7be0, rows.at(11, 5, 120)),
        number(0xa7b2a, rows.at(11, 120, 200)),
        label(0xa7b2b, rows.at(12, 5, 120)),
        number(0xa7b2c, rows.at(12, 120, 200)),
        label(0xa7b2d, rows.at(13, 5, 80)),
        edit(0xa7b2e, rows.at(13, 80, 200)),
        label(0xa7b47, rows.at(14, 5, 120)),
        number(0xa7b48, rows.at(14, 120, 200)),
        label(0xa7b31, rows.at(15, 5, 80)),
        edit(0xa7b32, rows.at(15, 80, 200)),
        label(0xa7b2f, rows.at(16, 5, 80)),
        edit(0xa7b30, rows.at(16, 80, 200)),
        checkBox(0xa7b36, rows.at(17, 5, 200), "0xa7b00kinTOVATPConditionKey"),
        label(0xa7b3d, rows.at(18, 5, 80)),
        dropDown(0xa7b3e, rows.at(18, 80, 200)),
        label(0xa7b3f, rows.at(19, 5, 80)),
        dropDown(0xa7b40, rows.at(19, 80, 200)),
        label(0xa7b39, rows.at(20, 5, 80)),
        dropDown(0xa7b3a, rows.at(20, 80, 200)),
        label(0xa7b43, rows.at(21, 5, 80)),
        dropDown(0xa7b44, rows.at(21, 80, 200)),
        label(0xa7b45, rows.at(22, 5, 80)),
        dropDown(0xa7b46, rows.at(22, 80, 200)),
        label(0xa7be6, rows.at(23, 5, 80)),
        dropDown(0xa7be7, rows.at(23, 80, 200)),
        button(0xa7be5, {205, 5, 295, 25}, "0xa7b00kinTOVASearchKey"),
        label(0xa7be8, {205, 30, 295, 50}, ""),
    };
    // Grid row 12 starts at 5 + 25 * 12 = 305, so it and the later rows lie outside the 300 high
    // panel until the observer stacks them.
    return {kPanelClass, WidgetID(inTOVAUITemplateIDs::kTemplatePanelID), {0, 0, 300, 300},
            "0xa7b00kinTOVATPTemplatePanelKey", true, true, 0, {}, {}, std::move(widgets)};
}

// templatePanel() runs during static initialisation, so it must not depend on a dynamically
// initialised object of another source file, whose order is not fixed.
const ViewResourceRegistration sTemplatePanel(0xa7b00, inTOVAUITemplateIDs::kTemplatePanelRsrc, templatePanel());
// The resource pair must match the one the view is registered under just above, and the widget ID
// must match that view's root.
const PanelRegistration sTemplatePanelRegistration(WidgetID(inTOVAUITemplateIDs::kTemplatePanelID),
                                                   {0xa7b00, inTOVAUITemplateIDs::kTemplatePanelRsrc},
                                                   "Main:Window:TOVA:Template panel");

}  // namespace
