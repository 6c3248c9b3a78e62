/*
 * Drives the menu actions of a planned-page panel: it works out which actions are enabled or
 * ticked, and carries out the chosen one. UpdateActionStates reads the panel selection, the cell
 * selection and the context document's page-to-plan map, while DoAction dispatches to a handler.
 * The handlers take a copy of the selected planned page, complete its name or workspace where
 * needed, and hand it to a logic command object that does the document work. Plans that use
 * markets first pass through a modal dialog whose result is read back from
 * dtpVariantHierarchyModel, so the dialog mode must be set before it opens.
 */
#include "ui/indesign/panels/inTOVAPublicationViewPanelActionComponent.h"

#include "host/Alerts.h"
#include "host/Commands.h"
#include "host/Documents.h"
#include "host/FactoryList.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/ui/Drawing.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Panels.h"
#include "host/text/Utilities.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpPagePlan.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/indesign/commands/IinTOVALogicCmd.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/model/dtpDocumentPlans.h"
#include "ui/indesign/panels/IinTOVAPlannedPageData.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/panels/inTOVAPublicationViewUtils.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"
#include "ui/indesign/widgets/inTOVAWidget.h"
#include "ui/indesign/plugin/indtpUIDTPAdaptor.h"
#include "ui/models/dtpTOVAPlannedPageData.h"
#include "ui/models/dtpPublicationTreeController.h"
#include "ui/models/dtpTreeDetails.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/dtpVariantHierarchyModel.h"
#include "ui/models/dtpVersionMappingModel.h"

#include <algorithm>
#include <string>

using namespace host;
using namespace inTOVAPublicationViewAction;

namespace {

// The structure view is hidden while the logic plug-in works and shown
// again afterwards, whichever way the work ends.
class StructureViewHidden {
public:
    // Remembers the state before touching it, because the only operation used is a toggle:
    // toggling a view that was already hidden would show it. This also lets guards nest. When
    // doMountPlannedPage holds one and mountChosenVariants creates another, the inner one finds
    // the view hidden and does nothing, and the outer one restores it.
    StructureViewHidden() : fWasShown(inTOVAUIUtils::structureViewShown())
    {
        if (fWasShown)
            inTOVAUIUtils::toggleStructureView();
    }
    // Runs on early returns as well, so a handler can leave at any point after creating the guard
    // without restoring the view itself.
    ~StructureViewHidden()
    {
        if (fWasShown)
            inTOVAUIUtils::toggleStructureView();
    }
    // A copy would carry the same fWasShown and toggle a second time on destruction, which would
    // hide the view again.
    StructureViewHidden(const StructureViewHidden&) = delete;
    StructureViewHidden& operator=(const StructureViewHidden&) = delete;

private:
    // State at construction. It decides both toggles, so they come as a pair or not at all.
    bool fWasShown;
};

// Overwrites the workspace in the caller's detail with that of the current version. Callers do
// this on their own copy of the planned page shortly before handing it to a command, so the
// command gets the workspace current at that time and not the one the selection carried.
void takeCurrentWorkspace(dtpObjectDetail& detail)
{
    detail.fWorkspaceID = dtpUIDBFacade::instance().getCurrentVersionDetail().fWorkspaceID;
}

// Returns null after logging, so callers must test the result, and they hold it in an
// InterfacePtr. UpdateActionStates deliberately needs no such log for a null command and therefore
// queries through inTOVAUIUtils directly.
IinTOVALogicDocCmd* queryCommand(IActiveContext* ac)
{
    IinTOVALogicDocCmd* command = inTOVAUIUtils::queryDocCommand(ac);
    if (!command)
        logSoftwareAssert(DTP_POS, "logicDocCmd");
    return command;
}

void reportNotMounted()
{
    alertErrorTranslated(DTP_POS, "0xa7b00kinTOVAPublicationViewNotMountedKey", false);
}

// Accepts a null context or a context without a view and answers false for both, so
// UpdateActionStates can call it before anything is known about the context.
bool isLayoutView(IActiveContext* ac)
{
    IControlView* view = ac ? ac->GetContextView() : nullptr;
    return view && WidgetUtils::IsKind(view, kLayoutWidgetBoss);
}

// Null when the panel utilities are not available or the lookup finds no panel. Callers test for
// it before looking up widgets.
IPanelControlData* queryPanel()
{
    InterfacePtr<IPanelUtils> utils(QueryUtils<IPanelUtils>());
    return utils ? utils->QueryPanelByWidgetID(WidgetID(inTOVAPublicationViewUtils::kPanelWidgetID)) : nullptr;
}

// The comparison is one-sided: both object references must be equal, but the current mount may
// hold more versions than the mounted one. Mounted {v1} against current {v1, v2} matches, while
// mounted {v1, v2} against current {v1} does not. A mounted record without versions matches on the
// objects alone.
bool sameMount(const dtpCellMount& mounted, const dtpCellMount& current)
{
    if (!(mounted.fObject == current.fObject) || !(mounted.fPlaceObject == current.fPlaceObject))
        return false;
    return std::all_of(mounted.fFilterVersionObjectIDs.begin(), mounted.fFilterVersionObjectIDs.end(),
                       [&current](const std::wstring& id) {
                           return std::find(current.fFilterVersionObjectIDs.begin(),
                                            current.fFilterVersionObjectIDs.end(),
                                            id) != current.fFilterVersionObjectIDs.end();
                       });
}

// Every object the mounted cells hold is still in one of the plan's cells.
bool planUnchangedSinceMount(const std::vector<dtpMountedPlanCell>& mounted, const dtpPagePlan& plan)
{
    // A plan without cells counts as changed even if nothing was mounted. With cells in the plan,
    // an empty list of mounted cells passes the loop and counts as unchanged.
    if (plan.fCells.empty())
        return false;
    for (const dtpMountedPlanCell& cell : mounted) {
        for (const dtpPlanMountRecord& record : cell.fRecords) {
            // The record is turned into a dtpCellMount so that sameMount can compare it. The
            // search covers all cells of the plan, so an object that moved to another cell still
            // counts as found.
            dtpCellMount was;
            was.fObject = record.fObject;
            was.fFilterVersionObjectIDs.assign(record.fVersions.begin(), record.fVersions.end());
            const bool found = std::any_of(plan.fCells.begin(), plan.fCells.end(), [&was](const dtpPageCell& now) {
                return std::any_of(now.fMounts.begin(), now.fMounts.end(), [&was](const dtpCellMount& m) {
                    // The record supplies no place object, so the copy takes over the one in was.
                    // That makes this part of sameMount equal by construction and leaves the
                    // object and the versions to decide.
                    dtpCellMount compared = m;
                    compared.fPlaceObject = was.fPlaceObject;
                    return sameMount(was, compared);
                });
            });
            if (!found)
                return false;
        }
    }
    return true;
}

// The index of the context document's page whose name reads as the number; -1 when none.
int32_t pageIndexOfNumber(IActiveContext* ac, int32_t number)
{
    IDocument* document = ac ? ac->GetContextDocument() : nullptr;
    InterfacePtr<IPageList> pages(document);
    // Covers a null context, a missing document and a document without a page list. The test for
    // negative numbers keeps a plan without a usable number from being searched for.
    if (!pages || number < 0)
        return -1;
    // Compares page names, not positions: with pages named 10, 11 and 12, the number 12 gives
    // index 2. The flag is read after the conversion has set it, which the order of the &&
    // operands guarantees, so a name that is no number cannot match through its converted value.
    // The first match wins.
    for (int index = 0; index < pages->GetPageCount(); ++index) {
        bool isNumber = false;
        if (pages->GetPageString(pages->GetNthPageUID(index), false).GetAsNumber(&isNumber) == number && isNumber)
            return index;
    }
    return -1;
}

// One row of the table in doVariantContent: the number of the operation, the dialog resource that
// asks for the variants, and the translation key of the dialog's title.
struct VariantContentAction {
    int32_t kind;
    int32_t dialog;
    const char* title;
};

}  // namespace

