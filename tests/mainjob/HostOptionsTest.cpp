// quillon-host's command line: documented options only; a usage error prints
// the usage text on standard error, loads nothing and ends with status 2.
#include "tests/support/ShellCommand.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* arguments;
    int status;
    const char* message;  // on standard error
    bool usageOnStdout;
};

TEST(HostOptions, UnknownOptionsMissingValuesAndHelpAsATable)
{
    const Case cases[] = {
        {"--bogus", 2, "unknown option --bogus", false},
        {"-x a.jsx", 2, "unknown option -x", false},
        {"--plugins", 2, "--plugins wants a value (FOLDER)", false},
        {"--workspace", 2, "--workspace wants a value (FILE)", false},
        {"--arg", 2, "--arg wants a value (NAME=VALUE)", false},
        {"--arg =x", 2, "--arg wants NAME=VALUE", false},
        {"a.jsx b.js", 2, "one script at a time", false},
        {"-h", 0, "", true},
        {"--help --bogus", 0, "", true},
    };
    const std::string host = testsupport::binaryDir() + "/bin/quillon-host";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const auto out = testsupport::runShellCommand(host + " " + c.arguments + " 2>/dev/null");
        const auto err = testsupport::runShellCommand(host + " " + c.arguments + " 2>&1 >/dev/null");
        EXPECT_EQ(out.status, c.status);
        EXPECT_NE(err.out.find(c.message), std::string::npos) << err.out;
        const std::string& usage = c.usageOnStdout ? out.out : err.out;
        EXPECT_NE(usage.find("usage: quillon-host"), std::string::npos) << usage;
        for (const char* option : {"--plugins FOLDER", "--workspace FILE", "--scripts FOLDER", "--arg NAME=VALUE",
                                   "--desktop", "--list", "-h, --help"})
            EXPECT_NE(usage.find(option), std::string::npos) << option;
        // Nothing loads on a usage error or for the help.
        EXPECT_EQ(out.out.find("loaded "), std::string::npos) << out.out;
    }
}

// A run names each plug-in it loaded on one line; what each registered
// only with --list.
TEST(HostOptions, RegistrationsAreListedOnlyWhenAskedFor)
{
    const std::string host = testsupport::binaryDir() + "/bin/quillon-host";
    const auto plain = testsupport::runShellCommand(host + " 2>&1");
    ASSERT_EQ(plain.status, 0) << plain.out;
    EXPECT_NE(plain.out.find("loaded quillon-logic"), std::string::npos) << plain.out;
    EXPECT_NE(plain.out.find("loaded quillon-ui"), std::string::npos) << plain.out;
    EXPECT_EQ(plain.out.find("inTOVALogicCmd"), std::string::npos) << plain.out;
    const auto listed = testsupport::runShellCommand(host + " --list 2>&1");
    ASSERT_EQ(listed.status, 0) << listed.out;
    EXPECT_NE(listed.out.find("  0xa7a01 inTOVALogicCmd\n"), std::string::npos) << listed.out.substr(0, 400);
}

}  // namespace
