// Whole files: the safe write (a sibling renamed over the file) against an
// in-place fwrite, the unchanged-asset check and an asset's local file below
// "tmp" against one stat, and the whole-file read against one fread.
#include <benchmark/benchmark.h>

#include "bench/core/Ratios.h"
#include "host/Files.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpDB_ID.h"
#include "logic/data/dtpAssetDetail.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/indesign/document/inTOVAAssetUtils.h"
#include "logic/indesign/adapter/inTOVAFileUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Times the plug-in's file helpers next to bare C library calls doing comparable work, and
// registers the ratios. All benchmarks work in one temporary folder, which is created on the first
// call here and then shared for the rest of the process. Each one prepares its data and paths
// before its loop, so only the file operation and what it needs per call are timed. Some files are
// shared by name: both read benchmarks use read.bin, and the stat peer looks at the asset that the
// unchanged-asset benchmark writes.
const std::string& folder() {
    static const std::string path = [] {
        char pattern[] = "/tmp/quillon-files-bench-XXXXXX";
        return std::string(::mkdtemp(pattern));
    }();
    return path;
}

// The bytes are all alike, so only the size matters to the timings.
std::vector<std::uint8_t> content(std::size_t size) { return std::vector<std::uint8_t>(size, 'q'); }

void BM_WriteBytesToFile(benchmark::State& state) {
    const auto bytes = content(static_cast<std::size_t>(state.range(0)));
    const std::wstring path = dtpTOVAStringUtils::fromUTF8(folder() + "/ours.bin");
    // From the second pass on the target exists, so the loop mostly measures replacing a file
    // rather than creating one.
    for (auto _ : state) benchmark::DoNotOptimize(writeBytesToFile(path, bytes, true));
}

void BM_PeerFwrite(benchmark::State& state) {
    const auto bytes = content(static_cast<std::size_t>(state.range(0)));
    const std::string path = folder() + "/peer.bin";
    for (auto _ : state) {
        // Mode "wb" empties the same file and refills it, with no second file and no rename.
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

void BM_ReadFileBytes(benchmark::State& state) {
    const std::string path = folder() + "/read.bin";
    // Writes the input before the loop, so the timed part only reads.
    writeBytesToFile(dtpTOVAStringUtils::fromUTF8(path), content(static_cast<std::size_t>(state.range(0))), true);
    const std::wstring wide = dtpTOVAStringUtils::fromUTF8(path);
    for (auto _ : state) {
        // Starts empty on each pass, so the cost of growing the buffer is counted, as the peer's
        // allocation is.
        std::vector<std::uint8_t> bytes;
        benchmark::DoNotOptimize(readFileBytes(wide, bytes, true));
    }
}

void BM_PeerFread(benchmark::State& state) {
    const std::string path = folder() + "/read.bin";
    writeBytesToFile(dtpTOVAStringUtils::fromUTF8(path), content(static_cast<std::size_t>(state.range(0))), true);
    for (auto _ : state) {
        // Allocated and zero-filled inside the loop on purpose of parity with BM_ReadFileBytes,
        // whose buffer is also new each time. The size is known up front here, so no size lookup
        // is timed.
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(state.range(0)));
        std::FILE* f = std::fopen(path.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), f));
        std::fclose(f);
    }
}

// An asset already on disk: only the time and size are compared.
void BM_UnchangedAsset(benchmark::State& state) {
    dtpAssetDetail asset;
    asset.fName = L"asset.png";
    asset.fContent = content(4096);
    asset.fEditDate.tm_year = 2024;
    asset.fEditDate.tm_mon = 3;
    asset.fEditDate.tm_mday = 5;
    const host::IDFile file(folder() + "/asset.png");
    // This first call puts the file in place; the timed calls then pass the same asset with the
    // same date and content, so they take the unchanged path.
    writeAssetFileIfChanged(file, asset);
    for (auto _ : state) benchmark::DoNotOptimize(writeAssetFileIfChanged(file, asset));
}

// The local file of an asset already written below "tmp", as the image
// frames of every product ask for it: the working folders, the name and
// the unchanged-file check.
void BM_AssetLocalFile(benchmark::State& state) {
    // Changes only the process folder in a copy of the current settings and stores it back, which
    // keeps the other settings. The change is not undone, so it holds for benchmarks that run
    // later.
    dtpTOVAAppDataHolder settings = getTOVAAppDataHolder();
    settings.fProcessFolder = dtpTOVAStringUtils::fromUTF8(folder() + "/pf");
    setTOVAAppDataHolder(settings);
    dtpAssetDetail asset;
    asset.fName = L"photo.jpg";
    asset.fContent = content(4096);
    asset.fEditDate.tm_year = 2024;
    asset.fEditDate.tm_mon = 3;
    asset.fEditDate.tm_mday = 5;
    asset.fRefObject = dtpTOVAObjectRef(L"AS-1", L"Asset");
    const dtpContextID context(L"CTX-EN");
    const dtpWorkspaceID workspace(L"WS-MAIN");
    // Untimed first call that writes the file, so the loop measures finding it again. The context,
    // workspace and asset must stay the same between the calls, or the loop would no longer ask
    // for the same file.
    inTOVAAssetUtils::getAssetDetailIncID(context, workspace, asset, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(inTOVAAssetUtils::getAssetDetailIncID(context, workspace, asset, false));
}

void BM_PeerStat(benchmark::State& state) {
    // The file comes from BM_UnchangedAsset, so that benchmark has to run earlier in the same
    // process for stat to find it.
    const std::string path = folder() + "/asset.png";
    for (auto _ : state) {
        struct stat st{};
        benchmark::DoNotOptimize(::stat(path.c_str(), &st));
    }
}

// Benchmarks run in the order registered here, which puts BM_UnchangedAsset ahead of BM_PeerStat.
BENCHMARK(BM_WriteBytesToFile)->Arg(1 << 10)->Arg(1 << 20);
BENCHMARK(BM_PeerFwrite)->Arg(1 << 10)->Arg(1 << 20);
BENCHMARK(BM_ReadFileBytes)->Arg(1 << 20);
BENCHMARK(BM_PeerFread)->Arg(1 << 20);
BENCHMARK(BM_UnchangedAsset);
BENCHMARK(BM_AssetLocalFile);
BENCHMARK(BM_PeerStat);

// The names carry the argument in decimal: 1 << 10 appears as 1024 and 1 << 20 as 1048576.
// Changing an Arg above means changing the name here too.
const bool sRatios = addRatio("write 1 KiB: sibling + rename / in-place fwrite", "BM_WriteBytesToFile/1024",
                              "BM_PeerFwrite/1024") &&
                     addRatio("write 1 MiB: sibling + rename / in-place fwrite", "BM_WriteBytesToFile/1048576",
                              "BM_PeerFwrite/1048576") &&
                     addRatio("read 1 MiB: readFileBytes / one fread", "BM_ReadFileBytes/1048576",
                              "BM_PeerFread/1048576") &&
                     addRatio("unchanged asset check / one stat", "BM_UnchangedAsset", "BM_PeerStat") &&
                     addRatio("asset's local file below tmp / one stat", "BM_AssetLocalFile", "BM_PeerStat");

}  // namespace
