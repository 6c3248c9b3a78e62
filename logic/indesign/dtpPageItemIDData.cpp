/*
 * Compares, orders and prints an optional pair of database pointer and UID. Each method settles
 * the unset case first, so fRef is dereferenced only when it holds a value.
 */
#include "logic/indesign/dtpPageItemIDData.h"

#include <cstdint>
#include <functional>

dtpPageItemIDData::dtpPageItemIDData(host::IDataBase* database, uint32_t uid) : fRef(Ref{database, uid}) {}

dtpPageItemIDData::~dtpPageItemIDData() = default;

bool dtpPageItemIDData::operator==(const dtpPageItemIDData& other) const {
    if (!fRef || !other.fRef)
        return !fRef && !other.fRef;
    return fRef->fDataBase == other.fRef->fDataBase && fRef->fUID == other.fRef->fUID;
}

bool dtpPageItemIDData::operator<(const dtpPageItemIDData& other) const {
    if (!fRef || !other.fRef)
        return false;
    // std::less gives a total order even for unrelated pointers, which a plain < does not
    // guarantee.
    if (fRef->fDataBase != other.fRef->fDataBase)
        return std::less<host::IDataBase*>()(fRef->fDataBase, other.fRef->fDataBase);
    return fRef->fUID < other.fRef->fUID;
}

std::wstring dtpPageItemIDData::toString() const {
    return fRef ? std::to_wstring(fRef->fUID) : std::wstring();
}
