// Sequential small SOAP calls (the context list) against the TOVA test server,
// over HTTP and HTTPS, through the system's call frame (its context, endpoint
// rewriting, preparation, timing record, reply conversion) and as a bare
// gSOAP call, in the same run, in two like-for-like pairs:
// - on a kept connection: the frame as every call runs it, and the bare call
//   on one context whose connection gSOAP keeps alive;
// - on a new connection a call: the frame with its kept connections closed
//   before each call, and the bare call on a fresh context that opens and
//   closes its own.
// Over HTTPS both sides use a TLS context loaded once and verify the peer
// and its host name on every new connection. The floor under the new
// connections is a TLS handshake with the same server (connect, handshake
// with verification, close). The ratios compare the client's CPU time: the
// test server's answer, which both sides wait for alike, is on the clock
// (shown beside them). Every benchmark first makes some untimed calls, so
// that connections, TLS state and memory are warm when the timing starts.
#include <benchmark/benchmark.h>

#include <stdsoap2.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "bench/core/Ratios.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpPlatformServices.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/data/dtpAppDataStore.h"
#include "logic/server/dtpBase64.h"
#include "logic/server/dtpContextInterface.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpInterfaceUtils.h"
#include "logic/server/dtpPerformance.h"
#include "logic/server/dtpSoapTransportPool.h"
#include "logic/soap/ContextWS.h"
#include "logic/soap/SoapCall.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TovaTestServer.h"

namespace {

class BenchPlatform : public dtpPlatformServices, public dtpAppDataStore {
public:
    const dtpTOVAAppDataHolder* workspaceAppData() override { return &fWorkspace; }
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
        storeScope = std::make_unique<dtpScopedAppDataStore>(platform);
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
        storeScope.reset();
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

    // The contexts of the test catalogue, asked once before timing: every
    // call must answer all of them.
    size_t contextCount()
    {
        if (fContextCount == 0)
            fContextCount = dtpContextInterface::getContextList(connection(false)).size();
        return fContextCount;
    }

    // Connections the server accepted for the calls since the last report
    // (reported only when asked: the warm-up's are forgotten).
    void countConnections(benchmark::State& state, bool tls, bool report = true)
    {
        testsupport::TovaTestServer& server = tls ? https : http;
        if (report)
            state.counters["connections"] = static_cast<double>(server.connections());
        server.control("DELETE", "/log");
    }

