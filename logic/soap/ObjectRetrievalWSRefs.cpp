/*
 * Maps obj__ObjectRef to XML with the ID as an element and the type as an attribute, both
 * required.
 */
#include "logic/soap/ObjectRetrievalWSRefs.h"

#include "logic/soap/detail/Message.h"

using namespace qsoap;

QSOAP_DEFINE_MESSAGE(obj__ObjectRef, kObjRefTypes + 1, "obj:ObjectRef",
                     QSOAP_ELEMENT(objectID, kRequired),
                     QSOAP_ATTRIBUTE(objectTypeID, kRequired))
