// Every server text passes through the preparation and the merge before the
// import, so their cost must stay linear in the text. Peers: a plain copy of
// the same text (the least a pass can cost) and the host's own import of the
// prepared text (the least an import can cost).
#include "bench/core/Ratios.h"
#include "host/Builder.h"
#include "host/Commands.h"
#include "host/Session.h"
#include "host/text/TaggedText.h"
#include "host/text/TextCmds.h"
#include "logic/indesign/text/inTOVAPageItemTextHelpers.h"
#include "logic/indesign/text/inTOVATaggedStringMerge.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"

#include <benchmark/benchmark.h>

namespace {

// Tagged server text of about n characters, dense in what gets escaped.
std::wstring serverText(std::int64_t n)
{
    std::wstring text = L"<pstyle:Body>";
    // Whole blocks of 48 characters follow the 13 of the opening tag, so the text slightly
    // overshoots: n = 10000 gives 209 blocks and 10045 characters.
    while (static_cast<std::int64_t>(text.size()) < n)
        text += L"a > b \\c <cs:9>d<cs:> <0x20AC> x<TOVAREF O=\"1\">\r";
    return text;
}

void BM_PlainCopy(benchmark::State& state)
{
    const std::wstring text = serverText(state.range(0));
    for (auto _ : state) {
        std::wstring copy;
        // Reserving first keeps reallocation out of the baseline. The loop still looks at each
        // character and replaces one kind, as a minimal pass over the text would.
        copy.reserve(text.size());
        for (wchar_t c : text)
            copy.push_back(c == L'<' ? L'[' : c);
        benchmark::DoNotOptimize(copy);
    }
    // Uses the requested length, not the slightly larger real one. The other benchmarks here use
    // the same formula, so their rates compare directly.
    state.SetBytesProcessed(state.iterations() * state.range(0) * 4);
}
BENCHMARK(BM_PlainCopy)->Arg(10000)->Arg(40000)->Unit(benchmark::kMicrosecond);

void BM_Prepare(benchmark::State& state)
{
    const std::wstring text = serverText(state.range(0));
    for (auto _ : state) {
        // Preparation changes the record in place, so each round needs a fresh one; otherwise
        // later rounds would prepare text that is already prepared. The copy is part of the time.
        inTOVAPageItemBaseTextHelper::PreparedImportText record{text, false};
        inTOVAPageItemBaseTextHelper::prepareTaggedTextForImport(record);
        benchmark::DoNotOptimize(record.text);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 4);
}
BENCHMARK(BM_Prepare)->Arg(10000)->Arg(40000)->Unit(benchmark::kMicrosecond);

// The session has to be running before the document is built, and it stops in the destructor.
// Benchmarks declare this first, so objects declared after it are destroyed while the session
// still runs.
struct Story {
    Story() {
        host::Session::Start();
        inTOVALogicRegistry::ensureRegistered();
        db = host::DocumentBuilder().Build();
        frame = host::AddTextFrame(db, 0, {0, 0, 400, 600});
        story = host::StoryOf(db, frame);
    }
    ~Story() { host::Session::Stop(); }
    host::IDataBase* db = nullptr;
    host::UID frame;
    host::UIDRef story;
};

void BM_Merge(benchmark::State& state)
{
    Story s;
    inTOVAPageItemBaseTextHelper::PreparedImportText record{serverText(state.range(0)), false};
    // Done once ahead of the loop, so that only the merge is timed.
    inTOVAPageItemBaseTextHelper::prepareTaggedTextForImport(record);
    for (auto _ : state) {
        // The constructor does the merging, so building the object is the whole measured step.
        TaggedStringMerge merge(record.text, s.story);
        benchmark::DoNotOptimize(merge.body);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 4);
}
BENCHMARK(BM_Merge)->Arg(10000)->Arg(40000)->Unit(benchmark::kMicrosecond);

// The whole tagged import into a story, then undone so each round starts alike.
void BM_TaggedImport(benchmark::State& state)
{
    Story s;
    inTOVAPageItemTextHelper helper(host::UIDRef(s.db, s.frame));
    const std::wstring text = serverText(state.range(0));
    for (auto _ : state) {
        host::ScopedSequence round(host::PMString("round"));
        // Takes the raw server text, while BM_HostImport starts from text prepared in advance.
        // Their ratio thus shows what the steps around the host's import add.
        benchmark::DoNotOptimize(helper.insertText(text, 0, false));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 4);
}
BENCHMARK(BM_TaggedImport)->Arg(10000)->Arg(40000)->Unit(benchmark::kMicrosecond);

void BM_HostImport(benchmark::State& state)
{
    Story s;
    inTOVAPageItemBaseTextHelper::PreparedImportText record{serverText(state.range(0)), false};
    inTOVAPageItemBaseTextHelper::prepareTaggedTextForImport(record);
    // Converted outside the loop, so the host's import is not charged for it.
    const std::u16string units = host::WideString(record.text).Units();
    for (auto _ : state) {
        // The same sequence as in BM_TaggedImport, so both carry equal overhead and each round
        // meets the story in the same state.
        host::ScopedSequence round(host::PMString("round"));
        host::UIDRef made;
        // The import has to come first: it fills in the reference that the paste then reads from.
        benchmark::DoNotOptimize(host::TaggedText::Import(s.db, units, &made));
        benchmark::DoNotOptimize(host::TextCmds::PasteText(s.story, 0, made, 0, 1));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 4);
}
BENCHMARK(BM_HostImport)->Arg(10000)->Arg(40000)->Unit(benchmark::kMicrosecond);

// Each name must match a registered benchmark with its argument. For the growth ratios, four times
// the text should give a value near 4 if the cost is linear. The chain stops at the first call
// that returns false.
const bool sRatios = addRatio("prepare / plain copy, 40000", "BM_Prepare/40000", "BM_PlainCopy/40000") &&
                     addRatio("prepare growth, 4x text", "BM_Prepare/40000", "BM_Prepare/10000") &&
                     addRatio("merge / plain copy, 40000", "BM_Merge/40000", "BM_PlainCopy/40000") &&
                     addRatio("merge growth, 4x text", "BM_Merge/40000", "BM_Merge/10000") &&
                     addRatio("tagged import / host import, 40000", "BM_TaggedImport/40000", "BM_HostImport/40000") &&
                     addRatio("tagged import growth, 4x text", "BM_TaggedImport/40000", "BM_TaggedImport/10000");

}  // namespace
