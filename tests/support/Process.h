#pragma once
// Child processes for the test helpers: spawned without a shell, so no
// argument is ever interpreted by one.

#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// Starts arguments[0] (looked up in PATH) with stdout into stdoutFd (-1:
// inherited) and stderr into stderrFd (-1: inherited). Returns the pid, or
// -1 with error set.
pid_t spawnProcess(const std::vector<std::string>& arguments, int stdoutFd, int stderrFd, std::string& error);

// Waits up to timeoutMs for pid; returns its exit status, or -1 when it did
// not end in time (it is then still running) or ended by a signal.
int waitProcess(pid_t pid, int timeoutMs);

// Runs a command to its end (bounded) with both outputs into logFile; exit status or -1.
int runProcess(const std::vector<std::string>& arguments, const std::string& logFile, int timeoutMs,
               std::string& error);

// The Python interpreter that "python3" in PATH runs, as its own path: a
// version manager's "python3" in PATH is a shell script that costs far more
// than the interpreter's own start on every call. Asked once and kept in the
// build tree for the same PATH; "python3" when it cannot be found out.
const std::string& pythonInterpreter();

}  // namespace testsupport
