// Tiling of mounted items: the copies of a template section laid out in
// rows (MAA) or columns from where the section's frame stood, wrapping at
// MAX, GAP apart, never moved below a limit.

#include "logic/core/dtpLog.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/place/dtpPagePlaceData.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Edges start at zero, so a Box that was never filled reads as an empty rectangle at the origin. A
// new position is found by adding an offset to these edges, and the box is measured again after
// the move.
struct Box {
    double fLeft = 0.0, fTop = 0.0, fRight = 0.0, fBottom = 0.0;
};

bool measure(const dtpPageItem& item, Box& box) {
    return item.getBounds(box.fLeft, box.fTop, box.fRight, box.fBottom, false, false);
}

std::int32_t pageIndexOf(const dtpPageItem& item) {
    // An item without a helper gives -1, which compareSectionParts sorts ahead of real pages and
    // reflowSectionParts replaces with the page of the part before it.
    return item.getPageItemHelper() ? item.getPageItemHelper()->getPageIndex() : -1;
}

// The bottom of the item's page, from its document's column data.
bool pageBottom(dtpPageItem& item, std::int32_t pageIndex, std::unique_ptr<dtpDocument>& document, double& bottom) {
    // The caller keeps the document, so a loop over several pages fetches it once and reuses it.
    // The bottom is written only on success.
    if (!document)
        document = getDocument(item);
    dtpPagePlaceData page;
    if (!document || !document->getDocumentHelper() ||
        !document->getDocumentHelper()->getAllColumnData(page, pageIndex))
        return false;
    bottom = page.fPageBottom;
    return true;
}

// The tiling state after an item, as the debug log shows it.
struct NextTile {
    const char* fSide;  // "left" or "right"
    double fNext, fTop, fRowEnd;
};

// Moves the item by its tile offset, never its top below the limit and not
// at all for moves too small to make, and measures it again. The tiling
// moves through the helper: a frame locked in position is still tiled.
void placeTile(dtpPageItem& item, Box& b, double dx, double dy, double limit, const NextTile& next) {
    if (b.fTop + dy > limit) {
        logMessageInCategory(DTP_POS, kLogDebug, "dtpPageItem",
                             "constrained move as it exceeeds t %f, dy %f, limit %f\n", b.fTop, dy, limit);
        // Only the top is held at the limit; the item's lower part may still reach past it. Top
        // 700, dy 200, limit 800 gives dy 100. An item already below the limit gets dy 0, while dx
        // still applies.
        dy = limit > b.fTop ? limit - b.fTop : 0.0;
    }
    if (std::fabs(dx) > 1e-4 || std::fabs(dy) > 1e-4)
        item.getPageItemHelper()->move(dx, dy);
    // tileEach reads the box after the step to find the new union bottom, so it must hold the
    // bounds after the move.
    measure(item, b);
    logMessageInCategory(DTP_POS, kLogDebug, "dtpPageItem",
                         "Done tile - next %s %.1f, next top %.1f, row pos %.1f.  Item at left %.1f, top %.1f, "
                         "bottom %.1f\n",
                         next.fSide, next.fNext, next.fTop, next.fRowEnd, b.fLeft, b.fTop, b.fBottom);
}

// MAX less what the parts of a split item before this one took; 0: no wrapping.
double effectiveMaximum(const dtpTOVAPageItemDataHolder& data, double extentOffset) {
    return data.fMaxDistance != 0.0 ? data.fMaxDistance - extentOffset : 0.0;
}

// Calls the step for every item that can be measured, saying which is first;
// the step leaves the item's new bounds in the box. Answers whether the
// union bottom of the list moved.
template <class Step>
bool tileEach(const std::vector<dtpPageItem*>& items, Step step) {
    // Stays true until an item has been measured, so null or unmeasurable entries at the head of
    // the list do not become the anchor of the tiling.
    bool first = true;
    double before = 0.0, after = 0.0;
    for (dtpPageItem* item : items) {
        Box b;
        if (!item || !item->getPageItemHelper() || !measure(*item, b))
            continue;
        // Must be read before the step, which overwrites the box with the moved bounds.
        before = first ? b.fBottom : std::max(before, b.fBottom);
        step(*item, b, first);
        after = first ? b.fBottom : std::max(after, b.fBottom);
        first = false;
    }
    // Only the bottom of the whole list counts: items that moved sideways, or up and down inside
    // the union, still give false.
    return dtpPageItem::differsWithTolerance(after, before);
}

}  // namespace

