// A server's HTTP answer to a SOAP call, read by the call functions from the
// bytes of the input (the first byte picks the call), over a transport
// without a socket.
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "logic/soap/AuthenticationWS.h"
#include "logic/soap/ContextWS.h"
#include "logic/soap/ConvWS.h"
#include "logic/soap/SoapCall.h"
#include "logic/soap/WorkspaceWS.h"
#include "tests/soap/FakeTransport.h"
#include "tests/soap/SoapTestSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::installQuietPlatform();
    if (size == 0)
        return 0;
    // The context goes first: closing a connection that an answer left open
    // runs the transport's hook.
    auto owner = std::make_unique<soaptest::Context>(SOAP_C_UTFSTRING);
    soaptest::Context& context = *owner;
    soap_set_namespaces(context, namespaces);
    soaptest::FakeTransport transport(context);
    transport.answerRaw(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    const std::string endpoint = "http://tova.example:8080/IntegrationAPI/";
    switch (data[0] % 4) {
    case 0: {
        auth__UserDetail user;
        user.userName = "u";
        auth__AuthReply* reply = nullptr;
        soap_call_auth__authenticate(context, (endpoint + "AuthenticationWS").c_str(), nullptr, &user, reply);
        break;
    }
    case 1: {
        conv__UserDetail user;
        conv__ConvDetailArray* table = nullptr;
        soap_call_conv__getConvDetail(context, (endpoint + "ConvWS").c_str(), nullptr, &user, "InDesign", table);
        break;
    }
    case 2: {
        workspace__UserDetail user;
        workspace__WorkspaceDetailArray* list = nullptr;
        soap_call_workspace__getWorkspaceList(context, (endpoint + "WorkspaceWS").c_str(), nullptr, &user, list);
        break;
    }
    default: {
        context__UserDetail user;
        context__ContextDetailArray* list = nullptr;
        soap_call_context__getContextList(context, (endpoint + "ContextWS").c_str(), nullptr, &user, list);
        break;
    }
    }
    owner.reset();
    fuzz::forgetQueuedLogLines();
    return 0;
}
