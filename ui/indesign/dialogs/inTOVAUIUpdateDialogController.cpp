// The update dialog (2140): the attribute tree with check boxes, five update
// options, a select-all box and the count of checked leaves. The choices live
// in the attribute tree controller and survive the dialog; OK rebuilds its
// update options and says whether an update is wanted, Cancel leaves none
// wanted.
#include "ui/indesign/dialogs/inTOVAUIUpdateDialogController.h"

#include "host/FactoryList.h"
#include "host/Documents.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/Stream.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Resources.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "logic/data/dtpUpdateOptions.h"
#include "ui/indesign/trees/inTOVAAttribTreeWidget.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/dialogs/inTOVAUIUpdateDialogSupport.h"
#include "ui/indesign/widgets/inTOVAWidget.h"
#include "ui/models/dtpAttrTreeController.h"

#include <string>

using namespace host;
using namespace inTOVAUIUpdateDialogs;
using namespace inTOVAUIUpdateDialogWidgets;

namespace {

// Not an owning pointer. InitializeDialogFields() sets it and ClosingDialog() clears it, so it is
// null outside that span.
inTOVAUIUpdateDialogController* gOpenController = nullptr;

dtpAttrTreeController& attributes() { return dtpAttrTreeController::instance(); }

// The path of child 5 below the root, the branch that the table content box switches on and off.
dtpIntPath tableBranch() { return dtpIntPath::child(attributes().getRootPath(), kTableBranch); }

// Answers false, after its assertion, when the front document's layer list
// or one of its layers is missing; alerts once for a locked content layer.
bool checkLayers()
{
    // Without a layout or a front document there is no layer to look at, which counts as passed,
    // and the dialog still fills.
    InterfacePtr<ILayoutUIUtils> layout(QueryUtils<ILayoutUIUtils>());
    IDocument* document = layout ? layout->GetFrontDocument() : nullptr;
    if (!document)
        return true;
    InterfacePtr<ILayerList> layers(document, kLayerListIID);
    if (!layers) {
        logSoftwareAssert(DTP_POS, "layerList");
        return false;
    }
    IDataBase* db = GetDataBase(document);
    for (UID uid : layers->GetUIDs()) {
        InterfacePtr<IDocumentLayer> layer(db, uid);
        if (!layer) {
            logSoftwareAssert(DTP_POS, "docLayer");
            return false;
        }
        // A locked content layer is a warning, not a failure: the loop stops at the first one, so
        // several locked layers raise one alert, and the answer is still true.
        if (layer->IsLocked() && layer->IsContentLayer()) {
            alertErrorTranslated(DTP_POS, "0xa7a00kTOVALayerIsLocked", false);
            break;
        }
    }
    return true;
}

}  // namespace

// The tree widget is created here and the destructor is defined in this file because the header
// declares inTOVAAttribTreeWidget without its definition, which a unique_ptr needs to delete it.
inTOVAUIUpdateDialogController::inTOVAUIUpdateDialogController(Boss* boss)
    : CDialogController(boss), fTree(std::make_unique<inTOVAAttribTreeWidget>(wid(kAttribTreeID)))
{
}

inTOVAUIUpdateDialogController::~inTOVAUIUpdateDialogController()
{
    // Covers a controller that goes away without the observer's AutoDetach() having closed it.
    // After an earlier close the adaptor is already null, and deleting null does nothing.
    ClosingDialog();
}

inTOVAUIUpdateDialogController* inTOVAUIUpdateDialogController::openController()
{
    return gOpenController;
}

void inTOVAUIUpdateDialogController::InitializeDialogFields(IActiveContext*)
{
    // A failed layer check ends the filling here, before this controller becomes the open one and
    // before the tree gets its root.
    if (!checkLayers())
        return;
    // Set before the tree is filled, since the attribute tree reaches updateSelectedCount()
    // through openController().
    gOpenController = this;
    DialogControllerIPanelControlDataAdaptor adaptor(this);
    fTree->activate(adaptor);
    fTree->changeRoot(true);
    fTree->ensureViewAdaptor();
    inTOVACheckBoxWidget table(wid(kTryTableContentID));
    for (uint32_t id : {kForcedID, kTemplateSectionID, kRepeatAreaID, kAttrGroupID, kSelectAllID, kCountID}) {
        inTOVAWidget widget(wid(id));
        widget.activate(adaptor);
    }
    table.activate(adaptor);
    updateSelectedCount();
    // The table branch starts out matching its box; later clicks on the box are followed by the
    // observer's Update().
    attributes().setEnabled(tableBranch(), table.isChecked());
    attributes().getUpdateOptions();
    // Reset on opening because Cancel does not run ApplyDialogFields(): whatever the last dialog
    // left here, a cancelled one ends with no update wanted.
    attributes().fUpdateWanted = false;
}