    std::string root;
    BenchPlatform platform;
    std::unique_ptr<dtpScopedPlatformServices> scope;
    std::unique_ptr<dtpScopedAppDataStore> storeScope;
    testsupport::TestCertificates certificates;
    testsupport::TovaTestServer http;
    testsupport::TovaTestServer https;
    bool ok = false;
    size_t fContextCount = 0;
};

// Destroyed at exit, which stops both servers.
Environment& environment()
{
    static Environment e;
    return e;
}

std::string contextEndpoint(Environment& e, bool tls)
{
    return (tls ? e.https.localhostUrl() : e.http.baseUrl()) + "/IntegrationAPI/ContextWS";
}

// The TLS context made once as the frame makes it: the CA bundle that the
// frame's CA file copies, the system's default paths and the test CA.
SSL_CTX* sharedTlsContext(Environment& e)
{
    struct soap* maker = soap_new();
    soap_ssl_client_context(maker, SOAP_SSL_DEFAULT, nullptr, nullptr, getSystemCABundle().c_str(), nullptr,
                            nullptr);
    SSL_CTX* shared = maker->ctx;
    SSL_CTX_load_verify_locations(shared, e.certificates.caFile().c_str(), nullptr);
    SSL_CTX_up_ref(shared);
    soap_free(maker);
    return shared;
}

void useTlsContext(struct soap* context, SSL_CTX* shared)
{
    SSL_CTX_up_ref(shared);
    context->ctx = shared;
    context->ssl_flags = SOAP_SSL_CLIENT | SOAP_SSL_DEFAULT;
}

// Untimed calls before the timing starts.
constexpr int kWarmUpCalls = 50;

// One bare call of the context list; false when it failed or answered wrongly.
bool bareContextList(struct soap* context, const std::string& endpoint, Environment& e)
{
    context__UserDetail user;
    user.userName = "demo";
    user.password = base64Encode("demo");
    context__ContextDetailArray* reply = nullptr;
    return soap_call_context__getContextList(context, endpoint.c_str(), nullptr, &user, reply) == SOAP_OK && reply &&
           reply->value.size() == e.contextCount();
}

// The running test server, or null after marking the benchmark skipped;
// with needContexts also null when the catalogue lists no context.
Environment* readyEnvironment(benchmark::State& state, bool needContexts)
{
    Environment& e = environment();
    if (!e.ok) {
        state.SkipWithError("test server not running");
        return nullptr;
    }
    if (needContexts && e.contextCount() == 0) {
        state.SkipWithError("no contexts");
        return nullptr;
    }
    return &e;
}

// Warms the calls up untimed, then times them; the connections the server
// accepted for the timed calls are reported beside them.
template <class Call>
void timeCalls(benchmark::State& state, Environment& e, bool tls, const Call& call, const char* failure)
{
    for (int i = 0; i < kWarmUpCalls; ++i)
        call();
    e.countConnections(state, tls, false);
    for (auto _ : state) {
        if (!call())
            state.SkipWithError(failure);
    }
    e.countConnections(state, tls);
}

// The frame's calls; with newConnection every call finds no kept connection
// and opens its own, as the bare call on a fresh context does.
void frameCalls(benchmark::State& state, bool tls, bool newConnection)
{
    Environment* ready = readyEnvironment(state, true);
    if (!ready)
        return;
    Environment& e = *ready;
    const dtpDBConnection connection = e.connection(tls);
    const auto call = [&] {
        if (newConnection)
            closeKeptConnections();
        return dtpContextInterface::getContextList(connection).size() == e.contextCount();
    };
    if (tls) {
        // The first HTTPS call writes the frame's CA file, and a CA file changed
        // within the last two seconds is compared by its content on every call
        // until it settles: a one-off start-up cost, not the call measured here.
        call();
        std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    }
    timeCalls(state, e, tls, call, "wrong answer");
    // The records of the calls are not what is measured.
    dtpPerformance::resetForTesting();
}

void frameCall(benchmark::State& state, bool tls)
{
    frameCalls(state, tls, false);
}

void frameNewConnectionCall(benchmark::State& state, bool tls)
{
    frameCalls(state, tls, true);
}

void bareCall(benchmark::State& state, bool tls)
{
    Environment* ready = readyEnvironment(state, false);
    if (!ready)
        return;
    Environment& e = *ready;
    const std::string endpoint = contextEndpoint(e, tls);
    SSL_CTX* shared = tls ? sharedTlsContext(e) : nullptr;
    const auto call = [&] {
        struct soap* context = soap_new();
        if (tls)
            useTlsContext(context, shared);
        const bool ok = bareContextList(context, endpoint, e);
        soap_destroy(context);
        soap_end(context);
        soap_free(context);
        return ok;
    };
    timeCalls(state, e, tls, call, "call failed");
    if (shared)
        SSL_CTX_free(shared);
}

// The frame's receive time-out (its default): with a time-out gSOAP waits
// for each read in select, so the peers that keep a connection wait alike.
constexpr int kReceiveTimeout = 900;

void bareKeptCall(benchmark::State& state, bool tls)
{
    Environment* ready = readyEnvironment(state, false);
    if (!ready)
        return;
    Environment& e = *ready;
    const std::string endpoint = contextEndpoint(e, tls);
    struct soap* context = soap_new1(SOAP_IO_KEEPALIVE);
    context->recv_timeout = kReceiveTimeout;
    SSL_CTX* shared = tls ? sharedTlsContext(e) : nullptr;
    if (tls)
        useTlsContext(context, shared);
    const auto call = [&] {
        const bool ok = bareContextList(context, endpoint, e);
        soap_destroy(context);
        soap_end(context);
        return ok;
    };
    timeCalls(state, e, tls, call, "call failed");
    soap_free(context);
    if (shared)
        SSL_CTX_free(shared);
}

double threadCpuMicroseconds()
{
    struct timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) * 1e-3;
}

