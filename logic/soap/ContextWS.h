// ContextWS: the server contexts the user can work in.
#pragma once

#include "logic/soap/UserDetails.h"

// The reply must contain all four texts, so they are held by value and need no null test.
class context__ContextDetail {
public:
    std::string id;
    std::string name;
    std::string status;
    std::string locale;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(context__ContextDetail)
};
QSOAP_MESSAGE_FUNCTIONS(context__ContextDetail)

class context__ContextDetailArray {
public:
    // Plain pointers, which the vector does not free. The objects of a reply live in an arena of
    // the soap context, so copy whatever has to outlast it.
    std::vector<context__ContextDetail*> value;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(context__ContextDetailArray)
};
QSOAP_MESSAGE_FUNCTIONS(context__ContextDetailArray)

struct context__getContextList {
    context__UserDetail* in0 = nullptr;
};
struct context__getContextListResponse {
    context__ContextDetailArray* result = nullptr;
};

// Endpoint null: the default ContextWS endpoint; action null: empty.
int soap_call_context__getContextList(struct soap*, const char* endpoint, const char* action,
                                      context__UserDetail* in0, context__ContextDetailArray*& result);
