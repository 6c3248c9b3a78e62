// Entry object of quillon-logic.
#include "host/PlugIn.h"

namespace {

class inTOVALogicPlugIn final : public host::IPlugIn {
public:
    const char* name() const override { return "quillon-logic"; }
    const char* buildStamp() const override { return QUILLON_BUILD_STAMP; }
};

}  // namespace

QUILLON_PLUGIN_EXPORT host::IPlugIn* GetPlugIn() {
    static inTOVALogicPlugIn plugIn;
    return &plugIn;
}
