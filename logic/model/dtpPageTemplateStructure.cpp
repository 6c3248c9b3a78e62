/*
 * Builds a tree of one page from the document's iterators and writes it as XML. The constructor
 * fills the root from the page info, then addChildren walks the page's items and calls itself for
 * the items inside each one. Each level is sorted by frame order as it is finished; sort can later
 * apply the finer layout order. Positions in the tree are in millimetres, and those below the root
 * are relative to the page.
 */
#include "logic/model/dtpPageTemplateStructure.h"
// Built from the document helper's iterators and the model's page items; then
// the XML form and the orders.

#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/place/dtpPageInfo.h"

#include <algorithm>

namespace {

// Frames, containers and one entry per table; no descent (the builder
// visits members itself), no layer test, no master spreads. Static: an
// iterator keeps a reference to its options.
const dtpPageItemIteratorOptions kPageOptions(/*text*/ true, /*graphic*/ true, /*containers*/ true,
                                              /*tables*/ true, /*members*/ false, /*layer test*/ false,
                                              /*one per table*/ true, /*masters*/ false, /*in tags*/ false,
                                              /*multi-state as group*/ false);

}  // namespace

dtpPageTemplateStructure::dtpPageTemplateStructure(dtpDocumentHelper& document, std::int32_t pageIndex)
    : dtpPageTemplateNode(kPage) {
    dtpPageInfo info;
    document.getPageInfo(info, pageIndex);
    fX = info.fLocation.fLeft;
    fY = info.fLocation.fTop;
    fWidth = info.fLocation.fRight - info.fLocation.fLeft;
    fHeight = info.fLocation.fBottom - info.fLocation.fTop;
    fPagesInSpread = document.getNumPages();
    fSpreadIndex = pageIndex + 1;
    // Has to happen before addChildren, which subtracts the root's position from values already in
    // millimetres.
    for (double* value : {&fX, &fY, &fWidth, &fHeight})
        document.convertDTPToMillimetres(*value);
    // If the page yields no iterator, the tree consists of the root alone.
    if (std::unique_ptr<dtpPageItemIterator> items = document.createPageItemIteratorForNthPage(kPageOptions, pageIndex))
        addChildren(document, *items, *this);
}

void dtpPageTemplateStructure::addChildren(dtpDocumentHelper& document, dtpPageItemIterator& iterator, Node& parent) {
    while (iterator.next()) {
        std::unique_ptr<dtpPageItem> pageItem = iterator.getPageItem();
        const dtpPageItemHelper* helper = pageItem ? pageItem->getPageItemHelper() : nullptr;
        // Without a helper there are no bounds or frame data to read, so the item and anything
        // inside it are left out.
        if (!helper)
            continue;
        const dtpTOVAPageItemDataHolder& data = helper->getTOVAPageItemData();
        Node node(helper->isGroupItem(true) ? kGroup : kFrame, data.fFrameID);
        node.fFrameType = data.fFrameType;
        node.fFrameOrder = data.fFrameOrder;
        node.fPageItem = pageItem->getPageItemIDData();
        node.fLayerName = pageItem->getLayerName();
        double left = 0, top = 0, right = 0, bottom = 0;
        helper->getBounds(left, top, right, bottom);
        node.fX = left;
        node.fY = top;
        node.fWidth = right - left;
        node.fHeight = bottom - top;
        // Converted first so that both sides of the subtraction use one unit: a frame at 230 mm on
        // a page starting at 210 mm gets 20.
        for (double* value : {&node.fX, &node.fY, &node.fWidth, &node.fHeight})
            document.convertDTPToMillimetres(*value);
        // Relative to the page, however deep.
        node.fX -= fX;
        node.fY -= fY;
        // The subtree is completed before the node is moved into its parent, since the node must
        // not be used after the move.
        if (std::unique_ptr<dtpPageItemIterator> inner = createChildItemIterator(kPageOptions, *pageItem))
            addChildren(document, *inner, node);
        parent.fChildren.push_back(std::move(node));
    }
    // Frames with the same order number keep the order in which the iterator delivered them.
    std::stable_sort(parent.fChildren.begin(), parent.fChildren.end(), frameOrderLess);
}

namespace {

const wchar_t* frameTypeName(std::int32_t frameType) {
    static const wchar_t* const kNames[] = {L"Furniture", L"GalleyText", L"KeyLetter", L"Asset",
                                            L"Module",    L"Text",       L"Object"};
    // Types count from 1, so 2 gives "GalleyText"; 0, 8 or anything else outside the range gives
    // an empty name.
    return frameType >= 1 && frameType <= 7 ? kNames[frameType - 1] : L"";
}

void appendXML(const dtpPageTemplateNode& node, std::wstring& out) {
    static const wchar_t* const kNames[] = {L"PageTemplate", L"Group", L"Container"};
    // A kind outside the table is written as a container instead of reading past its end.
    dtpXMLElement element(node.fKind >= 0 && node.fKind <= 2 ? kNames[node.fKind] : L"Container");
    if (node.fKind == dtpPageTemplateNode::kPage) {
        element.setAttribute(L"FormatVersion", L"1.0");
        element.setIntAttribute(L"PagesInSpread", node.fPagesInSpread);
        element.setIntAttribute(L"SpreadIndex", node.fSpreadIndex);
    } else {
        // Groups carry a position but no type or layer, and the page carries neither these nor a
        // position.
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
    // A node without children is written as one complete element; otherwise the start and end tags
    // are written separately around the children.
    if (node.fChildren.empty()) {
        out += element.toString(0);
        return;
    }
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

// Each key counts only when those before it are equal: with the same frame order, a top of 5 comes
// before a top of 10 whatever the left edges are. A tolerance here could make the order
// inconsistent, which the sort does not allow.
bool dtpPageTemplateStructure::layoutOrderLess(const Node& a, const Node& b) {
    if (a.fFrameOrder != b.fFrameOrder)
        return a.fFrameOrder < b.fFrameOrder;
    if (a.fY != b.fY)
        return a.fY < b.fY;
    if (a.fX != b.fX)
        return a.fX < b.fX;
    return a.fLayerName < b.fLayerName;
}

// Sorts the lists below each node first, then this level; a node takes its sorted subtree along
// when it moves.
void dtpPageTemplateStructure::sortLevel(std::vector<Node>& nodes) {
    for (Node& node : nodes)
        sortLevel(node.fChildren);
    std::stable_sort(nodes.begin(), nodes.end(), layoutOrderLess);
}

void dtpPageTemplateStructure::sort(Node& root) { sortLevel(root.fChildren); }
