// The menu actions on the current selection (showing, linking, updating and
// writing back its placed values, marking places, the status), the update
// of the whole document and saving the document to the server.
#include "ui/indesign/actions/inTOVAUIActionHandlers.h"

#include "host/Alerts.h"
#include "host/Documents.h"
#include "host/Session.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Selection.h"
#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpLog.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/indesign/commands/IinTOVALogicCmd.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "ui/indesign/actions/IinTOVAUISuite.h"
#include "ui/indesign/dialogs/inTOVASaveDocToDBWidgetSupport.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"
#include "ui/models/dtpAttrTreeController.h"
#include "ui/models/dtpDBUpdateModel.h"
#include "ui/models/dtpUIHooks.h"

namespace inTOVAUIActions {
namespace {

// The update options of the update actions on the selection.
struct UpdateKind {
    // The menu action's ID, the key updateKindOf searches by.
    uint32_t action;
    // Goes into the constructor of dtpUpdateOptions, whereas the next two flags are set on the
    // finished options object.
    bool allTable;
    bool forced;
    bool tryTableContent;
};
// Each row holds the action followed by allTable, forced and tryTableContent. 0x36, for example,
// updates with allTable and forced set. 0x1b and 0x53 carry the same flags, as do 0x36 and 0x54;
// what separates the two of a pair is the target, which widensToTable decides.
constexpr UpdateKind kUpdates[] = {
    {0x1b, true, false, false}, {0x53, true, false, false}, {0x36, true, true, false},
    {0x54, true, true, false},  {0x56, false, false, true}, {0x57, false, true, true},
};

// Null means that the action is no update, and doSelectionAction then goes on to its switch. The
// pointer refers into the constant table, so nobody frees it.
const UpdateKind* updateKindOf(uint32_t action)
{
    for (const UpdateKind& kind : kUpdates)
        if (kind.action == action)
            return &kind;
    return nullptr;
}

// The answer becomes the tableWanted argument of getSelectedItem. An update action that is added
// to kUpdates and should reach the table around the selection has to be named here as well.
bool widensToTable(uint32_t action)
{
    return action == 0x53 || action == 0x54 || action == 0x56 || action == 0x57;
}

// Status 1 and 4, 2 and 3 are each other's opposite.
int32_t toggledStatus(int32_t status)
{
    // Applying the switch twice gives the first value back, as in 1 to 4 to 1. A value outside 1
    // to 4 comes back unchanged, so a frame without such a status does not gain one.
    switch (status) {
    case 1:
        return 4;
    case 2:
        return 3;
    case 3:
        return 2;
    case 4:
        return 1;
    default:
        return status;
    }
}

}  // namespace

// Settles the target first and then acts on it: the selection suite supplies the item and text
// range, and the logic plug-in's commands do the work. Update actions are recognised through
// kUpdates, the others through the switch, and an unknown action does nothing.
void doSelectionAction(const Call& call)
{
    // Handled ahead of the selection because the link comes from the node selected in the
    // structure tree; it has to work with nothing selected in the document.
    if (call.action == 0x1a) {
        dtpTOVAPageItemDataHolder data;
        dtpUIHooks::current().applySelectedStructureNode(data);
        host::InterfacePtr<IinTOVALogicCmd> logic(queryLogicCommand());
        if (!logic) {
            logSoftwareAssert(DTP_POS, "logicCmd");
            return;
        }
        logic->sendObjectLinkToClient(data);
        return;
    }
    host::ISelectionManager* selection = call.context ? call.context->GetContextSelection() : nullptr;
    host::InterfacePtr<IinTOVAUISuite> suite(selection);
    if (!suite)
        return;
    host::UIDRef item;
    // The range stays at -1 to -1 when the suite has no text range to give. The layout suite, for
    // one, fills in just the item.
    int64_t start = -1;
    int64_t end = -1;
    suite->getSelectedItem(widensToTable(call.action), item, start, end);
    // Nothing selected: the null target would stand for the whole document.
    if (!item.GetDataBase())
        return;

    // The range found above travels inside the options, while the item is passed beside them as
    // the target of the update.
    if (const UpdateKind* kind = updateKindOf(call.action)) {
        dtpUpdateOptions options(true, true, kind->allTable, start, end);
        options.fForced = kind->forced;
        options.fTryTableContent = kind->tryTableContent;
        host::InterfacePtr<IinTOVALogicDocCmd> command(queryDocumentCommand(call.context));
        if (!command) {
            logSoftwareAssert(DTP_POS, "logicDocCmd");
            return;
        }
        command->update(options, item);
        return;
    }
    switch (call.action) {
    case 0x18:
    case 0x19:
    case 0x1f: {
        host::InterfacePtr<IinTOVALogicCmd> logic(queryLogicCommand());
        if (!logic) {
            logSoftwareAssert(DTP_POS, "logicCmd");
            return;
        }
        if (call.action == 0x1f) {
            const dtpFrameUpdateDataMap frames =
                logic->getFrameUpdateData(item, static_cast<int32_t>(start), static_cast<int32_t>(end));
            if (frames.empty())
                return;
            // The model is filled, checked and applied before the dialog opens, so that the dialog
            // finds the result of this selection in it.
            dtpDBUpdateModel::build(frames);
            dtpDBUpdateModel::checkAll();
            dtpDBUpdateModel::apply(dtpWorkspaceID(), false);
            inTOVAUIUtils::showDialog(4310, true);
            return;
        }
        const dtpTOVAPageItemDataHolder data =
            logic->getTextRangeTagData(item, static_cast<int32_t>(start), static_cast<int32_t>(end));
        // 0x18 and 0x19 read the same tag data and differ in where it goes: the structure tree or
        // the client.
        if (call.action == 0x18)
            dtpUIHooks::current().showHolderObjectInStructureTree(data);
        else
            logic->sendObjectLinkToClient(data);
        return;
    }
    case 0x23: {
        // The object comes from the node selected in the structure tree and the place from the
        // document's selection, so this action joins the two.
        dtpTOVAPageItemDataHolder data;
        dtpUIHooks::current().applySelectedStructureNode(data);
        suite->markAsPlaceOf(data.fObject);
        return;
    }
    case 0x50: {
        dtpTOVAPageItemDataHolder data;
        suite->getinTOVAPageItemData(data);
        data.fNoteState = toggledStatus(data.fNoteState);
        suite->applyinTOVAPageItemData(data);
        return;
    }
    default:
        return;
    }
}

// The whole document, with what the update dialog asked for.
void updateDocument(const Call& call)
{
    inTOVAUIUtils::showDialog(2140, true);
    // The dialog leaves its answer in this shared controller, so the controller is read after the
    // dialog call: first whether an update is wanted, then the options it holds.
    dtpAttrTreeController& controller = dtpAttrTreeController::instance();
    if (!controller.fUpdateWanted)
        return;
    host::InterfacePtr<IinTOVALogicDocCmd> command(queryDocumentCommand(call.context));
    if (!command) {
        logSoftwareAssert(DTP_POS, "logicDocCmd");
        return;
    }
    command->update(controller.getHeldUpdateOptions(), host::UIDRef::gNull);
}

// A chain of conditions, each of which ends the action: context, document, the check for an
// unsaved document, the logic command and the user's consent to unmounted variants. The save
// dialog and the save come last.
void doSaveToDoc(const Call& call)
{
    if (!call.context) {
        logSoftwareAssert(DTP_POS, "pActiveContext");
        return;
    }
    host::IDocument* document = call.context->GetContextDocument();
    if (!document) {
        logSoftwareAssert(DTP_POS, "document");
        return;
    }
    if (!inTOVAUIUtils::checkForUnSavedDocument(document))
        return;
    // Queried from the very document that is saved below, so that the check of the variants and
    // the save concern the same one.
    host::InterfacePtr<IinTOVALogicDocCmd> command(document);
    if (!command) {
        logSoftwareAssert(DTP_POS, "logicDocCmd");
        return;
    }
    // The alert appears only when a variant is not mounted, since the && skips it otherwise. OK is
    // the first button and answers 1; another answer leaves without saving.
    if (!command->allVariantsMounted() &&
        host::CAlert::ModalAlert(host::PMString("0xa7b00kinTOVAUIUnmountedVariantsKey"), host::PMString("OK"),
                                 host::PMString("Cancel"), host::kNullString, 1, 2) != 1)
        return;
    inTOVAUIUtils::showDialog(3240, true);
    performDTPSave(document);
}

}  // namespace inTOVAUIActions