// Gives the zero-based index of the page current in the context's layout view, or -1. A missing
// document or view is logged, whereas a view of another kind is an ordinary case and returns -1
// silently. The name is optional and is written only when a page was found, so callers must check
// the index before using it.
int32_t inTOVAPublicationViewPanelActionComponent::getCurrentPage(IActiveContext* ac, std::wstring* name)
{
    IDocument* document = ac ? ac->GetContextDocument() : nullptr;
    if (!document) {
        logSoftwareAssert(DTP_POS, "doc");
        return -1;
    }
    IControlView* view = ac->GetContextView();
    if (!view) {
        logSoftwareAssert(DTP_POS, "cv");
        return -1;
    }
    if (!WidgetUtils::IsKind(view, kLayoutWidgetBoss))
        return -1;
    InterfacePtr<ILayoutUIUtils> layout(QueryUtils<ILayoutUIUtils>());
    InterfacePtr<IPageList> pages(document);
    if (!layout || !pages)
        return -1;
    const UIDRef page = layout->GetCurrentPage(view);
    const int index = pages->GetPageIndex(page.GetUID());
    if (index >= 0 && name)
        *name = PMStringToWString(pages->GetPageString(page.GetUID(), false));
    return index;
}

// Maps the text of the variant drop-down back to a version object ID. An empty result covers
// several cases: no panel, a hidden drop-down, no text, or no variant of this plan in the text.
// UpdateActionStates reads empty as "no variant chosen".
std::wstring inTOVAPublicationViewPanelActionComponent::getSelectedVariant(const dtpPagePlan& plan)
{
    InterfacePtr<IPanelControlData> panel(queryPanel());
    if (!panel) {
        logSoftwareAssert(DTP_POS, "panelData");
        return std::wstring();
    }
    inTOVAPanelControlDataAdaptor adaptor(panel.get());
    inTOVADropDownListWidget dropDown{WidgetID(kVariantDropDownWidgetID)};
    dropDown.activate(adaptor);
    // The text of a hidden drop-down is ignored, so a value it may still hold cannot pass for a
    // choice.
    if (!dropDown.isVisible())
        return std::wstring();
    const std::wstring text = dropDown.getText();
    if (text.empty())
        return std::wstring();
    // Looks for the variant's name inside the text instead of comparing the two, so the entry may
    // show more than the name. Unnamed variants are skipped because an empty string is found in
    // any text. The first hit in plan order is returned.
    for (const dtpPlanVariant& variant : plan.fPlanVariants) {
        if (!variant.fName.empty() && text.find(variant.fName) != std::wstring::npos)
            return variant.fVersionObjectID;
    }
    return std::wstring();
}

