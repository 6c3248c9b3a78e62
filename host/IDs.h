// Identifier types of the stand-in host's object model. Implementation,
// interface and class IDs are distinct types: the plug-ins reuse numbers
// across the three kinds.
#pragma once

#include <cstdint>
#include <functional>

namespace host {

template <class Tag>
struct TypedID {
    std::uint32_t value = 0;
    constexpr TypedID() = default;
    constexpr explicit TypedID(std::uint32_t v) : value(v) {}
    constexpr bool isValid() const { return value != 0; }
    friend constexpr bool operator==(TypedID a, TypedID b) { return a.value == b.value; }
    friend constexpr auto operator<=>(TypedID a, TypedID b) { return a.value <=> b.value; }
};

struct ImplementationIDTag;
struct InterfaceIDTag;
struct ClassIDTag;

using ImplementationID = TypedID<ImplementationIDTag>;
using PMIID = TypedID<InterfaceIDTag>;
using ClassID = TypedID<ClassIDTag>;

}  // namespace host

template <class Tag>
struct std::hash<host::TypedID<Tag>> {
    std::size_t operator()(host::TypedID<Tag> id) const noexcept { return std::hash<std::uint32_t>{}(id.value); }
};