void inTOVAUIUpdateDialogController::ApplyDialogFields(IActiveContext*, const WidgetID&)
{
    DialogControllerIPanelControlDataAdaptor adaptor(this);
    // Each read activates a short-lived widget on this dialog's panel, so the controller keeps no
    // box members that could outlive the view.
    const auto checked = [&adaptor](uint32_t id) {
        inTOVACheckBoxWidget box(wid(id));
        box.activate(adaptor);
        return box.isChecked();
    };
    // A reference into the attribute tree controller: the five assignments below change the
    // options the opener will read, with no copy to hand back.
    dtpUpdateOptions& options = attributes().getUpdateOptions();
    // With just this box ticked and nothing chosen in the tree, fForced becomes true but the test
    // below fails, and fUpdateWanted keeps the false set on opening.
    options.fForced = checked(kForcedID);
    options.fTemplateSection = checked(kTemplateSectionID);
    options.fRepeatArea = checked(kRepeatAreaID);
    options.fTryTableContent = checked(kTryTableContentID);
    options.fAttrGroup = checked(kAttrGroupID);
    // Forcing and trying table content only say how to update, not what.
    if (options.fAllAttr || options.fAllTable || options.fAllAsset || !options.fAttrList.empty() ||
        !options.fTableList.empty() || !options.fAssetList.empty() || options.fRepeatArea ||
        options.fTemplateSection || options.fAttrGroup)
        attributes().fUpdateWanted = true;
}

// Reached from the observer's AutoDetach() and again from the destructor, so it has to bear being
// run twice.
void inTOVAUIUpdateDialogController::ClosingDialog()
{
    // Compared first so that a controller destroyed late does not wipe out the entry of another
    // dialog opened since.
    if (gOpenController == this)
        gOpenController = nullptr;
    // The tree is deactivated before its view adaptor is deleted, and the pointer is set to null
    // last so that the next call does not delete the same adaptor again.
    fTree->deactivate();
    delete fTree->getViewAdaptor();
    fTree->setViewAdaptor(nullptr);
}

// Works from the model's counts and freshly activated widgets, so it can be called at opening,
// after select-all and from the attribute tree alike.
void inTOVAUIUpdateDialogController::updateSelectedCount()
{
    DialogControllerIPanelControlDataAdaptor adaptor(this);
    inTOVACheckBoxWidget selectAll(wid(kSelectAllID));
    inTOVATextWidget count(wid(kCountID));
    selectAll.activate(adaptor);
    count.activate(adaptor);
    const dtpIntPath& root = attributes().getRootPath();
    const int32_t leaves = attributes().countLeaves(root);
    const int32_t checked = attributes().countChecked(root);
    // State 2 is all, 1 is some, 0 is none. Of 12 leaves, 12 checked give 2, 5 give 1 and 0 give
    // 0. Equality is tested first, so a tree without leaves also gives 2.
    selectAll.setState(checked == leaves ? 2 : checked > 0 ? 1 : 0, false);
    // For 5 checked leaves of 12 the text begins "5 / 12 ", followed by the translated words.
    count.setText(std::to_wstring(checked) + L" / " + std::to_wstring(leaves) + L" " +
                      translated("0xa7b00kinTOVAUIDBUNumSelectedTextKey"),
                  false);
}

// Reacts to the select-all and table content boxes.
class inTOVAUIUpdateDialogObserver : public CDialogObserver {
public:
    explicit inTOVAUIUpdateDialogObserver(Boss* boss)
        : CDialogObserver(boss), fSelectAll(wid(kSelectAllID)), fTable(wid(kTryTableContentID)),
          fTree(wid(kAttribTreeID))
    {
    }
    void AutoAttach() override
    {
        ObserverIPanelControlDataAdaptor adaptor(this);
        // Both boxes report their changes through the tri-state protocol; AutoDetach() must name
        // the same one to undo this.
        for (inTOVAWidget* widget : std::initializer_list<inTOVAWidget*>{&fSelectAll, &fTable}) {
            widget->activate(adaptor);
            widget->attachObserver(adaptor, kTriStateControlDataIID);
        }
        fTree.activate(adaptor);
        fTree.attach(adaptor);
        CDialogObserver::AutoAttach();
    }
    void AutoDetach() override
    {
        // The observers come off while the tree is still active. ClosingDialog() runs last, as it
        // deletes the view adaptor of the controller's tree.
        ObserverIPanelControlDataAdaptor adaptor(this);
        fSelectAll.detachObserver(adaptor, kTriStateControlDataIID);
        fTable.detachObserver(adaptor, kTriStateControlDataIID);
        fTree.detach(adaptor);
        fTree.deactivate();
        CDialogObserver::AutoDetach();
        // The dialog is closing, whichever way.
        if (auto* controller = ownController(false))
            controller->ClosingDialog();
    }
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override
    {
        InterfacePtr<IControlView> view(subject, kControlViewIID);
        // A subject that is no control view gets 0, which matches neither box, and the change goes
        // straight to the base class.
        const uint32_t id = view ? view->GetWidgetID().value : 0;
        dtpAttrTreeController& controller = attributes();
        if (id == kTryTableContentID) {
            // The branch is enabled in the model first; the tree is then reset so that its rows
            // show the new state.
            controller.setEnabled(tableBranch(), fTable.isChecked());
            fTree.changeRoot(false);
        } else if (id == kSelectAllID) {
            // The whole tree is checked or unchecked in the model before the count is taken and
            // the rows are redrawn, as both read the model.
            const dtpIntPath& root = controller.getRootPath();
            if (fSelectAll.isChecked())
                controller.checkDescendants(root);
            else
                controller.uncheckDescendants(root);
            if (auto* dialog = ownController(true))
                dialog->updateSelectedCount();
            fTree.changeRoot(false);
        }
        // The base class gets every change, including those handled above.
        CDialogObserver::Update(change, subject, protocol, changedBy);
    }

private:
    inTOVAUIUpdateDialogController* ownController(bool report)
    {
        // Observer and controller sit on the same dialog boss, so the controller is a query away.
        // The cast gives null for a controller of another class, logged just when the caller asks
        // for it; AutoDetach() stays silent.
        InterfacePtr<IDialogController> controller(this, kDialogControllerIID);
        auto* ours = dynamic_cast<inTOVAUIUpdateDialogController*>(controller.get());
        if (!ours && report)
            logSoftwareAssert(DTP_POS, "dialogController");
        return ours;  // the dialog keeps it
    }

