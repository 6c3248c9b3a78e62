// ReferenceTypeWS: the reference types of assets, products, classifications
// and entities, named in a display context.
#pragma once

#include "logic/soap/UserDetails.h"

class refType__ReferenceTypeDetail {
public:
    std::string id;
    std::string name;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(refType__ReferenceTypeDetail)
};
QSOAP_MESSAGE_FUNCTIONS(refType__ReferenceTypeDetail)

class refType__ReferenceTypeDetailList {
public:
    std::vector<refType__ReferenceTypeDetail*> referenceTypeDetails;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(refType__ReferenceTypeDetailList)
};
QSOAP_MESSAGE_FUNCTIONS(refType__ReferenceTypeDetailList)

// A display context as an attribute of an empty element. The operations send
// the display context as plain text; this form is only read and written whole.
class refType__DisplayContext {
public:
    std::string displayContextID;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(refType__DisplayContext)
};
QSOAP_MESSAGE_FUNCTIONS(refType__DisplayContext)

// The four operations share one shape.
#define QSOAP_REFTYPE_OPERATION(OP)                                                                   \
    struct refType__##OP {                                                                          \
        refType__UserDetail* userDetail = nullptr;                                                  \
        std::string displayContext;                                                                 \
    };                                                                                              \
    struct refType__##OP##Response {                                                                \
        refType__ReferenceTypeDetailList* result = nullptr;                                         \
    };                                                                                              \
    int soap_call_refType__##OP(struct soap*, const char* endpoint, const char* action,             \
                                refType__UserDetail* userDetail, const std::string& displayContext, \
                                refType__ReferenceTypeDetailList*& result);

QSOAP_REFTYPE_OPERATION(getAssetReferenceTypeDetailList)
QSOAP_REFTYPE_OPERATION(getProductReferenceTypeDetailList)
QSOAP_REFTYPE_OPERATION(getClassificationReferenceTypeDetailList)
QSOAP_REFTYPE_OPERATION(getEntityReferenceTypeDetailList)

#undef QSOAP_REFTYPE_OPERATION
