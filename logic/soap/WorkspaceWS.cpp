/*
 * Describes the workspace list exchange and sends it. The request carries nothing but the user
 * detail, and the answer is a plain list of workspaces read through the same templates as the
 * other services.
 */
#include "logic/soap/WorkspaceWS.h"

#include "logic/soap/detail/Call.h"

using namespace qsoap;

// The attribute's place in the list does not matter, since attributes and elements are written in
// separate passes.
QSOAP_DEFINE_MESSAGE(workspace__WorkspaceDetail, kWorkspaceTypes + 1, "workspace:WorkspaceDetail",
                     QSOAP_ELEMENT(workspaceID, kRequired),
                     QSOAP_ELEMENT(name, kRequired),
                     QSOAP_ELEMENT(status, kRequired),
                     QSOAP_ATTRIBUTE(terminated, kRequired))

QSOAP_DEFINE_MESSAGE(workspace__WorkspaceDetailArray, kWorkspaceTypes + 2, "workspace:WorkspaceDetailArray",
                     QSOAP_ELEMENT(value))

QSOAP_DEFINE_OPERATION(workspace__getWorkspaceList, kWorkspaceTypes + 50, "workspace:getWorkspaceList",
                       "WorkspaceWS", QSOAP_ELEMENT(in0))

int soap_call_workspace__getWorkspaceList(struct soap* s, const char* endpoint, const char* action,
                                          workspace__UserDetail* in0, workspace__WorkspaceDetailArray*& result) {
    // On failure the answer is not moved into result.
    return call(s, endpoint, action, workspace__getWorkspaceList{in0}, result);
}
