#pragma once
// A shell command run to its end for tests that check a program's output
// and exit status (the command line is the test's own, never outside input).

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace testsupport {

struct ShellResult {
    int status = -1;  // exit status, or -1 when it could not run or ended by a signal
    std::string out;  // standard output (redirect in the command for more)
};

inline ShellResult runShellCommand(const std::string& command) {
    ShellResult r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace testsupport
