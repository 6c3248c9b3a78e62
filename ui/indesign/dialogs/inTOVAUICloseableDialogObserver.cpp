/*
 * Runs the whole OK sequence for a widget that is not the OK button: find the dialog, validate,
 * apply, then end and close. Each missing interface is logged and stops the sequence before
 * anything is applied.
 */
#include "ui/indesign/dialogs/inTOVAUICloseableDialogObserver.h"

#include "host/Commands.h"
#include "host/FactoryList.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"

using namespace host;

inTOVAUICloseableDialogObserver::~inTOVAUICloseableDialogObserver() = default;

void inTOVAUICloseableDialogObserver::closeDialog(const WidgetID& widgetID)
{
    InterfacePtr<IWidgetParent> parent(this, kWidgetParentIID);
    if (!parent) {
        logSoftwareAssert(__FILE__, __LINE__, "closeDialog", "parentHolder");
        return;
    }
    // The observer sits on the dialog itself in the stand-in.
    InterfacePtr<IDialog> dialog(this, kDialogIID);
    // Falls back to the widget parents when the observer's own object is not the dialog.
    if (!dialog)
        dialog.reset(static_cast<IDialog*>(parent->QueryParentFor(kDialogIID)));
    if (!dialog) {
        logSoftwareAssert(__FILE__, __LINE__, "closeDialog", "dialog");
        return;
    }
    InterfacePtr<IDialogController> controller(this, kDialogControllerIID);
    if (!controller) {
        logSoftwareAssert(__FILE__, __LINE__, "closeDialog", "dialogController");
        return;
    }
    const WidgetID keep = controller->ValidateDialog();
    if (keep.isValid()) {
        controller->SelectDialogWidget(keep);
        return;
    }
    {
        // The sequence covers the apply step alone; its block ends before the dialog is ended and
        // closed.
        ScopedSequence sequence(controller->GetName());
        controller->ApplyDialog(widgetID);
    }
    FireOffEndDialogCmd(true);
    CloseDialog();
}

namespace {
CREATE_PMINTERFACE(inTOVAUICloseableDialogObserver, inTOVAUIImpl::kCloseableDialogObserver);
}
