// What stands where in an automatic pagination: per page and column the
// items placed there, which decides where a re-pagination starts, whether a
// mount met another item, which trailing pages are empty and what a roll-back
// removes.
#include "logic/placement/dtpAutoPlaceHandler2.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemHelper.h"
#include "logic/place/dtpMount.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/placement/dtpAutoPlaceHandler2Support.h"
#include "logic/tags/dtpPageItemIterator.h"

#include <algorithm>
#include <cmath>

using namespace autopage;

namespace {

// A missing item or helper gives a default key. rollbackDocument compares this key with the
// request to find the mount's items.
dtpPlacedPosition keyOf(const dtpPageItem* item) {
    return item && item->getPageItemHelper() ? item->getPageItemHelper()->getPlaceDataHolder() : dtpPlacedPosition();
}

// The record's section and place in it: all the mount record keys on.
struct SectionKey {
    // Empty when the item has no section; recordItem and rollbackItem then leave the item alone.
    std::wstring fSectionID;
    std::int64_t fSectionIndex = 0;
};

SectionKey sectionKeyOf(const dtpPageItem* item) {
    SectionKey key;
    if (item && item->getPageItemHelper())
        item->getPageItemHelper()->getPlaceSection(key.fSectionID, key.fSectionIndex);
    return key;
}

}  // namespace

// ---------------------------------------------------------------- columns

dtpAutoPlaceHandler2::ItemColumnLocation::ItemColumnLocation(dtpDocumentHelper* helper, std::wstring sectionID,
                                                             std::int32_t nthInSection)
    : fHelper(helper), fSectionID(std::move(sectionID)), fNthInSection(nthInSection) {}

// Keeps the last page read, so repeated questions about one page cost one read. The pointer is
// good until another page is read. A failed read goes into a local object and leaves the kept page
// untouched.
const dtpPageInfo* dtpAutoPlaceHandler2::ItemColumnLocation::pageInfo(std::int32_t pageIndex) {
    if (pageIndex == fPageIndex)
        return &fPageInfo;
    if (!fHelper) {
        logMessage(DTP_POS, kLogError, "Doc helper is invalid");
        return nullptr;
    }
    dtpPageInfo info;
    if (!fHelper->getPageInfo(info, pageIndex))
        return nullptr;
    fPageInfo = std::move(info);
    fPageIndex = pageIndex;
    return &fPageInfo;
}

// Finds the page of an item and the left edge of the column it starts in, which together are the
// record's key for a place. The page index and column are set only on success, whereas top and
// bottom are written before the page can fail.
bool dtpAutoPlaceHandler2::ItemColumnLocation::calcColumnLocation(const dtpPageItem* item, std::int32_t& pageIndex,
                                                                  double& top, double& columnLeft, double& bottom) {
    if (!item || !item->getPageItemHelper()) {
        logMessage(DTP_POS, kLogError, "Invalid page item in call to ItemColumnLocation::calcColumnLocation");
        return false;
    }
    const std::int32_t page = item->getPageItemHelper()->getPageIndex();
    double left = 0.0, right = 0.0;
    item->getBounds(left, top, right, bottom, false, false);
    const dtpPageInfo* info = pageInfo(page);
    if (!info) {
        if (fHelper)
            logMessage(DTP_POS, kLogError,
                       "Problem with getting location of mount page index %d from %s, %f, %f, %f, %f", page,
                       "page item", left, top, right, bottom);
        return false;
    }
    pageIndex = page;
    // The value for an item that starts right of the last column, or for a page with no columns at
    // all.
    columnLeft = info->fColumns.empty() ? info->fMarginArea.fLeft : info->fColumns.back().fLeft;
    // The first column whose right edge lies beyond the item's left edge wins. With columns 10 to
    // 100 and 110 to 200, an item at 105 in the gap belongs to 110, and one at 205 keeps the last
    // column, also 110.
    for (const dtpBounds& column : info->fColumns)
        if (column.fRight > left) {
            columnLeft = column.fLeft;
            break;
        }
    return true;
}

// ---------------------------------------------------------------- record

void dtpAutoPlaceHandler2::PageMountRecord::index(const std::wstring& section, std::int32_t nth, std::int32_t page,
                                                   int delta) {
    // Found through a view: the section ID is copied only for a new key.
    auto key = fKeyPages.find(KeyView{section, nth});
    // Taking away from a key that is not there changes nothing; adding creates it.
    if (key == fKeyPages.end()) {
        if (delta <= 0)
            return;
        key = fKeyPages.emplace(std::make_pair(section, nth), std::map<std::int32_t, int>()).first;
    }
    std::map<std::int32_t, int>& pages = key->second;
    // Counts the entries per page, since an item can stand in several columns. With two on page 4,
    // removing one leaves a count of 1 and the page is still found; the second removal drops the
    // page.
    if ((pages[page] += delta) <= 0)
        pages.erase(page);
    // A key is not kept without pages. firstPageOf relies on this when it reads the first page
    // without a test.
    if (pages.empty())
        fKeyPages.erase(key);
}

