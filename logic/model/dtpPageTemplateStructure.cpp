#include "logic/place/dtpPageTemplateStructure.h"
// Built here: the page's items come through the document helper's iterators
// and the model's page items.

#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/tags/dtpPageItemFactory.h"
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
    for (double* value : {&fX, &fY, &fWidth, &fHeight})
        document.convertDTPToMillimetres(*value);
    if (std::unique_ptr<dtpPageItemIterator> items = document.createPageItemIteratorForNthPage(kPageOptions, pageIndex))
        addChildren(document, *items, *this);
}

void dtpPageTemplateStructure::addChildren(dtpDocumentHelper& document, dtpPageItemIterator& iterator, Node& parent) {
    while (iterator.next()) {
        std::unique_ptr<dtpPageItem> pageItem = iterator.getPageItem();
        const dtpPageItemHelper* helper = pageItem ? pageItem->getPageItemHelper() : nullptr;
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
        for (double* value : {&node.fX, &node.fY, &node.fWidth, &node.fHeight})
            document.convertDTPToMillimetres(*value);
        // Relative to the page, however deep.
        node.fX -= fX;
        node.fY -= fY;
        if (std::unique_ptr<dtpPageItemIterator> inner = createChildItemIterator(kPageOptions, *pageItem))
            addChildren(document, *inner, node);
        parent.fChildren.push_back(std::move(node));
    }
    std::stable_sort(parent.fChildren.begin(), parent.fChildren.end(), frameOrderLess);
}
