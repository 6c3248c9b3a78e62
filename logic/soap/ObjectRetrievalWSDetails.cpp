/*
 * Describes the object detail and its array to the SOAP layer, so that replies containing them can
 * be read into objects. It defines no operation and therefore includes only the message support,
 * not the call support. A detail can lead to further details, which makes this a description of a
 * tree and not of a flat record.
 */
#include "logic/soap/ObjectRetrievalWSDetails.h"

#include "logic/soap/ObjectRetrievalWSPagePlans.h"
#include "logic/soap/ObjectRetrievalWSTables.h"
#include "logic/soap/ObjectRetrievalWSValues.h"
#include "logic/soap/detail/Message.h"

using namespace qsoap;

// kRecursive marks the members that lead back to object details. defaultTemplate is both required
// and nillable: the element has to be there, but it may be nil.
QSOAP_DEFINE_MESSAGE(obj__ObjectDetail, kObjDetailTypes + 1, "obj:ObjectDetail",
                     QSOAP_ELEMENT(status, kRequired),
                     QSOAP_ELEMENT(assets),
                     QSOAP_ELEMENT(attributes),
                     QSOAP_ELEMENT(objectDetail, kRecursive),
                     QSOAP_ELEMENT(attributeGroupValues),
                     QSOAP_ELEMENT(contextID),
                     QSOAP_ELEMENT(documentPrefix),
                     QSOAP_ELEMENT(name),
                     QSOAP_ELEMENT(nameParaStyleName),
                     QSOAP_ELEMENT(objectID),
                     QSOAP_ELEMENT(baseObjectID),
                     QSOAP_ELEMENT(tables),
                     QSOAP_ELEMENT(workspaceID),
                     QSOAP_ELEMENT(defaultTemplate, kRequired | kNillable),
                     QSOAP_ELEMENT(userTypeID),
                     QSOAP_ELEMENT(pagePlan),
                     QSOAP_ELEMENT(refObjects, kRecursive),
                     QSOAP_ELEMENT(refTypeID),
                     QSOAP_ELEMENT(autoPage),
                     QSOAP_ELEMENT(versionObjectID),
                     QSOAP_ELEMENT(nodeFilter),
                     QSOAP_ATTRIBUTE(objectType),
                     QSOAP_ATTRIBUTE(baseObjectType),
                     QSOAP_ATTRIBUTE(isMarketPublication),
                     QSOAP_ATTRIBUTE(isModule))

QSOAP_DEFINE_MESSAGE(obj__ObjectDetailArray, kObjDetailTypes + 2, "obj:ObjectDetailArray",
                     QSOAP_ELEMENT(value, kRecursive))