bool dtpPageItem::reflowMountedItems() {
    // Without the page's column data there is no limit to reflow against:
    // nothing moves.
    std::unique_ptr<dtpDocument> document;
    double bottom = 0.0;
    if (!fPageItemHelper || !pageBottom(*this, fPageItemHelper->getPageIndex(), document, bottom))
        return false;
    return reflowItems(fMountedItems, bottom);
}

// The caller supplies the limit here, so no document or page lookup is needed. The current
// fExtentOffset still shortens MAX.
bool dtpPageItem::reflowChildItems(double limit) { return reflowItems(fMountedItems, limit); }

bool dtpPageItem::reflowItems(const std::vector<dtpPageItem*>& items, double limit) {
    const dtpTOVAPageItemDataHolder data = getTOVAPageItemData();
    // Right-to-left matters only for rows; columns are tiled below even when the flag is set.
    if (data.fMultipleAssetsAcross && data.fRightToLeft)
        return reflowItemsRTL(items, data, limit);
    const double maximum = effectiveMaximum(data, fExtentOffset);
    const double gap = data.fGap;
    const bool across = data.fMultipleAssetsAcross;
    // In row mode rowStart is the left edge that each row returns to, and rowEnd is the top of the
    // next row, gap included. In column mode they are the column top and the left of the next
    // column.
    double rowStart = 0, nextLeft = 0, nextTop = 0, rowEnd = 0;
    return tileEach(items, [&](dtpPageItem& item, Box& b, bool first) {
        if (first) {
            // The first item sets the origin, so its own offsets come out as zero and it stays
            // where it stands.
            rowStart = across ? b.fLeft : b.fTop;
            nextLeft = b.fLeft, nextTop = b.fTop, rowEnd = 0;
        }
        double dx = nextLeft - b.fLeft, dy = nextTop - b.fTop;
        const double newRight = b.fRight + dx, newBottom = b.fBottom + dy;
        const double extent = (across ? newRight : newBottom) - rowStart;
        // The trailing gap is not part of the extent, and an extent equal to the maximum still
        // fits. With MAX 100, gap 10 and items 40 wide from left 0, the second ends at 90 and
        // stays; the third would end at 140 and wraps.
        const bool wraps = maximum != 0.0 && extent > maximum;
        // Exact comparison works because a return to the row start copies rowStart instead of
        // recalculating it.
        if ((across ? nextLeft : nextTop) == rowStart) {
            // The item starts a row: it stays even when wider than the maximum.
            rowEnd = (across ? newBottom : newRight) + gap;
            // An item too large for the row fills it alone, so the next item is sent straight to a
            // new row or column.
            if (wraps) {
                nextTop = across ? newBottom + gap : rowStart;
                nextLeft = across ? rowStart : newRight + gap;
            } else if (across) {
                nextLeft = newRight + gap;
            } else {
                nextTop = newBottom + gap;
            }
        } else if (wraps && across) {
            dx = rowStart - b.fLeft, dy = rowEnd - b.fTop;
            // nextTop must take rowEnd before it is advanced. With items 20 high, gap 10 and a
            // first row at top 0, rowEnd is 30: the wrapped item goes to top 30 and rowEnd becomes
            // 60.
            nextLeft = rowStart + (b.fRight - b.fLeft) + gap, nextTop = rowEnd;
            rowEnd += (b.fBottom - b.fTop) + gap;
        } else if (wraps) {
            dx = rowEnd - b.fLeft, dy = rowStart - b.fTop;
            nextTop = rowStart + (b.fBottom - b.fTop) + gap, nextLeft = rowEnd;
            rowEnd += (b.fRight - b.fLeft) + gap;
        } else if (across) {
            nextLeft = newRight + gap;
            // The tallest item of the row decides where the next row begins.
            rowEnd = std::max(rowEnd, newBottom + gap);
        } else {
            nextTop = newBottom + gap;
            rowEnd = std::max(rowEnd, newRight + gap);
        }
        placeTile(item, b, dx, dy, limit, {"left", nextLeft, nextTop, rowEnd});
    });
}

