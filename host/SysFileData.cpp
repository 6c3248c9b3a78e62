/*
 * Stores one file for an object: Set copies the value in, and GetSysFile returns a reference to
 * that copy, which the next Set overwrites.
 */
#include "host/SysFileData.h"

#include "host/BossImpl.h"
#include "host/FactoryList.h"
#include "host/ImplIDs.h"

namespace host {
namespace {

class SysFileDataImpl : public CPMUnknown<ISysFileData> {
public:
    using CPMUnknown::CPMUnknown;
    const IDFile& GetSysFile() const override { return fFile; }
    void Set(const IDFile& file) override { fFile = file; }

private:
    IDFile fFile;
};

}  // namespace

using namespace impl;
CREATE_PMINTERFACE(SysFileDataImpl, kSysFileDataImpl);

}  // namespace host
