// The update and write-back dialog's observers, trees and layout: the
// grouping, filter and select-all boxes, the rows' check boxes, and showing
// the chosen row in the document with only its layer visible.
#include "host/Commands.h"
#include "host/Documents.h"
#include "host/FactoryList.h"
#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "host/Session.h"
#include "host/table/Table.h"
#include "host/text/Text.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Resources.h"
#include "host/ui/Selection.h"
#include "host/ui/TreeView.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/dialogs/inTOVAUIDBUpdateDialogController.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/trees/inTOVAUIIntNodeHierarchyAdaptor.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/indesign/dialogs/inTOVAUIUpdateDialogSupport.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"
#include "ui/indesign/widgets/inTOVAWidget.h"
#include "ui/models/dtpDBUpdateModel.h"
#include "ui/models/dtpObjectListDBUpdateModel.h"

#include <algorithm>

using namespace host;
using namespace inTOVAUIUpdateDialogs;
using namespace inTOVAUIDBUpdateWidgets;

namespace {

// Widgets inside one tree row. The values differ from those of the dialog's own widgets, so a
// search by ID cannot mix them up.
enum : uint32_t {
    kRowTextID = 0xa7b2a,
    kRowCheckID = 0xa7b2c,
    kRowIconID = 0xa7b30,
};
// Node types reported by the two hierarchy adaptors, one for each tree.
constexpr int32_t kMainTreeType = 0xa7b26;
constexpr int32_t kListTreeType = 0xa7b29;

// 0 unchecked, 1 checked, 2 mixed as the box's unselected, selected, mixed.
int32_t boxState(int32_t modelState) { return modelState == 1 ? 2 : modelState == 2 ? 1 : 0; }

// The controller of the dialog that holds the widget; null after the report.
inTOVAUIDBUpdateDialogController* dialogController(const IPMUnknown* inside)
{
    // The dialog's observer finds the controller on its own boss. A row's check box has none there
    // and has to climb through its widget parents.
    InterfacePtr<IDialogController> controller(inside, kDialogControllerIID);
    if (!controller) {
        InterfacePtr<IWidgetParent> parent(inside, kWidgetParentIID);
        if (parent)
            controller.reset(static_cast<IDialogController*>(parent->QueryParentFor(kDialogControllerIID)));
    }
    // The cast also weeds out a controller of another dialog class; a null controller simply stays
    // null and is reported.
    auto* ours = dynamic_cast<inTOVAUIDBUpdateDialogController*>(controller.get());
    if (!ours)
        logSoftwareAssert(__FILE__, __LINE__, "dialogController", "dialogController");
    return ours;  // the dialog keeps it
}

// Null when either the utilities or an active selection is missing, so callers have to test the
// result.
ISelectionManager* activeSelection()
{
    InterfacePtr<ISelectionUtils> utils(QueryUtils<ISelectionUtils>());
    return utils ? utils->GetActiveSelection() : nullptr;
}

void clearSelection()
{
    if (ISelectionManager* selection = activeSelection())
        selection->DeselectAll();
}

IDocument* frontDocument()
{
    InterfacePtr<ILayoutUIUtils> layout(QueryUtils<ILayoutUIUtils>());
    return layout ? layout->GetFrontDocument() : nullptr;
}

}  // namespace

