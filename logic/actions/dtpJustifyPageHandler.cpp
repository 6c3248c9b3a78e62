/*
 * Moves the mounted frames of a page vertically within their columns. The constructor does the
 * preparation in a fixed order: it reads the columns, groups the frames into ranges per column,
 * sorts these by their tops and takes foot frames out. After that one of justifyTop, justifyBottom
 * or distribute moves the ranges through setTop and setBottom, with the gaps of the first two
 * coming from the mount settings. Column limits already narrowed by head and foot frames are
 * shared through fColumnData. Vertical positions grow downwards, so a smaller top is higher on the
 * page.
 */
#include "logic/actions/dtpJustifyPageHandler.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/place/dtpMount.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/server/dtpVersionInterface.h"
#include "logic/tags/dtpPageItemIterator.h"

#include <algorithm>
#include <limits>

namespace {

const std::wstring kProblem = L"Problem with page";

bool isFoot(std::int32_t frameType) { return frameType == 8 || frameType == 10; }
bool isHead(std::int32_t frameType) { return frameType == 9 || frameType == 11; }

// The section takes part in the comparison, so one object mounted at section indexes 0 and 1 forms
// two ranges that move independently.
bool sameRange(const dtpPlacedPosition& a, const dtpPlacedPosition& b)
{
    return a.fMountObject.fObjectID == b.fMountObject.fObjectID &&
           a.fMountObject.fObjectType == b.fMountObject.fObjectType && a.fSectionID == b.fSectionID &&
           a.fSectionIndex == b.fSectionIndex;
}

// The smallest top and largest bottom of the items; 0 and 0 without items.
std::pair<double, double> extent(const std::vector<dtpPageItem*>& items)
{
    if (items.empty())
        return {0.0, 0.0};
    // The limits start reversed so that the first readable item replaces both. If no item gives
    // its bounds, top stays above bottom and the check after the loop turns this into 0 and 0.
    double top = std::numeric_limits<double>::max();
    double bottom = std::numeric_limits<double>::lowest();
    for (const dtpPageItem* item : items) {
        double left = 0, itemTop = 0, right = 0, itemBottom = 0;
        if (!item->getBounds(left, itemTop, right, itemBottom, false, false))
            continue;
        top = std::min(top, itemTop);
        bottom = std::max(bottom, itemBottom);
    }
    if (top > bottom)
        return {0.0, 0.0};
    return {top, bottom};
}

// An item that cannot be moved is logged and stays where it is while the rest of its block moves,
// which is why callers measure the block again afterwards.
void moveItems(std::vector<dtpPageItem*>& items, double delta)
{
    for (dtpPageItem* item : items) {
        if (item->canMove())
            item->move(0.0, delta);
        else
            logMessage(DTP_POS, kLogError, "Item cannot be moved\n");
    }
}

}  // namespace

// Whoever moves or removes items has to clear fTopCached, otherwise the old top is returned.
double dtpJustifyPageHandler::MountRange::getTop()
{
    if (!fTopCached) {
        fCachedTop = extent(fItems).first;
        fTopCached = true;
    }
    return fCachedTop;
}

const std::wstring& dtpJustifyPageHandler::getName()
{
    static const std::wstring name = L"justifyPage";
    return name;
}

// Justifies the pages from firstPage up to but not including endPage, both first converted to page
// indexes. If they convert to 2 and 5, pages 2, 3 and 4 are handled. A page that fails does not
// stop the following ones; its text is added to the reply.
std::wstring dtpJustifyPageHandler::perform(dtpDocument& document, const std::wstring& action)
{
    dtpXMLElement element;
    element.parse(action);
    std::wstring reply;
    if (element.fName != getName()) {
        reply = L"wrong element passed: " + action;
    } else if (dtpDocumentHelper* helper = document.getDocumentHelper(); !helper) {
        reply = L"Actual document not found";
    } else {
        std::int32_t firstPage = 0, endPage = 0, setting = 0;
        element.getIntAttribute(L"firstPage", firstPage);
        element.getIntAttribute(L"endPage", endPage);
        element.getIntAttribute(L"setting", setting);
        const std::int32_t end = helper->getRelativePageNumber(endPage);
        for (std::int32_t index = helper->getRelativePageNumber(firstPage); index < end; ++index)
            reply += justifyPages(document, index, setting);
    }
    if (reply.empty())
        return L"OK";
    alertError(DTP_POS, "Error - %ls\n", reply.c_str());
    return reply;
}

