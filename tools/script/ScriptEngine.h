// The script engine of quillon-host: JavaScript (ES5, Duktape) over the
// host's scripting model. Host objects appear as JavaScript objects whose
// methods and properties go through the declared providers; each run has
// a heap of its own, and runs nest up to kMaxScriptNesting deep.
#pragma once

#include "host/script/ScriptUtils.h"

namespace qscript {

class JavaScriptRunner final : public host::IScriptRunner {
public:
    // "jsx" and "js"; "jsxbin" too, which is refused when run (compiled
    // engine code is not checked on loading, so it is never loaded).
    bool CanRun(const host::IDFile& file) const override;
    host::ErrorCode RunFile(const host::IDFile& file, host::RunScriptParams& params) override;
    host::ErrorCode RunSource(const std::string& source, const std::string& name,
                              host::RunScriptParams& params) override;
};

// The process's runner, installed with the host's scripting utilities.
host::IScriptRunner* InstallEngine();

}  // namespace qscript
