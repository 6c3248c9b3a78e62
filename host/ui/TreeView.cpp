/*
 * Shows a hierarchy of nodes as rows while keeping widgets only for the nodes on screen. The
 * manager holds the root, the expanded set, the scroll position and the row list; expanding,
 * collapsing and scrolling end in layout, which walks the hierarchy adapter, then keeps, makes and
 * removes rows. The controller holds the selection by node, not by widget, so it outlasts rows
 * that scroll away, and a row made later is hilited from it. These parts find each other by
 * querying interfaces on the same object. BuildTrees gives the trees below a widget their root and
 * first rows, and ClearTrees empties them.
 */
#include "host/ui/TreeView.h"

#include "host/FactoryList.h"
#include "host/ui/UIImpl.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <vector>

namespace host {

using namespace uiimpl;

// Two invalid nodes are equivalent, and Compare is reached only with two valid payloads of one
// type. The set and map of nodes below need a strict ordering, so a plug-in's Compare must be
// consistent: when a sorts before b, b must not sort before a.
bool operator<(const NodeID& a, const NodeID& b) {
    if (!a.IsValid() || !b.IsValid()) return !a.IsValid() && b.IsValid();
    const std::int32_t ta = a->GetNodeType(), tb = b->GetNodeType();
    if (ta != tb) return ta < tb;
    return a->Compare(b.Get()) < 0;
}

// Equality follows from the ordering, so handles with separate payloads are equal when neither
// sorts first. Nodes for which Compare gives 0 share one row, one expansion entry and one
// selection entry.
bool operator==(const NodeID& a, const NodeID& b) { return !(a < b) && !(b < a); }

bool CTreeViewWidgetMgr::ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, std::int32_t) const {
    InterfacePtr<IPanelControlData> row(widget, kPanelControlDataIID);
    IControlView* expander = row ? row->FindWidget(kTreeNodeExpanderWidgetID) : nullptr;
    if (!expander) return true;
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(this, kTreeViewHierarchyAdapterIID);
    InterfacePtr<ITreeViewMgr> mgr(this, kTreeViewMgrIID);
    // The children are counted each time the row is filled, so a node that gains its first child
    // shows its expander only after its row is refreshed, as NodeChanged does.
    const bool hasChildren = adapter && adapter->GetNumChildren(node) > 0;
    expander->Show(hasChildren);
    InterfacePtr<ITriStateControlData> state(expander, kTriStateControlDataIID);
    if (state && mgr)
        state->SetState(mgr->IsNodeExpanded(node) ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected,
                        true, false);
    return true;
}

namespace {

class TreeNodeDataImpl : public CPMUnknown<ITreeNodeData> {
public:
    using CPMUnknown::CPMUnknown;
    const NodeID& GetNodeID() const override { return fNode; }
    // Copying a NodeID clones its payload, so the row keeps its own node whatever becomes of the
    // caller's handle.
    void Set(const NodeID& node) override { fNode = node; }

private:
    NodeID fNode;
};

// Used for the first estimate of how many rows fit, until a row has been made and its real height
// is known.
constexpr PMReal kDefaultRowHeight = 20;

class TreeViewMgrImpl : public CPMUnknown<ITreeViewMgr> {
public:
    using CPMUnknown::CPMUnknown;
    // Rows die with the panel data; their observers were detached when the
    // window closed (ClearTree), while every object was still whole.

    void ClearTree(bool invalidate) override {
        // With the rows gone first, DeselectAll below finds no widgets to unhilite and just
        // empties the selection; with both flags false it does so silently.
        dropRows();
        fRoot = NodeID();
        fExpanded.clear();
        fScroll = 0;
        InterfacePtr<ITreeViewController> controller(this, kTreeViewControllerIID);
        if (controller) controller->DeselectAll(false, false);
        if (invalidate) WidgetUtils::InvalidateWidget(this);
    }

