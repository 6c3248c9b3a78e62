// The one table of every type the bindings can create, link, delete or
// dispatch. Each file of message classes registers its own entries at load
// time; soap_instantiate, soap_fdelete and the element dispatch all read this
// table, so an object is always deleted as the type it was linked under.
#pragma once

#include <cstddef>
#include <vector>

struct soap;

namespace qsoap {

struct TypeEntry {
    int id = 0;
    const char* name = nullptr;  // XML type name the dispatch matches; null: not dispatched
    std::size_t size = 0;
    void* (*create)(struct soap*) = nullptr;  // plain new with defaults, not linked
    void (*destroy)(void*) = nullptr;
    // The same in place: builds a default object in `size` bytes of suitably
    // aligned memory, and ends one built so without freeing its memory.
    void* (*construct)(void* memory, struct soap*) = nullptr;
    void (*destruct)(void*) = nullptr;
    // Reads the next element whatever its tag into a new object linked to the
    // context (the dispatch). Null for types the dispatch does not read.
    void* (*read)(struct soap*) = nullptr;
    // Writes an object of the type under a tag (the DOM's typed nodes).
    int (*write)(struct soap*, const char* tag, const void* object) = nullptr;
};

// Adds entries; an id that is already taken keeps its first entry and is
// reported by duplicateTypeIds().
void registerTypes(const TypeEntry* entries, std::size_t count);

const TypeEntry* findType(int id);

// Every dispatched entry, in id order.
const std::vector<const TypeEntry*>& dispatchTypes();

// Every registered entry, in id order.
const std::vector<const TypeEntry*>& allTypes();

std::vector<int> duplicateTypeIds();

// Registers a file's entries from a static initialiser.
struct Registration {
    template <std::size_t N>
    explicit Registration(const TypeEntry (&entries)[N]) {
        registerTypes(entries, N);
    }
    Registration(const TypeEntry* entries, std::size_t count) { registerTypes(entries, count); }
};

}  // namespace qsoap
