/*
 * Forwards to state kept outside the dialog: the mode comes from the dialog scope, the confirmed
 * flag from the current choose state.
 */
#include "ui/indesign/dialogs/inTOVAUICVDialog.h"

#include "ui/indesign/plugin/indtpUIDTPAdaptor.h"
#include "ui/models/dtpPublicationTreeModel.h"

int32_t inTOVAUICVDialog::getTreeMode()
{
    return dtpPublicationTreeDialogScope::getChooseMode();
}

bool inTOVAUICVDialog::getChosenFlag()
{
    return inTOVAUIChooseState::current().fChosen;
}

void inTOVAUICVDialog::setChosenFlag(bool chosen)
{
    inTOVAUIChooseState::current().fChosen = chosen;
}
