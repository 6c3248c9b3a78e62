// ObjectTypeWS: user type details and object type icons.
#pragma once

#include "logic/soap/UserDetails.h"

// Declares the messages for looking up user type details and icons. A detail has one info entry
// for the type itself and a list of the same class for its children, so children carry a name and
// perhaps an ID but no further levels. Optional texts are pointers that start null. The request
// structs mirror the parameters of the two calls in order, which the positional initialisation of
// the requests relies on.
class objt__UserTypeInfo {
public:
    std::string name;
    std::string* userTypeID = nullptr;  // attribute
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(objt__UserTypeInfo)
};
QSOAP_MESSAGE_FUNCTIONS(objt__UserTypeInfo)

class objt__UserTypeDetail {
public:
    // Required as an element yet allowed to be nil, so it can be null even in a well-formed reply.
    objt__UserTypeInfo* info = nullptr;  // written nil when null
    std::vector<objt__UserTypeInfo*> children;
    std::vector<std::string> validAttr;
    std::string status;  // attribute; "OK" on success
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(objt__UserTypeDetail)
};
QSOAP_MESSAGE_FUNCTIONS(objt__UserTypeDetail)

class objt__StringList {
public:
    // The class exists to pass a list as one parameter; the icon call uses it for its object user
    // types.
    std::vector<std::string> value;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(objt__StringList)
};
QSOAP_MESSAGE_FUNCTIONS(objt__StringList)

// All attributes, no content. The icon is base64 text kept as it came: the
// caller decodes it.
class objt__ObjectUserTypeIcon {
public:
    std::string* objectUserTypeID = nullptr;
    std::string* iconName = nullptr;
    // Null when the entry has no icon data, so test it before decoding.
    std::string* icon = nullptr;
    // Set per entry: one icon of an array can report a problem while the others are usable.
    std::string status;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(objt__ObjectUserTypeIcon)
};
QSOAP_MESSAGE_FUNCTIONS(objt__ObjectUserTypeIcon)

class objt__ObjectUserTypeIconArray {
public:
    std::vector<objt__ObjectUserTypeIcon*> value;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(objt__ObjectUserTypeIconArray)
};
QSOAP_MESSAGE_FUNCTIONS(objt__ObjectUserTypeIconArray)

struct objt__getObjectUserTypeIcon {
    objt__UserDetail* userDetail_1 = nullptr;
    objt__StringList* objectUserTypeList_2 = nullptr;
    bool getStandardIcons_3 = false;
};
// Its single pointer has the same type as the result parameter of the matching call.
struct objt__getObjectUserTypeIconResponse {
    objt__ObjectUserTypeIconArray* result = nullptr;
};

struct objt__getUserTypeDetail {
    // Keep this order of fields. The three strings after it would accept each other's values
    // silently.
    objt__UserDetail* userDetail_1 = nullptr;
    std::string contextID;
    std::string workspaceID;
    std::string userTypeID;
};
struct objt__getUserTypeDetailResponse {
    objt__UserTypeDetail* result = nullptr;
};

int soap_call_objt__getObjectUserTypeIcon(struct soap*, const char* endpoint, const char* action,
                                          objt__UserDetail* userDetail_1, objt__StringList* objectUserTypeList_2,
                                          bool getStandardIcons_3, objt__ObjectUserTypeIconArray*& result);
int soap_call_objt__getUserTypeDetail(struct soap*, const char* endpoint, const char* action,
                                      objt__UserDetail* userDetail_1, const std::string& contextID,
                                      const std::string& workspaceID, const std::string& userTypeID,
                                      objt__UserTypeDetail*& result);
