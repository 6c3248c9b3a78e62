// The task panel: its actions and their enabling, its view's least size,
// the task tree's shape and rows, and the resources of the panel, its rows,
// actions and menu.
#include "host/FactoryList.h"
#include "host/LayoutCmds.h"
#include "host/ui/Actions.h"
#include "host/ui/Drawing.h"
#include "host/ui/Panels.h"
#include "host/ui/Resources.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIImpl.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpPlatformServices.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/panels/inTOVATaskPanelUtils.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/trees/inTOVAUIRowWidgetMgr.h"
#include "ui/indesign/trees/inTOVAUIIntNodeHierarchyAdaptor.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/indesign/trees/inTOVAUIRowIcons.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"
#include "ui/indesign/widgets/inTOVAWidget.h"
#include "ui/models/dtpObjectLink.h"
#include "ui/models/dtpTOVATaskPanelUtils.h"
#include "ui/models/dtpTaskTree.h"

#include <ctime>

using namespace host;
using namespace inTOVATaskPanel;

namespace {

// One number here ties together the case in enabling, the case in DoAction, the registered action
// and the menu entry. Some values also occur as widget numbers, for example 0xa7b2f, which the
// publication view uses for its message widget. They stay apart because these are wrapped as
// ActionID and those as WidgetID.
enum : uint32_t {
    kAcceptAction = 0xa7b2d,
    kReturnAction = 0xa7b2e,
    kCompleteAction = 0xa7b2f,
    kLockAction = 0xa7b30,
    kRefreshAction = 0xa7b31,
    kShowInStructureAction = 0xa7b32,
    kShowInPublicationAction = 0xa7b33,
    kOpenDocumentAction = 0xa7b37,
    kFilterAction = 0xa7b5a,
    kExpandAllAction = 0xa7b6c,
};

// What the enabling of the actions depends on.
struct TaskState {
    bool selected = false;
    int ownership = 0;  // 1 nobody holds it, 2 the user, 3 someone else
    bool flowSpecifics = false;
    bool canRelease = false;
    bool holderEmpty = false;
    bool hasObjects = false;
    bool hasLink = false;
    bool canOpen = false;
};

// With an empty task ID the defaults stand: ownership 0 equals none of the three lock values and
// every flag is false. In enabling, each action that depends on a task then comes out as 0, while
// refresh, filter and expand all keep working without a selection.
TaskState stateOf(const dtpTaskInfo& task)
{
    TaskState state;
    if (task.fTaskID.isEmpty())
        return state;
    state.selected = true;
    // Despite its name this yields one of the three ownership values, not a yes or no, so it must
    // be compared with the lock constants.
    state.ownership = dtpTOVATaskPanelUtils::isOwnTask(task);
    state.flowSpecifics = task.fFlowSpecifics;
    state.canRelease = task.fCanRelease;
    state.holderEmpty = task.fLockedBy.empty();
    state.hasObjects = dtpTOVATaskPanelUtils::hasTaskAttributes(task);
    state.hasLink = dtpTOVATaskPanelUtils::hasObjectLink(task);
    state.canOpen = dtpTOVATaskPanelUtils::canGotoInPublicationView(task);
    return state;
}

// The action's state: 0 disabled, 1 enabled, 3 enabled with its tick; -1
// for an action this panel leaves alone.
int16_t enabling(uint32_t action, const TaskState& s)
{
    // The bool results below convert to 0 or 1, which are the disabled and enabled states.
    // Returning a plain condition is therefore enough wherever no tick is involved.
    const bool own = s.ownership == dtpTOVATaskPanelUtils::kOwnLock;
    switch (action) {
    case kAcceptAction:
        // Tasks with flow specifics go by the holder's name being empty, others by the ownership
        // value. A selected flow task with an empty fLockedBy gives 1 here even if its ownership
        // is not kUnlocked.
        return s.selected && (s.flowSpecifics ? s.holderEmpty : s.ownership == dtpTOVATaskPanelUtils::kUnlocked);
    case kReturnAction:
        // A flow task can be returned when its own release flag says so, whoever holds it. Any
        // other task must be held by the user.
        return s.selected && (s.flowSpecifics ? s.canRelease : own);
    case kCompleteAction:
        return s.selected && own;
    case kLockAction:
        return s.hasObjects;
    case kRefreshAction:
    case kFilterAction:
        return kEnabledAction;
    case kShowInStructureAction:
    case kShowInPublicationAction:
        return s.hasLink;
    case kOpenDocumentAction:
        return s.canOpen;
    case kExpandAllAction:
        // The tick shows the stored setting, so it follows DoAction's toggle the next time the
        // states are updated. Enabled is 1 and the tick adds 2, which makes 3.
        return getTOVAAppDataHolder().fTasksOfCurrentVersion ? kEnabledAction | kSelectedAction : kEnabledAction;
    default:
        return -1;
    }
}

// UpdateActionStates and DoAction each look the selection up again, so no task is remembered
// between the menu being shown and an item being chosen.
class inTOVATaskPanelActionComponent : public CActionComponent {
public:
    explicit inTOVATaskPanelActionComponent(Boss* boss) : CActionComponent(boss) {}

