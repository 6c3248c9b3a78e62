// The layout of the IT dialog (resource 4900): the select-all box above the
// list of items. Its controller and the rows of its list belong to the
// dialog; the select-all observer is this plug-in's.
#include "host/FactoryList.h"
#include "host/ui/Resources.h"
#include "host/ui/TreeView.h"
#include "host/ui/Widgets.h"
#include "ui/indesign/trees/IinTOVAUITreeComposite.h"
#include "ui/indesign/dialogs/inTOVAUIITDialogObserver.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"

using namespace host;
using namespace inTOVAIT;

namespace {

// The dialog's controller and the composite that makes its rows.
constexpr uint32_t kDialogControllerImpl = 0xa7b95;
constexpr uint32_t kListCompositeImpl = 0xa7b97;

InterfaceEntry itDialogUse(PMIID iid, uint32_t impl) { return {iid, ImplementationID(impl)}; }

const BossRegistration sITDialogClasses[] = {
    {ClassID(inTOVAUIClass::kITDialogBoss), "kinTOVAUIITDialogBoss", kDialogBoss,
     {itDialogUse(kDialogControllerIID, kDialogControllerImpl),
      itDialogUse(IObserver::kDefaultIID, inTOVAUIImpl::kITDialogObserver)}},
    {ClassID(inTOVAUIClass::kITListTreeBoss), "kinTOVAUIITListTreeBoss", kTreeViewWidgetBoss,
     {itDialogUse(kTreeViewHierarchyAdapterIID, inTOVAUIImpl::kTreeViewHierarchyAdapterBridge),
      itDialogUse(kTreeViewWidgetMgrIID, inTOVAUIImpl::kTreeWidgetMgrBridge),
      itDialogUse(IinTOVAUITreeComposite::kDefaultIID, kListCompositeImpl)}},
};

const ViewResourceRegistration sITDialog(0xa7b00, inTOVAIT::kDialogRsrc,
    {ClassID(inTOVAUIClass::kITDialogBoss), WidgetID(0xa7b42), {100, 100, 500, 400}, "Invalid transformations", true,
     true, 0, {}, {}, {
        {kCheckBoxWidgetBoss, WidgetID(kSelectAllBox), {10, 10, 200, 30}, "Select all"},
        {ClassID(inTOVAUIClass::kITListTreeBoss), WidgetID(kItemTree), {10, 40, 390, 250}, "", true, true, 1},
        {kButtonWidgetBoss, kOKButtonWidgetID, {240, 265, 310, 290}, "OK"},
        {kButtonWidgetBoss, kCancelButtonWidgetID, {320, 265, 390, 290}, "Cancel"},
    }});

}  // namespace
