// Driving the widgets from tests: events at a point or on a widget, tips,
// resizing a panel, and the two views of a widget tree: a text dump to
// compare with golden files and a PNG for people to look at.
#pragma once

#include "host/Strings.h"
#include "host/ui/UIIDs.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace host {

class IControlView;
class NodeID;

namespace UIEvents {
// The deepest shown widget at a window point, no reference taken.
IControlView* HitTest(IControlView* window, PMPoint where);
// Each answers whether a handler took the event. At a point: window
// coordinates of `window`; on a widget: at its frame's centre.
bool Click(IControlView* window, PMPoint where, std::uint32_t modifiers = 0);
bool DoubleClick(IControlView* window, PMPoint where);
bool RightClick(IControlView* window, PMPoint where);
bool Scroll(IControlView* window, PMPoint where, int rows);
bool ClickWidget(IControlView* window, WidgetID id, std::uint32_t modifiers = 0);
bool DoubleClickWidget(IControlView* window, WidgetID id);
bool RightClickWidget(IControlView* window, WidgetID id);
bool ScrollWidget(IControlView* window, WidgetID id, int rows);
// Keys go to the widget (and its parents): one kKeyDown per character
// (UTF-8 text), "\b" a backspace; at a point, to the widget there.
bool Type(IControlView* window, WidgetID id, std::string_view utf8);
bool TypeAt(IControlView* window, PMPoint where, std::string_view utf8);
// The tip text at a window point (the hit widget's or a parent's).
PMString TipAt(IControlView* window, PMPoint where);
// Chooses a drop-down entry as the user does (notifying).
bool ChooseListItem(IControlView* window, WidgetID id, int index);
// The row widget of a tree node on screen, no reference taken.
IControlView* RowOfNode(IControlView* treeView, const NodeID& node);
// Resizes a panel or dialog as the user drags it: the view constrains the
// wanted size, then is given the frame (SetFrame, then Resize).
void ResizeWindow(IControlView* window, PMReal width, PMReal height);
}  // namespace UIEvents

namespace UIDump {
// One line per widget, two spaces per level:
//   kind 0xID [l t r b] shown|hidden enabled|disabled value
// Tree views list their shown nodes under them ("+" expanded, "-"
// collapsed with children, "*" selected) with their rows' texts.
std::string Dump(const IControlView* root);
}  // namespace UIDump

namespace UIRender {
// Draws the widget tree at its frame's size (custom views draw
// themselves) and writes a PNG; false with the reason on failure.
bool WritePNG(const IControlView* root, const std::string& path, std::string& error);
}  // namespace UIRender

}  // namespace host
