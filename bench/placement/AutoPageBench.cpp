// Automatic pagination end to end: a section of N generated products
// paginated by perform() into a new document on the stand-in host, against
// the TOVA test server over loopback HTTP. Client and server take turns, so
// pages a minute are counted by the wall clock, beside the client's own CPU
// figure and the server's share of the CPU time (the server is a child
// process: its time comes from /proc); requests a product from the server's
// counters. A whole untimed run of the section comes first, so that the
// timed one finds memory, caches and the server warm (the server answers the
// object reads it has answered before from what it kept). The cost of 1,000
// products is compared with 200.
#include "bench/core/Ratios.h"
#include "host/Commands.h"
#include "host/Session.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/indesign/document/inTOVACachedDocHelper.h"
#include "logic/indesign/document/inTOVADocumentFiles.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/indesign/adapter/inTOVAPlatformServices.h"
#include "logic/model/dtpCachedDoc.h"
#include "logic/model/dtpCachedDocHelper.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentFiles.h"
#include "logic/placement/dtpAutoPlaceHandler2.h"
#include "logic/placement/dtpPlaceHandler.h"
#include "logic/server/dtpBase64.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpObjectRetrievalService.h"
#include "logic/server/dtpVersionMappingService.h"
#include "logic/model/dtpPageItemFactory.h"
#include "tests/support/TovaTestServer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include <time.h>
#include <unistd.h>

