// The data exchange handler: what a drag carries and what page item copies
// are made with. One interface for both, so that one class of that name
// exists in the host.
#pragma once

#include "host/Object.h"
#include "host/Types.h"

#include <cstdint>

namespace host {

using PMFlavor = std::uint32_t;
constexpr PMFlavor FlavorOf(const char (&four)[5]) {
    return (static_cast<PMFlavor>(static_cast<unsigned char>(four[0])) << 24) |
           (static_cast<PMFlavor>(static_cast<unsigned char>(four[1])) << 16) |
           (static_cast<PMFlavor>(static_cast<unsigned char>(four[2])) << 8) |
           static_cast<PMFlavor>(static_cast<unsigned char>(four[3]));
}

inline constexpr PMIID kDataExchangeHandlerIID{0x13120};
class IDataExchangeHandler : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kDataExchangeHandlerIID;
    virtual PMFlavor GetFlavor() const = 0;
    // Whether it holds data; Clear forgets it (the plug-in's own data
    // interfaces on the handler's object are asked to clear through
    // ClearData, which a class may replace).
    virtual bool IsEmpty() const = 0;
    virtual void Clear() = 0;
    virtual void SetEmpty(bool empty) = 0;
};

}  // namespace host
