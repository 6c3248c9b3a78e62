/*
 * Turns a tree of template nodes into XML text and puts siblings into layout order. The XML is
 * built depth first: one output string is handed down the recursion and each node appends to it,
 * so document order is the order of fChildren. Sorting and writing are separate, and a caller who
 * wants sorted XML must sort first.
 */
#include "logic/place/dtpPageTemplateStructure.h"
// The XML form and the orders; the construction reads the document through
// the model and is defined there.

#include "logic/core/dtpXMLElement.h"

#include <algorithm>

namespace {

// Types count from 1, so 1 gives kNames[0], "Furniture", and 7 gives "Object"; anything else gives
// an empty text.
const wchar_t* frameTypeName(std::int32_t frameType) {
    static const wchar_t* const kNames[] = {L"Furniture", L"GalleyText", L"KeyLetter", L"Asset",
                                            L"Module",    L"Text",       L"Object"};
    return frameType >= 1 && frameType <= 7 ? kNames[frameType - 1] : L"";
}

void appendXML(const dtpPageTemplateNode& node, std::wstring& out) {
    static const wchar_t* const kNames[] = {L"PageTemplate", L"Group", L"Container"};
    dtpXMLElement element(node.fKind >= 0 && node.fKind <= 2 ? kNames[node.fKind] : L"Container");
    if (node.fKind == dtpPageTemplateNode::kPage) {
        element.setAttribute(L"FormatVersion", L"1.0");
        element.setIntAttribute(L"PagesInSpread", node.fPagesInSpread);
        element.setIntAttribute(L"SpreadIndex", node.fSpreadIndex);
    } else {
        // Tested as "not a group", so a kind outside the table, which is named Container above,
        // also gets the container's attributes.
        if (node.fKind != dtpPageTemplateNode::kGroup) {
            element.setAttribute(L"Type", frameTypeName(node.fFrameType));
            element.setAttribute(L"layer", node.fLayerName);
        }
        element.setDoubleAttribute(L"X", node.fX);
        element.setDoubleAttribute(L"Y", node.fY);
    }
    element.setAttribute(L"Id", node.fFrameID);
    element.setDoubleAttribute(L"Width", node.fWidth);
    element.setDoubleAttribute(L"Height", node.fHeight);
    if (node.fChildren.empty()) {
        out += element.toString(0);
        return;
    }
    // Mode 1 goes out before the children and mode 2 after them, so their text lands between the
    // two parts; a leaf needs one call.
    out += element.toString(1);
    for (const dtpPageTemplateNode& child : node.fChildren)
        appendXML(child, out);
    out += element.toString(2);
}

}  // namespace

std::wstring dtpPageTemplateStructure::toXML(const Node& node) {
    std::wstring out;
    appendXML(node, out);
    return out;
}

bool dtpPageTemplateStructure::frameOrderLess(const Node& a, const Node& b) { return a.fFrameOrder < b.fFrameOrder; }

// Later keys count only on an exact tie: with equal frame order, Y 10 comes before Y 10.5 whatever
// their X.
bool dtpPageTemplateStructure::layoutOrderLess(const Node& a, const Node& b) {
    if (a.fFrameOrder != b.fFrameOrder)
        return a.fFrameOrder < b.fFrameOrder;
    if (a.fY != b.fY)
        return a.fY < b.fY;
    if (a.fX != b.fX)
        return a.fX < b.fX;
    return a.fLayerName < b.fLayerName;
}

void dtpPageTemplateStructure::sortLevel(std::vector<Node>& nodes) {
    for (Node& node : nodes)
        sortLevel(node.fChildren);
    // Stable, so nodes equal in all four keys keep their present order.
    std::stable_sort(nodes.begin(), nodes.end(), layoutOrderLess);
}

void dtpPageTemplateStructure::sort(Node& root) { sortLevel(root.fChildren); }
