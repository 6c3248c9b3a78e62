// The mounted items dialog (4725): the items the logic mounted into the
// document, one row per plan cell. OK unlocks the selected ones and, in
// remount mode, then remounts them from the server.
#include "host/Documents.h"
#include "host/FactoryList.h"
#include "host/LayoutCmds.h"
#include "host/Session.h"
#include "host/ui/Dialogs.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Resources.h"
#include "host/ui/Selection.h"
#include "host/ui/TreeView.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/indesign/dialogs/inTOVAUIListTreeDialogController.h"
#include "ui/indesign/dialogs/inTOVAUIUpdateDialogSupport.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"
#include "ui/indesign/widgets/inTOVAWidget.h"
#include "ui/models/dtpMIDialogModel.h"

using namespace host;
using namespace inTOVAUIUpdateDialogs;

namespace {

// Lists the document's mounted items and acts on the rows the user selects. The dtpMIDialogModel
// singleton links the parts: the controller fills it from the document command, the rows are drawn
// from it, the observer records the list selection in it, and ApplyDialogFields reads that
// selection back on OK. The model must therefore be filled before the list is built, and its
// selected flags must follow the list. Selecting a single row also shows its page items in the
// layout.
enum : uint32_t {
    kMIDialogListID = 0xa7be0,
    kMIDialogRowNameID = 0xa7b2a,
    kRowDescriptionID = 0xa7b2b,
    kMIDialogRowCheckID = 0xa7b2c,
};

dtpMIDialogModel& items() { return dtpMIDialogModel::instance(); }

// The coordinates are stored as left, top, right, bottom, and cellOf reads them back by position.
// A change of order in one has to be made in the other, or a remount would be asked for under a
// different cell.
dtpMIDialogModel::Key keyOf(const dtpCellKey& cell)
{
    dtpMIDialogModel::Key key;
    const double coordinates[4] = {cell.fCell.fLeft, cell.fCell.fTop, cell.fCell.fRight, cell.fCell.fBottom};
    std::copy(std::begin(coordinates), std::end(coordinates), key.fCoordinates);
    key.fText = cell.fCellID;
    return key;
}

// The way back from a row's key to the logic's cell, needed when the remount map is built.
dtpCellKey cellOf(const dtpMIDialogModel::Key& key)
{
    const double* c = key.fCoordinates;
    return dtpCellKey{dtpBounds{c[0], c[1], c[2], c[3]}, key.fText};
}

// The logic's mounted cells as rows: the object, how it was mounted, whether
// it is locked.
dtpMIDialogModel::Items rowsOf(const dtpMountedItemMap& mounted)
{
    dtpMIDialogModel::Items rows;
    // The whole entry is kept in fMount beside the fields that are shown, because remounting hands
    // it back to the command. The check mark comes from the entry's fIL.
    for (const auto& [cell, entry] : mounted) {
        dtpMIDialogModel::Entry& row = rows[keyOf(cell)];
        row.fName = entry.fObjectID;
        row.fDescription = entry.fMountSource;
        row.fChecked = entry.fIL;
        row.fPageItems = entry.fItems;
        row.fMount = entry;
    }
    return rows;
}

ISelectionManager* miDialogActiveSelection()
{
    InterfacePtr<ISelectionUtils> utils(QueryUtils<ISelectionUtils>());
    return utils ? utils->GetActiveSelection() : nullptr;
}

// Selects the entry's page items in the layout, replacing the selection.
void showInLayout(int32_t index)
{
    // The old selection is dropped and the pointer tool activated before the page items are looked
    // at, so a row without any still clears the layout selection.
    ISelectionManager* selection = miDialogActiveSelection();
    if (selection)
        selection->DeselectAll();
    inTOVAUIDBUpdateSelection::activateTool(kPointerToolBoss, "tool");
    const std::set<dtpPageItemIDData>& pageItems = items().getPageItems(index);
    if (pageItems.empty())
        return;
    InterfacePtr<ILayoutSelectionSuite> suite(selection, kLayoutSelectionSuiteIID);
    if (!suite) {
        logSoftwareAssert(DTP_POS, "layoutSelectionSuite");
        return;
    }
    // The list is bound to the database of the first item and the others are added by UID alone,
    // so an entry's page items must all belong to one database. Taking the first is possible
    // because an empty set has returned above.
    UIDList list(toUIDRef(*pageItems.begin()).GetDataBase());
    for (const dtpPageItemIDData& item : pageItems)
        list.Append(toUIDRef(item).GetUID());
    suite->SelectPageItems(list, SelectionAction::kReplace, ScrollChoice::kScrollIntoView);
}

}  // namespace

