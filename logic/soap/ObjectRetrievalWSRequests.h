// ObjectRetrievalWS: requests to read objects with what to return of them,
// and the main read, getObjectList.
#pragma once

#include "logic/soap/UserDetails.h"

// Builds a read request from the outside in: an array of retrievers, a selector in each, and
// within it lists that pick assets, attributes, attribute groups, tables and child objects. The
// switches of a selector start as false or 0, so a fresh one asks for nothing as a whole.
// getObjectList takes the array together with the user and an array of assets. The parts refer to
// each other by raw pointer and must exist until the call is over.
class obj__ObjectRef;
class obj__ObjectSelector;
class obj__AssetSelector;
class obj__AttribSelector;
class obj__AttributeGroupSelector;
class obj__AssetDetailArray;
class obj__ObjectDetailArray;

class obj__ObjectDetailRetriever {
public:
    std::string contextID;
    std::string* objectID = nullptr;
    // Optional, so a retriever can go out without saying what to return of its object.
    obj__ObjectSelector* selector = nullptr;
    std::string workspaceID;
    std::string* versionObjectID = nullptr;
    std::string* planID = nullptr;
    std::string displayContextID;
    // A reference and not a bare ID, so the object type is given along with the ID.
    obj__ObjectRef* pathsUnder = nullptr;
    std::string format;                     // attribute: the requesting application
    std::string* objectTypeID = nullptr;    // attribute
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__ObjectDetailRetriever)
};
QSOAP_MESSAGE_FUNCTIONS(obj__ObjectDetailRetriever)

class obj__ObjectSelector {
public:
    std::vector<obj__AssetSelector*> assetRefTypes;
    std::vector<obj__AttribSelector*> attribSelectors;
    // Each nested selector has switches of its own at their defaults: getAllAttr set to true on
    // the parent leaves it false in a child until it is set there too.
    std::vector<obj__ObjectSelector*> objectSelector;  // child selectors, nested
    std::vector<std::string> tableIDs;
    std::string* refTypeID = nullptr;
    // Each group brings its own list of attribute selectors, apart from the attribSelectors above.
    std::vector<obj__AttributeGroupSelector*> attributeGroups;
    std::string* nodeFilterID = nullptr;
    int assetForm = 0;                   // attribute
    // Required, so false is sent as a value. The switch and the attribSelectors list are
    // independent members, and setting one does not clear the other.
    bool getAllAttr = false;             // attribute
    bool getAllAsset = false;            // attribute
    int tableForm = 0;                   // attribute
    bool getDefaultTemplate = false;     // attribute
    bool getPriceTemplate = false;       // attribute
    // A pointer, unlike assetForm and tableForm, so null means that nothing is asked and 0 is a
    // real value.
    int* versionListRequest = nullptr;   // attribute
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__ObjectSelector)
};
QSOAP_MESSAGE_FUNCTIONS(obj__ObjectSelector)

class obj__AssetSelector {
public:
    std::string referenceType;
    std::string* refObjectID = nullptr;
    std::string* refObjectTypeID = nullptr;   // attribute
    std::string* refObjectVersion = nullptr;  // attribute
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__AssetSelector)
};
QSOAP_MESSAGE_FUNCTIONS(obj__AssetSelector)

class obj__AttribSelector {
public:
    std::string attribID;
    // A list, so one selector can name several price numbers for the same attribute; it may also
    // stay empty.
    std::vector<int> priceNumber;
    std::string* transformation = nullptr;
    std::string* refTypeID = nullptr;
    std::string* referenceID = nullptr;
    std::string* refTargetObjectID = nullptr;
    std::string* compositeAttributeTypeID = nullptr;
    std::string* compositeAttributeObjectID = nullptr;
    // For termItem and valueMode null and 0 differ: null leaves the attribute unset, 0 states a
    // value. Point to an int even when 0 is wanted.
    int* termItem = nullptr;                       // attribute
    int* valueMode = nullptr;                      // attribute
    std::string* refTargetObjectTypeID = nullptr;  // attribute
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__AttribSelector)
};
QSOAP_MESSAGE_FUNCTIONS(obj__AttribSelector)

class obj__AttributeGroupSelector {
public:
    std::string attributeGroupID;
    // May be empty, because just the group ID is required.
    std::vector<obj__AttribSelector*> attribSelectors;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__AttributeGroupSelector)
};
QSOAP_MESSAGE_FUNCTIONS(obj__AttributeGroupSelector)

class obj__ObjectDetailRetrieverArray {
public:
    std::vector<obj__ObjectDetailRetriever*> value;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__ObjectDetailRetrieverArray)
};
QSOAP_MESSAGE_FUNCTIONS(obj__ObjectDetailRetrieverArray)

struct obj__getObjectList {
    // The order must match the braces in soap_call_obj__getObjectList and the names must match the
    // QSOAP_ELEMENT entries of the operation, suffixes included.
    obj__UserDetail* UserDetail_1 = nullptr;
    obj__ObjectDetailRetrieverArray* arrayOfObjectDetailRetriever_2 = nullptr;
    obj__AssetDetailArray* arrayOfAssetDetail_3 = nullptr;
};
struct obj__getObjectListResponse {
    obj__ObjectDetailArray* result = nullptr;
};

// result refers to the caller's own pointer; check the returned code and the pointer before
// reading the array.
int soap_call_obj__getObjectList(struct soap*, const char* endpoint, const char* action,
                                 obj__UserDetail* UserDetail_1,
                                 obj__ObjectDetailRetrieverArray* arrayOfObjectDetailRetriever_2,
                                 obj__AssetDetailArray* arrayOfAssetDetail_3, obj__ObjectDetailArray*& result);