std::wstring dtpJustifyPageHandler::justifyPages(dtpDocument& document, std::int32_t pageIndex, std::int32_t mode)
{
    dtpJustifyPageHandler run(document, pageIndex);
    bool done = true;
    switch (mode) {
    case kTop:
        done = run.justifyTop();
        break;
    case kBottom:
        done = run.justifyBottom();
        break;
    case kDistribute:
        done = run.distribute();
        break;
    // An unknown mode moves nothing and counts as success, even if the columns could not be read.
    default:
        break;
    }
    return done ? std::wstring() : kProblem;
}

// When the helper or the column data is not available, fColumnsValid stays false and each of the
// three justify methods returns false without moving anything.
dtpJustifyPageHandler::dtpJustifyPageHandler(dtpDocument& document, std::int32_t pageIndex) : fDocument(document)
{
    dtpDocumentHelper* helper = document.getDocumentHelper();
    if (!helper)
        return;
    fColumnsValid = helper->getAllColumnData(fColumnData, pageIndex);
    fPageNumber = helper->getPageNumber(pageIndex);
    fDefaultGap = getTOVAAppDataHolder().fMultiPlaceGap;
    if (!fColumnsValid)
        return;
    buildMountRanges(pageIndex);
    // Equal tops keep the order the page gave them, so a run is repeatable.
    for (auto& [column, ranges] : fRanges) {
        // isAbove compares only the cached values, so each top has to be computed before the sort.
        for (MountRange& range : ranges)
            range.getTop();
        std::stable_sort(ranges.begin(), ranges.end(), MountRange::isAbove);
    }
    if (!fColumnData.fColumns.empty())
        separateFootItems();
}

// Defined here because the header only forward-declares dtpPageItem, and destroying the owned
// items needs the complete type.
dtpJustifyPageHandler::~dtpJustifyPageHandler() = default;

// Sorts the page's frames into columns and ranges. Frames without a mounted object, frames of type
// 1 and frames beyond the last column are left out and so never move.
void dtpJustifyPageHandler::buildMountRanges(std::int32_t pageIndex)
{
    const dtpPageItemIteratorOptions options(true, true, true, true, false, false, true, false, false, false);
    std::unique_ptr<dtpPageItemIterator> iterator =
        fDocument.getDocumentHelper()->createPageItemIteratorForNthPage(options, pageIndex);
    const std::vector<dtpPagePlaceData::ColumnData>& columns = fColumnData.fColumns;
    if (!iterator || columns.empty())
        return;
    bool reported = false;
    while (iterator->next()) {
        std::unique_ptr<dtpPageItem> item = iterator->getPageItem();
        if (!item)
            continue;
        const dtpPlacedPosition position = item->getPlaceData();
        if (position.fMountObject.fObjectID.empty() || position.fMountObject.fObjectType.empty())
            continue;
        const std::int32_t frameType = item->getTOVAPageItemData().fFrameType;
        if (frameType == 1)
            continue;
        double left = 0, top = 0, right = 0, bottom = 0;
        item->getBounds(left, top, right, bottom, false, false);
        std::size_t column = columns.size();
        double boundary = 0.0;
        for (std::size_t k = 0; k < columns.size(); ++k) {
            // A column reaches to the middle of the gap to the next one, the last column to the
            // page's right edge. With columns 36 to 200 and 212 to 376 the boundary is 206: a
            // frame with left 205 belongs to column 0, one with left 206 to column 1.
            boundary = k + 1 < columns.size()
                           ? columns[k].fRight + (columns[k + 1].fLeft - columns[k].fRight) * 0.5
                           : fColumnData.fPageRight;
            if (boundary > left) {
                column = k;
                break;
            }
        }
        if (column == columns.size())
            continue;
        // Alerted once per page at most; the frame still stays in the column found by its left
        // edge.
        if (right > boundary && !reported) {
            alertError(DTP_POS, "page item is in column %d, but extends to far\n", static_cast<int>(column));
            reported = true;
        }
        // A head frame joins no range, so it is not moved. It only pushes the column top down to
        // its bottom edge, and one ending above the present top changes nothing.
        if (isHead(frameType)) {
            if (bottom > columns[column].fTop)
                fColumnData.setColumnTop(column, bottom);
            continue;
        }
        std::vector<MountRange>& ranges = fRanges[column];
        auto range = std::find_if(ranges.begin(), ranges.end(),
                                  [&](const MountRange& r) { return sameRange(r.fPlacedPosition, position); });
        if (range == ranges.end()) {
            ranges.push_back(MountRange{position, {}, false, false, 0.0});
            // Fetched anew because push_back may have invalidated the iterator.
            range = ranges.end() - 1;
        }
        // The range holds a plain pointer, and fItems below takes the ownership. The pointer has
        // to be taken before the move and stays valid when the vector grows, since only the owning
        // pointers are relocated.
        range->fItems.push_back(item.get());
        if (isFoot(frameType))
            range->fFoot = true;
        fItems.push_back(std::move(item));
    }
}

