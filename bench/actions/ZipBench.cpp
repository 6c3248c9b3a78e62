// Zip packages against the zip command on the same folders: a 20 MB document
// with 10, 100 and 1,000 link files of 16 KB. Time should grow with the
// bytes and the number of files, not faster.
#include "bench/core/Ratios.h"
#include "logic/actions/zipUtils.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Bytes that compress about as well as a layout document's: half random.
std::string content(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = i % 2 ? static_cast<char>(random() & 0xff) : static_cast<char>('a' + i % 7);
    return bytes;
}

// One package folder per link count, made once for the run.
const fs::path& package(int links)
{
    static std::map<int, fs::path> folders;
    auto found = folders.find(links);
    if (found != folders.end())
        return found->second;
    char pattern[] = "/tmp/quillon-zipbench-XXXXXX";
    const fs::path root = ::mkdtemp(pattern);
    std::ofstream(root / "document.keep", std::ios::binary) << content(20 << 20, 1);
    fs::create_directories(root / "Links");
    const std::string link = content(16 << 10, 2);
    for (int i = 0; i < links; ++i)
        std::ofstream(root / "Links" / ("image" + std::to_string(i) + ".png"), std::ios::binary) << link;
    std::atexit([] {
        for (const auto& [count, folder] : folders)
            fs::remove_all(folder);
    });
    return folders.emplace(links, root).first->second;
}

// The package's document comes back before each run: packing deletes it.
void restoreDocument(const fs::path& root)
{
    fs::remove(root / "a.indd.zip");
    fs::remove(root / "a.indd");
    fs::create_hard_link(root / "document.keep", root / "a.indd");
}

void BM_ZipPackage_Ours(benchmark::State& state)
{
    const fs::path& root = package(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        restoreDocument(root);
        state.ResumeTiming();
        std::string archive;
        if (!zipPackageFolder(root.string(), archive))
            state.SkipWithError("zipPackageFolder failed");
        benchmark::DoNotOptimize(archive);
    }
}

void BM_ZipPackage_ZipCommand(benchmark::State& state)
{
    const fs::path& root = package(static_cast<int>(state.range(0)));
    const std::string command = "cd '" + root.string() + "' && zip -q -r a.indd.zip a.indd Links";
    for (auto _ : state) {
        state.PauseTiming();
        restoreDocument(root);
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("zip failed");
    }
}

BENCHMARK(BM_ZipPackage_Ours)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZipPackage_ZipCommand)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

const bool ratios[] = {
    addRatio("zip package 10 links, ours / zip", "BM_ZipPackage_Ours/10/real_time",
             "BM_ZipPackage_ZipCommand/10/real_time"),
    addRatio("zip package 100 links, ours / zip", "BM_ZipPackage_Ours/100/real_time",
             "BM_ZipPackage_ZipCommand/100/real_time"),
    addRatio("zip package 1000 links, ours / zip", "BM_ZipPackage_Ours/1000/real_time",
             "BM_ZipPackage_ZipCommand/1000/real_time"),
    addRatio("zip package ours, 1000 / 100 links", "BM_ZipPackage_Ours/1000/real_time",
             "BM_ZipPackage_Ours/100/real_time"),
    addRatio("zip package zip, 1000 / 100 links", "BM_ZipPackage_ZipCommand/1000/real_time",
             "BM_ZipPackage_ZipCommand/100/real_time"),
};

}  // namespace
