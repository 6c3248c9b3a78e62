// AuthenticationWS: login and the server's configuration values.
#pragma once

#include "logic/soap/UserDetails.h"

// A name and value pair as delivered in the login reply. Both are plain text, so a caller that
// needs a number or a flag has to convert value itself.
class auth__ConfigValue {
public:
    std::string name;
    std::string value;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(auth__ConfigValue)
};
QSOAP_MESSAGE_FUNCTIONS(auth__ConfigValue)

class auth__AuthReply {
public:
    std::string status;  // "OK" when the credentials are accepted
    std::string version;
    std::string build;
    std::string defaultAssetPath;
    // Not required in the reply, so it may be empty after a successful login. The vector does not
    // free the objects it points to.
    std::vector<auth__ConfigValue*> configValues;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(auth__AuthReply)
};
QSOAP_MESSAGE_FUNCTIONS(auth__AuthReply)

class auth__GetConfigResponse {
public:
    std::string status;
    std::string value;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(auth__GetConfigResponse)
};
QSOAP_MESSAGE_FUNCTIONS(auth__GetConfigResponse)

struct auth__authenticate {
    auth__UserDetail* in0 = nullptr;
};
struct auth__authenticateResponse {
    auth__AuthReply* result = nullptr;
};

struct auth__getConfigSetting {
    auth__UserDetail* userDetail = nullptr;
    std::string configName;
};
// Wraps the answer of getConfigSetting. It is easily confused with auth__GetConfigResponse, which
// is the answer itself, with the status and value.
struct auth__getConfigSettingResponse {
    auth__GetConfigResponse* result = nullptr;
};

int soap_call_auth__authenticate(struct soap*, const char* endpoint, const char* action, auth__UserDetail* in0,
                                 auth__AuthReply*& result);
int soap_call_auth__getConfigSetting(struct soap*, const char* endpoint, const char* action,
                                     auth__UserDetail* userDetail, const std::string& configName,
                                     auth__GetConfigResponse*& result);
