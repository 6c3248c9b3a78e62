// Runs the benchmarks and then prints how each of ours compares with its
// peer of the same size and how each grows when the input doubles.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/core/Ratios.h"

namespace {

std::vector<std::pair<std::string, double>>& figures()
{
    static std::vector<std::pair<std::string, double>> list;
    return list;
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0)
                continue;
            const double iterations = static_cast<double>(run.iterations);
            const Times times{run.real_accumulated_time / iterations, run.cpu_accumulated_time / iterations};
            const std::string name = run.run_name.str();
            // With repetitions the median stands for the benchmark, or the
            // least time where a benchmark works that out.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                fMedians[name] = times;
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min")
                fLeast[name] = times;
            else if (run.run_type == Run::RT_Iteration)
                fTimes[name] = times;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n");
        for (const auto& [name, time] : fMedians)
            fTimes[name] = time;
        for (const auto& [name, time] : fLeast)
            fTimes[name] = time;
        for (const RatioPair& pair : ratioPairs()) {
            auto a = fTimes.find(pair.numerator);
            auto b = fTimes.find(pair.denominator);
            if (a == fTimes.end() || b == fTimes.end())
                continue;
            const double numerator = pair.cpu ? a->second.cpu : a->second.real;
            const double denominator = pair.cpu ? b->second.cpu : b->second.real;
            if (denominator > 0)
                std::printf("%-58s %6.2f\n", pair.label.c_str(), numerator / denominator);
        }
        for (const auto& [label, value] : figures())
            std::printf("%-66s %8.2f\n", label.c_str(), value);
    }

private:
    struct Times {
        double real = 0;
        double cpu = 0;
    };
    std::map<std::string, Times> fTimes;
    std::map<std::string, Times> fMedians;
    std::map<std::string, Times> fLeast;
};

} // namespace

// Seconds each benchmark runs before it is timed, unless the command line
// says otherwise: its memory, caches and one-time set-up are warm, so that a
// short run of a slow benchmark is not one cold iteration. The library's
// per-benchmark warm-up is not used: this version honours it only beside a
// per-benchmark minimum time, which would override the command line's. A
// program whose every iteration is a long run against a server sets 0.
#ifndef QUILLON_BENCH_WARMUP
#define QUILLON_BENCH_WARMUP 0.1
#endif

int runBenchmarks(int argc, char** argv)
{
    // Freed memory stays with the process, as in a long-running host: by
    // default the allocator hands a large freed tree or text back to the
    // system, and the next iteration pays a page fault for every page it
    // touches again, which measures the kernel rather than the reader.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    std::vector<char*> args(argv, argv + argc);
    std::string warmUp = "--benchmark_min_warmup_time=" + std::to_string(QUILLON_BENCH_WARMUP);
    const bool given = std::any_of(args.begin(), args.end(), [](const char* arg) {
        return std::string_view(arg).rfind("--benchmark_min_warmup_time", 0) == 0;
    });
    if (!given && QUILLON_BENCH_WARMUP > 0)
        args.insert(args.begin() + (argc > 0 ? 1 : 0), warmUp.data());
#ifdef QUILLON_BENCH_INTERLEAVE
    // The repetitions of all runs in a random order: a burst of other work
    // on a shared machine then falls on one repetition of several sizes,
    // not on every repetition of one.
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    const bool ordered = std::any_of(args.begin(), args.end(), [](const char* arg) {
        return std::string_view(arg).rfind("--benchmark_enable_random_interleaving", 0) == 0;
    });
    if (!ordered)
        args.insert(args.begin() + (argc > 0 ? 1 : 0), interleave.data());
#endif
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

void reportFigure(const std::string& label, double value)
{
    for (auto& figure : figures())
        if (figure.first == label) {
            figure.second = value;
            return;
        }
    figures().emplace_back(label, value);
}

#ifndef QUILLON_BENCH_OWN_MAIN
int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv);
}
#endif

std::vector<RatioPair>& ratioPairs()
{
    static std::vector<RatioPair> pairs;
    return pairs;
}
