// A placement request carried by value on a command or in drag data, from
// the UI plug-in into the logic plug-in.
#pragma once

#include "host/Object.h"

class dtpPlaceData;

class IinTOVAPlaceData : public host::IPMUnknown {
public:
    static constexpr host::PMIID kDefaultIID{0xa7a02};

    // Filled and read in place; valid while the interface is held.
    virtual dtpPlaceData& getPlaceData() = 0;
};
