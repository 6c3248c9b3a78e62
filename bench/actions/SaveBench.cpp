// A choice 3 save (file and one record per page) of documents of 20 and 200
// pages, each page with three placed frames, against the TOVA test server.
// Its peer is the work the save cannot avoid: one preview per page. Both
// must grow linearly with the pages (the document is recomposed once).
#include "host/Builder.h"
#include "host/Documents.h"
#include "host/Session.h"
#include "logic/actions/dtpSaveDocToDBHandler.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/place/dtpObjectRetrievalMount.h"
#include "logic/server/dtpBase64.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpObjectRetrievalService.h"
#include "logic/server/dtpVersionMappingService.h"
#include "tests/support/TovaTestServer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Times saving a document to the test server against rendering its page previews alone. Both
// benchmarks share one Fixture, made on first use, which starts the host session, registers the
// logic's services, starts the server and logs in, leaving the outcome in fOK for the save
// benchmark to test. Each benchmark then has the fixture build a document of the wanted page count
// before its timed loop starts.
struct Fixture {
    Fixture()
    {
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array
        // and not a literal.
        char pattern[] = "/tmp/quillon-savebench-XXXXXX";
        fFolder = mkdtemp(pattern);
        host::Session::Start();
        dtpPageItemFactory::install(&fFactory);
        inTOVALogicRegistry::ensureRegistered();
        dtpObjectRetrievalService::process();
        dtpVersionMappingService::service();
        installMountSettingsReader();
        fOK = fServer.start();
        // Each char is widened to one wchar_t on the way to the login, which is right for ASCII
        // text such as a host and port.
        const std::string server = fServer.hostAndPort();
        // The && skips the login when the server did not start.
        fOK = fOK && dtpDBInterface::instance().authenticate(std::wstring(server.begin(), server.end()), L"demo",
                                                              base64Encode(std::string("demo")), L"", 0, L"", "");
    }
    ~Fixture()
    {
        // The destructor's body runs before the members are destroyed, so the installed factory
        // still exists while the session stops.
        fServer.stop();
        host::Session::Stop();
        std::filesystem::remove_all(fFolder);
    }
    host::IDataBase* document(int pages)
    {
        host::DocumentBuilder builder;
        // The round brackets matter: 20 pages give twenty spreads of one page, where braces would
        // give two spreads, of 20 pages and of 1.
        builder.Name("Bench" + std::to_string(pages) + ".indd").Spreads(std::vector<int>(pages, 1));
        host::IDataBase* db = builder.Build();
        // The frames on a page run from 60 to 180, 210 to 330 and 360 to 480, so they leave 30
        // between them.
        for (int page = 0; page < pages; ++page)
            for (int frame = 0; frame < 3; ++frame)
                host::AddFrame(db, page, {40.0, 60.0 + 150 * frame, 300.0, 180.0 + 150 * frame});
        host::DocUtils::SaveDocumentAs(host::LayoutUtils::GetDocument(db),
                                       host::IDFile(fFolder + "/Bench" + std::to_string(pages) + ".indd"));
        return db;
    }

    std::string fFolder;
    inTOVAPageFactory fFactory;
    testsupport::TovaTestServer fServer;
    bool fOK = false;
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

void BM_SaveChoice3(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.fOK) {
        state.SkipWithError("test server not running");
        return;
    }
    // The library may call a benchmark function several times to settle its iteration count; each
    // call builds a new document under the same path, outside the timing.
    host::IDataBase* db = f.document(static_cast<int>(state.range(0)));
    dtpDocument document(std::make_unique<inTOVADocumentHelper>(host::LayoutUtils::GetDocument(db)));
    const dtpTOVAObjectRef section(L"SEC-TOOLS", L"PublicationSection");
    const dtpContextID context(L"CTX-EN");
    for (auto _ : state) {
        // The handler is new in each iteration but the document is not, so later iterations save a
        // document that has been saved before.
        dtpSaveDocToDBHandler handler(document, 3, section, context, false, 0, false);
        if (!handler.performSave(L"", {}))
            state.SkipWithError("save failed");
    }
    state.counters["pages"] = static_cast<double>(state.range(0));
}

void BM_PreviewsAlone(benchmark::State& state)
{
    Fixture& f = fixture();
    host::IDataBase* db = f.document(static_cast<int>(state.range(0)));
    inTOVADocumentHelper helper(host::LayoutUtils::GetDocument(db));
    // One iteration renders every page, so its time can be set beside that of one whole save.
    for (auto _ : state)
        for (int page = 0; page < state.range(0); ++page)
            benchmark::DoNotOptimize(helper.getPagePreview(page, false, 200));
    state.counters["pages"] = static_cast<double>(state.range(0));
}

}  // namespace

// Ten times the pages should take about ten times as long if the growth is linear.
BENCHMARK(BM_SaveChoice3)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewsAlone)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);