// Builds the key index anew from the pages. Needed after shiftPages and erasePagesFrom, which
// change page indexes or drop entries without going through index().
void dtpAutoPlaceHandler2::PageMountRecord::reindex() {
    fKeyPages.clear();
    for (const auto& [page, columns] : fPages)
        for (const auto& [left, items] : columns)
            for (const RecordedItem& item : items)
                index(item.sectionID, item.nthInSection, page, 1);
}

// The pages under a key are sorted, so the first is the lowest; -1 means the item is not recorded.
std::int32_t dtpAutoPlaceHandler2::PageMountRecord::firstPageOf(const std::wstring& section, std::int32_t nth) const {
    const auto found = fKeyPages.find(KeyView{section, nth});
    return found == fKeyPages.end() ? -1 : found->second.begin()->first;
}

// Adds the item to the record and tells whether another item stands between its earlier part and
// this one. False also comes back for an item that could not be located or has no section, so it
// does not prove that something was recorded.
bool dtpAutoPlaceHandler2::PageMountRecord::recordItem(const dtpPageItem* item, bool balancing,
                                                       std::int32_t pageCount, std::optional<std::int32_t>* pageRead) {
    if (!item) {
        logMessage(DTP_POS, kLogError, "Invalid page item in PageMountRecord::recordItem");
        return false;
    }
    const SectionKey key = sectionKeyOf(item);
    std::int32_t page = -1;
    double top = 0.0, columnLeft = 0.0, bottom = 0.0;
    if (key.fSectionID.empty() || !*fLocation || !(*fLocation)->calcColumnLocation(item, page, top, columnLeft, bottom))
        return false;
    // Handed out as soon as the page is known, even if the item turns out to be recorded already.
    if (pageRead)
        *pageRead = page;
    const std::int32_t nth = static_cast<std::int32_t>(key.fSectionIndex);
    logMessageInCategory(DTP_POS, kLogDebug, kCategory, "page item is on pageID %d left %f (%ls/%d) top(%f) bottom(%f)",
                         page, columnLeft, key.fSectionID.c_str(), nth, top, bottom);
    // Nothing before the first page that holds this item can set "seen": the
    // walk starts there, so recording a new item costs no walk over the pages.
    bool seen = false, clash = false, recorded = false;
    const std::int32_t from = firstPageOf(key.fSectionID, nth);
    if (from >= 0) {
        bool done = false;
        // One buffer serves every column of the walk, and every walk.
        thread_local std::vector<const RecordedItem*> sorted;
        for (auto p = fPages.lower_bound(from); p != fPages.end() && p->first <= page && !done; ++p) {
            for (const auto& [left, items] : p->second) {
                sorted.clear();
                for (const RecordedItem& entry : items)
                    sorted.push_back(&entry);
                // Entries stand in the order they were recorded, but the walk needs them from top
                // to bottom. Pointers are sorted, so the record itself keeps its order.
                std::stable_sort(sorted.begin(), sorted.end(),
                                 [](const RecordedItem* a, const RecordedItem* b) { return a->top < b->top; });
                for (const RecordedItem* entry : sorted) {
                    // On the item's own page, an entry lower down in its column or in one further
                    // right lies behind the item, and the walk can end.
                    if (p->first == page && left >= columnLeft && entry->top > top) {
                        done = true;
                        break;
                    }
                    if (entry->sectionID == key.fSectionID && entry->nthInSection == nth) {
                        seen = true;
                        // Recorded already at this page and column; it must not be added a second
                        // time, or the counts in the index would be too high.
                        if (p->first == page && left == columnLeft)
                            recorded = true;
                    } else if (seen && entry->bottom > top) {
                        // An example: the item has a part on page 2, another item follows it there
                        // with bottom 120, and the new part starts on page 3 at top 50. The other
                        // entry comes after the first part and 120 > 50, so it is a clash. Entries
                        // made while balancing are passed over and the walk goes on.
                        if (!entry->balancing) {
                            clash = true;
                            done = true;
                            break;
                        }
                    }
                }
                if (done)
                    break;
            }
        }
    }
    // The answer about the clash still counts when nothing new has to be stored.
    if (recorded)
        return clash;
    logMessageInCategory(DTP_POS, kLogDebug, kCategory, "Recording item on page %d/%6.2f section info %ls, %d\n", page,
                         columnLeft, key.fSectionID.c_str(), nth);
    const RecordedItem entry{key.fSectionID, nth, top, bottom, balancing};
    // The entry and its index count are changed together; firstPageOf would otherwise miss the
    // page.
    fPages[page][columnLeft].push_back(entry);
    index(key.fSectionID, nth, page, 1);

    // An item wider than its column is recorded in every column it reaches.
    double left = 0.0, itemTop = 0.0, right = 0.0, itemBottom = 0.0;
    item->getBounds(left, itemTop, right, itemBottom, false, false);
    // Looks at this page and at most the next one, within the document. An item from 15 to 150
    // over columns at 10 and 110 is stored under both.
    for (std::int32_t i = page; i <= std::min(pageCount - 1, page + 1); ++i) {
        const dtpPageInfo* info = (*fLocation)->pageInfo(i);
        if (!info)
            break;
        for (const dtpBounds& column : info->fColumns)
            if ((i > page || column.fLeft > columnLeft) && column.fLeft < right) {
                fPages[i][column.fLeft].push_back(entry);
                index(key.fSectionID, nth, i, 1);
            }
        // The item ends within this page, so the next one need not be looked at: a right edge of
        // 150 on a page that reaches to 210 stops here.
        if (right <= info->fLocation.fRight)
            break;
    }
    return clash;
}

