/*
 * Links the dialog's select-all box to the selection behind its list. AutoAttach and AutoDetach
 * bracket the time in which the box is observed. In between, Update passes a click on to the
 * current dtpUIHooks and only then rebuilds the tree, because the rebuilt rows have to find the
 * new selection in place.
 */
#include "ui/indesign/dialogs/inTOVAUIITDialogObserver.h"

#include "host/FactoryList.h"
#include "host/Subject.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/models/dtpUIHooks.h"

using namespace host;

inTOVAUIITDialogObserver::inTOVAUIITDialogObserver(Boss* boss)
    : CDialogObserver(boss), fSelectAll(WidgetID(inTOVAIT::kSelectAllBox)), fItemTree(WidgetID(inTOVAIT::kItemTree))
{
}

inTOVAUIITDialogObserver::~inTOVAUIITDialogObserver() = default;

void inTOVAUIITDialogObserver::AutoAttach()
{
    ObserverIPanelControlDataAdaptor adaptor(this);
    fSelectAll.attach(adaptor);
    // The tree is activated but not attached: this class only rebuilds it and does not listen to
    // it.
    fItemTree.activate(adaptor);
    CDialogObserver::AutoAttach();
    // Each opening starts unticked, whatever the box showed last time.
    fSelectAll.setChecked(false, false);
}

void inTOVAUIITDialogObserver::AutoDetach()
{
    ObserverIPanelControlDataAdaptor adaptor(this);
    fSelectAll.detach(adaptor);
    CDialogObserver::AutoDetach();
}

void inTOVAUIITDialogObserver::Update(ClassID theChange, ISubject* subject, PMIID protocol, void* changedBy)
{
    InterfacePtr<IControlView> view(subject, kControlViewIID);
    if (!view) {
        logSoftwareAssert(__FILE__, __LINE__, "Update", "controlView");
        return;
    }
    // Changes from all other widgets, OK and Cancel among them, are left to the host's own
    // handling.
    if (view->GetWidgetID() != WidgetID(inTOVAIT::kSelectAllBox)) {
        CDialogObserver::Update(theChange, subject, protocol, changedBy);
        return;
    }
    if (fSelectAll.isChecked())
        dtpUIHooks::current().selectAllITItems();
    else
        dtpUIHooks::current().clearITSelection();
    fItemTree.changeRoot(true);
}

namespace {
CREATE_PMINTERFACE(inTOVAUIITDialogObserver, inTOVAUIImpl::kITDialogObserver);
}
