/*
 * Ties each user detail class to a type id and an XML type name and generates its readers, writers
 * and registration through QSOAP_DEFINE_MESSAGE. The twelve classes hold the same two strings and
 * differ only in namespace, id and whether the strings travel as children or attributes.
 * Registration happens in the constructors of static objects, so no code has to ask for it.
 */
#include "logic/soap/UserDetails.h"

#include "logic/soap/detail/Message.h"

using namespace qsoap;

// Element form: "password" then "userName" as children.
#define QSOAP_USER_DETAIL_ELEMENTS(C, ID, NAME) \
    QSOAP_DEFINE_MESSAGE(C, kUserDetailTypes + ID, NAME, QSOAP_ELEMENT(password, kRequired), \
                         QSOAP_ELEMENT(userName, kRequired))

// Attribute form: both on the start tag, the element left empty.
#define QSOAP_USER_DETAIL_ATTRIBUTES(C, ID, NAME) \
    QSOAP_DEFINE_MESSAGE(C, kUserDetailTypes + ID, NAME, QSOAP_ATTRIBUTE(password, kRequired), \
                         QSOAP_ATTRIBUTE(userName, kRequired))

// The second argument is added to kUserDetailTypes and must be unique here, since the sum
// identifies the class in the registry and, with kListTypeOffset added, its list type.
QSOAP_USER_DETAIL_ELEMENTS(attrib__UserDetail, 1, "attrib:UserDetail")
QSOAP_USER_DETAIL_ELEMENTS(auth__UserDetail, 2, "auth:UserDetail")
QSOAP_USER_DETAIL_ELEMENTS(context__UserDetail, 3, "context:UserDetail")
QSOAP_USER_DETAIL_ELEMENTS(conv__UserDetail, 4, "conv:UserDetail")
QSOAP_USER_DETAIL_ELEMENTS(obj__UserDetail, 5, "obj:UserDetail")
QSOAP_USER_DETAIL_ELEMENTS(objt__UserDetail, 6, "objt:UserDetail")
QSOAP_USER_DETAIL_ELEMENTS(objw__UserDetail, 7, "objw:UserDetail")
QSOAP_USER_DETAIL_ATTRIBUTES(refType__UserDetail, 8, "refType:UserDetail")
QSOAP_USER_DETAIL_ELEMENTS(tableType__UserDetail, 9, "tableType:UserDetail")
QSOAP_USER_DETAIL_ATTRIBUTES(version__UserDetail, 10, "version:UserDetail")
QSOAP_USER_DETAIL_ELEMENTS(wfm__UserDetail, 11, "wfm:UserDetail")
QSOAP_USER_DETAIL_ELEMENTS(workspace__UserDetail, 12, "workspace:UserDetail")

#undef QSOAP_USER_DETAIL_ELEMENTS
#undef QSOAP_USER_DETAIL_ATTRIBUTES
