/*
 * Fetches the contexts and the workspaces from the server over SOAP and turns the UTF-8 replies
 * into the program's own lists. Both functions go the same way: the call object brings the user
 * data and a frame, the frame must be ready before the generated stub runs, and it then judges the
 * stub's return code. A failure yields an empty list, just as a server without entries does.
 */
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/server/dtpContextInterface.h"
#include "logic/server/dtpServiceCall.h"
#include "logic/server/dtpSoapTransport.h"
#include "logic/server/dtpWorkspaceInterface.h"
#include "logic/soap/ContextWS.h"
#include "logic/soap/WorkspaceWS.h"

std::vector<dtpContextDetail> dtpContextInterface::getContextList(const dtpDBConnection& connection)
{
    std::vector<dtpContextDetail> contexts;
    dtpServiceCall<context__UserDetail> call("ContextWS", connection, "getContextList");
    dtpServiceFrame& frame = call.fFrame;
    if (!frame.ready())
        return contexts;
    // Starts as null, so that a call that succeeds without delivering an array is caught by the
    // check below.
    context__ContextDetailArray* reply = nullptr;
    if (!frame.succeeded(
            soap_call_context__getContextList(frame.context(), frame.endpoint(), nullptr, &call.fUser, reply)) ||
        !reply)
        return contexts;
    // Null entries are skipped; the others keep the server's order.
    for (const context__ContextDetail* entry : reply->value)
        if (entry)
            contexts.emplace_back(dtpTOVAStringUtils::fromUTF8(entry->status),
                                  dtpContextID(dtpTOVAStringUtils::fromUTF8(entry->id)),
                                  dtpTOVAStringUtils::fromUTF8(entry->name));
    return contexts;
}

std::vector<dtpWorkspaceDetail> dtpWorkspaceInterface::getWorkspaceList(const dtpDBConnection& connection)
{
    std::vector<dtpWorkspaceDetail> workspaces;
    dtpServiceCall<workspace__UserDetail> call("WorkspaceWS", connection, "getWorkspaceList");
    dtpServiceFrame& frame = call.fFrame;
    if (!frame.ready())
        return workspaces;
    workspace__WorkspaceDetailArray* reply = nullptr;
    if (!frame.succeeded(
            soap_call_workspace__getWorkspaceList(frame.context(), frame.endpoint(), nullptr, &call.fUser, reply)) ||
        !reply)
        return workspaces;
    // Copied like the contexts, with the terminated flag as an addition: terminated workspaces
    // stay in the list, and the caller has to filter them.
    for (const workspace__WorkspaceDetail* entry : reply->value)
        if (entry)
            workspaces.emplace_back(dtpTOVAStringUtils::fromUTF8(entry->status),
                                    dtpWorkspaceID(dtpTOVAStringUtils::fromUTF8(entry->workspaceID)),
                                    dtpTOVAStringUtils::fromUTF8(entry->name), entry->terminated);
    return workspaces;
}
