/*
 * Maps the type-ahead and node filter messages to XML and sends their two calls. A search goes out
 * as one parameter object and returns a status with a list of matches, each with a name, a user
 * type and a path of object references. The filter call needs only the user and returns a status
 * with filter IDs. The two calls share no state and can be made in either order.
 */
#include "logic/soap/ObjectRetrievalWSTypeAhead.h"

#include "logic/soap/ObjectRetrievalWSRefs.h"
#include "logic/soap/detail/Call.h"

using namespace qsoap;

// The ten kind flags are all required, so a search for products alone still sends product as true
// and the other nine as false. resultLimit is required too and starts at 0, so a caller that
// forgets it sends 0.
QSOAP_DEFINE_MESSAGE(obj__TypeAheadParams, kObjTypeAheadTypes + 1, "obj:TypeAheadParams",
                     QSOAP_ELEMENT(searchUnderObjectID),
                     QSOAP_ELEMENT(filterObjectTypeIDs),
                     QSOAP_ATTRIBUTE(searchUnderObjectTypeID),
                     QSOAP_ATTRIBUTE(contextID, kRequired),
                     QSOAP_ATTRIBUTE(workspaceID, kRequired),
                     QSOAP_ATTRIBUTE(searchString, kRequired),
                     QSOAP_ATTRIBUTE(resultLimit, kRequired),
                     QSOAP_ATTRIBUTE(product, kRequired),
                     QSOAP_ATTRIBUTE(asset, kRequired),
                     QSOAP_ATTRIBUTE(classification, kRequired),
                     QSOAP_ATTRIBUTE(entity, kRequired),
                     QSOAP_ATTRIBUTE(publishing, kRequired),
                     QSOAP_ATTRIBUTE(attrGroup, kRequired),
                     QSOAP_ATTRIBUTE(attribute, kRequired),
                     QSOAP_ATTRIBUTE(reference, kRequired),
                     QSOAP_ATTRIBUTE(tableType, kRequired),
                     QSOAP_ATTRIBUTE(commercial, kRequired))

QSOAP_DEFINE_MESSAGE(obj__TypeAheadMatch, kObjTypeAheadTypes + 2, "obj:TypeAheadMatch",
                     QSOAP_ELEMENT(path, kRequired, 1),
                     QSOAP_ELEMENT(name, kRequired),
                     QSOAP_ELEMENT(userType, kRequired))

QSOAP_DEFINE_MESSAGE(obj__TypeAheadResponse, kObjTypeAheadTypes + 3, "obj:TypeAheadResponse",
                     QSOAP_ELEMENT(status, kRequired),
                     QSOAP_ELEMENT(matches))

QSOAP_DEFINE_MESSAGE(obj__GetNodeFiltersResponse, kObjTypeAheadTypes + 4, "obj:GetNodeFiltersResponse",
                     QSOAP_ELEMENT(status, kRequired),
                     QSOAP_ELEMENT(filterIDs))

QSOAP_DEFINE_OPERATION(obj__typeAheadSearch, kObjTypeAheadTypes + 50, "obj:typeAheadSearch", "ObjectRetrievalWS",
                       QSOAP_ELEMENT(userDetail_1),
                       QSOAP_ELEMENT(typeAheadParams_2))

QSOAP_DEFINE_OPERATION(obj__getNodeFilters, kObjTypeAheadTypes + 52, "obj:getNodeFilters", "ObjectRetrievalWS",
                       QSOAP_ELEMENT(userDetail))

int soap_call_obj__typeAheadSearch(struct soap* s, const char* endpoint, const char* action,
                                   obj__UserDetail* userDetail_1, obj__TypeAheadParams* typeAheadParams_2,
                                   obj__TypeAheadResponse*& result) {
    // The request is a temporary that holds only the two pointers, so both objects must stay alive
    // until the call returns.
    return call(s, endpoint, action, obj__typeAheadSearch{userDetail_1, typeAheadParams_2}, result);
}

// Both lists in the replies are optional while status is required, so an empty filterIDs is a
// valid reply and status has to be read with it.
int soap_call_obj__getNodeFilters(struct soap* s, const char* endpoint, const char* action, obj__UserDetail* userDetail,
                                  obj__GetNodeFiltersResponse*& result) {
    // The return code of call is passed on unchanged; look at it before using result.
    return call(s, endpoint, action, obj__getNodeFilters{userDetail}, result);
}
