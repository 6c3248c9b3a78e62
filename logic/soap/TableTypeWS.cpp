/*
 * Describes the table type messages to the binding macros, element by element, and sends the one
 * listing request through the shared call.
 */
#include "logic/soap/TableTypeWS.h"

#include "logic/soap/detail/Call.h"

using namespace qsoap;

// The ids count from the block start of 10000, so this class is 10001 and a list of pointers to it
// is 110001.
QSOAP_DEFINE_MESSAGE(tableType__TableTypeDetail, kTableTypeTypes + 1, "tableType:TableTypeDetail",
                     QSOAP_ELEMENT(id, kRequired),
                     QSOAP_ELEMENT(name, kRequired),
                     QSOAP_ELEMENT(isGroup, kRequired))

QSOAP_DEFINE_MESSAGE(tableType__TableTypeDetailArray, kTableTypeTypes + 2, "tableType:TableTypeDetailArray",
                     QSOAP_ELEMENT(value),
                     QSOAP_ELEMENT(status, kRequired))

QSOAP_DEFINE_OPERATION(tableType__getList, kTableTypeTypes + 50, "tableType:getList", "TableTypeWS",
                       QSOAP_ELEMENT(userDetail),
                       QSOAP_ELEMENT(parentID),
                       QSOAP_ELEMENT(contextID),
                       QSOAP_ELEMENT(workspaceID))

int soap_call_tableType__getList(struct soap* s, const char* endpoint, const char* action,
                                 tableType__UserDetail* userDetail, const std::string& parentID,
                                 const std::string& contextID, const std::string& workspaceID,
                                 tableType__TableTypeDetailArray*& result) {
    // The braces fill the request by position. Three of its members are strings, so a changed
    // order would still compile but send the wrong values.
    return call(s, endpoint, action, tableType__getList{userDetail, parentID, contextID, workspaceID}, result);
}
