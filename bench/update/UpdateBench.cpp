// Collection and comparison of a document's update data: frames of twenty
// records each over a pool of server objects, half of the values still
// matching the server. Both stages should grow linearly with the document.

#include "host/Database.h"
#include "host/Object.h"
#include "logic/core/dtpPlatformServices.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/data/update/dtpQueryHolder.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/server/dtpObjectRetrievalInterface.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kRecordsPerFrame = 20;
const dtpContextID kCtx(L"ctx");
const dtpWorkspaceID kWs(L"ws");

// Server values by attribute text; records alternate between matching and not.
struct Server {
    std::unordered_map<std::wstring, std::wstring> fValues;
    std::vector<dtpTOVAObjectRef> fObjects;
    std::vector<dtpAttribID> fAttributes;
};

class Helper : public dtpPageItemHelper {
public:
    explicit Helper(const dtpPageItemIDData& identity) : fIdentity(identity) {}
    std::int32_t getPageIndex() const override { return 0; }
    dtpPageItemIDData getPageItemIDData() const override { return fIdentity; }

private:
    dtpPageItemIDData fIdentity;
};

class Frame : public dtpPageItem {
public:
    Frame(host::IDataBase* db, int index, int objects, const Server& server)
        : dtpPageItem(std::make_unique<Helper>(dtpPageItemIDData(host::UIDRef(db, host::UID(index + 1))))),
          fIndex(index), fObjects(objects), fServer(server) {}

    dtpFrameUpdateData getUpdateData(dtpQueryHolder& queries, bool) override {
        dtpFrameUpdateDataManipulator collector(kCtx, L"v1");
        for (int r = 0; r < kRecordsPerFrame; ++r) {
            const dtpTOVAObjectRef& ref = fServer.fObjects[static_cast<std::size_t>((fIndex * 3 + r / 5) % fObjects)];
            const dtpAttribID& attribute = fServer.fAttributes[static_cast<std::size_t>(r)];
            const std::wstring value = (fIndex + r) % 2 ? L"same" : L"old";
            switch (r % 10) {
            case 8:
                collector.addTableUpdate(kCtx, kWs, ref, attribute, r * 10, r * 10 + 5, value);
                queries.addTable(attribute, kCtx, kWs, ref, L"v1", L"");
                break;
            case 9:
                collector.addCondRefUpdate(kCtx, kWs, ref, r * 10, r * 10 + 5);
                break;
            default:
                collector.addTextAttributeUpdate(kCtx, kWs, ref, attribute, r * 10, r * 10 + 5, value, L"", L"",
                                                 L"");
                queries.addAttrib(attribute, kCtx, kWs, ref, L"v1", L"");
                break;
            }
        }
        return collector.takeData();
    }
    bool compareFrameUpdateDataWithDB(dtpFrameUpdateData&, dtpAttributeUpdateData& record, const dtpFrameUpdateKey&,
                                      bool) override {
        auto found = fServer.fValues.find(record.attribID.fID);
        if (found == fServer.fValues.end()) return false;
        record.dbValue = found->second;
        return record.dataValue == record.dbValue;
    }

private:
    int fIndex;
    int fObjects;
    const Server& fServer;
};

class Document : public dtpDocument, public dtpPageItemFactory {
public:
    Document(int frames, int objects) : fFrames(frames), fObjects(objects), fPrevious(install(this)) {
        for (int r = 0; r < kRecordsPerFrame; ++r) {
            fServer.fAttributes.emplace_back(L"A" + std::to_wstring(r));
            fServer.fValues[fServer.fAttributes.back().fID] = L"same";
        }
        for (int o = 0; o < objects; ++o) fServer.fObjects.emplace_back(L"P" + std::to_wstring(o), L"Product");
    }
    ~Document() override { install(fPrevious); }

    std::vector<std::unique_ptr<dtpPageItem>> getPageItems() override {
        std::vector<std::unique_ptr<dtpPageItem>> items;
        items.reserve(static_cast<std::size_t>(fFrames));
        for (int i = 0; i < fFrames; ++i) items.push_back(std::make_unique<Frame>(&fDB, i, fObjects, fServer));
        return items;
    }
    std::unique_ptr<dtpPageItem> create(const dtpPageItemIDData& identity, std::int32_t) override {
        return std::make_unique<Frame>(&fDB, std::stoi(identity.toString()) - 1, fObjects, fServer);
    }

    dtpFrameUpdateDataMap collect(std::size_t& requests) {
        dtpFrameUpdateDataMap frames;
        dtpQueryHolder queries;
        for (const auto& item : getPageItems()) item->collectFrameUpdateData(frames, queries, false);
        requests = queries.getRequestCount();
        return frames;
    }

private:
    int fFrames;
    int fObjects;
    Server fServer;
    host::IDataBase fDB{"bench"};
    dtpPageItemFactory* fPrevious;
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
        dtpFrameUpdateDataManipulator::removeCompositeAttributeUpdates(frames, false);
        kept = frames.size();
        state.PauseTiming();
        frames.clear();  // freeing the copy is not part of the comparison
        state.ResumeTiming();
    }
    state.counters["framesKept"] = static_cast<double>(kept);
}
BENCHMARK(BM_Comparison)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
