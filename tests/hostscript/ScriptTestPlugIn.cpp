// Entry object of the scripting test plug-in.
#include "host/PlugIn.h"

namespace {

class ScriptTestPlugIn final : public host::IPlugIn {
public:
    const char* name() const override { return "quillon-scripttest"; }
    const char* buildStamp() const override { return "test"; }
};

}  // namespace

QUILLON_PLUGIN_EXPORT host::IPlugIn* GetPlugIn() {
    static ScriptTestPlugIn plugIn;
    return &plugIn;
}
