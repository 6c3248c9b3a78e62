// The document helper's columns: the column geometry of a page by index, by
// location and the next page in document order, and the space that items
// already take in each column.
#include "logic/indesign/document/inTOVADocumentHelper.h"

#include "host/Documents.h"
#include "host/LayoutCmds.h"
#include "host/Units.h"
#include "host/text/Utilities.h"
#include "logic/core/dtpLog.h"
#include "logic/indesign/data/IinTOVAPageItemData.h"
#include "logic/indesign/document/inTOVADocumentPrivate.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/place/dtpPagePlaceData.h"

#include <algorithm>

using inTOVADocument::pageAt;
using inTOVADocument::pasteboardBox;

namespace {

// Host tests of points against pages.
constexpr double kPointTolerance = 1e-8;

// A page kind of the layout utilities: a right-hand page.
constexpr std::int32_t kRightHandPage = 2;

// The vertical stretch one item, or later one merged run, takes in one column. column is the
// zero-based index into the page's fColumns; top and bottom are pasteboard coordinates.
struct ColumnSpan {
    std::int32_t column;
    double top;
    double bottom;
};

// Turns the items of a spread into column spans: one for every column an
// item overlaps (touching an edge is no overlap).
class SpacedUsedCollector : public host::ItemManipulator {
public:
    // Only references are kept: the columns, the span buffer and the leave-out set have to outlive
    // the walk.
    SpacedUsedCollector(const std::vector<dtpPagePlaceData::ColumnData>& columns, std::vector<ColumnSpan>& spans,
                        const dtpPageItemSet& leaveOut)
        : fColumns(columns), fSpans(spans), fLeaveOut(leaveOut) {}

    // Adds the item's spans and answers true on every path: an item without a hierarchy, page item
    // data or a readable box is passed over and adds no span.
    bool ManipulateItem(const host::UIDRef& item) override {
        if (!host::InterfacePtr<host::IHierarchy>(item)) {
            logSoftwareAssert(DTP_POS, "pItemHier");
            return true;
        }
        if (!host::InterfacePtr<IinTOVAPageItemData>(item))
            return true;
        if (excluded(item))
            return true;
        host::PMRect box;
        if (!pasteboardBox(item, box, "itemGeometry"))
            return true;
        for (std::size_t i = 0; i < fColumns.size(); ++i) {
            // Both comparisons are strict. With columns 0 to 100 and 112 to 212, an item from 90
            // to 120 gives a span in each, and one from 100 to 112 gives none. Only the horizontal
            // position decides; top and bottom go in unclipped, so a span can reach beyond the
            // column.
            if (fColumns[i].fRight > box.left && box.right > fColumns[i].fLeft)
                fSpans.push_back({static_cast<std::int32_t>(i), box.top, box.bottom});
        }
        return true;
    }

private:
    bool excluded(const host::UIDRef& item) const {
        // Spares making a page item helper for each item when nothing is to be left out.
        if (fLeaveOut.empty())
            return false;
        const inTOVAPageItemHelper candidate(item);
        return std::any_of(fLeaveOut.begin(), fLeaveOut.end(), [&](const dtpPageItem* excludedItem) {
            return excludedItem && candidate.isSameFrame(excludedItem->getPageItemHelper());
        });
    }

    const std::vector<dtpPagePlaceData::ColumnData>& fColumns;
    std::vector<ColumnSpan>& fSpans;
    const dtpPageItemSet& fLeaveOut;
};

// Merges overlapping, touching and nested items into one span per run,
// appended to their columns from the top down. A pasteboard box never has its
// top below its bottom, so sorting by top alone finds every run.
void sweepUsedSpans(std::vector<ColumnSpan>& spans, std::vector<dtpPagePlaceData::ColumnData>& columns) {
    // Groups the spans by column and orders each group by top. The merge relies on both: a run
    // ends at the first span that has another column or starts past the run's end.
    std::sort(spans.begin(), spans.end(), [](const ColumnSpan& a, const ColumnSpan& b) {
        return a.column != b.column ? a.column < b.column : a.top < b.top;
    });
    // The runs are written over the spans they came from (a run is never
    // ahead of its first span), so that each column grows once.
    std::size_t runs = 0;
    for (std::size_t i = 0; i < spans.size();) {
        const std::int32_t column = spans[i].column;
        const double start = spans[i].top;
        double end = spans[i].bottom;
        // The maximum is needed because a nested item ends before its run does. Spans 10 to 30, 15
        // to 20, 30 to 40 and 50 to 60 in one column become 10 to 40 and 50 to 60; the third joins
        // because a top equal to the end still counts.
        for (++i; i < spans.size() && spans[i].column == column && spans[i].top <= end; ++i)
            end = std::max(end, spans[i].bottom);
        // column, start and end were copied out first because this write may land on the very span
        // they came from.
        spans[runs++] = {column, start, end};
    }
    // Each pass takes all runs of one column, so reserve knows how many it adds. Entries from runs
    // onwards are leftovers of the merge and are not read.
    for (std::size_t i = 0; i < runs;) {
        std::size_t last = i;
        while (last < runs && spans[last].column == spans[i].column)
            ++last;
        auto& used = columns[static_cast<std::size_t>(spans[i].column)].fUsed;
        used.reserve(used.size() + (last - i));
        for (; i < last; ++i)
            used.emplace_back(spans[i].top, spans[i].bottom);
    }
}

}  // namespace