namespace {

// The server write is not measured: a save that takes the part and returns.
class NoSave : public dtpDocumentSaveAction {
public:
    bool saveToDatabase(dtpDocument&, std::int32_t, const dtpTOVAObjectRef&, const dtpContextID&,
                        std::vector<dtpPagePlanState>&, const std::wstring&, bool) override {
        return true;
    }
};

class NoJustification : public dtpAutopageJustification {
public:
    bool justifyPages(dtpDocument&, std::int32_t, std::int32_t) override { return true; }
};

// One catalogue copy and one server per product count.
struct Catalogue {
    std::string folder;
    std::unique_ptr<testsupport::TovaTestServer> server;
};

// The bench's folder (catalogue copies, documents, home), removed at exit.
struct Scratch {
    Scratch() {
        char pattern[] = "/tmp/quillon-autopage-bench-XXXXXX";
        root = ::mkdtemp(pattern);
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    std::string root;
};

std::string scratch() {
    static const Scratch folder;
    return folder.root;
}

testsupport::TovaTestServer& serverFor(int products) {
    // Made first, so it goes last: after the servers that read from it stopped.
    scratch();
    static std::map<int, Catalogue> catalogues;
    Catalogue& entry = catalogues[products];
    if (!entry.server) {
        entry.folder = scratch() + "/catalogue-" + std::to_string(products);
        const std::string make = std::string("python3 ") + QUILLON_MAKE_CATALOGUE + " --out " + entry.folder +
                                 " --products " + std::to_string(products) + " && " + QUILLON_TEMPLATE_DOCS + " " +
                                 entry.folder + "/assets";
        if (std::system(make.c_str()) != 0)
            std::abort();
        entry.server = std::make_unique<testsupport::TovaTestServer>();
        testsupport::TovaTestServer::Options options;
        options.catalogue = entry.folder;
        if (!entry.server->start(options))
            std::abort();
    }
    return *entry.server;
}

// The run as the plug-in makes it in the bench's own home (not the user's
// log options): no document window, so each part's document is closed when
// its run ends, and "writeback" keeps the parts' files and writes nothing.
void writeLogOptions(const std::string& home) {
    const std::string folder = home + "/tova-dtp/indesign/";
    std::filesystem::create_directories(folder + "logs");
    std::ofstream(folder + "inTOVALogOptions.xml")
        << "<dtpLogOptions>\n"
           "\t<dtpLogFile targetName=\"dtpLog\" file=\"" << folder << "logs/inTOVA.0.log\" maxsize=\"10M\" />\n"
           "\t<dtpLogRule category=\"dtpAutopage:noDocWindow\" level=\"debug\" target=\"dtpLog\" />\n"
           "\t<dtpDynamicConfig name=\"dtpAutopage:writeback\" value=\"1\" />\n"
           "</dtpLogOptions>\n";
}

int totalRequests(const testsupport::TovaTestServer& server) {
    const std::string counters = server.counters();
    static const std::regex number(": ([0-9]+)");
    int total = 0;
    for (auto it = std::sregex_iterator(counters.begin(), counters.end(), number); it != std::sregex_iterator(); ++it)
        total += std::stoi((*it)[1]);
    return total;
}

double ownCpuSeconds() {
    struct timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// User and system time of another process, all its threads, from /proc.
double processCpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fields after the command name in parentheses, from the state (3).
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0.0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14)
            user = std::stoull(field);
        if (index == 15) {
            system = std::stoull(field);
            break;
        }
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Run {
    std::int64_t pages = 0;
    std::int64_t parts = 0;
    std::int64_t mounted = 0;
};

// The whole section, part by part: a part ends once the section has its
// minimum pages (a new document a part, as the main job makes them), and the
// calls go on from the reply's firstPage and mountNth until the whole section
// stands.
Run paginateSection(int products) {
    const auto request = [products](std::int32_t firstPage, std::int32_t next) {
        return L"<autopage2 V=\"V-BASE\" processInternalID=\"bench\" firstPage=\"" + std::to_wstring(firstPage) +
               L"\"><mount sectionID=\"SEC-SERIES\" mountNth=\"" + std::to_wstring(next) + L"\" untilNth=\"" +
               std::to_wstring(products) + L"\" /></autopage2>";
    };
    Run run;
    std::int32_t firstPage = 3, next = 0;
    while (next < products) {
        dtpAutoPlaceHandler2 handler(dtpAutoPlaceHandler2::Params(request(firstPage, next)), false, nullptr, 0);
        handler.perform();
        const dtpAutoPlaceHandler2::Params& reply = handler.params();
        const std::int32_t reached = reply.mounts.empty() ? next : reply.mounts.front().mountNth;
        if (reached <= next || reply.firstPage <= firstPage)
            break;  // nothing placed: the figures below show it
        firstPage = reply.firstPage;
        next = reached;
        ++run.parts;
    }
    run.mounted = next;
    run.pages = firstPage - 3;
    return run;
}

// Between runs: a pristine catalogue and empty counters on the server, no
// cached template documents in the client.
void startAfresh(testsupport::TovaTestServer& server) {
    server.reset();
    dtpCachedDoc::flushCache();
    host::CmdUtils::ProcessScheduledCmds(0);
}

void BM_AutopageSection(benchmark::State& state) {
    const int products = static_cast<int>(state.range(0));
    testsupport::TovaTestServer& server = serverFor(products);
    host::SessionOptions session;
    session.documentFolder = scratch() + "/docs";
    session.homeFolder = scratch();
    std::filesystem::create_directories(session.documentFolder);
    writeLogOptions(session.homeFolder);
    // The plug-in is in before the session starts, as the host loads it: the
    // workspace is made with the plug-in's application data on it.
    inTOVALogicRegistry::ensureRegistered();
    host::Session::Start(session);
    inTOVAPlatformServices::install();
    // The log as a running plug-in has it (started at load): debug lines
    // cost only their level test instead of being kept in memory as lines
    // from before the start.
    dtpLog::getInstance().start();
    inTOVAPageFactory factory;
    dtpPageItemFactory* previousFactory = dtpPageItemFactory::install(&factory);
    installPlacementEngine();
    const auto previousCreator = dtpCachedDocHelper::install(nullptr);
    installInTOVACachedDocHelper();
    inTOVADocumentFiles files;
    dtpScopedDocumentFiles filesScope(files);
    NoSave save;
    NoJustification justification;
    dtpDocumentSaveAction* previousSave = dtpDocumentSaveAction::install(&save);
    dtpAutopageJustification* previousJustification = dtpAutopageJustification::install(&justification);
    dtpDBConnection connection;
    connection.server = dtpTOVAStringUtils::fromUTF8(server.hostAndPort());
    connection.user = L"demo";
    connection.password = base64Encode(std::string("demo"));
    dtpDBInterface::instance().setCurrentConnection(connection);
    dtpVersionMappingService::service();
    dtpObjectRetrievalService::process();

    // The warm-up: the same run, untimed.
    startAfresh(server);
    paginateSection(products);

    Run total;
    std::int64_t requests = 0;
    double wall = 0.0, clientCpu = 0.0, serverCpu = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        startAfresh(server);
        state.ResumeTiming();
        const auto startWall = std::chrono::steady_clock::now();
        const double startClient = ownCpuSeconds();
        const double startServer = processCpuSeconds(server.pid());
        const Run run = paginateSection(products);
        serverCpu += processCpuSeconds(server.pid()) - startServer;
        clientCpu += ownCpuSeconds() - startClient;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - startWall).count();
        state.PauseTiming();
        total.pages += run.pages;
        total.parts += run.parts;
        total.mounted += run.mounted;
        requests += totalRequests(server);
        if (std::getenv("QUILLON_BENCH_COUNTERS"))
            std::fprintf(stderr, "%d products: %s\n", products, server.counters().c_str());
        state.ResumeTiming();
    }
    const auto average = benchmark::Counter::kAvgIterations;
    const double pages = static_cast<double>(total.pages);
    const double perMinuteClock = wall > 0 ? pages * 60.0 / wall : 0.0;
    const double perMinuteCpu = clientCpu > 0 ? pages * 60.0 / clientCpu : 0.0;
    const double serverShare = clientCpu + serverCpu > 0 ? serverCpu / (clientCpu + serverCpu) : 0.0;
    const double perProduct = static_cast<double>(requests) / static_cast<double>(products) /
                              static_cast<double>(state.iterations());
    state.counters["parts"] = benchmark::Counter(static_cast<double>(total.parts), average);
    state.counters["mounted"] = benchmark::Counter(static_cast<double>(total.mounted), average);
    state.counters["pages"] = benchmark::Counter(pages, average);
    state.counters["pages_min_clock"] = perMinuteClock;
    state.counters["pages_min_cpu"] = perMinuteCpu;
    state.counters["client_cpu_s"] = benchmark::Counter(clientCpu, average);
    state.counters["server_cpu_s"] = benchmark::Counter(serverCpu, average);
    state.counters["server_share"] = serverShare;
    state.counters["requests_product"] = perProduct;
    const std::string size = std::to_string(products) + " products";
    reportFigure("pagination, " + size + ": pages a minute by the clock (>= 1,000)", perMinuteClock);
    reportFigure("pagination, " + size + ": pages a minute of client CPU (>= 2,000)", perMinuteCpu);
    reportFigure("pagination, " + size + ": server share of the CPU time (%)", serverShare * 100.0);
    reportFigure("pagination, " + size + ": requests a product", perProduct);

    dtpDBInterface::instance().clearCurrentConnection();
    dtpAutopageJustification::install(previousJustification);
    dtpDocumentSaveAction::install(previousSave);
    dtpCachedDocHelper::install(previousCreator);
    dtpPageItemFactory::install(previousFactory);
    host::Session::Stop();
}
BENCHMARK(BM_AutopageSection)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

const bool kRatios = addRatio("pagination, 1,000 / 200 products by the clock (5 is linear)",
                              "BM_AutopageSection/1000/iterations:1", "BM_AutopageSection/200/iterations:1");

}  // namespace
