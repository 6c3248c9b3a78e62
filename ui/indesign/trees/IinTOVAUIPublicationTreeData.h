// The mode a publication tree widget keeps with it: how the publication
// tree controller filters and expands the tree it shows (0 plan choice and
// the panel, 1 publication choice, 2 context and version choice).
#pragma once

#include "host/Object.h"

#include <cstdint>

class IinTOVAUIPublicationTreeData : public host::IPMUnknown {
public:
    static constexpr host::PMIID kDefaultIID{0xa7b0c};
    // Marks the object dirty only when the mode changes.
    virtual void setMode(int16_t mode) = 0;
    virtual int16_t getMode() const = 0;
};
