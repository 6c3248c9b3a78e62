#include "logic/data/dtpPageItemIDData.h"

#include "host/Database.h"
#include "host/Object.h"

#include <functional>

dtpPageItemIDData::dtpPageItemIDData(const host::UIDRef& ref) {
    if (!(ref == host::UIDRef::gNull))
        fRef = Ref{ref.GetDataBase(), ref.GetUID()};
}

dtpPageItemIDData::~dtpPageItemIDData() = default;

host::UIDRef dtpPageItemIDData::toUIDRef() const {
    return fRef ? host::UIDRef(fRef->fDataBase, fRef->fUID) : host::UIDRef::gNull;
}

bool dtpPageItemIDData::exists() const {
    return fRef && fRef->fDataBase && fRef->fUID.IsValid() && fRef->fDataBase->Exists(fRef->fUID);
}

bool dtpPageItemIDData::operator==(const dtpPageItemIDData& other) const {
    if (!fRef || !other.fRef)
        return !fRef && !other.fRef;
    return fRef->fDataBase == other.fRef->fDataBase && fRef->fUID == other.fRef->fUID;
}

bool dtpPageItemIDData::operator<(const dtpPageItemIDData& other) const {
    // Unset identities sort first, so sets and maps keyed by identity keep a
    // strict weak order even when one slips in.
    if (!fRef || !other.fRef)
        return !fRef && other.fRef;
    if (fRef->fDataBase != other.fRef->fDataBase)
        return std::less<host::IDataBase*>()(fRef->fDataBase, other.fRef->fDataBase);
    return fRef->fUID < other.fRef->fUID;
}

std::wstring dtpPageItemIDData::toString() const {
    return fRef ? std::to_wstring(fRef->fUID.Get()) : std::wstring();
}
