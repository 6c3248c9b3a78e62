// A frame's split marker (interface 0xa7901): neither plug-in implements it;
// the page item helper tells it of splits and of the frame's deletion when
// an item offers it.
#pragma once

#include "host/Object.h"

class IinTOVASplitMarker : public host::IPMUnknown {
public:
    static constexpr host::PMIID kDefaultIID{0xa7901};
    virtual void setSplitState(bool split, bool fitHeight) = 0;
    virtual void itemDeleted() = 0;
};
