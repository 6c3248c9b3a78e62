// UTF-8 to wide text with our strict converter and with the C library's
// iconv on the same mixed-script text.
#include <benchmark/benchmark.h>

#include <iconv.h>

#include <map>
#include <string>

#include "bench/core/Ratios.h"
#include "logic/core/dtpTOVAStringUtils.h"

namespace {

// Mostly Latin text with accented letters, CJK and emoji mixed in.
const std::string& mixedText(size_t bytes)
{
    // Each size is built once, and the map's references stay valid as further sizes are added.
    static std::map<size_t, std::string> cache;
    auto it = cache.find(bytes);
    if (it != cache.end())
        return it->second;
    const std::wstring fragments[] = {L"Product name ", L"caf\u00E9 cr\u00E8me ", L"\u4E2D\u6587\u6587\u672C ",
                                   L"size 42 cm; ", L"\U0001F600 ", L"\u00DFtra\u00DFe "};
    std::string text;
    // Whole fragments keep the text from ending inside a character. The six make 65 bytes, so 1
    // MiB asked for gives 1,048,580 bytes, 4 more.
    for (size_t i = 0; text.size() < bytes; ++i)
        text += dtpTOVAStringUtils::toUTF8(fragments[i % 6]);
    return cache.emplace(bytes, std::move(text)).first->second;
}

void BM_UTF8ToWide_Ours(benchmark::State& state)
{
    const std::string& text = mixedText(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        std::wstring out = dtpTOVAStringUtils::fromUTF8(text);
        benchmark::DoNotOptimize(out.data());
    }
    // Both benchmarks count the UTF-8 bytes read, so their rates compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_UTF8ToWide_Iconv(benchmark::State& state)
{
    const std::string& text = mixedText(static_cast<size_t>(state.range(0)));
    iconv_t cd = iconv_open("WCHAR_T", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        state.SkipWithError("iconv cannot convert UTF-8 to WCHAR_T");
        return;
    }
    for (auto _ : state) {
        // UTF-8 spends at least one byte on each wide character, so one character per input byte
        // is room enough.
        std::wstring out(text.size(), L'\0');
        char* in = const_cast<char*>(text.data());
        size_t inLeft = text.size();
        char* target = reinterpret_cast<char*>(out.data());
        size_t targetLeft = out.size() * sizeof(wchar_t);
        // This resets the descriptor, which all iterations share.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &in, &inLeft, &target, &targetLeft) == static_cast<size_t>(-1)) {
            // The break leads to iconv_close, which a return here would miss.
            state.SkipWithError("iconv failed");
            break;
        }
        // Cuts the unused tail: with a 4-byte wchar_t, "café" is 5 bytes, leaves 4 bytes free and
        // shrinks from 5 characters to 4.
        out.resize(out.size() - targetLeft / sizeof(wchar_t));
        benchmark::DoNotOptimize(out.data());
    }
    iconv_close(cd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

constexpr int64_t kMiB = 1 << 20;

// The argument becomes part of the run's name, so the ratios below spell out 1048576 and 2097152.
BENCHMARK(BM_UTF8ToWide_Ours)->Arg(kMiB)->Arg(2 * kMiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UTF8ToWide_Iconv)->Arg(kMiB)->Arg(2 * kMiB)->Unit(benchmark::kMicrosecond);

// The pairs are added before main runs, into a list made on first call, so the order in which
// files are initialised does not matter. A ratio near 2 between the two sizes means linear time.
const bool kRatios[] = {
    addRatio("UTF-8 to wide 1 MiB, time ours / iconv (goal <= 1)", "BM_UTF8ToWide_Ours/1048576",
             "BM_UTF8ToWide_Iconv/1048576"),
    addRatio("UTF-8 to wide ours, 2 MiB / 1 MiB", "BM_UTF8ToWide_Ours/2097152", "BM_UTF8ToWide_Ours/1048576"),
    addRatio("UTF-8 to wide iconv, 2 MiB / 1 MiB", "BM_UTF8ToWide_Iconv/2097152", "BM_UTF8ToWide_Iconv/1048576"),
};

} // namespace