// Showing a row in the document.
namespace inTOVAUIDBUpdateSelection {

// Makes a tool active unless a fitting one already is; the second argument is just the text
// reported when the tool cannot be found.
void activateTool(ClassID toolClass, const char* missing)
{
    InterfacePtr<IToolBoxUtils> tools(QueryUtils<IToolBoxUtils>());
    if (!tools)
        return;
    InterfacePtr<ITool> active(tools->QueryActiveTool(kLayoutToolType));
    // The text tool must match exactly, but a request for the pointer is also met by any active
    // tool that counts as a layout manipulation tool, so the user's choice among those is kept.
    if (active && ((toolClass == kTextToolBoss && GetClass(active.get()) == kTextToolBoss) ||
                   (toolClass == kPointerToolBoss && active->IsTool(kLayoutManipulationTool))))
        return;
    InterfacePtr<ITool> tool(tools->QueryTool(toolClass));
    if (!tool) {
        logSoftwareAssert(__FILE__, __LINE__, "activateTool", missing);
        return;
    }
    tools->SetActiveTool(tool.get(), kLayoutToolType);
}

// The frame (spline) that shows the item: for a table the frame whose
// columns hold the table's anchor; any other item itself.
UIDRef getFrameRef(const UIDRef& item)
{
    // Having a table model is what marks the item as a table. On failure the result is an empty
    // reference, which callers detect by its missing database.
    InterfacePtr<ITableModel> table(item, kTableModelIID);
    if (!table)
        return item;
    const UIDRef story = table->GetStoryRef();
    InterfacePtr<ITextModel> model(story, kTextModelIID);
    if (!model) {
        logSoftwareAssert(DTP_POS, "textModel");
        return UIDRef();
    }
    InterfacePtr<IFrameList> frames(UIDRef(story.GetDataBase(), model->GetFrameListUID()), kFrameListIID);
    if (!frames) {
        logSoftwareAssert(DTP_POS, "frameList");
        return UIDRef();
    }
    // The anchor is the table's position in the story's text, which can be compared with the text
    // range of each column.
    const int32_t anchor = model->GetAnchorIndex(item.GetUID());
    for (UID column : frames->GetFrames()) {
        InterfacePtr<ITextFrameColumn> frame(UIDRef(story.GetDataBase(), column), kTextFrameColumnIID);
        if (!frame) {
            logSoftwareAssert(DTP_POS, "textFrame");
            return UIDRef();
        }
        // The range includes its start but not its end: a column starting at 100 with a span of 50
        // holds positions 100 to 149, and 150 belongs to a later column.
        if (anchor < frame->GetTextStart() || anchor >= frame->GetTextStart() + frame->GetTextSpan())
            continue;
        InterfacePtr<IMultiColumnTextFrame> multi(UIDRef(story.GetDataBase(), frame->GetMultiColumnUID()),
                                                  kMultiColumnTextFrameIID);
        if (!multi) {
            logSoftwareAssert(DTP_POS, "multiHier");
            return UIDRef();
        }
        // Goes from the column to its multi-column frame and from there to the spline, which is
        // the item that can be selected on the page.
        return UIDRef(story.GetDataBase(), multi->GetSplineUID());
    }
    // Reached when no column holds the anchor, as when the table sits in overset text.
    logSoftwareAssert(DTP_POS, "textFrame");
    return UIDRef();
}

// The story the frame shows through its text frame.
UIDRef getTextModelForAttr(const UIDRef& frame)
{
    // Expects a frame whose first child is the multi-column text frame. A frame without children,
    // or with another kind of first child, is reported and gives an empty reference.
    InterfacePtr<IHierarchy> hierarchy(frame, kHierarchyIID);
    if (!hierarchy || hierarchy->GetChildCount() == 0) {
        logSoftwareAssert(DTP_POS, "hier");
        return UIDRef();
    }
    InterfacePtr<IMultiColumnTextFrame> multi(UIDRef(frame.GetDataBase(), hierarchy->GetChildUID(0)),
                                              kMultiColumnTextFrameIID);
    if (!multi) {
        logSoftwareAssert(DTP_POS, "model");
        return UIDRef();
    }
    return multi->GetStoryRef();
}

UID getLayerUID(const UIDRef& item)
{
    // An empty reference returns without a report, as the lookup that produced it has already made
    // one.
    if (!item.GetDataBase())
        return kInvalidUID;
    const UID layer = LayoutUtils::GetDocLayerOf(item);
    if (layer == kInvalidUID)
        logSoftwareAssert(DTP_POS, "spreadLayer");
    return layer;
}

// Shows only that layer of the front document; inside the dialog's
// abortable sequence, so closing the dialog rolls it back.
void setVisibleLayer(UID shown)
{
    // Works on the front document, so the item to be shown must belong to it.
    IDocument* document = frontDocument();
    InterfacePtr<ILayerList> layers(document, kLayerListIID);
    if (!layers) {
        logSoftwareAssert(DTP_POS, "layerList");
        return;
    }
    IDataBase* db = GetDataBase(document);
    for (UID uid : layers->GetUIDs()) {
        InterfacePtr<IDocumentLayer> layer(UIDRef(db, uid), kDocumentLayerIID);
        if (!layer) {
            logSoftwareAssert(DTP_POS, "docLayer");
            continue;
        }
        // Skips non-content layers and those already in the wanted state, so no needless command
        // runs: the shown layer is passed over if visible, any other if hidden.
        if (!layer->IsContentLayer() || layer->IsVisible() == (uid == shown))
            continue;
        // A failure is cleared from the global error code, because a pending error would keep
        // later commands from running. One layer that cannot be switched thus does not stop the
        // rest.
        if (LayoutCmds::ShowLayer(UIDRef(db, uid), uid == shown) != kSuccess)
            ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    }
}

// The text tool is made active before the selection is set. Callers show the right layer
// beforehand.
void selectText(const UIDRef& story, int64_t start, int64_t end)
{
    activateTool(kTextToolBoss, "beamTool");
    InterfacePtr<ITextSelectionSuite> suite(activeSelection(), kTextSelectionSuiteIID);
    if (!suite) {
        logSoftwareAssert(DTP_POS, "textSelectionSuite");
        return;
    }
    // Negative starts become 0 and the end never falls before the start: -5 to 10 selects 0 to 10,
    // while 8 to 3 gives an empty selection at 8.
    const int32_t from = int32_t(std::max<int64_t>(start, 0));
    suite->SetTextSelection(story, from, int32_t(std::max<int64_t>(end, from)), ScrollChoice::kScrollIntoView);
}

// Handles tables as well, by selecting the frame that holds them.
void selectFrame(const UIDRef& item)
{
    activateTool(kPointerToolBoss, "tool");
    const UIDRef frame = getFrameRef(item);
    if (!frame.GetDataBase())
        return;
    // The layer is made visible before the selection, since an item on a hidden layer cannot be
    // selected.
    setVisibleLayer(getLayerUID(frame));
    InterfacePtr<ILayoutSelectionSuite> suite(activeSelection(), kLayoutSelectionSuiteIID);
    if (!suite) {
        logSoftwareAssert(DTP_POS, "layoutSelectionSuite");
        return;
    }
    suite->SelectPageItems(UIDList(frame), SelectionAction::kReplace, ScrollChoice::kScrollIntoView);
}

}  // namespace inTOVAUIDBUpdateSelection

