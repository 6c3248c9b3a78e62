/*
 * Maps plan states to XML and sends two operations that both take a list of states and both answer
 * with obj__GetPlanStateResponse. One asks by document and section, the other by publication. Each
 * wrapper packs its arguments into its own request struct and passes it to call with the caller's
 * result reference.
 */
#include "logic/soap/ObjectRetrievalWSPlanStates.h"

#include "logic/soap/detail/Call.h"

using namespace qsoap;

// The state is an optional int pointer, so a missing state stays distinct from every code, while
// pageNumber is required and needs -1 to say that no page is meant. In the two list messages
// below, the 1 after kRequired is the minimum count, so an empty elements list breaks the rule in
// strict mode.
QSOAP_DEFINE_MESSAGE(obj__PagePlanState, kObjPlanStateTypes + 1, "obj:PagePlanState",
                     QSOAP_ATTRIBUTE(state),
                     QSOAP_ELEMENT(pageNumber, kRequired),
                     QSOAP_ELEMENT(planID),
                     QSOAP_ELEMENT(planPath))

QSOAP_DEFINE_MESSAGE(obj__PagePlanStateList, kObjPlanStateTypes + 2, "obj:PagePlanStateList",
                     QSOAP_ELEMENT(elements, kRequired, 1))

QSOAP_DEFINE_MESSAGE(obj__GetPlanStateResponse, kObjPlanStateTypes + 3, "obj:GetPlanStateResponse",
                     QSOAP_ELEMENT(status, kRequired),
                     QSOAP_ELEMENT(elements, kRequired, 1))

QSOAP_DEFINE_OPERATION(obj__getPlanState, kObjPlanStateTypes + 50, "obj:getPlanState", "ObjectRetrievalWS",
                       QSOAP_ELEMENT(userDetail),
                       QSOAP_ELEMENT(documentID),
                       QSOAP_ELEMENT(sectionID),
                       QSOAP_ELEMENT(planList))

QSOAP_DEFINE_OPERATION(obj__checkPlansForPublication, kObjPlanStateTypes + 52, "obj:checkPlansForPublication",
                       "ObjectRetrievalWS",
                       QSOAP_ELEMENT(userDetail),
                       QSOAP_ELEMENT(publicationID),
                       QSOAP_ELEMENT(planList))

int soap_call_obj__getPlanState(struct soap* s, const char* endpoint, const char* action, obj__UserDetail* userDetail,
                                const std::string& documentID, const std::string& sectionID,
                                obj__PagePlanStateList* planList, obj__GetPlanStateResponse*& result) {
    // documentID and sectionID are both strings, so swapping them would compile and send each
    // under the other's name; keep to the member order of the struct.
    return call(s, endpoint, action, obj__getPlanState{userDetail, documentID, sectionID, planList}, result);
}

int soap_call_obj__checkPlansForPublication(struct soap* s, const char* endpoint, const char* action,
                                            obj__UserDetail* userDetail, const std::string& publicationID,
                                            obj__PagePlanStateList* planList, obj__GetPlanStateResponse*& result) {
    // The publication ID is copied into the request but the two pointers are not deep copies, so
    // user and plan list must outlive the call.
    return call(s, endpoint, action, obj__checkPlansForPublication{userDetail, publicationID, planList}, result);
}