// Goes from the page's hierarchy to its spread and looks that up in the spread list. Each failure
// answers 0, and so does a negative index from the list, so 0 alone does not prove that the page
// is on the first spread.
std::int32_t inTOVADocumentHelper::getSpreadIndex(std::int32_t pageIndex) {
    if (fDocument == host::UIDRef::gNull)
        return 0;
    host::InterfacePtr<host::IPageList> pages = queryReported<host::IPageList>(fDocument, "pageList");
    if (!pages)
        return 0;
    const host::UIDRef page = pageAt(*pages, fDocument.GetDataBase(), pageIndex);
    if (page.IsNull())
        return 0;
    host::InterfacePtr<host::IHierarchy> hierarchy = queryReported<host::IHierarchy>(page, "pageHier");
    if (!hierarchy)
        return 0;
    host::InterfacePtr<host::ISpreadList> spreads = queryReported<host::ISpreadList>(fDocument, "spreadList");
    if (!spreads)
        return 0;
    return std::max(spreads->GetIndex(hierarchy->GetSpreadUID()), 0);
}

// Writes the page's edges into data and appends its columns, converted to pasteboard coordinates.
// Columns are pushed only after the last check has passed, so a false answer leaves fColumns as it
// was, although page fields may already have changed. Nothing is cleared here: whoever reuses data
// has to empty fColumns first.
bool inTOVADocumentHelper::fillColumns(const host::UIDRef& page, const host::PMRect& box, dtpPagePlaceData& data,
                                       std::int32_t pageIndex) {
    data.fSpreadIndex = getSpreadIndex(pageIndex);
    data.fPageIndex = pageIndex;
    data.fPageLeft = box.left;
    data.fPageRight = box.right;
    data.fPageTop = box.top;
    data.fPageBottom = box.bottom;
    host::InterfacePtr<host::IPageTypeUtils> layout(host::QueryUtils<host::IPageTypeUtils>());
    if (layout && layout->GetPageType(page) == kRightHandPage) {
        host::InterfacePtr<host::IDocument> document = queryReported<host::IDocument>(fDocument, "theDoc");
        if (!document)
            return false;
        host::InterfacePtr<host::IPagePrefs> prefs =
            queryReported<host::IPagePrefs>(document->GetDocWorkSpace(), "pagePrefs");
        if (!prefs)
            return false;
        data.fPageRight += prefs->GetPageSizePref().right;
        data.fLeftPage = false;
    } else {
        data.fLeftPage = true;
    }
    host::InterfacePtr<host::IColumns> columns = queryReported<host::IColumns>(page, "pageColumns");
    if (!columns)
        return false;
    host::InterfacePtr<host::IMargins> margins = queryReported<host::IMargins>(columns.get(), "pageMargins");
    if (!margins)
        return false;
    host::InterfacePtr<host::IGeometry> geometry(page);
    const host::PMRect insets = margins->GetMargins();
    // Positions count from the left margin.
    const double origin = (geometry ? geometry->GetBoundingBox().left : 0.0) + insets.left;
    const auto edges = columns->GetColumns();
    // No columns is logged but not a failure: the call still answers true and adds nothing.
    if (edges.empty())
        logMessage(DTP_POS, kLogError, "Page has no columns in getColumnData %d\n", pageIndex);
    data.fColumns.reserve(data.fColumns.size() + edges.size());
    for (const auto& [left, right] : edges) {
        dtpPagePlaceData::ColumnData column;
        // With the page's own left edge at 0, a left margin of 36, a column from 36 to 276 and a
        // page box starting at 612, origin is 36. The column then runs from 612 + 36 + 0 = 648 to
        // 612 + 36 + 240 = 888.
        column.fLeft = box.left + insets.left + (left - origin);
        column.fRight = box.left + insets.left + (right - origin);
        column.fTop = box.top + insets.top;
        column.fBottom = box.bottom - insets.bottom;
        data.fColumns.push_back(column);
    }
    return true;
}

