// The document's update pass over fake frames, a third of them in stories of
// three frames, against a bare walk of the same iterator: the pass should
// make one prefetch and grow linearly, as the walk does. Below: tiling and
// template item trees.

#include "bench/core/BenchPlatform.h"
#include "bench/core/Ratios.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/model/dtpTemplateItem.h"
#include "tests/support/model/FakeModel.h"

#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpPlatformServices.h"

#include <benchmark/benchmark.h>


namespace {

class CountingRetrieval : public dtpObjectRetrievalInterface {
public:
    CountingRetrieval() : fPrevious(install(this)) {}
    ~CountingRetrieval() override { install(fPrevious); }
    void prefetchData(const std::vector<dtpObjectDetailRequest>& requests, bool) override {
        ++fPrefetches;
        fRequests = requests.size();
    }
    int fPrefetches = 0;
    std::size_t fRequests = 0;

private:
    dtpObjectRetrievalInterface* fPrevious;
};

// Frames on one page each ten objects apart; every ninth frame starts a story of three.
struct Document {
    explicit Document(int frames) {
        int made = 0;
        while (made < frames) {
            const bool story = made % 9 == 0 && made + 3 <= frames;
            const std::vector<std::uint32_t> uids =
                story ? kit.fModel.addStory(3) : std::vector<std::uint32_t>{kit.fModel.add(fakes::Kind::kGraphic).fUID};
            for (std::uint32_t uid : uids) {
                dtpTOVAPageItemDataHolder& data = kit.fModel.find(uid)->fData;
                data.fObject = dtpTOVAObjectRef(L"P" + std::to_wstring(made / 10), L"Product");
                data.setContextID(dtpContextID(L"ctx"));
            }
            made += static_cast<int>(uids.size());
        }
        kit.fModel.fLog.fRecording = false;
    }
    fakes::FakeDocumentKit kit;
};

dtpUpdateOptions quietUpdate() {
    dtpUpdateOptions options(false);
    options.fDisplayUpdateCount = false;
    return options;
}

void BM_UpdatePass(benchmark::State& state) {
    Document document(static_cast<int>(state.range(0)));
    CountingRetrieval retrieval;
    const dtpUpdateOptions options = quietUpdate();
    for (auto _ : state) benchmark::DoNotOptimize(document.kit.fDocument.update(options));
    state.counters["prefetchesPerPass"] = static_cast<double>(retrieval.fPrefetches) / state.iterations();
    state.counters["requests"] = static_cast<double>(retrieval.fRequests);
    dtpUpdateCounts::instance().reset();
}
BENCHMARK(BM_UpdatePass)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

// The peer: one walk of the pass's iterator, making and asking each item once.
void BM_BareWalk(benchmark::State& state) {
    Document document(static_cast<int>(state.range(0)));
    const dtpPageItemIteratorOptions options = dtpDocument::getUpdateIteratorOptions(quietUpdate(), false);
    for (auto _ : state) {
        std::unique_ptr<dtpPageItemIterator> items = createDocumentItemIterator(options, document.kit.fDocument);
        while (items->next()) benchmark::DoNotOptimize(items->getPageItem()->canModify());
    }
}
BENCHMARK(BM_BareWalk)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

const bool kRatios = addRatio("update pass / bare walk, 500 frames", "BM_UpdatePass/500", "BM_BareWalk/500") &&
                     addRatio("update pass / bare walk, 5,000 frames", "BM_UpdatePass/5000", "BM_BareWalk/5000") &&
                     addRatio("update pass, 5,000 / 500 frames (10 is linear)", "BM_UpdatePass/5000",
                              "BM_UpdatePass/500") &&
                     addRatio("bare walk, 5,000 / 500 frames", "BM_BareWalk/5000", "BM_BareWalk/500");

// Tiling: copies of a template section all at one spot, reflowed across in
// rows of 1,000 points; the peer moves the same items through their helpers
// by precomputed offsets, without tiling.
struct Copies {
    explicit Copies(int count) {
        static BenchPlatform platform("model-bench");
        kit.fModel.fLog.fRecording = false;
        dtpTOVAPageItemDataHolder& data = kit.fModel.add(fakes::Kind::kGraphic).fData;
        data.fMultipleAssetsAcross = true;
        data.fMaxDistance = 1000;
        data.fGap = 6;
        owner = std::make_unique<dtpPageItem>(std::make_unique<fakes::FakePageItemHelper>(kit.fModel, 1));
        for (int i = 0; i < count; ++i) {
            fakes::FakeFrame& frame = kit.fModel.add(fakes::Kind::kGraphic);
            items.push_back(std::make_unique<dtpPageItem>(std::make_unique<fakes::FakePageItemHelper>(kit.fModel, frame.fUID)));
            list.push_back(items.back().get());
        }
        scatter();
    }
    void scatter() {
        for (std::size_t i = 1; i < kit.fModel.fFrames.size(); ++i)
            kit.fModel.fFrames[i].fBounds = dtpBounds(0, 0, 40, 30);
    }
    fakes::FakeDocumentKit kit;
    std::unique_ptr<dtpPageItem> owner;
    std::vector<std::unique_ptr<dtpPageItem>> items;
    std::vector<dtpPageItem*> list;
};

void BM_ReflowItems(benchmark::State& state) {
    Copies copies(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        copies.scatter();
        benchmark::DoNotOptimize(copies.owner->reflowItems(copies.list, 1e9));
    }
}
BENCHMARK(BM_ReflowItems)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_MoveItems(benchmark::State& state) {
    Copies copies(static_cast<int>(state.range(0)));
    // The offsets the tiling computes: 21 tiles of 46 to a row of 1,000.
    std::vector<std::pair<double, double>> offsets;
    for (std::size_t i = 0; i < copies.list.size(); ++i)
        offsets.emplace_back(static_cast<double>(i % 21) * 46, static_cast<double>(i / 21) * 36);
    for (auto _ : state) {
        copies.scatter();
        for (std::size_t i = 0; i < copies.list.size(); ++i)
            benchmark::DoNotOptimize(copies.list[i]->getPageItemHelper()->move(offsets[i].first, offsets[i].second));
    }
}
BENCHMARK(BM_MoveItems)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

const bool kTilingRatios =
    addRatio("reflowItems / helper moves, 200 copies", "BM_ReflowItems/200", "BM_MoveItems/200") &&
    addRatio("reflowItems / helper moves, 2,000 copies", "BM_ReflowItems/2000", "BM_MoveItems/2000") &&
    addRatio("reflowItems, 2,000 / 200 copies (10 is linear)", "BM_ReflowItems/2000", "BM_ReflowItems/200");

// Template item trees: a column of frames 5 points apart, each anchored to
// every frame above it (the anchor set keeps every candidate of the nearest
// kind), located and then adjusted once after the top frame moved. The peer
// builds the same items without relations. Locating scans the frames above
// each item, so the cost grows with the square of the column's length.
struct Column {
    explicit Column(int count) {
        static BenchPlatform platform("model-bench");
        kit.fModel.fLog.fRecording = false;
        for (int i = 0; i < count; ++i)
            kit.fModel.add(fakes::Kind::kGraphic).fBounds = dtpBounds(0, 15.0 * i, 100, 15.0 * i + 10);
    }
    std::vector<std::unique_ptr<dtpTemplateItem>> build() {
        std::vector<std::unique_ptr<dtpTemplateItem>> items;
        for (const fakes::FakeFrame& frame : kit.fModel.fFrames)
            items.push_back(std::make_unique<dtpTemplateItem>(fakes::makePageItem(kit.fModel, frame.fUID), nullptr));
        return items;
    }
    fakes::FakeDocumentKit kit;
};

void BM_TemplateAnchorsAndAdjust(benchmark::State& state) {
    Column column(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<std::unique_ptr<dtpTemplateItem>> items = column.build();
        std::vector<dtpTemplateItem*> list;
        for (const auto& item : items)
            list.push_back(item.get());
        for (dtpTemplateItem* item : list)
            item->locateAnchors(list);
        list.front()->fPageItem->move(0, 1);
        bool moved = false;
        for (dtpTemplateItem* item : list)
            moved = item->adjust(1e9) || moved;
        benchmark::DoNotOptimize(moved);
        state.PauseTiming();
        for (std::size_t i = 0; i < column.kit.fModel.fFrames.size(); ++i)
            column.kit.fModel.fFrames[i].fBounds = dtpBounds(0, 15.0 * i, 100, 15.0 * i + 10);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TemplateAnchorsAndAdjust)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_TemplateBuild(benchmark::State& state) {
    Column column(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(column.build());
}
BENCHMARK(BM_TemplateBuild)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

const bool kTemplateRatios =
    addRatio("template anchors and adjust / build, 20 frames", "BM_TemplateAnchorsAndAdjust/20",
             "BM_TemplateBuild/20") &&
    addRatio("template anchors and adjust, 200 / 20 frames (100 is quadratic)", "BM_TemplateAnchorsAndAdjust/200",
             "BM_TemplateAnchorsAndAdjust/20");

}  // namespace
