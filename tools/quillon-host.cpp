// quillon-host: the stand-in host application in its server form. Starts a
// session, loads the plug-ins, runs their start-up services, runs a script
// when one is given, and shuts the services down again at the end.
#include "host/FactoryList.h"
#include "host/PlugIn.h"
#include "host/PlugInLoader.h"
#include "host/Session.h"
#include "host/Files.h"
#include "host/Strings.h"
#include "tools/script/ScriptEngine.h"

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

bool isScript(const std::string& arg) {
    const std::string ext = host::IDFile(arg).GetExtension();
    return ext == "jsx" || ext == "js" || ext == "jsxbin";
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
    std::string script;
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
        } else if (arg == "--scripts" && i + 1 < argc) {
            options.arguments.push_back(argv[++i]);
        } else if (arg == "--arg" && i + 1 < argc) {
            const std::string pair = argv[++i];
            options.arguments.push_back(pair);
            const auto eq = pair.find('=');
            if (eq == std::string::npos || eq == 0) {
                std::fprintf(stderr, "quillon-host: --arg wants NAME=VALUE, not \"%s\"\n", pair.c_str());
                return 2;
            }
            host::ScriptUtils::SetScriptArg(pair.substr(0, eq), pair.substr(eq + 1));
        } else if (arg == "--desktop") {
            options.serverMode = false;
        } else if (arg == "--help") {
            std::printf(
                "usage: quillon-host [--plugins FOLDER] [--workspace FILE] [--desktop] [--scripts FOLDER]\n"
                "                    [PLUGIN.so ...] [SCRIPT.jsx [--arg NAME=VALUE ...]]\n");
            return 0;
        } else if (arg.rfind("--", 0) == 0) {
            // Other options are the plug-ins' own; they read them from the session.
        } else if (isScript(arg)) {
            if (!script.empty()) {
                std::fprintf(stderr, "quillon-host: one script at a time (%s and %s)\n", script.c_str(), arg.c_str());
                return 2;
            }
            script = arg;
        } else {
            plugIns.push_back(arg);
        }
    }
    if (plugIns.empty()) plugIns = {folder + "/libquillon-logic.so", folder + "/libquillon-ui.so"};

    host::Session& session = host::Session::Start(options);
    // Plug-ins run handler scripts at any time, not only when a script is given.
    host::IScriptRunner* runner = qscript::InstallEngine();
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
    if (!script.empty() && failures == 0) {
        // The run reports its own failure (file, line, message) on standard error.
        host::RunScriptParams params(runner);
        params.SetShowErrorAlert(false);
        if (runner->RunFile(host::IDFile(script), params) != host::kSuccess)
            ++failures;
        else if (params.fHasResult)
            std::printf("%s\n", params.fResultText.c_str());
        std::fflush(stdout);
    }
    session.RunShutdownServices();
    host::Session::Stop();
    return failures == 0 ? 0 : 1;
}