    void ChangeRoot(bool newRoot) override {
        InterfacePtr<ITreeViewHierarchyAdapter> adapter(this, kTreeViewHierarchyAdapterIID);
        // A tree without a root also starts collapsed and unscrolled, but its selection is dropped
        // only for `newRoot`. A node selected before BuildTrees runs therefore stays selected, and
        // layout hilites its row.
        if (newRoot || !fRoot.IsValid()) {
            fExpanded.clear();
            fScroll = 0;
            InterfacePtr<ITreeViewController> controller(this, kTreeViewControllerIID);
            if (controller && newRoot) controller->DeselectAll(false, false);
        }
        // Layout keeps the row of a node that is still shown without filling it again, so the rows
        // are dropped here to have them all made anew from the adapter.
        dropRows();
        fRoot = adapter ? adapter->GetRootNode() : NodeID();
        layout();
    }

    NodeID_rv GetRootNode() const override { return fRoot; }

    void ExpandNode(const NodeID& node, bool recursive) override {
        if (!node.IsValid()) return;
        setExpanded(node, true, recursive);
        // The refresh is needed because layout leaves kept rows as they are; without it the node's
        // expander would still show the old state.
        refreshRow(node, false);
        layout();
    }

    void CollapseNode(const NodeID& node, bool recursive) override {
        if (!node.IsValid()) return;
        // Without `recursive`, expanded descendants stay in fExpanded, so they come back expanded
        // when this node is expanded again.
        setExpanded(node, false, recursive);
        refreshRow(node, false);
        layout();
    }

    bool IsNodeExpanded(const NodeID& node) const override { return fExpanded.count(node) > 0; }

    void ScrollToNode(const NodeID& node, std::int32_t) override {
        // A node missing from this list, for instance below a collapsed ancestor, leaves the
        // scroll position alone. With 10 rows in view from position 5, rows 5 to 14 need no
        // scrolling; row 15 is asked to the top, and layout lowers the position again if the list
        // ends too soon.
        const auto shown = GetShownNodes();
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (!(shown[i].first == node)) continue;
            const int row = static_cast<int>(i);
            if (row < fScroll || row >= fScroll + GetNumRowsInView()) {
                fScroll = row;
                layout();
            }
            return;
        }
    }

    void RefreshNode(const NodeID& node, bool recursive) override { refreshRow(node, recursive); }

    void NodeChanged(const NodeID& node, bool) override {
        refreshRow(node, false);
        layout();
    }

    IControlView* QueryWidgetFromNode(const NodeID& node) const override {
        for (const Row& r : fRows)
            if (r.node == node) {
                r.widget->AddRef();
                return r.widget;
            }
        return nullptr;
    }

    std::vector<std::pair<NodeID, int>> GetShownNodes() const override {
        std::vector<std::pair<NodeID, int>> out;
        // Unlike layout, this makes a node for every shown position, so its cost grows with the
        // whole list.
        walk(0, std::numeric_limits<int>::max(), out);
        return out;
    }

    std::int32_t GetScrollPosition() const override { return fScroll; }
    void SetScrollPosition(std::int32_t row) override {
        if (row == fScroll) return;
        // Values out of range are accepted here; layout clamps them to the list.
        fScroll = row;
        layout();
    }

    std::int32_t GetNumRowsInView() const override {
        InterfacePtr<IControlView> view(this, kControlViewIID);
        const PMReal height = view ? view->GetFrame().Height() : 0;
        // Only whole rows count: a height of 95 with rows of 20 gives 4. The small addition keeps
        // a quotient just under a whole number through rounding from losing a row, and the minimum
        // of 1 holds even for a view without height.
        return std::max(1, static_cast<int>(std::floor(height / fRowHeight + 1e-9)));
    }

private:
    struct Row {
        NodeID node;
        IControlView* widget;  // held by the tree's panel data
    };

