// ObjectRetrievalWS: objects found while the user types, and the server's
// node filters.
#pragma once

#include "logic/soap/UserDetails.h"

class obj__ObjectRef;
class obj__TypeAheadMatch;

class obj__TypeAheadParams {
public:
    // Neither optional text is freed here: they belong to the context for an
    // object that was read and to the caller for one it built.
    std::string* searchUnderObjectID = nullptr;
    std::vector<std::string> filterObjectTypeIDs;
    std::string* searchUnderObjectTypeID = nullptr;  // attribute
    std::string contextID;                           // attribute
    std::string workspaceID;                         // attribute
    std::string searchString;                        // attribute
    int resultLimit = 0;                             // attribute
    // What kinds of object to search; attributes, always written.
    bool product = false;
    bool asset = false;
    bool classification = false;
    bool entity = false;
    bool publishing = false;
    bool attrGroup = false;
    bool attribute = false;
    bool reference = false;
    bool tableType = false;
    bool commercial = false;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__TypeAheadParams)
};
QSOAP_MESSAGE_FUNCTIONS(obj__TypeAheadParams)

class obj__TypeAheadMatch {
public:
    std::vector<obj__ObjectRef*> path;  // at least one in strict mode
    std::string name;
    std::string userType;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__TypeAheadMatch)
};
QSOAP_MESSAGE_FUNCTIONS(obj__TypeAheadMatch)

class obj__TypeAheadResponse {
public:
    std::string status;
    std::vector<obj__TypeAheadMatch*> matches;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__TypeAheadResponse)
};
QSOAP_MESSAGE_FUNCTIONS(obj__TypeAheadResponse)

class obj__GetNodeFiltersResponse {
public:
    std::string status;
    std::vector<std::string> filterIDs;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__GetNodeFiltersResponse)
};
QSOAP_MESSAGE_FUNCTIONS(obj__GetNodeFiltersResponse)

struct obj__typeAheadSearch {
    obj__UserDetail* userDetail_1 = nullptr;
    obj__TypeAheadParams* typeAheadParams_2 = nullptr;
};
struct obj__typeAheadSearchResponse {
    obj__TypeAheadResponse* result = nullptr;
};

struct obj__getNodeFilters {
    obj__UserDetail* userDetail = nullptr;
};
struct obj__getNodeFiltersResponse {
    obj__GetNodeFiltersResponse* result = nullptr;
};

int soap_call_obj__typeAheadSearch(struct soap*, const char* endpoint, const char* action,
                                   obj__UserDetail* userDetail_1, obj__TypeAheadParams* typeAheadParams_2,
                                   obj__TypeAheadResponse*& result);

int soap_call_obj__getNodeFilters(struct soap*, const char* endpoint, const char* action, obj__UserDetail* userDetail,
                                  obj__GetNodeFiltersResponse*& result);
