// Entry object of quillon-logic.
#include "host/PlugIn.h"
#include "logic/indesign/inTOVACachedDocHelper.h"

namespace {

class inTOVALogicPlugIn final : public host::IPlugIn {
public:
    const char* name() const override { return "quillon-logic"; }
    const char* buildStamp() const override { return QUILLON_BUILD_STAMP; }
};

}  // namespace

QUILLON_PLUGIN_EXPORT host::IPlugIn* GetPlugIn() {
    static inTOVALogicPlugIn plugIn;
    static const bool cachedDocHelpers = (installInTOVACachedDocHelper(), true);
    (void)cachedDocHelpers;
    return &plugIn;
}
