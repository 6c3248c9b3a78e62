// ObjectRetrievalWS: text search and the paths that lead to an object.
#pragma once

#include "logic/soap/UserDetails.h"

// Holds the data of two lookups: a search by text and types, and the paths that lead to a given
// object. Both answers consist of obj__ObjectDetail lists, directly in a search result and one
// level deeper, per path, in obj__ObjectPathArray. Each operation has a request struct that its
// wrapper fills by position and a response struct with the result pointer.
class obj__ObjectRef;
class obj__ObjectDetail;
class obj__ObjectDetailRetriever;

class obj__SearchParameters {
public:
    std::string* contextID = nullptr;
    std::string* searchString = nullptr;
    std::string* workspaceID = nullptr;
    obj__ObjectRef* searchUnder = nullptr;
    std::vector<int> searchTypes;  // at least one in strict mode
    bool caseSensitive = false;    // attribute
    // Like resultCount a required attribute that starts at 0, so set both before sending.
    int firstResult = 0;           // attribute
    int resultCount = 0;           // attribute
    bool searchFreeText = false;   // attribute
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__SearchParameters)
};
QSOAP_MESSAGE_FUNCTIONS(obj__SearchParameters)

class obj__SearchResult {
public:
    std::string* status = nullptr;
    // An empty list looks the same whether nothing was found or no list came; status may tell
    // more, but can itself be null.
    std::vector<obj__ObjectDetail*> objects;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__SearchResult)
};
QSOAP_MESSAGE_FUNCTIONS(obj__SearchResult)

class obj__ObjectPath {
public:
    // Belongs to this path alone. obj__ObjectPathArray has no status of its own, so check it for
    // each entry.
    std::string* status = nullptr;
    std::vector<obj__ObjectDetail*> objects;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__ObjectPath)
};
QSOAP_MESSAGE_FUNCTIONS(obj__ObjectPath)

class obj__ObjectPathArray {
public:
    std::vector<obj__ObjectPath*> value;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__ObjectPathArray)
};
QSOAP_MESSAGE_FUNCTIONS(obj__ObjectPathArray)

struct obj__search {
    obj__UserDetail* UserDetail_1 = nullptr;
    obj__SearchParameters* SearchParameters_2 = nullptr;
};
struct obj__searchResponse {
    obj__SearchResult* result = nullptr;
};

struct obj__getPathsToObject {
    obj__UserDetail* UserDetail_1 = nullptr;
    // A single retriever, not the array that getObjectList takes, so finding the paths to several
    // objects needs one call for each.
    obj__ObjectDetailRetriever* ObjectDetailRetriever_2 = nullptr;
};
struct obj__getPathsToObjectResponse {
    obj__ObjectPathArray* result = nullptr;
};

int soap_call_obj__search(struct soap*, const char* endpoint, const char* action, obj__UserDetail* UserDetail_1,
                          obj__SearchParameters* SearchParameters_2, obj__SearchResult*& result);

int soap_call_obj__getPathsToObject(struct soap*, const char* endpoint, const char* action,
                                    obj__UserDetail* UserDetail_1, obj__ObjectDetailRetriever* ObjectDetailRetriever_2,
                                    obj__ObjectPathArray*& result);