// The two kept-connection peers in turns, call by call, each call's CPU time
// taken alone: a machine whose load changes between two benchmarks changes
// both sides of this ratio alike.
void pairedKeptCalls(benchmark::State& state, bool tls)
{
    Environment* ready = readyEnvironment(state, true);
    if (!ready)
        return;
    Environment& e = *ready;
    const dtpDBConnection connection = e.connection(tls);
    const std::string endpoint = contextEndpoint(e, tls);
    struct soap* context = soap_new1(SOAP_IO_KEEPALIVE);
    context->recv_timeout = kReceiveTimeout;
    SSL_CTX* shared = tls ? sharedTlsContext(e) : nullptr;
    if (tls)
        useTlsContext(context, shared);
    const auto frame = [&] { return dtpContextInterface::getContextList(connection).size() == e.contextCount(); };
    const auto bare = [&] {
        const bool ok = bareContextList(context, endpoint, e);
        soap_destroy(context);
        soap_end(context);
        return ok;
    };
    if (tls) {
        frame();  // writes the CA file; see frameCalls
        std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    }
    for (int i = 0; i < kWarmUpCalls; ++i)
        frame() && bare();
    e.countConnections(state, tls, false);
    double frameTime = 0.0, bareTime = 0.0;
    for (auto _ : state) {
        double start = threadCpuMicroseconds();
        const bool frameOk = frame();
        const double middle = threadCpuMicroseconds();
        const bool bareOk = bare();
        const double end = threadCpuMicroseconds();
        frameTime += middle - start;
        bareTime += end - middle;
        if (!frameOk || !bareOk)
            state.SkipWithError("call failed");
    }
    e.countConnections(state, tls);
    soap_free(context);
    if (shared)
        SSL_CTX_free(shared);
    dtpPerformance::resetForTesting();
    const double calls = static_cast<double>(state.iterations());
    state.counters["frame_cpu_us"] = frameTime / calls;
    state.counters["bare_cpu_us"] = bareTime / calls;
    reportFigure(std::string("SOAP call, kept connection, ") + (tls ? "HTTPS" : "HTTP") +
                     ": frame / bare, paired (CPU)",
                 bareTime > 0 ? frameTime / bareTime : 0.0);
}

// The least a call with a context of its own costs on a kept connection: a
// fresh context per call (as the frame has), taking over the previous
// call's socket and TLS connection through gSOAP's own fields.
void bareHandedCall(benchmark::State& state, bool tls)
{
    Environment* ready = readyEnvironment(state, false);
    if (!ready)
        return;
    Environment& e = *ready;
    const std::string endpoint = contextEndpoint(e, tls);
    SSL_CTX* shared = tls ? sharedTlsContext(e) : nullptr;
    SOAP_SOCKET socket = SOAP_INVALID_SOCKET;
    SSL* ssl = nullptr;
    const auto call = [&] {
        struct soap* context = soap_new1(SOAP_IO_KEEPALIVE);
        context->recv_timeout = kReceiveTimeout;
        if (tls)
            useTlsContext(context, shared);
        if (soap_valid_socket(socket)) {
            soap_set_endpoint(context, endpoint.c_str());
            context->socket = socket;
            context->ssl = ssl;
            context->keep_alive = 1;
        }
        const bool ok = bareContextList(context, endpoint, e);
        socket = context->keep_alive ? context->socket : SOAP_INVALID_SOCKET;
        ssl = soap_valid_socket(socket) ? context->ssl : nullptr;
        if (soap_valid_socket(socket)) {
            context->socket = SOAP_INVALID_SOCKET;
            context->ssl = nullptr;
            context->bio = nullptr;
            context->keep_alive = 0;
        }
        soap_destroy(context);
        soap_end(context);
        soap_free(context);
        return ok;
    };
    timeCalls(state, e, tls, call, "call failed");
    if (ssl)
        SSL_free(ssl);
    if (soap_valid_socket(socket))
        close(socket);
    if (shared)
        SSL_CTX_free(shared);
}

