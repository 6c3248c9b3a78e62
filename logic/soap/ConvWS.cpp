/*
 * Describes the conversion messages to the SOAP layer and sends the request that fetches the table
 * for one format. The user detail and format go out together, and the rows come back through
 * result inside an array object.
 */
#include "logic/soap/ConvWS.h"

#include "logic/soap/detail/Call.h"

using namespace qsoap;

// The three entries without kRequired are the pointer members of the class, where null can stand
// for a missing value.
QSOAP_DEFINE_MESSAGE(conv__ConvDetail, kConvTypes + 1, "conv:ConvDetail",
                     QSOAP_ELEMENT(name, kRequired),
                     QSOAP_ELEMENT(convStart),
                     QSOAP_ELEMENT(convStop),
                     QSOAP_ATTRIBUTE(wrapInTags),
                     QSOAP_ATTRIBUTE(pubID, kRequired),
                     QSOAP_ATTRIBUTE(convNo, kRequired))

QSOAP_DEFINE_MESSAGE(conv__ConvDetailArray, kConvTypes + 2, "conv:ConvDetailArray",
                     QSOAP_ELEMENT(value))

QSOAP_DEFINE_OPERATION(conv__getConvDetail, kConvTypes + 50, "conv:getConvDetail", "ConvWS",
                       QSOAP_ELEMENT(userDetail),
                       QSOAP_ELEMENT(format))

int soap_call_conv__getConvDetail(struct soap* s, const char* endpoint, const char* action,
                                  conv__UserDetail* userDetail, const std::string& format,
                                  conv__ConvDetailArray*& result) {
    return call(s, endpoint, action, conv__getConvDetail{userDetail, format}, result);
}
