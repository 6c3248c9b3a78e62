/*
 * Orders plan cells for use as map keys, by their four bounds first and then by cell ID.
 */
#include "logic/model/dtpModelTypes.h"

#include <tuple>

bool dtpCellKey::operator<(const dtpCellKey& other) const {
    const auto numbers = [](const dtpBounds& b) { return std::tie(b.fLeft, b.fTop, b.fRight, b.fBottom); };
    if (numbers(fCell) != numbers(other.fCell))
        return numbers(fCell) < numbers(other.fCell);
    return dtpDB_ID::compareText(fCellID, other.fCellID) < 0;
}