    inTOVACheckBoxWidget fSelectAll, fTable;
    inTOVATreeViewWidget fTree;
};

namespace {

CREATE_PMINTERFACE(inTOVAUIUpdateDialogController, inTOVAUIImpl::kUpdateDialogController);
CREATE_PMINTERFACE(inTOVAUIUpdateDialogObserver, inTOVAUIImpl::kUpdateDialogObserver);

// Derives from the host's dialog boss and replaces two of its interfaces, the controller and the
// observer above.
const BossRegistration sUpdateDialogClass(ClassID(inTOVAUIClass::kUpdateDialogBoss), "kinTOVAUIUpdateDialogBoss", kDialogBoss,
                              {use(kDialogControllerIID, inTOVAUIImpl::kUpdateDialogController),
                               use(IObserver::kDefaultIID, inTOVAUIImpl::kUpdateDialogObserver)});

// The tree shows check boxes and the table attribute groups and does not drag.
std::vector<uint8_t> treeOptions()
{
    MemoryStream out;
    // Nothing in the stream names the three values, so their order carries their meaning.
    for (int16_t option : {int16_t(0), int16_t(1), int16_t(1)})
        out.XferInt16(option);
    return out.TakeBytes();
}

WidgetSpec updateDialogBox(uint32_t id, PMReal top, const char* key)
{
    // Each box is 20 high; the callers step the top by 25, from 365 to 465, which leaves gaps of
    // 5.
    return {kCheckBoxWidgetBoss, wid(id), {10, top, 300, top + 20}, key};
}

// The controller and the observer find these widgets by ID alone, so an ID changed here must
// change in the header's enum too.
const ViewResourceRegistration sUpdateDialog(kPlugInID, kUpdateDialogRsrc,
    {ClassID(inTOVAUIClass::kUpdateDialogBoss), wid(0), {0, 0, 420, 560}, "0xa7b00kinTOVAUIUpdateDialogTitleKey", true,
     true, 0, {}, {}, {
        {ClassID(inTOVAUIClass::kAttribTreeBoss), wid(kAttribTreeID), {10, 10, 410, 330}, "", true, true, 1, {},
         {{ImplementationID(inTOVAUIImpl::kAttribTreeDataPersist), treeOptions()}}},
        {kCheckBoxWidgetBoss, wid(kSelectAllID), {10, 335, 200, 355}, "0xa7b00kinTOVAUIUpdateSelectAllKey"},
        {kStaticTextWidgetBoss, wid(kCountID), {210, 335, 410, 355}},
        updateDialogBox(kForcedID, 365, "0xa7b00kinTOVAUIUpdateForcedKey"),
        updateDialogBox(kTemplateSectionID, 390, "0xa7b00kinTOVAUIUpdateTemplateSectionKey"),
        updateDialogBox(kRepeatAreaID, 415, "0xa7b00kinTOVAUIUpdateRepeatAreaKey"),
        updateDialogBox(kTryTableContentID, 440, "0xa7b00kinTOVAUIUpdateTryTableContentKey"),
        updateDialogBox(kAttrGroupID, 465, "0xa7b00kinTOVAUIUpdateAttrGroupKey"),
        {kButtonWidgetBoss, kOKButtonWidgetID, {240, 525, 320, 550}, "OK"},
        {kButtonWidgetBoss, kCancelButtonWidgetID, {330, 525, 410, 550}, "Cancel"},
    }});

}  // namespace
