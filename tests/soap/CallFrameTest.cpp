// The call frame over a fake transport: what a request puts on the wire and
// how the answer, an empty answer or a fault come back.
#include "logic/soap/AuthenticationWS.h"
#include "logic/soap/ContextWS.h"
#include "logic/soap/ConvWS.h"
#include "logic/soap/SoapCall.h"
#include "logic/soap/WorkspaceWS.h"
#include "tests/soap/FakeTransport.h"
#include "tests/soap/SoapTestSupport.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

using soaptest::Context;
using soaptest::FakeTransport;
using soaptest::replyEnvelope;

namespace {

// The golden-envelope test spells out the same host and port itself, so a change here has to be
// made there as well.
const char* kServer = "http://tova.example:8080";

std::string endpointOf(const char* service) { return std::string(kServer) + "/IntegrationAPI/" + service; }

// Reads in binary so that line ends reach the comparison unchanged. A file that cannot be opened
// yields an empty string, which makes the comparison with a real request body fail instead of
// passing unnoticed.
std::string golden(const std::string& name) {
    std::ifstream file(testsupport::sourceDir() + "/tests/soap/golden/" + name + ".xml", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The four services each have a user detail class of their own; the template relies only on the
// two fields they share.
template <class UserDetail>
UserDetail credentials() {
    UserDetail u;
    u.userName = "anna";
    // The ampersand is deliberate: it has to go out escaped, or the request would not be
    // well-formed XML.
    u.password = "s&cret";
    return u;
}

// A context on the system's own namespace table with a fake transport.
struct Call {
    // Declared before the transport, which is built on it: members are constructed in this order
    // and destroyed in reverse, so the context outlives the transport.
    Context context{SOAP_C_UTFSTRING};
    FakeTransport transport{context};
    Call() { soap_set_namespaces(context, namespaces); }
};

}  // namespace

// Runs each call against a canned reply and looks only at what was sent: connection target,
// request line, headers, and the body byte for byte against its stored file.
TEST(CallFrame, EveryRequestMatchesItsGoldenEnvelope) {
    auto context = credentials<context__UserDetail>();
    auto workspace = credentials<workspace__UserDetail>();
    auto auth = credentials<auth__UserDetail>();
    auto conv = credentials<conv__UserDetail>();
    struct Case {
        const char* golden;
        const char* service;
        // The services return results of different types, so each lambda declares its own result
        // pointer and only the int leaves it. That lets one table drive all the calls.
        std::function<int(struct soap*, const char* endpoint)> call;
    };
    const Case cases[] = {
        {"context.getContextList", "ContextWS",
         [&](struct soap* s, const char* e) {
             context__ContextDetailArray* r = nullptr;
             return soap_call_context__getContextList(s, e, nullptr, &context, r);
         }},
        {"context.getContextList.null", "ContextWS",
         [&](struct soap* s, const char* e) {
             // Here the user detail itself is a null pointer, as opposed to a detail with fields;
             // the golden file fixes how that is written.
             context__ContextDetailArray* r = nullptr;
             return soap_call_context__getContextList(s, e, nullptr, nullptr, r);
         }},
        {"workspace.getWorkspaceList", "WorkspaceWS",
         [&](struct soap* s, const char* e) {
             workspace__WorkspaceDetailArray* r = nullptr;
             return soap_call_workspace__getWorkspaceList(s, e, nullptr, &workspace, r);
         }},
        {"auth.authenticate", "AuthenticationWS",
         [&](struct soap* s, const char* e) {
             auth__AuthReply* r = nullptr;
             return soap_call_auth__authenticate(s, e, nullptr, &auth, r);
         }},
        {"auth.getConfigSetting", "AuthenticationWS",
         [&](struct soap* s, const char* e) {
             auth__GetConfigResponse* r = nullptr;
             return soap_call_auth__getConfigSetting(s, e, nullptr, &auth, "mountPath", r);
         }},
        {"auth.getConfigSetting.empty", "AuthenticationWS",
         [&](struct soap* s, const char* e) {
             // An empty string is a value, not a missing parameter, and has a golden file of its
             // own.
             auth__GetConfigResponse* r = nullptr;
             return soap_call_auth__getConfigSetting(s, e, nullptr, &auth, "", r);
         }},
        {"conv.getConvDetail", "ConvWS",
         [&](struct soap* s, const char* e) {
             conv__ConvDetailArray* r = nullptr;
             return soap_call_conv__getConvDetail(s, e, nullptr, &conv, "InDesign", r);
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.golden);
        // A new context and transport for each case, so the counters below start afresh and no
        // case sees the request of the one before.
        Call c;
        c.transport.answer(replyEnvelope("<x:r xmlns:x=\"urn:x\"/>"));
        // The connection layer puts the configured server in place of the placeholder.
        std::string endpoint = qsoap::defaultEndpoint(test.service);
        endpoint.replace(endpoint.find(qsoap::kPlaceholderHostPort), std::strlen(qsoap::kPlaceholderHostPort),
                         "tova.example:8080");
        // The return code is dropped on purpose, because the canned reply is not the response
        // element of any of these services and only the request matters here.
        test.call(c.context, endpoint.c_str());
        // Asserted, not just expected: without a connection there is no request for the checks
        // below to look at.
        ASSERT_EQ(c.transport.opens, 1);
        EXPECT_EQ(c.transport.host, "tova.example");
        EXPECT_EQ(c.transport.port, 8080);
        EXPECT_EQ(c.transport.requestLine(), std::string("POST /IntegrationAPI/") + test.service + " HTTP/1.1");
        // The header value is two quote characters, not an empty value.
        EXPECT_EQ(c.transport.header("SOAPAction"), "\"\"");
        const std::string body = c.transport.body();
        // The length counts bytes after escaping, so it is compared with the body as sent and not
        // with the parameters that went in.
        EXPECT_EQ(c.transport.header("Content-Length"), std::to_string(body.size()));
        EXPECT_EQ(body, golden(test.golden));
        // An empty string is the passing result; any text returned shows up in the failure
        // message.
        EXPECT_EQ(soaptest::xmllint(body), "");
        EXPECT_GE(c.transport.closes, 1);
    }
}

// Header and body leave in one send whatever the request's size (beyond the
// runtime's own buffer too), with the length of the body that went out; a
// caller's chunked output and the context's modes are left as they were.
TEST(CallFrame, ARequestGoesOutWholeInOneSend) {
    auto auth = credentials<auth__UserDetail>();
    struct Case {
        const char* what;
        // Length before escaping; the body that goes out is longer.
        std::size_t keyLength;
        soap_mode io;
        bool chunked;
    };
    const Case cases[] = {
        {"small", 10, SOAP_IO_FLUSH, false},
        {"larger than the runtime's buffer", 200000, SOAP_IO_FLUSH, false},
        {"buffered output", 200000, SOAP_IO_BUFFER, false},
        {"chunked output", 100, SOAP_IO_CHUNK, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Call c;
        // Clears the output mode bits and sets the one under test, leaving the other output flags
        // alone.
        c.context->omode = (c.context->omode & ~SOAP_IO) | test.io;
        // Taken after the mode is set and before the call, so the comparison further down shows
        // whether the call put back what it changed.
        const soap_mode before = c.context->omode;
        const soap_mode inputBefore = c.context->imode;
        c.transport.answer(replyEnvelope(
            "<auth:getConfigSettingResponse><r><status>OK</status></r></auth:getConfigSettingResponse>"));
        std::string key;
        // Every seventh character, starting with the first, is an ampersand. Length 10 gives
        // &bcdefg&ij, which grows to 18 characters once its two ampersands are escaped, so a
        // length computed from the raw key would be wrong.
        for (std::size_t i = 0; i < test.keyLength; ++i) key += i % 7 == 0 ? '&' : static_cast<char>('a' + i % 26);
        auth__GetConfigResponse* r = nullptr;
        EXPECT_EQ(soap_call_auth__getConfigSetting(c.context, endpointOf("AuthenticationWS").c_str(), nullptr, &auth,
                                                   key, r),
                  SOAP_OK);
        EXPECT_EQ(c.context->omode, before);
        // The next reply is read in the input mode the caller gave.
        EXPECT_EQ(c.context->imode, inputBefore);
        // The checks after this branch expect a Content-Length and a single send, which hold for
        // the unchunked cases only.
        if (test.chunked) {
            EXPECT_EQ(c.transport.header("Transfer-Encoding"), "chunked");
            continue;
        }
        EXPECT_EQ(c.transport.sends, 1);
        const std::string body = c.transport.body();
        EXPECT_EQ(c.transport.header("Content-Length"), std::to_string(body.size()));
        // Builds the expected text independently of the runtime. Ampersands are the only
        // characters in the key that need escaping, so this one replacement is enough.
        std::string escaped;
        for (char ch : key) escaped += ch == '&' ? std::string("&amp;") : std::string(1, ch);
        // The angle brackets on both sides prove that the key is the whole text of one element,
        // neither cut nor split.
        EXPECT_NE(body.find(">" + escaped + "<"), std::string::npos);
        EXPECT_EQ(soaptest::xmllint(body), "");
    }
}

TEST(CallFrame, TheDefaultEndpointIsNeverContacted) {
    EXPECT_EQ(qsoap::defaultEndpoint("ContextWS"), "http://tova-server.invalid:80/IntegrationAPI/ContextWS");
    EXPECT_TRUE(qsoap::isUnconfiguredEndpoint("http://tova-server.invalid:80/IntegrationAPI/ContextWS"));
    // The match has to see through a user name, upper case, a trailing dot on the host, another
    // scheme and a missing port.
    EXPECT_TRUE(qsoap::isUnconfiguredEndpoint("https://user@TOVA-SERVER.INVALID./IntegrationAPI/ConvWS"));
    EXPECT_FALSE(qsoap::isUnconfiguredEndpoint("http://tova.example:8080/IntegrationAPI/ContextWS"));
    // Having "invalid" as one label of the host is not enough to count as unconfigured.
    EXPECT_FALSE(qsoap::isUnconfiguredEndpoint("http://invalid.example/IntegrationAPI/ContextWS"));

    auto user = credentials<context__UserDetail>();
    // Covers a null endpoint, which falls back to the default, and the default spelled out. The
    // cast is needed because a bare nullptr and a string literal give the loop's list no common
    // element type to deduce.
    for (const char* endpoint : {static_cast<const char*>(nullptr), "http://tova-server.invalid:80/IntegrationAPI/ContextWS"}) {
        Call c;
        // A good reply is ready, so a failing call cannot be put down to a missing answer.
        c.transport.answer(replyEnvelope("<context:getContextListResponse><r/></context:getContextListResponse>"));
        context__ContextDetailArray sentinel;
        // Starting from a non-null address makes any write to the result visible: the pointer must
        // still be this one after the call.
        context__ContextDetailArray* result = &sentinel;
        EXPECT_NE(soap_call_context__getContextList(c.context, endpoint, nullptr, &user, result), SOAP_OK);
        EXPECT_EQ(c.transport.opens, 0);
        EXPECT_EQ(c.transport.sent, "");
        EXPECT_EQ(result, &sentinel);
        ASSERT_NE(*soap_faultstring(c.context), nullptr);
        EXPECT_STREQ(*soap_faultstring(c.context), "Server endpoint not configured");
    }
}

TEST(CallFrame, TheResultIsTheFirstChildOfTheResponseWhateverItsName) {
    struct Case {
        const char* what;
        std::string response;
        int workspaces;  // -1: null result
    };
    // The second case tells three readings apart: the first child holds two values, the second
    // holds one, so taking the last child would give 1 and merging both would give 3.
    const Case cases[] = {
        {"a child of any name", "<any><value><workspaceID>w1</workspaceID></value></any>", 1},
        {"two children: the first one", "<a><value/><value/></a><b><value/></b>", 2},
        {"no child", "", -1},
        {"a nil child", "<a xsi:nil=\"true\"/>", -1},
        {"an empty list", "<a/>", 0},
    };
    auto user = credentials<workspace__UserDetail>();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Call c;
        c.transport.answer(replyEnvelope("<ws:getWorkspaceListResponse>" + test.response + "</ws:getWorkspaceListResponse>"));
        workspace__WorkspaceDetailArray sentinel;
        // The pointer starts non-null, so the null expected for a missing or nil child must have
        // been written by the call.
        workspace__WorkspaceDetailArray* result = &sentinel;
        ASSERT_EQ(soap_call_workspace__getWorkspaceList(c.context, endpointOf("WorkspaceWS").c_str(), nullptr, &user, result),
                  SOAP_OK);
        // A missing child is still a successful call, so callers have to test the result for null
        // as well as the return code. An empty list differs: it gives an object with no values.
        if (test.workspaces < 0) {
            EXPECT_EQ(result, nullptr);
        } else {
            ASSERT_NE(result, nullptr);
            EXPECT_EQ(result->value.size(), static_cast<size_t>(test.workspaces));
            // The array records the context it was read on, which is also the one whose
            // soap_destroy ends it.
            EXPECT_EQ(result->soap, static_cast<struct soap*>(c.context));
        }
    }
}

TEST(CallFrame, AFaultOrAnUnexpectedBodyFailsWithTheFaultRecord) {
    auto user = credentials<context__UserDetail>();
    struct Case {
        const char* what;
        std::string body;
        const char* code;
        // Null where the wording of the fault is not fixed by the test.
        const char* text;
    };
    // The replies write the fault code with the prefix soapenv, while the record is expected to
    // carry SOAP-ENV, so the code is compared in the runtime's own spelling.
    const Case cases[] = {
        {"server fault",
         "<soapenv:Fault><faultcode>soapenv:Server</faultcode><faultstring>no such user</faultstring>"
         "<detail><e:Login xmlns:e=\"urn:e\">anna</e:Login></detail></soapenv:Fault>",
         "SOAP-ENV:Server", "no such user"},
        {"client fault", "<soapenv:Fault><faultcode>soapenv:Client</faultcode><faultstring>bad</faultstring></soapenv:Fault>",
         "SOAP-ENV:Client", "bad"},
        {"unexpected element", "<context:somethingElse/>", "SOAP-ENV:Client", nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Call c;
        // Sent with status 200, so a fault has to be recognised from the body and not from the
        // HTTP status.
        c.transport.answer(replyEnvelope(test.body), 200);
        // A non-null address of the wrong type, used purely as a marker and not dereferenced. Once
        // a reply has arrived, a failing call resets the result to null, unlike a call whose
        // request could not be sent.
        context__ContextDetailArray* result = reinterpret_cast<context__ContextDetailArray*>(&user);
        EXPECT_NE(soap_call_context__getContextList(c.context, endpointOf("ContextWS").c_str(), nullptr, &user, result),
                  SOAP_OK);
        EXPECT_EQ(result, nullptr);
        ASSERT_NE(soap_faultcode(c.context), nullptr);
        ASSERT_NE(*soap_faultcode(c.context), nullptr);
        EXPECT_STREQ(*soap_faultcode(c.context), test.code);
        if (test.text) {
            EXPECT_STREQ(*soap_faultstring(c.context), test.text);
        }
    }
    // An unexpected body answers the HTTP status it came with.
    {
        Call c;
        c.transport.answer(replyEnvelope("<context:somethingElse/>"), 200);
        context__ContextDetailArray* result = nullptr;
        // The return value is an HTTP success code and yet an error for the caller, because it
        // differs from SOAP_OK.
        EXPECT_EQ(soap_call_context__getContextList(c.context, endpointOf("ContextWS").c_str(), nullptr, &user, result), 200);
    }
    // The detail of the server fault reaches the connection layer as XML.
    Call c;
    // The same fault as in the table, now with status 500: the body must still be read for the
    // detail to be there.
    c.transport.answer(replyEnvelope(cases[0].body), 500);
    context__ContextDetailArray* result = nullptr;
    EXPECT_NE(soap_call_context__getContextList(c.context, endpointOf("ContextWS").c_str(), nullptr, &user, result), SOAP_OK);
    ASSERT_NE(*soap_faultdetail(c.context), nullptr);
    // Looks only at the text and the end tag, so namespace declarations written into the start tag
    // do not affect the test.
    EXPECT_NE(std::string(*soap_faultdetail(c.context)).find(">anna</e:Login>"), std::string::npos);
}

TEST(CallFrame, AResultThatDoesNotConvertFailsTheCall) {
    auto user = credentials<workspace__UserDetail>();
    Call c;
    // "yes" is not among the XML Schema boolean values, which are true, false, 1 and 0, so the
    // conversion of this one attribute has to fail the whole call.
    c.transport.answer(replyEnvelope("<ws:getWorkspaceListResponse><r><value terminated=\"yes\"/></r></ws:getWorkspaceListResponse>"));
    workspace__WorkspaceDetailArray* result = nullptr;
    EXPECT_EQ(soap_call_workspace__getWorkspaceList(c.context, endpointOf("WorkspaceWS").c_str(), nullptr, &user, result),
              SOAP_TYPE);
    EXPECT_EQ(result, nullptr);
}

TEST(CallFrame, TheResultIsUntouchedWhenTheRequestCannotBeSent) {
    auto user = credentials<auth__UserDetail>();
    for (bool failOpen : {true, false}) {
        SCOPED_TRACE(failOpen ? "connect fails" : "send fails");
        Call c;
        // Exactly one of the two failures is active in each pass: either the connection is
        // refused, or it opens and the send fails.
        c.transport.failOpen = failOpen;
        c.transport.failSend = !failOpen;
        c.transport.answer(replyEnvelope("<auth:authenticateResponse><r><status>OK</status></r></auth:authenticateResponse>"));
        auth__AuthReply sentinel;
        auth__AuthReply* result = &sentinel;
        EXPECT_NE(soap_call_auth__authenticate(c.context, endpointOf("AuthenticationWS").c_str(), nullptr, &user, result),
                  SOAP_OK);
        // With no request out there is no answer to report, so the caller's pointer keeps its old
        // value instead of becoming null.
        EXPECT_EQ(result, &sentinel);
    }
}

// Sending twice is acceptable only while the server has shown no sign of an answer on a reused
// connection. The table checks both limits: one retry at most, and none on a connection the call
// opened itself.
TEST(CallFrame, AKeptConnectionFoundClosedIsReplacedOnceAndOnlyBeforeAnyReplyByte) {
    const std::string reply = replyEnvelope(
        "<ws:getWorkspaceListResponse><a><value><workspaceID>w1</workspaceID></value></a></ws:getWorkspaceListResponse>");
    // Announces the full length of the reply, so the case that appends only 40 bytes of it is a
    // reply broken off in its body.
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
                             std::to_string(reply.size()) + "\r\n\r\n";
    struct Case {
        const char* what;
        bool held;          // the call starts on a kept connection
        int sendFailures;
        int emptyReplies;
        std::string answer;  // empty: the whole reply
        bool succeeds;
        int opens;          // new connections the call made
        int requests;       // requests that went out whole
    };
    // Opens and requests differ by how the first try failed. A failed send leaves no whole
    // request, so the retry makes one open and one request; an empty reply comes after a whole
    // request, so the retry makes one open and two requests.
    const Case cases[] = {
        {"kept, works", true, 0, 0, "", true, 0, 1},
        {"kept, send fails: sent again on a new one", true, 1, 0, "", true, 1, 1},
        {"kept, reply ends at once: sent again on a new one", true, 0, 1, "", true, 1, 2},
        {"kept, fails again on the new one: no third try", true, 0, 2, "", false, 1, 2},
        {"kept, reply cut after its head: not sent again", true, 0, 0, head + reply.substr(0, 40), false, 0, 1},
        {"new, send fails: not sent again", false, 1, 0, "", false, 1, 0},
        {"new, reply ends at once: not sent again", false, 0, 1, "", false, 1, 1},
    };
    auto user = credentials<workspace__UserDetail>();
    const std::string endpoint = endpointOf("WorkspaceWS");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Call c;
        // Asks for the connection to be kept, the mode in which a call can find an earlier
        // connection still in place.
        c.context->omode |= SOAP_IO_KEEPALIVE;
        if (test.answer.empty())
            c.transport.answer(reply);
        else
            c.transport.answerRaw(test.answer);
        // The held connection is not counted in opens: the first case works on it and expects
        // zero.
        if (test.held) c.transport.holdConnection(c.context, endpoint.c_str());
        c.transport.sendFailures = test.sendFailures;
        c.transport.emptyReplies = test.emptyReplies;
        workspace__WorkspaceDetailArray* result = nullptr;
        const int error = soap_call_workspace__getWorkspaceList(c.context, endpoint.c_str(), nullptr, &user, result);
        // Compares two booleans, so the error code is streamed in to be seen on failure.
        EXPECT_EQ(error == SOAP_OK, test.succeeds) << error;
        if (test.succeeds) {
            ASSERT_NE(result, nullptr);
            EXPECT_EQ(result->value.size(), 1u);
        }
        EXPECT_EQ(c.transport.opens, test.opens);
        std::size_t requests = 0;
        // Counts closing envelope tags, so a request that was cut short does not count. Stepping
        // one character past each match keeps find from returning the same one again.
        for (std::size_t at = 0; (at = c.transport.sent.find("</SOAP-ENV:Envelope>", at)) != std::string::npos; ++at)
            ++requests;
        EXPECT_EQ(requests, static_cast<std::size_t>(test.requests));
    }
}

TEST(CallFrame, RepliesReadIntoTheServicesClasses) {
    Call c;
    auto auth = credentials<auth__UserDetail>();
    c.transport.answer(replyEnvelope(
        "<auth:authenticateResponse><out><status>OK</status><version>6.3.1</version><build>b7</build>"
        "<defaultAssetPath>/assets</defaultAssetPath><configValues><name>a</name><value>1</value></configValues>"
        "<configValues><name>b</name><value>2</value></configValues></out></auth:authenticateResponse>"));
    auth__AuthReply* reply = nullptr;
    ASSERT_EQ(soap_call_auth__authenticate(c.context, endpointOf("AuthenticationWS").c_str(), nullptr, &auth, reply), SOAP_OK);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->status, "OK");
    EXPECT_EQ(reply->version, "6.3.1");
    EXPECT_EQ(reply->defaultAssetPath, "/assets");
    ASSERT_EQ(reply->configValues.size(), 2u);
    // Repeated elements become list entries in document order, so the second one holds 2.
    EXPECT_EQ(reply->configValues[1]->value, "2");

    // The same context serves the next call.
    auto conv = credentials<conv__UserDetail>();
    c.transport.sent.clear();
    // The number is 2 to the power of 32, one more than 32 unsigned bits can hold, so it shows
    // that convNo is read at 64 bits. The flag is written as 1 here, where other replies use true
    // and false.
    c.transport.answer(replyEnvelope(
        "<conv:getConvDetailResponse><t><value pubID=\"3\" convNo=\"4294967296\" wrapInTags=\"1\"><name>b</name>"
        "<convStart>&lt;b&gt;</convStart></value></t></conv:getConvDetailResponse>"));
    conv__ConvDetailArray* table = nullptr;
    ASSERT_EQ(soap_call_conv__getConvDetail(c.context, endpointOf("ConvWS").c_str(), nullptr, &conv, "InDesign", table), SOAP_OK);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->value.size(), 1u);
    EXPECT_EQ(table->value[0]->convNo, 4294967296LL);
    ASSERT_NE(table->value[0]->convStart, nullptr);
    EXPECT_EQ(*table->value[0]->convStart, "<b>");
    ASSERT_NE(table->value[0]->wrapInTags, nullptr);
    EXPECT_TRUE(*table->value[0]->wrapInTags);
    // An element absent from the reply leaves a null pointer, which callers can tell from an empty
    // text.
    EXPECT_EQ(table->value[0]->convStop, nullptr);
}

TEST(CallFrame, RequestElementsReadThroughTheDispatchByPosition) {
    Context c;
    // Both variables are captured by reference in the lambdas below, so each read overwrites what
    // the previous one left.
    void* object = nullptr;
    int type = 0;
    const char* ns = "xmlns:conv=\"urn:ConvWS\"";
    // The children are named a, b and c, so they can only be matched by position: the first is the
    // user detail, the second the format. The third has no parameter left and is skipped, as
    // strict mode is off.
    ASSERT_EQ(c.readEnvelope("<conv:getConvDetail><a><userName>u</userName><password>p</password></a>"
                             "<b>InDesign</b><c>ignored</c></conv:getConvDetail>",
                             [&](struct soap* s) { return (object = soap_getelement(s, nullptr, &type)); }, ns),
              SOAP_OK);
    ASSERT_NE(object, nullptr);
    // The object comes back untyped; the cast rests on the element name getConvDetail having
    // selected this class.
    auto* request = static_cast<conv__getConvDetail*>(object);
    ASSERT_NE(request->userDetail, nullptr);
    EXPECT_EQ(request->userDetail->userName, "u");
    EXPECT_EQ(request->format, "InDesign");

    // In strict mode the text parameter is required.
    Context strict;
    strict.setStrict(true);
    // The same request without its second child: strict mode reports the missing parameter as an
    // occurrence error.
    EXPECT_EQ(strict.readEnvelope("<conv:getConvDetail><a><userName>u</userName><password>p</password></a></conv:getConvDetail>",
                                  [&](struct soap* s) { return (object = soap_getelement(s, nullptr, &type)); }, ns),
              SOAP_OCCURS);
    // A child beyond the parameters is an unknown element, which strict mode does not skip.
    Context strictExtra;
    strictExtra.setStrict(true);
    EXPECT_EQ(strictExtra.readEnvelope("<conv:getConvDetail><a><userName>u</userName><password>p</password></a>"
                                       "<b>InDesign</b><c>extra</c></conv:getConvDetail>",
                                       [&](struct soap* s) { return (object = soap_getelement(s, nullptr, &type)); }, ns),
              SOAP_TAG_MISMATCH);
}

// A reply's objects and values are made together: the context holds a link or
// two for all of them instead of one each, they stay whole while later calls read on
// the same context, and soap_destroy ends them all, also those of a read that
// failed half-way (LeakSanitizer checks the texts longer than a string keeps
// in place).
TEST(CallFrame, AReplysObjectsShareTheirLinksAndEndWithTheContext) {
    auto conv = credentials<conv__UserDetail>();
    const std::string longText(100, 'x');
    // Numbers the values from 0 and alternates the flag, so each entry can be recognised when read
    // back. The extra text goes behind the counted values, which lets a caller place a faulty one
    // at the end.
    auto reply = [&](int count, const std::string& last) {
        std::string body;
        for (int i = 0; i < count; ++i)
            body += "<value pubID=\"" + std::to_string(i) + "\" wrapInTags=\"" + (i % 2 ? "true" : "false") +
                    "\"><name>" + longText + std::to_string(i) +
                    "</name><convStart>" + longText + "</convStart></value>";
        return replyEnvelope("<conv:getConvDetailResponse><t>" + body + last + "</t></conv:getConvDetailResponse>");
    };
    auto links = [](struct soap* s) {
        size_t n = 0;
        for (const soap_clist* p = s->clist; p; p = p->next) ++n;
        return n;
    };
    // A failed assertion returns from this lambda only, and the test itself goes on. The lambda
    // must return void for the assertions to compile.
    auto expectRead = [&](const conv__ConvDetailArray* table, int count) {
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->value.size(), static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            const conv__ConvDetail* value = table->value[static_cast<size_t>(i)];
            ASSERT_EQ(value->pubID, i);
            EXPECT_EQ(value->name, longText + std::to_string(i));
            ASSERT_NE(value->convStart, nullptr);
            EXPECT_EQ(*value->convStart, longText);
            EXPECT_EQ(value->convStop, nullptr);
            ASSERT_NE(value->wrapInTags, nullptr);
            EXPECT_EQ(*value->wrapInTags, i % 2 == 1);
        }
    };
    Call c;
    // Kept in a variable because the pointer taken from it is used by the calls down to the end of
    // the test.
    const std::string address = endpointOf("ConvWS");
    const char* endpoint = address.c_str();
    c.transport.answer(reply(300, ""));
    conv__ConvDetailArray* first = nullptr;
    ASSERT_EQ(soap_call_conv__getConvDetail(c.context, endpoint, nullptr, &conv, "InDesign", first), SOAP_OK);
    expectRead(first, 300);
    EXPECT_EQ(first->soap, static_cast<struct soap*>(c.context));
    // 601 objects and texts and 300 flags; their links, one each, would be as many.
    EXPECT_LE(links(c.context), 2u);

