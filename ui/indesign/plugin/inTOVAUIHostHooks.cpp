/*
 * Answers the models' hooks by asking the host session, the logic plug-in, the publication view
 * helpers or an open dialog, and hands the result straight back. The class adds no data members,
 * so each call looks up what it needs again and follows a change of front document or dialog.
 * PlugIn.cpp installs one static instance of it, unless other hooks are already in place.
 */
#include "ui/indesign/plugin/inTOVAUIHostHooks.h"

#include "host/Database.h"
#include "host/Session.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/indesign/data/IinTOVALogicDocPersistData.h"
#include "host/ui/LayoutView.h"
#include "ui/indesign/dialogs/inTOVASaveDocToDBWidgetSupport.h"
#include "ui/indesign/dialogs/inTOVAUIITDialogController.h"
#include "ui/indesign/dialogs/inTOVAUIUpdateDialogController.h"

bool inTOVAUIHostHooks::getFrontDocumentData(dtpTOVADocDataHolder& data)
{
    host::Session* session = host::Session::Get();
    host::IDataBase* db = session ? session->GetFrontDocument() : nullptr;
    // A missing session, a missing front document and a document without a root all end here. On
    // each false return the caller's data is left as it was.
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
    // The leading :: is needed: inside the class the plain name finds this member, which takes no
    // argument. Without the layout utilities a null document is passed on.
    return ::performDTPSave(layout ? layout->GetFrontDocument() : nullptr);
}

// ---- the publication view ----

#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/indesign/commands/IinTOVALogicCmd.h"
#include "ui/indesign/panels/inTOVAPublicationViewUtils.h"

void inTOVAUIHostHooks::gotoObjectInPublicationView(const std::vector<dtpObjectDetail>& path)
{
    inTOVAPublicationViewUtils::panelGotoObject(path);
}

dtpTOVAObjectRef inTOVAUIHostHooks::getSelectedPublicationObject()
{
    return inTOVAPublicationViewUtils::panelSelectedObjectLink();
}

void inTOVAUIHostHooks::createPublicationView()
{
    inTOVAPublicationViewUtils::panelCreateView();
}

void inTOVAUIHostHooks::emptyPublicationTree()
{
    inTOVAPublicationViewUtils::panelEmptyTree();
}

// The planned page model names mounted objects by ID alone.
void inTOVAUIHostHooks::updateMountedDocuments(const std::set<std::wstring>& objectIDs)
{
    std::set<dtpTOVAObjectRef> objects;
    for (const std::wstring& id : objectIDs)
        objects.insert(dtpTOVAObjectRef(id, std::wstring()));
    inTOVAPublicationViewUtils::updateObjectNameCache(objects);
}

std::wstring inTOVAUIHostHooks::getMountedDocumentName(const std::wstring& objectID)
{
    // Builds the reference just as updateMountedDocuments does, so the lookup uses the same form
    // of key as the cache update.
    return inTOVAPublicationViewUtils::getCachedObjectName(dtpTOVAObjectRef(objectID, std::wstring()));
}

std::wstring inTOVAUIHostHooks::getAssetFile(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                             const dtpAssetDetail& asset, bool lowResolution)
{
    host::InterfacePtr<IinTOVALogicCmd> logic(host::QueryUtils<IinTOVALogicCmd>());
    // Without the logic plug-in's interface the path comes back empty instead of the call failing.
    return logic ? logic->getAssetFile(context, workspace, asset, lowResolution) : std::wstring();
}

dtpObjectDetail inTOVAUIHostHooks::getSelectedPlannedPage()
{
    return inTOVAPublicationViewUtils::getSelectedPlannedPage();
}

void inTOVAUIHostHooks::updateSelectedCount()
{
    // A null controller means there is no count to refresh, and the call does nothing.
    if (inTOVAUIUpdateDialogController* controller = inTOVAUIUpdateDialogController::openController())
        controller->updateSelectedCount();
}
