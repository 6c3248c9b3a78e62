// Automatic pagination end to end: a section of N generated products
// paginated by perform() into a new document on the stand-in host, against
// the TOVA test server over loopback HTTP. Reports pages a minute and server
// requests per product; the cost of 1,000 products is compared with 200.
#include "bench/core/Ratios.h"
#include "host/Commands.h"
#include "host/Session.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/indesign/inTOVACachedDocHelper.h"
#include "logic/indesign/inTOVADocumentFiles.h"
#include "logic/indesign/inTOVALogicRegistry.h"
#include "logic/indesign/inTOVAPageFactory.h"
#include "logic/indesign/inTOVAPlatformServices.h"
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
#include "logic/tags/dtpPageItemFactory.h"
#include "tests/support/TovaTestServer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>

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

std::string scratch() {
    static const std::string root = [] {
        char pattern[] = "/tmp/quillon-autopage-bench-XXXXXX";
        return std::string(::mkdtemp(pattern));
    }();
    return root;
}

testsupport::TovaTestServer& serverFor(int products) {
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

void BM_AutopageSection(benchmark::State& state) {
    const int products = static_cast<int>(state.range(0));
    testsupport::TovaTestServer& server = serverFor(products);
    host::SessionOptions session;
    session.documentFolder = scratch() + "/docs";
    session.homeFolder = scratch();
    std::filesystem::create_directories(session.documentFolder);
    writeLogOptions(session.homeFolder);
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

    // A part ends once the section has its minimum pages (a new document a
    // part, as the main job makes them): the calls go on from the reply's
    // firstPage and mountNth until the whole section stands.
    const auto request = [products](std::int32_t firstPage, std::int32_t next) {
        return L"<autopage2 V=\"V-BASE\" processInternalID=\"bench\" firstPage=\"" + std::to_wstring(firstPage) +
               L"\"><mount sectionID=\"SEC-SERIES\" mountNth=\"" + std::to_wstring(next) + L"\" untilNth=\"" +
               std::to_wstring(products) + L"\" /></autopage2>";
    };
    std::int64_t pages = 0, requests = 0, parts = 0, mounted = 0;
    for (auto _ : state) {
        server.reset();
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
            ++parts;
        }
        mounted += next;
        pages += firstPage - 3;
        requests += totalRequests(server);
        if (std::getenv("QUILLON_BENCH_COUNTERS"))
            std::fprintf(stderr, "%d products: %s\n", products, server.counters().c_str());
        state.PauseTiming();
        dtpCachedDoc::flushCache();
        host::CmdUtils::ProcessScheduledCmds(0);
        state.ResumeTiming();
    }
    state.counters["parts"] = benchmark::Counter(static_cast<double>(parts), benchmark::Counter::kAvgIterations);
    state.counters["mounted"] = benchmark::Counter(static_cast<double>(mounted), benchmark::Counter::kAvgIterations);
    state.counters["pages"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kAvgIterations);
    state.counters["pages_per_minute"] =
        benchmark::Counter(static_cast<double>(pages) * 60.0, benchmark::Counter::kIsRate);
    state.counters["requests_per_product"] = benchmark::Counter(
        static_cast<double>(requests) / static_cast<double>(products), benchmark::Counter::kAvgIterations);

    dtpDBInterface::instance().clearCurrentConnection();
    dtpAutopageJustification::install(previousJustification);
    dtpDocumentSaveAction::install(previousSave);
    dtpCachedDocHelper::install(previousCreator);
    dtpPageItemFactory::install(previousFactory);
    host::Session::Stop();
}
BENCHMARK(BM_AutopageSection)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
