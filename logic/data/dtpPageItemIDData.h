#pragma once

#include "host/Types.h"

#include <cstdint>
#include <optional>
#include <string>

namespace host {
class IDataBase;
struct UIDRef;
}  // namespace host

// Names one host page item by its document database and UID, so that the
// host-independent model can keep, compare and print page items without
// holding host objects. Unset until made from a page item.
class dtpPageItemIDData {
public:
    dtpPageItemIDData() = default;
    // Unset for the null reference.
    explicit dtpPageItemIDData(const host::UIDRef& ref);
    dtpPageItemIDData(const dtpPageItemIDData&) = default;
    dtpPageItemIDData& operator=(const dtpPageItemIDData&) = default;
    virtual ~dtpPageItemIDData();

    bool isSet() const { return fRef.has_value(); }
    // The held reference, or the null reference when unset.
    host::UIDRef toUIDRef() const;
    // Set, with a database and a valid UID whose object is still there.
    bool exists() const;

    // Unset identities are equal to each other only.
    bool operator==(const dtpPageItemIDData& other) const;
    bool operator!=(const dtpPageItemIDData& other) const { return !(*this == other); }
    // By database, then UID; an unset identity orders before every set one.
    bool operator<(const dtpPageItemIDData& other) const;

    // The UID in decimal; empty when unset.
    std::wstring toString() const;

private:
    struct Ref {
        host::IDataBase* fDataBase = nullptr;
        host::UID fUID;
    };
    std::optional<Ref> fRef;
};
