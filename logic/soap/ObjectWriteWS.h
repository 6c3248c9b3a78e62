// ObjectWriteWS: attribute values written back to the server, and the
// preparation and saving of documents.
#pragma once

#include "logic/soap/UserDetails.h"

class objw__AttributeWriteValue {
public:
    std::string attribID;
    std::string referenceID;  // empty for a plain attribute
    std::vector<std::string> attribValue;
    int* result = nullptr;  // attribute; the server's result in a reply
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(objw__AttributeWriteValue)
};
QSOAP_MESSAGE_FUNCTIONS(objw__AttributeWriteValue)

class objw__ObjectRef {
public:
    std::string objectID;
    std::string objectTypeID;  // attribute
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(objw__ObjectRef)
};
QSOAP_MESSAGE_FUNCTIONS(objw__ObjectRef)

class objw__AutopageSection {
public:
    std::string sectionID;
    int nthInSection = 0;  // attribute
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(objw__AutopageSection)
};
QSOAP_MESSAGE_FUNCTIONS(objw__AutopageSection)

class objw__PlacedItem {
public:
    objw__ObjectRef* item = nullptr;  // written nil when null
    std::vector<objw__AutopageSection*> autopageSections;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(objw__PlacedItem)
};
QSOAP_MESSAGE_FUNCTIONS(objw__PlacedItem)

// A plan note: its rectangle, status and id travel on the start tag.
class objw__NoteSetting {
public:
    std::string* newText = nullptr;
    double l = 0.0;  // attributes from here on
    double t = 0.0;
    double r = 0.0;
    double b = 0.0;
    bool* status = nullptr;
    std::string noteID;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(objw__NoteSetting)
};
QSOAP_MESSAGE_FUNCTIONS(objw__NoteSetting)

class objw__PageDetail {
public:
    std::vector<objw__AttributeWriteValue*> attributes;
    std::string* content = nullptr;
    std::vector<objw__PlacedItem*> placedItems;
    std::string* versionObjectID = nullptr;
    std::string* plannedPageObjectID = nullptr;
    std::vector<objw__NoteSetting*> noteSettings;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(objw__PageDetail)
};
QSOAP_MESSAGE_FUNCTIONS(objw__PageDetail)

// Values written on a further object; at least one value is expected.
class objw__AdditionalWrites {
public:
    std::vector<objw__AttributeWriteValue*> attributes;
    objw__ObjectRef* objectRef = nullptr;  // written nil when null
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(objw__AdditionalWrites)
};
QSOAP_MESSAGE_FUNCTIONS(objw__AdditionalWrites)

class objw__ObjectWriteDetail {
public:
    std::vector<objw__AttributeWriteValue*> attributes;
    std::vector<objw__PageDetail*> pages;
    std::string contextID;
    std::string* objectID = nullptr;
    std::string objectType;
    std::string name;
    std::string* parentObjectID = nullptr;
    std::string* parentObjectType = nullptr;
    std::string workspaceID;
    std::string* filePath = nullptr;  // the server's reference to the uploaded document file
    bool renameExisting = false;
    std::string* status = nullptr;  // "OK" in a successful reply
    std::string currentRevision;
    std::vector<objw__AdditionalWrites*> AdditionalWrites;
    std::string* beforePageInternalID = nullptr;  // attribute
    bool* canWriteInheritedAttribute = nullptr;   // attribute
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(objw__ObjectWriteDetail)
};
QSOAP_MESSAGE_FUNCTIONS(objw__ObjectWriteDetail)

struct objw__write {
    objw__UserDetail* UserDetail_1 = nullptr;
    objw__ObjectWriteDetail* ObjectDetail_2 = nullptr;
};
struct objw__writeResponse {
    objw__ObjectWriteDetail* result = nullptr;
};

struct objw__preDocumentWrite {
    objw__UserDetail* UserDetail_1 = nullptr;
    objw__ObjectWriteDetail* ObjectDetail_2 = nullptr;
    std::string newObjectUserType_3;
};
struct objw__preDocumentWriteResponse {
    objw__ObjectWriteDetail* result = nullptr;
};

struct objw__documentWrite {
    objw__UserDetail* UserDetail_1 = nullptr;
    objw__ObjectWriteDetail* ObjectDetail_2 = nullptr;
};
struct objw__documentWriteResponse {
    std::string result;  // "OK", else the server's error message
};

int soap_call_objw__write(struct soap*, const char* endpoint, const char* action, objw__UserDetail* UserDetail_1,
                          objw__ObjectWriteDetail* ObjectDetail_2, objw__ObjectWriteDetail*& result);
int soap_call_objw__preDocumentWrite(struct soap*, const char* endpoint, const char* action,
                                     objw__UserDetail* UserDetail_1, objw__ObjectWriteDetail* ObjectDetail_2,
                                     const std::string& newObjectUserType_3, objw__ObjectWriteDetail*& result);
int soap_call_objw__documentWrite(struct soap*, const char* endpoint, const char* action,
                                  objw__UserDetail* UserDetail_1, objw__ObjectWriteDetail* ObjectDetail_2,
                                  std::string& result);
