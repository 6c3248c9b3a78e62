// Runs the benchmarks and then prints how each of ours compares with its
// peer of the same size and how each grows when the input doubles.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <map>
#include <string>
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
            // With repetitions the median stands for the benchmark.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                fMedians[name] = times;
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

void reportFigure(const std::string& label, double value)
{
    for (auto& figure : figures())
        if (figure.first == label) {
            figure.second = value;
            return;
        }
    figures().emplace_back(label, value);
}

std::vector<RatioPair>& ratioPairs()
{
    static std::vector<RatioPair> pairs;
    return pairs;
}