using namespace inTOVAUIDBUpdateSelection;

// Turns changes of the dialog's controls into calls on the two models and then redraws the trees
// from them. It keeps its own wrappers for widgets that the controller wraps too; both act on the
// same controls.
class inTOVAUIDBUpdateDialogObserver : public CDialogObserver {
public:
    explicit inTOVAUIDBUpdateDialogObserver(Boss* boss)
        : CDialogObserver(boss), fGrouping(wid(kGroupingID)), fShowList(wid(kShowListID)), fFilter(wid(kFilterID)),
          fSelectAll(wid(kSelectAllID)), fMainTree(wid(kMainTreeID)), fListTree(wid(kListTreeID))
    {
    }
    // Each control is observed on the interface that reports its kind of change: the string list,
    // the check state or the tree's selection.
    void AutoAttach() override
    {
        ObserverIPanelControlDataAdaptor adaptor(this);
        fGrouping.activate(adaptor);
        fGrouping.attachObserver(adaptor, kStringListControlDataIID);
        for (inTOVACheckBoxWidget* box : {&fShowList, &fFilter, &fSelectAll}) {
            box->activate(adaptor);
            box->attachObserver(adaptor, kTriStateControlDataIID);
        }
        for (inTOVATreeViewWidget* tree : {&fMainTree, &fListTree}) {
            tree->activate(adaptor);
            tree->attachObserver(adaptor, kTreeViewControllerIID);
        }
        CDialogObserver::AutoAttach();
        // The model takes over the box's initial state here, before the trees are built. Whether
        // the filter changed does not matter, since a rebuild follows anyway.
        dtpDBUpdateModel::setHideFilter(fFilter.isChecked());
        rebuildTrees();
    }
    // The interface IDs must be the same as in AutoAttach, or the observer would stay attached.
    void AutoDetach() override
    {
        ObserverIPanelControlDataAdaptor adaptor(this);
        fGrouping.detachObserver(adaptor, kStringListControlDataIID);
        for (inTOVACheckBoxWidget* box : {&fShowList, &fFilter, &fSelectAll})
            box->detachObserver(adaptor, kTriStateControlDataIID);
        for (inTOVATreeViewWidget* tree : {&fMainTree, &fListTree})
            tree->detachObserver(adaptor, kTreeViewControllerIID);
        CDialogObserver::AutoDetach();
    }
    // Sorts changes by widget ID. The row check boxes are not handled here but by their own
    // observer.
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override
    {
        InterfacePtr<IControlView> view(subject, kControlViewIID);
        // A subject without a view gets ID 0, which matches no branch and goes straight to the
        // base class.
        const uint32_t id = view ? view->GetWidgetID().value : 0;
        // The popup's index is passed on as the model's mode, so the order of its entries in the
        // template matters. A negative index, meaning no selection, is ignored.
        if (id == kGroupingID && fGrouping.getSelection() >= 0) {
            dtpDBUpdateModel::setMode(fGrouping.getSelection());
            rebuildTrees();
        } else if (id == kListTreeID && change == kListSelectionChangedMessage) {
            listSelectionChanged();
        } else if (id == kShowListID) {
            // Relies on the list keeping a proper frame while hidden. With the list at 210 to 380,
            // the main tree ends at 210 when the list is shown and at 380 when it is not.
            if (fShowList.isChecked()) {
                fListTree.show();
                fMainTree.setBottom(fListTree.getTop());
            } else {
                fListTree.hide();
                fMainTree.setBottom(fListTree.getBottom());
            }
        } else if (id == kFilterID) {
            // Rebuilding drops the tree selection, so it is done only when the model reports that
            // the filter really changed.
            if (dtpDBUpdateModel::setHideFilter(fFilter.isChecked()))
                rebuildTrees();
        } else if (id == kSelectAllID) {
            // Both models follow the box, even while the list tree is hidden, because the count
            // adds up the rows of both.
            if (fSelectAll.isChecked()) {
                dtpDBUpdateModel::checkAll();
                dtpObjectListDBUpdateModel::checkAll();
            } else {
                dtpDBUpdateModel::uncheckAll();
                dtpObjectListDBUpdateModel::uncheckAll();
            }
            if (auto* controller = dialogController(this))
                controller->updateSelectedCount();
            // The rows are refreshed after the models have changed, so that their check boxes show
            // the new states.
            fMainTree.changeRoot(false);
            if (fShowList.isChecked())
                fListTree.changeRoot(false);
        } else if (id == kMainTreeID && change == kListSelectionChangedMessage) {
            handleSelectionChanged();
        }
        CDialogObserver::Update(change, subject, protocol, changedBy);
    }

private:
    // Needed when grouping or filter changes: a path is a series of integers and may then lead to
    // a different row, so the old nodes are thrown away first.
    void rebuildTrees()
    {
        for (inTOVATreeViewWidget* tree : {&fMainTree, &fListTree}) {
            tree->emptyTree();
            tree->changeRoot(true);
        }
        // The document selection belonged to a row that is no longer chosen.
        clearSelection();
        // Toggling twice makes the structure view rebuild and leaves it shown as before; a hidden
        // one is left alone.
        if (inTOVAUIUtils::structureViewShown()) {
            inTOVAUIUtils::toggleStructureView();
            inTOVAUIUtils::toggleStructureView();
        }
    }
    // The single selected plug-in node of the tree; null otherwise.
    static const dtpIntPath* singleSelected(const inTOVATreeViewWidget& tree, std::vector<NodeID>& nodes)
    {
        // The returned path lies inside a node held by the caller's vector, so that vector must
        // outlive the pointer. This is why it is passed in and not local.
        tree.getSelectedNodes(nodes);
        if (nodes.size() != 1)
            return nullptr;
        // Null for a node that is not of the plug-in's own type.
        const inTOVAUIIntNodeID* node = inTOVAUIIntNodeID::get(nodes.front());
        return node ? &node->getPath() : nullptr;
    }
    // Shows the item of the chosen list row: a repeat area as a range of text, anything else as a
    // frame.
    void listSelectionChanged()
    {
        std::vector<NodeID> nodes;
        const dtpIntPath* path = singleSelected(fListTree, nodes);
        // With no row or several rows selected, the document's selection and layers stay as they
        // are.
        if (!path)
            return;
        const dtpObjectListDBUpdateModel::RowNode& node = dtpObjectListDBUpdateModel::getNode(*path);
        clearSelection();
        const UIDRef item = toUIDRef(node.entry.pageItem);
        if (node.entry.record.updateType == dtpAttributeUpdateData::kRepeatArea) {
            // For a repeat area the page item is the frame, and start and end are positions in the
            // story it shows.
            const UIDRef story = getTextModelForAttr(item);
            if (!story.GetDataBase())
                return;
            setVisibleLayer(getLayerUID(item));
            selectText(story, node.entry.record.start, node.entry.record.end);
            return;
        }
        selectFrame(item);
    }
    // Does for the main tree what listSelectionChanged does for the list, with tables and
    // attributes as the text cases.
    void handleSelectionChanged()
    {
        std::vector<NodeID> nodes;
        const dtpIntPath* path = singleSelected(fMainTree, nodes);
        if (!path)
            return;
        const dtpDBUpdateModel::Resolved row = dtpDBUpdateModel::resolvePath(*path);
        clearSelection();
        // A row that stands for no page item just clears the selection.
        if (!row.pageItem)
            return;
        const UIDRef item = toUIDRef(*row.pageItem);
        // A row with a page item but no record gets type 0.
        const int32_t type = row.record ? row.record->updateType : 0;
        if (type == dtpAttributeUpdateData::kTable) {
            InterfacePtr<ITableModel> table(item, kTableModelIID);
            if (!table) {
                logSoftwareAssert(DTP_POS, "tableTextContainer");
                return;
            }
            // The item is the table itself, so its layer has to be found through the frame that
            // contains its anchor.
            setVisibleLayer(getLayerUID(getFrameRef(item)));
            selectText(table->GetStoryRef(), row.record->start, row.record->end);
        } else if (type == dtpAttributeUpdateData::kAttr) {
            // For an attribute the item is already the frame, so its story and layer are taken
            // from it directly.
            const UIDRef story = getTextModelForAttr(item);
            if (!story.GetDataBase())
                return;
            setVisibleLayer(getLayerUID(item));
            selectText(story, row.record->start, row.record->end);
        } else {
            selectFrame(item);
        }
    }

