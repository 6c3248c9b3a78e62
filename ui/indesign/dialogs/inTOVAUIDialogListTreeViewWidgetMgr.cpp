// The rows of a dialog's flat list: made from the controller's row view
// and filled by the controller.
#include "host/FactoryList.h"
#include "host/ui/Resources.h"
#include "host/ui/TreeView.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/dialogs/inTOVAUIListTreeDialogController.h"

using namespace host;

namespace {

// Makes, types and fills the rows of a dialog's list on behalf of the dialog's controller. Each of
// those three calls first looks the controller up through the tree's widget parent, then takes the
// row resource ID from it or hands it the widget to fill. No controller is stored here, so a
// failed lookup is logged and ends in a null widget, a default widget ID or false.
constexpr uint32_t kDialogListPlugInID = 0xa7b00;

class inTOVAUIDialogListTreeViewWidgetMgr : public CTreeViewWidgetMgr {
public:
    explicit inTOVAUIDialogListTreeViewWidgetMgr(Boss* boss) : CTreeViewWidgetMgr(boss) {}

    IControlView* CreateWidgetForNode(const NodeID&) const override
    {
        // Declared in the caller so that the controller's reference lasts until the method
        // returns; list is a plain pointer into the same object.
        InterfacePtr<IDialogController> holder;
        const inTOVAUIListTreeDialogController* list = queryTreeViewDialogController(holder, "CreateWidgetForNode");
        if (!list)
            return nullptr;
        auto* row = static_cast<IControlView*>(
            ViewResources::CreateWidget(GetDataBase(fBoss), {kDialogListPlugInID, list->getRowWidgetRsrcID()}));
        // A failed creation is logged, and the null still goes back to the caller.
        if (!row)
            logSoftwareAssert(__FILE__, __LINE__, "CreateWidgetForNode", "retval");
        return row;
    }
    WidgetID GetWidgetTypeForNode(const NodeID&) const override
    {
        InterfacePtr<IDialogController> holder;
        const inTOVAUIListTreeDialogController* list = queryTreeViewDialogController(holder, "GetWidgetTypeForNode");
        // The row's resource ID doubles as its widget type, so every node gets the same type.
        return list ? WidgetID(static_cast<uint32_t>(list->getRowWidgetRsrcID())) : WidgetID();
    }
    bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t message) const override
    {
        InterfacePtr<IDialogController> holder;
        const inTOVAUIListTreeDialogController* list = queryTreeViewDialogController(holder, "ApplyNodeIDToWidget");
        // The lookup yields a const pointer, hence the cast before the controller fills the row.
        // Without a controller the && stops early and the result is false.
        return list && const_cast<inTOVAUIListTreeDialogController*>(list)->applyNodeIDToWidget(node, widget, message);
    }
    PMReal GetIndentForNode(const NodeID&) const override { return 0; }

private:
    // The nearest dialog controller above the tree, when it is a list tree
    // controller; unlike the adaptor it does not look past another kind.
    const inTOVAUIListTreeDialogController* queryTreeViewDialogController(InterfacePtr<IDialogController>& holder,
                                                                         const char* function) const
    {
        InterfacePtr<IControlView> view(this, kControlViewIID);
        if (!view) {
            logSoftwareAssert(__FILE__, __LINE__, "queryTreeViewDialogController", "controlView");
            return nullptr;
        }
        InterfacePtr<IWidgetParent> parent(view, kWidgetParentIID);
        if (!parent) {
            logSoftwareAssert(__FILE__, __LINE__, "queryTreeViewDialogController", "widgetParent");
            return nullptr;
        }
        holder.reset(static_cast<IDialogController*>(parent->QueryParentFor(kDialogControllerIID)));
        // A null holder also casts to null, so a missing controller and one of another kind share
        // the report below, made under the calling method's name.
        const auto* list = dynamic_cast<const inTOVAUIListTreeDialogController*>(holder.get());
        if (!list)
            logSoftwareAssert(__FILE__, __LINE__, function, "dlgController");
        return list;
    }
};

CREATE_PMINTERFACE(inTOVAUIDialogListTreeViewWidgetMgr, inTOVAUIImpl::kDialogListTreeViewWidgetMgr);

}  // namespace
