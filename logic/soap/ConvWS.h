// ConvWS: the server's text conversion table for one output format.
#pragma once

#include "logic/soap/UserDetails.h"

// One row of the table. The members a reply must contain are held by value, the others by pointer,
// so that null can tell a missing value from an empty text or false.
class conv__ConvDetail {
public:
    std::string name;
    // Test convStart and convStop separately: each is optional by itself, so a row can have one
    // without the other.
    std::string* convStart = nullptr;
    std::string* convStop = nullptr;
    bool* wrapInTags = nullptr;  // attribute
    int pubID = 0;               // attribute
    std::int64_t convNo = 0;     // attribute
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(conv__ConvDetail)
};
QSOAP_MESSAGE_FUNCTIONS(conv__ConvDetail)

class conv__ConvDetailArray {
public:
    std::vector<conv__ConvDetail*> value;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(conv__ConvDetailArray)
};
QSOAP_MESSAGE_FUNCTIONS(conv__ConvDetailArray)

struct conv__getConvDetail {
    conv__UserDetail* userDetail = nullptr;
    std::string format;
};
struct conv__getConvDetailResponse {
    conv__ConvDetailArray* result = nullptr;
};

int soap_call_conv__getConvDetail(struct soap*, const char* endpoint, const char* action,
                                  conv__UserDetail* userDetail, const std::string& format,
                                  conv__ConvDetailArray*& result);
