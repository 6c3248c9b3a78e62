#pragma once

#include <string>
#include <vector>

// A line of the summary: the time of one benchmark run divided by another's,
// by the clock or, for a pair whose peer is another process's wait (a server
// answering), by this process's CPU time.
struct RatioPair {
    std::string label;
    std::string numerator;
    std::string denominator;
    bool cpu = false;
};

// Each benchmark file adds its pairs from a static initialiser.
std::vector<RatioPair>& ratioPairs();

// Runs the benchmarks the command line picks, each after a warm-up, and
// prints the ratios after them; what a main of its own calls once it has
// set up what its benchmarks need.
int runBenchmarks(int argc, char** argv);

inline bool addRatio(const std::string& label, const std::string& numerator, const std::string& denominator)
{
    ratioPairs().push_back({label, numerator, denominator, false});
    return true;
}

inline bool addCpuRatio(const std::string& label, const std::string& numerator, const std::string& denominator)
{
    ratioPairs().push_back({label, numerator, denominator, true});
    return true;
}

// A figure that a benchmark works out itself (pages a minute, a share of
// time), printed under the ratios in the order first reported; a later report
// under the same label replaces the value.
void reportFigure(const std::string& label, double value);
