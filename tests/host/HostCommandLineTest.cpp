// quillon-host's command line: documented options only; a usage error ends
// with the usage text on standard error and status 2, before anything loads.
#include "tests/support/ShellCommand.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Result = testsupport::ShellResult;

// The arguments reach the shell unquoted, so a space separates them, as in "a.jsx b.jsx". Standard
// error is joined to standard output, so a search in the result's text covers both.
Result host(const std::string& arguments) {
    return testsupport::runShellCommand(testsupport::binaryDir() + "/bin/quillon-host " + arguments + " 2>&1");
}

TEST(HostCommandLine, HelpListsEveryOptionAndLoadsNothing) {
    for (const char* help : {"--help", "-h"}) {
        const Result r = host(help);
        EXPECT_EQ(r.status, 0) << help;
        for (const char* option : {"--plugins FOLDER", "--workspace FILE", "--scripts FOLDER", "--arg NAME=VALUE",
                                   "--desktop", "-h, --help", "Exit status"})
            EXPECT_NE(r.out.find(option), std::string::npos) << help << ": " << option << "\n" << r.out;
        // "loaded " stands for the report of a loaded plug-in; its absence is the only sign here
        // that help ended the run first.
        EXPECT_EQ(r.out.find("loaded "), std::string::npos) << r.out;
    }
}

TEST(HostCommandLine, UsageErrorsEndWithStatusTwoBeforeLoading) {
    // Both ways to get NAME=VALUE wrong are here: "novalue" has no equals sign, and "=x" has one
    // but an empty name before it.
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"--bogus", "unknown option --bogus"},
        {"-x", "unknown option -x"},
        {"--plugins", "--plugins wants a value (FOLDER)"},
        {"--workspace", "--workspace wants a value (FILE)"},
        {"--arg", "--arg wants a value (NAME=VALUE)"},
        {"--arg novalue", "--arg wants NAME=VALUE, not \"novalue\""},
        {"--arg =x", "--arg wants NAME=VALUE, not \"=x\""},
        {"a.jsx b.jsx", "one script at a time (a.jsx and b.jsx)"},
    };
    for (const auto& c : cases) {
        const Result r = host(c.arguments);
        EXPECT_EQ(r.status, 2) << c.arguments << "\n" << r.out;
        // The program's name is part of the searched text, so the message has to follow it
        // directly.
        EXPECT_NE(r.out.find(std::string("quillon-host: ") + c.message), std::string::npos) << c.arguments << "\n"
                                                                                               << r.out;
        EXPECT_NE(r.out.find("usage: quillon-host"), std::string::npos) << c.arguments;
        EXPECT_EQ(r.out.find("loaded "), std::string::npos) << c.arguments << "\n" << r.out;
    }
}

// The argument is well formed and fails only when the library is opened, hence status 1, where a
// usage error gives 2.
TEST(HostCommandLine, AnUnloadablePlugInIsAFailureNotAUsageError) {
    const Result r = host("/nonexistent/libnothing.so");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("cannot load /nonexistent/libnothing.so"), std::string::npos) << r.out;
}

}  // namespace
