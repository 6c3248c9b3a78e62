/*
 * Maps the object write messages to XML and sends three kinds of write that share one payload,
 * objw__ObjectWriteDetail. The payload carries attributes and pages; a page carries its own
 * attributes, placed items and note settings, and a placed item its autopage sections. Two of the
 * calls answer with the same payload type, so its field list governs both sending and reading,
 * while the document write answers with plain text. objectID is optional but objectType, name,
 * contextID and workspaceID are required. No order between the three calls is enforced here.
 */
#include "logic/soap/ObjectWriteWS.h"

#include "logic/soap/detail/Call.h"

using namespace qsoap;

// attribValue is not marked required, so an entry with attribID and referenceID but no value is
// still well formed. The optional result attribute can be left out of a request; code that reads
// one back has to allow for its absence.
QSOAP_DEFINE_MESSAGE(objw__AttributeWriteValue, kObjwTypes + 1, "objw:AttributeWriteValue",
                     QSOAP_ELEMENT(attribID, kRequired),
                     QSOAP_ELEMENT(referenceID, kRequired),
                     QSOAP_ELEMENT(attribValue),
                     QSOAP_ATTRIBUTE(result))

QSOAP_DEFINE_MESSAGE(objw__ObjectRef, kObjwTypes + 2, "objw:ObjectRef",
                     QSOAP_ELEMENT(objectID, kRequired),
                     QSOAP_ATTRIBUTE(objectTypeID, kRequired))

QSOAP_DEFINE_MESSAGE(objw__AutopageSection, kObjwTypes + 3, "objw:AutopageSection",
                     QSOAP_ELEMENT(sectionID, kRequired),
                     QSOAP_ATTRIBUTE(nthInSection, kRequired))

QSOAP_DEFINE_MESSAGE(objw__PlacedItem, kObjwTypes + 4, "objw:PlacedItem",
                     QSOAP_ELEMENT(item, kRequired | kNillable),
                     QSOAP_ELEMENT(autopageSections))

QSOAP_DEFINE_MESSAGE(objw__NoteSetting, kObjwTypes + 5, "objw:NoteSetting",
                     QSOAP_ELEMENT(newText),
                     QSOAP_ATTRIBUTE(l, kRequired),
                     QSOAP_ATTRIBUTE(t, kRequired),
                     QSOAP_ATTRIBUTE(r, kRequired),
                     QSOAP_ATTRIBUTE(b, kRequired),
                     QSOAP_ATTRIBUTE(status),
                     QSOAP_ATTRIBUTE(noteID, kRequired))

QSOAP_DEFINE_MESSAGE(objw__PageDetail, kObjwTypes + 6, "objw:PageDetail",
                     QSOAP_ELEMENT(attributes),
                     QSOAP_ELEMENT(content),
                     QSOAP_ELEMENT(placedItems),
                     QSOAP_ELEMENT(versionObjectID),
                     QSOAP_ELEMENT(plannedPageObjectID),
                     QSOAP_ELEMENT(noteSettings))

QSOAP_DEFINE_MESSAGE(objw__AdditionalWrites, kObjwTypes + 7, "objw:AdditionalWrites",
                     QSOAP_ELEMENT(attributes, kRequired, 1),
                     QSOAP_ELEMENT(objectRef, kRequired | kNillable))

QSOAP_DEFINE_MESSAGE(objw__ObjectWriteDetail, kObjwTypes + 8, "objw:ObjectWriteDetail",
                     QSOAP_ELEMENT(attributes),
                     QSOAP_ELEMENT(pages),
                     QSOAP_ELEMENT(contextID, kRequired),
                     QSOAP_ELEMENT(objectID),
                     QSOAP_ELEMENT(objectType, kRequired),
                     QSOAP_ELEMENT(name, kRequired),
                     QSOAP_ELEMENT(parentObjectID),
                     QSOAP_ELEMENT(parentObjectType),
                     QSOAP_ELEMENT(workspaceID, kRequired),
                     QSOAP_ELEMENT(filePath),
                     QSOAP_ELEMENT(renameExisting, kRequired),
                     QSOAP_ELEMENT(status),
                     QSOAP_ELEMENT(currentRevision, kRequired),
                     QSOAP_ELEMENT(AdditionalWrites),
                     QSOAP_ATTRIBUTE(beforePageInternalID),
                     QSOAP_ATTRIBUTE(canWriteInheritedAttribute))

QSOAP_DEFINE_OPERATION(objw__write, kObjwTypes + 50, "objw:write", "ObjectWriteWS",
                       QSOAP_ELEMENT(UserDetail_1),
                       QSOAP_ELEMENT(ObjectDetail_2))
QSOAP_DEFINE_OPERATION(objw__preDocumentWrite, kObjwTypes + 52, "objw:preDocumentWrite", "ObjectWriteWS",
                       QSOAP_ELEMENT(UserDetail_1),
                       QSOAP_ELEMENT(ObjectDetail_2),
                       QSOAP_ELEMENT(newObjectUserType_3))
QSOAP_DEFINE_OPERATION(objw__documentWrite, kObjwTypes + 54, "objw:documentWrite", "ObjectWriteWS",
                       QSOAP_ELEMENT(UserDetail_1),
                       QSOAP_ELEMENT(ObjectDetail_2))

int soap_call_objw__write(struct soap* s, const char* endpoint, const char* action, objw__UserDetail* UserDetail_1,
                          objw__ObjectWriteDetail* ObjectDetail_2, objw__ObjectWriteDetail*& result) {
    // Give result a pointer variable of its own. If the caller passes the variable that also
    // supplies ObjectDetail_2, the reply replaces its only pointer to the object it sent.
    return call(s, endpoint, action, objw__write{UserDetail_1, ObjectDetail_2}, result);
}

// Takes the same user and payload as the other writes plus a user type. That text is a reference,
// so it cannot be null; a caller with nothing to give passes an empty string.
int soap_call_objw__preDocumentWrite(struct soap* s, const char* endpoint, const char* action,
                                     objw__UserDetail* UserDetail_1, objw__ObjectWriteDetail* ObjectDetail_2,
                                     const std::string& newObjectUserType_3, objw__ObjectWriteDetail*& result) {
    // The text is copied into the request, but the user and the payload are passed as pointers, so
    // neither may be freed or changed before the call returns.
    return call(s, endpoint, action, objw__preDocumentWrite{UserDetail_1, ObjectDetail_2, newObjectUserType_3},
                result);
}

// The only call here whose reply is a string instead of a message object. The caller owns that
// string, so the text stays valid for as long as the caller keeps it, and there is no pointer to
// test for null.
int soap_call_objw__documentWrite(struct soap* s, const char* endpoint, const char* action,
                                  objw__UserDetail* UserDetail_1, objw__ObjectWriteDetail* ObjectDetail_2,
                                  std::string& result) {
    // An empty result does not by itself show a failure; go by the return code. The request type
    // is separate from objw__write although both take the same two pointers, because the type
    // given to call selects the operation.
    return call(s, endpoint, action, objw__documentWrite{UserDetail_1, ObjectDetail_2}, result);
}
