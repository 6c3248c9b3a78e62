// The update dialog's rows: build them from a scan and ask every row for
// its check state, as the dialog's tree does when it is first drawn. Ten
// times the differences should cost at most 12 times as much (linear, with
// room for a larger working set); a walk over all entries per row would
// cost 100 times.
#include <benchmark/benchmark.h>

#include "bench/core/Ratios.h"
#include "ui/models/dtpDBUpdateModel.h"

#include <string>

namespace {

const int kFrames = 50;

// The frames are keyed by one document; the model never looks behind the key.
dtpFrameUpdateDataMap makeScan(const void* document, int differences)
{
    dtpFrameUpdateDataMap frames;
    for (int i = 0; i < differences; ++i) {
        const int frame = i % kFrames;
        const dtpFrameUpdateKey key(dtpContextID(L"CTX-EN"), dtpWorkspaceID(L"WS-MAIN"),
                                    dtpTOVAObjectRef(L"P-" + std::to_wstring(frame * 5 + i % 5), L"Product"),
                                    std::wstring());
        dtpAttributeUpdateData record;
        record.attribID = dtpAttribID(L"A-" + std::to_wstring(i));
        record.updateType = i % 4 == 3 ? dtpAttributeUpdateData::kTable : dtpAttributeUpdateData::kAttr;
        record.dataValue = L"placed " + std::to_wstring(i);
        record.dbValue = L"server " + std::to_wstring(i);
        frames[dtpPageItemIDData(document, static_cast<uint32_t>(100 + frame))]
            .updateLists[key]
            .push_back(record);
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

void BM_UpdateRows_BuildAndCheckStates(benchmark::State& state)
{
    const int document = 0;
    const dtpFrameUpdateDataMap scan = makeScan(&document, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        dtpDBUpdateModel::build(scan);
        benchmark::DoNotOptimize(visitRows(dtpIntPath()));
    }
    dtpDBUpdateModel::build(dtpFrameUpdateDataMap());
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_UpdateRows_BuildAndCheckStates)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

const bool kRatios = addRatio("update rows, 5000 / 500 differences (linear: 10, goal <= 12)",
                              "BM_UpdateRows_BuildAndCheckStates/5000", "BM_UpdateRows_BuildAndCheckStates/500");

}  // namespace