bool dtpPageItem::reflowItemsRTL(const std::vector<dtpPageItem*>& items, const dtpTOVAPageItemDataHolder& data,
                                 double limit) {
    const double maximum = effectiveMaximum(data, fExtentOffset);
    const double gap = data.fGap;
    double rowStart = 0, nextRight = 0, nextTop = 0, rowEnd = 0;
    return tileEach(items, [&](dtpPageItem& item, Box& b, bool first) {
        if (first) {
            // Rows are anchored at the first item's right edge and grow leftwards. From right edge
            // 200 with MAX 100, gap 10 and items 40 wide, the second spans 110 to 150; the third
            // would reach 60, an extent of 140, and wraps back to 200.
            rowStart = nextRight = b.fRight;
            nextTop = b.fTop, rowEnd = 0;
        }
        double dx = nextRight - b.fRight, dy = nextTop - b.fTop;
        const double newLeft = b.fLeft + dx, newBottom = b.fBottom + dy;
        const bool wraps = maximum != 0.0 && rowStart - newLeft > maximum;
        if (nextRight == rowStart) {
            rowEnd = newBottom + gap;
            // When an oversized item starts the row, nextRight is left alone because it already
            // equals rowStart; only the top advances.
            if (wraps)
                nextTop = newBottom + gap;
            else
                nextRight = newLeft - gap;
        } else if (wraps) {
            dx = rowStart - b.fRight, dy = rowEnd - b.fTop;
            nextRight = rowStart - (b.fRight - b.fLeft) - gap, nextTop = rowEnd;
            rowEnd += (b.fBottom - b.fTop) + gap;
        } else {
            nextRight = newLeft - gap;
            rowEnd = std::max(rowEnd, newBottom + gap);
        }
        placeTile(item, b, dx, dy, limit, {"right", nextRight, nextTop, rowEnd});
    });
}

bool dtpPageItem::compareSectionParts(const dtpPageItem* a, const dtpPageItem* b) {
    // Orders by page, then top, then left, with the layer name as tie-break. Both pointers must be
    // non-null. The comparisons are exact because a tolerance would not be transitive, which a
    // sort needs.
    const std::int32_t pageA = pageIndexOf(*a), pageB = pageIndexOf(*b);
    if (pageA != pageB)
        return pageA < pageB;
    Box boxA, boxB;
    measure(*a, boxA);
    measure(*b, boxB);
    if (boxA.fTop != boxB.fTop)
        return boxA.fTop < boxB.fTop;
    if (boxA.fLeft != boxB.fLeft)
        return boxA.fLeft < boxB.fLeft;
    return a->getLayerName() < b->getLayerName();
}

bool dtpPageItem::reflowSectionParts(const std::vector<dtpPageItem*>& parts) {
    std::map<std::int32_t, std::vector<dtpPageItem*>> pages;
    std::int32_t lastPage = -1;
    for (dtpPageItem* part : parts) {
        std::int32_t page = pageIndexOf(*part);
        // A part without a page joins the page of the part before it, so the order of the list
        // matters. Parts must not be null.
        if (page < 0)
            page = lastPage;
        else
            lastPage = page;
        Box b;
        measure(*part, b);
        logMessageInCategory(DTP_POS, kLogDebug, "dtpPageItem", "item is at %d, %f, %f\n", page, b.fLeft, b.fTop);
        pages[page].push_back(part);
    }
    std::unique_ptr<dtpDocument> document;
    bool moved = false;
    for (const auto& [page, items] : pages) {
        double bottom = 0.0;
        // Without a bottom for this page its parts stay put, and the other pages are still tiled.
        if (!pageBottom(*this, page, document, bottom))
            continue;
        // Each page starts a fresh tiling from its own first part, with the full MAX available.
        fExtentOffset = 0.0;
        // The call stands first in the condition, since a true value on its left would skip the
        // reflow of the remaining pages.
        moved = reflowItems(items, bottom) || moved;
    }
    return moved;
}

