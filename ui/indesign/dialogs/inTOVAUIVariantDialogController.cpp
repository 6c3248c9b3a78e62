// The variant dialogs: the variant tree with a check box per variant, the
// dialog that only checks variants, and the one that also chooses a source
// variant among those the document holds. They leave their outcome in the
// variant hierarchy model for the opener.
#include "host/FactoryList.h"
#include "host/Session.h"
#include "host/ui/Dialogs.h"
#include "host/ui/Resources.h"
#include "host/ui/TreeView.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "ui/indesign/trees/IinTOVAUITreeComposite.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/indesign/dialogs/inTOVAUIUpdateDialogSupport.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"
#include "ui/indesign/widgets/inTOVAWidget.h"
#include "ui/models/dtpUIHooks.h"
#include "ui/models/dtpVariantHierarchyModel.h"

using namespace host;
using namespace inTOVAUIUpdateDialogs;

namespace {

constexpr uint32_t kHeadingID = 0xa7b2c;
constexpr uint32_t kVariantDialogRowTextID = 0xa7b2a;
constexpr uint32_t kVariantDialogRowCheckID = 0xa7b2b;
constexpr uint32_t kSourceListID = 0xa7b2e;
// The tree of both dialogs.
constexpr uint32_t kTargetTreeID = 0xa7b2d;
// The same number as kTargetTreeID, but in another role: this is a row's widget type, that one the
// ID of the tree widget.
constexpr uint32_t kSiblingRowType = 0xa7b2d;
constexpr uint32_t kRowType = 0xa7be0;
constexpr int32_t kVariantDialogNodeType = 0xa7b17;
constexpr const char* kSiblingTitleKey = "0xa7b00kinTOVAUISiblingVariantDialogTitleKey";
constexpr const char* kRemoveCommonTitleKey = "0xa7b00kinTOVARemoveCommonSiblingVariantContentTitleKey";

// The window title reads as the key itself or as its text.
bool titleIs(const PMString& title, const char* key)
{
    // Both forms are compared because a window may carry its title untranslated or already
    // translated, depending on when it is asked.
    const std::string text = title.GetUTF8String();
    return text == key || title.GetWString() == translated(key);
}

// The front-most dialog (no reference taken); null after the report.
IDialog* frontDialog()
{
    IPMUnknown* application = GetExecutionContextSession();
    if (!application) {
        logSoftwareAssert(__FILE__, __LINE__, "frontDialog", "application");
        return nullptr;
    }
    InterfacePtr<IDialogMgr> manager(application, kDialogMgrIID);
    if (!manager) {
        logSoftwareAssert(__FILE__, __LINE__, "frontDialog", "dialogMgr");
        return nullptr;
    }
    const std::vector<IDialog*> open = manager->GetOpenDialogs();
    // The last entry is taken as the front-most one. With no dialog open the answer is null and
    // nothing is logged, unlike the two failures above.
    return open.empty() ? nullptr : open.back();
}

PMString titleOf(IDialog* dialog)
{
    InterfacePtr<IWindow> window(dialog, kWindowIID);
    // A dialog without a window yields an empty title, which is not one of the title keys;
    // nodeObserverUpdate() then expects the plain variant dialog.
    return window ? window->GetTitle() : PMString();
}

void setOKEnabled(IPMUnknown* dialog, bool enabled)
{
    // The reports name nodeObserverUpdate because that method is the caller, reacting to a click
    // on a row's check box.
    InterfacePtr<IPanelControlData> panel(dialog, kPanelControlDataIID);
    if (!panel) {
        logSoftwareAssert(__FILE__, __LINE__, "nodeObserverUpdate", "dialogPanelControlData");
        return;
    }
    IControlView* ok = panel->FindWidget(kOKButtonWidgetID);
    if (!ok) {
        logSoftwareAssert(__FILE__, __LINE__, "nodeObserverUpdate", "okButton");
        return;
    }
    ok->Enable(enabled);
}

// Shows the tree the model now holds and disables the dialog's OK button
// until the tree checks a variant.
void showTreeDisableOK(const IPMUnknown* controller)
{
    DialogControllerIPanelControlDataAdaptor adaptor(controller);
    inTOVATreeViewWidget tree(wid(kTargetTreeID));
    tree.activate(adaptor);
    // The model must be complete by now: resetting the root makes the tree ask for its children
    // and rows again, and those come from the model.
    tree.changeRoot(true);
    inTOVAButtonWidget ok(kOKButtonWidgetID);
    ok.activate(adaptor);
    // Enabled again by nodeObserverUpdate() as soon as the model holds a checked variant.
    ok.disable();
}

}  // namespace