    // Counts the shown nodes and collects those at positions [from, from +
    // limit) with their depths. Only the nodes collected and the expanded
    // ones are made: a long list costs a count per row, not a node.
    int walk(int from, int limit, std::vector<std::pair<NodeID, int>>& out) const {
        InterfacePtr<ITreeViewHierarchyAdapter> adapter(this, kTreeViewHierarchyAdapterIID);
        if (!adapter || !fRoot.IsValid()) return 0;
        // Which children of which nodes are expanded, by child index.
        std::map<NodeID, std::vector<std::int32_t>> expandedChildren;
        // Expansion is turned into child indices per parent, so the walk can tell from an index
        // alone whether a child is expanded, without making its node. An expanded node with no
        // valid parent, or that its parent no longer finds, is left out.
        for (const NodeID& e : fExpanded) {
            NodeID parent = adapter->GetParentNode(e);
            if (!parent.IsValid()) continue;
            const std::int32_t index = adapter->GetChildIndex(parent, e);
            if (index >= 0) expandedChildren[std::move(parent)].push_back(index);
        }
        for (auto& [parent, indices] : expandedChildren) std::sort(indices.begin(), indices.end());
        // Frames on the stack point to these lists. The pointers hold because the map is not
        // changed after this and the empty list is static.
        static const std::vector<std::int32_t> kNone;
        auto expandedOf = [&](const NodeID& n) -> const std::vector<std::int32_t>& {
            auto it = expandedChildren.find(n);
            return it == expandedChildren.end() ? kNone : it->second;
        };
        const long long end = static_cast<long long>(from) + limit;
        int position = 0;
        // Depth first without recursion: a deep tree must not exhaust the stack.
        struct Frame {
            NodeID node;
            std::int32_t next;
            std::int32_t count;
            const std::vector<std::int32_t>* expanded;
        };
        std::vector<Frame> stack;
        stack.push_back({fRoot, 0, adapter->GetNumChildren(fRoot), &expandedOf(fRoot)});
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.next >= top.count) {
                stack.pop_back();
                continue;
            }
            // The index advances before the skips below, or a skipped child would be visited
            // forever. `top` must not be used after the push_back further down, which can move the
            // frames.
            const std::int32_t n = top.next++;
            // A child the adapter hides takes no position, and nothing below it is visited.
            if (!adapter->ShouldAddNthChild(top.node, n)) continue;
            const bool wanted = position >= from && position < end;
            const bool expanded = std::binary_search(top.expanded->begin(), top.expanded->end(), n);
            ++position;
            // A collapsed child outside the range is just counted. With from 40 and limit 74,
            // positions 0 to 39 and those from 114 on make no node unless they are expanded.
            if (!wanted && !expanded) continue;
            NodeID child = adapter->GetNthChild(top.node, n);
            if (!child.IsValid()) continue;
            // The stack holds one frame per open ancestor, the root included, so a child of the
            // root gets depth 1.
            const int depth = static_cast<int>(stack.size());
            if (wanted) out.emplace_back(child, depth);
            if (expanded && fExpanded.count(child)) {
                // The count and the index list are taken before the child is moved into the frame,
                // which leaves `child` empty.
                const std::int32_t count = adapter->GetNumChildren(child);
                const auto* grand = &expandedOf(child);
                stack.push_back({std::move(child), 0, count, grand});
            }
        }
        return position;
    }

    void setExpanded(const NodeID& node, bool on, bool recursive) {
        if (on)
            fExpanded.insert(node);
        else
            fExpanded.erase(node);
        if (!recursive) return;
        InterfacePtr<ITreeViewHierarchyAdapter> adapter(this, kTreeViewHierarchyAdapterIID);
        if (!adapter) return;
        // Goes through all descendants, on screen or not, with a work list instead of recursion.
        // Children without children of their own are passed over, so they do not enter the
        // expanded set here.
        std::vector<NodeID> todo{node};
        while (!todo.empty()) {
            NodeID n = std::move(todo.back());
            todo.pop_back();
            const std::int32_t count = adapter->GetNumChildren(n);
            for (std::int32_t i = 0; i < count; ++i) {
                NodeID child = adapter->GetNthChild(n, i);
                if (!child.IsValid() || adapter->GetNumChildren(child) == 0) continue;
                if (on)
                    fExpanded.insert(child);
                else
                    fExpanded.erase(child);
                todo.push_back(std::move(child));
            }
        }
    }

    bool isWithin(const NodeID& node, const NodeID& ancestor) const {
        InterfacePtr<ITreeViewHierarchyAdapter> adapter(this, kTreeViewHierarchyAdapterIID);
        NodeID n = node;
        // The bound ends the climb should an adapter's parents form a loop; a node more than 9999
        // levels below the ancestor counts as outside.
        for (int guard = 0; n.IsValid() && guard < 10000; ++guard) {
            if (n == ancestor) return true;
            n = adapter ? adapter->GetParentNode(n) : NodeID();
        }
        return false;
    }

    void refreshRow(const NodeID& node, bool recursive) {
        InterfacePtr<ITreeViewWidgetMgr> mgr(this, kTreeViewWidgetMgrIID);
        if (!mgr) return;
        // Refills rows in place and neither adds nor removes one, so callers whose change affects
        // which nodes are shown run layout afterwards.
        for (Row& r : fRows)
            if (r.node == node || (recursive && isWithin(r.node, node))) mgr->ApplyNodeIDToWidget(r.node, r.widget, 1);
    }

    static void detachRow(IControlView* widget) {
        InterfacePtr<IObserver> observer(widget, IObserver::kDefaultIID);
        if (observer) observer->AutoDetach();
    }

    void dropRows() {
        InterfacePtr<IPanelControlData> panel(this, kPanelControlDataIID);
        std::vector<Row> rows;
        // The list is emptied before the observers are detached, so a query made meanwhile finds
        // no row. Each row is detached before its removal because the panel holds the widget and
        // removing it may end its life.
        rows.swap(fRows);
        for (Row& r : rows) {
            detachRow(r.widget);
            if (panel) panel->RemoveWidget(r.widget);
        }
    }

    // Rows for the nodes on screen: kept where the node stays, made where
    // it appears, deleted where it goes.
    void layout() {
        InterfacePtr<IPanelControlData> panel(this, kPanelControlDataIID);
        InterfacePtr<ITreeViewWidgetMgr> mgr(this, kTreeViewWidgetMgrIID);
        InterfacePtr<IControlView> view(this, kControlViewIID);
        if (!panel || !mgr || !view) return;
        int capacity = GetNumRowsInView();
        // Some more than fit: the first row made may tell a smaller height.
        const int window = capacity + 64;
        std::vector<std::pair<NodeID, int>> shown;
        const int total = walk(fScroll, window, shown);
        // Keeps the last page full: with 30 shown nodes, 10 rows in view and a position of 25, the
        // top becomes 20 and the nodes are collected again from there. A negative position becomes
        // 0.
        const int top = std::clamp(fScroll, 0, std::max(0, total - capacity));
        if (top != fScroll) {
            fScroll = top;
            shown.clear();
            walk(fScroll, window, shown);
        }

        std::vector<Row> old;
        // Until the new list is stored, QueryWidgetFromNode finds no rows, so a selected row is
        // hilited directly in the loop rather than through the controller.
        old.swap(fRows);
        std::vector<Row> next;
        for (std::size_t i = 0; i < shown.size() && static_cast<int>(next.size()) < capacity; ++i) {
            const NodeID& node = shown[i].first;
            auto it = std::find_if(old.begin(), old.end(), [&](const Row& r) { return r.node == node; });
            if (it != old.end()) {
                next.push_back(std::move(*it));
                old.erase(it);
                continue;
            }
            IControlView* widget = mgr->CreateWidgetForNode(node);
            // A node without a widget gets no row, and the next one takes its place on screen.
            if (!widget) continue;
            // For a view 200 high the default height gives 10 rows; a first row 10 high raises
            // that to 20, which the 64 extra nodes already cover. A kept row before this one means
            // the height is already known.
            if (fRows.empty() && next.empty() && widget->GetFrame().Height() > 0) {
                // The first row made tells the row height, and so how many fit.
                fRowHeight = widget->GetFrame().Height();
                capacity = GetNumRowsInView();
            }
            InterfacePtr<ITreeNodeData> data(widget, kTreeNodeDataIID);
            // The node is set before the row is filled and observed, so both can read it from the
            // row.
            if (data) data->Set(node);
            panel->AddWidget(widget);
            widget->Release();  // the panel holds it
            // Indented first, so a manager that lays its rows out itself has the last word.
            indent(widget, mgr->GetIndentForNode(node));
            mgr->ApplyNodeIDToWidget(node, widget, 0);
            InterfacePtr<ITreeViewController> controller(this, kTreeViewControllerIID);
            if (controller && controller->IsSelected(node)) widget->Hilite();
            next.push_back({node, widget});
            // Attached last, so the observer does not see the filling and hiliting of its own new
            // row.
            InterfacePtr<IObserver> observer(widget, IObserver::kDefaultIID);
            if (observer) observer->AutoAttach();
        }
        for (Row& r : old) {
            detachRow(r.widget);
            panel->RemoveWidget(r.widget);
        }
        fRows = std::move(next);
        const PMReal width = view->GetFrame().Width();
        // Frames follow from the index on screen, so kept rows move to their new place: with rows
        // of 18, the third spans 36 to 54.
        for (std::size_t i = 0; i < fRows.size(); ++i) {
            const PMReal top = static_cast<PMReal>(i) * fRowHeight;
            fRows[i].widget->SetFrame({0, top, width, top + fRowHeight}, false);
        }
        view->Invalidate();
    }

    // Moves only the row's direct children; with an indent of 12, one at left 4 goes to 16. Run
    // once per new row, since a second run would add the indent again.
    static void indent(IControlView* row, PMReal by) {
        if (by == 0) return;
        InterfacePtr<IPanelControlData> children(row, kPanelControlDataIID);
        for (int i = 0; children && i < children->Length(); ++i) {
            IControlView* c = children->GetWidget(i);
            const PMRect f = c->GetFrame();
            c->MoveTo({f.left + by, f.top}, false);
        }
    }

    NodeID fRoot;
    std::set<NodeID> fExpanded;
    std::vector<Row> fRows;
    std::int32_t fScroll = 0;
    PMReal fRowHeight = kDefaultRowHeight;
};