bool inTOVADocumentHelper::fillPage(const host::UIDRef& page, const host::PMRect& box, dtpPagePlaceData& data,
                                    std::int32_t pageIndex, bool withUsedSpace, const dtpPageItemSet& leaveOut) {
    // Columns come first because getUsedSpace sorts the items into data.fColumns; with an empty
    // list no item would find a column.
    if (!fillColumns(page, box, data, pageIndex))
        return false;
    data.fPageIndex = pageIndex;
    return !withUsedSpace || getUsedSpace(page, data, leaveOut);
}

bool inTOVADocumentHelper::getAllColumnData(dtpPagePlaceData& data, std::int32_t pageIndex) {
    return getColumnData(data, pageIndex, false, dtpPageItemSet());
}

bool inTOVADocumentHelper::getColumnData(dtpPagePlaceData& data, std::int32_t pageIndex, bool withUsedSpace,
                                         const dtpPageItemSet& leaveOut) {
    host::UIDRef page;
    host::PMRect box;
    // The order of the conditions matters: pageWithBox fills page and box before fillPage reads
    // them.
    return fDocument != host::UIDRef::gNull && pageWithBox(pageIndex, page, box, "pageGeometry") &&
           fillPage(page, box, data, pageIndex, withUsedSpace, leaveOut);
}

bool inTOVADocumentHelper::pageWithBox(std::int32_t pageIndex, host::UIDRef& page, host::PMRect& box,
                                       const char* geometryName) {
    host::InterfacePtr<host::IPageList> pages = queryReported<host::IPageList>(fDocument, "pageList");
    if (!pages)
        return false;
    page = pageAt(*pages, fDocument.GetDataBase(), pageIndex);
    return !page.IsNull() && pasteboardBox(page, box, geometryName);
}

// Takes the first page in document order that holds the point and has readable columns, otherwise
// the nearest page by the measure below. A page without a readable box, met before a hit, fails
// the whole search, while one with unreadable columns is only skipped.
bool inTOVADocumentHelper::getColumnDataAt(dtpPagePlaceData& data, double x, double y, bool withUsedSpace) {
    if (fDocument == host::UIDRef::gNull)
        return false;
    host::InterfacePtr<host::IPageList> pages = queryReported<host::IPageList>(fDocument, "pageList");
    if (!pages || pages->GetPageCount() == 0)
        return false;
    const dtpPageItemSet none;
    std::int32_t nearest = -1;
    double best = 0;
    for (std::int32_t i = 0; i < pages->GetPageCount(); ++i) {
        const host::UIDRef page = pageAt(*pages, fDocument.GetDataBase(), i);
        host::PMRect box;
        if (!pasteboardBox(page, box, "pageGeometry"))
            return false;
        // The right edge belongs to the next page, the bottom edge to this one.
        if (box.left - kPointTolerance <= x && x < box.right - kPointTolerance && box.top - kPointTolerance <= y &&
            y <= box.bottom + kPointTolerance) {
            // A page whose columns cannot be read is neither taken nor nearest.
            if (!fillColumns(page, box, data, i))
                continue;
            // A vertical edge shared by two pages gives the second one. With pages from 0 to 612
            // and from 612 to 1224, x = 612 fails the first page's test against its right edge
            // less the tolerance and passes the second page's test on the left.
            data.fPageIndex = i;
            return !withUsedSpace || getUsedSpace(page, data, none);
        }
        // The smallest one-sided distance over the sides the point lies beyond.
        for (double distance : {box.left - x, x - box.right, box.top - y, y - box.bottom}) {
            // Negative distances belong to sides the point does not lie beyond. One side is
            // enough: a point 10 left of a page and 300 above it counts as 10 away. A later page
            // must be nearer by more than the tolerance, so the earlier one wins a tie: between
            // pages 0 to 100 and 160 to 260, x = 130 is 30 from both and goes to the first.
            if (distance >= -kPointTolerance && (nearest < 0 || distance < best - kPointTolerance)) {
                nearest = i;
                best = distance;
            }
        }
    }
    if (nearest < 0)
        return false;
    // The loop has appended no columns when it gets here, since a successful fillColumns returns
    // at once; this fill therefore adds the nearest page's columns alone.
    const host::UIDRef page = pageAt(*pages, fDocument.GetDataBase(), nearest);
    host::PMRect box;
    return pasteboardBox(page, box, "pageGeometry") && fillPage(page, box, data, nearest, withUsedSpace, none);
}

