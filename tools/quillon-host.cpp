// quillon-host: the stand-in host application in its server form. Starts a
// session, loads the plug-ins (listing what they registered with --list),
// runs their start-up services, runs a script when one is given, and shuts
// the services down again at the end.
#include "host/Commands.h"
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

// fontconfig keeps one allocation of its configuration past FcFini (the
// host releases the rest at exit); it is the library's, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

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

// The options, one row each: the usage text is written from this table.
struct Option {
    const char* name;
    const char* value;  // the value's placeholder, or null for a switch
    const char* help;
};

constexpr Option kOptions[] = {
    {"--plugins", "FOLDER", "load libquillon-logic.so and libquillon-ui.so from FOLDER (default: beside quillon-host)"},
    {"--workspace", "FILE", "the session's workspace file (application preferences kept between runs)"},
    {"--scripts", "FOLDER", "the host's scripts folder, as the plug-ins ask the host for it"},
    {"--arg", "NAME=VALUE", "a script argument, read by the script with app.scriptArgs.getValue(NAME); repeatable"},
    {"--desktop", nullptr, "run as the desktop application instead of the server"},
    {"--list", nullptr, "list what each plug-in registered (implementation IDs and names)"},
    {"--help", nullptr, "print this text and exit"},
};

void printUsage(std::FILE* out) {
    std::fprintf(out,
                 "usage: quillon-host [OPTION ...] [PLUGIN.so ...] [SCRIPT.jsx|.js|.jsxbin]\n"
                 "Starts the stand-in host, loads the plug-ins (both quillon plug-ins when none is named),\n"
                 "runs their start-up services and the script, if any, then shuts down.\n"
                 "Exit status: 0 done, 1 a plug-in or the script failed, 2 a usage error.\n\noptions:\n");
    for (const Option& option : kOptions) {
        std::string left = std::string(option.name) + (option.value ? std::string(" ") + option.value : "");
        if (option.name == std::string("--help")) left = "-h, --help";
        std::fprintf(out, "  %-22s %s\n", left.c_str(), option.help);
    }
}

int usageError(const std::string& message) {
    std::fprintf(stderr, "quillon-host: %s\n", message.c_str());
    printUsage(stderr);
    return 2;
}

const Option* findOption(const std::string& name) {
    for (const Option& option : kOptions)
        if (name == option.name) return &option;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder = defaultPlugInFolder(argv[0]);
    std::vector<std::string> plugIns;
    std::string script;
    host::SessionOptions options;
    options.serverMode = true;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            printUsage(stdout);
            return 0;
        }
        if (arg.size() > 1 && arg[0] == '-') {
            const Option* option = findOption(arg);
            if (!option) return usageError("unknown option " + arg);
            options.arguments.push_back(arg);
            if (!option->value) {
                if (arg == "--desktop") options.serverMode = false;
                if (arg == "--list") list = true;
                continue;
            }
            if (i + 1 >= argc) return usageError(arg + " wants a value (" + option->value + ")");
            const std::string value = argv[++i];
            options.arguments.push_back(value);
            if (arg == "--plugins") {
                folder = value;
            } else if (arg == "--workspace") {
                options.workspaceFile = value;
            } else if (arg == "--arg") {
                const auto eq = value.find('=');
                if (eq == std::string::npos || eq == 0)
                    return usageError("--arg wants NAME=VALUE, not \"" + value + "\"");
                host::ScriptUtils::SetScriptArg(value.substr(0, eq), value.substr(eq + 1));
            }
            // --scripts is read from the session's arguments by the script model.
        } else if (isScript(arg)) {
            if (!script.empty()) return usageError("one script at a time (" + script + " and " + arg + ")");
            options.arguments.push_back(arg);
            script = arg;
        } else {
            options.arguments.push_back(arg);
            plugIns.push_back(arg);
        }
    }
    if (plugIns.empty()) plugIns = {folder + "/libquillon-logic.so", folder + "/libquillon-ui.so"};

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
        for (auto id : list ? loaded->implementations : decltype(loaded->implementations){}) {
            const host::ImplementationEntry* entry = host::FactoryList::instance().find(id);
            std::printf("  0x%05x %s\n", static_cast<unsigned>(id.value), entry ? entry->name.c_str() : "?");
        }
    }
    // The session starts once every plug-in is in, as the host's does: its
    // workspace is made with the interfaces the plug-ins add to it.
    host::Session& session = host::Session::Start(options);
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
    // Commands the plug-ins scheduled (a closed document's working file to
    // delete) run when the host is idle again, as after a script.
    host::CmdUtils::ProcessScheduledCmds();
    session.RunShutdownServices();
    host::Session::Stop();
    return failures == 0 ? 0 : 1;
}
