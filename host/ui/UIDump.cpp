/*
 * Writes a widget and everything below it as indented text, one line per widget with its kind, ID,
 * frame, state and value. The value depends on which data interfaces the widget carries, tried in
 * a fixed order. Tree views are written by node instead of by child widget, so nodes scrolled off
 * screen appear too, and the texts of rows on screen are gathered from their visible widgets.
 */
#include "host/ui/EditBoxAttributes.h"
#include "host/ui/TreeView.h"
#include "host/ui/UITest.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"

#include <cstdio>
#include <string>

namespace host {

namespace {

std::string dumpNumber(PMReal v) {
    // %g gives at most six significant digits and drops trailing zeros: 20 becomes 20 and 12.50
    // becomes 12.5. Its longest result fits the buffer easily.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Returns an empty string both for empty text and for a widget without text data; callers that
// must tell these apart query the interface themselves.
std::string text(const IPMUnknown* w) {
    InterfacePtr<ITextControlData> data(w, kTextControlDataIID);
    return data ? data->GetString().GetUTF8String() : std::string();
}

// The texts of a tree row's widgets, in order.
std::string rowTexts(const IControlView* row) {
    std::string out;
    InterfacePtr<IPanelControlData> children(row, kPanelControlDataIID);
    for (int i = 0; children && i < children->Length(); ++i) {
        IControlView* c = children->GetWidget(i);
        // A hidden widget is skipped with all it contains, so an expander hidden on a leaf row
        // adds nothing.
        if (!c->IsVisible()) continue;
        InterfacePtr<ITextControlData> data(c, kTextControlDataIID);
        // Not "literal" + a temporary string: GCC 12 gives that a false -Wrestrict.
        if (data) {
            if (!out.empty()) out += ' ';
            out += quoted(data->GetString().GetUTF8String());
        }
        InterfacePtr<IPanelControlData> inner(c, kPanelControlDataIID);
        if (inner) {
            // Nested panels add their texts at their own place in the order, joined by single
            // spaces.
            const std::string more = rowTexts(c);
            if (!more.empty()) out += (out.empty() ? "" : " ") + more;
        }
    }
    return out;
}

std::string value(const IControlView* w) {
    // Tested first, so a password is never written by the later cases; three stars stand for text
    // of whatever length.
    if (WidgetUtils::IsKind(w, kPasswordEditBoxWidgetBoss)) return quoted(text(w).empty() ? "" : "***");
    InterfacePtr<IEditBoxAttributes> attributes(w, kEditBoxAttributesIID);
    if (attributes && attributes->GetReadOnly()) {
        InterfacePtr<ITextControlData> shown(w, kTextControlDataIID);
        return quoted(shown ? shown->GetString().GetUTF8String() : std::string()) + " read-only";
    }
    InterfacePtr<ITriStateControlData> tri(w, kTriStateControlDataIID);
    if (tri) {
        // The state is used directly as the index, so it must stay within 0 to 2.
        static const char* kStates[] = {"[ ]", "[-]", "[x]"};
        const std::string label = text(w);
        // Not kStates[...] + a temporary string: GCC 12 gives "literal" + a temporary a false -Wrestrict.
        std::string shown = kStates[tri->GetState()];
        if (!label.empty()) shown += ' ' + quoted(label);
        return shown;
    }
    InterfacePtr<IDropDownListController> dropDown(w, kDropDownListControllerIID);
    InterfacePtr<IStringListControlData> list(w, kStringListControlDataIID);
    // Needs both interfaces, and gives for example #2 of 5 "Solid".
    if (dropDown && list)
        // '#', not "#": GCC 12 gives "literal" + a temporary string a false -Wrestrict.
        return '#' + std::to_string(dropDown->GetSelected()) + " of " + std::to_string(list->Length()) + " " +
               quoted(text(w));
    InterfacePtr<ICounterControlData> counter(w, kCounterControlDataIID);
    if (counter)
        return std::to_string(counter->GetValue()) + " in " + std::to_string(counter->GetMinimum()) + ".." +
               std::to_string(counter->GetMaximum());
    InterfacePtr<ISplitterControlData> splitter(w, kSplitterControlDataIID);
    if (splitter) return "at " + dumpNumber(splitter->GetValue());
    InterfacePtr<ITreeViewMgr> tree(w, kTreeViewMgrIID);
    // The count covers all shown nodes, also those scrolled off screen; the position is the index
    // of the top row.
    if (tree)
        return "rows " + std::to_string(tree->GetShownNodes().size()) + " top " +
               std::to_string(tree->GetScrollPosition());
    InterfacePtr<IWindow> window(w, kWindowIID);
    if (window) return quoted(window->GetTitle().GetUTF8String());
    InterfacePtr<ITextControlData> data(w, kTextControlDataIID);
    // Empty text still gives a pair of quotes, while a widget without text data gives nothing, and
    // dump then leaves the value out.
    return data ? quoted(data->GetString().GetUTF8String()) : std::string();
}

void dumpTree(const IControlView* w, const std::string& indent, std::string& out) {
    InterfacePtr<ITreeViewMgr> mgr(w, kTreeViewMgrIID);
    InterfacePtr<ITreeViewController> controller(w, kTreeViewControllerIID);
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(w, kTreeViewHierarchyAdapterIID);
    if (!mgr || !controller) return;
    for (const auto& [node, depth] : mgr->GetShownNodes()) {
        // Expansion is tested first, so an expanded node is marked + even if it has no children
        // now; - is a collapsed node with children and . a leaf.
        const char* mark = mgr->IsNodeExpanded(node) ? "+"
                           : (adapter && adapter->GetNumChildren(node) > 0) ? "-"
                                                                            : ".";
        // Depth starts at 1 for the root's children, so those get no extra indent and a node at
        // depth 3 gets four spaces.
        out += indent + std::string(2 * static_cast<std::size_t>(depth - 1), ' ') + mark;
        InterfacePtr<IControlView> row(mgr->QueryWidgetFromNode(node));
        // ' ', not " ": GCC 12 gives "literal" + a temporary string a false -Wrestrict.
        out += row ? ' ' + rowTexts(row.get()) : std::string(" (off screen)");
        if (controller->IsSelected(node)) out += " *";
        out += "\n";
    }
}

void dump(const IControlView* w, int depth, std::string& out) {
    const std::string indent(2 * static_cast<std::size_t>(depth), ' ');
    const PMRect f = w->GetFrame();
    // Room enough for 0x, eight hex digits and the terminator.
    char id[16];
    std::snprintf(id, sizeof id, "0x%x", static_cast<unsigned>(w->GetWidgetID().value));
    out += indent + WidgetUtils::Kind(w) + " " + id + " [" + dumpNumber(f.left) + " " + dumpNumber(f.top) + " " +
           dumpNumber(f.right) + " " + dumpNumber(f.bottom) + "] " + (w->IsVisible() ? "shown" : "hidden") + " " +
           (w->IsEnabled() ? "enabled" : "disabled");
    const std::string v = value(w);
    if (!v.empty()) out += " " + v;
    out += "\n";
    // Stops here because the tree's children are its row widgets, which dumpTree has already
    // covered by their texts.
    if (WidgetUtils::IsKind(w, kTreeViewWidgetBoss)) {
        dumpTree(w, indent + "  ", out);
        return;
    }
    InterfacePtr<IPanelControlData> children(w, kPanelControlDataIID);
    // Hidden widgets are followed too, unlike in rowTexts, and marked as hidden on their own line.
    for (int i = 0; children && i < children->Length(); ++i) dump(children->GetWidget(i), depth + 1, out);
}

}  // namespace

namespace UIDump {
std::string Dump(const IControlView* root) {
    std::string out;
    // A null root gives an empty string.
    if (root) dump(root, 0, out);
    return out;
}
}  // namespace UIDump

}  // namespace host
