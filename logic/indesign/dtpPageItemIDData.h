#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace host {
class IDataBase;
}

// Names one host page item by its document database and UID, so that the
// host-independent model can keep, compare and print page items without
// holding host objects. Unset until made from a page item.
class dtpPageItemIDData {
public:
    dtpPageItemIDData() = default;
    dtpPageItemIDData(host::IDataBase* database, uint32_t uid);
    dtpPageItemIDData(const dtpPageItemIDData&) = default;
    dtpPageItemIDData& operator=(const dtpPageItemIDData&) = default;
    virtual ~dtpPageItemIDData();

    bool isSet() const { return fRef.has_value(); }
    host::IDataBase* getDataBase() const { return fRef ? fRef->fDataBase : nullptr; }
    uint32_t getUID() const { return fRef ? fRef->fUID : 0; }

    // Unset identities are equal to each other only.
    bool operator==(const dtpPageItemIDData& other) const;
    bool operator!=(const dtpPageItemIDData& other) const { return !(*this == other); }
    // By database, then UID; an unset identity orders before nothing and
    // after nothing.
    bool operator<(const dtpPageItemIDData& other) const;

    // The UID in decimal; empty when unset.
    std::wstring toString() const;

private:
    struct Ref {
        host::IDataBase* fDataBase = nullptr;
        uint32_t fUID = 0;
    };
    std::optional<Ref> fRef;
};
