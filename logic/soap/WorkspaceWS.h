// WorkspaceWS: the server's workspaces.
#pragma once

#include "logic/soap/UserDetails.h"

// One workspace as the server lists it. Strict mode requires all four values; a lenient read
// leaves absent ones at their defaults.
class workspace__WorkspaceDetail {
public:
    std::string workspaceID;
    std::string name;
    std::string status;
    // Written as "true" or "false".
    bool terminated = false;  // attribute
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(workspace__WorkspaceDetail)
};
QSOAP_MESSAGE_FUNCTIONS(workspace__WorkspaceDetail)

class workspace__WorkspaceDetailArray {
public:
    // No status text comes with this list, so an empty one gives no reason.
    std::vector<workspace__WorkspaceDetail*> value;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(workspace__WorkspaceDetailArray)
};
QSOAP_MESSAGE_FUNCTIONS(workspace__WorkspaceDetailArray)

struct workspace__getWorkspaceList {
    // The field name is also the XML element name, so renaming it changes the request.
    workspace__UserDetail* in0 = nullptr;
};
struct workspace__getWorkspaceListResponse {
    workspace__WorkspaceDetailArray* result = nullptr;
};

// Check result for null even after SOAP_OK.
int soap_call_workspace__getWorkspaceList(struct soap*, const char* endpoint, const char* action,
                                          workspace__UserDetail* in0, workspace__WorkspaceDetailArray*& result);