// Finds the planned-page widget in the panel and asks it for its page data interface. The result
// comes from QueryInterface, so callers keep it in an InterfacePtr, and they must expect null when
// the panel or the widget is missing.
IinTOVAPlannedPageData* inTOVAPublicationViewPanelActionComponent::getPlannedPageData()
{
    InterfacePtr<IPanelControlData> panel(queryPanel());
    if (!panel) {
        logSoftwareAssert(DTP_POS, "panelData");
        return nullptr;
    }
    IControlView* view = panel->FindWidget(WidgetID(inTOVAPublicationViewUtils::kPlannedPageWidgetID));
    return view ? static_cast<IinTOVAPlannedPageData*>(view->QueryInterface(IinTOVAPlannedPageData::kDefaultIID))
                : nullptr;
}

// Shared last step for mounting variants. It opens the dialog modally, so the checked variants can
// be read as soon as showDialog returns. Callers must call setDialogMode beforehand. With nothing
// checked, or without a command, it returns before any change to the document.
void inTOVAPublicationViewPanelActionComponent::mountChosenVariants(dtpObjectDetail& plannedPage,
                                                                    IinTOVALogicDocCmd* command)
{
    inTOVAUIUtils::showDialog(inTOVAPublicationViewAction::kVariantDialogRsrc, true);
    const std::vector<dtpPlanVariant> checked = dtpVariantHierarchyModel::getCheckedVariants();
    if (checked.empty() || !command)
        return;
    takeCurrentWorkspace(plannedPage);
    StructureViewHidden hidden;
    command->mountPlanVariants(plannedPage, checked);
}

// Collects the facts about selection, document and cells once, then derives the state of each
// listed action from them. The conditions should stay in step with what the handlers expect, as
// several handlers take the selected page without testing that one is selected.
void inTOVAPublicationViewPanelActionComponent::UpdateActionStates(IActiveContext* ac, IActionStateList* list,
                                                                   PMPoint, IPMUnknown*)
{
    if (!list)
        return;
    const bool inCopy = inTOVAUIUtils::isInCopyProduct();
    // The enabled state already contains the product check: in InCopy it equals the disabled
    // state, so actions that go through the lambda below stay disabled there whatever their
    // condition says.
    const int16_t enabled = inCopy ? kDisabled_Unselected : kEnabledAction;
    const dtpTOVAAppDataHolder& appData = getTOVAAppDataHolder();

    const bool selected = inTOVAPublicationViewUtils::isPlannedPageSelected();
    const bool hasDocument = ac && ac->GetContextDocument();
    const bool layoutView = isLayoutView(ac);
    // Without a selection an empty detail stands in, and the flags computed from it are guarded by
    // selected as well.
    const dtpObjectDetail page = selected ? inTOVAPublicationViewUtils::getSelectedPlannedPage() : dtpObjectDetail();
    bool mounted = false;
    if (selected && hasDocument) {
        InterfacePtr<IinTOVALogicDocCmd> command(inTOVAUIUtils::queryDocCommand(ac));
        if (command) {
            // The plan is mounted if its ID appears for at least one page of the context document.
            // The flag accumulates over the map, so a later page with another plan does not reset
            // it.
            for (const auto& [number, planID] : command->getPageToPlanMap())
                mounted = mounted || planID == page.fObjectRef.fObjectID;
        }
    }
    const bool oneAsset = selected && inTOVAPublicationViewUtils::getSelectedTargetDetail().fAssets.size() == 1;
    const bool hasTemplate = selected && !page.fPagePlan.fPublicationTemplate.fObjectID.empty();
    const bool variantPlan = selected && page.fPagePlan.fUseMarkets;
    const bool variantChosen = selected && !getSelectedVariant(page.fPagePlan).empty();

    bool cellMount = false;
    bool cellUnmount = false;
    bool cellRemount = false;
    // A plan with markets needs a chosen variant before cells can be acted on. Without one all
    // three cell flags stay false.
    if (!variantPlan || variantChosen) {
        InterfacePtr<IinTOVAPlannedPageData> pageData(getPlannedPageData());
        const std::set<int32_t> cells = pageData ? pageData->getPageData().getSelectedIndices() : std::set<int32_t>();
        // With exactly one cell its contents decide: planned but not placed allows mount, placed
        // but not planned allows unmount, both allow remount, and neither allows nothing. With
        // several cells, only remount is offered, without looking at their contents. pageData
        // cannot be null in this branch, because a null pointer yields an empty set.
        if (cells.size() == 1) {
            const dtpTOVAPlannedPageData& model = pageData->getPageData();
            const int32_t cell = *cells.begin();
            const bool planned = model.hasPlannedCells(cell);
            const bool placed = model.hasPlacedCells(cell);
            cellMount = planned && !placed;
            cellUnmount = !planned && placed;
            cellRemount = planned && placed;
        } else {
            cellRemount = !cells.empty();
        }
    }

    // The cast gives both arms of the conditional the type int16_t, the type in which states are
    // stored.
    auto when = [enabled](bool condition) { return condition ? enabled : int16_t(kDisabled_Unselected); };
    for (int i = 0; i < list->Length(); ++i) {
        const uint32_t action = list->GetNthAction(i).value;
        // Starts from the state already on the list, so an action this switch does not know is
        // written back unchanged.
        int16_t state = list->GetNthActionState(i);
        switch (action) {
        case kMountPlannedPage: state = when(selected && hasDocument && !mounted); break;
        case kUnmountPlannedPage:
        case kRemountPlannedPage: state = when(mounted); break;
        case kRemountCells: state = when(mounted && cellRemount); break;
        case kOpenTargetDocument: state = when(oneAsset); break;
        case kMountOnCurrentPage: state = when(selected && hasDocument && layoutView && !mounted); break;
        case kUnmountCells: state = when(mounted && cellUnmount); break;
        case kMountCells: state = when(mounted && cellMount); break;
        // The scroll setting and the display modes are view settings that do not touch a document,
        // so they stay enabled regardless of product and selection, and their tick shows the
        // stored value.
        case kScrollToPlan:
            state = appData.fPageViewScroll ? int16_t(kEnabledAction | kSelectedAction) : int16_t(kEnabledAction);
            break;
        case kPagePickup: state = kDisabled_Unselected; break;
        case kCreateDocFromPlan: state = when(hasTemplate); break;
        case kMountAnotherVariant:
        case kRemoveCopiedVariantContent:
        case kRemoveCommonSiblingVariantContent:
        case kCopyVariantContent:
        case kCopySiblingVariantContent: state = when(variantPlan && mounted); break;
        case kImportNotes: state = when(hasDocument); break;
        case kSaveTemplateAsDocument: state = hasDocument ? kEnabledAction : kDisabled_Unselected; break;
        default:
            // Six consecutive IDs stand for display modes 0 to 5. If fPageView is 2, the action
            // kDisplayMode0 + 2 gets the tick and the other five are merely enabled. DoAction uses
            // the same range, so both must change together.
            if (action >= kDisplayMode0 && action <= kDisplayMode0 + 5)
                state = static_cast<uint32_t>(appData.fPageView) == action - kDisplayMode0
                            ? int16_t(kEnabledAction | kSelectedAction)
                            : int16_t(kEnabledAction);
            break;
        }
        list->SetNthActionState(i, state);
    }
}

