#include "logic/data/dtpPageItemIDData.h"

#include <functional>

dtpPageItemIDData::~dtpPageItemIDData() = default;

bool dtpPageItemIDData::operator==(const dtpPageItemIDData& other) const {
    if (!fSet || !other.fSet)
        return !fSet && !other.fSet;
    return fDataBase == other.fDataBase && fUID == other.fUID;
}

bool dtpPageItemIDData::operator<(const dtpPageItemIDData& other) const {
    // Unset identities sort first, so sets and maps keyed by identity keep a
    // strict weak order even when one slips in.
    if (!fSet || !other.fSet)
        return !fSet && other.fSet;
    if (fDataBase != other.fDataBase)
        return std::less<const void*>()(fDataBase, other.fDataBase);
    return fUID < other.fUID;
}

std::wstring dtpPageItemIDData::toString() const {
    return fSet ? std::to_wstring(fUID) : std::wstring();
}
