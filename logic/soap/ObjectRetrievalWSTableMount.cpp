/*
 * Maps the table mount messages to XML and sends the one call that carries them. The caller passes
 * what is mounted so far, the call bundles it with the user and object details, and the next
 * action comes back through result with an optional table part. No progress is kept here between
 * calls, so the whole mount state travels with each request.
 */
#include "logic/soap/ObjectRetrievalWSTableMount.h"

#include "logic/soap/ObjectRetrievalWSRequests.h"
#include "logic/soap/ObjectRetrievalWSTables.h"
#include "logic/soap/detail/Call.h"

using namespace qsoap;

// colWidths and rowHeights are not marked required, so a mount that has no columns or rows yet can
// leave them empty.
QSOAP_DEFINE_MESSAGE(obj__TableMounted, kObjTableMountTypes + 1, "obj:TableMounted",
                     QSOAP_ELEMENT(colWidths),
                     QSOAP_ELEMENT(rowHeights),
                     QSOAP_ELEMENT(state, kRequired),
                     QSOAP_ATTRIBUTE(frameWidth, kRequired),
                     QSOAP_ATTRIBUTE(frameHeight, kRequired),
                     QSOAP_ATTRIBUTE(pageColumnHeight, kRequired),
                     QSOAP_ATTRIBUTE(mountedOnLeftPage, kRequired),
                     QSOAP_ATTRIBUTE(nextMountIsLeftPage, kRequired))

QSOAP_DEFINE_MESSAGE(obj__TableMountedResponse, kObjTableMountTypes + 2, "obj:TableMountedResponse",
                     QSOAP_ELEMENT(state, kRequired),
                     QSOAP_ELEMENT(table),
                     QSOAP_ATTRIBUTE(action, kRequired))

QSOAP_DEFINE_OPERATION(obj__tableMount, kObjTableMountTypes + 50, "obj:tableMount", "ObjectRetrievalWS",
                       QSOAP_ELEMENT(userDetail),
                       QSOAP_ELEMENT(objectDetail),
                       QSOAP_ELEMENT(tableMounted))

int soap_call_obj__tableMount(struct soap* s, const char* endpoint, const char* action, obj__UserDetail* userDetail,
                              obj__ObjectDetailRetriever* objectDetail, obj__TableMounted* tableMounted,
                              obj__TableMountedResponse*& result) {
    // Braces fill the request in field order. The three pointer types differ, so a swapped pair
    // fails to compile.
    return call(s, endpoint, action, obj__tableMount{userDetail, objectDetail, tableMounted}, result);
}