// Works on a copy of the application data. The toggle and display-mode cases change the copy, and
// the comparison after the switch tells whether settings have to be stored and the pages area
// redrawn.
void inTOVAPublicationViewPanelActionComponent::DoAction(IActiveContext* ac, ActionID actionID, PMPoint,
                                                         IPMUnknown*)
{
    dtpTOVAAppDataHolder appData = getTOVAAppDataHolder();
    const uint32_t action = actionID.value;
    switch (action) {
    case kMountPlannedPage: doMountPlannedPage(ac, false); break;
    case kUnmountPlannedPage: doUnmountPlannedPage(ac); break;
    case kRemountPlannedPage: doRemountPlannedPage(ac); break;
    // The numbers passed to doSelectedCellAction are 0 for unmount, 1 for mount and 2 for remount.
    case kRemountCells: doSelectedCellAction(ac, 2); break;
    // The braces give the wait cursor its own scope: it ends with this case, and the later labels
    // do not jump past its initialisation.
    case kOpenTargetDocument: {
        AcquireWaitCursor wait;
        indtpUIDTPAdaptor::openDocument(inTOVAPublicationViewUtils::getSelectedTargetDetail());
        break;
    }
    case kMountOnCurrentPage: doMountPlannedPage(ac, true); break;
    case kUnmountCells: doSelectedCellAction(ac, 0); break;
    case kMountCells: doSelectedCellAction(ac, 1); break;
    case kScrollToPlan: appData.fPageViewScroll = !appData.fPageViewScroll; break;
    case kRebuildTree: dtpPublicationTreeController::instance().refreshView(); break;
    case kPagePickup: doPagePickup(ac); break;
    case kCreateDocFromPlan: doCreateDocFromPlan(ac); break;
    case kMountAnotherVariant: doMountAnotherVariant(ac); break;
    case kRemoveCopiedVariantContent: doRemoveCopiedVariantContent(ac); break;
    case kRemoveCommonSiblingVariantContent: doRemoveCommonSiblingVariantContent(ac); break;
    case kCopyVariantContent: doCopyVariantContent(ac); break;
    case kCopySiblingVariantContent: doCopySiblingVariantContent(ac); break;
    case kImportNotes: {
        AcquireWaitCursor wait;
        indtpUIDTPAdaptor::importNotes();
        break;
    }
    case kSaveTemplateAsDocument: inTOVAUIUtils::saveTemplateAsDocument(ac); break;
    default:
        if (action >= kDisplayMode0 && action <= kDisplayMode0 + 5)
            appData.fPageView = static_cast<int32_t>(action - kDisplayMode0);
        break;
    }
    // Settings are unchanged after most actions, so the panel is told to refresh from the front
    // document. This also happens when a handler gave up early.
    if (appData == getTOVAAppDataHolder()) {
        inTOVAPublicationViewUtils::frontDocumentChanged();
        return;
    }
    // The new settings are stored before the redraw, so drawing finds the new values. Setting the
    // frame to its present value changes no geometry and serves to invalidate the area.
    setTOVAAppDataHolder(appData);
    InterfacePtr<IPanelControlData> panel(queryPanel());
    IControlView* pages = panel ? panel->FindWidget(WidgetID(kPagesAreaWidgetID)) : nullptr;
    if (pages)
        pages->SetFrame(pages->GetFrame(), true);
}

