// ObjectRetrievalWS: attribute values, terms, attribute-group values, asset
// details and the references inside table cells.
#pragma once

#include "logic/soap/SoapTypes.h"

// Holds the data behind attribute values, terms, asset details and the references in table cells.
// Values and references point to asset details, and a term may point to one as well. Optional
// single values are pointers that start null, while required ones are held by value, so a null
// test tells absent from zero or empty. Lists need no such test, as an absent list is just an
// empty vector.
class obj__TermValue;
class obj__AssetDetail;

class obj__AttributeValue {
public:
    std::string attribID;
    // Can hold several texts or none, so check the size before taking the first.
    std::vector<std::string> attribValue;
    std::vector<obj__TermValue*> termValues;
    std::vector<obj__AssetDetail*> assetReferences;
    std::string* transformation = nullptr;
    std::string* refTypeID = nullptr;
    std::string* paraStyleName = nullptr;
    std::string* referenceID = nullptr;
    std::string* refTargetObjectID = nullptr;
    std::string* compositeAttributeTypeID = nullptr;
    std::string* compositeAttributeObjectID = nullptr;
    // Null means not sent, which is different from a sent 0; test the pointer before reading it.
    int* termItem = nullptr;                       // attribute
    int* valueMode = nullptr;                      // attribute
    std::string* refTargetObjectTypeID = nullptr;  // attribute
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__AttributeValue)
};
QSOAP_MESSAGE_FUNCTIONS(obj__AttributeValue)

class obj__TermValue {
public:
    std::string value;
    // Null for a term that is text and number only.
    obj__AssetDetail* asset = nullptr;
    int number = 0;  // attribute
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__TermValue)
};
QSOAP_MESSAGE_FUNCTIONS(obj__TermValue)

class obj__AttributeGroupValues {
public:
    std::string attributeID;
    std::vector<obj__AttributeValue*> attributes;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__AttributeGroupValues)
};
QSOAP_MESSAGE_FUNCTIONS(obj__AttributeGroupValues)

class obj__AssetDetail {
public:
    std::string name;
    std::string referenceType;
    std::string refObjectID;
    std::string* relativePath = nullptr;
    // Chunks of 4000, 4000 and 500 bytes make one asset of 8500 bytes, so reordering or dropping
    // one corrupts it. An empty vector means that no bytes came with the details.
    std::vector<xsd__base64Binary> content;  // joined in order by the client
    std::string refObjectTypeID;             // attribute
    std::string refObjectVersion;            // attribute
    // Held as text; nothing at this level parses it or checks its format.
    std::string editDate;                    // attribute
    double width = 0;                        // attribute
    double height = 0;                       // attribute
    bool* needsDownload = nullptr;           // attribute
    // Separate from sizeString: either one can be present without the other.
    int* size = nullptr;                     // attribute
    std::string* sizeString = nullptr;       // attribute
    std::string* transformation = nullptr;   // attribute
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__AssetDetail)
};
QSOAP_MESSAGE_FUNCTIONS(obj__AssetDetail)

class obj__AssetDetailArray {
public:
    // Wraps the list in a class so that it can be a message of its own.
    std::vector<obj__AssetDetail*> value;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__AssetDetailArray)
};
QSOAP_MESSAGE_FUNCTIONS(obj__AssetDetailArray)

// A reference inside the text of a table cell.
class obj__Reference {
public:
    std::string* objectID = nullptr;
    std::string* attribID = nullptr;
    std::vector<obj__AssetDetail*> assetReferences;
    std::string* transformation = nullptr;
    std::string* targetObjectID = nullptr;
    std::string* referenceID = nullptr;
    std::string* compositeAttributeObjectID = nullptr;
    std::string* compositeAttributeTypeID = nullptr;
    int* refType = nullptr;                     // attribute
    std::string objectTypeID;                   // attribute
    // Declared ahead of startPos, and both are int, so a mix-up of the two compiles without
    // complaint.
    int endPos = 0;                             // attribute
    int startPos = 0;                           // attribute
    int* priceN = nullptr;                      // attribute
    int* termItem = nullptr;                    // attribute
    int* valueMode = nullptr;                   // attribute
    std::string* targetObjectTypeID = nullptr;  // attribute
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__Reference)
};
QSOAP_MESSAGE_FUNCTIONS(obj__Reference)
