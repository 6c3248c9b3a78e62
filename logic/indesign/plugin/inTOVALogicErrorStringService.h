// The texts of the plug-in's error codes (0xa7a00 and up) for the host, with
// the last error the log remembers appended.
#pragma once

#include "host/script/ScriptUtils.h"

#include <cstdint>

class inTOVALogicErrorStringService : public host::CErrorStringService {
public:
    static const host::ImplementationID kImplementationID;
    static constexpr host::ClassID kServiceBoss{0xa7a0b};
    static constexpr std::int32_t kTableID = 650;

    explicit inTOVALogicErrorStringService(host::Boss* boss);
    host::PMString GetUserErrorString(host::ErrorCode code, const host::IPMUnknown* context = nullptr) override;
};