// Mounts the selected plan, either on the page its number names or on the page shown in the layout
// view. Plans with markets go through the variant dialog and return from there, so the question
// about an existing mount and the scrolling apply to plans without markets.
void inTOVAPublicationViewPanelActionComponent::doMountPlannedPage(IActiveContext* ac, bool onCurrentPage)
{
    InterfacePtr<IinTOVALogicDocCmd> command(queryCommand(ac));
    if (!command)
        return;
    dtpObjectDetail page = inTOVAPublicationViewUtils::getSelectedPlannedPage();
    if (onCurrentPage) {
        std::wstring name;
        // The page name replaces the plan's own name in the local copy, which directs the mount to
        // the current page. Without a current page nothing is mounted.
        if (getCurrentPage(ac, &name) == -1)
            return;
        page.fName = name;
    }
    // The page the plan goes on: the current page, or the page its number names.
    const int32_t target = onCurrentPage ? getCurrentPage(ac)
                                         : pageIndexOfNumber(ac, inTOVAPublicationViewUtils::getPlannedPageNumber(page));
    if (page.fPagePlan.fUseMarkets) {
        dtpVariantHierarchyModel::setDialogMode(true, 0);
        StructureViewHidden hidden;
        mountChosenVariants(page, command.get());
        return;
    }
    {
        // The block ends the guard before the scrolling below, so the structure view is back by
        // the time the documents are scrolled.
        StructureViewHidden hidden;
        if (inTOVAPublicationViewUtils::getPagePlanMountedOn(page) != -1) {
            const int answer = CAlert::ModalAlert(PMString("0xa7b00kinTOVAPublicationViewAlreadyMountedKey"),
                                                  PMString("OK"), PMString("Cancel"), PMString(""), 1, 4);
            // Button 1 is OK. Any other answer leaves the document as it was, since nothing has
            // been changed up to here.
            if (answer != 1)
                return;
            // The logic plug-in takes the page by its index; a number no page has empties nothing.
            if (target >= 0)
                command->unmountPlanFromPage(target);
        }
        takeCurrentWorkspace(page);
        command->mountPlannedPage(page);
    }
    if (getTOVAAppDataHolder().fPageViewScroll)
        inTOVAPublicationViewUtils::scrollDocumentsToPageForPlan(page.fObjectRef.fObjectID);
}

// Checks the mount first, because the menu state was computed earlier and the plan may no longer
// be mounted when the action runs.
void inTOVAPublicationViewPanelActionComponent::doUnmountPlannedPage(IActiveContext* ac)
{
    InterfacePtr<IinTOVALogicDocCmd> command(queryCommand(ac));
    if (!command)
        return;
    const dtpObjectDetail page = inTOVAPublicationViewUtils::getSelectedPlannedPage();
    if (inTOVAPublicationViewUtils::getPagePlanMountedOn(page) == -1) {
        reportNotMounted();
        return;
    }
    StructureViewHidden hidden;
    command->unmountPlannedPage(page);
}

// Unmounts the plan and mounts it again on the page it was found on. That page is looked up and
// written into the name before the unmount, since afterwards the plan is no longer mounted
// anywhere to be found. A result of 3 becomes the name "3".
void inTOVAPublicationViewPanelActionComponent::doRemountPlannedPage(IActiveContext* ac)
{
    InterfacePtr<IinTOVALogicDocCmd> command(queryCommand(ac));
    if (!command)
        return;
    dtpObjectDetail page = inTOVAPublicationViewUtils::getSelectedPlannedPage();
    const int32_t mountedOn = inTOVAPublicationViewUtils::getPagePlanMountedOn(page);
    if (mountedOn == -1) {
        reportNotMounted();
        return;
    }
    page.fName = std::to_wstring(mountedOn);
    StructureViewHidden hidden;
    command->unmountPlannedPage(page);
    if (!page.fPagePlan.fUseMarkets) {
        takeCurrentWorkspace(page);
        command->mountPlannedPage(page);
    } else {
        dtpVariantHierarchyModel::setDialogMode(true, 0);
        mountChosenVariants(page, command.get());
    }
}

