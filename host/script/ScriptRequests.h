// The script requests in progress, each with its mode, as the host's
// scripting utilities (interface 30485 on the utils object) list them. A
// request is in progress for the lifetime of a ScopedScriptRequest; the
// mode's meaning is the caller's (plug-ins treat mode 1 as a request during
// which no dialog of theirs may be shown).
#pragma once

#include "host/Object.h"

#include <cstdint>
#include <vector>

namespace host {

inline constexpr PMIID kScriptingUtilsIID{30485};

class IScriptRequest {
public:
    virtual ~IScriptRequest() = default;
    virtual std::int16_t GetRequestMode() const = 0;
};

class IScriptingUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kScriptingUtilsIID;
    // Outermost first; valid while the requests run.
    virtual std::vector<const IScriptRequest*> GetScriptRequestsInProgress() const = 0;
};

class ScopedScriptRequest final : public IScriptRequest {
public:
    explicit ScopedScriptRequest(std::int16_t mode);
    ~ScopedScriptRequest() override;
    ScopedScriptRequest(const ScopedScriptRequest&) = delete;
    ScopedScriptRequest& operator=(const ScopedScriptRequest&) = delete;
    std::int16_t GetRequestMode() const override { return fMode; }

private:
    std::int16_t fMode;
};

}  // namespace host
