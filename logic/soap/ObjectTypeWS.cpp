/*
 * Maps the user type and icon messages to XML and sends their two calls. One call takes a list of
 * object user types and returns an array of icons, each entry with its own status; the other takes
 * a single user type ID within a context and workspace and returns its detail. Each call builds
 * its request, hands it to call and returns the code it gets.
 */
#include "logic/soap/ObjectTypeWS.h"

#include "logic/soap/detail/Call.h"

using namespace qsoap;

// userTypeID is optional, so an entry may come with a name alone.
QSOAP_DEFINE_MESSAGE(objt__UserTypeInfo, kObjtTypes + 1, "objt:UserTypeInfo",
                     QSOAP_ELEMENT(name, kRequired),
                     QSOAP_ATTRIBUTE(userTypeID))

QSOAP_DEFINE_MESSAGE(objt__UserTypeDetail, kObjtTypes + 2, "objt:UserTypeDetail",
                     QSOAP_ELEMENT(info, kRequired | kNillable),
                     QSOAP_ELEMENT(children),
                     QSOAP_ELEMENT(validAttr),
                     QSOAP_ATTRIBUTE(status, kRequired))

QSOAP_DEFINE_MESSAGE(objt__StringList, kObjtTypes + 3, "objt:StringList",
                     QSOAP_ELEMENT(value))

QSOAP_DEFINE_MESSAGE(objt__ObjectUserTypeIcon, kObjtTypes + 4, "objt:ObjectUserTypeIcon",
                     QSOAP_ATTRIBUTE(objectUserTypeID),
                     QSOAP_ATTRIBUTE(iconName),
                     QSOAP_ATTRIBUTE(icon),
                     QSOAP_ATTRIBUTE(status, kRequired))

QSOAP_DEFINE_MESSAGE(objt__ObjectUserTypeIconArray, kObjtTypes + 5, "objt:ObjectUserTypeIconArray",
                     QSOAP_ELEMENT(value))

QSOAP_DEFINE_OPERATION(objt__getObjectUserTypeIcon, kObjtTypes + 50, "objt:getObjectUserTypeIcon", "ObjectTypeWS",
                       QSOAP_ELEMENT(userDetail_1),
                       QSOAP_ELEMENT(objectUserTypeList_2),
                       QSOAP_ELEMENT(getStandardIcons_3))
QSOAP_DEFINE_OPERATION(objt__getUserTypeDetail, kObjtTypes + 52, "objt:getUserTypeDetail", "ObjectTypeWS",
                       QSOAP_ELEMENT(userDetail_1),
                       QSOAP_ELEMENT(contextID),
                       QSOAP_ELEMENT(workspaceID),
                       QSOAP_ELEMENT(userTypeID))

int soap_call_objt__getObjectUserTypeIcon(struct soap* s, const char* endpoint, const char* action,
                                          objt__UserDetail* userDetail_1, objt__StringList* objectUserTypeList_2,
                                          bool getStandardIcons_3, objt__ObjectUserTypeIconArray*& result) {
    // getStandardIcons_3 is a plain bool with no absent state, so a caller that does not want
    // standard icons passes false explicitly.
    return call(s, endpoint, action,
                objt__getObjectUserTypeIcon{userDetail_1, objectUserTypeList_2, getStandardIcons_3}, result);
}

// Only one user type is asked for per call, so several types need several calls.
int soap_call_objt__getUserTypeDetail(struct soap* s, const char* endpoint, const char* action,
                                      objt__UserDetail* userDetail_1, const std::string& contextID,
                                      const std::string& workspaceID, const std::string& userTypeID,
                                      objt__UserTypeDetail*& result) {
    // The three IDs are all strings and are matched by position, so swapping two of them compiles
    // and sends a wrong request. They are copied into the request, whereas userDetail_1 is passed
    // as a pointer and must stay alive during the call.
    return call(s, endpoint, action, objt__getUserTypeDetail{userDetail_1, contextID, workspaceID, userTypeID},
                result);
}