// Takes the entries of one item part out of the record. Page, column and top are read from the
// item itself, so it must still exist and must not have moved since it was recorded.
void dtpAutoPlaceHandler2::PageMountRecord::rollbackItem(const dtpPageItem* item) {
    if (!item) {
        logMessage(DTP_POS, kLogError, "Invalid page item in PageMountRecord::recordItem");
        return;
    }
    const SectionKey key = sectionKeyOf(item);
    std::int32_t page = -1;
    double top = 0.0, columnLeft = 0.0, bottom = 0.0;
    if (key.fSectionID.empty() || !*fLocation || !(*fLocation)->calcColumnLocation(item, page, top, columnLeft, bottom))
        return;
    const auto p = fPages.find(page);
    if (p == fPages.end())
        return;
    const auto c = p->second.find(columnLeft);
    if (c == p->second.end())
        return;
    const std::int32_t nth = static_cast<std::int32_t>(key.fSectionIndex);
    Column& items = c->second;
    for (auto it = items.begin(); it != items.end();) {
        // The top is compared exactly, which works because both values come from the same bounds
        // call. Other parts of the item in this column have other tops and stay.
        if (it->sectionID == key.fSectionID && it->nthInSection == nth && it->top == top) {
            // One count is given back for the entry erased, to match the one added by recordItem.
            index(key.fSectionID, nth, page, -1);
            it = items.erase(it);
        } else {
            ++it;
        }
    }
    // An empty column is dropped so that a page without items has an empty map, which is what
    // deleteTrailingEmptyPages tests. The page's own entry stays, because the page still exists.
    if (items.empty())
        p->second.erase(c);
}

// The bare access creates a missing entry and leaves an existing one as it is.
void dtpAutoPlaceHandler2::PageMountRecord::makePages(std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i)
        fPages[i];
}

// Moves the entries behind pageIndex: with index 2 and count 1, page 2 stays and page 3 becomes 4.
// They go into a new map, because moving them within the old one could overwrite a neighbour not
// yet moved.
void dtpAutoPlaceHandler2::PageMountRecord::shiftPages(std::int32_t pageIndex, std::int32_t count) {
    std::map<std::int32_t, Page> shifted;
    for (auto& [page, columns] : fPages)
        shifted[page > pageIndex ? page + count : page] = std::move(columns);
    fPages = std::move(shifted);
    reindex();
}

// Removes the given page and those behind it from the record. The document is not touched, so a
// caller deletes the pages there itself.
void dtpAutoPlaceHandler2::PageMountRecord::erasePagesFrom(std::int32_t pageIndex) {
    fPages.erase(fPages.lower_bound(pageIndex), fPages.end());
    reindex();
}

// Looks only at pages behind pageIndex. Further parts of the given item do not count; the first
// entry of another item gives true.
bool dtpAutoPlaceHandler2::PageMountRecord::isDifferentSectionNthMountedLater(std::int32_t pageIndex,
                                                                           const std::wstring& sectionID,
                                                                           std::int32_t nth) const {
    for (auto p = fPages.upper_bound(pageIndex); p != fPages.end(); ++p) {
        logMessageInCategory(DTP_POS, kLogDebug, kCategory, "pageID %d looking for %ls/%d", p->first,
                             sectionID.c_str(), nth);
        for (const auto& [left, items] : p->second)
            for (const RecordedItem& item : items) {
                logMessageInCategory(DTP_POS, kLogDebug, kCategory, "column left %f has item %ls/%d at top %f", left,
                                     item.sectionID.c_str(), item.nthInSection, item.top);
                if (item.sectionID != sectionID || item.nthInSection != nth)
                    return true;
            }
    }
    return false;
}

