/*
 * Converts lengths between points and other units, and keeps the page limit. One template does the
 * arithmetic for all four units; the registrations bind each unit class to its own ratio, and
 * QueryUnit creates the object for the class asked for.
 */
#include "host/Units.h"

#include "host/FactoryList.h"
#include "host/HostIDs.h"

namespace host {
namespace {

constexpr std::uint32_t kMillimetresImpl = 0x10520;
constexpr std::uint32_t kPointsImpl = 0x10521;
constexpr std::uint32_t kMeasurementSystemImpl = 0x10522;
constexpr std::uint32_t kInchesImpl = 0x10523;
constexpr std::uint32_t kCentimetresImpl = 0x10524;

// The ratio is two integers because template arguments carry it; 72 / 25.4 is therefore written
// 720 / 254. The PMReal operand comes first, so the arithmetic is floating point and nothing is
// truncated.
template <int Num, int Den>
class UnitImpl : public CPMUnknown<IUnitOfMeasure> {
public:
    using CPMUnknown::CPMUnknown;
    // Points per unit is Num / Den.
    PMReal UnitsToPoints(PMReal units) const override { return units * Num / Den; }
    // The inverse ratio: 72 points in millimetres are 72 * 254 / 720 = 25.4.
    PMReal PointsToUnits(PMReal points) const override { return points * Den / Num; }
};
// 72 points an inch, 25.4 millimetres an inch.
using MillimetresImpl = UnitImpl<720, 254>;
using PointsImpl = UnitImpl<1, 1>;
using InchesImpl = UnitImpl<72, 1>;
using CentimetresImpl = UnitImpl<7200, 254>;

class MeasurementSystemImpl : public CPMUnknown<IMeasurementSystem> {
public:
    using CPMUnknown::CPMUnknown;
    IUnitOfMeasure* QueryUnit(ClassID unit) const override {
        // An undefined class is turned away before any object is created.
        if (!BossTable::instance().isDefined(unit)) return nullptr;
        // The cast is unchecked, so a class that binds kUnitOfMeasureIID must do so with an
        // IUnitOfMeasure.
        return static_cast<IUnitOfMeasure*>(CreateObject(unit, kUnitOfMeasureIID));
    }
};

CREATE_PMINTERFACE(MillimetresImpl, kMillimetresImpl);
CREATE_PMINTERFACE(PointsImpl, kPointsImpl);
CREATE_PMINTERFACE(InchesImpl, kInchesImpl);
CREATE_PMINTERFACE(CentimetresImpl, kCentimetresImpl);
CREATE_PMINTERFACE(MeasurementSystemImpl, kMeasurementSystemImpl);

const BossRegistration sUnits[] = {
    {kMillimetresBoss, "kMillimetresBoss", ClassID(), {{kUnitOfMeasureIID, ImplementationID(kMillimetresImpl)}}},
    {kPointsBoss, "kPointsBoss", ClassID(), {{kUnitOfMeasureIID, ImplementationID(kPointsImpl)}}},
    {kInchesBoss, "kInchesBoss", ClassID(), {{kUnitOfMeasureIID, ImplementationID(kInchesImpl)}}},
    {kCentimetresBoss, "kCentimetresBoss", ClassID(), {{kUnitOfMeasureIID, ImplementationID(kCentimetresImpl)}}},
};
const AddInRegistration sSystem{kSessionBoss, kMeasurementSystemIID, ImplementationID(kMeasurementSystemImpl)};

struct UnitNames {
    UnitNames() {
        BossTable::instance().nameInterface(kMeasurementSystemIID, "IMeasurementSystem");
        BossTable::instance().nameInterface(kUnitOfMeasureIID, "IUnitOfMeasure");
    }
} sUnitNames;

// One limit for the whole process, not per document; a changed value stays until the next
// SetMaxPageCount.
int sMaxPageCount = 9999;

}  // namespace

int MaxPageCount() { return sMaxPageCount; }
void SetMaxPageCount(int count) { sMaxPageCount = count; }

}  // namespace host
