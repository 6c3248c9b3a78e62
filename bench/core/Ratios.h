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

inline bool addRatio(const std::string& label, const std::string& numerator, const std::string& denominator)
{
    ratioPairs().push_back({label, numerator, denominator});
    return true;
}
