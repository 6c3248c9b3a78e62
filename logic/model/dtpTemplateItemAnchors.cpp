// Anchors, keep-with-next links and adjusting of template items: the
// relations among siblings that make frames follow the frames above them
// when content changes their size, found once on a fresh tree and thinned
// afterwards.

#include "logic/core/dtpLog.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpPageItem.h"
#include "logic/place/dtpDiagnosticInfo.h"
#include "logic/model/dtpTemplateItem.h"

#include <algorithm>
#include <cmath>

namespace {

// Touching edges overlap.
bool overlapsHorizontally(const dtpTemplateItem& a, const dtpTemplateItem& b) {
    // Frames from 0 to 100 and from 100 to 200 overlap here, because 100 is not less than 100.
    // Frames from 0 to 99 and from 100 to 200 do not.
    return !(b.fRight < a.fLeft) && !(a.fRight < b.fLeft);
}

// An item without versions shares none, not even with another item without versions, so the
// version filter in locateTopAnchorItem rejects it.
bool sharesVersion(const dtpTOVAPageItemDataHolder& a, const dtpTOVAPageItemDataHolder& b) {
    for (const std::wstring& version : a.fVersions)
        if (b.fVersions.count(version))
            return true;
    return false;
}

// A template item can outlive its page item, because destroyItem releases the page item and leaves
// the node in the tree. Links therefore need both tests before they are followed.
bool usable(const dtpTemplateItem* item) { return item && item->fPageItem; }

// Whether target can be reached from item along keep links.
bool keepChainReaches(const dtpTemplateItem* item, const dtpTemplateItem* target,
                      std::set<const dtpTemplateItem*>& seen) {
    // The set ends the walk on a loop that does not pass through target. Without it such a loop
    // would recurse forever.
    if (!seen.insert(item).second)
        return false;
    for (const dtpTemplateItem* keep : item->fKeepItems) {
        if (!usable(keep))
            continue;
        if (keep == target || keepChainReaches(keep, target, seen))
            return true;
    }
    return false;
}

// A page item without a helper gives -1, which adjust takes as an unknown page and not as an
// earlier one.
std::int32_t templateItemAnchorsPageIndexOf(const dtpPageItem& pageItem) {
    const dtpPageItemHelper* helper = pageItem.getPageItemHelper();
    return helper ? helper->getPageIndex() : -1;
}

// The items of the trees that still have a page item; an item without one
// hides its subtree.
void collectLive(const dtpTemplateItem& item, std::set<const dtpTemplateItem*>& live) {
    if (!item.fPageItem)
        return;
    live.insert(&item);
    for (const auto& child : item.fChildren)
        collectLive(*child, live);
}

}  // namespace

// The links are raw pointers to siblings, so they hold only as long as those nodes exist. The
// children are anchored among themselves and never to items of another level. The order of the
// list matters, because locateTopAnchorItem may stop scanning early.
void dtpTemplateItem::locateAnchors(const std::vector<dtpTemplateItem*>& siblings) {
    locateTopAnchorItem(siblings);
    locateHorizontalAnchorItem(siblings);
    std::vector<dtpTemplateItem*> children;
    children.reserve(fChildren.size());
    for (const auto& child : fChildren)
        children.push_back(child.get());
    for (dtpTemplateItem* child : children)
        child->locateAnchors(children);
}

