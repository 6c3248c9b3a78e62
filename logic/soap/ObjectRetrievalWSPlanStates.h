// ObjectRetrievalWS: the states of page plans of a document and the plans a
// server confirms for a publication.
#pragma once

#include "logic/soap/UserDetails.h"

class obj__PagePlanState {
public:
    int* state = nullptr;  // attribute: 1 OK, 3 server, otherwise bad
    int pageNumber = 0;    // -1 where no page is meant
    std::string* planID = nullptr;
    std::string* planPath = nullptr;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__PagePlanState)
};
QSOAP_MESSAGE_FUNCTIONS(obj__PagePlanState)

class obj__PagePlanStateList {
public:
    std::vector<obj__PagePlanState*> elements;  // at least one in strict mode
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__PagePlanStateList)
};
QSOAP_MESSAGE_FUNCTIONS(obj__PagePlanStateList)

class obj__GetPlanStateResponse {
public:
    std::string status;
    std::vector<obj__PagePlanState*> elements;  // at least one in strict mode
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__GetPlanStateResponse)
};
QSOAP_MESSAGE_FUNCTIONS(obj__GetPlanStateResponse)

struct obj__getPlanState {
    obj__UserDetail* userDetail = nullptr;
    std::string documentID;
    std::string sectionID;
    obj__PagePlanStateList* planList = nullptr;
};
struct obj__getPlanStateResponse {
    obj__GetPlanStateResponse* result = nullptr;
};

struct obj__checkPlansForPublication {
    obj__UserDetail* userDetail = nullptr;
    std::string publicationID;
    obj__PagePlanStateList* planList = nullptr;
};
struct obj__checkPlansForPublicationResponse {
    obj__GetPlanStateResponse* result = nullptr;
};

int soap_call_obj__getPlanState(struct soap*, const char* endpoint, const char* action, obj__UserDetail* userDetail,
                                const std::string& documentID, const std::string& sectionID,
                                obj__PagePlanStateList* planList, obj__GetPlanStateResponse*& result);

int soap_call_obj__checkPlansForPublication(struct soap*, const char* endpoint, const char* action,
                                            obj__UserDetail* userDetail, const std::string& publicationID,
                                            obj__PagePlanStateList* planList, obj__GetPlanStateResponse*& result);