// Builds two lists for the selected cells, one to unmount and one to mount, and passes both in a
// single cellAction call. Kind 0 fills the first, kind 1 the second and kind 2 both. The cells
// come from the panel's model and the plan's cells from the selected page, so indices are
// translated from one to the other.
void inTOVAPublicationViewPanelActionComponent::doSelectedCellAction(IActiveContext* ac, int32_t kind)
{
    InterfacePtr<IinTOVALogicDocCmd> command(queryCommand(ac));
    if (!command)
        return;
    dtpObjectDetail page = inTOVAPublicationViewUtils::getSelectedPlannedPage();
    InterfacePtr<IinTOVAPlannedPageData> pageData(getPlannedPageData());
    if (!pageData) {
        logSoftwareAssert(DTP_POS, "pageData");
        return;
    }
    // Copied, so the selection and the contents used below come from the same state of the model.
    const dtpTOVAPlannedPageData model = pageData->getPageData();
    const std::set<int32_t> selected = model.getSelectedIndices();
    if (selected.empty())
        return;
    const int32_t mountedOn = inTOVAPublicationViewUtils::getPagePlanMountedOn(page);
    if (mountedOn == -1) {
        reportNotMounted();
        return;
    }
    page.fName = std::to_wstring(mountedOn);
    takeCurrentWorkspace(page);

    // The logic plug-in unmounts the listed cells, then mounts the cells
    // the second detail's plan lists by their cell IDs.
    dtpObjectDetail toMount;
    if (kind == 1 || kind == 2) {
        // A selected index counts panel items, not plan cells, and getFirstPlannedCell translates
        // it. With 4 and 7 selected, results of 2 and -1 put only fCells[2] on the list. The upper
        // bound is checked too, as the model and the page's plan are obtained separately.
        for (int32_t index : selected) {
            const int32_t cell = model.getFirstPlannedCell(index);
            if (cell >= 0 && static_cast<size_t>(cell) < page.fPagePlan.fCells.size())
                toMount.fPagePlan.fCells.push_back(page.fPagePlan.fCells[static_cast<size_t>(cell)]);
        }
    }
    std::vector<dtpPageCell> toUnmount;
    if (kind == 0 || kind == 2) {
        for (int32_t index : selected) {
            // A text cell's records name no object of its frame: the cell
            // is unmounted by its ID, or a remount would add a second copy.
            if (model.hasPlacedCells(index) &&
                (model.getContentKind(index) == dtpTOVAPlannedPageData::kTextCell ||
                 model.getItemObjects(index).empty())) {
                dtpPageCell cell;
                cell.fCellID = model.getItem(index).fKey;
                toUnmount.push_back(cell);
            }
            // Adds one entry per object path, holding the objects of that path as mounts. An item
            // with two paths of two and one objects gives two entries, with two mounts and one
            // mount. Items without objects add nothing here and rely on the entry by ID above.
            for (const ObjectPath& path : model.getItemObjects(index)) {
                dtpPageCell cell;
                cell.fCellID = path.fCell.fColumnID;
                for (const dtpTOVAObjectRef& object : path.fObjects) {
                    dtpCellMount mount;
                    mount.fObject = object;
                    cell.fMounts.push_back(mount);
                }
                toUnmount.push_back(cell);
            }
        }
    }
    StructureViewHidden hidden;
    // The variant is passed even when empty, which is the normal case for a plan without a visible
    // variant drop-down.
    command->cellAction(page, toUnmount, toMount, getSelectedVariant(page.fPagePlan));
}

// Creates a document from the plan. Without markets one call does it. With markets the first
// checked variant creates the document and the remaining ones are mounted into it: checked A, B
// and C means created from A, then B and C mounted.
void inTOVAPublicationViewPanelActionComponent::doCreateDocFromPlan(IActiveContext* ac)
{
    dtpObjectDetail page = inTOVAPublicationViewUtils::getSelectedPlannedPage();
    const dtpVersionDetail& version = dtpUIDBFacade::instance().getCurrentVersionDetail();
    const dtpContextID context = version.fContextID;
    const dtpWorkspaceID workspace = version.fWorkspaceID;
    takeCurrentWorkspace(page);
    InterfacePtr<IinTOVALogicCmd> logic(QueryUtils<IinTOVALogicCmd>());
    if (!logic) {
        logSoftwareAssert(DTP_POS, "logicCmd");
        return;
    }
    if (!page.fPagePlan.fUseMarkets) {
        AcquireWaitCursor wait;
        logic->createDocFromPlan(page, context, workspace);
    } else {
        // The first argument is false here, while the handlers that work on an existing document
        // pass true.
        dtpVariantHierarchyModel::setDialogMode(false, 0);
        inTOVAUIUtils::showDialogWithData(inTOVAPublicationViewAction::kVariantDialogRsrc, true,
                                          PMString("0xa7b00kinTOVAUICreateDocFromPlanTitleKey"));
        std::vector<dtpPlanVariant> checked = dtpVariantHierarchyModel::getCheckedVariants();
        if (checked.empty())
            return;
        logic->createDocFromVariantPlan(page, checked.front().fVersionObjectID);
        // The first variant is already in the new document, so it is removed from the list to keep
        // it from being mounted twice. The list may become empty, and the call below is then made
        // with no variants.
        checked.erase(checked.begin());
        StructureViewHidden hidden;
        // Queried after the creation and without ac, because that context was handed in before the
        // new document existed.
        InterfacePtr<IinTOVALogicDocCmd> command(inTOVAUIUtils::queryDocCommand());
        if (!command) {
            logSoftwareAssert(DTP_POS, "logicDocCmd");
            return;
        }
        command->mountPlanVariants(page, checked);
    }
    (void)ac;
    if (getTOVAAppDataHolder().fPageViewScroll)
        inTOVAPublicationViewUtils::scrollDocumentsToPageForPlan(page.fObjectRef.fObjectID);
}

