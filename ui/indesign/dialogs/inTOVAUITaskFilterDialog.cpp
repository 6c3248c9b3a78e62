// The task filter dialog: one check box row per task state of the filter's
// working copy. OK applies the copy, rebuilds the task list and stores the
// hidden states ("TKF"); Cancel drops the copy.
#include "host/FactoryList.h"
#include "host/Subject.h"
#include "host/ui/Dialogs.h"
#include "logic/core/dtpLog.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/dialogs/inTOVAUIDialogRows.h"
#include "ui/indesign/dialogs/inTOVAUIDialogSupport.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/widgets/inTOVAWidget.h"
#include "ui/models/dtpTaskFilterModel.h"
#include "ui/models/dtpTaskTree.h"

namespace {

constexpr int32_t kTaskFilterDialogRsrc = 4710;
constexpr int32_t kFilterRowRsrc = 4711;
constexpr int32_t kFilterTreeType = 0xa7bb6;
constexpr uint32_t kTaskFilterDialogRowWidgetType = 0xa7b2a;
// The controller looks the tree up in the dialog by this ID, so the widget built in filterDialog()
// has to carry the same one.
constexpr uint32_t kFilterTree = 0xa7be0;
// Three places rely on this ID: the row resource creates the check box with it, the widget manager
// finds the box to fill it, and the observer uses it to tell the box's changes from others.
constexpr uint32_t kRowCheckBox = 0xa7b2b;

// Brackets the life of the working copy: opening the dialog begins the edit, and OK or Cancel ends
// it through applyEdit or cancelEdit.
class inTOVAUITaskFilterDialogController : public host::CDialogController {
public:
    explicit inTOVAUITaskFilterDialogController(host::Boss* boss) : CDialogController(boss) {}

    void UserCancelled() override { dtpTaskFilterModel::instance().cancelEdit(); }

    void InitializeDialogFields(host::IActiveContext* context) override
    {
        CDialogController::InitializeDialogFields(context);
        // Has to come before the tree is reloaded, because the row count, names and check marks
        // are read from the model while the rows are rebuilt.
        dtpTaskFilterModel::instance().beginEdit();
        // The rows were made before the working copy existed.
        DialogControllerIPanelControlDataAdaptor adaptor(this);
        inTOVATreeViewWidget tree{host::WidgetID(kFilterTree)};
        // The wrapper is bound to the dialog's real tree here; changeRoot needs that binding to
        // have something to reload.
        tree.activate(adaptor);
        tree.changeRoot(true);
    }

    void ApplyDialogFields(host::IActiveContext*, const host::WidgetID&) override
    {
        dtpTaskFilterModel& filter = dtpTaskFilterModel::instance();
        // The order matters: the copy goes into force first, so that the rebuilt task list and the
        // names read by getHiddenNames come after the user's choice and not before it.
        filter.applyEdit();
        dtpTaskTreeController::instance().buildTaskList();
        // The holder is fetched whole, one field is replaced and the whole is written back.
        // Building a fresh holder instead would reset the other settings kept in it.
        dtpTOVAAppDataHolder data = getTOVAAppDataHolder();
        data.fTaskFilter = filter.getHiddenNames();
        setTOVAAppDataHolder(data);
    }
};

class inTOVAUITaskFilterTreeViewHierarchyAdaptor : public inTOVAUIFlatListAdaptor {
public:
    explicit inTOVAUITaskFilterTreeViewHierarchyAdaptor(host::Boss* boss)
        : inTOVAUIFlatListAdaptor(boss, kFilterTreeType)
    {
    }
    // Asked of the model at each call, so the tree follows the entries without a count of its own.
    // With 5 entries the row indexes run from 0 to 4, and the same index is passed to
    // getEntryName, isEntryShown and setEntryShown.
    size_t getRowCount() const override { return dtpTaskFilterModel::instance().getEntryCount(); }
};

class inTOVAUITaskFilterTreeViewWidgetMgr : public inTOVAUIFlatRowWidgetMgr {
public:
    explicit inTOVAUITaskFilterTreeViewWidgetMgr(host::Boss* boss)
        : inTOVAUIFlatRowWidgetMgr(boss, kFilterRowRsrc, kTaskFilterDialogRowWidgetType)
    {
    }

    // Fills one row from the model. A foreign node is refused with false; any other negative index
    // stands for no entry, so the filling is skipped and the base class still handles the node; an
    // index from 0 up gets its caption and check mark first.
    bool ApplyNodeIDToWidget(const host::NodeID& node, host::IControlView* widget, int32_t message) const override
    {
        const int32_t row = inTOVAUIDialogRows::rowIndex(node, "ApplyNodeIDToWidget");
        if (row == inTOVAUIDialogRows::kForeignNode)
            return false;
        if (row >= 0) {
            IControlViewIPanelControlDataAdaptor adaptor(widget);
            inTOVACheckBoxWidget box{host::WidgetID(kRowCheckBox)};
            box.activate(adaptor);
            // The mark comes from the same model that the row observer writes to, so a row that is
            // filled again shows the latest click and not the state at opening.
            const dtpTaskFilterModel& filter = dtpTaskFilterModel::instance();
            inTOVAUIDialogSupport::setCaptionText(box.getControlView(), filter.getEntryName(row));
            box.setChecked(filter.isEntryShown(row), false);
        }
        return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);
    }
};

// Carries clicks from a row's check box into the model. It belongs to the row's boss, so fBox
// stands for the box of that one row between AutoAttach and AutoDetach.
class inTOVAUITaskFilterTreeViewNodeObserver : public host::CObserver {
public:
    explicit inTOVAUITaskFilterTreeViewNodeObserver(host::Boss* boss) : CObserver(boss) {}

