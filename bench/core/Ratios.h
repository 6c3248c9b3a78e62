#pragma once

#include <string>
#include <vector>

// A line of the summary: the time of one benchmark run divided by another's.
struct RatioPair {
    std::string label;
    std::string numerator;
    std::string denominator;
};

// Each benchmark file adds its pairs from a static initialiser.
std::vector<RatioPair>& ratioPairs();

// Runs the benchmarks the command line picks, each after a warm-up, and
// prints the ratios after them; what a main of its own calls once it has
// set up what its benchmarks need.
int runBenchmarks(int argc, char** argv);

inline bool addRatio(const std::string& label, const std::string& numerator, const std::string& denominator)
{
    ratioPairs().push_back({label, numerator, denominator});
    return true;
}
