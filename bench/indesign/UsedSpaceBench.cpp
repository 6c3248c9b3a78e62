// Placement asks for the used space of a page each time it moves on to a
// column, so the collection over the spread's items must stay n log n.
// Peer: sorting the same number of column events alone.
#include "bench/core/Ratios.h"
#include "host/Builder.h"
#include "host/Database.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/place/dtpPagePlaceData.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

namespace {

// Frames at fixed pseudo-random places on a page of two columns.
struct Frames {
    explicit Frames(int count) {
        inTOVALogicRegistry::ensureRegistered();
        host::Session::Start();
        db = host::DocumentBuilder().Columns(2, 12).Build();
        std::uint32_t seed = 12345;
        auto next = [&seed](int range) {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<double>((seed >> 8) % static_cast<std::uint32_t>(range));
        };
        for (int i = 0; i < count; ++i) {
            const double x = next(480), y = next(740);
            host::AddFrame(db, 0, {x, y, x + 100, y + 20 + next(30)});
        }
    }
    ~Frames() { host::Session::Stop(); }
    host::IDataBase* db = nullptr;
};

void BM_UsedSpace(benchmark::State& state) {
    Frames frames(static_cast<int>(state.range(0)));
    inTOVADocumentHelper helper(host::LayoutUtils::GetDocument(frames.db));
    for (auto _ : state) {
        dtpPagePlaceData data;
        helper.getColumnData(data, 0, true, {});
        benchmark::DoNotOptimize(data.fColumns.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UsedSpace)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The sort alone: two events per frame and column it meets.
void BM_SortEvents(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<std::tuple<int, double, bool>> source;
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < n * 3; ++i) {
        seed = seed * 1664525u + 1013904223u;
        source.emplace_back(static_cast<int>(i % 2), static_cast<double>(seed >> 8), i % 3 == 0);
    }
    for (auto _ : state) {
        auto events = source;
        std::sort(events.begin(), events.end());
        benchmark::DoNotOptimize(events.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortEvents)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

const bool kRatios = addRatio("used space 2000 / 200 frames", "BM_UsedSpace/2000", "BM_UsedSpace/200") &&
                     addRatio("event sort 2000 / 200 frames", "BM_SortEvents/2000", "BM_SortEvents/200") &&
                     addRatio("used space / event sort, 2000 frames", "BM_UsedSpace/2000", "BM_SortEvents/2000");

}  // namespace
