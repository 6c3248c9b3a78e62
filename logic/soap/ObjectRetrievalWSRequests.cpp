/*
 * Maps the request to read objects to XML and sends getObjectList. A retriever names an object
 * with its context and points to a selector, which says what to return: assets, attributes,
 * attribute groups, tables and, through nested selectors, child objects. The retrievers travel in
 * an array, so one call can read several objects. The wrapper puts user, retrievers and assets
 * into the request struct and passes it to call, and the answer is an obj__ObjectDetailArray.
 */
#include "logic/soap/ObjectRetrievalWSRequests.h"

#include "logic/soap/ObjectRetrievalWSDetails.h"
#include "logic/soap/ObjectRetrievalWSRefs.h"
#include "logic/soap/ObjectRetrievalWSValues.h"
#include "logic/soap/detail/Call.h"

using namespace qsoap;

// Context, workspace, display context and format are required plain strings, so when left unset
// they are empty rather than missing; objectID, versionObjectID and planID are pointers and may be
// absent. selector is marked kRecursive because obj__ObjectSelector holds a list of its own type,
// which bears the same mark. attribSelectors occurs twice further down, in the selector itself and
// in each attribute group, so a change to obj__AttribSelector affects both places.
QSOAP_DEFINE_MESSAGE(obj__ObjectDetailRetriever, kObjRequestTypes + 1, "obj:ObjectDetailRetriever",
                     QSOAP_ELEMENT(contextID, kRequired),
                     QSOAP_ELEMENT(objectID),
                     QSOAP_ELEMENT(selector, kRecursive),
                     QSOAP_ELEMENT(workspaceID, kRequired),
                     QSOAP_ELEMENT(versionObjectID),
                     QSOAP_ELEMENT(planID),
                     QSOAP_ELEMENT(displayContextID, kRequired),
                     QSOAP_ELEMENT(pathsUnder),
                     QSOAP_ATTRIBUTE(format, kRequired),
                     QSOAP_ATTRIBUTE(objectTypeID))

QSOAP_DEFINE_MESSAGE(obj__ObjectSelector, kObjRequestTypes + 2, "obj:ObjectSelector",
                     QSOAP_ELEMENT(assetRefTypes),
                     QSOAP_ELEMENT(attribSelectors),
                     QSOAP_ELEMENT(objectSelector, kRecursive),
                     QSOAP_ELEMENT(tableIDs),
                     QSOAP_ELEMENT(refTypeID),
                     QSOAP_ELEMENT(attributeGroups),
                     QSOAP_ELEMENT(nodeFilterID),
                     QSOAP_ATTRIBUTE(assetForm, kRequired),
                     QSOAP_ATTRIBUTE(getAllAttr, kRequired),
                     QSOAP_ATTRIBUTE(getAllAsset, kRequired),
                     QSOAP_ATTRIBUTE(tableForm, kRequired),
                     QSOAP_ATTRIBUTE(getDefaultTemplate, kRequired),
                     QSOAP_ATTRIBUTE(getPriceTemplate, kRequired),
                     QSOAP_ATTRIBUTE(versionListRequest))

QSOAP_DEFINE_MESSAGE(obj__AssetSelector, kObjRequestTypes + 3, "obj:AssetSelector",
                     QSOAP_ELEMENT(referenceType, kRequired),
                     QSOAP_ELEMENT(refObjectID),
                     QSOAP_ATTRIBUTE(refObjectTypeID),
                     QSOAP_ATTRIBUTE(refObjectVersion))

QSOAP_DEFINE_MESSAGE(obj__AttribSelector, kObjRequestTypes + 4, "obj:AttribSelector",
                     QSOAP_ELEMENT(attribID, kRequired),
                     QSOAP_ELEMENT(priceNumber),
                     QSOAP_ELEMENT(transformation),
                     QSOAP_ELEMENT(refTypeID),
                     QSOAP_ELEMENT(referenceID),
                     QSOAP_ELEMENT(refTargetObjectID),
                     QSOAP_ELEMENT(compositeAttributeTypeID),
                     QSOAP_ELEMENT(compositeAttributeObjectID),
                     QSOAP_ATTRIBUTE(termItem),
                     QSOAP_ATTRIBUTE(valueMode),
                     QSOAP_ATTRIBUTE(refTargetObjectTypeID))

QSOAP_DEFINE_MESSAGE(obj__AttributeGroupSelector, kObjRequestTypes + 5, "obj:AttributeGroupSelector",
                     QSOAP_ELEMENT(attributeGroupID, kRequired),
                     QSOAP_ELEMENT(attribSelectors))

QSOAP_DEFINE_MESSAGE(obj__ObjectDetailRetrieverArray, kObjRequestTypes + 6, "obj:ObjectDetailRetrieverArray",
                     QSOAP_ELEMENT(value))

QSOAP_DEFINE_OPERATION(obj__getObjectList, kObjRequestTypes + 50, "obj:getObjectList", "ObjectRetrievalWS",
                       QSOAP_ELEMENT(UserDetail_1),
                       QSOAP_ELEMENT(arrayOfObjectDetailRetriever_2),
                       QSOAP_ELEMENT(arrayOfAssetDetail_3))

int soap_call_obj__getObjectList(struct soap* s, const char* endpoint, const char* action,
                                 obj__UserDetail* UserDetail_1,
                                 obj__ObjectDetailRetrieverArray* arrayOfObjectDetailRetriever_2,
                                 obj__AssetDetailArray* arrayOfAssetDetail_3, obj__ObjectDetailArray*& result) {
    // Filled by position in the order user, retrievers, assets, as obj__getObjectList declares
    // them. Just the three pointers go into the struct, so the whole tree of retrievers and
    // selectors beneath them has to stay alive until call returns. A new operation parameter must
    // be added to the struct, to its QSOAP_ELEMENT list and to these braces at the same position.
    return call(s, endpoint, action,
                obj__getObjectList{UserDetail_1, arrayOfObjectDetailRetriever_2, arrayOfAssetDetail_3}, result);
}
