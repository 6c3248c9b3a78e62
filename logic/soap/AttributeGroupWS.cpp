/*
 * Describes the messages and operations of AttributeGroupWS to the qsoap layer and offers one
 * soap_call function for each operation. The definitions name the members of the structures that
 * go over the wire; the functions pack their arguments into the operation's structure and pass it
 * to call together with the result pointer. None of these functions looks at the reply, so callers
 * test the returned code, then the pointer, then the status inside the reply where it has one.
 */
#include "logic/soap/AttributeGroupWS.h"

#include "logic/soap/detail/Call.h"

using namespace qsoap;

// The number of a definition is a base plus an offset. Messages count up from 1, operations start
// at 50 and go up in steps of two: getRefAttributes, the third of its base, has kAttribGroupTypes
// + 54. A new entry needs an offset not yet used under its base. Attribute messages and
// transformation messages have separate bases, so both can start at 1. The attributeGroups member
// is marked kRecursive because a group can hold further groups, and typeIsAttr is the one member
// defined as an XML attribute instead of an element.
QSOAP_DEFINE_MESSAGE(attrib__AttributeDetail, kAttribGroupTypes + 1, "attrib:AttributeDetail",
                     QSOAP_ELEMENT(id, kRequired),
                     QSOAP_ELEMENT(name, kRequired),
                     QSOAP_ELEMENT(status, kRequired))

QSOAP_DEFINE_MESSAGE(attrib__AttributeGroupDetail, kAttribGroupTypes + 2, "attrib:AttributeGroupDetail",
                     QSOAP_ELEMENT(attributeDetails),
                     QSOAP_ELEMENT(attributeGroups, kRecursive),
                     QSOAP_ELEMENT(id, kRequired),
                     QSOAP_ELEMENT(name, kRequired),
                     QSOAP_ELEMENT(status, kRequired))

QSOAP_DEFINE_MESSAGE(attrib__AttributeList, kAttribGroupTypes + 3, "attrib:AttributeList",
                     QSOAP_ELEMENT(attributeDetails))

QSOAP_DEFINE_MESSAGE(attrib__StringArray, kAttribGroupTypes + 4, "attrib:StringArray",
                     QSOAP_ELEMENT(value))

QSOAP_DEFINE_MESSAGE(attrib__Transformation, kAttribTransformTypes + 1, "attrib:Transformation",
                     QSOAP_ELEMENT(id, kRequired),
                     QSOAP_ELEMENT(name, kRequired))

QSOAP_DEFINE_MESSAGE(attrib__TransformList, kAttribTransformTypes + 2, "attrib:TransformList",
                     QSOAP_ELEMENT(status, kRequired),
                     QSOAP_ELEMENT(Transforms))

QSOAP_DEFINE_MESSAGE(attrib__TransformationAppliesTo, kAttribTransformTypes + 3, "attrib:TransformationAppliesTo",
                     QSOAP_ELEMENT(typeID, kRequired),
                     QSOAP_ATTRIBUTE(typeIsAttr))

QSOAP_DEFINE_MESSAGE(attrib__TransformationInfo, kAttribTransformTypes + 4, "attrib:TransformationInfo",
                     QSOAP_ELEMENT(transID, kRequired),
                     QSOAP_ELEMENT(transName, kRequired),
                     QSOAP_ELEMENT(appliesTo))

QSOAP_DEFINE_MESSAGE(attrib__AllTransformList, kAttribTransformTypes + 5, "attrib:AllTransformList",
                     QSOAP_ELEMENT(status, kRequired),
                     QSOAP_ELEMENT(transforms))

QSOAP_DEFINE_OPERATION(attrib__getAttributeGroup, kAttribGroupTypes + 50, "attrib:getAttributeGroup",
                       "AttributeGroupWS",
                       QSOAP_ELEMENT(userDetail_1),
                       QSOAP_ELEMENT(groupID_2),
                       QSOAP_ELEMENT(contextID_3),
                       QSOAP_ELEMENT(workspaceID_4),
                       QSOAP_ELEMENT(recurse_5))
QSOAP_DEFINE_OPERATION(attrib__getAttributeDetails, kAttribGroupTypes + 52, "attrib:getAttributeDetails",
                       "AttributeGroupWS",
                       QSOAP_ELEMENT(userDetail_1),
                       QSOAP_ELEMENT(contextID_2),
                       QSOAP_ELEMENT(workspaceID_3),
                       QSOAP_ELEMENT(attribIDArray_4))
QSOAP_DEFINE_OPERATION(attrib__getRefAttributes, kAttribGroupTypes + 54, "attrib:getRefAttributes",
                       "AttributeGroupWS",
                       QSOAP_ELEMENT(userDetail_1),
                       QSOAP_ELEMENT(contextID_2),
                       QSOAP_ELEMENT(workspaceID_3),
                       QSOAP_ELEMENT(refTypeID_4))
QSOAP_DEFINE_OPERATION(attrib__getPathToAttribute, kAttribGroupTypes + 56, "attrib:getPathToAttribute",
                       "AttributeGroupWS",
                       QSOAP_ELEMENT(userDetail_1),
                       QSOAP_ELEMENT(contextID_2),
                       QSOAP_ELEMENT(workspaceID_3),
                       QSOAP_ELEMENT(searchID_4))
QSOAP_DEFINE_OPERATION(attrib__getPathToAttributeGroup, kAttribGroupTypes + 58, "attrib:getPathToAttributeGroup",
                       "AttributeGroupWS",
                       QSOAP_ELEMENT(userDetail_1),
                       QSOAP_ELEMENT(contextID_2),
                       QSOAP_ELEMENT(workspaceID_3),
                       QSOAP_ELEMENT(searchID_4))
