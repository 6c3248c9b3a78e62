// Command classes that share one implementation and differ only in what
// they do: a table of handlers by class, which the implementation's Do
// looks its class up in. The host's private header.
#pragma once

#include "host/IDs.h"

#include <cstddef>

namespace host {

template <class Ctx>
struct CommandEntry {
    ClassID cls;
    const char* name;
    bool (*run)(Ctx&);
};

template <class Ctx, std::size_t N>
const CommandEntry<Ctx>* FindCommand(const CommandEntry<Ctx> (&table)[N], ClassID cls) {
    for (const auto& e : table)
        if (e.cls == cls) return &e;
    return nullptr;
}

}  // namespace host
