/*
 * Describes the getMapping exchange of VersionWS and sends it. Each definition lists a class's
 * members once, and the templates behind the macros write, read and register from that list. A
 * call packs its arguments into a version__getMapping record; the answer is an array of version
 * details, each with its own layer mappings.
 */
#include "logic/soap/VersionWS.h"

#include "logic/soap/detail/Call.h"

using namespace qsoap;

// The trailing 1 is the least count: a strict read that ends with no versionObjectID fails with
// SOAP_OCCURS. Writing makes no such check.
QSOAP_DEFINE_MESSAGE(version__VersionObjectArray, kVersionTypes + 1, "version:VersionObjectArray",
                     QSOAP_ELEMENT(versionObjectID, kRequired, 1))

QSOAP_DEFINE_MESSAGE(version__LayerMapping, kVersionTypes + 2, "version:LayerMapping",
                     QSOAP_ELEMENT(templateLayer, kRequired),
                     QSOAP_ELEMENT(documentLayer, kRequired),
                     QSOAP_ELEMENT(ownerVersionID, kRequired),
                     QSOAP_ELEMENT(ownerContextID, kRequired),
                     QSOAP_ELEMENT(ownerWorkspaceID, kRequired))

QSOAP_DEFINE_MESSAGE(version__VersionDetail, kVersionTypes + 3, "version:VersionDetail",
                     QSOAP_ELEMENT(versionID, kRequired),
                     QSOAP_ELEMENT(contextID, kRequired),
                     QSOAP_ELEMENT(workspaceID, kRequired),
                     QSOAP_ELEMENT(mappingList))

QSOAP_DEFINE_MESSAGE(version__VersionDetailArray, kVersionTypes + 4, "version:VersionDetailArray",
                     QSOAP_ELEMENT(value),
                     QSOAP_ELEMENT(status, kRequired))

QSOAP_DEFINE_OPERATION(version__getMapping, kVersionTypes + 50, "version:getMapping", "VersionWS",
                       QSOAP_ELEMENT(userDetail),
                       QSOAP_ELEMENT(versionObjectArray))

int soap_call_version__getMapping(struct soap* s, const char* endpoint, const char* action,
                                  version__UserDetail* userDetail, version__VersionObjectArray* versionObjectArray,
                                  version__VersionDetailArray*& result) {
    // The braces fill the record by position, so the arguments must follow the order of its
    // fields. The answer is moved into result only when the error code is SOAP_OK.
    return call(s, endpoint, action, version__getMapping{userDetail, versionObjectArray}, result);
}