    void UpdateActionStates(IActiveContext*, IActionStateList* list, PMPoint, IPMUnknown*) override
    {
        // The selection is read once for the whole list, so the actions in one update are all
        // judged against the same task.
        const TaskState state = stateOf(dtpTOVATaskPanelUtils::getSelectedTask());
        for (int i = 0; i < list->Length(); ++i) {
            const int16_t value = enabling(list->GetNthAction(i).value, state);
            // A negative value means the action is not one of this panel's. Writing it would
            // overwrite a state that belongs to someone else.
            if (value >= 0)
                list->SetNthActionState(i, value);
        }
    }

    void DoAction(IActiveContext*, ActionID action, PMPoint, IPMUnknown*) override
    {
        // Path and task are both taken before anything runs, because the controller's calls may
        // rebuild the model. The controller works by path, while the calls that go to other views
        // or open a document take the task itself. With nothing selected the path is empty.
        const dtpIntPath path = inTOVATaskPanelUtils::selectedTaskPath();
        const dtpTaskInfo task = dtpTOVATaskPanelUtils::getSelectedTask();
        dtpTaskTreeController& controller = dtpTaskTreeController::instance();
        switch (action.value) {
        case kAcceptAction:
            controller.acceptTask(path);
            break;
        case kReturnAction:
            controller.returnTask(path);
            break;
        case kCompleteAction:
            controller.completeTask(path);
            break;
        case kLockAction:
            controller.lockTask(path);
            break;
        case kRefreshAction:
            controller.rebuild();
            break;
        // The braces limit the wait cursor to this case, so it ends with the break. Without them
        // the later case labels would jump past its initialisation, which C++ does not allow.
        case kShowInStructureAction: {
            AcquireWaitCursor wait;
            dtpTOVATaskPanelUtils::gotoInStructureView(task);
            break;
        }
        case kShowInPublicationAction: {
            AcquireWaitCursor wait;
            dtpTOVATaskPanelUtils::gotoInPublicationView(task);
            break;
        }
        case kOpenDocumentAction: {
            AcquireWaitCursor wait;
            dtpTOVATaskPanelUtils::openTaskDocument(task);
            break;
        }
        case kFilterAction:
            inTOVAUIUtils::showDialog(kFilterDialogRsrc, true);
            break;
        case kExpandAllAction: {
            // One stored setting for both: "expand all" also lists only the
            // current version's tasks.
            dtpTOVAAppDataHolder data = getTOVAAppDataHolder();
            // The holder is a copy, so the change counts only once it is stored. It has to be
            // stored before the rebuild, since setPanelTitle reads the stored setting to decide
            // whether the tree is fully expanded.
            data.fTasksOfCurrentVersion = !data.fTasksOfCurrentVersion;
            setTOVAAppDataHolder(data);
            controller.rebuild();
            break;
        }
        default:
            break;
        }
    }
};

class inTOVATaskPanelControlView : public CControlView {
public:
    using CControlView::CControlView;
    // Each axis is raised to its minimum on its own, so a wanted size of 150 by 300 becomes 207 by
    // 300. The limits sit a hair below 207 and 200, so that a size short of them by mere
    // floating-point error is left as it is.
    PMPoint ConstrainDimensions(PMPoint wanted) const override
    {
        if (wanted.x < 206.99999999)
            wanted.x = 207.0;
        if (wanted.y < 199.99999999)
            wanted.y = 200.0;
        return wanted;
    }
};

// The tree's shape comes straight from the task model, so the host's questions can themselves
// cause a rebuild of the list. Both overrides therefore open a TreeWalkScope before they touch the
// controller.
class inTOVATaskTreeHierarchyAdaptor : public inTOVAUIIntNodeHierarchyAdaptor {
public:
    using inTOVAUIIntNodeHierarchyAdaptor::inTOVAUIIntNodeHierarchyAdaptor;
    NodeID_rv GetRootNode() const override
    {
        // The scope must exist before ensureRoot runs. If that rebuilds the list, setPanelTitle
        // then sets the title but does not change the tree's root in the middle of the host's own
        // walk.
        inTOVATaskPanelUtils::TreeWalkScope walk;
        dtpTaskTreeController::instance().ensureRoot();
        return inTOVAUIIntNodeHierarchyAdaptor::GetRootNode();
    }
    int32_t getNodeType() const override { return kTreeType; }
    size_t getNumChildren(const dtpIntPath& path) const override
    {
        inTOVATaskPanelUtils::TreeWalkScope walk;
        const dtpTaskNodeData value = dtpTaskTreeController::instance().getModel().getNodeValue(path);
        // A count below zero is answered as no children. Cast directly, -1 would become the
        // largest size_t and the host would ask for that many rows.
        return value.fChildCount > 0 ? static_cast<size_t>(value.fChildCount) : 0;
    }
};

std::wstring translated(const char* key)
{
    return PMStringToWString(PMString(key), true);
}

// A plan task: its page number and node name, as "12 (Name)".
std::wstring flowSpecificsLead(const dtpTaskInfo& task)
{
    std::wstring lead;
    // Page numbers start at 1. Anything lower means there is no page to show, and the node name
    // stands alone without added brackets.
    if (task.fPlannedPageNumber < 1) {
        lead = task.fNodeName;
    } else {
        lead = std::to_wstring(task.fPlannedPageNumber);
        const std::wstring& name = task.fNodeName;
        if (!name.empty()) {
            // A name that already has its brackets is not given a second pair: page 12 with
            // "Cover" or with "(Cover)" both give "12 (Cover)". An empty name gives just "12", and
            // the check above also keeps front and back from being called on an empty string.
            const bool bracketed = name.front() == L'(' && name.back() == L')';
            lead += bracketed ? L" " + name : L" (" + name + L")";
        }
    }
    // The ID comes from the node's URL after its object kind is normalised, and it follows the
    // name in square brackets, as in "12 (Cover) [ID]".
    if (getTOVAAppDataHolder().fShowIDsAfterNames)
        lead += L" [" + dtpObjectLink(task.fNodeURL).normaliseObjectKind().fObjectID + L"]";
    return lead;
}

// The deadline is read as local time, as mktime does, and compared strictly, so a task due at this
// very second is not yet overdue.
bool isOverdue(const dtpTaskInfo& task)
{
    // mktime rewrites the fields of the tm it is given, so it works on a copy and the task's
    // deadline stays as it was.
    std::tm deadline = task.fDeadline;
    // Day 0 marks a task without a deadline. It has to be caught here, because mktime accepts day
    // 0 and turns it into the last day of the month before.
    if (deadline.tm_mday == 0)
        return false;
    const std::time_t when = std::mktime(&deadline);
    // mktime answers -1 for a time it cannot represent. Without this check such a deadline would
    // count as long past and the row would turn red.
    return when != -1 && when < dtpPlatformServices::current().now();
}

// Rows are filled in two steps: fill sets the content from the model, then ApplyNodeIDToWidget
// indents the row, sets its highlight and hands over to the base class.
class inTOVATaskTreeViewWidgetMgr : public inTOVAUIRowWidgetMgr {
public:
    explicit inTOVATaskTreeViewWidgetMgr(Boss* boss) : inTOVAUIRowWidgetMgr(boss, kRowRsrc, kRowWidgetType) {}

