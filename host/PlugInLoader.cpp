#include "host/PlugInLoader.h"

#include "host/FactoryList.h"
#include "host/PlugIn.h"
#include "host/Session.h"

#include <dlfcn.h>

#include <algorithm>

namespace host {

PlugInLoader::~PlugInLoader() {
    // Plug-ins stay mapped until exit, as on the real host: their singletons
    // may still be reached from other plug-ins' static destructors.
}

const LoadedPlugIn* PlugInLoader::load(const std::string& path, std::string& error) {
    std::vector<ImplementationID> before;
    for (const auto& e : FactoryList::instance().entries()) before.push_back(e.id);

    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = why ? why : "dlopen failed";
        return nullptr;
    }
    auto entry = reinterpret_cast<GetPlugInFunction>(dlsym(handle, "GetPlugIn"));
    if (!entry) {
        error = path + ": no GetPlugIn entry";
        dlclose(handle);
        return nullptr;
    }
    LoadedPlugIn loaded;
    loaded.path = path;
    loaded.handle = handle;
    loaded.plugIn = entry();
    if (!loaded.plugIn) {
        error = path + ": GetPlugIn answered no plug-in";
        return nullptr;
    }
    for (const auto& e : FactoryList::instance().entries())
        if (std::find(before.begin(), before.end(), e.id) == before.end()) loaded.implementations.push_back(e.id);
    fPlugIns.push_back(std::move(loaded));
    // The utils object picks up what the plug-in added to it.
    if (Session* session = Session::Get()) session->ResetUtils();
    return &fPlugIns.back();
}

}  // namespace host
