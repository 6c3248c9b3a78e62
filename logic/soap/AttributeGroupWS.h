// AttributeGroupWS: the server's attribute structure (groups, attribute
// details, reference attributes, paths) and its transformations.
#pragma once

#include "logic/soap/UserDetails.h"

// One attribute as the server describes it. Groups and lists hold such objects by plain pointer,
// so destroying a group or list frees none of its details.
class attrib__AttributeDetail {
public:
    std::string id;
    std::string name;
    std::string status;
    // Starts null in an object the caller builds. By gSOAP convention it points to the context
    // that manages the object.
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(attrib__AttributeDetail)
};
QSOAP_MESSAGE_FUNCTIONS(attrib__AttributeDetail)

// A group nests groups to any depth; a group found again inside itself is
// left out where it recurs.
class attrib__AttributeGroupDetail {
public:
    std::vector<attrib__AttributeDetail*> attributeDetails;
    // Children of the group's own type form the tree. Both vectors can be empty, so a walk must
    // cope with a group that has only details, only subgroups or neither.
    std::vector<attrib__AttributeGroupDetail*> attributeGroups;
    std::string id;
    std::string name;
    std::string status;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(attrib__AttributeGroupDetail)
};
QSOAP_MESSAGE_FUNCTIONS(attrib__AttributeGroupDetail)

class attrib__AttributeList {
public:
    // The flat counterpart of a group: getAttributeDetails and getRefAttributes both answer with
    // it, and it has no id, name or status of its own.
    std::vector<attrib__AttributeDetail*> attributeDetails;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(attrib__AttributeList)
};
QSOAP_MESSAGE_FUNCTIONS(attrib__AttributeList)

class attrib__StringArray {
public:
    // Held by value, unlike the detail lists, so the array owns its texts and can be filled from
    // temporaries.
    std::vector<std::string> value;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(attrib__StringArray)
};
QSOAP_MESSAGE_FUNCTIONS(attrib__StringArray)

class attrib__Transformation {
public:
    std::string id;
    std::string name;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(attrib__Transformation)
};
QSOAP_MESSAGE_FUNCTIONS(attrib__Transformation)

// The answer of getTransformations: its list is "Transforms", capital T.
class attrib__TransformList {
public:
    std::string status;
    // These entries carry only id and name. The types a transformation applies to come with
    // attrib__TransformationInfo instead.
    std::vector<attrib__Transformation*> Transforms;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(attrib__TransformList)
};
QSOAP_MESSAGE_FUNCTIONS(attrib__TransformList)

class attrib__TransformationAppliesTo {
public:
    std::string typeID;
    // A pointer and not a plain bool, so that a missing value can be told from false: null reads
    // as true, a pointer to false as false. Test it before dereferencing.
    bool* typeIsAttr = nullptr;  // attribute; absent counts as true for the caller
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(attrib__TransformationAppliesTo)
};
QSOAP_MESSAGE_FUNCTIONS(attrib__TransformationAppliesTo)

class attrib__TransformationInfo {
public:
    std::string transID;
    std::string transName;
    // One transformation can list several types, so a lookup by type has to search these entries
    // and not just compare transID.
    std::vector<attrib__TransformationAppliesTo*> appliesTo;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(attrib__TransformationInfo)
};
QSOAP_MESSAGE_FUNCTIONS(attrib__TransformationInfo)

// The answer of getAllTransformations: its list is "transforms", small t.
class attrib__AllTransformList {
public:
    std::string status;
    std::vector<attrib__TransformationInfo*> transforms;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(attrib__AllTransformList)
};
QSOAP_MESSAGE_FUNCTIONS(attrib__AllTransformList)

struct attrib__getAttributeGroup {
    // The request copies its strings but only points to the user detail, which must therefore stay
    // alive until the call returns.
    attrib__UserDetail* userDetail_1 = nullptr;
    // The number ending a name is its place among the arguments. Here the group id comes ahead of
    // the context, so contextID is 3 and workspaceID 4, while the other requests have them as 2
    // and 3. All three are strings, so a swap compiles without complaint.
    std::string groupID_2;
    std::string contextID_3;
    std::string workspaceID_4;
    bool recurse_5 = false;
};
struct attrib__getAttributeGroupResponse {
    attrib__AttributeGroupDetail* result = nullptr;
};

struct attrib__getAttributeDetails {
    attrib__UserDetail* userDetail_1 = nullptr;
    std::string contextID_2;
    std::string workspaceID_3;
    // Borrowed like the user detail: the array and its ids must outlive the call. It is null
    // unless set, which is not the same as an array with no ids.
    attrib__StringArray* attribIDArray_4 = nullptr;
};
struct attrib__getAttributeDetailsResponse {
    attrib__AttributeList* result = nullptr;
};