// Both kinds of anchor are gathered in one scan, and the smallest distance found decides which set
// is kept. The scan ends at the first overlapping sibling that starts lower, unless items below
// are wanted as keep items, so a higher sibling listed after that one is not considered.
void dtpTemplateItem::locateTopAnchorItem(const std::vector<dtpTemplateItem*>& siblings) {
    std::set<dtpTemplateItem*> topToTop;
    std::set<dtpTemplateItem*> topToBottom;
    if (fPageItem) {
        const dtpTOVAPageItemDataHolder& data = fPageItem->getTOVAPageItemData();
        const bool keepWithNext = data.isKeepWithNextOnly();
        const bool versionFilter = data.fAlignBottom;
        bool first = true;
        for (dtpTemplateItem* candidate : siblings) {
            if (!candidate || candidate == this || !overlapsHorizontally(*this, *candidate))
                continue;
            if (!(candidate->fTop > fTop)) {
                if (versionFilter &&
                    (!candidate->fPageItem || !sharesVersion(data, candidate->fPageItem->getTOVAPageItemData())))
                    continue;
                // With this item's top at 100, a sibling ending at 90 has a gap of 10 and counts
                // as above. One reaching from 40 to 120 has a gap of -20, so its top is used
                // instead, with a distance of 60. Given both, the gap of 10 wins and the kind is
                // top-to-bottom.
                const double gap = fTop - candidate->fBottom;
                if (gap >= 0.0) {
                    if (first || gap < fVerticalDistance) {
                        fVerticalAnchorKind = kTopToBottom;
                        fVerticalDistance = gap;
                    }
                    topToBottom.insert(candidate);
                } else if (const double difference = fTop - candidate->fTop; difference > 0.00001) {
                    if (first || difference < fVerticalDistance) {
                        fVerticalAnchorKind = kTopToTop;
                        fVerticalDistance = difference;
                    }
                    topToTop.insert(candidate);
                }
                first = false;
                continue;
            }
            // From here on the candidate starts lower than this item. It can only be a keep item,
            // never an anchor.
            if (!keepWithNext)
                break;
            if (!candidate->fPageItem || candidate->fPageItem->getLayerName() != fPageItem->getLayerName())
                continue;
            // Each lane keeps its first match in list order. If an item from 0 to 200 already
            // keeps a frame from 0 to 90, a candidate from 50 to 80 is dropped, while one from 100
            // to 200 opens a second lane.
            const bool laneTaken = std::any_of(fKeepItems.begin(), fKeepItems.end(), [&](const dtpTemplateItem* keep) {
                return keep && overlapsHorizontally(*keep, *candidate);
            });
            if (!laneTaken)
                fKeepItems.push_back(candidate);
        }
        if (!fKeepItems.empty())
            checkKeepNextItems();
        if (keepWithNext)
            logMessageInCategory(DTP_POS, kLogDebug, "dtpTemplateItem", "item at l: %f, t: %f, has %d keep items\n",
                                 fLeft, fTop, static_cast<int>(fKeepItems.size()));
    }
    // The whole set of the winning kind is stored, not just the nearest sibling. Any of them may
    // grow past the others later, and adjustForAnchors then follows the one that reaches furthest.
    if (fVerticalAnchorKind == kTopToTop) {
        fAnchors = topToTop;
        logMessageInCategory(DTP_POS, kLogDebug, "dtpTemplateItem",
                             "item at l: %f, t: %f, TOP-TO-TOP anchored to %d items\n", fLeft, fTop,
                             static_cast<int>(fAnchors.size()));
    } else if (fVerticalAnchorKind == kTopToBottom) {
        fAnchors = topToBottom;
        logMessageInCategory(DTP_POS, kLogDebug, "dtpTemplateItem",
                             "item at l: %f, t: %f, TOP-TO-BOTTOM anchored to %d items\n", fLeft, fTop,
                             static_cast<int>(fAnchors.size()));
    }
}