class TreeViewControllerImpl : public CPMUnknown<ITreeViewController> {
public:
    using CPMUnknown::CPMUnknown;
    void GetSelectedItems(NodeIDList& out) const override { out = fSelected; }
    void Select(const NodeID& node, bool invalidate, bool notify) override {
        if (!node.IsValid()) return;
        if (!fMulti) {
            // Selecting the sole selected node again changes nothing and sends no message. If
            // several are left from multiple selection, they are all replaced.
            if (fSelected.size() == 1 && fSelected.front() == node) return;
            for (const NodeID& n : fSelected) hilite(n, false);
            fSelected.clear();
        } else if (IsSelected(node)) {
            return;
        }
        fSelected.push_back(node);
        hilite(node, true);
        changed(invalidate, notify);
    }
    void Deselect(const NodeID& node, bool invalidate, bool notify) override {
        auto it = std::find(fSelected.begin(), fSelected.end(), node);
        if (it == fSelected.end()) return;
        fSelected.erase(it);
        hilite(node, false);
        changed(invalidate, notify);
    }
    void DeselectAll(bool invalidate, bool notify) override {
        if (fSelected.empty()) return;
        for (const NodeID& n : fSelected) hilite(n, false);
        fSelected.clear();
        changed(invalidate, notify);
    }
    bool IsSelected(const NodeID& node) const override {
        return std::find(fSelected.begin(), fSelected.end(), node) != fSelected.end();
    }
    bool IsMultiSelection() const override { return fMulti; }
    // Turning this off leaves the current selection as it is until the next Select.
    void SetMultiSelection(bool on) override { fMulti = on; }

private:
    void hilite(const NodeID& node, bool on) const {
        InterfacePtr<ITreeViewMgr> mgr(this, kTreeViewMgrIID);
        InterfacePtr<IControlView> row(mgr ? mgr->QueryWidgetFromNode(node) : nullptr);
        // A selected node that is off screen has no row to mark; layout hilites it when its row is
        // made.
        if (!row) return;
        if (on)
            row->Hilite();
        else
            row->Unhilite();
    }
    // Called after the list and the hiliting are updated, so whoever gets the message reads the
    // new selection.
    void changed(bool invalidate, bool notify) {
        if (invalidate) WidgetUtils::InvalidateWidget(this);
        if (notify) WidgetUtils::Notify(this, kListSelectionChangedMessage, kTreeViewControllerIID);
    }
    NodeIDList fSelected;
    bool fMulti = false;
};