// Copies the mounted pages of another document into the context's document and relinks them to
// planned pages here. The steps depend on each other: open the file, map its versions to the
// planned ones, pair its plans with planned pages, let the user complete the mapping, then copy
// and relink.
void inTOVAPublicationViewPanelActionComponent::doPagePickup(IActiveContext* ac)
{
    // The pages go into the context's document: without one there is
    // nothing to ask the user for.
    InterfacePtr<IinTOVALogicDocCmd> target(queryCommand(ac));
    if (!target)
        return;
    SDKDocumentChooser chooser;
    chooser.ShowDialog();
    if (!chooser.IsChosen())
        return;
    // Opened apart, without a window: a document the user has open stays as it is.
    OpenFileSpec spec;
    spec.file = chooser.GetIDFile();
    spec.uiFlags = kSuppressUI;
    UIDRef pickup;
    // Both the status and the database are tested, because the code below reaches the document
    // through that database.
    if (DocUtils::OpenDocument(spec, &pickup) != kSuccess || !pickup.GetDataBase()) {
        // The host's reason is read, and its error cleared so the next command runs.
        const std::string why = ErrorUtils::PMGetGlobalErrorString().GetUTF8String();
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        logSoftwareAssert(DTP_POS, "pickupDoc");
        alertError(DTP_POS, "Page pickup, cannot open %s: %s", spec.file.GetPath().c_str(), why.c_str());
        return;
    }
    // This command object belongs to the picked-up document, whereas target belongs to the
    // context's document. Usage and page maps are read from source, and changes are made through
    // target.
    InterfacePtr<IinTOVALogicDocCmd> source(LayoutUtils::GetDocument(pickup.GetDataBase()),
                                            IinTOVALogicDocCmd::kDefaultIID);
    if (!source) {
        logSoftwareAssert(DTP_POS, "pickupDocCmd");
        return;
    }

    const dtpObjectDetail page = inTOVAPublicationViewUtils::getSelectedPlannedPage();
    dtpUIDBFacade& facade = dtpUIDBFacade::instance();
    dtpObjectDetailRequest request =
        facade.makeMainWorkspaceObjectDetailRequest(inTOVAPublicationViewUtils::getSelectionParent());
    request.getDefaultSelector();
    const dtpObjectDetail parent = facade.getObjectDetail(request);
    const std::vector<dtpObjectDetail>& siblings = getChildObjects(parent);

    std::set<std::wstring> sourceVersions;
    // Merges the versions of all layers into one set, so a version used on several layers is
    // mapped once.
    for (const auto& [layer, versions] : source->getLayerVersionUsage())
        sourceVersions.insert(versions.begin(), versions.end());
    const std::vector<std::wstring>& planned = page.fPagePlan.fVersionObjectIDs;
    dtpVersionMappingModel::build(sourceVersions, std::set<std::wstring>(planned.begin(), planned.end()));

    // The picked-up plans in page order, paired with the selected planned
    // page and the siblings after it.
    dtpRelinkMap planMap;
    // Holds pointers to elements of siblings, so parent and siblings must stay alive and
    // unmodified until the copying loop is done.
    std::map<std::wstring, const dtpObjectDetail*> details;
    auto sibling = std::find_if(siblings.begin(), siblings.end(), [&page](const dtpObjectDetail& s) {
        return s.fObjectRef == page.fObjectRef;
    });
    // Pairs one by one and stops when the siblings run out. With siblings S1, S2 and S3 and S2
    // selected, the picked-up plans P1, P2 and P3 give P1 to S2 and P2 to S3, and P3 is left out.
    // If the selected page is not among the siblings, nothing is paired.
    for (const auto& [number, planID] : source->getPageToPlanMap()) {
        if (sibling == siblings.end())
            break;
        planMap[planID] = sibling->fObjectRef.fObjectID;
        details[sibling->fObjectRef.fObjectID] = &*sibling;
        ++sibling;
    }

    // The dialog is needed only when the automatic mapping left gaps. Acceptance is tested
    // separately afterwards, so a cancelled dialog skips the copying.
    if (!dtpVersionMappingModel::isComplete())
        inTOVAUIUtils::showDialog(inTOVAPublicationViewAction::kVersionMappingDialogRsrc, true);
    if (dtpVersionMappingModel::isAccepted()) {
        AcquireWaitCursor wait;
        dtpRelinkMap versionMap(dtpVersionMappingModel::begin(), dtpVersionMappingModel::end());
        std::vector<std::wstring> versions;
        // The keys of the mapping are the versions handed to the copy as those to take from the
        // picked-up document.
        for (const auto& [from, to] : versionMap)
            versions.push_back(from);
        // Read once and then advanced per plan, so the plans go to consecutive page indices:
        // starting at 4, three plans go to 4, 5 and 6.
        int32_t destination = getCurrentPage(ac);
        StructureViewHidden hidden;
        for (const auto& [pickupPlan, siblingPlan] : planMap)
            target->copyMountedPagesFrom(pickup, pickupPlan, versions, *details[siblingPlan], destination++);
        // Runs once after all the copies, so that the relinking covers the content of all copied
        // pages with the same two maps.
        target->relinkDocument(versionMap, planMap);
    }
    // Stands outside the condition, so the picked-up document is closed whether or not the mapping
    // was accepted.
    SDKLayoutHelper().CloseDocument(pickup, false);
}

