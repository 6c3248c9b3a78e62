// 1,000 sequential small SOAP calls (the context list) against the TOVA test
// server, over HTTP and HTTPS: through the system's call frame (fresh context,
// endpoint rewriting, preparation, timing record, reply conversion) and as a
// bare gSOAP call on a fresh context, in the same run.
#include <benchmark/benchmark.h>

#include <stdsoap2.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpPlatformServices.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/server/dtpBase64.h"
#include "logic/server/dtpContextInterface.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpPerformance.h"
#include "logic/soap/ContextWS.h"
#include "logic/soap/SoapCall.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TovaTestServer.h"

namespace {

class BenchPlatform : public dtpPlatformServices {
public:
    dtpTOVAAppDataHolder* workspaceAppData() override { return &fWorkspace; }
    std::string homeFolder() override { return fHome; }
    std::string homeVariable() override { return fHome; }
    dtpTOVAAppDataHolder fWorkspace;
    std::string fHome;
};

struct Environment {
    Environment()
    {
        char pattern[] = "/tmp/quillon-bench-XXXXXX";
        root = mkdtemp(pattern);
        platform.fHome = root + "/home";
        std::string process = platform.fHome + "/tova-dtp/indesign/";
        std::filesystem::create_directories(process);
        scope = std::make_unique<dtpScopedPlatformServices>(platform);
        std::ofstream(process + "inTOVALogOptions.xml")
            << "<dtpLogOptions>\n\t<dtpLogFile targetName=\"main\" file=\"" << root
            << "/bench.log\" maxsize=\"10000000\" />\n\t<dtpDynamicConfig name=\"extraCAFile\" value=\""
            << certificates.caFile() << "\" />\n</dtpLogOptions>\n";
        dtpLog::getInstance().start();
        ok = certificates.ok() && http.start() &&
             https.start(testsupport::TovaTestServer::Options::https(certificates));
    }
    ~Environment()
    {
        scope.reset();
        std::filesystem::remove_all(root);
    }
    dtpDBConnection connection(bool tls) const
    {
        dtpDBConnection c;
        c.user = L"demo";
        c.password = base64Encode("demo");
        std::string server = tls ? https.localhostUrl() : http.hostAndPort();
        c.server = std::wstring(server.begin(), server.end());
        return c;
    }

    std::string root;
    BenchPlatform platform;
    std::unique_ptr<dtpScopedPlatformServices> scope;
    testsupport::TestCertificates certificates;
    testsupport::TovaTestServer http;
    testsupport::TovaTestServer https;
    bool ok = false;
};

// Destroyed at exit, which stops both servers.
Environment& environment()
{
    static Environment e;
    return e;
}

void frameCall(benchmark::State& state, bool tls)
{
    Environment& e = environment();
    if (!e.ok) {
        state.SkipWithError("test server not running");
        return;
    }
    const dtpDBConnection connection = e.connection(tls);
    for (auto _ : state) {
        std::vector<dtpContextDetail> contexts = dtpContextInterface::getContextList(connection);
        if (contexts.size() != 3)
            state.SkipWithError("wrong answer");
        benchmark::DoNotOptimize(contexts);
    }
    // The records of the calls are not what is measured.
    dtpPerformance::resetForTesting();
}

void bareCall(benchmark::State& state, bool tls)
{
    Environment& e = environment();
    if (!e.ok) {
        state.SkipWithError("test server not running");
        return;
    }
    const std::string endpoint =
        (tls ? e.https.localhostUrl() : e.http.baseUrl()) + "/IntegrationAPI/ContextWS";
    for (auto _ : state) {
        struct soap* context = soap_new();
        if (tls)
            soap_ssl_client_context(context, SOAP_SSL_DEFAULT, nullptr, nullptr, e.certificates.caFile().c_str(),
                                    nullptr, nullptr);
        context__UserDetail user;
        user.userName = "demo";
        user.password = base64Encode("demo");
        context__ContextDetailArray* reply = nullptr;
        if (soap_call_context__getContextList(context, endpoint.c_str(), nullptr, &user, reply) != SOAP_OK ||
            !reply || reply->value.size() != 3)
            state.SkipWithError("call failed");
        soap_destroy(context);
        soap_end(context);
        soap_free(context);
    }
}

BENCHMARK_CAPTURE(frameCall, http, false)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bareCall, http, false)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frameCall, https, true)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bareCall, https, true)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