// Fills the dialog that just checks variants. There is no ApplyDialogFields() here because each
// click on a row has already written its check mark into the model; OK leaves the model as it is,
// and Cancel has to empty it.
class inTOVAUIVariantDialogController : public CDialogController {
public:
    explicit inTOVAUIVariantDialogController(Boss* boss) : CDialogController(boss) {}

    void UserCancelled() override { dtpVariantHierarchyModel::clear(); }
    void InitializeDialogFields(IActiveContext* context) override
    {
        DialogControllerIPanelControlDataAdaptor adaptor(this);
        inTOVATextWidget heading(wid(kHeadingID));
        heading.activate(adaptor);
        // When choosing for a drop, the tree is not built here: the dialog shows what the model
        // already holds. In the other case it is built below from the selected planned page.
        if (dtpVariantHierarchyModel::getDialogAction() == dtpVariantHierarchyModel::kChooseForDrop) {
            heading.setText(translated("0xa7b00kinTOVAUIVariantDDTitleKey"), false);
        } else {
            heading.setText(translated("0xa7b00kinTOVAUIVariantTitleKey"), false);
            const dtpObjectDetail plan = dtpUIHooks::current().getSelectedPlannedPage();
            if (dtpVariantHierarchyModel::getPreselectFromDocument()) {
                // Without a context the command is fetched through the overload that takes none.
                InterfacePtr<IinTOVALogicDocCmd> command(context ? inTOVAUIUtils::queryDocCommand(context)
                                                                 : inTOVAUIUtils::queryDocCommand());
                if (!command) {
                    logSoftwareAssert(DTP_POS, "logicDocCmd");
                    return;
                }
                // Passing this list as the second argument is what separates a tree preselected
                // from the document from the plain one in the else branch.
                const std::vector<dtpPlanVariant> missing = command->getUnmountedVariants(plan);
                dtpVariantHierarchyModel::buildTree(plan.fPagePlan.fPlanVariants, &missing);
            } else {
                dtpVariantHierarchyModel::buildTree(plan.fPagePlan.fPlanVariants);
            }
        }
        showTreeDisableOK(this);
    }
};

// Fills the dialog with a source list above the target tree. It builds the model, lists the plan's
// variants that the document holds and makes the first of them the source. Later choices in the
// list are handled by inTOVAUIVariantSourceTargetDialogObserver, check marks by
// inTOVAUIVariantCompositeTree, and both write to the same model.
class inTOVAUIVariantSourceTargetDialogController : public CDialogController {
public:
    explicit inTOVAUIVariantSourceTargetDialogController(Boss* boss) : CDialogController(boss) {}

