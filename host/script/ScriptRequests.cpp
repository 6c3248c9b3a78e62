/*
 * Keeps one process-wide list of the script requests in progress. Constructing a
 * ScopedScriptRequest appends its address, destroying it takes the address out again, and the
 * utils object hands out copies of the list.
 */
#include "host/script/ScriptRequests.h"

#include "host/FactoryList.h"
#include "host/HostIDs.h"

#include <algorithm>

namespace host {
namespace {

std::vector<const IScriptRequest*>& requests() {
    static std::vector<const IScriptRequest*> list;
    return list;
}

class ScriptingUtilsImpl : public CPMUnknown<IScriptingUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // The copy stays steady while requests start or end, but its pointers dangle once their scopes
    // close.
    std::vector<const IScriptRequest*> GetScriptRequestsInProgress() const override { return requests(); }
};

enum : std::uint32_t { kScriptingUtilsImpl = 0x10410 };
CREATE_PMINTERFACE(ScriptingUtilsImpl, kScriptingUtilsImpl);
const AddInRegistration sScriptingUtils(kUtilsBoss, kScriptingUtilsIID, ImplementationID(kScriptingUtilsImpl));

struct ScriptRequestsNames {
    ScriptRequestsNames() { BossTable::instance().nameInterface(kScriptingUtilsIID, "IScriptingUtils"); }
} sScriptRequestsNames;

}  // namespace

ScopedScriptRequest::ScopedScriptRequest(std::int16_t mode) : fMode(mode) { requests().push_back(this); }

ScopedScriptRequest::~ScopedScriptRequest() {
    auto& list = requests();
    // Erasing by address lets requests end in any order.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

}  // namespace host