// The parent's group alignment selects the rule, so items without a parent, or whose parent has
// lost its page item, get no horizontal anchor.
void dtpTemplateItem::locateHorizontalAnchorItem(const std::vector<dtpTemplateItem*>& siblings) {
    if (!fParent || !fParent->fPageItem)
        return;
    fHorizontalAnchorKind = fParent->fPageItem->getTOVAPageItemData().fGroupAlignment;
    bool first = true;
    for (dtpTemplateItem* candidate : siblings) {
        if (!candidate || candidate == this)
            continue;
        if (fHorizontalAnchorKind == kRightEdge) {
            const double distance = candidate->fRight - fRight;
            // The nearest right edge at or beyond this one wins. For a right edge of 100, siblings
            // ending at 120 and 105 give distances of 20 and 5, and the second becomes the anchor.
            if (!(candidate->fRight < fRight) && (!fHorizontalAnchor || distance < fHorizontalDistance)) {
                fHorizontalAnchor = candidate;
                fHorizontalDistance = distance;
            }
        } else if (fHorizontalAnchorKind == kLeftNeighbour) {
            // Distances are zero or negative for siblings on the left, and the largest wins. The
            // parent's left edge sets the starting value: with the parent at 0 and this item at
            // 100 that is -100, so a sibling ending at 80 gives -20 and is taken.
            if (first)
                fHorizontalDistance = fParent->fLeft - fLeft;
            const double distance = candidate->fRight - fLeft;
            if (!(candidate->fRight > fLeft) && distance > fHorizontalDistance) {
                fHorizontalAnchor = candidate;
                fHorizontalDistance = distance;
            }
        }
        first = false;
    }
}

// Drops each keep link that leads back to this item. collectItemsWithPageItem follows the links
// without remembering where it has been, so a loop left in place would never end.
void dtpTemplateItem::checkKeepNextItems() {
    dtpDiagnosticInfo block(L"Check Keep Next Items");
    for (std::size_t index = 0; index < fKeepItems.size();) {
        const dtpTemplateItem* keep = fKeepItems[index];
        std::set<const dtpTemplateItem*> seen;
        if (usable(keep) && (keep == this || keepChainReaches(keep, this, seen))) {
            logMessage(DTP_POS, kLogError, "setKeepNext - loop detected, set ignored");
            // The index stays where it is, because the next link moves into the erased place.
            fKeepItems.erase(fKeepItems.begin() + static_cast<std::ptrdiff_t>(index));
        } else {
            ++index;
        }
    }
}

// Collects depth first, each item ahead of those it keeps. An item without a page item ends its
// chain. An item reached by two chains is listed twice: if A keeps B and C, and both keep D, the
// list is A, B, D, C, D.
void collectItemsWithPageItem(dtpTemplateItem& item, std::vector<dtpTemplateItem*>& items) {
    if (!item.fPageItem)
        return;
    items.push_back(&item);
    for (dtpTemplateItem* keep : item.fKeepItems)
        if (keep)
            collectItemsWithPageItem(*keep, items);
}

