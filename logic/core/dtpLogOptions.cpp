// The log options file.
#include "logic/core/dtpLogInstance.h"

void dtpLog::readOptions(bool) {}

void dtpLog::writeOptions() {}

void dtpLog::applyStartSettings() {}

std::string dtpLog::getDynamicConfigValue(const std::string& name) const
{
    auto found = fDynamicConfig.find(name);
    return found == fDynamicConfig.end() ? std::string() : found->second;
}
