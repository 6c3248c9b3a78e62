/*
 * Keeps a fixed table of units with their length in points and serves it from the session object,
 * where a unit's index is its place in the table.
 */
#include "host/text/Units.h"

#include "host/FactoryList.h"
#include "host/HostIDs.h"

#include <iterator>

namespace host {
namespace {

struct Unit {
    ClassID unit;
    PMReal points;
};
// An inch has 72 points and 2.54 centimetres, so a centimetre is about 28.35 points.
const Unit kUnits[] = {{kInchesBoss, 72.0}, {kCentimetersBoss, 72.0 / 2.54}, {kMillimetersBoss, 72.0 / 25.4}};

class UnitListImpl : public CPMUnknown<IUnitOfMeasureList> {
public:
    using CPMUnknown::CPMUnknown;
    int GetNumUnits() const override { return static_cast<int>(std::size(kUnits)); }
    ClassID GetNthUnit(int index) const override {
        return index >= 0 && index < GetNumUnits() ? kUnits[index].unit : ClassID();
    }
    int FindUnit(ClassID unit) const override {
        for (int i = 0; i < GetNumUnits(); ++i)
            if (kUnits[i].unit == unit) return i;
        return -1;
    }
    // Two inches, index 0, give 144 points. An index out of range, such as the -1 of a failed
    // FindUnit, gives 0.
    PMReal UnitsToPoints(int index, PMReal value) const override {
        return index >= 0 && index < GetNumUnits() ? value * kUnits[index].points : 0;
    }
};

constexpr std::uint32_t kUnitListImpl = 0x110F0;
CREATE_PMINTERFACE(UnitListImpl, kUnitListImpl);
const AddInRegistration sUnits(kSessionBoss, kUnitOfMeasureListIID, ImplementationID(kUnitListImpl));
struct Names {
    Names() { BossTable::instance().nameInterface(kUnitOfMeasureListIID, "IUnitOfMeasureList"); }
} sNames;

}  // namespace
}  // namespace host
