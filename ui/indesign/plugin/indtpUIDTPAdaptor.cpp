// The models' door to the front document: each call takes the logic
// plug-in's document interface for its own length and answers neutrally
// without a document. The choose dialogs are opened here by resource.
#include "ui/indesign/plugin/indtpUIDTPAdaptor.h"

#include "host/Commands.h"
#include "host/Database.h"
#include "host/Documents.h"
#include "host/Environment.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/ui/LayoutView.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogSinks.h"
#include "logic/core/dtpPagePlan.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/data/dtpLayerVersionTable.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/indesign/commands/IinTOVALogicCmd.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/server/dtpObjectRetrievalRecords.h"
#include "ui/indesign/plugin/inTOVAUICommands.h"
#include "ui/indesign/plugin/inTOVAUIHostHooks.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"
#include "ui/models/dtpPublicationTreeController.h"
#include "ui/models/dtpPublicationTreeModel.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/dtpVariantHierarchyModel.h"
#include "ui/models/indtpUIDBInterface.h"

#include <string>

namespace {

// The text stays a key marked for translation, so callers pass string table keys here and not
// finished wording.
host::PMString titleKey(const char* key)
{
    return host::PMString(key, host::PMString::kTranslateDuringCall);
}

// The front document's interface, or null after reporting the function.
host::InterfacePtr<IinTOVALogicDocCmd> frontDocCommand(const char* function)
{
    // The query hands over a reference the caller must release. The smart pointer takes it here,
    // and each function below gives it back on leaving.
    host::InterfacePtr<IinTOVALogicDocCmd> command(inTOVAUIUtils::queryDocCommand());
    // Reporting does not stop the call: the null pointer is still returned, so each caller tests
    // it before use.
    if (!command)
        logSoftwareAssert(__FILE__, __LINE__, function, "logicDocCmd");
    return command;
}

// Unlike frontDocCommand this reports nothing when the interface is missing; openDocument and
// openDBDocument turn a null into false.
host::InterfacePtr<IinTOVALogicCmd> logicCommand()
{
    return host::InterfacePtr<IinTOVALogicCmd>(host::QueryUtils<IinTOVALogicCmd>());
}

// Opens a choose dialog on the shared state and answers whether the user
// confirmed; the state is emptied again afterwards.
bool runChooseDialog(int32_t rsrcID, const char* title, const inTOVAUIChooseState& state)
{
    inTOVAUIChooseState& shared = inTOVAUIChooseState::current();
    // Only the pointers are copied, not what they point to, so the dialog's results land directly
    // in the opener's own objects. Those objects must stay alive until the dialog has closed.
    shared = state;
    shared.fChosen = false;
    // The dialog is modal, so this returns after it has closed and fChosen can be read on the next
    // line. With a modeless dialog the state would be emptied while still in use.
    inTOVAUIUtils::showDialogWithData(rsrcID, true, titleKey(title));
    const bool chosen = shared.fChosen;
    // Emptying the state drops the pointers to the opener's objects, some of which are locals that
    // end soon after. The answer alone is put back, because getPlanChosenFlag reads it later.
    shared = inTOVAUIChooseState();
    shared.fChosen = chosen;
    return chosen;
}

// The index of the front document's page under a pasteboard point; -1 when none.
int32_t pageIndexAt(double x, double y)
{
    host::InterfacePtr<host::ILayoutUIUtils> layoutUtils(host::QueryUtils<host::ILayoutUIUtils>());
    host::IDocument* document = layoutUtils ? layoutUtils->GetFrontDocument() : nullptr;
    host::InterfacePtr<host::IPageList> pages(document);
    if (!pages)
        return -1;
    // Page UIDs mean something only within their database, so both are joined into a reference
    // before the bounds are asked for.
    host::IDataBase* db = host::GetDataBase(document);
    for (int index = 0; index < pages->GetPageCount(); ++index) {
        const host::UIDRef page(db, pages->GetNthPageUID(index));
        // Page bounds and point must both be in pasteboard coordinates. The search stops at the
        // first page that contains the point and returns its zero-based index, so a point on the
        // third page gives 2 and one beside the pages gives -1.
        if (host::Geometry::GetBoundsInPasteboard(page).Contains(host::PMPoint{x, y}))
            return index;
    }
    return -1;
}

// One dialog resource serves the version, plan and publication choices. What sets them apart is
// the tree dialog scope opened beforehand, the title and the shared state.
constexpr int32_t kChoosePlanDialog = 4320;

}  // namespace

