/*
 * Lets the user pick a transformation for a template row from a tree with two groups, specific and
 * generic candidates. The row being edited is shared through currentRow(), which the opener sets
 * and which the controller, the tree's hierarchy adaptor and its widget manager read. Nodes are
 * addressed by integer paths: an empty path is the root, one number is a group, and two numbers
 * are a group and a candidate index. OK turns the selected path back into a candidate and sets it
 * on the row, or clears the row's transformation if no candidate is selected. Cancel leaves the
 * held choice alone.
 */
#include "ui/indesign/dialogs/inTOVAUITransSelectDialogController.h"

#include "host/FactoryList.h"
#include "host/Subject.h"
#include "host/ui/Resources.h"
#include "host/ui/TreeView.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/trees/inTOVAUIIntNodeHierarchyAdaptor.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/indesign/panels/inTOVAUITemplateResources.h"
#include "ui/indesign/panels/inTOVAUITemplateRows.h"
#include "ui/indesign/widgets/inTOVAWidget.h"

using namespace host;
using TOVACTemplate::TransformationRow;

namespace inTOVAUITransSelect {
// Returns a reference to the pointer itself, so the opener can assign the row through it. The
// pointer does not own the row: it starts as null, and the row has to stay alive for as long as
// the dialog and its tree may read it.
TransformationRow*& currentRow()
{
    static TransformationRow* row = nullptr;
    return row;
}
}  // namespace inTOVAUITransSelect

namespace {

using namespace inTOVAUITransSelect;

// Group 0 is the specific list and any other number the generic one. The result is never null and
// points into the row, so it holds only while the row does.
const std::vector<dtpTransformation>* groupList(const TransformationRow& row, int32_t group)
{
    return group == 0 ? &row.specificCandidates() : &row.genericCandidates();
}

// The candidate of a (group, index) path, or null.
const dtpTransformation* candidate(const TransformationRow& row, const dtpIntPath& path)
{
    // The path must have two elements, which the callers check first. The index is tested against
    // the list: with 3 generic candidates, {1, 2} gives the last one and {1, 3} gives null.
    const std::vector<dtpTransformation>* list = groupList(row, path[0]);
    return path[1] >= 0 && static_cast<size_t>(path[1]) < list->size() ? &(*list)[path[1]] : nullptr;
}

}  // namespace

inTOVAUITransSelectDialogController::~inTOVAUITransSelectDialogController() = default;

void inTOVAUITransSelectDialogController::InitializeDialogFields(IActiveContext*)
{
    DialogControllerIPanelControlDataAdaptor adaptor(this);
    inTOVATreeViewWidget tree{WidgetID(kTreeWidgetID)};
    tree.activate(adaptor);
    // Rebuilds the tree at each opening, since currentRow() may by then be another row with other
    // candidates.
    tree.changeRoot(true);
}

// Turns the selection into a choice. Exactly one selected candidate is set on the row; an empty or
// multiple selection, a group line or an index outside the list clears the transformation.
void inTOVAUITransSelectDialogController::ApplyDialogFields(IActiveContext*, const WidgetID&)
{
    DialogControllerIPanelControlDataAdaptor adaptor(this);
    inTOVATreeViewWidget tree{WidgetID(kTreeWidgetID)};
    tree.activate(adaptor);
    std::vector<NodeID> nodes;
    tree.getSelectedNodes(nodes);
    TransformationRow* row = currentRow();
    // With no row there is nothing to write to, so the selection is ignored.
    if (!row)
        return;
    if (nodes.size() != 1) {
        row->clearTransformation();
        return;
    }
    const inTOVAUIIntNodeID* node = inTOVAUIIntNodeID::get(nodes.front());
    // A node of another type is an internal error and not a user's choice, so it is logged and the
    // row keeps what it had.
    if (!node) {
        logSoftwareAssert(DTP_POS, "nodeID");
        return;
    }
    const dtpIntPath& path = node->getPath();
    // Only a path of length 2 can name a candidate. A selected group line has length 1 and falls
    // through to the clearing call at the end.
    if (path.size() == 2) {
        if (const dtpTransformation* chosen = candidate(*row, path)) {
            row->setCurrent(*chosen);
            return;
        }
    }
    row->clearTransformation();
}

// A cancelled choice keeps what the row held: clearing it would let the
// template panel write the tag back without its transformation.
void inTOVAUITransSelectDialogController::UserCancelled()
{
    if (TransformationRow* row = currentRow())
        row->cancelChoice();
}

