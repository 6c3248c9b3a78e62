// A text frame's update pass over a story of tags on the kit, against one
// bare walk over the same tags: the pass finds each tag again by its range
// from the tag's own start, so it must grow linearly with the story, as the
// walk does (the 2,000 / 200 ratio stays near 10, at most 12).

#include "bench/core/Ratios.h"
#include "logic/core/dtpTOVATextIterator.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/tags/dtpRef.h"
#include "tests/support/model/FakeTextKit.h"

#include <benchmark/benchmark.h>

namespace {

struct Story {
    explicit Story(int tags) {
        std::wstring text;
        for (int n = 0; n < tags; ++n)
            text += L"<TOVAREF ID=\"" + std::to_wstring(n) + L"\" A=\"a\"/> x ";
        chain = &kit.addChain(text, {static_cast<std::int32_t>(text.size())});
        kit.fModel.fLog.fRecording = false;
        item = kit.item(*chain, 0);
    }
    fakes::FakeTextKit kit;
    fakes::FakeTextChain* chain = nullptr;
    std::unique_ptr<fakes::LoggingTextItem> item;
};

dtpUpdateOptions plainUpdate() {
    dtpUpdateOptions options(true, false, false);
    options.fDisplayUpdateCount = false;
    return options;
}

void BM_TextUpdatePass(benchmark::State& state) {
    Story story(static_cast<int>(state.range(0)));
    const dtpUpdateOptions options = plainUpdate();
    for (auto _ : state) {
        story.kit.fFactory.fTagLog.fCalls.clear();
        benchmark::DoNotOptimize(story.item->update(options));
    }
    state.counters["processed"] = static_cast<double>(story.kit.fFactory.fTagLog.calls(L"process").size());
}
BENCHMARK(BM_TextUpdatePass)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

// The peer: one walk over the story making each tag object once.
void BM_TextTagWalk(benchmark::State& state) {
    Story story(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::unique_ptr<dtpTOVATextIterator> iterator = story.item->createTextIterator();
        while (iterator->next() != dtpTOVATextIterator::kNothing) {
            bool excluded = false;
            benchmark::DoNotOptimize(story.item->createTagObject(*iterator, excluded));
        }
    }
}
BENCHMARK(BM_TextTagWalk)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

const bool kRatios =
    addRatio("text update pass / tag walk, 200 tags", "BM_TextUpdatePass/200", "BM_TextTagWalk/200") &&
    addRatio("text update pass / tag walk, 2,000 tags", "BM_TextUpdatePass/2000", "BM_TextTagWalk/2000") &&
    addRatio("text update pass, 2,000 / 200 tags (at most 12)", "BM_TextUpdatePass/2000", "BM_TextUpdatePass/200") &&
    addRatio("tag walk, 2,000 / 200 tags", "BM_TextTagWalk/2000", "BM_TextTagWalk/200");

}  // namespace
