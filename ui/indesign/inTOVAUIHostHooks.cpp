#include "ui/indesign/inTOVAUIHostHooks.h"

#include "host/Database.h"
#include "host/Session.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/indesign/IinTOVALogicDocPersistData.h"

bool inTOVAUIHostHooks::getFrontDocumentData(dtpTOVADocDataHolder& data)
{
    host::Session* session = host::Session::Get();
    host::IDataBase* db = session ? session->GetFrontDocument() : nullptr;
    if (!db || db->GetRootUID() == host::kInvalidUID)
        return false;
    host::InterfacePtr<IinTOVALogicDocPersistData> stored(db, db->GetRootUID());
    if (!stored)
        return false;
    data = stored->getHolder();
    return true;
}