bool dtpAutoPlaceHandler2::PageMountRecord::holdsItemsAfter(std::int32_t pageIndex) const {
    return holdsItemsFrom(pageIndex + 1);
}

// Pages that have an entry but no items, such as those from makePages, do not count.
bool dtpAutoPlaceHandler2::PageMountRecord::holdsItemsFrom(std::int32_t pageIndex) const {
    for (auto p = fPages.lower_bound(pageIndex); p != fPages.end(); ++p)
        for (const auto& [left, items] : p->second)
            if (!items.empty())
                return true;
    return false;
}

// Counts the recorded items that come before a point on the page. With columns at 10 (tops 20 and
// 60) and 110 (tops 20 and 80), the point (110, 70) gives three on the page, two from the left
// column and one above the point, and one in the column.
void dtpAutoPlaceHandler2::PageMountRecord::positionCounters(std::int32_t pageIndex, double x, double y,
                                                             std::int32_t& nthOnPage,
                                                             std::int32_t& nthInColumn) const {
    nthOnPage = nthInColumn = 0;
    const auto p = fPages.find(pageIndex);
    if (p == fPages.end())
        return;
    bool leftSeen = false;
    for (const auto& [left, items] : p->second) {
        // Made anew for the column at hand: several parts of an item in one column count once, but
        // an item that stands in two columns can count in both.
        std::set<std::pair<std::wstring, std::int32_t>> distinct;
        if (left < x - 0.001) {
            for (const RecordedItem& item : items)
                if (distinct.insert({item.sectionID, item.nthInSection}).second)
                    ++nthOnPage;
            leftSeen = true;
        } else if (std::abs(left - x) <= 0.001 || leftSeen) {
            for (const RecordedItem& item : items)
                if (item.top < y && distinct.insert({item.sectionID, item.nthInSection}).second) {
                    ++nthOnPage;
                    ++nthInColumn;
                }
            if (left > x + 0.001)
                leftSeen = false;
        }
    }
}

// Follows an item that runs over page ends and gives the last page of the run. If one item closes
// page 3 and opens page 4, and different items meet between 4 and 5, the answer for 3 is 4.
// Without such a run the given page comes back.
std::int32_t dtpAutoPlaceHandler2::PageMountRecord::lastPageOfContinuedItem(std::int32_t pageIndex) const {
    std::int32_t page = pageIndex;
    for (;;) {
        const auto here = fPages.find(page);
        const auto next = fPages.find(page + 1);
        // A page that is missing from the record or has no items ends the run; the accesses below
        // need a column on both sides.
        if (here == fPages.end() || next == fPages.end() || here->second.empty() || next->second.empty())
            return page;
        // The columns are sorted by their left edge, so the last is the rightmost one recorded and
        // the first the leftmost.
        const Column& last = here->second.rbegin()->second;
        const Column& first = next->second.begin()->second;
        if (last.empty() || first.empty())
            return page;
        // Compared by top, since the entries of a column stand in the order of recording and not
        // of position.
        const RecordedItem& lowest =
            *std::max_element(last.begin(), last.end(), [](const auto& a, const auto& b) { return a.top < b.top; });
        const RecordedItem& highest =
            *std::min_element(first.begin(), first.end(), [](const auto& a, const auto& b) { return a.top < b.top; });
        if (lowest.sectionID != highest.sectionID || lowest.nthInSection != highest.nthInSection)
            return page;
        ++page;
    }
}

// ---------------------------------------------------------------- handler