QSOAP_DEFINE_OPERATION(attrib__getTransformations, kAttribTransformTypes + 50, "attrib:getTransformations",
                       "AttributeGroupWS",
                       QSOAP_ELEMENT(userDetail_1),
                       QSOAP_ELEMENT(contextID_2),
                       QSOAP_ELEMENT(workspaceID_3),
                       QSOAP_ELEMENT(typeID_4),
                       QSOAP_ELEMENT(typeIsAttrib))
QSOAP_DEFINE_OPERATION(attrib__getAllTransformations, kAttribTransformTypes + 52, "attrib:getAllTransformations",
                       "AttributeGroupWS",
                       QSOAP_ELEMENT(userDetail_1),
                       QSOAP_ELEMENT(contextID_2),
                       QSOAP_ELEMENT(workspaceID_3))

int soap_call_attrib__getAttributeGroup(struct soap* s, const char* endpoint, const char* action,
                                        attrib__UserDetail* userDetail_1, const std::string& groupID_2,
                                        const std::string& contextID_3, const std::string& workspaceID_4,
                                        bool recurse_5, attrib__AttributeGroupDetail*& result) {
    // The braces fill the operation's structure by position, so the order here must match the
    // order of its members. Several neighbours are strings, and two swapped ones would still
    // compile. Note that the group ID comes before context and workspace in this operation, while
    // the others put context and workspace right after the user.
    return call(s, endpoint, action,
                attrib__getAttributeGroup{userDetail_1, groupID_2, contextID_3, workspaceID_4, recurse_5}, result);
}

// Takes the attribute IDs as one array, so many attributes can be asked for in a single request.
// The AttributeList that comes back has no status of its own; the status sits in its
// AttributeDetail entries and has to be checked there, entry by entry.
int soap_call_attrib__getAttributeDetails(struct soap* s, const char* endpoint, const char* action,
                                          attrib__UserDetail* userDetail_1, const std::string& contextID_2,
                                          const std::string& workspaceID_3, attrib__StringArray* attribIDArray_4,
                                          attrib__AttributeList*& result) {
    return call(s, endpoint, action,
                attrib__getAttributeDetails{userDetail_1, contextID_2, workspaceID_3, attribIDArray_4}, result);
}

// Shares its reply type with getAttributeDetails, so here too the status is found in the entries
// and not in the list. An empty list therefore carries no status at all.
int soap_call_attrib__getRefAttributes(struct soap* s, const char* endpoint, const char* action,
                                       attrib__UserDetail* userDetail_1, const std::string& contextID_2,
                                       const std::string& workspaceID_3, const std::string& refTypeID_4,
                                       attrib__AttributeList*& result) {
    return call(s, endpoint, action, attrib__getRefAttributes{userDetail_1, contextID_2, workspaceID_3, refTypeID_4},
                result);
}

// The reply is an AttributeGroupDetail, the same nested type that getAttributeGroup returns, so a
// path comes back as groups within groups and can be walked through attributeGroups.
int soap_call_attrib__getPathToAttribute(struct soap* s, const char* endpoint, const char* action,
                                         attrib__UserDetail* userDetail_1, const std::string& contextID_2,
                                         const std::string& workspaceID_3, const std::string& searchID_4,
                                         attrib__AttributeGroupDetail*& result) {
    return call(s, endpoint, action, attrib__getPathToAttribute{userDetail_1, contextID_2, workspaceID_3, searchID_4},
                result);
}

// Has the same parameter and result types as getPathToAttribute; only the operation's structure
// differs. Calling the wrong one of the two compiles without complaint and sends the ID under the
// other operation's name.
int soap_call_attrib__getPathToAttributeGroup(struct soap* s, const char* endpoint, const char* action,
                                              attrib__UserDetail* userDetail_1, const std::string& contextID_2,
                                              const std::string& workspaceID_3, const std::string& searchID_4,
                                              attrib__AttributeGroupDetail*& result) {
    return call(s, endpoint, action,
                attrib__getPathToAttributeGroup{userDetail_1, contextID_2, workspaceID_3, searchID_4}, result);
}

// The typeIsAttrib flag travels next to typeID_4 and is handed on unchanged, so the two have to be
// set as a pair by the caller. The reply has a status for the whole list, unlike the attribute
// lists above, and its entries hold just an ID and a name.
int soap_call_attrib__getTransformations(struct soap* s, const char* endpoint, const char* action,
                                         attrib__UserDetail* userDetail_1, const std::string& contextID_2,
                                         const std::string& workspaceID_3, const std::string& typeID_4,
                                         bool typeIsAttrib, attrib__TransformList*& result) {
    return call(s, endpoint, action,
                attrib__getTransformations{userDetail_1, contextID_2, workspaceID_3, typeID_4, typeIsAttrib}, result);
}

// Asks without a type, so its reply differs from that of getTransformations: the entries are
// TransformationInfo, which add in appliesTo the types a transformation belongs to. The list
// member is also spelled differently, transforms here and Transforms there, so code written for
// one reply does not fit the other.
int soap_call_attrib__getAllTransformations(struct soap* s, const char* endpoint, const char* action,
                                            attrib__UserDetail* userDetail_1, const std::string& contextID_2,
                                            const std::string& workspaceID_3, attrib__AllTransformList*& result) {
    return call(s, endpoint, action, attrib__getAllTransformations{userDetail_1, contextID_2, workspaceID_3}, result);
}
