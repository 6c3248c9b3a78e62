// The host's factory list: plug-ins register each implementation class under
// its implementation ID from static initialisers, and the host creates
// implementations on demand through it.
#pragma once

#include "host/IDs.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace host {

class IPMUnknown;
class Boss;

using CreateImplementation = IPMUnknown* (*)(Boss* boss);

struct ImplementationEntry {
    ImplementationID id;
    std::string name;
    CreateImplementation create = nullptr;
    bool persistent = false;  // streamed with its object (ReadWrite)
};

class FactoryList {
public:
    static FactoryList& instance();

    // Registers or replaces the factory of `id`; answers false for an ID that
    // is already taken by another name (two plug-ins claiming one ID).
    bool add(ImplementationID id, const char* name, CreateImplementation create, bool persistent = false);
    bool remove(ImplementationID id);
    const ImplementationEntry* find(ImplementationID id) const;
    const std::vector<ImplementationEntry>& entries() const { return fEntries; }
    std::size_t size() const { return fEntries.size(); }

private:
    std::vector<ImplementationEntry> fEntries;
    std::unordered_map<ImplementationID, std::size_t> fIndex;  // position in fEntries
};

// Registers an implementation from a static initialiser.
struct ImplementationRegistration {
    ImplementationRegistration(ImplementationID id, const char* name, CreateImplementation create,
                               bool persistent = false) {
        FactoryList::instance().add(id, name, create, persistent);
    }
};

}  // namespace host

#define QUILLON_CONCAT_INNER(a, b) a##b
#define QUILLON_CONCAT(a, b) QUILLON_CONCAT_INNER(a, b)

// CREATE_PMINTERFACE(Class, 0xa7a1e): register `Class` (constructible from a
// Boss*) under the implementation ID.
#define CREATE_PMINTERFACE(Class, implID)                                                                       \
    static ::host::ImplementationRegistration QUILLON_CONCAT(sQuillonReg_, __COUNTER__)(                          \
        ::host::ImplementationID(implID), #Class,                                                               \
        [](::host::Boss* boss) -> ::host::IPMUnknown* { return new Class(boss); })

// CREATE_PERSIST_PMINTERFACE(Class, id): the same for an implementation whose
// state is stored with its object through ReadWrite.
#define CREATE_PERSIST_PMINTERFACE(Class, implID)                                                               \
    static ::host::ImplementationRegistration QUILLON_CONCAT(sQuillonReg_, __COUNTER__)(                          \
        ::host::ImplementationID(implID), #Class,                                                               \
        [](::host::Boss* boss) -> ::host::IPMUnknown* { return new Class(boss); }, true)
