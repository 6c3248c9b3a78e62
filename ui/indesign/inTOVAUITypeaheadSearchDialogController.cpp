/*
 * Connects the typeahead search dialog's controller and view to the host; initializing and
 * resizing go straight to the base classes.
 */
#include "ui/indesign/inTOVAUITypeaheadSearchDialogController.h"

#include "host/FactoryList.h"
#include "ui/indesign/inTOVAUIImplIDs.h"

void inTOVAUITypeaheadSearchDialogController::InitializeDialogFields(host::IActiveContext* context)
{
    CDialogController::InitializeDialogFields(context);
}

// Left empty, so OK stores nothing here and the base class version is not run.
void inTOVAUITypeaheadSearchDialogController::ApplyDialogFields(host::IActiveContext*, const host::WidgetID&) {}

void inTOVAUITypeaheadSearchDialogControlView::Resize(host::PMPoint dimensions, bool invalidate)
{
    CIDErasablePanelView::Resize(dimensions, invalidate);
}

CREATE_PMINTERFACE(inTOVAUITypeaheadSearchDialogController, inTOVAUIImpl::kTypeaheadSearchDialogController);
CREATE_PMINTERFACE(inTOVAUITypeaheadSearchDialogControlView, inTOVAUIImpl::kTypeaheadSearchDialogControlView);
