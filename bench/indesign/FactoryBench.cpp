// Every iterator hands out its items through the page factory, so the kind
// decision and the page item it builds sit on every document walk. Peer: the
// host's own walk reading each item's class and pasteboard bounds.
#include "bench/core/Ratios.h"
#include "host/Builder.h"
#include "host/Database.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/model/dtpDocument.h"
#include "logic/tags/dtpPageItemIterator.h"

#include <benchmark/benchmark.h>

namespace {

// Times a walk over a page of mixed frames twice, once through the plug-in's iterator and page
// factory and once through the host's own calls, and registers the ratios between them. Both
// benchmarks build the same document, so their item counts agree. The constructor starts the
// session and installs the factory before any frame is made; the destructor puts the earlier
// factory back and then stops the session.
struct Document {
    explicit Document(int frames) {
        inTOVALogicRegistry::ensureRegistered();  // the iterators walk items with the plug-in's data
        host::Session::Start();
        fPrevious = dtpPageItemFactory::install(&fFactory);
        db = host::DocumentBuilder().Build();
        for (int i = 0; i < frames; ++i) {
            // Lays frames on a grid of 20 columns and 30 rows: frame 47 lands at x 175, y 40. From
            // frame 600 on the places repeat, so larger documents stack frames on top of each
            // other.
            const double x = (i % 20) * 25.0, y = (i / 20 % 30) * 20.0;
            if (i % 2)
                host::AddTextFrame(db, 0, {x, y, x + 20, y + 15});
            else
                host::AddFrame(db, 0, {x, y, x + 20, y + 15});
        }
    }
    ~Document() {
        // Must run here, because fFactory is destroyed right after this body and must not stay
        // installed.
        dtpPageItemFactory::install(fPrevious);
        host::Session::Stop();
    }
    inTOVAPageFactory fFactory;
    dtpPageItemFactory* fPrevious = nullptr;
    host::IDataBase* db = nullptr;
};

void BM_FactoryWalk(benchmark::State& state) {
    Document document(static_cast<int>(state.range(0)));
    // Declared after the document, so it is destroyed first, while the session still runs.
    dtpDocument model(std::make_unique<inTOVADocumentHelper>(host::LayoutUtils::GetDocument(document.db)));
    const dtpPageItemIteratorOptions options = getDefaultIteratorOptions();
    for (auto _ : state) {
        double sum = 0;
        // Created inside the timed loop, so setting up the iterator is part of the measured cost.
        std::unique_ptr<dtpPageItemIterator> items = createDocumentItemIterator(options, model);
        while (items->next()) {
            std::unique_ptr<dtpPageItem> item = items->getPageItem();
            double left = 0, top = 0, right = 0, bottom = 0;
            item->getBounds(left, top, right, bottom, false, false);
            // The sum gives the bounds a use, so the compiler cannot drop the work.
            sum += left;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FactoryWalk)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_HostWalk(benchmark::State& state) {
    Document document(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        double sum = 0;
        // The item list is fetched anew on each pass, matching the iterator that the factory walk
        // creates each time.
        for (host::UID uid : host::LayoutUtils::AllPageItems(document.db)) {
            const host::UIDRef item(document.db, uid);
            if (!document.db->GetClass(uid).isValid())
                continue;
            sum += host::Geometry::GetBoundsInPasteboard(item).left;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HostWalk)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The names must equal the registered benchmark names with their argument. In the second ratio, a
// value near 10 means the cost per item stays flat. The && chain stops at the first addRatio that
// returns false.
const bool kRatios = addRatio("factory walk / host walk, 1000 frames", "BM_FactoryWalk/1000", "BM_HostWalk/1000") &&
                     addRatio("factory walk 1000 / 100 frames", "BM_FactoryWalk/1000", "BM_FactoryWalk/100");

}  // namespace
