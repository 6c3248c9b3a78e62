// The stream form of every stored record: wide text out to one host string
// and back (readWriteWString), against iconv doing the same two conversions
// between wide text and UTF-16 over a byte buffer.
#include <benchmark/benchmark.h>

#include <iconv.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/core/Ratios.h"
#include "host/Stream.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"

namespace {

// A record text with accented letters, CJK and emoji mixed in.
const std::wstring& recordText(size_t characters)
{
    // A map's nodes do not move when others are added, so the references handed out stay valid.
    static std::map<size_t, std::wstring> cache;
    auto it = cache.find(characters);
    if (it != cache.end())
        return it->second;
    // The emoji lies outside the 16-bit range, so UTF-16 needs a surrogate pair for it.
    const std::wstring fragments[] = {L"<TOVAPAGEDATA O=\"P1\" OT=\"Product\" ", L"RV=\"caf\u00E9 cr\u00E8me ",
                                      L"\u4E2D\u6587\u6587\u672C ", L"\U0001F600\" ", L"SID=\"42\" />"};
    std::wstring text;
    // Only whole fragments are added, so the text may overshoot: with a 32-bit wchar_t, 256 asked
    // for gives 258.
    for (size_t i = 0; text.size() < characters; ++i)
        text += fragments[i % 5];
    return cache.emplace(characters, std::move(text)).first->second;
}

void BM_RecordStream_Ours(benchmark::State& state)
{
    const std::wstring& text = recordText(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        host::MemoryStream out;
        // The same function writes and reads through a non-const reference, so the constant text
        // is copied first; that copy is part of the time.
        std::wstring written = text;
        readWriteWString(out, written);
        host::MemoryStream in(out.TakeBytes());
        std::wstring read;
        readWriteWString(in, read);
        benchmark::DoNotOptimize(read.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// Converts all of the input in one call and leaves exactly the bytes written in the buffer; false
// means that iconv refused.
bool convert(iconv_t cd, const char* from, size_t fromBytes, std::vector<char>& to)
{
    // Doubling covers the worse direction: 100 bytes of two-byte units become 200 bytes of
    // four-byte characters.
    to.resize(fromBytes * 2 + 16);
    char* in = const_cast<char*>(from);
    char* out = to.data();
    size_t outLeft = to.size();
    // The descriptor is used again and again, so its state is reset before each text.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in, &fromBytes, &out, &outLeft) == static_cast<size_t>(-1))
        return false;
    // iconv has lowered outLeft by what it wrote. Shrinking keeps the capacity, so later
    // iterations need no new allocation.
    to.resize(to.size() - outLeft);
    return true;
}

void BM_RecordStream_Iconv(benchmark::State& state)
{
    const std::wstring& text = recordText(static_cast<size_t>(state.range(0)));
    // Naming the byte order keeps iconv from putting a byte order mark in front.
    iconv_t toUTF16 = iconv_open("UTF-16LE", "WCHAR_T");
    iconv_t toWide = iconv_open("WCHAR_T", "UTF-16LE");
    if (toUTF16 == reinterpret_cast<iconv_t>(-1) || toWide == reinterpret_cast<iconv_t>(-1)) {
        state.SkipWithError("iconv cannot convert between WCHAR_T and UTF-16LE");
        return;
    }
    std::vector<char> units, stored, wide;
    for (auto _ : state) {
        if (!convert(toUTF16, reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t), units)) {
            // Leaving by break, not return, still reaches the iconv_close calls below.
            state.SkipWithError("iconv failed");
            break;
        }
        stored.assign(units.begin(), units.end());  // the stream's copy
        if (!convert(toWide, stored.data(), stored.size(), wide)) {
            state.SkipWithError("iconv failed");
            break;
        }
        // The round trip ends in a wide string, as ours does; the byte count is turned back into
        // characters.
        std::wstring read(reinterpret_cast<const wchar_t*>(wide.data()), wide.size() / sizeof(wchar_t));
        benchmark::DoNotOptimize(read.data());
    }
    iconv_close(toUTF16);
    iconv_close(toWide);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

BENCHMARK(BM_RecordStream_Ours)->Arg(256)->Arg(4096)->Arg(65536);
BENCHMARK(BM_RecordStream_Iconv)->Arg(256)->Arg(4096)->Arg(65536);

// addRatio returns true, so the && chain runs every call. The names must match the benchmarks'
// own, since the summary leaves out a pair it cannot find.
const bool sRatios = addRatio("record stream 256 / iconv", "BM_RecordStream_Ours/256", "BM_RecordStream_Iconv/256") &&
                     addRatio("record stream 4K / iconv", "BM_RecordStream_Ours/4096",
                              "BM_RecordStream_Iconv/4096") &&
                     addRatio("record stream 64K / iconv", "BM_RecordStream_Ours/65536",
                              "BM_RecordStream_Iconv/65536");

}  // namespace
