// Tagged text in and out: importing half a million and a million characters
// of tagged text (paragraph and character styles, overrides, codes,
// escapes) into a new story, and exporting that story again, beside a plain
// copy of the same characters and their insertion as plain text into a
// story. The summary prints each against its peers and the million against
// the half million (linear: about 2); and importing 800 to 8,000 distinct
// style names, 8,000 against 800 (linear: about 10; the larger one's
// objects and journal no longer fit the caches, so it comes out somewhat
// above).
#include "host/Builder.h"
#include "host/Commands.h"
#include "host/Database.h"
#include "host/Session.h"
#include "host/text/TaggedText.h"
#include "host/text/TextCmds.h"
#include "host/text/Text.h"

#include <benchmark/benchmark.h>

#include "bench/core/Ratios.h"

using namespace host;

namespace {

struct SessionScope {
    SessionScope() { Session::Start(); }
    ~SessionScope() { Session::Stop(); }
};

std::u16string tagged(std::size_t size) {
    static const std::u16string kPara =
        u"<pstyle:Body><pli:6>Lorem ipsum <cstyle:Bold>dolor<cstyle:> sit <cs:9>amet<cs:>, caf<0x00E9> a\\<b\\> "
        u"consectetur adipiscing elit, sed do eiusmod tempor incididunt ut labore et dolore magna aliqua.\r\n";
    std::u16string out = u"<ASCII-MAC>\r\n<dps:Body=<cs:11>>\r\n<dcs:Bold=<ct:Bold>>\r\n";
    while (out.size() + kPara.size() <= size) out += kPara;
    return out;
}

void BM_PlainCopy(benchmark::State& state) {
    const std::u16string text = tagged(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::u16string copy = text;
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * 2));
}

void BM_TaggedImport(benchmark::State& state) {
    SessionScope session;
    IDataBase* db = DocumentBuilder().FacingPages(false).Spreads({1}).Build();
    const std::u16string text = tagged(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        UIDRef story;
        if (TaggedText::Import(db, text, &story) != kSuccess) state.SkipWithError("import failed");
        state.PauseTiming();
        CmdUtils::Undo(db);  // the import is one undo step: the story goes again
        CmdUtils::ClearUndoHistory(db);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * 2));
}

// The same characters as plain text into a new story: what the story
// itself costs, without tags.
void BM_PlainStoryInsert(benchmark::State& state) {
    SessionScope session;
    IDataBase* db = DocumentBuilder().FacingPages(false).Spreads({1}).Build();
    const std::u16string text = tagged(static_cast<std::size_t>(state.range(0)));
    const UIDRef story = StoryOf(db, AddTextFrame(db, 0, {36, 36, 336, 336}));
    for (auto _ : state) {
        if (TextCmds::InsertText(story, 0, text) != kSuccess) state.SkipWithError("insert failed");
        state.PauseTiming();
        CmdUtils::Undo(db);
        CmdUtils::ClearUndoHistory(db);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * 2));
}

void BM_TaggedExport(benchmark::State& state) {
    SessionScope session;
    IDataBase* db = DocumentBuilder().FacingPages(false).Spreads({1}).Build();
    UIDRef story;
    if (TaggedText::Import(db, tagged(static_cast<std::size_t>(state.range(0))), &story) != kSuccess) {
        state.SkipWithError("import failed");
        return;
    }
    InterfacePtr<ITextModel> model(story, kTextModelIID);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string out = TaggedText::Export(story, 0, model->TotalLength() - 1);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// A text that defines and uses `count` paragraph styles the document lacks:
// each is looked up by name and made once.
std::u16string styleNames(std::size_t count) {
    std::u16string out = u"<ASCII-MAC>\r\n";
    for (std::size_t i = 0; i < count; ++i) {
        const std::string digits = std::to_string(i);
        const std::u16string name = u"Style " + std::u16string(digits.begin(), digits.end());
        out += u"<dps:" + name + u"=<cs:" + std::u16string(1, static_cast<char16_t>(u'6' + i % 4)) + u">>\r\n";
        out += u"<pstyle:" + name + u">x\r\n";
    }
    return out;
}

void BM_TaggedImportStyleNames(benchmark::State& state) {
    SessionScope session;
    IDataBase* db = DocumentBuilder().FacingPages(false).Spreads({1}).Build();
    const std::u16string text = styleNames(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        UIDRef story;
        if (TaggedText::Import(db, text, &story) != kSuccess) state.SkipWithError("import failed");
        state.PauseTiming();
        CmdUtils::Undo(db);  // the styles go with the story
        CmdUtils::ClearUndoHistory(db);
        state.ResumeTiming();
    }
    state.counters["names"] = static_cast<double>(state.range(0));
}

constexpr int kHalf = 1 << 19, kFull = 1 << 20;
BENCHMARK(BM_PlainCopy)->Arg(kHalf)->Arg(kFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TaggedImport)->Arg(kHalf)->Arg(kFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainStoryInsert)->Arg(kHalf)->Arg(kFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TaggedExport)->Arg(kHalf)->Arg(kFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TaggedImportStyleNames)->Arg(800)->Arg(1600)->Arg(3200)->Arg(8000)->Unit(benchmark::kMillisecond);

const bool sRatios[] = {
    addRatio("tagged import 1M chars / plain copy", "BM_TaggedImport/1048576", "BM_PlainCopy/1048576"),
    addRatio("tagged import 1M chars / plain story insert", "BM_TaggedImport/1048576", "BM_PlainStoryInsert/1048576"),
    addRatio("tagged export 1M chars / plain copy", "BM_TaggedExport/1048576", "BM_PlainCopy/1048576"),
    addRatio("tagged import 1M / 512K chars (linear: 2)", "BM_TaggedImport/1048576", "BM_TaggedImport/524288"),
    addRatio("tagged export 1M / 512K chars (linear: 2)", "BM_TaggedExport/1048576", "BM_TaggedExport/524288"),
    addRatio("tagged import 8,000 / 800 style names (linear: 10, bound 12)", "BM_TaggedImportStyleNames/8000",
             "BM_TaggedImportStyleNames/800"),
};

}  // namespace
