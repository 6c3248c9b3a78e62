/*
 * Keeps a list of string pairs with the subset the user has ticked, and shows them as a flat tree
 * of check box rows. One static state serves both the controller's static functions and the tree
 * composite, so no dialog object owns the data. Opening the dialog clears the ticks and rebuilds
 * the tree; a click on a row travels through nodeObserverUpdate into the selection, and OK hands
 * that selection to the document command. Changing the items or the selection does not redraw
 * anything, so a rebuild has to follow while the dialog is open.
 */
#include "ui/indesign/dialogs/inTOVAUIITDialogController.h"

#include "host/FactoryList.h"
#include "host/Subject.h"
#include "host/ui/Resources.h"
#include "host/ui/TreeView.h"
#include "logic/core/dtpLog.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "ui/indesign/trees/IinTOVAUITreeComposite.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/dialogs/inTOVAUIDialogRows.h"
#include "ui/indesign/dialogs/inTOVAUIDialogSupport.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"
#include "ui/indesign/widgets/inTOVAWidget.h"
#include "ui/models/dtpIntPath.h"

#include <vector>

namespace {

using ITItem = inTOVAUIITDialogController::Item;

// The items are a vector because rows address them by index. The selection holds the pairs
// themselves, not indices, so it stays meaningful when setItems renumbers the rows, but it can
// then contain pairs that are no longer listed.
struct ITState {
    std::vector<ITItem> items;
    std::set<ITItem> selection;
};

// Created on the first call, so it can be used whatever order the static objects of the program
// are initialised in.
ITState& state()
{
    static ITState theState;
    return theState;
}

// refreshTree passes null here when the dialog is not open; there is then no manager and nothing
// happens.
void rebuild(host::IControlView* tree)
{
    host::InterfacePtr<host::ITreeViewMgr> manager(tree, host::kTreeViewMgrIID);
    if (manager)
        manager->ChangeRoot(true);
}

// With three items, 0 to 2 pass while -1 and 3 fail; with an empty list every index fails. Each
// function that indexes the items goes through this test first.
bool inRange(int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < state().items.size();
}

constexpr int32_t kITNodeType = 0xa7b9b;
constexpr uint32_t kITRowWidgetType = 0xa7b2a;

// Answers the tree's questions from the shared state and holds nothing itself, so any instance
// shows the same list.
class inTOVAUIITComposite : public host::CPMUnknown<IinTOVAUITreeComposite> {
public:
    using CPMUnknown::CPMUnknown;

    // The row comes without content; applyNodeIDToWidget fills it. The plug-in and resource IDs
    // must be those under which sITRow registers the layout.
    host::IControlView* createWidgetForNode(const host::NodeID&) override
    {
        return static_cast<host::IControlView*>(host::ViewResources::CreateWidget(
            nullptr, {inTOVAUIDialogSupport::kPlugInID, inTOVAUIITDialogController::kRowRsrc}));
    }
    host::WidgetID getWidgetTypeForNode(const host::NodeID&) override { return host::WidgetID(kITRowWidgetType); }

    // Fills one row from the item at the node's index. False is returned only for a node that
    // rowIndex reports as foreign.
    bool applyNodeIDToWidget(const host::NodeID& node, host::IControlView* row, int32_t) override
    {
        const int32_t index = inTOVAUIDialogRows::rowIndex(node, "applyNodeIDToWidget");
        if (index == inTOVAUIDialogRows::kForeignNode)
            return false;
        // A node can carry an index beyond a list that setItems has since shortened. The row is
        // then left as it is, but the node still counts as handled.
        if (!inRange(index))
            return true;
        const ITItem& item = state().items[index];
        IControlViewIPanelControlDataAdaptor adaptor(row);
        inTOVATextWidget attribute{host::WidgetID(inTOVAUIITDialogController::kRowAttributeWidgetID)},
            transformation{host::WidgetID(inTOVAUIITDialogController::kRowTransformationWidgetID)};
        inTOVACheckBoxWidget box{host::WidgetID(inTOVAUIITDialogController::kRowCheckBoxWidgetID)};
        attribute.activate(adaptor);
        transformation.activate(adaptor);
        box.activate(adaptor);
        attribute.setText(item.first, false);
        transformation.setText(item.second, false);
        // The tick is read from the shared selection, not from the box's earlier state, which is
        // why a rebuild is enough to show the effect of selecting or clearing everything.
        box.setChecked(inTOVAUIITDialogController::isItemSelected(index), false);
        return true;
    }

    host::PMReal getIndentForNode(const host::NodeID&) override { return 0; }
    // Only the root, whose path is empty, has children. With five items the empty path gives 5 and
    // the path {2} gives 0, which keeps the list flat.
    int32_t getNumChildren(const dtpIntPath& path) override
    {
        return path.empty() ? inTOVAUIITDialogController::getItemCount() : 0;
    }
    int32_t getNodeType() override { return kITNodeType; }

    // The observer is passed twice: first as the object whose panel is searched for the check box,
    // then as the observer to attach. This works because it sits on the row widget itself.
    void nodeObserverAutoAttach(host::IObserver* observer) override
    {
        inTOVAUIDialogSupport::attachToChild(observer, inTOVAUIITDialogController::kRowCheckBoxWidgetID, observer,
                                             host::kTriStateControlDataIID, true);
    }
    // Mirrors nodeObserverAutoAttach with the same box and protocol; change the two together.
    void nodeObserverAutoDetach(host::IObserver* observer) override
    {
        inTOVAUIDialogSupport::attachToChild(observer, inTOVAUIITDialogController::kRowCheckBoxWidgetID, observer,
                                             host::kTriStateControlDataIID, false);
    }

