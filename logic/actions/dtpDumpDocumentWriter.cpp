/*
 * Writes a document as one XML text to a stream, the constructor running the whole dump: layers,
 * document data, page geometry, then page items in reading order. The page pass has to come before
 * the item pass, because it fills the page cache from which the sort finds an item's column. Items
 * are first collected with their locations cached, then sorted with isItemAAboveB and written one
 * by one. Each item is handed the writer through item.dump, so its content can come back to the
 * same methods for nested items.
 */
#include "logic/actions/dtpDumpDocumentWriter.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemHelper.h"
#include "logic/place/dtpPageDetailsWriter.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/model/dtpPageItemFactory.h"

#include <algorithm>
#include <atomic>
#include <ostream>
#include <tuple>
#include <vector>

namespace {

// Shared by the writers of the whole process and not reset, so the numbers in the debug log run on
// from one dump to the next.
std::atomic<int> gComparisons{0};

// Names come from users: quoted and escaped like every other attribute.
std::string attribute(const std::wstring& text) { return dtpTOVAStringUtils::toUTF8(dtpXMLElement::escape(text)); }

}  // namespace

// Without a document helper the root element is still written, with PAGES 0 and no layers or page
// geometry, and the document data and page items still follow.
dtpDumpDocumentWriter::dtpDumpDocumentWriter(std::ostream& stream, bool writeIDs, dtpDocument& document)
    : dtpDumpDocumentHandler(stream, writeIDs), fOptions(getDefaultIteratorOptions())
{
    dtpDocumentHelper* helper = document.getDocumentHelper();
    const std::int32_t pages = helper ? helper->getNumPages() : 0;
    stream << "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";
    stream << "<DOCUMENT TYPE=\"InDesign\" PAGES=\"" << pages << "\">\n";
    if (helper) {
        for (const std::wstring& layer : helper->getLayers(false)) {
            stream << "<LAYER NAME=\"" << attribute(layer) << "\"";
            if (!document.canCreateOnLayer(layer, true))
                stream << " LOCKED=\"TRUE\"";
            stream << "/>\n";
        }
    }
    document.getTOVADocData().toDumpText(stream);
    stream << "\n";
    dumpPages(document);
    dumpPageItems(createDocumentItemIterator(fOptions, document));
    stream << "</DOCUMENT>\n";
    stream.flush();
}

void dtpDumpDocumentWriter::dumpPages(dtpDocument& document)
{
    dtpDocumentHelper* helper = document.getDocumentHelper();
    if (!helper)
        return;
    std::ostream& out = getStream();
    for (std::int32_t index = 0, pages = helper->getNumPages(); index < pages; ++index) {
        dtpPageInfo info;
        helper->getPageInfo(info, index);
        // Keyed by the zero-based index, which is what the item locations are looked up with, not
        // by the page number written below.
        fPages[index] = info;
        out << "<PAGE NUMBER=\"" << helper->getPageNumber(index) << "\">\n";
        dtpPageDetailsWriter::writeRectNarrow(info.fLocation, out, "LOCATION") << "\n";
        dtpPageDetailsWriter::writeRectNarrow(info.fMarginArea, out, "MARGINS") << "\n";
        for (const dtpBounds& column : info.fColumns)
            dtpPageDetailsWriter::writeRectNarrow(column, out, "COLUMN") << "\n";
        out << "</PAGE>\n";
    }
}

// Takes over the iterator; a null one writes nothing. The list keeps the items alive until the
// last is written, because the order is known only after all have been collected.
void dtpDumpDocumentWriter::dumpPageItems(std::unique_ptr<dtpPageItemIterator> items)
{
    std::vector<std::unique_ptr<dtpPageItem>> list;
    while (items && items->next()) {
        std::unique_ptr<dtpPageItem> item = items->getPageItem();
        if (!item)
            continue;
        // Called for its cache entry: the iterator's page index is stored with the bounds here,
        // and the comparisons, which pass kNoPage, find it there instead of asking the item for
        // its page.
        getItemLocation(*item, items->getPageIndex());
        list.push_back(std::move(item));
    }
    std::stable_sort(list.begin(), list.end(),
                     [this](const auto& a, const auto& b) { return isItemAAboveB(a.get(), b.get()); });
    for (const auto& item : list)
        dumpPageItem(*item, -1);
}