    bool ApplyNodeIDToWidget(const NodeID& node, IControlView* row, int32_t message) const override
    {
        const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(node);
        if (!own) {
            logSoftwareAssert(DTP_POS, "nodeID");
            return false;
        }
        InterfacePtr<ITreeViewController> controller(this, kTreeViewControllerIID);
        if (!controller) {
            logSoftwareAssert(DTP_POS, "treeController");
            return false;
        }
        dtpTaskTreeController& tasks = dtpTaskTreeController::instance();
        // The tree can still hold a node that a rebuilt model no longer has. Such a row gets the
        // base class's treatment alone, and its content is left untouched.
        if (!tasks.getModel().findNode(own->getPath()))
            return inTOVAUIRowWidgetMgr::ApplyNodeIDToWidget(node, row, message);
        if (!fill(own->getPath(), row))
            return false;
        IControlViewIPanelControlDataAdaptor adaptor(row);
        inTOVAWidget expander(kTreeNodeExpanderWidgetID);
        inTOVATextWidget text{WidgetID(kRowTextWidget)};
        expander.activate(adaptor);
        text.activate(adaptor);
        // The expander is moved by the node's indent first, because the text's left edge is then
        // read from the expander's new right edge. In the opposite order the text would line up
        // with the old position.
        expander.moveToLeft(GetIndentForNode(node));
        if (expander.isActive())
            text.setLeft(expander.getRight());
        // Both directions are set explicitly, since a row widget may be used again for another
        // node and would otherwise keep that node's highlight.
        controller->IsSelected(node) ? row->Hilite() : row->Unhilite();
        return inTOVAUIRowWidgetMgr::ApplyNodeIDToWidget(node, row, message);
    }

private:
    // The row's text, icon, tip, colour and font; false when the text's
    // colour or font cannot be set.
    static bool fill(const dtpIntPath& path, IControlView* row)
    {
        dtpTaskTreeController& tasks = dtpTaskTreeController::instance();
        const dtpTaskNodeData value = tasks.getModel().getNodeValue(path);
        IControlViewIPanelControlDataAdaptor adaptor(row);
        inTOVAWidget expander(kTreeNodeExpanderWidgetID);
        inTOVATextWidget text{WidgetID(kRowTextWidget)};
        inTOVAWidget icon{WidgetID(kRowIconWidget)};
        expander.activate(adaptor);
        text.activate(adaptor);
        icon.activate(adaptor);
        expander.setVisible(tasks.hasChildren(path));
        // The icon is hidden up front because group rows and unknown kinds return early. It comes
        // back further down for tasks with flow specifics.
        icon.hide();
        if (value.fKind == dtpTaskNodeData::kGroup) {
            // A group without a name collects the tasks that belong to no publication and gets a
            // fixed label. Otherwise the name follows the translated publication label.
            std::wstring line = value.fName.empty()
                                    ? translated("0xa7b00kinTOVAUITaskPanelNonPublicationKey")
                                    : translated("0xa7b00kinTOVAUITaskPanelPublicationKey") + value.fName;
            const std::wstring counts = tasks.getNodeText(path);
            if (!counts.empty())
                line += L" (" + counts + L")";
            text.setText(line, false);
            return true;
        }
        // Rows of other kinds keep whatever text they have. True is returned all the same, so the
        // caller still indents and highlights them.
        if (value.fKind != dtpTaskNodeData::kTask)
            return true;
        const dtpTaskInfo& task = value.fTask;
        std::wstring line;
        // A plain task reads "state: description", or just the state when there is no description.
        // A flow task reads "lead - state", for example "12 (Cover) - Open", and its description
        // is not shown.
        if (!task.fFlowSpecifics) {
            line = value.fState;
            if (!value.fDescription.empty())
                line += L": " + value.fDescription;
        } else {
            line = flowSpecificsLead(task) + L" - " + value.fState;
        }
        inTOVAUIRowIcons::setIconName(icon.getControlView(), task.fNodeUserObjectType);
        icon.setVisible(task.fFlowSpecifics);
        text.setText(line, false);
        // The tip repeats the whole line, which helps when the row is too narrow for it, and puts
        // the task's comment below on a second line if there is one. A row without this interface
        // simply goes without a tip.
        InterfacePtr<IStringData> tip(row, kWidgetStringDataIID);
        if (tip) {
            const std::wstring comment = dtpTOVATaskPanelUtils::getTaskCommentText(task);
            tip->Set(WStringToPMString(comment.empty() ? line : line + L"\n" + comment));
        }
        // Without a text widget there is nothing to colour, which does not count as a failure.
        if (!text.isActive())
            return true;
        InterfacePtr<IUIColorSpec> colour(text.getControlView(), kUIColorSpecIID);
        if (!colour) {
            logSoftwareAssert(DTP_POS, "colorSpec");
            return false;
        }
        InterfacePtr<IUIFontSpec> font(text.getControlView(), kUIFontSpecIID);
        if (!font) {
            logSoftwareAssert(DTP_POS, "fontSpec");
            return false;
        }
        // Both colour slots are written in either branch, so a row used earlier for an overdue
        // task does not stay red when it shows another one.
        if (isOverdue(task)) {
            colour->SetColor(kOverdueColour, 0);
            colour->SetColor(kOverdueColour, 1);
        } else {
            colour->SetColor(55, 0);
            colour->SetColor(17, 1);
        }
        // Tasks held by someone else get one font and all others, free or the user's own, the
        // other. Both slots are set here too, for the same reason as the colours.
        const int32_t fontNumber = dtpTOVATaskPanelUtils::isOwnTask(task) == dtpTOVATaskPanelUtils::kOtherLock ? 0x107 : 0x108;
        font->SetFont(fontNumber, 0);
        font->SetFont(fontNumber, 1);
        return true;
    }
};

// These lines bind each class to the implementation number under which the boss table below names
// it. A class listed in just one of the two places would never be created by the host.
CREATE_PMINTERFACE(inTOVATaskPanelActionComponent, inTOVAUIImpl::kTaskPanelActionComponent);
CREATE_PMINTERFACE(inTOVATaskPanelControlView, inTOVAUIImpl::kTaskPanelControlView);
CREATE_PMINTERFACE(inTOVATaskTreeHierarchyAdaptor, inTOVAUIImpl::kTaskTreeHierarchyAdaptor);
CREATE_PMINTERFACE(inTOVATaskTreeViewWidgetMgr, inTOVAUIImpl::kTaskTreeViewWidgetMgr);

// ---- resources ----

InterfaceEntry taskPanelUse(PMIID iid, uint32_t impl) { return {iid, ImplementationID(impl)}; }
WidgetID taskPanelId(uint32_t value) { return WidgetID(value); }

// The tree boss swaps in this panel's hierarchy adaptor and row manager. The row boss adds string
// data under kWidgetStringDataIID, which is where fill puts the tip; without that entry its query
// would come back null. The action boss extends no other boss, hence the empty ClassID.
const BossRegistration sTaskPanelClasses[] = {
    {ClassID(inTOVAUIClass::kTaskPanelBoss), "kinTOVAUITaskPanelBoss", kPanelBoss,
     {taskPanelUse(kControlViewIID, inTOVAUIImpl::kTaskPanelControlView)}},
    {ClassID(inTOVAUIClass::kTaskTreeBoss), "kinTOVAUITaskTreeBoss", kTreeViewWidgetBoss,
     {taskPanelUse(kTreeViewHierarchyAdapterIID, inTOVAUIImpl::kTaskTreeHierarchyAdaptor),
      taskPanelUse(kTreeViewWidgetMgrIID, inTOVAUIImpl::kTaskTreeViewWidgetMgr)}},
    {ClassID(inTOVAUIClass::kTaskTreeRowBoss), "kinTOVAUITaskTreeRowBoss", kTreeNodeWidgetBoss,
     {taskPanelUse(kWidgetStringDataIID, uiimpl::kStringDataImpl)}},
    {ClassID(inTOVAUIClass::kTaskPanelActionBoss), "kinTOVATaskPanelActionBoss", ClassID(),
     {taskPanelUse(kActionComponentIID, inTOVAUIImpl::kTaskPanelActionComponent)}},
};

// The title takes the strip from 5 to 25 and the tree everything from 30 down. setPanelTitle and
// selectedTaskPath look up the title and tree by these widget numbers, so they must stay the same
// in both places.
const ViewResourceRegistration sPanelView(0xa7b00, kPanelRsrc,
    {ClassID(inTOVAUIClass::kTaskPanelBoss), taskPanelId(kPanelWidget), {0, 0, 260, 400}, "Tasks", true, true, 0, {}, {}, {
        {kStaticTextWidgetBoss, taskPanelId(kTitleWidget), {5, 5, 255, 25}},
        {ClassID(inTOVAUIClass::kTaskTreeBoss), taskPanelId(kTreeWidget), {0, 30, 260, 400}},
    }});
// The panel is registered under the widget number by which the panel utilities query it.
const PanelRegistration sTaskPanel(taskPanelId(kPanelWidget), {0xa7b00, kPanelRsrc}, "Main:Tasks");

// The resource number and the top widget's number are the ones the row manager passes to its base
// class. The text ends at 238 and the icon starts at 240, so the two do not overlap.
const ViewResourceRegistration sTaskPanelRow(0xa7b00, kRowRsrc,
    {ClassID(inTOVAUIClass::kTaskTreeRowBoss), taskPanelId(kRowWidgetType), {0, 0, 260, 20}, "", true, true, 0, {}, {}, {
        {kTreeExpanderWidgetBoss, kTreeNodeExpanderWidgetID, {0, 2, 16, 18}},
        {kStaticTextWidgetBoss, taskPanelId(kRowIconWidget), {240, 2, 256, 18}},
        {kStaticTextWidgetBoss, taskPanelId(kRowTextWidget), {18, 0, 238, 20}},
    }});

// A new action needs an entry here and a case in both enabling and DoAction. Missing from
// enabling, it gets -1 and its state is never set by this panel; missing from DoAction, choosing
// it does nothing.
const ActionRegistration sTaskPanelActions(ClassID(inTOVAUIClass::kTaskPanelActionBoss), {
    {kAcceptAction, "0xa7b00kinTOVAUITaskPanelAcceptKey", "Tasks"},
    {kReturnAction, "0xa7b00kinTOVAUITaskPanelReturnKey", "Tasks"},
    {kCompleteAction, "0xa7b00kinTOVAUITaskPanelCompleteKey", "Tasks"},
    {kLockAction, "0xa7b00kinTOVAUITaskPanelLockKey", "Tasks"},
    {kRefreshAction, "0xa7b00kinTOVAUITaskPanelRefreshKey", "Tasks"},
    {kShowInStructureAction, "0xa7b00kinTOVAUITaskPanelShowStructureKey", "Tasks"},
    {kShowInPublicationAction, "0xa7b00kinTOVAUITaskPanelShowPublicationKey", "Tasks"},
    {kOpenDocumentAction, "0xa7b00kinTOVAUITaskPanelOpenDocumentKey", "Tasks"},
    {kFilterAction, "0xa7b00kinTOVAUITaskPanelFilterKey", "Tasks"},
    {kExpandAllAction, "0xa7b00kinTOVAUITaskPanelExpandAllKey", "Tasks"},
});
// The last number gives the item's position in the menu. Since it is a real number, an item can be
// put between two others, at 1.5 for instance, without renumbering the rest.
const MenuRegistration sTaskPanelMenu({
    {kAcceptAction, "TaskPanel:Tasks", 1.0}, {kReturnAction, "TaskPanel:Tasks", 2.0},
    {kCompleteAction, "TaskPanel:Tasks", 3.0}, {kLockAction, "TaskPanel:Tasks", 4.0},
    {kRefreshAction, "TaskPanel:Tasks", 5.0}, {kShowInStructureAction, "TaskPanel:Tasks", 6.0},
    {kShowInPublicationAction, "TaskPanel:Tasks", 7.0}, {kOpenDocumentAction, "TaskPanel:Tasks", 8.0},
    {kFilterAction, "TaskPanel:Tasks", 9.0}, {kExpandAllAction, "TaskPanel:Tasks", 10.0},
});

}  // namespace
