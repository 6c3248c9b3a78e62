// Entry object of quillon-ui.
#include "host/PlugIn.h"
#include "ui/indesign/plugin/inTOVAUIHostHooks.h"
#include "ui/indesign/plugin/inTOVAUILogicRoute.h"

namespace {

class inTOVAUIPlugIn final : public host::IPlugIn {
public:
    const char* name() const override { return "quillon-ui"; }
    const char* buildStamp() const override { return QUILLON_BUILD_STAMP; }
};

}  // namespace

QUILLON_PLUGIN_EXPORT host::IPlugIn* GetPlugIn() {
    static inTOVAUIPlugIn plugIn;
    // The models reach the host through these hooks until the panels install
    // theirs, and the logic plug-in through the route.
    static inTOVAUIHostHooks hooks;
    if (!dtpUIHooks::installed())
        dtpUIHooks::install(&hooks);
    inTOVAUILogicRoute::installIfNone();
    return &plugIn;
}
