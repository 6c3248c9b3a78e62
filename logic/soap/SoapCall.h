// What callers of the call functions need to know about endpoints.
#pragma once

#include <string>

namespace qsoap {

// The host and port of every default endpoint. The name lies under the
// reserved ".invalid" domain, so it can never resolve: the connection layer
// replaces "host:port" with the configured server, and a call whose endpoint
// still holds it fails without connecting.
inline constexpr const char* kPlaceholderHost = "tova-server.invalid";
inline constexpr const char* kPlaceholderHostPort = "tova-server.invalid:80";

// "http://" + placeholder + ":80/IntegrationAPI/" + service, as in "ContextWS".
std::string defaultEndpoint(const char* service);

// True when the endpoint's host lies under ".invalid" (the placeholder among them).
bool isUnconfiguredEndpoint(const char* endpoint);

}  // namespace qsoap
