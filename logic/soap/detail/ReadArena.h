// Objects read from one reply, kept together. Each object a reader makes
// would otherwise cost two allocations (the object and the runtime's link to
// it) and two frees; here many objects share one block, and the arena is one
// link in the context, through which soap_destroy ends them all at once.
// Include only from .cpp files of logic/soap.
#pragma once

#include <cstddef>

struct soap;

namespace qsoap {

struct TypeEntry;
class ReadArena;

// While a scope is open on this thread, soap_instantiate makes the objects of
// its context in the context's arena. Objects made there are never linked one
// by one: soap_unlink and soap_delete of one of them find nothing, so no
// reader hands such an object to a caller that would take it out. Plain
// values read there (numbers and flags behind pointers) end with the objects
// at soap_destroy instead of at soap_end: only those objects point to them.
class ReadArenaScope {
public:
    explicit ReadArenaScope(struct soap* s);
    ~ReadArenaScope();
    ReadArenaScope(const ReadArenaScope&) = delete;
    ReadArenaScope& operator=(const ReadArenaScope&) = delete;

    // A default object of the entry's type in the arena of the open scope on
    // `s`; null when no scope is open on `s` or the type cannot be made in
    // place, and then `failed` tells whether that was for want of memory.
    static void* make(struct soap* s, const TypeEntry& entry, bool& failed);

    // Memory for a plain value read on `s` (a number or flag behind a
    // pointer): from the arena of the open scope on `s`, else from
    // soap_malloc. Null with SOAP_EOM in the context when none is left.
    static void* allocate(struct soap* s, std::size_t size);

private:
    ReadArena* arena();

    struct soap* s_;
    ReadArena* arena_ = nullptr;
    ReadArenaScope* outer_;
};

}  // namespace qsoap