namespace {

class inTOVAUITransSelectTreeViewHierarchyAdaptor : public inTOVAUIIntNodeHierarchyAdaptor {
public:
    explicit inTOVAUITransSelectTreeViewHierarchyAdaptor(Boss* boss) : inTOVAUIIntNodeHierarchyAdaptor(boss) {}
    int32_t getNodeType() const override { return kTreeType; }
    // Gives the tree its shape: two groups under the root, the group's candidates below, and
    // nothing deeper. With 3 specific and no generic candidates the counts are 2 for the root, 3
    // for {0} and 0 for {1}. Without a current row both groups remain but are empty.
    size_t getNumChildren(const dtpIntPath& path) const override
    {
        if (path.empty())
            return 2;
        if (path.size() == 1)
            return currentRow() ? groupList(*currentRow(), path[0])->size() : 0;
        return 0;
    }
};

class inTOVAUITransSelectTreeViewWidgetMgr : public CTreeViewWidgetMgr {
public:
    explicit inTOVAUITransSelectTreeViewWidgetMgr(Boss* boss) : CTreeViewWidgetMgr(boss) {}
    IControlView* CreateWidgetForNode(const NodeID&) const override
    {
        return static_cast<IControlView*>(ViewResources::CreateWidget(GetDataBase(fBoss), {0xa7b00, kRowRsrc}));
    }
    // Groups and candidates share one widget type and one resource, so the same widget can serve
    // either kind. ApplyNodeIDToWidget therefore has to set whatever differs between them.
    WidgetID GetWidgetTypeForNode(const NodeID&) const override { return WidgetID(kRowRsrc); }
    PMReal GetIndentForNode(const NodeID&) const override { return 0; }
    bool ApplyNodeIDToWidget(const NodeID& nodeID, IControlView* widget, int32_t message) const override
    {
        const inTOVAUIIntNodeID* node = inTOVAUIIntNodeID::get(nodeID);
        if (!node) {
            logSoftwareAssert(DTP_POS, "nodeID");
            return false;
        }
        const dtpIntPath& path = node->getPath();
        const TransformationRow* row = currentRow();
        // The root has an empty path and gets no text. It goes straight to the base class, as does
        // any node while no row is set.
        if (row && (path.size() == 1 || path.size() == 2)) {
            IControlViewIPanelControlDataAdaptor adaptor(widget);
            inTOVAWidget expander{kTreeNodeExpanderWidgetID};
            expander.activate(adaptor);
            // Set in both directions and not just hidden for candidates, because a widget that
            // last showed a candidate may now have to show a group.
            expander.setVisible(path.size() == 1);
            inTOVATextWidget text{WidgetID(kRowTextWidgetID)};
            text.activate(adaptor);
            if (path.size() == 1) {
                // A group line shows a fixed string key, chosen by the same test on 0 as in
                // groupList, so the heading fits the list below it. A candidate line shows the
                // transformation's own name instead.
                text.setPMString(PMString(path[0] == 0 ? "0xa7b00kinTOVATransSelectSpecificKey"
                                                       : "0xa7b00kinTOVATransSelectGenericKey"),
                                 false);
            } else if (const dtpTransformation* shown = candidate(*row, path)) {
                text.setText(shown->fName, false);
            }
        }
        return CTreeViewWidgetMgr::ApplyNodeIDToWidget(nodeID, widget, message);
    }
};

CREATE_PMINTERFACE(inTOVAUITransSelectDialogController, inTOVAUIImpl::kTransSelectDialogController);
CREATE_PMINTERFACE(inTOVAUITransSelectTreeViewHierarchyAdaptor, inTOVAUIImpl::kTransSelectTreeViewHierarchyAdaptor);
CREATE_PMINTERFACE(inTOVAUITransSelectTreeViewWidgetMgr, inTOVAUIImpl::kTransSelectTreeViewWidgetMgr);

// Wraps a plain implementation number in the ID type, which keeps the table below short.
InterfaceEntry transSelectUse(PMIID iid, uint32_t impl)
{
    return {iid, ImplementationID(impl)};
}

// The adaptor and the widget manager belong to the tree's boss and not to the dialog's, so they
// reach the edited row through currentRow() and not through the controller.
const BossRegistration sTransSelectClasses[] = {
    {ClassID(inTOVAUIClass::kTransSelectDialogBoss), "kinTOVAUITransSelectDialogBoss", kDialogBoss,
     // The plug-in's dialog observer runs OK and Cancel.
     {transSelectUse(kDialogControllerIID, inTOVAUIImpl::kTransSelectDialogController),
      transSelectUse(IObserver::kDefaultIID, inTOVAUIImpl::kCloseableDialogObserver)}},
    {ClassID(inTOVAUIClass::kTransSelectTreeBoss), "kinTOVAUITransSelectTreeBoss", kTreeViewWidgetBoss,
     {transSelectUse(kTreeViewHierarchyAdapterIID, inTOVAUIImpl::kTransSelectTreeViewHierarchyAdaptor),
      transSelectUse(kTreeViewWidgetMgrIID, inTOVAUIImpl::kTransSelectTreeViewWidgetMgr)}},
};

using namespace inTOVAUITemplateResources;

// The expander takes the space up to 16 and the text starts at 18, so hiding the expander does not
// shift a candidate's name. Both IDs are the ones ApplyNodeIDToWidget looks up.
const ViewResourceRegistration sTransSelectRow(0xa7b00, kRowRsrc,
                                    {kTreeNodeWidgetBoss, WidgetID(), {0, 0, 260, 20}, "", true, true, 0, {}, {},
                                     {{kTreeExpanderWidgetBoss, kTreeNodeExpanderWidgetID, {0, 2, 16, 18}},
                                      label(kRowTextWidgetID, {18, 0, 260, 20}, "")}});
// The tree is 260 wide (10 to 270), which matches the row resource above, and ends at 250, leaving
// 15 units before the buttons. Its ID must stay kTreeWidgetID, since the controller finds the tree
// by it both on opening and on OK.
const ViewResourceRegistration sTransSelectDialog(
    0xa7b00, kDialogRsrc,
    {ClassID(inTOVAUIClass::kTransSelectDialogBoss), WidgetID(), {100, 100, 380, 400},
     "0xa7b00kinTOVATransSelectTitleKey", true, true, 0, {}, {},
     {{ClassID(inTOVAUIClass::kTransSelectTreeBoss), WidgetID(kTreeWidgetID), {10, 10, 270, 250}, "", true, true, 1},
      okButton({120, 265, 190, 290}), cancelButton({200, 265, 270, 290})}});

}  // namespace
