// The units of measure the session knows (on the session object): each a
// class with its length in points, for converting measures given in them.
#pragma once

#include "host/Object.h"

namespace host {

inline constexpr PMIID kUnitOfMeasureListIID{0x540C};
// The unit classes: inches, centimetres, millimetres.
inline constexpr ClassID kInchesBoss{0x1202};
inline constexpr ClassID kCentimetersBoss{0x1204};
inline constexpr ClassID kMillimetersBoss{0x1205};

class IUnitOfMeasureList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kUnitOfMeasureListIID;
    virtual int GetNumUnits() const = 0;
    virtual ClassID GetNthUnit(int index) const = 0;
    // The unit's index; -1 when the list lacks it.
    virtual int FindUnit(ClassID unit) const = 0;
    virtual PMReal UnitsToPoints(int index, PMReal value) const = 0;
};

}  // namespace host