// There is one state for the whole process, made on first use. runChooseDialog overwrites it at
// each start, so a second choose dialog must not be opened while one is showing.
inTOVAUIChooseState& inTOVAUIChooseState::current()
{
    static inTOVAUIChooseState state;
    return state;
}

// Uses the plain query, so a missing document is answered with false and no report. True says that
// the data was handed over; no result is read back from the command.
bool inTOVAUIHostHooks::setFrontDocumentData(const dtpTOVADocDataHolder& data)
{
    host::InterfacePtr<IinTOVALogicDocCmd> command(inTOVAUIUtils::queryDocCommand());
    if (!command)
        return false;
    command->setTOVADocData(data, false);
    return true;
}

// A null document reference means that nothing was opened. The interface is tested first, so
// without it the open call is not reached.
bool inTOVAUIHostHooks::openDocument(const dtpObjectDetail& object)
{
    host::InterfacePtr<IinTOVALogicCmd> logic(logicCommand());
    return logic && logic->openDBDocumentWithNotes(object) != host::UIDRef::gNull;
}

// An empty map is also the answer when there is no document, so callers cannot tell the two apart
// by the result.
dtpLayerVersionMap inTOVAUIHostHooks::getLayerMap()
{
    host::InterfacePtr<IinTOVALogicDocCmd> command(frontDocCommand("getLayerMap"));
    return command ? command->getLayerMap() : dtpLayerVersionMap();
}

bool inTOVAUIHostHooks::canUpdateLayer(const std::wstring& layerName)
{
    host::InterfacePtr<IinTOVALogicDocCmd> command(frontDocCommand("canUpdateLayer"));
    return command && command->canUpdateLayer(layerName);
}

void inTOVAUIHostHooks::openLayerVersionUsageDialog()
{
    inTOVAUIUtils::showDialogWithData(kLayerVersionUsageDialog, true,
                                      titleKey("0xa7b00kinTOVAUILVUDialogTitleKey"));
}

// The updates run first and the structure view is toggled afterwards. False comes back without a
// document, but also when only the toggle command could not be made, and by then the updates have
// already run.
bool inTOVAUIHostHooks::performLayerVersionUpdates(const dtpLayerVersionMap& changes, bool first, int32_t number,
                                                   bool second)
{
    host::InterfacePtr<IinTOVALogicDocCmd> command(frontDocCommand("performLayerVersionUpdates"));
    if (!command)
        return false;
    command->performLayerVersionUpdates(changes, first, number, second);
    // The structure view redraws from the changed XML once the updates are done.
    host::InterfacePtr<host::ICommand> toggle(
        host::CmdUtils::CreateCommand(host::ClassID(inTOVAUIClass::kToggleXMLViewCmdBoss)));
    if (!toggle) {
        logSoftwareAssert(__FILE__, __LINE__, "performLayerVersionUpdates", "toggleXMLView");
        return false;
    }
    // The command is queued instead of being processed on the spot, so the view is toggled after
    // this function has returned.
    host::CmdUtils::ScheduleCommand(toggle.get(), 0);
    return true;
}