    void UserCancelled() override { dtpVariantHierarchyModel::clear(); }
    void InitializeDialogFields(IActiveContext* context) override
    {
        DialogControllerIPanelControlDataAdaptor adaptor(this);
        inTOVADropDownListWidget sources(wid(kSourceListID));
        sources.activate(adaptor);
        // Emptied first, as the loop below appends and an entry's position counts.
        sources.clear();
        InterfacePtr<IinTOVALogicDocCmd> command(context ? inTOVAUIUtils::queryDocCommand(context)
                                                         : inTOVAUIUtils::queryDocCommand());
        if (!command) {
            logSoftwareAssert(DTP_POS, "logicDocCmd");
            return;
        }
        const dtpObjectDetail plan = dtpUIHooks::current().getSelectedPlannedPage();
        const std::vector<dtpPlanVariant> missing = command->getUnmountedVariants(plan);
        // Has to come before the loop, because findVariant() and fInDocument look at the nodes
        // this call creates.
        dtpVariantHierarchyModel::buildTree(plan.fPagePlan.fPlanVariants, &missing);
        bool first = true;
        // Entries keep the order of the plan. With A, B and C planned and B not in the document,
        // the list reads A at 0 and C at 1. sourceChosen() uses such a position as an index into
        // getMountedVariants(), so both must give the same variants in the same order.
        for (const dtpPlanVariant& variant : plan.fPagePlan.fPlanVariants) {
            const dtpVariantHierarchyModel::Node* node = dtpVariantHierarchyModel::findVariant(variant);
            if (!node || !node->fInDocument)
                continue;
            sources.addString(dtpVariantHierarchyModel::getDisplayName(node->fVariant));
            // Makes the model agree with entry 0, which is selected below, so a source is set even
            // if the user does not touch the list.
            if (first)
                dtpVariantHierarchyModel::setSourceVariant(node->fVariant);
            first = false;
        }
        sources.select(0, false);
        showTreeDisableOK(this);
    }
};

// Follows the source list: a new choice there sets the model's source variant and shows the target
// tree anew. The widgets are members so that the selection can be read in Update() and the
// observer detached from the same list later.
class inTOVAUIVariantSourceTargetDialogObserver : public CDialogObserver {
public:
    explicit inTOVAUIVariantSourceTargetDialogObserver(Boss* boss)
        : CDialogObserver(boss), fSources(wid(kSourceListID)), fTargets(wid(kTargetTreeID))
    {
    }
    void AutoAttach() override
    {
        ObserverIPanelControlDataAdaptor adaptor(this);
        fSources.activate(adaptor);
        // The list reports through the string list protocol, not the tri-state one the check boxes
        // use.
        fSources.attachObserver(adaptor, kStringListControlDataIID);
        CDialogObserver::AutoAttach();
    }
    void AutoDetach() override
    {
        ObserverIPanelControlDataAdaptor adaptor(this);
        fSources.detachObserver(adaptor, kStringListControlDataIID);
        CDialogObserver::AutoDetach();
    }
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override
    {
        InterfacePtr<IControlView> view(subject, kControlViewIID);
        // A negative selection means that no entry is chosen, and the source then stays as it was.
        if (view && view->GetWidgetID() == wid(kSourceListID) && fSources.getSelection() >= 0)
            sourceChosen(fSources.getSelection());
        CDialogObserver::Update(change, subject, protocol, changedBy);
    }

private:
    void sourceChosen(int32_t index)
    {
        InterfacePtr<IinTOVALogicDocCmd> command(inTOVAUIUtils::queryDocCommand());
        if (!command) {
            logSoftwareAssert(DTP_POS, "logicDocCmd");
            return;
        }
        // The plan and the mounted variants are fetched anew for each choice instead of being kept
        // from the opening of the dialog.
        const dtpObjectDetail plan = dtpUIHooks::current().getSelectedPlannedPage();
        const std::vector<dtpPlanVariant> held = command->getMountedVariants(plan);
        // Update() has ruled out negative values; this catches a list entry beyond the variants
        // the document now holds, and leaves the source unchanged.
        if (size_t(index) >= held.size())
            return;
        // Set before the tree is shown again, since its rows take their enabled and checked states
        // from the model.
        dtpVariantHierarchyModel::setSourceVariant(held[size_t(index)]);
        ObserverIPanelControlDataAdaptor adaptor(this);
        if (!adaptor.hasPanelControlData()) {
            logSoftwareAssert(DTP_POS, "pcd");
            return;
        }
        fTargets.activate(adaptor);
        // The tree is emptied for each choice and filled again just for a source that is not the
        // default variant. A default source therefore leaves no targets on show.
        fTargets.emptyTree();
        if (!held[size_t(index)].fIsDefault) {
            fTargets.changeRoot(true);
            fTargets.fullyExpandTree();
        }
    }

    inTOVADropDownListWidget fSources;
    inTOVATreeViewWidget fTargets;
};

