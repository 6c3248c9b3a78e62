// TableTypeWS: the server's table types, listed group by group.
#pragma once

#include "logic/soap/UserDetails.h"

class tableType__TableTypeDetail {
public:
    std::string id;
    std::string name;
    bool isGroup = false;  // a group lists its members with its id as parent
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(tableType__TableTypeDetail)
};
QSOAP_MESSAGE_FUNCTIONS(tableType__TableTypeDetail)

class tableType__TableTypeDetailArray {
public:
    std::vector<tableType__TableTypeDetail*> value;
    std::string status;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(tableType__TableTypeDetailArray)
};
QSOAP_MESSAGE_FUNCTIONS(tableType__TableTypeDetailArray)

struct tableType__getList {
    tableType__UserDetail* userDetail = nullptr;
    std::string parentID;  // empty for the top-level group
    std::string contextID;
    std::string workspaceID;
};
struct tableType__getListResponse {
    tableType__TableTypeDetailArray* result = nullptr;
};

int soap_call_tableType__getList(struct soap*, const char* endpoint, const char* action,
                                 tableType__UserDetail* userDetail, const std::string& parentID,
                                 const std::string& contextID, const std::string& workspaceID,
                                 tableType__TableTypeDetailArray*& result);