// Resizing the tree view changes how many rows it shows.
class TreeViewControlView : public CControlView {
public:
    using CControlView::CControlView;
    void Resize(PMPoint dimensions, bool invalidate) override {
        CControlView::Resize(dimensions, invalidate);
        InterfacePtr<ITreeViewMgr> mgr(this, kTreeViewMgrIID);
        // The root has no row of its own, so this amounts to a new layout for the new height and
        // width. A tree without a root has nothing to lay out yet.
        if (mgr && mgr->GetRootNode().IsValid()) mgr->NodeChanged(mgr->GetRootNode());
    }
};

enum : std::uint32_t { kTreeViewControlViewImpl = 0x13040 };

CREATE_PMINTERFACE(TreeNodeDataImpl, kTreeNodeDataImpl);
CREATE_PMINTERFACE(TreeViewMgrImpl, kTreeViewMgrImpl);
CREATE_PMINTERFACE(TreeViewControllerImpl, kTreeViewControllerImpl);
CREATE_PMINTERFACE(TreeViewControlView, kTreeViewControlViewImpl);

const AddInRegistration sTreeView(kTreeViewWidgetBoss, kControlViewIID, ImplementationID(kTreeViewControlViewImpl));

}  // namespace
}  // namespace host

namespace host::uiimpl {

namespace {
// Goes down through panels depth first and calls `f` on each tree manager found; a null view is
// ignored.
template <class F>
void forEachTree(IControlView* view, F&& f) {
    if (!view) return;
    InterfacePtr<ITreeViewMgr> mgr(view, kTreeViewMgrIID);
    if (mgr) {
        f(mgr.get());
        return;  // its children are its rows, which hold no trees
    }
    InterfacePtr<IPanelControlData> children(view, kPanelControlDataIID);
    for (int i = 0; children && i < children->Length(); ++i) forEachTree(children->GetWidget(i), f);
}
}  // namespace

void BuildTrees(IControlView* root) {
    forEachTree(root, [](ITreeViewMgr* mgr) {
        // Trees that already have a root are left alone, so a repeated call keeps their rows,
        // expansion and scroll position.
        if (!mgr->GetRootNode().IsValid()) mgr->ChangeRoot(false);
    });
}

void ClearTrees(IControlView* root) {
    // Afterwards the root is invalid, so a later BuildTrees fills the tree again.
    forEachTree(root, [](ITreeViewMgr* mgr) { mgr->ClearTree(false); });
}

}  // namespace host::uiimpl