class inTOVAUIMIDialogController : public inTOVAUIListTreeDialogController {
public:
    explicit inTOVAUIMIDialogController(Boss* boss) : inTOVAUIListTreeDialogController(boss) {}

    // The mode comes from the bool data on the dialog's own boss, so it has to be set before the
    // fields are initialized; without that interface the dialog just unlocks. The model is filled
    // before changeRoot, since the row count and the rows' contents are read from it.
    void InitializeDialogFields(IActiveContext* context) override
    {
        InterfacePtr<IBoolData> flag(this, kDialogBoolDataIID);
        fRemount = flag && flag->Get();
        InterfacePtr<IinTOVALogicDocCmd> command(context ? inTOVAUIUtils::queryDocCommand(context)
                                                         : inTOVAUIUtils::queryDocCommand());
        if (!command) {
            logSoftwareAssert(DTP_POS, "logicDocCmd");
            return;
        }
        items().setItems(rowsOf(command->getMountedItems()));
        DialogControllerIPanelControlDataAdaptor adaptor(this);
        inTOVATreeViewWidget list(wid(kMIDialogListID));
        list.activate(adaptor);
        list.changeRoot(true);
    }
    int32_t getRowWidgetRsrcID() const override { return kMountedItemsRowRsrc; }
    size_t getNumRows() const override { return size_t(items().getCount()); }
    bool applyNodeIDToWidget(const NodeID& node, IControlView* rowView, int32_t) override
    {
        const dtpIntPath* path = nodePath(node, "applyNodeIDToWidget");
        if (!path)
            return false;
        // The root or an index the model doesn't have is no error: the widget is left as it is and
        // true is returned.
        if (path->size() != 1 || !items().isValidIndex((*path)[0]))
            return true;
        const int32_t index = (*path)[0];
        IControlViewIPanelControlDataAdaptor adaptor(rowView);
        inTOVATextWidget name(wid(kMIDialogRowNameID)), description(wid(kRowDescriptionID));
        inTOVACheckBoxWidget check(wid(kMIDialogRowCheckID));
        for (inTOVAWidget* w : std::initializer_list<inTOVAWidget*>{&name, &description, &check})
            w->activate(adaptor);
        name.setText(items().getName(index), false);
        description.setText(items().getDescription(index), false);
        check.setChecked(items().isChecked(index), false);
        // The box just displays the lock state. What OK acts on is the selection in the list, not
        // this mark.
        check.disable();
        return true;
    }
    // Works on the flags the observer left in the model, not on the list widget. The command is
    // queried anew, this time without a context.
    void ApplyDialogFields(IActiveContext*, const WidgetID&) override
    {
        InterfacePtr<IinTOVALogicDocCmd> command(inTOVAUIUtils::queryDocCommand());
        if (!command) {
            logSoftwareAssert(DTP_POS, "logicDocCmd");
            return;
        }
        std::set<dtpPageItemIDData> unlock;
        dtpMountedItemMap remount;
        for (int32_t index = 0; index < items().getCount(); ++index) {
            if (!items().isSelected(index))
                continue;
            const std::set<dtpPageItemIDData>& pageItems = items().getPageItems(index);
            // Page items are gathered in a set, so one that belongs to several rows is unlocked
            // once: rows with {A, B} and {B, C} give {A, B, C}.
            unlock.insert(pageItems.begin(), pageItems.end());
            if (fRemount)
                remount[cellOf(items().getKey(index))] = items().getMountData(index).fMount;
        }
        // This also ends remount mode: if the selected rows have no page items at all, nothing is
        // remounted, even though the remount map has entries.
        if (unlock.empty())
            return;
        command->unlockItems(unlock);
        if (fRemount && !remount.empty())
            command->remountItems(remount);
    }

private:
    // Set when the fields are initialized and read again on OK.
    bool fRemount = false;
};