// Moves data on to the page after data.fPageIndex and adds a page when that one was the last. data
// has to hold an earlier result with at least one column. pageCreated is only set to true, never
// to false, so the caller has to initialise it.
bool inTOVADocumentHelper::getNextColumnData(dtpPagePlaceData& data, bool withUsedSpace,
                                             const dtpPageItemSet& leaveOut, bool& pageCreated) {
    const bool nullDocument = fDocument == host::UIDRef::gNull;
    if (nullDocument || data.fColumns.empty()) {
        logMessage(DTP_POS, kLogError, "Contract condition error with getNextColumnData, %d : %d\n",
                   nullDocument ? 1 : 0, static_cast<int>(data.fColumns.size()));
        return false;
    }
    host::InterfacePtr<host::IPageList> pages = queryReported<host::IPageList>(fDocument, "pageList");
    if (!pages)
        return false;
    // Has to be read before data is reset below. The reset itself is needed because fillColumns
    // appends to fColumns.
    const std::int64_t next = data.fPageIndex + 1;
    data = dtpPagePlaceData();
    if (next == pages->GetPageCount() && createPage())
        pageCreated = true;
    // The count is asked anew because createPage may have changed it. With three pages and
    // fPageIndex 2, next is 3: an added page makes the count 4 and index 3 valid. Without one, 3
    // >= 3 ends the call, with data already emptied.
    if (next < 0 || next >= pages->GetPageCount())
        return false;
    const auto index = static_cast<std::int32_t>(next);
    const host::UIDRef page = pageAt(*pages, fDocument.GetDataBase(), index);
    host::PMRect box;
    if (!pasteboardBox(page, box, "pageGeometry"))
        return false;
    return fillPage(page, box, data, index, withUsedSpace, leaveOut);
}

// Adds one page to the document's last spread, with the master that the last page uses, and
// answers whether the command succeeded. Listeners hear of it before and after the command.
bool inTOVADocumentHelper::createPage() {
    dtpTOVALogicEvent::instance().fireBeforeAddPage(inTOVADocument::eventDocument(fDocument));
    host::InterfacePtr<host::ISpreadList> spreads = queryReported<host::ISpreadList>(fDocument, "spreadList");
    if (!spreads)
        return false;
    // A document without spreads gets an invalid UID here, and the query for the spread then ends
    // the call.
    const host::UIDRef spreadRef(fDocument.GetDataBase(), spreads->GetCount() > 0
                                                              ? spreads->GetNthUID(spreads->GetCount() - 1)
                                                              : host::kInvalidUID);
    host::InterfacePtr<host::ISpread> spread = queryReported<host::ISpread>(spreadRef, "spread");
    if (!spread)
        return false;
    host::InterfacePtr<host::IPageList> pages = queryReported<host::IPageList>(fDocument, "pageList");
    if (!pages)
        return false;
    // Placement adds pages as it runs out of columns: stop at the host's limit.
    if (pages->GetPageCount() >= host::MaxPageCount()) {
        logMessage(DTP_POS, kLogError, "Page limit of %d reached: no page added\n", host::MaxPageCount());
        return false;
    }
    // Stays invalid in a document without pages; the command is then given no master.
    host::UID master = host::kInvalidUID;
    if (pages->GetPageCount() > 0) {
        host::InterfacePtr<host::IMasterPage> last = queryReported<host::IMasterPage>(
            host::UIDRef(fDocument.GetDataBase(), pages->GetNthPageUID(pages->GetPageCount() - 1)), "lastMasterPage");
        if (!last)
            return false;
        master = last->GetMasterSpreadUID();
    }
    host::InterfacePtr<host::ICommand> command;
    host::InterfacePtr<host::IPageCmdData> pageData =
        createCommandData<host::IPageCmdData>(host::kNewPageCmdBoss, "newPageCmd", "pageCmdData", command);
    if (!pageData)
        return false;
    if (master.IsValid()) {
        host::InterfacePtr<host::IApplyMasterCmdData> masterData =
            queryReported<host::IApplyMasterCmdData>(command.get(), "applyMasterCmdData");
        if (!masterData)
            return false;
        masterData->Set(master);
    }
    host::PageCmdSpec spec;
    spec.spread = spreadRef;
    spec.count = 1;
    // The spread's page count as position puts the new page behind those already there: 2 when the
    // spread holds two pages.
    spec.position = spread->GetNumPages();
    pageData->Set(spec);
    const bool done = processCommand(command.get());
    dtpTOVALogicEvent::instance().fireAfterAddPage(inTOVADocument::eventDocument(fDocument));
    return done;
}