    inTOVADropDownListWidget fGrouping;
    inTOVACheckBoxWidget fShowList, fFilter, fSelectAll;
    inTOVATreeViewWidget fMainTree, fListTree;
};

// A row's check box: checks or unchecks the row (and what lies below a
// group row) in the model of the row's tree.
class inTOVAUIDBUpdateTreeNodeWidgetObserver : public CObserver {
public:
    explicit inTOVAUIDBUpdateTreeNodeWidgetObserver(Boss* boss) : CObserver(boss), fCheck(wid(kRowCheckID)) {}
    void AutoAttach() override
    {
        // A row needs its own kind of adaptor, since the check box is looked up within the row and
        // not in the dialog.
        TreeViewNodeObserverIPanelControlDataAdaptor adaptor(this);
        fCheck.activate(adaptor);
        fCheck.attachObserver(adaptor, kTriStateControlDataIID);
    }
    void AutoDetach() override
    {
        TreeViewNodeObserverIPanelControlDataAdaptor adaptor(this);
        fCheck.detachObserver(adaptor, kTriStateControlDataIID);
    }
    // The arguments can be ignored, because this observer is attached to a single control and
    // reads the state from it. The order is model first, then tree, then count.
    void Update(ClassID, ISubject*, PMIID, void*) override
    {
        const dtpIntPath* path = rowPath(this, "Update");
        if (!path)
            return;
        InterfacePtr<ITreeViewMgr> manager = queryTreeViewMgr(this, "Update");
        if (!manager)
            return;
        InterfacePtr<IControlView> tree(manager, kControlViewIID);
        if (!tree) {
            logSoftwareAssert(DTP_POS, "treeViewCV");
            return;
        }
        const bool checked = fCheck.isChecked();
        // Both trees use the same row class, so the ID of the tree around the row decides which
        // model is changed.
        if (tree->GetWidgetID() == wid(kListTreeID))
            dtpObjectListDBUpdateModel::setChecked(*path, checked);
        else if (tree->GetWidgetID() == wid(kMainTreeID))
            dtpDBUpdateModel::setChecked(*path, checked);
        InterfacePtr<ITreeViewHierarchyAdapter> adapter(manager, kTreeViewHierarchyAdapterIID);
        if (!adapter) {
            logSoftwareAssert(DTP_POS, "tvha");
            return;
        }
        // Refreshes from the root down, because one check can change the boxes of group rows above
        // and of rows below.
        manager->RefreshNode(adapter->GetRootNode(), true);
        if (auto* controller = dialogController(this))
            controller->updateSelectedCount();
    }

private:
    inTOVACheckBoxWidget fCheck;
};

