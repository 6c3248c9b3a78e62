// The host's factory list: plug-ins register each implementation class under
// its implementation ID from static initialisers, and the host creates
// implementations on demand through it.
#pragma once

#include "host/IDs.h"

#include <cstdint>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace host {

class IPMUnknown;
class Boss;

using CreateImplementation = IPMUnknown* (*)(Boss* boss);

// How to build an implementation in storage its object provides: objects
// carry their implementations in their own allocation, not one each.
struct ImplementationPlacement {
    IPMUnknown* (*place)(void* at, Boss* boss) = nullptr;
    std::uint32_t size = 0;
    std::uint32_t align = 0;
};

template <class T>
constexpr ImplementationPlacement PlacementOf() {
    return {[](void* at, Boss* boss) -> IPMUnknown* { return ::new (at) T(boss); },
            static_cast<std::uint32_t>(sizeof(T)), static_cast<std::uint32_t>(alignof(T))};
}

struct ImplementationEntry {
    ImplementationID id;
    std::string name;
    CreateImplementation create = nullptr;
    bool persistent = false;  // streamed with its object (ReadWrite)
    // Unset: each object's implementation is made by `create` on its own.
    ImplementationPlacement placement;
};

class FactoryList {
public:
    static FactoryList& instance();

    // Registers or replaces the factory of `id`; answers false for an ID that
    // is already taken by another name (two plug-ins claiming one ID).
    bool add(ImplementationID id, const char* name, CreateImplementation create, bool persistent = false,
             ImplementationPlacement placement = {});
    bool remove(ImplementationID id);
    const ImplementationEntry* find(ImplementationID id) const;
    const std::vector<ImplementationEntry>& entries() const { return fEntries; }
    std::size_t size() const { return fEntries.size(); }

private:
    std::vector<ImplementationEntry> fEntries;
    std::unordered_map<ImplementationID, std::size_t> fIndex;  // position in fEntries
};

// Registers an implementation when it is constructed: a static object at
// namespace scope (the host's own units, tests) or in a plug-in library's
// registration function, which its registry calls (a program leaves out a
// static library's unit that nothing refers to, and its static objects too).
struct ImplementationRegistration {
    ImplementationRegistration(ImplementationID id, const char* name, CreateImplementation create,
                               bool persistent = false, ImplementationPlacement placement = {}) {
        FactoryList::instance().add(id, name, create, persistent, placement);
    }
};

}  // namespace host

#define QUILLON_CONCAT_INNER(a, b) a##b
#define QUILLON_CONCAT(a, b) QUILLON_CONCAT_INNER(a, b)

// CREATE_PMINTERFACE(Class, 0xa7a1e): register `Class` (constructible from a
// Boss*) under the implementation ID, at start-up at namespace scope, on the
// first call in a function. Names are numbered per translation unit, so
// sources compiled together stay apart.
#define CREATE_PMINTERFACE(Class, implID)                                                                       \
    static ::host::ImplementationRegistration QUILLON_CONCAT(sQuillonReg_, __COUNTER__)(                          \
        ::host::ImplementationID(implID), #Class,                                                               \
        [](::host::Boss* boss) -> ::host::IPMUnknown* { return new Class(boss); }, false,                      \
        ::host::PlacementOf<Class>())

// CREATE_PERSIST_PMINTERFACE(Class, id): the same for an implementation whose
// state is stored with its object through ReadWrite.
#define CREATE_PERSIST_PMINTERFACE(Class, implID)                                                               \
    static ::host::ImplementationRegistration QUILLON_CONCAT(sQuillonReg_, __COUNTER__)(                          \
        ::host::ImplementationID(implID), #Class,                                                               \
        [](::host::Boss* boss) -> ::host::IPMUnknown* { return new Class(boss); }, true,                       \
        ::host::PlacementOf<Class>())
