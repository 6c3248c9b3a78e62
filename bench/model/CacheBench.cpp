// The document cache under suppression, as automatic pagination uses it: a
// template handed out again without a server call, against the peer of one
// read of every entry's document identity, which any lookup must make. And
// the frame ID pass against two bare walks of the page it makes.

#include "bench/core/Ratios.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/model/dtpCachedDoc.h"
#include "tests/support/model/FakeCachedDoc.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <stdlib.h>

namespace {

// Local template files D0 .. Dn-1 opened into the cache under a suppression
// name, each held once so that no tidy closes them.
struct FilledCache {
    explicit FilledCache(int entries) {
        char pattern[] = "/tmp/quillon-cache-bench-XXXXXX";
        fFolder = mkdtemp(pattern);
        dtpCachedDoc::setSuppress(L"bench");
        for (int i = 0; i < entries; ++i) {
            const std::wstring id = L"D" + std::to_wstring(i);
            // 'D', not "D": GCC 12 gives "literal" + a temporary string a false -Wrestrict.
            const std::string name = 'D' + std::to_string(i) + ".indd";
            std::ofstream(fFolder + "/" + name) << fakes::docDataText(id, L"DTPDocument", L"v1");
            fHeld.push_back(dtpCachedDoc::open(0, dtpTOVAStringUtils::fromUTF8(fFolder),
                                               dtpTOVAStringUtils::fromUTF8(name), false));
        }
        // Entries made by name carry the suppression name only once found by object.
        for (int i = 0; i < entries; ++i)
            dtpCachedDoc::open(dtpContextID(L"ctx"), createAssetObjectRef(L"D" + std::to_wstring(i), 1), 0);
    }
    ~FilledCache() {
        for (dtpCachedDocHelper* helper : fHeld)
            dtpCachedDoc::release(helper);
        dtpCachedDoc::removeSuppress();
        dtpCachedDoc::shutdown();
        std::filesystem::remove_all(fFolder);
    }
    fakes::FakeCachedDocHost fHost;
    std::string fFolder;
    std::vector<dtpCachedDocHelper*> fHeld;
};

void BM_SuppressedOpen(benchmark::State& state) {
    FilledCache cache(static_cast<int>(state.range(0)));
    // The first entry made lies at the back: the lookup walks from there.
    const dtpTOVAObjectRef first = createAssetObjectRef(L"D0", 1);
    const dtpTOVAObjectRef last = createAssetObjectRef(L"D" + std::to_wstring(state.range(0) - 1), 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(dtpCachedDoc::open(dtpContextID(L"ctx"), first, 0));
        benchmark::DoNotOptimize(dtpCachedDoc::open(dtpContextID(L"ctx"), last, 0));
    }
}
BENCHMARK(BM_SuppressedOpen)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// The peer: each entry's identity read twice, as two walks over the cache would.
void BM_IdentityReads(benchmark::State& state) {
    FilledCache cache(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (int walk = 0; walk < 2; ++walk)
            for (dtpCachedDocHelper* helper : cache.fHeld)
                benchmark::DoNotOptimize(helper->getBasicData());
}
BENCHMARK(BM_IdentityReads)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// Frame IDs of a page with every other item clashing.
struct FramePage {
    explicit FramePage(int items) {
        kit.fModel.fLog.fRecording = false;
        for (int i = 0; i < items; ++i)
            kit.fModel.add(fakes::Kind::kGraphic).fData.fFrameID = L"F" + std::to_wstring(i / 2);
    }
    void reset() {
        for (std::size_t i = 0; i < kit.fModel.fFrames.size(); ++i)
            kit.fModel.fFrames[i].fData.fFrameID = L"F" + std::to_wstring(i / 2);
    }
    fakes::FakeDocumentKit kit;
};

void BM_EnsureUniqueFrameIDs(benchmark::State& state) {
    FramePage page(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        page.reset();
        benchmark::DoNotOptimize(page.kit.fDocument.ensureUniqueFrameIDs());
    }
}
BENCHMARK(BM_EnsureUniqueFrameIDs)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The peer: the pass's two walks of the page, reading each item's frame ID.
void BM_TwoPageWalks(benchmark::State& state) {
    FramePage page(static_cast<int>(state.range(0)));
    const dtpPageItemIteratorOptions options(true, true, true, true, true, true, true, false, false, false);
    for (auto _ : state) {
        page.reset();
        for (int walk = 0; walk < 2; ++walk) {
            auto items = page.kit.fDocument.getDocumentHelper()->createPageItemIteratorForNthPage(options, 0);
            while (items->next())
                benchmark::DoNotOptimize(items->getPageItem()->getTOVAPageItemData().fFrameID.size());
        }
    }
}
BENCHMARK(BM_TwoPageWalks)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

const bool kCacheRatios =
    addRatio("suppressed open / identity reads, 10 entries", "BM_SuppressedOpen/10", "BM_IdentityReads/10") &&
    addRatio("suppressed open / identity reads, 100 entries", "BM_SuppressedOpen/100", "BM_IdentityReads/100") &&
    addRatio("ensureUniqueFrameIDs / two page walks, 100 items", "BM_EnsureUniqueFrameIDs/100",
             "BM_TwoPageWalks/100") &&
    addRatio("ensureUniqueFrameIDs / two page walks, 1,000 items", "BM_EnsureUniqueFrameIDs/1000",
             "BM_TwoPageWalks/1000") &&
    addRatio("ensureUniqueFrameIDs, 1,000 / 100 items (10 is linear)", "BM_EnsureUniqueFrameIDs/1000",
             "BM_EnsureUniqueFrameIDs/100");

}  // namespace
