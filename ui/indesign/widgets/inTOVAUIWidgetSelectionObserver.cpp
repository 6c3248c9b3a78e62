/*
 * Sorts incoming changes by protocol: selection and active context changes go to the base class,
 * others straight to HandleSelectionUpdate, except string list changes, which are dropped.
 */
#include "ui/indesign/widgets/inTOVAUIWidgetSelectionObserver.h"

#include "host/ui/LayoutView.h"
#include "host/ui/UIIDs.h"

using namespace host;

void inTOVAUIWidgetSelectionObserver::Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy)
{
    if (protocol == kSelectionProtocol || protocol == kActiveContextIID)
        ActiveSelectionObserver::Update(change, subject, protocol, changedBy);
    else if (change != kStringListChangedMessage)
        HandleSelectionUpdate(change, subject, protocol, changedBy);
}