// The rows of both trees; what differs is the model behind them.
struct DBUpdateRows {
    // A table of functions that take a row's path, so one adaptor and one widget manager can serve
    // both models.
    int32_t treeType;
    int32_t (*numChildren)(const dtpIntPath&);
    // Decides whether the row shows a check box at all.
    bool (*checkable)(const dtpIntPath&);
    // Uses the models' numbering, 1 for checked and 2 for mixed, which boxState swaps for the box.
    int32_t (*checkState)(const dtpIntPath&);
    bool (*expandable)(const dtpIntPath&);
    std::wstring (*caption)(const dtpIntPath&);
    // An empty name means that the row has no icon.
    std::wstring (*icon)(const dtpIntPath&);
};

// Expandable asks for visible children, so a row whose children are all hidden by the filter gets
// no expander.
const DBUpdateRows kMainRows = {
    kMainTreeType,
    dtpDBUpdateModel::getNumChildren,
    dtpDBUpdateModel::isCheckable,
    dtpDBUpdateModel::getCheckState,
    [](const dtpIntPath& p) { return dtpDBUpdateModel::countVisible(dtpDBUpdateModel::getNode(p)) > 0; },
    [](const dtpIntPath& p) { return dtpDBUpdateModel::getRowText(dtpDBUpdateModel::getNode(p)); },
    [](const dtpIntPath& p) { return dtpDBUpdateModel::getRowIcon(dtpDBUpdateModel::getNode(p)); },
};
// The list has no such filter, so any child makes a row expandable.
const DBUpdateRows kListRows = {
    kListTreeType,
    dtpObjectListDBUpdateModel::getNumChildren,
    dtpObjectListDBUpdateModel::isCheckable,
    dtpObjectListDBUpdateModel::getCheckState,
    [](const dtpIntPath& p) { return !dtpObjectListDBUpdateModel::getNode(p).children.empty(); },
    [](const dtpIntPath& p) { return dtpObjectListDBUpdateModel::getRowText(dtpObjectListDBUpdateModel::getNode(p)); },
    [](const dtpIntPath& p) { return dtpObjectListDBUpdateModel::getRowIcon(dtpObjectListDBUpdateModel::getNode(p)); },
};