// Checks the plans of each page against the publication and, where some do not fit, has the user
// pick a replacement. Cancelling the question leaves that page as it is and goes on to the next.
void inTOVAUIHostHooks::verifyPlansForPublication(const dtpObjectDetail& publication)
{
    host::InterfacePtr<IinTOVALogicDocCmd> command(frontDocCommand("verifyPlansForPublication"));
    if (!command)
        return;
    host::InterfacePtr<IinTOVALogicDocCmd> planMapSource(inTOVAUIUtils::queryDocCommand());
    if (!planMapSource)
        logSoftwareAssert(__FILE__, __LINE__, "getDocumentToPlanMap", "logicDocCmd");
    // Without the interface the map is empty, so the loop below does nothing and the function ends
    // quietly after the report.
    const dtpPagePlanCounts pages = planMapSource ? planMapSource->getDocumentToPlanMap() : dtpPagePlanCounts();
    const std::wstring& prefix = publication.fName;
    for (const auto& [page, identifiers] : pages) {
        std::set<std::wstring> names;
        for (const auto& entry : identifiers)
            names.insert(entry.first);
        // An empty result means that the page has nothing to correct, so no question is asked for
        // it.
        if (command->checkPlansForPublication(publication.fObjectRef, names).empty())
            continue;
        const std::wstring question = getTranslatedString("0xa7b00kinTOVALayerVersionUpdatesBadPlan1Key") + L" " +
                                      std::to_wstring(page) + L" " +
                                      getTranslatedString("0xa7b00kinTOVALayerVersionUpdatesBadPlan2Key");
        bool asking = true;
        while (asking && askOkCancelWithText(DTP_POS, "", question)) {
            // The inner loop reopens the dialog after an unsuitable choice, while closing it
            // without a choice leads back to the question. Only a suitable plan or a cancelled
            // question ends the outer loop.
            while (true) {
                // A fresh record for each round keeps a rejected choice from showing up in the
                // next one.
                dtpPagePlanState record;
                inTOVAUICVDialogController::choosePlan(publication.fObjectRef, record);
                if (!inTOVAUICVDialogController::getPlanChosenFlag())
                    break;  // ask the question again
                const std::wstring& path = record.fPlanPath;
                // The plan's path must begin with the publication's name and go on after it. For
                // the name "Spring", "Spring/P1" is accepted, "Spring" alone fails on length and
                // "Autumn/P1" fails the comparison.
                if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0) {
                    command->applyCellToPage(page, {record.fPlanID, record.fPlanObject, record.fPlanPath});
                    asking = false;
                    break;
                }
                alertErrorTranslated(DTP_POS, "0xa7b00kinTOVALayerVersionUpdatesBadPlanChosenKey", false);
            }
        }
    }
}

void inTOVAUIHostHooks::chooseContextVersion()
{
    // The dialog's own model finds the current version, so its scope is open while the path is sought.
    dtpIntPath path;
    {
        dtpPublicationTreeDialogScope finding(1, dtpIntPath(), nullptr);
        path = dtpPublicationTreeController::instance().getPathToVersion(
            dtpUIDBFacade::instance().getCurrentVersionDetail().fVersionID);
    }
    // The scope used for the search has closed by now, so the two never overlap. This one starts
    // the dialog at the path just found and must last until the dialog returns.
    dtpPublicationTreeDialogScope scope(1, path, nullptr);
    runChooseDialog(kChoosePlanDialog, "0xa7b00kinTOVAUICVChangeDialogTitleKey", {});
}

// The answer says whether the plan ID changed, not whether the user confirmed. If planState held
// "P1" and the user confirms "P1" again, this returns false while getPlanChosenFlag returns true.
bool inTOVAUIHostHooks::choosePlan(const dtpTOVAObjectRef& publication, dtpPagePlanState& planState)
{
    const std::wstring before = planState.fPlanID;
    inTOVAUIChooseState state;
    state.fPlanState = &planState;
    state.fBelow = &publication;
    dtpIntPath path = dtpPublicationTreeController::instance().getPathToObject(publication);
    dtpPublicationTreeController::instance().toVisiblePaths(path, dtpPublicationTreeController::kPanelMode);
    // The scope needs a name: as an unnamed temporary it would end with this statement, before the
    // dialog opens.
    const auto scope = dtpPublicationTreeDialogScope::openForPlanChoice(path, &planState);
    runChooseDialog(kChoosePlanDialog, "0xa7b00kinTOVAUICVChoosePlanDialogTitleKey", state);
    return planState.fPlanID != before;
}

// Remains readable after the dialog has closed, but tells of the latest choose dialog of whatever
// kind, so it has to be read before another one opens.
bool inTOVAUIHostHooks::getPlanChosenFlag()
{
    return inTOVAUIChooseState::current().fChosen;
}

// The argument works both ways: its reference gives the path where the tree starts, and the dialog
// receives the same object to fill. Null is allowed and gives an empty starting path.
void inTOVAUIHostHooks::choosePublication(dtpObjectDetail* below)
{
    inTOVAUIChooseState state;
    state.fPublication = below;
    const dtpIntPath path =
        below ? dtpPublicationTreeController::instance().getPathToObject(below->fObjectRef) : dtpIntPath();
    dtpPublicationTreeDialogScope scope(0, path, below);
    runChooseDialog(kChoosePlanDialog, "0xa7b00kinTOVAUICVChoosePubDialogTitleKey", state);
}