// Moves the item so that it regains the distances to its anchors that were measured on the fresh
// tree. It returns true only if a move was carried out.
bool dtpTemplateItem::adjustForAnchors(double limit) {
    if (!fPageItem)
        return false;
    double v = 0.0;
    if (!fAnchors.empty() && (fVerticalAnchorKind == kTopToTop || fVerticalAnchorKind == kTopToBottom)) {
        const bool topToTop = fVerticalAnchorKind == kTopToTop;
        const double t = getTopWithAttachedItems(0.0);
        const bool anyLive = std::any_of(fAnchors.begin(), fAnchors.end(), usable);
        bool found = false;
        double r = 0.0;
        for (const dtpTemplateItem* anchor : fAnchors) {
            // Released anchors are ignored as long as one live anchor remains. Their stored places
            // count only when all of them are gone.
            if (!anchor || (anyLive && !anchor->fPageItem))
                continue;
            double edge = 0.0;
            if (anyLive)
                edge = topToTop ? anchor->getTopWithAttachedItems(0.0) : anchor->getBottomWithAttachedItems(0.0);
            else  // every anchor is gone: its stored top, offset so that the distance comes off again
                edge = anchor->getTopWithAttachedItems(fVerticalDistance);
            const bool largest = anyLive || topToTop;
            r = !found ? edge : largest ? std::max(r, edge) : std::min(r, edge);
            found = true;
        }
        if (found) {
            // Suppose the item's top is 100, its distance 10, and the anchor's bottom has grown
            // from 90 to 120. Then v is 10 - (100 - 120) = 30, and the new top of 130 is again 10
            // below the anchor.
            v = fVerticalDistance - (t - r);
            // Only top-to-bottom items are held at the limit. With t at 100, v at 30 and a limit
            // of 120, v becomes 20. An item already below the limit stays put, because a negative
            // rest is set to zero.
            if (!topToTop && t + v > limit) {
                v = limit - t;
                if (v < 0.0)
                    v = 0.0;
            }
        }
    }
    // For a left neighbour whose right edge went from 80 to 95, with this item's left at 100 and a
    // distance of -20, h is 95 - 100 + 20 = 15, which restores the gap of 20.
    double h = 0.0;
    if (fHorizontalAnchor) {
        const double anchorRight = fHorizontalAnchor->getRightWithAttachedItems(fHorizontalDistance);
        if (fHorizontalAnchorKind == kRightEdge)
            h = anchorRight - getRightWithAttachedItems(0.0) - fHorizontalDistance;
        else if (fHorizontalAnchorKind == kLeftNeighbour)
            h = anchorRight - getLeftWithAttachedItems(0.0) - fHorizontalDistance;
    }
    if (!(std::fabs(v) > 0.0001) && !(std::fabs(h) > 0.0001))
        return false;
    dtpDiagnosticInfo block;
    block.addMessage(L"Page Item Moved Top: %6.2f, Left: %6.2f, Bottom: %6.2f, Right: %6.2f - v Shift: %6.2f, h Shift %6.2f",
                     fTop, fLeft, fBottom, fRight, v, h);
    dtpPageItem& moved = *getRoomItem();
    if (!moved.canMove()) {
        logMessage(DTP_POS, kLogError, "move required in adjust but item cannot be moved");
        return false;
    }
    // The mounted items are moved one by one in place of the room item. The loop runs over a copy,
    // so it does not depend on the page item's own list staying unchanged during the moves.
    if (fMountsChildItems) {
        for (dtpPageItem* mounted : std::vector<dtpPageItem*>(fPageItem->getMountedItems()))
            mounted->move(h, v);
        return true;
    }
    moved.move(h, v);
    for (const auto& attached : fAttachedItems)
        if (attached)
            attached->move(h, v);
    return true;
}

// Works from the top down: the item first follows its anchors, then adjusts its content, and only
// then are the children handled. The calls stand on the left of each "or", so they run even when
// something has already changed.
bool dtpTemplateItem::adjust(double limit) {
    if (!fPageItem)
        return false;
    bool changed = adjustForAnchors(limit);
    changed = fPageItem->adjust(nullptr, 0.0, 0.0, 0.0, 0.0, limit) || changed;
    if (fMountsChildItems)
        changed = fPageItem->reflowChildItems(limit) || changed;
    const std::int32_t pageIndex = templateItemAnchorsPageIndexOf(*fPageItem);
    for (const auto& child : fChildren) {
        if (!child->fPageItem)
            continue;
        const std::int32_t childPage = templateItemAnchorsPageIndexOf(*child->fPageItem);
        // A child on an earlier page than its parent is left alone. A child whose page is unknown
        // is still adjusted.
        if (childPage >= 0 && childPage < pageIndex)
            continue;
        if (child->fPageItem->isSameItem(fPageItem.get()) && !fPageItem->allowsSameItemChildAdjust())
            continue;
        changed = child->adjust(limit) || changed;
        if (fMountsChildItems)
            changed = fPageItem->reflowChildItems(limit) || changed;
    }
    return changed;
}

