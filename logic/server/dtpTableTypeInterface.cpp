/*
 * Fetches the table types under a parent from the server in one SOAP call and copies the reply
 * into plain records. The single shared service object holds no list between calls, so each
 * request goes to the server again. An empty list can mean no types, nothing sent or a failed
 * call.
 */
#include "logic/server/dtpTableTypeInterface.h"

#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpServiceCall.h"
#include "logic/soap/TableTypeWS.h"

#include <cwchar>

dtpTableTypeInterface& dtpTableTypeInterface::instance()
{
    static dtpTableTypeInterface service;
    return service;
}

std::vector<dtpTableTypeDetail> dtpTableTypeInterface::getTableTypeList(const dtpContextID& context,
                                                                        const dtpWorkspaceID& workspace,
                                                                        const std::wstring& parentID)
{
    std::vector<dtpTableTypeDetail> list;
    if (!dtpCanSend())
        return list;
    dtpServiceCall<tableType__UserDetail> call("TableTypeWS", "getTableTypeList");
    if (!call.fFrame.ready())
        return list;
    tableType__TableTypeDetailArray* reply = nullptr;
    // The parent goes before context and workspace here, unlike in this method's own parameters;
    // all three are strings, so a swap would still compile.
    const int result = soap_call_tableType__getList(
        call.fFrame.context(), call.fFrame.endpoint(), nullptr, &call.fUser, dtpTOVAStringUtils::toUTF8(parentID),
        dtpTOVAStringUtils::toUTF8(context.fID), dtpTOVAStringUtils::toUTF8(workspace.fID), reply);
    // The result is checked first, so a failure is reported even without a reply.
    if (!call.fFrame.succeeded(result) || !reply)
        return list;
    const std::wstring status = dtpTOVAStringUtils::fromUTF8(reply->status);
    list.reserve(reply->value.size());
    for (const tableType__TableTypeDetail* entry : reply->value) {
        // Null entries are skipped: three entries with one null give two records.
        if (!entry)
            continue;
        dtpTableTypeDetail detail;
        detail.fStatus = status;
        detail.fID = dtpAttribID(dtpTOVAStringUtils::fromUTF8(entry->id));
        detail.fName = dtpTOVAStringUtils::fromUTF8(entry->name);
        detail.fIsGroup = entry->isGroup;
        list.push_back(std::move(detail));
    }
    return list;
}