// Takes foot frames out of their ranges where the mount settings give 0 as the notes position;
// with another value they stay and move with their range. Frames taken out keep their place and
// remain owned by fItems.
void dtpJustifyPageHandler::separateFootItems()
{
    std::int32_t onPage = 0;
    for (auto& [column, ranges] : fRanges) {
        std::int32_t inColumn = 0;
        for (MountRange& range : ranges) {
            // Both positions advance for ranges without foot frames too, so the request carries
            // the range's true place on the page and in the column.
            const std::int32_t position = onPage++;
            const std::int32_t nth = inColumn++;
            if (!range.fFoot)
                continue;
            if (requestMountSettings(range, position, static_cast<std::int32_t>(column), nth)
                    .fContinuationNotesPosition != 0)
                continue;
            auto foot = range.fItems.begin();
            while (foot != range.fItems.end()) {
                if (!isFoot((*foot)->getTOVAPageItemData().fFrameType)) {
                    ++foot;
                    continue;
                }
                double left = 0, top = 0, right = 0, bottom = 0;
                (*foot)->getBounds(left, top, right, bottom, false, false);
                // The highest foot frame decides. With a column bottom of 780, foot frames at 700
                // and 720 leave the bottom at 700, whichever comes first.
                if (top < fColumnData.fColumns[column].fBottom)
                    fColumnData.setColumnBottom(column, top);
                foot = range.fItems.erase(foot);
            }
            range.fTopCached = false;
        }
        // A range left without items by the separation has nothing to move.
        std::erase_if(ranges, [](const MountRange& range) { return range.fItems.empty(); });
    }
}

// Shifts the whole range by one distance, so its items keep their relative positions: for y 50,
// items at 80 and 120 go to 50 and 90. Returns the bottom, measured again after a move, from which
// the caller places the next range.
double dtpJustifyPageHandler::setTop(MountRange& range, double y)
{
    const auto [top, bottom] = extent(range.fItems);
    const double delta = y - top;
    if (delta == 0.0 || range.fItems.empty())
        return bottom;
    moveItems(range.fItems, delta);
    range.fTopCached = false;
    return extent(range.fItems).second;
}

// The counterpart of setTop: aligns the largest bottom with y and returns the resulting top, so
// that the next range can be placed above it.
double dtpJustifyPageHandler::setBottom(MountRange& range, double y)
{
    const auto [top, bottom] = extent(range.fItems);
    const double delta = y - bottom;
    if (delta == 0.0 || range.fItems.empty())
        return top;
    moveItems(range.fItems, delta);
    range.fTopCached = false;
    return extent(range.fItems).first;
}

