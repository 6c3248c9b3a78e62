/*
 * Describes the login and configuration messages to the SOAP layer and sends the two requests that
 * use them. The message tables list the members that travel and mark those a reply must contain,
 * while the operation tables tie a request to its service name. Each call function packs its
 * arguments into a request struct and passes it to the shared call, which delivers the reply
 * through result.
 */
#include "logic/soap/AuthenticationWS.h"

#include "logic/soap/detail/Call.h"

using namespace qsoap;

QSOAP_DEFINE_MESSAGE(auth__ConfigValue, kAuthTypes + 1, "auth:ConfigValue",
                     QSOAP_ELEMENT(name, kRequired),
                     QSOAP_ELEMENT(value, kRequired))

QSOAP_DEFINE_MESSAGE(auth__AuthReply, kAuthTypes + 2, "auth:AuthReply",
                     QSOAP_ELEMENT(status, kRequired),
                     QSOAP_ELEMENT(version, kRequired),
                     QSOAP_ELEMENT(build, kRequired),
                     QSOAP_ELEMENT(defaultAssetPath, kRequired),
                     QSOAP_ELEMENT(configValues))

QSOAP_DEFINE_MESSAGE(auth__GetConfigResponse, kAuthTypes + 3, "auth:GetConfigResponse",
                     QSOAP_ELEMENT(status, kRequired),
                     QSOAP_ELEMENT(value, kRequired))

QSOAP_DEFINE_OPERATION(auth__authenticate, kAuthTypes + 50, "auth:authenticate", "AuthenticationWS",
                       QSOAP_ELEMENT(in0))
QSOAP_DEFINE_OPERATION(auth__getConfigSetting, kAuthTypes + 52, "auth:getConfigSetting", "AuthenticationWS",
                       QSOAP_ELEMENT(userDetail),
                       QSOAP_ELEMENT(configName))

int soap_call_auth__authenticate(struct soap* s, const char* endpoint, const char* action, auth__UserDetail* in0,
                                 auth__AuthReply*& result) {
    return call(s, endpoint, action, auth__authenticate{in0}, result);
}

int soap_call_auth__getConfigSetting(struct soap* s, const char* endpoint, const char* action,
                                     auth__UserDetail* userDetail, const std::string& configName,
                                     auth__GetConfigResponse*& result) {
    // The braces fill the struct by position, so the order of userDetail and configName here must
    // follow their declaration in auth__getConfigSetting.
    return call(s, endpoint, action, auth__getConfigSetting{userDetail, configName}, result);
}
