// Finding the structure tree panel and working its tree: the selection, the
// revealing of objects, the refresh with its caption and the template
// drop-down. Each call finds the panel anew and does nothing without it;
// only the revealing calls open it first. (The facade's calls of the same
// namespace reach these through the UI's hooks.)
#pragma once

#include <string>
#include <vector>

class dtpObjectDetail;
class dtpTOVAObjectRef;
class dtpTOVAPageItemDataHolder;
class dtpTreeNodeData;

namespace inTOVATreeViewUtils {
// Copies of the selected nodes' values, in selection order.
std::vector<dtpTreeNodeData> getSelectedNodeData();
// The first selected node's object in the holder, with the current
// version's context and workspace; nothing without a selection.
void applySelectedNode(dtpTOVAPageItemDataHolder& holder);
void getSelectedObject(dtpTOVAPageItemDataHolder& holder, std::wstring& userType);
// The objects from the root down to the first selected node.
void getSelectedObjectPath(std::vector<dtpTOVAObjectRef>& path);
// Finds the holder's object with a server search and reveals it; only
// when the panel is open and exactly one object is found.
void showHolderObject(const dtpTOVAPageItemDataHolder& holder);
// Rebuilds the tree, keeps the selection in view and sets the caption
// "parent / name".
void refreshStructurePanel();
// The template folder's documents; the stored template selected.
void buildTemplateDropDown();
// Opens the panel and reveals the path (top first).
void showObject(const std::vector<dtpTOVAObjectRef>& path);
void revealDetails(const std::vector<dtpObjectDetail>& path);
// Empties the tree.
void emptyTree();
}  // namespace inTOVATreeViewUtils