double dtpJustifyPageHandler::getGap(MountRange& range, std::int32_t positionOnPage, std::int32_t column,
                                     std::int32_t positionInColumn)
{
    const dtpMount::Response response = requestMountSettings(range, positionOnPage, column, positionInColumn);
    // The last mount info decides, and its gap is in millimetres. Without mount infos, or with a
    // gap of 0 or less, the default gap is returned unconverted.
    if (!response.fMountInfos.empty() && response.fMountInfos.back().fMountGap > 0)
        return fDocument.getDocumentHelper()->convertMillimetresToPoints(response.fMountInfos.back().fMountGap);
    return fDefaultGap;
}

dtpMount::Response dtpJustifyPageHandler::requestMountSettings(MountRange& range, std::int32_t positionOnPage,
                                                               std::int32_t column, std::int32_t positionInColumn)
{
    dtpMount::Request request;
    request.fObject = range.fPlacedPosition.fMountObject;
    // The version is taken from the range's first item; an empty range sends the request without
    // setting one.
    if (!range.fItems.empty())
        request.fVersion =
            dtpVersionInterface::instance().getVersionDetail(range.fItems.front()->getTOVAPageItemData().getVersionID());
    request.fPageNumber = fPageNumber;
    request.fNthOnPage = positionOnPage;
    request.fColumn = column;
    request.fNthInColumn = positionInColumn;
    request.fSectionID = range.fPlacedPosition.fSectionID;
    request.fNthInSection = static_cast<std::int32_t>(range.fPlacedPosition.fSectionIndex);
    dtpMount::Response response;
    dtpObjectRetrievalInterface::instance().getMountSettings(request, {}, false, response);
    return response;
}

bool dtpJustifyPageHandler::justifyTop()
{
    if (!fColumnsValid)
        return false;
    for (auto& [column, ranges] : fRanges) {
        const std::int32_t c = static_cast<std::int32_t>(column);
        double y = fColumnData.fColumns[column].fTop;
        // The next range starts at this one's new bottom plus its gap. With a column top of 50,
        // heights 100 and 80 and a gap of 12, the ranges end up at 50 to 150 and 162 to 242. The
        // column bottom is not checked.
        for (MountRange& range : ranges)
            y = setTop(range, y) + getGap(range, c, c, 0);
    }
    return true;
}

bool dtpJustifyPageHandler::justifyBottom()
{
    if (!fColumnsValid)
        return false;
    std::int32_t onPage = 0;
    for (const auto& [column, ranges] : fRanges)
        onPage += static_cast<std::int32_t>(ranges.size());
    for (auto& [column, ranges] : fRanges) {
        const std::int32_t c = static_cast<std::int32_t>(column);
        const std::int32_t count = static_cast<std::int32_t>(ranges.size());
        double y = fColumnData.fColumns[column].fBottom;
        // Works upwards from the lowest range, which sits on the column bottom without a gap. With
        // bottom 780, a lowest height of 80, a gap of 12 and a next height of 100, the ranges take
        // 700 to 780 and 588 to 688.
        for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
            if (range != ranges.rbegin())
                y -= getGap(*range, onPage - c, c, count);
            y = setBottom(*range, y);
        }
    }
    return true;
}

bool dtpJustifyPageHandler::distribute()
{
    if (!fColumnsValid)
        return false;
    for (auto& [column, ranges] : fRanges) {
        // A single range has no space between ranges to share out and stays where it is; going on
        // would divide by zero below.
        if (ranges.size() < 2)
            continue;
        double heights = 0.0;
        for (const MountRange& range : ranges) {
            const auto [top, bottom] = extent(range.fItems);
            heights += bottom - top;
        }
        const dtpPagePlaceData::ColumnData& data = fColumnData.fColumns[column];
        // Mount gaps play no part here. A column from 50 to 780 with heights 100, 80 and 150 has
        // 400 left, so 200 between neighbours: the tops become 50, 350 and 630, and the last range
        // ends at 780. If the heights exceed the column, the value is negative and the ranges
        // overlap.
        const double free = (data.fBottom - data.fTop - heights) / static_cast<double>(ranges.size() - 1);
        double y = data.fTop;
        for (MountRange& range : ranges)
            y = setTop(range, y) + free;
    }
    return true;
}