struct attrib__getRefAttributes {
    attrib__UserDetail* userDetail_1 = nullptr;
    std::string contextID_2;
    std::string workspaceID_3;
    std::string refTypeID_4;
};
struct attrib__getRefAttributesResponse {
    attrib__AttributeList* result = nullptr;
};

struct attrib__getPathToAttribute {
    attrib__UserDetail* userDetail_1 = nullptr;
    std::string contextID_2;
    std::string workspaceID_3;
    std::string searchID_4;
};
struct attrib__getPathToAttributeResponse {
    // The path uses the same nested type as a group tree, so code that walks attributeGroups can
    // follow either.
    attrib__AttributeGroupDetail* result = nullptr;
};

// The fields match attrib__getPathToAttribute one for one, so only the struct's type tells the two
// operations apart and the compiler cannot notice a searchID_4 meant for the other.
struct attrib__getPathToAttributeGroup {
    attrib__UserDetail* userDetail_1 = nullptr;
    std::string contextID_2;
    std::string workspaceID_3;
    std::string searchID_4;
};
struct attrib__getPathToAttributeGroupResponse {
    attrib__AttributeGroupDetail* result = nullptr;
};

struct attrib__getTransformations {
    attrib__UserDetail* userDetail_1 = nullptr;
    std::string contextID_2;
    std::string workspaceID_3;
    std::string typeID_4;
    // Starts as false, whereas a missing typeIsAttr in attrib__TransformationAppliesTo counts as
    // true. When such an entry is turned into a request, null must become true: an entry with
    // typeID "7" and no typeIsAttr is asked for with typeID_4 "7" and typeIsAttrib true.
    bool typeIsAttrib = false;
};
struct attrib__getTransformationsResponse {
    attrib__TransformList* result = nullptr;
};

struct attrib__getAllTransformations {
    attrib__UserDetail* userDetail_1 = nullptr;
    std::string contextID_2;
    std::string workspaceID_3;
};
struct attrib__getAllTransformationsResponse {
    attrib__AllTransformList* result = nullptr;
};

// The call functions share one shape: the int is a gSOAP code, SOAP_OK for success, and the reply
// is handed out through result, a reference to the caller's pointer. A status member inside a
// reply is separate from that code, so success of the call alone does not settle it.
int soap_call_attrib__getAttributeGroup(struct soap*, const char* endpoint, const char* action,
                                        attrib__UserDetail* userDetail_1, const std::string& groupID_2,
                                        const std::string& contextID_3, const std::string& workspaceID_4,
                                        bool recurse_5, attrib__AttributeGroupDetail*& result);
int soap_call_attrib__getAttributeDetails(struct soap*, const char* endpoint, const char* action,
                                          attrib__UserDetail* userDetail_1, const std::string& contextID_2,
                                          const std::string& workspaceID_3, attrib__StringArray* attribIDArray_4,
                                          attrib__AttributeList*& result);
int soap_call_attrib__getRefAttributes(struct soap*, const char* endpoint, const char* action,
                                       attrib__UserDetail* userDetail_1, const std::string& contextID_2,
                                       const std::string& workspaceID_3, const std::string& refTypeID_4,
                                       attrib__AttributeList*& result);
int soap_call_attrib__getPathToAttribute(struct soap*, const char* endpoint, const char* action,
                                         attrib__UserDetail* userDetail_1, const std::string& contextID_2,
                                         const std::string& workspaceID_3, const std::string& searchID_4,
                                         attrib__AttributeGroupDetail*& result);
int soap_call_attrib__getPathToAttributeGroup(struct soap*, const char* endpoint, const char* action,
                                              attrib__UserDetail* userDetail_1, const std::string& contextID_2,
                                              const std::string& workspaceID_3, const std::string& searchID_4,
                                              attrib__AttributeGroupDetail*& result);
int soap_call_attrib__getTransformations(struct soap*, const char* endpoint, const char* action,
                                         attrib__UserDetail* userDetail_1, const std::string& contextID_2,
                                         const std::string& workspaceID_3, const std::string& typeID_4,
                                         bool typeIsAttrib, attrib__TransformList*& result);
int soap_call_attrib__getAllTransformations(struct soap*, const char* endpoint, const char* action,
                                            attrib__UserDetail* userDetail_1, const std::string& contextID_2,
                                            const std::string& workspaceID_3, attrib__AllTransformList*& result);
