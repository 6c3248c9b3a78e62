// The layout of one page of a page template as a tree, for the server: the
// page at the root, below it one node per frame or group, nested as groups
// and inline items nest, in millimetres from the page's top left corner.
// Built once from a document; not linked to it afterwards.
#pragma once

#include "logic/data/dtpPageItemIDData.h"

#include <cstdint>
#include <string>
#include <vector>

class dtpDocumentHelper;
class dtpPageItemIterator;

// One node; a value: copying copies the subtree.
struct dtpPageTemplateNode {
    enum Kind : std::int32_t { kPage = 0, kGroup = 1, kFrame = 2 };

    explicit dtpPageTemplateNode(std::int32_t kind = kPage, const std::wstring& frameID = std::wstring())
        : fKind(kind), fFrameID(frameID) {}

    std::int32_t fKind = kPage;
    double fX = 0.0;  // the root: the page's left edge in the spread
    double fY = 0.0;
    double fWidth = 0.0;
    double fHeight = 0.0;
    dtpPageItemIDData fPageItem;  // unset for the root
    std::int32_t fFrameType = 0;
    std::int32_t fPagesInSpread = 0;  // root only
    std::int32_t fSpreadIndex = 0;    // root only: the page index plus one
    std::vector<dtpPageTemplateNode> fChildren;
    std::int32_t fFrameOrder = 0;
    std::wstring fFrameID;
    std::wstring fLayerName;
};

class dtpPageTemplateStructure : public dtpPageTemplateNode {
public:
    using Node = dtpPageTemplateNode;

    // The tree of the page (counted from 0); children by frame order.
    dtpPageTemplateStructure(dtpDocumentHelper& document, std::int32_t pageIndex);

    // The node and its subtree as "PageTemplate", "Group" and "Container"
    // elements, without line breaks.
    static std::wstring toXML(const Node& node);
    // Every children list into layout order: frame order, then top, left
    // and layer name, compared exactly.
    static void sort(Node& root);
    static void sortLevel(std::vector<Node>& nodes);
    static bool frameOrderLess(const Node& a, const Node& b);
    static bool layoutOrderLess(const Node& a, const Node& b);

private:
    void addChildren(dtpDocumentHelper& document, dtpPageItemIterator& iterator, Node& parent);
};
