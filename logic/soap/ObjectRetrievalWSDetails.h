// ObjectRetrievalWS: one object as the server returns it, and a list of them.
#pragma once

#include "logic/soap/SoapTypes.h"

// Holds objects as a server read returns them: one detail carries its own fields, assets,
// attributes and tables, and lists of further details of the same type. The array type wraps the
// top-level details. Optional texts and flags are pointers, so null stands for an absent value,
// while in the vectors absent and empty look alike. Nested types appear just as pointers, which is
// why forward declarations are enough.
class obj__AssetDetail;
class obj__AttributeValue;
class obj__AttributeGroupValues;
class obj__ComplexTable;
class obj__PagePlan;
class obj__AutoPage;

class obj__ObjectDetail {
public:
    std::string status;
    std::vector<obj__AssetDetail*> assets;
    std::vector<obj__AttributeValue*> attributes;
    // Makes the type recursive together with refObjects, so code that walks a whole answer has to
    // descend into both lists.
    std::vector<obj__ObjectDetail*> objectDetail;
    std::vector<obj__AttributeGroupValues*> attributeGroupValues;
    std::string* contextID = nullptr;
    std::string* documentPrefix = nullptr;
    std::string* name = nullptr;
    std::string* nameParaStyleName = nullptr;
    std::string* objectID = nullptr;
    std::string* baseObjectID = nullptr;
    std::vector<obj__ComplexTable*> tables;
    std::string* workspaceID = nullptr;
    obj__AssetDetail* defaultTemplate = nullptr;  // required; null is written as nil
    std::string* userTypeID = nullptr;
    obj__PagePlan* pagePlan = nullptr;
    std::vector<obj__ObjectDetail*> refObjects;
    std::string* refTypeID = nullptr;
    obj__AutoPage* autoPage = nullptr;
    std::string* versionObjectID = nullptr;
    std::string* nodeFilter = nullptr;
    std::string* objectType = nullptr;         // attribute
    std::string* baseObjectType = nullptr;     // attribute
    // Has three states: null when the attribute is absent, otherwise true or false. Test the
    // pointer before reading the flag; the same goes for isModule.
    bool* isMarketPublication = nullptr;       // attribute
    bool* isModule = nullptr;                  // attribute
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__ObjectDetail)
};
QSOAP_MESSAGE_FUNCTIONS(obj__ObjectDetail)

class obj__ObjectDetailArray {
public:
    std::vector<obj__ObjectDetail*> value;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__ObjectDetailArray)
};
QSOAP_MESSAGE_FUNCTIONS(obj__ObjectDetailArray)
