// Collection and comparison of a document's update data: frames of twenty
// records each over a pool of server objects, half of the values still
// matching the server. Both stages should grow linearly with the document.

#include "logic/core/dtpPlatformServices.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/tags/dtpQueryHolder.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpFrameUpdateComparison.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "bench/core/Ratios.h"
#include "tests/support/model/FakeModel.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kRecordsPerFrame = 20;
const dtpContextID kCtx(L"ctx");
const dtpWorkspaceID kWs(L"ws");

// Server values by attribute number (its ID is "A" and the number); records
// alternate between matching and not. Values fit a string's own room, so
// that the fake server's answer costs no allocation: the benchmark measures
// the comparison, not the fake.
struct Server {
    std::vector<std::wstring> fValues;
    std::vector<dtpTOVAObjectRef> fObjects;
    std::vector<dtpAttribID> fAttributes;
};

// A frame's twenty records over the pool of server objects.
void placeRecords(const Server& server, int index, int objects, dtpFrameUpdateDataManipulator& collector,
                  dtpQueryHolder& queries) {
    for (int r = 0; r < kRecordsPerFrame; ++r) {
        const dtpTOVAObjectRef& ref = server.fObjects[static_cast<std::size_t>((index * 3 + r / 5) % objects)];
        const dtpAttribID& attribute = server.fAttributes[static_cast<std::size_t>(r)];
        const std::wstring value = (index + r) % 2 ? L"cur" : L"old";
        switch (r % 10) {
        case 8:
            collector.addTableUpdate(kCtx, kWs, ref, attribute, r * 10, r * 10 + 5, value);
            queries.addTable(attribute, kCtx, kWs, ref, L"v1", L"");
            break;
        case 9:
            collector.addCondRefUpdate(kCtx, kWs, ref, r * 10, r * 10 + 5);
            break;
        default:
            collector.addTextAttributeUpdate(kCtx, kWs, ref, attribute, r * 10, r * 10 + 5, value, L"", L"", L"");
            queries.addAttrib(attribute, kCtx, kWs, ref, L"v1", L"");
            break;
        }
    }
}

// A document of frames on the model's fakes kit.
class Document {
public:
    Document(int frames, int objects) : fFactory(fModel) {
        // The fakes' call log is for tests: here only the model's work counts.
        fModel.fLog.fRecording = false;
        for (int r = 0; r < kRecordsPerFrame; ++r) {
            fServer.fAttributes.emplace_back(L"A" + std::to_wstring(r));
            fServer.fValues.emplace_back(L"cur");
        }
        for (int o = 0; o < objects; ++o) fServer.fObjects.emplace_back(L"P" + std::to_wstring(o), L"Product");
        for (int i = 0; i < frames; ++i) {
            fakes::FakeFrame& frame = fModel.add(fakes::Kind::kText);
            frame.fData.setContextID(kCtx);
            frame.fData.fMountVersion = L"v1";
            frame.fPlace = [this, i, objects](dtpFrameUpdateDataManipulator& collector, dtpQueryHolder& queries) {
                placeRecords(fServer, i, objects, collector, queries);
            };
        }
        fModel.fCompare = [this](dtpAttributeUpdateData& record, const dtpFrameUpdateKey&, bool) {
            const std::wstring& id = record.attribID.fID;
            size_t number = 0;
            for (size_t i = 1; i < id.size(); ++i) number = number * 10 + static_cast<size_t>(id[i] - L'0');
            if (id.empty() || number >= fServer.fValues.size()) return false;
            record.dbValue = fServer.fValues[number];
            return record.dataValue == record.dbValue;
        };
    }

    dtpFrameUpdateDataMap collect(std::size_t& requests) {
        static const dtpPageItemIteratorOptions kAll(1, 1, 1, 1, 0, 0, 1, 1, 0, 0);
        dtpFrameUpdateDataMap frames;
        dtpQueryHolder queries;
        fakes::FakeIterator items(fModel, kAll);
        while (items.next()) items.getPageItem()->addFrameUpdateData(frames, queries, false);
        requests = queries.getRequestCount();
        return frames;
    }

private:
    Server fServer;
    fakes::FakeDocumentModel fModel{"bench"};
    fakes::FakeFactory fFactory;
};

// Arguments: frames, objects (2,000 per 5,000 frames).
void sizes(benchmark::internal::Benchmark* bench) {
    bench->Args({2500, 1000})->Args({5000, 2000})->Args({10000, 4000})->Unit(benchmark::kMillisecond);
}

void BM_Collection(benchmark::State& state) {
    Document document(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::size_t requests = 0;
    for (auto _ : state) {
        dtpFrameUpdateDataMap frames = document.collect(requests);
        benchmark::DoNotOptimize(frames);
        state.PauseTiming();
        frames.clear();  // freeing the result is not part of the collection
        state.ResumeTiming();
    }
    state.counters["records"] = static_cast<double>(state.range(0) * kRecordsPerFrame);
    state.counters["requests"] = static_cast<double>(requests);
}
BENCHMARK(BM_Collection)->Apply(sizes);

void BM_Comparison(benchmark::State& state) {
    Document document(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::size_t requests = 0;
    const dtpFrameUpdateDataMap collected = document.collect(requests);
    std::size_t kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dtpFrameUpdateDataMap frames = collected;
        state.ResumeTiming();
        dtpFrameUpdateComparison::removeCompositeAttributeUpdates(frames, false);
        kept = frames.size();
        state.PauseTiming();
        frames.clear();  // freeing the copy is not part of the comparison
        state.ResumeTiming();
    }
    state.counters["framesKept"] = static_cast<double>(kept);
}
BENCHMARK(BM_Comparison)->Apply(sizes);

// Four times the frames: linear work stays near 4.
const bool kRatios[] = {
    addRatio("collection, 10000 / 2500 frames (linear: 4)", "BM_Collection/10000/4000", "BM_Collection/2500/1000"),
    addRatio("comparison, 10000 / 2500 frames (linear: 4)", "BM_Comparison/10000/4000", "BM_Comparison/2500/1000"),
};

}  // namespace
