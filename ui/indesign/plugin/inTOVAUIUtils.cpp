/*
 * Opens the plug-in's dialogs and carries out the UI's work on the current document: reading and
 * setting its stored data, going to a page, showing the structure view and saving. The dialog
 * helpers all end in showDialogImpl, which prepares a dialog fully before opening it. Stored
 * document data is read straight from the document but set through a host command. Some methods
 * work on the document of an active context and others on the front document of the layout, so a
 * caller must know which one it needs. Missing host objects mostly lead to a log entry and an
 * early return.
 */
#include "ui/indesign/plugin/inTOVAUIUtils.h"

#include "host/Alerts.h"
#include "host/Documents.h"
#include "host/Environment.h"
#include "host/Files.h"
#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "host/Session.h"
#include "host/ui/Actions.h"
#include "host/ui/Dialogs.h"
#include "host/ui/Drawing.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Resources.h"
#include "host/ui/WidgetData.h"
#include "logic/core/dtpLog.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/indesign/data/IinTOVALogicDocPersistData.h"
#include "logic/indesign/adapter/inTOVAQuery.h"
#include "logic/indesign/data/inTOVASetDataCmds.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr uint32_t kUtilsPlugInID = 0xa7b00;
// Dialogs the user may resize.
constexpr int32_t kResizableDialogs[] = {251, 2140, 2300, 2400, 3200, 3240, 4150, 4310,
                                         4320, 4321, 4710, 4724, 4725, 4800, 4802};

// A dialog whose ID is not in the list is created with a fixed size, so a new one that should be
// resizable has to be added there. 3200, the database update dialog, is in the list.
bool isResizable(int32_t rsrcID)
{
    return std::find(std::begin(kResizableDialogs), std::end(kResizableDialogs), rsrcID) !=
           std::end(kResizableDialogs);
}

host::PMString translatable(const char* key)
{
    return host::PMString(key, host::PMString::kTranslateDuringCall);
}

// The pointer is borrowed: callers use it at once and must not release it. It is null when the
// session has no active context.
host::IActiveContext* activeContext()
{
    host::InterfacePtr<host::IActiveContext> context(host::GetExecutionContextSession());
    return context.get();  // the session object keeps it
}

// The function name is passed in so that the log names the caller and not this helper. A missing
// document is logged here; a document without the interface just gives null, which callers have to
// test for.
IinTOVALogicDocCmd* utilsDocumentCommand(host::IDocument* document, const char* function)
{
    if (!document) {
        logSoftwareAssert(__FILE__, __LINE__, function, "doc");
        return nullptr;
    }
    host::InterfacePtr<IinTOVALogicDocCmd> command(document);
    // forget() gives the reference away without releasing it, so the caller owns it. The callers
    // in these utilities put it into an InterfacePtr, which releases it in the end.
    return command.forget();
}

bool utilsIsTemplateKind(int32_t kind)
{
    return kind == dtpTOVADocDataHolder::kProductTemplate || kind == dtpTOVADocDataHolder::kPageTemplate ||
           kind == dtpTOVADocDataHolder::kPublicationTemplate || kind == dtpTOVADocDataHolder::kPriceTemplate;
}

}  // namespace

// Creates the dialog, sets the optional flag and title, and opens it last. If the flag or the
// title is asked for and the dialog has no interface to take it, the dialog is not opened at all.
void inTOVAUIUtils::showDialogImpl(int32_t rsrcID, bool modal, const host::PMString* title, const uint8_t* flag)
{
    host::IPMUnknown* application = host::GetExecutionContextSession();
    if (!application) {
        logSoftwareAssert(DTP_POS, "application");
        return;
    }
    host::InterfacePtr<host::IDialogMgr> dialogMgr(application);
    if (!dialogMgr) {
        logSoftwareAssert(DTP_POS, "dialogMgr");
        return;
    }
    const host::RsrcSpec spec{kUtilsPlugInID, rsrcID, host::kViewRsrcType};
    host::InterfacePtr<host::IDialog> dialog(
        dialogMgr->CreateNewDialog(spec, modal ? host::IDialog::kMovableModal : host::IDialog::kModeless,
                                   isResizable(rsrcID)));
    if (!dialog) {
        logSoftwareAssert(DTP_POS, "dialog");
        return;
    }
    // A null pointer and a flag of 0 differ. Null leaves the dialog's data alone and does not even
    // require the interface, while 0 stores false.
    if (flag) {
        host::InterfacePtr<host::IBoolData> boolData(dialog, host::kDialogBoolDataIID);
        if (!boolData) {
            logSoftwareAssert(DTP_POS, "boolData");
            return;
        }
        boolData->Set(*flag != 0);
    }
    // The title has to be set before Open, because for a modal dialog that call comes back only
    // after the user has closed it.
    if (title) {
        host::InterfacePtr<host::IWindow> window(dialog);
        if (!window) {
            logSoftwareAssert(DTP_POS, "window");
            return;
        }
        window->SetTitle(*title);
    }
    // A modal dialog has run its course when Open returns.
    dialog->Open();
}

