/*
 * Maps text search and path lookup to XML and sends both. A search takes obj__SearchParameters and
 * answers with a status and a list of objects. A path lookup reuses the retriever of the object
 * read to name its target and answers with an array of paths, each with its own list of objects.
 * Both kinds of list hold obj__ObjectDetail, so search hits and path steps have the same shape as
 * objects that were read.
 */
#include "logic/soap/ObjectRetrievalWSSearch.h"

#include "logic/soap/ObjectRetrievalWSDetails.h"
#include "logic/soap/ObjectRetrievalWSRefs.h"
#include "logic/soap/ObjectRetrievalWSRequests.h"
#include "logic/soap/detail/Call.h"

using namespace qsoap;

// searchTypes is the one list here with a minimum count, so a search without a type breaks the
// rule in strict mode. The four attributes are required, and an unset resultCount goes out as 0.
// In the result and path messages below, objects is marked kRecursive because obj__ObjectDetail
// contains details of its own type.
QSOAP_DEFINE_MESSAGE(obj__SearchParameters, kObjSearchTypes + 1, "obj:SearchParameters",
                     QSOAP_ELEMENT(contextID),
                     QSOAP_ELEMENT(searchString),
                     QSOAP_ELEMENT(workspaceID),
                     QSOAP_ELEMENT(searchUnder),
                     QSOAP_ELEMENT(searchTypes, kRequired, 1),
                     QSOAP_ATTRIBUTE(caseSensitive, kRequired),
                     QSOAP_ATTRIBUTE(firstResult, kRequired),
                     QSOAP_ATTRIBUTE(resultCount, kRequired),
                     QSOAP_ATTRIBUTE(searchFreeText, kRequired))

QSOAP_DEFINE_MESSAGE(obj__SearchResult, kObjSearchTypes + 2, "obj:SearchResult",
                     QSOAP_ELEMENT(status),
                     QSOAP_ELEMENT(objects, kRecursive))

QSOAP_DEFINE_MESSAGE(obj__ObjectPath, kObjSearchTypes + 3, "obj:ObjectPath",
                     QSOAP_ELEMENT(status),
                     QSOAP_ELEMENT(objects, kRecursive))

QSOAP_DEFINE_MESSAGE(obj__ObjectPathArray, kObjSearchTypes + 4, "obj:ObjectPathArray",
                     QSOAP_ELEMENT(value))

QSOAP_DEFINE_OPERATION(obj__search, kObjSearchTypes + 50, "obj:search", "ObjectRetrievalWS",
                       QSOAP_ELEMENT(UserDetail_1),
                       QSOAP_ELEMENT(SearchParameters_2))

QSOAP_DEFINE_OPERATION(obj__getPathsToObject, kObjSearchTypes + 52, "obj:getPathsToObject", "ObjectRetrievalWS",
                       QSOAP_ELEMENT(UserDetail_1),
                       QSOAP_ELEMENT(ObjectDetailRetriever_2))

int soap_call_obj__search(struct soap* s, const char* endpoint, const char* action, obj__UserDetail* UserDetail_1,
                          obj__SearchParameters* SearchParameters_2, obj__SearchResult*& result) {
    // Both members are pointers of unrelated types, so a wrong order in the braces does not
    // compile.
    return call(s, endpoint, action, obj__search{UserDetail_1, SearchParameters_2}, result);
}

int soap_call_obj__getPathsToObject(struct soap* s, const char* endpoint, const char* action,
                                    obj__UserDetail* UserDetail_1, obj__ObjectDetailRetriever* ObjectDetailRetriever_2,
                                    obj__ObjectPathArray*& result) {
    return call(s, endpoint, action, obj__getPathsToObject{UserDetail_1, ObjectDetailRetriever_2}, result);
}
