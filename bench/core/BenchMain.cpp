// Runs the benchmarks and then prints how each of ours compares with its
// peer of the same size and how each grows when the input doubles.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/core/Ratios.h"

namespace {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0)
                continue;
            const double perIteration = run.real_accumulated_time / static_cast<double>(run.iterations);
            const std::string name = run.run_name.str();
            // With repetitions the median stands for the benchmark.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                fMedians[name] = perIteration;
            else if (run.run_type == Run::RT_Iteration)
                fTimes[name] = perIteration;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n");
        for (const auto& [name, time] : fMedians)
            fTimes[name] = time;
        for (const RatioPair& pair : ratioPairs()) {
            auto a = fTimes.find(pair.numerator);
            auto b = fTimes.find(pair.denominator);
            if (a != fTimes.end() && b != fTimes.end() && b->second > 0)
                std::printf("%-58s %6.2f\n", pair.label.c_str(), a->second / b->second);
        }
    }

private:
    std::map<std::string, double> fTimes;
    std::map<std::string, double> fMedians;
};

} // namespace

int main(int argc, char** argv)
{
    // Freed memory stays with the process, as in a long-running host: by
    // default the allocator hands a large freed tree or text back to the
    // system, and the next iteration pays a page fault for every page it
    // touches again, which measures the kernel rather than the reader.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

std::vector<RatioPair>& ratioPairs()
{
    static std::vector<RatioPair> pairs;
    return pairs;
}
