// How an asset dragged from the structure tree is sized when placed: the
// size option chosen in the asset options widget and its number.
#pragma once

#include "host/Object.h"
#include "host/Types.h"

#include <cstdint>

class IinTOVAAssetOptions : public host::IPMUnknown {
public:
    static constexpr host::PMIID kDefaultIID{0xa7b04};

    // Setters mark the widget dirty only when the value changes.
    virtual void setSizeOption(int32_t option) = 0;
    virtual int32_t getSizeOption() const = 0;
    virtual void setSizeValue(host::PMReal value) = 0;
    virtual host::PMReal getSizeValue() const = 0;
};
