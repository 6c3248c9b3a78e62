/*
 * Drives panels and trees of a live session the way a user would, and reads back what they show.
 * Tree work goes from text to node: open looks up each name with nodeWith and clicks the expander
 * of a closed row, so that the next name can be found among the rows then shown. showPanel returns
 * plain pointers whose views fViews holds, so they are for use only until TearDown.
 */
#include "tests/uipanels/PanelsTestKit.h"

#include "host/Session.h"
#include "host/ui/Panels.h"
#include "host/ui/UITest.h"
#include "host/ui/WidgetData.h"

#include <sstream>

using namespace host;

namespace panelstest {

void PanelsTest::SetUp()
{
    LiveUISessionTest::SetUp();
}

void PanelsTest::TearDown()
{
    // The views are let go while the session still stands; the base class's tear-down comes after.
    fViews.clear();
    LiveUISessionTest::TearDown();
}

void PanelsTest::loginToBase()
{
    // The version is stored before the login, and the check after it proves that the session took
    // it up as the current one.
    storeVersion(L"V-BASE", L"CTX-EN");
    ASSERT_TRUE(login());
    ASSERT_EQ(fFacade.getCurrentVersionDetail().fVersionID, L"V-BASE");
}

IControlView* PanelsTest::showPanel(uint32_t panelID)
{
    InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), kPanelMgrIID);
    if (!panels || !panels->ShowPanel(WidgetID(panelID)))
        return nullptr;
    InterfacePtr<IControlView> view(panels->QueryPanelView(WidgetID(panelID)));
    // The fixture's reference is what lets callers hold a plain pointer.
    fViews.push_back(view);
    return view.get();
}

bool PanelsTest::isPanelShown(uint32_t panelID) const
{
    InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), kPanelMgrIID);
    return panels && panels->IsPanelShown(WidgetID(panelID));
}

IControlView* PanelsTest::find(IControlView* root, uint32_t widgetID)
{
    InterfacePtr<IPanelControlData> children(root, kPanelControlDataIID);
    // A root without child widgets gives null, just as an unknown ID does, so callers have one
    // case to check.
    return children ? children->FindWidget(WidgetID(widgetID)) : nullptr;
}

std::string PanelsTest::rows(IControlView* tree)
{
    const std::string dump = UIDump::Dump(tree);
    // The first line of the dump is the tree itself and is dropped. Of the rest each line loses
    // two characters: "    . b" becomes "  . b". A dump without a line break gives an empty
    // string.
    const size_t first = dump.find('\n');
    std::string out;
    std::istringstream lines(first == std::string::npos ? std::string() : dump.substr(first + 1));
    for (std::string line; std::getline(lines, line);) {
        // Two spaces of the tree's own indent, then the rows' depth.
        out += line.substr(std::min(line.size(), static_cast<size_t>(2))) + "\n";
    }
    return out;
}

NodeID PanelsTest::nodeWith(IControlView* tree, const std::string& text)
{
    InterfacePtr<ITreeViewMgr> manager(tree, kTreeViewMgrIID);
    if (!manager)
        return NodeID();
    // Only shown nodes are searched, so a text below a closed row is not found. The first row with
    // a visible text equal to the whole string wins; part of a text is no match.
    for (const auto& [node, depth] : manager->GetShownNodes()) {
        InterfacePtr<IControlView> row(manager->QueryWidgetFromNode(node));
        InterfacePtr<IPanelControlData> children(row.get(), kPanelControlDataIID);
        for (int i = 0; children && i < children->Length(); ++i) {
            InterfacePtr<ITextControlData> data(children->GetWidget(i), kTextControlDataIID);
            if (data && children->GetWidget(i)->IsVisible() && data->GetString().GetUTF8String() == text)
                return node;
        }
    }
    return NodeID();
}

bool PanelsTest::clickExpander(IControlView* tree, const NodeID& node)
{
    IControlView* row = UIEvents::RowOfNode(tree, node);
    InterfacePtr<IPanelControlData> children(row, kPanelControlDataIID);
    IControlView* expander = children ? children->FindWidget(kTreeNodeExpanderWidgetID, 1) : nullptr;
    if (!expander)
        return false;
    // The click goes to the window at the middle of the expander's frame: edges at 10 and 20 give
    // 15.
    const PMRect frame = WidgetUtils::WindowFrame(expander);
    IControlView* window = WidgetUtils::TopWidget(tree);
    return UIEvents::Click(window, {(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2});
}

NodeID PanelsTest::open(IControlView* tree, const std::vector<std::string>& names)
{
    NodeID node;
    for (const std::string& name : names) {
        node = nodeWith(tree, name);
        if (!node.IsValid())
            return node;
        InterfacePtr<ITreeViewMgr> manager(tree, kTreeViewMgrIID);
        // A click on an open row would close it, so only closed ones are clicked. The last name is
        // opened too, and its node is the result; an empty list gives an invalid node.
        if (!manager->IsNodeExpanded(node))
            clickExpander(tree, node);
    }
    return node;
}

void PanelsTest::select(IControlView* tree, const std::vector<NodeID>& nodes)
{
    InterfacePtr<ITreeViewController> controller(tree, kTreeViewControllerIID);
    controller->DeselectAll(true, false);
    // The third argument is true for the last node alone: two nodes give false, then true.
    for (size_t i = 0; i < nodes.size(); ++i)
        controller->Select(nodes[i], true, i + 1 == nodes.size());
}

int PanelsTest::asserts(const std::string& text) const
{
    const std::string log = read(fRoot + "/out.log");
    const std::string wanted = ", " + text;
    int n = 0;
    for (size_t at = log.find("software assert: "); at != std::string::npos; at = log.find("software assert: ", at + 1)) {
        const size_t end = log.find('\n', at);
        const std::string line = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // Counts a line only when it ends in the wanted text after a comma and a space. The size
        // test comes first, as the subtraction would wrap round on a shorter line.
        n += line.size() >= wanted.size() && line.compare(line.size() - wanted.size(), wanted.size(), wanted) == 0;
    }
    return n;
}

}  // namespace panelstest