void inTOVAUIUtils::showDialog(int32_t rsrcID, bool modal)
{
    showDialogImpl(rsrcID, modal, nullptr, nullptr);
}

void inTOVAUIUtils::showDialogWithData(int32_t rsrcID, bool modal, const host::PMString& title)
{
    showDialogImpl(rsrcID, modal, &title, nullptr);
}

void inTOVAUIUtils::showDialogWithDataAndFlag(int32_t rsrcID, bool modal, const host::PMString& title, uint8_t flag)
{
    showDialogImpl(rsrcID, modal, &title, &flag);
}

void inTOVAUIUtils::showDBUpdateDialog(bool writeBack)
{
    // One dialog resource serves two tasks, told apart by title and flag. With writeBack true it
    // opens with the write-back title and flag 1, otherwise with the plain update title and flag
    // 0.
    showDialogWithDataAndFlag(3200, true,
                              translatable(writeBack ? "0xa7b00kinTOVAUIDBUWritebackDialogTitleKey"
                                                     : "0xa7b00kinTOVAUIDBUDialogTitleKey"),
                              writeBack ? 1 : 0);
}

void inTOVAUIUtils::showMountedItemsDialog(bool remount)
{
    // As with the update dialog, resource 4725 is shared: remount true gives the remount title and
    // flag 1, false the unlock title and flag 0.
    showDialogWithDataAndFlag(4725, true,
                              translatable(remount ? "0xa7b00kinTOVAUIMIRemountItemsDlgTitleKey"
                                                   : "0xa7b00kinTOVAUIMIUnlockItemsDlgTitleKey"),
                              remount ? 1 : 0);
}

// Works on the context's document. A null context is allowed and ends like a missing document,
// with a log entry and a null result.
IinTOVALogicDocCmd* inTOVAUIUtils::queryDocCommand(host::IActiveContext* context)
{
    return utilsDocumentCommand(context ? context->GetContextDocument() : nullptr, __func__);
}

// Needs no context, because it asks the layout for its front document. As in the other overload,
// the caller owns the returned reference.
IinTOVALogicDocCmd* inTOVAUIUtils::queryDocCommand()
{
    host::InterfacePtr<host::ILayoutUIUtils> layoutUtils(host::QueryUtils<host::ILayoutUIUtils>());
    return utilsDocumentCommand(layoutUtils ? layoutUtils->GetFrontDocument() : nullptr, __func__);
}

const dtpTOVADocDataHolder& inTOVAUIUtils::getTOVADocDataHolder()
{
    // Stands in whenever no document data can be reached, so the method can return a reference in
    // every case. It is made once and not deleted, so that reference stays valid.
    static const dtpTOVADocDataHolder* const kDefault = new dtpTOVADocDataHolder();
    host::IActiveContext* context = activeContext();
    if (!context) {
        logSoftwareAssert(DTP_POS, "activeContext");
        return *kDefault;
    }
    host::IDocument* document = context->GetContextDocument();
    if (!document) {
        logSoftwareAssert(DTP_POS, "document");
        return *kDefault;
    }
    host::InterfacePtr<IinTOVALogicDocPersistData> stored(document);
    if (!stored) {
        logSoftwareAssert(DTP_POS, "logicDocData");
        return *kDefault;
    }
    // The holder lives in the document's persistent data.
    return stored->getHolder();
}

void inTOVAUIUtils::setTOVADocData(const dtpTOVADocDataHolder& data)
{
    host::IActiveContext* context = activeContext();
    if (!context) {
        logSoftwareAssert(DTP_POS, "activeContext");
        return;
    }
    host::IDocument* document = context->GetContextDocument();
    if (!document) {
        logSoftwareAssert(DTP_POS, "document");
        return;
    }
    // The change goes through a command, so the host carries it out in its own command processing
    // instead of having the document's data altered directly.
    host::InterfacePtr<host::ICommand> command(host::CmdUtils::CreateCommand(inTOVASetDataCmds::kSetDocDataCmdBoss));
    if (!command) {
        logSoftwareAssert(DTP_POS, "setDataCmd");
        return;
    }
    // This is the command's own copy of the interface, not the document's. It carries the new
    // values, and the item list names the document they are meant for; both must be filled in
    // before processing.
    host::InterfacePtr<IinTOVALogicDocPersistData> commandData(command);
    if (!commandData) {
        logSoftwareAssert(DTP_POS, "setData");
        return;
    }
    commandData->setHolder(data);
    command->SetItemList(host::UIDList(host::GetUIDRef(document)));
    // The global error code is reset after a failure, because a pending error would disturb the
    // host's later commands. The caller is not told, as the method returns nothing.
    if (host::CmdUtils::ProcessCommand(command.get()) != host::kSuccess)
        host::ErrorUtils::PMSetGlobalErrorCode(host::kSuccess);
}

