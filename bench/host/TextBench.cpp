// The text model's costs: composing a story through 200 threaded frames,
// recomposing after an edit on the first and on the last page (the cost
// follows the damage), and one-character inserts into a 1 MB story, each
// its own undo step (the journal keeps edits, not copies: the time per
// insert stays flat and matches that of a small story).
#include "host/Builder.h"
#include "host/Commands.h"
#include "host/Database.h"
#include "host/Documents.h"
#include "host/Session.h"
#include "host/text/TextCmds.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace host;

namespace {

struct SessionScope {
    SessionScope() { Session::Start(); }
    ~SessionScope() { Session::Stop(); }
};

std::u16string words(std::size_t count) {
    std::u16string out;
    for (std::size_t i = 0; i < count; ++i) out += (i % 50 == 49) ? u"word\r" : u"word ";
    return out;
}

// 200 pages, one frame each, threaded; text for all of them and a little more.
struct ThreadedDocument {
    IDataBase* db;
    UIDRef story;
    std::vector<UID> frames;
    ThreadedDocument() {
        db = DocumentBuilder().FacingPages(false).Spreads(std::vector<int>(200, 1)).Build();
        for (int p = 0; p < 200; ++p) {
            frames.push_back(AddTextFrame(db, p, {36, 36, 336, 336}, 2, 12));
            if (p > 0) TextCmds::LinkFrames(UIDRef(db, frames[static_cast<std::size_t>(p - 1)]), UIDRef(db, frames.back()));
        }
        story = StoryOf(db, frames.front());
        // 12 pt text: 144 lines a frame (2 columns of 25 lines of 5 words).
        SetStoryText(story, words(200 * 2 * 25 * 5 + 100));
        CmdUtils::ClearUndoHistory(db);
    }
    InterfacePtr<ITextModel> Model() const { return InterfacePtr<ITextModel>(story, kTextModelIID); }
};

void BM_ComposeThrough200Frames(benchmark::State& state) {
    SessionScope session;
    ThreadedDocument doc;
    auto model = doc.Model();
    for (auto _ : state) {
        // An edit at the start damages everything.
        TextCmds::InsertText(doc.story, 0, u"x");
        benchmark::DoNotOptimize(model->GetComposedEnd());
        state.PauseTiming();
        CmdUtils::Undo(doc.db);
        state.ResumeTiming();
    }
    state.counters["lines"] = static_cast<double>(model->GetWaxLines().size());
    if (!model->IsOverset()) state.SkipWithError("the story should run past the last frame");
}
BENCHMARK(BM_ComposeThrough200Frames)->Unit(benchmark::kMillisecond);

// Arg 0: an edit on the first page; 1: on the last page.
void BM_RecomposeAfterEdit(benchmark::State& state) {
    SessionScope session;
    ThreadedDocument doc;
    auto model = doc.Model();
    model->Recompose();
    InterfacePtr<IMultiColumnTextFrame> last(UIDRef(doc.db, TextUtils::GetMultiColumnOf(UIDRef(doc.db, doc.frames.back()))),
                                             kMultiColumnTextFrameIID);
    const std::int32_t at = state.range(0) == 0 ? 10 : last->GetTextStart() + 10;
    for (auto _ : state) {
        TextCmds::InsertText(doc.story, at, u"x");
        benchmark::DoNotOptimize(model->GetComposedEnd());
        state.PauseTiming();
        CmdUtils::Undo(doc.db);
        model->Recompose();
        state.ResumeTiming();
    }
    state.SetLabel(state.range(0) == 0 ? "first page" : "last page");
}
BENCHMARK(BM_RecomposeAfterEdit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// 10,000 one-character inserts, each a command of its own (one undo step),
// typed into the middle of a story of state.range(0) characters. Counters:
// microseconds per insert over the first and the last thousand.
void BM_OneCharacterInserts(benchmark::State& state) {
    SessionScope session;
    const auto size = static_cast<std::size_t>(state.range(0));
    double first = 0, last = 0;
    for (auto _ : state) {
        state.PauseTiming();
        IDataBase* db = DocumentBuilder().FacingPages(false).Spreads({1}).Build();
        const UIDRef story = StoryOf(db, AddTextFrame(db, 0, {36, 36, 336, 336}));
        SetStoryText(story, words(size / 5));
        const std::int32_t at = static_cast<std::int32_t>(size / 2);
        // The first edit moves the buffer's gap to the middle, once.
        TextCmds::InsertText(story, at - 1, u"y");
        CmdUtils::ClearUndoHistory(db);
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 10000; ++i) {
            TextCmds::InsertText(story, at + i, u"y");
            if (i == 999) {
                first = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / 1000;
            }
            if (i == 8999) t0 = std::chrono::steady_clock::now();
        }
        last = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / 1000;
        state.PauseTiming();
        DocUtils::CloseDocument(LayoutUtils::GetDocument(db));
        state.ResumeTiming();
    }
    state.counters["us_per_insert_first_1000"] = first;
    state.counters["us_per_insert_last_1000"] = last;
    state.counters["last_over_first"] = first > 0 ? last / first : 0;
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_OneCharacterInserts)->Arg(1000 * 1000)->Arg(10 * 1000)->Arg(1000 * 1000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
