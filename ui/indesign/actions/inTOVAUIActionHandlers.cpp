// The menu actions that work on the whole document, the application data,
// the structure tree and the dialogs. The selection actions, the conversion
// to links and the script runner follow in their own files.
#include "ui/indesign/actions/inTOVAUIActionHandlers.h"

#include "host/Alerts.h"
#include "host/Documents.h"
#include "host/Session.h"
#include "host/ui/Drawing.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/data/IinTOVALogicAppPersistData.h"
#include "logic/indesign/commands/IinTOVALogicCmd.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/indesign/data/inTOVASetDataCmds.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "ui/indesign/dialogs/dtpTypeaheadSearchModel.h"
#include "ui/indesign/actions/inTOVAUIActionComponent.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"
#include "ui/indesign/plugin/indtpUIDTPAdaptor.h"
#include "ui/models/dtpLayerVersionController.h"
#include "ui/models/dtpObjectLink.h"
#include "ui/models/dtpTreeModel.h"
#include "ui/models/dtpTreeNodeData.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/dtpUIHooks.h"

#include <map>
#include <vector>

namespace inTOVAUIActions {
namespace {

host::PMString translatable(const char* key)
{
    // The host translates the key at the time of the call, so the text follows the language in use
    // then; untranslated is for text that must reach the host as written, such as the file
    // extension in dumpDocument.
    return host::PMString(key, host::PMString::kTranslateDuringCall);
}

host::PMString untranslated(const char* text)
{
    return host::PMString(text, host::PMString::kDontTranslateDuringCall);
}

}  // namespace

IinTOVALogicDocCmd* queryDocumentCommand(host::IActiveContext* context)
{
    host::IDocument* document = context ? context->GetContextDocument() : nullptr;
    // The forget call lets go of the temporary pointer's reference without releasing it, so the
    // reference passes to the caller. Callers here put the result straight into an InterfacePtr,
    // which releases it on every return.
    return host::InterfacePtr<IinTOVALogicDocCmd>(document).forget();
}

IinTOVALogicCmd* queryLogicCommand()
{
    return host::QueryUtils<IinTOVALogicCmd>();
}

void about(const Call&)
{
    host::CAlert::InformationAlert(translatable("0xa7b00kinTOVAUIAboutBoxStringKey"));
}

void modalDialog(const Call& call)
{
    // Maps the action number to the dialog's resource number; for example action 0x21 finds 2320.
    // A number without an entry opens nothing, so a new modal dialog needs its row here.
    static const std::map<uint32_t, int32_t> kDialogs = {{0x05, 2100}, {0x21, 2320}, {0x22, 4200}};
    const auto dialog = kDialogs.find(call.action);
    if (dialog != kDialogs.end())
        inTOVAUIUtils::showDialog(dialog->second, true);
}

void chooseContextVersion(const Call&)
{
    inTOVAUICVDialogController::chooseContextVersion();
}

void layerVersions(const Call&)
{
    dtpLayerVersionController::instance().checkForUpdates(false);
}

// Inverts one of the three placement options through the logic plug-in's
// set-application-data command, so the change is one undoable step.
void togglePersitantState(const Call& call)
{
    host::Session* session = host::Session::Get();
    // Without a session the null reference stands in; it has no database, so the check below
    // catches a missing session and a missing workspace alike.
    const host::UIDRef workspace = session ? session->GetActiveWorkspace() : host::UIDRef::gNull;
    if (!workspace.GetDataBase()) {
        logSoftwareAssert(DTP_POS, "workspace");
        return;
    }
    host::InterfacePtr<IinTOVALogicAppPersistData> appData(workspace);
    if (!appData) {
        logSoftwareAssert(DTP_POS, "logicAppData");
        return;
    }
    // The holder is a local copy: one flag is flipped in it and the whole copy is then written
    // back, which carries the other options through unchanged.
    dtpTOVAAppDataHolder holder = appData->getHolder();
    switch (call.action) {
    case 0x0b:
        holder.fSnapToColumn = !holder.fSnapToColumn;
        break;
    case 0x0c:
        holder.fPlaceInGalley = !holder.fPlaceInGalley;
        break;
    // Any number other than 0x0b and 0x0c ends here, so a further option bound to this handler
    // needs a case of its own or it would flip fUseFreeSpace.
    default:
        holder.fUseFreeSpace = !holder.fUseFreeSpace;
        break;
    }
    host::InterfacePtr<host::ICommand> command(host::CmdUtils::CreateCommand(inTOVASetDataCmds::kSetAppDataCmdBoss));
    if (!command) {
        logSoftwareAssert(DTP_POS, "setDataCmd");
        return;
    }
    // The command carries the new values on its own instance of the same data interface, while its
    // item list names the workspace they are meant for. Both must be set before the command is
    // processed.
    host::InterfacePtr<IinTOVALogicAppPersistData> commandData(command);
    if (!commandData) {
        logSoftwareAssert(DTP_POS, "setData");
        return;
    }
    commandData->setHolder(holder);
    command->SetItemList(host::UIDList(workspace));
    // The host's global error code outlives the command that set it, so it is put back to success;
    // otherwise a failure here would carry over into unrelated later commands.
    if (host::CmdUtils::ProcessCommand(command.get()) != host::kSuccess)
        host::ErrorUtils::PMSetGlobalErrorCode(host::kSuccess);
}

void dbUpdateDialog(const Call& call)
{
    inTOVAUIUtils::showDBUpdateDialog(call.action == 0x3a);
}

// Unplace (0x1d) and replace (0x1e) the objects chosen in the structure
// tree, with the XML structure view hidden meanwhile.
void changePlacedItemAction(const Call& call)
{
    host::InterfacePtr<IinTOVALogicDocCmd> command(queryDocumentCommand(call.context));
    if (!command) {
        logSoftwareAssert(DTP_POS, "logicDocCmd");
        return;
    }
    const dtpTOVAAppDataHolder app = getTOVAAppDataHolder();
    std::vector<dtpTOVAObjectRef> objects;
    dtpUIHooks::current().getSelectedStructureObjectPath(objects);
    // The state is remembered because the utility only toggles: a view that was hidden must stay
    // hidden, and one that was shown must be toggled exactly twice. A return added between the two
    // toggles would leave the view hidden.
    const bool shown = inTOVAUIUtils::structureViewShown();
    if (shown)
        inTOVAUIUtils::toggleStructureView();
    // Replacing needs the template name and the current version, passed as a list of one;
    // unplacing takes just the objects and the galley option.
    if (call.action == 0x1e)
        command->replace(objects, app.fTemplateName, {dtpUIDBFacade::instance().getCurrentVersionDetail()},
                         app.fPlaceInGalley, app.fUseFreeSpace);
    else
        command->unplace(objects, app.fPlaceInGalley);
    if (shown)
        inTOVAUIUtils::toggleStructureView();
}

void markMode(const Call& call)
{
    dtpTreeModel& model = dtpTreeModel::instance();
    // Action 0x38 flips the mode first. Switched off, it is done; switched on, it goes on to
    // collect the objects to mark, which is all that the other action does, without touching the
    // mode.
    if (call.action == 0x38) {
        model.toggleMarkMode();
        if (!model.isMarkMode())
            return;
    }
    host::InterfacePtr<IinTOVALogicDocCmd> command(queryDocumentCommand(call.context));
    // Without a document command the model is handed an empty list instead of being skipped.
    model.setMarkedObjects(command ? command->collectUpdateQueries() : std::vector<dtpObjectDetailRequest>());
}

void tidyMountTags(const Call& call)
{
    host::InterfacePtr<IinTOVALogicDocCmd> command(queryDocumentCommand(call.context));
    if (command)
        command->tidyMountTags();
}

void openServerDocument(const Call&)
{
    // The wait cursor lasts as long as this object, so it covers both the lookup of the node and
    // the opening of the document.
    host::AcquireWaitCursor wait;
    dtpTOVAPageItemDataHolder data;
    dtpUIHooks::current().applySelectedStructureNode(data);
    indtpUIDTPAdaptor::openDBDocument(data.fObject);
}

void reloadConnection(const Call&)
{
    dtpUIDBFacade::instance().reload();
}

void buildTemplateDropDown(const Call&)
{
    dtpUIHooks::current().buildTemplateDropDown();
}

void placeBelow(const Call&)
{
    std::vector<dtpTOVAObjectRef> objects;
    dtpUIHooks::current().getSelectedStructureObjectPath(objects);
    // The check has to come before back() below, which is undefined on an empty vector. Of several
    // entries only the last one is used as the place to put things below.
    if (objects.empty())
        return;
    host::InterfacePtr<IinTOVALogicCmd> logic(queryLogicCommand());
    if (!logic) {
        logSoftwareAssert(DTP_POS, "logicCmd");
        return;
    }
    logic->autoPlaceBelow(objects.back(), dtpUIDBFacade::instance().getCurrentVersionDetail());
}

void dumpDocument(const Call& call)
{
    host::InterfacePtr<IinTOVALogicDocCmd> command(queryDocumentCommand(call.context));
    if (!command)
        return;
    // The context can be used without a check here: without one, queryDocumentCommand has no
    // document to ask and the function has already returned.
    host::IDocument* document = call.context->GetContextDocument();
    host::SDKFileSaveChooser chooser;
    chooser.SetFilename(document ? document->GetName() : untranslated("document"));
    chooser.AddFilter(0, 0, untranslated("xml"), translatable("0xa7b00kinTOVAXMLFileFilterKey"));
    chooser.ShowDialog();
    if (!chooser.IsChosen())
        return;
    // The alert returns the number of the button pressed. Yes is the first button and also the
    // default, so 1 includes the frame IDs and any other answer leaves them out; the dump is
    // written in both cases.
    const int answer = host::CAlert::ModalAlert(translatable("0xa7b00kinTOVAUIIncludeFrameIDKey"),
                                                translatable("Yes"), translatable("No"), host::kNullString, 1, 4);
    command->dumpDocument(fileToWString(chooser.GetIDFile()), answer == 1 ? 1 : 0);
}

// The publication view's link opens there; any other in the structure tree.
constexpr uint32_t kPublicationViewPanel = 0xa7bdf;

void linkDialog(const Call& call)
{
    bool inPublicationView = false;
    host::InterfacePtr<host::IControlView> view(call.widget, host::IControlView::kDefaultIID);
    // Climbs from the invoking widget through its parents until the publication view's panel turns
    // up or no parent is left. A call without a widget never enters the loop and counts as the
    // structure tree.
    for (host::IControlView* at = view.get(); at && !inPublicationView;) {
        inPublicationView = at->GetWidgetID().value == kPublicationViewPanel;
        host::InterfacePtr<host::IWidgetParent> parent(at, host::IWidgetParent::kDefaultIID);
        at = parent ? parent->GetParent() : nullptr;
    }
    const std::wstring editor = inPublicationView ? L"DTPPublicationView" : L"DTPStructureView";
    dtpObjectLink& link = dtpObjectLink::currentLink();
    link.resolve(editor);
    // A copy, not a reference: it keeps the link as resolved before the dialog opened, even if the
    // current link changes while the dialog is up. The path lookup afterwards is given this copy.
    const dtpObjectLink shown = link;
    inTOVAUIUtils::showDialog(4724, true);
    dtpObjectLink::currentLink().getPathsToLinkedObject(shown, editor);
}

void relinkAssets(const Call&)
{
    // The request can stand in the script's source because it is fixed text; only its quotes need
    // escaping. A request with user text goes through a script argument instead, as the conversion
    // to links does.
    handleScript(L"app.activeDocument.xmlAction(\"<relinkAssets/>\");");
}

void mountedItems(const Call& call)
{
    inTOVAUIUtils::showMountedItemsDialog(call.action == 0x61);
}

void saveTemplateAsDocument(const Call& call)
{
    inTOVAUIUtils::saveTemplateAsDocument(call.context);
}

// Searches the structure, below the tree row's node when the search starts
// from a row's context menu, and reveals what the user chose.
void typeAheadSearch(const Call& call)
{
    // The model is one shared instance that outlives the dialog, so the search kind and the
    // starting node are reset first; a node left from an earlier search would otherwise narrow
    // this one.
    dtpTypeaheadSearchModel& model = dtpTypeaheadSearchModel::instance();
    model.fAttributeSearch = false;
    model.fSearchBelow = dtpTOVAObjectRef();
    const char* title = "0xa7b00kinTOVASearchKey";
    if (widgetIDOf(call.widget) == kTreeRowWidget) {
        // The search is narrowed only for exactly one selected node. With none or several there is
        // no single starting point, and the whole structure is searched under the general title.
        const std::vector<dtpTreeNodeData> nodes = dtpUIHooks::current().getSelectedStructureNodeData();
        if (nodes.size() == 1) {
            model.fSearchBelow = nodes.front().fObject;
            title = "0xa7b00kinTOVASearchBelowKey";
        }
    }
    inTOVAUIUtils::showDialogWithData(251, true, translatable(title));
    // A chosen path wins over a chosen match. The match counts only if its last object has an ID,
    // and if neither is set the tree is left alone.
    if (!model.fChosenPath.empty()) {
        std::vector<dtpTOVAObjectRef> path;
        for (const dtpObjectDetail& detail : model.fChosenPath)
            path.push_back(detail.fObjectRef);
        dtpUIHooks::current().showObjectPathInStructureTree(path);
    } else if (!model.fChosenMatch.fPath.empty() && !model.fChosenMatch.fPath.back().fObjectID.empty()) {
        dtpUIHooks::current().showObjectPathInStructureTree(model.fChosenMatch.fPath);
    }
}

}  // namespace inTOVAUIActions
