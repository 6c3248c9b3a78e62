// The user detail record that every request carries first: the user's login
// name and password, one class per service namespace. Ten services send them
// as child elements, ReferenceTypeWS and VersionWS as attributes.
#pragma once

#include "logic/soap/SoapTypes.h"

#define QSOAP_USER_DETAIL_CLASS(C)      \
    class C {                           \
    public:                             \
        std::string password;           \
        std::string userName;           \
        struct soap* soap = nullptr;    \
        QSOAP_MESSAGE_CLASS(C)          \
    };                                  \
    QSOAP_MESSAGE_FUNCTIONS(C)

QSOAP_USER_DETAIL_CLASS(attrib__UserDetail)
QSOAP_USER_DETAIL_CLASS(auth__UserDetail)
QSOAP_USER_DETAIL_CLASS(context__UserDetail)
QSOAP_USER_DETAIL_CLASS(conv__UserDetail)
QSOAP_USER_DETAIL_CLASS(obj__UserDetail)
QSOAP_USER_DETAIL_CLASS(objt__UserDetail)
QSOAP_USER_DETAIL_CLASS(objw__UserDetail)
QSOAP_USER_DETAIL_CLASS(refType__UserDetail)
QSOAP_USER_DETAIL_CLASS(tableType__UserDetail)
QSOAP_USER_DETAIL_CLASS(version__UserDetail)
QSOAP_USER_DETAIL_CLASS(wfm__UserDetail)
QSOAP_USER_DETAIL_CLASS(workspace__UserDetail)

#undef QSOAP_USER_DETAIL_CLASS