// Looks for the page by the number shown on it, not by its position, and has the host show its
// spread. If no page carries the number, nothing happens and nothing is logged.
void inTOVAUIUtils::scrollToPage(host::IActiveContext* context, int32_t pageNumber)
{
    host::IDocument* document = context ? context->GetContextDocument() : nullptr;
    if (!document) {
        logSoftwareAssert(DTP_POS, "document");
        return;
    }
    host::InterfacePtr<host::IPageList> pages(document);
    if (!pages) {
        logSoftwareAssert(DTP_POS, "pageList");
        return;
    }
    host::IDataBase* db = host::GetDataBase(document);
    for (int index = 0; index < pages->GetPageCount(); ++index) {
        const host::UID page = pages->GetNthPageUID(index);
        bool isNumber = false;
        // The number is read first, which also fills isNumber, and only then is isNumber tested;
        // the order within the condition matters. For 12 a page labelled "12" matches wherever it
        // stands, while "iv" is passed over because it is no plain number.
        if (pages->GetPageString(page, false).GetAsNumber(&isNumber) != pageNumber || !isNumber)
            continue;
        host::InterfacePtr<host::IHierarchy> pageHier(db, page);
        if (!pageHier) {
            logSoftwareAssert(DTP_POS, "pageHier");
            return;
        }
        const host::UIDRef spread(db, pageHier->GetSpreadUID());
        if (spread.GetUID() == host::kInvalidUID) {
            logSoftwareAssert(DTP_POS, "spread");
            return;
        }
        // The layout data belongs to the context's view, so it is this view that the command
        // moves, not just any window of the document.
        host::InterfacePtr<host::ILayoutControlData> layoutData(context->GetContextView());
        if (!layoutData) {
            logSoftwareAssert(DTP_POS, "layoutControlData");
            return;
        }
        host::InterfacePtr<host::ICommand> command(host::CmdUtils::CreateCommand(host::kSetSpreadCmdBoss));
        if (!command) {
            logSoftwareAssert(DTP_POS, "cmd");
            return;
        }
        // The command takes the spread as its item and the page separately through IUIDData below,
        // since one spread can hold several pages.
        command->SetItemList(host::UIDList(spread));
        host::InterfacePtr<host::IBoolData> boolData(command);
        if (!boolData) {
            logSoftwareAssert(DTP_POS, "boolData");
            return;
        }
        boolData->Set(false);
        host::InterfacePtr<host::ILayoutCmdData> layoutCmdData(command);
        if (!layoutCmdData) {
            logSoftwareAssert(DTP_POS, "layoutCmdData");
            return;
        }
        layoutCmdData->Set(host::GetUIDRef(document), layoutData.get());
        host::InterfacePtr<host::IUIDData> uidData(command);
        if (!uidData) {
            logSoftwareAssert(DTP_POS, "uidData");
            return;
        }
        uidData->Set(host::UIDRef(db, page));
        if (host::CmdUtils::ProcessCommand(command.get()) != host::kSuccess)
            host::ErrorUtils::PMSetGlobalErrorCode(host::kSuccess);
        // The first match ends the search. Where sections repeat a number, the earliest page in
        // the list is the one shown.
        return;
    }
}

void inTOVAUIUtils::toggleStructureView()
{
    host::IPMUnknown* application = host::GetExecutionContextSession();
    if (!application) {
        logSoftwareAssert(DTP_POS, "app");
        return;
    }
    host::InterfacePtr<host::IActionManager> actions(application);
    if (actions)
        actions->PerformAction(activeContext(), host::ActionID(host::kToggleStructureViewActionID));
}