bool inTOVAUIHostHooks::chooseForPlaceData(dtpPlaceData& placeData, const std::vector<dtpIntPath>& preselected)
{
    inTOVAUIChooseState state;
    state.fPlaceData = &placeData;
    state.fPreselected = preselected;
    // The scope takes a pointer to a list it may change, while the caller's list is constant,
    // hence the copy. It is declared before the scope so that it outlives it.
    std::vector<dtpIntPath> paths = preselected;
    const auto scope = dtpPublicationTreeDialogScope::openForPlaceData(&placeData, &paths);
    return runChooseDialog(kChooseForPlaceDataDialog, "0xa7b00kinTOVAUICVDialogTitleKey", state);
}

bool indtpUIDTPAdaptor::choosePlan(const dtpTOVAObjectRef& publication, dtpPagePlanState& planState)
{
    return inTOVAUICVDialogController::choosePlan(publication, planState);
}

void indtpUIDTPAdaptor::choosePublication(dtpObjectDetail* below)
{
    inTOVAUICVDialogController::choosePublication(below);
}

bool indtpUIDTPAdaptor::chooseForPlaceData(dtpPlaceData& placeData, const std::vector<dtpIntPath>& preselected)
{
    return inTOVAUICVDialogController::chooseForPlaceData(placeData, preselected);
}

bool indtpUIDTPAdaptor::openChooseMountVariantDialog(double x, double y, std::vector<dtpPlanVariant>& variants)
{
    // The mode is set before any of the early returns, so it changes even when no dialog is
    // opened.
    dtpVariantHierarchyModel::setDialogMode(false, dtpVariantHierarchyModel::kChooseForDrop);
    host::InterfacePtr<IinTOVALogicDocCmd> command(frontDocCommand("openChooseMountVariantDialog"));
    if (!command)
        return false;
    const int32_t pageIndex = pageIndexAt(x, y);
    // A point outside the pages gives -1, which is not passed on; the empty map then takes the
    // return below, with variants untouched and the drop going ahead.
    const dtpDocument::PagePlanMap counted =
        pageIndex < 0 ? dtpDocument::PagePlanMap() : command->countPlacedObjectsOnPage(pageIndex);
    if (counted.empty() || counted.begin()->second.empty())
        return true;
    const dtpTOVADocDataHolder data = command->getTOVADocData();
    const dtpObjectDetailRequest request(data.fWorkspaceID, data.fContextID,
                                         createAssetObjectRef(counted.begin()->second, 2), data.fContextID,
                                         std::wstring(), std::wstring());
    const dtpObjectDetail plan = dtpUIDBFacade::instance().getObjectDetail(request);
    // A plan that could not be read, or one that does not use markets, offers no variants to
    // choose from, so the drop proceeds without a dialog.
    if (!indtpUIDBInterface::isOK(plan) || !plan.fPagePlan.fUseMarkets)
        return true;
    const std::vector<dtpPlanVariant> inDocument = command->getMountedVariants(plan);
    // With a single mounted variant there is nothing to ask, and it becomes the target. With none
    // the list stays untouched; from two upwards the user decides.
    if (inDocument.size() == 1) {
        variants = inDocument;
        return true;
    }
    if (inDocument.empty())
        return true;
    const std::vector<dtpPlanVariant> notInDocument = command->getUnmountedVariants(plan);
    dtpVariantHierarchyModel::buildTree(inDocument, &notInDocument);
    inTOVAUIUtils::showDialogWithData(kVariantDialog, true, titleKey("0xa7b00kinTOVAUIVariantDDDialogTitleKey"));
    // The marks are read after the modal dialog has closed. With A and B mounted and B checked,
    // variants becomes B alone and the answer is true; with nothing checked it becomes empty and
    // the drop is abandoned.
    variants = dtpVariantHierarchyModel::getCheckedVariants();
    return !variants.empty();
}

// Opens the document in the context of the version currently selected, whereas openDocument passes
// on an object detail and leaves the context to the logic plug-in.
bool indtpUIDTPAdaptor::openDBDocument(const dtpTOVAObjectRef& document)
{
    host::InterfacePtr<IinTOVALogicCmd> logic(logicCommand());
    return logic &&
           logic->openDBDocument(document, dtpUIDBFacade::instance().getCurrentVersionDetail().fContextID) !=
               host::UIDRef::gNull;
}

void indtpUIDTPAdaptor::importNotes()
{
    host::InterfacePtr<IinTOVALogicDocCmd> command(frontDocCommand("importNotes"));
    if (command)
        command->importNotes();
}

bool isShiftKeyPressed()
{
    return host::IsShiftKeyPressed();
}
