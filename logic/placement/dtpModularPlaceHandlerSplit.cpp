// One pass of the modular placement: where the column's content ends, which
// items are finished there and which are cut across the column end; the
// anchor adjustment, the clean-up of the item tree, bottom alignment and the
// column rule for templates of two or more pages.

#include "logic/placement/dtpModularPlaceHandler.h"

#include "logic/core/dtpLog.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/events/dtpTOVALogicEvent.h"
#include "logic/place/dtpDiagnosticInfo.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/place/dtpPlaceDataBalance.h"
#include "logic/model/dtpTemplateItem.h"
#include "logic/server/dtpPerformance.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>

namespace {

// Decides which items a pass finishes in the column, which it cuts and which go on. getRemoveItems
// drives this: getRemoveCandidates lets adjustSplitPoint move the place end to a line the items
// accept, then getItemsToKeepTogether widens a candidate to its group, which is finished, cut at
// its last member or sent on. placeEnd passes through these calls by reference and may move at
// each stage. The lists they answer share the pointers of the item list, from which
// getRemoveCandidates and compactHierarchy delete dead entries. alignMountBottom works on items
// already finished.
const char* const kModularSplitCategory = "dtpModularPlaceHandler";
// Marks a top that has not been found yet. Being the largest double, it gives way to a real
// coordinate in std::min; negated, it does the same for std::max.
constexpr double kNone = std::numeric_limits<double>::max();

// True when a lies further down than b by more than the tolerance. The same test serves x
// coordinates, where it means further right.
bool below(double a, double b) { return dtpPageItem::isGreaterWithTolerance(a, b); }
bool differs(double a, double b) { return dtpPageItem::differsWithTolerance(a, b); }

struct Box {
    double l = 0, t = 0, r = 0, b = 0;
};

// A placed table's item answers its frame's room.
Box boundsOf(const dtpTemplateItem& item) {
    // An item that cannot be measured answers a box of zeros, not an error.
    Box box;
    if (const dtpPageItem* measured = item.getRoomItem())
        measured->getBounds(box.l, box.t, box.r, box.b, false, false);
    return box;
}

bool canMove(const dtpTemplateItem& item) { return item.fPageItem && item.fPageItem->canMove(); }

bool modularSplitContains(const dtpTemplateItemList& list, const dtpTemplateItem* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Whether an item is in a list that only grows at its end. A keep-together
// group holds a few items and is searched in place; a long list gets a set,
// so that a large module does not cost a search per item.
class ListLookup {
public:
    // Keeps a reference, so the list must outlive the lookup. Entries may be appended in between,
    // but erasing or replacing one would leave the set out of date.
    explicit ListLookup(const dtpTemplateItemList& list) : fList(list) {}
    bool has(const dtpTemplateItem* item) {
        if (fList.size() <= kScanned)
            return modularSplitContains(fList, item);
        // Takes in just what was appended since the last indexing: with 40 entries indexed and 3
        // added, it inserts entries 40 to 42.
        for (; fIndexed < fList.size(); ++fIndexed)
            fSet.insert(fList[fIndexed]);
        return fSet.count(item) != 0;
    }

private:
    static constexpr std::size_t kScanned = 32;
    const dtpTemplateItemList& fList;
    std::set<const dtpTemplateItem*> fSet;
    std::size_t fIndexed = 0;
};

// Where the free space of a column ends below y: the first used span that
// starts below it, else the column's bottom.
double freeEndBelow(const dtpPagePlaceData::ColumnData& column, double y) {
    // The first hit is answered without looking for a nearer one, so the spans have to be ordered
    // by their start. With spans starting at 100 and 400 and a bottom of 700, y 150 gives 400 and
    // y 400 gives 700, because a span starting exactly at y does not count.
    for (const auto& span : column.fUsed)
        if (span.first > y)
            return span.first;
    return column.fBottom;
}

void logBounds(double splitPoint, double working, const Box& box) {
    logMessageInCategory(DTP_POS, kLogFinest, kModularSplitCategory,
                         "pPlaceEnd: %.10f, placeEnd: %.10f, l: %.10f, t: %.10f, r: %.10f, b: %.10f", splitPoint,
                         working, box.l, box.t, box.r, box.b);
}

}  // namespace

std::int32_t dtpModularPlaceHandler::adjust(dtpTemplateItemList& items, bool nested, double limit) {
    logMessageInCategory(DTP_POS, kLogFinest, "trace", "dtpModularPlaceHandler::adjust");
    dtpDiagnosticInfo block(L"Adjust");
    dtpTOVALogicEvent& events = dtpTOVALogicEvent::instance();
    if (!nested)
        events.fireBeforeMountAdjust(&items);
    // Moving one item can displace others anchored to it, so passes repeat until none moves, at
    // most 99 times. The answer is the number of the pass that found nothing to move: movement in
    // passes 1 and 2 gives 3, an empty list gives 1, and 100 means the items did not settle.
    std::int32_t count = 1;
    for (; count <= 99; ++count) {
        logMessageInCategory(DTP_POS, kLogFinest, kModularSplitCategory, "adjust cnt=%d", count);
        if (items.empty())
            break;
        bool moved = false;
        // adjust stands before the || so that it runs for each item even after an earlier one has
        // moved.
        for (dtpTemplateItem* item : items)
            moved = item->adjust(limit) || moved;
        if (!moved)
            break;
    }
    // Nested calls raise no events. If fRetriggerEvent is set once the listeners have run, the
    // whole adjustment is repeated, events included, and the repeated run's count is answered.
    if (!nested) {
        events.fireAfterMountAdjust(&items);
        if (events.fRetriggerEvent)
            count = adjust(items, false, limit);
    }
    return count;
}

void dtpModularPlaceHandler::compactHierarchy(dtpTemplateItemList& items) {
    logMessageInCategory(DTP_POS, kLogFinest, "trace", "dtpModularPlaceHandler::compactHierarchy");
    // Anchors are mended for the whole list first, while the items about to be deleted still
    // exist; the second loop then frees those without a page item.
    for (dtpTemplateItem* item : items)
        item->fixDeletedAnchor();
    for (auto it = items.begin(); it != items.end();) {
        if ((*it)->fPageItem) {
            ++it;
            continue;
        }
        delete *it;
        it = items.erase(it);
    }
}

bool dtpModularPlaceHandler::isNextColumnOnOtherSpread() {
    // Only from the last column of a page can the next one lie on another spread.
    if (fColumnIndex + 1 != fPagePlaceData.fColumns.size())
        return false;
    // The page found is kept and read again only when it is empty or no longer comes after the
    // current page, so repeated calls within a page do not probe again.
    if (fNextPagePlaceData.fColumns.empty() || fNextPagePlaceData.fPageIndex <= fPagePlaceData.fPageIndex) {
        fNextPagePlaceData = fPagePlaceData;
        bool created = false;
        // A probe: a page made only to look at it is deleted again. Only its
        // spread is read, so its used space is not collected. The page is
        // really made, not worked out: making it runs the add-page listeners
        // and takes object IDs as a full read does, so later items get the
        // same IDs.
        if (fDestDoc && fDestDoc->getNextColumnData(fNextPagePlaceData, false, {}, created) && created &&
            fDestDocHelper)
            fDestDocHelper->deletePages(static_cast<std::int32_t>(fNextPagePlaceData.fPageIndex), -1, nullptr,
                                        nullptr, 0);
    }
    return fNextPagePlaceData.fSpreadIndex != fPagePlaceData.fSpreadIndex;
}

// Moves the split point until no movable item is cut where it refuses to be. Upwards the point
// goes to an item's top or to a split position the item accepts; downwards it goes past the bottom
// of an item that refuses. As a new point may cut an item that was clear of the old one, the list
// is checked again until a round changes nothing beyond the tolerance. minSplitSize counts upwards
// only.
void dtpModularPlaceHandler::adjustSplitPoint(const dtpTemplateItemList& items, double& splitPoint, bool upwards,
                                              double minSplitSize) {
    logMessageInCategory(DTP_POS, kLogFinest, "trace", "dtpModularPlaceHandler::adjustSplitPoint");
    dtpPerformance::Item timing(1, "adjustSplitPoint");
    double working = splitPoint;
    double fallback = kNone;
    double smallestTop = kNone;
    bool found = false;
    const bool nextOnOtherSpread = isNextColumnOnOtherSpread();
    for (;;) {
        if (upwards) {
            logMessageInCategory(DTP_POS, kLogFinest, "trace", "dtpModularPlaceHandler::adjustSplitPoint upwards");
            std::set<double> candidates;
            // Walks from the last item to the first, so that a point raised by a later item is
            // then tested against the earlier ones in the same round.
            for (auto it = items.rbegin(); it != items.rend(); ++it) {
                dtpTemplateItem* item = *it;
                if (!item->fPageItem)
                    continue;
                const Box box = boundsOf(*item);
                logBounds(splitPoint, working, box);
                // An item starting at the point is not cut. It takes the smaller of the two nearly
                // equal values and is left out of smallestTop, since it belongs to what follows
                // the split.
                if (!differs(box.t, working)) {
                    working = std::min(working, box.t);
                    found = true;
                    continue;
                }
                if (box.t < working && working < box.b && canMove(*item)) {
                    double point = working;
                    // canSplit may change point to a position that suits the item. If it refuses,
                    // the item goes on whole and its top becomes the new point.
                    if (item->canSplit(nextOnOtherSpread, &point, true)) {
                        working = point;
                        candidates.insert(working);
                    } else {
                        working = box.t;
                    }
                    found = true;
                } else {
                    candidates.insert(box.b);
                }
                smallestTop = std::min(smallestTop, box.t);
                fallback = smallestTop;
            }
            // Measures what would stay above the split, from the smallest top to the lowest
            // candidate not below the point. Take items at 100 to 120, 130 to 180 and 200 to 300,
            // a point of 130 and a minimum of 50: 300 is passed over, 120 is chosen, and as 20 is
            // less than 50 the point falls back to 100, leaving nothing of them above it.
            if (found && smallestTop != kNone) {
                double chosen = working;
                for (auto it = candidates.rbegin(); it != candidates.rend(); ++it)
                    if (!below(*it, working)) {
                        chosen = *it;
                        break;
                    }
                if (minSplitSize > chosen - smallestTop) {
                    logMessageInCategory(DTP_POS, kLogDebug, kModularSplitCategory, "split point size less than min %f vs %f - %f",
                                         minSplitSize, chosen, smallestTop);
                    splitPoint = fallback;
                    return;
                }
            }
        } else {
            logMessageInCategory(DTP_POS, kLogFinest, "trace", "dtpModularPlaceHandler::adjustSplitPoint downwards");
            for (dtpTemplateItem* item : items) {
                if (!item->fPageItem)
                    continue;
                const Box box = boundsOf(*item);
                logBounds(splitPoint, working, box);
                // Here canSplit serves as a yes or no: its changed point is dropped. An item from
                // 600 to 760 that refuses a cut at 700 moves the point to 760.
                if (differs(box.b, working)) {
                    double point = working;
                    if (box.t < working && working < box.b && canMove(*item) &&
                        !item->canSplit(nextOnOtherSpread, &point, false))
                        working = box.b;
                } else {
                    working = std::max(working, box.b);
                }
            }
        }
        if (!differs(working, splitPoint))
            return;
        logMessageInCategory(DTP_POS, kLogDebug, kModularSplitCategory, "split point adjusted from %f to %f, checking again",
                             splitPoint, working);
        splitPoint = working;
    }
}

dtpTemplateItemList dtpModularPlaceHandler::getRemoveCandidates(dtpTemplateItemList& items, double& placeEnd,
                                                                double minSplitSize) {
    logMessageInCategory(DTP_POS, kLogFinest, "trace", "dtpModularPlaceHandler::getRemoveCandidates");
    dtpPerformance::Item timing(1, "getRemoveCandidates");
    dtpTemplateItemList candidates;
    if (fPagePlaceData.fColumns.empty())
        return candidates;
    candidates.reserve(items.size());
    const double columnTop = fPagePlaceData.fColumns.front().fTop;
    const double columnBottom = fPagePlaceData.fColumns.front().fBottom;
    // The end as it came in is needed to tell a full column from a partly filled one, and to start
    // over when nothing fits.
    const double previousPlaceEnd = placeEnd;
    const bool nextOnOtherSpread = isNextColumnOnOtherSpread();
    dtpPagePlaceData nextPage;
    bool nextPageRead = false;

    adjustSplitPoint(items, placeEnd, true, minSplitSize);
    // The point rose to the column top although the pass had the end at the column bottom, so
    // another column of this size would not help. With a column from 50 to 700 and an unsplittable
    // item from 50 to 900, the upward search gives 50; the end is then reset to 700 and the
    // downward search makes it 900, so the item overflows instead of being carried on.
    const bool tooTall = (placeEnd < columnTop || !differs(placeEnd, columnTop)) &&
                         !differs(previousPlaceEnd, columnBottom);
    logMessageInCategory(DTP_POS, kLogFinest, kModularSplitCategory,
                         "splitAdjustedToTopOfColumn %s, pPlaceEnd: %.10f, columnTop: %.10f, previousPlaceEnd: %.10f, "
                         "columnBottom: %.10f",
                         tooTall ? "true" : "false", placeEnd, columnTop, previousPlaceEnd, columnBottom);
    if (tooTall) {
        const int pageIndex = static_cast<int>(fPagePlaceData.fPageIndex);
        // While balancing, the failure is passed on through the place data and not logged as a
        // warning.
        if (fPlaceData->fBalancing) {
            fPlaceData->fBalancePreparationFailed = true;
            logMessageInCategory(DTP_POS, kLogDebug, "columnBalancing", "Item on Page Index %d is too tall for the page.",
                                 pageIndex);
        } else {
            logMessage(DTP_POS, kLogWarning, "Item on Page Index %d is too tall for the page.", pageIndex);
        }
        placeEnd = previousPlaceEnd;
        adjustSplitPoint(items, placeEnd, false, minSplitSize);
    }

    // The index advances right after the dead-item check, so the later continues cannot stall the
    // loop; the log lines therefore use index - 1.
    for (std::size_t index = 0; index < items.size();) {
        dtpTemplateItem* item = items[index];
        if (!item->fPageItem) {
            logMessage(DTP_POS, kLogInfo, "removeDoneItems has invalid item. %d\n", static_cast<int>(index));
            // The list owns its items, so a dead one is freed as well as erased.
            delete item;
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
            continue;
        }
        ++index;
        const bool movable = canMove(*item);
        const Box box = boundsOf(*item);
        logMessageInCategory(DTP_POS, kLogDebug, kModularSplitCategory,
                             "checking item %d, pPlaceEnd: %.10f, l: %10f, t: %10f, r: %10f, b: %10f\n",
                             static_cast<int>(index - 1), placeEnd, box.l, box.t, box.r, box.b);
        // Starts at or below the end, so it waits for a later column. An item that cannot move is
        // exempt and becomes a candidate wherever it stands.
        if (movable && box.t >= placeEnd)
            continue;
        const bool splittable = item->canSplit(nextOnOtherSpread, nullptr, true);
        if (!movable) {
            candidates.push_back(item);
            continue;
        }
        // An item reaching past the right page edge may belong to the next page, as with a
        // template that spans pages.
        if (below(box.r, fPagePlaceData.fPageRight)) {
            if (!nextPageRead) {
                // Set before the read, so one call looks for the next page at most once, whatever
                // the outcome. Unlike the probe in isNextColumnOnOtherSpread, a page created here
                // is kept.
                nextPageRead = true;
                nextPage = fPagePlaceData;
                bool created = false;
                if (fDestDoc->getNextColumnData(nextPage, fUseFreeSpace, {}, created)) {
                    // The balance page advances for a new page, or when it lags behind the page
                    // reached. With first balance page 4, next page 6 and current balance page 1,
                    // 1 is less than 2 and it becomes 2.
                    if (created || fPlaceData->fCurrentBalancePage < nextPage.fPageIndex - fPlaceData->fFirstBalancePage) {
                        fPlaceData->setCurrentBalancePage(fPlaceData->fCurrentBalancePage + 1);
                        logMessageInCategory(DTP_POS, kLogDebug, "columnBalancing",
                                             "getRemoveCandidates Increment current balance page");
                        if (fPlaceData->fColumnModel == 3)
                            fPlaceData->clearLastPlacedPositionData();
                    }
                    // Applies when the next page stands beside this one with its top at the same
                    // height.
                    if (nextPage.fPageLeft > fPagePlaceData.fPageLeft &&
                        !differs(nextPage.fPageTop, fPagePlaceData.fPageTop))
                        for (dtpTemplateItem* top : items)
                            top->moveBackToStoredLeft();
                } else {
                    nextPage = dtpPagePlaceData();
                }
            }
            const bool startsOnNext = below(box.l, fPagePlaceData.fColumns.front().fRight) ||
                                      fPagePlaceData.fPageLeft > nextPage.fPageLeft;
            // The item waits if there is no next page to reach into, or if it sticks out beyond
            // that page's right edge too.
            if (startsOnNext && (nextPage.fColumns.empty() || below(box.r, nextPage.fPageRight))) {
                logMessageInCategory(DTP_POS, kLogDebug, kModularSplitCategory,
                                     "item should go on next page reset pPlaceEnd from %f to %f\n", placeEnd, box.t);
                placeEnd = box.t;
                continue;
            }
        }
        if (splittable) {
            // Finds the nearest end of free space among the columns the item touches. For an item
            // from 300 to 500 with a used span starting at 400, this is 400, which leaves room for
            // a first part.
            double freeBottom = box.b;
            for (const auto& column : fPagePlaceData.fColumns) {
                if (!(box.r >= column.fLeft && box.l <= column.fRight))
                    continue;
                const double freeEnd = freeEndBelow(column, box.t);
                if (below(box.b, freeEnd))
                    freeBottom = std::min(freeBottom, freeEnd);
            }
            // An item of no height has no space between its top and freeBottom, so the strict
            // comparison would drop it; within 1e-5 it still counts as a candidate.
            const bool thin = box.b - box.t < 1e-5;
            if (freeBottom > box.t || (thin && box.t - freeBottom < 1e-5)) {
                logMessageInCategory(DTP_POS, kLogDebug, kModularSplitCategory, "item canSplit && canMove is a candidate %d of %d\n",
                                     static_cast<int>(index - 1), static_cast<int>(items.size()));
                candidates.push_back(item);
            }
            continue;
        }
        // An item at or above the column top is accepted even if it is too tall, as moving it on
        // would gain nothing. Others must end by placeEnd and must not run into used space in a
        // column they touch.
        bool fits = !below(box.t, columnTop);
        if (!fits && !below(box.b, placeEnd)) {
            fits = true;
            for (const auto& column : fPagePlaceData.fColumns)
                if (box.r >= column.fLeft && box.l <= column.fRight && below(box.b, freeEndBelow(column, box.t)))
                    fits = false;
        }
        if (fits) {
            logMessageInCategory(DTP_POS, kLogDebug, kModularSplitCategory, "item is a candidate %d of %d\n",
                                 static_cast<int>(index - 1), static_cast<int>(items.size()));
            candidates.push_back(item);
        } else {
            logMessageInCategory(DTP_POS, kLogDebug, kModularSplitCategory, "item doesn't fit reset pPlaceEnd from %f to %f\n",
                                 placeEnd, box.t);
            // Pulls the end up so that later items stop at this one. Candidates already taken are
            // not looked at again here; getRemoveItems tests them against the final end.
            placeEnd = box.t;
        }
    }
    return candidates;
}

// Collects everything that must stay with the candidate at position: keep items, the keep items of
// those, and items found through collectItemsWithPageItem. It repeats until a round adds nothing,
// so chains are followed to their end and mutual links do not loop. A position past the end gives
// an empty group.
dtpTemplateItemList dtpModularPlaceHandler::getItemsToKeepTogether(const dtpTemplateItemList& candidates,
                                                                   std::size_t position) {
    dtpDiagnosticInfo block(L"Get items to keep together");
    dtpTemplateItemList group;
    if (position >= candidates.size())
        return group;
    // The group is its own member list: each member is in it once.
    ListLookup members(group);
    // One buffer serves every call; collecting calls nothing that comes back here.
    thread_local dtpTemplateItemList found;
    auto take = [&](dtpTemplateItem& item) {
        found.clear();
        collectItemsWithPageItem(item, found);
        if (group.empty())
            group.reserve(found.size());
        for (dtpTemplateItem* member : found)
            if (!members.has(member))
                group.push_back(member);
    };
    take(*candidates[position]);
    for (;;) {
        // Both loops below go by index because take appends to group, which could invalidate
        // iterators. Members added during a round are still visited in it.
        const std::size_t before = group.size();
        // Taking adds to the group, never to an item's keep list.
        for (std::size_t index = 0; index < group.size(); ++index)
            for (dtpTemplateItem* keep : group[index]->fKeepItems)
                if (keep)
                    take(*keep);
        for (std::size_t index = position; index < candidates.size(); ++index)
            if (members.has(candidates[index]))
                take(*candidates[index]);
        if (group.size() == before)
            break;
        block.addMessage(L"repeating keep-next loop, so far found %d items to keep together",
                         static_cast<int>(group.size()));
    }
    // Order matters to getRemoveItems: it reads the front member as the group's top and may split
    // only the back one.
    if (group.size() >= 2)
        dtpTemplateItem::CandidateOrder(candidates).sort(group);
    block.addMessage(L"found %d items to keep together", static_cast<int>(group.size()));
    return group;
}

dtpTemplateItemList dtpModularPlaceHandler::getRemoveItems(dtpTemplateItemList& items, double& placeEnd,
                                                           dtpTemplateItemList& splitItems, bool firstPass,
                                                           double minSplitSize) {
    logMessageInCategory(DTP_POS, kLogFinest, "trace", "dtpModularPlaceHandler::getRemoveItems");
    dtpPerformance::Item timing(1, "getRemoveItems");
    const dtpTemplateItemList candidates = getRemoveCandidates(items, placeEnd, minSplitSize);
    // Starts at the top of the first candidate, so a pass that finishes nothing does not claim the
    // space below it.
    double runningEnd = candidates.empty() ? placeEnd : candidates.front()->getTopWithAttachedItems(0.0);
    const double columnTop = fPagePlaceData.fColumns.empty() ? 0.0 : fPagePlaceData.fColumns.front().fTop;
    const bool nextOnOtherSpread = isNextColumnOnOtherSpread();
    dtpTemplateItemList visited;
    ListLookup seen(visited);
    dtpTemplateItemList done;
    visited.reserve(candidates.size());
    done.reserve(candidates.size());

    for (std::size_t index = 0; index < candidates.size(); ++index) {
        dtpTemplateItem* candidate = candidates[index];
        if (modularSplitContains(done, candidate) || modularSplitContains(splitItems, candidate) || seen.has(candidate))
            continue;
        const dtpTemplateItemList group = getItemsToKeepTogether(candidates, index);
        if (group.empty()) {
            logMessage(DTP_POS, kLogError, "Keep next item list is empty - should never happen");
            continue;
        }
        // Remembers the group whatever becomes of it, so a group sent on is not tried again
        // through one of its later members.
        visited.insert(visited.end(), group.begin(), group.end());
        const double groupTop = group.front()->getTopWithAttachedItems(0.0);
        dtpTemplateItem* last = group.back();
        double groupBottom = -kNone;
        bool movable = true;
        for (const dtpTemplateItem* member : group) {
            groupBottom = std::max(groupBottom, member->getBottomWithAttachedItems(0.0));
            movable = movable && canMove(*member);
        }
        // A group of one: its last item's top is the group's, read above.
        const double lastTop = last == group.front() ? groupTop : last->getTopWithAttachedItems(0.0);
        const bool atTopOfColumn = !differs(groupTop, columnTop);
        const bool lastCanSplit = last->canSplit(nextOnOtherSpread, nullptr, true);
        logMessageInCategory(DTP_POS, kLogDebug, kModularSplitCategory,
                             "candidate %d info canMove %d, pPlaceEnd: %f, b: %f, topOfColumn %d, lastCanSplit: %d, "
                             "lastTop: %f\n",
                             static_cast<int>(index), movable, placeEnd, groupBottom, atTopOfColumn, lastCanSplit,
                             lastTop);
        // A group is done if a member cannot move, if it ends by placeEnd, or if it already stands
        // at the column top and its last member cannot be cut above the end. In a column from 50
        // to 700, a group from 50 to 760 whose last member starts at 600 and can split does not
        // pass here and is cut below.
        const bool fits = !movable || !below(groupBottom, placeEnd) ||
                          (atTopOfColumn && !(lastCanSplit && lastTop < placeEnd));
        if (fits) {
            if (groupBottom > runningEnd) {
                logMessageInCategory(DTP_POS, kLogDebug, kModularSplitCategory, "candidate fits reset placeEnd from %f to %f\n",
                                     runningEnd, groupBottom);
                runningEnd = groupBottom;
            }
            logMessageInCategory(DTP_POS, kLogDebug, kModularSplitCategory, "candidate %d fits pPlaceEnd %d items added, %f bottom %f\n",
                                 static_cast<int>(index), static_cast<int>(group.size()), placeEnd, groupBottom);
            done.insert(done.end(), group.begin(), group.end());
            continue;
        }
        if (lastCanSplit && below(placeEnd, lastTop)) {
            bool splitDone = false;
            const dtpTemplateItem* part = last->split(splitDone, placeEnd);
            // A split without a remaining part is accepted only at the column top, and then the
            // last member counts as done. Otherwise it goes to splitItems and the members before
            // it are done.
            if (splitDone && (part || atTopOfColumn)) {
                runningEnd = placeEnd;
                logMessageInCategory(DTP_POS, kLogDebug, kModularSplitCategory,
                                     "candidate %d splits & fits pPlaceEnd %d items added, %f bottom %f\n",
                                     static_cast<int>(index), static_cast<int>(group.size() - 1), placeEnd,
                                     groupBottom);
                done.insert(done.end(), group.begin(), group.end() - 1);
                if (part)
                    splitItems.push_back(last);
                else
                    done.push_back(last);
                continue;
            }
        }
        // The group goes on whole, so the end rises to its top and finished items starting there
        // or lower are withdrawn; otherwise they would stand in the column after content that
        // continues elsewhere. A group from 650 to 720 with an end of 700 sets it to 650, which
        // later candidates are then measured against.
        placeEnd = runningEnd = groupTop;
        eraseItemsBelow(done, groupTop);
    }
    // Answers where the content really ends: the lowest finished bottom, the split line or the top
    // of a group sent on.
    placeEnd = runningEnd;
    // A first pass that finished and cut nothing answers the whole list as done. Later passes may
    // answer an empty list.
    if (firstPass && done.empty() && splitItems.empty())
        done = items;
    return done;
}

// Takes groups starting at or below y out of the done list. The items are not deleted; they remain
// in the pass's item list and so are carried on.
void dtpModularPlaceHandler::eraseItemsBelow(dtpTemplateItemList& doneItems, double y) {
    dtpPerformance::Item timing(1, "eraseItemsBelow");
    logMessageInCategory(DTP_POS, kLogDebug, kModularSplitCategory, "pLocation %f checking %d items\n", y,
                         static_cast<int>(doneItems.size()));
    // The margin also catches a top that rounding has put just above the line: with y 650, a top
    // of 649.99995 is removed.
    const double threshold = y - 0.0001;
    std::set<const dtpTemplateItem*> erased;
    for (std::size_t index = 0; index < doneItems.size();) {
        dtpTemplateItem* item = doneItems[index];
        if (erased.count(item)) {
            doneItems.erase(doneItems.begin() + static_cast<std::ptrdiff_t>(index));
            continue;
        }
        const dtpTemplateItemList group = getItemsToKeepTogether(doneItems, index);
        double top = kNone;
        for (const dtpTemplateItem* member : group)
            if (member->fPageItem)
                top = std::min(top, boundsOf(*member).t);
        // The smallest top decides for the whole group, so one that starts above the line stays
        // complete even if later members lie below it. Other members are only noted here and leave
        // the list when the index reaches them.
        if (top >= threshold) {
            logMessageInCategory(DTP_POS, kLogDebug, kModularSplitCategory, "Remove item %d, keep-next size %d, t: %f\n",
                                 static_cast<int>(index), static_cast<int>(group.size()), top);
            for (const dtpTemplateItem* member : group)
                if (member != item)
                    erased.insert(member);
            doneItems.erase(doneItems.begin() + static_cast<std::ptrdiff_t>(index));
        } else {
            ++index;
        }
    }
}

// Moves bottom-aligned items down to the column bottom, as one stack per version. Items above the
// target are shifted and placeEnd becomes the target; content already reaching below it stays
// where it is and a warning is logged.
void dtpModularPlaceHandler::alignMountBottom(double& placeEnd, const dtpTemplateItemList& items) {
    logMessageInCategory(DTP_POS, kLogFinest, "trace", "dtpModularPlaceHandler::alignMountBottom");
    struct Group {
        dtpTemplateItemList fItems;
        double fHeight = 0.0;
        double fTop = 0.0;
        double fBottom = 0.0;
    };
    std::map<std::wstring, Group> groups;
    bool mixed = false;
    bool heightsWarned = false;
    bool mixedWarned = false;
    std::int32_t pageIndex = -1;
    // Runs from the last item to the first, building the stacks from the bottom up.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        dtpTemplateItem* item = *it;
        if (!item->fPageItem)
            continue;
        const dtpTOVAPageItemDataHolder& data = item->fPageItem->getTOVAPageItemData();
        if (!data.fAlignBottom) {
            // Plain items before all aligned ones are fine. The alert needs an aligned item on
            // both sides of a plain one, as in aligned, plain, aligned.
            mixed = mixed || !groups.empty();
            continue;
        }
        const Box box = boundsOf(*item);
        if (pageIndex < 0)
            if (const dtpPageItemHelper* helper = item->fPageItem->getPageItemHelper())
                pageIndex = helper->getPageIndex();
        const double height = box.b - box.t;
        // Compares the stacks an item joins before its own height is added. For an item in
        // versions A and B whose stacks are 100 and 80 tall, A sets previousHeight to 100 and B
        // then differs, which raises the alert once per call. A stack that is just being started
        // counts as 0.
        const Group* previous = nullptr;
        double previousHeight = 0.0;
        for (const std::wstring& version : data.fVersions) {
            const auto found = groups.find(version);
            if (found == groups.end()) {
                Group& group = groups[version];
                group.fItems.push_back(item);
                group.fHeight = height;
                group.fTop = box.t;
                group.fBottom = box.b;
                previous = &group;
                previousHeight = 0.0;
                continue;
            }
            Group& group = found->second;
            // Versions of one item stack alike only when what lies above them
            // is as tall in each.
            if (previous && previousHeight != group.fHeight && !heightsWarned) {
                alertWithTextByKind(DTP_POS, "0xa7a00kTOVAAlignHeightsDifferentKey", L"", 1);
                heightsWarned = true;
            }
            previous = &group;
            previousHeight = group.fHeight;
            group.fItems.push_back(item);
            group.fHeight += height;
            group.fTop = std::min(group.fTop, box.t);
            group.fBottom = std::max(group.fBottom, box.b);
        }
        if (mixed && !mixedWarned) {
            alertWithTextByKind(DTP_POS, "0xa7a00kTOVAMixedAlignItemsKey", L"", 1);
            mixedWarned = true;
        }
    }
    if (groups.empty() || !fDestDocHelper)
        return;
    dtpPagePlaceData keptPage;
    fDestDocHelper->getAllColumnData(keptPage, pageIndex);
    // A known placed column takes precedence; its bottom is given in millimetres from the page top
    // and converted. Otherwise the first column of the items' page sets the target.
    double target = 0.0;
    if (!fPlaceData->fPlacedColumn.fColumnID.empty())
        target = fPagePlaceData.fPageTop + fDestDocHelper->convertMillimetresToPoints(fPlaceData->fPlacedColumn.fBottom);
    else if (!keptPage.fColumns.empty())
        target = keptPage.fColumns.front().fBottom;
    if (target > placeEnd) {
        // The items stay in the column they finished in: only their height moves.
        const double columnLeft = fColumnIndex < fPagePlaceData.fColumns.size() && pageIndex == fPagePlaceData.fPageIndex
                                      ? fPagePlaceData.fColumns[fColumnIndex].fLeft
                                      : (keptPage.fColumns.empty() ? 0.0 : keptPage.fColumns.front().fLeft);
        for (auto& [version, group] : groups) {
            logMessageInCategory(DTP_POS, kLogDebug, kModularSplitCategory,
                                 "align bottom for %d items to %f area range %f to %f in version %ls\n",
                                 static_cast<int>(group.fItems.size()), target, group.fTop, group.fBottom,
                                 version.c_str());
            // The new top is the target less the stack's extent: with target 700, a stack from 300
            // to 450 moves to 550 and ends at 700. The largest double as limit keeps the move from
            // being bounded by a column end.
            moveItemsToNewLocation(group.fItems, pageIndex, target - (group.fBottom - group.fTop),
                                   std::numeric_limits<double>::max(), columnLeft);
        }
        placeEnd = target;
    } else if (target < placeEnd) {
        const dtpTOVAObjectRef& object = fPlaceData->getCurrentPlaceItem().fObject;
        logMessage(DTP_POS, kLogWarning, "Align bottom not performed for %ls/%ls - item below target location %f vs %f",
                   object.fObjectID.c_str(), object.fObjectType.c_str(), target, placeEnd);
    }
}