// Connect, a full handshake verifying the server's certificate and name, close.
void tlsHandshake(benchmark::State& state)
{
    Environment* ready = readyEnvironment(state, false);
    if (!ready)
        return;
    Environment& e = *ready;
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    SSL_CTX_load_verify_locations(context, e.certificates.caFile().c_str(), nullptr);
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(e.https.port()));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    const auto handshake = [&] {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        SSL* ssl = SSL_new(context);
        SSL_set1_host(ssl, "localhost");
        SSL_set_tlsext_host_name(ssl, "localhost");
        const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                        SSL_set_fd(ssl, fd) && SSL_connect(ssl) == 1 && SSL_get_verify_result(ssl) == X509_V_OK;
        SSL_shutdown(ssl);
        SSL_free(ssl);
        close(fd);
        return ok;
    };
    for (int i = 0; i < kWarmUpCalls; ++i)
        handshake();
    for (auto _ : state) {
        if (!handshake())
            state.SkipWithError("handshake failed");
    }
    SSL_CTX_free(context);
}

constexpr int kKeptCalls = 2000;
constexpr int kNewConnectionCalls = 500;

BENCHMARK_CAPTURE(frameCall, http, false)->Iterations(kKeptCalls)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bareKeptCall, http, false)->Iterations(kKeptCalls)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frameCall, https, true)->Iterations(kKeptCalls)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bareKeptCall, https, true)->Iterations(kKeptCalls)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(pairedKeptCalls, http, false)->Iterations(kKeptCalls)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(pairedKeptCalls, https, true)->Iterations(kKeptCalls)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bareHandedCall, http, false)->Iterations(kKeptCalls)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bareHandedCall, https, true)->Iterations(kKeptCalls)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frameNewConnectionCall, http, false)->Iterations(kNewConnectionCalls)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bareCall, http, false)->Iterations(kNewConnectionCalls)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frameNewConnectionCall, https, true)->Iterations(kNewConnectionCalls)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bareCall, https, true)->Iterations(kNewConnectionCalls)->Unit(benchmark::kMicrosecond);
BENCHMARK(tlsHandshake)->Iterations(kNewConnectionCalls)->Unit(benchmark::kMicrosecond);

const bool kRatios =
    addCpuRatio("SOAP call, kept connection, HTTP: frame / bare (CPU)", "frameCall/http/iterations:2000",
                "bareKeptCall/http/iterations:2000") &&
    addCpuRatio("SOAP call, kept connection, HTTPS: frame / bare (CPU)", "frameCall/https/iterations:2000",
                "bareKeptCall/https/iterations:2000") &&
    addCpuRatio("SOAP call, new connection, HTTP: frame / bare (CPU)", "frameNewConnectionCall/http/iterations:500",
                "bareCall/http/iterations:500") &&
    addCpuRatio("SOAP call, new connection, HTTPS: frame / bare (CPU)", "frameNewConnectionCall/https/iterations:500",
                "bareCall/https/iterations:500") &&
    addCpuRatio("kept HTTP: frame / bare on a fresh context a call (CPU)", "frameCall/http/iterations:2000",
                "bareHandedCall/http/iterations:2000") &&
    addCpuRatio("kept HTTPS: frame / bare on a fresh context a call (CPU)", "frameCall/https/iterations:2000",
                "bareHandedCall/https/iterations:2000") &&
    addRatio("SOAP call, kept connection, HTTP: frame / bare (clock)", "frameCall/http/iterations:2000",
             "bareKeptCall/http/iterations:2000") &&
    addRatio("SOAP call, kept connection, HTTPS: frame / bare (clock)", "frameCall/https/iterations:2000",
             "bareKeptCall/https/iterations:2000") &&
    addRatio("SOAP call, new connection, HTTP: frame / bare (clock)", "frameNewConnectionCall/http/iterations:500",
             "bareCall/http/iterations:500") &&
    addRatio("SOAP call, new connection, HTTPS: frame / bare (clock)", "frameNewConnectionCall/https/iterations:500",
             "bareCall/https/iterations:500") &&
    addRatio("new HTTPS connection, frame / TLS handshake alone (clock)", "frameNewConnectionCall/https/iterations:500",
             "tlsHandshake/iterations:500");

}  // namespace
