// The placed position record that pages and page items carry.
#pragma once

#include "host/Object.h"

class dtpPlacedPosition;

class IinTOVALogicPlaceDataHolder : public host::IPMUnknown {
public:
    static constexpr host::PMIID kDefaultIID{0xa7a08};

    // Valid while the interface is held.
    virtual const dtpPlacedPosition& getPlaceData() const = 0;
    // Stores a copy unless the record equals the held one.
    virtual void setPlaceData(const dtpPlacedPosition& record) = 0;
};
