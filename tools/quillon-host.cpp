// quillon-host: the stand-in host application in its server form. Starts a
// session, loads the plug-ins, runs their start-up services, and shuts them
// down again at the end.
#include "host/FactoryList.h"
#include "host/PlugIn.h"
#include "host/PlugInLoader.h"
#include "host/Session.h"
#include "host/Files.h"
#include "host/Strings.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A plug-in's string table sits beside it: libquillon-logic.so has
// quillon-logic.strings.
std::string stringTableOf(const std::string& plugInPath) {
    host::IDFile file(plugInPath);
    std::string name = file.GetBaseName();
    if (name.rfind("lib", 0) == 0) name = name.substr(3);
    return host::FileUtils::AppendPath(file.GetParent(), name + ".strings").GetPath();
}

std::string defaultPlugInFolder(const char* argv0) {
    std::string self = argv0;
    auto slash = self.rfind('/');
    return slash == std::string::npos ? std::string(".") : self.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder = defaultPlugInFolder(argv[0]);
    std::vector<std::string> plugIns;
    host::SessionOptions options;
    options.serverMode = true;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        options.arguments.push_back(arg);
        if (arg == "--plugins" && i + 1 < argc) {
            folder = argv[++i];
            options.arguments.push_back(folder);
        } else if (arg == "--workspace" && i + 1 < argc) {
            options.workspaceFile = argv[++i];
            options.arguments.push_back(options.workspaceFile);
        } else if (arg == "--desktop") {
            options.serverMode = false;
        } else if (arg == "--help") {
            std::printf("usage: quillon-host [--plugins FOLDER] [--workspace FILE] [--desktop] [PLUGIN.so ...]\n");
            return 0;
        } else if (arg.rfind("--", 0) != 0) {
            plugIns.push_back(arg);
        }
    }
    if (plugIns.empty()) plugIns = {folder + "/libquillon-logic.so", folder + "/libquillon-ui.so"};

    host::Session& session = host::Session::Start(options);
    host::PlugInLoader loader;
    int failures = 0;
    for (const auto& path : plugIns) {
        std::string error;
        const host::LoadedPlugIn* loaded = loader.load(path, error);
        if (!loaded) {
            std::fprintf(stderr, "quillon-host: cannot load %s: %s\n", path.c_str(), error.c_str());
            ++failures;
            continue;
        }
        std::printf("loaded %s (%s, build %s): %zu implementations\n", loaded->plugIn->name(), path.c_str(),
                    loaded->plugIn->buildStamp(), loaded->implementations.size());
        const std::string table = stringTableOf(path);
        if (host::FileUtils::DoesFileExist(host::IDFile(table)) && !host::StringTables::Load(table, error)) {
            std::fprintf(stderr, "quillon-host: %s\n", error.c_str());
            ++failures;
        }
        for (auto id : loaded->implementations) {
            const host::ImplementationEntry* entry = host::FactoryList::instance().find(id);
            std::printf("  0x%05x %s\n", static_cast<unsigned>(id.value), entry ? entry->name.c_str() : "?");
        }
    }
    session.RunStartupServices();
    session.RunShutdownServices();
    host::Session::Stop();
    return failures == 0 ? 0 : 1;
}
