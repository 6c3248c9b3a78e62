// Entry object of quillon-ui.
#include "host/PlugIn.h"

namespace {

class inTOVAUIPlugIn final : public host::IPlugIn {
public:
    const char* name() const override { return "quillon-ui"; }
    const char* buildStamp() const override { return QUILLON_BUILD_STAMP; }
};

}  // namespace

QUILLON_PLUGIN_EXPORT host::IPlugIn* GetPlugIn() {
    static inTOVAUIPlugIn plugIn;
    return &plugIn;
}
