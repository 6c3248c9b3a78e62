/*
 * Records where items were placed on each page while columns are balanced. fBalancePages starts at
 * page fFirstBalancePage, and fCurrentBalancePage is an index into it, not a page number. A pass
 * begins with resetBalancePages; after that, positions are added to the selected page or to a page
 * given by number. Adding creates missing pages, while reading, clearing and deleting report a bad
 * index and change nothing.
 */
#include "logic/place/dtpPlaceDataBalance.h"

#include "logic/core/dtpLog.h"

namespace {

const dtpPlaceData::PositionData& emptyPosition() {
    static const dtpPlaceData::PositionData empty;
    return empty;
}

}  // namespace

// Both bounds are needed: the index is signed and public, and a negative one cast to size_t would
// become huge.
bool dtpPlaceData::hasCurrentBalancePage() const {
    return fCurrentBalancePage >= 0 && static_cast<size_t>(fCurrentBalancePage) < fBalancePages.size();
}

void dtpPlaceData::resetBalancePages(int32_t page) {
    if (fBalancePages.empty()) {
        fBalancePages.emplace_back();
    } else {
        // Keeps one entry and empties its positions. Page 0 must be selected before the clearing,
        // which works on the current page. The entry's fPagePlaceData stays until
        // setBalancePagePlaceData replaces it.
        fBalancePages.resize(1);
        setCurrentBalancePage(0);
        clearLastPlacedPositionData();
    }
    fFirstBalancePage = page;
}

// A negative index leaves the selection as it was. Index 4 with two pages present grows the list
// to five, which may move the entries and invalidate references to them.
void dtpPlaceData::setCurrentBalancePage(int32_t index) {
    if (index < 0) {
        logMessage(DTP_POS, kLogError, "setCurrentBalancePage(%d) failed", index);
        return;
    }
    fCurrentBalancePage = index;
    // Callers usually advance one page at a time, but a jump must not leave
    // the current page missing.
    if (static_cast<size_t>(index) >= fBalancePages.size())
        fBalancePages.resize(static_cast<size_t>(index) + 1);
}

// Callers select a page first; should one not, the page is made rather than
// read out of range.
dtpPlaceData::BalancePage& dtpPlaceData::getCurrentBalancePage() {
    if (!hasCurrentBalancePage()) {
        logMessage(DTP_POS, kLogError, "getCurrentBalancePage Illegal current balance page(%d)",
                   fCurrentBalancePage);
        // A negative index falls back to page 0, while one past the end is kept and the list grows
        // to reach it.
        if (fCurrentBalancePage < 0)
            fCurrentBalancePage = 0;
        fBalancePages.resize(static_cast<size_t>(fCurrentBalancePage) + 1);
    }
    return fBalancePages[static_cast<size_t>(fCurrentBalancePage)];
}

void dtpPlaceData::setBalancePagePlaceData(const dtpPagePlaceData& page) {
    getCurrentBalancePage().fPagePlaceData = page;
}

void dtpPlaceData::clearLastPlacedPositionData() {
    if (!hasCurrentBalancePage()) {
        logMessage(DTP_POS, kLogError, "clearLastPlacedPositionData Illegal current balance page(%d)",
                   fCurrentBalancePage);
        return;
    }
    fBalancePages[static_cast<size_t>(fCurrentBalancePage)].fPositions.clear();
}

void dtpPlaceData::pushLastPlacedPositionData(const PositionData& position) {
    getCurrentBalancePage().fPositions.push_back(position);
}

// Takes a page number, not an index, and leaves the current page selected. With first page 10,
// page 12 goes to index 2 and the list grows to three if needed. Pages before the first are
// ignored, which also keeps the subtraction below from going negative.
void dtpPlaceData::addLastPlacedPositionData(int64_t page, const PositionData& position) {
    if (page < fFirstBalancePage)
        return;
    const auto index = static_cast<size_t>(page - fFirstBalancePage);
    if (index >= fBalancePages.size())
        fBalancePages.resize(index + 1);
    fBalancePages[index].fPositions.push_back(position);
}

uint32_t dtpPlaceData::getLastPlacedPositionDataSize() const {
    if (!hasCurrentBalancePage()) {
        logMessage(DTP_POS, kLogError, "getLastPlacedPositionDataSize() WARNING Illegal page number(%d)",
                   fCurrentBalancePage);
        // Zero lets a caller's loop over the positions simply not run.
        return 0;
    }
    return static_cast<uint32_t>(fBalancePages[static_cast<size_t>(fCurrentBalancePage)].fPositions.size());
}

// The reference is good only until the page's positions change; a bad index gives a shared empty
// position.
const dtpPlaceData::PositionData& dtpPlaceData::getLastPlacedPositionDataIndexVal(uint32_t index) const {
    if (hasCurrentBalancePage()) {
        const auto& positions = fBalancePages[static_cast<size_t>(fCurrentBalancePage)].fPositions;
        if (index < positions.size())
            return positions[index];
    }
    alertError(DTP_POS, "dtpPlaceData::getLastPlacedPositionDataIndexVal() Illegal index(%u)", index);
    return emptyPosition();
}

void dtpPlaceData::deleteLastPlacedPositionDataIndexVal(uint32_t index) {
    if (hasCurrentBalancePage()) {
        auto& positions = fBalancePages[static_cast<size_t>(fCurrentBalancePage)].fPositions;
        if (index < positions.size()) {
            // Later positions move down by one: after deleting index 1 of three, the former index
            // 2 is index 1. A loop that deletes must allow for this.
            positions.erase(positions.begin() + index);
            return;
        }
    }
    alertError(DTP_POS, "dtpPlaceData::deleteLastPlacedPositionDataIndexVal() Illegal index(%d)",
               static_cast<int>(index));
}

void dtpPlaceData::setBalanceStart(const PositionData& position, const dtpPagePlaceData::ColumnData& column) {
    fBalanceStartObject = position.fAutopageMountObject;
    fBalanceStartMountSource = position.fMountSource;
    fBalanceStartSection = position.fSection;
    // The start point is the column's top left corner, not the position's own fX and fY.
    fBalanceStartX = column.fLeft;
    fBalanceStartY = column.fTop;
}

void dtpPlaceData::traceBalancePositionData() const {
    for (size_t i = 0; i < fBalancePages.size(); ++i) {
        const auto& positions = fBalancePages[i].fPositions;
        for (size_t j = 0; j < positions.size(); ++j) {
            const PositionData& p = positions[j];
            // Both numbers are indices from 0, so the first one is relative to fFirstBalancePage.
            logMessageInCategory(DTP_POS, kLogDebug, "columnBalancing",
                                 "(%d/%d) place position data pt %f/%f -> %f item count %d object %ls",
                                 static_cast<int>(i), static_cast<int>(j), p.fX, p.fY, p.fExtent,
                                 static_cast<int>(p.fItems.size()), p.fObject.fObjectID.c_str());
        }
    }
}
