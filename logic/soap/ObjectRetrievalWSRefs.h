// ObjectRetrievalWS: the reference to one server object by ID and type.
#pragma once

#include "logic/soap/SoapTypes.h"

class obj__ObjectRef {
public:
    std::string objectID;
    std::string objectTypeID;  // attribute
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__ObjectRef)
};
QSOAP_MESSAGE_FUNCTIONS(obj__ObjectRef)