// Answers for the variant tree of both dialogs: creating and filling rows, counting children and
// taking clicks on the check boxes. It keeps no state of its own; a node's path is the key under
// which it asks the model for everything a row shows. What differs between the dialogs it tells
// from the title of the front-most one.
class inTOVAUIVariantCompositeTree : public CPMUnknown<IinTOVAUITreeComposite> {
public:
    explicit inTOVAUIVariantCompositeTree(Boss* boss) : CPMUnknown(boss) {}

    IControlView* createWidgetForNode(const NodeID&) override
    {
        // The row is built from the resource registered below under the same plug-in and resource
        // numbers.
        return static_cast<IControlView*>(
            ViewResources::CreateWidget(GetDataBase(fBoss), {kPlugInID, kVariantRowRsrc}));
    }
    WidgetID getWidgetTypeForNode(const NodeID&) override
    {
        IDialog* dialog = frontDialog();
        if (!dialog)
            return kInvalidWidgetID;
        // The sibling dialog's rows get type 0xa7b2d, those of a dialog with another title
        // 0xa7be0. Without an open dialog there is no valid type to give.
        return wid(titleIs(titleOf(dialog), kSiblingTitleKey) ? kSiblingRowType : kRowType);
    }
    bool applyNodeIDToWidget(const NodeID& node, IControlView* row, int32_t) override
    {
        const dtpIntPath* path = nodePath(node, "applyNodeIDToWidget");
        if (!path)
            return false;
        IControlViewIPanelControlDataAdaptor adaptor(row);
        inTOVATextWidget text(wid(kVariantDialogRowTextID));
        inTOVACheckBoxWidget check(wid(kVariantDialogRowCheckID));
        inTOVAWidget expander(kTreeNodeExpanderWidgetID);
        text.activate(adaptor);
        check.activate(adaptor);
        expander.activate(adaptor);
        // Rows are filled from the model each time, so a refresh is enough to bring them in line
        // after setChecked() has changed it.
        check.setEnabled(dtpVariantHierarchyModel::isEnabled(*path));
        check.setChecked(dtpVariantHierarchyModel::isChecked(*path), false);
        // A variant without children keeps its expander widget, but hidden.
        expander.setVisible(dtpVariantHierarchyModel::getNumChildren(*path) > 0);
        text.setText(dtpVariantHierarchyModel::getDisplayName(dtpVariantHierarchyModel::getNode(*path).fVariant), false);
        expander.moveToLeft(getIndentForNode(node));
        text.setLeft(expander.getRight());
        return true;
    }
    PMReal getIndentForNode(const NodeID& node) override
    {
        const dtpIntPath* path = nodePath(node, "getIndentForNode");
        // Each level below the first moves the row by 10: a path of length 1 gives 0, one of
        // length 3 gives 20. An empty path is caught before 1 is taken off its size and gives 0,
        // as does a foreign node.
        return path && !path->empty() ? PMReal((path->size() - 1) * 10) : PMReal(0);
    }
    int32_t getNumChildren(const dtpIntPath& path) override { return dtpVariantHierarchyModel::getNumChildren(path); }
    int32_t getNodeType() override { return kVariantDialogNodeType; }
    void nodeObserverAutoAttach(IObserver* observer) override
    {
        TreeViewNodeObserverIPanelControlDataAdaptor adaptor(observer);
        inTOVACheckBoxWidget check(wid(kVariantDialogRowCheckID));
        // The widget is a local one, found again by its ID on the observer's row;
        // nodeObserverAutoDetach() builds its equal to take the observer off.
        check.activate(adaptor);
        check.attachObserver(adaptor, kTriStateControlDataIID);
    }
    void nodeObserverAutoDetach(IObserver* observer) override
    {
        TreeViewNodeObserverIPanelControlDataAdaptor adaptor(observer);
        inTOVACheckBoxWidget check(wid(kVariantDialogRowCheckID));
        check.activate(adaptor);
        check.detachObserver(adaptor, kTriStateControlDataIID);
    }
    // Carries a click on a row's check box into the model, redraws the tree and then sets the OK
    // button of the dialog. The steps depend on each other in this order, as the rows and the
    // button both show what the model holds after the change.
    void nodeObserverUpdate(IObserver* observer, ClassID, ISubject* subject, PMIID, void*) override
    {
        InterfacePtr<IControlView> view(subject, kControlViewIID);
        if (!view) {
            logSoftwareAssert(DTP_POS, "controlView");
            return;
        }
        // Changes from other widgets of the row are of no interest here.
        if (view->GetWidgetID() != wid(kVariantDialogRowCheckID))
            return;
        // The manager and the path are both found before the model is touched, so a row that lacks
        // either changes nothing.
        InterfacePtr<ITreeViewMgr> manager = queryTreeViewMgr(observer, "nodeObserverUpdate");
        if (!manager)
            return;
        const dtpIntPath* path = rowPath(observer, "nodeObserverUpdate");
        if (!path)
            return;
        InterfacePtr<ITriStateControlData> state(subject, kTriStateControlDataIID);
        // A subject without tri-state data counts as unchecked.
        dtpVariantHierarchyModel::setChecked(*path, state && state->IsSelected());
        InterfacePtr<ITreeViewHierarchyAdapter> adapter(this, kTreeViewHierarchyAdapterIID);
        if (!adapter) {
            logSoftwareAssert(DTP_POS, "tvha");
            return;
        }
        // The refresh starts at the root, not at the clicked row, so that states which
        // setChecked() changes on other variants are shown too.
        manager->RefreshNode(adapter->GetRootNode(), true);
        IDialog* dialog = frontDialog();
        if (!dialog)
            return;
        InterfacePtr<IDialogController> controller(dialog, kDialogControllerIID);
        const PMString title = titleOf(dialog);
        // Two titles belong to the source and target dialog; with another title the plain
        // controller is expected.
        const bool sourceTarget = titleIs(title, kSiblingTitleKey) || titleIs(title, kRemoveCommonTitleKey);
        // The cast checks that the front-most dialog really has the controller its title promises.
        // If another dialog has come to the front, or it has no controller, its OK button is left
        // alone.
        const bool matches = sourceTarget
                                 ? dynamic_cast<inTOVAUIVariantSourceTargetDialogController*>(controller.get()) != nullptr
                                 : dynamic_cast<inTOVAUIVariantDialogController*>(controller.get()) != nullptr;
        if (!matches) {
            logSoftwareAssert(DTP_POS, "dialogController");
            return;
        }
        // Asks the model for the full list instead of looking at this click: unchecking one of two
        // variants keeps OK enabled, unchecking the last one disables it.
        setOKEnabled(dialog, !dtpVariantHierarchyModel::getCheckedVariants().empty());
    }
};

