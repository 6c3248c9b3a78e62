/*
 * Tests the built plug-in libraries from outside, as a host sees them. Some tests load them with a
 * PlugInLoader of their own and ask for names, build stamps and implementation IDs, or log in to a
 * test server and watch a UI action follow. The export tests load nothing: they run nm through a
 * shell, cut symbol names out of its text and compare whole sets, so an extra symbol fails as
 * surely as a missing one. The last test reads what the host tool prints.
 */
#include "host/FactoryList.h"
#include "host/PlugIn.h"
#include "host/PlugInLoader.h"
#include "host/Session.h"
#include "host/ui/Actions.h"
#include "host/ui/LayoutView.h"
#include "logic/indesign/commands/IinTOVALogicCmd.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TovaTestServer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace {

std::string binDir() { return testsupport::binaryDir() + "/bin"; }

// Returns what the command writes to standard output; standard error is caught only if the command
// redirects it. A pipe that can't be opened gives an empty string, and the exit status is dropped,
// so callers judge by the text alone.
std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
    pclose(pipe);
    return out;
}

// The defined dynamic symbols of a shared library, without the ELF markers.
std::set<std::string> exportedSymbols(const std::string& library) {
    // Reads nm's lines from the right: in "0000000000001139 T GetPlugIn" the last space precedes
    // the name and the character before that space is the kind, T. A last line without a newline
    // still counts, and a line with no space is skipped.
    std::set<std::string> symbols;
    std::string out = run("nm -D --defined-only " + library);
    std::size_t pos = 0;
    while (pos < out.size()) {
        std::size_t end = out.find('\n', pos);
        if (end == std::string::npos) end = out.size();
        std::string line = out.substr(pos, end - pos);
        pos = end + 1;
        std::size_t sp = line.rfind(' ');
        if (sp == std::string::npos) continue;
        char kind = sp >= 1 ? line[sp - 1] : ' ';
        if (kind == 'A') continue;  // version nodes
        symbols.insert(line.substr(sp + 1));
    }
    return symbols;
}

}  // namespace

TEST(PlugInLoading, BothPlugInsLoadLocallyAndAnswerTheirEntry) {
    host::PlugInLoader loader;
    std::string error;
    // This pointer is read again after the second load, so the loader must keep earlier records in
    // place when it adds one.
    const host::LoadedPlugIn* logic = loader.load(binDir() + "/libquillon-logic.so", error);
    ASSERT_NE(logic, nullptr) << error;
    EXPECT_STREQ(logic->plugIn->name(), "quillon-logic");
    const host::LoadedPlugIn* ui = loader.load(binDir() + "/libquillon-ui.so", error);
    ASSERT_NE(ui, nullptr) << error;
    EXPECT_STREQ(ui->plugIn->name(), "quillon-ui");
    EXPECT_STREQ(logic->plugIn->buildStamp(), ui->plugIn->buildStamp());
    // Each implementation belongs to the plug-in whose prefix it carries.
    for (auto id : logic->implementations) EXPECT_EQ(id.value & 0xfff00u, 0xa7a00u) << std::hex << id.value;
    // The mask drops the low eight bits, which number the implementations within a plug-in:
    // 0xa7b4e & 0xfff00 is 0xa7b00.
    for (auto id : ui->implementations) EXPECT_EQ(id.value & 0xfff00u, 0xa7b00u) << std::hex << id.value;
}

// The UI plug-in from its library calls the logic plug-in through the route
// its entry installs: the reload action, offered only while connected,
// follows the logic plug-in's login.
TEST(PlugInLoading, TheUIPlugInReachesTheLogicPlugInFromItsLibrary) {
    testsupport::TovaTestServer server;
    ASSERT_TRUE(server.start()) << server.error();
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/quillon-plugins-XXXXXX";
    const std::string root = mkdtemp(pattern);
    host::PlugInLoader loader;
    std::string error;
    ASSERT_NE(loader.load(binDir() + "/libquillon-logic.so", error), nullptr) << error;
    ASSERT_NE(loader.load(binDir() + "/libquillon-ui.so", error), nullptr) << error;
    host::SessionOptions options;
    options.processFolder = root;
    options.homeFolder = root + "/home";
    std::filesystem::create_directories(options.homeFolder);
    host::Session::Start(options);
    // Comes after both loads, so that the utils object includes the interfaces the plug-ins add;
    // the QueryUtils call below relies on that.
    host::Session::Get()->ResetUtils();

    auto reloadState = [] {
        host::InterfacePtr<host::IActiveContext> context(host::GetExecutionContextSession());
        host::InterfacePtr<host::IActionManager> actions(host::GetExecutionContextSession());
        host::IActionStateList list;
        // The action goes in as enabled, so the disabled answer before the login must come from
        // the update. That makes the enabled answer after it meaningful. A new list for each call
        // keeps one answer out of the next.
        list.AddAction(host::ActionID(0xa7b4e), host::kEnabledAction, host::PMString());
        actions->UpdateActionStates(context.get(), &list, nullptr);
        return list.GetNthActionState(0);
    };
    EXPECT_EQ(reloadState(), host::kDisabled_Unselected);
    host::InterfacePtr<IinTOVALogicCmd> logic(host::QueryUtils<IinTOVALogicCmd>());
    ASSERT_TRUE(logic);
    const std::string url = server.baseUrl();
    // The password in its stored form ("demo").
    EXPECT_TRUE(logic->authenticate(std::wstring(url.begin(), url.end()), L"demo", "ZGVtbw==", L"", 0, L"", ""));
    EXPECT_EQ(reloadState(), host::kEnabledAction);

    // Releases the plug-in's interface while its session still exists.
    logic.reset();
    host::Session::Stop();
    std::filesystem::remove_all(root);
}

