// Loads plug-in libraries the way the host does: dlopen with RTLD_LOCAL, then
// GetPlugIn. The implementations a plug-in's static initialisers add to the
// factory list while it loads are recorded as its own.
#pragma once

#include "host/IDs.h"

#include <string>
#include <deque>
#include <vector>

namespace host {

class IPlugIn;

struct LoadedPlugIn {
    std::string path;
    void* handle = nullptr;
    IPlugIn* plugIn = nullptr;
    std::vector<ImplementationID> implementations;
};

class PlugInLoader {
public:
    ~PlugInLoader();
    // Answers the loaded plug-in, or null with `error` set.
    const LoadedPlugIn* load(const std::string& path, std::string& error);
    const std::deque<LoadedPlugIn>& plugIns() const { return fPlugIns; }

private:
    std::deque<LoadedPlugIn> fPlugIns;  // answers stay valid as more load
};

}  // namespace host