// Adds further variants to a plan that is already mounted, without unmounting it first. That is
// why the plan must still match what was mounted: otherwise old and new variants on the page would
// come from different states of the plan.
void inTOVAPublicationViewPanelActionComponent::doMountAnotherVariant(IActiveContext* ac)
{
    dtpObjectDetail page = inTOVAPublicationViewUtils::getSelectedPlannedPage();
    InterfacePtr<IinTOVALogicDocCmd> command(queryCommand(ac));
    if (!command)
        return;
    const dtpDocument::MountedPlans plans = command->getMountedPlans(page.fObjectRef.fObjectID);
    auto found = plans.find(page.fObjectRef.fObjectID);
    // The answer must hold exactly this one plan. The iterator is tested before it is used below,
    // as a single entry could still belong to another plan ID.
    if (plans.size() != 1 || found == plans.end()) {
        alertError(DTP_POS, "Mount another variant, problem finding mounted plan %d", static_cast<int>(plans.size()));
        return;
    }
    if (!planUnchangedSinceMount(found->second, page.fPagePlan)) {
        alertErrorTranslated(DTP_POS, "0xa7b00kinTOVAUIPlanChangeSinceMountKey", false);
        return;
    }
    dtpVariantHierarchyModel::setDialogMode(true, 0);
    mountChosenVariants(page, command.get());
}

// Common path of the four variant content actions. The table row selected by kind gives the
// dialog, and the dialog in turn decides which command is called, because only the source and
// target dialog yields a source variant. A kind not in the table, such as 4, does nothing.
void inTOVAPublicationViewPanelActionComponent::doVariantContent(int32_t kind)
{
    static const VariantContentAction kActions[] = {
        {1, inTOVAPublicationViewAction::kVariantDialogRsrc, "0xa7b00kinTOVARemoveCopiedVariantContentTitleKey"},
        {2, kSourceTargetVariantDialogRsrc, "0xa7b00kinTOVARemoveCommonSiblingVariantContentTitleKey"},
        {3, inTOVAPublicationViewAction::kVariantDialogRsrc, "0xa7b00kinTOVACopyVariantContentTitleKey"},
        {5, kSourceTargetVariantDialogRsrc, "0xa7b00kinTOVAUISiblingVariantDialogTitleKey"},
    };
    const auto* entry = std::find_if(std::begin(kActions), std::end(kActions),
                                     [kind](const VariantContentAction& a) { return a.kind == kind; });
    if (entry == std::end(kActions))
        return;
    dtpObjectDetail page = inTOVAPublicationViewUtils::getSelectedPlannedPage();
    dtpVariantHierarchyModel::setDialogMode(true, kind);
    inTOVAUIUtils::showDialogWithData(entry->dialog, true, PMString(entry->title));
    const std::vector<dtpPlanVariant> checked = dtpVariantHierarchyModel::getCheckedVariants();
    if (checked.empty())
        return;
    takeCurrentWorkspace(page);
    StructureViewHidden hidden;
    // Queried after the dialog and without a context, since the callers drop theirs.
    InterfacePtr<IinTOVALogicDocCmd> command(inTOVAUIUtils::queryDocCommand());
    if (!command) {
        logSoftwareAssert(DTP_POS, "logicDocCmd");
        return;
    }
    // Kinds 1 and 2 remove content, 3 and 5 copy it, through the same two commands. Kind 2 thus
    // calls processCopySiblingVariantContent with 1 and kind 5 calls it with 0, while kinds 1 and
    // 3 differ in the same way for processVariantContent.
    const int32_t remove = kind == 1 || kind == 2 ? 1 : 0;
    if (entry->dialog == kSourceTargetVariantDialogRsrc)
        command->processCopySiblingVariantContent(page, dtpVariantHierarchyModel::getSourceVariant().fVersionObjectID,
                                                  checked, remove);
    else
        command->processVariantContent(page, checked, remove);
}

void inTOVAPublicationViewPanelActionComponent::doRemoveCopiedVariantContent(IActiveContext*) { doVariantContent(1); }

void inTOVAPublicationViewPanelActionComponent::doRemoveCommonSiblingVariantContent(IActiveContext*)
{
    doVariantContent(2);
}

void inTOVAPublicationViewPanelActionComponent::doCopyVariantContent(IActiveContext*) { doVariantContent(3); }

void inTOVAPublicationViewPanelActionComponent::doCopySiblingVariantContent(IActiveContext*) { doVariantContent(5); }

// Ties the class to its implementation ID, through which the host creates it. The ID must match
// the one used in the plug-in's resources.
CREATE_PMINTERFACE(inTOVAPublicationViewPanelActionComponent, inTOVAUIImpl::kPublicationViewPanelActionComponent);
