// The update dialog's rows: build them from a scan and ask every row for
// its check state, as the dialog's tree does when it is first drawn. Ten
// times the differences should cost at most 12 times as much (linear, with
// room for a larger working set); a walk over all entries per row would
// cost 100 times.
#include <benchmark/benchmark.h>

#include "bench/core/Ratios.h"
#include "ui/models/dtpDBUpdateModel.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

const int kFrames = 50;

// The frames are keyed by one document; the model never looks behind the key.
// Difference i lies in frame i % kFrames. The scan is made frame by frame, as
// the document's scan collects each frame's differences before the next, so
// its texts lie in memory in the order a build reads them.
dtpFrameUpdateDataMap makeScan(const void* document, int differences)
{
    dtpFrameUpdateDataMap frames;
    for (int frame = 0; frame < kFrames && frame < differences; ++frame) {
        dtpFrameUpdateData data;
        for (int i = frame; i < differences; i += kFrames) {
            const dtpFrameUpdateKey key(dtpContextID(L"CTX-EN"), dtpWorkspaceID(L"WS-MAIN"),
                                        dtpTOVAObjectRef(L"P-" + std::to_wstring(frame * 5 + i % 5), L"Product"),
                                        std::wstring());
            dtpAttributeUpdateData record;
            record.attribID = dtpAttribID(L"A-" + std::to_wstring(i));
            record.updateType = i % 4 == 3 ? dtpAttributeUpdateData::kTable : dtpAttributeUpdateData::kAttr;
            record.dataValue = L"placed " + std::to_wstring(i);
            record.dbValue = L"server " + std::to_wstring(i);
            data.updateLists[key].push_back(std::move(record));
        }
        frames[dtpPageItemIDData(document, static_cast<uint32_t>(100 + frame))] = std::move(data);
    }
    return frames;
}

int64_t visitRows(const dtpIntPath& path)
{
    int64_t sum = dtpDBUpdateModel::getCheckState(path);
    for (int32_t i = 0; i < dtpDBUpdateModel::getNumChildren(path); ++i)
        sum += visitRows(dtpIntPath::child(path, i));
    return sum;
}

// A build over a model that holds the last build of the same scan, as when
// the dialog opens again or its tree is redrawn: the model's lists and the
// entries' texts have their room. One build before the loop gives each size
// that start whatever the warm-up, so neither size times the growth.
void BM_UpdateRows_BuildAndCheckStates(benchmark::State& state)
{
    const int document = 0;
    const dtpFrameUpdateDataMap scan = makeScan(&document, static_cast<int>(state.range(0)));
    dtpDBUpdateModel::build(scan);
    for (auto _ : state) {
        dtpDBUpdateModel::build(scan);
        benchmark::DoNotOptimize(visitRows(dtpIntPath()));
    }
    dtpDBUpdateModel::build(dtpFrameUpdateDataMap());
    state.SetComplexityN(state.range(0));
}

// The first build after the model was emptied, as when the dialog opens for
// the first time: every text of every entry is allocated. The emptying is
// not timed.
void BM_UpdateRows_FirstBuildAndCheckStates(benchmark::State& state)
{
    const int document = 0;
    const dtpFrameUpdateDataMap scan = makeScan(&document, static_cast<int>(state.range(0)));
    dtpDBUpdateModel::build(scan);
    for (auto _ : state) {
        state.PauseTiming();
        dtpDBUpdateModel::build(dtpFrameUpdateDataMap());
        state.ResumeTiming();
        dtpDBUpdateModel::build(scan);
        benchmark::DoNotOptimize(visitRows(dtpIntPath()));
    }
    dtpDBUpdateModel::build(dtpFrameUpdateDataMap());
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_UpdateRows_BuildAndCheckStates)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateRows_FirstBuildAndCheckStates)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

const bool kRatios = addRatio("update rows, 5000 / 500 differences (linear: 10, goal <= 12)",
                              "BM_UpdateRows_BuildAndCheckStates/5000", "BM_UpdateRows_BuildAndCheckStates/500");
const bool kFirstRatios =
    addRatio("update rows, first build, 5000 / 500 differences (linear: 10)",
             "BM_UpdateRows_FirstBuildAndCheckStates/5000", "BM_UpdateRows_FirstBuildAndCheckStates/500");

}  // namespace

// The two sizes are measured in turns, nine times each, and the medians
// compared: a burst of load on the machine then falls on both sizes alike
// instead of on the one that happened to run at the time. The command line
// may say otherwise.
int main(int argc, char** argv)
{
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=9";
    std::string inTurns = "--benchmark_enable_random_interleaving=true";
    for (std::string* option : {&repetitions, &inTurns}) {
        const std::string name = option->substr(0, option->find('='));
        const bool given = std::any_of(args.begin(), args.end(), [&](const char* arg) {
            return std::string_view(arg).rfind(name, 0) == 0;
        });
        if (!given)
            args.insert(args.begin() + (argc > 0 ? 1 : 0), option->data());
    }
    return runBenchmarks(static_cast<int>(args.size()), args.data());
}