// Passes the host just a column count and a gutter; the widths, tops and bottoms in data are not
// used. The columns have to be listed from left to right, because the gutter comes from the first
// two.
bool inTOVADocumentHelper::setColumns(std::int32_t pageIndex, const dtpPagePlaceData& data) {
    if (data.fColumns.empty())
        return false;
    host::InterfacePtr<host::IPageList> pages = queryReported<host::IPageList>(fDocument, "pageList");
    if (!pages)
        return false;
    const host::UIDRef page = pageAt(*pages, fDocument.GetDataBase(), pageIndex);
    // The geometry is queried only to refuse a page that has none; its value is not used.
    if (page.IsNull() || !queryReported<host::IGeometry>(page, "pageGeometry"))
        return false;
    // The host's columns run left to right at equal widths: the gap between
    // the first two gives the gutter. Stacked columns (three or more that
    // share a left edge) it cannot lay out.
    const auto& first = data.fColumns.front();
    if (data.fColumns.size() >= 3 && data.fColumns[1].fLeft == first.fLeft) {
        logMessage(DTP_POS, kLogError, "Stacked columns are not supported by the host, page %d\n", pageIndex);
        return false;
    }
    host::ColumnsSpec spec;
    spec.count = static_cast<int>(data.fColumns.size());
    // Columns from 36 to 276 and from 288 to 528 give a gutter of 288 - 276 = 12. A single column
    // has no gap to measure, so the spec keeps its default.
    if (data.fColumns.size() > 1)
        spec.gutter = data.fColumns[1].fLeft - first.fRight;
    host::InterfacePtr<host::ICommand> command;
    host::InterfacePtr<host::IPageColumnsCmdData> columns =
        createCommandData<host::IPageColumnsCmdData>(host::kSetPageColumnsCmdBoss, "setPageColumnsCmd", "pageColumnsCmdData", command);
    if (!columns)
        return false;
    columns->Set(spec);
    command->SetItemList(host::UIDList(page));
    processCommand(command.get());
    return true;
}

// Fills fUsed of the columns already in data. The walk covers the whole spread, not just this
// page; items beside the page drop out in the collector's horizontal test. Spans are appended, so
// the columns should arrive with fUsed empty.
bool inTOVADocumentHelper::getUsedSpace(const host::UIDRef& page, dtpPagePlaceData& data,
                                        const dtpPageItemSet& leaveOut) {
    host::InterfacePtr<host::IHierarchy> pageHierarchy = queryReported<host::IHierarchy>(page, "pageHier");
    if (!pageHierarchy)
        return false;
    // The host hangs pages directly under their spread.
    const host::UIDRef spreadRef(page.GetDataBase(), pageHierarchy->GetSpreadUID());
    if (!queryReported<host::IHierarchy>(spreadRef, "spreadHier") || !queryReported<host::ISpread>(spreadRef, "spread"))
        return false;
    // One buffer per thread serves every call: a call grows it to a few
    // hundred spans, and placement asks once per column search.
    thread_local std::vector<ColumnSpan> spans;
    // Keeps the buffer's memory but drops the last call's spans, whose column indexes may belong
    // to another page.
    spans.clear();
    SpacedUsedCollector collector(data.fColumns, spans, leaveOut);
    host::SpreadWalk::ForEachPageItem(spreadRef, collector, false);
    // Runs after the walk because merging needs every span of a column: an item met late can join
    // two runs that looked separate.
    sweepUsedSpans(spans, data.fColumns);
    return true;
}