// Keeps the OK button and the model's selected flags in step with the list.
class inTOVAUIMIDialogObserver : public CDialogObserver {
public:
    explicit inTOVAUIMIDialogObserver(Boss* boss)
        : CDialogObserver(boss), fList(wid(kMIDialogListID)), fOK(kOKButtonWidgetID)
    {
    }
    void AutoAttach() override
    {
        ObserverIPanelControlDataAdaptor adaptor(this);
        fList.activate(adaptor);
        fList.attachObserver(adaptor, kTreeViewControllerIID);
        fOK.activate(adaptor);
        // Nothing has been selected yet, so OK stays disabled until Update sees a selection.
        fOK.disable();
        CDialogObserver::AutoAttach();
    }
    void AutoDetach() override
    {
        ObserverIPanelControlDataAdaptor adaptor(this);
        fList.detachObserver(adaptor, kTreeViewControllerIID);
        CDialogObserver::AutoDetach();
    }
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override
    {
        InterfacePtr<IControlView> view(subject, kControlViewIID);
        // Everything but a selection change of the list is left to the base class, including
        // messages whose subject has no control view.
        if (!view || view->GetWidgetID() != wid(kMIDialogListID) || change != kListSelectionChangedMessage) {
            CDialogObserver::Update(change, subject, protocol, changedBy);
            return;
        }
        std::vector<NodeID> nodes;
        fList.getSelectedNodes(nodes);
        fOK.setEnabled(!nodes.empty());
        // The flags are cleared before the new ones are set. Otherwise going from rows 0 and 2 to
        // row 2 alone would leave row 0 marked, and OK would unlock it too.
        for (int32_t index = 0; index < items().getCount(); ++index)
            items().setSelected(index, false);
        for (const NodeID& node : nodes)
            if (const inTOVAUIIntNodeID* id = inTOVAUIIntNodeID::get(node); id && id->getPath().size() == 1)
                items().setSelected(id->getPath()[0], true);
        // The layout follows a single selected row; with none or several it is left as it is.
        if (nodes.size() != 1)
            return;
        const inTOVAUIIntNodeID* one = inTOVAUIIntNodeID::get(nodes.front());
        if (one && one->getPath().size() == 1)
            showInLayout(one->getPath()[0]);
    }

private:
    inTOVATreeViewWidget fList;
    inTOVAButtonWidget fOK;
};

namespace {

CREATE_PMINTERFACE(inTOVAUIMIDialogController, inTOVAUIImpl::kMIDialogController);
CREATE_PMINTERFACE(inTOVAUIMIDialogObserver, inTOVAUIImpl::kMIDialogObserver);

// The dialog boss gets both the controller and the observer, and fRemount is read from the bool
// data on this same boss.
const BossRegistration sClass(ClassID(inTOVAUIClass::kMIDialogBoss), "kinTOVAUIMIDialogBoss", kDialogBoss,
                              {use(kDialogControllerIID, inTOVAUIImpl::kMIDialogController),
                               use(IObserver::kDefaultIID, inTOVAUIImpl::kMIDialogObserver)});

// Uses the stock tree node boss and adds no row observer, as nothing in a row can be edited.
const ViewResourceRegistration sMIDialogRow(kPlugInID, kMountedItemsRowRsrc,
    {kTreeNodeWidgetBoss, wid(0), {0, 0, 460, 22}, "", true, true, 0, {}, {}, {
        {kStaticTextWidgetBoss, wid(kMIDialogRowNameID), {0, 1, 180, 21}},
        {kStaticTextWidgetBoss, wid(kRowDescriptionID), {185, 1, 430, 21}},
        {kCheckBoxWidgetBoss, wid(kMIDialogRowCheckID), {438, 3, 454, 19}},
    }});
// The OK button has the ID that the observer's fOK looks for. The list's frame from 10 to 470
// matches the row width of 460.
const ViewResourceRegistration sMIDialog(kPlugInID, kMountedItemsDialogRsrc,
    {ClassID(inTOVAUIClass::kMIDialogBoss), wid(0), {0, 0, 480, 360}, "0xa7b00kinTOVAUIMIUnlockItemsDlgTitleKey", true,
     true, 0, {}, {}, {
        {ClassID(inTOVAUIClass::kDialogListTreeBoss), wid(kMIDialogListID), {10, 10, 470, 310}, "", true, true, 1},
        {kButtonWidgetBoss, kOKButtonWidgetID, {300, 325, 380, 350}, "OK"},
        {kButtonWidgetBoss, kCancelButtonWidgetID, {390, 325, 470, 350}, "Cancel"},
    }});

}  // namespace
