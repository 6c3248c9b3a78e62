// The document iterator over documents of 20 items a page: its cost must
// grow with the pages, not with their square, so the page index of each item
// comes from a count kept as the walk passes the spreads. Peers: the host's
// own walk over the same items, and the page index re-read from every
// earlier spread for each item.
#include "bench/core/Ratios.h"
#include "host/Builder.h"
#include "host/Database.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "logic/indesign/inTOVADocumentHelper.h"
#include "logic/indesign/inTOVALogicRegistry.h"
#include "logic/indesign/inTOVAPageFactory.h"
#include "logic/indesign/inTOVAPageItemIterator.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kItemsPerPage = 20;

struct Pages {
    explicit Pages(int pages) {
        inTOVALogicRegistry::ensureRegistered();
        host::Session::Start();
        fPrevious = dtpPageItemFactory::install(&fFactory);
        db = host::DocumentBuilder().FacingPages(true).Spreads(std::vector<int>(static_cast<std::size_t>(pages / 2), 2)).Build();
        for (int page = 0; page < pages; ++page)
            for (int i = 0; i < kItemsPerPage; ++i) {
                const double x = (i % 5) * 40.0, y = (i / 5) * 40.0;
                host::AddFrame(db, page, {x, y, x + 30, y + 30});
            }
    }
    ~Pages() {
        dtpPageItemFactory::install(fPrevious);
        host::Session::Stop();
    }
    inTOVAPageFactory fFactory;
    dtpPageItemFactory* fPrevious = nullptr;
    host::IDataBase* db = nullptr;
};

void BM_DocumentIterator(benchmark::State& state) {
    Pages pages(static_cast<int>(state.range(0)));
    const inTOVADocumentHelper helper(host::LayoutUtils::GetDocument(pages.db));
    const dtpPageItemIteratorOptions options = getDefaultIteratorOptions();
    for (auto _ : state) {
        inTOVAPageItemIterator walk(&helper, options);
        std::int64_t sum = 0;
        while (walk.next())
            sum += walk.getPageIndex();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * kItemsPerPage);
}
BENCHMARK(BM_DocumentIterator)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

// Calls the function with each spread's index and each of its items.
template <class Function>
void forEachSpreadItem(host::IDataBase* db, const Function& function) {
    host::InterfacePtr<host::ISpreadList> spreads(host::LayoutUtils::GetDocument(db));
    for (int s = 0; s < spreads->GetCount(); ++s)
        for (host::UID item : host::LayoutUtils::ItemsOfSpread(host::UIDRef(db, spreads->GetNthUID(s))))
            function(*spreads, s, item);
}

// The host's walk of every spread's items with the page index re-read from
// the earlier spreads for each item: the cost the running count saves.
void BM_PageIndexReread(benchmark::State& state) {
    Pages pages(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::int64_t sum = 0;
        forEachSpreadItem(pages.db, [&](const host::ISpreadList& spreads, int s, host::UID item) {
            int before = 0;
            for (int earlier = 0; earlier < s; ++earlier)
                before += host::InterfacePtr<host::ISpread>(pages.db, spreads.GetNthUID(earlier))->GetNumPages();
            sum += before + static_cast<std::int64_t>(item.Get() & 1);
        });
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * kItemsPerPage);
}
BENCHMARK(BM_PageIndexReread)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

// The host's own walk: each item's class and pasteboard bounds.
void BM_HostSpreadWalk(benchmark::State& state) {
    Pages pages(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        double sum = 0;
        forEachSpreadItem(pages.db, [&](const host::ISpreadList&, int, host::UID item) {
            if (pages.db->GetClass(item).isValid())
                sum += host::Geometry::GetBoundsInPasteboard(host::UIDRef(pages.db, item)).left;
        });
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * kItemsPerPage);
}
BENCHMARK(BM_HostSpreadWalk)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

const bool kRatios =
    addRatio("document iterator 500 / 50 pages (linear: about 10)", "BM_DocumentIterator/500", "BM_DocumentIterator/50") &&
    addRatio("page index re-read 500 / 50 pages (quadratic: about 100)", "BM_PageIndexReread/500",
             "BM_PageIndexReread/50") &&
    addRatio("document iterator / host walk, 500 pages", "BM_DocumentIterator/500", "BM_HostSpreadWalk/500");

}  // namespace
