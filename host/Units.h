// Measurement units and the host's page limits. The measurement system
// (interface 4611 on the session object) hands out unit objects by class;
// the millimetre unit (class 4613) converts to and from points.
#pragma once

#include "host/Object.h"

namespace host {

inline constexpr PMIID kMeasurementSystemIID{4611};
inline constexpr PMIID kUnitOfMeasureIID{4612};
// The unit classes: inches, centimetres, millimetres, points.
inline constexpr ClassID kInchesBoss{0x1202};
inline constexpr ClassID kCentimetresBoss{0x1204};
inline constexpr ClassID kMillimetresBoss{4613};  // 0x1205
inline constexpr ClassID kPointsBoss{4614};

class IUnitOfMeasure : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kUnitOfMeasureIID;
    virtual PMReal UnitsToPoints(PMReal units) const = 0;
    virtual PMReal PointsToUnits(PMReal points) const = 0;
};

class IMeasurementSystem : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kMeasurementSystemIID;
    // A new unit object of that class with a reference for the caller; null
    // for a class that is no unit.
    virtual IUnitOfMeasure* QueryUnit(ClassID unit) const = 0;
};

// A document holds at most this many pages (9999 unless a test lowers it);
// the new-page command refuses more.
int MaxPageCount();
void SetMaxPageCount(int count);
// The largest page side in points; the page-size command refuses more.
inline constexpr PMReal kMaxPageSide = 14400;

}  // namespace host
