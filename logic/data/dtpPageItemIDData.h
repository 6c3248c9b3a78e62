#pragma once

#include <cstdint>
#include <string>

// Names one host page item by its document database and UID, so that the
// host-independent model can keep, compare and print page items without
// holding host objects. The database is an opaque key here: only the host
// binding makes identities from host references and turns them back.
// Unset until made from a page item.
class dtpPageItemIDData {
public:
    dtpPageItemIDData() = default;
    dtpPageItemIDData(const void* database, std::uint32_t uid) : fSet(true), fDataBase(database), fUID(uid) {}
    dtpPageItemIDData(const dtpPageItemIDData&) = default;
    dtpPageItemIDData& operator=(const dtpPageItemIDData&) = default;
    virtual ~dtpPageItemIDData();

    bool isSet() const { return fSet; }
    // Null and 0 when unset.
    const void* database() const { return fDataBase; }
    std::uint32_t uid() const { return fUID; }

    // Unset identities are equal to each other only.
    bool operator==(const dtpPageItemIDData& other) const;
    bool operator!=(const dtpPageItemIDData& other) const { return !(*this == other); }
    // By database, then UID; an unset identity orders before every set one.
    bool operator<(const dtpPageItemIDData& other) const;

    // The UID in decimal; empty when unset.
    std::wstring toString() const;

private:
    bool fSet = false;
    const void* fDataBase = nullptr;
    std::uint32_t fUID = 0;
};
