// ObjectRetrievalWS: one step of paginating a server table with the server's
// table pagination plug-in.
#pragma once

#include "logic/soap/UserDetails.h"

class obj__ComplexTable;
class obj__ObjectDetailRetriever;

// What has been mounted so far.
class obj__TableMounted {
public:
    std::vector<double> colWidths;
    std::vector<double> rowHeights;
    std::string state;
    double frameWidth = 0;             // attribute
    double frameHeight = 0;            // attribute
    double pageColumnHeight = 0;       // attribute
    bool mountedOnLeftPage = false;    // attribute
    bool nextMountIsLeftPage = false;  // attribute
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__TableMounted)
};
QSOAP_MESSAGE_FUNCTIONS(obj__TableMounted)

// The server's reply: what to do next and the table part to mount.
class obj__TableMountedResponse {
public:
    std::string state;
    obj__ComplexTable* table = nullptr;
    int action = 0;  // attribute: 0 Restart .. 5 Done; other codes are kept as sent
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__TableMountedResponse)
};
QSOAP_MESSAGE_FUNCTIONS(obj__TableMountedResponse)

struct obj__tableMount {
    obj__UserDetail* userDetail = nullptr;
    obj__ObjectDetailRetriever* objectDetail = nullptr;
    obj__TableMounted* tableMounted = nullptr;
};
struct obj__tableMountResponse {
    obj__TableMountedResponse* result = nullptr;
};

int soap_call_obj__tableMount(struct soap*, const char* endpoint, const char* action, obj__UserDetail* userDetail,
                              obj__ObjectDetailRetriever* objectDetail, obj__TableMounted* tableMounted,
                              obj__TableMountedResponse*& result);