// Extends the base step for templates of two or more pages: it may step once more to leave an odd
// page, then looks up the page after it. Other templates get the base result unchanged.
bool dtpModularPlaceHandler::getNextColumnData() {
    const bool ok = dtpPlaceHandler::getNextColumnData();
    if (!ok || fTemplatePageCount < 2)
        return ok;
    // A template of two or more pages starts on an even page.
    if (fDestDocHelper &&
        fDestDocHelper->getPageNumber(static_cast<std::int32_t>(fPagePlaceData.fPageIndex)) % 2 != 0 &&
        !dtpPlaceHandler::getNextColumnData())
        return false;
    // A copy is advanced, so the current page and column stay where the base step put them. If no
    // following page is found the answer is still true, as the current column is usable.
    dtpPagePlaceData following = fPagePlaceData;
    bool created = false;
    if (fDestDoc && fDestDoc->getNextColumnData(following, fUseFreeSpace, {}, created) &&
        (created || fPlaceData->fCurrentBalancePage < following.fPageIndex - fPlaceData->fFirstBalancePage)) {
        // Counts the second page of the spread under the same rule as getRemoveCandidates: with
        // first balance page 4, following page 6 and current balance page 1, it becomes 2.
        fPlaceData->setCurrentBalancePage(fPlaceData->fCurrentBalancePage + 1);
        logMessageInCategory(DTP_POS, kLogDebug, "columnBalancing",
                             "dtpModularPlaceHandler::getNextColumnData Increment current balance page");
    }
    return true;
}
