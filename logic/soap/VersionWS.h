// VersionWS: the context, workspace and layer mappings of versions.
#pragma once

#include "logic/soap/UserDetails.h"

// The version ids asked for; at least one is expected.
class version__VersionObjectArray {
public:
    // An empty list writes no element at all, so the minimum shows up only when the message is
    // read in strict mode.
    std::vector<std::string> versionObjectID;
    // Set by createObject, constructObject and soap_default; plain new leaves it null. It is not
    // in the member list, so it is not written to the XML.
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(version__VersionObjectArray)
};
QSOAP_MESSAGE_FUNCTIONS(version__VersionObjectArray)

class version__LayerMapping {
public:
    std::string templateLayer;
    std::string documentLayer;
    std::string ownerVersionID;
    std::string ownerContextID;
    std::string ownerWorkspaceID;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(version__LayerMapping)
};
QSOAP_MESSAGE_FUNCTIONS(version__LayerMapping)

class version__VersionDetail {
public:
    std::string versionID;
    std::string contextID;
    std::string workspaceID;
    // May be empty even in strict mode. A nil child is kept as a null entry, so test entries
    // before use.
    std::vector<version__LayerMapping*> mappingList;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(version__VersionDetail)
};
QSOAP_MESSAGE_FUNCTIONS(version__VersionDetail)

class version__VersionDetailArray {
public:
    std::vector<version__VersionDetail*> value;
    std::string status;  // "OK", else the server's error text
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(version__VersionDetailArray)
};
QSOAP_MESSAGE_FUNCTIONS(version__VersionDetailArray)

struct version__getMapping {
    // The record holds only the pointer, so the caller's object must outlive the call.
    version__UserDetail* userDetail = nullptr;
    version__VersionObjectArray* versionObjectArray = nullptr;
};
struct version__getMappingResponse {
    // readRecord does not treat a missing pointer member as an error, even in strict mode, so an
    // answer without children leaves this null.
    version__VersionDetailArray* result = nullptr;
};

// SOAP_OK covers the exchange and the parsing only. Check result for null, then result->status for
// the server's own verdict.
int soap_call_version__getMapping(struct soap*, const char* endpoint, const char* action,
                                  version__UserDetail* userDetail, version__VersionObjectArray* versionObjectArray,
                                  version__VersionDetailArray*& result);