// Reports whether the structure view is showing, and gives false when there is no front document
// with the logic interface. The command object serves only for that test.
bool inTOVAUIUtils::structureViewShown()
{
    host::InterfacePtr<IinTOVALogicDocCmd> command(queryDocCommand());
    if (!command) {
        logSoftwareAssert(DTP_POS, "logicDocCmd");
        return false;
    }
    host::InterfacePtr<host::IStructureViewUtils> utils(host::QueryUtils<host::IStructureViewUtils>());
    host::InterfacePtr<host::IPMUnknown> view(utils ? utils->QueryStructureView() : nullptr);
    // No view at all simply means not shown, so this is not logged.
    if (!view)
        return false;
    host::InterfacePtr<host::IStructureViewState> state(view.get());
    if (!state) {
        logSoftwareAssert(DTP_POS, "structureIsShown");
        // The view exists but cannot tell its state, and is then taken to be shown.
        return true;
    }
    return state->GetShownState() == 1;
}

bool inTOVAUIUtils::isInCopyProduct()
{
    // Only the lower 16 bits of the locale value are looked at. 0x0245 gives true because its high
    // byte is 0x02, 0x0145 gives false, and values from 0xFF00 up give true through the first
    // comparison.
    const uint32_t product = static_cast<uint32_t>(host::MLocaleSetting::GetLocale()) & 0xFFFF;
    return product > 0xFEFF || (product >> 8) == 0x02;
}

void inTOVAUIUtils::saveTemplateAsDocument(host::IActiveContext* context)
{
    if (!context) {
        logSoftwareAssert(DTP_POS, "pActiveContext");
        return;
    }
    host::InterfacePtr<IinTOVALogicDocCmd> command(queryDocCommand());
    if (!command)
        return;
    // A copy, so leaving early, at the template test or by cancelling the file dialog, changes
    // nothing in the document's stored data.
    dtpTOVADocDataHolder data = command->getTOVADocData();
    if (!utilsIsTemplateKind(data.fTemplateType)) {
        host::CAlert::ModalAlert(translatable("0xa7b00kinTOVAUIDocumentNotATemplateKey"), translatable("OK"),
                                 host::kNullString, host::kNullString, 1, 2);
        return;
    }
    host::IDocument* document = context->GetContextDocument();
    if (!document) {
        logSoftwareAssert(DTP_POS, "document");
        return;
    }
    host::SDKFileSaveChooser chooser;
    chooser.SetFilename(host::PMString("document", host::PMString::kDontTranslateDuringCall));
    chooser.AddFilter(0, 0, host::PMString("indd", host::PMString::kDontTranslateDuringCall),
                      translatable("0xa7b00kinTOVAXMLFileFilterKey"));
    chooser.ShowDialog();
    if (!chooser.IsChosen())
        return;
    document->SetFile(chooser.GetIDFile());
    data.fTemplateType = 3;
    // The copied data gives up its own object ID and its parent's, so the new document no longer
    // carries the identity of the template it came from. The last line puts the changed copy back
    // through the command.
    data.fObject.fObjectID.clear();
    data.fParentObject.fObjectID.clear();
    command->setTOVADocData(data, false);
}

// True only for a document that is on disk and has no unsaved changes. With automatic saving on, a
// changed document that is already on disk is saved first and then passes; one that was never
// saved gets the alert and false.
bool inTOVAUIUtils::checkForUnSavedDocument(host::IDocument* document)
{
    if (!document)
        return false;
    const bool onDisk = document->GetSavedState() == 1;
    // saveDocument stands last so that it runs only when the setting is on, the file exists and
    // there are changes. If it fails, it has already shown its own alert, so this returns without
    // a second one.
    if (getTOVAAppDataHolder().fAutoSaveBeforeServerSave && onDisk && document->IsModified() &&
        !saveDocument(document))
        return false;
    // The state is asked again instead of using onDisk, because the save above may have changed
    // it.
    if (document->GetSavedState() == 1 && !document->IsModified())
        return true;
    alertErrorTranslated(DTP_POS, "0xa7b00kinTOVAUISave2DiskB4DBkey", false);
    return false;
}

bool inTOVAUIUtils::saveDocument(host::IDocument* document)
{
    if (!document)
        return false;
    const host::ErrorCode code = host::DocUtils::SaveDocument(host::GetUIDRef(document));
    if (code == host::kSuccess)
        return true;
    // The text is fetched before the code is reset, while the error is still pending. Keeping it
    // in a string of its own also keeps the characters valid for the alert.
    const std::string text = host::ErrorUtils::PMGetGlobalErrorString().GetUTF8String();
    host::ErrorUtils::PMSetGlobalErrorCode(host::kSuccess);
    alertError(DTP_POS, "Process Command failed (%d : %s)\n", static_cast<int>(code), text.c_str());
    return false;
}

host::IDFile pathToIDFile(const host::PMString& path)
{
    // The path is passed on as UTF-8, so characters outside ASCII are kept in the conversion.
    return host::IDFile(path.GetUTF8String());
}

int32_t getDefaultDrawStringFlags()
{
    return 55;
}