void dtpDumpDocumentWriter::dumpPageItem(dtpPageItem& item, std::int32_t anchorIndex)
{
    std::ostream& out = getStream();
    const Location location = getItemLocation(item, kNoPage);
    out << "<PAGEITEM";
    if (getLinkOption())
        out << " ID=\"" << dtpTOVAStringUtils::toUTF8(item.getPageItemIDData().toString()) << "\"";
    const std::string type = item.getTypeName();
    if (!type.empty())
        out << " TYPE=\"" << type << "\"";
    if (anchorIndex != -1)
        out << " ANCHOR=\"" << anchorIndex << "\"";
    out << " >" << std::endl;
    const std::string layer = attribute(item.getLayerName());
    const dtpBounds& b = location.fBounds;
    // An anchored item whose four bounds are all zero is written as overset. With anchorIndex 3
    // and bounds 0, 0, 0, 0 the result is OVERSET; the same bounds with anchorIndex -1 give an
    // ordinary LOCATION.
    if (anchorIndex != -1 && b.fLeft == 0.0 && b.fTop == 0.0 && b.fRight == 0.0 && b.fBottom == 0.0)
        out << "<OVERSET LAYER=\"" << layer << "\" />" << std::endl;
    else
        out << "<LOCATION L=\"" << b.fLeft << "\" T=\"" << b.fTop << "\" R=\"" << b.fRight << "\" B=\"" << b.fBottom
            << "\" LAYER=\"" << layer << "\" />" << std::endl;
    out << dtpTOVAStringUtils::toUTF8(item.getTOVAPageItemData().toString()) << std::endl;
    const dtpPlacedPosition placed =
        item.getPageItemHelper() ? item.getPageItemHelper()->getPlaceDataHolder() : dtpPlacedPosition();
    out << dtpTOVAStringUtils::toUTF8(placed.toString()) << std::endl;
    item.dump(*this);
    out << "</PAGEITEM>" << std::endl;
}

// The first call for an identity decides: later calls get the cached entry, even with another
// pageIndex or after the item has moved. An item without a helper gets page 0 and empty bounds,
// and this answer is not cached.
dtpDumpDocumentWriter::Location dtpDumpDocumentWriter::getItemLocation(dtpPageItem& item, std::int32_t pageIndex)
{
    dtpPageItemHelper* helper = item.getPageItemHelper();
    if (!helper)
        return Location();
    const dtpPageItemIDData id = item.getPageItemIDData();
    const auto cached = fLocations.find(id);
    if (cached != fLocations.end())
        return cached->second;
    Location location;
    location.fPageIndex = pageIndex == kNoPage ? helper->getPageIndex() : pageIndex;
    dtpBounds& b = location.fBounds;
    item.getBounds(b.fLeft, b.fTop, b.fRight, b.fBottom, false, false);
    fLocations.emplace(id, location);
    return location;
}

bool dtpDumpDocumentWriter::isItemAAboveB(dtpPageItem* a, dtpPageItem* b)
{
    const int count = ++gComparisons;
    logMessageInCategory(DTP_POS, kLogDebug, "dumpDoc", "comparison %d pA:%lx, pB:%lx\n", count,
                         reinterpret_cast<unsigned long>(a), reinterpret_cast<unsigned long>(b));
    if (!a || !b) {
        logMessage(DTP_POS, kLogError, "invalid value pA:%lx, pB:%lx\n", reinterpret_cast<unsigned long>(a),
                   reinterpret_cast<unsigned long>(b));
        return true;
    }
    const bool above = itemLocationCompareImpl(*a, *b);
    // For two different items the swapped comparison must give the opposite answer, or the sort
    // has no valid order to work with. A violation is only logged; the first result is still
    // returned.
    if (above == itemLocationCompareImpl(*b, *a))
        logMessage(DTP_POS, kLogError, "contract failure, same result pA:%lx, pB:%lx\n",
                   reinterpret_cast<unsigned long>(a), reinterpret_cast<unsigned long>(b));
    return above;
}

// The column whose left edge the item's left edge has passed; items left of
// every column read first.
std::size_t dtpDumpDocumentWriter::columnOf(const Location& location)
{
    const auto page = fPages.find(location.fPageIndex);
    if (page == fPages.end())
        return 0;
    // Counts the column left edges at or before the item's left edge. With edges at 36, 220 and
    // 404, an item at 230 gets 2, one exactly at 220 also 2, and one at 20 gets 0.
    std::size_t column = 0;
    for (const dtpBounds& bounds : page->second.fColumns)
        column += bounds.fLeft <= location.fBounds.fLeft ? 1 : 0;
    return column;
}

bool dtpDumpDocumentWriter::itemLocationCompareImpl(dtpPageItem& a, dtpPageItem& b)
{
    const Location la = getItemLocation(a, kNoPage);
    const Location lb = getItemLocation(b, kNoPage);
    if (la.fPageIndex != lb.fPageIndex)
        return la.fPageIndex < lb.fPageIndex;
    // The sort goes on without the page: columnOf then gives 0 for both items and the order starts
    // with their tops.
    if (fPages.find(la.fPageIndex) == fPages.end())
        logMessage(__FILE__, __LINE__, "itemLocationCompareImpl", kLogError, "Page %d not in cache - why?",
                   la.fPageIndex);
    // The tuple compares field by field, so a later field counts only when the earlier ones are
    // exactly equal. An item in column 1 with top 500 reads before one in column 2 with top 40.
    const auto key = [this](const Location& l, const dtpPageItem& item) {
        return std::make_tuple(columnOf(l), l.fBounds.fTop, l.fBounds.fLeft, l.fBounds.fBottom, l.fBounds.fRight,
                               item.getPageItemIDData());
    };
    return key(la, a) < key(lb, b);
}