// Corrects a drift to the right only. With a stored left of 50, an item now at 62 moves by -12,
// while one at 40 stays. The vertical position is not touched.
bool dtpTemplateItem::moveBackToStoredLeft() {
    if (!fPageItem)
        return false;
    bool changed = false;
    double left = 0, top = 0, right = 0, bottom = 0;
    dtpPageItem& moved = *getRoomItem();
    if (moved.getBounds(left, top, right, bottom, true, false) && left > fLeft) {
        moved.move(fLeft - left, 0.0);
        changed = true;
    }
    if (fMountsChildItems)
        changed = fPageItem->reflowMountedItems() || changed;
    return changed;
}

// The roots must cover every tree that the links can point into, because a link to an item outside
// them is dropped as if that item were gone.
void dtpTemplateItem::storeBounds(const std::vector<dtpTemplateItem*>& roots) {
    // Anchors are tested by their place in the live trees before anything
    // of them is read: an item the caller removed from the list is freed.
    std::set<const dtpTemplateItem*> live;
    for (const dtpTemplateItem* root : roots)
        if (root)
            collectLive(*root, live);
    storeBounds(live);
}

void dtpTemplateItem::storeBounds(const std::set<const dtpTemplateItem*>& live) {
    if (fPageItem) {
        readStoredBounds();
        fPageItem->updateAfterMove();
    }
    // The pointers are only looked up in the set and not followed, which is what allows them to
    // refer to freed items.
    for (auto it = fAnchors.begin(); it != fAnchors.end();)
        it = live.count(*it) ? std::next(it) : fAnchors.erase(it);
    if (fHorizontalAnchor && !live.count(fHorizontalAnchor))
        fHorizontalAnchor = nullptr;
    // Kept items that were placed and freed: the next split would follow them.
    fKeepItems.erase(std::remove_if(fKeepItems.begin(), fKeepItems.end(),
                                    [&](const dtpTemplateItem* keep) { return !live.count(keep); }),
                     fKeepItems.end());
    for (const auto& child : fChildren)
        child->storeBounds(live);
}

// Unlike storeBounds, this follows the links to look at their page items, so the linked template
// items must still exist. It suits the moment after destroyItem, when only page items have been
// released.
void dtpTemplateItem::fixDeletedAnchor() {
    if (!fPageItem)
        return;
    for (auto it = fAnchors.begin(); it != fAnchors.end();)
        it = usable(*it) ? std::next(it) : fAnchors.erase(it);
    for (std::size_t index = 0; index < fKeepItems.size();) {
        if (usable(fKeepItems[index])) {
            ++index;
            continue;
        }
        fKeepItems.erase(fKeepItems.begin() + static_cast<std::ptrdiff_t>(index));
        logMessageInCategory(DTP_POS, kLogDebug, "dtpTemplateItem",
                             "removing a keep item for item at l: %f, t: %f, now has %d keep items\n", fLeft, fTop,
                             static_cast<int>(fKeepItems.size()));
    }
}

// Searches depth first and stops at the first match. The matching node stays in its parent's list
// without a page item, so code walking the children has to test for that.
bool dtpTemplateItem::destroyItem(dtpPageItem* pageItem) {
    if (!pageItem || !fPageItem)
        return false;
    if (pageItem->isSameItemAs(*fPageItem)) {
        pageItem->destroy();
        releasePageItem();
        releaseTemplateItems(*this);
        return true;
    }
    for (const auto& child : fChildren) {
        const dtpPageItem* former = child->fPageItem.get();
        if (!child->destroyItem(pageItem))
            continue;
        if (fMountsChildItems && !child->fPageItem)
            fPageItem->removeItem(former);
        bool anyLeft = false;
        for (const auto& sibling : fChildren)
            if (sibling->fPageItem) {
                sibling->fixDeletedAnchor();
                anyLeft = true;
            }
        // A parent whose children have all lost their page items gives up its own. This carries
        // upwards: the caller one level higher then finds this item empty and applies the same
        // test to its own children.
        if (!anyLeft)
            releasePageItem();
        return true;
    }
    return false;
}