// Taking the table as a template argument gives each tree a class of its own, which can be
// registered under its own ID and needs no extra constructor argument.
template <const DBUpdateRows& Rows>
class inTOVAUIDBUpdateRowsAdaptor : public inTOVAUIIntNodeHierarchyAdaptor {
public:
    using inTOVAUIIntNodeHierarchyAdaptor::inTOVAUIIntNodeHierarchyAdaptor;
    int32_t getNodeType() const override { return Rows.treeType; }
    // A negative count is raised to 0 first; converted directly to size_t, -1 would become a huge
    // number of children.
    size_t getNumChildren(const dtpIntPath& path) const override { return size_t(std::max(0, Rows.numChildren(path))); }
};

// Creates the rows and fills them from the table. A row keeps no data of its own, so all it shows
// is set again whenever a node is applied to it.
template <const DBUpdateRows& Rows>
class inTOVAUIDBUpdateRowsWidgetMgr : public CTreeViewWidgetMgr {
public:
    explicit inTOVAUIDBUpdateRowsWidgetMgr(Boss* boss) : CTreeViewWidgetMgr(boss) {}
    // All nodes use the same row resource; the differences come from ApplyNodeIDToWidget.
    IControlView* CreateWidgetForNode(const NodeID&) const override
    {
        return static_cast<IControlView*>(
            ViewResources::CreateWidget(GetDataBase(fBoss), {kPlugInID, kDBUpdateRowRsrc}));
    }
    // One common type for all nodes, in the list tree too, which fits rows that are all made from
    // one resource.
    WidgetID GetWidgetTypeForNode(const NodeID&) const override { return wid(kMainTreeID); }
    PMReal GetIndentForNode(const NodeID& node) const override
    {
        const dtpIntPath* path = nodePath(node, "GetIndentForNode");
        // Ten units for each level below the first: a path of length 1 gives 0, one of length 3
        // gives 20. The empty root path is tested because size() - 1 would wrap around on an
        // unsigned zero.
        return path && !path->empty() ? PMReal((path->size() - 1) * 10) : PMReal(0);
    }
    // Returns false, with the row unchanged, when the node holds no path of the plug-in.
    bool ApplyNodeIDToWidget(const NodeID& node, IControlView* row, int32_t message) const override
    {
        const dtpIntPath* found = nodePath(node, "ApplyNodeIDToWidget");
        if (!found)
            return false;
        const dtpIntPath path = *found;
        IControlViewIPanelControlDataAdaptor adaptor(row);
        // The wrappers are local and are bound to the given row on each call, as the manager
        // serves many rows.
        inTOVACheckBoxWidget check(wid(kRowCheckID));
        inTOVAWidget expander(kTreeNodeExpanderWidgetID), icon(wid(kRowIconID));
        inTOVATextWidget text(wid(kRowTextID));
        for (inTOVAWidget* widget : std::initializer_list<inTOVAWidget*>{&check, &expander, &icon, &text})
            widget->activate(adaptor);
        check.setVisible(Rows.checkable(path));
        check.setState(boxState(Rows.checkState(path)), false);
        expander.setVisible(Rows.expandable(path));
        text.setText(Rows.caption(path), false);
        // From here each widget is placed from the one before, so the order matters. With an
        // indent of 10 and the template's widths of 16, the expander covers 10 to 26, the icon 26
        // to 42, and the text starts at 42.
        expander.moveToLeft(GetIndentForNode(node));
        const std::wstring iconName = Rows.icon(path);
        if (!iconName.empty()) {
            icon.moveToLeft(expander.getRight());
            icon.show();
            InterfacePtr<IStringData> name(icon.getControlView(), kWidgetStringDataIID);
            if (name)
                name->Set(PMString(WideString(iconName)));
        } else {
            // The hidden icon is put on top of the expander. Both are 16 wide, so the text then
            // starts where the expander ends, at 26 for an indent of 10, and no gap is left.
            icon.moveToLeft(expander.getLeft());
            icon.hide();
        }
        text.setLeft(icon.getRight());
        CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, row, message);
        // The host's default shows the expander for any child; hidden
        // children do not count here.
        expander.setVisible(Rows.expandable(path));
        return true;
    }
};

