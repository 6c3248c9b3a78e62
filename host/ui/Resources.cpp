/*
 * Stores widget descriptions by resource key and builds live widget trees from them. CreateWidget
 * finds the description, and resourcesMake creates each widget, sets its basic state, applies the
 * plain values, reads in the stored state and then does the same for the children. A failure
 * anywhere gives up the whole tree and the caller gets null.
 */
#include "host/ui/Resources.h"

#include "host/BossImpl.h"
#include "host/Stream.h"
#include "host/ui/TreeView.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace host {

namespace {

using ResourcesKey = std::tuple<std::uint32_t, std::int32_t, std::uint32_t>;
std::map<ResourcesKey, WidgetSpec>& resourcesTable() {
    static auto* t = new std::map<ResourcesKey, WidgetSpec>;  // plug-ins register from static initialisers
    return *t;
}
// The plug-in ID is part of the key, so two plug-ins can use the same resource ID and type.
ResourcesKey key(const RsrcSpec& s) { return {s.plugInID, s.rsrcID, s.rsrcType}; }

PMString keyText(const std::string& text) { return PMString(text, PMString::kTranslateDuringCall); }

// Sets whatever the widget supports: a block whose interface is missing is skipped. The single
// spec.value changes meaning with the widget: 1 sets a counter to 1 and turns on multiple
// selection in a tree, while 2 sets the counter to 2 and leaves the tree with single selection.
void applyValues(IControlView* view, const WidgetSpec& spec) {
    if (!spec.text.empty()) {
        InterfacePtr<ITextControlData> text(view, kTextControlDataIID);
        if (text) text->SetString(keyText(spec.text), false, false);
        InterfacePtr<IWindow> window(view, kWindowIID);
        if (window) window->SetTitle(keyText(spec.text));
    }
    // The strings go in before the drop-down selects, so that the chosen entry already exists.
    InterfacePtr<IStringListControlData> list(view, kStringListControlDataIID);
    if (list)
        for (const auto& item : spec.items) list->AddString(keyText(item), -1, false, false);
    InterfacePtr<IDropDownListController> dropDown(view, kDropDownListControllerIID);
    if (dropDown) dropDown->Select(spec.value, false, false);
    InterfacePtr<ITriStateControlData> tri(view, kTriStateControlDataIID);
    if (tri) tri->SetState(static_cast<ITriStateControlData::TriState>(spec.value), false, false);
    InterfacePtr<ICounterControlData> counter(view, kCounterControlDataIID);
    if (counter) counter->SetValue(spec.value, false, false);
    InterfacePtr<ITreeViewController> tree(view, kTreeViewControllerIID);
    if (tree) tree->SetMultiSelection(spec.value == 1);
    InterfacePtr<ISplitterControlData> splitter(view, kSplitterControlDataIID);
    if (splitter) splitter->SetValue(spec.value);
}

// The stored state streams in as when the object is read from a file.
bool applyPersistent(IControlView* view, const WidgetSpec& spec) {
    Boss* boss = view->GetBoss();
    for (const auto& [impl, bytes] : spec.persistent) {
        auto slot = std::find_if(boss->fSlots.begin(), boss->fSlots.end(),
                                 [id = impl](const Boss::Slot& s) { return s.impl == id; });
        if (slot == boss->fSlots.end()) continue;  // its plug-in is not loaded
        MemoryStream in(bytes);
        slot->object->ReadWrite(in, impl);
        // Unreadable data fails the whole widget, unlike data for an implementation the object
        // lacks, which is skipped.
        if (!in.IsGood()) return false;
    }
    return true;
}

IControlView* resourcesMake(const WidgetSpec& spec, std::int32_t rsrcID) {
    // The smart pointer owns the widget until the end, so each early return below also releases
    // what was built so far.
    InterfacePtr<IControlView> view(static_cast<IControlView*>(CreateObject(spec.cls, kControlViewIID)));
    if (!view) return nullptr;
    view->SetWidgetID(spec.id);
    view->SetRsrcID(rsrcID);
    if (auto* base = dynamic_cast<CControlView*>(view.get()))
        base->InitState(spec.frame, spec.visible, spec.enabled);
    else {
        view->SetFrame(spec.frame, false);
        view->Show(spec.visible);
        view->Enable(spec.enabled, false);
    }
    applyValues(view.get(), spec);
    // Runs after applyValues, so stored state has the last word where both set the same thing.
    if (!applyPersistent(view.get(), spec)) return nullptr;
    if (!spec.children.empty()) {
        InterfacePtr<IPanelControlData> panel(view, kPanelControlDataIID);
        if (!panel) return nullptr;  // children need a container
        for (const WidgetSpec& c : spec.children) {
            // Children are built by recursion and carry the resource ID of the root.
            InterfacePtr<IControlView> child(resourcesMake(c, rsrcID));
            if (!child) return nullptr;
            panel->AddWidget(child.get());
        }
    }
    // Hands the reference on to the caller instead of releasing it.
    return view.forget();
}

}  // namespace

namespace ViewResources {

void Register(const RsrcSpec& spec, WidgetSpec root) { resourcesTable()[key(spec)] = std::move(root); }
void Unregister(const RsrcSpec& spec) { resourcesTable().erase(key(spec)); }

// The pointer leads into the table. Registering other keys does not move it, but unregistering
// this key makes it invalid.
const WidgetSpec* Find(const RsrcSpec& spec) {
    auto it = resourcesTable().find(key(spec));
    return it == resourcesTable().end() ? nullptr : &it->second;
}

IPMUnknown* CreateWidget(IDataBase*, const RsrcSpec& spec, PMIID iid) {
    const WidgetSpec* root = Find(spec);
    return root ? CreateWidget(*root, iid, spec.rsrcID) : nullptr;
}

IPMUnknown* CreateWidget(const WidgetSpec& spec, PMIID iid, std::int32_t rsrcID) {
    InterfacePtr<IControlView> view(resourcesMake(spec, rsrcID));
    // Only the reference taken here is passed on. If the widget lacks the requested interface, the
    // local pointer drops the last hold on it and the result is null.
    return view ? view->QueryInterface(iid) : nullptr;
}

}  // namespace ViewResources

}  // namespace host
