/*
 * Turns simulated mouse, wheel and key input into calls on widget event handlers, and supplies the
 * default handlers themselves. The UIEvents functions pick a target by point or by widget ID,
 * build an IEvent and pass it to dispatch, which climbs from the target through its parents until
 * a handler returns true. The handlers here add no state of their own: they query the data
 * interfaces of their widget and change those. Event points are in window coordinates, and
 * dispatch derives the local point for each handler.
 */
#include "host/FactoryList.h"
#include "host/ui/EditBoxAttributes.h"
#include "host/ui/Events.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIImpl.h"
#include "host/ui/UITest.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"

#include <algorithm>

namespace host {

namespace {

// ---- the default handlers of the host's widget classes ----

bool enabled(const IEventHandler* h) {
    // A handler without a view counts as disabled.
    IControlView* view = h->GetView();
    return view && view->IsEnabled();
}

class ButtonEH : public CEventHandler {
public:
    using CEventHandler::CEventHandler;
    bool LButtonDn(IEvent*) override {
        // A disabled button still answers true, so the press stops here and does not climb to the
        // parent handlers.
        if (enabled(this)) GetView()->Hilite();
        return true;
    }
    bool LButtonUp(IEvent*) override {
        if (!enabled(this)) return true;
        GetView()->Unhilite();
        InterfacePtr<IBooleanControlData> data(this, kBooleanControlDataIID);
        // The press takes effect on release, after the highlight is removed; LButtonDn only
        // highlights.
        if (data) data->Press();
        return true;
    }
};

class CheckBoxEH : public CEventHandler {
public:
    using CEventHandler::CEventHandler;
    // Claims the press without changing anything; the toggle waits for the release, so one click
    // flips the state once.
    bool LButtonDn(IEvent*) override { return true; }
    bool LButtonUp(IEvent*) override {
        if (!enabled(this)) return true;
        InterfacePtr<ITriStateControlData> data(this, kTriStateControlDataIID);
        if (data) data->SetState(data->IsSelected() ? ITriStateControlData::kUnselected : ITriStateControlData::kSelected);
        return true;
    }
};

class EditBoxEH : public CEventHandler {
public:
    using CEventHandler::CEventHandler;
    bool LButtonDn(IEvent*) override { return true; }
    bool KeyDown(IEvent* e) override {
        if (!enabled(this)) return true;
        InterfacePtr<IEditBoxAttributes> attributes(this, kEditBoxAttributesIID);
        // A read-only box swallows the key. Type therefore reports true for it although the text
        // stays as it was.
        if (attributes && attributes->GetReadOnly()) return true;
        InterfacePtr<ITextControlData> data(this, kTextControlDataIID);
        // Without text data the key is declined and goes on to the parents.
        if (!data) return false;
        WideString text = data->GetString().GetWideString();
        // There is no caret: backspace removes the last character and any other key is appended.
        // "ab" then 8 gives "a"; on empty text 8 removes nothing, yet SetString is still called.
        if (e->key == 8) {
            if (text.CharCount() > 0) text.Remove(text.CharCount() - 1, 1);
        } else {
            text.AppendUTF32TextChar(e->key);
        }
        data->SetString(PMString(text));
        return true;
    }
    bool CanHaveKeyFocus() const override { return true; }
    bool WantsTabKeyFocus() const override { return true; }
};

class DropDownEH : public CEventHandler {
public:
    using CEventHandler::CEventHandler;
    // The list opens; the choice arrives as a selection (ChooseListItem).
    bool LButtonDn(IEvent*) override { return true; }
};

class ScrollBarEH : public CEventHandler {
public:
    using CEventHandler::CEventHandler;
    bool MouseWheel(IEvent* e) override {
        InterfacePtr<ICounterControlData> data(this, kCounterControlDataIID);
        // Answering false lets an enclosing widget, such as a tree view, have the wheel.
        if (!data || !enabled(this)) return false;
        data->SetValue(data->GetValue() + e->wheelDelta);
        return true;
    }
};

class TreeViewEH : public CEventHandler {
public:
    using CEventHandler::CEventHandler;
    bool MouseWheel(IEvent* e) override {
        InterfacePtr<ITreeViewMgr> mgr(this, kTreeViewMgrIID);
        if (!mgr) return false;
        // The delta is added to the current position: at 10, a delta of -3 asks for 7.
        mgr->SetScrollPosition(mgr->GetScrollPosition() + e->wheelDelta);
        return true;
    }
};

// The tree view a row belongs to, with its node.
struct RowContext {
    NodeID node;
    InterfacePtr<ITreeViewMgr> mgr;
    InterfacePtr<ITreeViewController> controller;
};
// Finds the node and its tree for a handler on the row itself or on a widget inside it, such as an
// expander. On false, out may be partly filled, so callers must not use it.
bool rowContext(const IPMUnknown* inRow, RowContext& out) {
    InterfacePtr<ITreeNodeData> data(inRow, kTreeNodeDataIID);
    if (!data) {
        InterfacePtr<IWidgetParent> parent(inRow, kWidgetParentIID);
        // The handler's own object has no node data, so the search goes up to an enclosing one
        // that has.
        data.reset(parent ? static_cast<ITreeNodeData*>(parent->QueryParentFor(kTreeNodeDataIID)) : nullptr);
    }
    if (!data) return false;
    out.node = data->GetNodeID();
    // The climb to the tree starts at the object holding the node data, not at inRow, which may be
    // a widget inside the row.
    InterfacePtr<IWidgetParent> rowParent(data, kWidgetParentIID);
    if (!rowParent) return false;
    out.mgr.reset(static_cast<ITreeViewMgr*>(rowParent->QueryParentFor(kTreeViewMgrIID)));
    out.controller.reset(static_cast<ITreeViewController*>(rowParent->QueryParentFor(kTreeViewControllerIID)));
    return out.mgr && out.controller;
}

class TreeNodeEH : public CEventHandler {
public:
    using CEventHandler::CEventHandler;
    bool LButtonDn(IEvent* e) override {
        RowContext row;
        if (!rowContext(this, row)) return false;
        // Shift toggles one row and leaves the others alone. In a single-selection tree Shift is
        // ignored and the click is handled as a plain one.
        if (row.controller->IsMultiSelection() && e->ShiftKeyDown()) {
            if (row.controller->IsSelected(row.node))
                row.controller->Deselect(row.node);
            else
                row.controller->Select(row.node);
            return true;
        }
        NodeIDList now;
        row.controller->GetSelectedItems(now);
        // A click on the sole selected row makes no selection calls. With A and B selected, a
        // click on A passes this test, clears both and selects A again.
        if (now.size() == 1 && now.front() == row.node) return true;
        if (row.controller->IsMultiSelection()) row.controller->DeselectAll(true, false);
        row.controller->Select(row.node);
        return true;
    }
};

class ExpanderEH : public CEventHandler {
public:
    using CEventHandler::CEventHandler;
    bool LButtonDn(IEvent*) override {
        RowContext row;
        if (!rowContext(this, row)) return false;
        // The press alone toggles the node, so the release that follows in a click changes nothing
        // here.
        if (row.mgr->IsNodeExpanded(row.node))
            row.mgr->CollapseNode(row.node);
        else
            row.mgr->ExpandNode(row.node);
        return true;
    }
};

// The base class is registered as a handler too, for widgets that should let each event pass to
// their parents.
CREATE_PMINTERFACE(CEventHandler, uiimpl::kDefaultEventHandlerImpl.value);
CREATE_PMINTERFACE(ButtonEH, uiimpl::kButtonEventHandlerImpl.value);
CREATE_PMINTERFACE(CheckBoxEH, uiimpl::kCheckBoxEventHandlerImpl.value);
CREATE_PMINTERFACE(EditBoxEH, uiimpl::kEditBoxEventHandlerImpl.value);
CREATE_PMINTERFACE(DropDownEH, uiimpl::kDropDownEventHandlerImpl.value);
CREATE_PMINTERFACE(ScrollBarEH, uiimpl::kScrollBarEventHandlerImpl.value);
CREATE_PMINTERFACE(TreeViewEH, uiimpl::kTreeViewEventHandlerImpl.value);
CREATE_PMINTERFACE(TreeNodeEH, uiimpl::kTreeNodeEventHandlerImpl.value);
CREATE_PMINTERFACE(ExpanderEH, uiimpl::kExpanderEventHandlerImpl.value);

// ---- dispatch ----

IControlView* eventHandlersParentOf(const IControlView* view) {
    InterfacePtr<IWidgetParent> parent(view, kWidgetParentIID);
    return parent ? parent->GetParent() : nullptr;
}

// A new EventType needs a case here; without one it falls through to false for each handler and
// nobody takes it.
bool deliver(IEventHandler* h, IEvent* e) {
    switch (e->type) {
        case IEvent::kLButtonDn: return h->LButtonDn(e);
        case IEvent::kLButtonUp: return h->LButtonUp(e);
        case IEvent::kRButtonDn: return h->RButtonDn(e);
        case IEvent::kRButtonUp: return h->RButtonUp(e);
        case IEvent::kMButtonDn: return h->MButtonDn(e);
        case IEvent::kMButtonUp: return h->MButtonUp(e);
        case IEvent::kButtonDblClk: return h->ButtonDblClk(e);
        case IEvent::kButtonTrplClk: return h->ButtonTrplClk(e);
        case IEvent::kMouseMove: return h->MouseMove(e);
        case IEvent::kMouseExit: return h->MouseExit(e);
        case IEvent::kMouseDrag: return h->MouseDrag(e);
        case IEvent::kMouseWheel: return h->MouseWheel(e);
        case IEvent::kKeyDown: return h->KeyDown(e);
        case IEvent::kKeyUp: return h->KeyUp(e);
        case IEvent::kKeyCmd: return h->KeyCmd(e);
        case IEvent::kControlCmd: return h->ControlCmd(e);
    }
    return false;
}

// From the widget up through its parents until a handler takes the event.
// A disabled widget (or one in a disabled parent) takes nothing.
bool dispatch(IControlView* target, IEvent e) {
    // The whole chain is checked before any handler runs, so a disabled ancestor also blocks
    // events that an enabled widget below it would have taken.
    for (IControlView* w = target; w; w = eventHandlersParentOf(w))
        if (!w->IsEnabled()) return false;
    for (IControlView* w = target; w; w = eventHandlersParentOf(w)) {
        InterfacePtr<IEventHandler> handler(w, kEventHandlerIID);
        if (!handler) continue;
        const PMRect f = WidgetUtils::WindowFrame(w);
        // Recomputed for each widget on the way up, as each has its own frame. A point at (120,
        // 50) in a frame whose top left is (100, 40) becomes (20, 10).
        e.localWhere = {e.where.x - f.left, e.where.y - f.top};
        // A handler that answers false must leave its widget in place, because the walk continues
        // from it.
        if (deliver(handler.get(), &e)) return true;
    }
    return false;
}

// Returns the deepest visible widget at the point. A hidden widget hides its whole subtree, and a
// child is not found outside its parent's frame. Disabled widgets are still hit, so they shield
// what lies behind them.
IControlView* hit(IControlView* view, PMPoint where, bool top) {
    if (!view->IsVisible()) return nullptr;
    // The window is tested from the origin because the point is relative to it: a frame of (300,
    // 200, 500, 300) is tested as (0, 0, 200, 100).
    const PMRect f = top ? PMRect{0, 0, view->GetFrame().Width(), view->GetFrame().Height()}
                         : WidgetUtils::WindowFrame(view);
    if (!f.Contains(where)) return nullptr;
    InterfacePtr<IPanelControlData> children(view, kPanelControlDataIID);
    // Runs from the last child to the first, so the later of two overlapping siblings wins.
    // Without a panel interface it starts at -1 and the view itself is the answer.
    for (int i = children ? children->Length() - 1 : -1; i >= 0; --i)
        if (IControlView* found = hit(children->GetWidget(i), where, false)) return found;
    return view;
}

IControlView* find(IControlView* window, WidgetID id) {
    if (!window) return nullptr;
    if (window->GetWidgetID() == id) return window;
    InterfacePtr<IPanelControlData> panel(window, kPanelControlDataIID);
    return panel ? panel->FindWidget(id) : nullptr;
}

PMPoint centre(const IControlView* view) {
    const PMRect f = WidgetUtils::WindowFrame(view);
    return {(f.left + f.right) / 2, (f.top + f.bottom) / 2};
}

bool pointerEvent(IControlView* window, PMPoint where, std::initializer_list<IEvent::EventType> types,
                  std::uint32_t modifiers = 0, int wheel = 0) {
    // Hit-tested once for the whole sequence, so the release goes to the widget that got the press
    // even if the press changed the layout.
    IControlView* target = window ? UIEvents::HitTest(window, where) : nullptr;
    if (!target) return false;
    bool taken = false;
    for (IEvent::EventType type : types) {
        IEvent e;
        e.type = type;
        e.where = where;
        e.modifiers = modifiers;
        e.wheelDelta = wheel;
        // dispatch stands first so that || cannot skip it: each event is sent even after an
        // earlier one was taken. One taken event makes the result true.
        taken = dispatch(target, e) || taken;
    }
    return taken;
}

bool typeInto(IControlView* target, PMPoint where, std::string_view utf8) {
    const WideString text = WideString::FromUTF8(utf8);
    // Empty text reports false. Otherwise the result is true only if every character was taken,
    // though the rest are still sent after one is refused.
    bool taken = !text.empty();
    for (int i = 0; i < text.CharCount(); ++i) {
        IEvent e;
        e.type = IEvent::kKeyDown;
        e.where = where;
        e.key = text.GetChar(i);
        taken = dispatch(target, e) && taken;
    }
    return taken;
}

}  // namespace

namespace UIEvents {

IControlView* HitTest(IControlView* window, PMPoint where) { return window ? hit(window, where, true) : nullptr; }

bool Click(IControlView* window, PMPoint where, std::uint32_t modifiers) {
    return pointerEvent(window, where, {IEvent::kLButtonDn, IEvent::kLButtonUp}, modifiers);
}
bool DoubleClick(IControlView* window, PMPoint where) {
    // Only one press and release precede the double click, so a check box with the default handler
    // toggles once.
    return pointerEvent(window, where, {IEvent::kLButtonDn, IEvent::kLButtonUp, IEvent::kButtonDblClk});
}
bool RightClick(IControlView* window, PMPoint where) {
    return pointerEvent(window, where, {IEvent::kRButtonDn, IEvent::kRButtonUp});
}
bool Scroll(IControlView* window, PMPoint where, int rows) {
    return pointerEvent(window, where, {IEvent::kMouseWheel}, 0, rows);
}

bool ClickWidget(IControlView* window, WidgetID id, std::uint32_t modifiers) {
    IControlView* w = find(window, id);
    // The click goes through the hit test at the centre, so a child or an overlapping widget there
    // receives it instead, and a hidden widget gets nothing.
    return w && Click(window, centre(w), modifiers);
}
bool DoubleClickWidget(IControlView* window, WidgetID id) {
    IControlView* w = find(window, id);
    return w && DoubleClick(window, centre(w));
}
bool RightClickWidget(IControlView* window, WidgetID id) {
    IControlView* w = find(window, id);
    return w && RightClick(window, centre(w));
}

bool ScrollWidget(IControlView* window, WidgetID id, int rows) {
    IControlView* w = find(window, id);
    return w && Scroll(window, centre(w), rows);
}

bool Type(IControlView* window, WidgetID id, std::string_view utf8) {
    IControlView* target = find(window, id);
    // Keys go straight to the widget found, with no hit test, so visibility and overlap do not
    // matter here; TypeAt does depend on them. The centre only fills in the event's point.
    return target && typeInto(target, centre(target), utf8);
}
bool TypeAt(IControlView* window, PMPoint where, std::string_view utf8) {
    IControlView* target = HitTest(window, where);
    return target && typeInto(target, where, utf8);
}

PMString TipAt(IControlView* window, PMPoint where) {
    for (IControlView* w = HitTest(window, where); w; w = eventHandlersParentOf(w)) {
        InterfacePtr<ITip> tip(w, kTipIID);
        // The nearest widget with a tip interface answers, even if its text is empty; its parents
        // are then not asked.
        if (!tip) continue;
        const PMRect f = WidgetUtils::WindowFrame(w);
        return tip->GetTipText({where.x - f.left, where.y - f.top});
    }
    return {};
}

bool ChooseListItem(IControlView* window, WidgetID id, int index) {
    IControlView* w = find(window, id);
    InterfacePtr<IDropDownListController> list(w, kDropDownListControllerIID);
    if (!list || !w->IsEnabled()) return false;
    list->Select(index, true, true);
    // Reads the selection back, so an index the list did not accept gives false. Choosing the
    // index already selected gives true.
    return list->GetSelected() == index;
}

IControlView* RowOfNode(IControlView* treeView, const NodeID& node) {
    InterfacePtr<ITreeViewMgr> mgr(treeView, kTreeViewMgrIID);
    InterfacePtr<IControlView> row(mgr ? mgr->QueryWidgetFromNode(node) : nullptr);
    return row.get();  // held by the tree
}

void ResizeWindow(IControlView* window, PMReal width, PMReal height) {
    if (!window) return;
    // The constrained size may differ from the one asked for, and the top left stays put: if (100,
    // 50) is constrained to (200, 80), a frame at (10, 20) ends at (210, 100).
    const PMPoint size = window->ConstrainDimensions({width, height});
    const PMRect f = window->GetFrame();
    window->SetFrame({f.left, f.top, f.left + size.x, f.top + size.y}, true);
}

}  // namespace UIEvents

}  // namespace host