using inTOVAUIDBUpdateTreeViewHierarchyAdaptor = inTOVAUIDBUpdateRowsAdaptor<kMainRows>;
using inTOVAUIObjectListDBUpdateTreeViewHierarchyAdaptor = inTOVAUIDBUpdateRowsAdaptor<kListRows>;
using inTOVAUIDBUpdateTreeViewWidgetMgr = inTOVAUIDBUpdateRowsWidgetMgr<kMainRows>;
using inTOVAUIObjectListDBUpdateTreeViewWidgetMgr = inTOVAUIDBUpdateRowsWidgetMgr<kListRows>;

// Lays the two trees out whenever the dialog is resized.
class inTOVAUIDBUpdateDialogControlView : public CIDErasablePanelView {
public:
    using CIDErasablePanelView::CIDErasablePanelView;
    // Uses the same split as the controller's layOut, but works on the views directly. With a main
    // tree top of 40 and a select-all top of 485, bottom is 480 and mid is 260.
    void Resize(PMPoint dimensions, bool invalidate) override
    {
        // The base class goes first, so the select-all box already has its new position when it is
        // read below.
        CIDErasablePanelView::Resize(dimensions, invalidate);
        InterfacePtr<IPanelControlData> panel(this, kPanelControlDataIID);
        IControlView* main = panel ? panel->FindWidget(wid(kMainTreeID)) : nullptr;
        IControlView* list = panel ? panel->FindWidget(wid(kListTreeID)) : nullptr;
        IControlView* selectAll = panel ? panel->FindWidget(wid(kSelectAllID)) : nullptr;
        // If one of the three widgets cannot be found, the frames stay as the base class left
        // them.
        if (!main || !list || !selectAll)
            return;
        const PMRect mainFrame = main->GetFrame();
        const PMReal top = mainFrame.top;
        const PMReal bottom = selectAll->GetFrame().top - 5;
        const PMReal mid = top + (bottom - top) * 0.5;
        // The list's visibility decides here, not the box that controls it, so write-back mode,
        // where the list is hidden, gets the full height.
        main->SetFrame({mainFrame.left, top, mainFrame.right, list->IsVisible() ? mid : bottom}, invalidate);
        const PMRect listFrame = list->GetFrame();
        // The list gets its lower half even while hidden, so the observer can use its top and
        // bottom when it is shown later.
        list->SetFrame({listFrame.left, mid, listFrame.right, bottom}, invalidate);
    }
};

