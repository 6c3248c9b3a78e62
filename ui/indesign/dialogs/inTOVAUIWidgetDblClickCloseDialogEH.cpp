// A double click on a dialog's list or tree row chooses it and closes the
// dialog as OK would, after the row's usual double-click handling.
#include "host/FactoryList.h"
#include "host/Subject.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "ui/indesign/dialogs/inTOVAUICloseableDialogObserver.h"
#include "ui/indesign/plugin/inTOVAUIDelegateEH.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"

using namespace host;

namespace {

class inTOVAUIWidgetDblClickCloseDialogEH : public inTOVAUIDelegateEH {
public:
    explicit inTOVAUIWidgetDblClickCloseDialogEH(Boss* boss) : inTOVAUIDelegateEH(boss) {}

    bool ButtonDblClk(IEvent* e) override
    {
        InterfacePtr<IControlView> view(this, kControlViewIID);
        if (!view) {
            logSoftwareAssert(__FILE__, __LINE__, "ButtonDblClk", "controlView");
            return false;
        }
        InterfacePtr<IWidgetParent> parent(view, kWidgetParentIID);
        if (!parent) {
            logSoftwareAssert(__FILE__, __LINE__, "ButtonDblClk", "widgetParent");
            return false;
        }
        InterfacePtr<IPMUnknown> dialog(parent->QueryParentFor(kDialogControllerIID));
        if (!dialog)
            return false;
        InterfacePtr<IObserver> observer(dialog, IObserver::kDefaultIID);
        if (!observer) {
            logSoftwareAssert(__FILE__, __LINE__, "ButtonDblClk", "observer");
            return false;
        }
        const bool handled = inTOVAUIDelegateEH::ButtonDblClk(e);
        // The boss definitions give such dialogs a closeable observer.
        if (auto* closeable = dynamic_cast<inTOVAUICloseableDialogObserver*>(observer.get()))
            closeable->closeDialog(view->GetWidgetID());
        return handled;
    }
};

CREATE_PMINTERFACE(inTOVAUIWidgetDblClickCloseDialogEH, inTOVAUIImpl::kWidgetDblClickCloseDialogEH);

}  // namespace