    // Turns a click on a row's box into a change of the selection. Notifications from other
    // widgets are ignored, and an index that matches no item, negative ones included, is dropped
    // by the range test.
    void nodeObserverUpdate(host::IObserver* observer, host::ClassID theChange, host::ISubject* subject,
                            host::PMIID, void*) override
    {
        host::IControlView* view = inTOVAUIDialogSupport::changedView(subject, DTP_POS);
        if (!view || view->GetWidgetID().value != inTOVAUIITDialogController::kRowCheckBoxWidgetID)
            return;
        const int32_t index = inTOVAUIDialogRows::observedRowIndex(observer, "nodeObserverUpdate");
        if (!inRange(index))
            return;
        // Any message other than the true state counts as unticking.
        if (theChange == host::kTrueStateMessage)
            inTOVAUIITDialogController::selectItem(index);
        else
            inTOVAUIITDialogController::deselectItem(index);
    }
};

CREATE_PMINTERFACE(inTOVAUIITComposite, inTOVAUIImpl::kITComposite);
CREATE_PMINTERFACE(inTOVAUIITDialogController, inTOVAUIImpl::kITDialogController);

const host::BossRegistration sITRowBoss(
    host::ClassID(inTOVAUIClass::kITRowBoss), "kinTOVAUIITRowBoss", host::kTreeNodeWidgetBoss,
    {{host::IObserver::kDefaultIID, host::ImplementationID(inTOVAUIImpl::kTreeNodeObserverBridge)}});

// The widget IDs are those applyNodeIDToWidget looks up, so a change here needs one there. The
// row's width of 380 equals that of the list in the dialog's layout, which runs from 10 to 390.
host::WidgetSpec itRow()
{
    using inTOVAUIDialogSupport::widget;
    return inTOVAUIDialogSupport::panel(
        host::ClassID(inTOVAUIClass::kITRowBoss), 0, {0, 0, 380, 20},
        {widget(host::kCheckBoxWidgetBoss, inTOVAUIITDialogController::kRowCheckBoxWidgetID, {2, 0, 22, 20}),
         widget(host::kStaticTextWidgetBoss, inTOVAUIITDialogController::kRowAttributeWidgetID, {26, 0, 200, 20}),
         widget(host::kStaticTextWidgetBoss, inTOVAUIITDialogController::kRowTransformationWidgetID,
                {205, 0, 378, 20})});
}

const host::ViewResourceRegistration sITRow(inTOVAUIDialogSupport::kPlugInID, inTOVAUIITDialogController::kRowRsrc,
                                            itRow());

}  // namespace

// The selection is emptied before the rebuild because rows read it while they are filled; the
// other way round they could show the ticks of the last opening. The items stay as setItems left
// them.
void inTOVAUIITDialogController::InitializeDialogFields(host::IActiveContext* context)
{
    CDialogController::InitializeDialogFields(context);
    clearSelection();
    rebuild(FindWidget(host::WidgetID(kListTreeWidgetID)));
}

// With nothing ticked, OK ends before a command is even queried, so the document is not touched.
// The selection is not cleared afterwards; the next opening does that.
void inTOVAUIITDialogController::ApplyDialogFields(host::IActiveContext* context, const host::WidgetID&)
{
    if (state().selection.empty())
        return;
    host::InterfacePtr<IinTOVALogicDocCmd> command(
        inTOVAUIUtils::queryDocCommand(inTOVAUIDialogSupport::activeContext(context)));
    if (!command) {
        logSoftwareAssert(DTP_POS, "logicDocCmd");
        return;
    }
    command->removeTransformations(state().selection);
}

// The set's order becomes the row order, by first string and then by second, without duplicates.
// The pairs (b, x), (a, y) and (a, x) give row 0 = (a, x), row 1 = (a, y) and row 2 = (b, x). An
// open dialog needs refreshTree afterwards.
void inTOVAUIITDialogController::setItems(const std::set<ITItem>& items)
{
    state().items.assign(items.begin(), items.end());
}

int32_t inTOVAUIITDialogController::getItemCount()
{
    return static_cast<int32_t>(state().items.size());
}

// Returns a copy, which stays valid when setItems replaces the list.
ITItem inTOVAUIITDialogController::getItem(int32_t index)
{
    return inRange(index) ? state().items[index] : ITItem();
}

// Selecting an item twice has no further effect, as the selection is a set; an index out of range
// is ignored.
void inTOVAUIITDialogController::selectItem(int32_t index)
{
    if (inRange(index))
        state().selection.insert(state().items[index]);
}

void inTOVAUIITDialogController::deselectItem(int32_t index)
{
    if (inRange(index))
        state().selection.erase(state().items[index]);
}

// The range test comes first and guards the indexing after it.
bool inTOVAUIITDialogController::isItemSelected(int32_t index)
{
    return inRange(index) && state().selection.count(state().items[index]) != 0;
}

// Adds the listed items to the selection without emptying it first, so pairs selected from an
// earlier list remain.
void inTOVAUIITDialogController::selectAllItems()
{
    state().selection.insert(state().items.begin(), state().items.end());
}

void inTOVAUIITDialogController::clearSelection()
{
    state().selection.clear();
}

// Refers to the live set: later selecting or clearing shows through it, so copy it to keep a
// snapshot.
const std::set<ITItem>& inTOVAUIITDialogController::getSelection()
{
    return state().selection;
}

void inTOVAUIITDialogController::refreshTree()
{
    rebuild(inTOVAUIDialogSupport::findInOpenDialog(kDialogRsrc, kListTreeWidgetID));
}
