/*
 * Describes the context messages to the SOAP layer and sends the request that fetches the list.
 * The user detail goes out in a request struct and the contexts come back through result, inside
 * an array object whose value is not marked required, so a reply may list none.
 */
#include "logic/soap/ContextWS.h"

#include "logic/soap/detail/Call.h"

using namespace qsoap;

QSOAP_DEFINE_MESSAGE(context__ContextDetail, kContextTypes + 1, "context:ContextDetail",
                     QSOAP_ELEMENT(id, kRequired),
                     QSOAP_ELEMENT(name, kRequired),
                     QSOAP_ELEMENT(status, kRequired),
                     QSOAP_ELEMENT(locale, kRequired))

QSOAP_DEFINE_MESSAGE(context__ContextDetailArray, kContextTypes + 2, "context:ContextDetailArray",
                     QSOAP_ELEMENT(value))

QSOAP_DEFINE_OPERATION(context__getContextList, kContextTypes + 50, "context:getContextList", "ContextWS",
                       QSOAP_ELEMENT(in0))

int soap_call_context__getContextList(struct soap* s, const char* endpoint, const char* action,
                                      context__UserDetail* in0, context__ContextDetailArray*& result) {
    return call(s, endpoint, action, context__getContextList{in0}, result);
}
