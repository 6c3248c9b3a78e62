/*
 * Describes the reference type messages to the SOAP runtime and defines the calls that request
 * them. Each definition ties a class or request to a type id and an XML name and lists its
 * members. The operations share one macro, whose call function packs the user detail and display
 * context into a request, passes it to call() with `result` to be filled, and returns its code.
 */
#include "logic/soap/ReferenceTypeWS.h"

#include "logic/soap/detail/Call.h"

using namespace qsoap;

// Ids are offsets from kRefTypeTypes and must be unique, since the registry keeps only the first
// entry for an id.
QSOAP_DEFINE_MESSAGE(refType__ReferenceTypeDetail, kRefTypeTypes + 1, "refType:ReferenceTypeDetail",
                     QSOAP_ELEMENT(id, kRequired),
                     QSOAP_ELEMENT(name, kRequired))

QSOAP_DEFINE_MESSAGE(refType__ReferenceTypeDetailList, kRefTypeTypes + 2, "refType:ReferenceTypeDetailList",
                     QSOAP_ELEMENT(referenceTypeDetails))

QSOAP_DEFINE_MESSAGE(refType__DisplayContext, kRefTypeTypes + 3, "refType:DisplayContext",
                     QSOAP_ATTRIBUTE(displayContextID, kRequired))

#define QSOAP_REFTYPE_OPERATION(OP, ID)                                                               \
    QSOAP_DEFINE_OPERATION(refType__##OP, kRefTypeTypes + (ID), "refType:" #OP, "ReferenceTypeWS",  \
                           QSOAP_ELEMENT(userDetail),                                               \
                           QSOAP_ELEMENT(displayContext))                                           \
    int soap_call_refType__##OP(struct soap* s, const char* endpoint, const char* action,           \
                                refType__UserDetail* userDetail, const std::string& displayContext, \
                                refType__ReferenceTypeDetailList*& result) {                        \
        return call(s, endpoint, action, refType__##OP{userDetail, displayContext}, result);        \
    }

QSOAP_REFTYPE_OPERATION(getAssetReferenceTypeDetailList, 50)
QSOAP_REFTYPE_OPERATION(getProductReferenceTypeDetailList, 52)
QSOAP_REFTYPE_OPERATION(getClassificationReferenceTypeDetailList, 54)
QSOAP_REFTYPE_OPERATION(getEntityReferenceTypeDetailList, 56)

#undef QSOAP_REFTYPE_OPERATION
