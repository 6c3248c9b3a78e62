/*
 * Answers the models' questions by going to the host's session and front document, and hands
 * selection and saving on to the code that owns them.
 */
#include "ui/indesign/inTOVAUIHostHooks.h"

#include "host/Database.h"
#include "host/Session.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/indesign/IinTOVALogicDocPersistData.h"
#include "host/ui/LayoutView.h"
#include "ui/indesign/inTOVASaveDocToDBWidgetSupport.h"
#include "ui/indesign/inTOVAUIITDialogController.h"

bool inTOVAUIHostHooks::getFrontDocumentData(dtpTOVADocDataHolder& data)
{
    host::Session* session = host::Session::Get();
    host::IDataBase* db = session ? session->GetFrontDocument() : nullptr;
    // Each early return leaves the caller's data untouched, so it may be read only after true.
    if (!db || db->GetRootUID() == host::kInvalidUID)
        return false;
    host::InterfacePtr<IinTOVALogicDocPersistData> stored(db, db->GetRootUID());
    if (!stored)
        return false;
    data = stored->getHolder();
    return true;
}

void inTOVAUIHostHooks::selectAllITItems()
{
    inTOVAUIITDialogController::selectAllItems();
}

void inTOVAUIHostHooks::clearITSelection()
{
    inTOVAUIITDialogController::clearSelection();
}

bool inTOVAUIHostHooks::performDTPSave()
{
    host::InterfacePtr<host::ILayoutUIUtils> layout(host::QueryUtils<host::ILayoutUIUtils>());
    // The leading :: is needed, as the plain name would find this member instead of the free
    // function.
    return ::performDTPSave(layout ? layout->GetFrontDocument() : nullptr);
}