    void AutoAttach() override
    {
        TreeViewNodeObserverIPanelControlDataAdaptor adaptor(this);
        // Binding comes first, since attachObserver needs the real control behind fBox. The
        // interface ID given here must be the one AutoDetach uses, or the observer would stay
        // attached.
        fBox.activate(adaptor);
        fBox.attachObserver(adaptor, host::kTriStateControlDataIID);
    }

    void AutoDetach() override
    {
        TreeViewNodeObserverIPanelControlDataAdaptor adaptor(this);
        // Detach while fBox is still bound; deactivate drops the binding that detaching needs.
        fBox.detachObserver(adaptor, host::kTriStateControlDataIID);
        fBox.deactivate();
    }

    void Update(host::ClassID, host::ISubject* subject, host::PMIID, void*) override
    {
        host::IControlView* view = inTOVAUIDialogSupport::changedView(subject, DTP_POS);
        // Lets through only changes of a visible row check box. The null test stands first because
        // the other two conditions use the view.
        if (!view || view->GetWidgetID().value != kRowCheckBox || !view->IsVisible())
            return;
        // The index is looked up at the time of the change and not stored at attach time, because
        // a tree may give the same row widget to another node. Clearing the box of row 2 thus ends
        // in setEntryShown(2, false); a negative index changes nothing.
        const int32_t row = inTOVAUIDialogRows::observedRowIndex(this, "Update");
        if (row >= 0)
            dtpTaskFilterModel::instance().setEntryShown(row, fBox.isChecked());
    }

private:
    inTOVACheckBoxWidget fBox{host::WidgetID(kRowCheckBox)};
};

// These four lines tie the classes to the implementation IDs that the boss registrations below
// refer to. A new class needs both entries before the host can create it.
CREATE_PMINTERFACE(inTOVAUITaskFilterDialogController, inTOVAUIImpl::kTaskFilterDialogController);
CREATE_PMINTERFACE(inTOVAUITaskFilterTreeViewHierarchyAdaptor, inTOVAUIImpl::kTaskFilterTreeViewHierarchyAdaptor);
CREATE_PMINTERFACE(inTOVAUITaskFilterTreeViewWidgetMgr, inTOVAUIImpl::kTaskFilterTreeViewWidgetMgr);
CREATE_PMINTERFACE(inTOVAUITaskFilterTreeViewNodeObserver, inTOVAUIImpl::kTaskFilterTreeViewNodeObserver);

using inTOVAUIDialogSupport::use;

const inTOVAUIDialogSupport::DialogClassRegistration sFilterDialogBoss(inTOVAUIClass::kTaskFilterDialogBoss,
                                                                      "kinTOVAUITaskFilterDialogBoss",
                                                                      inTOVAUIImpl::kTaskFilterDialogController, 0);
// The tree boss gets the adaptor that counts rows and the manager that fills them, while the
// observer goes on the row boss. That placement lets the observer work out its own row in Update.
const host::BossRegistration sFilterBosses[] = {
    {host::ClassID(inTOVAUIClass::kTaskFilterTreeBoss), "kinTOVAUITaskFilterTreeBoss", host::kTreeViewWidgetBoss,
     {use(host::kTreeViewHierarchyAdapterIID, inTOVAUIImpl::kTaskFilterTreeViewHierarchyAdaptor),
      use(host::kTreeViewWidgetMgrIID, inTOVAUIImpl::kTaskFilterTreeViewWidgetMgr)}},
    {host::ClassID(inTOVAUIClass::kTaskFilterRowBoss), "kinTOVAUITaskFilterRowBoss", host::kTreeNodeWidgetBoss,
     {use(host::IObserver::kDefaultIID, inTOVAUIImpl::kTaskFilterTreeViewNodeObserver)}},
};

host::WidgetSpec filterDialog()
{
    using inTOVAUIDialogSupport::widget;
    // The tree is 280 wide (10 to 290), the same width as the row panel registered below, so a
    // change to one calls for a change to the other.
    std::vector<host::WidgetSpec> children = {
        widget(host::ClassID(inTOVAUIClass::kTaskFilterTreeBoss), kFilterTree, {10, 10, 290, 250})};
    // The buttons are laid out for a 300 by 300 area, which matches the frame below: 400 - 100 in
    // both directions. Resizing the frame means changing these two numbers too.
    inTOVAUIDialogSupport::addOKCancel(children, 300, 300);
    return inTOVAUIDialogSupport::dialog(host::ClassID(inTOVAUIClass::kTaskFilterDialogBoss), 0xa7bb5,
                                         {100, 100, 400, 400}, "0xa7b00kinTOVAUITaskFilterDialogTitleKey",
                                         std::move(children));
}

const host::ViewResourceRegistration sFilterDialog(inTOVAUIDialogSupport::kPlugInID, kTaskFilterDialogRsrc,
                                                   filterDialog());
// Registered under the resource ID that the widget manager hands to its base class for making
// rows. The panel names the row boss, and this is how a row comes to have the check box observer.
const host::ViewResourceRegistration sFilterRow(
    inTOVAUIDialogSupport::kPlugInID, kFilterRowRsrc,
    inTOVAUIDialogSupport::panel(host::ClassID(inTOVAUIClass::kTaskFilterRowBoss), 0,
                                 {0, 0, 280, 20},
                                 {inTOVAUIDialogSupport::widget(host::kCheckBoxWidgetBoss, kRowCheckBox,
                                                                {2, 0, 278, 20})}));

}  // namespace