TEST(PlugInLoading, MissingLibraryAndMissingEntryAreReported) {
    host::PlugInLoader loader;
    std::string error;
    EXPECT_EQ(loader.load(binDir() + "/no-such-plugin.so", error), nullptr);
    EXPECT_NE(error.find("no-such-plugin.so"), std::string::npos);
    // Otherwise the second check could read text left by the first failure.
    error.clear();
    EXPECT_EQ(loader.load(binDir() + "/../host/libquillon-hostmodel.so", error), nullptr);
    EXPECT_NE(error.find("GetPlugIn"), std::string::npos) << error;
}

TEST(PlugInLoading, UiPlugInExportsOnlyItsEntry) {
    auto symbols = exportedSymbols(binDir() + "/libquillon-ui.so");
    EXPECT_EQ(symbols, std::set<std::string>{"GetPlugIn"});
}

TEST(PlugInLoading, LogicPlugInExportsItsEntryAndOnlyRuntimeHooks) {
    // The SOAP runtime library binds to these by name; nothing else may leak.
    const std::set<std::string> hooks = {
        "namespaces",
        "soap_getelement",
        "soap_putelement",
        "soap_markelement",
        "soap_dupelement",
        "soap_delelement",
        "_Z14soap_getheaderP4soap",
        "_Z14soap_putheaderP4soap",
        "_Z20soap_serializeheaderP4soap",
        "_Z13soap_getfaultP4soap",
        "_Z13soap_putfaultP4soap",
        "_Z19soap_serializefaultP4soap",
        "_Z14soap_faultcodeP4soap",
        "_Z17soap_faultsubcodeP4soap",
        "_Z16soap_faultstringP4soap",
        "_Z16soap_faultdetailP4soap",
        "_Z18soap_fault_subcodeP4soap",
        "_Z17soap_fault_stringP4soap",
        "_Z17soap_fault_detailP4soap",
    };
    std::set<std::string> expected = hooks;
    expected.insert("GetPlugIn");
    std::set<std::string> symbols;
    for (const auto& s : exportedSymbols(binDir() + "/libquillon-logic.so"))
        if (s.rfind("__odr_asan.", 0) != 0) symbols.insert(s);  // AddressSanitizer's own markers
    EXPECT_EQ(symbols, expected);

    // Every hook the runtime leaves open is among them.
    std::string runtime = run("pkg-config --variable=libdir gsoapssl++");
    while (!runtime.empty() && (runtime.back() == '\n' || runtime.back() == ' ')) runtime.pop_back();
    const std::string undefined = run("nm -D --undefined-only " + runtime + "/libgsoapssl++.so");
    // If pkg-config or nm failed, the loop below would find no names and pass without checking
    // anything.
    ASSERT_NE(undefined.find("namespaces"), std::string::npos) << undefined;
    std::size_t pos = 0;
    while ((pos = undefined.find(" U ", pos)) != std::string::npos) {
        // Steps over " U " to the first letter of the name, which runs to the end of the line.
        pos += 3;
        const std::string name = undefined.substr(pos, undefined.find('\n', pos) - pos);
        // Searching for soap_ anywhere in the name also catches mangled C++ names such as
        // _Z14soap_getheaderP4soap.
        if (name == "namespaces" || name.find("soap_") != std::string::npos) {
            EXPECT_TRUE(hooks.count(name)) << name;
        }
    }
}

TEST(PlugInLoading, HostToolListsBothPlugIns) {
    // Standard error is merged in, so the messages are found on whichever stream the tool uses.
    std::string out = run(binDir() + "/quillon-host 2>&1");
    EXPECT_NE(out.find("loaded quillon-logic"), std::string::npos) << out;
    EXPECT_NE(out.find("loaded quillon-ui"), std::string::npos) << out;
}