    c.transport.answer(reply(2, ""));
    conv__ConvDetailArray* second = nullptr;
    ASSERT_EQ(soap_call_conv__getConvDetail(c.context, endpoint, nullptr, &conv, "InDesign", second), SOAP_OK);
    expectRead(second, 2);
    // Reads the first reply again after the second, to show that its objects were neither moved
    // nor overwritten.
    expectRead(first, 300);

    // Fifty good values come before the one whose pubID is not a number, so the read fails with
    // objects already made. They stay with the context until soap_destroy.
    c.transport.answer(reply(50, "<value pubID=\"many\"/>"));
    conv__ConvDetailArray* failed = nullptr;
    EXPECT_EQ(soap_call_conv__getConvDetail(c.context, endpoint, nullptr, &conv, "InDesign", failed), SOAP_TYPE);
    EXPECT_EQ(failed, nullptr);
    expectRead(first, 300);

    // From here on first and second point to ended objects and must not be used again.
    soap_destroy(c.context);
    EXPECT_EQ(c.context->clist, nullptr);
    // An object made outside a call's read is linked on its own, as before.
    void* made = soap_instantiate(c.context, qsoap::kStdStringType, nullptr, nullptr, nullptr);
    ASSERT_NE(made, nullptr);
    ASSERT_NE(c.context->clist, nullptr);
    // The newest link stands at the head of the list, so the object just made is found without a
    // search.
    EXPECT_EQ(c.context->clist->ptr, made);
    // The context has to remain usable after soap_destroy, and a reply's shared links have to work
    // beside the single link made above.
    c.transport.answer(reply(3, ""));
    conv__ConvDetailArray* after = nullptr;
    ASSERT_EQ(soap_call_conv__getConvDetail(c.context, endpoint, nullptr, &conv, "InDesign", after), SOAP_OK);
    expectRead(after, 3);
}