void dtpPageItem::nextTilePosition(const std::vector<dtpPageItem*>& parts, bool across, double& x, double& y,
                                   double& used, double start) {
    bool taken = false;
    std::int32_t lastPage = 0;
    double lastEdge = 0.0, smallest = 0.0;
    for (const dtpPageItem* part : parts) {
        Box b;
        if (!part || !measure(*part, b))
            continue;
        const std::int32_t page = pageIndexOf(*part);
        const double edge = across ? b.fTop : b.fLeft;
        // The smallest starting edge is taken over all measured parts, not just those in the last
        // row, and serves as the origin for the used extent.
        smallest = taken ? std::min(smallest, across ? b.fLeft : b.fTop) : (across ? b.fLeft : b.fTop);
        // A later page or a further row wins outright; within the same row or column, the part
        // reaching furthest wins.
        bool take = !taken || page > lastPage || edge > lastEdge;
        if (!take && across)
            take = edge == lastEdge && b.fRight > x;
        else if (!take)
            take = std::fabs(edge - lastEdge) <= 0.001 && b.fBottom > y;
        if (!take)
            continue;
        x = across ? b.fRight : b.fLeft;
        y = across ? b.fTop : b.fBottom;
        lastPage = taken ? std::max(lastPage, page) : page;
        lastEdge = edge;
        taken = true;
    }
    // Tiles spanning 0 to 40 and 50 to 90 in one row give x 90 and used 90, with no gap added. If
    // no part could be measured, x and y keep the values passed in and the extent is taken from
    // start.
    used = (across ? x : y) - (taken ? smallest : start);
}

void dtpPageItem::updateAddItems(const std::vector<dtpObjectDetail>& details, bool useGivenPosition, double x,
                                 double y, double used) {
    if (!fPageItemHelper) {
        logMessage(DTP_POS, kLogError, "updateAddItems has invalid page item helper");
        return;
    }
    const dtpTOVAPageItemDataHolder data = getTOVAPageItemData();
    const bool across = data.fMultipleAssetsAcross;
    const double maximum = data.fMaxDistance, gap = data.fGap;
    // The box grows to enclose the copies, and its left and top stay fixed as the wrap origin. A
    // given position starts it as a single point, otherwise it starts as this item's bounds.
    Box box{x, y, x, y};
    if (!useGivenPosition)
        getBounds(box.fLeft, box.fTop, box.fRight, box.fBottom, true, false);
    double px = x, py = y;
    dtpUpdateCounts& counts = dtpUpdateCounts::instance();
    for (const dtpObjectDetail& detail : details) {
        std::unique_ptr<dtpPageItem> copy = duplicate();
        if (!copy)
            continue;
        {
            // The inner block ends the suspension before the copy is counted as a template section
            // below.
            dtpUpdateCounts::Suspension suspended(counts);
            replaceContents(*copy, detail);
        }
        counts.incrementCount(dtpUpdateCounts::kTemplateSection);
        Box b;
        // Measured only after the contents were replaced, because the bounds read here decide both
        // wrapping and the move.
        if (!copy->getPageItemHelper() || !copy->getPageItemHelper()->itemExists() || !measure(*copy, b))
            continue;
        const double extent = used + (across ? b.fRight - b.fLeft : b.fBottom - b.fTop);
        // The used extent already includes the gap after the previous copy. With MAX 100, used 50
        // and a copy 40 wide, 90 fits and used becomes 100; the next copy would reach 140, so it
        // wraps and used restarts at 40.
        if (maximum > 0.0 && extent > maximum) {
            used = across ? b.fRight - b.fLeft : b.fBottom - b.fTop;
            // A copy already at the row start stays there even when too wide, which avoids leaving
            // an empty row above it.
            if (across && px != box.fLeft)
                py = box.fBottom + gap, px = box.fLeft;
            else if (!across && py != box.fTop)
                px = box.fRight + gap, py = box.fTop;
        } else {
            used = extent;
        }
        copy->move(px - b.fLeft, py - b.fTop);
        // The next position follows from where the copy actually landed, not from where it was
        // sent.
        measure(*copy, b);
        if (across)
            px = b.fRight + gap;
        else
            py = b.fBottom + gap;
        box.fBottom = std::max(box.fBottom, b.fBottom);
        box.fRight = std::max(box.fRight, b.fRight);
        used += gap;
    }
}