namespace {

CREATE_PMINTERFACE(inTOVAUIVariantDialogController, inTOVAUIImpl::kVariantDialogController);
CREATE_PMINTERFACE(inTOVAUIVariantSourceTargetDialogController, inTOVAUIImpl::kVariantSourceTargetDialogController);
CREATE_PMINTERFACE(inTOVAUIVariantSourceTargetDialogObserver, inTOVAUIImpl::kVariantSourceTargetDialogObserver);
CREATE_PMINTERFACE(inTOVAUIVariantCompositeTree, inTOVAUIImpl::kVariantCompositeTree);

// Each dialog boss pairs its controller with an observer, the plain one with the shared closeable
// dialog observer. The tree boss names bridges for the host's tree interfaces and adds
// inTOVAUIVariantCompositeTree under the composite's own interface; the row boss replaces just the
// observer.
const BossRegistration sVariantDialogClasses[] = {
    {ClassID(inTOVAUIClass::kVariantDialogBoss), "kinTOVAUIVariantDialogBoss", kDialogBoss,
     {use(kDialogControllerIID, inTOVAUIImpl::kVariantDialogController),
      use(IObserver::kDefaultIID, inTOVAUIImpl::kCloseableDialogObserver)}},
    {ClassID(inTOVAUIClass::kVariantSourceTargetDialogBoss), "kinTOVAUIVariantSourceTargetDialogBoss", kDialogBoss,
     {use(kDialogControllerIID, inTOVAUIImpl::kVariantSourceTargetDialogController),
      use(IObserver::kDefaultIID, inTOVAUIImpl::kVariantSourceTargetDialogObserver)}},
    {ClassID(inTOVAUIClass::kVariantTreeBoss), "kinTOVAUIVariantTreeBoss", kTreeViewWidgetBoss,
     {use(kTreeViewHierarchyAdapterIID, inTOVAUIImpl::kTreeViewHierarchyAdapterBridge),
      use(kTreeViewWidgetMgrIID, inTOVAUIImpl::kTreeWidgetMgrBridge),
      use(IinTOVAUITreeComposite::kDefaultIID, inTOVAUIImpl::kVariantCompositeTree)}},
    {ClassID(inTOVAUIClass::kVariantRowBoss), "kinTOVAUIVariantRowBoss", kTreeNodeWidgetBoss,
     {use(IObserver::kDefaultIID, inTOVAUIImpl::kTreeNodeObserverBridge)}},
};

WidgetSpec variantTree(uint32_t id, PMRect frame)
{
    return {ClassID(inTOVAUIClass::kVariantTreeBoss), wid(id), frame};
}
WidgetSpec okCancel(bool ok, PMReal top)
{
    // Both buttons are 80 wide and 25 high with a gap of 10, from 230 to 310 and from 320 to 400.
    // A top of 295 ends at 320, inside the dialog's height of 330.
    return ok ? WidgetSpec{kButtonWidgetBoss, kOKButtonWidgetID, {230, top, 310, top + 25}, "OK"}
              : WidgetSpec{kButtonWidgetBoss, kCancelButtonWidgetID, {320, top, 400, top + 25}, "Cancel"};
}

// The IDs must stay those that applyNodeIDToWidget() and the row observer methods look up.
const ViewResourceRegistration sVariantDialogRow(kPlugInID, kVariantRowRsrc,
    {ClassID(inTOVAUIClass::kVariantRowBoss), wid(0), {0, 0, 380, 20}, "", true, true, 0, {}, {}, {
        {kTreeExpanderWidgetBoss, kTreeNodeExpanderWidgetID, {0, 2, 16, 18}},
        {kCheckBoxWidgetBoss, wid(kVariantDialogRowCheckID), {18, 2, 34, 18}},
        {kStaticTextWidgetBoss, wid(kVariantDialogRowTextID), {36, 0, 380, 20}},
    }});
// This title is neither of the two compared in nodeObserverUpdate(), which is how the dialog is
// matched with inTOVAUIVariantDialogController.
const ViewResourceRegistration sVariantDialog(kPlugInID, kVariantDialogRsrc,
    {ClassID(inTOVAUIClass::kVariantDialogBoss), wid(0), {0, 0, 410, 330}, "0xa7b00kinTOVAUIVariantDialogTitleKey",
     true, true, 0, {}, {}, {
        {kStaticTextWidgetBoss, wid(kHeadingID), {10, 10, 400, 30}},
        variantTree(kTargetTreeID, {10, 35, 400, 280}),
        okCancel(true, 295),
        okCancel(false, 295),
    }});
// The title key must stay equal to kSiblingTitleKey, because the row type and the expected
// controller are both chosen by comparing the window's title with it.
const ViewResourceRegistration sSourceTargetDialog(kPlugInID, kVariantSourceTargetDialogRsrc,
    {ClassID(inTOVAUIClass::kVariantSourceTargetDialogBoss), wid(0), {0, 0, 410, 360},
     "0xa7b00kinTOVAUISiblingVariantDialogTitleKey", true, true, 0, {}, {}, {
        {kDropDownListWidgetBoss, wid(kSourceListID), {10, 10, 400, 30}, "", true, true, -1},
        variantTree(kTargetTreeID, {10, 40, 400, 310}),
        okCancel(true, 325),
        okCancel(false, 325),
    }});

}  // namespace