namespace {

// Each class is tied to the implementation ID under which sClasses lists it; the two places have
// to agree.
CREATE_PMINTERFACE(inTOVAUIDBUpdateDialogObserver, inTOVAUIImpl::kDBUpdateDialogObserver);
CREATE_PMINTERFACE(inTOVAUIDBUpdateTreeNodeWidgetObserver, inTOVAUIImpl::kDBUpdateTreeNodeWidgetObserver);
CREATE_PMINTERFACE(inTOVAUIDBUpdateTreeViewHierarchyAdaptor, inTOVAUIImpl::kDBUpdateTreeViewHierarchyAdaptor);
CREATE_PMINTERFACE(inTOVAUIObjectListDBUpdateTreeViewHierarchyAdaptor,
                   inTOVAUIImpl::kObjectListDBUpdateTreeViewHierarchyAdaptor);
CREATE_PMINTERFACE(inTOVAUIDBUpdateTreeViewWidgetMgr, inTOVAUIImpl::kDBUpdateTreeViewWidgetMgr);
CREATE_PMINTERFACE(inTOVAUIObjectListDBUpdateTreeViewWidgetMgr, inTOVAUIImpl::kObjectListDBUpdateTreeViewWidgetMgr);
CREATE_PMINTERFACE(inTOVAUIDBUpdateDialogControlView, inTOVAUIImpl::kDBUpdateDialogControlView);

// Each tree boss must pair the hierarchy adaptor and the widget manager of the same table, or rows
// would be drawn from the wrong model. The row boss is shared by both trees.
const BossRegistration sClasses[] = {
    {ClassID(inTOVAUIClass::kDBUpdateDialogBoss), "kinTOVAUIDBUpdateDialogBoss", kDialogBoss,
     {use(kDialogControllerIID, inTOVAUIImpl::kDBUpdateDialogController),
      use(IObserver::kDefaultIID, inTOVAUIImpl::kDBUpdateDialogObserver),
      use(kControlViewIID, inTOVAUIImpl::kDBUpdateDialogControlView)}},
    {ClassID(inTOVAUIClass::kDBUpdateTreeBoss), "kinTOVAUIDBUpdateTreeBoss", kTreeViewWidgetBoss,
     {use(kTreeViewHierarchyAdapterIID, inTOVAUIImpl::kDBUpdateTreeViewHierarchyAdaptor),
      use(kTreeViewWidgetMgrIID, inTOVAUIImpl::kDBUpdateTreeViewWidgetMgr)}},
    {ClassID(inTOVAUIClass::kObjectListDBUpdateTreeBoss), "kinTOVAUIObjectListDBUpdateTreeBoss", kTreeViewWidgetBoss,
     {use(kTreeViewHierarchyAdapterIID, inTOVAUIImpl::kObjectListDBUpdateTreeViewHierarchyAdaptor),
      use(kTreeViewWidgetMgrIID, inTOVAUIImpl::kObjectListDBUpdateTreeViewWidgetMgr)}},
    {ClassID(inTOVAUIClass::kDBUpdateRowBoss), "kinTOVAUIDBUpdateRowBoss", kTreeNodeWidgetBoss,
     {use(IObserver::kDefaultIID, inTOVAUIImpl::kDBUpdateTreeNodeWidgetObserver)}},
};

// The last argument is the initial state in the box's numbering, where 0 is clear and 2 is
// selected.
WidgetSpec check(uint32_t id, PMRect frame, const char* label, int32_t value = 0)
{
    return {kCheckBoxWidgetBoss, wid(id), frame, label, true, true, value};
}

// The starting layout of one row. The widths of expander and icon matter, as ApplyNodeIDToWidget
// places the text by them.
const ViewResourceRegistration sRow(kPlugInID, kDBUpdateRowRsrc,
    {ClassID(inTOVAUIClass::kDBUpdateRowBoss), wid(0), {0, 0, 500, 20}, "", true, true, 0, {}, {}, {
        {kTreeExpanderWidgetBoss, kTreeNodeExpanderWidgetID, {0, 2, 16, 18}},
        {kCheckBoxWidgetBoss, wid(kRowCheckID), {16, 2, 32, 18}},
        {kCustomViewWidgetBoss, wid(kRowIconID), {34, 2, 50, 18}},
        {kStaticTextWidgetBoss, wid(kRowTextID), {52, 0, 500, 20}},
    }});
// The show-list and inherited boxes share one frame, because the controller shows just one of them
// depending on the mode. The list tree starts at 210, the middle of the main tree's 40 to 380, so
// the two overlap until they are laid out. The filter box starts selected, and the observer hands
// that to the model when it attaches.
const ViewResourceRegistration sDBUpdateDialog(kPlugInID, kDBUpdateDialogRsrc,
    {ClassID(inTOVAUIClass::kDBUpdateDialogBoss), wid(0), {0, 0, 540, 480}, "0xa7b00kinTOVAUIDBUDialogTitleKey", true,
     true, 0, {}, {}, {
        {kDropDownListWidgetBoss, wid(kGroupingID), {10, 10, 200, 30}, "", true, true, 0,
         {"0xa7b00kinTOVAUIDBUFrameFirstKey", "0xa7b00kinTOVAUIDBUObjectFirstKey"}},
        {kStaticTextWidgetBoss, wid(kWorkspaceLabelID), {210, 10, 300, 30}, "0xa7b00kinTOVAUIDBUWorkspaceKey"},
        {kDropDownListWidgetBoss, wid(kWorkspaceID), {300, 10, 530, 30}, "", true, true, -1},
        {ClassID(inTOVAUIClass::kDBUpdateTreeBoss), wid(kMainTreeID), {10, 40, 530, 380}, "", true, true, 1},
        {ClassID(inTOVAUIClass::kObjectListDBUpdateTreeBoss), wid(kListTreeID), {10, 210, 530, 380}, "", true, true,
         1},
        check(kSelectAllID, {10, 385, 200, 405}, "0xa7b00kinTOVAUIDBUSelectAllKey"),
        {kStaticTextWidgetBoss, wid(kCountID), {210, 385, 530, 405}},
        check(kShowListID, {10, 410, 200, 430}, "0xa7b00kinTOVAUIDBUShowListKey"),
        check(kFilterID, {210, 410, 400, 430}, "0xa7b00kinTOVAUIDBUFilterKey", 2),
        check(kInheritedID, {10, 410, 200, 430}, "0xa7b00kinTOVAUIDBUInheritedKey"),
        {kButtonWidgetBoss, kOKButtonWidgetID, {360, 445, 440, 470}, "OK"},
        {kButtonWidgetBoss, kCancelButtonWidgetID, {450, 445, 530, 470}, "Cancel"},
    }});

}  // namespace