void dtpAutoPlaceHandler2::rollbackDocument(std::int32_t pageCount0, const dtpMount::Request& request) {
    // Undoes a mount in two steps: pages from pageCount0 on go as a whole if nobody else uses
    // them, then the mount's items are removed from the pages that remain. The lists kept per page
    // are trimmed at the end.
    logMessageInCategory(DTP_POS, kLogFinest, kTrace, "dtpAutoPlaceHandler2::rollbackDocument(...)");
    dtpDocumentHelper* helper = fTargetDoc->getDocumentHelper();
    if (helper) {
        // Pages that only this mount's own parts reached go with it: kept,
        // they would stay behind empty and push what follows a page on.
        bool kept = false;
        for (auto p = fMountRecord.fPages.lower_bound(pageCount0); p != fMountRecord.fPages.end() && !kept; ++p)
            for (const auto& [left, items] : p->second)
                for (const PageMountRecord::RecordedItem& item : items)
                    if (item.sectionID != request.fSectionID || item.nthInSection != request.fNthInSection)
                        kept = true;
        // One entry of another item keeps all pages from pageCount0 on. With a count of 4 before
        // the mount, index 4 is the first page that can go.
        if (!kept && pageCount0 < helper->getNumPages()) {
            helper->deletePages(pageCount0, -1, nullptr, nullptr, 0);
            fMountRecord.erasePagesFrom(pageCount0);
        }
        // The mount's items lie from the first page that records them, or
        // from the current page, on: only those pages are walked.
        std::int32_t from = fMountRecord.firstPageOf(request.fSectionID, request.fNthInSection);
        // The smaller of the two page indexes, but not below 0.
        const std::int32_t current = std::max(0, std::min(fPageIndex, static_cast<std::int32_t>(fChangedPageIndex)));
        // The record gives -1 when it holds nothing of the mount; the current page is then the
        // start. It is asked after erasePagesFrom, so deleted pages no longer appear in the
        // answer.
        from = from < 0 ? current : std::min(from, current);
        static const dtpPageItemIteratorOptions options = getDefaultIteratorOptions();
        // Read after the deletion above, so the walk stays within the pages that are left.
        const std::int32_t pages = helper->getNumPages();
        // Starts one page before the first candidate: with the record at page 3 and the current
        // page at 5, the walk begins at 2.
        for (std::int32_t page = std::max(0, from - 1); page < pages; ++page) {
            auto iterator = helper->createPageItemIteratorForNthPage(options, page);
            // The items are gathered first and destroyed after the iterator has been released, so
            // the page does not change under a running iterator.
            std::vector<std::unique_ptr<dtpPageItem>> doomed;
            while (iterator && iterator->next()) {
                auto item = iterator->getPageItem();
                const dtpPlacedPosition key = keyOf(item.get());
                // The object is compared as well as section and place, which is stricter than the
                // record, whose key has no object.
                if (key.fObject == request.fObject && key.fSectionID == request.fSectionID &&
                    static_cast<std::int32_t>(key.fSectionIndex) == request.fNthInSection)
                    doomed.push_back(std::move(item));
            }
            iterator.reset();
            for (auto& item : doomed) {
                // Must come before destroy(), since rollbackItem reads the page and bounds from
                // the item.
                fMountRecord.rollbackItem(item.get());
                item->destroy();
            }
        }
    }
    // Done even without a helper, so no end pages from the undone mount are left.
    fEndPages.clear();
    if (helper && fPageSections.size() > static_cast<std::size_t>(helper->getNumPages()))
        fPageSections.resize(static_cast<std::size_t>(helper->getNumPages()));
}

// Removes empty pages at the end of the document, keeps at least minPages counted from the first
// recorded page, and returns the page count that results. Without a helper it returns 0.
std::int32_t dtpAutoPlaceHandler2::deleteTrailingEmptyPages(std::int32_t minPages, dtpDocumentHelper* helper) {
    if (!helper)
        return 0;
    std::map<std::int32_t, PageMountRecord::Page>& pages = fMountRecord.fPages;
    if (!pages.empty()) {
        const std::int32_t first = pages.begin()->first;
        std::int32_t earliest = -1;
        for (auto p = pages.rbegin(); p != pages.rend(); ++p) {
            // With pages 2 to 6 recorded, 4 to 6 empty and minPages 2, the walk from the back
            // takes 6, 5 and 4 and stops at 3, because 3 - 2 < 2. Deletion then starts at 4. An
            // occupied page ends the walk too, so empty pages before it stay.
            if (p->first - first < minPages || !p->second.empty())
                break;
            earliest = p->first;
        }
        if (earliest >= 0) {
            logMessageInCategory(DTP_POS, kLogDebug, kCategory,
                                 "delete from page index %d, fMountRecord size %d, minPages %d\n", earliest,
                                 static_cast<int>(pages.size()), minPages);
            // Document and record are cut at the same index, which keeps the record's pages in
            // step with the real ones.
            helper->deletePages(earliest, -1, nullptr, nullptr, 0);
            fMountRecord.erasePagesFrom(earliest);
            logMessageInCategory(DTP_POS, kLogDebug, kCategory, "fMountRecord size %d, page count %d\n",
                                 static_cast<int>(pages.size()), helper->getNumPages());
        }
    }
    return helper->getNumPages();
}
