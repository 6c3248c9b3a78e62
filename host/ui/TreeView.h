// Tree views: a plug-in tells the shape of its tree through a hierarchy
// adapter (node identities it defines itself, owned by NodeID handles) and
// makes and fills the row widgets through a widget manager. The host shows
// one row widget per node on screen: the root's descendants through
// expanded nodes, as many as the view's height holds from the scroll
// position; rows that leave the screen are deleted.
#pragma once

#include "host/Object.h"
#include "host/Strings.h"
#include "host/ui/UIIDs.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace host {

class IControlView;
class IPMStream;

// The payload of a node identity, defined by the plug-in.
class NodeIDClass {
public:
    virtual ~NodeIDClass() = default;
    virtual std::int32_t GetNodeType() const = 0;
    // -1, 0 or 1; only nodes of one type are compared.
    virtual std::int32_t Compare(const NodeIDClass* other) const = 0;
    virtual NodeIDClass* Clone() const = 0;
    virtual void Read(IPMStream* stream) = 0;
    virtual void Write(IPMStream* stream) = 0;
    virtual PMString GetDescription() const = 0;
};

// Owns one payload; copies clone it. An empty handle is the invalid node.
class NodeID {
public:
    NodeID() = default;
    // Adopts the payload.
    NodeID(NodeIDClass* adopted) : fNode(adopted) {}  // NOLINT: handles are made from payloads
    NodeID(const NodeID& o) : fNode(o.fNode ? o.fNode->Clone() : nullptr) {}
    NodeID(NodeID&&) noexcept = default;
    NodeID& operator=(const NodeID& o) {
        if (this != &o) fNode.reset(o.fNode ? o.fNode->Clone() : nullptr);
        return *this;
    }
    NodeID& operator=(NodeID&&) noexcept = default;

    const NodeIDClass* Get() const { return fNode.get(); }
    const NodeIDClass* operator->() const { return fNode.get(); }
    bool IsValid() const { return fNode != nullptr; }
    explicit operator bool() const { return IsValid(); }
    // Invalid nodes first, then by node type, then by Compare.
    friend bool operator<(const NodeID& a, const NodeID& b);
    friend bool operator==(const NodeID& a, const NodeID& b);

private:
    std::unique_ptr<NodeIDClass> fNode;
};
using NodeID_rv = NodeID;
inline const NodeID kInvalidNodeID{};
using NodeIDList = std::vector<NodeID>;

class ITreeViewHierarchyAdapter : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kTreeViewHierarchyAdapterIID;
    virtual NodeID_rv GetRootNode() const = 0;
    virtual NodeID_rv GetParentNode(const NodeID& node) const = 0;
    virtual std::int32_t GetNumChildren(const NodeID& node) const = 0;
    virtual NodeID_rv GetNthChild(const NodeID& node, const std::int32_t& nth) const = 0;
    virtual std::int32_t GetChildIndex(const NodeID& parent, const NodeID& child) const = 0;
    virtual NodeID_rv GetGenericNodeID() const = 0;
    // Whether the n-th child is shown (asked between count and child).
    virtual bool ShouldAddNthChild(const NodeID& /*node*/, const std::int32_t& /*nth*/) const { return true; }
};

class ITreeViewWidgetMgr : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kTreeViewWidgetMgrIID;
    // A new row widget for the node (a reference the caller owns).
    virtual IControlView* CreateWidgetForNode(const NodeID& node) const = 0;
    virtual WidgetID GetWidgetTypeForNode(const NodeID& node) const = 0;
    // Fills the row; `message` is 0 when the row is made, 1 when refreshed.
    virtual bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, std::int32_t message = 0) const = 0;
    virtual PMReal GetIndentForNode(const NodeID& node) const = 0;
};

// The widget manager base: rows are not indented; filling shows the row's
// expander (widget 0x61E) only for a node with children, selected when
// the node is expanded, and moves the row's children right by the indent.
class CTreeViewWidgetMgr : public CPMUnknown<ITreeViewWidgetMgr> {
public:
    explicit CTreeViewWidgetMgr(Boss* boss, std::int32_t style = 0) : CPMUnknown(boss), fStyle(style) {}
    bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, std::int32_t message = 0) const override;
    PMReal GetIndentForNode(const NodeID&) const override { return 0; }
    std::int32_t GetStyle() const { return fStyle; }

private:
    std::int32_t fStyle;
};

class ITreeViewMgr : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kTreeViewMgrIID;
    // Drops every row, the root, expansion and selection.
    virtual void ClearTree(bool invalidate = true) = 0;
    // Builds the rows anew from the adapter's root; a new root (`newRoot`)
    // also forgets expansion, selection and scrolling.
    virtual void ChangeRoot(bool newRoot = false) = 0;
    virtual NodeID_rv GetRootNode() const = 0;
    virtual void ExpandNode(const NodeID& node, bool recursive = false) = 0;
    virtual void CollapseNode(const NodeID& node, bool recursive = false) = 0;
    virtual bool IsNodeExpanded(const NodeID& node) const = 0;
    // Scrolls so the node's row is on screen (kind 2: when it is not yet,
    // put it at the top). Its ancestors must be expanded.
    virtual void ScrollToNode(const NodeID& node, std::int32_t kind = 2) = 0;
    // Fills the node's row (and its descendants' rows) again.
    virtual void RefreshNode(const NodeID& node, bool recursive = true) = 0;
    // The node's children changed: the rows are built again.
    virtual void NodeChanged(const NodeID& node, bool recursive = false) = 0;
    // The node's row widget, with a reference taken; null when not on screen.
    virtual IControlView* QueryWidgetFromNode(const NodeID& node) const = 0;
    // Nodes on the rows of a fully scrolled list: every node whose
    // ancestors below the root are expanded, in order, with their depth (1
    // for the root's children).
    virtual std::vector<std::pair<NodeID, int>> GetShownNodes() const = 0;
    virtual std::int32_t GetScrollPosition() const = 0;  // index of the top row
    virtual void SetScrollPosition(std::int32_t row) = 0;
    virtual std::int32_t GetNumRowsInView() const = 0;
};

class ITreeViewController : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kTreeViewControllerIID;
    // Selection changes tell kListSelectionChangedMessage on this protocol.
    virtual void GetSelectedItems(NodeIDList& out) const = 0;
    // In a single-selection tree selecting replaces the selection.
    virtual void Select(const NodeID& node, bool invalidate = true, bool notify = true) = 0;
    virtual void Deselect(const NodeID& node, bool invalidate = true, bool notify = true) = 0;
    virtual void DeselectAll(bool invalidate = true, bool notify = true) = 0;
    virtual bool IsSelected(const NodeID& node) const = 0;
    virtual bool IsMultiSelection() const = 0;
    virtual void SetMultiSelection(bool on) = 0;
};

// On each row widget: the node it shows.
class ITreeNodeData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kTreeNodeDataIID;
    virtual const NodeID& GetNodeID() const = 0;
    virtual void Set(const NodeID& node) = 0;
};

}  // namespace host
